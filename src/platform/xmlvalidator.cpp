/*
 * Checks one XML file against an XSD schema with libxml2 and reports the outcome as an
 * XmlValidation with a code, a reason text and the line of the first fault. validate installs a
 * refusing external-entity loader for its whole run through LoaderGuard. It then reads the schema
 * and the entry file through readSafe, and compiles and applies the schema with callbacks that
 * keep only the first non-warning error in a FirstError. The refused-load counter is reached
 * through a thread-local pointer that LoaderGuard aims at the result being built, so refuseLoad
 * can count without a context argument.
 */
#include "xmlvalidator.h"

#include <QFile>
#include <QFileInfo>

#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlschemas.h>

#include <memory>

namespace {

// Entry files and our schemas need nothing from outside: every attempt to
// load an external resource (DTD, entity, schema include) fails, and is
// counted for the validation in progress.
thread_local int *t_refused = nullptr;

// Matches libxml2's external-entity loader signature. Returning null makes the parser treat the
// resource as unavailable, and the count is only kept while a LoaderGuard has set t_refused.
xmlParserInputPtr refuseLoad(const char *, const char *, xmlParserCtxtPtr)
{
    if (t_refused)
        ++*t_refused;
    return nullptr;
}

class LoaderGuard
{
public:
    // Saves the loader in place before swapping in refuseLoad, so the destructor can put it back
    // exactly.
    explicit LoaderGuard(int *refused) : m_old(xmlGetExternalEntityLoader())
    {
        t_refused = refused;
        xmlSetExternalEntityLoader(refuseLoad);
    }
    // Restores the saved loader and clears the pointer, so any refuseLoad call after validate
    // returns counts nothing.
    ~LoaderGuard()
    {
        xmlSetExternalEntityLoader(m_old);
        t_refused = nullptr;
    }

private:
    xmlExternalEntityLoader m_old;
};

// Holds only the first error reported; collect ignores everything once seen is set.
struct FirstError
{
    QString message;
    int line = 0;
    bool seen = false;
};

QString clean(const char *message)
{
    return QString::fromUtf8(message ? message : "").simplified();
}

// Warnings are skipped, so they never become the reason; the first error-level or fatal report
// wins and later ones are dropped.
void collect(void *user, xmlErrorPtr error)
{
    auto *first = static_cast<FirstError *>(user);
    if (!error || first->seen || error->level == XML_ERR_WARNING)
        return;
    first->seen = true;
    first->message = clean(error->message);
    first->line = error->line;
}

QString withLine(const QString &message, int line)
{
    return line > 0 ? QStringLiteral("Zeile %1: %2").arg(line).arg(message) : message;
}

struct DocFree { void operator()(xmlDocPtr d) const { xmlFreeDoc(d); } };
using DocPtr = std::unique_ptr<xmlDoc, DocFree>;

// Reads a file as XML with the safe options. On failure fills result.
DocPtr readSafe(const QString &path, XmlValidation &result, XmlValidation::Code failCode)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        result.code = failCode;
        result.reason = QStringLiteral("Datei kann nicht gelesen werden: %1").arg(path);
        return nullptr;
    }
    const QByteArray data = f.readAll();
    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    if (!ctxt) {
        result.code = failCode;
        result.reason = QStringLiteral("Kein Speicher für den XML-Parser");
        return nullptr;
    }
    const QByteArray url = QFileInfo(path).absoluteFilePath().toUtf8();
    // The absolute path serves as the document's base URL. XML_PARSE_NONET keeps the parser off
    // the network, and the two NO flags stop libxml2 from printing errors itself, since they are
    // read back from the context instead.
    DocPtr doc(xmlCtxtReadMemory(ctxt, data.constData(), int(data.size()), url.constData(), nullptr,
                                 XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    // A tree can come back even after the parser recovered from errors, so the context's
    // wellFormed flag is checked too.
    const bool wellFormed = doc && ctxt->wellFormed;
    if (!wellFormed) {
        const xmlError *e = xmlCtxtGetLastError(ctxt);
        result.code = failCode;
        result.line = e ? e->line : 0;
        result.reason = withLine(e && e->message ? clean(e->message)
                                                 : QStringLiteral("Kein wohlgeformtes XML"),
                                 result.line);
        doc.reset();
    }
    xmlFreeParserCtxt(ctxt);
    // Runs after the tree is built and tests both the internal and the external subset, overriding
    // failCode with HasDoctype.
    if (doc && (doc->intSubset || doc->extSubset)) {
        // Entry files carry no document type; one that does could smuggle
        // entities in, so it is refused unseen.
        result.code = XmlValidation::HasDoctype;
        result.reason = QStringLiteral("Dokumenttyp-Deklaration (DOCTYPE) ist nicht erlaubt");
        doc.reset();
    }
    return doc;
}
} // namespace

