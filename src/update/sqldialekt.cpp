#include "sqldialekt.h"

#include "updatedaten.h"

#include "platform/fbservice.h"

namespace VarnoUpdate {

int DatenbankDialekt(QSqlDatabase db)
{
    const DbErgebnis<int> d = UpdateDaten::Dialekt(db);
    return d ? d.wert() : 0;
}

bool SetzeSqlDialekt(const QString &server, const QString &datenbank, int dialekt, QString *fehler)
{
    const QString modus = server.trimmed().isEmpty() ? QStringLiteral("0") : QStringLiteral("1");
    const FbService::Result r = FbService::setSqlDialect(FbService::serviceName(modus, server), datenbank, dialekt);
    if (!r.ok && fehler)
        *fehler = r.error;
    return r.ok;
}
}
