/*
 * Connects to SQL Server or another ODBC source through the ODBC API and runs one statement at a
 * time, returning its last result set with columns. open translates the program's connection
 * string with toOdbc and allocates the environment and connection handles kept in Handles. If the
 * FreeTDS driver is not registered by name, open retries with the driver's library file. execute
 * allocates a statement, binds each value into a ParamBuf through bindParam, runs the text, and
 * reads the results with ResultReader, which picks a fetch type per column with kindOf. Driver
 * messages reach a DbError only after scrub has masked the password.
 */
#include "OdbcConnection.h"
#include "platform/data/DbError.h"
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QUtf8StringView>
#include <sql.h>
#include <sqlext.h>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

namespace kelo {

namespace {

// Both success codes count, because SQL_SUCCESS_WITH_INFO only adds diagnostics to a call that
// worked.
bool succeeded(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

// Drivers answer in the client character set (UTF-8 here); a text that is not
// valid UTF-8 came in a single-byte code page.
QString fromDriver(const char* p, qsizetype n)
{
    // A negative length means p is null-terminated.
    if (n < 0) n = qsizetype(std::strlen(p));
    // fromRawData wraps p without copying, so p must stay alive until the QString below is built.
    const QByteArray b = QByteArray::fromRawData(p, n);
    if (QUtf8StringView(b).isValidUtf8()) return QString::fromUtf8(b);
    // Latin-1 maps each byte to one character, so this fallback always decodes.
    return QString::fromLatin1(b);
}

// A value of an ODBC connection string, in braces when it holds characters
// that would end or confuse the field.
QString odbcValue(const QString& v)
{
    // Leading or trailing spaces also force braces. For example, "a;b" becomes "{a;b}".
    const bool plain = !v.contains(QLatin1Char(';')) && !v.contains(QLatin1Char('{')) && !v.contains(QLatin1Char('}'))
        && !v.contains(QLatin1Char('=')) && v == v.trimmed();
    if (plain) return v;
    QString e = v;
    // Inside braces a closing brace is written twice, so "x}y" becomes "{x}}y}".
    e.replace(QLatin1String("}"), QLatin1String("}}"));
    return QLatin1Char('{') + e + QLatin1Char('}');
}

// The value of the first field named by one of the synonyms ("" when none is there).
QString firstField(const QString& cs, std::initializer_list<const char*> keys, bool* present = nullptr)
{
    // Fields are scanned in string order and the keys are checked per field, so the earliest
    // matching field wins, not the first synonym: "Server=a;Data Source=b" gives "a".
    for (const auto& [k, v] : Connection::fields(cs)) {
        for (const char* key : keys) {
            if (k.compare(QLatin1String(key), Qt::CaseInsensitive) == 0) {
                if (present) *present = true;
                return v;
            }
        }
    }
    // present lets a caller tell an empty value from an absent field, because both return an empty
    // string.
    if (present) *present = false;
    return {};
}

// The password of a connection string (program or ODBC form).
QString secretOf(const QString& cs) { return firstField(cs, {"Password", "PWD"}); }

// Removes every form of the password that a driver could echo.
QString scrub(QString text, const QString& secret)
{
    // An empty secret would match everywhere, so the text comes back unchanged.
    if (secret.isEmpty()) return text;
    QString braced = secret;
    braced.replace(QLatin1String("}"), QLatin1String("}}"));
    // The doubled-brace form that odbcValue writes is masked first, then the plain form.
    text.replace(braced, QStringLiteral("****"));
    text.replace(secret, QStringLiteral("****"));
    return text;
}

// The messages joined for display, and every SQLSTATE seen; open checks the states to decide on a
// retry.
struct Diagnostic {
    QString text;
    QStringList states;
};

// The driver's messages, without the "[vendor][driver]" prefixes, one a line.
Diagnostic diagnostics(SQLSMALLINT type, SQLHANDLE handle)
{
    Diagnostic d;
    QStringList lines;
    // Records are numbered from 1, and the loop stops at the first record SQLGetDiagRec does not
    // return.
    for (SQLSMALLINT rec = 1;; ++rec) {
        SQLCHAR state[8] = {};
        SQLINTEGER native = 0;
        std::vector<SQLCHAR> msg(1024);
        SQLSMALLINT len = 0;
        SQLRETURN rc = SQLGetDiagRec(type, handle, rec, state, &native, msg.data(), SQLSMALLINT(msg.size()), &len);
        // A truncated message reports its full length in len, so the record is read again with len
        // + 1 bytes to leave room for the terminator.
        if (rc == SQL_SUCCESS_WITH_INFO && len >= SQLSMALLINT(msg.size())) {
            msg.resize(size_t(len) + 1);
            rc = SQLGetDiagRec(type, handle, rec, state, &native, msg.data(), SQLSMALLINT(msg.size()), &len);
        }
        if (!succeeded(rc)) break;
        d.states << QString::fromLatin1(reinterpret_cast<const char*>(state));
        // len is capped at the buffer size minus the terminator in case the second read also fell
        // short.
        QString line = fromDriver(reinterpret_cast<const char*>(msg.data()), qMin<qsizetype>(len, msg.size() - 1));
        // Prefixes are stripped one at a time: "[FreeTDS][SQL Server]Login failed" becomes "Login
        // failed". An unclosed bracket stops the stripping.
        while (line.startsWith(QLatin1Char('['))) {
            const qsizetype close = line.indexOf(QLatin1Char(']'));
            if (close < 0) break;
            line = line.mid(close + 1);
        }
        line = line.trimmed();
        // A line repeated by several records is kept once.
        if (!line.isEmpty() && !lines.contains(line)) lines << line;
    }
    d.text = lines.join(QLatin1Char('\n'));
    return d;
}

// The FreeTDS driver library, for a machine where it is installed but not
// registered by name with the driver manager.
QString freeTdsLibrary()
{
    // For each base the candidates are base/odbc, then base itself, then each *-linux-gnu
    // directory under it. The first file that exists wins.
    QStringList candidates;
    for (const QString& base : {QStringLiteral("/usr/lib"), QStringLiteral("/usr/lib64"), QStringLiteral("/usr/local/lib")}) {
        candidates << base + QStringLiteral("/odbc/libtdsodbc.so") << base + QStringLiteral("/libtdsodbc.so");
        for (const QString& arch : QDir(base).entryList({QStringLiteral("*-linux-gnu")}, QDir::Dirs))
            candidates << base + QLatin1Char('/') + arch + QStringLiteral("/odbc/libtdsodbc.so");
    }
    for (const QString& c : candidates)
        if (QFileInfo::exists(c)) return c;
    return {};
}

// Frees the statement handle when execute leaves, whether it returns or throws.
struct Statement {
    SQLHSTMT h = SQL_NULL_HSTMT;
    ~Statement()
    {
        if (h != SQL_NULL_HSTMT) SQLFreeHandle(SQL_HANDLE_STMT, h);
    }
};

// Storage of one bound value; it must stay in place until the statement ran.
struct ParamBuf {
    QByteArray bytes;
    SQLINTEGER i32 = 0;
    SQLBIGINT i64 = 0;
    double real = 0;
    SQL_TIMESTAMP_STRUCT ts{};
    // The length or SQL_NULL_DATA. The driver reads it through the pointer given at bind time, so
    // it must also outlive the statement.
    SQLLEN ind = 0;
};

enum class ColKind { Text, Int, Real, Stamp, Binary };

// Chooses how readCell fetches a column. DECIMAL or NUMERIC with scale 0 and at most 15 digits
// becomes Int, as NUMERIC(10,0) does; NUMERIC(18,0) and NUMERIC(10,2) become Real. Any other type
// falls back to Text.
ColKind kindOf(SQLSMALLINT type, SQLULEN size, SQLSMALLINT digits)
{
    switch (type) {
    case SQL_BIT:
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT: return ColKind::Int;
    case SQL_DECIMAL:
    case SQL_NUMERIC: return digits == 0 && size > 0 && size <= 15 ? ColKind::Int : ColKind::Real;
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE: return ColKind::Real;
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIMESTAMP:
    case SQL_DATETIME:
    case SQL_TIMESTAMP: return ColKind::Stamp;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY: return ColKind::Binary;
    default: return ColKind::Text;
    }
}

} // namespace

// Owns the environment and connection handles. open builds it fully before storing it in h, so a
// half-opened connection is freed by this destructor.
struct OdbcConnection::Handles {
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    bool connected = false;
    QString secret;   // only to keep it out of error texts

