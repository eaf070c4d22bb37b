/*
 * Sets up the generic lookup list for gender categories, showing only AUSPRAEGUNG; the two members
 * alias the base's grid and list.
 */
#include "vngeschlecht.h"

#include "disziplindaten.h"

TFormGeschlecht::TFormGeschlecht(QWidget *owner)
    : TFormNachschlageliste({"FormGeschlecht", QStringLiteral("Geschlecht"), "DBGridGeschlecht",
                             Disziplindaten::GeschlechtListe(),
                             QStringLiteral("AUSPRAEGUNG"), QStringLiteral("Mögliche Ausprägung")},
                            owner)
    , DBGridGeschlecht(DBGrid)
    , IBQGeschlecht(IBQListe)
{
}
