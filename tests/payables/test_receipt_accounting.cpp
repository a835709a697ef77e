#include "masterdata/MasterDataWindows.h"
#include "masterdata/zConsultas.h"
#include "payables/EntryLinesGrid.h"
#include "payables/PayablesWindows.h"
#include "payables/frmMov_ContrasenasValidaConta.h"
#include "payables/frmMov_LibroComprasData.h"
#include "platform/ui/KeloWindow.h"
#include "platform/ui/UserDialogs.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/widgets/ComboList.h"
#include "platform/widgets/ListView.h"
#include "platform/widgets/MaskEdit.h"
#include "shell/shared/ControlText.h"
#include "shell/shared/LoginState.h"
#include "shell/shared/TextHelpers.h"
#include "support/SentCall.h"
#include "support/TestCompany.h"
#include "support/TestMain.h"
#include "support/Screen.h"
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>

using namespace kelo;

namespace {

using test::column;
using test::typeInto;
using test::typeMasked;

// Account display mask. Each # holds one digit, so the nine digits of 610101001 show as
// 6-1-01-01-001 (1+1+2+2+3 digits). The same mask is seeded into SYSDATA and the login state, and
// opensWithTheDocumentAndItsLines checks it against the account box.
const char* kMask = "#-#-##-##-###";

// Stands in for the receipt validation window: its list holds one item per
// document of the receipt (IdTabla, IdDocGasto, type, series, number, date,
// value, validated mark, entry date, notes) and Enter hands the selected
// document over to the accounting window.
class ReceiptStandIn : public KeloWindow {
public:
    // Builds a ten-column list in the column order that openSelected reads by index. The column
    // indices used there have to change whenever a header is moved.
    ReceiptStandIn()
    {
        // The object name matches the name the real list window is registered under.
        setObjectName(QStringLiteral("frmMov_ContrasenasValidaData"));
        setAttribute(Qt::WA_DeleteOnClose, false);
        auto* box = new QVBoxLayout(this);
        lvData = new ListView(this);
        lvData->setObjectName(QStringLiteral("lvData"));
        for (const char* h : {"IdTabla", "IdDocGasto", "Documento", "Serie", "Numero", "Fecha", "Valor", "Validada",
                              "FechaPol", "Observaciones"})
            lvData->addColumn(QString::fromLatin1(h), 1200);
        box->addWidget(lvData);
        // Only Return and Enter open a document. Other keys leave the list to its default
        // handling.
        connect(lvData, &ListView::keyDown, this, [this](int key, Qt::KeyboardModifiers) {
            if (key == Qt::Key_Return || key == Qt::Key_Enter) openSelected();
        });
        resize(700, 250);
    }

    // Opens the accounting window for the selected row, or for row 0 when nothing is selected.
    void openSelected()
    {
        // An empty list opens nothing, and conta keeps its last value.
        if (lvData->rowCount() == 0) return;
        const int r = lvData->selectedRow() < 0 ? 0 : lvData->selectedRow();
        // Creation goes through the registry by name, so initTestCase must have registered the
        // payables windows first.
        KeloWindow* w = WindowRegistry::create(QStringLiteral("frmMov_ContrasenasValidaConta"));
        conta = qobject_cast<frmMov_ContrasenasValidaConta*>(w);
        // Hands over, in this order, the IdTabla, Validada, Observaciones, IdDocGasto, FechaPol,
        // Documento, Serie, Numero and Valor of the row. For row 1 of fillOpener, the first three
        // are "102", "" and "Recibo de caja".
        conta->setReceiptLine({lvData->text(r, 0), lvData->text(r, 7), lvData->text(r, 9), lvData->text(r, 1),
                               lvData->text(r, 8), lvData->text(r, 2), lvData->text(r, 3), lvData->text(r, 4),
                               lvData->text(r, 6)});
        // Show, raise and activate so that open() can wait for the window to become active.
        w->show();
        w->raise();
        w->activateWindow();
    }

