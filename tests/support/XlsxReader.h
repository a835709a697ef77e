#pragma once
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

namespace kelo::test {

// Reads an .xlsx package back as a spreadsheet program does: the zip
// members (checksums verified), the first sheet's cells with their types,
// styles (bold, number format) and the column widths.
struct XlsxBook {
    struct Cell {
        QString type;     // "n" number, "s" shared text, "inlineStr", "str", "b"
        QString text;     // texts; numbers as written
        double number = 0;
        QString format;   // number format code; empty for General
        bool bold = false;
    };
    bool ok = false;
    QString error;
    QStringList members;
    QHash<QString, QByteArray> parts;
    QString sheetName;
    QHash<QString, Cell> cells;      // by reference, "B2"
    QMap<int, double> widths;        // column (1-based) -> stored width
    QMap<int, QString> columnFormats;

    const Cell cell(const QString& ref) const { return cells.value(ref); }
    bool has(const QString& ref) const { return cells.contains(ref); }
    int rowCount() const;   // last row with a cell
};

XlsxBook readXlsx(const QString& path);

// The width a sheet shows for a stored width (characters of the default font).
double shownWidth(double stored);

} // namespace kelo::test
