/*
 * Reads and writes disciplines, gender lists, age-based proposals, and a sheet's score records
 * with their exercise rows. Each statement is a fixed text passed through sql before it runs. The
 * list readers hand that text and their bound keys to OeffneListe, which fills the caller's
 * VarnoListe. Writes that touch several rows or need a returned key open a TransactionGuard,
 * return the first error before the commit and commit only when every statement has succeeded. The
 * single-statement record writes go straight to Db::schreib.
 */
#include "disziplindaten.h"

#include "core/datenliste.h"
#include "platform/dbbind.h"
#include "platform/transaction.h"

namespace Disziplindaten {
namespace {
// The left join is what keeps the sheet's row when it has no record, with every START column null
// in it.
const char *const Wertungen =
    "select weboname,wettbewerbsname, \"START\".datum,veranstalter,start_id,\"START\".ort "
    "from wertungsbogen left join \"START\" on wertungsbogen.webo_id=\"START\".webo_id "
    "where wertungsbogen.webo_id=? order by \"START\".datum desc;";
const char *const WertungInsert = "insert into \"START\"(webo_id,wettbewerbsname,datum,ort,veranstalter) "
                                  "values(:wertungsbogen,:Wettbewerbsname,:Datum,:Ort,:Veranstalter);";
const char *const WertungUpdate = "update \"START\" set wettbewerbsname=:Wettbewerbsname, datum=:Datum, ort=:Ort, "
                                  "veranstalter=:Veranstalter where Start_id=:wertung;";
const char *const WertungUebungenDelete = "delete from start_uebung where start_id=?;";
const char *const WertungDelete = "delete from \"START\" where start_id=?;";
const char *const Geschlechter = "select * from geschlecht order by auspraegung;";
const char *const DisziplinListe =
    "select diszi_id,text,uebzahl,uebziffer,nenngeld,rekord,sperre, lebensjahre,text_kurz,sportlerzahl,auspraegung,geschlecht "
    "from disziplin,geschlecht where disziplin.geschlecht=geschlecht.geschlecht_id order by text;";
const char *const DisziVorhanden = "select text,diszi_id from disziplin;";
const char *const DisziinStarter = "select * from wertungsbogen where diszi_id=?;";
// The returning clause hands back the new key as a one-row result, so this insert runs through
// lies rather than schreib.
const char *const DisziplinInsert =
    "insert into disziplin(text,uebzahl,uebziffer,nenngeld,lebensjahre,text_kurz,sportlerzahl,geschlecht) "
    "values(:text,:uebzahl,:uebziffer,:nenngeld,:lebensjahre,:text_kurz,:sportlerzahl,:geschlecht) returning diszi_id;";
const char *const DisziplinUpdate =
    "update disziplin set text=:text, uebzahl=:uebzahl, uebziffer=:uebziffer, nenngeld=:nenngeld, "
    "lebensjahre=:lebensjahre, text_kurz=:text_kurz, sportlerzahl=:sportlerzahl, "
    "geschlecht=:geschlecht where diszi_id=:Disziplin;";
const char *const DisziplinDelete = "delete from DISZIPLIN where DISZI_ID = :OLD_DISZI_ID";
const char *const AlterOben = "select altererlaubt from alteroben where alterreal=?;";
// lebensjahre is cast to a number, so the range compares as numbers, and both bounds are
// inclusive.
const char *const Vorschlaege =
    "select text,diszi_id from disziplin where sportlerzahl=? and geschlecht=? and "
    "cast(lebensjahre AS INT)>=? and cast(lebensjahre AS INT)<=? order by text;";
// The condition is never true: the statement gives no rows but names the same two columns as
// Vorschlaege.
const char *const KeineVorschlaege = "select text,diszi_id from disziplin where 1=0;";
const char *const Abwertungen =
    "select reihenfolge,prozent1,x1,welle1,strich1,kreis1,taktik1, "
    "prozent2,x2,welle2,strich2,kreis2,taktik2, prozent3,x3,welle3,strich3,kreis3,taktik3, "
    "nr,deutsch,punkte from start_uebung,uebung where start_id=? and "
    "start_uebung.uebung_id=uebung.uebung_id order by reihenfolge;";
const char *const BogenUebungen = "select webo_id,Uebung_id,reihenfolge from webo_uebung where webo_id=?;";
const char *const StartUebungInsert =
    "insert into start_uebung(start_id,uebung_id,reihenfolge) values(:Wertung,:Uebung,:Reihenfolge);";

using Db::sql;
}

QString GeschlechtListe()
{
    return sql(Geschlechter);
}

DbFehler OeffneGeschlechter(VarnoListe *liste, QSqlDatabase db)
{
    return OeffneListe(liste, db, sql(Geschlechter));
}

DbFehler OeffneDisziplinen(VarnoListe *liste, QSqlDatabase db)
{
    return OeffneListe(liste, db, sql(DisziplinListe));
}

DbFehler OeffneNamen(VarnoListe *liste, QSqlDatabase db)
{
    return OeffneListe(liste, db, sql(DisziVorhanden));
}

DbFehler OeffneStarterMitDisziplin(VarnoListe *liste, QSqlDatabase db, const QString &diszi)
{
    return OeffneListe(liste, db, sql(DisziinStarter), {DbBind::key(diszi)});
}

DbErgebnis<QString> Speichere(QSqlDatabase db, const Disziplin &d, bool neu, const QString &diszi)
{
    // The form's texts are bound as typed; only the gender goes through DbBind::key.
    QVariantMap p{{QStringLiteral("text"), d.text},
                  {QStringLiteral("uebzahl"), d.uebzahl},
                  {QStringLiteral("uebziffer"), d.uebziffer},
                  {QStringLiteral("nenngeld"), d.nenngeld},
                  {QStringLiteral("lebensjahre"), d.lebensjahre},
                  {QStringLiteral("text_kurz"), d.textKurz},
                  {QStringLiteral("sportlerzahl"), d.sportlerzahl},
                  {QStringLiteral("geschlecht"), DbBind::key(d.geschlecht)}};
    // Every return before the commit below leaves the transaction uncommitted, so a failed insert
    // or update is not committed.
    TransactionGuard tr(db);
    if (!tr.active())
        return DbFehler::ausVerbindung(db);
    QString id = diszi;
    {
        if (neu) {
            DbAnweisung a(db, sql(DisziplinInsert));
            const DbErgebnis<DbZeilen> r = a.lies(p);
            if (!r)
                return r.fehler();
            // The new key is the first column of the returning row, turned into text by keyText;
            // for a change the result is diszi as given.
            id = DbBind::keyText(r.wert().wert(0, 0));
        } else {
            p.insert(QStringLiteral("Disziplin"), DbBind::key(diszi));
            DbAnweisung a(db, sql(DisziplinUpdate));
            if (const DbErgebnis<int> r = a.schreib(p); !r)
                return r.fehler();
        }
    }
    if (!tr.commit())
        return DbFehler::ausVerbindung(db);
    return id;
}

DbErgebnis<int> Loesche(QSqlDatabase db, const QString &diszi)
{
    TransactionGuard tr(db);
    if (!tr.active())
        return DbFehler::ausVerbindung(db);
    // The count of deleted rows goes back to the caller; it is 0 when no discipline had the key.
    const DbErgebnis<int> r = Db::schreib(db, sql(DisziplinDelete),
                                          QVariantMap{{QStringLiteral("OLD_DISZI_ID"), DbBind::key(diszi)}});
    if (!r)
        return r;
    if (!tr.commit())
        return DbFehler::ausVerbindung(db);
    return r;
}

DbFehler OeffneAlterOben(VarnoListe *liste, QSqlDatabase db, int alterReal)
{
    // The age is bound as its decimal text, e.g. 15 as "15".
    return OeffneListe(liste, db, sql(AlterOben), {QString::number(alterReal)});
}

DbFehler OeffneVorschlaege(VarnoListe *liste, QSqlDatabase db, bool alterBekannt, int sportlerzahl,
                           const QString &geschlecht, int alterHoechstes, int alterOben)
{
    if (!alterBekannt)
        return OeffneListe(liste, db, sql(KeineVorschlaege));
    // The values fill the four placeholders in order: with alterHoechstes 12 and alterOben 14, a
    // discipline whose lebensjahre is 12, 13 or 14 is proposed.
    return OeffneListe(liste, db, sql(Vorschlaege),
                       {QString::number(sportlerzahl), DbBind::key(geschlecht), alterHoechstes, alterOben});
}

DbFehler OeffneAbwertungen(VarnoListe *liste, QSqlDatabase db, const QString &wertung)
{
    return OeffneListe(liste, db, sql(Abwertungen), {DbBind::key(wertung)});
}

DbFehler OeffneBogenUebungen(VarnoListe *liste, QSqlDatabase db, const QString &webo)
{
    return OeffneListe(liste, db, sql(BogenUebungen), {DbBind::key(webo)});
}

DbFehler UebungenUebernehmen(QSqlDatabase db, const QString &wertung, const VarnoListe &uebungen)
{
    TransactionGuard tr(db);
    if (!tr.active())
        return DbFehler::ausVerbindung(db);
    {
        DbAnweisung a(db, sql(StartUebungInsert));
        // One prepared insert serves every row, and the first failing row returns before the
        // commit, so none of the list is committed; an empty list commits an empty transaction and
        // reports no error.
        for (int r = 0; r < uebungen.rowCount(); ++r) {
            // A null position is bound as a typed null short; any other is narrowed to a 16-bit
            // integer, e.g. 3 to qint16 3.
            const QVariant reihenfolge = uebungen.wert(r, QStringLiteral("REIHENFOLGE"));
            const DbErgebnis<int> e = a.schreib(QVariantMap{
                {QStringLiteral("Wertung"), DbBind::key(wertung)},
                {QStringLiteral("Uebung"), uebungen.wert(r, QStringLiteral("UEBUNG_ID"))},
                {QStringLiteral("Reihenfolge"), reihenfolge.isNull()
                                                    ? DbBind::nullOf(QMetaType::Short)
                                                    : QVariant::fromValue<qint16>(qint16(reihenfolge.toInt()))}});
            if (!e)
                return e.fehler();
        }
    }
    if (!tr.commit())
        return DbFehler::ausVerbindung(db);
    return {};
}

DbFehler OeffneWertungen(VarnoListe *liste, QSqlDatabase db, const QString &webo)
{
    return OeffneListe(liste, db, sql(Wertungen), {DbBind::key(webo)});
}

namespace {
QVariantMap wertungsFelder(const Wertung &w)
{
    // The column holds a time stamp; the form gives the day.
    return {{QStringLiteral("Wettbewerbsname"), w.wettbewerb},
            {QStringLiteral("Datum"), QDateTime(w.datum, QTime(0, 0))},
            {QStringLiteral("Ort"), w.ort},
            {QStringLiteral("Veranstalter"), w.veranstalter}};
}
}

DbFehler WertungEinfuegen(QSqlDatabase db, const QString &webo, const Wertung &w)
{
    QVariantMap p = wertungsFelder(w);
    p.insert(QStringLiteral("wertungsbogen"), DbBind::key(webo));
    // Only the error part of the write's result is returned; the row count is dropped.
    return Db::schreib(db, sql(WertungInsert), p).fehler();
}

DbFehler WertungAendern(QSqlDatabase db, const QString &wertung, const Wertung &w)
{
    QVariantMap p = wertungsFelder(w);
    p.insert(QStringLiteral("wertung"), DbBind::key(wertung));
    return Db::schreib(db, sql(WertungUpdate), p).fehler();
}

DbFehler WertungLoeschen(QSqlDatabase db, const QString &wertung)
{
    TransactionGuard tr(db);
    if (!tr.active())
        return DbFehler::ausVerbindung(db);
    // The exercise rows go before the record they belong to, both bound to the same key; the first
    // failure returns before the commit, so neither delete is committed.
    for (const char *text : {WertungUebungenDelete, WertungDelete})
        if (const DbErgebnis<int> r = Db::schreib(db, sql(text), {DbBind::key(wertung)}); !r)
            return r.fehler();
    if (!tr.commit())
        return DbFehler::ausVerbindung(db);
    return {};
}
}
