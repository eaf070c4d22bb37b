#pragma once
#include "core/varnodatmodib.h"

#include <QSqlRecord>

// The score-sheet list of the main window. It keeps what it shows, the key
// and the name of each sheet; the other columns of a row are read when they
// are asked for, one row at a time, and kept for that row.
class WeboAuswahlListe : public VarnoListe
{
    Q_OBJECT
public:
    explicit WeboAuswahlListe(QObject *parent = nullptr);

    // The sheets of the filter ("1" current only, "0" all) in name order.
    bool OeffneAuswahl(QSqlDatabase db, const QString &aktuell);
    // Any column of the full row (the list's own two come from the list).
    QVariant zeilenWert(int row, const QString &column) const;
    // Every column of a row, as the full list had them.
    QSqlRecord record(int row) const;
    QSqlRecord record() const { return VarnoListe::record(); }

private:
    bool ladeZeile(int row) const;

    QSqlDatabase m_db;
    mutable int m_zeile = -1;
    mutable QString m_schluessel;
    mutable QSqlRecord m_voll;
};
