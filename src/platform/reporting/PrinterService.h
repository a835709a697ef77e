#pragma once
#include <QSizeF>
#include <QString>
#include <QStringList>

class QWidget;

namespace kelo {

class ReportDocument;

// The machine's printers: which are installed, the default one, sending a
// finished document to one of them, the print dialog of the preview, and the
// folder where a document that no printer took is saved. Printing goes
// through current(), so that tests install printers of their own.
class PrinterService {
public:
    virtual ~PrinterService() = default;

    virtual QStringList installed() = 0;
    // Empty when there is none.
    virtual QString defaultPrinter() = 0;
    // The paper a printer takes, in twips; empty when it does not tell.
    virtual QSizeF paper(const QString& printer) = 0;
    // Sends a finished document to a printer by its device name. Answers
    // false, with the printer's reason in error, when it did not take it.
    virtual bool print(const ReportDocument& doc, const QString& printer, QString* error) = 0;
    // The preview's print: the print dialog, then the pages chosen. Answers
    // false when nothing was printed (the user has been told why).
    virtual bool printWithDialog(const ReportDocument& doc, QWidget* parent) = 0;
    // Where a document that no printer took is saved as a PDF file.
    virtual QString fallbackFolder() = 0;

    // The printer a print chose by its device name; it stays for later
    // prints. Empty: the default printer.
    QString chosenPrinter() const { return m_chosen; }
    void setChosenPrinter(const QString& name) { m_chosen = name; }

    static PrinterService& current();
    // Installs s (not owned); nullptr goes back to the system's printers,
    // which forget the printer chosen on them before.
    static void install(PrinterService* s);

private:
    QString m_chosen;
};

} // namespace kelo
