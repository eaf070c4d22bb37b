// Sent entries: the list, the entry form PDF, and the re-read of a legacy
// entry file (a Firebird backup of an entry database) with its review and
// the takeover of starters into the score-sheet tables.
#include "core/varnodatmodib.h"
#include "core/vnfehler.h"
#include "core/vnloeschabfrage.h"
#include "core/vnscrolldbgrid2.h"
#include "entries/meldungdb.h"
#include "entries/vnmeldung.h"
#include "entries/vnmeldungen.h"
#include "platform/dberror.h"
#include "platform/fbservice.h"
#include "platform/medienbackend.h"
#include "platform/modalresult.h"
#include "platform/seams.h"
#include "varnotest.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QPushButton>
#include <QFileInfo>
#include <QStandardPaths>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QToolButton>

namespace {

// One starter of a legacy entry file, holding the values that legacy() writes into the fixture's
// wertungsbogen and webo_person tables. Gender and music start have defaults, so most tests set
// only the id, the name and the discipline.
struct Starter
{
    // Written as webo_id into wertungsbogen and webo_uebung, and as text into webo_person. The
    // shared value is what ties the sheet, its exercises and its athlete together in the fixture
    // database.
    int id = 0;
    QString name;
    QString diszi;
    // Default gender text; takeoverOfMarkedStarters expects the taken-over sheet to point at the
    // installation's gender with this wording.
    QString geschlecht = QStringLiteral("weiblich");
    // Default music start; a value the installation lacks (the test uses "unbekannt") is expected
    // to leave the sheet's musikzeichen_id null.
    QString musikstart = QStringLiteral("Aufsitzen");
    // Empty means no music: legacy() then binds a null typed as QByteArray instead of an empty
    // blob.
    QByteArray musik;
};

// Builds a Starter from id, name and discipline and keeps the defaults for gender, music start and
// music.
Starter st(int id, const QString &name, const QString &diszi)
{
    Starter s;
    s.id = id;
    s.name = name;
    s.diszi = diszi;
    return s;
}

// Describes a whole legacy entry file: the catalogue version, whether a sender row and a logo are
// written, which layout of allgemein is used, and the starters in file order.
struct Eintrag
{
    // Written to allgemein.uebungsversion. It is compared with g_Uebungsversion, which
    // initTestCase sets to the same "2008"; a different value such as "2000" makes the re-read
    // refuse the file.
    QString version = QStringLiteral("2008");
    // When true, a webo_person row with webo_id '-1' and an email is written. The check dialog
    // shows that email as the sender on a green background; without the row it shows a red "Kein
    // Absender" label.
    bool absender = true;
    // Only used in the current layout; false stores a null logo, true stores the Logo bytes.
    bool logo = true;
    // Drops four columns from allgemein and fills the remaining ones, with verband and uploaddatei
    // instead of logo. withoutSenderAndSevenColumns expects the re-read to still show the club
    // from this layout and SpaltenAllgemein to report 8.
    bool siebenSpalten = false;
    QList<Starter> starter;
};

// Bytes stored as the entry's logo. Tests that first clear the installation's logo expect
// allgemein.logo to equal these bytes after a takeover, even when no starter was marked.
const QByteArray Logo = QByteArray("\xFF\xD8\xFF\xE0logo-der-meldung", 20);
// A starter's music blob. The takeover is expected to copy it byte for byte onto the new sheet.
const QByteArray Musik = QByteArray("RIFF....WAVEfmt musik-des-starters");

} // namespace

// Every modal dialog is routed through m_seams.onModal, so nothing blocks. Each test fills the
// tables, sets m_pruefen to drive the check dialog while it is shown, then runs wiederEinlesen and
// inspects m_meldungen and the main database.
class TestMeldungen : public QObject
{
    Q_OBJECT

    QString m_dir;
    // Per-run folder for fixture databases, .me5 backups, XML entries, PDFs and the child process
    // folders.
    QString m_scratch;
    // Installed as the program's seams in initTestCase and removed in cleanupTestCase. It records
    // shell calls, which tests read with callsOf("url"), and answers modal dialogs through
    // onModal.
    RecordingSeams m_seams;
    // Created and connected once for the whole run in initTestCase and deleted in cleanupTestCase;
    // the tests reach the databases through the global DMVarnoIB.
    TDMVarnoIB *m_dm = nullptr;
    // Incremented for each legacy fixture, so the file names and the connection name of every
    // fixture in one run are distinct (meldung1, meldung2, …).
    int m_n = 0;

    // Answers and observations of the scripted modal shows.
    bool m_ja = true;
    // Runs while TFormMeldungUeberpruefen is shown. QCOMPARE failures inside it return only from
    // the lambda, so tests also assert values captured by reference afterwards. onModal closes the
    // dialog with mrCancel right after the callback returns.
    std::function<void(TFormMeldungUeberpruefen *)> m_pruefen;
    // Reset to nullptr by init and by overwriteQuestionShowsItsAthletes, because it captures that
    // test's locals by reference.
    std::function<void()> m_beiFrage; // runs when the overwrite question shows
    QStringList m_meldungen; // "caption|text" of every TFormFehler
    // Set once the check dialog reached its modal show; tests of refused files assert it stays
    // false, meaning the refusal happened before any dialog opened.
    bool m_pruefenGezeigt = false;

    // The installation's main database, into which a takeover writes sheets, exercises, persons
    // and their links.
    QSqlDatabase haupt() { return DMVarnoIB->IBDBVarno(); }
    // First column of the first row of a query on the main database, used for counts and single
    // values throughout the tests.
    QVariant wert(const QString &sql, const QVariantList &p = {}) { return VarnoTest::scalar(haupt(), sql, p); }

    // A legacy entry file: an entry database filled and backed up to .me5.
    QString legacy(const Eintrag &e)
    {
        // The database and its backup share the counter value: with m_n = 3 they are meldung3.me
        // and meldung3.me5 in the scratch folder.
        const QString db = m_scratch + QStringLiteral("/meldung%1.me").arg(++m_n);
        const QString me5 = m_scratch + QStringLiteral("/meldung%1.me5").arg(m_n);
        QString err;
        // A fixture that cannot be created aborts the whole run with the error text, since no test
        // below can run without it.
        if (!VarnoTest::createEntryDatabase(db, &err))
            qFatal("%s", qPrintable(err));
        // Each fixture opens its own named connection, so it never disturbs the main database
        // connection; the name is released after the block.
        const QString conn = QStringLiteral("fixture%1").arg(m_n);
        {
            QSqlDatabase m = VarnoTest::openEmbedded(db, conn);
            // The older layout removes four columns first; the insert below then lists only
            // columns that still exist, or it would fail.
            if (e.siebenSpalten) {
                for (const char *col : {"LOGO", "SERNR", "MELDE_ID", "EMAILWERTUNGSBERICHT"})
                    VarnoTest::exec(m, QStringLiteral("alter table allgemein drop ") + QString::fromLatin1(col));
                VarnoTest::exec(m, QStringLiteral("insert into allgemein (verein, verband, wettbewerb, tagort, veranstalter, "
                                                  "uebungsversion, uploaddatei) values ('RV Alt', 'BDR', 'Pokal', "
                                                  "'2020-05-01 in Brakel', 'RV Brakel', ?, '')"),
                                {e.version});
            } else {
                // Current layout. When there is no logo, the null carries the QByteArray type, so
                // the parameter stays a blob parameter.
                VarnoTest::exec(m, QStringLiteral("insert into allgemein (verein, wettbewerb, tagort, veranstalter, "
                                                  "uebungsversion, logo) values ('RV Absender', 'Pokal', '2020-05-01 in "
                                                  "Brakel', 'RV Brakel', ?, ?)"),
                                {e.version, e.logo ? QVariant(Logo) : QVariant(QMetaType(QMetaType::QByteArray))});
            }
            VarnoTest::exec(m, QStringLiteral("insert into datenaustausch (bezeichnung, datum, zeit, version) values "
                                              "('Meldung', '2020-04-20', '12:30:00', '5.0.1.2')"));
            // The webo_id '-1' marks the sender rather than an athlete; athletes use the starter
            // ids.
            if (e.absender)
                VarnoTest::exec(m, QStringLiteral("insert into webo_person (webo_id, name, vorname, plz, ort, email) "
                                                  "values ('-1', 'Wart', 'Willi', '33034', 'Brakel', 'wart@rv.example')"));
            for (const Starter &s : e.starter) {
                // One sheet per starter, with fixed head values: best score "150,20", set-up score
                // "160,50", place, year, checksum 4711 and "Nein" for a starting community.
                // takeoverOfMarkedStarters compares these one by one with the new sheet.
                VarnoTest::exec(m, QStringLiteral("insert into wertungsbogen (webo_id, weboname, diszi, bestl, datum, ort, "
                                                  "aufgestellt, jahr, geschlecht, musiktitel, musikstart, musik, "
                                                  "sportgemeinschaft, pruefsumme) values (?, ?, ?, '150,20', '2019-09-14', "
                                                  "'Hamm', '160,50', '2020-04-20', ?, 'Walzer', ?, ?, 'Nein', 4711)"),
                                {s.id, s.name, s.diszi, s.geschlecht, s.musikstart,
                                 s.musik.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(s.musik)});
                // webo_person.webo_id takes the id as text. The athlete name is the starter name
                // plus "-Fahrerin", which tests use to look up the created or updated person.
                const QString w = QString::number(s.id);
                VarnoTest::exec(m, QStringLiteral("insert into webo_person (webo_id, name, vorname, gebdat, strasse, plz, "
                                                  "ort, mobil, email, splizenz, istwettbewerb, istsportler, art, "
                                                  "geschlecht, stamm) values (?, ?, 'Lena', '2005-03-02', 'Weg 1', "
                                                  "'33034', 'Brakel', '0171', 'l@rv.example', 'GER1', 1, 1, 'S', "
                                                  "'weiblich', 'ja')"),
                                {w, s.name + QStringLiteral("-Fahrerin")});
                // Exercises at positions 1, 2 and 3. takeoverOfMarkedStarters expects only
                // "1001a@1" and "1001b@3" to arrive: the middle number is absent from the
                // installation, the others keep their stored positions, and no link row with a
                // null exercise is written.
                int pos = 1;
                for (const char *nr : {"1001a", "9999z", "1001b"})
                    VarnoTest::exec(m, QStringLiteral("insert into webo_uebung (webo_id, nr, reihenfolge, deutsch, pkt) "
                                                      "values (?, ?, ?, 'Text', '1,0')"),
                                    {s.id, QString::fromLatin1(nr), pos++});
            }
            // The connection is closed and its QSqlDatabase handle leaves scope before
            // removeDatabase. Removing a connection while a handle still refers to it leaves the
            // connection in use.
            m.close();
        }
        QSqlDatabase::removeDatabase(conn);
        // Backs the fixture up through the Firebird service manager into the .me5 format that the
        // list re-reads. The source database is then deleted, so only the backup stands for the
        // entry.
        const FbService::Result r = FbService::backup(QStringLiteral("service_mgr"), db, me5);
        if (!r.ok)
            qFatal("backup: %s", qPrintable(r.error));
        QFile::remove(db);
        return me5;
    }

