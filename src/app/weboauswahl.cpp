/*
 * Serves a list that holds only a few columns per row and fetches a row's other columns from the
 * database when asked, keeping one full row at a time. OeffneAuswahl opens the list through
 * Hauptdaten and returns true when no error came back. ladeZeile keys the kept row by index and
 * WEBO_ID, and zeilenWert and record reuse it until another row is asked for or the model resets.
 */
#include "weboauswahl.h"

#include "hauptdaten.h"
#include "platform/dbbind.h"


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
    return !Hauptdaten::OeffneWeboAuswahl(this, db, aktuell).vorhanden();
}

bool WeboAuswahlListe::ladeZeile(int row) const
{
    if (row < 0 || row >= rowCount())
        return false;
    const QString schluessel = VarnoListe::wert(row, QStringLiteral("WEBO_ID")).toString();
    // Both index and key must match, since after a reread the same index can hold another sheet.
    if (row == m_zeile && schluessel == m_schluessel)
        return true;
    m_zeile = -1;
    m_voll = QSqlRecord();
    // In a transaction of its own that ends with the row; inside a caller's
    // transaction in that one.
    const DbErgebnis<QSqlRecord> r = Hauptdaten::WeboZeile(m_db, DbBind::key(schluessel));
    if (!r) {
        qWarning("Starterliste: %s", qPrintable(r.fehler().text()));
    } else if (!r.wert().isEmpty()) {
        m_voll = r.wert();
        m_zeile = row;
        m_schluessel = schluessel;
    }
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
