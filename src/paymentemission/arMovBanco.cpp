/*
 * Builds the letter-size voucher layout of an issued bank document and runs it against the
 * server's voucher query for one movement. The constructor lays out a page header with the logo,
 * the company name, the document's transaction, bank and account, a boxed number and the entry's
 * column headings. The detail section prints one journal line per record. The shared banklayout
 * blocks add the amounts, the signature footer and the page footer. bankVoucherCommand builds the
 * data call keyed by the movement's IdTabla, and PrintBankVoucher pairs a new layout with that
 * call through OpenReport.
 */
#include "arMovBanco.h"
#include "BankLayoutBlocks.h"
#include "calls/ServerCalls.h"
#include "shell/shared/ReportOpener.h"

namespace kelo {

using namespace banklayout;

arMovBanco::arMovBanco()
{
    caption = QStringLiteral("Documento Bancario");
    defaultFont = ReportFont{kArial, 10};
    page.paper = PageSetup::Letter;
    page.orientation = PageSetup::Orientation::Portrait;

    ReportSection& ph = pageHeader();
    // Positions are in twips, 1440 to the inch. A height of 5235 leaves room for Line4 at 5220,
    // the lowest control in this header.
    ph.height = 5235;
    ph.addPicture(QStringLiteral("LogCorp"), 0, 0, 1440, 1440);
    ph.addLabel(QStringLiteral("NomCorp"), 1440, 0, 7200, 360, QString())
        .setFont(kArial, 11.5, true)
        .setAlign(Qt::AlignHCenter);
    int n = 0;
    // Transaccion, Banco and Cuenta stack under the company name at y = 360, 630 and 900, each 270
    // high, as n counts 0, 1 and 2.
    for (const QString& column : {QStringLiteral("Transaccion"), QStringLiteral("Banco"), QStringLiteral("Cuenta")})
        ph.addField(column, 1440, 360 + 270 * n++, 7200, 270, column).setFont(kNarrow, 12).setAlign(Qt::AlignHCenter);
    // In the number box, the NUMERO label takes the 270 twips above the rectangle, and Firma
    // starts at 1170, just under the rectangle's bottom at 270 + 900.
    ph.addRectangle(QStringLiteral("Shape1"), 8640, 270, 2340, 900);
    ph.addLabel(QStringLiteral("lNumero"), 8640, 0, 2340, 270, QStringLiteral("NUMERO"))
        .setFont(QStringLiteral("Arial Black"), 10)
        .setAlign(Qt::AlignHCenter)
        .setBorder();
    ph.addField(QStringLiteral("Numero"), 8730, 540, 2160, 360, QStringLiteral("Numero"))
        .setFont(kNarrow, 14.5)
        .setAlign(Qt::AlignHCenter);
    ph.addField(QStringLiteral("Firma"), 8640, 1170, 2340, 270, QStringLiteral("Firma"))
        .setFont(kNarrow, 8.5)
        .setAlign(Qt::AlignHCenter)
        .setBorder();
    ph.addLine(QStringLiteral("Line1"), 0, 1800, 10980, 1800);
    ph.addLine(QStringLiteral("Line2"), 1440, 1800, 1440, 4680);
    dataRow(ph, QStringLiteral("lFecha"), QStringLiteral("Fecha:"), QStringLiteral("Fecha"), 1980, 2610,
            QStringLiteral("dd-mmm-yy"));
    dataRow(ph, QStringLiteral("lNombre"), QStringLiteral("A Nombre de:"), QStringLiteral("NombreChequeCuenta"), 2340, 9360);
    dataRow(ph, QStringLiteral("lMoneda"), QStringLiteral("Moneda:"), QStringLiteral("Moneda"), 2700, 2610);
    dataRow(ph, QStringLiteral("lValor"), QStringLiteral("Valor:"), QStringLiteral("Valor"), 3060, 1800,
            QStringLiteral("#,##0.00"))
        .setAlign(Qt::AlignRight);
    ph.addLabel(QStringLiteral("lObservaciones"), 90, 3420, 1350, 270, QStringLiteral("Observaciones:")).setFont(kNarrow, 10);
    ph.addField(QStringLiteral("fObservaciones"), 1530, 3420, 9360, 810, QStringLiteral("Observaciones")).setFont(kNarrow, 10);
    ph.addLabel(QStringLiteral("lUsuarioFecha"), 0, 4320, 1440, 270, QStringLiteral("Usuario y Fecha:")).setFont(kNarrow, 10);
    ph.addField(QStringLiteral("fIdUsuarioAplica"), 1530, 4320, 1620, 270, QStringLiteral("IdUsuarioAplica"))
        .setFont(kNarrow, 10);
    ph.addField(QStringLiteral("fFechaAplica"), 3330, 4320, 2430, 270, QStringLiteral("FechaAplica"),
                QStringLiteral("DD-MMM-YYYY HH:MM:SSampm"))
        .setFont(kNarrow, 10);
    ph.addLine(QStringLiteral("Line3"), 0, 4680, 10890, 4680);
    columnHeadings(ph, 5040, 1710);
    ph.addLine(QStringLiteral("Line4"), 0, 5220, 10890, 5220);

    ReportSection& d = detail();
    d.height = 180;
    d.addField(QStringLiteral("fIdCuentaDebe"), 0, 0, 1350, 180, QStringLiteral("IdCuentaDebe")).setFont(kNarrow, 8.5);
    // The credit account starts 360 twips (360 / 1440 = a quarter inch) right of the debit
    // account, so each line's indent shows its side.
    d.addField(QStringLiteral("fIdCuentaHaber"), 360, 0, 1350, 180, QStringLiteral("IdCuentaHaber")).setFont(kNarrow, 8.5);
    d.addField(QStringLiteral("fCuentaConta"), 1710, 0, 6570, 180, QStringLiteral("CuentaConta")).setFont(kNarrow, 8.5);
    amountFields(d);
    formatAccountsOnFormat(d, {QStringLiteral("fIdCuentaDebe"), QStringLiteral("fIdCuentaHaber")});

    signatureFooter(reportFooter(), 1515);
    banklayout::pageFooter(this->pageFooter(), 810);
}

// Sets the page margins when the report starts: two of 360 twips and two of 720.
void arMovBanco::reportStart() { page.setMargins(360, 360, 720, 720); }

ExecText bankVoucherCommand(qint64 idMovBanco)
{
    // The movement id goes to the server as IdTabla, the same key that the documents grid keeps in
    // its hidden column 1.
    return ExecText::call(calls::GetBancosMovimientos::VoucherPrint, QStringLiteral(" = "))
        .num(QStringLiteral("IdTabla"), double(idMovBanco));
}

ReportPreview* PrintBankVoucher(qint64 idMovBanco)
{
    return OpenReport(std::make_shared<arMovBanco>(), bankVoucherCommand(idMovBanco));
}

} // namespace kelo
