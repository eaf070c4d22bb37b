#pragma once
#include <QSqlDatabase>
#include <QString>

// An update run that began and did not finish (cut off, or failed): the
// update program and its instruction file are still in the update folder and
// the database holds the run's journal. Starting the update program again
// finishes it, without repeating what was done.
bool UnfertigesUpdate(QSqlDatabase db);

// The program's three-part version a.b.c is newer than the database's.
bool ProgrammNeuerAlsDatenbank(const QString &programm, const QString &datenbank);
