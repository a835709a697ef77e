#include "support/HeldLocks.h"
#include "support/OtherUser.h"
#include "support/TestCompany.h"
#include "support/TestMain.h"
#include "companydb/CompanyDb.h"
#include "companydb/ConnectionPool.h"
#include "companydb/SharedAccess.h"
#include "platform/data/DbError.h"
#include "platform/ui/UserDialogs.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/LoginState.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <sqlite3.h>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <iostream>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace kelo;
using companydb::CompanyDb;

namespace {

// A second program's connection to the same file, straight through SQLite.
struct OtherProgram {
    sqlite3* db = nullptr;
    explicit OtherProgram(const QString& path)
    {
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    }
    ~OtherProgram() { sqlite3_close_v2(db); }
    int exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
    QString text(const char* sql)
    {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        QString out;
        if (sqlite3_step(st) == SQLITE_ROW) out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        return out;
    }
};

// A copy of the company file, made as another program would find it.
QString copyOf(test::TestCompany& co, const QString& name, const char* journalMode)
{
    const QString path = QDir(co.dir()).filePath(name);
    {
        OtherProgram p(co.dbPath());
        p.exec(QStringLiteral("VACUUM INTO '%1'").arg(path).toUtf8().constData());
    }
    OtherProgram c(path);
    c.exec(QByteArray("PRAGMA journal_mode=").append(journalMode).constData());
    return path;
}

QString connectionTo(const QString& path)
{
    return QStringLiteral("Provider=SQLOLEDB.1;Password=;User ID=zeb;Initial Catalog=CorvanaCore;"
                          "Data Source=file:%1;Network Library=dbmssocn")
        .arg(path);
}

ExecText loginCall(const QString& user, const QString& password)
{
    return ExecText::proc(QStringLiteral("zebGetUsuarios"))
        .opt(QStringLiteral("03"))
        .text(QStringLiteral("IdUsuario"), user)
        .text(QStringLiteral("Contrasena"), password)
        .text(QStringLiteral("Modulo"), QStringLiteral("Compras"));
}

// The permission bits of a file, asked of the system.
int modeOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return -1;
    return int(st.st_mode & 07777);
}

// Megabytes of the file's mapped pages in this program's memory.
double mappedMb(const QString& path)
{
    QFile f(QStringLiteral("/proc/self/smaps"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray name = QFileInfo(path).canonicalFilePath().toUtf8();
    bool inFile = false;
    double kb = 0;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QByteArray first = line.left(line.indexOf(' '));
        if (!first.endsWith(':')) inFile = line.endsWith(name);   // a mapping's first line ends with its file
        else if (inFile && first == "Rss:") kb += line.mid(4).trimmed().split(' ').first().toDouble();
    }
    return kb / 1024;
}

const char* const kOtherUser = "--otro-usuario";
const char* const kInTurn = "--abre-y-cierra";
const char* const kNoRoomForTheIndex = "--otro-usuario-sin-espacio";

// While it lives, SQLite's writes to a log's index (-shm) fail as they do on
// a full disk: the index of a file opened meanwhile cannot be made, while the
// file and its log are written as ever. Through SQLite's own way to put
// other functions in place of the system's.
class NoRoomForTheIndex {
public:
    NoRoomForTheIndex()
    {
        for (const auto& [name, call] : calls()) system()->xSetSystemCall(system(), name, call);
    }
    ~NoRoomForTheIndex()
    {
        for (const auto& [name, call] : calls()) system()->xSetSystemCall(system(), name, nullptr);
    }
    NoRoomForTheIndex(const NoRoomForTheIndex&) = delete;
    NoRoomForTheIndex& operator=(const NoRoomForTheIndex&) = delete;

private:
    static sqlite3_vfs* system() { return sqlite3_vfs_find("unix"); }
    static bool full(int fd)
    {
        char name[4096];
        const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), name, sizeof name);
        if (n < 4 || n >= ssize_t(sizeof name) || std::memcmp(name + n - 4, "-shm", 4) != 0) return false;
        errno = ENOSPC;
        return true;
    }
    static ssize_t write(int fd, const void* from, size_t n) { return full(fd) ? -1 : ::write(fd, from, n); }
    static ssize_t pwrite(int fd, const void* from, size_t n, off_t at) { return full(fd) ? -1 : ::pwrite(fd, from, n, at); }
    static ssize_t pwrite64(int fd, const void* from, size_t n, off64_t at)
    {
        return full(fd) ? -1 : ::pwrite64(fd, from, n, at);
    }
    static std::vector<std::pair<const char*, sqlite3_syscall_ptr>> calls()
    {
        return {{"write", reinterpret_cast<sqlite3_syscall_ptr>(&write)},
                {"pwrite", reinterpret_cast<sqlite3_syscall_ptr>(&pwrite)},
                {"pwrite64", reinterpret_cast<sqlite3_syscall_ptr>(&pwrite64)}};
    }
};

// The program of another user of the machine (this test run again with
// kOtherUser and the company file): it opens the file and writes "abierta"
// or what it was told; on "escribe NAME" it writes a parameter and answers
// "ok" or the error; it ends on "fin" or when its input closes.
int otherUser(const QString& path)
{
    std::unique_ptr<CompanyDb> db;
    try {
        db = CompanyDb::open(path);
    } catch (const DbError& e) {
        std::cout << "error " << e.text().simplified().toStdString() << std::endl;
        return 1;
    }
    std::cout << "abierta" << std::endl;
    std::string line;
    while (std::getline(std::cin, line) && line != "fin") {
        try {
            db->execSql(QStringLiteral("INSERT INTO Parametros (Parametro, Valor) VALUES (?, 'escrito')"),
                        {Value::text(QString::fromStdString(line.substr(line.find(' ') + 1)))});
            std::cout << "ok" << std::endl;
        } catch (const DbError& e) {
            std::cout << "error " << e.text().simplified().toStdString() << std::endl;
        }
    }
    return 0;
}

// The program of another user, told by the test when to act: on "abre" it
// opens the file and writes it, on "cierra" it closes it (its last
// connection ends), and answers "hecho" to each; on "fin" or when its input
// closes it writes "rechazos" and how many opens were refused, after the
// first refusal's text.
int openAndCloseInTurn(const QString& path)
{
    const QString mark = QStringLiteral("Turno%1").arg(::geteuid());
    int opens = 0, refused = 0;
    std::string line, first;
    std::unique_ptr<CompanyDb> db;
    while (std::getline(std::cin, line) && line != "fin") {
        if (line == "abre") {
            try {
                db = CompanyDb::open(path);
                db->execSql(QStringLiteral("INSERT OR REPLACE INTO Parametros (Parametro, Valor) VALUES (?, ?)"),
                            {Value::text(mark), Value::text(QString::number(opens++))});
            } catch (const DbError& e) {
                if (refused++ == 0) first = e.text().simplified().toStdString();
            }
        } else {
            db.reset();
            companydb::pool().release(path);
        }
        std::cout << "hecho" << std::endl;
    }
    if (refused > 0) std::cout << "error " << first << std::endl;
    std::cout << "rechazos " << refused << std::endl;
    return 0;
}