    // Adds one sent-entry row to the main database. The sent time is parsed from "dd.MM.yyyy
    // hh:mm", and empty PDF or .me5 paths are stored as given, so a test can build rows with only
    // one of the two files.
    void meldung(const QString &me5, const QString &pdf, const QString &gesendet, const QString &betreff)
    {
        VarnoTest::exec(haupt(), QStringLiteral("insert into meldungen (absender, empfaenger, betreff, dateinamepdf, "
                                                "dateinameme5, gesendet) values ('RV', 'ausrichter@rv.example', ?, ?, ?, ?)"),
                        {betreff, pdf, me5, QDateTime::fromString(gesendet, QStringLiteral("dd.MM.yyyy hh:mm"))});
    }

    // Opens the list on its newest row and re-reads that row's entry file.
    void wiederEinlesen(const QString &me5)
    {
        // Leaves exactly one row, so the list opens on it and the re-read works on this file and
        // no other.
        VarnoTest::exec(haupt(), QStringLiteral("delete from meldungen"));
        meldung(me5, QString(), QStringLiteral("01.05.2020 10:00"), QStringLiteral("Meldung"));
        TFormMeldungen f;
        f.AktuellWebo = QStringLiteral("1");
        f.show();
        // Calling the slot runs the whole re-read synchronously. Every dialog it opens goes
        // through onModal, so the call returns after messages were recorded and the check dialog
        // was driven and closed.
        f.Meldedateime5Click();
    }

    // Collects the texts of recorded TFormFehler messages whose caption is exactly this one. The
    // '|' after the caption keeps "Einlesen Meldung" from matching "Einlesen - Meldung"; for
    // "Einlesen Meldung|Kein Starter markiert !!!" the result is "Kein Starter markiert !!!".
    QStringList meldungenMit(const QString &caption) const
    {
        QStringList r;
        for (const QString &m : m_meldungen)
            if (m.startsWith(caption + QLatin1Char('|')))
                r << m.mid(caption.size() + 1);
        return r;
    }

    // Row index of the starter with this sheet name in the dialog's list, or -1 if absent. Tests
    // look rows up by name because the list order differs from the file order: reviewShowsTheEntry
    // finds the second-written starter at row 0.
    static int zeileVon(TFormMeldungUeberpruefen *d, const QString &name)
    {
        for (int r = 0; r < d->IBQMWertungsbogen->rowCount(); ++r)
            if (d->Starter(r).weboname == name)
                return r;
        return -1;
    }

    // Moves the current index with NoUpdate, so the current starter changes without touching the
    // selection. Marks, and whatever the dialog derives from the current row such as the athlete
    // list, can then be checked separately.
    static void setzeZeile(TFormMeldungUeberpruefen *d, int row)
    {
        d->DBGridWertungsbogen->selectionModel()->setCurrentIndex(d->IBQMWertungsbogen->index(row, 1),
                                                                  QItemSelectionModel::NoUpdate);
    }

    // Number of sheets with this name in the main database: 0 means the starter was not taken
    // over, 1 means it was taken over or its old sheet was kept.
    int sheets(const QString &name) { return wert(QStringLiteral("select count(*) from wertungsbogen where weboname=?"), {name}).toInt(); }

    // A club entry XML from the valid sample: two starters, the first one's
    // athlete with this last name.
    QString xmlMeldung(const QString &nachname, const QString &name = QStringLiteral("xml.xml"))
    {
        // The valid sample ships with the sources; a missing file aborts the run because every XML
        // test builds on it.
        QFile f(QStringLiteral(VARNO_SOURCE_DIR "/tests/core/fixtures/kunstradmeldung_gueltig.xml"));
        if (!f.open(QIODevice::ReadOnly))
            qFatal("fixture missing");
        QString x = QString::fromUtf8(f.readAll());
        // Renames the sample's discipline to the one the legacy fixtures use, so the takeover
        // finds it in the installation.
        x.replace(QStringLiteral("1er Kunstradsport Frauen"), QStringLiteral("1er Kunstradfahren Frauen"));
        // a is the start of the first indented starter block. b lies past the last closing tag:
        // lastIndexOf points at its start, 10 characters cover "</Starter>" and 1 more goes one
        // character beyond. The span between them is copied as the second starter.
        const int a = x.indexOf(QStringLiteral("    <Starter>"));
        const int b = x.lastIndexOf(QStringLiteral("</Starter>")) + 11;
        QString zweiter = x.mid(a, b - a);
        // The copy gets its own full name and last name before the copy is inserted, so the
        // replacement two lines below reaches only the first starter's last name.
        zweiter.replace(QStringLiteral("Anna Schäfer"), QStringLiteral("Berta Bauer"))
            .replace(QStringLiteral("<Nachname>Schäfer<"), QStringLiteral("<Nachname>Bauer<"));
        x.insert(b, zweiter);
        // The wanted last name is HTML-escaped because it goes into XML text. With 60 'L's the
        // first starter exceeds the 30-character column, while the copied starter stays valid.
        x.replace(QStringLiteral("<Nachname>Schäfer<"), QStringLiteral("<Nachname>") + nachname.toHtmlEscaped() + QLatin1Char('<'));
        const QString datei = m_scratch + QLatin1Char('/') + name;
        QFile o(datei);
        // Truncate replaces a file of the same name left by an earlier call, since xmlEntryRefused
        // and the other XML tests write into the same folder.
        o.open(QIODevice::WriteOnly | QIODevice::Truncate);
        o.write(x.toUtf8());
        return datei;
    }

private slots:
    // Starts sound output only when this process is expected to have both a media backend and an
    // audio output. The child runs of the music tests lack one of them and skip this.
    void initTestCase()
    {
        if (!VarnoTest::withoutMediaBackEnd() && !VarnoTest::withoutAudioOutput()) {
            QString fehler;
            QVERIFY2(VarnoTest::startAudioOutput(&fehler), qPrintable(fehler));
            QVERIFY(!QMediaDevices::audioOutputs().isEmpty());
        }
        m_scratch = VarnoTest::scratchDir();
        m_dir = VarnoTest::makeProgramFolder(true, false);
        // Points the program at the test's folder and main database and fixes the catalogue
        // version to 2008, which every legacy fixture must match unless a test sets another.
        g_Ordner = m_dir;
        g_Datenbank = m_dir + QStringLiteral("varno.gdb");
        g_DBModus = QStringLiteral("0");
        g_Uebungsversion = QStringLiteral("2008");
        // What a re-read XML entry needs in the program folder.
        QDir().mkpath(m_dir + QStringLiteral("db"));
        QVERIFY(QFile::copy(QStringLiteral(VARNO_SQL_DIR "/varnome.sql"), m_dir + QStringLiteral("db/varnome.sql")));
        QVERIFY(QFile::copy(QStringLiteral(VARNO_SOURCE_DIR "/schemas/kunstradmeldung.xsd"),
                            m_dir + QStringLiteral("kunstradmeldung.xsd")));
        m_dm = new TDMVarnoIB;
        QString err;
        QVERIFY2(m_dm->VerbindeVarno(&err), qPrintable(err));
        Seams::install(&m_seams);
        // Answers every modal show. Error messages are recorded as "caption|text" and cancelled.
        // The overwrite question runs m_beiFrage first and then answers yes or no from m_ja. The
        // check dialog is driven through m_pruefen. Any other dialog is cancelled.
        m_seams.onModal = [this](QDialog *d) {
            const QString cls = QString::fromLatin1(d->metaObject()->className());
            if (cls == QLatin1String("TFormFehler")) {
                m_meldungen << d->windowTitle() + QLatin1Char('|') + static_cast<TFormFehler *>(d)->LFehler->text();
                return int(mrCancel);
            }
            if (cls == QLatin1String("TFormLoeschAbfrage")) {
                if (m_beiFrage)
                    m_beiFrage();
                return int(m_ja ? mrYes : mrNo);
            }
            if (cls == QLatin1String("TFormMeldungUeberpruefen")) {
                auto *p = static_cast<TFormMeldungUeberpruefen *>(d);
                m_pruefenGezeigt = true;
                // The modal show is replaced, so the dialog is shown here to make its widgets
                // visible and clickable for the callback.
                p->show();
                if (m_pruefen)
                    m_pruefen(p);
                // Closes the dialog the way a user's cancel would. Tests expect the entry database
                // connection closed and the music folder gone once this has happened.
                p->done(mrCancel);
                return int(mrCancel);
            }
            return int(mrCancel);
        };
    }

