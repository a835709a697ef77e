#pragma once
#include "platform/data/RowSet.h"
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace kelo {

// The data sets of an electronic document (zebGetFelV2), by their @Query number.
enum class FelDataSet : int {
    InvoiceHeader = 1,
    InvoiceLines = 2,
    InvoicePhrases = 3,
    InvoiceAnnulment = 4,
    NoteHeader = 5,
    NoteLines = 6,
    NoteAnnulment = 7,
    SpecialInvoice = 8,
    SpecialInvoiceAnnulment = 9,
};

// The electronic tax document (DTE) of one document and its type.
struct DteDocument {
    bool ok = false;
    QString text;    // lines ended by CR LF
    QString tipo;    // DTE type of the data ("FESP", "FACT", ...)
    QString error;   // why there is no document (the server does not know it, a field the schema refuses)
    // Characters left out because an electronic document cannot hold them,
    // one line per field ("Nombre del receptor: U+000B"); shown to the user.
    QStringList dropped;
};

// Reads the server's data of a document ("FESP", "FAC" or "NCDA") and writes
// its DTE under GTDocumento 0.2.0 with the complements of its kind, and the
// addendum when the parameter FelAdendas is "1".
DteDocument GenerarDTE(const QString& kind, const QString& serie, int numero);

// The writer itself, on data already read (header first row; lines every row;
// phrases for "FAC").
DteDocument WriteDte(const QString& kind, const RowSet& header, const RowSet& lines, const RowSet& phrases,
                     bool withAddendum);

// The annulment document (GTAnulacionDocumento 0.1.0) of one document.
struct AnnulmentData {
    QDateTime fechaFactura;
    QDateTime fechaAnula;
    QString tNit;
    QString cae;
    QString nitEmisor;
};
// Characters XML cannot carry are left out, each field named in *dropped.
QString WriteAnnulmentDocument(const AnnulmentData& d, QStringList* dropped = nullptr);

// Text forms of the writer, shared with the tests. The document is sent as
// ISO-8859-1: a character beyond it is written as a character reference
// (outside any CDATA section), so that it arrives as it was.
namespace fel {
QString escapeText(const QString& s);       // &, <, > (and " for attributes)
QString escapeAttribute(const QString& s);
QString cdata(const QString& s);            // a CDATA section; "]]>" inside is split
// The text without the characters XML cannot carry at all (NUL, the control
// characters but tab, LF and CR, U+FFFE, U+FFFF, unpaired surrogates), cut to
// maxLength characters (0: no limit). Each dropped character is named in
// *dropped as "U+000B".
QString xmlSafe(const QString& s, int maxLength, QStringList* dropped = nullptr);
// "U+2014 (—)": how a message names a character.
QString characterName(char32_t c);
QString shortestNumber(double d);           // at most 15 significant digits
QString issueDateTime(const QDateTime& d);  // yyyy-MM-ddTHH:mm:ss-06:00

// What the receiver of a special invoice must be for its document to pass
// the schema: checked when the invoice is entered, and again when its
// document is written (an invoice stored earlier, or a supplier changed since).
bool blankInDocument(const QString& text);      // nothing but the blanks XML collapses away
bool identityFitsDocument(const QString& id);   // the whole text 2 to 18 digits, two not from 0
inline constexpr const char* kAddressBlank =
    "La direccion del proveedor esta en blanco; corrijala en el catalogo de proveedores";
inline constexpr const char* kNameBlank = "El nombre del proveedor esta en blanco; corrijalo en el catalogo de proveedores";
inline constexpr const char* kIdentityMalformed = "La identidad debe llevar solo digitos, de 2 a 18";
} // namespace fel

} // namespace kelo