    ListView* lvData;
    // A guarded pointer, so it turns null once the accounting window is deleted. Tests check for
    // that with !w.
    QPointer<frmMov_ContrasenasValidaConta> conta;
};

using kelo::test::CloseAll;

// A company with IVA 12%, a supplier with its payable account and one
// without, two receipts: 15 (documents 101 invoice of 1,120.00 and 102 receipt
// of 300.00 with its exempt entry) and 16 (document 103 of the supplier
// without account).
void seed(test::TestCompany& co, const QString& agencia = QString())
{
    // The agency goes into SYSDATA through %1. The GT split tests pass "gt" or "GT" here, and the
    // others pass "SV" or nothing. Supplier P0002 and expense 2 have an empty account. Account
    // 610101002 requires a branch, a cost centre and a section. Document 102 already has a
    // balanced pair of lines in group 501, and document 101 has none.
    co.sql(QStringLiteral(R"(
        INSERT INTO SYSDATA (NOMCORP, IVA, IdAgencia, ContaFormatoCuentas) VALUES
            ('COMERCIAL KELO, S.A.', 12, '%1', '#-#-##-##-###');
        INSERT INTO Parametros (Parametro, Valor) VALUES ('CuentaIVA', '110301001');
        INSERT INTO Monedas (IdMoneda, Descripcion, Signo, Tasa, Local) VALUES ('Q', 'QUETZALES', 'Q', 1, 1);
        INSERT INTO ContaCuentas (IdCuenta, Cuenta, Nivel, Detalle, RequiereSucursal, RequiereCentroCosto,
                                  RequiereSeccion, UsoDocumentos) VALUES
            ('610101001', 'PAPELERIA Y UTILES', 5, 1, 0, 0, 0, 1),
            ('610101002', 'ENERGIA ELECTRICA', 5, 1, 1, 1, 1, 1),
            ('610102002', 'COMBUSTIBLES', 5, 1, 0, 0, 0, 1),
            ('110301001', 'IVA POR COBRAR', 5, 1, 0, 0, 0, 1),
            ('210101001', 'PROVEEDORES LOCALES', 5, 1, 0, 0, 0, 1);
        INSERT INTO ContaSucursales (IdSucursal, Sucursal) VALUES ('01', 'CENTRAL'), ('02', 'ZONA 10');
        INSERT INTO ContaCentroCosto (IdSucursal, IdCentroCosto, CentroCosto) VALUES
            ('01', '01', 'ADMINISTRACION'), ('01', '02', 'VENTAS');
        INSERT INTO ContaSecciones (IdSucursal, IdCentroCosto, IdSeccion, Seccion) VALUES
            ('01', '01', '01', 'CONTABILIDAD'), ('01', '01', '02', 'COMPRAS');
        INSERT INTO Gastos (IdGasto, Descripcion, Iniciales, IdCuenta) VALUES
            (1, 'PAPELERIA', 'PAP', '610101001'), (2, 'DONACIONES', 'DON', ''), (3, 'COMBUSTIBLE', 'GAS', '610102002');
        INSERT INTO Proveedores (IdProveedor, Nombre, IdMoneda, CuentaPagos) VALUES
            ('P0001', 'DISTRIBUIDORA EL SOL', 'Q', '210101001'), ('P0002', 'SERVICIOS SIN CUENTA', 'Q', '');
        INSERT INTO DocumentosGastos (IdDocGasto, Descripcion, Impuesto) VALUES (1, 'FACTURA', 'S'), (2, 'RECIBO', 'N');
        INSERT INTO PagosContrasenas (IdContrasena, IdProveedor, IdMoneda, FechaO, IdUsuarioCrea) VALUES
            (15, 'P0001', 'Q', '2021-03-05 10:00:00', 'ana'), (16, 'P0002', 'Q', '2021-03-05 10:00:00', 'ana');
        INSERT INTO PagosContrasenasDet (IdTabla, IdContrasena, IdDocGasto, Serie, Numero, Fecha, Valor, Validada,
                                         FechaPol, Observaciones) VALUES
            (101, 15, 1, 'A', '1001', '2021-03-01', 1120, '', NULL, NULL),
            (102, 15, 2, '', '55', '2021-03-02', 300, '', '2021-03-04 00:00:00', 'Recibo de caja'),
            (103, 16, 1, 'B', '9', '2021-03-02', 100, '', NULL, NULL);
        INSERT INTO PagosCxPDet (IdTabla, IdContrasenaDet, IdGrupo, Tipo, IdGasto, IdCuenta, Debe, Haber, ValorE) VALUES
            (501, 102, 501, 'G', 0, '610101001', 300, 0, 300),
            (502, 102, 501, 'P', 0, '210101001', 0, 300, 0);
    )").arg(agencia));
    // The login-state fields below mirror the SYSDATA row just seeded: the mask, the company name,
    // the agency and the 12% rate as 0.12.
    co.loginAs(QStringLiteral("ana"));
    ls().ContaFormatoCuentas = QString::fromLatin1(kMask);
    ls().CompanyName = QStringLiteral("COMERCIAL KELO, S.A.");
    ls().IdAgencia = agencia;
    ls().IvaRate = 0.12;
}

void fillOpener(ReceiptStandIn& opener)
{
    opener.lvData->addRow({"101", "1", "FACTURA", "A", "1001", "01-Mar-2021", "1,120.00", "", "", ""});
    // Document 102 carries a stored entry date and a note, which opensWithTheDocumentAndItsLines
    // expects to see in the window.
    opener.lvData->addRow({"102", "2", "RECIBO", "", "55", "02-Mar-2021", "300.00", "", "04-Mar-2021",
                           "Recibo de caja"});
    opener.lvData->addRow({"103", "1", "FACTURA", "B", "9", "02-Mar-2021", "100.00", "", "", ""});
}

using kelo::test::showActive;

// Reads FechaPol straight from the table. It assumes the row exists and reads row 0 of the result.
QDateTime storedDate(test::TestCompany& co, int idTabla)
{
    RowSet rs = co.query(QStringLiteral("SELECT FechaPol FROM PagosContrasenasDet WHERE IdTabla = ?"),
                         {Value::number(idTabla)});
    return rs.at(0, 0).toDateTime();
}

// Counts every stored line of the document. An added entry usually adds both its G line and its P
// line, so one add gives 2.
int lineCount(test::TestCompany& co, int idTabla)
{
    return co.scalar(QStringLiteral("SELECT count(*) FROM PagosCxPDet WHERE IdContrasenaDet = ?"),
                     {Value::number(idTabla)})
        .toInt();
}

} // namespace

class TestReceiptAccounting : public QObject {
    Q_OBJECT

private:
    // Opens the accounting window of the opener's row as the opener does.
    // A taxed value typed into a line of a GT company opens its split: in
    // front, the window waiting on it; null when it does not open so.
    QPointer<frmMov_LibroComprasData> openSplit(frmMov_ContrasenasValidaConta* w)
    {
        // Setting the account without typing skips the lookup on Enter. Only the taxed value is
        // typed, because typing it is what opens the split.
        w->IdCuenta->setValue(QStringLiteral("610101001"));
        typeInto(w->ValorG, QStringLiteral("1120"));
        QTest::keyClick(w->ValorG, Qt::Key_Return);
        QPointer<frmMov_LibroComprasData> split = w->splitDialog();
        // Returns null unless the split exists, becomes active, and has disabled the window that
        // waits on it.
        if (!split || !QTest::qWaitForWindowActive(split) || w->isEnabled()) return nullptr;
        return split;
    }

    QPointer<frmMov_ContrasenasValidaConta> open(ReceiptStandIn& opener, int row)
    {
        if (!showActive(&opener)) return nullptr;
        opener.lvData->selectRow(row);
        opener.lvData->setFocus();
        // Enter on the list reaches openSelected through the keyDown connection.
        QTest::keyClick(opener.lvData, Qt::Key_Return);
        QPointer<frmMov_ContrasenasValidaConta> w = opener.conta;
        if (!w || !QTest::qWaitForWindowActive(w)) return nullptr;
        return w;
    }

private slots:
    // Registration makes the accounting window, the split and the expense look-up creatable by
    // name.
    void initTestCase()
    {
        registerMasterDataWindows();
        registerPayablesWindows();
    }

