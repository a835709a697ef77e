/*
 * Drives real Qt widgets as a user does: it finds top-level windows and named controls, sends key
 * and mouse events through QTest, reads list and grid cells, answers message boxes from a timer
 * and closes leftover windows when a fixture ends. Grid helpers start at row and column 1, leaving
 * the headers out, while list views start at row 0.
 */
#include "Screen.h"
#include <QMessageBox>
#include <QWindow>
#include "platform/widgets/ComboList.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/ListView.h"
#include "platform/widgets/MaskEdit.h"
#include <QLineEdit>

namespace kelo::test {

QPointer<KeloWindow> shownWindowNamed(const QString& name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* k = qobject_cast<KeloWindow*>(w); k && k->isVisible() && k->objectName() == name) return k;
    return nullptr;
}

bool showActive(QWidget* w)
{
    w->show();
    w->raise();
    w->activateWindow();
    // False when the window does not become active within QTest's default wait.
    return QTest::qWaitForWindowActive(w);
}

QString labelText(const QWidget* window, const QString& name)
{
    auto* l = control<QLabel>(window, name);
    return l ? l->text() : QStringLiteral("<none>");
}

bool click(const QWidget* window, const QString& buttonName)
{
    auto* b = control<QAbstractButton>(window, buttonName);
    if (!b) return false;
    QTest::mouseClick(b, Qt::LeftButton);
    return true;
}

void typeKeys(QWidget* w, const QString& text)
{
    for (QChar c : text) {
        // ASCII goes as a key click; any other character is sent as event text with Key_unknown,
        // so the widget still receives the letter.
        if (c.unicode() < 128) QTest::keyClick(w, char(c.unicode()));
        else QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void typeInto(QWidget* box, const QString& text)
{
    box->setFocus(Qt::OtherFocusReason);
    // Only a QLineEdit gets its text selected; other widgets take the typing at their current
    // caret.
    if (auto* e = qobject_cast<QLineEdit*>(box)) e->selectAll();
    if (text.isEmpty()) {
        QTest::keyClick(box, Qt::Key_Backspace);
        return;
    }
    QTest::keyClicks(box, text);
}

void typeMasked(MaskEdit* box, const QString& keys)
{
    box->setFocus(Qt::OtherFocusReason);
    // Clearing the value and putting the cursor at 0 makes the keys fill the mask from its first
    // place, not after leftover text.
    box->setValue(QString());
    box->setCursorPosition(0);
    QTest::keyClicks(box, keys);
}

void chooseId(ComboList* list, const QString& id)
{
    // The first matching row is selected; with no match the current selection stays as it was.
    for (int r = 0; r < list->rowCount(); ++r)
        if (list->columnText(r, 1) == id) {
            list->selectRow(r);
            return;
        }
}

void chooseText(ComboList* list, const QString& text)
{
    for (int r = 0; r < list->rowCount(); ++r)
        if (list->columnText(r, 0) == text) {
            list->selectRow(r);
            return;
        }
}

QStringList column(const ListView* list, int col)
{
    QStringList out;
    for (int r = 0; r < list->rowCount(); ++r) out << list->text(r, col);
    return out;
}

QLineEdit* cellEditor(FlexGrid* grid)
{
    for (QLineEdit* e : grid->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible()) return e;
    return nullptr;
}

void typeCell(FlexGrid* grid, int row, int col, const QString& text)
{
    grid->setFocus();
    grid->setRow(row);
    grid->setCol(col);
    // The cell is made current and scrolled into view before F2, so the editor opens over it;
    // QVERIFY returns from this function when no editor appears.
    grid->showCell(row, col);
    QTest::keyClick(grid, Qt::Key_F2);
    QLineEdit* ed = cellEditor(grid);
    QVERIFY(ed);
    ed->selectAll();
    QTest::keyClicks(ed, text);
    QTest::keyClick(ed, Qt::Key_Return);
    // Lets the grid handle what Return set off before the test reads the cell.
    QCoreApplication::processEvents();
}

void typeToWindow(QWidget* window, const QString& keys)
{
    // Keys go to the native window, so Qt delivers each one to whichever widget has the focus at
    // that moment, even when an earlier key moved it.
    QWindow* w = window->window()->windowHandle();
    QVERIFY(w);
    for (QChar c : keys) {
        if (c == QLatin1Char('\n')) QTest::keyClick(w, Qt::Key_Return);
        else QTest::keyClick(w, c.toLatin1());
    }
}

MessageBoxAnswerer::MessageBoxAnswerer()
{
    connect(&m_timer, &QTimer::timeout, this, [this] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // m_last keeps a box that is still closing from being answered and recorded a second time
        // on a later 5 ms tick.
        if (!box || !box->isVisible() || box == m_last) return;
        m_last = box;
        texts << box->text();
        if (QWindow* w = box->windowHandle()) QTest::keyClick(w, Qt::Key_Return);
        else QTest::keyClick(box, Qt::Key_Return);
    });
    m_timer.start(5);
}

QStringList column(const FlexGrid* grid, int col)
{
    QStringList out;
    for (int r = 1; r < grid->rows(); ++r) out << grid->textMatrix(r, col);
    return out;
}

QStringList rowTexts(const FlexGrid* grid, int row)
{
    QStringList out;
    for (int c = 1; c < grid->cols(); ++c) out << grid->textMatrix(row, c);
    return out;
}

int rowOf(const ListView* list, const QString& text, int col)
{
    for (int r = 0; r < list->rowCount(); ++r)
        if (list->text(r, col) == text) return r;
    return -1;
}

int rowOf(const FlexGrid* grid, const QString& text, int col)
{
    for (int r = 1; r < grid->rows(); ++r)
        if (grid->textMatrix(r, col) == text) return r;
    return -1;
}

void clickRow(ListView* list, int row, Qt::MouseButton button)
{
    QTest::mouseClick(list->viewport(), button, {}, list->rowRect(row).center());
}

void doubleClickRow(ListView* list, int row)
{
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->rowRect(row).center());
}

CloseAll::~CloseAll()
{
    // A window waits for the dialogs it opened: pass again until all are shut.
    for (int pass = 0; pass < 8; ++pass) {
        QList<QPointer<QWidget>> open;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) open << w;
        if (open.isEmpty()) break;
        // The QPointer becomes null when closing an earlier window deleted this one.
        for (const auto& w : open)
            if (w) w->close();
    }
    // Runs pending deleteLater calls, so the closed windows are deleted now, not on some later
    // turn of the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace kelo::test