    // Teardown reverses creation: disconnect, then free the connection handle, then free the
    // environment.
    ~Handles()
    {
        if (connected) SQLDisconnect(dbc);
        if (dbc != SQL_NULL_HDBC) SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        if (env != SQL_NULL_HENV) SQLFreeHandle(SQL_HANDLE_ENV, env);
    }

    // Throws the driver's messages for handle, or fallback when there are none, with the password
    // masked.
    [[noreturn]] void fail(SQLSMALLINT type, SQLHANDLE handle, const QString& fallback) const
    {
        const QString text = diagnostics(type, handle).text;
        throw DbError(scrub(text.isEmpty() ? fallback : text, secret));
    }
};

OdbcConnection::OdbcConnection() = default;
OdbcConnection::~OdbcConnection() = default;

// Strings that already name Driver= or DSN= pass through unchanged; open compares the result with
// its input to tell whether a retry applies.
QString OdbcConnection::toOdbc(const QString& connectionString)
{
    const QString trimmed = connectionString.trimmed();
    if (trimmed.startsWith(QStringLiteral("Driver="), Qt::CaseInsensitive)
        || trimmed.startsWith(QStringLiteral("DSN="), Qt::CaseInsensitive))
        return connectionString;

    const QString& cs = connectionString;
    QString server = firstField(cs, {"Data Source", "Server", "Address", "Addr", "Network Address"});
    // "tcp:db1,1444" gives server "db1", and the split below gives port "1444".
    if (server.startsWith(QStringLiteral("tcp:"), Qt::CaseInsensitive)) server = server.mid(4).trimmed();
    QString port;
    // The last comma separates the port from the host.
    const qsizetype comma = server.lastIndexOf(QLatin1Char(','));
    if (comma >= 0) {
        port = server.mid(comma + 1).trimmed();
        server = server.left(comma).trimmed();
    }
    // "(local)" and "." name this machine, as SQL Server's own clients read them.
    const qsizetype slash = server.indexOf(QLatin1Char('\\'));
    // A named instance keeps its backslash suffix, so "(local)\SQLEXPRESS" becomes
    // "localhost\SQLEXPRESS".
    const QString host = slash < 0 ? server : server.left(slash);
    if (host.compare(QStringLiteral("(local)"), Qt::CaseInsensitive) == 0 || host == QLatin1String("."))
        server = QStringLiteral("localhost") + (slash < 0 ? QString() : server.mid(slash));
    // A named instance is found through the server's browser service, without a port.
    if (port.isEmpty() && slash < 0) port = QStringLiteral("1433");

    // Driver=FreeTDS must stay first, because open replaces exactly that prefix with a library
    // path when it retries.
    QStringList out{QStringLiteral("Driver=FreeTDS"), QStringLiteral("Server=") + odbcValue(server)};
    if (!port.isEmpty()) out << QStringLiteral("Port=") + odbcValue(port);
    const QString database = firstField(cs, {"Initial Catalog", "Database"});
    if (!database.isEmpty()) out << QStringLiteral("Database=") + odbcValue(database);
    const QString user = firstField(cs, {"User ID", "UID", "User"});
    if (!user.isEmpty()) out << QStringLiteral("UID=") + odbcValue(user);
    bool hasPassword = false;
    const QString password = firstField(cs, {"Password", "PWD"}, &hasPassword);
    // An explicit empty password is still sent as PWD=. An empty user or database is left out.
    if (hasPassword) out << QStringLiteral("PWD=") + odbcValue(password);
    // A fixed protocol version, and a UTF-8 client set that fromDriver expects when it decodes
    // replies.
    out << QStringLiteral("TDS_Version=7.3") << QStringLiteral("ClientCharset=UTF-8");
    return out.join(QLatin1Char(';'));
}

void OdbcConnection::open(const QString& connectionString, bool serverCursor, int timeoutSeconds)
{
    // Any previous connection is closed first, so a failed open leaves the object closed.
    close();
    m_serverCursor = serverCursor;
    // A negative timeout becomes 0, which means no limit.
    m_timeout = qMax(0, timeoutSeconds);
    // hs stays local until the connect succeeds, so any throw below frees its handles.
    auto hs = std::make_unique<Handles>();
    const QString odbc = toOdbc(connectionString);
    // The password is taken from the translated string first, and from the original when that
    // gives nothing.
    hs->secret = secretOf(odbc);
    if (hs->secret.isEmpty()) hs->secret = secretOf(connectionString);

    if (!succeeded(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &hs->env)))
        throw DbError(QStringLiteral("No se pudo iniciar el administrador de controladores ODBC."));
    // ODBC 3 behaviour must be set on the environment before a connection handle is allocated from
    // it.
    SQLSetEnvAttr(hs->env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    if (!succeeded(SQLAllocHandle(SQL_HANDLE_DBC, hs->env, &hs->dbc)))
        hs->fail(SQL_HANDLE_ENV, hs->env, QStringLiteral("No se pudo crear la conexión ODBC."));
    // 0 waits without limit, as ODBC reads it.
    const auto timeout = reinterpret_cast<SQLPOINTER>(static_cast<std::uintptr_t>(m_timeout));
    // The same value limits the login and each later request on the connection. Integer attributes
    // travel inside the pointer argument, hence the cast above.
    SQLSetConnectAttr(hs->dbc, SQL_ATTR_LOGIN_TIMEOUT, timeout, 0);
    SQLSetConnectAttr(hs->dbc, SQL_ATTR_CONNECTION_TIMEOUT, timeout, 0);

    // Connects without prompting, then zeroes the UTF-8 copy so the password does not stay in that
    // buffer.
    auto connect = [&](const QString& text) {
        QByteArray b = text.toUtf8();
        const SQLRETURN rc = SQLDriverConnect(hs->dbc, nullptr, reinterpret_cast<SQLCHAR*>(b.data()), SQL_NTS,
                                              nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
        b.fill('\0');
        return rc;
    };
    SQLRETURN rc = connect(odbc);
    // A retry is tried only for a translated string, because only then does the text start with
    // Driver=FreeTDS.
    if (!succeeded(rc) && odbc != connectionString) {
        // FreeTDS installed but not registered by name: load it by its file.
        const Diagnostic d = diagnostics(SQL_HANDLE_DBC, hs->dbc);
        // IM002 is the driver manager's "driver not found" state; unixODBC reports a library it
        // cannot load with "Can't open lib".
        const bool noDriver = d.states.contains(QStringLiteral("IM002"))
            || d.text.contains(QStringLiteral("Can't open lib"), Qt::CaseInsensitive);
        const QString lib = noDriver ? freeTdsLibrary() : QString();
        if (!lib.isEmpty()) {
            QString direct = odbc;
            // "Driver=FreeTDS;Server=..." becomes "Driver=/usr/lib/odbc/libtdsodbc.so;Server=..."
            // when that file is the first one found.
            direct.replace(0, int(qstrlen("Driver=FreeTDS")), QStringLiteral("Driver=") + lib);
            rc = connect(direct);
        } else {
            // When the failure is of another kind, or no library is found, the first attempt's
            // messages are thrown here.
            throw DbError(scrub(d.text.isEmpty() ? QStringLiteral("No se pudo conectar con el servidor de base de datos.")
                                                 : d.text,
                                hs->secret));
        }
    }
    if (!succeeded(rc))
        hs->fail(SQL_HANDLE_DBC, hs->dbc, QStringLiteral("No se pudo conectar con el servidor de base de datos."));
    // connected tells the destructor that SQLDisconnect is needed. h is set last, so isOpen stays
    // false after any failure.
    hs->connected = true;
    h = std::move(hs);
}

bool OdbcConnection::isOpen() const { return h && h->connected; }

namespace {

// Binds v as input parameter index, counted from 1. The driver keeps pointers into b, so b must
// not move until the statement has run.
void bindParam(SQLHSTMT st, SQLUSMALLINT index, const Value& v, ParamBuf& b)
{
    // A null or empty value still needs a valid pointer, so a static one-byte buffer is passed
    // with length 0.
    static char nullBuffer[1] = {0};
    SQLSMALLINT cType = SQL_C_CHAR;
    SQLSMALLINT sqlType = SQL_VARCHAR;
    // These defaults describe a one-character varchar, which a Null value uses as they are.
    SQLULEN size = 1;
    SQLSMALLINT digits = 0;
    SQLPOINTER ptr = nullBuffer;
    SQLLEN bufLen = 0;
    switch (v.kind()) {
    case Value::Kind::Null: b.ind = SQL_NULL_DATA; break;
    case Value::Kind::Text: {
        const QString s = v.toString();
        b.bytes = s.toUtf8();
        b.ind = b.bytes.size();
        // Plain ASCII goes as varchar (index-friendly on the server); other
        // text as nvarchar, so that no character is lost on the way.
        const bool ascii = b.bytes.size() == s.size();
        if (ascii) {
            // The size is at least 1. Over 8000 bytes, or 4000 characters for nvarchar, the long
            // types are used.
            sqlType = b.bytes.size() > 8000 ? SQL_LONGVARCHAR : SQL_VARCHAR;
            size = SQLULEN(qMax<qsizetype>(1, b.bytes.size()));
        } else {
            sqlType = s.size() > 4000 ? SQL_WLONGVARCHAR : SQL_WVARCHAR;
            size = SQLULEN(qMax<qsizetype>(1, s.size()));
        }
        ptr = b.bytes.data();
        bufLen = b.bytes.size();
        break;
    }
    case Value::Kind::Number: {
        const double d = v.toDouble();
        // Whole numbers within 32 bits bind as int (42). Whole numbers below 9e15 bind as bigint
        // (3e10). Anything else binds as double (2.5).
        if (d == std::floor(d) && std::fabs(d) <= 2147483647.0) {
            b.i32 = SQLINTEGER(d);
            cType = SQL_C_SLONG;
            sqlType = SQL_INTEGER;
            size = 10;
            ptr = &b.i32;
        } else if (d == std::floor(d) && std::fabs(d) < 9.0e15) {
            b.i64 = SQLBIGINT(d);
            cType = SQL_C_SBIGINT;
            sqlType = SQL_BIGINT;
            size = 19;
            ptr = &b.i64;
        } else {
            // Infinity and NaN are sent as 0.
            b.real = std::isfinite(d) ? d : 0.0;
            cType = SQL_C_DOUBLE;
            sqlType = SQL_DOUBLE;
            size = 15;
            ptr = &b.real;
        }
        b.ind = 0;
        break;
    }
    case Value::Kind::DateTime: {
        const QDateTime t = v.toDateTime();
        if (!t.isValid()) {
            b.ind = SQL_NULL_DATA;
            break;
        }
        b.ts.year = SQLSMALLINT(t.date().year());
        b.ts.month = SQLUSMALLINT(t.date().month());
        b.ts.day = SQLUSMALLINT(t.date().day());
        b.ts.hour = SQLUSMALLINT(t.time().hour());
        b.ts.minute = SQLUSMALLINT(t.time().minute());
        b.ts.second = SQLUSMALLINT(t.time().second());
        // ODBC fractions are nanoseconds, so 250 ms becomes 250000000.
        b.ts.fraction = SQLUINTEGER(t.time().msec()) * 1000000u;
        cType = SQL_C_TYPE_TIMESTAMP;
        sqlType = SQL_TYPE_TIMESTAMP;
        // Size 23 with 3 digits describes yyyy-mm-dd hh:mm:ss.fff, which is millisecond precision.
        size = 23;
        digits = 3;
        ptr = &b.ts;
        bufLen = sizeof b.ts;
        b.ind = 0;
        break;
    }
    case Value::Kind::Blob: {
        b.bytes = v.toBlob();
        cType = SQL_C_BINARY;
        sqlType = b.bytes.size() > 8000 ? SQL_LONGVARBINARY : SQL_VARBINARY;
        size = SQLULEN(qMax<qsizetype>(1, b.bytes.size()));
        // An empty blob is sent as zero bytes from the static buffer, not from a null pointer.
        ptr = b.bytes.isEmpty() ? static_cast<SQLPOINTER>(nullBuffer) : b.bytes.data();
        bufLen = b.bytes.size();
        b.ind = b.bytes.size();
        break;
    }
    }
    // The driver reads &b.ind again when the statement runs, which is why it lives in ParamBuf.
    const SQLRETURN rc = SQLBindParameter(st, index, SQL_PARAM_INPUT, cType, sqlType, size, digits, ptr, bufLen, &b.ind);
    if (!succeeded(rc)) {
        const QString text = diagnostics(SQL_HANDLE_STMT, st).text;
        // bindParam leaves this text unscrubbed; execute masks the password before rethrowing.
        throw DbError(text.isEmpty() ? QStringLiteral("No se pudo enviar el valor %1 de la instrucción.").arg(index) : text);
    }
}

// Reads the result sets of a statement that ran. fail reports the driver's
// error, or the fallback text when it gives none, and does not return.
class ResultReader {
public:
    using Fail = std::function<void(const QString& fallback)>;
    // fail must throw, because the callers go on as if it never returns.
    ResultReader(SQLHSTMT st, Fail fail) : m_st(st), m_fail(std::move(fail)) {}

    // Describes the columns, then fetches every row. readCell does not touch a NULL cell, so that
    // cell stays as addRow created it.
    RowSet readSet(SQLSMALLINT cols)
    {
        RowSet rs;
        std::vector<ColKind> kinds;
        rs.setColumns(describe(cols, kinds));
        // One buffer is reused for every text and binary cell of the set.
        QByteArray bytes;
        for (;;) {
            const SQLRETURN frc = SQLFetch(m_st);
            if (frc == SQL_NO_DATA) break;
            if (!succeeded(frc)) m_fail(QStringLiteral("No se pudo leer la respuesta del servidor."));
            Value* row = rs.addRow();
            // Columns are read in ascending order, which SQLGetData needs from drivers that only
            // allow forward access.
            for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(cols); ++c) readCell(c, kinds[c - 1], row[c - 1], bytes);
        }
        return rs;
    }

private:
    QStringList describe(SQLSMALLINT cols, std::vector<ColKind>& kinds)
    {
        QStringList names;
        kinds.reserve(size_t(cols));
        for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(cols); ++c) {
            std::vector<SQLCHAR> name(256);
            SQLSMALLINT nameLen = 0, type = 0, digits = 0, nullable = 0;
            SQLULEN size = 0;
            SQLRETURN drc = SQLDescribeCol(m_st, c, name.data(), SQLSMALLINT(name.size()), &nameLen, &type, &size,
                                           &digits, &nullable);
            // This is the same grow-and-retry as in diagnostics: a 300-byte name is read again
            // with 301 bytes.
            if (succeeded(drc) && nameLen >= SQLSMALLINT(name.size())) {
                name.resize(size_t(nameLen) + 1);
                drc = SQLDescribeCol(m_st, c, name.data(), SQLSMALLINT(name.size()), &nameLen, &type, &size, &digits,
                                     &nullable);
            }
            if (!succeeded(drc)) m_fail(QStringLiteral("No se pudo leer la respuesta del servidor."));
            names << fromDriver(reinterpret_cast<const char*>(name.data()), nameLen);
            kinds.push_back(kindOf(type, size, digits));
        }
        return names;
    }

    void readCell(SQLUSMALLINT c, ColKind kind, Value& cell, QByteArray& bytes)
    {
        SQLLEN ind = 0;
        switch (kind) {
        case ColKind::Int: {
            SQLBIGINT n = 0;
            // Every Int column, BIT included, is read as 64 bits and stored as a double.
            if (!succeeded(SQLGetData(m_st, c, SQL_C_SBIGINT, &n, 0, &ind)))
                m_fail(QStringLiteral("No se pudo leer la respuesta del servidor."));
            if (ind != SQL_NULL_DATA) cell = Value::number(double(n));
            break;
        }
        case ColKind::Real: {
            double d = 0;
            if (!succeeded(SQLGetData(m_st, c, SQL_C_DOUBLE, &d, 0, &ind)))
                m_fail(QStringLiteral("No se pudo leer la respuesta del servidor."));
            if (ind != SQL_NULL_DATA) cell = Value::number(d);
            break;
        }
        case ColKind::Stamp: {
            SQL_TIMESTAMP_STRUCT ts{};
            if (!succeeded(SQLGetData(m_st, c, SQL_C_TYPE_TIMESTAMP, &ts, sizeof ts, &ind)))
                m_fail(QStringLiteral("No se pudo leer la respuesta del servidor."));
            if (ind != SQL_NULL_DATA)
                cell = Value::dateTime(
                    QDateTime(QDate(ts.year, ts.month, ts.day),
                              QTime(ts.hour, ts.minute, ts.second, int(ts.fraction / 1000000u))));
            break;
        }
        case ColKind::Binary:
            if (readBytes(c, SQL_C_BINARY, bytes)) cell = Value::blob(bytes);
            break;
        case ColKind::Text:
            if (readBytes(c, SQL_C_CHAR, bytes)) cell = Value::text(fromDriver(bytes.constData(), bytes.size()));
            break;
        }
    }

    // Reads one long value in pieces; false for null.
    bool readBytes(SQLUSMALLINT c, SQLSMALLINT cType, QByteArray& out)
    {
        out.clear();
        // The driver ends each text piece with a terminator, so each piece holds one byte less:
        // 8191 of 8192.
        const SQLLEN term = cType == SQL_C_CHAR ? 1 : 0;
        for (;;) {
            SQLLEN ind = 0;
            // Each call goes on where the previous piece stopped, and ind gives the bytes still
            // left, or SQL_NO_TOTAL.
            const SQLRETURN grc = SQLGetData(m_st, c, cType, m_chunk.data(), SQLLEN(m_chunk.size()), &ind);
            // SQL_NO_DATA after earlier pieces means the whole value has been read.
            if (grc == SQL_NO_DATA) return true;
            if (!succeeded(grc)) m_fail(QStringLiteral("No se pudo leer la respuesta del servidor."));
            if (ind == SQL_NULL_DATA) return false;
            // More to come when the driver reports a longer value than the room it had.
            const SQLLEN room = SQLLEN(m_chunk.size()) - term;
            if (ind == SQL_NO_TOTAL && grc == SQL_SUCCESS && term) {   // last piece, length unknown
                // With no length given, the terminator marks where the text ends.
                out.append(m_chunk.data(), qsizetype(qstrnlen(m_chunk.data(), uint(room))));
                return true;
            }
            // A 10000-byte text first reports ind 10000, which is over 8191, so 8191 bytes are
            // kept and the loop asks again. The next call reports 1809, which fits, and the read
            // ends.
            const bool whole = ind != SQL_NO_TOTAL && ind <= room;
            out.append(m_chunk.data(), whole ? ind : room);
            if (whole) return true;
        }
    }

    SQLHSTMT m_st;
    Fail m_fail;
    // The 8192-byte piece buffer that every cell read by this reader shares.
    std::vector<char> m_chunk = std::vector<char>(8192);
};

} // namespace

// Runs one command and returns its last result set with columns, or an empty RowSet when no set
// has columns.
RowSet OdbcConnection::execute(const ExecText& command)
{
    if (!isOpen()) throw DbError(QStringLiteral("La operación no está permitida si el objeto está cerrado."), true);
    Statement st;
    // st frees the handle on every exit, including each throw below.
    if (!succeeded(SQLAllocHandle(SQL_HANDLE_STMT, h->dbc, &st.h)))
        h->fail(SQL_HANDLE_DBC, h->dbc, QStringLiteral("No se pudo preparar la instrucción."));
    // A zero timeout leaves the query timeout at the driver's default.
    if (m_timeout > 0)
        SQLSetStmtAttr(st.h, SQL_ATTR_QUERY_TIMEOUT,
                       reinterpret_cast<SQLPOINTER>(static_cast<std::uintptr_t>(m_timeout)), 0);

    const std::vector<Value> values = command.bound();
    // Sized once before binding, because the driver keeps pointers into each ParamBuf and the
    // vector must never reallocate.
    std::vector<ParamBuf> bufs(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        try {
            bindParam(st.h, SQLUSMALLINT(i + 1), values[i], bufs[i]);
        } catch (const DbError& e) {
            // Masks the password in bindParam's message, which bindParam does not do itself.
            throw DbError(scrub(e.text(), h->secret));
        }
    }

    QByteArray text = command.prepared().toUtf8();
    // SQL_NO_DATA counts as success, because ODBC returns it for an update or delete that touched
    // no rows.
    SQLRETURN rc = SQLExecDirect(st.h, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS);
    if (!succeeded(rc) && rc != SQL_NO_DATA)
        h->fail(SQL_HANDLE_STMT, st.h, QStringLiteral("El servidor rechazó la instrucción."));

    // A procedure may answer row counts and several result sets; the answer
    // is the last one that has columns.
    RowSet answer;
    // The reader's failures go through h->fail against this statement, so they throw with its
    // diagnostics and the password masked.
    ResultReader reader(st.h, [&](const QString& fallback) { h->fail(SQL_HANDLE_STMT, st.h, fallback); });
    for (;;) {
        SQLSMALLINT cols = 0;
        if (!succeeded(SQLNumResultCols(st.h, &cols)))
            h->fail(SQL_HANDLE_STMT, st.h, QStringLiteral("No se pudo leer la respuesta del servidor."));
        // A later set with columns replaces an earlier one, so sets A then B leave B. Results with
        // only row counts are skipped.
        if (cols > 0) answer = reader.readSet(cols);
        rc = SQLMoreResults(st.h);
        if (rc == SQL_NO_DATA) break;
        if (!succeeded(rc)) h->fail(SQL_HANDLE_STMT, st.h, QStringLiteral("El servidor rechazó la instrucción."));
    }
    // The set is marked forward-only when a server cursor was asked for at open.
    answer.setForwardOnly(m_serverCursor);
    // The set holds a shared owner of this connection, which requires the connection itself to be
    // owned by a shared pointer.
    answer.setKeepAlive(shared_from_this());
    return answer;
}

// Destroying Handles disconnects and frees the handles; when already closed, this does nothing.
void OdbcConnection::close() noexcept { h.reset(); }

} // namespace kelo
