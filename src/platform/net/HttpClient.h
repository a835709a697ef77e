#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

namespace kelo {

// The answer of one post. ok is false when no answer came back at all
// (refused or dropped connection, TLS failure, time-out); an HTTP error page
// is an answer (ok, with its status and body).
struct HttpResponse {
    bool ok = false;
    bool timedOut = false;
    int status = 0;
    QByteArray body;
    QString error;   // Spanish text of the failure when !ok
};

// A blocking HTTPS client for the exchanges with outside services: one post
// at a time with a time-out, request headers in the order they are set, TLS
// peer verification always on; a plain http:// address is refused unless the client is told that what it
// sends carries no key (allowPlainHttp). A test or a private certifier may add a
// CA to trust (PEM file); verification is never switched off. Redirects are
// not followed, so a post only reaches the address it was given.
class HttpClient {
public:
    void setHeader(const QString& name, const QString& value);
    void setTimeoutSeconds(int seconds) { m_timeoutMs = seconds > 0 ? seconds * 1000 : 30000; }
    void setTimeoutMs(int ms) { m_timeoutMs = ms > 0 ? ms : 30000; }
    // Extra CA certificates (PEM) trusted besides the system's; empty for none.
    void setTrustedCaFile(const QString& pemFile) { m_caFile = pemFile; }
    // Who is reached and where its address is set, for the failure texts:
    // ("el certificador", "Kelo.ini, seccion FEL, clave URLFIRMA").
    void setService(const QString& name, const QString& setting)
    {
        m_service = name;
        m_setting = setting;
    }

    // For a service that is sent no key: a plain http:// address is taken too.
    void allowPlainHttp() { m_plainHttp = true; }

    // Blocks until the answer, a failure or the time-out; the user interface
    // keeps painting meanwhile, with the wait cursor shown.
    HttpResponse post(const QUrl& url, const QByteArray& body, const QString& contentType);

private:
    QList<QPair<QByteArray, QByteArray>> m_headers;
    int m_timeoutMs = 30000;
    QString m_caFile;
    QString m_service;
    QString m_setting;
    bool m_plainHttp = false;
};

} // namespace kelo
