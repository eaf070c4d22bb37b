// Club data on a real embedded database: every column through the dialog,
// the logo's bytes, what cancel keeps and drops, Escape on an open list, and
// the gender and music-start lists.
#include "varnotest.h"

#include "core/varnodatmodib.h"
#include "core/vnfehler.h"
#include "platform/dbbind.h"
#include "platform/lookupcombo.h"
#include "platform/seams.h"
#include "scoresheets/vngeschlecht.h"
#include "scoresheets/vnmusikstart.h"
#include "scoresheets/vnvereinsdaten.h"

#include <QBuffer>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QImageWriter>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

namespace {
// One captured error dialog, as vereinsdaten's modal hook records it: window title, label text and
// the label's text colour. logoNichtGesetzt compares all three.
struct Meldung
{
    QString caption;
    QString text;
    // Read from the label's WindowText palette role, so a test can tell the red message for an
    // unreadable file from the black one for an existing logo.
    QColor farbe;
};

// A real JPEG with bytes behind its end marker: a decoder shows it, and only
// an unchanged copy keeps the tail.
QByteArray jpegMitAnhang()
{
    // A small image in one colour, encoded as JPEG at quality 90 into an in-memory buffer, so no
    // file is needed.
    QImage img(24, 16, QImage::Format_RGB32);
    img.fill(QColor(200, 30, 90));
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPEG", 90);
    // The length of 11 is given explicitly because the literal holds a zero byte. Without it the
    // constructor would stop at that first byte and append nothing.
    bytes.append(QByteArray("\x00\xff\x01Anhang\x80\xfe", 11));
    return bytes;
}
}

// Each test gets a fresh program folder, database and data module from init. Every modal dialog
// the code opens goes through the RecordingSeams hook, which records messages, questions and file
// choices instead of waiting for a user.
class TestVerein : public QObject
{
    Q_OBJECT

    TDMVarnoIB *dm = nullptr;
    // Replaced by a fresh instance in each init, so queued file answers and recorded calls never
    // carry over from an earlier test.
    RecordingSeams seams;
    // Filled only by TFormFehler dialogs caught in the vereinsdaten hook; a test that expects no
    // message checks that it is empty.
    QList<Meldung> meldungen;
    // Answer returned to every TFormLoeschAbfrage; init sets it back to mrYes before each test.
    int frageAntwort = mrYes;
    QStringList fragen;
    // Keys of two federations and of the two persons flagged for entries, set up in init and
    // reused to switch a choice from A to B.
    QString lvA, lvB, personA, personB;

    // Valid only between init and cleanup, because cleanup deletes dm.
    QSqlDatabase db() const { return dm->IBDBVarno(); }

    // Looks up a federation key by its short name in the seeded lv table; init checks that both
    // results are non-empty.
    QString lv(const char *kurz)
    {
        return VarnoTest::scalar(db(), QStringLiteral("select lv_id from lv where name_kurz=?"), {QString::fromLatin1(kurz)})
            .toString();
    }
    // Inserts a person and reads the key back by name and first name, so each name pair must be
    // unique for the lookup to hit exactly that row.
    QString neuePerson(const QString &name, const QString &vorname, const QString &wettbewerb)
    {
        VarnoTest::exec(db(), QStringLiteral("insert into person (name, vorname, istsportler, istwettbewerb, istveranstalter) "
                                             "values (?, ?, '0', ?, '0')"),
                        {name, vorname, wettbewerb});
        return VarnoTest::scalar(db(), QStringLiteral("select person_id from person where name=? and vorname=?"), {name, vorname})
            .toString();
    }
    // Reads one column of allgemein. The name is spliced into the SQL, so only constant column
    // names are passed. The query expects the table to hold a single row.
    QVariant spalte(const char *name)
    {
        return VarnoTest::scalar(db(), QStringLiteral("select %1 from allgemein").arg(QString::fromLatin1(name)));
    }
    // A null QVariant is bound as a NULL typed as a byte array, so the logo column is cleared.
    void setzeLogo(const QVariant &bytes)
    {
        VarnoTest::exec(db(), QStringLiteral("update allgemein set logo=?"),
                        {bytes.isNull() ? DbBind::nullOf(QMetaType::QByteArray) : bytes});
    }
    // Writes into the current program folder and returns the full path, or an empty string if the
    // file cannot be opened. Callers queue the path as a file-dialog answer.
    QString schreibeDatei(const QString &name, const QByteArray &bytes)
    {
        const QString pfad = g_Ordner + name;
        QFile f(pfad);
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.write(bytes);
        return pfad;
    }

