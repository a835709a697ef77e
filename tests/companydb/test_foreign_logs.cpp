#include "support/TestCompany.h"
#include "companydb/CompanyDb.h"
#include "companydb/ConnectionPool.h"
#include "platform/data/DbError.h"
#include "platform/ui/UserDialogs.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/KeloApplication.h"
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>
#include <sqlite3.h>
#include <csignal>
#include <iostream>
#include <string>

using namespace kelo;
using companydb::CompanyDb;

namespace {

const char* const kWriter = "--escritor";

// The program that writes in the tests (this test run again with kWriter,
// "empresa" or "base" and a file): it opens the file, as the program does or
// as any program using SQLite does, runs each line it reads and answers
// "ok", until it is killed.
int writer(const QString& kind, const QString& path)
{
    std::unique_ptr<CompanyDb> company;
    sqlite3* db = nullptr;
    if (kind == QLatin1String("empresa")) {
        company = CompanyDb::open(path);
        db = company->handle();
    } else if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
               != SQLITE_OK) {
        return 1;
    }
    std::string line;
    while (std::getline(std::cin, line)) {
        char* err = nullptr;
        const bool ok = sqlite3_exec(db, line.c_str(), nullptr, nullptr, &err) == SQLITE_OK;
        std::cout << (ok ? std::string("ok") : std::string("error ") + (err ? err : "")) << std::endl;
        sqlite3_free(err);
    }
    return 0;
}

class Writer {
public:
    Writer(const QString& kind, const QString& path)
    {
        m_p.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kWriter), kind, path});
    }
    ~Writer()
    {
        if (m_p.state() != QProcess::NotRunning) kill();
    }
    QString run(const QByteArray& sql)
    {
        m_p.write(sql + '\n');
        while (!m_p.canReadLine())
            if (!m_p.waitForReadyRead(60000)) return QStringLiteral("<sin respuesta>");
        return QString::fromUtf8(m_p.readLine()).trimmed();
    }
    // Ends it as a crash does: its last writes stay in the log.
    void kill()
    {
        ::kill(pid_t(m_p.processId()), SIGKILL);
        m_p.waitForFinished();
    }

private:
    QProcess m_p;
};

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The company's name and suppliers, in order, as a fresh connection reads them.
QString companyOf(const QString& path)
try {
    auto db = CompanyDb::open(path);
    return db->run(QStringLiteral("SELECT (SELECT NOMCORP FROM SYSDATA) || ': ' || "
                                  "(SELECT group_concat(IdProveedor, ',') FROM (SELECT IdProveedor FROM Proveedores "
                                  "WHERE IdProveedor NOT LIKE 'X%' ORDER BY IdProveedor))"),
                   {})
        .at(0, 0)
        .toString();
} catch (const DbError& e) {
    return QStringLiteral("<error> ") + e.text();
}

// Read with a connection of its own after every connection of the program is closed.
QString integrityOf(const QString& path)
{
    companydb::pool().release(path);
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    QString out = QStringLiteral("<error>");
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    else
        out = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(st);
    sqlite3_close_v2(db);
    return out;
}

// A company file of its own name and suppliers; "extra" more suppliers make it larger.
void makeCompany(const QString& path, const QString& name, const QString& suppliers, int extra)
{
    {
        auto db = CompanyDb::open(path);
        db->run(QStringLiteral("INSERT INTO SYSDATA (NOMCORP, IVA, LOGO_INDEX) VALUES ('%1', 12, 0);"
                               "INSERT INTO Proveedores (IdProveedor, Nombre) SELECT value, 'PROVEEDOR ' || value "
                               "FROM json_each('[%2]');"
                               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %3) "
                               "INSERT INTO Proveedores (IdProveedor, Nombre) SELECT printf('X%05d', i), "
                               "printf('%0300d', i) FROM n WHERE %3 > 0;")
                    .arg(name, suppliers)
                    .arg(extra),
                {});
    }
    // Closed as the program closes: nothing is left in a log.
    companydb::pool().release(path);
}

// The company's name as the program reads it, opening the file as it does (what
// the opening shows goes to the dialogs).
QString nameShown()
{
    try {
        return RunCommand(ExecText::sql(QStringLiteral("SELECT NOMCORP FROM SYSDATA"))).at(0, 0).toString();
    } catch (const DbError& e) {
        return QStringLiteral("<error> ") + e.text();
    }
}

