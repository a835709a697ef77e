/*
 * Tests the payables document flow, both the stored procedure zebSetPagosCxP called directly and
 * the windows around it. Those windows are the register frmMov_MovimientosCon, the editor
 * frmMov_MovimientoData, the entry screen frmMov_MovimientoValida, and the petty-cash and advance
 * windows of liquidations that also open the editor. Each test builds its own TestCompany, fills
 * it with seed or the liquidation fixtures, scripts dialog answers, drives the windows as a user
 * would, then checks dialog messages, grid text and table rows. The path under test is opener,
 * then editor, then save, then a reload of the opener's list, then the entry screen, and finally
 * the opener re-enabled and reactivated.
 */
#include "shell/shared/ReloadOperations.h"
#include "liquidations/LiquidationFixture.h"
#include "liquidations/LiquidationsWindows.h"
#include "masterdata/MasterDataWindows.h"
#include "payables/PayablesWindows.h"
#include "payables/frmMov_MovimientoData.h"
#include "payables/frmMov_MovimientoValida.h"
#include "payables/frmMov_MovimientosCon.h"
#include "platform/ui/KeloWindow.h"
#include "platform/ui/UserDialogs.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/widgets/ComboList.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/MaskEdit.h"
#include "shell/shared/ControlText.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/LoginState.h"
#include "support/CompanyCalls.h"
#include "support/TestCompany.h"
#include "support/TestMain.h"
#include "platform/widgets/DatePicker.h"
#include "platform/widgets/AmountInput.h"
#include "support/Screen.h"
#include <QAction>
#include <QToolBar>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <memory>

using namespace kelo;

namespace {

using test::column;
using test::typeInto;
using test::typeMasked;
using test::chooseText;
using test::shownWindow;

// Stands in for a window that opens the editor and is neither the register
// nor one of liquidations: a name and the reload operations the editor calls.
class OpenerStandIn : public KeloWindow, public ReloadsPendingDocuments, public ReloadsAdvanceDocuments {
    Q_OBJECT
public:
    // The name is the one the test passes, chosen as the name of the window being stood in for,
    // such as frmMov_MovimientosCon or a name that matches no real window.
    explicit OpenerStandIn(const QString& name)
    {
        setObjectName(name);
        setAttribute(Qt::WA_DeleteOnClose, false);
        resize(300, 200);
    }
    // Counts calls to either reload slot; tests expect 0, 1 or 2 depending on how many saves and
    // entry closes have reached the opener.
    int reloads = 0;
public slots:
    // Both reload slots only count, so a test sees that the editor called back but not which list
    // it asked for.
    void GetCxPTem() override { ++reloads; }
    void GetPagosDocs() override { ++reloads; }
};

using kelo::test::CloseAll;

// Seeds a company with two currencies, two detail accounts, one active and one inactive supplier,
// and three document types where type 6 is a credit note. It also adds three documents of P0001:
// 40 pending and entered directly, 41 already validated ('V'), and 42 pending but from petty cash
// (origin 'C', number 3).
void seed(test::TestCompany& co)
{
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
            ('P0002', 'TALLER CERRADO', 'Q', '210101001', 'N');
        INSERT INTO DocumentosGastos (IdDocGasto, Descripcion, Impuesto, NotaCredito) VALUES
            (1, 'FACTURA', 'S', 0), (2, 'RECIBO', 'N', 0), (6, 'NOTA DE CREDITO', 'S', 1);
        INSERT INTO PagosCxPEnc (IdCxP, IdProveedor, IdDocGasto, IdMoneda, Serie, Numero, Fecha, Vence, Valor,
                                 Observaciones, IdOrigen, NumeroOrigen, Estado, IdUsuarioCrea) VALUES
            (40, 'P0001', 2, 'Q', '', '77', '2021-03-01', '2021-03-31', 300, 'Recibo de marzo', '', 0, 'P', 'ana'),
            (41, 'P0001', 1, 'Q', 'A', '12', '2021-02-01', '2021-02-28', 500, 'Ya validada', '', 0, 'V', 'ana'),
            (42, 'P0001', 2, 'Q', '', '78', '2021-03-02', '2021-03-02', 20, 'De caja chica', 'C', 3, 'P', 'ana');
    )"));
    // The seeded documents name ana as creator, and insertText sends ana as the user, so the
    // session matches.
    co.loginAs(QStringLiteral("ana"));
    // The login state gets the same account format and company name that SYSDATA holds, so windows
    // reading ls() agree with the database.
    ls().ContaFormatoCuentas = QStringLiteral("#-#-##-##-###");
    ls().CompanyName = QStringLiteral("COMERCIAL KELO, S.A.");
}

// Errors come back inside the RowSet and are read with ErrorText, so a refusal does not throw
// here.
RowSet call(const ExecText& e) { return RunCommand(e); }

