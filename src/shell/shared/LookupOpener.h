#pragma once
#include "platform/ui/WindowRegistry.h"
#include <QString>

class QWidget;

namespace kelo {

// The look-up list (zConsultas) is a master-data screen, a layer above this one:
// master data hands its factory over at start-up (tests may hand a stand-in),
// and the openers create it here, never by naming the window themselves.
void RegisterLookupList(WindowRegistry::Factory factory);
// A new look-up list, or nullptr when none was handed over.
KeloWindow* CreateLookupList();

// Opens the look-up list (zConsultas) of a kind for a caller window: what is
// chosen there goes to target, as the mode says ("TAG", "NOR", ...). Nothing
// while the caller is disabled (a look-up of its own is still open).
void OpenLookup(QWidget* caller, QWidget* target, int kind, const QString& mode);

} // namespace kelo
