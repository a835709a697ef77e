/*
 * Checks that the demo company's chart of accounts, stored entries and screen postings make
 * accounting sense. It uses one demo database, built once in initTestCase and shared by every test
 * in declaration order. Tests either query it with execSql or call its stored procedures with
 * parameters built by call, and errorOf reads the answer's Error column. Because the database is
 * shared, the postings one test makes are seen by the tests after it.
 */
#include "support/TestMain.h"
#include "companydb/CompanyDb.h"
#include "companydb/DemoCompany.h"
#include <QDir>
#include <QTemporaryDir>

using namespace kelo;

namespace {

// Every parameter set carries Opcion first, then the named values in the order given.
companydb::Params call(const QString& option, std::initializer_list<std::pair<const char*, Value>> values)
{
    companydb::Params p;
    p.set(QStringLiteral("Opcion"), Value::text(option));
    for (const auto& [name, v] : values) p.set(QString::fromLatin1(name), v);
    return p;
}

// Returns empty when the answer has no Error column or no rows, so both of those read as success.
QString errorOf(const RowSet& rs)
{
    const int c = rs.columnIndex(QStringLiteral("Error"));
    return c >= 0 && rs.size() > 0 ? rs.at(0, c).toString() : QString();
}

} // namespace

// The demo company's books: what the demo holds and what its screens post
// make accounting sense.
class TestDemoAccounts : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Opened once in initTestCase and never reset between tests.
    std::unique_ptr<companydb::CompanyDb> m_db;

    // Returns the first column of the first row as text.
    QString scalar(const QString& sql) { return m_db->execSql(sql, {}).at(0, 0).toString(); }

    // Entries that debit and credit one same account.
    QStringList sameAccountBothSides()
    {
        // Groups lines by entry and account. A pair whose debit and credit sums are both above
        // zero puts one account on both sides, and each such pair is returned as a sorted "entry
        // account" string.
        const RowSet rs = m_db->execSql(
            QStringLiteral("SELECT d.IdDiario || ' ' || l.IdCuenta FROM ContaDiario d JOIN ContaDiarioDet l ON l.IdDiario = d.IdDiario "
                           "GROUP BY d.IdDiario, l.IdCuenta HAVING sum(l.Debe) > 0 AND sum(l.Haber) > 0 ORDER BY 1"),
            {});
        QStringList out;
        for (int r = 0; r < rs.size(); ++r) out << rs.at(r, 0).toString();
        return out;
    }

