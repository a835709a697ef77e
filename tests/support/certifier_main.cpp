// kelo-certifier: the electronic-invoice certifier stand-in for the demo
// company, on 127.0.0.1 only, with the older path's GFACE listener and the
// exchange-rate service beside it. It makes its own CA and server
// certificate in <folder>/fel-standin, points the [FEL], [GFACE] and
// [TIPOCAMBIO] sections of <folder>/Kelo.ini at itself and answers until it
// is stopped.
#include "CertifierStandIn.h"
#include "GfaceStandIn.h"
#include "platform/os/IniFile.h"
#include <QCoreApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "uso: kelo-certifier <carpeta del programa> [puerto]\n");
        return 2;
    }
    const QDir folder(args.at(1));
    const quint16 port = args.size() > 2 ? quint16(args.at(2).toUInt()) : 0;
    const kelo::test::TestTls tls = kelo::test::TestTls::makeIn(folder.filePath(QStringLiteral("fel-standin")));
    kelo::test::CertifierStandIn certifier;
    kelo::test::GfaceStandIn gface;
    kelo::test::ExchangeRateStandIn rates;
    if (!certifier.start(tls, port) || !gface.start(tls, 0) || !rates.start(tls, 0)) {
        std::fprintf(stderr, "kelo-certifier: no se pudo escuchar en 127.0.0.1\n");
        return 1;
    }
    const QString ini = folder.filePath(QStringLiteral("Kelo.ini"));
    kelo::WriteIni(ini, QStringLiteral("FEL"), QStringLiteral("URLFIRMA"), certifier.baseUrl());
    kelo::WriteIni(ini, QStringLiteral("FEL"), QStringLiteral("URLCERTIFICA"), certifier.baseUrl());
    kelo::WriteIni(ini, QStringLiteral("FEL"), QStringLiteral("CAFILE"), QStringLiteral("fel-standin/ca.pem"));
    const QString gfaceSection = QStringLiteral("GFACE");
    kelo::WriteIni(ini, gfaceSection, QStringLiteral("URL"), gface.url());
    kelo::WriteIni(ini, gfaceSection, QStringLiteral("NAMESPACE"), kelo::test::GfaceStandIn::Namespace);
    kelo::WriteIni(ini, gfaceSection, QStringLiteral("NIT"), QStringLiteral("12521337"));
    kelo::WriteIni(ini, gfaceSection, QStringLiteral("DIRECCION"), QStringLiteral("6a. Avenida 12-34 Zona 10, Guatemala"));
    kelo::WriteIni(ini, gfaceSection, QStringLiteral("CAFILE"), QStringLiteral("fel-standin/ca.pem"));
    kelo::WriteIni(ini, QStringLiteral("TIPOCAMBIO"), QStringLiteral("URL"), rates.baseUrl());
    kelo::WriteIni(ini, QStringLiteral("TIPOCAMBIO"), QStringLiteral("CAFILE"), QStringLiteral("fel-standin/ca.pem"));
    std::printf("kelo-certifier: %s\n", qPrintable(certifier.baseUrl()));
    std::printf("kelo-certifier: GFACE %s, tipo de cambio %s\n", qPrintable(gface.url()), qPrintable(rates.baseUrl()));
    std::fflush(stdout);
    return app.exec();
}
