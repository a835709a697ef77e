/*
 * Exercises the accounts-payable report procedures end to end against a seeded company database.
 * Helpers in the anonymous namespace build calls to zebRepPagosCxP and zebSetPagosLC, and lines
 * flattens a result into space-joined strings, so a whole report compares as one string list. Each
 * test builds its own TestCompany and loads reportsFixture before calling anything, so no test
 * sees another's inserts; each _data function feeds its test through QFETCH. Cross-checks tie the
 * reports together: the summary against the detail, the statement's closing balances against the
 * ageing, and the demo company's results against its layouts' page counts.
 */
#include "ReportsFixture.h"
#include "companydb/CompanyDb.h"
#include "companydb/DemoCompany.h"
#include "reports/arRep_CxP.h"
#include "reports/arRep_DetalleAbonos.h"
#include <QDir>
#include <QTemporaryDir>
#include "shell/shared/DataAccess.h"
#include "support/TestMain.h"
#include <QTest>

using namespace kelo;

namespace {

// Calls the ageing form of zebRepPagosCxP, where the option picks detail or summary; the defaults
// ask for local currency Q, supplier type L and transaction kind C, and the date is passed as text
// in the day-month-year form the rows below use, such as 30-JUN-2024.
RowSet ageing(const QString& option, const QString& supplier, const QString& date, const QString& currency = QStringLiteral("Q"),
              const QString& type = QStringLiteral("L"), const QString& kind = QStringLiteral("C"))
{
    return RunCommand(ExecText::proc(QStringLiteral("zebRepPagosCxP"))
                          .opt(option, QStringLiteral(" = "))
                          .text(QStringLiteral("IdProveedor"), supplier)
                          .text(QStringLiteral("IdMoneda"), currency)
                          .text(QStringLiteral("Tipo"), type)
                          .text(QStringLiteral("TipoTran"), kind)
                          .text(QStringLiteral("Fecha"), date));
}

// Calls the statement form, option 06. Unlike the ageing, its dates are ISO text such as
// 2024-03-01, and an empty supplier means all suppliers.
RowSet statement(const QString& currency, const QString& supplier, const QString& from, const QString& to)
{
    return RunCommand(ExecText::proc(QStringLiteral("zebRepPagosCxP"))
                          .opt(QStringLiteral("06"))
                          .text(QStringLiteral("IdMoneda"), currency)
                          .text(QStringLiteral("IdProveedor"), supplier)
                          .text(QStringLiteral("fInicial"), from)
                          .text(QStringLiteral("fFinal"), to));
}

// Calls the payments-applied form, option 01, which takes no currency and so lists payments in
// every currency together.
RowSet paymentsApplied(const QString& supplier, const QString& from, const QString& to)
{
    return RunCommand(ExecText::proc(QStringLiteral("zebRepPagosCxP"))
                          .opt(QStringLiteral("01"))
                          .text(QStringLiteral("IdProveedor"), supplier)
                          .text(QStringLiteral("fInicial"), from)
                          .text(QStringLiteral("fFinal"), to));
}

// Calls the purchase-book procedure; unlike the report helpers above, it passes the range as QDate
// values rather than text.
RowSet bookOf(const QString& option, const QDate& from, const QDate& to)
{
    return RunCommand(ExecText::proc(QStringLiteral("zebSetPagosLC"))
                          .opt(option)
                          .date(QStringLiteral("FechaDel"), from)
                          .date(QStringLiteral("FechaAl"), to));
}

// "Factura Saldo D0 D30 D60 D90 DMas" of each row, amounts with two decimals.
QStringList lines(const RowSet& rs, const QStringList& columns)
{
    // A Number cell prints with two decimals and anything else through toString, so a null Nit
    // leaves an empty cell and a double space, as in "FC B-5  1000.00".
    QStringList out;
    for (int r = 0; r < rs.size(); ++r) {
        QStringList cells;
        for (const QString& c : columns) {
            const Value v = rs.at(r, c);
            cells << (v.kind() == Value::Kind::Number ? QString::number(v.toDouble(), 'f', 2) : v.toString());
        }
        out << cells.join(QLatin1Char(' '));
    }
    return out;
}

// The leading columns of the ageing detail; the tests compare these and leave the others out.
const QStringList kAgeing{QStringLiteral("IdProveedor"), QStringLiteral("Factura"), QStringLiteral("Saldo"),
                          QStringLiteral("D0"), QStringLiteral("D30"), QStringLiteral("D60"), QStringLiteral("D90"),
                          QStringLiteral("DMas")};

qint64 cents(const Value& v) { return qRound64(v.toDouble() * 100); }

} // namespace

