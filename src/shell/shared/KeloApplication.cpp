#include "KeloApplication.h"
#include "DataAccess.h"
#include "platform/ui/Translations.h"

namespace kelo {

KeloApplication::KeloApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Kelo"));
    // Qt's own buttons, dialogs and menus speak the program's language.
    installQtSpanish();
}

bool KeloApplication::notify(QObject* receiver, QEvent* event)
{
    bool result = false;
    Guarded([&] { result = QApplication::notify(receiver, event); });
    return result;
}

} // namespace kelo
