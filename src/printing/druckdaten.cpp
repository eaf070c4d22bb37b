/*
 * Runs the SQL of the printing code against a QSqlDatabase and turns failures into DbFehler
 * values. The Oeffne functions fill a VarnoListe either through OeffneListe or, for per-sheet
 * reads, through imAuftrag with a QSqlQuery held in an Auftrag so it is reused sheet after sheet.
 * Pruefabfragen holds two DbAnweisung objects that lies creates on first use and reruns with each
 * sheet key. SchreibeGeprueft and Reportversionen::Schreibe run all their writes inside one
 * transaction and commit only after every row succeeded.
 */
#include "druckdaten.h"

#include "core/datenliste.h"
#include "core/varnodatmodib.h"
#include "platform/dbbind.h"
#include "platform/fbanweisung.h"
#include "platform/transaction.h"

#include <QSqlError>

namespace Druckdaten {

namespace {
const char *const SqlUebungOK =
    "select uebung.uebung_id,uebung.gueltigvon,uebung.gueltigbis,nr from webo_uebung,uebung "
    "where webo_uebung.webo_id=:Webo and webo_uebung.uebung_id=uebung.uebung_id;";
// Bound by position in SchreibeGeprueft: index 0 is :GEPRUEFT and index 1 is :OLD_WEBO_ID.
const char *const SqlGeprueft = "update wertungsbogen set GEPRUEFT = :GEPRUEFT where WEBO_ID = :OLD_WEBO_ID";

const char *const SqlReportSelect = "select * from reportversion order by name;";
const char *const SqlReportModify = "update reportversion set NAME = :NAME, NUMMER = :NUMMER where NAME = :OLD_NAME";
const char *const SqlReportInsert = "insert into reportversion (NAME, NUMMER) values (:NAME, :NUMMER)";
const char *const SqlReportDelete = "delete from reportversion where NAME = :OLD_NAME";

// Reports the most specific error available: first the query's own, then the list's, and only when
// neither reports one the connection's state.
DbFehler imAuftrag(VarnoListe *liste, QSqlQuery &auftrag, QSqlDatabase db, const char *sql, const QString &webo)
{
    // The sheet key, passed through DbBind::key, is the single bound value.
    if (liste->OeffnenImAuftrag(auftrag, db, QString::fromUtf8(sql), {DbBind::key(webo)}))
        return {};
    if (auftrag.lastError().type() != QSqlError::NoError)
        return DbFehler(auftrag.lastError());
    if (liste->lastError().type() != QSqlError::NoError)
        return DbFehler(liste->lastError());
    return DbFehler::ausVerbindung(db);
}

// The DbAnweisung lives in the caller's pointer, so the first call prepares it and every later
// sheet reuses it with only the key changed.
DbErgebnis<DbZeilen> lies(std::unique_ptr<DbAnweisung> &a, QSqlDatabase db, const char *sql, const QString &webo)
{
    // A statement the engine refused is prepared again on the next sheet.
    if (!a || a->vorbereitung().vorhanden())
        a = std::make_unique<DbAnweisung>(db, QString::fromUtf8(sql));
    return a->lies(QVariantList{DbBind::key(webo)});
}
}

DbFehler OeffneWeboDruck(VarnoListe *liste, QSqlDatabase db, const QString &aktuell)
{
    // aktuell is bound to :AktuellFeld; rows whose aktuell is '1' are listed in any case.
    return OeffneListe(liste, db, QString::fromUtf8(SqlWeboDruck), {aktuell});
}

DbFehler OeffneDisziplinMeldung(VarnoListe *liste, QSqlDatabase db)
{
    return OeffneListe(liste, db, QString::fromUtf8(SqlDisziplinMeldung));
}

DbFehler OeffneAllgemein(VarnoListe *liste, QSqlDatabase db)
{
    return OeffneListe(liste, db, QString::fromUtf8(SqlAllgemein));
}

DbFehler OeffneMeldeAdresse(VarnoListe *liste, QSqlDatabase db)
{
    return OeffneListe(liste, db, QString::fromUtf8(SqlMeldeAdresse));
}

DbFehler OeffneOptionen(VarnoListe *liste, QSqlDatabase db)
{
    return OeffneListe(liste, db, QString::fromUtf8(SqlOptionen));
}

DbFehler OeffneMeldeversion(VarnoListe *liste, QSqlDatabase db, const QString &version)
{
    return OeffneListe(liste, db, QString::fromUtf8(SqlMeldeversion), {version});
}

DbFehler OeffneMeldebogen(VarnoListe *liste, QSqlDatabase db)
{
    return OeffneListe(liste, db, QString::fromUtf8(SqlCrpeMeldebogen));
}

DbFehler OeffneCrpeUebungen(VarnoListe *liste, Auftrag &auftrag, QSqlDatabase db, const QString &webo)
{
    // The Crpe and Bogen variants share the same query slot of the Auftrag: uebungen here and in
    // OeffneBogenUebungen, sportler in both person reads.
    return imAuftrag(liste, auftrag.uebungen, db, SqlCrpeWebo, webo);
}

DbFehler OeffneCrpeSportler(VarnoListe *liste, Auftrag &auftrag, QSqlDatabase db, const QString &webo)
{
    return imAuftrag(liste, auftrag.sportler, db, SqlCrpeWebo2, webo);
}

DbFehler OeffneBogenUebungen(VarnoListe *liste, Auftrag &auftrag, QSqlDatabase db, const QString &webo)
{
    return imAuftrag(liste, auftrag.uebungen, db, SqlWebo_Uebung, webo);
}

DbFehler OeffneBogenPersonen(VarnoListe *liste, Auftrag &auftrag, QSqlDatabase db, const QString &webo)
{
    return imAuftrag(liste, auftrag.sportler, db, SqlWebo_Person, webo);
}

Pruefabfragen::Pruefabfragen(QSqlDatabase db)
    : m_db(db)
{
}

Pruefabfragen::~Pruefabfragen() = default;

DbErgebnis<DbZeilen> Pruefabfragen::Uebungen(const QString &webo)
{
    return lies(m_uebungen, m_db, SqlUebungOK, webo);
}

DbErgebnis<DbZeilen> Pruefabfragen::Stammsportler(const QString &webo)
{
    return lies(m_sportler, m_db, SqlAnzahlSportler, webo);
}

bool SchreibeGeprueft(QSqlDatabase db, const QList<QPair<QString, QString>> &werte, QString *fehler)
{
    // When the transaction cannot start, nothing is written and the message comes from the
    // transaction.
    FbTransaktion tr(db);
    if (!tr.active()) {
        if (fehler)
            *fehler = tr.fehler();
        return false;
    }
    FbAnweisung q(tr);
    if (!q.prepare(QString::fromUtf8(SqlGeprueft))) {
        if (fehler)
            *fehler = q.fehler();
        return false;
    }
    for (const auto &w : werte) {
        // The pair's second member, the mark value, binds to :GEPRUEFT, and its first, the sheet
        // key, to :OLD_WEBO_ID.
        q.bindValue(0, w.second);
        q.bindValue(1, DbBind::key(w.first));
        if (!q.exec()) {
            if (fehler)
                *fehler = q.fehler();
            return false; // every row goes back with the transaction
        }
    }
    // An empty werte list still commits an empty transaction and returns true.
    if (!tr.commit()) {
        if (fehler)
            *fehler = tr.fehler();
        return false;
    }
    return true;
}

namespace Reportversionen {
DbErgebnis<QList<Version>> Lies(QSqlDatabase db)
{
    // A failed read returns its error in place of a list; otherwise each row, in name order,
    // yields a Version from NAME and NUMMER.
    const DbErgebnis<DbZeilen> r = Db::lies(db, QString::fromUtf8(SqlReportSelect));
    if (!r)
        return r.fehler();
    QList<Version> out;
    for (int i = 0; i < r.wert().size(); ++i)
        out.append({r.wert().wert(i, QStringLiteral("NAME")).toString(), r.wert().wert(i, QStringLiteral("NUMMER")).toString()});
    return out;
}

DbFehler Schreibe(QSqlDatabase db, const QStringList &geloescht, const QList<Aenderung> &geaendert,
                  const QList<Version> &neu)
{
    // Deletes run first, then renames, then inserts. Deleting by name matches every row with that
    // name, so a name removed and added again in one call would lose its new row if the insert
    // came first. Renaming before inserting likewise keeps the update by old name from touching a
    // freshly inserted row.
    TransactionGuard tr(db);
    if (!tr.active())
        return DbFehler::ausVerbindung(db);
    if (!geloescht.isEmpty()) {
        // Each statement is prepared only when its list has entries, and is then run once per
        // entry; the first failing row returns its error before commit.
        DbAnweisung loeschen(db, QString::fromUtf8(SqlReportDelete));
        for (const QString &alt : geloescht)
            if (const DbErgebnis<int> r = loeschen.schreib(QVariantMap{{QStringLiteral("OLD_NAME"), alt}}); !r)
                return r.fehler();
    }
    if (!geaendert.isEmpty()) {
        DbAnweisung aendern(db, QString::fromUtf8(SqlReportModify));
        for (const Aenderung &a : geaendert)
            if (const DbErgebnis<int> r = aendern.schreib(QVariantMap{{QStringLiteral("NAME"), a.name},
                                                                      {QStringLiteral("NUMMER"), a.nummer},
                                                                      {QStringLiteral("OLD_NAME"), a.alterName}});
                !r)
                return r.fehler();
    }
    if (!neu.isEmpty()) {
        DbAnweisung einfuegen(db, QString::fromUtf8(SqlReportInsert));
        for (const Version &v : neu)
            if (const DbErgebnis<int> r = einfuegen.schreib(QVariantMap{{QStringLiteral("NAME"), v.name},
                                                                        {QStringLiteral("NUMMER"), v.nummer}});
                !r)
                return r.fehler();
    }
    if (!tr.commit())
        return DbFehler::ausVerbindung(db);
    return {};
}
}
}
