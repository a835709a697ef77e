// kelo-certifier: the electronic-invoice certifier stand-in for the demo
// company, on 127.0.0.1 only. It makes its own CA and server certificate in
// <folder>/fel-standin, points the [FEL] section of <folder>/Kelo.ini at
// itself (URLFIRMA, URLCERTIFICA, CAFILE) and answers until it is stopped.
#include "CertifierStandIn.h"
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
    if (!certifier.start(tls, port)) {
        std::fprintf(stderr, "kelo-certifier: no se pudo escuchar en 127.0.0.1\n");
        return 1;
    }
    const QString ini = folder.filePath(QStringLiteral("Kelo.ini"));
    kelo::WriteIni(ini, QStringLiteral("FEL"), QStringLiteral("URLFIRMA"), certifier.baseUrl());
    kelo::WriteIni(ini, QStringLiteral("FEL"), QStringLiteral("URLCERTIFICA"), certifier.baseUrl());
    kelo::WriteIni(ini, QStringLiteral("FEL"), QStringLiteral("CAFILE"), QStringLiteral("fel-standin/ca.pem"));
    std::printf("kelo-certifier: %s\n", qPrintable(certifier.baseUrl()));
    std::fflush(stdout);
    return app.exec();
}
