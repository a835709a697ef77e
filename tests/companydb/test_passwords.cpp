/*
 * Tests how passwords are hashed and checked at login through option 03 of zebGetUsuarios.
 * hashPassword is compared against fixed PBKDF2 outputs. The global iteration count is read and
 * changed with passwordIterations and setPasswordIterations. Users stored under an older iterated
 * SHA-256 hash, or under a lower count, are moved to the current form when they next log in with
 * the right password. The Salt column carries the scheme and the count as a "pbkdf2-sha256$count$"
 * prefix, which the tests read back to see how a user is now stored. The counters from
 * passwordHashRuns let one test measure how much hashing each refusal costs.
 */
#include "support/TestCompany.h"
#include "support/TestMain.h"
#include "companydb/CompanyDb.h"
#include "shell/shared/DataAccess.h"
#include <QCryptographicHash>

using namespace kelo;
using companydb::CompanyDb;

namespace {

// The hash kept by earlier versions: salted SHA-256 iterated 20 000 times.
QString olderHash(const QString& password, const QString& salt)
{
    // The salt and password are joined once, and the salt is appended again before each of the
    // 20000 SHA-256 rounds. The hex result has 64 characters, the same length as the new hashes.
    QByteArray h = (salt + QLatin1Char(':') + password).toUtf8();
    for (int i = 0; i < 20000; ++i) h = QCryptographicHash::hash(h + salt.toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(h.toHex());
}

// Runs the login option for the Compras module and keeps only its Error text. An empty string
// means the login was accepted; anything else is the refusal message.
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

} // namespace

class TestPasswords : public QObject {
    Q_OBJECT
private slots:
    // PBKDF2-HMAC-SHA256 (the published test vector: "password", "salt", one iteration).
    void theHashIsPbkdf2Sha256()
    {
        // The second argument is a whole salt string, and hashPassword takes both the scheme and
        // the count from its prefix. That is why the same password and salt give different results
        // with 1 and with 4096 rounds.
        QCOMPARE(CompanyDb::hashPassword(QStringLiteral("password"), QStringLiteral("pbkdf2-sha256$1$salt")),
                 QStringLiteral("120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"));
        QCOMPARE(CompanyDb::hashPassword(QStringLiteral("password"), QStringLiteral("pbkdf2-sha256$4096$salt")),
                 QStringLiteral("c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"));
    }

    // The program's own count is the one current guidance asks for.
    void newPasswordsTakeTheFullCount()
    {
        // The count is saved first because setPasswordIterations changes it for every later test
        // in this program, so it must be put back at the end.
        const int before = CompanyDb::passwordIterations();
        CompanyDb::setPasswordIterations(0);   // back to the program's own
        QCOMPARE(CompanyDb::passwordIterations(), 600000);
        // newSalt writes the current count into the prefix, so a password set now is stored at
        // 600000 rounds.
        QVERIFY(CompanyDb::newSalt().startsWith(QStringLiteral("pbkdf2-sha256$600000$")));
        CompanyDb::setPasswordIterations(before);
    }

    // A password kept under the older hash still logs in, and from then on
    // is kept under the new one; a wrong password changes nothing.
    void olderHashesAreReplacedAtTheNextLogin()
    {
        test::TestCompany co;
        const QString salt = QStringLiteral("0123456789abcdef0123456789abcdef");
        // The salt has no pbkdf2-sha256 prefix and the hash comes from olderHash, which is how a
        // row still kept under the older scheme is set up.
        co.sql(QStringLiteral("INSERT INTO Usuarios (IdUsuario, Nombre, Salt, Clave, ResetPassword, Activo) "
                              "VALUES ('eva', 'Eva', '%1', '%2', 0, 1)")
                   .arg(salt, olderHash(QStringLiteral("secreta"), salt)));
        // A wrong password must leave the stored salt as it was. The rewrite happens only after a
        // match.
        QCOMPARE(login(QStringLiteral("eva"), QStringLiteral("mala")), QStringLiteral("USUARIO O CONTRASEÑA INCORRECTOS"));
        QCOMPARE(co.scalar("SELECT Salt FROM Usuarios WHERE IdUsuario = 'eva'"), salt);

        // The right password is accepted, and the same call replaces both Salt and Clave with the
        // current scheme.
        QCOMPARE(login(QStringLiteral("eva"), QStringLiteral("secreta")), QString());
        const QString newSalt = co.scalar("SELECT Salt FROM Usuarios WHERE IdUsuario = 'eva'");
        const QString stored = co.scalar("SELECT Clave FROM Usuarios WHERE IdUsuario = 'eva'");
        QVERIFY2(newSalt.startsWith(QStringLiteral("pbkdf2-sha256$%1$").arg(CompanyDb::passwordIterations())),
                 qPrintable(newSalt));
        // 64 hex characters, the length of a SHA-256 result.
        QCOMPARE(stored.size(), 64);
        // The new Clave must be exactly what hashPassword gives for the same password under the
        // new salt.
        QCOMPARE(stored, CompanyDb::hashPassword(QStringLiteral("secreta"), newSalt));

        // A second login now goes through PBKDF2 at the current count, so nothing more is
        // rewritten and the salt stays the same.
        QCOMPARE(login(QStringLiteral("eva"), QStringLiteral("secreta")), QString());
        QCOMPARE(co.scalar("SELECT Salt FROM Usuarios WHERE IdUsuario = 'eva'"), newSalt);
        // After the rewrite, a wrong password is still refused with the same message.
        QCOMPARE(login(QStringLiteral("eva"), QStringLiteral("mala")), QStringLiteral("USUARIO O CONTRASEÑA INCORRECTOS"));
    }

