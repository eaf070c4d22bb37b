/*
 * Sets up the generic lookup list for music start signals, showing only START; the two members
 * alias the base's grid and list.
 */
#include "vnmusikstart.h"

#include "vereinsdaten.h"

TFormMusikStart::TFormMusikStart(QWidget *owner)
    : TFormNachschlageliste({"FormMusikStart", QStringLiteral("Musik Startzeichen"), "DBGridMusikStart",
                             Vereinsdaten::MusikStartListe(),
                             QStringLiteral("START"), QStringLiteral("Startzeichen")},
                            owner)
    , DBGridMusikStart(DBGrid)
    , IBQMusikStart(IBQListe)
{
}
