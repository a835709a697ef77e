/*
 * Lists the users that UserListSql returns and grants the chosen one access by running the
 * opener's grant text completed with that user's id, then closes. The opener calls setGrant before
 * showing it, storing both the window to go back to and the command text. Each activation goes
 * through m_listOnActivation to fill the grid. Closing, once accepted, goes back to that stored
 * window.
 */
#include "frmCon_Usuarios.h"
#include "shell/shared/WindowNames.h"
#include "platform/ui/FormLook.h"
#include "platform/widgets/FlexGrid.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/LoginState.h"
#include <QCloseEvent>
#include <QVBoxLayout>

namespace kelo {

frmCon_Usuarios::frmCon_Usuarios(QWidget* parent) : KeloWindow(parent)
{
    setObjectName(WindowNames::frmCon_Usuarios);
    setWindowTitle(QStringLiteral("Consulta de Usuarios"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    paintBackground(this, QColor(0xFF, 0xC0, 0x80));   // &H80C0FF

    vsData = new FlexGrid(this);
    vsData->setObjectName(QStringLiteral("vsData"));
    // Row 0 holds the captions and column 0 is fixed, so users fill columns 1 and 2; Grant reads
    // the id from column 1.
    vsData->setKeyCol(1);   // IdUsuario
    vsData->setCols(3);
    vsData->setFixedCols(1);
    vsData->setRows(1);
    vsData->setSelectionMode(FlexGrid::SelectionMode::ByRow);
    vsData->setTextMatrix(0, 1, QStringLiteral("Codigo"));
    vsData->setTextMatrix(0, 2, QStringLiteral("Nombre"));
    vsData->setColWidth(0, 105);

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->addWidget(vsData);

    connect(vsData, &FlexGrid::dblClick, this, GuardedSlot([this] { Grant(); }));
    // 13 is Enter and 27 is Esc; each is cleared through the reference before this window acts on
    // it.
    connect(vsData, &FlexGrid::keyPress, this, [this](int& ascii) {
        if (ascii == 13) {
            ascii = 0;
            // Enter grants under the same guard the double click gets from GuardedSlot.
            Guarded([this] { Grant(); });
        } else if (ascii == 27) {
            ascii = 0;
            close();
        }
    });

    setFixedSize(467, 459);   // 7005 x 6885 twips
    vsData->setFocus();
}

frmCon_Usuarios::~frmCon_Usuarios() = default;

void frmCon_Usuarios::setGrant(QWidget* entryCaller, const ExecText& permisosAddSql)
{
    m_entryCaller = entryCaller;
    m_permisosAddSql = permisosAddSql;
}

ExecText frmCon_Usuarios::grantCall(const QString& userId) const
{
    ExecText call = m_permisosAddSql;
    // Works on a copy, so the stored text stays unfilled for any later grant.
    call.text(QStringLiteral("IDUSUARIO"), userId).lead(QStringLiteral(" , "));
    return call;
}

void frmCon_Usuarios::onActivate()
{
    m_listOnActivation.activate([this] { ListUsers(); });
}

void frmCon_Usuarios::ListUsers()
{
    // Cutting back to the caption row first leaves an empty grid, not the last list, when there is
    // no list text.
    vsData->setRows(1);
    if (ls().UserListSql.isEmpty()) return;
    RowSet rs = RunCommand(ls().UserListSql);
    vsData->bindRowSet(rs, {{1, QStringLiteral("IdUsuario")}, {2, QStringLiteral("Nombre")}});
    rs.close();
    vsData->autoSize(1, vsData->cols() - 1);
}

void frmCon_Usuarios::Grant()
{
    const int row = vsData->row();
    // Row 0 is the caption row, and fewer than 2 rows means no user is listed.
    if (row < 1 || vsData->rows() < 2) return;
    const ExecText call = grantCall(vsData->textMatrix(row, 1));
    RunCommand(call);
    close();
}

void frmCon_Usuarios::closeEvent(QCloseEvent* e)
{
    // A close the base refuses keeps the picker and does not give the focus back.
    KeloWindow::closeEvent(e);
    // The opener lists the users again as it becomes active.
    if (e->isAccepted()) returnToOpener(m_entryCaller);
}

} // namespace kelo
