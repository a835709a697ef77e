/*
 * Runs a spreadsheet-like grid over a QTableView: rows and columns live in m_rows and m_cols, and
 * FlexGridModel shows them through the view. Grid row 0 is the header row, data row r is
 * m_rows[r-1], and a fixed column 0, when set, is drawn as the vertical header, so view column v
 * is grid column v + m_fixedCols. A row may read its cells from a bound RowSet until one of them
 * is written. Changes reach the model either as exact row inserts and removals or, with rows
 * hidden or redraw off, as a pending flag that a queued reset turns into a new m_pub map of shown
 * rows. The current cell and selection live in m_row, m_col, m_rowSel and m_colSel; syncView
 * copies them to the view with m_syncing blocking the echo, and a key kept across a refill brings
 * the current record back.
 */
#include "FlexGridInternals.h"
#include "KeptRecord.h"
#include "platform/format/DisplayFormat.h"
#include <QApplication>
#include <QHeaderView>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <unordered_map>

namespace kelo {

using namespace flexgrid;

namespace {

// Puts the corners of a block in order: top-left first.
void orderRange(int& r1, int& c1, int& r2, int& c2)
{
    if (r1 > r2) std::swap(r1, r2);
    if (c1 > c2) std::swap(c1, c2);
}

} // namespace

// ---------------------------------------------------------------------------
// View: shape, cells, look, columns, contents, editing, publication to the
// model, current cell and selection, mouse and keys
// ---------------------------------------------------------------------------

FlexGrid::FlexGrid(QWidget* parent) : QTableView(parent)
{
    // A new grid has two columns and, through rows(), only the header row.
    m_cols.resize(2);
    m_model = new FlexGridModel(this);
    m_delegate = new FlexGridDelegate(this);
    setModel(m_model);
    setItemDelegate(m_delegate);
    // Editors open on a typed key or the platform's edit key; clicks open none, and a double-click
    // only emits dblClick.
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
    setSelectionMode(SelectionMode::Free);
    setMouseTracking(true);
    setWordWrap(false);
    // Tab leaves the grid instead of moving between cells.
    setTabKeyNavigation(false);

    QHeaderView* v = verticalHeader();
    v->setSectionResizeMode(QHeaderView::Fixed);
    // Row height follows the font; changeEvent sets it again when the font changes.
    v->setDefaultSectionSize(fontMetrics().height() + 6);
    v->setMinimumSectionSize(1);
    v->setHighlightSections(false);
    v->setSectionsClickable(true);
    // Header mouse events are caught here and passed to headerMouse as grid row 0 or the fixed
    // column.
    v->viewport()->installEventFilter(this);

    QHeaderView* h = horizontalHeader();
    h->setSectionsClickable(false);
    h->setHighlightSections(false);
    h->setMinimumSectionSize(0);
    h->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    h->viewport()->installEventFilter(this);
    // The width of a data column whose widthPx was never set (-1).
    m_defaultWidthPx = h->defaultSectionSize();
    connect(h, &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        // Widths set by applyColumns are not written back, as they may include the header fit; a
        // resize by the user is stored so colWidth reads it.
        if (m_applyingWidths) return;
        // section is a view column; adding m_fixedCols turns it into a grid column.
        const int c = section + m_fixedCols;
        if (c >= 0 && c < int(m_cols.size()) && size > 0) m_cols[size_t(c)].widthPx = size;
    });
    // Spans live in model rows: they follow every publication.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { applySpans(); });
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] { applySpans(); });
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, [this] { applySpans(); });
    // The view's own moves of the current index and selection are copied back into the grid's
    // fields.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { onViewCurrentChanged(); });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { onViewSelectionChanged(); });
    resetModel();
}

FlexGrid::~FlexGrid() = default;

// --- shape -----------------------------------------------------------------

int FlexGrid::rows() const { return int(m_rows.size()) + 1; }
int FlexGrid::cols() const { return int(m_cols.size()); }

void FlexGrid::setRows(int n)
{
    // The header row always stays, so the count is at least 1.
    n = std::max(n, 1);
    const int old = rows();
    if (n == old) return;
    // Shrinking may drop the current record; its key is kept so a refill can bring it back.
    if (n < old) rememberCurrentKey();
    // Exact inserts and removals need the model to show every row in order with nothing pending;
    // otherwise the change waits for a queued reset.
    const bool precise = !m_pending && m_pubIdentity && m_redraw;
    if (n > old) {
        auto grow = [&] { m_rows.resize(size_t(n - 1)); };
        if (precise) {
            // Model rows are data rows counted from 0, so new grid rows old..n-1 are model rows
            // old-1..n-2. Example: old 3 and n 6 insert model rows 2 to 4 while m_rows grows from
            // 2 to 5; m_pubCount moves with the rows in the same callback.
            m_model->insertRowsAt(old - 1, n - 2, [&] { grow(); m_pubCount = int(m_rows.size()); });
        } else {
            grow();
            invalidateLayout();
        }
    } else {
        auto shrink = [&] {
            // Hidden rows being cut are taken off m_hiddenRows, which resetModel uses to size
            // m_pub.
            for (size_t i = size_t(n - 1); i < m_rows.size(); ++i)
                if (m_rows[i].hidden) --m_hiddenRows;
            m_rows.erase(m_rows.begin() + (n - 1), m_rows.end());
        };
        if (precise) {
            m_model->removeRowsAt(n - 1, old - 2, [&] { shrink(); m_pubCount = int(m_rows.size()); });
        } else {
            shrink();
            invalidateLayout();
        }
    }
    afterRowCountChange(old);
}

void FlexGrid::setCols(int n)
{
    // Never fewer columns than the fixed ones.
    n = std::max(n, m_fixedCols);
    if (n == cols()) return;
    // An open editor is committed before its column may go.
    finishEditing();
    const int old = cols();
    if (n < old) {
        // Texts and styles beyond the new last column are cut, so no row holds cells the grid no
        // longer has.
        for (RowData& r : m_rows) {
            if (r.cells.size() > n) r.cells.resize(n);
            if (r.style && r.style->size() > size_t(n)) r.style->resize(size_t(n));
        }
    }
    // The model is reset rather than told of columns, with m_cols resized inside the reset.
    m_model->resetAll([&] { m_cols.resize(size_t(n)); });
    applyColumns();
    // A current column or selection corner past the end moves to the new last column, and
    // rowColChange is emitted.
    if (m_col >= n || m_colSel >= n) {
        m_col = std::min(m_col, n - 1);
        m_colSel = std::min(m_colSel, n - 1);
        emit rowColChange();
    }
    // A grid that had only its fixed column gets its first data column as current once data
    // columns exist.
    if (old <= m_fixedCols && m_col < m_fixedCols && n > m_fixedCols) m_col = m_colSel = m_fixedCols;
    syncView();
}

void FlexGrid::setFixedCols(int n)
{
    // At most one fixed column: column 0, drawn as the vertical header.
    n = std::clamp(n, 0, 1);
    if (n == m_fixedCols) return;
    finishEditing();
    // Every view column is its grid column minus m_fixedCols, so the model is reset with the new
    // count.
    m_model->resetAll([&] {
        m_fixedCols = n;
        if (cols() < n) m_cols.resize(size_t(n));
    });
    applyColumns();
    syncView();
}

void FlexGrid::afterRowCountChange(int oldRows)
{
    const int r0 = m_row, c0 = m_col;
    const int n = rows();
    // With only the header row left, the header row is current.
    if (n == 1) {
        m_row = m_rowSel = 0;
    } else if (oldRows <= 1) {
        // The first data rows make row 1 current, as a fresh list starts.
        m_row = m_rowSel = 1;
        // A current column still on the fixed column moves to the first data column.
        if (m_col < m_fixedCols && cols() > m_fixedCols) m_col = m_colSel = m_fixedCols;
    } else {
        // Otherwise the current row and the selection's other row are held inside the new count.
        m_row = std::min(m_row, n - 1);
        m_rowSel = std::min(m_rowSel, n - 1);
    }
    syncView();
    // Emitted only when the current cell itself moved from where it was on entry.
    if (m_row != r0 || m_col != c0) emit rowColChange();
}

// --- cells -----------------------------------------------------------------

bool FlexGrid::validCell(int row, int col) const
{
    return row >= 0 && row < rows() && col >= 0 && col < cols();
}

