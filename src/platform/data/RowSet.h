#pragma once
#include "Value.h"
#include <QStringList>
#include <memory>
#include <vector>

namespace kelo {

// The answer of one server call: named columns and rows, all in memory.
// A RowSet is a handle: copies share the rows and the read position, as the
// answers of the database layer do. Columns are found by name without regard
// to case. It holds its connection alive for as long as it lives.
class RowSet {
public:
    RowSet();

    // Building (drivers and tests).
    void setColumns(const QStringList& names);
    void reserveRows(int n);
    void appendRow(std::vector<Value> row);   // must have columnCount() values
    // Appends a row of nulls and returns its first cell, to be filled in place
    // (valid until the next row is added).
    Value* addRow();
    void setForwardOnly(bool f);              // server-side cursor: rowCount() is -1
    void setKeepAlive(std::shared_ptr<void> owner);

    int columnCount() const;
    QString columnName(int col) const;
    QStringList columnNames() const;
    int columnIndex(const QString& name) const;   // -1 when missing
    bool hasColumn(const QString& name) const { return columnIndex(name) >= 0; }
    // The column of a name; a name that is not in the answer raises DbError,
    // as the database layer does for a wrong name.
    int fieldIndex(const QString& name) const;

    // -1 on a forward-only answer, as a server-side cursor cannot be counted.
    int rowCount() const;
    int size() const;                              // rows held, always

    // Forward reading from the first row.
    bool eof() const;
    void moveNext();
    void moveFirst();
    int position() const;

    // Value of a column of the current row. A column that is not in the
    // answer raises DbError, as the database layer does for a wrong name.
    const Value& field(const QString& name) const;
    const Value& field(int col) const;
    const Value& at(int row, int col) const;
    const Value& at(int row, const QString& name) const;

    void close();
    bool isOpen() const;

private:
    struct Data;
    std::shared_ptr<Data> d;
};

} // namespace kelo
