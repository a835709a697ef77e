#include "support/TestCompany.h"
#include "support/TestMain.h"
#include "companydb/AdminCommands.h"
#include "companydb/CompanyDb.h"
#include "platform/os/Registry.h"
#include "platform/ui/UserDialogs.h"
#include "shell/SystemData.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/LoginState.h"
#include "shell/shared/ProgramEnd.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace kelo;

namespace {

struct Admin {
    QString out, err;
    int run(const QStringList& args)
    {
        out.clear();
        err.clear();
        QTextStream o(&out), e(&err);
        const int rc = companydb::runAdminCommand(args, o, e);
        o.flush();
        e.flush();
        return rc;
    }
};

QFileDevice::Permissions ownerOnly() { return QFileDevice::ReadOwner | QFileDevice::WriteOwner; }

QString marker(const QString& db)
{
    auto h = companydb::CompanyDb::open(db);
    RowSet rs = h->execSql(QStringLiteral("SELECT Valor FROM Parametros WHERE Parametro = 'Marca'"), {});
    return rs.size() ? rs.at(0, 0).toString() : QString();
}

} // namespace

class TestAdmin : public QObject {
    Q_OBJECT
    QTemporaryDir m_registry;

private slots:
    void init()
    {
        qputenv("KELO_REGISTRY_FILE", QDir(m_registry.path()).filePath("registry.ini").toUtf8());
        QFile::remove(QDir(m_registry.path()).filePath("registry.ini"));
    }
    void cleanup() { qunsetenv("KELO_REGISTRY_FILE"); }

    // The demo is written once; a second run refuses and leaves it as it
    // was, unless asked to replace it. Its files are the owner's alone.
    void createDemoNeverReplacesWithoutBeingTold()
    {
        QTemporaryDir dir;
        Admin admin;
        QCOMPARE(admin.run({"create-demo", dir.path()}), 0);
        const QString ini = QDir(dir.path()).filePath("Kelo.ini");
        const QString demo = QDir(dir.path()).filePath("demo.db");
        for (const QString& f : {ini, demo, QDir(dir.path()).filePath("central.db"), QDir(dir.path()).filePath("sucursal.db")})
            QCOMPARE(QFile::permissions(f) & 0x7077, ownerOnly());
        {
            auto h = companydb::CompanyDb::open(demo);
            h->execSql(QStringLiteral("INSERT INTO Parametros (Parametro, Valor) VALUES ('Marca', 'del usuario')"), {});
        }
        QFile iniFile(ini);
        QVERIFY(iniFile.open(QIODevice::Append));
        iniFile.write("[PROPIO]\r\nA=1\r\n");
        iniFile.close();
        const QByteArray iniBefore = [&] {
            QFile f(ini);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();

        QCOMPARE(admin.run({"create-demo", dir.path()}), 1);
        QVERIFY2(admin.err.startsWith("Ya existe"), qPrintable(admin.err));
        QVERIFY2(admin.err.contains("--replace"), qPrintable(admin.err));
        QCOMPARE(marker(demo), QStringLiteral("del usuario"));
        QFile after(ini);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), iniBefore);
        after.close();

        // Without Kelo.ini, the database files are still not replaced.
        QVERIFY(QFile::remove(ini));
        QCOMPARE(admin.run({"create-demo", dir.path()}), 1);
        QVERIFY2(admin.err.contains("demo.db"), qPrintable(admin.err));
        QCOMPARE(marker(demo), QStringLiteral("del usuario"));

        QCOMPARE(admin.run({"create-demo", dir.path(), "--replace"}), 0);
        QCOMPARE(marker(demo), QString());
        QVERIFY(QFile::exists(ini));
    }

    void createNeverReplacesWithoutBeingTold()
    {
        QTemporaryDir dir;
        const QString db = QDir(dir.path()).filePath("nueva.db");
        Admin admin;
        QCOMPARE(admin.run({"create", db}), 0);
        QCOMPARE(QFile::permissions(db) & 0x7077, ownerOnly());
        {
            auto h = companydb::CompanyDb::open(db);
            h->execSql(QStringLiteral("INSERT INTO Parametros (Parametro, Valor) VALUES ('Marca', 'x')"), {});
        }
        QCOMPARE(admin.run({"create", db}), 1);
        QVERIFY2(admin.err.contains(db), qPrintable(admin.err));
        QCOMPARE(marker(db), QStringLiteral("x"));
        QCOMPARE(admin.run({"create", db, "--replace"}), 0);
        QCOMPARE(marker(db), QString());
        QCOMPARE(admin.run({"otra"}), 2);
    }

    // The demo's first start goes straight on: creating it wrote the regional
    // values that the start-up rule checks.
    void theDemoLogsInOnItsFirstStart()
    {
        QTemporaryDir dir;
        Admin admin;
        QCOMPARE(admin.run({"create-demo", dir.path()}), 0);
        const QString key = QString::fromLatin1(RegionalSettingsKey);
        for (const RegionalValue& v : RegionalValues)
            QCOMPARE(ReadRegistryValue(RegistryRoot::CurrentUser, key, QString::fromLatin1(v.name)).toString(),
                     QString::fromLatin1(v.wanted));

        resetLoginState();
        resetProgramEnded();
        int ended = 0;
        setEndProgramHandler([&](int) { ++ended; });
        ls().IniPath = QDir(dir.path()).filePath("Kelo.ini");
        ls().ConnectionString = CompanyConnectionString(QStringLiteral("file:%1").arg(QDir(dir.path()).filePath("demo.db")));
        ls().CurrentUser = QStringLiteral("demo");
        ScriptedDialogs dialogs;
        QVERIFY(LoadSystemData());
        QCOMPARE(dialogs.shown.size(), 0);
        QCOMPARE(ended, 0);
        QVERIFY(!ProgramEnded());
        setEndProgramHandler({});
        resetProgramEnded();
        resetLoginState();
    }
};

KELO_TEST_MAIN(TestAdmin)
#include "test_admin.moc"
