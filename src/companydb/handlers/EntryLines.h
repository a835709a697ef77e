#pragma once
#include "Posting.h"

// The accounting lines (PagosCxPDet) that a payable document, of a receipt
// or entered directly, is given before its entry is posted.

namespace kelo::companydb {

// The document whose accounting lines are built: a receipt's document line
// (lines keyed by IdContrasenaDet, not yet of a payable document) or a
// payable document (lines keyed by IdCxP).
struct EntryOwner {
    enum Kind { ReceiptLine, PayableDocument };
    Kind kind = ReceiptLine;
    qint64 id = 0;
    qint64 value = 0;      // cents, document currency
    QString taxed;         // the type's Impuesto
    double rate = 1;       // to local currency
    QString payable;       // supplier's payable account
};

// One line of the user becomes the lines of the entry: the expense or
// account (exempt value plus the taxed value less VAT), the VAT of the taxed
// value, and the supplier's payable account for the whole, in local
// currency. Runs inside the caller's transaction; the answer is the Error row.
RowSet addEntryLines(CompanyDb& db, const EntryOwner& owner, const Params& p);

// Why the owner's entry cannot be posted; empty when it can: it has lines,
// its Debe and Haber agree, and its values add up to the document's value.
QString entryLinesProblem(CompanyDb& db, const EntryOwner& owner);

// The owner's lines as the lines of its journal entry, in the order shown.
std::vector<JournalLine> entryJournalLines(CompanyDb& db, const EntryOwner& owner);

// A receipt line's accounting lines pass to the payable document made of it.
void moveEntryLinesToDocument(CompanyDb& db, qint64 idContrasenaDet, qint64 idCxP);

} // namespace kelo::companydb
