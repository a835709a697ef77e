/*
 * Edits and draws the grid's cells for the view. createEditor lets beforeEdit cancel, then picks a
 * plain QLineEdit, an AmountInput or a DatePicker by the column's input kind, and tags the editor
 * with its grid row and column. setModelData hands the typed text to the grid's commitEdit unless
 * an amount or date editor refused it. editorEvent toggles check boxes by mouse or space bar, and
 * paint draws a Boolean column as a centred box alone. eventFilter passes Enter, Escape, Backspace
 * and printable characters through keyPressEdit, which may swallow or replace them.
 */
#include "FlexGridInternals.h"
#include "DatePicker.h"
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

namespace kelo {

QWidget* FlexGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    int r, c;
    // A stale index, whose model row is no longer published, gets no editor.
    if (!g->m_model->cell(index, r, c)) return nullptr;
    // When askBeforeEdit answers false, no editor opens and the cell stays as it is.
    if (!g->askBeforeEdit(r, c)) return nullptr;
    QLineEdit* ed = nullptr;
    const FlexGrid::ColInfo& info = g->m_cols[size_t(c)];
    if (info.input == FlexGrid::ColInfo::Input::Amount) {
        auto* amount = new AmountInput(parent, info.amount);
        // After a refusal the edit is over: the cell keeps its value.
        connect(amount, &AmountInput::refused, amount, [amount] { amount->setReadOnly(true); });
        ed = amount;
    } else if (info.input == FlexGrid::ColInfo::Input::Date) {
        auto* date = new DatePicker(parent);
        date->setAllowEmpty(true);
        ed = date;
    } else {
        ed = new QLineEdit(parent);
    }
    ed->setFrame(false);
    // setModelData and eventFilter take the cell from these properties, not from a model index.
    ed->setProperty("flexRow", r);
    ed->setProperty("flexCol", c);
    return ed;
}

void FlexGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    // The editor starts from the raw cell text (EditRole), not the formatted text, so a cell shown
    // as "1,234.50" may edit as "1234.5".
    if (auto* le = qobject_cast<QLineEdit*>(editor)) le->setText(index.data(Qt::EditRole).toString());
}

void FlexGridDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex&) const
{
    auto* le = qobject_cast<QLineEdit*>(editor);
    if (!le) return;
    // A refused amount or date leaves the cell as it was, without an AfterEdit.
    if (auto* amount = qobject_cast<AmountInput*>(le); amount && (!amount->commit() || amount->refusedEdit())) return;
    if (auto* date = qobject_cast<DatePicker*>(le); date && (!date->commit() || date->refusedEdit())) return;
    // Only an accepted text reaches commitEdit, which is where the cell changes.
    g->commitEdit(le->property("flexRow").toInt(), le->property("flexCol").toInt(), le->text());
}

bool FlexGridDelegate::editorEvent(QEvent* e, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                   const QModelIndex& index)
{
    int r, c;
    if (!g->m_model->cell(index, r, c)) return false;
    // Cells without a check box leave every event to the default handling.
    if (g->cellChecked(r, c) == FlexGrid::NoCheckbox) return false;
    // In a Boolean column the whole cell counts as the box; elsewhere only the indicator beside
    // the text does.
    const bool boolean = g->m_cols[size_t(c)].type == FlexGrid::ColType::Boolean;
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease: {
        auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() != Qt::LeftButton) return false;
        const bool onBox = boolean || checkRect(option, index).contains(me->position().toPoint());
        if (!onBox) return false;
        // A double click arrives as press, release, double click, release, so it toggles twice;
        // consuming the double-click event keeps the view from acting on it.
        if (e->type() == QEvent::MouseButtonRelease) g->toggleCheck(r, c);
        // The press also selects the cell; only the release toggles.
        return e->type() != QEvent::MouseButtonPress;
    }
    case QEvent::KeyPress: {
        const int k = static_cast<QKeyEvent*>(e)->key();
        // Space and the Select key both toggle; any other key goes on to the view.
        if (k != Qt::Key_Space && k != Qt::Key_Select) return false;
        g->toggleCheck(r, c);
        return true;
    }
    default: return false;
    }
}

void FlexGridDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    int r, c;
    // Other columns and stale indexes draw the standard way, with any check box beside the text.
    if (!g->m_model->cell(index, r, c) || g->m_cols[size_t(c)].type != FlexGrid::ColType::Boolean) {
        QStyledItemDelegate::paint(p, option, index);
        return;
    }
    // A Boolean column shows its box alone, centred.
    QStyleOptionViewItem opt = option;
    // The background, selection and focus are drawn with the indicator and text removed; the check
    // state is read before the indicator is dropped.
    initStyleOption(&opt, index);
    const Qt::CheckState state = opt.checkState;
    opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    opt.text.clear();
    QStyle* st = opt.widget ? opt.widget->style() : QApplication::style();
    st->drawControl(QStyle::CE_ItemViewItem, &opt, p, opt.widget);
    QStyleOptionViewItem box = option;
    box.rect = centredBox(option);
    // Focus is taken off the box so the focus frame is drawn once, by the cell.
    box.state = option.state & ~QStyle::State_HasFocus;
    box.state |= state == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
    st->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, p, opt.widget);
}

QRect FlexGridDelegate::centredBox(const QStyleOptionViewItem& option) const
{
    QStyle* st = option.widget ? option.widget->style() : QApplication::style();
    const int w = st->pixelMetric(QStyle::PM_IndicatorWidth, &option, option.widget);
    const int h = st->pixelMetric(QStyle::PM_IndicatorHeight, &option, option.widget);
    // For a cell at (0,0) sized 100x20 with a 13x13 indicator, the centre is (49,9) and the box
    // starts at (43,3).
    return QRect(option.rect.center().x() - w / 2, option.rect.center().y() - h / 2, w, h);
}

QRect FlexGridDelegate::checkRect(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    QStyle* st = opt.widget ? opt.widget->style() : QApplication::style();
    // Used for non-Boolean cells, so a click on the text beside the box does not toggle.
    return st->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, opt.widget);
}

bool FlexGridDelegate::eventFilter(QObject* obj, QEvent* e)
{
    auto* le = qobject_cast<QLineEdit*>(obj);
    if (le && e->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(e);
        // -1 marks keys that keyPressEdit does not report; they go on unchanged.
        int ascii = -1;
        switch (ke->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: ascii = 13; break;
        case Qt::Key_Escape: ascii = 27; break;
        case Qt::Key_Backspace: ascii = 8; break;
        default:
            // Only a single printable character is reported; control characters and
            // multi-character input are not.
            if (ke->text().size() == 1 && ke->text()[0].unicode() >= 32) ascii = ke->text()[0].unicode();
        }
        if (ascii >= 0) {
            const int original = ascii;
            emit g->keyPressEdit(le->property("flexRow").toInt(), le->property("flexCol").toInt(), ascii);
            if (ascii == 0) return true;
            if (ascii != original) {
                // A replacement of 8 deletes one character backwards instead of inserting one.
                if (ascii == 8) {
                    le->backspace();
                    return true;
                }
                if (ascii == 13 || ascii == 27) {
                    // A replacement of 13 or 27 becomes a Return or Escape press for the base
                    // filter, which commits or closes the editor.
                    QKeyEvent replaced(QEvent::KeyPress, ascii == 13 ? Qt::Key_Return : Qt::Key_Escape, Qt::NoModifier);
                    QStyledItemDelegate::eventFilter(obj, &replaced);
                    return true;
                }
                // Any other printable replacement is inserted instead; if the handler turns 'a'
                // (97) into 'A' (65), 'A' is typed. A replacement below 32 is swallowed.
                if (ascii >= 32) le->insert(QString(QChar(ascii)));
                return true;
            }
        }
    }
    // Unchanged keys take the base path, which still handles Tab, Return and Escape for the
    // editor.
    return QStyledItemDelegate::eventFilter(obj, e);
}

} // namespace kelo
