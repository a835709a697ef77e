#pragma once
#include <QString>

namespace kelo {

// Loads Qt's own Spanish texts (standard buttons, print, page and file
// dialogs, context menus) from the system's Qt translations. Answers false
// when they are not installed; the program then goes on with Qt's English.
// The texts of the print dialogs that Qt's translation lacks are given
// Spanish either way.
bool installQtSpanish();

// The folder the translations were looked for in.
QString qtTranslationsFolder();

} // namespace kelo
