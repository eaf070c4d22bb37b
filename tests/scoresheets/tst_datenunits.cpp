// The data units of the score-sheet layer on a real embedded database, without
// a window: what a unit says when the engine refuses a statement (a trigger
// that raises, a column that is gone), that a refused write leaves nothing
// behind, and the keys and locks of what they write.
#include "datenunittest.h"
#include "varnotest.h"

#include "platform/dbanweisung.h"
#include "core/datenliste.h"
#include "core/varnodatmodib.h"
#include "platform/dbbind.h"
#include "scoresheets/disziplindaten.h"
#include "scoresheets/personendaten.h"
#include "scoresheets/sportlerdaten.h"
#include "scoresheets/trainingsliste.h"
#include "scoresheets/ueberleitendaten.h"
#include "scoresheets/vereinsdaten.h"
#include "scoresheets/zusatzuebungsdaten.h"

#include <QMutex>
#include <QSqlQuery>
#include <QThread>
#include <functional>

namespace {
// One case: the fault planted in the database, what the unit is asked to do,
// and what must be true of the table afterwards.
struct Fall
{
    // Only the error matters; reads that return values go through fehlerVon or liste.
    QStringList stoerung;                                  // DDL that plants the fault
    std::function<DbFehler(QSqlDatabase)> aufruf;          // the unit's call; its error
    QString nachher;                                       // a count that must hold afterwards
    // These are bound to nachher's placeholders; every case here passes none.
    QVariantList nachherParameter;
    int erwartet; // -1: the sheet's training rows are as before
};

// This reduces any DbErgebnis to its error, so units returning a key or rows fit Fall::aufruf.
template <typename T>
DbFehler fehlerVon(const DbErgebnis<T> &r)
{
    return r.fehler();
}

// Trigger cases list this ahead of the trigger that raises e_probe.
const QString Raise = VarnoTest::ProbeAusnahme;

// The rows every case starts from: three persons, a discipline "Probe", a
// sheet (key 500) of it with two exercises and two training rows, a sheet
// (501) with one training row, and a score record (start 700).
void befuellen(QSqlDatabase db)
{
    // The persons get their keys from the database, so the cases look them up by name.
    for (const auto &[n, v] : {std::pair{"Eins", "A"}, {"Zwei", "B"}, {"Drei", "C"}})
        VarnoTest::exec(db, QStringLiteral("insert into person (name, vorname, geschlecht, istsportler, istwettbewerb, "
                                           "istveranstalter) values (?, ?, 0, '0', '0', '0')"),
                        {QString::fromLatin1(n), QString::fromLatin1(v)});
    VarnoTest::exec(db, QStringLiteral("insert into disziplin (diszi_id, text, uebzahl, uebziffer, lebensjahre, sportlerzahl, "
                                       "geschlecht) values (900, 'Probe', 30, '1', 12, 1, 0)"));
    // This is sheet 500 of discipline 900, the sheet the exercise, training, athlete and score
    // cases work on.
    VarnoTest::exec(db, QStringLiteral("insert into wertungsbogen (webo_id, weboname, diszi_id, geschlecht, aktuell) "
                                       "values (500, 'Bogen', 900, 0, '1')"));
    // The two lowest exercise keys both go in at position 1.
    VarnoTest::exec(db, QStringLiteral("insert into webo_uebung (webo_id, uebung_id, reihenfolge) "
                                       "select first 2 500, uebung_id, 1 from uebung order by uebung_id"));
    // The higher key's row moves to position 2. The triggers that test reihenfolge = 2 then hit
    // only the second row.
    VarnoTest::exec(db, QStringLiteral("update webo_uebung set reihenfolge=2 where webo_id=500 and uebung_id="
                                       "(select max(uebung_id) from webo_uebung where webo_id=500)"));
    // Sheet 501 with its single training row Q1 is the source that uebernehmen copies into 500.
    VarnoTest::exec(db, QStringLiteral("insert into wertungsbogen (webo_id, weboname, diszi_id, geschlecht, aktuell) "
                                       "values (501, 'Quelle', 900, 0, '1')"));
    VarnoTest::exec(db, QStringLiteral("insert into webo_training (webo_id, reihenfolge, nr, text, typ) values (501, 1, 'Q1', 'T', '0')"));
    // Training rows T1 and T2 sit at positions 1 and 2, which training() renders as "1:T1 2:T2".
    for (int i = 1; i <= 2; ++i)
        VarnoTest::exec(db, QStringLiteral("insert into webo_training (webo_id, reihenfolge, nr, text, typ) "
                                           "values (500, ?, ?, 'T', '0')"),
                        {i, QStringLiteral("T%1").arg(i)});
}

// Sheet 500's training rows are rendered as position:nr pairs, ordered and joined by spaces. After
// an insert of N at position 2 the result is "1:T1 2:N 3:T2".
QString training(QSqlDatabase db)
{
    QStringList out;
    QSqlQuery q(db);
    q.exec(QStringLiteral("select reihenfolge, nr from webo_training where webo_id=500 order by reihenfolge, nr"));
    while (q.next())
        out << q.value(0).toString() + QLatin1Char(':') + q.value(1).toString();
    return out.join(QLatin1Char(' '));
}

// Eight positional fields. The cases check only the first, the name "Neu", through text='Neu'.
Disziplindaten::Disziplin neueDisziplin()
{
    return {QStringLiteral("Neu"), QStringLiteral("30"), QStringLiteral("1"), QStringLiteral("10"),
            QStringLiteral("14"), QStringLiteral("N"), QStringLiteral("1"), QStringLiteral("0")};
}

// This builds a training entry with the given nr; the other fields are fixed.
Trainingsliste::Eintrag eintrag(const QString &nr)
{
    return {nr, QStringLiteral("Text"), QStringLiteral("1,0"), QString(), QString(), QStringLiteral("0")};
}

using VarnoTest::liste;

// A unit's bool and message become a DbFehler. Success gives an empty error. Failure gives a
// StatementError with the message as database text and "?" as code, so sqlError().isValid() holds
// for it.
DbFehler text(bool ok, const QString &fehler)
{
    return ok ? DbFehler() : DbFehler(QSqlError(QString(), fehler, QSqlError::StatementError, QStringLiteral("?")));
}

QMap<QString, Fall> &faelle()
{
    // The cases live in a function-local static map. initTestCase fills it through the static
    // fall().
    static QMap<QString, Fall> f;
    return f;
}
}

