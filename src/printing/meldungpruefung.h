#pragma once
#include "core/varnodatmodib.h"
#include "druckdaten.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// A list whose values can be changed in memory only: the changes show in
// data() and wert(), are never written back and vanish when the list is read again.
class VarnoPufferListe : public VarnoListe
{
    Q_OBJECT
public:
    explicit VarnoPufferListe(QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    void setzeWert(int row, const QString &column, const QVariant &value);
    // Value with the changes made in memory.
    QVariant wert(int row, const QString &column) const;

private:
    QHash<QPair<int, int>, QVariant> m_geaendert;
};

// The check that an entry can be made and that every marked score sheet may
// be entered, without the form.
namespace MeldungPruefung {

// The regular athletes of one sheet with their nation (parameter: the sheet).
inline constexpr const char *SqlAnzahlSportler = Druckdaten::SqlAnzahlSportler;

enum class Feld { Keins, Wettbewerb, Ort, Veranstalter };

struct Fehler
{
    QString Caption;
    QString Text;
    Feld Fokus = Feld::Keins;
};

// The head of the entry: the club's responsible person and the competition.
struct Kopf
{
    bool VerantwortlicherVorhanden = false;
    QString Email;
    QString Wettbewerb;
    QString Ort;
    QString Veranstalter;
};

// First failing head check, or false when the head passes.
bool PruefeKopf(const Kopf &kopf, Fehler *fehler);

// The rule period of the exercise catalogue version; a bound that is missing
// (no row, or NULL) stays an invalid date.
struct Zeitraum
{
    QDate GueltigVon;
    QDate GueltigBis;
};
Zeitraum HoleZeitraum(const VarnoListe &meldeversion);

// One row of the print dialog's list.
struct Bogen
{
    QString WeboId;
    QString WeboName;
    QDate Jahr;           // invalid when the sheet has none
    int Sportlerzahl = 0; // athletes of the discipline
    bool Markiert = false;
};

struct Pruefung
{
    bool JahrPruefen = true;
    QDate Wettbewerbsdatum;
    int HeuteJahr = 0;
    Zeitraum Periode;
};

// Message for a UCI id, or empty when it is eleven digits (blanks around allowed).
QString PruefeUciId(const QString &vollname, const QString &splizenz);

// The checks of one sheet; false with the first fault.
bool PruefeBogen(QSqlDatabase db, const Pruefung &p, const Bogen &bogen, Fehler *fehler);

// Walks the list in order: unmarked rows get "0", marked rows that pass "9".
// The first failing marked sheet ends the walk (false, with its row in
// fehlerZeile); nothing is written here.
bool PruefeListe(QSqlDatabase db, const Pruefung &p, const QList<Bogen> &liste,
                 QList<QPair<QString, QString>> *werte, Fehler *fehler, int *fehlerZeile = nullptr);

// Writes GEPRUEFT for every listed sheet in one transaction: all or nothing.
bool SchreibeGeprueft(QSqlDatabase db, const QList<QPair<QString, QString>> &werte, QString *fehler = nullptr);

// The entry form shows the planned points once per sheet and the entry name
// in place of the sheet name.
void BereiteMeldebogenVor(VarnoPufferListe *meldebogen);
}
