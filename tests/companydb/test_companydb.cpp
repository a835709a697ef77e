/*
 * Tests the company database through a test::TestCompany built fresh in each slot. They cover
 * correlatives, the error raised for an unknown procedure, and that every listed handler option is
 * answered without a procedure-file block. They also cover how answers read a column's cells:
 * texts, nulls, numbers and dates, repeated or not, including the sharing of repeated texts. Rows
 * are created with the fixture's sql() and query() and read back through RowSet, so each slot
 * depends only on the data it inserts.
 */
#include "support/TestCompany.h"
#include "support/TestMain.h"
#include "companydb/CompanyDb.h"
#include "shell/shared/DataAccess.h"

using namespace kelo;

class TestCompanyDb : public QObject {
    Q_OBJECT
private slots:
    void correlativeCountsUp()
    {
        test::TestCompany co;
        // Counters are kept per name and start at 1: GRPAG gives 1 then 2, while OTRA starts again
        // at 1.
        QCOMPARE(GetCorrelative("GRPAG"), 1);
        QCOMPARE(GetCorrelative("GRPAG"), 2);
        QCOMPARE(GetCorrelative("OTRA"), 1);
    }
    void unknownProcedureIsADbError()
    {
        test::TestCompany co;
        // The connection is opened explicitly so that the exception comes from Exec itself.
        OpenConnection();
        QVERIFY_THROWS_EXCEPTION(DbError, Exec(ExecText::proc("zebNoExiste").opt("01")));
        CloseConnection();
    }

    // Every handler file registers itself: each of its options is answered,
    // and by its handler, since no procedure file has a block for it.
    void everyHandlerFileAnswersItsOptions_data()
    {
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<QStringList>("options");
        // Rows group options by the handler area that answers them, so one procedure such as
        // zebSetPagosCxP appears in several rows.
        QTest::newRow("adjustments: cancel") << "zebGetPagosCxP" << QStringList{"20"};
        QTest::newRow("adjustments: transfer, credit notes")
            << "zebSetPagosCxP" << QStringList{"12", "16", "17", "21"};
        QTest::newRow("advances: validation") << "zebGetPagosSolicitudes" << QStringList{"05", "06"};
        QTest::newRow("advances: payment data") << "zebSetPagosSolicitudes" << QStringList{"06", "07"};
        QTest::newRow("banks: cheque numbers") << "zebGetBancosCatalogo" << QStringList{"14", "15"};
        QTest::newRow("customs") << "zebSetPagosImpuestos" << QStringList{"01", "02", "03", "04", "05", "06"};
        QTest::newRow("documents") << "zebSetPagosCxP" << QStringList{"09", "10", "15", "18"};
        // A null QString stands for a call without an option.
        QTest::newRow("electronic invoices") << "zebGetFelV2" << QStringList{QString()};
        QTest::newRow("emission: issue, release") << "zebSetPagosCxP" << QStringList{"06", "07", "08"};
        QTest::newRow("emission: waiting list") << "zebGetPagosSolicitudes" << QStringList{"07"};
        QTest::newRow("liquidation documents") << "zebSetPagosCxL" << QStringList{"01", "02", "03", "05"};
        QTest::newRow("liquidations") << "zebSetPagosCxP" << QStringList{"22", "23", "24", "25"};
        QTest::newRow("receipts") << "zebSetPagosContrasenas" << QStringList{"01", "02", "06", "07", "09", "10"};
        QTest::newRow("payment requests")
            << "zebSetPagosSolicitudes" << QStringList{"03", "04", "05", "08", "09", "10", "11", "12"};
        QTest::newRow("payment requests: documents") << "zebSetPagosCxP" << QStringList{"01"};
        QTest::newRow("payment validation") << "zebSetPagosCxP" << QStringList{"02", "03", "04", "05"};
        QTest::newRow("petty cash") << "zebSetPagosCxP" << QStringList{"26"};
        QTest::newRow("reports: statement") << "zebRepPagosCxP" << QStringList{"06"};
        QTest::newRow("shell: login") << "zebGetUsuarios" << QStringList{"03"};
        QTest::newRow("special invoices: save") << "zebSetPagosFacturaEspecial" << QStringList{"01", "02"};
        QTest::newRow("special invoices: cancel") << "zebGetPagosCxP" << QStringList{"30"};
    }
    void everyHandlerFileAnswersItsOptions()
    {
        QFETCH(QString, procedure);
        QFETCH(QStringList, options);
        // The procedure's listing is matched without regard to letter case.
        QVERIFY(companydb::CompanyDb::procedures().contains(procedure, Qt::CaseInsensitive));
        for (const QString& option : options) {
            QVERIFY2(companydb::CompanyDb::answers(procedure, option), qPrintable(procedure + ' ' + option));
            // An empty block means no procedure file answers the option, so the answer checked
            // above must come from a handler.
            QVERIFY2(companydb::CompanyDb::procedureBlock(procedure, option).isEmpty(), qPrintable(procedure + ' ' + option));
        }
    }

