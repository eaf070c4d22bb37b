// The team entry file: its rules and XML as plain code (checked against the
// schema), and the two team actions of the print dialog on a fresh database.
#include "varnotest.h"

#include "core/varnodatmodib.h"
#include "core/vnfehler.h"
#include "core/vnloeschabfrage.h"
#include "core/vnscrolldbgrid2.h"
#include "entries/teammeldung.h"
#include "entries/vnteammeldungsenden.h"
#include "platform/dbbind.h"
#include "platform/dateiwahl.h"
#include "platform/seams.h"
#include "platform/xmlvalidator.h"
#include "printing/vndrucken.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlError>

using namespace Teammeldung;

namespace {
// Schema file that init copies into the program folder and that pruefeSchema checks every written
// file against.
const QString kSchema = QStringLiteral(VARNO_SOURCE_DIR "/schemas/teammeldung.xsd");

// One message dialog caught by onModal: the class it came from, its window title, its text, and
// whether its cancel button read "OK", which marks it as a plain notice rather than a question.
struct Anzeige
{
    QString klasse;
    QString caption;
    QString text;
    bool ok = false;
};

// Builds a regular athlete that passes the writer's rules: the default UCI id has the 11
// characters the writer demands, and the club name is padded with blanks on both sides so that the
// written Verein element shows whether it is trimmed.
Sportler sportler(const QString &name, const QString &uci = QStringLiteral("10012345678"))
{
    Sportler s;
    s.Stamm = QStringLiteral("ja");
    s.Vorname = QStringLiteral("Anna");
    s.Nachname = name;
    s.VollName = name + QStringLiteral(", Anna");
    s.UCIId = uci;
    s.Gebdat = QDate(2001, 3, 9);
    s.Nation = QStringLiteral("GER");
    s.Vereinsname = QStringLiteral(" RV Nachbar ");
    return s;
}

// A team entry of two regular athletes that is not a Sportgemeinschaft. The padded
// Sportgemeinschaft field is what ends up trimmed in TeamName. VereinSportgemeinschaft only shows
// in the file when IstSportgemeinschaft says ja. Jahr lies in the same year as AktuellesJahr from
// daten, so the entry draws no year warning.
Team team(const QString &name)
{
    Team t;
    t.WeboName = name;
    t.Anmeldung = QStringLiteral("Anmeldung");
    t.IstSportgemeinschaft = QStringLiteral("nein");
    t.Bezirk = QStringLiteral("Süd");
    t.Disziplin = QStringLiteral("4er Kunstradfahren Frauen");
    t.Sportgemeinschaft = QStringLiteral(" Team Wirbel ");
    t.VereinSportgemeinschaft = QStringLiteral(" RV A + RV B ");
    t.Jahr = QDate(2030, 1, 1);
    t.Athleten = {sportler(QStringLiteral("Berg")), sportler(QStringLiteral("Tal"))};
    return t;
}

// Head data of a valid file with one team. Verein holds "&", "<" and ">" so the expected XML must
// show them escaped. Disziplinnamen is the list a team's discipline must match exactly, as the
// rules rows show with a trailing blank and with other letter case.
Daten daten()
{
    Daten d;
    d.SchemaOrt = QStringLiteral("https://www.varno.de/schema/teammeldung.xsd");
    d.Verein = QStringLiteral("RV Ä & <B>");
    d.Landesverband = QStringLiteral("Radsportverband Niedersachsen");
    d.Verantwortlich.Vorname = QStringLiteral("Jörn");
    d.Verantwortlich.Nachname = QStringLiteral("Brakel");
    d.Verantwortlich.Email = QStringLiteral("info@example.test");
    d.Disziplinnamen = {QStringLiteral("4er Kunstradfahren Frauen"), QStringLiteral("6er Kunstradfahren gemischt")};
    d.AktuellesJahr = 2030;
    d.Teams = {team(QStringLiteral("Wirbel"))};
    return d;
}

// Text of the first element of that name, or a marker when it is missing.
QString element(const QByteArray &xml, const QString &name, int nth = 0)
{
    // The first alternative captures text without any "<" inside it; the self-closing form leaves
    // group 1 empty. Either way the empty element reads as an empty string.
    const QRegularExpression re(QStringLiteral("<%1>([^<]*)</%1>|<%1/>").arg(name));
    auto it = re.globalMatch(QString::fromUtf8(xml));
    // Every match counts towards nth, including self-closing ones, so nth is the position among
    // all elements of that name in file order.
    for (int i = 0; it.hasNext(); ++i) {
        const auto m = it.next();
        if (i == nth) {
            QString t = m.captured(1);
            // "&amp;" is undone last; otherwise a text "&amp;lt;" would turn into "&lt;" and then
            // wrongly into "<".
            t.replace(QStringLiteral("&lt;"), QStringLiteral("<")).replace(QStringLiteral("&gt;"), QStringLiteral(">"));
            return t.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        }
    }
    // The marker contains "<", which a matched text can never contain, so a missing element cannot
    // be mistaken for an empty one.
    return QStringLiteral("<fehlt>");
}

XmlValidation pruefeSchema(const QByteArray &xml)
{
    // Every call overwrites the same scratch file, so only the file handed in is validated.
    const QString datei = VarnoTest::scratchDir() + QStringLiteral("/team.xml");
    QFile f(datei);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(xml);
    f.close();
    return XmlValidator::validate(datei, kSchema);
}
}

