#include "KeloApplication.h"
#include "DataAccess.h"

namespace kelo {

KeloApplication::KeloApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Kelo"));
}

bool KeloApplication::notify(QObject* receiver, QEvent* event)
{
    bool result = false;
    Guarded([&] { result = QApplication::notify(receiver, event); });
    return result;
}

} // namespace kelo
