// Reading a received club entry: the staging tables, the review dialog with
// its corrections, and the takeover into the score sheets on a real embedded
// database, with replacing, declining, reuse of address-book persons, refused
// files and a takeover that fails halfway.
#include "varnotest.h"

#include "core/varnodatmodib.h"
#include "core/vnfehler.h"
#include "core/vnloeschabfrage.h"
#include "core/vnscrolldbgrid2.h"
#include "entries/meldungeinlesen.h"
#include "entries/meldungsdaten.h"
#include "entries/vnmeldung.h"
#include "entries/starteruebernahme.h"
#include "entries/vnmeldung2.h"
#include "entries/vnstartermeldungaendern.h"
#include "entries/vnweboanzeig.h"
#include "entries/vnwebodisziplin.h"
#include "platform/dbbind.h"
#include "platform/lookupcombo.h"
#include "platform/seams.h"

#include <QAccessible>
#include <QAction>
#include <QPointer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QProcess>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QToolButton>

#include <unistd.h>

namespace {
// Returns the most derived class name that the dialog's meta object reports. The modal hook in
// init compares this text to route each dialog, so the names it tests must match the dialog
// classes exactly.
QString cls(QDialog *d) { return QString::fromLatin1(d->metaObject()->className()); }

// Every address column of an athlete has a value of its own, so that a
// column swapped or lost on the way shows.
struct Athlet
{
    // The first four fields have no default and come first, so a four-value brace list such as the
    // one in anna() fills name, birth date and gender and leaves every address field at its
    // default.
    QString vorname, nachname, gebdat, geschlecht, strasse = QStringLiteral("Am Markt 2");
    // Each default differs from all the others and from the responsible person's header values, so
    // a value that lands in the wrong column of person or m_webo_person cannot match an
    // expectation by chance.
    QString uci = QStringLiteral("10012345678"), lkz = QStringLiteral("D"), plz = QStringLiteral("33034"),
            ort = QStringLiteral("Brakel"), telefon = QStringLiteral("05272 1234"), fax = QStringLiteral("05272 5678"),
            email = QStringLiteral("fahrer@rv.example");
};
// Field order matters: anna(), paar() and the other fixtures initialise name, discipline, gender
// letter, athletes and exercises by position and leave the last two fields at their defaults.
struct Starter
{
    // The letter written into GeschlechtStarter; geschlechtDesStarters shows the reader matches it
    // case-insensitively against the start of a gender row's text.
    QString name, diszi, geschlecht = QStringLiteral("w");
    QList<Athlet> athleten;
    QStringList uebungen; // exercise numbers, in order
    // Written into DatumBestleistung as given; staging shows "2024-11-02" staged as 02.11.2024 and
    // an empty value staged as an empty DATUM.
    QString bestlDatum = QStringLiteral("2024-11-02");
    // When set, no Kopf element is written: the staging rows show such a Starter stages its
    // athletes and exercises under its position number but gets no m_wertungsbogen row.
    bool ohneKopf = false;
};

// Replaces the HTML special characters (&, <, >, ") with entities so any text stays well-formed
// inside an element; umlauts are left as they are, since the file is written as UTF-8.
QString esc(const QString &s) { return s.toHtmlEscaped(); }

// Builds a complete entry document: a fixed header, then one Starter element per fixture, each
// with an optional Kopf, its Sportler elements and an Uebungen list. Only the fixtures vary
// between files, so header expectations stay the same in every test.
QString entryXml(const QList<Starter> &starter)
{
    // The fixed header. Hauptversion 2008 is what the tests see as GueltigDatum 01.01.2008 and as
    // the catalogue the exercises are taken from. The competition date and place turn into TagOrt
    // "05.04.2025 in <place>", and the responsible person's last and first name become the sender
    // label.
    QString x = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<Kunstradmeldung xsi:noNamespaceSchemaLocation=\"https://www.varno.de/schema/kunstradmeldung.xsd\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
        "    <Hauptversion>2008</Hauptversion>\n    <Nebenversion>1</Nebenversion>\n"
        "    <Meldedatum>2025-03-14</Meldedatum>\n    <VereinMeldung>RV Brühl 1921</VereinMeldung>\n    <LV>NRW</LV>\n"
        "    <Wettbewerb>\n        <Wettbewerbsname>Landesmeisterschaft Süd</Wettbewerbsname>\n"
        "        <Wettbewerbsdatum>2025-04-05</Wettbewerbsdatum>\n        <Wettbewerbsort>Öhringen</Wettbewerbsort>\n"
        "        <Veranstalter>RV Öhringen</Veranstalter>\n    </Wettbewerb>\n"
        "    <Verantwortlich>\n        <VornameVerantwortlich>Jörg</VornameVerantwortlich>\n"
        "        <NachnameVerantwortlich>Müller</NachnameVerantwortlich>\n"
        "        <UCIIdVerantwortlich> </UCIIdVerantwortlich>\n        <LKZVerantwortlich>D</LKZVerantwortlich>\n"
        "        <PLZVerantwortlich>33034</PLZVerantwortlich>\n        <OrtVerantwortlich>Brakel</OrtVerantwortlich>\n"
        "        <StrasseVerantwortlich>Hauptstraße 1</StrasseVerantwortlich>\n"
        "        <TelefonVerantwortlich></TelefonVerantwortlich>\n        <FaxVerantwortlich></FaxVerantwortlich>\n"
        "        <EmailVerantwortlich></EmailVerantwortlich>\n    </Verantwortlich>\n");
    // Each Starter element counts towards the position number the reader gives it, whether it has
    // a head or not.
    for (const Starter &s : starter) {
        x += QStringLiteral("    <Starter>\n");
        // Istsportgemeinschaft is derived from the athlete count: one athlete gives "Nein", two or
        // more give "Ja". PunkteBestleistung is written with a decimal comma and Aufgestellt with
        // a point; staging expects both as "150,20" and "162,40", so the reader brings them to one
        // form.
        if (!s.ohneKopf)
            x += QStringLiteral(
                     "        <Kopf>\n            <Disziplin>%1</Disziplin>\n            <DisziplinEnglisch></DisziplinEnglisch>\n"
                     "            <Startername>%2</Startername>\n            <VereinStarter></VereinStarter>\n"
                     "            <Istsportgemeinschaft>%3</Istsportgemeinschaft>\n            <Verband></Verband>\n"
                     "            <Bestleistung>\n                <PunkteBestleistung>150,20</PunkteBestleistung>\n"
                     "                <DatumBestleistung>%4</DatumBestleistung>\n"
                     "                <OrtBestleistung>Gärtringen</OrtBestleistung>\n            </Bestleistung>\n"
                     "            <Emailwertungsbericht>a@example.test</Emailwertungsbericht>\n"
                     "            <Aufgestellt>162.40</Aufgestellt>\n            <GeschlechtStarter>%5</GeschlechtStarter>\n"
                     "        </Kopf>\n")
                     .arg(esc(s.diszi), esc(s.name), s.athleten.size() > 1 ? QStringLiteral("Ja") : QStringLiteral("Nein"),
                          s.bestlDatum, s.geschlecht);
        // The nine-argument arg() replaces %1 to %9 by number, not by position, so uci goes to %6
        // and ort to %9. The second arg() call then fills the remaining %10 to %12 with phone, fax
        // and email.
        for (const Athlet &a : s.athleten)
            x += QStringLiteral(
                     "        <Sportler>\n            <Vorname>%1</Vorname>\n            <Nachname>%2</Nachname>\n"
                     "            <UCIId>%6</UCIId>\n            <Gebdat>%3</Gebdat>\n            <Nation>GER</Nation>\n"
                     "            <LKZ>%7</LKZ>\n            <PLZ>%8</PLZ>\n            <Ort>%9</Ort>\n"
                     "            <Strasse>%4</Strasse>\n            <Telefon>%10</Telefon>\n            <Fax>%11</Fax>\n"
                     "            <Email>%12</Email>\n            <Geschlecht>%5</Geschlecht>\n            <Verein></Verein>\n"
                     "        </Sportler>\n")
                     .arg(esc(a.vorname), esc(a.nachname), a.gebdat, esc(a.strasse), a.geschlecht, esc(a.uci), esc(a.lkz),
                          esc(a.plz), esc(a.ort))
                     .arg(esc(a.telefon), esc(a.fax), esc(a.email));
        // Exercise element i gets Reihenfolge i+1, the given number, the German text "Übung <nr>"
        // and the points "<i+1>.5". For the pair's three exercises that gives 1.5 + 2.5 + 3.5 =
        // 7.5, which the exercise view shows as "Aufgestellte Punktzahl: 7,50".
        x += QStringLiteral("        <Uebungen>\n");
        // The position follows the list order; it does not depend on the exercise numbers.
        for (int i = 0; i < s.uebungen.size(); ++i)
            x += QStringLiteral("            <Uebung>\n                <Reihenfolge>%1</Reihenfolge>\n"
                                "                <Nr>%2</Nr>\n                <Deutsch>Übung %2</Deutsch>\n"
                                "                <Englisch></Englisch>\n                <Franzoesisch></Franzoesisch>\n"
                                "                <Ungarisch></Ungarisch>\n                <Tschechisch></Tschechisch>\n"
                                "                <Slovakisch></Slovakisch>\n                <Punkte>%3</Punkte>\n"
                                "            </Uebung>\n")
                     .arg(i + 1)
                     .arg(s.uebungen[i])
                     .arg(QStringLiteral("%1.5").arg(i + 1));
        // An empty uebungen list still writes an empty Uebungen element.
        x += QStringLiteral("        </Uebungen>\n    </Starter>\n");
    }
    // An empty starter list gives a header-only file, which leereMeldung reads as a valid entry
    // with no rows.
    return x + QStringLiteral("</Kunstradmeldung>\n");
}

// Both texts must exist in the disziplin table of a fresh program folder: alterBogen looks this
// one up by text, and a takeover needs a known discipline.
const QString kFrauen = QStringLiteral("1er Kunstradfahren Frauen");
const QString kPaar = QStringLiteral("2er Kunstradfahren Offene Klasse");

// One female athlete and two exercises. The starter name equals the athlete's first and last name,
// and the dialog and sheet expectations rely on that.
Starter anna()
{
    return {QStringLiteral("Anna Schäfer"), kFrauen, QStringLiteral("w"),
            {{QStringLiteral("Anna"), QStringLiteral("Schäfer"), QStringLiteral("2008-06-30"), QStringLiteral("w")}},
            {QStringLiteral("1001a"), QStringLiteral("1002a")}};
}
// Two male athletes, so the file says "Ja" for a starting community, and three exercises.
Starter paar()
{
    return {QStringLiteral("Öztürk/Weiß"), kPaar, QStringLiteral("m"),
            {{QStringLiteral("Ümit"), QStringLiteral("Öztürk"), QStringLiteral("2001-01-02"), QStringLiteral("m")},
             {QStringLiteral("Jürgen"), QStringLiteral("Weiß"), QStringLiteral("2000-12-31"), QStringLiteral("m")}},
            {QStringLiteral("2001a"), QStringLiteral("2002a"), QStringLiteral("2003a")}};
}
} // namespace

// Needed so that QList<Starter> can be a QTest data column in staging_data.
Q_DECLARE_METATYPE(Starter)

class TestMeldungEinlesen : public QObject
{
    Q_OBJECT
    TDMVarnoIB *dm = nullptr;
    // Installed in init: every modal dialog the code under test opens goes to its onModal hook
    // instead of running an event loop.
    RecordingSeams seams;
    // Filled by onModal in the order the dialogs appear; tests compare the whole list, so an extra
    // or missing dialog fails them.
    QStringList meldungen;       // "caption|text" of every message and question
    // Reset to mrYes in init; vorhandenerStarter sets it per data row.
    int antwort = mrYes;         // answer to the overwrite question
    // Values the hook enters into the discipline dialog and the rename dialog before it confirms
    // them; only korrekturen sets them.
    QString neueDisziplin, neuerName;
    // Set by the hook for either review dialog; refused files must leave it false.
    bool dialogGezeigt = false;
    // Run by the hook while the review dialog is open; the review's takeover only happens through
    // what this callback clicks.
    std::function<void(TFormMeldungueberpruefen2 *)> pruefe;
    // Runs before the overwrite question's text is recorded, while the review still has the
    // questioned starter as its current row.
    std::function<void()> beiFrage; // runs when the overwrite question shows
    // What the view of a staged starter's exercises showed.
    bool ansicht = false;
    QStringList ansichtTitel, ansichtErsteZeile; // visible columns in screen order
    // The Qt::AlignmentFlag value of the first row's Pkt cell.
    int ansichtPktAusrichtung = 0;
    bool ansichtSichtbar = false; // every visible column wholly in view
    // Window width, viewport width and each column's position and width, used as the failure text
    // when ansichtSichtbar is false.
    QString ansichtGeometrie;

