/*
 * Builds the list of named server calls and a one-line text for each. ServerCalls.def is expanded
 * once, with KELO_CALL turned into the address of each call object and KELO_PROCEDURE into
 * nothing, which gives kAll in the file's order; allCalls hands that array out as a span.
 * kDescriptions is a separate table written out here that pairs call addresses with texts, and
 * describe looks a call up in it by address. Both tables are constant and built at compile time,
 * so they need no setup and no order of calls, and nothing in them changes at run time.
 */
#include "ServerCalls.h"

namespace kelo::calls {

namespace {

// Procedure lines of ServerCalls.def expand to nothing here, so they add neither an element nor a
// comma to kAll, and only calls reach it. Both macros are undefined right after the include, so
// another file that includes ServerCalls.def can give them its own bodies without clashing with
// these.
#define KELO_PROCEDURE(NS, NAME)
// Each call line becomes its object's address followed by a comma, so the lines of the .def need
// no separators of their own, and the comma after the last element is allowed in a brace
// initializer; KELO_CALL(GetMenu, Groups, ...) gives "&GetMenu::Groups,". The OPTION argument is
// dropped here, because kAll holds only addresses and the Call struct has its own option field.
#define KELO_CALL(NS, NAME, OPTION) &NS::NAME,
// The bound is left to the initializer, so the array's size is the number of KELO_CALL lines in
// the .def and grows with it; the .def must give at least one, since an array of unknown bound
// with no initializers is ill-formed. As the array is constexpr, each element must be an address
// constant, which holds for objects of static storage duration. The pointers are to const, so no
// Call can be changed through them. The order is the textual order of the .def, and it is the
// order allCalls reports.
constexpr const Call* kAll[] = {
#include "ServerCalls.def"
};
#undef KELO_PROCEDURE
#undef KELO_CALL

// One row of the description table, a call's address and its text. As a plain aggregate of two
// pointers it can be built at compile time, which lets kDescriptions be constexpr. Nothing ties
// this table to kAll at compile time: a call added to ServerCalls.def but given no row here still
// appears in allCalls, and describe gives "" for it.
struct Description {
    // The call's identity. describe compares this pointer with the address of the Call it is
    // given, and never compares the procedure, option or name strings, so a row matches only when
    // it holds the address of the very object that the .def names.
    const Call* call;
    // A string literal with static storage. describe returns this pointer unchanged, so callers
    // get text that lives for the whole run and must neither free nor modify it. Some texts name
    // other options by their code ("The same as option 04 for one supplier"), and nothing here
    // checks those references, so changing an option's code leaves the texts as they are.
    const char* does;
};

// What each call does, in the order of ServerCalls.def.
constexpr Description kDescriptions[] = {
    {&GetBancos::ActiveAccountsOfCurrency, "The company's active bank accounts in one currency."},
    {&GetBancosCatalogo::ChequeSeries,
     "The active cheque series of a bank account that still have numbers, or numbers out of order "
     "(given back, or reserved by a program that may be gone)."},
    {&GetBancosCatalogo::ActiveAccounts, "Every active bank account of the company."},
    {&GetBancosCatalogo::BankOfAccount, "The bank of one account."},
    {&GetBancosCatalogo::DrawChequeNumber,
     "The next cheque number of a series, reserved for this program until the cheque is registered or "
     "the number given back."},
    {&GetBancosCatalogo::GiveChequeNumberBack,
     "The number this program drew last from a series, not yet on a cheque, goes back to be drawn "
     "again."},
    {&GetBancosCatalogo::CustomsPaymentAccounts, "The accounts customs duties are paid from."},
    {&GetBancosMovimientos::ChequePrint,
     "Cheque and voucher of one movement: one row per line of its entry, the movement's columns on "
     "every row."},
    {&GetBancosMovimientos::SeriesLayout, "Printed layout and paper length of a cheque series."},
    {&GetBancosMovimientos::SearchIssued, "Issued bank documents by number, name and kind, in any account."},
    {&GetBancosMovimientos::SearchIssuedInAccount,
     "Issued bank documents by number, name and kind within one account."},
    {&GetBancosMovimientos::DebitNotePrint, "Debit note of one movement: one row per line of its entry."},
    {&GetBancosMovimientos::VoucherPrint,
     "Voucher of one movement: the account of each line in the column of its side."},
    {&GetBancosTransacciones::LookupKinds, "The kinds of bank document the user may look up."},
    {&GetContaCentroCosto::OfBranch, "Cost centres of one branch; none for an unknown or empty branch."},
    {&GetContaCuentas::CatalogAccounts, "Accounts the catalogs may name: every posting account."},
    {&GetContaCuentas::EntryAccounts,
     "Accounts for the accounting lines of payable documents: the posting accounts open to them, "
     "narrowed by the text as option 03 does."},
    {&GetContaCuentas::CheckEntryAccount,
     "Account check of the accounting lines of payable documents: a posting account open to them, with"
     " the dimensions its lines need."},
    {&GetContaCuentas::AccountName, "Name of one account."},
    {&GetContaDiario::EntryPrint,
     "One journal entry, line by line in its order, each line with the entry's columns."},
    {&GetContaSecciones::OfCostCentre, "Sections of one cost centre of one branch."},
    {&GetContaSucursales::List, "Branches for the drop-down list."},
    {&GetCorrelativo::Next, "The next number of a counter (@TIPO), counting from 1."},
    {&GetDocumentosGastos::InvoiceTypes,
     "Document types of supplier invoices (credit-note types are kept out), for the drop-down lists of"
     " receipts and payable documents."},
    {&GetDocumentosGastos::CarriesTax, "Whether a document type carries tax ('S')."},
    {&GetEDocumento::RegistrationState, "Registration state: Retorna 1 once the GFACE has registered the invoice."},
    {&GetEDocumento::InvoicePrint,
     "The invoice as the GFACE registers it and as its layout prints it: one row per line, the "
     "document's columns repeated, with its currency's sign and name."},
    {&GetFacturas2020::Header,
     "The invoice's header: issuer, certification (first successful one), supplier and currency."},
    {&GetFacturas2020::Lines, "The invoice's lines."},
    {&GetFel::InvoiceState, "State of a special invoice or sales invoice by series and number."},
    {&GetFel::NoteState, "State of a credit or debit note by its record id."},
    {&GetFel::SpecialInvoicePrint,
     "Print data of a special invoice: one row per line, each with the issuer, the supplier, the "
     "invoice, its currency and its certification."},
    {&GetFel::NeverCertified, "1 when a sales invoice was never certified (nothing to annul at the certifier)."},
    {&GetFelV2::DataSet, "Data of an electronic document: the data set numbered by @Query (no option)."},
    {&GetGastosCompra::DefaultAccount, "Default account of one expense (empty when it has none)."},
    {&GetGastosCompra::DefaultAccountWithName, "Default account of one expense with the account's name."},
    {&GetGastosCompra::PurchaseBookTypes, "Purchase-book types for the drop-down list."},
    {&GetGastosCompra::CatalogList, "Expense catalog list."},
    {&GetGastosCompra::Lookup,
     "Expense look-up: description or initials holding the text, blind to case and accents; quotes and"
     " % are plain characters."},
    {&GetGastosCompra::Record, "One expense with the names of its group, account and purchase-book type."},
    {&GetMenu::Groups, "Menu groups of a module, in their order."},
    {&GetMenu::Options, "Options of a group that the user holds the right to."},
    {&GetMenu::Search, "Options whose name or code holds the text, blind to case and accents."},
    {&GetMonedas::ForChequeAccounts, "Currencies for choosing the paying account of cheques, the local one first."},
    {&GetMonedas::ConversionFactor,
     "Factor that converts an amount of the source currency into the target currency at the rate given"
     " (local currency units per unit of the foreign one)."},
    {&GetMonedas::List, "Currency list, the local currency first."},
    {&GetOrdenesCompra::AuthorisedBySupplierName,
     "Authorised orders whose supplier's trade or legal name holds the text, blind to case and "
     "accents; quotes and % are plain characters."},
    {&GetPagosCajasChicas::CatalogList,
     "Petty-cash fund catalog list: the funds whose description or account name holds the text, or the"
     " fund of that key."},
    {&GetPagosCajasChicas::Record, "One fund with the name of its account and the audit columns."},
    {&GetPagosCajasChicas::Users, "The users with access to one fund."},
    {&GetPagosCajasChicas::OperableFunds, "The active funds the user may operate."},
    {&GetPagosContrasenas::PendingValidation,
     "Receipts pending validation, with their number of documents and total."},
    {&GetPagosContrasenas::ReceiptDocuments, "Documents of one receipt with their accounting-validation mark."},
    {&GetPagosContrasenas::DocumentAccount,
     "Payable account of the supplier of one receipt document, and the document's entry date (null "
     "until one is set)."},
    {&GetPagosContrasenas::DocumentEntryLines, "Accounting lines of one receipt document, as the server built them."},
    {&GetPagosContrasenas::ReceiptPrint,
     "One receipt for its reprint: the header on every row, one row per document."},
    {&GetPagosContrasenas::ValidationEntriesPrint,
     "Journal entries posted by the validation of one receipt (one per document), line by line."},
    {&GetPagosContrasenas::ReceiptsGate,
     "Gate before the receipts screen: the parameter BloqueoContrasenas holds the reason why no "
     "receipts may be issued now; empty or missing lets them through."},
    {&GetPagosCxL::OpenAdvances,
     "Issued advances still to liquidate (some of their value not yet posted), of one supplier or of "
     "all for an empty code, oldest first."},
    {&GetPagosCxL::Document,
     "One liquidation document with its names; Valor is its value in the advance's currency."},
    {&GetPagosCxL::DocumentLines, "The accounting lines of a liquidation document, in the order added."},
    {&GetPagosCxL::LiquidationPrint,
     "Printout of one advance's liquidation: the advance, then each liquidated document with its "
     "accounting lines."},
    {&GetPagosCxL::SuppliersWithOpenAdvances, "Suppliers with issued advances still to liquidate, by name."},
    {&GetPagosCxP::MayReceive,
     "Whether a supplier's document may be received: not a live payable document nor in a pending "
     "receipt."},
    {&GetPagosCxP::OpenForScheduling,
     "Open documents of one currency and supplier for scheduling, with their ageing bucket and the "
     "amount scheduled."},
    {&GetPagosCxP::ScheduledForValidation,
     "Scheduled documents of the suppliers whose name matches the pattern, with the payment data "
     "chosen so far; the documents of a group together."},
    {&GetPagosCxP::ChequeNames, "The names a cheque to the document's supplier can be written to."},
    {&GetPagosCxP::TransferAccounts, "The supplier's accounts a transfer for the document can go to."},
    {&GetPagosCxP::GroupCandidates,
     "The scheduled documents that may be paid in one group with the document: same supplier and "
     "currency, not issued, in no group."},
    {&GetPagosCxP::PaymentData,
     "The payment data saved for the document and its group; IdTipoPago 0 while it has none."},
    {&GetPagosCxP::ToLiquidate,
     "Validated documents with something left to liquidate, by supplier code or by a search text."},
    {&GetPagosCxP::ForLiquidationDocument,
     "One payable document with its open balance, to be taken as a liquidation document."},
    {&GetPagosCxP::Transferable,
     "Open documents of a supplier that may move to another supplier: validated, with a balance, not "
     "moved before."},
    {&GetPagosCxP::DirectRegister,
     "The register of documents entered directly: those whose entry is not yet posted, newest first."},
    {&GetPagosCxP::Document, "One payable document for its editor."},
    {&GetPagosCxP::EntryLines, "Accounting lines of one payable document, as the server built them."},
    {&GetPagosCxP::CreditNote,
     "A recorded credit note of a supplier by type, series and number (blind to case and outer "
     "blanks), with its currency sign, value and open balance."},
    {&GetPagosCxP::CreditNoteApplications, "Applications of a credit note, with the document each one paid."},
    {&GetPagosCxP::PayableByCreditNote,
     "Open documents that a credit note can pay: validated documents of the note's supplier with a "
     "balance, credit notes left out."},
    {&GetPagosCxP::CreditNoteBalance, "Open balance of a credit note."},
    {&GetPagosCxP::ForCancellation,
     "Documents of a supplier (every supplier for an empty code) dated in the range, annulled ones "
     "left out."},
    {&GetPagosCxP::Cancel,
     "Annuls a document nothing has touched; its journal entry, when it has one, is reversed by a new "
     "entry dated today."},
    {&GetPagosCxP::DocumentAccount,
     "Payable account of the document's supplier and the document's entry date (null until one is "
     "set)."},
    {&GetPagosCxP::JournalEntry, "The journal entry of a document (null when it has none)."},
    {&GetPagosCxP::Header, "Header of one payable document for its accounting screen."},
    {&GetPagosCxP::EntryDateAndNotes, "Entry date and notes of one payable document."},
    {&GetPagosCxP::AwaitingValidation,
     "Documents of every origin that wait for their accounting validation, in the order they were "
     "entered."},
    {&GetPagosCxP::AgainstAdvance,
     "The documents set against one advance, in the order set: the balance left for it, the rate and "
     "factor, what is liquidated."},
    {&GetPagosCxP::FundDocuments,
     "The documents of a petty-cash fund: its own first (xColor 0), then those brought in from the "
     "accounts payable (xColor 1), each group by date."},
    {&GetPagosCxP::FundPrint,
     "Print data of a fund's documents: grouped by their kind (xColor, headed by xRef), then by "
     "currency."},
    {&GetPagosCxP::CancelSpecialInvoice,
     "Annuls a special invoice; its journal entry, when it has one, is reversed by one of its own "
     "kind."},
    {&GetPagosCxP::DocumentPrint,
     "One payable document with the journal entry its validation posted: one row per entry line "
     "(amounts in local currency), each with the document's and the entry's columns."},
    {&GetPagosGruposGastos::DropDown, "Expense groups for the drop-down list of the expense catalog."},
    {&GetPagosGruposGastos::CatalogList,
     "Expense-group catalog list: the groups whose description holds the text, or the group of that "
     "key."},
    {&GetPagosGruposGastos::Record, "One expense group with its audit columns."},
    {&GetPagosImpuestos::List, "Every payment, those still to apply first, then by date."},
    {&GetPagosImpuestos::Record, "One payment as its editor shows it."},
    {&GetPagosImpuestos::DebitNotePrint,
     "Debit note of the bank movement of an applied payment: one row per line of its entry."},
    {&GetPagosImpuestos::Orders, "The purchase orders a payment covers."},
    {&GetPagosImpuestos::OrdersText, "The purchase orders a payment covers as one text; \"N/A\" when none."},
    {&GetPagosImpuestosRegimen::List, "Every regime, by key."},
    {&GetPagosImpuestosRegimen::Insert, "New regime; the server gives the key."},
    {&GetPagosImpuestosRegimen::Update,
     "Changes a regime; the same checks as 02, the description compared with the other regimes only."},
    {&GetPagosImpuestosRegimen::Delete, "Deletes a regime."},
    {&GetPagosImpuestosRegimen::ForPayments, "The regimes a customs-duty payment can be recorded under, by name."},
    {&GetPagosImpuestosRegimen::Record, "One regime with its audit columns."},
    {&GetPagosMovimientosTipos::CatalogList,
     "Movement types (types of payable documents) whose description holds the text, or the type of "
     "that key."},
    {&GetPagosMovimientosTipos::Record, "One movement type with the name of its account and the audit columns."},
    {&GetPagosSolicitudes::RequesterList, "The requester's list: every request, in any state, oldest first."},
    {&GetPagosSolicitudes::Request, "One request for its editor."},
    {&GetPagosSolicitudes::AuthoriserList,
     "The authoriser's list: requests sent for authorisation and those already authorised (to print or"
     " ungroup them), oldest first."},
    {&GetPagosSolicitudes::AwaitingValidation,
     "Authorised advance requests (and groups) waiting for their accounting validation."},
    {&GetPagosSolicitudes::ForValidation,
     "One authorised advance (or group) for its accounting validation, with its payment data."},
    {&GetPagosSolicitudes::EntryPreview,
     "Entry lines of an advance: 1 the payment (issue), 2 the provision (validation)."},
    {&GetPagosSolicitudes::AwaitingEmission,
     "The payments of one account and payment form waiting for emission, each with the documents it "
     "pays."},
    {&GetPagosSolicitudes::ChequeNames, "The names a cheque for the advance's supplier can be written to."},
    {&GetPagosSolicitudes::TransferAccounts, "The supplier's accounts a transfer for the advance can go to."},
    {&GetPagosSolicitudes::SuppliersAwaitingValidation,
     "Suppliers with authorised advances waiting for their accounting validation."},
    {&GetPagosSolicitudes::AwaitingValidationOfSupplier, "The same as option 04 for one supplier."},
    {&GetPagosSolicitudes::AuthorisedPrint,
     "The authorised requests of a list of numbers (\"12,15\"), for their printout."},
    {&GetPaises::Lookup,
     "Country look-up: a code or a name holding the text, blind to case and accents; quotes and % are "
     "plain characters."},
    {&GetProveedores::Record, "One supplier, with the names of its country and of its two accounts."},
    {&GetProveedores::Lookup,
     "Supplier look-up: trade name, legal name, tax id or code holding the text, blind to case and "
     "accents; quotes and % are plain characters."},
    {&GetProveedores::SpecialInvoiceCheck,
     "Name, address and tax id of one supplier (the special invoice's check), and whether he is active"
     " (Activo \"S\" or \"N\")."},
    {&GetProveedores::DefaultExpenses, "Default expenses of one supplier."},
    {&GetProveedores::CatalogList,
     "Supplier catalog: the suppliers whose trade or legal name holds the text, blind to case and "
     "accents; quotes and % are plain characters."},
    {&GetProveedores::Name, "Name of one supplier; the code is matched blind to case and trailing blanks."},
    {&GetProveedores::BankAccounts, "Bank accounts of one supplier, in the order they were entered."},
    {&GetUsuarios::CheckLogin,
     "The login check: an unknown user and a wrong password get one answer; an older hash is replaced "
     "once proved."},
    {&GetUsuarios::Choosable, "Users that can be chosen in the per-item user lists."},
    {&GetVersion::Check, "May this version of the module work? Timer: milliseconds until the next question."},
    {&Permisos::Check, "Right of a user to a menu code or a special right code (AE01, AE02)."},
    {&RepPagosCxP::PaymentsApplied,
     "Payments applied: one row per document a bank payment paid, for the payments dated within the "
     "range."},
    {&RepPagosCxP::Statement,
     "Statement of account in one currency over a range: per supplier its opening balance, then its "
     "movements."},
    {&RepPagosCxP::Ageing,
     "Ageing, one row per open item on the date: its balance then, in the bucket of the days past its "
     "due date."},
    {&RepPagosCxP::AgeingSummary, "Ageing summary: the rows of option 07 added up per supplier, in cents."},
    {&SetFEL::SalesInvoiceCertified, "Certification outcome of a sales invoice."},
    {&SetFEL::Annulled,
     "Annulment outcome of a special invoice, of a sales invoice, or of a note (then @Numero is the "
     "note's record id, as its certification stored it)."},
    {&SetFEL::NoteCertified, "Certification outcome of a credit or debit note."},
    {&SetFEL::SpecialInvoiceCertified, "Certification outcome of a special invoice."},
    {&SetFacturas::ListenerAnswer,
     "Keeps one answer of the listener (every answer is history); refused for an invoice that does not"
     " exist."},
    {&SetGastosCompra::Insert, "New expense; the server gives the key."},
    {&SetGastosCompra::Update,
     "Changes an expense; the same checks as A, the description compared with the other expenses only."},
    {&SetMenu::AddFavourite, "Adds an option to the user's favourites; adding it twice keeps one."},
    {&SetMenu::RemoveFavourite, "Removes a favourite."},
    {&SetPagosCajasChicas::Insert, "New petty-cash fund; the server gives the key."},
    {&SetPagosCajasChicas::Update,
     "Changes the description and the account of a fund; the same checks as 01, the description "
     "compared with the other funds only."},
    {&SetPagosCajasChicas::GrantUser, "Grants a user access to a fund."},
    {&SetPagosCajasChicas::RevokeUser, "Revokes a user's access to a fund."},
    {&SetPagosContrasenas::Issue, "Issues a receipt for a supplier's documents and gives its number."},
    {&SetPagosContrasenas::AddDocument, "Adds one supplier document to a receipt."},
    {&SetPagosContrasenas::ClearDocumentEntry,
     "Clears the entry of one receipt document: its lines go and the document is no longer validated."},
    {&SetPagosContrasenas::Cancel, "Cancels a receipt that is not validated yet."},
    {&SetPagosContrasenas::Validate,
     "Every document of the receipt becomes a validated payable document with its balance open and its"
     " entry posted."},
    {&SetPagosContrasenas::AddEntryLine,
     "One line typed by the user becomes the lines of the document's entry (expense, VAT, payable "
     "account)."},
    {&SetPagosContrasenas::ValidateEntry, "Marks a receipt document's entry complete and the document validated."},
    {&SetPagosContrasenas::DocumentEntryDate, "Entry date of one receipt document."},
    {&SetPagosContrasenas::DeleteEntryLine,
     "Deletes one accounting line of a receipt document with the lines built with it; the document is "
     "no longer validated."},
    {&SetPagosCxL::Insert, "New liquidation document of an advance."},
    {&SetPagosCxL::Update, "Changes a liquidation document."},
    {&SetPagosCxL::AddLine, "A debit line of a liquidation document; the lines together never exceed its value."},
    {&SetPagosCxL::LinesFromPayable,
     "The lines of a liquidation document taken from a payable document: one debit to the supplier's "
     "payable account."},
    {&SetPagosCxL::ClearLines, "Removes every accounting line of a liquidation document."},
    {&SetPagosCxP::Schedule, "Schedules an amount of a document for payment, within its open balance."},
    {&SetPagosCxP::StoreGroupPaymentData, "Stores the payment data of every document of a group."},
    {&SetPagosCxP::StorePaymentData, "Stores the payment data of one document paid on its own."},
    {&SetPagosCxP::JoinGroup, "A scheduled document joins a group of its supplier and currency."},
    {&SetPagosCxP::UndoGroup, "Each document of a group is paid on its own again."},
    {&SetPagosCxP::IssueCheque,
     "Issues the cheque of a payment: bank movement, journal entry, balances and the series' number."},
    {&SetPagosCxP::IssueOther,
     "Issues a payment by another form than cheque (transfer, debit): bank movement, journal entry and"
     " balances."},
    {&SetPagosCxP::Release,
     "A payment goes back to payment selection without its payment data; an advance back to its "
     "accounting validation."},
    {&SetPagosCxP::Insert, "New payable document entered directly."},
    {&SetPagosCxP::Update, "Changes a payable document entered directly."},
    {&SetPagosCxP::Delete, "Deletes a document that is not yet posted, with its accounting lines."},
    {&SetPagosCxP::Transfer, "Moves an open document's balance to another supplier."},
    {&SetPagosCxP::ClearEntry, "Clears the entry of a document that is not yet posted."},
    {&SetPagosCxP::Post, "Posts a document's entry as a journal entry (kind CP) and opens its balance."},
    {&SetPagosCxP::SaveCreditNote, "Records a credit note as a validated payable document with its entry posted."},
    {&SetPagosCxP::ApplyCreditNote,
     "Applies an amount of a credit note to an open document, converted when the currencies differ."},
    {&SetPagosCxP::AddEntryLine, "Adds one accounting line to a document entered directly."},
    {&SetPagosCxP::EntryDate, "Entry date of a document that is not yet posted."},
    {&SetPagosCxP::DeleteEntryLine,
     "Deletes one accounting line of a document together with the lines built with it (its VAT and "
     "payable lines), so the entry stays balanced."},
    {&SetPagosCxP::RemoveApplication, "Takes back one application of a credit note."},
    {&SetPagosCxP::AttachToAdvance, "Sets a document against an advance."},
    {&SetPagosCxP::DetachFromAdvance, "Takes a document off an advance."},
    {&SetPagosCxP::AdvanceAmount,
     "The amount of a document set against an advance, within its balance and the advance's value."},
    {&SetPagosCxP::PostLiquidation,
     "Posts one journal entry (kind LQ) for the documents set against an advance and not yet posted."},
    {&SetPagosCxP::AttachFundToAdvance, "Sets every document of a petty-cash fund against an advance, all or none."},
    {&SetPagosCxP::BringIntoFund,
     "Brings an open document of the accounts payable (validated, with a balance) into a petty-cash "
     "fund."},
    {&SetPagosCxP::TakeOutOfFund,
     "Takes a document brought into a petty-cash fund out of it again; the document itself stays in "
     "the accounts payable."},
    {&SetPagosDocumentosNC::Insert, "New movement type (type of payable document); the server gives the key."},
    {&SetPagosDocumentosNC::Update,
     "Changes the description and the account of a movement type; the same checks as 01, the "
     "description compared with the other types only."},
    {&SetPagosFacturaEspecial::SaveAndPost, "Saves a special invoice and posts it."},
    {&SetPagosFacturaEspecial::Save, "Saves a special invoice without posting it."},
    {&SetPagosGruposGastos::Insert, "New expense group; the server gives the key."},
    {&SetPagosGruposGastos::Update,
     "Changes the description of an expense group; the same checks as 01, the description compared "
     "with the other groups only."},
    {&SetPagosImpuestos::Insert, "New customs-duty payment."},
    {&SetPagosImpuestos::Update, "Changes a customs-duty payment that is not applied."},
    {&SetPagosImpuestos::Delete, "Deletes a customs-duty payment; an applied one stays, with its bank debit."},
    {&SetPagosImpuestos::Apply,
     "Applies a customs-duty payment: one bank debit for the duty and the VAT, with its entry."},
    {&SetPagosImpuestos::LinkOrder, "Adds a purchase order to those a payment covers."},
    {&SetPagosImpuestos::UnlinkOrder, "Takes a purchase order off a payment."},
    {&SetPagosLC::PurchaseBookBefore2014,
     "Purchase book of a range that starts before 1 February 2014, in its older form: imports were not"
     " a column of their own and count with the goods."},
    {&SetPagosLC::PurchaseBook,
     "Purchase book of a range that starts on or after 1 February 2014, with the imports in their own "
     "column."},
    {&SetPagosSolicitudes::Send, "Sends a request for authorisation."},
    {&SetPagosSolicitudes::Authorise, "Authorises a request."},
    {&SetPagosSolicitudes::Reject, "Rejects a request."},
    {&SetPagosSolicitudes::SavePaymentData, "Stores the payment data of an advance for its accounting validation."},
    {&SetPagosSolicitudes::Validate, "Fixes an advance's rate and posts its provision; it then waits for emission."},
    {&SetPagosSolicitudes::Delete, "Deletes a request."},
    {&SetPagosSolicitudes::Insert, "New advance request."},
    {&SetPagosSolicitudes::Update, "Changes a request; any authorisation is voided."},
    {&SetPagosSolicitudes::Group, "Groups authorised requests of one supplier and currency."},
    {&SetPagosSolicitudes::Ungroup, "A group gives its members back, each in the state the group reached."},
    {&SetProveedores::Insert, "New supplier under the code that option 06 gave."},
    {&SetProveedores::Update,
     "Changes a supplier: the same checks as 04, the tax id compared with the other suppliers only."},
    {&SetProveedores::NextCode,
     "The next supplier code: five digits, one above the last code handed out and above every numeric "
     "code in use."},
    {&SetProveedores::AddDefaultExpense, "Adds a default expense to a supplier."},
    {&SetProveedores::RemoveDefaultExpense, "Takes an expense off the supplier's default expenses."},
    {&SetProveedores::Accounts, "The supplier's advance and payment accounts in this company."},
    {&SetProveedores::InsertBankAccount, "New bank account of a supplier."},
    {&SetProveedores::UpdateBankAccount, "Changes a bank account of a supplier; the same checks as G."},
    {&SetProveedores::RemoveBankAccount, "Removes a bank account of a supplier."},
    {&SetUsuarios::ChangePassword,
     "Password change: only with the right current password; the new one gets a fresh salt and clears "
     "the demand for a change."},
};

} // namespace

// Returns a view of kAll and does not copy it: the span's length is deduced from the array, and
// since kAll has static storage the view stays valid for the whole run and may be kept. With the
// element type const Call* const, a caller can read each call but can neither reseat a pointer nor
// change a Call. Iterating the span gives the calls in .def order, and each one can be passed to
// describe as *call to get its text.
std::span<const Call* const> allCalls() { return kAll; }

// Finds a call's text by a linear scan of kDescriptions that compares addresses, one pointer
// compare per row, so the cost grows with the table. describe(GetMenu::Groups) returns "Menu
// groups of a module, in their order."; a Call copied into a local variable, even with the same
// procedure, option and name, has another address and gets "". If a call had two rows, the first
// one would win.
const char* describe(const Call& call)
{
    // Rows are visited in table order, and the first row with the same address ends the search;
    // apart from that, the table's order has no effect on the result.
    for (const Description& d : kDescriptions)
        if (d.call == &call) return d.does;
    // No row matched, as for a copy of a call or a call that has no row in kDescriptions. The
    // result is an empty literal rather than null, so callers can print or concatenate it without
    // a null check.
    return "";
}

} // namespace kelo::calls
