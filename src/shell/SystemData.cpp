/*
 * Loads the company settings from SYSDATA into the login state after checking that the row holds
 * the columns every screen needs. It also builds the company connection strings, applies the
 * regional-settings rule and stamps the user's last login. A stamp that fails is kept in one
 * pending record, and a one-minute timer retries it on a separate connection until it goes in.
 * LoadFelSettings separately reads the electronic-invoice parameters and the debug flag.
 */
#include "SystemData.h"
#include "calls/ServerCalls.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/LoginState.h"
#include "shell/shared/ProgramEnd.h"
#include "shell/shared/zCommon.h"
#include "platform/os/IniFile.h"
#include "platform/os/Registry.h"
#include "platform/ui/UserDialogs.h"
#include <QPixmap>
#include <QTimer>

namespace kelo {

QString DatabasePassword()
{
    // The environment value wins; with no value there and no ini path, the result is empty.
    const QString env = qEnvironmentVariable("KELO_DB_PASSWORD");
    if (!env.isEmpty()) return env;
    if (ls().IniPath.isEmpty()) return {};
    return ReadIni(ls().IniPath, QStringLiteral("GENERAL"), QStringLiteral("DBPASSWORD"), QString());
}

QString CompanyConnectionString(const QString& server)
{
    return QStringLiteral("Provider=SQLOLEDB.1;Password=") + DatabasePassword()
        + QStringLiteral(";Persist Security Info=True;User ID=zeb;Initial Catalog=CorvanaCore;Data Source=") + server
        + QStringLiteral(";Network Library=dbmssocn");
}

namespace {

QString textOf(const RowSet& rs, const char* column)
{
    return rs.field(QString::fromLatin1(column)).toString();
}

int wholeOf(const RowSet& rs, const char* column)
{
    return int(rs.field(QString::fromLatin1(column)).toInt());
}

// The settings row must exist and hold the three values every screen relies on.
QString missingSettings(const RowSet& rs)
{
    if (rs.eof())
        return QStringLiteral("No se encontraron los datos de la empresa (SYSDATA). "
                              "Consulte con el administrador del sistema.");
    QStringList missing;
    // A column counts as missing when it is absent or null, and names are listed in the loop's
    // order. For example, a null IVA and an absent LOGO_INDEX give "falta: IVA, LOGO_INDEX".
    for (const char* c : {"NOMCORP", "IVA", "LOGO_INDEX"})
        if (!rs.hasColumn(QString::fromLatin1(c)) || rs.field(QString::fromLatin1(c)).isNull())
            missing << QString::fromLatin1(c);
    // An empty string means nothing is missing; the caller treats any other text as a refusal to
    // show.
    if (missing.isEmpty()) return {};
    return QStringLiteral("Los datos de la empresa (SYSDATA) están incompletos, falta: %1. "
                          "Consulte con el administrador del sistema.")
        .arg(missing.join(QStringLiteral(", ")));
}

// True when at least one value had to be written.
bool applyRegionalSettings() { return WriteRegionalSettings(); }

// A last login that another copy's write kept out; tried again on its own
// connection, so an operation's MainConnection is never disturbed.
struct PendingLastLogin {
    QString user;
    QString connectionString;
    QTimer* timer = nullptr;
};

PendingLastLogin& pendingLastLogin()
{
    // There is only one record, so a later failed stamp replaces the user and connection string of
    // an earlier one.
    static PendingLastLogin p;
    return p;
}

ExecText lastLoginCommand(const QString& user)
{
    return ExecText::sql(QStringLiteral("Update Usuarios Set LastLogin=GetDate() Where IdUsuario=?"), {Value::text(user)});
}

void keepLastLoginForLater(const QString& user)
{
    PendingLastLogin& p = pendingLastLogin();
    p.user = user;
    // The connection string is captured now, so the retry writes to the same database even if the
    // login state changes later.
    p.connectionString = ls().ConnectionString;
    // The timer is created only once and owned by the zCommon instance; later calls only restart
    // it.
    if (!p.timer) {
        p.timer = new QTimer(&zCommon::instance());
        // 60000 ms is one minute between retries.
        p.timer->setInterval(60000);
        QObject::connect(p.timer, &QTimer::timeout, [] { WritePendingLastLogin(); });
    }
    p.timer->start();
}

} // namespace

bool LoadSystemData()
{
    OpenConnection(QString(), 0);
    // The open is judged by the state it left: a missing or closed MainConnection ends the load
    // before any query runs.
    if (!ls().MainConnection || !ls().MainConnection->isOpen()) {
        CloseConnection();
        return false;
    }

    RowSet rs = Exec(ExecText::sql(QStringLiteral("SELECT * FROM SYSDATA")));

    const QString refusal = missingSettings(rs);
    if (!refusal.isEmpty()) {
        // The row set is closed before its connection, and only then is the user shown the
        // refusal.
        rs.close();
        CloseConnection();
        ShowError(refusal);
        return false;
    }

    LoginState& s = ls();
    s.CompanyName = textOf(rs, "NOMCORP");
    // For example, an IVA of 12 gives an IvaRate of 0.12 and an IvaFactor of 1.12.
    const double iva = rs.field(QStringLiteral("IVA")).toDouble();
    s.IvaRate = iva / 100.0;
    s.IvaFactor = s.IvaRate + 1.0;
    s.LogoIndex = wholeOf(rs, "LOGO_INDEX");
    s.IdAgencia = textOf(rs, "IdAgencia");
    s.DIR1 = textOf(rs, "DIR1");
    s.DIR2 = textOf(rs, "DIR2");
    s.TEL = textOf(rs, "TEL");
    s.FAX = textOf(rs, "FAX");
    s.WEB = textOf(rs, "WEB");
    s.IdCentral = textOf(rs, "IdCentral");
    s.ContaFormatoCuentas = textOf(rs, "ContaFormatoCuentas");
    s.ConLogo = wholeOf(rs, "ConLogo");
    s.IdCliente = wholeOf(rs, "IdCliente");

    const Value logo = rs.field(QStringLiteral("LOGO"));
    // A null LOGO leaves the LogoIndex read from the row unchanged.
    if (!logo.isNull()) {
        QPixmap picture;
        // Bytes that are no picture leave the logo of LOGO_INDEX.
        if (picture.loadFromData(logo.toBlob())) {
            zCommon::instance().setCompanyLogo(picture);
            s.LogoIndex = 27;
        }
    }

    // The central connection string is built from the ConCentral column through
    // CompanyConnectionString.
    s.CentralConnectionString = CompanyConnectionString(textOf(rs, "ConCentral"));
    s.UserListSql = ExecText::call(calls::GetUsuarios::Choosable,
                                   {.keyword = QStringLiteral("EXEC"), .name = QStringLiteral("OPCION")});
    // All the values have been read from the row before it is closed.
    rs.close();

    // When IdCliente is 23, the short-circuit means the regional settings are not even written.
    // Otherwise, a write that changed anything ends the program, and the user must log in again.
    if (s.IdCliente != 23 && applyRegionalSettings()) {
        CloseConnection();
        showMessage(QStringLiteral("Se ha reconfigurado las opciones de fecha e idioma, debe ingresar nuevamente"),
                    QStringLiteral("Internacional"), UserDialogs::Icon::Information);
        EndProgram();
        return false;
    }

    // The stamp is no reason to refuse a login: when another copy holds the
    // file longer than the wait, it is written at the next chance.
    try {
        Exec(lastLoginCommand(s.CurrentUser));
        // A successful stamp drops any older pending one, so the next timer tick only stops the
        // timer.
        pendingLastLogin().user.clear();
    } catch (const DbError&) {
        // Only DbError is kept for later; any other exception leaves LoadSystemData with the main
        // connection still open.
        keepLastLoginForLater(s.CurrentUser);
    }
    CloseConnection();
    return true;
}

bool WritePendingLastLogin()
{
    PendingLastLogin& p = pendingLastLogin();
    // With nothing pending, the timer is stopped and the call reports success.
    if (p.user.isEmpty()) {
        if (p.timer) p.timer->stop();
        return true;
    }
    try {
        std::shared_ptr<Connection> c = Connection::forConnectionString(p.connectionString);
        c->open(p.connectionString, false, 0);
        // A failed execute closes the connection first and then reaches the outer catch as a
        // DbError.
        try {
            c->execute(lastLoginCommand(p.user));
        } catch (...) {
            c->close();
            throw;
        }
        c->close();
    } catch (const DbError&) {
        return false;   // the timer tries again
    }
    // The pending user is cleared only after the write succeeds.
    p.user.clear();
    if (p.timer) p.timer->stop();
    return true;
}

void LoadFelSettings()
{
    LoginState& s = ls();
    s.FelUsuario1 = GetParameter(QStringLiteral("FelUsuario1"));
    s.FelUsuario2 = GetParameter(QStringLiteral("FelUsuario2"));
    s.FelPassword1 = GetParameter(QStringLiteral("FelPassword1"));
    s.FelPassword2 = GetParameter(QStringLiteral("FelPassword2"));
    s.FelMail1 = GetParameter(QStringLiteral("FelMail1"));
    s.corpNIT = GetParameter(QStringLiteral("corpNIT"));
    // A DEBUG that is not a whole number keeps the debug view off.
    bool ok = false;
    // The value is trimmed before it is read, so " 1 " gives 1, while "yes" fails to parse and
    // gives 0.
    const int debug = ReadIni(s.IniPath, QStringLiteral("FEL"), QStringLiteral("DEBUG"), QStringLiteral("0"))
                          .trimmed()
                          .toInt(&ok);
    s.FelDebug = ok ? debug : 0;
}

} // namespace kelo
