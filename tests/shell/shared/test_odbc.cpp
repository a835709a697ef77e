/*
 * Tests OdbcConnection against a throwaway SQLite database reached through the ODBC driver
 * manager. They check that bound parameters, nulls, numbers, dates, long text and blobs come back
 * unchanged, and that refusals carry the driver's text but never the password. They also check
 * that toOdbc rewrites the program's connection strings. OdbcFile gives each test its own
 * temporary database file, and run wraps execute with ExecText::sql. The last tests drive the
 * shared data-access layer through ls(), calling resetLoginState before and after so the
 * connection string and main connection set by one test don't reach the next.
 */
#include "support/TestCompany.h"
#include "support/TestMain.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/DataTransaction.h"
#include "shell/shared/LoginState.h"
#include "shell/shared/OdbcConnection.h"
#include <QDir>
#include <QFileInfo>
#include <QTcpServer>
#include <QTemporaryDir>
#include <cmath>

using namespace kelo;

namespace {

// The SQLite ODBC driver: its library file when it is there (so no
// registration is needed), else the name the driver manager knows.
QString sqliteDriver()
{
    // Candidates are tried in order: the x86_64 multiarch path first, then every *-linux-gnu
    // directory under /usr/lib, then the lib64 and plain odbc paths; the first existing file wins.
    // Without one, the driver must be registered under the returned name.
    QStringList candidates{QStringLiteral("/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so")};
    for (const QString& arch : QDir(QStringLiteral("/usr/lib")).entryList({QStringLiteral("*-linux-gnu")}, QDir::Dirs))
        candidates << QStringLiteral("/usr/lib/%1/odbc/libsqlite3odbc.so").arg(arch);
    candidates << QStringLiteral("/usr/lib64/libsqlite3odbc.so") << QStringLiteral("/usr/lib/odbc/libsqlite3odbc.so");
    for (const QString& c : candidates)
        if (QFileInfo::exists(c)) return c;
    return QStringLiteral("SQLite3");
}

// A fresh SQLite file reached through unixODBC.
struct OdbcFile {
    // dir is declared before path, so it already exists when path is built from it; the database
    // file lives inside it and goes away with it.
    QTemporaryDir dir;
    QString path = QDir(dir.path()).filePath(QStringLiteral("odbc.db"));
    // The driver is looked up again on every call, so the same string is produced for each
    // connection opened on this file.
    QString cs() const { return QStringLiteral("Driver=%1;Database=%2").arg(sqliteDriver(), path); }

    // Each call opens a new connection to the same file, so rows written through one connection
    // are seen by one opened later.
    std::shared_ptr<OdbcConnection> open(bool serverCursor = false) const
    {
        auto c = std::make_shared<OdbcConnection>();
        c->open(cs(), serverCursor, 0);
        return c;
    }
};

// args is taken by value and moved into the ExecText, so callers may pass a temporary list.
RowSet run(const std::shared_ptr<OdbcConnection>& c, const QString& sql, std::vector<Value> args = {})
{
    return c->execute(ExecText::sql(sql, std::move(args)));
}

// A port on 127.0.0.1 where nothing listens.
quint16 closedPort()
{
    // Listening on port 0 lets the system pick a free port; closing right after leaves that port
    // with no listener. If listening fails, 1 is returned instead.
    QTcpServer s;
    if (!s.listen(QHostAddress::LocalHost, 0)) return 1;
    const quint16 p = s.serverPort();
    s.close();
    return p;
}

// Used as the password in connection strings so error texts can be searched for it.
const QString kSecret = QStringLiteral("Kc7;qZ1x+-482913");

} // namespace

