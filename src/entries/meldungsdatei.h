#pragma once
#include <QDate>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlQuery>
#include "platform/fbanweisung.h"
#include <QString>

// A received club entry file as both readers see it: the element tree, the
// size limit, and the walk over its starters.

// One element of a read entry file: its name, its own text (white space
// kept) and its child elements in document order.
struct XmlKnoten
{
    QString name;
    QString text;
    QList<XmlKnoten> kinder;

    // First child element of that name; nullptr when there is none.
    const XmlKnoten *kind(const QString &n) const;
    const XmlKnoten *kind(QStringView n) const;
    // Text along a path of first children ("Wettbewerb/Wettbewerbsort"); a
    // missing element reads as empty text.
    QString wert(const QString &pfad) const;
};

// Reads an XML file into a tree. Network access is never needed: a document
// type declaration (and with it every entity declaration) is refused, so no
// entity is ever expanded. False with a reason for a file that is not
// well-formed.
bool LeseXmlBaum(const QString &datei, XmlKnoten *wurzel, QString *fehler);

// Entry files larger than this are refused before they are read: the mail
// limit is 20,000,000 bytes, and a larger file would block the window.
constexpr qint64 MeldedateiHoechstgroesse = 50 * 1000 * 1000;
// The message for a file above that size; empty when the size is fine.
QString MeldedateiZuGross(const QString &datei);

// The values of one Starter of a club entry, read in document order; dates
// already converted from "yyyy-mm-dd".
struct MeldungsKopf
{
    QString Startername, Disziplin, Punkte, Ort, Aufgestellt, Geschlecht, Istsportgemeinschaft;
    QString Email;         // Emailwertungsbericht: the sheet's address for the score report
    QString VereinStarter; // the club of a starting community
    QString DatumDatei;  // DatumBestleistung as in the file
    QDate Datum;         // invalid when the file leaves it empty
};
struct MeldungsSportler
{
    QString Vorname, Nachname, UCIId, Nation, LKZ, PLZ, Ort, Strasse, Telefon, Fax, Email, Geschlecht;
    QString GebdatDatei; // as in the file
    QDate Gebdat;
};
struct MeldungsUebung
{
    QString Nr, Deutsch, Punkte;
    int Reihenfolge = 0;
};

// Where the walk of an entry puts its rows; n is the running number of the
// enclosing Starter element. False with a reason stops the walk.
class MeldungsZiel
{
public:
    virtual ~MeldungsZiel() = default;
    virtual bool Kopf(int n, const MeldungsKopf &k, QString *fehler) = 0;
    virtual bool Sportler(int n, const MeldungsSportler &s, QString *fehler) = 0;
    virtual bool Uebung(int n, const MeldungsUebung &u, QString *fehler) = 0;
};

// Walks the Starter elements of a club entry in document order (only a root
// named "Kunstradmeldung"): numbers count Starter elements from 1, and the
// children of a Starter may come in any order. A date that is not
// "yyyy-mm-dd" or a position that is no whole number stops the walk with the
// conversion message.
bool GeheMeldungDurch(const XmlKnoten &root, MeldungsZiel &ziel, QString *fehler);

// Fits a value of the file into a column of the reading's table: a longer
// value is cut, and the first such value of a starter is remembered as the
// reason why that starter is refused at takeover.
class QSqlQuery;

class SpaltenPasser
{
public:
    explicit SpaltenPasser(const QHash<QString, int> &breite) : m_breite(breite) {}
    // Starter name of a running number, for the messages.
    void Startername(int n, const QString &name) { m_namen.insert(n, name); }
    QString operator()(int n, const QString &spalte, const QString &feld, const QString &wert);
    QString operator()(int n, const char *spalte, const QString &feld, const QString &wert)
    {
        return (*this)(n, QString::fromLatin1(spalte), feld, wert);
    }
    // The column "tabelle.spalte".
    QString operator()(int n, const QString &tabelle, const char *spalte, const QString &feld, const QString &wert);
    // Running number -> message; numbers of Starter elements without Kopf are dropped.
    QMap<int, QString> Ueberlang() const;

private:
    QHash<QString, int> m_breite;
    QMap<int, QString> m_namen;
    QMap<int, std::pair<QString, std::pair<int, QString>>> m_erster; // n -> field, width, value
    QString m_schluessel; // reused for "tabelle.spalte"
};

// Both targets write an athlete's address and an exercise alike; only the
// table in front of the column names differs ("M_WEBO_PERSON", "WEBO_PERSON").
void BindeAdresse(FbAnweisung &q, SpaltenPasser &passe, int n, const QString &tabelle, const MeldungsSportler &a);
void BindeUebung(FbAnweisung &q, SpaltenPasser &passe, int n, const QString &tabelle, const MeldungsUebung &u);
// An athlete's names and licence likewise; the full names are only shown and
// are cut to their columns without a message.
void BindeNamen(FbAnweisung &q, SpaltenPasser &passe, int n, const QString &tabelle, const MeldungsSportler &a);
// A starter's head likewise ("M_WERTUNGSBOGEN", "WERTUNGSBOGEN"), all but
// :Datum and :Jahr, which the targets keep in columns of different kinds, and
// the team columns, which they keep in different columns.
void BindeKopf(FbAnweisung &q, SpaltenPasser &passe, int n, const QString &tabelle, const MeldungsKopf &k);

// A target of the walk that writes each kind of row with one insert,
// prepared once; what differs between the targets is how a head and an
// athlete are bound.
class EinfuegeZiel : public MeldungsZiel
{
public:
    // The statements run in tr, a job's transaction of its own.
    EinfuegeZiel(FbTransaktion &tr, const QHash<QString, int> &breite, const QString &uebungTabelle)
        : m_passe(breite), bogen(tr), person(tr), uebung(tr), m_uebungTabelle(uebungTabelle)
    {
    }
    bool vorbereiten(const QString &sqlBogen, const QString &sqlPerson, const QString &sqlUebung, QString *fehler);
    bool Uebung(int n, const MeldungsUebung &u, QString *fehler) override;
    // Running number -> message of its first value cut to fit.
    QMap<int, QString> Ueberlang() const { return m_passe.Ueberlang(); }

protected:
    static bool ausfuehren(FbAnweisung &q, QString *fehler);
    SpaltenPasser m_passe;
    FbAnweisung bogen, person, uebung;

private:
    QString m_uebungTabelle;
};


