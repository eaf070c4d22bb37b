#include "trainingsliste.h"

#include "platform/dberror.h"
#include "platform/dbbind.h"
#include "platform/transaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace Trainingsliste {

namespace {
bool fehlerVon(const QSqlQuery &q, QString *fehler)
{
    if (fehler)
        *fehler = DbError::text(q.lastError());
    return false;
}

bool setzePosition(QSqlDatabase db, const QString &id, int position, QString *fehler)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("update webo_training set REIHENFOLGE = ? where WEBO_TRAINING_ID = ?"));
    q.addBindValue(position);
    q.addBindValue(DbBind::key(id));
    return q.exec() || fehlerVon(q, fehler);
}

bool festschreiben(QSqlDatabase db, TransactionGuard &tr, QString *fehler)
{
    if (tr.commit())
        return true;
    if (fehler)
        *fehler = DbError::text(db.lastError(), db);
    return false;
}
}

QList<Zeile> zeilen(QSqlDatabase db, const QString &webo, QString *fehler)
{
    QList<Zeile> liste;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select webo_training_id, reihenfolge, nr from webo_training where webo_id=? "
                             "order by reihenfolge, webo_training_id"));
    q.addBindValue(DbBind::key(webo));
    if (!q.exec()) {
        fehlerVon(q, fehler);
        return liste;
    }
    while (q.next())
        liste.append({DbBind::keyText(q.value(0)), q.value(1).toInt(), q.value(2).toString()});
    return liste;
}

int positionHinter(const QList<Zeile> &liste, int zeile)
{
    if (zeile < 0 || zeile >= liste.size())
        return liste.isEmpty() ? 1 : liste.last().reihenfolge + 1;
    return liste.at(zeile).reihenfolge + 1;
}

bool nummerVorhanden(QSqlDatabase db, const QString &webo, const QString &nr)
{
    for (const Zeile &z : zeilen(db, webo))
        if (z.nr == nr)
            return true;
    return false;
}

bool einfuegen(QSqlDatabase db, const QString &webo, int position, const Eintrag &e, Platz platz, QString *neueId,
               QString *fehler)
{
    TransactionGuard tr(db);
    const QList<Zeile> liste = zeilen(db, webo, fehler);
    int ab = -1;
    for (int i = 0; i < liste.size(); ++i)
        if (liste.at(i).reihenfolge == position) {
            ab = i;
            break;
        }
    if (ab >= 0) {
        int naechste = position + 1;
        for (int i = ab; i < liste.size(); ++i) {
            const int neu = platz == Platz::UmEins ? liste.at(i).reihenfolge + 1 : naechste++;
            if (!setzePosition(db, liste.at(i).id, neu, fehler))
                return false;
        }
    }
    QSqlQuery q(db);
    q.prepare(QStringLiteral("insert into webo_training (webo_id,nr,text,punkte,prioritaet,versuche,reihenfolge,typ) "
                             "values(?,?,?,?,?,?,?,?) returning webo_training_id;"));
    q.addBindValue(DbBind::key(webo));
    q.addBindValue(e.nr);
    q.addBindValue(e.text);
    q.addBindValue(e.punkte);
    q.addBindValue(e.prioritaet);
    q.addBindValue(e.versuche);
    q.addBindValue(position);
    q.addBindValue(e.typ);
    if (!q.exec())
        return fehlerVon(q, fehler);
    if (neueId && q.next())
        *neueId = DbBind::keyText(q.value(0));
    q.finish();
    return festschreiben(db, tr, fehler);
}

bool aendern(QSqlDatabase db, const QString &id, const Eintrag &e, QString *fehler)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("update webo_training set nr=?, text=?, punkte=?, prioritaet=?, versuche=? "
                             "where webo_training_id=?;"));
    q.addBindValue(e.nr);
    q.addBindValue(e.text);
    q.addBindValue(e.punkte);
    q.addBindValue(e.prioritaet);
    q.addBindValue(e.versuche);
    q.addBindValue(DbBind::key(id));
    return q.exec() || fehlerVon(q, fehler);
}

bool loeschen(QSqlDatabase db, const QString &id, QString *fehler)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("delete from webo_training where WEBO_TRAINING_ID = ?"));
    q.addBindValue(DbBind::key(id));
    return q.exec() || fehlerVon(q, fehler);
}

bool verschieben(QSqlDatabase db, const QString &webo, const QString &id, int richtung, QString *fehler)
{
    TransactionGuard tr(db);
    const QList<Zeile> liste = zeilen(db, webo, fehler);
    int sel = -1;
    for (int i = 0; i < liste.size(); ++i)
        if (liste.at(i).id == id)
            sel = i;
    const int nachbar = sel + (richtung < 0 ? -1 : 1);
    if (sel < 0 || nachbar < 0 || nachbar >= liste.size())
        return false;
    if (richtung < 0 && liste.at(sel).reihenfolge <= 1)
        return false;
    // The two rows trade their positions, so a gap between them cannot put
    // both on one position.
    if (!setzePosition(db, liste.at(sel).id, liste.at(nachbar).reihenfolge, fehler)
        || !setzePosition(db, liste.at(nachbar).id, liste.at(sel).reihenfolge, fehler))
        return false;
    return festschreiben(db, tr, fehler);
}

bool uebernehmen(QSqlDatabase db, const QString &ziel, const QString &quelle, QString *fehler)
{
    TransactionGuard tr(db);
    QSqlQuery del(db);
    del.prepare(QStringLiteral("delete from webo_training where webo_id=?;"));
    del.addBindValue(DbBind::key(ziel));
    if (!del.exec())
        return fehlerVon(del, fehler);
    if (!quelle.isEmpty()) {
        QSqlQuery ins(db);
        ins.prepare(QStringLiteral("insert into webo_training (REIHENFOLGE, PRIORITAET, NR, TEXT, PUNKTE, TYP, VERSUCHE, WEBO_ID) "
                                   "select REIHENFOLGE, PRIORITAET, NR, TEXT, PUNKTE, TYP, VERSUCHE, cast(? as integer) from webo_training "
                                   "where webo_id=? order by reihenfolge, webo_training_id;"));
        ins.addBindValue(DbBind::key(ziel));
        ins.addBindValue(DbBind::key(quelle));
        if (!ins.exec())
            return fehlerVon(ins, fehler);
    }
    return festschreiben(db, tr, fehler);
}
}
