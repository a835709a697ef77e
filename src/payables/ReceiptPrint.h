#pragma once
#include "platform/reporting/ReportDocument.h"
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace kelo {

// One document of a printed receipt, as its texts are printed.
struct ReceiptLine {
    QString serie;
    QString numero;
    QString fecha;   // "dd-MMM-yyyy"
    QString valor;   // "##,##0.00"
};

// Everything a printed supplier receipt shows besides the letterhead.
struct ReceiptData {
    QString number;
    QString supplier;
    QDateTime dateTime;
    QString user;
    QString currency;
    QList<ReceiptLine> lines;
    QString remarks;
    QString paymentDate;   // "dd-MMM-yyyy"
};

// The receipt printer: the one named by [PAGOS] PrnC of Kelo.ini becomes the
// current printer; when none is installed by that name (or the name is
// empty) the current printer stays. Answers whether it was found.
bool chooseReceiptPrinter();

// Prints one receipt on the current printer, line by line from the top of
// the page, ending with the foot lines, and ends the document. Returns the
// printed document.
ReportDocument printReceipt(const ReceiptData& receipt, const QStringList& foot);

// The texts the receipt is made of (kept apart so the page can be checked).
// A text cut into lines of at most 50 characters, each break after the last
// blank of its first 50 characters (or at 50 when they hold none).
QStringList wrapReceiptText(const QString& text);
// One document in four fixed columns: series 15, number 15, date 13 (left)
// and value 13 (right). A value too wide for its column is printed whole.
QString receiptLineText(const ReceiptLine& line);
// "dd-MMM-yyyy HH:MM:SS AMPM" with English month abbreviations.
QString receiptDateTime(const QDateTime& d);

// Reads a saved receipt from the server and prints it once with the foot
// "REIMPRESION", the current user and the server's time. The number,
// supplier and currency are those the caller shows. Answers false (and tells
// the user) when the server has no document of it to print.
bool ReimprimirContrasena(const QString& number, const QString& supplier, const QString& currency);

} // namespace kelo
