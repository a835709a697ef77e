/*
 * Tests the program's start-up path. It covers command-line parsing and the password handed
 * through the environment, loading the company settings row, the regional date rule, and comparing
 * the recorded version with the running one. It also covers launching the updater, the
 * single-instance lock, the periodic version timer, and the updater program itself run as a
 * separate process. init points the program, registry and runtime directories at the test
 * company's folder through environment variables. It also installs a recording updater launcher,
 * stops the version timer and logs a user in. cleanup undoes each of these, so the timer, the
 * instance lock and the launcher never carry over between tests.
 */
#include "support/SentCall.h"
#include "support/ProgramEnds.h"
#include "support/CompanyCalls.h"
#include "support/TestCompany.h"
#include "support/TestMain.h"
#include "platform/os/IniFile.h"
#include "platform/os/PasswordHandOver.h"
#include "platform/os/Registry.h"
#include "platform/os/SingleInstance.h"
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
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QLockFile>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace kelo;

namespace {

// The regional settings are read and written under this key of the current user. init redirects
// the registry to an ini file in the company folder, so these helpers touch only that file.
const QString kKey = QString::fromLatin1(RegionalSettingsKey);

QString regional(const char* name)
{
    return ReadRegistryValue(RegistryRoot::CurrentUser, kKey, QString::fromLatin1(name)).toString();
}

// Writes one value as text under the regional key.
void setRegional(const char* name, const QString& value)
{
    WriteRegistryValue(RegistryRoot::CurrentUser, kKey, QString::fromLatin1(name), value, true);
}

// Sets every value the program checks to the value it wants. A test can then pass the regional
// rule, or spoil just one value afterwards.
void regionalAsWanted()
{
    for (const RegionalValue& v : RegionalValues) setRegional(v.name, QString::fromLatin1(v.wanted));
}

// An 8 by 8 red PNG built in memory and stored as the settings row's logo; companyLogoIsPicture27
// checks this size after loading.
QByteArray pngBytes()
{
    QImage img(8, 8, QImage::Format_ARGB32);
    img.fill(Qt::red);
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return out;
}

const char* const kAuthorised =
    "INSERT INTO ModulosVersiones (IdModulo, Version, Activa, Timer) VALUES ('KL', '1.0.1.325', 1, 60000);";

} // namespace

class TestStartupVersion : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestCompany> co;
    std::unique_ptr<ScriptedDialogs> dialogs;
    std::optional<test::ProgramEnds> ends;
    // Each updater start the launcher recorded: the program path followed by its arguments.
    QList<QStringList> launches;
    // The password handed with each start, kept apart from the arguments.
    QStringList handedPasswords;
    // The value the recording launcher returns; updaterThatCannotStart sets it to false to make
    // the launch fail.
    bool launchSucceeds = true;

    // The registry file and runtime directory sit inside the company folder, so each test gets its
    // own.
    QString registryFile() const { return QDir(co->dir()).filePath(QStringLiteral("registry.ini")); }
    QString runtimeDir() const { return QDir(co->dir()).filePath(QStringLiteral("run")); }

    // Splices the given SQL values, in order, into the columns company name, VAT, logo index,
    // client id and recorded version; callers write NULL to leave one empty.
    void settingsRow(const QString& values)
    {
        co->sql(QStringLiteral("INSERT INTO SYSDATA (NOMCORP, IVA, LOGO_INDEX, IdCliente, KLVER) VALUES (%1);")
                    .arg(values));
    }