ExecText insertText(const QString& supplier, int type, const QString& number, double value, const QString& notes,
                    const QString& origin = QString(), int originNumber = 0)
{
    // Option "09" inserts; the later tests use "10" to update and "11" to delete. Currency, blank
    // series, the dates 2021-03-05 and 2021-04-05 and the user are fixed. With the default empty
    // origin and origin number 0, the document counts as entered directly.
    return ExecText::proc(QStringLiteral("zebSetPagosCxP"))
        .opt(QStringLiteral("09"))
        .text(QStringLiteral("IdProveedor"), supplier)
        .num(QStringLiteral("IdDocGasto"), type)
        .text(QStringLiteral("IdMoneda"), QStringLiteral("Q"))
        .text(QStringLiteral("Serie"), QString())
        .text(QStringLiteral("Numero"), number)
        .date(QStringLiteral("Fecha"), QDate(2021, 3, 5))
        .date(QStringLiteral("Vence"), QDate(2021, 4, 5))
        .num(QStringLiteral("Valor"), value)
        .text(QStringLiteral("Observaciones"), notes)
        .text(QStringLiteral("IdUsuario"), QStringLiteral("ana"))
        .text(QStringLiteral("IdOrigen"), origin)
        .num(QStringLiteral("NumeroOrigen"), originNumber);
}

// The real windows of liquidations that open the editor, on a company with
// advance 5 of DISTRIBUIDORA EL SOL and fund 1 "CAJA GERENCIA".
QPointer<KeloWindow> openLiquidationWindow(const QString& name)
{
    // Any other name opens advance 5, which is how the liquidation rows reach
    // frmMov_LiquidacionesDoc.
    if (name == QLatin1String("frmMov_CajaChicaCon"))
        return test::openFundDocuments(QStringLiteral("1"), QStringLiteral("CAJA GERENCIA")).data();
    return test::openAdvanceDocuments(QStringLiteral("5")).data();
}

FlexGrid* gridOf(KeloWindow* w)
{
    // Any window that is not a fund window is taken to be frmMov_LiquidacionesDoc.
    if (auto* fund = qobject_cast<frmMov_CajaChicaCon*>(w)) return fund->vsData;
    return qobject_cast<frmMov_LiquidacionesDoc*>(w)->vsData;
}

// As the user asks for a new document: "N" on a fund, Ins on an advance.
void askNew(KeloWindow* w)
{
    if (auto* fund = qobject_cast<frmMov_CajaChicaCon*>(w)) {
        // The fund window's toolbar action with data "N" is its New command.
        fund->tool(QStringLiteral("N"))->trigger();
        return;
    }
    FlexGrid* g = gridOf(w);
    g->setFocus();
    // The advance window has no toolbar action for this, so the key press must reach the grid,
    // which needs focus first.
    QTest::keyClick(g, Qt::Key_Insert);
}

// As the user opens the document of row: "M" on a fund, Enter on an advance.
void askEdit(KeloWindow* w, int row)
{
    FlexGrid* g = gridOf(w);
    // The row is set before the command, so the editor opens the document of that row.
    g->setRow(row);
    if (auto* fund = qobject_cast<frmMov_CajaChicaCon*>(w)) {
        fund->tool(QStringLiteral("M"))->trigger();
        return;
    }
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Return);
}

// The list reloads sent while log lived: option and the fund or advance.
QStringList reloadsOf(const test::CallLog& log)
{
    // Each logged reload becomes "option IdPago+IdCajaChica". For example, option 28 with
    // IdCajaChica 1 and no IdPago gives "28 1", and option 27 with IdPago 5 gives "27 5".
    QStringList out;
    for (const auto& c : log.callsOf(QStringLiteral("zebGetPagosCxP")))
        out << c.option + QLatin1Char(' ') + c.text("IdPago") + c.text("IdCajaChica");
    return out;
}

} // namespace

class TestDocuments : public QObject {
    Q_OBJECT

private slots:
    // Registration lets the register, editor, entry screen and liquidation windows be created by
    // name before any test opens them.
    void initTestCase()
    {
        registerMasterDataWindows();
        registerPayablesWindows();
        registerLiquidationsWindows();
    }

    // A document inserted through option 09 with origin L 15 is stored pending, with its value,
    // origin and creator as sent.
    void serverInsertKeepsTheDocumentPending()
    {
        test::TestCompany co;
        seed(co);
        RowSet rs = call(insertText(QStringLiteral("P0001"), 1, QStringLiteral("900"), 1120, QStringLiteral("Compra"),
                                    QStringLiteral("L"), 15));
        QCOMPARE(ErrorText(rs), QString());
        const QString id = rs.at(0, QStringLiteral("IdCxP")).toString();
        // The seed used ids 40 to 42, so a new id must be above them.
        QVERIFY(id.toInt() > 42);
        RowSet x = co.query(QStringLiteral("SELECT Estado, Saldo, Valor, IdOrigen, NumeroOrigen, IdUsuarioCrea "
                                           "FROM PagosCxPEnc WHERE IdCxP = ?"),
                            {Value::number(id.toInt())});
        QCOMPARE(x.at(0, 0).toString(), QStringLiteral("P"));
        // The open balance exists only once the entry is posted.
        QCOMPARE(x.at(0, 1).toDouble(), 0.0);
        QCOMPARE(x.at(0, 2).toDouble(), 1120.0);
        QCOMPARE(x.at(0, 3).toString(), QStringLiteral("L"));
        QCOMPARE(x.at(0, 4).toInt(), 15);
        QCOMPARE(x.at(0, 5).toString(), QStringLiteral("ana"));
    }

