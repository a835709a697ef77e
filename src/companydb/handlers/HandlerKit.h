#pragma once
#include "companydb/CompanyDb.h"
#include "companydb/Statement.h"
#include "platform/data/DbError.h"
#include <QLocale>
#include <sqlite3.h>
#include <cmath>
#include <initializer_list>
#include <utility>

// What the C++ handlers share: one transaction per option (Statement.h), the Error row,
// money in whole cents and day values. The accounting lines of a document are
// in EntryLines.h, the posting of journal entries in Posting.h and the reader
// of a payable document in PayableDocument.h.

namespace kelo::companydb {

inline Params params(std::initializer_list<std::pair<const char*, Value>> values)
{
    Params p;
    for (const auto& [name, v] : values) p.set(QString::fromLatin1(name), v);
    return p;
}

inline RowSet query(CompanyDb& db, const char* sql, const Params& p = {}) { return db.run(QString::fromUtf8(sql), p); }

// The answer of an option: the Error row ("" when it went through), with
// the keys the option hands out after it, e.g.
//   answer(error, {{"IdCxP", key}, {"IdDiario", entry}}).
RowSet answer(const QString& error, std::initializer_list<std::pair<const char*, Value>> keys = {});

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

// Today, as the server keeps a day.
inline QString todayText() { return sqlDateTime(QDateTime(QDate::currentDate(), QTime(0, 0))); }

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

} // namespace kelo::companydb
