#pragma once
#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include "platform/fbanweisung.h"
#include "platform/transaction.h"

#include <functional>
#include <map>
#include <memory>

// The takeover of one starter of a received entry into the score-sheet
// tables, shared by the reader of entry files and the review of the entry
// database: the new sheet (with music), its exercises looked up in the
// catalogue of the entry's rule period, and its athletes found by exact name
// in the address book, brought up to date there, or added.

// The new sheet's values, as its columns take them.
struct UebernahmeStarter
{
    QString weboname;
    QString disziId;
    QString bestl, ort, aufgestellt, meldename, mannschaft, musiktitel, email;
    QVariant datum, jahr;          // date parameters
    QVariant pruefsumme;           // whole number or NULL
    QString geschlechtId;          // key of the gender row
    QString musikzeichenId;        // empty: none
    QString sportgemeinschaft;       // SPORTGEMEINSCHAFT: the team's name
    QString vereinSportgemeinschaft; // VEREINSPORTGEMEINSCHAFT: club of a starting community
    QString istSportgemeinschaft;    // ISTSPORTGEMEINSCHAFT, empty: not set
    QByteArray musik;              // empty: none
};

struct UebernahmeUebung
{
    QString nr;
    QVariant reihenfolge;
};

struct UebernahmeSportler
{
    QString name, vorname;
    QVariant gebdat; // date parameter
    QString strasse, lkz, plz, ort, telefon, fax, email, splizenz;
    // Not in an XML entry: NULL keeps what the address book holds.
    QVariant mobil, istwettbewerb, istsportler, art;
    QString geschlecht; // the entry's gender: text, letter or key
    QString stamm;
};

// The team flag of an entry file ("Ja"/"Nein") as a sheet holds it ("ja"/
// "nein"): the entry writer takes only "nein" for no.
QString TeamKennung(const QString &datei);

// The text columns of an athlete row of either source (names, address,
// licence, gender, Stamm); feld gives a column's text by its name.
void LeseSportlerTexte(UebernahmeSportler *a, const std::function<QString(const char *)> &feld);

// One takeover run is one job: a single transaction on the main database,
// begun on construction, committed by Abschliessen() and rolled back when the
// object goes without it. Every statement is prepared once, in that
// transaction, and bound per starter; they run over the client API (see
// FbAnweisung), so nothing else of the job may use the driver's transaction. Each starter is all-or-nothing within
// the run: a savepoint before it, rolled back to on its failure.
class StarterUebernahme
{
public:
    StarterUebernahme(QSqlDatabase haupt, const QDate &gueltigDatum);
    ~StarterUebernahme();
    StarterUebernahme(const StarterUebernahme &) = delete;
    StarterUebernahme &operator=(const StarterUebernahme &) = delete;

    struct Ergebnis
    {
        bool ok = false;
        bool zuLang = false;          // a value does not fit its column; fehler says which
        QString weboId;               // the new score sheet
        int uebungenOhneKatalog = 0;  // exercise numbers the catalogue does not know at the period's start
        QString fehler;
    };

    // The run's transaction is open and usable.
    bool Aktiv() const { return m_tr.active(); }
    // Why the run could not begin, broke off or could not commit.
    QString Fehler() const { return m_fehler; }

    // A statement of the run, prepared at its first use; nullptr (and
    // Fehler()) when the run is not active or the database refuses it.
    FbAnweisung *Anweisung(const QString &sql);

    // The first value that is longer than its column, as a message naming the
    // field; empty when everything fits.
    QString ZuLang(const UebernahmeStarter &s, const QList<UebernahmeSportler> &sportler) const;

    // Everything of one starter, the deletion of the sheet it replaces
    // (ersetzt, may be empty) included; on a failure nothing of it remains
    // and the run goes on.
    Ergebnis Uebernehmen(const UebernahmeStarter &s, const QString &ersetzt, const QList<UebernahmeUebung> &uebungen,
                         const QList<UebernahmeSportler> &sportler);

    // Commits the run. False when it was not active or the database refused:
    // then nothing of the run remains, and Fehler() says why.
    bool Abschliessen();

    // Look-ups within the run (they see what it wrote so far).
    QString DisziplinId(const QString &text);
    // WEBO_ID of the first score sheet (name order) of exactly this name, empty when none.
    QString VorhandenerStarter(const QString &name);
    // Gender row of a text ("weiblich") or, failing that, of a letter as
    // GeschlechtIdVonBuchstabe finds it; "1" for a text without a row.
    QString GeschlechtId(const QString &wert);
    // Gender row of an entry file's letter: the first row (by key) whose
    // AUSPRAEGUNG begins with it, in any letter case; "männlich" where none
    // does, and "1" where that row is missing too.
    QString GeschlechtIdVonBuchstabe(const QString &buchstabe);
    // MUSIKZEICHEN_ID of the first music-start row of this text, empty when none.
    QString MusikzeichenId(const QString &start);

private:
    QVariant geschlechtVon(const QString &auspraegung);
    // The first key of a constant table for a text, asked once per run.
    QString nachschlagen(QHash<QString, QString> &gemerkt, const char *sql, const QString &wert);
    bool schreibe(const UebernahmeStarter &s, const QString &ersetzt, const QList<UebernahmeUebung> &uebungen,
                  const QList<UebernahmeSportler> &sportler, Ergebnis *e);
    void abbrechen(const QString &grund);

    QSqlDatabase m_haupt;
    QDate m_gueltig;
    FbTransaktion m_tr;
    QHash<QString, int> m_breite; // "TABLE.COLUMN" -> characters
    std::map<QString, std::unique_ptr<FbAnweisung>> m_anweisungen;
    QString m_fehler;
    // Answers of the catalogue and constant tables within this run.
    QHash<QString, QVariant> m_uebungIds; // number -> UEBUNG_ID, null when unknown
    QHash<QString, QString> m_disziplinIds;
    QHash<QString, QString> m_geschlechtIds;
    QHash<QString, QString> m_geschlechtBuchstaben;
    QHash<QString, QString> m_musikzeichenIds;
};

// Widths in characters of the text columns of these tables, "TABLE.COLUMN".
QHash<QString, int> Spaltenbreiten(QSqlDatabase db, const QStringList &tabellen);

// The message for a value of a starter that is too long for its column.
QString UeberlangText(const QString &starter, const QString &feld, int breite, const QString &wert);

// The takeover of starters as one run: einlesen is handed each of anzahl
// starters in turn (true: taken over), and the run commits once. A run that
// cannot begin or commit leaves nothing behind; it is logged, and the caller
// says it.
struct LaufErgebnis
{
    bool ok = false;
    QString fehler;         // why the run failed
    QList<int> uebernommen; // the starters taken over, in the order given
};
LaufErgebnis UebernahmeLauf(QSqlDatabase haupt, const QDate &gueltigDatum, int anzahl,
                            const std::function<bool(StarterUebernahme &, int)> &einlesen);