    // Each test starts with no recorded messages or shell calls, no callbacks, a yes answer and an
    // empty sent-entry list, so a test never sees what an earlier one left behind.
    void init()
    {
        m_meldungen.clear();
        m_seams.calls.clear();
        m_pruefen = nullptr;
        m_beiFrage = nullptr;
        m_pruefenGezeigt = false;
        m_ja = true;
        g_DBModus = QStringLiteral("0");
        VarnoTest::exec(haupt(), QStringLiteral("delete from meldungen"));
    }

    void cleanupTestCase()
    {
        Seams::install(nullptr);
        delete m_dm;
    }

    // Rows are inserted in the order middle, newest, oldest; the list is expected to show them by
    // sent time descending, with the cursor on the newest row, both buttons enabled and their '&'
    // accelerators.
    void sentEntriesNewestFirst()
    {
        meldung(QStringLiteral("/a.me5"), QString(), QStringLiteral("03.02.2021 09:00"), QStringLiteral("mittel"));
        meldung(QStringLiteral("/b.me5"), QString(), QStringLiteral("24.12.2022 18:00"), QStringLiteral("neu"));
        meldung(QStringLiteral("/c.me5"), QString(), QStringLiteral("01.01.2020 08:00"), QStringLiteral("alt"));
        TFormMeldungen f;
        f.show();
        QCOMPARE(f.windowTitle(), QStringLiteral("Versendete Meldungen"));
        QCOMPARE(f.IBQMeldungen->rowCount(), 3);
        QStringList betreff;
        for (int r = 0; r < 3; ++r)
            betreff << f.IBQMeldungen->wert(r, QStringLiteral("BETREFF")).toString();
        QCOMPARE(betreff, (QStringList{"neu", "mittel", "alt"}));
        QCOMPARE(f.DBGridMeldungen->zeile(), 0);
        QVERIFY(f.Meldebogen->isEnabled());
        QVERIFY(f.Meldedateime5->isEnabled());
        QCOMPARE(f.Meldebogen->text(), QStringLiteral("Melde&bogen"));
        QCOMPARE(f.Meldedateime5->text(), QStringLiteral("Melde&datei"));
    }

    // With no rows both buttons are disabled, and even the slots called directly must do nothing:
    // no shell call is recorded.
    void emptyListDisablesEverything()
    {
        TFormMeldungen f;
        f.show();
        QVERIFY(!f.Meldebogen->isEnabled());
        QVERIFY(!f.Meldedateime5->isEnabled());
        f.Meldedateime5Click();
        f.MeldebogenClick();
        QVERIFY(m_seams.calls.isEmpty());
    }

    // The newest row's PDF exists, so the button opens it through the url seam with its file URL.
    // The older row's PDF was never written: the click records no second url call and instead a
    // message naming the missing path.
    void entryFormPdfOpensThroughShell()
    {
        const QString pdf = m_scratch + QStringLiteral("/Verein_01052020.pdf");
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4");
        f.close();
        // This row has the later sent time, so it becomes row 0, the row the list opens on.
        meldung(QString(), pdf, QStringLiteral("01.05.2020 10:00"), QStringLiteral("da"));
        meldung(QString(), m_scratch + QStringLiteral("/weg.pdf"), QStringLiteral("01.04.2020 10:00"), QStringLiteral("weg"));
        TFormMeldungen d;
        d.show();
        d.Meldebogen->trigger();
        QCOMPARE(m_seams.callsOf(QStringLiteral("url")).size(), 1);
        QCOMPARE(m_seams.callsOf(QStringLiteral("url")).first().what, QUrl::fromLocalFile(pdf).toString());
        d.DBGridMeldungen->selectRow(1);
        d.MeldebogenClick();
        QCOMPARE(m_seams.callsOf(QStringLiteral("url")).size(), 1);
        QCOMPARE(meldungenMit(QStringLiteral("Hilfe   -   Meldung")),
                 QStringList{m_scratch + QStringLiteral("/weg.pdf ist NICHT vorhanden !!!")});
    }

    // A leftover entry database from an earlier entry must be deleted even when the chosen .me5 no
    // longer exists. No check dialog opens, and the busy cursor is not left set.
    void missingEntryFileRemovesOldEntryDatabase()
    {
        QFile alt(Meldungsdatenbank::Datei());
        QVERIFY(alt.open(QIODevice::WriteOnly));
        alt.write("vorige Meldung");
        alt.close();
        wiederEinlesen(m_scratch + QStringLiteral("/verschoben.me5"));
        QCOMPARE(meldungenMit(QStringLiteral("Anzeigen - Meldung")), QStringList{"Meldedatei ist NICHT vorhanden !"});
        QVERIFY(!QFile::exists(Meldungsdatenbank::Datei()));
        QVERIFY(!m_pruefenGezeigt);
        QVERIFY(!QApplication::overrideCursor());
    }