XmlValidation XmlValidator::validate(const QString &xmlFile, const QString &xsdFile)
{
    // The function-local static runs xmlInitParser once, on the first call, and C++ makes that
    // first initialisation thread-safe.
    static const bool ready = (xmlInitParser(), true);
    Q_UNUSED(ready);
    XmlValidation result;
    // The guard lives until validate returns, so both reads and the schema compile see the
    // refusing loader, and the counter points into the result that is returned.
    LoaderGuard guard(&result.refusedLoads);
    if (!QFileInfo::exists(xsdFile)) {
        result.code = XmlValidation::SchemaMissing;
        result.reason = QStringLiteral("XSD-Datei nicht gefunden: %1").arg(xsdFile);
        return result;
    }

    // The schema first: a broken schema says nothing about the entry file.
    DocPtr schemaDoc = readSafe(xsdFile, result, XmlValidation::SchemaBroken);
    // readSafe may have set HasDoctype for a schema carrying a DOCTYPE; the code becomes
    // SchemaBroken here while that reason text stays.
    if (!schemaDoc) {
        result.code = XmlValidation::SchemaBroken;
        return result;
    }
    FirstError schemaError;
    xmlSchemaParserCtxtPtr pctxt = xmlSchemaNewDocParserCtxt(schemaDoc.get());
    xmlSchemaPtr schema = nullptr;
    if (pctxt) {
        xmlSchemaSetParserStructuredErrors(pctxt, collect, &schemaError);
        schema = xmlSchemaParse(pctxt);
        xmlSchemaFreeParserCtxt(pctxt);
    }
    // A failed context and a failed compile end alike; with no collected error the generic reason
    // is used and the line stays 0.
    if (!schema) {
        result.code = XmlValidation::SchemaBroken;
        result.line = schemaError.line;
        result.reason = withLine(schemaError.seen ? schemaError.message
                                                  : QStringLiteral("Keine gültige XSD-Datei"),
                                 schemaError.line);
        return result;
    }

    // On failure readSafe has already filled code, reason and line, and validation is skipped; the
    // compiled schema is still freed below.
    DocPtr doc = readSafe(xmlFile, result, XmlValidation::NotWellFormed);
    if (doc) {
        FirstError error;
        xmlSchemaValidCtxtPtr vctxt = xmlSchemaNewValidCtxt(schema);
        int rc = -1;
        if (vctxt) {
            xmlSchemaSetValidStructuredErrors(vctxt, collect, &error);
            rc = xmlSchemaValidateDoc(vctxt, doc.get());
            xmlSchemaFreeValidCtxt(vctxt);
        }
        // xmlSchemaValidateDoc gives 0 for a valid document, a positive number for an invalid one
        // and a negative one on an internal error. rc stays -1 when no context could be made, and
        // every nonzero case is reported as Invalid.
        if (rc == 0) {
            result.code = XmlValidation::Valid;
            result.reason.clear();
        } else {
            result.code = XmlValidation::Invalid;
            result.line = error.line;
            result.reason = withLine(error.seen ? error.message
                                                : QStringLiteral("Validierung nicht möglich"),
                                     error.line);
        }
    }
    xmlSchemaFree(schema);
    return result;
}
