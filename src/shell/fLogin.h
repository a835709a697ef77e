#pragma once
#include "platform/ui/KeloWindow.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace kelo {

class ComboList;

// The login window: the companies of Kelo.ini, user and password checked by
// the chosen company's database, then the company settings, the version check
// and the main menu. Leaving it before a login ends the program.
class fLogin : public KeloWindow {
    Q_OBJECT
public:
    explicit fLogin(QWidget* parent = nullptr);

    // The login window that is open, if any (the company list editor reloads it).
    static fLogin* current();

    // (Re)loads the company list from the settings file.
    void CargarConexiones();
    // "Ingresar".
    void Ingresar();
    void LoginDatabase();
    void LoginWebService();

    QLabel* Modulo = nullptr;
    QLineEdit* tUsuario = nullptr;
    QLineEdit* tClave = nullptr;
    ComboList* IdConexion = nullptr;
    QPushButton* cLogIn = nullptr;
    QPushButton* cEmpresas = nullptr;
    QPushButton* cSalir = nullptr;

protected:
    // It deletes itself once closed, so it is made with new only: a login
    // window on the stack or as a member does not compile.
    ~fLogin() override;

    void onLoad() override;
    void onActivate() override;
    void closeEvent(QCloseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void automaticLogin();
    void openCompanyEditor();

    bool m_loggedIn = false;
    bool m_autoLoginDone = false;
};

} // namespace kelo
