#pragma once
#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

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
    QString sportgemeinschaft;     // SPORTGEMEINSCHAFT
    QString istSportgemeinschaft;  // ISTSPORTGEMEINSCHAFT, empty: not set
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

class StarterUebernahme
{
public:
    // One per takeover run: reads the column widths of the score-sheet tables.
    StarterUebernahme(QSqlDatabase haupt, const QDate &gueltigDatum);

    struct Ergebnis
    {
        bool ok = false;
        bool zuLang = false;          // a value does not fit its column; fehler says which
        QString weboId;               // the new score sheet
        int uebungenOhneKatalog = 0;  // exercise numbers the catalogue does not know at the period's start
        QString fehler;
    };

    // The first value that is longer than its column, as a message naming the
    // field; empty when everything fits.
    QString ZuLang(const UebernahmeStarter &s, const QList<UebernahmeSportler> &sportler) const;

    // Everything of one starter in one transaction, the deletion of the sheet
    // it replaces (ersetzt, may be empty) included.
    Ergebnis Uebernehmen(const UebernahmeStarter &s, const QString &ersetzt, const QList<UebernahmeUebung> &uebungen,
                         const QList<UebernahmeSportler> &sportler);

    // Look-ups of the main database.
    static QString DisziplinId(QSqlDatabase haupt, const QString &text);
    // WEBO_ID of the first score sheet (name order) of exactly this name, empty when none.
    static QString VorhandenerStarter(QSqlDatabase haupt, const QString &name);
    // Gender row of a text ("weiblich") or, failing that, of a letter ("W" is
    // "weiblich", any other "männlich"); "1" when there is no such row.
    static QString GeschlechtId(QSqlDatabase haupt, const QString &wert);
    // MUSIKZEICHEN_ID of the first music-start row of this text, empty when none.
    static QString MusikzeichenId(QSqlDatabase haupt, const QString &start);

private:
    QSqlDatabase m_haupt;
    QDate m_gueltig;
    QHash<QString, int> m_breite; // "TABLE.COLUMN" -> characters
};

// Widths in characters of the text columns of these tables, "TABLE.COLUMN".
QHash<QString, int> Spaltenbreiten(QSqlDatabase db, const QStringList &tabellen);

// The message for a value of a starter that is too long for its column.
QString UeberlangText(const QString &starter, const QString &feld, int breite, const QString &wert);
