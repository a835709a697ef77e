/*
 * Builds two supplier statement layouts, the payment detail and the account statement, on a shared
 * page header and footer. The payment layout nests two groups, supplier then payment (IdCxP): each
 * payment's heading and data print once, and the documents it paid are listed beneath as detail
 * rows. The statement layout groups by supplier and computes a running balance for each row in its
 * detail format handler. That state lives in objects the handler captures and is reset on the
 * first row of each run, while reportStart resets the row colour so the alternation restarts.
 */
#include "arRep_DetalleAbonos.h"
#include "ReportExport.h"
#include "arRep_CxP.h"
#include "platform/format/DisplayFormat.h"
#include <array>
#include <memory>

namespace kelo {

namespace {

const QString kNarrow = QStringLiteral("Arial Narrow");
const QString kArial = QStringLiteral("Arial");
const QString kAmount = QStringLiteral("#,##0.00");
const QString kBalance = QStringLiteral("##,##0.00");

// Adds a bold heading label with a fixed height of 180. Alignment defaults to left; amount
// headings pass AlignRight.
void bold(ReportSection& s, const QString& name, double left, double top, double width, const QString& text,
          Qt::Alignment align = Qt::AlignLeft)
{
    s.addLabel(name, left, top, width, 180, text).setBold().setAlign(align);
}

} // namespace

// The caller sets the height, and both layouts pass 1530, which leaves 90 below the 1440-high
// logo. The range line lFechas is created with empty text.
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
    // Each layout's reportStart gives fReportDate its run stamp. lUsuario starts empty.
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
{
    caption = QStringLiteral("Detalle de Abonos");
    defaultFont = ReportFont{kNarrow, 8};
    // reportStart sets the margins again at the start of each run.
    page.setMargins(720);
    addStatementPageHeader(*this, QStringLiteral("DETALLE DE ABONOS"), 1530);

    // Outer group: prints a supplier heading at each change of IdProveedor. Its footer has height
    // 0, so nothing prints when a supplier ends.
    ReportGroup& gp = addGroup(QStringLiteral("ghProveedor"), QStringLiteral("gfProveedor"), QStringLiteral("IdProveedor"));
    gp.header->height = 270;
    gp.header->addField(QStringLiteral("fIdProveedor"), 0, 45, 800, 200, QStringLiteral("IdProveedor")).setFont(kNarrow, 9, true);
    gp.header->addField(QStringLiteral("fProveedor"), 840, 45, 9600, 200, QStringLiteral("Proveedor")).setFont(kNarrow, 9, true);
    gp.footer->height = 0;

    // Inner group: one block per payment, keyed on IdCxP, so the detail rows of one payment sit
    // under a single heading.
    ReportGroup& gd = addGroup(QStringLiteral("ghDetalle"), QStringLiteral("gfDetalle"), QStringLiteral("IdCxP"));
    ReportSection& gh = *gd.header;
    // The 900-high header stacks the payment headings (0), a rule (195), the payment's fields
    // (225), the "Documentos Abonados" caption (450), the document headings (660) and a second
    // rule (860).
    gh.height = 900;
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
    // Serie and Numero print side by side under the single SERIE Y NUMERO heading; Numero starts
    // at 1440 + 400 = 1840.
    gh.addField(QStringLiteral("fSerie"), 1440, 225, 400, 180, QStringLiteral("Serie"));
    gh.addField(QStringLiteral("fNumero"), 1840, 225, 1000, 180, QStringLiteral("Numero"));
    gh.addField(QStringLiteral("fFecha"), 2880, 225, 780, 180, QStringLiteral("Fecha"), QStringLiteral("dd-mmm-yy"));
    gh.addField(QStringLiteral("fIdMoneda"), 3690, 225, 530, 180, QStringLiteral("IdMoneda"));
    gh.addField(QStringLiteral("fValor"), 4230, 225, 900, 180, QStringLiteral("Valor"), kAmount).setAlign(Qt::AlignRight);
    gh.addField(QStringLiteral("fBanco"), 5220, 225, 1500, 180, QStringLiteral("Banco")).setWordWrap(false);
    gh.addField(QStringLiteral("fCuenta"), 6750, 225, 1400, 180, QStringLiteral("Cuenta"));
    // The user column shows the creating user's id (IdUsuarioCrea), and the next column shows the
    // creation time (FechaCrea).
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

    // Each detail row is one document paid by the payment above it: its kind, series and number,
    // value, rate and total.
    ReportSection& d = detail();
    d.height = 200;
    // A long document kind ("FACTURA PEQUEÑO CONTRIBUYENTE") takes a second line.
    d.addField(QStringLiteral("fDocumento"), 0, 10, 1500, 180, QStringLiteral("Documento")).setCanGrow();
    d.addField(QStringLiteral("fSerieAbo"), 1530, 10, 400, 180, QStringLiteral("SerieAbo"));
    d.addField(QStringLiteral("fNumeroAbo"), 1930, 10, 1100, 180, QStringLiteral("NumeroAbo"));
    d.addField(QStringLiteral("fValorAbo"), 3060, 10, 900, 180, QStringLiteral("ValorAbo"), kAmount).setAlign(Qt::AlignRight);
    d.addField(QStringLiteral("fTasa"), 4050, 10, 900, 180, QStringLiteral("Tasa"), kAmount).setAlign(Qt::AlignRight);
    d.addField(QStringLiteral("fTotal"), 5040, 10, 900, 180, QStringLiteral("Total"), kAmount).setAlign(Qt::AlignRight);

    // A closing rule after each payment's documents, at 60 in a 120-high footer.
    gd.footer->height = 120;
    gd.footer->addLine(QStringLiteral("lnCierre"), 0, 60, 10440, 60);

    addStatementPageFooter(*this);
}

void arRep_DetalleAbonos::reportStart()
{
    // Margins and the footer date are applied again on each run.
    page.setMargins(720);
    control(QStringLiteral("fReportDate")).setText(reportStamp());
}

arRep_EstadoCuenta::arRep_EstadoCuenta()
{
    caption = QStringLiteral("Estado de Cuenta");
    defaultFont = ReportFont{kNarrow, 8};
    page.setMargins(720);
    addStatementPageHeader(*this, QStringLiteral("ESTADO DE CUENTA"), 1530);
    // An extra line under lFechas at 960, also created with empty text.
    pageHeader().addLabel(QStringLiteral("lMoneda"), 1530, 960, 8000, 240, QString()).setFont(kArial, 10);

    // One group per supplier, keyed on IdProveedor.
    ReportGroup& g = addGroup(QStringLiteral("ghMoneda"), QStringLiteral("gfMoneda"), QStringLiteral("IdProveedor"));
    ReportSection& gh = *g.header;
    gh.height = 480;
    gh.addField(QStringLiteral("fIdProveedor"), 0, 30, 800, 200, QStringLiteral("IdProveedor")).setFont(kNarrow, 9, true);
    gh.addField(QStringLiteral("fProveedor"), 840, 30, 9000, 200, QStringLiteral("Proveedor")).setFont(kNarrow, 9, true);
    // Bound to Saldo but hidden. The visible balance is the detail's tSaldo label.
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
    // Serie starts at 6420 and Numero at 6420 + 450 = 6870, both under the single SERIE Y NUMERO
    // heading.
    d.addField(QStringLiteral("fSerie"), 6420, 10, 450, 180, QStringLiteral("Serie"));
    d.addField(QStringLiteral("fNumero"), 6870, 10, 1000, 180, QStringLiteral("Numero"));
    d.addField(QStringLiteral("fCargos"), 7920, 10, 900, 180, QStringLiteral("Cargos"), kAmount).setAlign(Qt::AlignRight);
    d.addField(QStringLiteral("fAbonos"), 8940, 10, 900, 180, QStringLiteral("Abonos"), kAmount).setAlign(Qt::AlignRight);
    // A plain label, not a bound field. The format handler below writes its text on every row
    // through the pointer kept here.
    ReportControl* saldo = &d.addLabel(QStringLiteral("tSaldo"), 9900, 10, 900, 180, QString()).setAlign(Qt::AlignRight);
    // The running balance is the workbook's own: one rule for both outputs.
    auto balance = std::make_shared<StatementBalance>();
    // The columns are found on the first row of each run.
    auto cols = std::make_shared<std::array<int, 4>>();
    // The handler holds no state of its own. balance and cols are shared pointers it captures, so
    // their contents persist from row to row and across copies of the handler.
    d.onFormat = [this, balance, cols, saldo](ReportSection& s) {
        // On the first row of each run, the balance starts over and the four column indexes are
        // looked up once for the rows that follow.
        if (rowIndex() == 0) {
            balance->reset();
            *cols = {column(QStringLiteral("IdProveedor")), column(QStringLiteral("Saldo")), column(QStringLiteral("Cargos")),
                     column(QStringLiteral("Abonos"))};
        }
        const auto [supplier, opening, charges, payments] = *cols;
        // next() receives the supplier id as text plus the row's opening balance, charges and
        // payments, and returns the balance shown for this row.
        const double running =
            balance->next(fieldAt(supplier).toString(), fieldAt(opening), fieldAt(charges), fieldAt(payments));
        saldo->setText(DisplayFormat::number(running, kBalance));
        // reportStart sets m_rowColor to an invalid QColor, which is not white. So the first row
        // turns white, the second grey (E0), the third white again, and so on.
        m_rowColor = m_rowColor == QColor(0xFF, 0xFF, 0xFF) ? QColor(0xE0, 0xE0, 0xE0) : QColor(0xFF, 0xFF, 0xFF);
        s.backColor = m_rowColor;
    };

    // A rule closes each supplier's rows.
    g.footer->height = 90;
    g.footer->addLine(QStringLiteral("lnCierre"), 0, 45, 10800, 45);

    addStatementPageFooter(*this);
}

void arRep_EstadoCuenta::reportStart()
{
    page.setMargins(720);
    // Restarts the alternation so that each run's first row is white.
    m_rowColor = QColor();
    control(QStringLiteral("fReportDate")).setText(reportStamp());
}

} // namespace kelo
