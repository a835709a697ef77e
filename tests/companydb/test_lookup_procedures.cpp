/*
 * Runs the company database's look-up and maintenance procedures through RunCommand and compares
 * the codes they return, case by case. Small builders make the ExecText command for each
 * procedure, fixture seeds a fresh TestCompany with rows chosen to probe edge cases, and column
 * flattens one result column into a list. The data-driven cases feed search texts with quotes,
 * percent signs, underscores, accents and blanks, all of which must match literally. The last case
 * skips TestCompany: it creates the demo company in a temporary directory, points the login
 * state's connection string at that file, and resets the login state before and after.
 */
#include "companydb/CompanyDb.h"
#include "companydb/DemoCompany.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/LoginState.h"
#include "support/TestCompany.h"
#include "support/TestMain.h"
#include <QDir>
#include <QTemporaryDir>

using namespace kelo;

namespace {

// Reads the named column of every row as text, in row order, so the comparisons check the
// procedure's ordering as well as which rows came back; an empty RowSet gives an empty list.
QStringList column(const RowSet& rs, const QString& name)
{
    QStringList out;
    for (int r = 0; r < rs.size(); ++r) out << rs.at(r, name).toString();
    return out;
}

// Option 04 of the supplier procedure; supplierSearch_data expects it to match code, name, legal
// name and tax id, ignoring case, accents and surrounding blanks.
ExecText supplierSearch(const QString& text)
{
    return ExecText::proc(QStringLiteral("zebGetProveedores"), QStringLiteral("EXEC"))
        .text(QStringLiteral("OPCION"), QStringLiteral("04"))
        .text(QStringLiteral("Consulta"), text, QStringLiteral(" = "));
}

// The country search under option C; the cases expect it to match codes and names without regard
// to accents.
ExecText countrySearch(const QString& text)
{
    return ExecText::proc(QStringLiteral("zebGetPaises"))
        .opt(QStringLiteral("C"), QStringLiteral(" = "))
        .text(QStringLiteral("Consulta"), text);
}

// The option is passed through as given, 03 or 05 in these tests, and the filter text goes in as
// Cuenta.
ExecText accounts(const QString& option, const QString& filter)
{
    return ExecText::proc(QStringLiteral("zebGetContaCuentas")).opt(option).text(QStringLiteral("Cuenta"), filter);
}

// Option 07 links an expense to a supplier. The expense goes through numText, while the supplier
// goes through text as the other keys do.
ExecText addExpense(const QString& supplier, const QString& expense)
{
    return ExecText::proc(QStringLiteral("zebSetProveedores"))
        .opt(QStringLiteral("07"))
        .text(QStringLiteral("IdProveedor"), supplier)
        .numText(QStringLiteral("IdGasto"), expense);
}

// Option 03 of the branches procedure; dimensions expects only branch 01, so the inactive branch
// 09 must be left out.
ExecText branches() { return ExecText::proc(QStringLiteral("zebGetContaSucursales")).opt(QStringLiteral("03")); }

// The cost centres of one branch; dimensions expects them sorted by code, although fixture inserts
// 20 before 10.
ExecText costCentres(const QString& branch)
{
    return ExecText::proc(QStringLiteral("zebGetContaCentroCosto"))
        .opt(QStringLiteral("03"))
        .text(QStringLiteral("IdSucursal"), branch);
}

// The sections of one cost centre within one branch; both keys must be given for any rows to come
// back.
ExecText sections(const QString& branch, const QString& costCentre)
{
    return ExecText::proc(QStringLiteral("zebGetContaSecciones"))
        .opt(QStringLiteral("03"), QStringLiteral(" = "))
        .text(QStringLiteral("IdSucursal"), branch)
        .text(QStringLiteral("IdCentroCosto"), costCentre);
}

// Every row here is a probe. P2's name holds a quote. P3's name holds a percent sign and an
// accent, and P3 is inactive but still listed. Account 11 has Detalle 0, so the posting lists drop
// it. Account 110102001 has UsoDocumentos 0, so option 05 drops it. Cost centres and sections are
// inserted out of code order, which tests the sorting.
void fixture(test::TestCompany& co)
{
    co.sql(QStringLiteral(R"(
        INSERT INTO Paises (IdPais, Nombre) VALUES ('GT', 'GUATEMALA'), ('MX', 'MÉXICO'), ('PE', 'PERÚ');
        INSERT INTO Monedas (IdMoneda, Descripcion, Tasa, Local) VALUES ('Q', 'QUETZALES', 1, 1), ('US$', 'DOLARES', 7.75, 0);
        INSERT INTO Gastos (IdGasto, Descripcion) VALUES (3, 'ENERGIA'), (4, 'TELEFONO');
        INSERT INTO Proveedores (IdProveedor, Nombre, RazonSocial, Nit, IdMoneda, Activo) VALUES
            ('P1', 'ACME', 'ACME DE GUATEMALA, S.A.', '1234-5', 'Q', 'S'),
            ('P2', 'O''BRIEN & CIA', NULL, NULL, 'Q', 'S'),
            ('P3', 'PAPELERÍA 50% OFF', NULL, '777', 'US$', 'N');
        INSERT INTO ContaCuentas (IdCuenta, Cuenta, Nivel, Detalle, TipoCuenta, UsoDocumentos) VALUES
            ('11', 'ACTIVO CORRIENTE', 2, 0, 'ACTIVO', 1),
            ('110101001', 'CAJA GENERAL', 5, 1, 'ACTIVO', 1),
            ('110102001', 'BANCO DE AHORRO', 5, 1, 'ACTIVO', 0),
            ('610101001', 'ENERGÍA ELÉCTRICA', 5, 1, 'GASTOS', 1);
        INSERT INTO ContaSucursales (IdSucursal, Sucursal, Activo) VALUES ('01', 'CENTRAL', 1), ('09', 'CERRADA', 0);
        INSERT INTO ContaCentroCosto (IdSucursal, IdCentroCosto, CentroCosto) VALUES
            ('01', '20', 'VENTAS'), ('01', '10', 'ADMINISTRACIÓN');
        INSERT INTO ContaSecciones (IdSucursal, IdCentroCosto, IdSeccion, Seccion) VALUES
            ('01', '10', 'B', 'COMPRAS'), ('01', '10', 'A', 'CONTABILIDAD'), ('01', '20', 'A', 'MOSTRADOR');
    )"));
}

} // namespace

class TestLookupProcedures : public QObject {
    Q_OBJECT

private slots:
    // Empty text lists all three, ordered by name: ACME, O'BRIEN, PAPELERÍA. Because % is taken
    // literally it matches only P3's name, and _ matches no supplier at all.
    void supplierSearch_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("empty: all, by name") << "" << QStringList{"P1", "P2", "P3"};
        QTest::newRow("name, lower case") << "acme" << QStringList{"P1"};
        QTest::newRow("legal name") << "guatemala" << QStringList{"P1"};
        QTest::newRow("tax id") << "777" << QStringList{"P3"};
        QTest::newRow("code") << "p2" << QStringList{"P2"};
        QTest::newRow("quote") << "o'b" << QStringList{"P2"};
        QTest::newRow("percent") << "50%" << QStringList{"P3"};
        QTest::newRow("percent alone is no wildcard") << "%" << QStringList{"P3"};
        QTest::newRow("underscore is no wildcard") << "_" << QStringList{};
        QTest::newRow("accent blind") << "papeleria" << QStringList{"P3"};
        QTest::newRow("blanks around") << "  acme  " << QStringList{"P1"};
    }

