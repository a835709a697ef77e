#include "RowSet.h"
#include "DbError.h"
#include <QHash>

namespace kelo {

struct RowSet::Data {
    QStringList names;
    QHash<QString, int> index;   // lower-case name -> column
    std::vector<Value> cells;    // row-major
    int rows = 0;
    int pos = 0;
    bool forwardOnly = false;
    bool open = true;
    std::shared_ptr<void> keepAlive;
};

RowSet::RowSet() : d(std::make_shared<Data>()) {}

void RowSet::setColumns(const QStringList& names)
{
    d->names = names;
    d->index.clear();
    for (int i = names.size() - 1; i >= 0; --i) d->index.insert(names[i].toLower(), i);
}

void RowSet::reserveRows(int n) { d->cells.reserve(size_t(n) * size_t(d->names.size())); }

void RowSet::appendRow(std::vector<Value> row)
{
    row.resize(d->names.size());
    for (auto& v : row) d->cells.push_back(std::move(v));
    ++d->rows;
}

void RowSet::setForwardOnly(bool f) { d->forwardOnly = f; }
void RowSet::setKeepAlive(std::shared_ptr<void> owner) { d->keepAlive = std::move(owner); }

int RowSet::columnCount() const { return d->names.size(); }
QString RowSet::columnName(int col) const { return d->names.value(col); }
QStringList RowSet::columnNames() const { return d->names; }
int RowSet::columnIndex(const QString& name) const { return d->index.value(name.toLower(), -1); }
int RowSet::rowCount() const { return d->forwardOnly ? -1 : d->rows; }
int RowSet::size() const { return d->rows; }
bool RowSet::eof() const { return d->pos >= d->rows; }
void RowSet::moveNext() { if (d->pos < d->rows) ++d->pos; }
void RowSet::moveFirst() { d->pos = 0; }
int RowSet::position() const { return d->pos; }

const Value& RowSet::at(int row, int col) const
{
    if (row < 0 || row >= d->rows || col < 0 || col >= d->names.size())
        throw DbError(QStringLiteral("No existe la fila o la columna pedida (%1, %2)").arg(row).arg(col));
    return d->cells[size_t(row) * size_t(d->names.size()) + size_t(col)];
}

const Value& RowSet::at(int row, const QString& name) const
{
    const int c = columnIndex(name);
    if (c < 0) throw DbError(QStringLiteral("No se encontró el elemento en la colección: %1").arg(name));
    return at(row, c);
}

const Value& RowSet::field(int col) const
{
    if (eof()) throw DbError(QStringLiteral("BOF o EOF es True, o el registro actual se eliminó"));
    return at(d->pos, col);
}

const Value& RowSet::field(const QString& name) const
{
    const int c = columnIndex(name);
    if (c < 0) throw DbError(QStringLiteral("No se encontró el elemento en la colección: %1").arg(name));
    return field(c);
}

void RowSet::close() { d->open = false; }
bool RowSet::isOpen() const { return d->open; }

} // namespace kelo