    // Shows the club-data dialog, lets `tun` drive it and returns its modal result.
    int vereinsdaten(const std::function<void(TFormVereinsdaten &)> &tun)
    {
        // Every modal dialog passes through this hook. Error dialogs are recorded and cancelled,
        // delete questions are recorded and answered with frageAntwort, and any other dialog is
        // taken to be the club-data dialog and handed to tun.
        seams.onModal = [this, tun](QDialog *d) -> int {
            const QByteArray cls = d->metaObject()->className();
            if (cls == "TFormFehler") {
                auto *f = static_cast<TFormFehler *>(d);
                meldungen.append({f->windowTitle(), f->LFehler->text(), f->LFehler->palette().color(QPalette::WindowText)});
                return mrCancel;
            }
            if (cls == "TFormLoeschAbfrage") {
                fragen << RecordingSeams::describe(d);
                return frageAntwort;
            }
            // The result is cleared and the dialog shown so that visibility checks and popups
            // inside tun behave as on screen.
            d->setResult(mrNone);
            d->show();
            tun(*static_cast<TFormVereinsdaten *>(d));
            // A dialog still visible after tun was not closed by any button, so mrNone is
            // reported. Otherwise the result set by OK, cancel or Escape is passed on.
            const int r = d->isVisible() ? int(mrNone) : d->result();
            d->hide();
            return r;
        };
        // The value returned is the one the hook above produces for this dialog.
        TFormVereinsdaten f;
        return f.ShowModal();
    }

private slots:
    // A new folder and database for each test. g_Company is set because the dialog shows it in
    // StVerein, and the club row is seeded with lvA, personA, three texts and no logo.
    void init()
    {
        const QString dir = VarnoTest::makeProgramFolder(true, false);
        g_Ordner = dir;
        g_Datenbank = dir + QStringLiteral("varno.gdb");
        g_DBModus = QStringLiteral("0");
        g_Company = QStringLiteral("RSV Möhnesee 1921");
        dm = new TDMVarnoIB;
        QVERIFY(dm->VerbindeVarno());
        // Installed only after the data module has connected; onModal is set later by vereinsdaten
        // or by the test itself.
        seams = RecordingSeams();
        Seams::install(&seams);
        meldungen.clear();
        fragen.clear();
        frageAntwort = mrYes;
        lvA = lv("NRW");
        lvB = lv("BAY");
        // Both federations must exist, since most tests switch the federation from A to B and
        // check which key was written.
        QVERIFY(!lvA.isEmpty() && !lvB.isEmpty());
        personA = neuePerson(QStringLiteral("Zander"), QStringLiteral("Jörg"), QStringLiteral("1"));
        personB = neuePerson(QStringLiteral("Abel"), QStringLiteral("Ute"), QStringLiteral("1"));
        // Flagged '0' for entries, so listenDerKombis can check that this person is left out of
        // the responsible-person list.
        neuePerson(QStringLiteral("Berger"), QStringLiteral("Kai"), QStringLiteral("0"));
        VarnoTest::exec(db(), QStringLiteral("update allgemein set verein=?, verband=?, person_id=?, wettbewerb=?, tagort=?, "
                                             "veranstalter=?, logo=null"),
                        {QStringLiteral("RSV Möhnesee"), DbBind::key(lvA), DbBind::key(personA), QStringLiteral("Pokal „Süd“"),
                         QStringLiteral("05.03.2024 Soest"), QStringLiteral("Kreis Soest")});
    }
    void cleanup()
    {
        // The hook is removed before the data module goes, so no later dialog reaches this test's
        // recorder.
        Seams::install(nullptr);
        delete dm;
        dm = nullptr;
    }

