#include "Updater.h"
#include "platform/os/PasswordHandOver.h"
#include "platform/ui/UserDialogs.h"
#include <QApplication>
#include <QDir>

// KeloUp /s server /m 12 /u user /c row, the password handed over in the
// environment (a "/p password" typed by hand is still taken). Nothing is logged.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("KeloUp"));
    kelo::keloup::Request request = kelo::keloup::parseArguments(app.arguments().mid(1));
    const QString handed = kelo::TakeHandedPassword();
    if (request.password.isEmpty()) request.password = handed;
    const QString env = qEnvironmentVariable("KELO_PROGRAM_DIR");
    const QString folder = env.isEmpty() ? QCoreApplication::applicationDirPath() : QDir::cleanPath(env);

    const kelo::keloup::Outcome o = kelo::keloup::run(folder, request);
    if (!o.message.isEmpty())
        kelo::showMessage(o.message, QStringLiteral("Actualización de Corvana Pagos"),
                          o.updated ? kelo::UserDialogs::Icon::Information : kelo::UserDialogs::Icon::Exclamation);
    return o.updated ? 0 : 1;
}