private slots:
    void init()
    {
        co = std::make_unique<test::TestCompany>();
        // These variables point the program folder, the registry file and the runtime directory at
        // the test company, and drop any database password taken from the surroundings.
        qputenv("KELO_PROGRAM_DIR", co->dir().toUtf8());
        qputenv("KELO_REGISTRY_FILE", registryFile().toUtf8());
        qputenv("KELO_RUNTIME_DIR", runtimeDir().toUtf8());
        qunsetenv("KELO_DB_PASSWORD");
        launches.clear();
        handedPasswords.clear();
        // Removes any handed password left from an earlier test, which ParseCommandLine would
        // otherwise pick up.
        qunsetenv(kHandedPasswordVariable);
        launchSucceeds = true;
        ends.emplace();
        // Replaces real process starts with a recorder whose result is launchSucceeds.
        setUpdaterLauncher([this](const QString& program, const QStringList& args, const QString& password) {
            launches << (QStringList{program} + args);
            handedPasswords << password;
            return launchSucceeds;
        });
        // Stopping the timer and zeroing its interval keeps a check started in an earlier test
        // from firing into this one.
        zCommon::instance().timerVersion.stop();
        zCommon::instance().timerVersion.setInterval(0);
        dialogs = std::make_unique<ScriptedDialogs>();
        co->addUser(QStringLiteral("juan"), QStringLiteral("Juan Pérez"), QStringLiteral("secreto"));
        co->loginAs(QStringLiteral("juan"));
        // The server name has blanks around it; newerVersionStartsTheUpdater expects them trimmed
        // in the updater's arguments.
        ls().ServerName = QStringLiteral("  file:empresa.db ");
    }

    void cleanup()
    {
        // Login windows are deleted directly rather than closed. Passing an empty function to
        // setUpdaterLauncher removes the recorder before the recorders and the company are
        // dropped.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<fLogin*>(w)) delete w;
        frmMenu::discardInstance();
        zCommon::instance().timerVersion.stop();
        SingleInstance::release();
        setUpdaterLauncher({});
        ends.reset();
        dialogs.reset();
        co.reset();
    }

    // ---- command line ----

    void commandLine_data()
    {
        // AutoLogin becomes 1 only in rows where the user, the password and the company row all
        // end up non-empty.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("row");
        QTest::addColumn<int>("autoLogin");

        // Switches match in any case and with either '-' or '/', and each takes the next word as
        // its value.
        QTest::newRow("switches in any case and either sign")
            << QStringList{QStringLiteral("-U"), QStringLiteral("Juan"), QStringLiteral("/p"), QStringLiteral("Secreto"),
                           QStringLiteral("-c"), QStringLiteral("0")}
            << QStringLiteral("Juan") << QStringLiteral("Secreto") << QStringLiteral("0") << 1;
        // A single argument is split at each blank, so it reads like separate words.
        QTest::newRow("one text split at blanks")
            << QStringList{QStringLiteral("/U ana /P clave /C 2")} << QStringLiteral("ana") << QStringLiteral("clave")
            << QStringLiteral("2") << 1;
        QTest::newRow("no company row") << QStringList{QStringLiteral("-u juan -p x")} << QStringLiteral("juan")
                                        << QStringLiteral("x") << QString() << 0;
        // Splitting at each single blank gives an empty word between two blanks. That empty word
        // becomes the user, and 'juan' is then an ignored word.
        QTest::newRow("two blanks give an empty user")
            << QStringList{QStringLiteral("-u  juan -p x -c 0")} << QString() << QStringLiteral("x")
            << QStringLiteral("0") << 0;
        // An empty argument is taken as a switch's value, just as an empty split word is.
        QTest::newRow("an empty argument is an empty word")
            << QStringList{QStringLiteral("-u"), QString(), QStringLiteral("juan"), QStringLiteral("-p"),
                           QStringLiteral("x"), QStringLiteral("-c"), QStringLiteral("0")}
            << QString() << QStringLiteral("x") << QStringLiteral("0") << 0;
        // A repeated switch overwrites the earlier value.
        QTest::newRow("the later value wins") << QStringList{QStringLiteral("-u a -u b -p c -c 1")}
                                              << QStringLiteral("b") << QStringLiteral("c") << QStringLiteral("1") << 1;
        // Unknown words are skipped without error.
        QTest::newRow("other words ignored") << QStringList{QStringLiteral("-x y --debug -u a")} << QStringLiteral("a")
                                             << QString() << QString() << 0;
        // The word after a switch is its value even when it looks like a switch, so '-p' becomes
        // the user and the password stays unset.
        QTest::newRow("value that looks like a switch") << QStringList{QStringLiteral("-u -p -c 0")}
                                                        << QStringLiteral("-p") << QString() << QStringLiteral("0") << 0;
        QTest::newRow("nothing") << QStringList{} << QString() << QString() << QString() << 0;
    }

    void commandLine()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, row);
        QFETCH(int, autoLogin);
        // Clears the command-line fields first, so each row starts from empty values.
        resetLoginState();
        ParseCommandLine(args);
        QCOMPARE(ls().CmdUser, user);
        QCOMPARE(ls().CmdPassword, password);
        QCOMPARE(ls().CmdCompanyRow, row);
        QCOMPARE(ls().AutoLogin, autoLogin);
    }

    // The updater hands the password over in the environment; a "-p" typed
    // by hand still wins. Either way the variable is gone afterwards, so no
    // program started later inherits it.
    void handedPassword_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("handed");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("autoLogin");
        // A quote and a blank in the handed password survive unchanged.
        QTest::newRow("handed by the updater") << QStringList{QStringLiteral("-u juan -c 1")}
                                               << QStringLiteral("se cre'to") << QStringLiteral("se cre'to") << 1;
        QTest::newRow("typed switch wins") << QStringList{QStringLiteral("-u juan -p otra -c 1")}
                                           << QStringLiteral("se cre'to") << QStringLiteral("otra") << 1;
        QTest::newRow("typed switch alone") << QStringList{QStringLiteral("-u juan -p otra -c 1")} << QString()
                                            << QStringLiteral("otra") << 1;
        // With neither a handed nor a typed password, AutoLogin stays 0 even though the user and
        // row are given.
        QTest::newRow("nothing handed") << QStringList{QStringLiteral("-u juan -c 1")} << QString() << QString() << 0;
    }

    void handedPassword()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, handed);
        QFETCH(QString, password);
        QFETCH(int, autoLogin);
        resetLoginState();
        // The variable is set only when the row has a value; init has already removed it
        // otherwise.
        if (!handed.isEmpty()) qputenv(kHandedPasswordVariable, handed.toUtf8());
        ParseCommandLine(args);
        QCOMPARE(ls().CmdPassword, password);
        QCOMPARE(ls().AutoLogin, autoLogin);
        QVERIFY(!qEnvironmentVariableIsSet(kHandedPasswordVariable));
    }

    void switchWithoutValue_data()
    {
        // A switch as the last word has no value. The message names the switch exactly as typed,
        // including its case and sign.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("user switch last")
            << QStringList{QStringLiteral("-u")}
            << QStringLiteral("error: 9\r\ndetalle: Falta el valor del parámetro -u en la línea de comandos");
        QTest::newRow("password switch last")
            << QStringList{QStringLiteral("-u"), QStringLiteral("juan"), QStringLiteral("/P")}
            << QStringLiteral("error: 9\r\ndetalle: Falta el valor del parámetro /P en la línea de comandos");
    }

    void switchWithoutValue()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        // SubMain fails, shows one error and ends the program once, before any login window
        // exists.
        QVERIFY(!SubMain(args));
        QCOMPARE(dialogs->messages(), QStringList{message});
        QCOMPARE(dialogs->lastTitle(), QStringLiteral("Error"));
        QCOMPARE(ends->count(), 1);
        QVERIFY(!fLogin::current());
    }

    void startUpShowsTheLogin()
    {
        resetLoginState();
        // A start with only a user shows the login window and fills in the module code and version
        // the version checks use. There is no automatic login, because the password and row are
        // missing.
        QVERIFY(SubMain({QStringLiteral("-u"), QStringLiteral("juan")}));
        QCOMPARE(ls().ModuleCode, QStringLiteral("KL"));
        QCOMPARE(ls().AppVersion, QStringLiteral("1.0.1.325"));
        QCOMPARE(ls().AutoLogin, 0);
        QVERIFY(fLogin::current());
        QVERIFY(fLogin::current()->isVisible());
        QVERIFY(dialogs->messages().isEmpty());
        QCOMPARE(ends->count(), 0);
    }

    // ---- company settings ----

    void settingsRules()
    {
        // A fully filled settings row. Client id 23 is exempt from the regional rule (see
        // clientExemptFromRegionalRule), so no registry values are needed here.
        co->sql(QStringLiteral(
            "INSERT INTO SYSDATA (NOMCORP, IVA, LOGO_INDEX, IdAgencia, IdCentral, ConCentral, ContaFormatoCuentas, "
            "DIR1, DIR2, TEL, FAX, WEB, ConLogo, IdCliente, KLVER) VALUES ('ACME, S.A.', 12, 5, 'GT', 'CE', "
            "'srv-central', '#-#-##', 'Calle 1', 'Zona 2', '111', '222', 'www.acme.gt', 7, 23, '1.0.1.325');"));
        // Collects the commands run during the load, so the test can require that the settings are
        // read with exactly one query.
        test::CallLog log({{QString(), QStringLiteral("SELECT * FROM SYSDATA")}});
        QVERIFY(LoadSystemData());
        QCOMPARE(log.calls.size(), 1);
        const LoginState& s = ls();
        QCOMPARE(s.CompanyName, QStringLiteral("ACME, S.A."));
        // IVA is stored as a percentage: 12 becomes a rate of 0.12 and a factor of 1 plus the
        // rate, 1.12.
        QCOMPARE(s.IvaRate, 0.12);
        QCOMPARE(s.IvaFactor, 1.12);
        QCOMPARE(s.LogoIndex, 5);
        QCOMPARE(s.IdAgencia, QStringLiteral("GT"));
        QCOMPARE(s.IdCentral, QStringLiteral("CE"));
        QCOMPARE(s.ContaFormatoCuentas, QStringLiteral("#-#-##"));
        QCOMPARE(QStringList({s.DIR1, s.DIR2, s.TEL, s.FAX, s.WEB}),
                 QStringList({QStringLiteral("Calle 1"), QStringLiteral("Zona 2"), QStringLiteral("111"),
                              QStringLiteral("222"), QStringLiteral("www.acme.gt")}));
        QCOMPARE(s.ConLogo, 7);
        QCOMPARE(s.IdCliente, 23);
        // The central connection string takes ConCentral as its data source and an empty password.
        QCOMPARE(s.CentralConnectionString,
                 QStringLiteral("Provider=SQLOLEDB.1;Password=;Persist Security Info=True;User ID=zeb;"
                                "Initial Catalog=CorvanaCore;Data Source=srv-central;Network Library=dbmssocn"));
        // UserListSql is prepared as a call with option C.
        QCOMPARE(test::sent(s.UserListSql), test::SentCall("zebGetUsuarios", {{"OPCION", "C"}}));
        // The load leaves MainConnection null.
        QVERIFY(!s.MainConnection);
        QVERIFY(dialogs->messages().isEmpty());
    }

    void settingsNullsReadEmpty()
    {
        // The client id is NULL here, so it reads as 0, which is not exempt from the regional
        // rule; the wanted values are therefore written first.
        regionalAsWanted();
        settingsRow(QStringLiteral("'ACME', 5, 2, NULL, NULL"));
        QVERIFY(LoadSystemData());
        const LoginState& s = ls();
        // NULL text columns, and columns the insert leaves out, read as empty strings; NULL
        // numbers read as 0.
        for (const QString& t : {s.IdAgencia, s.IdCentral, s.ContaFormatoCuentas, s.DIR1, s.DIR2, s.TEL, s.FAX, s.WEB})
            QVERIFY(t.isEmpty());
        QCOMPARE(s.ConLogo, 0);
        QCOMPARE(s.IdCliente, 0);
        QCOMPARE(s.IvaRate, 0.05);
        QCOMPARE(s.LogoIndex, 2);
    }

    void companyLogoIsPicture27()
    {
        regionalAsWanted();
        settingsRow(QStringLiteral("'ACME', 12, 3, 0, NULL"));
        // A picture stored in the row overrides LOGO_INDEX 3 with index 27, under which zCommon
        // then holds the decoded 8 by 8 image.
        co->query(QStringLiteral("UPDATE SYSDATA SET LOGO=?"), {Value::blob(pngBytes())});
        QVERIFY(LoadSystemData());
        QCOMPARE(ls().LogoIndex, 27);
        QCOMPARE(zCommon::instance().logo(27).size(), QSize(8, 8));
    }

    void incompleteSettingsRefuseTheLogin_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("message");
        QTest::newRow("no settings row")
            << QString()
            << QStringLiteral("No se encontraron los datos de la empresa (SYSDATA). "
                              "Consulte con el administrador del sistema.");
        QTest::newRow("no company name")
            << QStringLiteral("NULL, 12, 3, 0, NULL")
            << QStringLiteral("Los datos de la empresa (SYSDATA) están incompletos, falta: NOMCORP. "
                              "Consulte con el administrador del sistema.");
        // Every missing required column is listed, in column order, separated by commas.
        QTest::newRow("no VAT and no logo index")
            << QStringLiteral("'ACME', NULL, NULL, 0, NULL")
            << QStringLiteral("Los datos de la empresa (SYSDATA) están incompletos, falta: IVA, LOGO_INDEX. "
                              "Consulte con el administrador del sistema.");
    }

    void incompleteSettingsRefuseTheLogin()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, message);
        regionalAsWanted();
        if (!fixture.isEmpty()) settingsRow(fixture);
        // The login is refused with an error but the program keeps running. LastLogin stays empty,
        // so nothing is recorded for a refused login.
        QVERIFY(!LoadSystemData());
        QCOMPARE(dialogs->messages(), QStringList{message});
        QCOMPARE(dialogs->lastTitle(), QStringLiteral("Error"));
        QCOMPARE(ends->count(), 0);
        QVERIFY(!ls().MainConnection);
        QVERIFY(co->scalar(QStringLiteral("SELECT LastLogin FROM Usuarios")).isEmpty());
    }

    void clientExemptFromRegionalRule()
    {
        // Client 23 skips the regional rule entirely: the registry file is never created, and the
        // load goes on to record LastLogin.
        settingsRow(QStringLiteral("'ACME', 12, 3, 23, NULL"));
        QVERIFY(LoadSystemData());
        QVERIFY(!QFile::exists(registryFile()));
        QVERIFY(dialogs->messages().isEmpty());
        QCOMPARE(ends->count(), 0);
        QVERIFY(!co->scalar(QStringLiteral("SELECT LastLogin FROM Usuarios WHERE IdUsuario='juan'")).isEmpty());
    }

    void regionalAlreadyAsWanted()
    {
        regionalAsWanted();
        // Captures the file exactly as regionalAsWanted wrote it.
        const QByteArray before = [this] {
            QFile f(registryFile());
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        settingsRow(QStringLiteral("'ACME', 12, 3, 1, NULL"));
        QVERIFY(LoadSystemData());
        QFile f(registryFile());
        QVERIFY(f.open(QIODevice::ReadOnly));
        // With every value already as wanted, the registry file is left byte for byte as it was.
        QCOMPARE(f.readAll(), before);
        QVERIFY(dialogs->messages().isEmpty());
        QVERIFY(!co->scalar(QStringLiteral("SELECT LastLogin FROM Usuarios WHERE IdUsuario='juan'")).isEmpty());
    }

    void regionalRuleWritesAndEnds_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("current");
        QTest::newRow("date separator") << QStringLiteral("sDate") << QStringLiteral("/");
        QTest::newRow("short date in other case") << QStringLiteral("sShortDate") << QStringLiteral("DD-MMM-YYYY");
        // An empty current value means the entry is removed from the registry file rather than set
        // to empty.
        QTest::newRow("locale missing") << QStringLiteral("Locale") << QString();
    }

    void regionalRuleWritesAndEnds()
    {
        QFETCH(QString, name);
        QFETCH(QString, current);
        regionalAsWanted();
        if (current.isEmpty()) {
            // QSettings opens the same ini file the registry is redirected to and removes the
            // entry, so the program finds it missing.
            QSettings reg(registryFile(), QSettings::IniFormat);
            reg.remove(QStringLiteral("Control Panel/International/") + name);
            reg.sync();
        } else {
            setRegional(name.toLatin1().constData(), current);
        }
        // Confirms the setup took effect before the load runs.
        QCOMPARE(regional(name.toLatin1().constData()), current);

        settingsRow(QStringLiteral("'ACME', 12, 3, 1, NULL"));
        // One wrong or missing value makes the load rewrite every wanted value, tell the user to
        // sign in again, end the program and refuse this login without recording LastLogin.
        QVERIFY(!LoadSystemData());
        QCOMPARE(dialogs->messages(),
                 QStringList{QStringLiteral("Se ha reconfigurado las opciones de fecha e idioma, debe ingresar nuevamente")});
        QCOMPARE(dialogs->lastTitle(), QStringLiteral("Internacional"));
        QCOMPARE(dialogs->shown.first().icon, UserDialogs::Icon::Information);
        QCOMPARE(dialogs->shown.first().buttons, UserDialogs::Buttons::Ok);
        QCOMPARE(ends->count(), 1);
        for (const RegionalValue& v : RegionalValues) QCOMPARE(regional(v.name), QString::fromLatin1(v.wanted));
        QVERIFY(co->scalar(QStringLiteral("SELECT LastLogin FROM Usuarios WHERE IdUsuario='juan'")).isEmpty());
        QVERIFY(!ls().MainConnection);
    }

    void regionalRuleOnEmptyRegistry()
    {
        // With no registry file at all every value is missing, so the first load writes them all
        // and ends.
        settingsRow(QStringLiteral("'ACME', 12, 3, 0, NULL"));
        QVERIFY(!LoadSystemData());
        QCOMPARE(dialogs->messages().size(), 1);
        QCOMPARE(ends->count(), 1);
        for (const RegionalValue& v : RegionalValues) QCOMPARE(regional(v.name), QString::fromLatin1(v.wanted));

        // The next start finds every value as wanted and goes on.
        dialogs->clear();
        QVERIFY(LoadSystemData());
        QVERIFY(dialogs->messages().isEmpty());
        // The end count stays at 1, so the second load adds no end.
        QCOMPARE(ends->count(), 1);
        QVERIFY(!co->scalar(QStringLiteral("SELECT LastLogin FROM Usuarios WHERE IdUsuario='juan'")).isEmpty());
    }

    void felSettings_data()
    {
        // debug is the DEBUG entry in the FEL section of the ini; a missing or non-numeric value
        // reads as 0.
        QTest::addColumn<QString>("debug");
        QTest::addColumn<int>("expected");
        QTest::newRow("on") << QStringLiteral("1") << 1;
        QTest::newRow("missing") << QString() << 0;
        QTest::newRow("not a number") << QStringLiteral("si") << 0;
    }

    void felSettings()
    {
        QFETCH(QString, debug);
        QFETCH(int, expected);
        co->sql(QStringLiteral("INSERT INTO Parametros (Parametro, Valor) VALUES ('FelUsuario1', 'usr'), "
                               "('FelUsuario2', 'alias'), ('FelPassword1', 'k1'), ('FelPassword2', NULL), "
                               "('corpNIT', '123-K');"));
        if (!debug.isEmpty()) WriteIni(co->iniPath(), QStringLiteral("FEL"), QStringLiteral("DEBUG"), debug);
        // FelDebug is preset to 7, so the test proves the load overwrites it even when the ini
        // entry is missing. Both a NULL parameter (FelPassword2) and one with no row at all
        // (FelMail1) read as empty.
        ls().FelDebug = 7;
        LoadFelSettings();
        QCOMPARE(ls().FelUsuario1, QStringLiteral("usr"));
        QCOMPARE(ls().FelUsuario2, QStringLiteral("alias"));
        QCOMPARE(ls().FelPassword1, QStringLiteral("k1"));
        QCOMPARE(ls().FelPassword2, QString());
        QCOMPARE(ls().FelMail1, QString());
        QCOMPARE(ls().corpNIT, QStringLiteral("123-K"));
        QCOMPARE(ls().FelDebug, expected);
    }

    // ---- version ----

    void ordinalComparison_data()
    {
        QTest::addColumn<QString>("recorded");
        QTest::addColumn<bool>("newer");
        QTest::newRow("equal") << QStringLiteral("1.0.1.325") << false;
        QTest::newRow("400") << QStringLiteral("1.0.1.400") << true;
        QTest::newRow("4 sorts after 325") << QStringLiteral("1.0.1.4") << true;
        QTest::newRow("1000 sorts before 325") << QStringLiteral("1.0.1.1000") << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("longer with same start") << QStringLiteral("1.0.1.3250") << true;
    }

    void ordinalComparison()
    {
        QFETCH(QString, recorded);
        QFETCH(bool, newer);
        QCOMPARE(IsNewerVersion(recorded, QStringLiteral("1.0.1.325")), newer);
    }

    void sameVersionChecksWithTheServer()
    {
        // The recorded version equals the running one, so it is not newer and no updater starts.
        // The server is asked whether this version is active, and the authorising row starts the
        // timer at 60000.
        settingsRow(QStringLiteral("'ACME', 12, 3, 1, '1.0.1.325'"));
        co->sql(QString::fromLatin1(kAuthorised));
        QVERIFY(RunLoginChecks({QStringLiteral("juan"), QStringLiteral("secreto"), 0}));
        QVERIFY(launches.isEmpty());
        QCOMPARE(ends->count(), 0);
        QVERIFY(zCommon::instance().timerVersion.isActive());
        QCOMPARE(zCommon::instance().timerVersion.interval(), 60000);
        QVERIFY(!ls().MainConnection);
    }

    void nullVersionIsNotNewer()
    {
        // A NULL recorded version reads as empty and so never starts the updater.
        settingsRow(QStringLiteral("'ACME', 12, 3, 1, NULL"));
        co->sql(QString::fromLatin1(kAuthorised));
        QVERIFY(RunLoginChecks({QStringLiteral("juan"), QStringLiteral("secreto"), 0}));
        QVERIFY(launches.isEmpty());
    }

    void newerVersionStartsTheUpdater()
    {
        settingsRow(QStringLiteral("'ACME', 12, 3, 1, '1.0.1.400'"));
        // The check returns false because the program ends in order to update. The third value of
        // the login is the company row and reappears after /c, and the server name arrives
        // trimmed.
        QVERIFY(!RunLoginChecks({QStringLiteral("juan"), QStringLiteral("p@ss word"), 2}));
        QCOMPARE(launches.size(), 1);
        // The password never goes on the command line, where every user sees it.
        QCOMPARE(launches.first(),
                 (QStringList{QDir(co->dir()).filePath(QStringLiteral("KeloUp")), QStringLiteral("/s"),
                              QStringLiteral("file:empresa.db"), QStringLiteral("/m"), QStringLiteral("12"),
                              QStringLiteral("/u"), QStringLiteral("juan"), QStringLiteral("/c"), QStringLiteral("2")}));
        // The password reaches the launcher only through its separate argument, blank and all.
        QCOMPARE(handedPasswords, QStringList{QStringLiteral("p@ss word")});
        QCOMPARE(ends->count(), 1);
        QVERIFY(dialogs->messages().isEmpty());
        // The timer stays stopped, since the program ends before any server check.
        QVERIFY(!zCommon::instance().timerVersion.isActive());
    }

    void updaterThatCannotStart()
    {
        settingsRow(QStringLiteral("'ACME', 12, 3, 1, '1.0.1.4'"));
        launchSucceeds = false;
        // A failed launch still ends the program, after an error naming the updater.
        QVERIFY(!RunLoginChecks({QStringLiteral("juan"), QStringLiteral("secreto"), 0}));
        QCOMPARE(dialogs->messages(),
                 QStringList{QStringLiteral("No se pudo iniciar el actualizador KeloUp. "
                                            "Consulte con el administrador del sistema.")});
        QCOMPARE(dialogs->lastTitle(), QStringLiteral("Error al Actualizar"));
        QCOMPARE(ends->count(), 1);
    }

    void anotherCopyOpen()
    {
        settingsRow(QStringLiteral("'ACME', 12, 3, 1, '1.0.1.400'"));
        // This process's own mark does not count as another copy. A second QLockFile holding
        // another copy's lock file does.
        SingleInstance::markRunning();
        QVERIFY(!SingleInstance::anotherCopyRunning());
        QLockFile other(QDir(runtimeDir()).filePath(SingleInstance::lockFileName(QStringLiteral("otra"))));
        QVERIFY(other.tryLock(0));
        QVERIFY(SingleInstance::anotherCopyRunning());

        // Cancel is scripted as the answer to the OK/Cancel message; the program then ends without
        // launching the updater.
        dialogs->answer(UserDialogs::Answer::Cancel);
        QVERIFY(!RunLoginChecks({QStringLiteral("juan"), QStringLiteral("secreto"), 0}));
        QCOMPARE(dialogs->messages(),
                 QStringList{QStringLiteral("Hay una nueva version disponible, Debe cerrar todas las ventanas de "
                                            "Corvana Produccion antes de hacer el update")});
        QCOMPARE(dialogs->lastTitle(), QStringLiteral("Error al Actualizar"));
        QCOMPARE(dialogs->shown.first().buttons, UserDialogs::Buttons::OkCancel);
        QCOMPARE(dialogs->shown.first().icon, UserDialogs::Icon::Information);
        QCOMPARE(ends->count(), 1);
        QVERIFY(launches.isEmpty());
    }

    void staleCopyIsNoCopy()
    {
        QDir().mkpath(runtimeDir());
        // A lock left behind by a process that has ended.
        QProcess gone;
        // sleep provides a real process id that is known to have ended once waitForFinished
        // returns.
        gone.start(QStringLiteral("sleep"), {QStringLiteral("0.2")});
        QVERIFY(gone.waitForStarted());
        const qint64 pid = gone.processId();
        QVERIFY(gone.waitForFinished());
        const QString stale = QDir(runtimeDir()).filePath(SingleInstance::lockFileName(QStringLiteral("muerta")));
        QFile f(stale);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Writes the lock in QLockFile's layout: process id, program name and an empty host line.
        f.write(QByteArray::number(pid) + "\nsleep\n\n");
        f.close();
        // A lock naming a finished process is not counted, and the check removes its file.
        QVERIFY(!SingleInstance::anotherCopyRunning());
        QVERIFY(!QFile::exists(stale));
    }

    void refusedVersionEndsTheProgram()
    {
        settingsRow(QStringLiteral("'ACME', 12, 3, 1, '1.0.1.325'"));
        // With no version row for the module, the running version is not authorised. The program
        // ends with an error and the timer stays stopped.
        QVERIFY(!RunLoginChecks({QStringLiteral("juan"), QStringLiteral("secreto"), 0}));
        QCOMPARE(dialogs->messages(),
                 QStringList{QStringLiteral("LA VERSION 1.0.1.325 NO ESTA AUTORIZADA, CONSULTE CON EL ADMINISTRADOR "
                                            "DEL SISTEMA")});
        QCOMPARE(dialogs->lastTitle(), QStringLiteral("Error"));
        QCOMPARE(ends->count(), 1);
        QVERIFY(!zCommon::instance().timerVersion.isActive());
    }

    void timerInterval_data()
    {
        // The row's Timer becomes the timer's interval. Zero, a negative value and one too large
        // for QTimer's int interval leave the timer stopped, while the check itself still succeeds
        // without a message.
        QTest::addColumn<qint64>("timer");
        QTest::addColumn<bool>("active");
        QTest::addColumn<int>("interval");
        QTest::newRow("one minute") << qint64(60000) << true << 60000;
        QTest::newRow("zero: no further checks") << qint64(0) << false << 0;
        QTest::newRow("negative") << qint64(-5) << false << 0;
        QTest::newRow("beyond the timer's range") << qint64(5000000000) << false << 0;
    }

    void timerInterval()
    {
        QFETCH(qint64, timer);
        QFETCH(bool, active);
        QFETCH(int, interval);
        co->sql(QStringLiteral("INSERT INTO ModulosVersiones (IdModulo, Version, Activa, Timer) "
                               "VALUES ('KL', '1.0.1.325', 1, %1);")
                    .arg(timer));
        QVERIFY(CheckVersion(QStringLiteral("KL"), QStringLiteral("1.0.1.325")));
        QCOMPARE(zCommon::instance().timerVersion.isActive(), active);
        if (active) QCOMPARE(zCommon::instance().timerVersion.interval(), interval);
        QVERIFY(dialogs->messages().isEmpty());
    }

    void laterTickRefusal()
    {
        // A Timer of 30 lets the timer fire within QTRY's wait.
        co->sql(QStringLiteral("INSERT INTO ModulosVersiones (IdModulo, Version, Activa, Timer) "
                               "VALUES ('KL', '1.0.1.325', 1, 30);"));
        QVERIFY(CheckVersion(QStringLiteral("KL"), QStringLiteral("1.0.1.325"), true));
        QVERIFY(zCommon::instance().timerVersion.isActive());
        // The timer asks again by itself; now the server refuses.
        co->sql(QStringLiteral("UPDATE ModulosVersiones SET Activa=0;"));
        // QTRY_COMPARE spins the event loop until the timer's own check sees the deactivated
        // version and ends the program.
        QTRY_COMPARE(ends->count(), 1);
        QCOMPARE(dialogs->messages().size(), 1);
        QVERIFY(dialogs->lastMessage().startsWith(QStringLiteral("LA VERSION 1.0.1.325 NO ESTA AUTORIZADA")));
        QVERIFY(!zCommon::instance().timerVersion.isActive());
    }

    void laterTickUnreachable()
    {
        co->sql(QString::fromLatin1(kAuthorised));
        // Starts the timer at 60000 while the connection still works; the connection string is
        // then broken.
        QVERIFY(CheckVersion(QStringLiteral("KL"), QStringLiteral("1.0.1.325"), true));
        const QString good = ls().ConnectionString;
        ls().ConnectionString = QStringLiteral("Data Source=file:/no/existe/empresa.db");

        // Calling the tick directly runs one timed check without waiting for the timer.
        VersionTimerTick();
        QCOMPARE(dialogs->messages().size(), 1);
        QVERIFY(dialogs->lastMessage().startsWith(
            QStringLiteral("No se pudo verificar la versión del programa con el servidor: ")));
        // A failed check keeps the timer running at its interval instead of stopping it, and does
        // not end the program.
        QVERIFY(zCommon::instance().timerVersion.isActive());
        QCOMPARE(zCommon::instance().timerVersion.interval(), 60000);
        QCOMPARE(ends->count(), 0);

        // Told once: later failures stay quiet while the program goes on.
        VersionTimerTick();
        VersionTimerTick();
        QCOMPARE(dialogs->messages().size(), 1);
        QVERIFY(zCommon::instance().timerVersion.isActive());

        // The server is back; a later outage is told again.
        ls().ConnectionString = good;
        VersionTimerTick();
        // A successful tick shows nothing and re-arms the warning, so the next failure is told
        // again.
        QCOMPARE(dialogs->messages().size(), 1);
        ls().ConnectionString = QStringLiteral("Data Source=file:/no/existe/empresa.db");
        VersionTimerTick();
        QCOMPARE(dialogs->messages().size(), 2);
        QCOMPARE(ends->count(), 0);
    }

    void checkAtLoginThatCannotBeMade()
    {
        // A database that cannot be reached at login refuses the login without ending the program.
        ls().ConnectionString = QStringLiteral("Data Source=file:/no/existe/empresa.db");
        // Fails with its own message, distinct from the timer's, and leaves the timer stopped.
        QVERIFY(!CheckVersion(QStringLiteral("KL"), QStringLiteral("1.0.1.325"), true));
        QCOMPARE(dialogs->messages().size(), 1);
        QVERIFY(dialogs->lastMessage().startsWith(QStringLiteral("No se pudo verificar la versión del programa: ")));
        QCOMPARE(ends->count(), 0);
        QVERIFY(!zCommon::instance().timerVersion.isActive());
    }

    // ---- the whole login road ----

    void loginWithNewerVersionHandsOverTheLogin()
    {
        // Writes an ini with two connections, picks the second in the login window and signs in.
        // The updater receives that connection's server, and /c 1 is the zero-based index of the
        // chosen row.
        regionalAsWanted();
        settingsRow(QStringLiteral("'ACME', 12, 3, 1, '1.0.1.400'"));
        const QString server = QStringLiteral("file:") + co->dbPath();
        QFile ini(co->iniPath());
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[GENERAL]\nCONEXIONES=2\n[CONEXION1]\nNOMBRE=Otra\nSERVER=file:/no/existe.db\n"
                                 "[CONEXION2]\nNOMBRE=Prueba\nSERVER=%1\n")
                      .arg(server)
                      .toUtf8());
        ini.close();

        QPointer<fLogin> w = new fLogin;
        w->show();
        w->IdConexion->selectRow(1);
        QTest::keyClicks(w->tUsuario, QStringLiteral("juan"));
        QTest::keyClicks(w->tClave, QStringLiteral("secreto"));
        QTest::mouseClick(w->cLogIn, Qt::LeftButton);

        QCOMPARE(launches.size(), 1);
        // mid(1) skips the program path, which depends on the program folder.
        QCOMPARE(launches.first().mid(1),
                 (QStringList{QStringLiteral("/s"), server, QStringLiteral("/m"), QStringLiteral("12"),
                              QStringLiteral("/u"), QStringLiteral("juan"), QStringLiteral("/c"), QStringLiteral("1")}));
        QCOMPARE(handedPasswords, QStringList{QStringLiteral("secreto")});
        QCOMPARE(ends->count(), 1);
        // The menu never appears, because the program ends to update.
        QVERIFY(!frmMenu::existing() || !frmMenu::existing()->isVisible());
    }

    void loginRefusedForIncompleteSettings()
    {
        regionalAsWanted();
        // A NULL VAT refuses the login: one message names IVA, the login window stays up for
        // another try, the program keeps running and the version timer never starts.
        settingsRow(QStringLiteral("'ACME', NULL, 3, 1, '1.0.1.325'"));
        co->sql(QString::fromLatin1(kAuthorised));
        WriteIni(co->iniPath(), QStringLiteral("GENERAL"), QStringLiteral("CONEXIONES"), QStringLiteral("1"));
        WriteIni(co->iniPath(), QStringLiteral("CONEXION1"), QStringLiteral("SERVER"),
                 QStringLiteral("file:") + co->dbPath());
        QPointer<fLogin> w = new fLogin;
        w->show();
        w->tUsuario->setText(QStringLiteral("juan"));
        w->tClave->setText(QStringLiteral("secreto"));
        QTest::mouseClick(w->cLogIn, Qt::LeftButton);
        QCOMPARE(dialogs->messages().size(), 1);
        QVERIFY(dialogs->lastMessage().contains(QStringLiteral("falta: IVA")));
        QVERIFY(w && w->isVisible());
        QVERIFY(!frmMenu::existing() || !frmMenu::existing()->isVisible());
        QCOMPARE(ends->count(), 0);
        QVERIFY(!zCommon::instance().timerVersion.isActive());
    }

    // ---- the updater ----

    // The password reaches the updater and the restarted program in their
    // environment; no argument of either carries it.
    void updaterReplacesTheProgramAndStartsIt_data()
    {
        QTest::addColumn<QStringList>("updaterArgs");
        QTest::addColumn<QString>("handed");
        QTest::newRow("handed by the program")
            << QStringList{QStringLiteral("/s"), QStringLiteral("srv"), QStringLiteral("/m"), QStringLiteral("12"),
                           QStringLiteral("/u"), QStringLiteral("juan"), QStringLiteral("/c"), QStringLiteral("1")}
            << QStringLiteral("se cre'to");
        // A password typed with /p must still reach the restarted program through the environment,
        // not its arguments.
        QTest::newRow("typed by hand")
            << QStringList{QStringLiteral("/s"), QStringLiteral("srv"), QStringLiteral("/m"), QStringLiteral("12"),
                           QStringLiteral("/u"), QStringLiteral("juan"), QStringLiteral("/p"), QStringLiteral("se cre'to"),
                           QStringLiteral("/c"), QStringLiteral("1")}
            << QString();
    }

    void updaterReplacesTheProgramAndStartsIt()
    {
        QFETCH(QStringList, updaterArgs);
        QFETCH(QString, handed);
#ifdef Q_OS_WIN
        QSKIP("The stand-in programs are shell scripts");
#endif
        const QString keloUp = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("KeloUp"));
        if (!QFile::exists(keloUp)) QSKIP("KeloUp is not built beside the tests");
        // Builds a program folder holding an old copy of the program, and an update folder holding
        // the new one. Kelo.ini names the update folder as ../upd, relative to the program folder.
        QTemporaryDir dir;
        const QString prog = QDir(dir.path()).filePath(QStringLiteral("prog"));
        const QString upd = QDir(dir.path()).filePath(QStringLiteral("upd"));
        QDir().mkpath(prog);
        QDir().mkpath(upd);
        const QString record = QDir(dir.path()).filePath(QStringLiteral("args.txt"));
        auto script = [](const QString& path, const QByteArray& body) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(body);
            f.close();
            // Owner read, write and execute, so the scripts can run.
            f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        };
        script(QDir(prog).filePath(QStringLiteral("kelo")), "#!/bin/sh\necho old\n");
        {
            QFile old(QDir(prog).filePath(QStringLiteral("kelo")));
            QVERIFY(old.open(QIODevice::ReadWrite));
            // Dates the old copy a day back, so the installed file is older than the one in the
            // update folder.
            QVERIFY(old.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
        }
        // The restarted program records its arguments and the password it was handed.
        script(QDir(upd).filePath(QStringLiteral("kelo")),
               "#!/bin/sh\nprintf '%s|' \"$@\" \"[$" + QByteArray(kHandedPasswordVariable) + "]\" > '"
                   + record.toUtf8() + ".part' && mv '" + record.toUtf8() + ".part' '" + record.toUtf8() + "'\n");
        WriteIni(QDir(prog).filePath(QStringLiteral("Kelo.ini")), QStringLiteral("UPDATE"), QStringLiteral("ORIGEN"),
                 QStringLiteral("../upd"));

        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KELO_PROGRAM_DIR"), prog);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // Removes any inherited handed password, so only the row's value is seen.
        env.remove(QString::fromLatin1(kHandedPasswordVariable));
        if (!handed.isEmpty()) env.insert(QString::fromLatin1(kHandedPasswordVariable), handed);
        p.setProcessEnvironment(env);
        p.start(keloUp, updaterArgs);
        QVERIFY(p.waitForFinished(20000));
        // The updater exits 0, prints nothing, and never echoes the password to its error output.
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(p.readAllStandardOutput().isEmpty());
        QVERIFY(!p.readAllStandardError().contains("se cre'to"));

        QFile installed(QDir(prog).filePath(QStringLiteral("kelo")));
        QVERIFY(installed.open(QIODevice::ReadOnly));
        // The program file now holds the update's script, recognised by its printf.
        QVERIFY(installed.readAll().contains("printf"));
        auto recorded = [&record] {
            QFile rec(record);
            return rec.open(QIODevice::ReadOnly) ? rec.readAll() : QByteArray();
        };
        // QTRY polls because the restarted program runs on its own after the updater exits. The
        // record shows /u and /c passed on as -u and -c, no password among the arguments, and the
        // password arriving through the environment in both rows.
        QTRY_COMPARE(recorded(), QByteArray("-u|juan|-c|1|[se cre'to]|"));
    }
};

// KELO_TEST_MAIN supplies main for this test class; the moc include provides the meta-object code
// for the Q_OBJECT class in this file.
KELO_TEST_MAIN(TestStartupVersion)
#include "test_startup_version.moc"
