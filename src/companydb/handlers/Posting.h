#pragma once
#include "companydb/CompanyDb.h"
#include <vector>

// Posting of journal entries (ContaDiario, ContaDiarioDet): the one routine
// every option that books an entry goes through.
//
//   JournalEntry e;
//   e.kind = "CP";                        // IdTipoPartida
//   e.date = dayValue(...);               // Fecha, the day alone
//   e.detail = "...";                     // Detalle
//   e.originId = Value::number(idCxP);    // IdOrigen, when already known
//   e.user = user;                        // IdUsuarioCrea
//   e.lines.push_back({account, debeCents, haberCents});
//   const PostedEntry posted = postJournalEntry(db, e);
//
// The entry gets the next number of its kind, its lines are numbered 1..n in
// the order given, and Debe and Haber must add up to the same amount (whole
// cents of local currency). The routine runs inside the caller's transaction
// (it opens one when there is none), so an option that fails after posting
// leaves no entry behind; a refused entry raises DbError.

namespace kelo::companydb {

struct JournalLine {
    QString account;     // IdCuenta
    qint64 debe = 0;     // cents, local currency
    qint64 haber = 0;
    QString branch;      // IdSucursal ("" none)
    QString centre;      // IdCentroCosto
    QString section;     // IdSeccion
    QString detail;      // Detalle of the line
};

struct JournalEntry {
    QString kind;                             // IdTipoPartida
    Value date;                               // Fecha
    QString detail;                           // Detalle
    QString origin = QStringLiteral("CXP");   // Origen
    Value originId;                           // IdOrigen; null until known (setJournalEntryOrigin)
    QString user;                             // IdUsuarioCrea
    std::vector<JournalLine> lines;
};

struct PostedEntry {
    qint64 id = 0;       // IdDiario
    qint64 number = 0;   // Numero within the kind
};

PostedEntry postJournalEntry(CompanyDb& db, const JournalEntry& entry);

// IdOrigen of an entry posted before its origin had a key.
void setJournalEntryOrigin(CompanyDb& db, qint64 idDiario, const Value& originId);

// The lines of a posted entry, in their order (for a reversal: swap Debe and Haber).
std::vector<JournalLine> journalEntryLines(CompanyDb& db, qint64 idDiario);

} // namespace kelo::companydb