QString FlexGrid::cellText(const RowData& r, int col) const
{
    // A bound row reads a bound column from m_bound; any other cell reads its stored text, and a
    // column past the row's stored cells reads empty, as trailing empty cells are not stored.
    const ColInfo& ci = m_cols[size_t(col)];
    if (r.src >= 0 && ci.bound >= 0) return m_bound.at(r.src, ci.bound).toString();
    return col < r.cells.size() ? r.cells[col] : QString();
}

void FlexGrid::materialize(RowData& r)
{
    // Copies every column's text into cells and marks the row as owned (src -1); after this no
    // cell of the row reads m_bound again.
    if (r.src < 0) return;
    QStringList cells;
    cells.reserve(cols());
    for (int c = 0; c < cols(); ++c) cells << cellText(r, c);
    r.cells = std::move(cells);
    r.src = -1;
}

QString FlexGrid::textMatrix(int row, int col) const
{
    if (!validCell(row, col)) return {};
    // Row 0 is the header row: its texts are the column headers.
    if (row == 0) return m_cols[size_t(col)].header;
    return cellText(m_rows[size_t(row - 1)], col);
}

QString FlexGrid::displayText(int row, int col) const
{
    if (!validCell(row, col)) return {};
    if (row == 0) return m_cols[size_t(col)].header;
    // The same cells as textMatrix, formatted by shownText.
    return shownText(m_rows[size_t(row - 1)], col);
}

void FlexGrid::setTextMatrix(int row, int col, const QString& text)
{
    if (!validCell(row, col)) return;
    // Writing row 0 sets a header; the model hears of data columns only, and not while a reset is
    // pending, which shows it anyway. applyColumns runs again as a longer header can widen the
    // column.
    if (row == 0) {
        QString& h = m_cols[size_t(col)].header;
        if (h == text) return;
        h = text;
        if (col >= m_fixedCols && !m_pending) {
            emit m_model->headerDataChanged(Qt::Horizontal, col - m_fixedCols, col - m_fixedCols);
            applyColumns();
        }
        emit cellChanged(row, col);
        return;
    }
    RowData& r = m_rows[size_t(row - 1)];
    // Key columns feed rowKey, which brings the current record back after a refill.
    const bool keyCell = m_keyCols.contains(col);
    // The same text changes nothing, but a key cell still counts as written, so a refill that
    // writes the kept key unchanged still finds its row.
    if (cellText(r, col) == text) {
        if (keyCell) restoreKeyAt(row, rowKey(row));
        return;
    }
    // The current record's key overwritten in place: the list is being filled again.
    if (keyCell && row == m_row) rememberCurrentKey();
    // Only a bound cell needs the row's texts copied first; the row's other bound cells then keep
    // their values.
    if (r.src >= 0 && m_cols[size_t(col)].bound >= 0) materialize(r);
    if (r.cells.size() <= col) {
        // An empty text past the stored cells is already what the cell reads, so nothing grows.
        if (text.isEmpty()) return;
        // A row filled cell by cell grows once, not once a cell.
        if (r.cells.capacity() < cols()) r.cells.reserve(cols());
        // Example: writing column 5 of a row with 3 stored cells grows it to 6, columns 3 and 4
        // empty.
        r.cells.resize(col + 1);
    }
    r.cells[col] = text;
    cellUpdated(row, col);
    emit cellChanged(row, col);
    // After a key write the row may be the kept record coming back.
    if (keyCell) restoreKeyAt(row, rowKey(row));
}

double FlexGrid::valueMatrix(int row, int col) const
{
    if (!validCell(row, col)) return 0.0;
    if (row > 0) {
        const ColInfo& ci = m_cols[size_t(col)];
        // A Boolean column reads -1 when checked and 0 otherwise.
        if (ci.type == ColType::Boolean) return cellChecked(row, col) == Checked ? -1.0 : 0.0;
        const RowData& r = m_rows[size_t(row - 1)];
        if (r.src >= 0 && ci.bound >= 0) {
            const Value& v = m_bound.at(r.src, ci.bound);
            // A bound number is returned as stored; other values, text cells and headers go
            // through leadingNumber of their text.
            if (v.kind() == Value::Kind::Number) return v.toDouble();
        }
    }
    return leadingNumber(textMatrix(row, col));
}

Value FlexGrid::cellValue(int row, int col) const
{
    if (!validCell(row, col)) return {};
    if (row > 0) {
        const RowData& r = m_rows[size_t(row - 1)];
        const ColInfo& ci = m_cols[size_t(col)];
        // Bound cells give their stored Value with its kind; text cells give a text Value, or a
        // null Value when empty.
        if (r.src >= 0 && ci.bound >= 0) return m_bound.at(r.src, ci.bound);
    }
    const QString t = textMatrix(row, col);
    return t.isEmpty() ? Value() : Value::text(t);
}

FlexGrid::CellStyle* FlexGrid::cellStyle(int row, int col, bool create)
{
    // Styles exist for data rows only; the header row has none.
    if (row < 1 || !validCell(row, col)) return nullptr;
    RowData& r = m_rows[size_t(row - 1)];
    if (!r.style) {
        // Reads pass create false, so looking at an unstyled cell never allocates.
        if (!create) return nullptr;
        r.style = std::make_unique<std::vector<CellStyle>>();
    }
    if (r.style->size() <= size_t(col)) {
        if (!create) return nullptr;
        // A list that is too short grows to the whole row at once.
        r.style->resize(size_t(cols()));
    }
    return &(*r.style)[size_t(col)];
}

const FlexGrid::CellStyle* FlexGrid::cellStyle(int row, int col) const
{
    // The const overload never creates a style.
    return const_cast<FlexGrid*>(this)->cellStyle(row, col, false);
}

FlexGrid::CheckState FlexGrid::cellChecked(int row, int col) const
{
    if (row < 1 || !validCell(row, col)) return NoCheckbox;
    // A Boolean column's check is its value: a bound number is checked when not zero, other cells
    // follow truthy of their text.
    if (m_cols[size_t(col)].type == ColType::Boolean) {
        const RowData& r = m_rows[size_t(row - 1)];
        const ColInfo& ci = m_cols[size_t(col)];
        if (r.src >= 0 && ci.bound >= 0) {
            const Value& v = m_bound.at(r.src, ci.bound);
            if (v.kind() == Value::Kind::Number) return v.toDouble() != 0.0 ? Checked : Unchecked;
        }
        return truthy(cellText(r, col)) ? Checked : Unchecked;
    }
    const CellStyle* s = cellStyle(row, col);
    // Other columns keep an optional checkbox in the cell's style; a cell without one has
    // NoCheckbox.
    return s ? CheckState(s->check) : NoCheckbox;
}

void FlexGrid::setCellChecked(int row, int col, CheckState state)
{
    if (row < 1 || !validCell(row, col)) return;
    if (m_cols[size_t(col)].type == ColType::Boolean) {
        // A Boolean column keeps its state as the cell's value.
        setTextMatrix(row, col, state == Checked ? QStringLiteral("-1") : QStringLiteral("0"));
        return;
    }
    // A style is made only to set a box; clearing a cell that has no style does nothing.
    CellStyle* s = cellStyle(row, col, state != NoCheckbox);
    if (!s || s->check == state) return;
    s->check = static_cast<unsigned char>(state);
    cellUpdated(row, col);
    emit cellChanged(row, col);
}

// --- look ------------------------------------------------------------------

void FlexGrid::styleRange(int r1, int c1, int r2, int c2, bool create, const std::function<void(CellStyle&)>& change)
{
    // The block is clamped to data rows and existing columns, so the header row is never styled.
    orderRange(r1, c1, r2, c2);
    r1 = std::max(r1, 1);
    r2 = std::min(r2, rows() - 1);
    c1 = std::max(c1, 0);
    c2 = std::min(c2, cols() - 1);
    for (int r = r1; r <= r2; ++r)
        for (int c = c1; c <= c2; ++c)
            if (CellStyle* s = cellStyle(r, c, create)) change(*s);
    // rowsUpdated repaints the whole viewport, not only these rows.
    rowsUpdated(r1, r2);
}

void FlexGrid::setBackColor(int r1, int c1, int r2, int c2, const QColor& color)
{
    // An invalid colour clears the setting and, through create false, allocates no style where
    // none exists.
    styleRange(r1, c1, r2, c2, color.isValid(), [&](CellStyle& s) {
        s.hasBack = color.isValid();
        s.back = color.rgb();
    });
}

