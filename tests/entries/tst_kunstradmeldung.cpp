// The club entry file: the values of its elements, the stops of the writer,
// the schema check with the file deleted when it fails, the "Datei" and
// "Senden" actions of the print dialog with their file names in vnmel.
#include "varnotest.h"

#include "core/varnodatmodib.h"
#include "core/vnfehler.h"
#include "core/vnscrolldbgrid2.h"
#include "core/vnloeschabfrage.h"
#include "entries/kunstradmeldung.h"
#include "entries/vnmeldung.h"
#include "entries/vnmeldung2.h"
#include "entries/vnmeldungen.h"
#include "entries/vnsenden.h"
#include "platform/dbbind.h"
#include "platform/seams.h"
#include "platform/xmlvalidator.h"
#include "printing/vndrucken.h"

#include <QBuffer>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QScopeGuard>
#include <QSqlRecord>
#include <QStandardItemModel>
#include <QToolButton>
#include <QStyledItemDelegate>
#include <QXmlStreamReader>

// "Meldung Einlesen" (its header and the entry database's both name a Uebernahme).
bool XMLEinlesen2(QWidget *owner, const QString &Dateiname);

namespace {
// The schema is read from the source tree. init copies the same file into g_Ordner beside the
// files the tests write, and the header check in kopfOhneStarter expects the written file to name
// kunstradmeldung.xsd.
const QString kSchema = QStringLiteral(VARNO_SOURCE_DIR "/schemas/kunstradmeldung.xsd");

// One error dialog as the test sees it: the window title, the label text and the label's text
// colour. onModal fills it each time a TFormFehler is shown modally.
struct Meldung
{
    QString caption;
    QString text;
    // Taken from the WindowText role of LFehler's palette. stopp expects red for a stop of the
    // writer.
    QColor farbe;
};

// Every element with text, as "path" -> values in file order.
struct Felder
{
    // Slash-joined element path and text, in document order. lies stores only leaf elements, and
    // it keeps repeated paths, so the Vorname of every written athlete is kept under the same
    // path.
    QList<QPair<QString, QString>> liste;
    // Matches the path exactly by a linear scan and returns the values in file order, or an empty
    // list when no leaf has that path.
    QStringList alle(const QString &pfad) const
    {
        QStringList r;
        for (const auto &p : liste)
            if (p.first == pfad)
                r << p.second;
        return r;
    }
    // A missing element gives the marker "<fehlt>", while an element that is there but empty gives
    // "", so a comparison with QString() fails when the element is absent. Example: an empty
    // Kopf/Verband returns "" rather than the marker.
    QString eins(const QString &pfad) const
    {
        const QStringList r = alle(pfad);
        return r.isEmpty() ? QStringLiteral("<fehlt>") : r.first();
    }
    // Names of the children of the first element at pfad, in order.
    QStringList kinder(const QString &pfad) const
    {
        // Looks at every stored path below pfad, not just the first element at it, and keeps each
        // first path segment once, in first-seen order. Because only leaves are stored, a
        // container child shows up through its descendants:
        // "Kunstradmeldung/Wettbewerb/Wettbewerbsname" yields "Wettbewerb" for pfad
        // "Kunstradmeldung".
        QStringList r;
        for (const auto &p : liste) {
            // The appended slash keeps a sibling that only shares the prefix, such as "Starter"
            // against "StarterX", from counting as a child.
            if (!p.first.startsWith(pfad + QLatin1Char('/')))
                continue;
            // Strips the prefix and its slash, so that rest begins at the child's name.
            const QString rest = p.first.mid(pfad.size() + 1);
            // Takes only the first segment of the remainder. For example,
            // "Bestleistung/DatumBestleistung" gives "Bestleistung".
            const QString kind = rest.section(QLatin1Char('/'), 0, 0);
            if (!r.contains(kind))
                r << kind;
        }
        return r;
    }
};

// Walks the file with QXmlStreamReader and keeps a stack of element names. A file that cannot be
// opened gives an empty Felder, so every eins on it returns "<fehlt>". Reader errors are not
// checked, and whatever was collected before an error is returned.
Felder lies(const QString &datei)
{
    Felder f;
    QFile file(datei);
    if (!file.open(QIODevice::ReadOnly))
        return f;
    QXmlStreamReader x(&file);
    QStringList pfad;
    QString text;
    // Set by each start element and cleared by each end element. An end therefore records its
    // element only when no child element opened since its own start, so only leaves are stored.
    bool blatt = false;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            pfad << x.name().toString();
            // Clearing at each start keeps the indentation whitespace before the element out of
            // its text.
            text.clear();
            blatt = true;
        } else if (x.isCharacters()) {
            // Character data may arrive in several pieces, so the pieces are joined rather than
            // replaced.
            text += x.text().toString();
        } else if (x.isEndElement()) {
            if (blatt)
                f.liste.append({pfad.join(QLatin1Char('/')), text});
            blatt = false;
            // Clears the whitespace that follows a closing tag, so it does not carry over into the
            // parent's end, which is not recorded anyway.
            text.clear();
            pfad.removeLast();
        }
    }
    return f;
}

// K prefixes top-level elements and S the elements below each Starter. S.chopped(1) is the Starter
// path itself, without the trailing slash.
const QString K = QStringLiteral("Kunstradmeldung/");
const QString S = QStringLiteral("Kunstradmeldung/Starter/");
}

// Drives the print form TFormDrucken through its file, team and send buttons. Modal dialogs are
// answered by the recording seams, and the written XML is read back with lies. Every test starts
// from a fresh program folder and database set up by init.
class TestKunstradmeldung : public QObject
{
    Q_OBJECT
    TDMVarnoIB *dm = nullptr;
    // Installed in initTestCase, before the data module is created. It records calls such as
    // "save" and "modal", answers file dialogs from fileAnswers in order, and hands each modal
    // dialog to onModal.
    RecordingSeams seams;
    // The error dialogs seen since the last clear. init clears it, and tests with two runs clear
    // it between them.
    QList<Meldung> meldungen;
    QList<TFormSenden *> gesendet;
    // Filled only when a TFormSenden dialog is shown. An empty list therefore means that no mail
    // dialog opened.
    QStringList sendenFelder;
    // einer, paar and vierer hold the ids of the disciplines made in init, with 1, 2 and 4
    // athletes. uebung holds the id of exercise 1001a.
    QString einer, paar, vierer, uebung;
    // Run on a TFormMeldungUeberpruefen while it is shown. When it is null, that dialog is only
    // answered with mrCancel.
    std::function<void(TFormMeldungUeberpruefen *)> pruefen;

    // Goes through the global DMVarnoIB, not through the member dm.
    QSqlDatabase db() { return DMVarnoIB->IBDBVarno(); }
    QVariant scalar(const QString &sql, const QVariantList &p = {}) { return VarnoTest::scalar(db(), sql, p); }

    // Inserts a discipline with the given text and athlete count, and the lowest gender id. It
    // returns the new id by looking the text up again, so the text must not already exist in the
    // table for the lookup to find this row.
    QString diszi(const QString &text, int zahl)
    {
        VarnoTest::exec(db(), QStringLiteral("insert into disziplin (text, text_kurz, sportlerzahl, uebzahl, uebziffer, "
                                             "lebensjahre, geschlecht) values (?, 'K', ?, 10, '1', 99, "
                                             "(select min(geschlecht_id) from geschlecht))"),
                        {text, zahl});
        return scalar(QStringLiteral("select diszi_id from disziplin where text=?"), {text}).toString();
    }

    // A sheet with the values the tests use unless they change them. The numbers use decimal
    // commas, the dates are dd.mm.yyyy, and istTeam defaults to "nein".
    struct Bogen
    {
        QString name, meldename, team, vereinTeam, istTeam = QStringLiteral("nein");
        QString disziplin;
        QString bestl = QStringLiteral("12,30");
        QString datum = QStringLiteral("14.05.2030");
        QString ort = QStringLiteral("Kassel");
        QString aufgestellt = QStringLiteral("10,50");
        QString geschlecht = QStringLiteral("weiblich");
    };
    // Inserts a current (aktuell '1'), unchecked sheet with the year 01.01.2030 and a fixed report
    // email. The gender is looked up by its text. The sheet gets two exercises: uebung at position
    // 1 and 9912x at position 2. The new id is returned as text.
    QString bogen(const Bogen &b)
    {
        VarnoTest::exec(db(),
                        QStringLiteral("insert into wertungsbogen (weboname, meldename, sportgemeinschaft, "
                                       "vereinsportgemeinschaft, istsportgemeinschaft, aktuell, diszi_id, jahr, geschlecht, "
                                       "aufgestellt, bestl, datum, ort, email, geprueft) values (?, ?, ?, ?, ?, '1', ?, ?, "
                                       "(select geschlecht_id from geschlecht where auspraegung=?), ?, ?, ?, ?, "
                                       "'bericht@example.org', '0')"),
                        {b.name, b.meldename, b.team, b.vereinTeam, b.istTeam, DbBind::key(b.disziplin),
                         DbBind::date(QStringLiteral("01.01.2030")), b.geschlecht, b.aufgestellt, b.bestl,
                         DbBind::date(b.datum), b.ort});
        // max() picks the row just inserted, even when an earlier sheet already carries the same
        // name.
        const QString webo =
            scalar(QStringLiteral("select max(webo_id) from wertungsbogen where weboname=?"), {b.name}).toString();
        VarnoTest::exec(db(), QStringLiteral("insert into webo_uebung (webo_id, uebung_id, reihenfolge) values (?, ?, 1)"),
                        {DbBind::key(webo), DbBind::key(uebung)});
        // 9912x is inserted by init. Its subselect would give NULL if that row were missing.
        VarnoTest::exec(db(), QStringLiteral("insert into webo_uebung (webo_id, uebung_id, reihenfolge) values (?, "
                                             "(select uebung_id from uebung where nr='9912x'), 2)"),
                        {DbBind::key(webo)});
        return webo;
    }
    // "Vorname|Name|UCI|dd.mm.yyyy|Nation|Geschlecht|Stamm"; every address
    // column has a value of its own, so that one swapped or lost shows.
    void athlet(const QString &webo, const QString &def)
    {
        // The fields are split on '|'. The first six fields are required, because f[0] to f[5] are
        // indexed directly. The seventh, the Stamm flag, defaults to "ja" through value().
        const QStringList f = def.split(QLatin1Char('|'));
        // Every address column gets a fixed value of its own, which starter compares element by
        // element. The nation is looked up by its short name, so an unknown or empty nation gives
        // NULL; stopp and senden rely on this.
        VarnoTest::exec(db(),
                        QStringLiteral("insert into person (vorname, name, splizenz, gebdat, nation, geschlecht, lkz, plz, "
                                       "ort, strasse, telefon, fax, email) values (?, ?, ?, ?, (select nation_id from nation "
                                       "where namekurz=?), (select geschlecht_id from geschlecht where auspraegung=?), 'D', "
                                       "'34117', 'Kassel', 'Weg 1', '0561 11', '0561 22', 's@example.org')"),
                        {f[0], f[1], f[2], DbBind::date(f[3]), f[4], f[5]});
        // Links the athlete by the highest person id with this name and first name, which is the
        // person just inserted.
        VarnoTest::exec(db(),
                        QStringLiteral("insert into webo_person (webo_id, person_id, stamm) values (?, (select max(person_id) "
                                       "from person where name=? and vorname=?), ?)"),
                        {DbBind::key(webo), f[1], f[0], f.value(6, QStringLiteral("ja"))});
    }

