// Schema check of the entry files: the two schemas against valid and faulty
// files, the refresh of the schema from the HTTPS peer, and the messages and
// log lines of the check.
#include "varnotest.h"
#include "../peers/httpspeer.h"

#include "core/varnodatmodib.h"
#include "core/xmlcheck.h"
#include "platform/einstellungen.h"
#include "platform/endpoints.h"
#include "platform/httpsclient.h"
#include "platform/seams.h"
#include "platform/settingsstore.h"
#include "platform/xmlvalidator.h"

#include <QDir>

namespace {
// Caption of every check message. The recorded modal detail 1 holds caption and text joined by
// '|', so the expectations below are built as kCaption + '|' + text.
const QString kCaption = QStringLiteral("XML Validierung - Meldung");
// Text shown when the schema is absent: offline with the installed copy removed, with the flag off
// and a path that does not exist, and after a failed download with no copy to fall back on.
const QString kNichtVorhanden = QStringLiteral("XSD-Datei ist NICHT vorhanden !!!");
// General text for a club entry that fails the check: invalid, not well-formed, or carrying a
// DOCTYPE. The club check shows only this text, while the team check shows the validator's reason.
const QString kKeineKorrekte = QStringLiteral(
    "Keine Korrekte Kunstradmeldung laut GC-Definition, Bitte wenden Sie sich an Jörn-Wilm Brakel !");
// Shown under the caption "Update Meldung" whenever a schema download fails, both from the check's
// refresh and from LadeDateiHerunter called directly.
const QString kDownload = QStringLiteral("Keine Internetverbindung vorhanden oder fehlerhafte Updatedatei!!!");
}

// The data module, the HTTPS peers, the plain HTTP server and the two valid samples are set up
// once in initTestCase. init resets files and recorded calls before each test, so every test
// starts offline, with the shipped schemas installed and an empty served schema folder.
class TestXmlCheck : public QObject
{
    Q_OBJECT
    RecordingSeams seams;
    // Created once after the seams and the program folder exist, and deleted in cleanupTestCase
    // before the seams are uninstalled.
    TDMVarnoIB *dm = nullptr;
    // Both serve the same www folder. peer's certificate comes from the test CA trusted in
    // initTestCase; untrusted is started under the "untrusted" name, and the download through it
    // is expected to fail.
    HttpsPeer peer, untrusted;
    PeerProzess http;     // plain HTTP on loopback, for what the parser must not fetch
    // Port returned by http.start; initTestCase requires it to be greater than zero before any
    // test uses httpUrl.
    int httpPort = 0;
    // File the plain HTTP server appends each requested path to, one per line. Tests compare its
    // line count before and after, to show that nothing was fetched from it.
    QString httpLog;
    // Document root of both HTTPS peers. init empties its schema subfolder, so a download answers
    // 404 until a test writes the file it wants served.
    QString www;
    QString club, team;   // the valid samples

