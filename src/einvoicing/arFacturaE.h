#pragma once
#include "platform/reporting/ReportLayout.h"
#include "shell/shared/ExecText.h"

namespace kelo {

class ReportPreview;

// "Factura Especial": one special invoice on the upper half of a letter
// sheet, with the issuer's letterhead from the print data, the supplier, the
// certification strip, one band per line and the acceptance boxes.
class arFacturaE : public ReportLayout {
public:
    arFacturaE();

protected:
    void reportStart() override;
};

// "Exec zebGetFEL @Opcion = '09', @Numero=<n>,@Serie='<s>'".
ExecText specialInvoicePrintCommand(const QString& serie, int numero);

// "Guatemala, Viernes 5 de Febrero del 2021".
QString invoiceDateLine(const QDate& d);

// Prints one special invoice on arFacturaE and opens its preview; nullptr,
// with a message, when the server has no print data for it.
ReportPreview* ImprimirFacturaE(const QString& serie, int numero);

} // namespace kelo
