/*
 * Tests how the company database posts journal entries and how the server procedures post receipts
 * and payable documents. fixture builds a small catalog, and readyReceipt and readyDocument drive
 * a receipt or a document through its procedure options up to the point of posting. The tests then
 * install a trigger that aborts every insert into the entry lines, and check two things: that the
 * failing call leaves no partial rows, and that the same call succeeds once the trigger is
 * dropped. Other cases check entry numbering and balance, that a block of statements rolls back as
 * a whole, and that every server call named in the program's sources has exactly one handler.
 */
#include "support/TestCompany.h"
#include "calls/ServerCalls.h"
#include "support/TestMain.h"
#include "companydb/CompanyDb.h"
#include "companydb/handlers/Posting.h"
#include "platform/data/DbError.h"
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

using namespace kelo;
using companydb::CompanyDb;
using companydb::Params;

namespace {

// User name sent as IdUsuario on every call; the first test reads it back as the entry's creating
// user.
const QString kUser = QStringLiteral("ana");

// Minimal catalog for the payables procedures: the company row, the local currency Q at rate 1, an
// expense account and a payables account that both allow documents, supplier P1 paying through the
// payables account in Q, and document type 2 with no tax and not a credit note. readyReceipt and
// readyDocument use these keys, so a key changed here must change there too.
void fixture(test::TestCompany& co)
{
    co.sql("INSERT INTO SYSDATA (NOMCORP, IVA, IdAgencia, ContaFormatoCuentas) VALUES ('PRUEBA, S.A.', 12, 'SU', '#');"
           "INSERT INTO Monedas (IdMoneda, Descripcion, Signo, Tasa, Local) VALUES ('Q', 'QUETZALES', 'Q', 1, 1);"
           "INSERT INTO ContaCuentas (IdCuenta, Cuenta, Nivel, Detalle, RequiereSucursal, RequiereCentroCosto, "
           "  RequiereSeccion, UsoDocumentos) VALUES "
           "  ('610102001', 'PAPELERIA Y UTILES', 5, 1, 0, 0, 0, 1),"
           "  ('210101001', 'PROVEEDORES LOCALES', 5, 1, 0, 0, 0, 1);"
           "INSERT INTO Proveedores (IdProveedor, Nombre, IdMoneda, CuentaPagos, Activo) VALUES "
           "  ('P1', 'LIBRERIA EL ANGEL', 'Q', '210101001', 'S');"
           "INSERT INTO DocumentosGastos (IdDocGasto, Descripcion, IdCuenta, Impuesto, NotaCredito, Activo) VALUES "
           "  (2, 'RECIBO', '210101001', 'N', 0, 1);");
}

// Builds a procedure's parameters from name/value pairs. Each name is read as Latin-1, so names
// must be plain ASCII.
Params params(std::initializer_list<std::pair<const char*, Value>> values)
{
    Params p;
    for (const auto& [name, v] : values) p.set(QString::fromLatin1(name), v);
    return p;
}

// A fresh test company plus a way to call its procedures.
struct Company {
    test::TestCompany co;
    // Opens a new connection for each call and releases it when run returns, so the test's own SQL
    // through co never shares a connection with a call.
    RowSet run(const QString& procedure, std::initializer_list<std::pair<const char*, Value>> values)
    {
        auto db = CompanyDb::open(co.dbPath());
        return db->call(procedure, params(values));
    }
};

// Error column of the first row of a procedure's answer; the tests compare it with a null QString
// to assert that a step reported nothing.
QString err(const RowSet& rs) { return rs.at(0, QStringLiteral("Error")).toString(); }

// A pending receipt whose one document has its entry validated; returns the receipt.
qint64 readyReceipt(Company& c)
{
    // Every step goes through the receipts procedure; the option code picks the step, and each
    // later step needs the key the earlier one answered with.
    const QString set = QStringLiteral("zebSetPagosContrasenas");
    // Option 01 opens a receipt for supplier P1 in quetzales and answers with its IdContrasena.
    RowSet r = c.run(set, {{"Opcion", Value::text("01")},
                           {"IdProveedor", Value::text("P1")},
                           {"IdMoneda", Value::text("Q")},
                           {"FPago", Value::text("30-Apr-2024")},
                           {"IdUsuario", Value::text(kUser)}});
    // QCOMPARE returns from its enclosing function with no value, which a function returning
    // qint64 cannot do; the lambda called in place gives it a void body. A failed check only
    // leaves the lambda, so the helper goes on and the test is marked failed.
    [&] { QCOMPARE(err(r), QString()); }();
    const qint64 receipt = r.at(0, QStringLiteral("IdContrasena")).toInt();
    // Option 02 adds the 40.00 document of type 2, series B number 77, to the receipt and answers
    // with the new line's IdTabla.
    RowSet d = c.run(set, {{"Opcion", Value::text("02")},
                           {"IdContrasena", Value::number(double(receipt))},
                           {"IdDocGasto", Value::number(2)},
                           {"Serie", Value::text("B")},
                           {"Numero", Value::text("77")},
                           {"Fecha", Value::text("01-Apr-2024")},
                           {"Valor", Value::number(40)}});
    [&] { QCOMPARE(err(d), QString()); }();
    const qint64 line = d.at(0, QStringLiteral("IdTabla")).toInt();
    // Option 09 charges the whole 40 of that line to the expense account, and option 10 sets the
    // date of its entry; this leaves the receipt ready for the validation by option 07 that the
    // tests call.
    [&] {
        QCOMPARE(err(c.run(set, {{"Opcion", Value::text("09")},
                                 {"IdOrigen", Value::number(double(line))},
                                 {"IdCuenta", Value::text("610102001")},
                                 {"ValorE", Value::number(40)}})),
                 QString());
        QCOMPARE(err(c.run(set, {{"Opcion", Value::text("10")},
                                 {"IdOrigen", Value::number(double(line))},
                                 {"FechaPol", Value::text("02-Apr-2024")}})),
                 QString());
    }();
    return receipt;
}

// A pending payable document entered directly, with its lines; returns its key.
qint64 readyDocument(Company& c)
{
    // Same pattern for a payable document entered directly, without a receipt, through the
    // payables procedure.
    const QString set = QStringLiteral("zebSetPagosCxP");
    // Option 09 enters a 25.00 document of type 2, series C number 9, for P1 in quetzales and
    // answers with its IdCxP.
    RowSet r = c.run(set, {{"Opcion", Value::text("09")},
                           {"IdProveedor", Value::text("P1")},
                           {"IdDocGasto", Value::number(2)},
                           {"IdMoneda", Value::text("Q")},
                           {"Serie", Value::text("C")},
                           {"Numero", Value::text("9")},
                           {"Fecha", Value::text("01-Apr-2024")},
                           {"Vence", Value::text("30-Apr-2024")},
                           {"Valor", Value::number(25)},
                           {"Observaciones", Value::text("tinta")},
                           {"IdUsuario", Value::text(kUser)}});
    const qint64 id = r.at(0, QStringLiteral("IdCxP")).toInt();
    [&] {
        QCOMPARE(err(r), QString());
        // Option 18 charges the full 25 of the document to the expense account.
        QCOMPARE(err(c.run(set, {{"Opcion", Value::text("18")},
                                 {"IdCxP", Value::number(double(id))},
                                 {"IdCuenta", Value::text("610102001")},
                                 {"ValorE", Value::number(25)}})),
                 QString());
    }();
    return id;
}

// Aborts any insert into the entry lines with a known message. It is installed after the helpers
// have run, so every earlier step succeeds and the posting fails only once it starts writing entry
// lines; the tests then see whether the rows written before that point were rolled back.
const char* kFault = "CREATE TRIGGER falla BEFORE INSERT ON ContaDiarioDet "
                     "BEGIN SELECT RAISE(ABORT, 'falla inyectada'); END;";

} // namespace

