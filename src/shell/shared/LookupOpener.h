#pragma once
#include "LookupKinds.h"
#include <QString>

class QWidget;

namespace kelo {

// Opens the look-up list (zConsultas) of a kind for a caller window: what is
// chosen there goes to target (and its name to target2, in mode "TXT"), as
// the mode says. Nothing while the caller is disabled (a
// look-up of its own is still open). The caller stays disabled while the
// list is open.
void OpenLookup(QWidget* caller, QWidget* target, ListLookup kind, LookupMode mode, QWidget* target2 = nullptr);

// Opens the chart-of-accounts picker (zCuentasConta) of a kind for a caller:
// the chosen account goes to accountTarget. The caller stays as it is.
void OpenAccountLookup(QWidget* caller, QWidget* accountTarget, AccountLookup kind, LookupMode mode);

// Opens the cost-centre dialog (zCentroCosto) for a caller, which stays
// disabled while the dialog is open.
void OpenCostCentreLookup(QWidget* caller);

} // namespace kelo
