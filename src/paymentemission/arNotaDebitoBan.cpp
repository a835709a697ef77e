/*
 * Builds the letter-size debit-note layout and two ways of running it: one for a bank movement and
 * one for an applied customs-duty payment. The title line and the bank-account line start empty,
 * so each runner creates a new layout, writes those two labels through control() and hands the
 * layout to OpenReport with its data command. The detail section prints one account and its
 * description per journal line, with the shared banklayout amount columns, signature footer and
 * page footer. The customs runner also relabels the payee row and replaces its bound value with
 * the declaration text.
 */
#include "arNotaDebitoBan.h"
#include "BankLayoutBlocks.h"
#include "calls/ServerCalls.h"
#include "shell/shared/ReportOpener.h"

namespace kelo {

using namespace banklayout;

arNotaDebitoBan::arNotaDebitoBan()
{
    caption = QStringLiteral("Nota de Debito");
    defaultFont = ReportFont{kArial, 10};
    page.paper = PageSetup::Letter;
    page.orientation = PageSetup::Orientation::Portrait;

    ReportSection& ph = pageHeader();
    // A height of 5700 twips holds Line5 at 5670. This header is taller than the voucher's 5235
    // because of the extra bank-number, Proveedor and Cuenta rows.
    ph.height = 5700;
    ph.addPicture(QStringLiteral("LogCorp"), 0, 0, 1440, 1440);
    ph.addLabel(QStringLiteral("NomCorp"), 1440, 0, 7920, 360, QString())
        .setFont(kArial, 11.5, true)
        .setAlign(Qt::AlignHCenter);
    ph.addLabel(QStringLiteral("lReporte"), 1440, 360, 7920, 360, QStringLiteral("NOTA DE DEBITO BANCARIA POR:"))
        .setFont(kNarrow, 12)
        .setAlign(Qt::AlignHCenter);
    // This label is blank until a runner sets it: PrintBankDebitNote writes its title argument
    // here, and PrintCustomsDebitNote writes NOTA DE DEBITO.
    ph.addLabel(QStringLiteral("lTransaccion"), 1440, 720, 7920, 360, QString())
        .setFont(kNarrow, 12)
        .setAlign(Qt::AlignHCenter);
    ph.addLabel(QStringLiteral("lBancoCuenta"), 1440, 1080, 7920, 360, QString())
        .setFont(kNarrow, 12)
        .setAlign(Qt::AlignHCenter);
    ph.addRectangle(QStringLiteral("Shape1"), 9360, 270, 1620, 900);
    ph.addLabel(QStringLiteral("lNumero"), 9360, 0, 1620, 270, QStringLiteral("NUMERO"))
        .setFont(QStringLiteral("Arial Black"), 10)
        .setAlign(Qt::AlignHCenter)
        .setBorder();
    // IdInterno fills the number box; the bank's own Numero prints beside the date under the label
    // Numero Banco.
    ph.addField(QStringLiteral("IdInterno"), 9450, 450, 1440, 450, QStringLiteral("IdInterno"))
        .setFont(kNarrow, 20.5)
        .setAlign(Qt::AlignHCenter);
    ph.addField(QStringLiteral("Firma"), 9360, 1170, 1620, 270, QStringLiteral("Firma"))
        .setFont(kNarrow, 8.5)
        .setAlign(Qt::AlignHCenter)
        .setBorder();
    ph.addLine(QStringLiteral("Line1"), 0, 1800, 10980, 1800);
    ph.addLine(QStringLiteral("Line2"), 1440, 1800, 1440, 5040);

    dataRow(ph, QStringLiteral("lFecha"), QStringLiteral("Fecha:"), QStringLiteral("Fecha"), 1980, 2610,
            QStringLiteral("dd-mmm-yy"));
    // A vertical rule runs from the header line at 1800 down to 2340, dividing the date on the
    // left from the bank number on the right.
    ph.addLine(QStringLiteral("Line3"), 5580, 1800, 5580, 2340);
    ph.addLabel(QStringLiteral("lNumeroBanco"), 4320, 1980, 1260, 270, QStringLiteral("Numero Banco:")).setFont(kNarrow, 10);
    ph.addField(QStringLiteral("Numero"), 5670, 1980, 2610, 270, QStringLiteral("Numero")).setFont(kNarrow, 10);
    dataRow(ph, QStringLiteral("lProveedor"), QStringLiteral("Proveedor:"), QStringLiteral("Proveedor"), 2340, 9360);
    dataRow(ph, QStringLiteral("lCuenta"), QStringLiteral("Cuenta:"), QStringLiteral("Cuenta"), 2700, 9360);
    // PrintCustomsDebitNote finds this label and the field below by these exact names to relabel
    // and rebind them, so renaming either one breaks the customs note.
    ph.addLabel(QStringLiteral("lblNombreChequeCuenta"), 90, 3060, 1350, 270, QStringLiteral("A Nombre de:"))
        .setFont(kNarrow, 10);
    ph.addField(QStringLiteral("fNombreChequeCuenta"), 1530, 3060, 9360, 270, QStringLiteral("NombreChequeCuenta"))
        .setFont(kNarrow, 10);
    dataRow(ph, QStringLiteral("lMoneda"), QStringLiteral("Moneda:"), QStringLiteral("Moneda"), 3420, 2610);
    dataRow(ph, QStringLiteral("lValor"), QStringLiteral("Valor:"), QStringLiteral("Valor"), 3780, 1800,
            QStringLiteral("#,##0.00"))
        .setAlign(Qt::AlignRight);
    ph.addLabel(QStringLiteral("lObservaciones"), 90, 4140, 1350, 270, QStringLiteral("Observaciones:")).setFont(kNarrow, 10);
    ph.addField(QStringLiteral("Observaciones"), 1530, 4140, 9360, 810, QStringLiteral("Observaciones")).setFont(kNarrow, 10);
    ph.addLine(QStringLiteral("Line4"), 0, 5040, 10890, 5040);
    columnHeadings(ph, 5490, 1440);
    ph.addLine(QStringLiteral("Line5"), 0, 5670, 10890, 5670);

    ReportSection& d = detail();
    d.height = 180;
    // Each line has a single account column, where the voucher has separate debit and credit
    // columns; the description starts at 1440.
    d.addField(QStringLiteral("fIdCuenta"), 0, 0, 1350, 180, QStringLiteral("IdCuenta")).setFont(kNarrow, 8.5);
    d.addField(QStringLiteral("fCuentaConta"), 1440, 0, 6840, 180, QStringLiteral("CuentaConta")).setFont(kNarrow, 8.5);
    amountFields(d);
    formatAccountsOnFormat(d, {QStringLiteral("fIdCuenta")});

    signatureFooter(reportFooter(), 1560);
    banklayout::pageFooter(this->pageFooter(), 900);
}

void arNotaDebitoBan::reportStart() { page.setMargins(360, 360, 720, 720); }

ExecText debitNoteCommand(qint64 idMovBanco)
{
    return ExecText::call(calls::GetBancosMovimientos::DebitNotePrint, QStringLiteral(" = "))
        .num(QStringLiteral("IdTabla"), double(idMovBanco));
}

// Both label texts are set before OpenReport runs the layout; the labels have no data binding, so
// without this step they would print blank.
ReportPreview* PrintBankDebitNote(const ExecText& command, const QString& title, const QString& accountLine)
{
    auto rpt = std::make_shared<arNotaDebitoBan>();
    rpt->control(QStringLiteral("lTransaccion")).setText(title);
    rpt->control(QStringLiteral("lBancoCuenta")).setText(accountLine);
    return OpenReport(rpt, command);
}

ExecText customsDebitNoteCommand(qint64 idMovBanco)
{
    return ExecText::call(calls::GetPagosImpuestos::DebitNotePrint, QStringLiteral(" = "))
        .num(QStringLiteral("IdTabla"), double(idMovBanco));
}

// The declaration replaces the payee and prints as plain text under the label Poliza SAT. The rest
// of the sheet comes from the customs-payment query keyed by the movement id.
ReportPreview* PrintCustomsDebitNote(qint64 idMovBanco, const QString& declaration, const QString& accountLine)
{
    auto rpt = std::make_shared<arNotaDebitoBan>();
    rpt->control(QStringLiteral("lTransaccion")).setText(QStringLiteral("NOTA DE DEBITO"));
    rpt->control(QStringLiteral("lBancoCuenta")).setText(accountLine);
    rpt->control(QStringLiteral("lblNombreChequeCuenta")).setText(QStringLiteral("Poliza SAT"));
    // The caller's text stands: the field is unbound from the payee column.
    ReportControl& payee = rpt->control(QStringLiteral("fNombreChequeCuenta"));
    payee.dataField.clear();
    payee.setText(declaration);
    return OpenReport(rpt, customsDebitNoteCommand(idMovBanco));
}

} // namespace kelo
