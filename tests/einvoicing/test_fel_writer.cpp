/*
 * Tests the writer that turns invoice data into electronic tax documents (DTEs) and annulment
 * documents. One-row header RowSets and item-line RowSets are built in memory and passed to
 * WriteDte, or GenerarDTE reads them from a company database that TestCompany and
 * addSpecialInvoices fill. Each resulting text is turned into ISO-8859-1 bytes by latin1, signed
 * by CertifierStandIn::signDocument and checked by validateDte or validateAnnulment, where an
 * empty string means the document passed. The tests fix the exact byte layout, where the addendum
 * and complements go, how texts are escaped or cut, which characters are dropped and reported,
 * which missing texts refuse a document, and how totals are written.
 */
#include "FelFixture.h"
#include "einvoicing/FelWriter.h"
#include "support/CertifierStandIn.h"
#include "support/FelSchemas.h"
#include "support/TestMain.h"
#include "shell/shared/LoginState.h"
#include "companydb/DemoCompany.h"
#include "shell/shared/DataAccess.h"
#include <QDir>
#include <QTemporaryDir>
#include <QXmlStreamReader>

using namespace kelo;
using namespace kelo::test;

namespace {

// Builds the expected text of a document one line at a time: each pair gives the number of leading
// spaces and the line's text, and each line ends in CRLF. For example, {3, "<a>"} becomes three
// spaces, "<a>" and "\r\n". Comparisons against this text therefore also check the writer's exact
// indentation and line endings.
QString lines(std::initializer_list<std::pair<int, const char*>> ls)
{
    QString out;
    for (const auto& [blanks, text] : ls) out += QString(blanks, u' ') + QString::fromUtf8(text) + QStringLiteral("\r\n");
    return out;
}

QByteArray latin1(const QString& s)
{
    QByteArray b;
    for (QChar c : s) b.append(c.unicode() <= 0xFF ? char(c.unicode()) : '?');
    return b;
}

// The document as the certifier's signer returns it, validated.
QString validateSigned(const QString& dte) { return validateDte(CertifierStandIn::signDocument(latin1(dte))); }

// Header row for the invoice kinds other than the special invoice. exportacion gives "SI" or "NO",
// and exento sets TipoPrecio to "N" instead of "S". The row also carries the origin document's
// date, authorization, number and series that a note references, a receiver name with '&', and a
// receiver address longer than 70 characters for the export cut.
RowSet invoiceHeader(const char* tipo, bool exportacion, bool exento = false)
{
    return oneRow({{"Tipo", T(tipo)}, {"Exportacion", T(exportacion ? "SI" : "NO")}, {"TipoPrecio", T(exento ? "N" : "S")},
                   {"FelE", T("1")}, {"Vence", T("2021-03-06")}, {"Moneda", T("GTQ")}, {"Fecha", T("2021-02-04 15:07:09")},
                   {"Establecimiento", T("1")}, {"EMail", T("ventas@empresa.com.gt")}, {"Nit", T("1234567K")},
                   {"NombreComercial", T("LA EMPRESA")}, {"RazonSocial", T("LA EMPRESA, S.A.")},
                   {"Direccion", T("6a. Avenida 1-23 Zona 4")}, {"CodigoPostal", T("01004")}, {"Municipio", T("GUATEMALA")},
                   {"Departamento", T("GUATEMALA")}, {"tNit", T("7654321")}, {"tNombre", T("CLIENTE & HIJOS")},
                   {"tDireccion", T("Calle Principal 10, a una cuadra del parque central del municipio de Antigua Guatemala")},
                   {"Intcoterm", T("FOB")}, {"CodigoE", T("EXP001")}, {"Referencia", T("PED-77")},
                   {"NumeroPedido", T("77")}, {"tTipoPago", T("CREDITO")}, {"tVendedor", T("LUIS")},
                   {"CodigoCliente", T("C001")}, {"TelefonoCliente", T("2222-3333")}, {"Instrucciones", T("Entregar <en> bodega")},
                   {"Usuario", T("ana")}, {"OCCliente", T("OC-9")}, {"FechaFac", T("2021-01-15 10:00:00")},
                   {"Cae", T("7C1A2B3D-AE0B-4E47-9C1D-5B2F6E8A9D10")}, {"FelNumero", T("2919711047")},
                   {"FelSerie", T("7C1A2B3D")}, {"HechoPor", T("ana")}});
}

RowSet twoLines()
{
    RowSet rs;
    rs.setColumns({QStringLiteral("Cantidad"), QStringLiteral("Codigo"), QStringLiteral("Descripcion"), QStringLiteral("DescripcionP"),
                   QStringLiteral("Precio_Final"), QStringLiteral("Total"), QStringLiteral("montoGravable"),
                   QStringLiteral("montoImpuesto")});
    rs.appendRow({N(1), T("A1"), T("TORNILLOS"), T("SCREWS"), N(100.1), N(100.1), N(89.38), N(10.72)});
    rs.appendRow({N(2), T("A2"), T("TUERCAS"), T("NUTS"), N(10.1), N(20.2), N(18.04), N(2.16)});
    return rs;
}

// One phrase row. Its two leading numbers are what the writer turns into the Frase attributes, and
// the test with the addendum expects both to be 1. The words after the numbers do not appear in
// that expected element.
RowSet phrases()
{
    RowSet rs;
    rs.setColumns({QStringLiteral("Valor")});
    rs.appendRow({T("1 1 Sujeto a pagos trimestrales")});
    return rs;
}


// A special invoice's data with one column replaced (header or line).
RowSet fespHeader(const char* column = nullptr, const QString& value = {})
{
    // The one row serves as both header and only item line, because the tests pass it twice. That
    // is why item columns such as Cantidad, Descripcion and Total sit beside the header's columns.
    RowSet h = oneRow({{"Tipo", T("FESP")}, {"Exportacion", T("NO")}, {"TipoPrecio", T("S")}, {"Moneda", T("GTQ")},
                       {"Fecha", T("2021-02-04 15:07:09")}, {"Establecimiento", T("1")}, {"EMail", T("fel@empresa.com.gt")},
                       {"Nit", T("1234567K")}, {"NombreComercial", T("LA EMPRESA")}, {"RazonSocial", T("LA EMPRESA, S.A.")},
                       {"Direccion", T("Zona 4")}, {"CodigoPostal", T("01004")}, {"Municipio", T("GUATEMALA")},
                       {"Departamento", T("GUATEMALA")}, {"Identidad", T("2546789010101")}, {"tNombre", T("PEDRO AJQUI")},
                       {"tDireccion", T("Aldea Los Pinos")}, {"montoISR", N(1)}, {"montoImpuesto", N(1.07)},
                       {"Precio_Final", N(10)}, {"CodigoProveedor", T("00020")}, {"TelefonoProveedor", T("5566")},
                       {"Referencia", T("FE-1")}, {"HechoPor", T("ana")}, {"Cantidad", N(1)}, {"Descripcion", T("MAIZ")},
                       {"Total", N(10)}, {"montoGravable", N(8.93)}});
    // With a column name given, the row is rebuilt with that cell set to the text value. A name
    // that matches no column returns the row unchanged. This differs from withCells, which appends
    // a missing column.
    if (column) {
        RowSet out;
        QStringList cols;
        std::vector<Value> row;
        for (int c = 0; c < h.columnCount(); ++c) {
            cols << h.columnName(c);
            // Compares against the Latin-1 column name, so the name must be ASCII for a match.
            row.push_back(h.columnName(c) == QLatin1String(column) ? Value::text(value) : h.at(0, c));
        }
        out.setColumns(cols);
        out.appendRow(std::move(row));
        return out;
    }
    return h;
}

// A data set's row with cells replaced or added.
RowSet withCells(const RowSet& rs, std::initializer_list<std::pair<QString, Value>> cells)
{
    // Only row 0 is read, so this helper suits the one-row header sets only.
    QStringList cols;
    std::vector<Value> row;
    for (int c = 0; c < rs.columnCount(); ++c) {
        cols << rs.columnName(c);
        row.push_back(rs.at(0, c));
    }
    for (const auto& [name, value] : cells) {
        // A name already present has its cell overwritten. A new name is appended, and a later
        // pair with the same name then finds and overwrites that appended cell.
        const qsizetype at = cols.indexOf(name);
        if (at >= 0) {
            row[size_t(at)] = value;
        } else {
            cols << name;
            row.push_back(value);
        }
    }
    RowSet out;
    out.setColumns(cols);
    out.appendRow(std::move(row));
    return out;
}

// The value a reader finds in a document: an element's text (the nth of
// that name) or an attribute of the first element of that name.
QString readBack(const QByteArray& latin1Document, const QString& element, const QString& attribute, int nth, QString* error)
{
    // The reader works on the ISO-8859-1 bytes that are signed, so the document's encoding
    // declaration governs decoding. Character references and CDATA come back as the plain text
    // they stand for.
    QXmlStreamReader r(latin1Document);
    int seen = 0;
    QString found;
    bool have = false;
    while (!r.atEnd()) {
        r.readNext();
        // After the first match, the loop keeps reading to the end without collecting more. This
        // lets a well-formedness error anywhere in the document still reach hasError.
        if (!r.isStartElement() || r.qualifiedName() != element || have) continue;
        // Attribute mode always takes the first element of that name and ignores nth. Text mode
        // counts elements of that name from 0 and takes the nth one.
        if (!attribute.isEmpty()) {
            found = r.attributes().value(attribute).toString();
            have = true;
        } else if (seen++ == nth) {
            found = r.readElementText();
            have = true;
        }
    }
    // error is written only on failure, so the caller must pass an empty string and check it
    // afterwards. With no match, the result is an empty string.
    if (r.hasError()) *error = r.errorString();
    return found;
}

} // namespace

