// Athletes of a score sheet: add and replace through the dialog on a real
// embedded database, the limits and duplicate refusals, the name search, and
// the data module's shared athlete list that the main window shows.
#include "varnotest.h"

#include "core/varnodatmodib.h"
#include "core/vnfehler.h"
#include "core/vnscrolldbgrid2.h"
#include "platform/dbbind.h"
#include "platform/seams.h"
#include "scoresheets/vnsportlereinfueg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>

namespace {
// Gives the dialog's class name from its meta-object, which `zeige` uses to tell the athlete
// dialog from message dialogs.
QString cls(QDialog *d) { return QString::fromLatin1(d->metaObject()->className()); }

// Types text key by key (keyClicks takes ASCII only).
void tippe(QWidget *w, const QString &text)
{
    // Sends each character as one key click. The key code comes from the upper-case letter and the
    // event text is the character itself, so "mü" arrives in lower case and "ü" works where
    // keyClicks would not.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
}
}

// Tests the athlete dialog on a real embedded database that `init` builds fresh for each test.
// `zeige` opens the dialog through the recording seams and lets a test act on it while it is open.
// `stand` reads the sheet's athlete rows from the database, and `geteilteListe` reads the data
// module's shared list. Both give the same sorted "code:stamm" text, so one expected string checks
// both.
class TestSportlerEinfueg : public QObject
{
    Q_OBJECT
    TDMVarnoIB *dm = nullptr;
    // Its onModal hook is replaced on every `zeige` call.
    RecordingSeams seams;
    QString webo;
    // Filled by `person`; `code` looks it up in reverse.
    QMap<QString, QString> id; // short code -> PERSON_ID
    // Only TFormFehler dialogs are recorded here; other dialogs opened from the hook are answered
    // with mrCancel unrecorded.
    QStringList meldungen;     // "caption|text|button" of every message shown

    QSqlDatabase db() { return dm->IBDBVarno(); }

    // Every person gets the same birth date and licence. The id is looked up by name and first
    // name, so each code needs a distinct pair. The default "1" marks the person as an athlete.
    void person(const QString &code, const QString &name, const QString &vorname, const QString &sportler = QStringLiteral("1"))
    {
        VarnoTest::exec(db(),
                        QStringLiteral("insert into person (name, vorname, gebdat, splizenz, istsportler) values (?, ?, ?, ?, ?)"),
                        {name, vorname, DbBind::date(QStringLiteral("05.03.2012")), QStringLiteral("10012345678"), sportler});
        id[code] = VarnoTest::scalar(db(), QStringLiteral("select person_id from person where name=? and vorname=?"), {name, vorname})
                       .toString();
    }

    // An id with no code shows as "?", so a stray row still appears in a compared string instead
    // of vanishing.
    QString code(const QString &personId) const { return id.key(personId, QStringLiteral("?")); }

    // "A:ja,B:nein", by code.
    QString stand()
    {
        // Rows are sorted after reading, so insertion order does not matter, for example
        // "A:ja,B:nein".
        QSqlQuery q(db());
        q.prepare(QStringLiteral("select person_id, stamm from webo_person where webo_id=?"));
        q.addBindValue(DbBind::key(webo));
        q.exec();
        QStringList out;
        while (q.next())
            out << code(q.value(0).toString()) + QLatin1Char(':') + q.value(1).toString();
        out.sort();
        return out.join(QLatin1Char(','));
    }

    // Reads the list the main window shows, converting each key back to text so `code` can find
    // it. The output format matches `stand`.
    QString geteilteListe()
    {
        QStringList out;
        VarnoListe *l = dm->IBQSportlerVorhanden;
        for (int r = 0; r < l->rowCount(); ++r)
            out << code(DbBind::keyText(l->wert(r, QStringLiteral("PERSON_ID")))) + QLatin1Char(':')
                       + l->wert(r, QStringLiteral("STAMM")).toString();
        out.sort();
        return out.join(QLatin1Char(','));
    }

    // Empties the sheet's athletes and inserts one row per "code:stamm" part. An empty string
    // leaves no rows because empty parts are skipped; a part without a colon would index past the
    // split.
    void setzeStand(const QString &s)
    {
        VarnoTest::exec(db(), QStringLiteral("delete from webo_person where webo_id=?"), {DbBind::key(webo)});
        for (const QString &teil : s.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QStringList p = teil.split(QLatin1Char(':'));
            VarnoTest::exec(db(), QStringLiteral("insert into webo_person (webo_id, person_id, stamm) values (?, ?, ?)"),
                            {DbBind::key(webo), DbBind::key(id[p[0]]), p[1]});
        }
    }