QStringList keptLogs(const QString& path)
{
    const QFileInfo fi(path);
    return QDir(fi.absolutePath()).entryList({fi.fileName() + QStringLiteral("-wal.ajeno-*")}, QDir::Files);
}

// Runs sql on the file through a connection of its own, closed at once.
QString runAlone(const QString& path, const QByteArray& sql)
{
    companydb::pool().release(path);
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    char* err = nullptr;
    const QString out = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &err) == SQLITE_OK
        ? QStringLiteral("ok")
        : QString::fromUtf8(err ? err : "error");
    sqlite3_free(err);
    sqlite3_close_v2(db);
    return out;
}

// Whether a wait cursor was up while any connection of this program ran a statement.
bool g_waitCursorSeen = false;

int seeCursor(void*)
{
    const QCursor* c = QGuiApplication::overrideCursor();
    if (c && c->shape() == Qt::WaitCursor) g_waitCursorSeen = true;
    return 0;
}

int watchCursor(sqlite3* db, const char**, const sqlite3_api_routines*)
{
    sqlite3_progress_handler(db, 1, seeCursor, nullptr);
    return SQLITE_OK;
}

// Every connection opened meanwhile watches the cursor.
struct CursorWatch {
    CursorWatch()
    {
        g_waitCursorSeen = false;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(watchCursor));
    }
    ~CursorWatch() { sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(watchCursor)); }
};

} // namespace

