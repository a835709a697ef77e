#include "Translations.h"
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace kelo {

QString qtTranslationsFolder() { return QLibraryInfo::path(QLibraryInfo::TranslationsPath); }

bool installQtSpanish()
{
    static QTranslator* loaded = nullptr;
    if (loaded) return true;
    auto* t = new QTranslator(QCoreApplication::instance());
    if (!t->load(QStringLiteral("qtbase_es"), qtTranslationsFolder())) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    loaded = t;
    return true;
}

} // namespace kelo