// The single change that rules() applies to the valid data from daten() before writing.
// Q_DECLARE_METATYPE lets QTest::addColumn carry it as a data column.
enum Aenderung {
    Keine, KeinTeam, TeamnameBlanks, TeamnameLeer, BezirkLeer, BezirkBlanks, DisziplinMitBlank, DisziplinKlein,
    LetztesJahr, UciZuKurz, UciNichtStammZuLang, OhneVerein, Sportgemeinschaft, ZweitesTeamOhneName, OhneGebdat,
    Abmeldung
};
Q_DECLARE_METATYPE(Aenderung)

class TestTeammeldung : public QObject
{
    Q_OBJECT
    TDMVarnoIB *dm = nullptr;
    // Stands in for the platform. It records the calls to save dialogs, modal dialogs and the
    // internet echo, hands out the prepared file answers, and supplies the fixed clock.
    RecordingSeams seams;
    // Filled by onModal with every error or notice dialog in the order shown. texte flattens it
    // for comparison.
    QList<Anzeige> meldungen;
    QStringList fragen; // "caption | text" of every question
    // Handler for modal dialogs that are neither messages nor replace questions. A test sets it to
    // look into the mail dialog; when it is null, such a dialog is cancelled.
    std::function<int(QDialog *)> mailDialog;
    // Discipline ids looked up in init: one named exactly as a team discipline, and one the writer
    // refuses as a team discipline.
    QString diszi4er, disziFalsch;

    QSqlDatabase db() { return DMVarnoIB->IBDBVarno(); }
    QVariant scalar(const QString &sql, const QVariantList &p = {}) { return VarnoTest::scalar(db(), sql, p); }

