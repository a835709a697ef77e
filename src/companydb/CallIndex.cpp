/*
 * Builds the Markdown index of server calls, and two lists of mismatches, by setting the named
 * calls from calls::allCalls() against what CompanyDb answers. Procedures are matched without
 * regard to case and options exactly, through key(). callIndex merges both sides into sorted maps,
 * then gives each option a name, a description and the place answeredIn finds for it.
 * unansweredCalls and unnamedOptions list what each side has that the other lacks.
 */
#include "CallIndex.h"
#include "CompanyDb.h"
#include "calls/ServerCalls.h"
#include <QMap>

namespace kelo::companydb {

namespace {

// A call with a null option counts as the empty option, so it meets a database entry that has no
// option.
QString optionOf(const calls::Call& c) { return c.option ? QString::fromLatin1(c.option) : QString(); }

// Only the procedure is lower-cased, so options "q" and "Q" stay different keys; the newline keeps
// the two parts apart.
QString key(const QString& procedure, const QString& option) { return procedure.toLower() + QLatin1Char('\n') + option; }

QHash<QString, const calls::Call*> namedCalls()
{
    QHash<QString, const calls::Call*> out;
    // If two calls share a key, the later one in allCalls() replaces the earlier.
    for (const calls::Call* c : calls::allCalls()) out.insert(key(QString::fromLatin1(c->procedure), optionOf(*c)), c);
    return out;
}

// The path from the source tree's src/ folder, as the index shows it.
QString fromSrc(const QString& file)
{
    // The last "/src/" wins, and at + 5 skips past it: "/work/kelo/src/companydb/A.cpp" gives
    // "companydb/A.cpp".
    const int at = file.lastIndexOf(QLatin1String("/src/"));
    if (at >= 0) return file.mid(at + 5);
    return file.startsWith(QLatin1String("src/")) ? file.mid(4) : file;
}

// A procedure file's block picked by the procedure's own handler (zebGetFelV2
// takes its data set by @Query): a part of that answer, not an option.
bool isDataSet(const QString& procedure, const QString& option)
{
    // Needs all three: a non-empty option, a handler registered for the procedure's empty option,
    // and a block for this option in the procedure file.
    return !option.isEmpty() && !CompanyDb::handlerFile(procedure, QString()).isEmpty() &&
           !CompanyDb::procedureBlock(procedure, option).isEmpty();
}

// The first comment lines of a block, as one line.
QString blockComment(const QString& block)
{
    QStringList out;
    for (const QString& line : block.split(QLatin1Char('\n'))) {
        const QString t = line.trimmed();
        // Blank lines before the comment are skipped. Any later line not starting with "--" ends
        // it, so "\n-- a\n--  b\nSELECT" gives "a b".
        if (t.isEmpty() && out.isEmpty()) continue;
        if (!t.startsWith(QLatin1String("--"))) break;
        out << t.mid(2).trimmed();
    }
    return out.join(QLatin1Char(' '));
}

// Escapes pipes so a description cannot split its Markdown table row.
QString cell(QString text) { return text.replace(QLatin1Char('|'), QLatin1String("\\|")); }

} // namespace

QString answeredIn(const QString& procedure, const QString& option)
{
    const QString handler = CompanyDb::handlerFile(procedure, option);
    if (!handler.isEmpty()) return fromSrc(handler);
    // A non-null but empty block still counts. The path takes the procedure's spelling from the
    // database, and falls through if no name matches.
    if (!CompanyDb::procedureBlock(procedure, option).isNull()) {
        for (const QString& p : CompanyDb::procedures())
            if (p.compare(procedure, Qt::CaseInsensitive) == 0)
                return QStringLiteral("companydb/procedures/%1.sql").arg(p);
    }
    if (CompanyDb::answers(procedure, option)) return QStringLiteral("a handler registered without a name");
    return {};
}

QString callIndex()
{
    // Named calls are looked up by key() later, so the spelling used for a row does not matter.
    const QHash<QString, const calls::Call*> named = namedCalls();
    // lower-case procedure -> its name as written, and its options
    QMap<QString, QString> spelling;
    QMap<QString, QStringList> options;
    for (const calls::Call* c : calls::allCalls()) {
        const QString p = QString::fromLatin1(c->procedure);
        // A call's spelling is set first; the database's spelling is used only for procedures no
        // call names.
        spelling.insert(p.toLower(), p);
        // May collect duplicates; they are removed per procedure when the rows are written.
        options[p.toLower()] << optionOf(*c);
    }
    for (const QString& p : CompanyDb::procedures()) {
        if (!spelling.contains(p.toLower())) spelling.insert(p.toLower(), p);
        for (const QString& o : CompanyDb::options(p))
            if (!options[p.toLower()].contains(o)) options[p.toLower()] << o;
    }

    QString out;
    out += QStringLiteral("# Server calls\n\n");
    out += QStringLiteral(
        "Every stored procedure option the program calls or the embedded company database answers: its name in\n"
        "`src/calls/ServerCalls.h` (used by the call sites and by the handler registrations alike), where the\n"
        "embedded database answers it, and what it does. Generated: rewrite it with\n"
        "`build/bin/kelo-admin calls-index docs/calls.md --replace`; test_call_index fails while it is out of date.\n\n");
    out += QStringLiteral("| procedure | option | name | answered in | what it does |\n");
    out += QStringLiteral("|---|---|---|---|---|\n");
    // The QMap is keyed by lower-case name, so rows come sorted by procedure regardless of case.
    for (auto it = spelling.constBegin(); it != spelling.constEnd(); ++it) {
        const QString& procedure = it.value();
        QStringList opts = options.value(it.key());
        opts.removeDuplicates();
        std::sort(opts.begin(), opts.end(), [](const QString& a, const QString& b) {
            // Data-set numbers in their order (2 before 10), then as text.
            bool na = false, nb = false;
            const int ia = a.toInt(&na), ib = b.toInt(&nb);
            // "2" comes before "10" by number. Pairs that are not both numbers, or are equal as
            // numbers ("02" and "2"), fall back to text order, so "10" comes before "A".
            if (na && nb && ia != ib) return ia < ib;
            return a < b;
        });
        for (const QString& o : opts) {
            QString option = o.isEmpty() ? QStringLiteral("(none)") : o;
            QString name;
            QString does;
            if (const calls::Call* c = named.value(key(procedure, o))) {
                // For example, zebSetPagosCxP gives `SetPagosCxP::<call name>`.
                const QString ns = procedure.startsWith(QLatin1String("zeb")) ? procedure.mid(3) : procedure;
                name = QStringLiteral("`%1::%2`").arg(ns, QString::fromLatin1(c->name));
                does = QString::fromLatin1(calls::describe(*c));
            } else if (isDataSet(procedure, o)) {
                option = QStringLiteral("@Query=%1").arg(o);
                name = QStringLiteral("(data set)");
                does = blockComment(CompanyDb::procedureBlock(procedure, o));
            } else {
                name = QStringLiteral("(no name)");
                does = blockComment(CompanyDb::procedureBlock(procedure, o));
            }
            const QString where = answeredIn(procedure, o);
            out += QStringLiteral("| %1 | %2 | %3 | %4 | %5 |\n")
                       .arg(procedure, option, name, where.isEmpty() ? QStringLiteral("(not answered)") : where,
                            cell(does));
        }
    }
    return out;
}

QStringList unansweredCalls()
{
    QStringList out;
    for (const calls::Call* c : calls::allCalls()) {
        const QString p = QString::fromLatin1(c->procedure);
        // Calls with a null option are checked under the empty option.
        if (!CompanyDb::answers(p, optionOf(*c))) out << QStringLiteral("%1 option '%2'").arg(p, optionOf(*c));
    }
    return out;
}

QStringList unnamedOptions()
{
    const QHash<QString, const calls::Call*> named = namedCalls();
    QStringList out;
    for (const QString& p : CompanyDb::procedures())
        for (const QString& o : CompanyDb::options(p))
            if (!named.contains(key(p, o)) && !isDataSet(p, o)) out << QStringLiteral("%1 option '%2'").arg(p, o);
    return out;
}

} // namespace kelo::companydb
