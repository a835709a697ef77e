/*
 * Gives each test its own copy of a schema database in a temporary folder and points the global
 * login state at it. The schema is built once per process and then copied. The helper methods open
 * their own connection to the file for fixture writes and reads, while the program under test
 * reaches it through the connection string.
 */
#include "TestCompany.h"
#include "companydb/CompanyDb.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/LoginState.h"
#include "platform/data/DbError.h"
#include <QDir>
#include <QFile>

namespace kelo::test {

namespace {

// The schema is built once per test program into a file that every test
// company starts as a copy of: the same fresh state, without running every
// schema script again for each test case.
QString schemaTemplate()
{
    // Function-local statics are made on the first call only; dir is declared first, so it exists
    // before path is built inside it.
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = QDir(dir.path()).filePath(QStringLiteral("template.db"));
        companydb::CompanyDb::create(p, false);
        return p;
    }();
    return path;
}

void copyFile(const QString& from, const QString& to)
{
    // Throws DbError naming both paths when QFile::copy fails, for example when the target already
    // exists.
    if (!QFile::copy(from, to))
        throw DbError(QStringLiteral("No se puede copiar %1 a %2").arg(from, to));
}

} // namespace

TestCompany::TestCompany()
{
    // Starts from a cleared login state, so nothing left by an earlier test carries into this one.
    resetLoginState();
    // Users the tests add need no slow password hash.
    companydb::CompanyDb::setPasswordIterations(1000);
    m_db = QDir(m_dir.path()).filePath(QStringLiteral("company.db"));
    const QString schema = schemaTemplate();
    copyFile(schema, m_db);
    // A log the last close left behind holds pages of the schema too.
    if (QFile::exists(schema + QStringLiteral("-wal"))) copyFile(schema + QStringLiteral("-wal"), m_db + QStringLiteral("-wal"));
    // From here on, the program's own data access reaches this copy through the login state.
    ls().ConnectionString = connectionString();
    ls().IniPath = iniPath();
    ls().ModuleCode = QStringLiteral("KL");
    ls().AppVersion = QStringLiteral("1.0.1.325");
}

TestCompany::~TestCompany()
{
    // Connections close in the destructor body, before the members are destroyed, so m_dir removes
    // the folder only once no connection holds the file.
    CloseConnection();
    CloseCentralConnection();
    resetLoginState();
}

QString TestCompany::iniPath() const { return QDir(m_dir.path()).filePath(QStringLiteral("Kelo.ini")); }

QString TestCompany::connectionString() const
{
    return QStringLiteral("Provider=SQLOLEDB.1;Password=;Persist Security Info=True;User ID=zeb;"
                          "Initial Catalog=CorvanaCore;Data Source=file:%1;Network Library=dbmssocn")
        .arg(m_db);
}

void TestCompany::sql(const QString& statements)
{
    // Each call opens its own connection to the file and drops it on return.
    auto db = companydb::CompanyDb::open(m_db);
    db->run(statements, {});
}

RowSet TestCompany::query(const QString& statement, const std::vector<Value>& args)
{
    auto db = companydb::CompanyDb::open(m_db);
    return db->execSql(statement, args);
}

QString TestCompany::scalar(const QString& statement, const std::vector<Value>& args)
{
    RowSet rs = query(statement, args);
    // With no rows the result is a null QString.
    return rs.size() ? rs.at(0, 0).toString() : QString();
}

void TestCompany::addUser(const QString& id, const QString& name, const QString& password, const QStringList& rights,
                          bool resetPassword)
{
    // Each user gets a fresh salt, and the stored Clave is the hash of the password with that
    // salt; ResetPassword is stored as 1 or 0 and Activo is always 1.
    const QString salt = companydb::CompanyDb::newSalt();
    auto db = companydb::CompanyDb::open(m_db);
    db->execSql(QStringLiteral("INSERT INTO Usuarios (IdUsuario, Nombre, Salt, Clave, ResetPassword, Activo) "
                               "VALUES (?, ?, ?, ?, ?, 1)"),
                {Value::text(id), Value::text(name), Value::text(salt),
                 Value::text(companydb::CompanyDb::hashPassword(password, salt)), Value::number(resetPassword ? 1 : 0)});
    // One Permisos row per menu code; an empty list grants nothing.
    for (const QString& r : rights)
        db->execSql(QStringLiteral("INSERT INTO Permisos (IdUsuario, IdMenu) VALUES (?, ?)"),
                    {Value::text(id), Value::text(r)});
}

void TestCompany::loginAs(const QString& user)
{
    // Both fields take the same id.
    ls().CurrentUser = user;
    ls().UserName = user;
}

} // namespace kelo::test