class TestFelWriter : public QObject {
    Q_OBJECT
private slots:
    // GenerarDTE reads special invoice number 1 of series "FE" from the database that
    // addSpecialInvoices fills. Those amounts differ from fespHeader's: price 500, taxable base
    // 446.43, tax 53.57.
    void specialInvoiceIsWrittenByteForByte()
    {
        TestCompany c;
        addSpecialInvoices(c);
        const DteDocument d = GenerarDTE(QStringLiteral("FESP"), QStringLiteral("FE"), 1);
        QVERIFY(d.ok);
        QCOMPARE(d.tipo, QStringLiteral("FESP"));
        // Whole expected document, byte for byte. The odd indentation (Cantidad at 12 spaces and
        // its siblings at 11, SAT closed at 2 after being opened at 3) is part of the fixed image,
        // so any change to the writer's whitespace breaks this test. The emission date from the
        // database gains a "T" and a -06:00 offset. TotalMenosRetenciones is 500 − 22.32 − 53.57 =
        // 424.11, where RetencionIVA equals the item's tax.
        const QString expected = lines({
            {0, "<?xml version=\"1.0\" encoding=\"iso-8859-1\" ?>"},
            {0, "<dte:GTDocumento xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\" xmlns:dte=\"http://www.sat.gob.gt/dte/fel/0.2.0\" "
                "xmlns:n1=\"http://www.altova.com/samplexml/other-namespace\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                "Version=\"0.1\" xsi:schemaLocation=\"http://www.sat.gob.gt/dte/fel/0.2.0\">"},
            {3, "<dte:SAT ClaseDocumento=\"dte\">"},
            {4, "<dte:DTE ID=\"DatosCertificados\">"},
            {6, "<dte:DatosEmision ID=\"DatosEmision\">"},
            {8, "<dte:DatosGenerales CodigoMoneda=\"GTQ\" FechaHoraEmision=\"2021-02-04T15:07:09-06:00\" Tipo=\"FESP\"></dte:DatosGenerales>"},
            {8, "<dte:Emisor AfiliacionIVA=\"GEN\" CodigoEstablecimiento=\"1\" CorreoEmisor=\"fel@empresa.com.gt\" NITEmisor=\"1234567K\" "
                "NombreComercial=\"LA EMPRESA\" NombreEmisor=\"LA EMPRESA, S.A.\">"},
            {10, "<dte:DireccionEmisor>"},
            {12, "<dte:Direccion><![CDATA[6a. Avenida 1-23 Zona 4]]></dte:Direccion>"},
            {12, "<dte:CodigoPostal>01004</dte:CodigoPostal>"},
            {12, "<dte:Municipio>GUATEMALA</dte:Municipio>"},
            {12, "<dte:Departamento>GUATEMALA</dte:Departamento>"},
            {12, "<dte:Pais>GT</dte:Pais>"},
            {10, "</dte:DireccionEmisor>"},
            {8, "</dte:Emisor>"},
            {8, "<dte:Receptor CorreoReceptor=\"fel@empresa.com.gt\" IDReceptor=\"2546789010101\" NombreReceptor=\"PEDRO AJQUI TZOC\" "
                "TipoEspecial=\"CUI\">"},
            {10, "<dte:DireccionReceptor>"},
            {12, "<dte:Direccion><![CDATA[Aldea Los Pinos, Chimaltenango]]></dte:Direccion>"},
            {12, "<dte:CodigoPostal>0</dte:CodigoPostal>"},
            {12, "<dte:Municipio>GUATEMALA</dte:Municipio>"},
            {12, "<dte:Departamento>GUATEMALA</dte:Departamento>"},
            {12, "<dte:Pais>GT</dte:Pais>"},
            {10, "</dte:DireccionReceptor>"},
            {8, "</dte:Receptor>"},
            {8, "<dte:Items>"},
            {10, "<dte:Item BienOServicio=\"B\" NumeroLinea=\"1\">"},
            {12, "<dte:Cantidad>1</dte:Cantidad>"},
            {11, "<dte:UnidadMedida>UND</dte:UnidadMedida>"},
            {11, "<dte:Descripcion><![CDATA[COMPRA DE MAIZ]]></dte:Descripcion>"},
            {11, "<dte:PrecioUnitario>500</dte:PrecioUnitario>"},
            {11, "<dte:Precio>500</dte:Precio>"},
            {11, "<dte:Descuento>0.00</dte:Descuento>"},
            {11, "<dte:Impuestos>"},
            {13, "<dte:Impuesto>"},
            {15, "<dte:NombreCorto>IVA</dte:NombreCorto>"},
            {15, "<dte:CodigoUnidadGravable>1</dte:CodigoUnidadGravable>"},
            {15, "<dte:MontoGravable>446.43</dte:MontoGravable>"},
            {15, "<dte:MontoImpuesto>53.57</dte:MontoImpuesto>"},
            {13, "</dte:Impuesto>"},
            {11, "</dte:Impuestos>"},
            {11, "<dte:Total>500</dte:Total>"},
            {10, "</dte:Item>"},
            {8, "</dte:Items>"},
            {8, "<dte:Totales>"},
            {10, "<dte:TotalImpuestos>"},
            {12, "<dte:TotalImpuesto NombreCorto=\"IVA\" TotalMontoImpuesto=\"53.57\"></dte:TotalImpuesto>"},
            {10, "</dte:TotalImpuestos>"},
            {10, "<dte:GranTotal>500</dte:GranTotal>"},
            {8, "</dte:Totales>"},
            {8, "<dte:Complementos>"},
            {11, "<dte:Complemento IDComplemento=\"Especial\" NombreComplemento=\"Especial\" "
                 "URIComplemento=\"http://www.sat.gob.gt/fel/especial.xsd\">"},
            {14, "<cfe:RetencionesFacturaEspecial xmlns:cfe=\"http://www.sat.gob.gt/face2/ComplementoFacturaEspecial/0.1.0\" "
                 "Version=\"1\" xsi:schemaLocation=\"http://www.sat.gob.gt/face2/ComplementoFacturaEspecial/0.1.0\">"},
            {17, "<cfe:RetencionISR>22.32</cfe:RetencionISR>"},
            {17, "<cfe:RetencionIVA>53.57</cfe:RetencionIVA>"},
            {17, "<cfe:TotalMenosRetenciones>424.11</cfe:TotalMenosRetenciones>"},
            {14, "</cfe:RetencionesFacturaEspecial>"},
            {11, "</dte:Complemento>"},
            {8, "</dte:Complementos>"},
            {6, "</dte:DatosEmision>"},
            {4, "</dte:DTE>"},
            {2, "</dte:SAT>"},
            {0, "</dte:GTDocumento>"},
        });
        QCOMPARE(d.text, expected);
        // The text passes only if, once signed, it validates with no message.
        QCOMPARE(validateSigned(d.text), QString());
    }

