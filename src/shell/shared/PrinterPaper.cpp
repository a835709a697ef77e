#include "PrinterPaper.h"
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <cmath>
#include <memory>

namespace kelo {

int PaperLengthTenthsMm(double inches)
{
    if (!std::isfinite(inches)) return 0;
    const double t = std::round(inches * 254.0);
    if (t <= 0) return 0;
    // The length is a 16-bit field on the drivers.
    return t > 32767 ? 32767 : int(t);
}

void SetPrinterPaperLength(QWidget* window, double inches, QPrinter* printer)
{
    Q_UNUSED(window);
    const int length = PaperLengthTenthsMm(inches);
    // No sensible length leaves the printer as it is; the caller prints anyway.
    if (length <= 0) return;
    std::unique_ptr<QPrinter> own;
    if (!printer) {
        own = std::make_unique<QPrinter>();
        printer = own.get();
    }
    const QPageSize size(QSizeF(203.2, length / 10.0), QPageSize::Millimeter, QStringLiteral("Cheque"),
                         QPageSize::ExactMatch);
    if (!size.isValid()) return;
    printer->setPageOrientation(QPageLayout::Portrait);
    printer->setPageSize(size);
}

} // namespace kelo