class TestDatenunits : public QObject
{
    Q_OBJECT

    QSqlDatabase m_db;
    QString m_pfad;
    int m_nr = 0;

    QSqlDatabase db() const { return m_db; }

    // Inserting a case under a name that is already taken replaces the earlier one.
    static void fall(const QString &name, Fall f) { faelle().insert(name, std::move(f)); }

private slots:
    // fehlerUndTransaktion runs every case twice: first on a fault-free database, where the call
    // must succeed, then after its fault, where it must fail.
    void initTestCase()
    {
        // Persons and the address book.
        fall(QStringLiteral("person einfuegen: trigger"),
             {{Raise, QStringLiteral("create trigger probe for person before insert as begin exception e_probe; end")},
              [](QSqlDatabase db) { return fehlerVon(Personendaten::Einfuegen(db, QStringLiteral("Neu"), QStringLiteral("Anna"), QStringLiteral("RV"))); },
              QStringLiteral("select count(*) from person where name='Neu'"), {}, 0});
        // Dropping mobil breaks the read. nachher is empty, so no count is checked afterwards.
        fall(QStringLiteral("personen lesen: spalte fehlt"),
             {{QStringLiteral("alter table person drop mobil")},
              [](QSqlDatabase db) { return fehlerVon(Personendaten::Personen(db, QStringLiteral("%"))); },
              QString(), {}, 0});
        // The unit must apply two updates and one delete in one write. The first rename succeeds
        // before the second is refused. A count of 3 means 'Eins' was not renamed and 'Drei' not
        // deleted, so the whole batch was undone.
        fall(QStringLiteral("personen schreiben: zweite aenderung scheitert"),
             {{Raise, QStringLiteral("create trigger probe for person before update as begin "
                                     "if (new.name = 'Fehler') then exception e_probe; end")},
              [](QSqlDatabase db) {
                  // Each change starts from the row as stored: its key and every field of
                  // AenderungsFelder read by name. Then NAME is replaced.
                  auto aenderung = [&db](const QString &alt, const QString &neu) {
                      Personendaten::Aenderung a;
                      a.schluessel = VarnoTest::scalar(db, QStringLiteral("select person_id from person where name=?"), {alt});
                      for (const QString &f : Personendaten::AenderungsFelder())
                          a.werte.insert(f, VarnoTest::scalar(db, QStringLiteral("select %1 from person where name=?").arg(f), {alt}));
                      a.werte.insert(QStringLiteral("NAME"), neu);
                      return a;
                  };
                  const QVariant weg = VarnoTest::scalar(db, QStringLiteral("select person_id from person where name='Drei'"));
                  return Personendaten::Schreibe(db, {aenderung(QStringLiteral("Eins"), QStringLiteral("Geaendert")),
                                                      aenderung(QStringLiteral("Zwei"), QStringLiteral("Fehler"))},
                                                 {weg});
              },
              QStringLiteral("select count(*) from person where name in ('Eins','Zwei','Drei')"), {}, 3});
        // The delete of 'Drei' is refused after 'Eins' has been renamed. A count of 2 means the
        // rename was undone as well.
        fall(QStringLiteral("personen schreiben: loeschen scheitert"),
             {{Raise, QStringLiteral("create trigger probe for person before delete as begin exception e_probe; end")},
              [](QSqlDatabase db) {
                  Personendaten::Aenderung a;
                  a.schluessel = VarnoTest::scalar(db, QStringLiteral("select person_id from person where name='Eins'"));
                  for (const QString &f : Personendaten::AenderungsFelder())
                      a.werte.insert(f, VarnoTest::scalar(db, QStringLiteral("select %1 from person where name='Eins'").arg(f)));
                  a.werte.insert(QStringLiteral("NAME"), QStringLiteral("Geaendert"));
                  const QVariant weg = VarnoTest::scalar(db, QStringLiteral("select person_id from person where name='Drei'"));
                  return Personendaten::Schreibe(db, {a}, {weg});
              },
              QStringLiteral("select count(*) from person where name in ('Eins','Drei')"), {}, 2});
        // The statements run in list order, with the index dropped before the columns.
        fall(QStringLiteral("person pruefen: spalte fehlt"),
             {{QStringLiteral("drop index ix_person_name"), QStringLiteral("alter table person drop vollname2"), QStringLiteral("alter table person drop vollname"),
               QStringLiteral("alter table person drop vorname")},
              [](QSqlDatabase db) { return fehlerVon(Personendaten::GleicheNamen(db, QStringLiteral("Eins"), QStringLiteral("A"))); },
              QString(), {}, 0});
        fall(QStringLiteral("adresse in starter: tabelle fehlt"),
             {{QStringLiteral("drop table webo_person")},
              [](QSqlDatabase db) { return fehlerVon(Personendaten::IstStarter(db, QStringLiteral("1"))); },
              QString(), {}, 0});
        fall(QStringLiteral("personengeschlechter liste: tabelle fehlt"),
             {{QStringLiteral("drop table geschlecht")},
              [](QSqlDatabase db) { return liste([&db](VarnoListe *l) { return Personendaten::OeffnePersonenGeschlechter(l, db); }); },
              QString(), {}, 0});
        fall(QStringLiteral("nationen: tabelle fehlt"),
             {{QStringLiteral("drop table nation")},
              [](QSqlDatabase db) { return fehlerVon(Personendaten::Nationen(db)); },
              QString(), {}, 0});

        // Disciplines, genders and scores.
        fall(QStringLiteral("disziplin neu: trigger"),
             {{Raise, QStringLiteral("create trigger probe for disziplin before insert as begin exception e_probe; end")},
              [](QSqlDatabase db) { return fehlerVon(Disziplindaten::Speichere(db, neueDisziplin(), true)); },
              QStringLiteral("select count(*) from disziplin where text='Neu'"), {}, 0});
        // The update of discipline 900 fails on the missing column. A count of 1 for 'Probe' shows
        // its name was not changed.
        fall(QStringLiteral("disziplin aendern: spalte fehlt"),
             {{QStringLiteral("alter table disziplin drop text_kurz")},
              [](QSqlDatabase db) { return fehlerVon(Disziplindaten::Speichere(db, neueDisziplin(), false, QStringLiteral("900"))); },
              QStringLiteral("select count(*) from disziplin where text='Probe'"), {}, 1});
        // The refused delete leaves discipline 900 in place.
        fall(QStringLiteral("disziplin loeschen: trigger"),
             {{Raise, QStringLiteral("create trigger probe for disziplin before delete as begin exception e_probe; end")},
              [](QSqlDatabase db) { return fehlerVon(Disziplindaten::Loesche(db, QStringLiteral("900"))); },
              QStringLiteral("select count(*) from disziplin where diszi_id=900"), {}, 1});
        fall(QStringLiteral("disziplinen liste: spalte fehlt"),
             {{QStringLiteral("alter table disziplin drop rekord")},
              [](QSqlDatabase db) { return liste([&db](VarnoListe *l) { return Disziplindaten::OeffneDisziplinen(l, db); }); },
              QString(), {}, 0});
        fall(QStringLiteral("vorschlaege: spalte fehlt"),
             {{QStringLiteral("alter table disziplin drop lebensjahre")},
              [](QSqlDatabase db) {
                  return liste([&db](VarnoListe *l) { return Disziplindaten::OeffneVorschlaege(l, db, true, 1, QStringLiteral("0"), 12, 99); });
              },
              QString(), {}, 0});
        fall(QStringLiteral("abwertungen: spalte fehlt"),
             {{QStringLiteral("alter table start_uebung drop taktik3")},
              [](QSqlDatabase db) { return liste([&db](VarnoListe *l) { return Disziplindaten::OeffneAbwertungen(l, db, QStringLiteral("700")); }); },
              QString(), {}, 0});
        // Sheet 500's two exercises are read first, then written to score record 700. The trigger
        // refuses only the one at position 2. A count of 0 means the first exercise's row was
        // taken back.
        fall(QStringLiteral("uebungen uebernehmen: zweite scheitert"),
             {{Raise, QStringLiteral("create trigger probe for start_uebung before insert as begin "
                                     "if (new.reihenfolge = 2) then exception e_probe; end")},
              [](QSqlDatabase db) {
                  VarnoListe uebungen;
                  if (const DbFehler f = Disziplindaten::OeffneBogenUebungen(&uebungen, db, QStringLiteral("500")); f.vorhanden())
                      return f;
                  // If the sheet does not hold two exercises, a made-up error is returned. That
                  // makes the fault-free run fail instead of testing nothing.
                  if (uebungen.rowCount() != 2)
                      return text(false, QStringLiteral("Bogen ohne zwei Übungen"));
                  return Disziplindaten::UebungenUebernehmen(db, QStringLiteral("700"), uebungen);
              },
              QStringLiteral("select count(*) from start_uebung where start_id=700"), {}, 0});

        // Training sheets.
        fall(QStringLiteral("training einfuegen: trigger"),
             {{Raise, QStringLiteral("create trigger probe for webo_training before insert as begin exception e_probe; end")},
              [](QSqlDatabase db) {
                  // The entry N is inserted at position 1 with no key out and the reason in f.
                  // text() turns the result into a DbFehler. erwartet -1 checks that the order is
                  // still "1:T1 2:T2".
                  QString f;
                  const bool ok = Trainingsliste::einfuegen(db, QStringLiteral("500"), 1, eintrag(QStringLiteral("N")),
                                                            Trainingsliste::Platz::UmEins, nullptr, &f);
                  return text(ok, f);
              },
              QString(), {}, -1});
        // Moving T2 up by one also has to move T1. The trigger refuses any update of the row whose
        // nr stays T1, so the whole move must be undone and the order must remain as before.
        fall(QStringLiteral("training verschieben: zweite position scheitert"),
             {{Raise, QStringLiteral("create trigger probe for webo_training before update as begin "
                                     "if (new.nr = 'T1') then exception e_probe; end")},
              [](QSqlDatabase db) {
                  QString f;
                  const QString id = VarnoTest::scalar(db, QStringLiteral("select webo_training_id from webo_training where nr='T2'")).toString();
                  return text(Trainingsliste::verschieben(db, QStringLiteral("500"), id, -1, &f), f);
              },
              QString(), {}, -1});
        // Copying 501's row into 500 is refused. Sheet 500 must keep exactly its two rows.
        fall(QStringLiteral("training uebernehmen: kopie scheitert"),
             {{Raise, QStringLiteral("create trigger probe for webo_training before insert as begin exception e_probe; end")},
              [](QSqlDatabase db) {
                  QString f;
                  return text(Trainingsliste::uebernehmen(db, QStringLiteral("500"), QStringLiteral("501"), &f), f);
              },
              QStringLiteral("select count(*) from webo_training where webo_id=500"), {}, 2});
        fall(QStringLiteral("training nummer: spalte fehlt"),
             {{QStringLiteral("alter table webo_training drop nr")},
              [](QSqlDatabase db) { return fehlerVon(Trainingsliste::nummerVorhanden(db, QStringLiteral("500"), QStringLiteral("T1"))); },
              QString(), {}, 0});
        fall(QStringLiteral("training liste: spalte fehlt"),
             {{QStringLiteral("alter table webo_training drop prioritaet")},
              [](QSqlDatabase db) { return liste([&db](VarnoListe *l) { return Trainingsliste::OeffneTraining(l, db, QStringLiteral("500")); }); },
              QString(), {}, 0});

        // Club data and lookup lists.
        fall(QStringLiteral("verein schreiben: trigger"),
             {{Raise, QStringLiteral("create trigger probe for allgemein before update as begin exception e_probe; end")},
              [](QSqlDatabase db) {
                  // The row is read first, and only name and logo are changed on it, so the write
                  // differs from the stored row in those two fields alone.
                  AllgemeinZeile z;
                  QString f;
                  if (!LeseAllgemein(db, &z, &f))
                      return text(false, f);
                  z.wettbewerb = QStringLiteral("Geaendert");
                  z.logo = QByteArray("PNG");
                  return text(SchreibeAllgemein(db, z, &f), f);
              },
              QStringLiteral("select count(*) from allgemein where wettbewerb='Geaendert' or logo is not null"), {}, 0});
        fall(QStringLiteral("verein lesen: spalte fehlt"),
             {{QStringLiteral("alter table allgemein drop tagort")},
              [](QSqlDatabase db) {
                  AllgemeinZeile z;
                  QString f;
                  return text(LeseAllgemein(db, &z, &f), f);
              },
              QString(), {}, 0});
        fall(QStringLiteral("verbaende: tabelle fehlt"),
             {{QStringLiteral("drop table lv")},
              [](QSqlDatabase db) { return liste([&db](VarnoListe *l) { return Vereinsdaten::OeffneVerbaende(l, db); }); },
              QString(), {}, 0});
        fall(QStringLiteral("meldeadressen: spalte fehlt"),
             {{QStringLiteral("alter table person drop vollname")},
              [](QSqlDatabase db) { return liste([&db](VarnoListe *l) { return Vereinsdaten::OeffneMeldeAdressen(l, db); }); },
              QString(), {}, 0});
        // The generic OeffneListe runs the statement from Vereinsdaten::MusikStartListe.
        fall(QStringLiteral("musikstart: tabelle fehlt"),
             {{QStringLiteral("drop table musikzeichen")},
              [](QSqlDatabase db) { return liste([&db](VarnoListe *l) { return OeffneListe(l, db, Vereinsdaten::MusikStartListe()); }); },
              QString(), {}, 0});
        // Score records.
        const QString start700 =
            QStringLiteral("insert into \"START\" (start_id, webo_id, wettbewerbsname) values (700, 500, 'Cup')");
        // These planting statements are fault DDL, so only the faulted database has score record
        // 700 and its exercise row.
        const QString uebung700 = QStringLiteral("insert into start_uebung (start_id, uebung_id, reihenfolge) values (700, 1, 1)");
        // This Wertung is written by the insert and update cases; "Neu" differs from the planted
        // record's 'Cup'.
        const Disziplindaten::Wertung cup{QStringLiteral("Neu"), QDate(2025, 3, 1), QStringLiteral("Ort"), QStringLiteral("V")};
        // The record and one of its exercise rows are planted before the trigger. When the delete
        // of the START row is refused, the exercise row must come back too, giving a count of 1.
        fall(QStringLiteral("wertung loeschen: zweite anweisung scheitert"),
             {{start700, uebung700, Raise,
               QStringLiteral("create trigger probe for \"START\" before delete as begin exception e_probe; end")},
              [](QSqlDatabase db) { return Disziplindaten::WertungLoeschen(db, QStringLiteral("700")); },
              QStringLiteral("select count(*) from start_uebung where start_id=700"), {}, 1});
        // The insert of the record is refused, so the START table stays empty.
        fall(QStringLiteral("wertung einfuegen: trigger"),
             {{Raise, QStringLiteral("create trigger probe for \"START\" before insert as begin exception e_probe; end")},
              [cup](QSqlDatabase db) { return Disziplindaten::WertungEinfuegen(db, QStringLiteral("500"), cup); },
              QStringLiteral("select count(*) from \"START\""), {}, 0});
        // The planted record keeps its name 'Cup' when the update is refused.
        fall(QStringLiteral("wertung aendern: trigger"),
             {{start700, Raise, QStringLiteral("create trigger probe for \"START\" before update as begin exception e_probe; end")},
              [cup](QSqlDatabase db) { return Disziplindaten::WertungAendern(db, QStringLiteral("700"), cup); },
              QStringLiteral("select count(*) from \"START\" where wettbewerbsname='Cup'"), {}, 1});
        fall(QStringLiteral("wertungen lesen: spalte fehlt"),
             {{QStringLiteral("alter table \"START\" drop veranstalter")},
              [](QSqlDatabase db) { return liste([&db](VarnoListe *l) { return Disziplindaten::OeffneWertungen(l, db, QStringLiteral("500")); }); },
              QString(), {}, 0});
        // The athletes of a sheet.
        const auto person = [](QSqlDatabase db, const char *name) {
            // The key of the person with the given name, as a string.
            return VarnoTest::scalar(db, QStringLiteral("select person_id from person where name=?"), {QString::fromLatin1(name)})
                .toString();
        };
        // This puts 'Eins' on sheet 500 with stamm 'ja'.
        const QString eins500 = QStringLiteral("insert into webo_person (webo_id, person_id, stamm) "
                                               "select 500, person_id, 'ja' from person where name='Eins'");
        // Only this case's fault list leaves webo_person empty, so a count of 0 means the refused
        // insert left nothing.
        fall(QStringLiteral("sportler einfuegen: trigger"),
             {{Raise, QStringLiteral("create trigger probe for webo_person before insert as begin exception e_probe; end")},
              [person](QSqlDatabase db) {
                  return Sportlerdaten::Einfuegen(db, QStringLiteral("500"), person(db, "Zwei"), QStringLiteral("ja"));
              },
              QStringLiteral("select count(*) from webo_person"), {}, 0});
        fall(QStringLiteral("sportler aendern: trigger"),
             {{eins500, Raise, QStringLiteral("create trigger probe for webo_person before update as begin exception e_probe; end")},
              [person](QSqlDatabase db) {
                  // The athlete is on the sheet also without the fault: a change of a row that is gone is refused.
                  VarnoTest::exec(db, QStringLiteral("insert into webo_person (webo_id, person_id, stamm) select 500, p.person_id, 'ja' "
                                                     "from person p where p.name='Eins' and not exists (select 1 from webo_person w "
                                                     "where w.webo_id=500 and w.person_id=p.person_id)"));
                  // 'Eins' is to be replaced by 'Zwei' with stamm 'nein'. After the refusal,
                  // 'Eins' must still be there with 'ja'.
                  return Sportlerdaten::Aendern(db, QStringLiteral("500"), person(db, "Eins"), person(db, "Zwei"),
                                                QStringLiteral("nein"));
              },
              QStringLiteral("select count(*) from webo_person w join person p on p.person_id=w.person_id "
                             "where p.name='Eins' and w.stamm='ja'"), {}, 1});
        fall(QStringLiteral("sportler lesen: spalte fehlt"),
             {{QStringLiteral("alter table person drop splizenz")},
              [](QSqlDatabase db) { return liste([&db](VarnoListe *l) { return Sportlerdaten::OeffneSportler(l, db); }); },
              QString(), {}, 0});
        fall(QStringLiteral("stammsportler lesen: tabelle fehlt"),
             {{QStringLiteral("drop table webo_person")},
              [](QSqlDatabase db) {
                  return liste([&db](VarnoListe *l) { return Sportlerdaten::OeffneStammSportler(l, db, QStringLiteral("500")); });
              },
              QString(), {}, 0});
        // Moving a sheet to a newer rule period: every row gets the catalogue's
        // last exercise as successor.
        const auto plan = [](QSqlDatabase db) {
            UeberleitenPlan p;
            // Every row gets the catalogue's highest exercise key as its successor.
            const QString neu = VarnoTest::scalar(db, QStringLiteral("select max(uebung_id) from uebung")).toString();
            QSqlQuery q(db);
            // The rows are read in position order, so the second row of the plan is the one at
            // position 2.
            q.exec(QStringLiteral("select webo_uebung_id from webo_uebung where webo_id=500 order by reihenfolge"));
            while (q.next())
                p.zeilen.append({q.value(0).toString(), neu});
            // This is the new aufgestellt value for the sheet, which Uebernehmen writes along with
            // the rows.
            p.aufgestelltNeu = 12.5;
            return p;
        };
        // AND binds before OR. The query counts sheet 500's rows that have a successor, plus any
        // row already on the catalogue's last exercise. 0 means neither the successors nor a
        // switch to the new exercise was written.
        const QString nachfolgerGesetzt = QStringLiteral(
            "select count(*) from webo_uebung where webo_id=500 and uebungneu_id is not null or uebung_id="
            "(select max(uebung_id) from uebung)");
        // The first row's successor is written before the second row's update is refused, and it
        // must be undone.
        fall(QStringLiteral("ueberleiten nachfolger: zweite zeile scheitert"),
             {{Raise, QStringLiteral("create trigger probe for webo_uebung before update as begin "
                                     "if (new.reihenfolge = 2) then exception e_probe; end")},
              [plan](QSqlDatabase db) {
                  QString fehler;
                  return text(Ueberleiten::SchreibeNachfolger(db, plan(db), &fehler), fehler);
              },
              nachfolgerGesetzt, {}, 0});
        // The update of the sheet itself is refused, and every row change made for the plan must
        // be undone with it.
        fall(QStringLiteral("ueberleiten uebernehmen: bogen scheitert"),
             {{Raise, QStringLiteral("create trigger probe for wertungsbogen before update as begin exception e_probe; end")},
              [plan](QSqlDatabase db) {
                  QString fehler;
                  return text(Ueberleiten::Uebernehmen(db, QStringLiteral("500"), plan(db), &fehler), fehler);
              },
              nachfolgerGesetzt, {}, 0});
        fall(QStringLiteral("ueberleiten lesen: spalte fehlt"),
             {{QStringLiteral("alter table uebung drop pkt")},
              [](QSqlDatabase db) {
                  return liste([&db](VarnoListe *l) { return Ueberleiten::OeffneUebungAlt(l, db, QStringLiteral("500")); });
              },
              QString(), {}, 0});
        // Additional exercises.
        const Zusatzuebungsdaten::Uebung zusatz{QStringLiteral("Z1"), QStringLiteral("Zusatz"), QStringLiteral("1,0")};
        // Additional exercise 900 is planted only for the change and delete cases.
        const QString zusatz900 = QStringLiteral("insert into zusatzuebung (zusatzuebung_id, nr, text) values (900, 'Z0', 'Alt')");
        fall(QStringLiteral("zusatzuebung einfuegen: trigger"),
             {{Raise, QStringLiteral("create trigger probe for zusatzuebung before insert as begin exception e_probe; end")},
              [zusatz](QSqlDatabase db) { return fehlerVon(Zusatzuebungsdaten::Einfuegen(db, zusatz)); },
              QStringLiteral("select count(*) from zusatzuebung where nr='Z1'"), {}, 0});
        // The planted 'Z0' row keeps its nr when the update is refused.
        fall(QStringLiteral("zusatzuebung aendern: trigger"),
             {{zusatz900, Raise, QStringLiteral("create trigger probe for zusatzuebung before update as begin exception e_probe; end")},
              [zusatz](QSqlDatabase db) { return Zusatzuebungsdaten::Aendern(db, QStringLiteral("900"), zusatz); },
              QStringLiteral("select count(*) from zusatzuebung where nr='Z0'"), {}, 1});
        fall(QStringLiteral("zusatzuebung loeschen: trigger"),
             {{zusatz900, Raise, QStringLiteral("create trigger probe for zusatzuebung before delete as begin exception e_probe; end")},
              [](QSqlDatabase db) { return Zusatzuebungsdaten::Loeschen(db, QStringLiteral("900")); },
              QStringLiteral("select count(*) from zusatzuebung where zusatzuebung_id=900"), {}, 1});
        fall(QStringLiteral("zusatzuebungen lesen: tabelle fehlt"),
             {{QStringLiteral("drop table zusatzuebung")},
              [](QSqlDatabase db) { return liste([&db](VarnoListe *l) { return Zusatzuebungsdaten::OeffneListe(l, db); }); },
              QString(), {}, 0});
        fall(QStringLiteral("geschlechter: tabelle fehlt"),
             {{QStringLiteral("drop table geschlecht")},
              [](QSqlDatabase db) { return liste([&db](VarnoListe *l) { return Disziplindaten::OeffneGeschlechter(l, db); }); },
              QString(), {}, 0});
    }