private slots:
    // Builds the demo in a temporary directory that lives as long as the test object.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        companydb::createDemoCompany(m_dir.path());
        m_db = companydb::CompanyDb::open(QDir(m_dir.path()).filePath(QStringLiteral("demo.db")));
        QVERIFY(m_db);
    }

    void documentTypesPointAtTheAccountsAnAccountantExpects_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("account");
        QTest::newRow("invoice") << "FACTURA" << "PROVEEDORES LOCALES";
        QTest::newRow("foreign invoice") << "FACTURA DEL EXTERIOR" << "PROVEEDORES DEL EXTERIOR";
        QTest::newRow("credit note") << "NOTA DE CREDITO" << "REBAJAS Y DESCUENTOS SOBRE COMPRAS";
        QTest::newRow("customs declaration") << "POLIZA DE IMPORTACION (DUCA)"
                                             << "DERECHOS ARANCELARIOS E IVA DE IMPORTACION POR PAGAR";
    }

    // The type must map to exactly one account, with the expected name and Detalle 1.
    void documentTypesPointAtTheAccountsAnAccountantExpects()
    {
        QFETCH(QString, type);
        QFETCH(QString, account);
        const RowSet rs = m_db->execSql(
            QStringLiteral("SELECT c.Cuenta, c.Detalle FROM DocumentosGastos t JOIN ContaCuentas c ON c.IdCuenta = t.IdCuenta "
                           "WHERE t.Descripcion = ?"),
            {Value::text(type)});
        QCOMPARE(rs.size(), 1);
        QCOMPARE(rs.at(0, 0).toString(), account);
        QCOMPARE(rs.at(0, 1).toInt(), 1);
    }

    void everyDocumentTypeHasADetailAccount()
    {
        // Putting Detalle = 1 inside ON keeps every type in the result. A type whose account is
        // missing or has another Detalle then shows a null account and is counted.
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM DocumentosGastos t LEFT JOIN ContaCuentas c "
                                       "ON c.IdCuenta = t.IdCuenta AND c.Detalle = 1 WHERE c.IdCuenta IS NULL")),
                 QStringLiteral("0"));
        // No type that raises a debt credits the rebates, and no credit note the payables.
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM DocumentosGastos t WHERE "
                                       "(t.NotaCredito = 1 AND t.IdCuenta LIKE '2101%') OR (t.NotaCredito = 0 AND t.IdCuenta LIKE '5101%')")),
                 QStringLiteral("0"));
    }

    // Runs before the next test posts anything, so it checks the demo exactly as built.
    void noDemoEntryHasTheSameAccountOnBothSides()
    {
        QCOMPARE(sameAccountBothSides(), QStringList());
    }

    // What the demo's screens post on the main road keeps two different
    // accounts on the two sides of every entry.
    void postedOnTheMainRoadNoEntryHasTheSameAccountOnBothSides()
    {
        // Counts entries first so the number the postings add can be measured.
        const int before = scalar(QStringLiteral("SELECT count(*) FROM ContaDiario")).toInt();

        // A credit note of the demo's credit-note type.
        RowSet nc = m_db->call(QStringLiteral("zebSetPagosCxP"),
                               call(QStringLiteral("16"), {{"IdProveedor", Value::text(QStringLiteral("00001"))},
                                                           {"IdMoneda", Value::text(QStringLiteral("Q"))},
                                                           {"Serie", Value::text(QStringLiteral("NC"))},
                                                           {"Numero", Value::text(QStringLiteral("501"))},
                                                           {"Fecha", Value::dateTime(QDateTime(QDate(2024, 4, 22), QTime(0, 0)))},
                                                           {"Valor", Value::number(50)},
                                                           {"IdDocGasto", Value::number(6)},
                                                           {"CreditoFiscal", Value::text(QStringLiteral("S"))},
                                                           {"Observaciones", Value::text(QStringLiteral("Descuento por pronto pago"))},
                                                           {"IdUsuario", Value::text(QStringLiteral("demo"))}}));
        // Option 16 saves a credit note of 50 with document type 6 and returns the new entry's id.
        QCOMPARE(errorOf(nc), QString());
        const QString entry = nc.at(0, QStringLiteral("IdDiario")).toString();
        const RowSet lines = m_db->execSql(
            QStringLiteral("SELECT c.Cuenta, l.Debe, l.Haber FROM ContaDiarioDet l JOIN ContaCuentas c ON c.IdCuenta = l.IdCuenta "
                           "WHERE l.IdDiario = ? ORDER BY l.Linea"),
            {Value::text(entry)});
        // Three lines: 50 debited to local payables, then credited as 44.64 to rebates and 5.36 to
        // VAT credit, and 44.64 + 5.36 = 50.
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.at(0, 0).toString(), QStringLiteral("PROVEEDORES LOCALES"));
        QCOMPARE(lines.at(0, 1).toDouble(), 50.0);
        QCOMPARE(lines.at(1, 0).toString(), QStringLiteral("REBAJAS Y DESCUENTOS SOBRE COMPRAS"));
        QCOMPARE(lines.at(1, 2).toDouble(), 44.64);
        QCOMPARE(lines.at(2, 0).toString(), QStringLiteral("IVA CREDITO FISCAL"));
        QCOMPARE(lines.at(2, 2).toDouble(), 5.36);

        // The payable documents waiting in the validation register.
        for (int id : {101, 103}) {
            // Option 15 validates each waiting document as user demo.
            const RowSet v = m_db->call(QStringLiteral("zebSetPagosCxP"),
                                        call(QStringLiteral("15"), {{"IdCxP", Value::number(id)},
                                                                    {"IdUsuario", Value::text(QStringLiteral("demo"))}}));
            QCOMPARE(errorOf(v), QString());
        }

        // A document moved to a supplier kept in the foreign payables.
        const RowSet t = m_db->call(QStringLiteral("zebSetPagosCxP"),
                                    call(QStringLiteral("12"), {{"IdCxP", Value::number(101)},
                                                                {"IdProveedor", Value::text(QStringLiteral("00009"))},
                                                                {"IdUsuario", Value::text(QStringLiteral("demo"))}}));
        // Option 12 moved document 101 to supplier 00009 without error.
        QCOMPARE(errorOf(t), QString());

        // One credit note, two validations and one move add at least 4 entries, and none of the
        // entries may have an account on both sides.
        QVERIFY(scalar(QStringLiteral("SELECT count(*) FROM ContaDiario")).toInt() >= before + 4);
        QCOMPARE(sameAccountBothSides(), QStringList());
    }

    // A special invoice owes the supplier on the demo's own account for
    // special invoices of its currency, not on the suppliers' accounts,
    // where no payable document stands behind it.
    void specialInvoicesOweOnTheirOwnAccount_data()
    {
        QTest::addColumn<QString>("serie");
        QTest::addColumn<QString>("account");
        QTest::newRow("quetzales") << "FE" << "FACTURAS ESPECIALES POR PAGAR EN QUETZALES";
        QTest::newRow("dollars") << "FX" << "FACTURAS ESPECIALES POR PAGAR EN DOLARES";
    }

    // Saves a special invoice through option 01. The series, FE or FX, decides which currency's
    // account the debt goes to.
    void specialInvoicesOweOnTheirOwnAccount()
    {
        QFETCH(QString, serie);
        QFETCH(QString, account);
        companydb::Params p = call(QStringLiteral("01"), {{"Serie", Value::text(serie)},
                                                          {"IdProveedor", Value::text(QStringLiteral("00020"))},
                                                          {"Identidad", Value::text(QStringLiteral("2546789010101"))},
                                                          {"TipoCalculo", Value::text(QStringLiteral("D"))},
                                                          {"TipoCompra", Value::text(QStringLiteral("B"))},
                                                          {"IdGasto", Value::number(1)},
                                                          {"Total", Value::number(500)},
                                                          {"IVA", Value::number(53.57)},
                                                          {"ISR", Value::number(22.32)},
                                                          {"Cantidad", Value::number(1)},
                                                          {"Descripcion", Value::text(QStringLiteral("MAIZ BLANCO"))},
                                                          {"IdSucursal", Value::text(QStringLiteral("01"))},
                                                          {"IdCentroCosto", Value::text(QStringLiteral("01"))},
                                                          {"IdSeccion", Value::text(QStringLiteral("01"))},
                                                          {"IdUsuario", Value::text(QStringLiteral("demo"))}});
        const RowSet saved = m_db->call(QStringLiteral("zebSetPagosFacturaEspecial"), p);
        QCOMPARE(errorOf(saved), QString());
        // Picks the line of the invoice's entry whose account starts with 2101. There must be
        // exactly one, with a positive credit, on the account named for the series.
        const RowSet lines = m_db->execSql(
            QStringLiteral("SELECT c.Cuenta, l.IdCuenta, l.Haber FROM FacturaEspecial f JOIN ContaDiarioDet l ON l.IdDiario = f.IdDiario "
                           "JOIN ContaCuentas c ON c.IdCuenta = l.IdCuenta "
                           "WHERE f.Serie = ? AND f.Numero = ? AND l.IdCuenta LIKE '2101%'"),
            {Value::text(serie), saved.at(0, QStringLiteral("Numero"))});
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.at(0, 0).toString(), account);
        QVERIFY(lines.at(0, 2).toDouble() > 0);
        // The account's Detalle and UsoDocumentos are concatenated and must read 1 and 0.
        QCOMPARE(scalar(QStringLiteral("SELECT Detalle || UsoDocumentos FROM ContaCuentas WHERE IdCuenta = '%1'")
                            .arg(lines.at(0, 1).toString())),
                 QStringLiteral("10"));
    }
};

KELO_TEST_MAIN(TestDemoAccounts)
#include "test_demo_accounts.moc"