    // Each row breaks exactly one rule. In "twice", type 2 with number " 77 " repeats document 40
    // (RECIBO 77 of P0001), so the surrounding spaces are evidently not enough to make it a
    // different number.
    void serverRefusesBadDocuments_data()
    {
        QTest::addColumn<QString>("supplier");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("number");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("error");
        QTest::newRow("no supplier") << "" << 1 << "1" << 10.0 << "x" << "El proveedor es un campo obligatorio";
        QTest::newRow("inactive") << "P0002" << 1 << "1" << 10.0 << "x" << "El proveedor está inactivo";
        QTest::newRow("credit note type") << "P0001" << 6 << "1" << 10.0 << "x"
                                          << "Seleccione el documento que se obtendra como comprobante";
        QTest::newRow("zero") << "P0001" << 1 << "1" << 0.0 << "x" << "El valor debe ser mayor a cero";
        QTest::newRow("negative") << "P0001" << 1 << "1" << -5.0 << "x" << "El valor debe ser mayor a cero";
        QTest::newRow("blank number") << "P0001" << 1 << "  " << 10.0 << "x" << "Debe ingresar un numero VALIDO";
        QTest::newRow("no notes") << "P0001" << 1 << "1" << 10.0 << " " << "Debe ingresar observaciones";
        QTest::newRow("twice") << "P0001" << 2 << " 77 " << 10.0 << "x"
                               << "El documento ya esta registrado en las cuentas por pagar del proveedor";
    }

    void serverRefusesBadDocuments()
    {
        QFETCH(QString, supplier);
        QFETCH(int, type);
        QFETCH(QString, number);
        QFETCH(double, value);
        QFETCH(QString, notes);
        QFETCH(QString, error);
        test::TestCompany co;
        seed(co);
        RowSet rs = call(insertText(supplier, type, number, value, notes));
        QCOMPARE(ErrorText(rs), error);
        // A refused call must leave the three seeded documents and add nothing.
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM PagosCxPEnc")), QStringLiteral("3"));
    }

    // Document 41 is validated, so both an update through option 10 and a delete through option 11
    // are refused, and its value and state stay 500.0/V.
    void serverKeepsPostedDocuments()
    {
        test::TestCompany co;
        seed(co);
        // A posted document is neither changed nor deleted, and its lines stay.
        ExecText update = insertText(QStringLiteral("P0001"), 1, QStringLiteral("12"), 999, QStringLiteral("Cambio"));
        ExecText upd = ExecText::proc(QStringLiteral("zebSetPagosCxP")).opt(QStringLiteral("10")).num(QStringLiteral("IdCxP"), 41);
        // Every insert parameter except the option is copied as text onto the update, so the
        // update carries the same fields the insert would.
        for (const auto& p : update.params())
            if (p.name.compare(QLatin1String("Opcion"), Qt::CaseInsensitive) != 0) upd.text(p.name, p.value.toString());
        QCOMPARE(ErrorText(call(upd)), QStringLiteral("El documento ya fue validado"));
        QCOMPARE(ErrorText(call(ExecText::proc(QStringLiteral("zebSetPagosCxP")).opt(QStringLiteral("11")).num(QStringLiteral("IdCxP"), 41))),
                 QStringLiteral("El documento ya fue validado o anulado; no se puede eliminar"));
        QCOMPARE(co.scalar(QStringLiteral("SELECT Valor || '/' || Estado FROM PagosCxPEnc WHERE IdCxP = 41")),
                 QStringLiteral("500.0/V"));
    }

    // The register lists only pending documents entered directly. That leaves out 41 (validated)
    // and 42 (petty cash), so the grid has one data row.
    void registerListsPendingDirectDocuments()
    {
        CloseAll closeAll;
        test::TestCompany co;
        seed(co);
        ScriptedDialogs dialogs;
        auto* w = new frmMov_MovimientosCon;
        w->show();
        QCOMPARE(w->windowTitle(), QStringLiteral("Ingreso de Documentos"));
        FlexGrid* g = w->vsData;
        QCOMPARE(g->cols(), 10);
        const QStringList headers{"IdTabla", "Proveedor", "Documento", "Numero", "Fecha", "Vence", "Moneda", "Valor",
                                  "IdDocGasto"};
        // Column 0 is not checked; columns 1 to 9 carry the headers in order, and IdTabla in 1 and
        // IdDocGasto in 9 are hidden.
        for (int c = 1; c < 10; ++c) QCOMPARE(g->textMatrix(0, c), headers[c - 1]);
        QVERIFY(g->colHidden(1));
        QVERIFY(g->colHidden(9));
        // Only the pending document entered directly: not the posted one, not the petty-cash one.
        QCOMPARE(column(g, 1), QStringList{"40"});
        QCOMPARE(g->textMatrix(1, 2), QStringLiteral("DISTRIBUIDORA EL SOL"));
        QCOMPARE(g->textMatrix(1, 3), QStringLiteral("RECIBO"));
        // The grid shows dates as dd-MMM-yyyy and values with two decimals.
        QCOMPARE(g->textMatrix(1, 5), QStringLiteral("01-Mar-2021"));
        QCOMPARE(g->textMatrix(1, 6), QStringLiteral("31-Mar-2021"));
        QCOMPARE(g->textMatrix(1, 7), QStringLiteral("Q"));
        QCOMPARE(g->textMatrix(1, 8), QStringLiteral("300.00"));
        QStringList keys;
        // Each action is listed as its data key, '=', then its caption, in toolbar order.
        for (QAction* a : w->Toolbar1->actions()) keys << a->data().toString() + QLatin1Char('=') + a->text();
        QCOMPARE(keys, (QStringList{"N=Nuevo", "M=Modificar", "D=Eliminar", "V=Validar", "S=Salir"}));
        QCOMPARE(w->tool(QStringLiteral("V"))->toolTip(), QStringLiteral("Registrar Movimiento"));
        QVERIFY(dialogs.shown.isEmpty());
    }

