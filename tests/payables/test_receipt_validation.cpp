/*
 * Drives the payables receipt (contraseña) validation screens end to end with Qt Test against a
 * freshly seeded test company. Each test builds its own TestCompany, seeds it, and holds a
 * CloseAll guard so its windows are gone before the next test. The path under test runs from the
 * pending list, through the detail window opened from a list row, to the per-document accounting
 * window, and on to validation, which ends in the journal report preview. Reprint and cancellation
 * are also covered. ScriptedDialogs, Printers and TestSpreadsheet stand in for message boxes,
 * printing and the spreadsheet. Results are checked both on the widgets and on the database rows
 * the server writes.
 */
#include "masterdata/MasterDataWindows.h"
#include "payables/PayablesWindows.h"
#include "payables/arDiario.h"
#include "payables/frmMov_Contrasenas.h"
#include "payables/frmMov_ContrasenasValidaCon.h"
#include "payables/frmMov_ContrasenasValidaConta.h"
#include "payables/frmMov_LibroComprasData.h"
#include "payables/frmMov_ContrasenasValidaData.h"
#include "platform/excel/Workbook.h"
#include "platform/os/IniFile.h"
#include "platform/reporting/DirectPrinter.h"
#include "platform/reporting/ReportPreview.h"
#include "platform/ui/UserDialogs.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/widgets/ComboList.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/ListView.h"
#include "platform/widgets/MaskEdit.h"
#include "shell/MenuTable.h"
#include "shell/ShellWindows.h"
#include "shell/shared/ControlText.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/LoginState.h"
#include "support/SentCall.h"
#include "support/TestCompany.h"
#include "support/TestMain.h"
#include "support/TestPrinters.h"
#include "support/TestSpreadsheet.h"
#include "platform/widgets/DatePicker.h"
#include "platform/widgets/AmountInput.h"
#include "support/Screen.h"
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

using namespace kelo;

