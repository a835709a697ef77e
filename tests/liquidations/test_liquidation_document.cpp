#include "shell/shared/ReloadOperations.h"
#include "liquidations/LiquidationsWindows.h"
#include "liquidations/frmMov_LiquidacionesData.h"
#include "masterdata/MasterDataWindows.h"
#include "payables/PayablesWindows.h"
#include "platform/ui/KeloWindow.h"
#include "platform/ui/UserDialogs.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/widgets/ComboList.h"
#include "platform/widgets/AmountInput.h"
#include "platform/widgets/DatePicker.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/MaskEdit.h"
#include "shell/shared/ControlText.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/LoginState.h"
#include "shell/shared/TextHelpers.h"
#include "support/SentCall.h"
#include "support/Screen.h"
#include "support/TestCompany.h"
#include "support/TestMain.h"
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>

using namespace kelo;

namespace {

using test::column;
using test::chooseText;
using test::typeInto;
using test::typeMasked;
using Answer = UserDialogs::Answer;

// The documents window of advance 5, as the window opens over it.
class DocumentsStandIn : public KeloWindow, public ReloadsAdvanceDocuments {
    Q_OBJECT
public:
    // Stands in for the documents window the liquidation window opens over. It only counts how
    // often it is asked to reload.
    DocumentsStandIn()
    {
        setObjectName(QStringLiteral("frmMov_LiquidacionesDoc"));
        // The `unique_ptr` in `Opened` owns this window. Deleting on close as well would free it
        // twice.
        setAttribute(Qt::WA_DeleteOnClose, false);
        resize(300, 200);
    }
    // Counts calls to `GetPagosDocs`. `closingReloadsTheAdvance` expects exactly one call after
    // the child window returns.
    int reloads = 0;
public slots:
    // Overrides the reload hook so the test can see the child call it on closing without any real
    // query running.
    void GetPagosDocs() override { ++reloads; }
};

// Advance 5 of Q 1,000.00 (authorised), advance 6 of US$ 500.00; expense 1
// with an account, 2 without; payable document 40 of P0001 with a balance of
// 300.00, 41 in dollars of P0002, whose supplier has no payable account.
void seed(test::TestCompany& co)
{
    // The user is created first so `loginAs` below can find it. The advance rows and `IdUsuario`
    // in saved calls refer to this login.
    co.addUser(QStringLiteral("ana"), QStringLiteral("Ana"), QStringLiteral("x"));
    // Payment 5 is in quetzales and payment 6 in dollars at rate 7.8. Each has a bank movement
    // through `BancosMovimientosDet`, which is what the server treats as issued. Payable 40 has
    // value 500 but balance 300, and 42 also belongs to P0001, so the picker lists two documents.
    // Account 610101002 requires a branch. Expense 2 has an empty account.
    co.sql(QStringLiteral(R"(
        INSERT INTO SYSDATA (NOMCORP, IVA, IdAgencia, ContaFormatoCuentas) VALUES
            ('COMERCIAL KELO, S.A.', 12, '', '#-#-##-##-###');
        INSERT INTO Monedas (IdMoneda, Descripcion, Signo, Tasa, Local) VALUES
            ('Q', 'QUETZALES', 'Q', 1, 1), ('US$', 'DOLARES', '$', 7.8, 0);
        INSERT INTO ContaCuentas (IdCuenta, Cuenta, Nivel, Detalle, RequiereSucursal, RequiereCentroCosto,
                                  RequiereSeccion, UsoDocumentos) VALUES
            ('610101001', 'PAPELERIA Y UTILES', 5, 1, 0, 0, 0, 1),
            ('610101002', 'VIATICOS', 5, 1, 1, 0, 0, 1),
            ('210101001', 'PROVEEDORES LOCALES', 5, 1, 0, 0, 0, 1);
        INSERT INTO ContaSucursales (IdSucursal, Sucursal) VALUES ('01', 'CENTRAL');
        INSERT INTO ContaCentroCosto (IdSucursal, IdCentroCosto, CentroCosto) VALUES ('01', '10', 'ADMINISTRACION');
        INSERT INTO ContaSecciones (IdSucursal, IdCentroCosto, IdSeccion, Seccion) VALUES ('01', '10', 'A', 'CONTABILIDAD');
        INSERT INTO Gastos (IdGasto, Descripcion, Iniciales, IdCuenta) VALUES
            (1, 'PAPELERIA', 'PAP', '610101001'), (2, 'DONACIONES', 'DON', ''), (3, 'VIATICOS', 'VIA', '610101002');
        INSERT INTO Proveedores (IdProveedor, Nombre, IdMoneda, CuentaPagos, Activo) VALUES
            ('P0001', 'DISTRIBUIDORA EL SOL', 'Q', '210101001', 'S'),
            ('P0002', 'IMPORTADORA SIN CUENTA', 'US$', '', 'S');
        INSERT INTO DocumentosGastos (IdDocGasto, Descripcion, Impuesto, NotaCredito) VALUES
            (1, 'FACTURA', 'S', 0), (2, 'RECIBO', 'N', 0);
        INSERT INTO SEGUIMIENTOS_TP (IdTipoPagoSG, TipoPagoSG, TipoManejo, TpConta) VALUES (2, 'CHEQUE', 'Ch', 'B');
        INSERT INTO PagosSolicitudes (IdPago, Fecha, IdProveedor, IdMoneda, IdTipoPago, Valor, Observaciones, ESTADO,
                                      IdUsuario, FechaCrea) VALUES
            (5, '2021-03-01', 'P0001', 'Q', 2, 1000, 'Gira', 'A', 'ana', '2021-03-01'),
            (6, '2021-03-01', 'P0002', 'US$', 2, 500, 'Compra', 'A', 'ana', '2021-03-01');
        INSERT INTO Bancos (IdBanco, Banco) VALUES (1, 'BANCO UNO');
        INSERT INTO BancosCuentas (IdBancoCuenta, IdBanco, Cuenta, IdMoneda, IdCuenta) VALUES
            (1, 1, '111', 'Q', '610101001'), (2, 1, '222', 'US$', '610101001');
        INSERT INTO BancosTransacciones (IdTipoTransaccion, Descripcion, Parametro) VALUES (2, 'TRANSFERENCIA', 'T');
        INSERT INTO BancosMovimientos (IdMovBanco, IdBancoCuenta, IdTipoTransaccion, Numero, IdInterno, Fecha,
                                       IdProveedor, IdMoneda, Valor, Tasa, Estado, IdUsuarioAplica, FechaAplica) VALUES
            (31, 1, 2, '4455', 1, '2021-03-02', 'P0001', 'Q', 1000, 1, 'E', 'eva', '2021-03-02'),
            (32, 2, 2, '4456', 1, '2021-03-02', 'P0002', 'US$', 500, 7.8, 'E', 'eva', '2021-03-02');
        INSERT INTO BancosMovimientosDet (IdMovBanco, IdPago, Valor) VALUES (31, 5, 1000), (32, 6, 500);
        INSERT INTO PagosCxPEnc (IdCxP, IdProveedor, IdDocGasto, IdMoneda, Serie, Numero, Fecha, Vence, Valor, Saldo,
                                 Observaciones, Estado) VALUES
            (40, 'P0001', 1, 'Q', 'A', '881', '2021-02-10', '2021-03-10', 500, 300, 'Papel bond', 'V'),
            (41, 'P0002', 1, 'US$', 'X', '17', '2021-02-11', '2021-03-11', 100, 100, 'Repuestos', 'V'),
            (42, 'P0001', 1, 'Q', 'A', '882', '2021-02-12', '2021-03-12', 150, 150, 'Sobres', 'V');
    )"));
    // Login happens after the data is inserted. The two fields below are then set directly on the
    // login state to match the SYSDATA row.
    co.loginAs(QStringLiteral("ana"));
    // This mask turns stored account 610101001 into 6-1-01-01-001 in the lines grid, and back
    // again in `addLineCommand`.
    ls().ContaFormatoCuentas = QStringLiteral("#-#-##-##-###");
    ls().CompanyName = QStringLiteral("COMERCIAL KELO, S.A.");
}

// Keeps the parent documents window alive for the whole test, together with a guarded pointer to
// the liquidation window opened over it.
struct Opened {
    // Owned here so the parent outlives the child window and is destroyed at the end of the test.
    std::unique_ptr<DocumentsStandIn> documents;
    // A `QPointer` becomes null if the window deletes itself, so tests that wait on it closing can
    // check it. It also stays null when the window never became active.
    QPointer<frmMov_LiquidacionesData> w;
};

// Opens the window over the documents of an advance, as an opener has to.
Opened open(const QString& advance, const QString& currency, const QString& idCxL = QString())
{
    Opened o;
    o.documents = std::make_unique<DocumentsStandIn>();
    // The parent's tag carries the advance id. The saved call's `IdPago` comes out as this value,
    // for example 5.
    o.documents->setTag(advance);
    // The parent is shown before the child opens, so `openChild` can disable it and later
    // re-enable it.
    o.documents->show();
    auto* w = new frmMov_LiquidacionesData;
    w->setNewRecord(idCxL.isEmpty());
    if (!idCxL.isEmpty()) w->setTag(idCxL);
    // The advance currency decides the direction of conversion: quetzal advances multiply by the
    // rate, and the dollar advance 6 divides by it.
    w->setAdvanceCurrency(currency);
    openChild(o.documents.get(), w);
    // Only a window that actually became active is handed back, so each test's `QVERIFY(o.w)`
    // catches a window that failed to open.
    if (QTest::qWaitForWindowActive(w)) o.w = w;
    return o;
}

// Fills every header field the save checks need. Dates are typed as ddMMyyyy digits into the
// masked boxes, so 05032021 becomes 5 March 2021. An empty `rate` or `liquidate` leaves that box
// blank.
void fill(frmMov_LiquidacionesData* w, const QString& currency, const QString& value, const QString& rate,
          const QString& liquidate, const QString& number = QStringLiteral("A-100"))
{
    // The supplier box shows the name while its tag holds the id. Only the tag is checked, as the
    // "supplier" fault row clears just the tag.
    w->IdProveedor->setText(QStringLiteral("DISTRIBUIDORA EL SOL"));
    setControlTag(w->IdProveedor, QStringLiteral("P0001"));
    chooseText(w->IdDocGasto, QStringLiteral("FACTURA"));
    typeInto(w->Serie, QStringLiteral("A"));
    typeInto(w->Numero, number);
    test::typeInto(w->Fecha, QStringLiteral("05032021"));
    test::typeInto(w->Vence, QStringLiteral("05042021"));
    chooseText(w->IdMoneda, currency);
    typeInto(w->Valor, value);
    typeInto(w->Tasa, rate);
    typeInto(w->Liquidar, liquidate);
    w->Observaciones->setPlainText(QStringLiteral("Hotel de la gira"));
    // Sets the posting date that is sent as `FechaOperacion`. It differs from the document date so
    // the two can be told apart in the saved call.
    w->FechaPol->setDate(QDate(2021, 3, 6));
}

} // namespace

// Each slot builds its own test company and screens capture, so no state is shared between tests
// beyond the window registrations made once.
class TestLiquidationDocument : public QObject {
    Q_OBJECT

private slots:
    // Registers the window factories once, so `WindowRegistry::create` and the windows opened by
    // buttons can be built by name.
    void initTestCase()
    {
        registerMasterDataWindows();
        registerPayablesWindows();
        registerLiquidationsWindows();
    }

