/*
 * Tests the payment receipt procedures, which take supplier documents from a receipt header
 * through to posted payable documents and journal entries. Each test seeds a fresh company with
 * fixture and then follows the same order. Option 01 creates a header, option 02 adds a document
 * to it, option 09 adds entry lines to that document, option 10 validates the document's entry,
 * and option 07 validates the whole receipt. That last step writes PagosCxPEnc rows and
 * ContaDiario entries. The helpers in the anonymous namespace build each call as an ExecText.
 * Every later call needs the id an earlier call returned, and an empty Error column means the call
 * succeeded.
 */
#include "support/TestCompany.h"
#include "support/TestMain.h"
#include "companydb/CompanyDb.h"
#include "companydb/DemoCompany.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/LoginState.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace kelo;

namespace {

// The user sent with every header, validation and cancellation. Creator and annulling-user columns
// are compared against it.
const QString kUser = QStringLiteral("ana");

// Suppliers: P1 local with its payable account, P2 without one, P3 inactive,
// P4 billing in dollars. Accounts: 610101001 needs branch and cost centre,
// 610101003 all three dimensions, 610102001 none; 6101 is a heading and
// 110102001 a bank account closed to documents. Document types: 1 taxed
// invoice, 2 untaxed receipt, 3 credit note, 4 an inactive type.
void fixture(test::TestCompany& co, const QString& agency = QStringLiteral("GT"))
{
    // VAT is 12 percent and US$ is at a rate of 7.75; these give the expected amounts in
    // entryLineBuildsDebeAndHaber. ContaFormatoCuentas is the mask that lets an account be sent as
    // 6-1-01-02-001. Expense 2 has an empty account, CuentaIVA points at 110202001, and agency
    // lets purchaseBookSplitInCents seed a company other than GT.
    co.sql(QStringLiteral(
               "INSERT INTO SYSDATA (NOMCORP, IVA, IdAgencia, ContaFormatoCuentas) VALUES ('PRUEBA, S.A.', 12, '%1', '#-#-##-##-###');"
               "INSERT INTO Monedas (IdMoneda, Descripcion, Signo, Tasa, Local) VALUES "
               "  ('Q', 'QUETZALES', 'Q', 1, 1), ('US$', 'DOLARES', 'US$', 7.75, 0);"
               "INSERT INTO ContaCuentas (IdCuenta, Cuenta, Nivel, Detalle, RequiereSucursal, RequiereCentroCosto, RequiereSeccion, UsoDocumentos) VALUES "
               "  ('6101', 'GASTOS DE ADMINISTRACION', 3, 0, 0, 0, 0, 1),"
               "  ('610101001', 'ENERGIA ELECTRICA', 5, 1, 1, 1, 0, 1),"
               "  ('610101003', 'SERVICIOS PROFESIONALES', 5, 1, 1, 1, 1, 1),"
               "  ('610102001', 'PAPELERIA Y UTILES', 5, 1, 0, 0, 0, 1),"
               "  ('110102001', 'BANCO INDUSTRIAL', 5, 1, 0, 0, 0, 0),"
               "  ('110202001', 'IVA CREDITO FISCAL', 5, 1, 0, 0, 0, 1),"
               "  ('210101001', 'PROVEEDORES LOCALES', 5, 1, 0, 0, 0, 1);"
               "INSERT INTO ContaSucursales (IdSucursal, Sucursal) VALUES ('01', 'CENTRAL'), ('02', 'XELA');"
               "INSERT INTO ContaCentroCosto (IdSucursal, IdCentroCosto, CentroCosto) VALUES "
               "  ('01', '01', 'ADMINISTRACION'), ('01', '02', 'VENTAS'), ('02', '01', 'ADMINISTRACION');"
               "INSERT INTO ContaSecciones (IdSucursal, IdCentroCosto, IdSeccion, Seccion) VALUES "
               "  ('01', '01', '01', 'CONTABILIDAD');"
               "INSERT INTO Gastos (IdGasto, Descripcion, IdCuenta) VALUES (1, 'PAPELERIA', '610102001'), (2, 'FLETES', '');"
               "INSERT INTO Proveedores (IdProveedor, Nombre, IdMoneda, CuentaPagos, Activo) VALUES "
               "  ('P1', 'LIBRERIA EL ANGEL', 'Q', '210101001', 'S'),"
               "  ('P2', 'SIN CUENTA', 'Q', NULL, 'S'),"
               "  ('P3', 'INACTIVO', 'Q', '210101001', 'N'),"
               "  ('P4', 'GLOBAL IMPORT', 'US$', '210101001', 'S');"
               "INSERT INTO DocumentosGastos (IdDocGasto, Descripcion, IdCuenta, Impuesto, NotaCredito, Activo) VALUES "
               "  (1, 'FACTURA', '210101001', 'S', 0, 1), (2, 'RECIBO', '210101001', 'N', 0, 1),"
               "  (3, 'NOTA DE CREDITO', '210101001', 'S', 1, 1), (4, 'VALE', '210101001', 'N', 0, 0);"
               "INSERT INTO Parametros (Parametro, Valor) VALUES ('CuentaIVA', '110202001');")
               .arg(agency));
}

// Every procedure reports failure in the first row's Error column, so an empty string here means
// success.
QString err(const RowSet& rs) { return rs.at(0, QStringLiteral("Error")).toString(); }

// Option 01 takes the payment date as text in DD-Mon-YYYY form. Remarks default to empty.
ExecText headerCall(const QString& supplier, const QString& currency, const QString& payDate,
                    const QString& user = kUser, const QString& remarks = QString())
{
    return ExecText::proc(QStringLiteral("zebSetPagosContrasenas"))
        .opt(QStringLiteral("01"))
        .text(QStringLiteral("FPago"), payDate).lead(QStringLiteral(","))
        .text(QStringLiteral("IdUsuario"), user).lead(QStringLiteral(","))
        .text(QStringLiteral("IdProveedor"), supplier).lead(QStringLiteral(","))
        .text(QStringLiteral("IdMoneda"), currency).lead(QStringLiteral(","))
        .text(QStringLiteral("Observaciones"), remarks).lead(QStringLiteral(","));
}

// Option 02 adds one document, of a type from DocumentosGastos, to an existing receipt.
ExecText documentCall(double receipt, double type, const QString& serie, const QString& numero, const QString& date,
                      double value)
{
    return ExecText::proc(QStringLiteral("zebSetPagosContrasenas"))
        .opt(QStringLiteral("02"))
        .num(QStringLiteral("IdDocGasto"), type).lead(QStringLiteral(","))
        .text(QStringLiteral("Serie"), serie).lead(QStringLiteral(","))
        .text(QStringLiteral("Numero"), numero).lead(QStringLiteral(","))
        .text(QStringLiteral("Fecha"), date).lead(QStringLiteral(","))
        .num(QStringLiteral("Valor"), value).lead(QStringLiteral(","))
        .num(QStringLiteral("IdContrasena"), receipt).lead(QStringLiteral(","));
}

// One entry line as option 09 takes it.
struct Line {
    // An expense id. When cuenta is empty, the expense supplies the account.
    double gasto = 0;
    QString cuenta;
    // Branch, cost centre and section, which the chosen account may require.
    QString suc, cc, sec;
    // valorE is the exempt amount and valorG the taxed amount. A line with both at zero is
    // refused.
    double valorE = 0, valorG = 0;
    // The purchase-book split of the taxed amount into goods, services and fuel. Its sum must
    // equal valorG in whole cents.
    double bienes = 0, servicios = 0, combustible = 0;
};

// idTabla is the document's IdTabla as returned by newDocument. The procedure names it IdOrigen.
ExecText lineCall(double idTabla, const Line& l)
{
    return ExecText::proc(QStringLiteral("zebSetPagosContrasenas"))
        .opt(QStringLiteral("09"))
        .num(QStringLiteral("IdOrigen"), idTabla).lead(QStringLiteral(","))
        .num(QStringLiteral("IdGasto"), l.gasto).lead(QStringLiteral(","))
        .text(QStringLiteral("IdCuenta"), l.cuenta).lead(QStringLiteral(","))
        .text(QStringLiteral("IdSucursal"), l.suc).lead(QStringLiteral(","))
        .text(QStringLiteral("IdCentroCosto"), l.cc).lead(QStringLiteral(","))
        .text(QStringLiteral("IdSeccion"), l.sec).lead(QStringLiteral(","))
        .num(QStringLiteral("ValorE"), l.valorE).lead(QStringLiteral(","))
        .num(QStringLiteral("ValorG"), l.valorG).lead(QStringLiteral(","))
        .num(QStringLiteral("vBienes"), l.bienes).lead(QStringLiteral(","))
        .num(QStringLiteral("vServicios"), l.servicios).lead(QStringLiteral(","))
        .num(QStringLiteral("vCombustible"), l.combustible).lead(QStringLiteral(","));
}

// Option 10 checks that a document's entry balances against the document's value. It then marks
// the entry validated, with a posting date and notes.
ExecText validateEntryCall(double idTabla, const QString& date, const QString& notes)
{
    return ExecText::proc(QStringLiteral("zebSetPagosContrasenas"))
        .opt(QStringLiteral("10"))
        .num(QStringLiteral("IdOrigen"), idTabla)
        .text(QStringLiteral("FechaPol"), date).lead(QStringLiteral(","))
        .text(QStringLiteral("Observaciones"), notes).lead(QStringLiteral(","));
}

// Option 07 validates the whole receipt. Every document on it must already have a validated entry.
ExecText validateReceiptCall(double receipt, const QString& user = kUser)
{
    return ExecText::proc(QStringLiteral("zebSetPagosContrasenas"))
        .opt(QStringLiteral("07"))
        .num(QStringLiteral("IdContrasena"), receipt)
        .text(QStringLiteral("IdUsuario"), user).lead(QStringLiteral(","));
}

// Option 06 annuls a receipt with a reason.
ExecText cancelCall(double receipt, const QString& reason, const QString& user = kUser)
{
    return ExecText::proc(QStringLiteral("zebSetPagosContrasenas"))
        .opt(QStringLiteral("06"))
        .num(QStringLiteral("IdContrasena"), receipt)
        .text(QStringLiteral("IdUsuario"), user).lead(QStringLiteral(","))
        .text(QStringLiteral("MotivoAnula"), reason);
}

// Without a key, only the option is sent, as the pending list (02) needs. Otherwise a single
// numeric key is added.
ExecText getReceipts(const QString& option, const char* key = nullptr, double id = 0)
{
    ExecText e = ExecText::proc(QStringLiteral("zebGetPagosContrasenas")).opt(option);
    if (key) e.num(QString::fromLatin1(key), id);
    return e;
}

// zebGetPagosCxP option 01 looks for the same supplier, series, number and type on pending
// receipts and in payables. An empty Error means no duplicate was found.
ExecText duplicateCall(const QString& supplier, const QString& serie, const QString& numero, double type)
{
    return ExecText::proc(QStringLiteral("zebGetPagosCxP"))
        .opt(QStringLiteral("01"))
        .text(QStringLiteral("IdProveedor"), supplier)
        .text(QStringLiteral("Serie"), serie)
        .text(QStringLiteral("Numero"), numero)
        .num(QStringLiteral("IdDocGasto"), type);
}

// For set options that take a single numeric key, such as 12 (delete a line) and 04 (clear an
// entry).
ExecText simple(const QString& option, const char* key, double id)
{
    return ExecText::proc(QStringLiteral("zebSetPagosContrasenas")).opt(option).num(QString::fromLatin1(key), id);
}

int newReceipt(const QString& supplier = QStringLiteral("P1"), const QString& currency = QStringLiteral("Q"))
{
    // The date 30-Apr-2024 and the remarks Notas come back later. They are the due date and the
    // fallback observations of the payable documents the receipt creates.
    RowSet rs = RunCommand(headerCall(supplier, currency, QStringLiteral("30-Apr-2024"), kUser, QStringLiteral("Notas")));
    return int(rs.at(0, QStringLiteral("IdContrasena")).toInt());
}

int newDocument(int receipt, const QString& numero, double value, double type = 1, const QString& serie = QStringLiteral("A"))
{
    RowSet rs = RunCommand(documentCall(receipt, type, serie, numero, QStringLiteral("02-Apr-2024"), value));
    // Returns -1 when the document is refused, so tests can assert a refusal with < 0.
    return err(rs).isEmpty() ? int(rs.at(0, QStringLiteral("IdTabla")).toInt()) : -1;
}

// A document of a new receipt with a complete, validated entry.
int validatedDocument(int receipt, const QString& numero, double value)
{
    // Type 2 is the untaxed receipt. One exempt line equal to the value therefore balances the
    // entry, and validation succeeds.
    const int doc = newDocument(receipt, numero, value, 2);
    Line l;
    l.cuenta = QStringLiteral("610102001");
    l.valorE = value;
    RunCommand(lineCall(doc, l));
    RunCommand(validateEntryCall(doc, QStringLiteral("05-Apr-2024"), QStringLiteral("ok")));
    return doc;
}

// Three parallel lists, one entry per journal line, in the order the procedure returns them.
struct Amounts {
    QStringList accounts;
    QList<double> debe, haber;
};

Amounts entryLines(double idTabla)
{
    // Option 05 lists a document's entry lines.
    RowSet rs = RunCommand(ExecText::proc(QStringLiteral("zebGetPagosContrasenas"))
                               .opt(QStringLiteral("05"), QStringLiteral(" = "))
                               .num(QStringLiteral("IdOrigen"), idTabla));
    Amounts a;
    for (int r = 0; r < rs.size(); ++r) {
        a.accounts << rs.at(r, QStringLiteral("IdCuenta")).toString();
        a.debe << rs.at(r, QStringLiteral("Debe")).toDouble();
        a.haber << rs.at(r, QStringLiteral("Haber")).toDouble();
    }
    return a;
}

} // namespace

