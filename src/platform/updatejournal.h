#pragma once
#include <QList>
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
// DBVERSION, TEXTKENNUNG). KENNUNG identifies the instruction file (its
// SHA-256); line 1 is entered when the run begins, so a begun run always has
// a row. DBVERSION is the database version the run's gates went by after the
// line; line 1's is the version the run started from. A later run of the same
// file gates by these, not by the database's version of now: a line that
// failed runs again although later lines have moved the version on.
// TEXTKENNUNG is the SHA-256 of the line's text (TextKennung): a corrected
// instruction file that takes over an unfinished run recognises by it the
// lines that run has done. Rows of journals written before DBVERSION or
// TEXTKENNUNG existed have none. Rows go only when a run has done all its
// lines, and then those of the runs it took over go with them.
class FbTransaktion;

namespace UpdateJournal {

// Identity of an instruction file: the hex SHA-256 of its bytes; empty when
// the file cannot be read.
QString Kennung(const QString &anweisungsDatei);

// Identity of one line's text: the hex SHA-256 of its UTF-8 bytes, blanks at
// both ends dropped (the line as read, whatever the file's code page).
QString TextKennung(const QString &zeile);

// Creates the table when it is missing, adds DBVERSION and TEXTKENNUNG to an
// older one (own transaction).
bool Anlegen(QSqlDatabase db, QString *fehler);

// The lines entered for the run; a missing table means none.
bool Erledigt(QSqlDatabase db, const QString &kennung, QSet<int> *zeilen, QString *fehler);
// The same with the version entered for each line (empty where none is).
bool Stand(QSqlDatabase db, const QString &kennung, QMap<int, QString> *versionen, QString *fehler);

// A done line of another instruction file's run, unfinished.
struct Eintrag
{
    int zeile = 0;
    QString dbversion;   // empty where the row has none
    QString textKennung; // empty where the row has none: not recognisable
};
// The rows of the unfinished runs of other instruction files, in the order
// the runs began and by line; startVersion gets line 1's version of the run
// that began first (empty when there is none).
bool Andere(QSqlDatabase db, const QString &kennung, QList<Eintrag> *eintraege, QString *startVersion,
            QString *fehler);

// Enters a completed line with the identity of its text (empty: none). Runs
// in the transaction the caller has open on db, so that it commits (or rolls
// back) with the line's own work.
bool Eintragen(QSqlDatabase db, const QString &kennung, int zeile, const QString &dbversion,
               const QString &textKennung, QString *fehler);
// The same inside a transaction of our own over the client API (the
// catalogue import runs in one).
bool Eintragen(FbTransaktion &tr, const QString &kennung, int zeile, const QString &dbversion,
               const QString &textKennung, QString *fehler);

// A new run from database version dbversion: line 1 is entered (own
// transaction). The rows of unfinished runs of other files stay until this
// run has done all its lines.
bool Beginne(QSqlDatabase db, const QString &kennung, const QString &dbversion, QString *fehler);

// The run has done all its lines: its rows go, and those of the unfinished
// runs it took over (own transaction).
bool Beende(QSqlDatabase db, QString *fehler);

// Has a run begun and not finished, while an instruction file is there to
// finish it with? The file need not be the one that run began with: a
// corrected file takes the run over. False when the table or the file is
// missing.
bool Offen(QSqlDatabase db, const QString &anweisungsDatei);
}
