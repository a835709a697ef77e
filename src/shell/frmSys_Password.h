#pragma once
#include "platform/ui/KeloWindow.h"
#include "shell/shared/ExecText.h"

class QLineEdit;
class QPushButton;

namespace kelo {

// The logged-in user changes his own password; the server checks the current
// one. Closing the window while the login's demand for a new password is
// still pending ends the program; otherwise the main menu comes back.
class frmSys_Password : public KeloWindow {
    Q_OBJECT
public:
    explicit frmSys_Password(QWidget* parent = nullptr);
    ~frmSys_Password() override;

    QLineEdit* cAnterior = nullptr;   // current password
    QLineEdit* cActual = nullptr;     // new password
    QLineEdit* cActual2 = nullptr;    // new password again
    QPushButton* btActualizar = nullptr;
    QPushButton* btRegresar = nullptr;

    // The server call: the current password as typed, the new one trimmed.
    static ExecText changeCall(const QString& user, const QString& current, const QString& newPassword);

public slots:
    void Grabar();

protected:
    void closeEvent(QCloseEvent* e) override;
};

} // namespace kelo
