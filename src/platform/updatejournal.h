#pragma once
#include <QMap>
#include <QSet>
#include <QSqlDatabase>
#include <QString>

// The journal of an update run, kept in the main database so that a line's
// work and its entry commit together: a run that is cut off or fails is
// resumed by running the lines not entered, and no line is applied twice. Written by the
// update program, read by the main program to find an unfinished update.
//
// Table `VARNOUPDATEJOURNAL`: one row per completed line (KENNUNG, ZEILE,
// DBVERSION). KENNUNG identifies the instruction file (its SHA-256); line 1
// is entered when the run begins, so a begun run always has a row. DBVERSION
// is the database version the run's gates went by after the line; line 1's
// is the version the run started from. A later run of the same file gates
// by these, not by the database's version of now: a line that failed runs
// again although later lines have moved the version on. Rows of journals
// written before DBVERSION existed have none. The rows of a run are deleted
// only when every line is done.
class FbTransaktion;

namespace UpdateJournal {

// Identity of an instruction file: the hex SHA-256 of its bytes; empty when
// the file cannot be read.
QString Kennung(const QString &anweisungsDatei);

// Creates the table when it is missing, adds DBVERSION to an older one (own
// transaction).
bool Anlegen(QSqlDatabase db, QString *fehler);

// The lines entered for the run; a missing table means none.
bool Erledigt(QSqlDatabase db, const QString &kennung, QSet<int> *zeilen, QString *fehler);
// The same with the version entered for each line (empty where none is).
bool Stand(QSqlDatabase db, const QString &kennung, QMap<int, QString> *versionen, QString *fehler);

// Enters a completed line. Runs in the transaction the caller has open on
// db, so that it commits (or rolls back) with the line's own work.
bool Eintragen(QSqlDatabase db, const QString &kennung, int zeile, const QString &dbversion, QString *fehler);
// The same inside a transaction of our own over the client API (the
// catalogue import runs in one).
bool Eintragen(FbTransaktion &tr, const QString &kennung, int zeile, const QString &dbversion, QString *fehler);

// A new run from database version dbversion: the rows of other instruction
// files go and line 1 is entered, in one transaction.
bool Beginne(QSqlDatabase db, const QString &kennung, const QString &dbversion, QString *fehler);

// The run finished: its rows go (own transaction).
bool Beende(QSqlDatabase db, const QString &kennung, QString *fehler);

// Has the run of this instruction file begun and not finished? False when
// the table or the file is missing.
bool Offen(QSqlDatabase db, const QString &anweisungsDatei);
}
