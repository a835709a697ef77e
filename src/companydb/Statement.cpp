#include "Statement.h"
#include "CommitChain.h"
#include "CompanyDb.h"
#include "platform/data/DbError.h"
#include <sqlite3.h>
#include <cmath>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kelo::companydb {

namespace {

bool isDateType(const char* decl)
{
    if (!decl) return false;
    const QByteArray d = QByteArray(decl).toUpper();
    return d.contains("DATE") || d.contains("TIME");
}

// A long answer repeats its texts down a column (a supplier's name on each of
// its documents, the report's date on every row) and a year holds few
// distinct days: a text equal to the one above shares that cell's value, and
// each text met before in its column (the first thousands) is read once and
// shared.
class ColumnTexts {
public:
    explicit ColumnTexts(bool dates) : m_dates(dates) {}

    // A cell of another type breaks the run of equal texts.
    void other() { m_aboveSet = false; }

    Value read(sqlite3_value* cell)
    {
        // The text's UTF-8 bytes as they lie in the row: read as a blob (no
        // conversion for a text), they need no copy to end them with a zero.
        // Their count first, which brings a text of another encoding to UTF-8.
        const int size = sqlite3_value_bytes(cell);
        const auto* b = static_cast<const char*>(sqlite3_value_blob(cell));
        const char* t = b ? b : "";
        const std::string_view bytes(t, b ? size_t(size) : 0);
        if (m_aboveSet && m_above == bytes) return m_aboveValue;
        Value v;
        auto known = m_seen.find(bytes);
        if (known != m_seen.end()) {
            v = known->second;
        } else {
            const QString s = QString::fromUtf8(t, qsizetype(bytes.size()));
            if (m_dates) {
                const QDateTime d = parseDateText(s);
                v = d.isValid() ? Value::dateTime(d) : Value::text(s);
            } else {
                v = Value::text(s);
            }
            if (m_seen.size() < kTextsKept) m_seen.emplace(std::string(bytes), v);
        }
        m_above.assign(bytes);
        m_aboveValue = v;
        m_aboveSet = true;
        return v;
    }

private:
    struct TextKey {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    static constexpr size_t kTextsKept = 4096;
    bool m_dates;
    std::string m_above;
    Value m_aboveValue;
    bool m_aboveSet = false;
    std::unordered_map<std::string, Value, TextKey, std::equal_to<>> m_seen;
};

} // namespace

Statement::Statement(sqlite3* db, const char* sql, int bytes, const char** tail)
{
    // A statement may be kept and run in a later transaction: what it may write counts when it runs.
    const StatementWrites writes(m_writes);
    m_prepared = sqlite3_prepare_v2(db, sql, bytes, &m_st, tail) == SQLITE_OK;
}

namespace {

// A writer's run is looked for by its transaction's end until it is finalized.
void finalize(sqlite3_stmt* st, unsigned writes)
{
    if (st && writes) forgetWriter(st);
    sqlite3_finalize(st);
}

} // namespace

Statement::~Statement() { finalize(m_st, m_writes); }

Statement::Statement(Statement&& other) noexcept
    : m_st(std::exchange(other.m_st, nullptr)), m_prepared(other.m_prepared), m_rc(other.m_rc), m_writes(other.m_writes)
{
}

Statement& Statement::operator=(Statement&& other) noexcept
{
    if (this != &other) {
        finalize(m_st, m_writes);
        m_st = std::exchange(other.m_st, nullptr);
        m_prepared = other.m_prepared;
        m_rc = other.m_rc;
        m_writes = other.m_writes;
    }
    return *this;
}

void Statement::bind(int index, const Value& v)
{
    switch (v.kind()) {
    case Value::Kind::Null: sqlite3_bind_null(m_st, index); break;
    case Value::Kind::Text: bindText(index, v.toString().toUtf8()); break;
    case Value::Kind::Number: {
        const double d = v.toDouble();
        if (d == std::floor(d) && std::fabs(d) < 9.0e15)
            sqlite3_bind_int64(m_st, index, static_cast<sqlite3_int64>(d));
        else
            sqlite3_bind_double(m_st, index, d);
        break;
    }
    case Value::Kind::DateTime: bindText(index, sqlDateTime(v.toDateTime()).toUtf8()); break;
    case Value::Kind::Blob: {
        const QByteArray b = v.toBlob();
        sqlite3_bind_blob(m_st, index, b.constData(), b.size(), SQLITE_TRANSIENT);
        break;
    }
    }
}

void Statement::bindText(int index, const QByteArray& utf8)
{
    sqlite3_bind_text(m_st, index, utf8.constData(), utf8.size(), SQLITE_TRANSIENT);
}

int Statement::columns() const { return sqlite3_column_count(m_st); }

bool Statement::next()
{
    // Counted before the step, which may commit on its own.
    if (m_writes && !sqlite3_stmt_busy(m_st)) countRun(m_st, m_writes);
    m_rc = sqlite3_step(m_st);
    return m_rc == SQLITE_ROW;
}

QString Statement::text(int column) const
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_st, column)));
}

qint64 Statement::integer(int column) const { return sqlite3_column_int64(m_st, column); }

int Statement::readAll(RowSet& rows)
{
    const int cols = sqlite3_column_count(m_st);
    std::vector<ColumnTexts> texts;
    if (cols > 0) {
        QStringList names;
        for (int c = 0; c < cols; ++c) names << QString::fromUtf8(sqlite3_column_name(m_st, c));
        rows.setColumns(names);
        texts.reserve(size_t(cols));
        for (int c = 0; c < cols; ++c) texts.emplace_back(isDateType(sqlite3_column_decltype(m_st, c)));
    }
    while (next()) {
        if (cols == 0) continue;
        // Cells are filled in place: no allocation per row beyond the values.
        Value* row = rows.addRow();
        for (int c = 0; c < cols; ++c) {
            // The cell's value is read once and then through the value calls,
            // which skip the statement checks each column call repeats (the
            // connection is used by one thread at a time).
            sqlite3_value* cell = sqlite3_column_value(m_st, c);
            const int type = sqlite3_value_type(cell);
            if (type != SQLITE_TEXT) texts[size_t(c)].other();
            switch (type) {
            case SQLITE_INTEGER: row[c] = Value::number(double(sqlite3_value_int64(cell))); break;
            case SQLITE_FLOAT: row[c] = Value::number(sqlite3_value_double(cell)); break;
            case SQLITE_TEXT: row[c] = texts[size_t(c)].read(cell); break;
            case SQLITE_BLOB: {
                const auto* b = static_cast<const char*>(sqlite3_value_blob(cell));
                row[c] = Value::blob(QByteArray(b, sqlite3_value_bytes(cell)));
                break;
            }
            default: break;   // null
            }
        }
    }
    return m_rc;
}

Transaction::Transaction(sqlite3* db, Lock lock) : m_db(db)
{
    if (!sqlite3_get_autocommit(m_db)) return;   // already inside the caller's
    if (sqlite3_exec(m_db, lock == Lock::Immediate ? "BEGIN IMMEDIATE" : "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        throw DbError(CompanyDb::errorText(m_db));
    m_own = true;
}

Transaction::Transaction(CompanyDb& db, Lock lock) : Transaction(db.handle(), lock) {}

Transaction::~Transaction()
{
    if (m_own) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::commit()
{
    if (!m_own) return;
    if (endTransaction(m_db) != SQLITE_OK) throw DbError(CompanyDb::errorText(m_db));
    m_own = false;
}

} // namespace kelo::companydb
