#pragma once
#include "platform/reporting/ReportLayout.h"

namespace kelo {

// "DETALLE DE ABONOS": per supplier, each payment with its bank data and,
// under it, the documents it paid.
class arRep_DetalleAbonos : public ReportLayout {
public:
    arRep_DetalleAbonos();

protected:
    void reportStart() override;
};

// "ESTADO DE CUENTA": per supplier, its charges and payments with the
// running balance from its opening balance; rows alternate white and grey.
class arRep_EstadoCuenta : public ReportLayout {
public:
    arRep_EstadoCuenta();

protected:
    void reportStart() override;

private:
    QColor m_rowColor;
};

// The page header and footer these two layouts share: logo, company, title
// and the range line lFechas above; pages, date, user below.
void addStatementPageHeader(ReportLayout& l, const QString& title, double height);
void addStatementPageFooter(ReportLayout& l);

} // namespace kelo
