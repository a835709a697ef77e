#include "shell/shared/ReloadOperations.h"
#include "liquidations/LiquidationsWindows.h"
#include "liquidations/frmMov_CajaChicaCon.h"
#include "liquidations/frmMov_CajaChicaSel.h"
#include "masterdata/MasterDataWindows.h"
#include "payables/PayablesWindows.h"
#include "payables/frmMov_MovimientoData.h"
#include "payables/frmMov_MovimientoValida.h"
#include "platform/reporting/ReportPreview.h"
#include "platform/ui/KeloWindow.h"
#include "platform/ui/UserDialogs.h"
#include "platform/widgets/ComboList.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/ListView.h"
#include "platform/widgets/MaskEdit.h"
#include "shell/MenuTable.h"
#include "shell/shared/ControlText.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/LoginState.h"
#include "support/SentCall.h"
#include "support/CompanyCalls.h"
#include "support/Screen.h"
#include "support/TestCompany.h"
#include "support/TestMain.h"
#include "platform/widgets/DatePicker.h"
#include "platform/widgets/AmountInput.h"
#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

using namespace kelo;

namespace {

using test::column;
using test::shownWindow;
using test::typeInto;
using test::typeMasked;
using test::chooseText;
using Answer = UserDialogs::Answer;

// Stands in for the documents window of an advance (its Tag the IdPago).
class AdvanceStandIn : public KeloWindow, public ReloadsAdvanceDocuments {
    Q_OBJECT
public:
    // Takes the name frmMov_LiquidacionesDoc. Delete-on-close is off because the test keeps the
    // window on the stack and destroys it there.
    AdvanceStandIn()
    {
        setObjectName(QStringLiteral("frmMov_LiquidacionesDoc"));
        setAttribute(Qt::WA_DeleteOnClose, false);
        resize(300, 200);
    }
    // Counts GetPagosDocs calls; advanceTakesTheChosenFund expects exactly one after the picker
    // closes, whatever was chosen.
    int reloads = 0;
public slots:
    // Overrides the reload hook so that a reload is only counted.
    void GetPagosDocs() override { ++reloads; }
};

// Stands in for option 22 (one document set against an advance): records the
// document in a table of the company, refusing document 11.
struct AttachOneStandIn {
    // While this object lives, its ScopedCall answers option 22 of zebSetPagosCxP. The handler
    // records the pair in AttachedForTest and only then refuses when IdCxP equals refused, so a
    // refused run shows whether the rows the caller already wrote are undone.
    explicit AttachOneStandIn(test::TestCompany& co)
        : call(QStringLiteral("zebSetPagosCxP"), QStringLiteral("22"),
               [](companydb::CompanyDb& db, const companydb::Params& p) {
                   db.run(QStringLiteral("INSERT INTO AttachedForTest VALUES (@IdCxP, @IdPago)"), p);
                   return test::errorAnswer(p.get(QStringLiteral("IdCxP")).toInt() == refused
                                                ? QStringLiteral("Documento rechazado")
                                                : QString());
               })
    {
        // The table lives in the company's database, where tests read the recorded pairs back with
        // group_concat.
        co.sql(QStringLiteral("CREATE TABLE AttachedForTest (IdCxP INTEGER, IdPago INTEGER)"));
    }
    test::ScopedCall call;
    // Static so the capture-less handler can read it. Tests set it after construction; 0 refuses
    // none, since no seeded document has IdCxP 0.
    static inline int refused = 0;
};

// Stands in for the main menu: a window that the dispatch hides and shows.
class MenuStandIn : public KeloWindow {
    Q_OBJECT
public:
    // Named frmMenu and kept on the stack; tests check that opening a fund hides it and that
    // leaving shows it again.
    MenuStandIn()
    {
        setObjectName(QStringLiteral("frmMenu"));
        setAttribute(Qt::WA_DeleteOnClose, false);
        resize(200, 100);
    }
};

// Fund 1 "CAJA GERENCIA" of ana with its own documents 10 (Q) and 11 (US$,
// validated) and document 20 brought in; fund 2 of ana with nothing; fund 3
// of luis; fund 4 of ana but inactive. Document 12 of fund 1 is annulled;
// 21 is an open document of no fund; 30 belongs to fund 3.
void seed(test::TestCompany& co)
{
    // Only ana and luis are added; pedro, used later as a user without funds, never is.
    co.addUser(QStringLiteral("ana"), QStringLiteral("Ana"), QStringLiteral("x"), {QStringLiteral("AM16")});
    co.addUser(QStringLiteral("luis"), QStringLiteral("Luis"), QStringLiteral("x"));
    co.sql(QStringLiteral(R"(
        INSERT INTO SYSDATA (NOMCORP, IVA, IdAgencia, ContaFormatoCuentas) VALUES
            ('COMERCIAL KELO, S.A.', 12, '', '#-#-##-##-###');
        INSERT INTO Monedas (IdMoneda, Descripcion, Signo, Tasa, Local) VALUES
            ('Q', 'QUETZALES', 'Q', 1, 1), ('US$', 'DOLARES', '$', 7.8, 0);
        INSERT INTO ContaCuentas (IdCuenta, Cuenta, Nivel, Detalle, RequiereSucursal, RequiereCentroCosto,
                                  RequiereSeccion, UsoDocumentos) VALUES
            ('610101001', 'PAPELERIA Y UTILES', 5, 1, 0, 0, 0, 1),
            ('210101001', 'PROVEEDORES LOCALES', 5, 1, 0, 0, 0, 1);
        INSERT INTO Proveedores (IdProveedor, Nombre, IdMoneda, CuentaPagos, Activo) VALUES
            ('P0001', 'DISTRIBUIDORA EL SOL', 'Q', '210101001', 'S'),
            ('P0002', 'LIBRERIA LA LUNA', 'Q', '210101001', 'S');
        INSERT INTO DocumentosGastos (IdDocGasto, Descripcion, Impuesto, NotaCredito) VALUES
            (1, 'FACTURA', 'S', 0), (2, 'RECIBO', 'N', 0);
        INSERT INTO CajasChicas (IdCajaChica, Descripcion, IdMoneda, Monto, Activo) VALUES
            (1, 'CAJA GERENCIA', 'Q', 1000, 1), (2, 'CAJA BODEGA', 'Q', 500, 1),
            (3, 'CAJA VENTAS', 'Q', 500, 1), (4, 'CAJA CERRADA', 'Q', 500, 0);
        INSERT INTO CajasChicasUsuarios (IdCajaChica, IdUsuario) VALUES
            (1, 'ana'), (2, 'ANA'), (3, 'luis'), (4, 'ana');
        INSERT INTO PagosCxPEnc (IdCxP, IdProveedor, IdDocGasto, IdMoneda, Serie, Numero, Fecha, Vence, Valor, Saldo,
                                 Observaciones, IdOrigen, NumeroOrigen, Estado, IdUsuarioCrea) VALUES
            (10, 'P0001', 2, 'Q', '', '77', '2021-03-01', '2021-03-01', 35.5, 0, 'Taxi', 'C', 1, 'P', 'ana'),
            (11, 'P0002', 1, 'US$', 'A', '12', '2021-03-02', '2021-03-02', 20, 20, 'Libros', 'C', 1, 'V', 'ana'),
            (12, 'P0001', 2, 'Q', '', '78', '2021-03-03', '2021-03-03', 15, 0, 'Anulado', 'C', 1, 'A', 'ana'),
            (20, 'P0002', 1, 'Q', 'B', '450', '2021-02-15', '2021-03-15', 1200, 1200, 'Papel', '', 0, 'V', 'ana'),
            (21, 'P0002', 1, 'Q', 'B', '451', '2021-02-16', '2021-03-16', 300, 300, 'Tinta', '', 0, 'V', 'ana'),
            (30, 'P0001', 2, 'Q', '', '90', '2021-03-05', '2021-03-05', 10, 0, 'Otra caja', 'C', 3, 'P', 'luis');
        INSERT INTO CajasChicasDocumentos (IdCxP, IdCajaChica, IdUsuario) VALUES (20, 1, 'ana');
    )"));
    // ana is the session user every test starts with; userWithoutFundsCanOnlyLeave switches to
    // pedro afterwards.
    co.loginAs(QStringLiteral("ana"));
    ls().ContaFormatoCuentas = QStringLiteral("#-#-##-##-###");
    // printGroupsByKindAndCurrency expects this company name in the report's NomCorp field.
    ls().CompanyName = QStringLiteral("COMERCIAL KELO, S.A.");
}

// Opens the fund's documents as the picker does.
QPointer<frmMov_CajaChicaCon> openFund(const QString& id, const QString& name)
{
    // Sets on the list what the picker sets: a title with the fund's name, and the fund id as Tag.
    // Returns null when the window never becomes active, and the QPointer clears if the window is
    // deleted later.
    auto* w = new frmMov_CajaChicaCon;
    w->setWindowTitle(QStringLiteral("Ingreso de Documentos - ") + name);
    w->setTag(id);
    if (!test::showActive(w)) return nullptr;
    return w;
}

bool selectRowOf(FlexGrid* g, const QString& id)
{
    // Row 0 of the grid is its header, so a result below 1 means the document is not listed, and
    // no row is selected.
    const int r = test::rowOf(g, id);
    if (r < 1) return false;
    g->setRow(r);
    return true;
}

} // namespace

class TestPettyCash : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Registering the windows lets OpenMenuScreen and WindowRegistry::create build them by
        // name.
        registerMasterDataWindows();
        registerPayablesWindows();
        registerLiquidationsWindows();
    }

    // --- server ------------------------------------------------------------------

    void fundsOfTheUser_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QStringList>("funds");
        // Fund 2 is linked to "ANA", so the user match ignores case; fund 4 is left out because it
        // is inactive.
        QTest::newRow("ana, any case of her id") << "ana" << QStringList{"1", "2"};
        QTest::newRow("luis") << "luis" << QStringList{"3"};
        // An unknown user is expected to get no rows at all.
        QTest::newRow("nobody") << "pedro" << QStringList{};
    }

    void fundsOfTheUser()
    {
        QFETCH(QString, user);
        QFETCH(QStringList, funds);
        test::TestCompany co;
        seed(co);
        RowSet rs = RunCommand(frmMov_CajaChicaSel::fundsCommand(user));
        QStringList got;
        for (int i = 0; i < rs.size(); ++i) got << rs.at(i, QStringLiteral("IdCajaChica")).toString();
        QCOMPARE(got, funds);
    }

    void fundDocumentsAreMarkedByKind()
    {
        test::TestCompany co;
        seed(co);
        RowSet rs = RunCommand(frmMov_CajaChicaCon::listCommand(QStringLiteral("1")));
        QStringList got;
        // Each entry reads "id/mark": the fund's own documents 10 and 11 are marked 0, and
        // document 20, brought in, is marked 1.
        for (int i = 0; i < rs.size(); ++i)
            got << rs.at(i, QStringLiteral("IdCxP")).toString() + QLatin1Char('/') +
                       rs.at(i, QStringLiteral("xColor")).toString();
        // The annulled document and the documents of other funds stay out.
        QCOMPARE(got, (QStringList{"10/0", "11/0", "20/1"}));
        // Row 0 is document 10, with its supplier and document kind shown by name.
        QCOMPARE(rs.at(0, QStringLiteral("Proveedor")).toString(), QStringLiteral("DISTRIBUIDORA EL SOL"));
        QCOMPARE(rs.at(0, QStringLiteral("DocumentoGasto")).toString(), QStringLiteral("RECIBO"));
        // Fund 2 has no documents, so it lists none.
        QCOMPARE(RunCommand(frmMov_CajaChicaCon::listCommand(QStringLiteral("2"))).size(), 0);
    }

    void detachTakesTheDocumentOutOfTheFundOnly_data()
    {
        QTest::addColumn<int>("document");
        QTest::addColumn<int>("fund");
        QTest::addColumn<QString>("error");
        QTest::newRow("brought in") << 20 << 1 << "";
        // Document 20 sits in fund 1, so detaching it from fund 2 is refused; document 10 is fund
        // 1's own and was never brought in.
        QTest::newRow("another fund") << 20 << 2 << "El documento no fue importado a esta caja chica";
        QTest::newRow("own document") << 10 << 1 << "El documento no fue importado a esta caja chica";
    }

    void detachTakesTheDocumentOutOfTheFundOnly()
    {
        QFETCH(int, document);
        QFETCH(int, fund);
        QFETCH(QString, error);
        test::TestCompany co;
        seed(co);
        RowSet rs = RunCommand(frmMov_CajaChicaCon::detachCommand(QString::number(document), QString::number(fund)));
        QCOMPARE(ErrorText(rs), error);
        // A success removes the only CajasChicasDocumentos row; in every case the document itself
        // stays in payables.
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM CajasChicasDocumentos")), error.isEmpty() ? "0" : "1");
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM PagosCxPEnc WHERE IdCxP = ?"), {Value::number(document)}),
                 QStringLiteral("1"));
    }

    void bringingInAnOpenDocument_data()
    {
        QTest::addColumn<int>("document");
        QTest::addColumn<int>("fund");
        QTest::addColumn<QString>("error");
        // Document 21 is validated, has balance left and is in no fund.
        QTest::newRow("open document") << 21 << 2 << "";
        QTest::newRow("already in this fund") << 20 << 1 << "El documento ya esta en esta caja chica";
        QTest::newRow("already in another fund") << 20 << 2 << "El documento ya esta en otra caja chica";
        QTest::newRow("a fund's own document") << 10 << 2 << "El documento fue ingresado en una caja chica; no se puede importar";
        // Document 40 is unvalidated ('P') and 41 is validated with nothing left; both get the
        // same message.
        QTest::newRow("not validated") << 40 << 2 << "Solo se pueden importar documentos validados con saldo pendiente";
        QTest::newRow("settled") << 41 << 2 << "Solo se pueden importar documentos validados con saldo pendiente";
        QTest::newRow("unknown document") << 99 << 2 << "El documento no existe";
        QTest::newRow("unknown fund") << 21 << 9 << "La caja chica no existe";
    }

    void bringingInAnOpenDocument()
    {
        QFETCH(int, document);
        QFETCH(int, fund);
        QFETCH(QString, error);
        test::TestCompany co;
        seed(co);
        // Adds the pending and the settled documents used by the two refusal rows.
        co.sql(QStringLiteral(R"(
            INSERT INTO PagosCxPEnc (IdCxP, IdProveedor, IdDocGasto, IdMoneda, Serie, Numero, Fecha, Vence, Valor, Saldo,
                                     Observaciones, IdOrigen, NumeroOrigen, Estado) VALUES
                (40, 'P0002', 1, 'Q', 'B', '452', '2021-02-16', '2021-03-16', 300, 0, 'Sin validar', '', 0, 'P'),
                (41, 'P0002', 1, 'Q', 'B', '453', '2021-02-16', '2021-03-16', 300, 0, 'Pagado', '', 0, 'V');
        )"));
        RowSet rs = RunCommand(ExecText::proc(QStringLiteral("zebSetPagosCxP"))
                                   .opt(QStringLiteral("27"))
                                   .num(QStringLiteral("IdCxP"), document)
                                   .num(QStringLiteral("IdCajaChica"), fund));
        QCOMPARE(ErrorText(rs), error);
        // A success adds a second row to the one seeded for document 20.
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM CajasChicasDocumentos")), error.isEmpty() ? "2" : "1");
        if (error.isEmpty())
            QCOMPARE(co.scalar(QStringLiteral("SELECT IdCajaChica FROM CajasChicasDocumentos WHERE IdCxP = ?"),
                               {Value::number(document)}),
                     QString::number(fund));
    }

    void commandTexts()
    {
        // Pins each command's procedure, option and parameters; ids given as text go out as
        // numbers.
        QCOMPARE(test::sent(frmMov_CajaChicaSel::fundsCommand(QStringLiteral("ana"))),
                 test::SentCall("zebGetPagosCajasChicas", "04", {{"IdUsuario", "ana"}}));
        QCOMPARE(test::sent(frmMov_CajaChicaSel::attachCommand(QStringLiteral("15"), QStringLiteral("1"))),
                 test::SentCall("zebSetPagosCxP", "26", {{"IdPago", 15}, {"IdCajaChica", 1}}));
        QCOMPARE(test::sent(frmMov_CajaChicaCon::listCommand(QStringLiteral("1"))),
                 test::SentCall("zebGetPagosCxP", "28", {{"IdCajaChica", 1}}));
        QCOMPARE(test::sent(frmMov_CajaChicaCon::deleteCommand(QStringLiteral("10"))),
                 test::SentCall("zebSetPagosCxP", "11", {{"IdCxP", 10}}));
        QCOMPARE(test::sent(frmMov_CajaChicaCon::detachCommand(QStringLiteral("20"), QStringLiteral("1"))),
                 test::SentCall("zebSetPagosCxP", "28", {{"IdCxP", 20}, {"IdCajaChica", 1}}));
        QCOMPARE(test::sent(frmMov_CajaChicaCon::printCommand(QStringLiteral("1"))),
                 test::SentCall("zebGetPagosCxP", "29", {{"IdCajaChica", 1}}));
    }

    // --- the fund picker ------------------------------------------------------------

    void menuOpensTheChosenFund()
    {
        test::TestCompany co;
        seed(co);
        test::Screens screens;
        MenuStandIn menu;
        // Opened from the menu, the picker carries Tag "1"; advanceTakesTheChosenFund sets "2"
        // itself when it opens the picker from an advance.
        QPointer<KeloWindow> opened = OpenMenuScreen(QStringLiteral("AM16"), &menu);
        QPointer<frmMov_CajaChicaSel> sel = qobject_cast<frmMov_CajaChicaSel*>(opened.data());
        QVERIFY(sel);
        QVERIFY(QTest::qWaitForWindowActive(sel));
        QCOMPARE(sel->windowTitle(), QStringLiteral("Seleccione Caja Chica"));
        QCOMPARE(sel->tag(), QStringLiteral("1"));
        // Only ana's active funds are listed, here 1 and 2.
        QCOMPARE(column(sel->lvData, 0), (QStringList{"1", "2"}));
        QCOMPARE(column(sel->lvData, 1), (QStringList{"CAJA GERENCIA", "CAJA BODEGA"}));
        sel->lvData->setFocus();
        // Return on the list chooses the selected fund, the first one here.
        QTest::keyClick(sel->lvData, Qt::Key_Return);
        QPointer<frmMov_CajaChicaCon> list = shownWindow<frmMov_CajaChicaCon>();
        QVERIFY(list);
        QCOMPARE(list->windowTitle(), QStringLiteral("Ingreso de Documentos - CAJA GERENCIA"));
        QCOMPARE(list->tag(), QStringLiteral("1"));
        // While the fund's list is open, the picker is hidden or gone and the menu stays hidden.
        QVERIFY(!sel || !sel->isVisible());
        QVERIFY(!menu.isVisible());
        QVERIFY(QTest::qWaitForWindowActive(list));
        QCOMPARE(column(list->vsData, 1), (QStringList{"10", "11", "20"}));
        // The list's S action leaves: the menu shows again, and the picker is deleted, which
        // clears the QPointer.
        list->tool(QStringLiteral("S"))->trigger();
        QTRY_VERIFY(menu.isVisible());
        QTRY_VERIFY(!sel);
    }

    void leavingThePickerShowsTheMenu_data()
    {
        QTest::addColumn<bool>("byEsc");
        QTest::newRow("Esc") << true;
        QTest::newRow("close box") << false;
    }

    void leavingThePickerShowsTheMenu()
    {
        QFETCH(bool, byEsc);
        test::TestCompany co;
        seed(co);
        test::Screens screens;
        MenuStandIn menu;
        QPointer<KeloWindow> sel = OpenMenuScreen(QStringLiteral("AM16"), &menu);
        QVERIFY(sel);
        QVERIFY(QTest::qWaitForWindowActive(sel));
        // Esc on the list and the close box must both show the menu again.
        if (byEsc) {
            sel->findChild<ListView*>(QStringLiteral("lvData"))->setFocus();
            QTest::keyClick(sel->findChild<ListView*>(QStringLiteral("lvData")), Qt::Key_Escape);
        } else {
            sel->close();
        }
        QTRY_VERIFY(menu.isVisible());
        // Leaving the picker opens no fund list.
        QVERIFY(!shownWindow<frmMov_CajaChicaCon>());
    }

    void userWithoutFundsCanOnlyLeave()
    {
        test::TestCompany co;
        seed(co);
        co.loginAs(QStringLiteral("pedro"));
        test::Screens screens;
        MenuStandIn menu;
        QPointer<frmMov_CajaChicaSel> sel = qobject_cast<frmMov_CajaChicaSel*>(OpenMenuScreen(QStringLiteral("AM16"), &menu));
        QVERIFY(sel);
        QVERIFY(QTest::qWaitForWindowActive(sel));
        // pedro has no funds. Return and a direct ChooseFund on the empty list must open nothing
        // and show no message, and the picker stays open.
        QCOMPARE(sel->lvData->rowCount(), 0);
        sel->lvData->setFocus();
        QTest::keyClick(sel->lvData, Qt::Key_Return);
        sel->ChooseFund();
        QVERIFY(sel->isVisible());
        QVERIFY(!shownWindow<frmMov_CajaChicaCon>());
        QVERIFY(screens.dialogs.shown.isEmpty());
    }

    void wholeFundGoesToTheAdvanceAtOnce_data()
    {
        QTest::addColumn<int>("refused");
        QTest::addColumn<QString>("already");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("attached");
        // Fund 1 holds documents 10, 11 and 20, and each is attached to advance 15 through option
        // 22.
        QTest::newRow("every document") << 0 << "" << "" << "10:15 11:15 20:15";
        // Refusing document 11 undoes the whole run: the row for document 10, written just before,
        // is gone as well.
        QTest::newRow("one refused") << 11 << "" << "Documento rechazado" << "";
        // Documents already on the advance are skipped, so only document 11 is sent.
        QTest::newRow("some on the advance") << 0 << "10,20" << "" << "11:15";
        // When every document of the fund is already on the advance, the call is refused.
        QTest::newRow("all on the advance") << 0 << "10,11,20" << "Los documentos de la caja chica ya estan en este anticipo"
                                            << "";
    }

    void wholeFundGoesToTheAdvanceAtOnce()
    {
        QFETCH(int, refused);
        QFETCH(QString, already);
        QFETCH(QString, error);
        QFETCH(QString, attached);
        test::TestCompany co;
        seed(co);
        AttachOneStandIn standIn(co);
        AttachOneStandIn::refused = refused;
        // Advance 15 and its payment type are added so the command has an advance of P0001 to work
        // on.
        co.sql(QStringLiteral(R"(
            INSERT INTO SEGUIMIENTOS_TP (IdTipoPagoSG, TipoPagoSG, TipoManejo, TpConta) VALUES (2, 'CHEQUE', 'Ch', 'B');
            INSERT INTO PagosSolicitudes (IdPago, Fecha, IdProveedor, IdMoneda, IdTipoPago, Valor, Observaciones, ESTADO,
                                          IdUsuario, FechaCrea) VALUES
                (15, '2021-03-01', 'P0001', 'Q', 2, 1000, 'Gira', 'A', 'ana', '2021-03-01');
        )"));
        // already names documents put on the advance beforehand, inserted straight into PagosCxL.
        for (const QString& id : already.split(QLatin1Char(','), Qt::SkipEmptyParts))
            co.sql(QStringLiteral("INSERT INTO PagosCxL (IdPago, IdCxP) VALUES (15, %1)").arg(id));
        RowSet rs = RunCommand(frmMov_CajaChicaSel::attachCommand(QStringLiteral("15"), QStringLiteral("1")));
        QCOMPARE(ErrorText(rs), error);
        QCOMPARE(co.scalar(QStringLiteral("SELECT coalesce(group_concat(IdCxP || ':' || IdPago, ' '), '') FROM AttachedForTest")),
                 attached);
        // Fund 2 has no documents, so attaching it is refused in every data row.
        QCOMPARE(ErrorText(RunCommand(frmMov_CajaChicaSel::attachCommand(QStringLiteral("15"), QStringLiteral("2")))),
                 QStringLiteral("La caja chica no tiene documentos"));
    }

    void advanceTakesTheChosenFund_data()
    {
        QTest::addColumn<bool>("choose");
        QTest::addColumn<int>("refused");
        QTest::addColumn<QString>("attached");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("chosen") << true << 0 << "10:15 11:15 20:15" << QStringList{};
        QTest::newRow("refused") << true << 20 << "" << QStringList{"Documento rechazado"};
        // Esc attaches nothing and shows nothing.
        QTest::newRow("Esc") << false << 0 << "" << QStringList{};
    }

    void advanceTakesTheChosenFund()
    {
        QFETCH(bool, choose);
        QFETCH(int, refused);
        QFETCH(QString, attached);
        QFETCH(QStringList, messages);
        test::TestCompany co;
        seed(co);
        AttachOneStandIn standIn(co);
        AttachOneStandIn::refused = refused;
        test::Screens screens;
        AdvanceStandIn advance;
        advance.setTag(QStringLiteral("15"));
        QVERIFY(test::showActive(&advance));
        // The picker is built by name and opened as a child of the advance, with Tag "2".
        QPointer<KeloWindow> sel = WindowRegistry::create(QStringLiteral("frmMov_CajaChicaSel"));
        sel->setTag(QStringLiteral("2"));
        openChild(&advance, sel);
        QVERIFY(QTest::qWaitForWindowActive(sel));
        auto* list = sel->findChild<ListView*>(QStringLiteral("lvData"));
        list->setFocus();
        QTest::keyClick(list, choose ? Qt::Key_Return : Qt::Key_Escape);
        QCOMPARE(co.scalar(QStringLiteral("SELECT coalesce(group_concat(IdCxP || ':' || IdPago, ' '), '') FROM AttachedForTest")),
                 attached);
        QCOMPARE(screens.dialogs.messages(), messages);
        if (!messages.isEmpty()) {
            // A refusal keeps the picker open for another choice or Esc.
            QVERIFY(sel && sel->isVisible());
            QVERIFY(!advance.isEnabled());
            // After a refusal, Esc leaves the picker.
            QTest::keyClick(list, Qt::Key_Escape);
        }
        // However it ends, closing deletes the picker, enables the advance again, reloads its
        // documents exactly once and makes it the active window.
        QTRY_VERIFY(!sel);
        QVERIFY(advance.isEnabled());
        QCOMPARE(advance.reloads, 1);
        QTRY_VERIFY(advance.isActiveWindow());
    }

    // --- the fund's documents ---------------------------------------------------------

    void listShowsBroughtInDocumentsGreen()
    {
        test::TestCompany co;
        seed(co);
        test::Screens screens;
        auto list = openFund(QStringLiteral("1"), QStringLiteral("CAJA GERENCIA"));
        QVERIFY(list);
        FlexGrid* g = list->vsData;
        // Row 1 is document 10. Dates read as dd-Mmm-yyyy and values carry thousands separators,
        // as "1,200.00" in row 3 shows; the last column is the mark.
        QCOMPARE(test::rowTexts(g, 1), (QStringList{"10", "DISTRIBUIDORA EL SOL", "RECIBO", "77", "01-Mar-2021",
                                                    "01-Mar-2021", "Q", "35.50", "2", "0"}));
        QCOMPARE(test::rowTexts(g, 3), (QStringList{"20", "LIBRERIA LA LUNA", "FACTURA", "450", "15-Feb-2021",
                                                    "15-Mar-2021", "Q", "1,200.00", "1", "1"}));
        // Every cell of the brought-in row is green, and no cell of an own row has a colour set.
        for (int c = 1; c <= 10; ++c) {
            QCOMPARE(g->cellForeColor(3, c), QColor(0, 0x80, 0));
            QVERIFY(!g->cellForeColor(1, c).isValid());
        }
        // The colour is set afresh: the green row leaves, another takes its place.
        co.sql(QStringLiteral("DELETE FROM CajasChicasDocumentos; INSERT INTO CajasChicasDocumentos (IdCxP, IdCajaChica) VALUES (21, 1);"
                              "UPDATE PagosCxPEnc SET Fecha = '2021-01-01' WHERE IdCxP = 11"));
        // GetCxPTem reloads the list. Document 11, now dated earliest, comes first, the fund's own
        // documents come before brought-in ones, and only row 3 (document 21) is green.
        list->GetCxPTem();
        QCOMPARE(column(g, 1), (QStringList{"11", "10", "21"}));
        QVERIFY(!g->cellForeColor(1, 2).isValid());
        QCOMPARE(g->cellForeColor(3, 2), QColor(0, 0x80, 0));
    }

    void columnWidthsAreAutomatic_data()
    {
        QTest::addColumn<QString>("supplier");
        QTest::addColumn<QString>("document");
        QTest::newRow("short names") << "LIBRERIA LA LUNA" << "FACTURA";
        // Accented names much longer than the short ones, to check that the columns grow to fit
        // them.
        QTest::newRow("long names") << "LIBRERÍA Y PAPELERÍA EL ÁNGEL DE LA ANTIGUA GUATEMALA, SOCIEDAD ANÓNIMA"
                                    << "FACTURA CAMBIARIA DEL REGIMEN DE PEQUEÑO CONTRIBUYENTE";
    }

    // Every column is as wide as its widest text, after the load and after a
    // resize: a long name is shown whole, not narrowed to keep others in sight.
    void columnWidthsAreAutomatic()
    {
        QFETCH(QString, supplier);
        QFETCH(QString, document);
        test::TestCompany co;
        seed(co);
        co.query(QStringLiteral("UPDATE Proveedores SET Nombre = ? WHERE IdProveedor = 'P0002'"), {Value::text(supplier)});
        co.query(QStringLiteral("UPDATE DocumentosGastos SET Descripcion = ? WHERE IdDocGasto = 1"), {Value::text(document)});
        test::Screens screens;
        auto list = openFund(QStringLiteral("1"), QStringLiteral("CAJA GERENCIA"));
        QVERIFY(list);
        FlexGrid* g = list->vsData;
        // The last row is document 20, whose supplier P0002 was renamed.
        QCOMPARE(test::column(g, 2).last(), supplier);
        QCOMPARE(g->textMatrix(0, 8), QStringLiteral("Valor"));
        const QFontMetrics fm = g->fontMetrics();
        auto fitted = [&] {
            // colWidth is divided by 15 before it is compared with the text's advance from the
            // grid's font metrics. The value column must be strictly wider than its widest amount.
            return g->colWidth(2) / 15 >= fm.horizontalAdvance(supplier)
                   && g->colWidth(3) / 15 >= fm.horizontalAdvance(document)
                   && g->colWidth(8) / 15 > fm.horizontalAdvance(QStringLiteral("1,200.00"));
        };
        QVERIFY(fitted());
        // Growing the window must not narrow any column.
        list->resize(list->width() + 120, list->height() + 40);
        QCoreApplication::processEvents();
        QVERIFY(fitted());
    }

    void actionsOnAnEmptyFundDoNothing()
    {
        test::TestCompany co;
        seed(co);
        test::Screens screens;
        auto list = openFund(QStringLiteral("2"), QStringLiteral("CAJA BODEGA"));
        QVERIFY(list);
        // A single row is only the header: the fund is empty.
        QCOMPARE(list->vsData->rows(), 1);
        // With no document row, M, D and V must open no window, ask nothing and leave the list
        // enabled.
        for (const char* key : {"M", "D", "V"}) {
            list->tool(QString::fromLatin1(key))->trigger();
            QVERIFY(list->isEnabled());
        }
        QVERIFY(!shownWindow<frmMov_MovimientoData>());
        QVERIFY(!shownWindow<frmMov_MovimientoValida>());
        QVERIFY(screens.dialogs.shown.isEmpty());
        // Printing an empty fund gives a report without detail rows.
        list->tool(QStringLiteral("I"))->trigger();
        QPointer<ReportPreview> p = shownWindow<ReportPreview>();
        QVERIFY(p);
        // Printing still shows the fund's name, while the detail field fProveedor stays empty.
        QCOMPARE(p->document().textsOf(QStringLiteral("lCaja")), QStringList{"CAJA BODEGA"});
        QVERIFY(p->document().textsOf(QStringLiteral("fProveedor")).isEmpty());
    }

    void deleteOrDetachAsksWhatWillHappen_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<QString>("stillPayable");
        const QString del = QStringLiteral("Desea eliminar el registro seleccionado?\n\nEl documento RECIBO 77 se "
                                           "borrara de las cuentas por pagar.");
        const QString out = QStringLiteral("Desea quitar el documento FACTURA 450 de esta caja chica?\n\nEl documento no "
                                           "se borra: sigue en las cuentas por pagar.");
        // Yes on an own document deletes it from payables; yes on a brought-in one only takes it
        // out of the fund, and the document stays. No changes nothing in either case.
        QTest::newRow("own, yes") << "10" << true << "Eliminar?" << del << QStringList{"11", "20"} << "0";
        QTest::newRow("own, no") << "10" << false << "Eliminar?" << del << QStringList{"10", "11", "20"} << "1";
        QTest::newRow("brought in, yes") << "20" << true << "Quitar?" << out << QStringList{"10", "11"} << "1";
        QTest::newRow("brought in, no") << "20" << false << "Quitar?" << out << QStringList{"10", "11", "20"} << "1";
    }

    void deleteOrDetachAsksWhatWillHappen()
    {
        QFETCH(QString, document);
        QFETCH(bool, yes);
        QFETCH(QString, title);
        QFETCH(QString, question);
        QFETCH(QStringList, left);
        QFETCH(QString, stillPayable);
        test::TestCompany co;
        seed(co);
        test::Screens screens;
        auto list = openFund(QStringLiteral("1"), QStringLiteral("CAJA GERENCIA"));
        QVERIFY(list);
        QVERIFY(selectRowOf(list->vsData, document));
        // The answer is queued before the action, so the question dialog returns it at once.
        screens.dialogs.answer(yes ? Answer::Yes : Answer::No);
        list->tool(QStringLiteral("D"))->trigger();
        // Exactly one question is asked, and its title and text tell which of the two cases
        // applies.
        QCOMPARE(screens.dialogs.shown.size(), 1);
        QCOMPARE(screens.dialogs.shown[0].title, title);
        QCOMPARE(screens.dialogs.shown[0].text, question);
        QCOMPARE(column(list->vsData, 1), left);
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM PagosCxPEnc WHERE IdCxP = ?"), {Value::number(document.toInt())}),
                 stillPayable);
    }

    void refusedDeleteIsShown()
    {
        test::TestCompany co;
        seed(co);
        test::Screens screens;
        auto list = openFund(QStringLiteral("1"), QStringLiteral("CAJA GERENCIA"));
        QVERIFY(list);
        // Document 11 is validated: the server keeps it and says why.
        QVERIFY(selectRowOf(list->vsData, QStringLiteral("11")));
        screens.dialogs.answer(Answer::Yes);
        list->tool(QStringLiteral("D"))->trigger();
        // Two messages appear: the delete question, then the server's refusal under the title
        // Error. The list keeps all three documents.
        QCOMPARE(screens.dialogs.messages().size(), 2);
        QCOMPARE(screens.dialogs.lastMessage(), QStringLiteral("El documento ya fue validado o anulado; no se puede eliminar"));
        QCOMPARE(screens.dialogs.lastTitle(), QStringLiteral("Error"));
        QCOMPARE(column(list->vsData, 1), (QStringList{"10", "11", "20"}));
    }

    void newDocumentBelongsToTheFund()
    {
        test::TestCompany co;
        seed(co);
        test::Screens screens;
        auto list = openFund(QStringLiteral("1"), QStringLiteral("CAJA GERENCIA"));
        QVERIFY(list);
        // N opens the editor for a new document and disables the list while it is open.
        list->tool(QStringLiteral("N"))->trigger();
        QVERIFY(!list->isEnabled());
        QPointer<frmMov_MovimientoData> ed = shownWindow<frmMov_MovimientoData>();
        QVERIFY(ed);
        QVERIFY(QTest::qWaitForWindowActive(ed));
        QCOMPARE(ed->IdProveedor->text(), QString());
        ed->IdProveedor->setText(QStringLiteral("LIBRERIA LA LUNA"));
        setControlTag(ed->IdProveedor, QStringLiteral("P0002"));
        chooseText(ed->IdDocGasto, QStringLiteral("RECIBO"));
        typeInto(ed->Numero, QStringLiteral("9001"));
        // Dates are typed as ddmmyyyy digits into the masked fields.
        test::typeInto(ed->Fecha, QStringLiteral("10032021"));
        test::typeInto(ed->Vence, QStringLiteral("10032021"));
        chooseText(ed->IdMoneda, QStringLiteral("QUETZALES"));
        typeInto(ed->Valor, QStringLiteral("42.10"));
        ed->Observaciones->setPlainText(QStringLiteral("Fotocopias"));
        ed->btActualizar->click();
        // No dialog may appear; if one does, its text is printed with the failure.
        QVERIFY2(screens.dialogs.shown.isEmpty(), qPrintable(screens.dialogs.messages().join('|')));
        RowSet x = co.query(QStringLiteral("SELECT IdCxP, IdOrigen, NumeroOrigen FROM PagosCxPEnc WHERE Numero = '9001'"));
        QCOMPARE(x.size(), 1);
        // The new document is stamped as a document of fund 1: IdOrigen 'C' and NumeroOrigen 1.
        QCOMPARE(x.at(0, 1).toString(), QStringLiteral("C"));
        QCOMPARE(x.at(0, 2).toInt(), 1);
        // The list already shows it, before the accounting entry closes.
        QVERIFY(column(list->vsData, 1).contains(x.at(0, 0).toString()));
        // After saving, the entry window opens on the new document with Validar disabled, and the
        // list stays disabled until that window closes.
        QPointer<frmMov_MovimientoValida> va = shownWindow<frmMov_MovimientoValida>();
        QVERIFY(va);
        QCOMPARE(va->tag(), x.at(0, 0).toString());
        QVERIFY(!va->btValidar->isEnabled());
        QVERIFY(!list->isEnabled());
        va->close();
        QTRY_VERIFY(list->isEnabled());
        QTRY_VERIFY(list->isActiveWindow());
    }

    void editAndEntryOpenTheSelectedDocument()
    {
        test::TestCompany co;
        seed(co);
        test::Screens screens;
        auto list = openFund(QStringLiteral("1"), QStringLiteral("CAJA GERENCIA"));
        QVERIFY(list);
        QVERIFY(selectRowOf(list->vsData, QStringLiteral("10")));
        list->vsData->setFocus();
        // Return on a selected row opens the editor on that document, which carries origin C.
        QTest::keyClick(list->vsData, Qt::Key_Return);
        QPointer<frmMov_MovimientoData> ed = shownWindow<frmMov_MovimientoData>();
        QVERIFY(ed);
        QVERIFY(QTest::qWaitForWindowActive(ed));
        QCOMPARE(ed->tag(), QStringLiteral("10"));
        QCOMPARE(ed->Numero->text(), QStringLiteral("77"));
        QCOMPARE(ed->origin(), QStringLiteral("C"));
        ed->btRegresar->click();
        QTRY_VERIFY(list->isEnabled());

        // V opens the entry window on the selected row, with the list recorded as its caller, and
        // the list is enabled again when it closes.
        list->tool(QStringLiteral("V"))->trigger();
        QPointer<frmMov_MovimientoValida> va = shownWindow<frmMov_MovimientoValida>();
        QVERIFY(va);
        QCOMPARE(va->tag(), QStringLiteral("10"));
        QVERIFY(!va->btValidar->isEnabled());
        QCOMPARE(va->entryCaller(), static_cast<QWidget*>(list.data()));
        va->close();
        QTRY_VERIFY(list->isEnabled());
    }

    void printGroupsByKindAndCurrency()
    {
        test::TestCompany co;
        seed(co);
        // Document 21 is brought in, so the imported section holds two quetzal documents: 1,200.00
        // + 300.00 = 1,500.00.
        co.sql(QStringLiteral("INSERT INTO CajasChicasDocumentos (IdCxP, IdCajaChica) VALUES (21, 1)"));
        test::Screens screens;
        auto list = openFund(QStringLiteral("1"), QStringLiteral("CAJA GERENCIA"));
        QVERIFY(list);
        list->tool(QStringLiteral("I"))->trigger();
        QPointer<ReportPreview> p = shownWindow<ReportPreview>();
        QVERIFY(p);
        const ReportDocument& doc = p->document();
        QVERIFY(doc.pageCount() >= 1);
        // The page is wider than it is tall, so the report prints in landscape.
        QVERIFY(doc.page(0).size.width() > doc.page(0).size.height());
        QCOMPARE(doc.textsOf(QStringLiteral("NomCorp")).value(0), QStringLiteral("COMERCIAL KELO, S.A."));
        QCOMPARE(doc.textsOf(QStringLiteral("lReporte")).value(0), QStringLiteral("REPORTE DE CAJA CHICA"));
        QCOMPARE(doc.textsOf(QStringLiteral("lCaja")).value(0), QStringLiteral("CAJA GERENCIA"));
        QCOMPARE(doc.textsOf(QStringLiteral("lUsuario")).value(0), QStringLiteral("ana"));
        // Own and imported documents print as two sections, each grouped by currency: quetzales
        // and dollars for the own, quetzales for the imported.
        QCOMPARE(doc.textsOf(QStringLiteral("fxRef")),
                 (QStringList{"DOCUMENTOS DE LA CAJA CHICA", "DOCUMENTOS IMPORTADOS DE CUENTAS POR PAGAR"}));
        QCOMPARE(doc.textsOf(QStringLiteral("fMoneda")), (QStringList{"QUETZALES", "DOLARES", "QUETZALES"}));
        // Document numbers print without their Serie.
        QCOMPARE(doc.textsOf(QStringLiteral("fNumero")), (QStringList{"77", "12", "450", "451"}));
        // The report's date has no leading zero, unlike the list's 01-Mar-2021.
        QCOMPARE(doc.textsOf(QStringLiteral("fFecha")).value(0), QStringLiteral("1-Mar-2021"));
        QCOMPARE(doc.textsOf(QStringLiteral("sValor")), (QStringList{"35.50", "20.00", "1,500.00"}));
        // Each page carries exactly one page label.
        QCOMPARE(doc.textsOf(QStringLiteral("lPagina")).size(), doc.pageCount());
    }
};

// The .moc include after this line is needed because Q_OBJECT classes are declared in this source
// file.
KELO_TEST_MAIN(TestPettyCash)
#include "test_pettycash.moc"