    // Checks that the name used by openers resolves to the liquidation document class.
    void registeredByName()
    {
        std::unique_ptr<KeloWindow> w(WindowRegistry::create(QStringLiteral("frmMov_LiquidacionesData")));
        QVERIFY(qobject_cast<frmMov_LiquidacionesData*>(w.get()));
    }

    // Covers the new-document path: the exact save call, the stored row, the switch to the lines
    // tab, and an update on a second save.
    void newDocumentIsSavedAndShowsItsLines()
    {
        test::TestCompany co;
        seed(co);
        test::Screens screens;
        auto o = open(QStringLiteral("5"), QStringLiteral("Q"));
        QVERIFY(o.w);
        auto* w = o.w.data();
        // A new document starts on the first tab with the lines tab hidden, because lines need a
        // saved document id.
        QCOMPARE(w->windowTitle(), QStringLiteral("Ingreso de Documentos"));
        QVERIFY(!w->linesTabShown());
        QCOMPARE(w->SSTab1->currentIndex(), 0);
        fill(w, QStringLiteral("QUETZALES"), QStringLiteral("450"), QString(), QStringLiteral("400"));
        // Shows how a blank rate and same-currency document are sent. `IdCxL` is 0 for a new
        // record, `Tasa` is 0 because the box is empty, and `Factor` is 1 because the document and
        // the advance are both in quetzales.
        QCOMPARE(test::sent(w->saveCommand(true)),
                 test::SentCall("zebSetPagosCxL", "01",
                                {{"IdCxL", 0}, {"IdCxP", 0}, {"IdPago", 5}, {"IdProveedor", "P0001"}, {"IdDocGasto", 1},
                                 {"IdMoneda", "Q"}, {"Serie", "A"}, {"Numero", "A-100"}, {"Fecha", QDate(2021, 3, 5)},
                                 {"Vence", QDate(2021, 4, 5)}, {"Valor", 450}, {"Tasa", 0}, {"Factor", 1},
                                 {"FechaOperacion", QDate(2021, 3, 6)}, {"ValorCxL", 400},
                                 {"Observaciones", "Hotel de la gira"}, {"IdUsuario", "ana"}}));
        // A save that passes validation leaves the dialog list empty. The joined messages appear
        // in the failure text if it does not.
        w->btActualizar->click();
        QVERIFY2(screens.dialogs.shown.isEmpty(), qPrintable(screens.dialogs.messages().join('|')));
        QVERIFY(w->linesTabShown());
        QVERIFY(!w->isNew());
        // The window's new id is the last value of the `IdCxL` correlative, so the tag follows the
        // server's numbering.
        QCOMPARE(w->tag(), co.scalar(QStringLiteral("SELECT Ultimo FROM Correlativos WHERE Tipo = 'IdCxL'")));
        RowSet x = co.query(QStringLiteral("SELECT IdPago, IdCxP, IdProveedor, IdMoneda, Numero, Fecha, ValorDoc, Factor, "
                                           "ValorCxL, FechaOperacion, Observaciones FROM PagosCxLDocumentos WHERE IdCxL = ?"),
                            {Value::number(w->tag().toInt())});
        QCOMPARE(x.size(), 1);
        QCOMPARE(x.at(0, 0).toInt(), 5);
        // `IdCxP` 0 means the document was typed in by hand rather than taken from a payable
        // document.
        QCOMPARE(x.at(0, 1).toInt(), 0);
        QCOMPARE(x.at(0, 4).toString(), QStringLiteral("A-100"));
        QCOMPARE(x.at(0, 5).toDateTime().date(), QDate(2021, 3, 5));
        QCOMPARE(x.at(0, 6).toDouble(), 450.0);
        QCOMPARE(x.at(0, 7).toDouble(), 1.0);
        QCOMPARE(x.at(0, 8).toDouble(), 400.0);
        QCOMPARE(x.at(0, 9).toDateTime().date(), QDate(2021, 3, 6));
        // A second save updates the same document.
        typeInto(w->Liquidar, QStringLiteral("450"));
        // After the first save the window is no longer new, so this save passes the stored id. The
        // count stays 1, with the liquidated value now 450.
        w->btActualizar->click();
        QVERIFY(screens.dialogs.shown.isEmpty());
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) || '/' || ValorCxL FROM PagosCxLDocumentos")), QStringLiteral("1/450.0"));
    }

