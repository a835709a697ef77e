/*
 * Certifies and annuls electronic tax documents by exchanging them with an outside certifier, and
 * records each outcome on the server. CertificarDTE and AnularDTE read the document's state and
 * data from the database and fill an Exchange. Each first tries storeKeptAnswer, which reuses an
 * answer saved on disk by an earlier run, and only then calls runExchange. runExchange signs the
 * document at one service and sends the signed text to the certification or annulment service. A
 * success goes through storeSuccess to GrabarResultadoFEL; a failure inside runExchange goes to
 * storeFailure. When the server refuses a successful answer, keepAnswer saves it so that a retry
 * stores it without asking the certifier again.
 */
#include "FelExchange.h"
#include "FelWriter.h"
#include "zJSON.h"
#include "calls/ServerCalls.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Json.h"
#include "platform/os/IniFile.h"
#include "platform/ui/UserDialogs.h"
#include "shell/SystemData.h"
#include "shell/shared/Base64.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/LoginState.h"
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

namespace kelo {

namespace {

// Paths appended by serviceUrl to the configured base addresses; the certification and annulment
// paths end in '/'.
const QString kSignPath = QStringLiteral("/sign_solicitud_firmas/firma_xml");
const QString kCertPath = QStringLiteral("/fel/certificacion/v2/dte/");
const QString kAnnulPath = QStringLiteral("/fel/anulacion/v2/dte/");
// Shown and stored whenever the signing service answers anything other than resultado "true".
const QString kSignRefused = QStringLiteral("No se logro certificacion del FACE InFile");

QUrl serviceUrl(const QString& base, const QString& path)
{
    QString b = base.trimmed();
    while (b.endsWith(u'/')) b.chop(1);
    return QUrl(b + path);
}

HttpClient newClient(const FelEndpoints& ep, const char* key)
{
    // Each client takes its timeout and CA file from ep, and key picks the ini setting named to
    // setService, for example "clave URLFIRMA".
    HttpClient c;
    c.setTimeoutSeconds(ep.timeoutSeconds);
    c.setTrustedCaFile(ep.caFile);
    c.setService(QStringLiteral("el certificador"), IniSettingName(QStringLiteral("FEL"), QString::fromLatin1(key)));
    return c;
}

// One database step of an exchange; a failure is shown and answers false.
template <class F> bool dbStep(F&& f)
{
    // Only DbError is caught; any other exception passes through to the caller.
    try {
        f();
        return true;
    } catch (const DbError& e) {
        // An error a lower layer has already shown is not shown a second time.
        if (!e.alreadyShown()) ShowError(e.text());
        return false;
    }
}

// Stores a failed outcome; when even that fails the user is told.
void storeFailure(const QString& outcome, const QString& kind, const QString& serie, int numero,
                  const QString& descripcion)
{
    // An annulment of an NCDA is never stored here, which matches GrabarResultadoFEL answering
    // empty for that case.
    if (outcome == QLatin1String("ANU") && kind == QLatin1String("NCDA")) return;
    // A failure is stored with resultado "false" and empty certifier fields; only the description
    // carries the reason.
    const QString err = GrabarResultadoFEL(outcome, kind, serie, numero, QStringLiteral("false"), descripcion, {}, {}, {}, {});
    if (!err.isEmpty()) ShowError(QStringLiteral("No se pudo guardar el resultado en el servidor: %1").arg(err));
}

QString referenceOf(const QString& type, const QString& serie, int numero)
{
    // For example type "FESP", serie "A" and numero 125 give "FESP-A-125".
    return type + u'-' + serie + u'-' + QString::number(numero);
}

// The signing request; its key is masked in what the viewer shows.
JsonObjectWriter signingRequest(const QString& document, const QString& codigo, bool annulment)
{
    // The signing request uses the second credential pair (FelUsuario2, FelPassword2); the
    // certification call in runExchange sends the first pair in its headers.
    const LoginState& s = ls();
    JsonObjectWriter w;
    w.set(QStringLiteral("llave"), s.FelPassword2)
        .set(QStringLiteral("archivo"), EncodeBase64(document))
        .set(QStringLiteral("codigo"), codigo)
        .set(QStringLiteral("alias"), s.FelUsuario2)
        .set(QStringLiteral("es_anulacion"), annulment ? QStringLiteral("S") : QStringLiteral("N"));
    return w;
}

// What one exchange needs. reference goes in the identificador header and in messages.
// viewerReference names the kept answer files and the debug viewer; for an annulment it carries
// the "ANULA-" prefix, so its files never match a certification's. signCodigo is sent as codigo,
// and servicePath picks certification or annulment.
struct Exchange {
    QString outcome;      // "CER" or "ANU"
    QString kind;
    QString serie;
    int numero = 0;
    QString document;     // as written
    QString reference;    // FESP-A-125
    QString viewerReference;
    QString signCodigo;
    QString servicePath;
};

// The certifier's number of a document as its digits: a JSON string of
// digits as it is, or a JSON number that is a whole number not below zero
// (certifiers send either); at most 15 digits. Empty when it is neither.
QString certifierNumber(const JsonReader& a)
{
    // Anchored, so the whole value must be 1 to 15 digits; "12a", "-3" and a 16-digit value all
    // fail.
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,15}")));
    // A JSON string is kept as written, so "007" stays "007"; any other value goes through
    // WholeNumberDigits on its written text.
    const QString n = a.isString(QStringLiteral("numero")) ? a.text(QStringLiteral("numero"))
                                                           : WholeNumberDigits(a.writtenValue(QStringLiteral("numero")));
    return digits.match(n).hasMatch() ? n : QString();
}

// What a certification must carry, each of its own form, the whole text
// (a final line end is no part of a uuid): the uuid in its 8-4-4-4-12
// hexadecimal form, the certifier's series (up to 20 characters), its number
// and the date and time, all but the number JSON strings.
bool certificationMemberFits(const JsonReader& a, const QString& name)
{
    static const QRegularExpression uuid(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9A-Fa-f]{8}-(?:[0-9A-Fa-f]{4}-){3}[0-9A-Fa-f]{12}")));
    static const QRegularExpression serie(QRegularExpression::anchoredPattern(QStringLiteral("\\S{1,20}")));
    // The number is judged by certifierNumber, so either a JSON string or a JSON number can pass.
    if (name == QLatin1String("numero")) return !certifierNumber(a).isEmpty();
    // Every other member must be a JSON string.
    if (!a.isString(name)) return false;
    const QString v = a.text(name);
    if (name == QLatin1String("uuid")) return uuid.match(v).hasMatch();
    if (name == QLatin1String("serie")) return serie.match(v).hasMatch();
    // Any name not handled above, in practice only "fecha", must read as an ISO date and time,
    // with or without milliseconds.
    return QDateTime::fromString(v, Qt::ISODateWithMs).isValid();
}

// Why an answer "true" is no certification; empty when it is one.
QString certificationFault(const JsonReader& a)
{
    QStringList missing, malformed;
    for (const char* m : {"uuid", "serie", "numero", "fecha"}) {
        const QString name = QString::fromLatin1(m);
        const QString v = a.text(name);
        // Missing members are reported ahead of malformed ones. With uuid and fecha blank the text
        // is "no trae uuid, fecha", even if serie is also malformed.
        if (v.trimmed().isEmpty()) missing << name;
        else if (!certificationMemberFits(a, name)) {
            // A number as it was written: read as a double it may no longer show its fraction.
            const bool number = name == QLatin1String("numero") && !a.isString(name);
            // For example a number written 12.50 is reported as "numero (12.50)".
            malformed << QStringLiteral("%1 (%2)").arg(name, number ? QString::fromUtf8(a.writtenValue(name)) : v);
        }
    }
    if (!missing.isEmpty()) return QStringLiteral("no trae %1").arg(missing.join(QStringLiteral(", ")));
    if (!malformed.isEmpty()) return QStringLiteral("trae datos que no son validos: %1").arg(malformed.join(QStringLiteral(", ")));
    return {};
}

// Signs the document and sends it to the certification or annulment
// service. Answers the service's JSON on success (resultado "true").
bool runExchange(const Exchange& x, JsonReader* answer, QByteArray* rawAnswer)
{
    const LoginState& s = ls();
    const FelEndpoints ep = LoadFelEndpoints();
    // Both addresses are checked before anything is sent; the first refusal is shown, stored as
    // the failure, and ends the exchange.
    for (const auto& [key, address] : {std::pair{"URLFIRMA", ep.signBase}, std::pair{"URLCERTIFICA", ep.certBase}}) {
        const QString refusal = ServiceAddressRefusal(QStringLiteral("el certificador"), QStringLiteral("FEL"),
                                                    QString::fromLatin1(key), address);
        if (refusal.isEmpty()) continue;
        ShowError(refusal);
        storeFailure(x.outcome, x.kind, x.serie, x.numero, refusal);
        return false;
    }

    // Signing.
    const JsonObjectWriter sign = signingRequest(x.document, x.signCodigo, x.outcome == QLatin1String("ANU"));
    HttpClient signer = newClient(ep, "URLFIRMA");
    const HttpResponse sr = signer.post(serviceUrl(ep.signBase, kSignPath), sign.toIndented(),
                                        QStringLiteral("application/json"));
    // ok false covers transport failures; the client's error text is both shown and stored.
    if (!sr.ok) {
        ShowError(sr.error);
        storeFailure(x.outcome, x.kind, x.serie, x.numero, sr.error);
        return false;
    }
    JsonReader signed_;
    signed_.load(sr.body);
    // Any body without resultado "true" is a refusal, a body that is not JSON included.
    if (signed_.text(QStringLiteral("resultado")) != QLatin1String("true")) {
        ShowError(kSignRefused);
        storeFailure(x.outcome, x.kind, x.serie, x.numero, kSignRefused);
        // With FelDebug 1 the request is shown with llave masked.
        if (s.FelDebug == 1)
            zJSON::showExchange(x.viewerReference, x.document,
                                QString::fromUtf8(sign.toIndentedMasked({QStringLiteral("llave")})),
                                QString::fromUtf8(sr.body));
        return false;
    }

    // Certification or annulment.
    HttpClient service = newClient(ep, "URLCERTIFICA");
    // The certification service takes its credentials and the document reference as headers, not
    // in the body.
    service.setHeader(QStringLiteral("usuario"), s.FelUsuario1);
    service.setHeader(QStringLiteral("llave"), s.FelPassword1);
    service.setHeader(QStringLiteral("identificador"), x.reference);
    JsonObjectWriter body;
    body.set(QStringLiteral("nit_emisor"), s.corpNIT)
        .set(QStringLiteral("correo_copia"), s.FelMail1)
        .set(QStringLiteral("xml_dte"), signed_.text(QStringLiteral("archivo")));
    const HttpResponse cr = service.post(serviceUrl(ep.certBase, x.servicePath), body.toIndented(),
                                         QStringLiteral("application/json"));
    if (!cr.ok) {
        ShowError(cr.error);
        storeFailure(x.outcome, x.kind, x.serie, x.numero, cr.error);
        return false;
    }
    *rawAnswer = cr.body;
    // isJson is kept: a body that does not parse reads as having no resultado and falls to the
    // failure path below.
    const bool isJson = answer->load(cr.body);
    if (answer->text(QStringLiteral("resultado")) == QLatin1String("true")) {
        // An accepted annulment needs no further checks.
        if (x.outcome != QLatin1String("CER")) return true;
        // Without its uuid, series, number and date, each of its form, it is
        // no certification: nothing is stored as certified, and a retry goes out again.
        const QString fault = certificationFault(*answer);
        if (fault.isEmpty()) return true;
        const QString why = QStringLiteral("El certificador respondio que certifico el documento %1, pero su respuesta %2: "
                                           "no se toma como certificado. Intente de nuevo.")
                                .arg(x.reference, fault);
        ShowError(why);
        storeFailure(x.outcome, x.kind, x.serie, x.numero, why);
        // The body is shown unmasked; it carries no key, since the keys travel in headers.
        if (s.FelDebug == 1)
            zJSON::showExchange(x.viewerReference, x.document, QString::fromUtf8(body.toIndented()),
                                QString::fromUtf8(cr.body));
        return false;
    }

    // Only descripcion is stored; each entry of descripcion_errores is shown on its own but not
    // stored.
    QString descripcion = answer->text(QStringLiteral("descripcion"));
    if (!isJson) {
        // An error page or a broken answer: say so rather than nothing.
        descripcion = QStringLiteral("El certificador no devolvio una respuesta valida (HTTP %1)").arg(cr.status);
        ShowError(descripcion);
    }
    const int n = answer->arraySize(QStringLiteral("descripcion_errores"));
    for (int i = 0; i < n; ++i)
        ShowError(answer->text(QStringLiteral("descripcion_errores[%1].mensaje_error").arg(i)));
    storeFailure(x.outcome, x.kind, x.serie, x.numero, descripcion);
    if (s.FelDebug == 1)
        zJSON::showExchange(x.viewerReference, x.document, QString::fromUtf8(body.toIndented()),
                            QString::fromUtf8(cr.body));
    return false;
}

// "FESP-FE-1-20261214073005.json": the kept answers of one exchange.
QStringList keptAnswerFiles(const QString& reference)
{
    // The reference is escaped so its characters match literally. The 14 digits match the
    // yyyyMMddHHmmss stamp that keepAnswer writes.
    const QRegularExpression name(
        QRegularExpression::anchoredPattern(QStringLiteral("%1-\\d{14}\\.json").arg(QRegularExpression::escape(reference))));
    QStringList out;
    const QDir folder(FelKeptAnswersFolder());
    // Sorted by name: with a fixed prefix and a fixed-width stamp this is oldest first, so the
    // last file is the newest.
    for (const QString& f : folder.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name))
        if (name.match(f).hasMatch()) out << folder.filePath(f);
    return out;
}

