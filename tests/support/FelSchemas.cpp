/*
 * Validates XML documents against XSD files with libxml2, using edited copies of the schemas.
 * schemaFolder copies every .xsd from the build-configured folder into a temporary folder once per
 * process. During the copy it points the signature-schema import at a local file name and strips ^
 * and a trailing $ from pattern values. It also writes a wrapper schema that imports the main
 * document schema and its complements. validate parses the chosen schema from that folder, reads
 * the document with network access off, validates it, and gathers libxml2's messages through
 * collect into one string; an empty result means the document is valid.
 */
#include "FelSchemas.h"
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <libxml/parser.h>
#include <libxml/xmlschemas.h>
#include <cstdarg>
#include <cstdio>

namespace kelo::test {

namespace {

// The schema folder of this run: local copies with the signature import
// pointing at the local file and the pattern anchors removed, plus a wrapper
// that brings in the complements.
QString schemaFolder()
{
    // These are function statics, so the folder and its copies last until the process exits and
    // the copying runs only on the first call.
    static QTemporaryDir dir;
    static bool ready = false;
    if (ready) return dir.path();
    const QDir src(QStringLiteral(KELO_FEL_XSD_DIR));
    for (const QString& name : src.entryList({QStringLiteral("*.xsd")}, QDir::Files)) {
        QFile in(src.filePath(name));
        // A missing or unreadable schema aborts the whole test program, not just one test.
        if (!in.open(QIODevice::ReadOnly)) qFatal("cannot read %s", qPrintable(in.fileName()));
        QString text = QString::fromUtf8(in.readAll());
        // The import is pointed at a file name in the same folder, so parsing does not need the
        // network; that file must be among the copied schemas.
        text.replace(QStringLiteral("http://www.w3.org/TR/2002/REC-xmldsig-core-20020212/xmldsig-core-schema.xsd"),
                     QStringLiteral("xmldsig-core-schema.xsd"));
        // Only the value inside each pattern attribute, capture 2, is edited. Every ^ is removed,
        // and $ is removed only when it is the last character.
        static const QRegularExpression pattern(QStringLiteral("(<xs:pattern value=\")([^\"]*)(\")"));
        QString out;
        qsizetype last = 0;
        for (auto it = pattern.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            QString p = m.captured(2);
            p.remove(u'^');
            if (p.endsWith(u'$')) p.chop(1);
            // The text from last up to the value's start is copied, then the edited value; last
            // moves past the value, so the closing quote is copied next time. For example,
            // "^[0-9]{4}$" becomes "[0-9]{4}".
            out += text.mid(last, m.capturedStart(2) - last) + p;
            last = m.capturedEnd(2);
        }
        // This copies whatever follows the last pattern value, or the whole file when there is no
        // pattern.
        out += text.mid(last);
        QFile o(QDir(dir.path()).filePath(name));
        if (!o.open(QIODevice::WriteOnly)) qFatal("cannot write schema copy");
        o.write(out.toUtf8());
    }
    // The wrapper gives one entry point that resolves the main document namespace and each
    // imported complement namespace.
    QFile wrapper(QDir(dir.path()).filePath(QStringLiteral("dte-wrapper.xsd")));
    if (!wrapper.open(QIODevice::WriteOnly)) qFatal("cannot write wrapper");
    wrapper.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:import namespace="http://www.sat.gob.gt/dte/fel/0.2.0" schemaLocation="GT_Documento-0.2.0.xsd"/>
  <xs:import namespace="http://www.sat.gob.gt/face2/ComplementoFacturaEspecial/0.1.0" schemaLocation="GT_Complemento_Fac_Especial-0.1.0.xsd"/>
  <xs:import namespace="http://www.sat.gob.gt/face2/ComplementoReferenciaNota/0.1.0" schemaLocation="GT_Complemento_Referencia_Nota-0.1.0.xsd"/>
  <xs:import namespace="http://www.sat.gob.gt/dte/fel/CompCambiaria/0.1.0" schemaLocation="GT_Complemento_Cambiaria-0.1.0.xsd"/>
  <xs:import namespace="http://www.sat.gob.gt/face2/ComplementoExportaciones/0.1.0" schemaLocation="GT_Complemento_Exportaciones-0.1.0.xsd"/>
</xs:schema>
)");
    // ready is set only after every write has succeeded; any earlier failure has already aborted
    // through qFatal.
    ready = true;
    return dir.path();
}

// This is libxml2's error callback. It formats the message into a fixed buffer, cutting it at 2047
// bytes, and appends it to the QString passed as ctx.
void collect(void* ctx, const char* fmt, ...)
{
    char buf[2048];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    *static_cast<QString*>(ctx) += QString::fromUtf8(buf);
}

QString validate(const QByteArray& document, const QString& schemaFile)
{
    QString messages;
    // The first call builds the schema folder; schemaFile is a name inside that folder.
    const QByteArray path = QDir(schemaFolder()).filePath(schemaFile).toUtf8();
    xmlSchemaParserCtxtPtr pctx = xmlSchemaNewParserCtxt(path.constData());
    xmlSchemaSetParserErrors(pctx, collect, collect, &messages);
    xmlSchemaPtr schema = xmlSchemaParse(pctx);
    xmlSchemaFreeParserCtxt(pctx);
    // A schema that fails to parse is reported with a "schema: " prefix, which tells it apart from
    // a document that fails validation.
    if (!schema) return QStringLiteral("schema: ") + messages;
    // XML_PARSE_NONET keeps the document from fetching anything over the network. A document that
    // cannot be parsed returns a fixed message without libxml2's details.
    xmlDocPtr doc = xmlReadMemory(document.constData(), int(document.size()), "document.xml", nullptr, XML_PARSE_NONET);
    if (!doc) {
        xmlSchemaFree(schema);
        return QStringLiteral("not well-formed");
    }
    xmlSchemaValidCtxtPtr vctx = xmlSchemaNewValidCtxt(schema);
    xmlSchemaSetValidErrors(vctx, collect, collect, &messages);
    const int rc = xmlSchemaValidateDoc(vctx, doc);
    xmlSchemaFreeValidCtxt(vctx);
    xmlFreeDoc(doc);
    xmlSchemaFree(schema);
    if (rc == 0) return {};
    // rc is 0 only when the document is valid. A nonzero rc with no collected messages still gives
    // a non-empty answer that shows the code.
    return messages.isEmpty() ? QStringLiteral("invalid (%1)").arg(rc) : messages;
}

} // namespace

QString validateDte(const QByteArray& document) { return validate(document, QStringLiteral("dte-wrapper.xsd")); }

QString validateAnnulment(const QByteArray& document)
{
    return validate(document, QStringLiteral("GT_AnulacionDocumento-0.1.0.xsd"));
}

} // namespace kelo::test