    // Every column survives the dialog: the two choices land, the rest and
    // the logo's bytes come back as they were, NULL included.
    void rundreise_data()
    {
        QTest::addColumn<bool>("mitLogo");
        QTest::addColumn<bool>("texteNull");
        QTest::newRow("mit Logo") << true << false;
        QTest::newRow("ohne Logo") << false << false;
        // Combines a logo with NULL texts, to show that NULL stays NULL and does not become an
        // empty string on the way back.
        QTest::newRow("leere Texte") << true << true;
    }
    void rundreise()
    {
        QFETCH(bool, mitLogo);
        QFETCH(bool, texteNull);
        const QByteArray logo = jpegMitAnhang();
        setzeLogo(mitLogo ? QVariant(logo) : QVariant());
        if (texteNull)
            VarnoTest::exec(db(), QStringLiteral("update allgemein set wettbewerb=null, tagort=null, veranstalter=null"));

        const int r = vereinsdaten([&](TFormVereinsdaten &f) {
            QCOMPARE(f.StVerein->text(), g_Company);
            QCOMPARE(f.DBLookupComboBoxLV->keyValue(), lvA);
            QCOMPARE(f.DBLookupComboBoxLV->currentText(), QStringLiteral("Radsportverband Nordrhein-Westfalen"));
            QCOMPARE(f.DBLookupComboBoxVerantwortlich->currentText(), QStringLiteral("Zander, Jörg"));
            QCOMPARE(f.Bild->isVisibleTo(&f), mitLogo);
            // The pixmap is checked only when a JPEG plugin is present; without one the label
            // cannot decode the bytes.
            if (mitLogo && QImageWriter::supportedImageFormats().contains("jpeg"))
                QVERIFY(!f.Bild->pixmap().isNull());
            // setKeyValue returns false when the key has no list row, which would make the later
            // comparisons meaningless.
            QVERIFY(f.DBLookupComboBoxLV->setKeyValue(lvB));
            QVERIFY(f.DBLookupComboBoxVerantwortlich->setKeyValue(personB));
            // Nothing reaches the table before OK.
            QCOMPARE(DbBind::keyText(spalte("VERBAND")), lvA);
            f.BitBtnOK->click();
        });
        QCOMPARE(r, int(mrOk));
        QVERIFY(meldungen.isEmpty());
        QCOMPARE(DbBind::keyText(spalte("VERBAND")), lvB);
        QCOMPARE(DbBind::keyText(spalte("PERSON_ID")), personB);
        QCOMPARE(spalte("VEREIN").toString(), QStringLiteral("RSV Möhnesee"));
        if (texteNull) {
            QVERIFY(spalte("WETTBEWERB").isNull());
            QVERIFY(spalte("TAGORT").isNull());
            QVERIFY(spalte("VERANSTALTER").isNull());
        } else {
            QCOMPARE(spalte("WETTBEWERB").toString(), QStringLiteral("Pokal „Süd“"));
            QCOMPARE(spalte("TAGORT").toString(), QStringLiteral("05.03.2024 Soest"));
            QCOMPARE(spalte("VERANSTALTER").toString(), QStringLiteral("Kreis Soest"));
        }
        // A byte-for-byte compare, including the appended tail, proves the write carried the
        // stored bytes unchanged and did not re-encode the picture.
        if (mitLogo)
            QCOMPARE(spalte("LOGO").toByteArray(), logo);
        else
            QVERIFY(spalte("LOGO").isNull());
        // Still exactly one row: OK updates the club row and never inserts another.
        QCOMPARE(VarnoTest::scalar(db(), QStringLiteral("select count(*) from allgemein")).toInt(), 1);
    }

