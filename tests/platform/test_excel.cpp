#include "support/TestMain.h"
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

bool haveUnzip() { return !QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty(); }

// One member of the saved package, through unzip.
QString member(const QString& path, const QString& name)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, name});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QByteArray head(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.read(4);
}

// Records the workbooks handed to the spreadsheet program.
struct RecordingOpener {
    QStringList opened;
    bool answer = true;
    WorkbookOpener previous;
    RecordingOpener()
    {
        previous = setWorkbookOpener([this](const QString& p) {
            opened << p;
            return answer;
        });
    }
    ~RecordingOpener() { setWorkbookOpener(previous); }
};

} // namespace

class TestExcel : public QObject {
    Q_OBJECT
private slots:
    void writeAndSave()
    {
        QTemporaryDir dir;
        Workbook wb;
        wb.setText(0, 0, QStringLiteral("Codigo"));
        wb.setText(0, 1, QStringLiteral("Proveedor"));
        wb.setText(0, 3, QStringLiteral("Fecha"));
        wb.setText(0, 7, QStringLiteral("Valor"));
        wb.setText(1, 0, QStringLiteral("P001"));
        wb.setText(1, 1, QStringLiteral("Año & Ñandú <S.A.>"));
        wb.setDate(1, 3, QDateTime(QDate(2021, 3, 15), QTime(0, 0)));
        wb.setNumber(1, 7, 1234.5);
        wb.setValue(2, 0, Value::text(QStringLiteral("P002")));
        wb.setValue(2, 7, Value::number(-20));
        wb.setValue(2, 1, Value());
        QVERIFY(wb.setBold(QStringLiteral("A1:S1")));
        QVERIFY(wb.autoFit(QStringLiteral("A:S")));
        QVERIFY(wb.setNumberFormat(QStringLiteral("D:D"), QStringLiteral("[$-409]d/mmm/yy;@")));
        QVERIFY(wb.setNumberFormat(QStringLiteral("H:H"), QStringLiteral("#,##0.00_);(#,##0.00)")));

        QCOMPARE(wb.rowCount(), 3);
        QCOMPARE(wb.colCount(), 8);
        QCOMPARE(wb.cellKind(1, 7), Workbook::CellKind::Number);
        QCOMPARE(wb.cellKind(1, 3), Workbook::CellKind::Date);
        QCOMPARE(wb.cellKind(2, 1), Workbook::CellKind::Empty);
        QCOMPARE(wb.cellNumber(1, 3), 44270.0);   // the sheet's serial of 15-Mar-2021
        QCOMPARE(wb.cellText(1, 3), QStringLiteral("15-Mar-2021"));
        QVERIFY(wb.cellBold(0, 18));
        QVERIFY(!wb.cellBold(1, 0));
        QCOMPARE(wb.cellFormat(1, 7), QStringLiteral("#,##0.00_);(#,##0.00)"));
        // Autofit ran before the formats: widths follow what the cells showed.
        QVERIFY(wb.columnWidth(1) >= 18);
        QVERIFY(wb.columnWidth(2) == 0);   // nothing in column C

        const QString path = dir.filePath(QStringLiteral("Detalle de Abonos.xlsx"));
        QVERIFY2(wb.save(path), qPrintable(wb.errorText()));
        QVERIFY(QFileInfo(path).size() > 1000);
        QCOMPARE(head(path), QByteArray("PK\x03\x04", 4));
        QVERIFY(!QFile::exists(path + QStringLiteral(".parcial")));
        if (!haveUnzip()) QSKIP("unzip is not installed: the package contents are not read");
        const QString sheet = member(path, QStringLiteral("xl/worksheets/sheet1.xml"));
        QVERIFY(sheet.contains(QStringLiteral("<t>Proveedor</t>")));
        QVERIFY(sheet.contains(QStringLiteral("Año &amp; Ñandú &lt;S.A.&gt;")));
        QVERIFY(sheet.contains(QStringLiteral("<v>1234.5</v>")));
        QVERIFY(sheet.contains(QStringLiteral("<v>44270</v>")));
        QVERIFY(sheet.contains(QStringLiteral("<v>-20</v>")));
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
            QVERIFY(member(path, QStringLiteral("xl/worksheets/sheet1.xml")).contains(QStringLiteral("segundo")));

        // A folder that does not exist: a message, and nothing written.
        const QString bad = dir.filePath(QStringLiteral("no/existe/libro.xlsx"));
        QVERIFY(!wb.save(bad));
        QVERIFY(wb.errorText().startsWith(QStringLiteral("No se pudo guardar el archivo")));
        QVERIFY(!QFile::exists(bad));
        // A row beyond the sheet's last row is refused, not cut.
        Workbook big;
        big.setText(Workbook::kMaxRows, 0, QStringLiteral("x"));
        QVERIFY(!big.save(dir.filePath(QStringLiteral("big.xlsx"))));
        QVERIFY(big.errorText().contains(QStringLiteral("máximo")));
    }

    void references_data()
    {
        QTest::addColumn<QString>("ref");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QList<int>>("block");
        QTest::newRow("row block") << "A1:S1" << true << QList<int>{0, 0, 0, 18};
        QTest::newRow("one column") << "D:D" << true << QList<int>{0, 3, -1, 3};
        QTest::newRow("columns") << "Q:S" << true << QList<int>{0, 16, -1, 18};
        QTest::newRow("one cell") << "B2" << true << QList<int>{1, 1, 1, 1};
        QTest::newRow("two letters") << "aa10" << true << QList<int>{9, 26, 9, 26};
        QTest::newRow("absolute") << "$A$1:$B$3" << true << QList<int>{0, 0, 2, 1};
        QTest::newRow("reversed") << "C3:A1" << true << QList<int>{0, 0, 2, 2};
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
        int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
        QCOMPARE(Workbook::parseRef(ref, r1, c1, r2, c2), ok);
        if (ok) QCOMPARE((QList<int>{r1, c1, r2, c2}), block);
    }