// Test slots run in declaration order, and each builds its own company, so none relies on another
// having run first.
class TestReportProcedures : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs detailedAgeing once per newRow below, and QFETCH pulls each row's supplier,
    // date and expected lines.
    void detailedAgeing_data()
    {
        QTest::addColumn<QString>("supplier");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QStringList>("rows");
        const QStringList p1{QStringLiteral("P0001 A-1 620.00 0.00 0.00 0.00 0.00 620.00"),
                             QStringLiteral("P0001 A-2 560.00 0.00 560.00 0.00 0.00 0.00"),
                             QStringLiteral("P0001 A-3 336.00 336.00 0.00 0.00 0.00 0.00")};
        // An empty supplier lists every supplier; P0001 rows come before P0002, and each row's
        // balance sits in the one bucket its age falls into.
        QTest::newRow("all suppliers at the end of June")
            << QString() << QStringLiteral("30-JUN-2024")
            << (p1 + QStringList{QStringLiteral("P0002 R-9 1000.00 0.00 0.00 0.00 1000.00 0.00"),
                                 QStringLiteral("P0002 B-5 2016.00 0.00 0.00 2016.00 0.00 0.00")});
        QTest::newRow("one supplier") << QStringLiteral("P0001") << QStringLiteral("30-JUN-2024") << p1;
        // The lower-case code must give the same rows as P0001, so the supplier match ignores
        // case.
        QTest::newRow("code typed in lower case") << QStringLiteral("p0001") << QStringLiteral("30-JUN-2024") << p1;
        // The receipt was paid on 5 July; before the credit note, B-5 owed its whole value.
        QTest::newRow("a later date drops what was paid since")
            << QStringLiteral("P0002") << QStringLiteral("10-JUL-2024")
            << QStringList{QStringLiteral("P0002 B-5 2016.00 0.00 0.00 2016.00 0.00 0.00")};
        // On 20 May B-5 still shows 2240.00, its value before the 224.00 credit note brought it to
        // 2016.00, and A-3 is absent.
        QTest::newRow("an earlier date sees balances as they were")
            << QString() << QStringLiteral("20-MAY-2024")
            << QStringList{QStringLiteral("P0001 A-1 620.00 0.00 0.00 0.00 0.00 620.00"),
                           QStringLiteral("P0001 A-2 560.00 560.00 0.00 0.00 0.00 0.00"),
                           QStringLiteral("P0002 R-9 1000.00 0.00 0.00 1000.00 0.00 0.00"),
                           QStringLiteral("P0002 B-5 2240.00 2240.00 0.00 0.00 0.00 0.00")};
        // The quotes in this code must match no supplier and return no rows, which shows the code
        // goes to the query as a bound value and never becomes part of its text.
        QTest::newRow("a bound code, not a piece of the statement")
            << QStringLiteral("P0001' OR '1'='1") << QStringLiteral("30-JUN-2024") << QStringList();
    }
    void detailedAgeing()
    {
        QFETCH(QString, supplier);
        QFETCH(QString, date);
        QFETCH(QStringList, rows);
        test::TestCompany co;
        test::reportsFixture(co);
        // Option 07 is the detail form, one row per open document.
        const RowSet rs = ageing(QStringLiteral("07"), supplier, date);
        QCOMPARE(lines(rs, kAgeing), rows);
        // Besides the rows, the test pins the column layout: Descripcion must be the last column.
        QCOMPARE(rs.columnIndex(QStringLiteral("Descripcion")), rs.columnCount() - 1);
    }

    // Foreign suppliers in dollars, and the kinds of report.
    void ageingOfForeignSuppliers()
    {
        test::TestCompany co;
        test::reportsFixture(co);
        // Only the type E supplier P0003 holds a dollar document, so US$ with type E gives INV-7
        // alone.
        QCOMPARE(lines(ageing(QStringLiteral("07"), {}, QStringLiteral("30-JUN-2024"), QStringLiteral("US$"), QStringLiteral("E")),
                       kAgeing),
                 QStringList{QStringLiteral("P0003 INV-7 1400.00 1400.00 0.00 0.00 0.00 0.00")});
        // The same currency with type L finds nothing, so the type filter applies on top of the
        // currency.
        QCOMPARE(ageing(QStringLiteral("07"), {}, QStringLiteral("30-JUN-2024"), QStringLiteral("US$"), QStringLiteral("L")).size(), 0);
        // Kind A in local currency also returns no rows, so the kind filter excludes every fixture
        // document.
        QCOMPARE(ageing(QStringLiteral("07"), {}, QStringLiteral("30-JUN-2024"), QStringLiteral("Q"), QStringLiteral("L"),
                        QStringLiteral("A"))
                     .size(),
                 0);
    }

    // The summary is the detail added up per supplier, on any date.
    void summaryEqualsTheDetail_data()
    {
        QTest::addColumn<QString>("date");
        QTest::newRow("February") << QStringLiteral("29-FEB-2024");
        QTest::newRow("May") << QStringLiteral("20-MAY-2024");
        QTest::newRow("June") << QStringLiteral("30-JUN-2024");
        QTest::newRow("December") << QStringLiteral("31-DEC-2024");
    }
    // Groups the detail by supplier name in first-seen order, adds each of the six amounts in
    // cents, then requires the summary to hold one row per group in that same order with the same
    // sums.
    void summaryEqualsTheDetail()
    {
        QFETCH(QString, date);
        test::TestCompany co;
        test::reportsFixture(co);
        const RowSet detail = ageing(QStringLiteral("07"), {}, date);
        // Option 08 is the summary form, one row per supplier.
        const RowSet summary = ageing(QStringLiteral("08"), {}, date);
        const QStringList amounts{QStringLiteral("Saldo"), QStringLiteral("D0"), QStringLiteral("D30"),
                                  QStringLiteral("D60"), QStringLiteral("D90"), QStringLiteral("DMas")};
        QMap<QString, QList<qint64>> sums;
        QStringList order;
        for (int r = 0; r < detail.size(); ++r) {
            const QString s = detail.at(r, QStringLiteral("Nombre")).toString();
            // The first row for a name fixes its place in order and starts its six sums at zero.
            if (!sums.contains(s)) {
                order << s;
                sums[s] = QList<qint64>(6, 0);
            }
            for (int i = 0; i < 6; ++i) sums[s][i] += cents(detail.at(r, amounts[i]));
        }
        QCOMPARE(summary.size(), order.size());
        for (int r = 0; r < summary.size(); ++r) {
            // The summary names its supplier in Proveedor, while the detail uses Nombre; the two
            // must match row for row.
            QCOMPARE(summary.at(r, QStringLiteral("Proveedor")).toString(), order[r]);
            for (int i = 0; i < 6; ++i) QCOMPARE(cents(summary.at(r, amounts[i])), sums[order[r]][i]);
        }
    }

    // The statement: opening balance on each supplier's first row, then the
    // movements in order; the last running balance is what the ageing owes.
    void statementOfAccount()
    {
        test::TestCompany co;
        test::reportsFixture(co);
        // March to June, local currency: each supplier opens with a SALDO INICIAL row, whose blank
        // Serie and Numero give the triple space, and then lists its movements.
        const RowSet rs = statement(QStringLiteral("Q"), {}, QStringLiteral("2024-03-01"), QStringLiteral("2024-06-30"));
        QCOMPARE(lines(rs, {QStringLiteral("IdProveedor"), QStringLiteral("Transaccion"), QStringLiteral("Serie"),
                            QStringLiteral("Numero"), QStringLiteral("Cargos"), QStringLiteral("Abonos"),
                            QStringLiteral("Saldo")}),
                 (QStringList{QStringLiteral("P0001 SALDO INICIAL   0.00 0.00 620.00"),
                              QStringLiteral("P0001 FACTURA A 2 560.00 0.00 0.00"),
                              QStringLiteral("P0001 FACTURA A 3 336.00 0.00 0.00"),
                              QStringLiteral("P0002 SALDO INICIAL   0.00 0.00 0.00"),
                              QStringLiteral("P0002 RECIBO R 9 1000.00 0.00 0.00"),
                              QStringLiteral("P0002 FACTURA B 5 2240.00 0.00 0.00"),
                              QStringLiteral("P0002 NOTA DE CREDITO NC 1 0.00 224.00 0.00")}));
        // The opening row is dated at the range's start, and movement rows carry real DateTime
        // values, not text.
        QCOMPARE(rs.at(0, QStringLiteral("Fecha")).toDateTime().date(), QDate(2024, 3, 1));
        QCOMPARE(rs.at(1, QStringLiteral("Fecha")).kind(), Value::Kind::DateTime);

        // Through the whole year each supplier ends where the ageing of the last day stands.
        const RowSet year = statement(QStringLiteral("Q"), {}, QStringLiteral("2024-01-01"), QStringLiteral("2024-12-31"));
        QMap<QString, qint64> closing;
        for (int r = 0; r < year.size(); ++r) {
            const QString s = year.at(r, QStringLiteral("IdProveedor")).toString();
            closing[s] += cents(year.at(r, QStringLiteral("Saldo"))) + cents(year.at(r, QStringLiteral("Cargos")))
                - cents(year.at(r, QStringLiteral("Abonos")));
        }
        // On 31 December exactly two suppliers owe in local currency, and each closing sum must
        // equal the summary's Saldo for that supplier.
        const RowSet owed = ageing(QStringLiteral("08"), {}, QStringLiteral("31-DEC-2024"));
        QCOMPARE(owed.size(), 2);
        for (int r = 0; r < owed.size(); ++r)
            QCOMPARE(closing.value(owed.at(r, QStringLiteral("IdProveedor")).toString()), cents(owed.at(r, QStringLiteral("Saldo"))));
        // P0002 ends at 2016.00: receipt 1000.00 plus invoice 2240.00, less the 224.00 credit note
        // and the receipt's 1000.00 payment in July.
        QVERIFY(closing.value(QStringLiteral("P0002")) == 201600);

        // A supplier alone, and a bound code.
        QCOMPARE(statement(QStringLiteral("Q"), QStringLiteral("P0002"), QStringLiteral("2024-03-01"), QStringLiteral("2024-06-30")).size(), 4);
        // As with the ageing, a code with quotes in it must match no supplier and return nothing.
        QCOMPARE(statement(QStringLiteral("Q"), QStringLiteral("x' OR ''='"), QStringLiteral("2024-03-01"), QStringLiteral("2024-06-30")).size(), 0);
    }

    // Payments applied: one row per document each payment paid.
    void paymentsAppliedRows()
    {
        test::TestCompany co;
        test::reportsFixture(co);
        // Cheque 1234 for 800.00 paid A-1 with 500.00 and A-9 with 300.00, so it gives two rows
        // that repeat the payment's own columns.
        const RowSet rs = paymentsApplied({}, QStringLiteral("2024-01-01"), QStringLiteral("2024-06-30"));
        // Total is the applied amount times Tasa: 100.00 at 7.80 gives 780.00 for the dollar
        // transfer, and local payments use a rate of 1.00.
        QCOMPARE(lines(rs, {QStringLiteral("IdProveedor"), QStringLiteral("IdCxP"), QStringLiteral("Transaccion"),
                            QStringLiteral("Numero"), QStringLiteral("Valor"), QStringLiteral("SerieAbo"),
                            QStringLiteral("NumeroAbo"), QStringLiteral("ValorAbo"), QStringLiteral("Tasa"),
                            QStringLiteral("Total")}),
                 (QStringList{QStringLiteral("P0001 1.00 CHEQUE 1234 800.00 A 1 500.00 1.00 500.00"),
                              QStringLiteral("P0001 1.00 CHEQUE 1234 800.00 A 9 300.00 1.00 300.00"),
                              QStringLiteral("P0003 4.00 TRANSFERENCIA ELECTRONICA 777 100.00 INV 7 100.00 7.80 780.00")}));
        QCOMPARE(rs.at(0, QStringLiteral("Banco")).toString(), QStringLiteral("BANCO UNO"));
        QCOMPARE(rs.at(0, QStringLiteral("FechaCrea")).kind(), Value::Kind::DateTime);
        // P0002 has one payment in the year, and none from 6 July on, so its only payment falls
        // before that day.
        QCOMPARE(paymentsApplied(QStringLiteral("P0002"), QStringLiteral("2024-01-01"), QStringLiteral("2024-12-31")).size(), 1);
        QCOMPARE(paymentsApplied(QStringLiteral("P0002"), QStringLiteral("2024-07-06"), QStringLiteral("2024-12-31")).size(), 0);
    }

    // The purchase book is read, never written: the same range gives the same
    // book twice and the database is unchanged.
    void purchaseBook_data()
    {
        // The options differ in one place: 02 puts the dollar import INV-7 under Importaciones,
        // while 01 puts it under Excentos.
        QTest::addColumn<QString>("option");
        QTest::addColumn<QStringList>("rows");
        const QString cf = QStringLiteral("C/F");
        QTest::newRow("since February 2014")
            << QStringLiteral("02")
            << QStringList{QStringLiteral("FC A-1 1234-5 1000.00 0.00 0.00 0.00 120.00"),
                           QStringLiteral("FC A-9 1234-5 267.86 0.00 0.00 0.00 32.14"),
                           QStringLiteral("FC B-5  1000.00 1000.00 0.00 0.00 240.00"),
                           QStringLiteral("FC A-2 1234-5 0.00 500.00 0.00 0.00 60.00"),
                           QStringLiteral("FA INV-7  0.00 0.00 11700.00 0.00 0.00"),
                           QStringLiteral("FC A-3 1234-5 200.00 0.00 0.00 112.00 24.00")};
        QTest::newRow("older form")
            << QStringLiteral("01")
            << QStringList{QStringLiteral("FC A-1 1234-5 1000.00 0.00 0.00 0.00 120.00"),
                           QStringLiteral("FC A-9 1234-5 267.86 0.00 0.00 0.00 32.14"),
                           QStringLiteral("FC B-5  1000.00 1000.00 0.00 0.00 240.00"),
                           QStringLiteral("FC A-2 1234-5 0.00 500.00 0.00 0.00 60.00"),
                           QStringLiteral("FA INV-7  0.00 0.00 0.00 11700.00 0.00"),
                           QStringLiteral("FC A-3 1234-5 200.00 0.00 0.00 112.00 24.00")};
    }
    void purchaseBook()
    {
        QFETCH(QString, option);
        QFETCH(QStringList, rows);
        test::TestCompany co;
        test::reportsFixture(co);
        const QStringList cols{QStringLiteral("TD"), QStringLiteral("Numero"), QStringLiteral("Nit"),
                               QStringLiteral("Bienes"), QStringLiteral("Servicios"), QStringLiteral("Importaciones"),
                               QStringLiteral("Excentos"), QStringLiteral("Iva")};
        // Records row counts, the total Saldo of the payable headers, and the number of schema
        // objects in sqlite_master as one string, so any insert, balance change or new table, view
        // or index during the book run makes the after string differ.
        const QString before = co.scalar(QStringLiteral(
            "SELECT (SELECT count(*) FROM PagosCxPEnc) || '/' || (SELECT total(Saldo) FROM PagosCxPEnc) || '/' || "
            "(SELECT count(*) FROM PagosCxPDet) || '/' || (SELECT count(*) FROM sqlite_master)"));
        const RowSet first = bookOf(option, QDate(2024, 1, 1), QDate(2024, 6, 30));
        // Running the same range twice must give identical rows, so producing the book leaves
        // nothing behind that would change the next run.
        const RowSet second = bookOf(option, QDate(2024, 1, 1), QDate(2024, 6, 30));
        QCOMPARE(lines(first, cols), rows);
        QCOMPARE(lines(second, cols), rows);
        QVERIFY(first.at(0, QStringLiteral("Nit")).toString() == QStringLiteral("1234-5"));
        // B-5's supplier has no Nit, so the cell is null, not an empty string.
        QVERIFY(first.at(2, QStringLiteral("Nit")).isNull());
        QCOMPARE(first.at(0, QStringLiteral("Fecha")).toDateTime().date(), QDate(2024, 1, 10));
        const QString after = co.scalar(QStringLiteral(
            "SELECT (SELECT count(*) FROM PagosCxPEnc) || '/' || (SELECT total(Saldo) FROM PagosCxPEnc) || '/' || "
            "(SELECT count(*) FROM PagosCxPDet) || '/' || (SELECT count(*) FROM sqlite_master)"));
        QCOMPARE(after, before);
        // June alone holds two entries, the last two rows of the six-month book.
        QCOMPARE(bookOf(option, QDate(2024, 6, 1), QDate(2024, 6, 30)).size(), 2);
    }
    // The special invoices the company issued are purchases with input VAT:
    // the book lists each one not cancelled, goods or services as bought, in
    // local currency (at the rate of its entry when it was posted, else of
    // its currency), after the documents of its day.
    void purchaseBookHoldsSpecialInvoices_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QStringList>("rows");
        const QStringList documents{QStringLiteral("FC A-1 1234-5 1000.00 0.00 0.00 0.00 120.00"),
                                    QStringLiteral("FC A-9 1234-5 267.86 0.00 0.00 0.00 32.14"),
                                    QStringLiteral("FE FE-6 2546789010101 714.29 0.00 0.00 0.00 85.71"),
                                    QStringLiteral("FC B-5  1000.00 1000.00 0.00 0.00 240.00"),
                                    QStringLiteral("FC A-2 1234-5 0.00 500.00 0.00 0.00 60.00"),
                                    QStringLiteral("FE FX-2 1987654320108 1372.80 0.00 0.00 0.00 187.20")};
        // Both options share the documents and special invoices up to FX-2 and differ only in
        // INV-7's column; the two lines added after it are common again.
        QStringList since2014 = documents, older = documents;
        since2014 << QStringLiteral("FA INV-7  0.00 0.00 11700.00 0.00 0.00");
        older << QStringLiteral("FA INV-7  0.00 0.00 0.00 11700.00 0.00");
        for (QStringList* l : {&since2014, &older}) {
            // INV-7 and FX-1 share a day: the documents come first.
            *l << QStringLiteral("FE FX-1 1987654320108 0.00 1642.13 0.00 0.00 197.03")
               << QStringLiteral("FC A-3 1234-5 200.00 0.00 0.00 112.00 24.00");
        }
        QTest::newRow("since February 2014") << QStringLiteral("02") << since2014;
        QTest::newRow("older form") << QStringLiteral("01") << older;
    }
    void purchaseBookHoldsSpecialInvoices()
    {
        // Expected rows follow the data inserted below: FE-7 has Estado N and FE-8 falls in July,
        // so neither appears.
        QFETCH(QString, option);
        QFETCH(QStringList, rows);
        test::TestCompany co;
        test::reportsFixture(co);
        // Adds a supplier with no Nit, two special-invoice series, and a posted journal entry 900
        // for FX-1. FE rows are local; FX rows are in dollars, and only FX-1 is posted
        // (Contabiliza S).
        co.sql(QStringLiteral(R"(
            INSERT INTO Proveedores (IdProveedor, Nombre, IdPais, Nit, IdMoneda) VALUES ('P0004', 'JUAN AJQUI', 'GT', NULL, 'Q');
            INSERT INTO Series_FEspecial (Serie, Descripcion, Estado, UltimoNumero, IdMoneda) VALUES
                ('FE', 'FACTURA ESPECIAL', 'A', 8, 'GTQ'), ('FX', 'FACTURA ESPECIAL DOLARES', 'A', 2, 'USD');
            INSERT INTO ContaTiposPartida (IdTipoPartida, TipoPartida) VALUES ('FE', 'FACTURAS ESPECIALES');
            INSERT INTO ContaDiario (IdDiario, IdTipoPartida, Numero, Fecha, Detalle) VALUES
                (900, 'FE', 1, '2024-06-01 00:00:00', 'FACTURA ESPECIAL FX-1');
            INSERT INTO ContaDiarioDet (IdDiario, Linea, IdCuenta, Debe, Haber) VALUES
                (900, 1, '610101001', 1642.13, 0), (900, 2, '110202001', 197.03, 0),
                (900, 3, '210201002', 0, 197.03), (900, 4, '210101001', 0, 1642.13);
            INSERT INTO FacturaEspecial (Serie, Numero, IdProveedor, Identidad, TipoCalculo, TipoCompra, IdGasto, Total, IVA,
                                         ISR, Valor, Descripcion, IdMoneda, Fecha, Contabiliza, IdDiario, Estado) VALUES
                ('FE', 6, 'P0004', '2546789010101', 'D', 'B', 1, 800, 85.71, 0, 714.29, 'MAIZ', 'GTQ',
                 '2024-03-10 10:00:00', 'N', NULL, 'A'),
                ('FE', 7, 'P0004', '2546789010101', 'D', 'B', 1, 500, 53.57, 0, 446.43, 'ANULADA', 'GTQ',
                 '2024-04-01 10:00:00', 'N', NULL, 'N'),
                ('FE', 8, 'P0004', '2546789010101', 'D', 'B', 1, 500, 53.57, 0, 446.43, 'JULIO', 'GTQ',
                 '2024-07-15 10:00:00', 'N', NULL, 'A'),
                ('FX', 1, 'P0003', '1987654320108', 'A', 'S', 2, 235.79, 25.26, 10.53, 200, 'ASESORIA', 'USD',
                 '2024-06-01 10:00:00', 'S', 900, 'A'),
                ('FX', 2, 'P0003', '1987654320108', 'D', 'B', 1, 200, 24, 0, 176, 'REPUESTOS', 'USD',
                 '2024-05-31 09:00:00', 'N', NULL, 'A');
        )"));
        const QStringList cols{QStringLiteral("TD"), QStringLiteral("Numero"), QStringLiteral("Nit"),
                               QStringLiteral("Bienes"), QStringLiteral("Servicios"), QStringLiteral("Importaciones"),
                               QStringLiteral("Excentos"), QStringLiteral("Iva")};
        // FX-2 is not posted, so it converts at its currency's rate: 176 and 24 dollars at 7.80
        // give 1372.80 and 187.20. FX-1 is posted, so its 1642.13 and 197.03 come from entry 900's
        // lines, and its TipoCompra S files it under Servicios.
        const RowSet book = bookOf(option, QDate(2024, 1, 1), QDate(2024, 6, 30));
        QCOMPARE(lines(book, cols), rows);
        // Row 2 is FE-6, dated 10 March; its name comes from the supplier inserted above, and its
        // Nit from the invoice's Identidad.
        QCOMPARE(book.at(2, QStringLiteral("Fecha")).toDateTime().date(), QDate(2024, 3, 10));
        QCOMPARE(book.at(2, QStringLiteral("Nombre")).toString(), QStringLiteral("JUAN AJQUI"));
        // The book's VAT is the VAT of the documents and of the special invoices.
        double vat = 0;
        for (int r = 0; r < book.size(); ++r) vat += book.at(r, QStringLiteral("Iva")).toDouble();
        // The VAT adds up as 120.00 + 32.14 + 85.71 + 240.00 + 60.00 + 187.20 + 197.03 + 24.00 =
        // 946.08; INV-7 contributes 0.00.
        QCOMPARE(QString::number(vat, 'f', 2), QStringLiteral("946.08"));
    }

    // The demo company's year is enough for reports of several pages, and
    // its statements end where its ageing stands.
    void demoYear()
    {
        // The demo company is built in a temporary directory, so the test depends on nothing
        // outside it and leaves nothing behind.
        QTemporaryDir dir;
        companydb::createDemoCompany(dir.path());
        auto db = companydb::CompanyDb::open(QDir(dir.path()).filePath(QStringLiteral("demo.db")));
        // Today's date in the same day-month-year form the ageing takes, upper-cased to match rows
        // such as 30-JUN-2024.
        const QString today = QDate::currentDate().toString(QStringLiteral("dd-MMM-yyyy")).toUpper();
        // Passes every parameter as a text value straight to the database's call.
        auto call = [&](std::initializer_list<std::pair<const char*, QString>> values) {
            companydb::Params p;
            for (const auto& [name, v] : values) p.set(QString::fromLatin1(name), Value::text(v));
            return db->call(QStringLiteral("zebRepPagosCxP"), p);
        };
        // Runs the checks once for local suppliers in Q and once for foreign suppliers in US$.
        for (const auto& [currency, type] : {std::pair{"Q", "L"}, std::pair{"US$", "E"}}) {
            const RowSet detail = call({{"Opcion", "07"}, {"IdProveedor", ""}, {"IdMoneda", currency}, {"Tipo", type},
                                        {"TipoTran", "C"}, {"Fecha", today}});
            const RowSet summary = call({{"Opcion", "08"}, {"IdProveedor", ""}, {"IdMoneda", currency}, {"Tipo", type},
                                         {"TipoTran", "C"}, {"Fecha", today}});
            // The demo data must hold more than ten open documents, enough for a multi-page
            // ageing.
            QVERIFY(detail.size() > 10);
            qint64 total = 0, summed = 0;
            for (int r = 0; r < detail.size(); ++r) total += cents(detail.at(r, QStringLiteral("Saldo")));
            for (int r = 0; r < summary.size(); ++r) summed += cents(summary.at(r, QStringLiteral("Saldo")));
            // As with the fixture, the summary's balances must add up, in cents, to the detail's.
            QCOMPARE(summed, total);
            // The statement covers the last two years; its sum of Saldo plus Cargos minus Abonos
            // gives the closing balance over all suppliers in this currency.
            const QString from = QDate::currentDate().addYears(-2).toString(Qt::ISODate);
            const RowSet statementRows = call({{"Opcion", "06"}, {"IdMoneda", currency}, {"IdProveedor", ""},
                                               {"fInicial", from}, {"fFinal", QDate::currentDate().toString(Qt::ISODate)}});
            qint64 closing = 0;
            for (int r = 0; r < statementRows.size(); ++r)
                closing += cents(statementRows.at(r, QStringLiteral("Saldo"))) + cents(statementRows.at(r, QStringLiteral("Cargos")))
                    - cents(statementRows.at(r, QStringLiteral("Abonos")));
            // The statement also counts the credit notes not yet applied.
            const qint64 notes = cents(db->execSql(QStringLiteral(
                "SELECT total(x.Saldo) FROM PagosCxPEnc x JOIN DocumentosGastos t ON t.IdDocGasto = x.IdDocGasto "
                "WHERE t.NotaCredito = 1 AND x.Estado = 'V' AND x.IdMoneda = ?"), {Value::text(QString::fromLatin1(currency))}).at(0, 0));
            // Suppliers of the other kind may bill in this currency too.
            const RowSet other = call({{"Opcion", "08"}, {"IdProveedor", ""}, {"IdMoneda", currency},
                                       {"Tipo", QLatin1String(type) == QLatin1String("L") ? "E" : "L"}, {"TipoTran", "C"},
                                       {"Fecha", today}});
            qint64 otherTotal = 0;
            for (int r = 0; r < other.size(); ++r) otherTotal += cents(other.at(r, QStringLiteral("Saldo")));
            // The statement spans both supplier types, so it must equal both ageings less the open
            // credit notes; for example, ageings of 5000.00 and 300.00 with 200.00 of notes close
            // at 5100.00.
            QCOMPARE(closing, total + otherTotal - notes);
            // The page-count checks run only for local currency, feeding the same rows the
            // assertions above used to the report layouts.
            if (QLatin1String(currency) == QLatin1String("Q")) {
                arRep_CxPDetallado ageingLayout;
                QVERIFY(ageingLayout.run(detail).pageCount() > 1);
                arRep_EstadoCuenta statementLayout;
                QVERIFY(statementLayout.run(statementRows).pageCount() > 3);
            }
        }
        const RowSet paid = call({{"Opcion", "01"}, {"IdProveedor", ""},
                                  {"fInicial", QDate::currentDate().addYears(-1).toString(Qt::ISODate)},
                                  {"fFinal", QDate::currentDate().toString(Qt::ISODate)}});
        // Over the last year the demo holds more than a hundred applied payment rows, and their
        // layout must span more than three pages.
        QVERIFY(paid.size() > 100);
        arRep_DetalleAbonos paidLayout;
        QVERIFY(paidLayout.run(paid).pageCount() > 3);
    }
};

// Sets up the entry point for this test class; the moc file included after it supplies the
// meta-object code that Q_OBJECT needs when the class is declared in a .cpp file.
KELO_TEST_MAIN(TestReportProcedures)
#include "test_report_procedures.moc"