    // The caller owns the returned form; the tests keep it in a unique_ptr. The competition name
    // carries a slash, a colon and an umlaut, and the organiser an apostrophe, so that both name
    // cleaning and XML escaping show in the results.
    TFormDrucken *oeffne(const QStringList &markiert)
    {
        auto *f = new TFormDrucken;
        f->OeffneWeboDruck(QStringLiteral("1"));
        f->show();
        f->EWettbewerb->setText(QStringLiteral("DM 2030/Halle: Süd"));
        // Written to the file as 2030-09-12, and expected in the mail dialog and the PDF as
        // "12.09.2030 Öhringen".
        f->DTPDrucken->setDate(QDate(2030, 9, 12));
        f->ETagOrt->setText(QStringLiteral("Öhringen"));
        f->EVeranstalter->setText(QStringLiteral("RV O'Hara"));
        // Clears every mark first, so that only the names given are marked. An empty list leaves
        // nothing marked.
        f->SBDemarkieren->click();
        for (const QString &name : markiert)
            f->SetzeMarkierung(f->IBQWeboDruck->finde(QStringLiteral("WEBONAME"), name), true);
        return f;
    }
    QString datei(const QString &name) { return g_Ordner + name; }
    // Reads the WEBONAME of the grid's current row. stopp uses it to check that a run of the
    // writer leaves the current row where it was.
    QString aktuellerName(TFormDrucken *f)
    {
        return f->IBQWeboDruck->wert(f->AktuelleZeile(), QStringLiteral("WEBONAME")).toString();
    }
    void setzeAktuell(TFormDrucken *f, const QString &name)
    {
        // NoUpdate changes only the current index and leaves the selection alone. Column 1 is used
        // as the cell of that row.
        const int row = f->IBQWeboDruck->finde(QStringLiteral("WEBONAME"), name);
        f->DBGridWeboDruck->selectionModel()->setCurrentIndex(f->IBQWeboDruck->index(row, 1),
                                                              QItemSelectionModel::NoUpdate);
    }

private slots:
    // The fixed clock, 2030-06-15 10:07:09, gives the Meldedatum 2030-06-15 and the time stamp
    // 15062030100709 in the names of sent files.
    void initTestCase()
    {
        Seams::install(&seams);
        seams.clock = QDateTime(QDate(2030, 6, 15), QTime(10, 7, 9));
        dm = new TDMVarnoIB;
    }
    void cleanupTestCase()
    {
        // The data module is deleted before the seams are uninstalled, the reverse of the order in
        // which they were set up.
        delete dm;
        Seams::install(nullptr);
    }
    void init()
    {
        // Each test gets a new program folder and database, so sheets, files and options do not
        // carry over between tests or data rows.
        VarnoTest::neuesProgramm();
        g_Reportordner = VarnoTest::reportsCopy();
        // Expected in the file as Hauptversion 2008.
        g_Uebungsversion = QStringLiteral("2008");
        // The club name holds '/', ':' and 'Ä'. In file names it becomes "RV A_B_C Ä", while
        // inside the file and in the mail subject it stays as it is.
        g_Company = QStringLiteral("RV A/B:C Ä");
        QString err;
        QVERIFY2(DMVarnoIB->VerbindeVarno(&err), qPrintable(err));
        QVERIFY(QFile::copy(kSchema, g_Ordner + QStringLiteral("kunstradmeldung.xsd")));
        // Reset for every data row: recorded calls, file answers, the echo answer, captured
        // messages, mail fields and the review hook.
        seams.calls.clear();
        seams.fileAnswers.clear();
        seams.echoAnswer = EchoResult();
        meldungen.clear();
        gesendet.clear();
        sendenFelder.clear();
        pruefen = nullptr;
        // Every modal dialog is dispatched on its class name. After its handler, each one returns
        // mrCancel except TFormLoeschAbfrage, which gets mrYes. A TFormSenden is thus cancelled
        // after its fields are read, so nothing is sent.
        seams.onModal = [this](QDialog *d) -> int {
            const QString cls = QString::fromLatin1(d->metaObject()->className());
            if (cls == QLatin1String("TFormFehler"))
            {
                auto *fe = static_cast<TFormFehler *>(d);
                // The colour is kept as well, so that a stop (red) can be told from a success.
                meldungen.append({d->windowTitle(), fe->LFehler->text(), fe->LFehler->palette().color(QPalette::WindowText)});
            }
            if (cls == QLatin1String("TFormMeldungueberpruefen2")) {
                // The second review dialog is answered by marking every row and taking it over,
                // and is then closed.
                auto *d2 = static_cast<TFormMeldungueberpruefen2 *>(d);
                d2->show();
                d2->SBMarkieren->click();
                d2->BitBtnEinlesen->click();
                d2->reject();
            }
            // Without a pruefen hook this dialog gets only the mrCancel below.
            if (cls == QLatin1String("TFormMeldungUeberpruefen") && pruefen) {
                d->show();
                pruefen(static_cast<TFormMeldungUeberpruefen *>(d));
                d->reject();
            }
            if (cls == QLatin1String("TFormSenden")) {
                auto *s = static_cast<TFormSenden *>(d);
                // The subject, the three competition strings and the two attachment paths, in this
                // order. senden compares them as a whole list.
                sendenFelder = {s->EBetreff->text(), s->Wettbewerb, s->DatumOrt, s->Veranstalter,
                                s->EMeldedateipdf->text(), s->EMeldedateime5->text()};
            }
            if (cls == QLatin1String("TFormLoeschAbfrage"))
                return int(mrYes);
            return int(mrCancel);
        };

        // The club: federation, responsible person without UCI id.
        VarnoTest::exec(db(), QStringLiteral("insert into person (vorname, name, splizenz, lkz, plz, ort, strasse, "
                                             "telefon, fax, mobil, email) values ('Jörn', 'Brakel', NULL, 'D', '33034', "
                                             "'Brakel', 'Am Markt 1', '05272 1', '05272 2', '0170 1', 'meldung@example.org')"));
        // Makes the person above the responsible one and sets the federation whose short name is
        // BAD, which is expected as the LV element.
        VarnoTest::exec(db(), QStringLiteral("update allgemein set person_id=(select person_id from person where "
                                             "name='Brakel'), verband=(select lv_id from lv where name_kurz='BAD')"));
        // Registers the template of the entry form. sendenOhneVorlage removes this row to check
        // that Senden stops before writing any file.
        VarnoTest::exec(db(), QStringLiteral("update or insert into reportversion (name, nummer) values ('meldebogen.fr3', ?) matching (name)"),
                        {QStringLiteral("1.0.0.0")});
        // The doubled quote is SQL escaping and comes back as "It's a wheelie". The points are
        // stored twice: as the text '12,34' and as the number 12.34 in pkt. The file is expected
        // to show "12.3".
        VarnoTest::exec(db(), QStringLiteral("insert into uebung (nr, deutsch, englisch, franzoesisch, ungarisch, "
                                             "tschechisch, slovakisch, punkte, pkt, uebziffer, gueltigvon, gueltigbis) "
                                             "values ('9912x', 'Übung „Steiger“', 'It''s a wheelie', 'Cabré', 'Ágaskodás', "
                                             "'Zvedání', 'Dvíhanie', '12,34', 12.34, '1', ?, ?)"),
                        {DbBind::date(QStringLiteral("01.01.2008")), DbBind::date(QStringLiteral("31.12.2099"))});
        // The lowest id of exercise 1001a that is valid after 2020. Its points are expected in the
        // file as "0.9".
        uebung = scalar(QStringLiteral("select min(uebung_id) from uebung where nr='1001a' and gueltigbis > ?"),
                        {DbBind::date(QStringLiteral("01.01.2020"))})
                     .toString();
        einer = diszi(QStringLiteral("1er Kunstradsport Frauen"), 1);
        paar = diszi(QStringLiteral("2er Kunstradsport Offen"), 2);
        vierer = diszi(QStringLiteral("4er Kunstradsport Offen"), 4);
    }

