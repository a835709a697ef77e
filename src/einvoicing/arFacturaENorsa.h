#pragma once
#include "platform/reporting/ReportLayout.h"
#include "shell/shared/ExecText.h"

namespace kelo {

class ReportPreview;

// The lines of a certified special invoice in the two-copy layouts: one
// band per line with its description and value.
class arFacturaENorsaDet : public ReportLayout {
public:
    arFacturaENorsaDet();
};

// "Factura Especial" printed as an original and a copy on one letter sheet,
// each half with the certifier's data and the QR code of the document's
// public page. The copy repeats every control of the original under the
// original's name followed by 2.
class arFacturaE2Copias : public ReportLayout {
public:
    enum class Firm { Norsa, Odrin, Quenta };
    explicit arFacturaE2Copias(Firm firm);
    Firm firm() const { return m_firm; }

protected:
    void reportStart() override;

private:
    void buildHalf(double top, bool original);
    Firm m_firm;
};

class arFacturaENorsa : public arFacturaE2Copias {
public:
    arFacturaENorsa() : arFacturaE2Copias(Firm::Norsa) {}
};
class arFacturaEOdrin : public arFacturaE2Copias {
public:
    arFacturaEOdrin() : arFacturaE2Copias(Firm::Odrin) {}
};
class arFacturaEQuenta : public arFacturaE2Copias {
public:
    arFacturaEQuenta() : arFacturaE2Copias(Firm::Quenta) {}
};

// "Exec zebGetFacturas2020 @Opcion='05', @Serie='<s>', @Numero=<n>" (header)
// and option '06' (lines).
ExecText twoCopyInvoiceCommand(const calls::Call& part, const QString& serie, int numero);

// The text of a printed invoice's QR code: the certifier's public page of
// documents followed by the uuid.
QString InvoiceQrText(const QString& uuid);

// Print one certified special invoice on its two-copy layout and open the
// preview; nullptr, with a message, when it cannot be printed (no print
// data, not certified, no QR code).
ReportPreview* ImprimirFacturaENorsa(const QString& serie, int numero);
ReportPreview* ImprimirFacturaEOdrin(const QString& serie, int numero);
ReportPreview* ImprimirFacturaEQuenta(const QString& serie, int numero);

} // namespace kelo
