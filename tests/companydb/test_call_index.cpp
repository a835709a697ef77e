/*
 * Checks that the committed docs/calls.md and docs/schema.sql still equal what callIndex() and
 * schemaText() produce, and that the admin command writes the same text to a file. It also checks
 * each call in calls::allCalls(): CompanyDb answers it, it has one name and a description, and
 * answeredIn() places it in the expected handler or procedure file. Each *_data slot feeds rows to
 * the slot of the same name; lineDiff turns a mismatch into readable +/- lines. The last tests
 * check chosen index rows and that an ExecText built from a named call sends the expected
 * procedure, option and parameters.
 */
#include "support/SentCall.h"
#include "support/TestMain.h"
#include "calls/ServerCalls.h"
#include "admin/AdminCommands.h"
#include "companydb/CallIndex.h"
#include "companydb/CompanyDb.h"
#include "companydb/SchemaText.h"
#include "shell/shared/ExecText.h"
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

using namespace kelo;
using namespace kelo::companydb;

// Lets ExecText serve as a QTest column type, which namedCallSends_data needs.
Q_DECLARE_METATYPE(kelo::ExecText)

namespace {

// A call without an option has a null pointer there, which becomes a null QString; that null
// string is the "no option" value in the rows and lookups below.
QString optionOf(const calls::Call& c) { return c.option ? QString::fromLatin1(c.option) : QString(); }

QString readFile(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as an empty string rather than failing here.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

// The lines only one side has, marked "-" (committed) and "+" (generated).
QString lineDiff(const QString& committed, const QString& generated)
{
    const QStringList a = committed.split(QLatin1Char('\n'));
    const QStringList b = generated.split(QLatin1Char('\n'));
    // Lines are compared as sets: a line counts as shared if it occurs anywhere on the other side.
    // So "a\nb" against "b\na" yields no +/- lines, and neither do texts that differ only in how
    // often a line repeats.
    const QSet<QString> inA(a.begin(), a.end());
    const QSet<QString> inB(b.begin(), b.end());
    QStringList out;
    for (const QString& l : a)
        if (!inB.contains(l)) out << QStringLiteral("- ") + l;
    for (const QString& l : b)
        if (!inA.contains(l)) out << QStringLiteral("+ ") + l;
    // Reached only when the texts differ but hold the same set of lines, as in the reordering case
    // above.
    if (out.isEmpty()) out << QStringLiteral("(the same lines in another order)");
    return out.join(QLatin1Char('\n'));
}

} // namespace

class TestCallIndex : public QObject {
    Q_OBJECT
private slots:
    // The generated documents are what the program makes of them today:
    // docs/calls.md of the calls' names and the database's answers,
    // docs/schema.sql of the schema steps. KELO_WRITE_DOCS=1 rewrites them instead.
    void committedDocumentIsCurrent_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("command");
        QTest::newRow("calls") << "calls.md" << "calls-index";
        QTest::newRow("schema") << "schema.sql" << "schema";
    }

