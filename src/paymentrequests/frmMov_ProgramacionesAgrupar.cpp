/*
 * Lists the documents that can be grouped with the document in the window tag, for the user to
 * tick. Grabar needs at least two ticked documents. It opens the payment-form dialog for a new
 * group (group "0") with the last ticked id as its tag and this dialog as its grouping source,
 * which later draws the number and joins the documents. The list is loaded only on the first
 * activation. Closing releases the opener list once.
 */
#include "frmMov_ProgramacionesAgrupar.h"
#include "shell/shared/WindowNames.h"
#include "frmMov_PagosValidaciones.h"
#include "frmMov_PagosValidacionesB.h"
#include "calls/ServerCalls.h"
#include "platform/widgets/ListView.h"
#include "shell/shared/ControlText.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/TextHelpers.h"
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

namespace kelo {

frmMov_ProgramacionesAgrupar::frmMov_ProgramacionesAgrupar(QWidget* parent) : KeloWindow(parent)
{
    setObjectName(WindowNames::frmMov_ProgramacionesAgrupar);
    setWindowTitle(QStringLiteral("Agrupacion de Pagos"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);

    cMarcar = new QPushButton(QStringLiteral("Marcar Todos"), this);
    cMarcar->setObjectName(QStringLiteral("cMarcar"));
    // The tag holds the next action: "M" ticks all rows, "D" clears them.
    setControlTag(cMarcar, QStringLiteral("M"));
    lvData = new ListView(this);
    lvData->setObjectName(QStringLiteral("lvData"));
    lvData->setKeyCol(0);   // IdCxP
    lvData->setCheckBoxes(true);
    lvData->addColumn(QStringLiteral("ID"), 1000);
    lvData->addColumn(QStringLiteral("Factura"), 2200);
    lvData->addColumn(QStringLiteral("Valor"), 1500);
    lvData->headerItem()->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    cGrabar = new QPushButton(QStringLiteral("Grabar"), this);
    cGrabar->setObjectName(QStringLiteral("cGrabar"));
    cSalir = new QPushButton(QStringLiteral("Salir"), this);
    cSalir->setObjectName(QStringLiteral("cSalir"));

    auto* top = new QHBoxLayout;
    top->addWidget(cMarcar);
    top->addStretch(1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(cGrabar);
    bottom->addWidget(cSalir);
    auto* root = new QVBoxLayout(this);
    root->addLayout(top);
    root->addWidget(lvData, 1);
    root->addLayout(bottom);

    connect(cMarcar, &QPushButton::clicked, this, &frmMov_ProgramacionesAgrupar::Marcar);
    connect(cGrabar, &QPushButton::clicked, this, &frmMov_ProgramacionesAgrupar::Grabar);
    connect(cSalir, &QPushButton::clicked, this, &QWidget::close);
    resize(420, 330);
}

frmMov_ProgramacionesAgrupar::~frmMov_ProgramacionesAgrupar() = default;

ExecText frmMov_ProgramacionesAgrupar::documentsCommand() const
{
    // The tag is read as a number, so separators in it do not matter.
    return ExecText::call(calls::GetPagosCxP::GroupCandidates).num(QStringLiteral("IdCxP"), ValNoCommas(tag()));
}

void frmMov_ProgramacionesAgrupar::onActivate()
{
    // Listed once: coming back to the dialog keeps the ticks.
    if (m_loaded) return;
    m_loaded = true;
    Guarded([this] { GetDocumentosGrupo(); });
}

void frmMov_ProgramacionesAgrupar::GetDocumentosGrupo()
{
    // Cleared first so that a reload does not duplicate rows.
    lvData->clearRows();
    RowSet rs = RunCommand(documentsCommand());
    const int id = rs.fieldIndex(QStringLiteral("IdCxP"));
    const int factura = rs.fieldIndex(QStringLiteral("Factura"));
    const int cantidad = rs.fieldIndex(QStringLiteral("Cantidad"));
    for (int i = 0; i < rs.size(); ++i) {
        const double n = rs.at(i, id).toDouble();
        // The id shows as a whole number; tickedIds parses it back.
        const int r = lvData->addRow({QString::number(qint64(n)), Nz(rs.at(i, factura), QString()),
                                      FormatAmount(rs.at(i, cantidad).toDouble())});
        lvData->topLevelItem(r)->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        // Every document starts unticked; nothing is grouped by default.
        lvData->setChecked(r, false);
    }
}

QStringList frmMov_ProgramacionesAgrupar::tickedIds() const
{
    QStringList ids;
    for (int r = 0; r < lvData->rowCount(); ++r)
        if (lvData->isChecked(r)) ids << QString::number(qint64(ValNoCommas(lvData->text(r, 0))));
    return ids;
}

void frmMov_ProgramacionesAgrupar::Marcar()
{
    // One click ticks or clears every row and flips the button's tag and caption for the next
    // click.
    const bool tick = controlTag(cMarcar) == QLatin1String("M");
    for (int r = 0; r < lvData->rowCount(); ++r) {
        lvData->setChecked(r, tick);
        setControlTag(cMarcar, tick ? QStringLiteral("D") : QStringLiteral("M"));
        cMarcar->setText(tick ? QStringLiteral("Desmarcar Todos") : QStringLiteral("Marcar Todos"));
    }
}

void frmMov_ProgramacionesAgrupar::Grabar()
{
    const QStringList ids = tickedIds();
    // A group needs two documents; with fewer, nothing opens.
    if (ids.size() < 2) {
        ShowError(QStringLiteral("Para generar un grupo debe seleccionar al menos 2 documentos"));
        return;
    }
    // The group's number is drawn when the payment-form dialog saves it.
    auto* dialog = new frmMov_PagosValidacionesB;
    dialog->setList(m_list);
    dialog->setGrouping(this);
    dialog->setScheduledPayment(QStringLiteral("0"), m_idMoneda, m_row);
    // The payment dialog works on this document's scheduled payment as the one the group's data
    // belongs to.
    dialog->setTag(ids.last());
    openChild(this, dialog);
}

void frmMov_ProgramacionesAgrupar::closeEvent(QCloseEvent* e)
{
    // The base class may refuse the close. Only an accepted close releases the list, and
    // m_released keeps a second close from releasing it again.
    KeloWindow::closeEvent(e);
    if (!e->isAccepted() || m_released) return;
    m_released = true;
    releaseOpener(m_list);
}

} // namespace kelo
