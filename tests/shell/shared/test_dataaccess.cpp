/*
 * Tests the data-access layer. ExecText builds a stored-procedure call or an SQL statement and
 * gives two forms of it: render() is the exact display text, with values quoted inline, while
 * prepared() and bound() hold placeholders and values for execution. The other slots cover the
 * connection kept in the shared login state ls(), the helper queries (parameters, correlatives,
 * account names, combo filling), and error reporting through Guarded and GuardedSlot. Most slots
 * make a temporary company database with test::TestCompany and catch dialogs in ScriptedDialogs.
 * Nearly every helper is expected to close the main connection before it returns.
 */
#include "shell/shared/ReloadOperations.h"
#include "support/TestCompany.h"
#include "support/TestMain.h"
#include "platform/os/IniFile.h"
#include "platform/widgets/ComboList.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/LoginState.h"
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPushButton>
#include <stdexcept>

using namespace kelo;

// QTest data columns and QFETCH need these types registered as metatypes.
Q_DECLARE_METATYPE(kelo::ExecText)
Q_DECLARE_METATYPE(kelo::Value)

namespace {

// Sets an environment variable ("-" clears it) for one test and puts it back.
class EnvGuard {
public:
    // Records whether the variable existed so the destructor can tell "was unset" from "was set to
    // empty" when it puts the old state back.
    EnvGuard(const char* name, const QString& value) : m_name(name), m_had(qEnvironmentVariableIsSet(name))
    {
        m_old = qgetenv(name);
        // "-" marks a row that wants the variable unset, which an empty string could not express
        // because an empty value is still a set variable.
        if (value == QLatin1String("-"))
            qunsetenv(name);
        else
            qputenv(name, value.toUtf8());
    }
    ~EnvGuard()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name passed in must outlive the guard; string literals do.
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

// The test company is a SQLite file, so table presence is read from sqlite_master. scalar()
// returns text, hence the compare with "1".
bool tableExists(test::TestCompany& co, const QString& name)
{
    return co.scalar("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?", {Value::text(name)}) == "1";
}

// A value that would close a quoted literal and start a second statement if it were pasted into
// SQL text. The tests expect it to reach the database as one plain value.
const QString kInjection = QStringLiteral("'; DROP TABLE Usuarios; --");

} // namespace

// A sender whose signal hands its handlers a value to change, and goes on
// after them.
class Emitter : public QObject {
    Q_OBJECT
public:
    // Returns true whatever the handlers did, so a true result proves that a handler's failure did
    // not escape through emit.
    bool change(int& value, const QString& text)
    {
        emit changing(value, text);
        return true;
    }
signals:
    // The int& argument lets a handler change the caller's variable, which works here because
    // sender and receiver are in one thread and the connection is direct.
    void changing(int& value, const QString& text);
};

class Receiver : public QObject {
    Q_OBJECT
public:
    // With -1 the throw never happens, since the value starts at 5.
    int failAt = -1;
    QString seen;
    void take(int& value, const QString& text)
    {
        seen = text;
        // The throw comes before the increment, so a failing handler leaves the value as it was.
        if (value == failAt) throw DbError(QStringLiteral("el valor %1 no sirve").arg(value));
        ++value;
    }
};

// A list whose reload operation another window runs.
class Reloadable : public QObject, public ReloadsPendingDocuments {
    Q_OBJECT
public:
    // This object name is what the missing-operation message shows.
    Reloadable() { setObjectName(QStringLiteral("frmLista")); }
    int reloads = 0;
    bool failing = false;
public slots:
    // The count goes up before the throw, so a failing reload still counts as one call.
    void GetCxPTem() override
    {
        ++reloads;
        if (failing) throw DbError(QStringLiteral("no such table: CxPTem"));
    }
};

class TestDataAccess : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs a built command with its exact display text. The first row shows that a
    // separator passed to opt() (" = ") is used as given, while the other parameters get "=";
    // later rows cover quote doubling, numbers, dates, NULL and ?-statements.
    void renderGivesTheExactText_data()
    {
        QTest::addColumn<ExecText>("command");
        QTest::addColumn<QString>("expected");
        QTest::newRow("exchange factor, blanks around the first equals")
            << ExecText::proc("zebGetMonedas")
                   .opt("02", " = ")
                   .text("IdMonedaO", "Q")
                   .text("IdMonedaD", "US")
                   .num("Tasa", 7.8)
            << "Exec zebGetMonedas @Opcion = '02', @IdMonedaO='Q', @IdMonedaD='US', @Tasa=7.8";
        QTest::newRow("correlative, no option") << ExecText::proc("zebGetCorrelativo").text("TIPO", "GRPAG")
                                                << "Exec zebGetCorrelativo @TIPO='GRPAG'";
        QTest::newRow("account name") << ExecText::proc("zebGetContaCuentas").opt("07").text("IdCuenta", "1-01-001")
                                      << "Exec zebGetContaCuentas @Opcion='07', @IdCuenta='1-01-001'";
        QTest::newRow("login") << ExecText::proc("zebGetUsuarios")
                                      .opt("03")
                                      .text("IdUsuario", "ana")
                                      .text("Contrasena", " ")
                                      .text("Modulo", "Compras")
                               << "Exec zebGetUsuarios @Opcion='03', @IdUsuario='ana', @Contrasena=' ', @Modulo='Compras'";
        QTest::newRow("upper-case keyword and option") << ExecText::proc("zebGetUsuarios", "EXEC").text("OPCION", "C")
                                                       << "EXEC zebGetUsuarios @OPCION='C'";
        QTest::newRow("no parameters") << ExecText::proc("zebGetVersion") << "Exec zebGetVersion";
        QTest::newRow("bare option number") << ExecText::proc("zebPermisos").num("Opcion", 1)
                                            << "Exec zebPermisos @Opcion=1";
        // Each single quote in a text value is doubled, so O'Brien 'SA' stays one literal.
        QTest::newRow("quote doubled") << ExecText::proc("zebSetProveedores").opt("01").text("Nombre", "O'Brien 'SA'")
                                       << "Exec zebSetProveedores @Opcion='01', @Nombre='O''Brien ''SA'''";
        QTest::newRow("injection attempt is one value")
            << ExecText::proc("zebGetCorrelativo").text("TIPO", kInjection)
            << "Exec zebGetCorrelativo @TIPO='''; DROP TABLE Usuarios; --'";
        QTest::newRow("text kept as typed") << ExecText::proc("zebGetX").opt("01").text("Buscar", "  a;b  ")
                                            << "Exec zebGetX @Opcion='01', @Buscar='  a;b  '";
        // Numbers print without an exponent and with up to 15 significant digits: 0.1 + 0.2 prints
        // 0.3, 1/3 prints 0.333333333333333, and the next row's 123456789012.345678 prints
        // 123456789012.346.
        QTest::newRow("numbers plain")
            << ExecText::proc("zebSetX")
                   .opt("01")
                   .num("A", 12)
                   .num("B", -0.25)
                   .num("C", 1234567.89)
                   .num("D", 0)
                   .num("E", 0.1 + 0.2)
                   .num("F", 1e15)
                   .num("G", 1.0 / 3.0)
            << "Exec zebSetX @Opcion='01', @A=12, @B=-0.25, @C=1234567.89, @D=0, @E=0.3, @F=1000000000000000, "
               "@G=0.333333333333333";
        QTest::newRow("numbers without exponent")
            << ExecText::proc("zebSetX").num("A", 1.5e-7).num("B", 1e16).num("C", 123456789012.345678).num("D", -2.5e-5)
            << "Exec zebSetX @A=0.00000015, @B=10000000000000000, @C=123456789012.346, @D=-0.000025";
        // numText drops the thousands separators of a typed number ("1,234.50" becomes 1234.5) and
        // turns empty text into 0.
        QTest::newRow("typed number loses its thousands separators")
            << ExecText::proc("zebSetX").opt("01").numText("Valor", "1,234.50").numText("Vacio", "")
            << "Exec zebSetX @Opcion='01', @Valor=1234.5, @Vacio=0";
        // Dates print as dd-MMM-yyyy with English month abbreviations, whatever the locale.
        QTest::newRow("dates in English") << ExecText::proc("zebGetX")
                                                 .opt("01")
                                                 .date("Del", QDate(2021, 2, 4))
                                                 .date("Al", QDate(2020, 12, 31))
                                          << "Exec zebGetX @Opcion='01', @Del='04-Feb-2021', @Al='31-Dec-2020'";
        QTest::newRow("null") << ExecText::proc("zebGetX").opt("01").null("IdCxP") << "Exec zebGetX @Opcion='01', @IdCxP=NULL";
        // With lead(",") in the chain, the expected text joins the parameters with a bare comma
        // instead of ", ", and the " =" given to text() takes the place of "=".
        QTest::newRow("call site's own separators")
            << ExecText::proc("zebSetPagosCxP")
                   .opt("16")
                   .text("IdProveedor", "P01")
                   .lead(",")
                   .text("IdCuenta", "1101", " =")
                   .lead(",")
                   .num("Valor", 100)
                   .lead(",")
            << "Exec zebSetPagosCxP @Opcion='16',@IdProveedor='P01',@IdCuenta ='1101',@Valor=100";
        QTest::newRow("plain statement") << ExecText::sql("Select Valor From Parametros Where Parametro=?",
                                                          {Value::text("FelUsuario1")})
                                         << "Select Valor From Parametros Where Parametro='FelUsuario1'";
        // Only a ? outside quotes is a placeholder, so the '?' literal stays and the single value
        // fills the last ?, with its quote doubled.
        QTest::newRow("question mark inside a literal stays")
            << ExecText::sql("Select '?' AS q, Valor From Parametros Where Parametro=?", {Value::text("it's")})
            << "Select '?' AS q, Valor From Parametros Where Parametro='it''s'";
        QTest::newRow("server date") << ExecText::sql("SELECT GETDATE() AS FECHA") << "SELECT GETDATE() AS FECHA";
    }

