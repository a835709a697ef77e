/*
 * Tests the kelo-admin commands, run either in this process through runAdminCommand or, for
 * permission cases, in a copy of this program started as another system user. The same main serves
 * both: with --como-kelo-admin as its first argument it runs the command and exits instead of
 * running the tests. The tests check that create, create-demo, calls-index and schema refuse to
 * overwrite without --replace, and that they refuse in Spanish where the user may not write,
 * leaving every file as it was. They also check that --year adds a consistent year of business
 * only to the demo, that a failed year leaves no open transaction, and that the demo logs in on
 * its first start. init points KELO_REGISTRY_FILE at a new file for every test.
 */
#include "support/CompanyCalls.h"
#include "support/OtherUser.h"
#include "support/ProgramEnds.h"
#include "support/TestCompany.h"
#include "support/TestMain.h"
#include "admin/AdminCommands.h"
#include "companydb/CompanyDb.h"
#include "companydb/DemoCompany.h"
#include "platform/os/Registry.h"
#include "platform/ui/UserDialogs.h"
#include "shell/SystemData.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/LoginState.h"
#include "shell/shared/ProgramEnd.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kelo;

namespace {

// Runs an admin command in this process and captures its standard and error text in out and err;
// each run clears both first.
struct Admin {
    QString out, err;
    int run(const QStringList& args)
    {
        out.clear();
        err.clear();
        QTextStream o(&out), e(&err);
        // The streams write into the strings, and flushing after the call puts all the text into
        // out and err before they are read.
        const int rc = companydb::runAdminCommand(args, o, e);
        o.flush();
        e.flush();
        return rc;
    }
};

// This program, run as kelo-admin: the arguments after it are the command's.
const char* const kAsAdmin = "--como-kelo-admin";

// kelo-admin's command, run by a copy of this program as a user of the
// system who is not the administrator (who may write anything).
struct AdminAsOtherUser {
    // out holds the copy's standard output, and err holds its error output without Qt's
    // QStandardPaths warnings.
    QString out, err;
    int run(const QStringList& args)
    {
        test::ProgramForOtherUsers bin;
        // When no copy is available for other users, err carries the reason and the result is -1,
        // which never equals the refusal code 1 the tests expect.
        if (bin.program().isEmpty()) {
            err = bin.error();
            return -1;
        }
        QProcess p;
        bin.runAs(p, 64101, 64101);
        p.start(bin.program(), QStringList{QString::fromLatin1(kAsAdmin)} + args);
        // Waits up to 120 seconds; a copy still running after that yields -1.
        if (!p.waitForFinished(120000)) return -1;
        out = QString::fromUtf8(p.readAllStandardOutput());
        // Qt's own warning of a user without a runtime folder is none of the command's.
        const QStringList lines = QString::fromUtf8(p.readAllStandardError()).split(u'\n');
        for (const QString& line : lines)
            if (!line.startsWith(QLatin1String("QStandardPaths: "))) err += line + u'\n';
        // Drops the newline added after the last kept line.
        err.chop(1);
        // A crash also gives -1, so only a normal exit passes its code on.
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
};

// Read and write for the owner alone; it is compared with a file's permissions masked by 0x7077,
// which keeps QFileDevice's owner, group and other bits and drops the current-user ones, so group
// and others must have no rights.
QFileDevice::Permissions ownerOnly() { return QFileDevice::ReadOwner | QFileDevice::WriteOwner; }

// Reads the Marca parameter that a test wrote into a company; a new file has none and yields an
// empty string, so the marker tells whether the user's file survived.
QString marker(const QString& db)
{
    auto h = companydb::CompanyDb::open(db);
    RowSet rs = h->execSql(QStringLiteral("SELECT Valor FROM Parametros WHERE Parametro = 'Marca'"), {});
    return rs.size() ? rs.at(0, 0).toString() : QString();
}

} // namespace

class TestAdmin : public QObject {
    Q_OBJECT
    QTemporaryDir m_registry;

private slots:
    void init()
    {
        // Each test gets its own registry file in m_registry, removed first so that none is left
        // from an earlier test.
        qputenv("KELO_REGISTRY_FILE", QDir(m_registry.path()).filePath("registry.ini").toUtf8());
        QFile::remove(QDir(m_registry.path()).filePath("registry.ini"));
    }
    void cleanup() { qunsetenv("KELO_REGISTRY_FILE"); }

