#pragma once
#include <QString>

namespace kelo {

// Where the certifier's services are: Kelo.ini section FEL, keys URLFIRMA
// (signing host) and URLCERTIFICA (certification and annulment host), as
// "https://host[:port]" (the keys go to them); CAFILE an extra CA (PEM) to trust besides the
// system's; TIMEOUT the seconds a post may take (30 when absent);
// URLDOCUMENTO the certifier's public page of a document, ending in "?uuid="
// (the QR code of a printed invoice is that address and the uuid, as configured).
struct FelEndpoints {
    QString signBase;
    QString certBase;
    QString caFile;
    int timeoutSeconds = 30;
    QString documentPage;
};
FelEndpoints LoadFelEndpoints();

// Certifies one document ("FESP", "FAC", "NCDA") with the certifier: true
// when it stands certified (now or before). Every failure has been shown to
// the user and stored on the server when it returns false.
bool CertificarDTE(const QString& kind, const QString& serie, int numero);

// Annuls one certified document at the certifier: true when the certifier
// accepted the annulment (or, for "FAC", when it was never signed).
bool AnularDTE(const QString& kind, const QString& serie, int numero);

// Stores the outcome of an exchange through zebSetFEL. Answers the server's
// refusal text, or the database's failure; empty when stored.
QString GrabarResultadoFEL(const QString& outcomeKind, const QString& documentKind, const QString& serie, int numero,
                           const QString& resultado, const QString& descripcion, const QString& idSat,
                           const QString& idSerieSat, const QString& cae, const QString& respuestaB64);

// The folder where certifier's answers that the server could not store are
// kept (one file per answer, its bytes as received); the next certification
// or annulment of the same document stores the kept answer instead of asking
// the certifier again.
QString FelKeptAnswersFolder();

// "Kelo.ini, seccion FEL, clave URLFIRMA".
QString IniSettingName(const QString& section, const QString& key);
// Empty when the address of a service's setting can be used: https:// for a
// service the company's keys are sent to, http:// or https:// for one that
// gets none; otherwise the Spanish refusal naming the service and the setting.
QString ServiceAddressRefusal(const QString& service, const QString& section, const QString& key, const QString& address,
                            bool carriesKeys = true);

} // namespace kelo
