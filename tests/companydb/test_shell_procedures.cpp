/*
 * Runs the shell's database calls against a test company and checks both what reaches the database
 * and what comes back. Helper functions build each ExecText call with its procedure, option and
 * named values; RunCommand runs it, and test::CallLog and test::sent capture the call as the
 * database receives it. Every test makes its own test::TestCompany, and fixtures add users, rights
 * and menus to it before the calls. The wrapper functions GetCorrelative, GetAccountName,
 * GetExchangeFactor, GetParameter and ServerDate are checked to agree with the procedures and SQL
 * beside them. The last test builds the demo company files and points the connection string at
 * them.
 */
#include "support/SentCall.h"
#include "support/TestCompany.h"
#include "support/TestMain.h"
#include "support/CompanyCalls.h"
#include "companydb/CompanyDb.h"
#include "companydb/DemoCompany.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/LoginState.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace kelo;

namespace {

// Collects one named column of every row as text, in row order, so a result can be compared as a
// whole list, order included.
QStringList column(const RowSet& rs, const QString& name)
{
    QStringList out;
    for (int r = 0; r < rs.size(); ++r) out << rs.at(r, name).toString();
    return out;
}

// The login call: option 03 with user, password and the fixed module Compras. The answer is one
// row with Error, Usuario and ResetPassword.
ExecText loginCall(const QString& user, const QString& password)
{
    return ExecText::proc(QStringLiteral("zebGetUsuarios"))
        .opt(QStringLiteral("03"))
        .text(QStringLiteral("IdUsuario"), user)
        .text(QStringLiteral("Contrasena"), password)
        .text(QStringLiteral("Modulo"), QStringLiteral("Compras"));
}

// Password change through option 02. The answer's ERROR column is 1 on success and 0 on refusal,
// as passwordChange checks.
ExecText passwordCall(const QString& user, const QString& current, const QString& fresh)
{
    return ExecText::proc(QStringLiteral("zebSetUsuarios"))
        .text(QStringLiteral("IDUSUARIO"), user)
        .text(QStringLiteral("CLAVE"), current)
        .text(QStringLiteral("NUEVA"), fresh)
        .text(QStringLiteral("OPCION"), QStringLiteral("02"));
}

// Asks whether a user holds the right for a menu code. Especial is sent as empty text by this
// helper.
ExecText permissionCall(const QString& user, const QString& code)
{
    return ExecText::proc(QStringLiteral("zebPermisos"))
        .text(QStringLiteral("USUARIO"), user)
        .text(QStringLiteral("IDMENU"), code)
        .text(QStringLiteral("Especial"), QString());
}

// Option A of zebGetMenu lists the groups of one module.
ExecText groupsCall(const QString& module)
{
    return ExecText::proc(QStringLiteral("zebGetMenu"))
        .opt(QStringLiteral("A"), QStringLiteral(" = "))
        .text(QStringLiteral("IdModulo"), module, QStringLiteral(" = "));
}

// Option B lists the options of one group that the user holds. The group code FV lists the user's
// favourites instead of a stored group.
ExecText optionsCall(const QString& group, const QString& user, const QString& module = QStringLiteral("KL"))
{
    return ExecText::proc(QStringLiteral("zebGetMenu"))
        .opt(QStringLiteral("B"), QStringLiteral(" = "))
        .text(QStringLiteral("IdPadre"), group, QStringLiteral(" = "))
        .text(QStringLiteral("IdUsuario"), user)
        .text(QStringLiteral("IdModulo"), module, QStringLiteral(" = "));
}

// Option C searches option names and codes within module KL. No user is sent, so the result is not
// limited by rights.
ExecText searchCall(const QString& text)
{
    return ExecText::proc(QStringLiteral("zebGetMenu"))
        .opt(QStringLiteral("C"), QStringLiteral(" = "))
        .text(QStringLiteral("Consulta"), text, QStringLiteral(" = "))
        .text(QStringLiteral("IdModulo"), QStringLiteral("KL"), QStringLiteral(" = "));
}

// Adds an option to a user's favourites by the option's IdTabla in Menus.
ExecText addFavouriteCall(const QString& user, double idTabla)
{
    return ExecText::proc(QStringLiteral("zebSetMenu"))
        .opt(QStringLiteral("A"))
        .text(QStringLiteral("IdUsuario"), user)
        .num(QStringLiteral("IdTabla"), idTabla);
}

// Removal takes only a key. favourites shows it must be the IdTabla of an FV row, not the menu's
// own IdTabla.
ExecText removeFavouriteCall(double idTabla)
{
    return ExecText::proc(QStringLiteral("zebSetMenu")).opt(QStringLiteral("B")).num(QStringLiteral("IdTabla"), idTabla);
}

ExecText versionCall(const QString& module, const QString& version)
{
    return ExecText::proc(QStringLiteral("zebGetVersion"))
        .text(QStringLiteral("IdModulo"), module)
        .text(QStringLiteral("Version"), version);
}

// Option 02 of zebGetMonedas answers with one row whose Factor converts between the two
// currencies; exchangeFactor lists the cases, including a rate of 0.
ExecText factorCall(const QString& from, const QString& to, double rate)
{
    return ExecText::proc(QStringLiteral("zebGetMonedas"))
        .opt(QStringLiteral("02"), QStringLiteral(" = "))
        .text(QStringLiteral("IdMonedaO"), from)
        .text(QStringLiteral("IdMonedaD"), to)
        .num(QStringLiteral("Tasa"), rate);
}

// -1 stands for any answer other than exactly one row, so a missing or doubled row can never pass
// as granted (1) or refused (0).
int granted(const QString& user, const QString& code)
{
    RowSet rs = RunCommand(permissionCall(user, code));
    return rs.size() == 1 ? int(rs.at(0, QStringLiteral("ERROR")).toInt()) : -1;
}

// Users of the login and password tests: ana (active), rosa (must change her
// password), carlos (inactive), blanco (a password of blanks).
void usersFixture(test::TestCompany& co)
{
    // The fifth argument marks rosa as having to change her password; carlos is made inactive
    // afterwards with plain SQL.
    co.addUser(QStringLiteral("ana"), QStringLiteral("Ana López"), QStringLiteral("secreta"));
    co.addUser(QStringLiteral("rosa"), QStringLiteral("Rosa Pérez"), QStringLiteral("temporal"), {}, true);
    co.addUser(QStringLiteral("carlos"), QStringLiteral("Carlos Ruiz"), QStringLiteral("clave"));
    co.addUser(QStringLiteral("blanco"), QStringLiteral("Usuario Blanco"), QStringLiteral("   "));
    co.sql(QStringLiteral("UPDATE Usuarios SET Activo = 0 WHERE IdUsuario = 'carlos'"));
}

// Two modules' menus; ana holds most KL options, beto two, carla (inactive) one.
void menuFixture(test::TestCompany& co)
{
    // The expected lists follow Orden, not IdTabla: AB has the lower IdTabla, yet AA comes first,
    // and under AA IC3 (Orden 1) comes before AC01 (2) and AC04 (3). The name of XX1 holds a
    // percent sign and, written as a doubled quote in the literal, one apostrophe, for the search
    // tests. ZA and ZA01 belong to module XX.
    co.sql(QStringLiteral(
        "INSERT INTO Menus (IdTabla, IdModulo, IdMenu, IdPadre, Nombre, Orden, EsGrupo) VALUES "
        "(1, 'KL', 'AB', NULL, 'Documentos', 2, 1),"
        "(2, 'KL', 'AA', NULL, 'Catálogos', 1, 1),"
        "(3, 'XX', 'ZA', NULL, 'Otro módulo', 0, 1),"
        "(10, 'KL', 'AC01', 'AA', 'Gastos', 2, 0),"
        "(11, 'KL', 'IC3', 'AA', 'Proveedores', 1, 0),"
        "(12, 'KL', 'AC04', 'AA', 'Cajas Chicas', 3, 0),"
        "(20, 'KL', 'AM01', 'AB', 'Contraseñas de Pago', 1, 0),"
        "(21, 'KL', 'AM08', 'AB', 'Validación de Contraseñas', 2, 0),"
        "(22, 'KL', 'AM15', 'AB', 'Validación de Documentos', 3, 0),"
        "(23, 'KL', 'XX1', 'AB', 'Descuento 10% O''Brien', 4, 0),"
        "(30, 'XX', 'ZA01', 'ZA', 'Validación ajena', 1, 0);"));
    // ana gets every KL option except AC04, plus ZA01 of the other module. No user holds AC04.
    co.addUser(QStringLiteral("ana"), QStringLiteral("Ana"), QStringLiteral("a"),
               {QStringLiteral("IC3"), QStringLiteral("AC01"), QStringLiteral("AM01"), QStringLiteral("AM08"),
                QStringLiteral("AM15"), QStringLiteral("XX1"), QStringLiteral("ZA01")});
    co.addUser(QStringLiteral("beto"), QStringLiteral("Beto"), QStringLiteral("b"),
               {QStringLiteral("AC01"), QStringLiteral("AM01")});
    co.addUser(QStringLiteral("carla"), QStringLiteral("Carla"), QStringLiteral("c"), {QStringLiteral("AC01")});
    co.sql(QStringLiteral("UPDATE Usuarios SET Activo = 0 WHERE IdUsuario = 'carla'"));
}

// Only the Data Source part varies: file: followed by the path of one of the demo databases.
QString demoConnectionString(const QString& dbPath)
{
    return QStringLiteral("Provider=SQLOLEDB.1;Password=;Persist Security Info=True;User ID=zeb;"
                          "Initial Catalog=CorvanaCore;Data Source=file:%1;Network Library=dbmssocn")
        .arg(dbPath);
}

// Every menu code that the main menu opens a screen for.
const QStringList kMenuCodes = {
    QStringLiteral("AC00"), QStringLiteral("AC01"), QStringLiteral("AC03"), QStringLiteral("IC3"),
    QStringLiteral("AC04"), QStringLiteral("AM00"), QStringLiteral("AM01"), QStringLiteral("AM02"),
    QStringLiteral("AM03"), QStringLiteral("AM04"), QStringLiteral("AM05"), QStringLiteral("AM06"),
    QStringLiteral("AM07"), QStringLiteral("AM08"), QStringLiteral("AM09"), QStringLiteral("AM10"),
    QStringLiteral("AM11"), QStringLiteral("AM12"), QStringLiteral("AM13"), QStringLiteral("AN00"),
    QStringLiteral("AM14"), QStringLiteral("AM15"), QStringLiteral("AM16"), QStringLiteral("BN00"),
    QStringLiteral("AR00"), QStringLiteral("AR01"), QStringLiteral("AR02"), QStringLiteral("AR03")};

} // namespace