    // This process is the second installation of zweiKlienten.
    static bool zweiterKlient() { return qEnvironmentVariableIsSet("VARNO_TEST_ZWEITER_KLIENT"); }
    // Its "Meldung Einlesen": the other file into the first installation's
    // database, while the first one's review is open; it sees its own starter
    // and athlete only. It says "GELESEN" and waits for the first one's
    // takeover (the file weiter appears), then takes its starter over.
    void zweiterKlientLiest()
    {
        // Five fields separated by newlines, in the order the first process joins them: entry
        // file, database mode, server address, database path and the path of the go-on flag file.
        const QStringList a = qEnvironmentVariable("VARNO_TEST_ZWEITER_KLIENT").split(QLatin1Char('\n'));
        QCOMPARE(a.size(), 5);
        // Drops the connection init made to this process's own new folder, so the next connect
        // uses the first installation's mode, address and database.
        dm->TrenneAlles();
        g_DBModus = a[1];
        g_IPAdresse = a[2];
        g_Datenbank = a[3];
        const QString weiter = a[4];
        QString fehler;
        // The connection must succeed before reading; otherwise the child would stage into the
        // wrong database.
        QVERIFY2(dm->VerbindeVarno(&fehler), qPrintable(fehler));
        bool gelaufen = false;
        // The second reading must not show the first process's still-open reading: its list and
        // its athlete list hold only its own starter.
        QVERIFY(einlesen(a[0], [&](TFormMeldungueberpruefen2 *d) {
            QCOMPARE(liste(d, QStringLiteral("WEBONAME")), QStringList{QStringLiteral("Berta Bauer")});
            aktuell(d, 0);
            QCOMPARE(d->IBQMWebo_Person->rowCount(), 1);
            QCOMPARE(d->IBQMWebo_Person->wert(0, QStringLiteral("VOLLNAME2")).toString(), QStringLiteral("Berta Bauer"));
            // The line is written with the raw write call on the output descriptor, without stdio
            // buffering, so the parent sees it while this process stays blocked inside the modal
            // review.
            const QByteArray gelesen("GELESEN\n");
            QVERIFY(::write(STDOUT_FILENO, gelesen.constData(), size_t(gelesen.size())) == gelesen.size());
            // Waits up to ten minutes for the parent to create the flag file after its own
            // takeover; if it never appears the wait fails and the child exits non-zero.
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(weiter), 600000);
            // Marks every row and takes them over inside the still-open review, after the first
            // process has committed its own starter.
            d->SBMarkieren->click();
            d->BitBtnEinlesen->click();
            gelaufen = true;
        }));
        // Proves the review opened at all, since the checks inside the callback run only then.
        QVERIFY(gelaufen);
        // Only this process's messages: the parent's messages are recorded in the parent process.
        QCOMPARE(meldungen, QStringList{QStringLiteral("Einlesen - Meldung|1 Wertungsbogen wurde eingelesen!!!")});
    }

    // The data module's connection; every helper below queries through it, so they see the same
    // transaction state as the code under test.
    QSqlDatabase db() { return dm->IBDBVarno(); }
    // Returns the first column of the first row, bound with the given parameters.
    QVariant wert(const QString &sql, const QVariantList &p = {}) { return VarnoTest::scalar(db(), sql, p); }
    int anzahl(const QString &sql, const QVariantList &p = {}) { return wert(sql, p).toInt(); }

    // Writes the text as UTF-8, matching the declared encoding, into vnmel of the current program
    // folder. The static counter gives every file of the process its own name, so a later file
    // never overwrites an earlier one.
    QString datei(const QString &text)
    {
        static int n = 0;
        const QString path = g_Ordner + QStringLiteral("vnmel/meldung%1.xml").arg(++n);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text.toUtf8());
        return path;
    }

    // One row of a table as "COL=value;..." for the named columns.
    QStringList zeilen(const QString &sql, const QStringList &spalten)
    {
        QSqlQuery q(db());
        q.exec(sql);
        QStringList out;
        while (q.next()) {
            QStringList teile;
            for (const QString &s : spalten) {
                const QVariant v = q.value(s);
                teile << (v.typeId() == QMetaType::QDate ? DbBind::dateText(v) : v.toString());
            }
            out << teile.join(QLatin1Char(';'));
        }
        return out;
    }

    // The highest key among sheets with that name, that is the newest one; returned as text so
    // callers can splice it into SQL or turn it back with DbBind::key.
    QString neuerWebo(const QString &name)
    {
        return DbBind::keyText(wert(QStringLiteral("select max(webo_id) from wertungsbogen where weboname=?"), {name}));
    }

    // An existing sheet with one exercise and one athlete.
    QString alterBogen(const QString &name)
    {
        // The old sheet's best score '99,00' differs from the file's 150,20, so tests can tell
        // whether the old sheet survived or was replaced.
        VarnoTest::exec(db(), QStringLiteral("insert into wertungsbogen (weboname, diszi_id, aktuell, bestl) values "
                                             "(?, (select diszi_id from disziplin where text=?), '1', '99,00')"),
                        {name, kFrauen});
        // The sheet and its children are written one statement at a time on the shared connection,
        // before any reading starts.
        const QString w = neuerWebo(name);
        // One exercise, the lowest uebung_id in the catalogue, so the old sheet has exactly one
        // webo_uebung row.
        VarnoTest::exec(db(), QStringLiteral("insert into webo_uebung (webo_id, uebung_id, reihenfolge) values (?, "
                                             "(select min(uebung_id) from uebung), 1)"),
                        {DbBind::key(w)});
        // An address-book person with no other columns; its row counts in the tests' person
        // totals.
        VarnoTest::exec(db(), QStringLiteral("insert into person (name, vorname) values ('Alt', 'Ada')"));
        VarnoTest::exec(db(), QStringLiteral("insert into webo_person (webo_id, person_id, stamm) values (?, (select "
                                             "max(person_id) from person), 'ja')"),
                        {DbBind::key(w)});
        // The key of the old sheet; tests check its rows by this key after a replacement or a
        // failure.
        return w;
    }

    // Oldest active and next transaction of the database. Statements that run
    // before give a transaction left open time to fall behind.
    std::pair<qint64, qint64> transaktionen(int vorher = 0)
    {
        // Each extra select advances the next-transaction counter. When an earlier transaction
        // stayed open, oldest active stays behind, and after 20 statements the gap is at least 20,
        // above the limit of 10 that the tests allow.
        for (int i = 0; i < vorher; ++i)
            wert(QStringLiteral("select 1 from rdb$database"));
        QSqlQuery q(db());
        // Both values come from the monitoring table; on a failing query the pair is {-1, -1},
        // whose gap of 0 passes the callers' checks.
        if (!q.exec(QStringLiteral("select mon$oldest_active, mon$next_transaction from mon$database")) || !q.next())
            return {-1, -1};
        // Counters are 64-bit, so they are read as long long.
        return {q.value(0).toLongLong(), q.value(1).toLongLong()};
    }

    // The staged starters as the review list holds them.
    QList<MStarter> gestaged()
    {
        QList<MStarter> out;
        QSqlQuery q(db());
        q.exec(QStringLiteral("select * from m_wertungsbogen order by webo_id"));
        // Pairs of column name and pointer to an MStarter text field; the loop below fills each
        // field from its column by name, so a column missing from the result leaves that field
        // empty.
        const std::pair<const char *, QString MStarter::*> felder[] = {
            {"LESUNG", &MStarter::Lesung},  {"WEBO_ID", &MStarter::WeboId}, {"WEBONAME", &MStarter::Weboname}, {"DISZI", &MStarter::Diszi},
            {"BESTL", &MStarter::Bestl},    {"DATUM", &MStarter::Datum},       {"ORT", &MStarter::Ort},
            {"AUFGESTELLT", &MStarter::Aufgestellt}, {"GESCHLECHT", &MStarter::Geschlecht},
            {"JAHR", &MStarter::Jahr},      {"SPORTGEMEINSCHAFT", &MStarter::Sportgemeinschaft}};
        while (q.next()) {
            MStarter s;
            // The structured binding takes column and member pointer; s.*ziel writes the column's
            // text into that member.
            for (const auto &[spalte, ziel] : felder)
                s.*ziel = q.value(QString::fromLatin1(spalte)).toString();
            out << s;
        }
        return out;
    }

    // Runs "Meldung Einlesen" on the file; pruefe acts on the open review dialog.
    bool einlesen(const QString &path, std::function<void(TFormMeldungueberpruefen2 *)> aktion)
    {
        pruefe = std::move(aktion);
        return XMLEinlesen2(nullptr, path);
    }

    static void markiere(TFormMeldungueberpruefen2 *d, int row)
    {
        d->DBGridWertungsbogen->selectionModel()->select(d->IBQMWertungsbogen->index(row, 0),
                                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Moves the current row without changing the selection. The dialog loads the athletes of the
    // current row, so tests use this to switch the athlete list.
    static void aktuell(TFormMeldungueberpruefen2 *d, int row)
    {
        d->DBGridWertungsbogen->selectionModel()->setCurrentIndex(d->IBQMWertungsbogen->index(row, 0),
                                                                  QItemSelectionModel::NoUpdate);
    }
    // Finds the column whose header carries the database field name in UserRole+1, taking the last
    // match, then returns the shown text of that column for every row in model order.
    static QStringList liste(TFormMeldungueberpruefen2 *d, const QString &feld)
    {
        QStringList out;
        int c = -1;
        for (int i = 0; i < d->IBQMWertungsbogen->columnCount(); ++i)
            if (d->IBQMWertungsbogen->headerData(i, Qt::Horizontal, Qt::UserRole + 1).toString() == feld)
                c = i;
        for (int r = 0; r < d->IBQMWertungsbogen->rowCount(); ++r)
            out << d->IBQMWertungsbogen->index(r, c).data().toString();
        return out;
    }

private slots:
    // Runs before any engine starts in this process, so the child uses the lock folder of the
    // parent; otherwise two embedded engines on one machine could not share the database file.
    void initTestCase()
    {
        // The second installation shares the first one's lock folder, as two
        // programs of one machine do, before its engine starts.
        if (zweiterKlient())
            qputenv("FIREBIRD_LOCK", qgetenv("VARNO_TEST_ZWEITER_KLIENT_LOCK"));
    }

    // Gives each test an empty state: no messages or callbacks, a fresh program folder with a new
    // embedded database (mode "0"), the vnmel folder datei writes into, and the schema file the
    // reader validates against.
    void init()
    {
        meldungen.clear();
        seams.calls.clear();
        antwort = mrYes;
        dialogGezeigt = false;
        ansicht = false;
        pruefe = nullptr;
        beiFrage = nullptr;
        Seams::install(&seams);
        const QString dir = VarnoTest::makeProgramFolder(true, false);
        g_Ordner = dir;
        g_Datenbank = dir + QStringLiteral("varno.gdb");
        g_DBModus = QStringLiteral("0");
        QDir().mkpath(dir + QStringLiteral("vnmel"));
        // The reader validates against the schema in the program folder; without this copy every
        // file would be refused.
        QVERIFY(QFile::copy(QStringLiteral(VARNO_SOURCE_DIR "/schemas/kunstradmeldung.xsd"),
                            dir + QStringLiteral("kunstradmeldung.xsd")));
        // The global module pointer is set because the code under test reaches the database
        // through it.
        dm = new TDMVarnoIB;
        DMVarnoIB = dm;
        QVERIFY(dm->VerbindeVarno());
        // Each modal dialog is handled by its class name and answered without an event loop; the
        // returned value is taken as the dialog's result. Unknown dialogs are cancelled.
        seams.onModal = [this](QDialog *d) -> int {
            const QString c = cls(d);
            // The review is shown first so its views have sizes and selection models, then the
            // test's callback acts on it; cancel then closes it as its close button would.
            if (c == QLatin1String("TFormMeldungueberpruefen2")) {
                dialogGezeigt = true;
                d->show();
                if (pruefe)
                    pruefe(static_cast<TFormMeldungueberpruefen2 *>(d));
                return int(mrCancel);
            }
            // Records "caption|text" of the error dialog, which is how every message of the reader
            // reaches the tests.
            if (c == QLatin1String("TFormFehler")) {
                meldungen << d->windowTitle() + QLatin1Char('|') + static_cast<TFormFehler *>(d)->LFehler->text();
                return int(mrCancel);
            }
            // beiFrage runs first, while the review still shows the questioned starter; the answer
            // returned is antwort, so yes replaces and no keeps the old sheet.
            if (c == QLatin1String("TFormLoeschAbfrage")) {
                if (beiFrage)
                    beiFrage();
                meldungen << d->windowTitle() + QLatin1Char('|')
                                 + static_cast<TFormLoeschAbfrage *>(d)->LLoeschAbfrage->text();
                return antwort;
            }
            // Records the key the discipline box starts on, then sets the test's new discipline
            // and confirms.
            if (c == QLatin1String("TFormWeboDisziplin")) {
                auto *f = static_cast<TFormWeboDisziplin *>(d);
                meldungen << d->windowTitle() + QLatin1Char('|') + f->DBLookupComboBoxDisziplin->keyValue();
                f->DBLookupComboBoxDisziplin->setKeyValue(neueDisziplin);
                return int(mrOk);
            }
            // Records the old name the rename dialog shows, then enters neuerName and confirms.
            if (c == QLatin1String("TFormStarterMeldungAendern")) {
                auto *f = static_cast<TFormStarterMeldungAendern *>(d);
                meldungen << d->windowTitle() + QLatin1Char('|') + f->EWeboAlt->text();
                f->EWeboName->setText(neuerName);
                return int(mrOk);
            }
            // Shown first so the grid has real geometry. Records the caption and the points label,
            // then the visible columns in screen order.
            if (c == QLatin1String("TFormWeboAnzeig")) {
                d->show();
                auto *f = static_cast<TFormWeboAnzeig *>(d);
                meldungen << d->windowTitle() + QLatin1Char('|') + f->LAufgestellt->text();
                QTableView *g = f->DBGridWeboAnzeig;
                QHeaderView *h = g->horizontalHeader();
                ansicht = true;
                ansichtTitel.clear();
                ansichtErsteZeile.clear();
                // Starts true only if there is no horizontal scroll range and the window frame
                // fits the 1024-pixel screen that the main macro sets.
                ansichtSichtbar = g->horizontalScrollBar()->maximum() == 0 && d->frameGeometry().width() <= 1024;
                ansichtGeometrie = QStringLiteral("Fenster %1, Sicht %2, Spalten").arg(d->width()).arg(g->viewport()->width());
                // Walks visual positions, maps each to its logical column, and skips hidden
                // columns, so titles and values come out in the order a user sees them.
                for (int v = 0; v < h->count(); ++v) {
                    const int l = h->logicalIndex(v);
                    if (h->isSectionHidden(l))
                        continue;
                    ansichtTitel << g->model()->headerData(l, Qt::Horizontal).toString();
                    ansichtErsteZeile << g->model()->index(0, l).data().toString().trimmed();
                    const int x = h->sectionViewportPosition(l);
                    ansichtGeometrie += QStringLiteral(" %1+%2").arg(x).arg(h->sectionSize(l));
                    // A column counts as in view only if it starts at or after 0 and ends within
                    // the viewport width.
                    ansichtSichtbar = ansichtSichtbar && x >= 0 && x + h->sectionSize(l) <= g->viewport()->width();
                    // Only the Pkt column's alignment in the first row is kept.
                    if (g->model()->headerData(l, Qt::Horizontal).toString() == QLatin1String("Pkt"))
                        ansichtPktAusrichtung = g->model()->index(0, l).data(Qt::TextAlignmentRole).toInt();
                }
                return int(mrOk);
            }
            // The entry database path opens its own review; the hook marks all rows and takes them
            // over by calling the slots directly, with no test callback involved.
            if (c == QLatin1String("TFormMeldungUeberpruefen")) {
                // The entry database's review: take everything over.
                dialogGezeigt = true;
                d->show();
                auto *f = static_cast<TFormMeldungUeberpruefen *>(d);
                f->SBMarkierenClick();
                f->BitBtnEinlesenClick();
                return int(mrCancel);
            }
            return int(mrCancel);
        };
    }
    // The module is deleted before the hooks are removed, so any dialog it opens on the way out
    // still goes to the recording hooks.
    void cleanup()
    {
        DMVarnoIB = nullptr;
        delete dm;
        dm = nullptr;
        Seams::install(nullptr);
    }

    // What one file leaves in the staging tables.
    void staging_data()
    {
        // Expected rows come as ";"-joined column texts in the order staging() asks for them;
        // dates use dd.MM.yyyy.
        QTest::addColumn<QList<Starter>>("starter");
        QTest::addColumn<QStringList>("boegen");
        QTest::addColumn<QStringList>("personen");
        QTest::addColumn<QStringList>("uebungen");

        // One starter: sheet 1 holds best score, date 02.11.2024, place, aufgestellt, gender
        // letter, "Nein", JAHR as the competition date and an empty MELDENAME. Its exercises are
        // staged with points "1,5" and "2,5".
        QTest::newRow("ein Starter, Umlaute")
            << QList<Starter>{anna()}
            << QStringList{QStringLiteral("1;Anna Schäfer;1er Kunstradfahren Frauen;150,20;02.11.2024;Gärtringen;162,40;w;"
                                          "Nein;05.04.2025;")}
            << QStringList{QStringLiteral("1;Schäfer;Anna;30.06.2008;Schäfer, Anna;Anna Schäfer;GER;w;ja;Am Markt 2")}
            << QStringList{QStringLiteral("1;1001a;1;Übung 1001a;1,5"), QStringLiteral("1;1002a;2;Übung 1002a;2,5")};
        Starter ohneDatum = anna();
        ohneDatum.bestlDatum.clear();
        // The emptied best-score date stages as an empty DATUM between two separators. The pair as
        // starter 2 gets "Ja" and its three exercises with positions 1 to 3.
        QTest::newRow("Paar und leeres Bestleistungsdatum")
            << QList<Starter>{ohneDatum, paar()}
            << QStringList{QStringLiteral("1;Anna Schäfer;1er Kunstradfahren Frauen;150,20;;Gärtringen;162,40;w;Nein;"
                                          "05.04.2025;"),
                           QStringLiteral("2;Öztürk/Weiß;2er Kunstradfahren Offene Klasse;150,20;02.11.2024;Gärtringen;"
                                          "162,40;m;Ja;05.04.2025;")}
            << QStringList{QStringLiteral("1;Schäfer;Anna;30.06.2008;Schäfer, Anna;Anna Schäfer;GER;w;ja;Am Markt 2"),
                           QStringLiteral("2;Weiß;Jürgen;31.12.2000;Weiß, Jürgen;Jürgen Weiß;GER;m;ja;Am Markt 2"),
                           QStringLiteral("2;Öztürk;Ümit;02.01.2001;Öztürk, Ümit;Ümit Öztürk;GER;m;ja;Am Markt 2")}
            << QStringList{QStringLiteral("1;1001a;1;Übung 1001a;1,5"), QStringLiteral("1;1002a;2;Übung 1002a;2,5"),
                           QStringLiteral("2;2001a;1;Übung 2001a;1,5"), QStringLiteral("2;2002a;2;Übung 2002a;2,5"),
                           QStringLiteral("2;2003a;3;Übung 2003a;3,5")};
        // Numbers count Starter elements: the second one's athletes keep number 2.
        Starter ohneKopf = paar();
        // The headless pair keeps number 1 for its athletes and exercises, while only the second
        // starter gets a sheet row.
        ohneKopf.ohneKopf = true;
        QTest::newRow("Starter ohne Kopf")
            << QList<Starter>{ohneKopf, anna()}
            << QStringList{QStringLiteral("2;Anna Schäfer;1er Kunstradfahren Frauen;150,20;02.11.2024;Gärtringen;162,40;"
                                          "w;Nein;05.04.2025;")}
            << QStringList{QStringLiteral("1;Weiß;Jürgen;31.12.2000;Weiß, Jürgen;Jürgen Weiß;GER;m;ja;Am Markt 2"),
                           QStringLiteral("1;Öztürk;Ümit;02.01.2001;Öztürk, Ümit;Ümit Öztürk;GER;m;ja;Am Markt 2"),
                           QStringLiteral("2;Schäfer;Anna;30.06.2008;Schäfer, Anna;Anna Schäfer;GER;w;ja;Am Markt 2")}
            << QStringList{QStringLiteral("1;2001a;1;Übung 2001a;1,5"), QStringLiteral("1;2002a;2;Übung 2002a;2,5"),
                           QStringLiteral("1;2003a;3;Übung 2003a;3,5"), QStringLiteral("2;1001a;1;Übung 1001a;1,5"),
                           QStringLiteral("2;1002a;2;Übung 1002a;2,5")};
    }
    // Athletes are listed in the database's binary name order ("W" before "Ö").
    void staging()
    {
        // A first reading with the pair gives an earlier reading of this program, which the second
        // reading must remove.
        QFETCH(QList<Starter>, starter);
        // This program's earlier reading goes; another client's reading under
        // the same running number stays; rows nobody has looked at for more
        // than a week, and rows staged before readings had keys, go.
        MeldungKopf frueher;
        QString fehler;
        // The error text is the failure message when the reader returns false.
        QVERIFY2(LeseMeldungEin(dm, datei(entryXml({paar()})), &frueher, &fehler), qPrintable(fehler));
        for (const char *t : {"m_wertungsbogen", "m_webo_person", "m_webo_uebung"}) {
            const QString tabelle = QString::fromLatin1(t);
            const QString spalte = tabelle == QLatin1String("m_wertungsbogen") ? QStringLiteral("weboname")
                                   : tabelle == QLatin1String("m_webo_person") ? QStringLiteral("name")
                                                                               : QStringLiteral("nr");
            // The same three kinds of rows go into each staging table: another client's recent
            // reading, one eight days old, and one with reading 0 and no read time. After the new
            // reading only the first of them, 900001, is left.
            for (const auto &[lesung, wann, wert] :
                 {std::tuple{"900001", "dateadd(-6 day to current_timestamp)", "Fremd"},
                  {"900002", "dateadd(-8 day to current_timestamp)", "Verlassen"},
                  {"0", "null", "Vorher"}})
                VarnoTest::exec(db(), QStringLiteral("insert into %1 (lesung, gelesen, webo_id, %2) values (%3, %4, 1, '%5')")
                                          .arg(tabelle, spalte, QLatin1String(lesung), QLatin1String(wann),
                                               QLatin1String(wert)));
        }

        MeldungKopf kopf;
        // The second reading of the same program; everything it stages is selected below by its
        // own key.
        QVERIFY2(LeseMeldungEin(dm, datei(entryXml(starter)), &kopf, &fehler), qPrintable(fehler));
        // The sender label is the responsible person as "last name, first name".
        QCOMPARE(kopf.Absender, QStringLiteral("Müller, Jörg"));
        QCOMPARE(kopf.TagOrt, QStringLiteral("05.04.2025 in Öhringen"));
        // The validity date comes from Hauptversion 2008 as 1 January of that year.
        QCOMPARE(kopf.GueltigDatum, QStringLiteral("01.01.2008"));
        QVERIFY(!kopf.Lesung.isEmpty());
        // Every reading gets a new key, so the readings of one program can be told apart.
        QVERIFY(kopf.Lesung != frueher.Lesung);
        // Rows of every reading other than the current one are listed; only 900001 remaining
        // proves the earlier reading, the old row and the keyless row were all removed.
        for (const char *t : {"m_wertungsbogen", "m_webo_person", "m_webo_uebung"})
            QCOMPARE(zeilen(QStringLiteral("select lesung from %1 where lesung<>%2 order by lesung")
                                .arg(QLatin1String(t), kopf.Lesung),
                            {QStringLiteral("LESUNG")}),
                     QStringList{QStringLiteral("900001")});

        QFETCH(QStringList, boegen);
        // Restricts the checks to the current reading's rows.
        const QString eigene = QStringLiteral(" where lesung=") + kopf.Lesung;
        QCOMPARE(zeilen(QStringLiteral("select * from m_wertungsbogen") + eigene + QStringLiteral(" order by webo_id"),
                        {QStringLiteral("WEBO_ID"), QStringLiteral("WEBONAME"), QStringLiteral("DISZI"),
                         QStringLiteral("BESTL"), QStringLiteral("DATUM"), QStringLiteral("ORT"),
                         QStringLiteral("AUFGESTELLT"), QStringLiteral("GESCHLECHT"), QStringLiteral("SPORTGEMEINSCHAFT"),
                         QStringLiteral("JAHR"), QStringLiteral("MELDENAME")}),
                 boegen);
        QFETCH(QStringList, personen);
        // Persons are ordered by starter, then by name in the database's order.
        QCOMPARE(zeilen(QStringLiteral("select * from m_webo_person") + eigene + QStringLiteral(" order by webo_id, name"),
                        {QStringLiteral("WEBO_ID"), QStringLiteral("NAME"), QStringLiteral("VORNAME"),
                         QStringLiteral("GEBDAT"), QStringLiteral("VOLLNAME"), QStringLiteral("VOLLNAME2"),
                         QStringLiteral("NATION"), QStringLiteral("GESCHLECHT"), QStringLiteral("STAMM"),
                         QStringLiteral("STRASSE")}),
                 personen);
        QFETCH(QStringList, uebungen);
        // Exercises are ordered by starter, then by position.
        QCOMPARE(zeilen(QStringLiteral("select * from m_webo_uebung") + eigene + QStringLiteral(" order by webo_id, reihenfolge"),
                        {QStringLiteral("WEBO_ID"), QStringLiteral("NR"), QStringLiteral("REIHENFOLGE"),
                         QStringLiteral("DEUTSCH"), QStringLiteral("PKT")}),
                 uebungen);
    }

    // Files that are refused: nothing is staged, no review dialog.
    void refused_data()
    {
        // Each row is a complete file text that datei writes as it is.
        QTest::addColumn<QString>("text");
        // Removing the closing Kopf tag breaks well-formedness.
        QTest::newRow("nicht wohlgeformt") << entryXml({anna()}).replace(QStringLiteral("</Kopf>"), QString());
        // Cut after 900 characters, which is inside the first Starter element.
        QTest::newRow("abgeschnitten") << entryXml({anna()}).left(900);
        // Well-formed, but it declares an internal entity and uses it; such a file is refused as
        // well.
        QTest::newRow("Entität") << QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE Kunstradmeldung [<!ENTITY x "
                                                    "\"Anna\">]>\n<Kunstradmeldung><Hauptversion>&x;</Hauptversion>"
                                                    "</Kunstradmeldung>");
    }
    void refused()
    {
        QFETCH(QString, text);
        // A staged row written before the reading; it must still be there at the end, proving a
        // refused file empties nothing.
        VarnoTest::exec(db(), QStringLiteral("insert into m_wertungsbogen (webo_id, weboname) values (77, 'Alt')"));
        const QString path = datei(text);

        // No callback is needed, since the review must not open.
        QVERIFY(!einlesen(path, {}));
        QVERIFY(!dialogGezeigt);
        // The only message is the validation message; there is no second message.
        QCOMPARE(meldungen, QStringList{QStringLiteral("XML Validierung - Meldung|Keine Korrekte Kunstradmeldung laut "
                                                       "GC-Definition, Bitte wenden Sie sich an Jörn-Wilm Brakel !")});
        // The reader refuses such a file on its own too, before it empties anything.
        MeldungKopf kopf;
        QString fehler;
        // The reader called directly refuses the file and says why in the error text.
        QVERIFY(!LeseMeldungEin(dm, path, &kopf, &fehler));
        QVERIFY(!fehler.isEmpty());
        QCOMPARE(anzahl(QStringLiteral("select count(*) from m_wertungsbogen")), 1);
    }

    // The review dialog: head labels, the staged list, athletes of the current row.
    void dialogInhalt()
    {
        // The review shows the header fields as read; the dates arrive as dd.MM.yyyy, e.g.
        // Meldedatum 2025-03-14 as 14.03.2025.
        QVERIFY(einlesen(datei(entryXml({anna(), paar()})), [](TFormMeldungueberpruefen2 *d) {
            QCOMPARE(d->LAbsendertext->text(), QStringLiteral("Müller, Jörg"));
            QCOMPARE(d->LVereinstext->text(), QStringLiteral("RV Brühl 1921"));
            QCOMPARE(d->LVersiontext->text(), QStringLiteral("2008"));
            QCOMPARE(d->LDatumZeittext->text(), QStringLiteral("14.03.2025"));
            QCOMPARE(d->LTagOrttext->text(), QStringLiteral("05.04.2025 in Öhringen"));
            QCOMPARE(d->LWettbewerbtext->text(), QStringLiteral("Landesmeisterschaft Süd"));
            QCOMPARE(d->LVeranstaltertext->text(), QStringLiteral("RV Öhringen"));
            // The list holds the file's starters in file order.
            QCOMPARE(liste(d, QStringLiteral("WEBONAME")), (QStringList{QStringLiteral("Anna Schäfer"), QStringLiteral("Öztürk/Weiß")}));
            // With rows present, the takeover button is enabled.
            QVERIFY(d->BitBtnEinlesen->isEnabled());
            // The first row starts selected, so a takeover without marking takes that one starter.
            QCOMPARE(d->DBGridWertungsbogen->selectionModel()->selectedRows().size(), 1);
            // The athlete list follows the current row: one athlete for the first starter, two
            // after moving to the pair.
            QCOMPARE(d->IBQMWebo_Person->rowCount(), 1);
            aktuell(d, 1);
            QCOMPARE(d->IBQMWebo_Person->rowCount(), 2);
            QCOMPARE(d->IBQMWebo_Person->wert(0, QStringLiteral("VOLLNAME2")).toString(), QStringLiteral("Ümit Öztürk"));
            // Opens the exercise view of the current starter; the hook records the caption with
            // the starter name and the sum of its points.
            d->Wertungsbogen->trigger();
        }));
        // The pair's points 1,5 + 2,5 + 3,5 give 7,50.
        QCOMPARE(meldungen, QStringList{QStringLiteral("Wertungsbogen ---   Öztürk/Weiß|Aufgestellte Punktzahl: 7,50")});
        // Only reading: nothing in the score sheets.
        QCOMPARE(anzahl(QStringLiteral("select count(*) from wertungsbogen")), 0);
    }

    // A file with no Starter element passes validation and opens an empty review.
    void leereMeldung()
    {
        // No rows, so the takeover button stays disabled, while the header labels are filled as
        // usual.
        QVERIFY(einlesen(datei(entryXml({})), [](TFormMeldungueberpruefen2 *d) {
            QCOMPARE(d->IBQMWertungsbogen->rowCount(), 0);
            QVERIFY(!d->BitBtnEinlesen->isEnabled());
            QCOMPARE(d->LVereinstext->text(), QStringLiteral("RV Brühl 1921"));
        }));
    }

    // Taking starters over: the new sheets, their exercises and athletes. The
    // team flag is stored as a sheet holds it ("ja"/"nein"), so that the next
    // entry file says the same.
    void uebernahme()
    {
        // Marks every row and takes them over; each row taken over leaves the list and the button
        // is disabled again when it is empty.
        QVERIFY(einlesen(datei(entryXml({anna(), paar()})), [](TFormMeldungueberpruefen2 *d) {
            d->SBMarkieren->click();
            d->BitBtnEinlesen->click();
            QCOMPARE(d->IBQMWertungsbogen->rowCount(), 0);
            QVERIFY(!d->BitBtnEinlesen->isEnabled());
        }));
        // With two sheets the message uses the plural form.
        QCOMPARE(meldungen, QStringList{QStringLiteral("Einlesen - Meldung|2 Wertungsbogen wurden eingelesen!!!")});

        const QString w = neuerWebo(QStringLiteral("Anna Schäfer"));
        // The gender letters become the geschlecht rows "weiblich" and "männlich"; the file's
        // "Nein"/"Ja" become "nein"/"ja"; JAHR is the competition date and DATUM the best-score
        // date.
        QCOMPARE(zeilen(QStringLiteral("select w.*, d.text, g.auspraegung from wertungsbogen w join disziplin d on "
                                       "d.diszi_id=w.diszi_id join geschlecht g on g.geschlecht_id=w.geschlecht "
                                       "order by weboname"),
                        {QStringLiteral("WEBONAME"), QStringLiteral("TEXT"), QStringLiteral("AUSPRAEGUNG"),
                         QStringLiteral("AKTUELL"), QStringLiteral("JAHR"), QStringLiteral("DATUM"),
                         QStringLiteral("BESTL"), QStringLiteral("AUFGESTELLT"), QStringLiteral("ORT"),
                         QStringLiteral("ISTSPORTGEMEINSCHAFT")}),
                 (QStringList{QStringLiteral("Anna Schäfer;1er Kunstradfahren Frauen;weiblich;1;05.04.2025;02.11.2024;"
                                             "150,20;162,40;Gärtringen;nein"),
                              QStringLiteral("Öztürk/Weiß;2er Kunstradfahren Offene Klasse;männlich;1;05.04.2025;"
                                             "02.11.2024;150,20;162,40;Gärtringen;ja")}));
        // Dates are real dates, not texts read back by luck.
        QCOMPARE(wert(QStringLiteral("select extract(month from jahr) from wertungsbogen where webo_id=?"),
                      {DbBind::key(w)}).toInt(), 4);
        // Exercises of the catalogue of the entry's rule period (2008), in order.
        QCOMPARE(zeilen(QStringLiteral("select wu.reihenfolge, u.nr, u.gueltigvon from webo_uebung wu join uebung u on "
                                       "u.uebung_id=wu.uebung_id where wu.webo_id=%1 order by wu.reihenfolge").arg(w),
                        {QStringLiteral("REIHENFOLGE"), QStringLiteral("NR"), QStringLiteral("GUELTIGVON")}),
                 (QStringList{QStringLiteral("1;1001a;01.01.2008"), QStringLiteral("2;1002a;01.01.2008")}));
        // Athletes created and linked, gender as a key of geschlecht.
        const QString p = neuerWebo(QStringLiteral("Öztürk/Weiß"));
        // Both athletes are created as new persons and linked as core members ("ja"); they are
        // ordered by name as the database sorts.
        QCOMPARE(zeilen(QStringLiteral("select p.name, p.vorname, p.gebdat, g.auspraegung, wp.stamm from webo_person wp "
                                       "join person p on p.person_id=wp.person_id join geschlecht g on "
                                       "g.geschlecht_id=p.geschlecht where wp.webo_id=%1 order by p.name").arg(p),
                        {QStringLiteral("NAME"), QStringLiteral("VORNAME"), QStringLiteral("GEBDAT"),
                         QStringLiteral("AUSPRAEGUNG"), QStringLiteral("STAMM")}),
                 (QStringList{QStringLiteral("Weiß;Jürgen;31.12.2000;männlich;ja"),
                              QStringLiteral("Öztürk;Ümit;02.01.2001;männlich;ja")}));
        // One webo_uebung row for each of the pair's three exercises.
        QCOMPARE(anzahl(QStringLiteral("select count(*) from webo_uebung where webo_id=?"), {DbBind::key(p)}), 3);
        // The staging table keeps what was read.
        QCOMPARE(anzahl(QStringLiteral("select count(*) from m_wertungsbogen")), 2);
    }

    // With no row marked, the takeover refuses and writes nothing.
    void keinerMarkiert()
    {
        QVERIFY(einlesen(datei(entryXml({anna()})), [](TFormMeldungueberpruefen2 *d) {
            d->SBDemarkieren->click();
            d->BitBtnEinlesen->click();
            // After the refused takeover one row is selected again, as the assertion expects.
            QCOMPARE(d->DBGridWertungsbogen->selectionModel()->selectedRows().size(), 1);
        }));
        QCOMPARE(meldungen, QStringList{QStringLiteral("Einlesen Meldung|Kein Starter markiert !!!")});
        QCOMPARE(anzahl(QStringLiteral("select count(*) from wertungsbogen")), 0);
    }

    // A sheet of the same name: replaced on yes, kept on no; an unknown
    // discipline keeps it without asking.
    void vorhandenerStarter_data()
    {
        // Each row gives the file's discipline, the answer to the overwrite question, whether the
        // old sheet is replaced, and the full list of expected messages.
        QTest::addColumn<QString>("diszi");
        QTest::addColumn<int>("antwort");
        QTest::addColumn<bool>("ersetzt");
        QTest::addColumn<QStringList>("erwartet");
        const QString frage = QStringLiteral("Starter Überschreiben|Wollen Sie den ausgewählten Starter wirklich überschreiben?");
        QTest::newRow("ja") << kFrauen << int(mrYes) << true
                            << QStringList{frage, QStringLiteral("Einlesen - Meldung|1 Wertungsbogen wurde eingelesen!!!")};
        // On no the question is the only message: nothing is taken over and there is no count
        // message.
        QTest::newRow("nein") << kFrauen << int(mrNo) << false << QStringList{frage};
        // A discipline not in the table stops that starter before the question; the yes answer is
        // never used.
        QTest::newRow("unbekannte Disziplin")
            << QStringLiteral("3er Kunstradfahren") << int(mrYes) << false
            << QStringList{QStringLiteral("Einlesen   ---   Meldung|Disziplin existiert NICHT !!!")};
    }
    // The old sheet has the same name as the file's starter, so a takeover meets it.
    void vorhandenerStarter()
    {
        QFETCH(QString, diszi);
        QFETCH(int, antwort);
        QFETCH(bool, ersetzt);
        // The member is written through this, because the fetched local variable of the same name
        // hides it.
        this->antwort = antwort;
        const QString alt = alterBogen(QStringLiteral("Anna Schäfer"));
        Starter s = anna();
        s.diszi = diszi;
        int uebrig = -1;
        // Takes over without marking, which uses the one row selected when the review opens.
        QVERIFY(einlesen(datei(entryXml({s})), [&uebrig](TFormMeldungueberpruefen2 *d) {
            d->BitBtnEinlesen->click();
            uebrig = d->IBQMWertungsbogen->rowCount();
        }));
        QTEST(meldungen, "erwartet");
        // A replaced starter leaves the list; a kept or refused one stays.
        QCOMPARE(uebrig, ersetzt ? 0 : 1);
        const QVariant a = DbBind::key(alt);
        // On replacement the old sheet and its exercise and athlete links are all gone; otherwise
        // each is still there.
        QCOMPARE(anzahl(QStringLiteral("select count(*) from wertungsbogen where webo_id=?"), {a}), ersetzt ? 0 : 1);
        QCOMPARE(anzahl(QStringLiteral("select count(*) from webo_uebung where webo_id=?"), {a}), ersetzt ? 0 : 1);
        QCOMPARE(anzahl(QStringLiteral("select count(*) from webo_person where webo_id=?"), {a}), ersetzt ? 0 : 1);
        // In every case exactly one sheet of that name exists: the old one or its replacement.
        QCOMPARE(anzahl(QStringLiteral("select count(*) from wertungsbogen where weboname='Anna Schäfer'")), 1);
        // A new key exists only when the old sheet was replaced.
        QCOMPARE(anzahl(QStringLiteral("select count(*) from wertungsbogen where webo_id<>?"), {a}), ersetzt ? 1 : 0);
    }

    // In a run the question about a sheet of the same name shows that
    // starter's athletes, whichever starters went before it.
    void sportlerBeiDerFrage()
    {
        // Only the second starter of the file has an old sheet, so the question comes after the
        // first starter was already taken over.
        alterBogen(QStringLiteral("Öztürk/Weiß"));
        QStringList gezeigt;
        int zeile = -1;
        QVERIFY(einlesen(datei(entryXml({anna(), paar()})), [&](TFormMeldungueberpruefen2 *d) {
            // Captured when the question shows: the current row and the athletes listed at that
            // moment.
            beiFrage = [&, d] {
                zeile = d->DBGridWertungsbogen->currentIndex().row();
                for (int r = 0; r < d->IBQMWebo_Person->rowCount(); ++r)
                    gezeigt << d->IBQMWebo_Person->wert(r, QStringLiteral("VOLLNAME2")).toString();
            };
            d->SBMarkieren->click();
            d->BitBtnEinlesen->click();
            // Both starters were taken over, the second one on the hook's default yes.
            QCOMPARE(d->IBQMWertungsbogen->rowCount(), 0);
        }));
        QCOMPARE(meldungen.first(), QStringLiteral("Starter Überschreiben|Wollen Sie den ausgewählten Starter wirklich überschreiben?"));
        // Row 1 is the pair: the current row followed the run to the questioned starter.
        QCOMPARE(zeile, 1);
        // Sorted, because only the set of names is checked, not their order in the list.
        gezeigt.sort();
        QCOMPARE(gezeigt, (QStringList{QStringLiteral("Jürgen Weiß"), QStringLiteral("Ümit Öztürk")}));
    }

    // A person of exactly that name is brought up to date and linked, not
    // added again: every column the file carries comes from the file (each
    // with a value of its own, so a swap or a loss shows), what it does not
    // carry stays. A person the book lacks gets the file's columns. Both
    // readers: "Meldung Einlesen" and the entry database.
    void personWiederverwendet_data()
    {
        // true uses the entry database reader; false uses the review of Meldung Einlesen.
        QTest::addColumn<bool>("meldedatenbank");
        QTest::newRow("Meldung Einlesen") << false;
        QTest::newRow("Meldedatenbank") << true;
    }
    void personWiederverwendet()
    {
        QFETCH(bool, meldedatenbank);
        // A book person whose every column differs from the file, including gender "männlich" and
        // nation AUT, so each column shows whether it came from the file or stayed.
        VarnoTest::exec(db(), QStringLiteral(
                                  "insert into person (name, vorname, gebdat, strasse, lkz, plz, ort, telefon, fax, mobil, "
                                  "email, splizenz, geschlecht, nation, istsportler, istwettbewerb, istveranstalter, art, "
                                  "vereinsname) values ('Schäfer', 'Anna', '01.01.1990', 'Alter Weg 1', 'A', '1010', 'Wien', "
                                  "'01 111', '01 222', '0170 1', 'alt@example.org', '99999999999', (select geschlecht_id "
                                  "from geschlecht where auspraegung='männlich'), (select nation_id from nation where "
                                  "namekurz='AUT'), '1', '0', '1', 'S', 'RV Alt')"));
        // Differs by letter case only: a different person.
        VarnoTest::exec(db(), QStringLiteral("insert into person (name, vorname) values ('schäfer', 'Anna')"));
        // The key of the person that must be reused.
        const QString id = DbBind::keyText(wert(QStringLiteral("select person_id from person where name='Schäfer'")));
        Starter neu = anna();
        neu.name = QStringLiteral("Nele Neu");
        // A starter for a person the book lacks, with a distinct value in every address column.
        neu.athleten = {{QStringLiteral("Nele"), QStringLiteral("Neu"), QStringLiteral("2009-02-03"), QStringLiteral("w"),
                         QStringLiteral("Neuer Weg 3"), QStringLiteral("10099999999"), QStringLiteral("NL"),
                         QStringLiteral("1012"), QStringLiteral("Amsterdam"), QStringLiteral("020 1"),
                         QStringLiteral("020 2"), QStringLiteral("nele@example.org")}};
        const QString pfad = datei(entryXml({anna(), neu}));
        // The entry database reader needs its script in the db folder of the program folder; its
        // review is handled by the hook, which takes everything over.
        if (meldedatenbank) {
            QDir().mkpath(g_Ordner + QStringLiteral("db"));
            QFile::copy(QStringLiteral(VARNO_SQL_DIR "/varnome.sql"), g_Ordner + QStringLiteral("db/varnome.sql"));
            XMLEinlesen(nullptr, pfad, QString());
            QVERIFY(dialogGezeigt);
        } else {
            QVERIFY(einlesen(pfad, [](TFormMeldungueberpruefen2 *d) {
                d->SBMarkieren->click();
                d->BitBtnEinlesen->click();
            }));
        }
        QCOMPARE(meldungen, QStringList{QStringLiteral("Einlesen - Meldung|2 Wertungsbogen wurden eingelesen!!!")});
        // Three persons: the reused one, the lower-case one left alone, and one new; so no
        // duplicate was added.
        QCOMPARE(anzahl(QStringLiteral("select count(*) from person")), 3);
        const QStringList spalten{QStringLiteral("NAME"),    QStringLiteral("VORNAME"),    QStringLiteral("GEBDAT"),
                                  QStringLiteral("STRASSE"), QStringLiteral("LKZ"),        QStringLiteral("PLZ"),
                                  QStringLiteral("ORT"),     QStringLiteral("TELEFON"),    QStringLiteral("FAX"),
                                  QStringLiteral("EMAIL"),   QStringLiteral("SPLIZENZ"),   QStringLiteral("AUSPRAEGUNG"),
                                  QStringLiteral("MOBIL"),   QStringLiteral("ISTSPORTLER"), QStringLiteral("ISTWETTBEWERB"),
                                  QStringLiteral("ISTVERANSTALTER"), QStringLiteral("ART"), QStringLiteral("VEREINSNAME"),
                                  QStringLiteral("NAMEKURZ")};
        const QString person = QStringLiteral("select p.*, g.auspraegung, n.namekurz from person p left join geschlecht g "
                                              "on g.geschlecht_id=p.geschlecht left join nation n on n.nation_id=p.nation "
                                              "where p.person_id=%1");
        // Columns the file carries now hold the file's values: birth date, address, phones, email,
        // licence from the UCI id and the female gender. Mobile, the role flags, ART, club name
        // and the nation AUT keep their old values, even though the file says GER.
        QCOMPARE(zeilen(person.arg(id), spalten),
                 QStringList{QStringLiteral("Schäfer;Anna;30.06.2008;Am Markt 2;D;33034;Brakel;05272 1234;05272 5678;"
                                            "fahrer@rv.example;10012345678;weiblich;0170 1;1;0;1;S;RV Alt;AUT")});
        // The new sheet links the existing person key rather than a new one.
        QCOMPARE(DbBind::keyText(wert(QStringLiteral("select person_id from webo_person where webo_id=?"),
                                      {DbBind::key(neuerWebo(QStringLiteral("Anna Schäfer")))})),
                 id);
        const QString neueId = DbBind::keyText(wert(QStringLiteral("select person_id from webo_person where webo_id=?"),
                                                    {DbBind::key(neuerWebo(QStringLiteral("Nele Neu")))}));
        // Only the first fourteen columns are compared: the file's columns plus an empty mobile
        // and an empty athlete flag.
        QCOMPARE(zeilen(person.arg(neueId), spalten.mid(0, 14)),
                 QStringList{QStringLiteral("Neu;Nele;03.02.2009;Neuer Weg 3;NL;1012;Amsterdam;020 1;020 2;"
                                            "nele@example.org;10099999999;weiblich;;")});
    }

    // The letter of the starter's gender in the file chooses the gender row
    // that begins with it; "männlich" where none does, "1" where that is
    // missing too. Both readers: "Meldung Einlesen" and the entry database.
    void geschlechtDesStarters_data()
    {
        QTest::addColumn<bool>("meldedatenbank");
        QTest::addColumn<QString>("buchstabe");
        QTest::addColumn<bool>("ohneMaennlich");
        QTest::addColumn<QString>("erwartet"); // AUSPRAEGUNG, or the key "1"
        // Each case gives the letter, whether the "männlich" row is deleted first, and the
        // expected gender text or key.
        const struct
        {
            const char *buchstabe;
            bool ohneMaennlich;
            const char *erwartet;
        } faelle[] = {{"o", false, "offen"},      {"g", false, "gemischt"},     {"w", false, "weiblich"},
                      {"m", false, "männlich"},   {"O", false, "offen"},        {"G", false, "gemischt"},
                      {"x", false, "männlich"},   {"x", true, "1"},             {"o", true, "offen"}};
        // Both readers with all nine cases, so eighteen rows. "O" choosing "offen" shows the
        // letter is matched without regard to case; "x" falls back to "männlich", and to key 1
        // when that row is gone.
        for (const bool mdb : {false, true})
            for (const auto &f : faelle)
                QTest::addRow("%s: %s%s", mdb ? "Meldedatenbank" : "Meldung Einlesen", f.buchstabe,
                              f.ohneMaennlich ? " ohne männlich" : "")
                    << mdb << QString::fromUtf8(f.buchstabe) << f.ohneMaennlich << QString::fromUtf8(f.erwartet);
    }
    void geschlechtDesStarters()
    {
        QFETCH(bool, meldedatenbank);
        QFETCH(QString, buchstabe);
        QFETCH(bool, ohneMaennlich);
        QFETCH(QString, erwartet);
        // Removes the fallback row before reading, for the cases that test key 1.
        if (ohneMaennlich)
            VarnoTest::exec(db(), QStringLiteral("delete from geschlecht where auspraegung='männlich'"));
        // The pair's sheet takes its gender from the starter's letter, not from its athletes.
        Starter s = paar();
        s.geschlecht = buchstabe;
        const QString pfad = datei(entryXml({s}));
        if (meldedatenbank) {
            QDir().mkpath(g_Ordner + QStringLiteral("db"));
            QFile::copy(QStringLiteral(VARNO_SQL_DIR "/varnome.sql"), g_Ordner + QStringLiteral("db/varnome.sql"));
            XMLEinlesen(nullptr, pfad, QString());
        } else {
            // Takes over the one row selected when the review opens.
            QVERIFY(einlesen(pfad, [](TFormMeldungueberpruefen2 *d) { d->BitBtnEinlesen->click(); }));
        }
        QCOMPARE(meldungen, QStringList{QStringLiteral("Einlesen - Meldung|1 Wertungsbogen wurde eingelesen!!!")});
        const QString g = DbBind::keyText(wert(QStringLiteral("select geschlecht from wertungsbogen where weboname=?"),
                                               {s.name}));
        // Key 1 is compared as text, since no gender row need exist to name it.
        if (erwartet == QLatin1String("1"))
            QCOMPARE(g, erwartet);
        else
            QCOMPARE(wert(QStringLiteral("select auspraegung from geschlecht where geschlecht_id=?"), {DbBind::key(g)})
                         .toString(),
                     erwartet);
    }

    // Two installations read entries at once, each with a connection of its
    // own, on one database, under the same running numbers: the second
    // reading leaves the first one's rows alone and does not show them; the
    // first one takes its starter over with its own athlete and exercises,
    // then the second one, still in its review, takes over its own. The second
    // installation is a process of its own (this program, started again), on
    // the embedded engine and through the Firebird server.
    void zweiKlienten_data()
    {
        QTest::addColumn<bool>("server");
        QTest::newRow("eingebettet") << false;
        QTest::newRow("Server") << true;
    }
    // The same function runs in both processes: the child, recognised by its environment variable,
    // runs the second installation's part and returns.
    void zweiKlienten()
    {
        if (zweiterKlient()) {
            zweiterKlientLiest();
            return;
        }
        QFETCH(bool, server);
        // The server row needs an address; without one the row is skipped.
        if (server) {
            const QString adresse = VarnoTest::serverAddress();
            if (adresse.isEmpty())
                QSKIP("kein Firebird-Server (VARNO_TEST_FBSERVER)");
            // A database the embedded engine of this process never opened.
            const QString dir = VarnoTest::makeProgramFolder(true, false);
            // Disconnects from init's database and connects through the server to a fresh file
            // that no embedded engine of this process has opened.
            dm->TrenneAlles();
            g_Datenbank = dir + QStringLiteral("varno.gdb");
            g_DBModus = QStringLiteral("1");
            const QString host = adresse.section(QLatin1Char(':'), 0, 0);
            const QString port = adresse.section(QLatin1Char(':'), 1);
            // "host:port" becomes "host/port", the form the connection takes, e.g. "server:3050"
            // gives "server/3050"; without a port the host alone is used.
            g_IPAdresse = port.isEmpty() ? host : host + QLatin1Char('/') + port;
            QString err;
            QVERIFY2(dm->VerbindeVarno(&err), qPrintable(err));
        }
        // The second installation's starter: one athlete and one exercise of its own, so any
        // mix-up between the readings shows in the checks.
        const Starter berta{QStringLiteral("Berta Bauer"), kFrauen, QStringLiteral("w"),
                            {{QStringLiteral("Berta"), QStringLiteral("Bauer"), QStringLiteral("2007-05-05"),
                              QStringLiteral("w")}},
                            {QStringLiteral("1003a")}};
        const QString dateiB = datei(entryXml({berta}));
        bool gelaufen = false;
        // One flag file per data row, removed first, so a file left from the other row cannot let
        // the child go on early.
        const QString weiter = VarnoTest::scratchDir() + QStringLiteral("/weiter-") + QString::fromLatin1(QTest::currentDataTag());
        QFile::remove(weiter);
        QProcess b;
        // Everything below runs while this process's own review is open, so its reading is still
        // staged when the child reads.
        QVERIFY(einlesen(datei(entryXml({anna()})), [&](TFormMeldungueberpruefen2 *d) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // Passes the current connection settings, which are the server ones in the server row.
            env.insert(QStringLiteral("VARNO_TEST_ZWEITER_KLIENT"),
                       QStringList{dateiB, g_DBModus, g_IPAdresse, g_Datenbank, weiter}.join(QLatin1Char('\n')));
            // Passes this process's lock folder, which initTestCase in the child sets before its
            // engine starts.
            env.insert(QStringLiteral("VARNO_TEST_ZWEITER_KLIENT_LOCK"), qEnvironmentVariable("FIREBIRD_LOCK"));
            b.setProcessEnvironment(env);
            // Output and errors arrive in one stream, so a failing child's messages appear in the
            // failure text.
            b.setProcessChannelMode(QProcess::MergedChannels);
            // The argument "zweiKlienten:<tag>" makes the child run only this function with this
            // data row.
            b.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("zweiKlienten:") + QString::fromLatin1(QTest::currentDataTag())});
            // The second installation has read its file and waits with its review open.
            QByteArray ausgabe;
            QElapsedTimer uhr;
            uhr.start();
            // Reads for up to ten minutes in one-second waits, and stops early if the child exits
            // before saying it has read.
            while (!ausgabe.contains("GELESEN\n") && b.state() != QProcess::NotRunning && uhr.elapsed() < 600000)
                if (b.waitForReadyRead(1000))
                    ausgabe += b.readAll();
            QVERIFY2(ausgabe.contains("GELESEN\n"), ausgabe.constData());
            gelaufen = true;
            // The review still shows its own starter, athlete and exercises.
            QCOMPARE(liste(d, QStringLiteral("WEBONAME")), QStringList{QStringLiteral("Anna Schäfer")});
            // The current index is cleared first so that setting row 0 is a real change, and the
            // athlete list is loaded again after the other reading.
            d->DBGridWertungsbogen->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
            aktuell(d, 0);
            QCOMPARE(d->IBQMWebo_Person->rowCount(), 1);
            QCOMPARE(d->IBQMWebo_Person->wert(0, QStringLiteral("VOLLNAME2")).toString(), QStringLiteral("Anna Schäfer"));
            // The view records 1,5 + 2,5 = 4,00 for this starter.
            d->Wertungsbogen->trigger();
            d->SBMarkieren->click();
            // Takes this starter over while the child's review is still open.
            d->BitBtnEinlesen->click();
            // Nothing of the other reading came in with this takeover.
            QCOMPARE(anzahl(QStringLiteral("select count(*) from person where name='Bauer'")), 0);
            QCOMPARE(anzahl(QStringLiteral("select count(*) from wertungsbogen")), 1);
            // Now the other installation takes its starter over.
            QFile f(weiter);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.close();
            // The child must finish normally with exit code 0, which requires all of its own
            // checks to pass.
            const bool fertig = b.waitForFinished(600000);
            ausgabe += b.readAll();
            QVERIFY2(fertig && b.exitStatus() == QProcess::NormalExit && b.exitCode() == 0, ausgabe.constData());
        }));
        QVERIFY(gelaufen);
        // The view message and this process's own count message, nothing else.
        QCOMPARE(meldungen, (QStringList{QStringLiteral("Wertungsbogen ---   Anna Schäfer|Aufgestellte Punktzahl: 4,00"),
                                         QStringLiteral("Einlesen - Meldung|1 Wertungsbogen wurde eingelesen!!!")}));
        // Each sheet with its own athlete and its own exercises.
        const auto bogen = [&](const QString &name) {
            const QString w = neuerWebo(name);
            return zeilen(QStringLiteral("select p.name, p.vorname from webo_person wp join person p on "
                                         "p.person_id=wp.person_id where wp.webo_id=%1").arg(w),
                          {QStringLiteral("NAME"), QStringLiteral("VORNAME")})
                   + zeilen(QStringLiteral("select u.nr from webo_uebung wu join uebung u on u.uebung_id=wu.uebung_id "
                                           "where wu.webo_id=%1 order by wu.reihenfolge").arg(w),
                            {QStringLiteral("NR")});
        };
        QCOMPARE(bogen(QStringLiteral("Anna Schäfer")),
                 (QStringList{QStringLiteral("Schäfer;Anna"), QStringLiteral("1001a"), QStringLiteral("1002a")}));
        QCOMPARE(bogen(QStringLiteral("Berta Bauer")), (QStringList{QStringLiteral("Bauer;Berta"), QStringLiteral("1003a")}));
        // Exactly one person each, so neither takeover created a copy of the other's athlete.
        QCOMPARE(anzahl(QStringLiteral("select count(*) from person where name in ('Bauer', 'Schäfer')")), 2);
        QCOMPARE(anzahl(QStringLiteral("select count(*) from wertungsbogen")), 2);
        // Both readings are still there for their reviews.
        QCOMPARE(anzahl(QStringLiteral("select count(*) from m_wertungsbogen where weboname='Berta Bauer'")), 1);
        QCOMPARE(anzahl(QStringLiteral("select count(*) from m_webo_person where name='Bauer'")), 1);
        QCOMPARE(anzahl(QStringLiteral("select count(*) from m_webo_uebung where nr='1003a'")), 1);
        QCOMPARE(anzahl(QStringLiteral("select count(*) from m_webo_person where name='Schäfer'")), 1);
    }

    // A database made before readings had keys: its staging tables are
    // brought to the keyed form, with the rows in them and everything else
    // kept; then readings of two clients under the same running numbers stay
    // apart. Brought over on its own or by the first reading.
    void altesSchema_data()
    {
        QTest::addColumn<bool>("durchEinlesen");
        QTest::newRow("Umstellung") << false;
        QTest::newRow("durch das Einlesen") << true;
    }
    void altesSchema()
    {
        QFETCH(bool, durchEinlesen);
        // A sheet that must come through the change of form untouched.
        const QString alt = alterBogen(QStringLiteral("Bleibt"));
        // The staging tables as older installations made them, with a primary
        // key named by the engine.
        for (const char *sql :
             {"drop table m_webo_uebung", "drop table m_webo_person", "drop table m_wertungsbogen",
              "drop sequence GEN_M_LESUNG",
              "create table M_WERTUNGSBOGEN (WEBO_ID integer not null primary key, WEBONAME varchar(60), DISZI varchar(60), "
              "BESTL varchar(10), ORT varchar(60), GEPRUEFT varchar(1), GESCHLECHT varchar(20), AUFGESTELLT varchar(10), "
              "MELDENAME varchar(60), DISZINEU varchar(60), JAHR varchar(10), AKTUELL varchar(1), JAHRNEU varchar(10), "
              "MANNSCHAFT varchar(60), BEMERKUNG varchar(1000), MUSIK blob sub_type 0, MUSIKZEICHEN varchar(60), "
              "MUSIKTITEL varchar(1000), DATUM2 varchar(10), DATUM varchar(10), SPORTGEMEINSCHAFT varchar(60), "
              "BILD blob sub_type 0, EMAIL varchar(200), PRUEFSUMME varchar(20), ISTEINGEFUEGT varchar(1), "
              "MUSIKSTART varchar(60), VEREINSPORTGEMEINSCHAFT varchar(100), WEBONAMEGEAENDERT varchar(60))",
              "create table M_WEBO_PERSON (WEBO_ID integer, NAME varchar(60), VORNAME varchar(60), SPLIZENZ varchar(20), "
              "GEBDAT varchar(10), VOLLNAME varchar(122), VOLLNAME2 varchar(121), SPORTLER_ID varchar(20), "
              "STRASSE varchar(60), ORT varchar(60), TELEFON varchar(30), FAX varchar(30), EMAIL varchar(200), "
              "LKZ varchar(3), PLZ varchar(10), NATION varchar(3), GESCHLECHT varchar(20), STAMM varchar(4), "
              "MOBIL varchar(30), ISTWETTBEWERB varchar(1), ISTSPORTLER varchar(1), ART varchar(10))",
              "create table M_WEBO_UEBUNG (WEBO_ID integer, NR varchar(10), REIHENFOLGE smallint, DEUTSCH varchar(500), "
              "PKT varchar(10))",
              "create index IX_M_WEBO_PERSON_WEBO on M_WEBO_PERSON (WEBO_ID)",
              "create index IX_M_WEBO_UEBUNG_WEBO on M_WEBO_UEBUNG (WEBO_ID, REIHENFOLGE)",
              "insert into m_wertungsbogen (webo_id, weboname) values (1, 'Vorher')",
              "insert into m_webo_person (webo_id, name) values (1, 'Vorher')",
              "insert into m_webo_uebung (webo_id, nr, reihenfolge) values (1, '1001a', 1)"})
            VarnoTest::exec(db(), QString::fromLatin1(sql));
        // The five counts of sheets, exercise links, person links, persons and disciplines as one
        // "a/b/c/d/e" text, so one comparison shows whether anything outside staging changed.
        const auto bestand = [this] {
            return zeilen(QStringLiteral("select (select count(*) from wertungsbogen) || '/' || (select count(*) from "
                                         "webo_uebung) || '/' || (select count(*) from webo_person) || '/' || (select "
                                         "count(*) from person) || '/' || (select count(*) from disziplin) as b from "
                                         "rdb$database"),
                          {QStringLiteral("B")});
        };
        const QStringList vorher = bestand();

        MeldungKopf kopf;
        QString fehler;
        // Either the reading itself changes the form, or the change runs first on its own and then
        // a reading follows.
        if (durchEinlesen) {
            QVERIFY2(LeseMeldungEin(dm, datei(entryXml({anna()})), &kopf, &fehler), qPrintable(fehler));
        } else {
            // The rows staged before the change get reading 0 and keep their WEBO_ID 1.
            QVERIFY2(EinlesetabellenAufruesten(db(), &fehler), qPrintable(fehler));
            // Nothing staged before is lost by the change of form.
            for (const char *t : {"m_wertungsbogen", "m_webo_person", "m_webo_uebung"})
                QCOMPARE(zeilen(QStringLiteral("select lesung, webo_id from %1").arg(QLatin1String(t)),
                                {QStringLiteral("LESUNG"), QStringLiteral("WEBO_ID")}),
                         QStringList{QStringLiteral("0;1")});
            QCOMPARE(wert(QStringLiteral("select weboname from m_wertungsbogen")).toString(), QStringLiteral("Vorher"));
            // Once in the keyed form, a second call changes nothing.
            QVERIFY2(EinlesetabellenAufruesten(db(), &fehler), qPrintable(fehler));
            QVERIFY2(LeseMeldungEin(dm, datei(entryXml({anna()})), &kopf, &fehler), qPrintable(fehler));
        }
        // Outside staging nothing changed in either branch.
        QCOMPARE(bestand(), vorher);
        QCOMPARE(anzahl(QStringLiteral("select count(*) from wertungsbogen where webo_id=?"), {DbBind::key(alt)}), 1);
        // Another client's reading under the same running number.
        VarnoTest::exec(db(), QStringLiteral("insert into m_wertungsbogen (lesung, webo_id, weboname) values (900001, 1, 'Fremd')"));
        QCOMPARE(zeilen(QStringLiteral("select weboname from m_wertungsbogen where lesung=%1").arg(kopf.Lesung),
                        {QStringLiteral("WEBONAME")}),
                 QStringList{QStringLiteral("Anna Schäfer")});
        // The same reading and WEBO_ID twice is refused, so the key covers both columns.
        QVERIFY(!QSqlQuery(db()).exec(
            QStringLiteral("insert into m_wertungsbogen (lesung, webo_id) values (%1, 1)").arg(kopf.Lesung)));
        // Both reading indices of the child tables exist under these names.
        QCOMPARE(anzahl(QStringLiteral("select count(*) from rdb$indices where rdb$index_name in "
                                       "('IX_M_WEBO_PERSON_LESUNG', 'IX_M_WEBO_UEBUNG_LESUNG')")),
                 2);
        // The takeover reads the reading's own rows.
        QVERIFY(einlesen(datei(entryXml({paar()})), [](TFormMeldungueberpruefen2 *d) { d->BitBtnEinlesen->click(); }));
        // The pair's sheet has exactly its two athletes, though other readings also hold rows with
        // WEBO_ID 1.
        QCOMPARE(anzahl(QStringLiteral("select count(*) from webo_person wp join wertungsbogen w on "
                                       "w.webo_id=wp.webo_id where w.weboname='Öztürk/Weiß'")),
                 2);
    }

    // The exercises of a staged starter: position (no title), Nr, Übungstext
    // and Pkt centred, in this order and all in view on a 1024×768 screen.
    void wertungsbogenAnsicht()
    {
        // The pair plus eight added exercises, eleven in all, so the view holds more rows.
        Starter s = paar();
        for (int i = 0; i < 8; ++i)
            s.uebungen << QStringLiteral("200%1a").arg(i + 4);
        // Opens the exercise view of the only starter; the hook records its columns and geometry.
        QVERIFY(einlesen(datei(entryXml({s})), [](TFormMeldungueberpruefen2 *d) { d->Wertungsbogen->trigger(); }));
        QVERIFY(ansicht);
        const QScreen *schirm = QGuiApplication::primaryScreen();
        // The main macro sets this screen size; the visibility check depends on it.
        QCOMPARE(schirm->geometry().size(), QSize(1024, 768));
        // The position column is titled with a single space.
        QCOMPARE(ansichtTitel, (QStringList{QStringLiteral(" "), QStringLiteral("Nr"), QStringLiteral("Übungstext"),
                                            QStringLiteral("Pkt")}));
        // The first row as shown: position, number, German text and points with a decimal comma.
        QCOMPARE(ansichtErsteZeile, (QStringList{QStringLiteral("1"), QStringLiteral("2001a"), QStringLiteral("Übung 2001a"),
                                                 QStringLiteral("1,5")}));
        // Compared as the integer value of Qt::AlignCenter.
        QCOMPARE(ansichtPktAusrichtung, int(Qt::AlignCenter));
        QVERIFY2(ansichtSichtbar, qPrintable(ansichtGeometrie));
    }

    // An entry file above the size limit is refused with the caption of the
    // reader's other messages about its file.
    void zuGross()
    {
        // A valid file that is then made too large.
        const QString pfad = datei(entryXml({anna()}));
        QFile f(pfad);
        // Extends the file with zero bytes to 50,000,000 + 1 bytes, one byte above the limit; the
        // message still says 50 MB for both size and limit.
        QVERIFY(f.resize(50 * 1000 * 1000 + 1));
        // Refused before validation: only the size message appears.
        QVERIFY(!einlesen(pfad, {}));
        QVERIFY(!dialogGezeigt);
        QCOMPARE(meldungen, QStringList{QStringLiteral("Einlesen Meldung|Die Meldedatei ist mit 50 MB zu groß (höchstens "
                                                       "50 MB) und wird NICHT eingelesen !!!")});
    }

    // What a reading keeps of a starter's head, staged and on the new sheet:
    // the year is the competition date; the score-report address and the club
    // of a starting community are kept, so that the sheet entered again
    // carries them on.
    void kopfFelder_data()
    {
        // Each row names a column present in both m_wertungsbogen and wertungsbogen and the value
        // expected in it.
        QTest::addColumn<QString>("feld");
        QTest::addColumn<QString>("erwartet");
        QTest::newRow("Emailwertungsbericht: kept") << "EMAIL" << "a@example.test";
        QTest::newRow("VereinStarter: kept") << "VEREINSPORTGEMEINSCHAFT" << "RV Team";
        QTest::newRow("JAHR: the competition date") << "JAHR" << "05.04.2025";
    }
    // The same file for every row; only the column checked differs.
    void kopfFelder()
    {
        QFETCH(QString, feld);
        QFETCH(QString, erwartet);
        QString xml = entryXml({anna()});
        // Guards the fixture, so that a change to entryXml cannot make the replacement below
        // silently do nothing.
        QVERIFY(xml.contains(QStringLiteral("<Emailwertungsbericht>a@example.test</Emailwertungsbericht>")));
        // Gives the starter a club of the starting community, which the file otherwise leaves
        // empty.
        xml.replace(QStringLiteral("<VereinStarter></VereinStarter>"), QStringLiteral("<VereinStarter>RV Team</VereinStarter>"));
        // Dates and timestamps become dd.MM.yyyy, so a date column on the sheet compares equal to
        // the staged text.
        const auto alsText = [](const QVariant &v) {
            const int typ = v.metaType().id();
            return typ == QMetaType::QDate || typ == QMetaType::QDateTime ? v.toDate().toString(QStringLiteral("dd.MM.yyyy"))
                                                                           : v.toString();
        };
        // Stays "?" if the review never opened, which then fails the comparison.
        QString gestaged = QStringLiteral("?");
        QVERIFY(einlesen(datei(xml), [&](TFormMeldungueberpruefen2 *d) {
            // Read inside the review, before the takeover, from this reading's row: the newest
            // reading is the highest key.
            gestaged = alsText(wert(QStringLiteral("select first 1 %1 from m_wertungsbogen where weboname=? order by lesung desc")
                                        .arg(feld),
                                    {QStringLiteral("Anna Schäfer")}));
            d->SBMarkieren->click();
            d->BitBtnEinlesen->click();
        }));
        QCOMPARE(meldungen, QStringList{QStringLiteral("Einlesen - Meldung|1 Wertungsbogen wurde eingelesen!!!")});
        QCOMPARE(gestaged, erwartet);
        QCOMPARE(alsText(wert(QStringLiteral("select %1 from wertungsbogen where weboname=?").arg(feld), {QStringLiteral("Anna Schäfer")})),
                 erwartet);
    }

    // Discipline and name corrected in the dialog are what is taken over.
    void korrekturen()
    {
        // The discipline must exist in the table so the corrected sheet can be written.
        neueDisziplin = QStringLiteral("1er Kunstradfahren Juniorinnen U19");
        neuerName = QStringLiteral("Anna Schäfer (Jun)");
        Starter s = anna();
        // An unknown discipline in the file, so the takeover works only with the correction.
        s.diszi = QStringLiteral("gibt es nicht");
        QVERIFY(einlesen(datei(entryXml({s})), [](TFormMeldungueberpruefen2 *d) {
            // Opens the discipline dialog and then the rename dialog; the hook enters
            // neueDisziplin and neuerName.
            d->DisziplinAendern->trigger();
            d->Startername->trigger();
            // The list shows the corrected discipline before the takeover.
            QCOMPARE(liste(d, QStringLiteral("DISZI")), QStringList{QStringLiteral("1er Kunstradfahren Juniorinnen U19")});
            d->BitBtnEinlesen->click();
        }));
        // The discipline box starts on the first discipline when the staged one is unknown.
        QCOMPARE(meldungen.value(0), QStringLiteral("Disziplin Ändern   ---   Anna Schäfer|1er Kunstradfahren Frauen"));
        // The rename dialog shows the name from the file as the old name.
        QCOMPARE(meldungen.value(1), QStringLiteral("Starter in der Meldung Ändern|Anna Schäfer"));
        // The sheet carries the corrected name and discipline.
        QCOMPARE(wert(QStringLiteral("select d.text from wertungsbogen w join disziplin d on d.diszi_id=w.diszi_id "
                                     "where w.weboname='Anna Schäfer (Jun)'")).toString(),
                 QStringLiteral("1er Kunstradfahren Juniorinnen U19"));
        // The staging table keeps the values of the file.
        QCOMPARE(wert(QStringLiteral("select weboname from m_wertungsbogen")).toString(), QStringLiteral("Anna Schäfer"));
    }

    // A takeover that fails after the old sheet was deleted leaves the old
    // sheet whole and writes nothing of the new one.
    void fehlerLaesstAltenStarter()
    {
        // The old sheet of the same name, which the takeover first deletes on the hook's default
        // yes.
        const QString alt = alterBogen(QStringLiteral("Anna Schäfer"));
        // The person count before the reading; a failed takeover must leave it unchanged.
        const int personen = anzahl(QStringLiteral("select count(*) from person"));
        Starter s = anna();
        // An athlete placed before the blocked one, so a person insert succeeds before the failure
        // and must be undone with it.
        s.athleten.prepend({QStringLiteral("Zoe"), QStringLiteral("Mustermann"), QStringLiteral("2008-01-01"), QStringLiteral("w")});
        // The address book refuses the last athlete: the person's insert fails.
        VarnoTest::exec(db(), QStringLiteral("create exception kein_sportler 'kein Sportler'"));
        VarnoTest::exec(db(), QStringLiteral("create trigger person_sperre for person before insert as begin "
                                             "if (new.name = 'Gesperrt') then exception kein_sportler; end"));
        // The last athlete fails on insert, after the old sheet was deleted and the new sheet
        // partly written.
        s.athleten.append({QStringLiteral("Lea"), QStringLiteral("Gesperrt"), QStringLiteral("2008-01-01"), QStringLiteral("w")});
        int uebrig = -1;
        // Takes over the one row selected when the review opens.
        QVERIFY(einlesen(datei(entryXml({s})), [&uebrig](TFormMeldungueberpruefen2 *d) {
            d->BitBtnEinlesen->click();
            uebrig = d->IBQMWertungsbogen->rowCount();
        }));
        // The overwrite question, then the error for that starter, and no count message.
        QCOMPARE(meldungen.size(), 2);
        QVERIFY2(meldungen[1].startsWith(QStringLiteral("Einlesen   ---   Meldung|Anna Schäfer: Starter konnte NICHT eingelesen werden !!!")),
                 qPrintable(meldungen[1]));
        // The failed starter stays in the list.
        QCOMPARE(uebrig, 1);
        const QVariant a = DbBind::key(alt);
        // The only sheet is the old one with its best score '99,00', one exercise and one athlete;
        // the new sheet's exercise rows are gone too.
        QCOMPARE(anzahl(QStringLiteral("select count(*) from wertungsbogen")), 1);
        QCOMPARE(anzahl(QStringLiteral("select count(*) from wertungsbogen where webo_id=? and bestl='99,00'"), {a}), 1);
        QCOMPARE(anzahl(QStringLiteral("select count(*) from webo_uebung where webo_id=?"), {a}), 1);
        QCOMPARE(anzahl(QStringLiteral("select count(*) from webo_person where webo_id=?"), {a}), 1);
        QCOMPARE(anzahl(QStringLiteral("select count(*) from webo_uebung")), 1);
        // The athlete inserted before the failure is gone as well.
        QCOMPARE(anzahl(QStringLiteral("select count(*) from person")), personen);
    }

    // A starter in the middle of a run that the database refuses, after it
    // replaced an existing sheet: nothing of it stays, the old sheet is whole,
    // the starters before and after it are taken over, and no transaction is
    // left open.
    void mittlererStarterScheitert_data()
    {
        // Each row blocks the middle starter in a different place: at its second athlete, or at
        // its sheet itself.
        QTest::addColumn<QString>("sperre");
        QTest::newRow("Sportler abgelehnt")
            << QStringLiteral("create trigger sperre for person before insert as begin "
                              "if (new.name = 'Gesperrt') then exception kein_starter; end");
        QTest::newRow("Bogen abgelehnt")
            << QStringLiteral("create trigger sperre for wertungsbogen before insert as begin "
                              "if (new.weboname = 'Mia Mitte') then exception kein_starter; end");
    }
    void mittlererStarterScheitert()
    {
        QFETCH(QString, sperre);
        // An old sheet with the middle starter's name, so the failure comes after that sheet was
        // replaced.
        const QString alt = alterBogen(QStringLiteral("Mia Mitte"));
        const int personen = anzahl(QStringLiteral("select count(*) from person"));
        // The exception that both variants' triggers raise.
        VarnoTest::exec(db(), QStringLiteral("create exception kein_starter 'kein Starter'"));
        VarnoTest::exec(db(), sperre);
        // The middle starter: one athlete that would be accepted, one that is blocked, and two
        // exercises.
        const Starter mitte{QStringLiteral("Mia Mitte"), kFrauen, QStringLiteral("w"),
                            {{QStringLiteral("Zoe"), QStringLiteral("Mustermann"), QStringLiteral("2008-01-01"), QStringLiteral("w")},
                             {QStringLiteral("Lea"), QStringLiteral("Gesperrt"), QStringLiteral("2008-01-01"), QStringLiteral("w")}},
                            {QStringLiteral("1001a"), QStringLiteral("1003a")}};
        QStringList rest;
        // The first and third starters have no old sheet; only the middle one triggers the
        // question.
        QVERIFY(einlesen(datei(entryXml({anna(), mitte, paar()})), [&rest](TFormMeldungueberpruefen2 *d) {
            d->SBMarkieren->click();
            d->BitBtnEinlesen->click();
            rest = liste(d, QStringLiteral("WEBONAME"));
        }));
        // The question for the middle starter, its error, and the count of 2 for the first and
        // third.
        QCOMPARE(meldungen.size(), 3);
        QCOMPARE(meldungen[0], QStringLiteral("Starter Überschreiben|Wollen Sie den ausgewählten Starter wirklich überschreiben?"));
        QVERIFY2(meldungen[1].startsWith(QStringLiteral("Einlesen   ---   Meldung|Mia Mitte: Starter konnte NICHT eingelesen werden !!!")),
                 qPrintable(meldungen[1]));
        QCOMPARE(meldungen[2], QStringLiteral("Einlesen - Meldung|2 Wertungsbogen wurden eingelesen!!!"));
        // Only the refused starter stays in the list.
        QCOMPARE(rest, QStringList{QStringLiteral("Mia Mitte")});

        // The middle sheet still has the old best score '99,00'; the two new sheets have the
        // file's 150,20.
        QCOMPARE(zeilen(QStringLiteral("select weboname, bestl from wertungsbogen order by weboname"),
                        {QStringLiteral("WEBONAME"), QStringLiteral("BESTL")}),
                 (QStringList{QStringLiteral("Anna Schäfer;150,20"), QStringLiteral("Mia Mitte;99,00"),
                              QStringLiteral("Öztürk/Weiß;150,20")}));
        // The old sheet keeps its key and its single exercise and athlete link.
        const QVariant a = DbBind::key(alt);
        QCOMPARE(anzahl(QStringLiteral("select count(*) from wertungsbogen where webo_id=?"), {a}), 1);
        QCOMPARE(anzahl(QStringLiteral("select count(*) from webo_uebung where webo_id=?"), {a}), 1);
        QCOMPARE(anzahl(QStringLiteral("select count(*) from webo_person where webo_id=?"), {a}), 1);
        // Old sheet 1, Anna 2, the pair 3: none of the middle one's.
        QCOMPARE(anzahl(QStringLiteral("select count(*) from webo_uebung")), 6);
        // Neither of the middle starter's athletes was kept.
        QCOMPARE(anzahl(QStringLiteral("select count(*) from person where name in ('Mustermann', 'Gesperrt')")), 0);
        // Three new persons: one for the first starter and two for the pair.
        QCOMPARE(anzahl(QStringLiteral("select count(*) from person")), personen + 3);

        // After 20 statements the gap must be at most 10, so no transaction stayed open.
        const auto [aeltester, naechster] = transaktionen(20);
        QVERIFY2(naechster - aeltester <= 10,
                 qPrintable(QStringLiteral("oldest active %1, next %2").arg(aeltester).arg(naechster)));
    }

    // A run that cannot be committed is reported, never counted as success,
    // and every starter stays in the list: here the connection is already
    // inside a transaction, so the run cannot have its own.
    void laufNichtMoeglich()
    {
        // Starters left in the list after the run.
        QStringList rest;
        QVERIFY(einlesen(datei(entryXml({anna(), paar()})), [this, &rest](TFormMeldungueberpruefen2 *d) {
            d->SBMarkieren->click();
            // Opens a transaction on the shared connection right before the takeover, so the run
            // cannot start its own.
            QVERIFY(db().transaction());
            d->BitBtnEinlesen->click();
            // Rolls back the test's own transaction once the run is over.
            db().rollback();
            rest = liste(d, QStringLiteral("WEBONAME"));
        }));
        // A single error message, with no count message.
        QCOMPARE(meldungen.size(), 1);
        QVERIFY2(meldungen[0].startsWith(QStringLiteral("Einlesen   ---   Meldung|Die Starter konnten NICHT eingelesen werden !!!")),
                 qPrintable(meldungen[0]));
        // Both starters stay in the list.
        QCOMPARE(rest, (QStringList{QStringLiteral("Anna Schäfer"), QStringLiteral("Öztürk/Weiß")}));
        // Nothing was written to the sheets.
        QCOMPARE(anzahl(QStringLiteral("select count(*) from wertungsbogen")), 0);
    }

    // A run is one transaction however many starters it takes over; one that
    // is dropped before its end leaves nothing and no open transaction.
    void einLaufEineTransaktion()
    {
        // Six starters, each with its own name and its own athlete last name, so each one makes
        // its own sheet and person.
        QList<Starter> liste;
        for (int i = 0; i < 6; ++i) {
            Starter s = anna();
            s.name = QStringLiteral("Starter %1").arg(i);
            s.athleten[0].nachname = QStringLiteral("Fahrerin%1").arg(i);
            liste << s;
        }
        MeldungKopf kopf;
        QString fehler;
        // Stages the file without opening any dialog.
        QVERIFY2(LeseMeldungEin(dm, datei(entryXml(liste)), &kopf, &fehler), qPrintable(fehler));
        // Reads the six staged starters in key order.
        const QList<MStarter> staged = gestaged();
        QCOMPARE(staged.size(), 6);
        // The validity date chooses the exercise catalogue of the run.
        const QDate gueltig = DbBind::parseDate(kopf.GueltigDatum);

        {
            // The scope ends the run without Abschliessen: two starters are taken over, then the
            // object is destroyed.
            StarterUebernahme lauf(db(), gueltig);
            QVERIFY(lauf.Aktiv());
            // No dialogs are passed; each call must report Eingelesen.
            for (int i = 0; i < 2; ++i)
                QCOMPARE(int(StarterUebernehmen(dm, lauf, staged[i], nullptr, nullptr, &fehler)),
                         int(Uebernahme::Eingelesen));
            // Dropped here, as when the dialog closes midway.
        }
        // Nothing of the two starters remains, neither sheets nor persons.
        QCOMPARE(anzahl(QStringLiteral("select count(*) from wertungsbogen")), 0);
        QCOMPARE(anzahl(QStringLiteral("select count(*) from person")), 0);
        auto [aeltester, naechster] = transaktionen(20);
        QVERIFY2(naechster - aeltester <= 10,
                 qPrintable(QStringLiteral("oldest active %1, next %2").arg(aeltester).arg(naechster)));

        // The next-transaction counter before a full run.
        const qint64 vorher = transaktionen().second;
        {
            StarterUebernahme lauf(db(), gueltig);
            // All six starters in one run.
            for (const MStarter &s : staged)
                QCOMPARE(int(StarterUebernehmen(dm, lauf, s, nullptr, nullptr, &fehler)), int(Uebernahme::Eingelesen));
            // Commits the run; on failure Fehler() gives the text shown.
            QVERIFY2(lauf.Abschliessen(), qPrintable(lauf.Fehler()));
            // Committed once: a second commit is refused, never shown as success.
            QVERIFY(!lauf.Abschliessen());
        }
        // The counter after the run.
        const qint64 nachher = transaktionen().second;
        // The run's transaction and the one that reads the counter.
        QVERIFY2(nachher - vorher <= 2, qPrintable(QStringLiteral("%1 transactions").arg(nachher - vorher)));
        // Six sheets with two exercises each give 12 exercise links; one athlete each gives 6
        // person links.
        QCOMPARE(anzahl(QStringLiteral("select count(*) from wertungsbogen")), 6);
        QCOMPARE(anzahl(QStringLiteral("select count(*) from webo_uebung")), 12);
        QCOMPARE(anzahl(QStringLiteral("select count(*) from webo_person")), 6);
        // No transaction stayed open after the committed run.
        std::tie(aeltester, naechster) = transaktionen(20);
        QVERIFY2(naechster - aeltester <= 10,
                 qPrintable(QStringLiteral("oldest active %1, next %2").arg(aeltester).arg(naechster)));
    }

    // A 60-character name passes the schema and the staging table, but not the
    // address book: that starter is refused naming the field, the next one is
    // taken over.
    void ueberlangerName()
    {
        // Sixty characters: accepted by the schema and by the staging table, refused by the book's
        // limit of 30.
        const QString lang = QString(60, QLatin1Char('N'));
        Starter s = anna();
        // Only the first starter's athlete is too long; the pair's athletes are normal.
        s.athleten[0].nachname = lang;
        QStringList rest;
        QVERIFY(einlesen(datei(entryXml({s, paar()})), [&rest](TFormMeldungueberpruefen2 *d) {
            // Both rows marked; the first fails by itself and the second is still taken over.
            d->SBMarkieren->click();
            d->BitBtnEinlesen->click();
            rest = liste(d, QStringLiteral("WEBONAME"));
        }));
        // The message names the starter, the field, the limit and the value; the count is 1 for
        // the pair.
        QCOMPARE(meldungen, (QStringList{QStringLiteral("Einlesen   ---   Meldung|Anna Schäfer: Nachname ist länger als 30 "
                                                        "Zeichen (\"") + lang + QStringLiteral("\") !!!"),
                                         QStringLiteral("Einlesen - Meldung|1 Wertungsbogen wurde eingelesen!!!")}));
        // Only the refused starter stays in the list.
        QCOMPARE(rest, QStringList{QStringLiteral("Anna Schäfer")});
        QCOMPARE(anzahl(QStringLiteral("select count(*) from wertungsbogen where weboname='Anna Schäfer'")), 0);
        QCOMPARE(anzahl(QStringLiteral("select count(*) from wertungsbogen where weboname='Öztürk/Weiß'")), 1);
        // No person of the long name was created.
        QCOMPARE(anzahl(QStringLiteral("select count(*) from person where name starting with 'NNNN'")), 0);
    }

    // A date the file cannot hold as "yyyy-mm-dd" stops the reading with the
    // conversion message; what was staged before stays.
    void falschesDatum()
    {
        // Only the birth date of the pair's first athlete is written in dd.MM.yyyy form.
        QString x = entryXml({anna(), paar()});
        x.replace(QStringLiteral("<Gebdat>2001-01-02</Gebdat>"), QStringLiteral("<Gebdat>02.01.2001</Gebdat>"));
        MeldungKopf kopf;
        QString fehler;
        // The reader stops and names the value it could not read as a date.
        QVERIFY(!LeseMeldungEin(dm, datei(x), &kopf, &fehler));
        QCOMPARE(fehler, QStringLiteral("'02.01.2001' ist kein gültiges Datum"));
        // The rows staged before the bad value stay: both sheets and the one athlete of the first
        // starter, since the pair's head is staged before its athletes.
        QCOMPARE(anzahl(QStringLiteral("select count(*) from m_wertungsbogen")), 2);
        QCOMPARE(anzahl(QStringLiteral("select count(*) from m_webo_person")), 1);
    }
    // A screen reader has read the review of a 25,000-starter entry, every
    // starter marked. Closing the review lets go of the cells it read before
    // the list dies: a list that dies with an index held for every cell pays
    // for each of them (minutes with the accessibility bus on).
    void grosseDurchsichtSchliessen()
    {
        // 25,000 starters with their own names and athletes and one exercise each, to make the
        // list large.
        QList<Starter> viele;
        for (int i = 0; i < 25000; ++i) {
            Starter s = anna();
            s.name = QStringLiteral("Starterin %1").arg(i);
            s.athleten.first().nachname = QStringLiteral("Schäfer-%1").arg(i);
            s.uebungen = {QStringLiteral("1001a")};
            viele << s;
        }
        // Counts the accessible cells that were created.
        int zellen = 0;
        // Ids of cells from every thousandth row, checked when the list's model is destroyed.
        QList<QAccessible::Id> gelesen;
        int nochDa = -1; // cells still held when the list died
        QVERIFY(einlesen(datei(entryXml(viele)), [&](TFormMeldungueberpruefen2 *d) {
            // All starters are in the review.
            QCOMPARE(d->IBQMWertungsbogen->rowCount(), 25000);
            // Every row is marked, as the case above describes.
            d->SBMarkieren->click();
            // The accessibility interface of the grid, queried as a screen reader would.
            QAccessibleTableInterface *tabelle =
                QAccessible::queryAccessibleInterface(d->DBGridWertungsbogen)->tableInterface();
            QVERIFY(tabelle);
            // Asks for every visible cell of every row, which creates an accessible interface for
            // each.
            for (int r = 0; r < tabelle->rowCount(); ++r)
                for (int c = 0; c < tabelle->columnCount(); ++c)
                    if (!d->DBGridWertungsbogen->isColumnHidden(c))
                        if (QAccessibleInterface *zelle = tabelle->cellAt(r, c)) {
                            ++zellen;
                            // Rows 0, 1000, ... 24000: 25 rows, with their visible cells sampled.
                            if (r % 1000 == 0)
                                gelesen << QAccessible::uniqueId(zelle);
                        }
            // Runs when the list's model is destroyed and counts how many sampled cells are still
            // registered.
            connect(d->IBQMWertungsbogen, &QObject::destroyed, this, [&] {
                nochDa = 0;
                for (QAccessible::Id id : std::as_const(gelesen))
                    nochDa += QAccessible::accessibleInterface(id) ? 1 : 0;
            });
        }));
        // At least one visible cell per row was read.
        QVERIFY(zellen >= 25000);
        // Every sampled cell was released before the model died.
        QCOMPARE(nochDa, 0);
    }
};

// Runs the tests on a 1024×768 screen, the size wertungsbogenAnsicht checks and its visibility
// test assumes.
VARNO_TEST_MAIN_BILDSCHIRM(TestMeldungEinlesen, 1024, 768)
#include "tst_meldungeinlesen.moc"
