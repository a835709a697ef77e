/*
 * Sends one POST to an outside service and waits for its answer on a local event loop, turning
 * every outcome into an HttpResponse. post checks the address and its scheme before anything is
 * sent. It then builds the request from the headers kept by setHeader and a TLS setup that
 * verifies the peer. The post goes through a manager made for this call only, with no proxy. A
 * single-shot timer aborts the reply once the time-out passes; afterwards the flag and the status
 * tell a time-out, an answer and a failure apart.
 */
#include "HttpClient.h"
#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>

namespace kelo {

// A name already set, in any letter case, gets the new value in place and keeps both its first
// spelling and its position; setHeader("X-Key","a") then setHeader("x-key","b") leaves one header
// "X-Key: b".
void HttpClient::setHeader(const QString& name, const QString& value)
{
    const QByteArray n = name.toLatin1();
    for (auto& h : m_headers) {
        if (h.first.compare(n, Qt::CaseInsensitive) == 0) {
            h.second = value.toUtf8();
            return;
        }
    }
    m_headers.append({n, value.toUtf8()});
}

HttpResponse HttpClient::post(const QUrl& url, const QByteArray& body, const QString& contentType)
{
    HttpResponse out;
    // "el certificador (127.0.0.1; Kelo.ini, seccion FEL, clave URLFIRMA)", or "el servicio 127.0.0.1".
    const QString who = m_service.isEmpty()
                            ? QStringLiteral("el servicio %1").arg(url.host())
                            : QStringLiteral("%1 (%2%3)").arg(m_service, url.host(),
                                                              m_setting.isEmpty() ? QString() : QStringLiteral("; ") + m_setting);
    if (!url.isValid() || url.host().isEmpty()) {
        out.error = QStringLiteral("La direccion para comunicarse con %1 no es valida: %2").arg(who, url.toString());
        return out;
    }
    // Keys and documents never travel in clear.
    const bool plain = m_plainHttp && url.scheme() == QLatin1String("http");
    // Only https passes, or http once allowPlainHttp was called; any other scheme is refused here.
    if (url.scheme() != QLatin1String("https") && !plain) {
        out.error = QStringLiteral("La direccion para comunicarse con %1 no es https://: %2").arg(who, url.toString());
        return out;
    }

    QNetworkRequest req(url);
    req.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    for (const auto& h : m_headers) req.setRawHeader(h.first, h.second);
    // With manual redirects a 3xx comes back as the answer itself, with its status, and the
    // Location it names is never posted to.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    {
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
        // The file's certificates are added to the default CA list, not put in its place; an
        // unreadable file or one with no PEM certificate stops the post.
        if (!m_caFile.isEmpty()) {
            QFile f(m_caFile);
            if (!f.open(QIODevice::ReadOnly)) {
                out.error = QStringLiteral("No se pudo leer el certificado de confianza %1").arg(m_caFile);
                return out;
            }
            const auto cas = QSslCertificate::fromData(f.readAll(), QSsl::Pem);
            if (cas.isEmpty()) {
                out.error = QStringLiteral("El archivo %1 no contiene certificados").arg(m_caFile);
                return out;
            }
            ssl.addCaCertificates(cas);
        }
        req.setSslConfiguration(ssl);
    }

    QNetworkAccessManager nam;
    nam.setProxy(QNetworkProxy::NoProxy);
    // The wait cursor is only touched when a QApplication runs; a console QCoreApplication has no
    // cursor.
    const bool cursor = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
    if (cursor) QApplication::setOverrideCursor(Qt::WaitCursor);

    QNetworkReply* reply = nam.post(req, body);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool expired = false;
    // The flag must be set before abort, because abort makes the reply emit finished and end the
    // loop; the flag is then the only sign that tells a time-out from other failures.
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        expired = true;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(m_timeoutMs);
    // The check keeps the loop from waiting for a finished signal that was already sent. User
    // input is held back while the window keeps painting.
    if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    timer.stop();
    if (cursor) QApplication::restoreOverrideCursor();

    // The status is 0 when no HTTP answer arrived (aborted, refused, TLS failure), and the
    // branches below rely on that.
    out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (expired) {
        out.timedOut = true;
        QString subject = who;
        subject[0] = subject[0].toUpper();
        out.error = QStringLiteral("%1 no respondio en %2 segundos").arg(subject).arg(m_timeoutMs / 1000.0, 0, 'g', 3);
    } else if (out.status > 0) {
        // An answer came back, an HTTP error page included.
        out.ok = true;
        out.body = reply->readAll();
    } else {
        out.error = QStringLiteral("No se pudo comunicar con %1: %2").arg(who, reply->errorString());
    }
    reply->deleteLater();
    return out;
}

} // namespace kelo