    // Plain string concatenation with the compile-time source directory. For example,
    // "schemas/teammeldung.xsd" becomes that directory followed by "/schemas/teammeldung.xsd".
    static QString source(const QString &rel) { return QStringLiteral(VARNO_SOURCE_DIR "/") + rel; }
    // Gives an empty string when the file cannot be opened. Because of that, log() of a missing
    // log and readText of a removed schema both compare as empty rather than failing.
    static QString readText(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // Truncates any earlier content. A failed QVERIFY here only returns from the helper, so the
    // calling test still records the failure but keeps running.
    static void writeText(const QString &path, const QString &text)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    }
    // Writes the entry into the vnmel folder below the program folder and returns its full path.
    // g_Ordner ends with a separator, and reusing a name overwrites the earlier file.
    QString entry(const QString &name, const QString &text)
    {
        const QString path = g_Ordner + QStringLiteral("vnmel/") + name;
        writeText(path, text);
        return path;
    }
    // Each old copy is removed first because QFile::copy does not overwrite an existing target.
    // Without the removal, a schema changed by an earlier test, such as a broken or downloaded
    // one, would stay in place.
    void installSchemas()
    {
        for (const QString &n : {QStringLiteral("kunstradmeldung.xsd"), QStringLiteral("teammeldung.xsd")}) {
            QFile::remove(g_Ordner + n);
            QVERIFY(QFile::copy(source(QStringLiteral("schemas/") + n), g_Ordner + n));
        }
    }
    // Decides whether the echo probe answers (Reply) or times out, which is what makes the check
    // treat itself as online or offline. It also points SchemaBasis at peer's schema/ folder
    // unless the test passes another base URL.
    void online(bool on, const QString &base = QString())
    {
        seams.echoAnswer.status = on ? EchoResult::Reply : EchoResult::Timeout;
        SettingsStore::setGroupValue(QStringLiteral("Endpunkte"), QStringLiteral("SchemaBasis"),
                                     base.isEmpty() ? peer.url(QStringLiteral("schema/")) : base);
    }
    // Collects detail 1, the "caption|text" string, of each recorded modal call in order.
    QStringList modals() const
    {
        QStringList out;
        for (const auto &c : seams.callsOf(QStringLiteral("modal")))
            out << c.detail.value(1);
        return out;
    }
    // Empty when the check wrote nothing, because init removes the log before each test.
    QString log() const { return readText(g_Ordner + QStringLiteral("varno.log")); }
    QString httpUrl(const QString &path) const { return QStringLiteral("http://127.0.0.1:%1/%2").arg(httpPort).arg(path); }
    // One entry per GET. It gives an empty list while the log file does not exist yet, because
    // split with SkipEmptyParts on an empty string yields nothing.
    QStringList httpRequests() const { return readText(httpLog).split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
    // The valid club file with this put before its root element.
    QString clubWith(const QString &doctype) const
    {
        QString text = club;
        // The trailing blank makes the pattern match only the opening root tag, which carries
        // attributes, and never the closing tag.
        text.replace(QStringLiteral("<Kunstradmeldung "), doctype + QStringLiteral("\n<Kunstradmeldung "));
        return text;
    }

private slots:
    // The order matters: seams before anything that could show a message, the program folder
    // before the data module, and the trusted CA and client timeouts before the peers serve any
    // download.
    void initTestCase()
    {
        Seams::install(&seams);
        g_Ordner = VarnoTest::makeProgramFolder(false, false);
        QDir().mkpath(g_Ordner + QStringLiteral("vnmel"));
        dm = new TDMVarnoIB;
        // Lets downloads from peer pass the certificate check, while untrusted's certificate stays
        // outside this trust.
        HttpsPeer::trustTestCa();
        // Long connect and transfer limits, so that a loaded machine does not turn a good download
        // into a failure.
        HttpsClient::setTimeouts(60000, 120000);
        www = VarnoTest::scratchDir() + QStringLiteral("/www");
        QDir().mkpath(www + QStringLiteral("/schema"));
        QVERIFY(peer.start(www));
        QVERIFY(untrusted.start(www, QStringLiteral("untrusted")));
        // Answers every GET with the club schema and notes its path.
        httpLog = VarnoTest::scratchDir() + QStringLiteral("/http-requests.log");
        // Runs Python with -c. argv[1] is the shipped club schema, sent as the body of every GET;
        // argv[2] is the request log. The server prints READY with its port, serves on a daemon
        // thread, and blocks on stdin so that it lives until its input closes.
        httpPort = http.start({QStringLiteral("-c"),
                               QStringLiteral("import http.server, sys, threading\n"
                                              "body = open(sys.argv[1], 'rb').read()\n"
                                              "class H(http.server.BaseHTTPRequestHandler):\n"
                                              "    def do_GET(self):\n"
                                              "        with open(sys.argv[2], 'a') as f: f.write(self.path + '\\n')\n"
                                              "        self.send_response(200)\n"
                                              "        self.send_header('Content-Length', str(len(body)))\n"
                                              "        self.end_headers()\n"
                                              "        self.wfile.write(body)\n"
                                              "    def log_message(self, *a): pass\n"
                                              "s = http.server.ThreadingHTTPServer(('127.0.0.1', 0), H)\n"
                                              "print('READY %d' % s.server_address[1], flush=True)\n"
                                              "threading.Thread(target=s.serve_forever, daemon=True).start()\n"
                                              "sys.stdin.read()\n"),
                               source(QStringLiteral("schemas/kunstradmeldung.xsd")), httpLog});
        QVERIFY(httpPort > 0);
        // The valid samples from the fixtures. Every schemas row edits one of them, so both must
        // load and hold their root element, or every row would test nothing.
        club = readText(source(QStringLiteral("tests/core/fixtures/kunstradmeldung_gueltig.xml")));
        team = readText(source(QStringLiteral("tests/core/fixtures/teammeldung_gueltig.xml")));
        QVERIFY(club.contains(QStringLiteral("<Kunstradmeldung")));
        QVERIFY(team.contains(QStringLiteral("<Teammeldung")));
    }
    // The data module is deleted before the seams are uninstalled, so nothing it does while
    // shutting down runs without them.
    void cleanupTestCase()
    {
        delete dm;
        Seams::install(nullptr);
    }
    void init()
    {
        // Forgets the modal and echo calls of the previous test, so that modals() and callsOf
        // count only this test.
        seams.calls.clear();
        QFile::remove(g_Ordner + QStringLiteral("varno.log"));
        // The served schema folder is emptied and made again. Downloads then answer 404 unless the
        // test writes its own files.
        QDir(www + QStringLiteral("/schema")).removeRecursively();
        QDir().mkpath(www + QStringLiteral("/schema"));
        installSchemas();
        // The echo times out and SchemaBasis points at peer, so checks start offline and fetch
        // nothing.
        online(false);
    }

    // The schemas themselves: what the writers produce passes, each kind of
    // fault fails.
    void schemas_data()
    {
        // Each row starts from a valid sample, replaces "from" with "to", and expects the given
        // XmlValidation code. A "REGEX:" prefix makes "from" a pattern; an empty "from" leaves the
        // sample unchanged, and an empty "to" deletes the match.
        QTest::addColumn<bool>("isTeam");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("code");
        using V = XmlValidation;
        // An empty string, used for an unchanged sample or for a deletion.
        const QString no;
        QTest::newRow("club valid") << false << no << no << int(V::Valid);
        // A byte-order mark placed before the XML declaration must still count as valid.
        QTest::newRow("club with byte-order mark") << false << QStringLiteral("<?xml") << QStringLiteral("\uFEFF<?xml") << int(V::Valid);
        // Deleting the whole Starter block still passes, so a file without starters is accepted.
        QTest::newRow("club without starter")
            << false << QStringLiteral("REGEX:<Starter>[\\s\\S]*</Starter>") << no << int(V::Valid);
        QTest::newRow("club empty best-score date")
            << false << QStringLiteral("<DatumBestleistung>2024-11-02<") << QStringLiteral("<DatumBestleistung><") << int(V::Valid);
        QTest::newRow("club empty planned points")
            << false << QStringLiteral("<Aufgestellt>162.40<") << QStringLiteral("<Aufgestellt><") << int(V::Valid);
        QTest::newRow("club not well-formed")
            << false << QStringLiteral("</Kunstradmeldung>") << QStringLiteral("</Kunstradmeldun>") << int(V::NotWellFormed);
        // The $ without multiline mode matches only at the end of the text, so everything from
        // <Uebungen> on is removed. The open parent elements are then never closed, which makes
        // the file not well-formed.
        QTest::newRow("club cut off")
            << false << QStringLiteral("REGEX:<Uebungen>[\\s\\S]*$") << no << int(V::NotWellFormed);
        QTest::newRow("club wrong order")
            << false << QStringLiteral("<Vorname>Anna</Vorname>\n            <Nachname>Schäfer</Nachname>")
            << QStringLiteral("<Nachname>Schäfer</Nachname>\n            <Vorname>Anna</Vorname>") << int(V::Invalid);
        QTest::newRow("club head order")
            << false << QStringLiteral("<Hauptversion>2024</Hauptversion>\n    <Nebenversion>1</Nebenversion>")
            << QStringLiteral("<Nebenversion>1</Nebenversion>\n    <Hauptversion>2024</Hauptversion>") << int(V::Invalid);
        QTest::newRow("club German date")
            << false << QStringLiteral("2008-06-30") << QStringLiteral("30.06.2008") << int(V::Invalid);
        // A date with a trailing zone marker is rejected; only the plain date form passes.
        QTest::newRow("club date with zone")
            << false << QStringLiteral("<Meldedatum>2025-03-14") << QStringLiteral("<Meldedatum>2025-03-14Z") << int(V::Invalid);
        QTest::newRow("club no such day")
            << false << QStringLiteral("2025-04-05") << QStringLiteral("2025-02-30") << int(V::Invalid);
        QTest::newRow("club decimal comma in points")
            << false << QStringLiteral("<Punkte>5.8<") << QStringLiteral("<Punkte>5,8<") << int(V::Invalid);
        // 5.80 has the same value as 5.8 but is still rejected, so the schema limits how the
        // number is written and not only its value.
        QTest::newRow("club two decimals in points")
            << false << QStringLiteral("<Punkte>5.8<") << QStringLiteral("<Punkte>5.80<") << int(V::Invalid);
        QTest::newRow("club decimal comma in planned points")
            << false << QStringLiteral("<Aufgestellt>162.40<") << QStringLiteral("<Aufgestellt>162,40<") << int(V::Invalid);
        QTest::newRow("club nation of two letters")
            << false << QStringLiteral("<Nation>GER<") << QStringLiteral("<Nation>DE<") << int(V::Invalid);
        QTest::newRow("club athlete without gender")
            << false << QStringLiteral("<Geschlecht>w<") << QStringLiteral("<Geschlecht><") << int(V::Invalid);
        QTest::newRow("club missing element")
            << false << QStringLiteral("<OrtBestleistung>Öhringen</OrtBestleistung>") << no << int(V::Invalid);
        QTest::newRow("club unknown element")
            << false << QStringLiteral("<Verband></Verband>") << QStringLiteral("<Verband></Verband><Extra/>") << int(V::Invalid);
        QTest::newRow("club attribute below root")
            << false << QStringLiteral("<Starter>") << QStringLiteral("<Starter nr=\"1\">") << int(V::Invalid);
        // The lookahead matches the root name only where a blank or '>' follows, so both the
        // opening and the closing tag are renamed. The file stays well-formed but has the wrong
        // root.
        QTest::newRow("club other root")
            << false << QStringLiteral("REGEX:Kunstradmeldung(?=[ >])") << QStringLiteral("Teammeldung") << int(V::Invalid);
        // Blanks around the planned points are accepted, whereas a decimal comma is not.
        QTest::newRow("club planned points with blanks around")
            << false << QStringLiteral("<Aufgestellt>162.40<") << QStringLiteral("<Aufgestellt>  162.40 <") << int(V::Valid);
        QTest::newRow("club English discipline filled")
            << false << QStringLiteral("<DisziplinEnglisch></DisziplinEnglisch>")
            << QStringLiteral("<DisziplinEnglisch>Single artistic cycling</DisziplinEnglisch>") << int(V::Invalid);
        QTest::newRow("club federation filled")
            << false << QStringLiteral("<Verband></Verband>") << QStringLiteral("<Verband>BDR</Verband>") << int(V::Invalid);
        QTest::newRow("club athlete's club filled")
            << false << QStringLiteral("<Verein></Verein>") << QStringLiteral("<Verein>RV Brakel</Verein>") << int(V::Invalid);
        // A single blank is valid here, and only a fully empty element fails.
        QTest::newRow("club responsible UCI id empty")
            << false << QStringLiteral("<UCIIdVerantwortlich> <") << QStringLiteral("<UCIIdVerantwortlich><") << int(V::Invalid);
        QTest::newRow("club position zero")
            << false << QStringLiteral("<Reihenfolge>1<") << QStringLiteral("<Reihenfolge>0<") << int(V::Invalid);
        QTest::newRow("club position negative")
            << false << QStringLiteral("<Reihenfolge>1<") << QStringLiteral("<Reihenfolge>-1<") << int(V::Invalid);
        QTest::newRow("club position not whole")
            << false << QStringLiteral("<Reihenfolge>1<") << QStringLiteral("<Reihenfolge>1.5<") << int(V::Invalid);
        QTest::newRow("team valid") << true << no << no << int(V::Valid);
        QTest::newRow("team main version other than 1")
            << true << QStringLiteral("<Hauptversion>1<") << QStringLiteral("<Hauptversion>2<") << int(V::Invalid);
        QTest::newRow("team minor version other than 1")
            << true << QStringLiteral("<Nebenversion>1<") << QStringLiteral("<Nebenversion>0<") << int(V::Invalid);
        QTest::newRow("team withdrawal")
            << true << QStringLiteral("<Art>Anmeldung<") << QStringLiteral("<Art>Abmeldung<") << int(V::Valid);
        QTest::newRow("team kind empty") << true << QStringLiteral("<Art>Anmeldung<") << QStringLiteral("<Art><") << int(V::Valid);
        QTest::newRow("team kind unknown")
            << true << QStringLiteral("<Art>Anmeldung<") << QStringLiteral("<Art>Ummeldung<") << int(V::Invalid);
        QTest::newRow("team district empty")
            << true << QStringLiteral("<Bezirk>OWL<") << QStringLiteral("<Bezirk><") << int(V::Invalid);
        // An empty district fails but one of blanks passes, the opposite of how the empty kind
        // behaves in the row above.
        QTest::newRow("team district of blanks")
            << true << QStringLiteral("<Bezirk>OWL<") << QStringLiteral("<Bezirk>  <") << int(V::Valid);
        QTest::newRow("team without team")
            << true << QStringLiteral("REGEX:<Team>[\\s\\S]*</Team>") << no << int(V::Valid);
        // Eleven digits pass, and dropping one digit to ten makes the id invalid.
        QTest::newRow("team UCI id of ten")
            << true << QStringLiteral("10087654321") << QStringLiteral("1008765432") << int(V::Invalid);
        QTest::newRow("team year with leading zero")
            << true << QStringLiteral("<Kalenderjahr>2025") << QStringLiteral("<Kalenderjahr>02025") << int(V::Invalid);
        QTest::newRow("team German birth date")
            << true << QStringLiteral("2009-01-15") << QStringLiteral("15.01.2009") << int(V::Invalid);
        QTest::newRow("team missing district")
            << true << QStringLiteral("<Bezirk>OWL</Bezirk>") << no << int(V::Invalid);
        QTest::newRow("team wrong order")
            << true << QStringLiteral("<Art>Anmeldung</Art>\n        <Sportgemeinschaft>nein</Sportgemeinschaft>")
            << QStringLiteral("<Sportgemeinschaft>nein</Sportgemeinschaft>\n        <Art>Anmeldung</Art>") << int(V::Invalid);
    }
    // Validates against the shipped schemas in the source tree, not the copies in the program
    // folder, so this test does not depend on installSchemas or on the download.
    void schemas()
    {
        QFETCH(bool, isTeam);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, code);
        QString text = isTeam ? team : club;
        if (from.startsWith(QStringLiteral("REGEX:"))) {
            // mid(6) strips the six characters of "REGEX:".
            const QRegularExpression re(from.mid(6));
            // The edit must apply before validation, so a row can never pass on an unchanged
            // sample.
            QVERIFY(re.match(text).hasMatch());
            text.replace(re, to);
        } else if (!from.isEmpty()) {
            QVERIFY2(text.contains(from), qPrintable(from));
            text.replace(from, to);
        }
        const QString file = entry(QStringLiteral("probe.xml"), text);
        const XmlValidation v = XmlValidator::validate(
            file, source(isTeam ? QStringLiteral("schemas/teammeldung.xsd") : QStringLiteral("schemas/kunstradmeldung.xsd")));
        // The validator's reason is printed if the code differs, which names the offending part of
        // the file.
        QVERIFY2(int(v.code) == code, qPrintable(v.reason));
        // An empty reason goes with a valid file and with nothing else.
        QCOMPARE(v.reason.isEmpty(), v.valid());
        // Every failure, including not well-formed input, reports a line greater than zero.
        if (!v.valid())
            QVERIFY(v.line > 0);
    }

