#include "FelWriter.h"
#include "shell/shared/DataAccess.h"
#include <QLocale>
#include <cmath>

namespace kelo {

namespace {

const QString kNsDs = QStringLiteral("http://www.w3.org/2000/09/xmldsig#");
const QString kNsDte = QStringLiteral("http://www.sat.gob.gt/dte/fel/0.2.0");
const QString kNsAnulacion = QStringLiteral("http://www.sat.gob.gt/dte/fel/0.1.0");
const QString kNsSample = QStringLiteral("http://www.altova.com/samplexml/other-namespace");
const QString kNsXsi = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
const QString kNsEspecial = QStringLiteral("http://www.sat.gob.gt/face2/ComplementoFacturaEspecial/0.1.0");
const QString kNsNotas = QStringLiteral("http://www.sat.gob.gt/face2/ComplementoReferenciaNota/0.1.0");
const QString kNsCambiaria = QStringLiteral("http://www.sat.gob.gt/dte/fel/CompCambiaria/0.1.0");
const QString kNsExportacion = QStringLiteral("http://www.sat.gob.gt/face2/ComplementoExportaciones/0.1.0");
const QString kUriSat = QStringLiteral("http://www.sat.gob.gt/fel/");
// The published name of the annulment schema, as the location hint beside its namespace.
const QString kAnulacionSchema = QStringLiteral("GT_AnulacionDocumento-0.1.0.xsd");

// The document's text, line by line, each with its leading blanks and CR LF.
class Lines {
public:
    void add(int blanks, const QString& s)
    {
        m_text += QString(blanks, u' ');
        m_text += s;
        m_text += QStringLiteral("\r\n");
    }
    void append(const Lines& other) { m_text += other.m_text; }
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

// A column of a row in the plain text form of its value ("" when the server
// did not send the column or sent null).
QString raw(const RowSet& rs, int row, const char* name)
{
    const int c = rs.columnIndex(QString::fromLatin1(name));
    if (c < 0 || row >= rs.size()) return {};
    const Value& v = rs.at(row, c);
    if (v.kind() == Value::Kind::DateTime) return v.toDateTime().toString(Qt::ISODate);
    return v.toString();
}

// The same, escaped for an element's content or an attribute.
QString txt(const RowSet& rs, int row, const char* name) { return fel::escapeAttribute(raw(rs, row, name)); }

double num(const RowSet& rs, int row, const char* name)
{
    const int c = rs.columnIndex(QString::fromLatin1(name));
    if (c < 0 || row >= rs.size()) return 0;
    return rs.at(row, c).toDouble();
}

QDateTime dateOf(const RowSet& rs, int row, const char* name)
{
    const int c = rs.columnIndex(QString::fromLatin1(name));
    if (c < 0 || row >= rs.size()) return {};
    return rs.at(row, c).toDateTime();
}

QString dayText(const QDateTime& d) { return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString(); }

QString element(const QString& name, const QString& content)
{
    return QStringLiteral("<%1>%2</%1>").arg(name, content);
}

QString attr(const QString& name, const QString& value)
{
    return QStringLiteral(" %1=\"%2\"").arg(name, value);
}

void exportBlock(Lines& out, const RowSet& h)
{
    const QString address = fel::cdata(raw(h, 0, "tDireccion").left(70));
    out.add(12, QStringLiteral("<dte:Complemento") + attr(QStringLiteral("IDComplemento"), QStringLiteral("Exportacion"))
                    + attr(QStringLiteral("NombreComplemento"), QStringLiteral("Exportacion"))
                    + attr(QStringLiteral("URIComplemento"), kUriSat + QStringLiteral("exportacion.xsd")) + u'>');
    out.add(15, QStringLiteral("<cex:Exportacion") + attr(QStringLiteral("xmlns:cex"), kNsExportacion)
                    + attr(QStringLiteral("Version"), QStringLiteral("1"))
                    + attr(QStringLiteral("xsi:schemaLocation"), kNsExportacion) + u'>');
    out.add(20, element(QStringLiteral("cex:NombreConsignatarioODestinatario"), txt(h, 0, "tNombre")));
    out.add(20, element(QStringLiteral("cex:DireccionConsignatarioODestinatario"), address));
    out.add(20, element(QStringLiteral("cex:CodigoConsignatarioODestinatario"), txt(h, 0, "tNit")));
    out.add(20, element(QStringLiteral("cex:NombreComprador"), txt(h, 0, "tNombre")));
    out.add(20, element(QStringLiteral("cex:DireccionComprador"), address));
    out.add(20, element(QStringLiteral("cex:CodigoComprador"), txt(h, 0, "tNit")));
    out.add(20, element(QStringLiteral("cex:OtraReferencia"), QStringLiteral("EXPORTACION")));
    out.add(20, element(QStringLiteral("cex:INCOTERM"), txt(h, 0, "Intcoterm")));
    out.add(20, element(QStringLiteral("cex:NombreExportador"), txt(h, 0, "RazonSocial")));
    out.add(20, element(QStringLiteral("cex:CodigoExportador"), txt(h, 0, "CodigoE")));
    out.add(15, QStringLiteral("</cex:Exportacion>"));
    out.add(12, QStringLiteral("</dte:Complemento>"));
}

} // namespace

namespace fel {

QString escapeText(const QString& s)
{
    if (!s.contains(u'&') && !s.contains(u'<') && !s.contains(u'>')) return s;
    QString out;
    out.reserve(s.size() + 16);
    for (QChar c : s) {
        if (c == u'&') out += QStringLiteral("&amp;");
        else if (c == u'<') out += QStringLiteral("&lt;");
        else if (c == u'>') out += QStringLiteral("&gt;");
        else out += c;
    }
    return out;
}

QString escapeAttribute(const QString& s)
{
    QString out = escapeText(s);
    if (out.contains(u'"')) out.replace(u'"', QStringLiteral("&quot;"));
    return out;
}

QString cdata(const QString& s)
{
    QString body = s;
    // "]]>" would end the section early: split it across two sections.
    body.replace(QStringLiteral("]]>"), QStringLiteral("]]]]><![CDATA[>"));
    return QStringLiteral("<![CDATA[") + body + QStringLiteral("]]>");
}

QString shortestNumber(double d) { return plainNumber(d); }

QString issueDateTime(const QDateTime& d)
{
    if (!d.isValid()) return {};
    return d.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")) + QStringLiteral("-06:00");
}

} // namespace fel

DteDocument WriteDte(const QString& kind, const RowSet& h, const RowSet& lines, const RowSet& phrases,
                     bool withAddendum)
{
    DteDocument doc;
    if (h.size() == 0) {
        doc.error = QStringLiteral("No se encontraron los datos del documento en el servidor");
        return doc;
    }
    const bool fesp = kind == QLatin1String("FESP");
    const bool fac = kind == QLatin1String("FAC");
    const bool ncda = kind == QLatin1String("NCDA");
    const QString tipo = raw(h, 0, "Tipo");
    const bool exportacion = raw(h, 0, "Exportacion") == QLatin1String("SI");
    const bool exento = raw(h, 0, "TipoPrecio") == QLatin1String("N");
    const bool nabn = tipo == QLatin1String("NABN");

    Lines out;
    out.add(0, QStringLiteral("<?xml version=\"1.0\" encoding=\"iso-8859-1\" ?>"));
    out.add(0, QStringLiteral("<dte:GTDocumento") + attr(QStringLiteral("xmlns:ds"), kNsDs)
                   + attr(QStringLiteral("xmlns:dte"), kNsDte) + attr(QStringLiteral("xmlns:n1"), kNsSample)
                   + attr(QStringLiteral("xmlns:xsi"), kNsXsi) + attr(QStringLiteral("Version"), QStringLiteral("0.1"))
                   + attr(QStringLiteral("xsi:schemaLocation"), kNsDte) + u'>');
    out.add(3, QStringLiteral("<dte:SAT ClaseDocumento=\"dte\">"));
    out.add(4, QStringLiteral("<dte:DTE ID=\"DatosCertificados\">"));
    out.add(6, QStringLiteral("<dte:DatosEmision ID=\"DatosEmision\">"));
    out.add(8, QStringLiteral("<dte:DatosGenerales") + attr(QStringLiteral("CodigoMoneda"), txt(h, 0, "Moneda"))
                   + (exportacion ? attr(QStringLiteral("Exp"), QStringLiteral("SI")) : QString())
                   + attr(QStringLiteral("FechaHoraEmision"), fel::issueDateTime(dateOf(h, 0, "Fecha")))
                   + attr(QStringLiteral("Tipo"), fel::escapeAttribute(tipo)) + QStringLiteral("></dte:DatosGenerales>"));
    out.add(8, QStringLiteral("<dte:Emisor") + attr(QStringLiteral("AfiliacionIVA"), QStringLiteral("GEN"))
                   + attr(QStringLiteral("CodigoEstablecimiento"), txt(h, 0, "Establecimiento"))
                   + attr(QStringLiteral("CorreoEmisor"), txt(h, 0, "EMail")) + attr(QStringLiteral("NITEmisor"), txt(h, 0, "Nit"))
                   + attr(QStringLiteral("NombreComercial"), txt(h, 0, "NombreComercial"))
                   + attr(QStringLiteral("NombreEmisor"), txt(h, 0, "RazonSocial")) + u'>');
    out.add(10, QStringLiteral("<dte:DireccionEmisor>"));
    out.add(12, element(QStringLiteral("dte:Direccion"), fel::cdata(raw(h, 0, "Direccion"))));
    out.add(12, element(QStringLiteral("dte:CodigoPostal"), txt(h, 0, "CodigoPostal")));
    out.add(12, element(QStringLiteral("dte:Municipio"), txt(h, 0, "Municipio")));
    out.add(12, element(QStringLiteral("dte:Departamento"), txt(h, 0, "Departamento")));
    out.add(12, element(QStringLiteral("dte:Pais"), QStringLiteral("GT")));
    out.add(10, QStringLiteral("</dte:DireccionEmisor>"));
    out.add(8, QStringLiteral("</dte:Emisor>"));
    QString receptor = QStringLiteral("<dte:Receptor") + attr(QStringLiteral("CorreoReceptor"), txt(h, 0, "EMail"));
    if (fesp)
        receptor += attr(QStringLiteral("IDReceptor"), txt(h, 0, "Identidad"))
                    + attr(QStringLiteral("NombreReceptor"), txt(h, 0, "tNombre"))
                    + attr(QStringLiteral("TipoEspecial"), QStringLiteral("CUI"));
    else
        receptor += attr(QStringLiteral("IDReceptor"), txt(h, 0, "tNit"))
                    + attr(QStringLiteral("NombreReceptor"), txt(h, 0, "tNombre"));
    out.add(8, receptor + u'>');
    out.add(10, QStringLiteral("<dte:DireccionReceptor>"));
    out.add(12, element(QStringLiteral("dte:Direccion"), fel::cdata(raw(h, 0, "tDireccion"))));
    out.add(12, element(QStringLiteral("dte:CodigoPostal"), QStringLiteral("0")));
    out.add(12, element(QStringLiteral("dte:Municipio"), QStringLiteral("GUATEMALA")));
    out.add(12, element(QStringLiteral("dte:Departamento"), QStringLiteral("GUATEMALA")));
    out.add(12, element(QStringLiteral("dte:Pais"), QStringLiteral("GT")));
    out.add(10, QStringLiteral("</dte:DireccionReceptor>"));
    out.add(8, QStringLiteral("</dte:Receptor>"));

    if (fac) {
        out.add(8, QStringLiteral("<dte:Frases>"));
        for (int r = 0; r < phrases.size(); ++r) {
            const QString v = raw(phrases, r, "Valor");
            out.add(10, QStringLiteral("<dte:Frase") + attr(QStringLiteral("CodigoEscenario"), fel::escapeAttribute(v.mid(2, 1)))
                            + attr(QStringLiteral("TipoFrase"), fel::escapeAttribute(v.left(1))) + QStringLiteral("></dte:Frase>"));
        }
        if (exento)
            out.add(10, QStringLiteral("<dte:Frase")
                            + attr(QStringLiteral("CodigoEscenario"), exportacion ? QStringLiteral("1") : txt(h, 0, "FelE"))
                            + attr(QStringLiteral("TipoFrase"), QStringLiteral("4")) + QStringLiteral("></dte:Frase>"));
        out.add(8, QStringLiteral("</dte:Frases>"));
    }

    // Items, with the two sums.
    double totalTax = 0;
    double grandTotal = 0;
    out.add(8, QStringLiteral("<dte:Items>"));
    for (int r = 0; r < lines.size(); ++r) {
        QString description;
        if (exportacion) description = raw(lines, r, "DescripcionP");
        else if (fac && withAddendum) description = raw(lines, r, "Codigo") + u'|' + raw(lines, r, "Descripcion");
        else description = raw(lines, r, "Descripcion");
        out.add(10, QStringLiteral("<dte:Item") + attr(QStringLiteral("BienOServicio"), QStringLiteral("B"))
                        + attr(QStringLiteral("NumeroLinea"), QString::number(r + 1)) + u'>');
        out.add(12, element(QStringLiteral("dte:Cantidad"), txt(lines, r, "Cantidad")));
        out.add(11, element(QStringLiteral("dte:UnidadMedida"), QStringLiteral("UND")));
        out.add(11, element(QStringLiteral("dte:Descripcion"), fel::cdata(description)));
        out.add(11, element(QStringLiteral("dte:PrecioUnitario"), txt(lines, r, "Precio_Final")));
        out.add(11, element(QStringLiteral("dte:Precio"), txt(lines, r, "Total")));
        out.add(11, element(QStringLiteral("dte:Descuento"), QStringLiteral("0.00")));
        if (!nabn) {
            out.add(11, QStringLiteral("<dte:Impuestos>"));
            out.add(13, QStringLiteral("<dte:Impuesto>"));
            out.add(15, element(QStringLiteral("dte:NombreCorto"), QStringLiteral("IVA")));
            out.add(15, element(QStringLiteral("dte:CodigoUnidadGravable"), exento ? QStringLiteral("2") : QStringLiteral("1")));
            out.add(15, element(QStringLiteral("dte:MontoGravable"), txt(lines, r, "montoGravable")));
            out.add(15, element(QStringLiteral("dte:MontoImpuesto"), txt(lines, r, "montoImpuesto")));
            out.add(13, QStringLiteral("</dte:Impuesto>"));
            out.add(11, QStringLiteral("</dte:Impuestos>"));
        }
        out.add(11, element(QStringLiteral("dte:Total"), txt(lines, r, "Total")));
        out.add(10, QStringLiteral("</dte:Item>"));
        totalTax += num(lines, r, "montoImpuesto");
        grandTotal += num(lines, r, "Total");
    }
    out.add(8, QStringLiteral("</dte:Items>"));
    out.add(8, QStringLiteral("<dte:Totales>"));
    if (!nabn) {
        out.add(10, QStringLiteral("<dte:TotalImpuestos>"));
        out.add(12, QStringLiteral("<dte:TotalImpuesto") + attr(QStringLiteral("NombreCorto"), QStringLiteral("IVA"))
                        + attr(QStringLiteral("TotalMontoImpuesto"), fel::shortestNumber(totalTax))
                        + QStringLiteral("></dte:TotalImpuesto>"));
        out.add(10, QStringLiteral("</dte:TotalImpuestos>"));
    }
    out.add(10, element(QStringLiteral("dte:GranTotal"), fel::shortestNumber(grandTotal)));
    out.add(8, QStringLiteral("</dte:Totales>"));

    // Complements of the kind. An export block stands inside the kind's
    // Complementos (or in one of its own when the kind has none).
    if (fesp) {
        out.add(8, QStringLiteral("<dte:Complementos>"));
        if (exportacion) exportBlock(out, h);
        out.add(11, QStringLiteral("<dte:Complemento") + attr(QStringLiteral("IDComplemento"), QStringLiteral("Especial"))
                        + attr(QStringLiteral("NombreComplemento"), QStringLiteral("Especial"))
                        + attr(QStringLiteral("URIComplemento"), kUriSat + QStringLiteral("especial.xsd")) + u'>');
        out.add(14, QStringLiteral("<cfe:RetencionesFacturaEspecial") + attr(QStringLiteral("xmlns:cfe"), kNsEspecial)
                        + attr(QStringLiteral("Version"), QStringLiteral("1"))
                        + attr(QStringLiteral("xsi:schemaLocation"), kNsEspecial) + u'>');
        out.add(17, element(QStringLiteral("cfe:RetencionISR"), txt(h, 0, "montoISR")));
        out.add(17, element(QStringLiteral("cfe:RetencionIVA"), txt(h, 0, "montoImpuesto")));
        const double net = num(h, 0, "Precio_Final") - num(h, 0, "montoISR") - num(h, 0, "montoImpuesto");
        out.add(17, element(QStringLiteral("cfe:TotalMenosRetenciones"), plainNumber(net)));
        out.add(14, QStringLiteral("</cfe:RetencionesFacturaEspecial>"));
        out.add(11, QStringLiteral("</dte:Complemento>"));
        out.add(8, QStringLiteral("</dte:Complementos>"));
    } else if (ncda && !nabn) {
        out.add(8, QStringLiteral("<dte:Complementos>"));
        if (exportacion) exportBlock(out, h);
        out.add(12, QStringLiteral("<dte:Complemento") + attr(QStringLiteral("IDComplemento"), QStringLiteral("Notas"))
                        + attr(QStringLiteral("NombreComplemento"), QStringLiteral("Notas"))
                        + attr(QStringLiteral("URIComplemento"), kUriSat + QStringLiteral("notas.xsd"))
                        + QStringLiteral("> <cno:ReferenciasNota") + attr(QStringLiteral("xmlns:cno"), kNsNotas)
                        + attr(QStringLiteral("FechaEmisionDocumentoOrigen"), dayText(dateOf(h, 0, "FechaFac")))
                        + attr(QStringLiteral("MotivoAjuste"), QStringLiteral("Devoluciones y Rebajas sobre ventas"))
                        + attr(QStringLiteral("NumeroAutorizacionDocumentoOrigen"), txt(h, 0, "Cae"))
                        + attr(QStringLiteral("NumeroDocumentoOrigen"), txt(h, 0, "FelNumero"))
                        + attr(QStringLiteral("SerieDocumentoOrigen"), txt(h, 0, "FelSerie"))
                        + attr(QStringLiteral("Version"), QStringLiteral("0.0"))
                        + attr(QStringLiteral("xsi:schemaLocation"), kNsNotas) + QStringLiteral("></cno:ReferenciasNota>"));
        out.add(12, QStringLiteral("</dte:Complemento>"));
        out.add(8, QStringLiteral("</dte:Complementos>"));
    } else if (fac && tipo == QLatin1String("FCAM")) {
        out.add(7, QStringLiteral("<dte:Complementos>"));
        if (exportacion) exportBlock(out, h);
        out.add(10, QStringLiteral("<dte:Complemento") + attr(QStringLiteral("IDComplemento"), QStringLiteral("Cambiaria"))
                        + attr(QStringLiteral("NombreComplemento"), QStringLiteral("Cambiaria"))
                        + attr(QStringLiteral("URIComplemento"), kUriSat + QStringLiteral("cambiaria.xsd")) + u'>');
        out.add(12, QStringLiteral("<cfc:AbonosFacturaCambiaria") + attr(QStringLiteral("xmlns:cfc"), kNsCambiaria)
                        + attr(QStringLiteral("Version"), QStringLiteral("1"))
                        + attr(QStringLiteral("xsi:schemaLocation"), kNsCambiaria) + u'>');
        out.add(14, QStringLiteral("<cfc:Abono>"));
        out.add(16, element(QStringLiteral("cfc:NumeroAbono"), QStringLiteral("1")));
        out.add(16, element(QStringLiteral("cfc:FechaVencimiento"), dayText(dateOf(h, 0, "Vence"))));
        out.add(16, element(QStringLiteral("cfc:MontoAbono"), fel::shortestNumber(grandTotal)));
        out.add(14, QStringLiteral("</cfc:Abono>"));
        out.add(12, QStringLiteral("</cfc:AbonosFacturaCambiaria>"));
        out.add(10, QStringLiteral("</dte:Complemento>"));
        out.add(8, QStringLiteral("</dte:Complementos>"));
    } else if (exportacion) {
        out.add(8, QStringLiteral("<dte:Complementos>"));
        exportBlock(out, h);
        out.add(8, QStringLiteral("</dte:Complementos>"));
    }

    out.add(6, QStringLiteral("</dte:DatosEmision>"));
    out.add(4, QStringLiteral("</dte:DTE>"));
    if (withAddendum) {
        out.add(0, QStringLiteral("<dte:Adenda>"));
        auto child = [&](const char* name, const QString& value) {
            out.add(3, element(QString::fromLatin1(name), value));
        };
        if (fesp) {
            child("CodigoProveedor", txt(h, 0, "CodigoProveedor"));
            child("TelefonoProveedor", txt(h, 0, "TelefonoProveedor"));
            child("Referencia", txt(h, 0, "Referencia"));
            child("HechoPor", txt(h, 0, "HechoPor"));
        } else if (ncda) {
            child("CodigoCliente", txt(h, 0, "CodigoCliente"));
            child("TelefonoCliente", txt(h, 0, "TelefonoCliente"));
            child("Referencia", txt(h, 0, "Referencia"));
            child("HechoPor", txt(h, 0, "HechoPor"));
        } else {
            child("Referencia", txt(h, 0, "Referencia"));
            child("NumeroPedido", txt(h, 0, "NumeroPedido"));
            child("TipoPago", txt(h, 0, "tTipoPago"));
            child("Vendedor", txt(h, 0, "tVendedor"));
            child("FechaVencimiento", dayText(dateOf(h, 0, "Vence")));
            child("CodigoCliente", txt(h, 0, "CodigoCliente"));
            child("TelefonoCliente", txt(h, 0, "TelefonoCliente"));
            child("Observaciones", fel::cdata(raw(h, 0, "Instrucciones")));
            child("HechoPor", txt(h, 0, "Usuario"));
            child("OrdenCompra", txt(h, 0, "OCCliente"));
        }
        out.add(0, QStringLiteral("</dte:Adenda>"));
    }
    out.add(2, QStringLiteral("</dte:SAT>"));
    out.add(0, QStringLiteral("</dte:GTDocumento>"));

    doc.ok = true;
    doc.text = out.text();
    doc.tipo = tipo;
    return doc;
}

DteDocument GenerarDTE(const QString& kind, const QString& serie, int numero)
{
    auto query = [&](int q, bool withSerie, const QString& proc = QStringLiteral("zebGetFelV2")) {
        ExecText e = ExecText::proc(proc).num(QStringLiteral("Query"), q);
        if (withSerie) e.text(QStringLiteral("Serie"), serie);
        e.num(QStringLiteral("Numero"), numero);
        return RunCommand(e);
    };
    const bool withAddendum = GetParameter(QStringLiteral("FelAdendas")) == QLatin1String("1");
    if (kind == QLatin1String("FESP")) {
        const RowSet data = query(8, true);
        return WriteDte(kind, data, data, RowSet(), withAddendum);
    }
    if (kind == QLatin1String("FAC")) {
        const RowSet header = query(1, true);
        if (header.size() == 0) return WriteDte(kind, header, RowSet(), RowSet(), withAddendum);
        const RowSet lines = query(2, true);
        const RowSet phrases = RunCommand(ExecText::proc(QStringLiteral("zebGetFelV2")).num(QStringLiteral("Query"), 3));
        return WriteDte(kind, header, lines, phrases, withAddendum);
    }
    if (kind == QLatin1String("NCDA")) {
        const RowSet header = query(5, false, QStringLiteral("zebGetFELV2"));
        if (header.size() == 0) return WriteDte(kind, header, RowSet(), RowSet(), withAddendum);
        const RowSet lines = query(6, false);
        return WriteDte(kind, header, lines, RowSet(), withAddendum);
    }
    DteDocument none;
    none.error = QStringLiteral("Tipo de documento desconocido: %1").arg(kind);
    return none;
}

QString WriteAnnulmentDocument(const AnnulmentData& d)
{
    auto stamp = [](const QDateTime& t) {
        return t.isValid() ? t.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")) : QString();
    };
    auto spaced = [](const QString& name, const QString& value) {
        return QStringLiteral(" %1 = \"%2\"").arg(name, value);
    };
    Lines out;
    out.add(0, QStringLiteral("<dte:GTAnulacionDocumento") + attr(QStringLiteral("xmlns:ds"), kNsDs)
                   + attr(QStringLiteral("xmlns:dte"), kNsAnulacion) + attr(QStringLiteral("xmlns:n1"), kNsSample)
                   + attr(QStringLiteral("xmlns:xsi"), kNsXsi) + attr(QStringLiteral("Version"), QStringLiteral("0.1"))
                   + attr(QStringLiteral("xsi:schemaLocation"), kNsAnulacion + u' ' + kAnulacionSchema) + u'>');
    out.add(3, QStringLiteral("<dte:SAT>"));
    out.add(6, QStringLiteral("<dte:AnulacionDTE ID=\"DatosCertificados\">"));
    out.add(9, QStringLiteral("<dte:DatosGenerales") + spaced(QStringLiteral("FechaEmisionDocumentoAnular"), stamp(d.fechaFactura))
                   + spaced(QStringLiteral("FechaHoraAnulacion"), stamp(d.fechaAnula))
                   + spaced(QStringLiteral("ID"), QStringLiteral("DatosAnulacion"))
                   + spaced(QStringLiteral("IDReceptor"), fel::escapeAttribute(d.tNit))
                   + spaced(QStringLiteral("MotivoAnulacion"), QStringLiteral("ANULACION DE DOCUMENTO"))
                   + spaced(QStringLiteral("NITEmisor"), fel::escapeAttribute(d.nitEmisor))
                   + attr(QStringLiteral("NumeroDocumentoAAnular"), fel::escapeAttribute(d.cae))
                   + QStringLiteral("></dte:DatosGenerales>"));
    out.add(6, QStringLiteral("</dte:AnulacionDTE>"));
    out.add(3, QStringLiteral("</dte:SAT>"));
    out.add(0, QStringLiteral("</dte:GTAnulacionDocumento>"));
    return out.text();
}

} // namespace kelo