void FlexGrid::setForeColor(int r1, int c1, int r2, int c2, const QColor& color)
{
    styleRange(r1, c1, r2, c2, color.isValid(), [&](CellStyle& s) {
        s.hasFore = color.isValid();
        s.fore = color.rgb();
    });
}

void FlexGrid::setBold(int r1, int c1, int r2, int c2, bool bold)
{
    // Only bold true creates styles; clearing bold touches cells that already have one.
    styleRange(r1, c1, r2, c2, bold, [&](CellStyle& s) { s.bold = bold; });
}

QColor FlexGrid::cellBackColor(int row, int col) const
{
    const CellStyle* s = cellStyle(row, col);
    return s && s->hasBack ? QColor::fromRgb(s->back) : QColor();
}

QColor FlexGrid::cellForeColor(int row, int col) const
{
    const CellStyle* s = cellStyle(row, col);
    return s && s->hasFore ? QColor::fromRgb(s->fore) : QColor();
}

bool FlexGrid::cellBold(int row, int col) const
{
    const CellStyle* s = cellStyle(row, col);
    return s && s->bold;
}

// --- hidden rows and columns ------------------------------------------------

bool FlexGrid::rowHidden(int row) const
{
    return row >= 1 && row < rows() && m_rows[size_t(row - 1)].hidden;
}

void FlexGrid::setRowHidden(int row, bool hidden)
{
    if (row < 1 || row >= rows()) return;
    RowData& r = m_rows[size_t(row - 1)];
    if (r.hidden == hidden) return;
    r.hidden = hidden;
    // m_hiddenRows counts hidden data rows; a hidden row leaves the model only at the next reset,
    // which rebuilds m_pub.
    m_hiddenRows += hidden ? 1 : -1;
    invalidateLayout();
}

bool FlexGrid::colHidden(int col) const
{
    return col >= 0 && col < cols() && m_cols[size_t(col)].hidden;
}

void FlexGrid::setColHidden(int col, bool hidden)
{
    if (col < 0 || col >= cols()) return;
    m_cols[size_t(col)].hidden = hidden;
    // The fixed column is the vertical header, so hiding it hides that header.
    if (col < m_fixedCols) {
        verticalHeader()->setVisible(!hidden);
        return;
    }
    // A column also stays hidden while scrolledOff holds for it.
    QTableView::setColumnHidden(col - m_fixedCols, hidden || scrolledOff(col));
    // The view's current cell moves out of a column that hides.
    syncView();
}

// --- columns ---------------------------------------------------------------

int FlexGrid::widthPx(int col) const
{
    const int px = m_cols[size_t(col)].widthPx;
    // -1 means never set: the fixed column then has 12 pixels, others the header's default section
    // size.
    if (px >= 0) return px;
    return col < m_fixedCols ? 12 : m_defaultWidthPx;
}

int FlexGrid::headerFitPx(int col) const
{
    const QString& text = m_cols[size_t(col)].header;
    if (text.isEmpty()) return 0;
    const QHeaderView* h = horizontalHeader();
    // Header text advance plus a header margin on each side and 4 pixels more; 0 for an empty
    // header.
    return h->fontMetrics().horizontalAdvance(text) + 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h) + 4;
}

int FlexGrid::colWidth(int col) const
{
    if (col < 0 || col >= cols()) return 0;
    // Widths are kept in pixels and given out as 15 units a pixel, so 96 pixels read as 1440.
    return widthPx(col) * 15;
}

void FlexGrid::setColWidth(int col, int twips)
{
    if (col < 0 || col >= cols()) return;
    // Rounds to the nearest pixel: 1440 gives (1440 + 7) / 15 = 96, 22 gives 1 and 7 gives 0;
    // negative widths become 0.
    m_cols[size_t(col)].widthPx = std::max(0, (twips + 7) / 15);
    // While a reset is pending, resetModel applies the widths later.
    if (!m_pending) applyColumns();
}

void FlexGrid::applyColumns()
{
    // Keeps the sectionResized handler from storing the fitted widths set here.
    m_applyingWidths = true;
    QHeaderView* h = horizontalHeader();
    for (int c = m_fixedCols; c < cols(); ++c) {
        const ColInfo& ci = m_cols[size_t(c)];
        const int section = c - m_fixedCols;
        // A designed width made for a smaller font still shows the whole header.
        int w = widthPx(c);
        // A zero width stays zero, so a column shut by width stays shut; the header fit is only
        // shown, and widthPx keeps the set width.
        if (w > 0) w = std::max(w, headerFitPx(c));
        if (h->sectionSize(section) != w || h->isSectionHidden(section)) h->resizeSection(section, w);
        QTableView::setColumnHidden(section, ci.hidden || scrolledOff(c));
    }
    QHeaderView* v = verticalHeader();
    // The fixed column's width is the vertical header's width; with no fixed column the vertical
    // header is hidden.
    if (m_fixedCols > 0) {
        const ColInfo& ci = m_cols[0];
        v->setFixedWidth(widthPx(0));
        v->setVisible(!ci.hidden);
    } else {
        v->setVisible(false);
    }
    m_applyingWidths = false;
}

void FlexGrid::autoSize(int c1, int c2)
{
    // A negative second column means a single column.
    if (c2 < 0) c2 = c1;
    if (c1 > c2) std::swap(c1, c2);
    c1 = std::max(c1, 0);
    c2 = std::min(c2, cols() - 1);
    const QFontMetrics fm(font());
    QFont boldFont = font();
    boldFont.setBold(true);
    const QFontMetrics fmBold(boldFont);
    const QFontMetrics fmHead(horizontalHeader()->font());
    QStyle* st = style();
    // Room for a checkbox, and the padding each measured text gets.
    const int indicator = st->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this) + 6;
    const int pad = 2 * (st->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 6;

    // Measure only the longest texts of each column: the advance follows the
    // length closely enough, and measuring every row of a long list is slow.
    // The rows are walked once for all the columns, as a long list does not
    // stay in the cache from one column to the next.
    struct Cand { int len; int row; };
    // Only the 12 longest texts of a column are measured with the font.
    constexpr int kKeep = 12;
    struct Longest {
        Cand best[kKeep];
        int kept = 0, minLen = -1;
        bool anyCheck = false;
        // A formatted text's length, kept for the rows that repeat it.
        QString lastRaw;
        int lastLen = -1;
    };
    const int n = c2 - c1 + 1;
    std::vector<Longest> longest(size_t(std::max(n, 0)));
    std::vector<int> measured;
    for (int c = c1; c <= c2; ++c)
        if (m_cols[size_t(c)].type != ColType::Boolean) measured.push_back(c);
    for (int r = 1; r < rows(); ++r) {
        const RowData& rd = m_rows[size_t(r - 1)];
        const std::vector<CellStyle>* styles = rd.style.get();
        for (int c : measured) {
            const ColInfo& ci = m_cols[size_t(c)];
            Longest& l = longest[size_t(c - c1)];
            // A merged cell's text spreads over its merge, not over this column.
            if (rd.mergeFrom == c && rd.mergeTo > c) continue;
            if (styles && size_t(c) < styles->size() && (*styles)[size_t(c)].check) l.anyCheck = true;
            int len;
            if (rd.src >= 0 && ci.bound >= 0 && ci.format.isEmpty()) {
                const Value& v = m_bound.at(rd.src, ci.bound);
                // Bound unformatted dates are not formatted here: their length is estimated,
                // longer when the value has a time other than midnight.
                len = v.kind() == Value::Kind::DateTime ? 11 + (v.toDateTime().time() == QTime(0, 0) ? 0 : 12)
                                                        : int(v.toString().size());
            } else if (rd.src >= 0 && ci.bound >= 0) {
                len = int(shownText(rd, c).size());
            } else {
                const QString* raw = c < rd.cells.size() ? &rd.cells[c] : nullptr;
                if (ci.format.isEmpty()) {
                    len = raw ? int(raw->size()) : 0;
                } else {
                    const QString text = raw ? *raw : QString();
                    // A row that repeats the previous row's raw text reuses its formatted length,
                    // so a run of equal values is formatted once.
                    if (l.lastLen < 0 || text != l.lastRaw) {
                        l.lastRaw = text;
                        l.lastLen = int(shownText(rd, c).size());
                    }
                    len = l.lastLen;
                }
            }
            // Once 12 are kept, a text no longer than the shortest of them is skipped.
            if (len <= l.minLen && l.kept == kKeep) continue;
            if (l.kept < kKeep) l.best[l.kept++] = {len, r};
            else {
                // Otherwise the shortest kept one is replaced. Example: with a kept minimum of 5,
                // a new length of 9 replaces that 5 and minLen is computed again.
                int m = 0;
                for (int i = 1; i < kKeep; ++i) if (l.best[i].len < l.best[m].len) m = i;
                l.best[m] = {len, r};
            }
            // minLen means something only once the list is full, so it is computed then.
            if (l.kept == kKeep) {
                l.minLen = l.best[0].len;
                for (int i = 1; i < kKeep; ++i) l.minLen = std::min(l.minLen, l.best[i].len);
            }
        }
    }
    for (int c = c1; c <= c2; ++c) {
        const ColInfo& ci = m_cols[size_t(c)];
        // Every column is at least as wide as its header plus padding.
        int w = fmHead.horizontalAdvance(ci.header) + pad + 6;
        if (ci.type == ColType::Boolean) {
            w = std::max(w, indicator + pad);
        } else {
            const Longest& l = longest[size_t(c - c1)];
            for (int i = 0; i < l.kept; ++i) {
                const int r = l.best[i].row;
                const QString t = shownText(m_rows[size_t(r - 1)], c);
                // Bold cells are measured in the bold font, which draws them wider.
                const int adv = (cellBold(r, c) ? fmBold : fm).horizontalAdvance(t);
                w = std::max(w, adv + pad);
            }
            // A column where any measured cell has a checkbox gets room for it.
            if (l.anyCheck) w += indicator;
        }
        // The measured width becomes the stored width, as if set by setColWidth.
        m_cols[size_t(c)].widthPx = w;
    }
    if (!m_pending) applyColumns();
}

