/*
 * Wraps a QTreeWidget as a flat report list: each top-level item is a row, widths are kept in
 * twips beside the pixel widths, and each row's check state is mirrored in a private role so only
 * real toggles raise checkChanged. Mouse and key events go to the base class and are then
 * re-emitted as signals. clearRows, addRow, setRowTag and restoreKept work together to select the
 * earlier record again by its key after a refill.
 */
#include "ListView.h"
#include "KeptRecord.h"
#include <QTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

namespace kelo {

namespace {
constexpr int kTwipsPerPixel = 15;
constexpr int kCheckRole = Qt::UserRole + 1;
constexpr int kTagRole = Qt::UserRole + 2;
}

ListView::ListView(QWidget* parent) : QTreeWidget(parent)
{
    setColumnCount(0);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSortingEnabled(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    header()->setResizeContentsPrecision(-1);
    header()->setMinimumSectionSize(1);

    // Fires on any item data change; only a column-0 check state that differs from the mirrored
    // kCheckRole value counts as a toggle, and the mirror is updated under m_filling so this
    // handler ignores its own setData.
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* it, int col) {
        if (m_filling || !m_checkBoxes || col != 0) return;
        const bool now = it->checkState(0) == Qt::Checked;
        if (it->data(0, kCheckRole).toBool() == now) return;
        m_filling = true;
        it->setData(0, kCheckRole, now);
        m_filling = false;
        emit checkChanged(indexOfTopLevelItem(it), now);
    });
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] { emit selectedRowChanged(selectedRow()); });
}

ListView::~ListView()
{
    // The base class clears its rows while it is torn down; nothing of ours may react then.
    disconnect(this, nullptr, this, nullptr);
}

int ListView::addColumn(const QString& header, int widthTwips, const QString& key)
{
    // Keys and twip widths grow in step with the columns, so a column's index is its position in
    // m_keys.
    const int col = m_keys.size();
    m_keys << key;
    m_widths << widthTwips;
    setColumnCount(col + 1);
    headerItem()->setText(col, header);
    setColumnWidthTwips(col, widthTwips);
    return col;
}

int ListView::columnIndex(const QString& name) const
{
    // Keys are searched before headers and empty keys never match, so a header is found only when
    // no key has that name.
    for (int c = 0; c < m_keys.size(); ++c)
        if (!m_keys[c].isEmpty() && m_keys[c].compare(name, Qt::CaseInsensitive) == 0) return c;
    for (int c = 0; c < m_keys.size(); ++c)
        if (headerItem()->text(c).compare(name, Qt::CaseInsensitive) == 0) return c;
    return -1;
}

QString ListView::columnHeader(int col) const
{
    return col >= 0 && col < columnCount() ? headerItem()->text(col) : QString();
}

void ListView::setColumnWidthTwips(int col, int twips)
{
    if (col < 0 || col >= m_widths.size()) return;
    m_widths[col] = qMax(0, twips);
    // Zero or less hides the column and stores 0; otherwise pixels are twips/15 rounded, at least
    // 1: 300 twips give 20 px, 7 twips give 0.47, hence 1 px.
    if (twips <= 0) {
        setColumnHidden(col, true);
        return;
    }
    setColumnHidden(col, false);
    setColumnWidth(col, qMax(1, qRound(double(twips) / kTwipsPerPixel)));
}

int ListView::columnWidthTwips(int col) const
{
    if (col < 0 || col >= m_widths.size()) return 0;
    if (isColumnHidden(col)) return 0;
    // Read back from the pixel width, not m_widths: a column set to 7 twips reports 15.
    return columnWidth(col) * kTwipsPerPixel;
}

void ListView::setHeaderVisible(bool on) { setHeaderHidden(!on); }

int ListView::addRow(const QStringList& texts)
{
    auto* it = new QTreeWidgetItem;
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (m_checkBoxes) flags |= Qt::ItemIsUserCheckable;
    it->setFlags(flags);
    for (int c = 0; c < texts.size(); ++c) it->setText(c, texts[c]);
    m_filling = true;
    if (m_checkBoxes) applyCheck(it, false);
    addTopLevelItem(it);
    m_filling = false;
    const int row = topLevelItemCount() - 1;
    // Each new row may be the record kept by clearRows and so become selected.
    restoreKept(row);
    return row;
}