// This test's program, in a folder every user may enter, run as a user of
// the system with its own group and, besides, the group given.
class AsUser {
public:
    AsUser(const QString& path, uid_t user, gid_t own, gid_t besides, const char* role = kOtherUser)
    {
        if (m_bin.program().isEmpty()) return;
        m_bin.runAs(m_p, user, own, besides);
        m_p.start(m_bin.program(), {QString::fromLatin1(role), path});
    }
    ~AsUser()
    {
        if (m_p.state() == QProcess::NotRunning) return;
        m_p.closeWriteChannel();
        m_p.waitForFinished();
    }
    // The next line it writes.
    QString answer()
    {
        while (!m_p.canReadLine())
            if (!m_p.waitForReadyRead(30000)) return QStringLiteral("<sin respuesta>");
        return QString::fromUtf8(m_p.readLine()).trimmed();
    }
    void tell(const QByteArray& line)
    {
        m_p.write(line + '\n');
        m_p.waitForBytesWritten();
    }
    QString ask(const QByteArray& line)
    {
        tell(line);
        return answer();
    }
    // Ends it as a crash does.
    void kill()
    {
        ::kill(pid_t(m_p.processId()), SIGKILL);
        m_p.waitForFinished();
    }

private:
    test::ProgramForOtherUsers m_bin;   // outlives m_p
    QProcess m_p;
};

// The group of a file, asked of the system.
gid_t groupOf(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return gid_t(-1);
    return st.st_gid;
}

// Leaves beside path a copy of source as a program writing it leaves it,
// its log holding the currency written last and no index beside it; the
// copy cannot be written.
void leaveWithALogAlone(const QString& source, const QString& path, const char* currency)
{
    OtherProgram p(source);
    QCOMPARE(p.exec("PRAGMA wal_autocheckpoint=0"), SQLITE_OK);
    QCOMPARE(p.exec(currency), SQLITE_OK);
    for (const QString& s : {QString(), QStringLiteral("-wal")}) {
        QFile::remove(path + s);
        QVERIFY(QFile::copy(source + s, path + s));
    }
    QVERIFY(!QFile::exists(path + QStringLiteral("-shm")));
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
}

// Writes path in place as its program does when its log restarts: what the
// log held goes into the file and the log is written again from its start,
// within its size. Both are left as they were found, the same size, the
// same times (as a file system that keeps whole seconds leaves them when
// the write falls in the same second) and no index beside them.
void restartLogInPlace(const QString& path, const char* currency)
{
    const QByteArray file = QFile::encodeName(path), log = QFile::encodeName(path + QStringLiteral("-wal"));
    struct stat fileBefore {}, logBefore {};
    QCOMPARE(::stat(file.constData(), &fileBefore), 0);
    QCOMPARE(::stat(log.constData(), &logBefore), 0);
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    {
        OtherProgram p(path);
        int keep = 1;
        QCOMPARE(sqlite3_file_control(p.db, "main", SQLITE_FCNTL_PERSIST_WAL, &keep), SQLITE_OK);
        QCOMPARE(p.exec("PRAGMA wal_checkpoint(RESTART)"), SQLITE_OK);
        QCOMPARE(p.exec(currency), SQLITE_OK);
    }
    QVERIFY(QFile::remove(path + QStringLiteral("-shm")));
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    struct stat fileAfter {}, logAfter {};
    QCOMPARE(::stat(file.constData(), &fileAfter), 0);
    QCOMPARE(::stat(log.constData(), &logAfter), 0);
    QCOMPARE(fileAfter.st_ino, fileBefore.st_ino);
    QCOMPARE(fileAfter.st_size, fileBefore.st_size);
    QCOMPARE(logAfter.st_ino, logBefore.st_ino);
    QCOMPARE(logAfter.st_size, logBefore.st_size);
    const struct timespec fileTimes[2] = {fileBefore.st_atim, fileBefore.st_mtim}, logTimes[2] = {logBefore.st_atim, logBefore.st_mtim};
    QCOMPARE(::utimensat(AT_FDCWD, file.constData(), fileTimes, 0), 0);
    QCOMPARE(::utimensat(AT_FDCWD, log.constData(), logTimes, 0), 0);
}

// The folders and files in a folder, by name.
QStringList namesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The program's temporary folder, another one for as long as it lives.
class TemporaryFolder {
public:
    TemporaryFolder() : m_before(qgetenv("TMPDIR")), m_had(qEnvironmentVariableIsSet("TMPDIR"))
    {
        qputenv("TMPDIR", QFile::encodeName(m_dir.path()));
    }
    ~TemporaryFolder()
    {
        if (m_had) qputenv("TMPDIR", m_before);
        else qunsetenv("TMPDIR");
    }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_before;
    bool m_had;
};

} // namespace

class TestConnections : public QObject {
    Q_OBJECT
private slots:
    // While another copy of the program is in the middle of a write, a login
    // and the look-ups answer at once, with what was last committed.
    void readersDoNotWaitForAWriter()
    {
        test::TestCompany co;
        co.addUser(QStringLiteral("ana"), QStringLiteral("Ana"), QStringLiteral("secreta"));
        co.sql("INSERT INTO Parametros (Parametro, Valor) VALUES ('FEL', 'S');"
               "INSERT INTO Monedas (IdMoneda, Descripcion, Signo, Tasa, Local) VALUES ('Q', 'QUETZALES', 'Q', 1, 1);");
        OtherProgram writer(co.dbPath());
        QCOMPARE(writer.exec("BEGIN IMMEDIATE"), SQLITE_OK);
        QCOMPARE(writer.exec("UPDATE Parametros SET Valor = 'N' WHERE Parametro = 'FEL';"
                             "INSERT INTO Monedas (IdMoneda, Descripcion, Signo, Tasa, Local) VALUES ('US$', 'DOLARES', '$', 7.8, 0)"),
                 SQLITE_OK);

        QCOMPARE(RunCommand(loginCall(QStringLiteral("ana"), QStringLiteral("secreta"))).at(0, QStringLiteral("Error")).toString(),
                 QString());
        QCOMPARE(GetParameter(QStringLiteral("FEL")), QStringLiteral("S"));
        QCOMPARE(RunCommand(ExecText::proc(QStringLiteral("zebGetMonedas")).opt(QStringLiteral("A"))).size(), 1);

        QCOMPARE(writer.exec("COMMIT"), SQLITE_OK);
        QCOMPARE(GetParameter(QStringLiteral("FEL")), QStringLiteral("N"));
        QCOMPARE(RunCommand(ExecText::proc(QStringLiteral("zebGetMonedas")).opt(QStringLiteral("A"))).size(), 2);
    }

    // A file made in another journal mode reads beside writers once the program has opened it.
    void openingSetsTheWriteAheadLog()
    {
        test::TestCompany co;
        const QString path = copyOf(co, QStringLiteral("rollback.db"), "DELETE");
        {
            OtherProgram p(path);
            QCOMPARE(p.text("PRAGMA journal_mode"), QStringLiteral("delete"));
        }
        CompanyDb::open(path).reset();
        OtherProgram p(path);
        QCOMPARE(p.text("PRAGMA journal_mode"), QStringLiteral("wal"));
    }

    // A company file the administrator made read-only: its lists read and a
    // login works; a write is refused with a message the user understands.
    void aReadOnlyFileReadsAndRefusesWrites_data()
    {
        QTest::addColumn<QByteArray>("mode");
        QTest::newRow("write-ahead log") << QByteArray("WAL");
        QTest::newRow("rollback journal") << QByteArray("DELETE");
    }

