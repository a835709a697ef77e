/*
 * Exercises the FEL exchange calls (CertificarDTE, AnularDTE, GrabarResultadoFEL) and the zJSON
 * viewer against a local HTTPS certifier. Before each test, init builds a fresh company with
 * special invoices and FEL parameters, starts a certifier whose replies can be queued per path,
 * points the company's ini at it, and installs scripted dialogs that record every message and feed
 * queued answers. A test drives a certification or annulment, then checks the requests the
 * certifier received, the dialogs shown and the rows in FelResultado; many then call again to show
 * that a retry certifies or that nothing further is sent. Some tests add a trigger so that storing
 * a certification fails, and check the answer kept on disk. The viewer tests save its three texts
 * through scripted save answers, including names that pass through a symbolic link and "..".
 */
#include "FelFixture.h"
#include "einvoicing/FelExchange.h"
#include "einvoicing/FelWriter.h"
#include "einvoicing/zJSON.h"
#include "platform/os/IniFile.h"
#include "platform/ui/UserDialogs.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/LoginState.h"
#include "support/CertifierStandIn.h"
#include "support/FelSchemas.h"
#include "support/TestMain.h"
#include "support/Screen.h"
#include "companydb/CompanyDb.h"
#include <QDir>
#include <sys/stat.h>
#include <QRegularExpression>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTabWidget>
#include <QTcpServer>

using namespace kelo;
using namespace kelo::test;

// Registers the reply type with Qt's meta-type system so it can be a column of QTest data tables,
// as in outcomes_data.
Q_DECLARE_METATYPE(CertifierStandIn::Reply)

namespace {

// The one message expected for every kind of signing failure: refusal, a body that is not JSON, or
// an error page.
const QString kSignRefused = QStringLiteral("No se logro certificacion del FACE InFile");

// Wraps a body in a reply with the given HTTP status; 200 unless stated, so a refusal reaches the
// code as a well-formed answer and not as a transport error.
CertifierStandIn::Reply jsonReply(const QByteArray& body, int status = 200)
{
    CertifierStandIn::Reply r;
    r.body = body;
    r.status = status;
    return r;
}

// Builds an HTML error page with the given status, used to check that a non-JSON answer is
// reported as a failure and not parsed.
CertifierStandIn::Reply htmlReply(int status)
{
    CertifierStandIn::Reply r;
    r.status = status;
    r.contentType = "text/html";
    r.body = "<html><body><h1>Error interno</h1></body></html>";
    return r;
}

// Members of a JSON text in the order they are written.
QStringList memberOrder(const QByteArray& json)
{
    // Finds where each key's quoted name followed by a colon first appears in the raw text and
    // sorts keys by that position, so the order written on the wire is checked, not QJsonObject's
    // sorted key order. For {"b":1,"a":2}, "b" is found at 1 and "a" at 7, giving b, a.
    const QJsonObject o = QJsonDocument::fromJson(json).object();
    QList<QPair<qsizetype, QString>> at;
    for (const QString& k : o.keys()) at.append({json.indexOf("\"" + k.toUtf8() + "\":"), k});
    std::sort(at.begin(), at.end());
    QStringList out;
    for (const auto& p : at) out << p.second;
    return out;
}

// Returns the member as a string; an absent member or one that is not a string yields an empty
// QString.
QString jsonText(const QByteArray& json, const char* member)
{
    return QJsonDocument::fromJson(json).object().value(QString::fromLatin1(member)).toString();
}

// Listening on port 0 lets the system pick a free port; once the server is closed, nothing listens
// there, so a connection to it is refused.
int closedPort()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    const int port = s.serverPort();
    s.close();
    return port;
}

} // namespace

// Each private slot is a test run by QTest; init and cleanup wrap every one, so no company,
// certifier or dialog state carries from one test to the next.
class TestFelExchange : public QObject {
    Q_OBJECT

    std::unique_ptr<TestCompany> c;
    // The local certifier for the current test; it records each request (path, headers, body) and
    // answers with queued replies or a certification.
    std::unique_ptr<CertifierStandIn> certifier;
    // Records every dialog shown (text, title, kind) and supplies the answers queued by answer and
    // answerSave.
    std::unique_ptr<ScriptedDialogs> dialogs;

    // Writes the key into the FEL section of the company's ini file, which the exchange reads on
    // each call, so a change takes effect on the next call.
    void setIni(const char* key, const QString& value) { WriteIni(c->iniPath(), QStringLiteral("FEL"), QString::fromLatin1(key), value); }
    // Returns "2" when an accepted annulment is stored for the number, "1" when only an accepted
    // certification is, else "0"; annulment is tested first, so a certified invoice that was
    // annulled reads "2". Only Numero is matched, not series or document type.
    QString existe(int numero)
    {
        return c->scalar(QStringLiteral("SELECT CASE WHEN EXISTS (SELECT 1 FROM FelResultado WHERE TipoResultado='ANU' AND Resultado='true' AND Numero=?) THEN 2 "
                                        "WHEN EXISTS (SELECT 1 FROM FelResultado WHERE TipoResultado='CER' AND Resultado='true' AND Numero=?) THEN 1 ELSE 0 END"),
                         {Value::number(numero), Value::number(numero)});
    }
    // Fails the test if any dialog text shown during it contains either of the two password
    // parameter values inserted in init.
    void checkNoSecretShown()
    {
        for (const auto& s : dialogs->shown) {
            QVERIFY(!s.text.contains(QStringLiteral("llave-secreta-1")));
            QVERIFY(!s.text.contains(QStringLiteral("firma-secreta-2")));
        }
    }

    // Lives as long as the test object, so the home folder set in initTestCase exists for every
    // test.
    QTemporaryDir home;

private slots:
    void initTestCase()
    {
        // Kept answers go under the home folder: each test program gets its own, so parallel runs never share them.
        QVERIFY(home.isValid());
        // Must be set before anything reads HOME, so the kept-answers folder resolves under this
        // temporary folder.
        qputenv("HOME", home.path().toLocal8Bit());
        // Makes QStandardPaths return test-only locations instead of the user's real ones.
        QStandardPaths::setTestModeEnabled(true);
    }

    void init()
    {
        // A fresh company per test; addSpecialInvoices gives the issuer, the FE series and
        // invoices FE-1 and FE-2, neither certified.
        c = std::make_unique<TestCompany>();
        addSpecialInvoices(*c);
        // User names and passwords for the signing and certification services, the copy address
        // and the issuer's NIT; the tests check each one in the header or body where it belongs.
        c->sql(QStringLiteral("INSERT INTO Parametros (Parametro, Valor) VALUES ('FelUsuario1', 'usuario1'), ('FelUsuario2', 'alias2'),"
                              " ('FelPassword1', 'llave-secreta-1'), ('FelPassword2', 'firma-secreta-2'),"
                              " ('FelMail1', 'copia@empresa.com.gt'), ('corpNIT', '1234567K')"));
        // The current user is what the store records in IdUsuario, checked after a certification.
        ls().CurrentUser = QStringLiteral("ana");
        certifier = std::make_unique<CertifierStandIn>();
        // The server must be listening before its base URL and port are read for the ini.
        QVERIFY(certifier->start());
        setIni("URLFIRMA", certifier->baseUrl());
        // URLCERTIFICA carries a trailing slash and URLFIRMA does not, so both forms of the
        // address are exercised in every test.
        setIni("URLCERTIFICA", certifier->baseUrl() + QStringLiteral("/"));
        // Trusts the certificate authority of the test TLS setup; clearing this key makes the
        // certifier's certificate untrusted.
        setIni("CAFILE", TestTls::get().caFile);
        // Five seconds for ordinary tests; outcomes lowers it to one so the delayed reply times
        // out.
        setIni("TIMEOUT", QStringLiteral("5"));
        // With DEBUG at 0 the viewer stays hidden on failure; outcomes checks this, and the viewer
        // tests set it to 1.
        setIni("DEBUG", QStringLiteral("0"));
        dialogs = std::make_unique<ScriptedDialogs>();
    }

