/*
 * Plans and applies the move of a score sheet's exercises to the catalogue of a new period. Plane
 * touches no database: it pairs each webo_uebung row with the new catalogue's exercise of the same
 * number and sums the points before and after. SchreibeNachfolger stores that pairing in
 * UEBUNGNEU_ID, and Uebernehmen makes it each row's exercise and writes the new planned total to
 * the sheet, each inside one transaction. The Oeffne functions fill the dialog's lists from fixed
 * SQL with bound parameters.
 */
#include "ueberleitendaten.h"

#include "core/datenliste.h"
#include "platform/dbbind.h"
#include "platform/transaction.h"

namespace {
// Inner join on the current exercise: rows whose exercise is missing from the catalogue do not
// appear.
const char *const SqlUebungAlt =
    "select Uebung.Nr,Uebung.Deutsch,Uebung.Englisch,           Uebung.Franzoesisch,Uebung.Punkte,Uebung.Pkt,           "
    "Webo_Uebung.Webo_Id,Webo_Uebung.Uebung_Id,           Webo_Uebung.Reihenfolge,Webo_Uebung_Id from "
    "Webo_Uebung,Uebung where Webo_Uebung.Webo_Id= :Webo and Webo_Uebung.Uebung_Id=Uebung.Uebung_Id order by "
    "Webo_Uebung.Reihenfolge;";

// Left join on the successor, so a row without one still appears, with empty catalogue columns.
const char *const SqlUebungNeu =
    "select Uebung.Nr,Uebung.Deutsch,Uebung.Englisch,Uebung.Pkt,           Uebung.Franzoesisch,Uebung.Punkte,           "
    "Webo_Uebung.Webo_Id,Webo_Uebung.Uebung_Id,           Webo_Uebung.Reihenfolge,Webo_Uebung_Id,            "
    "webo_Uebung.UebungNeu_Id from Webo_Uebung left join Uebung on webo_Uebung.UebungNeu_Id=Uebung.Uebung_Id where "
    "Webo_Uebung.Webo_Id= :Webo order by Webo_Uebung.Reihenfolge;";

// Both parameters get the same date, which selects the versions whose period contains it.
const char *const SqlMeldeJahr =
    "select gueltigvon,gueltigbis from Meldeversion where cast(gueltigvon as date)<=:Gueltigvon and cast(gueltigbis "
    "as date)>=:Gueltigbis;";

const char *const SqlStarter = "select * from wertungsbogen where webo_id=:Starter;";

// The catalogue of the discipline's exercise family valid on the date, ordered by number; this
// order decides which match Plane takes first.
const char *const SqlUebung =
    "select Uebung.Nr,Uebung.Deutsch,Uebung.Englisch,            Uebung.Franzoesisch,Uebung.Punkte,Uebung.Uebung_Id,  "
    "          Uebung.Pkt from Disziplin,Uebung where cast (uebung.gueltigvon as date)<=:Gueltigvon and "
    "cast(uebung.gueltigbis as date)>=:Gueltigbis and  Disziplin.Diszi_Id=:Diszi and "
    "Disziplin.UebZiffer=Uebung.UebZiffer order by Uebung.Nr;";
const char *const Nachfolger = "update WEBO_UEBUNG set UEBUNGNEU_ID = ? where WEBO_UEBUNG_ID = ?";
const char *const Tausch = "update WEBO_UEBUNG set UEBUNG_ID = ?, UEBUNGNEU_ID = ? where WEBO_UEBUNG_ID = ?";
const char *const Aufgestellt = "update wertungsbogen set AUFGESTELLT = ? where WEBO_ID = ?";

using Db::sql;

// Copies the error text when a target is given and always returns false, so callers can return its
// result directly.
bool fehlerVon(const DbFehler &f, QString *fehler)
{
    if (fehler)
        *fehler = f.text();
    return false;
}
}

UeberleitenPlan Ueberleiten::Plane(const QList<UeberleitenZeile> &zeilen, const QList<UeberleitenUebung> &alt,
                                   const QList<UeberleitenUebung> &katalog)
{
    UeberleitenPlan plan;
    // The old sum covers every entry of alt, whether or not a row refers to it.
    for (const UeberleitenUebung &u : alt)
        plan.aufgestelltAlt += u.pkt;

    // Example: alt {A, "1.1", 2.5} and {B, "1.2", 3}, katalog {X, "1.1", 2}, rows r1→A and r2→B
    // give aufgestelltAlt 5.5, r1→X, aufgestelltNeu 2, r2 without a successor and ohneNachfolger
    // ["1.2"].
    for (const UeberleitenZeile &z : zeilen) {
        UeberleitenPlan::Nachfolger n{z.weboUebungId, QString()};
        const UeberleitenUebung *jetzt = nullptr;
        if (!z.uebungId.isEmpty())
            for (const UeberleitenUebung &u : alt)
                if (u.uebungId == z.uebungId) {
                    jetzt = &u;
                    break;
                }
        // A row with no exercise, or one not found in alt, keeps an empty successor and is not
        // listed in ohneNachfolger.
        if (jetzt) {
            const UeberleitenUebung *neu = nullptr;
            for (const UeberleitenUebung &k : katalog)
                if (k.nr == jetzt->nr) {
                    neu = &k;
                    break;
                }
            if (neu) {
                n.uebungNeuId = neu->uebungId;
                plan.aufgestelltNeu += neu->pkt;
            } else {
                plan.ohneNachfolger << jetzt->nr;
            }
        }
        // Every row enters the plan, in the order of zeilen.
        plan.zeilen << n;
    }
    return plan;
}

