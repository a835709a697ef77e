#pragma once
#include "platform/data/RowSet.h"
#include <QString>

namespace kelo {

// The older certification path: a special invoice is registered with the
// GFACE through its SOAP 1.1 listener (registrarDte); documents that are not
// in quetzales first get the day's exchange rate from the central bank's
// service (TipoCambioFechaInicial).
//
// Where the services are: Kelo.ini section GFACE, keys URL (the listener's
// endpoint), NAMESPACE (the listener's namespace URI), NIT (the GFACE's tax
// id), DIRECCION (the issuing company's address as registered), CAFILE (an
// extra CA to trust), TIMEOUT (seconds, 30 when absent); section TIPOCAMBIO,
// keys URL (scheme and host of the exchange-rate service), NAMESPACE,
// CAFILE, TIMEOUT. The account with the GFACE (key and user) is the
// company's, read from the server with the document.
struct GfaceSettings {
    QString url;
    QString ns;
    QString nitGface;
    QString sellerAddress;
    QString caFile;
    int timeoutSeconds = 30;
};
GfaceSettings LoadGfaceSettings();

struct ExchangeRateSettings {
    QString url;   // the whole address of the service
    QString ns;
    QString caFile;
    int timeoutSeconds = 30;
};
ExchangeRateSettings LoadExchangeRateSettings();

// Answers of RegistrarDTE.
enum RegistroGface { GfaceRechazado = 0, GfaceSinRespuesta = 1, GfaceRegistrado = 3, GfaceNumeroNoCuadra = 4 };

// Registers one special invoice: 3 when it stands registered with a
// matching number (now, or before); 0, 1 and 4 are failures already shown.
int RegistrarDTE(const QString& serie, int numero);

// The text between the first <tag> and the first </tag>, tags found in any
// letter case; "N/A" when either is missing.
QString ValorEtiqueta(const QString& tag, const QString& text);

// The registration request of a document (rows of zebGetEDocumento 08),
// with the rate text and its number. Texts are escaped; CDATA sections
// never close early.
QString RegistrationRequest(const RowSet& doc, const QString& serie, int numero, const QString& rateText, double rate,
                            const GfaceSettings& settings);

// The exchange-rate request for a date text.
QString ExchangeRateRequest(const QString& fecha, const QString& ns);

// The request as the viewer shows it: the GFACE key masked.
QString MaskGfaceKey(const QString& request);

// One post of a SOAP request to the GFACE's listener. False, with the
// Spanish reason, when no answer came back.
bool PostToGface(const QString& request, QString* response, QString* error);

// "No hay conexion con el GFACE, ..."
QString GfaceNoConnectionMessage();

} // namespace kelo
