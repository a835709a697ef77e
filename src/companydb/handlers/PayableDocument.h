#pragma once
#include "EntryLines.h"
#include <cmath>

namespace kelo::companydb {

// A payable document (PagosCxPEnc) as the options read it.
struct PayableDocument {
    bool found = false;
    qint64 id = 0;           // IdCxP
    QString estado;          // P pending, V validated, A annulled
    QString supplier;        // IdProveedor
    QString supplierName;
    QString currency;        // IdMoneda
    bool creditNote = false; // of a credit-note type
    qint64 value = 0;        // cents, document currency
    qint64 balance = 0;      // Saldo, cents
    qint64 diario = 0;       // IdDiario of its posted entry, 0 none
    QString label;           // "FACTURA A-123"
    QString notes;           // Observaciones, trimmed
    Value fechaPol;
    EntryOwner owner;        // for its accounting lines
};

PayableDocument readPayableDocument(CompanyDb& db, qint64 idCxP);

// "FACTURA A-123": the type's name and the series and number.
QString documentLabel(const QString& type, const QString& serie, const QString& numero);

// The local value of the balance b of a document (cents of its currency):
// its amount itself in the local currency; in another currency the share of
// what its own entry credited to its payable account, so that the pieces
// taken of it (paid or liquidated) add up to that credit and its whole
// balance clears it.
struct DocumentLedger {
    bool local = true;
    qint64 value = 0;    // cents, document currency
    qint64 booked = 0;   // cents, local currency, credited to its payable account (debited by a credit note)
    qint64 localOf(qint64 b) const
    {
        if (local || value <= 0) return b;
        return std::llround(double(booked) * double(b) / double(value));
    }
    // What taking amount off the balance before clears of the payable account.
    qint64 localTaken(qint64 before, qint64 amount) const { return localOf(before) - localOf(before - amount); }
};

// The document's ledger on its payable account (doc.owner.payable).
DocumentLedger documentLedger(CompanyDb& db, const PayableDocument& doc);

// The lines of an entry whose debit and credit sides (local cents) differ by the rates
// they were valued at is balanced by one line on the company's
// exchange-difference account (parameter CuentaDiferencialCambiario). Adds
// nothing when they agree; answers why it cannot when the account is not
// set up ("" when done).
QString balanceByExchangeDifference(CompanyDb& db, std::vector<JournalLine>& lines, qint64 debit, qint64 credit,
                                    const QString& detail);

} // namespace kelo::companydb
