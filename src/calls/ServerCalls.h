#pragma once

// The server calls of the program by name: each stored procedure is a
// namespace, each of its options a Call. The client sends a call by its name
// (ExecText::call) and the embedded company database registers its C++ answer
// under the same name (CompanyDb::registerHandler), so one search finds both
// ends. docs/calls.md lists where each call is answered; `kelo-admin
// calls-index` writes it and a test keeps it true.

namespace kelo::calls {

// One option of a stored procedure. option is null for a procedure that is
// called without @Opcion.
struct Call {
    const char* procedure;
    const char* option;
    const char* name;   // as the header names it, for the index
    const char* does;   // one line on what the call does
};

// One option of the procedure of the enclosing namespace (its kProcedure).
#define KELO_CALL(NAME, OPTION, DOES) inline constexpr Call NAME{kProcedure, OPTION, #NAME, DOES}

namespace GetBancos {
inline constexpr char kProcedure[] = "zebGetBancos";
KELO_CALL(ActiveAccountsOfCurrency, "D", "The company's active bank accounts in one currency.");
} // namespace GetBancos

namespace GetBancosCatalogo {
inline constexpr char kProcedure[] = "zebGetBancosCatalogo";
KELO_CALL(ChequeSeries, "07",
          "The active cheque series of a bank account that still have numbers, or numbers out of order (given back, or reserved by a program that may be gone).");
KELO_CALL(ActiveAccounts, "11", "Every active bank account of the company.");
KELO_CALL(BankOfAccount, "13", "The bank of one account.");
KELO_CALL(DrawChequeNumber, "14",
          "The next cheque number of a series, reserved for this program until the cheque is registered or the number given back.");
KELO_CALL(GiveChequeNumberBack, "15",
          "The number this program drew last from a series, not yet on a cheque, goes back to be drawn again.");
KELO_CALL(CustomsPaymentAccounts, "16", "The accounts customs duties are paid from.");
} // namespace GetBancosCatalogo

namespace GetBancosMovimientos {
inline constexpr char kProcedure[] = "zebGetBancosMovimientos";
KELO_CALL(ChequePrint, "07",
          "Cheque and voucher of one movement: one row per line of its entry, the movement's columns on every row.");
KELO_CALL(SeriesLayout, "08", "Printed layout and paper length of a cheque series.");
KELO_CALL(SearchIssued, "09", "Issued bank documents by number, name and kind, in any account.");
KELO_CALL(SearchIssuedInAccount, "10", "Issued bank documents by number, name and kind within one account.");
KELO_CALL(DebitNotePrint, "11", "Debit note of one movement: one row per line of its entry.");
KELO_CALL(VoucherPrint, "14", "Voucher of one movement: the account of each line in the column of its side.");
} // namespace GetBancosMovimientos

namespace GetBancosTransacciones {
inline constexpr char kProcedure[] = "zebGetBancosTransacciones";
KELO_CALL(LookupKinds, "03", "The kinds of bank document the user may look up.");
} // namespace GetBancosTransacciones

namespace GetContaCentroCosto {
inline constexpr char kProcedure[] = "zebGetContaCentroCosto";
KELO_CALL(OfBranch, "03", "Cost centres of one branch; none for an unknown or empty branch.");
} // namespace GetContaCentroCosto

namespace GetContaCuentas {
inline constexpr char kProcedure[] = "zebGetContaCuentas";
KELO_CALL(CatalogAccounts, "03", "Accounts the catalogs may name: every posting account.");
KELO_CALL(EntryAccounts, "05",
          "Accounts for the accounting lines of payable documents: the posting accounts open to them, narrowed by the text as option 03 does.");
KELO_CALL(CheckEntryAccount, "06",
          "Account check of the accounting lines of payable documents: a posting account open to them, with the dimensions its lines need.");
KELO_CALL(AccountName, "07", "Name of one account.");
} // namespace GetContaCuentas

namespace GetContaDiario {
inline constexpr char kProcedure[] = "zebGetContaDiario";
KELO_CALL(EntryPrint, "03", "One journal entry, line by line in its order, each line with the entry's columns.");
} // namespace GetContaDiario

namespace GetContaSecciones {
inline constexpr char kProcedure[] = "zebGetContaSecciones";
KELO_CALL(OfCostCentre, "03", "Sections of one cost centre of one branch.");
} // namespace GetContaSecciones

namespace GetContaSucursales {
inline constexpr char kProcedure[] = "zebGetContaSucursales";
KELO_CALL(List, "03", "Branches for the drop-down list.");
} // namespace GetContaSucursales

namespace GetCorrelativo {
inline constexpr char kProcedure[] = "zebGetCorrelativo";
KELO_CALL(Next, nullptr, "The next number of a counter (@TIPO), counting from 1.");
} // namespace GetCorrelativo

namespace GetDocumentosGastos {
inline constexpr char kProcedure[] = "zebGetDocumentosGastos";
KELO_CALL(InvoiceTypes, "01",
          "Document types of supplier invoices (credit-note types are kept out), for the drop-down lists of receipts and payable documents.");
KELO_CALL(CarriesTax, "02", "Whether a document type carries tax ('S').");
} // namespace GetDocumentosGastos

namespace GetEDocumento {
inline constexpr char kProcedure[] = "zebGetEDocumento";
KELO_CALL(RegistrationState, "03", "Registration state: Retorna 1 once the GFACE has registered the invoice.");
KELO_CALL(InvoicePrint, "08",
          "The invoice as the GFACE registers it and as its layout prints it: one row per line, the document's columns repeated, with its currency's sign and name.");
} // namespace GetEDocumento

namespace GetFacturas2020 {
inline constexpr char kProcedure[] = "zebGetFacturas2020";
KELO_CALL(Header, "05", "The invoice's header: issuer, certification (first successful one), supplier and currency.");
KELO_CALL(Lines, "06", "The invoice's lines.");
} // namespace GetFacturas2020

namespace GetFel {
inline constexpr char kProcedure[] = "zebGetFel";
KELO_CALL(InvoiceState, "02", "State of a special invoice or sales invoice by series and number.");
KELO_CALL(NoteState, "07", "State of a credit or debit note by its record id.");
KELO_CALL(SpecialInvoicePrint, "09",
          "Print data of a special invoice: one row per line, each with the issuer, the supplier, the invoice, its currency and its certification.");
KELO_CALL(NeverCertified, "12", "1 when a sales invoice was never certified (nothing to annul at the certifier).");
} // namespace GetFel

namespace GetFelV2 {
inline constexpr char kProcedure[] = "zebGetFelV2";
KELO_CALL(DataSet, nullptr, "Data of an electronic document: the data set numbered by @Query (no option).");
} // namespace GetFelV2

namespace GetGastosCompra {
inline constexpr char kProcedure[] = "zebGetGastosCompra";
KELO_CALL(DefaultAccount, "01", "Default account of one expense (empty when it has none).");
KELO_CALL(DefaultAccountWithName, "02", "Default account of one expense with the account's name.");
KELO_CALL(PurchaseBookTypes, "03", "Purchase-book types for the drop-down list.");
KELO_CALL(CatalogList, "04", "Expense catalog list.");
KELO_CALL(Lookup, "B",
          "Expense look-up: description or initials holding the text, blind to case and accents; quotes and % are plain characters.");
KELO_CALL(Record, "C", "One expense with the names of its group, account and purchase-book type.");
} // namespace GetGastosCompra

namespace GetMenu {
inline constexpr char kProcedure[] = "zebGetMenu";
KELO_CALL(Groups, "A", "Menu groups of a module, in their order.");
KELO_CALL(Options, "B", "Options of a group that the user holds the right to.");
KELO_CALL(Search, "C", "Options whose name or code holds the text, blind to case and accents.");
} // namespace GetMenu

namespace GetMonedas {
inline constexpr char kProcedure[] = "zebGetMonedas";
KELO_CALL(ForChequeAccounts, "01", "Currencies for choosing the paying account of cheques, the local one first.");
KELO_CALL(ConversionFactor, "02",
          "Factor that converts an amount of the source currency into the target currency at the rate given (local currency units per unit of the foreign one).");
KELO_CALL(List, "A", "Currency list, the local currency first.");
} // namespace GetMonedas

namespace GetOrdenesCompra {
inline constexpr char kProcedure[] = "zebGetOrdenesCompra";
KELO_CALL(AuthorisedBySupplierName, "35",
          "Authorised orders whose supplier's trade or legal name holds the text, blind to case and accents; quotes and % are plain characters.");
} // namespace GetOrdenesCompra

namespace GetPagosCajasChicas {
inline constexpr char kProcedure[] = "zebGetPagosCajasChicas";
KELO_CALL(CatalogList, "01",
          "Petty-cash fund catalog list: the funds whose description or account name holds the text, or the fund of that key.");
KELO_CALL(Record, "02", "One fund with the name of its account and the audit columns.");
KELO_CALL(Users, "03", "The users with access to one fund.");
KELO_CALL(OperableFunds, "04", "The active funds the user may operate.");
} // namespace GetPagosCajasChicas

namespace GetPagosContrasenas {
inline constexpr char kProcedure[] = "zebGetPagosContrasenas";
KELO_CALL(PendingValidation, "02", "Receipts pending validation, with their number of documents and total.");
KELO_CALL(ReceiptDocuments, "03", "Documents of one receipt with their accounting-validation mark.");
KELO_CALL(DocumentAccount, "04",
          "Payable account of the supplier of one receipt document, and the document's entry date (null until one is set).");
KELO_CALL(DocumentEntryLines, "05", "Accounting lines of one receipt document, as the server built them.");
KELO_CALL(ReceiptPrint, "06", "One receipt for its reprint: the header on every row, one row per document.");
KELO_CALL(ValidationEntriesPrint, "07",
          "Journal entries posted by the validation of one receipt (one per document), line by line.");
KELO_CALL(ReceiptsGate, "08",
          "Gate before the receipts screen: the parameter BloqueoContrasenas holds the reason why no receipts may be issued now; empty or missing lets them through.");
} // namespace GetPagosContrasenas

namespace GetPagosCxL {
inline constexpr char kProcedure[] = "zebGetPagosCxL";
KELO_CALL(OpenAdvances, "01",
          "Issued advances still to liquidate (some of their value not yet posted), of one supplier or of all for an empty code, oldest first.");
KELO_CALL(Document, "03", "One liquidation document with its names; Valor is its value in the advance's currency.");
KELO_CALL(DocumentLines, "04", "The accounting lines of a liquidation document, in the order added.");
KELO_CALL(LiquidationPrint, "05",
          "Printout of one advance's liquidation: the advance, then each liquidated document with its accounting lines.");
KELO_CALL(SuppliersWithOpenAdvances, "06", "Suppliers with issued advances still to liquidate, by name.");
} // namespace GetPagosCxL

namespace GetPagosCxP {
inline constexpr char kProcedure[] = "zebGetPagosCxP";
KELO_CALL(MayReceive, "01",
          "Whether a supplier's document may be received: not a live payable document nor in a pending receipt.");
KELO_CALL(OpenForScheduling, "02",
          "Open documents of one currency and supplier for scheduling, with their ageing bucket and the amount scheduled.");
KELO_CALL(ScheduledForValidation, "03",
          "Scheduled documents of the suppliers whose name matches the pattern, with the payment data chosen so far; the documents of a group together.");
KELO_CALL(ChequeNames, "04", "The names a cheque to the document's supplier can be written to.");
KELO_CALL(TransferAccounts, "05", "The supplier's accounts a transfer for the document can go to.");
KELO_CALL(GroupCandidates, "06",
          "The scheduled documents that may be paid in one group with the document: same supplier and currency, not issued, in no group.");
KELO_CALL(PaymentData, "07", "The payment data saved for the document and its group; IdTipoPago 0 while it has none.");
KELO_CALL(ToLiquidate, "08",
          "Validated documents with something left to liquidate, by supplier code or by a search text.");
KELO_CALL(ForLiquidationDocument, "09",
          "One payable document with its open balance, to be taken as a liquidation document.");
KELO_CALL(Transferable, "10",
          "Open documents of a supplier that may move to another supplier: validated, with a balance, not moved before.");
KELO_CALL(DirectRegister, "11",
          "The register of documents entered directly: those whose entry is not yet posted, newest first.");
KELO_CALL(Document, "12", "One payable document for its editor.");
KELO_CALL(EntryLines, "13", "Accounting lines of one payable document, as the server built them.");
KELO_CALL(CreditNote, "15",
          "A recorded credit note of a supplier by type, series and number (blind to case and outer blanks), with its currency sign, value and open balance.");
KELO_CALL(CreditNoteApplications, "16", "Applications of a credit note, with the document each one paid.");
KELO_CALL(PayableByCreditNote, "17",
          "Open documents that a credit note can pay: validated documents of the note's supplier with a balance, credit notes left out.");
KELO_CALL(CreditNoteBalance, "18", "Open balance of a credit note.");
KELO_CALL(ForCancellation, "19",
          "Documents of a supplier (every supplier for an empty code) dated in the range, annulled ones left out.");
KELO_CALL(Cancel, "20",
          "Annuls a document nothing has touched; its journal entry, when it has one, is reversed by a new entry dated today.");
KELO_CALL(DocumentAccount, "22",
          "Payable account of the document's supplier and the document's entry date (null until one is set).");
KELO_CALL(JournalEntry, "23", "The journal entry of a document (null when it has none).");
KELO_CALL(Header, "24", "Header of one payable document for its accounting screen.");
KELO_CALL(EntryDateAndNotes, "25", "Entry date and notes of one payable document.");
KELO_CALL(AwaitingValidation, "26",
          "Documents of every origin that wait for their accounting validation, in the order they were entered.");
KELO_CALL(AgainstAdvance, "27",
          "The documents set against one advance, in the order set: the balance left for it, the rate and factor, what is liquidated.");
KELO_CALL(FundDocuments, "28",
          "The documents of a petty-cash fund: its own first (xColor 0), then those brought in from the accounts payable (xColor 1), each group by date.");
KELO_CALL(FundPrint, "29",
          "Print data of a fund's documents: grouped by their kind (xColor, headed by xRef), then by currency.");
KELO_CALL(CancelSpecialInvoice, "30",
          "Annuls a special invoice; its journal entry, when it has one, is reversed by one of its own kind.");
KELO_CALL(DocumentPrint, "31",
          "One payable document with the journal entry its validation posted: one row per entry line (amounts in local currency), each with the document's and the entry's columns.");
} // namespace GetPagosCxP

namespace GetPagosGruposGastos {
inline constexpr char kProcedure[] = "zebGetPagosGruposGastos";
KELO_CALL(DropDown, "01", "Expense groups for the drop-down list of the expense catalog.");
KELO_CALL(CatalogList, "02",
          "Expense-group catalog list: the groups whose description holds the text, or the group of that key.");
KELO_CALL(Record, "03", "One expense group with its audit columns.");
} // namespace GetPagosGruposGastos

namespace GetPagosImpuestos {
inline constexpr char kProcedure[] = "zebGetPagosImpuestos";
KELO_CALL(List, "01", "Every payment, those still to apply first, then by date.");
KELO_CALL(Record, "02", "One payment as its editor shows it.");
KELO_CALL(DebitNotePrint, "03",
          "Debit note of the bank movement of an applied payment: one row per line of its entry.");
KELO_CALL(Orders, "04", "The purchase orders a payment covers.");
KELO_CALL(OrdersText, "05", "The purchase orders a payment covers as one text; \"N/A\" when none.");
} // namespace GetPagosImpuestos

namespace GetPagosImpuestosRegimen {
inline constexpr char kProcedure[] = "zebGetPagosImpuestosRegimen";
KELO_CALL(List, "01", "Every regime, by key.");
KELO_CALL(Insert, "02", "New regime; the server gives the key.");
KELO_CALL(Update, "03",
          "Changes a regime; the same checks as 02, the description compared with the other regimes only.");
KELO_CALL(Delete, "04", "Deletes a regime.");
KELO_CALL(ForPayments, "05", "The regimes a customs-duty payment can be recorded under, by name.");
KELO_CALL(Record, "06", "One regime with its audit columns.");
} // namespace GetPagosImpuestosRegimen

namespace GetPagosMovimientosTipos {
inline constexpr char kProcedure[] = "zebGetPagosMovimientosTipos";
KELO_CALL(CatalogList, "01",
          "Movement types (types of payable documents) whose description holds the text, or the type of that key.");
KELO_CALL(Record, "02", "One movement type with the name of its account and the audit columns.");
} // namespace GetPagosMovimientosTipos

namespace GetPagosSolicitudes {
inline constexpr char kProcedure[] = "zebGetPagosSolicitudes";
KELO_CALL(RequesterList, "01", "The requester's list: every request, in any state, oldest first.");
KELO_CALL(Request, "02", "One request for its editor.");
KELO_CALL(AuthoriserList, "03",
          "The authoriser's list: requests sent for authorisation and those already authorised (to print or ungroup them), oldest first.");
KELO_CALL(AwaitingValidation, "04",
          "Authorised advance requests (and groups) waiting for their accounting validation.");
KELO_CALL(ForValidation, "05",
          "One authorised advance (or group) for its accounting validation, with its payment data.");
KELO_CALL(EntryPreview, "06", "Entry lines of an advance: 1 the payment (issue), 2 the provision (validation).");
KELO_CALL(AwaitingEmission, "07",
          "The payments of one account and payment form waiting for emission, each with the documents it pays.");
KELO_CALL(ChequeNames, "09", "The names a cheque for the advance's supplier can be written to.");
KELO_CALL(TransferAccounts, "10", "The supplier's accounts a transfer for the advance can go to.");
KELO_CALL(SuppliersAwaitingValidation, "12",
          "Suppliers with authorised advances waiting for their accounting validation.");
KELO_CALL(AwaitingValidationOfSupplier, "13", "The same as option 04 for one supplier.");
KELO_CALL(AuthorisedPrint, "15", "The authorised requests of a list of numbers (\"12,15\"), for their printout.");
} // namespace GetPagosSolicitudes

namespace GetPaises {
inline constexpr char kProcedure[] = "zebGetPaises";
KELO_CALL(Lookup, "C",
          "Country look-up: a code or a name holding the text, blind to case and accents; quotes and % are plain characters.");
} // namespace GetPaises

namespace GetProveedores {
inline constexpr char kProcedure[] = "zebGetProveedores";
KELO_CALL(Record, "03", "One supplier, with the names of its country and of its two accounts.");
KELO_CALL(Lookup, "04",
          "Supplier look-up: trade name, legal name, tax id or code holding the text, blind to case and accents; quotes and % are plain characters.");
KELO_CALL(SpecialInvoiceCheck, "05",
          "Name, address and tax id of one supplier (the special invoice's check), and whether he is active (Activo \"S\" or \"N\").");
KELO_CALL(DefaultExpenses, "06", "Default expenses of one supplier.");
KELO_CALL(CatalogList, "B",
          "Supplier catalog: the suppliers whose trade or legal name holds the text, blind to case and accents; quotes and % are plain characters.");
KELO_CALL(Name, "D", "Name of one supplier; the code is matched blind to case and trailing blanks.");
KELO_CALL(BankAccounts, "G", "Bank accounts of one supplier, in the order they were entered.");
} // namespace GetProveedores

namespace GetUsuarios {
inline constexpr char kProcedure[] = "zebGetUsuarios";
KELO_CALL(CheckLogin, "03",
          "The login check: an unknown user and a wrong password get one answer; an older hash is replaced once proved.");
KELO_CALL(Choosable, "C", "Users that can be chosen in the per-item user lists.");
} // namespace GetUsuarios

namespace GetVersion {
inline constexpr char kProcedure[] = "zebGetVersion";
KELO_CALL(Check, nullptr, "May this version of the module work? Timer: milliseconds until the next question.");
} // namespace GetVersion

namespace Permisos {
inline constexpr char kProcedure[] = "zebPermisos";
KELO_CALL(Check, nullptr, "Right of a user to a menu code or a special right code (AE01, AE02).");
} // namespace Permisos

namespace RepPagosCxP {
inline constexpr char kProcedure[] = "zebRepPagosCxP";
KELO_CALL(PaymentsApplied, "01",
          "Payments applied: one row per document a bank payment paid, for the payments dated within the range.");
KELO_CALL(Statement, "06",
          "Statement of account in one currency over a range: per supplier its opening balance, then its movements.");
KELO_CALL(Ageing, "07",
          "Ageing, one row per open item on the date: its balance then, in the bucket of the days past its due date.");
KELO_CALL(AgeingSummary, "08", "Ageing summary: the rows of option 07 added up per supplier, in cents.");
} // namespace RepPagosCxP

namespace SetFEL {
inline constexpr char kProcedure[] = "zebSetFEL";
KELO_CALL(SalesInvoiceCertified, "01", "Certification outcome of a sales invoice.");
KELO_CALL(Annulled, "02",
          "Annulment outcome of a special invoice, of a sales invoice, or of a note (then @Numero is the note's record id, as its certification stored it).");
KELO_CALL(NoteCertified, "03", "Certification outcome of a credit or debit note.");
KELO_CALL(SpecialInvoiceCertified, "04", "Certification outcome of a special invoice.");
} // namespace SetFEL

namespace SetFacturas {
inline constexpr char kProcedure[] = "zebSetFacturas";
KELO_CALL(ListenerAnswer, "01",
          "Keeps one answer of the listener (every answer is history); refused for an invoice that does not exist.");
} // namespace SetFacturas

namespace SetGastosCompra {
inline constexpr char kProcedure[] = "zebSetGastosCompra";
KELO_CALL(Insert, "A", "New expense; the server gives the key.");
KELO_CALL(Update, "B",
          "Changes an expense; the same checks as A, the description compared with the other expenses only.");
} // namespace SetGastosCompra

namespace SetMenu {
inline constexpr char kProcedure[] = "zebSetMenu";
KELO_CALL(AddFavourite, "A", "Adds an option to the user's favourites; adding it twice keeps one.");
KELO_CALL(RemoveFavourite, "B", "Removes a favourite.");
} // namespace SetMenu

namespace SetPagosCajasChicas {
inline constexpr char kProcedure[] = "zebSetPagosCajasChicas";
KELO_CALL(Insert, "01", "New petty-cash fund; the server gives the key.");
KELO_CALL(Update, "02",
          "Changes the description and the account of a fund; the same checks as 01, the description compared with the other funds only.");
KELO_CALL(GrantUser, "04", "Grants a user access to a fund.");
KELO_CALL(RevokeUser, "05", "Revokes a user's access to a fund.");
} // namespace SetPagosCajasChicas

namespace SetPagosContrasenas {
inline constexpr char kProcedure[] = "zebSetPagosContrasenas";
KELO_CALL(Issue, "01", "Issues a receipt for a supplier's documents and gives its number.");
KELO_CALL(AddDocument, "02", "Adds one supplier document to a receipt.");
KELO_CALL(ClearDocumentEntry, "04",
          "Clears the entry of one receipt document: its lines go and the document is no longer validated.");
KELO_CALL(Cancel, "06", "Cancels a receipt that is not validated yet.");
KELO_CALL(Validate, "07",
          "Every document of the receipt becomes a validated payable document with its balance open and its entry posted.");
KELO_CALL(AddEntryLine, "09",
          "One line typed by the user becomes the lines of the document's entry (expense, VAT, payable account).");
KELO_CALL(ValidateEntry, "10", "Marks a receipt document's entry complete and the document validated.");
KELO_CALL(DocumentEntryDate, "11", "Entry date of one receipt document.");
KELO_CALL(DeleteEntryLine, "12",
          "Deletes one accounting line of a receipt document with the lines built with it; the document is no longer validated.");
} // namespace SetPagosContrasenas

namespace SetPagosCxL {
inline constexpr char kProcedure[] = "zebSetPagosCxL";
KELO_CALL(Insert, "01", "New liquidation document of an advance.");
KELO_CALL(Update, "02", "Changes a liquidation document.");
KELO_CALL(AddLine, "03", "A debit line of a liquidation document; the lines together never exceed its value.");
KELO_CALL(LinesFromPayable, "05",
          "The lines of a liquidation document taken from a payable document: one debit to the supplier's payable account.");
KELO_CALL(ClearLines, "06", "Removes every accounting line of a liquidation document.");
} // namespace SetPagosCxL

namespace SetPagosCxP {
inline constexpr char kProcedure[] = "zebSetPagosCxP";
KELO_CALL(Schedule, "01", "Schedules an amount of a document for payment, within its open balance.");
KELO_CALL(StoreGroupPaymentData, "02", "Stores the payment data of every document of a group.");
KELO_CALL(StorePaymentData, "03", "Stores the payment data of one document paid on its own.");
KELO_CALL(JoinGroup, "04", "A scheduled document joins a group of its supplier and currency.");
KELO_CALL(UndoGroup, "05", "Each document of a group is paid on its own again.");
KELO_CALL(IssueCheque, "06",
          "Issues the cheque of a payment: bank movement, journal entry, balances and the series' number.");
KELO_CALL(IssueOther, "07",
          "Issues a payment by another form than cheque (transfer, debit): bank movement, journal entry and balances.");
KELO_CALL(Release, "08",
          "A payment goes back to payment selection without its payment data; an advance back to its accounting validation.");
KELO_CALL(Insert, "09", "New payable document entered directly.");
KELO_CALL(Update, "10", "Changes a payable document entered directly.");
KELO_CALL(Delete, "11", "Deletes a document that is not yet posted, with its accounting lines.");
KELO_CALL(Transfer, "12", "Moves an open document's balance to another supplier.");
KELO_CALL(ClearEntry, "14", "Clears the entry of a document that is not yet posted.");
KELO_CALL(Post, "15", "Posts a document's entry as a journal entry (kind CP) and opens its balance.");
KELO_CALL(SaveCreditNote, "16", "Records a credit note as a validated payable document with its entry posted.");
KELO_CALL(ApplyCreditNote, "17",
          "Applies an amount of a credit note to an open document, converted when the currencies differ.");
KELO_CALL(AddEntryLine, "18", "Adds one accounting line to a document entered directly.");
KELO_CALL(EntryDate, "19", "Entry date of a document that is not yet posted.");
KELO_CALL(DeleteEntryLine, "20",
          "Deletes one accounting line of a document together with the lines built with it (its VAT and payable lines), so the entry stays balanced.");
KELO_CALL(RemoveApplication, "21", "Takes back one application of a credit note.");
KELO_CALL(AttachToAdvance, "22", "Sets a document against an advance.");
KELO_CALL(DetachFromAdvance, "23", "Takes a document off an advance.");
KELO_CALL(AdvanceAmount, "24",
          "The amount of a document set against an advance, within its balance and the advance's value.");
KELO_CALL(PostLiquidation, "25",
          "Posts one journal entry (kind LQ) for the documents set against an advance and not yet posted.");
KELO_CALL(AttachFundToAdvance, "26", "Sets every document of a petty-cash fund against an advance, all or none.");
KELO_CALL(BringIntoFund, "27",
          "Brings an open document of the accounts payable (validated, with a balance) into a petty-cash fund.");
KELO_CALL(TakeOutOfFund, "28",
          "Takes a document brought into a petty-cash fund out of it again; the document itself stays in the accounts payable.");
} // namespace SetPagosCxP

namespace SetPagosDocumentosNC {
inline constexpr char kProcedure[] = "zebSetPagosDocumentosNC";
KELO_CALL(Insert, "01", "New movement type (type of payable document); the server gives the key.");
KELO_CALL(Update, "02",
          "Changes the description and the account of a movement type; the same checks as 01, the description compared with the other types only.");
} // namespace SetPagosDocumentosNC

namespace SetPagosFacturaEspecial {
inline constexpr char kProcedure[] = "zebSetPagosFacturaEspecial";
KELO_CALL(SaveAndPost, "01", "Saves a special invoice and posts it.");
KELO_CALL(Save, "02", "Saves a special invoice without posting it.");
} // namespace SetPagosFacturaEspecial

namespace SetPagosGruposGastos {
inline constexpr char kProcedure[] = "zebSetPagosGruposGastos";
KELO_CALL(Insert, "01", "New expense group; the server gives the key.");
KELO_CALL(Update, "02",
          "Changes the description of an expense group; the same checks as 01, the description compared with the other groups only.");
} // namespace SetPagosGruposGastos

namespace SetPagosImpuestos {
inline constexpr char kProcedure[] = "zebSetPagosImpuestos";
KELO_CALL(Insert, "01", "New customs-duty payment.");
KELO_CALL(Update, "02", "Changes a customs-duty payment that is not applied.");
KELO_CALL(Delete, "03", "Deletes a customs-duty payment; an applied one stays, with its bank debit.");
KELO_CALL(Apply, "04", "Applies a customs-duty payment: one bank debit for the duty and the VAT, with its entry.");
KELO_CALL(LinkOrder, "05", "Adds a purchase order to those a payment covers.");
KELO_CALL(UnlinkOrder, "06", "Takes a purchase order off a payment.");
} // namespace SetPagosImpuestos

namespace SetPagosLC {
inline constexpr char kProcedure[] = "zebSetPagosLC";
KELO_CALL(PurchaseBookBefore2014, "01",
          "Purchase book of a range that starts before 1 February 2014, in its older form: imports were not a column of their own and count with the goods.");
KELO_CALL(PurchaseBook, "02",
          "Purchase book of a range that starts on or after 1 February 2014, with the imports in their own column.");
} // namespace SetPagosLC

namespace SetPagosSolicitudes {
inline constexpr char kProcedure[] = "zebSetPagosSolicitudes";
KELO_CALL(Send, "03", "Sends a request for authorisation.");
KELO_CALL(Authorise, "04", "Authorises a request.");
KELO_CALL(Reject, "05", "Rejects a request.");
KELO_CALL(SavePaymentData, "06", "Stores the payment data of an advance for its accounting validation.");
KELO_CALL(Validate, "07", "Fixes an advance's rate and posts its provision; it then waits for emission.");
KELO_CALL(Delete, "08", "Deletes a request.");
KELO_CALL(Insert, "09", "New advance request.");
KELO_CALL(Update, "10", "Changes a request; any authorisation is voided.");
KELO_CALL(Group, "11", "Groups authorised requests of one supplier and currency.");
KELO_CALL(Ungroup, "12", "A group gives its members back, each in the state the group reached.");
} // namespace SetPagosSolicitudes

namespace SetProveedores {
inline constexpr char kProcedure[] = "zebSetProveedores";
KELO_CALL(Insert, "04", "New supplier under the code that option 06 gave.");
KELO_CALL(Update, "05",
          "Changes a supplier: the same checks as 04, the tax id compared with the other suppliers only.");
KELO_CALL(NextCode, "06",
          "The next supplier code: five digits, one above the last code handed out and above every numeric code in use.");
KELO_CALL(AddDefaultExpense, "07", "Adds a default expense to a supplier.");
KELO_CALL(RemoveDefaultExpense, "08", "Takes an expense off the supplier's default expenses.");
KELO_CALL(Accounts, "09", "The supplier's advance and payment accounts in this company.");
KELO_CALL(InsertBankAccount, "G", "New bank account of a supplier.");
KELO_CALL(UpdateBankAccount, "H", "Changes a bank account of a supplier; the same checks as G.");
KELO_CALL(RemoveBankAccount, "I", "Removes a bank account of a supplier.");
} // namespace SetProveedores

namespace SetUsuarios {
inline constexpr char kProcedure[] = "zebSetUsuarios";
KELO_CALL(ChangePassword, "02",
          "Password change: only with the right current password; the new one gets a fresh salt and clears the demand for a change.");
} // namespace SetUsuarios

// Every named call, in the order above.
inline constexpr const Call* kAll[] = {
    &GetBancos::ActiveAccountsOfCurrency,
    &GetBancosCatalogo::ChequeSeries,
    &GetBancosCatalogo::ActiveAccounts,
    &GetBancosCatalogo::BankOfAccount,
    &GetBancosCatalogo::DrawChequeNumber,
    &GetBancosCatalogo::GiveChequeNumberBack,
    &GetBancosCatalogo::CustomsPaymentAccounts,
    &GetBancosMovimientos::ChequePrint,
    &GetBancosMovimientos::SeriesLayout,
    &GetBancosMovimientos::SearchIssued,
    &GetBancosMovimientos::SearchIssuedInAccount,
    &GetBancosMovimientos::DebitNotePrint,
    &GetBancosMovimientos::VoucherPrint,
    &GetBancosTransacciones::LookupKinds,
    &GetContaCentroCosto::OfBranch,
    &GetContaCuentas::CatalogAccounts,
    &GetContaCuentas::EntryAccounts,
    &GetContaCuentas::CheckEntryAccount,
    &GetContaCuentas::AccountName,
    &GetContaDiario::EntryPrint,
    &GetContaSecciones::OfCostCentre,
    &GetContaSucursales::List,
    &GetCorrelativo::Next,
    &GetDocumentosGastos::InvoiceTypes,
    &GetDocumentosGastos::CarriesTax,
    &GetEDocumento::RegistrationState,
    &GetEDocumento::InvoicePrint,
    &GetFacturas2020::Header,
    &GetFacturas2020::Lines,
    &GetFel::InvoiceState,
    &GetFel::NoteState,
    &GetFel::SpecialInvoicePrint,
    &GetFel::NeverCertified,
    &GetFelV2::DataSet,
    &GetGastosCompra::DefaultAccount,
    &GetGastosCompra::DefaultAccountWithName,
    &GetGastosCompra::PurchaseBookTypes,
    &GetGastosCompra::CatalogList,
    &GetGastosCompra::Lookup,
    &GetGastosCompra::Record,
    &GetMenu::Groups,
    &GetMenu::Options,
    &GetMenu::Search,
    &GetMonedas::ForChequeAccounts,
    &GetMonedas::ConversionFactor,
    &GetMonedas::List,
    &GetOrdenesCompra::AuthorisedBySupplierName,
    &GetPagosCajasChicas::CatalogList,
    &GetPagosCajasChicas::Record,
    &GetPagosCajasChicas::Users,
    &GetPagosCajasChicas::OperableFunds,
    &GetPagosContrasenas::PendingValidation,
    &GetPagosContrasenas::ReceiptDocuments,
    &GetPagosContrasenas::DocumentAccount,
    &GetPagosContrasenas::DocumentEntryLines,
    &GetPagosContrasenas::ReceiptPrint,
    &GetPagosContrasenas::ValidationEntriesPrint,
    &GetPagosContrasenas::ReceiptsGate,
    &GetPagosCxL::OpenAdvances,
    &GetPagosCxL::Document,
    &GetPagosCxL::DocumentLines,
    &GetPagosCxL::LiquidationPrint,
    &GetPagosCxL::SuppliersWithOpenAdvances,
    &GetPagosCxP::MayReceive,
    &GetPagosCxP::OpenForScheduling,
    &GetPagosCxP::ScheduledForValidation,
    &GetPagosCxP::ChequeNames,
    &GetPagosCxP::TransferAccounts,
    &GetPagosCxP::GroupCandidates,
    &GetPagosCxP::PaymentData,
    &GetPagosCxP::ToLiquidate,
    &GetPagosCxP::ForLiquidationDocument,
    &GetPagosCxP::Transferable,
    &GetPagosCxP::DirectRegister,
    &GetPagosCxP::Document,
    &GetPagosCxP::EntryLines,
    &GetPagosCxP::CreditNote,
    &GetPagosCxP::CreditNoteApplications,
    &GetPagosCxP::PayableByCreditNote,
    &GetPagosCxP::CreditNoteBalance,
    &GetPagosCxP::ForCancellation,
    &GetPagosCxP::Cancel,
    &GetPagosCxP::DocumentAccount,
    &GetPagosCxP::JournalEntry,
    &GetPagosCxP::Header,
    &GetPagosCxP::EntryDateAndNotes,
    &GetPagosCxP::AwaitingValidation,
    &GetPagosCxP::AgainstAdvance,
    &GetPagosCxP::FundDocuments,
    &GetPagosCxP::FundPrint,
    &GetPagosCxP::CancelSpecialInvoice,
    &GetPagosCxP::DocumentPrint,
    &GetPagosGruposGastos::DropDown,
    &GetPagosGruposGastos::CatalogList,
    &GetPagosGruposGastos::Record,
    &GetPagosImpuestos::List,
    &GetPagosImpuestos::Record,
    &GetPagosImpuestos::DebitNotePrint,
    &GetPagosImpuestos::Orders,
    &GetPagosImpuestos::OrdersText,
    &GetPagosImpuestosRegimen::List,
    &GetPagosImpuestosRegimen::Insert,
    &GetPagosImpuestosRegimen::Update,
    &GetPagosImpuestosRegimen::Delete,
    &GetPagosImpuestosRegimen::ForPayments,
    &GetPagosImpuestosRegimen::Record,
    &GetPagosMovimientosTipos::CatalogList,
    &GetPagosMovimientosTipos::Record,
    &GetPagosSolicitudes::RequesterList,
    &GetPagosSolicitudes::Request,
    &GetPagosSolicitudes::AuthoriserList,
    &GetPagosSolicitudes::AwaitingValidation,
    &GetPagosSolicitudes::ForValidation,
    &GetPagosSolicitudes::EntryPreview,
    &GetPagosSolicitudes::AwaitingEmission,
    &GetPagosSolicitudes::ChequeNames,
    &GetPagosSolicitudes::TransferAccounts,
    &GetPagosSolicitudes::SuppliersAwaitingValidation,
    &GetPagosSolicitudes::AwaitingValidationOfSupplier,
    &GetPagosSolicitudes::AuthorisedPrint,
    &GetPaises::Lookup,
    &GetProveedores::Record,
    &GetProveedores::Lookup,
    &GetProveedores::SpecialInvoiceCheck,
    &GetProveedores::DefaultExpenses,
    &GetProveedores::CatalogList,
    &GetProveedores::Name,
    &GetProveedores::BankAccounts,
    &GetUsuarios::CheckLogin,
    &GetUsuarios::Choosable,
    &GetVersion::Check,
    &Permisos::Check,
    &RepPagosCxP::PaymentsApplied,
    &RepPagosCxP::Statement,
    &RepPagosCxP::Ageing,
    &RepPagosCxP::AgeingSummary,
    &SetFEL::SalesInvoiceCertified,
    &SetFEL::Annulled,
    &SetFEL::NoteCertified,
    &SetFEL::SpecialInvoiceCertified,
    &SetFacturas::ListenerAnswer,
    &SetGastosCompra::Insert,
    &SetGastosCompra::Update,
    &SetMenu::AddFavourite,
    &SetMenu::RemoveFavourite,
    &SetPagosCajasChicas::Insert,
    &SetPagosCajasChicas::Update,
    &SetPagosCajasChicas::GrantUser,
    &SetPagosCajasChicas::RevokeUser,
    &SetPagosContrasenas::Issue,
    &SetPagosContrasenas::AddDocument,
    &SetPagosContrasenas::ClearDocumentEntry,
    &SetPagosContrasenas::Cancel,
    &SetPagosContrasenas::Validate,
    &SetPagosContrasenas::AddEntryLine,
    &SetPagosContrasenas::ValidateEntry,
    &SetPagosContrasenas::DocumentEntryDate,
    &SetPagosContrasenas::DeleteEntryLine,
    &SetPagosCxL::Insert,
    &SetPagosCxL::Update,
    &SetPagosCxL::AddLine,
    &SetPagosCxL::LinesFromPayable,
    &SetPagosCxL::ClearLines,
    &SetPagosCxP::Schedule,
    &SetPagosCxP::StoreGroupPaymentData,
    &SetPagosCxP::StorePaymentData,
    &SetPagosCxP::JoinGroup,
    &SetPagosCxP::UndoGroup,
    &SetPagosCxP::IssueCheque,
    &SetPagosCxP::IssueOther,
    &SetPagosCxP::Release,
    &SetPagosCxP::Insert,
    &SetPagosCxP::Update,
    &SetPagosCxP::Delete,
    &SetPagosCxP::Transfer,
    &SetPagosCxP::ClearEntry,
    &SetPagosCxP::Post,
    &SetPagosCxP::SaveCreditNote,
    &SetPagosCxP::ApplyCreditNote,
    &SetPagosCxP::AddEntryLine,
    &SetPagosCxP::EntryDate,
    &SetPagosCxP::DeleteEntryLine,
    &SetPagosCxP::RemoveApplication,
    &SetPagosCxP::AttachToAdvance,
    &SetPagosCxP::DetachFromAdvance,
    &SetPagosCxP::AdvanceAmount,
    &SetPagosCxP::PostLiquidation,
    &SetPagosCxP::AttachFundToAdvance,
    &SetPagosCxP::BringIntoFund,
    &SetPagosCxP::TakeOutOfFund,
    &SetPagosDocumentosNC::Insert,
    &SetPagosDocumentosNC::Update,
    &SetPagosFacturaEspecial::SaveAndPost,
    &SetPagosFacturaEspecial::Save,
    &SetPagosGruposGastos::Insert,
    &SetPagosGruposGastos::Update,
    &SetPagosImpuestos::Insert,
    &SetPagosImpuestos::Update,
    &SetPagosImpuestos::Delete,
    &SetPagosImpuestos::Apply,
    &SetPagosImpuestos::LinkOrder,
    &SetPagosImpuestos::UnlinkOrder,
    &SetPagosLC::PurchaseBookBefore2014,
    &SetPagosLC::PurchaseBook,
    &SetPagosSolicitudes::Send,
    &SetPagosSolicitudes::Authorise,
    &SetPagosSolicitudes::Reject,
    &SetPagosSolicitudes::SavePaymentData,
    &SetPagosSolicitudes::Validate,
    &SetPagosSolicitudes::Delete,
    &SetPagosSolicitudes::Insert,
    &SetPagosSolicitudes::Update,
    &SetPagosSolicitudes::Group,
    &SetPagosSolicitudes::Ungroup,
    &SetProveedores::Insert,
    &SetProveedores::Update,
    &SetProveedores::NextCode,
    &SetProveedores::AddDefaultExpense,
    &SetProveedores::RemoveDefaultExpense,
    &SetProveedores::Accounts,
    &SetProveedores::InsertBankAccount,
    &SetProveedores::UpdateBankAccount,
    &SetProveedores::RemoveBankAccount,
    &SetUsuarios::ChangePassword,
};

} // namespace kelo::calls

#undef KELO_CALL
