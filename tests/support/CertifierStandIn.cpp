#include "CertifierStandIn.h"
#include <QDateTime>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTimer>

namespace kelo::test {

const QString CertifierStandIn::SignPath = QStringLiteral("/sign_solicitud_firmas/firma_xml");
const QString CertifierStandIn::CertPath = QStringLiteral("/fel/certificacion/v2/dte/");
const QString CertifierStandIn::AnnulPath = QStringLiteral("/fel/anulacion/v2/dte/");

// Function-local statics: the temporary folder lives until the program exits, so the files last
// the whole run, and makeIn runs only on the first call.
const TestTls& TestTls::get()
{
    static QTemporaryDir dir;
    static const TestTls tls = makeIn(dir.path());
    return tls;
}

TestTls TestTls::makeIn(const QString& d)
{
    TestTls tls;
    tls.caFile = QDir(d).filePath(QStringLiteral("ca.pem"));
    tls.certFile = QDir(d).filePath(QStringLiteral("server.pem"));
    tls.keyFile = QDir(d).filePath(QStringLiteral("server.key"));
    // The existing files are reused only when all three are present; otherwise all are made again.
    if (QFile::exists(tls.caFile) && QFile::exists(tls.certFile) && QFile::exists(tls.keyFile)) return tls;
    QDir().mkpath(d);
    // Each command gets up to 60000 ms. A timeout or a non-zero exit ends the whole run through
    // qFatal, with openssl's error output in the message.
    auto run = [&](const QStringList& args) {
        QProcess p;
        p.setWorkingDirectory(d);
        p.start(QStringLiteral("openssl"), args);
        if (!p.waitForFinished(60000) || p.exitCode() != 0)
            qFatal("openssl %s failed: %s", qPrintable(args.join(u' ')), p.readAllStandardError().constData());
    };
    QFile ext(QDir(d).filePath(QStringLiteral("server.ext")));
    if (!ext.open(QIODevice::WriteOnly)) qFatal("cannot write server.ext");
    ext.write("basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature,keyEncipherment\n"
              "extendedKeyUsage=serverAuth\nsubjectAltName=IP:127.0.0.1\n");
    ext.close();
    // Creates a self-signed CA with a prime256v1 EC key and CA:TRUE, valid for 30 days.
    run({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", "ca.key",
         "-out", "ca.pem", "-days", "30", "-subj", "/CN=Kelo Test CA", "-addext", "basicConstraints=critical,CA:TRUE",
         "-addext", "keyUsage=critical,keyCertSign,cRLSign"});
    // Creates the server's EC key and a signing request for 127.0.0.1.
    run({"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", "server.key", "-out",
         "server.csr", "-subj", "/CN=127.0.0.1"});
    // The CA signs the request with the server.ext extensions; -CAcreateserial writes the serial
    // file it needs.
    run({"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial", "-out",
         "server.pem", "-days", "30", "-extfile", "server.ext"});
    return tls;
}

// Names compare case-insensitively; the first match wins, and an absent header gives an empty
// array.
QByteArray CertifierStandIn::Request::header(const QByteArray& name) const
{
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) return h.second;
    return {};
}

QStringList CertifierStandIn::Request::headerNames() const
{
    QStringList out;
    // Names come back lowercased, in arrival order, with duplicates kept.
    for (const auto& h : headers) out << QString::fromLatin1(h.first).toLower();
    return out;
}

CertifierStandIn::CertifierStandIn(QObject* parent) : QObject(parent)
{
    // Both servers feed the same handler, so requests, queues and buffers are shared between them.
    connect(&m_server, &QTcpServer::pendingConnectionAvailable, this, [this] { onConnection(m_server); });
    connect(&m_plainServer, &QTcpServer::pendingConnectionAvailable, this, [this] { onConnection(m_plainServer); });
}

CertifierStandIn::~CertifierStandIn()
{
    // The listeners close first, so no new connection arrives during the teardown.
    m_server.close();
    m_plainServer.close();
    // Connections still open (a slow answer pending) go first, while the
    // buffers their handlers touch still exist.
    // Direct children only: a TLS socket holds a plain socket of its own.
    QList<QTcpSocket*> open = findChildren<QTcpSocket*>(Qt::FindDirectChildrenOnly);
    open += m_server.findChildren<QTcpSocket*>(Qt::FindDirectChildrenOnly);
    open += m_plainServer.findChildren<QTcpSocket*>(Qt::FindDirectChildrenOnly);
    for (QTcpSocket* s : open) {
        // The socket is disconnected from this object before deletion, so none of this object's
        // handlers run for it.
        s->disconnect(this);
        delete s;
    }
}

bool CertifierStandIn::start(quint16 port) { return start(TestTls::get(), port); }

