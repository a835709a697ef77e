#pragma once
#include "platform/reporting/DirectPrinter.h"
#include "platform/reporting/ReportDocument.h"
#include <QStringList>
#include <QTemporaryDir>

namespace kelo::test {

// A printer system with the office printer (default) and the cheque printer;
// records where each document went, and keeps fallback PDFs in a temporary folder.
struct Printers {
    QStringList sentTo;
    QTemporaryDir pdfs;
    Printers()
    {
        DirectPrinter::resetCurrentPrinter();
        DirectPrinter::setSystem({[] { return QStringList{QStringLiteral("OFICINA"), QStringLiteral("CHEQUES EPSON")}; },
                                  [] { return QStringLiteral("OFICINA"); },
                                  [this](const ReportDocument&, const QString& p, QString*) {
                                      sentTo << p;
                                      return true;
                                  }});
        DirectPrinter::setFallbackFolder(pdfs.path());
    }
    ~Printers()
    {
        DirectPrinter::resetSystem();
        DirectPrinter::resetCurrentPrinter();
        DirectPrinter::setFallbackFolder(QString());
    }
};

} // namespace kelo::test