    void init()
    {
        m_pfad = VarnoTest::scratchDir() + QStringLiteral("/einheit%1.gdb").arg(++m_nr);
        m_db = VarnoTest::hauptdatenbank(QStringLiteral("einheit%1").arg(m_nr), befuellen);
        QVERIFY(m_db.isOpen());
    }

    void cleanup() { VarnoTest::schliesse(m_db); }

    // The engine's refusal comes back as one error with its code and text;
    // a write it refused leaves nothing behind.
    void fehlerUndTransaktion_data()
    {
        VarnoTest::faelleAlsZeilen(faelle().keys());
    }
    void fehlerUndTransaktion()
    {
        QFETCH(QString, fall);
        const Fall &f = faelle().value(fall);
        // Without the fault the call succeeds.
        {
            // This second database is filled the same way and takes no fault. It is closed before
            // the fault is planted on the test's own database.
            QSqlDatabase ohne = VarnoTest::hauptdatenbank(QStringLiteral("ohne%1").arg(m_nr), befuellen);
            QVERIFY(ohne.isOpen());
            // Success here shows that the refusal below comes from the fault alone.
            const DbFehler gut = f.aufruf(ohne);
            VarnoTest::schliesse(ohne);
            QVERIFY2(!gut.vorhanden(), qPrintable(gut.text()));
        }
        for (const QString &ddl : f.stoerung)
            VarnoTest::exec(db(), ddl);
        const DbFehler e = f.aufruf(db());
        // An empty text is the pass; otherwise the mismatch is printed.
        const QString verweigert = VarnoTest::pruefeVerweigerung(db(), e, f.stoerung);
        QVERIFY2(verweigert.isEmpty(), qPrintable(verweigert));
        // Cases whose names start with training or verein skip the code check; their errors come
        // from text().
        if (!fall.startsWith(QLatin1String("training")) && !fall.startsWith(QLatin1String("verein")))
            QVERIFY(!e.code().isEmpty());
        QVERIFY(e.sqlError().isValid());
        // -1 compares the training order; otherwise a count query checks the table when one is
        // given.
        if (f.erwartet == -1)
            QCOMPARE(training(db()), QStringLiteral("1:T1 2:T2"));
        else if (!f.nachher.isEmpty())
            QCOMPARE(VarnoTest::scalar(db(), f.nachher, f.nachherParameter).toInt(), f.erwartet);
    }

