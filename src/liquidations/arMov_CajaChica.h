#pragma once
#include "platform/reporting/ReportLayout.h"
#include "shell/shared/ExecText.h"

namespace kelo {

class ReportPreview;

// "REPORTE DE CAJA CHICA": the documents of one petty-cash fund in landscape,
// grouped by their kind (the fund's own, those brought in) and within it by
// currency, with the sum of each currency.
class arMov_CajaChica : public ReportLayout {
public:
    arMov_CajaChica();

protected:
    void reportStart() override;
};

// Prints the fund's documents (zebGetPagosCxP option 29) with the fund's name.
ReportPreview* PrintPettyCash(const ExecText& command, const QString& fundName);

} // namespace kelo