namespace {

using test::rowOf;
using test::rowTexts;
using test::shownWindow;

// Account display mask. It is written into SYSDATA, into the login state and onto the journal's
// IdCuenta control. Its 1+1+2+2+3 positions take a nine-digit account, so 610101001 shows as
// 6-1-01-01-001 in the journal checks.
const char* kMask = "#-#-##-##-###";
// The receipt printer's name. Printers registers it after the office printer, reprint selects it
// directly, and mainRoad stores it under PAGOS/PrnC in the ini file.
const QString kPrinter = QStringLiteral("EPSON TM-U220");

using kelo::test::CloseAll;

// The office printer (default) and the receipt printer.
struct Printers : test::TestPrinters {
    // Jobs sent to either name are collected in jobs, which reprint and mainRoad count and
    // inspect.
    Printers() : TestPrinters({QStringLiteral("OFICINA"), kPrinter}) {}
};

// A company with IVA 12% and five receipts: 15 pending with its two
// documents' entries validated (an invoice of 1,120.00 with VAT and an
// exempt receipt of 300.00), 16 pending with one document not validated,
// 17 pending without documents, 18 validated and 19 annulled.
void seed(test::TestCompany& co)
{
    // The numbers are chosen to add up. Receipt 15's invoice posts 1,000 expense plus 120 IVA (12%
    // of 1,000) against 1,120 to the supplier, and its receipt posts 300 against 300. That gives a
    // list total of 1,420.00. Receipts 18 ('V') and 19 ('A') must stay out of the pending list.
    co.sql(QStringLiteral(R"(
        INSERT INTO SYSDATA (NOMCORP, IVA, IdAgencia, ContaFormatoCuentas) VALUES
            ('COMERCIAL KELO, S.A.', 12, '', '#-#-##-##-###');
        INSERT INTO Parametros (Parametro, Valor) VALUES ('CuentaIVA', '110301001');
        INSERT INTO Monedas (IdMoneda, Descripcion, Signo, Tasa, Local) VALUES ('Q', 'QUETZALES', 'Q', 1, 1);
        INSERT INTO ContaCuentas (IdCuenta, Cuenta, Nivel, Detalle, RequiereSucursal, RequiereCentroCosto,
                                  RequiereSeccion, UsoDocumentos) VALUES
            ('610101001', 'PAPELERIA Y UTILES', 5, 1, 0, 0, 0, 1),
            ('110301001', 'IVA POR COBRAR', 5, 1, 0, 0, 0, 1),
            ('210101001', 'PROVEEDORES LOCALES', 5, 1, 0, 0, 0, 1);
        INSERT INTO Proveedores (IdProveedor, Nombre, IdMoneda, CuentaPagos) VALUES
            ('P0001', 'DISTRIBUIDORA EL SOL', 'Q', '210101001'), ('P0002', 'SERVICIOS GENERALES', 'Q', '210101001');
        INSERT INTO DocumentosGastos (IdDocGasto, Descripcion, Impuesto) VALUES (1, 'FACTURA', 'S'), (2, 'RECIBO', 'N');
        INSERT INTO PagosContrasenas (IdContrasena, IdProveedor, IdMoneda, FPago, Observaciones, Estado, FechaO,
                                      IdUsuarioCrea) VALUES
            (15, 'P0001', 'Q', '2021-04-15 00:00:00', 'Entrega parcial', 'P', '2021-03-05 10:00:00', 'luis'),
            (16, 'P0002', 'Q', '2021-04-16 00:00:00', '', 'P', '2021-03-06 16:30:00', 'luis'),
            (17, 'P0001', 'Q', '2021-04-17 00:00:00', '', 'P', '2021-03-07 08:00:00', 'luis'),
            (18, 'P0001', 'Q', '2021-04-18 00:00:00', '', 'V', '2021-03-08 08:00:00', 'luis'),
            (19, 'P0001', 'Q', '2021-04-19 00:00:00', '', 'A', '2021-03-09 08:00:00', 'luis');
        INSERT INTO PagosContrasenasDet (IdTabla, IdContrasena, IdDocGasto, Serie, Numero, Fecha, Valor, Validada,
                                         FechaPol, Observaciones) VALUES
            (101, 15, 1, 'A', '1001', '2021-03-01', 1120, '*', '2021-03-04 00:00:00', 'Papeleria'),
            (102, 15, 2, '', '55', '2021-03-02', 300, '*', NULL, NULL),
            (103, 16, 1, 'B', '9', '2021-03-02', 50, '', NULL, NULL),
            (104, 18, 1, 'C', '1', '2021-03-02', 10, '*', NULL, NULL),
            (105, 19, 1, 'D', '1', '2021-03-02', 10, '', NULL, NULL);
        INSERT INTO PagosCxPDet (IdTabla, IdContrasenaDet, IdGrupo, Tipo, IdGasto, IdCuenta, Debe, Haber, ValorE,
                                 ValorG) VALUES
            (501, 101, 501, 'G', 0, '610101001', 1000, 0, 0, 1120),
            (502, 101, 501, 'I', 0, '110301001', 120, 0, 0, 0),
            (503, 101, 501, 'P', 0, '210101001', 0, 1120, 0, 0),
            (504, 102, 504, 'G', 0, '610101001', 300, 0, 300, 0),
            (505, 102, 504, 'P', 0, '210101001', 0, 300, 0, 0);
    )"));
    // The AE01 right given here is what validationNeedsThePostingRight removes from Permisos to
    // see validation refused.
    co.addUser(QStringLiteral("ana"), QStringLiteral("Ana"), QStringLiteral("x"), {QStringLiteral("AE01")});
    co.loginAs(QStringLiteral("ana"));
    // The login state is filled to match the SYSDATA row, because the windows and the journal read
    // the mask, company name and IVA from ls(), not from the table.
    ls().ContaFormatoCuentas = QString::fromLatin1(kMask);
    ls().CompanyName = QStringLiteral("COMERCIAL KELO, S.A.");
    // The factor is 1 + rate, so a taxed 1,120.00 splits into 1,000.00 base and 120.00 tax, as in
    // the seeded entries.
    ls().IvaRate = 0.12;
    ls().IvaFactor = 1.12;
}

// Returns a QPointer, so a later check sees null once the window is deleted.
QPointer<frmMov_ContrasenasValidaCon> openList()
{
    return test::openWindow<frmMov_ContrasenasValidaCon>(QStringLiteral("frmMov_ContrasenasValidaCon"));
}

// Opens a receipt the way a user does: select its row, then press Return on the grid. Returns null
// when the number is not listed or the detail window never becomes active; callers QVERIFY the
// result.
QPointer<frmMov_ContrasenasValidaData> openReceipt(frmMov_ContrasenasValidaCon* list, const QString& number)
{
    // rowOf gives -1 when the number is absent, for example for validated 18 or annulled 19, so
    // nothing is opened for those.
    const int r = rowOf(list->vsData, number);
    if (r < 0) return nullptr;
    list->vsData->setRow(r);
    list->vsData->setFocus();
    QTest::keyClick(list->vsData, Qt::Key_Return);
    QPointer<frmMov_ContrasenasValidaData> d = list->detailWindow();
    if (!d || !QTest::qWaitForWindowActive(d)) return nullptr;
    return d;
}

// Journal rows as the server gives them, for the layout alone.
RowSet journalRows()
{
    // Feeds arDiario directly, with no server call. Entries 7 and 8 (numbered 1 and 2) each
    // balance: 1,000 + 120 = 1,120 against 1,120, and 300 against 300. Both columns total 1,420.
    RowSet rs;
    rs.setColumns({"IdDiario", "Numero", "Fecha", "Detalle", "IdUsuarioCrea", "FechaCrea", "IdUsuarioActualiza",
                   "FechaActualiza", "IdCuenta", "Cuenta", "CentroDeCosto", "Debe", "Haber", "REPORTDATE"});
    // Every row shares fixed timestamps: Fecha 2021-03-04, FechaCrea 2021-03-05 15:04:09 and
    // REPORTDATE 2021-03-06 09:08:07. journalLayout expects these in its formatted texts. The
    // update fields stay null, and Detalle carries the entry number so the two groups can be told
    // apart.
    auto row = [&](int diario, int numero, const QString& cuenta, const QString& nombre, double debe, double haber) {
        rs.appendRow({Value::number(diario), Value::number(numero), Value::dateTime(QDateTime(QDate(2021, 3, 4), QTime())),
                      Value::text(QStringLiteral("Contraseña No. 15, documento %1").arg(numero)),
                      Value::text(QStringLiteral("ana")), Value::dateTime(QDateTime(QDate(2021, 3, 5), QTime(15, 4, 9))),
                      Value(), Value(), Value::text(cuenta), Value::text(nombre), Value::text(QStringLiteral("01-02")),
                      Value::number(debe), Value::number(haber),
                      Value::dateTime(QDateTime(QDate(2021, 3, 6), QTime(9, 8, 7)))});
    };
    // Rows are grouped by their first argument, giving one group per entry and one subtotal each.
    row(7, 1, "610101001", "PAPELERIA Y UTILES", 1000, 0);
    row(7, 1, "110301001", "IVA POR COBRAR", 120, 0);
    row(7, 1, "210101001", "PROVEEDORES LOCALES", 0, 1120);
    row(8, 2, "610101001", "PAPELERIA Y UTILES", 300, 0);
    row(8, 2, "210101001", "PROVEEDORES LOCALES", 0, 300);
    return rs;
}

} // namespace

// Every slot seeds its own company and closes its own windows, so the slots do not depend on each
// other's order.
class TestReceiptValidation : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before any slot. openList and OpenMenuScreen find windows only through these
    // registrations.
    void initTestCase()
    {
        registerShellWindows();
        registerMasterDataWindows();
        registerPayablesWindows();
    }

    void pendingList()
    {
        test::TestCompany co;
        seed(co);
        CloseAll closeAll;
        auto list = openList();
        QVERIFY(list);
        QCOMPARE(list->windowTitle(), QStringLiteral("Validación de Contraseñas"));
        QVERIFY(list->windowState() & Qt::WindowMaximized);
        QCOMPARE(list->Label1->text(), QStringLiteral("Seleccione la contraseña a validar y presione Enter o Doble Click"));
        QCOMPARE(list->cExcel->text(), QStringLiteral("Exportar a Excel"));
        FlexGrid* g = list->vsData;
        QCOMPARE(rowTexts(g, 0), (QStringList{"Numero", "Fecha", "Proveedor", "Moneda", "Documentos", "Total"}));
        // Four rows are the header plus receipts 15, 16 and 17. The 'V' and 'A' receipts are left
        // out.
        QCOMPARE(g->rows(), 4);
        // Documentos counts the detail rows, and Total sums their Valor: 1,120 + 300 = 1,420.00.
        // Receipt 17, with no documents, shows 0 and 0.00.
        QCOMPARE(rowTexts(g, 1),
                 (QStringList{"15", "05-Mar-2021", "DISTRIBUIDORA EL SOL", "QUETZALES", "2", "1,420.00"}));
        QCOMPARE(rowTexts(g, 2), (QStringList{"16", "06-Mar-2021", "SERVICIOS GENERALES", "QUETZALES", "1", "50.00"}));
        QCOMPARE(rowTexts(g, 3), (QStringList{"17", "07-Mar-2021", "DISTRIBUIDORA EL SOL", "QUETZALES", "0", "0.00"}));
        // Indices count from grid column 0. The receipt number sits in column 1 (see textMatrix in
        // keysGoBackToTheListOnItsRow), so 2, 5 and 6 are Fecha, Documentos and Total.
        QCOMPARE(g->colAlignment(2), FlexGrid::Align::Center);
        QCOMPARE(g->colAlignment(5), FlexGrid::Align::Right);
        QCOMPARE(g->colAlignment(6), FlexGrid::Align::Right);
        // The grid follows the window: 360 twips narrower, 915 twips lower.
        list->showNormal();
        // The window opens maximized, so it is restored first for the new size to take effect.
        list->resize(900, 600);
        // QTRY because the grid follows the resize through events. The pixel offsets equal the
        // twip ones at 15 twips per pixel, giving 876 x 539.
        QTRY_COMPARE(g->size(), QSize(900 - 24, 600 - 61));
    }

