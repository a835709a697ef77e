#pragma once
#include <QString>
#include <any>
#include <functional>

namespace kelo {

class KeloWindow;

// Maps window names to factories, so that openers reach screens of later
// subsystems without including their headers. Each subsystem registers its
// windows once at start-up (and in the tests that need them).
class WindowRegistry {
public:
    // What an opener hands the window it opens: a hand-over struct that the
    // window's factory knows, or nothing.
    using Args = std::any;
    using Factory = std::function<KeloWindow*(const Args&)>;
    using PlainFactory = std::function<KeloWindow*()>;

    static void add(const QString& windowName, Factory f);
    // A window that takes nothing from its opener.
    static void add(const QString& windowName, PlainFactory f);
    static bool has(const QString& windowName);
    // A new window, or nullptr when no such window is registered.
    static KeloWindow* create(const QString& windowName, const Args& args = {});
    static void clear();

    // The factory of a window W that takes a hand-over H through
    // W::setHandOver before it shows; opened without one, it gets none.
    template <class W, class H> static Factory handingOver()
    {
        return [](const Args& args) -> KeloWindow* {
            auto* w = new W;
            if (const H* h = std::any_cast<H>(&args)) w->setHandOver(*h);
            return w;
        };
    }
};

} // namespace kelo