    // Each row builds its own company, so fixture's inserts never meet rows left by an earlier
    // row. The Nombre check makes sure the result keeps its name column as well as the codes.
    void supplierSearch()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, codes);
        test::TestCompany co;
        fixture(co);
        RowSet rs = RunCommand(::supplierSearch(text));
        QCOMPARE(column(rs, QStringLiteral("IdProveedor")), codes);
        QVERIFY(rs.columnIndex(QStringLiteral("Nombre")) >= 0);
    }

    // A lone quote must come back as an empty list, not a broken statement.
    void countrySearch_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("empty") << "" << QStringList{"GT", "MX", "PE"};
        QTest::newRow("accent blind") << "peru" << QStringList{"PE"};
        QTest::newRow("code") << "mx" << QStringList{"MX"};
        QTest::newRow("quote") << "'" << QStringList{};
    }

    void countrySearch()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, codes);
        test::TestCompany co;
        fixture(co);
        RowSet rs = RunCommand(::countrySearch(text));
        QCOMPARE(column(rs, QStringLiteral("IdPais")), codes);
        QVERIFY(rs.columnIndex(QStringLiteral("Nombre")) >= 0);
    }

    // Option 03 lists the posting accounts; 05 leaves out those closed to
    // document lines. The text finds names and codes (separators left out).
    void accountLists_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("codes");
        // Account 11 appears in no row because it is not a detail account. The filter 1-1-01
        // reduces to the prefix 1101 and so finds both accounts beginning 1101. The filter 1101010
        // matches 110101001 but not 110102001.
        QTest::newRow("03 all") << "03" << "" << QStringList{"110101001", "110102001", "610101001"};
        QTest::newRow("05 all") << "05" << "" << QStringList{"110101001", "610101001"};
        QTest::newRow("05 name closed to documents") << "05" << "banco" << QStringList{};
        QTest::newRow("03 name accent blind") << "03" << "electrica" << QStringList{"610101001"};
        QTest::newRow("03 code in mask form") << "03" << "1-1-01" << QStringList{"110101001", "110102001"};
        QTest::newRow("03 code digits") << "03" << "1101010" << QStringList{"110101001"};
        QTest::newRow("03 quote") << "03" << "'" << QStringList{};
        QTest::newRow("03 percent") << "03" << "%" << QStringList{};
    }

    // Besides the codes, the result must carry the Cuenta and TipoCuenta columns.
    void accountLists()
    {
        QFETCH(QString, option);
        QFETCH(QString, filter);
        QFETCH(QStringList, codes);
        test::TestCompany co;
        fixture(co);
        RowSet rs = RunCommand(accounts(option, filter));
        QCOMPARE(column(rs, QStringLiteral("IdCuenta")), codes);
        QVERIFY(rs.columnIndex(QStringLiteral("Cuenta")) >= 0);
        QVERIFY(rs.columnIndex(QStringLiteral("TipoCuenta")) >= 0);
    }

    void accountNameStillAnswers()
    {
        test::TestCompany co;
        fixture(co);
        // The code is given in mask form, and the call must still resolve it to account 110101001.
        QCOMPARE(GetAccountName(QStringLiteral("1-1-01-01-001")), QStringLiteral("CAJA GENERAL"));
    }

    // A default expense is added once; an unknown supplier or expense is refused.
    void addDefaultExpense_data()
    {
        QTest::addColumn<QString>("supplier");
        QTest::addColumn<QString>("expense");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QStringList>("list");
        QTest::newRow("added") << "P1" << "4" << "" << QStringList{"3", "4"};
        QTest::newRow("already there") << "P1" << "3" << "" << QStringList{"3"};
        QTest::newRow("unknown supplier") << "P9" << "4" << "EL PROVEEDOR NO EXISTE" << QStringList{"3"};
        QTest::newRow("supplier with a quote") << "P1'" << "4" << "EL PROVEEDOR NO EXISTE" << QStringList{"3"};
        QTest::newRow("unknown expense") << "P1" << "99" << "EL GASTO NO EXISTE" << QStringList{"3"};
    }

    void addDefaultExpense()
    {
        QFETCH(QString, supplier);
        QFETCH(QString, expense);
        QFETCH(QString, error);
        QFETCH(QStringList, list);
        test::TestCompany co;
        fixture(co);
        co.sql(QStringLiteral("INSERT INTO ProveedoresGastos (IdProveedor, IdGasto) VALUES ('P1', 3)"));
        // ErrorText of a successful run is the empty string, which is why the accepted rows carry
        // "".
        QCOMPARE(ErrorText(RunCommand(addExpense(supplier, expense))), error);
        RowSet rs = RunCommand(ExecText::proc(QStringLiteral("zebGetProveedores"))
                                   .opt(QStringLiteral("06"))
                                   .text(QStringLiteral("IdProveedor"), QStringLiteral("P1")));
        QCOMPARE(column(rs, QStringLiteral("IdGasto")), list);
        // Row 0 is expense 3 in every case, so the listing must be ordered by IdGasto.
        QCOMPARE(rs.at(0, QStringLiteral("Gasto")).toString(), QStringLiteral("ENERGIA"));
        // Counting the whole table shows that no other supplier gained a row, for example under
        // the unknown or quoted supplier keys.
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM ProveedoresGastos")), QString::number(list.size()));
    }

    // Branches, the cost centres of one and the sections of one cost centre;
    // an empty or unknown key answers no rows, without an error.
    void dimensions()
    {
        test::TestCompany co;
        fixture(co);
        RowSet b = RunCommand(branches());
        QCOMPARE(column(b, QStringLiteral("IdSucursal")), QStringList{QStringLiteral("01")});
        QCOMPARE(column(b, QStringLiteral("Sucursal")), QStringList{QStringLiteral("CENTRAL")});
        RowSet c = RunCommand(costCentres(QStringLiteral("01")));
        QCOMPARE(column(c, QStringLiteral("IdCentroCosto")), (QStringList{QStringLiteral("10"), QStringLiteral("20")}));
        QCOMPARE(column(c, QStringLiteral("CentroCosto")),
                 (QStringList{QStringLiteral("ADMINISTRACIÓN"), QStringLiteral("VENTAS")}));
        // An empty key and a key holding a quote both answer zero rows rather than failing.
        QCOMPARE(RunCommand(costCentres(QString())).size(), 0);
        QCOMPARE(RunCommand(costCentres(QStringLiteral("01'"))).size(), 0);
        RowSet s = RunCommand(sections(QStringLiteral("01"), QStringLiteral("10")));
        QCOMPARE(column(s, QStringLiteral("IdSeccion")), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
        QCOMPARE(column(s, QStringLiteral("Seccion")),
                 (QStringList{QStringLiteral("CONTABILIDAD"), QStringLiteral("COMPRAS")}));
        RowSet none = RunCommand(sections(QStringLiteral("01"), QString()));
        QCOMPARE(none.size(), 0);
        // Even with no rows, the result still carries its columns.
        QVERIFY(none.columnIndex(QStringLiteral("IdSeccion")) >= 0);
    }

    // The demo company answers every call of the look-ups with believable data.
    void demoAnswers()
    {
        // The directory, and the demo database in it, is removed when dir goes out of scope at the
        // end of the case.
        QTemporaryDir dir;
        companydb::createDemoCompany(dir.path());
        // Clears whatever login state an earlier case left, so the connection string set below is
        // the only one in effect.
        resetLoginState();
        ls().ConnectionString = QStringLiteral("Provider=SQLOLEDB.1;Data Source=file:%1")
                                    .arg(QDir(dir.path()).filePath(QStringLiteral("demo.db")));
        // An empty text lists every supplier of the company.
        QCOMPARE(RunCommand(::supplierSearch(QString())).size(),
                 int(RunCommand(ExecText::sql(QStringLiteral("SELECT count(*) AS n FROM Proveedores"))).at(0, 0).toInt()));
        // The demo must hold at least 12 suppliers, and at least two of them priced in dollars.
        QVERIFY(RunCommand(::supplierSearch(QString())).size() >= 12);
        QVERIFY(RunCommand(ExecText::sql(QStringLiteral("SELECT count(*) AS n FROM Proveedores WHERE IdMoneda = 'US$'")))
                    .at(0, 0)
                    .toInt() >= 2);
        QVERIFY(RunCommand(::countrySearch(QString())).size() >= 10);
        // The accent-blind search finds MÉXICO from plain "mexico".
        QVERIFY(RunCommand(::countrySearch(QStringLiteral("mexico"))).size() == 1);
        // Option 05 must drop at least one demo account that option 03 lists.
        QVERIFY(RunCommand(accounts(QStringLiteral("03"), QString())).size() >
                RunCommand(accounts(QStringLiteral("05"), QString())).size());
        // Each of the three flags must be set on at least one detail account, so every dimension
        // has something to ask for.
        for (const char* flag : {"RequiereSucursal", "RequiereCentroCosto", "RequiereSeccion"})
            QVERIFY2(RunCommand(ExecText::sql(QStringLiteral("SELECT count(*) FROM ContaCuentas WHERE Detalle = 1 AND %1 = 1")
                                                  .arg(QString::fromLatin1(flag))))
                             .at(0, 0)
                             .toInt() > 0,
                     flag);
        RowSet b = RunCommand(branches());
        QVERIFY(b.size() >= 2);
        // Walks every branch and each of its cost centres, requiring rows at each level; the
        // failure message names the branch and cost centre that came back empty.
        for (const QString& branch : column(b, QStringLiteral("IdSucursal"))) {
            RowSet c = RunCommand(costCentres(branch));
            QVERIFY2(c.size() > 0, qPrintable(branch));
            for (const QString& cc : column(c, QStringLiteral("IdCentroCosto")))
                QVERIFY2(RunCommand(sections(branch, cc)).size() > 0, qPrintable(branch + QLatin1Char('/') + cc));
        }
        RowSet expenses = RunCommand(ExecText::proc(QStringLiteral("zebGetProveedores"))
                                         .opt(QStringLiteral("06"))
                                         .text(QStringLiteral("IdProveedor"), QStringLiteral("00001")));
        QVERIFY(expenses.size() > 0);
        // Must succeed whether supplier 00001 already has expense 4 or not.
        QCOMPARE(ErrorText(RunCommand(addExpense(QStringLiteral("00001"), QStringLiteral("4")))), QString());
        // Keeps later cases from running against the demo connection.
        resetLoginState();
    }
};

KELO_TEST_MAIN(TestLookupProcedures)
#include "test_lookup_procedures.moc"
