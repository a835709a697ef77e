#pragma once
#include "platform/data/RowSet.h"
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace kelo::test {

// A fresh company database from the schema in a temporary folder, with the
// login state pointing at it. Tests add their own small fixture with sql().
class TestCompany {
public:
    TestCompany();
    ~TestCompany();

    QString dir() const { return m_dir.path(); }
    QString dbPath() const { return m_db; }
    QString iniPath() const;
    // The program's connection string for this database.
    QString connectionString() const;

    // Runs fixture SQL (several statements allowed) directly on the file.
    void sql(const QString& statements);
    // Reads with a plain query (positional "?" values).
    RowSet query(const QString& statement, const std::vector<Value>& args = {});
    // One value of the first row, as text.
    QString scalar(const QString& statement, const std::vector<Value>& args = {});

    // Adds a user with a salted password; rights: menu codes granted.
    void addUser(const QString& id, const QString& name, const QString& password,
                 const QStringList& rights = {}, bool resetPassword = false);
    // Logs the login state in as a user (no windows), as a successful login leaves it.
    void loginAs(const QString& user);

private:
    QTemporaryDir m_dir;
    QString m_db;
};

} // namespace kelo::test
