#pragma once
#include "ControlText.h"
#include "DataAccess.h"
#include <QObject>
#include <QWidget>

namespace kelo {

// The public reload operations that a window runs on a list it reaches through
// a hand-over, often a list of a later subsystem it cannot include. A list
// says which it has by deriving from the interface, so a renamed operation no
// longer builds; Reload() finds it on the window.
class ReloadsPendingDocuments {
public:
    static constexpr const char* operation = "GetCxPTem";
    virtual void GetCxPTem() = 0;
    void reload() { GetCxPTem(); }

protected:
    ~ReloadsPendingDocuments() = default;
};

class ReloadsAdvanceDocuments {
public:
    static constexpr const char* operation = "GetPagosDocs";
    virtual void GetPagosDocs() = 0;
    void reload() { GetPagosDocs(); }

protected:
    ~ReloadsAdvanceDocuments() = default;
};

class ReloadsAdvances {
public:
    static constexpr const char* operation = "GetPagosInfo";
    virtual void GetPagosInfo() = 0;
    void reload() { GetPagosInfo(); }

protected:
    ~ReloadsAdvances() = default;
};

class ReloadsLiquidationDocuments {
public:
    static constexpr const char* operation = "GetCxPData";
    virtual void GetCxPData() = 0;
    void reload() { GetCxPData(); }

protected:
    ~ReloadsLiquidationDocuments() = default;
};

class ReloadsSupplierExpenses {
public:
    static constexpr const char* operation = "getGastosProv";
    virtual void getGastosProv() = 0;
    void reload() { getGastosProv(); }

protected:
    ~ReloadsSupplierExpenses() = default;
};

// Tells the user (and the tests) that window lacks the operation it was asked for.
void reportMissingOperation(const QObject* window, const char* operation);

// Runs the reload operation of List on window; a failing command throws as
// the operation does (run it inside Guarded). False when window is null, or
// when it has no such operation: a fault of the program, told to the user.
template <class List>
bool Reload(QObject* window)
{
    if (!window) return false;
    auto* list = dynamic_cast<List*>(window);
    if (!list) {
        reportMissingOperation(window, List::operation);
        return false;
    }
    list->reload();
    return true;
}

// The reload of a list that may have closed meanwhile: nothing when it is
// gone; a failing command is told, and the caller goes on (its work is done).
template <class List>
void ReloadIfOpen(QWidget* window)
{
    if (!window || !isLiveControl(window)) return;
    Guarded([&] { Reload<List>(window); });
}

} // namespace kelo
