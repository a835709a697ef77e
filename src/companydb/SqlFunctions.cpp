/*
 * Registers six scalar SQL functions on a connection. Each reads its arguments as UTF-8 text,
 * calls CompanyDb helpers or Qt, and returns UTF-8 text for SQLite to copy, an integer, or null. A
 * missing argument usually gives null, but kelo_pwcheck gives 0 when only the password or salt is
 * null.
 */
#include "SqlFunctions.h"
#include "CompanyDb.h"
#include "platform/data/DbError.h"
#include <sqlite3.h>

namespace kelo::companydb {

namespace {

// GETDATE(): the server's local date and time.
void fnGetDate(sqlite3_context* ctx, int, sqlite3_value**)
{
    const QByteArray t = sqlDateTime(QDateTime::currentDateTime()).toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the text, because t is freed when the function returns.
    sqlite3_result_text(ctx, t.constData(), t.size(), SQLITE_TRANSIENT);
}

// kelo_pwhash(password, salt)
void fnPwHash(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // sqlite3_value_text gives null for SQL NULL and the text form of a number.
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const auto* s = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    if (!p || !s) {
        sqlite3_result_null(ctx);
        return;
    }
    try {
        const QByteArray h = CompanyDb::hashPassword(QString::fromUtf8(p), QString::fromUtf8(s)).toUtf8();
        sqlite3_result_text(ctx, h.constData(), h.size(), SQLITE_TRANSIENT);
    } catch (const DbError& e) {
        sqlite3_result_error(ctx, e.text().toUtf8().constData(), -1);
    }
}

// kelo_pwcheck(password, salt, stored): 1 when the password is the stored one.
void fnPwCheck(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const auto* s = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    const auto* h = reinterpret_cast<const char*>(sqlite3_value_text(argv[2]));
    // A null stored hash gives null. A null password or salt with a stored hash gives 0.
    if (!h) {
        sqlite3_result_null(ctx);
        return;
    }
    const bool ok = p && s && CompanyDb::checkPassword(QString::fromUtf8(p), QString::fromUtf8(s), QString::fromUtf8(h));
    sqlite3_result_int(ctx, ok ? 1 : 0);
}

// kelo_newsalt(): a fresh salt from CompanyDb::newSalt on every call.
void fnNewSalt(sqlite3_context* ctx, int, sqlite3_value**)
{
    const QByteArray s = CompanyDb::newSalt().toUtf8();
    sqlite3_result_text(ctx, s.constData(), s.size(), SQLITE_TRANSIENT);
}

// kelo_date(text): 'dd-MMM-yyyy' (or ISO) as 'yyyy-MM-dd HH:mm:ss'; null when not a date.
void fnDate(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    // Text that is no date gives an invalid QDateTime and so null.
    const QDateTime d = t ? parseDateText(QString::fromUtf8(t)) : QDateTime();
    if (!d.isValid()) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray s = sqlDateTime(d).toUtf8();
    sqlite3_result_text(ctx, s.constData(), s.size(), SQLITE_TRANSIENT);
}

// Case- and accent-blind LIKE helper: kelo_fold(text) folds for searching.
void fnFold(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    if (!t) {
        sqlite3_result_null(ctx);
        return;
    }
    // NFD splits an accented letter into its base and a nonspacing mark. Marks are dropped and the
    // rest uppercased, so "é" becomes "e" plus U+0301 and then "E".
    QString s = QString::fromUtf8(t).normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(s.size());
    for (QChar c : s)
        if (c.category() != QChar::Mark_NonSpacing) out += c.toUpper();
    const QByteArray b = out.toUtf8();
    sqlite3_result_text(ctx, b.constData(), b.size(), SQLITE_TRANSIENT);
}

} // namespace

void addSqlFunctions(sqlite3* db)
{
    // Not deterministic, so each use reads the clock again rather than SQLite reusing one value.
    sqlite3_create_function(db, "GETDATE", 0, SQLITE_UTF8, nullptr, fnGetDate, nullptr, nullptr);
    // Deterministic, so SQLite may evaluate it once for constant arguments and use it in index
    // expressions.
    sqlite3_create_function(db, "kelo_pwhash", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, fnPwHash, nullptr,
                            nullptr);
    sqlite3_create_function(db, "kelo_pwcheck", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, fnPwCheck, nullptr,
                            nullptr);
    // Not deterministic, so every row or call gets its own salt.
    sqlite3_create_function(db, "kelo_newsalt", 0, SQLITE_UTF8, nullptr, fnNewSalt, nullptr, nullptr);
    sqlite3_create_function(db, "kelo_date", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, fnDate, nullptr,
                            nullptr);
    sqlite3_create_function(db, "kelo_fold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, fnFold, nullptr,
                            nullptr);
}

} // namespace kelo::companydb