    // The demo is written once; a second run refuses and leaves it as it
    // was, unless asked to replace it. Its files are the owner's alone.
    void createDemoNeverReplacesWithoutBeingTold()
    {
        QTemporaryDir dir;
        Admin admin;
        QCOMPARE(admin.run({"create-demo", dir.path()}), 0);
        const QString ini = QDir(dir.path()).filePath("Kelo.ini");
        const QString demo = QDir(dir.path()).filePath("demo.db");
        // Demo creation writes four files, and each must be readable and writable by its owner
        // alone.
        for (const QString& f : {ini, demo, QDir(dir.path()).filePath("central.db"), QDir(dir.path()).filePath("sucursal.db")})
            QCOMPARE(QFile::permissions(f) & 0x7077, ownerOnly());
        {
            auto h = companydb::CompanyDb::open(demo);
            h->execSql(QStringLiteral("INSERT INTO Parametros (Parametro, Valor) VALUES ('Marca', 'del usuario')"), {});
        }
        QFile iniFile(ini);
        QVERIFY(iniFile.open(QIODevice::Append));
        // The added section makes the ini differ from any newly written one, so an unchanged copy
        // proves it was not rewritten.
        iniFile.write("[PROPIO]\r\nA=1\r\n");
        iniFile.close();
        const QByteArray iniBefore = [&] {
            QFile f(ini);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();

        // A second run exits with 1, says that the files exist and names --replace.
        QCOMPARE(admin.run({"create-demo", dir.path()}), 1);
        QVERIFY2(admin.err.startsWith("Ya existe"), qPrintable(admin.err));
        QVERIFY2(admin.err.contains("--replace"), qPrintable(admin.err));
        QCOMPARE(marker(demo), QStringLiteral("del usuario"));
        QFile after(ini);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), iniBefore);
        after.close();

        // Without Kelo.ini, the database files are still not replaced.
        QVERIFY(QFile::remove(ini));
        // With the ini gone, the refusal names demo.db, the file still in the way.
        QCOMPARE(admin.run({"create-demo", dir.path()}), 1);
        QVERIFY2(admin.err.contains("demo.db"), qPrintable(admin.err));
        QCOMPARE(marker(demo), QStringLiteral("del usuario"));

        // --replace writes a new demo: the marker is gone and the ini is made again.
        QCOMPARE(admin.run({"create-demo", dir.path(), "--replace"}), 0);
        QCOMPARE(marker(demo), QString());
        QVERIFY(QFile::exists(ini));
    }

    void createNeverReplacesWithoutBeingTold()
    {
        QTemporaryDir dir;
        const QString db = QDir(dir.path()).filePath("nueva.db");
        Admin admin;
        QCOMPARE(admin.run({"create", db}), 0);
        QCOMPARE(QFile::permissions(db) & 0x7077, ownerOnly());
        {
            auto h = companydb::CompanyDb::open(db);
            h->execSql(QStringLiteral("INSERT INTO Parametros (Parametro, Valor) VALUES ('Marca', 'x')"), {});
        }
        // The refusal names the path that was given.
        QCOMPARE(admin.run({"create", db}), 1);
        QVERIFY2(admin.err.contains(db), qPrintable(admin.err));
        QCOMPARE(marker(db), QStringLiteral("x"));
        QCOMPARE(admin.run({"create", db, "--replace"}), 0);
        QCOMPARE(marker(db), QString());
        // An unknown command exits with 2, unlike a refusal's 1.
        QCOMPARE(admin.run({"otra"}), 2);
    }

