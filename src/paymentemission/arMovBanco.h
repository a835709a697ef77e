#pragma once
#include "platform/reporting/ReportLayout.h"
#include "shell/shared/ExecText.h"

namespace kelo {

class ReportPreview;

// The voucher of an issued bank document with its journal entry, on letter
// paper; the account of a credit line stands a quarter inch to the right of
// that of a debit line.
class arMovBanco : public ReportLayout {
public:
    arMovBanco();

protected:
    void reportStart() override;
};

ExecText bankVoucherCommand(qint64 idMovBanco);

// Runs the voucher of a movement into its preview; nullptr when its data
// could not be read (the user has been told).
ReportPreview* PrintBankVoucher(qint64 idMovBanco);

} // namespace kelo
