#pragma once
#include "platform/reporting/ReportLayout.h"
#include "shell/shared/ExecText.h"
#include "platform/data/RowSet.h"

namespace kelo {

class ReportPreview;

// "Factura Especial": one special invoice on the upper half of a letter
// sheet, with the issuer's letterhead from the print data, the supplier, the
// certification strip, one band per line and the acceptance boxes.
class arFacturaE : public ReportLayout {
public:
    arFacturaE();

protected:
    // The one-copy family: the general design, and the older path's, which
    // has the authorisation lines instead of the certification strip.
    enum class Design { General, Pelmar };
    explicit arFacturaE(Design design);
    void reportStart() override;
};

// "Factura Especial": arFacturaE with one firm's fixed letterhead.
class arFacturaELusar : public arFacturaE {
public:
    arFacturaELusar();
};

// The older certification path's invoice: the one-copy design with one
// firm's letterhead, the GFACE's series, number and authorisation code and
// the two resolution lines. Its preview is captioned as the invoice it is.
class arNCePelmar : public arFacturaE {
public:
    arNCePelmar();
};

// The currency of a printed invoice, from its print data's columns Moneda
// (ISO code), Signo and NombreMoneda; quetzales when the data do not say.
struct InvoiceCurrency {
    QString code = QStringLiteral("GTQ");
    QString sign = QStringLiteral("Q");
    QString name = QStringLiteral("QUETZALES");
    bool local() const { return code == QLatin1String("GTQ"); }
};
InvoiceCurrency invoiceCurrency(const RowSet& printData);

// "Exec zebGetFEL @Opcion = '09', @Numero=<n>,@Serie='<s>'".
ExecText specialInvoicePrintCommand(const QString& serie, int numero);

// "Guatemala, Viernes 5 de Febrero del 2021".
QString invoiceDateLine(const QDate& d);

// "Exec zebGetEDocumento @Opcion = '08', @Numero=<n>,@Serie='<s>'".
ExecText olderPathPrintCommand(const QString& serie, int numero);

// Print one special invoice on its layout and open the preview; nullptr,
// with a message, when the server has no print data for it.
ReportPreview* ImprimirFacturaE(const QString& serie, int numero);
ReportPreview* ImprimirFacturaELusar(const QString& serie, int numero);
ReportPreview* ImprimirFACE(const QString& serie, int numero);

} // namespace kelo
