/*
 * Shows the grid's published data rows to the view. Model rows map to grid rows through gridRowOf,
 * and model columns start after the fixed column; the fixed column's texts are shown as the
 * vertical header. data answers each role from the row's texts or bound value, its style and its
 * check. resetAll, insertRowsAt and removeRowsAt run the grid's own change between the begin and
 * end notifications, so the view never reads a half-made change.
 */
#include "FlexGridInternals.h"
#include "platform/format/DisplayFormat.h"
#include <QBrush>
#include <QFont>

namespace kelo {

using namespace flexgrid;

int FlexGridModel::columnCount(const QModelIndex& parent) const
{
    // With one fixed column, 5 grid columns make 4 model columns; max keeps an empty grid at 0.
    return parent.isValid() ? 0 : std::max(0, int(g->m_cols.size()) - g->m_fixedCols);
}

bool FlexGridModel::cell(const QModelIndex& i, int& r, int& c) const
{
    // A model row at or past the published count is stale.
    if (!i.isValid() || i.row() >= g->m_pubCount) return false;
    r = g->gridRowOf(i.row());
    c = i.column() + g->m_fixedCols;
    // The grid row must still exist, since rows can go before the model is published again.
    return r >= 1 && r <= int(g->m_rows.size()) && c < int(g->m_cols.size());
}

QVariant FlexGridModel::data(const QModelIndex& index, int role) const
{
    int r, c;
    if (!cell(index, r, c)) return {};
    const FlexGrid::RowData& rd = g->m_rows[size_t(r - 1)];
    const FlexGrid::ColInfo& ci = g->m_cols[size_t(c)];
    const bool boolean = ci.type == FlexGrid::ColType::Boolean;
    switch (role) {
    case Qt::DisplayRole:
        // Boolean columns show no text; their state comes only through CheckStateRole and the
        // delegate's box.
        return boolean ? QVariant() : QVariant(g->shownText(rd, c));
    case Qt::EditRole:
        // The editor takes the raw text, unformatted.
        return g->cellText(rd, c);
    case Qt::CheckStateRole: {
        const FlexGrid::CheckState s = g->cellChecked(r, c);
        if (s == FlexGrid::NoCheckbox) return {};
        return int(s == FlexGrid::Checked ? Qt::Checked : Qt::Unchecked);
    }
    case Qt::TextAlignmentRole: {
        Qt::Alignment a = Qt::AlignVCenter;
        // A merged cell is a heading across the row: it reads from its start.
        if (rd.mergeFrom == c && rd.mergeTo > c) return int(a | Qt::AlignLeft);
        switch (ci.align) {
        case FlexGrid::Align::Left: a |= Qt::AlignLeft; break;
        case FlexGrid::Align::Center: a |= Qt::AlignHCenter; break;
        case FlexGrid::Align::Right: a |= Qt::AlignRight; break;
        case FlexGrid::Align::General:
            // General alignment: numeric types right, Boolean centred, untyped columns right only
            // when DisplayFormat reads the shown text as a number, else left.
            if (numericType(ci.type)) a |= Qt::AlignRight;
            else if (boolean) a |= Qt::AlignHCenter;
            else if (ci.type == FlexGrid::ColType::Empty) {
                double v;
                a |= DisplayFormat::readNumber(g->shownText(rd, c), v) ? Qt::AlignRight : Qt::AlignLeft;
            } else a |= Qt::AlignLeft;
            break;
        }
        return int(a);
    }
    case Qt::ForegroundRole:
    case Qt::BackgroundRole:
    case Qt::FontRole: {
        // Cells without a style of their own, including past a shorter style list, take the view's
        // defaults.
        if (!rd.style || size_t(c) >= rd.style->size()) return {};
        const FlexGrid::CellStyle& s = (*rd.style)[size_t(c)];
        if (role == Qt::ForegroundRole) return s.hasFore ? QVariant(QBrush(QColor::fromRgb(s.fore))) : QVariant();
        if (role == Qt::BackgroundRole) return s.hasBack ? QVariant(QBrush(QColor::fromRgb(s.back))) : QVariant();
        if (!s.bold) return {};
        // Bold starts from the grid's own font, so family and size match the other cells.
        QFont f = g->font();
        f.setBold(true);
        return f;
    }
    default: return {};
    }
}

QVariant FlexGridModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o == Qt::Horizontal) {
        // Horizontal sections are model columns, so the header text is that of grid column section
        // + fixed columns.
        const int c = section + g->m_fixedCols;
        if (c < 0 || c >= int(g->m_cols.size())) return {};
        if (role == Qt::DisplayRole) return g->m_cols[size_t(c)].header;
        if (role == Qt::TextAlignmentRole) {
            const FlexGrid::Align a = g->m_cols[size_t(c)].align;
            // General and Left headers are both left-aligned.
            const Qt::Alignment h = a == FlexGrid::Align::Center  ? Qt::AlignHCenter
                                    : a == FlexGrid::Align::Right ? Qt::AlignRight
                                                                  : Qt::AlignLeft;
            return int(h | Qt::AlignVCenter);
        }
        return {};
    }
    // Without a fixed column the vertical header shows no text.
    if (g->m_fixedCols == 0 || section >= g->m_pubCount) return {};
    if (role == Qt::DisplayRole) {
        const int r = g->gridRowOf(section);
        if (r < 1 || r > int(g->m_rows.size())) return {};
        return g->cellText(g->m_rows[size_t(r - 1)], 0);
    }
    return {};
}

Qt::ItemFlags FlexGridModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    int r, c;
    if (!cell(index, r, c)) return f;
    if (g->m_editable && g->m_cols[size_t(c)].editable) {
        // Check boxes can be toggled only in an editable column of an editable grid.
        if (g->cellChecked(r, c) != FlexGrid::NoCheckbox) f |= Qt::ItemIsUserCheckable;
        // Boolean columns are toggled, never typed into.
        if (g->m_cols[size_t(c)].type != FlexGrid::ColType::Boolean) f |= Qt::ItemIsEditable;
    }
    return f;
}

void FlexGridModel::resetAll(const std::function<void()>& change)
{
    beginResetModel();
    // The change runs between begin and end, so the view sees the old or new rows, never a mix.
    change();
    endResetModel();
}

void FlexGridModel::insertRowsAt(int first, int last, const std::function<void()>& change)
{
    beginInsertRows({}, first, last);
    change();
    endInsertRows();
}

void FlexGridModel::removeRowsAt(int first, int last, const std::function<void()>& change)
{
    beginRemoveRows({}, first, last);
    change();
    endRemoveRows();
}

} // namespace kelo
