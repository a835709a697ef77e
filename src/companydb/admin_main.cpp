#include "CompanyDb.h"
#include "DemoCompany.h"
#include "platform/data/DbError.h"
#include <QGuiApplication>
#include <cstdio>

// kelo-admin create-demo DIR   writes the demo company (Kelo.ini and database files) into DIR
// kelo-admin create FILE       writes an empty company database
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    try {
        if (args.size() == 3 && args[1] == QLatin1String("create-demo")) {
            kelo::companydb::createDemoCompany(args[2]);
            std::printf("Empresa de demostración creada en %s\n", qPrintable(args[2]));
            return 0;
        }
        if (args.size() == 3 && args[1] == QLatin1String("create")) {
            kelo::companydb::CompanyDb::create(args[2], false);
            return 0;
        }
    } catch (const kelo::DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.text()));
        return 1;
    }
    std::fprintf(stderr, "uso: kelo-admin create-demo CARPETA | create ARCHIVO\n");
    return 2;
}
