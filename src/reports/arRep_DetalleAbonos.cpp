#include "arRep_DetalleAbonos.h"
#include "ReportExport.h"
#include "arRep_CxP.h"
#include "platform/format/DisplayFormat.h"
#include <QMap>
#include <array>
#include <cmath>
#include <memory>

namespace kelo {

namespace {

const QString kNarrow = QStringLiteral("Arial Narrow");
const QString kArial = QStringLiteral("Arial");
const QString kAmount = QStringLiteral("#,##0.00");
const QString kBalance = QStringLiteral("##,##0.00");

void bold(ReportSection& s, const QString& name, double left, double top, double width, const QString& text,
          Qt::Alignment align = Qt::AlignLeft)
{
    s.addLabel(name, left, top, width, 180, text).setBold().setAlign(align);
}

QString amount(qint64 cents) { return DisplayFormat::number(double(cents) / 100.0, kAmount); }

qint64 toCents(const Value& v) { return v.isNull() ? 0 : std::llround(v.toDouble() * 100.0); }

// A totals line: caption, then a currency, an applied amount and a total
// per line, each growing with the currencies it shows.
void totalsBlock(ReportSection& s, const QString& suffix, const QString& caption)
{
    s.addLabel(QStringLiteral("lTotal") + suffix, 0, 60, 1500, 180, caption).setBold();
    s.addLabel(QStringLiteral("tMoneda") + suffix, 1530, 60, 1500, 180, QString()).setBold().setCanGrow();
    s.addLabel(QStringLiteral("tValor") + suffix, 3060, 60, 900, 180, QString()).setBold().setAlign(Qt::AlignRight).setCanGrow();
    s.addLabel(QStringLiteral("tTotal") + suffix, 5040, 60, 900, 180, QString()).setBold().setAlign(Qt::AlignRight).setCanGrow();
    s.addLine(QStringLiteral("lnTotal") + suffix, 3060, 30, 5940, 30);
}

} // namespace

// What the paid documents add up to, per currency of their payments: the
// amounts applied in that currency and their totals in local currency.
class CurrencyTotals {
public:
    void add(const QString& currency, const Value& applied, const Value& total)
    {
        Sums& s = m_sums[currency];
        s.applied += toCents(applied);
        s.total += toCents(total);
    }
    void clear() { m_sums.clear(); }
    // One line per currency, in the three columns that show them.
    void show(ReportSection& s, const QString& currencies, const QString& applied, const QString& totals) const
    {
        QStringList c, a, t;
        for (auto it = m_sums.cbegin(); it != m_sums.cend(); ++it) {
            c << it.key();
            a << amount(it->applied);
            t << amount(it->total);
        }
        s.find(currencies)->setText(c.join(QLatin1Char('\n')));
        s.find(applied)->setText(a.join(QLatin1Char('\n')));
        s.find(totals)->setText(t.join(QLatin1Char('\n')));
    }

private:
    struct Sums {
        qint64 applied = 0;
        qint64 total = 0;
    };
    QMap<QString, Sums> m_sums;
};

void addStatementPageHeader(ReportLayout& l, const QString& title, double height)
{
    ReportSection& ph = l.pageHeader();
    ph.height = height;
    ph.addPicture(QStringLiteral("LogCorp"), 0, 0, 1440, 1440);
    ph.addLabel(QStringLiteral("NomCorp"), 1530, 0, 8000, 330, QString()).setFont(kArial, 14, true);
    ph.addLabel(QStringLiteral("lTitulo"), 1530, 360, 8000, 300, title).setFont(kArial, 12, true);
    ph.addLabel(QStringLiteral("lFechas"), 1530, 690, 8000, 240, QString()).setFont(kArial, 10);
}

void addStatementPageFooter(ReportLayout& l)
{
    ReportSection& pf = l.pageFooter();
    pf.height = 540;
    pf.addLine(QStringLiteral("lnPie"), 0, 15, 10440, 15);
    pf.addLabel(QStringLiteral("lPie"), 0, 60, 1800, 180, QStringLiteral("Kelo - Cuentas por Pagar")).setFont(kArial, 6);
    pf.addField(QStringLiteral("fReportDate"), 5400, 60, 1800, 180, QStringLiteral("REPORTDATE"),
                QStringLiteral("dd-MMM-yyyy   HH:MM:SS"))
        .setFont(kArial, 6);
    pf.addLabel(QStringLiteral("lUsuario"), 7200, 60, 1440, 180, QString()).setFont(kArial, 6);
    pf.addLabel(QStringLiteral("lPagina"), 8730, 60, 540, 180, QStringLiteral("PAGINA:")).setFont(kArial, 6);
    pf.addPageNumber(QStringLiteral("fPagina"), 9270, 60, 450, 180).setFont(kArial, 6);
    pf.addLabel(QStringLiteral("lDe"), 9720, 60, 270, 180, QStringLiteral("DE:")).setFont(kArial, 6);
    pf.addPageCount(QStringLiteral("fPaginas"), 9990, 60, 450, 180).setFont(kArial, 6);
}

arRep_DetalleAbonos::arRep_DetalleAbonos()
    : m_supplierTotals(std::make_shared<CurrencyTotals>()), m_totals(std::make_shared<CurrencyTotals>())
{
    caption = QStringLiteral("Detalle de Abonos");
    defaultFont = ReportFont{kNarrow, 8};
    page.setMargins(720);
    addStatementPageHeader(*this, QStringLiteral("DETALLE DE ABONOS"), 1530);

    ReportGroup& gp = addGroup(QStringLiteral("ghProveedor"), QStringLiteral("gfProveedor"), QStringLiteral("IdProveedor"));
    gp.header->height = 270;
    gp.header->addField(QStringLiteral("fIdProveedor"), 0, 45, 800, 200, QStringLiteral("IdProveedor")).setFont(kNarrow, 9, true);
    gp.header->addField(QStringLiteral("fProveedor"), 840, 45, 9600, 200, QStringLiteral("Proveedor")).setFont(kNarrow, 9, true);
    gp.header->repeat = true;

    ReportGroup& gd = addGroup(QStringLiteral("ghDetalle"), QStringLiteral("gfDetalle"), QStringLiteral("IdCxP"));
    ReportSection& gh = *gd.header;
    gh.height = 900;
    gh.repeat = true;
    bold(gh, QStringLiteral("hTransaccion"), 0, 0, 1400, QStringLiteral("TRANSACCION"));
    bold(gh, QStringLiteral("hSerieNumero"), 1440, 0, 1400, QStringLiteral("SERIE Y NUMERO"));
    bold(gh, QStringLiteral("hFecha"), 2880, 0, 780, QStringLiteral("FECHA"));
    bold(gh, QStringLiteral("hMoneda"), 3690, 0, 530, QStringLiteral("MONEDA"));
    bold(gh, QStringLiteral("hValor"), 4230, 0, 900, QStringLiteral("VALOR"), Qt::AlignRight);
    bold(gh, QStringLiteral("hBanco"), 5220, 0, 1500, QStringLiteral("BANCO"));
    bold(gh, QStringLiteral("hCuenta"), 6750, 0, 1400, QStringLiteral("CUENTA"));
    bold(gh, QStringLiteral("hUsuario"), 8190, 0, 780, QStringLiteral("USUARIO"));
    bold(gh, QStringLiteral("hFechaOperacion"), 9000, 0, 1440, QStringLiteral("FECHA OPERACION"));
    gh.addLine(QStringLiteral("lnPago"), 0, 195, 10440, 195);
    gh.addField(QStringLiteral("fTransaccion"), 0, 225, 1400, 180, QStringLiteral("Transaccion")).setWordWrap(false);
    gh.addField(QStringLiteral("fSerie"), 1440, 225, 400, 180, QStringLiteral("Serie"));
    gh.addField(QStringLiteral("fNumero"), 1840, 225, 1000, 180, QStringLiteral("Numero"));
    gh.addField(QStringLiteral("fFecha"), 2880, 225, 780, 180, QStringLiteral("Fecha"), QStringLiteral("dd-mmm-yy"));
    gh.addField(QStringLiteral("fIdMoneda"), 3690, 225, 530, 180, QStringLiteral("IdMoneda"));
    gh.addField(QStringLiteral("fValor"), 4230, 225, 900, 180, QStringLiteral("Valor"), kAmount).setAlign(Qt::AlignRight);
    gh.addField(QStringLiteral("fBanco"), 5220, 225, 1500, 180, QStringLiteral("Banco")).setWordWrap(false);
    gh.addField(QStringLiteral("fCuenta"), 6750, 225, 1400, 180, QStringLiteral("Cuenta"));
    gh.addField(QStringLiteral("fUsuario"), 8190, 225, 780, 180, QStringLiteral("IdUsuarioCrea"));
    gh.addField(QStringLiteral("fFechaCrea"), 9000, 225, 1440, 180, QStringLiteral("FechaCrea"),
                QStringLiteral("DD-MMM-yyyy HH:MMampm"));
    gh.addLabel(QStringLiteral("lAbonados"), 0, 450, 2000, 180, QStringLiteral("Documentos Abonados:")).setBold();
    bold(gh, QStringLiteral("hDocumento"), 0, 660, 1500, QStringLiteral("DOCUMENTO"));
    bold(gh, QStringLiteral("hSerieNumeroAbo"), 1530, 660, 1500, QStringLiteral("SERIE Y NUMERO"));
    bold(gh, QStringLiteral("hValorAbo"), 3060, 660, 900, QStringLiteral("VALOR"), Qt::AlignRight);
    bold(gh, QStringLiteral("hTasa"), 4050, 660, 900, QStringLiteral("TASA"), Qt::AlignRight);
    bold(gh, QStringLiteral("hTotal"), 5040, 660, 900, QStringLiteral("TOTAL"), Qt::AlignRight);
    gh.addLine(QStringLiteral("lnDocumentos"), 0, 860, 5940, 860);

    ReportSection& d = detail();
    d.height = 200;
    // A long document kind ("FACTURA PEQUEÑO CONTRIBUYENTE") takes a second line.
    d.addField(QStringLiteral("fDocumento"), 0, 10, 1500, 180, QStringLiteral("Documento")).setCanGrow();
    d.addField(QStringLiteral("fSerieAbo"), 1530, 10, 400, 180, QStringLiteral("SerieAbo"));
    d.addField(QStringLiteral("fNumeroAbo"), 1930, 10, 1100, 180, QStringLiteral("NumeroAbo"));
    d.addField(QStringLiteral("fValorAbo"), 3060, 10, 900, 180, QStringLiteral("ValorAbo"), kAmount).setAlign(Qt::AlignRight);
    d.addField(QStringLiteral("fTasa"), 4050, 10, 900, 180, QStringLiteral("Tasa"), kAmount).setAlign(Qt::AlignRight);
    d.addField(QStringLiteral("fTotal"), 5040, 10, 900, 180, QStringLiteral("Total"), kAmount).setAlign(Qt::AlignRight);

    gd.footer->height = 120;
    gd.footer->addLine(QStringLiteral("lnCierre"), 0, 60, 10440, 60);

    // Totals of the documents paid, per currency: for each supplier and for
    // the whole report.
    // The columns are found on the first row of each run.
    auto cols = std::make_shared<std::array<int, 3>>();
    d.onFormat = [this, cols](ReportSection&) {
        if (rowIndex() == 0)
            *cols = {column(QStringLiteral("IdMoneda")), column(QStringLiteral("ValorAbo")), column(QStringLiteral("Total"))};
        const auto [currency, applied, total] = *cols;
        const QString currencyText = fieldAt(currency).toString();
        m_supplierTotals->add(currencyText, fieldAt(applied), fieldAt(total));
        m_totals->add(currencyText, fieldAt(applied), fieldAt(total));
    };
    // Looked up again: adding the payments group moved the groups.
    ReportSection& gf = *groups().front().footer;
    gf.height = 300;
    totalsBlock(gf, QStringLiteral("Proveedor"), QStringLiteral("Total del proveedor:"));
    gf.onFormat = [this](ReportSection& s) {
        m_supplierTotals->show(s, QStringLiteral("tMonedaProveedor"), QStringLiteral("tValorProveedor"),
                               QStringLiteral("tTotalProveedor"));
        m_supplierTotals->clear();
    };
    ReportSection& rf = reportFooter();
    rf.height = 300;
    totalsBlock(rf, QStringLiteral("General"), QStringLiteral("TOTAL GENERAL:"));
    rf.onFormat = [this](ReportSection& s) {
        m_totals->show(s, QStringLiteral("tMonedaGeneral"), QStringLiteral("tValorGeneral"), QStringLiteral("tTotalGeneral"));
    };

    addStatementPageFooter(*this);
}

void arRep_DetalleAbonos::reportStart()
{
    page.setMargins(720);
    m_supplierTotals->clear();
    m_totals->clear();
    control(QStringLiteral("fReportDate")).setText(reportStamp());
}

arRep_EstadoCuenta::arRep_EstadoCuenta()
{
    caption = QStringLiteral("Estado de Cuenta");
    defaultFont = ReportFont{kNarrow, 8};
    page.setMargins(720);
    addStatementPageHeader(*this, QStringLiteral("ESTADO DE CUENTA"), 1530);
    pageHeader().addLabel(QStringLiteral("lMoneda"), 1530, 960, 8000, 240, QString()).setFont(kArial, 10);

    ReportGroup& g = addGroup(QStringLiteral("ghMoneda"), QStringLiteral("gfMoneda"), QStringLiteral("IdProveedor"));
    ReportSection& gh = *g.header;
    gh.height = 480;
    gh.repeat = true;
    gh.addField(QStringLiteral("fIdProveedor"), 0, 30, 800, 200, QStringLiteral("IdProveedor")).setFont(kNarrow, 9, true);
    gh.addField(QStringLiteral("fProveedor"), 840, 30, 9000, 200, QStringLiteral("Proveedor")).setFont(kNarrow, 9, true);
    gh.addField(QStringLiteral("fSaldo"), 9900, 30, 900, 200, QStringLiteral("Saldo"), kAmount).visible = false;
    bold(gh, QStringLiteral("hFecha"), 0, 255, 850, QStringLiteral("FECHA"));
    bold(gh, QStringLiteral("hTransaccion"), 900, 255, 1700, QStringLiteral("TRANSACCION"));
    bold(gh, QStringLiteral("hObservaciones"), 2640, 255, 3700, QStringLiteral("OBSERVACIONES"));
    bold(gh, QStringLiteral("hSerieNumero"), 6420, 255, 1450, QStringLiteral("SERIE Y NUMERO"));
    bold(gh, QStringLiteral("hCargos"), 7920, 255, 900, QStringLiteral("CARGOS"), Qt::AlignRight);
    bold(gh, QStringLiteral("hAbonos"), 8940, 255, 900, QStringLiteral("ABONOS"), Qt::AlignRight);
    bold(gh, QStringLiteral("hSaldo"), 9900, 255, 900, QStringLiteral("SALDO"), Qt::AlignRight);
    gh.addLine(QStringLiteral("lnEncabezado"), 0, 455, 10800, 455);

    ReportSection& d = detail();
    d.height = 200;
    d.addField(QStringLiteral("fFecha"), 0, 10, 850, 180, QStringLiteral("Fecha"), QStringLiteral("dd-mmm-yy"));
    d.addField(QStringLiteral("fTransaccion"), 900, 10, 1700, 180, QStringLiteral("Transaccion")).setWordWrap(false);
    d.addField(QStringLiteral("fBancoCuenta"), 2640, 10, 3740, 180, QStringLiteral("BancoCuenta")).setWordWrap(false);
    d.addField(QStringLiteral("fSerie"), 6420, 10, 450, 180, QStringLiteral("Serie"));
    d.addField(QStringLiteral("fNumero"), 6870, 10, 1000, 180, QStringLiteral("Numero"));
    d.addField(QStringLiteral("fCargos"), 7920, 10, 900, 180, QStringLiteral("Cargos"), kAmount).setAlign(Qt::AlignRight);
    d.addField(QStringLiteral("fAbonos"), 8940, 10, 900, 180, QStringLiteral("Abonos"), kAmount).setAlign(Qt::AlignRight);
    ReportControl* saldo = &d.addLabel(QStringLiteral("tSaldo"), 9900, 10, 900, 180, QString()).setAlign(Qt::AlignRight);
    // The running balance is the workbook's own: one rule for both outputs.
    auto balance = std::make_shared<StatementBalance>();
    // The columns are found on the first row of each run.
    auto cols = std::make_shared<std::array<int, 4>>();
    d.onFormat = [this, balance, cols, saldo](ReportSection& s) {
        if (rowIndex() == 0) {
            balance->reset();
            *cols = {column(QStringLiteral("IdProveedor")), column(QStringLiteral("Saldo")), column(QStringLiteral("Cargos")),
                     column(QStringLiteral("Abonos"))};
        }
        const auto [supplier, opening, charges, payments] = *cols;
        const double running =
            balance->next(fieldAt(supplier).toString(), fieldAt(opening), fieldAt(charges), fieldAt(payments));
        m_closing = running;
        saldo->setText(DisplayFormat::number(running, kBalance));
        m_rowColor = m_rowColor == QColor(0xFF, 0xFF, 0xFF) ? QColor(0xE0, 0xE0, 0xE0) : QColor(0xFF, 0xFF, 0xFF);
        s.backColor = m_rowColor;
    };

    // Each supplier closes with its charges, its payments and the balance it
    // ends with; the report with the same for all of them, in its currency.
    ReportSection& gf = *g.footer;
    gf.height = 330;
    gf.addLine(QStringLiteral("lnCierre"), 0, 45, 10800, 45);
    gf.addLabel(QStringLiteral("lTotalProveedor"), 6420, 90, 1450, 180, QStringLiteral("Total del proveedor:")).setBold();
    gf.addSum(QStringLiteral("stCargos"), 7920, 90, 900, 180, QStringLiteral("Cargos"), ReportControl::Scope::Group, kAmount)
        .setBold()
        .setAlign(Qt::AlignRight);
    gf.addSum(QStringLiteral("stAbonos"), 8940, 90, 900, 180, QStringLiteral("Abonos"), ReportControl::Scope::Group, kAmount)
        .setBold()
        .setAlign(Qt::AlignRight);
    gf.addLabel(QStringLiteral("stSaldo"), 9900, 90, 900, 180, QString()).setBold().setAlign(Qt::AlignRight);
    gf.onFormat = [this](ReportSection& s) {
        s.find(QStringLiteral("stSaldo"))->setText(DisplayFormat::number(m_closing, QStringLiteral("##,##0.00")));
        m_closingCents += std::llround(m_closing * 100.0);
    };

    ReportSection& rf = reportFooter();
    rf.height = 330;
    rf.addLine(QStringLiteral("lnTotal"), 6420, 45, 10800, 45);
    rf.addLabel(QStringLiteral("lTotalMoneda"), 4320, 90, 3550, 180, QString()).setBold().setAlign(Qt::AlignRight);
    rf.addSum(QStringLiteral("tCargos"), 7920, 90, 900, 180, QStringLiteral("Cargos"), ReportControl::Scope::Report, kAmount)
        .setBold()
        .setAlign(Qt::AlignRight);
    rf.addSum(QStringLiteral("tAbonos"), 8940, 90, 900, 180, QStringLiteral("Abonos"), ReportControl::Scope::Report, kAmount)
        .setBold()
        .setAlign(Qt::AlignRight);
    rf.addLabel(QStringLiteral("tSaldoFinal"), 9900, 90, 900, 180, QString()).setBold().setAlign(Qt::AlignRight);
    rf.onFormat = [this](ReportSection& s) {
        s.find(QStringLiteral("lTotalMoneda"))->setText(QStringLiteral("Total ") + control(QStringLiteral("lMoneda")).text()
                                                        + QStringLiteral(":"));
        s.find(QStringLiteral("tSaldoFinal"))->setText(DisplayFormat::number(double(m_closingCents) / 100.0,
                                                                             QStringLiteral("##,##0.00")));
    };

    addStatementPageFooter(*this);
}

void arRep_EstadoCuenta::reportStart()
{
    page.setMargins(720);
    m_rowColor = QColor();
    m_closing = 0;
    m_closingCents = 0;
    control(QStringLiteral("fReportDate")).setText(reportStamp());
}

} // namespace kelo