    void committedDocumentIsCurrent()
    {
        QFETCH(QString, document);
        QFETCH(QString, command);
        const QString path = QFINDTESTDATA(QStringLiteral("../../docs/") + document);
        // Any command other than "schema" compares against the call index.
        const QString generated = command == QLatin1String("schema") ? schemaText() : callIndex();
        const QString rewrite = QStringLiteral("`build/bin/kelo-admin %1 docs/%2`").arg(command, document);
        // Only the variable's presence is checked, so any value triggers the rewrite. The row is
        // then written and skipped, never compared.
        if (qEnvironmentVariableIsSet("KELO_WRITE_DOCS")) {
            const QString target =
                path.isEmpty() ? QStringLiteral(QT_TESTCASE_SOURCEDIR "/../../docs/") + document : path;
            QFile f(target);
            QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(target));
            f.write(generated.toUtf8());
            QSKIP("rewritten");
        }
        QVERIFY2(!path.isEmpty(), qPrintable(QStringLiteral("docs/%1 is missing: write it with %2").arg(document, rewrite)));
        const QString committed = readFile(path);
        if (committed != generated)
            QFAIL(qPrintable(QStringLiteral("docs/%1 is out of date; rewrite it with %2 "
                                            "(or KELO_WRITE_DOCS=1 test_call_index). Differences:\n%3")
                                 .arg(document, rewrite, lineDiff(committed, generated))));
    }

    // The same document/command rows as the committed-document test.
    void adminCommandWritesTheDocument_data() { committedDocumentIsCurrent_data(); }

    void adminCommandWritesTheDocument()
    {
        QFETCH(QString, document);
        QFETCH(QString, command);
        // The temporary folder and the file written in it are removed when the slot returns.
        QTemporaryDir dir;
        const QString file = dir.filePath(document);
        QString outText, errText;
        QTextStream out(&outText), err(&errText);
        QCOMPARE(runAdminCommand({command, file}, out, err), 0);
        QCOMPARE(readFile(file), command == QLatin1String("schema") ? schemaText() : callIndex());
        QVERIFY(errText.isEmpty());
    }

    void everyNamedCallIsAnswered_data()
    {
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<QString>("option");
        // One row per named call, tagged "procedure option" with "-" for no option, so a failure
        // names the call.
        for (const calls::Call* c : calls::allCalls())
            QTest::addRow("%s %s", c->procedure, c->option ? c->option : "-")
                << QString::fromLatin1(c->procedure) << optionOf(*c);
    }
    void everyNamedCallIsAnswered()
    {
        QFETCH(QString, procedure);
        QFETCH(QString, option);
        // Both must hold: CompanyDb claims the call, and the index can name the file that answers
        // it.
        QVERIFY(CompanyDb::answers(procedure, option));
        QVERIFY(!answeredIn(procedure, option).isEmpty());
    }

    // Comparing against an empty list makes a failure print every unanswered call.
    void noCallIsUnanswered() { QCOMPARE(unansweredCalls(), QStringList()); }

    // A new procedure block or handler option needs its name in calls/ServerCalls.h.
    void everyAnsweredOptionHasAName() { QCOMPARE(unnamedOptions(), QStringList()); }

    void oneNamePerOption()
    {
        QSet<QString> seen;
        QStringList twice;
        for (const calls::Call* c : calls::allCalls()) {
            // The key lowercases the procedure but not the option, so two names whose procedures
            // differ only in letter case, with the same option, count as duplicates.
            const QString k = QString::fromLatin1(c->procedure).toLower() + QLatin1Char(' ') + optionOf(*c);
            if (seen.contains(k)) twice << k;
            seen.insert(k);
            // Every named call also needs a non-empty description; a failure reports the call's
            // name.
            QVERIFY2(QByteArray(calls::describe(*c)).size() > 0, c->name);
        }
        QCOMPARE(twice, QStringList());
    }

    // The index says where each call is answered: the registering handler
    // file, found by the name it registers under, or the procedure file.
    void answeredWhereTheNameIsRegistered_data()
    {
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("where");
        // Turns a named call into the procedure and option strings that answeredIn() takes.
        auto row = [](const char* tag, const calls::Call& c, const char* where) {
            QTest::newRow(tag) << QString::fromLatin1(c.procedure) << optionOf(c) << QString::fromLatin1(where);
        };
        row("cheque", calls::SetPagosCxP::IssueCheque, "companydb/handlers/EmissionHandlers.cpp");
        row("posting", calls::SetPagosCxP::Post, "companydb/handlers/DocumentHandlers.cpp");
        row("petty cash", calls::SetPagosCxP::AttachFundToAdvance, "companydb/handlers/PettyCashHandlers.cpp");
        row("sql block", calls::SetPagosCxP::Delete, "companydb/procedures/zebSetPagosCxP.sql");
        row("no option, sql", calls::Permisos::Check, "companydb/procedures/zebPermisos.sql");
        row("no option, handler", calls::GetFelV2::DataSet, "companydb/handlers/EInvoicingHandlers.cpp");
        row("handler only procedure", calls::SetPagosSolicitudes::Authorise,
            "companydb/handlers/PaymentRequestHandlers.cpp");
        // An option no one answers must give an empty location, not a guess.
        QTest::newRow("unknown") << QStringLiteral("zebSetPagosCxP") << QStringLiteral("99") << QString();
    }
    void answeredWhereTheNameIsRegistered()
    {
        QFETCH(QString, procedure);
        QFETCH(QString, option);
        QFETCH(QString, where);
        QCOMPARE(answeredIn(procedure, option), where);
    }

    void indexRows_data()
    {
        QTest::addColumn<QString>("row");
        // Each expected row is a prefix of an index line: procedure, option, quoted name, file,
        // then the call's description.
        QTest::newRow("handler") << QStringLiteral(
            "| zebSetPagosCxP | 06 | `SetPagosCxP::IssueCheque` | companydb/handlers/EmissionHandlers.cpp | %1 |")
                                        .arg(QString::fromLatin1(calls::describe(calls::SetPagosCxP::IssueCheque)));
        QTest::newRow("block") << QStringLiteral(
            "| zebSetPagosCxP | 11 | `SetPagosCxP::Delete` | companydb/procedures/zebSetPagosCxP.sql | %1 |")
                                      .arg(QString::fromLatin1(calls::describe(calls::SetPagosCxP::Delete)));
        // A call without an option shows "(none)" in the option column.
        QTest::newRow("no option") << QStringLiteral(
            "| zebPermisos | (none) | `Permisos::Check` | companydb/procedures/zebPermisos.sql | %1 |")
                                          .arg(QString::fromLatin1(calls::describe(calls::Permisos::Check)));
        // A data-set row has no call name, and its prefix stops after the file column, so what
        // follows is not checked.
        QTest::newRow("data set") << QStringLiteral("| zebGetFelV2 | @Query=8 | (data set) | "
                                                    "companydb/procedures/zebGetFelV2.sql |");
    }
    void indexRows()
    {
        QFETCH(QString, row);
        const QStringList lines = callIndex().split(QLatin1Char('\n'));
        // Passes if any index line starts with the row; the failure message prints the expected
        // row.
        QVERIFY2(std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return l.startsWith(row); }),
                 qPrintable(row));
    }

    // A named call sends the literal pair it stands for.
    void namedCallSends_data()
    {
        QTest::addColumn<ExecText>("call");
        QTest::addColumn<test::SentCall>("sent");
        // Each row builds the call differently, and test::sent() reads back the procedure, option
        // and parameters that the built text sends.
        QTest::newRow("plain") << ExecText::call(calls::SetPagosCxP::IssueCheque).num(QStringLiteral("NumChe"), 7)
                               << test::SentCall("zebSetPagosCxP", "06", {{"NumChe", 7}});
        QTest::newRow("spaced") << ExecText::call(calls::GetMenu::Groups, QStringLiteral(" = "))
                                << test::SentCall("zebGetMenu", "A");
        // The option here goes out as a named OPCION parameter after an EXEC keyword, so the
        // expected call holds it as a parameter pair.
        QTest::newRow("EXEC OPCION") << ExecText::call(calls::GetUsuarios::Choosable,
                                                       {.keyword = QStringLiteral("EXEC"), .name = QStringLiteral("OPCION")})
                                     << test::SentCall("zebGetUsuarios", {{"OPCION", "C"}});
        QTest::newRow("number") << ExecText::call(calls::GetPagosCxP::JournalEntry, {.number = true})
                                << test::SentCall("zebGetPagosCxP", 23);
        // The procedure spelling given in the options replaces the call's own in what is sent.
        QTest::newRow("spelling") << ExecText::call(calls::GetFel::SpecialInvoicePrint,
                                                    {.eq = QStringLiteral(" = "), .procedure = QStringLiteral("zebGetFEL")})
                                  << test::SentCall("zebGetFEL", "09");
        QTest::newRow("no option") << ExecText::call(calls::GetVersion::Check).text(QStringLiteral("IdModulo"), QStringLiteral("KL"))
                                   << test::SentCall("zebGetVersion", {{"IdModulo", "KL"}});
        // The option is appended after the other parameter through opt(), so OPCION comes last
        // among the expected pairs.
        QTest::newRow("option last") << ExecText::proc(calls::SetUsuarios::ChangePassword)
                                            .text(QStringLiteral("IDUSUARIO"), QStringLiteral("ANA"))
                                            .opt(calls::SetUsuarios::ChangePassword, QStringLiteral("OPCION"))
                                     << test::SentCall("zebSetUsuarios", {{"IDUSUARIO", "ANA"}, {"OPCION", "02"}});
    }
    void namedCallSends()
    {
        QFETCH(ExecText, call);
        QFETCH(test::SentCall, sent);
        QCOMPARE(test::sent(call), sent);
    }
};

// KELO_TEST_MAIN supplies this test's main function.
KELO_TEST_MAIN(TestCallIndex)
#include "test_call_index.moc"