    // The helper: prepare and run are both checked; rows come typed by column.
    void anweisung()
    {
        // The unknown column fails at prepare.
        DbAnweisung falsch(db(), QStringLiteral("select gibtsnicht from person"));
        QVERIFY(falsch.vorbereitung().vorhanden());
        // Running an unprepared statement fails and hands back the preparation's error code, not a
        // new one.
        QVERIFY(!falsch.lies());
        QCOMPARE(falsch.lies().fehler().code(), falsch.vorbereitung().code());

        // One prepared statement is run twice with different bindings.
        DbAnweisung a(db(), QStringLiteral("select name, person_id from person where name=? order by name"));
        QVERIFY(!a.vorbereitung().vorhanden());
        for (const QString &name : {QStringLiteral("Eins"), QStringLiteral("Zwei")}) {
            const DbErgebnis<DbZeilen> r = a.lies(QVariantList{name});
            QVERIFY(r);
            QCOMPARE(r.wert().size(), 1);
            // The lookup by "Name" and "PERSON_ID" finds the columns whatever case they are named
            // in.
            QCOMPARE(r.wert().wert(0, QStringLiteral("Name")).toString(), name);
            // The key comes back as an int, not as text.
            QCOMPARE(r.wert().wert(0, QStringLiteral("PERSON_ID")).metaType().id(), QMetaType::Int);
        }
        // A run that fails (a key that is taken) is an error, not an empty result.
        const QVariant vergeben = VarnoTest::scalar(db(), QStringLiteral("select person_id from person where name='Eins'"));
        // The key of 'Eins' is used again, so the insert's run fails. That is an error, not zero
        // rows written.
        const DbErgebnis<int> w = Db::schreib(db(), QStringLiteral("insert into person (person_id, name) values (?, 'Doppelt')"),
                                              QVariantList{vergeben});
        QVERIFY(!w);
        QVERIFY(w.fehler().vorhanden());
    }

