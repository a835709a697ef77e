/*
 * Tests for the Workbook writer and for the helpers that send tab text or a FlexGrid to a new
 * spreadsheet. Each case fills a Workbook or a grid, then saves or exports it. The package is then
 * read back twice: once through test::readXlsx, as a spreadsheet program would read it, and, where
 * the unzip tool is on the path, by pulling single XML members out of the package to check the raw
 * markup. Exports go through copyToNewWorkbook and copyGridToNewWorkbook. While a RecordingOpener
 * is in scope it collects the paths they ask to open, and ScriptedDialogs collects any message
 * shown, so each case can check both and then delete its own temporary files.
 */
#include "support/TestSpreadsheet.h"
#include "support/TestMain.h"
#include "support/XlsxReader.h"
#include "platform/excel/Workbook.h"
#include "platform/ui/UserDialogs.h"
#include "platform/widgets/FlexGrid.h"
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace kelo;

namespace {

// True when an unzip executable is found on the search path; the raw-XML checks are skipped or
// passed over when it is false.
bool haveUnzip() { return !QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty(); }

// One member of the saved package, through unzip.
QString member(const QString& path, const QString& name)
{
    // unzip -p writes the named member to standard output. That output is decoded as UTF-8, so a
    // missing member, a failed start or the 30-second wait running out all give whatever was read,
    // possibly an empty string.
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, name});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// First four bytes of the file, or an empty array when it cannot be opened; compared with the four
// bytes a ZIP package starts with.
QByteArray head(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.read(4);
}

using RecordingOpener = test::TestSpreadsheet;

} // namespace