    // Delete asks first; answering No keeps document 40 and answering Yes removes it.
    void registerDeletesOnlyOnYes()
    {
        CloseAll closeAll;
        test::TestCompany co;
        seed(co);
        ScriptedDialogs dialogs;
        auto* w = new frmMov_MovimientosCon;
        w->show();
        w->vsData->setRow(1);
        dialogs.answer(UserDialogs::Answer::No);
        w->tool(QStringLiteral("D"))->trigger();
        QCOMPARE(dialogs.lastMessage(), QStringLiteral("Desea eliminar el registro seleccionado"));
        QCOMPARE(dialogs.lastTitle(), QStringLiteral("Eliminar?"));
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM PagosCxPEnc WHERE IdCxP = 40")), QStringLiteral("1"));
        dialogs.answer(UserDialogs::Answer::Yes);
        w->tool(QStringLiteral("D"))->trigger();
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM PagosCxPEnc WHERE IdCxP = 40")), QStringLiteral("0"));
        // One row left means only the header, so the deleted row is gone from the grid too.
        QCOMPARE(w->vsData->rows(), 1);
        // With no row nothing is asked.
        dialogs.clear();
        // With no data row left, Delete, Modify and Validate do nothing: no dialog is shown and
        // the register stays enabled.
        w->tool(QStringLiteral("D"))->trigger();
        w->tool(QStringLiteral("M"))->trigger();
        w->tool(QStringLiteral("V"))->trigger();
        QVERIFY(dialogs.shown.isEmpty());
        QVERIFY(w->isEnabled());
    }

    // A new document opens with no currency or type chosen; a clerk who
    // never touches the currency box is asked for one and nothing is saved.
    void aNewDocumentAsksForItsCurrency()
    {
        CloseAll closeAll;
        test::TestCompany co;
        seed(co);
        ScriptedDialogs dialogs;
        auto* reg = new frmMov_MovimientosCon;
        reg->show();
        reg->tool(QStringLiteral("N"))->trigger();
        QPointer<frmMov_MovimientoData> ed = shownWindow<frmMov_MovimientoData>();
        QVERIFY(ed);
        QVERIFY(QTest::qWaitForWindowActive(ed));
        // Empty text and empty tag together show that no currency and no type were preselected.
        QCOMPARE(ed->IdMoneda->currentText(), QString());
        QVERIFY(ed->IdMoneda->tag().isEmpty());
        QCOMPARE(ed->IdDocGasto->currentText(), QString());
        QVERIFY(ed->IdDocGasto->tag().isEmpty());
        ed->IdProveedor->setText(QStringLiteral("DISTRIBUIDORA EL SOL"));
        // The supplier shows its name while its code P0001 sits in the control tag, which is what
        // the editor saves.
        setControlTag(ed->IdProveedor, QStringLiteral("P0001"));
        chooseText(ed->IdDocGasto, QStringLiteral("FACTURA"));
        typeInto(ed->Serie, QStringLiteral("B"));
        typeInto(ed->Numero, QStringLiteral("4411"));
        // Masked dates are typed as ddMMyyyy digits, so this is 5 March 2021.
        typeInto(ed->Fecha, QStringLiteral("05032021"));
        typeInto(ed->Vence, QStringLiteral("04042021"));
        typeInto(ed->Valor, QStringLiteral("100"));
        ed->Observaciones->setPlainText(QStringLiteral("Compra"));
        QTest::mouseClick(ed->btActualizar, Qt::LeftButton);
        // The only message is about currency, so the rest of the entry passes the editor's checks.
        QCOMPARE(dialogs.messages(), QStringList{"Debe seleccionar una moneda"});
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM PagosCxPEnc WHERE Numero = '4411'")), QStringLiteral("0"));
    }

