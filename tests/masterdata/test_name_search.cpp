/*
 * Checks that name searches ignore accents and letter case in three places: the payment validation
 * list opened from menu code AM09, the supplier look-up (zConsultas) opened for a code box, and
 * the document picker reached with F9 from an advance's documents. Each test builds a new company,
 * gives some suppliers accented names, puts the text into the window's Consulta box, presses
 * Return and compares what is listed, in order. Data rows are shared: lookupSearches reuses the
 * rows of searches, so both kinds of search are held to the same expectations.
 */
#include "liquidations/LiquidationFixture.h"
#include "liquidations/LiquidationsWindows.h"
#include "liquidations/frmMov_LiquidacionesCxP.h"
#include "masterdata/MasterDataWindows.h"
#include "payables/PayablesWindows.h"
#include "masterdata/zConsultas.h"
#include "paymentrequests/PaymentRequestsWindows.h"
#include "paymentrequests/ValidationFixture.h"
#include "paymentrequests/frmMov_PagosValidaciones.h"
#include "platform/ui/KeloWindow.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/ListView.h"
#include "shell/MenuTable.h"
#include "shell/ShellWindows.h"
#include "shell/shared/LookupOpener.h"
#include "shell/shared/LoginState.h"
#include "shell/shared/TextHelpers.h"
#include "support/Screen.h"
#include "support/TestMain.h"
#include <QLineEdit>
#include <QVBoxLayout>

using namespace kelo;

// A clerk types a name as it comes: without accents, in any case. Every
// search the company database answers by name finds it all the same.

namespace {

using List = frmMov_PagosValidaciones;

// Suppliers with accented names, each with a scheduled document.
void fixture(test::TestCompany& co)
{
    // The names change only after the payment fixture has built its rows, so codes and documents
    // stay as seeded and only the searched text differs; "PEÑA" gives the eñe case.
    test::seedPaymentValidation(co);
    co.sql(QStringLiteral(R"(
        UPDATE Proveedores SET Nombre = 'LIBRERÍA GÓMEZ' WHERE IdProveedor = 'P1';
        UPDATE Proveedores SET Nombre = 'TALLER MECÁNICO PEÑA' WHERE IdProveedor = 'P2';
    )"));
}

// A screen that opens the supplier look-up for its code box.
class Opener : public KeloWindow {
    Q_OBJECT
public:
    Opener()
    {
        auto* lay = new QVBoxLayout(this);
        // This box is handed to OpenLookup below as the field the supplier look-up serves.
        IdProveedor = new QLineEdit(this);
        IdProveedor->setObjectName(QStringLiteral("IdProveedor"));
        lay->addWidget(IdProveedor);
        resize(240, 80);
    }
    QLineEdit* IdProveedor;
};

// Reads the supplier column from row 1 down, leaving row 0 out, and keeps each name once in grid
// order, so a supplier with several documents is listed once.
QStringList suppliersOf(const List* w)
{
    QStringList out;
    for (int r = 1; r < w->vsData->rows(); ++r) {
        const QString name = w->vsData->textMatrix(r, List::ColProveedor);
        if (!out.contains(name)) out << name;
    }
    return out;
}

// Column 1 of every row, from row 0, in list order; the look-up's rows hold no header.
QStringList namesOf(const ListView* l)
{
    QStringList out;
    for (int r = 0; r < l->rowCount(); ++r) out << l->text(r, 1);
    return out;
}

} // namespace

class TestNameSearch : public QObject {
    Q_OBJECT

private slots:
    // Registers the screens of every module these tests reach, so the menu, the look-up opener and
    // the F9 picker can create their windows.
    void initTestCase()
    {
        registerShellWindows();
        registerMasterDataWindows();
        registerPaymentRequestsWindows();
        registerPayablesWindows();
        registerLiquidationsWindows();
    }