class TestOdbc : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A QSKIP in initTestCase skips every test of the class, so a host without the driver
        // reports skips, not failures.
        OdbcFile f;
        try {
            f.open();
        } catch (const DbError& e) {
            QSKIP(qPrintable(QStringLiteral("SQLite ODBC driver not usable: ") + e.text()));
        }
    }

    void plainStatementsAnswerRowsByName()
    {
        OdbcFile f;
        auto c = f.open();
        QVERIFY(c->isOpen());
        run(c, "CREATE TABLE Monedas (IdMoneda TEXT, Moneda TEXT, Tasa REAL, Local INTEGER)");
        run(c, "INSERT INTO Monedas VALUES ('Q', 'QUETZALES', 1, 1)");
        run(c, "INSERT INTO Monedas VALUES ('US', 'DOLARES', 7.8, 0)");
        RowSet rs = run(c, "SELECT IdMoneda, Moneda, Tasa, Local FROM Monedas ORDER BY IdMoneda");
        QCOMPARE(rs.columnNames(), QStringList({"IdMoneda", "Moneda", "Tasa", "Local"}));
        QCOMPARE(rs.rowCount(), 2);
        // Field lookup ignores case ("idmoneda", "MONEDA"), while columnNames keeps the case
        // written in the SELECT.
        QCOMPARE(rs.field("idmoneda").toString(), QString("Q"));
        QCOMPARE(rs.field("MONEDA").toString(), QString("QUETZALES"));
        // An INTEGER column comes back as the same Number kind as REAL.
        QCOMPARE(rs.field("Local").kind(), Value::Kind::Number);
        QCOMPARE(rs.field("Local").toInt(), 1);
        rs.moveNext();
        QCOMPARE(rs.field("Tasa").kind(), Value::Kind::Number);
        QCOMPARE(rs.field("Tasa").toDouble(), 7.8);
        rs.moveNext();
        // Two rows: the second moveNext passes the last row and eof turns true.
        QVERIFY(rs.eof());

        // A statement without columns answers an empty row set.
        RowSet none = run(c, "UPDATE Monedas SET Tasa = 8 WHERE IdMoneda = 'XX'");
        QCOMPARE(none.columnCount(), 0);
        QCOMPARE(none.size(), 0);
    }

    // Each value would change the statement if pasted into its text; bound as a parameter it must
    // be stored and matched as plain text. The empty and blank rows check that nothing is trimmed
    // or turned into null.
    void boundTextNeverChangesWhatRuns_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("quote") << QString("O'Brien");
        QTest::newRow("closing quote and drop") << QString("x'; DROP TABLE Datos; --");
        QTest::newRow("semicolon") << QString("a;b;c");
        QTest::newRow("comment") << QString("-- nada");
        QTest::newRow("block comment") << QString("/* x */ 1");
        QTest::newRow("placeholder") << QString("?");
        QTest::newRow("or true") << QString("' OR '1'='1");
        QTest::newRow("accents") << QString("Ñandú, señal €");
        QTest::newRow("empty") << QString("");
        QTest::newRow("blanks kept") << QString("  dos  ");
    }

    void boundTextNeverChangesWhatRuns()
    {
        QFETCH(QString, value);
        OdbcFile f;
        auto c = f.open();
        run(c, "CREATE TABLE Datos (Id INTEGER, Texto TEXT)");
        run(c, "INSERT INTO Datos VALUES (1, 'uno')");
        // Both values go through placeholders; a "?" value must not be taken as another
        // placeholder.
        run(c, "INSERT INTO Datos (Id, Texto) VALUES (?, ?)", {Value::number(2), Value::text(value)});

        RowSet rs = run(c, "SELECT Id, Texto FROM Datos WHERE Texto = ?", {Value::text(value)});
        QCOMPARE(rs.size(), 1);
        QCOMPARE(rs.field("Id").toInt(), 2);
        QCOMPARE(rs.field("Texto").kind(), Value::Kind::Text);
        QCOMPARE(rs.field("Texto").toString(), value);
        // A count of 2 shows the table still exists and only the one bound insert added a row,
        // whatever the text held.
        QCOMPARE(run(c, "SELECT COUNT(*) AS n FROM Datos").field("n").toInt(), 2);
    }

    void nullsGoAndComeBack()
    {
        OdbcFile f;
        auto c = f.open();
        // One column per storage type, so each kind of null is written and read back.
        run(c, "CREATE TABLE N (Id INTEGER, T TEXT, R REAL, D TIMESTAMP, B BLOB)");
        run(c, "INSERT INTO N VALUES (?, ?, ?, ?, ?)",
            {Value::number(1), Value::null(), Value::null(), Value::null(), Value::null()});
        RowSet rs = run(c, "SELECT T, R, D, B, T IS NULL AS TNull FROM N");
        for (const char* col : {"T", "R", "D", "B"}) QVERIFY2(rs.field(col).isNull(), col);
        // IS NULL gives 1, so the null was stored as SQL NULL, not as empty text or zero.
        QCOMPARE(rs.field("TNull").toInt(), 1);
        // A null field reads as an empty QString.
        QCOMPARE(rs.field("T").toString(), QString());
        // A null value in a comparison matches nothing, as on the server.
        QCOMPARE(run(c, "SELECT Id FROM N WHERE T = ?", {Value::null()}).size(), 0);
    }

    // Rows cover zero, a negative, 2^40 (too large for 32 bits) and fractions with no exact binary
    // form, such as 7.63445.
    void numbersKeepTheirValue_data()
    {
        QTest::addColumn<double>("number");
        QTest::newRow("zero") << 0.0;
        QTest::newRow("integer") << 12.0;
        QTest::newRow("negative") << -1000.0;
        QTest::newRow("beyond 32 bits") << 1099511627776.0;
        QTest::newRow("amount") << 1234567.89;
        QTest::newRow("fraction") << -0.25;
        QTest::newRow("rate") << 7.63445;
    }

    void numbersKeepTheirValue()
    {
        QFETCH(double, number);
        OdbcFile f;
        auto c = f.open();
        run(c, "CREATE TABLE V (R REAL, I INTEGER)");
        run(c, "INSERT INTO V VALUES (?, ?)", {Value::number(number), Value::number(std::round(number))});
        // The row is found only if the stored REAL equals the bound double, so the value must come
        // back bit for bit.
        RowSet rs = run(c, "SELECT R, I FROM V WHERE R = ?", {Value::number(number)});
        QCOMPARE(rs.size(), 1);
        QCOMPARE(rs.field("R").kind(), Value::Kind::Number);
        QCOMPARE(rs.field("R").toDouble(), number);
        QCOMPARE(rs.field("I").toDouble(), std::round(number));
    }

    void datesKeepTheirValue_data()
    {
        // Rows cover midnight, seconds, 250 milliseconds and a leap day.
        QTest::addColumn<QDateTime>("when");
        QTest::newRow("date only") << QDateTime(QDate(2021, 2, 4), QTime(0, 0));
        QTest::newRow("with time") << QDateTime(QDate(2020, 12, 31), QTime(23, 59, 58));
        QTest::newRow("milliseconds") << QDateTime(QDate(2019, 7, 1), QTime(8, 5, 3, 250));
        QTest::newRow("leap day") << QDateTime(QDate(2024, 2, 29), QTime(12, 0));
    }

    void datesKeepTheirValue()
    {
        QFETCH(QDateTime, when);
        OdbcFile f;
        auto c = f.open();
        run(c, "CREATE TABLE F (Fecha TIMESTAMP)");
        run(c, "INSERT INTO F VALUES (?)", {Value::dateTime(when)});
        RowSet rs = run(c, "SELECT Fecha FROM F");
        QCOMPARE(rs.size(), 1);
        // Reading the TIMESTAMP column back as DateTime, not text, shows the column type was
        // recognised.
        QCOMPARE(rs.field("Fecha").kind(), Value::Kind::DateTime);
        QCOMPARE(rs.field("Fecha").toDateTime(), when);
        // The date of an ExecText travels as a date, not as its shown text.
        QCOMPARE(c->execute(ExecText::sql("SELECT COUNT(*) AS n FROM F WHERE Fecha >= ?",
                                          {Value::dateTime(QDateTime(when.date(), QTime(0, 0)))}))
                     .field("n")
                     .toInt(),
                 1);
    }

    void longTextAndPicturesComeWhole()
    {
        OdbcFile f;
        auto c = f.open();
        run(c, "CREATE TABLE L (T TEXT, B BLOB)");
        QString text;
        // 3000 segments give tens of thousands of characters, each segment holding a non-ASCII
        // letter, so the text must come back whole and decoded.
        for (int i = 0; i < 3000; ++i) text += QStringLiteral("línea %1;").arg(i);
        QByteArray picture(50000, '\0');
        // Since 7 and 256 share no factor, i*7 % 256 passes through every byte value, zero
        // included (i = 37 gives 259 % 256 = 3), so a blob handled as text would be cut or
        // changed.
        for (int i = 0; i < picture.size(); ++i) picture[i] = char(i * 7 % 256);
        run(c, "INSERT INTO L VALUES (?, ?)", {Value::text(text), Value::blob(picture)});
        RowSet rs = run(c, "SELECT T, B FROM L");
        QCOMPARE(rs.field("T").toString(), text);
        QCOMPARE(rs.field("B").kind(), Value::Kind::Blob);
        QCOMPARE(rs.field("B").toBlob(), picture);
    }

    void refusedStatementRaisesTheDriversText_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("expected");
        // The expected words come from the driver's own message and are matched without regard to
        // case.
        QTest::newRow("no table") << QString("SELECT * FROM NoExiste") << QString("no such table");
        QTest::newRow("syntax") << QString("SELEC 1") << QString("syntax error");
    }

    void refusedStatementRaisesTheDriversText()
    {
        QFETCH(QString, statement);
        QFETCH(QString, expected);
        OdbcFile f;
        auto c = f.open();
        try {
            run(c, statement);
            QFAIL("the statement ran");
        } catch (const DbError& e) {
            QVERIFY2(e.text().contains(expected, Qt::CaseInsensitive), qPrintable(e.text()));
            // The text must not start with '[', so a bracketed prefix in front of the driver's
            // message is removed before it reaches DbError.
            QVERIFY2(!e.text().startsWith(QLatin1Char('[')), qPrintable(e.text()));
            // A raw connection reports the refusal without marking it as already shown, leaving
            // display to its caller.
            QVERIFY(!e.alreadyShown());
        }
        // The connection goes on working after a refusal.
        QCOMPARE(run(c, "SELECT 1 AS uno").size(), 1);
    }

    void serverCursorCannotBeCounted()
    {
        // The rows are written through an ordinary connection, closed at the end of this block
        // before the server-cursor connection opens.
        OdbcFile f;
        {
            auto c = f.open();
            run(c, "CREATE TABLE C (Id INTEGER)");
            run(c, "INSERT INTO C VALUES (1)");
            run(c, "INSERT INTO C VALUES (2)");
            QCOMPARE(run(c, "SELECT Id FROM C").rowCount(), 2);
        }
        // With serverCursor true, rowCount answers -1 because rows are not counted in advance;
        // walking with eof and moveNext still yields 1 then 2.
        auto server = f.open(true);
        RowSet rs = run(server, "SELECT Id FROM C ORDER BY Id");
        QCOMPARE(rs.rowCount(), -1);
        int seen = 0;
        for (; !rs.eof(); rs.moveNext()) QCOMPARE(rs.field("Id").toInt(), ++seen);
        QCOMPARE(seen, 2);
    }

    void answerKeepsItsConnectionAlive()
    {
        OdbcFile f;
        auto c = f.open();
        // A weak_ptr to the Connection base watches the connection's lifetime without keeping it
        // alive.
        std::weak_ptr<Connection> watch = c;
        RowSet rs = run(c, "SELECT 'a' AS x");
        c.reset();
        // After c.reset the row set is the only owner left, so it must hold its own reference to
        // the connection.
        QVERIFY(!watch.expired());
        QCOMPARE(rs.field("x").toString(), QString("a"));
        rs = RowSet();
        // Replacing the row set drops that last reference and the connection is freed.
        QVERIFY(watch.expired());
    }

    void closedConnectionRefusesCommands()
    {
        OdbcFile f;
        auto c = f.open();
        c->close();
        QVERIFY(!c->isOpen());
        c->close();   // twice: nothing happens
        QVERIFY_THROWS_EXCEPTION(DbError, run(c, "SELECT 1"));
        // A connection that was never opened refuses commands the same way as a closed one.
        OdbcConnection never;
        QVERIFY(!never.isOpen());
        QVERIFY_THROWS_EXCEPTION(DbError, never.execute(ExecText::sql("SELECT 1")));
    }

    void unreachableServerFailsWithinItsTimeout_data()
    {
        // The closed port is refused at once; the paused listener accepts at the system level but
        // never answers.
        QTest::addColumn<bool>("listening");
        QTest::newRow("closed port") << false;
        QTest::newRow("server that never answers") << true;
    }

    void unreachableServerFailsWithinItsTimeout()
    {
        QFETCH(bool, listening);
        // A listener that never accepts: the system completes the connection
        // and the driver waits for an answer that does not come.
        QTcpServer silent;
        quint16 port = 0;
        if (listening) {
            QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
            silent.pauseAccepting();
            port = silent.serverPort();
        } else {
            port = closedPort();
        }
        // The string is in the program's provider form with the secret as password, so open must
        // translate it before use.
        const QString cs = QStringLiteral("Provider=SQLOLEDB.1;Password=%1;Persist Security Info=True;User ID=zeb;"
                                          "Initial Catalog=CorvanaCore;Data Source=127.0.0.1,%2;"
                                          "Network Library=dbmssocn")
                               .arg(kSecret)
                               .arg(port);
        OdbcConnection c;
        // How long it takes is printed by bench_limits.
        try {
            // Only the failure is checked here; no text may carry the password.
            c.open(cs, true, 2);
            QFAIL("connected to nothing");
        } catch (const DbError& e) {
            QVERIFY2(!e.text().isEmpty(), "no text");
            QVERIFY2(!e.text().contains(kSecret), qPrintable(e.text()));
            // what() is checked apart from text(), since either may be printed.
            QVERIFY2(!QString::fromStdString(e.what()).contains(kSecret), e.what());
        }
        // A failed open leaves the connection closed.
        QVERIFY(!c.isOpen());
    }

    void unreachableServerIsShownOnceByOpenConnection()
    {
        resetLoginState();
        // ScriptedDialogs records each dialog in shown instead of displaying it.
        ScriptedDialogs dialogs;
        ls().ConnectionString = QStringLiteral("Provider=SQLOLEDB.1;Password=%1;User ID=zeb;Initial Catalog=CorvanaCore;"
                                               "Data Source=127.0.0.1,%2")
                                    .arg(kSecret)
                                    .arg(closedPort());
        OpenConnection("S", 2);
        // Exactly one dialog shows that the failed open is reported once.
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.lastTitle(), QString("Error"));
        QVERIFY(!dialogs.lastMessage().isEmpty());
        QVERIFY(!dialogs.lastMessage().contains(kSecret));
        // The command that follows is abandoned without a second message.
        QVERIFY(!Guarded([] { Exec(ExecText::proc("zebGetUsuarios").opt("03")); }));
        QCOMPARE(dialogs.shown.size(), 1);
        CloseConnection();
        resetLoginState();
    }

    void toOdbcTranslatesTheProgramsString_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("odbc");
        // Every row shares this head; tail holds the credentials moved to UID and PWD plus the
        // fixed TDS version and UTF-8 charset. Provider, Persist Security Info and Network Library
        // are left out of the result.
        const QString head = "Provider=SQLOLEDB.1;Password=Ab12Cd34+-123456;Persist Security Info=True;User ID=zeb;"
                             "Initial Catalog=CorvanaCore;";
        const QString tail = ";UID=zeb;PWD=Ab12Cd34+-123456;TDS_Version=7.3;ClientCharset=UTF-8";
        // Without a port, 1433 is added; "host,port" is split into Server and Port.
        QTest::newRow("host") << head + "Data Source=srvdb;Network Library=dbmssocn"
                              << "Driver=FreeTDS;Server=srvdb;Port=1433;Database=CorvanaCore" + tail;
        QTest::newRow("host and port") << head + "Data Source=10.1.2.3,1533;Network Library=dbmssocn"
                                       << "Driver=FreeTDS;Server=10.1.2.3;Port=1533;Database=CorvanaCore" + tail;
        // The "tcp:" prefix and the blank after the comma are removed.
        QTest::newRow("tcp prefix") << head + "Data Source=tcp:srvdb, 2433"
                                    << "Driver=FreeTDS;Server=srvdb;Port=2433;Database=CorvanaCore" + tail;
        // A named instance keeps its backslash and gets no Port.
        QTest::newRow("named instance") << head + "Data Source=srvdb\\SQLEXPRESS"
                                        << "Driver=FreeTDS;Server=srvdb\\SQLEXPRESS;Database=CorvanaCore" + tail;
        QTest::newRow("local") << head + "Data Source=(local)"
                               << "Driver=FreeTDS;Server=localhost;Port=1433;Database=CorvanaCore" + tail;
        // The quoted password contains ';' and '}', so it is wrapped in braces with '}' doubled:
        // a;b}c becomes {a;b}}c}.
        QTest::newRow("password with semicolon and brace")
            << "Provider=SQLOLEDB.1;Password=\"a;b}c\";User ID=zeb;Initial Catalog=CorvanaCore;Data Source=h"
            << "Driver=FreeTDS;Server=h;Port=1433;Database=CorvanaCore;UID=zeb;PWD={a;b}}c};TDS_Version=7.3;"
               "ClientCharset=UTF-8";
        // Strings already in ODBC form, with Driver= or DSN=, pass through unchanged.
        QTest::newRow("odbc driver string as it is") << "Driver=SQLite3;Database=/tmp/x.db"
                                                     << "Driver=SQLite3;Database=/tmp/x.db";
        QTest::newRow("dsn as it is") << "DSN=Kelo;UID=zeb;PWD=x" << "DSN=Kelo;UID=zeb;PWD=x";
    }

    void toOdbcTranslatesTheProgramsString()
    {
        QFETCH(QString, program);
        QFETCH(QString, odbc);
        QCOMPARE(OdbcConnection::toOdbc(program), odbc);
    }

    void passwordNeverInErrorTexts_data()
    {
        QTest::addColumn<QString>("connection");
        QTest::addColumn<QString>("statement");
        // Both rows place the secret where the driver will echo it back in its message.
        const QString secret = QStringLiteral("Zx9+-771234");
        // The driver manager repeats the library it cannot load; the password is in its name.
        QTest::newRow("open") << QStringLiteral("Driver=/nonexistent/%1/libodbc.so;Database=x.db;PWD=%1").arg(secret)
                              << QString();
        // The driver repeats the table it cannot find.
        QTest::newRow("command") << QStringLiteral("Driver=%1;Database=<db>;PWD=%2").arg(sqliteDriver(), secret)
                                 << QStringLiteral("SELECT * FROM \"%1\"").arg(secret);
    }

    void passwordNeverInErrorTexts()
    {
        QFETCH(QString, connection);
        QFETCH(QString, statement);
        // Must equal the secret in the _data rows.
        const QString secret = QStringLiteral("Zx9+-771234");
        QTemporaryDir dir;
        // Only the command row has "<db>"; it becomes a file in a temporary directory.
        connection.replace("<db>", QDir(dir.path()).filePath("secret.db"));
        OdbcConnection c;
        try {
            // The open row fails here because the driver library path does not exist; the command
            // row opens and fails on execute.
            c.open(connection, false, 1);
            // An empty statement means the open row, which should never get here, so reaching this
            // line fails it.
            QVERIFY(!statement.isEmpty());
            c.execute(ExecText::sql(statement));
            QFAIL("the statement ran");
        } catch (const DbError& e) {
            QVERIFY2(!e.text().isEmpty(), "no text");
            QVERIFY2(!e.text().contains(secret), qPrintable(e.text()));
            QVERIFY2(!QString::fromUtf8(e.what()).contains(secret), e.what());
            // The rest of the driver's text is kept.
            QVERIFY2(e.text().contains(statement.isEmpty() ? "libodbc.so" : "no such table"), qPrintable(e.text()));
        }
    }

    void dataAccessRunsThroughOdbc()
    {
        resetLoginState();
        ScriptedDialogs dialogs;
        OdbcFile f;
        {
            auto c = f.open();
            // The data is written through a raw connection closed before the data-access layer
            // opens its own.
            run(c, "CREATE TABLE Parametros (Parametro TEXT PRIMARY KEY, Valor TEXT)");
            run(c, "INSERT INTO Parametros VALUES ('FEL', 'S')");
            run(c, "INSERT INTO Parametros VALUES ('Vacio', NULL)");
        }
        ls().ConnectionString = f.cs();
        // GetParameter reads through ls().ConnectionString, which now names the same file.
        QCOMPARE(GetParameter("FEL"), QString("S"));
        // A NULL value and a missing key both give an empty string.
        QCOMPARE(GetParameter("Vacio"), QString());
        QCOMPARE(GetParameter("fel' OR '1'='1"), QString());
        QCOMPARE(GetParameter("x'; DROP TABLE Parametros; --"), QString());
        // The same answer after the injection-like keys shows the table survived them.
        QCOMPARE(GetParameter("FEL"), QString("S"));
        // MainConnection is still unset, so these reads leave no main connection behind.
        QVERIFY(!ls().MainConnection);
        QVERIFY(dialogs.shown.isEmpty());
        resetLoginState();
    }

    void writesThatGoTogetherStayOrGoTogether()
    {
        resetLoginState();
        ScriptedDialogs dialogs;
        OdbcFile f;
        {
            auto c = f.open();
            run(c, "CREATE TABLE Grupos (IdCxP INTEGER, IdGrupo INTEGER)");
        }
        ls().ConnectionString = f.cs();
        // Each call builds one bound insert for the given id into group 5.
        auto join = [](int id) {
            return ExecText::sql(QStringLiteral("INSERT INTO Grupos (IdCxP, IdGrupo) VALUES (?, 5)"), {Value::number(id)});
        };
        // A statement that answers a column named Error stands for a step that refuses.
        const ExecText refused = ExecText::sql(QStringLiteral("SELECT 'SIN CUENTA' AS Error"));
        // The Error text comes back from RunInTransaction, and the count below of 0 shows the two
        // inserts before it were undone too.
        QCOMPARE(RunInTransaction({join(13), join(14), refused}), QStringLiteral("SIN CUENTA"));
        // at(0, 0) reads the first column of the first row.
        QCOMPARE(RunCommand(ExecText::sql(QStringLiteral("SELECT count(*) AS n FROM Grupos"))).at(0, 0).toInt(), 0);
        QVERIFY(!ls().MainConnection);
        // With no refusal the result is empty and both inserts stay, giving 2.
        QCOMPARE(RunInTransaction({join(13), join(14)}), QString());
        QCOMPARE(RunCommand(ExecText::sql(QStringLiteral("SELECT count(*) AS n FROM Grupos"))).at(0, 0).toInt(), 2);
        QVERIFY(dialogs.shown.isEmpty());
        resetLoginState();
    }
};

KELO_TEST_MAIN(TestOdbc)
#include "test_odbc.moc"