    // An external entity is never read, and a file with a DOCTYPE is not an entry.
    void externalEntityNotExpanded()
    {
        // A marker file that the entity below points at. If its text ever reached the result, the
        // log or a message, the entity would have been read.
        const QString secret = VarnoTest::scratchDir() + QStringLiteral("/geheim.txt");
        writeText(secret, QStringLiteral("GEHEIMNIS-4711"));
        QString text = club;
        text.replace(QStringLiteral("<Kunstradmeldung "),
                     QStringLiteral("<!DOCTYPE Kunstradmeldung [<!ENTITY xxe SYSTEM \"file://%1\">]>\n<Kunstradmeldung ").arg(secret));
        // The entity is used inside Vorname, so expanding it would put the marker's text into the
        // file's content.
        text.replace(QStringLiteral("<Vorname>Anna</Vorname>"), QStringLiteral("<Vorname>&xxe;</Vorname>"));
        const QString file = entry(QStringLiteral("xxe.xml"), text);
        const XmlValidation v = XmlValidator::validate(file, g_Ordner + QStringLiteral("kunstradmeldung.xsd"));
        // The DOCTYPE alone decides the result, before any entity is looked at.
        QCOMPARE(v.code, XmlValidation::HasDoctype);
        QVERIFY(!v.reason.contains(QStringLiteral("GEHEIMNIS")));
        // Entities are not substituted, so the parser never even asks for it.
        QCOMPARE(v.refusedLoads, 0);

        // XMLCheck runs offline with the installed schema. The refusal reaches the user as the
        // general club message, with no detail from the DOCTYPE.
        QVERIFY(!XMLCheck(file, QStringLiteral("kunstradmeldung.xsd"), true));
        QVERIFY(!log().contains(QStringLiteral("GEHEIMNIS")));
        QCOMPARE(modals(), QStringList{kCaption + QLatin1Char('|') + kKeineKorrekte});
    }