    // A legal name of blanks is no name: the receiver is named by the
    // supplier's name, never by blanks the schema refuses.
    void blankLegalNameGivesTheSuppliersName()
    {
        TestCompany c;
        addSpecialInvoices(c);
        // The legal name is spaces and a tab (char(9)), which counts as blank. The test expects
        // the receiver's name to come from the supplier's Nombre column instead.
        c.sql(QStringLiteral("UPDATE Proveedores SET Nombre = 'PEDRO AJQUI', RazonSocial = '  ' || char(9) || ' ' WHERE IdProveedor = '00020'"));
        const DteDocument d = GenerarDTE(QStringLiteral("FESP"), QStringLiteral("FE"), 1);
        QVERIFY(d.ok);
        QVERIFY2(d.text.contains(QStringLiteral("NombreReceptor=\"PEDRO AJQUI\"")), qPrintable(d.text));
    }

    void addendumStandsBetweenDteAndSat()
    {
        TestCompany c;
        addSpecialInvoices(c);
        // The FelAdendas parameter switches on the addendum for GenerarDTE. Invoice 2 is used, and
        // its expected TotalMenosRetenciones is 500.
        c.sql(QStringLiteral("INSERT INTO Parametros (Parametro, Valor) VALUES ('FelAdendas', '1')"));
        const DteDocument d = GenerarDTE(QStringLiteral("FESP"), QStringLiteral("FE"), 2);
        QVERIFY(d.ok);
        // The addendum sits after the DTE's closing tag and before SAT's. It holds supplier code,
        // phone, reference and the user who made the document, each as a plain, unprefixed
        // element.
        const QString tail = lines({{4, "</dte:DTE>"},
                                    {0, "<dte:Adenda>"},
                                    {3, "<CodigoProveedor>00020</CodigoProveedor>"},
                                    {3, "<TelefonoProveedor>5566-1122</TelefonoProveedor>"},
                                    {3, "<Referencia>FE-2</Referencia>"},
                                    {3, "<HechoPor>ana</HechoPor>"},
                                    {0, "</dte:Adenda>"},
                                    {2, "</dte:SAT>"},
                                    {0, "</dte:GTDocumento>"}});
        QVERIFY2(d.text.endsWith(tail), qPrintable(d.text.right(400)));
        QVERIFY(d.text.contains(QStringLiteral("<cfe:TotalMenosRetenciones>500</cfe:TotalMenosRetenciones>")));
        QCOMPARE(validateSigned(d.text), QString());

        // With the parameter set to '0', the same invoice comes out without an addendum. The
        // parameter is therefore read on each GenerarDTE call.
        c.sql(QStringLiteral("UPDATE Parametros SET Valor = '0' WHERE Parametro = 'FelAdendas'"));
        QVERIFY(!GenerarDTE(QStringLiteral("FESP"), QStringLiteral("FE"), 2).text.contains(QStringLiteral("Adenda")));
    }

