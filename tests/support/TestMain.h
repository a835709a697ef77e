#pragma once
#include "platform/os/TimeZone.h"
#include "platform/ui/UserDialogs.h"
#include "shell/shared/KeloApplication.h"
#include <QTest>

// Like QTEST_MAIN, with the program's application object (failing commands
// are shown, not thrown through the event loop).
#define KELO_TEST_MAIN(TestObject)                                   \
    int main(int argc, char** argv)                                  \
    {                                                                \
        kelo::FixProcessTimeZone();                                  \
        qputenv("QT_QPA_PLATFORM", "offscreen");                     \
        kelo::KeloApplication app(argc, argv);                       \
        app.setAttribute(Qt::AA_Use96Dpi, true);                     \
        TestObject tc;                                               \
        QTEST_SET_MAIN_SOURCE_PATH                                   \
        return QTest::qExec(&tc, argc, argv);                        \
    }
