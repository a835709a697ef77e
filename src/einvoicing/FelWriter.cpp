/*
 * Builds the XML of electronic tax documents (the FESP, FAC and NCDA kinds) and of their annulment
 * from rows the server returns. GenerarDTE fetches the kind's data sets through GetFelV2. WriteDte
 * then checks a special invoice's required texts and runs DteWriter, whose write() emits the
 * sections in a fixed order into one Lines buffer. writeItems accumulates the tax and grand total
 * that writeTotals and the FCAM complement read, so it must run before them. Every free text
 * passes through one shared Texts, which drops characters XML cannot hold, cuts to the schema
 * length, escapes, and records notes returned in DteDocument.dropped.
 */
#include "FelWriter.h"
#include "calls/ServerCalls.h"
#include "shell/shared/DataAccess.h"
#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace kelo {

namespace {

const QString kNsDs = QStringLiteral("http://www.w3.org/2000/09/xmldsig#");
// The document namespace is version 0.2.0 while the annulment's is 0.1.0; each writer declares its
// own as xmlns:dte.
const QString kNsDte = QStringLiteral("http://www.sat.gob.gt/dte/fel/0.2.0");
const QString kNsAnulacion = QStringLiteral("http://www.sat.gob.gt/dte/fel/0.1.0");
const QString kNsSample = QStringLiteral("http://www.altova.com/samplexml/other-namespace");
const QString kNsXsi = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
const QString kNsEspecial = QStringLiteral("http://www.sat.gob.gt/face2/ComplementoFacturaEspecial/0.1.0");
const QString kNsNotas = QStringLiteral("http://www.sat.gob.gt/face2/ComplementoReferenciaNota/0.1.0");
const QString kNsCambiaria = QStringLiteral("http://www.sat.gob.gt/dte/fel/CompCambiaria/0.1.0");
const QString kNsExportacion = QStringLiteral("http://www.sat.gob.gt/face2/ComplementoExportaciones/0.1.0");
// Each complement appends its schema file to this base, e.g. kUriSat + "exportacion.xsd".
const QString kUriSat = QStringLiteral("http://www.sat.gob.gt/fel/");
// The published name of the annulment schema, as the location hint beside its namespace.
const QString kAnulacionSchema = QStringLiteral("GT_AnulacionDocumento-0.1.0.xsd");

// The document's text, line by line, each with its leading blanks and CR LF.
class Lines {
public:
    // Every line, the last included, ends in CR LF, so the finished text ends with a line break;
    // blanks is the indent width.
    void add(int blanks, const QString& s)
    {
        m_text += QString(blanks, u' ');
        m_text += s;
        m_text += QStringLiteral("\r\n");
    }
    void append(const Lines& other) { m_text += other.m_text; }
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

// A column of a row in the plain text form of its value ("" when the server
// did not send the column or sent null).
QString raw(const RowSet& rs, int row, const char* name)
{
    // A missing column or a row past the end gives "" rather than failing, so an absent value
    // becomes an empty attribute or element. A DateTime value becomes ISO text such as
    // yyyy-MM-ddTHH:mm:ss.
    const int c = rs.columnIndex(QString::fromLatin1(name));
    if (c < 0 || row >= rs.size()) return {};
    const Value& v = rs.at(row, c);
    if (v.kind() == Value::Kind::DateTime) return v.toDateTime().toString(Qt::ISODate);
    return v.toString();
}

// The texts of the data as the document carries them: without the
// characters XML cannot hold (each one noted for the user), cut to the
// schema's length, escaped for an element's content or an attribute.
class Texts {
public:
    // Adds at most one note per call, naming the field and each dropped character once. For
    // example, a value holding U+0007 under field "Nombre del receptor" yields the note "Nombre
    // del receptor: U+0007".
    QString clean(const QString& value, const QString& field, int maxLength = 0)
    {
        QStringList dropped;
        const QString out = fel::xmlSafe(value, maxLength, &dropped);
        if (!dropped.isEmpty()) notes << QStringLiteral("%1: %2").arg(field, dropped.join(QStringLiteral(", ")));
        return out;
    }
    // Used for both attributes and plain element content; the extra &quot; escaping is harmless
    // inside content.
    QString txt(const RowSet& rs, int row, const char* name, const QString& field, int maxLength = 0)
    {
        return fel::escapeAttribute(clean(raw(rs, row, name), field, maxLength));
    }
    // Used for addresses and descriptions. The section keeps & and < literal; characters beyond
    // ISO-8859-1 still become references between sections.
    QString cdata(const QString& value, const QString& field, int maxLength = 0)
    {
        return fel::cdata(clean(value, field, maxLength));
    }
    QStringList notes;
};

// Schema lengths of the free texts.
constexpr int kNameLength = 255;
// The lengths count kept code points (see xmlSafe); 0 elsewhere means no cut.
constexpr int kAddressLength = 200;
constexpr int kPlaceLength = 100;
constexpr int kDescriptionLength = 10000;

// A missing column or row counts as 0, so it adds nothing to the item sums.
double num(const RowSet& rs, int row, const char* name)
{
    const int c = rs.columnIndex(QString::fromLatin1(name));
    if (c < 0 || row >= rs.size()) return 0;
    return rs.at(row, c).toDouble();
}

// Gives an invalid QDateTime when absent, which dayText and issueDateTime turn into empty text.
QDateTime dateOf(const RowSet& rs, int row, const char* name)
{
    const int c = rs.columnIndex(QString::fromLatin1(name));
    if (c < 0 || row >= rs.size()) return {};
    return rs.at(row, c).toDateTime();
}

QString dayText(const QDateTime& d) { return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString(); }

// The multi-argument arg substitutes %1 and %2 in a single pass, so a "%1" inside content stays as
// written. The content must already be escaped or wrapped in CDATA by the caller.
QString element(const QString& name, const QString& content)
{
    return QStringLiteral("<%1>%2</%1>").arg(name, content);
}

// Starts with a space so attributes chain directly after a tag name; the value is inserted as
// given, already escaped.
QString attr(const QString& name, const QString& value)
{
    return QStringLiteral(" %1=\"%2\"").arg(name, value);
}

// The text an item is described by: the export description, the code and
// description, or the description.
QString itemDescription(const RowSet& lines, int row, bool exportacion, bool withCode)
{
    // The export description stands alone. With the code, the text is joined by a bar, e.g. code
    // "A12" and description "Tornillo" give "A12|Tornillo".
    if (exportacion) return raw(lines, row, "DescripcionP");
    if (withCode) return raw(lines, row, "Codigo") + u'|' + raw(lines, row, "Descripcion");
    return raw(lines, row, "Descripcion");
}

// The address is cleaned once and reused for the consignee and the buyer, so a dropped character
// in it is noted only once. Consignee name and address are cut to 70, the buyer's name to 150.
void exportBlock(Lines& out, const RowSet& h, Texts& t)
{
    const QString address = t.cdata(raw(h, 0, "tDireccion"), QStringLiteral("Direccion del comprador"), 70);
    auto txt = [&](const RowSet& rs, int row, const char* name, const char* field, int maxLength = 0) {
        return t.txt(rs, row, name, QString::fromUtf8(field), maxLength);
    };
    out.add(12, QStringLiteral("<dte:Complemento") + attr(QStringLiteral("IDComplemento"), QStringLiteral("Exportacion"))
                    + attr(QStringLiteral("NombreComplemento"), QStringLiteral("Exportacion"))
                    + attr(QStringLiteral("URIComplemento"), kUriSat + QStringLiteral("exportacion.xsd")) + u'>');
    out.add(15, QStringLiteral("<cex:Exportacion") + attr(QStringLiteral("xmlns:cex"), kNsExportacion)
                    + attr(QStringLiteral("Version"), QStringLiteral("1"))
                    + attr(QStringLiteral("xsi:schemaLocation"), kNsExportacion) + u'>');
    out.add(20, element(QStringLiteral("cex:NombreConsignatarioODestinatario"), txt(h, 0, "tNombre", "Nombre del consignatario", 70)));
    out.add(20, element(QStringLiteral("cex:DireccionConsignatarioODestinatario"), address));
    out.add(20, element(QStringLiteral("cex:CodigoConsignatarioODestinatario"), txt(h, 0, "tNit", "Codigo del consignatario")));
    out.add(20, element(QStringLiteral("cex:NombreComprador"), txt(h, 0, "tNombre", "Nombre del comprador", 150)));
    out.add(20, element(QStringLiteral("cex:DireccionComprador"), address));
    out.add(20, element(QStringLiteral("cex:CodigoComprador"), txt(h, 0, "tNit", "Codigo del comprador")));
    out.add(20, element(QStringLiteral("cex:OtraReferencia"), QStringLiteral("EXPORTACION")));
    out.add(20, element(QStringLiteral("cex:INCOTERM"), txt(h, 0, "Intcoterm", "INCOTERM")));
    out.add(20, element(QStringLiteral("cex:NombreExportador"), txt(h, 0, "RazonSocial", "Nombre del exportador", 70)));
    out.add(20, element(QStringLiteral("cex:CodigoExportador"), txt(h, 0, "CodigoE", "Codigo del exportador")));
    out.add(15, QStringLiteral("</cex:Exportacion>"));
    out.add(12, QStringLiteral("</dte:Complemento>"));
}

} // namespace

namespace fel {

namespace {

// Code points up to 0xFF are the ones the iso-8859-1 encoding declared at the head of the document
// can carry.
bool latin1(char32_t c) { return c <= 0xFF; }

// A character the document's encoding cannot hold, as a reference.
QString reference(char32_t c) { return QStringLiteral("&#%1;").arg(quint32(c)); }

} // namespace

// Works on code points, so a surrogate pair becomes a single reference, e.g. U+1F600 gives
// "&#128512;". Quotes are left alone here.
QString escapeText(const QString& s)
{
    QString out;
    out.reserve(s.size() + 16);
    for (char32_t c : s.toUcs4()) {
        if (c == U'&') out += QStringLiteral("&amp;");
        else if (c == U'<') out += QStringLiteral("&lt;");
        else if (c == U'>') out += QStringLiteral("&gt;");
        else if (!latin1(c)) out += reference(c);
        else out += QChar(char16_t(c));
    }
    return out;
}

// Only the double quote needs escaping, because attr and the annulment's spaced wrap values in
// double quotes.
QString escapeAttribute(const QString& s)
{
    QString out = escapeText(s);
    if (out.contains(u'"')) out.replace(u'"', QStringLiteral("&quot;"));
    return out;
}

QString cdata(const QString& s)
{
    // "]]>" would end the section early: split it across two sections. A
    // character beyond ISO-8859-1 cannot be referenced inside a section, so
    // it stands between two, as a reference.
    QString out = QStringLiteral("<![CDATA[");
    // open tracks whether a section is currently open; it starts true to match the opening written
    // above. Example: "a]]>b" becomes "<![CDATA[a]]]]><![CDATA[>b]]>", and "€" alone becomes
    // "<![CDATA[]]>&#8364;" with no trailing section.
    bool open = true;
    const QList<uint> chars = s.toUcs4();
    for (qsizetype i = 0; i < chars.size(); ++i) {
        const char32_t c = chars[i];
        if (!latin1(c)) {
            if (open) out += QStringLiteral("]]>");
            out += reference(c);
            open = false;
            continue;
        }
        if (!open) {
            out += QStringLiteral("<![CDATA[");
            open = true;
        }
        if (c == U'>' && i >= 2 && chars[i - 1] == U']' && chars[i - 2] == U']') out += QStringLiteral("]]><![CDATA[");
        out += QChar(char16_t(c));
    }
    if (open) out += QStringLiteral("]]>");
    return out;
}

// Builds "U+" and at least four upper-case hex digits, e.g. 0x7 gives "U+0007". Printable
// characters also show the character itself in parentheses; controls and surrogates show the code
// only.
QString characterName(char32_t c)
{
    const QString code = QStringLiteral("U+") + QString::number(quint32(c), 16).toUpper().rightJustified(4, u'0');
    const bool printable = c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0) && c < 0xD800;
    return printable ? QStringLiteral("%1 (%2)").arg(code, QString::fromUcs4(&c, 1)) : code;
}

// Keeps exactly the characters XML 1.0 allows. A valid surrogate pair is joined into one code
// point; a lone surrogate is dropped. Example: "ab\x01cd" with maxLength 3 gives "abc", with
// dropped holding "U+0001".
QString xmlSafe(const QString& s, int maxLength, QStringList* dropped)
{
    QString out;
    out.reserve(s.size());
    int kept = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        char32_t c = s[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(s[i], s[i + 1]);
            ++i;
        }
        const bool allowed = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c < 0xD800) || (c >= 0xE000 && c <= 0xFFFD)
                             || (c >= 0x10000 && c <= 0x10FFFF);
        if (!allowed) {
            if (dropped) {
                const QString name = characterName(c);
                if (!dropped->contains(name)) *dropped << name;
            }
            continue;
        }
        // The cut counts kept characters only. After it, the rest is not examined, so a disallowed
        // character beyond the cut is not reported.
        if (maxLength > 0 && kept == maxLength) break;
        out += QString::fromUcs4(&c, 1);
        ++kept;
    }
    return out;
}

