// Dialogs that store on OK while another client holds the row they write:
// the lock conflict is said together with "NICHT gespeichert", the dialog
// stays open with the user's input and nothing is written; once the other
// client is done, OK stores it. The address book with a person another user
// deleted or changed meanwhile, leaving it after a refused write, and the
// wait cursor while a write waits for a row. Two clients on the Firebird
// server: the program, and isql-fb (or a connection of the test) as the
// other user.
#include "varnotest.h"

#include "andererclient.h"
#include "core/varnodatmodib.h"
#include "core/vnfehler.h"
#include "core/vnloeschabfrage.h"
#include "core/vnoptionen.h"
#include "core/vnscrolldbgrid2.h"
#include "platform/dbbind.h"
#include "platform/dbconnect.h"
#include "platform/lookupcombo.h"
#include "platform/radiogroup.h"
#include "platform/seams.h"
#include "platform/settingsstore.h"
#include "platform/transaction.h"
#include "scoresheets/vnadressen.h"
#include "scoresheets/vnadressenliste.h"
#include "scoresheets/vnperson.h"
#include "scoresheets/vndisziplin.h"
#include "scoresheets/vndisziplinvorschlagen.h"
#include "scoresheets/vnsportlereinfueg.h"
#include "scoresheets/vntrainingeinfueg.h"
#include "scoresheets/vntraininguebernehmen.h"
#include "scoresheets/vnvereinsdaten.h"
#include "scoresheets/vnweboeinfueg.h"
#include "scoresheets/vnwertungeinfueg.h"
#include "scoresheets/vnzusatzuebungeinfueg.h"
#include "scoresheets/vnzusatzuebungen.h"

#include <QAction>
#include <QCursor>
#include <QDateEdit>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>

#include <atomic>
#include <chrono>
#include <thread>

using VarnoTest::AndererClient;

namespace {
// One dialog that stores on OK, set up with the user's input.
struct Fall
{
    // SQL text handed to AndererClient::starte. The other client runs it and holds the row it
    // touches until beende is called. Most cases write a column back unchanged, which is enough to
    // hold the row without altering what the dialog later compares.
    QString halten;                        // the other client's statement
    std::function<void()> ok;              // presses OK
    // Read after each OK. A refused store must leave this true, and the store after the other
    // client is done must make it false.
    std::function<bool()> offen;           // the dialog is still open
    std::function<QString()> eingabe;      // the input as the dialog holds it
    // What eingabe must return both before the first OK and after the refusal, which shows the
    // user's input survived the conflict.
    QString erwarteteEingabe;
    // Reads the target column through the test's own connection, so it sees only what was really
    // written, never the dialog's unsaved state.
    std::function<QString()> gespeichert;  // the column as stored
    // gespeichert must read vorher while the other client holds the row, and nachher after the
    // second OK. "<null>" stands for a NULL column, as wert reports it.
    QString vorher, nachher;
    // Only a part of the recorded message: ablauf checks it with contains, since the message goes
    // on with the conflict text.
    QString meldung;                       // the headline of the refusal
    // One more owner of the dialog besides the lambdas, which capture the same shared_ptr. The
    // dialog is destroyed once the Fall and every copy of its lambdas are gone. The zusatzuebung
    // case leaves this empty, because that dialog belongs to the list.
    std::shared_ptr<QDialog> dialog;
};
}

// Drives the program's dialogs against a real Firebird server. A recording seam answers every
// modal dialog instead of showing it. The program uses dm's connection, and the test reads and
// sets up rows through its own connection, direkt. A third attachment, AndererClient, plays the
// other user.
class TestSperrdialoge : public QObject
{
    Q_OBJECT

    RecordingSeams seams;
    // Each message box the seam met, as "window title|text". Tests clear it before the step whose
    // messages they check.
    QStringList messages;
    // Questions (TFormLoeschAbfrage) in the same "title|text" form. The seam answers each with
    // antwort, which init resets to mrNo, so a close question keeps the dialog open unless a test
    // changes it.
    QStringList fragen;
    int antwort = mrNo;
    // Other modal dialogs (the edit dialog of a list).
    std::function<int(QDialog *)> weiter;
    // Attachment id of the program's connection, filled by programmAufServer. sperrWartungen
    // passes it as mon$attachment_id, so it counts only the program's waits and not those of
    // direkt or the other client.
    QVariant verbindung;
    // Owns the program's data module. cleanupTestCase resets it after closing direkt.
    std::unique_ptr<TDMVarnoIB> dm;
    // Database the other client attaches to; it is passed to every AndererClient::starte.
    QString ziel;
    // The test's own connection, separate from the program's, used for setup rows and for reading
    // what was stored.
    QSqlDatabase direkt;
    // Counter behind eindeutig and the exercise numbers; it only grows during a run.
    int nummer = 0;

    QSqlDatabase db() { return dm->IBDBVarno(); }

    // Returns "<null>" for SQL NULL, so a NULL column can be told apart from an empty string in
    // QCOMPARE. Surrounding blanks are trimmed before comparing.
    QString wert(const QString &sql, const QVariantList &p = {})
    {
        const QVariant v = VarnoTest::scalar(direkt, sql, p);
        return v.isNull() ? QStringLiteral("<null>") : v.toString().trimmed();
    }
    void exec(const QString &sql, const QVariantList &p = {}) { VarnoTest::exec(direkt, sql, p); }
    // Appends the next counter value, so "Sperrdisziplin" becomes "Sperrdisziplin 1" on the first
    // call and "... 2" on the next. The lookups by name in bogen, person and sucheAllein then find
    // exactly one row.
    QString eindeutig(const QString &text) { return text + QLatin1Char(' ') + QString::number(++nummer); }

    // Lock waits of the program's attachment so far (server monitoring; a
    // wait that ends in a conflict is counted once).
    qint64 sperrWartungen()
    {
        // ablauf and warteZeiger read this before and after one OK and expect a difference of
        // exactly 1. That shows the program waited once for the held row and did not retry.
        return VarnoTest::scalar(direkt,
                                 QStringLiteral("select r.mon$record_waits - r.mon$record_conflicts from mon$attachments a "
                                                "join mon$record_stats r on r.mon$stat_id = a.mon$stat_id "
                                                "where a.mon$attachment_id = ?"),
                                 {verbindung})
            .toLongLong();
    }

