#pragma once
#include "ExecText.h"
#include <QPixmap>
#include <QString>
#include <memory>

namespace kelo {

class Connection;

// Everything that lives for the whole run: who is logged in and where, the
// company settings read at login and the electronic-invoice values. What one
// window hands the next travels as arguments (see HandOver.h), not here.
struct LoginState {
    // Start-up
    QString ModuleCode;
    QString AppVersion;
    int AutoLogin = 0;
    QString CmdUser, CmdPassword, CmdCompanyRow;
    QString IniPath;

    // Login
    QString CurrentUser;
    QString UserName;
    QString ServerName;
    QString ConnectionString;
    QString CentralConnectionString;
    std::shared_ptr<Connection> MainConnection;
    std::shared_ptr<Connection> CentralConnection;
    bool ForcePasswordChange = false;

    // Company settings (SYSDATA)
    QString CompanyName;
    double IvaRate = 0;
    double IvaFactor = 0;
    int LogoIndex = 0;
    QString IdAgencia;
    QString IdCentral;
    QString ContaFormatoCuentas;
    QString DIR1, DIR2, TEL, FAX, WEB;
    int ConLogo = 0;
    int IdCliente = 0;
    ExecText UserListSql;

    // Electronic-invoice values
    QString FelUsuario1, FelUsuario2, FelPassword1, FelPassword2, FelMail1, corpNIT;
    int FelDebug = 0;
};

// The one instance of the run.
LoginState& ls();
// Back to the state of a program that has just started (tests).
void resetLoginState();

} // namespace kelo