QString ListView::text(int row, int col) const
{
    const QTreeWidgetItem* it = item(row);
    return it ? it->text(col) : QString();
}

void ListView::setText(int row, int col, const QString& t)
{
    if (QTreeWidgetItem* it = item(row)) it->setText(col, t);
}

QStringList ListView::rowTexts(int row) const
{
    QStringList out;
    const QTreeWidgetItem* it = item(row);
    if (!it) return out;
    for (int c = 0; c < columnCount(); ++c) out << it->text(c);
    return out;
}

QString ListView::rowTag(int row) const
{
    const QTreeWidgetItem* it = item(row);
    return it ? it->data(0, kTagRole).toString() : QString();
}

void ListView::setRowTag(int row, const QString& tag)
{
    if (QTreeWidgetItem* it = item(row)) {
        it->setData(0, kTagRole, tag);
        // A tag changes the row's key, so the row is matched against the kept record again.
        restoreKept(row);
    }
}

void ListView::removeRow(int row)
{
    if (row < 0 || row >= rowCount()) return;
    delete takeTopLevelItem(row);
}

QString ListView::rowKey(int row) const
{
    const QString tag = rowTag(row);
    // The 0x1e prefix sets a tag key apart from keys joined from column texts.
    if (!tag.isEmpty()) return QStringLiteral("\x1e") + tag;
    QStringList parts;
    bool any = false;
    for (int c : m_keyCols) {
        parts << text(row, c);
        any = any || !parts.last().isEmpty();
    }
    // Key columns {0,2} with texts "A" and "" give "A" followed by 0x1f; when every key text is
    // empty the row has no key and cannot be kept.
    return any ? parts.join(QChar(0x1f)) : QString();
}

void ListView::clearRows()
{
    const int sel = selectedRow();
    m_keepWatch = false;
    // While an earlier keep is still pending, its key stays rather than the new selection's.
    if (sel >= 0 && !m_keepPending) {
        m_keptKey = rowKey(sel);
        m_keepPending = !m_keptKey.isEmpty();
        // A fill runs in one go: a record not seen again by then is forgotten.
        const unsigned round = ++m_keepRound;
        // The zero-delay timer runs once control returns to the event loop; the round number lets
        // only the latest clearRows' timer end the pending and watch states.
        if (m_keepPending) QTimer::singleShot(0, this, [this, round] {
            if (round == m_keepRound) m_keepPending = m_keepWatch = false;
        });
    }
    clear();
}

void ListView::restoreKept(int row)
{
    if (!m_keepPending && !m_keepWatch) return;
    const QString key = rowKey(row);
    if (key.isEmpty() || key != m_keptKey) return;
    // While watching, the first matching row is already selected; another row with that key clears
    // the selection and is reported.
    if (m_keepWatch) {
        if (row == selectedRow()) return;
        // Which of the rows was meant cannot be told: none is selected rather than a wrong one.
        m_keepWatch = false;
        selectRow(-1);
        reportRepeatedKey(this, key);
        return;
    }
    // The first row with the kept key ends the pending state, is selected, and starts the watch
    // for repeats until the round's timer fires.
    m_keepPending = false;
    m_keepWatch = true;
    selectRow(row);
}

int ListView::selectedRow() const
{
    const QList<QTreeWidgetItem*> sel = selectedItems();
    return sel.isEmpty() ? -1 : indexOfTopLevelItem(sel.first());
}

void ListView::selectRow(int row)
{
    if (QTreeWidgetItem* it = item(row)) {
        // The keys move the current item only from a column in sight: a
        // zero-width first column (a key's) would leave Up and Down dead.
        int shown = 0;
        while (shown < columnCount() - 1 && isColumnHidden(shown)) ++shown;
        // With column 0 hidden and column 1 shown, column 1 is used; the search stops at the last
        // column even if that is hidden.
        setCurrentItem(it, shown);
        it->setSelected(true);
        scrollToItem(it);
    } else {
        // Any out-of-range row, -1 included, clears both selection and current item.
        clearSelection();
        setCurrentItem(nullptr);
    }
}

