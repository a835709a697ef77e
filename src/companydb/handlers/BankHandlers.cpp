#include "HandlerKit.h"
#include "Handlers.h"
#include "companydb/SharedAccess.h"
#include "calls/ServerCalls.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// Banks: cheque numbers drawn from the series of an account and given back.
// Each option runs in one transaction; refusals come back in the Error column.

namespace kelo::companydb {

namespace {

// This program's mark on the cheque numbers it reserves in one company file:
// a random name, and a file of that name in a folder beside the company file
// that the program keeps locked while it runs. The system drops the lock when
// the program ends, however it ends, so a reservation whose file is no longer
// locked was left by a program that is gone. The mark also remembers the
// number the program drew last from each series: a give-back frees that one.
class ProgramMark {
public:
    static ProgramMark& of(const QString& dbPath)
    {
        static Registry registry;
        std::lock_guard<std::mutex> lock(registry.mutex);
        QString key = QFileInfo(dbPath).canonicalFilePath();
        if (key.isEmpty()) key = QFileInfo(dbPath).absoluteFilePath();
        auto it = registry.marks.find(key);
        if (it == registry.marks.end()) it = registry.marks.emplace(key, ProgramMark(key)).first;
        return it->second;
    }

    const QString& name() const { return m_name; }

    // Creates and locks the mark's file; false when it cannot be held.
    bool hold()
    {
        if (m_fd >= 0) return true;
        // Whoever may write the company file draws numbers too: the folder
        // and the marks give the access the company file gives.
        struct stat company {};
        if (::stat(QFile::encodeName(m_company).constData(), &company) != 0) return false;
        const mode_t fileMode = company.st_mode & 0666;
        const QByteArray folder = QFile::encodeName(m_folder);
        if (::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST) return false;
        shareLikeCompanyFile(folder, company);
        const QByteArray path = QFile::encodeName(QDir(m_folder).filePath(m_name));
        const int fd = ::open(path.constData(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) return false;
        if (fileMode != 0600) (void)::fchmod(fd, fileMode | S_IRUSR | S_IWUSR);
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            ::unlink(path.constData());
            return false;
        }
        m_fd = fd;
        return true;
    }

    // True when the program that left the mark name is no longer running.
    bool isGone(const QString& name) const
    {
        static const QRegularExpression form(QStringLiteral("^[0-9a-f]{32}$"));
        if (name == m_name) return false;
        // No mark (a number reserved before marks were kept) or no mark of ours.
        if (!form.match(name).hasMatch()) return true;
        const QByteArray path = QFile::encodeName(QDir(m_folder).filePath(name));
        // A lock is tested through any handle: reading the mark is enough.
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) return errno == ENOENT;
        const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (free) ::unlink(path.constData());
        ::close(fd);
        return free;
    }

    std::map<qint64, qint64> lastDrawn;   // series -> number

private:
    struct Registry {
        std::mutex mutex;
        std::map<QString, ProgramMark> marks;
    };