bool CertifierStandIn::start(const TestTls& tls, quint16 port)
{
    QFile c(tls.certFile), k(tls.keyFile);
    // If either file cannot be read, start returns false and nothing listens.
    if (!c.open(QIODevice::ReadOnly) || !k.open(QIODevice::ReadOnly)) return false;
    QSslConfiguration cfg = QSslConfiguration::defaultConfiguration();
    cfg.setLocalCertificate(QSslCertificate(c.readAll(), QSsl::Pem));
    // The key is read as EC, matching the keys makeIn generates.
    cfg.setPrivateKey(QSslKey(k.readAll(), QSsl::Ec, QSsl::Pem));
    cfg.setPeerVerifyMode(QSslSocket::VerifyNone);   // the server asks no client certificate
    m_server.setSslConfiguration(cfg);
    // Port 0 lets the system choose; port() reports the result.
    return m_server.listen(QHostAddress::LocalHost, port);
}

bool CertifierStandIn::startPlain(quint16 port) { return m_plainServer.listen(QHostAddress::LocalHost, port); }

// When the plain server listens, its port wins.
quint16 CertifierStandIn::port() const { return m_plainServer.isListening() ? m_plainServer.serverPort() : m_server.serverPort(); }

QString CertifierStandIn::baseUrl() const
{
    // The scheme follows whichever server is listening.
    return QStringLiteral("%1://127.0.0.1:%2").arg(m_plainServer.isListening() ? QStringLiteral("http") : QStringLiteral("https")).arg(port());
}

QList<CertifierStandIn::Request> CertifierStandIn::requestsTo(const QString& path) const
{
    QList<Request> out;
    // Paths compare exactly, and the recorded order is kept.
    for (const auto& r : requests)
        if (r.path == path) out << r;
    return out;
}

void CertifierStandIn::onConnection(QTcpServer& server)
{
    // Every pending connection is drained in one call; a null socket is skipped.
    while (server.hasPendingConnections()) {
        QTcpSocket* s = server.nextPendingConnection();
        if (!s) continue;
        connect(s, &QTcpSocket::readyRead, this, [this, s] { onReadyRead(s); });
        connect(s, &QTcpSocket::disconnected, this, [this, s] {
            // The partial buffer goes with the socket.
            m_buffers.remove(s);
            s->deleteLater();
        });
        // Data that arrived before readyRead was connected would otherwise wait for more bytes.
        if (s->bytesAvailable()) onReadyRead(s);
    }
}

void CertifierStandIn::onReadyRead(QTcpSocket* s)
{
    // The buffer is created on the socket's first data.
    QByteArray& buf = m_buffers[s];
    buf += s->readAll();
    const qsizetype headEnd = buf.indexOf("\r\n\r\n");
    // Without the blank line that ends the head, the function waits for the next readyRead.
    if (headEnd < 0) return;
    const QList<QByteArray> lines = buf.left(headEnd).split('\n');
    Request r;
    // In a line such as "POST /path HTTP/1.1", the second token is the path, taken whole.
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    r.path = QString::fromLatin1(first.value(1));
    qsizetype length = 0;
    for (int i = 1; i < lines.size(); ++i) {
        // Splitting on '\n' leaves a '\r' at each line end, which trimmed removes. Lines with no
        // colon are skipped.
        const QByteArray l = lines[i].trimmed();
        const qsizetype colon = l.indexOf(':');
        if (colon < 0) continue;
        const QByteArray name = l.left(colon).trimmed(), value = l.mid(colon + 1).trimmed();
        r.headers.append({name, value});
        // Without a Content-Length header the body length stays 0.
        if (name.compare("content-length", Qt::CaseInsensitive) == 0) length = value.toLongLong();
    }
    // For example, a head ending at 100 with length 20 needs 124 bytes in the buffer before the
    // request completes.
    if (buf.size() < headEnd + 4 + length) return;
    r.body = buf.mid(headEnd + 4, length);
    buf.clear();
    requests.append(r);

    // A dropped connection stays dropped until the queue is cleared: the
    // client's HTTP layer may try again on a new connection.
    QList<Reply>& q = m_queued[r.path];
    // With an empty queue, defaultReply answers. A first entry marked drop is copied, not removed,
    // so later requests to that path drop too. Any other entry is removed, so queued replies are
    // used once each, in order.
    const Reply reply = q.isEmpty() ? defaultReply(r) : q.first().drop ? q.first() : q.takeFirst();
    // A delayed answer may fire after the socket is gone; the guard is then null and nothing is
    // sent.
    QPointer<QTcpSocket> guard(s);
    auto answer = [guard, reply] {
        if (!guard) return;
        if (reply.drop) {
            guard->abort();
            return;
        }
        // The reason phrase is " OK" for 200 and " Error" otherwise. Connection: close plus
        // disconnectFromHost after the write means one request per connection.
        QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + (reply.status == 200 ? " OK" : " Error")
                         + "\r\nContent-Type: " + reply.contentType + "\r\nContent-Length: "
                         + QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n\r\n" + reply.body;
        guard->write(out);
        guard->disconnectFromHost();
    };
    // With this object as the timer's context, a pending answer does not fire after it is
    // destroyed.
    if (reply.delayMs > 0) QTimer::singleShot(reply.delayMs, this, answer);
    else answer();
}

