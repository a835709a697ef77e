/*
 * Tests the reporting engine from end to end. Layouts built in code run over rows from a test
 * company's database, and the tests check the texts, places, sums, fonts and page breaks of the
 * pages and items that come out. Helpers build the journal layouts, fill a fixture table with
 * numbered lines, paint a reference picture of a page with plain painter text, and compare two
 * pictures block by block. The output tests write the document as PDF, as a workbook and as print
 * jobs, then read the files back or render them with outside tools and compare them with the
 * reference. The preview and direct-printing tests drive windows, test printers and scripted
 * dialogs, and pump the event loop while layout goes on in the background.
 */
#include "support/TestCompany.h"
#include "support/TestMain.h"
#include "support/TestPrinters.h"
#include "support/PdfFile.h"
#include "support/XlsxReader.h"
#include "platform/data/DbError.h"
#include "platform/excel/Workbook.h"
#include "platform/format/DisplayFormat.h"
#include "platform/reporting/DirectPrinter.h"
#include "platform/reporting/OutputFormat.h"
#include "platform/reporting/PdfWriter.h"
#include "platform/reporting/ReportFonts.h"
#include "platform/reporting/ReportLayout.h"
#include "platform/reporting/ReportOutput.h"
#include "platform/reporting/ReportPreview.h"
#include "platform/ui/UserDialogs.h"
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>
#include <cmath>

// Lets kelo::Value serve as a QTest data column and as a QVariant payload, which
// itemsKeepTheirValuesThroughCopies_data needs.
Q_DECLARE_METATYPE(kelo::Value)

using namespace kelo;
using Scope = ReportControl::Scope;

namespace {

// A journal-like layout: page header with the page box, a group per "Grupo"
// with sums, detail lines, report totals and a page footer.
class JournalLayout : public ReportLayout {
public:
    // Sizes and places are in layout units, 1440 to the inch, as the dpi / 1440 scale of
    // referencePage shows. Sections stack down from the top margin, so the 900-high page header
    // covers 720..1620 and the first group header starts at 1620.
    JournalLayout()
    {
        caption = QStringLiteral("Partida de prueba");
        defaultFont = ReportFont{QStringLiteral("Arial Narrow"), 8.5};
        // One margin for all four sides: the body starts 720 in from the left and the top, and the
        // page footer ends 720 above the bottom.
        page.setMargins(720);

        ReportSection& ph = pageHeader();
        ph.height = 900;
        ph.addLabel(QStringLiteral("lTitulo"), 0, 0, 7000, 270, QStringLiteral("DETALLE DE PRUEBA")).setBold();
        ph.addLabel(QStringLiteral("lPagina"), 8000, 0, 900, 270, QStringLiteral("PAGINA:"));
        // Page number and page count are filled in by the engine. The count is known only once
        // every page is laid out, yet the tests expect every page to show the final total.
        ph.addPageNumber(QStringLiteral("fPagina"), 8900, 0, 450, 270);
        ph.addLabel(QStringLiteral("lDe"), 9350, 0, 450, 270, QStringLiteral("DE:"));
        ph.addPageCount(QStringLiteral("fPaginas"), 9800, 0, 450, 270);
        ph.addLabel(QStringLiteral("hDebe"), 7200, 600, 1500, 270, QStringLiteral("Debe")).setAlign(Qt::AlignRight);
        ph.addLabel(QStringLiteral("hHaber"), 8800, 600, 1500, 270, QStringLiteral("Haber")).setAlign(Qt::AlignRight);
        // Positions inside a section are relative to the section: this rule is placed at the
        // page's top margin plus 880, and the left margin is added to both ends.
        ph.addLine(QStringLiteral("Line1"), 0, 880, 10800, 880);

        // The group breaks on the "Grupo" column. Items placed from its header and footer report
        // these section names, as fixedItemsAreHeldOncePerSection checks with "GroupHeader1".
        ReportGroup& g = addGroup(QStringLiteral("GroupHeader1"), QStringLiteral("GroupFooter1"), QStringLiteral("Grupo"));
        g.header->height = 300;
        g.header->addField(QStringLiteral("fGrupo"), 0, 0, 3000, 270, QStringLiteral("Grupo"));

        ReportSection& d = detail();
        d.height = 270;
        d.addField(QStringLiteral("IdCuenta"), 0, 0, 1500, 270, QStringLiteral("IdCuenta"));
        d.addField(QStringLiteral("fCuenta"), 1600, 0, 4000, 270, QStringLiteral("Cuenta"));
        // The amount fields carry their own format, and the group and report sums use the same
        // columns and format, so a sum's text can be compared with the amounts' texts.
        d.addField(QStringLiteral("fDebe"), 7200, 0, 1500, 270, QStringLiteral("Debe"), QStringLiteral("#,##0.00"))
            .setAlign(Qt::AlignRight);
        d.addField(QStringLiteral("fHaber"), 8800, 0, 1500, 270, QStringLiteral("Haber"), QStringLiteral("#,##0.00"))
            .setAlign(Qt::AlignRight);

        g.footer->height = 300;
        // Scope::Group starts the sum again at each group break; Scope::Report, in the report
        // footer, runs over every row of the run.
        g.footer->addSum(QStringLiteral("sDebe"), 7200, 0, 1500, 270, QStringLiteral("Debe"), Scope::Group,
                         QStringLiteral("#,##0.00"))
            .setAlign(Qt::AlignRight);
        g.footer->addSum(QStringLiteral("sHaber"), 8800, 0, 1500, 270, QStringLiteral("Haber"), Scope::Group,
                         QStringLiteral("#,##0.00"))
            .setAlign(Qt::AlignRight);

        // The report footer prints once, after the last group footer, on the last page.
        ReportSection& rf = reportFooter();
        rf.height = 300;
        rf.addLabel(QStringLiteral("lTotales"), 0, 0, 2000, 270, QStringLiteral("Totales:")).setBold();
        rf.addSum(QStringLiteral("tDebe"), 7200, 0, 1500, 270, QStringLiteral("Debe"), Scope::Report,
                  QStringLiteral("#,##0.00"))
            .setAlign(Qt::AlignRight);
        rf.addSum(QStringLiteral("tHaber"), 8800, 0, 1500, 270, QStringLiteral("Haber"), Scope::Report,
                  QStringLiteral("#,##0.00"))
            .setAlign(Qt::AlignRight);

        // The 400-high page footer sits on the bottom margin: on a 15840-high page its top is
        // 15840 - 720 - 400 = 14720, and lPie, 90 below that, is at 14810.
        ReportSection& pf = pageFooter();
        pf.height = 400;
        pf.addLabel(QStringLiteral("lPie"), 0, 90, 5000, 270, QStringLiteral("Pie de pagina"));
    }
};

// The journal with a group header of captions and a rule, printed again on
// every page its group goes on to.
class HeadedJournal : public JournalLayout {
public:
    // Takes over the first group's header: 600 high, with captions 300 below the group field, and
    // a rule drawn from right to left.
    HeadedJournal()
    {
        ReportSection& header = *groups().front().header;
        // repeat prints the header again at the top of every page the group goes on to.
        header.repeat = true;
        header.height = 600;
        header.addLabel(QStringLiteral("hCuenta"), 0, 300, 1500, 270, QStringLiteral("Cuenta")).setBold();
        header.addLabel(QStringLiteral("hNombre"), 1600, 300, 4000, 270, QStringLiteral("Nombre")).setBold();
        // Runs from x 10800 back to 0. fixedItemsAreHeldOncePerSection expects the placed line to
        // keep this direction, with the 720 margin added to both ends.
        header.addLine(QStringLiteral("lnGrupo"), 10800, 590, 0, 590);
    }
};

// The fixture table of journal lines.
void createLines(test::TestCompany& co)
{
    // Orden only fixes the row order: lines() sorts by it but leaves it out of the columns it
    // selects.
    co.sql(QStringLiteral("CREATE TABLE LineasPrueba (Orden INTEGER, Grupo TEXT, IdCuenta TEXT, Cuenta TEXT, "
                          "Debe REAL, Haber REAL, Fecha TEXT, Descripcion TEXT)"));
}

// A new query on each call, sorted by Orden, which is the order the report must print the rows in.
RowSet lines(test::TestCompany& co)
{
    return co.query(QStringLiteral("SELECT Grupo, IdCuenta, Cuenta, Debe, Haber, Fecha, Descripcion "
                                   "FROM LineasPrueba ORDER BY Orden"));
}

// n lines, the first half in group "A", the rest in "B"; Debe = line number.
RowSet manyLines(test::TestCompany& co, int n)
{
    createLines(co);
    // A recursive CTE counts i from 1 to n and inserts one row per i: group "A" while i is at most
    // n / 2 (integer division, so n = 9 puts 4 rows in A), account "1101" followed by i, name
    // "Cuenta i", Debe i and Haber 0. For n = 120 the group sums are 1..60 = 1830 and 61..120 =
    // 5430, and the total is 120 * 121 / 2 = 7260.
    co.sql(QStringLiteral("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < %1) "
                          "INSERT INTO LineasPrueba SELECT i, CASE WHEN i <= %2 THEN 'A' ELSE 'B' END, "
                          "'1101' || i, 'Cuenta ' || i, i, 0, '2021-03-05', '' FROM k")
               .arg(n)
               .arg(n / 2));
    return lines(co);
}

QStringList textsOfSection(const ReportDocument& doc, const QString& section)
{
    QStringList out;
    for (const ReportPage& p : doc.pages)
        for (const ReportItem& it : p.items)
            if (it.section() == section && it.kind == ReportItem::Kind::Text) out << it.text;
    return out;
}

// A page painted the plain way, every text through the painter's own text
// layout: the reference the PDF and the screen must look like.
QImage referencePage(const ReportPage& page, double dpi, double shiftTexts = 0)
{
    // Converts the page size from layout units to dots: a 12240-wide page at 48 dpi gives 12240 *
    // 48 / 1440 = 408 dots. ceil and qMax(1, ...) keep a fractional size from shrinking the
    // picture and an empty size from giving a zero-sized one.
    const double scale = dpi / 1440.0;
    QImage img(qMax(1, int(std::ceil(page.size.width() * scale))), qMax(1, int(std::ceil(page.size.height() * scale))),
               QImage::Format_RGB32);
    // RGB32 memory starts with no defined content, so the page is painted white before any item.
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    // With the painter scaled, every item below is drawn in page units as the document holds them.
    p.scale(scale, scale);
    // Items are drawn in list order, so a fill drawn before a text stays under it, as with the
    // grey box and its caption in the sample document.
    for (const ReportItem& it : page.items) {
        if (it.fill().isValid()) p.fillRect(it.rect(), it.fill());
        if (it.border) {
            p.setPen(QPen(it.color(), it.penWidth()));
            p.setBrush(Qt::NoBrush);
            p.drawRect(it.rect());
        }
        if (it.kind == ReportItem::Kind::Line) {
            p.setPen(QPen(it.color(), it.penWidth(), Qt::SolidLine, Qt::FlatCap));
            p.drawLine(it.line());
        }
        // Pictures are not painted here; the layouts compared with this reference hold none. Empty
        // texts are skipped as well.
        if (it.kind != ReportItem::Kind::Text || it.text.isEmpty()) continue;
        p.setFont(ReportFonts::font(it.font()));
        p.setPen(it.color());
        // shiftTexts moves only the texts sideways; a shift of 72 units, a twentieth of an inch,
        // gives the misplaced reference that the PDF test must be able to tell apart.
        p.drawText(it.rect().translated(shiftTexts, 0), int(it.align) | (it.wrap ? Qt::TextWordWrap : 0), it.text);
    }
    return img;
}

// How far two pictures of a page differ, in blocks of 6 x 6 dots: the mean
// and the largest difference of a block's grey (0..255).
struct Difference {
    // 255 is the largest grey difference there can be; both fields keep it when the pictures
    // cannot be compared at all.
    double mean = 255;
    double worst = 255;
};

Difference compareImages(const QImage& a, const QImage& b)
{
    Difference d;
    // Pictures of different sizes are not compared: the result stays 255 and 255, which fails
    // every limit the tests use.
    if (a.size() != b.size()) return d;
    // Only lightness is compared, so a change of colour that keeps the same grey level passes.
    const QImage ga = a.convertToFormat(QImage::Format_Grayscale8), gb = b.convertToFormat(QImage::Format_Grayscale8);
    constexpr int block = 6;
    double sum = 0;
    int blocks = 0;
    d.worst = 0;
    // Steps over whole blocks only; a strip narrower than 6 dots at the right or bottom edge is
    // left out.
    for (int y = 0; y + block <= ga.height(); y += block)
        for (int x = 0; x + block <= ga.width(); x += block) {
            double ta = 0, tb = 0;
            for (int yy = y; yy < y + block; ++yy) {
                const uchar* la = ga.constScanLine(yy);
                const uchar* lb = gb.constScanLine(yy);
                for (int xx = x; xx < x + block; ++xx) {
                    ta += la[xx];
                    tb += lb[xx];
                }
            }
            // The difference between the two blocks' mean greys: each total over 36 dots, divided
            // by 36. Averaging first lets the edges of a letter drawn a dot apart cancel inside
            // the block, so edge noise weighs less than a text that is missing or moved.
            const double diff = qAbs(ta - tb) / (block * block);
            sum += diff;
            d.worst = qMax(d.worst, diff);
            ++blocks;
        }
    // A picture smaller than one block gives no blocks, and the mean stays 255.
    d.mean = blocks ? sum / blocks : 255;
    return d;
}

// A document made by hand: the three families and their faces, Spanish
// letters and WinAnsi's other signs, amounts against a right edge, a
// centred text, a wrapped note, an underlined text, a fill with a text on
// it, a box, a line, pictures (one of them on both pages, one with a
// transparent half) and a landscape second page.
ReportItem textItem(const QRectF& r, const QString& text, const QString& family, double size,
                    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop)
{
    // Top-left aligned unless told otherwise; a box, a text, a font and an alignment are all a
    // text item needs in these tests.
    ReportItem it;
    it.setRect(r);
    it.text = text;
    it.setFont(ReportFont{family, size});
    it.align = align;
    return it;
}

QImage twoColours()
{
    // 40 by 20 dots, red on the left half and blue on the right, so a rendering can be probed for
    // each colour and shows whether the picture is mirrored.
    QImage img(40, 20, QImage::Format_RGB32);
    img.fill(Qt::red);
    QPainter p(&img);
    p.fillRect(20, 0, 20, 20, Qt::blue);
    return img;
}

ReportDocument sampleDocument()
{
    ReportDocument doc;
    doc.title = QStringLiteral("Muestra de impresión");
    // A portrait letter page of 12240 by 15840, which the PDF reports as 612 by 792 points, a
    // twentieth of a unit each.
    ReportPage one{QSizeF(12240, 15840), {}};
    const QString arial = QStringLiteral("Arial");
    one.items.push_back(textItem(QRectF(720, 720, 6000, 270), QStringLiteral("Dirección: Calle Ñandú, Guatemala"), arial, 10));
    ReportItem bold = textItem(QRectF(720, 1080, 9000, 300),
                               QStringLiteral("¿Qué año? ¡Sí! Pingüino, acción, está, índice, ópera, útil"),
                               QStringLiteral("Times New Roman"), 11);
    {
        // The font is taken out as a value, changed, and set back on the item.
        ReportFont f = bold.font();
        f.bold = true;
        bold.setFont(f);
    }
    one.items.push_back(bold);
    // Right-aligned in a fixed-pitch italic face; its right edge at 7200 + 3000 = 10200, or 510
    // points, is what the PDF test checks.
    ReportItem amount = textItem(QRectF(7200, 1440, 3000, 270), QStringLiteral("Q 1,234.56"), QStringLiteral("Courier New"),
                                 10, Qt::AlignRight | Qt::AlignTop);
    {
        ReportFont f = amount.font();
        f.italic = true;
        amount.setFont(f);
    }
    one.items.push_back(amount);
    // Right-aligned in the narrow face; the box ends at 7000, so the PDF test expects "pagar" to
    // end at 350 points.
    one.items.push_back(textItem(QRectF(4000, 1440, 3000, 270), QStringLiteral("Total a pagar"),
                                 QStringLiteral("Arial Narrow"), 8.5, Qt::AlignRight | Qt::AlignVCenter));
    // Centred in a box from 9360 to 10800; its middle is 9360 + 720 = 10080, the 504 points the
    // PDF test looks for.
    one.items.push_back(textItem(QRectF(9360, 720, 1440, 270), QStringLiteral("PAGINA: 1"), arial, 10, Qt::AlignHCenter));
    ReportItem note = textItem(QRectF(720, 2000, 2500, 900),
                               QStringLiteral("Observaciones: el pago se hace con cheque del banco y se entrega en la "
                                              "oficina central"),
                               arial, 9);
    // The note is far wider than 2500, so with wrap set the PDF must break it into at least three
    // lines inside 720..3220.
    note.wrap = true;
    one.items.push_back(note);
    ReportItem underlined = textItem(QRectF(4000, 2000, 3000, 270), QStringLiteral("Firma y sello"), arial, 10);
    {
        ReportFont f = underlined.font();
        f.underline = true;
        underlined.setFont(f);
    }
    one.items.push_back(underlined);

    // A filled rectangle with no border, in the grey 0xC0; the PDF render is probed for this grey
    // at (5000, 3400).
    ReportItem shade;
    shade.kind = ReportItem::Kind::Rect;
    shade.setRect(QRectF(720, 3200, 5000, 400));
    shade.setFill(QColor(0xC0, 0xC0, 0xC0));
    one.items.push_back(shade);
    // Pushed after the fill, so it is drawn on top of the grey.
    ReportItem onShade = textItem(QRectF(720, 3260, 2000, 270), QStringLiteral("Sombreado"), arial, 10);
    onShade.setColor(Qt::darkBlue);
    one.items.push_back(onShade);
    ReportItem box;
    box.kind = ReportItem::Kind::Rect;
    box.setRect(QRectF(6000, 3200, 3000, 800));
    box.border = true;
    one.items.push_back(box);
    ReportItem rule;
    rule.kind = ReportItem::Kind::Line;
    // A 30-wide rule at y 4100 from 720 to 10800; the PDF render must be dark at (5000, 4100).
    rule.setLine(QLineF(720, 4100, 10800, 4100));
    rule.setPenWidth(30);
    one.items.push_back(rule);

    ReportItem logo;
    logo.kind = ReportItem::Kind::Picture;
    logo.setRect(QRectF(720, 4400, 1600, 800));
    logo.setPicture(twoColours());
    one.items.push_back(logo);
    // Green on the left 15 columns and transparent on the right half: the PDF must carry a soft
    // mask for it, and the page must show white through the right half.
    QImage half(30, 30, QImage::Format_ARGB32);
    half.fill(Qt::transparent);
    // A temporary painter paints and ends with the statement, before half is given to the item.
    QPainter(&half).fillRect(0, 0, 15, 30, QColor(0, 128, 0));
    ReportItem stamp;
    stamp.kind = ReportItem::Kind::Picture;
    stamp.setRect(QRectF(3000, 4400, 900, 900));
    stamp.setPicture(half);
    stamp.fit = ReportItem::Fit::Zoom;
    one.items.push_back(stamp);
    doc.pages.push_back(one);

    // A landscape page, width and height swapped, which the PDF reports as 792 by 612 points.
    ReportPage two{QSizeF(15840, 12240), {}};
    // An en dash, curly quotes and the euro sign: the PDF test expects this phrase in the standard
    // fonts, and canWrite stays true for this document.
    two.items.push_back(textItem(QRectF(720, 720, 9000, 300), QStringLiteral("Página 2 – “apaisada” € 50"), arial, 12));
    // The same picture placed again on page two, moved to the right.
    logo.setRect(QRectF(12000, 720, 1600, 800));
    two.items.push_back(logo);
    doc.pages.push_back(two);
    return doc;
}

QString runTool(const QString& program, const QStringList& args)
{
    // Waits up to 60 seconds. A timeout or a non-zero exit gives "<failed: program>" instead of
    // the output, which callers check for or which fails their contains() checks.
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return QStringLiteral("<failed: %1>").arg(program);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString readStart(const QString& path, int n)
{
    QFile f(path);
    // A file that cannot be opened gives an empty string, which fails any comparison with a file
    // signature.
    if (!f.open(QIODevice::ReadOnly)) return {};
    // Latin-1 turns each byte into one character, so binary signatures such as "%PDF-" or "PK"
    // compare as text.
    return QString::fromLatin1(f.read(n));
}

} // namespace

class TestReporting : public QObject {
    Q_OBJECT
private slots:
    // ------------------------------------------------------------ formats