    // Entities that grow each other: the parser's own limit on entity growth
    // (no XML_PARSE_HUGE) stops the read before anything is expanded, so the
    // file is not well-formed; nothing is loaded.
    void entityExpansionBombRefused_data()
    {
        QTest::addColumn<int>("stufen");
        QTest::newRow("10^10 characters") << 10;
        QTest::newRow("10^7 characters") << 7;
    }
    void entityExpansionBombRefused()
    {
        QFETCH(int, stufen);
        // Level 0 is ten characters, and each further level repeats the one below ten times. The
        // entity a(n) therefore stands for 10^(n+1) characters; for example, stufen 7 gives a6,
        // which is 10^7 characters.
        QString dtd = QStringLiteral("<!ENTITY a0 \"xxxxxxxxxx\">");
        for (int i = 1; i < stufen; ++i)
            dtd += QStringLiteral("<!ENTITY a%1 \"%2\">").arg(i).arg(QStringLiteral("&a%1;").arg(i - 1).repeated(10));
        QString text = club;
        text.replace(QStringLiteral("<Kunstradmeldung "), QStringLiteral("<!DOCTYPE Kunstradmeldung [%1]>\n<Kunstradmeldung ").arg(dtd));
        // Only the top entity, a(stufen-1), is referenced, so its size is the whole growth.
        text.replace(QStringLiteral("<Vorname>Anna</Vorname>"), QStringLiteral("<Vorname>&a%1;</Vorname>").arg(stufen - 1));
        const XmlValidation v = XmlValidator::validate(entry(QStringLiteral("bomb.xml"), text),
                                                       g_Ordner + QStringLiteral("kunstradmeldung.xsd"));
        QVERIFY(!v.valid());
        // The expected code is NotWellFormed rather than HasDoctype, so the read stops before the
        // DOCTYPE rule is applied.
        QVERIFY2(v.code == XmlValidation::NotWellFormed, qPrintable(QString::number(v.code) + QLatin1Char(' ') + v.reason));
        QVERIFY(!v.reason.isEmpty());
        QCOMPARE(v.refusedLoads, 0);
    }