    explicit ProgramMark(const QString& dbPath) : m_company(dbPath), m_folder(dbPath + QStringLiteral("-sesiones"))
    {
        QRandomGenerator* g = QRandomGenerator::system();
        for (int i = 0; i < 4; ++i) m_name += QStringLiteral("%1").arg(g->generate(), 8, 16, QLatin1Char('0'));
    }

public:
    ProgramMark(ProgramMark&& o) noexcept
        : lastDrawn(std::move(o.lastDrawn)), m_company(std::move(o.m_company)), m_folder(std::move(o.m_folder)),
          m_name(std::move(o.m_name)), m_fd(o.m_fd)
    {
        o.m_fd = -1;
    }
    ProgramMark(const ProgramMark&) = delete;
    ProgramMark& operator=(const ProgramMark&) = delete;
    // A program that closes takes its mark away: what it still held is given back.
    ~ProgramMark()
    {
        if (m_fd < 0) return;
        ::unlink(QFile::encodeName(QDir(m_folder).filePath(m_name)).constData());
        ::close(m_fd);
    }

private:
    QString m_company;
    QString m_folder;
    QString m_name;
    int m_fd = -1;
};

Value key(qint64 id) { return Value::number(double(id)); }

RowSet numberAnswer(const QString& error, const Value& number) { return answer(error, {{"Corre", number}}); }

// A cheque number already on a movement of the account (any state).
bool chequeUsed(CompanyDb& db, qint64 account, qint64 number)
{
    return query(db,
                 "SELECT 1 FROM BancosMovimientos m JOIN BancosTransacciones t "
                 "  ON t.IdTipoTransaccion = m.IdTipoTransaccion AND t.Parametro = 'Cheque' "
                 "WHERE m.IdBancoCuenta = @C AND m.Numero = @N",
                 params({{"C", key(account)}, {"N", Value::text(QString::number(number))}}))
               .size()
        > 0;
}

qint64 nextTurn(CompanyDb& db)
{
    return query(db, "SELECT coalesce(max(Turno), 0) + 1 FROM BancosCorrelativosNumeros").at(0, 0).toInt();
}

// Option 14: the next cheque number of a series, reserved for this program
// until the cheque is registered or the number is given back. Numbers given
// back, or held by a program that is gone, go first; numbers already on a
// movement of the account are skipped.
RowSet drawNumber(CompanyDb& db, const Params& p)
{
    Transaction tx(db);
    const qint64 series = p.get(QStringLiteral("IdTabla")).toInt();
    RowSet s = query(db,
                     "SELECT IdBancoCuenta, Siguiente, Final, Activa FROM BancosCorrelativos WHERE IdTabla = @S",
                     params({{"S", key(series)}}));
    if (s.size() == 0 || s.at(0, QStringLiteral("Activa")).toInt() != 1)
        return numberAnswer(QStringLiteral("Debe seleccionar una serie de cheques activa."), {});
    const qint64 account = s.at(0, QStringLiteral("IdBancoCuenta")).toInt();
    ProgramMark& me = ProgramMark::of(db.path());
    if (!me.hold())
        return numberAnswer(QStringLiteral("No se pudo reservar un numero de cheque: no se puede escribir junto al "
                                           "archivo de la empresa."),
                            {});
    const Value mark = Value::text(me.name());

    // Numbers held by programs that are gone (ended or broken off) go back first.
    RowSet held = query(db,
                        "SELECT Numero, coalesce(Sesion, '') FROM BancosCorrelativosNumeros "
                        "WHERE IdCorrelativo = @S AND Estado = 'R'",
                        params({{"S", key(series)}}));
    for (int i = 0; i < held.size(); ++i) {
        if (!me.isGone(held.at(i, 1).toString())) continue;
        query(db,
              "UPDATE BancosCorrelativosNumeros SET Estado = 'D', Sesion = NULL WHERE IdCorrelativo = @S AND Numero = @N",
              params({{"S", key(series)}, {"N", held.at(i, 0)}}));
    }

    RowSet back = query(db,
                        "SELECT Numero FROM BancosCorrelativosNumeros WHERE IdCorrelativo = @S AND Estado = 'D' "
                        "ORDER BY Numero",
                        params({{"S", key(series)}}));
    for (int i = 0; i < back.size(); ++i) {
        const qint64 n = back.at(i, 0).toInt();
        if (chequeUsed(db, account, n)) {
            query(db, "DELETE FROM BancosCorrelativosNumeros WHERE IdCorrelativo = @S AND Numero = @N",
                  params({{"S", key(series)}, {"N", key(n)}}));
            continue;
        }
        query(db,
              "UPDATE BancosCorrelativosNumeros SET Estado = 'R', Turno = @T, Fecha = GETDATE(), Sesion = @M "
              "WHERE IdCorrelativo = @S AND Numero = @N",
              params({{"S", key(series)}, {"N", key(n)}, {"T", key(nextTurn(db))}, {"M", mark}}));
        tx.commit();
        me.lastDrawn[series] = n;
        return numberAnswer(QString(), key(n));
    }

    qint64 n = s.at(0, QStringLiteral("Siguiente")).toInt();
    const qint64 last = s.at(0, QStringLiteral("Final")).toInt();
    auto taken = [&](qint64 x) {
        return chequeUsed(db, account, x)
            || query(db, "SELECT 1 FROM BancosCorrelativosNumeros WHERE IdCorrelativo = @S AND Numero = @N",
                     params({{"S", key(series)}, {"N", key(x)}}))
                       .size()
                   > 0;
    };
    while (n <= last && taken(n)) ++n;
    if (n > last)
        return numberAnswer(QStringLiteral("La serie de cheques ya no tiene numeros disponibles."), {});
    query(db,
          "INSERT INTO BancosCorrelativosNumeros (IdCorrelativo, Numero, Estado, Turno, Fecha, Sesion) "
          "VALUES (@S, @N, 'R', @T, GETDATE(), @M)",
          params({{"S", key(series)}, {"N", key(n)}, {"T", key(nextTurn(db))}, {"M", mark}}));
    query(db, "UPDATE BancosCorrelativos SET Siguiente = @N + 1 WHERE IdTabla = @S",
          params({{"S", key(series)}, {"N", key(n)}}));
    tx.commit();
    me.lastDrawn[series] = n;
    return numberAnswer(QString(), key(n));
}

// Option 15: the number this program drew last from the series, not yet on
// a cheque, goes back to be drawn again. Numbers other programs hold stay
// theirs, whichever was drawn last.
RowSet giveNumberBack(CompanyDb& db, const Params& p)
{
    Transaction tx(db);
    const qint64 series = p.get(QStringLiteral("IdTabla")).toInt();
    ProgramMark& me = ProgramMark::of(db.path());
    const auto drawn = me.lastDrawn.find(series);
    if (drawn == me.lastDrawn.end()) return answer(QString());
    query(db,
          "UPDATE BancosCorrelativosNumeros SET Estado = 'D', Sesion = NULL "
          "WHERE IdCorrelativo = @S AND Numero = @N AND Estado = 'R' AND Sesion = @M",
          params({{"S", key(series)}, {"N", key(drawn->second)}, {"M", Value::text(me.name())}}));
    tx.commit();
    me.lastDrawn.erase(drawn);
    return answer(QString());
}

} // namespace

void registerBankHandlers()
{
    CompanyDb::registerHandler(calls::GetBancosCatalogo::DrawChequeNumber, drawNumber);
    CompanyDb::registerHandler(calls::GetBancosCatalogo::GiveChequeNumberBack, giveNumberBack);
}

KELO_HANDLERS(registerBankHandlers)

} // namespace kelo::companydb