QString shortestNumber(double d) { return plainNumber(d); }

// Only space, tab, CR and LF count as blank, the characters whitespace collapsing removes; an
// empty text is blank too.
bool blankInDocument(const QString& text)
{
    for (QChar c : text)
        if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n') return false;
    return true;
}

bool identityFitsDocument(const QString& id)
{
    // Anchored on the whole text: "$" alone would take a final line end.
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{2,18}")));
    // Example: "05" is refused, while "50", "005" and "1234567890" pass; 19 digits or any
    // non-digit fails.
    return digits.match(id).hasMatch() && !(id.size() == 2 && id.startsWith(u'0'));
}

// Appends a fixed -06:00 to the clock time as the value holds it, without converting it. An
// invalid value gives an empty attribute.
QString issueDateTime(const QDateTime& d)
{
    if (!d.isValid()) return {};
    return d.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")) + QStringLiteral("-06:00");
}

} // namespace fel

namespace {

// The document of one kind from the server's data, section by section.
struct DteWriter {
    DteWriter(const QString& kind, const RowSet& h, const RowSet& lines, const RowSet& phrases, bool withAddendum);

    // Emits every section in document order; the sums make it single-use, since a second call
    // would add the items to the totals again.
    void write();
    void writeHeader();
    void writeIssuer();
    void writeReceiver();
    void writePhrases();
    void writeItems();
    void writeTotals();
    void writeComplements();
    void writeAddendum();
    QString txt(const RowSet& rs, int row, const char* name, const char* field = "", int maxLength = 0)
    {
        return t.txt(rs, row, name, QString::fromUtf8(field), maxLength);
    }

