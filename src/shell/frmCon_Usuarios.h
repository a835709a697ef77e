#pragma once
#include "platform/ui/KeloWindow.h"
#include "shell/shared/ExecText.h"

namespace kelo {

class FlexGrid;

// The user picker of the per-item user list: every user of the company
// (UserListSql); a double click or Enter on a user grants him access through
// PermisosAddSql and closes the picker, Esc closes it without granting. Its
// opener (EntryCaller) gets the focus back when it closes.
class frmCon_Usuarios : public KeloWindow {
    Q_OBJECT
public:
    explicit frmCon_Usuarios(QWidget* parent = nullptr);
    ~frmCon_Usuarios() override;

    FlexGrid* vsData = nullptr;

    // The grant text completed with one user: PermisosAddSql + " , @IDUSUARIO='id'".
    static ExecText grantCall(const QString& userId);

    void ListUsers();
    void Grant();

protected:
    void onActivate() override;
    void closeEvent(QCloseEvent* e) override;

private:
    bool m_listing = false;
    bool m_skipActivation = false;
};

} // namespace kelo
