/*
 * Validates entry XML files against an XSD schema, first refreshing the schema from the server
 * when asked, and downloads single files into g_Ordner. Both public checks run through pruefe,
 * differing only in the schema file name and in how a failed check is worded. LadeDateiHerunter
 * also serves the refresh step.
 */
#include "xmlcheck.h"

#include "varnodatmodib.h"
#include "vnfehler.h"

#include "platform/endpoints.h"
#include "platform/httpsclient.h"
#include "platform/seams.h"
#include "platform/xmlvalidator.h"

#include <QFileInfo>

namespace {
const QString kCaption = QStringLiteral("XML Validierung - Meldung");

bool internetOK(const QString &host)
{
    // With the data module present, its own internet test decides; otherwise the echo through
    // Seams must return a reply.
    if (DMVarnoIB)
        return DMVarnoIB->InternetOK(host);
    return Seams::get().echo(host, 1000).status == EchoResult::Reply;
}

bool pruefe(const QString &XMLDatei, const QString &XSDDatei, bool erneuern,
            const QString &schemaName, bool team)
{
    QString schema = XSDDatei;
    if (erneuern) {
        // A failed download leaves the copy on disk in place, so the check
        // still runs with the last good schema.
        if (internetOK(Endpoints::echoHost()))
            LadeDateiHerunter(Endpoints::schemaBase() + XSDDatei);
        // With refresh on, XSDDatei is only the path appended to schemaBase for the download; the
        // file checked is always g_Ordner plus schemaName.
        schema = g_Ordner + schemaName;
    }

    if (!QFileInfo::exists(schema)) {
        TFormFehler::Zeige(nullptr, kCaption, QStringLiteral("XSD-Datei ist NICHT vorhanden !!!"));
        return false;
    }

    const XmlValidation v = XmlValidator::validate(XMLDatei, schema);
    // The validator's reason is logged whenever it is non-empty, whether or not the file is valid.
    if (!v.reason.isEmpty())
        SchreibeLog(XMLDatei + QStringLiteral("+") + v.reason);
    if (v.valid())
        return true;

    QString text;
    // A broken schema is always reported as such; otherwise the team check shows the validator's
    // reason and the club check shows a fixed text.
    if (v.code == XmlValidation::SchemaBroken)
        text = QStringLiteral("XSD-Datei ist fehlerhaft: ") + v.reason;
    else if (team)
        text = v.reason;
    else
        text = QStringLiteral("Keine Korrekte Kunstradmeldung laut GC-Definition, Bitte wenden Sie sich an Jörn-Wilm Brakel !");
    TFormFehler::Zeige(nullptr, kCaption, text);
    return false;
}
} // namespace

bool XMLCheck(const QString &XMLDatei, const QString &XSDDatei, bool Kunstradmeldung)
{
    return pruefe(XMLDatei, XSDDatei, Kunstradmeldung, QStringLiteral("kunstradmeldung.xsd"), false);
}

bool XMLCheckTeam(const QString &XMLDatei, const QString &XSDDatei, bool Teammeldung)
{
    return pruefe(XMLDatei, XSDDatei, Teammeldung, QStringLiteral("teammeldung.xsd"), true);
}

void LadeDateiHerunter(const QString &URL)
{
    // The file name is the part after the last "/", "\" or ":".
    const qsizetype cut = qMax(URL.lastIndexOf(QLatin1Char('/')),
                               qMax(URL.lastIndexOf(QLatin1Char('\\')), URL.lastIndexOf(QLatin1Char(':'))));
    const QString name = URL.mid(cut + 1);

    HttpsResult r;
    // An empty name, "." or ".." would name the folder itself or its parent, so it counts as a
    // write failure and nothing is fetched.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        r.code = HttpsResult::WriteFailed;
    else
        r = HttpsClient::download(URL, g_Ordner + name);

    // Any other success status saves nothing and says nothing.
    if (r.code != HttpsResult::Ok || r.status >= 400)
        TFormFehler::Zeige(nullptr, QStringLiteral("Update Meldung"),
                           QStringLiteral("Keine Internetverbindung vorhanden oder fehlerhafte Updatedatei!!!"));
}
