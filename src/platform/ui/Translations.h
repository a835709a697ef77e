#pragma once
#include <QString>

namespace kelo {

// Loads Qt's own Spanish texts (standard buttons, print, page and file
// dialogs, context menus) from the system's Qt translations. Answers false
// when they are not installed; the program then goes on with Qt's English.
bool installQtSpanish();

// The folder the translations were looked for in.
QString qtTranslationsFolder();

} // namespace kelo