// Keeps a certifier's answer, byte for byte as it came, when the server
// could not store it: written whole or not at all, readable by the owner only.
QString keepAnswer(const QString& reference, const QByteArray& json)
{
    const QString folder = FelKeptAnswersFolder();
    // Any failure answers an empty path, which storeSuccess reports as no file saved.
    if (!QDir().mkpath(folder)) return {};
    // The folder is limited to its owner as well as the file.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The stamp has one-second resolution, so two answers for the same reference within a second
    // share one name.
    const QString path = QDir(folder).filePath(
        reference + QStringLiteral("-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(".json"));
    // QSaveFile writes to a temporary file and replaces the target only on commit, so an
    // interrupted write leaves no partial answer.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return {};
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // On a short write commit is never called, and the temporary file is discarded.
    if (f.write(json) != json.size() || !f.commit()) return {};
    return path;
}

// The certifier's number as it is stored: its digits (a JSON number too).
QString numberStored(const JsonReader& a)
{
    // When the number is not valid digits its raw text is stored instead; a certification only
    // gets here after certificationFault has accepted the number.
    const QString n = certifierNumber(a);
    return n.isEmpty() ? a.text(QStringLiteral("numero")) : n;
}

// Stores an outcome from the certifier's answer; the server's refusal text when it could not.
QString storeAnswer(const Exchange& x, const JsonReader& a)
{
    // Answers empty when the server stored the outcome; otherwise the server's refusal text.
    return GrabarResultadoFEL(x.outcome, x.kind, x.serie, x.numero, a.text(QStringLiteral("resultado")),
                              a.text(QStringLiteral("descripcion")), numberStored(a),
                              a.text(QStringLiteral("serie")), a.text(QStringLiteral("uuid")),
                              a.text(QStringLiteral("xml_certificado")));
}

// A certifier's answer kept earlier for this exchange is stored now, in
// place of asking the certifier again; once stored, its files go.
bool storeKeptAnswer(const Exchange& x)
{
    // Files are found by viewerReference, so a certification and an annulment of the same document
    // keep separate answers.
    const QStringList files = keptAnswerFiles(x.viewerReference);
    if (files.isEmpty()) return false;
    // Only the newest kept answer is read.
    QFile f(files.last());
    if (!f.open(QIODevice::ReadOnly)) return false;
    JsonReader a;
    // An unreadable file, or an answer that is not a success, leaves the files in place and lets
    // the exchange go to the certifier.
    if (!a.load(f.readAll()) || a.text(QStringLiteral("resultado")) != QLatin1String("true")) return false;
    // A kept certification must pass the same checks as a fresh one.
    if (x.outcome == QLatin1String("CER") && !certificationFault(a).isEmpty()) return false;
    if (storeAnswer(x, a).isEmpty()) {
        // Once stored, every kept file for this reference is removed, older ones too.
        for (const QString& file : files) QFile::remove(file);
        return true;
    }
    return false;
}

// Stores a successful outcome; when the server refuses or fails, the user
// is told that the certifier's answer stands and where it was kept.
bool storeSuccess(const Exchange& x, const JsonReader& a, const QByteArray& rawAnswer)
{
    // A note's annulment is left to the note's own caller to record.
    if (x.outcome == QLatin1String("ANU") && x.kind == QLatin1String("NCDA")) return true;
    // These three values are read only for the message below.
    const QString serieSat = a.text(QStringLiteral("serie"));
    const QString numeroSat = numberStored(a);
    const QString uuid = a.text(QStringLiteral("uuid"));
    const QString err = storeAnswer(x, a);
    if (err.isEmpty()) return true;
    const QString file = keepAnswer(x.viewerReference, rawAnswer);
    const QString what = x.outcome == QLatin1String("CER") ? QStringLiteral("CERTIFICADO") : QStringLiteral("ANULADO");
    // The message names the certifier's series, number and uuid, and the file path or a note that
    // no file could be written.
    ShowError(QStringLiteral("El documento %1 SI quedo %2 en el certificador (serie %3, numero %4, uuid %5), "
                             "pero el servidor no guardo el resultado: %6\n"
                             "La respuesta del certificador se guardo en %7. "
                             "Puede repetir la operacion: el certificador devolvera el mismo documento.")
                  .arg(x.reference, what, serieSat, numeroSat, uuid, err,
                       file.isEmpty() ? QStringLiteral("(no se pudo guardar el archivo)") : file));
    // An annulment the certifier accepted stands; a certification is printed
    // only once the server knows it.
    return x.outcome == QLatin1String("ANU");
}

// Characters the document could not carry are named before it goes out.
void tellDropped(const QString& reference, const QStringList& dropped)
{
    // Nothing is shown when no character was dropped.
    if (dropped.isEmpty()) return;
    showMessage(QStringLiteral("El documento electronico %1 no admite estos caracteres y se envia sin ellos:\n%2")
                    .arg(reference, dropped.join(u'\n')),
                QStringLiteral("Aviso"));
}

} // namespace

QString IniSettingName(const QString& section, const QString& key)
{
    // For example ("FEL", "URLFIRMA") names section FEL, key URLFIRMA of the fixed ini file.
    return QStringLiteral("Kelo.ini, seccion %1, clave %2").arg(section, key);
}

QString ServiceAddressRefusal(const QString& service, const QString& section, const QString& key, const QString& address,
                            bool carriesKeys)
{
    const QString where = IniSettingName(section, key);
    // "de el certificador" is said "del certificador".
    const QString of = service.startsWith(QLatin1String("el ")) ? QStringLiteral("del ") + service.mid(3) : QStringLiteral("de ") + service;
    // A blank address is refused before it is parsed.
    if (address.trimmed().isEmpty()) return QStringLiteral("No esta configurada la direccion %1 (%2)").arg(of, where);
    const QUrl url(address.trimmed());
    const bool https = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    const bool http = url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0;
    if (!url.host().isEmpty() && (https || (http && !carriesKeys))) return {};
    if (!carriesKeys)
        return QStringLiteral("La direccion %1 (%2) debe comenzar con http:// o https://: \"%3\" no se usa.")
            .arg(of, where, address.trimmed());
    return QStringLiteral("La direccion %1 (%2) debe comenzar con https://: \"%3\" no es una conexion segura y no se usa.")
        .arg(of, where, address.trimmed());
}

FelEndpoints LoadFelEndpoints()
{
    // Missing keys give empty addresses, which ServiceAddressRefusal reports later.
    const QString ini = ls().IniPath;
    FelEndpoints ep;
    ep.signBase = ReadIni(ini, QStringLiteral("FEL"), QStringLiteral("URLFIRMA"), QString()).trimmed();
    ep.certBase = ReadIni(ini, QStringLiteral("FEL"), QStringLiteral("URLCERTIFICA"), QString()).trimmed();
    ep.caFile = ReadIni(ini, QStringLiteral("FEL"), QStringLiteral("CAFILE"), QString()).trimmed();
    // A relative CA path is resolved against the ini file's folder: "ca.pem" next to
    // "/cfg/app.ini" becomes "/cfg/ca.pem".
    if (!ep.caFile.isEmpty() && QDir::isRelativePath(ep.caFile))
        ep.caFile = QDir(QFileInfo(ini).absolutePath()).filePath(ep.caFile);
    bool ok = false;
    const int t = ReadIni(ini, QStringLiteral("FEL"), QStringLiteral("TIMEOUT"), QStringLiteral("30")).trimmed().toInt(&ok);
    // A timeout that is not a number, or is zero or negative, falls back to 30 seconds.
    ep.timeoutSeconds = ok && t > 0 ? t : 30;
    ep.documentPage = ReadIni(ini, QStringLiteral("FEL"), QStringLiteral("URLDOCUMENTO"), QString()).trimmed();
    // A default document page is used when none is configured.
    if (ep.documentPage.isEmpty())
        ep.documentPage = QStringLiteral("https://report.feel.com.gt/ingfacereport/ingfacereport_documento?uuid=");
    return ep;
}

QString FelKeptAnswersFolder()
{
    // When the platform gives no writable location, the folder goes under the home directory.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    return QDir(base.isEmpty() ? QDir::homePath() : base).filePath(QStringLiteral("fel-respuestas"));
}

QString GrabarResultadoFEL(const QString& outcomeKind, const QString& documentKind, const QString& serie, int numero,
                           const QString& resultado, const QString& descripcion, const QString& idSat,
                           const QString& idSerieSat, const QString& cae, const QString& respuestaB64)
{
    const calls::Call* outcome = nullptr;
    // ANU uses the annulment call, except for NCDA, which stores nothing and answers empty. FAC
    // and NCDA certifications have their own calls, and any other kind, FESP for example, uses the
    // special invoice call.
    if (outcomeKind == QLatin1String("ANU")) {
        if (documentKind == QLatin1String("NCDA")) return {};
        outcome = &calls::SetFEL::Annulled;
    } else if (documentKind == QLatin1String("FAC")) {
        outcome = &calls::SetFEL::SalesInvoiceCertified;
    } else if (documentKind == QLatin1String("NCDA")) {
        outcome = &calls::SetFEL::NoteCertified;
    } else {
        outcome = &calls::SetFEL::SpecialInvoiceCertified;
    }
    ExecText e = ExecText::call(*outcome);
    // Only the note call carries IdNCR, and it takes the document number.
    if (outcome == &calls::SetFEL::NoteCertified) e.num(QStringLiteral("IdNCR"), numero).lead(QStringLiteral(","));
    e.text(QStringLiteral("Serie"), serie).lead(QStringLiteral(","));
    e.num(QStringLiteral("Numero"), numero).lead(QStringLiteral(","));
    e.text(QStringLiteral("Resultado"), resultado).lead(QStringLiteral(","));
    e.text(QStringLiteral("Descripcion"), descripcion).lead(QStringLiteral(","));
    e.text(QStringLiteral("IdSat"), idSat).lead(QStringLiteral(","));
    e.text(QStringLiteral("IdSerieSat"), idSerieSat).lead(QStringLiteral(","));
    e.text(QStringLiteral("cae"), cae).lead(QStringLiteral(","));
    // The current user is recorded with each outcome.
    e.text(QStringLiteral("IdUsuario"), ls().CurrentUser).lead(QStringLiteral(","));
    e.text(QStringLiteral("RespuestaB64"), respuestaB64).lead(QStringLiteral(","));
    // The caller treats an empty answer as stored; a DbError is returned as text, not thrown.
    try {
        return ErrorText(RunCommand(e));
    } catch (const DbError& err) {
        return err.text();
    }
}

bool CertificarDTE(const QString& kind, const QString& serie, int numero)
{
    // No row from the state query leaves existe at 0.
    int existe = 0;
    if (!dbStep([&] {
            // The settings load runs inside the same step, so a DbError it raises is shown and
            // handled like the query's.
            LoadFelSettings();
            ExecText q;
            if (kind == QLatin1String("NCDA"))
                q = ExecText::call(calls::GetFel::NoteState).num(QStringLiteral("IdNCR"), numero);
            else
                q = ExecText::call(calls::GetFel::InvoiceState,
                                   {.name = kind == QLatin1String("FESP") ? QStringLiteral("OPcion") : QStringLiteral("Opcion")})
                        .text(QStringLiteral("Serie"), serie)
                        .num(QStringLiteral("Numero"), numero);
            const RowSet rs = RunCommand(q);
            existe = rs.size() ? int(rs.at(0, QStringLiteral("Existe")).toInt()) : 0;
        }))
        return false;
    // States 1 and 2 answer true at once, with no exchange; any other state goes on to certify.
    if (existe == 1 || existe == 2) return true;

    DteDocument dte;
    if (!dbStep([&] { dte = GenerarDTE(kind, serie, numero); })) return false;
    if (!dte.ok) {
        // For example kind "FAC", serie "A", numero 7 gives "FAC A-7: " followed by the error.
        ShowError(QStringLiteral("%1 %2-%3: %4").arg(kind, serie).arg(numero).arg(dte.error));
        return false;
    }
    Exchange x;
    x.outcome = QStringLiteral("CER");
    x.kind = kind;
    x.serie = serie;
    x.numero = numero;
    x.document = dte.text;
    // The reference uses the generated document's tipo, not kind.
    x.reference = referenceOf(dte.tipo, serie, numero);
    x.viewerReference = x.reference;
    x.signCodigo = x.reference;
    x.servicePath = kCertPath;
    // A kept answer stored now ends the call before any warning or exchange.
    if (storeKeptAnswer(x)) return true;
    // Dropped characters are named only when the document is really going out.
    tellDropped(x.reference, dte.dropped);
    JsonReader answer;
    QByteArray raw;
    if (!runExchange(x, &answer, &raw)) return false;
    return storeSuccess(x, answer, raw);
}

bool AnularDTE(const QString& kind, const QString& serie, int numero)
{
    RowSet data;
    // Set only for FAC, when the server reports the invoice was never certified.
    bool neverSigned = false;
    if (!dbStep([&] {
            LoadFelSettings();
            if (kind == QLatin1String("FAC")) {
                const RowSet nf = RunCommand(ExecText::call(calls::GetFel::NeverCertified)
                                                 .text(QStringLiteral("Serie"), serie)
                                                 .num(QStringLiteral("Numero"), numero));
                neverSigned = nf.size() && nf.at(0, QStringLiteral("noFirmada")).toInt() == 1;
                // A never-certified invoice needs no annulment data.
                if (neverSigned) return;
            }
            // Any kind other than FESP or FAC uses the note annulment query.
            const FelDataSet q = kind == QLatin1String("FESP") ? FelDataSet::SpecialInvoiceAnnulment
                                              : kind == QLatin1String("FAC") ? FelDataSet::InvoiceAnnulment
                                                                             : FelDataSet::NoteAnnulment;
            data = RunCommand(ExecText::call(calls::GetFelV2::DataSet, {.procedure = QStringLiteral("zebGetFELV2")})
                                  .num(QStringLiteral("Query"), int(q))
                                  .text(QStringLiteral("Serie"), serie)
                                  .num(QStringLiteral("Numero"), numero));
        }))
        return false;
    // There is nothing to annul at the certifier, so this counts as success.
    if (neverSigned) return true;
    if (data.size() == 0) {
        ShowError(QStringLiteral("No se encontraron los datos de anulacion de %1 %2-%3").arg(kind, serie).arg(numero));
        return false;
    }
    AnnulmentData d;
    // Only the first row's data is used.
    d.fechaFactura = data.at(0, QStringLiteral("FechaFactura")).toDateTime();
    d.fechaAnula = data.at(0, QStringLiteral("FechaAnula")).toDateTime();
    d.tNit = data.at(0, QStringLiteral("tNit")).toString();
    d.cae = data.at(0, QStringLiteral("Cae")).toString();
    d.nitEmisor = ls().corpNIT;

    Exchange x;
    x.outcome = QStringLiteral("ANU");
    x.kind = kind;
    x.serie = serie;
    x.numero = numero;
    QStringList dropped;
    // The annulment document comes from the server's data, not from GenerarDTE;
    // WriteAnnulmentDocument fills dropped.
    x.document = WriteAnnulmentDocument(d, &dropped);
    // Unlike certification, the reference here uses kind itself, for example "FAC-A-7".
    x.reference = referenceOf(kind, serie, numero);
    x.viewerReference = QStringLiteral("ANULA-") + x.reference;
    // The signing codigo carries the "ANULA-" prefix, while the certification header keeps the
    // plain reference.
    x.signCodigo = x.viewerReference;
    x.servicePath = kAnnulPath;
    if (storeKeptAnswer(x)) return true;
    tellDropped(x.viewerReference, dropped);
    JsonReader answer;
    QByteArray raw;
    if (!runExchange(x, &answer, &raw)) return false;
    return storeSuccess(x, answer, raw);
}

} // namespace kelo
