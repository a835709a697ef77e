/*
 * Implements PrinterService for the machine's real printers and keeps the process-wide choice
 * between them and a replacement. SystemPrinters reads printer names and paper sizes from
 * QPrinterInfo, converting points to twips. Both direct and dialog printing set up a QPrinter and
 * hand the pages to ReportOutput::print. current() answers the installed service when one is set,
 * else one shared SystemPrinters. install() clears that instance's chosen printer when switching
 * back to it.
 */
#include "PrinterService.h"
#include "ReportDocument.h"
#include "ReportOutput.h"
#include "platform/ui/FileChooser.h"
#include "platform/ui/UserDialogs.h"
#include <QDir>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>

namespace kelo {

namespace {

class SystemPrinters : public PrinterService {
public:
    QStringList installed() override { return QPrinterInfo::availablePrinterNames(); }
    QString defaultPrinter() override { return QPrinterInfo::defaultPrinterName(); }

    QSizeF paper(const QString& printer) override
    {
        const QPrinterInfo info = QPrinterInfo::printerInfo(printer);
        if (info.isNull()) return {};
        const QPageSize ps = info.defaultPageSize();
        if (!ps.isValid()) return {};
        const QSizeF pt = ps.size(QPageSize::Point);
        if (pt.width() <= 0 || pt.height() <= 0) return {};
        // Twenty twips per point: an A4 default of 595.28 x 841.89 pt comes back as about 11906 x
        // 16838.
        return pt * 20.0;
    }

    bool print(const ReportDocument& doc, const QString& name, QString* error) override
    {
        const QPrinterInfo info = QPrinterInfo::printerInfo(name);
        if (info.isNull()) {
            if (error) *error = QStringLiteral("la impresora no está instalada");
            return false;
        }
        QPrinter printer(info, QPrinter::HighResolution);
        printer.setDocName(doc.title);
        if (!doc.pages.empty()) {
            const QSizeF s = doc.pages.front().size;
            // The first page's twip size is divided by 20, shorter side first, so the page size is
            // always given upright and the orientation carries the landscape case: 16838 x 11906
            // twips gives 595.3 x 841.9 pt, Landscape.
            const QSizeF points(qMin(s.width(), s.height()) / 20.0, qMax(s.width(), s.height()) / 20.0);
            printer.setPageSize(QPageSize(points, QPageSize::Point));
            printer.setPageOrientation(s.width() > s.height() ? QPageLayout::Landscape : QPageLayout::Portrait);
        }
        return ReportOutput::print(doc, printer, error);
    }

    bool printWithDialog(const ReportDocument& doc, QWidget* parent) override
    {
        // The print dialog prints on printers only (a file is "Guardar PDF"):
        // without one there is nothing to choose in it.
        if (QPrinterInfo::availablePrinterNames().isEmpty()) {
            showMessage(QStringLiteral("No hay una impresora instalada. Para guardar el reporte en un archivo use "
                                       "\"Guardar PDF\"."),
                        QStringLiteral("Imprimir"), UserDialogs::Icon::Exclamation);
            return false;
        }
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(doc.title);
        QPrintDialog dlg(&printer, parent);
        GuardPrintDialog(&dlg);
        // The dialog's page range is 1 to the document's page count.
        dlg.setMinMax(1, doc.pageCount());
        dlg.setOption(QAbstractPrintDialog::PrintPageRange, true);
        if (dlg.exec() != QDialog::Accepted) return false;
        // from and to stay 0 unless the user picked a page range in the dialog.
        int from = 0, to = 0;
        if (printer.printRange() == QPrinter::PageRange) {
            from = printer.fromPage();
            to = printer.toPage();
        }
        QString error;
        if (!ReportOutput::print(doc, printer, &error, from, to)) {
            showMessage(error, QStringLiteral("Error"), UserDialogs::Icon::Critical);
            return false;
        }
        return true;
    }

    QString fallbackFolder() override
    {
        QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (docs.isEmpty()) docs = QDir::tempPath();
        return QDir(docs).filePath(QStringLiteral("Kelo"));
    }
};

PrinterService*& installedService()
{
    // Null means no replacement is installed; the pointer is not owned.
    static PrinterService* s = nullptr;
    return s;
}

SystemPrinters& systemPrinters()
{
    // Function-local static, created on first use and shared by every caller of current() and
    // install().
    static SystemPrinters s;
    return s;
}

} // namespace

PrinterService& PrinterService::current()
{
    PrinterService* s = installedService();
    return s ? *s : systemPrinters();
}

void PrinterService::install(PrinterService* s)
{
    // Installing the system instance itself is stored as null, so it takes the same path and also
    // forgets the chosen printer.
    if (s == &systemPrinters()) s = nullptr;
    installedService() = s;
    if (!s) systemPrinters().setChosenPrinter(QString());
}

} // namespace kelo
