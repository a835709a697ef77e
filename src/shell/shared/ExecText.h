#pragma once
#include "calls/Call.h"
#include "calls/ServerCalls.h"
#include "platform/data/Value.h"
#include <QDate>
#include <QString>
#include <vector>

namespace kelo {

// The command text of one server call, as a value. It records the procedure,
// its named parameters with their kinds, or a plain statement with "?"
// placeholders. render() gives the exact text that is shown and tested
// ("Exec zebGetMenu @Opcion = 'A', @IdModulo = 'KL'"); the drivers run it
// with bound parameters, so no value can change what runs.
class ExecText {
public:
    struct Param {
        QString name;     // without "@"
        Value value;
        QString eq;       // text between name and value: "=" or " = "
        QString lead;     // text before "@name": ", " or " , " ...
        bool bare = false;   // a text value rendered without quotes (digits)
    };

    // How a call site writes a named call where it is not "Exec proc @Opcion='NN'".
    struct Spelling {
        QString keyword = QStringLiteral("Exec");   // or "EXEC"
        QString name = QStringLiteral("Opcion");    // the option's parameter as written ("OPCION")
        QString eq = QStringLiteral("=");
        bool number = false;                        // @Opcion=23: the option as a number
        QString procedure;                          // the procedure's name in another case; empty: as named
    };

    ExecText() = default;

    // "Exec zebGetMenu" (keyword "Exec" or "EXEC" as the call site writes it).
    static ExecText proc(const QString& procedure, const QString& keyword = QStringLiteral("Exec"));
    // A named call: "Exec zebSetPagosCxP @Opcion='06'" for calls::SetPagosCxP::IssueCheque;
    // eq " = " for the spaced form. A call without option sends no @Opcion.
    static ExecText call(const calls::Call& c, const QString& eq = QStringLiteral("="));
    static ExecText call(const calls::Call& c, const Spelling& spelling);
    // Only the procedure of a named call, for a call site that sends its
    // option after other parameters (opt(c, ...)).
    static ExecText proc(const calls::Call& c, const QString& keyword = QStringLiteral("Exec"));
    // A plain statement; each "?" is taken by the next value of args.
    static ExecText sql(const QString& statement, std::vector<Value> args = {});

    // @Opcion='code' (a text); eq " = " for the spaced form.
    ExecText& opt(const QString& code, const QString& eq = QStringLiteral("="));
    // The option of a named call, under the parameter name the call site writes.
    ExecText& opt(const calls::Call& c, const QString& name = QStringLiteral("Opcion"), const QString& eq = QStringLiteral("="));
    ExecText& text(const QString& name, const QString& v, const QString& eq = QStringLiteral("="));
    ExecText& num(const QString& name, double v, const QString& eq = QStringLiteral("="));
    // A number as the user typed it: thousands separators are dropped ("1,234.50"
    // goes as 1234.5) and a text that is no number goes as 0, as ValNoCommas reads it.
    ExecText& numText(const QString& name, const QString& plain, const QString& eq = QStringLiteral("="));
    // A whole number typed as digits, kept whole beyond the 15 digits a
    // number holds: rendered bare, sent as its text. Leading zeros are
    // dropped and no digits give 0.
    ExecText& digits(const QString& name, const QString& digits, const QString& eq = QStringLiteral("="));
    // 'dd-MMM-yyyy' with English month abbreviations.
    ExecText& date(const QString& name, const QDate& d, const QString& eq = QStringLiteral("="));
    ExecText& null(const QString& name, const QString& eq = QStringLiteral("="));
    // Changes the separator before the last parameter added (", " by default).
    ExecText& lead(const QString& separator);

    bool isProcedure() const { return m_isProc; }
    bool isEmpty() const { return m_isProc ? m_proc.isEmpty() : m_sql.isEmpty(); }
    const QString& procedure() const { return m_proc; }
    const std::vector<Param>& params() const { return m_params; }
    // The value of @Opcion (any case); empty when the call has none.
    QString option() const;
    const Value* param(const QString& name) const;   // any case; nullptr when not sent

    const QString& statement() const { return m_sql; }
    const std::vector<Value>& args() const { return m_args; }

    // The text as the user or a developer sees it.
    QString render() const;

    // The form that the ODBC driver prepares: "EXEC proc @Opcion=?, @A=?" or the statement.
    QString prepared() const;
    // Values in the order of the placeholders of prepared().
    std::vector<Value> bound() const;

    static QString quote(const QString& s);         // 'it''s'
    static QString renderValue(const Value& v);

private:
    bool m_isProc = true;
    QString m_keyword;
    QString m_proc;
    std::vector<Param> m_params;
    QString m_sql;
    std::vector<Value> m_args;
};

} // namespace kelo