    void cleanup()
    {
        // Declared first, so it is destroyed last, after the dialogs, certifier and company are
        // released and the folder is removed.
        CloseAll closeAll;
        dialogs.reset();
        certifier.reset();
        c.reset();
        // Removing the kept answers matters because the next certification of the same document
        // stores a kept file instead of asking the certifier.
        QDir(FelKeptAnswersFolder()).removeRecursively();
    }

    // A full certification sends two requests, signing and then certification, shows no dialog and
    // stores one accepted row.
    void certifiesAndStoresTheCertifiersAnswer()
    {
        QVERIFY(CertificarDTE(QStringLiteral("FESP"), QStringLiteral("FE"), 1));
        QCOMPARE(dialogs->messages(), QStringList());
        QCOMPARE(certifier->requests.size(), 2);

        const auto sign = certifier->requests[0];
        QCOMPARE(sign.path, CertifierStandIn::SignPath);
        QCOMPARE(sign.header("content-type"), QByteArray("application/json"));
        // The signing service gets its key in the JSON body only, never as a header.
        QVERIFY(sign.header("llave").isEmpty());
        // The members must go out in this order: llave, archivo, codigo, alias, es_anulacion.
        QCOMPARE(memberOrder(sign.body), (QStringList{"llave", "archivo", "codigo", "alias", "es_anulacion"}));
        // The signing body is indented JSON, with two or four spaces before each member.
        QVERIFY(sign.body.contains("\n    \"") || sign.body.contains("\n  \""));
        QCOMPARE(jsonText(sign.body, "llave"), QStringLiteral("firma-secreta-2"));
        QCOMPARE(jsonText(sign.body, "codigo"), QStringLiteral("FESP-FE-1"));
        QCOMPARE(jsonText(sign.body, "alias"), QStringLiteral("alias2"));
        QCOMPARE(jsonText(sign.body, "es_anulacion"), QStringLiteral("N"));
        // The archivo member is the base64 of the generated document, and must decode to exactly
        // the text GenerarDTE gives for FESP-FE-1.
        const QByteArray sent = QByteArray::fromBase64(jsonText(sign.body, "archivo").toLatin1());
        QCOMPARE(QString::fromLatin1(sent), GenerarDTE(QStringLiteral("FESP"), QStringLiteral("FE"), 1).text);

        const auto cert = certifier->requests[1];
        QCOMPARE(cert.path, CertifierStandIn::CertPath);
        QStringList named;
        // Collects only the three credential headers, in the order received, ignoring any other
        // headers the HTTP layer adds.
        for (const QString& h : cert.headerNames())
            if (h == QLatin1String("usuario") || h == QLatin1String("llave") || h == QLatin1String("identificador")) named << h;
        QCOMPARE(named, (QStringList{"usuario", "llave", "identificador"}));
        QCOMPARE(cert.header("usuario"), QByteArray("usuario1"));
        QCOMPARE(cert.header("llave"), QByteArray("llave-secreta-1"));
        QCOMPARE(cert.header("identificador"), QByteArray("FESP-FE-1"));
        QCOMPARE(memberOrder(cert.body), (QStringList{"nit_emisor", "correo_copia", "xml_dte"}));
        QCOMPARE(jsonText(cert.body, "nit_emisor"), QStringLiteral("1234567K"));
        QCOMPARE(jsonText(cert.body, "correo_copia"), QStringLiteral("copia@empresa.com.gt"));
        const QByteArray signedDoc = QByteArray::fromBase64(jsonText(cert.body, "xml_dte").toLatin1());
        // The document sent for certification is the signed one, and it must pass validation
        // against the FEL schema.
        QCOMPARE(validateDte(signedDoc), QString());

        const RowSet stored = c->query(QStringLiteral("SELECT TipoResultado, TipoDocumento, Serie, Numero, Resultado, Descripcion, IdSat,"
                                                      " IdSerieSat, Cae, IdUsuario, RespuestaB64 FROM FelResultado"));
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.at(0, "TipoResultado").toString(), QStringLiteral("CER"));
        QCOMPARE(stored.at(0, "TipoDocumento").toString(), QStringLiteral("FESP"));
        QCOMPARE(stored.at(0, "Resultado").toString(), QStringLiteral("true"));
        QCOMPARE(stored.at(0, "Descripcion").toString(), QStringLiteral("Documento certificado"));
        QCOMPARE(stored.at(0, "IdUsuario").toString(), QStringLiteral("ana"));
        // The Cae holds the certifier's UUID, 36 characters with its dashes.
        QVERIFY(stored.at(0, "Cae").toString().size() == 36);
        QVERIFY(!stored.at(0, "IdSat").toString().isEmpty());
        QVERIFY(!stored.at(0, "IdSerieSat").toString().isEmpty());
        // The stored base64 answer matches the base64 signed document that went to the
        // certification path.
        QCOMPARE(stored.at(0, "RespuestaB64").toString(), jsonText(cert.body, "xml_dte"));
        QCOMPARE(existe(1), QStringLiteral("1"));

