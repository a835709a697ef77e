#pragma once
#include "platform/reporting/ReportLayout.h"
#include <memory>

namespace kelo {

class CurrencyTotals;

// "DETALLE DE ABONOS": per supplier, each payment with its bank data and,
// under it, the documents it paid; the documents' totals per currency for
// each supplier and for the report.
class arRep_DetalleAbonos : public ReportLayout {
public:
    arRep_DetalleAbonos();

protected:
    void reportStart() override;

private:
    std::shared_ptr<CurrencyTotals> m_supplierTotals;
    std::shared_ptr<CurrencyTotals> m_totals;
};

// "ESTADO DE CUENTA": per supplier, its charges and payments with the
// running balance from its opening balance, closed by the supplier's totals
// and its final balance; the report's totals in its currency at the end.
// Rows alternate white and grey.
class arRep_EstadoCuenta : public ReportLayout {
public:
    arRep_EstadoCuenta();

protected:
    void reportStart() override;

private:
    QColor m_rowColor;
    double m_closing = 0;        // the running balance of the last row printed
    qint64 m_closingCents = 0;   // the final balances of the suppliers printed
};

// The page header and footer these two layouts share: logo, company, title
// and the range line lFechas above; pages, date, user below.
void addStatementPageHeader(ReportLayout& l, const QString& title, double height);
void addStatementPageFooter(ReportLayout& l);

} // namespace kelo
