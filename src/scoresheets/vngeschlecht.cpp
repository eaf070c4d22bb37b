#include "vngeschlecht.h"

TFormGeschlecht::TFormGeschlecht(QWidget *owner)
    : TFormNachschlageliste({"FormGeschlecht", QStringLiteral("Geschlecht"), "DBGridGeschlecht",
                             QStringLiteral("select * from geschlecht order by auspraegung;"),
                             QStringLiteral("AUSPRAEGUNG"), QStringLiteral("Mögliche Ausprägung")},
                            owner)
    , DBGridGeschlecht(DBGrid)
    , IBQGeschlecht(IBQListe)
{
}