FlexGrid::ColType FlexGrid::colDataType(int col) const
{
    return col >= 0 && col < cols() ? m_cols[size_t(col)].type : ColType::Empty;
}

void FlexGrid::setColDataType(int col, ColType t)
{
    if (col < 0 || col >= cols()) return;
    m_cols[size_t(col)].type = t;
    // Type, format and alignment take effect when cells are painted, so only a repaint is asked
    // for.
    viewport()->update();
}

QString FlexGrid::colFormat(int col) const
{
    return col >= 0 && col < cols() ? m_cols[size_t(col)].format : QString();
}

void FlexGrid::setColFormat(int col, const QString& format)
{
    if (col < 0 || col >= cols()) return;
    m_cols[size_t(col)].format = format;
    viewport()->update();
}

FlexGrid::Align FlexGrid::colAlignment(int col) const
{
    return col >= 0 && col < cols() ? m_cols[size_t(col)].align : Align::General;
}

void FlexGrid::setColAlignment(int col, Align a)
{
    if (col < 0 || col >= cols()) return;
    m_cols[size_t(col)].align = a;
    viewport()->update();
    horizontalHeader()->viewport()->update();
}

// --- contents --------------------------------------------------------------

void FlexGrid::bindRowSet(const RowSet& rs)
{
    // An open editor is committed and the current record's key remembered before the rows are
    // replaced.
    finishEditing();
    rememberCurrentKey();
    const int old = rows();
    const int n = rs.columnCount();
    m_model->resetAll([&] {
        m_bound = rs;
        // The fixed column keeps its width; every other column setting is rebuilt from the RowSet.
        const int fixedWidth = m_fixedCols > 0 ? m_cols[0].widthPx : -1;
        m_cols.assign(size_t(n + m_fixedCols), ColInfo{});
        if (m_fixedCols > 0) m_cols[0].widthPx = fixedWidth;
        const int count = rs.size();
        for (int i = 0; i < n; ++i) {
            ColInfo& ci = m_cols[size_t(i + m_fixedCols)];
            ci.header = rs.columnName(i);
            // ci.bound ties the grid column to the RowSet column; cellText reads it until a row is
            // written.
            ci.bound = i;
            // The first value that is not null tells the column's type.
            for (int r = 0; r < count; ++r) {
                const Value& v = rs.at(r, i);
                if (v.isNull()) continue;
                // A column whose values are all null keeps ColInfo's default type.
                ci.type = v.kind() == Value::Kind::Number     ? ColType::Number
                          : v.kind() == Value::Kind::DateTime ? ColType::Date
                                                              : ColType::Text;
                break;
            }
        }
        m_rows.clear();
        m_rows.resize(size_t(count));
        // Rows hold no text: row r reads record r of m_bound.
        for (int r = 0; r < count; ++r) m_rows[size_t(r)].src = r;
        m_hiddenRows = 0;
        // No row is hidden, so the publication is the identity over count rows and nothing is
        // pending.
        m_pending = false;
        m_pubIdentity = true;
        m_pub.clear();
        m_pubCount = count;
    });
    // The header row is made current so afterRowCountChange(1) treats the list as fresh and makes
    // row 1 current when there are rows.
    m_row = m_rowSel = 0;
    m_col = m_colSel = std::min(m_fixedCols, cols() - 1);
    applyColumns();
    afterRowCountChange(1);
    // afterRowCountChange already saw row 0 as current, so a list emptied by the new RowSet emits
    // rowColChange here instead.
    if (old > 1 && rows() == 1) emit rowColChange();
    restoreKeyInRows();
}

FlexGrid::Field FlexGrid::Field::date(int col, const QString& name)
{
    // A Field names the grid column, the record field and a function that turns the field's value
    // into text.
    return {col, name, [](const Value& v) { return DisplayFormat::date(v); }};
}

FlexGrid::Field FlexGrid::Field::amount(int col, const QString& name, int decimals)
{
    return {col, name, [decimals](const Value& v) { return DisplayFormat::amount(v.toDouble(), decimals); }};
}

FlexGrid::Field FlexGrid::Field::constant(int col, const QString& text)
{
    // An empty name reads no field, so the function gets a null Value and returns the same text on
    // every row.
    return {col, QString(), [text](const Value&) { return text; }};
}

void FlexGrid::bindRowSet(const RowSet& rs, const QList<Field>& fields, const std::function<bool(int record)>& keep)
{
    std::vector<int> source;
    const Value null;
    int width = 0;
    // An empty RowSet reads no field names and ends with only the header row.
    if (rs.size() > 0) {
        for (const Field& f : fields) {
            // Each field's RowSet column is looked up once; -1 for a Field without a name.
            source.push_back(f.name.isEmpty() ? -1 : rs.fieldIndex(f.name));
            width = std::max(width, f.col + 1);
        }
    }
    // Fields past the grid's last column are skipped.
    width = std::min(width, cols());
    // The rows are made before the grid changes: a text that fails leaves it as it was.
    std::vector<QStringList> fresh;
    fresh.reserve(size_t(rs.size()));
    for (int r = 0; r < rs.size(); ++r) {
        // keep, when given, chooses which records become rows; a record it refuses leaves no row.
        if (keep && !keep(r)) continue;
        QStringList& cells = fresh.emplace_back();
        cells.resize(width);
        for (int i = 0; i < fields.size(); ++i) {
            const Field& f = fields[i];
            if (f.col < 0 || f.col >= width) continue;
            const int from = source[size_t(i)];
            const Value& v = from >= 0 ? rs.at(r, from) : null;
            // A Field without a text function shows the value's own string.
            cells[f.col] = f.text ? f.text(v) : v.toString();
        }
    }
    // setRows(1) remembers the current key, and addRows brings it back among the new rows.
    setRows(1);
    addRows(std::move(fresh));
}

int FlexGrid::addItem(const QString& tabText, int row)
{
    const int old = rows();
    // A row out of range appends after the last row.
    if (row < 1 || row > old) row = old;
    RowData rd;
    rd.cells = tabText.split(u'\t');
    // Tabs split columns; texts beyond the last column are dropped and trailing empty cells are
    // not stored.
    if (rd.cells.size() > cols()) rd.cells.resize(cols());
    while (!rd.cells.isEmpty() && rd.cells.last().isEmpty()) rd.cells.removeLast();
    const bool precise = !m_pending && m_pubIdentity && m_redraw;
    auto insert = [&] { m_rows.insert(m_rows.begin() + (row - 1), std::move(rd)); };
    if (precise) {
        m_model->insertRowsAt(row - 1, row - 1, [&] { insert(); m_pubCount = int(m_rows.size()); });
    } else {
        insert();
        invalidateLayout();
    }
    // Example: current row 4 and an item inserted at 2 make the current row 5, and rowColChange is
    // emitted.
    if (old > 1 && m_row >= row) {
        // The current row keeps its record, as the rows below it move down.
        ++m_row;
        if (m_rowSel >= row) ++m_rowSel;
        syncView();
        emit rowColChange();
    }
    // A list that had no data rows gets row 1 current here.
    afterRowCountChange(old);
    // The new row may carry the kept key.
    restoreKeyAt(row, rowKey(row));
    return row;
}

