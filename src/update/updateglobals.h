#pragma once
#include <QString>

// Settings of the update program, read once at its start from the same
// settings store as the main program. Kept in their own namespace: the test
// programs link the main program's globals of the same names as well.
namespace VarnoUpdate {
extern QString g_Ordner;            // program folder, ends in "/"
extern QString g_Reportordner;      // always g_Ordner + "reports/"
extern QString g_Datenbank;         // path of the main database
extern QString g_DBModus;           // "0" local file, otherwise server
extern QString g_IPAdresse;         // database server
extern QString g_FirebirdOrdner;    // Firebird installation folder, ends in "/"
extern QString g_BenoetigteVersion; // database version the update requires

// g_Ordner + "update/": where an update's files lie.
QString UpdateOrdner();
}