class TestShellProcedures : public QObject {
    Q_OBJECT
private slots:
    // What reaches the company database of each call: the procedure, the
    // option and every value as it was given (quotes and signs intact).
    void callsArriveAsSent()
    {
        test::TestCompany co;
        menuFixture(co);
        // Each case pairs a built call with the procedure and option that the log filters on, and
        // with the values expected by name. An empty option stands for calls sent without one.
        struct Case {
            ExecText call;
            QString procedure;
            QString option;
            QList<QPair<QString, QString>> values;
        };
        const QList<Case> cases = {
            {loginCall(QStringLiteral("ana"), QStringLiteral("x")), QStringLiteral("zebGetUsuarios"), QStringLiteral("03"),
             {{"IdUsuario", "ana"}, {"Contrasena", "x"}, {"Modulo", "Compras"}}},
            {passwordCall(QStringLiteral("ana"), QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("zebSetUsuarios"),
             QStringLiteral("02"), {{"IDUSUARIO", "ana"}, {"CLAVE", "a"}, {"NUEVA", "b"}}},
            {groupsCall(QStringLiteral("KL")), QStringLiteral("zebGetMenu"), QStringLiteral("A"), {{"IdModulo", "KL"}}},
            {optionsCall(QStringLiteral("AA"), QStringLiteral("ana")), QStringLiteral("zebGetMenu"), QStringLiteral("B"),
             {{"IdPadre", "AA"}, {"IdUsuario", "ana"}, {"IdModulo", "KL"}}},
            {searchCall(QStringLiteral("o'brien")), QStringLiteral("zebGetMenu"), QStringLiteral("C"),
             {{"Consulta", "o'brien"}, {"IdModulo", "KL"}}},
            {addFavouriteCall(QStringLiteral("ana"), 20), QStringLiteral("zebSetMenu"), QStringLiteral("A"),
             {{"IdUsuario", "ana"}, {"IdTabla", "20"}}},
            {removeFavouriteCall(-3), QStringLiteral("zebSetMenu"), QStringLiteral("B"), {{"IdTabla", "-3"}}},
            {permissionCall(QStringLiteral("ana"), QStringLiteral("AM01")), QStringLiteral("zebPermisos"), QString(),
             {{"USUARIO", "ana"}, {"IDMENU", "AM01"}, {"Especial", ""}}},
            {versionCall(QStringLiteral("KL"), QStringLiteral("1.0.1.325")), QStringLiteral("zebGetVersion"), QString(),
             {{"IdModulo", "KL"}, {"Version", "1.0.1.325"}}},
            {factorCall(QStringLiteral("US$"), QStringLiteral("Q"), 7.8), QStringLiteral("zebGetMonedas"),
             QStringLiteral("02"), {{"IdMonedaO", "US$"}, {"IdMonedaD", "Q"}, {"Tasa", "7.8"}}},
        };
        for (const Case& c : cases) {
            // A new CallLog for each case records only calls that match that procedure and option,
            // so a single entry means the call arrived once under the expected option.
            test::CallLog log({{c.procedure, c.option}});
            RunCommand(c.call);
            QVERIFY2(log.calls.size() == 1, qPrintable(c.procedure + QLatin1Char(' ') + c.option));
            // Numbers arrive as plain text, 20 as "20", -3 as "-3" and 7.8 as "7.8", and the quote
            // in o'brien arrives intact.
            for (const auto& [name, value] : c.values)
                QCOMPARE(log.calls[0].params.text(name), value);
        }
    }

    void login_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("reset");
        // The rows set the rules. The user id ignores case; the password does not, and its blanks
        // count. An unknown user and a wrong password get the same message. USUARIO INACTIVO
        // appears only after the password is right, so carlos with a wrong password gets the
        // general message.
        QTest::newRow("ok") << "ana" << "secreta" << "" << "Ana López" << 0;
        QTest::newRow("user id in another case") << "ANA" << "secreta" << "" << "Ana López" << 0;
        QTest::newRow("wrong password") << "ana" << "secret" << "USUARIO O CONTRASEÑA INCORRECTOS" << "" << 0;
        QTest::newRow("password case counts") << "ana" << "SECRETA" << "USUARIO O CONTRASEÑA INCORRECTOS" << "" << 0;
        QTest::newRow("empty password") << "ana" << "" << "USUARIO O CONTRASEÑA INCORRECTOS" << "" << 0;
        QTest::newRow("unknown user") << "nadie" << "secreta" << "USUARIO O CONTRASEÑA INCORRECTOS" << "" << 0;
        QTest::newRow("inactive user") << "carlos" << "clave" << "USUARIO INACTIVO" << "" << 0;
        QTest::newRow("inactive, wrong password") << "carlos" << "otra" << "USUARIO O CONTRASEÑA INCORRECTOS" << "" << 0;
        QTest::newRow("must change password") << "rosa" << "temporal" << "" << "Rosa Pérez" << 1;
        QTest::newRow("password of blanks") << "blanco" << "   " << "" << "Usuario Blanco" << 0;
        QTest::newRow("fewer blanks") << "blanco" << "  " << "USUARIO O CONTRASEÑA INCORRECTOS" << "" << 0;
        // Quotes in either field are plain values, and they match no user.
        QTest::newRow("quote in user id") << "ana' OR '1'='1" << "x' OR '1'='1" << "USUARIO O CONTRASEÑA INCORRECTOS" << "" << 0;
    }
    void login()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, error);
        QFETCH(QString, name);
        QFETCH(int, reset);
        test::TestCompany co;
        usersFixture(co);
        // Every login answers with exactly one row, refusals included. ResetPassword is 1 only for
        // the user added with the must-change flag.
        RowSet rs = RunCommand(loginCall(user, password));
        QCOMPARE(rs.size(), 1);
        QCOMPARE(rs.at(0, QStringLiteral("Error")).toString(), error);
        QCOMPARE(rs.at(0, QStringLiteral("Usuario")).toString(), name);
        QCOMPARE(int(rs.at(0, QStringLiteral("ResetPassword")).toInt()), reset);
        QVERIFY(!ls().MainConnection);
    }

    void passwordsAreNeverStoredInTheClear()
    {
        test::TestCompany co;
        usersFixture(co);
        // eva starts with the same password as ana and then changes it to nueva1, which is also in
        // the list searched below.
        co.addUser(QStringLiteral("eva"), QStringLiteral("Eva"), QStringLiteral("secreta"));
        QCOMPARE(RunCommand(passwordCall(QStringLiteral("eva"), QStringLiteral("secreta"), QStringLiteral("nueva1")))
                     .at(0, QStringLiteral("ERROR"))
                     .toInt(),
                 1);
        // The blank password of blanco is not in the list, since any value holding three blanks
        // would match it.
        const QStringList passwords = {QStringLiteral("secreta"), QStringLiteral("temporal"), QStringLiteral("clave"),
                                       QStringLiteral("nueva1")};
        RowSet rs = co.query(QStringLiteral("SELECT * FROM Usuarios"));
        QVERIFY(rs.size() >= 5);
        QSet<QString> salts;
        // Every column of every row is searched, not only Clave, so a plain password in any column
        // fails with that column's name.
        for (int r = 0; r < rs.size(); ++r) {
            for (int c = 0; c < rs.columnCount(); ++c) {
                const QString v = rs.at(r, c).toString();
                for (const QString& p : passwords) QVERIFY2(!v.contains(p), qPrintable(rs.columnName(c)));
            }
            // Clave holds 64 characters whatever the password's length, the blank one included.
            QCOMPARE(rs.at(r, QStringLiteral("Clave")).toString().size(), 64);
            salts.insert(rs.at(r, QStringLiteral("Salt")).toString());
        }
        QCOMPARE(salts.size(), rs.size());   // the same password never gives the same stored text
    }

    void passwordChange_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("fresh");
        QTest::addColumn<int>("answer");
        // Only a right current password, matched with its case, plus a non-empty new one for an
        // active, known user gives 1. The quoted new password is stored as given, and the table
        // keeps its rows.
        QTest::newRow("right current password") << "rosa" << "temporal" << "nueva" << 1;
        QTest::newRow("user id in another case") << "ROSA" << "temporal" << "nueva" << 1;
        QTest::newRow("wrong current password") << "rosa" << "Temporal" << "nueva" << 0;
        QTest::newRow("empty new password") << "rosa" << "temporal" << "" << 0;
        QTest::newRow("unknown user") << "nadie" << "temporal" << "nueva" << 0;
        QTest::newRow("inactive user") << "carlos" << "clave" << "nueva" << 0;
        QTest::newRow("quotes are values") << "rosa" << "temporal" << "it's; DROP TABLE Usuarios; --" << 1;
    }
    void passwordChange()
    {
        QFETCH(QString, user);
        QFETCH(QString, current);
        QFETCH(QString, fresh);
        QFETCH(int, answer);
        test::TestCompany co;
        usersFixture(co);
        // Salt and Clave are compared together, so a new salt alone also counts as a change. For
        // the ROSA row this lookup must find rosa, so IdUsuario has to match regardless of case in
        // plain SQL as well.
        const QString before =
            co.scalar(QStringLiteral("SELECT Salt || Clave FROM Usuarios WHERE IdUsuario = ?"), {Value::text(user)});
        RowSet rs = RunCommand(passwordCall(user, current, fresh));
        QCOMPARE(rs.size(), 1);
        QCOMPARE(int(rs.at(0, QStringLiteral("ERROR")).toInt()), answer);
        const QString after =
            co.scalar(QStringLiteral("SELECT Salt || Clave FROM Usuarios WHERE IdUsuario = ?"), {Value::text(user)});
        // After a refusal the stored text is unchanged, and rosa's old password still logs her in.
        if (answer == 0) {
            QCOMPARE(after, before);
            if (user == QLatin1String("rosa")) {
                QCOMPARE(RunCommand(loginCall(user, QStringLiteral("temporal"))).at(0, QStringLiteral("Error")).toString(),
                         QString());
            }
            return;
        }
        // After a success the new password logs in with ResetPassword at 0, even for rosa, who had
        // to change it, and the old password is refused.
        QVERIFY(after != before);
        RowSet ok = RunCommand(loginCall(user, fresh));
        QCOMPARE(ok.at(0, QStringLiteral("Error")).toString(), QString());
        QCOMPARE(int(ok.at(0, QStringLiteral("ResetPassword")).toInt()), 0);
        QCOMPARE(RunCommand(loginCall(user, current)).at(0, QStringLiteral("Error")).toString(),
                 QStringLiteral("USUARIO O CONTRASEÑA INCORRECTOS"));
        // Still the four fixture users, so the quoted text was stored as a value and did not run.
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM Usuarios")), QStringLiteral("4"));
    }

    void userList()
    {
        test::TestCompany co;
        usersFixture(co);
        const ExecText call = ExecText::proc(QStringLiteral("zebGetUsuarios"), QStringLiteral("EXEC"))
                                  .text(QStringLiteral("OPCION"), QStringLiteral("C"));
        // test::sent shows that the call reaches the database as zebGetUsuarios with OPCION C and
        // no other value.
        QCOMPARE(test::sent(call), test::SentCall("zebGetUsuarios", {{"OPCION", "C"}}));
        RowSet rs = RunCommand(call);
        // Only active users are listed: carlos, made inactive, is missing, and the rest come in
        // the order usersFixture added them.
        QCOMPARE(column(rs, QStringLiteral("IdUsuario")),
                 QStringList({QStringLiteral("ana"), QStringLiteral("rosa"), QStringLiteral("blanco")}));
        QCOMPARE(column(rs, QStringLiteral("Nombre")),
                 QStringList({QStringLiteral("Ana López"), QStringLiteral("Rosa Pérez"), QStringLiteral("Usuario Blanco")}));
    }

    void menuGroups()
    {
        test::TestCompany co;
        menuFixture(co);
        // AA (Orden 1) comes before AB, although AB's IdTabla is lower. A module with no groups
        // gives no rows.
        RowSet rs = RunCommand(groupsCall(QStringLiteral("KL")));
        QCOMPARE(column(rs, QStringLiteral("IdMenu")), QStringList({QStringLiteral("AA"), QStringLiteral("AB")}));
        QCOMPARE(column(rs, QStringLiteral("Nombre")), QStringList({QStringLiteral("Catálogos"), QStringLiteral("Documentos")}));
        QCOMPARE(RunCommand(groupsCall(QStringLiteral("ZZ"))).size(), 0);
    }

    void menuOptions_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("module");
        QTest::addColumn<QStringList>("codes");
        // Only options the user holds come back, in Orden: IC3 before AC01, and never AC04. The
        // user id ignores case but the group code does not. An inactive or unknown user, a group
        // of another module and the still empty favourites group FV all give nothing.
        QTest::newRow("rights of ana, in order") << "AA" << "ana" << "KL" << QStringList{"IC3", "AC01"};
        QTest::newRow("user id in another case") << "AA" << "Ana" << "KL" << QStringList{"IC3", "AC01"};
        QTest::newRow("second group") << "AB" << "ana" << "KL" << QStringList{"AM01", "AM08", "AM15", "XX1"};
        QTest::newRow("fewer rights") << "AA" << "beto" << "KL" << QStringList{"AC01"};
        QTest::newRow("inactive user sees nothing") << "AA" << "carla" << "KL" << QStringList{};
        QTest::newRow("unknown user") << "AA" << "nadie" << "KL" << QStringList{};
        QTest::newRow("group of another module") << "ZA" << "ana" << "KL" << QStringList{};
        QTest::newRow("group code is exact") << "aa" << "ana" << "KL" << QStringList{};
        QTest::newRow("no favourites yet") << "FV" << "ana" << "KL" << QStringList{};
    }
    void menuOptions()
    {
        QFETCH(QString, group);
        QFETCH(QString, user);
        QFETCH(QString, module);
        QFETCH(QStringList, codes);
        test::TestCompany co;
        menuFixture(co);
        RowSet rs = RunCommand(optionsCall(group, user, module));
        // The three columns are present even when no rows come back.
        QCOMPARE(rs.columnNames(), QStringList({QStringLiteral("IdTabla"), QStringLiteral("IdMenu"), QStringLiteral("Nombre")}));
        QCOMPARE(column(rs, QStringLiteral("IdMenu")), codes);
    }

    void favourites()
    {
        test::TestCompany co;
        menuFixture(co);
        RunCommand(addFavouriteCall(QStringLiteral("ana"), 20));
        RunCommand(addFavouriteCall(QStringLiteral("ANA"), 20));   // again, and in another case: still one
        RunCommand(addFavouriteCall(QStringLiteral("ana"), 10));
        RunCommand(addFavouriteCall(QStringLiteral("beto"), 20));
        // ana has 20 (AM01) and 10 (AC01), and beto has 20, so three favourite rows in all.
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM MenuFavoritos WHERE IdUsuario = 'ana'")),
                 QStringLiteral("2"));

        RowSet ana = RunCommand(optionsCall(QStringLiteral("FV"), QStringLiteral("ana")));
        // AM01 comes before AC01 here, although AC01's IdTabla (10) is lower, and each row carries
        // the menu's own name.
        QCOMPARE(column(ana, QStringLiteral("IdMenu")), QStringList({QStringLiteral("AM01"), QStringLiteral("AC01")}));
        QCOMPARE(column(ana, QStringLiteral("Nombre")),
                 QStringList({QStringLiteral("Contraseñas de Pago"), QStringLiteral("Gastos")}));

        // An option's own key (from a group or a search list) names no favourite.
        RunCommand(removeFavouriteCall(20));
        // 20 is AM01's IdTabla in Menus, and ana and beto both have it as a favourite, yet nothing
        // is removed.
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM MenuFavoritos")), QStringLiteral("3"));

        // The key of ana's row removes ana's favourite only.
        RunCommand(removeFavouriteCall(ana.at(0, QStringLiteral("IdTabla")).toDouble()));
        // The IdTabla of an FV row is the favourite's own key, not the menu's, which is why ana's
        // first row removes ana's AM01 and leaves beto's.
        QCOMPARE(column(RunCommand(optionsCall(QStringLiteral("FV"), QStringLiteral("ana"))), QStringLiteral("IdMenu")),
                 QStringList({QStringLiteral("AC01")}));
        QCOMPARE(column(RunCommand(optionsCall(QStringLiteral("FV"), QStringLiteral("beto"))), QStringLiteral("IdMenu")),
                 QStringList({QStringLiteral("AM01")}));

        // A favourite whose right was taken away is not offered.
        co.sql(QStringLiteral("DELETE FROM Permisos WHERE IdUsuario = 'beto' AND IdMenu = 'AM01'"));
        // Deleting only beto's Permisos row is enough to keep the favourite out of his FV list.
        QCOMPARE(RunCommand(optionsCall(QStringLiteral("FV"), QStringLiteral("beto"))).size(), 0);

        // An option that does not exist is not added.
        RowSet bad = RunCommand(addFavouriteCall(QStringLiteral("ana"), 999));
        // The refusal comes back as error text in the result, not as an exception, and no row for
        // 999 is written.
        QVERIFY(!ErrorText(bad).isEmpty());
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM MenuFavoritos WHERE IdTabla = 999")), QStringLiteral("0"));
    }

    void search_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("codes");
        // Matching ignores case and accents and reads ñ as n, so contrasena finds AM01 and AM08
        // through their names. am0 matches menu codes, and blanks around the text are trimmed.
        QTest::newRow("accents ignored") << "validacion" << QStringList{"AM08", "AM15"};
        QTest::newRow("case and accents ignored") << "VALIDACIÓN" << QStringList{"AM08", "AM15"};
        QTest::newRow("ñ as n") << "contrasena" << QStringList{"AM01", "AM08"};
        QTest::newRow("menu code") << "am0" << QStringList{"AM01", "AM08"};
        QTest::newRow("blanks around") << "  gastos  " << QStringList{"AC01"};
        // Empty text lists every KL option, AA's before AB's and each group in Orden, with AC04
        // included, since no user is sent. The groups and the XX option are left out.
        QTest::newRow("empty text gives all") << "" << QStringList{"IC3", "AC01", "AC04", "AM01", "AM08", "AM15", "XX1"};
        // Percent and underscore match literally, not as wildcards: % and 10% find only XX1, which
        // has 10% in its name, and _ finds nothing.
        QTest::newRow("percent is literal") << "%" << QStringList{"XX1"};
        QTest::newRow("percent inside") << "10%" << QStringList{"XX1"};
        QTest::newRow("underscore is literal") << "_" << QStringList{};
        // Quotes are plain values: o'brien and a lone quote both find XX1 through its name.
        QTest::newRow("quote is literal") << "o'brien" << QStringList{"XX1"};
        QTest::newRow("lone quote") << "'" << QStringList{"XX1"};
        QTest::newRow("injection attempt") << "'; DELETE FROM Menus; --" << QStringList{};
        QTest::newRow("nothing matches") << "zzz" << QStringList{};
    }
    void search()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, codes);
        test::TestCompany co;
        menuFixture(co);
        RowSet rs = RunCommand(searchCall(text));
        QCOMPARE(column(rs, QStringLiteral("IdMenu")), codes);
        // Menus must still hold the fixture's eleven rows after every search, whatever the text.
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM Menus")), QStringLiteral("11"));
    }

    void permissions_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("answer");
        // User ids ignore case but menu codes do not. AE codes count only through a Permisos row.
        // ZZZ is granted to beto, who has no row for it, but not to an inactive or unknown user.
        QTest::newRow("granted") << "ana" << "AM01" << 1;
        QTest::newRow("refused") << "beto" << "AM08" << 0;
        QTest::newRow("user id in another case") << "BETO" << "AM01" << 1;
        QTest::newRow("code is exact") << "ana" << "am01" << 0;
        QTest::newRow("special right not held") << "ana" << "AE01" << 0;
        QTest::newRow("special right held") << "beto" << "AE02" << 1;
        QTest::newRow("password change for everyone") << "beto" << "ZZZ" << 1;
        QTest::newRow("inactive user") << "carla" << "AC01" << 0;
        QTest::newRow("inactive user, password change") << "carla" << "ZZZ" << 0;
        QTest::newRow("unknown user") << "nadie" << "ZZZ" << 0;
        QTest::newRow("quote in code") << "ana" << "AM01' OR '1'='1" << 0;
    }
    void permissions()
    {
        QFETCH(QString, user);
        QFETCH(QString, code);
        QFETCH(int, answer);
        test::TestCompany co;
        menuFixture(co);
        // Only this test gives beto the special right AE02.
        co.sql(QStringLiteral("INSERT INTO Permisos (IdUsuario, IdMenu) VALUES ('beto', 'AE02')"));
        QCOMPARE(granted(user, code), answer);
    }

    void receiptsGate_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("error");
        // The gate is open, with an empty Error, unless BloqueoContrasenas holds text that is not
        // blank. A missing, empty, blank or NULL value all leave it open. When it is closed, the
        // stored text itself is the Error.
        QTest::newRow("no parameter") << "" << "";
        QTest::newRow("empty parameter")
            << "INSERT INTO Parametros VALUES ('BloqueoContrasenas', '')" << "";
        QTest::newRow("blank parameter")
            << "INSERT INTO Parametros VALUES ('BloqueoContrasenas', '   ')" << "";
        QTest::newRow("null parameter")
            << "INSERT INTO Parametros VALUES ('BloqueoContrasenas', NULL)" << "";
        QTest::newRow("locked")
            << "INSERT INTO Parametros VALUES ('BloqueoContrasenas', 'CIERRE DE MES EN PROCESO')"
            << "CIERRE DE MES EN PROCESO";
    }
    void receiptsGate()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, error);
        test::TestCompany co;
        if (!fixture.isEmpty()) co.sql(fixture);
        const ExecText call = ExecText::proc(QStringLiteral("zebGetPagosContrasenas")).opt(QStringLiteral("08"));
        // Option 08 takes no values, so only the procedure and the option reach the database.
        QCOMPARE(test::sent(call), test::SentCall("zebGetPagosContrasenas", "08"));
        RowSet rs = RunCommand(call);
        // One row comes back whether the gate is open or closed.
        QCOMPARE(rs.size(), 1);
        QCOMPARE(rs.at(0, QStringLiteral("Error")).toString(), error);
    }

    void version_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("timer");
        // A version that is listed and active for the module passes with that row's Timer. An
        // inactive one, an unlisted one, or one listed only for another module gets the refusal
        // naming the version, with Timer 0.
        QTest::newRow("authorised") << "KL" << "1.0.1.325" << "" << 60000;
        QTest::newRow("withdrawn")
            << "KL" << "1.0.1.300"
            << "LA VERSION 1.0.1.300 NO ESTA AUTORIZADA, CONSULTE CON EL ADMINISTRADOR DEL SISTEMA" << 0;
        QTest::newRow("unknown")
            << "KL" << "1.0.1.4" << "LA VERSION 1.0.1.4 NO ESTA AUTORIZADA, CONSULTE CON EL ADMINISTRADOR DEL SISTEMA" << 0;
        QTest::newRow("another module's version")
            << "XX" << "1.0.1.325"
            << "LA VERSION 1.0.1.325 NO ESTA AUTORIZADA, CONSULTE CON EL ADMINISTRADOR DEL SISTEMA" << 0;
    }
    void version()
    {
        QFETCH(QString, module);
        QFETCH(QString, version);
        QFETCH(QString, error);
        QFETCH(int, timer);
        test::TestCompany co;
        co.sql(QStringLiteral("INSERT INTO ModulosVersiones (IdModulo, Version, Activa, Timer) VALUES "
                              "('KL', '1.0.1.325', 1, 60000), ('KL', '1.0.1.300', 0, 60000)"));
        RowSet rs = RunCommand(versionCall(module, version));
        QCOMPARE(rs.size(), 1);
        QCOMPARE(rs.at(0, QStringLiteral("Error")).toString(), error);
        QCOMPARE(int(rs.at(0, QStringLiteral("Timer")).toInt()), timer);
    }

    void correlative()
    {
        test::TestCompany co;
        const ExecText call = ExecText::proc(QStringLiteral("zebGetCorrelativo")).text(QStringLiteral("TIPO"), QStringLiteral("GRPAG"));
        QCOMPARE(test::sent(call), test::SentCall("zebGetCorrelativo", {{"TIPO", "GRPAG"}}));
        // Each call hands out the next number for its TIPO: GRPAG gives 1, then 2. A new TIPO
        // starts at 1, and GetCorrelative shares the same counter, so GRPAG continues at 3.
        QCOMPARE(int(RunCommand(call).at(0, QStringLiteral("CORRELATIVO")).toInt()), 1);
        QCOMPARE(int(RunCommand(call).at(0, QStringLiteral("CORRELATIVO")).toInt()), 2);
        QCOMPARE(GetCorrelative(QStringLiteral("OTRA")), 1);
        QCOMPARE(GetCorrelative(QStringLiteral("GRPAG")), 3);
    }

    void accountName_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        // The masked form finds the same account as the stored code: 1-1-01-01-001 finds
        // 110101001. A mask with no digits, empty text, an unknown code and quoted text all find
        // nothing.
        QTest::newRow("stored code") << "110101001" << "CAJA GENERAL";
        QTest::newRow("code in the mask") << "1-1-01-01-001" << "CAJA GENERAL";
        QTest::newRow("group account") << "1101" << "CAJA Y BANCOS";
        QTest::newRow("unknown") << "999999999" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("empty mask") << "_-_-__-__-___" << "";
        QTest::newRow("quote") << "1101' OR '1'='1" << "";
    }
    void accountName()
    {
        QFETCH(QString, id);
        QFETCH(QString, name);
        test::TestCompany co;
        co.sql(QStringLiteral("INSERT INTO ContaCuentas (IdCuenta, Cuenta, Nivel, Detalle) VALUES "
                              "('1101', 'CAJA Y BANCOS', 3, 0), ('110101001', 'CAJA GENERAL', 5, 1)"));
        RowSet rs = RunCommand(
            ExecText::proc(QStringLiteral("zebGetContaCuentas")).opt(QStringLiteral("07")).text(QStringLiteral("IdCuenta"), id));
        // The procedure answers with one row when there is a name and with none otherwise. For
        // none, GetAccountName gives empty text.
        QCOMPARE(rs.size(), name.isEmpty() ? 0 : 1);
        QCOMPARE(GetAccountName(id), name);
    }

    void exchangeFactor_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("factor");
        // The same currency gives 1 whatever the rate. A foreign origin multiplies, so US$ to Q at
        // 7.8 gives 7.8. A local origin divides, so Q to US$ at 8 gives 1/8 = 0.125. A rate of 0
        // falls back to the foreign side's recorded Tasa, 7.75. Between two foreign currencies the
        // given rate is divided by the destination's recorded rate, 8.4 / 7.75, and EUR's own 8.5
        // goes unused.
        QTest::newRow("same currency") << "US$" << "US$" << 7.8 << 1.0;
        QTest::newRow("local to local") << "Q" << "Q" << 1.0 << 1.0;
        QTest::newRow("foreign to local") << "US$" << "Q" << 7.8 << 7.8;
        QTest::newRow("local to foreign") << "Q" << "US$" << 8.0 << 0.125;
        QTest::newRow("no rate: recorded rate") << "US$" << "Q" << 0.0 << 7.75;
        QTest::newRow("no rate, local to foreign") << "Q" << "US$" << 0.0 << 1.0 / 7.75;
        QTest::newRow("foreign to foreign") << "EUR" << "US$" << 8.4 << 8.4 / 7.75;
    }
    void exchangeFactor()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(double, rate);
        QFETCH(double, factor);
        test::TestCompany co;
        co.sql(QStringLiteral("INSERT INTO Monedas (IdMoneda, Descripcion, Signo, Tasa, Local) VALUES "
                              "('Q', 'QUETZALES', 'Q', 1, 1), ('US$', 'DOLARES', 'US$', 7.75, 0),"
                              "('EUR', 'EUROS', 'EUR', 8.5, 0)"));
        RowSet rs = RunCommand(factorCall(from, to, rate));
        QCOMPARE(rs.size(), 1);
        // QCOMPARE compares doubles fuzzily, so results like 1.0 / 7.75 need not match to the last
        // bit. The procedure and GetExchangeFactor must agree.
        QCOMPARE(rs.at(0, QStringLiteral("Factor")).toDouble(), factor);
        QCOMPARE(GetExchangeFactor(from, to, rate), factor);
    }

    void plainStatements()
    {
        test::TestCompany co;
        usersFixture(co);
        // SYSDATA gets a single row with four columns set, and the Vacio parameter is stored as
        // NULL.
        co.sql(QStringLiteral(
            "INSERT INTO SYSDATA (NOMCORP, IVA, LOGO_INDEX, KLVER) VALUES ('EMPRESA DE PRUEBA', 12, 3, '1.0.1.400');"
            "INSERT INTO Parametros VALUES ('FEL', 'S'), ('Vacio', NULL);"
            "INSERT INTO Monedas (IdMoneda, Descripcion, Signo, Tasa, Local) VALUES "
            "('US$', 'DOLARES', 'US$', 7.75, 0), ('Q', 'QUETZALES', 'Q', 1, 1);"));

        const QDateTime before = QDateTime::currentDateTime().addSecs(-2);
        // GETDATE() is accepted in plain SQL and gives the current time. Two seconds on either
        // side leave room for the call itself.
        RowSet now = RunCommand(ExecText::sql(QStringLiteral("SELECT GETDATE() AS FECHA")));
        const QDateTime fecha = now.at(0, QStringLiteral("FECHA")).toDateTime();
        QVERIFY(fecha.isValid());
        QVERIFY(fecha >= before && fecha <= QDateTime::currentDateTime().addSecs(2));
        QVERIFY(qAbs(ServerDate().secsTo(QDateTime::currentDateTime())) <= 2);

        const ExecText param = ExecText::sql(QStringLiteral("Select Valor From Parametros Where Parametro=?"),
                                             {Value::text(QStringLiteral("FEL"))});
        // Values travel as bound parameters: test::sent shows the ? placeholder and FEL kept
        // apart.
        QCOMPARE(test::sent(param), test::SentCall::sql("Select Valor From Parametros Where Parametro=?", {"FEL"}));
        QCOMPARE(RunCommand(param).at(0, QStringLiteral("Valor")).toString(), QStringLiteral("S"));
        // GetParameter gives empty text for a NULL value, for a missing name, and for a quoted
        // name, which is looked up literally and so found missing.
        QCOMPARE(GetParameter(QStringLiteral("FEL")), QStringLiteral("S"));
        QCOMPARE(GetParameter(QStringLiteral("Vacio")), QString());
        QCOMPARE(GetParameter(QStringLiteral("NoExiste")), QString());
        QCOMPARE(GetParameter(QStringLiteral("FEL' OR '1'='1")), QString());

        QCOMPARE(RunCommand(ExecText::sql(QStringLiteral("SELECT KLVER FROM SYSDATA"))).at(0, QStringLiteral("KLVER")).toString(),
                 QStringLiteral("1.0.1.400"));
        RowSet sys = RunCommand(ExecText::sql(QStringLiteral("SELECT * FROM SYSDATA")));
        QCOMPARE(sys.size(), 1);
        // SELECT * must offer every listed SYSDATA column, including those this test leaves unset.
        for (const char* c : {"NOMCORP", "IVA", "LOGO_INDEX", "LOGO", "IdAgencia", "IdCentral", "ConCentral",
                              "ContaFormatoCuentas", "DIR1", "DIR2", "TEL", "FAX", "WEB", "ConLogo", "IdCliente", "KLVER"})
            QVERIFY2(sys.hasColumn(QString::fromLatin1(c)), c);
        QCOMPARE(sys.at(0, QStringLiteral("NOMCORP")).toString(), QStringLiteral("EMPRESA DE PRUEBA"));
        QCOMPARE(sys.at(0, QStringLiteral("IVA")).toDouble(), 12.0);

        // LastLogin starts empty. After the stamp, only ana's row holds a time within two seconds
        // of now, and rosa's stays empty.
        QVERIFY(co.scalar(QStringLiteral("SELECT LastLogin FROM Usuarios WHERE IdUsuario = 'ana'")).isEmpty());
        const ExecText stamp = ExecText::sql(QStringLiteral("Update Usuarios Set LastLogin=GetDate() Where IdUsuario=?"),
                                             {Value::text(QStringLiteral("ana"))});
        QCOMPARE(test::sent(stamp),
                 test::SentCall::sql("Update Usuarios Set LastLogin=GetDate() Where IdUsuario=?", {"ana"}));
        RunCommand(stamp);
        RowSet last = co.query(QStringLiteral("SELECT LastLogin FROM Usuarios WHERE IdUsuario = 'ana'"));
        QVERIFY(qAbs(last.at(0, 0).toDateTime().secsTo(QDateTime::currentDateTime())) <= 2);
        QVERIFY(co.scalar(QStringLiteral("SELECT LastLogin FROM Usuarios WHERE IdUsuario = 'rosa'")).isEmpty());

        RowSet currencies = RunCommand(ExecText::sql(QStringLiteral("Select IdMoneda, Descripcion From Monedas")));
        QCOMPARE(currencies.size(), 2);
        RowSet list = RunCommand(ExecText::proc(QStringLiteral("zebGetMonedas")).text(QStringLiteral("OPCION"), QStringLiteral("A")));
        // Q comes before US$ here, although Q was inserted second.
        QCOMPARE(column(list, QStringLiteral("IdMoneda")), QStringList({QStringLiteral("Q"), QStringLiteral("US$")}));
        QCOMPARE(column(list, QStringLiteral("Descripcion")), QStringList({QStringLiteral("QUETZALES"), QStringLiteral("DOLARES")}));
    }

    void demoCompany()
    {
        test::TestCompany co;   // keeps the login state clean around the test
        QTemporaryDir dir;
        // createDemoCompany writes three databases and Kelo.ini into the folder.
        companydb::createDemoCompany(dir.path());
        for (const char* f : {"demo.db", "central.db", "sucursal.db", "Kelo.ini"})
            QVERIFY2(QFile::exists(QDir(dir.path()).filePath(QString::fromLatin1(f))), f);
        QFile ini(QDir(dir.path()).filePath(QStringLiteral("Kelo.ini")));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        const QByteArray iniText = ini.readAll();
        // Kelo.ini lines end in CR LF, and the first connection names demo.db as a bare file:
        // name.
        QVERIFY(iniText.contains("CONEXIONES=3"));
        QVERIFY(iniText.contains("[CONEXION1]\r\nNOMBRE=Comercial Demo, S.A.\r\nSERVER=file:demo.db\r\n"));
        QVERIFY(!iniText.toUpper().contains("PASSWORD"));   // no password in the settings file

        // The calls that follow use a connection string naming demo.db.
        ls().ConnectionString = demoConnectionString(QDir(dir.path()).filePath(QStringLiteral("demo.db")));

        // The demo file has two users whose passwords equal their ids. Neither password opens the
        // other account, and demo is not asked to change it.
        RowSet demo = RunCommand(loginCall(QStringLiteral("demo"), QStringLiteral("demo")));
        QCOMPARE(demo.at(0, QStringLiteral("Error")).toString(), QString());
        QCOMPARE(int(demo.at(0, QStringLiteral("ResetPassword")).toInt()), 0);
        QCOMPARE(RunCommand(loginCall(QStringLiteral("consulta"), QStringLiteral("consulta"))).at(0, QStringLiteral("Error")).toString(),
                 QString());
        QCOMPARE(RunCommand(loginCall(QStringLiteral("demo"), QStringLiteral("consulta"))).at(0, QStringLiteral("Error")).toString(),
                 QStringLiteral("USUARIO O CONTRASEÑA INCORRECTOS"));

        // demo holds every menu code, both special rights and ZZZ. consulta is refused the five
        // codes listed but holds AR01 and ZZZ.
        for (const QString& code : kMenuCodes + QStringList{QStringLiteral("AE01"), QStringLiteral("AE02"), QStringLiteral("ZZZ")})
            QVERIFY2(granted(QStringLiteral("demo"), code) == 1, qPrintable(code));
        for (const QString& code : {QStringLiteral("AM01"), QStringLiteral("AM05"), QStringLiteral("AC04"),
                                    QStringLiteral("AE01"), QStringLiteral("AE02")})
            QVERIFY2(granted(QStringLiteral("consulta"), code) == 0, qPrintable(code));
        QCOMPARE(granted(QStringLiteral("consulta"), QStringLiteral("AR01")), 1);
        QCOMPARE(granted(QStringLiteral("consulta"), QStringLiteral("ZZZ")), 1);

        // Every menu code sits under one of the module's groups, AA among them; the
        // password change is the client's own row and not the server's.
        RowSet groups = RunCommand(groupsCall(QStringLiteral("KL")));
        const QStringList groupCodes = column(groups, QStringLiteral("IdMenu"));
        QVERIFY(groupCodes.contains(QStringLiteral("AA")));
        QVERIFY(!groupCodes.contains(QStringLiteral("FV")));
        QStringList seen;
        // Walking every group with demo's rights must reach each menu code exactly once and
        // nothing else, since seen ends with as many entries as kMenuCodes.
        for (const QString& g : groupCodes) {
            RowSet options = RunCommand(optionsCall(g, QStringLiteral("demo")));
            QVERIFY2(options.size() > 0, qPrintable(g));
            seen += column(options, QStringLiteral("IdMenu"));
        }
        QVERIFY(!seen.contains(QStringLiteral("ZZZ")));
        for (const QString& code : kMenuCodes) QVERIFY2(seen.count(code) == 1, qPrintable(code));
        QCOMPARE(seen.size(), kMenuCodes.size());
        // demo already has favourites, and the search finds options in this file too.
        QVERIFY(RunCommand(optionsCall(QStringLiteral("FV"), QStringLiteral("demo"))).size() > 0);
        QVERIFY(RunCommand(searchCall(QStringLiteral("validacion"))).size() > 0);

        RowSet version = RunCommand(versionCall(QStringLiteral("KL"), QStringLiteral("1.0.1.325")));
        QCOMPARE(version.at(0, QStringLiteral("Error")).toString(), QString());
        // The demo's authorised version carries its own Timer, 600000.
        QCOMPARE(int(version.at(0, QStringLiteral("Timer")).toInt()), 600000);

        RowSet sys = RunCommand(ExecText::sql(QStringLiteral("SELECT * FROM SYSDATA")));
        QCOMPARE(sys.size(), 1);
        // KLVER matches the authorised version, a logo is stored, and in demo.db the agency id and
        // the central id are the same.
        QCOMPARE(sys.at(0, QStringLiteral("KLVER")).toString(), QStringLiteral("1.0.1.325"));
        QVERIFY(!sys.at(0, QStringLiteral("LOGO")).toBlob().isEmpty());
        QCOMPARE(sys.at(0, QStringLiteral("IdAgencia")).toString(), sys.at(0, QStringLiteral("IdCentral")).toString());

        QCOMPARE(GetExchangeFactor(QStringLiteral("US$"), QStringLiteral("Q"), 7.8), 7.8);
        QCOMPARE(column(RunCommand(ExecText::sql(QStringLiteral("Select IdMoneda, Descripcion From Monedas Where IdMoneda=?"),
                                                 {Value::text(QStringLiteral("Q"))})),
                        QStringLiteral("Descripcion")),
                 QStringList({QStringLiteral("QUETZALES")}));
        // Codes in the mask form resolve in the demo chart of accounts. BloqueoContrasenas is
        // empty, so receipts are not locked in the demo.
        QCOMPARE(GetAccountName(QStringLiteral("2-1-01-01-001")), QStringLiteral("PROVEEDORES LOCALES"));
        QCOMPARE(GetParameter(QStringLiteral("BloqueoContrasenas")), QString());

        // The branch keeps its suppliers with the central company.
        ls().ConnectionString = demoConnectionString(QDir(dir.path()).filePath(QStringLiteral("sucursal.db")));
        // Against sucursal.db the agency id differs from the central id, and ConCentral names
        // central.db in the same file: form. The demo user logs in there too.
        RowSet branch = RunCommand(ExecText::sql(QStringLiteral("SELECT * FROM SYSDATA")));
        QVERIFY(branch.at(0, QStringLiteral("IdAgencia")).toString() != branch.at(0, QStringLiteral("IdCentral")).toString());
        QCOMPARE(branch.at(0, QStringLiteral("ConCentral")).toString(), QStringLiteral("file:central.db"));
        QCOMPARE(RunCommand(loginCall(QStringLiteral("demo"), QStringLiteral("demo"))).at(0, QStringLiteral("Error")).toString(),
                 QString());
    }
};

KELO_TEST_MAIN(TestShellProcedures)
#include "test_shell_procedures.moc"
