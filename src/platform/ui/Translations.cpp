/*
 * Installs Qt's own Spanish translation when the system has it, along with a built-in translator
 * for the print-dialog texts that translation lacks. The built-in translator looks a text up by
 * its context and English source and answers with its Spanish. For any other text it answers with
 * a null string, so the next translator, or Qt's English, answers instead. installQtSpanish keeps
 * both translators in function statics, so the built-in one is installed once and Qt's is kept
 * once it has loaded.
 */
#include "Translations.h"
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace kelo {

namespace {

// The texts of Qt's print dialogs that its Spanish translation lacks: they
// came with this Qt and are not in qtbase_es yet, so they would show in English.
class PrintDialogSpanish : public QTranslator {
public:
    using QTranslator::QTranslator;

    // Reports itself as holding texts, although nothing is ever loaded into it: its texts come
    // from the table in translate.
    bool isEmpty() const override { return false; }

    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override
    {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        // A null context or source matches no row; the null answer passes the text on.
        if (!context || !sourceText) return {};
        struct Text {
            const char* context;
            const char* english;
            const char* spanish;
        };
        static const Text texts[] = {
            {"QPrintSettingsOutput", "Pages", "Páginas"},
            {"QPrintSettingsOutput",
             "Specify pages or ranges separated by commas. Ranges are specified by two numbers separated by a "
             "hyphen. E.g: 3,5-7,9 prints pages 3, 5, 6, 7 and 9.",
             "Escriba páginas o intervalos separados por comas. Un intervalo son dos números separados por un "
             "guion. Por ejemplo: 3,5-7,9 imprime las páginas 3, 5, 6, 7 y 9."},
            {"QPrintSettingsOutput", "Double Sided Printing", "Impresión a doble cara"},
            {"QPrintSettingsOutput", "Off", "No"},
            {"QPrintSettingsOutput", "Long side binding", "Encuadernado por el lado largo"},
            {"QPrintSettingsOutput", "Short side binding", "Encuadernado por el lado corto"},
            {"QPrintPropertiesWidget", "Advanced", "Avanzadas"},
            {"QPrintPropertiesWidget", "There are conflicts in some options. Please fix them.",
             "Hay opciones en conflicto. Corríjalas."},
            {"QPrintPropertiesDialog", "Page Setup Conflicts", "Conflictos en la configuración de página"},
            {"QPrintPropertiesDialog", "There are conflicts in page setup options. Do you want to fix them?",
             "Hay opciones de la configuración de página en conflicto. ¿Desea corregirlas?"},
            {"QPrintPropertiesDialog", "Advanced Option Conflicts", "Conflictos en las opciones avanzadas"},
            {"QPrintPropertiesDialog", "There are conflicts in some advanced options. Do you want to fix them?",
             "Hay opciones avanzadas en conflicto. ¿Desea corregirlas?"},
            {"QPrintDialog", "Invalid Pages Definition", "Páginas no válidas"},
            {"QPrintDialog",
             "%1 does not follow the correct syntax. Please use ',' to separate ranges and pages, '-' to define "
             "ranges and make sure ranges do not intersect with each other.",
             "%1 no está bien escrito. Separe páginas e intervalos con «,», escriba los intervalos con «-» y "
             "cuide que no se crucen entre sí."},
            {"QPrintDialog", "Duplex Settings Conflicts", "Conflictos en la impresión a doble cara"},
            {"QPrintDialog", "There are conflicts in duplex settings. Do you want to fix them?",
             "Hay opciones de la impresión a doble cara en conflicto. ¿Desea corregirlas?"},
        };
        // A linear search in which the context and English text must both equal a row's byte for
        // byte. A Qt text that differs even slightly falls through and shows in English.
        for (const Text& t : texts)
            if (qstrcmp(context, t.context) == 0 && qstrcmp(sourceText, t.english) == 0)
                return QString::fromUtf8(t.spanish);
        return {};
    }
};

} // namespace

QString qtTranslationsFolder() { return QLibraryInfo::path(QLibraryInfo::TranslationsPath); }

bool installQtSpanish()
{
    // Both pointers live across calls: loaded is set only after a successful load, and gaps only
    // once its translator is installed.
    static QTranslator* loaded = nullptr;
    static QTranslator* gaps = nullptr;
    // Once Qt's translation has loaded, later calls do nothing. After a failed load, each call
    // tries the folder again.
    if (loaded) return true;
    // The translator is parented to the application object, which owns it once it is kept. One
    // whose load fails is deleted at once.
    auto* t = new QTranslator(QCoreApplication::instance());
    if (t->load(QStringLiteral("qtbase_es"), qtTranslationsFolder())) {
        QCoreApplication::installTranslator(t);
        loaded = t;
    } else {
        delete t;
    }
    // Installed last, it is asked first; it answers only what Qt's lacks.
    if (!gaps) {
        gaps = new PrintDialogSpanish(QCoreApplication::instance());
        QCoreApplication::installTranslator(gaps);
    }
    // True only when Qt's own translation is installed; the print-dialog texts are Spanish even
    // when this answers false.
    return loaded != nullptr;
}

} // namespace kelo