    void outputFormats_data()
    {
        // value is the raw value, format the format text, and expected the text
        // OutputFormat::apply must give.
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");
        const QDateTime afternoon(QDate(2021, 3, 5), QTime(14, 7, 9));
        QTest::newRow("thousands") << QVariant(1234.5) << "#,##0.00" << "1,234.50";
        QTest::newRow("receipt amount") << QVariant(1234567.891) << "##,##0.00" << "1,234,567.89";
        QTest::newRow("negative") << QVariant(-1500.0) << "#,##0.00" << "-1,500.00";
        // Below half a cent rounds to 0.00, and a negative value that rounds to zero shows no
        // minus sign.
        QTest::newRow("below half a cent") << QVariant(0.004) << "#,##0.00" << "0.00";
        QTest::newRow("negative rounds to zero") << QVariant(-0.004) << "#,##0.00" << "0.00";
        // Ties round away from zero: 2.345 must show 2.35.
        QTest::newRow("half away from zero") << QVariant(2.345) << "0.00" << "2.35";
        // 999.996 rounds up to 1000.00, and the carry brings a thousands separator: "1,000.00".
        QTest::newRow("carry") << QVariant(999.996) << "#,##0.00" << "1,000.00";
        // "#" digits are optional: 0.5 under "#.##" loses both the leading zero and the trailing
        // zero, giving ".5".
        QTest::newRow("optional decimals") << QVariant(0.5) << "#.##" << ".5";
        QTest::newRow("leading zeros") << QVariant(12.0) << "0000" << "0012";
        QTest::newRow("percent") << QVariant(0.256) << "0.0%" << "25.6%";
        // Sections split by ";" choose the negative form, which here shows no minus sign, and the
        // zero form, which can be a quoted literal.
        QTest::newRow("negative section") << QVariant(-5.0) << "#,##0.00;(#,##0.00)" << "(5.00)";
        QTest::newRow("zero section") << QVariant(0.0) << "#,##0.00;-#,##0.00;\"Cero\"" << "Cero";
        // An all-"#" format pads nothing: 5 under "##" is "5" and 2020 under "####" is "2020".
        QTest::newRow("day number") << QVariant(5.0) << "##" << "5";
        QTest::newRow("year") << QVariant(2020.0) << "####" << "2020";
        QTest::newRow("rate") << QVariant(7.8) << "##,##0.0000" << "7.8000";
        QTest::newRow("big") << QVariant(123456789012.0) << "#,##0.00" << "123,456,789,012.00";
        // Text that reads as a number is formatted as that number; any other text passes through
        // unchanged.
        QTest::newRow("number as text") << QVariant("1500") << "#,##0.00" << "1,500.00";
        QTest::newRow("text kept") << QVariant("ABC") << "#,##0.00" << "ABC";
        // Digits fill the "#" slots of the mask in order. A shorter value stops after its last
        // digit and drops the separator that follows ("1101" gives "1-1-01"); a longer one puts
        // its extra digits at the end ("11010199" gives "1-1-01-0199").
        QTest::newRow("account mask") << QVariant("110101") << "#-#-##-##" << "1-1-01-01";
        QTest::newRow("account of a group") << QVariant("1101") << "#-#-##-##" << "1-1-01";
        QTest::newRow("account longer than mask") << QVariant("11010199") << "#-#-##-##" << "1-1-01-0199";
        // Date tokens: "mmm" is the month's short name whatever its case and "yy" two digits of
        // the year. "h" with "AM/PM" is a 12-hour clock without padding; "HH:MM:SS" is a 24-hour
        // clock in which "MM" after an hour means minutes, and with "AMPM" it still pads the hour,
        // giving "02:07:09 PM".
        QTest::newRow("date") << QVariant(afternoon) << "dd-mmm-yyyy" << "05-Mar-2021";
        QTest::newRow("two-digit year") << QVariant(afternoon) << "dd-mmm-yy" << "05-Mar-21";
        QTest::newRow("audit stamp") << QVariant(afternoon) << "dd-MMM-yyyy h:mm AM/PM" << "05-Mar-2021 2:07 PM";
        QTest::newRow("report stamp") << QVariant(afternoon) << "dd-MMM-yyyy   HH:MM:SS" << "05-Mar-2021   14:07:09";
        QTest::newRow("receipt stamp") << QVariant(afternoon) << "dd-MMM-yyyy HH:MM:SS AMPM"
                                       << "05-Mar-2021 02:07:09 PM";
        QTest::newRow("numeric date") << QVariant(afternoon) << "dd-MM-yyyy" << "05-03-2021";
        // Midnight on a 12-hour clock shows 12:00 AM.
        QTest::newRow("midnight") << QVariant(QDateTime(QDate(2021, 3, 5), QTime(0, 0))) << "h:mm AM/PM" << "12:00 AM";
        // A date held as ISO text is read as a date before it is formatted.
        QTest::newRow("date as text") << QVariant("2021-03-05") << "dd-MMM-yyyy" << "05-Mar-2021";
        // A quoted word passes through unchanged, and "mmmm" gives the month's full English name.
        QTest::newRow("quoted literal") << QVariant(afternoon) << "d \"de\" mmmm" << "5 de March";
        // A null value gives an empty text; an empty format gives the plain number.
        QTest::newRow("null") << QVariant() << "#,##0.00" << "";
        QTest::newRow("no format") << QVariant(1234.5) << "" << "1234.5";
    }

