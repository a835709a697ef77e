#pragma once
#include "ListOnActivation.h"
#include "platform/ui/KeloWindow.h"
#include "shell/shared/ExecText.h"
#include <QPointer>

namespace kelo {

class FlexGrid;

// The user picker of the per-item user list: every user of the company
// (UserListSql); a double click or Enter on a user grants him access through
// PermisosAddSql and closes the picker, Esc closes it without granting. Its
// opener (EntryCaller) gets the focus back when it closes; both are handed
// over by the opener before it shows.
class frmCon_Usuarios : public KeloWindow {
    Q_OBJECT
public:
    explicit frmCon_Usuarios(QWidget* parent = nullptr);
    ~frmCon_Usuarios() override;

    FlexGrid* vsData = nullptr;

    void setGrant(QWidget* entryCaller, const ExecText& permisosAddSql);
    QWidget* entryCaller() const { return m_entryCaller; }

    // The grant text completed with one user: PermisosAddSql + " , @IDUSUARIO='id'".
    ExecText grantCall(const QString& userId) const;

    void ListUsers();
    void Grant();

protected:
    void onActivate() override;
    void closeEvent(QCloseEvent* e) override;

private:
    QPointer<QWidget> m_entryCaller;
    ExecText m_permisosAddSql;
    ListOnActivation m_listOnActivation;
};

} // namespace kelo