// Each case builds its own company, so no case depends on another's data.
class TestPosting : public QObject {
    Q_OBJECT
private slots:
    // Entry numbers count separately per kind: two CP entries get 1 and 2, and the first NC entry
    // gets 1 again.
    void entriesAreNumberedPerKindAndBalanced()
    {
        test::TestCompany co;
        co.sql("INSERT INTO ContaCuentas (IdCuenta, Cuenta, Nivel, Detalle) VALUES ('1', 'A', 5, 1), ('2', 'B', 5, 1);");
        auto db = CompanyDb::open(co.dbPath());
        companydb::JournalEntry e;
        e.kind = QStringLiteral("CP");
        e.date = Value::text(QStringLiteral("2024-04-02 00:00:00"));
        e.detail = QStringLiteral("Prueba");
        e.user = kUser;
        // Amounts are given in hundredths: 1050 is stored as 10.50 in Debe and Haber, as checked
        // below. The first line also carries a branch and a cost center; the second leaves them
        // out.
        e.lines = {{QStringLiteral("1"), 1050, 0, QStringLiteral("01"), QStringLiteral("02")},
                   {QStringLiteral("2"), 0, 1050}};
        const auto first = companydb::postJournalEntry(*db, e);
        const auto second = companydb::postJournalEntry(*db, e);
        e.kind = QStringLiteral("NC");
        const auto other = companydb::postJournalEntry(*db, e);
        QCOMPARE(first.number, qint64(1));
        QCOMPARE(second.number, qint64(2));
        QCOMPARE(other.number, qint64(1));
        // Releases the connection before reading through co, so the checks read what the posting
        // left in the file.
        db.reset();
        RowSet lines = co.query("SELECT Linea, IdCuenta, IdSucursal, IdCentroCosto, Debe, Haber FROM ContaDiarioDet "
                                "WHERE IdDiario = ? ORDER BY Linea",
                                {Value::number(double(second.id))});
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.at(0, 0).toInt(), qint64(1));
        QCOMPARE(lines.at(0, 2).toString(), QStringLiteral("01"));
        QCOMPARE(lines.at(0, 3).toString(), QStringLiteral("02"));
        QCOMPARE(lines.at(0, 4).toDouble(), 10.5);
        QCOMPARE(lines.at(1, 5).toDouble(), 10.5);
        // Origen is checked on the NC entry and is CXP there too, so it does not follow the kind.
        // The user and detail come from the entry.
        QCOMPARE(co.scalar("SELECT Origen || '/' || IdUsuarioCrea || '/' || Detalle FROM ContaDiario WHERE IdDiario = ?",
                           {Value::number(double(other.id))}),
                 QStringLiteral("CXP/ana/Prueba"));
    }

    // Debits of 10.00 against credits of 9.99 must throw, and so must an entry with no lines;
    // neither may leave a header behind.
    void anEntryThatDoesNotBalanceIsRefused()
    {
        test::TestCompany co;
        auto db = CompanyDb::open(co.dbPath());
        companydb::JournalEntry e;
        e.kind = QStringLiteral("CP");
        e.date = Value::text(QStringLiteral("2024-04-02 00:00:00"));
        e.lines = {{QStringLiteral("1"), 1000, 0}, {QStringLiteral("2"), 0, 999}};
        QVERIFY_THROWS_EXCEPTION(DbError, companydb::postJournalEntry(*db, e));
        e.lines.clear();
        QVERIFY_THROWS_EXCEPTION(DbError, companydb::postJournalEntry(*db, e));
        db.reset();
        QCOMPARE(co.scalar("SELECT count(*) FROM ContaDiario"), QStringLiteral("0"));
    }

    // A fault in the middle of a receipt's validation (its entry lines cannot
    // be written) leaves nothing of it: no entry, no payable document, the
    // receipt pending with its lines; once the fault is gone it validates.
    void aFailedReceiptValidationLeavesNothing()
    {
        Company c;
        fixture(c.co);
        const qint64 receipt = readyReceipt(c);
        c.co.sql(kFault);
        const auto validate = [&] {
            return c.run(QStringLiteral("zebSetPagosContrasenas"), {{"Opcion", Value::text("07")},
                                                                    {"IdContrasena", Value::number(double(receipt))},
                                                                    {"IdUsuario", Value::text(kUser)}});
        };
        // QFAIL is reached only if validation returns normally, which would mean the trigger was
        // never hit.
        try {
            validate();
            QFAIL("the fault was not raised");
        } catch (const DbError& e) {
            QVERIFY2(e.text().contains("falla inyectada"), qPrintable(e.text()));
        }
        // After the failure, none of the validation's writes remain. There is no entry and no
        // payable document made from the receipt. The receipt is still in state P, its two detail
        // rows are still unattached to any document, and no receipt line points to one.
        QCOMPARE(c.co.scalar("SELECT count(*) FROM ContaDiario"), QStringLiteral("0"));
        QCOMPARE(c.co.scalar("SELECT count(*) FROM PagosCxPEnc"), QStringLiteral("0"));
        QCOMPARE(c.co.scalar("SELECT Estado FROM PagosContrasenas WHERE IdContrasena = ?", {Value::number(double(receipt))}),
                 QStringLiteral("P"));
        QCOMPARE(c.co.scalar("SELECT count(*) FROM PagosCxPDet WHERE IdCxP IS NULL"), QStringLiteral("2"));
        QCOMPARE(c.co.scalar("SELECT count(*) FROM PagosContrasenasDet WHERE IdCxP IS NOT NULL"), QStringLiteral("0"));

        // Without the trigger the same call succeeds: one entry of two lines, one payable
        // document, and the receipt in state V.
        c.co.sql("DROP TRIGGER falla;");
        QCOMPARE(err(validate()), QString());
        QCOMPARE(c.co.scalar("SELECT count(*) FROM ContaDiario"), QStringLiteral("1"));
        QCOMPARE(c.co.scalar("SELECT count(*) FROM ContaDiarioDet"), QStringLiteral("2"));
        QCOMPARE(c.co.scalar("SELECT count(*) FROM PagosCxPEnc"), QStringLiteral("1"));
        QCOMPARE(c.co.scalar("SELECT Estado FROM PagosContrasenas"), QStringLiteral("V"));
    }

    // Option 15 posts the document. On failure it stays in state P with a zero balance and no
    // entry key. After the trigger is dropped it moves to V with a balance of 25.0, equal to its
    // value, and its entry has two lines.
    void aFailedDocumentPostingLeavesItPending()
    {
        Company c;
        fixture(c.co);
        const qint64 doc = readyDocument(c);
        c.co.sql(kFault);
        const auto post = [&] {
            return c.run(QStringLiteral("zebSetPagosCxP"), {{"Opcion", Value::text("15")},
                                                           {"IdCxP", Value::number(double(doc))},
                                                           {"IdUsuario", Value::text(kUser)}});
        };
        QVERIFY_THROWS_EXCEPTION(DbError, post());
        QCOMPARE(c.co.scalar("SELECT count(*) FROM ContaDiario"), QStringLiteral("0"));
        QCOMPARE(c.co.scalar("SELECT Estado || '/' || Saldo || '/' || coalesce(IdDiario, '-') FROM PagosCxPEnc"),
                 QStringLiteral("P/0.0/-"));
        c.co.sql("DROP TRIGGER falla;");
        QCOMPARE(err(post()), QString());
        QCOMPARE(c.co.scalar("SELECT Estado || '/' || Saldo FROM PagosCxPEnc"), QStringLiteral("V/25.0"));
        QCOMPARE(c.co.scalar("SELECT count(*) FROM ContaDiarioDet"), QStringLiteral("2"));
    }

    // A procedure block with several statements is one transaction too.
    void aFailingStatementUndoesTheBlock()
    {
        test::TestCompany co;
        auto db = CompanyDb::open(co.dbPath());
        // The second insert repeats the key 'A' and is expected to fail; the first insert must be
        // undone with it, so no row 'A' remains.
        QVERIFY_THROWS_EXCEPTION(
            DbError, db->run("INSERT INTO Parametros (Parametro, Valor) VALUES ('A', '1');"
                             "INSERT INTO Parametros (Parametro, Valor) VALUES ('A', '2');",
                             {}));
        db.reset();
        QCOMPARE(co.scalar("SELECT count(*) FROM Parametros WHERE Parametro = 'A'"), QStringLiteral("0"));
    }

    // Every procedure and option the program sends has its answer, and no
    // option has two: a built-in handler may not stand in for a block.
    void everyCallOfTheProgramHasOneAnswer()
    {
        // The source tree, from this file's name as the compiler was given it.
        const QString self = QStringLiteral(__FILE__);
        // __FILE__ may be relative to where the compiler ran, so it is tried as it stands, from
        // the parent of the executable's folder, and from the current folder. The first that
        // exists fixes src as the src folder two levels above this file's folder.
        QString src;
        for (const QString& base : {QString(), QCoreApplication::applicationDirPath() + QStringLiteral("/../"),
                                    QDir::currentPath() + QLatin1Char('/')}) {
            const QFileInfo f(base + self);
            if (f.exists()) {
                src = QDir::cleanPath(f.absoluteDir().filePath(QStringLiteral("../../src")));
                break;
            }
        }
        // Fails, showing the path tried, when no source tree was found.
        QVERIFY2(QFileInfo(src).isDir(), qPrintable(self));
        // The program sends its calls by name (calls::SetPagosCxP::IssueCheque).
        static const QRegularExpression call(QStringLiteral("\\bcalls::(\\w+)::(\\w+)\\b"));
        // Call descriptions keyed by the names the sources use: the procedure without its first
        // three characters, then the call's name. zebSetPagosCxP becomes SetPagosCxP, which
        // matches calls::SetPagosCxP::IssueCheque.
        QHash<QString, const calls::Call*> named;
        for (const calls::Call* c : calls::allCalls()) {
            const QString procedure = QString::fromLatin1(c->procedure);
            named.insert(procedure.mid(3) + QStringLiteral("::") + QString::fromLatin1(c->name), c);
        }
        QSet<QString> seen;
        QStringList missing;
        QDirIterator it(src, {QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            // Files under companydb are skipped, so only the program's own calls are counted.
            if (file.contains(QStringLiteral("/companydb/"))) continue;
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(f.readAll());
            for (auto m = call.globalMatch(text); m.hasNext();) {
                const auto hit = m.next();
                // kProcedure names a procedure, not a call, so it has no description.
                if (hit.captured(2) == QLatin1String("kProcedure")) continue;
                const calls::Call* c = named.value(hit.captured(1) + QStringLiteral("::") + hit.captured(2));
                // A name in the sources with no call description fails here, showing the text that
                // matched.
                QVERIFY2(c, qPrintable(hit.captured(0)));
                const QString procedure = QString::fromLatin1(c->procedure);
                const QString option = c->option ? QString::fromLatin1(c->option) : QString();
                // A call without an option is keyed on its procedure and an empty option. Each
                // procedure and option pair is checked once, however many sources use it.
                const QString key = procedure + QLatin1Char(' ') + option;
                if (seen.contains(key)) continue;
                seen.insert(key);
                if (!CompanyDb::answers(procedure, option)) missing << key + QStringLiteral(" (") + QFileInfo(file).fileName() + QLatin1Char(')');
            }
        }
        // A low count would mean the pattern or the folder found few calls, and then the check for
        // missing answers would prove little.
        QVERIFY2(seen.size() > 20, qPrintable(QString::number(seen.size())));
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));

        // Spot checks of the lookups themselves. A known option is answered and an unknown one is
        // not. handlerConflict names a clash for a handled option and gives a null string for an
        // option nobody answers.
        QVERIFY(CompanyDb::answers("zebSetPagosContrasenas", "07"));
        QVERIFY(!CompanyDb::answers("zebSetPagosContrasenas", "99"));
        QVERIFY2(CompanyDb::handlerConflict("zebGetUsuarios", "C").contains("archivo de procedimiento"),
                 qPrintable(CompanyDb::handlerConflict("zebGetUsuarios", "C")));
        QVERIFY(CompanyDb::handlerConflict("zebSetPagosContrasenas", "07").contains("otro manejador"));
        QCOMPARE(CompanyDb::handlerConflict("zebSetPagosContrasenas", "99"), QString());
    }
};

KELO_TEST_MAIN(TestPosting)
#include "test_posting.moc"