    // A new row's key is the one the database gave it.
    void neueSchluessel()
    {
        // The returned key is a string, so it is converted back to an int for the lookup.
        const DbErgebnis<QString> p = Personendaten::Einfuegen(db(), QStringLiteral("Neu"), QStringLiteral("Anna"), QStringLiteral("RV Probe"));
        QVERIFY2(p, qPrintable(p.fehler().text()));
        QCOMPARE(VarnoTest::scalar(db(), QStringLiteral("select name || '/' || vereinsname from person where person_id=?"),
                                   {p.wert().toInt()}).toString(),
                 QStringLiteral("Neu/RV Probe"));

        const DbErgebnis<QString> d = Disziplindaten::Speichere(db(), neueDisziplin(), true);
        QVERIFY2(d, qPrintable(d.fehler().text()));
        QCOMPARE(VarnoTest::scalar(db(), QStringLiteral("select text from disziplin where diszi_id=?"), {d.wert().toInt()}).toString(),
                 QStringLiteral("Neu"));
        // A changed discipline keeps its key.
        const DbErgebnis<QString> d2 = Disziplindaten::Speichere(db(), neueDisziplin(), false, QStringLiteral("900"));
        QVERIFY(d2);
        QCOMPARE(d2.wert(), QStringLiteral("900"));

        QString id, fehler;
        // Insert N at position 2 with UmEins: T2 moves down to 3, giving "1:T1 2:N 3:T2". The new
        // row's key comes back in id.
        QVERIFY2(Trainingsliste::einfuegen(db(), QStringLiteral("500"), 2, eintrag(QStringLiteral("N")),
                                           Trainingsliste::Platz::UmEins, &id, &fehler),
                 qPrintable(fehler));
        QCOMPARE(VarnoTest::scalar(db(), QStringLiteral("select nr from webo_training where webo_training_id=?"), {id.toInt()}).toString(),
                 QStringLiteral("N"));
        QCOMPARE(training(db()), QStringLiteral("1:T1 2:N 3:T2"));
        const DbErgebnis<QString> z =
            Zusatzuebungsdaten::Einfuegen(db(), {QStringLiteral("Z7"), QStringLiteral("Zusatz"), QStringLiteral("2,5")});
        QVERIFY2(z, qPrintable(z.fehler().text()));
        QCOMPARE(VarnoTest::scalar(db(), QStringLiteral("select nr || '/' || punkte from zusatzuebung where zusatzuebung_id=?"),
                                   {z.wert().toInt()}).toString(),
                 QStringLiteral("Z7/2,5"));
        // A score record with its exercise rows goes in one piece; the day is stored at midnight.
        QVERIFY(!Disziplindaten::WertungEinfuegen(db(), QStringLiteral("500"),
                                                  {QStringLiteral("Cup"), QDate(2025, 3, 1), QStringLiteral("O"), QStringLiteral("V")})
                     .vorhanden());
        // The new record is found by its name, since WertungEinfuegen returns no key.
        const QVariant start = VarnoTest::scalar(db(), QStringLiteral("select start_id from \"START\" where wettbewerbsname='Cup'"));
        QCOMPARE(VarnoTest::scalar(db(), QStringLiteral("select datum from \"START\" where start_id=?"), {start}).toDateTime(),
                 QDateTime(QDate(2025, 3, 1), QTime(0, 0)));
        // Adding an exercise row lets WertungLoeschen show that it removes the exercise rows along
        // with the record.
        VarnoTest::exec(db(), QStringLiteral("insert into start_uebung (start_id, uebung_id, reihenfolge) values (?, 1, 1)"), {start});
        QVERIFY(!Disziplindaten::WertungLoeschen(db(), start.toString()).vorhanden());
        QCOMPARE(VarnoTest::scalar(db(), QStringLiteral("select count(*) from start_uebung where start_id=?"), {start}).toInt(), 0);
        // No transaction is left open behind the writes.
        QVERIFY(db().transaction());
        db().rollback();
    }

