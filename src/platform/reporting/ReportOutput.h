#pragma once
#include "ReportDocument.h"
#include <QDateTime>
#include <QImage>

class QPainter;
class QPrinter;

namespace kelo {

// Where a ReportDocument goes: a painter, a printer, a PDF file, an Excel
// workbook. Errors come back as Spanish texts for the user.
class ReportOutput {
public:
    // Paints a page on a painter whose unit is one twip.
    static void paintPage(QPainter& p, const ReportPage& page);
    // The page as an image: zoom 1 is 96 dots per inch (15 twips a dot).
    static QImage renderPage(const ReportPage& page, double zoom);
    // Pages fromPage..toPage (1-based; 0 for all) on a set-up printer.
    static bool print(const ReportDocument& doc, QPrinter& printer, QString* error = nullptr, int fromPage = 0,
                      int toPage = 0);
    // The one way a document becomes a PDF file: PdfWriter's own output;
    // the painter's PDF engine for documents the standard fonts cannot show.
    // Like writeExcel, it writes no company file and makes no missing folder.
    static bool writePdf(const ReportDocument& doc, const QString& path, QString* error = nullptr);
    // The texts of every page placed in rows and columns by their positions,
    // page after page. Fields that show data give their values (numbers as
    // numbers, dates as dates, in the field's format); among other texts,
    // right-aligned amounts become numbers.
    static bool writeExcel(const ReportDocument& doc, const QString& path, QString* error = nullptr);

    // The cells writeExcel writes (0-based rows and columns); widths in
    // characters per column.
    struct SheetCell {
        int row = 0;
        int column = 0;
        QString text;
        bool bold = false;
        bool isNumber = false;
        double number = 0;
        QString numberFormat;   // the sheet's format of a number or a date
        bool isDate = false;
        QDateTime date;
    };
    static std::vector<SheetCell> sheetCells(const ReportDocument& doc, std::vector<double>* columnWidths = nullptr);
};

} // namespace kelo