    // Shows the dialog; `drive` acts on it while it is open, then it is left if still open.
    int zeige(const QString &art, const QString &sportler, int anzahl, int stammIndex,
              std::function<void(TFormSportlerEinfueg *)> drive)
    {
        // The dialog is configured here, but it only becomes visible inside the hook, when the
        // seams intercept ShowModal.
        TFormSportlerEinfueg f;
        f.Art = art;
        f.Starter = webo;
        f.Sportler = sportler;
        f.SportAnzahlEinfueg = anzahl;
        f.SetzeStammIndex(stammIndex);
        // The hook shows the athlete dialog, runs `drive`, and leaves through BitBtnVerlassen if
        // the dialog is still open. The dialog's own result is returned, so a change that closed
        // it reports mrOk.
        seams.onModal = [&](QDialog *d) -> int {
            if (cls(d) == QLatin1String("TFormSportlerEinfueg")) {
                d->show();
                drive(static_cast<TFormSportlerEinfueg *>(d));
                if (d->isVisible())
                    d->findChild<QPushButton *>(QStringLiteral("BitBtnVerlassen"))->click();
                return d->result();
            }
            if (cls(d) == QLatin1String("TFormFehler")) {
                auto *m = static_cast<TFormFehler *>(d);
                meldungen << d->windowTitle() + QLatin1Char('|') + m->LFehler->text() + QLatin1Char('|')
                                 + m->BitBtnAbbrechen->text();
            }
            return int(mrCancel);
        };
        return f.ShowModal();
    }

    // Locates the row by PERSON_ID in the dialog's grid. It is false when the id is not listed,
    // for example for a person not marked as an athlete.
    static bool waehle(TFormSportlerEinfueg *f, const QString &personId)
    {
        return f->DBGridSportler->locate(f->IBQSportler->spalte(QStringLiteral("PERSON_ID")), personId);
    }

    // Name in the grid's current row; the search and the opening position are read through it.
    QString aktuellerName(TFormSportlerEinfueg *f)
    {
        return f->IBQSportler->wert(f->DBGridSportler->currentIndex().row(), QStringLiteral("NAME")).toString();
    }

private slots:
    // A fresh folder and data module per test. The globals are set before the module is created
    // and connected. B, D and E share the "Mü"/"mü" start for the search, and X is not an athlete.
    // The sheet is a two-person discipline.
    void init()
    {
        meldungen.clear();
        seams.calls.clear();
        Seams::install(&seams);
        const QString dir = VarnoTest::makeProgramFolder(true, false);
        g_Ordner = dir;
        g_Datenbank = dir + QStringLiteral("varno.gdb");
        g_DBModus = QStringLiteral("0");
        dm = new TDMVarnoIB;
        QVERIFY(dm->VerbindeVarno());
        id.clear();
        person(QStringLiteral("A"), QStringLiteral("Meier"), QStringLiteral("Anna"));
        person(QStringLiteral("B"), QStringLiteral("Müller"), QStringLiteral("Ben"));
        person(QStringLiteral("C"), QStringLiteral("Zander"), QStringLiteral("Carl"));
        person(QStringLiteral("D"), QStringLiteral("Mühle"), QStringLiteral("Dora"));
        person(QStringLiteral("E"), QStringLiteral("mürz"), QStringLiteral("Emil"));
        person(QStringLiteral("X"), QStringLiteral("Aaron"), QStringLiteral("Kein Sportler"), QStringLiteral("0"));
        VarnoTest::exec(db(),
                        QStringLiteral("insert into wertungsbogen (weboname, aktuell, aufgestellt, diszi_id) values ('Paar', '1', '0,00', "
                                       "(select diszi_id from disziplin where text='2er Kunstradfahren Offene Klasse'))"));
        webo = VarnoTest::scalar(db(), QStringLiteral("select webo_id from wertungsbogen where weboname='Paar'")).toString();
    }

    // The module is deleted after each test, since `init` creates a new one.
    void cleanup()
    {
        delete dm;
        dm = nullptr;
        Seams::install(nullptr);
    }

    // Checks the assignment rules without a dialog. The last case shows that "Aendern", spelled
    // without the umlaut, is not taken for "Ändern" and yields Nichts.
    void regelnOhneFormular()
    {
        const QStringList da{QStringLiteral("1"), QStringLiteral("2")};
        QCOMPARE(PruefeSportlerZuordnung(QStringLiteral("Hinzu"), true, 2, 2, QStringLiteral("3"), {}, da),
                 SportlerZuordnung::HoechstanzahlErreicht);
        QCOMPARE(PruefeSportlerZuordnung(QStringLiteral("Hinzu"), false, 2, 2, QStringLiteral("3"), {}, da),
                 SportlerZuordnung::Einfuegen);
        QCOMPARE(PruefeSportlerZuordnung(QStringLiteral("Hinzu"), false, 0, 0, QStringLiteral("2"), {}, da),
                 SportlerZuordnung::BereitsVorhanden);
        QCOMPARE(PruefeSportlerZuordnung(QStringLiteral("Ändern"), true, 9, 0, QStringLiteral("1"), QStringLiteral("1"), da),
                 SportlerZuordnung::Aendern);
        QCOMPARE(PruefeSportlerZuordnung(QStringLiteral("Ändern"), true, 0, 9, QStringLiteral("2"), QStringLiteral("1"), da),
                 SportlerZuordnung::BereitsVorhandenAendern);
        QCOMPARE(PruefeSportlerZuordnung(QStringLiteral("Aendern"), true, 0, 9, QStringLiteral("3"), QStringLiteral("1"), da),
                 SportlerZuordnung::Nichts);
    }