    // Any document type is refused, also one that declares nothing harmful,
    // and an external DTD is neither read nor asked for.
    void doctypeRefused_data()
    {
        QTest::addColumn<QString>("doctype");
        QTest::newRow("empty internal subset") << QStringLiteral("<!DOCTYPE Kunstradmeldung []>");
        QTest::newRow("attribute default")
            << QStringLiteral("<!DOCTYPE Kunstradmeldung [<!ATTLIST Kunstradmeldung Probe CDATA \"x\">]>");
        QTest::newRow("unused entity") << QStringLiteral("<!DOCTYPE Kunstradmeldung [<!ENTITY e \"x\">]>");
        QTest::newRow("external DTD file") << QStringLiteral("<!DOCTYPE Kunstradmeldung SYSTEM \"file://DTD\">");
        QTest::newRow("external DTD on the network")
            << QStringLiteral("<!DOCTYPE Kunstradmeldung SYSTEM \"HTTP/k.dtd\">");
        QTest::newRow("public and external DTD")
            << QStringLiteral("<!DOCTYPE Kunstradmeldung PUBLIC \"-//Probe//DTD K//DE\" \"HTTP/p.dtd\">");
    }
    void doctypeRefused()
    {
        QFETCH(QString, doctype);
        // A local DTD that would add a default attribute, written so that an external reference
        // points at a file that really exists.
        const QString dtd = VarnoTest::scratchDir() + QStringLiteral("/k.dtd");
        writeText(dtd, QStringLiteral("<!ATTLIST Kunstradmeldung Probe CDATA \"x\">\n"));
        // Placeholders are filled in. "DTD\"" becomes the DTD path plus its closing quote, and
        // "HTTP/" becomes the plain server's root, so "HTTP/k.dtd" turns into a URL on that
        // server.
        doctype.replace(QStringLiteral("DTD\""), dtd + QLatin1Char('"'))
            .replace(QStringLiteral("HTTP/"), httpUrl(QString()));
        // The request count before validation. An unchanged count at the end shows that the
        // external DTD was never requested.
        const int gefragt = httpRequests().size();
        // The same file without the declaration is valid.
        QVERIFY(XmlValidator::validate(entry(QStringLiteral("ohne.xml"), club), g_Ordner + QStringLiteral("kunstradmeldung.xsd"))
                    .valid());
        const XmlValidation v = XmlValidator::validate(entry(QStringLiteral("doctype.xml"), clubWith(doctype)),
                                                       g_Ordner + QStringLiteral("kunstradmeldung.xsd"));
        QVERIFY2(v.code == XmlValidation::HasDoctype, qPrintable(v.reason));
        // Every DOCTYPE form ends with this exact reason, whatever it declares or references.
        QCOMPARE(v.reason, QStringLiteral("Dokumenttyp-Deklaration (DOCTYPE) ist nicht erlaubt"));
        QCOMPARE(v.refusedLoads, 0);
        QCOMPARE(httpRequests().size(), gefragt);
    }

    // A schema that pulls in parts from outside gets none of them, from a
    // file or from the network: it is refused as broken.
    void schemaIncludeRefused_data()
    {
        QTest::addColumn<QString>("ort");
        QTest::newRow("file") << QStringLiteral("file");
        QTest::newRow("network") << QStringLiteral("http");
    }
    void schemaIncludeRefused()
    {
        QFETCH(QString, ort);
        // Either a file URL of the shipped club schema or a URL on the plain server. That server
        // answers every GET with the same schema, so any fetch would have succeeded.
        const QString teil = ort == QLatin1String("file")
                                 ? QUrl::fromLocalFile(source(QStringLiteral("schemas/kunstradmeldung.xsd"))).toString()
                                 : httpUrl(QStringLiteral("kunstradmeldung.xsd"));
        const QString xsd = VarnoTest::scratchDir() + QStringLiteral("/mit-include.xsd");
        // A schema made only of one xs:include, so any element check would depend entirely on
        // loading that part.
        writeText(xsd, QStringLiteral("<?xml version=\"1.0\"?>\n<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
                                      "elementFormDefault=\"unqualified\">\n  <xs:include schemaLocation=\"%1\"/>\n"
                                      "</xs:schema>\n")
                           .arg(teil));
        const int gefragt = httpRequests().size();
        const XmlValidation v = XmlValidator::validate(entry(QStringLiteral("k.xml"), club), xsd);
        // Without the included part the schema cannot be built, which counts as SchemaBroken and
        // not as an invalid entry.
        QVERIFY2(v.code == XmlValidation::SchemaBroken, qPrintable(QString::number(v.code) + QLatin1Char(' ') + v.reason));
        // The refused include is counted, even though nothing was fetched.
        QVERIFY(v.refusedLoads >= 1);
        QCOMPARE(httpRequests().size(), gefragt);
    }

