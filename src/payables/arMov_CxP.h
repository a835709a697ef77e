#pragma once
#include "platform/reporting/ReportLayout.h"
#include "shell/shared/ExecText.h"

namespace kelo {

class ReportPreview;

// "INGRESO DE DOCUMENTOS CUENTA POR PAGAR": one validated payable document
// with the journal entry its validation posted, on letter paper. Its rows
// come from "Exec zebGetPagosCxP @Opcion='31', @IdCxP=<id>"; the account
// codes are poured into the company's account mask as each line is laid out.
class arMov_CxP : public ReportLayout {
public:
    arMov_CxP();

protected:
    void reportStart() override;

private:
    void buildPageHeader();
    // The lines of the entry and their totals.
    void buildLines();
    void buildPageFooter();
};

// The data command of a payable document.
ExecText payableDocumentCommand(qint64 idCxP);

// Prints one payable document the way every caller does: a fresh arMov_CxP
// with the company's name and the user, run and shown in its preview window.
// nullptr when its data could not be read (the user has been told).
ReportPreview* PrintPayableDocument(qint64 idCxP);

} // namespace kelo
