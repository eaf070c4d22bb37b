/*
 * Opens a list with a statement and reports the list's own error first, else the connection's.
 */
#include "datenliste.h"

#include <QSqlError>

DbFehler OeffneListe(VarnoListe *liste, QSqlDatabase db, const QString &sql, const QVariantList &parameter)
{
    if (liste->Oeffnen(db, sql, parameter))
        return {};
    if (liste->lastError().type() != QSqlError::NoError)
        return DbFehler(liste->lastError());
    return DbFehler::ausVerbindung(db);
}