    // Inserts a person of the AUT nation and returns its id as the highest person_id, which relies
    // on each insert getting a higher id than the ones before. An empty gebdat gives a person
    // without a birth date.
    QString person(const QString &name, const QString &uci, const QString &gebdat, const QString &verein)
    {
        VarnoTest::exec(db(),
                        QStringLiteral("insert into person (name, vorname, splizenz, gebdat, nation, vereinsname, email) "
                                       "values (?, 'Anna', ?, ?, (select nation_id from nation where namekurz='AUT'), ?, "
                                       "'anna@example.test')"),
                        {name, uci, DbBind::date(gebdat), verein});
        return scalar(QStringLiteral("select max(person_id) from person")).toString();
    }
    // Inserts a current sheet that is not yet checked (geprueft '0'). It is marked as a
    // Sportgemeinschaft, so its team clubs "RV A / RV B" become VereinTeam. The id is fetched back
    // by name, so sheet names must be unique within one test.
    QString bogen(const QString &name, const QString &diszi, const QString &teamname, const QString &bezirk,
                  const QString &jahr = QStringLiteral("01.01.2030"))
    {
        VarnoTest::exec(db(),
                        QStringLiteral("insert into wertungsbogen (weboname, aktuell, diszi_id, jahr, geschlecht, "
                                       "aufgestellt, geprueft, sportgemeinschaft, bezirk, istsportgemeinschaft, "
                                       "vereinsportgemeinschaft, anmeldung) values (?, '1', ?, ?, "
                                       "(select min(geschlecht_id) from geschlecht), '10,00', '0', ?, ?, 'ja', "
                                       "'RV A / RV B', 'Anmeldung')"),
                        {name, DbBind::key(diszi), DbBind::date(jahr), teamname, bezirk});
        return scalar(QStringLiteral("select webo_id from wertungsbogen where weboname=?"), {name}).toString();
    }
    // Links a person to a sheet. stamm decides what Stammsportler says in the file.
    void sportlerZu(const QString &webo, const QString &personId, const QString &stamm = QStringLiteral("ja"))
    {
        VarnoTest::exec(db(), QStringLiteral("insert into webo_person (webo_id, person_id, stamm) values (?, ?, ?)"),
                        {DbBind::key(webo), DbBind::key(personId), stamm});
    }
    // Opens the print form for "1" and marks exactly the rows whose WEBONAME is listed; the
    // selection is cleared first so no row stays marked by default. The caller owns the returned
    // form.
    TFormDrucken *oeffne(const QStringList &markieren)
    {
        auto *f = new TFormDrucken;
        if (!f->OeffneWeboDruck(QStringLiteral("1")))
            qWarning() << f->IBQWeboDruck->lastError().text();
        f->show();
        f->DBGridWeboDruck->clearSelection();
        for (int r = 0; r < f->IBQWeboDruck->rowCount(); ++r)
            if (markieren.contains(f->IBQWeboDruck->wert(r, QStringLiteral("WEBONAME")).toString()))
                f->SetzeMarkierung(r, true);
        return f;
    }
    // One "caption | text" string per recorded message, in order, so a whole dialog sequence
    // compares in a single QCOMPARE.
    QStringList texte() const
    {
        QStringList r;
        for (const Anzeige &m : meldungen)
            r << m.caption + QStringLiteral(" | ") + m.text;
        return r;
    }

private slots:
    void initTestCase()
    {
        // The seams are installed before the data module is created, and the clock is fixed, so
        // every timestamp in file names and dialog defaults is predictable.
        Seams::install(&seams);
        seams.clock = QDateTime(QDate(2030, 6, 15), QTime(9, 5, 7));
        dm = new TDMVarnoIB;
    }
    void init()
    {
        // Each test starts on a new program with a fresh database. The company name holds "/" and
        // ":", which the tests expect as "_" in file names.
        VarnoTest::neuesProgramm();
        g_Company = QStringLiteral("RV A/B:C");
        QString err;
        QVERIFY2(DMVarnoIB->VerbindeVarno(&err), qPrintable(err));
        // The writer falls back to this copy of the schema when the echo reports no internet.
        QVERIFY(QFile::copy(kSchema, g_Ordner + QStringLiteral("teammeldung.xsd")));
        seams.calls.clear();
        seams.fileAnswers.clear();
        seams.echoAnswer = EchoResult(); // no internet: the schema on disk is used
        meldungen.clear();
        fragen.clear();
        mailDialog = nullptr;
        // Message dialogs are recorded and closed, and replace questions are answered yes.
        // Anything else goes to mailDialog, or is cancelled when none is set.
        seams.onModal = [this](QDialog *d) -> int {
            if (auto *f = qobject_cast<TFormFehler *>(d)) {
                meldungen.append({QStringLiteral("TFormFehler"), f->windowTitle(), f->LFehler->text(),
                                  f->BitBtnAbbrechen->text() == QLatin1String("OK")});
                return int(mrCancel);
            }
            if (auto *q = qobject_cast<TFormLoeschAbfrage *>(d)) {
                fragen << q->windowTitle() + QStringLiteral(" | ") + q->LLoeschAbfrage->text();
                return int(mrYes); // the user replaces the file chosen
            }
            if (mailDialog)
                return mailDialog(d);
            return int(mrCancel);
        };

        // The club: federation and responsible person.
        const QString verantwortlich = person(QStringLiteral("Brakel"), QString(), QStringLiteral("01.01.1970"), QString());
        VarnoTest::exec(db(), QStringLiteral("update allgemein set person_id=?, verband=(select lv_id from lv where "
                                             "name_kurz='NDS')"),
                        {DbBind::key(verantwortlich)});
        diszi4er = scalar(QStringLiteral("select diszi_id from disziplin where text='4er Kunstradfahren Frauen'")).toString();
        disziFalsch = scalar(QStringLiteral("select diszi_id from disziplin where text='2er Kunstradfahren Frauen'")).toString();
        // A failed QVERIFY here stops the test function before it runs on missing disciplines.
        QVERIFY(!diszi4er.isEmpty() && !disziFalsch.isEmpty());
    }
    void cleanup()
    {
        // Disconnects, so that the next init can set up a new program and database.
        DMVarnoIB->TrenneAlles();
    }