int FlexGrid::addRows(std::vector<QStringList> texts)
{
    const int old = rows();
    // Returns the grid index of the first new row; with no texts, the index where they would have
    // gone.
    if (texts.empty()) return old;
    const int n = int(texts.size());
    auto append = [&] {
        m_rows.reserve(m_rows.size() + texts.size());
        for (QStringList& cells : texts) {
            RowData rd;
            if (cells.size() > cols()) cells.resize(cols());
            while (!cells.isEmpty() && cells.last().isEmpty()) cells.removeLast();
            rd.cells = std::move(cells);
            m_rows.push_back(std::move(rd));
        }
    };
    if (!m_pending && m_pubIdentity && m_redraw) {
        // Example: old 1 (header only) and 3 texts insert model rows 0 to 2, grid rows 1 to 3, and
        // 1 is returned.
        m_model->insertRowsAt(old - 1, old + n - 2, [&] { append(); m_pubCount = int(m_rows.size()); });
    } else {
        append();
        invalidateLayout();
    }
    afterRowCountChange(old);
    // Only while a key is kept or watched are the new rows checked against it.
    for (int r = old; r < rows() && (m_keepPending || m_keepWatch); ++r) restoreKeyAt(r, rowKey(r));
    return old;
}

void FlexGrid::removeItem(int row)
{
    if (row < 1 || row >= rows()) return;
    finishEditing();
    const int old = rows();
    const bool precise = !m_pending && m_pubIdentity && m_redraw;
    auto erase = [&] {
        // A removed hidden row also leaves the hidden count.
        if (m_rows[size_t(row - 1)].hidden) --m_hiddenRows;
        m_rows.erase(m_rows.begin() + (row - 1));
    };
    if (precise) {
        m_model->removeRowsAt(row - 1, row - 1, [&] { erase(); m_pubCount = int(m_rows.size()); });
    } else {
        erase();
        invalidateLayout();
    }
    // Rows below the removed one move up and the current row follows its record; a removed current
    // row leaves its index to the next row, held in range by afterRowCountChange.
    if (m_row > row) {
        --m_row;
        if (m_rowSel > row) --m_rowSel;
        syncView();
        emit rowColChange();
    }
    afterRowCountChange(old);
}

void FlexGrid::clear()
{
    finishEditing();
    rememberCurrentKey();
    // Texts, styles, merges and bindings go, but the row count, column shape, headers and hidden
    // flags stay.
    for (RowData& r : m_rows) {
        r.src = -1;
        r.cells.clear();
        r.style.reset();
        r.mergeFrom = r.mergeTo = -1;
    }
    // Spans are applied again, as every merge was dropped.
    applySpans();
    m_bound = RowSet();
    for (ColInfo& ci : m_cols) ci.bound = -1;
    // No model reset: the row count is unchanged, so a repaint shows the empty cells.
    if (!m_pending) {
        viewport()->update();
        verticalHeader()->viewport()->update();
    }
}

QString FlexGrid::clip() const
{
    // The block between the current cell and the selection's other corner.
    return clip(m_row, m_col, m_rowSel, m_colSel);
}

QString FlexGrid::clip(int r1, int c1, int r2, int c2) const
{
    // Corners come in either order and are clamped to the grid; row 0 copies the headers.
    orderRange(r1, c1, r2, c2);
    r1 = std::max(r1, 0);
    c1 = std::max(c1, 0);
    r2 = std::min(r2, rows() - 1);
    c2 = std::min(c2, cols() - 1);
    QString out;
    if (r1 > r2 || c1 > c2) return out;
    out.reserve((r2 - r1 + 1) * (c2 - c1 + 1) * 8);
    for (int r = r1; r <= r2; ++r) {
        // Rows are separated by newlines with none after the last, cells by tabs; sanitizeClip
        // treats each cell's text.
        if (r > r1) out += u'\n';
        for (int c = c1; c <= c2; ++c) {
            if (c > c1) out += u'\t';
            out += sanitizeClip(textMatrix(r, c));
        }
    }
    return out;
}

void FlexGrid::sort(int col, bool ascending)
{
    if (col < 0 || col >= cols() || m_rows.size() < 2) return;
    finishEditing();
    const ColType t = m_cols[size_t(col)].type;
    std::vector<int> order(m_rows.size());
    std::iota(order.begin(), order.end(), 0);
    // Numbers and Booleans sort on valueMatrix, so ascending puts checked Booleans (-1) before
    // unchecked ones (0).
    if (numericType(t) || t == ColType::Boolean) {
        std::vector<double> key(m_rows.size());
        for (size_t i = 0; i < key.size(); ++i) key[i] = valueMatrix(int(i) + 1, col);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return ascending ? key[size_t(a)] < key[size_t(b)] : key[size_t(b)] < key[size_t(a)];
        });
    } else if (t == ColType::Date) {
        std::vector<qint64> key(m_rows.size());
        for (size_t i = 0; i < key.size(); ++i) {
            const RowData& r = m_rows[i];
            const ColInfo& ci = m_cols[size_t(col)];
            const QDateTime d = r.src >= 0 && ci.bound >= 0 ? m_bound.at(r.src, ci.bound).toDateTime()
                                                            : parseDateText(cellText(r, col));
            // Dates sort on milliseconds since the epoch; a cell that reads no date gets the
            // smallest value, first ascending and last descending.
            key[i] = d.isValid() ? d.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
        }
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return ascending ? key[size_t(a)] < key[size_t(b)] : key[size_t(b)] < key[size_t(a)];
        });
    } else {
        std::vector<QString> key(m_rows.size());
        for (size_t i = 0; i < key.size(); ++i) key[i] = cellText(m_rows[i], col);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            // Other columns sort their text case-insensitively; every branch is stable, so equal
            // keys keep their order.
            const int cmp = QString::compare(key[size_t(a)], key[size_t(b)], Qt::CaseInsensitive);
            return ascending ? cmp < 0 : cmp > 0;
        });
    }
    std::vector<RowData> sorted;
    sorted.reserve(m_rows.size());
    // Whole rows move with their styles, bound record and hidden flag; m_row keeps its index, so
    // the current row is whichever record lands there.
    for (int i : order) sorted.push_back(std::move(m_rows[size_t(i)]));
    m_rows = std::move(sorted);
    // resetModel publishes the rows in their new order and rebuilds m_pub for hidden rows.
    resetModel();
}

// --- editing ---------------------------------------------------------------

void FlexGrid::setEditable(bool on)
{
    // A grid-wide switch; askBeforeEdit also needs the column's own flag.
    m_editable = on;
}

bool FlexGrid::colEditable(int col) const
{
    return col >= 0 && col < cols() && m_cols[size_t(col)].editable;
}

void FlexGrid::setColEditable(int col, bool on)
{
    if (col < 0 || col >= cols()) return;
    m_cols[size_t(col)].editable = on;
}

void FlexGrid::setEditableColumns(const QList<int>& list)
{
    m_editable = true;
    // Turns editing on and makes only the listed columns editable.
    for (int c = 0; c < cols(); ++c) m_cols[size_t(c)].editable = list.contains(c);
}

bool FlexGrid::isEditing() const
{
    return state() == QAbstractItemView::EditingState;
}

void FlexGrid::finishEditing()
{
    if (!isEditing()) return;
    // The editor is the viewport's direct child line edit carrying a flexRow property; the first
    // one found is committed and closed.
    for (QLineEdit* ed : viewport()->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly)) {
        if (!ed->property("flexRow").isValid()) continue;
        commitData(ed);
        closeEditor(ed, QAbstractItemDelegate::NoHint);
        return;
    }
}

