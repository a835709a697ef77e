/*
 * Drives the payment-emission window end to end for each typed text. The test first sets the
 * operation-date cell in row 1 of the transfer grid to 03/05/2024, then retypes it with the row's
 * text. It then checks three things: the dialogs raised, the text the cell ends up showing, and
 * the date written to the type D BancosMovimientos row for origin 13 after the first
 * cImprimirOtros button is clicked. Every accepted form shows 10-Dec-2026 and posts 2026-12-10. A
 * refused text raises one message built from kBadDate and leaves both the cell and the posted date
 * at 03-May-2024.
 */
#include "EmissionFixture.h"
#include "paymentemission/PaymentEmissionWindows.h"
#include "paymentemission/frmMov_PagosEmision.h"
#include "platform/reporting/ReportPreview.h"
#include "platform/ui/UserDialogs.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/widgets/ComboList.h"
#include "platform/widgets/FlexGrid.h"
#include "support/Screen.h"
#include "support/TestMain.h"
#include <QApplication>
#include <QPushButton>

using namespace kelo;

// The operation date of a transfer is typed in its grid cell in the forms a
// clerk writes a date; a text that is no date is refused and the cell keeps
// its date, so the transfer is never dated otherwise than shown.
namespace {

// Message template for a refused date; %1 receives the text exactly as typed, so each refused row
// of operationDate_data expects kBadDate.arg(typed).
const QString kBadDate =
    QStringLiteral("La fecha \"%1\" no es valida: escriba dia, mes y año, por ejemplo 05/12/2026 o 05-dic-2026.");

// Closes every visible ReportPreview top-level window; it runs from cleanup after every test
// function, so a preview opened by one data row does not stay on screen into the next.
void closePreviews()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<ReportPreview*>(w); p && p->isVisible()) p->close();
}

} // namespace

class TestTypedOperationDates : public QObject {
    Q_OBJECT
private slots:
    // Registers the payment-emission windows once per run, so WindowRegistry::create can build
    // frmMov_PagosEmision by name.
    void initTestCase() { registerPaymentEmissionWindows(); }
    void cleanup() { closePreviews(); }

    void operationDate_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("posted");
        QTest::addColumn<QStringList>("messages");
        // Slashes, dashes, a Spanish or English month abbreviation and eight bare digits, all in
        // day-month-year order, are accepted; each shows as 10-Dec-2026, posts as 2026-12-10 and
        // raises no message.
        QTest::newRow("slashes") << "10/12/2026" << "10-Dec-2026" << "2026-12-10" << QStringList{};
        QTest::newRow("dashes") << "10-12-2026" << "10-Dec-2026" << "2026-12-10" << QStringList{};
        QTest::newRow("spanish month") << "10-dic-2026" << "10-Dec-2026" << "2026-12-10" << QStringList{};
        QTest::newRow("english month") << "10-Dec-2026" << "10-Dec-2026" << "2026-12-10" << QStringList{};
        QTest::newRow("digits") << "10122026" << "10-Dec-2026" << "2026-12-10" << QStringList{};
        // 31/11/2026 has the right shape, but November has 30 days, so it is refused just like the
        // word hoy; in both rows the cell keeps the 03-May-2024 typed first, and that date is the
        // one posted.
        QTest::newRow("not a day") << "31/11/2026" << "03-May-2024" << "2024-05-03"
                                   << QStringList{kBadDate.arg("31/11/2026")};
        QTest::newRow("words") << "hoy" << "03-May-2024" << "2024-05-03" << QStringList{kBadDate.arg("hoy")};
    }

    void operationDate()
    {
        QFETCH(QString, typed);
        QFETCH(QString, cell);
        QFETCH(QString, posted);
        QFETCH(QStringList, messages);
        test::CloseAll closer;
        test::TestCompany co;
        test::emissionFixture(co);
        auto* w = qobject_cast<frmMov_PagosEmision*>(WindowRegistry::create(QStringLiteral("frmMov_PagosEmision")));
        QVERIFY(w);
        QVERIFY(test::showActive(w));
        // Selects the account whose first column starts with BANCO UNO - 111; the loop does not
        // stop at a match, so with several matches the last one stays selected.
        ComboList* account = w->IdBancoCuentaTFe;
        for (int r = 0; r < account->rowCount(); ++r)
            if (account->columnText(r, 0).startsWith(QStringLiteral("BANCO UNO - 111"))) account->selectRow(r);
        FlexGrid* g = w->vsPagosTFe;
        // Switches to the tab page holding the grid, since the grid must be visible before any
        // cell is typed.
        w->SSTab1->setCurrentWidget(g->parentWidget());
        QVERIFY(g->isVisible());
        // Row 1 must hold document 13, the one whose bank movement is queried at the end.
        QCOMPARE(g->textMatrix(1, 3), QStringLiteral("13"));
        ScriptedDialogs dialogs;
        // A known starting date is typed first, so a refused text can be seen to leave 03-May-2024
        // in the cell.
        test::typeCell(g, 1, 6, QStringLiteral("03/05/2024"));
        QCOMPARE(g->textMatrix(1, 6), QStringLiteral("03-May-2024"));
        test::typeCell(g, 1, 6, typed);
        QCOMPARE(dialogs.messages(), messages);
        QCOMPARE(g->textMatrix(1, 6), cell);

        // Clears the messages from typing, then queues 1234 for the next input prompt and Yes for
        // the next question, both raised by the button click below.
        dialogs.clear();
        dialogs.answerInput(QStringLiteral("1234"));
        dialogs.answer(UserDialogs::Answer::Yes);
        // Row 1 is selected so the click acts on document 13's transfer, which is the row the
        // final query reads.
        g->setRow(1);
        QTest::mouseClick(w->cImprimirOtros[0], Qt::LeftButton);
        // date() drops the time part, so the stored value compares with the yyyy-MM-dd text of the
        // posted column.
        QCOMPARE(co.scalar(QStringLiteral("SELECT date(Fecha) FROM BancosMovimientos WHERE IdTipo = 'D' "
                                          "AND IdTablaOrigen = 13")),
                 posted);
    }
};

KELO_TEST_MAIN(TestTypedOperationDates)
#include "test_typed_operation_dates.moc"