    // The chosen file's bytes are stored as they are, at once; a file that is
    // no picture is kept too and shown as unreadable.
    void logoSetzen_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("lesbar");
        // Whether the picture is expected to be readable depends on the JPEG plugin of the Qt
        // build.
        QTest::newRow("JPEG mit Anhang") << jpegMitAnhang() << QImageWriter::supportedImageFormats().contains("jpeg");
        // The size of 16 is given explicitly because the literal starts with a zero byte.
        QTest::newRow("kein Bild") << QByteArray("\x00\x01\x02 kein JPEG \xff\xd8", 16) << false;
    }
    void logoSetzen()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, lesbar);
        // The file is written into the program folder and its path queued as the answer to the
        // next file dialog.
        const QString datei = schreibeDatei(QStringLiteral("wappen.jpg"), bytes);
        seams.fileAnswers << datei;
        vereinsdaten([&](TFormVereinsdaten &f) {
            QVERIFY(!f.Bild->isVisibleTo(&f));
            f.SBBildEinfuegen->click();
            // The column already holds the bytes while the dialog is still open, so the logo is
            // written at once and not on OK.
            QCOMPARE(spalte("LOGO").toByteArray(), bytes);
            QVERIFY(f.Bild->isVisibleTo(&f));
            QCOMPARE(f.Bild->pixmap().isNull(), !lesbar);
            if (!lesbar)
                QCOMPARE(f.Bild->text(), QStringLiteral("Bild nicht lesbar"));
            // Cancel comes after the write, and the final check shows it does not undo the logo.
            f.BitBtnAbbrechen->click();
        });
        const auto open = seams.callsOf(QStringLiteral("open"));
        QCOMPARE(open.size(), 1);
        QCOMPARE(open[0].what, QStringLiteral("Datei für Bild auswählen"));
        // The second detail of the recorded open call holds the file filter.
        QCOMPARE(open[0].detail.value(1), QStringLiteral("JPeg-Dateien (*.jpg)"));
        QCOMPARE(spalte("LOGO").toByteArray(), bytes);
        QVERIFY(meldungen.isEmpty());
    }

    // A second logo is refused until the first is deleted; a cancelled file
    // choice and a file that cannot be read change nothing.
    void logoNichtGesetzt_data()
    {
        QTest::addColumn<bool>("vorhanden");
        QTest::addColumn<QString>("antwort");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("farbe");
        // A present logo refuses before any file dialog opens, with a black message.
        QTest::newRow("Logo vorhanden") << true << QStringLiteral("x.jpg") << QStringLiteral("Bild Zuordnen   ---   Meldung")
                                        << QStringLiteral("Sie müssen erst das aktuelle Bild Löschen!") << QColor(Qt::black);
        // Empty fields mean that no message is expected at all.
        QTest::newRow("Auswahl abgebrochen") << false << QString() << QString() << QString() << QColor();
        // fehlt.jpg is never written, so reading it fails and a red message is expected.
        QTest::newRow("Datei fehlt") << false << QStringLiteral("fehlt.jpg") << QStringLiteral("Bild Zuordnen   ---   Meldung")
                                     << QStringLiteral("fehlt.jpg kann nicht gelesen werden!!!") << QColor(Qt::red);
    }
    void logoNichtGesetzt()
    {
        QFETCH(bool, vorhanden);
        QFETCH(QString, antwort);
        QFETCH(QString, caption);
        QFETCH(QString, text);
        QFETCH(QColor, farbe);
        const QByteArray alt = jpegMitAnhang();
        setzeLogo(vorhanden ? QVariant(alt) : QVariant());
        // An empty answer is queued unchanged. A name is made into a path in the program folder.
        seams.fileAnswers << (antwort.isEmpty() ? QString() : g_Ordner + antwort);
        vereinsdaten([&](TFormVereinsdaten &f) {
            QVERIFY(f.DBLookupComboBoxLV->setKeyValue(lvB));
            f.SBBildEinfuegen->click();
            f.BitBtnAbbrechen->click();
        });
        // With a logo present, no file dialog is opened at all.
        QCOMPARE(seams.callsOf(QStringLiteral("open")).size(), vorhanden ? 0 : 1);
        if (caption.isEmpty()) {
            QVERIFY(meldungen.isEmpty());
        } else {
            QCOMPARE(meldungen.size(), 1);
            QCOMPARE(meldungen[0].caption, caption);
            // The message for a missing file begins with its full path, so the expected text gets
            // g_Ordner in front.
            QCOMPARE(meldungen[0].text, text.startsWith(QLatin1String("fehlt")) ? g_Ordner + text : text);
            QCOMPARE(meldungen[0].farbe, farbe);
        }
        QCOMPARE(spalte("LOGO").toByteArray(), vorhanden ? alt : QByteArray());
        // Both checks are needed: a NULL column also converts to an empty byte array, so only
        // isNull tells NULL from stored empty bytes.
        QCOMPARE(spalte("LOGO").isNull(), !vorhanden);
        // Nothing was written, so the cancelled choice of federation is gone.
        QCOMPARE(DbBind::keyText(spalte("VERBAND")), lvA);
    }

    // Deleting asks first; yes writes the row with no logo, also when there was none.
    void logoLoeschen_data()
    {
        QTest::addColumn<bool>("mitLogo");
        QTest::addColumn<int>("antwort");
        QTest::newRow("Logo, ja") << true << int(mrYes);
        QTest::newRow("Logo, nein") << true << int(mrNo);
        QTest::newRow("kein Logo, ja") << false << int(mrYes);
    }
    void logoLoeschen()
    {
        QFETCH(bool, mitLogo);
        QFETCH(int, antwort);
        const QByteArray logo = jpegMitAnhang();
        setzeLogo(mitLogo ? QVariant(logo) : QVariant());
        // The confirmation is answered with this value by the vereinsdaten hook.
        frageAntwort = antwort;
        vereinsdaten([&](TFormVereinsdaten &f) {
            QVERIFY(f.DBLookupComboBoxLV->setKeyValue(lvB));
            f.SBBildLoeschen->click();
            // The picture stays shown only when there was a logo and the answer was not yes.
            QCOMPARE(f.Bild->isVisibleTo(&f), mitLogo && antwort != mrYes);
            f.BitBtnAbbrechen->click();
        });
        // Exactly one question, asked even when there is no logo to delete.
        QCOMPARE(fragen.size(), 1);
        QVERIFY(fragen[0].contains(QStringLiteral("Bild    ---   ")));
        QVERIFY(fragen[0].contains(QStringLiteral("Wollen Sie das Bild wirklich löschen?")));
        const bool geloescht = antwort == mrYes;
        // NULL after a yes, and also after a no when no logo had been set.
        QCOMPARE(spalte("LOGO").isNull(), geloescht || !mitLogo);
        if (!geloescht)
            QCOMPARE(spalte("LOGO").toByteArray(), logo);
        // The write takes the federation chosen before it along.
        QCOMPARE(DbBind::keyText(spalte("VERBAND")), geloescht ? lvB : lvA);
    }

    // Cancel keeps what a logo action wrote and drops the rest.
    void abbrechen_data()
    {
        QTest::addColumn<bool>("logoVorher");
        // Whether the federation is changed after the logo action instead of before it.
        QTest::addColumn<bool>("verbandNachher");
        QTest::newRow("nur Verband") << false << false;
        QTest::newRow("Verband, dann Logo") << true << false;
        QTest::newRow("Logo, dann Verband") << true << true;
    }
    void abbrechen()
    {
        QFETCH(bool, logoVorher);
        QFETCH(bool, verbandNachher);
        const QByteArray logo = jpegMitAnhang();
        // The answer is only used when the row clicks the logo button; otherwise it stays queued
        // and unused.
        seams.fileAnswers << schreibeDatei(QStringLiteral("logo.jpg"), logo);
        const int r = vereinsdaten([&](TFormVereinsdaten &f) {
            if (!verbandNachher)
                QVERIFY(f.DBLookupComboBoxLV->setKeyValue(lvB));
            if (logoVorher)
                f.SBBildEinfuegen->click();
            QVERIFY(f.DBLookupComboBoxVerantwortlich->setKeyValue(personB));
            if (verbandNachher)
                QVERIFY(f.DBLookupComboBoxLV->setKeyValue(lvB));
            f.BitBtnAbbrechen->click();
        });
        QCOMPARE(r, int(mrCancel));
        // Worked rows: "Verband, dann Logo" gives lvB because the logo write takes the federation
        // chosen before it; in "Logo, dann Verband" that choice comes after the write, so cancel
        // drops it and lvA remains.
        QCOMPARE(DbBind::keyText(spalte("VERBAND")), logoVorher && !verbandNachher ? lvB : lvA);
        // The person is always chosen after any logo write, so cancel drops it in every row.
        QCOMPARE(DbBind::keyText(spalte("PERSON_ID")), personA);
        // Without a logo the column stays NULL, which converts to an empty byte array.
        QCOMPARE(spalte("LOGO").toByteArray(), logoVorher ? logo : QByteArray());
    }

    // Only own entry addresses, in name order; federations as the table lists them.
    void listenDerKombis()
    {
        vereinsdaten([&](TFormVereinsdaten &f) {
            QStringList personen;
            for (int i = 0; i < f.DBLookupComboBoxVerantwortlich->count(); ++i)
                personen << f.DBLookupComboBoxVerantwortlich->itemText(i);
            // Name order puts Abel before Zander, and Berger is missing because his entry flag is
            // '0'.
            QCOMPARE(personen, (QStringList{QStringLiteral("Abel, Ute"), QStringLiteral("Zander, Jörg")}));
            // Every federation row is listed, none filtered out.
            QCOMPARE(f.DBLookupComboBoxLV->count(),
                     VarnoTest::scalar(db(), QStringLiteral("select count(*) from lv")).toInt());
            QCOMPARE(f.DBLookupComboBoxLV->maxVisibleItems(), 4);
            QCOMPARE(f.DBLookupComboBoxVerantwortlich->maxVisibleItems(), 4);
            f.BitBtnOK->click();
        });
        // OK without a change leaves the row alone.
        QCOMPARE(DbBind::keyText(spalte("PERSON_ID")), personA);
    }

    // A stored key without a list row shows nothing and survives OK unless changed.
    void unbekannterVerband()
    {
        // A federation key that has no row in the list.
        VarnoTest::exec(db(), QStringLiteral("update allgemein set verband=9999"));
        vereinsdaten([&](TFormVereinsdaten &f) {
            // -1 means no entry is selected.
            QCOMPARE(f.DBLookupComboBoxLV->currentIndex(), -1);
            QVERIFY(f.DBLookupComboBoxVerantwortlich->setKeyValue(personB));
            f.BitBtnOK->click();
        });
        // The unknown key is written back as it was, because only the person was changed.
        QCOMPARE(DbBind::keyText(spalte("VERBAND")), QStringLiteral("9999"));
        QCOMPARE(DbBind::keyText(spalte("PERSON_ID")), personB);
    }

    // Escape with an open list closes the list; the next Escape closes the dialog.
    void escapeBeiOffenerListe_data()
    {
        QTest::addColumn<QString>("kombi");
        // Rows name the combo by its object name, which findChild uses.
        QTest::newRow("Verband") << QStringLiteral("DBLookupComboBoxLV");
        QTest::newRow("Verantwortlich") << QStringLiteral("DBLookupComboBoxVerantwortlich");
    }
    void escapeBeiOffenerListe()
    {
        QFETCH(QString, kombi);
        const int r = vereinsdaten([&](TFormVereinsdaten &f) {
            auto *c = f.findChild<LookupCombo *>(kombi);
            QVERIFY(c);
            c->showPopup();
            QVERIFY(c->isDroppedDown());
            // Reports false while a list is open and true again once it has closed.
            QVERIFY(!f.AbbrechenIstCancel());
            // The dialog's own Escape does not close it while the list is open.
            QTest::keyClick(&f, Qt::Key_Escape);
            QVERIFY(f.isVisible());
            // The open list lives inside the active popup widget, which holds the combo's view.
            QWidget *popup = QApplication::activePopupWidget();
            QVERIFY(popup);
            QVERIFY(popup->isAncestorOf(c->view()));
            // The key goes where the open list has the focus.
            QTest::keyClick(c->view(), Qt::Key_Escape);
            // Escape sent to the view closes the popup but leaves the dialog open.
            QVERIFY(!popup->isVisible());
            QVERIFY(!c->isDroppedDown());
            QVERIFY(f.AbbrechenIstCancel());
            QVERIFY(f.isVisible());
            // Only this second Escape closes the dialog, and it yields mrCancel.
            QTest::keyClick(&f, Qt::Key_Escape);
            QVERIFY(!f.isVisible());
        });
        QCOMPARE(r, int(mrCancel));
    }

    // Without a club row the dialog shows nothing to edit and writes nothing.
    void ohneZeile()
    {
        // Removes the only club row, so the dialog has nothing to bind to.
        VarnoTest::exec(db(), QStringLiteral("delete from allgemein"));
        // A file answer is ready, so an enabled logo button could write. The row count at the end
        // shows that nothing was written.
        seams.fileAnswers << schreibeDatei(QStringLiteral("logo.jpg"), jpegMitAnhang());
        const int r = vereinsdaten([&](TFormVereinsdaten &f) {
            QCOMPARE(f.StVerein->text(), g_Company);
            QVERIFY(!f.DBLookupComboBoxLV->isEnabled());
            QVERIFY(!f.DBLookupComboBoxVerantwortlich->isEnabled());
            QVERIFY(!f.SBBildEinfuegen->isEnabled());
            QVERIFY(!f.SBBildLoeschen->isEnabled());
            QVERIFY(!f.Bild->isVisibleTo(&f));
            f.BitBtnOK->click();
        });
        QCOMPARE(r, int(mrOk));
        QVERIFY(meldungen.isEmpty());
        // Zero rows after OK: with no row to update, OK does not insert one.
        QCOMPARE(VarnoTest::scalar(db(), QStringLiteral("select count(*) from allgemein")).toInt(), 0);
    }

    // The lists show one column in the order of their shown key, not of their rows' keys.
    void nachschlagelisten_data()
    {
        QTest::addColumn<QString>("liste");
        QTest::addColumn<QString>("titel");
        QTest::addColumn<QString>("ueberschrift");
        QTest::addColumn<QStringList>("zeilen");
        // Expected order with the inserted 'Anders' as the first entry.
        QTest::newRow("Geschlecht") << QStringLiteral("Geschlecht") << QStringLiteral("Geschlecht")
                                    << QStringLiteral("Mögliche Ausprägung")
                                    << QStringList{QStringLiteral("Anders"), QStringLiteral("gemischt"), QStringLiteral("männlich"),
                                                   QStringLiteral("offen"), QStringLiteral("weiblich")};
        // In this row the inserted entry 'Zuerst gelistet' must come first, as the list orders by
        // its shown key and the inserted key sorts ahead.
        QTest::newRow("Musikstart") << QStringLiteral("MusikStart") << QStringLiteral("Musik Startzeichen")
                                    << QStringLiteral("Startzeichen")
                                    << QStringList{QStringLiteral("Zuerst gelistet"), QStringLiteral("Musik nach der Ansage des Sprechers"),
                                                   QStringLiteral("Musik beginnt mit dem Aufsitzen"),
                                                   QStringLiteral("Musik auf Handzeichen der Sportler"),
                                                   QStringLiteral("Musik auf Kopfnicken der Sportler"),
                                                   QStringLiteral("Kür ohne Musik")};
    }
    void nachschlagelisten()
    {
        QFETCH(QString, liste);
        QFETCH(QString, titel);
        QFETCH(QString, ueberschrift);
        QFETCH(QStringList, zeilen);
        // Each list gets one extra row whose position in the grid shows the order used.
        VarnoTest::exec(db(), QStringLiteral("insert into geschlecht (auspraegung, typ) values ('Anders', '1')"));
        VarnoTest::exec(db(), QStringLiteral("insert into musikzeichen (musikstart, \"START\") values ('Abruf', 'Zuerst gelistet')"));
        // A help file exists, so help opens it.
        schreibeDatei(QStringLiteral("varno.pdf"), "%PDF");

        QStringList gezeigt;
        QString kopf;
        // Collects the cells of every visible column of the grid named after the list, keeps the
        // header of the last visible column and notes whether the grid has focus, then clicks help
        // and OK.
        seams.onModal = [&](QDialog *d) -> int {
            d->show();
            auto *grid = d->findChild<QTableView *>(QStringLiteral("DBGrid") + liste);
            // Without the grid the hook returns mrNone, and the test then fails on the result.
            if (!grid)
                return mrNone;
            for (int c = 0; c < grid->model()->columnCount(); ++c) {
                if (grid->isColumnHidden(c))
                    continue;
                kopf = grid->model()->headerData(c, Qt::Horizontal).toString();
                for (int r = 0; r < grid->model()->rowCount(); ++r)
                    gezeigt << grid->model()->index(r, c).data().toString();
            }
            // The focus flag is appended to the header so that one comparison checks both.
            if (grid->hasFocus() || d->focusWidget() == grid)
                kopf += QStringLiteral("|fokus");
            // Help is clicked before OK, so exactly one url call is recorded.
            d->findChild<QPushButton *>(QStringLiteral("BitBtnHilfe"))->click();
            d->findChild<QPushButton *>(QStringLiteral("BitBtnOK"))->click();
            return d->result();
        };
        int r = 0;
        QString caption;
        if (liste == QLatin1String("Geschlecht")) {
            TFormGeschlecht f;
            r = f.ShowModal();
            caption = f.windowTitle();
        } else {
            TFormMusikStart f;
            r = f.ShowModal();
            caption = f.windowTitle();
        }
        QCOMPARE(r, int(mrOk));
        QCOMPARE(caption, titel);
        QCOMPARE(kopf, ueberschrift + QStringLiteral("|fokus"));
        QCOMPARE(gezeigt, zeilen);
        const auto urls = seams.callsOf(QStringLiteral("url"));
        QCOMPARE(urls.size(), 1);
        // Help opens the PDF in the program folder as a local file URL.
        QCOMPARE(urls[0].what, QUrl::fromLocalFile(g_Ordner + QStringLiteral("varno.pdf")).toString());
    }
};

VARNO_TEST_MAIN(TestVerein)
#include "tst_verein.moc"