void FlexGrid::setColAmountInput(int col, const AmountSpec& spec)
{
    if (col < 0 || col >= cols()) return;
    m_cols[size_t(col)].input = ColInfo::Input::Amount;
    m_cols[size_t(col)].amount = spec;
}

void FlexGrid::setColDateInput(int col)
{
    if (col < 0 || col >= cols()) return;
    m_cols[size_t(col)].input = ColInfo::Input::Date;
}

bool FlexGrid::askBeforeEdit(int row, int col)
{
    // The header row is never edited; a beforeEdit handler refuses by setting cancel.
    if (!m_editable || !colEditable(col) || row < 1) return false;
    bool cancel = false;
    emit beforeEdit(row, col, cancel);
    return !cancel;
}

void FlexGrid::commitEdit(int row, int col, const QString& text)
{
    // afterEdit follows every commit, even one whose text was unchanged.
    setTextMatrix(row, col, text);
    emit afterEdit(row, col);
}

void FlexGrid::toggleCheck(int row, int col)
{
    if (!askBeforeEdit(row, col)) return;
    // A toggle also asks beforeEdit first; on a Boolean column it writes "-1" or "0".
    setCellChecked(row, col, cellChecked(row, col) == Checked ? Unchecked : Checked);
    emit afterEdit(row, col);
}

// --- publication -----------------------------------------------------------

int FlexGrid::gridRowOf(int modelRow) const
{
    // Identity publication adds 1; otherwise m_pub gives the m_rows index. Example: with m_pub {0,
    // 2, 3} (index 1 hidden), model row 1 is index 2, grid row 3.
    if (modelRow < 0 || modelRow >= m_pubCount) return -1;
    return (m_pubIdentity ? modelRow : m_pub[size_t(modelRow)]) + 1;
}

int FlexGrid::modelRowOf(int gridRow) const
{
    // The header row and hidden rows have no model row (-1). m_pub is ascending, so a binary
    // search finds it: with {0, 2, 3}, grid row 2 gives -1 and grid row 4 gives 2.
    if (gridRow < 1) return -1;
    const int d = gridRow - 1;
    if (m_pubIdentity) return d < m_pubCount ? d : -1;
    auto it = std::lower_bound(m_pub.begin(), m_pub.end(), d);
    return it != m_pub.end() && *it == d ? int(it - m_pub.begin()) : -1;
}

void FlexGrid::invalidateLayout()
{
    // Any number of calls before the queued flush cost one reset; with redraw off nothing is
    // queued and setRedraw(true) resets instead.
    m_pending = true;
    if (m_flushQueued || !m_redraw) return;
    m_flushQueued = true;
    QMetaObject::invokeMethod(this, [this] {
        m_flushQueued = false;
        flush();
    }, Qt::QueuedConnection);
}

void FlexGrid::flush() const
{
    // const so that read-side methods such as cellRect and cellAt can bring the model up to date
    // before reading positions.
    if (m_pending && m_redraw) const_cast<FlexGrid*>(this)->resetModel();
}

void FlexGrid::resetModel()
{
    finishEditing();
    m_model->resetAll([&] {
        // With no hidden rows the map is the identity and m_pub's memory is freed; otherwise m_pub
        // lists the m_rows indexes of shown rows in order.
        if (m_hiddenRows == 0) {
            m_pubIdentity = true;
            m_pub.clear();
            m_pub.shrink_to_fit();
            m_pubCount = int(m_rows.size());
        } else {
            m_pubIdentity = false;
            m_pub.clear();
            m_pub.reserve(m_rows.size() - size_t(m_hiddenRows));
            for (size_t i = 0; i < m_rows.size(); ++i)
                if (!m_rows[i].hidden) m_pub.push_back(int(i));
            m_pubCount = int(m_pub.size());
        }
        m_pending = false;
    });
    // A reset loses section sizes and the current index, so both are applied again.
    applyColumns();
    syncView();
}

void FlexGrid::cellUpdated(int row, int col)
{
    // While a reset is pending or redraw is off nothing is signalled: the reset, or
    // setRedraw(true), repaints.
    if (m_pending || !m_redraw) return;
    const int mr = modelRowOf(row);
    if (mr < 0) return;
    if (col < m_fixedCols) {
        // The fixed column is the vertical header, so its cells change as header data.
        emit m_model->headerDataChanged(Qt::Vertical, mr, mr);
    } else {
        const QModelIndex i = m_model->index(mr, col - m_fixedCols);
        emit m_model->dataChanged(i, i);
    }
}

void FlexGrid::rowsUpdated(int r1, int r2)
{
    if (m_pending || !m_redraw || r1 > r2) return;
    // The range only decides whether to repaint; the whole viewport is repainted.
    viewport()->update();
}

void FlexGrid::setRedraw(bool on)
{
    if (m_redraw == on) return;
    m_redraw = on;
    if (!on) return;
    // Turning redraw on runs the deferred reset, or else repaints all three viewports.
    if (m_pending) {
        resetModel();
    } else {
        viewport()->update();
        verticalHeader()->viewport()->update();
        horizontalHeader()->viewport()->update();
    }
}

// --- current cell and selection ----------------------------------------------

void FlexGrid::syncView()
{
    // While a reset is pending, resetModel calls this once it has rebuilt the rows.
    if (m_pending) return;
    QItemSelectionModel* sm = selectionModel();
    // m_syncing keeps onViewCurrentChanged and onViewSelectionChanged from copying these changes
    // back.
    m_syncing = true;
    QModelIndex current;
    const int mr = modelRowOf(m_row);
    // viewCol moves a hidden current column to a shown one in the view while m_col keeps the
    // hidden one.
    if (mr >= 0 && m_col >= m_fixedCols && m_col < cols()) current = m_model->index(mr, viewCol(m_col) - m_fixedCols);

    // The data part of the selected block, over the rows in sight.
    QItemSelection sel;
    int r1 = std::max(std::min(m_row, m_rowSel), 1), r2 = std::min(std::max(m_row, m_rowSel), rows() - 1);
    int c1 = std::min(m_col, m_colSel), c2 = std::max(m_col, m_colSel);
    if (m_selMode != SelectionMode::Free) {
        // Row and list modes select every data column.
        c1 = m_fixedCols;
        c2 = cols() - 1;
    }
    c1 = std::max(c1, m_fixedCols);
    c2 = std::min(c2, cols() - 1);
    if (r1 <= r2 && c1 <= c2 && m_pubCount > 0) {
        int m1, m2;
        if (m_pubIdentity) {
            m1 = r1 - 1;
            m2 = std::min(r2 - 1, m_pubCount - 1);
        } else {
            m1 = int(std::lower_bound(m_pub.begin(), m_pub.end(), r1 - 1) - m_pub.begin());
            // Grid rows r1..r2 map to the shown model rows between them. Example: with m_pub {0,
            // 2, 3} and rows 2..3 (indexes 1..2), lower_bound gives 1 and upper_bound 2, so only
            // model row 1 is selected.
            m2 = int(std::upper_bound(m_pub.begin(), m_pub.end(), r2 - 1) - m_pub.begin()) - 1;
        }
        if (m1 <= m2)
            sel.select(m_model->index(m1, c1 - m_fixedCols), m_model->index(m2, c2 - m_fixedCols));
    }
    // NoUpdate sets the current index without touching the selection, which the next call replaces
    // whole.
    if (current.isValid()) sm->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    else sm->clearCurrentIndex();
    sm->select(sel, QItemSelectionModel::ClearAndSelect);
    m_syncing = false;
}

int FlexGrid::viewCol(int col) const
{
    // The first shown column at or right of col, then to its left; col itself when every data
    // column is hidden.
    for (int c = col; c < cols(); ++c)
        if (!isColumnHidden(c - m_fixedCols)) return c;
    for (int c = col - 1; c >= m_fixedCols; --c)
        if (!isColumnHidden(c - m_fixedCols)) return c;
    return col;
}

void FlexGrid::setCurrent(int r, int c, int rs, int cs, bool)
{
    // rowColChange signals a move of the current cell, selChange any change of either corner; the
    // view is left to the caller's syncView.
    const bool moved = r != m_row || c != m_col;
    const bool selMoved = rs != m_rowSel || cs != m_colSel;
    m_row = r;
    m_col = c;
    m_rowSel = rs;
    m_colSel = cs;
    if (moved) emit rowColChange();
    if (moved || selMoved) emit selChange();
}

