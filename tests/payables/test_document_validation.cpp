/*
 * Qt Test suite that drives the payables accounting-entry screen (frmMov_MovimientoValida), the
 * register that opens it, the batch validation window and the liquidation windows against a
 * freshly seeded company database. Each test calls seed, opens windows, simulates clicks and
 * keystrokes, then checks the grids, the dialog texts collected by ScriptedDialogs or
 * MessageBoxAnswerer, and the rows left in PagosCxPEnc, PagosCxPDet and ContaDiario. While the
 * entry screen is open, the window that opened it is disabled; many tests wait with QTRY_VERIFY
 * for it to be enabled again after the screen closes. Whether "Validar" is enabled depends on the
 * opening window, while the AE01 right is checked only when it is clicked.
 */
#include "shell/shared/ReloadOperations.h"
#include "liquidations/LiquidationFixture.h"
#include "liquidations/LiquidationsWindows.h"
#include "masterdata/MasterDataWindows.h"
#include "payables/EntryLinesGrid.h"
#include "payables/frmMov_ContrasenasValidaConta.h"
#include "payables/PayablesWindows.h"
#include "payables/frmMov_LibroComprasData.h"
#include "payables/frmMov_MovimientoData.h"
#include "payables/frmMov_MovimientoValida.h"
#include "payables/frmMov_MovimientosCon.h"
#include "payables/frmMov_ValDoc.h"
#include "platform/reporting/ReportPreview.h"
#include "platform/ui/KeloWindow.h"
#include "platform/ui/UserDialogs.h"
#include "platform/widgets/ComboList.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/MaskEdit.h"
#include "shell/shared/ControlText.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/LoginState.h"
#include "support/SentCall.h"
#include "support/CompanyCalls.h"
#include "support/TestCompany.h"
#include "support/TestMain.h"
#include "support/Screen.h"
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

using namespace kelo;