    void pastedTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("number");
        QTest::addColumn<QString>("format");
        const int T = int(Workbook::CellKind::Text), N = int(Workbook::CellKind::Number),
                  D = int(Workbook::CellKind::Date);
        QTest::newRow("amount") << "1,234.50" << N << 1234.5 << "#,##0.00";
        QTest::newRow("millions") << "-12,345,678.9" << N << -12345678.9 << "#,##0.0";
        QTest::newRow("whole") << "12" << N << 12.0 << "";
        QTest::newRow("decimals") << "7.8000" << N << 7.8 << "0.0000";
        QTest::newRow("point first") << ".5" << N << 0.5 << "0.0";
        QTest::newRow("zero") << "0" << N << 0.0 << "";
        QTest::newRow("code with zeros") << "0012" << T << 0.0 << "";
        QTest::newRow("long digits") << "1234567890123456" << T << 0.0 << "";
        QTest::newRow("bad separators") << "1,23" << T << 0.0 << "";
        QTest::newRow("blank around") << " 12" << T << 0.0 << "";
        QTest::newRow("minus alone") << "-" << T << 0.0 << "";
        QTest::newRow("text") << "ACME" << T << 0.0 << "";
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
        if (kind == int(Workbook::CellKind::Text)) {
            QCOMPARE(wb.cellText(0, 0), text);
        } else {
            QCOMPARE(wb.cellNumber(0, 0), number);
            QCOMPARE(wb.cellFormat(0, 0), format);
        }
    }

    void copyToNewWorkbookUsesClipboardAndTempFile()
    {
        RecordingOpener opener;
        ScriptedDialogs dialogs;
        const QString text = QStringLiteral("Codigo\tNombre\tValor\n1\tACME\t1,234.50\n0012\tÑandú\t0.00\n");
        QVERIFY(copyToNewWorkbook(text));
        QCOMPARE(QGuiApplication::clipboard()->text(), text);
        QCOMPARE(opener.opened.size(), 1);
        const QString path = opener.opened.first();
        QCOMPARE(lastNewWorkbookPath(), path);
        QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
        QVERIFY(path.endsWith(QStringLiteral(".xlsx")));
        QCOMPARE(head(path), QByteArray("PK\x03\x04", 4));
        QVERIFY(dialogs.shown.isEmpty());
        if (haveUnzip()) {
            const QString sheet = member(path, QStringLiteral("xl/worksheets/sheet1.xml"));
            QVERIFY(sheet.contains(QStringLiteral("<t>Nombre</t>")));
            QVERIFY(sheet.contains(QStringLiteral("<v>1234.5</v>")));
            QVERIFY(sheet.contains(QStringLiteral("<t>0012</t>")));
            QVERIFY(sheet.contains(QStringLiteral("<t>Ñandú</t>")));
            QVERIFY(sheet.contains(QStringLiteral("<v>0</v>")));
        }
        QFile::remove(path);
    }

    void aSpreadsheetProgramThatDoesNotOpen()
    {
        RecordingOpener opener;
        opener.answer = false;
        ScriptedDialogs dialogs;
        QVERIFY(!copyToNewWorkbook(QStringLiteral("a\tb")));
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.lastTitle(), QStringLiteral("Error"));
        QVERIFY(dialogs.lastMessage().startsWith(QStringLiteral("No se pudo abrir la hoja de cálculo.")));
        QVERIFY(dialogs.lastMessage().contains(QStringLiteral("portapapeles")));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("a\tb"));
        QFile::remove(opener.opened.value(0));
    }

    void offscreenDefaultOpensNothing()
    {
        const WorkbookOpener previous = setWorkbookOpener({});
        ScriptedDialogs dialogs;
        QVERIFY(copyToNewWorkbook(QStringLiteral("x")));
        QVERIFY(QFile::exists(lastNewWorkbookPath()));
        QVERIFY(dialogs.shown.isEmpty());
        QFile::remove(lastNewWorkbookPath());
        setWorkbookOpener(previous);
    }

    void gridExport()
    {
        RecordingOpener opener;
        FlexGrid g;
        g.setCols(4);
        g.setTextMatrix(0, 1, QStringLiteral("Id"));
        g.setTextMatrix(0, 2, QStringLiteral("Nombre"));
        g.setTextMatrix(0, 3, QStringLiteral("Valor"));
        g.addItem(QStringLiteral("\t1\tACME\t1,234.50"));
        g.addItem(QStringLiteral("\t2\tBETA\t10.00"));
        g.setRowHidden(2, true);
        g.setColHidden(1, true);
        g.setRow(2);
        // The whole grid, fixed and hidden parts included.
        QVERIFY(copyGridToNewWorkbook(g, 0, g.cols() - 1));
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("\tId\tNombre\tValor\n\t1\tACME\t1,234.50\n\t2\tBETA\t10.00"));
        QCOMPARE(g.row(), 0);
        QCOMPARE(g.col(), 0);
        QCOMPARE(g.rowSel(), 2);
        QCOMPARE(g.colSel(), 3);
        // From column 1: the fixed column stays out.
        QVERIFY(copyGridToNewWorkbook(g, 1, 2));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Id\tNombre\n1\tACME\n2\tBETA"));
        for (const QString& p : opener.opened) QFile::remove(p);
    }
};

KELO_TEST_MAIN(TestExcel)
#include "test_excel.moc"