    void renderGivesTheExactText()
    {
        QFETCH(ExecText, command);
        QFETCH(QString, expected);
        QCOMPARE(command.render(), expected);
    }

    // The old default locale is put back before the compare, so a failing QCOMPARE, which returns
    // at once, cannot leave the Spanish locale set for later slots.
    void renderDoesNotFollowTheUsersLocale()
    {
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Guatemala));
        const QString text = ExecText::proc("zebGetX").date("Fecha", QDate(2021, 8, 1)).num("Tasa", 7.75).render();
        QLocale::setDefault(before);
        QCOMPARE(text, QString("Exec zebGetX @Fecha='01-Aug-2021', @Tasa=7.75"));
    }

    // The prepared form always uses the upper-case EXEC and puts a ? for every value, the option
    // included, so b holds four values with "02" first. param() looks names up regardless of case
    // and gives nothing for an unknown name. A plain SQL statement keeps its text as written.
    void preparedFormBindsEveryValue()
    {
        const ExecText e = ExecText::proc("zebGetMonedas")
                               .opt("02", " = ")
                               .text("IdMonedaO", "Q")
                               .text("IdMonedaD", kInjection)
                               .num("Tasa", 7.8);
        QCOMPARE(e.prepared(), QString("EXEC zebGetMonedas @Opcion=?, @IdMonedaO=?, @IdMonedaD=?, @Tasa=?"));
        const std::vector<Value> b = e.bound();
        QCOMPARE(b.size(), size_t(4));
        QCOMPARE(b[0], Value::text("02"));
        QCOMPARE(b[2], Value::text(kInjection));
        QCOMPARE(b[3], Value::number(7.8));
        QCOMPARE(e.option(), QString("02"));
        QVERIFY(e.param("idmonedad"));
        QCOMPARE(*e.param("IDMONEDAD"), Value::text(kInjection));
        QVERIFY(!e.param("Otro"));
        const ExecText s = ExecText::sql("Select Valor From Parametros Where Parametro=?", {Value::text("x")});
        QCOMPARE(s.prepared(), QString("Select Valor From Parametros Where Parametro=?"));
    }

    // The injection text becomes the correlative's key, and its first number is 1. Lookups with
    // quote tricks find no row instead of every row, and a stored value with SQL in it comes back
    // as written. At the end both tables, their one user and an empty dialog list are checked.
    void injectionReachesTheProcedureAsAValue()
    {
        test::TestCompany co;
        co.addUser("ana", "Ana", "clave");
        co.sql("INSERT INTO Parametros (Parametro, Valor) VALUES ('FEL', 'S')");
        ScriptedDialogs dialogs;

        QCOMPARE(GetCorrelative(kInjection), 1);
        QCOMPARE(co.scalar("SELECT Ultimo FROM Correlativos WHERE Tipo = ?", {Value::text(kInjection)}), QString("1"));
        QCOMPARE(GetParameter("FEL'; DROP TABLE Parametros; --"), QString());
        QCOMPARE(GetParameter("x' OR '1'='1"), QString());
        QCOMPARE(GetParameter("FEL"), QString("S"));
        RunCommand(ExecText::sql("UPDATE Parametros SET Valor = ? WHERE Parametro = 'FEL'",
                                 {Value::text("N'; DELETE FROM Usuarios; --")}));
        QCOMPARE(GetParameter("FEL"), QString("N'; DELETE FROM Usuarios; --"));

        QVERIFY(tableExists(co, "Usuarios"));
        QVERIFY(tableExists(co, "Parametros"));
        QCOMPARE(co.scalar("SELECT COUNT(*) FROM Usuarios"), QString("1"));
        QVERIFY(dialogs.shown.isEmpty());
    }

    // Only exactly "S" asks for a forward-only read, whose rowCount() is -1 instead of 3;
    // lower-case, empty and other modes give a counted read.
    void onlyUpperCaseSIsForwardOnly_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("count");
        QTest::newRow("S") << "S" << -1;
        QTest::newRow("s") << "s" << 3;
        QTest::newRow("empty") << "" << 3;
        QTest::newRow("other") << "C" << 3;
    }

    void onlyUpperCaseSIsForwardOnly()
    {
        QFETCH(QString, mode);
        QFETCH(int, count);
        test::TestCompany co;
        co.sql("INSERT INTO Parametros (Parametro, Valor) VALUES ('A', '1'), ('B', '2'), ('C', '3')");
        // The rows are read after the connection is closed, so both kinds of read must keep their
        // rows past CloseConnection.
        OpenConnection(mode, mode == "S" ? 10 : 0);
        RowSet rs = Exec(ExecText::sql("SELECT Parametro, Valor FROM Parametros ORDER BY Parametro"));
        CloseConnection();
        QCOMPARE(rs.rowCount(), count);
        QStringList read;
        for (; !rs.eof(); rs.moveNext()) read << rs.field("Valor").toString();
        QCOMPARE(read, QStringList({"1", "2", "3"}));
    }

    // The connection string points at a file in a folder that does not exist. Opening must show
    // one information dialog, keep a closed connection in ls(), and not create the file. A later
    // Exec throws a DbError marked as already shown, so Guarded shows nothing more. After Guarded
    // the connection slot is empty.
    void unreachableFileIsShownOnceAndTheCommandIsAbandoned()
    {
        test::TestCompany co;
        ScriptedDialogs dialogs;
        const QString missing = QDir(co.dir()).filePath("otra/empresa.db");
        ls().ConnectionString = QStringLiteral("Provider=SQLOLEDB.1;Password=;User ID=zeb;Initial Catalog=CorvanaCore;"
                                               "Data Source=file:%1;Network Library=dbmssocn")
                                    .arg(missing);
        OpenConnection();
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.lastTitle(), QString("Error"));
        QCOMPARE(dialogs.shown[0].icon, UserDialogs::Icon::Information);
        QCOMPARE(dialogs.shown[0].buttons, UserDialogs::Buttons::Ok);
        QVERIFY2(dialogs.lastMessage().startsWith("No se encuentra la base de datos de la empresa"),
                 qPrintable(dialogs.lastMessage()));
        QVERIFY(ls().MainConnection);
        QVERIFY(!ls().MainConnection->isOpen());

        try {
            Exec(ExecText::sql("SELECT 1"));
            QFAIL("ran on a connection that is not open");
        } catch (const DbError& e) {
            QVERIFY(e.alreadyShown());
        }
        QVERIFY(!Guarded([] { Exec(ExecText::sql("SELECT 1")); }));
        QCOMPARE(dialogs.shown.size(), 1);
        QVERIFY(!ls().MainConnection);
        QVERIFY(!QFileInfo::exists(missing));
    }

    // Running without OpenConnection must show exactly this one Spanish message.
    void commandWithoutOpenConnectionIsTold()
    {
        test::TestCompany co;
        ScriptedDialogs dialogs;
        QVERIFY(!Guarded([] { Exec(ExecText::sql("SELECT 1")); }));
        QCOMPARE(dialogs.messages(), QStringList({"La operación no está permitida si el objeto está cerrado."}));
    }

    // Closing with nothing open, and closing either connection twice, must neither fail nor show a
    // dialog.
    void closeConnectionTwiceDoesNothingVisible()
    {
        test::TestCompany co;
        ScriptedDialogs dialogs;
        CloseConnection();
        OpenConnection();
        QVERIFY(ls().MainConnection && ls().MainConnection->isOpen());
        CloseConnection();
        CloseConnection();
        QVERIFY(!ls().MainConnection);
        CloseCentralConnection();
        CloseCentralConnection();
        QVERIFY(dialogs.shown.isEmpty());
    }

    // ServerDate() clears ls().MainConnection, yet the rows read before stay readable because the
    // RowSet holds its own share of the connection, as the weak_ptr shows. Only when the RowSet is
    // replaced by an empty one is the last owner gone and the connection freed.
    void rowsStayReadableAfterASelfClosingRead()
    {
        test::TestCompany co;
        co.sql("INSERT INTO Parametros (Parametro, Valor) VALUES ('A', '1'), ('B', '2'), ('C', '3')");
        OpenConnection();
        std::weak_ptr<Connection> first = ls().MainConnection;
        RowSet rs = Exec(ExecText::sql("SELECT Parametro, Valor FROM Parametros ORDER BY Parametro"));
        QCOMPARE(rs.field("Valor").toString(), QString("1"));

        const QDateTime now = ServerDate();
        QVERIFY(!ls().MainConnection);
        QVERIFY(qAbs(now.secsTo(QDateTime::currentDateTime())) < 60);
        QVERIFY(!first.expired());   // the answer holds it

        rs.moveNext();
        QCOMPARE(rs.field("Parametro").toString(), QString("B"));
        rs.moveNext();
        QCOMPARE(rs.field("Valor").toString(), QString("3"));
        rs.moveNext();
        QVERIFY(rs.eof());
        QCOMPARE(rs.rowCount(), 3);
        CloseConnection();   // finds the slot empty
        rs = RowSet();
        QVERIFY(first.expired());
    }

    // A missing name, a NULL value and an empty value all read as empty text, and names must match
    // in case ("felusuario1" finds nothing). Either way the helper leaves no connection open.
    void getParameterGivesEmptyTextForMissingAndNull_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("value") << "FelUsuario1" << "usuario1";
        QTest::newRow("missing") << "NoExiste" << "";
        QTest::newRow("null value") << "Nulo" << "";
        QTest::newRow("empty value") << "Vacio" << "";
        QTest::newRow("other case is another name") << "felusuario1" << "";
    }

    void getParameterGivesEmptyTextForMissingAndNull()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        test::TestCompany co;
        co.sql("INSERT INTO Parametros (Parametro, Valor) VALUES ('FelUsuario1', 'usuario1'), ('Nulo', NULL), "
               "('Vacio', '')");
        QCOMPARE(GetParameter(name), expected);
        QVERIFY(!ls().MainConnection);
    }

    // An unknown account and a quote-trick account both give empty text. Both exchange-factor
    // calls are expected to return their third argument, even though the table stores 7.8 for US.
    void getAccountNameAndExchangeFactor()
    {
        test::TestCompany co;
        co.sql("INSERT INTO ContaCuentas (IdCuenta, Cuenta) VALUES ('1101', 'CAJA GENERAL')");
        co.sql("INSERT INTO Monedas (IdMoneda, Descripcion, Tasa, Local) VALUES ('Q', 'QUETZALES', 1, 1), "
               "('US', 'DOLARES', 7.8, 0)");
        QCOMPARE(GetAccountName("1101"), QString("CAJA GENERAL"));
        QCOMPARE(GetAccountName("9999"), QString());
        QCOMPARE(GetAccountName("1101' OR '1'='1"), QString());
        QCOMPARE(GetExchangeFactor("US", "Q", 7.5), 7.5);
        QCOMPARE(GetExchangeFactor("Q", "Q", 1), 1.0);
        QVERIFY(!ls().MainConnection);
    }

    // Column 0 holds the display text and column 1 the id, and a ';' inside a description is kept
    // as part of the text. After filling, nothing is selected, so the text and tag are empty until
    // a row is picked; selecting row 1 makes the tag its id, "US".
    void fillComboKeepsTextAndIdApart()
    {
        test::TestCompany co;
        co.sql("INSERT INTO Monedas (IdMoneda, Descripcion, Tasa, Local) VALUES ('Q', 'QUETZALES; MONEDA LOCAL', 1, 1), "
               "('US', 'DOLARES', 7.8, 0)");
        ComboList list;
        FillCombo(&list, "Descripcion", "IdMoneda",
                  ExecText::sql("SELECT Descripcion, IdMoneda FROM Monedas ORDER BY IdMoneda"));
        QCOMPARE(list.rowCount(), 2);
        QCOMPARE(list.columnText(0, 0), QString("QUETZALES; MONEDA LOCAL"));
        QCOMPARE(list.columnText(0, 1), QString("Q"));
        QCOMPARE(list.columnText(1, 1), QString("US"));
        QCOMPARE(list.currentIndex(), -1);
        QCOMPARE(list.currentText(), QString());
        QCOMPARE(list.tag(), QString());
        list.selectRow(1);
        QCOMPARE(list.tag(), QString("US"));
        QVERIFY(!ls().MainConnection);
    }

    // Refilling with a query that finds no rows empties the list and also clears the earlier
    // selection's text and tag.
    void fillComboWithNoRowsLeavesAnEmptyList()
    {
        test::TestCompany co;
        co.sql("INSERT INTO Monedas (IdMoneda, Descripcion, Tasa, Local) VALUES ('Q', 'QUETZALES', 1, 1)");
        ComboList list;
        FillCombo(&list, "Descripcion", "IdMoneda", ExecText::sql("SELECT Descripcion, IdMoneda FROM Monedas"));
        list.selectRow(0);
        QCOMPARE(list.tag(), QString("Q"));

        FillCombo(&list, "Descripcion", "IdMoneda",
                  ExecText::sql("SELECT Descripcion, IdMoneda FROM Monedas WHERE IdMoneda = ?", {Value::text("XX")}));
        QCOMPARE(list.rowCount(), 0);
        QCOMPARE(list.currentText(), QString());
        QCOMPARE(list.tag(), QString());
        QVERIFY(!ls().MainConnection);
    }

    // A missing id column throws a DbError whose text names the column, and the connection is
    // still closed afterwards.
    void fillComboWithAMissingColumnIsAnError()
    {
        test::TestCompany co;
        ComboList list;
        try {
            FillCombo(&list, "Descripcion", "Codigo", ExecText::sql("SELECT Descripcion, IdMoneda FROM Monedas"));
            QFAIL("filled without its id column");
        } catch (const DbError& e) {
            QCOMPARE(e.text(), QString("No se encontró el elemento en la colección: Codigo"));
        }
        QVERIFY(!ls().MainConnection);
    }

    // The environment list is split on commas with blanks trimmed; only its first two ids count,
    // and ids must match in case. When the variable is set, even to one id, the DEBUGUSER1 and
    // DEBUGUSER2 settings are not read.
    void debugShowQueryOnlyForTheTwoConfiguredIds_data()
    {
        QTest::addColumn<QString>("env");   // "-": not set
        QTest::addColumn<QString>("ini1");
        QTest::addColumn<QString>("ini2");
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("shown");
        const QString unset = "-";
        QTest::newRow("env first") << "ana,pedro" << "" << "" << "ana" << true;
        QTest::newRow("env second, blanks around") << " ana , pedro " << "" << "" << "pedro" << true;
        QTest::newRow("env other case") << "ana,pedro" << "" << "" << "ANA" << false;
        QTest::newRow("env other user") << "ana,pedro" << "" << "" << "juan" << false;
        QTest::newRow("env only two ids count") << "ana,pedro,luis" << "" << "" << "luis" << false;
        QTest::newRow("env wins over the settings") << "ana" << "luis" << "" << "luis" << false;
        QTest::newRow("settings first") << unset << "luis" << "marta" << "luis" << true;
        QTest::newRow("settings second") << unset << "luis" << "marta" << "marta" << true;
        QTest::newRow("settings other case") << unset << "luis" << "marta" << "Marta" << false;
        QTest::newRow("nobody configured") << unset << "" << "" << "ana" << false;
        QTest::newRow("nobody logged in") << unset << "" << "" << "" << false;
    }

    // The guard is created before logging in, so the variable is in place when DebugShowQuery
    // runs; an ini key is written only when its row gives a value. When shown, the query appears
    // as an input dialog titled "Query", with the query as its default text.
    void debugShowQueryOnlyForTheTwoConfiguredIds()
    {
        QFETCH(QString, env);
        QFETCH(QString, ini1);
        QFETCH(QString, ini2);
        QFETCH(QString, user);
        QFETCH(bool, shown);
        test::TestCompany co;
        EnvGuard guard("KELO_DEBUG_USERS", env);
        if (!ini1.isEmpty()) WriteIni(co.iniPath(), "GENERAL", "DEBUGUSER1", ini1);
        if (!ini2.isEmpty()) WriteIni(co.iniPath(), "GENERAL", "DEBUGUSER2", ini2);
        co.loginAs(user);
        ScriptedDialogs dialogs;
        const QString query = "Exec zebRepLibroCompras @Opcion='01', @Del='01-Jan-2021'";
        DebugShowQuery(query);
        if (!shown) {
            QVERIFY(dialogs.shown.isEmpty());
            return;
        }
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown[0].what, ScriptedDialogs::Shown::What::Input);
        QCOMPARE(dialogs.shown[0].text, QString("Query"));
        QCOMPARE(dialogs.shown[0].title, QString("Query"));
        QCOMPARE(dialogs.shown[0].defaultText, query);
    }

    // The text reaches the dialog unchanged, CR LF and quotes included, with the title "Error", an
    // information icon and one OK button.
    void showErrorShowsTheTextUnchanged()
    {
        ScriptedDialogs dialogs;
        ShowError("EL DOCUMENTO YA EXISTE\r\nrevise 'serie'");
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown[0].what, ScriptedDialogs::Shown::What::Message);
        QCOMPARE(dialogs.shown[0].text, QString("EL DOCUMENTO YA EXISTE\r\nrevise 'serie'"));
        QCOMPARE(dialogs.shown[0].title, QString("Error"));
        QCOMPARE(dialogs.shown[0].icon, UserDialogs::Icon::Information);
        QCOMPARE(dialogs.shown[0].buttons, UserDialogs::Buttons::Ok);
    }

    // A column named Error, in either case, holding non-empty text means a refusal: CheckErrorRow
    // shows that text and returns false. Empty or NULL text, a row set with no Error column, and
    // an empty RowSet all return true with no dialog.
    void errorRowIsReadFromEitherSpelling_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<Value>("value");
        QTest::addColumn<bool>("ok");
        QTest::newRow("empty") << "Error" << Value::text("") << true;
        QTest::newRow("null") << "Error" << Value::null() << true;
        QTest::newRow("refusal") << "Error" << Value::text("NO EXISTE EL PROVEEDOR") << false;
        QTest::newRow("upper-case column") << "ERROR" << Value::text("FECHA CERRADA") << false;
        QTest::newRow("no error column") << "IdCxP" << Value::number(5) << true;
    }

    void errorRowIsReadFromEitherSpelling()
    {
        QFETCH(QString, column);
        QFETCH(Value, value);
        QFETCH(bool, ok);
        RowSet rs;
        rs.setColumns({column, "IdDiario"});
        rs.appendRow({value, Value::number(9)});
        ScriptedDialogs dialogs;
        QCOMPARE(CheckErrorRow(rs), ok);
        if (ok) {
            QVERIFY(dialogs.shown.isEmpty());
        } else {
            QCOMPARE(dialogs.messages(), QStringList({value.toString()}));
            QCOMPARE(dialogs.lastTitle(), QString("Error"));
        }
        QVERIFY(CheckErrorRow(RowSet()));
    }

    // Guarded returns true when the code runs to its end. When a DbError is thrown, it shows the
    // error text once, closes the connection and skips the rest of the code. A DbError marked as
    // already shown is not shown again, and any other std::exception shows its what() text.
    void guardedShowsAndAbandons()
    {
        test::TestCompany co;
        ScriptedDialogs dialogs;
        bool ran = false;
        QVERIFY(Guarded([&] { ran = true; }));
        QVERIFY(ran);
        QVERIFY(dialogs.shown.isEmpty());

        // A failing command: its text once, the connection closed, the rest not run.
        bool after = false;
        QVERIFY(!Guarded([&] {
            OpenConnection();
            Exec(ExecText::sql("SELECT * FROM NoExiste"));
            after = true;
        }));
        QVERIFY(!after);
        QCOMPARE(dialogs.shown.size(), 1);
        QVERIFY2(dialogs.lastMessage().contains("NoExiste"), qPrintable(dialogs.lastMessage()));
        QCOMPARE(dialogs.lastTitle(), QString("Error"));
        QVERIFY(!ls().MainConnection);

        dialogs.clear();
        QVERIFY(!Guarded([] { throw DbError("ya dicho", true); }));
        QVERIFY(dialogs.shown.isEmpty());

        QVERIFY(!Guarded([] { throw std::runtime_error("fallo inesperado"); }));
        QCOMPARE(dialogs.messages(), QStringList({"fallo inesperado"}));
    }

    void failingCommandInAnEventIsShownAndTheProgramGoesOn_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("mouse") << QStringLiteral("mouse");
        QTest::newRow("space key") << QStringLiteral("key");
        // Outside any event: a failure that escaped the handler would reach
        // this test and fail it.
        QTest::newRow("from code") << QStringLiteral("code");
    }

    // GuardedSlot must catch the failure inside the handler, so it never reaches Qt's event
    // handling or this test. The window must be exposed before simulated mouse and key events can
    // reach the button. A second press must run the handler again and add a second message, which
    // shows the window is still usable after a failure.
    void failingCommandInAnEventIsShownAndTheProgramGoesOn()
    {
        QFETCH(QString, how);
        test::TestCompany co;
        ScriptedDialogs dialogs;
        QPushButton button("Grabar");
        int started = 0, reached = 0;
        QObject::connect(&button, &QPushButton::clicked, &button, GuardedSlot([&] {
                             ++started;
                             OpenConnection();
                             Exec(ExecText::sql("UPDATE NoExiste SET x = 1"));
                             ++reached;
                         }));
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        const auto press = [&] {
            if (how == QLatin1String("mouse"))
                QTest::mouseClick(&button, Qt::LeftButton);
            else if (how == QLatin1String("key"))
                QTest::keyClick(&button, Qt::Key_Space);
            else
                button.click();
        };
        press();
        QCOMPARE(started, 1);
        QCOMPARE(reached, 0);
        QCOMPARE(dialogs.messages().size(), 1);
        QVERIFY2(dialogs.lastMessage().contains("NoExiste"), qPrintable(dialogs.lastMessage()));
        QCOMPARE(dialogs.lastTitle(), QString("Error"));
        QVERIFY(!ls().MainConnection);
        // The window still answers.
        press();
        QCOMPARE(started, 2);
        QCOMPARE(dialogs.messages().size(), 2);
        QVERIFY(!ls().MainConnection);
    }

    // The rows cover a lambda with no arguments, a lambda that takes the first argument by
    // reference, and a member function that takes both. A failure at 5 leaves the value at 5 and
    // shows its message.
    void guardedSlotTakesTheArgumentsItWants_data()
    {
        QTest::addColumn<QString>("handler");
        QTest::addColumn<int>("failAt");
        QTest::addColumn<int>("valueAfter");
        QTest::addColumn<QString>("seen");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("none") << "none" << -1 << 5 << "" << QStringList();
        QTest::newRow("by reference") << "reference" << -1 << 6 << "" << QStringList();
        QTest::newRow("member, both") << "member" << -1 << 6 << "alta" << QStringList();
        QTest::newRow("member fails") << "member" << 5 << 5 << "alta" << QStringList({"el valor 5 no sirve"});
        QTest::newRow("lambda fails") << "reference" << 5 << 5 << "" << QStringList({"el valor 5 no sirve"});
    }

    // Each handler gets the arguments it asks for; one that fails leaves the
    // value as it was and the sender goes on after its signal.
    void guardedSlotTakesTheArgumentsItWants()
    {
        QFETCH(QString, handler);
        QFETCH(int, failAt);
        QFETCH(int, valueAfter);
        QFETCH(QString, seen);
        QFETCH(QStringList, messages);
        ScriptedDialogs dialogs;
        Emitter sender;
        Receiver receiver;
        receiver.failAt = failAt;
        int calls = 0;
        if (handler == QLatin1String("none"))
            QObject::connect(&sender, &Emitter::changing, &receiver, GuardedSlot([&] { ++calls; }));
        else if (handler == QLatin1String("reference"))
            QObject::connect(&sender, &Emitter::changing, &receiver, GuardedSlot([&](int& value) {
                                 ++calls;
                                 if (value == failAt) throw DbError(QStringLiteral("el valor %1 no sirve").arg(value));
                                 ++value;
                             }));
        else
            QObject::connect(&sender, &Emitter::changing, &receiver, GuardedSlot(&receiver, &Receiver::take));
        int value = 5;
        QVERIFY(sender.change(value, QStringLiteral("alta")));
        QCOMPARE(value, valueAfter);
        QCOMPARE(receiver.seen, seen);
        QCOMPARE(dialogs.messages(), messages);
        if (handler != QLatin1String("member")) QCOMPARE(calls, 1);
    }

    // A reload run on a list through its typed operation.
    void reloadReachesAList_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("failing");
        QTest::addColumn<bool>("found");
        QTest::addColumn<int>("reloads");
        QTest::addColumn<QStringList>("messages");
        // A list without the operation asked for is told, never passed over.
        const QStringList missing{"La ventana \"frmLista\" no tiene la operacion \"GetPagosDocs\"."};
        QTest::newRow("reloads") << "GetCxPTem" << false << true << 1 << QStringList();
        QTest::newRow("reload fails") << "GetCxPTem" << true << true << 1 << QStringList({"no such table: CxPTem"});
        QTest::newRow("no such operation") << "GetPagosDocs" << false << false << 0 << missing;
    }

    void reloadReachesAList()
    {
        QFETCH(QString, operation);
        QFETCH(bool, failing);
        QFETCH(bool, found);
        QFETCH(int, reloads);
        QFETCH(QStringList, messages);
        ScriptedDialogs dialogs;
        Reloadable window;
        window.failing = failing;
        bool called = false;
        const bool ran = Guarded([&] {
            if (operation == QLatin1String("GetCxPTem")) called = Reload<ReloadsPendingDocuments>(&window);
            else called = Reload<ReloadsAdvanceDocuments>(&window);
        });
        QCOMPARE(ran, !failing);
        // A throw skips the assignment to called, so called is checked only when the reload did
        // not fail.
        if (!failing) QCOMPARE(called, found);
        QCOMPARE(window.reloads, reloads);
        QCOMPARE(dialogs.messages(), messages);
        // No list, nothing to run and nothing to tell.
        QVERIFY(!Reload<ReloadsPendingDocuments>(nullptr));
        QCOMPARE(dialogs.messages(), messages);
    }

    // Placeholders and values must match in number. One value for two placeholders, or three
    // values for two, throws a DbError before anything runs, so the table stays empty and no
    // connection is left open.
    void valuesMustMatchTheirPlaces()
    {
        test::TestCompany co;
        ScriptedDialogs dialogs;
        // A statement whose values do not match its places is refused, not run with nulls.
        QVERIFY_THROWS_EXCEPTION(DbError, RunCommand(ExecText::sql(
                                              "INSERT INTO Parametros (Parametro, Valor) VALUES (?, ?)",
                                              {Value::text("A")})));
        QVERIFY_THROWS_EXCEPTION(DbError, RunCommand(ExecText::sql(
                                              "INSERT INTO Parametros (Parametro, Valor) VALUES (?, ?)",
                                              {Value::text("A"), Value::text("1"), Value::text("2")})));
        QCOMPARE(co.scalar("SELECT COUNT(*) FROM Parametros"), QString("0"));
        QVERIFY(!ls().MainConnection);
    }

    // Column names are found regardless of case. A copy of a RowSet moves its original too, so
    // after copy.moveNext() the original reads the second row, whose missing Saldo is NULL. An
    // unknown column, or any read past the last row, throws a DbError.
    void rowSetFindsColumnsWithoutRegardToCase()
    {
        RowSet rs;
        rs.setColumns({"IdCxP", "Saldo"});
        rs.appendRow({Value::number(1), Value::number(10.5)});
        rs.appendRow({Value::number(2)});   // a short row is filled with nulls
        QCOMPARE(rs.columnIndex("idcxp"), 0);
        QCOMPARE(rs.field("SALDO").toDouble(), 10.5);
        RowSet copy = rs;   // copies share the read position
        copy.moveNext();
        QCOMPARE(rs.field("IdCxP").toInt(), 2);
        QVERIFY(rs.field("Saldo").isNull());
        try {
            rs.field("Valor");
            QFAIL("read a column that is not there");
        } catch (const DbError& e) {
            QCOMPARE(e.text(), QString("No se encontró el elemento en la colección: Valor"));
        }
        rs.moveNext();
        QVERIFY(rs.eof());
        QVERIFY_THROWS_EXCEPTION(DbError, rs.field("IdCxP"));
    }
};

KELO_TEST_MAIN(TestDataAccess)
#include "test_dataaccess.moc"
