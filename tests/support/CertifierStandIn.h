#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QString>

namespace kelo::test {

// A CA and a server certificate for 127.0.0.1, made once per test run with
// the openssl command (the client trusts the CA through its setting).
struct TestTls {
    QString caFile;       // PEM of the CA
    QString certFile;     // server certificate (PEM)
    QString keyFile;      // server key (PEM)
    // The run's own, made once in a temporary folder.
    static const TestTls& get();
    // Made in folder (kept there; made again only when missing).
    static TestTls makeIn(const QString& folder);
};

// The electronic-invoice certifier's three services over HTTPS, on
// 127.0.0.1 only: signing, certification and annulment, as their contracts
// give them. Each request is recorded; a test may queue scripted answers per
// service (refusals, error pages, slow answers, dropped connections). With
// nothing queued, signing signs, certification certifies (the same
// identificador always gets the same document back) and annulment accepts.
class CertifierStandIn : public QObject {
public:
    static const QString SignPath;
    static const QString CertPath;
    static const QString AnnulPath;

    struct Reply {
        int status = 200;
        QByteArray body;
        int delayMs = 0;
        bool drop = false;   // close the connection without answering, until clearQueue()
        QByteArray contentType = "application/json";
    };
    struct Request {
        QString path;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        QByteArray header(const QByteArray& name) const;
        QStringList headerNames() const;
    };

    explicit CertifierStandIn(QObject* parent = nullptr);
    ~CertifierStandIn() override;

    bool start(quint16 port = 0);
    bool start(const TestTls& tls, quint16 port);
    // The same services over plain HTTP, for a service that is sent no key.
    bool startPlain(quint16 port = 0);
    quint16 port() const;
    QString baseUrl() const;

    void queue(const QString& path, const Reply& reply) { m_queued[path].append(reply); }
    void clearQueue() { m_queued.clear(); }
    QList<Request> requests;
    QList<Request> requestsTo(const QString& path) const;

    // What the signer adds to a document: a structural ds:Signature before
    // the root element's end tag.
    static QByteArray signDocument(const QByteArray& latin1Document);

    static QByteArray json(const QList<QPair<QString, QString>>& members);
    static QByteArray refusal(const QString& descripcion, const QStringList& errors);

protected:
    // The answer when nothing is queued for the request's path.
    virtual Reply defaultReply(const Request& r);

private:
    void onConnection(QTcpServer& server);
    void onReadyRead(QTcpSocket* s);

    QSslServer m_server;
    QTcpServer m_plainServer;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QMap<QString, QList<Reply>> m_queued;
    QHash<QByteArray, QList<QString>> m_certified;   // identificador -> serie, numero, uuid
    int m_next = 0;
};

} // namespace kelo::test
