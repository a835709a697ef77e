#pragma once
#include "platform/reporting/ReportLayout.h"
#include "shell/shared/ExecText.h"

namespace kelo {

class ReportPreview;

// "NOTA DE DEBITO BANCARIA POR:": one bank movement with its journal entry,
// on letter paper. The caller sets the title line (lTransaccion), the
// account line (lBancoCuenta) and the data command of dcRepo.
class arNotaDebitoBan : public ReportLayout {
public:
    arNotaDebitoBan();

protected:
    void reportStart() override;
};

// The debit-note data of a movement issued from the emission screen.
ExecText debitNoteCommand(qint64 idMovBanco);

// Runs the debit note of a movement into its preview with the company's
// name and logo and the user. nullptr when its data could not be read (the
// user has been told).
ReportPreview* PrintBankDebitNote(const ExecText& command, const QString& title, const QString& accountLine);

// The debit note of an applied customs-duty payment: titled "NOTA DE
// DEBITO", with the declaration's summary under "Poliza SAT" in place of the
// payee.
ExecText customsDebitNoteCommand(qint64 idMovBanco);
ReportPreview* PrintCustomsDebitNote(qint64 idMovBanco, const QString& declaration, const QString& accountLine);

} // namespace kelo
