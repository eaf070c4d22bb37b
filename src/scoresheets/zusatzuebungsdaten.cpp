/*
 * Reads and writes the table zusatzuebung: the list opens into a VarnoListe, and insert, update
 * and delete bind their values by position. The insert runs in its own transaction so it can read
 * back the generated key, while update and delete return only the error of Db::schreib.
 */
#include "zusatzuebungsdaten.h"

#include "core/datenliste.h"
#include "platform/dbbind.h"
#include "platform/transaction.h"

namespace Zusatzuebungsdaten {

namespace {
const char *const Liste = "select * from zusatzuebung;";
const char *const Insert = "insert into zusatzuebung (NR, TEXT, PUNKTE) values (?, ?, ?) returning ZUSATZUEBUNG_ID";
const char *const Update = "update zusatzuebung set NR = ?, TEXT = ?, PUNKTE = ? where ZUSATZUEBUNG_ID = ?";
const char *const Delete = "delete from zusatzuebung where ZUSATZUEBUNG_ID = ?";

using Db::sql;
}

DbFehler OeffneListe(VarnoListe *liste, QSqlDatabase db)
{
    return ::OeffneListe(liste, db, sql(Liste));
}

DbErgebnis<QString> Einfuegen(QSqlDatabase db, const Uebung &u)
{
    // The driver keeps a statement with a result open until its transaction
    // ends, so the insert and its key have one of their own.
    TransactionGuard tr(db);
    if (!tr.active())
        return DbFehler::ausVerbindung(db);
    QString id;
    {
        DbAnweisung a(db, sql(Insert));
        const DbErgebnis<DbZeilen> r = a.lies({u.nr, u.text, u.punkte});
        if (!r)
            return r.fehler();
        // The returning clause gives one row, and its first column is the new ZUSATZUEBUNG_ID,
        // turned into text for the caller.
        id = DbBind::keyText(r.wert().wert(0, 0));
    }
    if (!tr.commit())
        return DbFehler::ausVerbindung(db);
    return id;
}

DbFehler Aendern(QSqlDatabase db, const QString &id, const Uebung &u)
{
    // The key is bound last because the where clause follows NR, TEXT and PUNKTE.
    return Db::schreib(db, sql(Update), {u.nr, u.text, u.punkte, DbBind::key(id)}).fehler();
}

DbFehler Loeschen(QSqlDatabase db, const QString &id)
{
    return Db::schreib(db, sql(Delete), {DbBind::key(id)}).fehler();
}
}
