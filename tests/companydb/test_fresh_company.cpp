#include "support/TestCompany.h"
#include "support/TestMain.h"
#include "shell/shared/DataAccess.h"
#include <QFileInfo>

using namespace kelo;

// Every test company starts from the same schema, whatever an earlier test
// case of the same program did to its own.
class TestFreshCompany : public QObject {
    Q_OBJECT
private slots:
    void eachCaseStartsFresh_data()
    {
        QTest::addColumn<QString>("user");
        QTest::newRow("first case") << "ana";
        QTest::newRow("second case") << "beto";
        QTest::newRow("third case") << "carla";
    }

    // The users an earlier case added, and the parameter it changed, are not there.
    void eachCaseStartsFresh()
    {
        QFETCH(QString, user);
        test::TestCompany co;
        QCOMPARE(co.scalar(QStringLiteral("SELECT COUNT(*) FROM Usuarios WHERE IdUsuario IN ('ana', 'beto', 'carla')")),
                 QStringLiteral("0"));
        QCOMPARE(co.scalar(QStringLiteral("SELECT COUNT(*) FROM Parametros WHERE Parametro = 'PRUEBA_FRESCA'")),
                 QStringLiteral("0"));
        co.addUser(user, user, QStringLiteral("clave"));
        co.sql(QStringLiteral("INSERT INTO Parametros (Parametro, Valor) VALUES ('PRUEBA_FRESCA', '1')"));
        QCOMPARE(co.scalar(QStringLiteral("SELECT COUNT(*) FROM Usuarios WHERE IdUsuario = ?"), {Value::text(user)}),
                 QStringLiteral("1"));
    }

    // Two companies at once are two files: what one writes the other does not see.
    void companiesAreApart()
    {
        test::TestCompany a;
        test::TestCompany b;
        QVERIFY(a.dbPath() != b.dbPath());
        a.sql(QStringLiteral("INSERT INTO Parametros (Parametro, Valor) VALUES ('SOLO_A', '1')"));
        QCOMPARE(b.scalar(QStringLiteral("SELECT COUNT(*) FROM Parametros WHERE Parametro = 'SOLO_A'")),
                 QStringLiteral("0"));
        QCOMPARE(a.scalar(QStringLiteral("SELECT COUNT(*) FROM Parametros WHERE Parametro = 'SOLO_A'")),
                 QStringLiteral("1"));
    }

    // The copy is a whole company the program opens and answers from, readable by
    // its owner only as a created one is, with the schema at its current version.
    void theCopyIsAWholeCompany()
    {
        test::TestCompany co;
        const QFileInfo file(co.dbPath());
        QCOMPARE(file.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
                 QFile::Permissions());
        QVERIFY(co.scalar(QStringLiteral("PRAGMA user_version")).toInt() > 0);
        QCOMPARE(co.scalar(QStringLiteral("PRAGMA journal_mode")), QStringLiteral("wal"));
        QCOMPARE(co.scalar(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        co.sql(QStringLiteral("INSERT INTO Parametros (Parametro, Valor) VALUES ('COPIA', 'completa')"));
        QCOMPARE(GetParameter(QStringLiteral("COPIA")), QStringLiteral("completa"));
    }
};

KELO_TEST_MAIN(TestFreshCompany)
#include "test_fresh_company.moc"