    const RowSet& h;
    const RowSet& lines;
    const RowSet& phrases;
    // The three kind flags are exclusive; an unknown kind sets none, so only the generic sections
    // are written.
    const bool withAddendum;
    const bool fesp;
    const bool fac;
    const bool ncda;
    // Raw Tipo from header row 0: "NABN" removes every tax block and the Notas complement, and
    // "FCAM" on a FAC adds the Cambiaria complement.
    const QString tipo;
    const bool exportacion;
    // TipoPrecio "N" marks an exempt sale: items get CodigoUnidadGravable 2, and a FAC gets an
    // extra phrase of type 4.
    const bool exento;
    const bool nabn;
    // Shared by all sections, so WriteDte can hand back every note from one place.
    Texts t;
    Lines out;
    // The two sums of the items.
    double totalTax = 0;
    // Filled only by writeItems; writeTotals and the FCAM complement read them afterwards.
    double grandTotal = 0;
};

// Stores references to the row sets, which must outlive the writer; WriteDte keeps them alive for
// its whole run. All header values come from row 0.
DteWriter::DteWriter(const QString& kind, const RowSet& h, const RowSet& lines, const RowSet& phrases,
                     bool withAddendum)
    : h(h), lines(lines), phrases(phrases), withAddendum(withAddendum), fesp(kind == QLatin1String("FESP")),
      fac(kind == QLatin1String("FAC")), ncda(kind == QLatin1String("NCDA")), tipo(raw(h, 0, "Tipo")),
      exportacion(raw(h, 0, "Exportacion") == QLatin1String("SI")), exento(raw(h, 0, "TipoPrecio") == QLatin1String("N")),
      nabn(tipo == QLatin1String("NABN"))
{
}

void DteWriter::write()
{
    // The declared iso-8859-1 encoding is why the escaping helpers turn anything above 0xFF into
    // numeric references.
    out.add(0, QStringLiteral("<?xml version=\"1.0\" encoding=\"iso-8859-1\" ?>"));
    out.add(0, QStringLiteral("<dte:GTDocumento") + attr(QStringLiteral("xmlns:ds"), kNsDs)
                   + attr(QStringLiteral("xmlns:dte"), kNsDte) + attr(QStringLiteral("xmlns:n1"), kNsSample)
                   + attr(QStringLiteral("xmlns:xsi"), kNsXsi) + attr(QStringLiteral("Version"), QStringLiteral("0.1"))
                   + attr(QStringLiteral("xsi:schemaLocation"), kNsDte) + u'>');
    out.add(3, QStringLiteral("<dte:SAT ClaseDocumento=\"dte\">"));
    out.add(4, QStringLiteral("<dte:DTE ID=\"DatosCertificados\">"));
    out.add(6, QStringLiteral("<dte:DatosEmision ID=\"DatosEmision\">"));
    // Exp appears only on exports. Tipo goes through clean so its dropped characters are noted
    // under "Tipo".
    out.add(8, QStringLiteral("<dte:DatosGenerales") + attr(QStringLiteral("CodigoMoneda"), txt(h, 0, "Moneda", "Moneda"))
                   + (exportacion ? attr(QStringLiteral("Exp"), QStringLiteral("SI")) : QString())
                   + attr(QStringLiteral("FechaHoraEmision"), fel::issueDateTime(dateOf(h, 0, "Fecha")))
                   + attr(QStringLiteral("Tipo"), fel::escapeAttribute(t.clean(tipo, QStringLiteral("Tipo")))) + QStringLiteral("></dte:DatosGenerales>"));
    writeIssuer();
    writeReceiver();
    writePhrases();
    writeItems();
    writeTotals();
    writeComplements();
    out.add(6, QStringLiteral("</dte:DatosEmision>"));
    out.add(4, QStringLiteral("</dte:DTE>"));
    // The addendum sits after dte:DTE closes, inside dte:SAT but outside the DatosCertificados
    // element.
    writeAddendum();
    out.add(2, QStringLiteral("</dte:SAT>"));
    out.add(0, QStringLiteral("</dte:GTDocumento>"));
}

void DteWriter::writeIssuer()
{
    // AfiliacionIVA is fixed to "GEN"; both issuer names are cut to 255 characters.
    out.add(8, QStringLiteral("<dte:Emisor") + attr(QStringLiteral("AfiliacionIVA"), QStringLiteral("GEN"))
                   + attr(QStringLiteral("CodigoEstablecimiento"), txt(h, 0, "Establecimiento", "Establecimiento"))
                   + attr(QStringLiteral("CorreoEmisor"), txt(h, 0, "EMail", "Correo del emisor")) + attr(QStringLiteral("NITEmisor"), txt(h, 0, "Nit", "NIT del emisor"))
                   + attr(QStringLiteral("NombreComercial"), txt(h, 0, "NombreComercial", "Nombre comercial del emisor", kNameLength))
                   + attr(QStringLiteral("NombreEmisor"), txt(h, 0, "RazonSocial", "Nombre del emisor", kNameLength)) + u'>');
    out.add(10, QStringLiteral("<dte:DireccionEmisor>"));
    out.add(12, element(QStringLiteral("dte:Direccion"), t.cdata(raw(h, 0, "Direccion"), QStringLiteral("Direccion del emisor"), kAddressLength)));
    out.add(12, element(QStringLiteral("dte:CodigoPostal"), txt(h, 0, "CodigoPostal", "Codigo postal del emisor")));
    out.add(12, element(QStringLiteral("dte:Municipio"), txt(h, 0, "Municipio", "Municipio del emisor", kPlaceLength)));
    out.add(12, element(QStringLiteral("dte:Departamento"), txt(h, 0, "Departamento", "Departamento del emisor", kPlaceLength)));
    out.add(12, element(QStringLiteral("dte:Pais"), QStringLiteral("GT")));
    out.add(10, QStringLiteral("</dte:DireccionEmisor>"));
    out.add(8, QStringLiteral("</dte:Emisor>"));
}

// A special invoice identifies the receiver by Identidad with TipoEspecial "CUI"; every other kind
// uses the buyer's tNit. The receiver's postal code, place and country are fixed texts.
void DteWriter::writeReceiver()
{
    QString receptor = QStringLiteral("<dte:Receptor") + attr(QStringLiteral("CorreoReceptor"), txt(h, 0, "EMail", "Correo del receptor"));
    if (fesp)
        receptor += attr(QStringLiteral("IDReceptor"), txt(h, 0, "Identidad", "Identificacion del receptor"))
                    + attr(QStringLiteral("NombreReceptor"), txt(h, 0, "tNombre", "Nombre del receptor", kNameLength))
                    + attr(QStringLiteral("TipoEspecial"), QStringLiteral("CUI"));
    else
        receptor += attr(QStringLiteral("IDReceptor"), txt(h, 0, "tNit", "Identificacion del receptor"))
                    + attr(QStringLiteral("NombreReceptor"), txt(h, 0, "tNombre", "Nombre del receptor", kNameLength));
    out.add(8, receptor + u'>');
    out.add(10, QStringLiteral("<dte:DireccionReceptor>"));
    out.add(12, element(QStringLiteral("dte:Direccion"), t.cdata(raw(h, 0, "tDireccion"), QStringLiteral("Direccion del receptor"), kAddressLength)));
    out.add(12, element(QStringLiteral("dte:CodigoPostal"), QStringLiteral("0")));
    out.add(12, element(QStringLiteral("dte:Municipio"), QStringLiteral("GUATEMALA")));
    out.add(12, element(QStringLiteral("dte:Departamento"), QStringLiteral("GUATEMALA")));
    out.add(12, element(QStringLiteral("dte:Pais"), QStringLiteral("GT")));
    out.add(10, QStringLiteral("</dte:DireccionReceptor>"));
    out.add(8, QStringLiteral("</dte:Receptor>"));
}

void DteWriter::writePhrases()
{
    // Only a FAC carries Frases. Each row's Valor gives TipoFrase from its first character and
    // CodigoEscenario from its third, so a Valor of "1-2" yields type 1, scenario 2; a shorter
    // Valor leaves those attributes empty.
    if (fac) {
        out.add(8, QStringLiteral("<dte:Frases>"));
        for (int r = 0; r < phrases.size(); ++r) {
            const QString v = raw(phrases, r, "Valor");
            out.add(10, QStringLiteral("<dte:Frase") + attr(QStringLiteral("CodigoEscenario"), fel::escapeAttribute(t.clean(v.mid(2, 1), QStringLiteral("Frase"))))
                            + attr(QStringLiteral("TipoFrase"), fel::escapeAttribute(t.clean(v.left(1), QStringLiteral("Frase")))) + QStringLiteral("></dte:Frase>"));
        }
        // An exempt FAC adds a type-4 phrase: scenario 1 for an export, otherwise the header's
        // FelE.
        if (exento)
            out.add(10, QStringLiteral("<dte:Frase")
                            + attr(QStringLiteral("CodigoEscenario"), exportacion ? QStringLiteral("1") : txt(h, 0, "FelE", "Escenario"))
                            + attr(QStringLiteral("TipoFrase"), QStringLiteral("4")) + QStringLiteral("></dte:Frase>"));
        out.add(8, QStringLiteral("</dte:Frases>"));
    }
}

void DteWriter::writeItems()
{
    // Items, with the two sums.
    out.add(8, QStringLiteral("<dte:Items>"));
    for (int r = 0; r < lines.size(); ++r) {
        // The code is prefixed only for a FAC written with addenda; exports always use
        // DescripcionP.
        const QString description = itemDescription(lines, r, exportacion, fac && withAddendum);
        out.add(10, QStringLiteral("<dte:Item") + attr(QStringLiteral("BienOServicio"), QStringLiteral("B"))
                        + attr(QStringLiteral("NumeroLinea"), QString::number(r + 1)) + u'>');
        out.add(12, element(QStringLiteral("dte:Cantidad"), txt(lines, r, "Cantidad", "Cantidad")));
        out.add(11, element(QStringLiteral("dte:UnidadMedida"), QStringLiteral("UND")));
        out.add(11, element(QStringLiteral("dte:Descripcion"), t.cdata(description, QStringLiteral("Descripcion de la linea %1").arg(r + 1), kDescriptionLength)));
        out.add(11, element(QStringLiteral("dte:PrecioUnitario"), txt(lines, r, "Precio_Final", "Precio unitario")));
        out.add(11, element(QStringLiteral("dte:Precio"), txt(lines, r, "Total", "Precio")));
        out.add(11, element(QStringLiteral("dte:Descuento"), QStringLiteral("0.00")));
        // A NABN item carries no Impuestos block, matching the totals, which drop TotalImpuestos
        // for NABN.
        if (!nabn) {
            out.add(11, QStringLiteral("<dte:Impuestos>"));
            out.add(13, QStringLiteral("<dte:Impuesto>"));
            out.add(15, element(QStringLiteral("dte:NombreCorto"), QStringLiteral("IVA")));
            out.add(15, element(QStringLiteral("dte:CodigoUnidadGravable"), exento ? QStringLiteral("2") : QStringLiteral("1")));
            out.add(15, element(QStringLiteral("dte:MontoGravable"), txt(lines, r, "montoGravable", "Monto gravable")));
            out.add(15, element(QStringLiteral("dte:MontoImpuesto"), txt(lines, r, "montoImpuesto", "Monto del impuesto")));
            out.add(13, QStringLiteral("</dte:Impuesto>"));
            out.add(11, QStringLiteral("</dte:Impuestos>"));
        }
        out.add(11, element(QStringLiteral("dte:Total"), txt(lines, r, "Total", "Total")));
        out.add(10, QStringLiteral("</dte:Item>"));
        // The elements above print the server's own text, while the sums use numeric values. Two
        // lines of Total 100 and 50.5 give a grandTotal of 150.5.
        totalTax += num(lines, r, "montoImpuesto");
        grandTotal += num(lines, r, "Total");
    }
    out.add(8, QStringLiteral("</dte:Items>"));
}

void DteWriter::writeTotals()
{
    out.add(8, QStringLiteral("<dte:Totales>"));
    if (!nabn) {
        out.add(10, QStringLiteral("<dte:TotalImpuestos>"));
        // TotalMontoImpuesto is the sum of every line's montoImpuesto, formatted by
        // shortestNumber.
        out.add(12, QStringLiteral("<dte:TotalImpuesto") + attr(QStringLiteral("NombreCorto"), QStringLiteral("IVA"))
                        + attr(QStringLiteral("TotalMontoImpuesto"), fel::shortestNumber(totalTax))
                        + QStringLiteral("></dte:TotalImpuesto>"));
        out.add(10, QStringLiteral("</dte:TotalImpuestos>"));
    }
    out.add(10, element(QStringLiteral("dte:GranTotal"), fel::shortestNumber(grandTotal)));
    out.add(8, QStringLiteral("</dte:Totales>"));
}

void DteWriter::writeComplements()
{
    // Complements of the kind. An export block stands inside the kind's
    // Complementos (or in one of its own when the kind has none).
    if (fesp) {
        out.add(8, QStringLiteral("<dte:Complementos>"));
        if (exportacion) exportBlock(out, h, t);
        out.add(11, QStringLiteral("<dte:Complemento") + attr(QStringLiteral("IDComplemento"), QStringLiteral("Especial"))
                        + attr(QStringLiteral("NombreComplemento"), QStringLiteral("Especial"))
                        + attr(QStringLiteral("URIComplemento"), kUriSat + QStringLiteral("especial.xsd")) + u'>');
        out.add(14, QStringLiteral("<cfe:RetencionesFacturaEspecial") + attr(QStringLiteral("xmlns:cfe"), kNsEspecial)
                        + attr(QStringLiteral("Version"), QStringLiteral("1"))
                        + attr(QStringLiteral("xsi:schemaLocation"), kNsEspecial) + u'>');
        out.add(17, element(QStringLiteral("cfe:RetencionISR"), txt(h, 0, "montoISR", "Retencion ISR")));
        out.add(17, element(QStringLiteral("cfe:RetencionIVA"), txt(h, 0, "montoImpuesto", "Retencion IVA")));
        // The net is the header's price less both withholdings, e.g. 1000 - 50 - 107.14 = 842.86.
        const double net = num(h, 0, "Precio_Final") - num(h, 0, "montoISR") - num(h, 0, "montoImpuesto");
        out.add(17, element(QStringLiteral("cfe:TotalMenosRetenciones"), plainNumber(net)));
        out.add(14, QStringLiteral("</cfe:RetencionesFacturaEspecial>"));
        out.add(11, QStringLiteral("</dte:Complemento>"));
        out.add(8, QStringLiteral("</dte:Complementos>"));
    } else if (ncda && !nabn) {
        out.add(8, QStringLiteral("<dte:Complementos>"));
        if (exportacion) exportBlock(out, h, t);
        out.add(12, QStringLiteral("<dte:Complemento") + attr(QStringLiteral("IDComplemento"), QStringLiteral("Notas"))
                        + attr(QStringLiteral("NombreComplemento"), QStringLiteral("Notas"))
                        + attr(QStringLiteral("URIComplemento"), kUriSat + QStringLiteral("notas.xsd"))
                        + QStringLiteral("> <cno:ReferenciasNota") + attr(QStringLiteral("xmlns:cno"), kNsNotas)
                        + attr(QStringLiteral("FechaEmisionDocumentoOrigen"), dayText(dateOf(h, 0, "FechaFac")))
                        + attr(QStringLiteral("MotivoAjuste"), QStringLiteral("Devoluciones y Rebajas sobre ventas"))
                        + attr(QStringLiteral("NumeroAutorizacionDocumentoOrigen"), txt(h, 0, "Cae", "Autorizacion del documento de origen"))
                        + attr(QStringLiteral("NumeroDocumentoOrigen"), txt(h, 0, "FelNumero", "Numero del documento de origen"))
                        + attr(QStringLiteral("SerieDocumentoOrigen"), txt(h, 0, "FelSerie", "Serie del documento de origen"))
                        + attr(QStringLiteral("Version"), QStringLiteral("0.0"))
                        + attr(QStringLiteral("xsi:schemaLocation"), kNsNotas) + QStringLiteral("></cno:ReferenciasNota>"));
        out.add(12, QStringLiteral("</dte:Complemento>"));
        out.add(8, QStringLiteral("</dte:Complementos>"));
    } else if (fac && tipo == QLatin1String("FCAM")) {
        out.add(7, QStringLiteral("<dte:Complementos>"));
        if (exportacion) exportBlock(out, h, t);
        out.add(10, QStringLiteral("<dte:Complemento") + attr(QStringLiteral("IDComplemento"), QStringLiteral("Cambiaria"))
                        + attr(QStringLiteral("NombreComplemento"), QStringLiteral("Cambiaria"))
                        + attr(QStringLiteral("URIComplemento"), kUriSat + QStringLiteral("cambiaria.xsd")) + u'>');
        out.add(12, QStringLiteral("<cfc:AbonosFacturaCambiaria") + attr(QStringLiteral("xmlns:cfc"), kNsCambiaria)
                        + attr(QStringLiteral("Version"), QStringLiteral("1"))
                        + attr(QStringLiteral("xsi:schemaLocation"), kNsCambiaria) + u'>');
        out.add(14, QStringLiteral("<cfc:Abono>"));
        out.add(16, element(QStringLiteral("cfc:NumeroAbono"), QStringLiteral("1")));
        out.add(16, element(QStringLiteral("cfc:FechaVencimiento"), dayText(dateOf(h, 0, "Vence"))));
        out.add(16, element(QStringLiteral("cfc:MontoAbono"), fel::shortestNumber(grandTotal)));
        out.add(14, QStringLiteral("</cfc:Abono>"));
        out.add(12, QStringLiteral("</cfc:AbonosFacturaCambiaria>"));
        out.add(10, QStringLiteral("</dte:Complemento>"));
        out.add(8, QStringLiteral("</dte:Complementos>"));
    } else if (exportacion) {
        out.add(8, QStringLiteral("<dte:Complementos>"));
        exportBlock(out, h, t);
        out.add(8, QStringLiteral("</dte:Complementos>"));
    }
}

void DteWriter::writeAddendum()
{
    // Written only when the FelAdendas parameter is "1"; the children carry no namespace prefix.
    if (!withAddendum) return;
    out.add(0, QStringLiteral("<dte:Adenda>"));
    auto child = [&](const char* name, const QString& value) {
        out.add(3, element(QString::fromLatin1(name), value));
    };
    if (fesp) {
        child("CodigoProveedor", txt(h, 0, "CodigoProveedor", "Adenda CodigoProveedor"));
        child("TelefonoProveedor", txt(h, 0, "TelefonoProveedor", "Adenda TelefonoProveedor"));
        child("Referencia", txt(h, 0, "Referencia", "Adenda Referencia"));
        child("HechoPor", txt(h, 0, "HechoPor", "Adenda HechoPor"));
    } else if (ncda) {
        child("CodigoCliente", txt(h, 0, "CodigoCliente", "Adenda CodigoCliente"));
        child("TelefonoCliente", txt(h, 0, "TelefonoCliente", "Adenda TelefonoCliente"));
        child("Referencia", txt(h, 0, "Referencia", "Adenda Referencia"));
        child("HechoPor", txt(h, 0, "HechoPor", "Adenda HechoPor"));
    } else {
        child("Referencia", txt(h, 0, "Referencia", "Adenda Referencia"));
        child("NumeroPedido", txt(h, 0, "NumeroPedido", "Adenda NumeroPedido"));
        child("TipoPago", txt(h, 0, "tTipoPago", "Adenda tTipoPago"));
        child("Vendedor", txt(h, 0, "tVendedor", "Adenda tVendedor"));
        // Date only, or empty when Vence is absent.
        child("FechaVencimiento", dayText(dateOf(h, 0, "Vence")));
        child("CodigoCliente", txt(h, 0, "CodigoCliente", "Adenda CodigoCliente"));
        child("TelefonoCliente", txt(h, 0, "TelefonoCliente", "Adenda TelefonoCliente"));
        // Instructions go in as CDATA with no length cut.
        child("Observaciones", t.cdata(raw(h, 0, "Instrucciones"), QStringLiteral("Observaciones")));
        child("HechoPor", txt(h, 0, "Usuario", "Adenda Usuario"));
        child("OrdenCompra", txt(h, 0, "OCCliente", "Adenda OCCliente"));
    }
    out.add(0, QStringLiteral("</dte:Adenda>"));
}

// Each text a special invoice's document must carry, as the writer would
// write it, checked before it is written: the receiver by the entry checks
// of the screen, the description, the issuer's data and, for an export, the
// complement's codes. Each one missing is named; empty when none. Nothing
// goes to the certifier for a document it refuses.
QString specialInvoiceRefusal(const RowSet& h, const RowSet& lines)
{
    // Every problem found is collected, so the user sees all of them at once, one per line.
    QStringList refused;
    // The schema collapses blanks away in these texts.
    auto blank = [&](const char* column, int maxLength) {
        return fel::blankInDocument(fel::xmlSafe(raw(h, 0, column), maxLength));
    };
    if (blank("tNombre", kNameLength)) refused << QString::fromUtf8(fel::kNameBlank);
    if (blank("tDireccion", kAddressLength)) refused << QString::fromUtf8(fel::kAddressBlank);
    // Identity is checked after dropping disallowed characters, with no cut, and the refusal
    // quotes the cleaned value.
    const QString identidad = fel::xmlSafe(raw(h, 0, "Identidad"), 0);
    if (!fel::identityFitsDocument(identidad))
        refused << QStringLiteral("%1; la factura tiene \"%2\"").arg(QString::fromUtf8(fel::kIdentityMalformed), identidad);

    const bool exportacion = raw(h, 0, "Exportacion") == QLatin1String("SI");
    // One message covers all lines; the loop stops at the first blank description.
    for (int r = 0; r < lines.size(); ++r) {
        if (fel::blankInDocument(fel::xmlSafe(itemDescription(lines, r, exportacion, false), kDescriptionLength))) {
            refused << QStringLiteral("La descripcion de la factura esta en blanco; anulela e ingresela de nuevo");
            break;
        }
    }

    struct IssuerText {
        const char* column;
        int maxLength;
        const char* field;
    };
    const IssuerText issuer[] = {
        {"Nit", 0, "El NIT del emisor"},
        {"NombreComercial", kNameLength, "El nombre comercial del emisor"},
        {"RazonSocial", kNameLength, "La razon social del emisor"},
        {"Direccion", kAddressLength, "La direccion del emisor"},
    };
    for (const IssuerText& t : issuer)
        if (blank(t.column, t.maxLength))
            refused << QStringLiteral("%1 esta en blanco en los datos de factura electronica de la empresa")
                           .arg(QString::fromUtf8(t.field));

    // The export complement keeps blanks: only an empty text is refused.
    if (exportacion) {
        // Empty after dropping; a code of only spaces passes here.
        auto empty = [&](const char* column) { return fel::xmlSafe(raw(h, 0, column), 0).isEmpty(); };
        if (empty("tNit")) refused << QStringLiteral("El codigo del comprador de la exportacion esta vacio");
        if (empty("CodigoE")) refused << QStringLiteral("El codigo del exportador esta vacio");
    }
    return refused.join(u'\n');
}

} // namespace

