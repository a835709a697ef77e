#include "liquidations/LiquidationFixture.h"
#include "liquidations/LiquidationsWindows.h"
#include "liquidations/frmMov_LiquidacionesDoc.h"
#include "payables/PayablesWindows.h"
#include "payables/frmMov_MovimientoData.h"
#include "platform/ui/UserDialogs.h"
#include "platform/widgets/AmountInput.h"
#include "platform/widgets/ComboList.h"
#include "platform/widgets/DatePicker.h"
#include "platform/widgets/FlexGrid.h"
#include "shell/shared/ControlText.h"
#include "shell/shared/LoginState.h"
#include "support/Screen.h"
#include "support/TestCompany.h"
#include "support/TestMain.h"
#include <QPlainTextEdit>
#include <QPushButton>

using namespace kelo;

// What the clerk types in the document editor and in the documents of an
// advance is what is shown and what is saved, or it is refused with a message.
namespace {

void seed(test::TestCompany& co)
{
    co.sql(QStringLiteral(R"(
        INSERT INTO SYSDATA (NOMCORP, IVA, IdAgencia, ContaFormatoCuentas) VALUES
            ('COMERCIAL KELO, S.A.', 12, '', '#-#-##-##-###');
        INSERT INTO Monedas (IdMoneda, Descripcion, Signo, Tasa, Local) VALUES ('Q', 'QUETZALES', 'Q', 1, 1);
        INSERT INTO ContaCuentas (IdCuenta, Cuenta, Nivel, Detalle, RequiereSucursal, RequiereCentroCosto,
                                  RequiereSeccion, UsoDocumentos) VALUES
            ('210101001', 'PROVEEDORES LOCALES', 5, 1, 0, 0, 0, 1);
        INSERT INTO Proveedores (IdProveedor, Nombre, IdMoneda, CuentaPagos, Activo) VALUES
            ('P0001', 'DISTRIBUIDORA EL SOL', 'Q', '210101001', 'S');
        INSERT INTO DocumentosGastos (IdDocGasto, Descripcion, Impuesto, NotaCredito) VALUES (2, 'RECIBO', 'N', 0);
    )"));
    co.loginAs(QStringLiteral("ana"));
    ls().ContaFormatoCuentas = QStringLiteral("#-#-##-##-###");
}

QPointer<frmMov_MovimientoData> openNewDocument()
{
    QPointer<frmMov_MovimientoData> ed = new frmMov_MovimientoData;
    ed->setNewRecord(true);
    if (!test::showActive(ed)) return nullptr;
    ed->IdProveedor->setText(QStringLiteral("DISTRIBUIDORA EL SOL"));
    setControlTag(ed->IdProveedor, QStringLiteral("P0001"));
    test::chooseText(ed->IdDocGasto, QStringLiteral("RECIBO"));
    test::typeInto(ed->Numero, QStringLiteral("4410"));
    test::chooseText(ed->IdMoneda, QStringLiteral("QUETZALES"));
    ed->Observaciones->setPlainText(QStringLiteral("Compra"));
    return ed;
}

// Types into a box and moves on with Enter, as the clerk does.
void typeAndEnter(QWidget* box, const QString& text)
{
    test::typeInto(box, text);
    QTest::keyClick(box, Qt::Key_Return);
    QCoreApplication::processEvents();
}

} // namespace

class TestTypedEntries : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        registerPayablesWindows();
        registerLiquidationsWindows();
    }

    // The document's value: the box holds every amount the column stores and
    // saves what it shows.
    void documentValue_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("eight digits") << "12345678.95" << "12,345,678.95" << "12345678.95" << QStringList{};
        QTest::newRow("twelve digits") << "999,999,999,999.99" << "999,999,999,999.99" << "999999999999.99"
                                       << QStringList{};
        // The amount keys only: a letter, a sign or a second point is dropped as typed, without a message.
        QTest::newRow("letters") << "3l00.5O" << "300.50" << "300.5" << QStringList{};
        QTest::newRow("minus") << "-500" << "500.00" << "500.0" << QStringList{};
        QTest::newRow("second point") << "12.3.4" << "12.34" << "12.34" << QStringList{};
        // What the keys let through and the column cannot hold is refused with a message.
        QTest::newRow("too large") << "99999999999999" << "1.00" << "1.0"
                                   << QStringList{QStringLiteral("El valor \"99999999999999\" es mayor que el maximo "
                                                                 "que admite (9,999,999,999,999.99).")};
    }

    void documentValue()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, saved);
        QFETCH(QStringList, messages);
        test::TestCompany co;
        seed(co);
        test::Screens screens;
        auto ed = openNewDocument();
        QVERIFY(ed);
        test::typeInto(ed->Fecha, QStringLiteral("05/12/2026"));
        test::typeInto(ed->Vence, QStringLiteral("04-ene-2027"));
        typeAndEnter(ed->Valor, QStringLiteral("1"));
        screens.dialogs.clear();
        typeAndEnter(ed->Valor, typed);
        QCOMPARE(screens.dialogs.messages(), messages);
        QCOMPARE(ed->Valor->text(), shown);
        screens.dialogs.clear();
        QTest::mouseClick(ed->btActualizar, Qt::LeftButton);
        QVERIFY2(screens.dialogs.shown.isEmpty(), qPrintable(screens.dialogs.messages().join('|')));
        QCOMPARE(co.scalar(QStringLiteral("SELECT Valor || ' ' || substr(Fecha, 1, 10) || ' ' || substr(Vence, 1, 10) "
                                          "FROM PagosCxPEnc WHERE Numero = '4410'")),
                 saved + QStringLiteral(" 2026-12-05 2027-01-04"));
    }

    // The document's dates: typed whole in any usual form or a part at a time,
    // shown day-month-year; what is no date is refused and the box keeps its date.
    void documentDates_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("caret");   // -1: over the whole date
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("english month") << "05-Dec-2026" << -1 << "05-12-2026" << "2026-12-05" << QStringList{};
        QTest::newRow("slashes") << "04/01/2027" << -1 << "04-01-2027" << "2027-01-04" << QStringList{};
        QTest::newRow("digits") << "03062024" << -1 << "03-06-2024" << "2024-06-03" << QStringList{};
        QTest::newRow("day under the caret") << "05" << 1 << "05-03-2021" << "2021-03-05" << QStringList{};
        QTest::newRow("year under the caret") << "2024" << 8 << "14-03-2024" << "2024-03-14" << QStringList{};
        QTest::newRow("not a day") << "31/02/2026" << -1 << "14-03-2021" << "2021-03-14"
                                   << QStringList{QStringLiteral("La fecha \"31/02/2026\" no es valida: escriba dia, "
                                                                 "mes y año, por ejemplo 05/12/2026 o 05-dic-2026.")};
    }

    void documentDates()
    {
        QFETCH(QString, typed);
        QFETCH(int, caret);
        QFETCH(QString, shown);
        QFETCH(QString, saved);
        QFETCH(QStringList, messages);
        test::TestCompany co;
        seed(co);
        test::Screens screens;
        auto ed = openNewDocument();
        QVERIFY(ed);
        typeAndEnter(ed->Fecha, QStringLiteral("14/03/2021"));
        QCOMPARE(ed->Fecha->text(), QStringLiteral("14-03-2021"));
        screens.dialogs.clear();
        if (caret < 0) {
            test::typeInto(ed->Fecha, typed);
        } else {
            ed->Fecha->setFocus(Qt::MouseFocusReason);
            ed->Fecha->setCursorPosition(caret);
            QTest::keyClicks(ed->Fecha, typed);
        }
        QTest::keyClick(ed->Fecha, Qt::Key_Return);
        QCOMPARE(ed->Fecha->text(), shown);
        QCOMPARE(screens.dialogs.messages(), messages);
        // Vence left empty takes the document's date when the focus leaves it.
        ed->Vence->setDate(QDate());
        ed->Vence->setFocus(Qt::TabFocusReason);
        QTest::keyClick(ed->Vence, Qt::Key_Return);
        QCOMPARE(ed->Vence->text(), shown);
        typeAndEnter(ed->Valor, QStringLiteral("10"));
        screens.dialogs.clear();
        QTest::mouseClick(ed->btActualizar, Qt::LeftButton);
        QVERIFY2(screens.dialogs.shown.isEmpty(), qPrintable(screens.dialogs.messages().join('|')));
        QCOMPARE(co.scalar(QStringLiteral("SELECT substr(Fecha, 1, 10) || ' ' || substr(Vence, 1, 10) FROM PagosCxPEnc "
                                          "WHERE Numero = '4410'")),
                 saved + QLatin1Char(' ') + saved);
    }

    // "a Liquidar" of an advance's documents: the amount typed is saved, or
    // refused with the row left as it was and nothing saved.
    void amountToLiquidate_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("amount") << "150.25" << "150.25" << "150.25" << QStringList{};
        // The cell takes the amount keys only: a letter or a sign is dropped as typed, without a message.
        QTest::newRow("letters") << "2OOO" << "2.00" << "2.00" << QStringList{};
        QTest::newRow("minus") << "-50" << "50.00" << "50.00" << QStringList{};
        QTest::newRow("exponent") << "1e" << "1.00" << "1.00" << QStringList{};
        QTest::newRow("third decimal") << "10.255" << "0.00" << ""
                                       << QStringList{QStringLiteral("El valor \"10.255\" tiene mas de 2 decimales.")};
    }

    void amountToLiquidate()
    {
        QFETCH(QString, typed);
        QFETCH(QString, cell);
        QFETCH(QString, saved);
        QFETCH(QStringList, messages);
        test::TestCompany co;
        test::liquidationFixture(co);
        co.sql(QStringLiteral("INSERT INTO PagosCxL (IdPago, IdCxP, Monto, MontoL, Tasa, Factor) VALUES (5, 20, 0, 0, 1, 1)"));
        test::Screens screens;
        QPointer<frmMov_LiquidacionesDoc> docs = test::openAdvanceDocuments(QStringLiteral("5"));
        QVERIFY(docs);
        FlexGrid* g = docs->vsData;
        const int row = test::rowOf(g, QStringLiteral("20"));
        QVERIFY(row > 0);
        screens.dialogs.clear();
        test::typeCell(g, row, frmMov_LiquidacionesDoc::ColMonto, typed);
        QCOMPARE(screens.dialogs.messages(), messages);
        QCOMPARE(g->textMatrix(row, frmMov_LiquidacionesDoc::ColMonto), cell);
        QCOMPARE(co.scalar(QStringLiteral("SELECT CASE WHEN Monto = 0 THEN '' ELSE printf('%.2f', Monto) END FROM PagosCxL "
                                          "WHERE IdPago = 5 AND IdCxP = 20")),
                 saved);
    }

    // "a Liquidar" typed key by key in either list's documents window: what
    // the cell's filter lets through and the cell cannot hold is refused as
    // it is typed, the message answered in a real message box; the window
    // lives on, the row keeps its saved amount, and the next edit is saved.
    void amountToLiquidateRefusalAnsweredInAMessageBox_data()
    {
        QTest::addColumn<bool>("secondList");
        QTest::addColumn<QString>("keys");   // "\n" is Enter
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QStringList>("messages");
        const QString decimals = QStringLiteral("El valor \"0.005\" tiene mas de 2 decimales.");
        QTest::newRow("first list, third decimal") << false << "0.005" << "50.00" << "50.00" << QStringList{decimals};
        QTest::newRow("second list, third decimal") << true << "0.005" << "50.00" << "50.00" << QStringList{decimals};
        QTest::newRow("second list, too large")
            << true << "12345678901234" << "50.00" << "50.00"
            << QStringList{QStringLiteral("El valor \"12345678901234\" es mayor que el maximo que admite "
                                          "(9,999,999,999,999.99).")};
        // The filter drops an exponent and a sign as they are typed.
        QTest::newRow("second list, exponent") << true << "1e\n" << "1.00" << "1.00" << QStringList{};
        QTest::newRow("second list, sign") << true << "-5\n" << "5.00" << "5.00" << QStringList{};
        // Enter on nothing typed leaves the amount as it was.
        QTest::newRow("second list, sign alone") << true << "-\n" << "50.00" << "50.00" << QStringList{};
    }

    void amountToLiquidateRefusalAnsweredInAMessageBox()
    {
        QFETCH(bool, secondList);
        QFETCH(QString, keys);
        QFETCH(QString, cell);
        QFETCH(QString, saved);
        QFETCH(QStringList, messages);
        test::TestCompany co;
        test::liquidationFixture(co);
        co.sql(QStringLiteral("INSERT INTO PagosCxL (IdPago, IdCxP, Monto, MontoL, Tasa, Factor) VALUES (5, 20, 50, 50, 1, 1)"));
        test::CloseAll closer;
        test::MessageBoxAnswerer answerer;
        QPointer<frmMov_LiquidacionesDoc> docs =
            secondList ? test::openAdvanceDocumentsOfSupplier(QStringLiteral("5"), QStringLiteral("P0001"))
                       : test::openAdvanceDocuments(QStringLiteral("5"));
        QVERIFY(docs);
        QPointer<QWidget> list = docs->opener;
        QVERIFY(list && !list->isEnabled());
        FlexGrid* g = docs->vsData;
        const int row = test::rowOf(g, QStringLiteral("20"));
        QVERIFY(row > 0);
        QCOMPARE(g->textMatrix(row, frmMov_LiquidacionesDoc::ColMonto), QStringLiteral("50.00"));
        g->setFocus();
        g->setRow(row);
        g->setCol(frmMov_LiquidacionesDoc::ColMonto);
        g->showCell(row, frmMov_LiquidacionesDoc::ColMonto);
        QTest::keyClick(docs->windowHandle(), Qt::Key_F2);
        QLineEdit* ed = test::cellEditor(g);
        QVERIFY(ed);
        ed->selectAll();
        test::typeToWindow(docs, keys);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCoreApplication::processEvents();
        QCOMPARE(answerer.texts, messages);
        QTRY_VERIFY(!g->isEditing());
        QVERIFY(docs);
        QCOMPARE(g->textMatrix(row, frmMov_LiquidacionesDoc::ColMonto), cell);
        QCOMPARE(g->textMatrix(row, frmMov_LiquidacionesDoc::ColMontoL), cell);
        QCOMPARE(co.scalar(QStringLiteral("SELECT printf('%.2f', Monto) FROM PagosCxL WHERE IdPago = 5 AND IdCxP = 20")),
                 saved);
        QCOMPARE(docs->Liquidado->text(), cell);

        // The grid goes on: the next amount is taken and saved.
        docs->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(docs));
        test::typeCell(g, row, frmMov_LiquidacionesDoc::ColMonto, QStringLiteral("20"));
        QCOMPARE(g->textMatrix(row, frmMov_LiquidacionesDoc::ColMonto), QStringLiteral("20.00"));
        QCOMPARE(co.scalar(QStringLiteral("SELECT printf('%.2f', Monto) FROM PagosCxL WHERE IdPago = 5 AND IdCxP = 20")),
                 QStringLiteral("20.00"));
        // And the list that opened it comes back with the window's close.
        docs->close();
        QTRY_VERIFY(!docs || !docs->isVisible());
        QTRY_VERIFY(list && list->isEnabled());
    }
};

KELO_TEST_MAIN(TestTypedEntries)
#include "test_typed_entries.moc"