    // A training row is not written for a sheet another user deleted.
    void trainingOhneBogen()
    {
        // The training rows of sheet 500 stay; only the sheet row is deleted.
        VarnoTest::exec(db(), QStringLiteral("delete from wertungsbogen where webo_id=500"));
        QString fehler;
        QVERIFY(!Trainingsliste::einfuegen(db(), QStringLiteral("500"), 1, eintrag(QStringLiteral("N")),
                                           Trainingsliste::Platz::UmEins, nullptr, &fehler));
        // The reason must be exactly this German sentence.
        QCOMPARE(fehler, QStringLiteral("Der Wertungsbogen wurde inzwischen von einem anderen Benutzer gelöscht."));
        QCOMPARE(training(db()), QStringLiteral("1:T1 2:T2"));
    }

    // Two clients putting training rows at the top of one sheet at the same
    // time, each from its own thread and connection: the sheet's lock keeps
    // every position distinct. A row that meets the other's lock is refused,
    // not tried again; its user repeats it.
    void trainingSperre()
    {
        // Each thread inserts six rows, so 14 rows are expected with the two from befuellen.
        const int jeder = 6;
        QStringList fehler;
        QMutex m;
        // Each thread opens, uses and removes its own named connection to the same file. The inner
        // scope releases the handle before removeDatabase.
        auto arbeit = [&](const QString &name) {
            {
                QSqlDatabase c = VarnoTest::openEmbedded(m_pfad, name);
                for (int i = 0; i < jeder && c.isOpen(); ++i) {
                    // An empty string from wieEinNutzer counts as success; any other text is
                    // collected as a failure.
                    const QString f = VarnoTest::wieEinNutzer([&](QString *grund) {
                        return Trainingsliste::einfuegen(c, QStringLiteral("500"), 1, eintrag(name + QString::number(i)),
                                                         Trainingsliste::Platz::UmEins, nullptr, grund);
                    });
                    if (!f.isEmpty()) {
                        // Both threads append to the same list, so access goes through the mutex.
                        QMutexLocker l(&m);
                        fehler << f;
                    }
                }
                // A connection that did not open records its error instead of inserting nothing
                // silently.
                if (!c.isOpen()) {
                    QMutexLocker l(&m);
                    fehler << c.lastError().text();
                }
                c.close();
            }
            QSqlDatabase::removeDatabase(name);
        };
        // Each thread gets its own connection name, "A" or "B".
        QThread *a = QThread::create(arbeit, QStringLiteral("A"));
        QThread *b = QThread::create(arbeit, QStringLiteral("B"));
        a->start();
        b->start();
        // Each thread is given two minutes; a timeout fails the test.
        QVERIFY(a->wait(120000));
        QVERIFY(b->wait(120000));
        delete a;
        delete b;
        QCOMPARE(fehler, QStringList());
        QList<int> positionen;
        QSqlQuery q(db());
        QVERIFY(q.exec(QStringLiteral("select reihenfolge from webo_training where webo_id=500 order by reihenfolge")));
        while (q.next())
            positionen << q.value(0).toInt();
        QList<int> erwartet;
        // Positions must run 1 to 14 with no gap and no duplicate.
        for (int i = 1; i <= 2 + 2 * jeder; ++i)
            erwartet << i;
        QCOMPARE(positionen, erwartet);
    }
};

VARNO_TEST_MAIN(TestDatenunits)
#include "tst_datenunits.moc"