DteDocument WriteDte(const QString& kind, const RowSet& h, const RowSet& lines, const RowSet& phrases,
                     bool withAddendum)
{
    DteDocument doc;
    // An empty header ends the call before any other check, leaving ok false.
    if (h.size() == 0) {
        doc.error = QStringLiteral("No se encontraron los datos del documento en el servidor");
        return doc;
    }
    // Only special invoices are checked before writing; a refusal returns with ok false and no
    // text.
    if (kind == QLatin1String("FESP")) {
        doc.error = specialInvoiceRefusal(h, lines);
        if (!doc.error.isEmpty()) return doc;
    }
    DteWriter w(kind, h, lines, phrases, withAddendum);
    w.write();
    doc.ok = true;
    doc.text = w.out.text();
    doc.dropped = w.t.notes;
    doc.tipo = w.tipo;
    return doc;
}

DteDocument GenerarDTE(const QString& kind, const QString& serie, int numero)
{
    auto query = [&](FelDataSet q, bool withSerie, const QString& spelledAs = QString()) {
        // spelledAs overrides the procedure name; only the note header passes one. Each query
        // sends the data-set number and Numero, plus Serie when withSerie is true.
        ExecText e = ExecText::call(calls::GetFelV2::DataSet, {.procedure = spelledAs}).num(QStringLiteral("Query"), int(q));
        if (withSerie) e.text(QStringLiteral("Serie"), serie);
        e.num(QStringLiteral("Numero"), numero);
        return RunCommand(e);
    };
    // Addenda are written only when the parameter is exactly "1".
    const bool withAddendum = GetParameter(QStringLiteral("FelAdendas")) == QLatin1String("1");
    if (kind == QLatin1String("FESP")) {
        // A special invoice comes as one data set serving as both header (row 0) and items (every
        // row).
        const RowSet data = query(FelDataSet::SpecialInvoice, true);
        return WriteDte(kind, data, data, RowSet(), withAddendum);
    }
    if (kind == QLatin1String("FAC")) {
        const RowSet header = query(FelDataSet::InvoiceHeader, true);
        // With no header, the lines are not fetched; WriteDte reports the missing data.
        if (header.size() == 0) return WriteDte(kind, header, RowSet(), RowSet(), withAddendum);
        const RowSet lines = query(FelDataSet::InvoiceLines, true);
        // Phrases are fetched by query number only, without Serie or Numero.
        const RowSet phrases = RunCommand(ExecText::call(calls::GetFelV2::DataSet).num(QStringLiteral("Query"), int(FelDataSet::InvoicePhrases)));
        return WriteDte(kind, header, lines, phrases, withAddendum);
    }
    if (kind == QLatin1String("NCDA")) {
        const RowSet header = query(FelDataSet::NoteHeader, false, QStringLiteral("zebGetFELV2"));
        if (header.size() == 0) return WriteDte(kind, header, RowSet(), RowSet(), withAddendum);
        const RowSet lines = query(FelDataSet::NoteLines, false);
        return WriteDte(kind, header, lines, RowSet(), withAddendum);
    }
    // Any other kind returns ok false with the kind named in the error.
    DteDocument none;
    none.error = QStringLiteral("Tipo de documento desconocido: %1").arg(kind);
    return none;
}

