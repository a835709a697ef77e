#include "TestCompany.h"
#include "companydb/CompanyDb.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/LoginState.h"
#include <QDir>

namespace kelo::test {

TestCompany::TestCompany()
{
    resetLoginState();
    // Users the tests add need no slow password hash.
    companydb::CompanyDb::setPasswordIterations(1000);
    m_db = QDir(m_dir.path()).filePath(QStringLiteral("company.db"));
    companydb::CompanyDb::create(m_db, false);
    ls().ConnectionString = connectionString();
    ls().IniPath = iniPath();
    ls().ModuleCode = QStringLiteral("KL");
    ls().AppVersion = QStringLiteral("1.0.1.325");
}

TestCompany::~TestCompany()
{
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
    return rs.size() ? rs.at(0, 0).toString() : QString();
}

void TestCompany::addUser(const QString& id, const QString& name, const QString& password, const QStringList& rights,
                          bool resetPassword)
{
    const QString salt = companydb::CompanyDb::newSalt();
    auto db = companydb::CompanyDb::open(m_db);
    db->execSql(QStringLiteral("INSERT INTO Usuarios (IdUsuario, Nombre, Salt, Clave, ResetPassword, Activo) "
                               "VALUES (?, ?, ?, ?, ?, 1)"),
                {Value::text(id), Value::text(name), Value::text(salt),
                 Value::text(companydb::CompanyDb::hashPassword(password, salt)), Value::number(resetPassword ? 1 : 0)});
    for (const QString& r : rights)
        db->execSql(QStringLiteral("INSERT INTO Permisos (IdUsuario, IdMenu) VALUES (?, ?)"),
                    {Value::text(id), Value::text(r)});
}

void TestCompany::loginAs(const QString& user)
{
    ls().CurrentUser = user;
    ls().UserName = user;
}

} // namespace kelo::test