void FlexGrid::focusInEvent(QFocusEvent* e)
{
    // Getting the focus chooses no row: a grid whose current row is the
    // header keeps it, so actions that need a data row stay refused.
    const bool keepHeader = m_row == 0;
    const bool was = m_syncing;
    // m_syncing leaves the view's own choice of a current index on focus unrecorded, and syncView
    // then puts the header row back.
    if (keepHeader) m_syncing = true;
    QTableView::focusInEvent(e);
    m_syncing = was;
    if (keepHeader) syncView();
}

void FlexGrid::onViewCurrentChanged()
{
    if (m_syncing) return;
    const QModelIndex i = selectionModel()->currentIndex();
    if (!i.isValid()) return;
    const int r = gridRowOf(i.row());
    // The keys moved the row only: the current column stays the hidden one it stood in for.
    const int c = i.column() + m_fixedCols == viewCol(m_col) ? m_col : i.column() + m_fixedCols;
    // A model row that maps to no data row changes nothing.
    if (r < 1) return;
    // The selection collapses onto the new current cell, or onto its row up to the last column in
    // row and list modes.
    setCurrent(r, c, r, m_selMode == SelectionMode::Free ? c : cols() - 1, true);
}

void FlexGrid::onViewSelectionChanged()
{
    if (m_syncing) return;
    const QModelIndex cur = selectionModel()->currentIndex();
    if (!cur.isValid()) return;
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        if (!range.contains(cur)) continue;
        const int top = gridRowOf(range.top()), bottom = gridRowOf(range.bottom());
        const int left = range.left() + m_fixedCols, right = range.right() + m_fixedCols;
        // The range holding the current cell gives the other corner, on the side away from the
        // current row and column. Example: current row 5 in a range over rows 3 to 5 gives rowSel
        // 3.
        const int rs = m_row == top ? bottom : top;
        const int cs = m_selMode != SelectionMode::Free ? right : (m_col == left ? right : left);
        setCurrent(m_row, m_col, rs, cs, true);
        return;
    }
}

void FlexGrid::setRow(int r)
{
    if (r < 0 || r >= rows()) return;
    finishEditing();
    // Moving the current row collapses the selection onto it.
    setCurrent(r, m_col, r, m_selMode == SelectionMode::Free ? m_col : cols() - 1, false);
    syncView();
}

void FlexGrid::setCol(int c)
{
    if (c < 0 || c >= cols()) return;
    finishEditing();
    setCurrent(m_row, c, m_row, m_selMode == SelectionMode::Free ? c : cols() - 1, false);
    syncView();
}

void FlexGrid::setRowSel(int r)
{
    if (r < 0 || r >= rows()) return;
    // Moves only the selection's other corner; an open editor stays open.
    setCurrent(m_row, m_col, r, m_colSel, false);
    syncView();
}

void FlexGrid::setColSel(int c)
{
    if (c < 0 || c >= cols()) return;
    setCurrent(m_row, m_col, m_rowSel, c, false);
    syncView();
}

void FlexGrid::select(int row, int col, int rowSel, int colSel)
{
    const int maxR = rows() - 1, maxC = cols() - 1;
    finishEditing();
    // Out-of-range corners are clamped, not refused.
    setCurrent(std::clamp(row, 0, maxR), std::clamp(col, 0, maxC), std::clamp(rowSel, 0, maxR),
               std::clamp(colSel, 0, maxC), false);
    syncView();
}

void FlexGrid::setSelectionMode(SelectionMode m)
{
    m_selMode = m;
    switch (m) {
    case SelectionMode::Free:
        QTableView::setSelectionBehavior(QAbstractItemView::SelectItems);
        QTableView::setSelectionMode(QAbstractItemView::ContiguousSelection);
        break;
    case SelectionMode::ByRow:
        QTableView::setSelectionBehavior(QAbstractItemView::SelectRows);
        QTableView::setSelectionMode(QAbstractItemView::ContiguousSelection);
        break;
    case SelectionMode::ListBox:
        QTableView::setSelectionBehavior(QAbstractItemView::SelectRows);
        QTableView::setSelectionMode(QAbstractItemView::SingleSelection);
        break;
    }
    // Outside free mode the selection reaches the last column.
    if (m != SelectionMode::Free) m_colSel = cols() - 1;
    syncView();
}

QString FlexGrid::rowKey(int row) const
{
    if (row < 1 || row >= rows() || m_keyCols.isEmpty()) return {};
    // A single key column gives its text; several are joined with a separator, and a row whose key
    // parts are all empty gives an empty key, which never matches.
    if (m_keyCols.size() == 1) return textMatrix(row, m_keyCols.first());
    QStringList parts;
    bool any = false;
    for (int c : m_keyCols) {
        parts << textMatrix(row, c);
        any = any || !parts.last().isEmpty();
    }
    return any ? parts.join(QChar(0x1f)) : QString();
}

void FlexGrid::rememberCurrentKey()
{
    // A new fill: the watch of the last one is over.
    m_keepWatch = false;
    // A key still kept from an earlier step of the same fill is not replaced; the header row and
    // an empty key keep nothing.
    if (m_keepPending || m_row < 1 || m_row >= rows()) return;
    const QString key = rowKey(m_row);
    if (key.isEmpty()) return;
    m_keptKey = key;
    m_keepPending = true;
    m_keepWatch = false;
    // A fill runs in one go: a key not seen again by then is forgotten.
    const unsigned round = ++m_keepRound;
    QTimer::singleShot(0, this, [this, round] {
        if (round == m_keepRound) endKeep();
    });
}

void FlexGrid::endKeep() { m_keepPending = m_keepWatch = false; }

void FlexGrid::restoreKeyAt(int row, const QString& key)
{
    // Acts only while a key is kept or watched, and only for a row whose key equals it.
    if (!(m_keepPending || m_keepWatch) || row < 1 || row >= rows() || key.isEmpty() || key != m_keptKey) return;
    const int colSel = m_selMode == SelectionMode::Free ? m_col : cols() - 1;
    // A second row with the kept key (a list written over in place has its
    // rows above already filled): which one was meant cannot be told, so none
    // is current rather than a wrong one.
    bool repeated = m_keepWatch && row != m_row;
    // While pending, the rows above are searched; while watching, any row other than the current
    // one repeats the key.
    for (int r = 1; !m_keepWatch && r < row && !repeated; ++r) repeated = rowKey(r) == key;
    if (repeated) {
        endKeep();
        // The header row becomes current and the repeat is reported.
        setCurrent(0, m_col, 0, colSel, false);
        syncView();
        reportRepeatedKey(this, key);
        return;
    }
    // While watching, the current row seeing its own key again changes nothing.
    if (m_keepWatch) return;
    m_keepPending = false;
    // The first match turns pending into watching for the rest of the fill, so a second row with
    // the key can still be caught.
    m_keepWatch = true;
    if (row == m_row) return;
    setCurrent(row, m_col, row, colSel, false);
    syncView();
    // Scrolling waits for the event loop, after a queued reset has published the rows.
    QTimer::singleShot(0, this, [this] {
        if (m_row >= 1) showCell(m_row, m_col);
    });
}

void FlexGrid::restoreKeyInRows()
{
    // The scan stops as soon as the key is found repeated or the keep ends.
    for (int r = 1; r < rows() && (m_keepPending || m_keepWatch); ++r) restoreKeyAt(r, rowKey(r));
}

void FlexGrid::showCell(int row, int col)
{
    // A pending reset runs first, so the row has a model row.
    flush();
    const int mr = modelRowOf(row);
    if (mr < 0) return;
    // A fixed column scrolls to the first data column; a hidden row scrolls nowhere.
    const int c = std::max(col, m_fixedCols) - m_fixedCols;
    if (c < m_model->columnCount()) scrollTo(m_model->index(mr, c));
}

// --- mouse and keys --------------------------------------------------------