        // Certified: a second call sends nothing.
        QVERIFY(CertificarDTE(QStringLiteral("FESP"), QStringLiteral("FE"), 1));
        QCOMPARE(certifier->requests.size(), 2);
        // The second call finds the invoice certified, so the count of stored rows stays at one.
        QCOMPARE(c->scalar(QStringLiteral("SELECT COUNT(*) FROM FelResultado")), QStringLiteral("1"));
    }

    void outcomes_data()
    {
        // Path picks which service gets the queued reply; messages are prefixes of the dialogs
        // expected, stored is a prefix of the stored Descripcion, and certRequests counts requests
        // at the certification path.
        QTest::addColumn<QString>("path");
        QTest::addColumn<CertifierStandIn::Reply>("reply");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("certRequests");

        // A signing failure stops before certification, so the certification path gets no request
        // (0).
        QTest::newRow("signing refused") << CertifierStandIn::SignPath
                                         << jsonReply(CertifierStandIn::refusal("Llave invalida", {"Alias desconocido"}))
                                         << QStringList{kSignRefused} << kSignRefused << 0;
        QTest::newRow("signing answers no JSON") << CertifierStandIn::SignPath << jsonReply("Servicio en mantenimiento")
                                                 << QStringList{kSignRefused} << kSignRefused << 0;
        QTest::newRow("signing error page") << CertifierStandIn::SignPath << htmlReply(500) << QStringList{kSignRefused}
                                            << kSignRefused << 0;
        // Each detail message of a certification refusal becomes its own dialog, while the main
        // description is what gets stored.
        QTest::newRow("certification refused with two messages")
            << CertifierStandIn::CertPath
            << jsonReply(CertifierStandIn::refusal("Documento rechazado", {"NIT del receptor invalido", "Fecha fuera de plazo"}))
            << QStringList{"NIT del receptor invalido", "Fecha fuera de plazo"} << "Documento rechazado" << 1;
        // A refusal without details shows no dialog at all but still stores its description.
        QTest::newRow("certification refused without messages")
            << CertifierStandIn::CertPath << jsonReply(CertifierStandIn::refusal("Rechazado sin detalle", {})) << QStringList{}
            << "Rechazado sin detalle" << 1;
        // An error page with status 502 is reported with that status in the text.
        QTest::newRow("certification error page")
            << CertifierStandIn::CertPath << htmlReply(502)
            << QStringList{"El certificador no devolvio una respuesta valida (HTTP 502)"}
            << "El certificador no devolvio una respuesta valida (HTTP 502)" << 1;
        // Delayed 3000 ms while outcomes sets TIMEOUT to 1, so the call gives up after one second,
        // as the expected text says.
        CertifierStandIn::Reply slow = jsonReply(CertifierStandIn::json({{"resultado", "true"}}));
        slow.delayMs = 3000;
        // A failure names the service and the setting that holds its address.
        const QString slowText = QStringLiteral("El certificador (127.0.0.1; Kelo.ini, seccion FEL, clave URLCERTIFICA) no respondio en 1 segundos");
        QTest::newRow("certification too slow") << CertifierStandIn::CertPath << slow << QStringList{slowText} << slowText << 1;
        // The server closes the connection without answering; the message ends after the colon,
        // and outcomes matches it as a prefix because the reason follows.
        CertifierStandIn::Reply drop;
        drop.drop = true;
        const QString dropText = QStringLiteral("No se pudo comunicar con el certificador (127.0.0.1; Kelo.ini, seccion FEL, clave URLCERTIFICA): ");
        QTest::newRow("certification connection dropped") << CertifierStandIn::CertPath << drop << QStringList{dropText} << dropText << -1;
    }

    void outcomes()
    {
        QFETCH(QString, path);
        QFETCH(CertifierStandIn::Reply, reply);
        QFETCH(QStringList, messages);
        QFETCH(QString, stored);
        QFETCH(int, certRequests);
        // Lowered before the call so the delayed reply in the slow row exceeds the timeout.
        setIni("TIMEOUT", QStringLiteral("1"));
        // Only the request to the given path gets this reply; the other path still certifies
        // normally.
        certifier->queue(path, reply);

        QVERIFY(!CertificarDTE(QStringLiteral("FESP"), QStringLiteral("FE"), 1));
        const QStringList shown = dialogs->messages();
        QCOMPARE(shown.size(), messages.size());
        for (int i = 0; i < shown.size(); ++i) {
            // Compared as prefixes because a transport failure appends the system's reason after
            // the fixed text.
            QVERIFY2(shown[i].startsWith(messages[i]), qPrintable(shown[i]));
            QCOMPARE(dialogs->shown[i].title, QStringLiteral("Error"));
        }
        // -1: at least one (Qt's HTTP layer tries a dropped connection again).
        if (certRequests < 0) QVERIFY(!certifier->requestsTo(CertifierStandIn::CertPath).isEmpty());
        else QCOMPARE(certifier->requestsTo(CertifierStandIn::CertPath).size(), certRequests);
        const RowSet r = c->query(QStringLiteral("SELECT TipoResultado, Resultado, Descripcion, IdSat, Cae FROM FelResultado"));
        // Every failure still stores exactly one row, with Resultado false and no Cae.
        QCOMPARE(r.size(), 1);
        QCOMPARE(r.at(0, "TipoResultado").toString(), QStringLiteral("CER"));
        QCOMPARE(r.at(0, "Resultado").toString(), QStringLiteral("false"));
        QVERIFY2(r.at(0, "Descripcion").toString().startsWith(stored), qPrintable(r.at(0, "Descripcion").toString()));
        QCOMPARE(r.at(0, "Cae").toString(), QString());
        QCOMPARE(existe(1), QStringLiteral("0"));
        // With DEBUG at 0 a failure must not open the exchange viewer.
        QVERIFY(!zJSON::instance()->isVisible());
        checkNoSecretShown();

        // The same call may be made again later and then certifies.
        certifier->clearQueue();
        dialogs->clear();
        // The stored failed row does not block a retry: once the queue is empty the same call
        // certifies.
        QVERIFY(CertificarDTE(QStringLiteral("FESP"), QStringLiteral("FE"), 1));
        QCOMPARE(existe(1), QStringLiteral("1"));
    }

    void unreachableOrUntrustedCertifierIsAFailure_data()
    {
        QTest::addColumn<bool>("closed");
        QTest::newRow("closed port") << true;
        QTest::newRow("certificate of an unknown CA") << false;
    }

    void unreachableOrUntrustedCertifierIsAFailure()
    {
        QFETCH(bool, closed);
        // A closed port makes the signing connection fail; the other row keeps the address but
        // clears CAFILE, so the certifier's certificate comes from an authority that is not
        // trusted.
        if (closed) setIni("URLFIRMA", QStringLiteral("https://127.0.0.1:%1").arg(closedPort()));
        else setIni("CAFILE", QString());
        QVERIFY(!CertificarDTE(QStringLiteral("FESP"), QStringLiteral("FE"), 1));
        QCOMPARE(dialogs->messages().size(), 1);
        QVERIFY2(dialogs->lastMessage().startsWith(
                     QStringLiteral("No se pudo comunicar con el certificador (127.0.0.1; Kelo.ini, seccion FEL, clave URLFIRMA): ")),
                 qPrintable(dialogs->lastMessage()));
        // The fixed prefix is 93 characters, so more than 95 means at least three characters of
        // the system's reason follow it.
        if (closed) QVERIFY2(dialogs->lastMessage().size() > 95, qPrintable(dialogs->lastMessage()));   // and why
        // Neither failure reaches the server as an HTTP request.
        QVERIFY(certifier->requests.isEmpty());
        // The failure is stored as a single row with Resultado false.
        QCOMPARE(c->scalar(QStringLiteral("SELECT Resultado FROM FelResultado")), QStringLiteral("false"));
    }


    // An answer "true" without what a certification carries, or with it in
    // another form, is a refusal: nothing is stored as certified, and the
    // retry goes out again under the same identifier.
    void certificationWithoutItsDataIsARefusal_data()
    {
        // Answer is the raw certification body; fault is the phrase the refusal message names it
        // with.
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("fault");
        // Missing members are listed in the order uuid, serie, numero, fecha, joined by ", ".
        QTest::newRow("only resultado") << CertifierStandIn::json({{"resultado", "true"}}) << "no trae uuid, serie, numero, fecha";
        QTest::newRow("no uuid") << CertifierStandIn::json({{"resultado", "true"}, {"descripcion", "ok"}, {"serie", "7C1A2B3D"},
                                                            {"numero", "2919711047"}, {"fecha", "2021-02-04T15:08:10"}})
                                 << "no trae uuid";
        // A uuid of only a space counts as missing, not as invalid.
        QTest::newRow("empty uuid, no date") << CertifierStandIn::json({{"resultado", "true"}, {"serie", "7C1A2B3D"},
                                                                        {"numero", "2919711047"}, {"uuid", " "}})
                                             << "no trae uuid, fecha";
        QTest::newRow("no series or number") << CertifierStandIn::json({{"resultado", "true"}, {"uuid", "7C1A2B3D-AE0B-4E47-9C1D-5B2F6E8A9D10"},
                                                                        {"fecha", "2021-02-04T15:08:10"}})
                                             << "no trae serie, numero";
        // Members that are there but are not texts of their form.
        const auto with = [](const QByteArray& uuid, const QByteArray& serie = "\"7C1A2B3D\"",
                             const QByteArray& numero = "\"2919711047\"", const QByteArray& fecha = "\"2021-02-04T15:08:10-06:00\"") {
            // Builds an otherwise valid certification with resultado true, letting one member at a
            // time be replaced by raw JSON text.
            return "{\"resultado\": true, \"descripcion\": \"ok\", \"uuid\": " + uuid + ", \"serie\": " + serie
                   + ", \"numero\": " + numero + ", \"fecha\": " + fecha + ", \"xml_certificado\": \"PGR0ZS8+\"}";
        };
        // Invalid members are named with their value in parentheses: a text as it is, anything
        // else as compact JSON, so {"a": 1} reads {"a":1}.
        const QString bad = QStringLiteral("trae datos que no son validos: ");
        QTest::newRow("uuid an object") << with("{}") << bad + "uuid ({})";
        QTest::newRow("uuid an array") << with("[]") << bad + "uuid ([])";
        QTest::newRow("uuid false") << with("false") << bad + "uuid (false)";
        QTest::newRow("uuid 0") << with("0") << bad + "uuid (0)";
        QTest::newRow("uuid a junk text") << with("\"x\"") << bad + "uuid (x)";
        // One character short of the 36 of a UUID is refused.
        QTest::newRow("uuid short a digit") << with("\"7C1A2B3D-AE0B-4E47-9C1D-5B2F6E8A9D1\"")
                                            << bad + "uuid (7C1A2B3D-AE0B-4E47-9C1D-5B2F6E8A9D1)";
        QTest::newRow("uuid not hexadecimal") << with("\"7C1A2B3D-AE0B-4E47-9C1D-5B2F6E8A9DZ0\"")
                                              << bad + "uuid (7C1A2B3D-AE0B-4E47-9C1D-5B2F6E8A9DZ0)";
        const QByteArray uuid = "\"7C1A2B3D-AE0B-4E47-9C1D-5B2F6E8A9D10\"";
        QTest::newRow("serie a number") << with(uuid, "12345678") << bad + "serie (12345678)";
        QTest::newRow("serie an object") << with(uuid, "{\"a\": 1}") << bad + "serie ({\"a\":1})";
        QTest::newRow("numero not digits") << with(uuid, "\"7C1A2B3D\"", "\"29197-11047\"") << bad + "numero (29197-11047)";
        // The number is a whole number not below zero, as a JSON number or a text of digits: nothing else.
        const QByteArray serie = "\"7C1A2B3D\"";
        QTest::newRow("numero a fraction") << with(uuid, serie, "2919711047.5") << bad + "numero (2919711047.5)";
        // As a double, 2919711047.0000001 rounds to a whole number (the spacing of doubles near
        // 2.9e9 is about 4.8e-7), so refusing it requires the number's text to be checked, not
        // only its parsed value.
        QTest::newRow("numero a fraction a double cannot hold")
            << with(uuid, serie, "2919711047.0000001") << bad + "numero (2919711047.0000001)";
        QTest::newRow("numero negative") << with(uuid, serie, "-2919711047") << bad + "numero (-2919711047)";
        // Negative zero is refused even though its value is zero.
        QTest::newRow("numero negative zero") << with(uuid, serie, "-0") << bad + "numero (-0)";
        QTest::newRow("numero an exponent giving a fraction") << with(uuid, serie, "2919711047e-3") << bad + "numero (2919711047e-3)";
        // Sixteen digits are refused while fifteen are accepted in
        // numberAsTheCertifierSendsItIsStored_data.
        QTest::newRow("numero of 16 digits") << with(uuid, serie, "1234567890123456") << bad + "numero (1234567890123456)";
        // 1e300 is a whole number, but its 301 digits exceed the fifteen allowed.
        QTest::newRow("numero of 301 digits") << with(uuid, serie, "1e300") << bad + "numero (1e300)";
        QTest::newRow("numero a text with letters") << with(uuid, serie, "\"29197A1047\"") << bad + "numero (29197A1047)";
        QTest::newRow("numero a text with a fraction") << with(uuid, serie, "\"2919711047.0\"") << bad + "numero (2919711047.0)";
        QTest::newRow("numero a negative text") << with(uuid, serie, "\"-2919711047\"") << bad + "numero (-2919711047)";
        // An empty text counts as missing, like the blank uuid.
        QTest::newRow("numero an empty text") << with(uuid, serie, "\"\"") << "no trae numero";
        QTest::newRow("numero true") << with(uuid, serie, "true") << bad + "numero (true)";
        // A final line end is no part of a member: "^...$" would have taken it.
        QTest::newRow("numero ending in a line end") << with(uuid, serie, "\"2919711047\\n\"") << bad + "numero (2919711047\n)";
        QTest::newRow("uuid ending in a line end") << with("\"7C1A2B3D-AE0B-4E47-9C1D-5B2F6E8A9D10\\n\"")
                                                   << bad + "uuid (7C1A2B3D-AE0B-4E47-9C1D-5B2F6E8A9D10\n)";
        QTest::newRow("serie ending in a line end") << with(uuid, "\"7C1A2B3D\\n\"") << bad + "serie (7C1A2B3D\n)";
        QTest::newRow("fecha true") << with(uuid, "\"7C1A2B3D\"", "\"2919711047\"", "true") << bad + "fecha (true)";
        QTest::newRow("fecha not a date") << with(uuid, "\"7C1A2B3D\"", "\"2919711047\"", "\"ayer\"") << bad + "fecha (ayer)";
        // Two invalid members are both named, in the order uuid then fecha.
        QTest::newRow("uuid and fecha") << with("false", "\"7C1A2B3D\"", "\"2919711047\"", "[]") << bad + "uuid (false), fecha ([])";
    }

    void certificationWithoutItsDataIsARefusal()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, fault);
        // Signing succeeds as usual; only the certification answer is replaced.
        certifier->queue(CertifierStandIn::CertPath, jsonReply(answer));
        QVERIFY(!CertificarDTE(QStringLiteral("FESP"), QStringLiteral("FE"), 1));
        // The refusal message wraps the fault phrase and is both shown as an error and stored as
        // the row's Descripcion.
        const QString why = QStringLiteral("El certificador respondio que certifico el documento FESP-FE-1, pero su respuesta %1: "
                                           "no se toma como certificado. Intente de nuevo.")
                                .arg(fault);
        QCOMPARE(dialogs->messages(), QStringList{why});
        QCOMPARE(dialogs->lastTitle(), QStringLiteral("Error"));
        QCOMPARE(c->scalar(QStringLiteral("SELECT COUNT(*) FROM FelResultado WHERE Resultado = 'true'")), QStringLiteral("0"));
        QCOMPARE(c->scalar(QStringLiteral("SELECT Descripcion FROM FelResultado")), why);
        QCOMPARE(existe(1), QStringLiteral("0"));
        // A refused answer is not kept on disk; only an accepted one that fails to store is.
        QVERIFY(QDir(FelKeptAnswersFolder()).entryList(QDir::Files).isEmpty());

        // The retry goes to the certifier again with the same identifier, and certifies.
        dialogs->clear();
        QVERIFY(CertificarDTE(QStringLiteral("FESP"), QStringLiteral("FE"), 1));
        const auto sent = certifier->requestsTo(CertifierStandIn::CertPath);
        // Both certification attempts carry the same identificador header.
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent[0].header("identificador"), QByteArray("FESP-FE-1"));
        QCOMPARE(sent[1].header("identificador"), QByteArray("FESP-FE-1"));
        QCOMPARE(existe(1), QStringLiteral("1"));
        // The retry stores a real certification, whose Cae is a 36-character UUID.
        QCOMPARE(c->scalar(QStringLiteral("SELECT Cae FROM FelResultado WHERE Resultado = 'true'")).size(), 36);
    }

    // Certifiers send the number as a JSON number or as a text of digits:
    // either, a whole number not below zero, is a certification, stored as
    // its digits; the next call finds it certified and sends nothing.
    void numberAsTheCertifierSendsItIsStored_data()
    {
        // Numero is the raw JSON inserted in the answer; stored is what IdSat must hold
        // afterwards.
        QTest::addColumn<QByteArray>("numero");
        QTest::addColumn<QString>("stored");
        QTest::newRow("a JSON number") << QByteArray("2919711047") << "2919711047";
        QTest::newRow("a text of digits") << QByteArray("\"2919711047\"") << "2919711047";
        QTest::newRow("zero") << QByteArray("0") << "0";
        QTest::newRow("zero as a text") << QByteArray("\"0\"") << "0";
        // A number with a point and zeros is whole, so it is stored as its digits alone.
        QTest::newRow("with a point and zeros") << QByteArray("2919711047.000") << "2919711047";
        QTest::newRow("an exponent giving a whole number") << QByteArray("2.919711047E9") << "2919711047";
        // Fifteen digits is the longest accepted; one more is refused.
        QTest::newRow("15 digits") << QByteArray("999999999999999") << "999999999999999";
    }

    void numberAsTheCertifierSendsItIsStored()
    {
        QFETCH(QByteArray, numero);
        QFETCH(QString, stored);
        // The numero member is spliced in unquoted, so a row can give a JSON number or a quoted
        // text.
        const QByteArray answer = "{\"resultado\": true, \"descripcion\": \"Documento certificado\", "
                                  "\"uuid\": \"ADE2E8C3-AE0B-4E47-9C1D-5B2F6E8A9D10\", \"serie\": \"ADE2E8C3\", \"numero\": "
                                  + numero + ", \"fecha\": \"2021-02-04T15:08:10-06:00\", \"xml_certificado\": \"PGR0ZS8+\"}";
        certifier->queue(CertifierStandIn::CertPath, jsonReply(answer));
        QVERIFY(CertificarDTE(QStringLiteral("FESP"), QStringLiteral("FE"), 1));
        QCOMPARE(dialogs->messages(), QStringList());
        const RowSet r = c->query(QStringLiteral("SELECT Resultado, IdSat, IdSerieSat, Cae FROM FelResultado"));
        QCOMPARE(r.size(), 1);
        QCOMPARE(r.at(0, "Resultado").toString(), QStringLiteral("true"));
        QCOMPARE(r.at(0, "IdSat").toString(), stored);
        QCOMPARE(r.at(0, "IdSerieSat").toString(), QStringLiteral("ADE2E8C3"));
        QCOMPARE(r.at(0, "Cae").toString(), QStringLiteral("ADE2E8C3-AE0B-4E47-9C1D-5B2F6E8A9D10"));
        QCOMPARE(existe(1), QStringLiteral("1"));
        // Counts requests before the second call, which must send none because the invoice is
        // already certified.
        const int sent = certifier->requests.size();
        QVERIFY(CertificarDTE(QStringLiteral("FESP"), QStringLiteral("FE"), 1));
        QCOMPARE(certifier->requests.size(), sent);
    }

    // Keys and documents never go out in clear: an address that is not
    // https:// is refused, naming the setting, before anything is sent.
    void plainAddressesAreRefused_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("address");
        // Each %1 is filled with the certifier's port, so only the scheme differs from a working
        // address.
        QTest::newRow("signing over http") << "URLFIRMA" << "http://127.0.0.1:%1";
        QTest::newRow("certification over http") << "URLCERTIFICA" << "http://127.0.0.1:%1/";
        QTest::newRow("no scheme") << "URLCERTIFICA" << "127.0.0.1:%1";
        QTest::newRow("ftp") << "URLFIRMA" << "ftp://127.0.0.1:%1";
    }

    void plainAddressesAreRefused()
    {
        QFETCH(QString, key);
        QFETCH(QString, address);
        const QString url = address.arg(certifier->port());
        // setIni takes a const char* key, hence the Latin-1 conversion.
        setIni(key.toLatin1().constData(), url);
        QVERIFY(!CertificarDTE(QStringLiteral("FESP"), QStringLiteral("FE"), 1));
        const QString why = QStringLiteral("La direccion del certificador (Kelo.ini, seccion FEL, clave %1) debe comenzar con "
                                           "https://: \"%2\" no es una conexion segura y no se usa.")
                                .arg(key, url);
        QCOMPARE(dialogs->messages(), QStringList{why});
        QVERIFY(certifier->requests.isEmpty());
        // The refusal is stored as a failed row whose description is the same message.
        QCOMPARE(c->scalar(QStringLiteral("SELECT Descripcion FROM FelResultado WHERE Resultado = 'false'")), why);

        // The annulment is refused the same way.
        dialogs->clear();
        // Restores the working address so the invoice gets certified and can then be annulled.
        setIni(key.toLatin1().constData(), certifier->baseUrl());
        QVERIFY(CertificarDTE(QStringLiteral("FESP"), QStringLiteral("FE"), 1));
        // Clears the recorded requests so the check below sees only what the annulment sends.
        certifier->requests.clear();
        setIni(key.toLatin1().constData(), url);
        // With the plain address put back, the annulment is refused with the same message and
        // sends nothing.
        QVERIFY(!AnularDTE(QStringLiteral("FESP"), QStringLiteral("FE"), 1));
        QCOMPARE(dialogs->messages(), QStringList{why});
        QVERIFY(certifier->requests.isEmpty());
        // The refused annulment leaves the invoice certified, not annulled.
        QCOMPARE(existe(1), QStringLiteral("1"));
    }

    // The kept answer is the certifier's, byte for byte, readable by the
    // owner alone; the next certification stores it without asking again.
    void keptAnswerIsStoredLater()
    {
        // Compact JSON carrying non-ASCII characters in UTF-8, so the kept file can be compared
        // byte for byte.
        const QByteArray exact = QByteArray("{\"resultado\":true,\"fecha\":\"2021-02-04T15:08:10\",\"descripcion\":\"Documento certificado ")
                                 + QString(QStringLiteral("\u20AC \u00D1")).toUtf8()
                                 + "\",\"serie\":\"ABCD1234\",\"numero\":\"2919711047\","
                                   "\"uuid\":\"ABCD1234-AE0B-4E47-9C1D-5B2F6E8A9D10\",\"xml_certificado\":\"PGR0ZS8+\"}";
        certifier->queue(CertifierStandIn::CertPath, jsonReply(exact));
        // The trigger aborts any insert of an accepted result, so storing the certification fails
        // while failed rows can still be stored.
        c->sql(QStringLiteral("CREATE TRIGGER sin_espacio BEFORE INSERT ON FelResultado WHEN NEW.Resultado = 'true'"
                              " BEGIN SELECT RAISE(ABORT, 'disco lleno'); END;"));
        QVERIFY(!CertificarDTE(QStringLiteral("FESP"), QStringLiteral("FE"), 1));
        const QDir folder(FelKeptAnswersFolder());
        // Hidden files are listed too, so a half-written temporary file beside the kept answer
        // would be counted.
        const QStringList kept = folder.entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(kept.size(), 1);   // nothing half-written beside it
        // The kept file is named after the document's identifier followed by a dash and 14 digits.
        QVERIFY(QRegularExpression(QStringLiteral("^FESP-FE-1-\\d{14}\\.json$")).match(kept.first()).hasMatch());
        const QString path = folder.filePath(kept.first());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), exact);
        // Returns the permission bits of a path, or -1 when stat fails.
        auto mode = [](const QString& p) {
            struct stat st {};
            return ::stat(QFile::encodeName(p).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
        };
        // Readable and writable by the owner only, inside a folder only the owner can enter.
        QCOMPARE(mode(path), 0600);
        QCOMPARE(mode(folder.path()), 0700);
        // The message shown tells the user where the answer was kept.
        QVERIFY(dialogs->lastMessage().contains(path));

        // Stored later from the file: the certifier is not asked again.
        c->sql(QStringLiteral("DROP TRIGGER sin_espacio"));
        dialogs->clear();
        const int sent = certifier->requests.size();
        // With the trigger dropped, the next certification stores the kept answer instead of
        // asking the certifier.
        QVERIFY(CertificarDTE(QStringLiteral("FESP"), QStringLiteral("FE"), 1));
        QCOMPARE(dialogs->messages(), QStringList());
        QCOMPARE(certifier->requests.size(), sent);
        const RowSet r = c->query(QStringLiteral("SELECT Descripcion, IdSat, IdSerieSat, Cae, RespuestaB64 FROM FelResultado WHERE Resultado = 'true'"));
        QCOMPARE(r.size(), 1);
        // The description is decoded from the kept UTF-8 bytes, so the non-ASCII characters come
        // back intact.
        QCOMPARE(r.at(0, "Descripcion").toString(), QStringLiteral("Documento certificado \u20AC \u00D1"));
        QCOMPARE(r.at(0, "IdSat").toString(), QStringLiteral("2919711047"));
        QCOMPARE(r.at(0, "IdSerieSat").toString(), QStringLiteral("ABCD1234"));
        QCOMPARE(r.at(0, "Cae").toString(), QStringLiteral("ABCD1234-AE0B-4E47-9C1D-5B2F6E8A9D10"));
        QCOMPARE(r.at(0, "RespuestaB64").toString(), QStringLiteral("PGR0ZS8+"));
        QCOMPARE(existe(1), QStringLiteral("1"));
        // The kept file is removed once its answer is stored.
        QVERIFY(!QFile::exists(path));
    }

    // A character no XML can carry, pasted into the supplier's name, is left
    // out of the document and named to the user before it goes out.
    void controlCharactersOfTheDataAreNamed()
    {
        // char(11) is a vertical tab, U+000B, which XML 1.0 does not allow in a document.
        c->sql(QStringLiteral("UPDATE Proveedores SET Nombre = 'PEDRO' || char(11) || 'AJQUI', RazonSocial = 'PEDRO' || char(11) || 'AJQUI'"
                              " WHERE IdProveedor = '00020'"));
        // The certification still goes out and succeeds; the character is only dropped and
        // reported.
        QVERIFY(CertificarDTE(QStringLiteral("FESP"), QStringLiteral("FE"), 1));
        QCOMPARE(dialogs->messages(),
                 QStringList{QStringLiteral("El documento electronico FESP-FE-1 no admite estos caracteres y se envia sin ellos:\n"
                                            "Nombre del receptor: U+000B")});
        // Titled as a notice rather than an error, since the document was still sent.
        QCOMPARE(dialogs->lastTitle(), QStringLiteral("Aviso"));
        const QByteArray sent = QByteArray::fromBase64(jsonText(certifier->requests[0].body, "archivo").toLatin1());
        // The name reaches the document with the character removed and nothing put in its place.
        QVERIFY(sent.contains("NombreReceptor=\"PEDROAJQUI\""));
        QCOMPARE(validateDte(CertifierStandIn::signDocument(sent)), QString());
        QCOMPARE(existe(1), QStringLiteral("1"));
    }

    // A note's accepted annulment stores nothing: the note's own caller records it.
    void acceptedAnnulmentOfANoteStoresNothing()
    {
        // The database's own answers are in place before the notes' data set is.
        RunCommand(ExecText::proc(QStringLiteral("zebGetFel")).opt(QStringLiteral("07")).num(QStringLiteral("IdNCR"), 1));
        // Overrides the zebGetFelV2 answer for query 7 for this test only; the destructor
        // registers the handler again without the override, so the change does not outlive the
        // test.
        struct NoteData {
            NoteData()
            {
                companydb::CompanyDb::registerHandler(QStringLiteral("zebGetFelV2"), QString(),
                                                      [](companydb::CompanyDb& db, const companydb::Params& p) {
                                                          // Query 7 answers with fixed invoice and annulment
                                                          // dates, a receptor NIT and the Cae of the document
                                                          // to annul; every other query runs the procedure's
                                                          // own block.
                                                          if (p.get(QStringLiteral("Query")).toInt() == 7)
                                                              return db.run(QStringLiteral(
                                                                  "SELECT '2021-01-15 10:00:00' AS FechaFactura, '2021-02-06 08:00:01' AS FechaAnula,"
                                                                  " '7654321' AS tNit, '0B9E4D21-77AA-4C3B-8E55-1F2A3B4C5D6E' AS Cae"), {});
                                                          return db.run(companydb::CompanyDb::procedureBlock(
                                                                            QStringLiteral("zebGetFelV2"), QString::number(p.get(QStringLiteral("Query")).toInt())),
                                                                        p);
                                                      });
            }
            ~NoteData()
            {
                companydb::CompanyDb::registerHandler(QStringLiteral("zebGetFelV2"), QString(),
                                                      [](companydb::CompanyDb& db, const companydb::Params& p) {
                                                          return db.run(companydb::CompanyDb::procedureBlock(
                                                                            QStringLiteral("zebGetFelV2"), QString::number(p.get(QStringLiteral("Query")).toInt())),
                                                                        p);
                                                      });
            }
        } note;
        // Annulling a credit note goes out under its own identifier, NCDA-FE-1.
        QVERIFY(AnularDTE(QStringLiteral("NCDA"), QStringLiteral("FE"), 1));
        QCOMPARE(dialogs->messages(), QStringList());
        QCOMPARE(certifier->requestsTo(CertifierStandIn::AnnulPath).size(), 1);
        QCOMPARE(certifier->requestsTo(CertifierStandIn::AnnulPath).first().header("identificador"), QByteArray("NCDA-FE-1"));
        // Nothing is written to FelResultado for the note.
        QCOMPARE(c->scalar(QStringLiteral("SELECT COUNT(*) FROM FelResultado")), QStringLiteral("0"));
        // Special invoice FE-1 is not taken for the note.
        QCOMPARE(existe(1), QStringLiteral("0"));
    }

    void viewerShowsARefusalWhenDebugIsOn()
    {
        // DEBUG 1 makes a failure open the exchange viewer with what was sent and received.
        setIni("DEBUG", QStringLiteral("1"));
        certifier->queue(CertifierStandIn::SignPath, jsonReply(CertifierStandIn::refusal("Llave invalida", {})));
        QVERIFY(!CertificarDTE(QStringLiteral("FESP"), QStringLiteral("FE"), 1));
        zJSON* v = zJSON::instance();
        QVERIFY(v->isVisible());
        QCOMPARE(v->windowTitle(), QStringLiteral("FEL GT"));
        QCOMPARE(v->findChild<QLabel*>("Referencia")->text(), QStringLiteral("FESP-FE-1"));
        // The viewer shows the generated document with its CRLF line ends as LF.
        QCOMPARE(v->findChild<QPlainTextEdit*>("txtXML")->toPlainText(),
                 GenerarDTE(QStringLiteral("FESP"), QStringLiteral("FE"), 1).text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        const QString sent = v->findChild<QPlainTextEdit*>("jsonE")->toPlainText();
        // The signing key is masked in the viewer's copy of the request.
        QVERIFY(sent.contains(QStringLiteral("\"llave\": \"********\"")));
        QVERIFY(!sent.contains(QStringLiteral("firma-secreta-2")));
        QVERIFY(sent.contains(QStringLiteral("\"codigo\": \"FESP-FE-1\"")));
        // The received tab shows the refusal exactly as the certifier sent it.
        QCOMPARE(v->findChild<QPlainTextEdit*>("jsonR")->toPlainText(),
                 QString::fromUtf8(CertifierStandIn::refusal("Llave invalida", {})));

        // A later refused certification fills the same window.
        certifier->queue(CertifierStandIn::CertPath, jsonReply(CertifierStandIn::refusal("Rechazado", {"Error A"})));
        QVERIFY(!CertificarDTE(QStringLiteral("FESP"), QStringLiteral("FE"), 2));
        // The viewer is a single window: the next failure refills the same instance.
        QCOMPARE(zJSON::instance(), v);
        QCOMPARE(v->findChild<QLabel*>("Referencia")->text(), QStringLiteral("FESP-FE-2"));
        QVERIFY(v->findChild<QPlainTextEdit*>("jsonE")->toPlainText().contains(QStringLiteral("\"nit_emisor\": \"1234567K\"")));
        // The certification password, sent as a header, does not appear in the viewer's copy of
        // the request body.
        QVERIFY(!v->findChild<QPlainTextEdit*>("jsonE")->toPlainText().contains(QStringLiteral("llave-secreta-1")));
    }

    void failedStoreOfACertificationKeepsTheAnswer()
    {
        c->sql(QStringLiteral("CREATE TRIGGER sin_espacio BEFORE INSERT ON FelResultado WHEN NEW.Resultado = 'true'"
                              " BEGIN SELECT RAISE(ABORT, 'disco lleno'); END;"));
        QVERIFY(!CertificarDTE(QStringLiteral("FESP"), QStringLiteral("FE"), 1));
        QCOMPARE(dialogs->messages().size(), 1);
        const QString msg = dialogs->lastMessage();
        // The message says the document was certified at the certifier, and goes on to name the
        // storage error and the UUID.
        QVERIFY2(msg.startsWith(QStringLiteral("El documento FESP-FE-1 SI quedo CERTIFICADO en el certificador (serie ")), qPrintable(msg));
        QVERIFY(msg.contains(QStringLiteral("disco lleno")));
        const QStringList kept = QDir(FelKeptAnswersFolder()).entryList({QStringLiteral("FESP-FE-1-*.json")}, QDir::Files);
        QCOMPARE(kept.size(), 1);
        QFile f(QDir(FelKeptAnswersFolder()).filePath(kept.first()));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray answer = f.readAll();
        // The UUID is read from the kept file, and the message must contain it so the user can
        // find the certification.
        const QString uuid = QJsonDocument::fromJson(answer).object().value(QStringLiteral("uuid")).toString();
        QVERIFY(msg.contains(uuid));
        QCOMPARE(existe(1), QStringLiteral("0"));

        // Once the server stores again, certifying again gives the same document.
        c->sql(QStringLiteral("DROP TRIGGER sin_espacio"));
        dialogs->clear();
        QVERIFY(CertificarDTE(QStringLiteral("FESP"), QStringLiteral("FE"), 1));
        // Certifying again stores the kept certification: the Cae equals the UUID from the kept
        // file.
        QCOMPARE(c->scalar(QStringLiteral("SELECT Cae FROM FelResultado WHERE Resultado = 'true'")), uuid);
    }

    void annulsACertifiedInvoice()
    {
        QVERIFY(CertificarDTE(QStringLiteral("FESP"), QStringLiteral("FE"), 1));
        // The certification's UUID, which the annulment document must name as the document to
        // annul.
        const QString uuid = c->scalar(QStringLiteral("SELECT Cae FROM FelResultado"));
        certifier->requests.clear();
        QVERIFY(AnularDTE(QStringLiteral("FESP"), QStringLiteral("FE"), 1));
        QCOMPARE(dialogs->messages(), QStringList());
        // An annulment sends two requests: signing and then annulment.
        QCOMPARE(certifier->requests.size(), 2);
        const auto sign = certifier->requests[0];
        // Signing an annulment uses the code prefixed with ANULA- and es_anulacion S.
        QCOMPARE(jsonText(sign.body, "codigo"), QStringLiteral("ANULA-FESP-FE-1"));
        QCOMPARE(jsonText(sign.body, "es_anulacion"), QStringLiteral("S"));
        const QByteArray doc = QByteArray::fromBase64(jsonText(sign.body, "archivo").toLatin1());
        QVERIFY(doc.startsWith("<dte:GTAnulacionDocumento "));
        QVERIFY(doc.contains("NumeroDocumentoAAnular=\"" + uuid.toLatin1() + "\""));
        // The attributes are checked in their exact written form, with spaces around the equals
        // sign.
        QVERIFY(doc.contains("IDReceptor = \"2546789010101\""));
        QVERIFY(doc.contains("FechaEmisionDocumentoAnular = \"2021-02-04T15:07:09\""));
        QVERIFY(!doc.contains("C:\\"));
        const auto annul = certifier->requests[1];
        QCOMPARE(annul.path, CertifierStandIn::AnnulPath);
        // The annulment request keeps the document's own identifier, without the ANULA- prefix.
        QCOMPARE(annul.header("identificador"), QByteArray("FESP-FE-1"));
        QCOMPARE(annul.header("usuario"), QByteArray("usuario1"));
        QCOMPARE(validateAnnulment(QByteArray::fromBase64(jsonText(annul.body, "xml_dte").toLatin1())), QString());
        // The annulment is stored as accepted, so existe reports 2.
        QCOMPARE(existe(1), QStringLiteral("2"));
        QCOMPARE(c->scalar(QStringLiteral("SELECT COUNT(*) FROM FelResultado WHERE TipoResultado = 'ANU' AND Resultado = 'true'")),
                 QStringLiteral("1"));
        // Certifying an annulled invoice sends nothing.
        QVERIFY(CertificarDTE(QStringLiteral("FESP"), QStringLiteral("FE"), 1));
        // An annulled invoice is not certified again: no request goes out.
        QCOMPARE(certifier->requests.size(), 2);
    }

    void refusedAnnulment()
    {
        setIni("DEBUG", QStringLiteral("1"));
        QVERIFY(CertificarDTE(QStringLiteral("FESP"), QStringLiteral("FE"), 1));
        certifier->queue(CertifierStandIn::AnnulPath,
                         jsonReply(CertifierStandIn::refusal("Anulacion rechazada", {"Plazo vencido", "Documento con notas"})));
        QVERIFY(!AnularDTE(QStringLiteral("FESP"), QStringLiteral("FE"), 1));
        // The two detail messages are shown; the main description is stored instead of shown.
        QCOMPARE(dialogs->messages(), (QStringList{"Plazo vencido", "Documento con notas"}));
        QCOMPARE(c->scalar(QStringLiteral("SELECT Descripcion FROM FelResultado WHERE TipoResultado = 'ANU'")),
                 QStringLiteral("Anulacion rechazada"));
        // The refused annulment leaves the certification in place.
        QCOMPARE(existe(1), QStringLiteral("1"));
        // With DEBUG on, the viewer shows the annulment's code and its annulment document.
        QCOMPARE(zJSON::instance()->findChild<QLabel*>("Referencia")->text(), QStringLiteral("ANULA-FESP-FE-1"));
        QVERIFY(zJSON::instance()->findChild<QPlainTextEdit*>("txtXML")->toPlainText().startsWith(
            QStringLiteral("<dte:GTAnulacionDocumento ")));
    }

    void serverRefusesToStoreASecondCertification()
    {
        QVERIFY(CertificarDTE(QStringLiteral("FESP"), QStringLiteral("FE"), 2));
        const QString uuid = c->scalar(QStringLiteral("SELECT Cae FROM FelResultado"));
        // A second accepted certification for FE-2 is refused by the store, which returns the
        // reason as text.
        const QString err = GrabarResultadoFEL(QStringLiteral("CER"), QStringLiteral("FESP"), QStringLiteral("FE"), 2,
                                               QStringLiteral("true"), QStringLiteral("x"), QStringLiteral("1"),
                                               QStringLiteral("S"), QStringLiteral("OTRO-UUID"), QString());
        // Any text returned is an error; the empty string below means the row was stored.
        QCOMPARE(err, QStringLiteral("La factura especial FE-2 ya esta certificada; se conserva su certificacion"));
        QCOMPARE(c->scalar(QStringLiteral("SELECT Cae FROM FelResultado WHERE Resultado = 'true'")), uuid);
        // An accepted annulment is refused for FE-1, which has no certification.
        QCOMPARE(GrabarResultadoFEL(QStringLiteral("ANU"), QStringLiteral("FESP"), QStringLiteral("FE"), 1, QStringLiteral("true"),
                                    QString(), QString(), QString(), QString(), QString()),
                 QStringLiteral("El documento FE-1 no esta certificado o ya fue anulado"));
        // Number 77 has no special invoice, so even a failed result is refused.
        QCOMPARE(GrabarResultadoFEL(QStringLiteral("CER"), QStringLiteral("FESP"), QStringLiteral("FE"), 77, QStringLiteral("false"),
                                    QStringLiteral("O'Brien dijo: ' OR 1=1 --"), QString(), QString(), QString(), QString()),
                 QStringLiteral("La factura especial FE-77 no existe"));
        // A description full of quotes and SQL text is stored verbatim, as the check below
        // confirms.
        QCOMPARE(GrabarResultadoFEL(QStringLiteral("CER"), QStringLiteral("FESP"), QStringLiteral("FE"), 2, QStringLiteral("false"),
                                    QStringLiteral("O'Brien dijo: ' OR 1=1 --"), QString(), QString(), QString(), QString()),
                 QString());
        QCOMPARE(c->scalar(QStringLiteral("SELECT Descripcion FROM FelResultado WHERE Resultado = 'false'")),
                 QStringLiteral("O'Brien dijo: ' OR 1=1 --"));
    }

    void viewerSavesThreeFiles()
    {
        // An empty folder that the save answers point into.
        QTemporaryDir dir;
        zJSON::showExchange(QStringLiteral("FESP-FE-1"), QStringLiteral("<xml/>"), QStringLiteral("{\"a\": 1}"),
                            QStringLiteral("{\"resultado\": false}"));
        zJSON* v = zJSON::instance();
        // The viewer opens on its third tab, the received answer.
        QCOMPARE(v->findChild<QTabWidget*>("SSTab1")->currentIndex(), 2);

        // A cancelled save dialog writes nothing and shows only the folder chooser.
        dialogs->answerSave(std::nullopt);
        QTest::mouseClick(v->findChild<QPushButton*>("cGrabar"), Qt::LeftButton);
        QVERIFY(QDir(dir.path()).isEmpty());
        QCOMPARE(dialogs->shown.size(), 1);
        QVERIFY(dialogs->shown[0].what == ScriptedDialogs::Shown::What::Save);
        QCOMPARE(dialogs->shown[0].title, QStringLiteral("Select a directory"));

        // The name typed only picks the folder; the three files are named after the reference.
        dialogs->answerSave(QDir(dir.path()).filePath(QStringLiteral("archivo")));
        v->saveFiles();
        auto read = [&](const char* name) {
            QFile f(QDir(dir.path()).filePath(QString::fromLatin1(name)));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
        };
        // Each file holds its text followed by CRLF.
        QCOMPARE(read("FESP-FE-1.xml"), QByteArray("<xml/>\r\n"));
        QCOMPARE(read("FESP-FE-1-JsonE.json"), QByteArray("{\"a\": 1}\r\n"));
        QCOMPARE(read("FESP-FE-1-JsonR.json"), QByteArray("{\"resultado\": false}\r\n"));

        // Saving again asks before replacing each file.
        v->findChild<QPlainTextEdit*>("txtXML")->setPlainText(QStringLiteral("<otro/>"));
        v->findChild<QPlainTextEdit*>("jsonE")->setPlainText(QStringLiteral("{}"));
        // Three prompts follow, one per file in the order xml, JsonE, JsonR; the answers replace
        // the first, keep the second and replace the third.
        dialogs->answerSave(QDir(dir.path()).filePath(QStringLiteral("archivo")));
        dialogs->answer(UserDialogs::Answer::Yes);
        dialogs->answer(UserDialogs::Answer::No);
        dialogs->answer(UserDialogs::Answer::Yes);
        v->saveFiles();
        QCOMPARE(dialogs->messages().size(), 3);
        QCOMPARE(dialogs->shown.last().title, QStringLiteral("Reemplazar?"));
        QCOMPARE(read("FESP-FE-1.xml"), QByteArray("<otro/>\r\n"));
        // Answering No kept the earlier JsonE file.
        QCOMPARE(read("FESP-FE-1-JsonE.json"), QByteArray("{\"a\": 1}\r\n"));

        // A folder that is not there is reported once, for the three files; none is made.
        dialogs->clear();
        // The typed name lies in a folder that does not exist.
        dialogs->answerSave(QDir(dir.path()).filePath(QStringLiteral("no/existe/archivo")));
        QTest::mouseClick(v->findChild<QPushButton*>("cGrabar"), Qt::LeftButton);
        QCOMPARE(dialogs->messages(), QStringList{QStringLiteral("No se pudieron grabar los archivos: No existe la carpeta %1.")
                                                      .arg(QDir(dir.path()).filePath(QStringLiteral("no/existe")))});
        QCOMPARE(dialogs->lastTitle(), QStringLiteral("Error"));
        // The missing folder is reported and not created.
        QVERIFY(!QFileInfo::exists(QDir(dir.path()).filePath(QStringLiteral("no"))));
    }

    // A name typed through a link and ".." is where the system takes it: up
    // from where the link leads. The three files go there, or the folder
    // said not to be there is the one the system looked for. A name ending
    // in "/" (or "/.") is the folder the files go in.
    void viewerSavesWhereALinkAndUpLead_data()
    {
        QTest::addColumn<QString>("typed");     // below the test's folder
        QTest::addColumn<QString>("written");   // the folder the files land in; "" when refused
        QTest::addColumn<QString>("missing");   // the folder said not to be there
        // docs/L leads to real/inner, so docs/L/.. is real and the name resolves to real/sub.
        QTest::newRow("into a folder there") << "docs/L/../sub/archivo" << "real/sub" << "";
        // Resolved through the link, falta lies under real, where it does not exist, even though
        // docs/falta does.
        QTest::newRow("into a folder not there") << "docs/L/../falta/archivo" << "" << "real/falta";
        QTest::newRow("named as a folder there") << "docs/L/../sub/" << "real/sub" << "";
        QTest::newRow("named as a folder not there") << "docs/L/../nuevo/" << "" << "real/nuevo";
        // A trailing "/." names the same folder as a trailing "/".
        QTest::newRow("named as a folder by a dot") << "docs/L/../sub/." << "real/sub" << "";
    }

    void viewerSavesWhereALinkAndUpLead()
    {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QFETCH(QString, missing);
        QTemporaryDir tmp;
        // The canonical path keeps the expected folder names equal to the system's resolved paths
        // when the temporary folder itself lies under a link.
        const QDir dir(QDir(tmp.path()).canonicalPath());
        // docs/L leads to real/inner: "docs/L/.." is real. "docs/falta" is
        // there, "real/falta" is not.
        for (const char* folder : {"real/inner", "real/sub", "docs/falta"}) QVERIFY(dir.mkpath(QLatin1String(folder)));
        // The link must exist before the save, so that the typed name's ".." is resolved from its
        // target.
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("real/inner")), dir.filePath(QStringLiteral("docs/L"))));
        zJSON::showExchange(QStringLiteral("FESP-FE-1"), QStringLiteral("<xml/>"), QStringLiteral("{\"a\": 1}"),
                            QStringLiteral("{\"resultado\": false}"));
        dialogs->answerSave(dir.filePath(typed));
        QTest::mouseClick(zJSON::instance()->findChild<QPushButton*>("cGrabar"), Qt::LeftButton);
        if (written.isEmpty()) {
            // The message names the resolved folder that was not found, not the typed one.
            QCOMPARE(dialogs->messages(), QStringList{QStringLiteral("No se pudieron grabar los archivos: No existe la carpeta %1.")
                                                          .arg(dir.filePath(missing))});
            QVERIFY(!QFileInfo::exists(dir.filePath(missing)));
        } else {
            QCOMPARE(dialogs->messages(), QStringList());
            const QDir into(dir.filePath(written));
            // QDir lists entries sorted by name, and "-" sorts before ".", so the two JSON files
            // come before the XML file.
            QCOMPARE(into.entryList(QDir::Files), (QStringList{QStringLiteral("FESP-FE-1-JsonE.json"),
                                                               QStringLiteral("FESP-FE-1-JsonR.json"),
                                                               QStringLiteral("FESP-FE-1.xml")}));
            QFile xml(into.filePath(QStringLiteral("FESP-FE-1.xml")));
            QVERIFY(xml.open(QIODevice::ReadOnly));
            QCOMPARE(xml.readAll(), QByteArray("<xml/>\r\n"));
        }
        // Nothing at the name with the link and ".." cut out, nor beside the link.
        QCOMPARE(QDir(dir.filePath(QStringLiteral("docs/falta"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
        QCOMPARE(QDir(dir.filePath(QStringLiteral("docs"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 (QStringList{QStringLiteral("falta"), QStringLiteral("L")}));
        // Nor in the folder above the one named.
        QCOMPARE(QDir(dir.filePath(QStringLiteral("real"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 (QStringList{QStringLiteral("inner"), QStringLiteral("sub")}));
    }
};

KELO_TEST_MAIN(TestFelExchange)
#include "test_fel_exchange.moc"