    // Inserts a sheet for the men's single discipline with ort 'Altort' and meldename 'Meldung'.
    // Several cases rely on 'Altort' as the stored value before the change.
    QString bogen(const QString &name)
    {
        exec(QStringLiteral("insert into wertungsbogen (weboname, diszi_id, geschlecht, jahr, aktuell, aufgestellt, ort, meldename) "
                            "values (?, (select diszi_id from disziplin where text='1er Kunstradfahren Männer'), "
                            "(select geschlecht_id from geschlecht where auspraegung='männlich'), ?, '1', '0,00', 'Altort', 'Meldung')"),
             {name, QDate(2025, 1, 1)});
        // The id is looked up by name, so the caller must pass a name not used before, as
        // eindeutig gives.
        return wert(QStringLiteral("select webo_id from wertungsbogen where weboname=?"), {name});
    }
    // Inserts a person with vorname 'Anna', which the deletion message in geloeschtePerson expects
    // after the name. sportler "1" sets istsportler for the sheet cases.
    QString person(const QString &name, const QString &sportler = QStringLiteral("0"))
    {
        exec(QStringLiteral("insert into person (name, vorname, geschlecht, istsportler, istwettbewerb, istveranstalter) "
                            "values (?, 'Anna', 0, ?, '0', '0')"),
             {name, sportler});
        return wert(QStringLiteral("select person_id from person where name=?"), {name});
    }

    // Takes ownership before show, so the dialog is deleted with its last shared_ptr even when a
    // later QVERIFY in baue fails.
    template <typename D>
    std::shared_ptr<D> zeige(D *d)
    {
        std::shared_ptr<D> p(d);
        p->show();
        return p;
    }

