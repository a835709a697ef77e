/*
 * Tests the login window through Qt Test by driving it the way a user would and then checking what
 * it left behind. Each slot gets a fresh temporary company from init: a database with one user, a
 * settings file listing that company, and environment variables that point the program, registry
 * and runtime folders there. The tests type into the fields or set them, press buttons or trigger
 * activation, then check four things. These are the messages collected by ScriptedDialogs, the
 * shared state in ls(), whether the menu window exists, and how many program ends were requested.
 * cleanup deletes login windows, the menu, registered windows, the timer state and the updater
 * hook before dropping the company, since those outlive a single slot.
 */
#include "support/ProgramEnds.h"
#include "support/CompanyCalls.h"
#include "support/TestCompany.h"
#include "support/TestMain.h"
#include "platform/data/CompanyFiles.h"
#include "platform/os/IniFile.h"
#include "platform/os/Registry.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/widgets/ComboList.h"
#include "shell/Startup.h"
#include "shell/SystemData.h"
#include "shell/VersionCheck.h"
#include "shell/fLogin.h"
#include "shell/frmMenu.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/LoginState.h"
#include "shell/shared/ProgramEnd.h"
#include "shell/shared/zCommon.h"
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <sqlite3.h>
#include <type_traits>

using namespace kelo;

namespace {

// Writes Kelo.ini beside the test company: one line per entry "NOMBRE|SERVER|WEBSERVICE".
void writeIni(const QString& path, const QStringList& entries, const QString& extra = QString())
{
    // QVERIFY inside a void helper only returns from the helper, so a failed open leaves the file
    // unwritten and the calling test goes on to fail later on its own checks.
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Lines end in CRLF, and CONEXIONES always equals the number of entries, so every entry gets
    // its own section numbered from 1; two entries give CONEXIONES=2, CONEXION1 and CONEXION2.
    QByteArray text = "[GENERAL]\r\nCONEXIONES=" + QByteArray::number(entries.size()) + "\r\n";
    for (int i = 0; i < entries.size(); ++i) {
        // QStringList::value returns an empty string for a missing part, so "Lejana|" gives an
        // empty SERVER. A missing third part makes WEBSERVICE default to "0", so "Nueva|srvA"
        // writes WEBSERVICE=0.
        const QStringList p = entries.at(i).split(QLatin1Char('|'));
        text += "[CONEXION" + QByteArray::number(i + 1) + "]\r\nNOMBRE=" + p.value(0).toUtf8() + "\r\nSERVER="
            + p.value(1).toUtf8() + "\r\nDATABASE=CorvanaCore\r\nWS1=\r\nWS2=\r\nWEBSERVICE=" + p.value(2, QStringLiteral("0")).toUtf8()
            + "\r\n";
    }
    // The extra text is appended raw after all CONEXION sections, for example a further [FEL]
    // section.
    text += extra.toUtf8();
    f.write(text);
}

// The six regional values already as the program wants them.
void regionalAsWanted()
{
    // Writes every entry of RegionalValues under the current user's regional key with its wanted
    // value, so startup finds the regional settings already in the state it expects.
    for (const RegionalValue& v : RegionalValues)
        WriteRegistryValue(RegistryRoot::CurrentUser, QString::fromLatin1(RegionalSettingsKey),
                           QString::fromLatin1(v.name), QString::fromLatin1(v.wanted), true);
}

// A company ready to log in: settings row, the running version allowed, one user.
void standardFixture(test::TestCompany& co)
{
    // KLVER and the ModulosVersiones row carry the same version that init puts in ls().AppVersion,
    // under the module code set in ls().ModuleCode. Timer 60000 is the interval successfulLogin
    // expects on timerVersion, and NOMCORP is the CompanyName it expects.
    co.sql(QStringLiteral(
        "INSERT INTO SYSDATA (NOMCORP, IVA, LOGO_INDEX, IdCliente, KLVER, ConCentral) "
        "VALUES ('EMPRESA DE PRUEBA, S.A.', 12, 4, 1, '1.0.1.325', 'central.db');"
        "INSERT INTO ModulosVersiones (IdModulo, Version, Activa, Timer) VALUES ('KL', '1.0.1.325', 1, 60000);"));
    // The user id is stored in lower case; typed input is lowered by the window, so
    // "JUAN"/"SECRETO" typed by a test still matches.
    co.addUser(QStringLiteral("juan"), QStringLiteral("Juan Pérez"), QStringLiteral("secreto"));
}

} // namespace

// Holds the per-test fixture, recreated in init and released in cleanup, plus helpers that open
// the window and log in through it.
class TestLogin : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestCompany> co;
    // Collects what the window asks to show; tests read messages(), lastTitle(), lastMessage() and
    // the shown list, and call clear() between attempts.
    std::unique_ptr<ScriptedDialogs> dialogs;
    // Optional so init can emplace a fresh counter for each slot and cleanup can drop it; count()
    // is the number of program ends requested so far.
    std::optional<test::ProgramEnds> ends;
    // Each updater launch as one list: the program first, then its arguments.
    QList<QStringList> launches;

    // Created with new because fLogin cannot be destroyed from outside (see the static_assert in
    // leavingDeletesTheWindow); cleanup deletes any fLogin left among the top-level widgets.
    fLogin* openLogin()
    {
        auto* w = new fLogin;
        w->show();
        return w;
    }

    // The "file:" prefix plus the database path is what init writes as SERVER and what
    // ls().ServerName must equal after a successful login.
    QString server() const { return QStringLiteral("file:") + co->dbPath(); }

    // Types user and password as the user does, and presses "Ingresar".
    void typeAndLogin(fLogin* w, const QString& user, const QString& password)
    {
        // Both fields are cleared first because keyClicks adds to the existing text; without this
        // a second attempt in the same test would append to the first one's input.
        w->tUsuario->clear();
        w->tClave->clear();
        // Key events pass through the window's own key handling, so lowercasing applies just as it
        // does when a user types.
        QTest::keyClicks(w->tUsuario, user);
        QTest::keyClicks(w->tClave, password);
        QTest::mouseClick(w->cLogIn, Qt::LeftButton);
    }

