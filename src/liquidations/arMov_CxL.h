#pragma once
#include "platform/reporting/ReportLayout.h"
#include "shell/shared/ExecText.h"

namespace kelo {

class ReportPreview;

// "LIQUIDACION DE DOCUMENTOS": one advance with the documents set against it,
// each (grouped on IdCxL) with its accounting lines and their sums. Its rows
// come from "Exec zebGetPagosCxL @Opcion = '05', @IdPago=<id>"; the account
// codes are poured into the company's account mask as each line is laid out.
class arMov_CxL : public ReportLayout {
public:
    arMov_CxL();

protected:
    void reportStart() override;
};

ExecText liquidationPrintCommand(const QString& idPago);

// Prints one advance's liquidation in its preview ("Cuenta por Liquidar");
// nullptr when its data could not be read (the user has been told).
ReportPreview* PrintLiquidation(const QString& idPago);

} // namespace kelo