    void opensWithTheDocumentAndItsLines()
    {
        // Declared first, so its destructor runs after every other local of the test. Every test
        // below keeps this order.
        CloseAll closeAll;
        test::TestCompany co;
        seed(co);
        ScriptedDialogs dialogs;
        ReceiptStandIn opener;
        fillOpener(opener);
        // Row 1 is document 102, the receipt that already has lines.
        auto w = open(opener, 1);
        QVERIFY(w);
        QVERIFY(dialogs.shown.isEmpty());

        QCOMPARE(w->windowTitle(), QStringLiteral("Validacion Contable"));
        // The window tag holds the IdTabla of the document it books.
        QCOMPARE(w->tag(), QStringLiteral("102"));
        QCOMPARE(w->lblTipo->text(), QStringLiteral("RECIBO"));
        QCOMPARE(w->lblNumero->text(), QStringLiteral("55"));
        QCOMPARE(w->lblBase->text(), QStringLiteral("300.00"));
        QCOMPARE(w->Observaciones->toPlainText(), QStringLiteral("Recibo de caja"));
        // The stored entry date, read from the server.
        QCOMPARE(w->FechaPol->date(), QDate(2021, 3, 4));
        QCOMPARE(w->FechaPol->text(), QStringLiteral("04-Mar-2021"));
        QCOMPARE(w->IdCuenta->mask(), QString::fromLatin1(kMask));
        // Both seeded branches are listed before any line is typed.
        QCOMPARE(w->IdSucursal->rowCount(), 2);
        // A receipt (no tax): the taxed value is off.
        QVERIFY(!w->ValorG->isEnabled());
        QVERIFY(w->cAgregar->isEnabled());
        QVERIFY(w->btValidar->isEnabled());
        QCOMPARE(w->btLimpiar->toolTip(), QStringLiteral("Eliminar la poliza actual y comenzar de nuevo"));
        QCOMPARE(w->btRegresar->text(), QStringLiteral("Salir"));
        QCOMPARE(w->lNota->text(), QStringLiteral("[DEL] - Elimina linea seleccionada"));

        EntryLinesGrid* g = w->vsData;
        // The grid has 13 columns. Column 0 is not checked, columns 1 to 7 are hidden ids and
        // names, and 8 to 12 show the code, the account, the cost-centre path, Debe and Haber.
        QCOMPARE(g->cols(), 13);
        const QStringList headers{"IdTabla", "IdSucursal", "Sucursal", "IdCentroCosto", "Centro de Costo", "IdSeccion",
                                  "Seccion", "Codigo", "Cuenta", "Centro de Costo", "Debe", "Haber"};
        for (int c = 1; c < 13; ++c) {
            QCOMPARE(g->textMatrix(0, c), headers[c - 1]);
            QCOMPARE(g->colHidden(c), c <= 7);
        }
        // Grid rows are: header row 0, then one row per line, then a blank row, then the totals
        // row. For this document that is 501, 502, blank and totals, each non-line row carrying id
        // "0".
        QCOMPARE(column(g, 1), (QStringList{"501", "502", "0", "0"}));
        QCOMPARE(column(g, 8), (QStringList{"6-1-01-01-001", "2-1-01-01-001", "", ""}));
        QCOMPARE(column(g, 9), (QStringList{"PAPELERIA Y UTILES", "PROVEEDORES LOCALES", "", "Sumas..: "}));
        // Totals row 4 sums each side: Debe 300.00 + 0.00 and Haber 0.00 + 300.00, so the seeded
        // entry balances.
        QCOMPARE(column(g, 11), (QStringList{"300.00", "0.00", "", "300.00"}));
        QCOMPARE(column(g, 12), (QStringList{"0.00", "300.00", "", "300.00"}));
        // Only the totals row is bold. The line rows are not.
        for (int c = 9; c <= 12; ++c) QVERIFY(g->cellBold(4, c));
        QVERIFY(!g->cellBold(1, 9));
        QCOMPARE(g->colAlignment(11), FlexGrid::Align::Right);
        // An exempt line is not blue.
        QVERIFY(g->cellForeColor(1, 9) != EntryLinesGrid::taxedColor());
        // Reading the stored date sent nothing back.
        QCOMPARE(storedDate(co, 102), QDateTime(QDate(2021, 3, 4), QTime(0, 0)));
    }

    void aDocumentWithoutLinesShowsOnlyTheHeader()
    {
        CloseAll closeAll;
        test::TestCompany co;
        seed(co);
        ScriptedDialogs dialogs;
        ReceiptStandIn opener;
        fillOpener(opener);
        // Row 0 is document 101, an invoice with no stored lines and no stored date.
        auto w = open(opener, 0);
        QVERIFY(w);
        // With no lines, no blank or totals row is added either, only the header.
        QCOMPARE(w->vsData->rows(), 1);
        QVERIFY(w->ValorG->isEnabled());
        // No stored date: the server's, which is not sent back.
        QCOMPARE(w->FechaPol->date(), QDate::currentDate());
        // coalesce turns NULL into the text "null", so this proves that showing a date did not
        // store one.
        QCOMPARE(co.scalar(QStringLiteral("SELECT coalesce(FechaPol, 'null') FROM PagosContrasenasDet WHERE IdTabla = 101")),
                 QStringLiteral("null"));
        QVERIFY(dialogs.shown.isEmpty());
    }

    void aSupplierWithoutPayableAccountClosesTheWindow()
    {
        CloseAll closeAll;
        test::TestCompany co;
        seed(co);
        ScriptedDialogs dialogs;
        ReceiptStandIn opener;
        fillOpener(opener);
        // Calls openSelected directly on row 2, the supplier without a payable account, instead of
        // going through open(). The window never becomes active, so open() would wait for nothing.
        QVERIFY(showActive(&opener));
        opener.lvData->selectRow(2);
        opener.openSelected();
        QPointer<frmMov_ContrasenasValidaConta> w = opener.conta;
        QTRY_COMPARE(dialogs.messages(), QStringList{"El proveedor no tiene cuenta contable para pagos asignada"});
        QCOMPARE(dialogs.lastTitle(), QStringLiteral("Error"));
        // The window may close or be deleted. Either one passes.
        QTRY_VERIFY(!w || !w->isVisible());
        QVERIFY(opener.isEnabled());
        QTRY_VERIFY(opener.isActiveWindow());
    }

    void commandTexts()
    {
        CloseAll closeAll;
        test::TestCompany co;
        seed(co);
        ScriptedDialogs dialogs;
        ReceiptStandIn opener;
        fillOpener(opener);
        auto w = open(opener, 0);
        QVERIFY(w);
        // Each command builder returns the stored-procedure name, an option code and named
        // parameters. test::sent captures them without running anything.
        QCOMPARE(test::sent(w->cuentaPagosCommand()),
                 test::SentCall("zebGetPagosContrasenas", "04", {{"IdTabla", 101}}));
        QCOMPARE(test::sent(w->partidaCommand()), test::SentCall("zebGetPagosContrasenas", "05", {{"IdOrigen", 101}}));
        QCOMPARE(test::sent(w->documentoImpuestoCommand()),
                 test::SentCall("zebGetDocumentosGastos", "02", {{"IdDocGasto", 1}}));
        QCOMPARE(test::sent(w->clearCommand()), test::SentCall("zebSetPagosContrasenas", "04", {{"IdOrigen", 101}}));
        QCOMPARE(test::sent(w->deleteLineCommand(QStringLiteral("7"))),
                 test::SentCall("zebSetPagosContrasenas", "12", {{"IdTabla", 7}}));

        // Sets the expense id through the control tag, the place where the look-up leaves it.
        setControlTag(w->IdGasto, QStringLiteral("3"));
        w->IdCuenta->setValue(QStringLiteral("610102002"));
        w->IdSucursal->selectRow(0);
        // Formatted text goes in. The command below carries the plain number 1120.
        w->ValorG->setText(QStringLiteral("1,120.00"));
        w->ValorE->setText(QStringLiteral("0.00"));
        w->FechaPol->setDate(QDate(2021, 3, 10));
        // The apostrophe goes through as a parameter value, unchanged.
        w->Observaciones->setPlainText(QStringLiteral("Pago O'Brien"));
        QCOMPARE(test::sent(w->gastoCommand()), test::SentCall("zebGetGastosCompra", "01", {{"IdGasto", 3}}));
        QCOMPARE(test::sent(w->cuentaCommand()),
                 test::SentCall("zebGetContaCuentas", "06", {{"IdCuenta", "610102002"}}));
        // Only the branch is chosen, so the cost centre and section go out empty. The
        // purchase-book split values are 0 because the split was never opened.
        QCOMPARE(test::sent(w->addLineCommand()),
                 test::SentCall("zebSetPagosContrasenas", "09", {{"IdOrigen", 101}, {"IdGasto", 3},
                                                                 {"IdCuenta", "610102002"}, {"IdSucursal", "01"},
                                                                 {"IdCentroCosto", ""}, {"IdSeccion", ""},
                                                                 {"ValorE", 0}, {"ValorG", 1120}, {"vBienes", 0},
                                                                 {"vServicios", 0}, {"vCombustible", 0}}));
        QCOMPARE(test::sent(w->setDateCommand()),
                 test::SentCall("zebSetPagosContrasenas", "11", {{"FechaPol", QDate(2021, 3, 10)}, {"IdTabla", 101}}));
        QCOMPARE(test::sent(w->validateCommand()),
                 test::SentCall("zebSetPagosContrasenas", "10", {{"IdOrigen", 101}, {"FechaPol", QDate(2021, 3, 10)},
                                                                 {"Observaciones", "Pago O'Brien"}}));
    }