    // A stammIndex of 0 stores the athlete as regular ("ja") and 1 as not regular ("nein"). A
    // limit of 0 refuses any regular athlete. After a successful addition the dialog stays open
    // and is left through Verlassen, so the result is still mrCancel; only "Ändern" closes it with
    // mrOk.
    void zuordnen_data()
    {
        QTest::addColumn<QString>("art");
        QTest::addColumn<int>("grenze");
        QTest::addColumn<QString>("vorher");
        QTest::addColumn<QString>("sportler"); // "Ändern": the athlete replaced
        QTest::addColumn<QString>("gewaehlt");
        QTest::addColumn<int>("stammIndex");
        QTest::addColumn<QString>("meldung"); // empty: none
        QTest::addColumn<int>("ergebnis");
        QTest::addColumn<QString>("nachher");

        // The full and duplicate refusals carry an Abbrechen button, while the confirmation of an
        // addition carries OK.
        const QString voll = QStringLiteral("Fehler-Meldung|Höchstanzahl der erlaubten Stammsportler/innen ist bereits erreicht !!!|Abbrechen");
        const QString doppelt = QStringLiteral("Wertungsbogen-Meldung|Sportler/in ist bereits im Wertungsbogen vorhanden !!!|Abbrechen");
        const QString doppeltAendern = QStringLiteral("Wertungsbogen-Meldung|Sportler ist bereits im Wertungsbogen vorhanden !!!|Abbrechen");
        const QString eingefuegt = QStringLiteral("Wertungsbogen-Meldung|Sportler wurde in Wertungsbogen eingefügt !!!|OK");

        QTest::newRow("Paar voll, dritter als Stamm") << "Hinzu" << 2 << "A:ja,B:ja" << "" << "C" << 0 << voll << int(mrCancel) << "A:ja,B:ja";
        QTest::newRow("Paar voll, dritter nicht Stamm") << "Hinzu" << 2 << "A:ja,B:ja" << "" << "C" << 1 << eingefuegt << int(mrCancel) << "A:ja,B:ja,C:nein";
        QTest::newRow("ohne Anzahl, Stamm") << "Hinzu" << 0 << "" << "" << "A" << 0 << voll << int(mrCancel) << "";
        QTest::newRow("ohne Anzahl, nicht Stamm") << "Hinzu" << 0 << "" << "" << "A" << 1 << eingefuegt << int(mrCancel) << "A:nein";
        QTest::newRow("Platz frei, Stamm") << "Hinzu" << 2 << "A:ja" << "" << "B" << 0 << eingefuegt << int(mrCancel) << "A:ja,B:ja";
        QTest::newRow("schon da, nicht Stamm") << "Hinzu" << 2 << "A:nein" << "" << "A" << 1 << doppelt << int(mrCancel) << "A:nein";
        QTest::newRow("schon da, Stamm") << "Hinzu" << 2 << "A:ja" << "" << "A" << 0 << doppelt << int(mrCancel) << "A:ja";
        QTest::newRow("schon da und voll") << "Hinzu" << 1 << "A:ja" << "" << "A" << 0 << voll << int(mrCancel) << "A:ja";
        QTest::newRow("ändern durch sich selbst") << "Ändern" << 2 << "A:ja,B:nein" << "A" << "A" << 1 << "" << int(mrOk) << "A:nein,B:nein";
        QTest::newRow("ändern durch anderen des Bogens") << "Ändern" << 2 << "A:ja,B:nein" << "A" << "B" << 0 << doppeltAendern << int(mrCancel) << "A:ja,B:nein";
        QTest::newRow("ändern durch neuen") << "Ändern" << 2 << "A:ja,B:nein" << "A" << "C" << 0 << "" << int(mrOk) << "B:nein,C:ja";
    }
    void zuordnen()
    {
        QFETCH(QString, art);
        QFETCH(int, grenze);
        QFETCH(QString, vorher);
        QFETCH(QString, sportler);
        QFETCH(QString, gewaehlt);
        QFETCH(int, stammIndex);
        QFETCH(QString, meldung);
        QFETCH(int, ergebnis);
        QFETCH(QString, nachher);

        setzeStand(vorher);
        // The main window holds the list open on its current sheet.
        QVERIFY(dm->OeffneSportlerVorhanden(webo));
        QCOMPARE(geteilteListe(), vorher);

        QString nameBeimOeffnen;
        // Stays -1 (read as open) if `drive` stops before the click.
        int offenNachMeldung = -1;
        const int r = zeige(art, id.value(sportler), grenze, stammIndex, [&](TFormSportlerEinfueg *f) {
            nameBeimOeffnen = f->EName->text();
            if (!sportler.isEmpty())
                QCOMPARE(aktuellerName(f), nameBeimOeffnen);
            QVERIFY(waehle(f, id[gewaehlt]));
            f->BitBtnHinzu->click();
            offenNachMeldung = f->isVisible();
        });
        QCOMPARE(meldungen, meldung.isEmpty() ? QStringList() : QStringList{meldung});
        QCOMPARE(r, ergebnis);
        QCOMPARE(bool(offenNachMeldung), ergebnis != int(mrOk)); // only a change closes the dialog
        // On "Ändern" the name field opens with the athlete being replaced, A (Meier). An addition
        // opens it empty.
        if (art == QStringLiteral("Ändern"))
            QCOMPARE(nameBeimOeffnen, QStringLiteral("Meier"));
        else
            QCOMPARE(nameBeimOeffnen, QString());
        QCOMPARE(stand(), nachher);
        QCOMPARE(geteilteListe(), nachher);
        // Closing stores the regular-athlete choice.
        QCOMPARE(dm->HoleVarnoEinstellungen(QStringLiteral("Stammsportler"), false), QString::number(stammIndex));
    }