void ListView::setCheckBoxes(bool on)
{
    if (m_checkBoxes == on) return;
    m_checkBoxes = on;
    // m_filling keeps the flag and check changes below from counting as user toggles.
    m_filling = true;
    for (int r = 0; r < rowCount(); ++r) {
        QTreeWidgetItem* it = item(r);
        // Turning boxes off also removes the check state data so no box is drawn; turning them on
        // starts each row unchecked.
        it->setFlags(on ? it->flags() | Qt::ItemIsUserCheckable : it->flags() & ~Qt::ItemIsUserCheckable);
        if (on) applyCheck(it, false);
        else it->setData(0, Qt::CheckStateRole, QVariant());
    }
    m_filling = false;
}

bool ListView::isChecked(int row) const
{
    const QTreeWidgetItem* it = item(row);
    return it && m_checkBoxes && it->checkState(0) == Qt::Checked;
}

void ListView::setChecked(int row, bool on)
{
    QTreeWidgetItem* it = item(row);
    if (!it || !m_checkBoxes) return;
    m_filling = true;
    applyCheck(it, on);
    m_filling = false;
}

void ListView::applyCheck(QTreeWidgetItem* it, bool on)
{
    it->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    it->setData(0, kCheckRole, on);
}

int ListView::rowAt(const QPoint& viewportPos) const
{
    QTreeWidgetItem* it = itemAt(viewportPos);
    return it ? indexOfTopLevelItem(it) : -1;
}

QRect ListView::rowRect(int row) const
{
    QRect r;
    if (row < 0 || row >= rowCount()) return r;
    // Hidden key columns add nothing to the rectangle.
    for (int c = 0; c < columnCount(); ++c)
        if (!isColumnHidden(c)) r = r.united(visualRect(model()->index(row, c)));
    return r;
}

void ListView::autoSizeColumns(int col)
{
    if (rowCount() == 0) return;
    auto fit = [this](int c) {
        const int w = sizeHintForColumn(c);
        if (w <= 0) return;
        // A fitted column is shown again, and m_widths gets its pixels as twips, 15 per pixel; a
        // column without a size hint is left as it was.
        setColumnHidden(c, false);
        setColumnWidth(c, w);
        m_widths[c] = w * kTwipsPerPixel;
    };
    if (col >= 0) {
        // A named column is fitted even when hidden; an index past the last column is ignored.
        if (col < columnCount()) fit(col);
    } else {
        // A column kept out of sight (width 0) holds keys, not texts to read.
        for (int c = 0; c < columnCount(); ++c)
            if (!isColumnHidden(c)) fit(c);
    }
    viewport()->update();
}

int ListView::buttonNumber(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

void ListView::mousePressEvent(QMouseEvent* e)
{
    // Kept so the release can tell a click and report where it began.
    m_pressButton = e->button();
    const QPoint pos = e->position().toPoint();
    m_pressPos = pos;
    QTreeWidget::mousePressEvent(e);
    // As the system list view does, a press on empty space leaves no row selected.
    if (rowAt(pos) < 0) {
        clearSelection();
        setCurrentItem(nullptr);
    }
    emit mouseDown(buttonNumber(e->button()), pos);
}

void ListView::mouseReleaseEvent(QMouseEvent* e)
{
    const Qt::MouseButton pressed = m_pressButton;
    // Clearing the stored button means a release without a press in this list never counts as a
    // click.
    m_pressButton = Qt::NoButton;
    const QPoint pos = e->position().toPoint();
    QTreeWidget::mouseReleaseEvent(e);
    // A release outside the viewport emits no click, even with the same button.
    if (pressed == e->button() && viewport()->rect().contains(pos))
        emit mouseClick(buttonNumber(e->button()), rowAt(pos), m_pressPos);
}

void ListView::mouseDoubleClickEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    QTreeWidget::mouseDoubleClickEvent(e);
    if (e->button() == Qt::LeftButton) emit rowDoubleClicked(rowAt(pos));
}

void ListView::keyPressEvent(QKeyEvent* e)
{
    // Emitted before the base class acts, so listeners still see the selection as it was.
    emit keyDown(e->key(), e->modifiers());
    QTreeWidget::keyPressEvent(e);
}

void AutoSizeColumns(ListView* list, int col)
{
    // A null list is ignored.
    if (list) list->autoSizeColumns(col);
}

} // namespace kelo
