#pragma once
#include "CertifierStandIn.h"

namespace kelo::test {

// The GFACE's SOAP 1.1 listener (registrarDte) over HTTPS on 127.0.0.1
// only. With nothing queued it registers every document: valido true, a CAE
// and a DTE number of its own, and the document number sent back with
// leading zeros (the same document always gets the same answer).
class GfaceStandIn : public CertifierStandIn {
public:
    static const QString Path;
    static const QString Namespace;   // the listener's namespace URI
    QString url() const { return baseUrl() + Path; }

    // A listener answer with these members (an empty value leaves the member out).
    static QByteArray answer(const QString& valido, const QString& descripcion, const QString& numeroDte,
                             const QString& cae, const QString& numeroDocumento);
    // The text of the nth element of this (local) name in a request; null when missing.
    static QString element(const QByteArray& xml, const QString& name, int nth = 0);
    static int count(const QByteArray& xml, const QString& name);

protected:
    Reply defaultReply(const Request& r) override;
};

// The central bank's exchange-rate service (TipoCambioFechaInicial) over
// HTTPS on 127.0.0.1 only: answers the rate set in venta for any date.
class ExchangeRateStandIn : public CertifierStandIn {
public:
    static const QString Path;
    QString venta = QStringLiteral("7.81234");
    static QByteArray answer(const QString& fecha, const QString& venta);

protected:
    Reply defaultReply(const Request& r) override;
};

} // namespace kelo::test
