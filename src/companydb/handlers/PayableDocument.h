#pragma once
#include "EntryLines.h"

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

} // namespace kelo::companydb
