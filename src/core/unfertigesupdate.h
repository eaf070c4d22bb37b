#pragma once
#include <QSqlDatabase>
#include <QString>

// An update run that began and did not finish (cut off, or failed): the
// database holds the run's journal and an update program with an instruction
// file is in the update folder, the run's own or a corrected one put in its
// place. Starting the update program finishes it, without repeating what was
// done.
bool UnfertigesUpdate(QSqlDatabase db);

// The program's three-part version a.b.c is newer than the database's.
bool ProgrammNeuerAlsDatenbank(const QString &programm, const QString &datenbank);
