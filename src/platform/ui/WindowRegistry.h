#pragma once
#include <QString>
#include <functional>

namespace kelo {

class KeloWindow;

// Maps window names to factories, so that openers reach screens of later
// subsystems without including their headers. Each subsystem registers its
// windows once at start-up (and in the tests that need them).
class WindowRegistry {
public:
    using Factory = std::function<KeloWindow*()>;

    static void add(const QString& windowName, Factory f);
    static bool has(const QString& windowName);
    // A new window, or nullptr when no such window is registered.
    static KeloWindow* create(const QString& windowName);
    static void clear();
};

} // namespace kelo
