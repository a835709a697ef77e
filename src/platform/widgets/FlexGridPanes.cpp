#include "FlexGridInternals.h"
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>

// Merged cells and frozen columns. A merge is kept with its row, so that it
// follows the row through inserts, removals, sorting and filters; the view's
// spans are rebuilt from the rows after each publication. Frozen columns
// scroll by taking the scrolling columns left of leftCol out of sight: the
// view itself never scrolls sideways, so a merge that starts in a frozen
// column keeps reading from its start.

namespace kelo {

// The view's width of a column as applyColumns gives it, in sight or not.
int FlexGrid::paneWidthPx(int col) const
{
    const int w = widthPx(col);
    return w > 0 ? std::max(w, headerFitPx(col)) : w;
}

// --- merged cells ------------------------------------------------------------

void FlexGrid::setRowMerge(int row, int c1, int c2)
{
    if (row < 1 || row >= rows()) return;
    RowData& r = m_rows[size_t(row - 1)];
    c1 = std::max(c1, m_fixedCols);
    c2 = std::min(c2, cols() - 1);
    if (c2 <= c1) {
        if (r.mergeFrom < 0) return;
        r.mergeFrom = r.mergeTo = -1;
    } else {
        r.mergeFrom = qint16(c1);
        r.mergeTo = qint16(c2);
        m_anyMerge = true;
    }
    applySpans();
}

QPair<int, int> FlexGrid::rowMerge(int row) const
{
    if (row < 1 || row >= rows()) return {-1, -1};
    const RowData& r = m_rows[size_t(row - 1)];
    return {r.mergeFrom, r.mergeTo};
}

void FlexGrid::applySpans()
{
    if (m_pending || (!m_anyMerge && !m_spansShown)) return;
    clearSpans();
    m_spansShown = false;
    bool any = false;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const RowData& r = m_rows[i];
        if (r.mergeTo <= r.mergeFrom) continue;
        any = true;
        const int mr = modelRowOf(int(i) + 1);
        if (mr < 0 || r.mergeTo >= cols()) continue;
        setSpan(mr, r.mergeFrom - m_fixedCols, 1, r.mergeTo - r.mergeFrom + 1);
        m_spansShown = true;
    }
    m_anyMerge = any;
}

// --- frozen columns ------------------------------------------------------------

void FlexGrid::setFrozenCols(int n)
{
    n = std::clamp(n, 0, std::max(0, cols() - m_fixedCols));
    if (n == m_frozenCols) return;
    m_frozenCols = n;
    m_leftCol = firstScrollCol();
    if (n > 0) setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    horizontalHeader()->setOffset(0);
    applyColumns();
    updateGeometries();
}

void FlexGrid::setLeftCol(int c)
{
    if (m_frozenCols == 0) return;
    c = std::clamp(c, firstScrollCol(), std::max(firstScrollCol(), cols() - 1));
    if (c == m_leftCol) return;
    m_leftCol = c;
    applyScrolledOff();
    syncScrollBar();
}

void FlexGrid::applyScrolledOff()
{
    const bool was = m_applyingWidths;
    m_applyingWidths = true;
    for (int c = firstScrollCol(); c < cols(); ++c)
        QTableView::setColumnHidden(c - m_fixedCols, m_cols[size_t(c)].hidden || scrolledOff(c));
    m_applyingWidths = was;
    horizontalHeader()->setOffset(0);
    viewport()->update();
}

