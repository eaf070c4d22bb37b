#pragma once
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

class QIODevice;

class VarnoListe;

// The club entry file: the competition, the club's responsible person and,
// per selected score sheet, its head, its regular athletes and its exercises.
// Plain data and a writer, so that the file can be checked without the form.
namespace Kunstradmeldung {

struct Verantwortlicher
{
    QString Vorname, Nachname, UCIId, LKZ, PLZ, Ort, Strasse, Telefon, Fax, Email;
};

struct Sportler
{
    QString Vorname, Nachname, UCIId;
    QDate Gebdat;
    QString Nation; // short name of the nation
    QString LKZ, PLZ, Ort, Strasse, Telefon, Fax, Email;
    QString Geschlecht; // gender text
    QString Vollname;
    QString Stamm; // only "ja" is written
};

struct Uebung
{
    QString Reihenfolge, Nr, Deutsch, Englisch, Franzoesisch, Ungarisch, Tschechisch, Slovakisch;
    double Pkt = 0.0;
};

struct Starter
{
    QString Weboname, Meldename, Sportgemeinschaft;
    QString Disziplin;
    int Sportlerzahl = 0;
    QString Vereinsportgemeinschaft, Istsportgemeinschaft;
    QString Bestl;
    QDate Datum; // invalid: no date of the best score
    QString Ort, Email, Aufgestellt;
    QString Auspraegung; // gender text of the sheet
    QList<Sportler> SportlerListe;
    QList<Uebung> Uebungen;
};

struct Meldung
{
    QString SchemaOrt; // https location of the schema
    QString Hauptversion, Nebenversion;
    QDate Meldedatum;
    QString VereinMeldung, LV;
    QString Wettbewerbsname;
    QDate Wettbewerbsdatum;
    QString Wettbewerbsort, Veranstalter;
    Verantwortlicher Verantwortlich;
    QList<Starter> StarterListe;
};

struct Fehler
{
    QString Caption;
    QString Text;
};

// The first fault that stops the file, in file order: team name against entry
// or sheet name, an athlete's nation, an athlete's gender. False when none.
bool Stopp(const Meldung &m, Fehler *fehler);

// The document, indented with four blanks, "yyyy-mm-dd" dates, "." decimals.
QByteArray Xml(const Meldung &m);
// The same document written straight to a device (a file of a thousand
// starters is megabytes); false when the device did not take it.
bool Xml(const Meldung &m, QIODevice *ziel);

// Values of one element.
QString Punkte(double pkt);       // one decimal, "." ("5.8", "10.5")
QString Datum(const QDate &d);    // "yyyy-mm-dd", empty for no date
QString Istsportgemeinschaft(const Starter &s);
QString VereinStarter(const Starter &s);
QString Startername(const Starter &s);

// Readers of the print dialog's dataset rows.
Verantwortlicher VerantwortlicherAus(const VarnoListe &meldeAdresse, int row);
Starter StarterAus(const VarnoListe &weboDruck, int row);
Sportler SportlerAus(const VarnoListe &weboPerson, int row);
Uebung UebungAus(const VarnoListe &weboUebung, int row);

// Outgoing file names: "ddMMyyyyhhmmss" of the moment.
QString Zeitstempel(const QDateTime &t);
}