    // Both ways a user opens a receipt must end in the same window.
    void openingAReceipt_data()
    {
        QTest::addColumn<bool>("byDoubleClick");
        QTest::newRow("Enter") << false;
        QTest::newRow("double-click") << true;
    }

    void openingAReceipt()
    {
        QFETCH(bool, byDoubleClick);
        test::TestCompany co;
        seed(co);
        CloseAll closeAll;
        auto list = openList();
        QVERIFY(list);
        FlexGrid* g = list->vsData;
        const int r = rowOf(g, QStringLiteral("15"));
        if (byDoubleClick) {
            // Events are processed so the grid is laid out before cellRect reports geometry.
            // showCell keeps the clicked cell inside the viewport.
            QCoreApplication::processEvents();
            g->showCell(r, 3);
            const QPoint p = g->cellRect(r, 3).center();
            QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, p);
        } else {
            g->setRow(r);
            g->setFocus();
            QTest::keyClick(g, Qt::Key_Return);
        }
        QPointer<frmMov_ContrasenasValidaData> d = list->detailWindow();
        QVERIFY(d);
        QVERIFY(QTest::qWaitForWindowActive(d));
        // The list stays disabled while the detail window is open; Salir re-enables it, as checked
        // at the end.
        QVERIFY(!list->isEnabled());
        QCOMPARE(d->windowTitle(), QStringLiteral("Validacion de Contraseñas"));
        QCOMPARE(test::labelText(d, QStringLiteral("IdContrasena")), QStringLiteral("15"));
        QCOMPARE(test::labelText(d, QStringLiteral("Fecha")), QStringLiteral("05-Mar-2021"));
        QCOMPARE(test::labelText(d, QStringLiteral("Proveedor")), QStringLiteral("DISTRIBUIDORA EL SOL"));
        QCOMPARE(test::labelText(d, QStringLiteral("Moneda")), QStringLiteral("QUETZALES"));
        ListView* lv = d->lvData;
        // The columns are IdTabla, IdDocGasto, type, serie, numero, fecha, valor, the validated
        // mark, FechaPol and Observaciones. Null FechaPol and Observaciones in row 102 come out
        // empty.
        QCOMPARE(lv->rowCount(), 2);
        QCOMPARE(lv->rowTexts(0), (QStringList{"101", "1", "FACTURA", "A", "1001", "01-Mar-2021", "1,120.00", "*",
                                               "04-Mar-2021", "Papeleria"}));
        QCOMPARE(lv->rowTexts(1), (QStringList{"102", "2", "RECIBO", "", "55", "02-Mar-2021", "300.00", "*", "", ""}));
        // IdTabla, the mark and FechaPol are hidden at zero width but still hold their texts,
        // which later checks read through column 7 and ColValidada.
        for (int c : {0, 7, 8}) QCOMPARE(lv->columnWidthTwips(c), 0);
        // Toolbar actions are looked up by a one-letter key, which every later test uses to
        // trigger them.
        QCOMPARE(d->tool(QStringLiteral("V"))->text(), QStringLiteral("Validar"));
        QCOMPARE(d->tool(QStringLiteral("I"))->text(), QStringLiteral("Re Imprimir"));
        QCOMPARE(d->tool(QStringLiteral("A"))->text(), QStringLiteral("Anular"));
        QCOMPARE(d->tool(QStringLiteral("S"))->text(), QStringLiteral("Salir"));