QByteArray CertifierStandIn::json(const QList<QPair<QString, QString>>& members)
{
    QJsonObject o;
    for (const auto& [k, v] : members) {
        // Only the exact string "true" becomes a JSON boolean; any other value, "false" included,
        // stays a string.
        if (v == QLatin1String("true")) o.insert(k, true);   // the services answer JSON true
        else o.insert(k, v);
    }
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

QByteArray CertifierStandIn::refusal(const QString& descripcion, const QStringList& errors)
{
    QJsonArray a;
    for (const QString& e : errors) a.append(QJsonObject{{QStringLiteral("mensaje_error"), e}});
    QJsonObject o{{QStringLiteral("resultado"), false}, {QStringLiteral("descripcion"), descripcion}};
    // descripcion_errores, with one mensaje_error object per entry, appears only when errors is
    // non-empty.
    if (!errors.isEmpty()) o.insert(QStringLiteral("descripcion_errores"), a);
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

QByteArray CertifierStandIn::signDocument(const QByteArray& doc)
{
    // The same SHA-256 value, in base64, fills both DigestValue and SignatureValue; no key is
    // used.
    const QByteArray digest = QCryptographicHash::hash(doc, QCryptographicHash::Sha256).toBase64();
    const QByteArray signature =
        "<ds:Signature Id=\"FirmaEmisor\"><ds:SignedInfo>"
        "<ds:CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"></ds:CanonicalizationMethod>"
        "<ds:SignatureMethod Algorithm=\"http://www.w3.org/2001/04/xmldsig-more#rsa-sha256\"></ds:SignatureMethod>"
        "<ds:Reference URI=\"#DatosEmision\"><ds:DigestMethod Algorithm=\"http://www.w3.org/2001/04/xmlenc#sha256\"></ds:DigestMethod>"
        "<ds:DigestValue>" + digest + "</ds:DigestValue></ds:Reference></ds:SignedInfo>"
        "<ds:SignatureValue>" + digest + "</ds:SignatureValue></ds:Signature>\r\n";
    QByteArray out = doc;
    // The document end tag is tried before the annulment one. lastIndexOf finds the root's closing
    // tag, and a document with neither tag comes back unchanged.
    for (const char* end : {"</dte:GTDocumento>", "</dte:GTAnulacionDocumento>"}) {
        const qsizetype at = out.lastIndexOf(end);
        if (at >= 0) {
            out.insert(at, signature);
            break;
        }
    }
    return out;
}

CertifierStandIn::Reply CertifierStandIn::defaultReply(const Request& r)
{
    Reply reply;
    // A body that is not a JSON object gives an empty object, so every lookup yields an empty
    // string.
    const QJsonObject body = QJsonDocument::fromJson(r.body).object();
    if (r.path == SignPath) {
        // The archivo value is base64-decoded, signed, then base64-encoded again for the reply.
        const QByteArray doc = QByteArray::fromBase64(body.value(QStringLiteral("archivo")).toString().toLatin1());
        reply.body = json({{QStringLiteral("resultado"), QStringLiteral("true")},
                           {QStringLiteral("descripcion"), QStringLiteral("Documento firmado")},
                           {QStringLiteral("archivo"), QString::fromLatin1(signDocument(doc).toBase64())}});
    } else if (r.path == CertPath || r.path == AnnulPath) {
        const QByteArray id = r.header("identificador");
        QList<QString>& known = m_certified[id];
        // On first sight of an identificador, serie is the first 8 uppercase hex digits of its
        // SHA-1. numero is 1000000000 plus the counter, so the first new identificador gets
        // 1000000001. uuid groups the first 32 hex digits as 8-4-4-4-12. Later requests with that
        // identificador reuse these values.
        if (known.isEmpty()) {
            ++m_next;
            const QByteArray h = QCryptographicHash::hash(id, QCryptographicHash::Sha1).toHex().toUpper();
            const QString uuid = QStringLiteral("%1-%2-%3-%4-%5")
                                     .arg(QString::fromLatin1(h.mid(0, 8)), QString::fromLatin1(h.mid(8, 4)),
                                          QString::fromLatin1(h.mid(12, 4)), QString::fromLatin1(h.mid(16, 4)),
                                          QString::fromLatin1(h.mid(20, 12)));
            known = {QString::fromLatin1(h.left(8)), QString::number(1000000000LL + m_next), uuid};
        }
        // Annulment shares m_certified with certification, so annulling an identificador reports
        // the serie, numero and uuid it was certified with.
        const bool annul = r.path == AnnulPath;
        reply.body = json({{QStringLiteral("resultado"), QStringLiteral("true")},
                           {QStringLiteral("descripcion"), annul ? QStringLiteral("Documento anulado")
                                                                 : QStringLiteral("Documento certificado")},
                           {QStringLiteral("serie"), known[0]},
                           {QStringLiteral("numero"), known[1]},
                           {QStringLiteral("uuid"), known[2]},
                           {QStringLiteral("fecha"), QDateTime::currentDateTime().toString(Qt::ISODate)},
                           {QStringLiteral("xml_certificado"), body.value(QStringLiteral("xml_dte")).toString()}});
    } else {
        // Any other path gets a 404 HTML page instead of JSON.
        reply.status = 404;
        reply.contentType = "text/html";
        reply.body = "<html><body>Not found</body></html>";
    }
    return reply;
}

} // namespace kelo::test
