#include "support/TestCompany.h"
#include "support/TestMain.h"
#include "companydb/CompanyDb.h"
#include "shell/shared/DataAccess.h"
#include <QCryptographicHash>
#include <QSet>
#include <functional>

using namespace kelo;
using companydb::CompanyDb;

namespace {

// The hash kept by earlier versions: salted SHA-256 iterated 20 000 times.
QString olderHash(const QString& password, const QString& salt)
{
    QByteArray h = (salt + QLatin1Char(':') + password).toUtf8();
    for (int i = 0; i < 20000; ++i) h = QCryptographicHash::hash(h + salt.toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(h.toHex());
}

QString login(const QString& user, const QString& password)
{
    return RunCommand(ExecText::proc(QStringLiteral("zebGetUsuarios"))
                          .opt(QStringLiteral("03"))
                          .text(QStringLiteral("IdUsuario"), user)
                          .text(QStringLiteral("Contrasena"), password)
                          .text(QStringLiteral("Modulo"), QStringLiteral("Compras")))
        .at(0, QStringLiteral("Error"))
        .toString();
}

// Which hash a login ran, told by the counts: "older", or "pbkdf2/<count>".
QString hashRunBy(const std::function<void()>& f)
{
    const CompanyDb::PasswordHashRuns before = CompanyDb::passwordHashRuns();
    f();
    const CompanyDb::PasswordHashRuns after = CompanyDb::passwordHashRuns();
    const int older = after.older - before.older, pbkdf2 = after.pbkdf2 - before.pbkdf2;
    if (older == 1 && pbkdf2 == 0) return QStringLiteral("older");
    if (older == 0 && pbkdf2 == 1) return QStringLiteral("pbkdf2/%1").arg(after.lastIterations);
    return QStringLiteral("%1 older, %2 pbkdf2").arg(older).arg(pbkdf2);
}

} // namespace

class TestPasswords : public QObject {
    Q_OBJECT
private slots:
    // PBKDF2-HMAC-SHA256 (the published test vector: "password", "salt", one iteration).
    void theHashIsPbkdf2Sha256()
    {
        QCOMPARE(CompanyDb::hashPassword(QStringLiteral("password"), QStringLiteral("pbkdf2-sha256$1$salt")),
                 QStringLiteral("120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"));
        QCOMPARE(CompanyDb::hashPassword(QStringLiteral("password"), QStringLiteral("pbkdf2-sha256$4096$salt")),
                 QStringLiteral("c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"));
    }

    // The program's own count is the one current guidance asks for.
    void newPasswordsTakeTheFullCount()
    {
        const int before = CompanyDb::passwordIterations();
        CompanyDb::setPasswordIterations(0);   // back to the program's own
        QCOMPARE(CompanyDb::passwordIterations(), 600000);
        QVERIFY(CompanyDb::newSalt().startsWith(QStringLiteral("pbkdf2-sha256$600000$")));
        CompanyDb::setPasswordIterations(before);
    }

    // A password kept under the older hash still logs in, and from then on
    // is kept under the new one; a wrong password changes nothing.
    void olderHashesAreReplacedAtTheNextLogin()
    {
        test::TestCompany co;
        const QString salt = QStringLiteral("0123456789abcdef0123456789abcdef");
        co.sql(QStringLiteral("INSERT INTO Usuarios (IdUsuario, Nombre, Salt, Clave, ResetPassword, Activo) "
                              "VALUES ('eva', 'Eva', '%1', '%2', 0, 1)")
                   .arg(salt, olderHash(QStringLiteral("secreta"), salt)));
        QCOMPARE(login(QStringLiteral("eva"), QStringLiteral("mala")), QStringLiteral("USUARIO O CONTRASEÑA INCORRECTOS"));
        QCOMPARE(co.scalar("SELECT Salt FROM Usuarios WHERE IdUsuario = 'eva'"), salt);

        QCOMPARE(login(QStringLiteral("eva"), QStringLiteral("secreta")), QString());
        const QString newSalt = co.scalar("SELECT Salt FROM Usuarios WHERE IdUsuario = 'eva'");
        const QString stored = co.scalar("SELECT Clave FROM Usuarios WHERE IdUsuario = 'eva'");
        QVERIFY2(newSalt.startsWith(QStringLiteral("pbkdf2-sha256$%1$").arg(CompanyDb::passwordIterations())),
                 qPrintable(newSalt));
        QCOMPARE(stored.size(), 64);
        QCOMPARE(stored, CompanyDb::hashPassword(QStringLiteral("secreta"), newSalt));

        QCOMPARE(login(QStringLiteral("eva"), QStringLiteral("secreta")), QString());
        QCOMPARE(co.scalar("SELECT Salt FROM Usuarios WHERE IdUsuario = 'eva'"), newSalt);
        QCOMPARE(login(QStringLiteral("eva"), QStringLiteral("mala")), QStringLiteral("USUARIO O CONTRASEÑA INCORRECTOS"));
    }

    // A password of fewer iterations than new ones get is raised the same way.
    void weakerCountsAreRaisedAtLogin()
    {
        test::TestCompany co;
        co.addUser(QStringLiteral("ana"), QStringLiteral("Ana"), QStringLiteral("clave"));
        const int before = CompanyDb::passwordIterations();
        CompanyDb::setPasswordIterations(before + 1);
        QCOMPARE(login(QStringLiteral("ana"), QStringLiteral("clave")), QString());
        QVERIFY(co.scalar("SELECT Salt FROM Usuarios WHERE IdUsuario = 'ana'")
                    .startsWith(QStringLiteral("pbkdf2-sha256$%1$").arg(before + 1)));
        CompanyDb::setPasswordIterations(before);
        QCOMPARE(login(QStringLiteral("ana"), QStringLiteral("clave")), QString());
    }