QString WriteAnnulmentDocument(const AnnulmentData& d, QStringList* dropped)
{
    Texts t;
    auto text = [&](const QString& v, const char* field) {
        return fel::escapeAttribute(t.clean(v, QString::fromUtf8(field)));
    };
    // Unlike issueDateTime, these stamps carry no offset.
    auto stamp = [](const QDateTime& t) {
        return t.isValid() ? t.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")) : QString();
    };
    // Writes spaces around '=', which XML accepts; only NumeroDocumentoAAnular uses attr.
    auto spaced = [](const QString& name, const QString& value) {
        return QStringLiteral(" %1 = \"%2\"").arg(name, value);
    };
    const QString receptor = text(d.tNit, "Identificacion del receptor");
    const QString emisor = text(d.nitEmisor, "NIT del emisor");
    const QString cae = text(d.cae, "Numero de autorizacion");
    Lines out;
    out.add(0, QStringLiteral("<dte:GTAnulacionDocumento") + attr(QStringLiteral("xmlns:ds"), kNsDs)
                   + attr(QStringLiteral("xmlns:dte"), kNsAnulacion) + attr(QStringLiteral("xmlns:n1"), kNsSample)
                   + attr(QStringLiteral("xmlns:xsi"), kNsXsi) + attr(QStringLiteral("Version"), QStringLiteral("0.1"))
                   + attr(QStringLiteral("xsi:schemaLocation"), kNsAnulacion + u' ' + kAnulacionSchema) + u'>');
    out.add(3, QStringLiteral("<dte:SAT>"));
    out.add(6, QStringLiteral("<dte:AnulacionDTE ID=\"DatosCertificados\">"));
    out.add(9, QStringLiteral("<dte:DatosGenerales") + spaced(QStringLiteral("FechaEmisionDocumentoAnular"), stamp(d.fechaFactura))
                   + spaced(QStringLiteral("FechaHoraAnulacion"), stamp(d.fechaAnula))
                   + spaced(QStringLiteral("ID"), QStringLiteral("DatosAnulacion"))
                   + spaced(QStringLiteral("IDReceptor"), receptor)
                   + spaced(QStringLiteral("MotivoAnulacion"), QStringLiteral("ANULACION DE DOCUMENTO"))
                   + spaced(QStringLiteral("NITEmisor"), emisor)
                   + attr(QStringLiteral("NumeroDocumentoAAnular"), cae)
                   + QStringLiteral("></dte:DatosGenerales>"));
    out.add(6, QStringLiteral("</dte:AnulacionDTE>"));
    out.add(3, QStringLiteral("</dte:SAT>"));
    out.add(0, QStringLiteral("</dte:GTAnulacionDocumento>"));
    // Notes are handed back only when the caller passes a list.
    if (dropped) *dropped = t.notes;
    return out.text();
}

} // namespace kelo
