#pragma once
#include <functional>

class QLineEdit;
class QWidget;

namespace kelo {

// Wires a key filter to a text box: every typed character goes through the
// filter as its key code (Windows-1252) before the box sees it; a code of 0
// swallows the key, another code is typed instead of it. Enter (13),
// Esc (27) and Backspace (8) go through the filter too.
using KeyFilter = std::function<void(QLineEdit* box, int& keyAscii)>;
void attachKeyFilter(QLineEdit* box, KeyFilter filter);

// The usual ones.
void useUpperCase(QLineEdit* box);        // codes, series, search texts
void useLowerCase(QLineEdit* box);        // login user and password
void useAmountKeys(QLineEdit* box);       // digits, one point, Backspace, Enter, Esc
void useDigitKeys(QLineEdit* box);        // digits and Backspace only
// The box selects its whole text when it gets the focus.
void selectAllOnFocus(QLineEdit* box);

} // namespace kelo
