/*
 * Registers a special invoice with the GFACE and fetches the day's exchange rate, building both
 * SOAP requests by hand and reading addresses, namespaces, CA files and timeouts from the login's
 * ini file. RegistrarDTE drives the whole path: it asks the server for the registration state and
 * the print rows, fetches a rate when the currency is not GTQ, renders the request with
 * RegistrationRequest, posts it through PostToGface, pulls tags out of the answer with
 * ValorEtiqueta and stores them on the server. Both posts first reject an unconfigured or refused
 * address and any request that does not parse as XML. Outcomes reach the caller as Gface* codes,
 * with messages shown along the way.
 */
#include "eFactura.h"
#include "FelExchange.h"
#include "zXML.h"
#include "calls/ServerCalls.h"
#include "platform/net/HttpClient.h"
#include "platform/os/IniFile.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/LoginState.h"
#include "shell/shared/TextHelpers.h"
#include <QDir>
#include <QFileInfo>
#include <QXmlStreamReader>

namespace kelo {

namespace {

// Every request line ends with CR LF, both in Lines and in ExchangeRateRequest.
const QString kCrLf = QStringLiteral("\r\n");
// Appended to the configured TIPOCAMBIO URL in LoadExchangeRateSettings, so the ini holds only the
// base address.
const QString kExchangeRatePath = QStringLiteral("/variables/ws/TipoCambio.asmx");
// Used when NAMESPACE is missing or blank; it also starts the SOAPAction header of the rate call.
const QString kDefaultRateNs = QStringLiteral("http://www.banguat.gob.gt/variables/ws/");

// The value is trimmed, so a key holding only spaces reads as empty; the default is trimmed too.
QString iniValue(const QString& section, const char* key, const QString& def = {})
{
    return ReadIni(ls().IniPath, section, QString::fromLatin1(key), def).trimmed();
}

// A relative CAFILE is resolved against the ini file's folder, not the working directory:
// "certs/ca.pem" with the ini in C:/Kelo becomes C:/Kelo/certs/ca.pem. An empty value stays empty.
QString iniCaFile(const QString& section)
{
    QString f = iniValue(section, "CAFILE");
    if (!f.isEmpty() && QDir::isRelativePath(f)) f = QDir(QFileInfo(ls().IniPath).absolutePath()).filePath(f);
    return f;
}

// Falls back to 30 seconds when TIMEOUT is missing, not a number, zero or negative: "15" gives 15,
// while "abc" and "-5" both give 30.
int iniSeconds(const QString& section)
{
    bool ok = false;
    const int t = iniValue(section, "TIMEOUT", QStringLiteral("30")).toInt(&ok);
    return ok && t > 0 ? t : 30;
}

// Text placed between tags.
QString esc(const QString& s) { return s.toHtmlEscaped().replace(QStringLiteral("&quot;"), QStringLiteral("\"")); }

// A CDATA section that the text cannot close early.
QString cdata(const QString& s)
{
    // "a]]>b" becomes "a]]]]><![CDATA[>b": the first section closes after "]]" and a new one opens
    // holding ">", so the reader still gets the original text.
    QString t = s;
    t.replace(QStringLiteral("]]>"), QStringLiteral("]]]]><![CDATA[>"));
    return QStringLiteral("<![CDATA[") + t + QStringLiteral("]]>");
}

// An invalid or null date yields an empty string, so the element is written empty instead of with
// a wrong date.
QString isoDate(const Value& v)
{
    const QDateTime d = v.toDateTime();
    return d.isValid() ? d.date().toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

// Lines of a request, indented and ended by CR LF.
struct Lines {
    // The request built so far; RegistrationRequest appends the closing envelope tag itself and
    // returns this.
    QString out;
    // Three spaces per depth level, so depth 5 is indented by 15 spaces.
    void add(int depth, const QString& line) { out += QString(depth * 3, u' ') + line + kCrLf; }
    // The value goes in as given, so callers must escape it or wrap it in CDATA; `after` follows
    // the closing tag on the same line and carries the trailing comments.
    void el(int depth, const QString& name, const QString& value, const QString& after = {})
    {
        add(depth, u'<' + name + u'>' + value + QStringLiteral("</") + name + u'>' + after);
    }
};

// Every dash is removed: "1234567-8" becomes "12345678".
QString removeDashes(QString s) { return s.remove(u'-'); }

// Reads the whole text and reports only parse errors; `why` is written only on failure.
bool wellFormed(const QString& xml, QString* why)
{
    QXmlStreamReader r(xml);
    while (!r.atEnd()) r.readNext();
    if (!r.hasError()) return true;
    *why = r.errorString();
    return false;
}

// Service labels handed to HttpClient and ServiceAddressRefusal.
const QString kRateService = QStringLiteral("el servicio de tipo de cambio");
const QString kGface = QStringLiteral("el GFACE");

// The settings both posts share: timeout, CA file, and the service label with the name of the
// section's URL setting.
HttpClient clientFor(const QString& caFile, int seconds, const QString& service, const QString& section)
{
    HttpClient c;
    c.setTimeoutSeconds(seconds);
    c.setTrustedCaFile(caFile);
    c.setService(service, IniSettingName(section, QStringLiteral("URL")));
    return c;
}

// The day's rate from the central bank's service, as its answer text.
bool ObtenerTipoCambio(const QString& fecha, QString* answer, QString* error)
{
    // Fails before any network use when the URL is empty, the address is refused, or the request
    // does not parse.
    const ExchangeRateSettings s = LoadExchangeRateSettings();
    if (s.url.isEmpty()) {
        *error = QStringLiteral("No esta configurada la direccion del servicio de tipo de cambio (Kelo.ini, seccion TIPOCAMBIO, URL)");
        return false;
    }
    // The service is sent a date and no key: its address is taken as configured, http or https.
    if (const QString refusal = ServiceAddressRefusal(kRateService, QStringLiteral("TIPOCAMBIO"), QStringLiteral("URL"), s.url, false);
        !refusal.isEmpty()) {
        *error = refusal;
        return false;
    }
    const QString request = ExchangeRateRequest(fecha, s.ns);
    QString why;
    if (!wellFormed(request, &why)) {
        *error = QStringLiteral("La solicitud de tipo de cambio no es un XML valido: %1").arg(why);
        return false;
    }
    HttpClient c = clientFor(s.caFile, s.timeoutSeconds, kRateService, QStringLiteral("TIPOCAMBIO"));
    // Only the rate call allows plain http; the GFACE post never does.
    c.allowPlainHttp();
    // The action is the namespace followed by the operation name, matching the body element
    // ExchangeRateRequest writes.
    c.setHeader(QStringLiteral("SOAPAction"), s.ns + QStringLiteral("TipoCambioFechaInicial"));
    const HttpResponse r = c.post(QUrl(s.url), request.toUtf8(), QStringLiteral("text/xml; charset=utf-8"));
    if (!r.ok) {
        *error = r.error;
        return false;
    }
    // Any status other than 200 counts as failure even when a body came back; `answer` is written
    // only on success.
    if (r.status != 200) {
        *error = QStringLiteral("El servicio de tipo de cambio respondio con un error (HTTP %1)").arg(r.status);
        return false;
    }
    *answer = QString::fromUtf8(r.body);
    return true;
}

// True only when VISORUSUARIO is set and equals the logged-in user; RegistrarDTE uses it to show a
// rejected exchange.
bool isDeveloperLogin()
{
    const QString dev = iniValue(QStringLiteral("GFACE"), "VISORUSUARIO");
    return !dev.isEmpty() && ls().CurrentUser == dev;
}

} // namespace

// Every value comes from the GFACE section; an empty URL means not configured, which PostToGface
// reports.
GfaceSettings LoadGfaceSettings()
{
    const QString sec = QStringLiteral("GFACE");
    GfaceSettings s;
    s.url = iniValue(sec, "URL");
    s.ns = iniValue(sec, "NAMESPACE");
    s.nitGface = iniValue(sec, "NIT");
    s.sellerAddress = iniValue(sec, "DIRECCION");
    s.caFile = iniCaFile(sec);
    s.timeoutSeconds = iniSeconds(sec);
    return s;
}

ExchangeRateSettings LoadExchangeRateSettings()
{
    const QString sec = QStringLiteral("TIPOCAMBIO");
    ExchangeRateSettings s;
    // Trailing slashes are stripped so that "base/" and "base" both become "base" +
    // kExchangeRatePath with a single slash.
    QString base = iniValue(sec, "URL");
    while (base.endsWith(u'/')) base.chop(1);
    // An empty base leaves url empty, which ObtenerTipoCambio reports as an unconfigured address.
    if (!base.isEmpty()) s.url = base + kExchangeRatePath;
    s.ns = iniValue(sec, "NAMESPACE", kDefaultRateNs);
    // A NAMESPACE key that is present but blank trims to empty, so the default is applied again.
    if (s.ns.isEmpty()) s.ns = kDefaultRateNs;
    s.caFile = iniCaFile(sec);
    s.timeoutSeconds = iniSeconds(sec);
    return s;
}

QString GfaceNoConnectionMessage()
{
    return QStringLiteral("No hay conexion con el GFACE, Verifique que su conexion a internet funciona e intente denuevo.");
}

// Case-insensitive, using the first opening and the first closing tag anywhere in the text; a tag
// with attributes does not match. Returns "N/A" when either tag is missing (callers compare
// against it) and an empty string when the close comes first. "<Valido>true</valido>" with tag
// "valido" gives "true".
QString ValorEtiqueta(const QString& tag, const QString& text)
{
    const QString open = u'<' + tag + u'>';
    const QString close = QStringLiteral("</") + tag + u'>';
    const qsizetype a = text.indexOf(open, 0, Qt::CaseInsensitive);
    const qsizetype b = text.indexOf(close, 0, Qt::CaseInsensitive);
    if (a < 0 || b < 0) return QStringLiteral("N/A");
    const qsizetype from = a + open.size();
    return b >= from ? text.mid(from, b - from) : QString();
}

// Only the namespace and the date are escaped; the rest of the envelope is fixed text.
QString ExchangeRateRequest(const QString& fecha, const QString& ns)
{
    QString x = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?> ") + kCrLf;
    x += QStringLiteral("<soap:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                        "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                        "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">")
         + kCrLf;
    x += QStringLiteral("  <soap:Body>") + kCrLf;
    x += QStringLiteral("    <TipoCambioFechaInicial xmlns=\"") + esc(ns) + QStringLiteral("\">") + kCrLf;
    x += QStringLiteral("      <fechainit>") + esc(fecha) + QStringLiteral("</fechainit>") + kCrLf;
    x += QStringLiteral("    </TipoCambioFechaInicial>") + kCrLf;
    x += QStringLiteral("  </soap:Body>") + kCrLf;
    x += QStringLiteral("</soap:Envelope>");
    return x;
}

// Header values come from row 0 and each row adds one detalleDte; every amount is multiplied by r,
// while rateText is written exactly as received.
QString RegistrationRequest(const RowSet& doc, const QString& serie, int numero, const QString& rateText, double r,
                            const GfaceSettings& settings)
{
    // Reads a column by name from any row; txt escapes a row-0 value for use between tags.
    auto col = [&](int row, const char* n) { return doc.at(row, QString::fromLatin1(n)); };
    auto txt = [&](const char* n) { return esc(col(0, n).toString()); };
    // With r = 7.8, an amount of 100 is passed to plainNumber as 780.
    auto times = [&](double v) { return plainNumber(v * r); };
    const QString na = QStringLiteral("N/A");
    const QString optional = QStringLiteral("<!--Optional:-->");

    // Dashes are removed and the NIT is uppercased, so "cf" and "CF" both become "C/F".
    QString nit = removeDashes(col(0, "tNit").toString()).toUpper();
    if (nit == QLatin1String("CF")) nit = QStringLiteral("C/F");
    QString address = col(0, "tDireccion").toString();
    // An empty buyer address is sent as CIUDAD.
    if (address.isEmpty()) address = QStringLiteral("CIUDAD");
    const double iva = col(0, "IVA").toDouble();
    const double valor = col(0, "VALOR").toDouble();
    const double total = col(0, "TOTAL").toDouble();

    Lines l;
    l.add(0, QStringLiteral("<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:lis=\"")
                 + esc(settings.ns) + QStringLiteral("\">"));
    l.add(1, QStringLiteral("<soapenv:Header/>"));
    l.add(1, QStringLiteral("<soapenv:Body>"));
    l.add(2, QStringLiteral("<lis:registrarDte>"));
    l.add(3, optional);
    l.add(3, QStringLiteral("<dte>"));
    l.add(4, optional);
    // The key travels in clear text here; MaskGfaceKey hides it wherever the request is shown.
    l.el(4, QStringLiteral("clave"), txt("InFClave"));
    l.add(4, optional);
    l.add(4, QStringLiteral("<dte>"));
    const int d = 5;
    // "?" is sent as a literal placeholder, here and in the authorized range.
    l.el(d, QStringLiteral("cae"), QStringLiteral("?"));
    l.el(d, QStringLiteral("codigoEstablecimiento"), txt("IdSucursal"));
    l.el(d, QStringLiteral("codigoMoneda"), txt("eMoneda"));
    l.el(d, QStringLiteral("correoComprador"), na);
    l.el(d, QStringLiteral("departamentoComprador"), QStringLiteral("GUATEMALA"));
    l.el(d, QStringLiteral("departamentoVendedor"), QStringLiteral("GUATEMALA"));
    l.el(d, QStringLiteral("descripcionOtroImpuesto"), na);
    l.add(d, QStringLiteral("<!--Zero or more repetitions:-->"));
    for (int row = 0; row < doc.size(); ++row) {
        const double cantidad = col(row, "Cantidad").toDouble();
        const double precio = col(row, "Precio").toDouble();
        const double impuesto = col(row, "Impuesto").toDouble();
        l.add(d, QStringLiteral("<detalleDte>"));
        l.el(d + 1, QStringLiteral("cantidad"), esc(col(row, "Cantidad").toString()));
        l.el(d + 1, QStringLiteral("codigoProducto"), esc(col(row, "IdArticulo").toString()));
        // The description is trimmed and wrapped in CDATA, so markup characters in it need no
        // escaping.
        l.el(d + 1, QStringLiteral("descripcionProducto"), cdata(col(row, "dArticulo").toString().trimmed()));
        l.el(d + 1, QStringLiteral("detalleImpuestosIva"), times(impuesto));
        // The line counts as exempt only when its tax is zero; otherwise the literal "0" is sent.
        l.el(d + 1, QStringLiteral("importeExento"), impuesto == 0 ? times(cantidad * precio) : QStringLiteral("0"));
        l.el(d + 1, QStringLiteral("importeNetoGravado"), times(cantidad * precio));
        l.el(d + 1, QStringLiteral("importeOtrosImpuestos"), QStringLiteral("0.00"));
        l.el(d + 1, QStringLiteral("importeTotalOperacion"), times(col(row, "TLinea").toDouble()));
        // Price is taken as tax-included: price 112, tax 12, quantity 2 gives (112 - 12) * 2 = 200
        // before the rate.
        l.el(d + 1, QStringLiteral("montoBruto"), times((precio - impuesto) * cantidad));
        l.el(d + 1, QStringLiteral("montoDescuento"), QStringLiteral("0.00"));
        // Fills personalizado_01 to personalizado_06 with N/A; the arg call pads i to two digits.
        for (int i = 1; i <= 6; ++i)
            l.el(d + 1, QStringLiteral("personalizado_%1").arg(i, 2, 10, QLatin1Char('0')), na,
                 QStringLiteral(" <!--CAMPO ADICIONAL-->"));
        l.el(d + 1, QStringLiteral("precioUnitario"), esc(col(row, "Precio").toString()));
        l.el(d + 1, QStringLiteral("tipoProducto"), QStringLiteral("B"));
        l.el(d + 1, QStringLiteral("unidadMedida"), QStringLiteral("UND"));
        l.add(d, QStringLiteral("</detalleDte>"));
    }
    l.el(d, QStringLiteral("detalleImpuestosIva"), times(iva));
    l.el(d, QStringLiteral("direccionComercialComprador"), cdata(address));
    l.el(d, QStringLiteral("direccionComercialVendedor"), esc(settings.sellerAddress));
    l.el(d, QStringLiteral("estadoDocumento"), QStringLiteral("ACTIVO"));
    l.el(d, QStringLiteral("fechaAnulacion"), QString());
    l.el(d, QStringLiteral("fechaDocumento"), isoDate(col(0, "Fecha")));
    l.el(d, QStringLiteral("fechaResolucion"), isoDate(col(0, "FechaResolucion")));
    l.el(d, QStringLiteral("idDispositivo"), QStringLiteral("001"));
    l.el(d, QStringLiteral("importeBruto"), times(valor));
    l.el(d, QStringLiteral("importeDescuento"), QStringLiteral("0.00"));
    l.el(d, QStringLiteral("importeNetoGravado"), times(total));
    l.el(d, QStringLiteral("importeOtrosImpuestos"), QStringLiteral("0.00"));
    // The whole document counts as exempt only when its IVA is zero.
    l.el(d, QStringLiteral("importeTotalExento"), iva == 0 ? times(valor) : QStringLiteral("0"));
    l.el(d, QStringLiteral("montoTotalOperacion"), times(total));
    l.el(d, QStringLiteral("municipioComprador"), QStringLiteral("GUATEMALA"));
    l.el(d, QStringLiteral("municipioVendedor"), txt("Municipio"));
    l.el(d, QStringLiteral("nitComprador"), esc(nit));
    l.el(d, QStringLiteral("nitGFACE"), esc(settings.nitGface));
    l.el(d, QStringLiteral("nitVendedor"), esc(removeDashes(col(0, "Nit").toString())));
    l.el(d, QStringLiteral("nombreComercialComprador"), cdata(col(0, "tNombre").toString().trimmed()));
    l.el(d, QStringLiteral("nombreComercialRazonSocialVendedor"), txt("RazonSocial"));
    l.el(d, QStringLiteral("nombreCompletoVendedor"), txt("NombreComercial"));
    l.el(d, QStringLiteral("numeroDocumento"), QString::number(numero));
    l.el(d, QStringLiteral("numeroDte"), na, QStringLiteral(" <!--Respuesta del GFACE-->"));
    l.el(d, QStringLiteral("numeroResolucion"), txt("Resolucion"));
    l.el(d, QStringLiteral("observaciones"), na);
    // Fills the twenty header custom fields, personalizado_01 to personalizado_20.
    for (int i = 1; i <= 20; ++i)
        l.el(d, QStringLiteral("personalizado_%1").arg(i, 2, 10, QLatin1Char('0')), na, QStringLiteral(" <!--CAMPO ADICIONAL-->"));
    l.el(d, QStringLiteral("rangoFinalAutorizado"), QStringLiteral("?"));
    l.el(d, QStringLiteral("rangoInicialAutorizado"), QStringLiteral("?"));
    l.el(d, QStringLiteral("regimen2989"), QStringLiteral("2"));
    l.el(d, QStringLiteral("regimenISR"), QStringLiteral("NO_RET_DEFINITIVA"));
    l.el(d, QStringLiteral("serieAutorizada"), esc(serie));
    l.el(d, QStringLiteral("serieDocumento"), txt("TipoERes"));
    l.el(d, QStringLiteral("telefonoComprador"), na);
    // The rate text is sent as the service returned it, not the parsed r.
    l.el(d, QStringLiteral("tipoCambio"), esc(rateText));
    l.el(d, QStringLiteral("tipoDocumento"), txt("TipoE"));
    l.add(4, QStringLiteral("</dte>"));
    l.add(4, optional);
    l.el(4, QStringLiteral("usuario"), txt("InFUsuario"));
    l.add(4, optional);
    l.el(4, QStringLiteral("validador"), QStringLiteral("true"));
    l.add(3, QStringLiteral("</dte>"));
    l.add(2, QStringLiteral("</lis:registrarDte>"));
    l.add(1, QStringLiteral("</soapenv:Body>"));
    // The closing tag gets no indent and no trailing CR LF.
    l.out += QStringLiteral("</soapenv:Envelope>");
    return l.out;
}

// Replaces the content of the first clave element with eight asterisks, matching
// case-insensitively; the text comes back unchanged when either tag is missing.
QString MaskGfaceKey(const QString& request)
{
    const QString open = QStringLiteral("<clave>"), close = QStringLiteral("</clave>");
    const qsizetype a = request.indexOf(open, 0, Qt::CaseInsensitive);
    if (a < 0) return request;
    const qsizetype from = a + open.size();
    const qsizetype b = request.indexOf(close, from, Qt::CaseInsensitive);
    if (b < 0) return request;
    QString out = request;
    out.replace(from, b - from, QStringLiteral("********"));
    return out;
}

// True means some answer arrived, not that the document was accepted; the caller reads valido for
// that.
bool PostToGface(const QString& request, QString* response, QString* error)
{
    const GfaceSettings s = LoadGfaceSettings();
    if (s.url.isEmpty()) {
        *error = QStringLiteral("No esta configurada la direccion del GFACE (Kelo.ini, seccion GFACE, URL)");
        return false;
    }
    // Called without the fifth argument and without allowPlainHttp, unlike the rate call.
    if (const QString refusal = ServiceAddressRefusal(kGface, QStringLiteral("GFACE"), QStringLiteral("URL"), s.url); !refusal.isEmpty()) {
        *error = refusal;
        return false;
    }
    QString why;
    if (!wellFormed(request, &why)) {
        *error = QStringLiteral("La solicitud al GFACE no es un XML valido: %1").arg(why);
        return false;
    }
    HttpClient c = clientFor(s.caFile, s.timeoutSeconds, kGface, QStringLiteral("GFACE"));
    // The SOAPAction header is the service URL itself.
    c.setHeader(QStringLiteral("SOAPAction"), s.url);
    const HttpResponse r = c.post(QUrl(s.url), request.toUtf8(), QStringLiteral("text/xml; charset=utf-8"));
    // An answer is there when it has a text or headers.
    if (!r.ok || (r.body.isEmpty() && r.status == 0)) {
        *error = r.error;
        return false;
    }
    *response = QString::fromUtf8(r.body);
    // A non-200 page without a valido tag gets a descripcion with the status and any faultstring,
    // such as "(HTTP 500): x". The caller reads the first descripcion, so this added one is used
    // only when the page had none.
    if (r.status != 200 && ValorEtiqueta(QStringLiteral("valido"), *response) == QLatin1String("N/A")) {
        // A fault page: its reason is the description kept and shown.
        const QString fault = ValorEtiqueta(QStringLiteral("faultstring"), *response);
        *response += QStringLiteral("<descripcion>%1</descripcion>")
                         .arg(esc(fault != QLatin1String("N/A") ? QStringLiteral("El GFACE respondio con un error (HTTP %1): %2").arg(r.status).arg(fault)
                                                               : QStringLiteral("El GFACE respondio con un error (HTTP %1)").arg(r.status)));
    }
    return true;
}

// Returns GfaceRegistrado, GfaceRechazado, GfaceSinRespuesta or GfaceNumeroNoCuadra, after showing
// any message itself.
int RegistrarDTE(const QString& serie, int numero)
{
    const QString name = QStringLiteral("%1-%2").arg(serie).arg(numero);
    int retorna = 0;
    RowSet doc;
    // When Guarded reports a failure of these server calls, the result is GfaceSinRespuesta.
    if (!Guarded([&] {
            const RowSet st = RunCommand(ExecText::call(calls::GetEDocumento::RegistrationState)
                                             .text(QStringLiteral("Serie"), serie)
                                             .num(QStringLiteral("Numero"), numero));
            // Retorna 1 marks the invoice as already registered: the print rows are not fetched
            // and nothing is sent again.
            retorna = st.size() ? int(st.at(0, QStringLiteral("Retorna")).toInt()) : 0;
            if (retorna == 1) return;
            doc = RunCommand(ExecText::call(calls::GetEDocumento::InvoicePrint)
                                 .text(QStringLiteral("Serie"), serie)
                                 .num(QStringLiteral("Numero"), numero));
        }))
        return GfaceSinRespuesta;
    if (retorna == 1) return GfaceRegistrado;
    // No print rows means there is nothing to register, so it counts as rejected.
    if (doc.size() == 0) {
        ShowError(QStringLiteral("No se encontro la factura especial %1 para registrarla en el GFACE").arg(name));
        return GfaceRechazado;
    }

    // A document whose Estado is "N" is never sent.
    if (doc.at(0, QStringLiteral("Estado")).toString() == QLatin1String("N")) {
        ShowError(QStringLiteral("La factura especial %1 esta anulada: no se envia al GFACE").arg(name));
        return GfaceRechazado;
    }

    // The day's rate for a document that is not in quetzales.
    QString rateText = QStringLiteral("1.00");
    double rate = 1;
    // Any currency other than GTQ needs that day's rate, requested with the date written as
    // dd-MM-yyyy.
    if (doc.at(0, QStringLiteral("eMoneda")).toString() != QLatin1String("GTQ")) {
        const QDateTime fecha = doc.at(0, QStringLiteral("Fecha")).toDateTime();
        const QString day = fecha.date().toString(QStringLiteral("dd-MM-yyyy"));
        QString answer, error;
        if (!ObtenerTipoCambio(day, &answer, &error)) {
            ShowError(QStringLiteral("No se pudo obtener el tipo de cambio del %1: %2\nLa factura especial %3 no se envio al GFACE.")
                          .arg(day, error, name));
            return GfaceSinRespuesta;
        }
        // The selling rate is read from the venta tag; a missing tag gives "N/A", which the check
        // below must catch.
        rateText = ValorEtiqueta(QStringLiteral("venta"), answer).trimmed();
        rate = ValNoCommas(rateText);
        // A missing rate would register every amount as zero.
        if (!(rate > 0)) {
            ShowError(QStringLiteral("El servicio de tipo de cambio no devolvio el tipo de cambio del %1.\n"
                                     "La factura especial %2 no se envio al GFACE.")
                          .arg(day, name));
            return GfaceSinRespuesta;
        }
    }

    const QString request = RegistrationRequest(doc, serie, numero, rateText, rate, LoadGfaceSettings());
    QString response, error;
    if (!PostToGface(request, &response, &error)) {
        ShowError(GfaceNoConnectionMessage() + (error.isEmpty() ? QString() : u'\n' + error));
        return GfaceSinRespuesta;
    }
    // The tags are found case-insensitively, but acceptance needs valido to read exactly "true".
    const QString valido = ValorEtiqueta(QStringLiteral("valido"), response);
    const QString descripcion = ValorEtiqueta(QStringLiteral("descripcion"), response);
    const QString numeroDte = ValorEtiqueta(QStringLiteral("numeroDte"), response);
    const QString cae = ValorEtiqueta(QStringLiteral("cae"), response);
    const QString numeroDocumento = ValorEtiqueta(QStringLiteral("numeroDocumento"), response);
    const bool accepted = valido == QLatin1String("true");

    // The answer is stored whether or not it was accepted, so the server keeps each rejection
    // reason too.
    ExecText store = ExecText::call(calls::SetFacturas::ListenerAnswer);
    store.text(QStringLiteral("Serie"), serie).lead(QStringLiteral(","));
    store.num(QStringLiteral("Numero"), numero).lead(QStringLiteral(","));
    store.text(QStringLiteral("Resultado"), valido).lead(QStringLiteral(","));
    store.text(QStringLiteral("Descripcion"), descripcion).lead(QStringLiteral(","));
    store.text(QStringLiteral("IdSat"), numeroDte).lead(QStringLiteral(","));
    store.text(QStringLiteral("IdSerieSat"), numeroDocumento).lead(QStringLiteral(","));
    store.text(QStringLiteral("pSerie"), serie).lead(QStringLiteral(","));
    store.text(QStringLiteral("pNoDocumento"), QString::number(numero)).lead(QStringLiteral(","));
    store.text(QStringLiteral("Usuario"), ls().CurrentUser).lead(QStringLiteral(","));
    // A CAE is stored only with an accepted answer.
    store.text(QStringLiteral("Cae"), accepted ? cae : QString()).lead(QStringLiteral(","));
    QString storeError;
    // A store failure arrives either as error text in the result or as a DbError; both end up in
    // storeError.
    try {
        storeError = ErrorText(RunCommand(store));
    } catch (const DbError& e) {
        storeError = e.text();
    }

    // On rejection, any store error is shown first and then the GFACE's reason, or a generic text
    // when it gave none or "N/A".
    if (!accepted) {
        if (!storeError.isEmpty()) ShowError(QStringLiteral("No se pudo guardar la respuesta del GFACE en el servidor: %1").arg(storeError));
        const bool noReason = descripcion.trimmed().isEmpty() || descripcion == QLatin1String("N/A");
        ShowError(noReason ? QStringLiteral("El GFACE no acepto la factura especial %1 y no dio el motivo").arg(name) : descripcion);
        if (isDeveloperLogin()) zXML::showExchange(request, response);
        return GfaceRechazado;
    }
    if (!storeError.isEmpty()) {
        // Registered at the GFACE but not in the books: nothing prints.
        ShowError(QStringLiteral("La factura especial %1 SI quedo registrada en el GFACE (documento %2, DTE %3, CAE %4), "
                                 "pero el servidor no guardo la respuesta: %5\n"
                                 "Anote estos datos y comuniquese con el administrador del sistema.")
                      .arg(name, numeroDocumento, numeroDte, cae, storeError));
        return GfaceRechazado;
    }
    // Sent 45 and received "A-000045" passes; "N/A" fails and returns GfaceNumeroNoCuadra even
    // though the invoice was accepted and stored.
    const QString sent = QString::number(numero);
    if (!numeroDocumento.endsWith(sent)) {
        ShowError(QStringLiteral("El numero recibido por el GFACE ") + numeroDocumento + QStringLiteral(" no cuadra con el enviado: ")
                  + sent);
        return GfaceNumeroNoCuadra;
    }
    return GfaceRegistrado;
}

} // namespace kelo
