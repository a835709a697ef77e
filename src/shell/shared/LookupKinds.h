#pragma once
#include <QString>

namespace kelo {

// The list the look-up list (zConsultas) shows, as its caller hands it over
// (LookupKind); the values are the ones the hand-over carries.
enum class ListLookup : int {
    None = 0,
    Countries = 1,
    Expenses = 18,
    Suppliers = 19,
};

// The accounts the chart-of-accounts picker (zCuentasConta) lists.
enum class AccountLookup : int {
    None = 0,
    Catalog = 1,   // the posting accounts the catalogs may name
    Entry = 2,     // the accounts open to the lines of payable documents
};

// How the look-up hands the pick back to its caller (LookupMode).
enum class LookupMode {
    None,
    Tag,               // code to the target's tag, name to its text
    Text,              // code to the target's text, name to the second target's
    Code,              // code to the target's text
    Account,           // the account into the caller's account box
    SupplierExpense,   // zConsultas of expenses: the pick joins the default expenses of the caller's supplier
};

// The mode as the hand-over names it ("TAG", "TXT", "NOR", "MED", "ESP10").
inline QString lookupModeCode(LookupMode mode)
{
    switch (mode) {
    case LookupMode::Tag: return QStringLiteral("TAG");
    case LookupMode::Text: return QStringLiteral("TXT");
    case LookupMode::Code: return QStringLiteral("NOR");
    case LookupMode::Account: return QStringLiteral("MED");
    case LookupMode::SupplierExpense: return QStringLiteral("ESP10");
    case LookupMode::None: break;
    }
    return {};
}

} // namespace kelo
