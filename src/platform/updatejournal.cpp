#include "updatejournal.h"

#include "fbanweisung.h"

#include "transaction.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

namespace UpdateJournal {

namespace {
bool tabelleDa(QSqlDatabase db, bool *da, QString *fehler)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select count(*) from rdb$relations where rdb$relation_name = 'VARNOUPDATEJOURNAL'"))
        || !q.next()) {
        *fehler = q.lastError().text();
        return false;
    }
    *da = q.value(0).toInt() > 0;
    return true;
}

bool fehlschlag(const QSqlQuery &q, QString *fehler)
{
    if (fehler)
        *fehler = q.lastError().text();
    return false;
}
}

QString Kennung(const QString &anweisungsDatei)
{
    QFile f(anweisungsDatei);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    if (!h.addData(&f))
        return {};
    return QString::fromLatin1(h.result().toHex());
}

bool Anlegen(QSqlDatabase db, QString *fehler)
{
    bool da = false;
    if (!tabelleDa(db, &da, fehler))
        return false;
    if (da)
        return true;
    TransactionGuard tr(db);
    if (!tr.active()) {
        *fehler = db.lastError().text();
        return false;
    }
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("create table VARNOUPDATEJOURNAL (KENNUNG varchar(64) not null, "
                               "ZEILE integer not null, ZEIT timestamp default current_timestamp, "
                               "primary key (KENNUNG, ZEILE))")))
        return fehlschlag(q, fehler);
    if (!tr.commit()) {
        *fehler = db.lastError().text();
        return false;
    }
    return true;
}

bool Erledigt(QSqlDatabase db, const QString &kennung, QSet<int> *zeilen, QString *fehler)
{
    zeilen->clear();
    bool da = false;
    if (!tabelleDa(db, &da, fehler))
        return false;
    if (!da)
        return true;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("select ZEILE from VARNOUPDATEJOURNAL where KENNUNG = ?")))
        return fehlschlag(q, fehler);
    q.addBindValue(kennung);
    if (!q.exec())
        return fehlschlag(q, fehler);
    while (q.next())
        zeilen->insert(q.value(0).toInt());
    return true;
}

bool Eintragen(QSqlDatabase db, const QString &kennung, int zeile, QString *fehler)
{
    QSqlQuery q(db);
    if (!q.prepare(QStringLiteral("insert into VARNOUPDATEJOURNAL (KENNUNG, ZEILE) values (?, ?)")))
        return fehlschlag(q, fehler);
    q.addBindValue(kennung);
    q.addBindValue(zeile);
    return q.exec() || fehlschlag(q, fehler);
}

bool Eintragen(FbTransaktion &tr, const QString &kennung, int zeile, QString *fehler)
{
    FbAnweisung q(tr);
    if (!q.prepare(QStringLiteral("insert into VARNOUPDATEJOURNAL (KENNUNG, ZEILE) values (?, ?)"))) {
        *fehler = q.fehler();
        return false;
    }
    q.addBindValue(kennung);
    q.addBindValue(zeile);
    if (q.exec())
        return true;
    *fehler = q.fehler();
    return false;
}

bool Beginne(QSqlDatabase db, const QString &kennung, QString *fehler)
{
    TransactionGuard tr(db);
    if (!tr.active()) {
        *fehler = db.lastError().text();
        return false;
    }
    QSqlQuery q(db);
    if (!q.prepare(QStringLiteral("delete from VARNOUPDATEJOURNAL where KENNUNG <> ?")))
        return fehlschlag(q, fehler);
    q.addBindValue(kennung);
    if (!q.exec())
        return fehlschlag(q, fehler);
    if (!Eintragen(db, kennung, 1, fehler))
        return false;
    if (!tr.commit()) {
        *fehler = db.lastError().text();
        return false;
    }
    return true;
}

bool Beende(QSqlDatabase db, const QString &kennung, QString *fehler)
{
    TransactionGuard tr(db);
    if (!tr.active()) {
        *fehler = db.lastError().text();
        return false;
    }
    QSqlQuery q(db);
    if (!q.prepare(QStringLiteral("delete from VARNOUPDATEJOURNAL where KENNUNG = ?")))
        return fehlschlag(q, fehler);
    q.addBindValue(kennung);
    if (!q.exec())
        return fehlschlag(q, fehler);
    if (!tr.commit()) {
        *fehler = db.lastError().text();
        return false;
    }
    return true;
}

bool Offen(QSqlDatabase db, const QString &anweisungsDatei)
{
    const QString kennung = Kennung(anweisungsDatei);
    if (kennung.isEmpty())
        return false;
    QSet<int> zeilen;
    QString fehler;
    return Erledigt(db, kennung, &zeilen, &fehler) && !zeilen.isEmpty();
}
}