class TestPayablesProcedures : public QObject {
    Q_OBJECT
private slots:
    // Checks that receipt headers get consecutive ids and that each field is stored as sent.
    void receiptHeaderIsNumberedAndStored()
    {
        test::TestCompany co;
        fixture(co);
        // The remarks contain an apostrophe, and they must come back unchanged in Observaciones.
        const ExecText call = headerCall(QStringLiteral("P1"), QStringLiteral("Q"), QStringLiteral("30-Apr-2024"), kUser,
                                         QStringLiteral("Entrega de O'Brien"));
        RowSet first = RunCommand(call);
        QCOMPARE(err(first), QString());
        // The date may also travel as a date value.
        RowSet second = RunCommand(ExecText::proc(QStringLiteral("zebSetPagosContrasenas"))
                                       .opt(QStringLiteral("01"))
                                       .date(QStringLiteral("FPago"), QDate(2024, 5, 2))
                                       .text(QStringLiteral("IdUsuario"), kUser)
                                       .text(QStringLiteral("IdProveedor"), QStringLiteral("P4"))
                                       .text(QStringLiteral("IdMoneda"), QStringLiteral("US$"))
                                       .text(QStringLiteral("Observaciones"), QString()));
        QCOMPARE(err(second), QString());
        const int a = int(first.at(0, QStringLiteral("IdContrasena")).toInt());
        QVERIFY(a > 0);
        // Ids run on from each other: the second header gets the first id plus one.
        QCOMPARE(int(second.at(0, QStringLiteral("IdContrasena")).toInt()), a + 1);
        RowSet stored = co.query(QStringLiteral("SELECT IdProveedor, IdMoneda, FPago, Observaciones, Estado, IdUsuarioCrea, FechaO "
                                                "FROM PagosContrasenas WHERE IdContrasena = ?"),
                                 {Value::number(a)});
        QCOMPARE(stored.at(0, 0).toString(), QStringLiteral("P1"));
        QCOMPARE(stored.at(0, 2).toDateTime().date(), QDate(2024, 4, 30));
        QCOMPARE(stored.at(0, 3).toString(), QStringLiteral("Entrega de O'Brien"));
        // A new receipt starts in state P, pending.
        QCOMPARE(stored.at(0, 4).toString(), QStringLiteral("P"));
        QCOMPARE(stored.at(0, 5).toString(), kUser);
        // FechaO is the creation time, so it must lie within two minutes of now.
        QVERIFY(stored.at(0, 6).toDateTime().secsTo(QDateTime::currentDateTime()) < 120);
        // A date sent as a QDate reads back in the same DD-Mon-YYYY text as one sent as text.
        QCOMPARE(co.scalar(QStringLiteral("SELECT FPago FROM PagosContrasenas WHERE IdContrasena = ?"), {Value::number(a + 1)}),
                 QStringLiteral("02-May-2024"));
    }

    void receiptHeaderRefusals_data()
    {
        QTest::addColumn<QString>("supplier");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("error");
        QTest::newRow("no supplier") << "" << "Q" << "30-Apr-2024" << "ana" << "Seleccione un Proveedor";
        QTest::newRow("unknown supplier") << "ZZ" << "Q" << "30-Apr-2024" << "ana" << "El proveedor no existe";
        QTest::newRow("inactive supplier") << "P3" << "Q" << "30-Apr-2024" << "ana" << "El proveedor está inactivo";
        // A currency of one blank counts as no currency at all.
        QTest::newRow("no currency") << "P1" << " " << "30-Apr-2024" << "ana" << "Seleccione una Moneda";
        QTest::newRow("unknown currency") << "P1" << "EUR" << "30-Apr-2024" << "ana" << "La moneda no existe";
        // 31 February does not exist, so the date is refused rather than rolled over.
        QTest::newRow("bad date") << "P1" << "Q" << "31-Feb-2024" << "ana" << "La fecha de pago no es valida";
        QTest::newRow("no user") << "P1" << "Q" << "30-Apr-2024" << "" << "El usuario es obligatorio";
    }
    void receiptHeaderRefusals()
    {
        QFETCH(QString, supplier);
        QFETCH(QString, currency);
        QFETCH(QString, date);
        QFETCH(QString, user);
        QFETCH(QString, error);
        test::TestCompany co;
        fixture(co);
        RowSet rs = RunCommand(headerCall(supplier, currency, date, user));
        QCOMPARE(err(rs), error);
        // A refused header returns no id and writes no row.
        QVERIFY(rs.at(0, QStringLiteral("IdContrasena")).isNull());
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM PagosContrasenas")), QStringLiteral("0"));
    }

    void receiptDocumentIsStored()
    {
        test::TestCompany co;
        fixture(co);
        const int receipt = newReceipt();
        const ExecText call = documentCall(receipt, 1, QStringLiteral("A"), QStringLiteral("001-22"),
                                           QStringLiteral("02-Apr-2024"), 1234.5);
        RowSet rs = RunCommand(call);
        QCOMPARE(err(rs), QString());
        RowSet lines = RunCommand(getReceipts(QStringLiteral("03"), "IdContrasena", receipt));
        QCOMPARE(lines.size(), 1);
        // The column order is part of the contract with the client grid.
        QCOMPARE(lines.columnNames(), QStringList({"IdTabla", "IdDocGasto", "Documento", "Serie", "Numero", "Fecha", "Valor",
                                                   "Validada", "FechaPol", "Observaciones"}));
        QCOMPARE(lines.at(0, QStringLiteral("IdTabla")).toInt(), rs.at(0, QStringLiteral("IdTabla")).toInt());
        QCOMPARE(lines.at(0, QStringLiteral("Documento")).toString(), QStringLiteral("FACTURA"));
        QCOMPARE(lines.at(0, QStringLiteral("Fecha")).toDateTime().date(), QDate(2024, 4, 2));
        QCOMPARE(lines.at(0, QStringLiteral("Valor")).toDouble(), 1234.5);
        // Validada stays empty until the document's entry is validated. After that it reads "*",
        // as in validatingADocumentEntry.
        QCOMPARE(lines.at(0, QStringLiteral("Validada")).toString(), QString());
        // FechaPol stays null until the entry is validated.
        QVERIFY(lines.at(0, QStringLiteral("FechaPol")).isNull());
    }

