/*
 * Tests for the accounts-payable report screens (ageing, payments applied, statement and purchase
 * book), driven through the windows the way a user would. Each test builds its own company, fills
 * it with the reports fixture and opens windows through `test::Screens`, whose scripted dialogs
 * answer the save and yes/no prompts and record every message and title. Results are checked in
 * two places: the documents of the visible `ReportPreview` windows, and `.xlsx` files read back
 * with `test::readXlsx`. Printed totals and workbook figures are compared so that both outputs
 * stay in step.
 */
#include "ReportsFixture.h"
#include "platform/excel/Workbook.h"
#include "platform/format/DisplayFormat.h"
#include "platform/reporting/ReportPreview.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/widgets/ComboList.h"
#include "platform/widgets/DatePicker.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/MaskEdit.h"
#include "reports/ReportExport.h"
#include "reports/ReportsWindows.h"
#include "reports/frmRep_CxP.h"
#include "reports/frmRep_DetalleAbonos.h"
#include "reports/frmRep_LibroCompras.h"
#include "shell/MenuTable.h"
#include "shell/shared/ControlText.h"
#include "shell/shared/DataAccess.h"
#include "support/SentCall.h"
#include "support/TestSpreadsheet.h"
#include "support/CompanyCalls.h"
#include "support/Screen.h"
#include "support/TestMain.h"
#include "support/XlsxReader.h"
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

using namespace kelo;

namespace {

// Every new workbook is kept where it was written; nothing is opened.
using NoDesktop = test::TestSpreadsheet;

// The previews shown, newest last.
QList<ReportPreview*> previews()
{
    // Only visible previews are collected, so a preview that has been closed but not yet deleted
    // drops out of the list at once.
    QList<ReportPreview*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<ReportPreview*>(w); p && p->isVisible()) out << p;
    return out;
}

// The preview that a click opened: the one not among those shown before.
ReportPreview* opened(const QList<ReportPreview*>& before)
{
    // Returns the first visible preview missing from `before`, or null when the click opened
    // nothing; callers check for null before using the result.
    for (ReportPreview* p : previews())
        if (!before.contains(p)) return p;
    return nullptr;
}

// Opens the ageing window with currency "Q" and the date 30/06/2024, which most ageing tests
// share. It returns the null pointer unchanged when the window could not be opened, so callers
// must verify it.
QPointer<frmRep_CxP> openAgeing(test::Screens& screens)
{
    QPointer<frmRep_CxP> w = screens.open<frmRep_CxP>(QStringLiteral("frmRep_CxP"));
    if (!w) return w;
    // The currency is chosen before the date is typed. This matches the order the checks in
    // `ageingChecks` expect, where a missing currency is reported first.
    test::chooseId(w->IdMoneda, QStringLiteral("Q"));
    test::typeInto(w->Fecha, QStringLiteral("30062024"));
    return w;
}

// Puts a supplier on a range report without typing: the code goes into the control's tag and the
// name into its visible text. It takes `SupplierRangeReport*`, so either range window can be
// passed.
void setSupplier(SupplierRangeReport* w, const QString& code, const QString& name)
{
    setControlTag(w->IdProveedor, code);
    w->IdProveedor->setText(name);
}

// Opens a window by name and types the start and end dates. `T` must expose `fInicial` and
// `fFinal` boxes. The result is null when the open fails, before any typing happens.
template <class T> QPointer<T> openRange(test::Screens& screens, const QString& name, const QString& from, const QString& to)
{
    QPointer<T> w = screens.open<T>(name);
    if (!w) return w;
    test::typeInto(w->fInicial, from);
    test::typeInto(w->fFinal, to);
    return w;
}

// Shorthand for the text of a cell in a workbook that has been read back.
QString cellText(const test::XlsxBook& b, const QString& ref) { return b.cell(ref).text; }

} // namespace

// Every test slot builds a fresh `TestCompany`, fixture and `Screens`, so no window, dialog answer
// or file carries over from one test to the next.
class TestReportsScreens : public QObject {
    Q_OBJECT

private slots:
    // The report windows are registered once, before any slot runs, so that opening by name and
    // menu lookups can find them.
    void initTestCase() { registerReportsWindows(); }

