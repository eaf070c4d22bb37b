#pragma once
#include "platform/dbanweisung.h"

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <memory>

class VarnoListe;

// The statements of printing: the print dialog's lists, the entry check's
// reads and its marks, and the registered report template versions.
namespace Druckdaten {

inline constexpr char SqlWeboDruck[] =
    "select webo_id,weboname,bestl,datum,ort,text,aufgestellt, geprueft,meldename,jahr,mannschaft,"
    "disziplin.sportlerzahl, wertungsbogen.musiktitel,iif(wertungsbogen.musik is null,0,1) as hatmusik, "
    "wertungsbogen.musikzeichen_id,wertungsbogen.geschlecht, iif(wertungsbogen.bild is null,0,1) as hatbild,"
    "wertungsbogen.sportgemeinschaft, email,pruefsumme,"
    "wertungsbogen.diszi_id, geschlecht.auspraegung,wertungsbogen.anmeldung, wertungsbogen.bezirk,"
    "wertungsbogen.istsportgemeinschaft, wertungsbogen.vereinsportgemeinschaft "
    "from wertungsbogen,disziplin,geschlecht "
    "where ((wertungsbogen.aktuell='1') or (wertungsbogen.aktuell = :AktuellFeld )) "
    "and wertungsbogen.diszi_id=disziplin.diszi_id and wertungsbogen.geschlecht=geschlecht.geschlecht_id "
    "order by weboname;";
inline constexpr char SqlCrpeMeldebogen[] =
    "select disziplin.text,wertungsbogen.weboname, splizenz,vollname,gebdat,aufgestellt,meldename, "
    "wertungsbogen.webo_id from wertungsbogen,disziplin,webo_person,person "
    "where wertungsbogen.webo_id=webo_person.webo_id and webo_person.person_id=person.person_id "
    "and wertungsbogen.diszi_id=disziplin.diszi_id and wertungsbogen.geprueft='9' "
    "order by disziplin.text, wertungsbogen.weboname, webo_id;";
inline constexpr char SqlCrpeWebo[] =
    "select uebung.nr,uebung.deutsch,uebung.englisch,uebung.franzoesisch, "
    "uebung.ungarisch,uebung.tschechisch,uebung.slovakisch,uebung.punkte,webo_uebung.reihenfolge "
    "from uebung,webo_uebung where uebung.uebung_id=webo_uebung.uebung_id "
    "and webo_uebung.webo_id=:Wertungsbogen order by webo_uebung.reihenfolge";
inline constexpr char SqlCrpeWebo2[] =
    "select splizenz,vollname2,gebdat from webo_person,person where webo_person.stamm='ja' "
    "and webo_person.person_id=person.person_id and webo_person.webo_id=:Wertungsbogen order by name,vorname;";
inline constexpr char SqlMeldeversion[] = "select * from meldeversion where version=:Version;";
inline constexpr char SqlMeldeAdresse[] =
    "select vollname,vollname2,name,vorname,strasse,plz,ort,email,telefon,gebdat, "
    "lkz,fax,mobil,istsportler,istwettbewerb,splizenz,person.person_id from person,allgemein "
    "where person.person_id=allgemein.person_id;";
inline constexpr char SqlAllgemein[] =
    "select verein,wettbewerb,tagort,veranstalter,person_id,name,logo,lv.name lvname, lv.name_kurz "
    "from allgemein left join lv on allgemein.verband=lv.lv_id";
inline constexpr char SqlOptionen[] = "select * from optionen;";
inline constexpr char SqlDisziplinMeldung[] = "select* from disziplinmeldung order by disziplinname;";
inline constexpr char SqlWebo_Uebung[] =
    "select webo_id,reihenfolge,nr,deutsch,englisch,franzoesisch,pkt,gueltigvon, "
    "ungarisch,tschechisch,slovakisch from webo_uebung,uebung where webo_uebung.webo_id=:webo "
    "and webo_uebung.uebung_id=uebung.uebung_id order by reihenfolge;";
inline constexpr char SqlWebo_Person[] =
    "select webo_id,person.name,person.vorname,gebdat,strasse,lkz,plz,ort,telefon,fax, "
    "mobil,email,splizenz,istsportler,istwettbewerb,person.vereinsname, "
    "nation,auspraegung,vollname,nation.namekurz,person.person_id, webo_person.stamm "
    "from webo_person join person on webo_person.person_id=person.person_id "
    "left join geschlecht on person.geschlecht=geschlecht.geschlecht_id "
    "left join nation on person.nation=nation.nation_id "
    "where webo_person.webo_id=:webo;";
// The regular athletes of one sheet with their nation (parameter: the sheet).
inline constexpr char SqlAnzahlSportler[] =
    "select person.vollname,nation.namekurz,splizenz from webo_person "
    "join person on webo_person.person_id=person.person_id "
    "left join nation on person.nation=nation.nation_id "
    "where webo_person.stamm='ja' and webo_person.webo_id=:Webo;";

// The print dialog's lists.
DbFehler OeffneWeboDruck(VarnoListe *liste, QSqlDatabase db, const QString &aktuell);
DbFehler OeffneDisziplinMeldung(VarnoListe *liste, QSqlDatabase db);
DbFehler OeffneAllgemein(VarnoListe *liste, QSqlDatabase db);
DbFehler OeffneMeldeAdresse(VarnoListe *liste, QSqlDatabase db);
DbFehler OeffneOptionen(VarnoListe *liste, QSqlDatabase db);
DbFehler OeffneMeldeversion(VarnoListe *liste, QSqlDatabase db, const QString &version);
// The checked sheets with their athletes, for the entry form.
DbFehler OeffneMeldebogen(VarnoListe *liste, QSqlDatabase db);

// The per-sheet reads of a print or entry job: each statement is prepared on
// the job's first sheet and run again for every further one (inside the job's
// transaction; without one, read on its own).
struct Auftrag
{
    QSqlQuery uebungen;
    QSqlQuery sportler;
};
DbFehler OeffneCrpeUebungen(VarnoListe *liste, Auftrag &auftrag, QSqlDatabase db, const QString &webo);
DbFehler OeffneCrpeSportler(VarnoListe *liste, Auftrag &auftrag, QSqlDatabase db, const QString &webo);
DbFehler OeffneBogenUebungen(VarnoListe *liste, Auftrag &auftrag, QSqlDatabase db, const QString &webo);
DbFehler OeffneBogenPersonen(VarnoListe *liste, Auftrag &auftrag, QSqlDatabase db, const QString &webo);

// The entry check's two reads per sheet, prepared once per check.
class Pruefabfragen
{
public:
    explicit Pruefabfragen(QSqlDatabase db);
    ~Pruefabfragen();
    // uebung_id, gueltigvon, gueltigbis, nr of the sheet's exercises.
    DbErgebnis<DbZeilen> Uebungen(const QString &webo);
    // vollname, namekurz, splizenz of the sheet's regular athletes.
    DbErgebnis<DbZeilen> Stammsportler(const QString &webo);

private:
    QSqlDatabase m_db;
    std::unique_ptr<DbAnweisung> m_uebungen;
    std::unique_ptr<DbAnweisung> m_sportler;
};

// Writes the check's mark (webo key, value) of every sheet in one transaction;
// on a failure none is written.
bool SchreibeGeprueft(QSqlDatabase db, const QList<QPair<QString, QString>> &werte, QString *fehler = nullptr);

// The registered report template versions.
namespace Reportversionen {
struct Version
{
    QString name, nummer;
};
struct Aenderung
{
    QString alterName, name, nummer;
};
DbErgebnis<QList<Version>> Lies(QSqlDatabase db);
// Deletes, changes and inserts in one transaction; on a failure nothing is written.
DbFehler Schreibe(QSqlDatabase db, const QStringList &geloescht, const QList<Aenderung> &geaendert,
                  const QList<Version> &neu);
}
}
