#pragma once
#include "platform/reporting/ReportLayout.h"
#include "shell/shared/ExecText.h"

namespace kelo {

class ReportPreview;

// "SOLICITUD DE ANTICIPOS": one framed block per authorised advance request,
// with the request's data and the signatures of who asked for the
// authorisation and who gave it. Its rows come from
// "Exec zebGetPagosSolicitudes @Opcion='15', @Solicitudes='<numbers>'".
class arMov_PagosSolicitudes : public ReportLayout {
public:
    arMov_PagosSolicitudes();

protected:
    void reportStart() override;
};

// Prints the requests of a list of numbers ("12,15") the way the request
// list does: logo, company name and user set, run and shown in its preview.
ReportPreview* PrintAdvanceRequests(const QString& numbers);

} // namespace kelo
