/*
 * Lists the users that may use one catalog item, sorted by name, and lets the clerk revoke the
 * selected one or grant a new one through the user picker. Each command text comes from the
 * UserListHandOver the opener set. Nuevo hands the picker this window and PermisosAddSql, so the
 * picker's close comes back here and the next activation relists. Eliminar relists at once, and
 * closing goes back to LookupCaller.
 */
#include "frmPermisosCon.h"
#include "shell/shared/WindowNames.h"
#include "platform/ui/FormLook.h"
#include "frmCon_Usuarios.h"
#include "platform/widgets/ListView.h"
#include "shell/shared/DataAccess.h"
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace kelo {

namespace {

QLabel* bandLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    // A transparent background lets the dark band behind show through the yellow text.
    l->setStyleSheet(QStringLiteral("color: #FFFF00; background: transparent; font-weight: bold;"));
    return l;
}

} // namespace

frmPermisosCon::frmPermisosCon(QWidget* parent) : KeloWindow(parent)
{
    setObjectName(WindowNames::frmPermisosCon);
    // No close box: "Salida" is the way out.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    paintBackground(this, QColor(0xC0, 0xC0, 0xFF));   // &HFFC0C0

    cNuevo = new QPushButton(QStringLiteral("Nuevo"), this);
    cNuevo->setObjectName(QStringLiteral("cNuevo"));
    cNuevo->setToolTip(QStringLiteral("Agregar Sub Familia"));
    cEliminar = new QPushButton(QStringLiteral("Eliminar"), this);
    cEliminar->setObjectName(QStringLiteral("cEliminar"));
    cSalida = new QPushButton(QStringLiteral("Salida"), this);
    cSalida->setObjectName(QStringLiteral("cSalida"));
    // With auto-default off, no button becomes the default that Enter would press.
    for (QPushButton* b : {cNuevo, cEliminar, cSalida}) b->setAutoDefault(false);

    auto* title = new QLabel(QStringLiteral("•  Permisos"), this);
    title->setObjectName(QStringLiteral("lblPermisos"));
    QFont tf = title->font();
    tf.setBold(true);
    tf.setPointSizeF(tf.pointSizeF() * 1.4);
    title->setFont(tf);

    lvData = new ListView(this);
    lvData->setObjectName(QStringLiteral("lvData"));
    // Column 0 holds the user id that Eliminar passes to revokeCall.
    lvData->setKeyCol(0);   // IDUSUARIO
    lvData->addColumn(QStringLiteral("CODIGO"), 1500);
    lvData->addColumn(QStringLiteral("USUARIO"), 5000);

    auto* band = new QWidget(this);
    band->setObjectName(QStringLiteral("pBanda"));
    paintBackground(band, QColor(0x00, 0x00, 0x40));   // &H400000
    lTitulo = bandLabel(band, "lTitulo", QStringLiteral("FAMILIA:"));
    lId = bandLabel(band, "lId", QString());
    lDesc = bandLabel(band, "lDesc", QString());
    auto* bl = new QHBoxLayout(band);
    bl->setContentsMargins(10, 6, 10, 6);
    bl->addWidget(lTitulo);
    bl->addWidget(lId);
    bl->addWidget(lDesc, 1);

    auto* top = new QHBoxLayout;
    top->addWidget(title);
    top->addStretch(1);
    top->addWidget(cNuevo);
    top->addWidget(cEliminar);
    top->addWidget(cSalida);

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(8, 8, 8, 0);
    main->addLayout(top);
    main->addWidget(lvData, 1);
    main->addWidget(band);

    connect(cNuevo, &QPushButton::clicked, this, GuardedSlot([this] { Nuevo(); }));
    connect(cEliminar, &QPushButton::clicked, this, GuardedSlot([this] { Eliminar(); }));
    // Salida goes through close(), so closeEvent still returns to LookupCaller.
    connect(cSalida, &QPushButton::clicked, this, &QWidget::close);

    setFixedSize(538, 320);   // 8070 x 4800 twips
}

frmPermisosCon::~frmPermisosCon() = default;

ExecText frmPermisosCon::revokeCall(const QString& userId) const
{
    ExecText call = m_handOver.PermisosDeleteSql;
    // Works on a copy of the handed-over text, leaving it unfilled for the next revoke.
    call.text(QStringLiteral("IDUSUARIO"), userId).lead(QStringLiteral(","));
    return call;
}

void frmPermisosCon::onActivate()
{
    m_listOnActivation.activate([this] { ListUsers(); });
}

void frmPermisosCon::ListUsers()
{
    lvData->clearRows();
    // Without a list text the window stays empty.
    if (m_handOver.PermisosListSql.isEmpty()) return;
    RowSet rs = RunCommand(m_handOver.PermisosListSql);
    QList<QStringList> rows;
    for (; !rs.eof(); rs.moveNext()) {
        const Value& id = rs.field(QStringLiteral("IDUSUARIO"));
        // A row with no user id is left out, so every listed row has an id to revoke.
        if (id.isNull()) continue;
        rows << QStringList{id.toString(), rs.field(QStringLiteral("NOMBRE")).toString()};
    }
    rs.close();
    // Ascending by the user's name.
    std::stable_sort(rows.begin(), rows.end(), [](const QStringList& a, const QStringList& b) {
        return a.at(1).compare(b.at(1), Qt::CaseInsensitive) < 0;
    });
    for (const QStringList& r : rows) lvData->addRow(r);
    // The first row is selected only when none is, so Eliminar has a target after a relist.
    if (lvData->rowCount() > 0 && lvData->selectedRow() < 0) lvData->selectRow(0);
}

void frmPermisosCon::Eliminar()
{
    if (lvData->rowCount() == 0) return;
    const int row = lvData->selectedRow();
    // With nothing selected there is no one to revoke.
    if (row < 0) return;
    const ExecText call = revokeCall(lvData->text(row, 0));
    RunCommand(call);
    // The window stays active, so nothing else would read the list again.
    ListUsers();
}

void frmPermisosCon::Nuevo()
{
    auto* picker = new frmCon_Usuarios;
    // This window is the picker's way back, and the picker runs the grant with PermisosAddSql.
    picker->setGrant(this, m_handOver.PermisosAddSql);
    openChild(this, picker);
}

void frmPermisosCon::closeEvent(QCloseEvent* e)
{
    // Only an accepted close returns to the opener.
    KeloWindow::closeEvent(e);
    if (e->isAccepted()) returnToOpener(m_handOver.LookupCaller);
}

} // namespace kelo