    // An answer's cells down a column: repeated texts and dates, nulls and
    // numbers between them, and texts in a date column that are no date,
    // each read as itself.
    void answerCellsDownAColumn_data()
    {
        // Each expected cell is its kind, "T:", "V:" or "N:", followed by its text.
        QTest::addColumn<QStringList>("texts");   // "~" stands for null, "#n" for the number n
        QTest::addColumn<QStringList>("expected");
        const QStringList same{QStringLiteral("ACME"), QStringLiteral("ACME"), QStringLiteral("ACME")};
        QTest::newRow("one text repeated") << same << QStringList{"T:ACME", "T:ACME", "T:ACME"};
        // A null between equal texts must read as null, and "ACME " with its trailing space must
        // stay distinct from "ACME".
        QTest::newRow("a null between equal texts")
            << QStringList{"ACME", "~", "ACME", "ACME "} << QStringList{"T:ACME", "N:", "T:ACME", "T:ACME "};
        // The text "12" and the number 12 keep their own kinds, even when they sit next to each
        // other.
        QTest::newRow("a number between equal texts")
            << QStringList{"12", "#12", "12"} << QStringList{"T:12", "V:12", "T:12"};
        // Empty texts stay texts, not nulls, and "año" and "años" read as themselves.
        QTest::newRow("texts that differ by one byte")
            << QStringList{"año", "años", "año", "", ""} << QStringList{"T:año", "T:años", "T:año", "T:", "T:"};
    }

    void answerCellsDownAColumn()
    {
        QFETCH(QStringList, texts);
        QFETCH(QStringList, expected);
        test::TestCompany co;
        // Column t has no declared type, so each value keeps the storage class it was inserted
        // with; without that, text and number could not share the column.
        co.sql(QStringLiteral("CREATE TABLE Celdas (n INTEGER PRIMARY KEY, t)"));
        for (int i = 0; i < texts.size(); ++i) {
            const QString& t = texts[i];
            const Value v = t == QLatin1String("~") ? Value()
                            : t.startsWith(u'#')    ? Value::number(t.mid(1).toDouble())
                                                    : Value::text(t);
            // n is the row's position, so ORDER BY n returns the cells in insertion order.
            co.query(QStringLiteral("INSERT INTO Celdas (n, t) VALUES (?, ?)"), {Value::number(i), v});
        }
        const RowSet rs = co.query(QStringLiteral("SELECT t FROM Celdas ORDER BY n"));
        QStringList got;
        for (int r = 0; r < rs.size(); ++r) {
            const Value& v = rs.at(r, 0);
            // Any kind other than Text or Number prints as "N:".
            const char* kind = v.kind() == Value::Kind::Text ? "T:" : v.kind() == Value::Kind::Number ? "V:" : "N:";
            got << QString::fromLatin1(kind) + v.toString();
        }
        QCOMPARE(got, expected);
    }

