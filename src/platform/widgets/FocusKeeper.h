#pragma once
#include <Qt>

class QWidget;

namespace kelo {

// A box that refused to let the focus go takes it back; the rest of the click
// that moved it (its press and release on the box's window) is dropped, so
// that a button clicked away from a refused value does not act.
void keepFocusAfterRefusal(QWidget* box, Qt::FocusReason leftBy);

} // namespace kelo