class TestForeignLogs : public QObject {
    Q_OBJECT
private slots:
    // A log beside the company file that is not its own (one of another
    // company, of another database, or of the later state of a copy put back
    // in its place) is not merged into it: the company opens as its file
    // says, whole, the log is kept aside and the user is told.
    void aLogThatIsNotTheFilesIsKeptAside_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("because");
        QTest::newRow("another company's") << "otra empresa" << "sus cambios son de la empresa \"EMPRESA B\"";
        QTest::newRow("a smaller company's") << "otra empresa menor" << "con él el archivo quedaría dañado";
        QTest::newRow("another database's") << "otra base" << "no es de una base de datos de empresa";
        QTest::newRow("a later state of a copy put back") << "respaldo" << "con él el archivo quedaría dañado";
    }
    void aLogThatIsNotTheFilesIsKeptAside()
    {
        QFETCH(QString, source);
        QFETCH(QString, because);
        test::TestCompany co;
        const QString a = co.dbPath();
        const QString other = QDir(co.dir()).filePath(QStringLiteral("otra.db"));
        QVERIFY(QFile::copy(a, other));
        makeCompany(a, QStringLiteral("EMPRESA A"), QStringLiteral("\"A1\",\"A2\""),
                    source == QLatin1String("otra empresa menor") ? 3000 : 0);
        const QString expected = companyOf(a);
        QCOMPARE(expected, QStringLiteral("EMPRESA A: A1,A2"));
        companydb::pool().release(a);

        QByteArray log;
        if (source == QLatin1String("respaldo")) {
            // A copy kept while the company was closed; the program then
            // wrote on, its log was written back into the file, and it was
            // killed with its last writes in a new log.
            const QString backup = QDir(co.dir()).filePath(QStringLiteral("respaldo.db"));
            QVERIFY(QFile::copy(a, backup));
            {
                Writer w(QStringLiteral("empresa"), a);
                QCOMPARE(w.run("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                               "INSERT INTO Proveedores (IdProveedor, Nombre) SELECT printf('X%05d', i), "
                               "printf('%0300d', i) FROM n"),
                         QStringLiteral("ok"));
                QCOMPARE(w.run("PRAGMA wal_checkpoint(TRUNCATE)"), QStringLiteral("ok"));
                QCOMPARE(w.run("INSERT INTO Proveedores (IdProveedor, Nombre) VALUES ('A3', 'ULTIMO'); "
                               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40) "
                               "INSERT INTO Proveedores (IdProveedor, Nombre) SELECT printf('X9%04d', i), "
                               "printf('%0300d', i) FROM n"),
                         QStringLiteral("ok"));
                w.kill();
            }
            // The copy put back in the file's place; the log left there.
            QVERIFY(QFile::remove(a));
            QVERIFY(QFile::copy(backup, a));
            log = contents(a + QStringLiteral("-wal"));
        } else {
            const bool company = source != QLatin1String("otra base");
            if (company) {
                makeCompany(other, QStringLiteral("EMPRESA B"), QStringLiteral("\"B1\""), 0);
            } else {
                QVERIFY(QFile::remove(other));
            }
            {
                Writer w(company ? QStringLiteral("empresa") : QStringLiteral("base"), other);
                if (!company) {
                    QCOMPARE(w.run("PRAGMA journal_mode=WAL"), QStringLiteral("ok"));
                    QCOMPARE(w.run("CREATE TABLE Notas (Texto TEXT)"), QStringLiteral("ok"));
                }
                QCOMPARE(w.run(company ? "UPDATE SYSDATA SET TEL = '2222-0000'; INSERT INTO Proveedores (IdProveedor, "
                                         "Nombre) VALUES ('B2', 'DE LA OTRA')"
                                       : "INSERT INTO Notas VALUES ('otra cosa')"),
                         QStringLiteral("ok"));
                w.kill();
            }
            // Copied or brought in step beside the company file.
            log = contents(other + QStringLiteral("-wal"));
            QVERIFY(QFile::copy(other + QStringLiteral("-wal"), a + QStringLiteral("-wal")));
        }
        QVERIFY(log.size() > 32);
        const QByteArray file = contents(a);

        ScriptedDialogs dialogs;
        QCOMPARE(nameShown(), QStringLiteral("EMPRESA A"));
        QVERIFY(contents(a) == file);
        QCOMPARE(companyOf(a), expected);
        QCOMPARE(integrityOf(a), QStringLiteral("ok"));
        // Kept aside whole, under a name no database takes for its log, and told.
        const QStringList kept = keptLogs(a);
        QCOMPARE(kept.size(), 1);
        QCOMPARE(contents(QDir(co.dir()).filePath(kept.constFirst())), log);
        QCOMPARE(dialogs.messages().size(), 1);
        const QString told = dialogs.messages().constFirst();
        QVERIFY2(told.contains(because), qPrintable(told));
        QVERIFY2(told.contains(QDir(co.dir()).filePath(kept.constFirst())), qPrintable(told));
        QVERIFY2(told.contains(QStringLiteral("la empresa se abrió como está en su archivo")), qPrintable(told));

        // Opened again: the company as it was, nothing more to tell.
        dialogs.clear();
        QCOMPARE(nameShown(), QStringLiteral("EMPRESA A"));
        CloseConnection();
        QCOMPARE(companyOf(a), expected);
        QCOMPARE(integrityOf(a), QStringLiteral("ok"));
        QCOMPARE(dialogs.messages(), QStringList());
    }

    // The file's own log, left by a copy of the program that was killed, is
    // written back without a question; one a running copy holds is read.
    void theFilesOwnLogIsKept_data()
    {
        QTest::addColumn<bool>("killed");
        QTest::newRow("left by a copy that was killed") << true;
        QTest::newRow("held by a running copy") << false;
    }
    void theFilesOwnLogIsKept()
    {
        QFETCH(bool, killed);
        test::TestCompany co;
        const QString a = co.dbPath();
        makeCompany(a, QStringLiteral("EMPRESA A"), QStringLiteral("\"A1\",\"A2\""), 0);
        Writer w(QStringLiteral("empresa"), a);
        QCOMPARE(w.run("UPDATE SYSDATA SET TEL = '2222-0000'; INSERT INTO Proveedores (IdProveedor, Nombre) "
                       "VALUES ('A3', 'ULTIMO')"),
                 QStringLiteral("ok"));
        if (killed) w.kill();
        QVERIFY(QFileInfo(a + QStringLiteral("-wal")).size() > 32);

        ScriptedDialogs dialogs;
        QCOMPARE(RunCommand(ExecText::sql(QStringLiteral("SELECT TEL FROM SYSDATA"))).at(0, 0).toString(),
                 QStringLiteral("2222-0000"));
        QCOMPARE(companyOf(a), QStringLiteral("EMPRESA A: A1,A2,A3"));
        QCOMPARE(dialogs.messages(), QStringList());
        QCOMPARE(keptLogs(a), QStringList());
        if (!killed) w.kill();
        QCOMPARE(integrityOf(a), QStringLiteral("ok"));
        QCOMPARE(companyOf(a), QStringLiteral("EMPRESA A: A1,A2,A3"));
    }
    // A file whose own check fails already, read alone, keeps its crash log:
    // the work committed before the crash is written back, nothing is set aside.
    void aFileDamagedAloneKeepsItsOwnLog_data()
    {
        QTest::addColumn<QByteArray>("damage");
        QTest::newRow("an index whose entries no longer match it")
            << QByteArray("CREATE INDEX IxRevisada ON Proveedores (Nombre); PRAGMA writable_schema=ON; "
                          "UPDATE sqlite_schema SET sql = sql || ' WHERE 0' WHERE name = 'IxRevisada';");
        QTest::newRow("a null in a column that refuses one")
            << QByteArray("CREATE TABLE Sobrante (Dato TEXT); INSERT INTO Sobrante VALUES (NULL); "
                          "PRAGMA writable_schema=ON; UPDATE sqlite_schema SET sql = "
                          "'CREATE TABLE Sobrante (Dato TEXT NOT NULL)' WHERE name = 'Sobrante';");
    }
    void aFileDamagedAloneKeepsItsOwnLog()
    {
        QFETCH(QByteArray, damage);
        test::TestCompany co;
        const QString a = co.dbPath();
        makeCompany(a, QStringLiteral("EMPRESA A"), QStringLiteral("\"A1\",\"A2\""), 0);
        QCOMPARE(runAlone(a, damage), QStringLiteral("ok"));
        const QString before = integrityOf(a);
        QVERIFY2(before != QLatin1String("ok"), qPrintable(before));
        QCOMPARE(companyOf(a), QStringLiteral("EMPRESA A: A1,A2"));
        companydb::pool().release(a);
        {
            Writer w(QStringLiteral("empresa"), a);
            QCOMPARE(w.run("UPDATE SYSDATA SET TEL = '2222-0000'; INSERT INTO Proveedores (IdProveedor, Nombre) "
                           "VALUES ('A3', 'ULTIMO')"),
                     QStringLiteral("ok"));
            w.kill();
        }
        QVERIFY(QFileInfo(a + QStringLiteral("-wal")).size() > 32);

        ScriptedDialogs dialogs;
        QCOMPARE(RunCommand(ExecText::sql(QStringLiteral("SELECT TEL FROM SYSDATA"))).at(0, 0).toString(),
                 QStringLiteral("2222-0000"));
        QCOMPARE(dialogs.messages(), QStringList());
        QCOMPARE(keptLogs(a), QStringList());
        QCOMPARE(companyOf(a), QStringLiteral("EMPRESA A: A1,A2,A3"));
        QCOMPARE(keptLogs(a), QStringList());
    }

    // Opening after a crash reads the whole file: the wait cursor is up
    // meanwhile, and down again when the company is open. An ordinary open
    // shows nothing.
    void theWaitCursorShowsWhileALogIsChecked_data()
    {
        QTest::addColumn<bool>("crashed");
        QTest::newRow("after a crash") << true;
        QTest::newRow("after a close") << false;
    }
    void theWaitCursorShowsWhileALogIsChecked()
    {
        QFETCH(bool, crashed);
        test::TestCompany co;
        const QString a = co.dbPath();
        makeCompany(a, QStringLiteral("EMPRESA A"), QStringLiteral("\"A1\",\"A2\""), 0);
        if (crashed) {
            Writer w(QStringLiteral("empresa"), a);
            QCOMPARE(w.run("INSERT INTO Proveedores (IdProveedor, Nombre) VALUES ('A3', 'ULTIMO')"),
                     QStringLiteral("ok"));
            w.kill();
            QVERIFY(QFileInfo(a + QStringLiteral("-wal")).size() > 32);
        }

        ScriptedDialogs dialogs;
        const CursorWatch watch;
        QCOMPARE(nameShown(), QStringLiteral("EMPRESA A"));
        QCOMPARE(g_waitCursorSeen, crashed);
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        QCOMPARE(dialogs.messages(), QStringList());
    }
};

int main(int argc, char** argv)
{
    if (argc == 4 && qstrcmp(argv[1], kWriter) == 0) {
        QCoreApplication app(argc, argv);
        return writer(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    kelo::KeloApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestForeignLogs tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "test_foreign_logs.moc"