    // Head of the file, indentation and declaration, on a run without starters.
    void kopfOhneStarter()
    {
        // The save dialog starts in the entry folder of the options when it exists.
        const QString meldepfad = g_Ordner + QStringLiteral("meldungen");
        // When the option's entry folder exists, the save dialog is expected to propose its name
        // there.
        QDir().mkpath(meldepfad);
        VarnoTest::exec(db(), QStringLiteral("update optionen set meldepfad=?"), {meldepfad});
        std::unique_ptr<TFormDrucken> f(oeffne({}));
        QString ziel = datei(QStringLiteral("leer"));
        // Answered without an extension, so that the default ".xml" must be added.
        seams.fileAnswers << ziel;
        f->BitBtnDiskette->click();
        QCOMPARE(meldungen.size(), 1);
        QCOMPARE(meldungen[0].caption, QStringLiteral("Datei - Meldung"));
        QCOMPARE(meldungen[0].text, QStringLiteral("Kunstradmeldung erfolgreich erstellt !!!"));
        // The colour is read from the recorded modal call, as text: black marks success.
        QCOMPARE(seams.callsOf(QStringLiteral("modal")).last().farbe, QStringLiteral("#000000")); // a success: black

        // The save dialog: title, proposed name from the cleaned club and competition.
        const auto saves = seams.callsOf(QStringLiteral("save"));
        // Exactly one save dialog for one click.
        QCOMPARE(saves.size(), 1);
        QCOMPARE(saves[0].what, QStringLiteral("Kunstradmeldung Erstellen"));
        // The proposed name is the entry folder, then the cleaned club, "_", and the cleaned
        // competition. "DM 2030/Halle: Süd" becomes "DM 2030_Halle_ Süd": '/' and ':' turn into
        // '_', while the blank after the colon stays.
        QCOMPARE(saves[0].detail.value(0), meldepfad + QStringLiteral("/RV A_B_C Ä_DM 2030_Halle_ Süd"));
        QVERIFY(saves[0].detail.value(1).contains(QStringLiteral("*.xml")));

        // The default extension.
        ziel += QStringLiteral(".xml");
        QFile file(ziel);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray roh = file.readAll();
        // The declaration comes first, then the root element. Each level is indented by four
        // blanks: Hauptversion sits at four and Wettbewerbsname at eight.
        QVERIFY(roh.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Kunstradmeldung "));
        QVERIFY(roh.contains("\n    <Hauptversion>2008</Hauptversion>\n"));
        QVERIFY(roh.contains("\n        <Wettbewerbsname>"));
        QVERIFY(roh.contains("xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""));
        QVERIFY(roh.contains("kunstradmeldung.xsd\""));
        // Checked against the source copy of the schema, not against the copy in g_Ordner.
        QVERIFY(XmlValidator::validate(ziel, kSchema).valid());

        const Felder x = lies(ziel);
        // The order of the top-level children. With nothing marked, no Starter element appears.
        QCOMPARE(x.kinder(QStringLiteral("Kunstradmeldung")),
                 (QStringList{"Hauptversion", "Nebenversion", "Meldedatum", "VereinMeldung", "LV", "Wettbewerb",
                              "Verantwortlich"}));
        QCOMPARE(x.eins(K + "Nebenversion"), QStringLiteral("1"));
        // The date of the seams clock, not a date read from the form.
        QCOMPARE(x.eins(K + "Meldedatum"), QStringLiteral("2030-06-15"));
        QCOMPARE(x.eins(K + "VereinMeldung"), QStringLiteral("RV A/B:C Ä"));
        QCOMPARE(x.eins(K + "LV"), QStringLiteral("BAD"));
        QCOMPARE(x.eins(K + "Wettbewerb/Wettbewerbsname"), QStringLiteral("DM 2030/Halle: Süd"));
        QCOMPARE(x.eins(K + "Wettbewerb/Wettbewerbsdatum"), QStringLiteral("2030-09-12"));
        QCOMPARE(x.eins(K + "Wettbewerb/Wettbewerbsort"), QStringLiteral("Öhringen"));
        QCOMPARE(x.eins(K + "Wettbewerb/Veranstalter"), QStringLiteral("RV O'Hara"));
        QCOMPARE(x.kinder(K + "Verantwortlich"),
                 (QStringList{"VornameVerantwortlich", "NachnameVerantwortlich", "UCIIdVerantwortlich",
                              "LKZVerantwortlich", "PLZVerantwortlich", "OrtVerantwortlich", "StrasseVerantwortlich",
                              "TelefonVerantwortlich", "FaxVerantwortlich", "EmailVerantwortlich"}));
        QCOMPARE(x.eins(K + "Verantwortlich/VornameVerantwortlich"), QStringLiteral("Jörn"));
        // The NULL UCI id of the responsible person is written as a single blank.
        QCOMPARE(x.eins(K + "Verantwortlich/UCIIdVerantwortlich"), QStringLiteral(" "));
        QCOMPARE(x.eins(K + "Verantwortlich/FaxVerantwortlich"), QStringLiteral("05272 2"));
        QCOMPARE(x.eins(K + "Verantwortlich/EmailVerantwortlich"), QStringLiteral("meldung@example.org"));
        // With no starter, the Kopf path is absent, so alle returns an empty list.
        QVERIFY(x.alle(S + "Kopf/Disziplin").isEmpty());
        f->reject();
    }

    // One sheet per case, written through "Datei" and compared field by field.
    void starter_data()
    {
        // The input columns come first; the expected values follow the comment below.
        QTest::addColumn<QString>("diszi");       // einer, paar, vierer
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("meldename");
        QTest::addColumn<QString>("team");
        QTest::addColumn<QString>("vereinTeam");
        QTest::addColumn<QString>("istTeam");
        QTest::addColumn<QString>("bestl");
        QTest::addColumn<QString>("datum");
        QTest::addColumn<QStringList>("sportler");
        // Expected values.
        QTest::addColumn<QString>("startername");
        QTest::addColumn<QString>("vereinStarter");
        QTest::addColumn<QString>("istsportgemeinschaft");
        QTest::addColumn<QString>("datumBestleistung");
        // The first names of the athletes written into the file, in file order. Athletes with
        // Stamm other than "ja" are left out.
        QTest::addColumn<QStringList>("vornamen");  // written athletes, in order

        // istTeam "ja" on a single starter is still written as "Nein", and with no team club
        // VereinStarter stays empty.
        QTest::newRow("ein Starter") << "einer" << "Anna Solo" << "" << "" << "" << "ja" << "12,30" << "14.05.2030"
                                     << QStringList{"Anna|Solo|10012345678|01.02.2012|GER|weiblich"}
                                     << "Anna Solo" << "" << "Nein" << "2030-05-14" << QStringList{"Anna"};
        // The meldename becomes the Startername. The third athlete has Stamm "nein" and is
        // expected to be absent from the file.
        QTest::newRow("Paar mit Meldename") << "paar" << "Paar Intern" << "Müller/Meier" << "" << "RSV Nord" << "ja"
                                            << "20,00" << "01.03.2030"
                                            << QStringList{"Eva|Müller|10012345678|03.04.2010|AUT|weiblich",
                                                           "Ida|Meier|10012345679|05.06.2011|GER|weiblich",
                                                           "Ersatz|Bank|10012345670|05.06.2011|GER|weiblich|nein"}
                                            << "Müller/Meier" << "RSV Nord" << "Ja" << "2030-03-01"
                                            << QStringList{"Eva", "Ida"};
        // istTeam " nein", with a leading blank, is expected as "Nein", while VereinStarter still
        // carries "RV Ost". The team name equals the sheet name, so the writer does not stop.
        QTest::newRow("Team") << "vierer" << "RSG Süd" << "" << "RSG Süd" << "RV Ost" << " nein" << "30,00"
                              << "02.02.2030"
                              << QStringList{"A|Eins|10012345671|01.01.2010|GER|männlich",
                                             "B|Zwei|10012345672|01.01.2010|GER|männlich",
                                             "C|Drei|10012345673|01.01.2010|SUI|männlich",
                                             "D|Vier|10012345674|01.01.2010|GER|männlich"}
                              << "RSG Süd" << "RV Ost" << "Nein" << "2030-02-02" << QStringList{"A", "B", "C", "D"};
        // A meldename of blanks only is expected to fall back to the sheet name as Startername.
        QTest::newRow("Umlaute") << "einer" << "Jürgen Öß" << "  " << "" << "" << "nein" << "9,80" << "14.05.2030"
                                 << QStringList{"Jürgen|Äöüß|10012345678|01.02.2012|GER|männlich"}
                                 << "Jürgen Öß" << "" << "Nein" << "2030-05-14" << QStringList{"Jürgen"};
        // Ampersand, apostrophes, quotes and angle brackets must come back unchanged after
        // escaping. The non-ASCII first names check UTF-8.
        QTest::newRow("Apostroph") << "paar" << "O'Brien & D'Arcy" << "" << "" << "Club \"<Alt>\"" << "ja" << "1,00"
                                   << "14.05.2030"
                                   << QStringList{"Seán|O'Brien|10012345678|01.02.2012|GER|männlich",
                                                  "Zoë|D'Arcy|10012345679|01.02.2012|FRA|weiblich"}
                                   << "O'Brien & D'Arcy" << "Club \"<Alt>\"" << "Ja" << "2030-05-14"
                                   << QStringList{"Seán", "Zoë"};
        // Without a best score the date and place are empty as well: starter clears ort when bestl
        // is empty.
        QTest::newRow("ohne Bestleistung") << "einer" << "Neu Ling" << "" << "" << "" << "nein" << "" << ""
                                           << QStringList{"Neu|Ling|10012345678|01.02.2012|GER|weiblich"}
                                           << "Neu Ling" << "" << "Nein" << "" << QStringList{"Neu"};
    }
    void starter()
    {
        QFETCH(QString, diszi);
        QFETCH(QString, name);
        QFETCH(QString, meldename);
        QFETCH(QString, team);
        QFETCH(QString, vereinTeam);
        QFETCH(QString, istTeam);
        QFETCH(QString, bestl);
        QFETCH(QString, datum);
        QFETCH(QStringList, sportler);

        Bogen b;
        b.name = name;
        b.meldename = meldename;
        b.team = team;
        b.vereinTeam = vereinTeam;
        b.istTeam = istTeam;
        b.bestl = bestl;
        b.datum = datum;
        // The place of the best score is only set when there is a best score.
        b.ort = bestl.isEmpty() ? QString() : QStringLiteral("Kassel");
        // Maps the row's text to the discipline id made in init.
        b.disziplin = diszi == QLatin1String("einer") ? einer : diszi == QLatin1String("paar") ? paar : vierer;
        // The single starter is "weiblich" and the others "offen". The file carries only the first
        // letter.
        b.geschlecht = diszi == QLatin1String("einer") ? QStringLiteral("weiblich") : QStringLiteral("offen");
        const QString webo = bogen(b);
        for (const QString &s : sportler)
            athlet(webo, s);
        // Another sheet that is not marked stays out of the file.
        Bogen anderer;
        // An unmarked sheet with its own athlete; it must not add a second Startername.
        anderer.name = QStringLiteral("Zzz Nicht");
        anderer.disziplin = einer;
        athlet(bogen(anderer), QStringLiteral("Z|Nicht|10012345678|01.01.2010|GER|weiblich"));

        std::unique_ptr<TFormDrucken> f(oeffne({name}));
        const QString ziel = datei(QStringLiteral("meldung.xml"));
        seams.fileAnswers << ziel;
        f->BitBtnDiskette->click();
        QCOMPARE(meldungen.size(), 1);
        QCOMPARE(meldungen[0].caption, QStringLiteral("Datei - Meldung"));
        QVERIFY(XmlValidator::validate(ziel, kSchema).valid());

        const Felder x = lies(ziel);
        // Exactly one starter, which shows the unmarked sheet stayed out.
        QCOMPARE(x.alle(S + "Kopf/Startername").size(), 1);
        // S.chopped(1) is the Starter path itself. Its children must come in this order.
        QCOMPARE(x.kinder(S.chopped(1)), (QStringList{"Kopf", "Sportler", "Uebungen"}));
        QCOMPARE(x.kinder(S + "Kopf"),
                 (QStringList{"Disziplin", "DisziplinEnglisch", "Startername", "VereinStarter", "Istsportgemeinschaft",
                              "Verband", "Bestleistung", "Emailwertungsbericht", "Aufgestellt", "GeschlechtStarter"}));
        // The discipline text is read from the database, because the expected value depends on the
        // row.
        QCOMPARE(x.eins(S + "Kopf/Disziplin"),
                 scalar(QStringLiteral("select text from disziplin where diszi_id=?"), {DbBind::key(b.disziplin)}).toString());
        QCOMPARE(x.eins(S + "Kopf/DisziplinEnglisch"), QString());
        QTEST(x.eins(S + "Kopf/Startername"), "startername");
        QTEST(x.eins(S + "Kopf/VereinStarter"), "vereinStarter");
        QTEST(x.eins(S + "Kopf/Istsportgemeinschaft"), "istsportgemeinschaft");
        QCOMPARE(x.eins(S + "Kopf/Verband"), QString());
        // The best score is expected as stored, with its decimal comma, while Aufgestellt below
        // turns "10,50" into "10.50".
        QCOMPARE(x.eins(S + "Kopf/Bestleistung/PunkteBestleistung"), bestl);
        QTEST(x.eins(S + "Kopf/Bestleistung/DatumBestleistung"), "datumBestleistung");
        QCOMPARE(x.eins(S + "Kopf/Bestleistung/OrtBestleistung"), b.ort);
        QCOMPARE(x.eins(S + "Kopf/Emailwertungsbericht"), QStringLiteral("bericht@example.org"));
        QCOMPARE(x.eins(S + "Kopf/Aufgestellt"), QStringLiteral("10.50"));
        // For example, "weiblich" gives "w" and "offen" gives "o".
        QCOMPARE(x.eins(S + "Kopf/GeschlechtStarter"), b.geschlecht.left(1));

        // QTEST compares against the data column "vornamen".
        QTEST(x.alle(S + "Sportler/Vorname"), "vornamen");
        QStringList erwartetNachnamen, erwartetGeb, erwartetNation, erwartetGeschlecht, erwartetUci;
        // Rebuilds the expected athlete values from the input. Rows whose seventh field is not
        // "ja" are skipped, as the writer is expected to skip them.
        for (const QString &s : sportler) {
            const QStringList p = s.split(QLatin1Char('|'));
            if (p.value(6, QStringLiteral("ja")) != QLatin1String("ja"))
                continue;
            erwartetNachnamen << p[1];
            erwartetUci << p[2];
            // The input date is dd.mm.yyyy, and the file has yyyy-MM-dd.
            erwartetGeb << DbBind::parseDate(p[3]).toString(QStringLiteral("yyyy-MM-dd"));
            erwartetNation << p[4];
            erwartetGeschlecht << p[5].left(1);
        }
        QCOMPARE(x.alle(S + "Sportler/Nachname"), erwartetNachnamen);
        QCOMPARE(x.alle(S + "Sportler/UCIId"), erwartetUci);
        QCOMPARE(x.alle(S + "Sportler/Gebdat"), erwartetGeb);
        QCOMPARE(x.alle(S + "Sportler/Nation"), erwartetNation);
        QCOMPARE(x.alle(S + "Sportler/Geschlecht"), erwartetGeschlecht);
        // Only the first athlete's address is compared. Since every column has a distinct value,
        // any swap or loss between columns shows.
        for (const auto &[element, wert] : {std::pair{"LKZ", "D"}, {"PLZ", "34117"}, {"Ort", "Kassel"},
                                            {"Strasse", "Weg 1"}, {"Telefon", "0561 11"}, {"Fax", "0561 22"},
                                            {"Email", "s@example.org"}})
            QCOMPARE(x.alle(S + "Sportler/" + QLatin1String(element)).value(0), QString::fromUtf8(wert));
        QCOMPARE(x.alle(S + "Sportler/Verein").value(0), QString());
        // The full order of an athlete's children, ending with an empty Verein.
        QCOMPARE(x.kinder(S + "Sportler"),
                 (QStringList{"Vorname", "Nachname", "UCIId", "Gebdat", "Nation", "LKZ", "PLZ", "Ort", "Strasse", "Telefon",
                              "Fax", "Email", "Geschlecht", "Verein"}));

        // Exercises in their order, points with one decimal and a point.
        QCOMPARE(x.alle(S + "Uebungen/Uebung/Reihenfolge"), (QStringList{"1", "2"}));
        // Exercises in their stored order: 1001a at position 1 and 9912x at position 2.
        QCOMPARE(x.alle(S + "Uebungen/Uebung/Nr"), (QStringList{"1001a", "9912x"}));
        // One decimal with a point: 12.34 is written as "12.3".
        QCOMPARE(x.alle(S + "Uebungen/Uebung/Punkte"), (QStringList{"0.9", "12.3"}));
        QCOMPARE(x.alle(S + "Uebungen/Uebung/Deutsch").value(1), QStringLiteral("Übung „Steiger“"));
        QCOMPARE(x.alle(S + "Uebungen/Uebung/Englisch").value(1), QStringLiteral("It's a wheelie"));
        QCOMPARE(x.alle(S + "Uebungen/Uebung/Tschechisch").value(1), QStringLiteral("Zvedání"));
        f->reject();
    }

    // The stops of the writer: message, no file, an older file untouched, the row kept.
    void stopp_data()
    {
        // C Drei, the third of three marked sheets, gets the team, meldename, nation and gender of
        // the row.
        QTest::addColumn<QString>("team");
        QTest::addColumn<QString>("meldename");
        QTest::addColumn<QString>("nation");
        QTest::addColumn<QString>("geschlecht");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");   // empty: passes
        // A meldename that differs from the team name stops the writer, with the starter's name in
        // the caption.
        QTest::newRow("Meldename anders") << "RSG Süd" << "RSG Nord" << "GER" << "weiblich" << "Meldung - C Drei"
                                          << "Teamname und Meldename stimmen NICHT überein!!!";
        // Only the case differs, and the writer still stops, so the comparison takes case into
        // account.
        QTest::newRow("Meldename Groß/klein") << "RSG Süd" << "RSG süd" << "GER" << "weiblich" << "Meldung - C Drei"
                                              << "Teamname und Meldename stimmen NICHT überein!!!";
        // A trailing blank in the meldename does not stop the writer.
        QTest::newRow("Meldename mit Blank") << "RSG Süd" << "RSG Süd " << "GER" << "weiblich" << "" << "";
        // Without a meldename, the team is compared with the Startername, here "C Drei", and the
        // two differ.
        QTest::newRow("ohne Meldename") << "RSG Süd" << "" << "GER" << "weiblich" << "Meldung - C Drei"
                                        << "Teamname und Startername stimmen NICHT überein!!!";
        // Without a team name, the meldename is not compared at all.
        QTest::newRow("ohne Teamname") << "" << "Irgendwas" << "GER" << "weiblich" << "" << "";
        // An empty nation makes the subselect in athlet give NULL. The message names the athlete
        // as "Name, Vorname".
        QTest::newRow("Nation fehlt") << "" << "" << "" << "weiblich" << "Kunstradmeldung - Fehler"
                                      << "Drei, Cara: Nation NICHT korrekt!!!";
        QTest::newRow("Geschlecht fehlt") << "" << "" << "GER" << "" << "Kunstradmeldung - Fehler"
                                          << "Drei, Cara: Geschlecht fehlt!!!";
    }
    void stopp()
    {
        QFETCH(QString, team);
        QFETCH(QString, meldename);
        QFETCH(QString, nation);
        QFETCH(QString, geschlecht);
        QFETCH(QString, caption);
        QFETCH(QString, text);
        // A Eins and B Zwei get plain athletes whose last name is the whole sheet name. Only C
        // Drei varies.
        for (const QString &n : {QStringLiteral("A Eins"), QStringLiteral("B Zwei"), QStringLiteral("C Drei")}) {
            Bogen b;
            b.name = n;
            b.disziplin = einer;
            if (n == QLatin1String("C Drei")) {
                b.team = team;
                b.meldename = meldename;
            }
            const QString webo = bogen(b);
            if (n == QLatin1String("C Drei"))
                athlet(webo, QStringLiteral("Cara|Drei|10012345678|01.01.2010|%1|%2").arg(nation, geschlecht));
            else
                athlet(webo, QStringLiteral("X|%1|10012345678|01.01.2010|GER|weiblich").arg(n));
        }
        std::unique_ptr<TFormDrucken> f(oeffne({"A Eins", "B Zwei", "C Drei"}));
        // B Zwei is made current so that the test can see whether the writer moves the current
        // row.
        setzeAktuell(f.get(), QStringLiteral("B Zwei"));
        const QString ziel = datei(QStringLiteral("alt.xml"));
        {
            // An older file at the target. For a stop it must keep its three bytes.
            QFile alt(ziel);
            QVERIFY(alt.open(QIODevice::WriteOnly));
            alt.write("alt");
        }
        seams.fileAnswers << ziel;
        f->BitBtnDiskette->click();
        // Exactly one message, whether the run passes or stops.
        QCOMPARE(meldungen.size(), 1);
        QCOMPARE(aktuellerName(f.get()), QStringLiteral("B Zwei"));
        // The grid must have its updates enabled again after the run, including after a stop.
        QVERIFY(f->DBGridWeboDruck->updatesEnabled());
        QFile file(ziel);
        QVERIFY(file.open(QIODevice::ReadOnly));
        if (text.isEmpty()) {
            QCOMPARE(meldungen[0].caption, QStringLiteral("Datei - Meldung"));
            // A passing run writes all three marked sheets.
            QCOMPARE(lies(ziel).alle(S + "Kopf/Startername").size(), 3);
        } else {
            QCOMPARE(meldungen[0].caption, caption);
            QCOMPARE(meldungen[0].text, text);
            // A stop is shown in red, and the older file is not overwritten.
            QCOMPARE(meldungen[0].farbe, QColor(Qt::red));
            QCOMPARE(file.readAll(), QByteArray("alt"));
        }
    }

    // A file that fails the schema (an athlete without birth date) is deleted.
    void ungueltigGeloescht()
    {
        // An athlete without a birth date gives a file that the schema refuses.
        Bogen b;
        b.name = QStringLiteral("Ohne Geburt");
        b.disziplin = einer;
        const QString webo = bogen(b);
        // The empty fourth field is given to DbBind::date as an empty string.
        athlet(webo, QStringLiteral("Ohne|Geburt|10012345678||GER|weiblich"));
        std::unique_ptr<TFormDrucken> f(oeffne({b.name}));
        const QString ziel = datei(QStringLiteral("ungueltig.xml"));
        seams.fileAnswers << ziel;
        f->BitBtnDiskette->click();
        QCOMPARE(meldungen.size(), 1);
        QCOMPARE(meldungen[0].caption, QStringLiteral("XML Validierung - Meldung"));
        // The refused file is removed, and the message comes from the XML validation.
        QVERIFY(!QFile::exists(ziel));

        // Checked before it takes its name: an earlier file of that name stays
        // as it was, and nothing of the refused one is left.
        const QString ablage = g_Ordner + QStringLiteral("ablage");
        // A second run into a folder that already holds a file of that name.
        QVERIFY(QDir().mkpath(ablage));
        const QString frueher = ablage + QStringLiteral("/meldung.xml");
        {
            QFile alt(frueher);
            QVERIFY(alt.open(QIODevice::WriteOnly));
            alt.write("alt");
        }
        meldungen.clear();
        seams.fileAnswers << frueher;
        f->BitBtnDiskette->click();
        QCOMPARE(meldungen.size(), 1);
        QCOMPARE(meldungen[0].caption, QStringLiteral("XML Validierung - Meldung"));
        // Only the earlier file remains: no refused or temporary file is left beside it.
        QCOMPARE(VarnoTest::dateienIn(ablage), QStringList{QStringLiteral("meldung.xml")});
        QFile alt(frueher);
        QVERIFY(alt.open(QIODevice::ReadOnly));
        // The earlier file keeps its content.
        QCOMPARE(alt.readAll(), QByteArray("alt"));
    }

    // Senden: PDF and XML in vnmel under the club's file name and the time stamp,
    // the mail dialog only for a written and valid file.
    void senden_data()
    {
        // fall chooses the defect, mail says whether the mail dialog opens, and xml whether the
        // XML is left in vnmel.
        QTest::addColumn<QString>("fall");
        QTest::addColumn<bool>("mail");
        QTest::addColumn<bool>("xml");
        QTest::newRow("gültig") << "gut" << true << true;
        // No birth date: the file fails the schema, is removed, and no mail follows.
        QTest::newRow("ungültig") << "ungueltig" << false << false;
        // The nation "XX" matches no nation, so the writer stops before the XML.
        QTest::newRow("Stopp") << "stopp" << false << false;
        // Aufgestellt of blanks only: the XML is expected to stay, but no mail dialog opens.
        QTest::newRow("ohne Aufgestellt") << "aufgestellt" << false << true;
    }
    void senden()
    {
        QFETCH(QString, fall);
        QFETCH(bool, mail);
        QFETCH(bool, xml);
        Bogen b;
        b.name = QStringLiteral("Anna Solo");
        b.disziplin = einer;
        // Blanks only, so the value is not empty but carries no text.
        if (fall == QLatin1String("aufgestellt"))
            b.aufgestellt = QStringLiteral("  ");
        const QString webo = bogen(b);
        athlet(webo, QStringLiteral("Anna|Solo|10012345678|%1|%2|weiblich")
                           .arg(fall == QLatin1String("ungueltig") ? QString() : QStringLiteral("01.02.2012"),
                                fall == QLatin1String("stopp") ? QStringLiteral("XX") : QStringLiteral("GER")));
        // Senden needs no save dialog; the names come from the club and the clock.
        std::unique_ptr<TFormDrucken> f(oeffne({b.name}));
        f->BitBtnSenden->click();

        // The vnmel folder, then the cleaned club, "_", and the clock as ddMMyyyyhhmmss:
        // 15.06.2030 10:07:09 gives 15062030100709.
        const QString stamm = g_Ordner + QStringLiteral("vnmel/RV A_B_C Ä_15062030100709");
        // The PDF is expected in every case, including stops and refused files.
        QVERIFY(QFile::exists(stamm + QStringLiteral(".pdf")));
        QCOMPARE(QFile::exists(stamm + QStringLiteral(".xml")), xml);
        // Senden chooses its file names itself and never asks for one.
        QCOMPARE(seams.callsOf(QStringLiteral("save")).size(), 0);
        QCOMPARE(!sendenFelder.isEmpty(), mail);
        if (mail) {
            // The subject joins "Meldung", the competition and the uncleaned club name with '-'.
            // DatumOrt is the date dd.MM.yyyy, a blank, and the place.
            QCOMPARE(sendenFelder,
                     (QStringList{"Meldung-DM 2030/Halle: Süd-RV A/B:C Ä", "DM 2030/Halle: Süd", "12.09.2030 Öhringen",
                                  "RV O'Hara", stamm + ".pdf", stamm + ".xml"}));
            QVERIFY(XmlValidator::validate(stamm + QStringLiteral(".xml"), kSchema).valid());
            // No message on success: the mail dialog follows directly.
            QVERIFY(meldungen.isEmpty());
        }
        // The entry form in the PDF.
        QProcess p;
        // Needs pdftotext on the PATH, and waits up to 120 seconds for it. The form's text must
        // show the athlete, the date and place, and the responsible person.
        p.start(QStringLiteral("pdftotext"), {stamm + QStringLiteral(".pdf"), QStringLiteral("-")});
        QVERIFY(p.waitForFinished(120000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(text.contains(QStringLiteral("Solo, Anna")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("12.09.2030 Öhringen")));
        QVERIFY(text.contains(QStringLiteral("Brakel, Jörn")));
    }

    // A file that cannot be written whole (a full disk, a folder in the way of
    // the name): the message says why, never the schema's message; nothing
    // half-written stands, an earlier file of that name stays as it was, and
    // no mail dialog opens, so nothing goes out.
    void nichtGeschrieben_data()
    {
        // aktion is the button to press, and fall the reason the file cannot be written. In the
        // text column, %1 is replaced by the native path of the target.
        QTest::addColumn<QString>("aktion"); // datei, team, senden, teamsenden
        QTest::addColumn<QString>("fall");   // voll, ordner
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");   // %1: the file, %2: the reason
        const QString voll = QStringLiteral("Der Datenträger ist voll.");
        // The club file's message, followed by the reason on its own line.
        const QString club = QStringLiteral("%1 kann NICHT gespeichert werden!!!\n");
        // The team actions give this message for a full disk, with no file name in it.
        const QString team = QStringLiteral("Team-Meldung wegen Fehler NICHT erstellt !!!\n") + voll;
        QTest::newRow("Datei, voll") << "datei" << "voll" << "Kunstradmeldung - Fehler" << club + voll;
        QTest::newRow("Team-Meldung, voll") << "team" << "voll" << "Datei - Meldung" << team;
        QTest::newRow("Senden, voll") << "senden" << "voll" << "Report - Meldung"
                                      << QStringLiteral("%1 kann nicht geschrieben werden.\n") + voll;
        QTest::newRow("Teammeldung Senden, voll") << "teamsenden" << "voll" << "Datei - Meldung" << team;
        // A folder stands where the entry file should go. The PDF is written before it and stays.
        QTest::newRow("Senden, ein Ordner im Weg der Meldedatei") << "senden" << "ordner" << "Kunstradmeldung - Fehler"
                                                                 << club + QStringLiteral("%1 ist ein Ordner.");
        // The entry file could be written: the mail goes only with its form.
        QTest::newRow("Senden, ein Ordner im Weg des PDF") << "senden" << "pdfordner" << "Report - Meldung"
                                                           << QStringLiteral("%1 kann nicht geschrieben werden.\n%1 ist ein Ordner.");
    }
    // Each case must show one message with its reason, create no half-written file, leave an older
    // file as it was, and open no mail dialog.
    void nichtGeschrieben()
    {
        QFETCH(QString, aktion);
        QFETCH(QString, fall);
        QFETCH(QString, caption);
        QFETCH(QString, text);
        // The team actions validate against teammeldung.xsd, which init does not copy.
        QVERIFY(QFile::copy(QStringLiteral(VARNO_SOURCE_DIR "/schemas/teammeldung.xsd"), g_Ordner + QStringLiteral("teammeldung.xsd")));
        // True for "senden" and "teamsenden", which write into vnmel.
        const bool senden = aktion.endsWith(QLatin1String("senden"));
        const QString vnmel = g_Ordner + QStringLiteral("vnmel");
        // The send actions write into vnmel, and the others into an ablage folder answered through
        // the save dialog.
        QString ordner = senden ? vnmel : g_Ordner + QStringLiteral("ablage");
        QString platte;
        if (fall == QLatin1String("voll")) {
            // An empty result means no small file system could be made, and the row is skipped.
            platte = VarnoTest::kleinePlatte(256);
            if (platte.isEmpty())
                QSKIP("mounting a small file system is not permitted here");
            // For sending, vnmel becomes a link to the small file system, because the send names
            // are fixed inside vnmel.
            if (senden)
                QVERIFY(QFile::link(platte, vnmel));
            else
                ordner = platte;
        }
        // Releases the small file system on every exit, including a failed QVERIFY, which returns
        // early.
        const auto weg = qScopeGuard([&] {
            if (!platte.isEmpty())
                VarnoTest::lassePlatte(platte);
        });
        QDir().mkpath(ordner);
        const QString stamm = vnmel + QStringLiteral("/RV A_B_C Ä_15062030100709");
        QString ziel = ordner + QStringLiteral("/meldung.xml");
        // For a send, the blocked name is the XML in the folder case and the PDF otherwise.
        if (aktion == QLatin1String("senden"))
            ziel = fall == QLatin1String("ordner") ? stamm + QStringLiteral(".xml") : stamm + QStringLiteral(".pdf");
        QStringList vorher;
        // The club and team actions get an older file with the content "alt" at the target.
        if (!senden) {
            QFile alt(ziel);
            QVERIFY(alt.open(QIODevice::WriteOnly));
            alt.write("alt");
            vorher << QStringLiteral("meldung.xml");
        }
        if (fall == QLatin1String("voll")) {
            // Fills the folder until no space is left. The filler file is expected to remain.
            QVERIFY(VarnoTest::fuelleBis(ordner, 0));
            vorher << QStringLiteral("fueller");
        } else {
            // Makes a folder of the target's name, so that a file cannot take it.
            QVERIFY(QDir().mkpath(ziel));
            if (fall == QLatin1String("ordner"))
                vorher << QFileInfo(stamm + QStringLiteral(".pdf")).fileName();
        }

        Bogen b;
        b.name = QStringLiteral("Anna Solo");
        b.disziplin = einer;
        athlet(bogen(b), QStringLiteral("Anna|Solo|10012345678|01.02.2012|GER|weiblich"));
        // The team actions run with nothing marked; the others mark Anna Solo.
        std::unique_ptr<TFormDrucken> f(oeffne(aktion.startsWith(QLatin1String("team")) ? QStringList() : QStringList{b.name}));
        // Used only by the actions that ask for a file name.
        seams.fileAnswers << ziel;
        if (aktion == QLatin1String("datei"))
            f->BitBtnDiskette->click();
        else if (aktion == QLatin1String("team"))
            f->BitBtnTeamMeldung->click();
        else if (aktion == QLatin1String("senden"))
            f->BitBtnSenden->click();
        else
            f->BitBtnTeamMeldungSenden->click();

        // No mail dialog: nothing is sent.
        QVERIFY(sendenFelder.isEmpty());
        // No modal dialog whose recorded name contains "Senden" may have opened.
        for (const auto &c : seams.callsOf(QStringLiteral("modal")))
            QVERIFY2(!c.what.contains(QLatin1String("Senden")), qPrintable(c.what));
        QCOMPARE(meldungen.size(), 1);
        QCOMPARE(meldungen[0].caption, caption);
        // Texts without %1 are compared as they are.
        QCOMPARE(meldungen[0].text, text.contains(QLatin1String("%1")) ? text.arg(QDir::toNativeSeparators(ziel)) : text);
        vorher.sort();
        // Sorted, because vorher was filled in an order that does not follow the folder's listing.
        QCOMPARE(VarnoTest::dateienIn(ordner), vorher);
        if (!senden) {
            QFile alt(ziel);
            QVERIFY(alt.open(QIODevice::ReadOnly));
            QCOMPARE(alt.readAll(), QByteArray("alt"));
        }
    }

    // Senden stops before any file when the entry form's template is not registered.
    void sendenOhneVorlage()
    {
        // Removes the registration of meldebogen.fr3, which init added.
        VarnoTest::exec(db(), QStringLiteral("delete from reportversion"));
        Bogen b;
        b.name = QStringLiteral("Anna Solo");
        b.disziplin = einer;
        athlet(bogen(b), QStringLiteral("Anna|Solo|10012345678|01.02.2012|GER|weiblich"));
        std::unique_ptr<TFormDrucken> f(oeffne({b.name}));
        f->BitBtnSenden->click();
        QCOMPARE(meldungen.size(), 1);
        QCOMPARE(meldungen[0].text, QStringLiteral("meldebogen.fr3 - NICHT registriert !!!"));
        QVERIFY(sendenFelder.isEmpty());
        // Not even the PDF may be written.
        QVERIFY(QDir(g_Ordner + QStringLiteral("vnmel")).entryList(QDir::Files).isEmpty());
    }

    // The name chosen in the save dialogs gets ".xml" unless it ends so already,
    // also when a dot of the club name looks like an extension.
    void dateiendung_data()
    {
        // Each name runs once through the club file button and once through the team button.
        QTest::addColumn<bool>("team");
        QTest::addColumn<QString>("gewaehlt");
        QTest::addColumn<QString>("gespeichert");
        for (bool team : {false, true}) {
            const char *art = team ? "team" : "club";
            // The dot in "e.V." must not count as an extension, so ".xml" is still added.
            QTest::addRow("%s e.V.", art) << team << "RSV Kunstrad e.V._13122026101500" << "RSV Kunstrad e.V._13122026101500.xml";
            QTest::addRow("%s .xml", art) << team << "meldung.xml" << "meldung.xml";
            // ".XML" in capitals counts as the extension already.
            QTest::addRow("%s .XML", art) << team << "meldung.XML" << "meldung.XML";
            // A different extension is kept, and ".xml" is added after it.
            QTest::addRow("%s other extension", art) << team << "meldung.txt" << "meldung.txt.xml";
        }
    }
    void dateiendung()
    {
        QFETCH(bool, team);
        QFETCH(QString, gewaehlt);
        QFETCH(QString, gespeichert);
        // The team button validates against teammeldung.xsd.
        QVERIFY(QFile::copy(QStringLiteral(VARNO_SOURCE_DIR "/schemas/teammeldung.xsd"), g_Ordner + QStringLiteral("teammeldung.xsd")));
        std::unique_ptr<TFormDrucken> f(oeffne({}));
        // The answer of the save dialog, before any extension is added.
        seams.fileAnswers << datei(gewaehlt);
        (team ? f->BitBtnTeamMeldung : f->BitBtnDiskette)->click();
        QCOMPARE(meldungen.size(), 1);
        QCOMPARE(meldungen[0].caption, QStringLiteral("Datei - Meldung"));
        QVERIFY2(QFile::exists(datei(gespeichert)), qPrintable(QDir(g_Ordner).entryList(QDir::Files).join(QLatin1Char(','))));
        // When ".xml" is added, no file of the bare name may exist.
        if (gespeichert != gewaehlt)
            QVERIFY(!QFile::exists(datei(gewaehlt)));
    }

    // Written by the program, re-read from the list of sent entries: the
    // review shows, and the entry database holds, what was written; a starter
    // taken over from there is the sheet it came from.
    void rundreise()
    {
        // Puts the script for the entry database under g_Ordner/db.
        QDir().mkpath(g_Ordner + QStringLiteral("db"));
        QVERIFY(QFile::copy(QStringLiteral(VARNO_SQL_DIR "/varnome.sql"), g_Ordner + QStringLiteral("db/varnome.sql")));
        Bogen p;
        p.name = QStringLiteral("Zoë & Jörg");
        p.disziplin = paar;
        p.bestl = QStringLiteral("12,30");
        p.datum = QStringLiteral("14.05.2030");
        p.ort = QStringLiteral("Öhringen & Gärtringen");
        // A pair with a best score and a place holding '&' and umlauts. Its second exercise is
        // then moved to position 3, which leaves a gap.
        const QString wp = bogen(p);
        // A gap in the positions: 1 and 3.
        VarnoTest::exec(db(), QStringLiteral("update webo_uebung set reihenfolge=3 where webo_id=? and reihenfolge=2"),
                        {DbBind::key(wp)});
        athlet(wp, QStringLiteral("Zoë|Weiß & Söhne|10012345678|01.02.2012|GER|weiblich"));
        athlet(wp, QStringLiteral("Jörg|Öztürk|10087654321|03.04.2011|GER|männlich"));
        Bogen e;
        e.name = QStringLiteral("Anna Solo");
        e.disziplin = einer;
        e.bestl = QString();
        e.datum = QString();
        e.ort = QString();
        // A single starter with no best score, date or place.
        athlet(bogen(e), QStringLiteral("Anna|Solo|10011111111|05.06.2013|GER|weiblich"));

        std::unique_ptr<TFormDrucken> f(oeffne({p.name, e.name}));
        const QString xml = datei(QStringLiteral("rund.xml"));
        seams.fileAnswers << xml;
        f->BitBtnDiskette->click();
        // Closes the print form before the file is re-read.
        f.reset();
        QVERIFY(XmlValidator::validate(xml, kSchema).valid());
        meldungen.clear();

        // A sent entry whose XML is the file just written. The PDF name is empty.
        VarnoTest::exec(db(), QStringLiteral("insert into meldungen (absender, empfaenger, betreff, dateinamepdf, "
                                             "dateinameme5, gesendet) values ('RV', 'a@example.org', 'Meldung', '', ?, ?)"),
                        {xml, QDateTime(QDate(2030, 6, 15), QTime(10, 0))});
        QStringList kopf, starter, sportler, uebungen;
        // Runs on the review dialog. It collects the header labels, one line per starter, one line
        // per athlete of each starter, and every exercise in the entry database, and then takes
        // over only row 1.
        pruefen = [&](TFormMeldungUeberpruefen *d) {
            kopf = QStringList{d->DBWettbewerb->text(), d->DBVeranstalter->text(), d->DBTagOrt->text(), d->DBVerein->text(),
                               d->DBVersion->text(), d->DBDatum->text(), d->DBTVersion->text(), d->LAbsender->text()};
            for (int r = 0; r < d->IBQMWertungsbogen->rowCount(); ++r) {
                const MeldeStarter s = d->Starter(r);
                starter << QStringList{s.weboname, s.diszi, s.bestl, DbBind::dateText(s.datum), s.ort, s.aufgestellt,
                                       s.geschlecht, s.sportgemeinschaft, DbBind::dateText(s.jahr),
                                       s.istsportgemeinschaft, s.vereinsportgemeinschaft, s.email}
                               .join(QLatin1Char(';'));
                // Makes row r current so that the athlete query follows that starter.
                d->DBGridWertungsbogen->selectionModel()->setCurrentIndex(d->IBQMWertungsbogen->index(r, 1),
                                                                          QItemSelectionModel::NoUpdate);
                for (int a = 0; a < d->IBQSportlerinMeldung->rowCount(); ++a) {
                    const auto w = [&](const char *c) { return d->IBQSportlerinMeldung->wert(a, QString::fromLatin1(c)); };
                    sportler << QStringList{s.weboname, w("VOLLNAME2").toString(), DbBind::dateText(w("GEBDAT")),
                                            w("SPLIZENZ").toString(), w("NATION").toString(), w("GESCHLECHT").toString(),
                                            w("STAMM").toString()}
                                    .join(QLatin1Char(';'));
                }
            }
            // The exercises are read from the entry database that the review filled, not from the
            // program's database.
            QSqlQuery u(DMVarnoIB->IBDBVarnoMel());
            QVERIFY(u.exec(QStringLiteral("select w.weboname, u.reihenfolge, u.nr, u.deutsch, u.pkt from webo_uebung u "
                                          "join wertungsbogen w on w.webo_id=u.webo_id order by w.weboname, u.reihenfolge")));
            while (u.next())
                uebungen << QStringList{u.value(0).toString(), u.value(1).toString(), u.value(2).toString(),
                                        u.value(3).toString(), u.value(4).toString()}
                                .join(QLatin1Char(';'));
            // Taken over again: the old sheet is replaced by what came back.
            d->SBDemarkieren->click();
            // Row 1 is the pair, since the starters are expected with Anna Solo first.
            d->Markiere(1);
            d->BitBtnEinlesen->click();
        };
        TFormMeldungen liste;
        // The pair's sheet is the current one of the list.
        liste.AktuellWebo = wp;
        liste.show();
        // Re-reads the file of the sent entry and opens the review, which the pruefen hook
        // handles.
        liste.Meldedateime5->trigger();

        // The date and place are shown as "yyyy-MM-dd in place", the version as "2008", the type
        // as "XML", and the sender is the responsible person's address.
        QCOMPARE(kopf, (QStringList{"DM 2030/Halle: Süd", "RV O'Hara", "2030-09-12 in Öhringen", "RV A/B:C Ä", "2008",
                                    "15.06.2030", "XML", "Absender: meldung@example.org"}));
        // The year is the day the entry was written, the team flag has its own
        // column, the team's name is not in the file.
        QCOMPARE(starter, (QStringList{"Anna Solo;1er Kunstradsport Frauen;;;;10,50;w;;15.06.2030;Nein;;bericht@example.org",
                                       "Zoë & Jörg;2er Kunstradsport Offen;12,30;14.05.2030;Öhringen & Gärtringen;10,50;w;;"
                                       "15.06.2030;Nein;;bericht@example.org"}));
        // Each starter's year is the day the file was written (15.06.2030), and its team name is
        // empty, since the file does not carry it. Athletes carry their gender letter and Stamm
        // "ja".
        QCOMPARE(sportler, (QStringList{"Anna Solo;Anna Solo;05.06.2013;10011111111;GER;w;ja",
                                        "Zoë & Jörg;Jörg Öztürk;03.04.2011;10087654321;GER;m;ja",
                                        "Zoë & Jörg;Zoë Weiß & Söhne;01.02.2012;10012345678;GER;w;ja"}));
        const QString nr1001 = scalar(QStringLiteral("select nr from uebung where uebung_id=?"), {DbBind::key(uebung)}).toString();
        const QString text1001 = scalar(QStringLiteral("select deutsch from uebung where uebung_id=?"), {DbBind::key(uebung)}).toString();
        // The stored points of 1001a, with the point turned into a comma to match the review's
        // text.
        const QString pkt1001 = scalar(QStringLiteral("select pkt from uebung where uebung_id=?"), {DbBind::key(uebung)})
                                    .toString().replace(QLatin1Char('.'), QLatin1Char(','));
        // Two exercises for each of the two starters, ordered by sheet name, so entries 2 and 3
        // belong to the pair.
        QCOMPARE(uebungen.size(), 4);
        QCOMPARE(uebungen[2].section(QLatin1Char(';'), 0, 2), QStringLiteral("Zoë & Jörg;1;") + nr1001);
        QCOMPARE(uebungen[2].section(QLatin1Char(';'), 3, 3), text1001);
        // The file carries one decimal, so the re-read value must be a prefix of the stored one.
        QVERIFY2(pkt1001.startsWith(uebungen[2].section(QLatin1Char(';'), 4, 4)), qPrintable(uebungen[2]));
        // The gap survives: position 3. The points come back with one decimal, "12,3".
        QCOMPARE(uebungen[3], QStringLiteral("Zoë & Jörg;3;9912x;Übung „Steiger“;12,3"));

        // The pair came back under its name: one sheet, the same exercises and athletes.
        QCOMPARE(meldungen.size(), 1);
        // Only the marked pair was taken over.
        QCOMPARE(meldungen[0].text, QStringLiteral("1 Wertungsbogen wurde eingelesen!!!"));
        // The old sheet is replaced, not kept beside the new one.
        QCOMPARE(scalar(QStringLiteral("select count(*) from wertungsbogen where weboname=?"), {p.name}).toInt(), 1);
        const QString neu = scalar(QStringLiteral("select webo_id from wertungsbogen where weboname=?"), {p.name}).toString();
        // A new sheet, with a new id.
        QVERIFY(neu != wp);
        QSqlQuery q(db());
        QVERIFY(q.exec(QStringLiteral("select w.bestl, w.datum, w.ort, d.text from wertungsbogen w join disziplin d on "
                                      "d.diszi_id=w.diszi_id where w.webo_id=") + neu));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("12,30"));
        QCOMPARE(q.value(1).toDate(), QDate(2030, 5, 14));
        QCOMPARE(q.value(2).toString(), QStringLiteral("Öhringen & Gärtringen"));
        QCOMPARE(q.value(3).toString(), QStringLiteral("2er Kunstradsport Offen"));
        QVERIFY(q.exec(QStringLiteral("select u.nr, wu.reihenfolge from webo_uebung wu join uebung u on "
                                      "u.uebung_id=wu.uebung_id where wu.webo_id=") + neu + QStringLiteral(" order by 2")));
        QStringList positionen;
        while (q.next())
            positionen << q.value(0).toString() + QLatin1Char('@') + q.value(1).toString();
        // The positions 1 and 3 are kept as they were, with the gap.
        QCOMPARE(positionen, (QStringList{nr1001 + QStringLiteral("@1"), QStringLiteral("9912x@3")}));
        QVERIFY(q.exec(QStringLiteral("select p.vorname, p.name, wp.stamm from webo_person wp join person p on "
                                      "p.person_id=wp.person_id where wp.webo_id=") + neu + QStringLiteral(" order by 2")));
        QStringList athleten;
        while (q.next())
            athleten << q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString() + QLatin1Char(':') + q.value(2).toString();
        // Ordered by last name, both with Stamm "ja".
        QCOMPARE(athleten, (QStringList{"Zoë Weiß & Söhne:ja", "Jörg Öztürk:ja"}));
        // The address book was brought up to date, not doubled.
        QCOMPARE(scalar(QStringLiteral("select count(*) from person where name='Öztürk'")).toInt(), 1);
        // Öztürk exists once, so the address book was updated and no person was added. No varno.me
        // file may remain in the program folder.
        QVERIFY(!QFile::exists(g_Ordner + QStringLiteral("varno.me")));
    }

    // A club entry file written, re-read from the list of sent entries, its
    // starters taken over (replacing their sheets) and written again: the same
    // file, byte for byte (the clock of the test stands still). The review
    // shows its dates as dates. The pairs are of the open and the mixed class:
    // the file's letter brings back their gender.
    void rundreiseGleicheDatei()
    {
        // The same database script as in rundreise. The three sheets differ in team flag, club,
        // date and gender class.
        QDir().mkpath(g_Ordner + QStringLiteral("db"));
        QVERIFY(QFile::copy(QStringLiteral(VARNO_SQL_DIR "/varnome.sql"), g_Ordner + QStringLiteral("db/varnome.sql")));
        Bogen nord;
        nord.name = QStringLiteral("Team Nord");
        nord.team = nord.name;
        nord.istTeam = QStringLiteral("ja");
        nord.vereinTeam = QStringLiteral("RV Nachbar e.V.");
        nord.disziplin = paar;
        nord.geschlecht = QStringLiteral("offen");
        const QString wn = bogen(nord);
        athlet(wn, QStringLiteral("Nina|Nord|10012340001|01.02.2012|GER|weiblich"));
        athlet(wn, QStringLiteral("Nora|Nord|10012340002|03.04.2011|GER|weiblich"));
        Bogen sued;
        sued.name = QStringLiteral("Duo Süd");
        sued.istTeam = QStringLiteral("nein");
        sued.vereinTeam = QStringLiteral("RV Fern");
        sued.disziplin = paar;
        sued.datum = QStringLiteral("11.10.2029");
        sued.geschlecht = QStringLiteral("gemischt");
        const QString ws = bogen(sued);
        athlet(ws, QStringLiteral("Sven|Süd|10012340003|05.06.2010|GER|männlich"));
        athlet(ws, QStringLiteral("Sara|Süd|10012340004|07.08.2013|GER|weiblich"));
        Bogen ost;
        ost.name = QStringLiteral("Solo Ost");
        ost.disziplin = einer;
        athlet(bogen(ost), QStringLiteral("Olga|Ost|10012340005|09.10.2012|GER|weiblich"));
        const QStringList namen{nord.name, sued.name, ost.name};

        // Opens a fresh form, marks all three sheets, writes to the given name, and returns the
        // file's bytes, or an empty array when the file cannot be opened.
        const auto schreibe = [&](const QString &name) {
            std::unique_ptr<TFormDrucken> f(oeffne(namen));
            const QString xml = datei(name);
            seams.fileAnswers << xml;
            f->BitBtnDiskette->click();
            QFile d(xml);
            return d.open(QIODevice::ReadOnly) ? d.readAll() : QByteArray();
        };
        // The first file must exist and be readable.
        const QByteArray erste = schreibe(QStringLiteral("erste.xml"));
        QVERIFY(!erste.isEmpty());
        meldungen.clear();

        // Registers the first file as a sent entry, to be re-read from the list.
        VarnoTest::exec(db(), QStringLiteral("insert into meldungen (absender, empfaenger, betreff, dateinamepdf, "
                                             "dateinameme5, gesendet) values ('RV', 'a@example.org', 'Meldung', '', ?, ?)"),
                        {datei(QStringLiteral("erste.xml")), QDateTime(QDate(2030, 6, 15), QTime(10, 0))});
        // One line per starter: the name, the date shown for the sheet, and the birth date of the
        // first athlete shown.
        QStringList daten;
        pruefen = [&](TFormMeldungUeberpruefen *d) {
            // Finds the column whose header field name, under UserRole + 1, equals feld without
            // regard to case, and returns the text its delegate shows. It returns "<keine Spalte>"
            // when no header matches.
            const auto gezeigt = [](TScrollDBGrid *g, int row, const QString &feld) {
                QAbstractItemModel *m = g->model();
                for (int c = 0; c < m->columnCount(); ++c)
                    if (m->headerData(c, Qt::Horizontal, Qt::UserRole + 1).toString().compare(feld, Qt::CaseInsensitive) == 0) {
                        const QModelIndex i = m->index(row, c);
                        return static_cast<QStyledItemDelegate *>(g->itemDelegateForColumn(c))->displayText(i.data(), QLocale());
                    }
                return QStringLiteral("<keine Spalte>");
            };
            // Each row is made current before reading, so that the athlete grid shows that
            // starter's athletes.
            for (int r = 0; r < d->IBQMWertungsbogen->rowCount(); ++r) {
                d->DBGridWertungsbogen->selectionModel()->setCurrentIndex(d->IBQMWertungsbogen->index(r, 1),
                                                                          QItemSelectionModel::NoUpdate);
                daten << d->Starter(r).weboname + QLatin1Char(':') + gezeigt(d->DBGridWertungsbogen, r, QStringLiteral("DATUM"))
                             + QLatin1Char(':') + gezeigt(d->DBGridSportler, 0, QStringLiteral("GEBDAT"));
            }
            // Marks every starter and takes them all over.
            d->SBMarkieren->click();
            d->BitBtnEinlesen->click();
        };
        TFormMeldungen liste;
        liste.AktuellWebo = wn;
        liste.show();
        liste.Meldedateime5->trigger();
        // Sorted by name, with dates shown as dd.MM.yyyy. Team Nord's first athlete shown is Nora,
        // born 03.04.2011.
        QCOMPARE(daten, (QStringList{"Duo Süd:11.10.2029:05.06.2010", "Solo Ost:14.05.2030:09.10.2012",
                                     "Team Nord:14.05.2030:03.04.2011"}));
        QCOMPARE(meldungen.size(), 1);
        // All three sheets were read.
        QCOMPARE(meldungen[0].text, QStringLiteral("3 Wertungsbogen wurden eingelesen!!!"));
        for (const QString &n : namen)
            QCOMPARE(scalar(QStringLiteral("select count(*) from wertungsbogen where weboname=?"), {n}).toInt(), 1);
        // Team Nord was replaced by a new sheet, not updated in place.
        QVERIFY(scalar(QStringLiteral("select webo_id from wertungsbogen where weboname=?"), {nord.name}).toString() != wn);

        // Every column of the sheets, their exercises and athletes, as "Meldung
        // Einlesen" makes them from the same file.
        const auto bestand = [&] {
            // Every column of each sheet except WEBO_ID, then its exercises by position and its
            // athletes in storage order. A missing sheet makes the result a single "fehlt:" line.
            QStringList out;
            for (const QString &n : namen) {
                QSqlQuery q(db());
                q.prepare(QStringLiteral("select * from wertungsbogen where weboname=?"));
                q.addBindValue(n);
                if (!q.exec() || !q.next())
                    return QStringList{QStringLiteral("fehlt: ") + n};
                const QString webo = q.value(QStringLiteral("WEBO_ID")).toString();
                for (int c = 0; c < q.record().count(); ++c)
                    if (q.record().fieldName(c) != QLatin1String("WEBO_ID"))
                        out << n + QLatin1Char('.') + q.record().fieldName(c) + QLatin1Char('=') + q.value(c).toString();
                QSqlQuery u(db());
                u.exec(QStringLiteral("select uebung_id, reihenfolge from webo_uebung where webo_id=") + webo
                       + QStringLiteral(" order by reihenfolge"));
                while (u.next())
                    out << n + QStringLiteral(".uebung=") + u.value(0).toString() + QLatin1Char('@') + u.value(1).toString();
                u.exec(QStringLiteral("select person_id, stamm from webo_person where webo_id=") + webo
                       + QStringLiteral(" order by rdb$db_key"));
                while (u.next())
                    out << n + QStringLiteral(".person=") + u.value(0).toString() + QLatin1Char(':') + u.value(1).toString();
            }
            return out;
        };
        const auto schluessel = [&] {
            // The ids of the three sheets joined into one string, used to see that they are
            // replaced.
            return scalar(QStringLiteral("select list(webo_id) from wertungsbogen where weboname in (?, ?, ?)"), {namen[0], namen[1], namen[2]}).toString();
        };
        // The two readers differ in the year alone: the re-read of a sent
        // entry takes the day it was written, "Meldung Einlesen" the
        // competition date.
        QStringList gesendet = bestand();
        // Every re-read sheet has the day of writing as its year. The expected state is rewritten
        // to the competition date, which "Meldung Einlesen" uses.
        QCOMPARE(gesendet.filter(QStringLiteral(".JAHR=")),
                 (QStringList{nord.name + QStringLiteral(".JAHR=2030-06-15"), sued.name + QStringLiteral(".JAHR=2030-06-15"),
                              ost.name + QStringLiteral(".JAHR=2030-06-15")}));
        gesendet.replaceInStrings(QStringLiteral(".JAHR=2030-06-15"), QStringLiteral(".JAHR=2030-09-12"));
        const QString gesendeteSchluessel = schluessel();
        meldungen.clear();
        // Reads the same file again through the other reader, without an owner widget.
        QVERIFY(XMLEinlesen2(nullptr, datei(QStringLiteral("erste.xml"))));
        QCOMPARE(meldungen.size(), 1);
        QCOMPARE(meldungen[0].text, QStringLiteral("3 Wertungsbogen wurden eingelesen!!!"));
        // The other reader replaces the sheets with new ones.
        QVERIFY(schluessel() != gesendeteSchluessel); // new sheets, made by the other reader
        // The reread must match the earlier state column by column, apart from the year rewritten
        // above.
        QCOMPARE(bestand(), gesendet);

        meldungen.clear();
        const QByteArray zweite = schreibe(QStringLiteral("zweite.xml"));
        // Writing the re-read sheets must not stop: one message, and it reports success.
        QCOMPARE(meldungen.size(), 1); // no stop of the writer
        QCOMPARE(meldungen[0].text, QStringLiteral("Kunstradmeldung erfolgreich erstellt !!!"));
        // Line by line first, so that a difference names its element.
        QCOMPARE(QString::fromUtf8(zweite).split(QLatin1Char('\n')), QString::fromUtf8(erste).split(QLatin1Char('\n')));
        // After the line-wise check, the byte comparison also catches differences in line endings
        // or a trailing newline.
        QCOMPARE(zweite, erste);
    }

    // The file is written straight to its device, byte for byte the document;
    // a device that takes nothing is a failure, not an empty success.
    void xmlAufGeraet()
    {
        using namespace Kunstradmeldung;
        // A minimal entry with two equal starters, each with one empty exercise.
        Kunstradmeldung::Meldung m;
        m.Hauptversion = QStringLiteral("2008");
        m.Wettbewerbsname = QStringLiteral("DM 2030/Halle: Süd");
        Starter s;
        s.Weboname = QStringLiteral("Anna & Ben");
        s.Uebungen << Uebung{};
        m.StarterListe << s << s;
        QByteArray geschrieben;
        QBuffer puffer(&geschrieben);
        QVERIFY(puffer.open(QIODevice::WriteOnly));
        // The overload with a device writes and returns whether it succeeded. Its bytes must equal
        // those of the overload that returns the document.
        QVERIFY(Xml(m, &puffer));
        QCOMPARE(geschrieben, Xml(m));
        // The ampersand in the starter name is escaped.
        QVERIFY(geschrieben.contains("<Startername>Anna &amp; Ben</Startername>"));

        QByteArray leer;
        QBuffer nurLesen(&leer);
        QVERIFY(nurLesen.open(QIODevice::ReadOnly));
        // Writing to a buffer open only for reading is expected to warn, and to return false
        // rather than report an empty success.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not open for writing|ReadOnly")));
        QVERIFY(!Xml(m, &nurLesen));
    }

    // The values of single elements, without the form.
    void werte()
    {
        using namespace Kunstradmeldung;
        // Points get one decimal with a point: 7.04 gives "7.0".
        QCOMPARE(Punkte(5.8), QStringLiteral("5.8"));
        QCOMPARE(Punkte(10.5), QStringLiteral("10.5"));
        QCOMPARE(Punkte(7.04), QStringLiteral("7.0"));
        // An invalid date gives an empty string.
        QCOMPARE(Datum(QDate()), QString());
        // ddMMyyyyhhmmss, the stamp used in the names of sent files.
        QCOMPARE(Zeitstempel(QDateTime(QDate(2030, 1, 2), QTime(3, 4, 5))), QStringLiteral("02012030030405"));
        Starter s;
        s.Sportlerzahl = 1;
        s.Istsportgemeinschaft = QStringLiteral("ja");
        s.Vereinsportgemeinschaft = QStringLiteral("V");
        // With one athlete, the team flag is "Nein" even when the sheet says "ja".
        QCOMPARE(Istsportgemeinschaft(s), QStringLiteral("Nein"));
        // With the flag "ja", the team club is written.
        QCOMPARE(VereinStarter(s), QStringLiteral("V"));
        s.Istsportgemeinschaft = QStringLiteral("nein");
        // With the flag "nein", the team club is left empty.
        QCOMPARE(VereinStarter(s), QString());
        s.Weboname = QStringLiteral("W");
        // A meldename of one blank counts as none, and the sheet name is used as the Startername.
        s.Meldename = QStringLiteral(" ");
        QCOMPARE(Startername(s), QStringLiteral("W"));
    }
};

VARNO_TEST_MAIN(TestKunstradmeldung)
#include "tst_kunstradmeldung.moc"