    // An unknown name is checked with the same hash, of the same kind and
    // count, as a stored user: a user still on the older hash answers as
    // fast as a name that is nobody's, and a name always costs the same.
    void unknownUsersCostWhatAStoredUserCosts_data()
    {
        QTest::addColumn<int>("olderUsers");
        QTest::addColumn<int>("pbkdf2Users");
        QTest::newRow("all on the older hash") << 2 << 0;
        QTest::newRow("all on PBKDF2") << 0 << 2;
        QTest::newRow("both kinds") << 1 << 1;
        QTest::newRow("no users") << 0 << 0;
    }

    void unknownUsersCostWhatAStoredUserCosts()
    {
        QFETCH(int, olderUsers);
        QFETCH(int, pbkdf2Users);
        test::TestCompany co;
        co.sql(QStringLiteral("DELETE FROM Permisos; DELETE FROM Usuarios;"));
        QSet<QString> storedKinds;
        for (int i = 0; i < olderUsers; ++i) {
            const QString salt = QStringLiteral("%1abcdef0123456789abcdef0123456").arg(i, 2, 10, QLatin1Char('0'));
            co.sql(QStringLiteral("INSERT INTO Usuarios (IdUsuario, Nombre, Salt, Clave, ResetPassword, Activo) "
                                  "VALUES ('viejo%1', 'Viejo', '%2', '%3', 0, 1)")
                       .arg(i)
                       .arg(salt, olderHash(QStringLiteral("secreta"), salt)));
            storedKinds << QStringLiteral("older");
        }
        for (int i = 0; i < pbkdf2Users; ++i) {
            co.addUser(QStringLiteral("nuevo%1").arg(i), QStringLiteral("Nuevo"), QStringLiteral("secreta"));
            storedKinds << QStringLiteral("pbkdf2/%1").arg(CompanyDb::passwordIterations());
        }
        if (storedKinds.isEmpty()) storedKinds << QStringLiteral("pbkdf2/%1").arg(CompanyDb::passwordIterations());
        const QString refused = QStringLiteral("USUARIO O CONTRASEÑA INCORRECTOS");

        // A stored user's wrong password runs his own kind of hash, once.
        for (const QString& user : {QStringLiteral("viejo0"), QStringLiteral("nuevo0")}) {
            if (co.scalar(QStringLiteral("SELECT COUNT(*) FROM Usuarios WHERE IdUsuario = '%1'").arg(user)) == QLatin1String("0")) continue;
            const QString kind = hashRunBy([&] { QCOMPARE(login(user, QStringLiteral("mala")), refused); });
            QCOMPARE(kind, user.startsWith(QLatin1String("viejo")) ? QStringLiteral("older")
                                                                    : QStringLiteral("pbkdf2/%1").arg(CompanyDb::passwordIterations()));
        }

        // Each unknown name runs one hash of a stored kind, the same one every time.
        QSet<QString> seen;
        for (int i = 0; i < 16; ++i) {
            const QString name = QStringLiteral("nadie%1").arg(i);
            const QString kind = hashRunBy([&] { QCOMPARE(login(name, QStringLiteral("mala")), refused); });
            QVERIFY2(storedKinds.contains(kind), qPrintable(name + u' ' + kind));
            QCOMPARE(hashRunBy([&] { QCOMPARE(login(name, QStringLiteral("otra")), refused); }), kind);
            seen << kind;
        }
        // With both kinds stored, unknown names take both.
        QCOMPARE(seen, storedKinds);
    }

    // The change of a password kept under the older hash.
    void anOlderPasswordCanBeChanged()
    {
        test::TestCompany co;
        const QString salt = QStringLiteral("fedcba9876543210fedcba9876543210");
        co.sql(QStringLiteral("INSERT INTO Usuarios (IdUsuario, Nombre, Salt, Clave, ResetPassword, Activo) "
                              "VALUES ('eva', 'Eva', '%1', '%2', 1, 1)")
                   .arg(salt, olderHash(QStringLiteral("vieja"), salt)));
        const auto change = [](const QString& current, const QString& fresh) {
            return RunCommand(ExecText::proc(QStringLiteral("zebSetUsuarios"))
                                  .text(QStringLiteral("IDUSUARIO"), QStringLiteral("eva"))
                                  .text(QStringLiteral("CLAVE"), current)
                                  .text(QStringLiteral("NUEVA"), fresh)
                                  .text(QStringLiteral("OPCION"), QStringLiteral("02")))
                .at(0, QStringLiteral("ERROR"))
                .toInt();
        };
        QCOMPARE(change(QStringLiteral("otra"), QStringLiteral("nueva")), qint64(0));
        QCOMPARE(change(QStringLiteral("vieja"), QStringLiteral("nueva")), qint64(1));
        QCOMPARE(login(QStringLiteral("eva"), QStringLiteral("nueva")), QString());
        QCOMPARE(login(QStringLiteral("eva"), QStringLiteral("vieja")), QStringLiteral("USUARIO O CONTRASEÑA INCORRECTOS"));
        QVERIFY(co.scalar("SELECT Salt FROM Usuarios WHERE IdUsuario = 'eva'").startsWith(QStringLiteral("pbkdf2-sha256$")));
    }
};

KELO_TEST_MAIN(TestPasswords)
#include "test_passwords.moc"
