// The first open of a company file after a crash: its log is written into the
// file when its commits continue the file's own (their records of the chain,
// read from the log and a few pages of the file). Timed beside an open after a
// close, with the file's own log, with the newer log of a copy put back and
// with a damaged log (kept whole aside first), warm (the file in the system's
// cache) and cold (the file's pages dropped from it first); the crashes are made by the program's own writes, as a
// user's are. Each figure of the open is printed beside its aim; what a whole
// check of the file would cost (integrity_check, which decides only a log a
// tool wrote) is printed beside them, and what a call that writes (one
// commit, its record set) and one that changes nothing cost, and an open of
// the file where it cannot be written (read through a copy), and the open
// that repairs a damaged page of the record (alone on the file: the record
// made again and the file rebuilt once; with another program on it: the
// rebuild left for a later open). Not a test.
//   bench_crashopen FOLDER       a copy of the demo.db of a company made by kelo-admin create-demo --year
//   bench_crashopen [--smoke]    makes a small company first (a smoke run)
#include "BenchSupport.h"
#include "companydb/CompanyDb.h"
#include "companydb/ConnectionPool.h"
#include "companydb/DemoCompany.h"
#include <QGuiApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kelo;

namespace {

constexpr double kWarmAim = 300;          // ms to open a year's company after a crash, the file in the cache
constexpr double kColdAim = 300;          // the same, its pages read from the disk
constexpr double kForeignWarmAim = 300;   // the same with a log that is not the file's
constexpr double kForeignColdAim = 300;
constexpr double kDamagedAim = 1000;      // the same with a damaged log: it is copied aside first
constexpr double kClosedAim = 10;         // ms to open it after a close
constexpr double kWriteAim = 20;          // ms for a call that writes: one commit, its record set, synced
constexpr double kNothingAim = 1;         // ms for a call that changes nothing: no commit at all
constexpr double kReadOnlyAim = 1000;     // ms to open it where it cannot be written: a copy of it taken
constexpr double kReadOnlyKeptAim = 10;   // the same again while it stays as it is: the copy read again
constexpr double kRepairAim = 10000;      // ms for the open that repairs a damaged record page, the file rebuilt once
constexpr double kRepairLaterAim = 300;   // the same with another program on the file: no rebuild yet

// A write through the program; with crash, it ends as a killed program does:
// its log stays beside the file.
void exec(const QString& path, const char* sql, bool crash)
{
    {
        auto db = companydb::CompanyDb::open(path);
        db->run(QString::fromUtf8(sql), {});
        if (crash) sqlite3_db_config(db->handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }
    companydb::pool().release(path);
}

// Leaves a log with one committed change beside the file, as a program
// killed after writing leaves it.
void crash(const QString& path)
{
    companydb::pool().release(path);
    exec(path, "UPDATE SYSDATA SET TEL = printf('%d', random() % 10000)", true);
}

// Leaves beside the file the newer log of a copy of it put back in its
// place: after the copy was taken the program wrote an entry's origin (its
// row and its index) and closed, then rewrote the entry's text (its row
// only) and was killed. Through that log the row disagrees with its index.
void crashBesideACopyPutBack(const QString& path)
{
    companydb::pool().release(path);
    const QString copy = path + QStringLiteral(".respaldo");
    QFile::remove(copy);
    QFile::copy(path, copy);
    exec(path, "UPDATE ContaDiario SET IdOrigen = IdOrigen + 1 WHERE IdDiario = (SELECT max(IdDiario) FROM ContaDiario)",
         false);
    exec(path,
         "UPDATE ContaDiario SET Detalle = printf('%d', random()) WHERE IdDiario = (SELECT max(IdDiario) FROM ContaDiario)",
         true);
    QFile::remove(path);
    QFile::rename(copy, path);
}

// Leaves a log of three saves beside the file, as a killed program does,
// and garbles a frame of the second (its checksum then fails): the open
// keeps the log aside and tells what the company lacks.
void crashWithADamagedLog(const QString& path)
{
    companydb::pool().release(path);
    {
        auto db = companydb::CompanyDb::open(path);
        for (int i = 0; i < 3; ++i)
            db->run(QStringLiteral("UPDATE SYSDATA SET TEL = printf('%d', random() % 10000)"), {});
        sqlite3_db_config(db->handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }
    companydb::pool().release(path);
    QFile log(path + QStringLiteral("-wal"));
    if (!log.open(QIODevice::ReadWrite)) return;
    const QByteArray bytes = log.readAll();
    if (bytes.size() < 32) return;
    const qint64 pageSize = qint64(quint8(bytes[8])) << 24 | qint64(quint8(bytes[9])) << 16
        | qint64(quint8(bytes[10])) << 8 | quint8(bytes[11]);
    const qint64 frame = 24 + pageSize;
    // The first frame after the first commit frame: one of the second save's.
    for (qint64 at = 32; at + frame <= bytes.size(); at += frame) {
        if (bytes.mid(at + 4, 4) == QByteArray(4, '\0')) continue;
        if (at + 2 * frame > bytes.size()) return;
        log.seek(at + frame + 24 + 200);
        log.write(QByteArray(16, '\x5a'));
        return;
    }
}

enum class Log { None, Own, Foreign, Damaged };

// Drops the file's pages from the system's cache.
void uncache(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

double openMs(const QString& path, Log log, bool cold)
{
    double ms = 1e18;
    for (int i = 0; i < bench::g_runs; ++i) {
        companydb::pool().release(path);
        if (log == Log::Own) crash(path);
        if (log == Log::Foreign) crashBesideACopyPutBack(path);
        if (log == Log::Damaged) crashWithADamagedLog(path);
        if (cold) uncache(path);
        QElapsedTimer t;
        t.start();
        companydb::CompanyDb::open(path);
        ms = std::min(ms, t.nsecsElapsed() / 1e6);
    }
    companydb::pool().release(path);
    return ms;
}

// A call through an open connection, the best of some.
double callMs(const QString& path, const char* sql)
{
    auto db = companydb::CompanyDb::open(path);
    double ms = 1e18;
    for (int i = 0; i < 5 * bench::g_runs; ++i) {
        QElapsedTimer t;
        t.start();
        db->run(QString::fromUtf8(sql), {});
        ms = std::min(ms, t.nsecsElapsed() / 1e6);
    }
    db.reset();
    companydb::pool().release(path);
    return ms;
}

// An open of a file that cannot be written (its write bits taken away, as
// for an administrator, who passes by them otherwise), nothing beside it:
// the file is read through a copy taken first; with kept, the copy an open
// before took is read again. The file is touched before each run that takes one.
double readOnlyOpenMs(const QString& path, bool kept)
{
    companydb::pool().release(path);
    const QByteArray name = QFile::encodeName(path);
    double ms = 1e18;
    ::chmod(name.constData(), 0444);
    if (kept) companydb::CompanyDb::open(path);
    for (int i = 0; i < bench::g_runs; ++i) {
        if (!kept) ::utimensat(AT_FDCWD, name.constData(), nullptr, 0);
        QElapsedTimer t;
        t.start();
        companydb::CompanyDb::open(path);
        ms = std::min(ms, t.nsecsElapsed() / 1e6);
    }
    ::chmod(name.constData(), 0600);
    return ms;
}

// The open of a copy of the file whose page of the record's second copy is
// zeroed, as a fault of the disk leaves it; with held, another program's
// connection is on the file meanwhile. Warm: the copy was just written.
double repairMs(const QString& path, bool held)
{
    companydb::pool().release(path);
    const QString copy = path + QStringLiteral(".reparada");
    double ms = 1e18;
    for (int i = 0; i < bench::g_runs; ++i) {
        for (const char* s : {"", "-wal", "-shm", "-journal"}) QFile::remove(copy + QLatin1String(s));
        QFile::copy(path, copy);
        sqlite3* other = nullptr;
        sqlite3_open_v2(QFile::encodeName(copy).constData(), &other, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        qint64 page = 0, size = 0;
        sqlite3_prepare_v2(other, "SELECT (SELECT rootpage FROM sqlite_schema WHERE name = 'kelo_cadena_copia'), "
                                  "(SELECT page_size FROM pragma_page_size)", -1, &st, nullptr);
        if (sqlite3_step(st) == SQLITE_ROW) {
            page = sqlite3_column_int64(st, 0);
            size = sqlite3_column_int64(st, 1);
        }
        sqlite3_finalize(st);
        if (!held) sqlite3_close_v2(std::exchange(other, nullptr));
        if (page < 2 || size < 512) return -1;
        const int fd = ::open(QFile::encodeName(copy).constData(), O_WRONLY | O_CLOEXEC);
        const QByteArray zeros(int(size), '\0');
        const bool zeroed = fd >= 0 && ::pwrite(fd, zeros.constData(), size_t(size), (page - 1) * size) == size;
        if (fd >= 0) ::close(fd);
        if (!zeroed) return -1;
        QElapsedTimer t;
        t.start();
        companydb::CompanyDb::open(copy);
        ms = std::min(ms, t.nsecsElapsed() / 1e6);
        sqlite3_close_v2(other);
        companydb::pool().release(copy);
    }
    for (const char* s : {"", "-wal", "-shm", "-journal"}) QFile::remove(copy + QLatin1String(s));
    return ms;
}

double pragmaMs(const QString& path, const char* sql)
{
    return bench::best(3, [&] {
        sqlite3* db = nullptr;
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        sqlite3_close_v2(db);
    });
}

} // namespace

int main(int argc, char** argv)
{
    const bool smoke = bench::takeSmoke(argc, argv) || argc < 2;
    if (smoke) bench::g_runs = 1;
    // The demo company's logo is drawn with a font.
    QGuiApplication app(argc, argv);
    QTemporaryDir work;
    const QString path = QDir(work.path()).filePath(QStringLiteral("demo.db"));
    if (argc < 2) {
        companydb::createDemoCompany(work.path(), 0);
        std::printf("bench_crashopen: the small demo company; a smoke run\n");
    } else {
        const QString source = QDir(QString::fromLocal8Bit(argv[1])).filePath(QStringLiteral("demo.db"));
        if (!QFile::copy(source, path)) {
            std::fprintf(stderr, "bench_crashopen: no demo.db in %s (make one with kelo-admin create-demo --year)\n",
                         argv[1]);
            return 2;
        }
    }
    // Opened once as the program opens it (its schema brought up to date), then closed.
    companydb::CompanyDb::open(path);
    companydb::pool().release(path);
    std::printf("bench_crashopen: %s, %.0f MB\n", qPrintable(path), QFile(path).size() / 1048576.0);

    const double closed = openMs(path, Log::None, false);
    const double warm = openMs(path, Log::Own, false);
    const double cold = openMs(path, Log::Own, true);
    const double foreignWarm = openMs(path, Log::Foreign, false);
    const double foreignCold = openMs(path, Log::Foreign, true);
    const double damaged = openMs(path, Log::Damaged, false);
    std::printf("  open after a close                  %9.1f ms\n", closed);
    std::printf("  open after a crash, warm            %9.1f ms\n", warm);
    std::printf("  open after a crash, cold            %9.1f ms\n", cold);
    std::printf("  the same, a copy's log, warm        %9.1f ms\n", foreignWarm);
    std::printf("  the same, a copy's log, cold        %9.1f ms\n", foreignCold);
    std::printf("  the same, a damaged log, warm       %9.1f ms\n", damaged);
    const double write = callMs(path, "UPDATE SYSDATA SET TEL = printf('%d', random() % 10000)");
    const double nothing = callMs(path, "UPDATE SYSDATA SET TEL = 'nadie' WHERE 0");
    const double readOnly = readOnlyOpenMs(path, false);
    const double readOnlyKept = readOnlyOpenMs(path, true);
    std::printf("  open of the file read-only          %9.1f ms\n", readOnly);
    std::printf("  the same again, its copy kept       %9.1f ms\n", readOnlyKept);
    const double repair = repairMs(path, false);
    const double repairLater = repairMs(path, true);
    std::printf("  open repairing a record page        %9.1f ms\n", repair);
    std::printf("  the same, another program on it     %9.1f ms\n", repairLater);
    std::printf("  a call that writes                  %9.2f ms\n", write);
    std::printf("  a call that changes nothing         %9.2f ms\n", nothing);
    std::printf("  quick_check alone, warm             %9.1f ms\n", pragmaMs(path, "PRAGMA quick_check(1)"));
    std::printf("  integrity_check alone, warm         %9.1f ms\n",
                pragmaMs(path, "PRAGMA mmap_size=268435456; PRAGMA integrity_check(2147483647)"));
    if (smoke) {
        std::printf("a smoke run: the company is small, nothing is judged\n");
        return 0;
    }
    bench::aim("open after a close", closed, kClosedAim, "ms");
    bench::aim("open after a crash, warm", warm, kWarmAim, "ms");
    bench::aim("open after a crash, cold", cold, kColdAim, "ms");
    bench::aim("open after a crash, a copy's log, warm", foreignWarm, kForeignWarmAim, "ms");
    bench::aim("open after a crash, a copy's log, cold", foreignCold, kForeignColdAim, "ms");
    bench::aim("open after a crash, a damaged log, warm", damaged, kDamagedAim, "ms");
    bench::aim("open of the file read-only", readOnly, kReadOnlyAim, "ms");
    bench::aim("open of the file read-only, its copy kept", readOnlyKept, kReadOnlyKeptAim, "ms");
    bench::aim("open repairing a damaged record page, the file rebuilt", repair, kRepairAim, "ms");
    bench::aim("open repairing a damaged record page, another program on the file", repairLater, kRepairLaterAim, "ms");
    bench::aim("a call that writes", write, kWriteAim, "ms");
    bench::aim("a call that changes nothing", nothing, kNothingAim, "ms");
    return 0;
}
