// The address book on a real embedded database: search, the name dialog's
// checks, the delete guards and when the list's cached edits reach the table.
#include "varnotest.h"

#include "core/varnodatmodib.h"
#include "core/vnfehler.h"
#include "core/vnloeschabfrage.h"
#include "core/vnscrolldbgrid2.h"
#include "platform/seams.h"
#include "scoresheets/vnadressen.h"
#include "scoresheets/vnadressenliste.h"
#include "scoresheets/vnperson.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

namespace {
// One captured error dialog, as the modal hook in init reads it from a TFormFehler: its window
// title, the text of its label and that label's text colour. Tests compare the list of these in
// order, and falschesGeburtsdatum checks that the colour is red.
struct Meldung
{
    QString caption;
    QString text;
    QColor farbe;
};
}

// Before every test function and data row, init builds a fresh program folder and database with
// three persons and installs a hook that answers each modal dialog instead of showing it. The
// members below script those answers and collect what the dialogs showed.
class TestAdressen : public QObject
{
    Q_OBJECT

    TDMVarnoIB *dm = nullptr;
    // Replaced by a fresh RecordingSeams in init, so the calls recorded under "modal" and read by
    // loeschen start empty for each test.
    RecordingSeams seams;
    // Every error dialog shown during one test, in the order shown; tests count its entries to
    // prove a message came once or not at all.
    QList<Meldung> meldungen;
    // Scripted answers of the name dialog: name, first name, and whether to confirm.
    QString personName, personVorname;
    // When false, the hook presses Cancel in the name dialog instead of filling in personName and
    // personVorname.
    bool personOK = true;
    // Result the hook returns for the delete question; loeschen_data sets mrYes, mrNo or mrCancel.
    int loeschAntwort = mrYes;
    // One entry per name dialog, as "title|name|first name" read when the hook is reached, so
    // tests can see how the dialog was prefilled before the hook typed anything.
    QStringList personCaptions;

    // Connection of the current data module; only valid between init and cleanup, because dm is
    // created anew for each test.
    QSqlDatabase db() const { return dm->IBDBVarno(); }

