#pragma once
#include "ExecText.h"
#include "LookupKinds.h"
#include <QPointer>
#include <QString>
#include <QWidget>

namespace kelo {

// The look-up windows are master-data screens, a layer above the openers:
// master data registers them under these names and the openers create them by
// the same names (LookupOpener), never by a text of their own.
struct LookupWindows {
    static inline const QString List = QStringLiteral("zConsultas");
    static inline const QString Accounts = QStringLiteral("zCuentasConta");
    static inline const QString CostCentres = QStringLiteral("zCentroCosto");
};

// What a window hands the look-up it opens (zConsultas, zCuentasConta,
// zCentroCosto): which list, how the pick comes back and into which of the
// caller's controls. Passed to the look-up's factory as its argument.
struct LookupHandOver {
    QPointer<QWidget> LookupCaller;
    ListLookup LookupKind = ListLookup::None;
    AccountLookup AccountKind = AccountLookup::None;
    LookupMode Mode = LookupMode::None;
    QPointer<QWidget> LookupTarget;
    QPointer<QWidget> LookupTarget2;
    QPointer<QWidget> LookupAccountTarget;
};

// What an item's window hands the per-item user list (frmPermisosCon): ready
// command texts (revoke and grant get the user id as their last parameter)
// and the window to give the focus back to.
struct UserListHandOver {
    QPointer<QWidget> LookupCaller;
    ExecText PermisosListSql, PermisosDeleteSql, PermisosAddSql;
};

} // namespace kelo
