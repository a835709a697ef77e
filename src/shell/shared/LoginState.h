#pragma once
#include "ExecText.h"
#include "LookupKinds.h"
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

namespace kelo {

class Connection;

// Hand-over values: set by the window that opens another, read by the window
// opened. Each group is reset with the whole state.

// The look-up dialogs (zConsultas, zCuentasConta, zCentroCosto): which list,
// how the pick comes back and into which of the caller's controls.
// LookupCaller is also the opener of the grid filter and the user list.
struct LookupHandOver {
    QPointer<QWidget> LookupCaller;
    int LookupKind = LookupKinds::NoKind;   // a LookupKinds::Kind
    QString LookupMode;                     // one of LookupModes
    QPointer<QWidget> LookupTarget;
    QPointer<QWidget> LookupTarget2;
    QPointer<QWidget> LookupAccountTarget;
};

// The windows that opened an entry, a document or a purchase-book split, and
// whether an edit window was opened for a new record.
struct CallerSlots {
    QPointer<QWidget> EntryCaller;
    QPointer<QWidget> DocumentCaller;
    QPointer<QWidget> PurchaseBookCaller;
    bool IsNewRecord = false;
};

// The grid filter (zFiltro): the grid and the cell under the right click.
struct FilterHandOver {
    QPointer<QWidget> FilterGrid;
    int MouseCol = 0;
    int MouseRow = 0;
};

// The per-item user list (frmPermisosCon): ready command texts; revoke and
// grant get the user id as their last parameter.
struct UserListHandOver {
    ExecText PermisosListSql, PermisosDeleteSql, PermisosAddSql;
};

// Payment requests, scheduling and validation of scheduled payments.
struct PaymentRequestsHandOver {
};

// Payment emission, bank documents and customs duties.
struct PaymentEmissionHandOver {
};

// Liquidations and petty cash.
struct LiquidationsHandOver {
};

// Special invoices and the electronic-invoice exchange.
struct EInvoicingHandOver {
};

// Reports.
struct ReportsHandOver {
};

// Everything that lives for the whole run: who is logged in and where, the
// company settings read at login, the electronic-invoice values and the
// hand-over values through which one window tells the next what to work on.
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

    // Hand-over values, one group per use; a later subsystem adds its own
    // values to its group below instead of to the state itself.
    LookupHandOver Lookup;
    CallerSlots Callers;
    FilterHandOver Filter;
    UserListHandOver UserList;
    PaymentRequestsHandOver PaymentRequests;
    PaymentEmissionHandOver PaymentEmission;
    LiquidationsHandOver Liquidations;
    EInvoicingHandOver EInvoicing;
    ReportsHandOver Reports;

    // Scratch
    QString LastSql;
};

// The one instance of the run.
LoginState& ls();
// Back to the state of a program that has just started (tests).
void resetLoginState();

} // namespace kelo