    // Each row breaks exactly one field of an otherwise valid form and names the single message
    // expected.
    void checksBeforeSaving_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("no supplier") << "supplier" << "El proveedor es un campo obligatorio";
        QTest::newRow("no type") << "type" << "Seleccione el documento que se obtendra como comprobante";
        QTest::newRow("empty date") << "date" << "Debe ingresar una fecha VALIDA";
        // Due date 31022021 would be 31 February, which the masked date box cannot turn into a
        // valid date.
        QTest::newRow("bad due date") << "due" << "Debe ingresar una fecha VALIDA";
        QTest::newRow("blank number") << "number" << "Debe ingresar un numero VALIDO";
        QTest::newRow("no currency") << "currency" << "Debe seleccionar una moneda";
        // Notes made only of line breaks count as empty.
        QTest::newRow("notes of line breaks") << "notes" << "Debe ingresar observaciones";
        QTest::newRow("foreign, rate 0") << "rate" << "Ingrese una moneda valida";
        // The form value is 450, so 450.01 is one cent over the document total.
        QTest::newRow("above the total") << "above" << "No puede liquidar un valor mayor al del documento";
        QTest::newRow("nothing to liquidate") << "zero" << "Debe Ingresar un monto a liquidar";
    }

    // Every fault must stop the save before anything is stored. The window stays new, without the
    // lines tab, and shows one "Error" dialog.
    void checksBeforeSaving()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        test::TestCompany co;
        seed(co);
        test::Screens screens;
        auto o = open(QStringLiteral("5"), QStringLiteral("Q"));
        QVERIFY(o.w);
        auto* w = o.w.data();
        fill(w, QStringLiteral("QUETZALES"), QStringLiteral("450"), QString(), QStringLiteral("400"));
        if (fault == "supplier") setControlTag(w->IdProveedor, QString());
        if (fault == "type") w->IdDocGasto->clearChoice();
        if (fault == "date") w->Fecha->setDate(QDate());
        if (fault == "due") test::typeInto(w->Vence, QStringLiteral("31022021"));
        if (fault == "number") w->Numero->setText(QStringLiteral("  "));
        if (fault == "currency") w->IdMoneda->clearChoice();
        if (fault == "notes") w->Observaciones->setPlainText(QStringLiteral("\n\n"));
        // A foreign currency with rate 0 would give a zero total, so the rate is checked once
        // dollars are chosen.
        if (fault == "rate") {
            chooseText(w->IdMoneda, QStringLiteral("DOLARES"));
            w->Tasa->setText(QStringLiteral("0"));
        }
        if (fault == "above") w->Liquidar->setText(QStringLiteral("450.01"));
        if (fault == "zero") w->Liquidar->setText(QStringLiteral("0"));
        w->btActualizar->click();
        QCOMPARE(screens.dialogs.messages(), QStringList{message});
        QCOMPARE(screens.dialogs.lastTitle(), QStringLiteral("Error"));
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM PagosCxLDocumentos")), QStringLiteral("0"));
        QVERIFY(w->isNew());
        QVERIFY(!w->linesTabShown());
    }

    // Each row traces the total through the factor. For example, 100 dollars at 7.8 gives factor
    // 7.8 and 780.00. For the dollar advance, 780 quetzales at 7.8 gives factor 1/7.8 and 100.00.
    // The odd-cents row gives 33.33 × 7.66666 = 255.5298, shown as 255.53.
    void amountsInBothCurrencies_data()
    {
        QTest::addColumn<QString>("advance");
        QTest::addColumn<QString>("advanceCurrency");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("total");
        QTest::addColumn<double>("factor");
        QTest::newRow("same currency") << "5" << "Q" << "QUETZALES" << "450" << "" << "450.00" << 1.0;
        QTest::newRow("dollars into quetzales") << "5" << "Q" << "DOLARES" << "100" << "7.8" << "780.00" << 7.8;
        QTest::newRow("quetzales into dollars") << "6" << "US$" << "QUETZALES" << "780" << "7.8" << "100.00" << 1 / 7.8;
        QTest::newRow("odd cents") << "5" << "Q" << "DOLARES" << "33.33" << "7.66666" << "255.53" << 7.66666;
    }

    // Checks the total computed on leaving the rate box, that it becomes the default amount to
    // liquidate, and that it is stored and read back the same.
    void amountsInBothCurrencies()
    {
        QFETCH(QString, advance);
        QFETCH(QString, advanceCurrency);
        QFETCH(QString, currency);
        QFETCH(QString, value);
        QFETCH(QString, rate);
        QFETCH(QString, total);
        QFETCH(double, factor);
        test::TestCompany co;
        seed(co);
        test::Screens screens;
        auto o = open(advance, advanceCurrency);
        QVERIFY(o.w);
        auto* w = o.w.data();
        fill(w, currency, value, rate, QString());
        // Leaving the rate computes the factor and the total; leaving the
        // amount to liquidate at 0 takes the whole total.
        w->Tasa->setFocus();
        // Tabbing out of the rate box is what triggers the recalculation. The computed factor is
        // kept in the rate box's tag, not its text.
        QTest::keyClick(w->Tasa, Qt::Key_Tab);
        QCOMPARE(w->Total->text(), total);
        QVERIFY(qAbs(ValNoCommas(controlTag(w->Tasa)) - factor) < 1e-9);
        w->Liquidar->setFocus();
        // Leaving the amount blank and tabbing out copies the whole total into it, so 780.00 for
        // the dollars row.
        QTest::keyClick(w->Liquidar, Qt::Key_Tab);
        QCOMPARE(w->Liquidar->text(), total);
        w->btActualizar->click();
        QVERIFY2(screens.dialogs.shown.isEmpty(), qPrintable(screens.dialogs.messages().join('|')));
        QCOMPARE(co.scalar(QStringLiteral("SELECT ValorCxL FROM PagosCxLDocumentos")).toDouble(), ValNoCommas(total));
        // The read command returns the stored document. Its `Valor` formatted as an amount must
        // equal the displayed total.
        RowSet rs = RunCommand(w->readCommand());
        QCOMPARE(FormatAmount(rs.at(0, QStringLiteral("Valor")).toDouble()), total);
    }

    // Shows that saving recomputes the total from the rate currently typed instead of trusting the
    // one last shown.
    void balanceCheckUsesTheTotalAtTheRateTyped()
    {
        test::TestCompany co;
        seed(co);
        test::Screens screens;
        auto o = open(QStringLiteral("5"), QStringLiteral("Q"));
        QVERIFY(o.w);
        auto* w = o.w.data();
        fill(w, QStringLiteral("DOLARES"), QStringLiteral("100"), QStringLiteral("7.8"), QString());
        w->Tasa->setFocus();
        QTest::keyClick(w->Tasa, Qt::Key_Tab);
        QCOMPARE(w->Total->text(), QStringLiteral("780.00"));
        // The rate is lowered without leaving the box: the total shown is stale.
        w->Tasa->setText(QStringLiteral("7"));
        w->Liquidar->setText(QStringLiteral("750"));
        // On save the total is recomputed as 100 × 7 = 700. Liquidating 750 is then over the
        // document, even though it is under the stale 780.
        w->btActualizar->click();
        QCOMPARE(screens.dialogs.messages(), QStringList{"No puede liquidar un valor mayor al del documento"});
        QCOMPARE(w->Total->text(), QStringLiteral("700.00"));
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM PagosCxLDocumentos")), QStringLiteral("0"));
    }

    // The window allows 1,200 and 1,100 because the amount is within the document. Only the
    // server's check against the advance refuses it, and nothing is left behind.
    void serverRefusalLeavesNothingSaved()
    {
        test::TestCompany co;
        seed(co);
        test::Screens screens;
        auto o = open(QStringLiteral("5"), QStringLiteral("Q"));
        QVERIFY(o.w);
        auto* w = o.w.data();
        // More than the advance's Q 1,000.00.
        fill(w, QStringLiteral("QUETZALES"), QStringLiteral("1200"), QString(), QStringLiteral("1100"));
        w->btActualizar->click();
        QCOMPARE(screens.dialogs.messages(), QStringList{"No puede liquidar mas que el valor del anticipo"});
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM PagosCxLDocumentos")), QStringLiteral("0"));
        QVERIFY(w->isNew());
        // The tag stays empty after the refusal, so the next save is still treated as new.
        QVERIFY(w->tag().isEmpty());
        QVERIFY(!w->linesTabShown());
        screens.dialogs.clear();
        // Exactly the advance value of 1,000 is accepted.
        typeInto(w->Liquidar, QStringLiteral("1000"));
        w->btActualizar->click();
        QVERIFY(screens.dialogs.shown.isEmpty());
        QCOMPARE(co.scalar(QStringLiteral("SELECT IdCxL FROM PagosCxLDocumentos")), w->tag());
        // In a fresh company, after a single refused attempt, the test expects the first stored
        // document to get id 2.
        QCOMPARE(w->tag(), QStringLiteral("2"));
    }

    void serverKeepsTheAdvanceWithinItsValue_data()
    {
        QTest::addColumn<int>("advance");
        QTest::addColumn<double>("liquidate");
        QTest::addColumn<QString>("error");
        QTest::newRow("within what is left") << 5 << 850.0 << "";
        QTest::newRow("past what is left") << 5 << 850.01 << "No puede liquidar mas que el valor del anticipo";
        QTest::newRow("not issued") << 9 << 10.0 << "El anticipo no existe o no ha sido emitido";
        QTest::newRow("nothing") << 5 << 0.0 << "Debe Ingresar un monto a liquidar";
    }

    // Calls the save procedure directly to check the server limit. What is left on the advance is
    // its value minus what is already liquidated against it.
    void serverKeepsTheAdvanceWithinItsValue()
    {
        QFETCH(int, advance);
        QFETCH(double, liquidate);
        QFETCH(QString, error);
        test::TestCompany co;
        seed(co);
        // Document 42 is already set against advance 5 for Q 150.00.
        co.sql(QStringLiteral(R"(
            INSERT INTO PagosSolicitudes (IdPago, Fecha, IdProveedor, IdMoneda, IdTipoPago, Valor, Observaciones, ESTADO,
                                          IdUsuario, FechaCrea) VALUES
                (9, '2021-03-01', 'P0001', 'Q', 2, 1000, 'Sin emitir', 'A', 'ana', '2021-03-01');
            INSERT INTO PagosCxL (IdPago, IdCxP, Monto, MontoL, Tasa, Factor) VALUES (5, 42, 150, 150, 1, 1);
        )"));
        const QString comma = QStringLiteral(",");
        // Builds the same comma-separated parameter list the window sends, with option "01".
        // `IdCxL` 500 is not an existing document.
        ExecText e = ExecText::proc(QStringLiteral("zebSetPagosCxL")).opt(QStringLiteral("01"), QStringLiteral(" = "));
        e.num(QStringLiteral("IdCxL"), 500).lead(comma);
        e.num(QStringLiteral("IdCxP"), 0).lead(comma);
        e.num(QStringLiteral("IdPago"), advance).lead(comma);
        e.text(QStringLiteral("IdProveedor"), QStringLiteral("P0001")).lead(comma);
        e.numText(QStringLiteral("IdDocGasto"), QStringLiteral("1")).lead(comma);
        e.text(QStringLiteral("IdMoneda"), QStringLiteral("Q")).lead(comma);
        e.text(QStringLiteral("Serie"), QStringLiteral("A")).lead(comma);
        e.text(QStringLiteral("Numero"), QStringLiteral("9")).lead(comma);
        e.date(QStringLiteral("Fecha"), QDate(2021, 3, 5)).lead(comma);
        e.date(QStringLiteral("Vence"), QDate(2021, 3, 5)).lead(comma);
        e.num(QStringLiteral("Valor"), 900).lead(comma);
        e.num(QStringLiteral("Tasa"), 0).lead(comma);
        e.num(QStringLiteral("Factor"), 1).lead(comma);
        e.date(QStringLiteral("FechaOperacion"), QDate(2021, 3, 6)).lead(comma);
        // 850 is accepted, while 850.01 is refused because it is one cent past the 850 left after
        // the earlier 150.
        e.num(QStringLiteral("ValorCxL"), liquidate).lead(comma);
        e.text(QStringLiteral("Observaciones"), QStringLiteral("Hotel")).lead(comma);
        e.text(QStringLiteral("IdUsuario"), QStringLiteral("ana")).lead(comma);
        QCOMPARE(ErrorText(RunCommand(e)), error);
        // Only an accepted call stores a row, so the count is 1 exactly when no error came back.
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM PagosCxLDocumentos")), error.isEmpty() ? "1" : "0");
    }

    // Checks that `cLimpiar` drops the saved id, so the next save inserts a second document
    // instead of overwriting the first.
    void clearingTheFormStartsAnotherDocument()
    {
        test::TestCompany co;
        seed(co);
        test::Screens screens;
        auto o = open(QStringLiteral("5"), QStringLiteral("Q"));
        QVERIFY(o.w);
        auto* w = o.w.data();
        fill(w, QStringLiteral("QUETZALES"), QStringLiteral("300"), QString(), QStringLiteral("300"), QStringLiteral("A-1"));
        w->btActualizar->click();
        const QString first = w->tag();
        // Clearing returns the form to new state: the number box is emptied and unlocked, and the
        // lines tab is hidden.
        w->cLimpiar->click();
        QVERIFY(w->isNew());
        QVERIFY(!w->linesTabShown());
        QCOMPARE(w->Numero->text(), QString());
        QVERIFY(w->Numero->isEnabled());
        fill(w, QStringLiteral("QUETZALES"), QStringLiteral("200"), QString(), QStringLiteral("200"), QStringLiteral("A-2"));
        w->btActualizar->click();
        QVERIFY2(screens.dialogs.shown.isEmpty(), qPrintable(screens.dialogs.messages().join('|')));
        QVERIFY(w->tag() != first);
        // Both documents remain, each with its own number and amount, so the first save was not
        // overwritten.
        QCOMPARE(co.scalar(QStringLiteral("SELECT group_concat(Numero || '=' || ValorCxL, ' ') FROM PagosCxLDocumentos")),
                 QStringLiteral("A-1=300.0 A-2=200.0"));
    }

    // Adds accounting lines to a saved 100-dollar document at 7.8. Lines are refused when empty,
    // when the expense has no account, when the server rule on branches fails, or when they would
    // pass the document value.
    void accountingLines()
    {
        test::TestCompany co;
        seed(co);
        test::Screens screens;
        auto o = open(QStringLiteral("5"), QStringLiteral("Q"));
        QVERIFY(o.w);
        auto* w = o.w.data();
        fill(w, QStringLiteral("DOLARES"), QStringLiteral("100"), QStringLiteral("7.8"), QStringLiteral("780"));
        w->btActualizar->click();
        QVERIFY(screens.dialogs.shown.isEmpty());
        // Before any line the grid holds only its fixed row.
        QCOMPARE(w->vsData->rows(), 1);

        // Nothing typed: refused; an expense without an account: refused.
        w->cAgregar->click();
        QCOMPARE(screens.dialogs.lastMessage(), QStringLiteral("Debe Ingresar un valor en el debe o el haber"));
        setControlTag(w->IdGasto, QStringLiteral("2"));
        w->IdGasto->setText(QStringLiteral("DONACIONES"));
        typeInto(w->Debe, QStringLiteral("10"));
        w->cAgregar->click();
        QCOMPARE(screens.dialogs.lastMessage(), QStringLiteral("El gasto no tiene cuenta contable asignada"));
        QCOMPARE(w->vsData->rows(), 1);
        // An account that needs a branch: the server says so.
        setControlTag(w->IdGasto, QStringLiteral("3"));
        w->cAgregar->click();
        QCOMPARE(screens.dialogs.lastMessage(), QStringLiteral("La sucursal es obligatoria en esta cuenta"));
        screens.dialogs.clear();

        setControlTag(w->IdGasto, QStringLiteral("1"));
        w->IdGasto->setText(QStringLiteral("PAPELERIA"));
        // Choosing the branch and cost centre fills the section list, which holds the single
        // seeded section A.
        test::chooseId(w->IdSucursal, QStringLiteral("01"));
        test::chooseId(w->IdCentroCosto, QStringLiteral("10"));
        QCOMPARE(w->IdSeccion->rowCount(), 1);
        typeInto(w->Debe, QStringLiteral("60"));
        w->cAgregar->click();
        QVERIFY2(screens.dialogs.shown.isEmpty(), qPrintable(screens.dialogs.messages().join('|')));
        // One line yields four grid rows: the header, the line at row 1, row 2, and the totals row
        // 3 in bold.
        QCOMPARE(w->vsData->rows(), 4);
        QCOMPARE(w->vsData->textMatrix(1, 8), QStringLiteral("6-1-01-01-001"));
        QCOMPARE(w->vsData->textMatrix(1, 9), QStringLiteral("PAPELERIA Y UTILES"));
        QCOMPARE(w->vsData->textMatrix(1, 10), QStringLiteral("01-10"));
        QCOMPARE(w->vsData->textMatrix(1, 11), QStringLiteral("60.00"));
        // Column 12 holds the local amount: 60 dollars × 7.8 = 468.00. The totals row repeats it.
        QCOMPARE(w->vsData->textMatrix(1, 12), QStringLiteral("468.00"));
        QCOMPARE(w->vsData->textMatrix(2, 1), QStringLiteral("0"));
        QCOMPARE(w->vsData->textMatrix(3, 9), QStringLiteral("Sumas..: "));
        QCOMPARE(w->vsData->textMatrix(3, 12), QStringLiteral("468.00"));
        QVERIFY(w->vsData->cellBold(3, 9) && w->vsData->cellBold(3, 14) && !w->vsData->cellBold(3, 8));
        // The fields of the line are emptied for the next one.
        QCOMPARE(w->IdGasto->text(), QString());
        QCOMPARE(w->Debe->text(), QString());
        // After a line is added, the cost centre list is emptied along with the other line fields.
        QCOMPARE(w->IdCentroCosto->rowCount(), 0);
        // The lines never exceed the document's value.
        setControlTag(w->IdGasto, QStringLiteral("1"));
        // 60 already posted plus 40.01 would be 100.01, over the document's 100.00, so the line is
        // refused and the grid keeps four rows.
        typeInto(w->Debe, QStringLiteral("40.01"));
        w->cAgregar->click();
        QCOMPARE(screens.dialogs.lastMessage(), QStringLiteral("La partida no puede exceder el valor del documento (100.00)"));
        QCOMPARE(w->vsData->rows(), 4);
        screens.dialogs.clear();

        // "Limpiar" asks, then removes every line.
        screens.dialogs.answer(Answer::No);
        w->btLimpiar->click();
        QCOMPARE(w->vsData->rows(), 4);
        screens.dialogs.answer(Answer::Yes);
        w->btLimpiar->click();
        QCOMPARE(screens.dialogs.shown.last().title, QStringLiteral("Limpiar?"));
        QCOMPARE(screens.dialogs.shown.last().text,
                 QStringLiteral("Desea eliminar la partida e ingresar los datos contables de nuevo?"));
        QCOMPARE(w->vsData->rows(), 1);
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM PagosCxLDocumentosDet")), QStringLiteral("0"));
    }

    // Loads a stored dollar document with one line. Fields tied to the document are locked, and
    // only the rate and the amount to liquidate stay editable.
    void existingDocumentLoadsLocked()
    {
        test::TestCompany co;
        seed(co);
        test::Screens screens;
        // Document 77 is 50 dollars at 7.8, so its total is 390. It liquidates 300, and one detail
        // line of 50 dollars, or 390 local, gives four grid rows.
        co.sql(QStringLiteral(R"(
            INSERT INTO PagosCxLDocumentos (IdCxL, IdPago, IdCxP, IdProveedor, IdDocGasto, IdMoneda, Serie, Numero, Fecha,
                                            Vence, ValorDoc, Tasa, Factor, ValorCxL, FechaOperacion, Observaciones) VALUES
                (77, 5, 0, 'P0001', 2, 'US$', 'R', '12', '2021-03-02', '2021-03-09', 50, 7.8, 7.8, 300, '2021-03-04', 'Taxi');
            INSERT INTO PagosCxLDocumentosDet (IdCxL, IdGasto, IdCuenta, DebeM, Debe) VALUES (77, 1, '610101001', 50, 390);
        )"));
        auto o = open(QStringLiteral("5"), QStringLiteral("Q"), QStringLiteral("77"));
        QVERIFY(o.w);
        auto* w = o.w.data();
        QVERIFY(w->linesTabShown());
        QCOMPARE(w->IdProveedor->text(), QStringLiteral("DISTRIBUIDORA EL SOL"));
        QCOMPARE(w->IdDocGasto->tag(), QStringLiteral("2"));
        QCOMPARE(w->IdMoneda->tag(), QStringLiteral("US$"));
        QCOMPARE(w->Fecha->text(), QStringLiteral("02-03-2021"));
        QCOMPARE(w->Valor->text(), QStringLiteral("50.00"));
        // An existing document's rate shows five decimals, unlike the two shown for a payable
        // document's rate of 1.
        QCOMPARE(w->Tasa->text(), QStringLiteral("7.80000"));
        QCOMPARE(w->Total->text(), QStringLiteral("390.00"));
        QCOMPARE(w->Liquidar->text(), QStringLiteral("300.00"));
        QCOMPARE(w->FechaPol->date(), QDate(2021, 3, 4));
        QCOMPARE(w->vsData->rows(), 4);
        for (QWidget* c : std::initializer_list<QWidget*>{w->IdDocGasto, w->IdMoneda, w->IdProveedor, w->Serie, w->Numero,
                                                          w->Fecha, w->Vence, w->Valor, w->Total, w->Observaciones})
            QVERIFY2(!c->isEnabled(), qPrintable(c->objectName()));
        QVERIFY(w->Tasa->isEnabled() && w->Liquidar->isEnabled());
        // Raising the liquidated amount to the full 390 is allowed and updates the stored row for
        // 77.
        typeInto(w->Liquidar, QStringLiteral("390"));
        w->btActualizar->click();
        QVERIFY2(screens.dialogs.shown.isEmpty(), qPrintable(screens.dialogs.messages().join('|')));
        QCOMPARE(co.scalar(QStringLiteral("SELECT ValorCxL FROM PagosCxLDocumentos WHERE IdCxL = 77")).toDouble(), 390.0);
    }

    // Takes the document from payable 40. It shows the balance of 300 rather than the value of
    // 500, locks the number, and builds its accounting line from the supplier's payable account.
    void documentTakenFromAPayableDocument()
    {
        test::TestCompany co;
        seed(co);
        test::Screens screens;
        auto o = open(QStringLiteral("5"), QStringLiteral("Q"));
        QVERIFY(o.w);
        auto* w = o.w.data();
        // Asking for payable documents without a supplier is refused before any list opens.
        w->cIdCxp->click();
        QCOMPARE(screens.dialogs.messages(), QStringList{"Seleccione un proveedor"});
        screens.dialogs.clear();
        w->IdProveedor->setText(QStringLiteral("DISTRIBUIDORA EL SOL"));
        setControlTag(w->IdProveedor, QStringLiteral("P0001"));
        setControlTag(w->cIdCxp, QStringLiteral("40"));
        // Called directly with the tag already set, instead of going through the picker window.
        w->GetDocCxP();
        QCOMPARE(w->Numero->text(), QStringLiteral("881"));
        QCOMPARE(w->Valor->text(), QStringLiteral("300.00"));
        QCOMPARE(w->Tasa->text(), QStringLiteral("1.00"));
        QCOMPARE(w->Total->text(), QStringLiteral("300.00"));
        QVERIFY(!w->Numero->isEnabled());
        // The balance is the limit, and notes are not required.
        w->Observaciones->clear();
        w->Liquidar->setText(QStringLiteral("250"));
        w->btActualizar->click();
        QVERIFY2(screens.dialogs.shown.isEmpty(), qPrintable(screens.dialogs.messages().join('|')));
        // A payable-based document gets its line automatically on save, so manual line entry and
        // clearing are disabled.
        QVERIFY(!w->btLimpiar->isEnabled());
        QVERIFY(!w->cAgregar->isEnabled());
        QCOMPARE(w->vsData->rows(), 4);
        QCOMPARE(w->vsData->textMatrix(1, 9), QStringLiteral("PROVEEDORES LOCALES"));
        // The single line carries the 250 liquidated, on the supplier's payable account.
        QCOMPARE(w->vsData->textMatrix(1, 12), QStringLiteral("250.00"));
        QCOMPARE(co.scalar(QStringLiteral("SELECT IdCxP FROM PagosCxLDocumentos")), QStringLiteral("40"));
    }

    // Opens the picker of pending payable documents, chooses one with Return, and checks that the
    // window fills from it.
    void payableDocumentIsPickedFromTheSupplierList()
    {
        test::TestCompany co;
        seed(co);
        test::Screens screens;
        auto o = open(QStringLiteral("5"), QStringLiteral("Q"));
        QVERIFY(o.w);
        auto* w = o.w.data();
        w->IdProveedor->setText(QStringLiteral("DISTRIBUIDORA EL SOL"));
        setControlTag(w->IdProveedor, QStringLiteral("P0001"));
        w->cIdCxp->click();
        QPointer<PendingDocumentPicker> picker = test::shownWindow<PendingDocumentPicker>();
        QVERIFY(picker);
        // The liquidation window stays disabled while the picker is open.
        QVERIFY(!w->isEnabled());
        QCOMPARE(picker->windowTitle(), QStringLiteral("Documentos Pendientes de Pago"));
        // Only the supplier's documents with a balance.
        QCOMPARE(column(picker->vsData, 1), (QStringList{"40", "42"}));
        QCOMPARE(picker->vsData->textMatrix(1, 8), QStringLiteral("300.00"));
        // Row 2 is the second listed document, 42. Return picks it and closes the picker.
        picker->vsData->setRow(2);
        picker->vsData->setFocus();
        QTest::keyClick(picker->vsData, Qt::Key_Return);
        QTRY_VERIFY(!picker);
        QVERIFY(w->isEnabled());
        QCOMPARE(controlTag(w->cIdCxp), QStringLiteral("42"));
        QCOMPARE(w->Numero->text(), QStringLiteral("882"));
        // Document 42 has a balance of 150, which becomes the total.
        QCOMPARE(w->Total->text(), QStringLiteral("150.00"));
        QVERIFY(!w->Numero->isEnabled());
    }

    // P0002 has an empty payment account, so the whole save is refused with no document row,
    // instead of storing the header without its line.
    void payableDocumentWithoutAccountIsRefusedWhole()
    {
        test::TestCompany co;
        seed(co);
        test::Screens screens;
        auto o = open(QStringLiteral("5"), QStringLiteral("Q"));
        QVERIFY(o.w);
        auto* w = o.w.data();
        w->IdProveedor->setText(QStringLiteral("IMPORTADORA SIN CUENTA"));
        setControlTag(w->IdProveedor, QStringLiteral("P0002"));
        setControlTag(w->cIdCxp, QStringLiteral("41"));
        w->GetDocCxP();
        typeInto(w->Tasa, QStringLiteral("7.8"));
        w->Liquidar->setText(QStringLiteral("100"));
        w->btActualizar->click();
        QCOMPARE(screens.dialogs.messages(), QStringList{"El proveedor no tiene cuenta contable para pagos asignada"});
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM PagosCxLDocumentos")), QStringLiteral("0"));
        // Clearing stays enabled because the refused document never became a payable-based saved
        // one.
        QVERIFY(w->btLimpiar->isEnabled());
    }

    // The parent stays disabled while the child is open. Returning re-enables it and asks it to
    // reload exactly once.
    void closingReloadsTheAdvance()
    {
        test::TestCompany co;
        seed(co);
        test::Screens screens;
        auto o = open(QStringLiteral("5"), QStringLiteral("Q"));
        QVERIFY(o.w);
        QVERIFY(!o.documents->isEnabled());
        o.w->btRegresar->click();
        // Re-enabling happens as the window closes, so the check waits for it.
        QTRY_VERIFY(o.documents->isEnabled());
        QCOMPARE(o.documents->reloads, 1);
    }

    // Checks the parameter lists of the read, lines and add-line commands without running them.
    void commandTexts()
    {
        test::TestCompany co;
        seed(co);
        test::Screens screens;
        auto o = open(QStringLiteral("5"), QStringLiteral("Q"), QStringLiteral("77"));
        QVERIFY(o.w);
        // Options 03 and 04 of the same read procedure return the header and the lines of document
        // 77.
        QCOMPARE(test::sent(o.w->readCommand()), test::SentCall("zebGetPagosCxL", "03", {{"IdCxL", 77}}));
        QCOMPARE(test::sent(o.w->linesCommand()), test::SentCall("zebGetPagosCxL", "04", {{"IdCxL", 77}}));
        setControlTag(o.w->IdGasto, QStringLiteral("1"));
        // The formatted account is sent without its dashes, and the debit with its thousands comma
        // removed, so 1,250.50 becomes 1250.5. Empty branch, cost centre and section are sent as
        // empty strings.
        o.w->IdCuenta->setText(QStringLiteral("6-1-01-01-001"));
        o.w->Debe->setText(QStringLiteral("1,250.50"));
        o.w->FechaPol->setDate(QDate(2021, 3, 6));
        QCOMPARE(test::sent(o.w->addLineCommand()),
                 test::SentCall("zebSetPagosCxL", "03", {{"IdCxL", 77}, {"IdGasto", 1}, {"IdCuenta", "610101001"},
                                                         {"IdSucursal", ""}, {"IdCentroCosto", ""}, {"IdSeccion", ""},
                                                         {"FechaPol", QDate(2021, 3, 6)}, {"ValorC", 1250.5}}));
    }
};

// Supplies the test entry point for this class.
KELO_TEST_MAIN(TestLiquidationDocument)
#include "test_liquidation_document.moc"
