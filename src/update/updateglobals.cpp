/*
 * Defines the update program's settings and derives its update folder from the program folder.
 */
#include "updateglobals.h"

namespace VarnoUpdate {
QString g_Ordner;
QString g_Reportordner;
QString g_Datenbank;
QString g_DBModus;
QString g_IPAdresse;
QString g_FirebirdOrdner;
QString g_BenoetigteVersion;

QString UpdateOrdner()
{
    return g_Ordner + QStringLiteral("update/");
}
}