    // Looks up the id of the person with exactly this name and first name, bound as parameters so
    // quotes in the names need no escaping.
    QString personId(const QString &name, const QString &vorname)
    {
        QSqlQuery q(db());
        q.prepare(QStringLiteral("select person_id, name, vorname from person where name=? and vorname=?"));
        q.addBindValue(name);
        q.addBindValue(vorname);
        q.exec();
        // Each returned row is checked again with QString equality, so only an exact character
        // match is returned, and the first such row wins.
        while (q.next())
            if (q.value(1).toString() == name && q.value(2).toString() == vorname)
                return q.value(0).toString();
        // An empty id means no such person; tests use isEmpty on it to check whether a row exists.
        return {};
    }
    // Reads one column of one person: the column name is put into the text with arg, and the id is
    // bound as an integer. A NULL column comes back as a null QVariant, which several tests check
    // with isNull.
    QVariant spalte(const QString &id, const QString &column)
    {
        return VarnoTest::scalar(db(), QStringLiteral("select %1 from person where person_id=?").arg(column), {id.toInt()});
    }
    // Counts every row of person, so tests can tell whether an insert happened or was refused.
    int anzahlPersonen() { return VarnoTest::scalar(db(), QStringLiteral("select count(*) from person")).toInt(); }
    // Inserts a person with street 'Weg 1', gender 0 and the three flags '0'. The default birth
    // date is a null QDate variant, which stores NULL. The new id is then looked up through
    // personId.
    QString neuePerson(const QString &name, const QString &vorname, const QVariant &gebdat = QVariant(QMetaType(QMetaType::QDate)))
    {
        VarnoTest::exec(db(), QStringLiteral("insert into person (name, vorname, gebdat, strasse, geschlecht, istsportler, istwettbewerb, istveranstalter) values (?, ?, ?, 'Weg 1', 0, '0', '0', '0')"),
                        {name, vorname, gebdat});
        return personId(name, vorname);
    }
    // Rows in the model's order, each as "NAME,VORNAME", for example "Maier,Bernd".
    QStringList liste(TFormAdressen &f)
    {
        QStringList out;
        for (int r = 0; r < f.IBQPerson->rowCount(); ++r)
            out << f.IBQPerson->text(r, QStringLiteral("NAME")) + QLatin1Char(',') + f.IBQPerson->text(r, QStringLiteral("VORNAME"));
        return out;
    }
    // Empty when the form has no current row, that is when aktuelleZeile is below zero.
    QString aktuellerName(TFormAdressen &f)
    {
        return f.aktuelleZeile() < 0 ? QString() : f.IBQPerson->text(f.aktuelleZeile(), QStringLiteral("NAME"));
    }
    // Makes the first row whose NAME equals the given name current through the grid's current
    // index, so the form's row-change handling runs as on a user move. The test fails here if the
    // name is not in the filtered list.
    void geheZu(TFormAdressen &f, const QString &name)
    {
        const int row = f.IBQPerson->finde(QStringLiteral("NAME"), name);
        QVERIFY(row >= 0);
        f.DBGridAdressen->setCurrentIndex(f.IBQPerson->index(row, 0));
    }
    // Key presses one by one; keyClicks only takes ASCII.
    static void tastatur(QWidget *w, const QString &text)
    {
        // Each character is sent with Qt::Key_unknown and the character as its event text, so the
        // widget inserts it as typed; the "ü" row of suche needs this.
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    // Replaces an edit's content the way a user would: focus, select all, then type over the
    // selection. For empty text, one Backspace deletes the selection, so even clearing goes
    // through key events rather than setText.
    static void tippe(QLineEdit *e, const QString &text)
    {
        e->setFocus();
        e->selectAll();
        if (text.isEmpty())
            QTest::keyClick(e, Qt::Key_Backspace);
        else
            tastatur(e, text);
    }

private slots:
    // Creates the data module after the globals are set. Every test then starts from Müller/Anna,
    // born 5 March 2010, and Maier/Bernd and Schmidt/Carla, who have no birth date.
    void init()
    {
        const QString dir = VarnoTest::makeProgramFolder(true, false);
        g_Ordner = dir;
        g_Datenbank = dir + QStringLiteral("varno.gdb");
        g_DBModus = QStringLiteral("0");
        // Persons created in the name dialog get this value as VEREINSNAME, which
        // neuePersonImDialog checks.
        g_Company = QStringLiteral("RV Kunstrad 1899");
        dm = new TDMVarnoIB;
        // The test stops here if the module cannot connect to the new database.
        QVERIFY(dm->VerbindeVarno());
        neuePerson(QStringLiteral("Müller"), QStringLiteral("Anna"), QDate(2010, 3, 5));
        neuePerson(QStringLiteral("Maier"), QStringLiteral("Bernd"));
        neuePerson(QStringLiteral("Schmidt"), QStringLiteral("Carla"));

        // State left over from the last data row is reset, so collected messages and scripted
        // answers never carry over.
        meldungen.clear();
        personCaptions.clear();
        personOK = true;
        loeschAntwort = mrYes;
        seams = RecordingSeams();
        // Called in place of running a dialog modally; the returned int is what the code under
        // test receives as the dialog result. The answer is chosen by the dialog's class name.
        seams.onModal = [this](QDialog *d) -> int {
            const QByteArray cls = d->metaObject()->className();
            // Error dialogs are recorded and then closed as if cancelled.
            if (cls == "TFormFehler") {
                auto *f = static_cast<TFormFehler *>(d);
                meldungen.append({f->windowTitle(), f->LFehler->text(), f->LFehler->palette().color(QPalette::WindowText)});
                return mrCancel;
            }
            if (cls == "TFormLoeschAbfrage")
                return loeschAntwort;
            // The name dialog is recorded first. It is then either cancelled, or filled with the
            // scripted name and its visible OK button is clicked: Hinzu when inserting, Aendern
            // when changing. The result is reset to mrNone before the click, so the value returned
            // is only what that click set.
            if (cls == "TFormPerson") {
                auto *p = static_cast<TFormPerson *>(d);
                personCaptions << p->windowTitle() + QLatin1Char('|') + p->EditName->text() + QLatin1Char('|') + p->EditVorname->text();
                if (!personOK) {
                    p->BitBtnAbbrechen->click();
                    return p->result();
                }
                p->EditName->setText(personName);
                p->EditVorname->setText(personVorname);
                p->setResult(mrNone);
                (p->BitBtnHinzu->isVisibleTo(p) ? p->BitBtnHinzu : p->BitBtnAendern)->click();
                return p->result();
            }
            // Every other dialog class is answered with cancel.
            return mrCancel;
        };
        Seams::install(&seams);
    }

    // The hook is removed before the data module is deleted, and dm is cleared so no stale pointer
    // remains.
    void cleanup()
    {
        Seams::install(nullptr);
        delete dm;
        dm = nullptr;
    }

    // The search filters on NAME only, as a case-sensitive substring, for example "er" finds Maier
    // and Müller but not Schmidt. The list is ordered by name, not by insert order, and an
    // apostrophe is searched as an ordinary character.
    void suche_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("erwartet");
        QTest::newRow("empty lists everyone") << "" << QStringList{"Maier,Bernd", "Müller,Anna", "Schmidt,Carla"};
        QTest::newRow("part of the name") << "er" << QStringList{"Maier,Bernd", "Müller,Anna"};
        QTest::newRow("umlaut") << "ü" << QStringList{"Müller,Anna"};
        QTest::newRow("case-sensitive") << "mai" << QStringList{};
        QTest::newRow("first name is not searched") << "Anna" << QStringList{};
        QTest::newRow("apostrophe is plain text") << "'" << QStringList{};
    }
    // After typing, the first match becomes current, or there is no current row when nothing
    // matches. Change, delete and every detail widget are enabled only while a row exists; insert
    // always stays enabled.
    void suche()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, erwartet);
        TFormAdressen f;
        f.show();
        tastatur(f.EAdresse, text);
        QCOMPARE(liste(f), erwartet);
        const bool zeilen = !erwartet.isEmpty();
        QCOMPARE(f.aktuelleZeile(), zeilen ? 0 : -1);
        QCOMPARE(f.AdresseAendern->isEnabled(), zeilen);
        QCOMPARE(f.AdresseLoeschen->isEnabled(), zeilen);
        QVERIFY(f.AdresseEinfueg->isEnabled());
        for (QWidget *w : std::initializer_list<QWidget *>{f.DBEditGebdat, f.DBEditStrasse, f.DBEditLKZ, f.DBEditPLZ,
                                                           f.DBEditOrtperson, f.DBEditTelefon, f.DBEditFax, f.DBEditMobil,
                                                           f.DBEditEmail, f.DBEditSpLizenz, f.DBEditVerein,
                                                           f.DBLookupComboBoxGeschlechtPerson, f.DBLookupComboBoxNation,
                                                           f.DBCheckBoxSportler, f.DBCheckBoxMeldeadresse,
                                                           f.DBCheckBoxVeranstalter})
            QVERIFY2(w->isEnabled() == zeilen, qPrintable(w->objectName()));
        // All three persons were inserted with 'Weg 1', so whichever row is first, the street edit
        // must show it.
        if (zeilen)
            QCOMPARE(f.DBEditStrasse->text(), QStringLiteral("Weg 1"));
    }

    // PruefePerson returns Leer when the name or first name is blank after trimming, for example "
    // ". It returns Vorhanden when another person has exactly this pair. The comparison is
    // case-sensitive and counts trailing blanks, so "müller" and "Müller " both pass.
    void pruefung_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("vorname");
        QTest::addColumn<QString>("wer"); // "neu", "selbst" (Müller, Anna), "anderer" (Maier, Bernd)
        QTest::addColumn<int>("erwartet");
        // The enum values are stored as ints so the data table can carry them.
        const int ok = int(PersonPruefung::OK), leer = int(PersonPruefung::Leer), da = int(PersonPruefung::Vorhanden);
        QTest::newRow("new, exact duplicate") << "Müller" << "Anna" << "neu" << da;
        QTest::newRow("new, other case") << "müller" << "Anna" << "neu" << ok;
        QTest::newRow("new, first name other case") << "Müller" << "ANNA" << "neu" << ok;
        QTest::newRow("new, trailing blank is another name") << "Müller " << "Anna" << "neu" << ok;
        QTest::newRow("new, blank name") << "   " << "Anna" << "neu" << leer;
        QTest::newRow("new, empty first name") << "Neu" << "" << "neu" << leer;
        QTest::newRow("new, blanks around text pass") << " Neu " << " Karl" << "neu" << ok;
        QTest::newRow("rename to own name") << "Müller" << "Anna" << "selbst" << ok;
        QTest::newRow("rename onto another") << "Maier" << "Bernd" << "selbst" << da;
        QTest::newRow("rename, free name") << "Müller" << "Annette" << "selbst" << ok;
    }
    // An empty id means a new person. Otherwise Müller/Anna's own id is passed, so keeping her own
    // name is allowed while taking Maier/Bernd's is not.
    void pruefung()
    {
        QFETCH(QString, name);
        QFETCH(QString, vorname);
        QFETCH(QString, wer);
        QFETCH(int, erwartet);
        const QString id = wer == QLatin1String("neu") ? QString() : personId(QStringLiteral("Müller"), QStringLiteral("Anna"));
        QCOMPARE(int(PruefePerson(db(), name, vorname, id)), erwartet);
    }

    // An empty meldung means an insert is expected; otherwise it is the exact text of the one
    // expected error. SQL characters and surrounding blanks must be stored exactly as typed.
    void neuePersonImDialog_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("vorname");
        QTest::addColumn<QString>("meldung");
        QTest::newRow("inserted") << "Zander" << "Tim" << "";
        QTest::newRow("other case is a new person") << "müller" << "anna" << "";
        QTest::newRow("apostrophes and semicolons verbatim") << "O'Brien; DROP TABLE person;--" << "Jean-Luc'" << "";
        QTest::newRow("blanks kept as typed") << " Zander " << "Tim" << "";
        QTest::newRow("duplicate refused") << "Müller" << "Anna" << "Adresse ist bereits vorhanden !!!";
        QTest::newRow("empty refused") << " " << "Tim" << "Name und Vorname müssen angeben werden!";
    }
    // Triggering insert must open the name dialog titled "Adresse Einfügen" with both fields
    // empty.
    void neuePersonImDialog()
    {
        QFETCH(QString, name);
        QFETCH(QString, vorname);
        QFETCH(QString, meldung);
        TFormAdressen f;
        f.show();
        const int vorher = anzahlPersonen();
        personName = name;
        personVorname = vorname;
        f.AdresseEinfueg->trigger();
        QCOMPARE(personCaptions, QStringList{QStringLiteral("Adresse Einfügen||")});
        if (meldung.isEmpty()) {
            QVERIFY(meldungen.isEmpty());
            // A successful insert adds one row with the defaults the form supplies: club name from
            // g_Company, gender 0, the three flags '0' and no birth date.
            QCOMPARE(anzahlPersonen(), vorher + 1);
            const QString id = personId(name, vorname);
            QVERIFY(!id.isEmpty());
            QCOMPARE(spalte(id, QStringLiteral("VEREINSNAME")).toString(), g_Company);
            QCOMPARE(spalte(id, QStringLiteral("GESCHLECHT")).toInt(), 0);
            QCOMPARE(spalte(id, QStringLiteral("ISTSPORTLER")).toString(), QStringLiteral("0"));
            QCOMPARE(spalte(id, QStringLiteral("ISTWETTBEWERB")).toString(), QStringLiteral("0"));
            QCOMPARE(spalte(id, QStringLiteral("ISTVERANSTALTER")).toString(), QStringLiteral("0"));
            QVERIFY(spalte(id, QStringLiteral("GEBDAT")).isNull());
            // The list stands on the new person.
            QCOMPARE(aktuellerName(f), name);
        } else {
            // A refused name shows exactly one message with the insert caption and leaves the row
            // count unchanged.
            QCOMPARE(meldungen.size(), 1);
            QCOMPARE(meldungen[0].caption, QStringLiteral("Adresse Einfügen - Meldung"));
            QCOMPARE(meldungen[0].text, meldung);
            QCOMPARE(anzahlPersonen(), vorher);
        }
    }

    // Inserting while the filter "er" is active stores the person, but the list keeps the filter.
    // Zobel does not contain "er", so the list still holds two rows and the current row returns to
    // the first.
    void neuePersonAusserhalbDerSuche()
    {
        TFormAdressen f;
        f.show();
        QTest::keyClicks(f.EAdresse, QStringLiteral("er"));
        personName = QStringLiteral("Zobel");
        personVorname = QStringLiteral("Tim");
        f.AdresseEinfueg->trigger();
        QVERIFY(!personId(QStringLiteral("Zobel"), QStringLiteral("Tim")).isEmpty());
        QCOMPARE(liste(f), (QStringList{"Maier,Bernd", "Müller,Anna"}));
        QCOMPARE(f.aktuelleZeile(), 0);
    }

    // gespeichert is the stored "NAME,VORNAME" after the dialog. Refused renames must leave
    // "Müller,Anna" in the table, while a change of case alone is accepted.
    void umbenennen_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("vorname");
        QTest::addColumn<QString>("meldung");
        QTest::addColumn<QString>("gespeichert");
        QTest::newRow("own unchanged name") << "Müller" << "Anna" << "" << "Müller,Anna";
        QTest::newRow("new name") << "Müller-Lüdenscheidt" << "Anna" << "" << "Müller-Lüdenscheidt,Anna";
        QTest::newRow("other case only") << "MÜLLER" << "Anna" << "" << "MÜLLER,Anna";
        QTest::newRow("apostrophe and semicolon") << "D'Angelo;" << "An'na" << "" << "D'Angelo;,An'na";
        QTest::newRow("onto another person") << "Maier" << "Bernd" << "Adresse ist bereits vorhanden !!!" << "Müller,Anna";
        QTest::newRow("emptied") << "Müller" << "  " << "Name und Vorname müssen angeben werden!" << "Müller,Anna";
    }
    // The change dialog opens prefilled with the current row's name, and whatever it accepts is
    // written at once.
    void umbenennen()
    {
        QFETCH(QString, name);
        QFETCH(QString, vorname);
        QFETCH(QString, meldung);
        QFETCH(QString, gespeichert);
        const QString id = personId(QStringLiteral("Müller"), QStringLiteral("Anna"));
        TFormAdressen f;
        f.show();
        geheZu(f, QStringLiteral("Müller"));
        personName = name;
        personVorname = vorname;
        // A double click in the list changes the name as the menu item does.
        emit f.DBGridAdressen->doubleClicked(f.DBGridAdressen->currentIndex());
        QCOMPARE(personCaptions, QStringList{QStringLiteral("Adresse Ändern|Müller|Anna")});
        if (meldung.isEmpty()) {
            QVERIFY(meldungen.isEmpty());
        } else {
            QCOMPARE(meldungen.size(), 1);
            QCOMPARE(meldungen[0].caption, QStringLiteral("Adresse Ändern - Meldung"));
            QCOMPARE(meldungen[0].text, meldung);
        }
        // Written at once, before the dialog closes.
        QCOMPARE(spalte(id, QStringLiteral("NAME")).toString() + QLatin1Char(',') + spalte(id, QStringLiteral("VORNAME")).toString(),
                 gespeichert);
        // Renaming never inserts, so the three original persons remain.
        QCOMPARE(anzahlPersonen(), 3);
    }

    // Cancel in both the insert and the change dialog must leave the table, Schmidt's row and the
    // current row as they were. Two captions show that both dialogs still opened.
    void abbrechenImNamensdialog()
    {
        TFormAdressen f;
        f.show();
        geheZu(f, QStringLiteral("Schmidt"));
        personOK = false;
        f.AdresseEinfueg->trigger();
        f.AdresseAendern->trigger();
        QCOMPARE(personCaptions.size(), 2);
        QCOMPARE(anzahlPersonen(), 3);
        QVERIFY(!personId(QStringLiteral("Schmidt"), QStringLiteral("Carla")).isEmpty());
        QCOMPARE(aktuellerName(f), QStringLiteral("Schmidt"));
    }

    // bezug links Maier/Bernd to a scoresheet starter or to the club data. Either link refuses the
    // delete with a message even after the answer yes; no and a closed question keep the person
    // without a message.
    void loeschen_data()
    {
        QTest::addColumn<QString>("bezug"); // "", "starter", "verein"
        QTest::addColumn<int>("antwort");
        QTest::addColumn<QString>("meldung");
        QTest::addColumn<bool>("geloescht");
        QTest::newRow("free person") << "" << int(mrYes) << "" << true;
        QTest::newRow("answer no") << "" << int(mrNo) << "" << false;
        QTest::newRow("question closed") << "" << int(mrCancel) << "" << false;
        QTest::newRow("athlete of a sheet") << "starter" << int(mrYes) << "Adresse ist mindestens einem Starter zugeordnet!" << false;
        QTest::newRow("named in the club data") << "verein" << int(mrYes) << "Adresse ist in den Vereinsdaten zugeordnet!" << false;
    }
    void loeschen()
    {
        QFETCH(QString, bezug);
        QFETCH(int, antwort);
        QFETCH(QString, meldung);
        QFETCH(bool, geloescht);
        // The starter row binds Maier's id, and the update points every row of allgemein at Maier.
        const QString id = personId(QStringLiteral("Maier"), QStringLiteral("Bernd"));
        if (bezug == QLatin1String("starter")) {
            VarnoTest::exec(db(), QStringLiteral("insert into webo_person (webo_id, person_id, stamm) values (77, ?, 'ja')"),
                            {id.toInt()});
        } else if (bezug == QLatin1String("verein")) {
            VarnoTest::exec(db(), QStringLiteral("update allgemein set person_id=?"), {id.toInt()});
        }
        loeschAntwort = antwort;
        TFormAdressen f;
        f.show();
        geheZu(f, QStringLiteral("Maier"));
        // A pending edit of the row is written before the question.
        tippe(f.DBEditOrtperson, QStringLiteral("Brakel"));
        f.AdresseLoeschen->trigger();
        // The first modal call must be the delete question. Its first detail is "name first name"
        // and its second holds the question text.
        const auto fragen = seams.callsOf(QStringLiteral("modal"));
        QVERIFY(!fragen.isEmpty());
        QCOMPARE(fragen[0].what, QStringLiteral("TFormLoeschAbfrage"));
        QCOMPARE(fragen[0].detail.value(0), QStringLiteral("Maier Bernd"));
        QVERIFY(fragen[0].detail.value(1).contains(QStringLiteral("Wollen Sie diese Adresse wirklich löschen ?")));
        if (meldung.isEmpty()) {
            QVERIFY2(meldungen.isEmpty(), qPrintable(meldungen.value(0).text));
        } else {
            QCOMPARE(meldungen.size(), 1);
            QCOMPARE(meldungen[0].caption, QStringLiteral("Adresse Löschen   ---   Meldung"));
            QCOMPARE(meldungen[0].text, meldung);
        }
        QCOMPARE(personId(QStringLiteral("Maier"), QStringLiteral("Bernd")).isEmpty(), geloescht);
        // After a delete the list shows the other two persons with the first one current.
        // Otherwise the Ort typed before the question is in the table and Maier stays current.
        if (geloescht) {
            QCOMPARE(liste(f), (QStringList{"Müller,Anna", "Schmidt,Carla"}));
            QCOMPARE(f.aktuelleZeile(), 0);
        } else {
            QCOMPARE(spalte(id, QStringLiteral("ORT")).toString(), QStringLiteral("Brakel"));
            QCOMPARE(aktuellerName(f), QStringLiteral("Maier"));
            QCOMPARE(liste(f).size(), 3);
        }
        // Closing with OK neither restores a deleted person nor deletes a kept one.
        f.BitBtnOK->click();
        QCOMPARE(personId(QStringLiteral("Maier"), QStringLiteral("Bernd")).isEmpty(), geloescht);
    }

    // Dates are typed as dd.MM.yyyy; a short form such as 7.8.2009 is also accepted, and an empty
    // edit stores NULL.
    void geburtsdatum_data()
    {
        QTest::addColumn<QString>("eingabe");
        QTest::addColumn<QDate>("gespeichert");
        QTest::newRow("cleared is NULL") << "" << QDate();
        QTest::newRow("new date") << "01.02.2011" << QDate(2011, 2, 1);
        QTest::newRow("short form") << "7.8.2009" << QDate(2009, 8, 7);
        QTest::newRow("unchanged") << "05.03.2010" << QDate(2010, 3, 5);
    }
    // Moving to another row only caches the typed date; the table changes when OK writes back. A
    // second form then shows the stored date formatted as dd.MM.yyyy, or an empty edit for NULL.
    void geburtsdatum()
    {
        QFETCH(QString, eingabe);
        QFETCH(QDate, gespeichert);
        const QString id = personId(QStringLiteral("Müller"), QStringLiteral("Anna"));
        TFormAdressen f;
        f.show();
        geheZu(f, QStringLiteral("Müller"));
        QCOMPARE(f.DBEditGebdat->text(), QStringLiteral("05.03.2010"));
        tippe(f.DBEditGebdat, eingabe);
        geheZu(f, QStringLiteral("Schmidt"));
        QVERIFY(meldungen.isEmpty());
        // Leaving the row caches the date; it reaches the table at the next write-back.
        QCOMPARE(spalte(id, QStringLiteral("GEBDAT")).toDate(), QDate(2010, 3, 5));
        f.BitBtnOK->click();
        const QVariant v = spalte(id, QStringLiteral("GEBDAT"));
        QCOMPARE(v.isNull(), gespeichert.isNull());
        if (!gespeichert.isNull())
            QCOMPARE(v.toDate(), gespeichert);
        // Back in the list the edit shows the stored text.
        TFormAdressen g;
        g.show();
        geheZu(g, QStringLiteral("Müller"));
        QCOMPARE(g.DBEditGebdat->text(), gespeichert.isNull() ? QString() : gespeichert.toString(QStringLiteral("dd.MM.yyyy")));
    }

    // 31.02.2010 is not a valid date, so leaving the edit with Return shows one red message.
    // Moving to another row is then refused without a second message, and OK keeps the dialog
    // open. Only after a valid date is typed does OK close and write 30 January 2010.
    void falschesGeburtsdatum()
    {
        const QString id = personId(QStringLiteral("Müller"), QStringLiteral("Anna"));
        TFormAdressen f;
        f.show();
        geheZu(f, QStringLiteral("Müller"));
        tippe(f.DBEditGebdat, QStringLiteral("31.02.2010"));
        QTest::keyClick(f.DBEditGebdat, Qt::Key_Return); // leaves the edit
        QCOMPARE(meldungen.size(), 1);
        QCOMPARE(meldungen[0].caption, QStringLiteral("Adressen - Meldung"));
        QCOMPARE(meldungen[0].text, QStringLiteral("Datum ist NICHT korrekt!!!"));
        QCOMPARE(meldungen[0].farbe, QColor(Qt::red));
        // The list does not leave the row, the typed text stays, and nothing is written.
        geheZu(f, QStringLiteral("Schmidt"));
        QCOMPARE(aktuellerName(f), QStringLiteral("Müller"));
        QCOMPARE(f.DBEditGebdat->text(), QStringLiteral("31.02.2010"));
        QCOMPARE(meldungen.size(), 1);
        f.BitBtnOK->click();
        QVERIFY(f.isVisible());
        QCOMPARE(spalte(id, QStringLiteral("GEBDAT")).toDate(), QDate(2010, 3, 5));
        tippe(f.DBEditGebdat, QStringLiteral("30.01.2010"));
        f.BitBtnOK->click();
        QVERIFY(!f.isVisible());
        QCOMPARE(spalte(id, QStringLiteral("GEBDAT")).toDate(), QDate(2010, 1, 30));
    }

    // With the mouse: a refused birth date keeps the list on its row, and
    // the details never show one person while the list selects another.
    void falschesGeburtsdatumMitDerMaus()
    {
        // Schmidt gets a distinct Ort, so the test can tell whether the details ever show Schmidt
        // while Müller's invalid date is pending.
        const QString idM = personId(QStringLiteral("Müller"), QStringLiteral("Anna"));
        const QString idS = personId(QStringLiteral("Schmidt"), QStringLiteral("Carla"));
        VarnoTest::exec(db(), QStringLiteral("update person set ort='Schmidtort' where person_id=?"), {idS.toInt()});
        TFormAdressen f;
        // The size and the wait for exposure give the grid real row rectangles, so the mouse click
        // lands on Schmidt's row in the viewport.
        f.resize(900, 500);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        geheZu(f, QStringLiteral("Müller"));
        tippe(f.DBEditGebdat, QStringLiteral("31.02.2010"));
        const int zeileS = f.IBQPerson->finde(QStringLiteral("NAME"), QStringLiteral("Schmidt"));
        const QRect rect = f.DBGridAdressen->visualRect(f.IBQPerson->index(zeileS, 0));
        QTest::mouseClick(f.DBGridAdressen->viewport(), Qt::LeftButton, {}, rect.center());
        // Name of the single selected row, or empty when no row or several rows are selected.
        auto gezeigt = [&f] {
            const QModelIndexList sel = f.DBGridAdressen->selectionModel()->selectedRows();
            return sel.size() == 1 ? f.IBQPerson->text(sel.first().row(), QStringLiteral("NAME")) : QString();
        };
        // The selection may settle only after queued events, so the check is retried until it
        // points back at Müller.
        QTRY_COMPARE_WITH_TIMEOUT(gezeigt(), QStringLiteral("Müller"), 120000);
        QCOMPARE(meldungen.size(), 1);
        QCOMPARE(aktuellerName(f), QStringLiteral("Müller"));
        QCOMPARE(f.DBGridAdressen->currentIndex().row(), f.IBQPerson->finde(QStringLiteral("NAME"), QStringLiteral("Müller")));
        QCOMPARE(f.DBEditGebdat->text(), QStringLiteral("31.02.2010"));
        QVERIFY(f.DBEditOrtperson->text() != QStringLiteral("Schmidtort"));
        // What is typed now belongs to Anna, never to Carla.
        tippe(f.DBEditOrtperson, QStringLiteral("Annaort"));
        tippe(f.DBEditGebdat, QStringLiteral("05.03.2010"));
        // With a valid date the same click must now move to Schmidt, and the details must show
        // Schmidt's own Ort.
        QTest::mouseClick(f.DBGridAdressen->viewport(), Qt::LeftButton, {}, rect.center());
        QTRY_COMPARE_WITH_TIMEOUT(gezeigt(), QStringLiteral("Schmidt"), 120000);
        QCOMPARE(f.DBEditOrtperson->text(), QStringLiteral("Schmidtort"));
        f.BitBtnOK->click();
        QVERIFY(!f.isVisible());
        QCOMPARE(spalte(idM, QStringLiteral("ORT")).toString(), QStringLiteral("Annaort"));
        QCOMPARE(spalte(idS, QStringLiteral("ORT")).toString(), QStringLiteral("Schmidtort"));
    }

    // Tab must move focus out of the grid rather than between its cells. In the name dialog,
    // whichever OK button is visible must be the default, so Enter confirms.
    void tabVerlaesstDieListeUndOkIstStandard()
    {
        TFormAdressen f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        f.DBGridAdressen->setFocus();
        QTest::keyClick(f.DBGridAdressen, Qt::Key_Tab);
        QVERIFY(!f.DBGridAdressen->hasFocus());
        // The name dialog: Enter answers with the OK that is shown.
        TFormPerson p;
        p.BitBtnHinzu->setVisible(true);
        p.BitBtnAendern->setVisible(false);
        p.show();
        QVERIFY(p.BitBtnHinzu->isDefault());
        QVERIFY(!p.BitBtnAendern->isDefault());
    }

    // Edits to Müller are cached when the row changes and marked Geaendert, while the table still
    // holds 'Weg 1'. Carla's edits stay on the current row, and OK writes both. PLZ keeps six
    // characters, so "1234567" is stored as "123456", and a cleared street is stored as NULL.
    void zeilenwechselUndSchliessen()
    {
        const QString idM = personId(QStringLiteral("Müller"), QStringLiteral("Anna"));
        const QString idS = personId(QStringLiteral("Schmidt"), QStringLiteral("Carla"));
        const QVariant deutschland = VarnoTest::scalar(db(), QStringLiteral("select nation_id from nation where name='Deutschland'"));
        const QVariant weiblich = VarnoTest::scalar(db(), QStringLiteral("select geschlecht_id from geschlecht where auspraegung='weiblich'"));
        TFormAdressen f;
        f.show();
        geheZu(f, QStringLiteral("Müller"));
        tippe(f.DBEditStrasse, QStringLiteral("Am Rad's Eck; 3"));
        tippe(f.DBEditPLZ, QStringLiteral("1234567")); // at most six characters
        f.DBCheckBoxSportler->click();
        f.DBLookupComboBoxNation->setCurrentIndex(f.DBLookupComboBoxNation->findText(QStringLiteral("Deutschland")));
        // setCurrentIndex alone does not emit activated, so the signal is sent by hand as a user's
        // choice would send it.
        emit f.DBLookupComboBoxNation->activated(f.DBLookupComboBoxNation->currentIndex());
        f.DBLookupComboBoxGeschlechtPerson->setCurrentIndex(f.DBLookupComboBoxGeschlechtPerson->findText(QStringLiteral("weiblich")));
        emit f.DBLookupComboBoxGeschlechtPerson->activated(f.DBLookupComboBoxGeschlechtPerson->currentIndex());
        geheZu(f, QStringLiteral("Schmidt"));
        // Cached, not yet in the table.
        QCOMPARE(f.IBQPerson->markierung(f.IBQPerson->finde(QStringLiteral("NAME"), QStringLiteral("Müller"))), TPersonListe::Geaendert);
        QCOMPARE(spalte(idM, QStringLiteral("STRASSE")).toString(), QStringLiteral("Weg 1"));
        // The current row's edits, never posted by a move, are written at close too.
        tippe(f.DBEditEmail, QStringLiteral("carla@example.org"));
        tippe(f.DBEditStrasse, QString());
        f.BitBtnOK->click();
        QCOMPARE(spalte(idM, QStringLiteral("STRASSE")).toString(), QStringLiteral("Am Rad's Eck; 3"));
        QCOMPARE(spalte(idM, QStringLiteral("PLZ")).toString(), QStringLiteral("123456"));
        QCOMPARE(spalte(idM, QStringLiteral("ISTSPORTLER")).toString(), QStringLiteral("1"));
        QCOMPARE(spalte(idM, QStringLiteral("NATION")), deutschland);
        QCOMPARE(spalte(idM, QStringLiteral("GESCHLECHT")), weiblich);
        QCOMPARE(spalte(idM, QStringLiteral("GEBDAT")).toDate(), QDate(2010, 3, 5));
        QCOMPARE(spalte(idS, QStringLiteral("EMAIL")).toString(), QStringLiteral("carla@example.org"));
        QVERIFY(spalte(idS, QStringLiteral("STRASSE")).isNull());
        // The details show the stored values when the list comes back.
        TFormAdressen g;
        g.show();
        geheZu(g, QStringLiteral("Müller"));
        QVERIFY(g.DBCheckBoxSportler->isChecked());
        QCOMPARE(g.DBLookupComboBoxNation->currentText(), QStringLiteral("Deutschland"));
        QCOMPARE(g.DBLookupComboBoxGeschlechtPerson->currentText(), QStringLiteral("weiblich"));
    }

    // Typing in the search field writes the current row's pending phone number to the table before
    // the list is filtered again.
    void sucheSchreibtZurueck()
    {
        const QString idM = personId(QStringLiteral("Müller"), QStringLiteral("Anna"));
        TFormAdressen f;
        f.show();
        geheZu(f, QStringLiteral("Müller"));
        tippe(f.DBEditTelefon, QStringLiteral("05272 1234"));
        QTest::keyClicks(f.EAdresse, QStringLiteral("Sch"));
        QCOMPARE(liste(f), QStringList{QStringLiteral("Schmidt,Carla")});
        QCOMPARE(spalte(idM, QStringLiteral("TELEFON")).toString(), QStringLiteral("05272 1234"));
    }

    // Maier's Ort is posted by moving away, while Müller's edits stay unposted on the current row.
    // The first Escape reverts only the current row, so Ort is empty again because it was NULL,
    // and the date returns to 05.03.2010.
    void abbrechenVerwirftUngeschriebenes()
    {
        const QString idM = personId(QStringLiteral("Müller"), QStringLiteral("Anna"));
        TFormAdressen f;
        f.show();
        geheZu(f, QStringLiteral("Maier"));
        tippe(f.DBEditOrtperson, QStringLiteral("Brakel"));
        geheZu(f, QStringLiteral("Müller"));
        tippe(f.DBEditOrtperson, QStringLiteral("Paderborn"));
        tippe(f.DBEditGebdat, QStringLiteral("01.01.2001"));
        // Escape drops what the current row holds unposted and leaves the dialog open.
        QTest::keyClick(f.DBEditOrtperson, Qt::Key_Escape);
        QVERIFY(f.isVisible());
        QCOMPARE(f.DBEditOrtperson->text(), QString());
        QCOMPARE(f.DBEditGebdat->text(), QStringLiteral("05.03.2010"));
        // A second Escape closes; what was posted is written.
        QTest::keyClick(f.DBEditOrtperson, Qt::Key_Escape);
        QVERIFY(!f.isVisible());
        // After the second Escape Müller's row keeps NULL and the old date, while Maier's posted
        // Ort is written.
        QVERIFY(spalte(idM, QStringLiteral("ORT")).isNull());
        QCOMPARE(spalte(idM, QStringLiteral("GEBDAT")).toDate(), QDate(2010, 3, 5));
        QCOMPARE(spalte(personId(QStringLiteral("Maier"), QStringLiteral("Bernd")), QStringLiteral("ORT")).toString(),
                 QStringLiteral("Brakel"));
    }

    // The help button must show one message that names the missing varno.pdf.
    void hilfe()
    {
        TFormAdressen f;
        f.show();
        f.BitBtnHilfe->click();
        // No manual in the fresh program folder: the data module says so.
        QCOMPARE(meldungen.size(), 1);
        QVERIFY(meldungen[0].text.contains(QStringLiteral("varno.pdf")));
    }
};

VARNO_TEST_MAIN(TestAdressen)
#include "tst_adressen.moc"
