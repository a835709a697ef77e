#pragma once
#include "../CompanyDb.h"
#include "platform/data/DbError.h"
#include <QLocale>
#include <sqlite3.h>
#include <cmath>
#include <initializer_list>
#include <utility>

// What the C++ handlers share: one transaction per option, the Error row,
// money in whole cents, day values, and the accounting lines that a payable
// document (of a receipt or entered directly) is given before it is posted.

namespace kelo::companydb {

// BEGIN IMMEDIATE ... COMMIT around one option; rolled back unless committed.
class Transaction {
public:
    explicit Transaction(CompanyDb& db) : m_db(db.handle())
    {
        if (!sqlite3_get_autocommit(m_db)) return;   // already inside the caller's
        if (sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(m_db)));
        m_own = true;
    }
    ~Transaction()
    {
        if (m_own) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit()
    {
        if (!m_own) return;
        if (sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(m_db)));
        m_own = false;
    }

private:
    sqlite3* m_db;
    bool m_own = false;
};

inline Params params(std::initializer_list<std::pair<const char*, Value>> values)
{
    Params p;
    for (const auto& [name, v] : values) p.set(QString::fromLatin1(name), v);
    return p;
}

inline RowSet query(CompanyDb& db, const char* sql, const Params& p = {}) { return db.run(QString::fromUtf8(sql), p); }

// The Error row, with the new key when the option hands one out.
inline RowSet answer(const QString& error, const char* keyName = nullptr, const Value& key = {})
{
    RowSet rs;
    QStringList cols{QStringLiteral("Error")};
    std::vector<Value> row{Value::text(error)};
    if (keyName) {
        cols << QString::fromLatin1(keyName);
        row.push_back(key);
    }
    rs.setColumns(cols);
    rs.appendRow(std::move(row));
    return rs;
}

// Money is compared and added in whole cents, never as raw doubles.
inline qint64 cents(double v) { return std::isfinite(v) ? std::llround(v * 100.0) : 0; }
inline double money(qint64 c) { return double(c) / 100.0; }

inline QString amountText(qint64 c)
{
    QLocale loc = QLocale::c();
    loc.setNumberOptions(QLocale::DefaultNumberOptions);
    return loc.toString(money(c), 'f', 2);
}

// A date sent as "dd-MMM-yyyy" (or as a date value), kept as the day alone.
inline Value dayValue(const Value& v)
{
    const QDateTime d = v.toDateTime();
    if (!d.isValid()) return {};
    return Value::text(sqlDateTime(QDateTime(d.date(), QTime(0, 0))));
}

inline QString stripAccount(QString code)
{
    code.remove(QLatin1Char('-'));
    code.remove(QLatin1Char('_'));
    code.remove(QLatin1Char(' '));
    return code;
}

inline QString systemText(CompanyDb& db, const char* column)
{
    RowSet s = db.run(QStringLiteral("SELECT %1 FROM SYSDATA LIMIT 1").arg(QString::fromLatin1(column)), {});
    return s.size() ? s.at(0, 0).toString() : QString();
}

// The document whose accounting lines are built: a receipt's document line
// (lines keyed by IdContrasenaDet, not yet of a payable document) or a
// payable document (lines keyed by IdCxP).
struct EntryOwner {
    enum Kind { ReceiptLine, PayableDocument };
    Kind kind = ReceiptLine;
    qint64 id = 0;
    qint64 value = 0;      // cents, document currency
    QString taxed;         // the type's Impuesto
    double rate = 1;       // to local currency
    QString payable;       // supplier's payable account
};

// One line of the user becomes the lines of the entry: the expense or
// account (exempt value plus the taxed value less VAT), the VAT of the taxed
// value, and the supplier's payable account for the whole, in local
// currency. Runs inside the caller's transaction; the answer is the Error row.
RowSet addEntryLines(CompanyDb& db, const EntryOwner& owner, const Params& p);

// Why the owner's entry cannot be posted; empty when it can: it has lines,
// its Debe and Haber agree, and its values add up to the document's value.
QString entryLinesProblem(CompanyDb& db, const EntryOwner& owner);

} // namespace kelo::companydb
