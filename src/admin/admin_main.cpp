/*
 * Runs one kelo-admin command and returns its exit code, with the process time zone fixed first
 * and Qt on the offscreen platform unless QT_QPA_PLATFORM names another.
 */
#include "AdminCommands.h"
#include "platform/os/TimeZone.h"
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    kelo::FixProcessTimeZone();
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return kelo::companydb::runAdminCommand(app.arguments().mid(1), out, err);
}