    void malformedBackupIsReported_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("inhalt");
        // Three unreadable inputs: 70000 bytes of 'x' named .me5, an empty .me5, and a text file
        // with another extension.
        QTest::newRow("garbage .me5") << "kaputt.me5" << QByteArray(70000, 'x');
        QTest::newRow("empty file") << "leer.me5" << QByteArray();
        QTest::newRow("other extension") << "meldung.txt" << QByteArray("Kunstradmeldung");
    }
    // Each bad file must yield exactly one read error and no check dialog. It leaves no entry
    // database, the same sheet count as before and the same installation logo.
    void malformedBackupIsReported()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, inhalt);
        const QString datei = m_scratch + QLatin1Char('/') + name;
        QFile f(datei);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(inhalt);
        f.close();
        const int vorher = wert(QStringLiteral("select count(*) from wertungsbogen")).toInt();
        const QVariant logo = wert(QStringLiteral("select logo from allgemein"));
        wiederEinlesen(datei);
        QCOMPARE(meldungenMit(QStringLiteral("Einlesen Meldung")), QStringList{"Datei konnte NICHT gelesen werden!!!"});
        QVERIFY(!m_pruefenGezeigt);
        QVERIFY(!QFile::exists(Meldungsdatenbank::Datei()));
        QCOMPARE(wert(QStringLiteral("select count(*) from wertungsbogen")).toInt(), vorher);
        QCOMPARE(wert(QStringLiteral("select logo from allgemein")), logo);
        QVERIFY(!QApplication::overrideCursor());
    }

    // The file's catalogue version 2000 differs from the installation's 2008; the message names
    // both. The entry database must be removed and its connection closed before any dialog opens.
    void otherCatalogueVersionIsRefused()
    {
        Eintrag e;
        e.version = QStringLiteral("2000");
        e.starter = {st(1, QStringLiteral("Alt, Anna"), QStringLiteral("1er Kunstradfahren Frauen"))};
        wiederEinlesen(legacy(e));
        QCOMPARE(meldungenMit(QStringLiteral("Varno Melde-Daten - Fehler")),
                 QStringList{"Die Übungsverzeichnisse stimmen NICHT überein!   Meldedatei ist: 2000 Varno ist: 2008"});
        QVERIFY(!m_pruefenGezeigt);
        QVERIFY(!QFile::exists(Meldungsdatenbank::Datei()));
        QVERIFY(!DMVarnoIB->IBDBVarnoMel().isOpen());
    }

    // The check dialog is expected to show the head values of allgemein and datenaustausch, the
    // sender's email on a green background, the validity date of catalogue 2008, and two starters
    // with only row 0 marked.
    void reviewShowsTheEntry()
    {
        Eintrag e;
        e.starter = {st(2, QStringLiteral("Zeller, Zoe"), QStringLiteral("1er Kunstradfahren Frauen")),
                     st(1, QStringLiteral("Berg, Bea"), QStringLiteral("1er Kunstradfahren Frauen"))};
        const QString me5 = legacy(e);
        m_pruefen = [&](TFormMeldungUeberpruefen *d) {
            // The window title carries the path of the file being read.
            QCOMPARE(d->windowTitle(), QStringLiteral("Meldung Einlesen   ---   ") + me5);
            QCOMPARE(d->DBWettbewerb->text(), QStringLiteral("Pokal"));
            QCOMPARE(d->DBVerein->text(), QStringLiteral("RV Absender"));
            QCOMPARE(d->DBVersion->text(), QStringLiteral("2008"));
            QCOMPARE(d->DBDatum->text(), QStringLiteral("20.04.2020"));
            QCOMPARE(d->DBTVersion->text(), QStringLiteral("5.0.1.2"));
            QCOMPARE(d->LAbsender->text(), QStringLiteral("Absender: wart@rv.example"));
            QCOMPARE(d->LAbsender->palette().color(QPalette::Window), QColor(0, 255, 0));
            QCOMPARE(d->GueltigDatumText(), QStringLiteral("01.01.2008"));
            QCOMPARE(d->IBQMWertungsbogen->rowCount(), 2);
            QCOMPARE(d->Starter(0).weboname, QStringLiteral("Berg, Bea"));
            QCOMPARE(d->MarkierteZeilen(), QList<int>{0});
            QVERIFY(d->BitBtnEinlesen->isEnabled());
            QVERIFY(d->SBMusik->isEnabled());
            // The athletes follow the current starter.
            QCOMPARE(d->IBQSportlerinMeldung->rowCount(), 1);
            QCOMPARE(d->IBQSportlerinMeldung->wert(0, QStringLiteral("NAME")).toString(), QStringLiteral("Berg, Bea-Fahrerin"));
            // After moving to row 1, the athlete list must switch to that starter's athlete.
            setzeZeile(d, 1);
            QCOMPARE(d->IBQSportlerinMeldung->wert(0, QStringLiteral("NAME")).toString(), QStringLiteral("Zeller, Zoe-Fahrerin"));
            // The popup leaves only the starter under the cursor marked.
            d->SBMarkierenClick();
            QCOMPARE(d->MarkierteZeilen().size(), 2);
            setzeZeile(d, 1);
            d->PMMeldungPopup();
            QCOMPARE(d->MarkierteZeilen(), QList<int>{1});
            d->SBDemarkierenClick();
            QVERIFY(d->MarkierteZeilen().isEmpty());
        };
        wiederEinlesen(me5);
        QVERIFY(m_pruefenGezeigt);
        // Checked after the callback, once onModal has closed the dialog.
        QVERIFY(!DMVarnoIB->IBDBVarnoMel().isOpen()); // closed with the dialog
        QVERIFY(!QApplication::overrideCursor());
    }

    // An entry without a sender row and with the older allgemein layout must still show its head
    // and take over its one starter.
    void withoutSenderAndSevenColumns()
    {
        Eintrag e;
        e.absender = false;
        e.siebenSpalten = true;
        e.starter = {st(1, QStringLiteral("Ohne, Olga"), QStringLiteral("1er Kunstradfahren Frauen"))};
        m_pruefen = [&](TFormMeldungUeberpruefen *d) {
            QCOMPARE(d->LAbsender->text(), QStringLiteral("Kein Absender in Meldedatei"));
            QCOMPARE(d->LAbsender->palette().color(QPalette::Window), QColor(Qt::red));
            // The count is read from the open entry database while the dialog is shown, so it
            // reflects the older layout after the four columns were dropped.
            QCOMPARE(Meldungsdatenbank::SpaltenAllgemein(DMVarnoIB->IBDBVarnoMel()), 8);
            QCOMPARE(d->DBVerein->text(), QStringLiteral("RV Alt"));
            d->BitBtnEinlesenClick();
        };
        wiederEinlesen(legacy(e));
        QVERIFY(m_pruefenGezeigt);
        QCOMPARE(sheets(QStringLiteral("Ohne, Olga")), 1);
    }

    // Three starters with two of them marked. After the takeover only the unmarked one stays
    // listed, the count message says two sheets, and the unmarked one gets no sheet.
    void takeoverOfMarkedStarters()
    {
        // The installation logo is cleared first, so its later value can only have come from the
        // entry.
        VarnoTest::exec(haupt(), QStringLiteral("update allgemein set logo=null"));
        Eintrag e;
        Starter anna = st(1, QStringLiteral("Takeover, Anna"), QStringLiteral("1er Kunstradfahren Frauen"));
        anna.musik = Musik;
        Starter bert = st(2, QStringLiteral("Takeover, Bert"), QStringLiteral("1er Kunstradfahren Männer"));
        bert.geschlecht = QStringLiteral("männlich");
        bert.musikstart = QStringLiteral("unbekannt");
        Starter carl = st(3, QStringLiteral("Takeover, Carl"), QStringLiteral("1er Kunstradfahren Männer"));
        e.starter = {anna, bert, carl};
        m_pruefen = [&](TFormMeldungUeberpruefen *d) {
            // Clearing first leaves exactly the two marked rows, whatever the dialog marked when
            // it opened.
            d->SBDemarkierenClick();
            d->Markiere(zeileVon(d, anna.name));
            d->Markiere(zeileVon(d, bert.name));
            d->BitBtnEinlesenClick();
            QCOMPARE(d->IBQMWertungsbogen->rowCount(), 1);
            QCOMPARE(d->Starter(0).weboname, carl.name);
        };
        wiederEinlesen(legacy(e));
        QCOMPARE(meldungenMit(QStringLiteral("Einlesen - Meldung")), QStringList{"2 Wertungsbogen wurden eingelesen!!!"});
        QCOMPARE(sheets(carl.name), 0);

        // The first starter's new sheet is looked up by name, and its head is compared column by
        // column with the values legacy() wrote.
        const QString id = wert(QStringLiteral("select webo_id from wertungsbogen where weboname=?"), {anna.name}).toString();
        QSqlQuery q(haupt());
        q.prepare(QStringLiteral("select w.diszi_id, d.text, g.auspraegung, m.musikstart, w.bestl, w.aufgestellt, w.datum, "
                                 "w.jahr, w.ort, w.aktuell, w.pruefsumme, w.sportgemeinschaft, w.musik, w.musiktitel "
                                 "from wertungsbogen w join disziplin d on d.diszi_id=w.diszi_id "
                                 "left join geschlecht g on g.geschlecht_id=w.geschlecht "
                                 "left join musikzeichen m on m.musikzeichen_id=w.musikzeichen_id where w.webo_id=?"));
        q.addBindValue(id.toInt());
        QVERIFY(q.exec() && q.next());
        QCOMPARE(q.value(1).toString(), anna.diszi);
        QCOMPARE(q.value(2).toString(), QStringLiteral("weiblich"));
        QCOMPARE(q.value(3).toString(), QStringLiteral("Aufsitzen"));
        QCOMPARE(q.value(4).toString(), QStringLiteral("150,20"));
        QCOMPARE(q.value(5).toString(), QStringLiteral("160,50"));
        QCOMPARE(q.value(6).toDate(), QDate(2019, 9, 14));
        QCOMPARE(q.value(7).toDate(), QDate(2020, 4, 20));
        QCOMPARE(q.value(8).toString(), QStringLiteral("Hamm"));
        // The taken-over sheet is expected to be current ("1").
        QCOMPARE(q.value(9).toString(), QStringLiteral("1"));
        QCOMPARE(q.value(10).toInt(), 4711);
        QCOMPARE(q.value(11).toString(), QStringLiteral("Nein"));
        QCOMPARE(q.value(12).toByteArray(), Musik);
        QCOMPARE(q.value(13).toString(), QStringLiteral("Walzer"));

        // Bert: a music start the installation does not know stays empty.
        QVERIFY(wert(QStringLiteral("select musikzeichen_id from wertungsbogen where weboname=?"), {bert.name}).isNull());
        QCOMPARE(wert(QStringLiteral("select g.auspraegung from wertungsbogen w join geschlecht g on "
                                     "g.geschlecht_id=w.geschlecht where w.weboname=?"), {bert.name}).toString(),
                 QStringLiteral("männlich"));

        // Exercises at the period's start, their stored positions; an unknown number is left out.
        QSqlQuery u(haupt());
        u.prepare(QStringLiteral("select u.nr, wu.reihenfolge from webo_uebung wu join uebung u on u.uebung_id=wu.uebung_id "
                                 "where wu.webo_id=? order by wu.reihenfolge"));
        u.addBindValue(id.toInt());
        QVERIFY(u.exec());
        QStringList uebungen;
        while (u.next())
            uebungen << u.value(0).toString() + QLatin1Char('@') + u.value(1).toString();
        QCOMPARE(uebungen, (QStringList{"1001a@1", "1001b@3"}));
        QCOMPARE(wert(QStringLiteral("select count(*) from webo_uebung where webo_id=? and uebung_id is null"), {id.toInt()}).toInt(), 0);

        // The athlete is a new person with the legacy file's values, linked as regular.
        QSqlQuery p(haupt());
        p.prepare(QStringLiteral("select p.gebdat, p.mobil, p.istsportler, p.art, g.auspraegung, wp.stamm from webo_person wp "
                                 "join person p on p.person_id=wp.person_id left join geschlecht g on "
                                 "g.geschlecht_id=p.geschlecht where wp.webo_id=?"));
        p.addBindValue(id.toInt());
        QVERIFY(p.exec() && p.next());
        QCOMPARE(p.value(0).toDate(), QDate(2005, 3, 2));
        QCOMPARE(p.value(1).toString(), QStringLiteral("0171"));
        QCOMPARE(p.value(2).toString(), QStringLiteral("1"));
        QCOMPARE(p.value(3).toString(), QStringLiteral("S"));
        QCOMPARE(p.value(4).toString(), QStringLiteral("weiblich"));
        QCOMPARE(p.value(5).toString(), QStringLiteral("ja"));
        QVERIFY(!p.next());

        // The entry's logo became the installation's.
        QCOMPARE(wert(QStringLiteral("select logo from allgemein")).toByteArray(), Logo);
    }

    // A person whose name equals the athlete's name already exists. The takeover must update it
    // instead of adding a second one: place and mobile come from the file, istveranstalter stays
    // "1", and exactly one link is written.
    void knownPersonIsUpdatedNotAdded()
    {
        VarnoTest::exec(haupt(), QStringLiteral("insert into person (name, vorname, ort, mobil, istveranstalter) values "
                                                "('Bekannt, Bea-Fahrerin', 'Lena', 'Alt', '0000', '1')"));
        Eintrag e;
        e.starter = {st(1, QStringLiteral("Bekannt, Bea"), QStringLiteral("1er Kunstradfahren Frauen"))};
        m_pruefen = [](TFormMeldungUeberpruefen *d) { d->BitBtnEinlesenClick(); };
        wiederEinlesen(legacy(e));
        QCOMPARE(wert(QStringLiteral("select count(*) from person where name='Bekannt, Bea-Fahrerin'")).toInt(), 1);
        QCOMPARE(wert(QStringLiteral("select ort from person where name='Bekannt, Bea-Fahrerin'")).toString(), QStringLiteral("Brakel"));
        QCOMPARE(wert(QStringLiteral("select mobil from person where name='Bekannt, Bea-Fahrerin'")).toString(), QStringLiteral("0171"));
        QCOMPARE(wert(QStringLiteral("select istveranstalter from person where name='Bekannt, Bea-Fahrerin'")).toString(), QStringLiteral("1"));
        QCOMPARE(wert(QStringLiteral("select count(*) from webo_person wp join wertungsbogen w on w.webo_id=wp.webo_id "
                                     "where w.weboname='Bekannt, Bea'")).toInt(), 1);
    }

    // Two runs over the same starter name, answering yes or no to the overwrite question.
    void overwriteAnswer_data()
    {
        QTest::addColumn<bool>("ja");
        QTest::newRow("yes replaces the old sheet") << true;
        QTest::newRow("no keeps it, starter stays listed") << false;
    }
    // A sheet with the starter's name already exists. A double click takes the current starter:
    // yes replaces the old sheet (old id gone, best score from the file, list empty), no keeps it
    // (best score "1,00", starter still listed). Either way exactly one sheet carries the name.
    void overwriteAnswer()
    {
        QFETCH(bool, ja);
        const QString name = ja ? QStringLiteral("Doppelt, Ja") : QStringLiteral("Doppelt, Nein");
        // Two names, one per row, so the second run does not see the first run's sheet.
        VarnoTest::exec(haupt(), QStringLiteral("insert into wertungsbogen (weboname, bestl, aktuell) values (?, '1,00', '1')"), {name});
        const int alt = wert(QStringLiteral("select webo_id from wertungsbogen where weboname=?"), {name}).toInt();
        m_ja = ja;
        Eintrag e;
        e.starter = {st(1, name, QStringLiteral("1er Kunstradfahren Frauen"))};
        int rest = -1;
        m_pruefen = [&](TFormMeldungUeberpruefen *d) {
            d->DBGridWertungsbogenDblClick();
            rest = d->IBQMWertungsbogen->rowCount();
        };
        wiederEinlesen(legacy(e));
        QCOMPARE(sheets(name), 1);
        QCOMPARE(rest, ja ? 0 : 1);
        QCOMPARE(wert(QStringLiteral("select count(*) from wertungsbogen where webo_id=?"), {alt}).toInt(), ja ? 0 : 1);
        QCOMPARE(wert(QStringLiteral("select bestl from wertungsbogen where weboname=?"), {name}).toString(),
                 ja ? QStringLiteral("150,20") : QStringLiteral("1,00"));
        // A double click takes over without the count message.
        QVERIFY(meldungenMit(QStringLiteral("Einlesen - Meldung")).isEmpty());
    }

    // In a run the overwrite question shows that starter's athlete, whichever
    // starters went before it.
    void overwriteQuestionShowsItsAthletes()
    {
        const QString name = QStringLiteral("Zeller, Zoe");
        VarnoTest::exec(haupt(), QStringLiteral("insert into wertungsbogen (weboname, bestl, aktuell) values (?, '1,00', '1')"), {name});
        Eintrag e;
        e.starter = {st(2, name, QStringLiteral("1er Kunstradfahren Frauen")),
                     st(1, QStringLiteral("Berg, Bea"), QStringLiteral("1er Kunstradfahren Frauen"))};
        QStringList gezeigt;
        m_pruefen = [&](TFormMeldungUeberpruefen *d) {
            // Captures the dialog by value and the list by reference, and reads the athlete list
            // at the moment the overwrite question is shown.
            m_beiFrage = [&, d] {
                for (int r = 0; r < d->IBQSportlerinMeldung->rowCount(); ++r)
                    gezeigt << d->IBQSportlerinMeldung->wert(r, QStringLiteral("NAME")).toString();
            };
            d->SBMarkierenClick();
            d->BitBtnEinlesenClick();
            QCOMPARE(d->IBQMWertungsbogen->rowCount(), 0);
        };
        wiederEinlesen(legacy(e));
        // Cleared right after the re-read because the lambda refers to this test's locals.
        m_beiFrage = nullptr;
        QCOMPARE(gezeigt, QStringList{QStringLiteral("Zeller, Zoe-Fahrerin")});
    }

    // The starter's discipline is absent from the installation. The takeover must name that, keep
    // the starter listed and leave the existing sheet of that name as it is.
    void missingDisciplineKeepsOldSheet()
    {
        const QString name = QStringLiteral("Falsch, Fritz");
        VarnoTest::exec(haupt(), QStringLiteral("insert into wertungsbogen (weboname, aktuell) values (?, '1')"), {name});
        Eintrag e;
        e.starter = {st(1, name, QStringLiteral("Gibt es nicht"))};
        int rest = -1;
        m_pruefen = [&](TFormMeldungUeberpruefen *d) {
            d->BitBtnEinlesenClick();
            rest = d->IBQMWertungsbogen->rowCount();
        };
        wiederEinlesen(legacy(e));
        QCOMPARE(meldungenMit(QStringLiteral("Einlesen   ---   Meldung")), QStringList{"Disziplin existiert NICHT !!!"});
        QCOMPARE(rest, 1);
        QCOMPARE(sheets(name), 1);
    }

    // Name and discipline are changed in the dialog before the takeover. The sheet must carry the
    // new name and the installation's discipline, and none may exist under the old name.
    void renamedAndRediscipledStarter()
    {
        Eintrag e;
        e.starter = {st(1, QStringLiteral("Umbenannt, Alt"), QStringLiteral("Gibt es nicht"))};
        m_pruefen = [](TFormMeldungUeberpruefen *d) {
            d->SetzeStartername(0, QStringLiteral("Umbenannt, Neu"));
            d->SetzeDisziplin(0, QStringLiteral("1er Kunstradfahren Männer"));
            d->BitBtnEinlesenClick();
        };
        wiederEinlesen(legacy(e));
        QCOMPARE(sheets(QStringLiteral("Umbenannt, Alt")), 0);
        QCOMPARE(wert(QStringLiteral("select d.text from wertungsbogen w join disziplin d on d.diszi_id=w.diszi_id "
                                     "where w.weboname='Umbenannt, Neu'")).toString(),
                 QStringLiteral("1er Kunstradfahren Männer"));
    }

    // Nothing marked: the takeover says so and writes no sheet, yet the entry's logo still becomes
    // the installation's. After the click row 0 is expected to be marked again.
    void nothingMarkedStillTakesTheLogo()
    {
        VarnoTest::exec(haupt(), QStringLiteral("update allgemein set logo=null"));
        Eintrag e;
        e.starter = {st(1, QStringLiteral("Unmarkiert, Uta"), QStringLiteral("1er Kunstradfahren Frauen"))};
        m_pruefen = [](TFormMeldungUeberpruefen *d) {
            d->SBDemarkierenClick();
            d->BitBtnEinlesenClick();
            QCOMPARE(d->MarkierteZeilen(), QList<int>{0});
        };
        wiederEinlesen(legacy(e));
        QCOMPARE(meldungenMit(QStringLiteral("Einlesen Meldung")), QStringList{"Kein Starter markiert !!!"});
        QCOMPARE(wert(QStringLiteral("select logo from allgemein")).toByteArray(), Logo);
        QCOMPARE(sheets(QStringLiteral("Unmarkiert, Uta")), 0);
    }

    void failedTakeoverLeavesNothingBehind()
    {
        // The athlete link fails: sheet, exercises and persons go back with it.
        VarnoTest::exec(haupt(), QStringLiteral("create exception kein_link 'kein Link'"));
        // The trigger refuses every insert into webo_person, so the athlete link fails after the
        // sheet and exercises were written. The old sheet must keep its id, and no person or
        // orphaned exercise may remain.
        VarnoTest::exec(haupt(), QStringLiteral("create trigger webo_person_sperre for webo_person before insert as "
                                                "begin exception kein_link; end"));
        const QString name = QStringLiteral("Atomar, Alma");
        VarnoTest::exec(haupt(), QStringLiteral("insert into wertungsbogen (weboname, aktuell) values (?, '1')"), {name});
        const int alt = wert(QStringLiteral("select webo_id from wertungsbogen where weboname=?"), {name}).toInt();
        Eintrag e;
        e.starter = {st(1, name, QStringLiteral("1er Kunstradfahren Frauen"))};
        int rest = -1;
        m_pruefen = [&](TFormMeldungUeberpruefen *d) {
            d->BitBtnEinlesenClick();
            rest = d->IBQMWertungsbogen->rowCount();
        };
        wiederEinlesen(legacy(e));
        // Trigger and exception are dropped right after the re-read, so later tests can link
        // athletes again.
        VarnoTest::exec(haupt(), QStringLiteral("drop trigger webo_person_sperre"));
        VarnoTest::exec(haupt(), QStringLiteral("drop exception kein_link"));
        const QStringList abgelehnt = meldungenMit(QStringLiteral("Einlesen   ---   Meldung"));
        QCOMPARE(abgelehnt.size(), 1);
        // The message's first line names the starter, and the following text must contain the
        // trigger's exception text. No count message may appear, since nothing was taken over.
        QCOMPARE(abgelehnt.first().section(QLatin1Char('\n'), 0, 0), name + QStringLiteral(" konnte NICHT eingelesen werden !!!"));
        QVERIFY2(abgelehnt.first().section(QLatin1Char('\n'), 1).contains(QStringLiteral("kein Link")), qPrintable(abgelehnt.first()));
        QVERIFY(meldungenMit(QStringLiteral("Einlesen - Meldung")).isEmpty());
        QCOMPARE(rest, 1);
        QCOMPARE(wert(QStringLiteral("select webo_id from wertungsbogen where weboname=?"), {name}).toInt(), alt);
        QCOMPARE(wert(QStringLiteral("select count(*) from person where name=?"), {name + QStringLiteral("-Fahrerin")}).toInt(), 0);
        QCOMPARE(wert(QStringLiteral("select count(*) from webo_uebung wu where not exists (select 1 from wertungsbogen w "
                                     "where w.webo_id=wu.webo_id)")).toInt(), 0);
    }

    // A person of the address book whose row another client holds: the
    // starter is refused with its name and, on the line below, the German
    // reason; nothing of it is written, and it stays in the list.
    void heldRowGivesTheReason()
    {
        // A person with the athlete's name exists, so the takeover must update it and runs into a
        // row lock held by the second connection below.
        const QString name = QStringLiteral("Schäfer, Lea");
        const QString sportlerin = name + QStringLiteral("-Fahrerin");
        VarnoTest::exec(haupt(), QStringLiteral("insert into person (name, vorname, ort) values (?, 'Lena', 'Alt')"), {sportlerin});
        Eintrag e;
        e.starter = {st(1, name, QStringLiteral("1er Kunstradfahren Frauen"))};
        const QString me5 = legacy(e);
        int rest = -1;
        {
            // The other client: an attachment of its own, its change not committed.
            QSqlDatabase anderer = VarnoTest::openEmbedded(g_Datenbank, QStringLiteral("anderer"));
            QVERIFY(anderer.isOpen());
            // The update runs in an open transaction that is never committed, so the row stays
            // locked for the whole re-read.
            QVERIFY(anderer.transaction());
            QSqlQuery q(anderer);
            QVERIFY(q.prepare(QStringLiteral("update person set ort='Halter' where name=?")));
            q.addBindValue(sportlerin);
            QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
            m_pruefen = [&](TFormMeldungUeberpruefen *d) {
                d->BitBtnEinlesenClick();
                rest = d->IBQMWertungsbogen->rowCount();
            };
            wiederEinlesen(me5);
            // The query is finished before the rollback, so the rollback can undo the update and
            // the place is still "Alt" afterwards.
            q.finish();
            anderer.rollback();
            anderer.close();
        }
        // Called after the block, when the anderer handle no longer exists.
        QSqlDatabase::removeDatabase(QStringLiteral("anderer"));
        // The reason expected on the second line is exactly the text DbError gives for a lock
        // conflict.
        QCOMPARE(meldungenMit(QStringLiteral("Einlesen   ---   Meldung")),
                 QStringList{name + QStringLiteral(" konnte NICHT eingelesen werden !!!\n")
                             + DbError::reason(DbError::Kind::LockConflict)});
        QVERIFY(meldungenMit(QStringLiteral("Einlesen - Meldung")).isEmpty());
        QCOMPARE(rest, 1);
        QCOMPARE(sheets(name), 0);
        QCOMPARE(wert(QStringLiteral("select ort from person where name=?"), {sportlerin}).toString(), QStringLiteral("Alt"));
    }

    // Three starters in one run, the middle one refused by the database after
    // its sheet and exercises were written: nothing of it stays, the others
    // are taken over, and no transaction is left open.
    void middleStarterFailsOthersAreTaken()
    {
        // The trigger refuses only the middle starter's athlete, after that starter's sheet and
        // exercises were already written.
        VarnoTest::exec(haupt(), QStringLiteral("create exception keine_person 'keine Person'"));
        VarnoTest::exec(haupt(), QStringLiteral("create trigger person_sperre for person before insert as begin "
                                                "if (new.name = 'Mitte, Mia-Fahrerin') then exception keine_person; end"));
        Eintrag e;
        const QString mitte = QStringLiteral("Mitte, Mia");
        e.starter = {st(1, QStringLiteral("Vorne, Vera"), QStringLiteral("1er Kunstradfahren Frauen")),
                     st(2, mitte, QStringLiteral("1er Kunstradfahren Frauen")),
                     st(3, QStringLiteral("Zuletzt, Zora"), QStringLiteral("1er Kunstradfahren Frauen"))};
        QStringList rest;
        m_pruefen = [&](TFormMeldungUeberpruefen *d) {
            d->SBMarkierenClick();
            d->BitBtnEinlesenClick();
            for (int r = 0; r < d->IBQMWertungsbogen->rowCount(); ++r)
                rest << d->Starter(r).weboname;
        };
        wiederEinlesen(legacy(e));
        VarnoTest::exec(haupt(), QStringLiteral("drop trigger person_sperre"));
        VarnoTest::exec(haupt(), QStringLiteral("drop exception keine_person"));
        const QStringList abgelehnt = meldungenMit(QStringLiteral("Einlesen   ---   Meldung"));
        QCOMPARE(abgelehnt.size(), 1);
        QCOMPARE(abgelehnt.first().section(QLatin1Char('\n'), 0, 0), mitte + QStringLiteral(" konnte NICHT eingelesen werden !!!"));
        QVERIFY2(abgelehnt.first().section(QLatin1Char('\n'), 1).contains(QStringLiteral("keine Person")), qPrintable(abgelehnt.first()));
        QCOMPARE(meldungenMit(QStringLiteral("Einlesen - Meldung")), QStringList{"2 Wertungsbogen wurden eingelesen!!!"});
        // Only the refused starter stays listed; the other two get one sheet and one athlete link
        // each, and no orphaned exercise remains.
        QCOMPARE(rest, QStringList{mitte});
        QCOMPARE(sheets(QStringLiteral("Vorne, Vera")), 1);
        QCOMPARE(sheets(QStringLiteral("Zuletzt, Zora")), 1);
        QCOMPARE(sheets(mitte), 0);
        QCOMPARE(wert(QStringLiteral("select count(*) from webo_uebung wu where not exists (select 1 from wertungsbogen w "
                                     "where w.webo_id=wu.webo_id)")).toInt(), 0);
        QCOMPARE(wert(QStringLiteral("select count(*) from webo_person wp join wertungsbogen w on w.webo_id=wp.webo_id "
                                     "where w.weboname in ('Vorne, Vera', 'Zuletzt, Zora')")).toInt(), 2);

        // Twenty cheap queries advance the next transaction number. A transaction left open by the
        // failed starter would hold oldest_active back, so the gap would exceed 10.
        for (int i = 0; i < 20; ++i)
            wert(QStringLiteral("select 1 from rdb$database"));
        QSqlQuery q(haupt());
        QVERIFY(q.exec(QStringLiteral("select mon$oldest_active, mon$next_transaction from mon$database")) && q.next());
        QVERIFY2(q.value(1).toLongLong() - q.value(0).toLongLong() <= 10,
                 qPrintable(QStringLiteral("oldest active %1, next %2").arg(q.value(0).toLongLong()).arg(q.value(1).toLongLong())));
    }

    // A sent XML entry is read into a fresh entry database, reviewed, and the
    // database is gone when the review closes. A value longer than its column
    // refuses only its starter, naming the field; the next one is still offered.
    void xmlEntryWithOverlongName()
    {
        // 60 characters against a 30-character column, so the first starter must be refused with
        // the field name and the full value in the message.
        const QString lang = QString(60, QLatin1Char('L'));
        // A leftover entry database from an earlier entry; the XML read must replace it with a
        // fresh one and remove that one when the dialog closes.
        QFile alt(Meldungsdatenbank::Datei());
        QVERIFY(alt.open(QIODevice::WriteOnly));
        alt.write("vorige Meldung");
        alt.close();
        QStringList liste;
        bool datenbankDa = false;
        m_pruefen = [&](TFormMeldungUeberpruefen *d) {
            // Checked while the dialog is shown, since the entry database is expected to exist
            // only during that time.
            datenbankDa = QFile::exists(Meldungsdatenbank::Datei()) && DMVarnoIB->IBDBVarnoMel().isOpen();
            QCOMPARE(d->DBTVersion->text(), QStringLiteral("XML"));
            QCOMPARE(d->DBDatum->text(), QStringLiteral("14.03.2025"));
            QCOMPARE(d->DBTagOrt->text(), QStringLiteral("2025-04-05 in Brakel"));
            QCOMPARE(d->LAbsender->text(), QStringLiteral("Absender: info@example.test"));
            for (int r = 0; r < d->IBQMWertungsbogen->rowCount(); ++r)
                liste << d->Starter(r).weboname;
            // Clicked through findChild by object name, so the real buttons and their connections
            // are exercised rather than the slots.
            d->findChild<QToolButton *>(QStringLiteral("SBMarkieren"))->click();
            d->findChild<QPushButton *>(QStringLiteral("BitBtnEinlesen"))->click();
            // Separates the list before the takeover from the list after it: before, both
            // starters; after, only the refused one.
            liste << QStringLiteral("|");
            for (int r = 0; r < d->IBQMWertungsbogen->rowCount(); ++r)
                liste << d->Starter(r).weboname;
        };
        wiederEinlesen(xmlMeldung(lang));
        QVERIFY2(m_pruefenGezeigt, qPrintable(m_meldungen.join(QLatin1Char('\n'))));
        QVERIFY(datenbankDa);
        QCOMPARE(liste, (QStringList{"Anna Schäfer", "Berta Bauer", "|", "Anna Schäfer"}));
        QCOMPARE(meldungenMit(QStringLiteral("Einlesen   ---   Meldung")),
                 QStringList{QStringLiteral("Anna Schäfer: Nachname ist länger als 30 Zeichen (\"") + lang
                             + QStringLiteral("\") !!!")});
        QCOMPARE(meldungenMit(QStringLiteral("Einlesen - Meldung")), QStringList{"1 Wertungsbogen wurde eingelesen!!!"});
        QCOMPARE(sheets(QStringLiteral("Anna Schäfer")), 0);
        QCOMPARE(sheets(QStringLiteral("Berta Bauer")), 1);
        // No person may have been written for the refused starter.
        QCOMPARE(wert(QStringLiteral("select count(*) from person where name starting with 'LLLL'")).toInt(), 0);
        // The starter's letter "w" is a gender of the installation.
        QCOMPARE(wert(QStringLiteral("select g.auspraegung from wertungsbogen w join geschlecht g on "
                                     "g.geschlecht_id=w.geschlecht where w.weboname='Berta Bauer'")).toString(),
                 QStringLiteral("weiblich"));
        QVERIFY(!QFile::exists(Meldungsdatenbank::Datei()));
        QVERIFY(!DMVarnoIB->IBDBVarnoMel().isOpen());
        QVERIFY(!QApplication::overrideCursor());
    }

    // What the re-read of a sent XML entry keeps of a starter's head, in the
    // entry database and on the new sheet: the year is the date the entry was
    // written (Meldedatum), not the competition date; the score-report address
    // and the club of a starting community are kept, so that the sheet
    // entered again carries them on.
    void xmlEntryHeadFields_data()
    {
        // Each row names a column of wertungsbogen and its expected text. The value is read once
        // from the entry database during the dialog and once from the main database after the
        // takeover, and both must match.
        QTest::addColumn<QString>("feld");
        QTest::addColumn<QString>("erwartet");
        QTest::newRow("Emailwertungsbericht: kept") << "EMAIL" << "anna@example.test";
        QTest::newRow("VereinStarter: kept") << "VEREINSPORTGEMEINSCHAFT" << "RV Team";
        QTest::newRow("JAHR: the Meldedatum") << "JAHR" << "14.03.2025";
    }
    void xmlEntryHeadFields()
    {
        QFETCH(QString, feld);
        QFETCH(QString, erwartet);
        const QString datei = xmlMeldung(QStringLiteral("Schäfer"));
        {
            QFile f(datei);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QString x = QString::fromUtf8(f.readAll());
            f.close();
            QVERIFY(x.contains(QStringLiteral("<Emailwertungsbericht>anna@example.test</Emailwertungsbericht>")));
            QVERIFY(x.contains(QStringLiteral("<Wettbewerbsdatum>2025-04-05</Wettbewerbsdatum>")));
            // The sample's empty club element is filled, so the club of a starting community has a
            // value to keep.
            x.replace(QStringLiteral("<VereinStarter></VereinStarter>"), QStringLiteral("<VereinStarter>RV Team</VereinStarter>"));
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(x.toUtf8());
        }
        // Date and date-time values are turned into "dd.MM.yyyy" text, so the date column compares
        // with the same string as the text columns.
        const auto alsText = [](const QVariant &v) {
            const int typ = v.metaType().id();
            return typ == QMetaType::QDate || typ == QMetaType::QDateTime ? v.toDate().toString(QStringLiteral("dd.MM.yyyy"))
                                                                           : v.toString();
        };
        // "?" stays if the callback never ran, which makes the later compare fail visibly.
        QString gelesen = QStringLiteral("?");
        m_pruefen = [&](TFormMeldungUeberpruefen *d) {
            gelesen = alsText(VarnoTest::scalar(DMVarnoIB->IBDBVarnoMel(),
                                                QStringLiteral("select %1 from wertungsbogen where weboname=?").arg(feld),
                                                {QStringLiteral("Anna Schäfer")}));
            const int r = zeileVon(d, QStringLiteral("Anna Schäfer"));
            QVERIFY(r >= 0);
            setzeZeile(d, r);
            d->Markiere(r, true);
            d->BitBtnEinlesenClick();
        };
        wiederEinlesen(datei);
        QVERIFY2(m_pruefenGezeigt, qPrintable(m_meldungen.join(QLatin1Char('\n'))));
        QCOMPARE(meldungenMit(QStringLiteral("Einlesen - Meldung")), QStringList{"1 Wertungsbogen wurde eingelesen!!!"});
        QCOMPARE(gelesen, erwartet);
        QCOMPARE(alsText(wert(QStringLiteral("select %1 from wertungsbogen where weboname=?").arg(feld), {QStringLiteral("Anna Schäfer")})),
                 erwartet);
    }

    // Files refused before any review: nothing is created or changed.
    void xmlEntryRefused_data()
    {
        // Each row gives how the file is spoiled, plus the caption and text of the one expected
        // message.
        QTest::addColumn<QString>("art");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        QTest::newRow("fails the schema") << "schema" << "XML Validierung - Meldung"
                                          << "Keine Korrekte Kunstradmeldung laut GC-Definition, Bitte wenden Sie sich "
                                             "an Jörn-Wilm Brakel !";
        QTest::newRow("above the size limit") << "gross" << "Einlesen Meldung"
                                              << "Die Meldedatei ist mit 50 MB zu groß (höchstens 50 MB) und wird NICHT "
                                                 "eingelesen !!!";
    }
    void xmlEntryRefused()
    {
        QFETCH(QString, art);
        QString datei = xmlMeldung(QStringLiteral("Schäfer"), QStringLiteral("abgelehnt.xml"));
        QFile f(datei);
        if (art == QLatin1String("schema")) {
            QVERIFY(f.open(QIODevice::ReadWrite));
            QString x = QString::fromUtf8(f.readAll());
            // Changing the nation code makes the XML fail the schema while it stays well-formed.
            x.replace(QStringLiteral("<Nation>GER<"), QStringLiteral("<Nation>DE<"));
            // The file is emptied before the changed text is written, so no tail of the old
            // content remains.
            f.resize(0);
            f.write(x.toUtf8());
        } else {
            // 50 * 1000 * 1000 + 1 = 50000001 bytes, one byte above the limit the message states.
            QVERIFY(f.resize(50 * 1000 * 1000 + 1));
        }
        f.close();
        const int vorher = wert(QStringLiteral("select count(*) from wertungsbogen")).toInt();
        wiederEinlesen(datei);
        QFETCH(QString, caption);
        QFETCH(QString, text);
        // Exactly this one message is expected and nothing else, with no dialog, no entry database
        // and an unchanged sheet count.
        QCOMPARE(m_meldungen, QStringList{caption + QLatin1Char('|') + text});
        QVERIFY(!m_pruefenGezeigt);
        QVERIFY(!QFile::exists(Meldungsdatenbank::Datei()));
        QCOMPARE(wert(QStringLiteral("select count(*) from wertungsbogen")).toInt(), vorher);
        QVERIFY(!QApplication::overrideCursor());
    }

    // Play writes the starter's music out and the sound output takes it; stop stops it.
    void music()
    {
        // A generated WAV tone, so the sound output can actually play it.
        const QByteArray musik = VarnoTest::wavTone(4000);
        Eintrag e;
        Starter mit = st(1, QStringLiteral("Musik, Mia"), QStringLiteral("1er Kunstradfahren Frauen"));
        mit.musik = musik;
        e.starter = {mit, st(2, QStringLiteral("Stumm, Sara"), QStringLiteral("1er Kunstradfahren Frauen"))};
        QByteArray gespielt;
        bool lief = false;
        bool gestoppt = false;
        m_pruefen = [&](TFormMeldungUeberpruefen *d) {
            setzeZeile(d, zeileVon(d, QStringLiteral("Stumm, Sara")));
            d->SBMusikClick();
            setzeZeile(d, zeileVon(d, QStringLiteral("Musik, Mia")));
            d->SBMusikClick();
            // The player is found as a child of the dialog, so the test reaches it without knowing
            // the member.
            auto *player = d->findChild<QMediaPlayer *>();
            QVERIFY(player);
            QFile f(player->source().toLocalFile());
            QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(player->source().toString()));
            gespielt = f.readAll();
            QCOMPARE(gespielt, musik);
            // The timeouts of 120000 ms allow for a slow start of the media backend.
            QTRY_COMPARE_WITH_TIMEOUT(player->playbackState(), QMediaPlayer::PlayingState, 120000);
            QTRY_VERIFY_WITH_TIMEOUT(player->position() > 0, 120000);
            QCOMPARE(player->error(), QMediaPlayer::NoError);
            lief = true;
            d->SBMusikStopClick();
            QTRY_COMPARE_WITH_TIMEOUT(player->playbackState(), QMediaPlayer::StoppedState, 120000);
            gestoppt = true;
        };
        wiederEinlesen(legacy(e));
        QVERIFY(m_pruefenGezeigt);
        QCOMPARE(meldungenMit(QStringLiteral("Musik-Meldung")), QStringList{"Zu diesem Starter ist keine Musik vorhanden!!!"});
        // No playback error message may have been shown.
        QCOMPARE(meldungenMit(QStringLiteral("Sound Abspielen - Meldung")), QStringList());
        QCOMPARE(gespielt, musik);
        QVERIFY(lief);
        QVERIFY(gestoppt);
    }

    // Playing music writes it into a folder of the process's own (mode 0700,
    // not a fixed name): a link that another user placed at the old fixed name
    // in the temporary folder is not followed, and the folder goes with the
    // review. Runs in a child with a private sound server (null sink) and a
    // temporary folder of the test's own.
    void musicInPrivateFolder()
    {
        // The test runs in two stages. Without VARNO_TEST_PULSE it starts a private sound server
        // with a null sink and reruns itself as a child. In the child, where the variable is set,
        // the branch is skipped and the checks below run.
        if (!qEnvironmentVariableIsSet("VARNO_TEST_PULSE")) {
            const QString pulse = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
            if (pulse.isEmpty())
                QFAIL("pulseaudio fehlt (tools/install-deps.sh test)");
            const QString ordner = m_scratch + QStringLiteral("/pulse");
            const QString tmp = m_scratch + QStringLiteral("/tmp-kind");
            QVERIFY(QDir().mkpath(ordner));
            QVERIFY(QDir().mkpath(tmp));
            const QString socket = ordner + QStringLiteral("/native");
            QProcess server;
            QProcessEnvironment senv = QProcessEnvironment::systemEnvironment();
            // HOME, XDG_RUNTIME_DIR and XDG_CONFIG_HOME point into the scratch folder, so the
            // server neither reads nor writes the user's own sound settings.
            senv.insert(QStringLiteral("HOME"), ordner);
            senv.insert(QStringLiteral("XDG_RUNTIME_DIR"), ordner);
            senv.insert(QStringLiteral("XDG_CONFIG_HOME"), ordner);
            server.setProcessEnvironment(senv);
            server.setProcessChannelMode(QProcess::MergedChannels);
            server.setStandardOutputFile(ordner + QStringLiteral("/log"));
            // The server runs in the foreground without a config file (-F /dev/null) and loads a
            // null sink plus a socket in the scratch folder that accepts anonymous clients.
            server.start(pulse, {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                                 QStringLiteral("--use-pid-file=no"), QStringLiteral("--disable-shm=yes"),
                                 QStringLiteral("-F"), QStringLiteral("/dev/null"),
                                 QStringLiteral("--load=module-null-sink sink_name=varnotest"),
                                 QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") + socket});
            QVERIFY(server.waitForStarted(60000));
            // Waits until the socket appears or the server has exited, so a server that fails to
            // start is reported at once rather than after the full minute.
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(socket) || server.state() == QProcess::NotRunning, 60000);
            QVERIFY2(QFileInfo::exists(socket), "pulseaudio ohne Socket");
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("VARNO_TEST_PULSE"), QStringLiteral("1"));
            env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + socket);
            // PULSE_SERVER sends the child's sound to the private server, and TMPDIR gives it a
            // temporary folder of its own, so QDir::tempPath in the child is that folder.
            env.insert(QStringLiteral("TMPDIR"), tmp);
            QProcess kind;
            kind.setProcessEnvironment(env);
            kind.setProcessChannelMode(QProcess::ForwardedChannels);
            // Runs the same test binary with only this test function.
            kind.start(QCoreApplication::applicationFilePath(), {QStringLiteral("musicInPrivateFolder")});
            // Up to 600000 ms (ten minutes) for the child; a child still running then is killed.
            const bool fertig = kind.waitForFinished(600000);
            if (!fertig)
                kind.kill();
            // The server is stopped before the verifies, so a failing child still leaves no server
            // behind.
            server.terminate();
            if (!server.waitForFinished(30000))
                server.kill();
            QVERIFY(fertig);
            QCOMPARE(kind.exitStatus(), QProcess::NormalExit);
            QCOMPARE(kind.exitCode(), 0);
            return;
        }
        QVERIFY(MedienBackend::Bereit());
        QVERIFY(!QMediaDevices::audioOutputs().isEmpty());
        // Another user's link at the old fixed name.
        const QString opfer = m_scratch + QStringLiteral("/opfer.txt");
        QFile o(opfer);
        QVERIFY(o.open(QIODevice::WriteOnly));
        o.write("unberuehrt");
        o.close();
        // A symbolic link named varno.wav in the temporary folder points at a file of the test;
        // after playing, that file must still read "unberuehrt".
        const QString alt = QDir::tempPath() + QStringLiteral("/varno.wav");
        QFile::remove(alt);
        QVERIFY(QFile::link(opfer, alt));

        Eintrag e;
        Starter mit = st(1, QStringLiteral("Musik, Mia"), QStringLiteral("1er Kunstradfahren Frauen"));
        mit.musik = Musik;
        e.starter = {mit};
        QString gespielt;
        QString ordner;
        m_pruefen = [&](TFormMeldungUeberpruefen *d) {
            setzeZeile(d, zeileVon(d, QStringLiteral("Musik, Mia")));
            d->SBMusikClick();
            // The player is reached through the dialog's MediaPlayer member.
            QVERIFY(d->MediaPlayer);
            gespielt = d->MediaPlayer->source().toLocalFile();
            ordner = QFileInfo(gespielt).absolutePath();
            QFile f(gespielt);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), Musik);
            // The folder holding the written music must have no group or other permission bits.
            QCOMPARE(QFileInfo(ordner).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                                        | QFile::WriteOther | QFile::ExeOther),
                     QFile::Permissions());
            d->SBMusikStopClick();
        };
        wiederEinlesen(legacy(e));
        QCOMPARE(m_meldungen, QStringList());
        QVERIFY(!gespielt.isEmpty());
        QVERIFY(gespielt != alt);
        // The music must not be written straight into the temporary folder, nor at the linked
        // name.
        QVERIFY(ordner != QFileInfo(QDir::tempPath()).absoluteFilePath());
        QVERIFY(!QFileInfo::exists(ordner)); // gone with the review
        QFile p(opfer);
        QVERIFY(p.open(QIODevice::ReadOnly));
        QCOMPARE(p.readAll(), QByteArray("unberuehrt"));
    }

    // Without a sound output play says so and plays nothing.
    void musicWithoutSoundOutput()
    {
        // In a normal run the test reruns itself through VarnoTest without an audio output and
        // only checks that run's result; the checks below run in that rerun.
        if (!VarnoTest::withoutAudioOutput()) {
            QVERIFY(VarnoTest::runWithoutAudioOutput("musicWithoutSoundOutput"));
            return;
        }
        QVERIFY(QMediaDevices::audioOutputs().isEmpty());
        Eintrag e;
        Starter mit = st(1, QStringLiteral("Musik, Mia"), QStringLiteral("1er Kunstradfahren Frauen"));
        mit.musik = VarnoTest::wavTone(500);
        e.starter = {mit};
        m_pruefen = [](TFormMeldungUeberpruefen *d) {
            setzeZeile(d, zeileVon(d, QStringLiteral("Musik, Mia")));
            d->SBMusikClick();
            // Play must show the message and create no player.
            QVERIFY(!d->findChild<QMediaPlayer *>());
        };
        wiederEinlesen(legacy(e));
        QVERIFY(m_pruefenGezeigt);
        QCOMPARE(meldungenMit(QStringLiteral("Sound Abspielen - Meldung")), QStringList{"Keine Soundkarte aktiv!"});
    }

    // Without any GStreamer plugin the review opens, plays nothing and says
    // why; the review itself stays as it was and the takeover still works.
    void musicWithoutMediaBackEnd()
    {
        // As in the test above, it reruns itself without a media backend and checks there.
        if (!VarnoTest::withoutMediaBackEnd()) {
            QVERIFY(VarnoTest::runWithoutMediaBackEnd("musicWithoutMediaBackEnd"));
            return;
        }
        QVERIFY(!MedienBackend::Bereit());
        Eintrag e;
        Starter mit = st(1, QStringLiteral("Klang, Kim"), QStringLiteral("1er Kunstradfahren Frauen"));
        mit.musik = Musik;
        e.starter = {mit, st(2, QStringLiteral("Still, Svea"), QStringLiteral("1er Kunstradfahren Frauen"))};
        m_pruefen = [](TFormMeldungUeberpruefen *d) {
            const int row = zeileVon(d, QStringLiteral("Klang, Kim"));
            d->Markiere(row, true);
            // The takeover button's state is taken before the clicks, so the test can show that
            // play and stop left it unchanged.
            const bool einlesen = d->BitBtnEinlesen->isEnabled();
            // Real mouse clicks on play and stop. The dialog must stay visible with the same rows,
            // current row and marks, and without a player.
            QTest::mouseClick(d->SBMusik, Qt::LeftButton);
            QTest::mouseClick(d->SBMusikStop, Qt::LeftButton);
            QVERIFY(d->isVisible());
            QCOMPARE(d->IBQMWertungsbogen->rowCount(), 2);
            QCOMPARE(d->DBGridWertungsbogen->zeile(), row);
            QCOMPARE(d->MarkierteZeilen(), QList<int>{row});
            QCOMPARE(d->BitBtnEinlesen->isEnabled(), einlesen);
            QVERIFY(!d->findChild<QMediaPlayer *>());
            // The takeover still works afterwards: only the marked starter gets a sheet.
            QTest::mouseClick(d->BitBtnEinlesen, Qt::LeftButton);
        };
        wiederEinlesen(legacy(e));
        QVERIFY(m_pruefenGezeigt);
        QCOMPARE(meldungenMit(QStringLiteral("Sound Abspielen - Meldung")),
                 QStringList{QStringLiteral("Musik kann nicht abgespielt werden: Die Wiedergabe-Bausteine (GStreamer) "
                                            "sind nicht vollständig installiert!")});
        QCOMPARE(sheets(QStringLiteral("Klang, Kim")), 1);
        QCOMPARE(sheets(QStringLiteral("Still, Svea")), 0);
    }

    // An entry database the engine cannot read as the review asks: its
    // starters show, and the engine's reason for the athletes is said once.
    void unlesbareSportler()
    {
        // The entry database is built directly at the program's fixed path, so the dialog opened
        // below reads it without a re-read.
        const QString datei = Meldungsdatenbank::Datei();
        QFile::remove(datei);
        QString err;
        QVERIFY2(VarnoTest::createEntryDatabase(datei, &err), qPrintable(err));
        QString grund;
        {
            QSqlDatabase m = VarnoTest::openEmbedded(datei, QStringLiteral("stoerung"));
            VarnoTest::exec(m, QStringLiteral("insert into wertungsbogen (webo_id, weboname) values (1, 'Klang, Kim')"));
            // Dropping gebdat makes the athlete query of this database fail.
            VarnoTest::exec(m, QStringLiteral("alter table webo_person drop gebdat"));
            VarnoListe l;
            // The error text that OeffneSportler returns for this broken database is kept. The
            // dialog is then expected to show it exactly once under "Datenbank - Meldung".
            grund = Meldungsdatenbank::OeffneSportler(&l, m, QStringLiteral("1")).text();
            m.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("stoerung"));
        {
            TFormMeldungUeberpruefen f;
            f.show();
            // The starters still show, while the athlete list stays empty.
            QCOMPARE(f.IBQMWertungsbogen->rowCount(), 1);
            QCOMPARE(f.IBQSportlerinMeldung->rowCount(), 0);
            f.done(mrCancel);
        }
        // The file is removed after the dialog has closed, so the next test finds no entry
        // database.
        QVERIFY(QFile::remove(datei));
        QVERIFY(!grund.isEmpty());
        QCOMPARE(meldungenMit(QStringLiteral("Datenbank - Meldung")), QStringList{grund});
    }
};

VARNO_TEST_MAIN(TestMeldungen)
#include "tst_meldungen.moc"