    // Valid files: true, nothing in the log, no message.
    void validFilesPassQuietly()
    {
        // peer's request count before the checks. With the flag on but offline, it must not grow.
        const qsizetype gefragt = peer.requests().size();
        QVERIFY(XMLCheck(entry(QStringLiteral("k.xml"), club), QStringLiteral("kunstradmeldung.xsd"), true));
        QVERIFY(XMLCheckTeam(entry(QStringLiteral("t.xml"), team), QStringLiteral("teammeldung.xsd"), true));
        QVERIFY(modals().isEmpty());
        // A valid check writes no log at all, not even an empty file.
        QVERIFY(!QFile::exists(g_Ordner + QStringLiteral("varno.log")));
        // Offline: asked the echo, fetched nothing.
        QCOMPARE(seams.callsOf(QStringLiteral("echo")).size(), 2);
        QCOMPARE(seams.callsOf(QStringLiteral("echo")).first().what, Endpoints::echoHost());
        QCOMPARE(peer.requests().size(), gefragt);
    }

    void invalidClubFile()
    {
        QString text = club;
        // A German date form, which fails the club schema.
        text.replace(QStringLiteral("2008-06-30"), QStringLiteral("30.06.2008"));
        const QString file = entry(QStringLiteral("falsch.xml"), text);
        QVERIFY(!XMLCheck(file, QStringLiteral("kunstradmeldung.xsd"), true));
        QCOMPARE(modals(), QStringList{kCaption + QLatin1Char('|') + kKeineKorrekte});
        const QString line = log().trimmed();
        // The log line is the entry path, '+', and "Zeile" with the line the validator reports for
        // the changed date in the sample, followed by the reason that quotes the bad value.
        QVERIFY2(line.contains(file + QStringLiteral("+Zeile 47: ")), qPrintable(line));
        QVERIFY(line.contains(QStringLiteral("30.06.2008")));
        // Exactly one CR LF, which means one log line per failed check.
        QCOMPARE(log().count(QStringLiteral("\r\n")), 1);
        QVERIFY(QFile::exists(file)); // the caller deletes it
    }

    void invalidTeamFileShowsReason()
    {
        QString text = team;
        // The district is required in team files, so removing it makes the file invalid.
        text.remove(QStringLiteral("<Bezirk>OWL</Bezirk>"));
        const QString file = entry(QStringLiteral("team-falsch.xml"), text);
        QVERIFY(!XMLCheckTeam(file, QStringLiteral("teammeldung.xsd"), true));
        const auto m = seams.callsOf(QStringLiteral("modal"));
        QCOMPARE(m.size(), 1);
        QCOMPARE(m.first().detail.value(0), kCaption);
        // The text after the first '|' is the validator's reason, which the team check shows to
        // the user unlike the club check.
        const QString reason = m.first().detail.value(1).section(QLatin1Char('|'), 1);
        QVERIFY2(reason.contains(QStringLiteral("Disziplin")) && reason.startsWith(QStringLiteral("Zeile ")), qPrintable(reason));
        // The log line joins the entry path and the same reason shown in the message with '+'.
        QVERIFY(log().contains(file + QStringLiteral("+") + reason));
    }

    void notWellFormedIsInvalid()
    {
        // The first half of the sample ends mid-document, so its elements are never closed.
        const QString file = entry(QStringLiteral("kaputt.xml"), club.left(club.size() / 2));
        QVERIFY(!XMLCheck(file, QStringLiteral("kunstradmeldung.xsd"), true));
        QCOMPARE(modals(), QStringList{kCaption + QLatin1Char('|') + kKeineKorrekte});
        QVERIFY(log().contains(file + QStringLiteral("+Zeile ")));
        // An entry file that does not exist also ends in false.
        QVERIFY(!XMLCheck(g_Ordner + QStringLiteral("vnmel/gibtsnicht.xml"), QStringLiteral("kunstradmeldung.xsd"), true));
    }

    void schemaMissingOffline()
    {
        // Offline, the check cannot download a replacement, so the missing schema is reported.
        QFile::remove(g_Ordner + QStringLiteral("kunstradmeldung.xsd"));
        QVERIFY(!XMLCheck(entry(QStringLiteral("k.xml"), club), QStringLiteral("kunstradmeldung.xsd"), true));
        QCOMPARE(modals(), QStringList{kCaption + QLatin1Char('|') + kNichtVorhanden});
    }

