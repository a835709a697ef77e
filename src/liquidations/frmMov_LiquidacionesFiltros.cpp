/*
 * Builds the supplier filter window: a drop-down of suppliers with open advances, filled at load,
 * and the Filtrar and Quitar Filtro buttons. Both buttons go through apply, which sets the opener
 * list's caption and its Tag to the chosen supplier's code. It then reloads that list's advances
 * and, for the second list, also its liquidation documents, and closes. The opener must be handed
 * over with setEntryCaller before the window loads, since onLoad and apply read it.
 */
#include "frmMov_LiquidacionesFiltros.h"
#include "calls/ServerCalls.h"
#include "shell/shared/ReloadOperations.h"
#include "shell/shared/WindowNames.h"
#include "platform/widgets/ComboList.h"
#include "shell/shared/ControlText.h"
#include "shell/shared/DataAccess.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelo {

namespace {

// The second advances list is told apart only by its object name; it gets the extra documents
// reload and has no Quitar Filtro.
const QString kSecondList = WindowNames::frmMov_Liquidaciones20;
const QString kFiltered = QStringLiteral("Liquidacion de Gastos - Aplicando Filtro");

// The caption of a list that shows every supplier.
QString unfilteredCaption(const QWidget* list)
{
    // For the second list the unfiltered caption is "Liquidaciones"; any other list gets
    // "Liquidacion de Gastos".
    return list->objectName() == kSecondList ? QStringLiteral("Liquidaciones") : QStringLiteral("Liquidacion de Gastos");
}

} // namespace

frmMov_LiquidacionesFiltros::frmMov_LiquidacionesFiltros(QWidget* parent) : KeloWindow(parent)
{
    setObjectName(WindowNames::frmMov_LiquidacionesFiltros);
    setWindowTitle(QStringLiteral("Filtros"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);

    IdProveedor = new ComboList(this);
    IdProveedor->setObjectName(QStringLiteral("IdProveedor"));
    cFiltrar = new QPushButton(QStringLiteral("Filtrar"), this);
    cFiltrar->setObjectName(QStringLiteral("cFiltrar"));
    cQuitarFiltro = new QPushButton(QStringLiteral("Quitar Filtro"), this);
    cQuitarFiltro->setObjectName(QStringLiteral("cQuitarFiltro"));

    auto* line = new QHBoxLayout;
    line->addWidget(new QLabel(QStringLiteral("Proveedor:"), this));
    line->addWidget(IdProveedor, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cFiltrar);
    buttons->addWidget(cQuitarFiltro);
    auto* root = new QVBoxLayout(this);
    root->addLayout(line);
    root->addLayout(buttons);
    resize(460, 110);

    connect(cFiltrar, &QPushButton::clicked, this, &frmMov_LiquidacionesFiltros::Filtrar);
    connect(cQuitarFiltro, &QPushButton::clicked, this, &frmMov_LiquidacionesFiltros::QuitarFiltro);
}

frmMov_LiquidacionesFiltros::~frmMov_LiquidacionesFiltros() = default;

ExecText frmMov_LiquidacionesFiltros::suppliersCommand()
{
    return ExecText::call(calls::GetPagosCxL::SuppliersWithOpenAdvances);
}

void frmMov_LiquidacionesFiltros::onLoad()
{
    Guarded([this] { FillCombo(IdProveedor, QStringLiteral("Nombre"), QStringLiteral("IdProveedor"), suppliersCommand()); });
    // On the second list an empty choice in Filtrar is the only way back to every supplier.
    if (m_opener && m_opener->objectName() == kSecondList) cQuitarFiltro->setEnabled(false);
}

void frmMov_LiquidacionesFiltros::apply(const QString& idProveedor, const QString& caption)
{
    // An opener that has closed gets nothing, yet this window still closes.
    if (m_opener && isLiveControl(m_opener)) {
        m_opener->setWindowTitle(caption);
        setControlTag(m_opener, idProveedor);
        // Both reloads share one Guarded call, so a failure in the advances reload also skips the
        // documents reload.
        Guarded([this] {
            Reload<ReloadsAdvances>(m_opener);
            if (m_opener->objectName() == kSecondList)
                Reload<ReloadsLiquidationDocuments>(m_opener);
        });
    }
    close();
}

// With no supplier chosen every supplier shows, and the caption says so.
void frmMov_LiquidacionesFiltros::Filtrar()
{
    const QString id = IdProveedor->tag();
    // With no supplier on the second list, the Tag is emptied and the caption becomes
    // "Liquidaciones". With a supplier chosen, the caption is kFiltered for any list. With no
    // opener the caption is also kFiltered, but apply then changes nothing.
    apply(id, id.isEmpty() && m_opener ? unfilteredCaption(m_opener) : kFiltered);
}

void frmMov_LiquidacionesFiltros::QuitarFiltro()
{
    // Unlike Filtrar, this always gives "Liquidacion de Gastos", even for the second list, whose
    // button onLoad disables.
    apply(QString(), QStringLiteral("Liquidacion de Gastos"));
}

} // namespace kelo
