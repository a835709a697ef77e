#pragma once
#include "ListOnActivation.h"
#include "platform/ui/KeloWindow.h"
#include "shell/shared/HandOver.h"

class QLabel;
class QPushButton;

namespace kelo {

class ListView;

// The users who have access to one item of a catalog, with revoke and, through
// the user picker frmCon_Usuarios, grant. The opener sets the captions and
// hands over three ready command texts (PermisosListSql, PermisosDeleteSql,
// PermisosAddSql) and itself as LookupCaller; the window only completes the
// texts with a user id. The list is read again each time the window
// becomes active.
class frmPermisosCon : public KeloWindow {
    Q_OBJECT
public:
    explicit frmPermisosCon(QWidget* parent = nullptr);
    ~frmPermisosCon() override;

    QPushButton* cNuevo = nullptr;
    QPushButton* cEliminar = nullptr;
    QPushButton* cSalida = nullptr;
    ListView* lvData = nullptr;
    QLabel* lTitulo = nullptr;
    QLabel* lId = nullptr;
    QLabel* lDesc = nullptr;

    void setHandOver(const UserListHandOver& h) { m_handOver = h; }
    const UserListHandOver& handOver() const { return m_handOver; }

    // The revoke text completed with one user: PermisosDeleteSql + ",@IDUSUARIO='id'".
    ExecText revokeCall(const QString& userId) const;

    void ListUsers();
    void Nuevo();
    void Eliminar();

protected:
    void onActivate() override;
    void closeEvent(QCloseEvent* e) override;

private:
    UserListHandOver m_handOver;
    ListOnActivation m_listOnActivation;
};

} // namespace kelo
