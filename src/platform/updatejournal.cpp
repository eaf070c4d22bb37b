#include "updatejournal.h"

#include "fbanweisung.h"

#include "transaction.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace UpdateJournal {

namespace {
// Returns false only when the catalogue query itself fails; the table's presence is given in *da.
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

// Always returns false, so a caller can end with return fehlschlag(...); fehler may be null here.
bool fehlschlag(const QSqlQuery &q, QString *fehler)
{
    if (fehler)
        *fehler = q.lastError().text();
    return false;
}
}

// Streams the whole file through SHA-256; 64 hex characters, the width of KENNUNG. An unreadable
// file gives an empty string, which Offen takes as no file.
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

// Trimming first makes "  update x " and "update x" the same identity.
QString TextKennung(const QString &zeile)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(zeile.trimmed().toUtf8(), QCryptographicHash::Sha256).toHex());
}

bool Anlegen(QSqlDatabase db, QString *fehler)
{
    bool da = false;
    if (!tabelleDa(db, &da, fehler))
        return false;
    QStringList ddl;
    // An existing table is checked column by column, and only the missing columns are added, with
    // the widths the create statement uses (20 and 64).
    if (da) {
        // Journals of older runs lack these columns; they are kept and read on.
        for (const char *spalte : {"DBVERSION", "TEXTKENNUNG"}) {
            QSqlQuery q(db);
            if (!q.prepare(QStringLiteral("select count(*) from rdb$relation_fields where rdb$relation_name = "
                                          "'VARNOUPDATEJOURNAL' and rdb$field_name = ?")))
                return fehlschlag(q, fehler);
            q.addBindValue(QString::fromLatin1(spalte));
            if (!q.exec() || !q.next())
                return fehlschlag(q, fehler);
            if (q.value(0).toInt() == 0)
                ddl << QStringLiteral("alter table VARNOUPDATEJOURNAL add %1 varchar(%2)")
                           .arg(QString::fromLatin1(spalte))
                           .arg(qstrcmp(spalte, "DBVERSION") == 0 ? 20 : 64);
        }
    } else {
        ddl << QStringLiteral("create table VARNOUPDATEJOURNAL (KENNUNG varchar(64) not null, "
                              "ZEILE integer not null, ZEIT timestamp default current_timestamp, "
                              "DBVERSION varchar(20), TEXTKENNUNG varchar(64), primary key (KENNUNG, ZEILE))");
    }
    // Nothing missing: no transaction is started at all.
    if (ddl.isEmpty())
        return true;
    // All DDL runs in one guarded transaction; an early return on a failed statement leaves the
    // guard's destructor to roll it back.
    TransactionGuard tr(db);
    if (!tr.active()) {
        *fehler = db.lastError().text();
        return false;
    }
    for (const QString &d : std::as_const(ddl)) {
        QSqlQuery q(db);
        if (!q.exec(d))
            return fehlschlag(q, fehler);
    }
    if (!tr.commit()) {
        *fehler = db.lastError().text();
        return false;
    }
    return true;
}

// The map is cleared first, so a failure or a missing table leaves it empty; a row without
// DBVERSION yields an empty string.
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

// Outputs are cleared first; rows of kennung's own run are left out.
bool Andere(QSqlDatabase db, const QString &kennung, QList<Eintrag> *eintraege, QString *startVersion,
            QString *fehler)
{
    eintraege->clear();
    startVersion->clear();
    bool da = false;
    if (!tabelleDa(db, &da, fehler))
        return false;
    if (!da)
        return true;
    // A run's line 1 is entered when it begins: its time orders the runs.
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral(
            "select j.ZEILE, j.DBVERSION, j.TEXTKENNUNG, "
            "(select min(b.ZEIT) from VARNOUPDATEJOURNAL b where b.KENNUNG = j.KENNUNG and b.ZEILE = 1) BEGONNEN, "
            "j.KENNUNG from VARNOUPDATEJOURNAL j where j.KENNUNG <> ? order by 4 nulls last, 5, 1")))
        return fehlschlag(q, fehler);
    q.addBindValue(kennung);
    if (!q.exec())
        return fehlschlag(q, fehler);
    bool erster = true;
    while (q.next()) {
        const int zeile = q.value(0).toInt();
        if (erster && zeile == 1)
            *startVersion = q.value(1).toString();
        erster = false;
        eintraege->append({zeile, q.value(1).toString(), q.value(2).toString()});
    }
    return true;
}

const char *const EintragSql =
    "insert into VARNOUPDATEJOURNAL (KENNUNG, ZEILE, DBVERSION, TEXTKENNUNG) values (?, ?, ?, ?)";

namespace {
// An empty identity binds as a typed null string, so the column gets NULL; dbversion is bound as
// given.
QVariant oderNull(const QString &text)
{
    return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}
}

// Starts no transaction: the row commits or rolls back with the caller's work.
bool Eintragen(QSqlDatabase db, const QString &kennung, int zeile, const QString &dbversion,
               const QString &textKennung, QString *fehler)
{
    QSqlQuery q(db);
    if (!q.prepare(QString::fromLatin1(EintragSql)))
        return fehlschlag(q, fehler);
    q.addBindValue(kennung);
    q.addBindValue(zeile);
    q.addBindValue(dbversion);
    q.addBindValue(oderNull(textKennung));
    return q.exec() || fehlschlag(q, fehler);
}

// fehler must not be null; the error text comes from the statement object.
bool Eintragen(FbTransaktion &tr, const QString &kennung, int zeile, const QString &dbversion,
               const QString &textKennung, QString *fehler)
{
    FbAnweisung q(tr);
    if (!q.prepare(QString::fromLatin1(EintragSql))) {
        *fehler = q.fehler();
        return false;
    }
    q.addBindValue(kennung);
    q.addBindValue(zeile);
    q.addBindValue(dbversion);
    q.addBindValue(oderNull(textKennung));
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
    if (!Eintragen(db, kennung, 1, dbversion, QString(), fehler))
        return false;
    if (!tr.commit()) {
        *fehler = db.lastError().text();
        return false;
    }
    return true;
}

// Deletes every row, whatever its KENNUNG.
bool Beende(QSqlDatabase db, QString *fehler)
{
    TransactionGuard tr(db);
    if (!tr.active()) {
        *fehler = db.lastError().text();
        return false;
    }
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("delete from VARNOUPDATEJOURNAL")))
        return fehlschlag(q, fehler);
    if (!tr.commit()) {
        *fehler = db.lastError().text();
        return false;
    }
    return true;
}

// Any error counts as not open; the file is only required to be readable, and a row of any run is
// enough.
bool Offen(QSqlDatabase db, const QString &anweisungsDatei)
{
    if (Kennung(anweisungsDatei).isEmpty())
        return false;
    bool da = false;
    QString fehler;
    if (!tabelleDa(db, &da, &fehler) || !da)
        return false;
    QSqlQuery q(db);
    return q.exec(QStringLiteral("select first 1 1 from VARNOUPDATEJOURNAL")) && q.next();
}
}
