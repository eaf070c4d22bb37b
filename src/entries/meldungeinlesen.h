#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <functional>

class QWidget;
class TDMVarnoIB;

// One element of a read entry file: its name, its own text (white space
// kept) and its child elements in document order.
struct XmlKnoten
{
    QString name;
    QString text;
    QList<XmlKnoten> kinder;

    // First child element of that name; nullptr when there is none.
    const XmlKnoten *kind(const QString &n) const;
    // Text along a path of first children ("Wettbewerb/Wettbewerbsort"); a
    // missing element reads as empty text.
    QString wert(const QString &pfad) const;
};

// Reads an XML file into a tree. Network access is never needed: a document
// type declaration (and with it every entity declaration) is refused, so no
// entity is ever expanded. False with a reason for a file that is not
// well-formed.
bool LeseXmlBaum(const QString &datei, XmlKnoten *wurzel, QString *fehler);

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
};

// Reads a club entry file into the staging tables m_wertungsbogen,
// m_webo_person and m_webo_uebung of the main database, after emptying them.
// False with a message when the file is not well-formed (nothing is changed
// then) or when a date or position cannot be converted (what was staged up to
// then stays).
bool LeseMeldungEin(TDMVarnoIB *dm, const QString &datei, MeldungKopf *kopf, QString *fehler);

// A staged starter as the review list holds it, with the user's corrections.
struct MStarter
{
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
};

// Takes one staged starter over into the score-sheet tables: the new sheet,
// its exercises (looked up in the catalogue valid at gueltigDatum) and its
// athletes (found by exact name in the address book, updated there, or
// created). An existing sheet of the same name is replaced only when
// ueberschreiben() says so. Everything of one starter, the deletion of the
// old sheet included, commits together. neueWeboId receives the new key.
Uebernahme StarterUebernehmen(TDMVarnoIB *dm, const MStarter &s, const QString &gueltigDatum,
                             const std::function<bool()> &ueberschreiben, QString *neueWeboId, QString *fehler);

// The key of the geschlecht row for a one-letter gender of an entry file:
// "W" (either case) is "weiblich", everything else "männlich"; "1" when the
// row does not exist.
QString GeschlechtId(QSqlDatabase db, const QString &buchstabe);

// "Meldung Einlesen": checks the file against its schema and, when it passes,
// shows the review dialog for it. False when the check refused the file (the
// check has said why). Requerying the main list is the caller's part.
bool XMLEinlesen2(QWidget *owner, const QString &Dateiname);
