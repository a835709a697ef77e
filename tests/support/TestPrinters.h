#pragma once
#include "platform/reporting/PrinterService.h"
#include "platform/reporting/ReportDocument.h"
#include <QList>
#include <QStringList>
#include <QTemporaryDir>

namespace kelo::test {

// The printers of one test, installed while it lives: the ones it names (the
// first is the default; none: no printer is installed). Every document sent
// to a printer or printed from a preview is kept, and a document that no
// printer takes is saved in a folder of the test's own.
class TestPrinters : public PrinterService {
    QTemporaryDir m_dir;        // made before folder names it

public:
    explicit TestPrinters(const QStringList& names);
    ~TestPrinters() override;
    TestPrinters(const TestPrinters&) = delete;
    TestPrinters& operator=(const TestPrinters&) = delete;

    struct Job {
        QString printer;        // empty: printed from a preview
        ReportDocument doc;
        QWidget* parent = nullptr;
    };
    QList<Job> jobs;            // sent to a printer, in order
    QList<Job> previewJobs;     // printed from a preview, in order
    QStringList sentTo() const; // the printers of the jobs

    QStringList names;
    // Why the printers do not take a document; empty: they take it.
    QString refusal;
    // What the preview's print dialog answers.
    bool previewPrints = true;
    // Where the documents no printer took go (a temporary folder unless set).
    QString folder;
    // The PDF files saved there, by name.
    QStringList savedFiles() const;

    QStringList installed() override { return names; }
    QString defaultPrinter() override { return names.value(0); }
    QSizeF paper(const QString&) override { return {}; }
    bool print(const ReportDocument& doc, const QString& printer, QString* error) override;
    bool printWithDialog(const ReportDocument& doc, QWidget* parent) override;
    QString fallbackFolder() override { return folder; }

private:
    PrinterService* m_previous;
};

} // namespace kelo::test