    // With the flag off the given path is the schema; nothing is asked or fetched.
    void flagOffUsesGivenPath()
    {
        // A schema outside the program folder, removed first because QFile::copy does not
        // overwrite an existing target.
        const QString own = VarnoTest::scratchDir() + QStringLiteral("/eigen.xsd");
        QFile::remove(own);
        QVERIFY(QFile::copy(source(QStringLiteral("schemas/teammeldung.xsd")), own));
        // The installed team schema is removed. The pass below then proves that the given path is
        // used, not the folder copy.
        QFile::remove(g_Ordner + QStringLiteral("teammeldung.xsd"));
        // Online, so a refresh would happen if the flag were set; the empty echo list below shows
        // that the flag off skips it.
        online(true);
        QVERIFY(XMLCheckTeam(entry(QStringLiteral("t.xml"), team), own, false));
        QVERIFY(seams.callsOf(QStringLiteral("echo")).isEmpty());
        // Checking a club file against the team schema fails.
        QVERIFY(!XMLCheck(entry(QStringLiteral("k.xml"), club), own, false)); // club file, team schema
        // A path that does not exist produces the missing-schema message, which is the last modal
        // recorded.
        QVERIFY(!XMLCheck(entry(QStringLiteral("k.xml"), club), own + QStringLiteral(".fehlt"), false));
        QCOMPARE(modals().last(), kCaption + QLatin1Char('|') + kNichtVorhanden);
    }

    // Online the schema is fetched first and the fresh copy decides.
    void onlineRefreshUsesDownloadedSchema()
    {
        // The served schema wants two-letter nations: the valid sample now fails.
        QString strict = readText(source(QStringLiteral("schemas/kunstradmeldung.xsd")));
        // Requiring a length of two makes the sample's three-letter nation fail. The check can
        // then only fail if the fresh copy is used.
        strict.replace(QStringLiteral("<xs:length value=\"3\"/>"), QStringLiteral("<xs:length value=\"2\"/>"));
        writeText(www + QStringLiteral("/schema/kunstradmeldung.xsd"), strict);
        online(true);
        QVERIFY(!XMLCheck(entry(QStringLiteral("k.xml"), club), QStringLiteral("kunstradmeldung.xsd"), true));
        // The download replaced the installed copy byte for byte.
        QCOMPARE(readText(g_Ordner + QStringLiteral("kunstradmeldung.xsd")), strict);
        QCOMPARE(peer.requests().last(), QStringLiteral("/schema/kunstradmeldung.xsd"));
        QCOMPARE(modals(), QStringList{kCaption + QLatin1Char('|') + kKeineKorrekte});

        // Clears the recorded calls, so the empty modals() check below covers only the team check.
        seams.calls.clear();
        writeText(www + QStringLiteral("/schema/teammeldung.xsd"), readText(source(QStringLiteral("schemas/teammeldung.xsd"))));
        // With the installed team schema gone, passing proves that the downloaded copy was used.
        QFile::remove(g_Ordner + QStringLiteral("teammeldung.xsd"));
        QVERIFY(XMLCheckTeam(entry(QStringLiteral("t.xml"), team), QStringLiteral("teammeldung.xsd"), true));
        QCOMPARE(peer.requests().last(), QStringLiteral("/schema/teammeldung.xsd"));
        QVERIFY(modals().isEmpty());
    }

    // The shipped address of the maker's schema folder, only its host moved
    // to the loopback peer: each check fetches its schema right below it.
    void shippedSchemaFolder()
    {
        // The shipped default of SchemaBasis, which must be an HTTPS address on the maker's host.
        const QUrl maker(Einstellungen::SchemaBasis.vorgabe());
        QCOMPARE(maker.scheme(), QStringLiteral("https"));
        QCOMPARE(maker.host(), QStringLiteral("www.varno.de"));
        // Only the host and port change; the path is kept, so the requested paths show where below
        // it the check looks.
        QUrl hier = maker;
        hier.setHost(QStringLiteral("127.0.0.1"));
        hier.setPort(peer.port);
        // Both schemas are served under www/schema, unchanged from the source.
        for (const QString &n : {QStringLiteral("kunstradmeldung.xsd"), QStringLiteral("teammeldung.xsd")})
            writeText(www + QStringLiteral("/schema/") + n, readText(source(QStringLiteral("schemas/") + n)));
        online(true, hier.toString());
        QVERIFY(XMLCheck(entry(QStringLiteral("k.xml"), club), QStringLiteral("kunstradmeldung.xsd"), true));
        // The schema is requested directly below the shipped folder path, under its own file name.
        QCOMPARE(peer.requests().last(), QStringLiteral("/schema/kunstradmeldung.xsd"));
        QVERIFY(XMLCheckTeam(entry(QStringLiteral("t.xml"), team), QStringLiteral("teammeldung.xsd"), true));
        QCOMPARE(peer.requests().last(), QStringLiteral("/schema/teammeldung.xsd"));
        QCOMPARE(modals(), QStringList{});
    }

    // A failed download keeps the last good schema, and the check goes on with it.
    void failedDownloadKeepsOldSchema_data()
    {
        QTest::addColumn<QString>("base");
        QTest::newRow("not on the server") << "PEER";   // 404: nothing served in www/schema
        QTest::newRow("untrusted certificate") << "UNTRUSTED";
        QTest::newRow("plain http") << "HTTP";
        QTest::newRow("redirect limit") << "REDIRECT";
    }
    void failedDownloadKeepsOldSchema()
    {
        QFETCH(QString, base);
        // A served schema that would fail if it were ever accepted. The passing check below
        // therefore shows that the old copy was kept.
        writeText(www + QStringLiteral("/schema/kunstradmeldung.xsd"), QStringLiteral("<kaputt/>"));
        QString url;
        // PEER asks a folder that does not exist, which gives 404. UNTRUSTED uses the peer whose
        // certificate is not trusted. HTTP uses plain http on the HTTPS peer's port. The last case
        // uses six redirect hops, more than the client follows here, while two hops pass in
        // downloadNames.
        if (base == QLatin1String("PEER"))
            url = peer.url(QStringLiteral("nirgends/"));
        else if (base == QLatin1String("UNTRUSTED"))
            url = untrusted.url(QStringLiteral("schema/"));
        else if (base == QLatin1String("HTTP"))
            url = QStringLiteral("http://127.0.0.1:%1/schema/").arg(peer.port);
        else
            url = peer.url(QStringLiteral("redirect/6/schema/"));
        online(true, url);
        // The installed schema before the check, compared afterwards to show that it did not
        // change.
        const QString before = readText(g_Ordner + QStringLiteral("kunstradmeldung.xsd"));
        // The check still passes with the kept schema; the only message is the download failure.
        QVERIFY(XMLCheck(entry(QStringLiteral("k.xml"), club), QStringLiteral("kunstradmeldung.xsd"), true));
        QCOMPARE(modals(), QStringList{QStringLiteral("Update Meldung|") + kDownload});
        QCOMPARE(readText(g_Ordner + QStringLiteral("kunstradmeldung.xsd")), before);
        // Afterwards no file other than the installed schema matches the name, hidden ones
        // included, so the failed download leaves nothing behind.
        QCOMPARE(QDir(g_Ordner).entryList({QStringLiteral("*kunstradmeldung*")}, QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("kunstradmeldung.xsd")});
    }

