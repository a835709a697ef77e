/*
 * Builds the replies of two local HTTP endpoints on top of the CertifierStandIn base class: a
 * document-registration listener and an exchange-rate service. Each defaultReply answers any other
 * path with an HTML 404 page, and a request missing a required element with a SOAP fault and
 * status 500. Otherwise it answers with the response built by its static answer. Requests are read
 * with element and count, which collect elements by local name. The registration reply derives its
 * numbers from a hash of series and number, so the same document always gets the same answer.
 */
#include "GfaceStandIn.h"
#include <QCryptographicHash>
#include <QXmlStreamReader>

namespace kelo::test {

const QString GfaceStandIn::Path = QStringLiteral("/listener/ws/registrarDte");
const QString GfaceStandIn::Namespace = QStringLiteral("http://listener.gface.test/");
const QString ExchangeRateStandIn::Path = QStringLiteral("/variables/ws/TipoCambio.asmx");

namespace {

// name() is the local name, so namespace prefixes are ignored. With IncludeChildElements the text
// of nested elements is included, and those nested elements are consumed rather than listed
// separately. A parse error ends the loop and returns whatever was found up to that point.
QList<QString> elements(const QByteArray& xml, const QString& name)
{
    QList<QString> out;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == name)
            out << r.readElementText(QXmlStreamReader::IncludeChildElements);
    }
    return out;
}

QByteArray soapFault(const QString& why)
{
    // The reason is HTML-escaped so the fault stays well-formed XML.
    return "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><soap:Fault>"
           "<faultcode>soap:Server</faultcode><faultstring>"
           + why.toHtmlEscaped().toUtf8() + "</faultstring></soap:Fault></soap:Body></soap:Envelope>";
}

} // namespace

QString GfaceStandIn::element(const QByteArray& xml, const QString& name, int nth)
{
    const QList<QString> all = elements(xml, name);
    // nth is 0-based. An out-of-range nth gives a null QString, which isEmpty treats like an empty
    // one.
    return nth < all.size() ? all.at(nth) : QString();
}

int GfaceStandIn::count(const QByteArray& xml, const QString& name) { return int(elements(xml, name).size()); }

QByteArray GfaceStandIn::answer(const QString& valido, const QString& descripcion, const QString& numeroDte,
                                const QString& cae, const QString& numeroDocumento)
{
    QByteArray members;
    // Each value is escaped, and an empty value leaves its member out entirely, so a test can
    // build a reply that lacks a member. Members always appear in this fixed order.
    auto add = [&](const char* n, const QString& v) {
        if (!v.isEmpty()) members += "<" + QByteArray(n) + ">" + v.toHtmlEscaped().toUtf8() + "</" + QByteArray(n) + ">";
    };
    add("cae", cae);
    add("descripcion", descripcion);
    add("numeroDocumento", numeroDocumento);
    add("numeroDte", numeroDte);
    add("valido", valido);
    return "<S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\"><S:Body><ns2:registrarDteResponse xmlns:ns2=\""
           + Namespace.toUtf8() + "\"><return>" + members + "</return></ns2:registrarDteResponse></S:Body></S:Envelope>";
}

CertifierStandIn::Reply GfaceStandIn::defaultReply(const Request& r)
{
    Reply reply;
    reply.contentType = "text/xml; charset=utf-8";
    // The 404 branch overwrites the XML content type set above, so that type applies only on the
    // listener path.
    if (r.path != Path) {
        reply.status = 404;
        reply.contentType = "text/html";
        reply.body = "<html><body>Not found</body></html>";
        return reply;
    }
    const QString numero = element(r.body, QStringLiteral("numeroDocumento"));
    const QString serie = element(r.body, QStringLiteral("serieAutorizada"));
    // serie may be empty; only numero and clave are required.
    if (numero.isEmpty() || element(r.body, QStringLiteral("clave")).isEmpty()) {
        reply.status = 500;
        reply.body = soapFault(QStringLiteral("Solicitud incompleta"));
        return reply;
    }
    // The uppercase hex SHA-256 of "serie-numero" becomes the CAE and also seeds the DTE number.
    const QByteArray h = QCryptographicHash::hash((serie + u'-' + numero).toUtf8(), QCryptographicHash::Sha256).toHex().toUpper();
    // Six hex digits are at most 16777215, so the modulo leaves them unchanged and the DTE number
    // is always nine digits. For example, a hash starting "00000A" gives 100000010.
    const QString dte = QString::number(100000000 + (h.left(6).toLongLong(nullptr, 16) % 900000000));
    reply.body = answer(QStringLiteral("true"), QStringLiteral("DTE registrado"), dte, QString::fromLatin1(h),
                        QStringLiteral("%1").arg(numero, 10, QLatin1Char('0')));
    return reply;
}

QByteArray ExchangeRateStandIn::answer(const QString& fecha, const QString& venta)
{
    // The same venta fills both the selling and buying members. Unlike fecha it is not escaped, so
    // it must be plain number text.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
           "<soap:Body><TipoCambioFechaInicialResponse xmlns=\"http://www.banguat.gob.gt/variables/ws/\">"
           "<TipoCambioFechaInicialResult><Vars><Var><moneda>2</moneda><fecha>"
           + fecha.toHtmlEscaped().toUtf8() + "</fecha><venta>" + venta.toUtf8() + "</venta><compra>" + venta.toUtf8()
           + "</compra></Var></Vars><TotalItems>1</TotalItems></TipoCambioFechaInicialResult>"
             "</TipoCambioFechaInicialResponse></soap:Body></soap:Envelope>";
}

CertifierStandIn::Reply ExchangeRateStandIn::defaultReply(const Request& r)
{
    Reply reply;
    reply.contentType = "text/xml; charset=utf-8";
    if (r.path != Path) {
        reply.status = 404;
        reply.contentType = "text/html";
        reply.body = "<html><body>Not found</body></html>";
        return reply;
    }
    // Any non-empty date is accepted, and the reply echoes it back with the current venta.
    const QString fecha = GfaceStandIn::element(r.body, QStringLiteral("fechainit"));
    if (fecha.isEmpty()) {
        reply.status = 500;
        reply.body = soapFault(QStringLiteral("Fecha invalida"));
        return reply;
    }
    reply.body = answer(fecha, venta);
    return reply;
}

} // namespace kelo::test
