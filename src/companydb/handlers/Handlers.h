#pragma once

namespace kelo::companydb {

// Procedure options answered in C++ rather than SQL; each subsystem's file
// registers its own through CompanyDb::registerHandler.
void registerShellHandlers();
void registerPayablesHandlers();
void registerDocumentHandlers();
void registerPettyCashHandlers();
void registerLiquidationDocumentHandlers();
void registerAdjustmentHandlers();
void registerBankHandlers();
void registerEmissionHandlers();
void registerPaymentRequestHandlers();
void registerPaymentValidationHandlers();
void registerAdvanceHandlers();
void registerEInvoicingHandlers();
void registerSpecialInvoiceHandlers();
void registerCustomsHandlers();
void registerLiquidationHandlers();
void registerReportHandlers();

inline void registerBuiltinHandlers()
{
    registerShellHandlers();
    registerPayablesHandlers();
    registerDocumentHandlers();
    registerPettyCashHandlers();
    registerLiquidationDocumentHandlers();
    registerAdjustmentHandlers();
    registerBankHandlers();
    registerEmissionHandlers();
    registerPaymentRequestHandlers();
    registerPaymentValidationHandlers();
    registerAdvanceHandlers();
    registerEInvoicingHandlers();
    registerSpecialInvoiceHandlers();
    registerCustomsHandlers();
    registerLiquidationHandlers();
    registerReportHandlers();
}

} // namespace kelo::companydb