int FlexGrid::buttonNumber(Qt::MouseButton b)
{
    switch (b) {
    // The numbers passed by mouseDown and mouseUp; any other button gives 0.
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

QRect FlexGrid::cellRect(int row, int col) const
{
    flush();
    if (!validCell(row, col)) return {};
    if (row == 0) {
        // The corner above the fixed column has no rectangle.
        if (col < m_fixedCols) return {};
        const QHeaderView* h = horizontalHeader();
        const int s = col - m_fixedCols;
        if (h->isSectionHidden(s)) return {};
        // Header cells are given in the horizontal header's coordinates, fixed-column cells in the
        // vertical header's and data cells in the viewport's.
        return QRect(h->sectionViewportPosition(s), 0, h->sectionSize(s), h->height());
    }
    const int mr = modelRowOf(row);
    if (mr < 0) return {};
    if (col < m_fixedCols) {
        const QHeaderView* v = verticalHeader();
        return QRect(0, v->sectionViewportPosition(mr), v->width(), v->sectionSize(mr));
    }
    return visualRect(m_model->index(mr, col - m_fixedCols));
}

void FlexGrid::cellAt(const QPoint& pos, int& row, int& col) const
{
    flush();
    const int mr = rowAt(pos.y());
    const int mc = columnAt(pos.x());
    // -1 for a row or column outside the data area.
    row = mr < 0 ? -1 : gridRowOf(mr);
    col = mc < 0 ? -1 : mc + m_fixedCols;
}

void FlexGrid::changeEvent(QEvent* e)
{
    // Row height follows a new font, as set in the constructor.
    if (e->type() == QEvent::FontChange) verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    QTableView::changeEvent(e);
}

void FlexGrid::keyPressEvent(QKeyEvent* e)
{
    flush();   // the keys move over the rows as they are now
    if (state() == QAbstractItemView::EditingState) {
        // An open editor gets every key untouched.
        QTableView::keyPressEvent(e);
        return;
    }
    int key = e->key();
    // A keyDown handler that sets key to 0 swallows the key.
    emit keyDown(key, e->modifiers());
    if (key == 0) {
        e->accept();
        return;
    }
    int ascii = -1;
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: ascii = 13; break;
    case Qt::Key_Escape: ascii = 27; break;
    case Qt::Key_Backspace: ascii = 8; break;
    default:
        // Enter, Escape and Backspace get their character codes; any single character from space
        // up gets its own code.
        if (e->text().size() == 1 && e->text()[0].unicode() >= 32) ascii = e->text()[0].unicode();
    }
    if (ascii >= 0) {
        const int original = ascii;
        emit keyPress(ascii);
        // A keyPress handler may set ascii to 0 to swallow the key, or change it to another
        // character.
        if (ascii == 0) {
            e->accept();
            return;
        }
        if (ascii != original && ascii >= 32) {
            // A changed character goes to the view as a new event with that text and no key code,
            // so an editor opened by it gets the new character. Example: a handler turning 97 into
            // 65 makes the cell receive "A". A change to a code below 32 passes the original event
            // on.
            QKeyEvent replaced(QEvent::KeyPress, 0, e->modifiers(), QString(QChar(ascii)));
            QTableView::keyPressEvent(&replaced);
            e->setAccepted(replaced.isAccepted());
            return;
        }
    }
    QTableView::keyPressEvent(e);
}

void FlexGrid::keyReleaseEvent(QKeyEvent* e)
{
    int key = e->key();
    emit keyUp(key, e->modifiers());
    // As on key down, a handler that sets key to 0 swallows the release.
    if (key == 0) {
        e->accept();
        return;
    }
    QTableView::keyReleaseEvent(e);
}

void FlexGrid::mousePressEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    // The press cell is kept so the release can tell a click.
    cellAt(p, m_mouseRow, m_mouseCol);
    m_pressRow = m_mouseRow;
    m_pressCol = m_mouseCol;
    if (e->button() == Qt::LeftButton) QTableView::mousePressEvent(e);
    else e->accept();   // other buttons leave the current cell where it is
    emit mouseDown(buttonNumber(e->button()), m_mouseRow, m_mouseCol);
}

void FlexGrid::mouseReleaseEvent(QMouseEvent* e)
{
    cellAt(e->position().toPoint(), m_mouseRow, m_mouseCol);
    if (e->button() == Qt::LeftButton) QTableView::mouseReleaseEvent(e);
    else e->accept();
    emit mouseUp(buttonNumber(e->button()), m_mouseRow, m_mouseCol);
    // click needs a left release over the same cell as the press.
    if (e->button() == Qt::LeftButton && m_mouseRow == m_pressRow && m_mouseCol == m_pressCol) emit click();
}

void FlexGrid::mouseMoveEvent(QMouseEvent* e)
{
    cellAt(e->position().toPoint(), m_mouseRow, m_mouseCol);
    QTableView::mouseMoveEvent(e);
}

void FlexGrid::mouseDoubleClickEvent(QMouseEvent* e)
{
    cellAt(e->position().toPoint(), m_mouseRow, m_mouseCol);
    // Only the left button double-clicks.
    if (e->button() != Qt::LeftButton) {
        e->accept();
        return;
    }
    QTableView::mouseDoubleClickEvent(e);
    emit dblClick();
}

bool FlexGrid::atSectionEdge(int x) const
{
    // A press within a few pixels of a divider starts a resize, not a choice.
    const QHeaderView* h = horizontalHeader();
    const int s = h->logicalIndexAt(x);
    // A point outside every section counts as an edge and chooses no header; otherwise 3 pixels on
    // either side of a divider do.
    if (s < 0) return true;
    const int left = h->sectionViewportPosition(s);
    const int right = left + h->sectionSize(s);
    return x - left <= 3 || right - x <= 3;
}

void FlexGrid::headerMouse(QObject* header, QEvent* e)
{
    auto* me = static_cast<QMouseEvent*>(e);
    const QPoint p = me->position().toPoint();
    flush();
    if (header == horizontalHeader()->viewport()) {
        const int s = horizontalHeader()->logicalIndexAt(p.x());
        // A point on the horizontal header is row 0; one on the vertical header is the fixed
        // column, or -1 without one.
        m_mouseRow = 0;
        m_mouseCol = s < 0 ? -1 : s + m_fixedCols;
    } else {
        const int s = verticalHeader()->logicalIndexAt(p.y());
        m_mouseRow = s < 0 ? -1 : gridRowOf(s);
        m_mouseCol = m_fixedCols > 0 ? 0 : -1;
    }
    const int button = buttonNumber(me->button());
    // Choosing the header row makes it current: no record is chosen then.
    const bool choosesHeader = header == horizontalHeader()->viewport() && me->button() == Qt::LeftButton &&
                               m_mouseCol >= 0 && !atSectionEdge(p.x());
    auto chooseHeader = [&] {
        finishEditing();
        // The header row becomes current in the clicked column, with the selection collapsed onto
        // it.
        setCurrent(0, m_mouseCol, 0, m_mouseCol, true);
        syncView();
    };
    switch (e->type()) {
    case QEvent::MouseButtonPress:
        m_pressRow = m_mouseRow;
        m_pressCol = m_mouseCol;
        // A left press off the dividers chooses the header before mouseDown is emitted.
        if (choosesHeader) chooseHeader();
        emit mouseDown(button, m_mouseRow, m_mouseCol);
        break;
    case QEvent::MouseButtonRelease:
        emit mouseUp(button, m_mouseRow, m_mouseCol);
        // click is emitted as on data cells: a left release over the press cell.
        if (me->button() == Qt::LeftButton && m_mouseRow == m_pressRow && m_mouseCol == m_pressCol) emit click();
        break;
    case QEvent::MouseButtonDblClick:
        if (choosesHeader) chooseHeader();
        if (me->button() == Qt::LeftButton) emit dblClick();
        break;
    default: break;
    }
}

bool FlexGrid::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == horizontalHeader()->viewport() || watched == verticalHeader()->viewport()) {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            headerMouse(watched, e);
            break;
        case QEvent::MouseMove: {
            // Moves only track the cell under the mouse, as headerMouse does.
            auto* me = static_cast<QMouseEvent*>(e);
            const QPoint p = me->position().toPoint();
            if (watched == horizontalHeader()->viewport()) {
                const int s = horizontalHeader()->logicalIndexAt(p.x());
                m_mouseRow = 0;
                m_mouseCol = s < 0 ? -1 : s + m_fixedCols;
            } else {
                const int s = verticalHeader()->logicalIndexAt(p.y());
                m_mouseRow = s < 0 ? -1 : gridRowOf(s);
                m_mouseCol = m_fixedCols > 0 ? 0 : -1;
            }
            break;
        }
        default: break;
        }
    }
    // headerMouse consumes nothing: the event goes on to QTableView::eventFilter, whose result is
    // returned.
    return QTableView::eventFilter(watched, e);
}

} // namespace kelo
