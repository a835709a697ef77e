#pragma once

namespace kelo::companydb {

// Procedure options answered in C++ rather than SQL; each subsystem's file
// registers its own through CompanyDb::registerHandler.
void registerShellHandlers();
void registerPayablesHandlers();
void registerDocumentHandlers();
void registerAdjustmentHandlers();
void registerBankHandlers();
void registerEmissionHandlers();
void registerPaymentRequestHandlers();
void registerAdvanceHandlers();
void registerPaymentValidationHandlers();
void registerEInvoicingHandlers();
void registerSpecialInvoiceHandlers();

inline void registerBuiltinHandlers()
{
    registerShellHandlers();
    registerPayablesHandlers();
    registerDocumentHandlers();
    registerAdjustmentHandlers();
    registerBankHandlers();
    registerEmissionHandlers();
    registerPaymentRequestHandlers();
    registerAdvanceHandlers();
    registerPaymentValidationHandlers();
    registerEInvoicingHandlers();
    registerSpecialInvoiceHandlers();
}

} // namespace kelo::companydb
