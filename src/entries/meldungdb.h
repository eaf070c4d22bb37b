#pragma once
#include "platform/dbanweisung.h"
#include "platform/fbservice.h"

#include "starteruebernahme.h"

#include <QDate>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

class VarnoListe;

// The entry database varno.me and the takeover of its starters into the
// score-sheet tables. No widget is shown here; the dialogs ask and report.
namespace Meldungsdatenbank {

// g_Ordner + "varno.me".
QString Datei();

// Creates an empty entry database under that name from the entry schema
// g_Ordner + "db/varnome.sql" on the local engine; an existing file is
// replaced. Nothing remains when it fails.
bool Anlegen(const QString &datei, QString *fehler = nullptr);

// Fills an empty entry database from a club entry file in one transaction:
// the sender, the club row, the data-exchange row and every starter with its
// athletes and exercises. A value longer than its column is cut there; the
// starters concerned are listed in ueberlang (WEBO_ID -> message), and values
// of the head that had to be cut are logged. Nothing is written when it fails.
bool AusXmlFuellen(QSqlDatabase mel, const QString &datei, QMap<QString, QString> *ueberlang, QString *fehler);

// Restores a legacy entry file (a Firebird backup) into the entry database
// file through the local service manager. The main database is not touched;
// a half-written target is removed when the restore fails.
bool Wiederherstellen(const QString &backupDatei, const QString &zielDatei, const FbService::Pump &pump,
                      QString *fehler = nullptr);

// Older entry files know no logo: their allgemein has seven columns.
int SpaltenAllgemein(QSqlDatabase mel);
bool LogoSpalteErgaenzen(QSqlDatabase mel);

// Does the table have this column? Entry databases restored from legacy
// files lack the team columns that an XML entry fills.
bool HatSpalte(QSqlDatabase mel, const QString &tabelle, const QString &spalte);

// Exercise-catalogue version of the entry (allgemein.UEBUNGSVERSION).
QString Uebungsversion(QSqlDatabase mel);

// First day of a rule period (meldeversion.GUELTIGVON), invalid when unknown.
QDate GueltigVon(QSqlDatabase haupt, const QString &version);

// The installation's club row takes the entry's logo when the entry has one.
// False only on a database failure.
bool LogoUebernehmen(QSqlDatabase haupt, QSqlDatabase mel);

// What the review shows above the starters: the sending club and the
// competition, when and by which version the entry was made, and the mail
// address of the sender (the athlete row of WEBO_ID -1). A row the entry
// lacks leaves its values empty.
struct Kopf
{
    QString wettbewerb, veranstalter, tagort, verein, uebungsversion;
    QVariant datum;
    QString zeit, version;
    QString absender;
};
DbErgebnis<Kopf> LiesKopf(QSqlDatabase mel);

// The starters by name; the team columns only when the entry has them.
DbErgebnis<DbZeilen> LiesStarter(QSqlDatabase mel);

// The athletes of a starter by their date of birth.
DbFehler OeffneSportler(VarnoListe *liste, QSqlDatabase mel, const QString &weboId);

// The starter's music, empty when it has none.
DbErgebnis<QByteArray> LiesMusik(QSqlDatabase mel, const QString &weboId);
}

// One starter of the entry database as the review list holds it (name and
// discipline may be changed there).
struct MeldeStarter
{
    QString weboId;
    QString weboname;
    QString diszi;
    QString bestl;
    QVariant datum;
    QString ort;
    QString aufgestellt;
    QString meldename;
    QVariant jahr;
    QString geschlecht;
    QString musiktitel;
    QString musikstart;
    QString mannschaft;
    QVariant pruefsumme;
    QString sportgemeinschaft;       // the team's name
    QString email;
    QString istsportgemeinschaft;    // "Ja"/"Nein" of an XML entry, empty in a legacy one
    QString vereinsportgemeinschaft; // club of a starting community (XML entries)
};

namespace MeldungsUebernahme {

using Ergebnis = StarterUebernahme::Ergebnis;

// What the takeover writes for one starter of the entry database: the new
// sheet's values (its music included), its exercises and athletes.
struct Quelle
{
    UebernahmeStarter starter;
    QList<UebernahmeUebung> uebungen;
    QList<UebernahmeSportler> sportler;
};

// The reading side of a takeover run: one read transaction of the entry
// database for the whole run, each statement prepared once.
class Leser
{
public:
    explicit Leser(QSqlDatabase mel);
    // The starter's rows of the entry database; the gender and music-start
    // keys come from the main database through the run's look-ups.
    bool LeseStarter(StarterUebernahme &lauf, const MeldeStarter &s, Quelle *quelle, QString *fehler);

private:
    QSqlDatabase m_mel;
    TransactionGuard m_tr;
    QSqlQuery m_musik, m_uebungen, m_personen;
    QString m_fehler;
};

// Takes one starter over as a run of its own: the sheet (with music), its
// exercises and athletes, and the deletion of the sheet it replaces
// (ueberschreibenId, may be empty), committed together. A value longer than
// its column refuses the starter (fehler names the field).
Ergebnis StarterUebernehmen(QSqlDatabase haupt, QSqlDatabase mel, const MeldeStarter &s, const QString &disziId,
                            const QString &ueberschreibenId, const QDate &gueltigDatum);
}
