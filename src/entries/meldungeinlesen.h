#pragma once
#include "meldungsdatei.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <functional>

class StarterUebernahme;
class TDMVarnoIB;

// The head of an entry as the review dialog shows it.
struct MeldungKopf
{
    QString Absender;     // "Nachname, Vorname" of the responsible person
    QString Verein;       // sending club
    QString Version;      // Hauptversion: the entry's exercise-catalogue version
    QString GueltigDatum; // first day of that rule period, "dd.mm.yyyy"; empty when unknown
    QString Meldedatum;   // date the file was written, "dd.mm.yyyy"
    QString TagOrt;       // competition date "dd.mm.yyyy" + " in " + place
    QString Wettbewerb;
    QString Veranstalter;
    // Starters with a value longer than its staging column: running number -> message.
    QMap<int, QString> Ueberlang;
    // Key of this reading: its staging rows carry it, and the review and the
    // takeover read only those. Empty when nothing was staged.
    QString Lesung;
};

// Are the staging tables in the keyed form? One question, asked in the
// caller's transaction.
bool EinlesetabellenMitLesung(QSqlDatabase db);
// Brings the staging tables of an older database to the keyed form (a
// reading key and its time on every row, the key in the primary key, the key
// generator); rows staged before are kept. True at once when all is there.
bool EinlesetabellenAufruesten(QSqlDatabase db, QString *fehler);

// Reads a club entry file into the staging tables m_wertungsbogen,
// m_webo_person and m_webo_uebung of the main database under a new reading
// key (kopf->Lesung), in one transaction. The rows of this process's earlier
// reading go; those of readings of other clients stay untouched. False with a message when the file is too large or not
// well-formed (nothing is changed then) or when a date or position cannot be
// converted (what was staged up to then stays). A value longer than its
// staging column is cut there and its starter listed in kopf->Ueberlang.
bool LeseMeldungEin(TDMVarnoIB *dm, const QString &datei, MeldungKopf *kopf, QString *fehler);

// A staged starter as the review list holds it, with the user's corrections.
struct MStarter
{
    QString Lesung;   // the reading it was staged by
    QString WeboId;   // the staged running number
    QString Weboname;
    QString Diszi;
    QString Bestl;
    QString Datum;    // "dd.mm.yyyy" or empty
    QString Ort;
    QString Aufgestellt;
    QString Geschlecht;
    QString Meldename;
    QString Jahr;     // "dd.mm.yyyy"
    QString Mannschaft;
    QString Musiktitel;
    QString Pruefsumme;
    QString Email;
    QString Sportgemeinschaft;        // "Ja" / "Nein"
    QString VereinSportgemeinschaft;
};

enum class Uebernahme {
    Eingelesen,     // new score sheet written
    Abgelehnt,      // a sheet of that name exists and was not to be overwritten
    DisziplinFehlt, // no discipline with that text
    Fehler,         // the database refused; nothing of this starter was written
    ZuLang,         // a value is longer than its column; fehler names the field
};

// Takes one staged starter over into the score-sheet tables: the new sheet,
// its exercises (looked up in the catalogue valid at gueltigDatum) and its
// athletes (found by exact name in the address book, updated there, or
// created). An existing sheet of the same name is replaced only when
// ueberschreiben() says so. Everything of one starter, the deletion of the
// old sheet included, is written or nothing of it. neueWeboId receives the
// new key. A value longer than its column refuses the starter before
// anything is asked or written (ZuLang, fehler names the field).
// This one is a run of its own and commits it.
Uebernahme StarterUebernehmen(TDMVarnoIB *dm, const MStarter &s, const QString &gueltigDatum,
                             const std::function<bool()> &ueberschreiben, QString *neueWeboId, QString *fehler);
// The same as one step of a takeover run: its staged rows are read and
// written in the run's transaction, which the caller commits with
// lauf.Abschliessen() once the run is through.
Uebernahme StarterUebernehmen(TDMVarnoIB *dm, StarterUebernahme &lauf, const MStarter &s,
                             const std::function<bool()> &ueberschreiben, QString *neueWeboId, QString *fehler);
