#pragma once
#include "Posting.h"
#include <cmath>
#include <vector>

// An authorised advance request on its way to payment: its payment data,
// its accounting validation and the two entries it posts. The provision
// (posted by the validation) takes the advance to the supplier's advances
// account against its payable account; the payment (posted by the issue of
// the bank movement) pays the payable account and the commission from the
// bank account. Both at the advance's rate: the current one until it is
// validated, the one fixed by the validation after.

namespace kelo::companydb {

struct Advance {
    bool found = false;
    qint64 id = 0;
    QString estado;
    bool isGroup = false;
    qint64 group = 0;           // the group it is a member of
    QString supplier, supplierName;
    QString currency, currencyName;
    qint64 value = 0;           // cents, the advance's currency
    double rate = 1;            // local currency per unit
    qint64 idTipoPago = 0;
    QString formName, handling, tpConta;
    qint64 idCuentaPago = 0;
    QString destination;        // the destination account as the lists show it
    QString payee, noNegociable;
    qint64 idBancoCuenta = 0;
    QString bankAccountText;    // "BANCO - number (currency)"
    QString bankLedger;         // ledger account of the paying account
    qint64 commission = 0;      // cents, the advance's currency
    bool dataSaved = false;     // its payment data were saved (FechaDatos)
    bool validated = false;
    qint64 provisionEntry = 0;  // IdDiario of the provision
    bool issued = false;
    QString advancesAccount, payableAccount;

    qint64 local(qint64 c) const { return std::llround(double(c) * rate); }
};

Advance readAdvance(CompanyDb& db, qint64 idPago);

// Why the advance cannot be validated; empty when it can.
QString advanceValidationRefusal(const Advance& a);

// The lines of an advance's entry, or why they cannot be built.
struct AdvanceEntry {
    QString problem;
    std::vector<JournalLine> lines;
};
AdvanceEntry advancePaymentEntry(CompanyDb& db, const Advance& a);
AdvanceEntry advanceProvisionEntry(const Advance& a);

// Back to "Gastos Autorizados": the provision is reversed and the validation
// cleared (the payment data stay). Runs inside the caller's transaction.
void releaseAdvanceValidation(CompanyDb& db, const Advance& a);

// The ledger account of bank commissions (parameter CuentaComisionBanco); empty when none.
QString bankCommissionAccount(CompanyDb& db);

} // namespace kelo::companydb
