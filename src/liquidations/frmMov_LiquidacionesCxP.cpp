/*
 * Lists payable documents that match the text typed in Consulta and attaches the picked one to the
 * window that opened this dialog. The Tag picks the target: mode 1 attaches to the advance in the
 * open frmMov_LiquidacionesDoc window, and any other value attaches to the fund in
 * frmMov_CajaChicaCon. The id of that advance or fund is read from the opener's control tag. Enter
 * in Consulta runs the search, and in mode 1 each activation also runs it. A successful attach
 * reloads the opener and closes the dialog, and every accepted close releases the opener.
 */
#include "frmMov_LiquidacionesCxP.h"
#include "calls/ServerCalls.h"
#include "shell/shared/ReloadOperations.h"
#include "shell/shared/WindowNames.h"
#include "platform/widgets/FlexGrid.h"
#include "shell/shared/ControlText.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/KeyFilters.h"
#include "shell/shared/TextHelpers.h"
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kelo {

frmMov_LiquidacionesCxP::frmMov_LiquidacionesCxP(QWidget* parent) : KeloWindow(parent)
{
    setObjectName(WindowNames::frmMov_LiquidacionesCxP);
    setWindowTitle(QStringLiteral("Documentos Pendientes de Pago"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);

    Consulta = new QLineEdit(this);
    Consulta->setObjectName(QStringLiteral("Consulta"));
    Consulta->setMaxLength(100);
    selectAllOnFocus(Consulta);
    Consulta->installEventFilter(this);

    vsData = new FlexGrid(this);
    vsData->setObjectName(QStringLiteral("vsData"));
    // Column 1 holds IdCxP and is hidden below; AttachSelectedDocument reads the id from this
    // column of the selected row.
    vsData->setKeyCol(1);   // IdCxP
    vsData->setCols(9);
    vsData->setFixedCols(1);
    vsData->setRows(1);
    vsData->setSelectionMode(FlexGrid::SelectionMode::ByRow);
    // Nine headers for the nine columns set above; column 0 is the fixed, blank selector column.
    const char* const headers[] = {"", "IdCxP", "Proveedor", "Documento", "Numero", "Fecha", "Vence", "Moneda", "Saldo"};
    for (int c = 0; c < 9; ++c) vsData->setTextMatrix(0, c, QString::fromLatin1(headers[c]));
    vsData->setColWidth(0, 135);
    vsData->setColHidden(1, true);
    vsData->setColAlignment(5, FlexGrid::Align::Center);
    vsData->setColAlignment(6, FlexGrid::Align::Center);
    vsData->setColDataType(8, FlexGrid::ColType::Number);
    vsData->setColAlignment(8, FlexGrid::Align::Right);
    connect(vsData, &FlexGrid::dblClick, this, &frmMov_LiquidacionesCxP::AttachSelectedDocument);
    // The key code comes by reference: 13 (Enter) attaches and 27 (Escape) returns to the search
    // box, and either one is cleared to 0 once handled.
    connect(vsData, &FlexGrid::keyPress, this, [this](int& ascii) {
        if (ascii == 13) {
            ascii = 0;
            AttachSelectedDocument();
        } else if (ascii == 27) {
            ascii = 0;
            Consulta->setFocus();
        }
    });

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Proveedor:"), this));
    top->addWidget(Consulta, 1);
    auto* root = new QVBoxLayout(this);
    root->addLayout(top);
    root->addWidget(vsData, 1);
    resize(820, 420);
}

frmMov_LiquidacionesCxP::~frmMov_LiquidacionesCxP() = default;

void frmMov_LiquidacionesCxP::setSearchText(const QString& text) { Consulta->setText(text); }

ExecText frmMov_LiquidacionesCxP::searchCommand(const QString& text)
{
    // The typed text goes unchanged to the server as the "Consulta" parameter, and an empty text
    // is passed as well.
    return ExecText::call(calls::GetPagosCxP::ToLiquidate).text(QStringLiteral("Consulta"), text);
}

ExecText frmMov_LiquidacionesCxP::attachToAdvanceCommand(const QString& idCxP, const QString& idPago)
{
    return ExecText::call(calls::SetPagosCxP::AttachToAdvance)
        .numText(QStringLiteral("IdCxP"), idCxP)
        .numText(QStringLiteral("IdPago"), idPago);
}

ExecText frmMov_LiquidacionesCxP::attachToFundCommand(const QString& idCxP, const QString& idCajaChica)
{
    return ExecText::call(calls::SetPagosCxP::BringIntoFund)
        .numText(QStringLiteral("IdCxP"), idCxP)
        .numText(QStringLiteral("IdCajaChica"), idCajaChica);
}

// The Tag is read as a number with commas dropped and truncated to int, so "1" gives 1, and "2" or
// an empty Tag gives a value that is not 1, which selects the fund path.
int frmMov_LiquidacionesCxP::mode() const { return int(ValNoCommas(tag())); }

QWidget* frmMov_LiquidacionesCxP::openerWindow() const
{
    // The result can be null when that window is no longer open, and each caller returns early in
    // that case.
    return liveWindow(mode() == 1 ? WindowNames::frmMov_LiquidacionesDoc : WindowNames::frmMov_CajaChicaCon);
}

void frmMov_LiquidacionesCxP::onActivate()
{
    // Only the advance mode refreshes the list on every activation; the fund mode waits for Enter
    // in the search box.
    if (mode() == 1) Guarded([this] { GetCxPData(); });
}

void frmMov_LiquidacionesCxP::GetCxPData()
{
    // Cutting the grid back to the header row first means a failing RunCommand leaves an empty
    // list, not the previous result.
    vsData->setRows(1);
    const RowSet rs = RunCommand(searchCommand(Consulta->text()));
    vsData->bindRowSet(rs, {{1, QStringLiteral("IdCxP")},
                            {2, QStringLiteral("Nombre")},
                            {3, QStringLiteral("Documento")},
                            {4, QStringLiteral("Numero")},
                            FlexGrid::Field::date(5, QStringLiteral("Fecha")),
                            FlexGrid::Field::date(6, QStringLiteral("Vence")),
                            {7, QStringLiteral("Moneda")},
                            FlexGrid::Field::amount(8, QStringLiteral("Saldo"))});
    vsData->autoSize(1, vsData->cols() - 1);
}

void frmMov_LiquidacionesCxP::AttachSelectedDocument()
{
    // Row 0 is the header, so at least one data row must exist and be selected.
    if (vsData->row() < 1 || vsData->rows() < 2) return;
    QWidget* opener = openerWindow();
    if (!opener) return;
    const QString idCxP = vsData->textMatrix(vsData->row(), 1);
    const bool toAdvance = mode() == 1;
    QString error;
    // Guarded gives false when the call threw, and the dialog then stays as it is. Otherwise error
    // holds the server's refusal text, if there is one.
    const bool ran = Guarded([&] {
        error = ErrorText(RunCommand(toAdvance ? attachToAdvanceCommand(idCxP, controlTag(opener))
                                               : attachToFundCommand(idCxP, controlTag(opener))));
    });
    if (!ran) return;
    // A refused attach is told and the dialog stays, for another pick.
    if (!error.isEmpty()) {
        ShowError(error);
        return;
    }
    // The opener's list is reloaded for the matching mode, and the dialog closes even if that
    // reload fails.
    Guarded([&] { toAdvance ? Reload<ReloadsAdvanceDocuments>(opener) : Reload<ReloadsPendingDocuments>(opener); });
    close();
}

void frmMov_LiquidacionesCxP::closeEvent(QCloseEvent* e)
{
    // The base class decides whether the close goes ahead; only an accepted close releases the
    // opener.
    KeloWindow::closeEvent(e);
    if (!e->isAccepted()) return;
    releaseOpener(openerWindow());
}

bool frmMov_LiquidacionesCxP::eventFilter(QObject* watched, QEvent* e)
{
    // Enter in the search box searches and Escape closes the dialog. Down, caught on key release,
    // moves the focus into the grid.
    if (watched == Consulta) {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                Guarded([this] { GetCxPData(); });
                return true;
            }
            if (k->key() == Qt::Key_Escape) {
                close();
                return true;
            }
        } else if (e->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Down) {
            vsData->setFocus();
            return true;
        }
    }
    return KeloWindow::eventFilter(watched, e);
}

} // namespace kelo