    // A new document from the register is saved as a direct document and then opens the entry
    // screen, with the register disabled throughout.
    void newDocumentFromTheRegisterGoesOnToItsEntry()
    {
        CloseAll closeAll;
        test::TestCompany co;
        seed(co);
        ScriptedDialogs dialogs;
        auto* reg = new frmMov_MovimientosCon;
        reg->show();
        reg->tool(QStringLiteral("N"))->trigger();
        QPointer<frmMov_MovimientoData> ed = shownWindow<frmMov_MovimientoData>();
        QVERIFY(ed);
        QVERIFY(!reg->isEnabled());
        QCOMPARE(ed->windowTitle(), QStringLiteral("Ingreso de Documentos"));
        // The currency list holds exactly the two seeded currencies, Q and US$.
        QCOMPARE(ed->IdMoneda->rowCount(), 2);
        QVERIFY(QTest::qWaitForWindowActive(ed));
        test::fillNewDocument(ed);
        // Focus leaves Valor before its text is read back as 1,250.50.
        ed->Observaciones->setFocus();
        QCOMPARE(ed->Valor->text(), QStringLiteral("1,250.50"));
        QTest::mouseClick(ed->btActualizar, Qt::LeftButton);
        QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.messages().join('|')));

        RowSet x = co.query(QStringLiteral("SELECT IdCxP, Valor, Numero, Serie, Fecha, Vence, IdOrigen, NumeroOrigen, "
                                           "Observaciones FROM PagosCxPEnc WHERE Numero = '4410'"));
        QCOMPARE(x.size(), 1);
        const QString id = x.at(0, 0).toString();
        QCOMPARE(x.at(0, 1).toDouble(), 1250.5);
        QCOMPARE(x.at(0, 3).toString(), QStringLiteral("B"));
        QCOMPARE(x.at(0, 4).toDateTime().date(), QDate(2021, 3, 5));
        QCOMPARE(x.at(0, 5).toDateTime().date(), QDate(2021, 4, 4));
        // Opened from the register, the document has an empty origin and origin number 0.
        QCOMPARE(x.at(0, 6).toString(), QString());
        QCOMPARE(x.at(0, 7).toInt(), 0);
        QCOMPARE(x.at(0, 8).toString(), QStringLiteral("Compra de papelería"));

        // The register shows it before the entry screen opens, and stays disabled.
        QVERIFY(column(reg->vsData, 1).contains(id));
        // The editor closes after a save and the entry screen takes its place.
        QTRY_VERIFY(!ed);
        QPointer<frmMov_MovimientoValida> va = shownWindow<frmMov_MovimientoValida>();
        QVERIFY(va);
        QCOMPARE(va->tag(), id);
        // Validate is enabled on the entry screen only when the register opened the flow.
        QVERIFY(va->btValidar->isEnabled());
        QVERIFY(!reg->isEnabled());
        // The entry screen reports the register as its caller, and Regresar is what re-enables it.
        QCOMPARE(va->entryCaller(), static_cast<QWidget*>(reg));
        va->btRegresar->click();
        QTRY_VERIFY(reg->isEnabled());
    }

    // Each row spoils one field of a fully filled document, so only that check can fire. A 31
    // February date and a day and month of 99 both count as invalid dates.
    void editorChecksInOrder_data()
    {
        QTest::addColumn<QString>("blank");
        QTest::addColumn<QString>("message");
        QTest::newRow("supplier") << "supplier" << "El proveedor es un campo obligatorio";
        QTest::newRow("type") << "type" << "Seleccione el documento que se obtendra como comprobante";
        QTest::newRow("date") << "date" << "Debe ingresar una fecha VALIDA";
        QTest::newRow("bad due date") << "due" << "Debe ingresar una fecha VALIDA";
        QTest::newRow("number") << "number" << "Debe ingresar un numero VALIDO";
        QTest::newRow("currency") << "currency" << "Debe seleccionar una moneda";
        QTest::newRow("notes") << "notes" << "Debe ingresar observaciones";
        QTest::newRow("zero value") << "value" << "El valor debe ser mayor a cero";
    }

    void editorChecksInOrder()
    {
        QFETCH(QString, blank);
        QFETCH(QString, message);
        CloseAll closeAll;
        test::TestCompany co;
        seed(co);
        ScriptedDialogs dialogs;
        OpenerStandIn opener(QStringLiteral("frmMov_MovimientosCon"));
        opener.show();
        auto* ed = new frmMov_MovimientoData;
        ed->setDocumentCaller(&opener);
        ed->setNewRecord(true);
        // The opener stays disabled while its editor is open.
        openChild(&opener, ed);
        test::fillNewDocument(ed);
        if (blank == "supplier") setControlTag(ed->IdProveedor, QString());
        if (blank == "type") ed->IdDocGasto->clearChoice();
        if (blank == "date") test::typeInto(ed->Fecha, QStringLiteral("31022021"));
        if (blank == "due") test::typeInto(ed->Vence, QStringLiteral("99992021"));
        if (blank == "number") ed->Numero->setText(QStringLiteral("   "));
        if (blank == "currency") ed->IdMoneda->clearChoice();
        if (blank == "notes") ed->Observaciones->setPlainText(QStringLiteral(" \n "));
        if (blank == "value") ed->Valor->setText(QStringLiteral("0.00"));
        ed->btActualizar->click();
        // Exactly one message with title Error is shown, nothing is saved, and the editor stays
        // open for another try.
        QCOMPARE(dialogs.messages(), QStringList{message});
        QCOMPARE(dialogs.lastTitle(), QStringLiteral("Error"));
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM PagosCxPEnc")), QStringLiteral("3"));
        QVERIFY(ed->isVisible());
        QVERIFY(!opener.isEnabled());
    }

    // When the due date is left blank and focus tabs out of it, the editor fills it with the
    // document date.
    void dueDateTakesTheDocumentDate()
    {
        CloseAll closeAll;
        test::TestCompany co;
        seed(co);
        ScriptedDialogs dialogs;
        auto* ed = new frmMov_MovimientoData;
        ed->setNewRecord(true);
        ed->show();
        ed->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(ed));
        test::typeInto(ed->Fecha, QStringLiteral("05032021"));
        ed->Vence->setFocus();
        QTest::keyClick(ed->Vence, Qt::Key_Tab);
        QCOMPARE(ed->Vence->text(), QStringLiteral("05-03-2021"));
    }

    // Only an opener whose name matches no real window is covered here, and it gives an empty
    // origin.
    void originFollowsTheOpener_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("origin");
        QTest::newRow("other") << "frmMov_Otra" << "";
    }

    // Saving from an opener with an empty origin stores origin number 0 and makes no reload call,
    // even though the opener's tag is 7.
    void originFollowsTheOpener()
    {
        QFETCH(QString, opener);
        QFETCH(QString, origin);
        CloseAll closeAll;
        test::TestCompany co;
        seed(co);
        ScriptedDialogs dialogs;
        // The windows of liquidations and petty cash are reached by name.
        WindowRegistry::add(opener, [opener] { return new OpenerStandIn(opener); });
        std::unique_ptr<KeloWindow> made(WindowRegistry::create(opener));
        QVERIFY(made);
        // The cast holds because the factory just registered returns an OpenerStandIn.
        auto& from = *static_cast<OpenerStandIn*>(made.get());
        from.setTag(QStringLiteral("7"));
        from.show();
        auto* ed = new frmMov_MovimientoData;
        ed->setDocumentCaller(&from);
        ed->setNewRecord(true);
        openChild(&from, ed);
        test::fillNewDocument(ed);
        ed->btActualizar->click();
        QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.messages().join('|')));
        RowSet x = co.query(QStringLiteral("SELECT IdOrigen, NumeroOrigen FROM PagosCxPEnc WHERE Numero = '4410'"));
        QCOMPARE(x.at(0, 0).toString(), origin);
        // A row with an origin would store the opener's tag 7 as the origin number.
        QCOMPARE(x.at(0, 1).toInt(), origin.isEmpty() ? 0 : 7);
        QCOMPARE(from.reloads, origin.isEmpty() ? 0 : 1);
        QPointer<frmMov_MovimientoValida> va = shownWindow<frmMov_MovimientoValida>();
        QVERIFY(va);
        // Posting is for the register only.
        QCOMPARE(va->btValidar->isEnabled(), origin.isEmpty());
        QVERIFY(!from.isEnabled());
        // Closing the entry screen with Actualizar re-enables the opener; reloads grow only when
        // the opener has an origin.
        va->btActualizar->click();
        QTRY_VERIFY(from.isEnabled());
        QCOMPARE(from.reloads, origin.isEmpty() ? 0 : 2);
    }

    // The petty-cash window stores origin C1 and reloads with option 28 for fund 1, and shows the
    // number alone. The advance window stores L5, reloads with option 27 for advance 5, and shows
    // series and number as B-4410.
    void liquidationWindowsGetTheirDocumentsBack_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("origin");
        QTest::addColumn<QString>("reload");
        QTest::addColumn<QString>("shownNumber");
        QTest::newRow("petty cash") << "frmMov_CajaChicaCon" << "C1" << "28 1" << "4410";
        QTest::newRow("liquidation") << "frmMov_LiquidacionesDoc" << "L5" << "27 5" << "B-4410";
    }

    void liquidationWindowsGetTheirDocumentsBack()
    {
        QFETCH(QString, opener);
        QFETCH(QString, origin);
        QFETCH(QString, reload);
        QFETCH(QString, shownNumber);
        test::TestCompany co;
        test::liquidationFixture(co);
        test::pettyCashFixture(co);
        test::Screens screens;
        QPointer<KeloWindow> from = openLiquidationWindow(opener);
        QVERIFY(from);
        FlexGrid* g = gridOf(from);
        // Only zebGetPagosCxP calls with options 27 and 28 are logged, which are the list reloads
        // of the two windows.
        test::CallLog log({{QStringLiteral("zebGetPagosCxP"), QStringLiteral("27")},
                           {QStringLiteral("zebGetPagosCxP"), QStringLiteral("28")}});

        // A new document belongs to the fund or advance that opened the editor.
        askNew(from);
        QPointer<frmMov_MovimientoData> ed = shownWindow<frmMov_MovimientoData>();
        QVERIFY(ed);
        QVERIFY(test::showActive(ed));
        QVERIFY(!from->isEnabled());
        test::fillNewDocument(ed);
        // The log is cleared before each save or close, so the count covers that one step.
        log.clear();
        ed->btActualizar->click();
        QVERIFY2(screens.dialogs.shown.isEmpty(), qPrintable(screens.dialogs.messages().join('|')));
        RowSet x = co.query(QStringLiteral("SELECT IdCxP, IdOrigen || NumeroOrigen FROM PagosCxPEnc WHERE Numero = '4410'"));
        QCOMPARE(x.size(), 1);
        const QString id = x.at(0, 0).toString();
        QCOMPARE(x.at(0, 1).toString(), origin);
        // Reloaded once, and the list shows it before the entry closes.
        QCOMPARE(reloadsOf(log), QStringList{reload});
        const int row = test::rowOf(g, id);
        // Row 0 is the header, so a found document is at row 1 or later.
        QVERIFY(row > 0);
        QCOMPARE(g->textMatrix(row, 4), shownNumber);
        QCOMPARE(g->textMatrix(row, 8), QStringLiteral("1,250.50"));
        QPointer<frmMov_MovimientoValida> va = shownWindow<frmMov_MovimientoValida>();
        QVERIFY(va);
        QCOMPARE(va->tag(), id);
        // Posting is for the register only.
        QVERIFY(!va->btValidar->isEnabled());
        QVERIFY(!from->isEnabled());
        log.clear();
        va->btActualizar->click();
        // Actualizar on the entry screen closes it, gives the opener focus back, and reloads its
        // list once more.
        QTRY_VERIFY(!va);
        QTRY_VERIFY(from->isEnabled());
        QTRY_VERIFY(from->isActiveWindow());
        QCOMPARE(reloadsOf(log), QStringList{reload});

        // The same document opened again, changed and saved.
        askEdit(from, test::rowOf(g, id));
        ed = shownWindow<frmMov_MovimientoData>();
        QVERIFY(ed);
        QVERIFY(test::showActive(ed));
        QCOMPARE(ed->tag(), id);
        QCOMPARE(ed->Valor->text(), QStringLiteral("1,250.50"));
        QVERIFY(!from->isEnabled());
        typeInto(ed->Valor, QStringLiteral("1,300.00"));
        log.clear();
        ed->btActualizar->click();
        QVERIFY2(screens.dialogs.shown.isEmpty(), qPrintable(screens.dialogs.messages().join('|')));
        QCOMPARE(co.scalar(QStringLiteral("SELECT Valor || IdOrigen || NumeroOrigen FROM PagosCxPEnc WHERE Numero = '4410'")),
                 QStringLiteral("1300.0") + origin);
        QCOMPARE(reloadsOf(log), QStringList{reload});
        QCOMPARE(g->textMatrix(test::rowOf(g, id), 8), QStringLiteral("1,300.00"));
        va = shownWindow<frmMov_MovimientoValida>();
        QVERIFY(va);
        QVERIFY(!va->btValidar->isEnabled());
        // A plain close of the entry screen also re-enables and reactivates the opener.
        va->close();
        QTRY_VERIFY(from->isEnabled());
        QTRY_VERIFY(from->isActiveWindow());
    }

    void listThatFailsToReloadIsToldAndTheEntryGoesOn_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("option");
        QTest::newRow("petty cash") << "frmMov_CajaChicaCon" << "28";
        QTest::newRow("liquidation") << "frmMov_LiquidacionesDoc" << "27";
    }

    // The document is saved when the opener's list fails to reload: the
    // failure is told once and the entry goes on to its lines. Saved from
    // code, outside any event, so a failure that escaped would reach the test.
    void listThatFailsToReloadIsToldAndTheEntryGoesOn()
    {
        QFETCH(QString, opener);
        QFETCH(QString, option);
        test::TestCompany co;
        test::liquidationFixture(co);
        test::pettyCashFixture(co);
        test::Screens screens;
        QPointer<KeloWindow> from = openLiquidationWindow(opener);
        QVERIFY(from);
        askNew(from);
        QPointer<frmMov_MovimientoData> ed = shownWindow<frmMov_MovimientoData>();
        QVERIFY(ed);
        QVERIFY(test::showActive(ed));
        test::fillNewDocument(ed);
        {
            // For the duration of the block, the reload with this option runs the given handler
            // and throws instead of reading the database. The save itself is not replaced.
            test::ScopedCall failing(QStringLiteral("zebGetPagosCxP"), option,
                                     [](companydb::CompanyDb&, const companydb::Params&) -> RowSet {
                                         throw DbError(QStringLiteral("database is locked"));
                                     });
            ed->btActualizar->click();
        }
        // The error text is shown once with title Error, and the document is still stored.
        QCOMPARE(screens.dialogs.messages(), QStringList{QStringLiteral("database is locked")});
        QCOMPARE(screens.dialogs.lastTitle(), QStringLiteral("Error"));
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM PagosCxPEnc WHERE Numero = '4410'")), QStringLiteral("1"));
        QVERIFY(!ls().MainConnection);
        // Despite the failed reload, the editor closes and the entry screen opens for the saved
        // id.
        QTRY_VERIFY(!ed);
        QPointer<frmMov_MovimientoValida> va = shownWindow<frmMov_MovimientoValida>();
        QVERIFY(va);
        QCOMPARE(va->tag(),
                 co.scalar(QStringLiteral("SELECT IdCxP FROM PagosCxPEnc WHERE Numero = '4410'")));
        va->close();
        QTRY_VERIFY(from->isEnabled());
    }

    void closingWithoutSaveGivesTheOpenerBack_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::newRow("petty cash") << "frmMov_CajaChicaCon";
        QTest::newRow("liquidation") << "frmMov_LiquidacionesDoc";
    }

    // Regresar on a new document closes the editor without saving and without opening the entry
    // screen, and gives the opener back enabled and active.
    void closingWithoutSaveGivesTheOpenerBack()
    {
        QFETCH(QString, opener);
        test::TestCompany co;
        test::liquidationFixture(co);
        test::pettyCashFixture(co);
        test::Screens screens;
        // The count is taken before the opener is created, since the fixtures decide how many
        // documents exist.
        const QString count = co.scalar(QStringLiteral("SELECT count(*) FROM PagosCxPEnc"));
        QPointer<KeloWindow> from = openLiquidationWindow(opener);
        QVERIFY(from);
        askNew(from);
        QPointer<frmMov_MovimientoData> ed = shownWindow<frmMov_MovimientoData>();
        QVERIFY(ed);
        QVERIFY(!from->isEnabled());
        ed->btRegresar->click();
        QTRY_VERIFY(from->isEnabled());
        QTRY_VERIFY(from->isActiveWindow());
        QVERIFY(!shownWindow<frmMov_MovimientoValida>());
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM PagosCxPEnc")), count);
    }

    // Modify on row 1 opens document 40 with every field loaded. The value is then changed to
    // 325.75, updated in place, and shown in the register's grid.
    void existingDocumentIsReadAndUpdated()
    {
        CloseAll closeAll;
        test::TestCompany co;
        seed(co);
        ScriptedDialogs dialogs;
        auto* reg = new frmMov_MovimientosCon;
        reg->show();
        reg->vsData->setRow(1);
        reg->tool(QStringLiteral("M"))->trigger();
        QPointer<frmMov_MovimientoData> ed = shownWindow<frmMov_MovimientoData>();
        QVERIFY(ed);
        ed->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(ed));
        QCOMPARE(ed->tag(), QStringLiteral("40"));
        QCOMPARE(ed->IdProveedor->text(), QStringLiteral("DISTRIBUIDORA EL SOL"));
        QCOMPARE(controlTag(ed->IdProveedor), QStringLiteral("P0001"));
        QCOMPARE(ed->IdDocGasto->tag(), QStringLiteral("2"));
        QCOMPARE(ed->IdDocGasto->currentText(), QStringLiteral("RECIBO"));
        QCOMPARE(ed->Numero->text(), QStringLiteral("77"));
        // The editor shows dates as dd-MM-yyyy, while the register's grid shows dd-MMM-yyyy.
        QCOMPARE(ed->Fecha->text(), QStringLiteral("01-03-2021"));
        QCOMPARE(ed->Vence->text(), QStringLiteral("31-03-2021"));
        QCOMPARE(ed->IdMoneda->tag(), QStringLiteral("Q"));
        QCOMPARE(ed->Valor->text(), QStringLiteral("300.00"));
        QCOMPARE(ed->Observaciones->toPlainText(), QStringLiteral("Recibo de marzo"));
        typeInto(ed->Valor, QStringLiteral("325.75"));
        ed->btActualizar->click();
        QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.messages().join('|')));
        QCOMPARE(co.scalar(QStringLiteral("SELECT Valor FROM PagosCxPEnc WHERE IdCxP = 40")), QStringLiteral("325.75"));
        // The count stays 3 because the save updates document 40 and does not insert a new one.
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM PagosCxPEnc")), QStringLiteral("3"));
        QCOMPARE(reg->vsData->textMatrix(1, 8), QStringLiteral("325.75"));
        QPointer<frmMov_MovimientoValida> va = shownWindow<frmMov_MovimientoValida>();
        QVERIFY(va);
        QCOMPARE(va->tag(), QStringLiteral("40"));
    }

    // An insert refused by the server leaves the editor open, and the editor still treats the
    // document as new.
    void refusedInsertStaysNew()
    {
        CloseAll closeAll;
        test::TestCompany co;
        seed(co);
        ScriptedDialogs dialogs;
        OpenerStandIn from(QStringLiteral("frmMov_MovimientosCon"));
        from.show();
        auto* ed = new frmMov_MovimientoData;
        ed->setDocumentCaller(&from);
        ed->setNewRecord(true);
        openChild(&from, ed);
        test::fillNewDocument(ed);
        chooseText(ed->IdDocGasto, QStringLiteral("RECIBO"));
        ed->Serie->clear();
        // With type RECIBO, no series and number " 77", the document repeats seeded document 40,
        // so the server refuses it.
        ed->Numero->setText(QStringLiteral(" 77"));
        ed->btActualizar->click();
        QCOMPARE(dialogs.messages(),
                 QStringList{"El documento ya esta registrado en las cuentas por pagar del proveedor"});
        QVERIFY(ed->isVisible());
        // An empty tag means no id was taken, so the next save inserts again and does not update.
        QVERIFY(ed->tag().isEmpty());
        ed->Numero->setText(QStringLiteral("79"));
        ed->btActualizar->click();
        // Changed to number 79, the same editor inserts exactly one document.
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM PagosCxPEnc WHERE Numero = '79'")), QStringLiteral("1"));
    }
};

KELO_TEST_MAIN(TestDocuments)
#include "test_documents.moc"