    void failedDownloadWithoutSchema()
    {
        // There is no installed team schema, and the download fails as well.
        QFile::remove(g_Ordner + QStringLiteral("teammeldung.xsd"));
        online(true, peer.url(QStringLiteral("nirgends/")));
        QVERIFY(!XMLCheckTeam(entry(QStringLiteral("t.xml"), team), QStringLiteral("teammeldung.xsd"), true));
        // Two messages in order: first the failed download, then the missing schema.
        QCOMPARE(modals(), (QStringList{QStringLiteral("Update Meldung|") + kDownload,
                                        kCaption + QLatin1Char('|') + kNichtVorhanden}));
    }

    // A schema that is no schema ends as a failed check, not as a crash.
    void brokenSchema()
    {
        // Well-formed XML, but an xs:element with no name or reference cannot be built into a
        // schema.
        writeText(g_Ordner + QStringLiteral("kunstradmeldung.xsd"), QStringLiteral("<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:element/></xs:schema>"));
        const QString file = entry(QStringLiteral("k.xml"), club);
        QVERIFY(!XMLCheck(file, QStringLiteral("kunstradmeldung.xsd"), true));
        const QStringList m = modals();
        QCOMPARE(m.size(), 1);
        // The message is the schema error prefix followed by the parser's reason.
        QVERIFY2(m.first().startsWith(kCaption + QStringLiteral("|XSD-Datei ist fehlerhaft: ")), qPrintable(m.first()));
        QVERIFY(log().contains(file + QStringLiteral("+")));
        // A file that is not XML at all also ends as a failed check.
        writeText(g_Ordner + QStringLiteral("kunstradmeldung.xsd"), QStringLiteral("nicht einmal XML"));
        QVERIFY(!XMLCheck(file, QStringLiteral("kunstradmeldung.xsd"), true));
    }

    void downloadNames_data()
    {
        // "PEER/" is replaced with the peer's URL and "PORT" with its port. "saved" is the file
        // name expected in the program folder, empty for none, and "message" says whether the
        // download-failure message is expected.
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<bool>("message");
        QTest::newRow("file") << "PEER/schema/neu.xsd" << "neu.xsd" << false;
        QTest::newRow("after redirects") << "PEER/redirect/2/schema/neu.xsd" << "neu.xsd" << false;
        // The URL ends in a slash, so there is no file name to save under.
        QTest::newRow("no name") << "PEER/schema/" << "" << true;
        QTest::newRow("not found") << "PEER/schema/fehlt.xsd" << "" << true;
        // A 204 answer saves nothing but shows no message either.
        QTest::newRow("no content") << "PEER/status/204" << "" << false;
        QTest::newRow("http") << "http://127.0.0.1:PORT/schema/neu.xsd" << "" << true;
        // A host off loopback that is never reached, so the download fails with the message.
        QTest::newRow("off loopback") << "https://192.0.2.1/schema/neu.xsd" << "" << true;
    }
    void downloadNames()
    {
        QFETCH(QString, url);
        QFETCH(QString, saved);
        QFETCH(bool, message);
        // The file to be downloaded, so that success is seen as this exact content in the program
        // folder.
        writeText(www + QStringLiteral("/schema/neu.xsd"), QStringLiteral("<neu/>"));
        url.replace(QStringLiteral("PORT"), QString::number(peer.port));
        // "PEER/" has five characters; the rest becomes the path on peer.
        if (url.startsWith(QStringLiteral("PEER/")))
            url = peer.url(url.mid(5));
        // The folder listing before the download, hidden files included, so that temporary
        // leftovers would also show up.
        const QStringList before = QDir(g_Ordner).entryList(QDir::Files | QDir::Hidden);
        // The file is saved in the program folder under the last segment of the requested path.
        // With redirects, the row expects neu.xsd.
        LadeDateiHerunter(url);
        QStringList after = QDir(g_Ordner).entryList(QDir::Files | QDir::Hidden);
        // The expected file is checked and removed, so the two listings can be compared as equal.
        if (!saved.isEmpty()) {
            QCOMPARE(readText(g_Ordner + saved), QStringLiteral("<neu/>"));
            QFile::remove(g_Ordner + saved);
            after.removeOne(saved);
        }
        // Apart from the expected file, the download added or removed nothing in the folder.
        QCOMPARE(after, before);
        QCOMPARE(modals(), message ? QStringList{QStringLiteral("Update Meldung|") + kDownload} : QStringList{});
    }
};

VARNO_TEST_MAIN(TestXmlCheck)
#include "tst_xmlcheck.moc"