    // calls-index and schema never write over a company file, not even with
    // --replace, and over another file only with it, as create; a folder's
    // name, or a name in a folder that is not there, is refused as the other
    // writers refuse it.
    void textsReplaceNoCompanyFile_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("there");   // at the name given: "empresa", "otro", "carpeta" or "falta" (its folder is missing)
        QTest::addColumn<bool>("replace");
        QTest::addColumn<QString>("told");    // how the refusal starts; "" when written
        for (const char* command : {"calls-index", "schema"}) {
            QTest::addRow("%s over a company file", command) << command << "empresa" << false << "El archivo nueva.db es una base de datos";
            QTest::addRow("%s over a company file with --replace", command)
                << command << "empresa" << true << "El archivo nueva.db es una base de datos";
            QTest::addRow("%s over another file", command) << command << "otro" << false << "Ya existe";
            // The only case that writes: another file, with --replace.
            QTest::addRow("%s over another file with --replace", command) << command << "otro" << true << "";
            for (const bool replace : {false, true}) {
                const char* with = replace ? " with --replace" : "";
                QTest::addRow("%s over a folder%s", command, with) << command << "carpeta" << replace << "No se pudo escribir el archivo";
                QTest::addRow("%s into a missing folder%s", command, with) << command << "falta" << replace << "No existe la carpeta";
            }
        }
    }

    void textsReplaceNoCompanyFile()
    {
        QFETCH(QString, command);
        QFETCH(QString, there);
        QFETCH(bool, replace);
        QFETCH(QString, told);
        QTemporaryDir dir;
        // For falta the folder is never made, so the path lies inside a folder that is not there.
        const QString file = QDir(dir.path()).filePath(there == "falta" ? "falta/nueva.db" : "nueva.db");
        if (there == "empresa") {
            companydb::CompanyDb::create(file, false);
        } else if (there == "carpeta") {
            QVERIFY(QDir().mkdir(file));
        } else if (there == "otro") {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("del usuario");
        }
        // Reads the file's bytes, or gives empty bytes when it cannot be opened (a folder or a
        // missing file).
        const auto contents = [&] {
            QFile f(file);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const QByteArray before = contents();
        QStringList args{command, file};
        if (replace) args << "--replace";
        Admin admin;
        const int rc = admin.run(args);
        if (told.isEmpty()) {
            QCOMPARE(rc, 0);
            // A successful write must change the bytes from what was there before.
            QVERIFY(contents() != before);
            return;
        }
        QCOMPARE(rc, 1);
        QVERIFY2(admin.err.startsWith(told), qPrintable(admin.err));
        // A refusal over another file must also say how to replace it.
        QVERIFY2(there != "otro" || admin.err.contains("--replace"), qPrintable(admin.err));
        QCOMPARE(admin.out, QString());
        QCOMPARE(contents(), before);
        // Afterwards only nueva.db may be in the folder, or nothing for falta, so no side file or
        // folder was made.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 there == "falta" ? QStringList() : QStringList{"nueva.db"});
        if (there == "carpeta") QCOMPARE(QDir(file).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }

    // Every command that writes a file is refused, in Spanish, where the
    // user may not write: a folder the user may not write in (or make a
    // folder in), a file the user may not change; and a folder given as the
    // file is called a folder. Nothing is written or made.
    void aPlaceTheUserMayNotWriteIsToldInSpanish_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("place");    // "carpeta ajena", "archivo ajeno", "carpeta nueva" (create-demo) or "carpeta"
        QTest::addColumn<QString>("told");     // how the refusal starts, "%1" for the place's folder
        // %1 is kept as text here and filled with the test's folder later; for create-demo,
        // arg("%1", "Kelo.ini") gives "No se pudo escribir el archivo %1/Kelo.ini: ...".
        const QString folderRefused =
            QStringLiteral("No se pudo escribir el archivo %1/%2: el usuario no tiene permiso para escribir en la carpeta %1.");
        const QString fileRefused = QStringLiteral("No se pudo escribir el archivo %1/abierta/%2: el usuario no tiene permiso "
                                                   "para cambiarlo.");
        for (const char* command : {"calls-index", "schema", "create", "create-demo"}) {
            // create-demo writes Kelo.ini into the folder it is given, while the other commands
            // write the file named.
            const QString file = qstrcmp(command, "create-demo") == 0 ? QStringLiteral("Kelo.ini") : QStringLiteral("nueva.db");
            QTest::addRow("%s into a folder the user may not write", command)
                << command << "carpeta ajena" << folderRefused.arg(QStringLiteral("%1"), file);
            QTest::addRow("%s over a file the user may not change", command)
                << command << "archivo ajeno" << fileRefused.arg(QStringLiteral("%1"), file);
        }
        QTest::newRow("create-demo into a folder it may not make")
            << "create-demo" << "carpeta nueva"
            << "No se pudo crear la carpeta %1/nueva: el usuario no tiene permiso para escribir en la carpeta %1.";
        // Only the three file commands are given a folder in place of a file.
        for (const char* command : {"calls-index", "schema", "create"})
            QTest::addRow("%s over a folder", command)
                << command << "carpeta" << "No se pudo escribir el archivo %1/nueva.db: es una carpeta.";
    }

    void aPlaceTheUserMayNotWriteIsToldInSpanish()
    {
        QFETCH(QString, command);
        QFETCH(QString, place);
        QFETCH(QString, told);
        // Every place except a plain folder needs the copy run as another user.
        const bool asOther = place != QLatin1String("carpeta");
        if (asOther && ::geteuid() != 0) QSKIP("only the administrator can run a copy as another user");
        QTemporaryDir tmp;
        // The canonical path is used to fill told, so the expected text matches the path the
        // command reports even if the temporary folder's path runs through a link.
        const QString dir = QDir(tmp.path()).canonicalPath();
        // Others may enter it, and write only in "abierta".
        QCOMPARE(::chmod(QFile::encodeName(dir).constData(), 0755), 0);
        QVERIFY(test::othersMayReach(dir + QStringLiteral("/x")));
        const bool demo = command == QLatin1String("create-demo");
        QString given = QDir(dir).filePath(QStringLiteral("nueva.db"));
        if (place == QLatin1String("carpeta")) {
            QVERIFY(QDir().mkdir(given));
        } else if (place == QLatin1String("archivo ajeno")) {
            // abierta is open to everyone (0777), but the file made in it belongs to the user
            // running the test, so the other user may write in the folder but is expected not to
            // change the file.
            const QString open = QDir(dir).filePath(QStringLiteral("abierta"));
            QVERIFY(QDir().mkdir(open));
            QCOMPARE(::chmod(QFile::encodeName(open).constData(), 0777), 0);
            // create-demo is given the folder and finds Kelo.ini in it, while the other commands
            // are given the file itself.
            given = demo ? open : QDir(open).filePath(QStringLiteral("nueva.db"));
            QFile f(demo ? QDir(open).filePath(QStringLiteral("Kelo.ini")) : given);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("del usuario");
        } else if (demo) {
            // carpeta nueva asks create-demo to make a folder inside dir, where others may not
            // write, while carpeta ajena gives it dir itself.
            given = place == QLatin1String("carpeta nueva") ? QDir(dir).filePath(QStringLiteral("nueva")) : dir;
        }
        // Builds a sorted list of every path under dir with its bytes in hex (empty for folders);
        // comparing it before and after proves that nothing was written or made.
        const auto everything = [&] {
            QStringList out;
            QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString f = it.next();
                QFile file(f);
                out << f + u'=' + QString::fromLatin1(file.open(QIODevice::ReadOnly) ? file.readAll().toHex() : "");
            }
            out.sort();
            return out;
        };
        const QStringList before = everything();
        QStringList args{command, given};
        // --replace is given so that the refusal concerns the right to change the file, not the
        // fact that it exists.
        if (place == QLatin1String("archivo ajeno")) args << QStringLiteral("--replace");
        AdminAsOtherUser other;
        Admin admin;
        const int rc = asOther ? other.run(args) : admin.run(args);
        const QString err = asOther ? other.err : admin.err;
        const QString out = asOther ? other.out : admin.out;
        QCOMPARE(rc, 1);
        QVERIFY2(err.startsWith(told.arg(dir)), qPrintable(err));
        // No English system text may appear; "ermission" catches both Permission and permission.
        for (const char* english : {"ermission", "writable", "denied", "File exists"})
            QVERIFY2(!err.contains(QLatin1String(english)), qPrintable(err));
        QCOMPARE(out, QString());
        QCOMPARE(everything(), before);
    }

    // Without --replace, a file that is already there is told as there, and
    // how to replace it, whether the user may change it or not; nothing is
    // written or made.
    void anExistingFileIsToldAsThereWhoeverMayWriteIt_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("mayChange");
        for (const char* command : {"calls-index", "schema", "create"})
            for (const bool mayChange : {false, true})
                QTest::addRow("%s over a file the user %s", command, mayChange ? "may change" : "may not change")
                    << command << mayChange;
    }

    void anExistingFileIsToldAsThereWhoeverMayWriteIt()
    {
        QFETCH(QString, command);
        QFETCH(bool, mayChange);
        if (::geteuid() != 0) QSKIP("only the administrator can run a copy as another user");
        QTemporaryDir tmp;
        const QString dir = QDir(tmp.path()).canonicalPath();
        // The folder is open to everyone, so only the file's own permissions differ between the
        // rows.
        QCOMPARE(::chmod(QFile::encodeName(dir).constData(), 0777), 0);
        QVERIFY(test::othersMayReach(dir + QStringLiteral("/x")));
        const QString file = QDir(dir).filePath(QStringLiteral("nueva.db"));
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("del usuario");
        }
        // 0666 lets the other user change the file and 0644 does not, yet the refusal must be the
        // same either way.
        QCOMPARE(::chmod(QFile::encodeName(file).constData(), mayChange ? 0666 : 0644), 0);
        const QStringList before = QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        AdminAsOtherUser other;
        QCOMPARE(other.run({command, file}), 1);
        QVERIFY2(other.err.startsWith(QStringLiteral("Ya existe %1: no se reemplaza.").arg(file)), qPrintable(other.err));
        QVERIFY2(other.err.contains(QStringLiteral("--replace")), qPrintable(other.err));
        QCOMPARE(other.out, QString());
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("del usuario"));
        QCOMPARE(QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
    }

    // --year adds a year of business to the demo company, with the same
    // logins; without it the demo stays small. Only create-demo takes it.
    void theYearIsAddedOnlyWhenAsked()
    {
        QTemporaryDir small, year;
        Admin admin;
        QCOMPARE(admin.run({"create-demo", small.path()}), 0);
        QCOMPARE(admin.run({"create-demo", "--year", year.path()}), 0);
        QVERIFY2(admin.out.contains(year.path()), qPrintable(admin.out));
        auto count = [](const QString& folder, const char* sql) {
            auto h = companydb::CompanyDb::open(QDir(folder).filePath("demo.db"));
            return h->execSql(QString::fromLatin1(sql), {}).at(0, 0).toInt();
        };
        // The small demo stays under 1000 documents, while the one with a year reaches at least
        // 100000.
        QVERIFY(count(small.path(), "SELECT count(*) FROM PagosCxPEnc") < 1000);
        QVERIFY(count(year.path(), "SELECT count(*) FROM PagosCxPEnc") >= 100000);
        // Every document whose supplier id starts with V has detail lines, and every such document
        // in state V has a journal entry.
        QVERIFY(count(year.path(), "SELECT count(*) FROM PagosCxPEnc x WHERE x.IdProveedor LIKE 'V%' AND NOT EXISTS "
                                   "(SELECT 1 FROM PagosCxPDet l WHERE l.IdCxP = x.IdCxP)") == 0);
        QVERIFY(count(year.path(), "SELECT count(*) FROM PagosCxPEnc x WHERE x.IdProveedor LIKE 'V%' AND x.Estado = 'V' "
                                   "AND x.IdDiario IS NULL") == 0);
        // A document's balance is its value less what the payments paid of it.
        QCOMPARE(count(year.path(), "SELECT count(*) FROM PagosCxPEnc x WHERE x.IdProveedor LIKE 'V%' AND x.Estado = 'V' "
                                    "AND round(x.Saldo, 2) <> round(x.Valor - (SELECT total(d.Valor) FROM "
                                    "BancosMovimientosDet d WHERE d.IdCxP = x.IdCxP), 2)"),
                 0);
        QVERIFY(count(year.path(), "SELECT count(*) FROM BancosMovimientos") >= 60000);
        QVERIFY(count(year.path(), "SELECT count(*) FROM PagosSolicitudes") >= 3000);
        QVERIFY(count(year.path(), "SELECT count(DISTINCT IdMoneda) FROM PagosCxPEnc") >= 3);
        QVERIFY(count(year.path(), "SELECT count(DISTINCT IdProveedor) FROM PagosCxPEnc") >= 100);
        // The year's entries balance, and its payments pay documents of their supplier.
        QVERIFY(count(year.path(), "SELECT count(*) FROM ContaDiario WHERE IdDiario IN (SELECT IdDiario FROM PagosCxPEnc "
                                   "WHERE IdProveedor LIKE 'V%' UNION SELECT IdDiario FROM BancosMovimientos WHERE "
                                   "IdProveedor LIKE 'V%')") >= 150000);
        // For each of these journal entries, the debits and credits, rounded to two decimals, must
        // cancel out.
        QCOMPARE(count(year.path(), "SELECT count(*) FROM (SELECT d.IdDiario FROM ContaDiarioDet d WHERE d.IdDiario IN "
                                    "(SELECT IdDiario FROM PagosCxPEnc WHERE IdProveedor LIKE 'V%' UNION SELECT IdDiario "
                                    "FROM BancosMovimientos WHERE IdProveedor LIKE 'V%') GROUP BY d.IdDiario "
                                    "HAVING round(sum(d.Debe) - sum(d.Haber), 2) <> 0)"),
                 0);
        // A payment line may only pay a document of the same supplier and the same currency.
        QCOMPARE(count(year.path(), "SELECT count(*) FROM BancosMovimientosDet d JOIN BancosMovimientos m ON "
                                    "m.IdMovBanco = d.IdMovBanco JOIN PagosCxPEnc x ON x.IdCxP = d.IdCxP "
                                    "WHERE m.IdProveedor LIKE 'V%' AND (x.IdProveedor <> m.IdProveedor "
                                    "OR x.IdMoneda <> m.IdMoneda)"),
                 0);
        // Joins the users and their Activo flags into one ordered text, so both demos must have
        // the same logins.
        auto users = [](const QString& folder) {
            auto h = companydb::CompanyDb::open(QDir(folder).filePath("demo.db"));
            const RowSet rs = h->execSql(QStringLiteral("SELECT group_concat(IdUsuario || ':' || Activo, ',') FROM "
                                                        "(SELECT IdUsuario, Activo FROM Usuarios ORDER BY IdUsuario)"),
                                         {});
            return rs.at(0, 0).toString();
        };
        QCOMPARE(users(year.path()), users(small.path()));

        QTemporaryDir other;
        // --year with create is a usage error (2); the message names the option and no file is
        // made.
        QCOMPARE(admin.run({"create", QDir(other.path()).filePath("nueva.db"), "--year"}), 2);
        QVERIFY2(admin.err.contains("--year"), qPrintable(admin.err));
        QVERIFY(!QFile::exists(QDir(other.path()).filePath("nueva.db")));
    }

    // A year that fails on its way leaves the demo company as it was, with
    // no transaction open: another copy can write to it, and the year can
    // be made again.
    void aFailedYearLeavesNoHalfYearNorTransaction()
    {
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath("demo.db");
        companydb::CompanyDb::create(path, true);
        auto h = companydb::CompanyDb::open(path);
        const QString documents = QStringLiteral("SELECT count(*) FROM PagosCxPEnc");
        const int before = h->execSql(documents, {}).at(0, 0).toInt();
        {
            // Until the end of this block, the statement that fills temp.kelo_volumen is
            // intercepted and throws a disk error, so the year fails with DbError.
            test::ScopedCall fails(QString(), QStringLiteral("INSERT INTO temp.kelo_volumen (Docs, Desde) VALUES (?, ?)"),
                                   [](companydb::CompanyDb&, const companydb::Params&) -> RowSet {
                                       throw DbError(QStringLiteral("disk I/O error"));
                                   });
            QVERIFY_THROWS_EXCEPTION(DbError, companydb::addYearOfBusiness(*h, 50));
        }
        // sqlite3_get_autocommit is nonzero only when no transaction is open on the handle.
        QVERIFY(sqlite3_get_autocommit(h->handle()));
        auto other = companydb::CompanyDb::open(path);
        QCOMPARE(other->execSql(documents, {}).at(0, 0).toInt(), before);
        // A no-op update on a second connection needs the write lock, so it passes only if the
        // failed year left none held.
        other->execSql(QStringLiteral("UPDATE Parametros SET Valor = Valor WHERE Parametro = 'FEL'"), {});
        // The year runs again on the same handle, and this time it adds documents.
        companydb::addYearOfBusiness(*h, 50);
        QVERIFY(other->execSql(documents, {}).at(0, 0).toInt() > before);
    }

    // The demo's first start goes straight on: creating it wrote the regional
    // values that the start-up rule checks.
    void theDemoLogsInOnItsFirstStart()
    {
        QTemporaryDir dir;
        Admin admin;
        QCOMPARE(admin.run({"create-demo", dir.path()}), 0);
        // Each regional value must read back as wanted under the current user's key, in the
        // registry file set in init.
        const QString key = QString::fromLatin1(RegionalSettingsKey);
        for (const RegionalValue& v : RegionalValues)
            QCOMPARE(ReadRegistryValue(RegistryRoot::CurrentUser, key, QString::fromLatin1(v.name)).toString(),
                     QString::fromLatin1(v.wanted));

        resetLoginState();
        test::ProgramEnds ends;
        // The login state points at the demo made above, as the demo user.
        ls().IniPath = QDir(dir.path()).filePath("Kelo.ini");
        ls().ConnectionString = CompanyConnectionString(QStringLiteral("file:%1").arg(QDir(dir.path()).filePath("demo.db")));
        ls().CurrentUser = QStringLiteral("demo");
        // The scripted dialogs record what is shown; none may appear, and the program must not
        // end.
        ScriptedDialogs dialogs;
        QVERIFY(LoadSystemData());
        QCOMPARE(dialogs.shown.size(), 0);
        QCOMPARE(ends.count(), 0);
        QVERIFY(!ProgramEnded());
        // The state is reset again so that later tests do not inherit this login.
        resetLoginState();
    }
};

int main(int argc, char** argv)
{
    kelo::FixProcessTimeZone();
    // Set before any application object exists, so that Qt uses the offscreen platform in both
    // modes.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Runs as the copy that AdminAsOtherUser starts: the command's arguments follow the flag, so
    // mid(2) drops the program name and the flag.
    if (argc >= 2 && qstrcmp(argv[1], kAsAdmin) == 0) {
        QGuiApplication app(argc, argv);
        QTextStream out(stdout), err(stderr);
        // The command's result becomes the process exit code, which AdminAsOtherUser reads back.
        return companydb::runAdminCommand(app.arguments().mid(2), out, err);
    }
    kelo::KeloApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestAdmin tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}
#include "test_admin.moc"
