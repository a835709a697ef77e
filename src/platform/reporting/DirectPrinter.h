#pragma once
#include "ReportDocument.h"
#include <functional>

namespace kelo {

// Printing straight on a printer, the way receipts and cheques print: text
// lines from the top of the page, texts at positions in centimetres or twips
// (from the printer's printable area), device fonts, a picture in a box, new
// pages, end of the document. Everything printed is kept as a ReportDocument.
//
// The program has one current printer: the system's default until a print
// chooses one by its device name, and that choice stays for later prints.
// When the document ends and there is no printer to take it (none installed,
// the chosen one gone, or the printer refuses the job), it is saved as a PDF
// file in the fallback folder and the user is told the file's name. The
// printers are those of PrinterService::current(). A printer
// takes the positions from its printable area, as its driver gives it; a PDF
// page has no unprintable edge, so the file keeps the margin a printer keeps.
// A document that is not ended is discarded when the printer object goes.
class DirectPrinter {
public:
    enum class ScaleMode { Twips, Centimetres };

    static QStringList installedPrinters();
    // Makes the first installed printer whose device name, trimmed, equals
    // name, trimmed (letter case counts), the current printer. Answers false
    // and leaves the current printer as it was when none matches.
    static bool choosePrinter(const QString& name);
    // The chosen printer, else the system's default; empty when there is none.
    static QString currentPrinter();

    // The unprintable edge of a common office printer (a quarter inch), kept
    // around the text of a document saved as a PDF instead.
    static constexpr double kPdfMarginTwips = 360;
    // The document as it lands on the sheet of the PDF: every position moved
    // in by the margin, the page size unchanged.
    static ReportDocument onPdfSheet(const ReportDocument& doc);

    DirectPrinter();
    ~DirectPrinter();
    DirectPrinter(const DirectPrinter&) = delete;
    DirectPrinter& operator=(const DirectPrinter&) = delete;

    void setScaleMode(ScaleMode m) { m_scale = m; }
    ScaleMode scaleMode() const { return m_scale; }
    // Print position in the scale unit.
    double currentX() const;
    double currentY() const;
    void setCurrentX(double x);
    void setCurrentY(double y);

    void setFontName(const QString& family) { m_font.family = family; }
    void setFontSize(double points) { m_font.size = points; }
    void setFontBold(bool on) { m_font.bold = on; }
    void setFontItalic(bool on) { m_font.italic = on; }
    void setFontUnderline(bool on) { m_font.underline = on; }
    const ReportFont& font() const { return m_font; }

    // Paper in twips (portrait measures); the printer's own paper otherwise.
    void setPaperSize(const QSizeF& twipsSize);
    QSizeF paperSize() const { return m_paper; }

    // Prints text at the print position; each line of it ends its line: the
    // position goes back to the left edge and one line down. With
    // endLine false the position stays on the line, after the text.
    void print(const QString& text = QString(), bool endLine = true);
    // Prints at (x, y) in the scale unit.
    void printAt(double x, double y, const QString& text);
    double textWidth(const QString& text) const;    // scale unit
    double textHeight() const;                      // one line, scale unit
    // Paints a picture scaled into the box; the print position stays.
    void paintPicture(const QImage& picture, double x, double y, double width, double height);
    void drawLine(double x1, double y1, double x2, double y2);
    void newPage();

    // Ends the document and sends it to the current printer. Answers the
    // path of the PDF file when it was saved there instead, else empty.
    QString endDoc();
    bool ended() const { return m_ended; }
    // After endDoc: whether the printer took it, and the PDF saved instead.
    bool printed() const { return m_printed; }
    QString savedFile() const { return m_savedFile; }

    const ReportDocument& document() const { return m_doc; }
    // The printer the document was meant for.
    QString printerName() const { return m_printer; }
    // Meant for this printer by its device name: when it is not installed,
    // endDoc saves the document as a PDF file and tells the user, rather than
    // sending it to another printer.
    void setPrinterName(const QString& name) { m_printer = name; }
    // Said after the file's name when the document goes to a PDF file
    // instead of the printer (what was done already).
    void setFallbackNote(const QString& note) { m_fallbackNote = note; }

private:
    double toTwips(double v) const;
    double fromTwips(double v) const;
    ReportPage& page();
    void addText(double x, double y, const QString& text);

    ScaleMode m_scale = ScaleMode::Twips;
    ReportFont m_font;
    QSizeF m_paper;
    double m_x = 0;   // twips
    double m_y = 0;
    QString m_printer;
    QString m_fallbackNote;
    ReportDocument m_doc;
    bool m_ended = false;
    bool m_printed = false;
    QString m_savedFile;
};

} // namespace kelo
