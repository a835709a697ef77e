/*
 * Collects whatever a caller prints into a ReportDocument, then hands that document to a printer
 * or to a PDF file in endDoc. The print position is kept in twips and converted at the edges when
 * the scale is centimetres. Every adding method reaches the current sheet through page(), which
 * makes the first sheet on demand, and print() starts a new sheet when a line would run past the
 * paper height. The static functions read and change the printer choice held by
 * PrinterService::current(), while each object copies its printer name and paper size when it is
 * built. endDoc acts once, and later calls answer the first result.
 */
#include "DirectPrinter.h"
#include "PrinterService.h"
#include "ReportFonts.h"
#include "ReportLayout.h"
#include "ReportOutput.h"
#include "platform/ui/UserDialogs.h"
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace kelo {

namespace {

// An empty name, or a printer that reports no paper size, falls back to PageSetup::Letter, so
// m_paper is never an empty size.
QSizeF paperOf(const QString& printer)
{
    const QSizeF paper = printer.isEmpty() ? QSizeF() : PrinterService::current().paper(printer);
    return paper.isEmpty() ? PageSetup::Letter : paper;
}

} // namespace

QStringList DirectPrinter::installedPrinters()
{
    return PrinterService::current().installed();
}

bool DirectPrinter::choosePrinter(const QString& name)
{
    // Both sides are trimmed for the match, but the name is stored as the service lists it, so
    // later lookups against the installed list match it exactly.
    const QString wanted = name.trimmed();
    for (const QString& p : installedPrinters())
        if (p.trimmed() == wanted) {
            PrinterService::current().setChosenPrinter(p);
            return true;
        }
    return false;
}

QString DirectPrinter::currentPrinter()
{
    PrinterService& printers = PrinterService::current();
    const QString chosen = printers.chosenPrinter();
    return chosen.isEmpty() ? printers.defaultPrinter() : chosen;
}

ReportDocument DirectPrinter::onPdfSheet(const ReportDocument& doc)
{
    ReportDocument out = doc;
    // Positions not taken from the printable area are already on the sheet, so the copy goes back
    // unshifted. Clearing the flag on the shifted copy keeps a second pass from moving it again.
    // With the 360-twip margin, an item at (0, 0) lands at (360, 360).
    if (!doc.fromPrintableArea) return out;
    out.fromPrintableArea = false;
    const QPointF by(kPdfMarginTwips, kPdfMarginTwips);
    for (ReportPage& p : out.pages)
        for (ReportItem& it : p.items) {
            it.translate(by);
        }
    return out;
}

DirectPrinter::DirectPrinter()
{
    // The printer and paper are read once here. Choosing another printer later does not change
    // this object, and setPrinterName changes only the name, not m_paper.
    m_printer = currentPrinter();
    m_paper = paperOf(m_printer);
    m_doc.fromPrintableArea = true;
}

// A document never ended is discarded: the print that made it failed
// half-way, and a half-laid-out sheet on a pre-printed form is a form lost.
DirectPrinter::~DirectPrinter() = default;

// In twips mode values pass through unchanged; in centimetres they are multiplied or divided by
// twips::perCm, so currentX after setCurrentX(2.5) reads back 2.5 in either mode.
double DirectPrinter::toTwips(double v) const { return m_scale == ScaleMode::Centimetres ? v * twips::perCm : v; }
double DirectPrinter::fromTwips(double v) const { return m_scale == ScaleMode::Centimetres ? v / twips::perCm : v; }

double DirectPrinter::currentX() const { return fromTwips(m_x); }
double DirectPrinter::currentY() const { return fromTwips(m_y); }
void DirectPrinter::setCurrentX(double x) { m_x = toTwips(x); }
void DirectPrinter::setCurrentY(double y) { m_y = toTwips(y); }

// Sheets already made take the new size as well, so the size may be set after printing has begun.
void DirectPrinter::setPaperSize(const QSizeF& twipsSize)
{
    m_paper = twipsSize;
    for (ReportPage& p : m_doc.pages) p.size = twipsSize;
}

ReportPage& DirectPrinter::page()
{
    // Every item goes to the last sheet, so the document never holds items without a sheet.
    if (m_doc.pages.empty()) m_doc.pages.push_back(ReportPage{m_paper, {}});
    return m_doc.pages.back();
}

double DirectPrinter::textWidth(const QString& text) const { return fromTwips(ReportFonts::textWidth(m_font, text)); }
double DirectPrinter::textHeight() const { return fromTwips(ReportFonts::lineHeight(m_font)); }

void DirectPrinter::addText(double x, double y, const QString& text)
{
    // Takes twips from its callers. Blank text adds no item, but print and printAt still move the
    // position for it. The box is one line high and as wide as the measured text.
    if (text.trimmed().isEmpty()) return;
    ReportItem it;
    it.kind = ReportItem::Kind::Text;
    ReportStyle st;
    st.section = QStringLiteral("DirectPrinter");
    st.font = m_font;
    it.setStyle(st);
    it.text = text;
    it.setRect(QRectF(x, y, ReportFonts::textWidth(m_font, text), ReportFonts::lineHeight(m_font)));
    page().items.push_back(std::move(it));
}

void DirectPrinter::print(const QString& text, bool endLine)
{
    // The CRLF alternative comes first so a Windows break counts once. A trailing break yields an
    // empty last line: print("a\n") prints "a" and moves down, then the empty line moves down once
    // more, two lines in all.
    static const QRegularExpression breaks(QStringLiteral("\\r\\n|\\n|\\r"));
    const QStringList lines = text.split(breaks);
    const double lh = ReportFonts::lineHeight(m_font);
    // A sheet break needs the position below the top and a sheet that already holds something, so
    // a line taller than the paper still prints on one fresh sheet and no sheet is left empty.
    for (int i = 0; i < lines.size(); ++i) {
        // A line that starts below the sheet goes on a new sheet, as the
        // printer would eject the page.
        if (m_y > 0 && m_y + lh > m_paper.height() && !page().items.empty()) newPage();
        page();
        addText(m_x, m_y, lines[i]);
        // Only the last line can keep the position on the line, moved right by its width; every
        // earlier line ends its line.
        if (i == lines.size() - 1 && !endLine) {
            m_x += ReportFonts::textWidth(m_font, lines[i]);
        } else {
            m_x = 0;
            m_y += lh;
        }
    }
}

void DirectPrinter::printAt(double x, double y, const QString& text)
{
    // After printing, the position goes to the left edge one line below y, as print does with
    // endLine.
    m_x = toTwips(x);
    m_y = toTwips(y);
    page();
    addText(m_x, m_y, text);
    m_x = 0;
    m_y += ReportFonts::lineHeight(m_font);
}

void DirectPrinter::paintPicture(const QImage& picture, double x, double y, double width, double height)
{
    ReportItem it;
    it.kind = ReportItem::Kind::Picture;
    it.setSection(QStringLiteral("DirectPrinter"));
    // The box is converted from the scale unit, and Stretch fills it whatever the picture's
    // proportions.
    it.setRect(QRectF(toTwips(x), toTwips(y), toTwips(width), toTwips(height)));
    it.setPicture(picture);
    it.fit = ReportItem::Fit::Stretch;
    page().items.push_back(std::move(it));
}

void DirectPrinter::drawLine(double x1, double y1, double x2, double y2)
{
    ReportItem it;
    it.kind = ReportItem::Kind::Line;
    it.setSection(QStringLiteral("DirectPrinter"));
    it.setLine(QLineF(toTwips(x1), toTwips(y1), toTwips(x2), toTwips(y2)));
    page().items.push_back(std::move(it));
}

void DirectPrinter::newPage()
{
    // page() runs first, so a newPage before anything is printed leaves one empty sheet ahead of
    // the new one. The position returns to the top-left corner.
    page();
    m_doc.pages.push_back(ReportPage{m_paper, {}});
    m_x = 0;
    m_y = 0;
}

QString DirectPrinter::endDoc()
{
    // m_ended is set before anything else, so a print that failed is not tried again by a second
    // call.
    if (m_ended) return m_savedFile;
    m_ended = true;
    // A document with no sheet neither prints nor makes a file, and the answer is empty.
    if (m_doc.pages.empty()) return {};

    const QStringList installed = installedPrinters();
    // The name must be in the list installed now; an unknown name goes straight to the PDF path
    // without asking the service to print.
    const bool known = !m_printer.isEmpty() && installed.contains(m_printer);
    QString error;
    if (known) {
        m_printed = PrinterService::current().print(m_doc, m_printer, &error);
        if (m_printed) return {};
    }

    // Nothing is lost: the document goes to a PDF file the user is told about.
    const QString folder = PrinterService::current().fallbackFolder();
    // The program's own folder for these files, made when missing.
    QDir().mkpath(folder);
    // Milliseconds in the name keep files apart. If a file with that name exists anyway, "-2",
    // "-3" and so on are added until a name is free.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    QString path = QDir(folder).filePath(QStringLiteral("Impresion %1.pdf").arg(stamp));
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = QDir(folder).filePath(QStringLiteral("Impresion %1-%2.pdf").arg(stamp).arg(n));
    QString pdfError;
    const QString note = m_fallbackNote.isEmpty() ? QString() : QStringLiteral("\n") + m_fallbackNote;
    // The PDF gets the margin-shifted copy, and m_doc stays as printed. When the file cannot be
    // written the user sees an error, savedFile stays empty and the answer is empty.
    if (!ReportOutput::writePdf(onPdfSheet(m_doc), path, &pdfError)) {
        showMessage(QStringLiteral("No se pudo imprimir el documento ni guardarlo en el archivo %1.").arg(path) + note,
                    QStringLiteral("Error"), UserDialogs::Icon::Critical);
        return {};
    }
    m_savedFile = QDir::toNativeSeparators(path);
    QString why;
    // The reason is chosen in this order: no printer chosen while some are installed, none
    // installed, the named printer not installed, or the printer refused the job (with its error
    // text when it gave one).
    if (m_printer.isEmpty() && !installed.isEmpty())
        why = QStringLiteral("No se eligió una impresora.");
    else if (m_printer.isEmpty())
        why = QStringLiteral("No hay una impresora instalada.");
    else if (!known)
        why = QStringLiteral("No se encontró la impresora \"%1\".").arg(m_printer);
    else
        why = error.isEmpty() ? QStringLiteral("La impresora \"%1\" no recibió el documento.").arg(m_printer)
                              : QStringLiteral("La impresora \"%1\" no recibió el documento (%2).").arg(m_printer, error);
    showMessage(why + QStringLiteral(" El documento se guardó en el archivo:\n") + m_savedFile + note, QString(),
                UserDialogs::Icon::Exclamation);
    return m_savedFile;
}

} // namespace kelo
