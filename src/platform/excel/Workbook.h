#pragma once
#include "platform/data/Value.h"
#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kelo {

class FlexGrid;

// A workbook of one sheet, written cell by cell and saved as .xlsx. Rows and
// columns count from 0 (row 0 is sheet row 1, column 0 is column A). Bold,
// number formats and widths can be set at any time before the save and apply
// to the cells written before or after, as on a live sheet.
class Workbook {
public:
    enum class CellKind { Empty, Text, Number, Date };

    Workbook();
    ~Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    void setSheetName(const QString& name) { m_sheetName = name; }
    QString sheetName() const { return m_sheetName; }

    // Cells.
    void setText(int row, int col, const QString& text);
    void setNumber(int row, int col, double v);
    void setDate(int row, int col, const QDateTime& d);
    // A value as it comes from the server: texts as text, numbers as numbers,
    // dates as dates; null leaves the cell empty.
    void setValue(int row, int col, const Value& v);
    // A text as a paste into a sheet reads it: numbers (thousands separators
    // allowed) become numbers that keep their look, "dd-MMM-yyyy" dates become
    // dates; codes with leading zeros and digit strings too long for a number
    // stay text, so that nothing is lost.
    void setPasted(int row, int col, QStringView text);

    int rowCount() const { return int(m_rows.size()); }
    int colCount() const { return m_colCount; }
    CellKind cellKind(int row, int col) const;
    QString cellText(int row, int col) const;   // numbers plain, dates "dd-MMM-yyyy"
    double cellNumber(int row, int col) const;
    QString cellFormat(int row, int col) const; // the format the cell is saved with
    bool cellBold(int row, int col) const;

    // Look. Blocks by numbers or by sheet references ("A1:S1", "D:D", "Q:S",
    // "B2"); a reference that cannot be read is refused (false).
    void setBold(int r1, int c1, int r2, int c2);
    bool setBold(const QString& ref);
    // Number format of whole columns ("#,##0.00_);(#,##0.00)", "[$-409]d/mmm/yy;@").
    void setNumberFormat(int c1, int c2, const QString& format);
    bool setNumberFormat(const QString& columnsRef, const QString& format);
    void setCellNumberFormat(int row, int col, const QString& format);
    // Widths in characters, as the sheet counts them.
    void setColumnWidth(int c1, int c2, double chars);
    double columnWidth(int col) const;   // 0 when not set
    // Fits the columns to what their cells show now.
    void autoFit(int c1, int c2);
    bool autoFit(const QString& columnsRef);

    // Writes the file; an existing file of that name is replaced only once
    // the new one is complete. On failure errorText() says why, in Spanish.
    bool save(const QString& path);
    QString errorText() const { return m_error; }

    // "A1:S1" -> rows 0..0, columns 0..18; whole columns ("D:D") give rows 0..-1.
    static bool parseRef(const QString& ref, int& r1, int& c1, int& r2, int& c2);
    static constexpr int kMaxRows = 1048576;
    static constexpr int kMaxCols = 16384;

private:
    struct Cell {
        union {
            double num;
            struct {
                quint32 off;
                quint32 len;
            } str;
        };
        quint16 fmt = 0;       // own number format (index into m_formats), 0 none
        quint8 kind = 0;       // CellKind
        quint8 pad = 0;
    };
    struct Block {
        int r1, c1, r2, c2;    // r2 < 0: to the last row
        int fmt;               // bold blocks: -1
    };

    class Writer;   // the parts of the file a save writes

    Cell* cell(int row, int col, bool create);
    const Cell* cell(int row, int col) const;
    void storeText(Cell& c, QStringView text);
    QString cellString(const Cell& c) const;
    int formatIndex(const QString& f);
    int columnFormat(int col) const;
    int estimateLength(const Cell& c, int col) const;

    QString m_sheetName;
    std::vector<std::vector<Cell>> m_rows;
    int m_colCount = 0;
    std::string m_pool;                  // UTF-8 texts, each ended by a zero byte
    std::vector<QString> m_formats;      // index 0 unused
    std::vector<Block> m_bold;
    std::vector<Block> m_colFormats;
    std::vector<double> m_widths;
    QString m_error;
};

// The list export: puts the tab-separated text on the clipboard and opens it
// as a new workbook (a temporary file, saved nowhere else) in the desktop's
// spreadsheet program. A failure is told to the user; the clipboard keeps the text.
bool copyToNewWorkbook(const QString& tabText);
// The same for a block of a grid: the header row and every data row of the
// columns firstCol..lastCol; the clipboard gets the block's tab text, the
// workbook is built from the cells' values (fillFromGrid). The grid's
// selection then spans that block with the header row current.
bool copyGridToNewWorkbook(FlexGrid& grid, int firstCol, int lastCol);
// The cells of a grid's columns firstCol..lastCol from their values (header
// row first; numbers as numbers, dates as dates, texts of text columns as
// texts), the columns' grid formats as sheet formats, widths fitted.
void fillFromGrid(Workbook& wb, const FlexGrid& grid, int firstCol, int lastCol);
// The sheet's number format for a grid column format ("##,##0.00",
// "Standard", "dd-MMM-yyyy"); empty for the sheet's General.
QString sheetNumberFormat(const QString& gridFormat);

// The desktop's spreadsheet program, that opens a new workbook (on the
// offscreen platform nothing is opened). New workbooks go to current(), so
// that tests install a program of their own.
class SpreadsheetProgram {
public:
    virtual ~SpreadsheetProgram() = default;
    // Answers false when the workbook could not be opened.
    virtual bool open(const QString& path) = 0;

    static SpreadsheetProgram& current();
    // Installs p (not owned); nullptr goes back to the desktop's.
    static void install(SpreadsheetProgram* p);
};

} // namespace kelo