    // Builds one case by name. Each branch writes its own rows through direkt, opens the dialog
    // with the stored values, then changes exactly one input. The other client's statement then
    // targets the row that input's store will write. Every name in dialogBehaeltEingabe_data has a
    // branch here.
    Fall baue(const QString &art)
    {
        Fall f;
        if (art == QStringLiteral("Vereinsdaten")) {
            // There is only one allgemein row to read; "<null>" when no association is set.
            const QString alt = wert(QStringLiteral("select verband from allgemein"));
            const QString neu = wert(QStringLiteral("select first 1 lv_id from lv where lv_id is distinct from ? order by lv_id"),
                                     {alt == QLatin1String("<null>") ? QVariant() : QVariant(alt)});
            auto d = zeige(new TFormVereinsdaten);
            d->DBLookupComboBoxLV->setKeyValue(neu);
            f.halten = QStringLiteral("update allgemein set tagort=tagort");
            f.ok = [d] { QTest::mouseClick(d->BitBtnOK, Qt::LeftButton); };
            f.offen = [d] { return d->isVisible(); };
            f.eingabe = [d] { return d->DBLookupComboBoxLV->keyValue(); };
            f.erwarteteEingabe = neu;
            f.gespeichert = [this] { return wert(QStringLiteral("select verband from allgemein")); };
            f.vorher = alt;
            f.nachher = neu;
            f.meldung = QStringLiteral("Die Vereinsdaten wurden NICHT gespeichert!!!");
            f.dialog = d;
        } else if (art == QStringLiteral("Disziplin")) {
            const QString name = eindeutig(QStringLiteral("Sperrdisziplin"));
            exec(QStringLiteral("insert into disziplin (text, text_kurz, sportlerzahl, uebzahl, uebziffer, lebensjahre, geschlecht, "
                                "nenngeld) values (?, 'k', 2, 20, '2', 99, (select first 1 geschlecht_id from geschlecht), '5,00')"),
                 {name});
            const QString id = wert(QStringLiteral("select diszi_id from disziplin where text=?"), {name});
            // Built and filled before show. Neu=false and Diszi make it edit the inserted row. The
            // fields repeat the inserted values, so only the name differs from what is stored.
            auto *roh = new TFormDisziplin;
            roh->OeffneGeschlecht();
            roh->Neu = false;
            roh->Diszi = id;
            roh->EDisziplin->setText(name);
            roh->EHoechstUebzahl->setText(QStringLiteral("20"));
            roh->EUebzif->setText(QStringLiteral("2"));
            roh->EAlter->setText(QStringLiteral("99"));
            roh->EAnzahl->setText(QStringLiteral("2"));
            roh->ENenngeld->setText(QStringLiteral("5,00"));
            roh->EKuerzel->setText(QStringLiteral("k"));
            auto d = zeige(roh);
            const QString neu = name + QStringLiteral(" neu");
            d->EDisziplin->setText(neu);
            f.halten = QStringLiteral("update disziplin set nenngeld=nenngeld where diszi_id=%1").arg(id);
            f.ok = [d] { QTest::mouseClick(d->BitBtnOK, Qt::LeftButton); };
            f.offen = [d] { return d->isVisible(); };
            f.eingabe = [d] { return d->EDisziplin->text(); };
            f.erwarteteEingabe = neu;
            f.gespeichert = [this, id] { return wert(QStringLiteral("select text from disziplin where diszi_id=?"), {id}); };
            f.vorher = name;
            f.nachher = neu;
            f.meldung = QStringLiteral("Die Disziplin wurde NICHT gespeichert!!!");
            f.dialog = d;
        } else if (art == QStringLiteral("Disziplin Vorschlagen")) {
            // The open gender is used both for the discipline and for the sheet, so both agree on
            // gender.
            const QString offen = wert(QStringLiteral("select geschlecht_id from geschlecht where auspraegung='offen'"));
            const QString name = eindeutig(QStringLiteral("Vorschlag"));
            exec(QStringLiteral("insert into disziplin (text, text_kurz, sportlerzahl, uebzahl, uebziffer, lebensjahre, geschlecht, "
                                "nenngeld) values (?, 'k', 2, 20, '2', 99, ?, '5,00')"),
                 {name, offen.toInt()});
            const QString diszi = wert(QStringLiteral("select diszi_id from disziplin where text=?"), {name});
            const QString webo = bogen(eindeutig(QStringLiteral("Paar")));
            // diszi_id -1 is what gespeichert must read before the store (vorher "-1"). jahr 2024
            // matches the Jahr given to the dialog below.
            exec(QStringLiteral("update wertungsbogen set diszi_id=-1, geschlecht=?, jahr=? where webo_id=?"),
                 {offen.toInt(), QDate(2024, 1, 1), webo.toInt()});
            // Two athletes are attached to the sheet, each with a birth date, since the inserted
            // discipline has sportlerzahl 2.
            for (const char *geb : {"01.05.2008", "01.05.2009"}) {
                const QString pid = person(eindeutig(QStringLiteral("Paarfahrer")), QStringLiteral("1"));
                exec(QStringLiteral("update person set gebdat=? where person_id=?"), {DbBind::date(QString::fromLatin1(geb)), pid.toInt()});
                exec(QStringLiteral("insert into webo_person (webo_id, person_id, stamm) values (?, ?, 'ja')"), {webo.toInt(), pid.toInt()});
            }
            // QVERIFY returns from its function with no value, and baue returns a Fall, so it runs
            // inside a lambda. A failure only marks the test, which dialogBehaeltEingabe checks
            // with currentTestFailed.
            [&] { QVERIFY(DMVarnoIB->OeffneSportlerVorhanden(webo)); }();
            auto *roh = new TFormDisziplinVorschlagen;
            roh->Starter = webo;
            roh->Jahr = QStringLiteral("01.01.2024");
            roh->Geschlecht = offen;
            auto d = zeige(roh);
            // Row of the inserted discipline among the proposals, negative when it is not offered.
            // The check on the next line stops the case there.
            const int zeile = d->IBQDisziVorschlagen->finde(QStringLiteral("DISZI_ID"), diszi);
            [&] { QVERIFY(zeile >= 0); }();
            d->DBGridDisziplinen->selectRow(zeile);
            f.halten = QStringLiteral("update wertungsbogen set ort=ort where webo_id=%1").arg(webo);
            f.ok = [d] { QTest::mouseClick(d->BitBtnOK, Qt::LeftButton); };
            f.offen = [d] { return d->isVisible(); };
            // The selection is the input here: the DISZI_ID of the grid's current row as key text,
            // or an empty string when no row is current.
            f.eingabe = [d] {
                const QModelIndex i = d->DBGridDisziplinen->currentIndex();
                return i.isValid() ? DbBind::keyText(d->IBQDisziVorschlagen->wert(i.row(), QStringLiteral("DISZI_ID"))) : QString();
            };
            f.erwarteteEingabe = diszi;
            f.gespeichert = [this, webo] { return wert(QStringLiteral("select diszi_id from wertungsbogen where webo_id=?"), {webo.toInt()}); };
            f.vorher = QStringLiteral("-1");
            f.nachher = diszi;
            f.meldung = QStringLiteral("Die Disziplin wurde NICHT gespeichert!!!");
            f.dialog = d;
        } else if (art == QStringLiteral("Wertung")) {
            const QString webo = bogen(eindeutig(QStringLiteral("Wertung")));
            // Creates the competition row the dialog will edit, dated 1 May 2024 to match
            // DTPWertungen below.
            exec(QStringLiteral("insert into \"START\" (webo_id, wettbewerbsname, datum, ort, veranstalter) "
                                "values (?, 'Pokal', ?, 'Altort', 'Verein')"),
                 {webo.toInt(), QDateTime(QDate(2024, 5, 1), QTime(0, 0))});
            const QString id = wert(QStringLiteral("select start_id from \"START\" where webo_id=?"), {webo.toInt()});
            auto *roh = new TFormWertungEinfueg;
            // Edit mode for the existing row. The fields are filled with the stored values, so
            // only Ort differs once the dialog is shown.
            roh->Art = QStringLiteral("Ändern");
            roh->Webo = webo;
            roh->Wertung = id;
            roh->EWettbewerb->setText(QStringLiteral("Pokal"));
            roh->EOrt->setText(QStringLiteral("Altort"));
            roh->EVeranstalter->setText(QStringLiteral("Verein"));
            roh->DTPWertungen->setDate(QDate(2024, 5, 1));
            auto d = zeige(roh);
            d->EOrt->setText(QStringLiteral("Neuort"));
            f.halten = QStringLiteral("update \"START\" set veranstalter=veranstalter where start_id=%1").arg(id);
            f.ok = [d] { QTest::mouseClick(d->BitBtnOK, Qt::LeftButton); };
            f.offen = [d] { return d->isVisible(); };
            f.eingabe = [d] { return d->EOrt->text(); };
            f.erwarteteEingabe = QStringLiteral("Neuort");
            f.gespeichert = [this, id] { return wert(QStringLiteral("select ort from \"START\" where start_id=?"), {id.toInt()}); };
            f.vorher = QStringLiteral("Altort");
            f.nachher = QStringLiteral("Neuort");
            f.meldung = QStringLiteral("Die Wertung wurde NICHT gespeichert!!!");
            f.dialog = d;
        } else if (art == QStringLiteral("Trainingsübung")) {
            const QString webo = bogen(eindeutig(QStringLiteral("Training")));
            exec(QStringLiteral("insert into webo_training (webo_id, reihenfolge, nr, text, punkte, prioritaet, versuche, typ) "
                                "values (?, 1, 'X1', 'Alt', '1,0', 'tief', '1', '0')"),
                 {webo.toInt()});
            const QString id = wert(QStringLiteral("select webo_training_id from webo_training where webo_id=?"), {webo.toInt()});
            auto *roh = new TFormTrainingEinfueg;
            roh->Art = QStringLiteral("Ändern");
            roh->StarterUebung = webo;
            roh->Uebungsdatum = QStringLiteral("01.01.2025");
            roh->Webo_Taining_Id = id;
            auto d = zeige(roh);
            // The dialog must have loaded the training row before the priority is changed;
            // otherwise the store would have nothing to write.
            [&] { QVERIFY(d->IBQUebung->rowCount() > 0); }();
            d->EPrioritaet->setText(QStringLiteral("hoch"));
            f.halten = QStringLiteral("update webo_training set versuche=versuche where webo_training_id=%1").arg(id);
            // This dialog stores with BitBtnKopieren, not with an OK button.
            f.ok = [d] { QTest::mouseClick(d->BitBtnKopieren, Qt::LeftButton); };
            f.offen = [d] { return d->isVisible(); };
            f.eingabe = [d] { return d->EPrioritaet->text(); };
            f.erwarteteEingabe = QStringLiteral("hoch");
            f.gespeichert = [this, id] {
                return wert(QStringLiteral("select prioritaet from webo_training where webo_training_id=?"), {id.toInt()});
            };
            f.vorher = QStringLiteral("tief");
            f.nachher = QStringLiteral("hoch");
            f.meldung = QStringLiteral("Die Trainingsübung wurde NICHT gespeichert!!!");
            f.dialog = d;
        } else if (art == QStringLiteral("Training übernehmen")) {
            const QString zielBogen = bogen(eindeutig(QStringLiteral("Ziel")));
            const QString quelle = eindeutig(QStringLiteral("Quelle"));
            const QString quelleId = bogen(quelle);
            exec(QStringLiteral("insert into webo_training (webo_id, reihenfolge, nr, text, punkte, prioritaet, versuche, typ) "
                                "values (?, 1, 'Q1', 'Quelle', '1,0', 'hoch', '1', '0')"),
                 {quelleId.toInt()});
            // bogen inserts aktuell '1', and the data module's Aktuell is set to the same value
            // before the dialog is created.
            DMVarnoIB->Aktuell = QStringLiteral("1");
            auto *roh = new TFormTrainingUebernehmen;
            roh->Webo = zielBogen;
            auto d = zeige(roh);
            // Selects the source sheet by its unique name. findText gives -1 when the name is
            // missing, which leaves no selection, and the erwarteteEingabe comparison then fails.
            d->DBLookupComboBoxStarter->setCurrentIndex(d->DBLookupComboBoxStarter->findText(quelle));
            f.halten = QStringLiteral("update wertungsbogen set ort=ort where webo_id=%1").arg(zielBogen);
            f.ok = [d] { QTest::mouseClick(d->BitBtnKopieren, Qt::LeftButton); };
            f.offen = [d] { return d->isVisible(); };
            f.eingabe = [d] { return d->DBLookupComboBoxStarter->currentText(); };
            f.erwarteteEingabe = quelle;
            // list() of no rows is NULL, so before the copy this reads "<null>" (vorher);
            // afterwards it reads the one copied number "Q1".
            f.gespeichert = [this, zielBogen] {
                return wert(QStringLiteral("select list(nr) from webo_training where webo_id=?"), {zielBogen.toInt()});
            };
            f.vorher = QStringLiteral("<null>");
            f.nachher = QStringLiteral("Q1");
            f.meldung = QStringLiteral("Die Trainings-Übungen wurden NICHT übernommen!!!");
            f.dialog = d;
        } else if (art == QStringLiteral("Sportler")) {
            const QString webo = bogen(eindeutig(QStringLiteral("Sportler")));
            const QString pid = person(eindeutig(QStringLiteral("Athlet")), QStringLiteral("1"));
            exec(QStringLiteral("insert into webo_person (webo_id, person_id, stamm) values (?, ?, 'ja')"), {webo.toInt(), pid.toInt()});
            // Loads the sheet's athletes into the data module before the dialog reads them; the
            // lambda lets QVERIFY work inside baue.
            [&] { QVERIFY(DMVarnoIB->OeffneSportlerVorhanden(webo)); }();
            auto *roh = new TFormSportlerEinfueg;
            roh->Art = QStringLiteral("Ändern");
            roh->Starter = webo;
            roh->Sportler = pid;
            roh->SportAnzahlEinfueg = 1;
            // Index 0 before show matches the stored 'ja'. Switching to 1 after show is the
            // change, stored as 'nein' per nachher.
            roh->RGStammSportler->setItemIndex(0);
            auto d = zeige(roh);
            d->RGStammSportler->setItemIndex(1);
            // The two-argument arg fills %1 with the sheet and %2 with the person, so only this
            // assignment row is held.
            f.halten = QStringLiteral("update webo_person set stamm=stamm where webo_id=%1 and person_id=%2").arg(webo, pid);
            f.ok = [d] { QTest::mouseClick(d->BitBtnHinzu, Qt::LeftButton); };
            f.offen = [d] { return d->isVisible(); };
            f.eingabe = [d] { return QString::number(d->RGStammSportler->itemIndex()); };
            f.erwarteteEingabe = QStringLiteral("1");
            f.gespeichert = [this, webo, pid] {
                return wert(QStringLiteral("select stamm from webo_person where webo_id=? and person_id=?"), {webo.toInt(), pid.toInt()});
            };
            f.vorher = QStringLiteral("ja");
            f.nachher = QStringLiteral("nein");
            f.meldung = QStringLiteral("Die Zuordnung wurde NICHT gespeichert!!!");
            f.dialog = d;
        } else if (art == QStringLiteral("Optionen")) {
            // The current mail server, possibly "<null>", is what must still be stored after the
            // refusal.
            const QString alt = wert(QStringLiteral("select mailserver from optionen"));
            auto d = zeige(new TFormOptionen);
            d->ESMTPServer->setText(QStringLiteral("sperr.example.test"));
            f.halten = QStringLiteral("update optionen set mailport=mailport");
            f.ok = [d] { QTest::mouseClick(d->BitBtnOK, Qt::LeftButton); };
            f.offen = [d] { return d->isVisible(); };
            f.eingabe = [d] { return d->ESMTPServer->text(); };
            f.erwarteteEingabe = QStringLiteral("sperr.example.test");
            f.gespeichert = [this] { return wert(QStringLiteral("select mailserver from optionen")); };
            f.vorher = alt;
            f.nachher = QStringLiteral("sperr.example.test");
            f.meldung = QStringLiteral("Optionen wurden NICHT gespeichert!!!");
            f.dialog = d;
        } else if (art == QStringLiteral("Starter")) {
            const QString id = bogen(eindeutig(QStringLiteral("Starter")));
            auto *roh = new TFormWeboEinfueg;
            roh->Speichern = QStringLiteral("Ändern");
            roh->Webo = id;
            auto d = zeige(roh);
            d->EOrt->setText(QStringLiteral("Meinort"));
            // Unlike the other cases, the other client really changes a column (meldename). The
            // dialog's ort is still what gespeichert compares.
            f.halten = QStringLiteral("update wertungsbogen set meldename='Fremd' where webo_id=%1").arg(id);
            f.ok = [d] { QTest::mouseClick(d->BitBtnOK, Qt::LeftButton); };
            f.offen = [d] { return d->isVisible(); };
            f.eingabe = [d] { return d->EOrt->text(); };
            f.erwarteteEingabe = QStringLiteral("Meinort");
            f.gespeichert = [this, id] { return wert(QStringLiteral("select ort from wertungsbogen where webo_id=?"), {id.toInt()}); };
            f.vorher = QStringLiteral("Altort");
            f.nachher = QStringLiteral("Meinort");
            f.meldung = QStringLiteral("Der Starter konnte NICHT gespeichert werden!!!");
            f.dialog = d;
        }
        return f;
    }