    // Several additions in one opening: the dialog stays open after each.
    void mehrereHinzu()
    {
        // With a limit of 2 and the regular index, A and B go in and C is refused. The third
        // message is therefore the limit one, after two confirmations.
        QVERIFY(dm->OeffneSportlerVorhanden(webo));
        zeige(QStringLiteral("Hinzu"), QString(), 2, 0, [&](TFormSportlerEinfueg *f) {
            for (const char *c : {"A", "B", "C"}) {
                QVERIFY(waehle(f, id[QString::fromLatin1(c)]));
                f->BitBtnHinzu->click();
                QVERIFY(f->isVisible());
            }
        });
        QCOMPARE(meldungen.size(), 3);
        QVERIFY(meldungen[2].contains(QStringLiteral("Höchstanzahl")));
        QCOMPARE(geteilteListe(), QStringLiteral("A:ja,B:ja"));
    }

    // "mü" lands on mürz rather than Mühle, so the match respects case. "Zq" matches nothing and
    // leaves the row where "Z" put it.
    void suche_data()
    {
        QTest::addColumn<QString>("eingabe");
        QTest::addColumn<QString>("name");
        QTest::newRow("Mü") << QStringLiteral("Mü") << QStringLiteral("Mühle");
        QTest::newRow("Mül") << QStringLiteral("Mül") << QStringLiteral("Müller");
        QTest::newRow("mü klein") << QStringLiteral("mü") << QStringLiteral("mürz");
        QTest::newRow("Z") << QStringLiteral("Z") << QStringLiteral("Zander");
        QTest::newRow("nichts passt: bleibt") << QStringLiteral("Zq") << QStringLiteral("Zander");
    }
    void suche()
    {
        QFETCH(QString, eingabe);
        QFETCH(QString, name);
        QString gefunden, leer, ersterName;
        // `tippe` is used because the inputs hold "ü".
        zeige(QStringLiteral("Hinzu"), QString(), 2, 0, [&](TFormSportlerEinfueg *f) {
            ersterName = aktuellerName(f);
            tippe(f->EName, eingabe);
            gefunden = aktuellerName(f);
            // Deletes key by key until empty; an empty field returns to the first athlete, Meier,
            // since Aaron is not an athlete.
            while (!f->EName->text().isEmpty())
                QTest::keyClick(f->EName, Qt::Key_Backspace);
            leer = aktuellerName(f);
        });
        QCOMPARE(ersterName, QStringLiteral("Meier")); // persons not marked as athletes are not listed
        QCOMPARE(gefunden, name);
        QCOMPARE(leer, QStringLiteral("Meier"));
    }

    // Once no person is an athlete, the list is empty and the add button must be disabled.
    void ohnePersonenKeinZuordnen()
    {
        VarnoTest::exec(db(), QStringLiteral("update person set istsportler='0'"));
        bool an = true;
        zeige(QStringLiteral("Hinzu"), QString(), 2, 0, [&](TFormSportlerEinfueg *f) { an = f->BitBtnHinzu->isEnabled(); });
        QVERIFY(!an);
    }
};

VARNO_TEST_MAIN(TestSportlerEinfueg)
#include "tst_sportlereinfueg.moc"