// Each private slot is one QTest case; a slot ending in _data supplies the rows of the case with
// the same name.
class TestExcel : public QObject {
    Q_OBJECT
private slots:
    void writeAndSave()
    {
        // The QTemporaryDir and everything in it is removed when the case returns.
        QTemporaryDir dir;
        Workbook wb;
        // Row and column indexes are zero-based: (0, 7) is cell H1 and (1, 3) is D2, the names the
        // read-back below uses.
        wb.setText(0, 0, QStringLiteral("Codigo"));
        wb.setText(0, 1, QStringLiteral("Proveedor"));
        wb.setText(0, 3, QStringLiteral("Fecha"));
        wb.setText(0, 7, QStringLiteral("Valor"));
        wb.setText(1, 0, QStringLiteral("P001"));
        wb.setText(1, 1, QStringLiteral("Año & Ñandú <S.A.>"));
        wb.setDate(1, 3, QDateTime(QDate(2021, 3, 15), QTime(0, 0)));
        wb.setNumber(1, 7, 1234.5);
        // setValue with a text or number Value must land as setText and setNumber do; the empty
        // Value in B3 must leave that cell unwritten, as book.has checks below.
        wb.setValue(2, 0, Value::text(QStringLiteral("P002")));
        wb.setValue(2, 7, Value::number(-20));
        wb.setValue(2, 1, Value());
        // Each range call returns false for a reference it cannot read; A1:S1 bolds row 0, columns
        // 0 to 18, so S1 is bold though nothing is written there.
        QVERIFY(wb.setBold(QStringLiteral("A1:S1")));
        QVERIFY(wb.autoFit(QStringLiteral("A:S")));
        QVERIFY(wb.setNumberFormat(QStringLiteral("D:D"), QStringLiteral("[$-409]d/mmm/yy;@")));
        QVERIFY(wb.setNumberFormat(QStringLiteral("H:H"), QStringLiteral("#,##0.00_);(#,##0.00)")));

        // rowCount and colCount are one past the highest row and column written: row 2 and column
        // 7 (H) give 3 and 8, and the bold reaching S1 does not widen colCount.
        QCOMPARE(wb.rowCount(), 3);
        QCOMPARE(wb.colCount(), 8);
        QCOMPARE(wb.cellKind(1, 7), Workbook::CellKind::Number);
        QCOMPARE(wb.cellKind(1, 3), Workbook::CellKind::Date);
        QCOMPARE(wb.cellKind(2, 1), Workbook::CellKind::Empty);
        QCOMPARE(wb.cellNumber(1, 3), 44270.0);   // the sheet's serial of 15-Mar-2021
        // cellText of a date cell gives the date as 15-Mar-2021, not the serial.
        QCOMPARE(wb.cellText(1, 3), QStringLiteral("15-Mar-2021"));
        QVERIFY(wb.cellBold(0, 18));
        QVERIFY(!wb.cellBold(1, 0));
        // setNumber on H2 ran before setNumberFormat on H:H, and the cell still reports the
        // column's format.
        QCOMPARE(wb.cellFormat(1, 7), QStringLiteral("#,##0.00_);(#,##0.00)"));
        // Autofit ran before the formats: widths follow what the cells showed.
        QVERIFY(wb.columnWidth(1) >= 18);
        QVERIFY(wb.columnWidth(2) == 0);   // nothing in column C

        const QString path = dir.filePath(QStringLiteral("Detalle de Abonos.xlsx"));
        // save returns false and leaves a message in errorText on failure; the message is printed
        // if this check fails.
        QVERIFY2(wb.save(path), qPrintable(wb.errorText()));
        QVERIFY(QFileInfo(path).size() > 1000);
        // The package must be a ZIP archive: its first bytes are P, K, 3 and 4.
        QCOMPARE(head(path), QByteArray("PK\x03\x04", 4));
        // After the save the folder holds just the named file: no leftover with the .parcial
        // suffix and nothing else.
        QVERIFY(!QFile::exists(path + QStringLiteral(".parcial")));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Detalle de Abonos.xlsx")});

        // Read back as a spreadsheet program reads it.
        const test::XlsxBook book = test::readXlsx(path);
        QVERIFY2(book.ok, qPrintable(book.error));
        QCOMPARE(book.sheetName, QStringLiteral("Hoja1"));
        // In the read-back, cells are named A1-style and typed as the package stores them: s for a
        // shared text, n for a number; a date is n with a date format.
        QCOMPARE(book.cell("B1").type, QStringLiteral("s"));
        QCOMPARE(book.cell("B1").text, QStringLiteral("Proveedor"));
        QVERIFY(book.cell("B1").bold);
        QVERIFY(!book.cell("A2").bold);
        QCOMPARE(book.cell("B2").text, QStringLiteral("Año & Ñandú <S.A.>"));
        QCOMPARE(book.cell("H2").type, QStringLiteral("n"));
        QCOMPARE(book.cell("H2").number, 1234.5);
        QCOMPARE(book.cell("H2").format, QStringLiteral("#,##0.00_);(#,##0.00)"));
        QCOMPARE(book.cell("D2").type, QStringLiteral("n"));
        QCOMPARE(book.cell("D2").number, 44270.0);
        QCOMPARE(book.cell("D2").format, QStringLiteral("[$-409]d/mmm/yy;@"));
        QCOMPARE(book.cell("H3").number, -20.0);
        QCOMPARE(book.cell("A3").text, QStringLiteral("P002"));
        // B3 received an empty Value and must be absent from the package.
        QVERIFY(!book.has("B3"));
        QCOMPARE(book.rowCount(), 3);
        // columnFormats and widths are keyed by 1-based column number: 8 is column H, and 2 is
        // column B, the Workbook's column 1.
        QCOMPARE(book.columnFormats.value(8), QStringLiteral("#,##0.00_);(#,##0.00)"));
        // Widths: what autofit set, as the sheet shows it; column C keeps the default.
        QVERIFY(qAbs(test::shownWidth(book.widths.value(2)) - wb.columnWidth(1)) < 0.15);
        QVERIFY(qAbs(test::shownWidth(book.widths.value(1)) - wb.columnWidth(0)) < 0.15);
        // Column C had nothing to fit, columnWidth 0, and gets no width entry.
        QVERIFY(!book.widths.contains(3));
        // QSKIP ends the case here; the read-back checks above it have already run.
        if (!haveUnzip()) QSKIP("unzip is not installed: the package contents are not read");
        const QString sheet = member(path, QStringLiteral("xl/worksheets/sheet1.xml"));
        const QString texts = member(path, QStringLiteral("xl/sharedStrings.xml"));
        QVERIFY(texts.contains(QStringLiteral("<t>Proveedor</t>")));
        // Markup characters in a shared text are stored as entities: & < > become &amp; &lt; &gt;.
        QVERIFY(texts.contains(QStringLiteral("Año &amp; Ñandú &lt;S.A.&gt;")));
        QVERIFY(sheet.contains(QStringLiteral("<v>1234.5</v>")));
        // The date is stored as its bare serial, 44270, with no decimals.
        QVERIFY(sheet.contains(QStringLiteral("<v>44270</v>")));
        QVERIFY(sheet.contains(QStringLiteral("<v>-20</v>")));
        // Columns that autofit sized get a col element; B is one of them.
        QVERIFY(sheet.contains(QStringLiteral("<col min=\"2\" max=\"2\"")));
        const QString styles = member(path, QStringLiteral("xl/styles.xml"));
        QVERIFY(styles.contains(QStringLiteral("formatCode=\"#,##0.00_);(#,##0.00)\"")));
        QVERIFY(styles.contains(QStringLiteral("formatCode=\"[$-409]d/mmm/yy;@\"")));
        QVERIFY(styles.contains(QStringLiteral("<b/>")));
    }