    // The menu's report codes reach the four screens.
    void menuCodesOpenTheScreens_data()
    {
        // Each row's data tag is the menu code itself; the test reads it back with
        // `currentDataTag()`.
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("caption");
        QTest::newRow("AR00") << QStringLiteral("frmRep_DetalleAbonos") << QStringLiteral("Detalle de Abonos");
        QTest::newRow("AR01") << QStringLiteral("frmRep_CxP") << QStringLiteral("Reporte de Cuenta por Pagar");
        QTest::newRow("AR02") << QStringLiteral("frmRep_LibroCompras") << QStringLiteral("Libro de Compras");
        QTest::newRow("AR03") << QStringLiteral("frmRep_EstadoCuenta") << QStringLiteral("Estado de Cuenta");
    }
    // For each menu code, checks that the menu entry names the expected window and that the
    // window, opened by that name, shows the expected caption.
    void menuCodesOpenTheScreens()
    {
        QFETCH(QString, window);
        QFETCH(QString, caption);
        test::TestCompany co;
        test::reportsFixture(co);
        test::Screens screens;
        // `FindMenuEntry` is looked up with the row tag, for example "AR01", which must map to
        // `frmRep_CxP`.
        const MenuEntry* entry = FindMenuEntry(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(entry);
        QCOMPARE(entry->window, window);
        QPointer<KeloWindow> w = screens.open(window);
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), caption);
    }

    // Detailed and summary ageing: the same figures, the summary's totals
    // equal to the detail's; empty buckets blank, totals always printed.
    void ageingPrintouts()
    {
        // Prints the ageing report in detailed form, then in summary form, then for one typed
        // supplier. All three runs use the same open window.
        test::TestCompany co;
        test::reportsFixture(co);
        test::Screens screens;
        auto w = openAgeing(screens);
        QVERIFY(w);
        QVERIFY(test::click(w, QStringLiteral("cImprimir")));
        // Exactly one preview must appear. Later prints open more previews while earlier ones stay
        // visible, which is why `opened(before)` is used after this point.
        QCOMPARE(previews().size(), 1);
        const ReportDocument detail = previews().value(0)->document();
        QCOMPARE(detail.textsOf(QStringLiteral("fFactura")),
                 (QStringList{QStringLiteral("A-1"), QStringLiteral("A-2"), QStringLiteral("A-3"), QStringLiteral("R-9"),
                              QStringLiteral("B-5")}));
        QCOMPARE(detail.textsOf(QStringLiteral("fD0")), QStringList{QStringLiteral("336.00")});
        QCOMPARE(detail.textsOf(QStringLiteral("fDMas")), QStringList{QStringLiteral("620.00")});
        // There is one subtotal per supplier. Their sum, 1,516.00 + 3,016.00 = 4,532.00, is the
        // grand total that the summary is checked against below.
        QCOMPARE(detail.textsOf(QStringLiteral("stSaldo")), (QStringList{QStringLiteral("1,516.00"), QStringLiteral("3,016.00")}));
        QCOMPARE(detail.textsOf(QStringLiteral("stD0")), QStringList{QStringLiteral("336.00")});
        QCOMPARE(detail.textsOf(QStringLiteral("tD30")), QStringList{QStringLiteral("560.00")});
        QCOMPARE(detail.textsOf(QStringLiteral("lLinea4")), QStringList{QStringLiteral("Cuenta por Pagar Al: 30-06-2024")});
        QCOMPARE(detail.textsOf(QStringLiteral("lLinea2")), QStringList{QStringLiteral("QUETZALES")});
        QVERIFY(!detail.findText(QStringLiteral("PAGINA:")).empty());
        QCOMPARE(detail.textsOf(QStringLiteral("lUsuario")).value(0), QStringLiteral("ana"));

        // Switching the `Detalle` choice to "Resumido" changes the layout. The summary prints one
        // `fProveedor`/`fSaldo` line per supplier instead of invoice lines.
        test::chooseText(w->Detalle, QStringLiteral("Resumido"));
        QList<ReportPreview*> before = previews();
        QVERIFY(test::click(w, QStringLiteral("cImprimir")));
        QCOMPARE(previews().size(), 2);
        QVERIFY(opened(before));
        const ReportDocument summary = opened(before)->document();
        QCOMPARE(summary.textsOf(QStringLiteral("fProveedor")), (QStringList{QStringLiteral("ALFA, S.A."), QStringLiteral("BETA Y CIA")}));
        // Each summary `fSaldo` must equal the matching detailed `stSaldo` subtotal, in the same
        // supplier order.
        QCOMPARE(summary.textsOf(QStringLiteral("fSaldo")), detail.textsOf(QStringLiteral("stSaldo")));
        // All six grand totals must match between the two layouts, including buckets that are
        // blank in the detail.
        for (const char* total : {"tSaldo", "tD0", "tD30", "tD60", "tD90", "tDMas"})
            QCOMPARE(summary.textsOf(QString::fromLatin1(total)), detail.textsOf(QString::fromLatin1(total)));
        QCOMPARE(summary.textsOf(QStringLiteral("tSaldo")), QStringList{QStringLiteral("4,532.00")});

        // One supplier, typed.
        test::chooseText(w->Detalle, QStringLiteral("Detallado"));
        // Typing a supplier code limits the detail to that supplier's invoices. Here P0002 keeps
        // only the last two of the five invoices, R-9 and B-5.
        test::typeInto(w->IdProveedor, QStringLiteral("P0002"));
        before = previews();
        QVERIFY(test::click(w, QStringLiteral("cImprimir")));
        QVERIFY(opened(before));
        QCOMPARE(opened(before)->document().textsOf(QStringLiteral("fFactura")),
                 (QStringList{QStringLiteral("R-9"), QStringLiteral("B-5")}));
    }

    // Printing and the workbook copy check the same parameters.
    void ageingChecks_data()
    {
        // The columns are: the button to click, whether a currency is chosen, the typed date, the
        // single expected message, and its dialog title. The missing-currency rows expect an empty
        // title.
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("currency");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        QTest::newRow("print, no currency") << "cImprimir" << false << "30062024" << "Seleccione una Moneda" << "";
        QTest::newRow("copy, no currency") << "btExcel" << false << "30062024" << "Seleccione una Moneda" << "";
        // A typed text that is no date is refused as the box is left: the click does nothing.
        QTest::newRow("print, month 13") << "cImprimir" << true << "30132024"
                                         << "La fecha \"30132024\" no es valida: escriba dia, mes y año, por ejemplo "
                                            "05/12/2026 o 05-dic-2026."
                                         << "Error";
        // An empty date gets past the box and is refused by the window's own check, whose message
        // differs from the date box's.
        QTest::newRow("copy, empty date") << "btExcel" << true << "" << "Ingrese una fecha valida" << "Error";
    }
    // Clicks print or copy with one invalid parameter and expects exactly one message. Neither a
    // preview nor a workbook may appear.
    void ageingChecks()
    {
        QFETCH(QString, button);
        QFETCH(bool, currency);
        QFETCH(QString, date);
        QFETCH(QString, message);
        QFETCH(QString, title);
        test::TestCompany co;
        test::reportsFixture(co);
        test::Screens screens;
        // `desktop.opened` collects the workbooks the program would hand to the desktop; staying
        // empty proves the copy path stopped before writing.
        NoDesktop desktop;
        auto w = screens.open<frmRep_CxP>(QStringLiteral("frmRep_CxP"));
        QVERIFY(w);
        if (currency) test::chooseId(w->IdMoneda, QStringLiteral("Q"));
        test::typeInto(w->Fecha, date);
        QVERIFY(test::click(w, button));
        QCOMPARE(screens.dialogs.messages(), QStringList{message});
        QCOMPARE(screens.dialogs.lastTitle(), title);
        QCOMPARE(previews().size(), 0);
        QVERIFY(desktop.opened.isEmpty());
    }

    // The copy holds every column of the answer, Descripcion (the last) too.
    void ageingWorkbookCopy()
    {
        // Copies the ageing answer to a workbook and reads back the file passed to the desktop.
        test::TestCompany co;
        test::reportsFixture(co);
        test::Screens screens;
        NoDesktop desktop;
        auto w = openAgeing(screens);
        QVERIFY(w);
        QVERIFY(test::click(w, QStringLiteral("btExcel")));
        const test::XlsxBook book = test::readXlsx(desktop.opened.value(0));
        QVERIFY2(book.ok, qPrintable(book.error));
        // Row 1 holds the answer's column names, from `IdProveedor` in A to `Descripcion` in L, so
        // the copy has twelve columns.
        QCOMPARE(cellText(book, QStringLiteral("A1")), QStringLiteral("IdProveedor"));
        QCOMPARE(cellText(book, QStringLiteral("L1")), QStringLiteral("Descripcion"));
        QCOMPARE(cellText(book, QStringLiteral("C2")), QStringLiteral("A-1"));
        QCOMPARE(book.cell(QStringLiteral("F2")).number, 620.0);
        QCOMPARE(cellText(book, QStringLiteral("L2")), QStringLiteral("Mercaderia enero"));
        // Six rows means one heading row plus five data rows, one for each invoice the detailed
        // printout lists.
        QCOMPARE(book.rowCount(), 6);
    }

    // The "Excel" tool of the detailed preview saves the supplier groups
    // alone, under the name chosen with ".xlsx" added even to a name that
    // has it, and closes the report without a word; so does cancelling.
    void detailedLayoutExcelTool()
    {
        // Checks the preview's Excel tool three times: a normal save, a cancelled save and a save
        // of an empty report.
        test::TestCompany co;
        test::reportsFixture(co);
        test::Screens screens;
        auto w = openAgeing(screens);
        QVERIFY(w);
        QVERIFY(test::click(w, QStringLiteral("cImprimir")));
        QPointer<ReportPreview> preview = previews().value(0);
        QVERIFY(preview);
        auto* tool = preview->findChild<QAction*>(QStringLiteral("acToolExcel"));
        QVERIFY(tool);
        // The chosen name already ends in ".xlsx". The file is expected at `antiguedad.xlsx.xlsx`,
        // not at the name typed.
        const QString path = QDir(co.dir()).filePath(QStringLiteral("antiguedad.xlsx"));
        screens.dialogs.answerSave(path);
        tool->trigger();
        QCOMPARE(screens.dialogs.messages(), QStringList());
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY(QFileInfo::exists(path + QStringLiteral(".xlsx")));
        // The preview may be deleted as well as hidden, so the `QPointer` is checked for null
        // before `isVisible()`. `QTRY_VERIFY` waits for the close to happen.
        QTRY_VERIFY(!preview || !preview->isVisible());
        const test::XlsxBook book = test::readXlsx(path + QStringLiteral(".xlsx"));
        QVERIFY2(book.ok, qPrintable(book.error));
        QStringList texts;
        // Collects every cell's text regardless of position. The checks below then only ask
        // whether the group texts are there and the page header and footer texts are not.
        for (auto it = book.cells.cbegin(); it != book.cells.cend(); ++it) texts << it.value().text;
        QVERIFY(texts.contains(QStringLiteral("A-1")));
        QVERIFY(texts.contains(QStringLiteral("ALFA, S.A.")));
        QVERIFY(!texts.contains(QStringLiteral("CUENTA POR PAGAR")));
        QVERIFY(!texts.contains(QStringLiteral("PAGINA:")));

        // A second print, cancelled at the save dialog.
        screens.dialogs.clear();
        QVERIFY(test::click(w, QStringLiteral("cImprimir")));
        preview = previews().value(0);
        QVERIFY(preview);
        preview->findChild<QAction*>(QStringLiteral("acToolExcel"))->trigger();
        QVERIFY(screens.dialogs.messages().isEmpty());

        // Nothing open at the date: the file is written all the same, and
        // nothing is said.
        screens.dialogs.clear();
        // Waits until the cancelled preview has closed, so that `previews().value(0)` after the
        // next print is the new preview and not the old one.
        QTRY_VERIFY(previews().isEmpty());
        // At 01/01/2000 nothing is open yet, so the preview has no `fFactura` lines at all.
        test::typeInto(w->Fecha, QStringLiteral("01012000"));
        QVERIFY(test::click(w, QStringLiteral("cImprimir")));
        preview = previews().value(0);
        QVERIFY(preview);
        QVERIFY(preview->document().findByName(QStringLiteral("fFactura")).empty());
        const QString empty = QDir(co.dir()).filePath(QStringLiteral("vacio"));
        screens.dialogs.answerSave(empty);
        preview->findChild<QAction*>(QStringLiteral("acToolExcel"))->trigger();
        QCOMPARE(screens.dialogs.messages(), QStringList());
        // A name without an extension gets ".xlsx" too, and the file exists even though it holds
        // no invoice lines.
        QVERIFY(QFileInfo::exists(empty + QStringLiteral(".xlsx")));
    }

    // The payments-applied workbook: its columns, formats and bold headings,
    // read back from the file, with the same figures as the printout.
    void paymentsAppliedExport()
    {
        // Checks the printout of the payments-applied report, then its workbook for the same
        // range.
        test::TestCompany co;
        test::reportsFixture(co);
        test::Screens screens;
        auto w = openRange<frmRep_DetalleAbonos>(screens, QStringLiteral("frmRep_DetalleAbonos"), QStringLiteral("01012024"),
                                                  QStringLiteral("30062024"));
        QVERIFY(w);
        QVERIFY(test::click(w, QStringLiteral("cImprimir")));
        const ReportDocument doc = previews().value(0)->document();
        // Two payment numbers but three applied amounts: one payment, 500.00 + 300.00 = 800.00,
        // covers two transactions. That 800.00 reappears as the workbook's `Valor` in H2.
        QCOMPARE(doc.textsOf(QStringLiteral("fNumero")), (QStringList{QStringLiteral("1234"), QStringLiteral("777")}));
        QCOMPARE(doc.textsOf(QStringLiteral("fValorAbo")),
                 (QStringList{QStringLiteral("500.00"), QStringLiteral("300.00"), QStringLiteral("100.00")}));
        QCOMPARE(doc.textsOf(QStringLiteral("lFechas")), QStringList{QStringLiteral("Del: 01-01-2024  Al: 30-06-2024")});

        const QString base = QDir(co.dir()).filePath(QStringLiteral("abonos"));
        screens.dialogs.answerSave(base);
        QVERIFY(test::click(w, QStringLiteral("cGenerar")));
        QCOMPARE(screens.dialogs.lastMessage(), QStringLiteral("Archivo Generado"));
        QCOMPARE(screens.dialogs.lastTitle(), QStringLiteral("Info"));
        // "3 de 3" is the progress label after the export: three data rows written out of three.
        // This matches the four-row sheet of heading plus three rows.
        QCOMPARE(w->lblExport->text(), QStringLiteral("3 de 3"));
        const test::XlsxBook book = test::readXlsx(base + QStringLiteral(".xlsx"));
        QVERIFY2(book.ok, qPrintable(book.error));
        const QStringList headings{"Codigo", "Proveedor", "Transaccion", "Fecha", "Serie", "Numero", "Moneda", "Valor",
                                   "Banco", "Cuenta", "Usuario Opera", "Fecha Opera", "------------->",
                                   "Transaccion Abonada", "Serie", "Numero", "Valor", "Tasa", "Total"};
        for (int c = 0; c < headings.size(); ++c) {
            // The reference is built as a single letter, 'A' + c, so this loop only works while
            // there are at most 26 headings; 19 gives A to S.
            const QString ref = QString(QChar('A' + c)) + QStringLiteral("1");
            QCOMPARE(cellText(book, ref), headings[c]);
            QVERIFY(book.cell(ref).bold);
        }
        QCOMPARE(cellText(book, QStringLiteral("A2")), QStringLiteral("P0001"));
        QCOMPARE(book.cell(QStringLiteral("H2")).number, 800.0);
        // Money cells use the accounting pattern that shows negatives in parentheses.
        QCOMPARE(book.cell(QStringLiteral("H2")).format, QStringLiteral("#,##0.00_);(#,##0.00)"));
        QCOMPARE(book.cell(QStringLiteral("D2")).format, QStringLiteral("[$-409]d/mmm/yy;@"));
        QCOMPARE(book.cell(QStringLiteral("L2")).format, QStringLiteral("[$-409]d/mmm/yy;@"));
        // The date cells are stored as numbers with a date format, not as text.
        QCOMPARE(book.cell(QStringLiteral("D2")).type, QStringLiteral("n"));
        // Column M, the "------------->" separator, has a heading but no value in the data rows.
        QVERIFY(!book.has(QStringLiteral("M2")));
        // Q3 is the second applied amount, 300.00, on the row that repeats the same payment.
        QCOMPARE(book.cell(QStringLiteral("Q3")).number, 300.0);
        QCOMPARE(book.cell(QStringLiteral("S4")).number, 780.0);
        QCOMPARE(book.cell(QStringLiteral("S4")).format, QStringLiteral("#,##0.00_);(#,##0.00)"));
        QCOMPARE(book.rowCount(), 4);
        // `widths` is keyed by column; the width stored under 2 must be greater than the one
        // stored under 7.
        QVERIFY(book.widths.value(2) > book.widths.value(7));
    }

    // Saving: ".xlsx" added to every name, also one that ends in it; a file
    // that exists is replaced only when the user agrees; a cancelled save
    // ends quietly; an empty result still gives its file.
    void exportSaving()
    {
        // Checks the save dialog, the naming rule, the replace prompt, a cancel, unwritable
        // targets, and the empty result, all on one window.
        test::TestCompany co;
        test::reportsFixture(co);
        test::Screens screens;
        auto w = openRange<frmRep_DetalleAbonos>(screens, QStringLiteral("frmRep_DetalleAbonos"), QStringLiteral("01012024"),
                                                  QStringLiteral("30062024"));
        QVERIFY(w);
        const QString typed = QDir(co.dir()).filePath(QStringLiteral("Abonos.XLSX"));
        screens.dialogs.answerSave(typed);
        QVERIFY(test::click(w, QStringLiteral("cGenerar")));
        // "Abonos.XLSX" gains a second extension. Listing both `*.xlsx` and `*.XLSX` proves this
        // is the only file written.
        const QString saved = typed + QStringLiteral(".xlsx");
        QVERIFY(QFileInfo::exists(saved));
        QCOMPARE(QDir(co.dir()).entryList({QStringLiteral("*.xlsx"), QStringLiteral("*.XLSX")}, QDir::Files),
                 QStringList{QStringLiteral("Abonos.XLSX.xlsx")});
        // The first dialog shown is the save dialog, with the report name as its text and the
        // Excel filter as its default.
        QCOMPARE(screens.dialogs.shown.value(0).text, QStringLiteral("Detalle de Abonos"));
        QCOMPARE(screens.dialogs.shown.value(0).defaultText, QStringLiteral("Archivo de Excel (*.xlsx)"));

        // The same name again: the user says no, the file stays as it was.
        const QByteArray before = [&] {
            QFile f(saved);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        screens.dialogs.clear();
        screens.dialogs.answerSave(typed);
        // The prompt is answered No, so the bytes read before must be unchanged afterwards.
        screens.dialogs.answer(UserDialogs::Answer::No);
        QVERIFY(test::click(w, QStringLiteral("cGenerar")));
        QCOMPARE(screens.dialogs.messages(),
                 (QStringList{QStringLiteral("El archivo Abonos.XLSX.xlsx ya existe. Desea reemplazarlo?")}));
        QFile f(saved);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);

        // Cancelled: the server is not asked at all.
        screens.dialogs.clear();
        {
            // The `CallLog` records calls to that command and option while it is in scope. Zero
            // calls shows a cancelled save stops before the server is asked.
            test::CallLog log({{QStringLiteral("zebRepPagosCxP"), QStringLiteral("01")}});
            QVERIFY(test::click(w, QStringLiteral("cGenerar")));
            QCOMPARE(log.calls.size(), 0);
        }
        QVERIFY(screens.dialogs.messages().isEmpty());

        // A folder that cannot be written.
        screens.dialogs.clear();
        screens.dialogs.answerSave(QDir(co.dir()).filePath(QStringLiteral("no/existe/abonos")));
        QVERIFY(test::click(w, QStringLiteral("cGenerar")));
        QCOMPARE(screens.dialogs.messages().size(), 1);
        // For a missing folder, the message names only the file part with its extension added,
        // "abonos.xlsx", and carries the title "Error".
        QVERIFY(screens.dialogs.lastMessage().startsWith(QStringLiteral("No se pudo generar el archivo abonos.xlsx")));
        QCOMPARE(screens.dialogs.lastTitle(), QStringLiteral("Error"));

        // A name that is a folder, there or not: no file is written in it or beside it.
        for (const QString& folder : {QStringLiteral("carpeta/"), QStringLiteral("falta/")}) {
            // The loop runs `mkdir` on each pass; on the second pass the folder already exists and
            // the call only fails quietly. Both names end in a slash, so they denote folders.
            QDir(co.dir()).mkdir(QStringLiteral("carpeta"));
            screens.dialogs.clear();
            screens.dialogs.answerSave(QDir(co.dir()).filePath(folder));
            QVERIFY(test::click(w, QStringLiteral("cGenerar")));
            QCOMPARE(screens.dialogs.messages().size(), 1);
            // For a folder name, the message quotes the full path as chosen, with the trailing
            // slash and without ".xlsx".
            QVERIFY2(screens.dialogs.lastMessage().startsWith(QStringLiteral("No se pudo generar el archivo %1")
                                                                   .arg(QDir(co.dir()).filePath(folder))),
                     qPrintable(screens.dialogs.lastMessage()));
            // `carpeta` must stay empty, hidden files included. `falta` must not be created, so
            // nothing was written inside or beside either name.
            QCOMPARE(QDir(QDir(co.dir()).filePath(QStringLiteral("carpeta")))
                         .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
                     QStringList());
            QVERIFY(!QFileInfo::exists(QDir(co.dir()).filePath(QStringLiteral("falta"))));
        }

        // Nothing paid in the range: the file is asked for first, then
        // written with its headings alone, and "Archivo Generado" follows.
        screens.dialogs.clear();
        // The supplier P0002 has nothing paid in 2024's first half, so the server is called once
        // and answers with no rows.
        setSupplier(w, QStringLiteral("P0002"), QStringLiteral("BETA Y CIA"));
        const QString empty = QDir(co.dir()).filePath(QStringLiteral("vacio"));
        screens.dialogs.answerSave(empty);
        {
            test::CallLog log({{QStringLiteral("zebRepPagosCxP"), QStringLiteral("01")}});
            QVERIFY(test::click(w, QStringLiteral("cGenerar")));
            QCOMPARE(log.calls.size(), 1);
        }
        QCOMPARE(screens.dialogs.shown.value(0).text, QStringLiteral("Detalle de Abonos"));
        QCOMPARE(screens.dialogs.messages(), QStringList{QStringLiteral("Archivo Generado")});
        QCOMPARE(screens.dialogs.lastTitle(), QStringLiteral("Info"));
        const test::XlsxBook book = test::readXlsx(empty + QStringLiteral(".xlsx"));
        QVERIFY2(book.ok, qPrintable(book.error));
        // Only the heading row is written: the 19 headings still run from `Codigo` in A to `Total`
        // in S, bold as in a full sheet.
        QCOMPARE(book.rowCount(), 1);
        QCOMPARE(cellText(book, QStringLiteral("A1")), QStringLiteral("Codigo"));
        QCOMPARE(cellText(book, QStringLiteral("S1")), QStringLiteral("Total"));
        QVERIFY(book.cell(QStringLiteral("A1")).bold);
    }

    // The statement without movements in the range: the same, with its own
    // headings.
    void emptyStatementWorkbook()
    {
        // Uses the year 2020, for which the fixture has no movements, to check that the statement
        // still writes its heading row.
        test::TestCompany co;
        test::reportsFixture(co);
        test::Screens screens;
        auto w = openRange<frmRep_EstadoCuenta>(screens, QStringLiteral("frmRep_EstadoCuenta"), QStringLiteral("01012020"),
                                                 QStringLiteral("31122020"));
        QVERIFY(w);
        test::chooseId(w->IdMoneda, QStringLiteral("Q"));
        // The name is chosen without an extension, and the file is then read at the same name plus
        // ".xlsx".
        const QString path = QDir(co.dir()).filePath(QStringLiteral("estado vacio.xlsx"));
        screens.dialogs.answerSave(QDir(co.dir()).filePath(QStringLiteral("estado vacio")));
        QVERIFY(test::click(w, QStringLiteral("cGenerar")));
        // The save dialog's text for the statement ends with a space, and the check keeps it.
        QCOMPARE(screens.dialogs.shown.value(0).text, QStringLiteral("Estado de Cuenta "));
        QCOMPARE(screens.dialogs.messages(), QStringList{QStringLiteral("Archivo Generado")});
        const test::XlsxBook book = test::readXlsx(path);
        QVERIFY2(book.ok, qPrintable(book.error));
        QCOMPARE(book.rowCount(), 1);
        QCOMPARE(cellText(book, QStringLiteral("A1")), QStringLiteral("Codigo"));
        QCOMPARE(cellText(book, QStringLiteral("K1")), QStringLiteral("Saldo"));
    }

    // The checks of the dates, in their order, for both windows.
    void rangeChecks_data()
    {
        // The rows are listed in the order the checks run. Each row states the one message
        // expected and, where given, the box that must receive focus.
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("no start") << "frmRep_DetalleAbonos" << "" << "30062024" << "Ingrese una Fecha Inicial Válida"
                                  << "fInicial";
        // Both dates are wrong, but only the start date is reported: the first failing check ends
        // the run.
        QTest::newRow("month 13, both wrong") << "frmRep_DetalleAbonos" << "01132024" << "99"
                                              << "Ingrese una Fecha Inicial Válida" << "fInicial";
        // A half-typed date is refused as its box is left; an end left empty is the window's check.
        QTest::newRow("no end") << "frmRep_EstadoCuenta" << "01012024" << "" << "Ingrese una Fecha Final Válida"
                                << "fFinal";
        QTest::newRow("start after end") << "frmRep_DetalleAbonos" << "01072024" << "30062024"
                                         << "Seleccione un rango valido de fecha" << "";
        QTest::newRow("statement without currency") << "frmRep_EstadoCuenta" << "01012024" << "30062024"
                                                    << "Debe seleccionar una moneda" << "";
    }
    // Runs each row against both print and workbook buttons. The same message must come from each,
    // titled "Error", with no preview or workbook left behind.
    void rangeChecks()
    {
        QFETCH(QString, window);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        test::TestCompany co;
        test::reportsFixture(co);
        test::Screens screens;
        // Both windows are opened through `SupplierRangeReport`, so one body serves both.
        auto w = openRange<SupplierRangeReport>(screens, window, from, to);
        QVERIFY(w);
        for (const char* button : {"cImprimir", "cGenerar"}) {
            screens.dialogs.clear();
            QVERIFY(test::click(w, QString::fromLatin1(button)));
            QCOMPARE(screens.dialogs.messages(), QStringList{message});
            QCOMPARE(screens.dialogs.lastTitle(), QStringLiteral("Error"));
            // Focus is checked only for rows naming a box. Rows without one give a message and
            // leave focus alone.
            if (!focus.isEmpty()) QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        }
        QCOMPARE(previews().size(), 0);
        QCOMPARE(QDir(co.dir()).entryList({QStringLiteral("*.xlsx")}, QDir::Files).size(), 0);
    }

    // The statement's running balance is the same in print and in the
    // workbook: the opening balance once per supplier, then each movement.
    void statementBalances()
    {
        // Prints the statement for March to June 2024, then writes its workbook, and compares the
        // running balance in both.
        test::TestCompany co;
        test::reportsFixture(co);
        test::Screens screens;
        auto w = openRange<frmRep_EstadoCuenta>(screens, QStringLiteral("frmRep_EstadoCuenta"), QStringLiteral("01032024"),
                                                 QStringLiteral("30062024"));
        QVERIFY(w);
        test::chooseId(w->IdMoneda, QStringLiteral("Q"));
        QVERIFY(test::click(w, QStringLiteral("cImprimir")));
        const ReportDocument doc = previews().value(0)->document();
        // The first supplier runs 620.00, then 620.00 + 560.00 = 1,180.00, then 1,516.00. The
        // second starts again at 0.00 and ends with 3,240.00 − 224.00 = 3,016.00. The 560.00 and
        // 224.00 are checked below in I3 and J8.
        const QStringList balances{"620.00", "1,180.00", "1,516.00", "0.00", "1,000.00", "3,240.00", "3,016.00"};
        QCOMPARE(doc.textsOf(QStringLiteral("tSaldo")), balances);
        QCOMPARE(doc.textsOf(QStringLiteral("lMoneda")), QStringList{QStringLiteral("QUETZALES")});

        const QString path = QDir(co.dir()).filePath(QStringLiteral("estado.xlsx"));
        screens.dialogs.answerSave(QDir(co.dir()).filePath(QStringLiteral("estado")));
        QVERIFY(test::click(w, QStringLiteral("cGenerar")));
        QCOMPARE(screens.dialogs.shown.value(0).text, QStringLiteral("Estado de Cuenta "));
        QCOMPARE(screens.dialogs.lastMessage(), QStringLiteral("Archivo Generado"));
        const test::XlsxBook book = test::readXlsx(path);
        QVERIFY2(book.ok, qPrintable(book.error));
        QCOMPARE(cellText(book, QStringLiteral("G1")), QStringLiteral("Detalle"));
        QCOMPARE(cellText(book, QStringLiteral("K1")), QStringLiteral("Saldo"));
        QStringList sheet;
        // Rows 2 to 8 are the seven data rows. Each K value is formatted with the printout's
        // pattern so that it can be compared text for text with the printed balances.
        for (int r = 2; r <= book.rowCount(); ++r) {
            const test::XlsxBook::Cell k = book.cell(QStringLiteral("K%1").arg(r));
            QCOMPARE(k.format, QStringLiteral("#,##0.00_);(#,##0.00)"));
            sheet << DisplayFormat::number(k.number, QStringLiteral("##,##0.00"));
        }
        QCOMPARE(sheet, balances);
        QCOMPARE(book.cell(QStringLiteral("I3")).number, 560.0);
        QCOMPARE(book.cell(QStringLiteral("J8")).number, 224.0);
    }

    // A negative balance: printed with a minus, parentheses in the sheet's format.
    void statementRunningBalanceRule()
    {
        // `next` takes the supplier, an opening value and two movements, and returns the balance
        // after them. The opening value counts only on a supplier's first call: A's later calls
        // pass empty or 0 and still carry on from 100.
        StatementBalance b;
        QCOMPARE(b.next(QStringLiteral("A"), Value::number(100), Value::number(0), Value::number(0)), 100.0);
        // The third argument adds: 100 + 25 = 125. An empty value counts as nothing.
        QCOMPARE(b.next(QStringLiteral("A"), Value(), Value::number(25), Value()), 125.0);
        // The fourth argument subtracts: 125 − 10 = 115.
        QCOMPARE(b.next(QStringLiteral("A"), Value::number(0), Value(), Value::number(10)), 115.0);
        // A new supplier starts from its own opening value, not from A's 115: −5 + 0.1 − 0.2 =
        // −5.1.
        QCOMPARE(b.next(QStringLiteral("B"), Value::number(-5), Value::number(0.1), Value::number(0.2)), -5.1);
        QCOMPARE(DisplayFormat::number(-5.1, QStringLiteral("##,##0.00")), QStringLiteral("-5.10"));
    }

    // The purchase book of a range, generated twice, copied with the grid's
    // empty fixed column in A and the headings from B on.
    void purchaseBookScreen()
    {
        // Checks the purchase book's default range, the grid contents after two generations, the
        // workbook copy, and which command form each start date selects.
        test::TestCompany co;
        test::reportsFixture(co);
        test::Screens screens;
        NoDesktop desktop;
        auto w = screens.open<frmRep_LibroCompras>(QStringLiteral("frmRep_LibroCompras"));
        QVERIFY(w);
        // With no dates set, the range runs from the first of the current month to today.
        QCOMPARE(w->fInicial->date(), QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1));
        QCOMPARE(w->fFinal->date(), QDate::currentDate());
        w->fInicial->setDate(QDate(2024, 1, 1));
        w->fFinal->setDate(QDate(2024, 6, 30));
        // Generating twice must leave the same six rows, not twelve, so each run replaces the
        // grid's contents.
        for (int i = 0; i < 2; ++i) QVERIFY(test::click(w, QStringLiteral("btGenerar")));
        QCOMPARE(test::column(w->vsData, 3), (QStringList{"A-1", "A-9", "B-5", "A-2", "INV-7", "A-3"}));
        QCOMPARE(test::column(w->vsData, 4), (QStringList{"1234-5", "1234-5", "C/F", "1234-5", "C/F", "1234-5"}));
        QCOMPARE(test::column(w->vsData, 6), (QStringList{"1,000.00", "267.86", "1,000.00", "0.00", "0.00", "200.00"}));
        QCOMPARE(test::column(w->vsData, 8), (QStringList{"0.00", "0.00", "0.00", "0.00", "11,700.00", "0.00"}));
        QCOMPARE(w->vsData->textMatrix(0, 9), QStringLiteral("Excentas"));
        // Each row's day in the program's form, shown by the column as
        // day/month/year, rows of one day alike; the column fits its texts.
        const RowSet answer = RunCommand(w->bookCommand());
        QCOMPARE(w->vsData->dataRows(), answer.size());
        for (int r = 0; r < answer.size(); ++r) {
            const QDate day = answer.at(r, QStringLiteral("Fecha")).toDateTime().date();
            QCOMPARE(w->vsData->textMatrix(r + 1, 1), DisplayFormat::date(day));
            QCOMPARE(w->vsData->displayText(r + 1, 1), day.toString(QStringLiteral("dd/MM/yyyy")));
        }
        QVERIFY(w->vsData->columnWidth(0) >= w->vsData->fontMetrics().horizontalAdvance(w->vsData->displayText(1, 1)));

        QVERIFY(test::click(w, QStringLiteral("btExcel")));
        const test::XlsxBook book = test::readXlsx(desktop.opened.value(0));
        QVERIFY2(book.ok, qPrintable(book.error));
        // The grid's fixed column has no text, so column A of the copy is empty. Grid column 3
        // lands in D, as D2 shows.
        QVERIFY(!book.has(QStringLiteral("A1")));
        QVERIFY(!book.has(QStringLiteral("A2")));
        QCOMPARE(cellText(book, QStringLiteral("B1")), QStringLiteral("Fecha"));
        QCOMPARE(cellText(book, QStringLiteral("K1")), QStringLiteral("IVA"));
        QCOMPARE(cellText(book, QStringLiteral("D2")), QStringLiteral("A-1"));
        // I6 is the 11,700.00 that the grid shows in column 8 for the fifth row.
        QCOMPARE(book.cell(QStringLiteral("I6")).number, 11700.0);

        // A start after the end goes to the server as it stands, without a
        // word; the grid shows what comes back (nothing here).
        w->fInicial->setDate(QDate(2024, 7, 1));
        QVERIFY(test::click(w, QStringLiteral("btGenerar")));
        QCOMPARE(screens.dialogs.messages(), QStringList());
        QCOMPARE(test::sent(w->bookCommand()),
                 test::SentCall("zebSetPagosLC", "02", {{"FechaDel", QDate(2024, 7, 1)}, {"FechaAl", QDate(2024, 6, 30)}}));
        QCOMPARE(w->vsData->dataRows(), 0);
        // One row in all means only the heading row is left.
        QCOMPARE(w->vsData->rows(), 1);
        // 31 January 2014 still takes the older form; 1 February the newer one.
        w->fFinal->setDate(QDate(2014, 3, 31));
        w->fInicial->setDate(QDate(2014, 1, 31));
        QCOMPARE(w->bookCommand().option(), QStringLiteral("01"));
        w->fInicial->setDate(QDate(2014, 2, 1));
        QCOMPARE(test::sent(w->bookCommand()),
                 test::SentCall("zebSetPagosLC", "02", {{"FechaDel", QDate(2014, 2, 1)}, {"FechaAl", QDate(2014, 3, 31)}}));
    }

    // No row limit: 100 000 rows go into the workbook and come back (three
    // columns of the answer, so that reading the file back stays quick).
    void hundredThousandRows()
    {
        // Builds the answer in memory and writes it straight through `writePaymentsAppliedSheet`,
        // without a window or server.
        QTemporaryDir dir;
        RowSet rs;
        rs.setColumns({"IdProveedor", "NumeroAbo", "Total"});
        const int n = 100000;
        rs.reserveRows(n);
        for (int i = 0; i < n; ++i)
            rs.appendRow({Value::text(QStringLiteral("P%1").arg(i % 50, 4, 10, QLatin1Char('0'))),
                          Value::text(QString::number(1000 + i)), Value::number(i + 0.25)});
        Workbook wb;
        int last = 0;
        // The callback receives the running count of rows written; its last value must be the full
        // 100 000.
        writePaymentsAppliedSheet(wb, rs, [&last](int written) { last = written; });
        QCOMPARE(last, n);
        const QString path = QDir(dir.path()).filePath(QStringLiteral("grande.xlsx"));
        QVERIFY2(wb.save(path), qPrintable(wb.errorText()));
        const test::XlsxBook book = test::readXlsx(path);
        QVERIFY2(book.ok, qPrintable(book.error));
        // One heading row plus 100 000 data rows gives 100 001 rows.
        QCOMPARE(book.rowCount(), n + 1);
        QCOMPARE(book.cell(QStringLiteral("A%1").arg(n + 1)).text, QStringLiteral("P0049"));
        // The three answer columns land by name in the sheet's fixed layout: `IdProveedor` in A,
        // `NumeroAbo` in P and `Total` in S.
        QCOMPARE(book.cell(QStringLiteral("P%1").arg(n + 1)).text, QString::number(1000 + n - 1));
        QCOMPARE(book.cell(QStringLiteral("S%1").arg(n + 1)).number, n - 1 + 0.25);
        QCOMPARE(book.cell(QStringLiteral("S%1").arg(n + 1)).format, QStringLiteral("#,##0.00_);(#,##0.00)"));
    }
};

// Provides `main` for this test class. The `.moc` include follows because the `Q_OBJECT` class is
// declared in this source file.
KELO_TEST_MAIN(TestReportsScreens)
#include "test_reports_screens.moc"
