#pragma once
#include "LookupKinds.h"
#include <QString>

class QWidget;

namespace kelo {

// Opens the look-up list (zConsultas) of a kind for a caller window: what is
// chosen there goes to target, as the mode says (LookupModes). Nothing
// while the caller is disabled (a look-up of its own is still open).
void OpenLookup(QWidget* caller, QWidget* target, LookupKinds::Kind kind, const QString& mode);

} // namespace kelo