    void saveReplacesAndRefuses()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("libro.xlsx"));
        {
            Workbook wb;
            wb.setText(0, 0, QStringLiteral("primero"));
            QVERIFY(wb.save(path));
        }
        Workbook wb;
        wb.setText(0, 0, QStringLiteral("segundo"));
        QVERIFY(wb.save(path));
        if (haveUnzip())
            QVERIFY(member(path, QStringLiteral("xl/sharedStrings.xml")).contains(QStringLiteral("segundo")));
        QCOMPARE(test::readXlsx(path).cell("A1").text, QStringLiteral("segundo"));
        // The bytes of the good save, kept to prove that the failed saves below leave the file
        // untouched.
        const QByteArray saved = [&] {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();

        // A save that fails leaves the file of that name as it was, and no partial file.
        Workbook tooBig;
        // Row index kMaxRows is taken by setText; the refusal comes only at save.
        tooBig.setText(Workbook::kMaxRows, 0, QStringLiteral("x"));
        QVERIFY(!tooBig.save(path));
        QVERIFY(QDir().mkdir(dir.filePath(QStringLiteral("carpeta.xlsx"))));
        // A folder is refused as the PDF writer refuses it.
        const QString real = QDir(dir.path()).canonicalPath();
        QVERIFY(!wb.save(dir.filePath(QStringLiteral("carpeta.xlsx"))));
        QCOMPARE(wb.errorText(), QStringLiteral("No se pudo escribir el archivo %1/carpeta.xlsx: es una carpeta.").arg(real));
        // The refused save leaves the folder a folder.
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("carpeta.xlsx"))).isDir());
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            // Both failed saves, the too-big one to libro.xlsx and the one to the folder, left
            // libro.xlsx byte for byte as the second good save wrote it.
            QCOMPARE(f.readAll(), saved);
        }
        // carpeta.xlsx is a directory, so QDir::Files lists only libro.xlsx: neither failure left
        // a file behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("libro.xlsx")});

        // A folder that does not exist: a message, and nothing written.
        const QString bad = dir.filePath(QStringLiteral("no/existe/libro.xlsx"));
        QVERIFY(!wb.save(bad));
        // The message names the missing parent folder, no/existe, not the file.
        QCOMPARE(wb.errorText(), QStringLiteral("No existe la carpeta %1/no/existe.").arg(real));
        QVERIFY(!QFile::exists(bad));
        // A row beyond the sheet's last row is refused, not cut.
        Workbook big;
        big.setText(Workbook::kMaxRows, 0, QStringLiteral("x"));
        QVERIFY(!big.save(dir.filePath(QStringLiteral("big.xlsx"))));
        // Only part of the message is pinned: it must mention the maximum.
        QVERIFY(big.errorText().contains(QStringLiteral("máximo")));
    }

    void references_data()
    {
        // block holds r1, c1, r2, c2, zero-based, with the first corner top-left.
        QTest::addColumn<QString>("ref");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QList<int>>("block");
        QTest::newRow("row block") << "A1:S1" << true << QList<int>{0, 0, 0, 18};
        // Whole columns come back with rows 0 and -1; Q:S spans columns 16 to 18.
        QTest::newRow("one column") << "D:D" << true << QList<int>{0, 3, -1, 3};
        QTest::newRow("columns") << "Q:S" << true << QList<int>{0, 16, -1, 18};
        QTest::newRow("one cell") << "B2" << true << QList<int>{1, 1, 1, 1};
        // Letters are read in either case; AA is column 26 (Z is 25) and row 10 is index 9.
        QTest::newRow("two letters") << "aa10" << true << QList<int>{9, 26, 9, 26};
        // Dollar signs are ignored, and C3:A1 comes back with its corners swapped into top-left,
        // bottom-right order.
        QTest::newRow("absolute") << "$A$1:$B$3" << true << QList<int>{0, 0, 2, 1};
        QTest::newRow("reversed") << "C3:A1" << true << QList<int>{0, 0, 2, 2};
        // A cell mixed with a whole column, a bare letter, row 0, an empty string and digits
        // before letters are all refused.
        QTest::newRow("mixed") << "A1:B" << false << QList<int>{};
        QTest::newRow("letter alone") << "D" << false << QList<int>{};
        QTest::newRow("row zero") << "A0" << false << QList<int>{};
        QTest::newRow("empty") << "" << false << QList<int>{};
        QTest::newRow("nonsense") << "1A" << false << QList<int>{};
    }

    void references()
    {
        QFETCH(QString, ref);
        QFETCH(bool, ok);
        QFETCH(QList<int>, block);
        // When parseRef refuses, the outputs are not compared, so their values after a failure are
        // not pinned.
        int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
        QCOMPARE(Workbook::parseRef(ref, r1, c1, r2, c2), ok);
        if (ok) QCOMPARE((QList<int>{r1, c1, r2, c2}), block);
    }

    void pastedTexts_data()
    {
        // format is the number format setPasted picks from how the text was written; number and
        // format are not checked for Text rows.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("number");
        QTest::addColumn<QString>("format");
        const int T = int(Workbook::CellKind::Text), N = int(Workbook::CellKind::Number),
                  D = int(Workbook::CellKind::Date);
        // The format copies the decimals and the use of separators: 1,234.50 gets #,##0.00,
        // -12,345,678.9 gets #,##0.0, 7.8000 without separators gets 0.0000, and a whole number
        // without separators gets none.
        QTest::newRow("amount") << "1,234.50" << N << 1234.5 << "#,##0.00";
        QTest::newRow("millions") << "-12,345,678.9" << N << -12345678.9 << "#,##0.0";
        QTest::newRow("whole") << "12" << N << 12.0 << "";
        QTest::newRow("decimals") << "7.8000" << N << 7.8 << "0.0000";
        QTest::newRow("point first") << ".5" << N << 0.5 << "0.0";
        QTest::newRow("zero") << "0" << N << 0.0 << "";
        // These stay text: leading zeros, 16 digits, a separator followed by two digits, a leading
        // blank, a lone minus.
        QTest::newRow("code with zeros") << "0012" << T << 0.0 << "";
        QTest::newRow("long digits") << "1234567890123456" << T << 0.0 << "";
        QTest::newRow("bad separators") << "1,23" << T << 0.0 << "";
        QTest::newRow("blank around") << " 12" << T << 0.0 << "";
        QTest::newRow("minus alone") << "-" << T << 0.0 << "";
        QTest::newRow("text") << "ACME" << T << 0.0 << "";
        // A valid dd-Mmm-yyyy date becomes a Date cell with its serial and the dd-mmm-yyyy format;
        // an impossible day such as 31-Feb stays text.
        QTest::newRow("date") << "15-Mar-2021" << D << 44270.0 << "dd-mmm-yyyy";
        QTest::newRow("not a date") << "31-Feb-2021" << T << 0.0 << "";
    }

    void pastedTexts()
    {
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(double, number);
        QFETCH(QString, format);
        Workbook wb;
        wb.setPasted(0, 0, text);
        QCOMPARE(int(wb.cellKind(0, 0)), kind);
        // Text cells must come back exactly as pasted; for the others the number and the chosen
        // format are checked.
        if (kind == int(Workbook::CellKind::Text)) {
            QCOMPARE(wb.cellText(0, 0), text);
        } else {
            QCOMPARE(wb.cellNumber(0, 0), number);
            QCOMPARE(wb.cellFormat(0, 0), format);
        }
    }

    void copyToNewWorkbookUsesClipboardAndTempFile()
    {
        // While opener is alive it stands in for the spreadsheet program and records each path it
        // is asked to open; dialogs records the messages shown.
        RecordingOpener opener;
        ScriptedDialogs dialogs;
        const QString text = QStringLiteral("Codigo\tNombre\tValor\n1\tACME\t1,234.50\n0012\tÑandú\t0.00\n");
        // The tab text goes to the clipboard unchanged and into one new .xlsx file.
        QVERIFY(copyToNewWorkbook(text));
        QCOMPARE(QGuiApplication::clipboard()->text(), text);
        QCOMPARE(opener.opened.size(), 1);
        const QString path = opener.opened.first();
        // The file lies directly in QDir::tempPath(), compared as absolute paths.
        QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
        QVERIFY(path.endsWith(QStringLiteral(".xlsx")));
        QCOMPARE(head(path), QByteArray("PK\x03\x04", 4));
        // A successful copy shows no message.
        QVERIFY(dialogs.shown.isEmpty());
        if (haveUnzip()) {
            const QString sheet = member(path, QStringLiteral("xl/worksheets/sheet1.xml"));
            const QString texts = member(path, QStringLiteral("xl/sharedStrings.xml"));
            QVERIFY(texts.contains(QStringLiteral("<t>Nombre</t>")));
            QVERIFY(sheet.contains(QStringLiteral("<v>1234.5</v>")));
            // In the package 0012 stays a shared text, while 1,234.50 becomes the number 1234.5
            // and 0.00 the number 0, matching the pastedTexts cases.
            QVERIFY(texts.contains(QStringLiteral("<t>0012</t>")));
            QVERIFY(texts.contains(QStringLiteral("<t>Ñandú</t>")));
            QVERIFY(sheet.contains(QStringLiteral("<v>0</v>")));
        }
        // The case removes the temporary file itself.
        QFile::remove(path);
    }

    void aSpreadsheetProgramThatDoesNotOpen()
    {
        RecordingOpener opener;
        // With answer false the opener reports failure.
        opener.answer = false;
        ScriptedDialogs dialogs;
        QVERIFY(!copyToNewWorkbook(QStringLiteral("a\tb")));
        // The failure shows one Error dialog that says the program did not open and mentions the
        // clipboard, which still holds the text.
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.lastTitle(), QStringLiteral("Error"));
        QVERIFY(dialogs.lastMessage().startsWith(QStringLiteral("No se pudo abrir la hoja de cálculo.")));
        QVERIFY(dialogs.lastMessage().contains(QStringLiteral("portapapeles")));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("a\tb"));
        // value(0) gives the file recorded before the open failed, or an empty path when the list
        // is empty.
        QFile::remove(opener.opened.value(0));
    }

    void offscreenDefaultOpensNothing()
    {
        // No RecordingOpener here, so the default opener runs; the file it leaves is found by
        // comparing the Kelo-*.xlsx files in the temp folder before and after.
        const QStringList pattern{QStringLiteral("Kelo-*.xlsx")};
        const QStringList before = QDir::temp().entryList(pattern, QDir::Files);
        ScriptedDialogs dialogs;
        QVERIFY(copyToNewWorkbook(QStringLiteral("x")));
        QStringList made = QDir::temp().entryList(pattern, QDir::Files);
        // Removing the names seen before leaves only the files this copy made; exactly one is
        // expected.
        for (const QString& f : before) made.removeAll(f);
        QCOMPARE(made.size(), 1);
        QVERIFY(dialogs.shown.isEmpty());
        QFile::remove(QDir::temp().filePath(made.first()));
    }

    void gridExport()
    {
        RecordingOpener opener;
        // Columns 0 to 3 with column 0 fixed; each addItem string starts with a tab, so its first
        // field, column 0's, is empty.
        FlexGrid g;
        g.setCols(4);
        g.setTextMatrix(0, 1, QStringLiteral("Id"));
        g.setTextMatrix(0, 2, QStringLiteral("Nombre"));
        g.setTextMatrix(0, 3, QStringLiteral("Valor"));
        g.addItem(QStringLiteral("\t1\tACME\t1,234.50"));
        g.addItem(QStringLiteral("\t2\tBETA\t10.00"));
        // Row 2 and column 1 are hidden; the expected clipboard text still holds them.
        g.setRowHidden(2, true);
        g.setColHidden(1, true);
        g.setRow(2);
        // The whole grid, fixed and hidden parts included.
        QVERIFY(copyGridToNewWorkbook(g, 0, g.cols() - 1));
        // Rows are joined by line breaks with none after the last row.
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("\tId\tNombre\tValor\n\t1\tACME\t1,234.50\n\t2\tBETA\t10.00"));
        // After the copy the grid's selection spans the exported block: current cell (0, 0), far
        // corner (2, 3).
        QCOMPARE(g.row(), 0);
        QCOMPARE(g.col(), 0);
        QCOMPARE(g.rowSel(), 2);
        QCOMPARE(g.colSel(), 3);
        // From column 1: the fixed column stays out.
        QVERIFY(copyGridToNewWorkbook(g, 1, 2));
        // Second copy, columns 1 and 2 only.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Id\tNombre\n1\tACME\n2\tBETA"));
        // Texts typed into the grid read as a paste reads them.
        const test::XlsxBook book = test::readXlsx(opener.opened.first());
        QVERIFY2(book.ok, qPrintable(book.error));
        QCOMPARE(book.cell("B1").text, QStringLiteral("Id"));
        QCOMPARE(book.cell("B2").type, QStringLiteral("n"));
        QCOMPARE(book.cell("B2").number, 1.0);
        QCOMPARE(book.cell("C2").text, QStringLiteral("ACME"));
        // Typed amounts get the format their text shows: 1,234.50 gives #,##0.00, and 10.00
        // without a separator gives 0.00.
        QCOMPARE(book.cell("D2").number, 1234.5);
        QCOMPARE(book.cell("D2").format, QStringLiteral("#,##0.00"));
        QCOMPARE(book.cell("D3").number, 10.0);
        QCOMPARE(book.cell("D3").format, QStringLiteral("0.00"));
        QVERIFY(!book.has("A2"));
        // Both copies' files are removed.
        for (const QString& p : opener.opened) QFile::remove(p);
    }

    // A grid bound to an answer is written from its values: numbers as
    // numbers, dates as dates, texts as texts, in the grid's formats.
    void gridExportFromValues()
    {
        RecordingOpener opener;
        // After bindRowSet the six fields sit in grid columns 1 to 6, behind fixed column 0; since
        // the export starts at column 1 they become sheet columns A to F.
        RowSet rs;
        rs.setColumns({"Codigo", "Proveedor", "Fecha", "Registro", "Valor", "Nota"});
        rs.appendRow({Value::text(QStringLiteral("00123")), Value::text(QStringLiteral("Ñandú & Cía")),
                      Value::dateTime(QDateTime(QDate(2021, 3, 15), QTime(0, 0))),
                      Value::dateTime(QDateTime(QDate(2021, 3, 15), QTime(18, 0))), Value::number(1234.5),
                      Value::text(QStringLiteral("1,234.50"))});
        rs.appendRow({Value::text(QStringLiteral("1234")), Value(), Value(), Value(), Value::number(-0.25),
                      Value::text(QStringLiteral("  con blancos "))});
        FlexGrid g;
        g.bindRowSet(rs);
        // Grid column 5 is Valor (sheet E) and 3 is Fecha (sheet C); Registro, grid column 4, gets
        // no format.
        g.setColFormat(5, QStringLiteral("##,##0.00"));
        g.setColFormat(3, QStringLiteral("dd-MMM-yyyy"));
        QVERIFY(copyGridToNewWorkbook(g, 1, g.cols() - 1));
        // The clipboard keeps the grid's tab text.
        QCOMPARE(QGuiApplication::clipboard()->text(), g.clip(0, 1, g.rows() - 1, g.cols() - 1));
        QVERIFY(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("Codigo\tProveedor\tFecha")));

        const test::XlsxBook book = test::readXlsx(opener.opened.value(0));
        QVERIFY2(book.ok, qPrintable(book.error));
        QCOMPARE(book.cell("A1").text, QStringLiteral("Codigo"));
        QCOMPARE(book.cell("F1").text, QStringLiteral("Nota"));
        // Texts of the answer stay texts, even when they look like numbers.
        QCOMPARE(book.cell("A2").type, QStringLiteral("s"));
        QCOMPARE(book.cell("A2").text, QStringLiteral("00123"));
        QCOMPARE(book.cell("A3").type, QStringLiteral("s"));
        QCOMPARE(book.cell("A3").text, QStringLiteral("1234"));
        QCOMPARE(book.cell("B2").text, QStringLiteral("Ñandú & Cía"));
        QCOMPARE(book.cell("F2").text, QStringLiteral("1,234.50"));
        QCOMPARE(book.cell("F3").text, QStringLiteral("  con blancos "));
        // Dates are dates in the grid's format; a date with a time keeps it.
        QCOMPARE(book.cell("C2").type, QStringLiteral("n"));
        QCOMPARE(book.cell("C2").number, 44270.0);
        QCOMPARE(book.cell("C2").format, QStringLiteral("dd-mmm-yyyy"));
        // Registro has no grid format; its 18:00 time adds 18/24 = 0.75 to the day's serial 44270,
        // and the cell gets a date-and-time format.
        QCOMPARE(book.cell("D2").number, 44270.75);
        QCOMPARE(book.cell("D2").format, QStringLiteral("dd-mmm-yyyy hh:mm:ss AM/PM"));
        // The empty Values in the second record leave B3 and C3 out of the package.
        QVERIFY(!book.has("B3"));
        QVERIFY(!book.has("C3"));
        // Numbers in the grid's number format.
        QCOMPARE(book.cell("E2").type, QStringLiteral("n"));
        QCOMPARE(book.cell("E2").number, 1234.5);
        QCOMPARE(book.cell("E2").format, QStringLiteral("##,##0.00"));
        QCOMPARE(book.cell("E3").number, -0.25);
        // Widths fitted to what the cells show.
        for (int c = 1; c <= 6; ++c) QVERIFY2(book.widths.value(c) > 4, qPrintable(QString::number(c)));
        QVERIFY(book.widths.value(2) > book.widths.value(1));
        QFile::remove(opener.opened.value(0));
    }

    void sheetNumberFormats_data()
    {
        // grid is a FlexGrid format and sheet is what sheetNumberFormat turns it into; an empty
        // sheet format means none is set.
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QString>("sheet");
        QTest::newRow("amounts") << "##,##0.00" << "##,##0.00";
        QTest::newRow("rates") << "#,##0.0000" << "#,##0.0000";
        QTest::newRow("whole") << "0" << "0";
        // Standard maps to #,##0.00; date tokens go to lower case and AMPM becomes AM/PM.
        QTest::newRow("standard") << "Standard" << "#,##0.00";
        QTest::newRow("date") << "dd-MMM-yyyy" << "dd-mmm-yyyy";
        QTest::newRow("date and time") << "dd-MMM-yyyy HH:MM:SS AMPM" << "dd-mmm-yyyy hh:mm:ss AM/PM";
        QTest::newRow("day first") << "DD/MM/YYYY" << "dd/mm/yyyy";
        // A code mask, an empty format and an unknown one all give no sheet format.
        QTest::newRow("code mask") << "#-#-##-##" << "";
        QTest::newRow("none") << "" << "";
        QTest::newRow("unknown") << ">>>" << "";
    }

    void sheetNumberFormats()
    {
        QFETCH(QString, grid);
        QFETCH(QString, sheet);
        QCOMPARE(sheetNumberFormat(grid), sheet);
    }

    // Texts a sheet keeps apart from XML: escapes, control characters, the
    // sheet's own _xHHHH_ escapes taken literally, blanks at the ends.
    void textsReadBackUnchanged_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("markup") << "<b>\"A & B\"</b>";
        QTest::newRow("control") << QStringLiteral("uno\x01-dos\x1F-tres");
        QTest::newRow("escape-like") << "_x0041_ y _x_";
        QTest::newRow("blanks") << "  dos blancos  ";
        QTest::newRow("line ends") << "linea 1\nlinea 2";
        QTest::newRow("accents") << "Pingüino año €";
        QTest::newRow("long") << QString(5000, u'x');
    }

    void textsReadBackUnchanged()
    {
        QFETCH(QString, text);
        QTemporaryDir dir;
        Workbook wb;
        wb.setText(0, 0, text);
        // (3, 27) is AB4: A to Z are 0 to 25, AA is 26 and AB 27. The same text is written to two
        // cells, and both must read back.
        wb.setText(3, 27, text);
        const QString path = dir.filePath(QStringLiteral("textos.xlsx"));
        QVERIFY2(wb.save(path), qPrintable(wb.errorText()));
        const test::XlsxBook book = test::readXlsx(path);
        QVERIFY2(book.ok, qPrintable(book.error));
        QCOMPARE(book.cell("A1").text, text);
        QCOMPARE(book.cell("AB4").text, text);
    }

    // Many rows with every kind of cell and a bold header row: all read back,
    // each different text once in the shared table (names repeated down a
    // column, a number of its own on every row).
    void largeSheetReadsBack()
    {
        QTemporaryDir dir;
        Workbook wb;
        // The name holds : and /; the read-back expects each one replaced by a blank.
        wb.setSheetName(QStringLiteral("Pagos: marzo/abril"));
        const int rows = 20000;
        for (int c = 0; c < 4; ++c) wb.setText(0, c, QStringLiteral("Col%1").arg(c));
        for (int r = 1; r <= rows; ++r) {
            // r % 97 repeats 97 names down column A. B is r * 1.25 and C a date cycling over 365
            // days. D gets -r only when r is not a multiple of 3, and E has a text of its own on
            // every row.
            wb.setText(r, 0, QStringLiteral("Proveedor %1").arg(r % 97));
            wb.setNumber(r, 1, r * 1.25);
            wb.setDate(r, 2, QDateTime(QDate(2021, 1, 1).addDays(r % 365), QTime(0, 0)));
            if (r % 3) wb.setNumber(r, 3, -r);
            wb.setText(r, 4, QStringLiteral("Factura %1").arg(r));
        }
        // Integer forms of the range calls: bold on row 0, columns 0 to 3. The format reaches
        // B12345, so it covers column B down every row.
        wb.setBold(0, 0, 0, 3);
        wb.setNumberFormat(1, 1, QStringLiteral("#,##0.00"));
        wb.autoFit(0, 3);
        const QString path = dir.filePath(QStringLiteral("grande.xlsx"));
        QVERIFY2(wb.save(path), qPrintable(wb.errorText()));
        const test::XlsxBook book = test::readXlsx(path);
        QVERIFY2(book.ok, qPrintable(book.error));
        QCOMPARE(book.sheetName, QStringLiteral("Pagos  marzo abril"));
        QCOMPARE(book.rowCount(), rows + 1);
        QVERIFY(book.cell("D1").bold);
        QCOMPARE(book.cell("A20001").text, QStringLiteral("Proveedor %1").arg(rows % 97));
        // B12345 is r = 12344, so its value is 12344 * 1.25 = 15430.
        QCOMPARE(book.cell("B12345").number, 12344 * 1.25);
        QCOMPARE(book.cell("B12345").format, QStringLiteral("#,##0.00"));
        QCOMPARE(book.cell("C2").format, QStringLiteral("dd-mmm-yyyy"));
        QCOMPARE(book.cell("C2").number, 44198.0);   // 2-Jan-2021
        // D4 is r = 3, a multiple of 3, so it was never written; D5 is r = 4 and holds -4.
        QVERIFY(!book.has("D4"));
        QCOMPARE(book.cell("D5").number, -4.0);
        // Sample rows at both ends and in between; sheet row r + 1 holds data row r, since row 1
        // is the header.
        for (int r : {1, 2, 511, 512, 513, 4097, rows}) {
            QCOMPARE(book.cell(QStringLiteral("E%1").arg(r + 1)).text, QStringLiteral("Factura %1").arg(r));
            QCOMPARE(book.cell(QStringLiteral("A%1").arg(r + 1)).text, QStringLiteral("Proveedor %1").arg(r % 97));
        }
        // count is 4 headers + 2 texts a row (A and E) = 40004; uniqueCount is 4 headers + 97
        // names + 20000 invoices = 20101.
        QVERIFY(member(path, QStringLiteral("xl/sharedStrings.xml"))
                    .contains(QStringLiteral("count=\"%1\" uniqueCount=\"%2\"").arg(4 + rows * 2).arg(4 + 97 + rows)));
        // Every stored cell is counted: 4 headers, four cells a row in A, B, C and E, and D on the
        // 13334 rows whose number is not a multiple of 3 (20000 - 6666).
        int cells = 0;
        for (auto it = book.cells.begin(); it != book.cells.end(); ++it) ++cells;
        QCOMPARE(cells, 4 + rows * 4 + (rows - rows / 3));
    }
};

KELO_TEST_MAIN(TestExcel)
#include "test_excel.moc"
