#include "support/OtherUser.h"
#include "support/TestCompany.h"
#include "paymentemission/EmissionFixture.h"
#include "admin/AdminCommands.h"
#include "companydb/CommitChain.h"
#include "companydb/CompanyDb.h"
#include "companydb/ConnectionPool.h"
#include "companydb/LogCheck.h"
#include "companydb/LogReader.h"
#include "companydb/SharedLogs.h"
#include "companydb/Statement.h"
#include "platform/data/DbError.h"
#include "platform/ui/UserDialogs.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/KeloApplication.h"
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <csignal>
#include <cstring>
#include <iostream>
#include <functional>
#include <memory>
#include <utility>
#include <string>
#include <vector>

using namespace kelo;
using companydb::CompanyDb;

namespace {

const char* const kWriter = "--escritor";
const char* const kOpener = "--abre";
// The writes to a company file without the record of the program's first open
// that gives it its first one (a write past them lets the open finish).
constexpr int kFirstRecordWrites = 6;
// Why a log of another copy of the file is not its own.
const QString kNotContinued = QStringLiteral("sus cambios no continúan los que tiene el archivo");

// The writer's files go through this layer over SQLite's own: armed with
// a count, it kills the program right after that many writes to the company
// file itself (not its log or index), as a crash in the middle of a
// checkpoint does.
struct CutFile {
    sqlite3_file base;
    sqlite3_file* real;
    bool main;
};

sqlite3_vfs* g_realVfs = nullptr;
int g_writesLeft = -1;   // kills at zero; -1 unarmed
int g_writesMade = 0;    // writes to the file itself since the program started
bool g_killAtIndex = false;   // kills when a connection first maps the log's index (to build it)

int cutClose(sqlite3_file* f)
{
    auto* c = reinterpret_cast<CutFile*>(f);
    const int rc = c->real->pMethods ? c->real->pMethods->xClose(c->real) : SQLITE_OK;
    sqlite3_free(c->real);
    return rc;
}
int cutWrite(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset)
{
    auto* c = reinterpret_cast<CutFile*>(f);
    const int rc = c->real->pMethods->xWrite(c->real, data, amount, offset);
    if (c->main) ++g_writesMade;
    if (c->main && g_writesLeft > 0 && --g_writesLeft == 0) ::kill(::getpid(), SIGKILL);
    return rc;
}
#define KELO_CUT_FORWARD(name, signature, args)                                                                 \
    int cut##name signature                                                                                    \
    {                                                                                                          \
        sqlite3_file* r = reinterpret_cast<CutFile*>(f)->real;                                                 \
        return r->pMethods->x##name args;                                                                      \
    }
KELO_CUT_FORWARD(Read, (sqlite3_file * f, void* p, int n, sqlite3_int64 o), (r, p, n, o))
KELO_CUT_FORWARD(Truncate, (sqlite3_file * f, sqlite3_int64 n), (r, n))
KELO_CUT_FORWARD(Sync, (sqlite3_file * f, int flags), (r, flags))
KELO_CUT_FORWARD(FileSize, (sqlite3_file * f, sqlite3_int64 * n), (r, n))
KELO_CUT_FORWARD(Lock, (sqlite3_file * f, int l), (r, l))
KELO_CUT_FORWARD(Unlock, (sqlite3_file * f, int l), (r, l))
KELO_CUT_FORWARD(CheckReservedLock, (sqlite3_file * f, int* out), (r, out))
KELO_CUT_FORWARD(FileControl, (sqlite3_file * f, int op, void* arg), (r, op, arg))
KELO_CUT_FORWARD(SectorSize, (sqlite3_file * f), (r))
KELO_CUT_FORWARD(DeviceCharacteristics, (sqlite3_file * f), (r))
KELO_CUT_FORWARD(ShmLock, (sqlite3_file * f, int o, int n, int flags), (r, o, n, flags))
KELO_CUT_FORWARD(ShmUnmap, (sqlite3_file * f, int d), (r, d))
KELO_CUT_FORWARD(Fetch, (sqlite3_file * f, sqlite3_int64 o, int n, void** p), (r, o, n, p))
KELO_CUT_FORWARD(Unfetch, (sqlite3_file * f, sqlite3_int64 o, void* p), (r, o, p))
#undef KELO_CUT_FORWARD
int cutShmMap(sqlite3_file* f, int i, int n, int w, void volatile** p)
{
    if (g_killAtIndex) ::kill(::getpid(), SIGKILL);
    sqlite3_file* r = reinterpret_cast<CutFile*>(f)->real;
    return r->pMethods->xShmMap(r, i, n, w, p);
}
void cutShmBarrier(sqlite3_file* f)
{
    sqlite3_file* r = reinterpret_cast<CutFile*>(f)->real;
    r->pMethods->xShmBarrier(r);
}

const sqlite3_io_methods kCutMethods = {3, cutClose, cutRead, cutWrite, cutTruncate, cutSync, cutFileSize, cutLock,
                                        cutUnlock, cutCheckReservedLock, cutFileControl, cutSectorSize,
                                        cutDeviceCharacteristics, cutShmMap, cutShmLock, cutShmBarrier, cutShmUnmap,
                                        cutFetch, cutUnfetch};

int cutOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags)
{
    auto* c = reinterpret_cast<CutFile*>(f);
    c->base.pMethods = nullptr;
    c->real = static_cast<sqlite3_file*>(sqlite3_malloc(g_realVfs->szOsFile));
    if (!c->real) return SQLITE_NOMEM;
    std::memset(c->real, 0, size_t(g_realVfs->szOsFile));
    const int rc = g_realVfs->xOpen(g_realVfs, name, c->real, flags, outFlags);
    if (rc != SQLITE_OK) {
        if (c->real->pMethods) c->real->pMethods->xClose(c->real);
        sqlite3_free(c->real);
        return rc;
    }
    c->main = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    c->base.pMethods = &kCutMethods;
    return SQLITE_OK;
}

// Makes the layer the one every connection of the program opens through.
void cutWritesOfTheFile()
{
    static sqlite3_vfs vfs;
    // Over the program's own layer, which it would otherwise put first at its first open.
    companydb::shareLogsAsTheyAreMade();
    g_realVfs = sqlite3_vfs_find(nullptr);
    vfs = *g_realVfs;
    vfs.zName = "kelo-corte";
    vfs.szOsFile = int(sizeof(CutFile));
    vfs.xOpen = cutOpen;
    sqlite3_vfs_register(&vfs, 1);
}

// A line "CALL procedure option {parameters}" made as the program makes the
// call; "" when it went through, else what was wrong.
QString callOf(CompanyDb& company, const std::string& line)
{
    const QStringList words = QString::fromStdString(line).split(QLatin1Char(' '));
    companydb::Params params;
    params.set(QStringLiteral("Opcion"), Value::text(words.value(2)));
    const QJsonObject values =
        QJsonDocument::fromJson(words.mid(3).join(QLatin1Char(' ')).toUtf8()).object();
    for (auto v = values.begin(); v != values.end(); ++v)
        params.set(v.key(), v->isString() ? Value::text(v->toString()) : Value::number(v->toDouble()));
    try {
        const RowSet answer = company.call(words.value(1), params);
        return answer.hasColumn(QStringLiteral("Error")) ? answer.at(0, QStringLiteral("Error")).toString() : QString();
    } catch (const DbError& e) {
        return e.text();
    }
}

// While set, this program's stat and lstat give times as a file system
// that keeps whole seconds does: a write in the same second leaves them.
bool g_wholeSeconds = false;

// Called once at the next stat of that name, after it was read: a test changes what the name leads to there.
QByteArray g_statName;
std::function<void()> g_atStat;

int inWholeSeconds(int result, struct stat* st)
{
    if (result == 0 && g_wholeSeconds) st->st_atim.tv_nsec = st->st_mtim.tv_nsec = st->st_ctim.tv_nsec = 0;
    return result;
}

} // namespace

extern "C" int stat(const char* __restrict path, struct stat* __restrict st) noexcept
{
    const int result = inWholeSeconds(::fstatat(AT_FDCWD, path, st, 0), st);
    if (g_atStat && g_statName == path) std::exchange(g_atStat, {})();
    return result;
}

extern "C" int lstat(const char* __restrict path, struct stat* __restrict st) noexcept
{
    return inWholeSeconds(::fstatat(AT_FDCWD, path, st, AT_SYMLINK_NOFOLLOW), st);
}

namespace {

// The program that writes in the tests (this test run again with kWriter,
// "empresa" or "base" and a file): it opens the file, as the program does or
// as any program using SQLite does, runs each line it reads (a statement, or
// a call of the program's; with "empresa" both are the program's writes) and
// answers "ok", until it is killed.
int writer(const QString& kind, const QString& path)
{
    cutWritesOfTheFile();
    if (const QByteArray cut = qgetenv("KELO_CORTE"); !cut.isEmpty()) g_writesLeft = cut.toInt();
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
        // "CORTE n": killed at the n-th write to the file from now on.
        if (line.rfind("CORTE ", 0) == 0) {
            g_writesLeft = std::stoi(line.substr(6));
            std::cout << "ok" << std::endl;
            continue;
        }
        // "ESCRITURAS": how many writes the file has had from this program so far.
        if (line == "ESCRITURAS") {
            std::cout << g_writesMade << std::endl;
            continue;
        }
        // "CERRAR": closes the file as the program closes (its checkpoint).
        if (line == "CERRAR") {
            company.reset();
            companydb::pool().release(path);
            if (!company) sqlite3_close_v2(kind == QLatin1String("empresa") ? nullptr : db);
            db = nullptr;
            std::cout << "ok" << std::endl;
            continue;
        }
        // After "CERRAR" the next line opens the file again, as a program that closes between saves does.
        if (!db) {
            if (kind == QLatin1String("empresa")) {
                company = CompanyDb::open(path);
                db = company->handle();
            } else if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
                return 1;
            }
        }
        if (company && line.rfind("CALL ", 0) == 0) {
            const QString error = callOf(*company, line);
            std::cout << (error.isEmpty() ? std::string("ok") : "error " + error.toStdString()) << std::endl;
            continue;
        }
        // The program's statements are written as the program writes; a
        // pragma (a checkpoint) is the database's own.
        if (company && line.rfind("PRAGMA ", 0) != 0) {
            try {
                company->run(QString::fromStdString(line), {});
                std::cout << "ok" << std::endl;
            } catch (const DbError& e) {
                std::cout << "error " << e.text().toStdString() << std::endl;
            }
            continue;
        }
        char* err = nullptr;
        const bool ok = sqlite3_exec(db, line.c_str(), nullptr, nullptr, &err) == SQLITE_OK;
        std::cout << (ok ? std::string("ok") : std::string("error ") + (err ? err : "")) << std::endl;
        sqlite3_free(err);
    }
    return 0;
}

// The program of another user (this test run again with kOpener and a
// file): it opens the file as the program does and writes "abierta", then
// each notice it was told ("aviso ..."), or the error.
int opener(const QString& path)
{
    // Killed where the test says: at a step of the open's on the log, or as SQLite builds the index.
    cutWritesOfTheFile();
    g_killAtIndex = !qgetenv("KELO_CORTE_INDICE").isEmpty();
    if (const QByteArray at = qgetenv("KELO_PASO"); !at.isEmpty())
        companydb::setLogStepWatch([at](const char* step) {
            if (at == step) ::kill(::getpid(), SIGKILL);
        });
    if (const QByteArray room = qgetenv("KELO_LIMITE"); !room.isEmpty()) {
        // No file it writes may grow past that, as on a disk with that much room left.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit {};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = rlim_t(room.toLongLong());
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    try {
        CompanyDb::open(path);
        std::cout << "abierta" << std::endl;
        // What the opening told, as the program takes it to show it.
        for (const QString& notice : companydb::takeLogNotices(path))
            std::cout << "aviso " << notice.simplified().toStdString() << std::endl;
    } catch (const DbError& e) {
        std::cout << "error " << e.text().simplified().toStdString() << std::endl;
    }
    return 0;
}

class Writer {
public:
    // cutAt: killed at that write to the file from its start (its open's).
    Writer(const QString& kind, const QString& path, int cutAt = 0)
    {
        if (cutAt > 0) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("KELO_CORTE"), QString::number(cutAt));
            m_p.setProcessEnvironment(env);
        }
        m_p.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kWriter), kind, path});
    }
    bool running() { return m_p.state() != QProcess::NotRunning && !m_p.waitForFinished(200); }
    qint64 pid() const { return m_p.processId(); }
    ~Writer()
    {
        if (m_p.state() != QProcess::NotRunning) kill();
    }
    QString run(const QByteArray& sql)
    {
        send(sql);
        return answer(60000);
    }
    QString answer(int ms)
    {
        while (!m_p.canReadLine())
            if (!m_p.waitForReadyRead(ms)) return QStringLiteral("<sin respuesta>");
        return QString::fromUtf8(m_p.readLine()).trimmed();
    }
    // Runs sql while the test goes on: answered() or answer() tells when it is done.
    void send(const QByteArray& sql)
    {
        m_p.write(sql + '\n');
        m_p.waitForBytesWritten(60000);
    }
    bool answered(QString* answer)
    {
        if (!m_p.canReadLine()) m_p.waitForReadyRead(0);
        if (!m_p.canReadLine()) {
            if (m_p.state() != QProcess::NotRunning) return false;
            *answer = QStringLiteral("<sin respuesta>");
            return true;
        }
        *answer = QString::fromUtf8(m_p.readLine()).trimmed();
        return true;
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

// What opening a file told, taken and shown as the program takes and shows it.
QStringList takeLogNoticesOf(const QString& path)
{
    const QStringList out = companydb::takeLogNotices(path);
    companydb::logNoticesShown(path);
    return out;
}

// The logs kept beside the file under a name that says what they are ("ajeno", "dañado").
QStringList keptLogs(const QString& path, const QString& what = QStringLiteral("ajeno"))
{
    const QFileInfo fi(path);
    return QDir(fi.absolutePath()).entryList({fi.fileName() + QStringLiteral("-wal.") + what + QStringLiteral("-*")},
                                             QDir::Files);
}

// Every file whose name begins with the file's, its own included, sorted.
QStringList beside(const QString& path)
{
    const QFileInfo fi(path);
    return QDir(fi.absolutePath()).entryList({fi.fileName() + QLatin1Char('*')}, QDir::Files | QDir::Hidden, QDir::Name);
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

// One value a connection opened by name with flags reads, closed at once.
QString valueOf(const QByteArray& name, int flags, const char* sql)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(name.constData(), &db, flags, nullptr);
    sqlite3_stmt* st = nullptr;
    QString out;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close_v2(db);
    return out;
}

// One value read from the file through a connection of its own, closed at once.
QString readAlone(const QString& path, const char* sql)
{
    companydb::pool().release(path);
    return valueOf(path.toUtf8(), SQLITE_OPEN_READONLY, sql);
}

// One value read from the file as it lies, without its log.
QString readFileAlone(const QString& path, const char* sql)
{
    return valueOf("file:" + QFile::encodeName(QFileInfo(path).absoluteFilePath()) + "?immutable=1",
                   SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, sql);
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

// A company whose bank account 1 (Q) pays: documents 101 to 100 + documents
// of 100.00 each wait for a cheque (series 1, from 1001), and customs-duty
// payments 1 to 3 of 93.00 wait to be applied. Some months of transfers of
// account 2 before them, and long remarks, spread its tables and indexes
// over many pages, as a company's in use are.
void paymentsCompany(test::TestCompany& co, int documents)
{
    test::emissionFixture(co);
    co.sql(QStringLiteral(
               "UPDATE BancosCorrelativos SET Final = 9999 WHERE IdTabla = 1;"
               "UPDATE BancosCuentas SET PagaImpuestos = 1;"
               "INSERT INTO ContaCuentas (IdCuenta, Cuenta, Nivel, Detalle) VALUES ('510101002', 'IMPORTACIONES', 5, 1), "
               "  ('110202001', 'IVA CREDITO FISCAL', 5, 1);"
               "INSERT INTO Parametros (Parametro, Valor) VALUES ('CuentaDAI', '510101002'), ('CuentaIVA', '110202001');"
               "INSERT INTO PagosImpuestosRegimenes (IdRegimen, Descripcion, OC) VALUES (2, 'TEMPORAL', 'N');"
               "INSERT INTO PagosImpuestos (IdPagoImpuesto, NumeroPoliza, Fecha, IdRegimen, FOB, Flete, Seguro, Tasa, Base, "
               "  Dai, Iva, IdBancoCuenta, Numero, FechaDebito, Observaciones, Estado) "
               "  SELECT value, 'T-' || value, '2024-03-12 00:00:00', 2, 100, 0, 0, 7.75, 775, 0, 93, 1, '45' || value, "
               "  '2024-03-12 00:00:00', 'Equipo en importacion temporal', 'P' FROM json_each('[1,2,3]');"
               "WITH RECURSIVE n(i) AS (SELECT 101 UNION ALL SELECT i + 1 FROM n WHERE i < 100 + %1) "
               "INSERT INTO PagosCxPEnc (IdCxP, IdProveedor, IdDocGasto, IdMoneda, Serie, Numero, Fecha, Vence, Valor, Saldo, "
               "  Estado) SELECT i, 'P0001', 1, 'Q', 'D', i, '2024-05-01', date('2024-06-01', printf('+%d days', 2 * (i - 100))), "
               "  100, 100, 'V' FROM n;"
               "WITH RECURSIVE n(i) AS (SELECT 101 UNION ALL SELECT i + 1 FROM n WHERE i < 100 + %1) "
               "INSERT INTO PagosCxPProgramacion (IdCxP, Cantidad, IdTipoPago, IdCuentaPago, NombreChequeCuenta, NoNegociable, "
               "  IdBancoCuenta, Comision, IdGrupo) SELECT i, 100, 3, 0, 'DISTRIBUIDORA EL SOL, S.A.', 'N', 1, 0, 0 FROM n;"
               "UPDATE PagosCxPEnc SET Observaciones = printf('%0400d', IdCxP);"
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
               "INSERT INTO BancosMovimientos (IdMovBanco, IdBancoCuenta, IdTipoTransaccion, Numero, IdInterno, Firma, Fecha, "
               "  IdProveedor, NombreChequeCuenta, NoNegociable, IdMoneda, Valor, Comision, Observaciones, IdDiario, "
               "  IdUsuarioAplica, FechaAplica) SELECT 100 + i, 2, 2, i * 7, 1, 'ANA', '2020-01-01 00:00:00', 'P0001', "
               "  'CTA USD 1', 'N', 'US$', 10, 0, printf('Historial %0200d', i), 2, 'ana', '2020-01-01 09:00:00' FROM n;")
               .arg(documents));
    companydb::pool().release(co.dbPath());
}

// The cheque of a document, as the cheque dialog registers it.
std::string chequeCall(int document, int number)
{
    return QStringLiteral("CALL zebSetPagosCxP 06 {\"NumChe\": %1, \"Fecha\": \"2024-06-03\", \"IdOrigen\": \"P\", "
                          "\"IdTipo\": \"D\", \"IdTabla\": %2, \"IdUsuario\": \"ana\", \"Valor\": 100}")
        .arg(number)
        .arg(document)
        .toStdString();
}

// A customs-duty payment applied, as its list applies it.
std::string customsCall(int payment)
{
    return QStringLiteral("CALL zebSetPagosImpuestos 04 {\"IdUsuario\": \"ana\", \"IdPagoImpuesto\": %1}")
        .arg(payment)
        .toStdString();
}

// Runs the calls through the program, which then closes as it does.
QString runClosed(const QString& path, const std::vector<std::string>& calls)
{
    QString out = QStringLiteral("ok");
    {
        auto db = CompanyDb::open(path);
        for (const std::string& c : calls)
            if (const QString error = callOf(*db, c); !error.isEmpty()) out = error;
    }
    companydb::pool().release(path);
    return out;
}

// Writes through the program, which then closes as it does.
QString writeClosed(const QString& path, const char* sql)
{
    QString out = QStringLiteral("ok");
    try {
        auto db = CompanyDb::open(path);
        db->run(QString::fromUtf8(sql), {});
    } catch (const DbError& e) {
        out = e.text();
    }
    companydb::pool().release(path);
    return out;
}

// One supplier saved through the program, its connection kept for the next open as the program keeps it.
QString writeKept(const QString& path, const char* supplier)
{
    try {
        auto db = CompanyDb::open(path);
        db->run(QStringLiteral("INSERT INTO Proveedores (IdProveedor, Nombre) VALUES ('%1', 'GUARDADO')")
                    .arg(QLatin1String(supplier)),
                {});
    } catch (const DbError& e) {
        return e.text();
    }
    return QStringLiteral("ok");
}

// Runs the calls through a copy of the program that is then killed: they stay in its log.
QString runAndCrash(const QString& path, const std::vector<std::string>& calls,
                    const QString& kind = QStringLiteral("empresa"))
{
    Writer w(kind, path);
    QString out = QStringLiteral("ok");
    for (const std::string& c : calls)
        if (const QString answer = w.run(QByteArray::fromStdString(c)); answer != QLatin1String("ok")) out = answer;
    w.kill();
    return out;
}

std::vector<std::string> cheques(int firstDocument, int firstNumber, int count)
{
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) out.push_back(chequeCall(firstDocument + i, firstNumber + i));
    return out;
}

// The company's bank movements and documents still owed, as a fresh connection reads them.
QString paymentsOf(const QString& path)
try {
    auto db = CompanyDb::open(path);
    return db->run(QStringLiteral("SELECT (SELECT NOMCORP FROM SYSDATA) || ': ' || "
                                  "(SELECT group_concat(IdTipoTransaccion || '-' || Numero, ',') FROM (SELECT "
                                  "IdTipoTransaccion, Numero FROM BancosMovimientos WHERE Observaciones NOT LIKE "
                                  "'Historial%' ORDER BY IdMovBanco)) || '; ' || "
                                  "(SELECT count(*) FROM PagosCxPEnc WHERE Saldo > 0)"),
                   {})
        .at(0, 0)
        .toString();
} catch (const DbError& e) {
    return QStringLiteral("<error> ") + e.text();
}

// The page size of an SQLite file, from its header.
int pageSizeOf(const QString& path)
{
    const QByteArray h = contents(path).left(18);
    if (h.size() < 18) return 0;
    const int size = uchar(h[16]) << 8 | uchar(h[17]);
    return size == 1 ? 65536 : size;
}

// True when a committed frame of the log holds page 1.
bool logHoldsPageOne(const QString& log)
{
    const QByteArray l = contents(log);
    if (l.size() < 32) return false;
    const auto be32 = [&l](qsizetype at) {
        return quint32(uchar(l[at])) << 24 | quint32(uchar(l[at + 1])) << 16 | quint32(uchar(l[at + 2])) << 8
            | uchar(l[at + 3]);
    };
    const qsizetype page = be32(8);
    for (qsizetype at = 32; at + 24 + page <= l.size(); at += 24 + page)
        if (be32(at) == 1) return true;
    return false;
}

// Writes bytes over a page of the file, as a fault of the disk does.
void overwritePage(const QString& path, qint64 page, char byte)
{
    const int size = pageSizeOf(path);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.seek((page - 1) * size));
    QCOMPARE(f.write(QByteArray(size, byte)), qint64(size));
}

// The first page of a table or index in the file.
qint64 rootPageOf(const QString& path, const char* name)
{
    companydb::pool().release(path);
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    qint64 page = 0;
    if (sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_schema WHERE name = ?", -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, name, -1, SQLITE_STATIC);
        if (sqlite3_step(st) == SQLITE_ROW) page = sqlite3_column_int64(st, 0);
    }
    sqlite3_finalize(st);
    sqlite3_close_v2(db);
    return page;
}

quint32 be32In(const QByteArray& b, qsizetype at)
{
    return quint32(uchar(b[at])) << 24 | quint32(uchar(b[at + 1])) << 16 | quint32(uchar(b[at + 2])) << 8
        | uchar(b[at + 3]);
}

// A variable-length integer of the file format; at moves past it.
quint64 varintIn(const QByteArray& b, qsizetype& at)
{
    quint64 v = 0;
    for (int i = 0; i < 9; ++i) {
        const uchar c = uchar(b[at++]);
        if (i == 8) return v << 8 | c;
        v = v << 7 | (c & 0x7f);
        if (!(c & 0x80)) break;
    }
    return v;
}

// Where a row of a table with an integer key lies in the file: its leaf
// page, its cell there, and the file offset of the number of its first
// overflow page (0 when all of it is on the leaf).
struct RowPlace {
    qint64 page = 0;
    int cell = -1;
    qint64 overflowAt = 0;
};

RowPlace placeOf(const QString& path, const char* table, qint64 rowid)
{
    RowPlace out;
    const qint64 size = pageSizeOf(path);
    const QByteArray f = contents(path);
    if (size == 0 || f.size() < 100) return out;
    const qint64 usable = size - uchar(f[20]);
    qint64 page = rootPageOf(path, table);
    for (int depth = 0; depth < 20 && page > 0 && page * size <= f.size(); ++depth) {
        const qint64 base = (page - 1) * size;
        const qint64 head = base + (page == 1 ? 100 : 0);
        const int type = uchar(f[head]);
        const int cells = uchar(f[head + 3]) << 8 | uchar(f[head + 4]);
        if (type == 0x05) {
            // Interior: the first cell whose key is not below the row leads to it.
            qint64 next = be32In(f, head + 8);
            for (int i = 0; i < cells; ++i) {
                qsizetype at = base + (uchar(f[head + 12 + 2 * i]) << 8 | uchar(f[head + 13 + 2 * i]));
                const qint64 child = be32In(f, at);
                at += 4;
                if (qint64(varintIn(f, at)) >= rowid) {
                    next = child;
                    break;
                }
            }
            page = next;
            continue;
        }
        if (type != 0x0d) return out;
        for (int i = 0; i < cells; ++i) {
            qsizetype at = base + (uchar(f[head + 8 + 2 * i]) << 8 | uchar(f[head + 9 + 2 * i]));
            const qint64 payload = qint64(varintIn(f, at));
            if (qint64(varintIn(f, at)) != rowid) continue;
            out.page = page;
            out.cell = i;
            // How much of a payload a table leaf keeps, as the file format says.
            const qint64 most = usable - 35;
            if (payload > most) {
                const qint64 least = (usable - 12) * 32 / 255 - 23;
                const qint64 k = least + (payload - least) % (usable - 4);
                out.overflowAt = at + (k <= most ? k : least);
            }
            return out;
        }
        return out;
    }
    return out;
}

// Writes a 4-byte big-endian number into the file at an offset, as a fault of the disk does.
void writeNumberAt(const QString& path, qint64 at, quint32 value)
{
    const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.seek(at));
    QCOMPARE(f.write(bytes, 4), qint64(4));
}

// What integrity_check finds in the file read through the log beside it,
// read in a copy of both; the copy is left with the log written in.
QString integrityThroughLog(const QString& path, const QString& copy)
{
    QFile::remove(copy);
    QFile::remove(copy + QStringLiteral("-wal"));
    if (!QFile::copy(path, copy) || !QFile::copy(path + QStringLiteral("-wal"), copy + QStringLiteral("-wal")))
        return QStringLiteral("<no se copió>");
    runAlone(copy, "SELECT count(*) FROM sqlite_schema");
    return integrityOf(copy);
}

// The file's free-page list: its first trunk page, the count its header
// gives, and the pages that trunk lists.
struct FreeList {
    qint64 trunk = 0;
    quint32 count = 0;
    QList<quint32> leaves;
};

FreeList freeListOf(const QString& path)
{
    FreeList out;
    const QByteArray f = contents(path);
    const qint64 size = pageSizeOf(path);
    if (size == 0 || f.size() < 100) return out;
    out.trunk = be32In(f, 32);
    out.count = be32In(f, 36);
    if (out.trunk < 2 || out.trunk * size > f.size()) return out;
    const qint64 base = (out.trunk - 1) * size;
    const quint32 n = be32In(f, base + 4);
    for (quint32 i = 0; i < n && 8 + 4 * i + 4 <= size; ++i) out.leaves << be32In(f, base + 8 + 4 * i);
    return out;
}