    // kind selects the writer's document family (FESP, FAC or NCDA) and tipo is the DTE type
    // expected in the output, taken from the header's Tipo. exento turns the header's TipoPrecio
    // to "N".
    void everyKindValidates_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<bool>("exportacion");
        QTest::addColumn<bool>("addendum");
        QTest::addColumn<bool>("exento");
        QTest::newRow("FESP") << "FESP" << "FESP" << false << false << false;
        QTest::newRow("FESP with addendum") << "FESP" << "FESP" << false << true << false;
        QTest::newRow("FESP export") << "FESP" << "FESP" << true << false << false;
        QTest::newRow("FESP export with addendum") << "FESP" << "FESP" << true << true << false;
        QTest::newRow("FACT") << "FAC" << "FACT" << false << false << false;
        QTest::newRow("FACT with addendum") << "FAC" << "FACT" << false << true << false;
        QTest::newRow("FACT exempt") << "FAC" << "FACT" << false << false << true;
        QTest::newRow("FACT export") << "FAC" << "FACT" << true << false << true;
        QTest::newRow("FCAM") << "FAC" << "FCAM" << false << false << false;
        QTest::newRow("FCAM export with addendum") << "FAC" << "FCAM" << true << true << true;
        QTest::newRow("NCRE") << "NCDA" << "NCRE" << false << false << false;
        QTest::newRow("NCRE with addendum") << "NCDA" << "NCRE" << false << true << false;
        QTest::newRow("NDEB export") << "NCDA" << "NDEB" << true << false << false;
        QTest::newRow("NABN") << "FAC" << "NABN" << false << false << false;
    }

    void everyKindValidates()
    {
        QFETCH(QString, kind);
        QFETCH(QString, tipo);
        QFETCH(bool, exportacion);
        QFETCH(bool, addendum);
        QFETCH(bool, exento);
        RowSet header = invoiceHeader(tipo.toLatin1().constData(), exportacion, exento);
        // The special invoice needs columns that invoiceHeader lacks (Identidad, montoISR,
        // supplier fields), so its own header replaces the other one. Its Precio_Final 120.3 and
        // montoImpuesto 12.88 match the totals of twoLines.
        if (kind == QLatin1String("FESP")) {
            header = oneRow({{"Tipo", T("FESP")}, {"Exportacion", T(exportacion ? "SI" : "NO")}, {"TipoPrecio", T("S")},
                             {"Moneda", T("GTQ")}, {"Fecha", T("2021-02-04 15:07:09")}, {"Establecimiento", T("1")},
                             {"EMail", T("fel@empresa.com.gt")}, {"Nit", T("1234567K")}, {"NombreComercial", T("LA EMPRESA")},
                             {"RazonSocial", T("LA EMPRESA, S.A.")}, {"Direccion", T("Zona 4")}, {"CodigoPostal", T("01004")},
                             {"Municipio", T("GUATEMALA")}, {"Departamento", T("GUATEMALA")}, {"Identidad", T("2546789010101")},
                             {"tNombre", T("PEDRO AJQUI")}, {"tDireccion", T("Aldea Los Pinos")}, {"tNit", T("CF")},
                             {"montoISR", N(5.37)}, {"montoImpuesto", N(12.88)}, {"Precio_Final", N(120.3)},
                             {"Intcoterm", T("FOB")}, {"CodigoE", T("EXP001")}, {"CodigoProveedor", T("00020")},
                             {"TelefonoProveedor", T("5566")}, {"Referencia", T("FE-1")}, {"HechoPor", T("ana")}});
        }
        // The arguments are the family, the header, the item lines, the phrases and whether to
        // write the addendum.
        const DteDocument d = WriteDte(kind, header, twoLines(), phrases(), addendum);
        QVERIFY(d.ok);
        QCOMPARE(d.tipo, tipo);
        QCOMPARE(validateSigned(d.text), QString());
        // The addendum's presence follows the flag and the export complement's follows
        // Exportacion. Every type but NABN carries a tax block.
        QCOMPARE(d.text.contains(QStringLiteral("<dte:Adenda>")), addendum);
        QCOMPARE(d.text.contains(QStringLiteral("<cex:Exportacion")), exportacion);
        QCOMPARE(d.text.contains(QStringLiteral("<dte:Impuestos>")), tipo != QLatin1String("NABN"));
        // For every kind the grand total is 120.3, and the tax total 12.88 is checked wherever
        // taxes are written.
        QVERIFY(d.text.contains(QStringLiteral("<dte:GranTotal>120.3</dte:GranTotal>")));
        if (tipo != QLatin1String("NABN"))
            QVERIFY(d.text.contains(QStringLiteral("TotalMontoImpuesto=\"12.88\"")));
    }

    // The receiver address in invoiceHeader is longer than 70 characters. The export complement's
    // buyer address gets its first 70, while the receiver's Direccion keeps the full text.
    void exportAddressesAreCutAt70()
    {
        const DteDocument d = WriteDte(QStringLiteral("FAC"), invoiceHeader("FCAM", true), twoLines(), phrases(), false);
        const QString full = QStringLiteral("Calle Principal 10, a una cuadra del parque central del municipio de Antigua Guatemala");
        QVERIFY(d.text.contains(QStringLiteral("<cex:DireccionComprador><![CDATA[%1]]></cex:DireccionComprador>").arg(full.left(70))));
        QVERIFY(d.text.contains(QStringLiteral("<dte:Direccion><![CDATA[%1]]></dte:Direccion>").arg(full)));
        // The complement block of this export invoice has its own indentation (7 and 12 spaces),
        // unlike the special invoice's 8 and 11.
        QVERIFY(d.text.contains(QStringLiteral("       <dte:Complementos>\r\n            <dte:Complemento IDComplemento=\"Exportacion\"")));
        // Export items are described by DescripcionP, so "SCREWS" replaces "TORNILLOS".
        QVERIFY(d.text.contains(QStringLiteral("<dte:Descripcion><![CDATA[SCREWS]]></dte:Descripcion>")));
    }

    void invoiceWithAddendumDescribesItemsWithTheirCode()
    {
        const DteDocument d = WriteDte(QStringLiteral("FAC"), invoiceHeader("FACT", false), twoLines(), phrases(), true);
        // With the addendum, an invoice item's description is its Codigo, a '|', then its
        // Descripcion.
        QVERIFY(d.text.contains(QStringLiteral("<dte:Descripcion><![CDATA[A1|TORNILLOS]]></dte:Descripcion>")));
        QVERIFY(d.text.contains(QStringLiteral("<dte:Frase CodigoEscenario=\"1\" TipoFrase=\"1\"></dte:Frase>")));
        // Instrucciones goes into the addendum's Observaciones as CDATA, so "<en>" stays literal
        // text. The '&' in the receiver's name is escaped inside its attribute.
        QVERIFY(d.text.contains(QStringLiteral("   <Observaciones><![CDATA[Entregar <en> bodega]]></Observaciones>\r\n")));
        QVERIFY(d.text.contains(QStringLiteral("NombreReceptor=\"CLIENTE &amp; HIJOS\">")));
    }

    void noteReferencesTheCorrectedDocument()
    {
        const DteDocument d = WriteDte(QStringLiteral("NCDA"), invoiceHeader("NCRE", false), twoLines(), RowSet(), false);
        // A credit note carries a complement that references the origin document. It uses the date
        // part only of FechaFac, and takes Cae as the authorization number, FelNumero as the
        // number and FelSerie as the series, with a fixed adjustment reason. The complement is
        // written on one line, with a space after its opening tag.
        QVERIFY(d.text.contains(QStringLiteral(
            "            <dte:Complemento IDComplemento=\"Notas\" NombreComplemento=\"Notas\" URIComplemento=\"http://www.sat.gob.gt/fel/notas.xsd\"> "
            "<cno:ReferenciasNota xmlns:cno=\"http://www.sat.gob.gt/face2/ComplementoReferenciaNota/0.1.0\" "
            "FechaEmisionDocumentoOrigen=\"2021-01-15\" MotivoAjuste=\"Devoluciones y Rebajas sobre ventas\" "
            "NumeroAutorizacionDocumentoOrigen=\"7C1A2B3D-AE0B-4E47-9C1D-5B2F6E8A9D10\" NumeroDocumentoOrigen=\"2919711047\" "
            "SerieDocumentoOrigen=\"7C1A2B3D\" Version=\"0.0\" xsi:schemaLocation=\"http://www.sat.gob.gt/face2/ComplementoReferenciaNota/0.1.0\">"
            "</cno:ReferenciasNota>\r\n")));
        // NABN carries neither complements nor tax totals.
        const DteDocument nabn = WriteDte(QStringLiteral("NCDA"), invoiceHeader("NABN", false), twoLines(), RowSet(), false);
        QVERIFY(!nabn.text.contains(QStringLiteral("Complementos")));
        QVERIFY(!nabn.text.contains(QStringLiteral("TotalImpuestos")));
    }

    // Texts of suppliers and descriptions cannot break or change the document.
    void hostileTextsStayText()
    {
        // Issuer and receiver texts hold quotes, '&', '<', ">" and "]]>", and the receiver's name
        // tries to close its attribute and open a new element. The header has no TipoPrecio
        // column.
        RowSet h = oneRow({{"Tipo", T("FESP")}, {"Exportacion", T("NO")}, {"Moneda", T("GTQ")},
                           {"Fecha", T("2021-02-04 15:07:09")}, {"Establecimiento", T("1")}, {"EMail", T("ventas@empresa.com")},
                           {"Nit", T("1234567K")}, {"NombreComercial", T("A \"B\" & <C>")}, {"RazonSocial", T("X")},
                           {"Direccion", T("Zona ]]> 4 <b>")}, {"CodigoPostal", T("0")}, {"Municipio", T("M&M")},
                           {"Departamento", T("D")}, {"Identidad", T("2546789010101")},
                           {"tNombre", T("PEDRO\"><dte:Inyectado/><x a=\"")}, {"tDireccion", T("]]><dte:Otro/>")},
                           {"montoISR", N(1)}, {"montoImpuesto", N(1)}, {"Precio_Final", N(10)}});
        RowSet l = oneRow({{"Cantidad", N(1)}, {"Descripcion", T("MAIZ ]]> & <FRIJOL>")}, {"Precio_Final", N(10)},
                           {"Total", N(10)}, {"montoGravable", N(8.93)}, {"montoImpuesto", N(1.07)}});
        const DteDocument d = WriteDte(QStringLiteral("FESP"), h, l, RowSet(), false);
        QCOMPARE(validateSigned(d.text), QString());
        // Read back, every text is what the server gave.
        QXmlStreamReader r(d.text);
        // Names are collected in document order, issuer first, then receiver. Addresses follow the
        // same order, because the issuer's DireccionEmisor comes before DireccionReceptor.
        QStringList descriptions, names, addresses;
        while (!r.atEnd()) {
            r.readNext();
            if (!r.isStartElement()) continue;
            // Each of the two element names matches once here, so names ends with exactly two
            // entries.
            if (r.qualifiedName() == QLatin1String("dte:Receptor"))
                names << r.attributes().value(QStringLiteral("NombreReceptor")).toString();
            if (r.qualifiedName() == QLatin1String("dte:Emisor"))
                names << r.attributes().value(QStringLiteral("NombreComercial")).toString();
            if (r.qualifiedName() == QLatin1String("dte:Descripcion")) descriptions << r.readElementText();
            if (r.qualifiedName() == QLatin1String("dte:Direccion")) addresses << r.readElementText();
        }
        QVERIFY2(!r.hasError(), qPrintable(r.errorString()));
        // Markup and "]]>" come back unchanged after parsing. That is only possible if the writer
        // split the CDATA sections and escaped the attributes.
        QCOMPARE(descriptions, QStringList{QStringLiteral("MAIZ ]]> & <FRIJOL>")});
        QCOMPARE(names, (QStringList{QStringLiteral("A \"B\" & <C>"), QStringLiteral("PEDRO\"><dte:Inyectado/><x a=\"")}));
        QCOMPARE(addresses, (QStringList{QStringLiteral("Zona ]]> 4 <b>"), QStringLiteral("]]><dte:Otro/>")}));
        // The injected tag exists only as escaped attribute text, never as an element.
        QVERIFY(!d.text.contains(QStringLiteral("<dte:Inyectado")));
    }


    // Every text the writer takes from the server, with texts a pasted or
    // imported value may hold: the document stays well-formed and valid,
    // markup and foreign characters arrive as they were, characters XML
    // cannot carry are left out and named, long texts are cut to the
    // schema's length.
    void everyTextFieldTakesHostileTexts_data()
    {
        // Each row names a header column, the element where its text lands, and an optional
        // attribute. It also gives which occurrence of that element holds the text, the schema's
        // maximum length (0 means no cut) and whether the field is free text.
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("attribute");
        QTest::addColumn<int>("nth");
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<bool>("freeText");   // no pattern of its own in the schema
        QTest::addColumn<QString>("text");

        // Free-text fields also get markup, foreign-character and long-text rows. Fields with a
        // schema pattern of their own get only the control-character rows, which xmlSafe reduces
        // back to their valid value.
        struct Field {
            const char* column;
            const char* element;
            const char* attribute;
            int nth;
            int maxLength;
            bool freeText;
        };
        const Field fields[] = {
            {"RazonSocial", "dte:Emisor", "NombreEmisor", 0, 255, true},
            {"NombreComercial", "dte:Emisor", "NombreComercial", 0, 255, true},
            {"Direccion", "dte:Direccion", "", 0, 200, true},
            {"Municipio", "dte:Municipio", "", 0, 100, true},
            {"Departamento", "dte:Departamento", "", 0, 100, true},
            {"tNombre", "dte:Receptor", "NombreReceptor", 0, 255, true},
            {"tDireccion", "dte:Direccion", "", 1, 200, true},
            {"Descripcion", "dte:Descripcion", "", 0, 10000, true},
            {"CodigoProveedor", "CodigoProveedor", "", 0, 0, true},
            {"TelefonoProveedor", "TelefonoProveedor", "", 0, 0, true},
            {"Referencia", "Referencia", "", 0, 0, true},
            {"HechoPor", "HechoPor", "", 0, 0, true},
            {"EMail", "dte:Emisor", "CorreoEmisor", 0, 0, false},
            {"Nit", "dte:Emisor", "NITEmisor", 0, 0, false},
            {"Identidad", "dte:Receptor", "IDReceptor", 0, 0, false},
            {"CodigoPostal", "dte:CodigoPostal", "", 0, 0, false},
            {"Establecimiento", "dte:Emisor", "CodigoEstablecimiento", 0, 0, false},
        };
        // All code units from U+0001 to U+001F except tab, LF and CR, which XML allows: 28
        // characters. NUL gets its own row.
        QString controls;
        for (char16_t c = 1; c < 0x20; ++c)
            if (c != 9 && c != 10 && c != 13) controls += QChar(c);
        for (const Field& f : fields) {
            auto row = [&](const char* what, const QString& text) {
                // Row names read as "column, case", for example "Nit, NUL".
                QTest::addRow("%s, %s", f.column, what) << QString::fromLatin1(f.column) << QString::fromLatin1(f.element)
                                                        << QString::fromLatin1(f.attribute) << f.nth << f.maxLength
                                                        << f.freeText << text;
            };
            // The fields with a pattern of their own take their valid value with control characters in it.
            const QString base = fespHeader().at(0, QString::fromLatin1(f.column)).toString();
            // The vertical tab goes after the second character, so the value is split in its
            // middle rather than at an end.
            row("vertical tab", base.left(2) + QChar(0x0B) + base.mid(2));
            row("NUL", base + QChar(0));
            row("every control character", base.left(1) + controls + base.mid(1));
            // A lone high surrogate, which has no pair and is no valid XML character.
            row("unpaired surrogate", base + QChar(0xD800));
            if (!f.freeText) continue;
            row("markup", QStringLiteral("<dte:Inyectado/> & \"comillas\" 'apostrofe' ]]> fin"));
            // The em dash and euro sign lie beyond ISO-8859-1, so they must travel as character
            // references. The emoji is a surrogate pair in UTF-16 but one code point.
            row("em dash, euro and emoji", QStringLiteral("PAGO \u2014 SERVICIO \u20AC 5 ") + QString::fromUcs4(U"\U0001F600"));
            row("accents", QStringLiteral("AÑO DE COSECHA: MAÍZ, CAFÉ"));
            // 9990 'A's, an em dash and 13 'Z's make 10004 characters. Descripcion's 10000 cut
            // falls inside the 'Z's (nine are kept), while the 255- and 200-character cuts fall
            // inside the 'A's.
            row("10,000 characters", QString(9990, u'A') + QStringLiteral("\u2014ZZZZZZZZZZZZZ"));
        }
    }

    void everyTextFieldTakesHostileTexts()
    {
        QFETCH(QString, column);
        QFETCH(QString, element);
        QFETCH(QString, attribute);
        QFETCH(int, nth);
        QFETCH(int, maxLength);
        QFETCH(QString, text);
        // The text replaces one column of the special invoice's row, and that row is passed as
        // both header and item line.
        const RowSet data = fespHeader(column.toLatin1().constData(), text);
        const DteDocument d = WriteDte(QStringLiteral("FESP"), data, data, RowSet(), true);
        QVERIFY(d.ok);
        // Every character of the text fits the document's encoding.
        for (QChar c : d.text) QVERIFY2(c.unicode() <= 0xFF, qPrintable(QStringLiteral("U+%1").arg(c.unicode(), 4, 16)));
        // The check just above ensures no character exceeds 0xFF, so latin1 replaces nothing here.
        const QByteArray bytes = latin1(d.text);
        QString error;
        const QString got = readBack(bytes, element, attribute, nth, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(validateSigned(d.text), QString());

        // What arrives is the text without what XML cannot carry, cut to its length.
        QStringList droppedNames;
        // The expected text is what xmlSafe gives for the same input and length, so the document
        // must hold exactly the filtered, cut text, with nothing more escaped or lost.
        const QString expected = fel::xmlSafe(text, maxLength, &droppedNames);
        QCOMPARE(got, expected);
        // Every base value is non-empty, and each row keeps at least one writable character.
        QVERIFY(!expected.isEmpty());
        // The length is counted in code points, so an emoji counts once even though it is two
        // UTF-16 units.
        if (maxLength > 0) QVERIFY(got.toUcs4().size() <= maxLength);
        if (droppedNames.isEmpty()) {
            QCOMPARE(d.dropped, QStringList());
        } else {
            // Named once for each place the column goes (the e-mail goes to issuer and receiver).
            QVERIFY(!d.dropped.isEmpty());
            // One column can land in several places. Each reported entry must name every character
            // xmlSafe dropped from the text.
            for (const QString& place : d.dropped)
                for (const QString& n : droppedNames) QVERIFY2(place.contains(n), qPrintable(place));
        }
    }

    // A special invoice whose document would lack a text the schema requires
    // is not written: the field is named. A text the schema takes, however
    // short, is written and validates.
    void specialInvoiceNeedsEveryRequiredText_data()
    {
        // An empty refusal means the document must be written and validate. Otherwise the exact
        // message is expected and no text at all.
        QTest::addColumn<bool>("exportacion");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("refusal");
        const QString description = QStringLiteral("La descripcion de la factura esta en blanco; anulela e ingresela de nuevo");
        const QString issuer = QStringLiteral(" esta en blanco en los datos de factura electronica de la empresa");
        QTest::newRow("description empty") << false << "Descripcion" << "" << description;
        QTest::newRow("description of blanks") << false << "Descripcion" << " \t\r\n " << description;
        // The vertical tab is dropped as a character XML cannot carry, which leaves the
        // description empty.
        QTest::newRow("description of a character left out") << false << "Descripcion" << "\v" << description;
        // 10000 spaces followed by "MAIZ": the cut to 10000 keeps only blanks, so the description
        // counts as blank.
        QTest::newRow("description blank up to its length")
            << false << "Descripcion" << QString(10000, u' ') + QStringLiteral("MAIZ") << description;
        // A no-break space is accepted, so it is not treated as a blank.
        QTest::newRow("description of a no-break space") << false << "Descripcion" << "\u00A0" << "";
        QTest::newRow("description between blanks") << false << "Descripcion" << "  MAIZ \n" << "";
        QTest::newRow("issuer's NIT") << false << "Nit" << " " << "El NIT del emisor" + issuer;
        QTest::newRow("issuer's trade name") << false << "NombreComercial" << "\t" << "El nombre comercial del emisor" + issuer;
        QTest::newRow("issuer's legal name") << false << "RazonSocial" << "" << "La razon social del emisor" + issuer;
        QTest::newRow("issuer's address") << false << "Direccion" << "\r\n" << "La direccion del emisor" + issuer;
        QTest::newRow("issuer's address of one letter") << false << "Direccion" << " Z " << "";
        // An export describes its items by DescripcionP, so a blank DescripcionP refuses the
        // document and a blank Descripcion does not.
        QTest::newRow("export description") << true << "DescripcionP" << "  " << description;
        QTest::newRow("export, its own description written") << true << "Descripcion" << "  " << "";
        QTest::newRow("export buyer's code empty") << true << "tNit" << ""
                                                   << "El codigo del comprador de la exportacion esta vacio";
        // The export buyer's code is refused only when empty, while a single space is written.
        QTest::newRow("export buyer's code of a blank") << true << "tNit" << " " << "";
        QTest::newRow("exporter's code empty") << true << "CodigoE" << "" << "El codigo del exportador esta vacio";
    }

    void specialInvoiceNeedsEveryRequiredText()
    {
        QFETCH(bool, exportacion);
        QFETCH(QString, column);
        QFETCH(QString, value);
        QFETCH(QString, refusal);
        // Export rows first add the export columns with valid values, so that only the column
        // under test is wrong.
        RowSet data = fespHeader();
        if (exportacion)
            data = withCells(data, {{QStringLiteral("Exportacion"), T("SI")}, {QStringLiteral("tNit"), T("CF")},
                                    {QStringLiteral("Intcoterm"), T("FOB")}, {QStringLiteral("CodigoE"), T("EXP001")},
                                    {QStringLiteral("DescripcionP"), T("CORN")}});
        // The column under test is set last, so it overrides a cell the export step may have set.
        data = withCells(data, {{column, Value::text(value)}});
        const DteDocument d = WriteDte(QStringLiteral("FESP"), data, data, RowSet(), true);
        if (refusal.isEmpty()) {
            QVERIFY2(d.ok, qPrintable(d.error));
            QCOMPARE(validateSigned(d.text), QString());
        } else {
            QVERIFY(!d.ok);
            // A refused document leaves text empty and puts the message in error.
            QVERIFY(d.text.isEmpty());
            QCOMPARE(d.error, refusal);
        }
    }

    void xmlSafeNamesWhatItDrops()
    {
        QStringList dropped;
        // VT and NUL are dropped, while tab and LF stay. dropped lists the removed characters in
        // order of appearance, in "U+XXXX" form.
        QCOMPARE(fel::xmlSafe(QStringLiteral("A\vB") + QChar(0) + QStringLiteral("C\tD\nE"), 0, &dropped), QStringLiteral("ABC\tD\nE"));
        QCOMPARE(dropped, (QStringList{"U+000B", "U+0000"}));
        // With a limit of 3, the kept text is á, the em dash and the emoji: three code points,
        // though four UTF-16 units.
        QCOMPARE(fel::xmlSafe(QStringLiteral("\u00E1\u2014") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("xyz"), 3), QStringLiteral("\u00E1\u2014") + QString::fromUcs4(U"\U0001F600"));
        // A character with a visible form is named by its code followed by the character in
        // parentheses, and a control character by its code alone.
        QCOMPARE(fel::characterName(U'\u2014'), QStringLiteral("U+2014 (\u2014)"));
        QCOMPARE(fel::characterName(0x0B), QStringLiteral("U+000B"));
        // A character beyond ISO-8859-1 stands as a reference, outside any CDATA section.
        QCOMPARE(fel::cdata(QStringLiteral("A\u2014B]]>C")), QStringLiteral("<![CDATA[A]]>&#8212;<![CDATA[B]]]]><![CDATA[>C]]>"));
        // In the CDATA case above, the em dash becomes &#8212; (decimal for 0x2014) between two
        // CDATA sections. "]]>" is split as "]]" closing one section and ">" opening the next, so
        // the sequence never appears whole. In attributes, the quote and '&' become entities and
        // the em dash becomes the same reference.
        QCOMPARE(fel::escapeAttribute(QStringLiteral("\"\u2014&")), QStringLiteral("&quot;&#8212;&amp;"));
    }

    void annulmentLeavesOutWhatXmlCannotCarry()
    {
        AnnulmentData a;
        a.fechaFactura = QDateTime(QDate(2021, 2, 4), QTime(15, 7, 9));
        a.fechaAnula = QDateTime(QDate(2021, 2, 6), QTime(8, 0, 1));
        // The receiver ID holds a vertical tab and the authorization number ends in NUL, and both
        // are dropped.
        a.tNit = QStringLiteral("2546789") + QChar(0x0B) + QStringLiteral("010101");
        a.cae = QStringLiteral("7C1A2B3D-AE0B-4E47-9C1D-5B2F6E8A9D10") + QChar(0);
        a.nitEmisor = QStringLiteral("1234567K");
        QStringList dropped;
        const QString doc = WriteAnnulmentDocument(a, &dropped);
        QCOMPARE(validateAnnulment(CertifierStandIn::signDocument(latin1(doc))), QString());
        // The annulment writes its attributes with spaces around '=', and the ID arrives without
        // the vertical tab.
        QVERIFY(doc.contains(QStringLiteral("IDReceptor = \"2546789010101\"")));
        // Each dropped character is reported with the name of its field.
        QCOMPARE(dropped, (QStringList{"Identificacion del receptor: U+000B", "Numero de autorizacion: U+0000"}));
    }

    // Amounts are written in their shortest form: 100.10 + 20.20 gives 120.3, and a price of
    // 100.10 gives 100.1, with no trailing zeros.
    void totalsAreTheShortestSums()
    {
        RowSet l;
        l.setColumns({QStringLiteral("Cantidad"), QStringLiteral("Descripcion"), QStringLiteral("Precio_Final"), QStringLiteral("Total"),
                      QStringLiteral("montoGravable"), QStringLiteral("montoImpuesto")});
        l.appendRow({N(1), T("A"), N(100.10), N(100.10), N(89.38), N(10.72)});
        l.appendRow({N(1), T("B"), N(20.20), N(20.20), N(18.04), N(2.16)});
        const DteDocument d = WriteDte(QStringLiteral("FAC"), invoiceHeader("FACT", false), l, RowSet(), false);
        QVERIFY(d.text.contains(QStringLiteral("<dte:GranTotal>120.3</dte:GranTotal>")));
        QVERIFY(d.text.contains(QStringLiteral("TotalMontoImpuesto=\"12.88\"")));
        QVERIFY(d.text.contains(QStringLiteral("<dte:Precio>100.1</dte:Precio>")));
        // With no item lines, the writer still writes an empty Items element over two lines and a
        // grand total of 0.
        const DteDocument empty = WriteDte(QStringLiteral("FAC"), invoiceHeader("FACT", false), RowSet(), RowSet(), false);
        QVERIFY(empty.text.contains(QStringLiteral("        <dte:Items>\r\n        </dte:Items>\r\n")));
        QVERIFY(empty.text.contains(QStringLiteral("<dte:GranTotal>0</dte:GranTotal>")));
    }

    void unknownDocumentGivesAMessage()
    {
        TestCompany c;
        addSpecialInvoices(c);
        // Number 99 is not in the database, so no document is written and the fixed message is
        // returned.
        const DteDocument d = GenerarDTE(QStringLiteral("FESP"), QStringLiteral("FE"), 99);
        QVERIFY(!d.ok);
        QVERIFY(d.text.isEmpty());
        QCOMPARE(d.error, QStringLiteral("No se encontraron los datos del documento en el servidor"));
        // Setting Estado to 'N' on invoice 1 makes the same call, which succeeded before, fail as
        // well.
        c.sql(QStringLiteral("UPDATE FacturaEspecial SET Estado = 'N' WHERE Numero = 1"));
        QVERIFY(!GenerarDTE(QStringLiteral("FESP"), QStringLiteral("FE"), 1).ok);
    }

    void annulmentDocument()
    {
        AnnulmentData a;
        a.fechaFactura = QDateTime(QDate(2021, 2, 4), QTime(15, 7, 9));
        a.fechaAnula = QDateTime(QDate(2021, 2, 6), QTime(8, 0, 1));
        a.tNit = QStringLiteral("2546789010101");
        a.cae = QStringLiteral("7C1A2B3D-AE0B-4E47-9C1D-5B2F6E8A9D10");
        a.nitEmisor = QStringLiteral("1234567K");
        const QString doc = WriteAnnulmentDocument(a);
        // Exact annulment document. Its dates carry no zone offset, unlike the DTE's emission
        // date, and most attributes have spaces around '='.
        QCOMPARE(doc, lines({
            {0, "<dte:GTAnulacionDocumento xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\" xmlns:dte=\"http://www.sat.gob.gt/dte/fel/0.1.0\" "
                "xmlns:n1=\"http://www.altova.com/samplexml/other-namespace\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                "Version=\"0.1\" xsi:schemaLocation=\"http://www.sat.gob.gt/dte/fel/0.1.0 GT_AnulacionDocumento-0.1.0.xsd\">"},
            {3, "<dte:SAT>"},
            {6, "<dte:AnulacionDTE ID=\"DatosCertificados\">"},
            {9, "<dte:DatosGenerales FechaEmisionDocumentoAnular = \"2021-02-04T15:07:09\" FechaHoraAnulacion = \"2021-02-06T08:00:01\" "
                "ID = \"DatosAnulacion\" IDReceptor = \"2546789010101\" MotivoAnulacion = \"ANULACION DE DOCUMENTO\" "
                "NITEmisor = \"1234567K\" NumeroDocumentoAAnular=\"7C1A2B3D-AE0B-4E47-9C1D-5B2F6E8A9D10\"></dte:DatosGenerales>"},
            {6, "</dte:AnulacionDTE>"},
            {3, "</dte:SAT>"},
            {0, "</dte:GTAnulacionDocumento>"},
        }));
        QCOMPARE(validateAnnulment(CertifierStandIn::signDocument(latin1(doc))), QString());
    }

    // The demo company holds certified, waiting and annulled special invoices.
    void demoCompanyInvoices()
    {
        // The demo database is created in a temporary directory that is removed when the test
        // ends.
        QTemporaryDir dir;
        companydb::createDemoCompany(dir.path());
        // The login state is shared, so it is reset before the connection string is pointed at the
        // demo database file.
        resetLoginState();
        ls().ConnectionString = QStringLiteral("Provider=SQLOLEDB.1;Data Source=file:%1")
                                    .arg(QDir(dir.path()).filePath(QStringLiteral("demo.db")));
        // Calls the zebGetFel procedure with option "02" for series "FE" and the given number, and
        // returns the Existe column of its first row.
        auto existe = [](int n) {
            return RunCommand(ExecText::proc(QStringLiteral("zebGetFel"))
                                  .text(QStringLiteral("OPcion"), QStringLiteral("02"))
                                  .text(QStringLiteral("Serie"), QStringLiteral("FE"))
                                  .num(QStringLiteral("Numero"), n))
                .at(0, QStringLiteral("Existe"))
                .toInt();
        };
        // Existe is 1 for invoice 1, 0 for invoices 2 and 3, and 2 for invoice 4, the annulled
        // one.
        QCOMPARE(existe(1), 1);
        QCOMPARE(existe(2), 0);
        QCOMPARE(existe(3), 0);
        QCOMPARE(existe(4), 2);
        for (int n : {1, 2, 3}) {
            const DteDocument d = GenerarDTE(QStringLiteral("FESP"), QStringLiteral("FE"), n);
            QVERIFY(d.ok);
            QCOMPARE(validateSigned(d.text), QString());
        }
        // The demo's third invoice keeps '<', '>' and '&' literal inside CDATA.
        QVERIFY(GenerarDTE(QStringLiteral("FESP"), QStringLiteral("FE"), 3).text.contains(
            QStringLiteral("<![CDATA[COMPRA DE 25 QUINTALES DE FRIJOL NEGRO <CALIDAD A> & ACARREO]]>")));
        QVERIFY(!GenerarDTE(QStringLiteral("FESP"), QStringLiteral("FE"), 4).ok);   // annulled
    }

    void latinTextsKeepTheirBytes()
    {
        TestCompany c;
        addSpecialInvoices(c);
        // Ñ and Í lie within ISO-8859-1, so they must stay single bytes (0xD1 and 0xCD) and not
        // become character references.
        c.sql(QStringLiteral("UPDATE FacturaEspecial SET Descripcion = 'AÑO DE COSECHA: MAÍZ' WHERE Numero = 1"));
        const DteDocument d = GenerarDTE(QStringLiteral("FESP"), QStringLiteral("FE"), 1);
        const QByteArray bytes = latin1(d.text);
        QVERIFY(bytes.contains("A\xD1O DE COSECHA: MA\xCDZ"));
        // The bytes are signed as they are, showing that the single-byte forms validate under the
        // document's encoding declaration.
        QCOMPARE(validateDte(CertifierStandIn::signDocument(bytes)), QString());
    }
};

KELO_TEST_MAIN(TestFelWriter)
#include "test_fel_writer.moc"