    // A text met again further down its column is read once and shared; a
    // column that holds more distinct texts than are kept reads each right.
    void repeatedTextsShareOneText()
    {
        test::TestCompany co;
        // 10000 rows: column a alternates ACME and BETA; column b cycles through "N0".."N5999", so
        // row r and row r+6000 hold the same text.
        co.sql(QStringLiteral(
            "CREATE TABLE Nombres (n INTEGER PRIMARY KEY, a TEXT, b TEXT);"
            "WITH RECURSIVE k(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM k WHERE i < 9999) "
            "INSERT INTO Nombres (n, a, b) SELECT i, CASE i % 2 WHEN 0 THEN 'ACME' ELSE 'BETA' END, 'N' || (i % 6000) FROM k"));
        const RowSet rs = co.query(QStringLiteral("SELECT a, b FROM Nombres ORDER BY n"));
        QCOMPARE(rs.size(), 10000);
        for (int r = 0; r < rs.size(); ++r) {
            QCOMPARE(rs.at(r, 0).toString(), QString::fromLatin1(r % 2 == 0 ? "ACME" : "BETA"));
            QCOMPARE(rs.at(r, 1).toString(), QStringLiteral("N%1").arg(r % 6000));
        }
        const QString first = rs.at(0, 0).toString();
        // Comparing constData pointers checks that these rows share one string buffer, not just
        // equal contents; rows 0, 2, 4 and 9998 all hold ACME.
        for (int r : {2, 4, 9998}) QCOMPARE(rs.at(r, 0).toString().constData(), first.constData());
        // Row 6001 holds "N1", like row 1, with 6000 distinct texts between them; the check
        // requires the two to share one buffer.
        QCOMPARE(rs.at(6001, 1).toString().constData(), rs.at(1, 1).toString().constData());
    }

    void answerDatesDownAColumn()
    {
        test::TestCompany co;
        // The rows hold a repeated date, a null, a later date, a non-date text twice, the same
        // date written as 01-Mar-2026, and the integer 7.
        co.sql(QStringLiteral(
            "CREATE TABLE Fechas (n INTEGER PRIMARY KEY, f DATETIME);"
            "INSERT INTO Fechas (f) VALUES ('2026-03-01 00:00:00'), ('2026-03-01 00:00:00'), (NULL), "
            "('2026-03-01 00:00:00'), ('2026-03-02 10:30:00'), ('no es fecha'), ('no es fecha'), "
            "('2026-03-01 00:00:00'), ('01-Mar-2026'), (7)"));
        const RowSet rs = co.query(QStringLiteral("SELECT f FROM Fechas ORDER BY n"));
        QCOMPARE(rs.size(), 10);
        const QDateTime first(QDate(2026, 3, 1), QTime(0, 0));
        // Row 8 holds '01-Mar-2026', so that spelling must read as the same date as the others.
        for (int r : {0, 1, 3, 7, 8}) {
            QCOMPARE(rs.at(r, 0).kind(), Value::Kind::DateTime);
            QCOMPARE(rs.at(r, 0).toDateTime(), first);
        }
        QVERIFY(rs.at(2, 0).isNull());
        QCOMPARE(rs.at(4, 0).toDateTime(), QDateTime(QDate(2026, 3, 2), QTime(10, 30)));
        // Text that is no date stays Text, even in a DATETIME column.
        for (int r : {5, 6}) {
            QCOMPARE(rs.at(r, 0).kind(), Value::Kind::Text);
            QCOMPARE(rs.at(r, 0).toString(), QStringLiteral("no es fecha"));
        }
        // An integer in the date column stays a Number.
        QCOMPARE(rs.at(9, 0).kind(), Value::Kind::Number);
        // Many different dates in one column: each read as itself.
        co.sql(QStringLiteral("WITH RECURSIVE d(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM d WHERE i < 6000) "
                              "INSERT INTO Fechas (f) SELECT datetime('2020-01-01', '+' || i || ' hours') FROM d"));
        // The 10 earlier rows occupy n 1 to 10, so n > 10 selects exactly the 6000 new ones.
        const RowSet many = co.query(QStringLiteral("SELECT f FROM Fechas WHERE n > 10 ORDER BY n"));
        QCOMPARE(many.size(), 6000);
        // Every 599th row is sampled; row r holds 2020-01-01 plus r+1 hours, because the recursion
        // starts at 1, so row 0 is 01:00.
        for (int r = 0; r < many.size(); r += 599)
            QCOMPARE(many.at(r, 0).toDateTime(), QDateTime(QDate(2020, 1, 1), QTime(0, 0)).addSecs(3600LL * (r + 1)));
        // The last row is checked on its own, since the last sampled row above is 5990; row 5999
        // is 6000 hours after the start.
        QCOMPARE(many.at(5999, 0).toDateTime(), QDateTime(QDate(2020, 1, 1), QTime(0, 0)).addSecs(3600LL * 6000));
    }
};

// KELO_TEST_MAIN supplies this test's main function.
KELO_TEST_MAIN(TestCompanyDb)
#include "test_companydb.moc"
