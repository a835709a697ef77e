/*
 * Lets the user pick one of their petty-cash funds, acting in the mode given by the Tag. The funds
 * load on load, and Enter or a double-click chooses one while Escape closes the window. In mode 1
 * the fund's document list opens, this window hides, and it closes when that list closes. In mode
 * 2 the fund is attached to the advance whose documents window onTag located. On close, that
 * window is reloaded and released once.
 */
#include "frmMov_CajaChicaSel.h"
#include "shell/shared/ReloadOperations.h"
#include "shell/shared/WindowNames.h"
#include "frmMov_CajaChicaCon.h"
#include "calls/ServerCalls.h"
#include "platform/ui/FormLook.h"
#include "platform/widgets/ListView.h"
#include "shell/shared/ControlText.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/LoginState.h"
#include "shell/shared/TextHelpers.h"
#include <QApplication>
#include <QCloseEvent>
#include <QVBoxLayout>

namespace kelo {

namespace {

// Name of the advance's documents window that onTag looks up in mode 2.
const QString kAdvanceDocuments = WindowNames::frmMov_LiquidacionesDoc;

} // namespace

frmMov_CajaChicaSel::frmMov_CajaChicaSel(QWidget* parent) : KeloWindow(parent)
{
    setObjectName(WindowNames::frmMov_CajaChicaSel);
    setWindowTitle(QStringLiteral("Seleccione Caja Chica"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    paintBackground(this, 0x00C0FFC0u);

    lvData = new ListView(this);
    lvData->setObjectName(QStringLiteral("lvData"));
    lvData->setKeyCol(0);   // IdCajaChica
    lvData->addColumn(QStringLiteral("IdCajaChica"), 1440);
    lvData->addColumn(QStringLiteral("Caja Chica"), 5040);

    auto* root = new QVBoxLayout(this);
    root->addWidget(lvData);

    connect(lvData, &ListView::rowDoubleClicked, this, [this](int) { ChooseFund(); });
    connect(lvData, &ListView::keyDown, this, [this](int key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) ChooseFund();
        else if (key == Qt::Key_Escape) close();
    });

    setFixedSize(7125 / 15, 3645 / 15);
}

frmMov_CajaChicaSel::~frmMov_CajaChicaSel() = default;

ExecText frmMov_CajaChicaSel::fundsCommand(const QString& user)
{
    return ExecText::call(calls::GetPagosCajasChicas::OperableFunds)
        .text(QStringLiteral("IdUsuario"), user);
}

ExecText frmMov_CajaChicaSel::attachCommand(const QString& idPago, const QString& idCajaChica)
{
    return ExecText::call(calls::SetPagosCxP::AttachFundToAdvance)
        .num(QStringLiteral("IdPago"), ValNoCommas(idPago))
        .num(QStringLiteral("IdCajaChica"), ValNoCommas(idCajaChica));
}

// For example, Tag "2" gives mode 2; a Tag other than "1" or "2" makes ChooseFund simply close the
// window.
int frmMov_CajaChicaSel::mode() const { return int(ValNoCommas(tag())); }

void frmMov_CajaChicaSel::onLoad()
{
    m_fundOpened = false;
    Guarded([this] { LoadFunds(); });
}

void frmMov_CajaChicaSel::onTag()
{
    // In mode 2 the advance's documents window opened this one: it is the
    // one to hand the fund to and to give the focus back to.
    if (mode() == 2 && !m_advance) m_advance = liveWindow(kAdvanceDocuments);
}

void frmMov_CajaChicaSel::LoadFunds()
{
    lvData->clearRows();
    RowSet rs = RunCommand(fundsCommand(ls().CurrentUser));
    for (int i = 0; i < rs.size(); ++i)
        lvData->addRow({Nz(rs.at(i, QStringLiteral("IdCajaChica")), QString()),
                        Nz(rs.at(i, QStringLiteral("Descripcion")), QString())});
    // The first fund is preselected so that Enter chooses it without a click.
    if (lvData->rowCount() > 0 && lvData->selectedRow() < 0) lvData->selectRow(0);
}

void frmMov_CajaChicaSel::ChooseFund()
{
    if (!isEnabled() || lvData->rowCount() == 0) return;
    const int row = lvData->selectedRow();
    if (row < 0) return;
    const QString id = lvData->text(row, 0);
    const QString name = lvData->text(row, 1);
    if (mode() == 1) {
        auto* list = new frmMov_CajaChicaCon;
        list->setWindowTitle(QStringLiteral("Ingreso de Documentos - ") + name);
        list->setTag(id);
        m_fundList = list;
        m_fundOpened = true;
        // The menu comes back when the fund's list closes, not now: this
        // window only steps out of sight and unloads with the list.
        connect(list, &KeloWindow::closed, this, [this] { close(); });
        // OpenerWaits::No leaves this window free to hide itself on the next line.
        openChild(this, list, OpenerWaits::No);
        hide();
        return;
    }
    if (mode() == 2) {
        QString error;
        const QString advance = m_advance ? controlTag(m_advance) : QString();
        // If the call fails or the server returns error text, the window stays open so the user
        // can choose again.
        if (!Guarded([&] { error = ErrorText(RunCommand(attachCommand(advance, id))); })) return;
        if (!error.isEmpty()) {
            ShowError(error);
            return;
        }
    }
    close();
}

void frmMov_CajaChicaSel::closeEvent(QCloseEvent* e)
{
    KeloWindow::closeEvent(e);
    // m_unloaded keeps the reload and the release to one run, even if closeEvent is accepted more
    // than once.
    if (!e->isAccepted() || m_unloaded) return;
    m_unloaded = true;
    if (mode() == 2 && m_advance) {
        QWidget* advance = m_advance;
        Guarded([advance] { Reload<ReloadsAdvanceDocuments>(advance); });
        // The advance's window is released only after its documents have been reloaded with the
        // newly attached fund.
        releaseOpener(advance);
    }
}

} // namespace kelo