    // Each row gives the text typed and the names expected. "tallér" matches "TALLER", so accents
    // are folded on both sides of the comparison, and "LIBRERÍA" shows that text typed as stored
    // still matches.
    void searches_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("without accents") << "libreria" << QStringList{"LIBRERÍA GÓMEZ"};
        QTest::newRow("second word") << "gomez" << QStringList{"LIBRERÍA GÓMEZ"};
        QTest::newRow("lower case") << "mecanico" << QStringList{"TALLER MECÁNICO PEÑA"};
        QTest::newRow("accent typed where the name has none") << "tallér" << QStringList{"TALLER MECÁNICO PEÑA"};
        QTest::newRow("eñe without its tilde") << "pena" << QStringList{"TALLER MECÁNICO PEÑA"};
        QTest::newRow("as stored") << "LIBRERÍA" << QStringList{"LIBRERÍA GÓMEZ"};
        QTest::newRow("nothing matches") << "ferreteria" << QStringList{};
    }

    // Validation of scheduled payments: the supplier search of the list.
    void searches()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, found);
        test::TestCompany co;
        fixture(co);
        test::Screens screens;
        QWidget menu;
        // The cast gives null if the menu code opened some other window; QVERIFY then stops the
        // test before any use of w.
        QPointer<List> w = qobject_cast<List*>(OpenMenuScreen(QStringLiteral("AM09"), &menu));
        QVERIFY(w && QTest::qWaitForWindowActive(w));
        // Accented letters come from the keyboard layout, not as key codes: set as typed.
        w->Consulta->setFocus();
        w->Consulta->setText(typed);
        QTest::keyClick(w->Consulta, Qt::Key_Return);
        // The comparison is ordered: a list with the right names in another order fails.
        QCOMPARE(suppliersOf(w), found);
        // A search, even one that finds nothing, must show no message.
        QVERIFY(screens.dialogs.shown.isEmpty());
        w->close();
    }

    void lookupSearches_data() { searches_data(); }

    // The supplier look-up list that the screens open with F1.
    void lookupSearches()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, found);
        test::TestCompany co;
        fixture(co);
        test::Screens screens;
        Opener op;
        op.show();
        QVERIFY(QTest::qWaitForWindowActive(&op));
        // Suppliers in Code mode, with op.IdProveedor as the box to fill.
        OpenLookup(&op, op.IdProveedor, ListLookup::Suppliers, LookupMode::Code);
        // The look-up opens as a window of its own; shownWindow finds it among the visible ones.
        QPointer<zConsultas> w = test::shownWindow<zConsultas>();
        QVERIFY(w);
        w->Consulta->setFocus();
        w->Consulta->setText(typed);
        QTest::keyClick(w->Consulta, Qt::Key_Return);
        QCOMPARE(namesOf(w->lvData), found);
        w->close();
    }

    // The expected values are the texts of column 1 of the picker. "a-100" shows that a series and
    // number typed in lower case also matches.
    void documentSearches_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("without accents") << "ferreteria" << QStringList{"22"};
        QTest::newRow("lower case, second word") << "central" << QStringList{"22"};
        QTest::newRow("series and number") << "a-100" << QStringList{"20"};
        QTest::newRow("nothing matches") << "libreria" << QStringList{};
    }

    // The documents an advance can be set against, found from its documents with F9.
    void documentSearches()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, found);
        test::TestCompany co;
        test::liquidationFixture(co);
        // Gives supplier P0002 an accented name; the "libreria" row then proves the picker matches
        // nothing else.
        co.sql(QStringLiteral("UPDATE Proveedores SET Nombre = 'FERRETERÍA CENTRAL' WHERE IdProveedor = 'P0002';"));
        test::Screens screens;
        QPointer<frmMov_LiquidacionesDoc> docs = test::openAdvanceDocuments(QStringLiteral("5"));
        QVERIFY(docs);
        docs->vsData->setFocus();
        // F9 on the grid opens the picker of documents the advance can be set against.
        QTest::keyClick(docs->vsData, Qt::Key_F9);
        QPointer<frmMov_LiquidacionesCxP> picker = test::shownWindow<frmMov_LiquidacionesCxP>();
        QVERIFY(picker && test::showActive(picker));
        picker->Consulta->setFocus();
        picker->Consulta->setText(typed);
        QTest::keyClick(picker->Consulta, Qt::Key_Return);
        // test::column reads column 1 of every data row of the picker's grid.
        QCOMPARE(test::column(picker->vsData, 1), found);
        QVERIFY(screens.dialogs.shown.isEmpty());
    }
};

KELO_TEST_MAIN(TestNameSearch)
#include "test_name_search.moc"
