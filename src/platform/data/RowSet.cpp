#include "RowSet.h"
#include "DbError.h"
#include <QHash>

namespace kelo {

namespace {
// Rows are kept in chunks of this many, so that a large answer grows without
// moving the rows it already holds.
constexpr int kChunkRows = 4096;
}

struct RowSet::Data {
    QStringList names;
    QHash<QString, int> index;   // lower-case name -> column
    QHash<QString, int> spelled; // each name as the answer spells it -> the same column
    int cols = 0;
    std::vector<std::vector<Value>> chunks;   // row-major, kChunkRows rows each
    size_t used = 0;                          // cells in use in the last chunk
    int rows = 0;
    int pos = 0;
    bool forwardOnly = false;
    bool open = true;
    std::shared_ptr<void> keepAlive;

    Value& cell(int row, int col)
    {
        return chunks[size_t(row / kChunkRows)][size_t(row % kChunkRows) * size_t(cols) + size_t(col)];
    }
};

RowSet::RowSet() : d(std::make_shared<Data>()) {}

void RowSet::setColumns(const QStringList& names)
{
    if (names.size() != d->cols) {   // rows of another shape cannot stay
        d->chunks.clear();
        d->used = 0;
        d->rows = 0;
        d->pos = 0;
    }
    d->names = names;
    d->cols = int(names.size());
    d->index.clear();
    for (int i = int(names.size()) - 1; i >= 0; --i) d->index.insert(names[i].toLower(), i);
    d->spelled.clear();
    for (const QString& n : names) d->spelled.insert(n, d->index.value(n.toLower()));
}

void RowSet::reserveRows(int n)
{
    if (d->chunks.empty()) d->chunks.emplace_back();
    if (d->chunks.size() == 1) {
        const size_t want = size_t(qBound(0, n, kChunkRows)) * size_t(d->cols);
        if (want > d->chunks[0].size()) d->chunks[0].resize(want);
    }
}

void RowSet::appendRow(std::vector<Value> row)
{
    Value* cells = addRow();
    const size_t n = qMin(row.size(), size_t(d->cols));
    for (size_t i = 0; i < n; ++i) cells[i] = std::move(row[i]);
}

Value* RowSet::addRow()
{
    if (d->cols == 0) {
        ++d->rows;
        return nullptr;
    }
    const size_t cols = size_t(d->cols);
    const size_t chunkCells = size_t(kChunkRows) * cols;
    if (d->chunks.empty() || d->used == chunkCells) {
        // The first chunk grows as needed (small answers stay small); later ones come whole.
        const bool first = d->chunks.empty();
        d->chunks.emplace_back();
        d->used = 0;
        if (!first) d->chunks.back().resize(chunkCells);
    }
    std::vector<Value>& chunk = d->chunks.back();
    if (d->used + cols > chunk.size()) chunk.resize(qMin(chunkCells, qMax(chunk.size() * 2, cols * 4)));
    Value* row = chunk.data() + d->used;
    d->used += cols;
    ++d->rows;
    return row;
}

void RowSet::setForwardOnly(bool f) { d->forwardOnly = f; }
void RowSet::setKeepAlive(std::shared_ptr<void> owner) { d->keepAlive = std::move(owner); }

int RowSet::columnCount() const { return d->names.size(); }
QString RowSet::columnName(int col) const { return d->names.value(col); }
QStringList RowSet::columnNames() const { return d->names; }
int RowSet::columnIndex(const QString& name) const
{
    // A layout's format event asks for its columns on every row, mostly
    // spelled as the answer spells them: found then without lower-casing.
    const auto it = d->spelled.constFind(name);
    if (it != d->spelled.cend()) return *it;
    return d->index.value(name.toLower(), -1);
}
int RowSet::rowCount() const { return d->forwardOnly ? -1 : d->rows; }
int RowSet::size() const { return d->rows; }
bool RowSet::eof() const { return d->pos >= d->rows; }
void RowSet::moveNext() { if (d->pos < d->rows) ++d->pos; }
void RowSet::moveFirst() { d->pos = 0; }
int RowSet::position() const { return d->pos; }

const Value& RowSet::at(int row, int col) const
{
    if (row < 0 || row >= d->rows || col < 0 || col >= d->cols)
        throw DbError(QStringLiteral("No existe la fila o la columna pedida (%1, %2)").arg(row).arg(col));
    return d->cell(row, col);
}

int RowSet::fieldIndex(const QString& name) const
{
    const int c = columnIndex(name);
    if (c < 0) throw DbError(QStringLiteral("No se encontró el elemento en la colección: %1").arg(name));
    return c;
}

const Value& RowSet::at(int row, const QString& name) const { return at(row, fieldIndex(name)); }

const Value& RowSet::field(int col) const
{
    if (eof()) throw DbError(QStringLiteral("BOF o EOF es True, o el registro actual se eliminó"));
    return at(d->pos, col);
}

const Value& RowSet::field(const QString& name) const { return field(fieldIndex(name)); }

void RowSet::close() { d->open = false; }
bool RowSet::isOpen() const { return d->open; }

} // namespace kelo
