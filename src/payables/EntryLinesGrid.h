#pragma once
#include "platform/widgets/FlexGrid.h"

namespace kelo {

// The grid of journal lines shared by the accounting screens: 13 columns
// (the fixed one, the line key, the hidden ids and names of branch, cost
// centre and section, the account code in the company's mask, the account's
// name, the cost-centre text, Debe and Haber), one row per line in the order
// the server gives them, then an empty separator row and the bold totals row
// "Sumas..: ". Lines that carry a taxed value show in blue.
class EntryLinesGrid : public FlexGrid {
    Q_OBJECT
public:
    enum Column {
        ColIdTabla = 1,
        ColIdSucursal,
        ColSucursal,
        ColIdCentroCosto,
        ColCentroCostoNombre,
        ColIdSeccion,
        ColSeccion,
        ColCodigo,
        ColCuenta,
        ColCentroDeCosto,
        ColDebe,
        ColHaber,
        ColumnCount
    };

    explicit EntryLinesGrid(QWidget* parent = nullptr);

    // Blue lines need the answer's ValorG; the journal preview has none.
    void setTaxedLinesBlue(bool on) { m_blue = on; }
    bool taxedLinesBlue() const { return m_blue; }

    // Back to the header row, totals 0.
    void clearLines();
    // Replaces the rows with the lines of an answer (IdTabla, IdSucursal,
    // Sucursal, IdCentroCosto, CentroCosto, IdSeccion, Seccion, IdCuenta,
    // Cuenta, CentroDeCosto, Debe, Haber and, for blue lines, ValorG). An
    // answer without one of them raises DbError and leaves the grid empty.
    void loadLines(const RowSet& lines);

    int lineCount() const { return m_lines; }
    double debeTotal() const { return double(m_debeCents) / 100.0; }
    double haberTotal() const { return double(m_haberCents) / 100.0; }
    // True for the rows of entry lines (not the separator or the totals row).
    bool isLineRow(int row) const { return row >= 1 && row <= m_lines; }
    int totalsRow() const { return m_lines > 0 ? m_lines + 2 : -1; }

    static QColor taxedColor() { return vbColor(0xFF0000); }

private:
    bool m_blue = true;
    int m_lines = 0;
    // Totals kept in cents: the sum of amounts of two decimals is exact.
    qint64 m_debeCents = 0;
    qint64 m_haberCents = 0;
};

} // namespace kelo