    // The seed gives no agency, so no split opens and the server computes the VAT itself.
    void addsATaxedLine()
    {
        CloseAll closeAll;
        test::TestCompany co;
        seed(co);
        ScriptedDialogs dialogs;
        ReceiptStandIn opener;
        fillOpener(opener);
        auto w = open(opener, 0);
        QVERIFY(w);

        typeMasked(w->IdCuenta, QStringLiteral("610101001"));
        // Enter on a valid account fills its name and moves focus to the branch list.
        QTest::keyClick(w->IdCuenta, Qt::Key_Return);
        QCOMPARE(w->Cuenta->text(), QStringLiteral("PAPELERIA Y UTILES"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->IdSucursal));
        typeInto(w->ValorG, QStringLiteral("1120"));
        QTest::keyClick(w->ValorG, Qt::Key_Return);
        // Enter formats the typed 1120 as 1,120.00 and zeroes the exempt value.
        QCOMPARE(w->ValorG->text(), QStringLiteral("1,120.00"));
        QCOMPARE(w->ValorE->text(), QStringLiteral("0.00"));
        QVERIFY(!w->splitDialog());
        QTest::mouseClick(w->cAgregar, Qt::LeftButton);
        QVERIFY(dialogs.shown.isEmpty());

        // The server built the lines: the account without VAT, the VAT, the supplier.
        EntryLinesGrid* g = w->vsData;
        // At the 12% rate, 1,120.00 splits as 1,120.00 / 1.12 = 1,000.00 for the expense, plus
        // 120.00 VAT. The supplier line takes the full 1,120.00 on Haber, so both sums are
        // 1,120.00.
        QCOMPARE(g->lineCount(), 3);
        QCOMPARE(column(g, 8), (QStringList{"6-1-01-01-001", "1-1-03-01-001", "2-1-01-01-001", "", ""}));
        QCOMPARE(column(g, 11), (QStringList{"1,000.00", "120.00", "0.00", "", "1,120.00"}));
        QCOMPARE(column(g, 12), (QStringList{"0.00", "0.00", "1,120.00", "", "1,120.00"}));
        QCOMPARE(g->debeTotal(), 1120.0);
        // The line that carries the taxed value is blue.
        for (int c = 1; c <= 12; ++c) QCOMPARE(g->cellForeColor(1, c), EntryLinesGrid::taxedColor());
        QVERIFY(g->cellForeColor(2, 9) != EntryLinesGrid::taxedColor());
        // No expense was picked, so IdGasto is stored as 0 with the taxed value 1120.
        QCOMPARE(co.scalar(QStringLiteral("SELECT IdGasto || '/' || ValorG FROM PagosCxPDet "
                                          "WHERE IdContrasenaDet = 101 AND Tipo = 'G'")),
                 QStringLiteral("0/1120.0"));

        // Ready for the next line.
        QCOMPARE(w->IdCuenta->value(), QString());
        QCOMPARE(w->Cuenta->text(), QString());
        QCOMPARE(w->ValorG->text(), QStringLiteral("0.00"));
        QCOMPARE(w->ValorE->text(), QStringLiteral("0.00"));
        QCOMPARE(w->LCDetalle1->text(), QStringLiteral("0.00"));
        QCOMPARE(w->LCDetalle3->text(), QStringLiteral("0.00"));
        QCOMPARE(w->IdSucursal->rowCount(), 2);
        QCOMPARE(w->IdSucursal->tag(), QString());
        QCOMPARE(w->IdCentroCosto->rowCount(), 0);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->IdGasto));
    }

    void anExpensePickedGivesItsAccount()
    {
        CloseAll closeAll;
        test::TestCompany co;
        seed(co);
        ScriptedDialogs dialogs;
        ReceiptStandIn opener;
        fillOpener(opener);
        auto w = open(opener, 0);
        QVERIFY(w);

        // F1 in the expense opens the look-up of expenses.
        w->IdGasto->setFocus();
        QTest::keyClick(w->IdGasto, Qt::Key_F1);
        // The first read may run before the look-up is active. The QTRY below keeps re-reading
        // until it is.
        auto* lookup = qobject_cast<zConsultas*>(QApplication::activeWindow());
        QTRY_VERIFY((lookup = qobject_cast<zConsultas*>(QApplication::activeWindow())));
        QCOMPARE(lookup->windowTitle(), QStringLiteral("Consulta de Gastos"));
        // The accounting window stays disabled while the look-up is open.
        QVERIFY(!w->isEnabled());
        // "papel" matches exactly one seeded expense.
        QTest::keyClicks(lookup->Consulta, QStringLiteral("papel"));
        QTest::keyClick(lookup->Consulta, Qt::Key_Return);
        QCOMPARE(lookup->lvData->rowCount(), 1);
        lookup->lvData->selectRow(0);
        lookup->lvData->setFocus();
        QTest::keyClick(lookup->lvData, Qt::Key_Return);
        QTRY_VERIFY(w->isActiveWindow());
        QCOMPARE(w->IdGasto->text(), QStringLiteral("PAPELERIA"));
        QCOMPARE(controlTag(w->IdGasto), QStringLiteral("1"));

        // Leaving the expense brings its account; another account typed is overruled.
        QTest::keyClick(w->IdGasto, Qt::Key_Return);
        // Enter on the expense copies its account into IdCuenta.
        QCOMPARE(w->IdCuenta->value(), QStringLiteral("610101001"));
        typeMasked(w->IdCuenta, QStringLiteral("610102002"));
        typeInto(w->ValorG, QStringLiteral("112"));
        // The add uses the expense's own account, not the 610102002 typed over it, as the stored
        // line shows.
        QTest::mouseClick(w->cAgregar, Qt::LeftButton);
        QCOMPARE(dialogs.messages(), QStringList());
        QCOMPARE(co.scalar(QStringLiteral("SELECT IdGasto || '/' || IdCuenta FROM PagosCxPDet "
                                          "WHERE IdContrasenaDet = 101 AND Tipo = 'G'")),
                 QStringLiteral("1/610101001"));
    }

    void anExpenseWithoutAccountAddsNothing()
    {
        CloseAll closeAll;
        test::TestCompany co;
        seed(co);
        ScriptedDialogs dialogs;
        ReceiptStandIn opener;
        fillOpener(opener);
        auto w = open(opener, 0);
        QVERIFY(w);
        w->IdCuenta->setValue(QStringLiteral("610101001"));
        w->Cuenta->setText(QStringLiteral("PAPELERIA Y UTILES"));
        // As the look-up leaves it.
        setControlTag(w->IdGasto, QStringLiteral("2"));
        setControlText(w->IdGasto, QStringLiteral("DONACIONES"));
        w->ValorE->setText(QStringLiteral("50.00"));
        w->cAgregar->click();
        // Two messages in this order: first the expense, then the account it left blank. The
        // account box is then cleared, and nothing is stored.
        QCOMPARE(dialogs.messages(), (QStringList{"El gasto no tiene cuenta contable asignada", "Cuenta Invalida"}));
        QCOMPARE(w->IdCuenta->value(), QString());
        QCOMPARE(w->Cuenta->text(), QString());
        QCOMPARE(lineCount(co, 101), 0);
    }

    void entryChecksBeforeAdding_data()
    {
        QTest::addColumn<QString>("account");
        // 0 means nothing is chosen, 1 means the branch, 2 adds the cost centre, 3 adds the
        // section. The checks run in that order, so each row reports the first missing level.
        QTest::addColumn<int>("dimensions");   // branch, cost centre, section chosen
        QTest::addColumn<QString>("exempt");
        QTest::addColumn<QString>("message");
        QTest::newRow("branch") << "610101002" << 0 << "100" << "La sucursal es obligatoria en esta cuenta";
        QTest::newRow("cost centre") << "610101002" << 1 << "100" << "El centro de costo es obligatorio en esta cuenta";
        QTest::newRow("section") << "610101002" << 2 << "100" << "La seccion es obligatoria en esta cuenta";
        // All three levels are chosen but no value is given, so the value check is the one that
        // fails.
        QTest::newRow("no value") << "610101002" << 3 << "" << "Debe Ingresar un valor en el debe o el haber";
        // The unknown account fails before any dimension is asked for.
        QTest::newRow("unknown account") << "999999999" << 0 << "100" << "Cuenta Invalida";
        QTest::newRow("all there") << "610101002" << 3 << "100" << "";
    }

    void entryChecksBeforeAdding()
    {
        QFETCH(QString, account);
        QFETCH(int, dimensions);
        QFETCH(QString, exempt);
        QFETCH(QString, message);
        CloseAll closeAll;
        test::TestCompany co;
        seed(co);
        ScriptedDialogs dialogs;
        ReceiptStandIn opener;
        fillOpener(opener);
        auto w = open(opener, 0);
        QVERIFY(w);
        w->IdCuenta->setValue(account);
        if (dimensions >= 1) w->IdSucursal->selectRow(0);
        // Choosing branch 01 loads its two cost centres. With no branch chosen, the list stays
        // empty.
        QCOMPARE(w->IdCentroCosto->rowCount(), dimensions >= 1 ? 2 : 0);
        if (dimensions >= 2) w->IdCentroCosto->selectRow(0);
        QCOMPARE(w->IdSeccion->rowCount(), dimensions >= 2 ? 2 : 0);
        // Row 1 of the sections is COMPRAS, the name checked in the success branch.
        if (dimensions >= 3) w->IdSeccion->selectRow(1);
        if (!exempt.isEmpty()) w->ValorE->setText(exempt);
        w->cAgregar->click();
        QCOMPARE(dialogs.messages(), message.isEmpty() ? QStringList() : QStringList{message});
        if (!message.isEmpty()) {
            QCOMPARE(dialogs.lastTitle(), QStringLiteral("Error"));
            // Refusals are shown as information dialogs titled Error, and the typed account stays
            // for correction.
            QCOMPARE(dialogs.shown.first().icon, UserDialogs::Icon::Information);
            QCOMPARE(lineCount(co, 101), 0);
            QCOMPARE(w->IdCuenta->value(), account);
        } else {
            // The G and P lines of the one entry. The cost-centre column joins the three ids as
            // 01-01-02.
            QCOMPARE(lineCount(co, 101), 2);
            QCOMPARE(w->vsData->textMatrix(1, EntryLinesGrid::ColCentroDeCosto), QStringLiteral("01-01-02"));
            QCOMPARE(w->vsData->textMatrix(1, EntryLinesGrid::ColSeccion), QStringLiteral("COMPRAS"));
        }
    }

    void aLeftAccountIsChecked()
    {
        CloseAll closeAll;
        test::TestCompany co;
        seed(co);
        ScriptedDialogs dialogs;
        ReceiptStandIn opener;
        fillOpener(opener);
        auto w = open(opener, 0);
        QVERIFY(w);
        typeMasked(w->IdCuenta, QStringLiteral("999"));
        // Enter on an unknown account reports it and keeps focus in the box.
        QTest::keyClick(w->IdCuenta, Qt::Key_Return);
        QTRY_COMPARE(dialogs.messages(), QStringList{"Cuenta Invalida"});
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->IdCuenta));

        // "Salir" leaves without checking.
        dialogs.clear();
        // Salir closes the window without checking the invalid account.
        QTest::mouseClick(w->btRegresar, Qt::LeftButton);
        QTRY_VERIFY(!w || !w->isVisible());
        // A short wait gives any deferred check a chance to show a dialog before the check for
        // none.
        QTest::qWait(20);
        QVERIFY(dialogs.shown.isEmpty());
        QTRY_VERIFY(opener.isActiveWindow());
    }

    void theSplitOfAGTCompany()
    {
        CloseAll closeAll;
        test::TestCompany co;
        // Lower-case "gt" still opens the split here.
        seed(co, QStringLiteral("gt"));
        ScriptedDialogs dialogs;
        ReceiptStandIn opener;
        fillOpener(opener);
        auto w = open(opener, 0);
        QVERIFY(w);
        QPointer<frmMov_LibroComprasData> split = openSplit(w);
        QVERIFY(split);
        // The split's tag is the taxed value it must sum to, and its caller is the waiting window.
        QCOMPARE(split->tag(), QStringLiteral("1120"));
        QCOMPARE(split->purchaseBookCaller(), static_cast<QWidget*>(w.data()));
        typeInto(split->LCDetalle[0], QStringLiteral("1000"));
        QTest::keyClick(split->LCDetalle[0], Qt::Key_Return);
        typeInto(split->LCDetalle[1], QStringLiteral("100"));
        QTest::keyClick(split->LCDetalle[1], Qt::Key_Return);
        // The split is 1000 + 100 + 20 = 1120, equal to the taxed value. Enter on the third box
        // closes the split.
        typeInto(split->LCDetalle[2], QStringLiteral("20"));
        QTest::keyClick(split->LCDetalle[2], Qt::Key_Return);
        QTRY_VERIFY(!split);

        QCOMPARE(w->LCDetalle1->text(), QStringLiteral("1,000.00"));
        QCOMPARE(w->LCDetalle2->text(), QStringLiteral("100.00"));
        // The third detail comes back unformatted as "20", unlike the first two.
        QCOMPARE(w->LCDetalle3->text(), QStringLiteral("20"));
        QVERIFY(w->isEnabled());
        // The Enter went on from ValorE to "Agregar", and Enter there adds.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->cAgregar));
        QTest::keyClick(w->cAgregar, Qt::Key_Return);
        QVERIFY(dialogs.shown.isEmpty());
        // The split is stored in full on the G line.
        QCOMPARE(co.scalar(QStringLiteral("SELECT vBienes || '/' || vServicios || '/' || vCombustible FROM PagosCxPDet "
                                          "WHERE IdContrasenaDet = 101 AND Tipo = 'G'")),
                 QStringLiteral("1000.0/100.0/20.0"));
    }

    // The window waits on its split: a click on it, as the window manager
    // makes it active, leaves the split in front with the keys.
    void aClickOnTheWaitingWindowKeepsTheSplitInFront()
    {
        CloseAll closeAll;
        test::TestCompany co;
        seed(co, QStringLiteral("gt"));
        ScriptedDialogs dialogs;
        ReceiptStandIn opener;
        fillOpener(opener);
        auto w = open(opener, 0);
        QVERIFY(w);
        QPointer<frmMov_LibroComprasData> split = openSplit(w);
        QVERIFY(split);

        // The activated signal shows that the click reached the waiting window before the split
        // took the keys back.
        QSignalSpy activated(w.data(), &KeloWindow::activated);
        QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, w->rect().center());
        // Requests activation the way a window manager does on a click, so the test doesn't depend
        // on the platform raising the window.
        w->windowHandle()->requestActivate();
        QTRY_VERIFY(!activated.isEmpty());
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(split.data()));
        // Focus comes back to the split's first box, not to the disabled window.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(split->LCDetalle[0]));
        // What the focus posts for itself (the box's text selected) is done before a clerk's first key.
        QCoreApplication::processEvents();
        test::typeToWindow(split, QStringLiteral("1000"));
        QCOMPARE(split->LCDetalle[0]->text(), QStringLiteral("1000"));
        QVERIFY(!w->isEnabled());
        QVERIFY(dialogs.shown.isEmpty());
    }

    void theSplitIsComparedInCents_data()
    {
        QTest::addColumn<QString>("agencia");
        QTest::addColumn<QString>("taxed");
        QTest::addColumn<QStringList>("split");
        QTest::addColumn<QString>("message");
        const QString refused = QStringLiteral("Debe registrar el dato de libro de compras");
        QTest::newRow("matches") << "GT" << "1,120.00" << QStringList{"1,000.00", "120.00", "0.00"} << "";
        // 0.10 + 0.20 differs from 0.30 in doubles; to the cent they agree.
        QTest::newRow("cents doubles miss") << "GT" << "0.30" << QStringList{"0.10", "0.20", "0.00"} << "";
        // 50.00 + 49.99 is 9,999 cents against 10,000, so the add is refused.
        QTest::newRow("a cent short") << "GT" << "100.00" << QStringList{"50.00", "49.99", "0.00"} << refused;
        // Empty boxes on a GT company count as a split never given.
        QTest::newRow("never confirmed") << "GT" << "100.00" << QStringList{"", "", ""} << refused;
        // Outside GT, the split is not checked at all.
        QTest::newRow("not a GT company") << "SV" << "100.00" << QStringList{"", "", ""} << "";
    }

    void theSplitIsComparedInCents()
    {
        QFETCH(QString, agencia);
        QFETCH(QString, taxed);
        QFETCH(QStringList, split);
        QFETCH(QString, message);
        CloseAll closeAll;
        test::TestCompany co;
        seed(co, agencia);
        ScriptedDialogs dialogs;
        ReceiptStandIn opener;
        fillOpener(opener);
        auto w = open(opener, 0);
        QVERIFY(w);
        w->IdCuenta->setValue(QStringLiteral("610101001"));
        w->ValorG->setText(taxed);
        w->LCDetalle1->setText(split[0]);
        w->LCDetalle2->setText(split[1]);
        w->LCDetalle3->setText(split[2]);
        // The split boxes are set directly, without opening the split dialog, so only the check
        // made at add time is tested.
        w->cAgregar->click();
        QCOMPARE(dialogs.messages(), message.isEmpty() ? QStringList() : QStringList{message});
        // A line is stored exactly when no message was shown.
        QCOMPARE(lineCount(co, 101) > 0, message.isEmpty());
    }

    void leavingTheTaxedValueOutsideGTOpensNoSplit()
    {
        CloseAll closeAll;
        test::TestCompany co;
        seed(co, QStringLiteral("SV"));
        ScriptedDialogs dialogs;
        ReceiptStandIn opener;
        fillOpener(opener);
        auto w = open(opener, 0);
        QVERIFY(w);
        w->ValorE->setText(QStringLiteral("5.00"));
        typeInto(w->ValorG, QStringLiteral("10"));
        QTest::keyClick(w->ValorG, Qt::Key_Return);
        QVERIFY(!w->splitDialog());
        QVERIFY(w->isEnabled());
        QCOMPARE(w->ValorE->text(), QStringLiteral("0.00"));
        // And an exempt value clears the taxed one.
        typeInto(w->ValorE, QStringLiteral("7"));
        QTest::keyClick(w->ValorE, Qt::Key_Return);
        QCOMPARE(w->ValorE->text(), QStringLiteral("7.00"));
        QCOMPARE(w->ValorG->text(), QStringLiteral("0.00"));
    }

    // A line carries the value typed last: the other becomes 0.00, and a
    // taxed value cleared takes its purchase-book split with it, so the line
    // posts only what the boxes show.
    void aLineTakesTheValueTypedLast_data()
    {
        QTest::addColumn<QString>("agencia");
        QTest::addColumn<bool>("taxedFirst");
        QTest::addColumn<QString>("stored");
        // Each stored string is ValorE/ValorG/vBienes/vServicios/vCombustible.
        QTest::newRow("taxed first") << "SV" << true << "265.5/0.0/0.0/0.0/0.0";
        QTest::newRow("exempt first") << "SV" << false << "0.0/500.0/0.0/0.0/0.0";
        QTest::newRow("taxed first, purchase book") << "GT" << true << "265.5/0.0/0.0/0.0/0.0";
        // With the taxed value typed last, its split 500/0/0 is stored beside it.
        QTest::newRow("exempt first, purchase book") << "GT" << false << "0.0/500.0/500.0/0.0/0.0";
    }

    void aLineTakesTheValueTypedLast()
    {
        QFETCH(QString, agencia);
        QFETCH(bool, taxedFirst);
        QFETCH(QString, stored);
        CloseAll closeAll;
        test::TestCompany co;
        seed(co, agencia);
        // 765.50 is 500.00 + 265.50, so neither value typed below exceeds the document value.
        co.sql(QStringLiteral("UPDATE PagosContrasenasDet SET Valor = 765.50 WHERE IdTabla = 101"));
        ScriptedDialogs dialogs;
        ReceiptStandIn opener;
        fillOpener(opener);
        auto w = open(opener, 0);
        QVERIFY(w);
        typeMasked(w->IdCuenta, QStringLiteral("610101001"));
        QTest::keyClick(w->IdCuenta, Qt::Key_Return);
        auto typeTaxed = [&] {
            typeInto(w->ValorG, QStringLiteral("500"));
            QTest::keyClick(w->ValorG, Qt::Key_Return);
            // Outside GT, Enter on the taxed value opens no split, so the lambda is done.
            if (agencia != QLatin1String("GT")) return;
            QPointer<frmMov_LibroComprasData> split = w->splitDialog();
            QVERIFY(split);
            QVERIFY(QTest::qWaitForWindowActive(split));
            typeInto(split->LCDetalle[0], QStringLiteral("500"));
            QTest::keyClick(split->LCDetalle[0], Qt::Key_Return);
            typeInto(split->LCDetalle[1], QStringLiteral("0"));
            QTest::keyClick(split->LCDetalle[1], Qt::Key_Return);
            typeInto(split->LCDetalle[2], QStringLiteral("0"));
            QTest::keyClick(split->LCDetalle[2], Qt::Key_Return);
            QTRY_VERIFY(!split);
            QVERIFY(QTest::qWaitForWindowActive(w));
        };
        auto typeExempt = [&] {
            typeInto(w->ValorE, QStringLiteral("265.50"));
            QTest::keyClick(w->ValorE, Qt::Key_Return);
        };
        // Whichever value is typed second clears the other one.
        if (taxedFirst) {
            typeTaxed();
            typeExempt();
        } else {
            typeExempt();
            typeTaxed();
        }
        QCOMPARE(w->ValorG->text(), taxedFirst ? QStringLiteral("0.00") : QStringLiteral("500.00"));
        QCOMPARE(w->ValorE->text(), taxedFirst ? QStringLiteral("265.50") : QStringLiteral("0.00"));
        // The exempt value typed last cleared the taxed value, and with it the split details.
        if (taxedFirst)
            QCOMPARE((QStringList{w->LCDetalle1->text(), w->LCDetalle2->text(), w->LCDetalle3->text()}),
                     (QStringList{"0.00", "0.00", "0.00"}));
        QTest::mouseClick(w->cAgregar, Qt::LeftButton);
        // On failure, the recorded messages are joined with | into the test output.
        QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.messages().join('|')));
        QCOMPARE(co.scalar(QStringLiteral("SELECT ValorE || '/' || ValorG || '/' || vBienes || '/' || vServicios || '/' "
                                          "|| vCombustible FROM PagosCxPDet WHERE IdContrasenaDet = 101 AND Tipo = 'G'")),
                 stored);
    }

    void aRefusedLineIsShownAndTheFieldsStay()
    {
        CloseAll closeAll;
        test::TestCompany co;
        seed(co);
        ScriptedDialogs dialogs;
        ReceiptStandIn opener;
        fillOpener(opener);
        auto w = open(opener, 0);
        QVERIFY(w);
        w->IdCuenta->setValue(QStringLiteral("610101001"));
        // 5,000.00 exceeds document 101's 1,120.00, so the server refuses the line.
        w->ValorE->setText(QStringLiteral("5,000.00"));
        w->cAgregar->click();
        QCOMPARE(dialogs.messages(),
                 QStringList{"El total de la partida (5,000.00) excede el valor del documento (1,120.00)"});
        QCOMPARE(dialogs.lastTitle(), QStringLiteral("Error"));
        // A refusal leaves the account and the value in place and stores no line.
        QCOMPARE(w->IdCuenta->value(), QStringLiteral("610101001"));
        QCOMPARE(w->ValorE->text(), QStringLiteral("5,000.00"));
        QCOMPARE(w->vsData->rows(), 1);
        QCOMPARE(lineCount(co, 101), 0);
    }

    void deleteRemovesALineButNotTheTotals()
    {
        CloseAll closeAll;
        test::TestCompany co;
        seed(co);
        // Adds two entries to document 101: group 601 (100.00) and group 603 (20.00), each with
        // its G and P lines.
        co.sql(QStringLiteral(R"(
            INSERT INTO PagosCxPDet (IdTabla, IdContrasenaDet, IdGrupo, Tipo, IdGasto, IdCuenta, Debe, Haber, ValorE) VALUES
                (601, 101, 601, 'G', 0, '610101001', 100, 0, 100), (602, 101, 601, 'P', 0, '210101001', 0, 100, 0),
                (603, 101, 603, 'G', 0, '610102002', 20, 0, 20), (604, 101, 603, 'P', 0, '210101001', 0, 20, 0);
        )"));
        ScriptedDialogs dialogs;
        ReceiptStandIn opener;
        fillOpener(opener);
        auto w = open(opener, 0);
        QVERIFY(w);
        EntryLinesGrid* g = w->vsData;
        // Seven rows: the header, four lines, a blank row and the totals row.
        QCOMPARE(g->rows(), 7);

        // The totals row stands for no line.
        g->setFocus();
        // Row 6 is the totals row. Delete there removes nothing.
        g->select(6, 9, 6, 9);
        QTest::keyClick(g, Qt::Key_Delete);
        QCOMPARE(lineCount(co, 101), 4);
        QCOMPARE(g->rows(), 7);

        g->select(3, 9, 3, 9);
        QTest::keyClick(g, Qt::Key_Delete);
        QVERIFY(dialogs.shown.isEmpty());
        QCOMPARE(lineCount(co, 101), 2);
        QCOMPARE(column(g, 1), (QStringList{"601", "602", "0", "0"}));
        // After the reload, row 4 is the totals row. Debe is now only group 601's 100.00.
        QCOMPARE(g->textMatrix(4, EntryLinesGrid::ColDebe), QStringLiteral("100.00"));
    }

    void theUsersDateIsStored()
    {
        CloseAll closeAll;
        test::TestCompany co;
        seed(co);
        ScriptedDialogs dialogs;
        ReceiptStandIn opener;
        fillOpener(opener);
        auto w = open(opener, 0);
        QVERIFY(w);
        // Focus is set first, as a clerk's edit would. The date change is stored at once, with no
        // dialog.
        w->FechaPol->setFocus();
        w->FechaPol->setDate(QDate(2021, 3, 10));
        QVERIFY(dialogs.shown.isEmpty());
        QCOMPARE(storedDate(co, 101), QDateTime(QDate(2021, 3, 10), QTime(0, 0)));
    }

    void validatingMarksTheDocumentInTheOpener()
    {
        CloseAll closeAll;
        test::TestCompany co;
        seed(co);
        ScriptedDialogs dialogs;
        ReceiptStandIn opener;
        fillOpener(opener);
        auto w = open(opener, 1);
        QVERIFY(w);
        // The note includes an apostrophe, a semicolon and an accented letter. All of them must
        // come back unchanged.
        w->Observaciones->setPlainText(QStringLiteral("Pago a O'Brien; sin retención"));
        // The user moves on to another document of the opener meanwhile.
        opener.lvData->selectRow(0);
        QTest::mouseClick(w->btValidar, Qt::LeftButton);
        QVERIFY(dialogs.shown.isEmpty());
        QTRY_VERIFY(!w || !w->isVisible());

        // Columns 7, 8 and 9 of the opener row take the mark, the entry date and the note.
        QCOMPARE(opener.lvData->text(1, 7), QStringLiteral("*"));
        QCOMPARE(opener.lvData->text(1, 8), QStringLiteral("04-Mar-2021"));
        QCOMPARE(opener.lvData->text(1, 9), QStringLiteral("Pago a O'Brien; sin retención"));
        QCOMPARE(opener.lvData->text(0, 7), QString());
        QCOMPARE(co.scalar(QStringLiteral("SELECT Validada || '|' || Observaciones FROM PagosContrasenasDet "
                                          "WHERE IdTabla = 102")),
                 QStringLiteral("*|Pago a O'Brien; sin retención"));
        QVERIFY(opener.isEnabled());
        QTRY_VERIFY(opener.isActiveWindow());
    }

    void aRefusedValidationKeepsTheWindow()
    {
        CloseAll closeAll;
        test::TestCompany co;
        seed(co);
        ScriptedDialogs dialogs;
        ReceiptStandIn opener;
        fillOpener(opener);
        auto w = open(opener, 0);
        QVERIFY(w);
        // Document 101 has no lines, so the validation is refused and the window stays open.
        w->btValidar->click();
        QCOMPARE(dialogs.messages(), QStringList{"La partida del documento no tiene lineas"});
        QCOMPARE(dialogs.lastTitle(), QStringLiteral("Error"));
        QVERIFY(w && w->isVisible());
        QCOMPARE(opener.lvData->text(0, 7), QString());
        QCOMPARE(co.scalar(QStringLiteral("SELECT Validada FROM PagosContrasenasDet WHERE IdTabla = 101")), QString());
    }

    void aValidatedDocumentIsClearedToStartAgain()
    {
        CloseAll closeAll;
        test::TestCompany co;
        seed(co);
        co.sql(QStringLiteral("UPDATE PagosContrasenasDet SET Validada = '*' WHERE IdTabla = 102"));
        ScriptedDialogs dialogs;
        ReceiptStandIn opener;
        fillOpener(opener);
        opener.lvData->setText(1, 7, QStringLiteral("*"));
        auto w = open(opener, 1);
        QVERIFY(w);
        QCOMPARE(w->Validada->text(), QStringLiteral("*"));
        // A validated document can't take lines or be validated again. It can only be cleared.
        QVERIFY(!w->cAgregar->isEnabled());
        QVERIFY(!w->btValidar->isEnabled());
        QVERIFY(w->btLimpiar->isEnabled());
        QCOMPARE(w->vsData->lineCount(), 2);

        // Still so after coming back from another window.
        QVERIFY(showActive(&opener));
        QVERIFY(showActive(w));
        QVERIFY(!w->cAgregar->isEnabled());

        // Clearing removes the stored lines, the mark in the window, the mark in the opener row
        // and the mark in the table, then re-enables adding.
        QTest::mouseClick(w->btLimpiar, Qt::LeftButton);
        QVERIFY(dialogs.shown.isEmpty());
        QCOMPARE(w->vsData->rows(), 1);
        QCOMPARE(lineCount(co, 102), 0);
        QCOMPARE(w->Validada->text(), QString());
        QCOMPARE(opener.lvData->text(1, 7), QString());
        QCOMPARE(co.scalar(QStringLiteral("SELECT Validada FROM PagosContrasenasDet WHERE IdTabla = 102")), QString());
        QVERIFY(w->cAgregar->isEnabled());
        QVERIFY(w->btValidar->isEnabled());
    }

    // A clear the server refuses leaves the document marked as it is.
    void aRefusedClearChangesNoMark()
    {
        CloseAll closeAll;
        test::TestCompany co;
        seed(co);
        ScriptedDialogs dialogs;
        ReceiptStandIn opener;
        fillOpener(opener);
        opener.lvData->setText(1, 7, QStringLiteral("*"));
        auto w = open(opener, 1);
        QVERIFY(w);
        // The table changes only after the window is open. The receipt's Estado 'V' makes the
        // server refuse the clear.
        co.sql(QStringLiteral("UPDATE PagosContrasenasDet SET Validada = '*' WHERE IdTabla = 102;"
                              "UPDATE PagosContrasenas SET Estado = 'V' WHERE IdContrasena = 15"));
        w->btLimpiar->click();
        QCOMPARE(dialogs.messages(),
                 QStringList{"La contraseña ya fue validada o anulada; su partida no se puede modificar"});
        // After the refusal, the window, the opener row and the grid keep their validated state.
        QCOMPARE(w->Validada->text(), QStringLiteral("*"));
        QCOMPARE(opener.lvData->text(1, 7), QStringLiteral("*"));
        QVERIFY(!w->cAgregar->isEnabled());
        QCOMPARE(w->vsData->lineCount(), 2);
    }
};

// The test main macro runs every private slot in order. The moc include is needed because Q_OBJECT
// is declared in this .cpp file.
KELO_TEST_MAIN(TestReceiptAccounting)
#include "test_receipt_accounting.moc"
