#include "weboauswahl.h"

#include "platform/dbbind.h"

#include <QSqlError>
#include <QSqlQuery>

const char *const WeboAuswahlListe::SqlSpalten =
    "webo_id,weboname,diszi_id,bestl,ort,geprueft,geschlecht, aufgestellt,meldename,diszineu,"
    "jahr,aktuell,jahrneu,mannschaft, bemerkung,datum,musikzeichen_id,musiktitel,"
    "iif(musik is null,0,1) as hatmusik,"
    "sportgemeinschaft, email";

WeboAuswahlListe::WeboAuswahlListe(QObject *parent)
    : VarnoListe(parent)
{
    // A list read again (or cleared) asks its rows anew.
    connect(this, &QAbstractItemModel::modelReset, this, [this] { m_zeile = -1; });
}

bool WeboAuswahlListe::OeffneAuswahl(QSqlDatabase db, const QString &aktuell)
{
    m_db = db;
    m_zeile = -1;
    return Oeffnen(db,
                   QStringLiteral("select webo_id,weboname from wertungsbogen where (aktuell='1') or (aktuell=?) "
                                  "order by weboname;"),
                   {aktuell});
}

bool WeboAuswahlListe::ladeZeile(int row) const
{
    if (row < 0 || row >= rowCount())
        return false;
    const QString schluessel = VarnoListe::wert(row, QStringLiteral("WEBO_ID")).toString();
    if (row == m_zeile && schluessel == m_schluessel)
        return true;
    m_zeile = -1;
    m_voll = QSqlRecord();
    // In a transaction of its own that ends with the row; inside a caller's
    // transaction in that one.
    QSqlDatabase db = m_db;
    const bool eigene = db.isOpen() && db.transaction();
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (q.prepare(QStringLiteral("select ") + QString::fromLatin1(SqlSpalten)
                      + QStringLiteral(" from wertungsbogen where webo_id=?"))) {
            q.addBindValue(DbBind::key(schluessel));
            if (q.exec() && q.next()) {
                m_voll = q.record();
                m_zeile = row;
                m_schluessel = schluessel;
            } else if (q.lastError().isValid()) {
                qWarning("Starterliste: %s", qPrintable(q.lastError().text()));
            }
        }
    }
    if (eigene && !db.commit())
        db.rollback();
    return m_zeile == row;
}

QVariant WeboAuswahlListe::zeilenWert(int row, const QString &column) const
{
    if (spalte(column) >= 0)
        return VarnoListe::wert(row, column);
    if (!ladeZeile(row))
        return {};
    return m_voll.value(column);
}

QSqlRecord WeboAuswahlListe::record(int row) const
{
    if (!ladeZeile(row))
        return VarnoListe::record(row);
    return m_voll;
}