QString Ueberleiten::MeldejahrText(const QString &von, const QString &bis, bool offenOhneEnde)
{
    // Only this exact end date counts as open-ended.
    if (offenOhneEnde && bis == QStringLiteral("31.12.2099"))
        return QStringLiteral("Übungen von ") + von;
    return QStringLiteral("Übungen von ") + von + QStringLiteral(" bis ") + bis;
}

QString Ueberleiten::AufgestelltText(double punkte)
{
    return QStringLiteral("Aufgestellt: ") + DbBind::formatPoints(punkte);
}

bool Ueberleiten::SchreibeNachfolger(QSqlDatabase db, const UeberleitenPlan &plan, QString *fehler)
{
    TransactionGuard tr(db);
    if (!tr.active())
        return fehlerVon(DbFehler::ausVerbindung(db), fehler);
    // One prepared statement serves all rows; the first failing write returns before the commit is
    // reached.
    DbAnweisung q(db, sql(Nachfolger));
    for (const UeberleitenPlan::Nachfolger &n : plan.zeilen)
        if (const DbErgebnis<int> r = q.schreib({DbBind::key(n.uebungNeuId), DbBind::key(n.weboUebungId)}); !r)
            return fehlerVon(r.fehler(), fehler);
    if (!tr.commit())
        return fehlerVon(DbFehler::ausVerbindung(db), fehler);
    return true;
}

bool Ueberleiten::Uebernehmen(QSqlDatabase db, const QString &starter, const UeberleitenPlan &plan, QString *fehler)
{
    // The exercises and the planned points belong together: all or nothing.
    TransactionGuard tr(db);
    if (!tr.active())
        return fehlerVon(DbFehler::ausVerbindung(db), fehler);
    DbAnweisung q(db, sql(Tausch));
    // The same successor key fills both UEBUNG_ID and UEBUNGNEU_ID of each row.
    for (const UeberleitenPlan::Nachfolger &n : plan.zeilen)
        if (const DbErgebnis<int> r =
                q.schreib({DbBind::key(n.uebungNeuId), DbBind::key(n.uebungNeuId), DbBind::key(n.weboUebungId)});
            !r)
            return fehlerVon(r.fehler(), fehler);
    // The sheet's planned points become the plan's new sum, formatted as points text.
    if (const DbErgebnis<int> r =
            Db::schreib(db, sql(Aufgestellt), {DbBind::formatPoints(plan.aufgestelltNeu), DbBind::key(starter)});
        !r)
        return fehlerVon(r.fehler(), fehler);
    if (!tr.commit())
        return fehlerVon(DbFehler::ausVerbindung(db), fehler);
    return true;
}

DbFehler Ueberleiten::OeffneUebungAlt(VarnoListe *liste, QSqlDatabase db, const QString &webo)
{
    return OeffneListe(liste, db, sql(SqlUebungAlt), {DbBind::key(webo)});
}

DbFehler Ueberleiten::OeffneUebungNeu(VarnoListe *liste, QSqlDatabase db, const QString &webo)
{
    return OeffneListe(liste, db, sql(SqlUebungNeu), {DbBind::key(webo)});
}

DbFehler Ueberleiten::OeffneMeldeJahr(VarnoListe *liste, QSqlDatabase db, const QDate &datum)
{
    const QVariant d = DbBind::date(datum);
    return OeffneListe(liste, db, sql(SqlMeldeJahr), {d, d});
}

DbFehler Ueberleiten::OeffneStarter(VarnoListe *liste, QSqlDatabase db, const QString &webo)
{
    return OeffneListe(liste, db, sql(SqlStarter), {DbBind::key(webo)});
}

DbFehler Ueberleiten::OeffneKatalog(VarnoListe *liste, QSqlDatabase db, const QDate &datum, const QString &diszi)
{
    const QVariant d = DbBind::date(datum);
    return OeffneListe(liste, db, sql(SqlUebung), {d, d, DbBind::key(diszi)});
}