namespace {

using test::column;
using test::shownWindow;
using test::shownCount;
using test::typeInto;

// Exact text the entry date box shows for a text that is not a date; tests compare whole dialog
// texts, so a change in the screen's wording must be made here too.
const QString kNoDate = QStringLiteral("Error ingrese una fecha Válida");
// Text the entry screen is expected to show when "Validar" is clicked by a user with no AE01 row
// in Permisos.
const QString kRefused = QStringLiteral("NO POSEE ACCESO A ESTA OPCION, CONSULTE CON EL ADMINISTRADOR DEL SISTEMA");

// Window that implements both reload interfaces and only counts reload calls; tests give it the
// object name of a real opener and expect the entry screen to act on that name.
class OpenerStandIn : public KeloWindow, public ReloadsPendingDocuments, public ReloadsAdvanceDocuments {
    Q_OBJECT
public:
    // The name is what the data rows of validationOnlyFromTheRegister vary:
    // "frmMov_MovimientosCon" must allow posting and "frmMov_ValDoc" must not.
    explicit OpenerStandIn(const QString& name)
    {
        setObjectName(name);
        // Tests create it on the stack, so delete-on-close must stay off; otherwise closing would
        // make Qt delete a stack object.
        setAttribute(Qt::WA_DeleteOnClose, false);
        resize(300, 200);
    }
    // Incremented by either slot; validationOnlyFromTheRegister expects 0 after "Actualizar" for
    // both opener names.
    int reloads = 0;
public slots:
    void GetCxPTem() override { ++reloads; }
    void GetPagosDocs() override { ++reloads; }
};

using kelo::test::CloseAll;

// Documents: 50 a receipt of 300.00 without lines, 51 a receipt of 100.00
// with its balanced entry, 52 an invoice of 1,120.00 with half its entry,
// 53 a receipt of 80.00 with its balanced entry.
void seed(test::TestCompany& co, const QString& agencia = QString())
{
    // One script fills company data, tax parameters, three detail accounts, supplier P0001 with
    // payable account 210101001 and P0002 with an empty one, document kinds 1 (taxed, 'S') and 2
    // (untaxed), and the four documents; %1 puts agencia into SYSDATA.IdAgencia. Document 52 has
    // Valor 1120 but its lines debit 500 + 60 and credit 560, so its entry totals 560. Only 51 and
    // 53 have a non-empty IdOrigen, and only 51 has a stored FechaPol (2021-03-04). All four start
    // with Estado 'P'.
    co.sql(QStringLiteral(R"(
        INSERT INTO SYSDATA (NOMCORP, IVA, IdAgencia, ContaFormatoCuentas) VALUES
            ('COMERCIAL KELO, S.A.', 12, '%1', '#-#-##-##-###');
        INSERT INTO Parametros (Parametro, Valor) VALUES ('CuentaIVA', '110301001');
        INSERT INTO Monedas (IdMoneda, Descripcion, Signo, Tasa, Local) VALUES ('Q', 'QUETZALES', 'Q', 1, 1);
        INSERT INTO ContaCuentas (IdCuenta, Cuenta, Nivel, Detalle, RequiereSucursal, RequiereCentroCosto,
                                  RequiereSeccion, UsoDocumentos) VALUES
            ('610101001', 'PAPELERIA Y UTILES', 5, 1, 0, 0, 0, 1),
            ('110301001', 'IVA POR COBRAR', 5, 1, 0, 0, 0, 1),
            ('210101001', 'PROVEEDORES LOCALES', 5, 1, 0, 0, 0, 1);
        INSERT INTO ContaSucursales (IdSucursal, Sucursal) VALUES ('01', 'CENTRAL');
        INSERT INTO Proveedores (IdProveedor, Nombre, IdMoneda, CuentaPagos, Activo) VALUES
            ('P0001', 'DISTRIBUIDORA EL SOL', 'Q', '210101001', 'S'),
            ('P0002', 'SIN CUENTA', 'Q', '', 'S');
        INSERT INTO DocumentosGastos (IdDocGasto, Descripcion, Impuesto) VALUES (1, 'FACTURA', 'S'), (2, 'RECIBO', 'N');
        INSERT INTO PagosCxPEnc (IdCxP, IdProveedor, IdDocGasto, IdMoneda, Serie, Numero, Fecha, Vence, Valor,
                                 Observaciones, IdOrigen, NumeroOrigen, Estado, FechaPol, IdUsuarioCrea) VALUES
            (50, 'P0001', 2, 'Q', '', '77', '2021-03-01', '2021-03-31', 300, 'Recibo de marzo', '', 0, 'P', NULL, 'ana'),
            (51, 'P0001', 2, 'Q', '', '78', '2021-03-02', '2021-03-31', 100, 'Caja', 'C', 3, 'P', '2021-03-04', 'luis'),
            (52, 'P0001', 1, 'Q', 'A', '79', '2021-03-03', '2021-03-31', 1120, 'Factura', '', 0, 'P', NULL, 'ana'),
            (53, 'P0001', 2, 'Q', '', '80', '2021-03-04', '2021-03-31', 80, 'Otro', 'L', 9, 'P', NULL, 'ana');
        INSERT INTO PagosCxPDet (IdTabla, IdCxP, IdGrupo, Tipo, IdGasto, IdCuenta, Debe, Haber, ValorE, ValorG) VALUES
            (601, 51, 601, 'G', 0, '610101001', 100, 0, 100, 0), (602, 51, 601, 'P', 0, '210101001', 0, 100, 0, 0),
            (603, 52, 603, 'G', 0, '610101001', 500, 0, 0, 560), (604, 52, 603, 'I', 0, '110301001', 60, 0, 0, 0),
            (605, 52, 603, 'P', 0, '210101001', 0, 560, 0, 0),
            (606, 53, 606, 'G', 0, '610101001', 80, 0, 80, 0), (607, 53, 606, 'P', 0, '210101001', 0, 80, 0, 0);
    )").arg(agencia));
    // Ana starts with menu AM00 only; the posting right AE01 is added separately by grantAE01 so
    // tests can run with and without it.
    co.addUser(QStringLiteral("ana"), QStringLiteral("Ana"), QStringLiteral("x"), {QStringLiteral("AM00")});
    co.loginAs(QStringLiteral("ana"));
    // Sets the login state to the same format, name and agency as the SYSDATA row, so code reading
    // either source sees the same values.
    ls().ContaFormatoCuentas = QStringLiteral("#-#-##-##-###");
    ls().CompanyName = QStringLiteral("COMERCIAL KELO, S.A.");
    ls().IdAgencia = agencia;
}

// The right is read when "Validar" is clicked: enterLinesAndPostWithTheRight grants it between two
// clicks on the same open screen and the second click posts.
void grantAE01(test::TestCompany& co) { co.sql(QStringLiteral("INSERT INTO Permisos (IdUsuario, IdMenu) VALUES ('ana', 'AE01')")); }

// Returns "Estado/Saldo" as one text, e.g. "P/0.0" for a pending document and "V/300.0" once
// document 50 of 300.00 is posted, since posting sets Saldo to the document value.
QString state(test::TestCompany& co, int id)
{
    return co.scalar(QStringLiteral("SELECT Estado || '/' || Saldo FROM PagosCxPEnc WHERE IdCxP = ?"), {Value::number(id)});
}

// Opens the entry screen of a document from the register, as "V" does.
QPointer<frmMov_MovimientoValida> openFromRegister(frmMov_MovimientosCon* reg, const QString& id)
{
    // indexOf is zero-based over the data rows while grid row 0 is the header, hence +1; an id not
    // listed gives -1 + 1 = 0, which the next line turns into nullptr.
    const int r = int(column(reg->vsData, 1).indexOf(id)) + 1;
    if (r < 1) return nullptr;
    reg->vsData->setRow(r);
    // Triggers the register's "V" tool with the document's row selected, as a user would.
    reg->tool(QStringLiteral("V"))->trigger();
    // The QPointer becomes null once the screen is deleted, which lets tests wait for closing with
    // QTRY_VERIFY(!va).
    QPointer<frmMov_MovimientoValida> va = shownWindow<frmMov_MovimientoValida>();
    // Also returns nullptr when the screen never becomes the active window, so callers only need
    // to check for null.
    if (!va || !QTest::qWaitForWindowActive(va)) return nullptr;
    return va;
}

} // namespace

// Each private slot is one test; a slot ending in _data supplies the rows of the slot with the
// same name, which then reads them with QFETCH.
class TestDocumentValidation : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Qt Test runs initTestCase once before the first test; the tests open windows of all
        // three modules.
        registerMasterDataWindows();
        registerPayablesWindows();
        registerLiquidationsWindows();
    }

    void enterLinesAndPostWithTheRight()
    {
        CloseAll closeAll;
        test::TestCompany co;
        seed(co);
        ScriptedDialogs dialogs;
        auto* reg = new frmMov_MovimientosCon;
        reg->show();
        // Only the two documents seeded with an empty IdOrigen are listed, 52 before 50; 51 and 53
        // carry origins 'C' and 'L'.
        QCOMPARE(column(reg->vsData, 1), (QStringList{"52", "50"}));
        auto va = openFromRegister(reg, QStringLiteral("50"));
        QVERIFY(va);
        QVERIFY(!reg->isEnabled());
        QCOMPARE(va->windowTitle(), QStringLiteral("Validacion Contable"));
        QCOMPARE(va->lblTipo->text(), QStringLiteral("RECIBO"));
        QCOMPARE(va->lblNumero->text(), QStringLiteral("77"));
        QCOMPARE(va->lblBase->text(), QStringLiteral("300.00"));
        // Document 50 has no lines, so the grid holds its header row only.
        QCOMPARE(va->vsData->rows(), 1);
        // A receipt carries no tax.
        QVERIFY(!va->ValorG->isEnabled());

        // One line is entered: expense account 610101001 with an exempt value of 300; the screen
        // also writes the balancing credit to P0001's payable account 210101001, which shows as
        // the second row.
        va->IdCuenta->setValue(QStringLiteral("610101001"));
        typeInto(va->ValorE, QStringLiteral("300"));
        va->cAgregar->click();
        QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.messages().join('|')));
        // Column 9 shows account names; row 3 is blank and row 4 is the totals row labelled
        // "Sumas..: ", whose columns 11 and 12 hold debit and credit totals, 300.00 each.
        QCOMPARE(column(va->vsData, 9), (QStringList{"PAPELERIA Y UTILES", "PROVEEDORES LOCALES", "", "Sumas..: "}));
        QCOMPARE(va->vsData->textMatrix(4, 11), QStringLiteral("300.00"));
        QCOMPARE(va->vsData->textMatrix(4, 12), QStringLiteral("300.00"));

        // Without AE01 nothing is posted.
        va->btValidar->click();
        // The refused click leaves the document pending and the screen open, so the user can retry
        // on the same screen.
        QCOMPARE(dialogs.messages(), QStringList{kRefused});
        QCOMPARE(state(co, 50), QStringLiteral("P/0.0"));
        QVERIFY(va->isVisible());

        grantAE01(co);
        dialogs.clear();
        va->btValidar->click();
        QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.messages().join('|')));
        // A successful post closes the entry screen by itself; QTRY waits for its deletion.
        QTRY_VERIFY(!va);
        QCOMPARE(state(co, 50), QStringLiteral("V/300.0"));
        // The journal holds the entry, balanced, and the register no longer lists the document.
        RowSet j = co.query(QStringLiteral("SELECT d.IdTipoPartida, d.Origen, d.IdOrigen, sum(l.Debe), sum(l.Haber), count(*) "
                                           "FROM PagosCxPEnc x JOIN ContaDiario d ON d.IdDiario = x.IdDiario "
                                           "JOIN ContaDiarioDet l ON l.IdDiario = d.IdDiario WHERE x.IdCxP = 50"));
        // The posted journal entry has type "CP", origin "CXP" and the document id as IdOrigen;
        // its two lines debit and credit 300.00 each.
        QCOMPARE(j.at(0, 0).toString(), QStringLiteral("CP"));
        QCOMPARE(j.at(0, 1).toString(), QStringLiteral("CXP"));
        QCOMPARE(j.at(0, 2).toInt(), 50);
        QCOMPARE(j.at(0, 3).toDouble(), 300.0);
        QCOMPARE(j.at(0, 4).toDouble(), 300.0);
        QCOMPARE(j.at(0, 5).toInt(), 2);
        // The register reloads after posting and no longer lists document 50.
        QCOMPARE(column(reg->vsData, 1), QStringList{"52"});
        // Posting also opens one report preview.
        QCOMPARE(shownCount<ReportPreview>(), 1);
        QTRY_VERIFY(reg->isEnabled());

        // Once posted, never again, and its lines stay.
        RowSet again = RunCommand(ExecText::proc(QStringLiteral("zebSetPagosCxP"))
                                      .opt(QStringLiteral("15"))
                                      .num(QStringLiteral("IdCxP"), 50)
                                      .text(QStringLiteral("IdUsuario"), QStringLiteral("ana")));
        // Option 15 called directly on an already validated document is refused by the server, and
        // the journal still holds just the one entry.
        QCOMPARE(ErrorText(again), QStringLiteral("El documento ya fue validado"));
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM ContaDiario")), QStringLiteral("1"));
        // Option 14 is refused for a validated document, and both of its detail lines remain.
        RowSet del = RunCommand(ExecText::proc(QStringLiteral("zebSetPagosCxP")).opt(QStringLiteral("14")).num(QStringLiteral("IdCxP"), 50));
        QCOMPARE(ErrorText(del), QStringLiteral("El documento ya fue validado o anulado; su partida no se puede modificar"));
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM PagosCxPDet WHERE IdCxP = 50")), QStringLiteral("2"));
    }

    void incompleteEntryIsRefused()
    {
        CloseAll closeAll;
        test::TestCompany co;
        seed(co);
        grantAE01(co);
        ScriptedDialogs dialogs;
        auto* reg = new frmMov_MovimientosCon;
        reg->show();
        auto va = openFromRegister(reg, QStringLiteral("52"));
        QVERIFY(va);
        // The taxed line is blue.
        QCOMPARE(va->vsData->cellForeColor(1, 9), EntryLinesGrid::taxedColor());
        va->btValidar->click();
        // Worked case: the entry adds to 500 + 60 = 560 debit against 560 credit, while the
        // document is worth 1,120.00; both amounts appear with two decimals and a thousands
        // separator, under the title "Error".
        QCOMPARE(dialogs.messages(),
                 QStringList{"El total de la partida (560.00) no es igual al valor del documento (1,120.00)"});
        QCOMPARE(dialogs.lastTitle(), QStringLiteral("Error"));
        QVERIFY(va->isVisible());
        QCOMPARE(state(co, 52), QStringLiteral("P/0.0"));
        QCOMPARE(shownCount<ReportPreview>(), 0);

        // Del on a line removes its whole group; on the totals row nothing.
        dialogs.clear();
        // The last row is the totals row; Del there deletes nothing, and all three lines of 52
        // remain.
        va->vsData->setRow(va->vsData->rows() - 1);
        va->vsData->setFocus();
        QTest::keyClick(va->vsData, Qt::Key_Delete);
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM PagosCxPDet WHERE IdCxP = 52")), QStringLiteral("3"));
        // Row 2 is the 60.00 line of group 603; Del removes all three lines, which share IdGrupo
        // 603, leaving only the grid header.
        va->vsData->setRow(2);
        QTest::keyClick(va->vsData, Qt::Key_Delete);
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM PagosCxPDet WHERE IdCxP = 52")), QStringLiteral("0"));
        QCOMPARE(va->vsData->rows(), 1);
        QVERIFY(dialogs.shown.isEmpty());
    }

    void clearAsksFirst()
    {
        CloseAll closeAll;
        test::TestCompany co;
        seed(co);
        ScriptedDialogs dialogs;
        auto* reg = new frmMov_MovimientosCon;
        reg->show();
        auto va = openFromRegister(reg, QStringLiteral("52"));
        QVERIFY(va);
        // Gives the purchase-book box a value so the test can see whether "Limpiar" empties it.
        va->LCDetalle1->setText(QStringLiteral("10.00"));
        dialogs.answer(UserDialogs::Answer::No);
        va->btLimpiar->click();
        QCOMPARE(dialogs.lastMessage(), QStringLiteral("Desea eliminar la partida e ingresar los datos contables de nuevo?"));
        QCOMPARE(dialogs.lastTitle(), QStringLiteral("Limpiar?"));
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM PagosCxPDet WHERE IdCxP = 52")), QStringLiteral("3"));
        QCOMPARE(va->LCDetalle1->text(), QString());
        // With Yes every line of the document is deleted and the grid is reduced to its header.
        dialogs.answer(UserDialogs::Answer::Yes);
        va->btLimpiar->click();
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM PagosCxPDet WHERE IdCxP = 52")), QStringLiteral("0"));
        QCOMPARE(va->vsData->rows(), 1);
    }

    void taxedLineNeedsThePurchaseBookInGT()
    {
        CloseAll closeAll;
        test::TestCompany co;
        // Agency "gt" in lower case; leavingTheTaxedValueAsksForTheSplitInGT uses "GT" and also
        // gets the purchase-book behaviour.
        seed(co, QStringLiteral("gt"));
        ScriptedDialogs dialogs;
        // Starts document 52 with no lines so the first added line is the only one.
        co.sql(QStringLiteral("DELETE FROM PagosCxPDet WHERE IdCxP = 52"));
        auto* reg = new frmMov_MovimientosCon;
        reg->show();
        auto va = openFromRegister(reg, QStringLiteral("52"));
        QVERIFY(va);
        // Document 52 is an invoice (kind 1, Impuesto 'S'), so its taxed value is enabled, unlike
        // the receipt in the first test.
        QVERIFY(va->ValorG->isEnabled());
        va->IdCuenta->setValue(QStringLiteral("610101001"));
        va->ValorG->setText(QStringLiteral("1,120.00"));
        va->cAgregar->click();
        // With agency gt a taxed line with no purchase-book split is refused and nothing is
        // stored.
        QCOMPARE(dialogs.messages(), QStringList{"Debe registrar el dato de libro de compras"});
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM PagosCxPDet WHERE IdCxP = 52")), QStringLiteral("0"));
        // The split as the dialog writes it.
        dialogs.clear();
        va->LCDetalle1->setText(QStringLiteral("1,000.00"));
        va->LCDetalle2->setText(QStringLiteral("120.00"));
        va->LCDetalle3->setText(QStringLiteral("0.00"));
        // Formatted texts reach option 18 as numbers, e.g. "1,120.00" as 1120; branch, cost centre
        // and section are sent empty, and the account is seeded with none of them required.
        QCOMPARE(test::sent(va->addLineCommand()),
                 test::SentCall("zebSetPagosCxP", "18", {{"IdCxP", 52}, {"IdGasto", 0}, {"IdCuenta", "610101001"},
                                                         {"IdSucursal", ""}, {"IdCentroCosto", ""}, {"IdSeccion", ""},
                                                         {"ValorE", 0}, {"ValorG", 1120}, {"vBienes", 1000},
                                                         {"vServicios", 120}, {"vCombustible", 0}}));
        va->cAgregar->click();
        QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.messages().join('|')));
        RowSet l = co.query(QStringLiteral("SELECT Tipo, Debe, Haber, vBienes, vServicios FROM PagosCxPDet "
                                           "WHERE IdCxP = 52 ORDER BY IdTabla"));
        // Three lines are stored in IdTabla order: debit 1000 carrying vBienes 1000, debit 120,
        // and a credit of 1120.
        QCOMPARE(l.size(), 3);
        QCOMPARE(l.at(0, 1).toDouble(), 1000.0);
        QCOMPARE(l.at(0, 3).toDouble(), 1000.0);
        QCOMPARE(l.at(1, 1).toDouble(), 120.0);
        QCOMPARE(l.at(2, 2).toDouble(), 1120.0);
        // After the line is added the taxed value box is reset to 0.00.
        QCOMPARE(va->ValorG->text(), QStringLiteral("0.00"));
    }

    void entryDateGoesIntoTheJournal()
    {
        CloseAll closeAll;
        test::TestCompany co;
        seed(co);
        grantAE01(co);
        ScriptedDialogs dialogs;
        // Clearing the origin makes the register list document 51, so it can be opened from there.
        co.sql(QStringLiteral("UPDATE PagosCxPEnc SET IdOrigen = '' WHERE IdCxP = 51"));
        auto* reg = new frmMov_MovimientosCon;
        reg->show();
        auto va = openFromRegister(reg, QStringLiteral("51"));
        QVERIFY(va);
        QCOMPARE(va->FechaPol->date(), QDate(2021, 3, 4));
        // Typing the date and pressing Return stores FechaPol at once, before anything is posted.
        typeInto(va->FechaPol, QStringLiteral("10-03-2021"));
        QTest::keyClick(va->FechaPol, Qt::Key_Return);
        QCOMPARE(co.scalar(QStringLiteral("SELECT substr(FechaPol, 1, 10) FROM PagosCxPEnc WHERE IdCxP = 51")),
                 QStringLiteral("2021-03-10"));
        va->btValidar->click();
        QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.messages().join('|')));
        // Posting uses the stored FechaPol as the journal entry's date.
        QCOMPARE(co.scalar(QStringLiteral("SELECT substr(d.Fecha, 1, 10) FROM PagosCxPEnc x "
                                          "JOIN ContaDiario d ON d.IdDiario = x.IdDiario WHERE x.IdCxP = 51")),
                 QStringLiteral("2021-03-10"));
    }

    // The entry date is a box the date is typed into, day, month and year,
    // with no calendar; its date is sent each time it is left for another
    // field, changed or not, and not when "Salir" is clicked. A text that is
    // no date is refused and the focus stays.
    void entryDateIsTyped_data()
    {
        // Per row: keys typed over the selected text, whether "Salir" is clicked instead of
        // pressing Return, the text expected after Return, the dates expected in option 19 calls,
        // and the message expected.
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("toSalir");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QString>("message");
        QTest::newRow("typed") << "10-03-2021" << false << "10-03-2021" << QStringList{"2021-03-10"} << "";
        // With no keys, Return still sends the stored date once.
        QTest::newRow("left as it was") << "" << false << "04-03-2021" << QStringList{"2021-03-04"} << "";
        // A refused text restores the previous date and sends nothing; "\b" in the next row marks
        // one Backspace over the selection.
        QTest::newRow("no such day") << "31-02-2021" << false << "04-03-2021" << QStringList{} << kNoDate;
        QTest::newRow("emptied") << "\b" << false << "04-03-2021" << QStringList{} << kNoDate;
        // Clicking "Salir" closes the screen without sending the typed date; the shown text is not
        // checked in these rows.
        QTest::newRow("then Salir") << "10-03-2021" << true << "" << QStringList{} << "";
        QTest::newRow("no date, then Salir") << "31-02-2021" << true << "" << QStringList{} << "";
    }

    void entryDateIsTyped()
    {
        QFETCH(QString, keys);
        QFETCH(bool, toSalir);
        QFETCH(QString, shown);
        QFETCH(QStringList, sent);
        QFETCH(QString, message);
        CloseAll closeAll;
        test::TestCompany co;
        seed(co);
        ScriptedDialogs dialogs;
        co.sql(QStringLiteral("UPDATE PagosCxPEnc SET IdOrigen = '' WHERE IdCxP = 51"));
        auto* reg = new frmMov_MovimientosCon;
        reg->show();
        QPointer<frmMov_MovimientoValida> va = openFromRegister(reg, QStringLiteral("51"));
        QVERIFY(va);
        QVERIFY(!va->FechaPol->hasCalendar());
        QCOMPARE(va->FechaPol->text(), QStringLiteral("04-03-2021"));
        // Records only zebSetPagosCxP option 19 calls; their FechaPol parameter is what the test
        // compares with the row's sent dates.
        test::CallLog log({{QStringLiteral("zebSetPagosCxP"), QStringLiteral("19")}});
        va->FechaPol->setFocus(Qt::TabFocusReason);
        // The "\b" marker is handled separately because it is one Backspace key, not text to type.
        if (keys == QStringLiteral("\b")) {
            va->FechaPol->selectAll();
            QTest::keyClick(va->FechaPol, Qt::Key_Backspace);
        } else if (!keys.isEmpty()) {
            va->FechaPol->selectAll();
            QTest::keyClicks(va->FechaPol, keys);
        }
        if (toSalir) {
            QTest::mouseClick(va->btRegresar, Qt::LeftButton);
            QTRY_VERIFY(!va);
        } else {
            QTest::keyClick(va->FechaPol, Qt::Key_Return);
            QCOMPARE(va->FechaPol->text(), shown);
            // An accepted date moves focus to IdGasto; after a refusal focus stays in the date
            // box.
            QCOMPARE(QApplication::focusWidget(), message.isEmpty() ? static_cast<QWidget*>(va->IdGasto)
                                                                    : static_cast<QWidget*>(va->FechaPol));
        }
        QCOMPARE(dialogs.messages(), message.isEmpty() ? QStringList() : QStringList{message});
        QStringList dates;
        for (const auto& c : log.callsOf(QStringLiteral("zebSetPagosCxP")))
            dates << c.params.get(QStringLiteral("FechaPol")).toDateTime().date().toString(Qt::ISODate);
        QCOMPARE(dates, sent);
        // The stored date stays 2021-03-04 unless something was sent, and then equals the last
        // date sent.
        QCOMPARE(co.scalar(QStringLiteral("SELECT substr(FechaPol, 1, 10) FROM PagosCxPEnc WHERE IdCxP = 51")),
                 sent.isEmpty() ? QStringLiteral("2021-03-04") : sent.constLast());
    }

    // A whole date typed into the entry date is taken after a click into the
    // box, and after a refusal answered in a real message box.
    void entryDateTakesAWholeDate_data()
    {
        QTest::addColumn<QString>("refusedFirst");
        QTest::newRow("after a click") << "";
        QTest::newRow("after a refusal") << "31/02/2021";
    }

    void entryDateTakesAWholeDate()
    {
        QFETCH(QString, refusedFirst);
        CloseAll closeAll;
        test::TestCompany co;
        seed(co);
        co.sql(QStringLiteral("UPDATE PagosCxPEnc SET IdOrigen = '' WHERE IdCxP = 51"));
        auto* reg = new frmMov_MovimientosCon;
        reg->show();
        QPointer<frmMov_MovimientoValida> va;
        {
            ScriptedDialogs dialogs;
            va = openFromRegister(reg, QStringLiteral("51"));
        }
        QVERIFY(va);
        QCOMPARE(va->FechaPol->text(), QStringLiteral("04-03-2021"));
        test::MessageBoxAnswerer answerer;
        test::CallLog log({{QStringLiteral("zebSetPagosCxP"), QStringLiteral("19")}});
        if (refusedFirst.isEmpty()) {
            // A click at the end of the box puts the caret on the year.
            QTest::mouseClick(va->FechaPol, Qt::LeftButton, {},
                              QPoint(va->FechaPol->width() - 4, va->FechaPol->height() / 2));
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(va->FechaPol));
            QCOMPARE(va->FechaPol->cursorPosition(), va->FechaPol->text().size());
        } else {
            va->FechaPol->setFocus(Qt::TabFocusReason);
            va->FechaPol->selectAll();
            // Types into the active window with slashes and Enter; 31/02/2021 is no date, so a
            // real message box appears.
            test::typeToWindow(va, refusedFirst + QLatin1Char('\n'));
            // Waits until the answerer has closed the modal box before going on.
            QTRY_VERIFY(!QApplication::activeModalWidget());
            QCOMPARE(answerer.texts, QStringList{kNoDate});
            // The desktop gives the window back its activation when the message closes.
            va->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(va));
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(va->FechaPol));
            QCOMPARE(va->FechaPol->text(), QStringLiteral("04-03-2021"));
        }
        test::typeToWindow(va, QStringLiteral("10/03/2021\n"));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(va->IdGasto));
        QCOMPARE(va->FechaPol->text(), QStringLiteral("10-03-2021"));
        // The answerer sees exactly one box in the refusal row and none in the click row.
        QCOMPARE(answerer.texts.size(), refusedFirst.isEmpty() ? 0 : 1);
        QStringList dates;
        for (const auto& c : log.callsOf(QStringLiteral("zebSetPagosCxP")))
            dates << c.params.get(QStringLiteral("FechaPol")).toDateTime().date().toString(Qt::ISODate);
        // Only the accepted date is sent, once; the refused text sends nothing.
        QCOMPARE(dates, QStringList{"2021-03-10"});
        QCOMPARE(co.scalar(QStringLiteral("SELECT substr(FechaPol, 1, 10) FROM PagosCxPEnc WHERE IdCxP = 51")),
                 QStringLiteral("2021-03-10"));
    }

    void leavingTheTaxedValueAsksForTheSplitInGT()
    {
        CloseAll closeAll;
        test::TestCompany co;
        // Agency "GT" in upper case.
        seed(co, QStringLiteral("GT"));
        ScriptedDialogs dialogs;
        auto* reg = new frmMov_MovimientosCon;
        reg->show();
        auto va = openFromRegister(reg, QStringLiteral("52"));
        QVERIFY(va);
        typeInto(va->ValorE, QStringLiteral("5"));
        typeInto(va->ValorG, QStringLiteral("560"));
        // Leaving the taxed value with Tab formats it to 560.00 and opens the split dialog, during
        // which the entry screen is disabled.
        QTest::keyClick(va->ValorG, Qt::Key_Tab);
        QCOMPARE(va->ValorG->text(), QStringLiteral("560.00"));
        QCOMPARE(va->ValorE->text(), QStringLiteral("0.00"));
        QTRY_VERIFY(va->splitDialog());
        QVERIFY(!va->isEnabled());
        // The dialog gets the taxed value as its tag without decimals, "560", and the entry screen
        // as its purchase-book caller; closing it enables the entry screen again.
        QCOMPARE(va->splitDialog()->tag(), QStringLiteral("560"));
        QCOMPARE(va->splitDialog()->purchaseBookCaller(), static_cast<QWidget*>(va.data()));
        va->splitDialog()->close();
        QTRY_VERIFY(va->isEnabled());
    }

    // An exempt value typed after a taxed one clears it: the line posts the
    // exempt value alone, and the document's entry does not reach its value.
    void anExemptValueClearsTheTaxedOne()
    {
        CloseAll closeAll;
        test::TestCompany co;
        seed(co);
        grantAE01(co);
        // Document 52 is emptied and revalued at 765.50, so only the line typed below counts.
        co.sql(QStringLiteral("DELETE FROM PagosCxPDet WHERE IdCxP = 52;"
                              "UPDATE PagosCxPEnc SET Valor = 765.50, Numero = '1002' WHERE IdCxP = 52;"));
        ScriptedDialogs dialogs;
        auto* reg = new frmMov_MovimientosCon;
        reg->show();
        auto va = openFromRegister(reg, QStringLiteral("52"));
        QVERIFY(va);
        // The account box is masked, so typeMasked types through the mask; Return accepts it.
        test::typeMasked(va->IdCuenta, QStringLiteral("610101001"));
        QTest::keyClick(va->IdCuenta, Qt::Key_Return);
        typeInto(va->ValorG, QStringLiteral("500"));
        QTest::keyClick(va->ValorG, Qt::Key_Return);
        typeInto(va->ValorE, QStringLiteral("265.50"));
        QTest::keyClick(va->ValorE, Qt::Key_Return);
        // Typing 265.50 as exempt after 500 taxed clears the taxed value; the line carries only
        // 265.50.
        QCOMPARE(va->ValorG->text(), QStringLiteral("0.00"));
        QCOMPARE(va->ValorE->text(), QStringLiteral("265.50"));
        QTest::mouseClick(va->cAgregar, Qt::LeftButton);
        QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.messages().join('|')));
        // Debit and credit columns show 265.50 on one line each, and the totals row 265.50 on both
        // sides.
        QCOMPARE(column(va->vsData, 11), (QStringList{"265.50", "0.00", "", "265.50"}));
        QCOMPARE(column(va->vsData, 12), (QStringList{"0.00", "265.50", "", "265.50"}));

        va->btValidar->click();
        // Worked case: 265.50 against the document's 765.50 is refused and 52 stays pending.
        QCOMPARE(dialogs.messages(),
                 QStringList{"El total de la partida (265.50) no es igual al valor del documento (765.50)"});
        QCOMPARE(state(co, 52), QStringLiteral("P/0.0"));
    }

    void supplierWithoutPayableAccountCloses()
    {
        CloseAll closeAll;
        test::TestCompany co;
        seed(co);
        // Moves document 50 to supplier P0002, whose payable account is empty.
        co.sql(QStringLiteral("UPDATE PagosCxPEnc SET IdProveedor = 'P0002' WHERE IdCxP = 50"));
        ScriptedDialogs dialogs;
        OpenerStandIn from(QStringLiteral("frmMov_MovimientosCon"));
        from.show();
        // Builds the entry screen directly: setEntryCaller names the window to return to, setTag
        // the document id, and openChild shows it over that window.
        QPointer<frmMov_MovimientoValida> va = new frmMov_MovimientoValida;
        va->setEntryCaller(&from);
        va->setTag(QStringLiteral("50"));
        openChild(&from, va);
        // The screen closes itself during opening, after the message checked next, and the opener
        // is enabled again.
        QTRY_VERIFY(!va);
        QCOMPARE(dialogs.messages(), QStringList{"El proveedor no tiene cuenta contable para pagos asignada"});
        QTRY_VERIFY(from.isEnabled());
    }

    void validationOnlyFromTheRegister_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<bool>("canPost");
        QTest::addColumn<int>("reloads");
        // The "register" row expects "Validar" enabled although ana has no AE01 here; neither
        // opener should get a reload when "Actualizar" closes the screen.
        QTest::newRow("register") << "frmMov_MovimientosCon" << true << 0;
        QTest::newRow("batch") << "frmMov_ValDoc" << false << 0;
    }

    void validationOnlyFromTheRegister()
    {
        QFETCH(QString, opener);
        QFETCH(bool, canPost);
        QFETCH(int, reloads);
        CloseAll closeAll;
        test::TestCompany co;
        seed(co);
        ScriptedDialogs dialogs;
        OpenerStandIn from(opener);
        from.show();
        QPointer<frmMov_MovimientoValida> va = new frmMov_MovimientoValida;
        va->setEntryCaller(&from);
        va->setTag(QStringLiteral("51"));
        openChild(&from, va);
        QVERIFY(QTest::qWaitForWindowActive(va));
        QCOMPARE(va->btValidar->isEnabled(), canPost);
        // The stored entry date.
        QCOMPARE(va->FechaPol->date(), QDate(2021, 3, 4));
        // "Actualizar" closes the screen without posting; the document stays pending and no dialog
        // appears.
        va->btActualizar->click();
        QTRY_VERIFY(!va);
        QCOMPARE(from.reloads, reloads);
        QTRY_VERIFY(from.isEnabled());
        QCOMPARE(state(co, 51), QStringLiteral("P/0.0"));
        QVERIFY(dialogs.shown.isEmpty());
    }

    void entryFromTheLiquidationWindowsCannotPost_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("reload");
        // reload gives the single zebGetPagosCxP call expected when the entry screen closes: its
        // option, a space, then the IdPago and IdCajaChica texts joined, e.g. option 28 for fund 1
        // gives "28 1".
        QTest::newRow("petty cash") << "frmMov_CajaChicaCon" << "28 1";
        QTest::newRow("liquidation") << "frmMov_LiquidacionesDoc" << "27 5";
    }

    // The fund's documents open the entry with "V"; an advance's documents
    // reach it through the editor (Enter, then save). A document of origin
    // "L" is set against its advance as it is stored.
    void entryFromTheLiquidationWindowsCannotPost()
    {
        QFETCH(QString, opener);
        QFETCH(QString, reload);
        test::TestCompany co;
        test::liquidationFixture(co);
        test::pettyCashFixture(co);
        // Document 60 has origin 'C' number 1 and 61 origin 'L' number 5, matching fund 1 and
        // advance 5 opened below; both entries are balanced at 100.
        co.sql(QStringLiteral(R"(
            INSERT INTO PagosCxPEnc (IdCxP, IdProveedor, IdDocGasto, IdMoneda, Serie, Numero, Fecha, Vence, Valor, Saldo,
                                     Tasa, Observaciones, IdOrigen, NumeroOrigen, Estado, FechaPol) VALUES
                (60, 'P0001', 2, 'Q', '', '78', '2021-03-02', '2021-03-31', 100, 0, 1, 'Caja', 'C', 1, 'P', '2021-03-04'),
                (61, 'P0001', 2, 'Q', '', '79', '2021-03-02', '2021-03-31', 100, 0, 1, 'Fletes', 'L', 5, 'P', '2021-03-04');
            INSERT INTO PagosCxPDet (IdTabla, IdCxP, IdGrupo, Tipo, IdGasto, IdCuenta, Debe, Haber, ValorE, ValorG) VALUES
                (701, 60, 701, 'G', 0, '610101001', 100, 0, 100, 0), (702, 60, 701, 'P', 0, '210101001', 0, 100, 0, 0),
                (703, 61, 703, 'G', 0, '610101001', 100, 0, 100, 0), (704, 61, 703, 'P', 0, '210101001', 0, 100, 0, 0);
        )"));
        test::Screens screens;
        QPointer<KeloWindow> from;
        FlexGrid* list = nullptr;
        QString id;
        if (opener == QLatin1String("frmMov_CajaChicaCon")) {
            QPointer<frmMov_CajaChicaCon> fund = test::openFundDocuments(QStringLiteral("1"), QStringLiteral("CAJA GERENCIA"));
            QVERIFY(fund);
            from = fund.data();
            list = fund->vsData;
            id = QStringLiteral("60");
            const int row = test::rowOf(fund->vsData, id);
            QVERIFY(row > 0);
            fund->vsData->setRow(row);
            // On the fund path "V" on the selected row opens the entry screen directly.
            fund->tool(QStringLiteral("V"))->trigger();
        } else {
            QPointer<frmMov_LiquidacionesDoc> docs = test::openAdvanceDocuments(QStringLiteral("5"));
            QVERIFY(docs);
            from = docs.data();
            list = docs->vsData;
            id = QStringLiteral("61");
            const int row = test::rowOf(docs->vsData, id);
            QVERIFY(row > 0);
            docs->vsData->setFocus();
            docs->vsData->setRow(row);
            // On the advance path Return opens the document editor, and its "Actualizar" then
            // opens the entry screen.
            QTest::keyClick(docs->vsData, Qt::Key_Return);
            QPointer<frmMov_MovimientoData> ed = shownWindow<frmMov_MovimientoData>();
            QVERIFY(ed);
            QVERIFY(QTest::qWaitForWindowActive(ed));
            ed->btActualizar->click();
            QVERIFY2(screens.dialogs.shown.isEmpty(), qPrintable(screens.dialogs.messages().join('|')));
        }
        QPointer<frmMov_MovimientoValida> va = shownWindow<frmMov_MovimientoValida>();
        QVERIFY(va);
        QVERIFY(QTest::qWaitForWindowActive(va));
        QCOMPARE(va->tag(), id);
        // The entry caller is the list window, on both paths, not the editor.
        QCOMPARE(va->entryCaller(), static_cast<QWidget*>(from.data()));
        QVERIFY(!from->isEnabled());
        // Not even the right to post enables it here.
        QVERIFY(!va->btValidar->isEnabled());
        QCOMPARE(va->FechaPol->date(), QDate(2021, 3, 4));
        // Logs only options 27 and 28 of zebGetPagosCxP, the two reloads these lists use.
        test::CallLog log({{QStringLiteral("zebGetPagosCxP"), QStringLiteral("27")},
                           {QStringLiteral("zebGetPagosCxP"), QStringLiteral("28")}});
        va->btActualizar->click();
        QTRY_VERIFY(!va);
        QStringList reloads;
        for (const auto& c : log.callsOf(QStringLiteral("zebGetPagosCxP")))
            reloads << c.option + QLatin1Char(' ') + c.text("IdPago") + c.text("IdCajaChica");
        QCOMPARE(reloads, QStringList{reload});
        QTRY_VERIFY(from->isEnabled());
        QTRY_VERIFY(from->isActiveWindow());
        // After the screen closes the list shows the document again, still pending.
        QVERIFY(test::rowOf(list, id) > 0);
        QCOMPARE(state(co, id.toInt()), QStringLiteral("P/0.0"));
        QVERIFY(screens.dialogs.shown.isEmpty());
    }

    void batchListsAndShowsTheEntry()
    {
        CloseAll closeAll;
        test::TestCompany co;
        seed(co);
        ScriptedDialogs dialogs;
        auto* w = new frmMov_ValDoc;
        w->show();
        QCOMPARE(w->windowTitle(), QStringLiteral("Validacion de Documentos"));
        FlexGrid* g = w->vsData;
        // The batch window lists all four pending documents, including those with an origin, in id
        // order, with tick column 2 at "0".
        QCOMPARE(g->cols(), 14);
        QCOMPARE(column(g, 1), (QStringList{"50", "51", "52", "53"}));
        QCOMPARE(column(g, 2), (QStringList{"0", "0", "0", "0"}));
        // Row 2 is document 51: creator luis, origin C and origin number 3 in columns 11 to 13.
        QCOMPARE(g->textMatrix(2, 11), QStringLiteral("luis"));
        QCOMPARE(g->textMatrix(2, 12), QStringLiteral("C"));
        QCOMPARE(g->textMatrix(2, 13), QStringLiteral("3"));
        QCOMPARE(g->textMatrix(0, 13), QStringLiteral("Ref. Origen"));
        // The entry grid holds only its header until a document row is selected.
        QCOMPARE(w->vsDiario->rows(), 1);
        // Selecting row 2 fills the date in dd-MMM-yyyy form, the remarks and the two entry lines,
        // with the totals at row 4.
        g->setRow(2);
        QCOMPARE(w->fPol->text(), QStringLiteral("04-Mar-2021"));
        QCOMPARE(w->Observaciones->toPlainText(), QStringLiteral("Caja"));
        QCOMPARE(w->vsDiario->lineCount(), 2);
        QCOMPARE(w->vsDiario->textMatrix(4, 9), QStringLiteral("Sumas..: "));
        // Only the tick column is editable.
        QVERIFY(!g->colEditable(3));
        QVERIFY(g->colEditable(2));

        // "Modificar" opens the entry screen, which cannot post from here.
        w->tool(QStringLiteral("M"))->trigger();
        QPointer<frmMov_MovimientoValida> va = shownWindow<frmMov_MovimientoValida>();
        QVERIFY(va);
        QCOMPARE(va->tag(), QStringLiteral("51"));
        QVERIFY(!va->btValidar->isEnabled());
        QVERIFY(!w->isEnabled());
        va->btRegresar->click();
        QTRY_VERIFY(w->isEnabled());
        QVERIFY(dialogs.shown.isEmpty());
    }

    void batchStopsAtTheFirstRefusal()
    {
        CloseAll closeAll;
        test::TestCompany co;
        seed(co);
        ScriptedDialogs dialogs;
        auto* w = new frmMov_ValDoc;
        w->show();
        // Nothing ticked: nothing sent.
        w->tool(QStringLiteral("V"))->trigger();
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM PagosCxPEnc WHERE Estado = 'V'")), QStringLiteral("0"));
        QVERIFY(dialogs.shown.isEmpty());

        // 51, 52 (incomplete) and 53 ticked. The menu option is the only
        // right the batch asks for: ana has no posting right.
        for (int r = 2; r <= 4; ++r) w->vsData->setCellChecked(r, frmMov_ValDoc::ColValidar, FlexGrid::Checked);
        w->tool(QStringLiteral("V"))->trigger();
        QCOMPARE(dialogs.messages(),
                 QStringList{"El total de la partida (560.00) no es igual al valor del documento (1,120.00)"});
        QCOMPARE(dialogs.lastTitle(), QStringLiteral("Error"));
        QCOMPARE(state(co, 51), QStringLiteral("V/100.0"));
        QCOMPARE(state(co, 52), QStringLiteral("P/0.0"));
        QCOMPARE(state(co, 53), QStringLiteral("P/0.0"));
        QCOMPARE(shownCount<ReportPreview>(), 1);
        // The reloaded list drops the posted 51.
        QCOMPARE(column(w->vsData, 1), (QStringList{"50", "52", "53"}));
        // The reload shows the list as loaded: nothing ticked.
        QCOMPARE(column(w->vsData, 2), (QStringList{"0", "0", "0"}));
    }

    // A refusal shows the server's text as it comes, stops the batch and
    // reloads the list unticked.
    void batchShowsTheServersText_data()
    {
        QTest::addColumn<QStringList>("ticked");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("ticksAfter");
        QTest::addColumn<QString>("validated");
        // Server text for a document without lines; 50 and 54 have none.
        const QString noLines = QStringLiteral("La partida del documento no tiene lineas");
        // 50 is refused first, so nothing is posted and all five rows stay listed, unticked.
        QTest::newRow("two without lines")
            << QStringList{"50", "54"}
            << QStringList{noLines}
            << QStringList{"0", "0", "0", "0", "0"} << QString();
        // 53 posts, then 54 is refused; 53 leaves the list and four rows remain.
        QTest::newRow("second without lines")
            << QStringList{"53", "54"}
            << QStringList{noLines}
            << QStringList{"0", "0", "0", "0"} << QStringLiteral("53");
        QTest::newRow("one without lines")
            << QStringList{"54"}
            << QStringList{noLines}
            << QStringList{"0", "0", "0", "0", "0"} << QString();
    }

    void batchShowsTheServersText()
    {
        QFETCH(QStringList, ticked);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, ticksAfter);
        QFETCH(QString, validated);
        CloseAll closeAll;
        test::TestCompany co;
        seed(co);
        // Adds document 54 of 40.00 for supplier P0003, which has a payable account but no lines.
        co.sql(QStringLiteral(R"(
            INSERT INTO Proveedores (IdProveedor, Nombre, IdMoneda, CuentaPagos, Activo) VALUES
                ('P0003', 'COMERCIAL LA PAZ', 'Q', '210101001', 'S');
            INSERT INTO PagosCxPEnc (IdCxP, IdProveedor, IdDocGasto, IdMoneda, Serie, Numero, Fecha, Vence, Valor,
                                     Observaciones, IdOrigen, NumeroOrigen, Estado, FechaPol, IdUsuarioCrea) VALUES
                (54, 'P0003', 2, 'Q', '', '81', '2021-03-05', '2021-03-31', 40, 'Sin partida', '', 0, 'P', NULL, 'ana');
        )"));
        ScriptedDialogs dialogs;
        auto* w = new frmMov_ValDoc;
        w->show();
        // Ticks by document id through rowOf, so the rows do not depend on list order.
        for (const QString& id : ticked)
            w->vsData->setCellChecked(test::rowOf(w->vsData, id), frmMov_ValDoc::ColValidar, FlexGrid::Checked);
        w->tool(QStringLiteral("V"))->trigger();
        QCOMPARE(dialogs.messages(), messages);
        QCOMPARE(dialogs.lastTitle(), QStringLiteral("Error"));
        QCOMPARE(column(w->vsData, 2), ticksAfter);
        // coalesce turns "no validated document" into an empty text, matching the empty validated
        // column.
        QCOMPARE(co.scalar(QStringLiteral("SELECT coalesce(group_concat(IdCxP), '') FROM PagosCxPEnc WHERE Estado = 'V'")),
                 validated);
    }

    void batchValidatesEveryTicked()
    {
        CloseAll closeAll;
        test::TestCompany co;
        seed(co);
        // Leaves only 51 and 53, both balanced, so every ticked document can post.
        co.sql(QStringLiteral("DELETE FROM PagosCxPEnc WHERE IdCxP IN (50, 52)"));
        grantAE01(co);
        ScriptedDialogs dialogs;
        auto* w = new frmMov_ValDoc;
        w->show();
        // "Mt" ticks every row, read back as "-1"; "Dt" clears them to "0".
        w->tool(QStringLiteral("Mt"))->trigger();
        QCOMPARE(column(w->vsData, 2), (QStringList{"-1", "-1"}));
        w->tool(QStringLiteral("Dt"))->trigger();
        QCOMPARE(column(w->vsData, 2), (QStringList{"0", "0"}));
        w->tool(QStringLiteral("Mt"))->trigger();
        // "I" with every row ticked opens no preview.
        w->tool(QStringLiteral("I"))->trigger();
        QCOMPARE(shownCount<ReportPreview>(), 0);
        // Both post, one preview each, and the reloaded list and entry grid are left with their
        // headers only.
        w->tool(QStringLiteral("V"))->trigger();
        QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.messages().join('|')));
        QCOMPARE(state(co, 51), QStringLiteral("V/100.0"));
        QCOMPARE(state(co, 53), QStringLiteral("V/80.0"));
        QCOMPARE(shownCount<ReportPreview>(), 2);
        QCOMPARE(w->vsData->rows(), 1);
        QCOMPARE(w->vsDiario->rows(), 1);
        // Journal entries numbered in order.
        QCOMPARE(co.scalar(QStringLiteral("SELECT group_concat(Numero || ':' || IdOrigen, ',') FROM "
                                          "(SELECT Numero, IdOrigen FROM ContaDiario ORDER BY IdDiario)")),
                 QStringLiteral("1:51,2:53"));
    }
};

// The moc include after it is needed because OpenerStandIn and the test class declare Q_OBJECT in
// this file.
KELO_TEST_MAIN(TestDocumentValidation)
#include "test_document_validation.moc"