    // A password of fewer iterations than new ones get is raised the same way.
    void weakerCountsAreRaisedAtLogin()
    {
        test::TestCompany co;
        // addUser stores the password at the current count.
        co.addUser(QStringLiteral("ana"), QStringLiteral("Ana"), QStringLiteral("clave"));
        const int before = CompanyDb::passwordIterations();
        // Raising the count by one leaves the stored count one below what new passwords get. That
        // difference is what makes the next login rewrite the salt.
        CompanyDb::setPasswordIterations(before + 1);
        QCOMPARE(login(QStringLiteral("ana"), QStringLiteral("clave")), QString());
        QVERIFY(co.scalar("SELECT Salt FROM Usuarios WHERE IdUsuario = 'ana'")
                    .startsWith(QStringLiteral("pbkdf2-sha256$%1$").arg(before + 1)));
        // With the count restored, the stored count is now one above the current one, and the
        // login still succeeds.
        CompanyDb::setPasswordIterations(before);
        QCOMPARE(login(QStringLiteral("ana"), QStringLiteral("clave")), QString());
    }

    // Every refusal costs one older hash and PBKDF2 of the current count,
    // whatever the way of the password it was checked against: a user still
    // on the older hash, one on a lower count, one whose salt cannot be read,
    // an inactive one and a name that is nobody's are refused after the same
    // work, the same on every try.
    void everyRefusalDoesTheSameWork_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<bool>("noUsers");
        const QString wrong = QStringLiteral("USUARIO O CONTRASEÑA INCORRECTOS");
        QStringList nobody;
        // Sixteen different unknown names, to show that the work does not vary with which unknown
        // name is tried.
        for (int i = 0; i < 16; ++i) nobody << QStringLiteral("nadie%1").arg(i);
        QTest::newRow("older hash") << QStringList{"viejo"} << "mala" << wrong << false;
        QTest::newRow("current count") << QStringList{"nuevo"} << "mala" << wrong << false;
        QTest::newRow("lower count") << QStringList{"flojo"} << "mala" << wrong << false;
        QTest::newRow("salt of no known way") << QStringList{"raro"} << "secreta" << wrong << false;
        // A missing password is refused with the same message as a wrong one.
        QTest::newRow("no password sent") << QStringList{"viejo"} << QString() << wrong << false;
        // An inactive user gets its own message, yet must cost the same work as every other
        // refusal.
        QTest::newRow("inactive") << QStringList{"quieto"} << "secreta" << QStringLiteral("USUARIO INACTIVO") << false;
        QTest::newRow("names of nobody") << nobody << "mala" << wrong << false;
        // With noUsers set, no rows are inserted, so unknown names are also checked against an
        // empty Usuarios table.
        QTest::newRow("names of nobody, no users") << nobody.mid(0, 2) << "mala" << wrong << true;
    }