private slots:
    void init()
    {
        // A new company per slot, so rows written by one test, such as LastLogin or extra users,
        // never reach another.
        co = std::make_unique<test::TestCompany>();
        // These variables are set before any window opens, so the settings, registry and runtime
        // files all live in the temporary company folder.
        qputenv("KELO_PROGRAM_DIR", co->dir().toUtf8());
        qputenv("KELO_REGISTRY_FILE", QDir(co->dir()).filePath(QStringLiteral("registry.ini")).toUtf8());
        qputenv("KELO_RUNTIME_DIR", QDir(co->dir()).filePath(QStringLiteral("run")).toUtf8());
        // Removed so the database password comes only from the settings file unless a test sets
        // it; databasePasswordFromSettings sets it and removes it again.
        qunsetenv("KELO_DB_PASSWORD");
        ls().ModuleCode = QStringLiteral("KL");
        ls().AppVersion = QStringLiteral("1.0.1.325");
        launches.clear();
        ends.emplace();
        // The installed launcher only records the call and reports success; successfulLogin checks
        // that the list stays empty when the version is allowed.
        setUpdaterLauncher([this](const QString& program, const QStringList& args, const QString&) {
            launches << (QStringList{program} + args);
            return true;
        });
        // The shared timer is stopped and zeroed so a previous slot's state cannot pass the later
        // check that login restarts it at 60000.
        zCommon::instance().timerVersion.stop();
        zCommon::instance().timerVersion.setInterval(0);
        // Created before anything can show a message, since the fixture and later window opening
        // rely on it to catch dialogs.
        dialogs = std::make_unique<ScriptedDialogs>();
        regionalAsWanted();
        standardFixture(*co);
        // One entry by default; tests that need another list overwrite the file before opening the
        // window.
        writeIni(co->iniPath(), {QStringLiteral("Empresa de Prueba|") + server()});
    }

    void cleanup()
    {
        // Only login windows are deleted here; the menu and registered windows are dropped by the
        // next two calls.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<fLogin*>(w)) delete w;
        frmMenu::discardInstance();
        WindowRegistry::clear();
        zCommon::instance().timerVersion.stop();
        // An empty launcher removes the recording lambda, which captures this test object.
        setUpdaterLauncher({});
        ends.reset();
        dialogs.reset();
        // The company goes last, after every window and hook that could still refer to its files.
        co.reset();
    }

    void windowLayout()
    {
        fLogin* w = openLogin();
        QCOMPARE(w->windowTitle(), QStringLiteral(" Corvana Core - (Vxxxx) (20.2.22)"));
        QCOMPARE(w->findChild<QLabel*>(QStringLiteral("Modulo"))->text(),
                 QStringLiteral("Corvana Pagos - Cuentas por Pagar"));
        QCOMPARE(w->findChild<QLineEdit*>(QStringLiteral("tUsuario"))->maxLength(), 20);
        QLineEdit* clave = w->findChild<QLineEdit*>(QStringLiteral("tClave"));
        QCOMPARE(clave->maxLength(), 20);
        QCOMPARE(clave->echoMode(), QLineEdit::Password);
        QVERIFY(w->findChild<ComboList*>(QStringLiteral("IdConexion")));
        QCOMPARE(w->findChild<QPushButton*>(QStringLiteral("cLogIn"))->text(), QStringLiteral("Ingresar"));
        QCOMPARE(w->findChild<QPushButton*>(QStringLiteral("cEmpresas"))->text(),
                 QStringLiteral("Administrar Empresas"));
        QCOMPARE(w->findChild<QPushButton*>(QStringLiteral("cSalir"))->text(), QStringLiteral("Salir"));
        QVERIFY(w->windowFlags() & Qt::Tool);
        // keyPreview lets the window see keys before its fields, which lowerCaseAndFocusKeys
        // relies on for Return and Escape.
        QVERIFY(w->keyPreview());
        // Just opening the window records the company's settings path in the shared state.
        QCOMPARE(ls().IniPath, co->iniPath());
    }

    void companyList_data()
    {
        // ini is written verbatim with LF line ends. names is the expected list, and firstRow is
        // row 0's six values in the order NOMBRE, SERVER, DATABASE, WS1, WS2, WEBSERVICE.
        QTest::addColumn<QString>("ini");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("firstRow");

        QTest::newRow("two entries, first selected")
            << QStringLiteral("[GENERAL]\nCONEXIONES=2\n[CONEXION1]\nNOMBRE=Uno\nSERVER=srv1\nDATABASE=CorvanaCore\n"
                              "WS1=a\nWS2=b\nWEBSERVICE=0\n[CONEXION2]\nNOMBRE=Dos\nSERVER=srv2\n")
            << QStringList{QStringLiteral("Uno"), QStringLiteral("Dos")}
            << QStringList{QStringLiteral("Uno"), QStringLiteral("srv1"), QStringLiteral("CorvanaCore"),
                           QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("0")};
        // Without the GENERAL count nothing is listed, even though a CONEXION1 section exists.
        QTest::newRow("no GENERAL section")
            << QStringLiteral("[CONEXION1]\nNOMBRE=Uno\nSERVER=srv1\n") << QStringList{} << QStringList{};
        // The count wins over the sections: CONEXIONES=2 with one section still gives two rows,
        // the second with an empty name. Keys missing from row 0 come back as empty strings.
        QTest::newRow("CONEXIONES beyond the sections")
            << QStringLiteral("[GENERAL]\nCONEXIONES=2\n[CONEXION1]\nNOMBRE=Uno\nSERVER=srv1\n")
            << QStringList{QStringLiteral("Uno"), QString()}
            << QStringList{QStringLiteral("Uno"), QStringLiteral("srv1"), QString(), QString(), QString(), QString()};
        // CONEXIONES=1 stops reading at CONEXION1, so the second section is never listed.
        QTest::newRow("higher sections ignored")
            << QStringLiteral("[GENERAL]\nCONEXIONES=1\n[CONEXION1]\nNOMBRE=Uno\n[CONEXION2]\nNOMBRE=Dos\n")
            << QStringList{QStringLiteral("Uno")}
            << QStringList{QStringLiteral("Uno"), QString(), QString(), QString(), QString(), QString()};
        // A count that is not a number lists nothing, the same as zero.
        QTest::newRow("CONEXIONES not a number") << QStringLiteral("[GENERAL]\nCONEXIONES=muchas\n")
                                                 << QStringList{} << QStringList{};
    }

    void companyList()
    {
        QFETCH(QString, ini);
        QFETCH(QStringList, names);
        QFETCH(QStringList, firstRow);
        // Replaces the file written by init before the window reads it.
        QFile f(co->iniPath());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(ini.toUtf8());
        f.close();

        fLogin* w = openLogin();
        QStringList shown;
        // Column 0 of each row is the name shown in the list.
        for (int r = 0; r < w->IdConexion->rowCount(); ++r) shown << w->IdConexion->row(r).value(0);
        QCOMPARE(shown, names);
        if (names.isEmpty()) {
            // With no rows nothing is selected (-1); otherwise the first row is selected and its
            // name is the current text.
            QCOMPARE(w->IdConexion->selectedRow(), -1);
        } else {
            QCOMPARE(w->IdConexion->selectedRow(), 0);
            QCOMPARE(w->IdConexion->row(0), firstRow);
            QCOMPARE(w->IdConexion->currentText(), names.first());
        }
    }

    // The files of the embedded companies of the list are kept from what the
    // program writes at a user's choice, under the names the list gives them.
    void listedCompanyFilesAreKept()
    {
        // Three kinds of SERVER: a relative file name, a bare server name and a "file:" path.
        QFile f(co->iniPath());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[GENERAL]\nCONEXIONES=3\n[CONEXION1]\nNOMBRE=Sucursal Norte\nSERVER=sucursal.db\n"
                "[CONEXION2]\nNOMBRE=Remota\nSERVER=srv1\n[CONEXION3]\nNOMBRE=Archivo\nSERVER=file:/datos/archivo\n");
        f.close();
        const QDir dir(co->dir());
        // Before the window has read the list, the same file is not refused; protection starts
        // when the login window loads the company list.
        QCOMPARE(CompanyFileRefusal(dir.filePath(QStringLiteral("sucursal.db"))), QString());

        openLogin();
        // A relative SERVER is resolved against the company folder, so sucursal.db there is
        // refused by name along with its company.
        QCOMPARE(CompanyFileRefusal(dir.filePath(QStringLiteral("sucursal.db"))),
                 QStringLiteral("El archivo sucursal.db es la base de datos de la empresa \"Sucursal Norte\": elija otro "
                                "nombre de archivo."));
        // Anything inside a folder named after the database file plus "-wal" is refused as well,
        // with the message naming both the file and the folder.
        QCOMPARE(CompanyFileRefusal(dir.filePath(QStringLiteral("sucursal.db-wal/x.pdf"))),
                 QStringLiteral("El archivo x.pdf está en la carpeta sucursal.db-wal, que es parte de la base de datos de "
                                "la empresa \"Sucursal Norte\": elija otro nombre de archivo."));
        // The "file:" prefix is dropped, and the remaining absolute path is protected.
        QVERIFY(!CompanyFileRefusal(QStringLiteral("/datos/archivo")).isEmpty());
        // A server of SQL Server names no file.
        QCOMPARE(CompanyFileRefusal(dir.filePath(QStringLiteral("srv1"))), QString());
        // Resets the protected names to none; cleanup does not do this, so without it later slots
        // would inherit this list.
        ListCompanyFiles({});
    }

    // The settings file of the program's folder, the company list itself, is
    // kept from what the program writes at a user's choice.
    void theSettingsFileIsKept()
    {
        // The extra [FEL] section shows the file is protected as a whole, not only its company
        // sections.
        writeIni(co->iniPath(), {QStringLiteral("Sucursal Norte|sucursal.db")}, QStringLiteral("[FEL]\r\nDEBUG=1\r\n"));
        // As with the company files, the settings file is only refused once the window has opened.
        QCOMPARE(CompanyFileRefusal(co->iniPath()), QString());

        openLogin();
        QCOMPARE(CompanyFileRefusal(co->iniPath()),
                 QStringLiteral("El archivo Kelo.ini es el archivo de configuración del programa: elija otro nombre de "
                                "archivo."));
        // Other files in the same folder stay allowed.
        QCOMPARE(CompanyFileRefusal(QDir(co->dir()).filePath(QStringLiteral("informe.pdf"))), QString());
        ListCompanyFiles({});
        // Both protected lists are emptied so later slots start without them.
        ProtectSettingsFile({});
    }

    void missingFields_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        // The user is checked before the password: with both empty, only the user message appears.
        QTest::newRow("no user") << QString() << QStringLiteral("secreto") << QStringLiteral("Ingrese codigo de usuario");
        QTest::newRow("no user, no password") << QString() << QString() << QStringLiteral("Ingrese codigo de usuario");
        QTest::newRow("no password") << QStringLiteral("juan") << QString() << QStringLiteral("Ingrese su contraseña");
    }

    void missingFields()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, message);
        fLogin* w = openLogin();
        QTest::keyClicks(w->tUsuario, user);
        QTest::keyClicks(w->tClave, password);
        // Focus is moved away first, so the later check proves the window itself puts focus back
        // on the user field.
        w->cEmpresas->setFocus();
        QTest::mouseClick(w->cLogIn, Qt::LeftButton);
        QCOMPARE(dialogs->messages(), QStringList{message});
        QCOMPARE(dialogs->lastTitle(), QStringLiteral("Error"));
        // The title says Error, but the icon is Information.
        QCOMPARE(dialogs->shown.first().icon, UserDialogs::Icon::Information);
        QCOMPARE(w->focusWidget(), w->tUsuario);
        QVERIFY(w->isVisible());
        QCOMPARE(w->tUsuario->text(), user);
        QCOMPARE(w->tClave->text(), password);
        QVERIFY(!frmMenu::existing());
        // A refused submission neither opens the menu nor ends the program.
        QCOMPARE(ends->count(), 0);
    }

    void successfulLogin()
    {
        // QPointer turns null when the window is deleted, which lets QTRY_VERIFY wait for the
        // window to go after a successful login.
        QPointer<fLogin> w = openLogin();
        // Typed in upper case; the fields lower it, so the stored user and password still match
        // and CurrentUser comes out lower case.
        typeAndLogin(w, QStringLiteral("JUAN"), QStringLiteral("SECRETO"));

        QVERIFY(dialogs->messages().isEmpty());
        QTRY_VERIFY(!w);
        QCOMPARE(ends->count(), 0);
        QCOMPARE(ls().CurrentUser, QStringLiteral("juan"));
        QCOMPARE(ls().UserName, QStringLiteral("Juan Pérez"));
        QCOMPARE(ls().ServerName, server());
        // Data Source is the selected entry's server. Password is empty because neither the
        // environment variable nor a DBPASSWORD key is set in this test.
        QCOMPARE(ls().ConnectionString,
                 QStringLiteral("Provider=SQLOLEDB.1;Password=;Persist Security Info=True;User ID=zeb;"
                                "Initial Catalog=CorvanaCore;Data Source=%1;Network Library=dbmssocn")
                     .arg(server()));
        QCOMPARE(ls().CompanyName, QStringLiteral("EMPRESA DE PRUEBA, S.A."));
        QVERIFY(!ls().ForcePasswordChange);
        QVERIFY(!ls().MainConnection);

        frmMenu* menu = frmMenu::existing();
        QVERIFY(menu);
        QVERIFY(menu->isVisible());
        // A successful login writes the user's LastLogin.
        QVERIFY(!co->scalar(QStringLiteral("SELECT LastLogin FROM Usuarios WHERE IdUsuario='juan'")).isEmpty());
        // The version timer is restarted with the Timer value of the module's ModulosVersiones
        // row.
        QVERIFY(zCommon::instance().timerVersion.isActive());
        QCOMPARE(zCommon::instance().timerVersion.interval(), 60000);
        // The running version is the allowed one, so no updater is launched.
        QVERIFY(launches.isEmpty());
    }

    void passwordChangeDemanded()
    {
        // The trailing true is what makes ls().ForcePasswordChange come out set after this user
        // logs in.
        co->addUser(QStringLiteral("ana"), QStringLiteral("Ana López"), QStringLiteral("clave1"), {}, true);
        QPointer<fLogin> w = openLogin();
        typeAndLogin(w, QStringLiteral("ana"), QStringLiteral("clave1"));
        QTRY_VERIFY(!w);
        QVERIFY(ls().ForcePasswordChange);
    }

    void refusalKeepsWindowAndFields_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::newRow("wrong password") << QStringLiteral("juan") << QStringLiteral("otra")
                                        << QStringLiteral("USUARIO O CONTRASEÑA INCORRECTOS");
        QTest::newRow("unknown user") << QStringLiteral("pedro") << QStringLiteral("secreto")
                                      << QStringLiteral("USUARIO O CONTRASEÑA INCORRECTOS");
        // Blanks are not trimmed to empty: they pass the missing-field check and are refused by
        // the user lookup instead.
        QTest::newRow("blanks as password go to the server") << QStringLiteral("juan") << QStringLiteral("   ")
                                                             << QStringLiteral("USUARIO O CONTRASEÑA INCORRECTOS");
    }

    void refusalKeepsWindowAndFields()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, message);
        fLogin* w = openLogin();
        typeAndLogin(w, user, password);
        QCOMPARE(dialogs->messages(), QStringList{message});
        QCOMPARE(dialogs->lastTitle(), QStringLiteral("Error"));
        QVERIFY(w->isVisible());
        QCOMPARE(w->tUsuario->text(), user);
        QCOMPARE(w->tClave->text(), password);
        QVERIFY(!ls().MainConnection);
        QVERIFY(ls().CurrentUser.isEmpty());
        // A refusal writes no LastLogin.
        QVERIFY(co->scalar(QStringLiteral("SELECT LastLogin FROM Usuarios WHERE IdUsuario='juan'")).isEmpty());

        // The user corrects the input and tries again.
        dialogs->clear();
        // The same window accepts a second try; typeAndLogin clears the earlier wrong text first.
        typeAndLogin(w, QStringLiteral("juan"), QStringLiteral("secreto"));
        QVERIFY(dialogs->messages().isEmpty());
        QCOMPARE(ls().CurrentUser, QStringLiteral("juan"));
    }

    // A server of the older kind tells unknown users and wrong passwords
    // apart; the window tells a stranger nothing.
    void serverRefusalsShownAlike_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown user") << QStringLiteral("USUARIO NO EXISTE")
                                      << QStringLiteral("USUARIO O CONTRASEÑA INCORRECTOS");
        QTest::newRow("wrong password") << QStringLiteral("CONTRASEÑA INCORRECTA")
                                        << QStringLiteral("USUARIO O CONTRASEÑA INCORRECTOS");
        // Unlike the two rows above, which fold into one shared text, an inactive user's answer is
        // shown unchanged.
        QTest::newRow("inactive user") << QStringLiteral("USUARIO INACTIVO") << QStringLiteral("USUARIO INACTIVO");
    }

    void serverRefusalsShownAlike()
    {
        QFETCH(QString, answer);
        QFETCH(QString, message);
        // While this object lives, the zebGetUsuarios call with "03" answers with the RowSet built
        // here.
        test::ScopedCall server(QStringLiteral("zebGetUsuarios"), QStringLiteral("03"),
                                [&](companydb::CompanyDb&, const companydb::Params&) {
                                    RowSet rs;
                                    rs.setColumns({QStringLiteral("Error"), QStringLiteral("Usuario"),
                                                   QStringLiteral("ResetPassword")});
                                    // One row with the refusal text in Error, a null Usuario and
                                    // ResetPassword 0.
                                    rs.appendRow({Value::text(answer), Value(), Value::number(0)});
                                    return rs;
                                });
        QPointer<fLogin> w = openLogin();
        typeAndLogin(w, QStringLiteral("juan"), QStringLiteral("secreto"));
        QCOMPARE(dialogs->messages(), QStringList{message});
        QCOMPARE(dialogs->lastTitle(), QStringLiteral("Error"));
        QVERIFY(w && w->isVisible());
    }

    void failingLoginCallIsShownAndTheWindowGoesOn_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("message");
        // A thrown DbError shows its own text. An answer lacking the Error column shows the
        // collection lookup failure naming that column.
        QTest::newRow("statement fails") << QStringLiteral("fails") << QStringLiteral("no such table: Usuarios");
        QTest::newRow("answer without its columns")
            << QStringLiteral("columns") << QStringLiteral("No se encontró el elemento en la colección: Error");
    }

    // The server fails the login call itself: its text is shown, nothing is
    // left open, and the window takes the next try. The button is pressed
    // from code, outside any event, so a failure that escaped the window's
    // own handling would reach the test.
    void failingLoginCallIsShownAndTheWindowGoesOn()
    {
        QFETCH(QString, failure);
        QFETCH(QString, message);
        QPointer<fLogin> w = openLogin();
        w->tUsuario->setText(QStringLiteral("juan"));
        w->tClave->setText(QStringLiteral("secreto"));
        {
            test::ScopedCall server(QStringLiteral("zebGetUsuarios"), QStringLiteral("03"),
                                    [&](companydb::CompanyDb&, const companydb::Params&) -> RowSet {
                                        // Only the "fails" row throws; the other row returns a
                                        // result whose single column is Resultado, with no Error.
                                        if (failure == QLatin1String("fails")) throw DbError(message);
                                        RowSet rs;
                                        rs.setColumns({QStringLiteral("Resultado")});
                                        rs.appendRow({Value::number(1)});
                                        return rs;
                                    });
            // click() runs the handler directly from code, not from a mouse event, so anything
            // escaping the window's handling would abort this test.
            w->cLogIn->click();
            QCOMPARE(dialogs->messages(), QStringList{message});
            QCOMPARE(dialogs->lastTitle(), QStringLiteral("Error"));
            QVERIFY(w && w->isVisible());
            QVERIFY(!ls().MainConnection);
            QVERIFY(ls().CurrentUser.isEmpty());
            // A menu may already exist, but it must not be visible after the failure.
            QVERIFY(!frmMenu::existing() || !frmMenu::existing()->isVisible());
        }
        // The ScopedCall has gone out of scope, so the second click runs the real user lookup and
        // succeeds.
        dialogs->clear();
        w->cLogIn->click();
        QVERIFY(dialogs->messages().isEmpty());
        QCOMPARE(ls().CurrentUser, QStringLiteral("juan"));
        QTRY_VERIFY(!w);
    }

    // Another copy holds the company file longer than the wait: the login
    // goes on, and its time is written once the file is free.
    void lastLoginWaitsForAnotherCopy()
    {
        // A second connection to the same database file, separate from the program's.
        sqlite3* other = nullptr;
        QCOMPARE(sqlite3_open_v2(co->dbPath().toUtf8().constData(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        // BEGIN IMMEDIATE takes the write lock and keeps it, so the program cannot write LastLogin
        // during the login.
        QCOMPARE(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

        QPointer<fLogin> w = openLogin();
        typeAndLogin(w, QStringLiteral("juan"), QStringLiteral("secreto"));
        QVERIFY(dialogs->messages().isEmpty());
        QTRY_VERIFY(!w);
        QCOMPARE(ls().CurrentUser, QStringLiteral("juan"));
        QVERIFY(frmMenu::existing() && frmMenu::existing()->isVisible());
        // The login completed and the menu is up, but LastLogin is still empty while the lock is
        // held.
        QVERIFY(co->scalar(QStringLiteral("SELECT LastLogin FROM Usuarios WHERE IdUsuario='juan'")).isEmpty());

        QCOMPARE(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close_v2(other);
        // Once the lock is released, the kept login time is written on request and the call
        // reports true.
        QVERIFY(WritePendingLastLogin());
        QVERIFY(!co->scalar(QStringLiteral("SELECT LastLogin FROM Usuarios WHERE IdUsuario='juan'")).isEmpty());
        // Neither the delay nor the late write showed any message.
        QVERIFY(dialogs->messages().isEmpty());
    }

    void injectionAttempts_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        // Each row puts quote characters or a statement into the text. An empty message means the
        // login is expected to succeed, as in the last row for a real user whose id and password
        // contain quotes.
        QTest::newRow("quote in the user") << QStringLiteral("x' or '1'='1") << QStringLiteral("secreto")
                                           << QStringLiteral("USUARIO O CONTRASEÑA INCORRECTOS");
        QTest::newRow("quote in the password") << QStringLiteral("juan") << QStringLiteral("' or ''='")
                                               << QStringLiteral("USUARIO O CONTRASEÑA INCORRECTOS");
        QTest::newRow("statement in the user") << QStringLiteral("juan'; delete from usuarios; --")
                                               << QStringLiteral("x") << QStringLiteral("USUARIO O CONTRASEÑA INCORRECTOS");
        QTest::newRow("user and password with quotes") << QStringLiteral("o'brien") << QStringLiteral("a'b")
                                                       << QString();
    }

    void injectionAttempts()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, message);
        // The second user makes the expected row count 2, so the COUNT check shows no row was
        // removed or added.
        co->addUser(QStringLiteral("o'brien"), QStringLiteral("Pat O'Brien"), QStringLiteral("a'b"));
        QPointer<fLogin> w = openLogin();
        // left(20) matches the fields' maxLength; "juan'; delete from usuarios; --" becomes
        // "juan'; delete from u".
        w->tUsuario->setText(user.left(20));
        w->tClave->setText(password.left(20));
        QTest::mouseClick(w->cLogIn, Qt::LeftButton);
        if (message.isEmpty()) {
            QVERIFY(dialogs->messages().isEmpty());
            QCOMPARE(ls().CurrentUser, QStringLiteral("o'brien"));
            // The quoted id is read back through a bound parameter rather than inside the SQL
            // text.
            QVERIFY(!co->scalar(QStringLiteral("SELECT LastLogin FROM Usuarios WHERE IdUsuario=?"),
                                {Value::text(QStringLiteral("o'brien"))})
                         .isEmpty());
        } else {
            QCOMPARE(dialogs->messages(), QStringList{message});
            QVERIFY(w && w->isVisible());
        }
        QCOMPARE(co->scalar(QStringLiteral("SELECT COUNT(*) FROM Usuarios")), QStringLiteral("2"));
        // In every row juan's LastLogin stays empty: the quoted input never logs juan in.
        QVERIFY(co->scalar(QStringLiteral("SELECT LastLogin FROM Usuarios WHERE IdUsuario='juan'")).isEmpty());
    }

    void webServiceEntry()
    {
        // A server that does not exist: any database call would show its failure.
        writeIni(co->iniPath(), {QStringLiteral("Por Servicio|file:/no/existe/empresa.db|1")});
        fLogin* w = openLogin();
        typeAndLogin(w, QStringLiteral("juan"), QStringLiteral("secreto"));
        // An entry whose third part is 1 is refused with "No implementado" before any connection
        // is made.
        QCOMPARE(dialogs->messages(), QStringList{QStringLiteral("No implementado")});
        QCOMPARE(dialogs->lastTitle(), QStringLiteral("Error"));
        QVERIFY(w->isVisible());
        QCOMPARE(w->tUsuario->text(), QStringLiteral("juan"));
        // The connection string is never built from that entry's server.
        QVERIFY(ls().ConnectionString.isEmpty() || !ls().ConnectionString.contains(QStringLiteral("no/existe")));
    }

    void unreachableServer_data()
    {
        QTest::addColumn<QString>("serverValue");
        QTest::newRow("missing database file") << QStringLiteral("file:/no/existe/empresa.db");
        // "Lejana|" with an empty value writes an empty SERVER.
        QTest::newRow("empty server") << QString();
    }

    void unreachableServer()
    {
        QFETCH(QString, serverValue);
        writeIni(co->iniPath(), {QStringLiteral("Lejana|") + serverValue});
        fLogin* w = openLogin();
        typeAndLogin(w, QStringLiteral("juan"), QStringLiteral("secreto"));
        // Exactly one error, whatever its text, and the window stays usable with both fields kept.
        QCOMPARE(dialogs->messages().size(), 1);
        QCOMPARE(dialogs->lastTitle(), QStringLiteral("Error"));
        QVERIFY(!dialogs->lastMessage().isEmpty());
        QVERIFY(w->isVisible());
        QVERIFY(w->isEnabled());
        QCOMPARE(w->tUsuario->text(), QStringLiteral("juan"));
        QCOMPARE(w->tClave->text(), QStringLiteral("secreto"));
        QVERIFY(!ls().MainConnection);
        QVERIFY(!frmMenu::existing());
        QCOMPARE(ends->count(), 0);
    }

    void noCompanyEntry()
    {
        // An empty list writes CONEXIONES=0 and no sections, so the attempt shows one message and
        // the program keeps running.
        writeIni(co->iniPath(), {});
        fLogin* w = openLogin();
        typeAndLogin(w, QStringLiteral("juan"), QStringLiteral("secreto"));
        QCOMPARE(dialogs->messages().size(), 1);
        QVERIFY(w->isVisible());
        QCOMPARE(ends->count(), 0);
    }

    void databasePasswordFromSettings()
    {
        // Adds DBPASSWORD to the GENERAL section of the file written by init.
        WriteIni(co->iniPath(), QStringLiteral("GENERAL"), QStringLiteral("DBPASSWORD"), QStringLiteral("+-123456"));
        QPointer<fLogin> w = openLogin();
        typeAndLogin(w, QStringLiteral("juan"), QStringLiteral("secreto"));
        QTRY_VERIFY(!w);
        // The value from the file goes into both the company and the central connection strings.
        QVERIFY(ls().ConnectionString.contains(QStringLiteral(";Password=+-123456;")));
        QVERIFY(ls().CentralConnectionString.startsWith(QStringLiteral("Provider=SQLOLEDB.1;Password=+-123456;")));
        // No shown dialog text contains the database password.
        for (const auto& s : dialogs->shown) QVERIFY(!s.text.contains(QStringLiteral("+-123456")));

        // The environment wins over the file.
        qputenv("KELO_DB_PASSWORD", "+-654321");
        QCOMPARE(CompanyConnectionString(QStringLiteral("srv")),
                 QStringLiteral("Provider=SQLOLEDB.1;Password=+-654321;Persist Security Info=True;User ID=zeb;"
                                "Initial Catalog=CorvanaCore;Data Source=srv;Network Library=dbmssocn"));
        // Removed again so the variable cannot reach later slots through the process environment.
        qunsetenv("KELO_DB_PASSWORD");
    }

    void lowerCaseAndFocusKeys()
    {
        fLogin* w = openLogin();
        // Waits until the window is active so that key clicks and focus changes take effect.
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->tUsuario->setFocus();
        QTest::keyClicks(w->tUsuario, QStringLiteral("JuAn"));
        QCOMPARE(w->tUsuario->text(), QStringLiteral("juan"));
        // Return in the user field moves focus to the password field and does not submit.
        QTest::keyClick(w->tUsuario, Qt::Key_Return);
        QCOMPARE(w->focusWidget(), w->tClave);
        QVERIFY(w->tUsuario->text() == QStringLiteral("juan"));
        QTest::keyClicks(w->tClave, QStringLiteral("SeCrEtO"));
        QCOMPARE(w->tClave->text(), QStringLiteral("secreto"));
        QTest::keyClick(w->tClave, Qt::Key_Return);
        // Return in the password field moves focus to the company list.
        QCOMPARE(w->focusWidget(), static_cast<QWidget*>(w->IdConexion));
        // Escape in the list sends focus back to the password field.
        QTest::keyClick(w->IdConexion, Qt::Key_Escape);
        QCOMPARE(w->focusWidget(), w->tClave);
        // Enter moved the focus and went no further: nothing was submitted.
        QVERIFY(dialogs->messages().isEmpty());
        QVERIFY(ls().CurrentUser.isEmpty());
    }

    void automaticLoginFromSwitches()
    {
        // Switches may start with '-' or '/' and either letter case. -c 0 picks the first list
        // entry. The user is kept as given, so CurrentUser is "Juan", not lowered as typed input
        // would be.
        ParseCommandLine({QStringLiteral("-U"), QStringLiteral("Juan"), QStringLiteral("/p"), QStringLiteral("secreto"),
                          QStringLiteral("-c"), QStringLiteral("0")});
        QCOMPARE(ls().AutoLogin, 1);
        QPointer<fLogin> w = openLogin();
        // The automatic login starts when the window becomes active, not when it is opened.
        w->activateWindow();
        QTRY_VERIFY(!w);
        QVERIFY(dialogs->messages().isEmpty());
        QCOMPARE(ls().CurrentUser, QStringLiteral("Juan"));
        QVERIFY(frmMenu::existing() && frmMenu::existing()->isVisible());
    }

    void automaticLoginSecondEntry()
    {
        writeIni(co->iniPath(), {QStringLiteral("Otra|file:/no/existe/otra.db"), QStringLiteral("Prueba|") + server()});
        // All switches in one argument are parsed too. -c 1 picks the second entry, so the first
        // entry's missing file is never opened.
        ParseCommandLine({QStringLiteral("-u juan -p secreto -c 1")});
        QPointer<fLogin> w = openLogin();
        w->activateWindow();
        QTRY_VERIFY(!w);
        QCOMPARE(ls().ServerName, server());
    }

    void automaticLoginWithoutRow_data()
    {
        QTest::addColumn<QString>("row");
        // The list holds one entry, so "3" is beyond it. The message repeats whatever text was
        // given after -c.
        QTest::newRow("row beyond the list") << QStringLiteral("3");
        QTest::newRow("negative row") << QStringLiteral("-1");
        QTest::newRow("not a number") << QStringLiteral("dos");
    }

    void automaticLoginWithoutRow()
    {
        QFETCH(QString, row);
        ParseCommandLine({QStringLiteral("-u"), QStringLiteral("juan"), QStringLiteral("-p"), QStringLiteral("secreto"),
                          QStringLiteral("-c"), row});
        // Parsing accepts any row text; the row is only checked against the list when the login
        // runs.
        QCOMPARE(ls().AutoLogin, 1);
        QPointer<fLogin> w = openLogin();
        w->activateWindow();
        QTRY_COMPARE(dialogs->messages().size(), 1);
        QCOMPARE(dialogs->lastMessage(),
                 QStringLiteral("La empresa %1 indicada en la línea de comandos no está en la lista de empresas").arg(row));
        QCOMPARE(dialogs->lastTitle(), QStringLiteral("Error"));
        QVERIFY(w && w->isVisible());
        QVERIFY(ls().CurrentUser.isEmpty());
        QVERIFY(!frmMenu::existing());
    }

    void automaticLoginRefusedRunsOnce()
    {
        // A wrong password, so the automatic attempt is refused.
        ParseCommandLine({QStringLiteral("-u juan -p equivocada -c 0")});
        QPointer<fLogin> w = openLogin();
        w->activateWindow();
        QTRY_COMPARE(dialogs->messages().size(), 1);
        QCOMPARE(dialogs->lastMessage(), QStringLiteral("USUARIO O CONTRASEÑA INCORRECTOS"));
        // Becoming active again (after the message) does not log in again.
        auto* other = new QWidget;
        other->show();
        other->activateWindow();
        QTest::qWait(20);
        w->activateWindow();
        QTest::qWait(50);
        delete other;
        QCOMPARE(dialogs->messages().size(), 1);
        QCOMPARE(w->tUsuario->text(), QStringLiteral("juan"));
        // The fields keep the values taken from the switches.
        QCOMPARE(w->tClave->text(), QStringLiteral("equivocada"));
    }

    void noAutomaticLoginWithoutAllSwitches()
    {
        // Without -c there is no automatic login, and the fields stay empty.
        ParseCommandLine({QStringLiteral("-u juan -p secreto")});
        QPointer<fLogin> w = openLogin();
        w->activateWindow();
        QTest::qWait(50);
        QVERIFY(w);
        QVERIFY(w->tUsuario->text().isEmpty());
        QVERIFY(w->tClave->text().isEmpty());
        QVERIFY(dialogs->messages().isEmpty());
    }

    void leavingEndsTheProgram()
    {
        QPointer<fLogin> w = openLogin();
        QTest::mouseClick(w->cSalir, Qt::LeftButton);
        // Salir requests exactly one program end, and the window is hidden or gone.
        QCOMPARE(ends->count(), 1);
        QVERIFY(!w || !w->isVisible());

        QPointer<fLogin> w2 = openLogin();
        // Closing the window from code requests an end too, bringing the count to 2.
        w2->close();
        QCOMPARE(ends->count(), 2);
    }

    void leavingDeletesTheWindow_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("withButton");

        // before selects what happens first: nothing, a refused login, or opening and closing the
        // company editor. withButton chooses between Salir and closing the window.
        QTest::newRow("Salir at once") << QString() << true;
        QTest::newRow("window closed at once") << QString() << false;
        QTest::newRow("Salir after a refused login") << QStringLiteral("refused") << true;
        QTest::newRow("window closed after the company editor") << QStringLiteral("editor") << false;
    }

    // The window the program starts with goes as the program ends: it deletes
    // itself on the event loop's way out, and nothing of it is freed twice.
    void leavingDeletesTheWindow()
    {
        // Deleting itself, it cannot live on the stack or inside another object.
        static_assert(!std::is_destructible_v<fLogin>);

        QFETCH(QString, before);
        QFETCH(bool, withButton);
        // Registering this name is what lets cEmpresas open an editor window.
        WindowRegistry::add(QStringLiteral("frmCat_Conexiones"), [] { return new KeloWindow; });
        // Clears switch values that ParseCommandLine left in the shared state in earlier slots, so
        // SubMain does not log in automatically; AutoLogin 0 confirms it.
        ls().CmdUser.clear();
        ls().CmdPassword.clear();
        ls().CmdCompanyRow.clear();

        // SubMain starts the program and opens its login window, reachable through
        // fLogin::current().
        QVERIFY(SubMain({}));
        QCOMPARE(ls().AutoLogin, 0);
        QPointer<fLogin> w = fLogin::current();
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QVERIFY(w->testAttribute(Qt::WA_DeleteOnClose));

        if (before == QLatin1String("refused")) {
            typeAndLogin(w, QStringLiteral("juan"), QStringLiteral("equivocada"));
            QCOMPARE(dialogs->lastMessage(), QStringLiteral("USUARIO O CONTRASEÑA INCORRECTOS"));
            QVERIFY(w);
        } else if (before == QLatin1String("editor")) {
            QTest::mouseClick(w->cEmpresas, Qt::LeftButton);
            // The login window is disabled while the editor is open.
            QVERIFY(!w->isEnabled());
            QPointer<KeloWindow> editor;
            for (QWidget* t : QApplication::topLevelWidgets())
                if (t != w && t->isVisible() && qobject_cast<KeloWindow*>(t)) editor = static_cast<KeloWindow*>(t);
            QVERIFY(editor);
            editor->close();
            // Closing the editor enables the window again, and the editor object is deleted, so
            // its QPointer is null.
            QTRY_VERIFY(w->isEnabled());
            QVERIFY(!editor);
        }
        QCOMPARE(ends->count(), 0);

        if (withButton)
            QTest::mouseClick(w->cSalir, Qt::LeftButton);
        else
            QVERIFY(w->close());
        QCOMPARE(ends->count(), 1);
        // After leaving, current() no longer points at the window, but the object survives until
        // deferred deletes are processed.
        QCOMPARE(fLogin::current(), nullptr);
        QVERIFY(w);   // deleted later, as the event loop ends
        // Processing the deferred delete frees the window, and the end count stays at 1, so
        // deletion requests no second end.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!w);
        QCOMPARE(ends->count(), 1);
    }

    void companyEditor()
    {
        fLogin* w = openLogin();
        // Nothing registered: nothing opens.
        QTest::mouseClick(w->cEmpresas, Qt::LeftButton);
        // With no editor registered the click does nothing, and the window stays enabled.
        QVERIFY(w->isEnabled());

        QPointer<KeloWindow> editor;
        // The factory stores the new editor in a QPointer so the test can reach it and see when it
        // is deleted.
        WindowRegistry::add(QStringLiteral("frmCat_Conexiones"), [&editor] {
            editor = new KeloWindow;
            return editor.data();
        });
        QTest::mouseClick(w->cEmpresas, Qt::LeftButton);
        QVERIFY(editor);
        QVERIFY(editor->isVisible());
        QVERIFY(!w->isEnabled());

        // The list is rewritten while the editor is open. Closing the editor reloads it: two rows,
        // with the first one selected.
        writeIni(co->iniPath(), {QStringLiteral("Nueva|srvA"), QStringLiteral("Segunda|srvB")});
        editor->close();
        QTRY_VERIFY(w->isEnabled());
        QCOMPARE(w->IdConexion->rowCount(), 2);
        QCOMPARE(w->IdConexion->currentText(), QStringLiteral("Nueva"));
        QCOMPARE(ends->count(), 0);
    }
};

KELO_TEST_MAIN(TestLogin)
#include "test_login.moc"
