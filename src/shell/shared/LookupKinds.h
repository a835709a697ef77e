#pragma once
#include <QString>

namespace kelo {

// The list a look-up window shows, as its caller hands it over (LookupKind).
// zConsultas and zCuentasConta each know their own kinds.
namespace LookupKinds {
enum Kind : int {
    NoKind = 0,
    // zConsultas
    Countries = 1,
    Expenses = 18,
    Suppliers = 19,
    // zCuentasConta
    CatalogAccounts = 1,   // the posting accounts the catalogs may name
    EntryAccounts = 2,     // the accounts open to the lines of payable documents
};
} // namespace LookupKinds

// How the look-up hands the pick back to its caller (LookupMode).
struct LookupModes {
    static inline const QString Tag = QStringLiteral("TAG");      // code to the target's tag, name to its text
    static inline const QString Text = QStringLiteral("TXT");     // code to the target's text, name to the second target's
    static inline const QString Code = QStringLiteral("NOR");     // code to the target's text
    static inline const QString Account = QStringLiteral("MED");  // the account into the caller's account box
    // zConsultas of expenses: the pick joins the default expenses of the
    // caller's supplier in place of going back.
    static inline const QString SupplierExpense = QStringLiteral("ESP10");
};

} // namespace kelo