// The record each committed transaction of the file's log sets, in order, as
// SQLite reads the log; a transaction that sets none has an empty one.
std::vector<companydb::ChainLink> logLinks(const QString& path)
{
    std::vector<companydb::ChainLink> out;
    const int fd = ::open(QFile::encodeName(path + QStringLiteral("-wal")).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return out;
    companydb::LogReader log(fd);
    std::optional<companydb::ChainLink> link;
    while (log.next()) {
        if (std::optional<companydb::ChainLink> l = companydb::linkIn(log.data(), log.pageSize())) link = l;
        if (log.commits()) {
            out.push_back(link.value_or(companydb::ChainLink{}));
            link.reset();
        }
    }
    ::close(fd);
    return out;
}

// Where the chain breaks: "" when each transaction's previous value is the
// value committed before it, from the value first on.
QString chainBreak(const std::vector<companydb::ChainLink>& links, QByteArray first)
{
    for (size_t i = 0; i < links.size(); ++i) {
        if (links[i].value.isEmpty()) return QStringLiteral("la transacción %1 no lleva registro").arg(i + 1);
        if (links[i].previous != first)
            return QStringLiteral("la transacción %1 sigue de %2, no de %3")
                .arg(i + 1)
                .arg(QString::fromLatin1(links[i].previous.toHex()), QString::fromLatin1(first.toHex()));
        first = links[i].value;
    }
    return {};
}

// The value each copy of the record holds, as the connection reads it ("" for a copy that cannot be read).
QStringList recordValues(CompanyDb& db)
{
    QStringList out;
    for (const char* table : {"kelo_cadena", "kelo_cadena_copia"}) {
        try {
            out << db.run(QStringLiteral("SELECT hex(Actual) FROM %1").arg(QLatin1String(table)), {}).at(0, 0).toString();
        } catch (const DbError&) {
            out << QString();
        }
    }
    return out;
}

// The file's log, empty: what it holds afterwards is what was committed since.
void emptyTheLog(CompanyDb& db)
{
    QCOMPARE(sqlite3_exec(db.handle(), "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr), SQLITE_OK);
    QCOMPARE(QFileInfo(db.path() + QStringLiteral("-wal")).size(), qint64(0));
}

// A company of suppliers A1 and A2 open through the program, its log empty
// so that what it holds afterwards was committed since; *before, the values
// of its record then.
std::unique_ptr<CompanyDb> companyWithEmptyLog(const QString& path, QStringList* before)
{
    makeCompany(path, QStringLiteral("EMPRESA A"), QStringLiteral("\"A1\",\"A2\""), 0);
    auto db = CompanyDb::open(path);
    emptyTheLog(*db);
    *before = recordValues(*db);
    return db;
}

// The log holds that many commits, linked one to the next from the record
// held before, both copies of the record hold the last, and the company the suppliers.
void linkedOn(CompanyDb& db, const QStringList& before, int commits, const QString& suppliers)
{
    const std::vector<companydb::ChainLink> links = logLinks(db.path());
    QCOMPARE(int(links.size()), commits);
    if (commits == 0) QCOMPARE(QFileInfo(db.path() + QStringLiteral("-wal")).size(), qint64(0));
    QCOMPARE(chainBreak(links, QByteArray::fromHex(before.constFirst().toLatin1())), QString());
    const QString now = commits == 0 ? before.constFirst() : QString::fromLatin1(links.back().value.toHex().toUpper());
    QCOMPARE(recordValues(db), QStringList({now, now}));
    QCOMPARE(db.run(QStringLiteral("SELECT group_concat(IdProveedor, ',') FROM (SELECT IdProveedor FROM Proveedores "
                                   "ORDER BY IdProveedor)"),
                    {})
                 .at(0, 0)
                 .toString(),
             suppliers);
}

// Rebuilds a company file as a tool does: "dump" (sqlite3's .dump into a new
// file), "vacuum into" (VACUUM INTO a new file) or "vacuum" (in place). The
// record's tables come last in its schema, as in a file the record was given
// at an open, so that the record's pages move. The rebuilt file takes the old
// one's place.
void rebuild(const QString& path, const QString& how)
{
    QCOMPARE(runAlone(path, "DROP TABLE kelo_cadena; DROP TABLE kelo_cadena_copia; PRAGMA application_id = 0"),
             QStringLiteral("ok"));
    QCOMPARE(writeClosed(path, "SELECT 1"), QStringLiteral("ok"));
    const QString rebuilt = path + QStringLiteral(".nuevo");
    if (how == QLatin1String("dump")) {
        QProcess dump, load;
        dump.setStandardOutputProcess(&load);
        dump.start(QStringLiteral("sqlite3"), {path, QStringLiteral(".dump")});
        load.start(QStringLiteral("sqlite3"), {rebuilt});
        QVERIFY(dump.waitForFinished(60000) && load.waitForFinished(60000));
        QCOMPARE(load.exitCode(), 0);
    } else if (how == QLatin1String("vacuum into")) {
        QCOMPARE(runAlone(path, "VACUUM INTO '" + QFile::encodeName(rebuilt) + "'"), QStringLiteral("ok"));
    } else {
        QCOMPARE(runAlone(path, "VACUUM"), QStringLiteral("ok"));
    }
    if (how != QLatin1String("vacuum")) {
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::rename(rebuilt, path));
    }
    // The header no longer names the record's page.
    const QByteArray header = contents(path).left(72);
    QVERIFY(be32In(header, 68) != quint32(rootPageOf(path, "kelo_cadena")));
}

// Opens the company as the program does: it tells nothing and keeps no log aside.
void opensWithNothingTold(const QString& path, const QString& name)
{
    ScriptedDialogs dialogs;
    QCOMPARE(nameShown(), name);
    CloseConnection();
    QCOMPARE(dialogs.messages(), QStringList());
    QCOMPARE(keptLogs(path), QStringList());
}

// A company file and a copy of it taken while it was closed: the file then
// saved A3 and closed, the copy B3, its program killed with the log left beside it.
void divergedCopy(const QString& a, const QString& other)
{
    makeCompany(a, QStringLiteral("EMPRESA A"), QStringLiteral("\"A1\",\"A2\""), 0);
    QVERIFY(QFile::copy(a, other));
    QCOMPARE(writeClosed(a, "INSERT INTO Proveedores (IdProveedor, Nombre) VALUES ('A3', 'DEL ARCHIVO')"),
             QStringLiteral("ok"));
    Writer w(QStringLiteral("empresa"), other);
    QCOMPARE(w.run("INSERT INTO Proveedores (IdProveedor, Nombre) VALUES ('B3', 'DE LA COPIA')"), QStringLiteral("ok"));
    w.kill();
}

// A payable document of 100.00, as the program saves it.
QByteArray documentInsert(int id)
{
    return QStringLiteral("INSERT INTO PagosCxPEnc (IdCxP, IdProveedor, IdDocGasto, IdMoneda, Serie, Numero, Fecha, Vence, "
                          "Valor, Saldo, Estado, Observaciones) VALUES (%1, 'P0001', 1, 'Q', 'D', '%1', '2024-05-01', "
                          "'2024-06-01', 100, 100, 'V', printf('%0400d', %1))")
        .arg(id)
        .toUtf8();
}

// The payable documents of the company in a range of keys, read by key alone.
QString documentsOf(const QString& path, int first, int last)
try {
    auto db = CompanyDb::open(path);
    return db->run(QStringLiteral("SELECT count(*) || ': ' || ifnull(min(IdCxP), '') || '-' || ifnull(max(IdCxP), '') "
                                  "FROM PagosCxPEnc WHERE IdCxP BETWEEN %1 AND %2")
                       .arg(first)
                       .arg(last),
                   {})
        .at(0, 0)
        .toString();
} catch (const DbError& e) {
    return QStringLiteral("<error> ") + e.text();
}

// Leaves beside a payments company's file (closed, its record set) a crash
// log: "propio", the file's own, of three cheques; "aduanas" or "cheques",
// that of a copy taken while the file was closed, which then recorded three
// customs payments or three cheques of the series the file paid its own
// with meanwhile. *expected is what the company must hold once the log is
// judged right, *alone what the file holds alone.
void crashLogBeside(const QString& a, const QString& other, const QString& log, QString* expected, QString* alone)
{
    QVERIFY(QFile::copy(a, other));
    if (log == QLatin1String("propio")) {
        // The same writes, made on a copy that closes, show what the company must hold.
        QCOMPARE(runClosed(other, cheques(101, 1001, 3)), QStringLiteral("ok"));
        *expected = paymentsOf(other);
        companydb::pool().release(other);
        *alone = paymentsOf(a);
        companydb::pool().release(a);
        QCOMPARE(runAndCrash(a, cheques(101, 1001, 3)), QStringLiteral("ok"));
        return;
    }
    QCOMPARE(runClosed(a, log == QLatin1String("cheques") ? cheques(130, 1001, 3) : cheques(130, 1001, 1)),
             QStringLiteral("ok"));
    *expected = *alone = paymentsOf(a);
    companydb::pool().release(a);
    QCOMPARE(runAndCrash(other, log == QLatin1String("cheques")
                                    ? cheques(101, 1001, 3)
                                    : std::vector<std::string>{customsCall(1), customsCall(2), customsCall(3)}),
             QStringLiteral("ok"));
    QVERIFY(QFile::copy(other + QStringLiteral("-wal"), a + QStringLiteral("-wal")));
}

// A company file as a program older than the record leaves it (or a tool
// that rebuilt it): no record tables, its header naming none.
void withoutRecord(const QString& path)
{
    QCOMPARE(runAlone(path, "DROP TABLE kelo_cadena; DROP TABLE kelo_cadena_copia; PRAGMA application_id = 0"),
             QStringLiteral("ok"));
    companydb::pool().release(path);
}

// The suppliers (past A2) a company holds as SQLite takes the file and its
// log with nothing more (no index beside them), read in a copy: "<error>"
// when it cannot be read.
QString suppliersSqliteTakes(const QString& path)
{
    const QString copy = path + QStringLiteral(".sqlite");
    for (const char* s : {"", "-wal", "-shm"}) QFile::remove(copy + QLatin1String(s));
    if (!QFile::copy(path, copy)) return QStringLiteral("<sin copia>");
    QFile::copy(path + QStringLiteral("-wal"), copy + QStringLiteral("-wal"));
    const QString out = readAlone(copy, "SELECT count(*) || ':' || ifnull(max(IdProveedor), '') FROM Proveedores");
    for (const char* s : {"", "-wal", "-shm"}) QFile::remove(copy + QLatin1String(s));
    return out.isEmpty() ? QStringLiteral("<error>") : out;
}

// The same count, as the program reads the company.
QString suppliersShown(const QString& path)
try {
    auto db = CompanyDb::open(path);
    return db->run(QStringLiteral("SELECT count(*) || ':' || ifnull(max(IdProveedor), '') FROM Proveedores"), {})
        .at(0, 0)
        .toString();
} catch (const DbError& e) {
    return QStringLiteral("<error> ") + e.text();
}

// Suppliers B<first>.. with names long enough that a few hundred fill many pages.
QByteArray bigSave(int first, int count)
{
    return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT %1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
                          "INSERT INTO Proveedores (IdProveedor, Nombre) SELECT printf('B%06d', i), printf('%03000d', i) "
                          "FROM n")
        .arg(first)
        .arg(first + count - 1)
        .toUtf8();
}

// Puts bytes in place of a file's, as a fault of the disk or a tool leaves them.
void putBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
}

// The offsets of the log's commit frames, in order.
std::vector<qsizetype> commitFrames(const QByteArray& log)
{
    std::vector<qsizetype> out;
    if (log.size() < 32) return out;
    const qsizetype page = be32In(log, 8), frame = 24 + page;
    for (qsizetype at = 32; at + frame <= log.size(); at += frame)
        if (be32In(log, at + 4) != 0) out.push_back(at);
    return out;
}

// Puts the log of the copy beside the file, opens the company as the
// program does: the log is set aside as another copy's and told, the file
// as it was, the company as the file alone holds it.
void opensWithTheCopysLogSetAside(const QString& a, const QString& other, const QString& alone)
{
    QVERIFY(QFile::copy(other + QStringLiteral("-wal"), a + QStringLiteral("-wal")));
    const QByteArray file = contents(a);
    ScriptedDialogs dialogs;
    QCOMPARE(nameShown(), QStringLiteral("COMERCIAL KELO, S.A."));
    CloseConnection();
    QVERIFY(contents(a) == file);
    QCOMPARE(keptLogs(a).size(), 1);
    QCOMPARE(dialogs.messages().size(), 1);
    QVERIFY2(dialogs.messages().constFirst().contains(kNotContinued), qPrintable(dialogs.messages().constFirst()));
    QCOMPARE(paymentsOf(a), alone);
}

// Whether the running program pid has the file open.
bool hasOpen(qint64 pid, const QString& file)
{
    const QString real = QFileInfo(file).canonicalFilePath();
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        if (!real.isEmpty() && QFileInfo(fds.filePath(fd)).symLinkTarget() == real) return true;
    return false;
}

// Waits, up to ms, until the program pid has the file open (it has looked
// beside the company file and waits for a lock), or has ended.
void waitUntilOpen(qint64 pid, const QString& file, int ms)
{
    for (int waited = 0; waited < ms && pid > 0 && QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid))
                         && !hasOpen(pid, file);
         waited += 10)
        ::usleep(10000);
}

// A company whose crash log lost its last confirmed save (its commit frame
// garbled, the index counting it): the log as it lies.
QByteArray crashWithDamagedLog(const QString& a)
{
    makeCompany(a, QStringLiteral("EMPRESA A"), QStringLiteral("\"A1\",\"A2\""), 0);
    std::vector<std::string> saves;
    for (int n = 3; n <= 5; ++n)
        saves.push_back(QStringLiteral("BEGIN; INSERT INTO Proveedores (IdProveedor, Nombre) VALUES ('A%1', 'P'); "
                                       "INSERT INTO Proveedores (IdProveedor, Nombre) SELECT 'X%1' || value, "
                                       "printf('%0300d', value) FROM json_each('[1,2,3,4,5,6,7,8,9,10,11,12]'); COMMIT")
                            .arg(n)
                            .toStdString());
    if (runAndCrash(a, saves) != QLatin1String("ok")) return {};
    QByteArray log = contents(a + QStringLiteral("-wal"));
    const std::vector<qsizetype> commits = commitFrames(log);
    if (commits.size() != 3) return {};
    log.replace(commits.back() + 24 + 100, 64, QByteArray(64, 'Z'));
    putBytes(a + QStringLiteral("-wal"), log);
    return log;
}

// Damages the page of a copy of the record as a fault of the disk does:
// "celda" garbles its row's start and "ceros" zeroes the page (the record
// then cannot be read there), "valor" garbles the value it holds in place.
void damageRecord(const QString& path, const char* table, const QString& how)
{
    const qint64 page = rootPageOf(path, table);
    QVERIFY(page > 1);
    const int size = pageSizeOf(path);
    const qint64 at = (page - 1) * size;
    const QByteArray before = contents(path).mid(at, size);
    QVERIFY(companydb::linkIn(reinterpret_cast<const uchar*>(before.constData()), size).has_value());
    const qint64 cell = at + (uchar(before[8]) << 8 | uchar(before[9]));
    if (how == QLatin1String("ceros")) {
        overwritePage(path, page, '\0');
    } else {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.seek(how == QLatin1String("celda") ? cell : cell + 14));
        QByteArray bytes = how == QLatin1String("celda") ? QByteArray(8, 'Z') : f.peek(8);
        if (how == QLatin1String("valor"))
            for (char& c : bytes) c = char(~c);
        QCOMPARE(f.write(bytes), qint64(8));
    }
    const QByteArray damaged = contents(path).mid(at, size);
    QCOMPARE(companydb::linkIn(reinterpret_cast<const uchar*>(damaged.constData()), size).has_value(),
             how == QLatin1String("valor"));
}

// Damages both copies of the record, "first+second" each as damageRecord
// says; where the second lies is read before the first is damaged.
void damageBothRecords(const QString& path, const QString& how)
{
    const QStringList each = how.split(QLatin1Char('+'));
    const qint64 second = rootPageOf(path, "kelo_cadena_copia");
    damageRecord(path, "kelo_cadena", each.at(0));
    QCOMPARE(rootPageOf(path, "kelo_cadena_copia"), second);
    damageRecord(path, "kelo_cadena_copia", each.at(1));
}

// A save of supplier A<n> with 30 more, over several pages, as the program writes it.
QByteArray supplierSave(int n)
{
    return QStringLiteral("INSERT INTO Proveedores (IdProveedor, Nombre) VALUES ('A%1', 'PROVEEDOR %1'); "
                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30) "
                          "INSERT INTO Proveedores (IdProveedor, Nombre) SELECT printf('X%1%04d', i), "
                          "printf('%0300d', i) FROM n")
        .arg(n)
        .toUtf8();
}

// Company A of suppliers A1 and A2 whose program saved A3, A4 and A5 and
// was killed: the three saves are in the log beside it. "dañado <how>"
// then damages the log: "medio", a frame of the second save, its index
// removed; "último", the last save's commit frame, counted by the index.
void crashedWithThreeSaves(const QString& a, const QString& damage)
{
    makeCompany(a, QStringLiteral("EMPRESA A"), QStringLiteral("\"A1\",\"A2\""), 0);
    {
        Writer w(QStringLiteral("empresa"), a);
        for (int n = 3; n <= 5; ++n) QCOMPARE(w.run(supplierSave(n)), QStringLiteral("ok"));
        w.kill();
    }
    if (damage.isEmpty()) return;
    const QString logPath = a + QStringLiteral("-wal");
    QByteArray log = contents(logPath);
    const std::vector<qsizetype> commits = commitFrames(log);
    QCOMPARE(commits.size(), size_t(3));
    const qsizetype page = be32In(log, 8), frame = 24 + page;
    if (damage == QLatin1String("medio")) {
        QVERIFY(QFile::remove(a + QStringLiteral("-shm")));
        QVERIFY(commits[1] > commits[0] + frame);
        log.replace(commits[0] + frame + 24 + page / 2, 64, QByteArray(64, 'Z'));
    } else {
        log.replace(commits.back() + 24 + page / 2, 64, QByteArray(64, 'Z'));
    }
    putBytes(logPath, log);
}

// The suppliers a company file holds (but the X ones), read by SQLite alone.
QString suppliersIn(const QString& path)
{
    return readAlone(path, "SELECT group_concat(IdProveedor, ',') FROM (SELECT IdProveedor FROM Proveedores "
                           "WHERE IdProveedor NOT LIKE 'X%' ORDER BY IdProveedor)");
}

// The copy of the file kept with a kept log (by its name in the folder).
QString keptFileWith(const QString& path, const QString& keptLog)
{
    const QString name = QFileInfo(path).fileName();
    return path + QLatin1Char('.') + keptLog.mid(name.size() + qstrlen("-wal."));
}

// Every file beside the company's (its own included), with what it holds.
QMap<QString, QByteArray> filesBeside(const QString& path)
{
    QMap<QString, QByteArray> out;
    for (const QString& name : beside(path)) out.insert(name, contents(QFileInfo(path).dir().filePath(name)));
    return out;
}

// Follows the README's steps for reading a kept log back, as written (its
// one block of commands that writes a log in), in the company's folder:
// keptLog is the kept log's name there, folder the new folder. What they
// print, or "<error>" and why.
QString followTheReadme(const QString& path, const QString& keptLog, const QString& folder)
{
    QFile readme(QFINDTESTDATA("../../README.md"));
    if (!readme.open(QIODevice::ReadOnly)) return QStringLiteral("<error> sin README");
    QStringList block, steps;
    bool in = false;
    for (const QString& line : QString::fromUtf8(readme.readAll()).split(QLatin1Char('\n'))) {
        if (line.trimmed() == QLatin1String("```")) {
            if (in && block.join(QLatin1Char('\n')).contains(QLatin1String("wal_checkpoint"))) {
                if (!steps.isEmpty()) return QStringLiteral("<error> más de un bloque de pasos");
                steps = block;
            }
            in = !in;
            block.clear();
            continue;
        }
        if (in) block << line.trimmed();
    }
    if (steps.isEmpty()) return QStringLiteral("<error> sin pasos");
    const QString name = QFileInfo(path).fileName();
    QString script = steps.join(QLatin1Char('\n'));
    script.replace(QStringLiteral("<name>.db"), name)
        .replace(QStringLiteral("<kind>-<date>"), keptLog.mid(name.size() + qstrlen("-wal.")))
        .replace(QStringLiteral("<folder>"), folder);
    QProcess shell;
    shell.setWorkingDirectory(QFileInfo(path).absolutePath());
    shell.start(QStringLiteral("/bin/bash"), {QStringLiteral("-e"), QStringLiteral("-c"), script});
    if (!shell.waitForFinished(60000)) return QStringLiteral("<error> sin respuesta");
    const QString out = QString::fromUtf8(shell.readAllStandardOutput()).trimmed();
    if (shell.exitStatus() != QProcess::NormalExit || shell.exitCode() != 0)
        return QStringLiteral("<error> ") + QString::fromUtf8(shell.readAllStandardError()) + out;
    return out;
}

// The sqlite3 shell's output on a file, given input; "" and why in *failed when it did not run through.
QByteArray sqliteShell(const QString& path, const QByteArray& input, QString* failed)
{
    QProcess shell;
    shell.start(QStringLiteral("sqlite3"), {QStringLiteral("-bail"), path});
    if (!shell.waitForStarted(60000)) {
        *failed = QStringLiteral("sqlite3 no arranca");
        return {};
    }
    shell.write(input);
    shell.closeWriteChannel();
    shell.waitForFinished(300000);
    const QByteArray errors = shell.readAllStandardError();
    if (shell.exitStatus() != QProcess::NormalExit || shell.exitCode() != 0 || !errors.isEmpty())
        *failed = QString::fromUtf8(errors);
    return shell.readAllStandardOutput();
}

// Every table's row count, as SQLite reads the file.
QString rowCountsOf(const QString& path)
{
    QStringList counts;
    const QStringList tables =
        readAlone(path, "SELECT group_concat(name, ',') FROM (SELECT name FROM sqlite_schema WHERE type = 'table' "
                        "AND name NOT LIKE 'sqlite_%' ORDER BY name)")
            .split(QLatin1Char(','));
    for (const QString& t : tables)
        counts << t + QLatin1Char('=')
                + readAlone(path, QStringLiteral("SELECT count(*) FROM \"%1\"").arg(t).toUtf8().constData());
    return counts.join(QLatin1Char(','));
}

// What SQLite's own checks and tools make of a closed company file: "ok"
// when integrity_check finds nothing, VACUUM INTO makes a whole copy, and the
// shell's .dump runs through and, loaded into a new file, gives every row of
// every table (and the same dump again); otherwise the first that failed.
QString sqliteToolsVerdict(const QString& path)
{
    if (const QString check = integrityOf(path); check != QLatin1String("ok"))
        return QStringLiteral("integrity_check: ") + check;
    const QString rows = rowCountsOf(path);
    const QString copy = path + QStringLiteral(".vacuum");
    QFile::remove(copy);
    if (const QString v = runAlone(path, "VACUUM INTO '" + QFile::encodeName(copy) + "'"); v != QLatin1String("ok"))
        return QStringLiteral("VACUUM INTO: ") + v;
    if (const QString check = integrityOf(copy); check != QLatin1String("ok"))
        return QStringLiteral("VACUUM INTO, integrity_check: ") + check;
    if (rowCountsOf(copy) != rows) return QStringLiteral("VACUUM INTO: ") + rowCountsOf(copy) + QStringLiteral(" / ") + rows;
    QFile::remove(copy);
    QString failed;
    const QByteArray dump = sqliteShell(path, ".dump\n", &failed);
    if (!failed.isEmpty() || !dump.trimmed().endsWith("COMMIT;") || dump.contains("ERROR"))
        return QStringLiteral(".dump: ") + failed + QString::fromUtf8(dump.right(200));
    const QString restored = path + QStringLiteral(".restaurada");
    QFile::remove(restored);
    sqliteShell(restored, dump, &failed);
    if (!failed.isEmpty()) return QStringLiteral(".dump cargado: ") + failed;
    if (rowCountsOf(restored) != rows) return QStringLiteral(".dump cargado: ") + rowCountsOf(restored) + QStringLiteral(" / ") + rows;
    if (sqliteShell(restored, ".dump\n", &failed) != dump) return QStringLiteral(".dump cargado: otro contenido ") + failed;
    QFile::remove(restored);
    return QStringLiteral("ok");
}

// Pages of the file that belong to no table or index and are not free.
int pagesOfNoTable(const QString& path)
{
    return readAlone(path, "SELECT (SELECT page_count FROM pragma_page_count) - (SELECT freelist_count FROM "
                           "pragma_freelist_count) - (SELECT count(*) FROM dbstat)")
        .toInt();
}

// The record after a repair: its two tables alone, as the program makes
// them, each page read as a record's, the header naming the first.
void recordIsWhole(const QString& a)
{
    QCOMPARE(readAlone(a, "SELECT group_concat(name, ',') FROM (SELECT name FROM sqlite_schema WHERE name LIKE "
                          "'kelo_cadena%' OR name = 'kelo_paginas_por_liberar' ORDER BY name)"),
             QStringLiteral("kelo_cadena,kelo_cadena_copia"));
    const int size = pageSizeOf(a);
    for (const char* name : {"kelo_cadena", "kelo_cadena_copia"}) {
        const QByteArray page = contents(a).mid((rootPageOf(a, name) - 1) * size, size);
        QVERIFY2(companydb::linkIn(reinterpret_cast<const uchar*>(page.constData()), size).has_value(), name);
    }
    QCOMPARE(readAlone(a, "PRAGMA application_id").toLongLong(), rootPageOf(a, "kelo_cadena"));
    QCOMPARE(pagesOfNoTable(a), 0);
}

// The company saves on after a repair, closed and killed: the next crash
// log is the file's own, every row in with nothing told.
void savesOnAfterTheRepair(const QString& a, const QString& first)
{
    QCOMPARE(runClosed(a, cheques(150, 2001, 1)), QStringLiteral("ok"));
    QCOMPARE(runAndCrash(a, cheques(151, 2002, 2)), QStringLiteral("ok"));
    ScriptedDialogs dialogs;
    const QString payments = paymentsOf(a);
    QVERIFY2(payments.contains(first + QStringLiteral("1-2001,1-2002,1-2003;")), qPrintable(payments));
    QCOMPARE(takeLogNoticesOf(a), QStringList());
    QCOMPARE(dialogs.messages(), QStringList());
    QCOMPARE(keptLogs(a, QStringLiteral("sin-comprobar")), QStringList());
    QCOMPARE(keptLogs(a, QStringLiteral("dañado")), QStringList());
    QCOMPARE(sqliteToolsVerdict(a), QStringLiteral("ok"));
}

} // namespace

// A company whose saves a checkpoint wrote into the file (whole, or cut at
// its write cutAt), killed with its log beside it, then one frame of a
// save of the log damaged (frame: as the tests name them); the log's saves, and the damaged log.
static void damagedPastACheckpoint(const QString& a, int cutAt, int save, const QString& frame, int& saves,
                                   QByteArray& log)
{
    const QString logPath = a + QStringLiteral("-wal");
    makeCompany(a, QStringLiteral("EMPRESA A"), QStringLiteral("\"A1\",\"A2\""), 0);
    {
        Writer w(QStringLiteral("empresa"), a);
        if (cutAt > 0) QCOMPARE(w.run("CORTE " + QByteArray::number(cutAt)), QStringLiteral("ok"));
        // Saves of a couple of hundred pages each: SQLite checkpoints after the one past a thousand.
        QString answer;
        for (int n = 0; n < 8 && (answer = w.run(bigSave(1 + 100 * n, 100))) == QLatin1String("ok"); ++n) {
            // Whole: the file alone holds every save, the log still beside it.
            if (cutAt == 0 && readFileAlone(a, "SELECT count(*) FROM Proveedores") == QString::number(2 + 100 * (n + 1)))
                break;
        }
        QCOMPARE(answer, cutAt > 0 ? QStringLiteral("<sin respuesta>") : QStringLiteral("ok"));
        if (cutAt == 0) w.kill();
        QVERIFY(!w.running());
    }
    log = contents(logPath);
    const std::vector<qsizetype> commits = commitFrames(log);
    saves = int(commits.size());
    QVERIFY2(saves >= 3, qPrintable(QString::number(saves)));
    // The checkpoint wrote into the file: whole, the file alone holds every save.
    if (cutAt == 0) QCOMPARE(readFileAlone(a, "SELECT count(*) FROM Proveedores"), QString::number(2 + 100 * saves));
    const qsizetype page = be32In(log, 8), frameBytes = 24 + page;
    const qsizetype first = save == 1 ? 32 : commits[size_t(save - 2)] + frameBytes;
    const qsizetype last = commits[size_t(save - 1)];
    const qsizetype at = frame == QLatin1String("final") ? last
        : frame == QLatin1String("medio")                ? first + (last - first) / frameBytes / 2 * frameBytes
                                                         : first;
    if (frame == QLatin1String("primero")) QCOMPARE(be32In(log, at), quint32(1));
    if (frame == QLatin1String("sal"))
        log.replace(at + 8, 8, QByteArray(8, 'Z'));
    else if (frame == QLatin1String("cabecera"))
        log.replace(at, 24, QByteArray(24, 'Z'));
    else
        log.replace(at + 24 + page / 2, 64, QByteArray(64, 'Z'));
    putBytes(logPath, log);
}

// What a damaged log's notice says of saves of the log (missingFrom: the
// first missing; 0 none; -1 every save there, not counted).
QString savesToldMissing(int missingFrom, int saves)
{
    const int in = missingFrom <= 0 ? saves : missingFrom - 1;
    if (missingFrom < 0) return QStringLiteral("Revise los últimos documentos que se grabaron");
    if (missingFrom == 0) return QStringLiteral("ninguna de las %1 grabaciones que guardaba falta").arg(saves);
    return QStringLiteral("solo %1 se %2 al archivo, y las %3 siguientes, de la grabación %4 a la %5, no están en la empresa")
        .arg(in == 1 ? QStringLiteral("la primera") : QStringLiteral("las primeras %1").arg(in),
             in == 1 ? QStringLiteral("aplicó") : QStringLiteral("aplicaron"))
        .arg(saves - in)
        .arg(in + 1)
        .arg(saves);
}

// The suppliers a company holds once saves of the log are in (the first missing save; 0 or -1 none).
QString suppliersOfSaves(int missingFrom, int saves)
{
    const int in = missingFrom <= 0 ? saves : missingFrom - 1;
    return QStringLiteral("%1:%2").arg(2 + 100 * in).arg(in == 0 ? QStringLiteral("A2")
                                                                 : QStringLiteral("B%1").arg(100 * in, 6, 10, QLatin1Char('0')));
}

// Two company files, each in a folder of its own (a made, b made by
// makeOther), and the name given that leads to one of them through a link:
// the file's own, or its folder's.
struct Linked {
    explicit Linked(bool folder)
        : linkTo(QDir(links.path()).filePath(folder ? QStringLiteral("actual") : QStringLiteral("empresa.db")))
        , given(folder ? QDir(linkTo).filePath(QStringLiteral("empresa.db")) : linkTo)
        , m_folder(folder)
    {
        CompanyDb::create(a, false);
    }
    // b, a copy of a as it is ("copia"), or another company.
    void makeOther(const QString& other)
    {
        if (other == QLatin1String("copia")) {
            QVERIFY(QFile::copy(a, b));
        } else {
            CompanyDb::create(b, false);
            makeCompany(b, QStringLiteral("EMPRESA B"), QStringLiteral("\"B1\",\"B2\""), 0);
        }
    }
    bool leadTo(const QString& file)
    {
        QFile::remove(linkTo);
        return QFile::link(m_folder ? QFileInfo(file).absolutePath() : file, linkTo);
    }