    void outputFormats()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, format);
        QFETCH(QString, expected);
        // Only double, string and date-time QVariants become typed Values; any other, such as the
        // invalid QVariant of the "null" row, leaves v as a default Value.
        Value v;
        switch (value.typeId()) {
        case QMetaType::Double: v = Value::number(value.toDouble()); break;
        case QMetaType::QString: v = Value::text(value.toString()); break;
        case QMetaType::QDateTime: v = Value::dateTime(value.toDateTime()); break;
        default: break;
        }
        QCOMPARE(OutputFormat::apply(v, format), expected);
    }

    // A field shows each row's value in its format, and keeps that value,
    // whatever the rows before it held: values that come back, values that
    // look alike (0 and -0, a text and a number, a local and a UTC time),
    // and a format an event changes from row to row.
    void fieldsFormatEachRowsValue_data()
    {
        // values are the rows of one column "V"; formatPerRow makes a format event change the
        // field's format on every other row.
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("formatPerRow");
        const QDate day(2021, 3, 5);
        const QDateTime at2(day, QTime(14, 7, 9)), at3(day, QTime(14, 8, 0));
        const QDateTime other(QDate(2021, 3, 6), QTime(14, 7, 9));
        const QDateTime midnight(day, QTime(0, 0));
        // -0.001 formats as "0.00" like zero, but it must be kept as its own value, sign and all.
        QTest::newRow("zero and minus zero") << QVariantList{0.0, -0.0, 0.0, -0.0, -0.001} << "#,##0.00" << false;
        QTest::newRow("amounts that come back")
            << QVariantList{1234.5, 1234.5, 7.25, 1234.5, 1234.5000001} << "#,##0.00" << false;
        QTest::newRow("same day, other times")
            << QVariantList{at2, at3, at2, midnight, at2} << "dd-MMM-yyyy   HH:MM:SS" << false;
        QTest::newRow("dates that come back")
            << QVariantList{at2, other, at2, other, other} << "dd-mmm-yy" << false;
        // The same moment as local time and twice as UTC: each item must keep the time spec it was
        // given.
        QTest::newRow("local and utc")
            << QVariantList{at2, at2.toUTC(), QDateTime(day, QTime(14, 7, 9), Qt::UTC), at2} << "HH:MM" << false;
        QTest::newRow("text, number and null")
            << QVariantList{QStringLiteral("1500"), 1500.0, QVariant(), QStringLiteral("1500"), 1500.0} << "#,##0.00"
            << false;
        // With formatPerRow the event sets otherFormat on odd rows, so rows 1 and 3 use it and the
        // rest keep the design format.
        QTest::newRow("format changed by the event")
            << QVariantList{1234.5, 1234.5, 1234.5, 99.0, 99.0} << "#,##0.00" << true;
        QTest::newRow("date format changed by the event")
            << QVariantList{at2, at2, at2, other} << "dd-mmm-yy" << true;
    }

    void fieldsFormatEachRowsValue()
    {
        QFETCH(QVariantList, values);
        QFETCH(QString, format);
        QFETCH(bool, formatPerRow);
        // The second format must suit the kind of the values: a date format for date-times, "0.0"
        // for the rest.
        const QString otherFormat = values.front().typeId() == QMetaType::QDateTime ? QStringLiteral("dd-MM-yyyy HH:MM")
                                                                                     : QStringLiteral("0.0");
        RowSet rows;
        rows.setColumns({QStringLiteral("V")});
        std::vector<Value> given;
        for (const QVariant& q : values) {
            Value v;
            switch (q.typeId()) {
            case QMetaType::Double: v = Value::number(q.toDouble()); break;
            case QMetaType::QString: v = Value::text(q.toString()); break;
            case QMetaType::QDateTime: v = Value::dateTime(q.toDateTime()); break;
            default: break;
            }
            given.push_back(v);
            rows.appendRow({v});
        }
        ReportLayout rep;
        rep.detail().height = 200;
        rep.detail().addField(QStringLiteral("fV"), 0, 0, 3000, 180, QStringLiteral("V"), format);
        // The event runs before each detail row is placed and reads rep.rowIndex() to choose the
        // format. It captures by reference, and run() ends before any captured local goes.
        if (formatPerRow)
            rep.detail().onFormat = [&](ReportSection& s) {
                s.find(QStringLiteral("fV"))->setFormat(rep.rowIndex() % 2 ? otherFormat : format);
            };
        // The reference points into rep, which lives until the end of the function.
        const ReportDocument& doc = rep.run(rows);
        const auto items = doc.findByName(QStringLiteral("fV"));
        // One fV item per row, in row order.
        QCOMPARE(int(items.size()), int(given.size()));
        for (size_t i = 0; i < given.size(); ++i) {
            const QString f = formatPerRow && i % 2 ? otherFormat : format;
            QCOMPARE(items[i]->text, OutputFormat::apply(given[i], f));
            // For a null value the item reports the design format.
            QCOMPARE(items[i]->format(), given[i].isNull() ? format : f);
            const Value kept = items[i]->value();
            QCOMPARE(int(kept.kind()), int(given[i].kind()));
            if (given[i].kind() == Value::Kind::DateTime) {
                QCOMPARE(kept.toDateTime(), given[i].toDateTime());
                // Equal QDateTimes can differ in time spec, so the spec is compared separately.
                QCOMPARE(kept.toDateTime().timeSpec(), given[i].toDateTime().timeSpec());
            } else if (given[i].kind() == Value::Kind::Number) {
                // -0.0 == 0.0 is true, so the sign bit is compared on its own.
                QCOMPARE(std::signbit(kept.toDouble()), std::signbit(given[i].toDouble()));
                QCOMPARE(kept.toDouble(), given[i].toDouble());
            } else {
                QCOMPARE(kept.toString(), given[i].toString());
            }
        }
    }

    // ------------------------------------------------------------ fonts

    void fontsMapToInstalledFamilies_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("fixedPitch");
        QTest::newRow("Arial") << "Arial" << "Liberation Sans" << false;
        QTest::newRow("Arial Narrow") << "Arial Narrow" << "Liberation Sans Narrow" << false;
        QTest::newRow("Times") << "Times New Roman" << "Liberation Serif" << false;
        QTest::newRow("Courier") << "Courier New" << "Liberation Mono" << true;
        // Device names, such as the draft pitches and the "FontA11[255]", "FontB11" and "B22"
        // faces, are expected to map to a fixed-pitch family, and a name nobody knows to the
        // proportional default.
        QTest::newRow("Draft 17cpi") << "Draft 17cpi" << "Liberation Mono" << true;
        QTest::newRow("Draft 6cpi") << "Draft 6cpi" << "Liberation Mono" << true;
        QTest::newRow("FontA11") << "FontA11[255]" << "Liberation Mono" << true;
        QTest::newRow("FontB11") << "FontB11" << "Liberation Mono" << true;
        QTest::newRow("B22") << "B22" << "Liberation Mono" << true;
        QTest::newRow("unknown") << "Fuente Rara" << "Liberation Sans" << false;
    }

    void fontsMapToInstalledFamilies()
    {
        QFETCH(QString, name);
        QFETCH(QString, family);
        QFETCH(bool, fixedPitch);
        // Both the family the mapping names and the family the font engine actually matched are
        // checked, so a mapping to a family that is not installed fails.
        QCOMPARE(ReportFonts::family(name), family);
        const QFont f = ReportFonts::font(ReportFont{name, 10});
        QCOMPARE(QFontInfo(f).family(), family);
        QCOMPARE(QFontInfo(f).fixedPitch(), fixedPitch);
    }

    void deviceFontsKeepTheirPitch_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("cpi");
        QTest::newRow("Draft 17cpi") << "Draft 17cpi" << 17.0;
        QTest::newRow("Draft 6cpi") << "Draft 6cpi" << 6.0;
        // FontB11 is expected at 20 characters per inch.
        QTest::newRow("FontB11") << "FontB11" << 20.0;
    }

    void deviceFontsKeepTheirPitch()
    {
        QFETCH(QString, name);
        QFETCH(double, cpi);
        // Sixty characters take sixty times the pitch, within 3 %.
        const double width = ReportFonts::textWidth(ReportFont{name, 10, true}, QString(60, QLatin1Char('8')));
        // One character takes 1440 / cpi units. At 17 cpi, sixty characters take 60 * 1440 / 17 ≈
        // 5082, so about 152 either way is allowed; the third ReportFont member, set to true here,
        // must not change the pitch.
        const double expected = 60 * 1440 / cpi;
        QVERIFY2(qAbs(width - expected) < expected * 0.03, qPrintable(QStringLiteral("%1 vs %2").arg(width).arg(expected)));
    }

    // ------------------------------------------------------------ layouts

    void sumsPerGroupAndReport()
    {
        test::TestCompany co;
        createLines(co);
        // Group A: Debe 1000.5 + 234 = 1234.5 and Haber 1234.5; group B: 0.25 on each side; report
        // totals 1234.75. Bold in none of these.
        co.sql(QStringLiteral("INSERT INTO LineasPrueba VALUES "
                              "(1, 'A', '110101', 'Caja', 1000.5, 0, '2021-03-05', ''),"
                              "(2, 'A', '110102', 'Bancos', 234, 0, '2021-03-05', ''),"
                              "(3, 'A', '210101', 'Proveedores', 0, 1234.5, '2021-03-05', ''),"
                              "(4, 'B', '110101', 'Caja', 0.25, 0, '2021-03-05', ''),"
                              "(5, 'B', '410101', 'Ventas', 0, 0.25, '2021-03-05', '')"));
        JournalLayout rep;
        const ReportDocument& doc = rep.run(lines(co));
        QCOMPARE(doc.pageCount(), 1);
        QCOMPARE(doc.textsOf(QStringLiteral("fGrupo")), QStringList({"A", "B"}));
        QCOMPARE(doc.textsOf(QStringLiteral("sDebe")), QStringList({"1,234.50", "0.25"}));
        QCOMPARE(doc.textsOf(QStringLiteral("sHaber")), QStringList({"1,234.50", "0.25"}));
        QCOMPARE(doc.textsOf(QStringLiteral("tDebe")), QStringList({"1,234.75"}));
        QCOMPARE(doc.textsOf(QStringLiteral("tHaber")), QStringList({"1,234.75"}));
        QCOMPARE(doc.textsOf(QStringLiteral("fDebe")),
                 QStringList({"1,000.50", "234.00", "0.00", "0.25", "0.00"}));

        // Printing order: header A, its lines, footer A, header B, ..., totals.
        QStringList order;
        // Page 0 only: five rows and two groups fit on one page.
        for (const ReportItem& it : doc.page(0).items)
            if (it.name() == QLatin1String("fGrupo") || it.name() == QLatin1String("fCuenta")
                || it.name() == QLatin1String("sDebe") || it.name() == QLatin1String("tDebe"))
                order << it.text;
        QCOMPARE(order, QStringList({"A", "Caja", "Bancos", "Proveedores", "1,234.50", "B", "Caja", "Ventas", "0.25",
                                     "1,234.75"}));

        // Sections stack from the top margin: page header, group header, lines.
        QCOMPARE(doc.first(QStringLiteral("lTitulo"))->rect(), QRectF(720, 720, 7000, 270));
        // The group header starts under the 900-high page header, at 720 + 900 = 1620; the first
        // line starts under the 300-high group header, at 1920, and its left edge is 720 + 1600.
        QCOMPARE(doc.first(QStringLiteral("fGrupo"))->rect().top(), 720.0 + 900);
        QCOMPARE(doc.first(QStringLiteral("fCuenta"))->rect().topLeft(), QPointF(720 + 1600, 720 + 900 + 300));
        const auto cuentas = doc.findByName(QStringLiteral("fCuenta"));
        // Detail rows stand the detail's design height apart.
        QCOMPARE(cuentas[1]->rect().top() - cuentas[0]->rect().top(), 270.0);
        // The page footer sits on the bottom margin.
        QCOMPARE(doc.first(QStringLiteral("lPie"))->rect().top(), 15840.0 - 720 - 400 + 90);
        // A page of one shows 1 of 1.
        QCOMPARE(doc.textsOf(QStringLiteral("fPagina")), QStringList({"1"}));
        // The page count is filled in like the page number.
        QCOMPARE(doc.textsOf(QStringLiteral("fPaginas")), QStringList({"1"}));
    }

    void pageNumbersAndCountAcrossPages()
    {
        test::TestCompany co;
        const RowSet rows = manyLines(co, 120);
        JournalLayout rep;
        const ReportDocument& doc = rep.run(rows);
        // A page body has 15840 - 2 * 720 - 900 - 400 = 13100 of room, about 48 detail rows of 270
        // before group headers and footers, so 120 rows need at least three pages.
        QVERIFY(doc.pageCount() >= 3);
        const QString total = QString::number(doc.pageCount());
        for (int p = 0; p < doc.pageCount(); ++p) {
            QStringList numbers, counts;
            for (const ReportItem& it : doc.page(p).items) {
                if (it.name() == QLatin1String("fPagina")) numbers << it.text;
                if (it.name() == QLatin1String("fPaginas")) counts << it.text;
            }
            QCOMPARE(numbers, QStringList({QString::number(p + 1)}));
            QCOMPARE(counts, QStringList({total}));
            // Nothing of the body runs into the page footer.
            const double footerTop = 15840 - 720 - 400;
            for (const ReportItem& it : doc.page(p).items)
                if (it.section() != QLatin1String("PageFooter")) QVERIFY(it.rect().bottom() <= footerTop + 0.5);
            QCOMPARE(doc.page(p).size, QSizeF(12240, 15840));
        }
        // Every line printed once, in order; the sums run over all pages.
        const QStringList cuentas = doc.textsOf(QStringLiteral("fCuenta"));
        QCOMPARE(cuentas.size(), 120);
        QCOMPARE(cuentas.first(), QStringLiteral("Cuenta 1"));
        QCOMPARE(cuentas.last(), QStringLiteral("Cuenta 120"));
        QCOMPARE(doc.textsOf(QStringLiteral("sDebe")), QStringList({"1,830.00", "5,430.00"}));
        // The report total runs over every page: 120 * 121 / 2 = 7260.
        QCOMPARE(doc.textsOf(QStringLiteral("tDebe")), QStringList({"7,260.00"}));
        // The report footer prints once, on the last page.
        QCOMPARE(doc.findByName(QStringLiteral("tDebe")).front().page, doc.pageCount() - 1);
    }

    // A group that goes on to the next page prints its header again at the
    // top of it; a header never ends a page without its first line.
    void continuedGroupRepeatsItsHeader_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<double>("headerHeight");
        // Line count and the height of the repeated header; with 400 lines and a 1500-high header,
        // group headers come near the bottom of a page many times. The one-page row still checks
        // the header's place.
        QTest::newRow("two groups over three pages") << 120 << 300.0;
        QTest::newRow("many pages, tall header") << 400 << 1500.0;
        QTest::newRow("one page") << 10 << 300.0;
    }
    void continuedGroupRepeatsItsHeader()
    {
        QFETCH(int, lines);
        QFETCH(double, headerHeight);
        test::TestCompany co;
        const RowSet rows = manyLines(co, lines);
        JournalLayout rep;
        ReportSection& header = *rep.groups().front().header;
        header.repeat = true;
        header.height = headerHeight;
        // The caption sits on the header's last 270, so its bottom edge is the header's bottom
        // edge.
        header.addLabel(QStringLiteral("hCuenta"), 0, headerHeight - 270, 1500, 270, QStringLiteral("Cuenta"));
        const ReportDocument& doc = rep.run(rows);
        for (int p = 0; p < doc.pageCount(); ++p) {
            const ReportItem* heading = nullptr;
            const ReportItem* group = nullptr;
            // Starting values that any real top replaces: 1e9 is below any page, 0 above it.
            double firstLine = 1e9, lastLine = 0;
            QString firstAccount;
            for (const ReportItem& it : doc.page(p).items) {
                // Keeps the first hCuenta and the first fGrupo met on the page.
                if (it.name() == QLatin1String("hCuenta") && !heading) heading = &it;
                if (it.name() == QLatin1String("fGrupo") && !group) group = &it;
                if (it.name() == QLatin1String("IdCuenta") && firstAccount.isEmpty()) firstAccount = it.text;
                if (it.name() == QLatin1String("fCuenta")) {
                    firstLine = qMin(firstLine, it.rect().top());
                    lastLine = qMax(lastLine, it.rect().top());
                }
            }
            // Every page opens with the header of the group it goes on
            // with, its headings above the lines.
            const QString where = QStringLiteral("page %1").arg(p + 1);
            QVERIFY2(heading && group, qPrintable(where));
            // The first group header of every page sits right under the page header, at 720 + 900.
            QCOMPARE(group->rect().top(), 720.0 + 900);
            QVERIFY2(heading->rect().bottom() <= firstLine + 0.5, qPrintable(where));
            // IdCuenta is "1101" followed by the line number, so mid(4) gives the number: "110177"
            // gives 77, which is in group B when lines is 120 (B starts at 61).
            const int first = firstAccount.mid(4).toInt();
            QCOMPARE(group->text, first <= lines / 2 ? QStringLiteral("A") : QStringLiteral("B"));
            // No header at the foot of a page without a line under it.
            for (const ReportItem& it : doc.page(p).items)
                if (it.name() == QLatin1String("fGrupo")) QVERIFY2(it.rect().top() < lastLine, qPrintable(where));
        }
        // Each line printed once; the sums are those without the repeats.
        QCOMPARE(doc.textsOf(QStringLiteral("fCuenta")).size(), lines);
        // half is lines / 2 in integer division, held as a double. With 120 lines A sums 60 * 61 /
        // 2 = 1830 and B the rest, 7260 - 1830 = 5430.
        const double half = lines / 2;
        QCOMPARE(doc.textsOf(QStringLiteral("sDebe")),
                 QStringList({DisplayFormat::number(half * (half + 1) / 2, QStringLiteral("#,##0.00")),
                              DisplayFormat::number(lines * (lines + 1.0) / 2 - half * (half + 1) / 2,
                                                    QStringLiteral("#,##0.00"))}));
    }

    // A text its box cannot hold is printed smaller, down to a floor, or
    // broken into lines inside the box; never cut, unless nothing helps,
    // and then the document says so.
    // A section's captions, rules and boxes are held once and placed by
    // reference wherever the section prints: each placing reads as an item
    // of its own at its place, and a caption that a format event changes
    // shows each change.
    void fixedItemsAreHeldOncePerSection_data()
    {
        // captionPerGroup makes the header's format event rewrite hCuenta for each group; blocks
        // is how many distinct held items the captions must then come from: one as designed, two
        // once the two groups' captions differ.
        QTest::addColumn<bool>("captionPerGroup");
        QTest::addColumn<int>("blocks");
        QTest::newRow("captions as designed") << false << 1;
        QTest::newRow("caption set per group") << true << 2;
    }
    void fixedItemsAreHeldOncePerSection()
    {
        QFETCH(bool, captionPerGroup);
        QFETCH(int, blocks);
        test::TestCompany co;
        const RowSet rows = manyLines(co, 150);
        HeadedJournal rep;
        if (captionPerGroup)
            rep.groups().front().header->onFormat = [&rep](ReportSection& s) {
                s.find(QStringLiteral("hCuenta"))->setText(QStringLiteral("Cuenta ") + rep.field(QStringLiteral("Grupo")).toString());
            };
        const ReportDocument& doc = rep.run(rows);
        QVERIFY(doc.pageCount() >= 3);

        const auto groups = doc.findByName(QStringLiteral("fGrupo"));
        const auto headings = doc.findByName(QStringLiteral("hCuenta"));
        const auto rules = doc.findByName(QStringLiteral("lnGrupo"));
        // One caption and one rule per placed group header, repeats included; the two groups over
        // three or more pages give more than three placings.
        QCOMPARE(headings.size(), groups.size());
        QCOMPARE(rules.size(), groups.size());
        QVERIFY(groups.size() > 3);
        for (size_t i = 0; i < groups.size(); ++i) {
            const double top = groups[i]->rect().top();
            QCOMPARE(headings[i].page, groups[i].page);
            // hCuenta was designed at (0, 300) in the header; placed, it sits at the left margin,
            // 720, and 300 below the header's top.
            QCOMPARE(headings[i]->rect(), QRectF(720, top + 300, 1500, 270));
            QCOMPARE(headings[i]->section(), QStringLiteral("GroupHeader1"));
            QCOMPARE(headings[i]->text, captionPerGroup ? QStringLiteral("Cuenta ") + groups[i]->text : QStringLiteral("Cuenta"));
            QCOMPARE(rules[i].page, groups[i].page);
            // The rule from 10800 to 0 becomes 11520 to 720, still right to left, 590 below the
            // header's top.
            QCOMPARE(rules[i]->line(), QLineF(720 + 10800, top + 590, 720, top + 590));
        }
        // Every placing of the page heading and of the group's captions
        // reads the one item its block holds.
        QSet<const ReportItem*> titles, held;
        for (const ReportPage& pg : doc.pages)
            for (auto it = pg.items.begin(); it != pg.items.end(); ++it) {
                // it.source() gives the item the section holds for this placing; collecting their
                // addresses counts how many distinct held items there are.
                if (it->name() == QLatin1String("lTitulo")) titles.insert(&it.source());
                if (it->name() == QLatin1String("hCuenta")) held.insert(&it.source());
            }
        // The page title is held once and placed on every page: one source, one placing per page.
        QCOMPARE(titles.size(), 1);
        QCOMPARE(held.size(), blocks);
        QCOMPARE(doc.findByName(QStringLiteral("lTitulo")).size(), size_t(doc.pageCount()));
    }

    // Placed by reference or held by the page, the items read alike: one by
    // one, in the PDF and in the workbook. A page whose items are changed
    // gets its own copies; the document it was copied from stays as it was.
    void sharedItemsReadAsThePagesOwn()
    {
        test::TestCompany co;
        HeadedJournal rep;
        const ReportDocument& doc = rep.run(manyLines(co, 150));
        QVERIFY(doc.pageCount() >= 3);
        // A copy of the document. The copy's pages hold their own items (ownCount equals size),
        // while the run's pages place shared items (ownCount is below size).
        ReportDocument own = doc;
        for (ReportPage& pg : own.pages)
            for (ReportItem& it : pg.items) QVERIFY(!it.name().isEmpty());
        for (int p = 0; p < doc.pageCount(); ++p) {
            const ReportItems& shared = doc.page(p).items;
            QCOMPARE(own.page(p).items.size(), shared.size());
            QVERIFY(own.page(p).items.ownCount() == shared.size());
            QVERIFY(shared.ownCount() < shared.size());
            size_t i = 0;
            for (auto it = shared.begin(); it != shared.end(); ++it, ++i) {
                const ReportItem& mine = own.page(p).items[i];
                // it.placed() is the item as it stands on this page; it must equal the copy's own
                // item, rectangle included.
                QVERIFY2(it.placed() == mine, qPrintable(QStringLiteral("page %1, %2").arg(p + 1).arg(mine.name())));
                QVERIFY(it.placed().rect() == mine.rect());
                // Indexing and iterating the shared list reach the same object.
                QCOMPARE(&shared[i], &*it);
            }
            QCOMPARE(i, shared.size());
        }
        // Writes a document to a PDF in the company's folder and returns its bytes with
        // "/CreationDate (D:" and its digits removed, so two files written at different moments
        // compare equal. A failed write returns "<failed " and the error, which makes the
        // comparison fail with the reason visible.
        const auto pdfOf = [&](const ReportDocument& d, const QString& name) {
            const QString path = QDir(co.dir()).filePath(name);
            QString error;
            if (!PdfWriter::write(d, path, &error)) return QByteArray("<failed ") + error.toUtf8();
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            // The one thing that differs is the moment it was written.
            return QString::fromLatin1(f.readAll()).remove(QRegularExpression(QStringLiteral("/CreationDate \\(D:\\d+"))).toLatin1();
        };
        const QByteArray sharedPdf = pdfOf(doc, QStringLiteral("compartido.pdf"));
        QVERIFY(sharedPdf.startsWith("%PDF"));
        QCOMPARE(sharedPdf, pdfOf(own, QStringLiteral("propio.pdf")));
        const auto cells = ReportOutput::sheetCells(doc), ownCells = ReportOutput::sheetCells(own);
        QCOMPARE(cells.size(), ownCells.size());
        for (size_t c = 0; c < cells.size(); ++c) {
            QCOMPARE(cells[c].row, ownCells[c].row);
            QCOMPARE(cells[c].column, ownCells[c].column);
            QCOMPARE(cells[c].text, ownCells[c].text);
            QCOMPARE(cells[c].bold, ownCells[c].bold);
            QCOMPARE(cells[c].number, ownCells[c].number);
        }

        const QRectF before = doc.first(QStringLiteral("hCuenta"))->rect();
        // Moves every item of the copy's first page; the copy's items are its own, so the run's
        // document must keep its earlier positions.
        for (ReportItem& it : own.pages[0].items) it.translate(QPointF(360, 0));
        QCOMPARE(own.first(QStringLiteral("hCuenta"))->rect(), before.translated(360, 0));
        QCOMPARE(doc.first(QStringLiteral("hCuenta"))->rect(), before);
    }

    // What the finders hand out stays where it is while the document lives.
    void foundItemsStay()
    {
        test::TestCompany co;
        HeadedJournal rep;
        const ReportDocument& doc = rep.run(manyLines(co, 150));
        // The same items by address from both finders: findText("Cuenta") matches the whole text,
        // so it finds every hCuenta caption and none of the detail rows, which read "Cuenta 1" and
        // so on.
        const auto first = doc.findByName(QStringLiteral("hCuenta"));
        const auto again = doc.findText(QStringLiteral("Cuenta"));
        QCOMPARE(again.size(), first.size());
        for (size_t i = 0; i < first.size(); ++i) QCOMPARE(again[i].item, first[i].item);
        const ReportItem* title = doc.first(QStringLiteral("lTitulo")).item;
        // The first item on page 0 is the title, at the same address first() returned.
        QCOMPARE(&doc.page(0).items.front(), title);
        QCOMPARE(title->text, QStringLiteral("DETALLE DE PRUEBA"));
        QCOMPARE(doc.textsOf(QStringLiteral("hCuenta")).size(), qsizetype(first.size()));
        // After many lookups, the items found first still read their texts.
        QCOMPARE(first.back()->text, QStringLiteral("Cuenta"));
    }

    void textsFitTheirBoxes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("family");
        QTest::addColumn<double>("size");
        QTest::addColumn<QSizeF>("box");
        QTest::addColumn<bool>("wrap");
        QTest::addColumn<QString>("expected");   // as designed, smaller, wrapped, clipped
        const QString arial = QStringLiteral("Arial"), narrow = QStringLiteral("Arial Narrow");
        QTest::newRow("fits") << "Debe" << narrow << 8.5 << QSizeF(1170, 180) << false << "as designed";
        QTest::newRow("wraps by design") << "Pago de servicios del mes" << arial << 8.0 << QSizeF(1200, 600) << true
                                         << "as designed";
        // wrap allowed does not mean wrapped: when a smaller size fits, this row expects
        // "smaller".
        QTest::newRow("signature caption") << QStringLiteral("Vo Bo Dirección:") << arial << 10.0 << QSizeF(1440, 270)
                                           << true << "smaller";
        QTest::newRow("payment kind") << "TRANSFERENCIA ELECTRONICA" << narrow << 8.0 << QSizeF(1400, 180) << false
                                      << "smaller";
        QTest::newRow("heading") << "MONEDA" << narrow << 8.0 << QSizeF(530, 180) << true << "smaller";
        // The box is tall enough for two lines at the design size, so the engine turns wrapping on
        // instead of shrinking, even though wrap was false.
        QTest::newRow("expense in a tall box") << "REPUESTOS Y REPARACION DE VEHICULOS" << narrow << 6.5
                                               << QSizeF(1800, 400) << false << "wrapped";
        // Two lines given in a box 300 high only fit at a smaller size.
        QTest::newRow("two lines given") << "Linea uno\nLinea dos" << arial << 8.0 << QSizeF(3000, 300) << false
                                         << "smaller";
        // A single word wider than the box at every allowed size, and a box lower than one line at
        // every allowed size, both end clipped.
        QTest::newRow("word wider than any size") << "TRANSFERENCIA" << narrow << 8.0 << QSizeF(300, 180) << true
                                                  << "clipped";
        QTest::newRow("box lower than a line") << "Total" << arial << 10.0 << QSizeF(2000, 60) << false << "clipped";
    }
    void textsFitTheirBoxes()
    {
        QFETCH(QString, text);
        QFETCH(QString, family);
        QFETCH(double, size);
        QFETCH(QSizeF, box);
        QFETCH(bool, wrap);
        QFETCH(QString, expected);
        // Through a layout: the document carries what the engine decided.
        ReportLayout rep;
        rep.page.setMargins(720);
        rep.detail().height = box.height();
        // A label with fixed text at (0, 0) of a detail as tall as the box; the one data row
        // prints it once.
        rep.detail().addLabel(QStringLiteral("lTexto"), 0, 0, box.width(), box.height(), text).setFont(family, size).setWordWrap(wrap);
        RowSet one;
        one.setColumns({"x"});
        one.appendRow({Value::number(1)});
        const ReportDocument& doc = rep.run(one);
        const ReportItem& it = *doc.first(QStringLiteral("lTexto")).item;
        QCOMPARE(it.text, text);
        QCOMPARE(it.rect().size(), box);
        // clipped is set only as a last resort, and the document lists each clipped item.
        QCOMPARE(it.clipped, expected == QLatin1String("clipped"));
        QCOMPARE(doc.clipped().size(), size_t(expected == QLatin1String("clipped") ? 1 : 0));
        QVERIFY(it.font().size <= size);
        // Never below the floor that smallestSize gives for the design size.
        QVERIFY(it.font().size >= ReportFonts::smallestSize(size));
        if (expected == QLatin1String("as designed")) {
            QCOMPARE(it.font().size, size);
            QCOMPARE(it.wrap, wrap);
        } else if (expected == QLatin1String("smaller")) {
            QVERIFY(it.font().size < size);
            QVERIFY(ReportFonts::fits(it.font(), box, text, it.wrap));
            // As large as fits: a quarter point more would not.
            ReportFont larger = it.font();
            // Tried both unwrapped and wrapped: a quarter point larger fits neither way, so the
            // size found is the largest that fits, within a quarter point.
            larger.size += 0.25;
            QVERIFY(!ReportFonts::fits(larger, box, text, false) && !ReportFonts::fits(larger, box, text, true));
        } else if (expected == QLatin1String("wrapped")) {
            QCOMPARE(it.font().size, size);
            QVERIFY(it.wrap);
            QVERIFY(ReportFonts::fits(it.font(), box, text, true));
        } else {
            // A clipped text is printed at the floor size.
            QCOMPARE(it.font().size, ReportFonts::smallestSize(size));
        }
        // Written as a PDF and read back, a text that fits keeps every word.
        if (expected != QLatin1String("clipped")) {
            QTemporaryDir dir;
            const QString path = QDir(dir.path()).filePath(QStringLiteral("texto.pdf"));
            QVERIFY(ReportOutput::writePdf(doc, path));
            const test::PdfFile pdf = test::readPdf(path);
            QVERIFY2(pdf.ok, qPrintable(pdf.error));
            QString words = text;
            // Given line breaks read back from the PDF as spaces.
            words.replace(QLatin1Char('\n'), QLatin1Char(' '));
            QCOMPARE(pdf.text(), words);
        }
    }

    // Amounts and dates are measured from their characters' advances; a
    // text measured twice is looked up: both give what shaping the whole
    // text gives.
    void textWidthsAreTheShapedWidths_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<double>("size");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QString>("text");
        const QString arial = QStringLiteral("Arial"), narrow = QStringLiteral("Arial Narrow");
        QTest::newRow("amount") << narrow << 8.0 << false << "1,234,567.89";
        QTest::newRow("negative amount in bold") << arial << 10.0 << true << "-12,000.50";
        QTest::newRow("amount in parentheses") << arial << 7.5 << false << "(3,450.00)";
        QTest::newRow("percentage") << narrow << 8.5 << false << "12.5 %";
        QTest::newRow("date with slashes") << QStringLiteral("Times New Roman") << 9.0 << false << "31/12/2026";
        QTest::newRow("time") << QStringLiteral("Courier New") << 10.0 << false << "23:59:07";
        QTest::newRow("device font") << QStringLiteral("Draft 17cpi") << 10.0 << false << "0000123 45";
        QTest::newRow("ligature letters") << arial << 10.0 << false << "Oficina, flete y affiches";
        QTest::newRow("accented name") << narrow << 8.0 << true << QStringLiteral("Ñandú Pingüino, S.A.");
        QTest::newRow("date with month") << arial << 8.0 << false << "05-dic-2026";
        QTest::newRow("supplier in capitals") << narrow << 8.0 << true << "FERRETERIA EL MARTILLO, S.A.";
        QTest::newRow("bank account") << arial << 8.0 << false << "Banco Industrial 045-123456-7 No. 1203";
        QTest::newRow("accents and marks") << QStringLiteral("Times New Roman") << 10.0 << true
                                           << QStringLiteral("¿Qué año? ¡Sí! ÁÉÍÓÚ ñ ü «» ° ª");
        QTest::newRow("capital F and lowercase ligature") << arial << 9.0 << false << "FACTURA fiscal";
        QTest::newRow("italic words") << QStringLiteral("Times New Roman") << 11.0 << false
                                      << "Pago de servicios del mes de diciembre";
    }
    void textWidthsAreTheShapedWidths()
    {
        QFETCH(QString, family);
        QFETCH(double, size);
        QFETCH(bool, bold);
        QFETCH(QString, text);
        const ReportFont f{family, size, bold};
        // The reference width is the whole string shaped by Qt in the mapped font, kerning and
        // ligatures such as "fi" and "ff" included, so a sum of single-character advances could
        // differ.
        const double shaped = QFontMetricsF(ReportFonts::font(f)).horizontalAdvance(text);
        QCOMPARE(ReportFonts::textWidth(f, text), shaped);
        // The second call must give the identical double.
        QCOMPARE(ReportFonts::textWidth(f, text), shaped);
        // Digit by digit: every prefix, as the cells of a column differ.
        for (qsizetype n = 1; n < text.size(); ++n)
            QCOMPARE(ReportFonts::textWidth(f, text.left(n)),
                     QFontMetricsF(ReportFonts::font(f)).horizontalAdvance(text.left(n)));
    }

    // An item keeps what it was given through copies and moves: the
    // value in its kind, the picture, the line's direction, the style.
    void itemsKeepTheirValuesThroughCopies_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Value>("value");
        QTest::addColumn<QRectF>("box");
        // A top with a binary fraction, 229.96875 = 229 + 31/32, and a box in centimetres, 1440 /
        // 2.54 units each, 0.1 high: values that any rounding would change.
        const QRectF twips(720, 1440 + 229.96875, 1530, 270);
        const QRectF cm(16.2 * 1440 / 2.54, 1.2 * 1440 / 2.54, 1440 / 2.54, 0.1);
        QTest::newRow("nothing") << "Total" << Value() << twips;
        QTest::newRow("number") << "1,234.50" << Value::number(1234.5) << twips;
        QTest::newRow("number in a box of centimetres") << "1,234.50" << Value::number(1234.5) << cm;
        QTest::newRow("negative zero decimals") << "-3" << Value::number(-3) << twips;
        QTest::newRow("text equal to the item's") << "V0003" << Value::text(QStringLiteral("V0003")) << twips;
        QTest::newRow("text other than the item's") << "V0003 Proveedor" << Value::text(QStringLiteral("V0003"))
                                                    << cm;
        QTest::newRow("empty text") << "" << Value::text(QString()) << twips;
        QTest::newRow("date") << "05-dic-2026" << Value::dateTime(QDateTime(QDate(2026, 12, 5), QTime(0, 0)))
                              << twips;
        QTest::newRow("date and time") << "05-dic-2026 03:45PM"
                                       << Value::dateTime(QDateTime(QDate(2026, 12, 5), QTime(15, 45, 12, 250)))
                                       << twips;
        QTest::newRow("date in UTC") << "31-dic-1969"
                                     << Value::dateTime(QDateTime(QDate(1969, 12, 31), QTime(23, 59, 59), Qt::UTC))
                                     << twips;
        QTest::newRow("date at an offset") << "05-dic-2026"
                                           << Value::dateTime(QDateTime(QDate(2026, 12, 5), QTime(8, 0), Qt::OffsetFromUTC,
                                                                        -6 * 3600))
                                           << twips;
        QTest::newRow("date not valid") << "" << Value::dateTime(QDateTime()) << twips;
        QTest::newRow("bytes") << "" << Value::blob(QByteArray("\x00\x01", 2)) << cm;
        // A top of 10000000.5: a float keeps about seven significant digits and would lose the
        // half.
        QTest::newRow("far below on a long band") << "Total" << Value::number(0.1) << QRectF(0, 1e7 + 0.5, 10, 10);
    }
    void itemsKeepTheirValuesThroughCopies()
    {
        QFETCH(QString, text);
        QFETCH(Value, value);
        QFETCH(QRectF, box);
        // Boxes come back as they were given, to the last bit.
        const auto same = [](const QRectF& a, const QRectF& b) {
            // QRectF's == compares fuzzily, so each coordinate is compared exactly.
            return a.x() == b.x() && a.y() == b.y() && a.width() == b.width() && a.height() == b.height();
        };
        ReportItem it;
        it.text = text;
        it.setRect(box);
        QVERIFY(same(it.rect(), box));
        // Setting the value must not disturb the box.
        it.setValue(value);
        QVERIFY(same(it.rect(), box));
        it.setName(QStringLiteral("fValor"));
        it.setFormat(QStringLiteral("#,##0.00"));
        QCOMPARE(it.value(), value);
        QCOMPARE(it.value().kind(), value.kind());
        if (value.kind() == Value::Kind::DateTime) {
            const QDateTime held = it.value().toDateTime(), given = value.toDateTime();
            QCOMPARE(held.isValid(), given.isValid());
            // QDateTime equality compares instants, so the spec, the date, the clock and the
            // offset are checked one by one.
            QCOMPARE(held.timeSpec(), given.timeSpec());
            QCOMPARE(held.date(), given.date());
            QCOMPARE(held.time(), given.time());
            QCOMPARE(held.offsetFromUtc(), given.offsetFromUtc());
        }
        const ReportItem copy = it;
        QCOMPARE(copy.value(), value);
        QCOMPARE(copy.name(), QStringLiteral("fValor"));
        // The copy shares the style object, at the same address.
        QCOMPARE(&copy.style(), &it.style());
        ReportItem moved = std::move(it);
        QCOMPARE(moved.value(), value);
        QCOMPARE(moved.format(), QStringLiteral("#,##0.00"));
        ReportItem assigned;
        assigned.setPicture(twoColours());
        // Assignment replaces everything, the earlier picture included.
        assigned = moved;
        QCOMPARE(assigned.value(), value);
        QVERIFY(assigned.picture().isNull());
        // A picture and a value live together.
        moved.setPicture(twoColours());
        // Setting a picture keeps the value and the box.
        QCOMPARE(moved.value(), value);
        QCOMPARE(moved.picture(), twoColours());
        QVERIFY(same(moved.rect(), box));
        const ReportItem pictureCopy = moved;
        QCOMPARE(pictureCopy.picture(), twoColours());
        QVERIFY(same(pictureCopy.rect(), box));
        QCOMPARE(copy.value(), value);
        QVERIFY(same(copy.rect(), box));
        QVERIFY(same(assigned.rect(), box));
        // Moved elsewhere on the page, the value and the picture stay.
        moved.translate(QPointF(360, 0.25));
        // A fractional move, 0.25 down, must come back exactly.
        QVERIFY(same(moved.rect(), box.translated(360, 0.25)));
        QCOMPARE(moved.value(), value);
        QCOMPARE(moved.picture(), twoColours());
        moved.setRect(QRectF(720, 720, 1440, 270));
        QVERIFY(same(moved.rect(), QRectF(720, 720, 1440, 270)));
        QCOMPARE(moved.value(), value);
        QCOMPARE(moved.picture(), twoColours());
        // Items of the same look share one style.
        ReportItem other;
        other.setName(QStringLiteral("fValor"));
        other.setFormat(QStringLiteral("#,##0.00"));
        // Built apart from the others, yet it gets the very same style object as the copy, since
        // name and format are alike.
        QCOMPARE(&other.style(), &copy.style());
    }

    void linesKeepTheirDirection_data()
    {
        QTest::addColumn<QLineF>("line");
        QTest::newRow("left to right") << QLineF(720, 4100, 10800, 4100);
        QTest::newRow("right to left") << QLineF(10800, 4100, 720, 4100);
        QTest::newRow("top down") << QLineF(720, 720, 720, 9000);
        QTest::newRow("bottom up") << QLineF(720, 9000, 720, 720);
        // Diagonals, fractional ends and a zero-length line must all come back as given.
        QTest::newRow("slash") << QLineF(10710, 1260, 10890, 1080);
        QTest::newRow("backslash") << QLineF(10890.5, 1260.25, 10710.75, 1080);
        QTest::newRow("a point") << QLineF(100, 100, 100, 100);
    }
    void linesKeepTheirDirection()
    {
        QFETCH(QLineF, line);
        ReportItem it;
        it.kind = ReportItem::Kind::Line;
        it.setLine(line);
        QCOMPARE(it.line(), line);
        // rect() is the line's bounding box, normalized so its width and height are never
        // negative, whatever the line's direction.
        QCOMPARE(it.rect(), QRectF(line.p1(), line.p2()).normalized());
        // A copy, then a move: the moved line keeps p1 and p2 in their order.
        ReportItem moved = ReportItem(it);
        moved.translate(QPointF(100, 50));
        QCOMPARE(moved.line(), line.translated(100, 50));
    }

    void nestedGroupsCloseInnerFirst()
    {
        test::TestCompany co;
        createLines(co);
        // The inner key stays "Bancos" across the outer break: the inner group breaks too.
        co.sql(QStringLiteral("INSERT INTO LineasPrueba VALUES "
                              "(1, 'A', '1', 'Caja', 1, 0, '2021-03-05', ''),"
                              "(2, 'A', '2', 'Bancos', 2, 0, '2021-03-05', ''),"
                              "(3, 'A', '3', 'Bancos', 4, 0, '2021-03-05', ''),"
                              "(4, 'B', '4', 'Bancos', 8, 0, '2021-03-05', '')"));
        JournalLayout rep;
        // Added after "Grupo", so it nests inside that group: its header prints after A's header,
        // and its footer closes before A's footer.
        ReportGroup& inner = rep.addGroup(QStringLiteral("ghCuenta"), QStringLiteral("gfCuenta"), QStringLiteral("Cuenta"));
        inner.header->height = 200;
        inner.header->addField(QStringLiteral("fNombre"), 0, 0, 3000, 200, QStringLiteral("Cuenta"));
        inner.footer->height = 200;
        inner.footer->addSum(QStringLiteral("sCuenta"), 7200, 0, 1500, 200, QStringLiteral("Debe"), Scope::Group,
                             QStringLiteral("0.00"));
        const ReportDocument& doc = rep.run(lines(co));
        QStringList order;
        for (const ReportItem& it : doc.page(0).items)
            if (it.name() == QLatin1String("fGrupo") || it.name() == QLatin1String("fNombre")
                || it.name() == QLatin1String("sCuenta") || it.name() == QLatin1String("sDebe"))
                order << it.name() + QLatin1Char('=') + it.text;
        // Sums: Caja 1; Bancos 2 + 4 = 6; group A 7; in B, Bancos again gets its own header and
        // its own sum, 8.
        QCOMPARE(order, QStringList({"fGrupo=A", "fNombre=Caja", "sCuenta=1.00", "fNombre=Bancos", "sCuenta=6.00",
                                     "sDebe=7.00", "fGrupo=B", "fNombre=Bancos", "sCuenta=8.00", "sDebe=8.00"}));
    }

    void pageScopeSumsAndNewPagePerGroup()
    {
        test::TestCompany co;
        const RowSet rows = manyLines(co, 10);
        JournalLayout rep;
        // Each group starts a new page, so group B's header is on page index 1.
        rep.groups().front().header->newPage = ReportSection::NewPage::Before;
        rep.pageFooter().addSum(QStringLiteral("pDebe"), 7200, 0, 1500, 270, QStringLiteral("Debe"), Scope::Page,
                                QStringLiteral("#,##0.00"));
        const ReportDocument& doc = rep.run(rows);
        QCOMPARE(doc.pageCount(), 2);
        QCOMPARE(doc.findByName(QStringLiteral("fGrupo"))[1].page, 1);
        QCOMPARE(doc.textsOf(QStringLiteral("pDebe")), QStringList({"15.00", "40.00"}));
    }

    void formatEventsChangeColourVisibilityAndText()
    {
        test::TestCompany co;
        createLines(co);
        co.sql(QStringLiteral("INSERT INTO LineasPrueba VALUES "
                              "(1, 'A', '110101', 'Caja', 100, 0, '2021-03-05', ''),"
                              "(2, 'A', '110102', 'Bancos', 0, 0.001, '2021-03-05', ''),"
                              "(3, 'A', '210101', 'Proveedores', 0, 100, '2021-03-05', ''),"
                              "(4, 'B', '110101', 'Caja', 5, 0, '2021-03-05', '')"));
        JournalLayout rep;
        // White, silver, white...: the colour starts at zero.
        QColor shade = QColor(0, 0, 0);
        // shade is captured by reference and outlives the run; any start other than white makes
        // the first row white.
        rep.detail().onFormat = [&](ReportSection& s) {
            shade = shade == QColor(Qt::white) ? QColor(0xC0, 0xC0, 0xC0) : QColor(Qt::white);
            s.backColor = shade;
            for (const char* name : {"fDebe", "fHaber"}) {
                ReportControl& c = s.layout().control(QLatin1String(name));
                // An amount whose formatted text is 0.00 is hidden; 0.001 formats as 0.00 as well,
                // so the Bancos row shows neither amount.
                c.visible = c.text() != QLatin1String("0.00");
            }
            ReportControl& cuenta = s.layout().control(QStringLiteral("IdCuenta"));
            // The brackets wrap each row's own account once: the next row starts again from its
            // value, not from the previous text.
            cuenta.setText(QStringLiteral("[") + cuenta.text() + QStringLiteral("]"));
        };
        // Group B's footer is not printed.
        rep.groups().front().footer->onFormat = [](ReportSection& s) {
            // field("Grupo") gives the current group's value when its footer formats; hiding B's
            // footer leaves only A's sum in the document.
            s.visible = s.layout().field(QStringLiteral("Grupo")).toString() != QLatin1String("B");
        };
        const ReportDocument& doc = rep.run(lines(co));

        QStringList fills;
        // The detail band's background is an item named after the section, one per row.
        for (const auto& f : doc.findByName(QStringLiteral("Detail")))
            fills << f->fill().name();
        QCOMPARE(fills, QStringList({"#ffffff", "#c0c0c0", "#ffffff", "#c0c0c0"}));
        const auto backs = doc.findByName(QStringLiteral("Detail"));
        // The band spans margin to margin, 10800 wide and 270 high, under the page header and the
        // group header.
        QCOMPARE(backs[0]->rect(), QRectF(720, 720 + 900 + 300, 10800, 270));
        QCOMPARE(doc.textsOf(QStringLiteral("fDebe")), QStringList({"100.00", "5.00"}));
        QCOMPARE(doc.textsOf(QStringLiteral("fHaber")), QStringList({"100.00"}));
        QCOMPARE(doc.textsOf(QStringLiteral("IdCuenta")), QStringList({"[110101]", "[110102]", "[210101]", "[110101]"}));
        QCOMPARE(doc.textsOf(QStringLiteral("sDebe")), QStringList({"100.00"}));
    }

    void outputFormatSetAtRunTime()
    {
        test::TestCompany co;
        createLines(co);
        co.sql(QStringLiteral("INSERT INTO LineasPrueba VALUES (1, 'A', '110101', 'Caja', 1500, 0, '2021-03-05', '')"));
        JournalLayout rep;
        rep.detail().addField(QStringLiteral("fFecha"), 5700, 0, 1400, 270, QStringLiteral("Fecha"));
        // Formats set on controls by name before the run: a mask for the account, a date format
        // for a field added without one, and four decimals in place of "#,##0.00".
        rep.control(QStringLiteral("IdCuenta")).outputFormat = QStringLiteral("#-#-##-##");
        rep.control(QStringLiteral("fFecha")).outputFormat = QStringLiteral("dd-mmm-yyyy");
        rep.control(QStringLiteral("fDebe")).outputFormat = QStringLiteral("##,##0.0000");
        // A format set inside the event applies to the row's value.
        rep.detail().onFormat = [](ReportSection& s) {
            // Set during the event, it applies to the row being formatted: the Haber of 0 shows as
            // "0.0".
            s.layout().control(QStringLiteral("fHaber")).outputFormat = QStringLiteral("0.0");
        };
        const ReportDocument& doc = rep.run(lines(co));
        QCOMPARE(doc.textsOf(QStringLiteral("IdCuenta")), QStringList({"1-1-01-01"}));
        QCOMPARE(doc.textsOf(QStringLiteral("fFecha")), QStringList({"05-Mar-2021"}));
        QCOMPARE(doc.textsOf(QStringLiteral("fDebe")), QStringList({"1,500.0000"}));
        QCOMPARE(doc.textsOf(QStringLiteral("fHaber")), QStringList({"0.0"}));
    }

    void callerTextsAndControlsByName()
    {
        test::TestCompany co;
        createLines(co);
        co.sql(QStringLiteral("INSERT INTO LineasPrueba VALUES (1, 'A', '110101', 'Caja', 1, 0, '2021-03-05', '')"));
        JournalLayout rep;
        rep.pageHeader().addLabel(QStringLiteral("NomCorp"), 0, 300, 7000, 270, QString());
        // A field bound to a column the query does not return.
        rep.pageHeader().addField(QStringLiteral("lFecha"), 0, 300, 1000, 270, QStringLiteral("FECHA_DOCUMENTO"));
        rep.control(QStringLiteral("NomCorp")).setText(QStringLiteral("EMPRESA DE PRUEBA, S.A."));
        rep.control(QStringLiteral("lFecha")).setText(QStringLiteral("31-Dec-2021"));
        // control() throws std::out_of_range for an unknown name; findControl gives null.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, rep.control(QStringLiteral("NoExiste")));
        QVERIFY(!rep.findControl(QStringLiteral("NoExiste")));
        const ReportDocument& doc = rep.run(lines(co));
        QCOMPARE(doc.textsOf(QStringLiteral("NomCorp")), QStringList({"EMPRESA DE PRUEBA, S.A."}));
        // A field whose column is not in the data shows the caller's text.
        QCOMPARE(doc.textsOf(QStringLiteral("lFecha")), QStringList({"31-Dec-2021"}));
        QCOMPARE(doc.title, QStringLiteral("Partida de prueba"));
        // Fields with no font of their own use the layout's default font.
        QCOMPARE(doc.first(QStringLiteral("fCuenta"))->font(), (ReportFont{QStringLiteral("Arial Narrow"), 8.5}));
        QVERIFY(doc.first(QStringLiteral("lTitulo"))->font().bold);
    }

    void longTextGrowsItsSection()
    {
        test::TestCompany co;
        createLines(co);
        const QString longText = QStringLiteral("Pago de servicios de mantenimiento del edificio central durante "
                                                "el primer trimestre, incluye repuestos y mano de obra calificada.");
        // The long text goes in through replace; it holds no quote, so single quotes around it
        // make a valid SQL literal.
        co.sql(QStringLiteral("INSERT INTO LineasPrueba VALUES (1, 'A', '1', 'Caja', 1, 0, '2021-03-05', ?),"
                              "(2, 'A', '2', 'Bancos', 1, 0, '2021-03-05', 'Corto')")
                   .replace(QLatin1Char('?'), QLatin1Char('\'') + longText + QLatin1Char('\'')));
        JournalLayout rep;
        // setCanGrow lets the field, and its section, grow to hold its wrapped text.
        rep.detail().addField(QStringLiteral("fDescripcion"), 5700, 0, 1400, 270, QStringLiteral("Descripcion"))
            .setCanGrow();
        const ReportDocument& doc = rep.run(lines(co));
        const auto desc = doc.findByName(QStringLiteral("fDescripcion"));
        QCOMPARE(desc.size(), size_t(2));
        // The height the wrapped text needs in a width of 1400 at the default font: more than
        // three lines of 270.
        const double grown = ReportFonts::wrappedHeight(rep.defaultFont, 1400, longText, Qt::AlignLeft);
        QVERIFY(grown > 3 * 270);
        QCOMPARE(desc[0]->text, longText);
        QVERIFY(desc[0]->wrap);
        QCOMPARE(desc[0]->rect().height(), grown);
        // The next line starts under the grown one; a short text keeps the design height.
        QCOMPARE(desc[1]->rect().top(), desc[0]->rect().top() + grown);
        QCOMPARE(desc[1]->rect().height(), 270.0);
        QCOMPARE(doc.findByName(QStringLiteral("fCuenta"))[1]->rect().top(), desc[0]->rect().top() + grown);
    }

    void subreportRunsOnItsOwnRows()
    {
        test::TestCompany co;
        createLines(co);
        co.sql(QStringLiteral("INSERT INTO LineasPrueba VALUES (1, 'A', '1', 'Caja', 1, 0, '2021-03-05', '')"));
        co.sql(QStringLiteral("CREATE TABLE DetallePrueba (Orden INTEGER, Descripcion TEXT, Total REAL);"
                              "INSERT INTO DetallePrueba VALUES (1, 'Servicio', 100), (2, 'Repuestos', 250.5),"
                              "(3, 'Viaticos', 49.5)"));
        // Held by a shared_ptr and handed to the subreport control.
        auto sub = std::make_shared<ReportLayout>();
        sub->defaultFont = ReportFont{QStringLiteral("Arial Narrow"), 7};
        sub->detail().height = 165;
        sub->detail().addField(QStringLiteral("Field3"), 0, 0, 3000, 165, QStringLiteral("Descripcion"));
        sub->detail().addField(QStringLiteral("Field5"), 3100, 0, 1200, 165, QStringLiteral("Total"),
                               QStringLiteral("#,##0.00"));
        sub->reportFooter().height = 200;
        sub->reportFooter().addSum(QStringLiteral("sTotal"), 3100, 0, 1200, 165, QStringLiteral("Total"),
                                   Scope::Report, QStringLiteral("#,##0.00"));
        bool subStarted = false;
        // subStarted shows that the subreport fetched rows of its own instead of reusing the main
        // ones.
        sub->dcRepo.query = [&] {
            subStarted = true;
            return co.query(QStringLiteral("SELECT Descripcion, Total FROM DetallePrueba ORDER BY Orden"));
        };

        JournalLayout rep;
        // Placed at (500, 300) inside the detail, 300 high in design.
        rep.detail().addSubreport(QStringLiteral("srDetalle"), 500, 300, 4300, 300).subreport = sub;
        const ReportDocument& doc = rep.run(lines(co));
        QVERIFY(subStarted);
        QCOMPARE(doc.textsOf(QStringLiteral("Field3")), QStringList({"Servicio", "Repuestos", "Viaticos"}));
        QCOMPARE(doc.textsOf(QStringLiteral("Field5")), QStringList({"100.00", "250.50", "49.50"}));
        // 100 + 250.5 + 49.5 = 400.
        QCOMPARE(doc.textsOf(QStringLiteral("sTotal")), QStringList({"400.00"}));
        const double detailTop = 720 + 900 + 300;
        // The detail starts at 720 + 900 + 300 = 1920, so the first line of the subreport is at
        // 1920 + 300 = 2220, with its left at 720 + 500; the third line is 2 * 165 lower.
        QCOMPARE(doc.first(QStringLiteral("Field3"))->rect().topLeft(), QPointF(720 + 500, detailTop + 300));
        QCOMPARE(doc.findByName(QStringLiteral("Field3"))[2]->rect().top(), detailTop + 300 + 2 * 165);
        // The detail grows to hold the subreport: 300 above it, 3 lines and the footer.
        const double subHeight = 3 * 165 + 200;
        // The group footer's sum starts at 1920 + 300 + 695 = 2915.
        QCOMPARE(doc.first(QStringLiteral("sDebe"))->rect().top(), detailTop + 300 + subHeight);
    }

    void marginsOrientationAndPaper()
    {
        test::TestCompany co;
        const RowSet rows = manyLines(co, 4);
        JournalLayout rep;
        rep.page.orientation = PageSetup::Orientation::Landscape;
        // Left and right 360, top and bottom 720: the landscape page is 15840 wide, so the
        // printable width is 15840 - 720 = 15120.
        rep.page.setMargins(360, 360, 720, 720);
        QCOMPARE(rep.page.printableWidth(), 15120.0);
        const ReportDocument& doc = rep.run(rows);
        QCOMPARE(doc.page(0).size, QSizeF(15840, 12240));
        QCOMPARE(doc.first(QStringLiteral("lTitulo"))->rect().topLeft(), QPointF(360, 720));
        QCOMPARE(doc.first(QStringLiteral("lPie"))->rect().top(), 12240.0 - 720 - 400 + 90);
        const auto line = doc.first(QStringLiteral("Line1"));
        QCOMPARE(line->kind, ReportItem::Kind::Line);
        // Line1 was designed from (0, 880) to (10800, 880); both ends move by the 360 left margin
        // and the 720 top margin.
        QCOMPARE(line->line(), QLineF(360, 720 + 880, 360 + 10800, 720 + 880));

        JournalLayout legal;
        legal.page.paper = PageSetup::Legal;
        // Legal paper, 8.5 by 14 inches, is 12240 by 20160 units.
        QCOMPARE(legal.run(rows).page(0).size, QSizeF(12240, 20160));
    }

    void reportEventsAndDataControl()
    {
        test::TestCompany co;
        createLines(co);
        co.sql(QStringLiteral("INSERT INTO LineasPrueba VALUES (1, 'A', '1', 'Caja', 7, 0, '2021-03-05', '')"));
        // reportStart runs before the query and may still change the page; reportEnd runs after
        // layout, with the finished document.
        struct Events : JournalLayout {
            QStringList calls;
            void reportStart() override
            {
                calls << QStringLiteral("start");
                page.setMargins(1000);
            }
            void reportEnd() override { calls << QStringLiteral("end:") + QString::number(document().pageCount()); }
        } rep;
        rep.dcRepo.connectionString = co.connectionString();
        rep.dcRepo.source = QStringLiteral("SELECT * FROM LineasPrueba");
        rep.dcRepo.query = [&] {
            rep.calls << QStringLiteral("query");
            return lines(co);
        };
        const ReportDocument& doc = rep.run();
        // Start, the data query, then the end, with the page count already known.
        QCOMPARE(rep.calls, QStringList({"start", "query", "end:1"}));
        QCOMPARE(doc.first(QStringLiteral("lTitulo"))->rect().topLeft(), QPointF(1000, 1000));
        QCOMPARE(doc.textsOf(QStringLiteral("fDebe")), QStringList({"7.00"}));

        // A failing query abandons the run and keeps the pages it had.
        rep.dcRepo.query = []() -> RowSet { throw DbError(QStringLiteral("Invalid object name 'Nada'")); };
        // The throwing query replaces the old one; run() lets the DbError out, and document()
        // still shows the first run's page.
        QVERIFY_THROWS_EXCEPTION(DbError, rep.run());
        QCOMPARE(rep.document().textsOf(QStringLiteral("fDebe")), QStringList({"7.00"}));
    }

    void noRowsPrintsHeadersAndFooters()
    {
        test::TestCompany co;
        createLines(co);
        JournalLayout rep;
        const ReportDocument& doc = rep.run(lines(co));
        // With no rows there is one page with the page header and footer and a report total of
        // 0.00, but no group header or group footer.
        QCOMPARE(doc.pageCount(), 1);
        QVERIFY(doc.findByName(QStringLiteral("fGrupo")).empty());
        QVERIFY(doc.findByName(QStringLiteral("sDebe")).empty());
        QCOMPARE(doc.textsOf(QStringLiteral("tDebe")), QStringList({"0.00"}));
        QCOMPARE(doc.textsOf(QStringLiteral("lTitulo")), QStringList({"DETALLE DE PRUEBA"}));
        QCOMPARE(doc.textsOf(QStringLiteral("lPie")), QStringList({"Pie de pagina"}));
    }

    // ------------------------------------------------------------ output

    // The PDF shows what the screen shows: its pages, rendered by another
    // program, look like the pages painted through the painter's text
    // layout; its texts can be found and copied.
    void pdfLooksTheSameAndKeepsItsText()
    {
        const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        // Both outside tools are needed: one renders PDF pages to pictures, the other extracts
        // their text.
        QVERIFY2(!pdftoppm.isEmpty() && !pdftotext.isEmpty(), "poppler-utils is installed by scripts/bootstrap");
        test::TestCompany co;
        JournalLayout rep;
        const ReportDocument& doc = rep.run(manyLines(co, 90));
        QVERIFY(doc.pageCount() >= 2);
        const QString pdf = co.dir() + QStringLiteral("/vista.pdf");
        QString error;
        QVERIFY2(ReportOutput::writePdf(doc, pdf, &error), qPrintable(error));

        // "-layout" keeps the columns in place, and "-" sends the text to standard output, which
        // runTool returns.
        const QString text = runTool(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY2(text.contains(QStringLiteral("DETALLE DE PRUEBA")), qPrintable(text.left(400)));
        QVERIFY(text.contains(QStringLiteral("Cuenta 77")));
        QVERIFY(text.contains(QStringLiteral("Pie de pagina")));
        // The title once per page.
        QCOMPARE(text.count(QStringLiteral("DETALLE DE PRUEBA")), doc.pageCount());
        for (const ReportDocument::Found& f : doc.findByName(QStringLiteral("fDebe")))
            QVERIFY2(text.contains(f->text), qPrintable(f->text));

        // 48 dpi keeps the pictures small; the reference and the rendering are both 12240 * 48 /
        // 1440 = 408 dots wide.
        constexpr double dpi = 48;
        const QString prefix = co.dir() + QStringLiteral("/pagina");
        QVERIFY(!runTool(pdftoppm, {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"), pdf, prefix})
                     .startsWith(QLatin1String("<failed")));
        for (int i = 0; i < doc.pageCount(); ++i) {
            QImage rendered(QStringLiteral("%1-%2.png").arg(prefix).arg(i + 1));
            // pdftoppm pads page numbers with zeros when there are many pages, so "-01" is tried
            // when "-1" is missing.
            if (rendered.isNull()) rendered.load(QStringLiteral("%1-%2.png").arg(prefix).arg(i + 1, 2, 10, QLatin1Char('0')));
            QVERIFY2(!rendered.isNull(), qPrintable(QString::number(i)));
            const QImage reference = referencePage(doc.page(i), dpi);
            const Difference same = compareImages(rendered, reference);
            // A mean under 0.8 grey levels per block and no block over 35: the edges of letters
            // may differ, but their places may not.
            QVERIFY2(same.mean < 0.8 && same.worst < 35,
                     qPrintable(QStringLiteral("page %1: mean %2, worst %3").arg(i + 1).arg(same.mean).arg(same.worst)));
            // The comparison sees a text out of its place by a twentieth of an inch.
            const Difference moved = compareImages(rendered, referencePage(doc.page(i), dpi, 72));
            // The moved reference must differ clearly more, over 1 and over three times the real
            // difference, which shows the comparison can see a shift of 72 units.
            QVERIFY2(moved.mean > 1 && moved.mean > 3 * same.mean,
                     qPrintable(QStringLiteral("page %1: moved %2 / %3").arg(i + 1).arg(moved.mean).arg(moved.worst)));
        }
    }

    // The PDF's own writer: texts are whole strings in the standard fonts,
    // found by a reader where the document places them; pages keep their
    // sizes and orientation; pictures are images; the pages look as the
    // screen shows them.
    void pdfTextsPlacesFontsAndPictures()
    {
        const ReportDocument doc = sampleDocument();
        // Every text of the sample can be written in the standard fonts.
        QVERIFY(PdfWriter::canWrite(doc));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("muestra.pdf"));
        QString error;
        QVERIFY2(ReportOutput::writePdf(doc, path, &error), qPrintable(error));
        const test::PdfFile pdf = test::readPdf(path);
        QVERIFY2(pdf.ok, qPrintable(pdf.error));

        QCOMPARE(pdf.pages, 2);
        QVERIFY(pdf.crossReferenceExact);
        QCOMPARE(pdf.title, doc.title);
        // Page sizes in points, a twentieth of a unit: 12240 / 20 = 612.
        QCOMPARE(pdf.pageSizes, QList<QSizeF>({QSizeF(612, 792), QSizeF(792, 612)}));
        // Plain Arial, bold Times and italic Courier are expected as the base fonts Helvetica,
        // Times-Bold and Courier-Oblique.
        for (const char* name : {"Helvetica", "Times-Bold", "Courier-Oblique"})
            QVERIFY2(pdf.hasFont(QString::fromLatin1(name)), name);
        for (const test::PdfFile::Font& f : pdf.fonts) {
            // The standard fonts are referred to, not embedded, and each uses the WinAnsi
            // encoding.
            QVERIFY2(!f.embedded, qPrintable(f.name));
            QCOMPARE(f.encoding, QStringLiteral("WinAnsi"));
        }

        // Every text whole, accents and signs as written.
        for (const ReportItem& it : doc.page(0).items)
            if (it.kind == ReportItem::Kind::Text && !it.wrap)
                QVERIFY2(!pdf.phrase(it.text, 1).isEmpty(), qPrintable(it.text + QStringLiteral(" | ") + pdf.text(1)));
        // The phrase of page two mixes signs beyond Latin-1: a dash, curly quotes and the euro
        // sign.
        QVERIFY2(!pdf.phrase(QStringLiteral("Página 2 – “apaisada” € 50"), 2).isEmpty(), qPrintable(pdf.text(2)));
        QVERIFY2(pdf.text(1).contains(QStringLiteral("Observaciones: el pago se hace con cheque del banco y se entrega "
                                                      "en la oficina central")),
                 qPrintable(pdf.text(1)));

        // Places: a left edge, a right edge in a fixed-pitch face and in a
        // narrow face, a centre; in points from the top-left corner.
        const auto near = [](double a, double b) { return std::fabs(a - b) < 0.3; };
        // Positions in points from the top-left corner: x 720 is 36 points; near allows 0.3 either
        // way.
        const test::PdfFile::Word* left = pdf.word(QStringLiteral("Dirección:"), 1);
        QVERIFY(left && near(left->xMin, 36));
        const test::PdfFile::Word* amount = pdf.word(QStringLiteral("1,234.56"), 1);
        // The amount's right edge at 10200 / 20 = 510: right alignment measured in the fixed-pitch
        // face.
        QVERIFY(amount && near(amount->xMax, 510));
        const test::PdfFile::Word* narrow = pdf.word(QStringLiteral("pagar"), 1);
        // "pagar" ends "Total a pagar", right-aligned to 7000, so it must end at 350 points in the
        // narrow face.
        QVERIFY2(narrow && near(narrow->xMax, 350), narrow ? qPrintable(QString::number(narrow->xMax)) : "missing");
        const QList<test::PdfFile::Word> centred = pdf.phrase(QStringLiteral("PAGINA: 1"), 1);
        // "PAGINA:" and "1" come back as two words.
        QCOMPARE(centred.size(), 2);
        QVERIFY(near((centred[0].xMin + centred[1].xMax) / 2, (9360 + 720) / 20.0));
        // The first line lies inside its box, 36 to 49.5 points down, with small slack.
        QVERIFY(left->yMin > 36 - 2 && left->yMax < (720 + 270) / 20.0 + 1);
        // The note wraps inside its box, lines one under the other.
        QList<double> lineTops;
        // Words of page 1 inside the note's columns, 36 to 161 points, and its rows, about 100 to
        // 145 points for a box from 2000 to 2900, must show at least three distinct tops.
        for (const test::PdfFile::Word& w : pdf.words)
            if (w.page == 1 && w.xMin >= 36 - 0.5 && w.xMax <= (720 + 2500) / 20.0 + 0.5 && w.yMin > 95 && w.yMin < 145
                && !lineTops.contains(w.yMin))
                lineTops << w.yMin;
        QVERIFY2(lineTops.size() >= 3, qPrintable(QString::number(lineTops.size())));
        // No word starting left of 160 in those rows may reach past the box's right edge at 161
        // points.
        for (const test::PdfFile::Word& w : pdf.words)
            if (w.page == 1 && w.yMin > 95 && w.yMin < 145 && w.xMin < 160) QVERIFY(w.xMax <= 161 + 0.5);

        // Pictures: the logo written once and shown on both pages; the stamp with its transparency.
        int logos = 0, masks = 0;
        // Two entries match the logo's 40 by 20 RGB data, and one soft mask matches the 30-wide
        // stamp.
        for (const test::PdfFile::Image& im : pdf.images) {
            if (im.type == QLatin1String("image") && im.width == 40 && im.height == 20 && im.color == QLatin1String("rgb"))
                ++logos;
            if (im.type == QLatin1String("smask") && im.width == 30) ++masks;
        }
        QCOMPARE(logos, 2);
        QCOMPARE(masks, 1);
        // Page 1 at 72 dpi is one dot per point, so a position in units divided by 20 is a dot.
        const QImage shown = pdf.render(1, 72);
        QVERIFY(!shown.isNull());
        const auto colourAt = [&](double xTwips, double yTwips) { return shown.pixelColor(int(xTwips / 20), int(yTwips / 20)); };
        // The logo's left half, x 720..1520, must be red and the right half blue: the picture is
        // neither mirrored nor recoloured.
        QVERIFY(colourAt(1100, 4800).red() > 200 && colourAt(1100, 4800).blue() < 60);
        QVERIFY(colourAt(1900, 4800).blue() > 200 && colourAt(1900, 4800).red() < 60);
        // The stamp is green on its left half and shows the white page through its transparent
        // right half.
        QVERIFY(colourAt(3200, 4850).green() > 100 && colourAt(3200, 4850).red() < 60);
        QCOMPARE(colourAt(3700, 4850), QColor(Qt::white));
        // Inside the grey fill, to the right of its caption; then on the 30-wide rule at y 4100.
        QCOMPARE(colourAt(5000, 3400), QColor(0xC0, 0xC0, 0xC0));
        QVERIFY(colourAt(5000, 4100).lightness() < 80);

        // Dot for dot as the screen, but for the edges of letters.
        constexpr double dpi = 48;
        for (int i = 0; i < doc.pageCount(); ++i) {
            const QImage rendered = pdf.render(i + 1, dpi);
            // renderPage takes a zoom where 1.0 is 96 dpi, hence dpi / 96.
            const Difference d = compareImages(rendered, ReportOutput::renderPage(doc.page(i), dpi / 96));
            QVERIFY2(d.mean < 0.8 && d.worst < 40,
                     qPrintable(QStringLiteral("page %1: mean %2, worst %3").arg(i + 1).arg(d.mean).arg(d.worst)));
        }
    }

    // Printing to a file from the print dialog writes the pages chosen the
    // same way.
    void printingToAFileWritesTheChosenPages()
    {
        const ReportDocument doc = sampleDocument();
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("impreso.pdf")));
        QString error;
        // The last two arguments choose pages 2 to 2: the file holds only the landscape page and
        // its one picture.
        QVERIFY2(ReportOutput::print(doc, printer, &error, 2, 2), qPrintable(error));
        const test::PdfFile pdf = test::readPdf(printer.outputFileName());
        QVERIFY2(pdf.ok, qPrintable(pdf.error));
        QCOMPARE(pdf.pages, 1);
        QCOMPARE(pdf.pageSizes, QList<QSizeF>({QSizeF(792, 612)}));
        QVERIFY(!pdf.phrase(QStringLiteral("Página 2 – “apaisada” € 50")).isEmpty());
        QVERIFY(pdf.hasFont(QStringLiteral("Helvetica")));
        QCOMPARE(pdf.images.size(), 1);
    }

    // Texts the standard fonts cannot show go through the painter's engine,
    // which embeds its fonts: nothing is lost.
    void pdfKeepsOtherScriptsThroughThePainter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("standard");
        // standard says whether the base fonts' encoding can carry the text: Spanish letters and a
        // line break can; Polish and Greek letters and a tab cannot.
        QTest::newRow("Spanish") << QStringLiteral("Año de Ñandú: ¿útil? ¡sí!") << true;
        QTest::newRow("line break") << QStringLiteral("Primera línea\nSegunda línea") << true;
        QTest::newRow("Polish") << QStringLiteral("Łódź y Gdańsk") << false;
        QTest::newRow("Greek") << QStringLiteral("Ελληνικά") << false;
        QTest::newRow("tab") << QStringLiteral("Cuenta\tSaldo") << false;
    }

    void pdfKeepsOtherScriptsThroughThePainter()
    {
        QFETCH(QString, text);
        QFETCH(bool, standard);
        ReportDocument doc = sampleDocument();
        doc.pages[1].items.push_back(textItem(QRectF(720, 2000, 9000, 600), text, QStringLiteral("Arial"), 10));
        // canWrite answers whether the standard fonts are enough for the whole document.
        QCOMPARE(PdfWriter::canWrite(doc), standard);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("otros.pdf"));
        QString error;
        QVERIFY2(ReportOutput::writePdf(doc, path, &error), qPrintable(error));
        const test::PdfFile pdf = test::readPdf(path);
        QVERIFY2(pdf.ok, qPrintable(pdf.error));
        QCOMPARE(pdf.pages, 2);
        QCOMPARE(pdf.pageSizes, QList<QSizeF>({QSizeF(612, 792), QSizeF(792, 612)}));
        QString expected = text;
        // Breaks and tabs read back as spaces, and simplified folds runs of spaces.
        expected.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\t'), QLatin1Char(' '));
        QVERIFY2(pdf.text(2).contains(expected.simplified()), qPrintable(pdf.text(2)));
        QVERIFY(pdf.text(1).contains(QStringLiteral("Dirección: Calle Ñandú, Guatemala")));
        // Either every font is embedded or none is: one text in another script sends the whole
        // document through the painter.
        for (const test::PdfFile::Font& f : pdf.fonts) QCOMPARE(f.embedded, !standard);
    }

    // The screen's pages are the reference's pages, dot for dot but for a
    // few edges.
    void screenPagesLookTheSame()
    {
        test::TestCompany co;
        JournalLayout rep;
        const ReportDocument& doc = rep.run(manyLines(co, 40));
        for (int i = 0; i < doc.pageCount(); ++i) {
            // Zoom 1.0 against a 96 dpi reference, with limits far tighter than for the PDF, since
            // the screen draws through the same painter text layout.
            const QImage shown = ReportOutput::renderPage(doc.page(i), 1.0);
            const Difference d = compareImages(shown, referencePage(doc.page(i), 96));
            QVERIFY2(d.mean < 0.05 && d.worst < 10,
                     qPrintable(QStringLiteral("page %1: mean %2, worst %3").arg(i + 1).arg(d.mean).arg(d.worst)));
        }
    }

    // A field's date is a date in the sheet, its text stays a text even when
    // it looks like an amount; a label's amount is read from its text.
    void excelCellsFromFieldValues()
    {
        ReportDocument doc;
        ReportPage page;
        page.size = QSizeF(12240, 15840);
        // Each item is 1400 wide on the same row and 1500 apart, so the four land in one sheet row
        // and four columns.
        const auto add = [&](double left, const QString& text, const Value& v, const QString& format,
                             Qt::Alignment align = Qt::AlignLeft) {
            ReportItem it;
            it.setRect(QRectF(left, 720, 1400, 270));
            it.text = text;
            it.setValue(v);
            it.setFormat(format);
            it.align = align;
            page.items.push_back(it);
        };
        add(0, QStringLiteral("05-Mar-2021"), Value::dateTime(QDateTime(QDate(2021, 3, 5), QTime(0, 0))),
            QStringLiteral("dd-MMM-yyyy"));
        // A text that looks like a number stays text, so its leading zeros are kept.
        add(1500, QStringLiteral("001,234"), Value::text(QStringLiteral("001,234")), QString(), Qt::AlignRight);
        // The cell keeps the full value 1234.5678, not the 1,234.57 shown.
        add(3000, QStringLiteral("1,234.57"), Value::number(1234.5678), QStringLiteral("#,##0.00"), Qt::AlignRight);
        // No value: the label's text "2,000.50" is read as the number, and the file gives it the
        // format "#,##0.00".
        add(4500, QStringLiteral("2,000.50"), Value(), QString(), Qt::AlignRight);
        doc.pages.push_back(page);
        const auto cells = ReportOutput::sheetCells(doc);
        QCOMPARE(int(cells.size()), 4);
        QVERIFY(cells[0].isDate);
        // Date tokens are lowered for the sheet: "dd-MMM-yyyy" becomes "dd-mmm-yyyy".
        QCOMPARE(cells[0].numberFormat, QStringLiteral("dd-mmm-yyyy"));
        QVERIFY(!cells[1].isNumber && !cells[1].isDate);
        QVERIFY(cells[2].isNumber);
        QCOMPARE(cells[2].number, 1234.5678);
        QVERIFY(cells[3].isNumber);
        QCOMPARE(cells[3].number, 2000.5);

        QTemporaryDir dir;
        const QString xlsx = dir.filePath(QStringLiteral("valores.xlsx"));
        QString error;
        QVERIFY2(ReportOutput::writeExcel(doc, xlsx, &error), qPrintable(error));
        const test::XlsxBook book = test::readXlsx(xlsx);
        QVERIFY2(book.ok, qPrintable(book.error));
        // A1 holds the date as the sheet's day number, with the date format.
        QCOMPARE(book.cell("A1").number, 44260.0);
        QCOMPARE(book.cell("A1").format, QStringLiteral("dd-mmm-yyyy"));
        QCOMPARE(book.cell("B1").type, QStringLiteral("s"));
        QCOMPARE(book.cell("B1").text, QStringLiteral("001,234"));
        QCOMPARE(book.cell("C1").number, 1234.5678);
        QCOMPARE(book.cell("C1").format, QStringLiteral("#,##0.00"));
        QCOMPARE(book.cell("D1").number, 2000.5);
        QCOMPARE(book.cell("D1").format, QStringLiteral("#,##0.00"));
    }

    void pdfAndExcelFiles()
    {
        test::TestCompany co;
        const RowSet rows = manyLines(co, 60);
        JournalLayout rep;
        const ReportDocument& doc = rep.run(rows);
        const QString pdf = co.dir() + QStringLiteral("/partida.pdf");
        QString error;
        QVERIFY2(ReportOutput::writePdf(doc, pdf, &error), qPrintable(error));
        // The file signatures: "%PDF-" for the PDF and "PK" for the zip inside a workbook.
        QCOMPARE(readStart(pdf, 5), QStringLiteral("%PDF-"));

        const QString xlsx = co.dir() + QStringLiteral("/partida.xlsx");
        QVERIFY2(ReportOutput::writeExcel(doc, xlsx, &error), qPrintable(error));
        QCOMPARE(readStart(xlsx, 2), QStringLiteral("PK"));

        // Cells: the heading and the amounts under it share a column; amounts are numbers.
        std::vector<double> widths;
        // widths receives one width per column, from 0 to the last column.
        const auto cells = ReportOutput::sheetCells(doc, &widths);
        int debeColumn = -1, titleRow = -1;
        for (const auto& c : cells) {
            if (c.text == QLatin1String("Debe") && debeColumn < 0) debeColumn = c.column;
            if (c.text == QLatin1String("DETALLE DE PRUEBA") && titleRow < 0) {
                titleRow = c.row;
                QVERIFY(c.bold);
            }
        }
        // The title lands in the first row, in bold.
        QCOMPARE(titleRow, 0);
        QVERIFY(debeColumn > 0);
        // Amounts are the fields' values in the fields' format.
        int amounts = 0;
        for (const auto& c : cells)
            if (c.column == debeColumn && c.isNumber) {
                ++amounts;
                QCOMPARE(c.numberFormat, QStringLiteral("#,##0.00"));
            }
        QCOMPARE(amounts, 60 + 2 + 1);   // lines, group sums, total
        int lastColumn = 0;
        for (const auto& c : cells) lastColumn = qMax(lastColumn, c.column);
        QCOMPARE(int(widths.size()), lastColumn + 1);

        // The file holds the same cells.
        const test::XlsxBook book = test::readXlsx(xlsx);
        QVERIFY2(book.ok, qPrintable(book.error));
        int fileAmounts = 0;
        double total = 0;
        for (const auto& c : cells) {
            // Column index to a letter and row 0 to "1": column 2 of row 0 is C1.
            const QString ref = QStringLiteral("%1%2").arg(QChar(u'A' + c.column)).arg(c.row + 1);
            QVERIFY2(book.has(ref), qPrintable(ref));
            const test::XlsxBook::Cell fc = book.cell(ref);
            QCOMPARE(fc.bold, c.bold);
            if (c.isNumber) {
                QCOMPARE(fc.type, QStringLiteral("n"));
                QCOMPARE(fc.number, c.number);
                QCOMPARE(fc.format, c.numberFormat);
                if (c.column == debeColumn) {
                    ++fileAmounts;
                    total = qMax(total, fc.number);
                }
            } else {
                QCOMPARE(fc.text, c.text);
            }
        }
        QCOMPARE(fileAmounts, amounts);
        QCOMPARE(total, 60.0 * 61 / 2);   // the report's total is the largest amount
        // The file's columns count from 1 and widths from 0; test::shownWidth converts the stored
        // width, which must then match within 0.2.
        for (int c = 1; c <= lastColumn + 1; ++c) QVERIFY(qAbs(test::shownWidth(book.widths.value(c)) - widths[size_t(c - 1)]) < 0.2);

        // A folder that cannot be made gives a Spanish error, no file.
        QVERIFY(!ReportOutput::writePdf(doc, QStringLiteral("/proc/no/partida.pdf"), &error));
        // Folders cannot be made under /proc, so the write above fails, and its error names the
        // folder that is missing.
        QVERIFY(error.startsWith(QStringLiteral("No existe la carpeta")));
    }

    void renderedPageSize()
    {
        ReportDocument doc;
        doc.pages.push_back(ReportPage{QSizeF(12240, 15840), {}});
        ReportItem it;
        it.setRect(QRectF(720, 720, 3000, 270));
        it.text = QStringLiteral("Hola");
        doc.pages[0].items.push_back(it);
        // Zoom 1.0 is 96 dots per inch: 12240 * 96 / 1440 = 816 and 15840 gives 1056; zoom 0.5
        // halves both.
        QCOMPARE(ReportOutput::renderPage(doc.page(0), 1.0).size(), QSize(816, 1056));
        QCOMPARE(ReportOutput::renderPage(doc.page(0), 0.5).size(), QSize(408, 528));
    }

    // ------------------------------------------------------------ preview

    void previewPagesZoomsAndPrints()
    {
        test::TestCompany co;
        const RowSet rows = manyLines(co, 120);
        auto rep = std::make_shared<JournalLayout>();
        // setRows gives the layout its rows without a query; opening the preview runs it.
        rep->dcRepo.setRows(rows);
        QPointer<ReportPreview> w = ReportPreview::open(rep);
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QVERIFY(!w->isModal());
        QCOMPARE(w->windowTitle(), QStringLiteral("Partida de prueba"));
        // The layout knows the preview that shows it.
        QCOMPARE(rep->preview(), w.data());
        const int n = w->pageCount();
        QVERIFY(n >= 3);
        auto* label = w->findChild<QLabel*>(QStringLiteral("lPagina"));
        // The page label reads "Página 1 de n".
        QCOMPARE(label->text(), QStringLiteral("Página 1 de %1").arg(n));

        auto* tb = w->findChild<QToolBar*>(QStringLiteral("tbPreview"));
        const auto click = [&](const char* name) {
            QAction* a = w->findChild<QAction*>(QLatin1String(name));
            QVERIFY(a);
            QTest::mouseClick(tb->widgetForAction(a), Qt::LeftButton);
        };
        click("acSiguiente");
        QCOMPARE(w->page(), 2);
        QCOMPARE(label->text(), QStringLiteral("Página 2 de %1").arg(n));
        click("acUltima");
        QCOMPARE(w->page(), n);
        // On the last page the next-page action is disabled.
        QVERIFY(!w->findChild<QAction*>(QStringLiteral("acSiguiente"))->isEnabled());
        click("acAnterior");
        QCOMPARE(w->page(), n - 1);
        click("acPrimera");
        QCOMPARE(w->page(), 1);
        w->activateWindow();
        // Key clicks reach the scroll area only while the window is active.
        QVERIFY(QTest::qWaitForWindowActive(w));
        QTest::keyClick(w->findChild<QWidget*>(QStringLiteral("scPagina")), Qt::Key_PageDown);
        QCOMPARE(w->page(), 2);

        auto* image = w->findChild<QLabel*>(QStringLiteral("lImagen"));
        // At 100% a page shows at 816 by 1056, the 96 dpi size; at 125% it is 1020 by 1320.
        QCOMPARE(image->pixmap().size(), QSize(816, 1056));
        click("acAcercar");
        QCOMPARE(w->zoom(), 125.0);
        QCOMPARE(image->pixmap().size(), QSize(1020, 1320));
        QCOMPARE(w->findChild<QComboBox*>(QStringLiteral("cZoom"))->currentText(), QStringLiteral("125%"));
        click("acAlejar");
        click("acAlejar");
        // Each zoom-out step is 25: from 125 to 100 to 75.
        QCOMPARE(w->zoom(), 75.0);

        // An empty list of printers: printing from the preview is recorded as a preview job with
        // the window as parent and all n pages.
        test::TestPrinters printers({});
        click("acImprimir");
        QCOMPARE(printers.previewJobs.size(), 1);
        QCOMPARE(printers.previewJobs[0].parent, static_cast<QWidget*>(w.data()));
        QCOMPARE(printers.previewJobs[0].doc.pageCount(), n);

        w->close();
        // The window deletes itself when closed; QTRY_VERIFY waits until the QPointer is null.
        QTRY_VERIFY(w.isNull());
    }

    // Once laid out, the pages hold what they show: the answer, and the
    // connection it keeps, are let go while the preview stays open; a run
    // again asks for them anew.
    void theAnswerGoesOnceLaidOut_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("inPreview");
        QTest::newRow("laid out at once") << 60 << false;
        QTest::newRow("laid out at once for the preview") << 60 << true;
        // 2500 lines make the preview show its first page before layout ends.
        QTest::newRow("first page first, then the rest") << 2500 << true;
    }
    void theAnswerGoesOnceLaidOut()
    {
        QFETCH(int, lines);
        QFETCH(bool, inPreview);
        test::TestCompany co;
        manyLines(co, lines);
        auto rep = std::make_shared<JournalLayout>();
        // A weak_ptr to a token tied to the rows by setKeepAlive: once it expires, every copy of
        // the rows, and what they keep alive, is gone.
        std::weak_ptr<int> answer;
        int asked = 0;
        rep->dcRepo.query = [&] {
            ++asked;
            auto owner = std::make_shared<int>(asked);
            answer = owner;
            RowSet rows = ::lines(co);
            rows.setKeepAlive(owner);
            return rows;
        };
        QPointer<ReportPreview> w;
        if (inPreview) {
            w = ReportPreview::open(rep);
            QVERIFY(w);
            // While layout is still going on, the rows must still be alive; once it is done they
            // must be let go.
            if (w->layingOut()) QVERIFY(!answer.expired());
            while (w && w->layingOut()) QCoreApplication::processEvents(QEventLoop::AllEvents);
            QVERIFY(w);
        } else {
            rep->run();
        }
        QVERIFY(rep->hasRun());
        QVERIFY(answer.expired());
        QCOMPARE(rep->document().textsOf(QStringLiteral("fCuenta")).size(), lines);
        QCOMPARE(rep->document().textsOf(QStringLiteral("fCuenta")).last(), QStringLiteral("Cuenta %1").arg(lines));
        // After the run the layout has no current row, so field() reads null.
        QVERIFY(rep->field(QStringLiteral("Cuenta")).isNull());
        rep->run();
        // A second run queries again, exactly once.
        QCOMPARE(asked, 2);
        QVERIFY(answer.expired());
        QCOMPARE(rep->document().textsOf(QStringLiteral("fCuenta")).size(), lines);
        if (w) {
            w->close();
            QTRY_VERIFY(w.isNull());
        }
    }

    void previewShowsFirstPageWhileTheRestLaysOut()
    {
        test::TestCompany co;
        const RowSet rows = manyLines(co, 2500);
        JournalLayout reference;
        reference.dcRepo.setRows(rows);
        // A plain run over the same rows gives the whole document to compare against.
        const ReportDocument& whole = reference.run();
        QVERIFY(whole.pageCount() > 2);

        auto rep = std::make_shared<JournalLayout>();
        rep->dcRepo.setRows(rows);
        QPointer<ReportPreview> w = ReportPreview::open(rep);
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QVERIFY(w->layingOut());
        // hasRun stays false until the background layout ends.
        QVERIFY(!rep->hasRun());
        QCOMPARE(w->page(), 1);
        QVERIFY(w->pageCount() >= 1);
        QVERIFY(w->pageCount() < whole.pageCount());
        auto* label = w->findChild<QLabel*>(QStringLiteral("lPagina"));
        QCOMPARE(label->text(), QStringLiteral("Página 1 de %1").arg(w->pageCount()));
        QVERIFY(!w->findChild<QLabel*>(QStringLiteral("lImagen"))->pixmap().isNull());
        // Printing and saving stay disabled until every page exists.
        for (const char* name : {"acImprimir", "acPdf", "acExcel"})
            QVERIFY(!w->findChild<QAction*>(QLatin1String(name))->isEnabled());
        // The rows of the first page are the first rows of the whole report.
        QCOMPARE(w->document().textsOf(QStringLiteral("fCuenta")).first(), whole.textsOf(QStringLiteral("fCuenta")).first());

        int seen = w->pageCount();
        // Pumping events lets layout go on; the page count only grows, and the label follows it.
        while (w && w->layingOut()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            QVERIFY(w);
            QVERIFY(w->pageCount() >= seen);
            seen = w->pageCount();
            QCOMPARE(label->text(), QStringLiteral("Página 1 de %1").arg(seen));
        }
        QVERIFY(rep->hasRun());
        QCOMPARE(w->pageCount(), whole.pageCount());
        QCOMPARE(label->text(), QStringLiteral("Página 1 de %1").arg(whole.pageCount()));
        for (int p = 0; p < whole.pageCount(); ++p) QCOMPARE(w->document().texts(p), whole.texts(p));
        // Preview and layout share one document, at the same address.
        QCOMPARE(&w->document(), &rep->document());
        for (const char* name : {"acImprimir", "acPdf", "acExcel"})
            QVERIFY(w->findChild<QAction*>(QLatin1String(name))->isEnabled());
        w->lastPage();
        QCOMPARE(w->page(), whole.pageCount());
        w->close();
        QTRY_VERIFY(w.isNull());
    }

    void previewClosedWhileLayingOutLeavesTheLayoutUsable()
    {
        test::TestCompany co;
        const RowSet rows = manyLines(co, 2500);
        auto rep = std::make_shared<JournalLayout>();
        rep->dcRepo.setRows(rows);
        QPointer<ReportPreview> w = ReportPreview::open(rep);
        QVERIFY(w);
        QVERIFY(rep->layingOut());
        w->close();
        QTRY_VERIFY(w.isNull());
        // Closing the window stops the layout, which then runs fully and matches a fresh
        // reference.
        QVERIFY(!rep->layingOut());
        JournalLayout reference;
        reference.dcRepo.setRows(rows);
        const ReportDocument& doc = rep->run();
        QCOMPARE(doc.pageCount(), reference.run().pageCount());
        QCOMPARE(doc.textsOf(QStringLiteral("fCuenta")), reference.document().textsOf(QStringLiteral("fCuenta")));
    }

    void previewSharesTheLayoutsDocument()
    {
        test::TestCompany co;
        auto rep = std::make_shared<JournalLayout>();
        rep->dcRepo.setRows(manyLines(co, 120));
        rep->run();
        QPointer<ReportPreview> w = ReportPreview::open(rep);
        QVERIFY(w);
        QVERIFY(!w->layingOut());
        QCOMPARE(&w->document(), &rep->document());
        w->close();
        QTRY_VERIFY(w.isNull());
    }

    void previewSavesPdfAndExcel()
    {
        test::TestCompany co;
        auto rep = std::make_shared<JournalLayout>();
        rep->dcRepo.setRows(manyLines(co, 10));
        QPointer<ReportPreview> w = ReportPreview::open(rep);
        auto* tb = w->findChild<QToolBar*>(QStringLiteral("tbPreview"));
        const auto click = [&](const char* name) {
            QTest::mouseClick(tb->widgetForAction(w->findChild<QAction*>(QLatin1String(name))), Qt::LeftButton);
        };

        ScriptedDialogs dlg;
        // The answer has no extension; the file is expected at copia.pdf, so the PDF save adds
        // ".pdf".
        dlg.answerSave(co.dir() + QStringLiteral("/copia"));
        click("acPdf");
        QCOMPARE(dlg.shown.size(), 1);
        QCOMPARE(dlg.shown[0].title, QStringLiteral("Guardar como PDF"));
        // The file name suggested is the layout's caption with ".pdf".
        QCOMPARE(dlg.shown[0].text, QStringLiteral("Partida de prueba.pdf"));
        QCOMPARE(readStart(co.dir() + QStringLiteral("/copia.pdf"), 5), QStringLiteral("%PDF-"));

        dlg.answerSave(co.dir() + QStringLiteral("/copia.xlsx"));
        click("acExcel");
        QCOMPARE(dlg.shown[1].title, QStringLiteral("Exportar a Excel"));
        QCOMPARE(readStart(co.dir() + QStringLiteral("/copia.xlsx"), 2), QStringLiteral("PK"));

        // Cancelled: nothing written, nothing said.
        dlg.answerSave(std::nullopt);
        // A cancelled dialog: saveAsPdf returns false and shows no message.
        QVERIFY(!w->saveAsPdf());
        QVERIFY(dlg.messages().isEmpty());

        // A place that cannot be written: a clear message.
        dlg.answerSave(QStringLiteral("/proc/no/copia.pdf"));
        QVERIFY(!w->saveAsPdf());
        QCOMPARE(dlg.lastTitle(), QStringLiteral("Error"));
        // The message names the missing folder and ends with a period.
        QCOMPARE(dlg.lastMessage(), QStringLiteral("No existe la carpeta /proc/no."));
        w->close();
    }

    // A name typed through a link and ".." is where the system takes it: up
    // from where the link leads, not from the link's folder. The folder is
    // checked and named there, and the file is written there. A name ending
    // in "/" (or "/.") is that folder, never a file named as it.
    void typedNamesThroughALinkAndUp_data()
    {
        QTest::addColumn<QString>("writer");    // the preview's "pdf" and "excel", or the writer called alone
        QTest::addColumn<QString>("typed");     // below the test's folder
        QTest::addColumn<QString>("written");   // where the file lands; "" when refused
        QTest::addColumn<QString>("missing");   // the folder said not to be there
        QTest::addColumn<QString>("refused");   // how a folder there is refused, "%1" for the test's folder
        for (const QString writer : {QStringLiteral("pdf"), QStringLiteral("excel"), QStringLiteral("workbook"),
                                     QStringLiteral("pdf output"), QStringLiteral("excel output")}) {
            const bool pdf = writer.startsWith(QLatin1String("pdf"));
            const QString suffix = pdf ? QStringLiteral(".pdf") : QStringLiteral(".xlsx");
            // "docs/L/.." goes through the link to "real", so "docs/L/../sub/copia" must land in
            // "real/sub"; removing "L/.." from the text would give "docs/sub", which does not
            // exist.
            QTest::addRow("%s into a folder there", qPrintable(writer))
                << writer << QStringLiteral("docs/L/../sub/copia") + suffix << QStringLiteral("real/sub/copia") + suffix
                << QString() << QString();
            // "real/falta" is missing though "docs/falta" exists, so the error must name the
            // folder the link leads to.
            QTest::addRow("%s into a folder not there", qPrintable(writer))
                << writer << QStringLiteral("docs/L/../falta/copia") + suffix << QString() << QStringLiteral("real/falta")
                << QString();
            // A name ending in "/" of a folder that exists is refused as a folder; the message
            // keeps the path with its slash.
            QTest::addRow("%s named as a folder there", qPrintable(writer))
                << writer << QStringLiteral("docs/L/../sub/") << QString() << QString()
                << QStringLiteral("No se pudo escribir el archivo %1/real/sub/: es una carpeta.");
            // A trailing "/" of a missing folder names that folder as missing, instead of making a
            // file called "nuevo".
            QTest::addRow("%s named as a folder not there", qPrintable(writer))
                << writer << QStringLiteral("docs/L/../nuevo/") << QString() << QStringLiteral("real/nuevo") << QString();
            // A trailing "/." is treated like a trailing "/".
            QTest::addRow("%s named as a folder by a dot", qPrintable(writer))
                << writer << QStringLiteral("docs/L/../nuevo/.") << QString() << QStringLiteral("real/nuevo") << QString();
        }
    }

    void typedNamesThroughALinkAndUp()
    {
        QFETCH(QString, writer);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QFETCH(QString, missing);
        QFETCH(QString, refused);
        QTemporaryDir tmp;
        // canonicalPath makes the expected paths match the resolved ones even when the temporary
        // folder sits behind a link.
        const QDir dir(QDir(tmp.path()).canonicalPath());
        // docs/L leads to real/inner: "docs/L/.." is real. "docs/falta" is
        // there, "real/falta" is not.
        for (const char* folder : {"real/inner", "real/sub", "docs/falta"}) QVERIFY(dir.mkpath(QLatin1String(folder)));
        // QFile::link makes docs/L a symbolic link to real/inner.
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("real/inner")), dir.filePath(QStringLiteral("docs/L"))));
        const QString path = dir.filePath(typed);
        QString message;
        if (writer == QLatin1String("workbook")) {
            Workbook wb;
            wb.setText(0, 0, QStringLiteral("Proveedor"));
            if (!wb.save(path)) message = wb.errorText();
        } else {
            ReportDocument doc;
            ReportPage page{QSizeF(12240, 15840), {}};
            ReportItem it;
            it.setRect(QRectF(720, 720, 3000, 270));
            it.text = QStringLiteral("Hola");
            page.items.push_back(it);
            doc.pages.push_back(page);
            if (writer == QLatin1String("pdf output")) {
                ReportOutput::writePdf(doc, path, &message);
            } else if (writer == QLatin1String("excel output")) {
                ReportOutput::writeExcel(doc, path, &message);
            } else {
                // A preview over a finished document; its save actions take their file names from
                // the scripted dialog.
                QPointer<ReportPreview> w = ReportPreview::open(doc, QStringLiteral("Reporte"));
                ScriptedDialogs dlg;
                dlg.answerSave(path);
                if (writer == QLatin1String("pdf")) w->saveAsPdf();
                else w->exportToExcel();
                message = dlg.lastMessage();
                // Deleted at once, not closed, so the window is gone before the checks.
                delete w;
            }
        }
        if (!refused.isEmpty()) {
            QCOMPARE(message, refused.arg(dir.path()));
        } else if (written.isEmpty()) {
            const QString folder = dir.filePath(missing);
            QCOMPARE(message, QStringLiteral("No existe la carpeta %1.").arg(folder));
            QVERIFY(!QFileInfo::exists(folder));
        } else {
            QCOMPARE(message, QString());
            QCOMPARE(readStart(dir.filePath(written), 2), writer.startsWith(QLatin1String("pdf")) ? QStringLiteral("%P") : QStringLiteral("PK"));
        }
        // Nothing else written: no file at a folder's name, none made up inside one.
        QCOMPARE(QDir(dir.filePath(QStringLiteral("real"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 (QStringList{QStringLiteral("inner"), QStringLiteral("sub")}));
        // real/sub holds only the written file, if there is one.
        QCOMPARE(QDir(dir.filePath(QStringLiteral("real/sub"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 written.isEmpty() ? QStringList() : QStringList{QFileInfo(written).fileName()});
        // Nothing at the name with the link and ".." cut out, nor beside the link.
        QCOMPARE(QDir(dir.filePath(QStringLiteral("docs/falta"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
        // docs holds only what the test made: nothing was written beside the link.
        QCOMPARE(QDir(dir.filePath(QStringLiteral("docs"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 (QStringList{QStringLiteral("falta"), QStringLiteral("L")}));
    }

    void layoutToolRebuildsAndClosesPreview()
    {
        test::TestCompany co;
        // The pattern of an export tool: hide the page sections, run again,
        // write the pages, close the preview.
        struct Exporting : JournalLayout {
            QString file;
            int runs = 0;
            Exporting()
            {
                // A hidden flag control: its text "1" tells reportEnd that this is the export run.
                pageFooter().addLabel(QStringLiteral("Exported"), 0, 0, 100, 100, QStringLiteral("0")).visible = false;
            }
            void reportStart() override
            {
                ++runs;
                // Adds the "Excel" tool on each run; the preview shows it as acToolExcel, after
                // its own tools.
                addTool(QStringLiteral("Excel"));
            }
            void toolClick(const QString& caption) override
            {
                if (caption != QLatin1String("Excel")) return;
                pageHeader().visible = false;
                pageFooter().visible = false;
                control(QStringLiteral("Exported")).setText(QStringLiteral("1"));
                // Runs again from inside the tool's click; the second run has no page header or
                // footer, so the title is gone.
                run();
            }
            void reportEnd() override
            {
                if (control(QStringLiteral("Exported")).text() != QLatin1String("1")) return;
                // Writes the workbook to the ".xls" name it was given and, once that succeeds,
                // closes the preview from reportEnd.
                if (ReportOutput::writeExcel(document(), file)) closePreview();
            }
        };
        auto rep = std::make_shared<Exporting>();
        rep->file = co.dir() + QStringLiteral("/cxp.xls");
        rep->dcRepo.setRows(manyLines(co, 6));
        QPointer<ReportPreview> w = ReportPreview::open(rep);
        QVERIFY(w);
        QSignalSpy clicked(w.data(), &ReportPreview::toolClicked);
        QAction* tool = w->findChild<QAction*>(QStringLiteral("acToolExcel"));
        QVERIFY(tool);
        QCOMPARE(tool->text(), QStringLiteral("Excel"));
        // After the engine's own tools.
        QCOMPARE(w->toolBar()->actions().last(), tool);
        QTest::mouseClick(w->toolBar()->widgetForAction(tool), Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked[0][0].toString(), QStringLiteral("Excel"));
        // Two runs: the one the preview started, and the one the tool started.
        QCOMPARE(rep->runs, 2);
        QVERIFY(rep->document().findByName(QStringLiteral("lTitulo")).empty());
        QCOMPARE(readStart(rep->file, 2), QStringLiteral("PK"));
        QTRY_VERIFY(w.isNull());

        // A layout that closes its preview while it first runs opens none.
        struct Closing : JournalLayout {
            void reportEnd() override { closePreview(); }
        };
        // A preview closed during its first run is never handed back: open returns null.
        QVERIFY(!ReportPreview::open(std::make_shared<Closing>()));
    }

    // ------------------------------------------------------------ direct printing

    void directPrintingOnANamedPrinter()
    {
        // Two test printers; the first is current. The second name ends in a space.
        test::TestPrinters printers({QStringLiteral("PDF Oficina"), QStringLiteral("Recibos ")});
        QCOMPARE(DirectPrinter::currentPrinter(), QStringLiteral("PDF Oficina"));
        // The name must match letter case, while spaces around it are ignored: " Recibos" finds
        // "Recibos ".
        QVERIFY(!DirectPrinter::choosePrinter(QStringLiteral("recibos")));   // letter case counts
        QCOMPARE(DirectPrinter::currentPrinter(), QStringLiteral("PDF Oficina"));
        QVERIFY(DirectPrinter::choosePrinter(QStringLiteral(" Recibos")));
        QCOMPARE(DirectPrinter::currentPrinter(), QStringLiteral("Recibos "));

        ScriptedDialogs dlg;
        DirectPrinter prn;
        QImage logo(40, 10, QImage::Format_RGB32);
        logo.fill(Qt::blue);
        prn.paintPicture(logo, 0, 0, 4000, 1000);
        // A picture does not move the print position.
        QCOMPARE(prn.currentY(), 0.0);
        prn.setFontName(QStringLiteral("FontA11[255]"));
        // Six blank lines in the "FontA11[255]" face at the default size 10 move down six line
        // heights.
        for (int i = 0; i < 6; ++i) prn.print(QStringLiteral(" "));
        prn.setFontName(QStringLiteral("Arial Narrow"));
        prn.setFontSize(8);
        prn.setFontBold(true);
        const double top = prn.currentY();
        prn.print(QStringLiteral("Contraseña No.: 15"));
        prn.print(QStringLiteral("Proveedor: FERRETERIA"));
        // false keeps the position on the same line.
        prn.print(QStringLiteral("Fecha: "), false);
        prn.print(QStringLiteral("05-Mar-2021"));
        prn.setScaleMode(DirectPrinter::ScaleMode::Centimetres);
        prn.setFontName(QStringLiteral("Draft 17cpi"));
        prn.setFontSize(10);
        // In centimetres, (16.2, 1.2) becomes 16.2 * 1440 / 2.54 and 1.2 * 1440 / 2.54 units.
        prn.printAt(16 + 0.2, 1.7 - 0.5, QStringLiteral("000123"));
        // An empty string means the document was printed and no file was saved.
        QCOMPARE(prn.endDoc(), QString());
        QVERIFY(prn.printed());
        QVERIFY(dlg.shown.isEmpty());
        QCOMPARE(printers.sentTo(), QStringList({"Recibos "}));
        const ReportDocument& sent = printers.jobs[0].doc;

        const ReportDocument& doc = prn.document();
        QVERIFY(doc.fromPrintableArea);
        QCOMPARE(doc.pageCount(), 1);
        QCOMPARE(sent.pageCount(), 1);
        const ReportItem& pic = doc.page(0).items.front();
        QCOMPARE(pic.kind, ReportItem::Kind::Picture);
        QCOMPARE(pic.rect(), QRectF(0, 0, 4000, 1000));
        // Blank lines move down without leaving items.
        const double blankLine = ReportFonts::lineHeight(ReportFont{QStringLiteral("FontA11[255]"), 10});
        QCOMPARE(top, 6 * blankLine);
        const double line = ReportFonts::lineHeight(ReportFont{QStringLiteral("Arial Narrow"), 8, true});
        const auto first = doc.findText(QStringLiteral("Contraseña No.: 15"));
        QCOMPARE(first.size(), size_t(1));
        QCOMPARE(first[0]->rect().topLeft(), QPointF(0, top));
        QCOMPARE(first[0]->font(), (ReportFont{QStringLiteral("Arial Narrow"), 8, true}));
        QCOMPARE(doc.findText(QStringLiteral("Proveedor: FERRETERIA"))[0]->rect().top(), top + line);
        // Text printed without ending its line is followed on the same line.
        const auto fecha = doc.findText(QStringLiteral("Fecha: "))[0];
        const auto dia = doc.findText(QStringLiteral("05-Mar-2021"))[0];
        QCOMPARE(dia->rect().top(), fecha->rect().top());
        // The second piece starts where the first text's box ends.
        QCOMPARE(dia->rect().left(), fecha->rect().right());
        const auto numero = doc.findText(QStringLiteral("000123"))[0];
        QCOMPARE(numero->rect().topLeft(), QPointF(16.2 * 1440 / 2.54, 1.2 * 1440 / 2.54));
        QCOMPARE(numero->font().family, QStringLiteral("Draft 17cpi"));
    }

    void directPrintingWithoutThePrinterGoesToPdf_data()
    {
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QString>("choose");
        QTest::addColumn<bool>("accepts");
        QTest::addColumn<QString>("why");
        // No printer at all, or a printer that refuses the job: both save a PDF into
        // printers.folder and show one message that says why and where.
        QTest::newRow("no printers") << QStringList() << "Recibos" << true << "No hay una impresora instalada.";
        QTest::newRow("printer refuses") << QStringList({"Cheques"}) << "Cheques" << false
                                         << "La impresora \"Cheques\" no recibió el documento (sin papel).";
    }

    void directPrintingWithoutThePrinterGoesToPdf()
    {
        QFETCH(QStringList, installed);
        QFETCH(QString, choose);
        QFETCH(bool, accepts);
        QFETCH(QString, why);
        QTemporaryDir dir;
        test::TestPrinters printers(installed);
        printers.folder = dir.path() + QStringLiteral("/impresiones");
        if (!accepts) printers.refusal = QStringLiteral("sin papel");
        DirectPrinter::choosePrinter(choose);

        ScriptedDialogs dlg;
        DirectPrinter prn;
        prn.setScaleMode(DirectPrinter::ScaleMode::Centimetres);
        prn.setFontName(QStringLiteral("Draft 17cpi"));
        prn.printAt(3, 2.5, QStringLiteral("Guatemala, 5 de Octubre de 2020"));
        // With nothing printed, endDoc returns the path of the saved PDF.
        const QString path = prn.endDoc();
        QVERIFY(!prn.printed());
        QVERIFY(path.startsWith(dir.path() + QStringLiteral("/impresiones/")));
        QVERIFY(path.endsWith(QStringLiteral(".pdf")));
        QCOMPARE(readStart(path, 5), QStringLiteral("%PDF-"));
        QCOMPARE(prn.savedFile(), path);
        QCOMPARE(dlg.messages(), QStringList({why + QStringLiteral(" El documento se guardó en el archivo:\n") + path}));
        // The text stays readable in the document.
        QCOMPARE(prn.document().texts(0), QStringList({"Guatemala, 5 de Octubre de 2020"}));
        // Ending twice sends nothing again.
        QCOMPARE(prn.endDoc(), path);
        // A second endDoc returns the same path and shows no second message.
        QCOMPARE(dlg.messages().size(), 1);
    }

    void directPrintingStartsNewSheets()
    {
        test::TestPrinters printers({QStringLiteral("Matricial")});
        DirectPrinter prn;
        // A sheet 2880 high; perSheet is how many whole lines fit, so perSheet + 2 lines put two
        // lines on page two.
        prn.setPaperSize(QSizeF(12240, 2880));   // two inches long
        const double line = prn.textHeight();
        const int perSheet = int(2880 / line);
        for (int i = 0; i < perSheet + 2; ++i) prn.print(QStringLiteral("Linea %1").arg(i + 1));
        QCOMPARE(prn.document().pageCount(), 2);
        QCOMPARE(prn.document().texts(1).first(), QStringLiteral("Linea %1").arg(perSheet + 1));
        // The first line of a new sheet starts at the top, at 0.
        QCOMPARE(prn.document().findText(QStringLiteral("Linea %1").arg(perSheet + 1))[0]->rect().top(), 0.0);
        // newPage starts a third page at the paper size set earlier.
        prn.newPage();
        prn.printAt(0, 0, QStringLiteral("Otra hoja"));
        QCOMPARE(prn.document().pageCount(), 3);
        QCOMPARE(prn.document().page(2).size, QSizeF(12240, 2880));
        QCOMPARE(prn.endDoc(), QString());

        // A printed document can be looked at in the preview.
        QPointer<ReportPreview> w = ReportPreview::open(prn.document(), QStringLiteral("Cheque"));
        // Opened on a finished document with a title given, the preview shows that title and all
        // three pages.
        QCOMPARE(w->windowTitle(), QStringLiteral("Cheque"));
        QCOMPARE(w->pageCount(), 3);
        QCOMPARE(w->findChild<QLabel*>(QStringLiteral("lPagina"))->text(), QStringLiteral("Página 1 de 3"));
        w->close();
        QTRY_VERIFY(w.isNull());
    }
};

KELO_TEST_MAIN(TestReporting)
#include "test_reporting.moc"