    void aReadOnlyFileReadsAndRefusesWrites()
    {
        QFETCH(QByteArray, mode);
        test::TestCompany co;
        co.addUser(QStringLiteral("ana"), QStringLiteral("Ana"), QStringLiteral("secreta"));
        co.sql("INSERT INTO Monedas (IdMoneda, Descripcion, Signo, Tasa, Local) VALUES ('Q', 'QUETZALES', 'Q', 1, 1);");
        const QString path = copyOf(co, QStringLiteral("solo-lectura.db"), mode.constData());
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        ls().ConnectionString = connectionTo(path);

        QCOMPARE(RunCommand(loginCall(QStringLiteral("ana"), QStringLiteral("secreta"))).at(0, QStringLiteral("Error")).toString(),
                 QString());
        RowSet currencies = RunCommand(ExecText::proc(QStringLiteral("zebGetMonedas")).opt(QStringLiteral("A")));
        QCOMPARE(currencies.size(), 1);
        try {
            GetCorrelative(QStringLiteral("GRPAG"));
            QFAIL("a read-only file took a write");
        } catch (const DbError& e) {
            QVERIFY2(e.text().startsWith("La base de datos de la empresa es de solo lectura"), qPrintable(e.text()));
        }
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // A read-only company file is read as it lies: nothing is made beside it,
    // so nothing is left that keeps it read-only once it is writable again.
    void aReadOnlyFileLeavesNothingBehind_data()
    {
        QTest::addColumn<QByteArray>("mode");
        QTest::newRow("write-ahead log") << QByteArray("WAL");
        QTest::newRow("rollback journal") << QByteArray("DELETE");
    }

    void aReadOnlyFileLeavesNothingBehind()
    {
        QFETCH(QByteArray, mode);
        test::TestCompany co;
        co.addUser(QStringLiteral("ana"), QStringLiteral("Ana"), QStringLiteral("secreta"));
        co.sql("INSERT INTO Monedas (IdMoneda, Descripcion, Signo, Tasa, Local) VALUES ('Q', 'QUETZALES', 'Q', 1, 1);");
        const QString path = copyOf(co, QStringLiteral("solo-lectura.db"), mode.constData());
        const QStringList beside{QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")};
        for (const QString& s : beside) QVERIFY(!QFile::exists(path + s));
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        ls().ConnectionString = connectionTo(path);
        QCOMPARE(RunCommand(loginCall(QStringLiteral("ana"), QStringLiteral("secreta"))).at(0, QStringLiteral("Error")).toString(),
                 QString());
        QCOMPARE(RunCommand(ExecText::proc(QStringLiteral("zebGetMonedas")).opt(QStringLiteral("A"))).size(), 1);
        // Also while it is open.
        for (const QString& s : beside) QVERIFY2(!QFile::exists(path + s), qPrintable(s));
        CloseConnection();
        companydb::pool().release(path);
        for (const QString& s : beside) QVERIFY2(!QFile::exists(path + s), qPrintable(s));

        // Writable again: written.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        auto db = CompanyDb::open(path);
        db->run(QStringLiteral("INSERT INTO Monedas (IdMoneda, Descripcion, Signo, Tasa, Local) "
                               "VALUES ('US$', 'DOLARES', '$', 7.8, 0)"),
                {});
        QCOMPARE(db->run(QStringLiteral("SELECT count(*) FROM Monedas"), {}).at(0, 0).toInt(), 2);
    }

    // The log and index that an older program's read-only open left with the
    // read-only file's permissions take the file's permissions once the file
    // is writable again: with them as they were, no one but an administrator
    // could write the file.
    void logsLeftReadOnlyTakeTheFilesPermissions()
    {
        test::TestCompany co;
        const QString path = copyOf(co, QStringLiteral("de-nuevo.db"), "WAL");
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        {
            // Through SQLite's own way to the files, as an older program's.
            sqlite3* old = nullptr;
            QCOMPARE(sqlite3_open_v2(path.toUtf8().constData(), &old, SQLITE_OPEN_READONLY, "unix"), SQLITE_OK);
            QCOMPARE(sqlite3_exec(old, "SELECT count(*) FROM SYSDATA", nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close_v2(old);
        }
        QVERIFY(QFile::exists(path + QStringLiteral("-wal")));
        QVERIFY(QFile::exists(path + QStringLiteral("-shm")));
        QCOMPARE(modeOf(path + QStringLiteral("-shm")), 0440);

        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0660), 0);
        auto db = CompanyDb::open(path);
        db->run(QStringLiteral("INSERT INTO Parametros (Parametro, Valor) VALUES ('Marca', 'escrita')"), {});
        QCOMPARE(modeOf(path + QStringLiteral("-wal")), 0660);
        QCOMPARE(modeOf(path + QStringLiteral("-shm")), 0660);
    }

    // A company file in a folder nobody may write in is read; a write is
    // refused saying so; nothing is made in the folder.
    void aFileInAReadOnlyFolderIsReadAndSaysSo()
    {
        test::TestCompany co;
        co.addUser(QStringLiteral("ana"), QStringLiteral("Ana"), QStringLiteral("secreta"));
        co.sql("INSERT INTO Monedas (IdMoneda, Descripcion, Signo, Tasa, Local) VALUES ('Q', 'QUETZALES', 'Q', 1, 1);");
        QVERIFY(QDir(co.dir()).mkdir(QStringLiteral("archivo")));
        const QString folder = QDir(co.dir()).filePath(QStringLiteral("archivo"));
        const QString copy = copyOf(co, QStringLiteral("guardada.db"), "WAL");
        const QString path = QDir(folder).filePath(QStringLiteral("guardada.db"));
        QVERIFY(QFile::rename(copy, path));
        const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
            | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
        QVERIFY(QFile::setPermissions(folder, readOnly));
        ls().ConnectionString = connectionTo(path);

        QCOMPARE(RunCommand(loginCall(QStringLiteral("ana"), QStringLiteral("secreta"))).at(0, QStringLiteral("Error")).toString(),
                 QString());
        QCOMPARE(RunCommand(ExecText::proc(QStringLiteral("zebGetMonedas")).opt(QStringLiteral("A"))).size(), 1);
        try {
            GetCorrelative(QStringLiteral("GRPAG"));
            QFAIL("a file in a read-only folder took a write");
        } catch (const DbError& e) {
            QVERIFY2(e.text().startsWith(QStringLiteral("La carpeta de la base de datos de la empresa es de solo lectura")),
                     qPrintable(e.text()));
            QVERIFY2(e.text().contains(QDir::toNativeSeparators(folder)), qPrintable(e.text()));
        }
        CloseConnection();
        companydb::pool().release(path);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"guardada.db"});
        QVERIFY(QFile::setPermissions(folder, readOnly | QFileDevice::WriteOwner));
    }

    // The file stays open between calls; a file replaced or removed under
    // the same name is noticed at the next open.
    void theConnectionIsKeptWhileTheFileIsTheSame()
    {
        test::TestCompany co;
        co.sql("INSERT INTO Parametros (Parametro, Valor) VALUES ('Marca', 'primera')");
        sqlite3* first = nullptr;
        {
            auto db = CompanyDb::open(co.dbPath());
            first = db->handle();
        }
        {
            auto db = CompanyDb::open(co.dbPath());
            QCOMPARE(db->handle(), first);
        }
        // Changed by another program: read as it is now.
        {
            OtherProgram p(co.dbPath());
            QCOMPARE(p.exec("UPDATE Parametros SET Valor = 'segunda' WHERE Parametro = 'Marca'"), SQLITE_OK);
        }
        QCOMPARE(GetParameter(QStringLiteral("Marca")), QStringLiteral("segunda"));

        // Replaced by another file under the same name.
        const QString other = copyOf(co, QStringLiteral("nueva.db"), "DELETE");
        {
            OtherProgram p(other);
            QCOMPARE(p.exec("UPDATE Parametros SET Valor = 'reemplazo' WHERE Parametro = 'Marca'"), SQLITE_OK);
        }
        // As one restores a copy: the old file's log and index go with it.
        QFile::remove(co.dbPath() + QStringLiteral("-wal"));
        QFile::remove(co.dbPath() + QStringLiteral("-shm"));
        QCOMPARE(std::rename(other.toUtf8().constData(), co.dbPath().toUtf8().constData()), 0);
        QCOMPARE(GetParameter(QStringLiteral("Marca")), QStringLiteral("reemplazo"));

        // Removed.
        QVERIFY(QFile::remove(co.dbPath()));
        QFile::remove(co.dbPath() + QStringLiteral("-wal"));
        QFile::remove(co.dbPath() + QStringLiteral("-shm"));
        try {
            CompanyDb::open(co.dbPath());
            QFAIL("opened a file that is gone");
        } catch (const DbError& e) {
            QVERIFY2(e.text().startsWith("No se encuentra la base de datos de la empresa"), qPrintable(e.text()));
        }
    }