        // The documents load once: a later activation keeps the list as it is.
        lv->setText(0, 7, QString());
        // The mark was blanked by hand. Moving activation to another window and back would restore
        // '*' if activating the window reloaded the documents.
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        other.close();
        d->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(d));
        QCOMPARE(lv->text(0, 7), QString());

        // "Salir" gives the list back.
        d->tool(QStringLiteral("S"))->trigger();
        // A QPointer turns null only once the window is deleted, so this waits for real closing,
        // not just hiding.
        QTRY_VERIFY(!d);
        QVERIFY(list->isEnabled());
    }

    // With the keyboard alone: once the receipt closes, or the journal shown
    // after its validation, the list has the keys again on its row, and Down
    // then Enter opens the next receipt.
    void keysGoBackToTheListOnItsRow_data()
    {
        // The validate flag picks which path to take before the keys return to the list.
        QTest::addColumn<bool>("validate");
        QTest::addColumn<QString>("row");    // the list's row once it has the keys
        QTest::addColumn<QString>("next");
        // Closing the receipt leaves the list on 15, so Down reaches 16. After validating, 15 is
        // gone from the reloaded list, its row lands on 16, and Down reaches 17.
        QTest::newRow("receipt closed") << false << "15" << "16";
        QTest::newRow("journal closed") << true << "16" << "17";
    }

    void keysGoBackToTheListOnItsRow()
    {
        QFETCH(bool, validate);
        QFETCH(QString, row);
        QFETCH(QString, next);
        test::TestCompany co;
        seed(co);
        CloseAll closeAll;
        ScriptedDialogs dialogs;
        auto list = openList();
        QVERIFY(list);
        FlexGrid* g = list->vsData;
        g->setRow(rowOf(g, QStringLiteral("15")));
        g->setFocus();
        // Keys go to the window handle rather than the grid, so they reach the grid only if it
        // holds the focus, as for a real user.
        QTest::keyClick(list->windowHandle(), Qt::Key_Return);
        QPointer<frmMov_ContrasenasValidaData> d = list->detailWindow();
        QVERIFY(d);
        QVERIFY(QTest::qWaitForWindowActive(d));
        if (validate) {
            d->tool(QStringLiteral("V"))->trigger();
            QTRY_VERIFY(!d);
            // The journal must become active before it is closed; otherwise the return of focus to
            // the list would not be tested.
            QPointer<ReportPreview> journal = shownWindow<ReportPreview>();
            QVERIFY(journal);
            QTRY_VERIFY(journal->isActiveWindow());
            journal->close();
            QTRY_VERIFY(!journal);
        } else {
            d->tool(QStringLiteral("S"))->trigger();
            QTRY_VERIFY(!d);
        }
        QTRY_VERIFY(list->isActiveWindow());
        // Both active window and grid focus are required, or the Down and Return keys below would
        // go elsewhere.
        QVERIFY(g->hasFocus());
        QCOMPARE(g->textMatrix(g->row(), 1), row);
        QTest::keyClick(list->windowHandle(), Qt::Key_Down);
        QTest::keyClick(list->windowHandle(), Qt::Key_Return);
        d = list->detailWindow();
        QVERIFY(d);
        QVERIFY(QTest::qWaitForWindowActive(d));
        QCOMPARE(test::labelText(d, QStringLiteral("IdContrasena")), next);
    }

    void headerRowOrEmptyListOpensNothing()
    {
        test::TestCompany co;
        seed(co);
        CloseAll closeAll;
        auto list = openList();
        QVERIFY(list);
        FlexGrid* g = list->vsData;
        QCoreApplication::processEvents();
        QHeaderView* header = g->horizontalHeader();
        // The point is the middle of header section 3. Double-clicking the header must leave the
        // current row at 0, the header row.
        const QPoint p(header->sectionViewportPosition(3) + header->sectionSize(3) / 2, header->height() / 2);
        QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, p);
        QCOMPARE(g->row(), 0);
        g->setFocus();
        QTest::keyClick(g, Qt::Key_Return);
        QVERIFY(!list->detailWindow());
        QVERIFY(list->isEnabled());

        // Annulling every receipt and reloading leaves only the header row. Both Return and a
        // direct openReceipt call must then open nothing.
        co.sql(QStringLiteral("UPDATE PagosContrasenas SET Estado = 'A'"));
        Guarded([&] { list->GetContraValida(); });
        QCOMPARE(g->rows(), 1);
        g->setFocus();
        QTest::keyClick(g, Qt::Key_Return);
        // Called directly to check that the method itself, not just the key handling, ignores the
        // header row.
        list->openReceipt();
        QVERIFY(!list->detailWindow());
    }

    void validation_data()
    {
        // Rows: a No answer stops after the confirmation. Receipt 16 is refused because its
        // document 103 has no mark. Receipt 17 is refused by the server for having no documents.
        // All three must leave Estado 'P' and show no journal.
        QTest::addColumn<QString>("receipt");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("message");
        QTest::newRow("answered No") << "15" << false << "";
        QTest::newRow("a document not validated") << "16" << true
                                                  << "No se puede validar una contraseña con facturas pendients de validar";
        QTest::newRow("no documents: the server refuses") << "17" << true << "La contraseña no tiene documentos";
    }

    void validation()
    {
        QFETCH(QString, receipt);
        QFETCH(bool, yes);
        QFETCH(QString, message);
        test::TestCompany co;
        seed(co);
        CloseAll closeAll;
        auto list = openList();
        QVERIFY(list);
        auto d = openReceipt(list, receipt);
        QVERIFY(d);
        // Dialogs are scripted only after the receipt is open, so shown holds only what the
        // Validar action raises.
        ScriptedDialogs dialogs;
        dialogs.answer(yes ? UserDialogs::Answer::Yes : UserDialogs::Answer::No);
        d->tool(QStringLiteral("V"))->trigger();
        // The confirmation is always the first box, whatever the answer.
        QVERIFY(dialogs.shown.size() >= 1);
        QCOMPARE(dialogs.shown[0].text, QStringLiteral("El proceso de validacion contabiliza y carga la cuenta por pagar,"
                                                       "\n\nEste proceso no tiene reversion!!!\n\nDesea proceder?"));
        QCOMPARE(dialogs.shown[0].title, QStringLiteral("Validar?"));
        QCOMPARE(dialogs.shown[0].icon, UserDialogs::Icon::Question);
        QCOMPARE(dialogs.shown[0].buttons, UserDialogs::Buttons::YesNo);
        // An empty message means the test expects nothing after the confirmation.
        if (message.isEmpty()) {
            QCOMPARE(dialogs.shown.size(), 1);
        } else {
            QCOMPARE(dialogs.shown.size(), 2);
            QCOMPARE(dialogs.lastMessage(), message);
            QCOMPARE(dialogs.lastTitle(), QStringLiteral("Error"));
            QCOMPARE(dialogs.shown[1].icon, UserDialogs::Icon::Information);
        }
        // On any refusal the detail window stays open and no payable is posted.
        QVERIFY(d && d->isVisible());
        QCOMPARE(co.scalar(QStringLiteral("SELECT Estado FROM PagosContrasenas WHERE IdContrasena = ?"),
                           {Value::text(receipt)}),
                 QStringLiteral("P"));
        QVERIFY(!shownWindow<ReportPreview>());
    }

    void validationNeedsThePostingRight()
    {
        test::TestCompany co;
        seed(co);
        // Removing the AE01 right granted in seed makes the Validar action refuse before anything
        // is posted.
        co.sql(QStringLiteral("DELETE FROM Permisos WHERE IdUsuario = 'ana' AND IdMenu = 'AE01'"));
        CloseAll closeAll;
        auto list = openList();
        QVERIFY(list);
        auto d = openReceipt(list, QStringLiteral("15"));
        QVERIFY(d);
        ScriptedDialogs dialogs;
        d->tool(QStringLiteral("V"))->trigger();
        QCOMPARE(dialogs.lastMessage(),
                 QStringLiteral("NO POSEE ACCESO A ESTA OPCION, CONSULTE CON EL ADMINISTRADOR DEL SISTEMA"));
        QCOMPARE(co.scalar(QStringLiteral("SELECT Estado FROM PagosContrasenas WHERE IdContrasena = 15")),
                 QStringLiteral("P"));
        // No PagosCxPEnc rows means the server was never asked to post.
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM PagosCxPEnc WHERE IdContrasena = 15")),
                 QStringLiteral("0"));
        QVERIFY(d->isVisible());
    }

    void validationPostsAndShowsTheJournal()
    {
        test::TestCompany co;
        seed(co);
        CloseAll closeAll;
        auto list = openList();
        QVERIFY(list);
        auto d = openReceipt(list, QStringLiteral("15"));
        QVERIFY(d);
        // With no scripted answer the confirmation lets validation proceed; only that one box
        // appears.
        ScriptedDialogs dialogs;
        d->tool(QStringLiteral("V"))->trigger();
        QCOMPARE(dialogs.shown.size(), 1);

        // The server posted the entries and made the payable documents.
        QCOMPARE(co.scalar(QStringLiteral("SELECT Estado FROM PagosContrasenas WHERE IdContrasena = 15")),
                 QStringLiteral("V"));
        // One payable per document, each with its full value as balance (1,120 and 300) and a
        // journal attached.
        RowSet cxp = co.query(QStringLiteral("SELECT Numero, Valor, Saldo, IdDiario FROM PagosCxPEnc "
                                             "WHERE IdContrasena = 15 ORDER BY IdCxP"));
        QCOMPARE(cxp.size(), 2);
        QCOMPARE(cxp.at(0, QStringLiteral("Saldo")).toDouble(), 1120.0);
        QCOMPARE(cxp.at(1, QStringLiteral("Saldo")).toDouble(), 300.0);
        QVERIFY(!cxp.at(0, QStringLiteral("IdDiario")).isNull());

        // The list shows what is still pending; the detail window is gone.
        QTRY_VERIFY(!d);
        QVERIFY(list->isEnabled());
        // After validation the list is reloaded, leaving the header plus 16 and 17.
        QCOMPARE(rowOf(list->vsData, QStringLiteral("15")), -1);
        QCOMPARE(list->vsData->rows(), 3);

        // The receipt's journal, in front.
        ReportPreview* preview = shownWindow<ReportPreview>();
        QVERIFY(preview);
        QCOMPARE(preview->windowTitle(), QStringLiteral("Diario de Partidas"));
        // The journal must be the active window, not just visible, so the user sees it in front.
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(preview));
        const ReportDocument& doc = preview->document();
        // lTipo joins the supplier name, two spaces and the receipt number; lRango carries the
        // currency description.
        QCOMPARE(doc.textsOf(QStringLiteral("lReporte")).first(), QStringLiteral("Validacion de Contraseñas"));
        QCOMPARE(doc.textsOf(QStringLiteral("lTipo")).first(), QStringLiteral("DISTRIBUIDORA EL SOL  Numero: 15"));
        QCOMPARE(doc.textsOf(QStringLiteral("lRango")).first(), QStringLiteral("QUETZALES"));
        QCOMPARE(doc.textsOf(QStringLiteral("NomCorp")).first(), QStringLiteral("COMERCIAL KELO, S.A."));
        QCOMPARE(doc.textsOf(QStringLiteral("lUsuario")).first(), QStringLiteral("ana"));
        QCOMPARE(doc.textsOf(QStringLiteral("Numero")).size(), qsizetype(2));
        // One subtotal per entry, equal on both sides, with a grand total of 1,120 + 300 =
        // 1,420.00.
        QCOMPARE(doc.textsOf(QStringLiteral("sDebe")), (QStringList{"1,120.00", "300.00"}));
        QCOMPARE(doc.textsOf(QStringLiteral("sHaber")), (QStringList{"1,120.00", "300.00"}));
        QCOMPARE(doc.textsOf(QStringLiteral("tDebe")), QStringList{"1,420.00"});
        QCOMPARE(doc.textsOf(QStringLiteral("IdCuenta")).first(), QStringLiteral("6-1-01-01-001"));
        auto* layout = dynamic_cast<arDiario*>(preview->layout());
        QVERIFY(layout);
        // The journal command must be the one sent to the server with the arguments shown. The
        // report's data control must use its rendered text as source and the login's connection
        // string.
        const ExecText journal = receiptJournalCommand(QStringLiteral("15"));
        QCOMPARE(test::sent(journal), test::SentCall("zebGetPagosContrasenas", "07", {{"IdContrasena", 15}}));
        QCOMPARE(layout->dcRepo.source, journal.render());
        QCOMPARE(layout->dcRepo.connectionString, ls().ConnectionString);
    }

    void journalLayout()
    {
        test::TestCompany co;
        seed(co);
        // Runs the layout alone on journalRows. The mask and user are set on the controls first;
        // the expected 6-1-01-01-001 depends on that mask.
        arDiario rpt;
        rpt.control(QStringLiteral("IdCuenta")).setFormat(QString::fromLatin1(kMask));
        rpt.control(QStringLiteral("lUsuario")).setText(QStringLiteral("ana"));
        const ReportDocument& doc = rpt.run(journalRows());
        QCOMPARE(rpt.caption, QStringLiteral("Diario de Partidas"));
        // 720 twips is half an inch at 1440 twips per inch, on all four sides.
        QCOMPARE(rpt.page.leftMargin, 720.0);
        QCOMPARE(rpt.page.topMargin, 720.0);
        QCOMPARE(rpt.page.rightMargin, 720.0);
        QCOMPARE(rpt.page.bottomMargin, 720.0);
        QCOMPARE(doc.pageCount(), 1);

        // One group per entry: its number, date and audit data under their captions.
        QCOMPARE(doc.textsOf(QStringLiteral("Numero")), (QStringList{"1", "2"}));
        QCOMPARE(doc.textsOf(QStringLiteral("fFecha")).first(), QStringLiteral("04-Mar-2021"));
        QCOMPARE(doc.textsOf(QStringLiteral("fUsuarioCrea")).first(), QStringLiteral("ana"));
        // 15:04:09 prints in 12-hour form without seconds, as 3:04 PM.
        QCOMPARE(doc.textsOf(QStringLiteral("fFechaCrea")).first(), QStringLiteral("05-Mar-2021 3:04 PM"));
        QCOMPARE(doc.textsOf(QStringLiteral("IdCuenta")),
                 (QStringList{"6-1-01-01-001", "1-1-03-01-001", "2-1-01-01-001", "6-1-01-01-001", "2-1-01-01-001"}));
        QCOMPARE(doc.textsOf(QStringLiteral("fDebe")), (QStringList{"1,000.00", "120.00", "0.00", "300.00", "0.00"}));
        QCOMPARE(doc.textsOf(QStringLiteral("sDebe")), (QStringList{"1,120.00", "300.00"}));
        QCOMPARE(doc.textsOf(QStringLiteral("sHaber")), (QStringList{"1,120.00", "300.00"}));
        QCOMPARE(doc.textsOf(QStringLiteral("fDetalle")),
                 (QStringList{"Contraseña No. 15, documento 1", "Contraseña No. 15, documento 2"}));
        QCOMPARE(doc.textsOf(QStringLiteral("tDebe")), QStringList{"1,420.00"});
        QCOMPARE(doc.textsOf(QStringLiteral("tHaber")), QStringList{"1,420.00"});
        QCOMPARE(doc.textsOf(QStringLiteral("fPagina")), QStringList{"1"});
        QCOMPARE(doc.textsOf(QStringLiteral("fPaginas")), QStringList{"1"});
        QCOMPARE(doc.textsOf(QStringLiteral("lPagina")), QStringList{"PAGINA:"});
        QCOMPARE(doc.textsOf(QStringLiteral("fReportDate")), QStringList{"06-Mar-2021   09:08:07"});
        QCOMPARE(doc.textsOf(QStringLiteral("lUsuario")), QStringList{"ana"});

        // Columns where they stand, from the left margin.
        auto left = [&](const QString& name) { return doc.first(name)->rect().left() - 720; };
        QCOMPARE(left(QStringLiteral("IdCuenta")), 0.0);
        QCOMPARE(left(QStringLiteral("fCuenta")), 1620.0);
        QCOMPARE(left(QStringLiteral("fCentroDeCosto")), 6660.0);
        QCOMPARE(left(QStringLiteral("fDebe")), 8100.0);
        QCOMPARE(left(QStringLiteral("fHaber")), 9450.0);
        QCOMPARE(left(QStringLiteral("sDebe")), 8100.0);
        QCOMPARE(left(QStringLiteral("tHaber")), 9450.0);
        QCOMPARE(left(QStringLiteral("Numero")), 2160.0);
        QCOMPARE(left(QStringLiteral("fFechaActualiza")), 9360.0);
        QCOMPARE(left(QStringLiteral("NomCorp")), 1440.0);
        // lTipo spans 2160 to 10080 across and 1800 to 2160 down in page twips.
        QCOMPARE(doc.first(QStringLiteral("lTipo"))->rect(), QRectF(720 + 1440, 720 + 1080, 7920, 360));
        for (const QString& caption : {"Cuenta", "Descripcion", "Centro de Costo", "Debe", "Haber", "Numero",
                                       "Fecha Documento", "Usuario Genera", "Fecha Genera", "Usuario Actualiza",
                                       "Fecha Actualiza", "Detalle:", "DE:"})
            QVERIFY2(!doc.findText(caption).empty(), qPrintable(caption));
        // The page count stands at the right edge.
        QCOMPARE(doc.first(QStringLiteral("fPaginas"))->rect().right(), 720.0 + 10800.0);
    }

    void cancellation_data()
    {
        QTest::addColumn<bool>("boxLeft");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("stored");
        // 100 'a' then 50 'b'. Storing only the a's shows the cut happens at exactly 100
        // characters.
        const QString longReason = QString(100, QLatin1Char('a')) + QString(50, QLatin1Char('b'));
        QTest::newRow("150 characters send 100") << false << longReason << QString(100, QLatin1Char('a'));
        // The apostrophe must be stored unchanged.
        QTest::newRow("short reason") << false << "Factura duplicada de O'Brien" << "Factura duplicada de O'Brien";
        QTest::newRow("empty reason") << false << "" << "";
        // A blank reason counts as empty and cancels nothing.
        QTest::newRow("blank reason") << false << "   " << "";
        QTest::newRow("box left") << true << "" << "";
    }

    void cancellation()
    {
        QFETCH(bool, boxLeft);
        QFETCH(QString, reason);
        QFETCH(QString, stored);
        test::TestCompany co;
        seed(co);
        CloseAll closeAll;
        auto list = openList();
        QVERIFY(list);
        auto d = openReceipt(list, QStringLiteral("16"));
        QVERIFY(d);
        ScriptedDialogs dialogs;
        // An empty optional stands for leaving the input box without an answer.
        dialogs.answerInput(boxLeft ? std::optional<QString>() : std::optional<QString>(reason));
        d->tool(QStringLiteral("A"))->trigger();
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown[0].what, ScriptedDialogs::Shown::What::Input);
        QCOMPARE(dialogs.shown[0].text, QStringLiteral("Motivo de Anulacion:"));
        QCOMPARE(dialogs.shown[0].title, QStringLiteral("Motivo"));
        QCOMPARE(dialogs.shown[0].defaultText, QString());
        RowSet head = co.query(QStringLiteral("SELECT Estado, MotivoAnula, IdUsuarioAnula FROM PagosContrasenas "
                                              "WHERE IdContrasena = 16"));
        // With nothing stored, the receipt stays pending, the window stays open and 16 keeps grid
        // row 2.
        if (stored.isEmpty()) {
            QCOMPARE(head.at(0, QStringLiteral("Estado")).toString(), QStringLiteral("P"));
            QVERIFY(d && d->isVisible());
            QCOMPARE(rowOf(list->vsData, QStringLiteral("16")), 2);
        } else {
            QCOMPARE(head.at(0, QStringLiteral("Estado")).toString(), QStringLiteral("A"));
            QCOMPARE(head.at(0, QStringLiteral("MotivoAnula")).toString(), stored);
            QCOMPARE(head.at(0, QStringLiteral("IdUsuarioAnula")).toString(), QStringLiteral("ana"));
            QTRY_VERIFY(!d);
            QVERIFY(list->isEnabled());
            QCOMPARE(rowOf(list->vsData, QStringLiteral("16")), -1);
        }
    }

    void refusedCancellationIsToldAndNothingCloses()
    {
        test::TestCompany co;
        seed(co);
        CloseAll closeAll;
        auto list = openList();
        QVERIFY(list);
        auto d = openReceipt(list, QStringLiteral("16"));
        QVERIFY(d);
        // Someone else validates it meanwhile.
        co.sql(QStringLiteral("UPDATE PagosContrasenas SET Estado = 'V' WHERE IdContrasena = 16"));
        ScriptedDialogs dialogs;
        dialogs.answerInput(QStringLiteral("Error de proveedor"));
        d->tool(QStringLiteral("A"))->trigger();
        QCOMPARE(dialogs.messages(), QStringList{QStringLiteral("La contraseña ya fue validada, no se puede anular")});
        QCOMPARE(dialogs.lastTitle(), QStringLiteral("Error"));
        QVERIFY(d && d->isVisible());
        // The list stays disabled because the detail window remains open.
        QVERIFY(!list->isEnabled());
    }

    void reprint()
    {
        test::TestCompany co;
        seed(co);
        CloseAll closeAll;
        Printers printers;
        // The receipt printer is chosen directly, so the job must name it.
        QVERIFY(DirectPrinter::choosePrinter(kPrinter));
        auto list = openList();
        QVERIFY(list);
        auto d = openReceipt(list, QStringLiteral("15"));
        QVERIFY(d);
        ScriptedDialogs dialogs;
        d->tool(QStringLiteral("I"))->trigger();
        QVERIFY(dialogs.messages().isEmpty());
        QCOMPARE(printers.jobs.size(), 1);
        QCOMPARE(printers.jobs[0].printer, kPrinter);
        QStringList texts = printers.jobs[0].doc.texts(0);
        // Lines before the receipt heading on page 0 are skipped; the 20 checked lines start
        // there.
        const int from = int(texts.indexOf(QStringLiteral("Contraseña No.: 15")));
        QVERIFY(from >= 0);
        texts = texts.mid(from);
        QCOMPARE(texts.size(), 20);
        QCOMPARE(texts.mid(0, 4), (QStringList{"Contraseña No.: 15", "Proveedor: DISTRIBUIDORA EL SOL",
                                               "Fecha: 05-Mar-2021 10:00:00 AM", "Usuario: luis"}));
        QCOMPARE(texts.mid(8, 14 - 8),
                 (QStringList{"Datos expresados en:QUETZALES", "SERIE          NUMERO         FECHA        VALOR        ",
                              QString(56, QLatin1Char('-')),
                              "A              1001           01-Mar-2021       1,120.00",
                              "               55             02-Mar-2021         300.00", QString(56, QLatin1Char('-'))}));
        // The estimated pay date is receipt 15's FPago, 2021-04-15, and the remark is its
        // Observaciones.
        QCOMPARE(texts.mid(14, 4), (QStringList{"Observaciones:", "Entrega parcial", "SI LOS REQUISITOS ESTAN COMPLETOS",
                                                "FECHA ESTIMADA DE PAGO: 15-Apr-2021"}));
        QCOMPARE(texts[18], QStringLiteral("REIMPRESION"));
        QVERIFY(texts[19].startsWith(QStringLiteral("ana  ")));
        // The window stays as it was.
        QVERIFY(d->isVisible());
        QCOMPARE(co.scalar(QStringLiteral("SELECT Estado FROM PagosContrasenas WHERE IdContrasena = 15")),
                 QStringLiteral("P"));
    }

    void reprintOfAReceiptWithoutDocuments()
    {
        test::TestCompany co;
        seed(co);
        CloseAll closeAll;
        Printers printers;
        auto list = openList();
        QVERIFY(list);
        auto d = openReceipt(list, QStringLiteral("17"));
        QVERIFY(d);
        ScriptedDialogs dialogs;
        d->tool(QStringLiteral("I"))->trigger();
        // A receipt without documents is refused with a message and no print job.
        QCOMPARE(dialogs.messages(),
                 QStringList{QStringLiteral("No se encontraron los documentos de la contraseña No. 17; no hay nada que "
                                            "reimprimir.")});
        QVERIFY(printers.jobs.isEmpty());
    }

    void accountingWindowGetsTheDocument()
    {
        test::TestCompany co;
        seed(co);
        CloseAll closeAll;
        auto list = openList();
        QVERIFY(list);
        auto d = openReceipt(list, QStringLiteral("15"));
        QVERIFY(d);
        d->lvData->setFocus();
        d->lvData->selectRow(0);
        ScriptedDialogs dialogs;
        // Return on the selected document opens the accounting window and disables the detail
        // window until it closes.
        QTest::keyClick(d->lvData, Qt::Key_Return);
        QVERIFY(!d->isEnabled());
        frmMov_ContrasenasValidaConta* conta = nullptr;
        // The accounting window is found among the visible top-level widgets.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* c = qobject_cast<frmMov_ContrasenasValidaConta*>(w); c && c->isVisible()) conta = c;
        QVERIFY(conta);
        // The tag carries the document's IdTabla (101). The fields show that row's mark, type,
        // date, remark and value.
        QCOMPARE(conta->tag(), QStringLiteral("101"));
        QCOMPARE(conta->Validada->text(), QStringLiteral("*"));
        QCOMPARE(conta->IdDocGasto->text(), QStringLiteral("1"));
        QCOMPARE(conta->Observaciones->toPlainText(), QStringLiteral("Papeleria"));
        QCOMPARE(conta->FechaPol->date(), QDate(2021, 3, 4));
        QCOMPARE(conta->lblTipo->text(), QStringLiteral("FACTURA"));
        QCOMPARE(conta->lblSerie->text(), QStringLiteral("A"));
        QCOMPARE(conta->lblNumero->text(), QStringLiteral("1001"));
        QCOMPARE(conta->lblBase->text(), QStringLiteral("1,120.00"));

        // Clearing the document's entry takes its mark away, and the receipt
        // can no longer be validated.
        QVERIFY(QTest::qWaitForWindowActive(conta));
        // Clearing the document's entry updates the detail list's mark right away, before the
        // accounting window closes.
        QTest::mouseClick(conta->btLimpiar, Qt::LeftButton);
        QCOMPARE(d->lvData->text(0, frmMov_ContrasenasValidaData::ColValidada), QString());
        conta->close();
        // Closing the accounting window gives the detail window back its input.
        QVERIFY(d->isEnabled());
        QVERIFY(QTest::qWaitForWindowActive(d));
        dialogs.clear();
        d->tool(QStringLiteral("V"))->trigger();
        // The same refusal as for receipt 16, now caused by the cleared mark.
        QCOMPARE(dialogs.lastMessage(), QStringLiteral("No se puede validar una contraseña con facturas pendients de validar"));
        QCOMPARE(co.scalar(QStringLiteral("SELECT Estado FROM PagosContrasenas WHERE IdContrasena = 15")),
                 QStringLiteral("P"));
    }

    void emptyListOpensNoAccountingWindow()
    {
        test::TestCompany co;
        seed(co);
        CloseAll closeAll;
        auto list = openList();
        QVERIFY(list);
        auto d = openReceipt(list, QStringLiteral("17"));
        QVERIFY(d);
        QCOMPARE(d->lvData->rowCount(), 0);
        d->lvData->setFocus();
        // With no rows, Return must not open an accounting window; the detail window stays
        // enabled.
        QTest::keyClick(d->lvData, Qt::Key_Return);
        QVERIFY(d->isEnabled());
    }

    void excelExportCopiesTheColumns()
    {
        test::TestCompany co;
        seed(co);
        CloseAll closeAll;
        test::TestSpreadsheet desktop;
        auto list = openList();
        QVERIFY(list);
        // A data row is made current first, so the check afterwards shows that the export moved it
        // to the header.
        list->vsData->setRow(2);
        QTest::mouseClick(list->cExcel, Qt::LeftButton);
        QCOMPARE(desktop.opened.size(), 1);
        // The clipboard holds tab-separated lines, the header plus three receipts. Empty lines are
        // dropped from the count.
        const QStringList lines = QApplication::clipboard()->text().split(QRegularExpression(QStringLiteral("\r?\n")),
                                                                          Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[0], QStringLiteral("Numero\tFecha\tProveedor\tMoneda\tDocumentos\tTotal"));
        QCOMPARE(lines[1], QStringLiteral("15\t05-Mar-2021\tDISTRIBUIDORA EL SOL\tQUETZALES\t2\t1,420.00"));
        // Afterwards the header row is current: Enter opens nothing.
        QCOMPARE(list->vsData->row(), 0);
        QTest::keyClick(list->vsData, Qt::Key_Return);
        QVERIFY(!list->detailWindow());
    }

    // The main road: a receipt for a taxed invoice and an exempt receipt is
    // issued and printed, each document gets its accounting lines, the
    // receipt is validated and its journal shown; the payable documents
    // exist with their entries.
    void mainRoad()
    {
        test::TestCompany co;
        seed(co);
        // The receipt tables are emptied, so the one issued below is the maximum IdContrasena read
        // afterwards.
        co.sql(QStringLiteral("DELETE FROM PagosCxPDet; DELETE FROM PagosContrasenasDet; DELETE FROM PagosContrasenas;"));
        // Imprimir reads the receipt printer from this ini entry, so its jobs reach the Printers
        // stub.
        WriteIni(co.iniPath(), QStringLiteral("PAGOS"), QStringLiteral("PrnC"), kPrinter);
        CloseAll closeAll;
        Printers printers;
        ScriptedDialogs dialogs;

        QPointer<KeloWindow> issueWindow = OpenMenuScreen(QStringLiteral("AM01"), nullptr);
        auto* issue = qobject_cast<frmMov_Contrasenas*>(issueWindow.data());
        QVERIFY(issue);
        QVERIFY(QTest::qWaitForWindowActive(issue));
        // The tag holds the supplier id and the text its name, which is how the field is filled by
        // hand here.
        setControlTag(issue->IdProveedor, QStringLiteral("P0001"));
        issue->IdProveedor->setText(QStringLiteral("DISTRIBUIDORA EL SOL"));
        // Document types are selected by row, doc - 1, so 1 is FACTURA and 2 is RECIBO as seeded.
        auto add = [&](int doc, const QString& serie, const QString& numero, const QString& valor) {
            issue->IdDocGasto->selectRow(doc - 1);
            issue->Serie->setText(serie);
            issue->Numero->setText(numero);
            issue->Fecha->setDateText(QStringLiteral("05032021"));
            issue->Valor->setText(valor);
            issue->Agregar();
        };
        add(1, QStringLiteral("A"), QStringLiteral("2001"), QStringLiteral("1,120.00"));
        add(2, QString(), QStringLiteral("77"), QStringLiteral("300.00"));
        QCOMPARE(issue->lvData->rowCount(), 2);
        dialogs.clear();
        issue->Imprimir();
        QVERIFY2(dialogs.messages().isEmpty(), qPrintable(dialogs.messages().join(QLatin1Char('|'))));
        // One Imprimir must give exactly two jobs and no message.
        QCOMPARE(printers.jobs.size(), 2);
        issue->close();
        const QString number = co.scalar(QStringLiteral("SELECT max(IdContrasena) FROM PagosContrasenas"));

        QPointer<KeloWindow> listWindow = OpenMenuScreen(QStringLiteral("AM08"), nullptr);
        auto* list = qobject_cast<frmMov_ContrasenasValidaCon*>(listWindow.data());
        QVERIFY(list);
        QVERIFY(QTest::qWaitForWindowActive(list));
        auto d = openReceipt(list, number);
        QVERIFY(d);
        QCOMPARE(d->lvData->rowCount(), 2);

        // Each document: its accounting lines, then its validation.
        const QString values[2] = {QStringLiteral("1120"), QStringLiteral("300")};
        for (int i = 0; i < 2; ++i) {
            d->lvData->selectRow(i);
            d->openAccounting();
            frmMov_ContrasenasValidaConta* conta = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* c = qobject_cast<frmMov_ContrasenasValidaConta*>(w); c && c->isVisible()) conta = c;
            QVERIFY(conta);
            QVERIFY(QTest::qWaitForWindowActive(conta));
            conta->IdCuenta->setValue(QStringLiteral("610101001"));
            (i == 0 ? conta->ValorG : conta->ValorE)->setText(values[i]);
            conta->Agregar();
            conta->Validar();
            QVERIFY2(dialogs.messages().isEmpty(), qPrintable(dialogs.messages().join(QLatin1Char('|'))));
            // QTRY because the detail window is re-enabled only once the accounting window has
            // closed.
            QTRY_VERIFY(d->isEnabled());
            QCOMPARE(d->lvData->text(i, frmMov_ContrasenasValidaData::ColValidada), QStringLiteral("*"));
        }

        d->ValidarContrasena();
        // The single message is the confirmation; anything more would be an error.
        QVERIFY2(dialogs.messages().size() == 1, qPrintable(dialogs.messages().join(QLatin1Char('|'))));
        QTRY_VERIFY(!d);
        QCOMPARE(rowOf(list->vsData, number), -1);
        ReportPreview* preview = shownWindow<ReportPreview>();
        QVERIFY(preview);
        QCOMPARE(preview->document().textsOf(QStringLiteral("tDebe")), QStringList{"1,420.00"});

        // For each payable, its journal's debit and credit sums come from ContaDiarioDet. Both
        // must equal the document value (1,120 and 300), and the taxed invoice carries
        // CreditoFiscal 'S'.
        RowSet cxp = co.query(QStringLiteral("SELECT x.Valor, x.Saldo, x.CreditoFiscal, "
                                             "(SELECT sum(Debe) FROM ContaDiarioDet l WHERE l.IdDiario = x.IdDiario) AS Debe, "
                                             "(SELECT sum(Haber) FROM ContaDiarioDet l WHERE l.IdDiario = x.IdDiario) AS Haber "
                                             "FROM PagosCxPEnc x WHERE x.IdContrasena = ? ORDER BY x.IdCxP"),
                              {Value::text(number)});
        QCOMPARE(cxp.size(), 2);
        QCOMPARE(cxp.at(0, QStringLiteral("Saldo")).toDouble(), 1120.0);
        QCOMPARE(cxp.at(0, QStringLiteral("CreditoFiscal")).toString(), QStringLiteral("S"));
        QCOMPARE(cxp.at(0, QStringLiteral("Debe")).toDouble(), 1120.0);
        QCOMPARE(cxp.at(0, QStringLiteral("Haber")).toDouble(), 1120.0);
        QCOMPARE(cxp.at(1, QStringLiteral("Saldo")).toDouble(), 300.0);
        QCOMPARE(cxp.at(1, QStringLiteral("Debe")).toDouble(), 300.0);
    }
};

// Entry point for this class. The .moc include after it is required because the Q_OBJECT class is
// defined in this source file.
KELO_TEST_MAIN(TestReceiptValidation)
#include "test_receipt_validation.moc"