    void everyRefusalDoesTheSameWork()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, password);
        QFETCH(QString, refusal);
        QFETCH(bool, noUsers);
        test::TestCompany co;
        // Both tables are emptied first, so only the users inserted below exist in each data row.
        co.sql(QStringLiteral("DELETE FROM Permisos; DELETE FROM Usuarios;"));
        const int current = CompanyDb::passwordIterations();
        if (!noUsers) {
            const QString older = QStringLiteral("0123456789abcdef0123456789abcdef");
            // Half the current count makes the lower-count user, for example 300000 when the count
            // is 600000.
            const QString lower = QStringLiteral("pbkdf2-sha256$%1$00ff").arg(current / 2);
            // The count here is not a number, so this salt cannot be parsed. Its Clave is 64
            // zeros.
            const QString unreadable = QStringLiteral("pbkdf2-sha256$muchas$00ff");
            co.sql(QStringLiteral("INSERT INTO Usuarios (IdUsuario, Nombre, Salt, Clave, ResetPassword, Activo) VALUES "
                                  "('viejo', 'Viejo', '%1', '%2', 0, 1), ('flojo', 'Flojo', '%3', '%4', 0, 1),"
                                  "('raro', 'Raro', '%5', '%6', 0, 1)")
                       .arg(older, olderHash(QStringLiteral("secreta"), older), lower,
                            CompanyDb::hashPassword(QStringLiteral("secreta"), lower), unreadable, QString(64, u'0')));
            co.addUser(QStringLiteral("nuevo"), QStringLiteral("Nuevo"), QStringLiteral("secreta"));
            co.addUser(QStringLiteral("quieto"), QStringLiteral("Quieto"), QStringLiteral("secreta"));
            co.sql(QStringLiteral("UPDATE Usuarios SET Activo = 0 WHERE IdUsuario = 'quieto'"));
        }
        // Each refusal must cost exactly one older hash plus PBKDF2 at the current count, for
        // example "1 older, 600000 iterations".
        const QString expected = QStringLiteral("1 older, %1 iterations").arg(current);
        for (const QString& name : names) {
            // Each name is tried twice, and the second try must cost the same as the first.
            for (int round = 0; round < 2; ++round) {
                // The counters are running totals, so one call's work is the difference between
                // the snapshots taken just before and just after it.
                const CompanyDb::PasswordHashRuns before = CompanyDb::passwordHashRuns();
                const QString answer = RunCommand(ExecText::proc(QStringLiteral("zebGetUsuarios"))
                                                      .opt(QStringLiteral("03"))
                                                      .text(QStringLiteral("IdUsuario"), name)
                                                      .text(QStringLiteral("Contrasena"), password)
                                                      .text(QStringLiteral("Modulo"), QStringLiteral("Compras")))
                                           .at(0, QStringLiteral("Error"))
                                           .toString();
                const CompanyDb::PasswordHashRuns after = CompanyDb::passwordHashRuns();
                QCOMPARE(answer, refusal);
                // Both differences are put into one string so that a mismatch shows them side by
                // side.
                QCOMPARE(QStringLiteral("%1 older, %2 iterations")
                             .arg(after.older - before.older)
                             .arg(after.iterations - before.iterations),
                         expected);
            }
        }
        // What is stored is not changed by a refusal.
        if (!noUsers)
            QCOMPARE(co.scalar("SELECT Salt FROM Usuarios WHERE IdUsuario = 'viejo'"),
                     QStringLiteral("0123456789abcdef0123456789abcdef"));
    }

    // The change of a password kept under the older hash.
    void anOlderPasswordCanBeChanged()
    {
        test::TestCompany co;
        const QString salt = QStringLiteral("fedcba9876543210fedcba9876543210");
        // ResetPassword is 1 here, and the password is kept under the older hash.
        co.sql(QStringLiteral("INSERT INTO Usuarios (IdUsuario, Nombre, Salt, Clave, ResetPassword, Activo) "
                              "VALUES ('eva', 'Eva', '%1', '%2', 1, 1)")
                   .arg(salt, olderHash(QStringLiteral("vieja"), salt)));
        // Option 02 changes a password when given the current one. Its ERROR column comes back as
        // 1 when the change is made and 0 when the current password does not match.
        const auto change = [](const QString& current, const QString& fresh) {
            return RunCommand(ExecText::proc(QStringLiteral("zebSetUsuarios"))
                                  .text(QStringLiteral("IDUSUARIO"), QStringLiteral("eva"))
                                  .text(QStringLiteral("CLAVE"), current)
                                  .text(QStringLiteral("NUEVA"), fresh)
                                  .text(QStringLiteral("OPCION"), QStringLiteral("02")))
                .at(0, QStringLiteral("ERROR"))
                .toInt();
        };
        // A wrong current password is refused and changes nothing.
        QCOMPARE(change(QStringLiteral("otra"), QStringLiteral("nueva")), qint64(0));
        QCOMPARE(change(QStringLiteral("vieja"), QStringLiteral("nueva")), qint64(1));
        // The new password logs in and the old one no longer does.
        QCOMPARE(login(QStringLiteral("eva"), QStringLiteral("nueva")), QString());
        QCOMPARE(login(QStringLiteral("eva"), QStringLiteral("vieja")), QStringLiteral("USUARIO O CONTRASEÑA INCORRECTOS"));
        // After the change, the salt is in the PBKDF2 form.
        QVERIFY(co.scalar("SELECT Salt FROM Usuarios WHERE IdUsuario = 'eva'").startsWith(QStringLiteral("pbkdf2-sha256$")));
    }
};

KELO_TEST_MAIN(TestPasswords)
#include "test_passwords.moc"