    // The file is read through a memory map: a call that read much of it
    // gives the pages back when it is done (an answer keeps its connection,
    // and a year's report keeps its answer), and the next call maps what it
    // reads again. A look-up leaves its few pages mapped for the next one.
    void aLongReadGivesItsMappedPagesBack_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("givenBack");
        QTest::newRow("the whole table") << "SELECT count(*) || '/' || sum(length(Texto)) FROM Volumen"
                                         << "160000/32000000" << true;
        QTest::newRow("a row by its key") << "SELECT Texto FROM Volumen WHERE Id = 4711"
                                          << QStringLiteral("4711").rightJustified(200, QLatin1Char('0')) << false;
    }
    void aLongReadGivesItsMappedPagesBack()
    {
        QFETCH(QString, statement);
        QFETCH(QString, answer);
        QFETCH(bool, givenBack);
        test::TestCompany co;
        {
            OtherProgram p(co.dbPath());
            QCOMPARE(p.exec("CREATE TABLE Volumen (Id INTEGER PRIMARY KEY, Texto TEXT);"
                            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 160000) "
                            "INSERT INTO Volumen SELECT i, printf('%0200d', i) FROM n;"
                            "PRAGMA wal_checkpoint(TRUNCATE);"),
                     SQLITE_OK);
        }
        auto db = CompanyDb::open(co.dbPath());
        for (int run = 0; run < 2; ++run) {
            const RowSet rows = db->execSql(statement, {});
            QCOMPARE(rows.at(0, 0).toString(), answer);
            const double mapped = mappedMb(co.dbPath());
            if (givenBack) QVERIFY2(mapped < 1, qPrintable(QString::number(mapped)));
            else QVERIFY2(mapped > 0, qPrintable(QString::number(mapped)));
        }
    }

    // Two users of the machine who may write the company file through its
    // group (a folder shared the same way, that does not pass its group on),
    // each with a group of its own: the log and index the first one's copy
    // makes take the file's group, so the second opens and writes the file
    // while the first has it open and after the first was killed.
    void usersOfTheFilesGroupShareItsLogs_data()
    {
        QTest::addColumn<bool>("firstKilled");
        QTest::addColumn<bool>("logsGone");
        QTest::newRow("while the first has it open") << false << false;
        QTest::newRow("after the first was killed") << true << false;
        QTest::newRow("its logs gone again before its SQLite opens them") << false << true;
    }

    void usersOfTheFilesGroupShareItsLogs()
    {
        QFETCH(bool, firstKilled);
        QFETCH(bool, logsGone);
        if (::geteuid() != 0) QSKIP("only the administrator can run a copy as another user");
        const gid_t shared = 64100, ownA = 64101, ownB = 64102;
        const uid_t userA = 64101, userB = 64102;
        test::TestCompany co;
        const QString path = co.dbPath();
        CloseConnection();
        companydb::pool().release(path);
        QCOMPARE(::chown(QFile::encodeName(co.dir()).constData(), 0, shared), 0);
        QCOMPARE(::chmod(QFile::encodeName(co.dir()).constData(), 0770), 0);
        QCOMPARE(::chown(QFile::encodeName(path).constData(), 0, shared), 0);
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0660), 0);
        QVERIFY(!QFile::exists(path + QStringLiteral("-wal")));

        // The last close of another user's program removes the logs while it
        // holds the file (a lock none may read beside): an open that made
        // them already waits for the file, and its SQLite then makes them again.
        const int closing = logsGone ? ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC) : -1;
        if (logsGone) {
            struct flock pending {};
            pending.l_type = F_WRLCK;
            pending.l_whence = SEEK_SET;
            pending.l_start = 0x40000000;   // SQLite's "pending" byte
            pending.l_len = 1;
            QCOMPARE(::fcntl(closing, F_OFD_SETLK, &pending), 0);
        }
        AsUser a(path, userA, ownA, shared);
        if (logsGone) {
            const QString wal = path + QStringLiteral("-wal"), shm = path + QStringLiteral("-shm");
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(wal) && QFile::exists(shm), 30000);
            QVERIFY(QFile::remove(wal));
            QVERIFY(QFile::remove(shm));
            ::close(closing);
        }
        QCOMPARE(a.answer(), QStringLiteral("abierta"));
        QCOMPARE(a.ask("escribe DeA"), QStringLiteral("ok"));
        for (const char* log : {"-wal", "-shm"}) {
            QCOMPARE(groupOf(path + QLatin1String(log)), shared);
            QCOMPARE(modeOf(path + QLatin1String(log)), 0660);
        }
        if (firstKilled) a.kill();

        AsUser b(path, userB, ownB, shared);
        QCOMPARE(b.answer(), QStringLiteral("abierta"));
        QCOMPARE(b.ask("escribe DeB"), QStringLiteral("ok"));
        {
            OtherProgram p(path);
            QCOMPARE(p.text("SELECT group_concat(Parametro, ',') FROM (SELECT Parametro FROM Parametros "
                            "WHERE Parametro LIKE 'De_' ORDER BY 1)"),
                     QStringLiteral("DeA,DeB"));
        }
    }

    // Two users of the file's group open, write and close it over and over,
    // each step begun for both at the same instant: they open it at once, and
    // one's last close removes the logs while the other's open may have made
    // them already, and its SQLite makes them again. Neither is refused.
    void usersOpeningAndClosingInTurnAreNotRefused_data()
    {
        QTest::addColumn<int>("folderMode");
        QTest::newRow("a folder of the group") << 0775;
        QTest::newRow("a folder that passes its group on") << 02775;
    }

    void usersOpeningAndClosingInTurnAreNotRefused()
    {
        QFETCH(int, folderMode);
        if (::geteuid() != 0) QSKIP("only the administrator can run a copy as another user");
        const gid_t shared = 64100, ownA = 64101, ownB = 64102;
        test::TestCompany co;
        const QString path = co.dbPath();
        CloseConnection();
        companydb::pool().release(path);
        QCOMPARE(::chown(QFile::encodeName(co.dir()).constData(), 0, shared), 0);
        QCOMPARE(::chmod(QFile::encodeName(co.dir()).constData(), mode_t(folderMode)), 0);
        QCOMPARE(::chown(QFile::encodeName(path).constData(), ownA, shared), 0);
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0660), 0);

        // The users' usual default access: SQLite gives it to what it makes, for a moment.
        const mode_t before = ::umask(022);
        AsUser a(path, ownA, ownA, shared, kInTurn), b(path, ownB, ownB, shared, kInTurn);
        ::umask(before);
        // A step: every user named is told its line before any answers, so
        // that what they do begins at the same instant.
        const auto together = [](const QList<std::pair<AsUser*, QByteArray>>& steps) {
            for (const auto& [user, line] : steps) user->tell(line);
            for (const auto& [user, line] : steps)
                if (user->answer() != QLatin1String("hecho")) return false;
            return true;
        };
        for (int i = 0; i < 300; ++i) {
            AsUser* last = i % 2 ? &a : &b;
            AsUser* other = last == &a ? &b : &a;
            QVERIFY(together({{&a, "abre"}, {&b, "abre"}}));
            QVERIFY(together({{other, "cierra"}}));
            QVERIFY(together({{last, "cierra"}, {other, "abre"}}));
            // Opened beside whatever logs the other's open left.
            QVERIFY(together({{last, "abre"}}));
            QVERIFY(together({{&a, "cierra"}, {&b, "cierra"}}));
        }
        for (AsUser* user : {&a, &b}) {
            user->tell("fin");
            QString line = user->answer();
            if (line.startsWith(QStringLiteral("error "))) {
                const QString count = user->answer();
                QFAIL(qPrintable(count + QStringLiteral(": ") + line));
            }
            QCOMPARE(line, QStringLiteral("rechazos 0"));
        }
    }

    // Where a log goes, another user of the file's group may put a link to a
    // file of the user's own, before the log's access is given or while it
    // is: the file linked keeps its own access, and a log that is the
    // company's takes the file's.
    void aLinkWhereALogGoesKeepsItsTargetsAccess_data()
    {
        QTest::addColumn<bool>("swapped");
        QTest::newRow("a link swapped in meanwhile") << true;
        QTest::newRow("a second name of the file") << false;
    }

    void aLinkWhereALogGoesKeepsItsTargetsAccess()
    {
        QFETCH(bool, swapped);
        test::TestCompany co;
        const QString path = co.dbPath();
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0660), 0);
        struct stat company {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &company), 0);
        const QByteArray mine = QFile::encodeName(QDir(co.dir()).filePath(QStringLiteral("privado.txt")));
        {
            QFile f(QString::fromLocal8Bit(mine));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QCOMPARE(::chmod(mine.constData(), 0600), 0);
        const QByteArray log = QFile::encodeName(path + QStringLiteral("-wal"));
        QFile::remove(path + QStringLiteral("-wal"));

        if (swapped) {
            // The log is swapped, over and over, for a link to the file and back.
            const QByteArray file = log + ".nuevo", link = log + ".enlace";
            std::atomic<bool> done{false};
            std::thread other([&] {
                while (!done) {
                    ::close(::open(file.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600));
                    ::rename(file.constData(), log.constData());
                    (void)::symlink(mine.constData(), link.constData());
                    ::rename(link.constData(), log.constData());
                }
            });
            int mode = 0600;
            for (int i = 0; i < 20000 && mode == 0600; ++i) {
                companydb::shareLikeCompanyFile(log, company);
                mode = modeOf(QString::fromLocal8Bit(mine));
            }
            done = true;
            other.join();
            QCOMPARE(mode, 0600);
        } else {
            QCOMPARE(::link(mine.constData(), log.constData()), 0);
            companydb::shareLikeCompanyFile(log, company);
            QCOMPARE(modeOf(QString::fromLocal8Bit(mine)), 0600);
        }

        QCOMPARE(::unlink(log.constData()), 0);
        ::close(::open(log.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600));
        companydb::shareLikeCompanyFile(log, company);
        QCOMPARE(modeOf(QString::fromLocal8Bit(log)), 0660);
        QCOMPARE(modeOf(QString::fromLocal8Bit(mine)), 0600);
    }

    // Giving the logs the file's access touches only their names: a second
    // connection opened while the first reads keeps the locks the first holds
    // on the file and its index (a close of a handle on either drops them).
    void aSecondConnectionKeepsTheFirstsLocks_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("a file of its owner") << 0600;
        QTest::newRow("a file of its group") << 0660;
    }

    void aSecondConnectionKeepsTheFirstsLocks()
    {
        QFETCH(int, mode);
        test::TestCompany co;
        const QString path = co.dbPath();
        CloseConnection();
        companydb::pool().release(path);
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
        auto first = companydb::CompanyDb::open(path);
        first->execSql(QStringLiteral("SELECT count(*) FROM Proveedores"), {});
        QCOMPARE(test::indexInUseHeld(path), 1);
        QCOMPARE(test::locksHeldOn(path), 1);
        auto second = companydb::CompanyDb::open(path);
        QCOMPARE(test::indexInUseHeld(path), 1);
        QCOMPARE(test::locksHeldOn(path), 1);
        QCOMPARE(modeOf(path + QStringLiteral("-shm")), mode);
        second.reset();
        first.reset();
    }

    // Where the logs are another user's, of a group the user is not in, the
    // file cannot be opened: the message says it is a matter of access and
    // names the log, not that the file is not a company's.
    void logsThatCannotBeReachedAreToldAsAccess()
    {
        if (::geteuid() != 0) QSKIP("only the administrator can run a copy as another user");
        const gid_t shared = 64100, ownA = 64101, ownB = 64102;
        test::TestCompany co;
        const QString path = co.dbPath();
        CloseConnection();
        companydb::pool().release(path);
        QCOMPARE(::chown(QFile::encodeName(co.dir()).constData(), 0, shared), 0);
        QCOMPARE(::chmod(QFile::encodeName(co.dir()).constData(), 0770), 0);
        QCOMPARE(::chown(QFile::encodeName(path).constData(), 0, shared), 0);
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0660), 0);
        {
            // As an older program of another user left them.
            OtherProgram p(path);
            int keep = 1;
            sqlite3_file_control(p.db, "main", SQLITE_FCNTL_PERSIST_WAL, &keep);
            QCOMPARE(p.exec("INSERT INTO Parametros (Parametro, Valor) VALUES ('Marca', 'x')"), SQLITE_OK);
        }
        for (const char* log : {"-wal", "-shm"}) {
            const QByteArray name = QFile::encodeName(path + QLatin1String(log));
            QCOMPARE(::chown(name.constData(), ownA, ownA), 0);
            QCOMPARE(::chmod(name.constData(), 0660), 0);
        }
        AsUser b(path, ownB, ownB, shared);
        const QString answer = b.answer();
        QVERIFY2(answer.startsWith(QStringLiteral("error No se puede abrir la base de datos de la empresa")), qPrintable(answer));
        QVERIFY2(answer.contains(QStringLiteral("cuestión de acceso")), qPrintable(answer));
        QVERIFY2(answer.contains(path + QStringLiteral("-")), qPrintable(answer));
        QVERIFY2(!answer.contains(QStringLiteral("no es una base de datos de empresa")), qPrintable(answer));
    }

    // A folder or another object standing where a log of the company file
    // goes keeps it from being opened: the message names it, and does not
    // say the file is not a company's.
    void anObjectWhereALogGoesIsNamed_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<bool>("folder");
        QTest::newRow("folder as the log") << "-wal" << true;
        QTest::newRow("folder as the index") << "-shm" << true;
        QTest::newRow("folder as the journal") << "-journal" << true;
        QTest::newRow("link as the log") << "-wal" << false;
    }

    void anObjectWhereALogGoesIsNamed()
    {
        QFETCH(QString, suffix);
        QFETCH(bool, folder);
        test::TestCompany co;
        const QString path = copyOf(co, QStringLiteral("demo.db"), "WAL");
        const QString log = path + suffix;
        if (folder) {
            QVERIFY(QDir().mkpath(log));
            QFile pdf(QDir(log).filePath(QStringLiteral("x.pdf")));
            QVERIFY(pdf.open(QIODevice::WriteOnly));
        } else {
            QVERIFY(QFile::link(QDir(co.dir()).filePath(QStringLiteral("otro")), log));
        }
        ls().ConnectionString = connectionTo(path);
        ScriptedDialogs dialogs;
        OpenConnection();
        QString message = dialogs.shown.isEmpty() ? QString() : dialogs.lastMessage();
        if (message.isEmpty()) {
            // Where the file can still be read, its first write is refused.
            try {
                GetCorrelative(QStringLiteral("GRPAG"));
            } catch (const DbError& e) {
                message = e.text();
            }
        }
        CloseConnection();
        QVERIFY2(message.startsWith(QStringLiteral("No se puede abrir la base de datos de la empresa %1: ").arg(path))
                     || message.startsWith(QStringLiteral("No se pueden grabar cambios en la base de datos de la empresa %1: ").arg(path)),
                 qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("hay %1").arg(folder ? "una carpeta" : "un enlace")), qPrintable(message));
        QVERIFY2(message.contains(QDir::toNativeSeparators(log)), qPrintable(message));
        QVERIFY2(!message.contains(QStringLiteral("no es una base de datos de empresa")), qPrintable(message));
    }

    // A file that cannot be written, whose log lies beside it without its
    // index (copied so, or its index removed): it is read with what the log
    // holds, and nothing is left beside it that would keep its owner from
    // writing it once it is writable again.
    void aReadOnlyFileWithALogAloneLeavesNothingBehind()
    {
        test::TestCompany co;
        co.addUser(QStringLiteral("ana"), QStringLiteral("Ana"), QStringLiteral("secreta"));
        co.sql("INSERT INTO Monedas (IdMoneda, Descripcion, Signo, Tasa, Local) VALUES ('Q', 'QUETZALES', 'Q', 1, 1);");
        const QString source = copyOf(co, QStringLiteral("origen.db"), "WAL");
        const QString path = QDir(co.dir()).filePath(QStringLiteral("copiada.db"));
        {
            // The log holds a currency the file does not yet.
            OtherProgram p(source);
            QCOMPARE(p.exec("PRAGMA wal_autocheckpoint=0"), SQLITE_OK);
            QCOMPARE(p.exec("INSERT INTO Monedas (IdMoneda, Descripcion, Signo, Tasa, Local) VALUES ('US$', 'DOLARES', '$', 7.8, 0)"),
                     SQLITE_OK);
            QVERIFY(QFile::copy(source, path));
            QVERIFY(QFile::copy(source + QStringLiteral("-wal"), path + QStringLiteral("-wal")));
        }
        QVERIFY(!QFile::exists(path + QStringLiteral("-shm")));
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        ls().ConnectionString = connectionTo(path);

        QCOMPARE(RunCommand(loginCall(QStringLiteral("ana"), QStringLiteral("secreta"))).at(0, QStringLiteral("Error")).toString(),
                 QString());
        QCOMPARE(RunCommand(ExecText::proc(QStringLiteral("zebGetMonedas")).opt(QStringLiteral("A"))).size(), 2);
        try {
            GetCorrelative(QStringLiteral("GRPAG"));
            QFAIL("a read-only file took a write");
        } catch (const DbError& e) {
            QVERIFY2(e.text().startsWith("La base de datos de la empresa es de solo lectura"), qPrintable(e.text()));
        }
        QVERIFY(!QFile::exists(path + QStringLiteral("-shm")));
        CloseConnection();
        companydb::pool().release(path);
        QCOMPARE(QDir(co.dir()).entryList({QStringLiteral("copiada.db*")}, QDir::Files | QDir::Hidden | QDir::System),
                 (QStringList{"copiada.db", "copiada.db-wal"}));

        // Writable again: its owner writes it, with what the log held.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        auto db = CompanyDb::open(path);
        db->run(QStringLiteral("INSERT INTO Monedas (IdMoneda, Descripcion, Signo, Tasa, Local) VALUES ('EUR', 'EUROS', 'E', 9, 0)"),
                {});
        QCOMPARE(db->run(QStringLiteral("SELECT count(*) FROM Monedas"), {}).at(0, 0).toInt(), 3);
    }

    // A read-only file whose log lies without its index is copied once for
    // the program's session: every later call reads the same copy while the
    // file and its log stay as they are, and a new copy, with what they hold
    // then, once either changes, even where their sizes and times do not.
    void aFileWithALogAloneIsCopiedOnceWhileItStaysTheSame_data()
    {
        QTest::addColumn<bool>("inPlace");
        QTest::newRow("copied again from its program's") << false;
        QTest::newRow("its log restarted in place, same sizes and times") << true;
    }

    void aFileWithALogAloneIsCopiedOnceWhileItStaysTheSame()
    {
        QFETCH(bool, inPlace);
        test::TestCompany co;
        co.addUser(QStringLiteral("ana"), QStringLiteral("Ana"), QStringLiteral("secreta"));
        co.sql("INSERT INTO Monedas (IdMoneda, Descripcion, Signo, Tasa, Local) VALUES ('Q', 'QUETZALES', 'Q', 1, 1);");
        const QString source = copyOf(co, QStringLiteral("origen.db"), "WAL");
        const QString path = QDir(co.dir()).filePath(QStringLiteral("copiada.db"));
        leaveWithALogAlone(source, path,
                           "INSERT INTO Monedas (IdMoneda, Descripcion, Signo, Tasa, Local) VALUES ('US$', 'DOLARES', '$', 7.8, 0)");
        TemporaryFolder temp;
        ls().ConnectionString = connectionTo(path);
        const auto currencies = [] { return RunCommand(ExecText::proc(QStringLiteral("zebGetMonedas")).opt(QStringLiteral("A"))).size(); };
        // The inode of the one copy in the temporary folder; 0 when there is not one.
        const auto copyNow = [&] {
            const QStringList folders = namesIn(temp.path());
            struct stat st {};
            if (folders.size() != 1
                || ::stat(QFile::encodeName(QDir(temp.path()).filePath(folders.first() + QStringLiteral("/copiada.db"))).constData(), &st) != 0)
                return ino_t(0);
            return st.st_ino;
        };

        QCOMPARE(currencies(), 2);
        const ino_t first = copyNow();
        QVERIFY2(first != 0, qPrintable(namesIn(temp.path()).join(' ')));
        QCOMPARE(RunCommand(loginCall(QStringLiteral("ana"), QStringLiteral("secreta"))).at(0, QStringLiteral("Error")).toString(),
                 QString());
        QCOMPARE(currencies(), 2);
        QCOMPARE(copyNow(), first);

        // Its log written again by its program: read as it is now.
        const char* euros = "INSERT INTO Monedas (IdMoneda, Descripcion, Signo, Tasa, Local) VALUES ('EUR', 'EUROS', 'E', 9, 0)";
        if (inPlace) restartLogInPlace(path, euros);
        else leaveWithALogAlone(source, path, euros);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(currencies(), 3);
        const ino_t second = copyNow();
        QVERIFY2(second != 0, qPrintable(namesIn(temp.path()).join(' ')));
        QCOMPARE(currencies(), 3);
        QCOMPARE(copyNow(), second);
        QVERIFY(!QFile::exists(path + QStringLiteral("-shm")));
        CloseConnection();
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // The copy a reader of such a file took is gone when the reader ends;
    // one left by a reader that was killed is removed by the next reader
    // that takes a copy, while those of readers still running are kept.
    void aCopyLeftByAKilledReaderIsRemoved()
    {
        test::TestCompany co;
        co.sql("INSERT INTO Monedas (IdMoneda, Descripcion, Signo, Tasa, Local) VALUES ('Q', 'QUETZALES', 'Q', 1, 1);");
        const QString source = copyOf(co, QStringLiteral("origen.db"), "WAL");
        const QString path = QDir(co.dir()).filePath(QStringLiteral("copiada.db"));
        const QString other = QDir(co.dir()).filePath(QStringLiteral("otra.db"));
        leaveWithALogAlone(source, path,
                           "INSERT INTO Monedas (IdMoneda, Descripcion, Signo, Tasa, Local) VALUES ('US$', 'DOLARES', '$', 7.8, 0)");
        leaveWithALogAlone(source, other,
                           "INSERT INTO Monedas (IdMoneda, Descripcion, Signo, Tasa, Local) VALUES ('EUR', 'EUROS', 'E', 9, 0)");
        QTemporaryDir temp;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), temp.path());
        // This test's program as a reader of the file that keeps it open until told to end.
        const auto start = [&](QProcess& p, const QString& file) {
            p.setProcessEnvironment(env);
            p.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kOtherUser), file});
            while (!p.canReadLine())
                if (!p.waitForReadyRead(30000)) return QStringLiteral("<sin respuesta>");
            return QString::fromUtf8(p.readLine()).trimmed();
        };

        QProcess killed;
        QCOMPARE(start(killed, path), QStringLiteral("abierta"));
        const QStringList left = namesIn(temp.path());
        QCOMPARE(left.size(), 1);
        ::kill(pid_t(killed.processId()), SIGKILL);
        killed.waitForFinished();
        QCOMPARE(namesIn(temp.path()), left);

        QProcess running, next;
        QCOMPARE(start(running, path), QStringLiteral("abierta"));
        const QStringList kept = namesIn(temp.path());
        QCOMPARE(kept.size(), 1);
        QVERIFY2(kept != left, qPrintable(kept.join(' ')));
        QCOMPARE(start(next, other), QStringLiteral("abierta"));
        const QStringList both = namesIn(temp.path());
        QCOMPARE(both.size(), 2);
        QVERIFY(both.contains(kept.first()));

        for (QProcess* p : {&running, &next}) {
            p->closeWriteChannel();
            QVERIFY(p->waitForFinished());
            QCOMPARE(p->exitCode(), 0);
        }
        QCOMPARE(namesIn(temp.path()), QStringList());
        for (const QString& f : {path, other}) QFile::setPermissions(f, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // A file busy with another program's write, or a table that a read of
    // the same connection still holds, is told in Spanish, its detail too.
    void aBusyFileIsToldInSpanish_data()
    {
        QTest::addColumn<bool>("otherProgram");
        QTest::addColumn<QString>("text");
        QTest::newRow("another program writes")
            << true
            << "La base de datos de la empresa está ocupada grabando otra operación; intente de nuevo.\n"
               "Detalle: la base de datos está bloqueada por otra conexión";
        QTest::newRow("a read of the same connection") << false << "Una tabla de la base de datos está bloqueada";
    }

    void aBusyFileIsToldInSpanish()
    {
        QFETCH(bool, otherProgram);
        QFETCH(QString, text);
        test::TestCompany co;
        co.sql("CREATE TABLE Marcas (Id INTEGER PRIMARY KEY); INSERT INTO Marcas VALUES (1), (2);");
        auto db = CompanyDb::open(co.dbPath());
        OtherProgram writer(co.dbPath());
        sqlite3_stmt* reading = nullptr;
        if (otherProgram) {
            QCOMPARE(writer.exec("BEGIN IMMEDIATE"), SQLITE_OK);
            sqlite3_busy_timeout(db->handle(), 0);   // no wait for the writer
        } else {
            QCOMPARE(sqlite3_prepare_v2(db->handle(), "SELECT Id FROM Marcas", -1, &reading, nullptr), SQLITE_OK);
            QCOMPARE(sqlite3_step(reading), SQLITE_ROW);
        }
        QString message;
        try {
            db->run(otherProgram ? QStringLiteral("INSERT INTO Marcas VALUES (3)") : QStringLiteral("DROP TABLE Marcas"), {});
        } catch (const DbError& e) {
            message = e.text();
        }
        sqlite3_finalize(reading);
        sqlite3_busy_timeout(db->handle(), 10000);
        QCOMPARE(message, text);
    }

    // A file that cannot be opened is told by its own cause, in Spanish: busy
    // while another program holds it, a matter of access, a folder, a full
    // disk, damaged; "not a company database" only where its content says so.
    // Nothing is left beside a file refused that was not there before: in a
    // folder of the file's group the program makes its logs before it opens
    // it, and where it refuses the file it takes back those it made; but for
    // the empty log while another program holds the file (a program that
    // opens as it lets go may be writing into it), left with the file's group
    // and access.
    void aFailedOpenTellsItsCause_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::addColumn<bool>("groupFolder");   // opened by another user of the file's group, in a folder of the group
        QTest::addColumn<QString>("told");
        const QString busy = QStringLiteral("La base de datos de la empresa está ocupada");
        const QString notCompany = QStringLiteral("no es una base de datos de empresa");
        const QString damaged = QStringLiteral("está dañada");
        const QString access = QStringLiteral("cuestión de acceso");
        const QString full = QStringLiteral("el disco está lleno");
        QTest::newRow("another program holds the file with its log") << "exclusive log" << false << busy;
        QTest::newRow("another program holds the file with a journal") << "exclusive journal" << false << busy;
        QTest::newRow("a text file") << "text" << false << notCompany;
        QTest::newRow("another program's database") << "other database" << false << notCompany;
        QTest::newRow("a damaged file") << "damaged" << false << damaged;
        QTest::newRow("a folder given as the file") << "folder" << false
                                                    << QStringLiteral("es una carpeta, no un archivo de base de datos");
        QTest::newRow("a full disk while the index is made") << "full disk" << false << full;
        QTest::newRow("a file the user may not read") << "unreadable" << true << access;
        QTest::newRow("logs the user may only read") << "read-only logs" << true << access;
        QTest::newRow("a folder the user may not enter") << "closed folder" << true << access;
        QTest::newRow("a text file in a group folder") << "text" << true << notCompany;
        QTest::newRow("an empty file in a group folder") << "empty" << true << notCompany;
        QTest::newRow("a cut file in a group folder") << "cut" << true << damaged;
        QTest::newRow("another program's database in a group folder") << "other database" << true << notCompany;
        QTest::newRow("a full disk in a group folder") << "full disk" << true << full;
        QTest::newRow("a text file beside logs there before, in a group folder") << "text beside logs" << true << notCompany;
        QTest::newRow("another program holds the file with its log, in a group folder") << "exclusive log" << true << busy;
        QTest::newRow("another program holds the file with a journal, in a group folder") << "exclusive journal" << true
                                                                                            << busy;
    }

    void aFailedOpenTellsItsCause()
    {
        QFETCH(QString, cause);
        QFETCH(bool, groupFolder);
        QFETCH(QString, told);
        if (groupFolder && ::geteuid() != 0) QSKIP("only the administrator can run a copy as another user");
        const gid_t shared = 64100, own = 64102;
        test::TestCompany co;
        const QByteArray folder = QFile::encodeName(co.dir());
        QString path = co.dbPath();
        if (groupFolder) {
            CloseConnection();
            companydb::pool().release(path);
            QCOMPARE(::chown(folder.constData(), 0, shared), 0);
            QCOMPARE(::chmod(folder.constData(), 0770), 0);
        }
        // The file as the cause leaves it.
        const QString other = QDir(co.dir()).filePath(QStringLiteral("otra.db"));
        std::optional<OtherProgram> holder;
        if (cause.startsWith(QLatin1String("exclusive"))) {
            path = copyOf(co, QStringLiteral("tomada.db"), cause.endsWith(QLatin1String("log")) ? "WAL" : "DELETE");
            // Held by the other program from before the open until after it.
            holder.emplace(path);
            QCOMPARE(holder->exec("PRAGMA locking_mode=EXCLUSIVE"), SQLITE_OK);
            QCOMPARE(holder->exec("BEGIN EXCLUSIVE"), SQLITE_OK);
            QCOMPARE(holder->exec("INSERT INTO Parametros (Parametro, Valor) VALUES ('Marca', 'x')"), SQLITE_OK);
        } else if (cause.startsWith(QLatin1String("text")) || cause == QLatin1String("empty")) {
            path = other;
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            if (cause != QLatin1String("empty")) f.write(QByteArray("esto no es una base de datos ").repeated(200));
        } else if (cause == QLatin1String("other database")) {
            path = other;
            sqlite3* db = nullptr;
            QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
            QCOMPARE(sqlite3_exec(db, "CREATE TABLE Notas (Texto TEXT)", nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
        } else if (cause == QLatin1String("damaged")) {
            path = copyOf(co, QStringLiteral("danada.db"), "DELETE");
            // The first page's tree, after the file's header, overwritten.
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.seek(100));
            f.write(QByteArray(64, '\xff'));
        } else if (cause == QLatin1String("cut")) {
            path = copyOf(co, QStringLiteral("cortada.db"), "WAL");
            QFile f(path);
            QVERIFY(f.resize(f.size() - 1000));
        } else if (cause == QLatin1String("folder")) {
            path = QDir(co.dir()).filePath(QStringLiteral("carpeta.db"));
            QVERIFY(QDir().mkdir(path));
        } else if (cause == QLatin1String("full disk")) {
            path = copyOf(co, QStringLiteral("llena.db"), "WAL");
        } else if (cause == QLatin1String("closed folder")) {
            // The users of the group may read and write the folder, not enter it.
            const QString closed = QDir(co.dir()).filePath(QStringLiteral("cerrada"));
            QVERIFY(QDir().mkdir(closed));
            QCOMPARE(::chown(QFile::encodeName(closed).constData(), 0, shared), 0);
            QCOMPARE(::chmod(QFile::encodeName(closed).constData(), 0760), 0);
            path = QDir(closed).filePath(QStringLiteral("company.db"));
            QVERIFY(QFile::rename(copyOf(co, QStringLiteral("cerrada.db"), "WAL"), path));
        }
        if (groupFolder) {
            QCOMPARE(::chown(QFile::encodeName(path).constData(), 0, shared), 0);
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), cause == QLatin1String("unreadable") ? 0600 : 0660), 0);
        }
        if (cause == QLatin1String("read-only logs")) {
            OtherProgram p(path);
            int keep = 1;
            sqlite3_file_control(p.db, "main", SQLITE_FCNTL_PERSIST_WAL, &keep);
            QCOMPARE(p.exec("INSERT INTO Parametros (Parametro, Valor) VALUES ('Marca', 'x')"), SQLITE_OK);
            for (const char* log : {"-wal", "-shm"})
                QCOMPARE(::chmod(QFile::encodeName(path + QLatin1String(log)).constData(), 0640), 0);
        } else if (cause == QLatin1String("text beside logs")) {
            // Empty, the user's own, as its program made them.
            for (const char* log : {"-wal", "-shm"}) {
                const QByteArray name = QFile::encodeName(path + QLatin1String(log));
                ::close(::open(name.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0660));
                QCOMPARE(::chown(name.constData(), own, shared), 0);
            }
        }
        const QString name = QFileInfo(path).fileName();
        const QDir beside = QFileInfo(path).absoluteDir();
        const auto besideNames = [&] {
            return beside.entryList({name + u'*'}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                    QDir::Name);
        };
        const QStringList before = besideNames();

        QString message;
        if (groupFolder) {
            AsUser user(path, own, own, shared, cause == QLatin1String("full disk") ? kNoRoomForTheIndex : kOtherUser);
            message = user.answer();
            // Logs that can be read let the file be read: its first write is refused.
            if (cause == QLatin1String("read-only logs") && message == QLatin1String("abierta"))
                message = user.ask("escribe Otra");
            QVERIFY2(message.startsWith(QStringLiteral("error ")), qPrintable(message));
            message = message.mid(6);
        } else {
            std::optional<NoRoomForTheIndex> full;
            if (cause == QLatin1String("full disk")) full.emplace();
            ls().ConnectionString = connectionTo(path);
            ScriptedDialogs dialogs;
            OpenConnection();
            CloseConnection();
            QCOMPARE(dialogs.shown.size(), 1);
            message = dialogs.lastMessage();
        }
        QVERIFY2(message.contains(told), qPrintable(message));
        QVERIFY2(message.contains(path), qPrintable(message));
        QVERIFY2(!message.contains(QStringLiteral("No se encuentra")), qPrintable(message));
        if (told != QLatin1String("no es una base de datos de empresa"))
            QVERIFY2(!message.contains(QStringLiteral("no es una base de datos de empresa")), qPrintable(message));
        else
            QVERIFY2(message.startsWith(QStringLiteral("El archivo %1 no es una base de datos de empresa.").arg(path)),
                     qPrintable(message));
        // None of the database's own English texts.
        for (int code = SQLITE_ERROR; code <= SQLITE_NOTADB; ++code) {
            const QString english = QString::fromUtf8(sqlite3_errstr(code));
            QVERIFY2(!message.contains(english, Qt::CaseInsensitive), qPrintable(english + QStringLiteral(": ") + message));
        }
        QStringList left = before;
        if (groupFolder && cause == QLatin1String("exclusive journal")) {
            const QByteArray log = QFile::encodeName(path + QStringLiteral("-wal"));
            struct stat st {}, db {};
            QCOMPARE(::lstat(log.constData(), &st), 0);
            QCOMPARE(::stat(QFile::encodeName(path).constData(), &db), 0);
            QCOMPARE(st.st_size, off_t(0));
            QCOMPARE(st.st_gid, db.st_gid);
            QCOMPARE(st.st_mode & 0777, db.st_mode & 0777);
            left << name + QStringLiteral("-wal");
            left.sort();
        }
        QCOMPARE(besideNames(), left);
    }

    // A company entry whose file cannot be opened is told by its name and file,
    // with the database's own text as the detail.
    void anUnusableFileNamesTheCompanyEntry_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("start");
        QTest::addColumn<bool>("detail");
        QTest::newRow("missing") << QString() << "No se encuentra la base de datos de la empresa \"Comercial Norte\": " << false;
        QTest::newRow("not a database") << "esto no es una base de datos" << "Empresa \"Comercial Norte\": El archivo " << true;
    }

    void anUnusableFileNamesTheCompanyEntry()
    {
        QFETCH(QString, content);
        QFETCH(QString, start);
        QFETCH(bool, detail);
        test::TestCompany co;
        const QString path = QDir(co.dir()).filePath("norte.db");
        if (!content.isNull()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content.toUtf8().repeated(200));
        }
        {
            QFile ini(co.iniPath());
            QVERIFY(ini.open(QIODevice::WriteOnly));
            ini.write(QStringLiteral("[GENERAL]\r\nCONEXIONES=2\r\n[CONEXION1]\r\nNOMBRE=Otra\r\nSERVER=file:otra.db\r\n"
                                     "[CONEXION2]\r\nNOMBRE=Comercial Norte\r\nSERVER=file:%1\r\n")
                          .arg(path)
                          .toUtf8());
        }
        ls().ConnectionString = connectionTo(path);
        ScriptedDialogs dialogs;
        OpenConnection();
        CloseConnection();
        QCOMPARE(dialogs.shown.size(), 1);
        const QString message = dialogs.lastMessage();
        QVERIFY2(message.startsWith(start), qPrintable(message));
        QVERIFY2(message.contains(path), qPrintable(message));
        if (detail) {
            QVERIFY2(message.contains("no es una base de datos de empresa"), qPrintable(message));
            QVERIFY2(message.contains("\nDetalle: "), qPrintable(message));
        }
    }
};

int main(int argc, char** argv)
{
    if (argc == 3 && qstrcmp(argv[1], kOtherUser) == 0) {
        QCoreApplication app(argc, argv);
        return otherUser(QString::fromLocal8Bit(argv[2]));
    }
    if (argc == 3 && qstrcmp(argv[1], kNoRoomForTheIndex) == 0) {
        QCoreApplication app(argc, argv);
        NoRoomForTheIndex full;
        return otherUser(QString::fromLocal8Bit(argv[2]));
    }
    if (argc == 3 && qstrcmp(argv[1], kInTurn) == 0) {
        QCoreApplication app(argc, argv);
        return openAndCloseInTurn(QString::fromLocal8Bit(argv[2]));
    }
    kelo::FixProcessTimeZone();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    kelo::KeloApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestConnections tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}
#include "test_connections.moc"
