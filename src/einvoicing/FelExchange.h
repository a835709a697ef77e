#pragma once
#include <QString>

namespace kelo {

// Where the certifier's services are: Kelo.ini section FEL, keys URLFIRMA
// (signing host) and URLCERTIFICA (certification and annulment host), as
// "https://host[:port]"; CAFILE an extra CA (PEM) to trust besides the
// system's; TIMEOUT the seconds a post may take (30 when absent);
// URLDOCUMENTO the certifier's public page of a document, ending in "?uuid="
// (the QR code of a printed invoice is that address and the uuid).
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

// The folder where certified answers that could not be stored are kept.
QString FelKeptAnswersFolder();

} // namespace kelo
