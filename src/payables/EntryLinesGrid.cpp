/*
 * Fills the grid of journal lines. The constructor sets the header row from kHeaders, hides the
 * key and id columns, and right-aligns the two amount columns. loadLines binds each grid column to
 * the answer field of the same index in kColumns and sums Debe and Haber in whole cents. It
 * colours taxed debit lines and adds a separator row and a bold totals row. clearLines resets the
 * line count and both sums, which lineCount, debeTotal, haberTotal, isLineRow and totalsRow all
 * read.
 */
#include "EntryLinesGrid.h"
#include "shell/shared/TextHelpers.h"
#include <cmath>

namespace kelo {

namespace {

// Indexed by the Column enum: entry 0 is the fixed column, so both tables must keep the enum's
// order.
const char* const kHeaders[EntryLinesGrid::ColumnCount] = {
    "",        "IdTabla", "IdSucursal",      "Sucursal", "IdCentroCosto", "Centro de Costo", "IdSeccion",
    "Seccion", "Codigo",  "Cuenta",          "Centro de Costo", "Debe",   "Haber"};

// Answer column of each grid column 1..12.
const char* const kColumns[EntryLinesGrid::ColumnCount] = {
    nullptr,   "IdTabla",  "IdSucursal", "Sucursal",      "IdCentroCosto", "CentroCosto", "IdSeccion",
    "Seccion", "IdCuenta", "Cuenta",     "CentroDeCosto", "Debe",          "Haber"};

// Rounds to the nearest cent, so 19.99, held as 1998.999…, still counts 1999; NaN or infinity
// counts 0.
qint64 cents(double v) { return std::isfinite(v) ? std::llround(v * 100.0) : 0; }

} // namespace

EntryLinesGrid::EntryLinesGrid(QWidget* parent) : FlexGrid(parent)
{
    setCols(ColumnCount);
    setRows(1);
    setFixedCols(1);
    setColWidth(0, 240);
    for (int c = 0; c < ColumnCount; ++c) setTextMatrix(0, c, QString::fromLatin1(kHeaders[c]));
    // Columns 1 to 7 (IdTabla through Seccion) stay hidden but keep their values, so the line key
    // can still be read from them.
    for (int c = ColIdTabla; c <= ColSeccion; ++c) setColHidden(c, true);
    setColAlignment(ColDebe, Align::Right);
    setColAlignment(ColHaber, Align::Right);
    setSelectionMode(SelectionMode::ByRow);
    autoSize(ColIdTabla, ColHaber);
}

void EntryLinesGrid::clearLines()
{
    m_lines = 0;
    m_debeCents = 0;
    m_haberCents = 0;
    setRows(1);
}

void EntryLinesGrid::loadLines(const RowSet& lines)
{
    clearLines();
    int src[ColumnCount];
    // Field indexes are looked up once per answer, so the row loop below reads by position; slot 0
    // is never set and never read.
    for (int c = ColIdTabla; c < ColumnCount; ++c) src[c] = lines.fieldIndex(QString::fromLatin1(kColumns[c]));
    // With blue off, -1 turns the colour test below off for every row.
    const int taxed = m_blue ? lines.fieldIndex(QStringLiteral("ValorG")) : -1;

    QList<Field> fields;
    for (int c = ColIdTabla; c < ColumnCount; ++c) {
        const QString name = QString::fromLatin1(kColumns[c]);
        if (c == ColCodigo) {
            // The account code goes through FormatAccount so it shows in the company's mask.
            fields.append({c, name, [](const Value& v) {
                               // A line without an account shows an empty code, not a mask error.
                               const QString code = v.toString();
                               return code.isEmpty() ? QString() : FormatAccount(code);
                           }});
        } else if (c == ColDebe || c == ColHaber) {
            fields.append(Field::amount(c, name));
        } else {
            fields.append({c, name});
        }
    }
    const int n = lines.size();
    bindRowSet(lines, fields);
    setRedraw(false);
    // Room for n lines plus the header, separator and totals rows. For n = 2: row 0 is the header,
    // rows 1–2 hold lines, row 3 is the separator and row 4 holds the totals. With no lines only
    // the header stays.
    if (n > 0) setRows(n + 3);
    for (int r = 0; r < n; ++r) {
        const int row = r + 1;
        const double debe = lines.at(r, src[ColDebe]).toDouble();
        m_debeCents += cents(debe);
        m_haberCents += cents(lines.at(r, src[ColHaber]).toDouble());
        // Only debit lines whose ValorG is above 0 are coloured.
        if (taxed >= 0 && debe > 0 && lines.at(r, taxed).toDouble() > 0)
            setForeColor(row, ColIdTabla, row, ColHaber, taxedColor());
    }
    // Set after the loop; isLineRow and totalsRow depend on it.
    m_lines = n;
    if (n > 0) {
        const int sep = n + 1;
        const int tot = n + 2;
        // The separator and totals rows get key "0" in the hidden key column rather than any
        // line's key.
        setTextMatrix(sep, ColIdTabla, QStringLiteral("0"));
        setTextMatrix(tot, ColIdTabla, QStringLiteral("0"));
        setTextMatrix(tot, ColCuenta, QStringLiteral("Sumas..: "));
        // Totals come from the cent sums: 10.10 + 20.20 gives 1010 + 2020 = 3030 cents, shown as
        // 30.30.
        setTextMatrix(tot, ColDebe, FormatAmount(debeTotal()));
        setTextMatrix(tot, ColHaber, FormatAmount(haberTotal()));
        setBold(tot, ColCuenta, tot, ColHaber, true);
    }
    setRedraw(true);
    autoSize(ColIdTabla, ColHaber);
}

} // namespace kelo