    QTemporaryDir one, two, links;
    const QString a = QDir(one.path()).filePath(QStringLiteral("empresa.db"));
    const QString b = QDir(two.path()).filePath(QStringLiteral("empresa.db"));
    const QString linkTo, given;

private:
    bool m_folder;
};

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
        // A file that cannot be written is decided the same, and read alone with nothing moved.
        QTest::addColumn<bool>("readOnly");
        for (const bool readOnly : {false, true}) {
            const char* how = readOnly ? ", the file read-only" : "";
            QTest::addRow("another company's%s", how) << "otra empresa" << kNotContinued << readOnly;
            QTest::addRow("a smaller company's%s", how) << "otra empresa menor" << kNotContinued << readOnly;
            QTest::addRow("another database's%s", how) << "otra base" << "no es de una base de datos de empresa" << readOnly;
            QTest::addRow("a later state of a copy put back%s", how) << "respaldo" << kNotContinued << readOnly;
        }
    }
    void aLogThatIsNotTheFilesIsKeptAside()
    {
        QFETCH(QString, source);
        QFETCH(QString, because);
        QFETCH(bool, readOnly);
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
        if (readOnly) {
            QVERIFY(QFile::setPermissions(a, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
            const QStringList before = beside(a);
            QCOMPARE(nameShown(), QStringLiteral("EMPRESA A"));
            CloseConnection();
            QCOMPARE(companyOf(a), expected);
            QCOMPARE(beside(a), before);
            QVERIFY(contents(a) == file);
            QVERIFY(contents(a + QStringLiteral("-wal")) == log);
            QCOMPARE(dialogs.messages().size(), 1);
            const QString told = dialogs.messages().constFirst();
            QVERIFY2(told.contains(because), qPrintable(told));
            QVERIFY2(told.contains(QStringLiteral("el archivo y el registro quedaron como estaban")), qPrintable(told));
            // Opened again: nothing more to tell while the log stays as it is.
            dialogs.clear();
            QCOMPARE(nameShown(), QStringLiteral("EMPRESA A"));
            CloseConnection();
            QCOMPARE(dialogs.messages(), QStringList());
            QVERIFY(QFile::setPermissions(a, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
            return;
        }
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
        QVERIFY2(told.contains(QStringLiteral("el archivo de la empresa no se modificó")), qPrintable(told));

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
    // A run long enough for its log to be written into the file on the way,
    // the log then starting over (or held from it by another program reading
    // meanwhile), leaves a crash log that goes on from what the file holds:
    // it is written in with every committed row.
    void theFilesOwnLogIsKeptAfterCheckpoints_data()
    {
        QTest::addColumn<bool>("reader");
        QTest::addColumn<bool>("someWrittenIn");
        QTest::newRow("written in whole, the log started over") << false << false;
        QTest::newRow("a reader holding an earlier state meanwhile") << true << false;
        QTest::newRow("written in up to a transaction in its middle") << false << true;
    }
    void theFilesOwnLogIsKeptAfterCheckpoints()
    {
        QFETCH(bool, reader);
        QFETCH(bool, someWrittenIn);
        test::TestCompany co;
        const QString a = co.dbPath();
        makeCompany(a, QStringLiteral("EMPRESA A"), QStringLiteral("\"A1\",\"A2\""), 0);
        const auto batch = [](int n) {
            return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100) "
                                  "INSERT INTO Proveedores (IdProveedor, Nombre) SELECT printf('X%1%03d', i), "
                                  "printf('%0300d', i) FROM n")
                .arg(n, 3, 10, QLatin1Char('0'))
                .toUtf8();
        };
        sqlite3* held = nullptr;
        {
            Writer w(QStringLiteral("empresa"), a);
            for (int n = 0; n < 160; ++n) {
                QCOMPARE(w.run(batch(n)), QStringLiteral("ok"));
                if (reader && n == 50) {
                    // Another program reading the state of then, until after the crash.
                    QCOMPARE(sqlite3_open_v2(QFile::encodeName(a).constData(), &held, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
                    QCOMPARE(sqlite3_exec(held, "BEGIN; SELECT count(*) FROM Proveedores;", nullptr, nullptr, nullptr), SQLITE_OK);
                }
            }
            QCOMPARE(w.run("INSERT INTO Proveedores (IdProveedor, Nombre) VALUES ('A3', 'ULTIMO')"), QStringLiteral("ok"));
            w.kill();
        }
        if (held) {
            sqlite3_db_config(held, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            sqlite3_close_v2(held);
        }
        QVERIFY(QFileInfo(a + QStringLiteral("-wal")).size() > 32);
        if (someWrittenIn) {
            // As a checkpoint the crash cut short leaves it: the pages of the
            // log's first transactions written into the file, the log kept.
            const QByteArray log = contents(a + QStringLiteral("-wal"));
            const auto be32 = [&log](qsizetype at) {
                return quint32(uchar(log[at])) << 24 | quint32(uchar(log[at + 1])) << 16
                    | quint32(uchar(log[at + 2])) << 8 | uchar(log[at + 3]);
            };
            const qsizetype page = be32(8);
            QFile f(a);
            QVERIFY(f.open(QIODevice::ReadWrite));
            int commits = 0;
            for (qsizetype at = 32; at + 24 + page <= log.size() && commits < 2; at += 24 + page) {
                if (log.mid(at + 8, 8) != log.mid(16, 8)) break;
                QVERIFY(f.seek(qint64(be32(at) - 1) * page));
                QCOMPARE(f.write(log.mid(at + 24, page)), qint64(page));
                if (be32(at + 4) != 0) ++commits;
            }
            QCOMPARE(commits, 2);
        }

        opensWithNothingTold(a, QStringLiteral("EMPRESA A"));
        QCOMPARE(companyOf(a), QStringLiteral("EMPRESA A: A1,A2,A3"));
        auto db = CompanyDb::open(a);
        QCOMPARE(db->run(QStringLiteral("SELECT count(*) FROM Proveedores WHERE IdProveedor LIKE 'X%'"), {}).at(0, 0).toInt(),
                 16000);
        db.reset();
        QCOMPARE(integrityOf(a), QStringLiteral("ok"));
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


    // The log of another copy of the company's file, made by the program as a
    // user works, is not merged into the file: pages of the copy's cheques
    // among the file's own leave its indexes against its tables, which a
    // structure check alone does not tell. The company opens as its file
    // says, byte for byte, and the log is kept aside and told.
    void aCopysPaymentsLogIsKeptAside_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("crashedCheques");
        QTest::addColumn<int>("fileCheques");
        QTest::newRow("a backup put back, its program crashed 10 cheques later") << "respaldo" << 10 << 0;
        QTest::newRow("a backup put back, its program crashed 3 cheques later") << "respaldo" << 3 << 0;
        QTest::newRow("a backup put back, its program crashed 1 cheque later") << "respaldo" << 1 << 0;
        QTest::newRow("a damaged backup put back, its program crashed 40 cheques later") << "respaldo dañado" << 40 << 0;
        QTest::newRow("another company's, given the file's name") << "otra empresa" << 3 << 0;
        QTest::newRow("the branch company's, beside the central's file") << "sucursal" << 3 << 0;
        QTest::newRow("the central company's, beside the branch's file") << "central" << 3 << 0;
        QTest::newRow("an earlier copy's three cheques, the file's three customs payments") << "copia anterior" << 3 << 0;
        QTest::newRow("an earlier copy's three cheques, the file's own three of the same series")
            << "misma serie" << 3 << 3;
        QTest::newRow("an earlier copy's five cheques, the file's own one of the same series") << "misma serie" << 5 << 1;
        QTest::newRow("an earlier copy's amounts to pay rewritten in place, the file's own rewritten too")
            << "montos" << 0 << 0;
    }
    void aCopysPaymentsLogIsKeptAside()
    {
        QFETCH(QString, source);
        QFETCH(int, crashedCheques);
        QFETCH(int, fileCheques);
        test::TestCompany co;
        const QString a = co.dbPath();
        const QString other = QDir(co.dir()).filePath(QStringLiteral("otra.db"));
        paymentsCompany(co, 60);
        QString name = QStringLiteral("COMERCIAL KELO, S.A.");
        const bool backup = source.startsWith(QLatin1String("respaldo"));
        const qint64 detailPage = rootPageOf(a, "PagosCxPDet");
        QVERIFY(detailPage > 1);

        QString expected;
        if (backup) {
            // Copied while the company was closed; the program then issued
            // cheques and closed, and later crashed with more in its log.
            QCOMPARE(runClosed(a, cheques(101, 1001, 2)), QStringLiteral("ok"));
            expected = paymentsOf(a);
            companydb::pool().release(a);
            QVERIFY(QFile::copy(a, other));
            QCOMPARE(runClosed(a, cheques(103, 1003, 3)), QStringLiteral("ok"));
            QCOMPARE(runAndCrash(a, cheques(120, 1006, crashedCheques)), QStringLiteral("ok"));
            // The copy put back in the file's place; the log left there.
            QVERIFY(QFile::remove(a));
            QVERIFY(QFile::copy(other, a));
            if (source == QStringLiteral("respaldo dañado")) overwritePage(a, detailPage, 'Z');
        } else {
            QVERIFY(QFile::copy(a, other));
            if (source == QLatin1String("otra empresa")) {
                // Made from the same start: its own name, a transfer of its own numbered otherwise.
                QCOMPARE(writeClosed(other, "UPDATE SYSDATA SET NOMCORP = 'IMPORTADORA DEL NORTE, S.A.'; "
                                            "UPDATE BancosMovimientos SET Numero = '10018' WHERE Numero = '10017';"),
                         QStringLiteral("ok"));
            } else if (source == QLatin1String("sucursal")) {
                QCOMPARE(writeClosed(other, "UPDATE SYSDATA SET NOMCORP = 'COMERCIAL KELO, S.A. - SUCURSAL'"),
                         QStringLiteral("ok"));
                QCOMPARE(runClosed(a, cheques(150, 2001, 2)), QStringLiteral("ok"));
            } else if (source == QLatin1String("central")) {
                QCOMPARE(writeClosed(a, "UPDATE SYSDATA SET NOMCORP = 'COMERCIAL KELO, S.A. - SUCURSAL'"),
                         QStringLiteral("ok"));
                QCOMPARE(runClosed(a, cheques(150, 2001, 2)), QStringLiteral("ok"));
            } else if (source == QLatin1String("misma serie")) {
                QCOMPARE(runClosed(a, cheques(130, 1001, fileCheques)), QStringLiteral("ok"));
            } else if (source == QLatin1String("montos")) {
                QCOMPARE(writeClosed(a, "UPDATE PagosCxPProgramacion SET Cantidad = 60 WHERE IdCxP IN (101, 102, 103)"),
                         QStringLiteral("ok"));
            } else {
                QCOMPARE(runClosed(a, {customsCall(1), customsCall(2), customsCall(3)}), QStringLiteral("ok"));
            }
            expected = paymentsOf(a);
            companydb::pool().release(a);
            QCOMPARE(source == QLatin1String("montos")
                         ? runAndCrash(other, {"UPDATE PagosCxPProgramacion SET Cantidad = 40 WHERE IdCxP IN (104, 105, 106)"})
                         : runAndCrash(other, cheques(101, 1001, crashedCheques)),
                     QStringLiteral("ok"));
            QVERIFY(QFile::copy(other + QStringLiteral("-wal"), a + QStringLiteral("-wal")));
        }
        if (source == QLatin1String("central")) name = QStringLiteral("COMERCIAL KELO, S.A. - SUCURSAL");
        const QByteArray log = contents(a + QStringLiteral("-wal"));
        QVERIFY(log.size() > 32);
        const QByteArray file = contents(a);
        const QString integrityBefore = source == QStringLiteral("respaldo dañado") ? QString() : QStringLiteral("ok");

        ScriptedDialogs dialogs;
        QCOMPARE(nameShown(), name);
        CloseConnection();
        QVERIFY(contents(a) == file);
        QCOMPARE(paymentsOf(a), expected);
        if (!integrityBefore.isEmpty()) QCOMPARE(integrityOf(a), integrityBefore);
        const QStringList kept = keptLogs(a);
        QCOMPARE(kept.size(), 1);
        QCOMPARE(contents(QDir(co.dir()).filePath(kept.constFirst())), log);
        QCOMPARE(dialogs.messages().size(), 1);
        const QString told = dialogs.messages().constFirst();
        QVERIFY2(told.contains(kNotContinued), qPrintable(told));
        QVERIFY2(told.contains(QStringLiteral("el archivo de la empresa no se modificó")), qPrintable(told));
    }

    // Every write the program commits links on from the value committed
    // before it, however it commits: a call, a caller's own COMMIT or END
    // (after a comment too), a script with its own transaction, savepoints
    // released, nested, rolled back to and released. A transaction that
    // changed nothing (a refused call, an update that matched no row) commits
    // nothing at all. A write that goes round the program through its
    // connection fails, told in Spanish, and nothing of it is kept.
    void everyCommittedWriteLinksOn_data()
    {
        QTest::addColumn<QStringList>("statements");   // through the program, one call each ("CALL ..." a procedure's)
        QTest::addColumn<int>("commits");              // transactions the log then holds
        QTest::addColumn<QString>("suppliers");
        QTest::addColumn<QByteArray>("around");        // else run on its connection, round the program
        const QString a3 = QStringLiteral("INSERT INTO Proveedores (IdProveedor, Nombre) VALUES ('A3', 'TRES')");
        const QString a4 = QStringLiteral("INSERT INTO Proveedores (IdProveedor, Nombre) VALUES ('A4', 'CUATRO')");
        const QString a5 = QStringLiteral("INSERT INTO Proveedores (IdProveedor, Nombre) VALUES ('A5', 'CINCO')");
        const QString three = QStringLiteral("A1,A2,A3");
        QTest::newRow("a call") << QStringList{a3} << 1 << three << QByteArray();
        QTest::newRow("calls one after another") << QStringList{a3, a4, a5} << 3 << "A1,A2,A3,A4,A5" << QByteArray();
        QTest::newRow("a caller's COMMIT")
            << QStringList{"BEGIN IMMEDIATE TRANSACTION", a3, "COMMIT TRANSACTION"} << 1 << three << QByteArray();
        QTest::newRow("a caller's END") << QStringList{"BEGIN", a3, "END"} << 1 << three << QByteArray();
        QTest::newRow("a caller's COMMIT after comments")
            << QStringList{"BEGIN", a3, "/* fin */ COMMIT", "BEGIN", a4, "-- fin\n  COMMIT"} << 2 << "A1,A2,A3,A4"
            << QByteArray();
        QTest::newRow("a script with its own transaction")
            << QStringList{"BEGIN; " + a3 + "; " + a4 + "; COMMIT"} << 1 << "A1,A2,A3,A4" << QByteArray();
        QTest::newRow("a script with two transactions of its own")
            << QStringList{"BEGIN; " + a3 + "; COMMIT; BEGIN; " + a4 + "; COMMIT"} << 2 << "A1,A2,A3,A4" << QByteArray();
        QTest::newRow("a script that ends a caller's transaction and makes another")
            << QStringList{"BEGIN", a3 + "; COMMIT; BEGIN; " + a4 + "; COMMIT"} << 2 << "A1,A2,A3,A4" << QByteArray();
        QTest::newRow("a script's COMMIT with no transaction open") << QStringList{a3 + "; COMMIT"} << 1 << three
                                                                    << QByteArray();
        QTest::newRow("a script that commits and writes again")
            << QStringList{a3 + "; COMMIT; " + a4} << 2 << "A1,A2,A3,A4" << QByteArray();
        QTest::newRow("a script that ends a caller's transaction, then writes")
            << QStringList{"BEGIN", a3, "COMMIT; " + a4} << 2 << "A1,A2,A3,A4" << QByteArray();
        QTest::newRow("a lone savepoint") << QStringList{"SAVEPOINT uno", a3, "RELEASE uno"} << 1 << three << QByteArray();
        QTest::newRow("a savepoint in one script") << QStringList{"SAVEPOINT uno; " + a3 + "; RELEASE uno"} << 1 << three
                                                   << QByteArray();
        QTest::newRow("a savepoint released inside a transaction")
            << QStringList{"BEGIN", a3, "SAVEPOINT uno", a4, "RELEASE uno", "COMMIT"} << 1 << "A1,A2,A3,A4"
            << QByteArray();
        QTest::newRow("nested savepoints released")
            << QStringList{"SAVEPOINT uno", a3, "SAVEPOINT dos", a4, "RELEASE dos", "RELEASE uno"} << 1 << "A1,A2,A3,A4"
            << QByteArray();
        QTest::newRow("savepoints, one rolled back to, then released")
            << QStringList{"SAVEPOINT uno", a3, "SAVEPOINT dos", a4, "RELEASE dos", "ROLLBACK TO uno", a3, "RELEASE uno"}
            << 1 << three << QByteArray();
        QTest::newRow("a savepoint rolled back to after a release linked, then released")
            << QStringList{"BEGIN", a3, "SAVEPOINT uno", a4, "RELEASE uno", "SAVEPOINT dos", a5, "ROLLBACK TO dos",
                           "RELEASE dos", "COMMIT"}
            << 1 << "A1,A2,A3,A4" << QByteArray();
        QTest::newRow("a call, then a savepoint rolled back to in whole and released")
            << QStringList{a3, "SAVEPOINT uno", a4, "ROLLBACK TO uno", "RELEASE uno"} << 2 << three << QByteArray();
        QTest::newRow("an empty savepoint, then a call") << QStringList{"SAVEPOINT uno", "RELEASE uno", a3} << 1 << three
                                                         << QByteArray();
        QTest::newRow("a caller's transaction that changed nothing")
            << QStringList{"BEGIN", "SELECT count(*) FROM Proveedores", "COMMIT"} << 0 << "A1,A2" << QByteArray();
        QTest::newRow("an update that matched no row, then a call")
            << QStringList{"UPDATE Proveedores SET Nombre = 'NADIE' WHERE IdProveedor = 'Z9'", a3} << 1 << three
            << QByteArray();
        QTest::newRow("refused calls, then one that writes")
            << QStringList{"CALL zebSetProveedores 07 {\"IdProveedor\": \"Z9\", \"IdGasto\": 1}",
                           "CALL zebSetProveedores 05 {\"IdProveedor\": \"Z9\", \"Nombre\": \"NADIE\"}", a3}
            << 1 << three << QByteArray();
        QTest::newRow("refused calls only")
            << QStringList{"CALL zebSetProveedores 07 {\"IdProveedor\": \"Z9\", \"IdGasto\": 1}",
                           "CALL zebSetProveedores 05 {\"IdProveedor\": \"Z9\", \"Nombre\": \"NADIE\"}"}
            << 0 << "A1,A2" << QByteArray();
        QTest::newRow("a statement round the program") << QStringList() << 0 << "A1,A2" << a3.toUtf8();
        QTest::newRow("a transaction round the program") << QStringList() << 0 << "A1,A2"
                                                         << QByteArray("BEGIN; " + a3.toUtf8() + "; COMMIT");
        QTest::newRow("a schema change round the program") << QStringList() << 0 << "A1,A2"
                                                           << QByteArray("CREATE TABLE Ajena (Dato TEXT)");
    }
    void everyCommittedWriteLinksOn()
    {
        QFETCH(QStringList, statements);
        QFETCH(int, commits);
        QFETCH(QString, suppliers);
        QFETCH(QByteArray, around);
        test::TestCompany co;
        QStringList before;
        auto db = companyWithEmptyLog(co.dbPath(), &before);
        QCOMPARE(before.constFirst().size(), 16);
        QCOMPARE(before.constLast(), before.constFirst());
        for (const QString& s : statements) {
            if (s.startsWith(QLatin1String("CALL "))) {
                QVERIFY(!callOf(*db, s.toStdString()).isEmpty());   // refused
                continue;
            }
            try {
                db->run(s, {});
            } catch (const DbError& e) {
                QFAIL(qPrintable(s + QStringLiteral(": ") + e.text()));
            }
        }
        if (!around.isEmpty()) {
            QVERIFY(sqlite3_exec(db->handle(), around.constData(), nullptr, nullptr, nullptr) != SQLITE_OK);
            const QString told = CompanyDb::errorText(db->handle());
            QVERIFY2(told.startsWith(QStringLiteral("No se grabó la operación")), qPrintable(told));
            sqlite3_exec(db->handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        }
        linkedOn(*db, before, commits, suppliers);
    }

    // A write is told by the statement's steps, wherever it was made: one
    // made before another call committed and stepped in a later transaction,
    // or stepped beside a temporary table's write, commits linked on. One
    // still unfinished when its transaction ends is refused in Spanish, and
    // nothing of it is kept.
    void aWriteIsToldWhenItIsStepped_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("refusal");   // "" when the write is committed
        QTest::addColumn<QString>("suppliers");
        QTest::newRow("made before a call committed, stepped in the next transaction")
            << "antes" << QString() << "A1,A2,A3,A4";
        QTest::newRow("an INSERT ... RETURNING read to its first row, then committed")
            << "returning"
            << "No se grabó la operación: una instrucción que modifica datos no había terminado" << "A1,A2,A4";
        QTest::newRow("made before a call committed, stepped beside a temporary table's write")
            << "temporal" << QString() << "A1,A2,A3,A4";
        // SQLite takes it for a writer; the authorizer finds it writes nothing.
        QTest::newRow("stepped beside a read of the journal's mode kept unfinished")
            << "modo" << QString() << "A1,A2,A3,A4";
    }
    void aWriteIsToldWhenItIsStepped()
    {
        QFETCH(QString, how);
        QFETCH(QString, refusal);
        QFETCH(QString, suppliers);
        test::TestCompany co;
        QStringList before;
        auto db = companyWithEmptyLog(co.dbPath(), &before);
        sqlite3* h = db->handle();
        QByteArray a3("INSERT INTO Proveedores (IdProveedor, Nombre) VALUES ('A3', 'TRES')");
        QString told;
        {
            companydb::Statement write, mode;
            // Made before the write is: a new table would make SQLite make the write again as it is stepped.
            if (how == QLatin1String("temporal")) db->run(QStringLiteral("CREATE TEMP TABLE Apartado (Dato TEXT)"), {});
            if (how == QLatin1String("returning"))
                a3 += " RETURNING IdProveedor";
            else
                write = companydb::Statement(h, a3.constData());
            db->run(QStringLiteral("INSERT INTO Proveedores (IdProveedor, Nombre) VALUES ('A4', 'CUATRO')"), {});
            try {
                companydb::Transaction tx(h);
                if (how == QLatin1String("temporal"))
                    db->run(QStringLiteral("INSERT INTO Apartado VALUES ('x')"), {});
                if (write.empty()) write = companydb::Statement(h, a3.constData());
                QVERIFY(write.prepared());
                if (how == QLatin1String("modo")) {
                    mode = companydb::Statement(h, "PRAGMA journal_mode");
                    QVERIFY(mode.next());
                    QCOMPARE(mode.text(0), QStringLiteral("wal"));
                }
                if (how == QLatin1String("returning")) {
                    QVERIFY(write.next());
                } else {
                    QVERIFY(!write.next());
                    QCOMPARE(write.result(), SQLITE_DONE);
                }
                tx.commit();
            } catch (const DbError& e) {
                told = e.text();
            }
        }
        if (refusal.isEmpty())
            QCOMPARE(told, QString());
        else
            QVERIFY2(told.startsWith(refusal), qPrintable(told));
        linkedOn(*db, before, refusal.isEmpty() ? 2 : 1, suppliers);
    }

    // The schema steps, and the first open of a file a tool rebuilt (its
    // header pointed at the record again), link on from the value the file
    // held, each transaction once, as the writes after them do.
    void theSchemaStepsAndARebuiltFileLinkOn_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("schema steps") << "esquema";
        QTest::newRow("a file rebuilt by .dump into a new file") << "dump";
        QTest::newRow("a file rebuilt by VACUUM INTO after the record moved") << "vacuum into";
        QTest::newRow("a file rebuilt by VACUUM in place after the record moved") << "vacuum";
    }
    void theSchemaStepsAndARebuiltFileLinkOn()
    {
        QFETCH(QString, how);
        test::TestCompany co;
        const QString a = co.dbPath();
        makeCompany(a, QStringLiteral("EMPRESA A"), QStringLiteral("\"A1\",\"A2\""), 0);
        if (how != QLatin1String("esquema")) rebuild(a, how);
        const QByteArray held = QByteArray::fromHex(readAlone(a, "SELECT hex(Actual) FROM kelo_cadena").toLatin1());
        QCOMPARE(held.size(), 8);
        // Another program reading keeps the log from being written in when the program closes.
        sqlite3* reader = nullptr;
        const auto read = [&] {
            QCOMPARE(sqlite3_open_v2(QFile::encodeName(a).constData(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
            QCOMPARE(sqlite3_exec(reader, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr), SQLITE_OK);
        };
        int commits = 0;
        if (how == QLatin1String("esquema")) {
            read();
            QList<CompanyDb::SchemaScript> scripts = CompanyDb::schemaScripts();
            scripts.append({QStringLiteral("99_una.sql"), QStringLiteral("CREATE TABLE Una (Dato TEXT)")});
            scripts.append({QStringLiteral("99_dos.sql"), QStringLiteral("CREATE TABLE Dos (Dato TEXT)")});
            QCOMPARE(CompanyDb::upgrade(a, scripts), QStringList({QStringLiteral("99_una.sql"), QStringLiteral("99_dos.sql")}));
            commits = 2;
        } else {
            auto db = CompanyDb::open(a);
            read();
            db->run(QStringLiteral("INSERT INTO Proveedores (IdProveedor, Nombre) VALUES ('A3', 'TRES')"), {});
            // The record pointed at again went into the file itself at the open; the write is in the log.
            commits = 1;
        }
        companydb::pool().release(a);
        const std::vector<companydb::ChainLink> links = logLinks(a);
        QByteArray from = held;
        if (how != QLatin1String("esquema")) {
            // The file alone holds the record the open set, linked on from the one it held.
            QCOMPARE(QByteArray::fromHex(readFileAlone(a, "SELECT hex(Anterior) FROM kelo_cadena").toLatin1()), held);
            from = QByteArray::fromHex(readFileAlone(a, "SELECT hex(Actual) FROM kelo_cadena").toLatin1());
            QCOMPARE(readFileAlone(a, "PRAGMA application_id").toLongLong(), rootPageOf(a, "kelo_cadena"));
        }
        sqlite3_close_v2(reader);
        QCOMPARE(int(links.size()), commits);
        QCOMPARE(chainBreak(links, from), QString());
        QCOMPARE(readAlone(a, "PRAGMA application_id").toLongLong(), rootPageOf(a, "kelo_cadena"));
        QCOMPARE(readAlone(a, "SELECT group_concat(IdProveedor, ',') FROM Proveedores WHERE IdProveedor LIKE 'A%'"),
                 how == QLatin1String("esquema") ? QStringLiteral("A1,A2") : QStringLiteral("A1,A2,A3"));
    }

    // A crash log the program made is written in with every committed row,
    // whatever path committed its transactions: the first session on a file a
    // tool rebuilt, a caller's savepoints and own transactions, calls that
    // changed nothing between the writes, and a tool that compacted the file
    // in the same log after the program's writes.
    void theOwnLogOfEveryPathIsWrittenIn_data()
    {
        QTest::addColumn<QString>("rebuilt");
        QTest::addColumn<QStringList>("lines");   // the program's, then killed
        QTest::addColumn<QByteArray>("tool");     // then a tool's statement in the same log, killed
        const QString a3 = QStringLiteral("INSERT INTO Proveedores (IdProveedor, Nombre) VALUES ('A3', 'TRES')");
        const QString a4 = QStringLiteral("INSERT INTO Proveedores (IdProveedor, Nombre) VALUES ('A4', 'CUATRO')");
        const QStringList writes{a3, a4};
        QTest::newRow("the first session on a file rebuilt by .dump, killed after its writes")
            << "dump" << writes << QByteArray();
        QTest::newRow("the first session on a file rebuilt by VACUUM INTO, killed after its writes")
            << "vacuum into" << writes << QByteArray();
        QTest::newRow("the first session on a file compacted by VACUUM, killed after its writes")
            << "vacuum" << writes << QByteArray();
        QTest::newRow("a caller's savepoint transaction, killed")
            << QString() << QStringList{"BEGIN", a3, "SAVEPOINT uno", a4, "RELEASE uno", "COMMIT"} << QByteArray();
        QTest::newRow("a savepoint in one script, killed")
            << QString() << QStringList{"SAVEPOINT uno; " + a3 + "; " + a4 + "; RELEASE uno"} << QByteArray();
        QTest::newRow("refused calls between the writes, killed")
            << QString()
            << QStringList{a3, "CALL zebSetProveedores 07 {\"IdProveedor\": \"Z9\", \"IdGasto\": 1}", a4,
                           "UPDATE Proveedores SET Nombre = 'NADIE' WHERE IdProveedor = 'Z9'"}
            << QByteArray();
        QTest::newRow("the program's writes, then a tool's VACUUM in the same log, killed")
            << QString() << writes << QByteArray("VACUUM");
    }
    void theOwnLogOfEveryPathIsWrittenIn()
    {
        QFETCH(QString, rebuilt);
        QFETCH(QStringList, lines);
        QFETCH(QByteArray, tool);
        test::TestCompany co;
        const QString a = co.dbPath();
        makeCompany(a, QStringLiteral("EMPRESA A"), QStringLiteral("\"A1\",\"A2\""), 40);
        if (!rebuilt.isEmpty()) rebuild(a, rebuilt);
        {
            Writer w(QStringLiteral("empresa"), a);
            for (const QString& line : lines) {
                const QString answer = w.run(line.toUtf8());
                if (line.startsWith(QLatin1String("CALL ")))
                    QVERIFY2(answer.startsWith(QLatin1String("error")), qPrintable(answer));
                else
                    QCOMPARE(answer, QStringLiteral("ok"));
            }
            w.kill();
        }
        if (!tool.isEmpty()) {
            Writer t(QStringLiteral("base"), a);
            QCOMPARE(t.run(tool), QStringLiteral("ok"));
            t.kill();
        }
        QVERIFY(QFileInfo(a + QStringLiteral("-wal")).size() > 32);

        opensWithNothingTold(a, QStringLiteral("EMPRESA A"));
        QCOMPARE(companyOf(a), QStringLiteral("EMPRESA A: A1,A2,A3,A4"));
        QCOMPARE(integrityOf(a), QStringLiteral("ok"));
    }

    // The rule that judges a crash log, from what was read: the file's
    // records (the one its header names and the second copy; "-" one it keeps
    // that cannot be read, none at all when it keeps no record), the record
    // of each committed transaction of the log SQLite takes ("-" one that
    // carries none), and what else was read ("más allá ab": a frame past a
    // damaged one sets ab; "diario": a rollback journal beside the file puts
    // it back first; "paso": the file has the second copy's step; "entero" or
    // "incompleto": the file alone, apart from the record's pages, reads as a
    // whole company or not). "ab" is a link from value a to value b; "0" is
    // the value of a file without a record. The file is read whole only when
    // the records cannot tell (readsTheFile: whole, then set aside unchecked).
    void theLogIsJudgedFromWhatWasRead_data()
    {
        QTest::addColumn<QStringList>("file");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<QStringList>("read");
        QTest::addColumn<int>("verdict");
        using V = companydb::LogVerdict;
        const int own = V::Own, notOwn = V::NotOwn, cannotTell = V::CannotTell, cannotCheck = V::CannotCheck,
                  needed = V::NeededByFile, readsTheFile = -1;
        const QStringList none;
        QTest::newRow("the log goes on from the file's value") << QStringList{"01", "01"} << QStringList{"12", "23"} << none
                                                               << own;
        QTest::newRow("a checkpoint wrote its first transaction in") << QStringList{"12", "12"}
                                                                      << QStringList{"12", "23"} << none << own;
        QTest::newRow("a checkpoint cut between the two pages") << QStringList{"23", "12"} << QStringList{"12", "23", "34"}
                                                                << none << own;
        QTest::newRow("a checkpoint cut the other way") << QStringList{"12", "23"} << QStringList{"12", "23", "34"} << none
                                                        << own;
        QTest::newRow("a checkpoint cut, then a frame damaged: the file's record is of a frame past it")
            << QStringList{"34", "34"} << QStringList{"12", "23"} << QStringList{"más allá 34"} << own;
        QTest::newRow("a checkpoint cut between the pages, then a frame damaged")
            << QStringList{"34", "23"} << QStringList{"12"} << QStringList{"más allá 23", "más allá 34"} << own;
        QTest::newRow("another copy's log with frames past a damaged one")
            << QStringList{"05", "05"} << QStringList{"12"} << QStringList{"más allá 23"} << notOwn;
        QTest::newRow("only the second copy read, it goes on") << QStringList{"-", "01"} << QStringList{"12"} << none << own;
        QTest::newRow("only the first copy read, it goes on") << QStringList{"01", "-"} << QStringList{"12"} << none << own;
        QTest::newRow("the first copy's value changed, the second goes on") << QStringList{"09", "01"}
                                                                             << QStringList{"12", "23"} << none << own;
        QTest::newRow("the second copy's value changed, the first goes on") << QStringList{"01", "09"}
                                                                             << QStringList{"12", "23"} << none << own;
        QTest::newRow("another copy's log") << QStringList{"05", "05"} << QStringList{"12", "23"} << none << notOwn;
        QTest::newRow("another copy's log beside one copy read") << QStringList{"-", "05"} << QStringList{"12"} << none
                                                                 << notOwn;
        QTest::newRow("another copy's log beside a changed value") << QStringList{"09", "05"} << QStringList{"12"} << none
                                                                   << notOwn;
        QTest::newRow("another copy's log beside a changed value, the second copy's step")
            << QStringList{"09", "05"} << QStringList{"12"} << QStringList{"paso"} << notOwn;
        QTest::newRow("a file and a copy forked from one value") << QStringList{"0A", "0A"} << QStringList{"0B", "BC"}
                                                                 << none << notOwn;
        QTest::newRow("the second copy left behind by a writer of the first alone, a copy's log from it")
            << QStringList{"XY", "WX"} << QStringList{"XC", "CD"} << none << notOwn;
        QTest::newRow("the second copy left behind by a writer of the first alone, the own log")
            << QStringList{"XY", "WX"} << QStringList{"YC", "CD"} << none << own;
        QTest::newRow("copies apart by damage on a file with the second copy's step: the second decides")
            << QStringList{"XY", "WX"} << QStringList{"XC", "CD"} << QStringList{"paso"} << own;
        QTest::newRow("copies apart by damage on a file with the second copy's step: the first decides")
            << QStringList{"XY", "WX"} << QStringList{"YC", "CD"} << QStringList{"paso"} << own;
        QTest::newRow("links broken inside the log") << QStringList{"01", "01"} << QStringList{"12", "53"} << none << notOwn;
        QTest::newRow("a transaction without a record") << QStringList{"01", "01"} << QStringList{"12", "-"} << none
                                                        << cannotTell;
        QTest::newRow("a transaction repeating the one before (a tool's VACUUM)")
            << QStringList{"01", "01"} << QStringList{"12", "23", "23"} << none << cannotTell;
        QTest::newRow("a tool's writes, then its VACUUM rewriting the file's record")
            << QStringList{"01", "01"} << QStringList{"-", "01"} << none << cannotTell;
        QTest::newRow("a tool's writes, then the program's going on from the file's value")
            << QStringList{"01", "01"} << QStringList{"-", "12"} << none << cannotTell;
        QTest::newRow("a tool's writes, then its VACUUM rewriting a copy's earlier record")
            << QStringList{"12", "12"} << QStringList{"-", "01"} << none << notOwn;
        QTest::newRow("a tool's writes, then its VACUUM rewriting another copy's record")
            << QStringList{"01", "01"} << QStringList{"-", "05", "-"} << none << notOwn;
        QTest::newRow("no record of the file can be read: the file is read") << QStringList{"-", "-"}
                                                                              << QStringList{"12"} << none << readsTheFile;
        QTest::newRow("no record of the file can be read, the file whole without the log")
            << QStringList{"-", "-"} << QStringList{"12"} << QStringList{"entero"} << cannotCheck;
        QTest::newRow("no record of the file can be read, the file not whole without the log")
            << QStringList{"-", "-"} << QStringList{"12"} << QStringList{"incompleto"} << needed;
        QTest::newRow("no record of the file can be read, a log from none") << QStringList{"-", "-"} << QStringList{"01"}
                                                                           << QStringList{"entero"} << cannotCheck;
        // A file's first page like the log's newest tells nothing: copies given their first record share it.
        QTest::newRow("no record of the file can be read, the log gave it its first: the file is read")
            << QStringList{"-", "-"} << QStringList{"01", "12"} << none << readsTheFile;
        QTest::newRow("no record of the file can be read, the log gave it its first, the file whole without it")
            << QStringList{"-", "-"} << QStringList{"01", "12"} << QStringList{"entero"} << cannotCheck;
        QTest::newRow("no record of the file can be read, the log gave it its first, the file not whole without it")
            << QStringList{"-", "-"} << QStringList{"01", "12"} << QStringList{"incompleto"} << needed;
        QTest::newRow("a log going on from the file's value, a journal beside the file")
            << QStringList{"01", "01"} << QStringList{"12", "23"} << QStringList{"diario"} << notOwn;
        QTest::newRow("a checkpoint wrote the log's first transaction in, a journal beside the file")
            << QStringList{"12", "12"} << QStringList{"12", "23"} << QStringList{"diario"} << notOwn;
        QTest::newRow("no record of the file can be read, a journal beside it")
            << QStringList{"-", "-"} << QStringList{"01", "12"} << QStringList{"diario", "incompleto"} << notOwn;
        QTest::newRow("a file without a record, the log gave it its first, a journal beside the file")
            << QStringList() << QStringList{"01", "12"} << QStringList{"diario"} << notOwn;
        QTest::newRow("a transaction without a record, a journal beside the file")
            << QStringList{"01", "01"} << QStringList{"12", "-"} << QStringList{"diario"} << notOwn;
        QTest::newRow("a file without a record, the log gave it its first") << QStringList() << QStringList{"01", "12"}
                                                                             << none << cannotTell;
        QTest::newRow("a file without a record, the log goes on from another's") << QStringList() << QStringList{"12"}
                                                                                  << QStringList{"entero"} << cannotCheck;
    }
    void theLogIsJudgedFromWhatWasRead()
    {
        QFETCH(QStringList, file);
        QFETCH(QStringList, log);
        QFETCH(QStringList, read);
        QFETCH(int, verdict);
        const auto value = [](QChar c) { return QByteArray(8, c == QLatin1Char('0') ? '\0' : c.toLatin1()); };
        const auto link = [&value](const QString& ab) { return companydb::ChainLink{value(ab.at(0)), value(ab.at(1))}; };
        const auto record = [&link](const QString& r) {
            return r == QLatin1String("-") ? std::nullopt : std::optional(link(r));
        };
        companydb::LogFacts facts;
        facts.file.kept = !file.isEmpty();
        if (facts.file.kept) {
            facts.file.named = record(file.at(0));
            facts.file.second = record(file.at(1));
        }
        for (const QString& t : log) facts.transactions.push_back(record(t));
        for (const QString& r : read) {
            if (r.startsWith(QStringLiteral("más allá "))) facts.beyond.push_back(link(r.mid(9)));
            facts.journalBeside = facts.journalBeside || r == QLatin1String("diario");
            facts.secondRecordStep = facts.secondRecordStep || r == QLatin1String("paso");
        }
        // What the file alone reads as, asked only when nothing else tells.
        const bool given = read.contains(QStringLiteral("entero")) || read.contains(QStringLiteral("incompleto"));
        bool asked = false;
        facts.wholeAlone = [&] {
            asked = true;
            return !read.contains(QStringLiteral("incompleto"));
        };
        const companydb::LogVerdict v = companydb::judgeLog(facts);
        if (verdict == -1) {
            QVERIFY(asked);
            QCOMPARE(int(v.kind), int(companydb::LogVerdict::CannotCheck));
        } else {
            QCOMPARE(int(v.kind), verdict);
            if (!given) QVERIFY2(!asked, "the file was read whole while the records told");
        }
        if (verdict == companydb::LogVerdict::NotOwn) QVERIFY2(v.reason.startsWith(kNotContinued), qPrintable(v.reason));
    }

    // Damage to one page of the record, either copy's, leaves the other to
    // decide: the file's own log is written in with every row, another
    // copy's log of customs payments or of cheques of the same series is set
    // aside, the file and the kept log byte for byte, and told. With both
    // pages unreadable nothing can be checked: whatever the log, it is never
    // written in; it is kept aside whole, the file as it was, and the user
    // told it could not be checked (not that it is another copy's).
    void theRecordSurvivesDamageToOnePage_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("log");
        QTest::addColumn<bool>("readOnly");   // the file read-only: decided the same, nothing moved
        for (const char* table : {"kelo_cadena", "kelo_cadena_copia"})
            for (const char* damage : {"celda", "valor", "ceros"})
                for (const char* log : {"propio", "aduanas", "cheques"})
                    QTest::addRow("%s, %s, log %s", table, damage, log) << table << damage << log << false;
        for (const char* first : {"celda", "ceros"})
            for (const char* second : {"celda", "ceros"})
                for (const char* log : {"propio", "aduanas", "cheques"})
                    for (const bool readOnly : {false, true})
                        QTest::addRow("both, %s and %s, log %s%s", first, second, log, readOnly ? ", read-only" : "")
                            << "ambas" << QStringLiteral("%1+%2").arg(QLatin1String(first), QLatin1String(second))
                            << log << readOnly;
    }
    void theRecordSurvivesDamageToOnePage()
    {
        QFETCH(QString, table);
        QFETCH(QString, damage);
        QFETCH(QString, log);
        QFETCH(bool, readOnly);
        test::TestCompany co;
        const QString a = co.dbPath();
        const QString other = QDir(co.dir()).filePath(QStringLiteral("otra.db"));
        paymentsCompany(co, 60);
        QCOMPARE(runClosed(a, {}), QStringLiteral("ok"));
        QVERIFY(rootPageOf(a, "kelo_cadena") != rootPageOf(a, "kelo_cadena_copia"));
        const bool both = table == QLatin1String("ambas");
        QString expected, alone;
        crashLogBeside(a, other, log, &expected, &alone);

        if (both) {
            // Where the pages lie is read before either is damaged.
            const QStringList how = damage.split(QLatin1Char('+'));
            const qint64 second = rootPageOf(a, "kelo_cadena_copia");
            damageRecord(a, "kelo_cadena", how.at(0));
            QCOMPARE(rootPageOf(a, "kelo_cadena_copia"), second);
            damageRecord(a, "kelo_cadena_copia", how.at(1));
        } else {
            damageRecord(a, table.toUtf8().constData(), damage);
        }
        const QByteArray file = contents(a);
        const QByteArray logBytes = contents(a + QStringLiteral("-wal"));

        ScriptedDialogs dialogs;
        if (readOnly) {
            QFile::remove(a + QStringLiteral("-shm"));
            QVERIFY(QFile::setPermissions(a, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
            QCOMPARE(nameShown(), QStringLiteral("COMERCIAL KELO, S.A."));
            CloseConnection();
            const QString read = paymentsOf(a);
            QVERIFY(QFile::setPermissions(a, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
            QCOMPARE(read, alone);
            QVERIFY(contents(a) == file);
            QVERIFY(contents(a + QStringLiteral("-wal")) == logBytes);
            QCOMPARE(dialogs.messages().size(), 1);
            const QString notice = dialogs.messages().constFirst();
            QVERIFY2(notice.contains(QStringLiteral("que no se pudo comprobar que sea suyo")), qPrintable(notice));
            QVERIFY2(notice.contains(QStringLiteral("quedaron como estaban")), qPrintable(notice));
            return;
        }
        QCOMPARE(nameShown(), QStringLiteral("COMERCIAL KELO, S.A."));
        CloseConnection();
        if (log == QLatin1String("propio") && !both) {
            QCOMPARE(dialogs.messages(), QStringList());
            QCOMPARE(keptLogs(a), QStringList());
            QCOMPARE(paymentsOf(a), expected);
            // The log rewrote the damaged page.
            QCOMPARE(integrityOf(a), QStringLiteral("ok"));
        } else {
            const QStringList kept = keptLogs(a, both ? QStringLiteral("sin-comprobar") : QStringLiteral("ajeno"));
            QCOMPARE(kept.size(), 1);
            QVERIFY(contents(QDir(co.dir()).filePath(kept.constFirst())) == logBytes);
            QCOMPARE(dialogs.messages().size(), 1);
            const QString notice = dialogs.messages().constFirst();
            if (both) {
                QVERIFY2(notice.contains(QStringLiteral("que no se pudo comprobar que sea suyo")), qPrintable(notice));
                QVERIFY2(!notice.contains(kNotContinued), qPrintable(notice));
                // The program's record is not called the log.
                QVERIFY2(notice.contains(QStringLiteral("el control de grabaciones")), qPrintable(notice));
                QVERIFY2(notice.contains(QStringLiteral("administrador del equipo puede aplicarlo")), qPrintable(notice));
            } else {
                QVERIFY2(notice.contains(kNotContinued), qPrintable(notice));
            }
            QCOMPARE(paymentsOf(a), alone);
        }
        // The damaged copy was made again from the other (from none, both
        // damaged): both read, and the company goes on saving, closed and
        // killed, every row in with nothing told.
        companydb::pool().release(a);
        for (const char* name : {"kelo_cadena", "kelo_cadena_copia"}) {
            const int size = pageSizeOf(a);
            const QByteArray page = contents(a).mid((rootPageOf(a, name) - 1) * size, size);
            QVERIFY2(companydb::linkIn(reinterpret_cast<const uchar*>(page.constData()), size).has_value(), name);
        }
        QCOMPARE(runClosed(a, cheques(150, 2001, 1)), QStringLiteral("ok"));
        QCOMPARE(runAndCrash(a, cheques(151, 2002, 2)), QStringLiteral("ok"));
        dialogs.clear();
        QVERIFY2(paymentsOf(a).contains(QStringLiteral("1-2001,1-2002,1-2003;")), qPrintable(paymentsOf(a)));
        QCOMPARE(takeLogNoticesOf(a), QStringList());
        QCOMPARE(dialogs.messages(), QStringList());
        QCOMPARE(keptLogs(a).size() + keptLogs(a, QStringLiteral("sin-comprobar")).size(),
                 log == QLatin1String("propio") && !both ? 0 : 1);
    }

    // A damaged page of the record, either copy's, garbled or zeroed, on a
    // company with rows, opened by the program (beside no log, its own crash
    // log, or another copy's that is set aside): afterwards SQLite's own
    // checks and tools take the file whole (integrity_check, VACUUM INTO, the
    // shell's .dump loaded into a new file with every row), the damaged
    // table's pages belong to no table, and the record is whole.
    void theRecordsRepairLeavesAFileSqlitesToolsAccept_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("log");
        for (const char* table : {"kelo_cadena", "kelo_cadena_copia"})
            for (const char* damage : {"celda", "ceros"})
                for (const char* log : {"ninguno", "propio", "cheques"})
                    QTest::addRow("%s, %s, log %s", table, damage, log) << table << damage << log;
        // Set aside under another name by a program before this one, the record made again beside it.
        for (const char* table : {"kelo_cadena", "kelo_cadena_copia"})
            QTest::addRow("%s, zeroed and set aside by an earlier program", table) << table << "apartada" << "ninguno";
    }
    void theRecordsRepairLeavesAFileSqlitesToolsAccept()
    {
        QFETCH(QString, table);
        QFETCH(QString, damage);
        QFETCH(QString, log);
        test::TestCompany co;
        const QString a = co.dbPath();
        paymentsCompany(co, 60);
        QCOMPARE(runClosed(a, {}), QStringLiteral("ok"));
        QString expected, alone;
        if (log == QLatin1String("ninguno")) {
            expected = alone = paymentsOf(a);
            companydb::pool().release(a);
        } else {
            crashLogBeside(a, QDir(co.dir()).filePath(QStringLiteral("otra.db")), log, &expected, &alone);
        }
        const bool setAside = damage == QLatin1String("apartada");
        damageRecord(a, table.toUtf8().constData(), setAside ? QStringLiteral("ceros") : damage);
        QVERIFY(!QTest::currentTestFailed());
        if (setAside) {
            const QByteArray t = table.toUtf8(), other = table == QLatin1String("kelo_cadena") ? "kelo_cadena_copia" : "kelo_cadena";
            QCOMPARE(runAlone(a, "ALTER TABLE " + t + " RENAME TO " + t + "_danada; CREATE TABLE " + t
                                     + " (Id INTEGER PRIMARY KEY CHECK (Id = 1), Anterior BLOB NOT NULL, Actual BLOB NOT NULL); "
                                       "INSERT INTO " + t + " SELECT * FROM " + other),
                     QStringLiteral("ok"));
        }

        ScriptedDialogs dialogs;
        QCOMPARE(nameShown(), QStringLiteral("COMERCIAL KELO, S.A."));
        CloseConnection();
        companydb::pool().release(a);
        QCOMPARE(dialogs.messages().size(), log == QLatin1String("cheques") ? 1 : 0);
        QCOMPARE(sqliteToolsVerdict(a), QStringLiteral("ok"));
        QCOMPARE(paymentsOf(a), log == QLatin1String("propio") ? expected : alone);
        recordIsWhole(a);
        savesOnAfterTheRepair(a, QString());
    }

    // The repair's open killed at any write to the file (the record made
    // again, the rebuild, what follows it) or right after: the next open
    // takes what it left, with nothing told, and the file ends as after a
    // whole repair: SQLite's tools take it, every row of the company is
    // there, the record is whole and the next crash log the file's own.
    void aCrashInTheRecordsRepairLeavesItWhole_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("stop");
        for (const char* table : {"kelo_cadena", "kelo_cadena_copia"})
            for (const char* stop : {"primera", "segunda", "un cuarto", "mitad", "tres cuartos", "antepenúltima",
                                     "penúltima", "última", "después"})
                QTest::addRow("%s damaged, killed at %s", table, stop) << table << stop;
    }
    void aCrashInTheRecordsRepairLeavesItWhole()
    {
        QFETCH(QString, table);
        QFETCH(QString, stop);
        test::TestCompany co;
        const QString a = co.dbPath();
        paymentsCompany(co, 60);
        QCOMPARE(runClosed(a, {}), QStringLiteral("ok"));
        const QString alone = paymentsOf(a);
        companydb::pool().release(a);
        damageRecord(a, table.toUtf8().constData(), QStringLiteral("ceros"));
        QVERIFY(!QTest::currentTestFailed());

        // How many writes the whole repair makes, on a copy of the same file.
        const QString probe = QDir(co.dir()).filePath(QStringLiteral("prueba.db"));
        QVERIFY(QFile::copy(a, probe));
        int writes = 0;
        {
            Writer w(QStringLiteral("empresa"), probe);
            writes = w.run("ESCRITURAS").toInt();
            w.kill();
        }
        QVERIFY2(writes > 40, qPrintable(QString::number(writes)));
        const QMap<QString, int> cuts = {{QStringLiteral("primera"), 1},         {QStringLiteral("segunda"), 2},
                                         {QStringLiteral("un cuarto"), writes / 4}, {QStringLiteral("mitad"), writes / 2},
                                         {QStringLiteral("tres cuartos"), 3 * writes / 4},
                                         {QStringLiteral("antepenúltima"), writes - 2},
                                         {QStringLiteral("penúltima"), writes - 1}, {QStringLiteral("última"), writes},
                                         {QStringLiteral("después"), 0}};
        {
            Writer w(QStringLiteral("empresa"), a, cuts.value(stop));
            const QString answer = w.run("SELECT 1");
            QCOMPARE(answer, stop == QStringLiteral("después") ? QStringLiteral("ok") : QStringLiteral("<sin respuesta>"));
            if (w.running()) w.kill();
        }
        // Killed in the middle of the rebuild, the rollback journal SQLite undoes it with is left.
        if (stop == QLatin1String("mitad")) QVERIFY(QFileInfo(a + QStringLiteral("-journal")).size() > 0);

        ScriptedDialogs dialogs;
        QCOMPARE(nameShown(), QStringLiteral("COMERCIAL KELO, S.A."));
        CloseConnection();
        companydb::pool().release(a);
        QCOMPARE(dialogs.messages(), QStringList());
        QCOMPARE(takeLogNoticesOf(a), QStringList());
        QCOMPARE(sqliteToolsVerdict(a), QStringLiteral("ok"));
        QCOMPARE(paymentsOf(a), alone);
        recordIsWhole(a);
        QCOMPARE(keptLogs(a), QStringList());
        savesOnAfterTheRepair(a, QString());
    }

    // Another program with the file open keeps the rebuild off, never the
    // company: the open goes on, the damaged table's pages wait outside
    // every table (a view says so) while the other program reads the new
    // record's tables, and saves through them; the first open with the file
    // to itself rebuilds it.
    void aRebuildWaitsForTheFileToItself_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("other");
        for (const char* table : {"kelo_cadena", "kelo_cadena_copia"})
            for (const char* other : {"base", "empresa"})
                QTest::addRow("%s damaged, another %s program on the file", table, other) << table << other;
    }
    void aRebuildWaitsForTheFileToItself()
    {
        QFETCH(QString, table);
        QFETCH(QString, other);
        test::TestCompany co;
        const QString a = co.dbPath();
        paymentsCompany(co, 60);
        QCOMPARE(runClosed(a, {}), QStringLiteral("ok"));
        companydb::pool().release(a);
        const bool program = other == QLatin1String("empresa");
        Writer holder(other, a);
        QCOMPARE(holder.run("SELECT count(*) FROM PagosCxPEnc"), QStringLiteral("ok"));
        damageRecord(a, table.toUtf8().constData(), QStringLiteral("ceros"));
        QVERIFY(!QTest::currentTestFailed());

        ScriptedDialogs dialogs;
        QCOMPARE(nameShown(), QStringLiteral("COMERCIAL KELO, S.A."));
        CloseConnection();
        companydb::pool().release(a);
        QCOMPARE(dialogs.messages(), QStringList());
        QCOMPARE(readAlone(a, "SELECT count(*) FROM sqlite_schema WHERE name = 'kelo_paginas_por_liberar'"),
                 QStringLiteral("1"));
        // SQLite's tools take the file meanwhile (the view keeps integrity_check from counting pages).
        QVERIFY(pagesOfNoTable(a) > 0);
        QCOMPARE(sqliteToolsVerdict(a), QStringLiteral("ok"));
        if (program) {
            // Its connection reads the schema again: the link goes to the new tables, not the pages let go.
            QCOMPARE(holder.run(QByteArray::fromStdString(chequeCall(140, 1901))), QStringLiteral("ok"));
        }
        QCOMPARE(holder.run("CERRAR"), QStringLiteral("ok"));
        holder.kill();
        QCOMPARE(readAlone(a, "SELECT (SELECT Actual FROM kelo_cadena) = (SELECT Actual FROM kelo_cadena_copia)"),
                 QStringLiteral("1"));

        opensWithNothingTold(a, QStringLiteral("COMERCIAL KELO, S.A."));
        companydb::pool().release(a);
        QCOMPARE(sqliteToolsVerdict(a), QStringLiteral("ok"));
        QCOMPARE(pagesOfNoTable(a), 0);
        recordIsWhole(a);
        savesOnAfterTheRepair(a, program ? QStringLiteral("1-1901,") : QString());
    }

    // A checkpoint that a crash cut short leaves in the file pages of its
    // log: the file is that log's, which is written in with every row SQLite
    // takes from the file and the log, whatever the file's record then
    // says. Made by the program's own writes and SQLite's own checkpoints,
    // killed at one of the checkpoint's writes to the file.
    void aCheckpointCutShortLeavesTheFileToItsLog_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("cutAt");
        QTest::addColumn<QString>("damage");   // then done to the log: "" none, "marco" a frame of its last save garbled
        QTest::addColumn<bool>("told");
        QTest::newRow("a file without the record, a big save's checkpoint cut after page 1")
            << "sin registro, grabación grande" << 1 << "" << false;
        QTest::newRow("a file without the record, the close's checkpoint cut after page 1")
            << "sin registro, al cerrar" << 1 << "" << false;
        QTest::newRow("a big save's checkpoint cut at its 4th write, then a frame of the last save damaged")
            << "grabación grande" << 4 << "marco" << true;
        QTest::newRow("a big save's checkpoint cut at its 40th write, then a frame of the last save damaged")
            << "grabación grande" << 40 << "marco" << true;
    }
    void aCheckpointCutShortLeavesTheFileToItsLog()
    {
        QFETCH(QString, form);
        QFETCH(int, cutAt);
        QFETCH(QString, damage);
        QFETCH(bool, told);
        test::TestCompany co;
        const QString a = co.dbPath();
        makeCompany(a, QStringLiteral("EMPRESA A"), QStringLiteral("\"A1\",\"A2\""), 0);
        if (form.startsWith(QStringLiteral("sin registro"))) withoutRecord(a);
        {
            Writer w(QStringLiteral("empresa"), a);
            if (form.endsWith(QStringLiteral("grabación grande"))) {
                QCOMPARE(w.run("CORTE " + QByteArray::number(cutAt)), QStringLiteral("ok"));
                // Saves of a few hundred pages each: SQLite checkpoints after the one past a thousand.
                QString answer;
                for (int save = 0; save < 8 && (answer = w.run(bigSave(1 + 300 * save, 300))) == QLatin1String("ok");)
                    ++save;
                QCOMPARE(answer, QStringLiteral("<sin respuesta>"));
            } else {
                QCOMPARE(w.run(bigSave(1, 3)), QStringLiteral("ok"));
                QCOMPARE(w.run("CORTE " + QByteArray::number(cutAt)), QStringLiteral("ok"));
                QCOMPARE(w.run("CERRAR"), QStringLiteral("<sin respuesta>"));
            }
            QVERIFY(!w.running());
        }
        QVERIFY(QFile::exists(a + QStringLiteral("-wal")));
        QString taken;
        if (damage == QLatin1String("marco")) {
            QByteArray log = contents(a + QStringLiteral("-wal"));
            const std::vector<qsizetype> commits = commitFrames(log);
            QVERIFY(commits.size() >= 2);
            const qsizetype page = be32In(log, 8), frame = 24 + page;
            // The first frame of the last save: the first page, which the checkpoint had written in first.
            QCOMPARE(be32In(log, commits[commits.size() - 2] + frame), quint32(1));
            log.replace(commits[commits.size() - 2] + frame + 24 + page / 2, 64, QByteArray(64, 'Z'));
            putBytes(a + QStringLiteral("-wal"), log);
            // The file holds it, and the log the rest of every save intact: all of them are in.
            const int saves = int(commits.size());
            taken = QStringLiteral("%1:B%2").arg(2 + 300 * saves).arg(300 * saves, 6, 10, QLatin1Char('0'));
        } else {
            taken = suppliersSqliteTakes(a);
        }
        QVERIFY2(!taken.startsWith(QLatin1Char('<')), qPrintable(taken));
        ScriptedDialogs dialogs;
        QCOMPARE(nameShown(), QStringLiteral("EMPRESA A"));
        CloseConnection();
        QCOMPARE(suppliersShown(a), taken);
        QCOMPARE(keptLogs(a), QStringList());
        QCOMPARE(keptLogs(a, QStringLiteral("sin-comprobar")), QStringList());
        QCOMPARE(dialogs.messages().size(), told ? 1 : 0);
        if (told) QVERIFY2(dialogs.messages().constFirst().contains(QStringLiteral("está dañado")),
                           qPrintable(dialogs.messages().constFirst()));
        // The company goes on: a save, and a later crash's log, all in with nothing told.
        companydb::pool().release(a);
        QCOMPARE(writeClosed(a, "INSERT INTO Proveedores (IdProveedor, Nombre) VALUES ('Z1', 'DESPUES')"),
                 QStringLiteral("ok"));
        QCOMPARE(runAndCrash(a, {"INSERT INTO Proveedores (IdProveedor, Nombre) VALUES ('Z2', 'DESPUES')"}),
                 QStringLiteral("ok"));
        dialogs.clear();
        QVERIFY2(suppliersShown(a).endsWith(QStringLiteral(":Z2")), qPrintable(suppliersShown(a)));
        QCOMPARE(takeLogNoticesOf(a), QStringList());
        QCOMPARE(integrityOf(a), QStringLiteral("ok"));
    }

    // Two copies of a company file without the record (an older program's),
    // each given its first record by the program: a copy's first open while
    // another program reads it cannot have the file alone, and is refused
    // with nothing written (the first record never goes into a log). Opened
    // again, it renames three suppliers and is killed. Its log beside the
    // other copy, whose record cannot be read (its pages garbled or zeroed,
    // or its own first open killed at a write of its first record, its
    // renames made before by a tool), is set aside and told, the other
    // copy's renames kept.
    void aCopysLogNeverGoesInThroughAFirstRecord_data()
    {
        QTest::addColumn<QString>("copy");
        QTest::addColumn<int>("cutAt");
        QTest::newRow("the other copy's record pages garbled") << "celda" << 0;
        QTest::newRow("the other copy's record pages zeroed") << "ceros" << 0;
        for (int cut = 1; cut <= kFirstRecordWrites; ++cut)
            QTest::addRow("the other copy's first open killed at write %d of its first record", cut) << "corte" << cut;
    }
    void aCopysLogNeverGoesInThroughAFirstRecord()
    {
        QFETCH(QString, copy);
        QFETCH(int, cutAt);
        test::TestCompany co;
        const QString a = co.dbPath();
        const QString b = QDir(co.dir()).filePath(QStringLiteral("copia.db"));
        makeCompany(a, QStringLiteral("EMPRESA A"), QStringLiteral("\"A1\",\"A2\",\"A3\""), 0);
        withoutRecord(a);
        QVERIFY(QFile::copy(a, b));

        // Another program reads copy A while the program opens it (a file
        // opened and closed here meanwhile would drop its locks).
        const QByteArray fileA = contents(a);
        sqlite3* reader = nullptr;
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(a).constData(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        QCOMPARE(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM Proveedores", nullptr, nullptr, nullptr), SQLITE_OK);
        QProcess opening;
        opening.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kOpener), a});
        QVERIFY(opening.waitForFinished(120000));
        const QString refused = QString::fromUtf8(opening.readAllStandardOutput()).trimmed();
        sqlite3_close_v2(reader);
        QVERIFY2(refused.contains(QStringLiteral("está en uso")) && refused.contains(QStringLiteral("intente de nuevo")),
                 qPrintable(refused));
        QVERIFY(contents(a) == fileA);
        QVERIFY(logLinks(a).empty());

        const auto renames = [](const char* whose) {
            std::vector<QByteArray> out;
            for (const char* id : {"A1", "A2", "A3"})
                out.push_back(QStringLiteral("UPDATE Proveedores SET Nombre = 'RENOMBRADO EN %1' WHERE IdProveedor = '%2'")
                                  .arg(QLatin1String(whose), QLatin1String(id))
                                  .toUtf8());
            return out;
        };
        {
            Writer w(QStringLiteral("empresa"), a);
            for (const QByteArray& rename : renames("A")) QCOMPARE(w.run(rename), QStringLiteral("ok"));
            w.kill();
        }
        QCOMPARE(int(logLinks(a).size()), 3);
        const QByteArray logA = contents(a + QStringLiteral("-wal"));

        if (copy == QLatin1String("corte")) {
            // Renamed by a tool, then the program's first open killed on its way.
            for (const QByteArray& rename : renames("B")) QCOMPARE(runAlone(b, rename), QStringLiteral("ok"));
            Writer w(QStringLiteral("empresa"), b, cutAt);
            QCOMPARE(w.run("SELECT 1"), QStringLiteral("<sin respuesta>"));
            QVERIFY(!w.running());
        } else {
            for (const QByteArray& rename : renames("B")) QCOMPARE(writeClosed(b, rename.constData()), QStringLiteral("ok"));
            const int size = pageSizeOf(b);
            for (const char* table : {"kelo_cadena", "kelo_cadena_copia"}) {
                const qint64 page = rootPageOf(b, table);
                QVERIFY(page > 1);
                if (copy == QLatin1String("ceros")) {
                    overwritePage(b, page, '\0');
                } else {
                    const QByteArray before = contents(b).mid((page - 1) * size, size);
                    QFile f(b);
                    QVERIFY(f.open(QIODevice::ReadWrite));
                    QVERIFY(f.seek((page - 1) * size + (uchar(before[8]) << 8 | uchar(before[9]))));
                    QCOMPARE(f.write(QByteArray(8, 'Z')), qint64(8));
                }
                const QByteArray damaged = contents(b).mid((page - 1) * size, size);
                QVERIFY(!companydb::linkIn(reinterpret_cast<const uchar*>(damaged.constData()), size).has_value());
            }
        }
        // No log the other copy's open left beside it holds anything.
        QVERIFY(!QFile::exists(b + QStringLiteral("-wal")) || QFileInfo(b + QStringLiteral("-wal")).size() == 0);
        QFile::remove(b + QStringLiteral("-wal"));
        QFile::remove(b + QStringLiteral("-shm"));
        QVERIFY(QFile::copy(a + QStringLiteral("-wal"), b + QStringLiteral("-wal")));

        QCOMPARE(companyOf(b), QStringLiteral("EMPRESA A: A1,A2,A3"));
        const QStringList notices = takeLogNoticesOf(b);
        QCOMPARE(notices.size(), 1);
        QVERIFY2(notices.constFirst().contains(QStringLiteral("no se aplicó")), qPrintable(notices.constFirst()));
        const QStringList kept = keptLogs(b) + keptLogs(b, QStringLiteral("sin-comprobar"));
        QCOMPARE(kept.size(), 1);
        QVERIFY(contents(QDir(co.dir()).filePath(kept.constFirst())) == logA);
        QCOMPARE(readAlone(b, "SELECT group_concat(Nombre, ',') FROM (SELECT Nombre FROM Proveedores ORDER BY IdProveedor)"),
                 QStringLiteral("RENOMBRADO EN B,RENOMBRADO EN B,RENOMBRADO EN B"));
        // Damaged record pages stay in the file, set aside under another name.
        if (copy == QLatin1String("corte")) QCOMPARE(integrityOf(b), QStringLiteral("ok"));

        // The copy goes on: a save, and a later crash's log, all in with nothing told.
        QCOMPARE(writeClosed(b, "INSERT INTO Proveedores (IdProveedor, Nombre) VALUES ('Z1', 'DESPUES')"),
                 QStringLiteral("ok"));
        QCOMPARE(runAndCrash(b, {"INSERT INTO Proveedores (IdProveedor, Nombre) VALUES ('Z2', 'DESPUES')"}),
                 QStringLiteral("ok"));
        QCOMPARE(companyOf(b), QStringLiteral("EMPRESA A: A1,A2,A3,Z1,Z2"));
        QCOMPARE(takeLogNoticesOf(b), QStringList());
        QCOMPARE(keptLogs(b) + keptLogs(b, QStringLiteral("sin-comprobar")), kept);
    }

    // A file without the record, its saves confirmed, its first open through
    // the program killed at each write that gives it its first record: the
    // record never lies in a log, and the next open shows every confirmed
    // save with nothing told, the record in the file; the company goes on.
    void aFirstOpenKilledWhileGivingTheRecordKeepsEverySave_data()
    {
        QTest::addColumn<int>("cutAt");
        for (int cut = 1; cut <= kFirstRecordWrites; ++cut) QTest::addRow("killed at write %d", cut) << cut;
    }
    void aFirstOpenKilledWhileGivingTheRecordKeepsEverySave()
    {
        QFETCH(int, cutAt);
        test::TestCompany co;
        const QString a = co.dbPath();
        makeCompany(a, QStringLiteral("EMPRESA A"), QStringLiteral("\"A1\",\"A2\""), 0);
        QCOMPARE(writeClosed(a, "INSERT INTO Proveedores (IdProveedor, Nombre) VALUES ('A3', 'DEL PROGRAMA')"),
                 QStringLiteral("ok"));
        withoutRecord(a);
        // A save of another tool, as an older program's.
        QCOMPARE(runAlone(a, "INSERT INTO Proveedores (IdProveedor, Nombre) VALUES ('A4', 'DE OTRA HERRAMIENTA')"),
                 QStringLiteral("ok"));
        {
            Writer w(QStringLiteral("empresa"), a, cutAt);
            QCOMPARE(w.run("SELECT 1"), QStringLiteral("<sin respuesta>"));
            QVERIFY(!w.running());
        }
        QVERIFY(logLinks(a).empty());
        opensWithNothingTold(a, QStringLiteral("EMPRESA A"));
        QCOMPARE(companyOf(a), QStringLiteral("EMPRESA A: A1,A2,A3,A4"));
        companydb::pool().release(a);
        QVERIFY(!QFile::exists(a + QStringLiteral("-journal")));
        QCOMPARE(integrityOf(a), QStringLiteral("ok"));
        const int size = pageSizeOf(a);
        for (const char* table : {"kelo_cadena", "kelo_cadena_copia"}) {
            const QByteArray page = contents(a).mid((rootPageOf(a, table) - 1) * size, size);
            QVERIFY2(companydb::linkIn(reinterpret_cast<const uchar*>(page.constData()), size).has_value(), table);
        }
        QCOMPARE(be32In(contents(a).left(72), 68), quint32(rootPageOf(a, "kelo_cadena")));
        QCOMPARE(writeClosed(a, "INSERT INTO Proveedores (IdProveedor, Nombre) VALUES ('Z1', 'DESPUES')"),
                 QStringLiteral("ok"));
        QCOMPARE(runAndCrash(a, {"INSERT INTO Proveedores (IdProveedor, Nombre) VALUES ('Z2', 'DESPUES')"}),
                 QStringLiteral("ok"));
        opensWithNothingTold(a, QStringLiteral("EMPRESA A"));
        QCOMPARE(companyOf(a), QStringLiteral("EMPRESA A: A1,A2,A3,A4,Z1,Z2"));
        QCOMPARE(integrityOf(a), QStringLiteral("ok"));
    }

    // A log whose saves a checkpoint had written into the file (whole, or cut
    // part way), then a frame of an early save damaged: no frame from before
    // the damage goes over the newer pages the file holds. The company opens
    // at once with every save the file and the log's intact frames hold
    // whole, the notice names those missing, and the next crash's log is
    // judged the file's own.
    void aDamagedLogsFramesNeverGoOverNewerPages_data()
    {
        // missingFrom -1: every save is there, and the notice cannot count them.
        QTest::addColumn<int>("cutAt");       // the checkpoint's write the program is killed at; 0 whole
        QTest::addColumn<int>("save");        // the save whose frame is damaged
        // "primero" (the first page, written again later), "medio", "final" (its commit frame); the
        // first frame's header: "sal" (its salts), "cabecera" (all of it: its page cannot be told)
        QTest::addColumn<QString>("frame");
        QTest::addColumn<int>("missingFrom"); // the first save missing; 0 none
        // A file the user cannot write: nothing beside it changes, and the
        // company shows what a writable open gives it, told with the same count.
        QTest::addColumn<bool>("readOnly");
        for (const bool readOnly : {false, true}) {
            const char* const how = readOnly ? ", the file read-only" : "";
            for (const char* frame : {"primero", "medio", "final", "sal", "cabecera"})
                for (const int save : {1, 2, 3})
                    QTest::addRow("the checkpoint whole, the %s frame of save %d damaged%s", frame, save, how)
                        << 0 << save << frame << 0 << readOnly;
            for (const int cut : {4, 40}) {
                for (const int save : {1, 2, 3})
                    QTest::addRow("the checkpoint cut at its write %d, the first frame of save %d damaged%s", cut, save, how)
                        << cut << save << "primero" << 0 << readOnly;
                for (const int save : {1, 2, 3})
                    QTest::addRow("the checkpoint cut at its write %d, the salts of save %d's first frame damaged%s", cut,
                                  save, how)
                        << cut << save << "sal" << 0 << readOnly;
                // The lost page may be any: the company opens at the last save
                // before it, whole; in the first save, with every page the log
                // holds intact at its newest, not counted.
                for (const int save : {1, 2, 3})
                    QTest::addRow("the checkpoint cut at its write %d, the header of save %d's first frame damaged%s", cut,
                                  save, how)
                        << cut << save << "cabecera" << (save == 1 ? -1 : save) << readOnly;
                for (const char* frame : {"medio", "final"})
                    for (const int save : {2, 3})
                        QTest::addRow("the checkpoint cut at its write %d, the %s frame of save %d damaged%s", cut, frame,
                                      save, how)
                            << cut << save << frame << save << readOnly;
            }
        }
    }
    void aDamagedLogsFramesNeverGoOverNewerPages()
    {
        QFETCH(int, cutAt);
        QFETCH(int, save);
        QFETCH(QString, frame);
        QFETCH(int, missingFrom);
        QFETCH(bool, readOnly);
        test::TestCompany co;
        const QString a = co.dbPath();
        int saves = 0;
        QByteArray log;
        damagedPastACheckpoint(a, cutAt, save, frame, saves, log);
        if (QTest::currentTestFailed()) return;
        const QByteArray file = contents(a);
        if (readOnly) QVERIFY(QFile::setPermissions(a, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        const QStringList before = beside(a);

        ScriptedDialogs dialogs;
        QCOMPARE(nameShown(), QStringLiteral("EMPRESA A"));
        CloseConnection();
        QCOMPARE(suppliersShown(a), suppliersOfSaves(missingFrom, saves));
        if (readOnly) {
            {
                auto db = CompanyDb::open(a);
                QCOMPARE(db->run(QStringLiteral("PRAGMA integrity_check"), {}).at(0, 0).toString(), QStringLiteral("ok"));
            }
            QCOMPARE(dialogs.messages().size(), 1);
            const QString notice = dialogs.messages().constFirst();
            QVERIFY2(notice.contains(savesToldMissing(missingFrom, saves)), qPrintable(notice));
            QVERIFY2(notice.contains(QStringLiteral("el archivo y el registro quedaron como estaban")), qPrintable(notice));
            QVERIFY2(notice.contains(missingFrom == 0 ? QStringLiteral("se muestra con todas ellas")
                                                      : QStringLiteral("se muestra sin lo que falta")),
                     qPrintable(notice));
            QCOMPARE(beside(a), before);
            QVERIFY(contents(a) == file);
            QVERIFY(contents(a + QStringLiteral("-wal")) == log);
            return;
        }
        QCOMPARE(integrityOf(a), QStringLiteral("ok"));
        QCOMPARE(keptLogs(a), QStringList());
        const QStringList kept = keptLogs(a, QStringLiteral("dañado"));
        QCOMPARE(kept.size(), 1);
        QVERIFY(contents(QDir(co.dir()).filePath(kept.constFirst())) == log);
        QCOMPARE(dialogs.messages().size(), 1);
        const QString notice = dialogs.messages().constFirst();
        QVERIFY2(notice.contains(savesToldMissing(missingFrom, saves)), qPrintable(notice));

        // Told once; the company goes on, and a later crash's log is its own.
        dialogs.clear();
        companydb::pool().release(a);
        QCOMPARE(runAndCrash(a, {"INSERT INTO Proveedores (IdProveedor, Nombre) VALUES ('Z2', 'DESPUES')"}),
                 QStringLiteral("ok"));
        QVERIFY2(suppliersShown(a).endsWith(QStringLiteral(":Z2")), qPrintable(suppliersShown(a)));
        CloseConnection();
        QCOMPARE(dialogs.messages(), QStringList());
        QCOMPARE(takeLogNoticesOf(a), QStringList());
        QCOMPARE(keptLogs(a), QStringList());
        QCOMPARE(integrityOf(a), QStringLiteral("ok"));
    }


    // Every page the log rewrites lost in the file (zeros, as a disk fault
    // leaves them): the file cannot be read whole without its log, so the log
    // is written in though its records cannot be checked, and the clerk told.
    // An open that cannot write shows the company through it and tells so,
    // the file and the log as they were.
    void aFileThatNeedsItsLogTakesIt_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("the file writable") << false;
        QTest::newRow("the file read-only") << true;
    }
    void aFileThatNeedsItsLogTakesIt()
    {
        QFETCH(bool, readOnly);
        test::TestCompany co;
        const QString a = co.dbPath();
        makeCompany(a, QStringLiteral("EMPRESA A"), QStringLiteral("\"A1\",\"A2\""), 0);
        QCOMPARE(runAndCrash(a, {bigSave(1, 3).toStdString(), bigSave(4, 3).toStdString()}), QStringLiteral("ok"));
        const QByteArray log = contents(a + QStringLiteral("-wal"));
        const qsizetype page = be32In(log, 8), frame = 24 + page;
        QFile f(a);
        QVERIFY(f.open(QIODevice::ReadWrite));
        for (qsizetype at = 32; at + frame <= log.size(); at += frame) {
            QVERIFY(f.seek((be32In(log, at) - 1) * page));
            QCOMPARE(f.write(QByteArray(page, '\0')), qint64(page));
        }
        f.close();
        const QString taken = suppliersSqliteTakes(a);
        QCOMPARE(taken, QStringLiteral("8:B000006"));
        const QByteArray file = contents(a);
        if (readOnly) QVERIFY(QFile::setPermissions(a, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        ScriptedDialogs dialogs;
        QCOMPARE(nameShown(), QStringLiteral("EMPRESA A"));
        CloseConnection();
        QCOMPARE(suppliersShown(a), taken);
        QCOMPARE(keptLogs(a, QStringLiteral("sin-comprobar")), QStringList());
        QCOMPARE(dialogs.messages().size(), 1);
        const QString notice = dialogs.messages().constFirst();
        QVERIFY2(notice.contains(QStringLiteral("no se pudo comprobar que sea suyo")), qPrintable(notice));
        if (readOnly) {
            QVERIFY2(notice.contains(QStringLiteral("la empresa se muestra con él; el archivo y el registro quedaron como "
                                                    "estaban")),
                     qPrintable(notice));
            QVERIFY(contents(a) == file);
            QVERIFY(contents(a + QStringLiteral("-wal")) == log);
            return;
        }
        QVERIFY2(notice.contains(QStringLiteral("se aplicó")), qPrintable(notice));
        QCOMPARE(integrityOf(a), QStringLiteral("ok"));
    }

    // A tool's change to both record tables is made again at the next open,
    // into the file itself: a crash of that session leaves a log the chain
    // reads as the file's, written in with every row and nothing told.
    void aToolsChangeToTheRecordIsMadeAgainInTheFile_data()
    {
        QTest::addColumn<QByteArray>("tool");
        QTest::newRow("a second row") << QByteArray("PRAGMA ignore_check_constraints = 1; "
                                                    "INSERT INTO kelo_cadena VALUES (2, x'0102030405060708', x'0102030405060708'); "
                                                    "INSERT INTO kelo_cadena_copia VALUES (2, x'0102030405060708', x'0102030405060708')");
        QTest::newRow("a column added") << QByteArray("ALTER TABLE kelo_cadena ADD COLUMN x; "
                                                      "ALTER TABLE kelo_cadena_copia ADD COLUMN x");
        QTest::newRow("the rows deleted") << QByteArray("DELETE FROM kelo_cadena; DELETE FROM kelo_cadena_copia");
        QTest::newRow("Actual as text") << QByteArray("UPDATE kelo_cadena SET Actual = 'texto'; "
                                                      "UPDATE kelo_cadena_copia SET Actual = 'texto'");
        QTest::newRow("the tables dropped") << QByteArray("DROP TABLE kelo_cadena; DROP TABLE kelo_cadena_copia");
        QTest::newRow("a page's cell count damaged") << QByteArray("cuenta");
    }
    void aToolsChangeToTheRecordIsMadeAgainInTheFile()
    {
        QFETCH(QByteArray, tool);
        test::TestCompany co;
        const QString a = co.dbPath();
        makeCompany(a, QStringLiteral("EMPRESA A"), QStringLiteral("\"A1\",\"A2\""), 0);
        if (tool == "cuenta") {
            // The cell count of both record pages says two: the second cell is not there.
            for (const char* table : {"kelo_cadena", "kelo_cadena_copia"})
                writeNumberAt(a, (rootPageOf(a, table) - 1) * pageSizeOf(a) + 1, 0x00000002);
        } else {
            QCOMPARE(runAlone(a, tool), QStringLiteral("ok"));
        }
        QCOMPARE(runAndCrash(a, {bigSave(1, 3).toStdString(), bigSave(4, 3).toStdString()}), QStringLiteral("ok"));
        const QString taken = suppliersSqliteTakes(a);
        QCOMPARE(taken, QStringLiteral("8:B000006"));
        opensWithNothingTold(a, QStringLiteral("EMPRESA A"));
        QCOMPARE(keptLogs(a, QStringLiteral("sin-comprobar")), QStringList());
        QCOMPARE(suppliersShown(a), taken);
        // A change that reads whole is dropped; a page that cannot be read is let go unread, the file rebuilt.
        QCOMPARE(readAlone(a, "SELECT group_concat(name, ',') FROM (SELECT name FROM sqlite_schema WHERE name LIKE "
                              "'kelo_cadena%' OR name = 'kelo_paginas_por_liberar' ORDER BY name)"),
                 QStringLiteral("kelo_cadena,kelo_cadena_copia"));
        QCOMPARE(integrityOf(a), QStringLiteral("ok"));
    }

    // A damaged crash log is acted on holding the index's "in use" lock: a
    // program that opens meanwhile waits, and its save is kept. Killed at
    // any of its steps (or as SQLite then builds the index), the damage is
    // still told once, by the next open, of one whole kept copy.
    void aDamagedLogIsActedOnUnderTheIndexLock_data()
    {
        QTest::addColumn<QString>("stop");
        for (const char* step : {"visto", "copiado", "marcado", "indice", "cortado"})
            QTest::addRow("the deciding open killed at %s", step) << step;
        QTest::newRow("the deciding open killed as SQLite builds the index") << "índice reconstruido";
        QTest::newRow("another program opens between the copy and the cut") << "otro programa";
        // Read through the log to be judged: the reading keeps the lock too.
        QTest::newRow("a tool's log: another program opens between the copy and the cut") << "otro programa, herramienta";
    }
    void aDamagedLogIsActedOnUnderTheIndexLock()
    {
        QFETCH(QString, stop);
        const bool tool = stop.endsWith(QStringLiteral(", herramienta"));
        if (tool) stop.chop(int(qstrlen(", herramienta")));
        test::TestCompany co;
        const QString a = co.dbPath();
        makeCompany(a, QStringLiteral("EMPRESA A"), QStringLiteral("\"A1\",\"A2\""), 0);
        std::vector<std::string> saves;
        for (int n = 3; n <= 5; ++n)
            saves.push_back(QStringLiteral("BEGIN; INSERT INTO Proveedores (IdProveedor, Nombre) VALUES ('A%1', 'P'); "
                                           "INSERT INTO Proveedores (IdProveedor, Nombre) SELECT 'X%1' || value, "
                                           "printf('%0300d', value) FROM json_each('[1,2,3,4,5,6,7,8,9,10,11,12]'); COMMIT")
                                .arg(n)
                                .toStdString());
        QCOMPARE(runAndCrash(a, saves, tool ? QStringLiteral("base") : QStringLiteral("empresa")), QStringLiteral("ok"));
        // The last save's commit frame garbled: its index counted it.
        QByteArray log = contents(a + QStringLiteral("-wal"));
        const std::vector<qsizetype> commits = commitFrames(log);
        QCOMPARE(commits.size(), size_t(3));
        log.replace(commits.back() + 24 + 100, 64, QByteArray(64, 'Z'));
        putBytes(a + QStringLiteral("-wal"), log);
        const QString expected = QStringLiteral("EMPRESA A: A1,A2,A3,A4");

        ScriptedDialogs dialogs;
        if (stop == QLatin1String("otro programa")) {
            Writer other(QStringLiteral("base"), a);
            bool answeredMeanwhile = true;
            companydb::setLogStepWatch([&](const char* step) {
                if (qstrcmp(step, "copiado") != 0) return;
                other.send("INSERT INTO Proveedores (IdProveedor, Nombre) VALUES ('A9', 'OTRO PROGRAMA')");
                answeredMeanwhile = other.answer(1500) != QLatin1String("<sin respuesta>");
            });
            const QString name = nameShown();
            companydb::setLogStepWatch({});
            QCOMPARE(name, QStringLiteral("EMPRESA A"));
            QVERIFY(!answeredMeanwhile);
            QCOMPARE(other.answer(30000), QStringLiteral("ok"));
            CloseConnection();
            other.kill();
            QCOMPARE(companyOf(a), expected + QStringLiteral(",A9"));
        } else {
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(stop == QStringLiteral("índice reconstruido") ? QStringLiteral("KELO_CORTE_INDICE")
                                                                      : QStringLiteral("KELO_PASO"),
                       stop);
            p.setProcessEnvironment(env);
            p.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kOpener), a});
            QVERIFY(p.waitForFinished(60000));
            QCOMPARE(p.exitStatus(), QProcess::CrashExit);
            QCOMPARE(nameShown(), QStringLiteral("EMPRESA A"));
            CloseConnection();
            QCOMPARE(companyOf(a), expected);
        }
        QCOMPARE(dialogs.messages().size(), 1);
        const QString notice = dialogs.messages().constFirst();
        QVERIFY2(notice.contains(QStringLiteral("está dañado")), qPrintable(notice));
        const QStringList kept = keptLogs(a, QStringLiteral("dañado"));
        QCOMPARE(kept.size(), 1);
        QVERIFY2(notice.contains(QDir::toNativeSeparators(QDir(co.dir()).filePath(kept.constFirst()))), qPrintable(notice));
        QVERIFY(contents(QDir(co.dir()).filePath(kept.constFirst())) == log);
        // Told once: the next open tells nothing.
        dialogs.clear();
        companydb::pool().release(a);
        QCOMPARE(nameShown(), QStringLiteral("EMPRESA A"));
        CloseConnection();
        QCOMPARE(dialogs.messages(), QStringList());
        QCOMPARE(keptLogs(a, QStringLiteral("dañado")), kept);
    }

    // Another program that opens while a damaged log is acted on leaves
    // what that open makes as it is, and, once it has acted, does not tell
    // the damage a second time: whatever step it opens at, the clerk of the
    // open that acted is told once, of one whole kept copy, and the other
    // opens the company with nothing told.
    void aDamagedLogIsToldOnceWhoeverOpensMeanwhile_data()
    {
        QTest::addColumn<QString>("step");
        for (const char* step : {"visto", "copiado", "marcado", "indice", "cortado"})
            QTest::addRow("another program opens at %s", step) << step;
    }
    void aDamagedLogIsToldOnceWhoeverOpensMeanwhile()
    {
        QFETCH(QString, step);
        test::TestCompany co;
        const QString a = co.dbPath();
        const QByteArray log = crashWithDamagedLog(a);
        QVERIFY(!log.isEmpty());

        ScriptedDialogs dialogs;
        QProcess other;
        companydb::setLogStepWatch([&](const char* at) {
            if (step != QLatin1String(at) || other.state() != QProcess::NotRunning) return;
            other.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kOpener), a});
            QVERIFY(other.waitForStarted());
            // Until it has looked beside the file and waits for this open's lock on the log.
            waitUntilOpen(other.processId(), a + QStringLiteral("-wal"), 30000);
        });
        const QString name = nameShown();
        companydb::setLogStepWatch({});
        QVERIFY(other.waitForFinished(60000));
        CloseConnection();
        QCOMPARE(name, QStringLiteral("EMPRESA A"));
        QCOMPARE(QString::fromUtf8(other.readAllStandardOutput()).trimmed(), QStringLiteral("abierta"));
        QCOMPARE(dialogs.messages().size(), 1);
        const QString notice = dialogs.messages().constFirst();
        QVERIFY2(notice.contains(QStringLiteral("está dañado")), qPrintable(notice));
        const QStringList kept = keptLogs(a, QStringLiteral("dañado"));
        QCOMPARE(kept.size(), 1);
        QVERIFY2(notice.contains(QDir::toNativeSeparators(QDir(co.dir()).filePath(kept.constFirst()))), qPrintable(notice));
        QVERIFY(contents(QDir(co.dir()).filePath(kept.constFirst())) == log);
        QCOMPARE(companyOf(a), QStringLiteral("EMPRESA A: A1,A2,A3,A4"));
        // Told once: the next open tells nothing.
        dialogs.clear();
        companydb::pool().release(a);
        QCOMPARE(nameShown(), QStringLiteral("EMPRESA A"));
        CloseConnection();
        QCOMPARE(dialogs.messages(), QStringList());
    }

    // An open that finds another program acting on the log waits for it as
    // SQLite waits for a file another program holds, and past that is
    // refused as busy, in Spanish; the open that acts goes on, its clerk
    // told what it found.
    void anOpenWaitsForTheLogAsForABusyFile_data()
    {
        QTest::addColumn<bool>("damaged");
        QTest::addColumn<QString>("step");
        QTest::newRow("the file's own log being judged") << false << "visto";
        QTest::newRow("a damaged log being copied") << true << "copiado";
        QTest::newRow("a damaged log being cut") << true << "cortado";
    }
    void anOpenWaitsForTheLogAsForABusyFile()
    {
        QFETCH(bool, damaged);
        QFETCH(QString, step);
        test::TestCompany co;
        const QString a = co.dbPath();
        if (damaged) {
            QVERIFY(!crashWithDamagedLog(a).isEmpty());
        } else {
            makeCompany(a, QStringLiteral("EMPRESA A"), QStringLiteral("\"A1\",\"A2\""), 0);
            QCOMPARE(runAndCrash(a, {"INSERT INTO Proveedores (IdProveedor, Nombre) VALUES ('A3', 'P')",
                                     "INSERT INTO Proveedores (IdProveedor, Nombre) VALUES ('A4', 'P')"}),
                     QStringLiteral("ok"));
        }

        ScriptedDialogs dialogs;
        QProcess other;
        bool answeredMeanwhile = false;
        companydb::setLogStepWatch([&](const char* at) {
            if (step != QLatin1String(at) || other.state() != QProcess::NotRunning) return;
            other.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kOpener), a});
            // Held here well past the ten seconds SQLite waits.
            answeredMeanwhile = other.waitForFinished(40000);
        });
        const QString name = nameShown();
        companydb::setLogStepWatch({});
        QVERIFY(answeredMeanwhile);
        const QString told = QString::fromUtf8(other.readAllStandardOutput()).trimmed();
        QVERIFY2(told.startsWith(QStringLiteral("error No se puede abrir la base de datos de la empresa %1.").arg(QFileInfo(a).canonicalFilePath())),
                 qPrintable(told));
        QVERIFY2(told.contains(QStringLiteral("está ocupada grabando otra operación; intente de nuevo.")), qPrintable(told));
        CloseConnection();
        QCOMPARE(name, QStringLiteral("EMPRESA A"));
        QCOMPARE(companyOf(a), QStringLiteral("EMPRESA A: A1,A2,A3,A4"));
        QCOMPARE(dialogs.messages().size(), damaged ? 1 : 0);
    }

    // The log's index belongs to the log only when its salts are the log
    // header's; its last counted frame is asked only when the header fails
    // its own checksum. Without a sound index, frames that chain from a
    // damaged header's first 24 bytes tell committed work behind it.
    void theLogsIndexAtItsEdges_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<bool>("told");
        QTest::addColumn<QString>("suppliers");
        for (const char* index : {"sin índice", "índice en ceros", "índice de 10 bytes"})
            QTest::addRow("the header's checksum garbled, %s: told and kept", index)
                << QString::fromUtf8(index) << true << "A1,A2";
        QTest::newRow("the index of the log before a restart put back over a clean log: nothing told")
            << "índice anterior" << false << "A1,A2,A3,A4,A5";
    }
    void theLogsIndexAtItsEdges()
    {
        QFETCH(QString, form);
        QFETCH(bool, told);
        QFETCH(QString, suppliers);
        test::TestCompany co;
        const QString a = co.dbPath();
        const QString index = a + QStringLiteral("-shm");
        makeCompany(a, QStringLiteral("EMPRESA A"), QStringLiteral("\"A1\",\"A2\""), 0);
        const auto save = [](int n, int rows) {
            return QStringLiteral("INSERT INTO Proveedores (IdProveedor, Nombre) VALUES ('A%1', 'P'); "
                                  "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
                                  "INSERT INTO Proveedores (IdProveedor, Nombre) SELECT printf('X%1%04d', i), "
                                  "printf('%0300d', i) FROM n")
                .arg(n)
                .arg(rows)
                .toUtf8();
        };
        QByteArray before;
        {
            Writer w(QStringLiteral("empresa"), a);
            if (form == QStringLiteral("índice anterior")) {
                // A long log, then written into the file; the next save starts it again, shorter.
                QCOMPARE(w.run(save(3, 60)), QStringLiteral("ok"));
                QCOMPARE(w.run(save(4, 60)), QStringLiteral("ok"));
                before = contents(index);
                QCOMPARE(w.run("PRAGMA wal_checkpoint"), QStringLiteral("ok"));
                QCOMPARE(w.run(save(5, 1)), QStringLiteral("ok"));
            } else {
                for (int n = 3; n <= 5; ++n) QCOMPARE(w.run(save(n, 10)), QStringLiteral("ok"));
            }
            w.kill();
        }
        QByteArray log = contents(a + QStringLiteral("-wal"));
        if (form == QStringLiteral("índice anterior")) {
            // A power loss after the checkpoint puts back the index as it was before it.
            putBytes(index, before);
        } else {
            log.replace(24, 4, QByteArray("\x5a\x17\x00\x33", 4));
            putBytes(a + QStringLiteral("-wal"), log);
            const QByteArray shm = contents(index);
            if (form == QStringLiteral("sin índice"))
                QVERIFY(QFile::remove(index));
            else
                putBytes(index, form == QStringLiteral("índice en ceros") ? QByteArray(shm.size(), '\0') : shm.left(10));
        }
        ScriptedDialogs dialogs;
        QCOMPARE(nameShown(), QStringLiteral("EMPRESA A"));
        CloseConnection();
        QCOMPARE(companyOf(a), QStringLiteral("EMPRESA A: ") + suppliers);
        const QStringList kept = keptLogs(a, QStringLiteral("dañado"));
        if (!told) {
            QCOMPARE(dialogs.messages(), QStringList());
            QCOMPARE(kept, QStringList());
            return;
        }
        QCOMPARE(kept.size(), 1);
        QVERIFY(contents(QDir(co.dir()).filePath(kept.constFirst())) == log);
        QCOMPARE(dialogs.messages().size(), 1);
        QVERIFY2(dialogs.messages().constFirst().contains(QStringLiteral("3 grabaciones hechas antes de que el programa se "
                                                                        "cerrara sin terminar, y ninguna se pudo aplicar")),
                 qPrintable(dialogs.messages().constFirst()));
    }

    // A damaged log's notice says how much is missing, in saves: the clerk
    // checks from the first save that did not go in.
    void theDamagedLogsNoticeSaysHowMuch_data()
    {
        QTest::addColumn<int>("damaged");
        QTest::addColumn<QString>("words");
        QTest::newRow("the 2nd of 40 saves damaged")
            << 2 << "las últimas 40 grabaciones hechas antes de que el programa se cerrara sin terminar: solo la primera se "
                    "aplicó al archivo, y las 39 siguientes, de la grabación 2 a la 40, no están en la empresa.\nRevise los "
                    "documentos de esas 39 grabaciones";
        QTest::newRow("the 1st of 40 saves damaged")
            << 1 << "las últimas 40 grabaciones hechas antes de que el programa se cerrara sin terminar, y ninguna se pudo "
                    "aplicar al archivo: no están en la empresa.\nRevise los documentos de esas 40 grabaciones";
        QTest::newRow("the last of 40 saves damaged")
            << 40 << "las últimas 40 grabaciones hechas antes de que el programa se cerrara sin terminar, y la última de "
                     "ellas no se pudo aplicar al archivo: no está en la empresa.\nRevise los documentos de esa última "
                     "grabación";
    }
    void theDamagedLogsNoticeSaysHowMuch()
    {
        QFETCH(int, damaged);
        QFETCH(QString, words);
        test::TestCompany co;
        const QString a = co.dbPath();
        makeCompany(a, QStringLiteral("EMPRESA A"), QStringLiteral("\"A1\",\"A2\""), 0);
        std::vector<std::string> saves;
        for (int n = 1; n <= 40; ++n)
            saves.push_back(QStringLiteral("INSERT INTO Proveedores (IdProveedor, Nombre) VALUES ('B%1', printf('%0300d', %1))")
                                .arg(n, 2, 10, QLatin1Char('0'))
                                .toStdString());
        QCOMPARE(runAndCrash(a, saves), QStringLiteral("ok"));
        QByteArray log = contents(a + QStringLiteral("-wal"));
        const std::vector<qsizetype> commits = commitFrames(log);
        QCOMPARE(commits.size(), size_t(40));
        const qsizetype page = be32In(log, 8), frame = 24 + page;
        // The first frame of that save.
        const qsizetype first = damaged == 1 ? 32 : commits[size_t(damaged - 2)] + frame;
        log.replace(first + 24 + page / 2, 64, QByteArray(64, 'Z'));
        putBytes(a + QStringLiteral("-wal"), log);
        ScriptedDialogs dialogs;
        QCOMPARE(nameShown(), QStringLiteral("EMPRESA A"));
        CloseConnection();
        QCOMPARE(suppliersShown(a), QStringLiteral("%1:%2").arg(damaged + 1).arg(
                                        damaged == 1 ? QStringLiteral("A2") : QStringLiteral("B%1").arg(damaged - 1, 2, 10, QLatin1Char('0'))));
        QCOMPARE(dialogs.messages().size(), 1);
        QVERIFY2(dialogs.messages().constFirst().contains(words), qPrintable(dialogs.messages().constFirst()));
    }

    // The notice counts the clerk's saves as the company holds them after
    // the open: a damaged commit frame ends its own save, an index a power
    // loss put back a commit or two, or one another program rebuilt after
    // the crash (stopping at the damage), leaves no confirmed save out, an
    // open that cannot write tells the same counts, and the program's own
    // write at login (the user's time of it) is no clerk's save.
    void theNoticeCountsEverySaveTheLogConfirmed_data()
    {
        QTest::addColumn<int>("damaged");
        QTest::addColumn<QString>("frame");   // "primero" or "final" (its commit frame)
        QTest::addColumn<QString>("index");   // "escritor", "atrasado 1", "atrasado 2", "reconstruido"
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("login");      // the login's write went into the log before the saves
        for (const bool readOnly : {false, true}) {
            for (const int damaged : {1, 2, 20, 40})
                for (const char* frame : {"primero", "final"})
                    QTest::addRow("save %d of 40, its %s frame damaged, read-only %d", damaged, frame, int(readOnly))
                        << damaged << frame << "escritor" << readOnly << false;
            for (const char* index : {"atrasado 1", "atrasado 2", "reconstruido"})
                for (const int damaged : {1, 2, 20})
                    for (const char* frame : {"primero", "final"})
                        QTest::addRow("save %d of 40, its %s frame damaged, the index %s, read-only %d", damaged, frame,
                                      index, int(readOnly))
                            << damaged << frame << index << readOnly << false;
            for (const int damaged : {1, 2, 40})
                for (const char* frame : {"primero", "final"})
                    QTest::addRow("the login's write, then save %d of 40, its %s frame damaged, read-only %d", damaged,
                                  frame, int(readOnly))
                        << damaged << frame << "escritor" << readOnly << true;
        }
    }
    void theNoticeCountsEverySaveTheLogConfirmed()
    {
        QFETCH(int, damaged);
        QFETCH(QString, frame);
        QFETCH(QString, index);
        QFETCH(bool, readOnly);
        QFETCH(bool, login);
        test::TestCompany co;
        const QString a = co.dbPath();
        const QString indexPath = a + QStringLiteral("-shm");
        makeCompany(a, QStringLiteral("EMPRESA A"), QStringLiteral("\"A1\",\"A2\""), 0);
        QCOMPARE(writeClosed(a, "INSERT INTO Usuarios (IdUsuario, Nombre, Salt, Clave, ResetPassword, Activo) "
                                "VALUES ('CAJERO', 'CAJERO', 's', 'c', 0, 1)"),
                 QStringLiteral("ok"));
        const int stale = index.startsWith(QStringLiteral("atrasado")) ? index.right(1).toInt() : 0;
        const size_t first = login ? 1 : 0;
        {
            Writer w(QStringLiteral("empresa"), a);
            // As the program writes it once the user is in.
            if (login)
                QCOMPARE(w.run("Update Usuarios Set LastLogin=GetDate() Where IdUsuario='CAJERO'"), QStringLiteral("ok"));
            QByteArray counted;
            for (int n = 1; n <= 40; ++n) {
                if (n == 41 - stale) counted = contents(indexPath).left(96);
                QCOMPARE(w.run(QStringLiteral("INSERT INTO Proveedores (IdProveedor, Nombre) VALUES ('B%1', printf('%0300d', %1))")
                                   .arg(n, 2, 10, QLatin1Char('0'))
                                   .toUtf8()),
                         QStringLiteral("ok"));
            }
            w.kill();
            // A power loss puts back the index as it was a commit or two before.
            if (stale > 0) {
                QFile f(indexPath);
                QVERIFY(f.open(QIODevice::ReadWrite));
                QCOMPARE(f.write(counted), qint64(96));
            }
        }
        QByteArray log = contents(a + QStringLiteral("-wal"));
        const std::vector<qsizetype> commits = commitFrames(log);
        QCOMPARE(commits.size(), first + 40);
        const qsizetype page = be32In(log, 8), frameBytes = 24 + page;
        const qsizetype at = frame == QLatin1String("final") ? commits[first + size_t(damaged - 1)]
            : damaged == 1 && !login                          ? 32
                                                              : commits[first + size_t(damaged - 2)] + frameBytes;
        log.replace(at + 24 + page / 2, 64, QByteArray(64, 'Z'));
        putBytes(a + QStringLiteral("-wal"), log);
        if (index == QLatin1String("reconstruido")) {
            // Another program only reads the company: SQLite rebuilds the index, up to the damage.
            QProcess shell;
            shell.start(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), a, QStringLiteral("SELECT count(*) FROM Proveedores")});
            QVERIFY(shell.waitForFinished(60000));
            QCOMPARE(QString::fromUtf8(shell.readAllStandardOutput()).trimmed(), QString::number(damaged + 1));
        }
        const QString shown = QStringLiteral("%1:%2").arg(damaged + 1).arg(
            damaged == 1 ? QStringLiteral("A2") : QStringLiteral("B%1").arg(damaged - 1, 2, 10, QLatin1Char('0')));
        const QString words = damaged == 1
            ? QStringLiteral("las últimas 40 grabaciones hechas antes de que el programa se cerrara sin terminar, y ninguna se "
                             "pudo aplicar al archivo: no están en la empresa")
            : damaged == 40
            ? QStringLiteral("las últimas 40 grabaciones hechas antes de que el programa se cerrara sin terminar, y la última "
                             "de ellas no se pudo aplicar al archivo: no está en la empresa")
            : QStringLiteral("las últimas 40 grabaciones hechas antes de que el programa se cerrara sin terminar: solo %1 se "
                             "%2 al archivo, y las %3 siguientes, de la grabación %4 a la 40, no están en la empresa")
                  .arg(damaged == 2 ? QStringLiteral("la primera") : QStringLiteral("las primeras %1").arg(damaged - 1),
                       damaged == 2 ? QStringLiteral("aplicó") : QStringLiteral("aplicaron"))
                  .arg(41 - damaged)
                  .arg(damaged);
        ScriptedDialogs dialogs;
        if (readOnly) {
            const QFileDevice::Permissions was = QFile::permissions(a);
            QVERIFY(QFile::setPermissions(a, was & ~(QFileDevice::WriteOwner | QFileDevice::WriteGroup
                                                     | QFileDevice::WriteOther | QFileDevice::WriteUser)));
            QCOMPARE(nameShown(), QStringLiteral("EMPRESA A"));
            CloseConnection();
            QCOMPARE(suppliersShown(a), shown);
            companydb::pool().release(a);
            QVERIFY(QFile::setPermissions(a, was));
            QCOMPARE(dialogs.messages().size(), 1);
            QVERIFY2(dialogs.messages().constFirst().contains(words), qPrintable(dialogs.messages().constFirst()));
            QVERIFY2(dialogs.messages().constFirst().contains(QStringLiteral("quedaron como estaban")),
                     qPrintable(dialogs.messages().constFirst()));
            dialogs.clear();
        }
        QCOMPARE(nameShown(), QStringLiteral("EMPRESA A"));
        CloseConnection();
        QCOMPARE(suppliersShown(a), shown);
        QCOMPARE(dialogs.messages().size(), 1);
        QVERIFY2(dialogs.messages().constFirst().contains(words), qPrintable(dialogs.messages().constFirst()));
        QCOMPARE(keptLogs(a, QStringLiteral("dañado")).size(), 1);
    }

    // A damaged log's notice is told by every open until it was shown and
    // answered: a program killed while it is on screen tells it again.
    // Whatever an administrator removed of what was kept meanwhile ("registro",
    // the kept log; "ambos", it and the file's copy kept with it).
    void aDamagedLogsNoticeIsToldUntilAnswered_data()
    {
        QTest::addColumn<bool>("answered");
        QTest::addColumn<QString>("removed");
        for (const char* removed : {"", "registro", "ambos"}) {
            QTest::addRow("shown and answered: told no more%s%s", *removed ? ", then removed: " : "", removed)
                << true << QString::fromLatin1(removed);
            QTest::addRow("taken to be shown, the program killed before the answer: told again%s%s",
                          *removed ? ", then removed: " : "", removed)
                << false << QString::fromLatin1(removed);
        }
    }
    void aDamagedLogsNoticeIsToldUntilAnswered()
    {
        QFETCH(bool, answered);
        QFETCH(QString, removed);
        test::TestCompany co;
        const QString a = co.dbPath();
        makeCompany(a, QStringLiteral("EMPRESA A"), QStringLiteral("\"A1\",\"A2\""), 0);
        std::vector<std::string> saves;
        for (int n = 3; n <= 5; ++n)
            saves.push_back(QStringLiteral("INSERT INTO Proveedores (IdProveedor, Nombre) VALUES ('A%1', printf('%0300d', %1))")
                                .arg(n)
                                .toStdString());
        QCOMPARE(runAndCrash(a, saves), QStringLiteral("ok"));
        QByteArray log = contents(a + QStringLiteral("-wal"));
        const std::vector<qsizetype> commits = commitFrames(log);
        QCOMPARE(commits.size(), size_t(3));
        log.replace(commits[0] + be32In(log, 8) / 2 + 24, 64, QByteArray(64, 'Z'));
        putBytes(a + QStringLiteral("-wal"), log);
        QStringList told;
        {
            auto db = CompanyDb::open(a);
            // Taken to be shown, as the program's connection takes them.
            told = companydb::takeLogNotices(a);
            QCOMPARE(told.size(), 1);
            if (answered) companydb::logNoticesShown(a);
        }
        companydb::pool().release(a);
        if (!removed.isEmpty()) {
            const QStringList kept = keptLogs(a, QStringLiteral("dañado"));
            QCOMPARE(kept.size(), 1);
            if (removed == QLatin1String("ambos")) QVERIFY(QFile::remove(keptFileWith(a, kept.constFirst())));
            QVERIFY(QFile::remove(QDir(co.dir()).filePath(kept.constFirst())));
        }
        {
            auto db = CompanyDb::open(a);
        }
        companydb::pool().release(a);
        QCOMPARE(takeLogNoticesOf(a), answered ? QStringList() : told);
        // Once answered, no more.
        {
            auto db = CompanyDb::open(a);
        }
        companydb::pool().release(a);
        QCOMPARE(takeLogNoticesOf(a), QStringList());
        QCOMPARE(companyOf(a), QStringLiteral("EMPRESA A: A1,A2"));
    }

    // The empty logs an open refused as busy made beside the file go only
    // while no other program can have them: the index while none has it,
    // the log while, besides, none holds a lock on the file nor can take one
    // (the pending byte is held here). A program that holds the file keeps
    // the log there: one that opens as it lets go writes into it, its saves
    // kept. One that opens meanwhile waits, its save kept.
    void theEmptyLogsOfARefusedOpenGoOnlyWhenNoOneHasThem_data()
    {
        QTest::addColumn<QString>("other");
        QTest::addColumn<bool>("logRemoved");
        QTest::addColumn<bool>("indexRemoved");
        QTest::newRow("no other program") << "" << true << true;
        QTest::newRow("another program holds the file whole, with a journal") << "entera" << false << true;
        QTest::newRow("another program has the logs open") << "abierta" << false << false;
        QTest::newRow("another program opens between the look and the removal") << "entre" << true << true;
        QTest::newRow("the holder lets go at the removal and a third program opens then")
            << "tercera" << false << true;
    }
    void theEmptyLogsOfARefusedOpenGoOnlyWhenNoOneHasThem()
    {
        QFETCH(QString, other);
        QFETCH(bool, logRemoved);
        QFETCH(bool, indexRemoved);
        test::TestCompany co;
        const QString a = co.dbPath();
        makeCompany(a, QStringLiteral("EMPRESA A"), QStringLiteral("\"A1\",\"A2\""), 0);
        const QString wal = a + QStringLiteral("-wal"), shm = a + QStringLiteral("-shm");
        std::unique_ptr<Writer> program, holder, third;
        if (other == QLatin1String("abierta")) {
            program = std::make_unique<Writer>(QStringLiteral("base"), a);
            QCOMPARE(program->run("SELECT count(*) FROM Proveedores"), QStringLiteral("ok"));
        } else if (other == QLatin1String("entera") || other == QLatin1String("tercera")) {
            // Another program's, as the one that refused the open.
            QCOMPARE(runAlone(a, "PRAGMA journal_mode=DELETE"), QStringLiteral("ok"));
            holder = std::make_unique<Writer>(QStringLiteral("base"), a);
            for (const QByteArray& sql : {QByteArray("PRAGMA locking_mode=EXCLUSIVE"), QByteArray("BEGIN EXCLUSIVE"),
                                          QByteArray("INSERT INTO Proveedores (IdProveedor, Nombre) VALUES ('A3', 'ENTERA')")})
                QCOMPARE(holder->run(sql), QStringLiteral("ok"));
        }
        // Empty, as the refused open made them.
        for (const QString& log : {wal, shm})
            if (!QFile::exists(log)) QVERIFY(QFile(log).open(QIODevice::WriteOnly));
        // The holder commits and ends, and the program opens the file as it does.
        const auto letGo = [&] {
            if (!holder || third) return;
            const QString committed = holder->run("COMMIT");
            const QString closed = holder->run("CERRAR");
            QCOMPARE(committed + closed, QStringLiteral("okok"));
            third = std::make_unique<Writer>(QStringLiteral("empresa"), a);
            // Until it has the log open: it then waits for the index.
            waitUntilOpen(third->pid(), wal, 30000);
        };
        bool answeredMeanwhile = false;
        if (other == QLatin1String("entre")) {
            // A program that waits for the file as the program does.
            program = std::make_unique<Writer>(QStringLiteral("base"), a);
            QCOMPARE(program->run("PRAGMA busy_timeout = 10000"), QStringLiteral("ok"));
            companydb::setLogStepWatch([&](const char* step) {
                if (qstrcmp(step, "vacios") != 0) return;
                program->send("INSERT INTO Proveedores (IdProveedor, Nombre) VALUES ('A9', 'ENTRE')");
                answeredMeanwhile = program->answer(1000) != QLatin1String("<sin respuesta>");
            });
        } else if (other == QLatin1String("tercera")) {
            companydb::setLogStepWatch([&](const char* step) {
                if (qstrcmp(step, "vacios") == 0) letGo();
            });
        }
        companydb::removeEmptyLogsNoOneHas(a, true, true);
        companydb::setLogStepWatch({});
        // The third program makes its own index.
        if (other != QLatin1String("tercera")) {
            QCOMPARE(!QFile::exists(wal), logRemoved);
            QCOMPARE(!QFile::exists(shm), indexRemoved);
        }
        if (other == QLatin1String("tercera")) {
            letGo();
            QCOMPARE(third->run("INSERT INTO Proveedores (IdProveedor, Nombre) VALUES ('A9', 'TERCERA')"), QStringLiteral("ok"));
            // What it answered is in the company, whatever happens to it next.
            third->kill();
            QCOMPARE(companyOf(a), QStringLiteral("EMPRESA A: A1,A2,A3,A9"));
        } else if (holder) {
            QCOMPARE(holder->run("COMMIT"), QStringLiteral("ok"));
            QCOMPARE(holder->run("CERRAR"), QStringLiteral("ok"));
            QCOMPARE(companyOf(a), QStringLiteral("EMPRESA A: A1,A2,A3"));
        }
        if (other == QLatin1String("abierta")) {
            QCOMPARE(program->run("INSERT INTO Proveedores (IdProveedor, Nombre) VALUES ('A9', 'ABIERTA')"), QStringLiteral("ok"));
            program->kill();
            QCOMPARE(companyOf(a), QStringLiteral("EMPRESA A: A1,A2,A9"));
        }
        if (other == QLatin1String("entre")) {
            QVERIFY(!answeredMeanwhile);
            QCOMPARE(program->answer(30000), QStringLiteral("ok"));
            program->kill();
            QCOMPARE(companyOf(a), QStringLiteral("EMPRESA A: A1,A2,A9"));
        }
    }

    // A company file named through a link: SQLite keeps its logs beside the
    // file it leads to, and they are judged there, told by the name given.
    void aLogBesideAFileReachedThroughALinkIsJudgedToo()
    {
        test::TestCompany co;
        const QString a = co.dbPath();
        const QString other = QDir(co.dir()).filePath(QStringLiteral("otra.db"));
        divergedCopy(a, other);
        const QString alone = companyOf(a);
        companydb::pool().release(a);
        QVERIFY(QFile::copy(other + QStringLiteral("-wal"), a + QStringLiteral("-wal")));
        QTemporaryDir elsewhere;
        const QString link = QDir(elsewhere.path()).filePath(QStringLiteral("empresa.db"));
        QVERIFY(QFile::link(a, link));
        QCOMPARE(companyOf(link), alone);
        const QStringList told = takeLogNoticesOf(link);
        QCOMPARE(told.size(), 1);
        QVERIFY2(told.constFirst().contains(kNotContinued), qPrintable(told.constFirst()));
        QCOMPARE(keptLogs(a).size(), 1);
        QCOMPARE(QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList({"empresa.db"}));
        companydb::pool().release(link);
        companydb::pool().release(a);
    }

    // kelo-admin replaces no company file that a running program has open,
    // whatever its journal mode and whatever name leads to the file: it
    // refuses in Spanish and touches nothing, and the program's next save
    // goes into the file. One that no program has open is replaced.
    void theAdminReplacesNoFileARunningProgramHas_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("holder");   // "empresa", "base" (WAL), "reversion" (rollback, reading) or "cerrada"
        QTest::addColumn<bool>("throughLink");
        for (const char* command : {"create", "create-demo"})
            for (const char* holder : {"empresa", "base", "reversion", "cerrada"})
                QTest::addRow("%s beside %s", command, holder) << command << holder << false;
        QTest::newRow("create through a link beside empresa") << "create" << "empresa" << true;
        QTest::newRow("create through a link beside reversion") << "create" << "reversion" << true;
    }
    void theAdminReplacesNoFileARunningProgramHas()
    {
        QFETCH(QString, command);
        QFETCH(QString, holder);
        QFETCH(bool, throughLink);
        test::TestCompany co;
        QTemporaryDir demoFolder, links;
        const bool demo = command == QLatin1String("create-demo");
        const QString folder = demo ? demoFolder.path() : co.dir();
        const QString a = demo ? QDir(folder).filePath(QStringLiteral("demo.db")) : co.dbPath();
        const auto admin = [](const QStringList& args, QString* said) {
            QTextStream out(said), err(said);
            return companydb::runAdminCommand(args, out, err);
        };
        // The demo's regional values go to a file of the test's own.
        qputenv("KELO_REGISTRY_FILE", QFile::encodeName(QDir(links.path()).filePath(QStringLiteral("registro.ini"))));
        const auto registry = qScopeGuard([] { qunsetenv("KELO_REGISTRY_FILE"); });
        QString said;
        if (demo)
            QCOMPARE(admin({"create-demo", folder}, &said), 0);
        else
            makeCompany(a, QStringLiteral("EMPRESA A"), QStringLiteral("\"A1\""), 0);
        const bool rollback = holder == QLatin1String("reversion");
        if (rollback) QCOMPARE(runAlone(a, "PRAGMA journal_mode=DELETE"), QStringLiteral("ok"));
        Writer w(holder == QLatin1String("base") || rollback ? QStringLiteral("base") : QStringLiteral("empresa"), a);
        const QByteArray save = "INSERT INTO Proveedores (IdProveedor, Nombre) VALUES ('%1', '%1')";
        QCOMPARE(w.run(QByteArray(save).replace("%1", "ANTES")), QStringLiteral("ok"));
        if (rollback) QCOMPARE(w.run("BEGIN; SELECT count(*) FROM Proveedores"), QStringLiteral("ok"));
        if (holder == QLatin1String("cerrada")) QCOMPARE(w.run("CERRAR"), QStringLiteral("ok"));
        const auto everything = [&] {
            QStringList out;
            for (const QString& f : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
                out << f + u'=' + QString::fromLatin1(contents(QDir(folder).filePath(f)).toHex());
            return out;
        };
        const QStringList before = everything();
        QString given = demo ? folder : a;
        if (throughLink) {
            given = QDir(links.path()).filePath(QStringLiteral("enlace.db"));
            QVERIFY(QFile::link(a, given));
        }
        said.clear();
        const int rc = admin({command, given, "--replace"}, &said);
        if (holder == QLatin1String("cerrada")) {
            QCOMPARE(rc, 0);
            QCOMPARE(readAlone(a, "SELECT count(*) FROM Proveedores WHERE IdProveedor = 'ANTES'"), QStringLiteral("0"));
            return;
        }
        QCOMPARE(rc, 1);
        QVERIFY2(said.startsWith(QStringLiteral("No se reemplaza ")), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("un programa en marcha tiene abierta")), qPrintable(said));
        QCOMPARE(everything(), before);

        if (rollback) QCOMPARE(w.run("COMMIT"), QStringLiteral("ok"));
        QCOMPARE(w.run(QByteArray(save).replace("%1", "DESPUES")), QStringLiteral("ok"));
        QCOMPARE(w.run(holder == QLatin1String("empresa") ? "CERRAR" : "PRAGMA wal_checkpoint(TRUNCATE)"), QStringLiteral("ok"));
        QCOMPARE(readFileAlone(a, "SELECT group_concat(IdProveedor, ',') FROM (SELECT IdProveedor FROM Proveedores "
                                  "WHERE IdProveedor IN ('ANTES', 'DESPUES') ORDER BY IdProveedor)"),
                 QStringLiteral("ANTES,DESPUES"));
    }

    // A writer that sets only the first copy of the record (a program of an
    // earlier version) leaves the second behind at the value the file and a
    // copy of it last shared: the copy's log, which goes on from that value,
    // is still set aside. Such a program refuses a file of this one.
    void aSecondRecordLeftBehindDoesNotLetACopysLogIn_data()
    {
        QTest::addColumn<bool>("step");
        QTest::newRow("a file without the second copy's step: the first copy decides alone") << false;
        QTest::newRow("a file with the step: copies apart by damage, either one the log goes on from decides") << true;
    }
    void aSecondRecordLeftBehindDoesNotLetACopysLogIn()
    {
        QFETCH(bool, step);
        test::TestCompany co;
        const QString a = co.dbPath();
        const QString other = QDir(co.dir()).filePath(QStringLiteral("otra.db"));
        paymentsCompany(co, 60);
        QCOMPARE(runClosed(a, {}), QStringLiteral("ok"));
        QVERIFY(readAlone(a, "SELECT count(*) FROM kelo_schema WHERE Archivo LIKE '%second_chain_record%'") == "1");
        QVERIFY(QFile::copy(a, other));
        QCOMPARE(runAndCrash(other, {customsCall(1), customsCall(2), customsCall(3)}), QStringLiteral("ok"));
        // Two cheques written as the earlier program writes them, on a file of
        // its own (without the step): the first record alone linked on. With
        // the step, the same bytes are damage to the first copy in place.
        QCOMPARE(runAlone(a, QByteArray(step ? "" : "DELETE FROM kelo_schema WHERE Archivo LIKE '%second_chain_record%';")
                                 + "BEGIN; UPDATE PagosCxPEnc SET Saldo = 0, Estado = 'P' WHERE IdCxP IN (130, 131); "
                                   "UPDATE kelo_cadena SET Anterior = Actual, Actual = randomblob(8); COMMIT"),
                 QStringLiteral("ok"));
        QVERIFY(readAlone(a, "SELECT a.Anterior = c.Actual FROM kelo_cadena a, kelo_cadena_copia c") == "1");
        const QString alone = paymentsOf(a);
        companydb::pool().release(a);
        if (!step) {
            opensWithTheCopysLogSetAside(a, other, alone);
            return;
        }
        // The copy's log goes on from the second copy's value: taken as the file's.
        QVERIFY(QFile::copy(other + QStringLiteral("-wal"), a + QStringLiteral("-wal")));
        ScriptedDialogs dialogs;
        QCOMPARE(nameShown(), QStringLiteral("COMERCIAL KELO, S.A."));
        CloseConnection();
        QCOMPARE(dialogs.messages(), QStringList());
        QCOMPARE(keptLogs(a), QStringList());
        QVERIFY(paymentsOf(a) != alone);
    }

    // Record tables a tool reshaped (a column added, a second row forced
    // in) are made again at the next session, so the chain reads on: a
    // copy's log is then set aside as another copy's, not taken for want of
    // a record.
    void reshapedRecordTablesAreMadeAgain_data()
    {
        QTest::addColumn<QByteArray>("tool");
        QTest::newRow("a column added to both") << QByteArray("ALTER TABLE kelo_cadena ADD COLUMN x; "
                                                              "ALTER TABLE kelo_cadena_copia ADD COLUMN x");
        QTest::newRow("a second row forced into both")
            << QByteArray("PRAGMA ignore_check_constraints = 1; "
                          "INSERT INTO kelo_cadena VALUES (2, x'0102030405060708', x'0102030405060708'); "
                          "INSERT INTO kelo_cadena_copia VALUES (2, x'0102030405060708', x'0102030405060708')");
    }
    void reshapedRecordTablesAreMadeAgain()
    {
        QFETCH(QByteArray, tool);
        test::TestCompany co;
        const QString a = co.dbPath();
        const QString other = QDir(co.dir()).filePath(QStringLiteral("otra.db"));
        paymentsCompany(co, 60);
        QCOMPARE(runClosed(a, {}), QStringLiteral("ok"));
        QCOMPARE(runAlone(a, tool), QStringLiteral("ok"));
        QVERIFY(QFile::copy(a, other));
        QCOMPARE(runClosed(a, cheques(130, 1001, 1)), QStringLiteral("ok"));
        const QString expected = paymentsOf(a);
        companydb::pool().release(a);
        for (const char* table : {"kelo_cadena", "kelo_cadena_copia"}) {
            const int size = pageSizeOf(a);
            const QByteArray page = contents(a).mid((rootPageOf(a, table) - 1) * size, size);
            QVERIFY2(companydb::linkIn(reinterpret_cast<const uchar*>(page.constData()), size).has_value(), table);
        }
        // What reading the pages left beside the file.
        for (const char* beside : {"-wal", "-shm"}) QFile::remove(a + QLatin1String(beside));
        QCOMPARE(runAndCrash(other, {customsCall(1), customsCall(2), customsCall(3)}), QStringLiteral("ok"));
        opensWithTheCopysLogSetAside(a, other, expected);
    }

    // An open that cannot write (the file, or its folder, read-only) decides
    // a log beside the file as a writable one does, and writes nothing: a
    // copy's log is left where it lies, the company read from the file
    // alone, and the user told once.
    void aReadOnlyOpenDecidesTheLogToo_data()
    {
        QTest::addColumn<QString>("log");
        QTest::addColumn<bool>("folder");
        for (const char* log : {"aduanas", "cheques", "propio"})
            for (const bool folder : {false, true})
                QTest::addRow("log %s, %s read-only", log, folder ? "folder" : "file") << log << folder;
    }
    void aReadOnlyOpenDecidesTheLogToo()
    {
        QFETCH(QString, log);
        QFETCH(bool, folder);
        test::TestCompany co;
        const QString a = co.dbPath();
        const QString other = QDir(co.dir()).filePath(QStringLiteral("otra.db"));
        paymentsCompany(co, 60);
        QCOMPARE(runClosed(a, {}), QStringLiteral("ok"));
        QString expected, alone;
        crashLogBeside(a, other, log, &expected, &alone);
        // The log is judged from the file and the log alone.
        QFile::remove(a + QStringLiteral("-shm"));
        QVERIFY(QFile::remove(other));
        QFile::remove(other + QStringLiteral("-wal"));
        QFile::remove(other + QStringLiteral("-shm"));
        const QByteArray file = contents(a), logBytes = contents(a + QStringLiteral("-wal"));
        const QStringList before = beside(a);
        const QString locked = folder ? co.dir() : a;
        const QFileDevice::Permissions was = QFile::permissions(locked);
        QVERIFY(QFile::setPermissions(locked, was & ~(QFileDevice::WriteOwner | QFileDevice::WriteGroup
                                                      | QFileDevice::WriteOther | QFileDevice::WriteUser)));

        ScriptedDialogs dialogs;
        QCOMPARE(nameShown(), QStringLiteral("COMERCIAL KELO, S.A."));
        CloseConnection();
        const QString read = paymentsOf(a);
        const QStringList told = dialogs.messages() + takeLogNoticesOf(a);
        companydb::pool().release(a);
        QVERIFY(QFile::setPermissions(locked, was));
        QCOMPARE(read, expected);
        QVERIFY(contents(a) == file);
        QVERIFY(contents(a + QStringLiteral("-wal")) == logBytes);
        QCOMPARE(beside(a), before);
        if (log == QLatin1String("propio")) {
            QCOMPARE(told, QStringList());
            return;
        }
        QCOMPARE(told.size(), 1);
        QVERIFY2(told.constFirst().contains(kNotContinued), qPrintable(told.constFirst()));
        QVERIFY2(told.constFirst().contains(QStringLiteral("quedaron como estaban")), qPrintable(told.constFirst()));
    }

    // A program that cannot write the file (it, or its folder, read-only)
    // keeps a connection open while another program commits suppliers a
    // hundred at a time and writes its log into the file after each commit:
    // every read sees one state a commit left, whole, whether the other
    // program had the file open before the reader or began after it.
    void aReadOnlyProgramReadsOnlyCommittedStates_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::addColumn<bool>("writerFirst");
        for (const bool folder : {false, true})
            for (const bool writerFirst : {false, true})
                QTest::addRow("%s read-only, the writer %s", folder ? "folder" : "file",
                              writerFirst ? "already writing" : "beginning after the reader")
                    << folder << writerFirst;
    }
    void aReadOnlyProgramReadsOnlyCommittedStates()
    {
        QFETCH(bool, folder);
        QFETCH(bool, writerFirst);
        constexpr int kStep = 100, kSteps = 30;
        test::TestCompany co;
        const QString a = co.dbPath();
        makeCompany(a, QStringLiteral("EMPRESA A"), QStringLiteral("\"A1\",\"A2\""), 0);
        const int base = 2;
        const QString locked = folder ? co.dir() : a;
        const QFileDevice::Permissions was = QFile::permissions(locked);
        const auto lock = [&] {
            return QFile::setPermissions(locked, was & ~(QFileDevice::WriteOwner | QFileDevice::WriteGroup
                                                         | QFileDevice::WriteOther | QFileDevice::WriteUser));
        };
        // Any program using SQLite: each statement its own commit.
        std::unique_ptr<Writer> writer;
        const auto startWriter = [&] {
            writer = std::make_unique<Writer>(QStringLiteral("base"), a);
            return writer->run("SELECT count(*) FROM Proveedores");
        };
        if (writerFirst) QCOMPARE(startWriter(), QStringLiteral("ok"));
        QVERIFY(lock());
        std::unique_ptr<CompanyDb> reader = CompanyDb::open(a);
        QVERIFY(QFile::setPermissions(locked, was));
        if (!writerFirst) QCOMPARE(startWriter(), QStringLiteral("ok"));

        // Read over and over while the other program writes.
        QByteArray steps;
        for (int step = 1; step <= kSteps; ++step)
            steps += QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                    "INSERT INTO Proveedores (IdProveedor, Nombre) SELECT printf('X%2%05d', i), "
                                    "printf('%0300d', i) FROM n; PRAGMA wal_checkpoint(PASSIVE); ")
                         .arg(kStep)
                         .arg(step, 3, 10, QLatin1Char('0'))
                         .toUtf8();
        writer->send(steps);
        std::vector<int> counts;
        QStringList failures;
        QString written;
        while (!writer->answered(&written)) {
            try {
                counts.push_back(reader->run(QStringLiteral("SELECT count(*) FROM Proveedores"), {}).at(0, 0).toInt());
                const QString check = reader->run(QStringLiteral("PRAGMA quick_check"), {}).at(0, 0).toString();
                if (check != QLatin1String("ok")) failures << check;
            } catch (const DbError& e) {
                failures << e.text();
            }
        }
        QCOMPARE(written, QStringLiteral("ok"));
        reader.reset();
        writer.reset();
        QCOMPARE(readAlone(a, "SELECT count(*) FROM Proveedores").toInt(), base + kStep * kSteps);
        QVERIFY(!counts.empty());
        QCOMPARE(failures.mid(0, 3), QStringList());
        for (const int count : counts)
            QVERIFY2(count >= base && (count - base) % kStep == 0 && count <= base + kStep * kSteps,
                     qPrintable(QString::number(count)));
    }

    // A program that cannot write the file (it, or its folder, read-only)
    // opens it over and over beside another that opens the file, saves and
    // closes in turn (its close writes the log into the file and removes
    // it), where the file's times are whole seconds, as some file systems
    // keep them, or as they are: every open reads a state a save left whole,
    // never a mix of two saves.
    void aReadOnlyOpenReadsASavedStateWhateverTheTimes_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::addColumn<bool>("wholeSeconds");
        for (const bool folder : {false, true})
            for (const bool wholeSeconds : {true, false})
                QTest::addRow("%s read-only, times %s", folder ? "folder" : "file",
                              wholeSeconds ? "in whole seconds" : "as they are")
                    << folder << wholeSeconds;
    }
    void aReadOnlyOpenReadsASavedStateWhateverTheTimes()
    {
        QFETCH(bool, folder);
        QFETCH(bool, wholeSeconds);
        constexpr int kSaves = 300;
        test::TestCompany co;
        const QString a = co.dbPath();
        // Some tens of megabytes between the first supplier and the last, which each save gives one name of the same length.
        makeCompany(a, QStringLiteral("EMPRESA A"), QStringLiteral("\"A1\""), 100000);
        QCOMPARE(runAlone(a, "INSERT INTO Proveedores (IdProveedor, Nombre) VALUES ('Z9', 'Z9')"), QStringLiteral("ok"));
        const auto save = [](int n) {
            return QStringLiteral("UPDATE Proveedores SET Nombre = printf('%0300d', %1) WHERE IdProveedor IN ('A1', 'Z9')")
                .arg(n)
                .toUtf8();
        };
        QCOMPARE(runAlone(a, save(0)), QStringLiteral("ok"));
        const QString locked = folder ? co.dir() : a;
        const QFileDevice::Permissions was = QFile::permissions(locked);
        QVERIFY(QFile::setPermissions(locked, was & ~(QFileDevice::WriteOwner | QFileDevice::WriteGroup
                                                     | QFileDevice::WriteOther | QFileDevice::WriteUser)));
        const auto restore = qScopeGuard([&] {
            g_wholeSeconds = false;
            QFile::setPermissions(locked, was);
        });
        g_wholeSeconds = wholeSeconds;
        // Any program using SQLite, which removes its log when it closes, and waits for a reader's lock as the program does.
        Writer w(QStringLiteral("base"), a);
        int opens = 0;
        QStringList shown, refused;
        for (int n = 1; n <= kSaves; ++n) {
            // Opened as the other program goes to save and close.
            w.send("PRAGMA busy_timeout = 10000; " + save(n) + "\nCERRAR");
            try {
                auto reader = CompanyDb::open(a);
                ++opens;
                const QString names = reader->run(QStringLiteral("SELECT count(DISTINCT Nombre) FROM Proveedores "
                                                                 "WHERE IdProveedor IN ('A1', 'Z9')"),
                                                  {})
                                          .at(0, 0)
                                          .toString();
                if (names != QLatin1String("1")) shown << names;
            } catch (const DbError& e) {
                refused << e.text();
            }
            QCOMPARE(w.answer(60000), QStringLiteral("ok"));
            QCOMPARE(w.answer(60000), QStringLiteral("ok"));
        }
        qInfo("%d opens, %lld refused", opens, qlonglong(refused.size()));
        QCOMPARE(shown, QStringList());
        QVERIFY2(opens > 0, qPrintable(refused.value(0)));
        QCOMPARE(readAlone(a, "SELECT min(Nombre) = max(Nombre) AND max(Nombre) = printf('%0300d', 300) FROM Proveedores "
                              "WHERE IdProveedor IN ('A1', 'Z9')"),
                 QStringLiteral("1"));
    }

    // A caller's transaction statement that cannot run where it stands is
    // refused in Spanish; a script that began its own transaction and failed
    // on the way leaves none open, and nothing of it kept.
    void aCallersTransactionStatementsAreRefusedInSpanish_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("told");
        QTest::addColumn<QString>("kept");   // the suppliers then
        const QString two = QStringLiteral("A1,A2");
        const QString a3 = QStringLiteral("INSERT INTO Proveedores (IdProveedor, Nombre) VALUES ('A3', 'TRES')");
        QTest::newRow("a script's BEGIN inside a transaction")
            << QStringList{"BEGIN"} << "BEGIN; INSERT INTO Proveedores (IdProveedor, Nombre) VALUES ('A3', 'TRES'); COMMIT"
            << "Ya hay una transacción en curso" << two;
        QTest::newRow("a COMMIT with none") << QStringList() << "COMMIT" << "No hay una transacción en curso que confirmar"
                                            << two;
        QTest::newRow("a RELEASE of no savepoint") << QStringList{"BEGIN"} << "RELEASE nada"
                                                   << "No existe el punto de guardado nada" << two;
        QTest::newRow("a script whose own transaction fails on the way")
            << QStringList() << "BEGIN; INSERT INTO Proveedores (IdProveedor, Nombre) VALUES ('A3', 'TRES'); "
                                "INSERT INTO Proveedores (IdProveedor, Nombre) VALUES ('A1', 'REPETIDO'); COMMIT"
            << "Ya existe un registro con el mismo valor en Proveedores.IdProveedor (no se cumple una clave única)."
            << two;
        QTest::newRow("a caller's COMMIT refused by a deferred foreign key")
            << QStringList{"BEGIN", "PRAGMA defer_foreign_keys = ON",
                           "INSERT INTO Proveedores (IdProveedor, Nombre, IdPais) VALUES ('A3', 'TRES', 'ZZ')"}
            << "COMMIT" << "Un dato hace referencia a un registro que no existe" << two;
        QTest::newRow("a script that fails after its COMMIT")
            << QStringList() << a3 + "; COMMIT; INSERT INTO Proveedores (IdProveedor, Nombre) VALUES ('A4', 'CUATRO'); "
                                     "INSERT INTO Proveedores (IdProveedor, Nombre) VALUES ('A1', 'REPETIDO')"
            << "Se grabó lo hecho hasta el COMMIT; lo demás no se grabó: Ya existe un registro con el mismo valor en "
               "Proveedores.IdProveedor (no se cumple una clave única)."
            << "A1,A2,A3";
        QTest::newRow("a script that fails after its COMMIT on a value left empty")
            << QStringList() << a3 + "; COMMIT; INSERT INTO Proveedores (IdProveedor) VALUES ('A4')"
            << "Se grabó lo hecho hasta el COMMIT; lo demás no se grabó: Falta un dato obligatorio: Proveedores.Nombre: "
               "no puede quedar vacío."
            << "A1,A2,A3";
        QTest::newRow("a script that fails after its COMMIT on a table's rule")
            << QStringList() << a3 + "; COMMIT; INSERT INTO Gastos (Descripcion, Tipo) VALUES ('VARIOS', 'X')"
            << "Se grabó lo hecho hasta el COMMIT; lo demás no se grabó: Un dato no cumple una regla de la tabla: "
               "Tipo IN ('P', 'O')."
            << "A1,A2,A3";
    }
    void aCallersTransactionStatementsAreRefusedInSpanish()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, statement);
        QFETCH(QString, told);
        QFETCH(QString, kept);
        test::TestCompany co;
        const QString a = co.dbPath();
        makeCompany(a, QStringLiteral("EMPRESA A"), QStringLiteral("\"A1\",\"A2\""), 0);
        auto db = CompanyDb::open(a);
        for (const QString& b : before) db->run(b, {});
        const bool inTransaction = !sqlite3_get_autocommit(db->handle());
        QString error;
        try {
            db->run(statement, {});
        } catch (const DbError& e) {
            error = e.text();
        }
        QVERIFY2(error.contains(told), qPrintable(error));
        QVERIFY2(!error.contains(QStringLiteral("FOREIGN KEY")), qPrintable(error));
        QVERIFY2(!error.contains(QStringLiteral("constraint")), qPrintable(error));
        QCOMPARE(!sqlite3_get_autocommit(db->handle()), inTransaction);
        if (inTransaction) db->run(QStringLiteral("ROLLBACK"), {});
        QCOMPARE(db->run(QStringLiteral("SELECT group_concat(IdProveedor, ',') FROM (SELECT IdProveedor FROM Proveedores "
                                        "ORDER BY IdProveedor)"),
                         {})
                     .at(0, 0)
                     .toString(),
                 kept);
    }

    // Files made from one template go their own ways at their first writes; a file made
    // before the record was kept gets it at its first open that may write.
    void filesFromOneTemplateDivergeAtTheirFirstWrite()
    {
        test::TestCompany one, two;
        const auto valueOf = [](const QString& path) {
            auto db = CompanyDb::open(path);
            return db->run(QStringLiteral("SELECT hex(Actual) FROM kelo_cadena"), {}).at(0, 0).toString();
        };
        QCOMPARE(valueOf(one.dbPath()), valueOf(two.dbPath()));
        makeCompany(one.dbPath(), QStringLiteral("EMPRESA A"), QStringLiteral("\"A1\""), 0);
        makeCompany(two.dbPath(), QStringLiteral("EMPRESA A"), QStringLiteral("\"A1\""), 0);
        QVERIFY(valueOf(one.dbPath()) != valueOf(two.dbPath()));

        QCOMPARE(runAlone(one.dbPath(), "DROP TABLE kelo_cadena; PRAGMA application_id = 0"), QStringLiteral("ok"));
        const QString value = valueOf(one.dbPath());
        QCOMPARE(value.size(), 16);
        companydb::pool().release(one.dbPath());
        const QByteArray header = contents(one.dbPath()).left(72);
        const quint32 named = quint32(uchar(header[68])) << 24 | quint32(uchar(header[69])) << 16
            | quint32(uchar(header[70])) << 8 | uchar(header[71]);
        QCOMPARE(qint64(named), rootPageOf(one.dbPath(), "kelo_cadena"));
    }

    // The log of another copy is set aside beside a file that cannot be read
    // alone as well: what decides is the chain of the file's commits, read
    // from two of its pages, not what the rest of it reads as. The file stays
    // byte for byte as it was.
    void aCopysLogBesideADamagedFileIsKeptAside_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("writer");   // of the copy's log
        QTest::addColumn<QString>("because");
        QTest::newRow("its first page garbled past its first 16 bytes")
            << "primera página" << "empresa" << kNotContinued;
        QTest::newRow("its company's page zeroed") << "SYSDATA" << "empresa" << kNotContinued;
        // A tool's writes carry no record: the file must read whole through its log.
        QTest::newRow("its first page garbled, a tool's log") << "primera página" << "base"
                                                               << QStringLiteral("el archivo no se puede leer");
    }
    void aCopysLogBesideADamagedFileIsKeptAside()
    {
        QFETCH(QString, damage);
        QFETCH(QString, writer);
        QFETCH(QString, because);
        test::TestCompany co;
        const QString a = co.dbPath();
        const QString other = QDir(co.dir()).filePath(QStringLiteral("otra.db"));
        paymentsCompany(co, 60);
        const qint64 companyPage = rootPageOf(a, "SYSDATA");
        QVERIFY(QFile::copy(a, other));
        QCOMPARE(runClosed(a, cheques(130, 1001, 3)), QStringLiteral("ok"));
        if (writer == QLatin1String("empresa")) {
            QCOMPARE(runAndCrash(other, cheques(101, 1001, 3)), QStringLiteral("ok"));
        } else {
            Writer w(writer, other);
            QCOMPARE(w.run("UPDATE PagosCxPProgramacion SET Cantidad = 40 WHERE IdCxP IN (101, 102, 103)"),
                     QStringLiteral("ok"));
            w.kill();
        }
        if (damage == QLatin1String("SYSDATA")) {
            overwritePage(a, companyPage, '\0');
        } else {
            QFile f(a);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.seek(100));
            QCOMPARE(f.write(QByteArray(8, 'Z')), qint64(8));
        }
        QVERIFY(QFile::copy(other + QStringLiteral("-wal"), a + QStringLiteral("-wal")));
        const QByteArray log = contents(a + QStringLiteral("-wal"));
        const QByteArray file = contents(a);

        ScriptedDialogs dialogs;
        nameShown();
        CloseConnection();
        companydb::pool().release(a);
        QVERIFY(contents(a) == file);
        const QStringList kept = keptLogs(a);
        QCOMPARE(kept.size(), 1);
        QCOMPARE(contents(QDir(co.dir()).filePath(kept.constFirst())), log);
        const QString told = dialogs.messages().join(QLatin1Char('\n'));
        QVERIFY2(told.contains(because), qPrintable(told));
    }

    // A log that is not the file's and that the user may not move aside (in a
    // folder where only its owner may, as a shared temporary folder is, and
    // another user's) keeps the file from opening, told in Spanish: the file
    // and the log stay as they were.
    void aLogThatCannotBeSetAsideIsToldInSpanish()
    {
        if (::geteuid() != 0) QSKIP("another user is needed");
        test::TestCompany co;
        const QString a = co.dbPath();
        const QString other = QDir(co.dir()).filePath(QStringLiteral("otra.db"));
        divergedCopy(a, other);

        // A folder everyone may write in, each user's files their own.
        QTemporaryDir place(QDir::tempPath() + QStringLiteral("/kelo-compartida-XXXXXX"));
        QVERIFY(place.isValid());
        const QString folder = QDir(place.path()).filePath(QStringLiteral("empresas"));
        QVERIFY(QDir().mkpath(folder));
        QCOMPARE(::chmod(QFile::encodeName(place.path()).constData(), 0755), 0);
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 01777), 0);
        const QString file = QDir(folder).filePath(QStringLiteral("empresa.db"));
        QVERIFY(QFile::copy(a, file));
        QVERIFY(QFile::copy(other + QStringLiteral("-wal"), file + QStringLiteral("-wal")));
        const uid_t user = 64201, otherUser = 64202;
        QCOMPARE(::chown(QFile::encodeName(file).constData(), user, user), 0);
        QCOMPARE(::chmod(QFile::encodeName(file).constData(), 0600), 0);
        QCOMPARE(::chown(QFile::encodeName(file + QStringLiteral("-wal")).constData(), otherUser, otherUser), 0);
        QCOMPARE(::chmod(QFile::encodeName(file + QStringLiteral("-wal")).constData(), 0644), 0);
        const QByteArray before = contents(file), log = contents(file + QStringLiteral("-wal"));

        test::ProgramForOtherUsers bin;
        QVERIFY2(!bin.program().isEmpty(), qPrintable(bin.error()));
        QProcess p;
        bin.runAs(p, user, user);
        p.start(bin.program(), {QString::fromLatin1(kOpener), file});
        QVERIFY(p.waitForFinished(60000));
        const QString told = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
        QVERIFY2(told.startsWith(QStringLiteral("error No se puede abrir la base de datos de la empresa")), qPrintable(told));
        QVERIFY2(told.contains(QStringLiteral("no se pudo apartar")), qPrintable(told));
        QVERIFY2(told.contains(kNotContinued), qPrintable(told));
        QVERIFY2(told.contains(QStringLiteral("el usuario no tiene permiso")), qPrintable(told));
        for (const char* english : {"not permitted", "malformed", "index", "page"})
            QVERIFY2(!told.contains(QLatin1String(english), Qt::CaseInsensitive), qPrintable(told));
        QVERIFY(contents(file) == before);
        QVERIFY(contents(file + QStringLiteral("-wal")) == log);
        QCOMPARE(keptLogs(file), QStringList());
    }

    // Another program's database beside its own crash log is refused before
    // anything is written into it: the file and its log stay as they were.
    void anotherProgramsDatabaseWithItsLogIsRefused()
    {
        test::TestCompany co;
        const QString a = co.dbPath();
        companydb::pool().release(a);
        QVERIFY(QFile::remove(a));
        {
            Writer w(QStringLiteral("base"), a);
            QCOMPARE(w.run("PRAGMA journal_mode=WAL"), QStringLiteral("ok"));
            QCOMPARE(w.run("CREATE TABLE Notas (Texto TEXT); INSERT INTO Notas VALUES ('primera')"), QStringLiteral("ok"));
            QCOMPARE(w.run("PRAGMA wal_checkpoint(TRUNCATE)"), QStringLiteral("ok"));
            QCOMPARE(w.run("INSERT INTO Notas VALUES ('segunda')"), QStringLiteral("ok"));
            w.kill();
        }
        const QByteArray file = contents(a);
        const QByteArray log = contents(a + QStringLiteral("-wal"));
        QVERIFY(file.size() > 0);
        QVERIFY(log.size() > 32);

        ScriptedDialogs dialogs;
        nameShown();
        CloseConnection();
        const QString told = dialogs.messages().join(QLatin1Char('\n'));
        QVERIFY2(told.contains(QStringLiteral("no es una base de datos de empresa")), qPrintable(told));
        QVERIFY2(told.contains(QStringLiteral("no tiene la tabla SYSDATA")), qPrintable(told));
        companydb::pool().release(a);
        QVERIFY(contents(a) == file);
        QVERIFY(contents(a + QStringLiteral("-wal")) == log);
        QCOMPARE(keptLogs(a), QStringList());
    }

    // A file whose first page is lost or damaged, with that page in its own
    // crash log, opens at the first try with every change committed before
    // the crash; a file of another kind beside a company's log is refused,
    // and neither it nor the log is touched.
    void aLostFirstPageIsReadFromItsOwnLog_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("the company's file, its first page zeroed") << "ceros";
        QTest::newRow("the company's file, the page size of its first page damaged") << "tamaño";
        QTest::newRow("a file of another kind") << "otro tipo";
    }
    void aLostFirstPageIsReadFromItsOwnLog()
    {
        QFETCH(QString, damage);
        const bool companyFile = damage != QLatin1String("otro tipo");
        test::TestCompany co;
        const QString a = co.dbPath();
        paymentsCompany(co, 40);
        QCOMPARE(runAndCrash(a, cheques(101, 1001, 40)), QStringLiteral("ok"));
        QVERIFY(logHoldsPageOne(a + QStringLiteral("-wal")));
        const QByteArray log = contents(a + QStringLiteral("-wal"));
        if (damage == QLatin1String("ceros")) {
            overwritePage(a, 1, '\0');
        } else if (damage == QStringLiteral("tamaño")) {
            QFile f(a);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.seek(16));
            QCOMPARE(f.write(QByteArray("\x00\x07", 2)), qint64(2));
        } else {
            QFile f(a);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(QByteArray("Notas de la reunion\n").repeated(4096));
        }
        const QByteArray file = contents(a);

        ScriptedDialogs dialogs;
        if (companyFile) {
            QCOMPARE(nameShown(), QStringLiteral("COMERCIAL KELO, S.A."));
            CloseConnection();
            QCOMPARE(dialogs.messages(), QStringList());
            QCOMPARE(keptLogs(a), QStringList());
            const QString paid = paymentsOf(a);
            QVERIFY2(paid.contains(QStringLiteral(",1-1040;")), qPrintable(paid));
            QVERIFY2(paid.endsWith(QStringLiteral("; 8")), qPrintable(paid));
            QCOMPARE(integrityOf(a), QStringLiteral("ok"));
        } else {
            nameShown();
            CloseConnection();
            const QString told = dialogs.messages().join(QLatin1Char('\n'));
            QVERIFY2(told.contains(QStringLiteral("no es una base de datos de empresa")), qPrintable(told));
            companydb::pool().release(a);
            QVERIFY(contents(a) == file);
            QVERIFY(contents(a + QStringLiteral("-wal")) == log);
            QCOMPARE(keptLogs(a), QStringList());
        }
    }

    // A crash log whose writes carry no record of the program's (a tool's)
    // is checked by reading the whole file: the wait cursor is up meanwhile,
    // and down again when the company is open. An ordinary open shows nothing.
    void theWaitCursorShowsWhileALogIsChecked_data()
    {
        QTest::addColumn<bool>("crashed");
        QTest::newRow("after a tool's crash") << true;
        QTest::newRow("after a close") << false;
    }
    void theWaitCursorShowsWhileALogIsChecked()
    {
        QFETCH(bool, crashed);
        test::TestCompany co;
        const QString a = co.dbPath();
        makeCompany(a, QStringLiteral("EMPRESA A"), QStringLiteral("\"A1\",\"A2\""), 0);
        if (crashed) {
            Writer w(QStringLiteral("base"), a);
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

    // A company file's own crash log is written in whatever damage the file
    // had before the crash, even when that damage reads otherwise through
    // the log than in the file alone (a damaged row's cell moved on its page
    // or to another, a free page listed twice that the run took): no notice,
    // nothing set aside, every row the crashed run committed is there.
    void theOwnLogOfADamagedFileIsWrittenIn_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("the own log of a file with latent damage in a page the log rewrites: written in, every committed "
                      "row there")
            << "celda";
        QTest::newRow("the own log of a file with latent damage in a page the log splits: written in, every committed "
                      "row there")
            << "division";
        QTest::newRow("the own log of a file whose free-page list was broken before the crash (a page listed twice), "
                      "where the run took a listed page: written in, every saved invoice there")
            << "libres";
    }
    void theOwnLogOfADamagedFileIsWrittenIn()
    {
        QFETCH(QString, damage);
        test::TestCompany co;
        const QString a = co.dbPath();
        const QString copy = QDir(co.dir()).filePath(QStringLiteral("leido.db"));
        paymentsCompany(co, 60);
        int first = 0, last = 0;
        if (damage == QLatin1String("libres")) {
            // Free pages, written into the file when the program closed.
            QCOMPARE(writeClosed(a, "DELETE FROM BancosMovimientos WHERE IdMovBanco BETWEEN 1101 AND 2600"),
                     QStringLiteral("ok"));
            const FreeList before = freeListOf(a);
            QVERIFY(before.trunk > 1);
            QVERIFY(before.leaves.size() > 40);
            // The second page the trunk lists is listed again at its end
            // (one the 40 invoices take), the counts raised to match.
            const quint32 twice = before.leaves.at(1);
            const qint64 trunk = (before.trunk - 1) * pageSizeOf(a);
            writeNumberAt(a, trunk + 8 + 4 * before.leaves.size(), twice);
            writeNumberAt(a, trunk + 4, quint32(before.leaves.size() + 1));
            writeNumberAt(a, 36, before.count + 1);
            QCOMPARE(freeListOf(a).leaves.count(twice), 2);

            first = 201;
            last = 240;
            {
                Writer w(QStringLiteral("empresa"), a);
                for (int id = first; id <= last; ++id) QCOMPARE(w.run(documentInsert(id)), QStringLiteral("ok"));
                w.kill();
            }
            QVERIFY(QFileInfo(a + QStringLiteral("-wal")).size() > 32);
            integrityThroughLog(a, copy);
            const FreeList after = freeListOf(copy);
            QVERIFY(after.count < before.count);
            QVERIFY(after.leaves.count(twice) < 2);
        } else {
            // One document whose remarks overflow its leaf, its overflow
            // pointer set one past the end of the file.
            const int damaged = 105;
            QCOMPARE(writeClosed(a, "UPDATE PagosCxPEnc SET Observaciones = printf('%05000d', IdCxP) WHERE IdCxP = 105"),
                     QStringLiteral("ok"));
            const RowPlace before = placeOf(a, "PagosCxPEnc", damaged);
            QVERIFY(before.page > 1);
            QVERIFY(before.cell > 0);
            QVERIFY(before.overflowAt > 0);
            const quint32 pastTheEnd = quint32(QFileInfo(a).size() / pageSizeOf(a) + 1);
            writeNumberAt(a, before.overflowAt, pastTheEnd);
            const QString alone = integrityOf(a);
            QVERIFY2(alone.contains(QStringLiteral("invalid page number %1").arg(pastTheEnd)), qPrintable(alone));

            // Documents of smaller keys, saved one by one into its leaf, before it.
            first = damage == QLatin1String("celda") ? 100 : 71;
            last = 100;
            {
                Writer w(QStringLiteral("empresa"), a);
                for (int id = first; id <= last; ++id) QCOMPARE(w.run(documentInsert(id)), QStringLiteral("ok"));
                w.kill();
            }
            QVERIFY(QFileInfo(a + QStringLiteral("-wal")).size() > 32);
            const QString through = integrityThroughLog(a, copy);
            QVERIFY2(through != alone && through != QLatin1String("ok"), qPrintable(through));
            const RowPlace after = placeOf(copy, "PagosCxPEnc", damaged);
            if (damage == QLatin1String("celda")) {
                QCOMPARE(after.page, before.page);
                QCOMPARE(after.cell, before.cell + 1);
            } else {
                QVERIFY(after.page > 1);
                QVERIFY(after.page != before.page);
            }
        }
        QVERIFY(contents(a + QStringLiteral("-wal")).size() > 32);

        opensWithNothingTold(a, QStringLiteral("COMERCIAL KELO, S.A."));
        QCOMPARE(documentsOf(a, first, last), QStringLiteral("%1: %2-%3").arg(last - first + 1).arg(first).arg(last));
        QCOMPARE(documentsOf(a, 101, 160), QStringLiteral("60: 101-160"));
    }

    // A crash log that drops work a writer was told went through is written
    // in as SQLite takes it, but first kept whole beside the file and told
    // once, in words that name no count of the log's transactions. The log's
    // index beside it tells what was confirmed, wherever the damage lies (the
    // log's header too); without one, committed frames past a damaged one
    // tell. A commit the index never counted (cut by the crash) tells nothing.
    void aLogDamagedInItsMiddleIsToldAndKept_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("index");
        QTest::addColumn<QString>("suppliers");
        QTest::addColumn<bool>("told");
        for (const bool index : {true, false})
            QTest::addRow("a frame of the second of three transactions garbled, index %d: the first written in, told",
                          int(index))
                << "medio" << index << "A1,A2,A3" << true;
        QTest::newRow("the last commit's frame cut, counted by the index: told") << "último cortado" << true
                                                                                   << "A1,A2,A3,A4" << true;
        QTest::newRow("the last frame cut, no index: nothing told") << "último cortado" << false << "A1,A2,A3,A4" << false;
        QTest::newRow("the last commit frame garbled, counted by the index: told") << "último dañado" << true
                                                                                     << "A1,A2,A3,A4" << true;
        QTest::newRow("the last frame garbled, no index: nothing told") << "último dañado" << false << "A1,A2,A3,A4"
                                                                        << false;
        QTest::newRow("the last commit frame zeroed, counted by the index: told") << "último en ceros" << true
                                                                                    << "A1,A2,A3,A4" << true;
        for (const char* field : {"suma", "sal", "número mágico", "tamaño de página"})
            QTest::addRow("the log's header garbled (%s), its commits counted by the index: told", field)
                << QStringLiteral("encabezado: ") + QString::fromUtf8(field) << true << "A1,A2" << true;
        QTest::newRow("a commit the index never counted, a middle frame of it torn: nothing told")
            << "no confirmado" << true << "A1,A2,A3,A4" << false;
        QTest::newRow("two programs: one's commit never counted, the other's written over its first frames: nothing told")
            << "dos programas" << true << "A1,A2,A3,A4,A6" << false;
        // A file that cannot be written: told once, nothing kept or cut.
        QTest::newRow("a frame of the second transaction garbled, the file read-only") << "medio solo lectura" << true
                                                                                       << "A1,A2,A3" << true;
        QTest::newRow("the last commit frame garbled, the file read-only") << "último dañado solo lectura" << true
                                                                          << "A1,A2,A3,A4" << true;
        // Nor is the index beside it written, where the user may write it
        // (the file alone read-only, or the folder with the user's own
        // files): the next writable open still tells the damage and keeps it.
        QTest::newRow("the log's header garbled, the file read-only") << "encabezado: suma solo lectura" << true << "A1,A2"
                                                                      << true;
        QTest::newRow("a frame of the second transaction garbled, the folder read-only")
            << "medio carpeta solo lectura" << true << "A1,A2,A3" << true;
        QTest::newRow("the last commit frame garbled, the folder read-only")
            << "último dañado carpeta solo lectura" << true << "A1,A2,A3,A4" << true;
        QTest::newRow("the log's header garbled, the folder read-only") << "encabezado: suma carpeta solo lectura" << true
                                                                        << "A1,A2" << true;
    }
    void aLogDamagedInItsMiddleIsToldAndKept()
    {
        QFETCH(QString, damage);
        const bool readOnly = damage.endsWith(QStringLiteral(" solo lectura"));
        damage.chop(readOnly ? int(qstrlen(" solo lectura")) : 0);
        const bool folder = damage.endsWith(QStringLiteral(" carpeta"));
        damage.chop(folder ? int(qstrlen(" carpeta")) : 0);
        QFETCH(bool, index);
        QFETCH(QString, suppliers);
        QFETCH(bool, told);
        test::TestCompany co;
        const QString a = co.dbPath();
        const QString logPath = a + QStringLiteral("-wal"), indexPath = a + QStringLiteral("-shm");
        makeCompany(a, QStringLiteral("EMPRESA A"), QStringLiteral("\"A1\",\"A2\""), 0);
        {
            // Another program on the file meanwhile: its connection keeps the index as the writers leave it.
            std::unique_ptr<Writer> second;
            if (damage == QLatin1String("dos programas")) {
                second = std::make_unique<Writer>(QStringLiteral("empresa"), a);
                QCOMPARE(second->run("SELECT 1"), QStringLiteral("ok"));
            }
            // Three committed transactions, each over several pages.
            Writer w(QStringLiteral("empresa"), a);
            QByteArray counted;
            for (int n = 3; n <= 5; ++n) {
                // What the index held before the last commit: put back, that commit was never confirmed.
                if (n == 5) counted = contents(indexPath).left(96);
                // The one never counted spans many more frames than the other program's write.
                QCOMPARE(w.run(QStringLiteral("INSERT INTO Proveedores (IdProveedor, Nombre) VALUES ('A%1', 'PROVEEDOR %1'); "
                                              "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
                                              "INSERT INTO Proveedores (IdProveedor, Nombre) SELECT printf('X%1%04d', i), "
                                              "printf('%0300d', i) FROM n")
                                   .arg(n)
                                   .arg(n == 5 && second ? 150 : 30)
                                   .toUtf8()),
                         QStringLiteral("ok"));
            }
            if (damage == QLatin1String("no confirmado") || second) {
                QCOMPARE(counted.size(), 96);
                QFile f(indexPath);
                QVERIFY(f.open(QIODevice::ReadWrite));
                QCOMPARE(f.write(counted), qint64(96));
            }
            w.kill();
            // The other program commits a smaller write over the first frames of the one never counted.
            if (second) {
                QCOMPARE(second->run("INSERT INTO Proveedores (IdProveedor, Nombre) VALUES ('A6', 'OTRO PROGRAMA')"),
                         QStringLiteral("ok"));
                second->kill();
            }
        }
        QVERIFY(QFile::exists(indexPath));
        if (!index) QVERIFY(QFile::remove(indexPath));
        QByteArray log = contents(logPath);
        QVERIFY(log.size() > 32);
        const qsizetype page = be32In(log, 8), frame = 24 + page;
        std::vector<qsizetype> commits;   // the offsets of the commit frames
        for (qsizetype at = 32; at + frame <= log.size(); at += frame)
            if (be32In(log, at + 4) != 0) commits.push_back(at);
        // The other program's commit lies between the last one counted and the end of the one never counted.
        QCOMPARE(commits.size(), size_t(damage == QLatin1String("dos programas") ? 4 : 3));
        QCOMPARE(commits.back() + frame, log.size());
        QVERIFY(commits[2] > commits[1] + frame);
        if (damage == QLatin1String("medio")) {
            // The first frame of the second transaction, which has more after it.
            QVERIFY(commits[1] > commits[0] + frame);
            log.replace(commits[0] + frame + 24 + page / 2, 64, QByteArray(64, 'Z'));
        } else if (damage == QStringLiteral("último dañado")) {
            log.replace(commits.back() + 24 + page / 2, 64, QByteArray(64, 'Z'));
        } else if (damage == QStringLiteral("último en ceros")) {
            log.replace(commits.back(), frame, QByteArray(frame, '\0'));
        } else if (damage == QLatin1String("no confirmado")) {
            log.replace(commits[1] + frame + 24 + page / 2, 64, QByteArray(64, 'Z'));
        } else if (damage.startsWith(QLatin1String("encabezado"))) {
            const int at = damage.endsWith(QLatin1String("suma")) ? 24
                : damage.endsWith(QLatin1String("sal"))          ? 16
                : damage.endsWith(QStringLiteral("mágico"))       ? 0
                                                                 : 8;
            log.replace(at, 4, QByteArray("\x5a\x17\x00\x33", 4));
        } else if (damage == QStringLiteral("último cortado")) {
            log.chop(page / 2);
        }
        {
            QFile f(logPath);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(f.write(log), qint64(log.size()));
        }

        ScriptedDialogs dialogs;
        if (readOnly) {
            const QString locked = folder ? co.dir() : a;
            const QFileDevice::Permissions was = QFile::permissions(locked);
            QVERIFY(QFile::setPermissions(locked, was & ~(QFileDevice::WriteOwner | QFileDevice::WriteGroup
                                                          | QFileDevice::WriteOther | QFileDevice::WriteUser)));
            const QByteArray file = contents(a), indexBytes = contents(indexPath);
            const QStringList before = beside(a);
            for (int open = 0; open < 2; ++open) {
                QCOMPARE(nameShown(), QStringLiteral("EMPRESA A"));
                CloseConnection();
            }
            QCOMPARE(companyOf(a), QStringLiteral("EMPRESA A: ") + suppliers);
            QVERIFY(QFile::setPermissions(locked, was));
            QCOMPARE(beside(a), before);
            QVERIFY(contents(a) == file);
            QVERIFY(contents(logPath) == log);
            QVERIFY(contents(indexPath) == indexBytes);
            QCOMPARE(dialogs.messages().size(), 1);
            const QString notice = dialogs.messages().constFirst();
            QVERIFY2(notice.contains(QStringLiteral("está dañado")), qPrintable(notice));
            QVERIFY2(notice.contains(QStringLiteral("quedaron como estaban")), qPrintable(notice));
            // The same user's next open that may write finds the damage as the crash left it.
            dialogs.clear();
        }
        QCOMPARE(nameShown(), QStringLiteral("EMPRESA A"));
        CloseConnection();
        QCOMPARE(companyOf(a), QStringLiteral("EMPRESA A: ") + suppliers);
        QCOMPARE(keptLogs(a), QStringList());
        const QStringList kept = keptLogs(a, QStringLiteral("dañado"));
        if (!told) {
            QCOMPARE(dialogs.messages(), QStringList());
            QCOMPARE(kept, QStringList());
            QCOMPARE(integrityOf(a), QStringLiteral("ok"));
            return;
        }
        QCOMPARE(kept.size(), 1);
        const QString keptPath = QDir(co.dir()).filePath(kept.constFirst());
        QVERIFY(contents(keptPath) == log);
        QCOMPARE(dialogs.messages().size(), 1);
        const QString notice = dialogs.messages().constFirst();
        // How much is missing: of the three saves, those past the two suppliers the company had.
        const int taken = int(suppliers.count(QLatin1Char(','))) - 1;
        const QString howMuch = taken == 0 ? QStringLiteral("3 grabaciones hechas antes de que el programa se cerrara sin "
                                                            "terminar, y ninguna se pudo aplicar")
            : taken == 1 ? QStringLiteral("3 grabaciones hechas antes de que el programa se cerrara sin terminar: solo la "
                                          "primera se aplicó al archivo, y las 2 siguientes, de la grabación 2 a la 3, no "
                                          "están en la empresa")
                         : QStringLiteral("3 grabaciones hechas antes de que el programa se cerrara sin terminar, y la "
                                          "última de ellas no se pudo aplicar");
        // A header that cannot be read says nothing of the saves behind it.
        const bool uncounted = damage.contains(QStringLiteral("mágico")) || damage.contains(QStringLiteral("tamaño"))
            || damage.endsWith(QStringLiteral("sal"));
        QVERIFY2(notice.contains(uncounted ? QStringLiteral("no se pudo aplicar completo") : howMuch), qPrintable(notice));
        QVERIFY2(notice.contains(QStringLiteral("antes de volver a ingresar alguno")), qPrintable(notice));
        QVERIFY2(!notice.contains(QStringLiteral("transacción")), qPrintable(notice));
        QVERIFY2(notice.contains(QDir::toNativeSeparators(keptPath)), qPrintable(notice));

        // The damage is told once: a later session that ends in a crash (as
        // its files lie while it runs, with no index, as after a power cut)
        // leaves a log whose every row is written in with nothing told.
        {
            Writer w(QStringLiteral("empresa"), a);
            QCOMPARE(w.run("INSERT INTO Proveedores (IdProveedor, Nombre) VALUES ('A6', 'DESPUES')"), QStringLiteral("ok"));
            w.kill();
        }
        const QString later = QDir(co.dir()).filePath(QStringLiteral("despues.db"));
        QVERIFY(QFile::copy(a, later));
        QVERIFY(QFile::copy(logPath, later + QStringLiteral("-wal")));
        dialogs.clear();
        QCOMPARE(companyOf(later), QStringLiteral("EMPRESA A: ") + suppliers + QStringLiteral(",A6"));
        QCOMPARE(takeLogNoticesOf(later), QStringList());
        QCOMPARE(keptLogs(later, QStringLiteral("dañado")), QStringList());

        // Opened again: nothing more to tell, the kept log as it was.
        CloseConnection();
        companydb::pool().release(a);
        QCOMPARE(integrityOf(a), QStringLiteral("ok"));
        QCOMPARE(nameShown(), QStringLiteral("EMPRESA A"));
        CloseConnection();
        QCOMPARE(dialogs.messages(), QStringList());
        QCOMPARE(keptLogs(a, QStringLiteral("dañado")), kept);
        QVERIFY(contents(keptPath) == log);
    }

    // An open refused after the log beside the file was set aside leaves
    // beside it only that log, under its kept name, with the file's copy kept
    // with it, and its notice does not say the company was opened.
    void aRefusedOpenLeavesOnlyTheKeptLog_data()
    {
        QTest::addColumn<QString>("refusal");
        QTest::newRow("a copy's log beside a file of a newer program")
            << QStringLiteral("fue creada por una version mas reciente del programa");
    }
    void aRefusedOpenLeavesOnlyTheKeptLog()
    {
        QFETCH(QString, refusal);
        test::TestCompany co;
        const QString a = co.dbPath();
        const QString other = QDir(co.dir()).filePath(QStringLiteral("otra.db"));
        divergedCopy(a, other);
        QCOMPARE(runAlone(a, "PRAGMA user_version = 100000"), QStringLiteral("ok"));
        QVERIFY(QFile::copy(other + QStringLiteral("-wal"), a + QStringLiteral("-wal")));
        const QByteArray file = contents(a), log = contents(a + QStringLiteral("-wal"));
        QVERIFY(log.size() > 32);
        const QString name = QFileInfo(a).fileName();
        QStringList before = beside(a);
        QCOMPARE(before, QStringList({name, name + QStringLiteral("-wal")}));

        ScriptedDialogs dialogs;
        nameShown();
        CloseConnection();
        companydb::pool().release(a);
        const QString told = dialogs.messages().join(QLatin1Char('\n'));
        QVERIFY2(told.contains(refusal), qPrintable(told));
        QVERIFY2(told.contains(kNotContinued), qPrintable(told));
        QVERIFY2(told.contains(QStringLiteral("el archivo de la empresa no se modificó")), qPrintable(told));
        QVERIFY2(!told.contains(QStringLiteral("se abrió")), qPrintable(told));
        QVERIFY(contents(a) == file);
        const QStringList kept = keptLogs(a);
        QCOMPARE(kept.size(), 1);
        QCOMPARE(contents(QDir(co.dir()).filePath(kept.constFirst())), log);
        // With the file as it was kept beside it.
        QVERIFY(contents(keptFileWith(a, kept.constFirst())) == file);
        before.removeOne(name + QStringLiteral("-wal"));
        before << kept.constFirst() << QFileInfo(keptFileWith(a, kept.constFirst())).fileName();
        before.sort();
        QCOMPARE(beside(a), before);
    }
    // What a kept log held is read back as the README says, word for word,
    // after the company went on saving: the file as it was, kept beside the
    // log, takes it in another folder through SQLite's own tool, which finds
    // the result whole; the company file, with its later saves, is left as
    // it is. A damaged log gives back what SQLite takes of it. The notice
    // names the pair and says whether the open changed the company file.
    void theReadmesStepsReadAKeptLogBack_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("heldBack");   // the company's suppliers in what the steps give back
        QTest::newRow("the file's own log, both values of the record garbled in place")
            << "ajeno" << "valor+valor" << "A1,A2,A3,A4,A5";
        for (const char* first : {"celda", "ceros"})
            for (const char* second : {"celda", "ceros"})
                QTest::addRow("the file's own log, neither page of the record read (%s, %s)", first, second)
                    << "sin-comprobar" << QStringLiteral("%1+%2").arg(QLatin1String(first), QLatin1String(second))
                    << "A1,A2,A3,A4,A5";
        QTest::newRow("a frame of the second of three saves garbled, no index") << "dañado" << "medio" << "A1,A2,A3";
        QTest::newRow("the last save's commit frame garbled, counted by the index")
            << "dañado" << "último" << "A1,A2,A3,A4";
    }
    void theReadmesStepsReadAKeptLogBack()
    {
        QFETCH(QString, kind);
        QFETCH(QString, damage);
        QFETCH(QString, heldBack);
        const bool damagedLog = kind == QStringLiteral("dañado");
        test::TestCompany co;
        const QString a = co.dbPath();
        crashedWithThreeSaves(a, damagedLog ? damage : QString());
        if (!damagedLog) damageBothRecords(a, damage);
        const QByteArray file = contents(a), log = contents(a + QStringLiteral("-wal"));

        ScriptedDialogs dialogs;
        QCOMPARE(nameShown(), QStringLiteral("EMPRESA A"));
        CloseConnection();
        companydb::pool().release(a);
        const QString atOpen = suppliersIn(a);
        QCOMPARE(atOpen, damagedLog ? heldBack : QStringLiteral("A1,A2"));
        const QStringList kept = keptLogs(a, kind);
        QCOMPARE(kept.size(), 1);
        const QString keptLog = QDir(co.dir()).filePath(kept.constFirst());
        const QString keptFile = keptFileWith(a, kept.constFirst());
        QVERIFY(contents(keptLog) == log);
        QVERIFY(contents(keptFile) == file);
        QCOMPARE(dialogs.messages().size(), 1);
        const QString notice = dialogs.messages().constFirst();
        QVERIFY2(notice.contains(QDir::toNativeSeparators(keptLog)), qPrintable(notice));
        QVERIFY2(notice.contains(QDir::toNativeSeparators(keptFile)), qPrintable(notice));
        QVERIFY2(notice.contains(QStringLiteral("archivo README")), qPrintable(notice));
        if (!damagedLog) {
            // Said as the open did it.
            const bool unchanged = contents(a) == file;
            QCOMPARE(notice.contains(QStringLiteral("el archivo de la empresa no se modificó")), unchanged);
            QCOMPARE(notice.contains(QStringLiteral("se rehízo el control de grabaciones")), !unchanged);
            QCOMPARE(unchanged, kind == QLatin1String("ajeno"));
        }

        // The company goes on: a save closed, one in a log its program left.
        QCOMPARE(writeClosed(a, "INSERT INTO Proveedores (IdProveedor, Nombre) VALUES ('A7', 'DESPUES')"),
                 QStringLiteral("ok"));
        QCOMPARE(runAndCrash(a, {"INSERT INTO Proveedores (IdProveedor, Nombre) VALUES ('A8', 'DESPUES')"}),
                 QStringLiteral("ok"));
        dialogs.clear();
        QCOMPARE(companyOf(a), QStringLiteral("EMPRESA A: ") + atOpen + QStringLiteral(",A7,A8"));
        QCOMPARE(dialogs.messages(), QStringList());
        companydb::pool().release(a);
        const QMap<QString, QByteArray> company = filesBeside(a);

        const QTemporaryDir elsewhere;
        const QString folder = QDir(elsewhere.path()).filePath(QStringLiteral("recuperada"));
        const QStringList printed = followTheReadme(a, kept.constFirst(), folder).split(QLatin1Char('\n'));
        QCOMPARE(printed.size(), 3);
        QVERIFY2(QRegularExpression(QStringLiteral("^0\\|\\d+\\|\\d+$")).match(printed.at(0)).hasMatch(),
                 qPrintable(printed.join(QLatin1Char('\n'))));
        QCOMPARE(printed.at(1), QStringLiteral("ok"));
        QCOMPARE(printed.at(2), QStringLiteral("EMPRESA A"));
        const QString taken = QDir(folder).filePath(QStringLiteral("empresa.db"));
        QCOMPARE(suppliersIn(taken), heldBack);
        QCOMPARE(integrityOf(taken), QStringLiteral("ok"));
        // The company file, its later saves in it, as it was.
        QVERIFY(filesBeside(a) == company);
        QCOMPARE(companyOf(a), QStringLiteral("EMPRESA A: ") + atOpen + QStringLiteral(",A7,A8"));
    }

    // A copy kept with a log that cannot be made (no room for it left on
    // the disk) moves nothing: the open is refused in Spanish, saying so,
    // and the file, its log and its index stay byte for byte as they were
    // (nothing else is left beside them);
    // the next open with room keeps the pair and tells it.
    void aKeptCopyWithoutRoomMovesNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("room");   // left for any file the open writes
        for (const char* kind : {"ajeno", "sin-comprobar", "dañado"})
            for (const char* room : {"ninguno", "la mitad del archivo", "el archivo menos un byte"})
                QTest::addRow("%s, room: %s", kind, room) << QString::fromUtf8(kind) << QString::fromUtf8(room);
    }
    void aKeptCopyWithoutRoomMovesNothing()
    {
        QFETCH(QString, kind);
        QFETCH(QString, room);
        test::TestCompany co;
        const QString a = co.dbPath();
        if (kind == QLatin1String("ajeno")) {
            const QString other = QDir(co.dir()).filePath(QStringLiteral("otra.db"));
            divergedCopy(a, other);
            QVERIFY(QFile::copy(other + QStringLiteral("-wal"), a + QStringLiteral("-wal")));
        } else {
            crashedWithThreeSaves(a, kind == QStringLiteral("dañado") ? QStringLiteral("último") : QString());
            if (kind == QLatin1String("sin-comprobar")) damageBothRecords(a, QStringLiteral("ceros+ceros"));
        }
        const QMap<QString, QByteArray> before = filesBeside(a);
        const QByteArray file = contents(a), log = contents(a + QStringLiteral("-wal"));
        const qint64 limit = room == QLatin1String("ninguno") ? 0
            : room == QLatin1String("la mitad del archivo")   ? file.size() / 2
                                                              : file.size() - 1;

        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KELO_LIMITE"), QString::number(limit));
        p.setProcessEnvironment(env);
        p.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kOpener), a});
        QVERIFY(p.waitForFinished(60000));
        const QString answer = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
        QVERIFY2(answer.startsWith(QStringLiteral("error No se puede abrir la base de datos de la empresa")),
                 qPrintable(answer));
        QVERIFY2(answer.contains(QStringLiteral("no se pudo")), qPrintable(answer));
        QVERIFY2(answer.contains(QStringLiteral("copia")), qPrintable(answer));
        // As they were; an index that was not there is made empty, as SQLite's first connection makes it.
        QMap<QString, QByteArray> after = filesBeside(a);
        const QString index = QFileInfo(a).fileName() + QStringLiteral("-shm");
        if (!before.contains(index) && after.value(index).isEmpty()) after.remove(index);
        QVERIFY(after == before);

        ScriptedDialogs dialogs;
        QCOMPARE(nameShown(), QStringLiteral("EMPRESA A"));
        CloseConnection();
        companydb::pool().release(a);
        const QStringList kept = keptLogs(a, kind);
        QCOMPARE(kept.size(), 1);
        QVERIFY(contents(QDir(co.dir()).filePath(kept.constFirst())) == log);
        QVERIFY(contents(keptFileWith(a, kept.constFirst())) == file);
        QCOMPARE(dialogs.messages().size(), 1);
    }

    // A company named through a link (the file's, or its folder's) that is
    // changed to another file, a copy of it or another company, while an
    // open looks the name up: the connection the program keeps is found
    // again by the file it has open, and a save made once the link leads
    // back to the first file goes into that file.
    void aConnectionKeptThroughALinkIsOfTheFileItHas_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::addColumn<QString>("other");   // "copia" of the file, or "otra" company
        for (const char* other : {"copia", "otra"}) {
            QTest::addRow("the file's link changed to %s", other) << false << QString::fromLatin1(other);
            QTest::addRow("the folder's link changed to %s", other) << true << QString::fromLatin1(other);
        }
    }
    void aConnectionKeptThroughALinkIsOfTheFileItHas()
    {
        QFETCH(bool, folder);
        QFETCH(QString, other);
        Linked linked(folder);
        const QString &a = linked.a, &b = linked.b, &given = linked.given;
        makeCompany(a, QStringLiteral("EMPRESA A"), QStringLiteral("\"A1\",\"A2\""), 0);
        linked.makeOther(other);
        const auto leadTo = [&](const QString& file) { QVERIFY(linked.leadTo(file)); };
        leadTo(a);
        QCOMPARE(writeKept(given, "L1"), QStringLiteral("ok"));
        companydb::pool().release(given);
        // Changed right after the open looked at the name.
        g_statName = QFile::encodeName(given);
        g_atStat = [&] { leadTo(b); };
        QCOMPARE(writeKept(given, "L2"), QStringLiteral("ok"));
        QVERIFY(!g_atStat);
        leadTo(a);
        QCOMPARE(writeKept(given, "L3"), QStringLiteral("ok"));
        companydb::pool().release(given);
        const QString first = other == QLatin1String("copia") ? QStringLiteral("A1,A2") : QStringLiteral("B1,B2");
        QCOMPARE(suppliersIn(a), QStringLiteral("A1,A2,L1,L3"));
        QCOMPARE(suppliersIn(b), first + QStringLiteral(",L2"));
        companydb::pool().release(a);
        companydb::pool().release(b);
    }

    // A damaged log kept beside a company named through a link (the file's,
    // or its folder's) is told once: its notice, taken by the name the user
    // gave, is marked shown by that name even when the link was changed to
    // another file (a copy of it, or another company) while the notice was on
    // screen, and no later open tells it again.
    void aNoticeShownThroughAChangedLinkIsToldNoMore_data() { aConnectionKeptThroughALinkIsOfTheFileItHas_data(); }
    void aNoticeShownThroughAChangedLinkIsToldNoMore()
    {
        QFETCH(bool, folder);
        QFETCH(QString, other);
        Linked linked(folder);
        const QString &a = linked.a, &b = linked.b, &given = linked.given;
        crashedWithThreeSaves(a, QStringLiteral("último"));
        linked.makeOther(other);
        const auto leadTo = [&](const QString& file) { QVERIFY(linked.leadTo(file)); };
        leadTo(a);
        QStringList told;
        {
            auto db = CompanyDb::open(given);
            // Taken to be shown, as the program's connection takes them.
            told = companydb::takeLogNotices(given);
        }
        QCOMPARE(told.size(), 1);
        QVERIFY2(told.constFirst().contains(QStringLiteral("está dañado")), qPrintable(told.constFirst()));
        // Changed while the notice is on screen; then answered.
        leadTo(b);
        companydb::logNoticesShown(given);
        // The mark that keeps it told is gone.
        QCOMPARE(beside(a).filter(QStringLiteral("sin-avisar")), QStringList());
        companydb::pool().release(given);
        companydb::pool().release(a);
        leadTo(a);
        {
            auto db = CompanyDb::open(given);
        }
        QCOMPARE(takeLogNoticesOf(given), QStringList());
        {
            auto db = CompanyDb::open(a);
        }
        QCOMPARE(takeLogNoticesOf(a), QStringList());
        QCOMPARE(keptLogs(a, QStringLiteral("dañado")).size(), 1);
        companydb::pool().release(given);
        companydb::pool().release(a);
        companydb::pool().release(b);
    }

    // The login's own write that puts a user's older password hash in the
    // current way (once proved) is no clerk's save: a damaged log's notice
    // counts the three saves made after it, whichever one is damaged. A
    // user's own change of password is a save.
    void theLoginsNewHashIsNoSaveInTheNotice_data()
    {
        QTest::addColumn<QString>("salt");     // the user's salt before
        QTest::addColumn<QString>("first");    // "ingreso": the login; "cambio": the user changes the password
        QTest::addColumn<QString>("damaged");  // "final": the last save's commit frame; "segunda": the second's first frame
        QTest::addColumn<QString>("words");
        const QString held = QStringLiteral("las últimas %1 grabaciones hechas antes de que el programa se cerrara sin terminar");
        const QString last = QStringLiteral(", y la última de ellas no se pudo aplicar al archivo");
        for (const char* salt : {"viejasal", "pbkdf2-sha256$1000$00112233445566778899aabbccddeeff"}) {
            QTest::addRow("salt %s, the login, the last save damaged", salt) << salt << "ingreso" << "final" << held.arg(3) + last;
            QTest::addRow("salt %s, the login, the second save damaged", salt)
                << salt << "ingreso" << "segunda"
                << held.arg(3) + QStringLiteral(": solo la primera se aplicó al archivo, y las 2 siguientes, de la grabación 2 "
                                                "a la 3, no están en la empresa");
        }
        QTest::newRow("a change of password, the last save damaged")
            << "viejasal" << "cambio" << "final" << held.arg(4) + last;
        QTest::newRow("a change of password, the second save damaged")
            << "viejasal" << "cambio" << "segunda"
            << held.arg(4) + QStringLiteral(": solo las primeras 2 se aplicaron al archivo, y las 2 siguientes, de la "
                                            "grabación 3 a la 4, no están en la empresa");
    }
    void theLoginsNewHashIsNoSaveInTheNotice()
    {
        QFETCH(QString, salt);
        QFETCH(QString, first);
        QFETCH(QString, damaged);
        QFETCH(QString, words);
        test::TestCompany co;
        const QString a = co.dbPath();
        makeCompany(a, QStringLiteral("EMPRESA A"), QStringLiteral("\"A1\",\"A2\""), 0);
        QCOMPARE(writeClosed(a, QStringLiteral("INSERT INTO Usuarios (IdUsuario, Nombre, Salt, Clave, ResetPassword, Activo) "
                                               "VALUES ('CAJERO', 'CAJERO', '%1', kelo_pwhash('clave', '%1'), 0, 1)")
                                    .arg(salt)
                                    .toUtf8()
                                    .constData()),
                 QStringLiteral("ok"));
        {
            Writer w(QStringLiteral("empresa"), a);
            // As the login checks the password (the program's iterations are the full ones there), or as the
            // user changes it (answered ERROR 1: stored).
            if (first == QLatin1String("ingreso"))
                QCOMPARE(w.run("CALL zebGetUsuarios 03 {\"IdUsuario\": \"CAJERO\", \"Contrasena\": \"clave\"}"),
                         QStringLiteral("ok"));
            else
                QCOMPARE(w.run("CALL zebSetUsuarios 02 {\"IDUSUARIO\": \"CAJERO\", \"CLAVE\": \"clave\", \"NUEVA\": \"otra\"}"),
                         QStringLiteral("error 1"));
            for (int n = 3; n <= 5; ++n) QCOMPARE(w.run(supplierSave(n)), QStringLiteral("ok"));
            w.kill();
        }
        QByteArray log = contents(a + QStringLiteral("-wal"));
        const std::vector<qsizetype> commits = commitFrames(log);
        // The new hash, then the three saves.
        QCOMPARE(commits.size(), size_t(4));
        const qsizetype page = be32In(log, 8), frame = 24 + page;
        const qsizetype at = damaged == QLatin1String("final") ? commits.back() : commits[1] + frame;
        log.replace(at + 24 + page / 2, 64, QByteArray(64, 'Z'));
        putBytes(a + QStringLiteral("-wal"), log);
        {
            auto db = CompanyDb::open(a);
        }
        const QStringList told = takeLogNoticesOf(a);
        QCOMPARE(told.size(), 1);
        QVERIFY2(told.constFirst().contains(words), qPrintable(told.constFirst()));
        companydb::pool().release(a);
        QCOMPARE(suppliersIn(a),
                 damaged == QLatin1String("final") ? QStringLiteral("A1,A2,A3,A4") : QStringLiteral("A1,A2,A3"));
        // The user's hash is the current one either way.
        QVERIFY(readAlone(a, "SELECT Salt FROM Usuarios WHERE IdUsuario = 'CAJERO'")
                    .startsWith(QStringLiteral("pbkdf2-sha256$600000$")));
    }

    // A tool's writes and then its VACUUM, killed, on a copy of the file
    // taken before the program saved more in the file: the VACUUM rewrites
    // the copy's record, so the log is another copy's, set aside and told;
    // the company keeps the save. Read-only, nothing moves, told once.
    void aCopysToolLogWithItsVacuumIsKeptAside_data()
    {
        QTest::addColumn<QByteArray>("tool");
        QTest::addColumn<bool>("readOnly");
        for (const bool readOnly : {false, true}) {
            const char* how = readOnly ? ", the file read-only" : "";
            QTest::addRow("rows deleted, then VACUUM%s", how)
                << QByteArray("DELETE FROM Proveedores WHERE IdProveedor LIKE 'X000%'; VACUUM") << readOnly;
            QTest::addRow("a row changed and one added, then VACUUM%s", how)
                << QByteArray("UPDATE Proveedores SET Nombre = 'CAMBIADO' WHERE IdProveedor = 'A1'; "
                              "INSERT INTO Proveedores (IdProveedor, Nombre) VALUES ('B1', 'DE LA COPIA'); VACUUM")
                << readOnly;
        }
    }
    void aCopysToolLogWithItsVacuumIsKeptAside()
    {
        QFETCH(QByteArray, tool);
        QFETCH(bool, readOnly);
        test::TestCompany co;
        const QString a = co.dbPath();
        const QString other = QDir(co.dir()).filePath(QStringLiteral("otra.db"));
        makeCompany(a, QStringLiteral("EMPRESA A"), QStringLiteral("\"A1\",\"A2\""), 40);
        QVERIFY(QFile::copy(a, other));
        QCOMPARE(writeClosed(a, "INSERT INTO Proveedores (IdProveedor, Nombre) VALUES ('A3', 'DEL ARCHIVO')"),
                 QStringLiteral("ok"));
        const QString expected = companyOf(a);
        QCOMPARE(expected, QStringLiteral("EMPRESA A: A1,A2,A3"));
        companydb::pool().release(a);
        QCOMPARE(runAndCrash(other, {tool.toStdString()}, QStringLiteral("base")), QStringLiteral("ok"));
        QVERIFY(QFile::copy(other + QStringLiteral("-wal"), a + QStringLiteral("-wal")));
        const QByteArray file = contents(a), log = contents(a + QStringLiteral("-wal"));
        QVERIFY(log.size() > 32);
        const QStringList before = beside(a);

        for (int open = 0; open < (readOnly ? 2 : 1); ++open) {
            if (readOnly) QVERIFY(QFile::setPermissions(a, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
            ScriptedDialogs dialogs;
            QCOMPARE(nameShown(), QStringLiteral("EMPRESA A"));
            CloseConnection();
            const QString shown = companyOf(a);
            companydb::pool().release(a);
            const QStringList told = dialogs.messages() + takeLogNoticesOf(a);
            if (readOnly) QVERIFY(QFile::setPermissions(a, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
            QCOMPARE(shown, expected);
            QVERIFY(contents(a) == file);
            if (open == 1) {
                // Opened again while the log stays as it is: nothing more to tell.
                QCOMPARE(told, QStringList());
                continue;
            }
            QCOMPARE(told.size(), 1);
            QVERIFY2(told.constFirst().contains(kNotContinued), qPrintable(told.constFirst()));
            if (readOnly) {
                QVERIFY2(told.constFirst().contains(QStringLiteral("quedaron como estaban")), qPrintable(told.constFirst()));
                QVERIFY(contents(a + QStringLiteral("-wal")) == log);
                QCOMPARE(beside(a), before);
            } else {
                const QStringList kept = keptLogs(a);
                QCOMPARE(kept.size(), 1);
                QCOMPARE(contents(QDir(co.dir()).filePath(kept.constFirst())), log);
                QVERIFY2(told.constFirst().contains(QDir(co.dir()).filePath(kept.constFirst())),
                         qPrintable(told.constFirst()));
            }
        }
        QCOMPARE(integrityOf(a), QStringLiteral("ok"));
    }
};

int main(int argc, char** argv)
{
    if (argc == 3 && qstrcmp(argv[1], kOpener) == 0) {
        QCoreApplication app(argc, argv);
        return opener(QString::fromLocal8Bit(argv[2]));
    }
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
