#pragma once
#include "platform/reporting/ReportLayout.h"
#include "shell/shared/ExecText.h"

namespace kelo {

class ReportPreview;

// "DIARIO DE PARTIDAS": the journal entries of a validated receipt, one group
// per entry (IdDiario) with its number, date and audit data, its lines, its
// sums and its detail, and the sums of the whole report at the end.
class arDiario : public ReportLayout {
public:
    arDiario();

protected:
    void reportStart() override;
};

// The journal data of a receipt.
ExecText receiptJournalCommand(const QString& receiptNumber);

// Shows the journal of a validated receipt in its preview window, in front.
// nullptr when its data could not be read (the user has been told).
ReportPreview* ImprimirPolizaContrasena(const QString& receiptNumber, const QString& supplier,
                                        const QString& currency);

} // namespace kelo