    // The whole file of one team: declaration, root attributes, order and indentation.
    void wholeFile()
    {
        Daten d = daten();
        // Leaves one athlete, so the expected text holds a single Sportler block.
        d.Teams.first().Athleten.removeLast();
        const Ergebnis e = Erstelle(d);
        QVERIFY(!e.Gestoppt);
        QVERIFY(e.Meldungen.isEmpty());
        // The file has four-space indentation per level, and empty address fields are written as
        // an open and close pair rather than self-closing. The team and athlete names appear
        // trimmed, and VereinTeam is the installation's club because the team is not a
        // Sportgemeinschaft. Gebdat is written in ISO form.
        const QString erwartet = QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<Teammeldung xsi:noNamespaceSchemaLocation=\"https://www.varno.de/schema/teammeldung.xsd\" "
            "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
            "    <Hauptversion>1</Hauptversion>\n"
            "    <Nebenversion>1</Nebenversion>\n"
            "    <VereinMeldung>RV Ä &amp; &lt;B&gt;</VereinMeldung>\n"
            "    <LandesverbandMeldung>Radsportverband Niedersachsen</LandesverbandMeldung>\n"
            "    <Verantwortlich>\n"
            "        <VornameVerantwortlich>Jörn</VornameVerantwortlich>\n"
            "        <NachnameVerantwortlich>Brakel</NachnameVerantwortlich>\n"
            "        <UCIIdVerantwortlich></UCIIdVerantwortlich>\n"
            "        <LKZVerantwortlich></LKZVerantwortlich>\n"
            "        <PLZVerantwortlich></PLZVerantwortlich>\n"
            "        <OrtVerantwortlich></OrtVerantwortlich>\n"
            "        <StrasseVerantwortlich></StrasseVerantwortlich>\n"
            "        <TelefonVerantwortlich></TelefonVerantwortlich>\n"
            "        <FaxVerantwortlich></FaxVerantwortlich>\n"
            "        <EmailVerantwortlich>info@example.test</EmailVerantwortlich>\n"
            "    </Verantwortlich>\n"
            "    <Team>\n"
            "        <Art>Anmeldung</Art>\n"
            "        <Sportgemeinschaft>nein</Sportgemeinschaft>\n"
            "        <Bezirk>Süd</Bezirk>\n"
            "        <Disziplin>4er Kunstradfahren Frauen</Disziplin>\n"
            "        <TeamName>Team Wirbel</TeamName>\n"
            "        <VereinTeam>RV Ä &amp; &lt;B&gt;</VereinTeam>\n"
            "        <Kalenderjahr>2030</Kalenderjahr>\n"
            "        <Landesverband>Radsportverband Niedersachsen</Landesverband>\n"
            "        <Sportler>\n"
            "            <Stammsportler>ja</Stammsportler>\n"
            "            <Vorname>Anna</Vorname>\n"
            "            <Nachname>Berg</Nachname>\n"
            "            <UCIId>10012345678</UCIId>\n"
            "            <Gebdat>2001-03-09</Gebdat>\n"
            "            <Nation>GER</Nation>\n"
            "            <Verein>RV Nachbar</Verein>\n"
            "        </Sportler>\n"
            "    </Team>\n"
            "</Teammeldung>\n");
        QCOMPARE(QString::fromUtf8(e.Xml), erwartet);
        const XmlValidation v = pruefeSchema(e.Xml);
        QVERIFY2(v.valid(), qPrintable(v.reason));
    }

    // Each rule of the writer on one change of a valid entry; every written
    // file goes through the schema.
    void rules_data()
    {
        // stopCaption and stopText give the last message when writing stops (empty text means no
        // stop). warnungen counts the messages that do not stop. elementName, nummer and wert pick
        // one element of the written file to check; an empty elementName skips that check.
        QTest::addColumn<Aenderung>("aenderung");
        QTest::addColumn<QString>("stopCaption");
        QTest::addColumn<QString>("stopText");
        QTest::addColumn<int>("warnungen");
        QTest::addColumn<bool>("schemaOk");
        QTest::addColumn<QString>("elementName");
        QTest::addColumn<int>("nummer");
        QTest::addColumn<QString>("wert");
        // Messages about a team use "Teammeldung - " plus the sheet name; messages about an
        // athlete use the athlete's full name instead.
        const QString w = QStringLiteral("Teammeldung - Wirbel");
        QTest::newRow("valid") << Keine << "" << "" << 0 << true << "VereinTeam" << 0 << "RV Ä & <B>";
        // Without teams only the head is written, so no TeamName exists and element returns its
        // marker.
        QTest::newRow("no sheet: head only") << KeinTeam << "" << "" << 0 << true << "TeamName" << 0 << "<fehlt>";
        QTest::newRow("team name of blanks passes, empty TeamName")
            << TeamnameBlanks << "" << "" << 0 << true << "TeamName" << 0 << "";
        QTest::newRow("team name empty") << TeamnameLeer << w << "Teamname darf NICHT leer sein!!!" << 0 << false << "" << 0 << "";
        QTest::newRow("district empty") << BezirkLeer << w << "Bezirk darf NICHT leer sein!!!" << 0 << false << "" << 0 << "";
        QTest::newRow("district of blanks passes") << BezirkBlanks << "" << "" << 0 << true << "Bezirk" << 0 << "  ";
        QTest::newRow("discipline with trailing blank matches")
            << DisziplinMitBlank << "" << "" << 0 << true << "Disziplin" << 0 << "4er Kunstradfahren Frauen";
        QTest::newRow("discipline in other letter case refused")
            << DisziplinKlein << w << "Disziplinname ist NICHT korrekt!!!" << 0 << false << "" << 0 << "";
        // Two sheets of last year each give their own warning. The second team's Kalenderjahr, at
        // index 1, still shows last year.
        QTest::newRow("last year: one warning per sheet, still written")
            << LetztesJahr << "" << "" << 2 << true << "Kalenderjahr" << 1 << "2029";
        QTest::newRow("UCI id of 10 characters")
            << UciZuKurz << "Teammeldung - Tal, Anna" << "UCI-Id muss 11 Stellen lang sein!!!" << 0 << false << "" << 0 << "";
        QTest::newRow("non-regular athlete: UCI id checked too")
            << UciNichtStammZuLang << "Teammeldung - Tal, Anna" << "UCI-Id muss 11 Stellen lang sein!!!" << 0 << false << "" << 0 << "";
        // The second athlete's club of blanks is replaced by the installation's club, read at
        // index 1.
        QTest::newRow("athlete without club gets the installation's club")
            << OhneVerein << "" << "" << 0 << true << "Verein" << 1 << "RV Ä & <B>";
        QTest::newRow("several clubs: the team's clubs, trimmed")
            << Sportgemeinschaft << "" << "" << 0 << true << "VereinTeam" << 0 << "RV A + RV B";
        QTest::newRow("second sheet without team name stops all")
            << ZweitesTeamOhneName << "Teammeldung - Zweites" << "Teamname darf NICHT leer sein!!!" << 0 << false << "" << 0 << "";
        QTest::newRow("withdrawal") << Abmeldung << "" << "" << 0 << true << "Art" << 0 << "Abmeldung";
        // The writer lets the missing date through as an empty Gebdat, and the schema then rejects
        // the file.
        QTest::newRow("athlete without birth date fails the schema")
            << OhneGebdat << "" << "" << 0 << false << "Gebdat" << 1 << "";
    }
    void rules()
    {
        QFETCH(Aenderung, aenderung);
        QFETCH(QString, stopCaption);
        QFETCH(QString, stopText);
        QFETCH(int, warnungen);
        QFETCH(bool, schemaOk);
        QFETCH(QString, elementName);
        QFETCH(int, nummer);
        QFETCH(QString, wert);

        Daten d = daten();
        // The year for LetztesJahr is set before the append, so the appended copy carries it too
        // and both sheets warn.
        Team &t = d.Teams.first();
        switch (aenderung) {
        case Keine: break;
        case KeinTeam: d.Teams.clear(); break;
        case TeamnameBlanks: t.Sportgemeinschaft = QStringLiteral("   "); break;
        case TeamnameLeer: t.Sportgemeinschaft.clear(); break;
        case BezirkLeer: t.Bezirk.clear(); break;
        case BezirkBlanks: t.Bezirk = QStringLiteral("  "); break;
        case DisziplinMitBlank: t.Disziplin += QLatin1Char(' '); break;
        case DisziplinKlein: t.Disziplin = QStringLiteral("4er kunstradfahren Frauen"); break;
        case LetztesJahr:
            t.Jahr = QDate(2029, 1, 1);
            d.Teams.append(t);
            break;
        case UciZuKurz: t.Athleten[1].UCIId = QStringLiteral("1001234567"); break;
        case UciNichtStammZuLang:
            t.Athleten[1].Stamm = QStringLiteral("nein");
            t.Athleten[1].UCIId = QStringLiteral("100123456789");
            break;
        case OhneVerein: t.Athleten[1].Vereinsname = QStringLiteral("  "); break;
        case Sportgemeinschaft: t.IstSportgemeinschaft = QStringLiteral(" ja "); break;
        case ZweitesTeamOhneName: {
            Team zwei = team(QStringLiteral("Zweites"));
            zwei.Sportgemeinschaft.clear();
            d.Teams.append(zwei);
            break;
        }
        case OhneGebdat: t.Athleten[1].Gebdat = QDate(); break;
        case Abmeldung: t.Anmeldung = QStringLiteral("Abmeldung"); break;
        }

        // Every non-stopping message must be the year warning for the sheet named Wirbel; any
        // other warning fails here.
        const Ergebnis e = Erstelle(d);
        int gezaehlt = 0;
        for (const auto &m : e.Meldungen)
            if (!m.Stop) {
                ++gezaehlt;
                QCOMPARE(m.Text, QStringLiteral("Teammeldung ist NICHT für aktuelles Kalenderjahr!!!"));
                QCOMPARE(m.Caption, QStringLiteral("Teammeldung - Wirbel"));
            }
        QCOMPARE(gezaehlt, warnungen);
        // A stop is expected exactly when stopText is set. The stopping message is then the last
        // one, and no XML is produced.
        QCOMPARE(e.Gestoppt, !stopText.isEmpty());
        if (e.Gestoppt) {
            QCOMPARE(e.Meldungen.last().Caption, stopCaption);
            QCOMPARE(e.Meldungen.last().Text, stopText);
            QVERIFY(e.Xml.isEmpty());
            return;
        }
        const XmlValidation v = pruefeSchema(e.Xml);
        QVERIFY2(v.valid() == schemaOk, qPrintable(v.reason));
        if (!elementName.isEmpty())
            QCOMPARE(element(e.Xml, elementName, nummer), wert);
    }

    void timeStamp()
    {
        // The stamp is day, month, year, hour, minute and second, each zero-padded, so nine
        // o'clock reads "09".
        QCOMPARE(Zeitstempel(QDateTime(QDate(2030, 6, 5), QTime(9, 5, 7))), QStringLiteral("05062030090507"));
    }

    // "&Team-Meldung": the user's file, written from the database and valid.
    void saveByUser()
    {
        // The first athlete has no club and the second is not a regular athlete. The second,
        // unmarked sheet has a refused discipline; because the job still succeeds, only marked
        // sheets can have been read.
        const QString webo = bogen(QStringLiteral("Wirbel"), diszi4er, QStringLiteral("Team Wirbel"), QStringLiteral("Nord"));
        sportlerZu(webo, person(QStringLiteral("Berg"), QStringLiteral("10012345678"), QStringLiteral("09.03.2001"),
                                QString()));
        sportlerZu(webo, person(QStringLiteral("Tal"), QStringLiteral("10087654321"), QStringLiteral("10.04.2002"),
                                QStringLiteral("RV Nachbar")),
                   QStringLiteral("nein"));
        bogen(QStringLiteral("Zzz nicht markiert"), disziFalsch, QString(), QString());
        // The chosen name has no extension; the writer adds ".xml", which the file opened below
        // relies on.
        const QString ziel = g_Ordner + QStringLiteral("eigen/team");
        QDir().mkpath(g_Ordner + QStringLiteral("eigen"));
        seams.fileAnswers = {ziel};
        std::unique_ptr<TFormDrucken> f(oeffne({QStringLiteral("Wirbel")}));
        // The print grid must stay on the same row after the job.
        const int vorher = f->AktuelleZeile();
        // No folder of its own: the documents folder, or the one chosen last.
        const QString start = Dateiwahl::start(Einstellungen::Wahl::TeamMeldung, QString(),
                                               QStringLiteral("RV A_B_C_15062030090507"));
        f->BitBtnTeamMeldung->click();

        const auto saves = seams.callsOf(QStringLiteral("save"));
        QCOMPARE(saves.size(), 1);
        QCOMPARE(saves.first().what, QStringLiteral("Team-Meldung Erstellen"));
        QCOMPARE(saves.first().detail.value(0), start);
        QCOMPARE(texte(), QStringList{QStringLiteral("Datei - Meldung | Team-Meldung erfolgreich erstellt !!!")});
        QVERIFY(meldungen.first().ok);
        // The colour of the last modal call tells a success notice (black) from an error.
        QCOMPARE(seams.callsOf(QStringLiteral("modal")).last().farbe, QStringLiteral("#000000")); // a success: black
        QCOMPARE(f->AktuelleZeile(), vorher);
        // No internet: asked once, nothing fetched, the schema on disk used.
        QCOMPARE(seams.callsOf(QStringLiteral("echo")).size(), 1);

        QFile datei(ziel + QStringLiteral(".xml"));
        QVERIFY(datei.open(QIODevice::ReadOnly));
        const QByteArray xml = datei.readAll();
        QVERIFY(pruefeSchema(xml).valid());
        // VereinMeldung comes from the installation's company name, not from a database field.
        QCOMPARE(element(xml, QStringLiteral("VereinMeldung")), QStringLiteral("RV A/B:C"));
        QCOMPARE(element(xml, QStringLiteral("LandesverbandMeldung")), QStringLiteral("Radsportverband Niedersachsen"));
        QCOMPARE(element(xml, QStringLiteral("Landesverband")), QStringLiteral("Radsportverband Niedersachsen"));
        QCOMPARE(element(xml, QStringLiteral("NachnameVerantwortlich")), QStringLiteral("Brakel"));
        QCOMPARE(element(xml, QStringLiteral("UCIIdVerantwortlich")), QString());
        QCOMPARE(element(xml, QStringLiteral("TeamName")), QStringLiteral("Team Wirbel"));
        // The sheet is a Sportgemeinschaft, so VereinTeam carries its team clubs.
        QCOMPARE(element(xml, QStringLiteral("VereinTeam")), QStringLiteral("RV A / RV B"));
        QCOMPARE(xml.count("<Team>"), 1);
        QCOMPARE(xml.count("<Sportler>"), 2);
        // The test does not fix the order of athletes in the file, so each athlete's fields are
        // joined into one string and the strings are sorted before comparing.
        QStringList athleten{element(xml, QStringLiteral("Nachname"), 0) + element(xml, QStringLiteral("Stammsportler"), 0) +
                                 element(xml, QStringLiteral("Gebdat"), 0) + element(xml, QStringLiteral("Verein"), 0),
                             element(xml, QStringLiteral("Nachname"), 1) + element(xml, QStringLiteral("Stammsportler"), 1) +
                                 element(xml, QStringLiteral("Gebdat"), 1) + element(xml, QStringLiteral("Verein"), 1)};
        athleten.sort();
        // The athlete without a club gets the company name; the non-regular athlete keeps its own
        // club and Stammsportler "nein".
        QCOMPARE(athleten, QStringList({QStringLiteral("Bergja2001-03-09RV A/B:C"),
                                        QStringLiteral("Talnein2002-04-10RV Nachbar")}));
        QCOMPARE(element(xml, QStringLiteral("Nation")), QStringLiteral("AUT"));

        // Cancelled save dialog: nothing more.
        meldungen.clear();
        // The only prepared file answer is used up, so this save dialog ends without a file, and
        // nothing is shown.
        f->BitBtnTeamMeldung->click();
        QVERIFY(meldungen.isEmpty());
    }

    // A sheet whose discipline is not a team discipline is refused, after the
    // file was chosen, and an older file under that name stays as it was.
    void disciplineRefused()
    {
        // The sheet's discipline is one the writer refuses. An existing file under the chosen name
        // shows whether it is touched.
        bogen(QStringLiteral("Wirbel"), disziFalsch, QStringLiteral("Team Wirbel"), QStringLiteral("Nord"));
        const QString ziel = g_Ordner + QStringLiteral("alt.xml");
        QFile alt(ziel);
        QVERIFY(alt.open(QIODevice::WriteOnly));
        alt.write("alt");
        alt.close();
        seams.fileAnswers = {ziel};
        std::unique_ptr<TFormDrucken> f(oeffne({QStringLiteral("Wirbel")}));
        // Opening the form makes its own calls; clearing them leaves only the calls of the click.
        seams.calls.clear();
        f->BitBtnTeamMeldung->click();
        // The replace question names the file with native separators. onModal answers it yes, so
        // the refusal comes after the user agreed to overwrite.
        QCOMPARE(fragen, QStringList{QStringLiteral("Team-Meldung Erstellen | Die Datei %1 ist bereits vorhanden. Wollen Sie sie "
                                                    "ersetzen ?").arg(QDir::toNativeSeparators(ziel))});
        QCOMPARE(texte(), QStringList{QStringLiteral("Teammeldung - Wirbel | Disziplinname ist NICHT korrekt!!!")});
        QVERIFY(meldungen.first().ok);
        QStringList folge;
        for (const RecordingSeams::Call &c : std::as_const(seams.calls))
            if (c.kind == QLatin1String("save") || c.kind == QLatin1String("modal"))
                folge << c.kind;
        // The file, the question about replacing it, then the refusal.
        QCOMPARE(folge, (QStringList{QStringLiteral("save"), QStringLiteral("modal"), QStringLiteral("modal")}));
        QVERIFY(alt.open(QIODevice::ReadOnly));
        // The old content survives, so the discipline check runs before anything is written to the
        // chosen file.
        QCOMPARE(alt.readAll(), QByteArray("alt"));
    }

    // A file that fails the schema is deleted after the schema check's own message.
    void schemaFailureDeletes()
    {
        // The person has no birth date, so the written file fails the schema, as in the OhneGebdat
        // row.
        const QString webo = bogen(QStringLiteral("Wirbel"), diszi4er, QStringLiteral("Team"), QStringLiteral("Nord"));
        sportlerZu(webo, person(QStringLiteral("Berg"), QStringLiteral("10012345678"), QString(), QString()));
        // Reaching the mail dialog at all aborts the whole run.
        mailDialog = [](QDialog *) -> int {
            qFatal("no mail dialog after a failed file");
            return 0;
        };
        std::unique_ptr<TFormDrucken> f(oeffne({QStringLiteral("Wirbel")}));
        f->BitBtnTeamMeldungSenden->click();
        // The schema check shows its own message first, then the writer reports that the entry was
        // not created.
        QCOMPARE(meldungen.size(), 2);
        QCOMPARE(meldungen.at(0).caption, QStringLiteral("XML Validierung - Meldung"));
        QCOMPARE(texte().at(1), QStringLiteral("Datei - Meldung | Team-Meldung wegen Fehler NICHT erstellt !!!"));
        // The failed file was deleted, so the send folder holds no file.
        QVERIFY(QDir(g_Ordner + QStringLiteral("vnmel")).entryList(QDir::Files).isEmpty());
    }

    // "Teammeldung Senden": the file in vnmel, handed to the mail dialog.
    void sendHandsOver()
    {
        // The sheet is from last year: a warning is shown, but the job goes on to the mail dialog.
        const QString webo = bogen(QStringLiteral("Wirbel"), diszi4er, QStringLiteral("Team"), QStringLiteral("Nord"),
                                   QStringLiteral("01.01.2029"));
        sportlerZu(webo, person(QStringLiteral("Berg"), QStringLiteral("10012345678"), QStringLiteral("09.03.2001"),
                                QString()));
        // The send file is "TeamMeldung_" plus the company name with "_" for "/" and ":", plus the
        // timestamp, in the vnmel folder.
        const QString erwartet = g_Ordner + QStringLiteral("vnmel/TeamMeldung_RV A_B_C_15062030090507.xml");
        QString betreff, datei, klasse;
        bool dateiDa = false;
        // Captures what the mail dialog shows, and whether the file exists while the dialog is
        // open, then cancels it.
        mailDialog = [&](QDialog *d) -> int {
            klasse = QString::fromLatin1(d->metaObject()->className());
            auto *m = qobject_cast<TFormTeammeldungSenden *>(d);
            if (m) {
                betreff = m->EBetreff->text();
                datei = m->ETeamMeldedatei->text();
                dateiDa = QFile::exists(datei);
            }
            return int(mrCancel);
        };
        std::unique_ptr<TFormDrucken> f(oeffne({QStringLiteral("Wirbel")}));
        f->BitBtnTeamMeldungSenden->click();
        // Last year's sheet: the warning, then on.
        QCOMPARE(texte(), QStringList{QStringLiteral("Teammeldung - Wirbel | Teammeldung ist NICHT für aktuelles "
                                                      "Kalenderjahr!!!")});
        QCOMPARE(klasse, QStringLiteral("TFormTeammeldungSenden"));
        QCOMPARE(betreff, QStringLiteral("Teammeldung-RV A/B:C"));
        QCOMPARE(datei, erwartet);
        QVERIFY(dateiDa);
        QFile x(erwartet);
        QVERIFY(x.open(QIODevice::ReadOnly));
        QVERIFY(pruefeSchema(x.readAll()).valid());
        // The marks in the database are not touched.
        QCOMPARE(scalar(QStringLiteral("select geprueft from wertungsbogen where webo_id=?"), {DbBind::key(webo)})
                     .toString(),
                 QStringLiteral("0"));
    }

    // Two marked teams read in one job: each keeps its own athletes, and the
    // job leaves no transaction behind.
    void zweiTeams()
    {
        // Two marked sheets in one job: the first with two athletes, the second with one.
        const QString a = bogen(QStringLiteral("Wirbel"), diszi4er, QStringLiteral("Team Wirbel"), QStringLiteral("Nord"));
        sportlerZu(a, person(QStringLiteral("Berg"), QStringLiteral("10012345678"), QStringLiteral("09.03.2001"), QString()));
        sportlerZu(a, person(QStringLiteral("Tal"), QStringLiteral("10087654321"), QStringLiteral("10.04.2002"), QString()));
        const QString b = bogen(QStringLiteral("Xenia"), diszi4er, QStringLiteral("Team Xenia"), QStringLiteral("Nord"));
        sportlerZu(b, person(QStringLiteral("Ufer"), QStringLiteral("10011112222"), QStringLiteral("01.02.2003"), QString()));
        const QString ziel = g_Ordner + QStringLiteral("zwei");
        seams.fileAnswers = {ziel};
        std::unique_ptr<TFormDrucken> f(oeffne({QStringLiteral("Wirbel"), QStringLiteral("Xenia")}));
        f->BitBtnTeamMeldung->click();
        QCOMPARE(texte(), QStringList{QStringLiteral("Datei - Meldung | Team-Meldung erfolgreich erstellt !!!")});
        // Starting a transaction succeeds here only if the job closed its own. The rollback then
        // drops this empty one.
        QVERIFY2(db().transaction(), "the team entry left its transaction open");
        db().rollback();

        QFile datei(ziel + QStringLiteral(".xml"));
        QVERIFY(datei.open(QIODevice::ReadOnly));
        // Splitting at "<" makes every piece start with an element name. Closing tags start with
        // "/", and names such as "Teammeldung>" or "TeamName>" do not start with "Team>", so only
        // an opening Team tag starts a new group.
        const QList<QByteArray> teile = datei.readAll().split('<');
        // The surname elements of each team, in file order.
        QList<QStringList> namen;
        for (const QByteArray &t : teile) {
            if (t.startsWith("Team>"))
                namen.append(QStringList());
            else if (t.startsWith("Nachname>") && !namen.isEmpty())
                namen.last() << QString::fromUtf8(t.mid(9));
        }
        QCOMPARE(namen.size(), 2);
        // Only the order of the teams is fixed, so the first team's athletes are sorted before
        // comparing.
        namen[0].sort();
        QCOMPARE(namen[0], (QStringList{QStringLiteral("Berg"), QStringLiteral("Tal")}));
        QCOMPARE(namen[1], QStringList{QStringLiteral("Ufer")});
    }
};

VARNO_TEST_MAIN(TestTeammeldung)
#include "tst_teammeldung.moc"