    void receiptDocumentRefusals_data()
    {
        QTest::addColumn<int>("receiptKind");   // 0 pending, 1 unknown, 2 validated, 3 annulled
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("serie");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("date");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("error");
        // counted tells whether the refusal adds one to the receipt's LineasRechazadas. Refusals
        // about the receipt itself (unknown, validated, annulled) do not.
        QTest::addColumn<bool>("counted");
        const QString ok = QStringLiteral("02-Apr-2024");
        QTest::newRow("unknown receipt") << 1 << 1 << "A" << "9" << ok << 10.0 << "La contraseña no existe" << false;
        QTest::newRow("validated receipt") << 2 << 1 << "A" << "9" << ok << 10.0 << "La contraseña ya fue validada" << false;
        QTest::newRow("annulled receipt") << 3 << 1 << "A" << "9" << ok << 10.0 << "La contraseña está anulada" << false;
        QTest::newRow("unknown type") << 0 << 99 << "A" << "9" << ok << 10.0 << "Debe seleccionar un documento" << true;
        // Type 3 is a credit note and type 4 is inactive. Both are refused with the same message
        // as an unknown type.
        QTest::newRow("credit-note type") << 0 << 3 << "A" << "9" << ok << 10.0 << "Debe seleccionar un documento" << true;
        QTest::newRow("inactive type") << 0 << 4 << "A" << "9" << ok << 10.0 << "Debe seleccionar un documento" << true;
        QTest::newRow("blank number") << 0 << 1 << "A" << "  " << ok << 10.0 << "El numero es obligatorio" << true;
        // 21 characters, one over the 20 allowed.
        QTest::newRow("long series") << 0 << 1 << QString(21, 'S') << "9" << ok << 10.0
                                     << "La serie no puede tener mas de 20 caracteres" << true;
        QTest::newRow("bad date") << 0 << 1 << "A" << "9" << "30-Feb-2024" << 10.0 << "Ingrese una fecha valida de factura" << true;
        QTest::newRow("zero value") << 0 << 1 << "A" << "9" << ok << 0.0 << "El valor debe ser mayor a cero" << true;
        // 0.004 is less than a cent, so it counts as zero.
        QTest::newRow("below a cent") << 0 << 1 << "A" << "9" << ok << 0.004 << "El valor debe ser mayor a cero" << true;
        QTest::newRow("negative value") << 0 << 1 << "A" << "9" << ok << -5.0 << "El valor debe ser mayor a cero" << true;
        // Series " a " matches the earlier "A" once trimmed and compared without regard to case.
        // The message's %1 becomes the earlier receipt's id.
        QTest::newRow("same document again, other case") << 0 << 1 << " a " << "100" << ok << 10.0
                                                         << "El documento ya fue ingresado en la contraseña No. %1" << true;
    }
    void receiptDocumentRefusals()
    {
        QFETCH(int, receiptKind);
        QFETCH(int, type);
        QFETCH(QString, serie);
        QFETCH(QString, numero);
        QFETCH(QString, date);
        QFETCH(double, value);
        QFETCH(QString, error);
        QFETCH(bool, counted);
        test::TestCompany co;
        fixture(co);
        // An earlier receipt holds document A-100, so the duplicate row has something to match.
        const int earlier = newReceipt();
        QVERIFY(newDocument(earlier, QStringLiteral("100"), 50) > 0);
        int receipt = newReceipt();
        // 999 is an id that no receipt in the fresh company has.
        if (receiptKind == 1) receipt = 999;
        // States are set directly in the table, so no validation or annulment work is needed to
        // reach them.
        if (receiptKind == 2) co.sql(QStringLiteral("UPDATE PagosContrasenas SET Estado = 'V' WHERE IdContrasena = %1").arg(receipt));
        if (receiptKind == 3) co.sql(QStringLiteral("UPDATE PagosContrasenas SET Estado = 'A' WHERE IdContrasena = %1").arg(receipt));
        if (error.contains(QLatin1String("%1"))) error = error.arg(earlier);
        RowSet rs = RunCommand(documentCall(receipt, type, serie, numero, date, value));
        QCOMPARE(err(rs), error);
        QVERIFY(rs.at(0, QStringLiteral("IdTabla")).isNull());
        // No refused document may reach PagosContrasenasDet.
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM PagosContrasenasDet WHERE IdContrasena = ?"), {Value::number(receipt)}),
                 QStringLiteral("0"));
        // coalesce gives 0 when no receipt row exists, so the unknown-receipt row reads 0.
        QCOMPARE(co.scalar(QStringLiteral("SELECT coalesce(max(LineasRechazadas), 0) FROM PagosContrasenas WHERE IdContrasena = ?"),
                           {Value::number(receipt)}),
                 counted ? QStringLiteral("1") : QStringLiteral("0"));
    }

    void duplicateCheck_data()
    {
        QTest::addColumn<QString>("supplier");
        QTest::addColumn<QString>("serie");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("error");
        // Names receipt No. 1, which is why the test below first checks that its first receipt
        // gets id 1.
        const QString pending = QStringLiteral("El documento ya fue ingresado en la contraseña No. 1");
        const QString payable = QStringLiteral("El documento ya esta registrado en las cuentas por pagar del proveedor");
        QTest::newRow("pending receipt") << "P1" << "A" << "100" << 1 << pending;
        // Lower case and surrounding blanks in series and number still match A-100.
        QTest::newRow("case and blanks do not matter") << "P1" << "a " << " 100" << 1 << pending;
        QTest::newRow("other type") << "P1" << "A" << "100" << 2 << "";
        QTest::newRow("other supplier") << "P4" << "A" << "100" << 1 << "";
        QTest::newRow("other series") << "P1" << "B" << "100" << 1 << "";
        // X-300 sits on an annulled receipt, so it no longer blocks a new entry.
        QTest::newRow("annulled receipt does not count") << "P1" << "X" << "300" << 1 << "";
        // C-200 is a payable in state V and blocks a new entry; C-201 is in state A and does not.
        QTest::newRow("payable document") << "P1" << "C" << "200" << 1 << payable;
        QTest::newRow("annulled payable document") << "P1" << "C" << "201" << 1 << "";
        // A quote inside the number is taken as part of the text and matches nothing.
        QTest::newRow("quote in the number") << "P1" << "A" << "1'00" << 1 << "";
    }
    void duplicateCheck()
    {
        QFETCH(QString, supplier);
        QFETCH(QString, serie);
        QFETCH(QString, numero);
        QFETCH(int, type);
        QFETCH(QString, error);
        test::TestCompany co;
        fixture(co);
        const int receipt = newReceipt();
        // The pending message names receipt 1, so the first receipt of a fresh company must get id
        // 1.
        QCOMPARE(receipt, 1);
        newDocument(receipt, QStringLiteral("100"), 10);
        const int annulled = newReceipt();
        newDocument(annulled, QStringLiteral("300"), 10, 1, QStringLiteral("X"));
        QCOMPARE(err(RunCommand(cancelCall(annulled, QStringLiteral("Error de captura")))), QString());
        // Two payables are written straight into PagosCxPEnc: one valid and one annulled, the
        // latter with balance 0.
        co.sql(QStringLiteral("INSERT INTO PagosCxPEnc (IdProveedor, IdDocGasto, IdMoneda, Serie, Numero, Fecha, Vence, Valor, Saldo, Estado) VALUES "
                              "('P1', 1, 'Q', 'C', '200', '2024-01-01', '2024-01-31', 10, 10, 'V'),"
                              "('P1', 1, 'Q', 'C', '201', '2024-01-01', '2024-01-31', 10, 0, 'A')"));
        QCOMPARE(err(RunCommand(duplicateCall(supplier, serie, numero, type))), error);
    }

    void pendingListAndReprint()
    {
        test::TestCompany co;
        fixture(co);
        const int a = newReceipt();
        newDocument(a, QStringLiteral("1"), 100.10);
        // A document of type 2 with an empty series. The reprint shows it with an empty Serie.
        newDocument(a, QStringLiteral("2"), 0.2, 2, QString());
        const int b = newReceipt(QStringLiteral("P4"), QStringLiteral("US$"));
        const int validated = newReceipt();
        co.sql(QStringLiteral("UPDATE PagosContrasenas SET Estado = 'V' WHERE IdContrasena = %1").arg(validated));
        const int annulled = newReceipt();
        RunCommand(cancelCall(annulled, QStringLiteral("Duplicada")));

        RowSet list = RunCommand(getReceipts(QStringLiteral("02")));
        QCOMPARE(list.columnNames(), QStringList({"IdContrasena", "Fecha", "Proveedor", "Moneda", "Documentos", "Valor"}));
        // Only receipts in state P are listed. The validated and annulled ones are left out, so
        // two of the four remain.
        QCOMPARE(list.size(), 2);
        QCOMPARE(list.at(0, QStringLiteral("IdContrasena")).toInt(), qint64(a));
        QCOMPARE(list.at(0, QStringLiteral("Proveedor")).toString(), QStringLiteral("LIBRERIA EL ANGEL"));
        QCOMPARE(list.at(0, QStringLiteral("Moneda")).toString(), QStringLiteral("QUETZALES"));
        QCOMPARE(list.at(0, QStringLiteral("Documentos")).toInt(), qint64(2));
        // The Valor column is the sum of the receipt's documents: 100.10 + 0.2 = 100.30.
        QCOMPARE(list.at(0, QStringLiteral("Valor")).toDouble(), 100.30);
        QCOMPARE(list.at(0, QStringLiteral("Fecha")).kind(), Value::Kind::DateTime);
        QCOMPARE(list.at(1, QStringLiteral("IdContrasena")).toInt(), qint64(b));
        // A receipt with no documents is still listed, with 0 documents.
        QCOMPARE(list.at(1, QStringLiteral("Documentos")).toInt(), qint64(0));
        QCOMPARE(list.at(1, QStringLiteral("Moneda")).toString(), QStringLiteral("DOLARES"));

        // The reprint has one row per document, and the header's columns are repeated on each row.
        RowSet reprint = RunCommand(getReceipts(QStringLiteral("06"), "IdContrasena", a));
        QCOMPARE(reprint.size(), 2);
        QCOMPARE(reprint.at(0, QStringLiteral("IdUsuarioCrea")).toString(), kUser);
        QCOMPARE(reprint.at(0, QStringLiteral("FPago")).toDateTime().date(), QDate(2024, 4, 30));
        QCOMPARE(reprint.at(0, QStringLiteral("Observaciones")).toString(), QStringLiteral("Notas"));
        QCOMPARE(reprint.at(0, QStringLiteral("FechaO")).kind(), Value::Kind::DateTime);
        QCOMPARE(reprint.at(1, QStringLiteral("Serie")).toString(), QString());
        QCOMPARE(reprint.at(1, QStringLiteral("Numero")).toString(), QStringLiteral("2"));
        QCOMPARE(reprint.at(1, QStringLiteral("Valor")).toDouble(), 0.2);
    }

    void entryLineBuildsDebeAndHaber_data()
    {
        QTest::addColumn<QString>("supplier");
        QTest::addColumn<double>("docValue");
        QTest::addColumn<double>("exempt");
        QTest::addColumn<double>("taxed");
        QTest::addColumn<QStringList>("accounts");
        QTest::addColumn<QList<double>>("debe");
        QTest::addColumn<QList<double>>("haber");
        // For a taxed value, the lines are the expense, then VAT on 110202001, then the supplier's
        // payable account on the credit side.
        const QStringList threeLines{"610102001", "110202001", "210101001"};
        QTest::newRow("exempt") << "P1" << 250.0 << 250.0 << 0.0 << QStringList{"610102001", "210101001"}
                                << QList<double>{250, 0} << QList<double>{0, 250};
        // 112 / 1.12 gives a base of 100 and VAT of 12. The payable is credited with the full 112.
        QTest::newRow("taxed 112") << "P1" << 112.0 << 0.0 << 112.0 << threeLines << QList<double>{100, 12, 0}
                                   << QList<double>{0, 0, 112};
        // 100 / 1.12 = 89.2857, which rounds to 89.29, and VAT is 10.71. The two still add to 100.
        QTest::newRow("taxed 100 rounds the VAT") << "P1" << 100.0 << 0.0 << 100.0 << threeLines
                                                  << QList<double>{89.29, 10.71, 0} << QList<double>{0, 0, 100};
        // In dollars at 7.75: the base 100 becomes 775, the VAT 12 becomes 93, and the payable is
        // 112 × 7.75 = 868.
        QTest::newRow("dollars taxed") << "P4" << 112.0 << 0.0 << 112.0 << threeLines << QList<double>{775, 93, 0}
                                       << QList<double>{0, 0, 868};
        // 10.01 × 7.75 = 77.5775, which is rounded to cents as 77.58.
        QTest::newRow("dollars exempt rounds to cents") << "P4" << 10.01 << 10.01 << 0.0
                                                        << QStringList{"610102001", "210101001"}
                                                        << QList<double>{77.58, 0} << QList<double>{0, 77.58};
        // The 38 exempt is added to the 100 base on the expense line, giving 138. VAT stays 12 and
        // the payable is 150.
        QTest::newRow("exempt and taxed together") << "P1" << 150.0 << 38.0 << 112.0 << threeLines
                                                   << QList<double>{138, 12, 0} << QList<double>{0, 0, 150};
    }
    void entryLineBuildsDebeAndHaber()
    {
        QFETCH(QString, supplier);
        QFETCH(double, docValue);
        QFETCH(double, exempt);
        QFETCH(double, taxed);
        QFETCH(QStringList, accounts);
        QFETCH(QList<double>, debe);
        QFETCH(QList<double>, haber);
        test::TestCompany co;
        fixture(co);
        // The supplier in dollars gets a US$ receipt, so its amounts are converted at that
        // currency's rate.
        const int receipt = newReceipt(supplier, supplier == QLatin1String("P4") ? QStringLiteral("US$") : QStringLiteral("Q"));
        const int doc = newDocument(receipt, QStringLiteral("1"), docValue);
        Line l;
        l.cuenta = QStringLiteral("6-1-01-02-001");   // as the mask shows it
        l.valorE = exempt;
        l.valorG = taxed;
        // The whole taxed amount goes to goods, so the purchase-book split adds up and the line is
        // accepted.
        l.bienes = taxed;
        QCOMPARE(err(RunCommand(lineCall(doc, l))), QString());
        const Amounts a = entryLines(doc);
        QCOMPARE(a.accounts, accounts);
        QCOMPARE(a.debe, debe);
        QCOMPARE(a.haber, haber);

        RowSet rs = RunCommand(ExecText::proc(QStringLiteral("zebGetPagosContrasenas"))
                                   .opt(QStringLiteral("05"), QStringLiteral(" = "))
                                   .num(QStringLiteral("IdOrigen"), doc));
        // The column order is part of the contract with the client grid.
        QCOMPARE(rs.columnNames(), QStringList({"IdTabla", "IdSucursal", "Sucursal", "IdCentroCosto", "CentroCosto", "IdSeccion",
                                                "Seccion", "IdCuenta", "Cuenta", "CentroDeCosto", "Debe", "Haber", "ValorG"}));
        QCOMPARE(rs.at(0, QStringLiteral("Cuenta")).toString(), QStringLiteral("PAPELERIA Y UTILES"));
        // Only the expense line carries the taxed value (the client paints it blue).
        QCOMPARE(rs.at(0, QStringLiteral("ValorG")).toDouble(), taxed);
        // Every row after the first carries 0 in ValorG.
        for (int r = 1; r < rs.size(); ++r) QCOMPARE(rs.at(r, QStringLiteral("ValorG")).toDouble(), 0.0);
    }

    void entryLineDimensionsAndExpense()
    {
        test::TestCompany co;
        fixture(co);
        const int receipt = newReceipt();
        // Type 2 is untaxed, so both lines are exempt.
        const int doc = newDocument(receipt, QStringLiteral("1"), 300, 2);
        Line withDims;
        withDims.cuenta = QStringLiteral("610101003");
        withDims.suc = QStringLiteral("01");
        withDims.cc = QStringLiteral("01");
        withDims.sec = QStringLiteral("01");
        withDims.valorE = 100;
        QCOMPARE(err(RunCommand(lineCall(doc, withDims))), QString());
        Line expense;   // the expense names the account when none is sent
        expense.gasto = 1;
        expense.valorE = 50;
        QCOMPARE(err(RunCommand(lineCall(doc, expense))), QString());
        RowSet rs = RunCommand(ExecText::proc(QStringLiteral("zebGetPagosContrasenas"))
                                   .opt(QStringLiteral("05"), QStringLiteral(" = "))
                                   .num(QStringLiteral("IdOrigen"), doc));
        // Each of the two lines makes an expense row followed by its payable row: four rows in
        // all.
        QCOMPARE(rs.size(), 4);
        QCOMPARE(rs.at(0, QStringLiteral("Sucursal")).toString(), QStringLiteral("CENTRAL"));
        QCOMPARE(rs.at(0, QStringLiteral("CentroCosto")).toString(), QStringLiteral("ADMINISTRACION"));
        QCOMPARE(rs.at(0, QStringLiteral("Seccion")).toString(), QStringLiteral("CONTABILIDAD"));
        // CentroDeCosto joins branch, cost centre and section with dashes. The payable row has
        // none.
        QCOMPARE(rs.at(0, QStringLiteral("CentroDeCosto")).toString(), QStringLiteral("01-01-01"));
        QCOMPARE(rs.at(1, QStringLiteral("CentroDeCosto")).toString(), QString());
        // The expense line with no account sent took expense 1's account.
        QCOMPARE(rs.at(2, QStringLiteral("IdCuenta")).toString(), QStringLiteral("610102001"));
        // The first column of the entry row is the detail's IdTabla, which is used to read back
        // the IdGasto stored on it.
        QCOMPARE(co.scalar(QStringLiteral("SELECT IdGasto FROM PagosCxPDet WHERE IdTabla = ?"), {rs.at(2, 0)}),
                 QStringLiteral("1"));
    }

    void entryLineRefusals_data()
    {
        QTest::addColumn<int>("docType");
        QTest::addColumn<QString>("supplier");
        QTest::addColumn<double>("gasto");
        QTest::addColumn<QString>("cuenta");
        QTest::addColumn<QString>("dims");   // "suc/cc/sec"
        QTest::addColumn<double>("exempt");
        QTest::addColumn<double>("taxed");
        QTest::addColumn<QString>("error");
        QTest::newRow("both zero") << 1 << "P1" << 0.0 << "610102001" << "//" << 0.0 << 0.0
                                   << "Debe Ingresar un valor en el debe o el haber";
        QTest::newRow("negative") << 1 << "P1" << 0.0 << "610102001" << "//" << -1.0 << 0.0
                                  << "Los valores no pueden ser negativos";
        // Type 2 takes no tax, so any taxed amount is refused.
        QTest::newRow("taxed on an untaxed type") << 2 << "P1" << 0.0 << "610102001" << "//" << 0.0 << 10.0
                                                  << "El tipo de documento no lleva impuesto; ingrese el valor como excento";
        QTest::newRow("supplier without payable account") << 1 << "P2" << 0.0 << "610102001" << "//" << 10.0 << 0.0
                                                          << "El proveedor no tiene cuenta contable para pagos asignada";
        QTest::newRow("unknown expense") << 1 << "P1" << 77.0 << "" << "//" << 10.0 << 0.0 << "El gasto no existe";
        QTest::newRow("expense without account") << 1 << "P1" << 2.0 << "" << "//" << 10.0 << 0.0
                                                 << "El gasto no tiene cuenta contable asignada";
        // An empty account, an unknown one, a heading (Detalle 0) and one closed to documents all
        // give the same message.
        QTest::newRow("no account") << 1 << "P1" << 0.0 << "" << "//" << 10.0 << 0.0 << "Cuenta Invalida";
        QTest::newRow("unknown account") << 1 << "P1" << 0.0 << "999" << "//" << 10.0 << 0.0 << "Cuenta Invalida";
        QTest::newRow("heading account") << 1 << "P1" << 0.0 << "6101" << "//" << 10.0 << 0.0 << "Cuenta Invalida";
        QTest::newRow("bank account") << 1 << "P1" << 0.0 << "110102001" << "//" << 10.0 << 0.0 << "Cuenta Invalida";
        QTest::newRow("branch required") << 1 << "P1" << 0.0 << "610101001" << "//" << 10.0 << 0.0
                                         << "La sucursal es obligatoria en esta cuenta";
        // The branch alone is given. 610101001 also needs a cost centre.
        QTest::newRow("cost centre required") << 1 << "P1" << 0.0 << "610101001" << "01//" << 10.0 << 0.0
                                              << "El centro de costo es obligatorio en esta cuenta";
        QTest::newRow("section required") << 1 << "P1" << 0.0 << "610101003" << "01/01/" << 10.0 << 0.0
                                          << "La seccion es obligatoria en esta cuenta";
        QTest::newRow("unknown branch") << 1 << "P1" << 0.0 << "610102001" << "09//" << 10.0 << 0.0 << "La sucursal no existe";
        // Branch 02 has only cost centre 01, so 02/02 does not match.
        QTest::newRow("cost centre of another branch") << 1 << "P1" << 0.0 << "610101001" << "02/02/" << 10.0 << 0.0
                                                       << "El centro de costo no pertenece a la sucursal";
        QTest::newRow("section of another cost centre") << 1 << "P1" << 0.0 << "610101003" << "01/02/01" << 10.0 << 0.0
                                                        << "La seccion no pertenece al centro de costo";
        // The document is worth 100, so a line of 100.01 goes one cent over. Both amounts are
        // shown with two decimals.
        QTest::newRow("more than the document") << 1 << "P1" << 0.0 << "610102001" << "//" << 100.01 << 0.0
                                                << "El total de la partida (100.01) excede el valor del documento (100.00)";
    }
    void entryLineRefusals()
    {
        QFETCH(int, docType);
        QFETCH(QString, supplier);
        QFETCH(double, gasto);
        QFETCH(QString, cuenta);
        QFETCH(QString, dims);
        QFETCH(double, exempt);
        QFETCH(double, taxed);
        QFETCH(QString, error);
        test::TestCompany co;
        fixture(co);
        // Every row uses a fresh receipt for its supplier and a document of value 100 of the row's
        // type.
        const int doc = newDocument(newReceipt(supplier), QStringLiteral("1"), 100, docType);
        QVERIFY(doc > 0);
        const QStringList d = dims.split(QLatin1Char('/'));
        Line l;
        l.gasto = gasto;
        l.cuenta = cuenta;
        l.suc = d.value(0);
        l.cc = d.value(1);
        l.sec = d.value(2);
        l.valorE = exempt;
        l.valorG = taxed;
        l.bienes = taxed;
        QCOMPARE(err(RunCommand(lineCall(doc, l))), error);
        // A refused line writes nothing to PagosCxPDet.
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM PagosCxPDet")), QStringLiteral("0"));
    }

    void entryLineNeedsTheVatAccount()
    {
        test::TestCompany co;
        fixture(co);
        // Removes the parameter that names the VAT account.
        co.sql(QStringLiteral("DELETE FROM Parametros WHERE Parametro = 'CuentaIVA'"));
        const int doc = newDocument(newReceipt(), QStringLiteral("1"), 112);
        Line l;
        l.cuenta = QStringLiteral("610102001");
        l.valorG = 112;
        l.bienes = 112;
        QCOMPARE(err(RunCommand(lineCall(doc, l))),
                 QStringLiteral("No esta definida la cuenta contable del IVA (parametro CuentaIVA)"));
        l.valorG = 0;
        l.bienes = 0;
        l.valorE = 112;   // exempt values need no VAT account
        QCOMPARE(err(RunCommand(lineCall(doc, l))), QString());
    }

    // Checks that the goods, services and fuel split is compared with the taxed amount in whole
    // cents, and that only the GT agency keeps the split.
    void purchaseBookSplitInCents_data()
    {
        QTest::addColumn<QString>("agency");
        QTest::addColumn<double>("taxed");
        QTest::addColumn<double>("goods");
        QTest::addColumn<double>("services");
        QTest::addColumn<double>("fuel");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QList<double>>("stored");
        // 0.1 + 0.2 as doubles is not exactly 0.3. The line is accepted only because the
        // comparison is done in cents.
        QTest::newRow("sums that doubles get wrong") << "GT" << 0.3 << 0.1 << 0.2 << 0.0 << "" << QList<double>{0.1, 0.2, 0};
        // The agency gt in lower case is treated as GT.
        QTest::newRow("three parts") << "gt" << 100.0 << 60.0 << 39.99 << 0.01 << "" << QList<double>{60, 39.99, 0.01};
        QTest::newRow("a cent short") << "GT" << 100.0 << 60.0 << 39.99 << 0.0
                                      << "Debe registrar el dato de libro de compras: la suma (99.99) no es igual al valor grabado (100.00)"
                                      << QList<double>{};
        // The message formats amounts with a thousands separator: 1,234.56.
        QTest::newRow("never split") << "GT" << 1234.56 << 0.0 << 0.0 << 0.0
                                     << "Debe registrar el dato de libro de compras: la suma (0.00) no es igual al valor grabado (1,234.56)"
                                     << QList<double>{};
        QTest::newRow("negative part") << "GT" << 100.0 << 110.0 << -10.0 << 0.0
                                       << "Los valores del libro de compras no pueden ser negativos" << QList<double>{};
        // With agency SV, no split is asked for, and the stored parts are zeros.
        QTest::newRow("other agency keeps no split") << "SV" << 100.0 << 0.0 << 0.0 << 0.0 << "" << QList<double>{0, 0, 0};
    }
    void purchaseBookSplitInCents()
    {
        QFETCH(QString, agency);
        QFETCH(double, taxed);
        QFETCH(double, goods);
        QFETCH(double, services);
        QFETCH(double, fuel);
        QFETCH(QString, error);
        QFETCH(QList<double>, stored);
        test::TestCompany co;
        fixture(co, agency);
        // A document of 2000 leaves room for every taxed amount in the table.
        const int doc = newDocument(newReceipt(), QStringLiteral("1"), 2000);
        Line l;
        l.cuenta = QStringLiteral("610102001");
        l.valorG = taxed;
        l.bienes = goods;
        l.servicios = services;
        l.combustible = fuel;
        QCOMPARE(err(RunCommand(lineCall(doc, l))), error);
        // Tipo G is the expense line, which is the row that holds the split.
        RowSet split = co.query(QStringLiteral("SELECT vBienes, vServicios, vCombustible FROM PagosCxPDet WHERE Tipo = 'G'"));
        if (stored.isEmpty()) {
            QCOMPARE(split.size(), 0);
            return;
        }
        QCOMPARE(split.size(), 1);
        QCOMPARE((QList<double>{split.at(0, 0).toDouble(), split.at(0, 1).toDouble(), split.at(0, 2).toDouble()}), stored);
    }

    void deletingALineTakesItsGroupAndUnvalidates()
    {
        test::TestCompany co;
        fixture(co);
        // 212 = 112 taxed + 100 exempt, so the entry balances and can be validated.
        const int doc = newDocument(newReceipt(), QStringLiteral("1"), 212);
        Line taxed;
        taxed.cuenta = QStringLiteral("610102001");
        taxed.valorG = 112;
        taxed.bienes = 112;
        Line exempt;
        exempt.cuenta = QStringLiteral("610102001");
        exempt.valorE = 100;
        RunCommand(lineCall(doc, taxed));
        RunCommand(lineCall(doc, exempt));
        QCOMPARE(err(RunCommand(validateEntryCall(doc, QStringLiteral("05-Apr-2024"), QString()))), QString());
        // The taxed group has expense, VAT and payable rows, and the exempt group has expense and
        // payable rows: five in all.
        QCOMPARE(entryLines(doc).accounts.size(), 5);

        // The grid's blank and totals rows send 0: nothing happens.
        QCOMPARE(err(RunCommand(simple(QStringLiteral("12"), "IdTabla", 0))), QString());
        QCOMPARE(entryLines(doc).accounts.size(), 5);

        // Deleting the VAT line of the taxed group removes the whole group.
        const QString vatLine = co.scalar(QStringLiteral("SELECT IdTabla FROM PagosCxPDet WHERE Tipo = 'I'"));
        QCOMPARE(err(RunCommand(simple(QStringLiteral("12"), "IdTabla", vatLine.toDouble()))), QString());
        const Amounts left = entryLines(doc);
        // Only the exempt group is left: 100 debited to the expense and credited to the payable.
        QCOMPARE(left.accounts, (QStringList{"610102001", "210101001"}));
        QCOMPARE(left.debe, (QList<double>{100, 0}));
        // Deleting a line from a validated entry clears the document's Validada mark.
        QCOMPARE(co.scalar(QStringLiteral("SELECT Validada FROM PagosContrasenasDet WHERE IdTabla = ?"), {Value::number(doc)}),
                 QString());
    }

    void clearingAndEntryDate()
    {
        test::TestCompany co;
        fixture(co);
        const int doc = validatedDocument(newReceipt(), QStringLiteral("1"), 80);
        // Read option 04 returns the document's payable account and entry date. The client uses
        // them to open the entry window.
        RowSet account = RunCommand(ExecText::proc(QStringLiteral("zebGetPagosContrasenas"))
                                        .opt(QStringLiteral("04"))
                                        .num(QStringLiteral("IdTabla"), doc));
        QCOMPARE(account.at(0, QStringLiteral("IdCuentaPagos")).toString(), QStringLiteral("210101001"));
        QCOMPARE(account.at(0, QStringLiteral("FechaPol")).toDateTime().date(), QDate(2024, 4, 5));

        // Set option 11 changes only the posting date of the document's entry.
        RowSet dated = RunCommand(ExecText::proc(QStringLiteral("zebSetPagosContrasenas"))
                                      .opt(QStringLiteral("11"))
                                      .text(QStringLiteral("FechaPol"), QStringLiteral("09-Apr-2024"))
                                      .num(QStringLiteral("IdTabla"), doc));
        QCOMPARE(err(dated), QString());
        QCOMPARE(co.scalar(QStringLiteral("SELECT FechaPol FROM PagosContrasenasDet WHERE IdTabla = ?"), {Value::number(doc)}),
                 QStringLiteral("09-Apr-2024"));
        RowSet badDate = RunCommand(ExecText::proc(QStringLiteral("zebSetPagosContrasenas"))
                                        .opt(QStringLiteral("11"))
                                        .text(QStringLiteral("FechaPol"), QStringLiteral("31-Feb-2024"))
                                        .num(QStringLiteral("IdTabla"), doc));
        // An invalid date is refused and the stored date stays as it was.
        QCOMPARE(err(badDate), QStringLiteral("La fecha de la partida no es valida"));
        QCOMPARE(co.scalar(QStringLiteral("SELECT FechaPol FROM PagosContrasenasDet WHERE IdTabla = ?"), {Value::number(doc)}),
                 QStringLiteral("09-Apr-2024"));

        // Set option 04 clears the document's entry: it removes every line and clears the Validada
        // mark.
        QCOMPARE(err(RunCommand(simple(QStringLiteral("04"), "IdOrigen", doc))), QString());
        QCOMPARE(entryLines(doc).accounts.size(), 0);
        QCOMPARE(co.scalar(QStringLiteral("SELECT Validada FROM PagosContrasenasDet WHERE IdTabla = ?"), {Value::number(doc)}),
                 QString());

        // An unknown document has no payable account, so the window closes.
        RowSet none = RunCommand(ExecText::proc(QStringLiteral("zebGetPagosContrasenas"))
                                     .opt(QStringLiteral("04"))
                                     .num(QStringLiteral("IdTabla"), 999));
        // An unknown id still returns one row, with an empty account.
        QCOMPARE(none.size(), 1);
        QCOMPARE(none.at(0, QStringLiteral("IdCuentaPagos")).toString(), QString());
    }

    void validatingADocumentEntry()
    {
        test::TestCompany co;
        fixture(co);
        const int doc = newDocument(newReceipt(), QStringLiteral("1"), 112);
        // An entry with no lines cannot be validated.
        const QString empty = err(RunCommand(validateEntryCall(doc, QStringLiteral("05-Apr-2024"), QString())));
        QCOMPARE(empty, QStringLiteral("La partida del documento no tiene lineas"));
        Line l;
        l.cuenta = QStringLiteral("610102001");
        l.valorE = 100;
        RunCommand(lineCall(doc, l));
        // 100 of lines against a document of 112 is refused, with both totals shown to two
        // decimals.
        QCOMPARE(err(RunCommand(validateEntryCall(doc, QStringLiteral("05-Apr-2024"), QString()))),
                 QStringLiteral("El total de la partida (100.00) no es igual al valor del documento (112.00)"));
        // A second exempt line of 12 brings the total to 112.
        l.valorE = 12;
        RunCommand(lineCall(doc, l));
        // The date check comes after the balance check here, so the bad date is what is reported.
        QCOMPARE(err(RunCommand(validateEntryCall(doc, QStringLiteral("fecha"), QString()))),
                 QStringLiteral("La fecha de la partida no es valida"));
        const ExecText ok = validateEntryCall(doc, QStringLiteral("05-Apr-2024"), QStringLiteral("Útiles de O'Brien"));
        QCOMPARE(err(RunCommand(ok)), QString());
        // The first receipt in the fresh company is id 1.
        RowSet line = RunCommand(getReceipts(QStringLiteral("03"), "IdContrasena", 1));
        QCOMPARE(line.at(0, QStringLiteral("Validada")).toString(), QStringLiteral("*"));
        QCOMPARE(line.at(0, QStringLiteral("FechaPol")).toDateTime().date(), QDate(2024, 4, 5));
        QCOMPARE(line.at(0, QStringLiteral("Observaciones")).toString(), QStringLiteral("Útiles de O'Brien"));
        // A validated entry takes no more lines until it is cleared.
        QCOMPARE(err(RunCommand(lineCall(doc, l))),
                 QStringLiteral("El documento ya tiene su partida validada; use Limpiar para ingresarla de nuevo"));
    }

    void validatingAReceiptPostsAndCreatesDocuments()
    {
        test::TestCompany co;
        fixture(co);
        const int receipt = newReceipt();
        const int taxedDoc = newDocument(receipt, QStringLiteral("5001"), 560);
        const int exemptDoc = newDocument(receipt, QStringLiteral("77"), 40, 2, QString());
        Line taxed;
        taxed.gasto = 1;
        // 560 taxed gives a base of 500 and VAT of 60. The goods/services split of 500 + 60 only
        // has to add up to 560.
        taxed.valorG = 560;
        taxed.bienes = 500;
        taxed.servicios = 60;
        QCOMPARE(err(RunCommand(lineCall(taxedDoc, taxed))), QString());
        QCOMPARE(err(RunCommand(validateEntryCall(taxedDoc, QStringLiteral("03-Apr-2024"), QStringLiteral("Papel")))), QString());
        Line exempt;
        exempt.cuenta = QStringLiteral("610101001");
        exempt.suc = QStringLiteral("01");
        // 610101001 needs a branch and a cost centre. Cost centre 02 belongs to branch 01.
        exempt.cc = QStringLiteral("02");
        exempt.valorE = 40;
        QCOMPARE(err(RunCommand(lineCall(exemptDoc, exempt))), QString());
        QCOMPARE(err(RunCommand(validateEntryCall(exemptDoc, QStringLiteral("04-Apr-2024"), QString()))), QString());

        // Both documents have validated entries, so the receipt validates.
        QCOMPARE(err(RunCommand(validateReceiptCall(receipt))), QString());

        RowSet docs = co.query(QStringLiteral("SELECT IdCxP, IdProveedor, IdDocGasto, IdMoneda, Serie, Numero, Fecha, Vence, Valor, "
                                              "Saldo, Estado, IdOrigen, NumeroOrigen, IdContrasena, IdDiario, FechaPol, "
                                              "CreditoFiscal, Observaciones, IdUsuarioCrea FROM PagosCxPEnc ORDER BY IdCxP"));
        // One payable document per receipt document.
        QCOMPARE(docs.size(), 2);
        QCOMPARE(docs.at(0, QStringLiteral("Numero")).toString(), QStringLiteral("5001"));
        QCOMPARE(docs.at(0, QStringLiteral("Valor")).toDouble(), 560.0);
        QCOMPARE(docs.at(0, QStringLiteral("Saldo")).toDouble(), 560.0);
        QCOMPARE(docs.at(0, QStringLiteral("Estado")).toString(), QStringLiteral("V"));
        // IdOrigen R together with NumeroOrigen points each payable back to the receipt it came
        // from.
        QCOMPARE(docs.at(0, QStringLiteral("IdOrigen")).toString(), QStringLiteral("R"));
        QCOMPARE(docs.at(0, QStringLiteral("NumeroOrigen")).toInt(), qint64(receipt));
        // The due date is the receipt's payment date, not the document's own date.
        QCOMPARE(docs.at(0, QStringLiteral("Vence")).toDateTime().date(), QDate(2024, 4, 30));
        // FechaPol comes from the document's entry validation, and the journal entry takes the
        // same date.
        QCOMPARE(docs.at(0, QStringLiteral("FechaPol")).toDateTime().date(), QDate(2024, 4, 3));
        // CreditoFiscal follows the type's Impuesto: S for the taxed invoice, N for the untaxed
        // receipt.
        QCOMPARE(docs.at(0, QStringLiteral("CreditoFiscal")).toString(), QStringLiteral("S"));
        QCOMPARE(docs.at(0, QStringLiteral("Observaciones")).toString(), QStringLiteral("Papel"));
        QCOMPARE(docs.at(0, QStringLiteral("IdUsuarioCrea")).toString(), kUser);
        QCOMPARE(docs.at(1, QStringLiteral("Saldo")).toDouble(), 40.0);
        QCOMPARE(docs.at(1, QStringLiteral("CreditoFiscal")).toString(), QStringLiteral("N"));
        QCOMPARE(docs.at(1, QStringLiteral("Observaciones")).toString(), QStringLiteral("Notas"));   // the receipt's

        // One balanced entry per document, numbered in its series.
        const QString firstEntry = docs.at(0, QStringLiteral("IdDiario")).toString();
        RowSet entry = RunCommand(ExecText::proc(QStringLiteral("zebGetContaDiario"))
                                      .opt(QStringLiteral("03"))
                                      .numText(QStringLiteral("IdDiario"), firstEntry));
        // The expense, VAT and payable rows of the taxed document.
        QCOMPARE(entry.size(), 3);
        for (const char* c : {"IdCuenta", "Cuenta", "CentroDeCosto", "Debe", "Haber", "Numero", "TipoPartida", "Fecha", "Detalle",
                              "IdUsuarioCrea", "FechaCrea", "IdUsuarioActualiza", "FechaActualiza"})
            QVERIFY2(entry.hasColumn(QString::fromLatin1(c)), c);
        QCOMPARE(entry.at(0, QStringLiteral("IdCuenta")).toString(), QStringLiteral("610102001"));
        QCOMPARE(entry.at(0, QStringLiteral("Debe")).toDouble(), 500.0);
        QCOMPARE(entry.at(1, QStringLiteral("Debe")).toDouble(), 60.0);
        QCOMPARE(entry.at(2, QStringLiteral("Haber")).toDouble(), 560.0);
        QCOMPARE(entry.at(0, QStringLiteral("TipoPartida")).toString(), QStringLiteral("CUENTAS POR PAGAR"));
        // The first entry of its kind in a fresh company is numbered 1.
        QCOMPARE(entry.at(0, QStringLiteral("Numero")).toInt(), qint64(1));
        QCOMPARE(entry.at(0, QStringLiteral("Fecha")).toDateTime().date(), QDate(2024, 4, 3));
        QCOMPARE(entry.at(0, QStringLiteral("IdUsuarioCrea")).toString(), kUser);
        // Detalle is built from the receipt id, the type name, series-number, the supplier name
        // and the entry's notes.
        QCOMPARE(entry.at(0, QStringLiteral("Detalle")).toString(),
                 QStringLiteral("Contraseña No. %1, FACTURA A-5001, LIBRERIA EL ANGEL. Papel").arg(receipt));
        // Counts entries whose debits and credits differ when compared in whole cents. It must be
        // none.
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM ContaDiario d WHERE (SELECT round(sum(Debe) * 100) FROM ContaDiarioDet l "
                                          "WHERE l.IdDiario = d.IdDiario) <> (SELECT round(sum(Haber) * 100) FROM ContaDiarioDet l "
                                          "WHERE l.IdDiario = d.IdDiario)")),
                 QStringLiteral("0"));
        // The two entries are numbered 1 and 2, one after the other.
        QCOMPARE(co.scalar(QStringLiteral("SELECT group_concat(Numero) FROM (SELECT Numero FROM ContaDiario ORDER BY Numero)")),
                 QStringLiteral("1,2"));

        // The receipt's journal, for its preview.
        RowSet journal = RunCommand(getReceipts(QStringLiteral("07"), "IdContrasena", receipt));
        // The preview holds both entries: three rows for the taxed document and two for the exempt
        // one.
        QCOMPARE(journal.size(), 5);
        QCOMPARE(journal.at(3, QStringLiteral("IdCuenta")).toString(), QStringLiteral("610101001"));
        // Branch 01 and cost centre 02 with no section give "01-02".
        QCOMPARE(journal.at(3, QStringLiteral("CentroDeCosto")).toString(), QStringLiteral("01-02"));
        QVERIFY(journal.hasColumn(QStringLiteral("REPORTDATE")));
        // The rows run in entry order, so the first row's entry id is below the last row's.
        QVERIFY(journal.at(0, QStringLiteral("IdDiario")).toInt() < journal.at(4, QStringLiteral("IdDiario")).toInt());

        // The printed document with its entry.
        RowSet printed = RunCommand(ExecText::proc(QStringLiteral("zebGetPagosCxP"))
                                        .opt(QStringLiteral("31"))
                                        .numText(QStringLiteral("IdCxP"), docs.at(0, 0).toString()));
        QCOMPARE(printed.size(), 3);
        QCOMPARE(printed.at(0, QStringLiteral("Documento")).toString(), QStringLiteral("FACTURA"));
        QCOMPARE(printed.at(0, QStringLiteral("Nombre")).toString(), QStringLiteral("LIBRERIA EL ANGEL"));
        QCOMPARE(printed.at(0, QStringLiteral("IdPartida")).toInt(), qint64(1));
        QCOMPARE(printed.at(0, QStringLiteral("FechaPartida")).toDateTime().date(), QDate(2024, 4, 3));
        QCOMPARE(printed.at(0, QStringLiteral("Vence")).toDateTime().date(), QDate(2024, 4, 30));
        QCOMPARE(printed.at(2, QStringLiteral("Haber")).toDouble(), 560.0);
        QCOMPARE(printed.at(0, QStringLiteral("IdDiario")).toString(), firstEntry);

        // The receipt leaves the pending list, its documents are now payable
        // documents, and its entries can no longer be edited.
        QCOMPARE(RunCommand(getReceipts(QStringLiteral("02"))).size(), 0);
        QCOMPARE(err(RunCommand(duplicateCall(QStringLiteral("P1"), QStringLiteral("A"), QStringLiteral("5001"), 1))),
                 QStringLiteral("El documento ya esta registrado en las cuentas por pagar del proveedor"));
        // Every entry line now points to the payable document it was posted under.
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM PagosCxPDet WHERE IdCxP IS NULL")), QStringLiteral("0"));
        // Clearing is refused after validation, and the five lines remain in place.
        QCOMPARE(err(RunCommand(simple(QStringLiteral("04"), "IdOrigen", taxedDoc))),
                 QStringLiteral("La contraseña ya fue validada o anulada; su partida no se puede modificar"));
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM PagosCxPDet")), QStringLiteral("5"));
        // A second validation and a late annulment are both refused.
        QCOMPARE(err(RunCommand(validateReceiptCall(receipt))), QStringLiteral("La contraseña ya fue validada"));
        QCOMPARE(err(RunCommand(cancelCall(receipt, QStringLiteral("tarde")))),
                 QStringLiteral("La contraseña ya fue validada, no se puede anular"));
    }

    void receiptValidationRefusals_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("error");
        QTest::newRow("unknown") << "unknown" << "La contraseña no existe";
        QTest::newRow("no documents") << "empty" << "La contraseña no tiene documentos";
        QTest::newRow("a document pending") << "pending"
                                            << "No se puede validar una contraseña con facturas pendientes de validar (RECIBO A-2)";
        // A second document with the same number and type as the validated one is refused at
        // entry. Validation then refuses the receipt, naming how many documents were lost.
        QTest::newRow("a document the server refused") << "refused"
                                                       << "La contraseña tiene 1 documento(s) que no se grabaron al emitirla; "
                                                          "anúlela y emita una nueva";
        QTest::newRow("annulled") << "annulled" << "La contraseña está anulada";
        QTest::newRow("no user") << "nouser" << "El usuario es obligatorio";
        QTest::newRow("entry changed behind the mark") << "unbalanced"
                                                       << "RECIBO A-1: La partida no cuadra: Debe 20.00, Haber 10.00";
    }
    void receiptValidationRefusals()
    {
        QFETCH(QString, setup);
        QFETCH(QString, error);
        test::TestCompany co;
        fixture(co);
        int receipt = newReceipt();
        if (setup == QLatin1String("unknown")) receipt = 404;
        // Every setup except an empty or unknown receipt starts from one validated document, so
        // the refusal comes from the condition being tested.
        if (setup != QLatin1String("empty") && setup != QLatin1String("unknown")) validatedDocument(receipt, QStringLiteral("1"), 10);
        if (setup == QLatin1String("pending")) newDocument(receipt, QStringLiteral("2"), 5, 2);
        // The refused document counts as a rejected line on the receipt.
        if (setup == QLatin1String("refused")) QVERIFY(newDocument(receipt, QStringLiteral("1"), 5, 2) < 0);
        if (setup == QLatin1String("annulled")) RunCommand(cancelCall(receipt, QStringLiteral("x")));
        // Tipo G rows are the expense lines; only their Debe changes.
        if (setup == QLatin1String("unbalanced")) co.sql(QStringLiteral("UPDATE PagosCxPDet SET Debe = 20 WHERE Tipo = 'G'"));
        QCOMPARE(err(RunCommand(validateReceiptCall(receipt, setup == QLatin1String("nouser") ? QString() : kUser))), error);
        // No refusal may write a payable document or a journal entry.
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM PagosCxPEnc")), QStringLiteral("0"));
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM ContaDiario")), QStringLiteral("0"));
    }

    void cancellingAReceipt()
    {
        test::TestCompany co;
        fixture(co);
        const int receipt = newReceipt();
        newDocument(receipt, QStringLiteral("1"), 10);
        // A reason of blanks only counts as none.
        QCOMPARE(err(RunCommand(cancelCall(receipt, QStringLiteral("   ")))), QStringLiteral("Debe ingresar el motivo de anulacion"));
        // 150 characters: the 100 m's are kept and the rest is cut.
        const QString reason = QString(100, QLatin1Char('m')) + QString(50, QLatin1Char('x'));
        QCOMPARE(err(RunCommand(cancelCall(receipt, reason))), QString());
        RowSet stored = co.query(QStringLiteral("SELECT Estado, MotivoAnula, IdUsuarioAnula, FechaAnula FROM PagosContrasenas"));
        QCOMPARE(stored.at(0, 0).toString(), QStringLiteral("A"));
        QCOMPARE(stored.at(0, 1).toString(), QString(100, QLatin1Char('m')));
        QCOMPARE(stored.at(0, 2).toString(), kUser);
        QVERIFY(!stored.at(0, 3).isNull());
        QCOMPARE(RunCommand(getReceipts(QStringLiteral("02"))).size(), 0);
        QCOMPARE(err(RunCommand(cancelCall(receipt, QStringLiteral("otra vez")))), QStringLiteral("La contraseña ya está anulada"));
        // Its documents may be received again on a new receipt.
        QVERIFY(newDocument(newReceipt(), QStringLiteral("1"), 10) > 0);
    }

    void documentTypesAndAccountCheck()
    {
        test::TestCompany co;
        fixture(co);
        RowSet types = RunCommand(ExecText::proc(QStringLiteral("zebGetDocumentosGastos")).opt(QStringLiteral("01")));
        QCOMPARE(types.columnNames(), QStringList({"IdDocGasto", "Descripcion"}));
        // Only active, non-credit-note types are listed: 1 and 2.
        QCOMPARE(types.size(), 2);
        QCOMPARE(types.at(0, 1).toString(), QStringLiteral("FACTURA"));
        QCOMPARE(types.at(1, 1).toString(), QStringLiteral("RECIBO"));
        auto tax = [](double id) {
            return RunCommand(ExecText::proc(QStringLiteral("zebGetDocumentosGastos"))
                                  .opt(QStringLiteral("02"))
                                  .num(QStringLiteral("IdDocGasto"), id))
                .at(0, QStringLiteral("Impuesto"))
                .toString();
        };
        QCOMPARE(tax(1), QStringLiteral("S"));
        QCOMPARE(tax(2), QStringLiteral("N"));
        // An unknown type reads N, the same as an untaxed one.
        QCOMPARE(tax(42), QStringLiteral("N"));

        auto check = [](const QString& code) {
            return RunCommand(ExecText::proc(QStringLiteral("zebGetContaCuentas"))
                                  .opt(QStringLiteral("06"))
                                  .text(QStringLiteral("IdCuenta"), code));
        };
        // Option 06 returns the account's name and S/N flags for the dimensions it requires.
        RowSet acc = check(QStringLiteral("610101003"));
        QCOMPARE(acc.size(), 1);
        QCOMPARE(acc.columnNames(), QStringList({"Cuenta", "Sucursal", "CentroCosto", "Seccion"}));
        QCOMPARE(acc.at(0, QStringLiteral("Cuenta")).toString(), QStringLiteral("SERVICIOS PROFESIONALES"));
        QCOMPARE(acc.at(0, QStringLiteral("Seccion")).toString(), QStringLiteral("S"));
        RowSet partial = check(QStringLiteral("610101001"));
        QCOMPARE(partial.at(0, QStringLiteral("Sucursal")).toString(), QStringLiteral("S"));
        QCOMPARE(partial.at(0, QStringLiteral("CentroCosto")).toString(), QStringLiteral("S"));
        QCOMPARE(partial.at(0, QStringLiteral("Seccion")).toString(), QStringLiteral("N"));
        // The masked form of an account finds the same account.
        QCOMPARE(check(QStringLiteral("6-1-01-02-001")).size(), 1);
        // A heading account and one closed to documents return no row.
        QCOMPARE(check(QStringLiteral("6101")).size(), 0);
        QCOMPARE(check(QStringLiteral("110102001")).size(), 0);
        // The quotes are taken as part of the code, which matches no account.
        QCOMPARE(check(QStringLiteral("x' OR '1'='1")).size(), 0);
    }

    void demoCompanyIsConsistent()
    {
        QTemporaryDir dir;
        // Writes demo.db into the temporary directory.
        companydb::createDemoCompany(dir.path());
        auto db = companydb::CompanyDb::open(QDir(dir.path()).filePath(QStringLiteral("demo.db")));
        auto scalar = [&](const char* sql) { return db->execSql(QString::fromUtf8(sql), {}).at(0, 0).toString(); };
        // Every posted entry balances, and every validated document's entry
        // carries its value in local currency on the payable side.
        QCOMPARE(scalar("SELECT count(*) FROM ContaDiario d WHERE (SELECT round(sum(Debe) * 100) FROM ContaDiarioDet l "
                        "WHERE l.IdDiario = d.IdDiario) <> (SELECT round(sum(Haber) * 100) FROM ContaDiarioDet l "
                        "WHERE l.IdDiario = d.IdDiario)"),
                 QStringLiteral("0"));
        // Each validated payable has an entry, and that entry's credits equal Valor × Tasa in
        // cents.
        QCOMPARE(scalar("SELECT count(*) FROM PagosCxPEnc x WHERE x.Estado = 'V' AND (x.IdDiario IS NULL "
                        "OR round(x.Valor * x.Tasa * 100) <> (SELECT round(sum(Haber) * 100) FROM ContaDiarioDet l WHERE l.IdDiario = x.IdDiario))"),
                 QStringLiteral("0"));
        // A validated balance is its value less the applications recorded
        // against it, less the payments issued from the banks, less what
        // posted liquidations of advances took of it and, for a credit
        // note, less its own; never below zero.
        QCOMPARE(scalar("SELECT count(*) FROM PagosCxPEnc x WHERE x.Estado = 'V' AND (x.Saldo < 0 OR round(x.Saldo * 100) <> "
                        "round((x.Valor - coalesce((SELECT sum(Total) FROM PagosCxPAbonos a WHERE a.IdCxPAbona = x.IdCxP), 0) "
                        "- coalesce((SELECT sum(Abono) FROM PagosCxPAbonos a WHERE a.IdCxP = x.IdCxP), 0) "
                        "- coalesce((SELECT sum(d.Valor) FROM BancosMovimientosDet d JOIN BancosMovimientos m "
                        "            ON m.IdMovBanco = d.IdMovBanco WHERE d.IdCxP = x.IdCxP AND m.Estado = 'E'), 0) "
                        "- coalesce((SELECT sum(l.Monto) FROM PagosCxL l WHERE l.IdCxP = x.IdCxP AND l.IdDiario IS NOT NULL), 0)) * 100))"),
                 QStringLiteral("0"));
        // A transferred document belongs to its new supplier and is moved once.
        QCOMPARE(scalar("SELECT count(*) FROM PagosCxPTraslados t LEFT JOIN PagosCxPEnc x ON x.IdCxP = t.IdCxP "
                        "WHERE x.IdProveedor IS NOT t.IdProveedorD "
                        "OR (SELECT count(*) FROM PagosCxPTraslados u WHERE u.IdCxP = t.IdCxP) <> 1"),
                 QStringLiteral("0"));
        // The screens have an applied credit note and a transferred document to show.
        QVERIFY(scalar("SELECT count(*) FROM PagosCxPAbonos a JOIN PagosCxPEnc n ON n.IdCxP = a.IdCxP "
                       "JOIN PagosCxPEnc d ON d.IdCxP = a.IdCxPAbona WHERE n.Saldo < n.Valor AND d.Saldo < d.Valor")
                    .toInt() >= 1);
        QVERIFY(scalar("SELECT count(*) FROM PagosCxPTraslados").toInt() >= 1);
        // No entry line points to a payable document that does not exist.
        QCOMPARE(scalar("SELECT count(*) FROM PagosCxPDet l WHERE l.IdCxP IS NOT NULL AND NOT EXISTS "
                        "(SELECT 1 FROM PagosCxPEnc x WHERE x.IdCxP = l.IdCxP)"),
                 QStringLiteral("0"));
        // The demo leaves receipts 2, 3 and 5 pending.
        QCOMPARE(scalar("SELECT group_concat(IdContrasena) FROM (SELECT IdContrasena FROM PagosContrasenas WHERE Estado = 'P' ORDER BY 1)"),
                 QStringLiteral("2,3,5"));

        // The demo's pending receipt 2 can be finished on the main road.
        QTemporaryDir work;
        const QString copy = QDir(work.path()).filePath(QStringLiteral("demo.db"));
        // The first handle is released before the file is copied, so the copy is taken with no
        // connection open.
        db.reset();
        QVERIFY(QFile::copy(QDir(dir.path()).filePath(QStringLiteral("demo.db")), copy));
        auto d2 = companydb::CompanyDb::open(copy);
        // The highest CP number before the receipt is validated. Validation must add exactly two
        // more.
        const int lastCp = d2->execSql(QStringLiteral("SELECT max(Numero) FROM ContaDiario WHERE IdTipoPartida = 'CP'"), {})
                               .at(0, 0)
                               .toInt();
        // Parameters are built by hand and sent through CompanyDb::call, following the same order
        // of options the client uses: 09, then 10, then 07.
        companydb::Params line;
        line.set(QStringLiteral("Opcion"), Value::text(QStringLiteral("09")));
        line.set(QStringLiteral("IdOrigen"), Value::number(4));
        line.set(QStringLiteral("IdGasto"), Value::number(6));
        line.set(QStringLiteral("IdCuenta"), Value::text(QString()));
        line.set(QStringLiteral("IdSucursal"), Value::text(QStringLiteral("01")));
        line.set(QStringLiteral("IdCentroCosto"), Value::text(QStringLiteral("01")));
        line.set(QStringLiteral("IdSeccion"), Value::text(QString()));
        line.set(QStringLiteral("ValorE"), Value::number(0));
        // A taxed amount of 336, all of it goods, so the purchase-book split adds up.
        line.set(QStringLiteral("ValorG"), Value::number(336));
        line.set(QStringLiteral("vBienes"), Value::number(336));
        line.set(QStringLiteral("vServicios"), Value::number(0));
        line.set(QStringLiteral("vCombustible"), Value::number(0));
        QCOMPARE(d2->call(QStringLiteral("zebSetPagosContrasenas"), line).at(0, 0).toString(), QString());
        companydb::Params entry;
        entry.set(QStringLiteral("Opcion"), Value::text(QStringLiteral("10")));
        entry.set(QStringLiteral("IdOrigen"), Value::number(4));
        entry.set(QStringLiteral("FechaPol"), Value::text(QStringLiteral("05-Apr-2024")));
        entry.set(QStringLiteral("Observaciones"), Value::text(QString()));
        QCOMPARE(d2->call(QStringLiteral("zebSetPagosContrasenas"), entry).at(0, 0).toString(), QString());
        companydb::Params receipt;
        receipt.set(QStringLiteral("Opcion"), Value::text(QStringLiteral("07")));
        receipt.set(QStringLiteral("IdContrasena"), Value::number(2));
        receipt.set(QStringLiteral("IdUsuario"), Value::text(QStringLiteral("demo")));
        // Validation succeeds only if both documents of receipt 2 now have validated entries.
        QCOMPARE(d2->call(QStringLiteral("zebSetPagosContrasenas"), receipt).at(0, 0).toString(), QString());
        // The entries of the receipt's two documents take the next numbers of their kind.
        QCOMPARE(d2->execSql(QStringLiteral("SELECT max(Numero) FROM ContaDiario WHERE IdTipoPartida = 'CP'"), {})
                     .at(0, 0)
                     .toInt(),
                 lastCp + 2);
        // Both new payables start unpaid, with Saldo equal to Valor.
        QCOMPARE(d2->execSql(QStringLiteral("SELECT count(*) FROM PagosCxPEnc WHERE IdContrasena = 2 AND Saldo = Valor"), {})
                     .at(0, 0)
                     .toString(),
                 QStringLiteral("2"));
    }
};

KELO_TEST_MAIN(TestPayablesProcedures)
#include "test_payables_procedures.moc"
