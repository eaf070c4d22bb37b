#pragma once
#include "platform/dbanweisung.h"
#include "platform/dberror.h"
#include "platform/transaction.h"

#include <QSqlDatabase>
#include <QString>
#include <memory>

class FbTransaktion;

// The update program's own statements on the main database: the version it
// is at, its dialect, what the info box shows of the server, and one line of
// the update run (a migration statement or a report template's registration)
// in a transaction of its own. The run's journal is UpdateJournal's; the
// catalogue import is UebungImport's.
namespace VarnoUpdate::UpdateDaten {

// Column Datenbank of the first row of softwareversion; an empty table is an
// error of its own ("softwareversion ist leer").
DbErgebnis<QString> Datenbankversion(QSqlDatabase db);
// The same inside a transaction over the client API (a line of the run);
// false with the German reason.
bool Datenbankversion(FbTransaktion &tr, QString *version, QString *fehler);

// SQL dialect of the open database.
DbErgebnis<int> Dialekt(QSqlDatabase db);

// What the info box shows of the server; what cannot be read stays empty (0).
struct ServerInfo
{
    QString version;     // engine version, e.g. "3.0.11"
    qint64 speicher = 0; // bytes the database (or its attachments) hold
    QString modus;       // ServerMode, read only for engines after 3
};
ServerInfo LeseServerInfo(QSqlDatabase db);

// One line of the update run: what it changes and its journal entry (written
// by the caller in transaktion() between the two) commit together; rolled
// back when it dies uncommitted. Over the client API, so that a failure
// that left the attachment unusable shows (unbrauchbar()).
class Zeile
{
public:
    explicit Zeile(QSqlDatabase db);
    ~Zeile();
    Zeile(const Zeile &) = delete;
    Zeile &operator=(const Zeile &) = delete;

    // The transaction began; otherwise beginn() says why not.
    bool aktiv() const;
    const DbFehler &beginn() const { return m_beginn; }
    FbTransaktion &transaktion() { return *m_tr; }

    // Enters (or updates) the version of a report template. The main program
    // looks templates up by their lower-case name.
    DbFehler registriereVorlage(const QString &datei, const QString &name, const QString &version);
    // Commits; an error here means the answer is lost and the outcome unknown.
    DbFehler commit();
    // A failure of the line left the transaction or the attachment unusable:
    // nothing more may go to it (FbTransaktion::unbrauchbar).
    bool unbrauchbar() const;
    DbError::Kind unbrauchbarArt() const;

private:
    std::unique_ptr<FbTransaktion> m_tr;
    DbFehler m_beginn;
};
}
