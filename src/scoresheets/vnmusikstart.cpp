#include "vnmusikstart.h"

TFormMusikStart::TFormMusikStart(QWidget *owner)
    : TFormNachschlageliste({"FormMusikStart", QStringLiteral("Musik Startzeichen"), "DBGridMusikStart",
                             QStringLiteral("select * from musikzeichen order by musikstart;"),
                             QStringLiteral("START"), QStringLiteral("Startzeichen")},
                            owner)
    , DBGridMusikStart(DBGrid)
    , IBQMusikStart(IBQListe)
{
}