    // The refusal while the other holds the row, then the store once it is done.
    void ablauf(const Fall &f, AndererClient &anderer)
    {
        // Counter read right before the first OK, so only waits caused by this OK are counted.
        const qint64 wartungen = sperrWartungen();
        // First OK while the other client holds the row. The program has to give up within the
        // answer limit set in init and report.
        f.ok();
        QVERIFY2(!anderer.gekillt(), "the other client had to be ended: the store waited without a limit");
        // Exactly one wait: the program tried the write once and did not loop on the lock.
        QCOMPARE(sperrWartungen() - wartungen, 1);
        // One message only, carrying both the dialog's own "NICHT gespeichert" headline and the
        // lock-conflict sentence checked below.
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().contains(f.meldung), qPrintable(messages.first()));
        QVERIFY2(messages.first().contains(
                     QStringLiteral("Der Datensatz wird gerade von einem anderen Benutzer bearbeitet (Sperrkonflikt).")),
                 qPrintable(messages.first()));
        // The refusal must not close the dialog, lose the input, or leave a partial write behind.
        QVERIFY(f.offen());
        QCOMPARE(f.eingabe(), f.erwarteteEingabe);
        QCOMPARE(f.gespeichert(), f.vorher);

        // The other client finishes, so the row is free for the second OK.
        QVERIFY(anderer.beende(true));
        // Cleared so the check below sees only what the second OK produced.
        messages.clear();
        // The same dialog with the same input now stores without any message and closes.
        f.ok();
        QCOMPARE(messages, QStringList());
        QVERIFY(!f.offen());
        QCOMPARE(f.gespeichert(), f.nachher);
    }

    // The person as the address book's list finds it alone.
    void sucheAllein(TFormAdressen &f, const QString &name)
    {
        // Typing a name filters the list, and a name from eindeutig leaves exactly one row. Row 0
        // must be current, so edits go to that person.
        f.EAdresse->setText(name);
        QCOMPARE(f.IBQPerson->rowCount(), 1);
        QCOMPARE(f.aktuelleZeile(), 0);
    }
    // spalte is put straight into the SQL text; callers pass only fixed column names.
    QString personWert(const QString &id, const QString &spalte)
    {
        return wert(QStringLiteral("select %1 from person where person_id=?").arg(spalte), {id.toInt()});
    }

    // The close question as the seam records it ("title|text"), asked when the address book is
    // left with unsaved changes.
    static QString schliessenFrage()
    {
        return QStringLiteral("Adressen Schließen|Wollen Sie die Adressen wirklich ohne Speichern schließen? "
                              "Die Änderungen gehen verloren.");
    }

