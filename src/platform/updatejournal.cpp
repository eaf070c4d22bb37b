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
    if (da) {
        // Journals of older runs lack the version; they are kept and read on.
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("select count(*) from rdb$relation_fields where rdb$relation_name = "
                                   "'VARNOUPDATEJOURNAL' and rdb$field_name = 'DBVERSION'"))
            || !q.next())
            return fehlschlag(q, fehler);
        if (q.value(0).toInt() > 0)
            return true;
    }
    TransactionGuard tr(db);
    if (!tr.active()) {
        *fehler = db.lastError().text();
        return false;
    }
    QSqlQuery q(db);
    const QString ddl = da ? QStringLiteral("alter table VARNOUPDATEJOURNAL add DBVERSION varchar(20)")
                           : QStringLiteral("create table VARNOUPDATEJOURNAL (KENNUNG varchar(64) not null, "
                                            "ZEILE integer not null, ZEIT timestamp default current_timestamp, "
                                            "DBVERSION varchar(20), primary key (KENNUNG, ZEILE))");
    if (!q.exec(ddl))
        return fehlschlag(q, fehler);
    if (!tr.commit()) {
        *fehler = db.lastError().text();
        return false;
    }
    return true;
}

bool Stand(QSqlDatabase db, const QString &kennung, QMap<int, QString> *versionen, QString *fehler)
{
    versionen->clear();
    bool da = false;
    if (!tabelleDa(db, &da, fehler))
        return false;
    if (!da)
        return true;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("select ZEILE, DBVERSION from VARNOUPDATEJOURNAL where KENNUNG = ?")))
        return fehlschlag(q, fehler);
    q.addBindValue(kennung);
    if (!q.exec())
        return fehlschlag(q, fehler);
    while (q.next())
        versionen->insert(q.value(0).toInt(), q.value(1).toString());
    return true;
}

bool Erledigt(QSqlDatabase db, const QString &kennung, QSet<int> *zeilen, QString *fehler)
{
    zeilen->clear();
    QMap<int, QString> versionen;
    if (!Stand(db, kennung, &versionen, fehler))
        return false;
    for (auto it = versionen.cbegin(); it != versionen.cend(); ++it)
        zeilen->insert(it.key());
    return true;
}

const char *const EintragSql = "insert into VARNOUPDATEJOURNAL (KENNUNG, ZEILE, DBVERSION) values (?, ?, ?)";

bool Eintragen(QSqlDatabase db, const QString &kennung, int zeile, const QString &dbversion, QString *fehler)
{
    QSqlQuery q(db);
    if (!q.prepare(QString::fromLatin1(EintragSql)))
        return fehlschlag(q, fehler);
    q.addBindValue(kennung);
    q.addBindValue(zeile);
    q.addBindValue(dbversion);
    return q.exec() || fehlschlag(q, fehler);
}

bool Eintragen(FbTransaktion &tr, const QString &kennung, int zeile, const QString &dbversion, QString *fehler)
{
    FbAnweisung q(tr);
    if (!q.prepare(QString::fromLatin1(EintragSql))) {
        *fehler = q.fehler();
        return false;
    }
    q.addBindValue(kennung);
    q.addBindValue(zeile);
    q.addBindValue(dbversion);
    if (q.exec())
        return true;
    *fehler = q.fehler();
    return false;
}

bool Beginne(QSqlDatabase db, const QString &kennung, const QString &dbversion, QString *fehler)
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
    if (!Eintragen(db, kennung, 1, dbversion, fehler))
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