// The bar counts the scrolling columns in sight that can be taken out of it:
// its value is how many of them lie left of leftCol.
void FlexGrid::syncScrollBar()
{
    if (m_frozenCols == 0) return;
    int frozenPx = 0;
    for (int c = m_fixedCols; c < firstScrollCol() && c < cols(); ++c)
        if (!m_cols[size_t(c)].hidden) frozenPx += paneWidthPx(c);
    const int room = viewport()->width() - frozenPx;
    std::vector<int> shown;   // scrolling columns the user has not hidden
    for (int c = firstScrollCol(); c < cols(); ++c)
        if (!m_cols[size_t(c)].hidden) shown.push_back(c);
    int fit = 0;
    for (int i = int(shown.size()) - 1, used = 0; i >= 0; --i) {
        used += paneWidthPx(shown[size_t(i)]);
        if (used > room) break;
        ++fit;
    }
    fit = std::max(fit, 1);
    const int maxValue = std::max(0, int(shown.size()) - fit);
    int value = int(std::lower_bound(shown.begin(), shown.end(), m_leftCol) - shown.begin());
    if (value > maxValue) {
        value = maxValue;
        m_leftCol = shown.empty() ? firstScrollCol() : shown[size_t(value)];
        applyScrolledOff();
    }
    QScrollBar* bar = horizontalScrollBar();
    m_settingBar = true;
    bar->setRange(0, maxValue);
    bar->setPageStep(fit);
    bar->setSingleStep(1);
    bar->setValue(value);
    m_settingBar = false;
}

void FlexGrid::bringColIntoSight(int col)
{
    if (m_frozenCols == 0 || col < firstScrollCol() || col >= cols() || m_cols[size_t(col)].hidden) return;
    if (col < m_leftCol) {
        setLeftCol(col);
        return;
    }
    int frozenPx = 0;
    for (int c = m_fixedCols; c < firstScrollCol(); ++c)
        if (!m_cols[size_t(c)].hidden) frozenPx += paneWidthPx(c);
    const int room = viewport()->width() - frozenPx;
    int left = m_leftCol;
    auto span = [&] {
        int px = 0;
        for (int c = left; c <= col; ++c)
            if (!m_cols[size_t(c)].hidden) px += paneWidthPx(c);
        return px;
    };
    while (left < col && span() > room) {
        ++left;
        while (left < col && m_cols[size_t(left)].hidden) ++left;
    }
    setLeftCol(left);
}

void FlexGrid::scrollContentsBy(int dx, int dy)
{
    if (m_frozenCols > 0 && dx != 0) {
        dx = 0;
        if (!m_settingBar) {
            const int value = horizontalScrollBar()->value();
            int seen = 0, target = firstScrollCol();
            for (int c = firstScrollCol(); c < cols(); ++c) {
                if (m_cols[size_t(c)].hidden) continue;
                target = c;
                if (seen++ == value) break;
            }
            if (target != m_leftCol) {
                m_leftCol = target;
                applyScrolledOff();
            }
        }
        if (dy == 0) return;
    }
    QTableView::scrollContentsBy(dx, dy);
}

void FlexGrid::updateGeometries()
{
    if (m_frozenCols == 0) {
        QTableView::updateGeometries();
        return;
    }
    {
        // The view would scroll sideways by itself; the frozen panes do instead.
        const QSignalBlocker block(horizontalScrollBar());
        QTableView::updateGeometries();
    }
    horizontalHeader()->setOffset(0);
    syncScrollBar();
}

void FlexGrid::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (m_frozenCols == 0 || !index.isValid()) {
        QTableView::scrollTo(index, hint);
        return;
    }
    bringColIntoSight(index.column() + m_fixedCols);
    QScrollBar* bar = horizontalScrollBar();
    const int keep = bar->value();
    {
        const QSignalBlocker block(bar);
        QTableView::scrollTo(index, hint);
        bar->setValue(keep);
    }
    horizontalHeader()->setOffset(0);
}

QModelIndex FlexGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex cur = currentIndex();
    if (m_frozenCols > 0 && cur.isValid() && (action == MoveLeft || action == MoveHome)) {
        // Hidden by scrolling, not by the screen: the columns left of leftCol come back into sight.
        const int c = cur.column() + m_fixedCols;
        if (action == MoveHome) {
            setLeftCol(firstScrollCol());
        } else {
            int prev = c - 1;
            while (prev >= m_fixedCols && m_cols[size_t(prev)].hidden) --prev;
            if (prev >= firstScrollCol() && scrolledOff(prev)) {
                setLeftCol(prev);
                return m_model->index(cur.row(), prev - m_fixedCols);
            }
        }
    }
    return QTableView::moveCursor(action, modifiers);
}

} // namespace kelo