private slots:
    // Skipped without a configured server. The seam is installed and set before the program
    // starts, so any dialog during start is answered and recorded instead of blocking.
    void initTestCase()
    {
        const QString server = VarnoTest::serverAddress();
        if (server.isEmpty())
            QSKIP("kein Firebird-Server (VARNO_TEST_FBSERVER)");
        // Both values are 3000 ms, set before programmAufServer opens the connections.
        DbConnect::setTimeouts(3000, 3000);
        Seams::install(&seams);
        setzeSeam();
        const QString err = VarnoTest::programmAufServer(server, dm, ziel, direkt, verbindung);
        QVERIFY2(err.isEmpty(), qPrintable(err));
    }

    // Resets everything a test may change: the seam handler (warteZeiger replaces it), recorded
    // texts, the question's answer and the handler for other dialogs. A test starts with
    // unexpected dialogs cancelled.
    void init()
    {
        setzeSeam();
        messages.clear();
        fragen.clear();
        antwort = mrNo;
        weiter = nullptr;
        // A wait of one second keeps the table fast.
        DbConnect::setAnswerLimit(3000);
    }

    // Restores the answer limit, closes the test's connection before the data module goes, and
    // removes the seam last.
    void cleanupTestCase()
    {
        DbConnect::setAnswerLimit(30000);
        if (direkt.isValid())
            direkt.close();
        dm.reset();
        Seams::install(nullptr);
    }

    // Every dialog that stores on OK, while the other client holds the row
    // it writes: one lock wait, the conflict and that nothing was stored,
    // the dialog open with the input, nothing written; OK after the other
    // committed stores the input and closes the dialog.
    void dialogBehaeltEingabe_data()
    {
        // One row per dialog name; each name must match a branch in baue.
        QTest::addColumn<QString>("dialog");
        for (const char *d : {"Vereinsdaten", "Disziplin", "Disziplin Vorschlagen", "Wertung", "Trainingsübung", "Training übernehmen", "Sportler",
                              "Optionen", "Starter"})
            QTest::newRow(d) << QString::fromUtf8(d);
    }
    void dialogBehaeltEingabe()
    {
        QFETCH(QString, dialog);
        const Fall f = baue(dialog);
        if (QTest::currentTestFailed())
            return;
        // Preconditions: building raised no message, the dialog holds the input, and nothing is
        // stored yet.
        QCOMPARE(messages, QStringList());
        QCOMPARE(f.eingabe(), f.erwarteteEingabe);
        QCOMPARE(f.gespeichert(), f.vorher);
        AndererClient anderer;
        QString err;
        // The other client starts its statement and keeps the row until ablauf calls beende.
        QVERIFY2(anderer.starte(ziel, f.halten, &err), qPrintable(err));
        ablauf(f, anderer);
    }

    // The club's row was changed by another user since the dialog read it
    // (it is found by the club name it had): the user is told that nothing
    // was stored, the choice stays over the row as it is now, and OK stores it.
    void vereinsdatenGeaendert()
    {
        // The club name is saved so it can be restored at the end; other tests read allgemein too.
        const QVariant verein = VarnoTest::scalar(direkt, QStringLiteral("select verein from allgemein"));
        const QString neu = wert(QStringLiteral("select first 1 lv_id from lv where lv_id is distinct from ? order by lv_id"),
                                 {VarnoTest::scalar(direkt, QStringLiteral("select verband from allgemein"))});
        TFormVereinsdaten f;
        f.show();
        f.DBLookupComboBoxLV->setKeyValue(neu);
        // The test's connection changes both the club name and tagort after the dialog read the
        // row. The dialog's first store then no longer finds the row as it had it.
        exec(QStringLiteral("update allgemein set verein='Anderer Verein', tagort='Fremd'"));
        f.BitBtnOK->click();
        QCOMPARE(messages, QStringList{QStringLiteral("Vereinsdaten   ---   Meldung|Die Vereinsdaten wurden NICHT gespeichert!!!\n"
                                                      "Die Vereinsdaten wurden inzwischen von einem anderen Benutzer geändert.")});
        QVERIFY(f.isVisible());
        // The chosen association stays in the combo box after the refusal, and the check below
        // shows the row still lacks it.
        QCOMPARE(f.DBLookupComboBoxLV->keyValue(), neu);
        QVERIFY(wert(QStringLiteral("select verband from allgemein")) != neu);
        messages.clear();
        // The second OK works on the row as it is now, so it stores.
        f.BitBtnOK->click();
        QCOMPARE(messages, QStringList());
        QVERIFY(!f.isVisible());
        QCOMPARE(wert(QStringLiteral("select verband from allgemein")), neu);
        // The second store leaves the other user's tagort in place.
        QCOMPARE(wert(QStringLiteral("select tagort from allgemein")), QStringLiteral("Fremd"));
        exec(QStringLiteral("update allgemein set verein=?"), {verein});
    }

    // Replacing an athlete another user took off the sheet meanwhile: the
    // user is told that nothing was stored, the dialog stays open.
    void sportlerEntfernt()
    {
        const QString webo = bogen(eindeutig(QStringLiteral("Entfernt")));
        const QString pid = person(eindeutig(QStringLiteral("Entfernter")), QStringLiteral("1"));
        // The athlete is assigned with stamm 'ja', and the data module loads the sheet's athletes
        // before the dialog opens.
        exec(QStringLiteral("insert into webo_person (webo_id, person_id, stamm) values (?, ?, 'ja')"), {webo.toInt(), pid.toInt()});
        QVERIFY(DMVarnoIB->OeffneSportlerVorhanden(webo));
        TFormSportlerEinfueg f;
        f.Art = QStringLiteral("Ändern");
        f.Starter = webo;
        f.Sportler = pid;
        f.SportAnzahlEinfueg = 1;
        f.show();
        // Switching the radio after show is the pending change the refused write carries.
        f.RGStammSportler->setItemIndex(1);
        // The assignment disappears through the test's connection while the dialog is open, so the
        // store finds no row to change.
        exec(QStringLiteral("delete from webo_person where webo_id=?"), {webo.toInt()});
        QTest::mouseClick(f.BitBtnHinzu, Qt::LeftButton);
        QCOMPARE(messages, QStringList{QStringLiteral("Wertungsbogen-Meldung|Die Zuordnung wurde NICHT gespeichert!!!\n"
                                                      "Der Sportler wurde inzwischen von einem anderen Benutzer aus dem "
                                                      "Wertungsbogen entfernt.")});
        QVERIFY(f.isVisible());
        QCOMPARE(f.RGStammSportler->itemIndex(), 1);
        // The data module's list was reloaded and shows that the athlete is gone.
        QCOMPARE(DMVarnoIB->IBQSportlerVorhanden->rowCount(), 0);
        // Nothing was written back: the refused store did not insert the assignment again.
        QCOMPARE(wert(QStringLiteral("select count(*) from webo_person where webo_id=?"), {webo.toInt()}), QStringLiteral("0"));
    }

    // The edit dialog of an additional exercise stores from inside: a
    // refusal keeps it open with what was typed.
    void zusatzuebung()
    {
        // A number not used before in this run, so the lookup by nr finds one row.
        const QString nr = QStringLiteral("S%1").arg(++nummer);
        exec(QStringLiteral("insert into zusatzuebung (nr, text, punkte) values (?, 'Alt', '1,0')"), {nr});
        const QString id = wert(QStringLiteral("select zusatzuebung_id from zusatzuebung where nr=?"), {nr});
        TFormZusatzUebungen liste;
        liste.show();
        const int zeile = liste.IBQZusatzUebung->finde(QStringLiteral("ZUSATZUEBUNG_ID"), id);
        QVERIFY(zeile >= 0);
        // Makes the inserted exercise the current row, so UebungAendern opens the edit dialog on
        // it.
        liste.DBGridZusatzUebung->setCurrentIndex(liste.IBQZusatzUebung->index(zeile, 0));
        AndererClient anderer;
        QString err;
        // The other client holds the exercise row before the edit dialog opens, so the first store
        // inside it is refused.
        QVERIFY2(anderer.starte(ziel, QStringLiteral("update zusatzuebung set punkte=punkte where zusatzuebung_id=%1").arg(id), &err),
                 qPrintable(err));
        bool gesehen = false;
        // Runs when the list opens its edit dialog modally. The whole lock sequence of ablauf runs
        // inside that modal call, and the returned result becomes the dialog's answer to the list.
        weiter = [&](QDialog *d) -> int {
            auto *e = qobject_cast<TFormZusatzUebungEinfueg *>(d);
            // Any other dialog is cancelled, so it cannot block the test.
            if (!e)
                return int(mrCancel);
            gesehen = true;
            // Cleared so offen can use result: a refused store leaves it other than mrOk, and a
            // successful one sets mrOk.
            e->setResult(mrNone);
            e->EText->setText(QStringLiteral("Neu"));
            Fall f;
            // This dialog stores with BitBtnKopieren.
            f.ok = [e] { e->BitBtnKopieren->click(); };
            f.offen = [e] { return e->result() != mrOk; };
            f.eingabe = [e] { return e->EText->text(); };
            f.erwarteteEingabe = QStringLiteral("Neu");
            f.gespeichert = [this, id] { return wert(QStringLiteral("select text from zusatzuebung where zusatzuebung_id=?"), {id.toInt()}); };
            f.vorher = QStringLiteral("Alt");
            f.nachher = QStringLiteral("Neu");
            f.meldung = QStringLiteral("Die Zusatzübung wurde NICHT gespeichert!!!");
            ablauf(f, anderer);
            // mrOk after the second store tells the list the edit succeeded.
            return e->result();
        };
        liste.UebungAendern->trigger();
        QVERIFY(gesehen);
        // Nothing further is reported once the edit dialog returns to the list.
        QCOMPARE(messages, QStringList());
        QCOMPARE(wert(QStringLiteral("select text from zusatzuebung where zusatzuebung_id=?"), {id.toInt()}), QStringLiteral("Neu"));
    }

    // A new person whose insert is refused: the name dialog stays open with
    // the names, and OK with a name the database takes stores the person.
    void neuePersonAbgelehnt()
    {
        // An exception and a trigger make the server refuse any insert with vorname 'Abgelehnt'.
        // The refusal comes from the database, not from a lock.
        exec(QStringLiteral("create exception e_sperrdialog 'abgelehnt'"));
        exec(QStringLiteral("create trigger sperrdialog_person for person before insert as begin "
                            "if (new.vorname = 'Abgelehnt') then exception e_sperrdialog; end"));
        const QString name = eindeutig(QStringLiteral("Neu"));
        TFormAdressen f;
        f.show();
        bool gesehen = false;
        weiter = [&](QDialog *d) -> int {
            auto *p = qobject_cast<TFormPerson *>(d);
            if (!p)
                return int(mrCancel);
            gesehen = true;
            p->EditName->setText(name);
            p->EditVorname->setText(QStringLiteral("Abgelehnt"));
            // Cleared so a dialog that stays open keeps mrNone, which the check below relies on.
            p->setResult(mrNone);
            p->BitBtnHinzu->click();
            // Wrapped in a lambda, since QCOMPARE returns from its function without a value while
            // this handler must return an int.
            [&] {
                QCOMPARE(messages.size(), 1);
                QVERIFY2(messages.first().startsWith(
                             QStringLiteral("Adresse Einfügen - Meldung|Die Adresse wurde NICHT gespeichert!!!\n")),
                         qPrintable(messages.first()));
                QCOMPARE(p->result(), int(mrNone));
                QCOMPARE(p->EditName->text(), name);
                QCOMPARE(wert(QStringLiteral("select count(*) from person where name=?"), {name}), QStringLiteral("0"));
            }();
            messages.clear();
            // A first name the trigger accepts; the same click now stores the person.
            p->EditVorname->setText(QStringLiteral("Anna"));
            p->BitBtnHinzu->click();
            // Returned to the address book as the answer of its modal name dialog.
            return p->result();
        };
        f.AdresseEinfueg->trigger();
        // Trigger and exception are dropped after the dialog sequence, so later inserts of persons
        // are not refused.
        exec(QStringLiteral("drop trigger sperrdialog_person"));
        exec(QStringLiteral("drop exception e_sperrdialog"));
        QVERIFY(gesehen);
        QCOMPARE(messages, QStringList());
        // list() joins the first names of every person with this name. "Anna" alone shows the
        // refused insert left no row behind.
        QCOMPARE(wert(QStringLiteral("select list(vorname) from person where name=?"), {name}), QStringLiteral("Anna"));
        // The address book's current row is the new person.
        QCOMPARE(f.IBQPerson->text(f.aktuelleZeile(), QStringLiteral("NAME")), name);
    }

    // A person another user deleted while this one changed it: the user is
    // told, nothing of it is dropped silently; the change of another person
    // in the same write is stored, and the list shows what is there now.
    void geloeschtePerson()
    {
        const QString weg = eindeutig(QStringLiteral("Geloescht"));
        const QString bleibt = eindeutig(QStringLiteral("Bleibt"));
        const QString idWeg = person(weg);
        const QString idBleibt = person(bleibt);
        TFormAdressen f;
        f.show();
        // The person who stays is made the current row, then a phone number is typed into it.
        sucheAllein(f, bleibt);
        f.DBEditTelefon->setFocus();
        QTest::keyClicks(f.DBEditTelefon, QStringLiteral("111"));
        // A search writes back; the typed number is stored.
        sucheAllein(f, weg);
        QCOMPARE(personWert(idBleibt, QStringLiteral("telefon")), QStringLiteral("111"));
        f.DBEditOrtperson->setFocus();
        QTest::keyClicks(f.DBEditOrtperson, QStringLiteral("Brakel"));
        // The person being edited is deleted through the test's connection after Ort was typed for
        // them.
        exec(QStringLiteral("delete from person where person_id=?"), {idWeg.toInt()});

        f.BitBtnOK->click();
        // One message names the deleted person ("Anna" comes from person) and says the list is
        // reloaded.
        QCOMPARE(messages, QStringList{QStringLiteral("Adressen - Meldung|Die Adresse ") + weg
                                       + QStringLiteral(" Anna wurde inzwischen von einem anderen Benutzer gelöscht. "
                                                        "Ihre Änderungen daran wurden NICHT gespeichert.\n"
                                                        "Die Adressen werden neu geladen.")});
        // No close question is asked for the lost change.
        QCOMPARE(fragen, QStringList());
        QVERIFY(f.isVisible());
        // After the reload, the search for the deleted name finds nothing, and no change is left
        // pending.
        QCOMPARE(f.IBQPerson->rowCount(), 0);
        QVERIFY(!f.IBQPerson->UpdatesPending());
        messages.clear();
        // With nothing pending, the second OK closes without any message.
        f.BitBtnOK->click();
        QCOMPARE(messages, QStringList());
        QVERIFY(!f.isVisible());
    }

    // Two users change different fields of one person: both survive.
    void zweiBenutzerEinePerson()
    {
        const QString name = eindeutig(QStringLiteral("Zwei Benutzer"));
        const QString id = person(name);
        // Known starting values, so both the other user's and this user's changes can be told
        // apart afterwards.
        exec(QStringLiteral("update person set ort='Altort', telefon='000' where person_id=?"), {id.toInt()});
        TFormAdressen f;
        f.show();
        sucheAllein(f, name);
        // B stores a telephone number after A read the list.
        exec(QStringLiteral("update person set telefon='B-Telefon' where person_id=?"), {id.toInt()});
        f.DBEditOrtperson->setFocus();
        // selectAll makes the typed text replace 'Altort' instead of being added to it.
        f.DBEditOrtperson->selectAll();
        QTest::keyClicks(f.DBEditOrtperson, QStringLiteral("A-Ort"));
        f.BitBtnOK->click();
        QCOMPARE(messages, QStringList());
        QVERIFY(!f.isVisible());
        QCOMPARE(personWert(id, QStringLiteral("ort")), QStringLiteral("A-Ort"));
        // The other user's phone number survives: A's write did not put back the '000' it had
        // read.
        QCOMPARE(personWert(id, QStringLiteral("telefon")), QStringLiteral("B-Telefon"));
    }

    // After a refused write, Escape and the window's close button ask the
    // question of the OK button, also with a change typed since; "no" keeps
    // everything, and leaving once the other is done stores it.
    void verlassenNachAbgelehnt_data()
    {
        QTest::addColumn<QString>("weg");
        QTest::addColumn<bool>("nachgetippt");
        // Four rows: each way of leaving, with and without a change typed after the refusal.
        for (const char *w : {"Escape", "Fenster"})
            for (const bool n : {false, true})
                QTest::addRow("%s%s", w, n ? ", danach getippt" : "") << QString::fromLatin1(w) << n;
    }
    void verlassenNachAbgelehnt()
    {
        QFETCH(QString, weg);
        QFETCH(bool, nachgetippt);
        const QString name = eindeutig(QStringLiteral("Verlassen"));
        const QString id = person(name);
        TFormAdressen f;
        f.show();
        sucheAllein(f, name);
        f.DBEditOrtperson->setFocus();
        QTest::keyClicks(f.DBEditOrtperson, QStringLiteral("Brakel"));
        AndererClient anderer;
        QString err;
        // The other client holds this person's row by writing fax, a column the dialog does not
        // change.
        QVERIFY2(anderer.starte(ziel, QStringLiteral("update person set fax='Fremd' where person_id=%1").arg(id), &err),
                 qPrintable(err));
        // The refused OK gives one message and also asks the close question. antwort mrNo keeps
        // the dialog open.
        f.BitBtnOK->click();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(fragen, QStringList{schliessenFrage()});
        QVERIFY(f.isVisible());
        if (nachgetippt) {
            f.DBEditTelefon->setFocus();
            QTest::keyClicks(f.DBEditTelefon, QStringLiteral("0815"));
        }
        // Escape goes to the field that has the focus; the window path closes it like the
        // title-bar button.
        const auto verlassen = [&] {
            if (weg == QLatin1String("Escape"))
                QTest::keyClick(nachgetippt ? f.DBEditTelefon : f.DBEditOrtperson, Qt::Key_Escape);
            else
                f.close();
        };
        messages.clear();
        fragen.clear();
        // Leaving while the row is still held: the same message and question as with OK, and "no"
        // keeps everything typed.
        verlassen();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(fragen, QStringList{schliessenFrage()});
        QVERIFY(f.isVisible());
        QCOMPARE(f.DBEditOrtperson->text(), QStringLiteral("Brakel"));
        QCOMPARE(f.DBEditTelefon->text(), nachgetippt ? QStringLiteral("0815") : QString());
        // Nothing of Ort reached the database while the row was held.
        QCOMPARE(personWert(id, QStringLiteral("ort")), QStringLiteral("<null>"));

        // The other client finishes, so the next attempt to leave can store.
        QVERIFY(anderer.beende(true));
        messages.clear();
        fragen.clear();
        // Leaving now stores without a message or a question and closes the window.
        verlassen();
        QCOMPARE(messages, QStringList());
        QCOMPARE(fragen, QStringList());
        QVERIFY(!f.isVisible());
        QCOMPARE(personWert(id, QStringLiteral("ort")), QStringLiteral("Brakel"));
        // A change typed after the refusal is stored as well. Without one, telefon stays NULL.
        QCOMPARE(personWert(id, QStringLiteral("telefon")), nachgetippt ? QStringLiteral("0815") : QStringLiteral("<null>"));
        // The other client's fax value is kept, since the store did not overwrite it.
        QCOMPARE(personWert(id, QStringLiteral("fax")), QStringLiteral("Fremd"));
    }

    // While a write waits for a row the other holds, the program shows the
    // wait cursor (seen from another thread while the window's thread
    // waits); afterwards it is gone, also before the message.
    void warteZeiger_data()
    {
        // One row for the address book and one for the club data.
        QTest::addColumn<QString>("dialog");
        QTest::newRow("Adressen") << "Adressen";
        QTest::newRow("Vereinsdaten") << "Vereinsdaten";
    }
    void warteZeiger()
    {
        QFETCH(QString, dialog);
        // The test starts without an override cursor, so any cursor seen later comes from the
        // write.
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        std::function<void()> ok;
        QString halten;
        std::unique_ptr<QDialog> d;
        if (dialog == QLatin1String("Adressen")) {
            const QString name = eindeutig(QStringLiteral("Zeiger"));
            const QString id = person(name);
            auto *a = new TFormAdressen;
            d.reset(a);
            a->show();
            sucheAllein(*a, name);
            a->DBEditOrtperson->setFocus();
            QTest::keyClicks(a->DBEditOrtperson, QStringLiteral("Brakel"));
            halten = QStringLiteral("update person set fax='Fremd' where person_id=%1").arg(id);
            ok = [a] { a->BitBtnOK->click(); };
        } else {
            auto *v = new TFormVereinsdaten;
            d.reset(v);
            v->show();
            // "desc" picks the highest lv_id that differs from the current one, so OK is a real
            // change.
            const QString neu = wert(QStringLiteral("select first 1 lv_id from lv where lv_id is distinct from ? order by lv_id desc"),
                                     {VarnoTest::scalar(direkt, QStringLiteral("select verband from allgemein"))});
            v->DBLookupComboBoxLV->setKeyValue(neu);
            halten = QStringLiteral("update allgemein set tagort=tagort");
            ok = [v] { v->BitBtnOK->click(); };
        }
        // The cursor each message met.
        QStringList zeigerBeiMeldung;
        // Replaces init's handler for this test only, so messages are not put into messages here.
        // Each modal dialog records the override cursor's shape at the moment it is shown, or
        // "keiner" when none is set. Questions get antwort and everything else is cancelled.
        seams.onModal = [this, &zeigerBeiMeldung](QDialog *m) {
            const QCursor *c = QGuiApplication::overrideCursor();
            zeigerBeiMeldung << (c ? QString::number(int(c->shape())) : QStringLiteral("keiner"));
            if (qobject_cast<TFormLoeschAbfrage *>(m))
                return antwort;
            return int(mrCancel);
        };
        AndererClient anderer;
        QString err;
        QVERIFY2(anderer.starte(ziel, halten, &err), qPrintable(err));
        // Shared with the watching thread: fertig ends its loop, and gesehen counts the samples
        // that found the wait cursor.
        std::atomic<bool> fertig{false};
        std::atomic<int> gesehen{0};
        const qint64 wartungen = sperrWartungen();
        // OK blocks the window's thread while the write waits, so only another thread can watch
        // the cursor meanwhile. It checks every 20 ms.
        std::thread beobachter([&] {
            while (!fertig) {
                if (const QCursor *c = QGuiApplication::overrideCursor(); c && c->shape() == Qt::WaitCursor)
                    gesehen = gesehen + 1;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
        ok();
        // Set only after OK returned, so the watcher sampled the whole wait; join before reading
        // gesehen.
        fertig = true;
        beobachter.join();
        QVERIFY(anderer.beende(false));
        // Exactly one wait, so the cursor was sampled while the program really waited for the held
        // row.
        QCOMPARE(sperrWartungen() - wartungen, 1);
        QVERIFY2(gesehen > 0, "no wait cursor while the write waited for the row");
        // The wait cursor is gone once OK returns.
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        // At least the refusal message was shown, and each modal dialog met no override cursor.
        // This means the cursor was removed before the message appeared.
        QVERIFY(!zeigerBeiMeldung.isEmpty());
        for (const QString &z : std::as_const(zeigerBeiMeldung))
            QCOMPARE(z, QStringLiteral("keiner"));
        // Destroys the dialog before the end of the test.
        d.reset();
    }

private:
    // Messages and questions are recorded; other dialogs go to weiter.
    void setzeSeam()
    {
        // Messages and questions are checked first, so weiter only ever sees other dialogs.
        // Without weiter those dialogs get mrCancel instead of blocking the test.
        seams.onModal = [this](QDialog *d) {
            if (auto *m = qobject_cast<TFormFehler *>(d)) {
                // Records "title|text". Answering mrCancel is enough for a message box, which only
                // has to be closed.
                messages << d->windowTitle() + QLatin1Char('|') + m->LFehler->text();
                return int(mrCancel);
            }
            if (auto *q = qobject_cast<TFormLoeschAbfrage *>(d)) {
                fragen << d->windowTitle() + QLatin1Char('|') + q->LLoeschAbfrage->text();
                // Answered with antwort: mrNo unless a test sets another value.
                return antwort;
            }
            return weiter ? weiter(d) : int(mrCancel);
        };
    }
};

VARNO_TEST_MAIN(TestSperrdialoge)
#include "tst_sperrdialoge.moc"
