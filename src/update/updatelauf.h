#pragma once
#include "platform/dberror.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

// The update run: the instruction file update/varno.txt interpreted line by
// line (program start, file copies with backups, catalogue imports, SQL
// migrations gated by the database version), with the checks before it and
// the dialect fix and client library copy after it.
class FbTransaktion;

namespace VarnoUpdate {
namespace UpdateDaten {
class Zeile;
}

class TDMVarnoUpdate;

// The four numbers of a program file's version marker; empty when it has none.
QList<int> LeseDateiversion(const QString &Datei);
// major * 1000000 + minor * 10000 + release * 100 + build; 0 without a version.
qint64 HoleVersionsnummer(const QString &Datei);
// "a.b.c.d", or empty.
QString HoleVersionstext(const QString &Datei);
// Three-part versions compared number by number; a text that is not three
// whole numbers is never enough (and never satisfies).
bool VersionAusreichend(const QString &Vorhanden, const QString &Benoetigt);

// The file of folder whose name equals name ignoring case, else folder + name.
QString FindeDatei(const QString &ordner, const QString &name);
// A bare file name that stays in the folder it is put in.
bool DateinameZulaessig(const QString &name);
// Copies over target (replaced in one step), keeping the modification time.
// On failure fehlerNr gets the system's error number (0 when unknown).
bool KopiereDatei(const QString &quelle, const QString &ziel, int *fehlerNr = nullptr);
// Both files exist and hold the same bytes.
bool GleicherInhalt(const QString &a, const QString &b);
// Why writing into ordner failed, in German, from the system's error number
// (full disk, folder not writable, file size limit); empty for other errors.
QString SchreibGrund(int fehlerNr, const QString &ordner);
// Why the database refused a write, in German, from its error text (full
// disk, file size limit); empty for other errors.
QString DatenbankGrund(const QString &fehlerText);

// Backup name k of a file: g_Ordner + "backup/" + base + "_" + k + extension.
QString SicherungsName(const QString &Datei, int k);
// Backs up Ordner + Datei under the next free backup name, unless the newest
// backup already holds this file (same modification time). Returns the
// backup written, or empty.
QString SichereDatei(const QString &Ordner, const QString &Datei);

// Ends running processes of this user whose program file is exactly the
// given path: SIGTERM, after a grace time SIGKILL. True when one ended.
bool BeendeProzess(const QString &Name, int wartezeitMs = 3000);

// The Firebird client library of the installation folder (setting
// `FirebirdOrdner`) copied into folder; without that setting the system's
// library serves and nothing is copied.
QString ClientBibliothek();
bool KopiereClientBibliothek(const QString &zielOrdner);

// Can the run work at all? Program folder, backup folder and the target
// folders of the file lines writable, the log writable, room for the files
// to copy and their backups. False with a German reason.
bool PruefeVoraussetzungen(const QStringList &zeilen, QString *grund);

class UpdateLauf
{
public:
    explicit UpdateLauf(TDMVarnoUpdate *dm);

    enum Ergebnis { Abgebrochen, Erfolgreich, NichtKomplett, Fehlerhaft };

    // Hooks of the window; each may be empty.
    std::function<void(const QString &caption, const QString &text, bool ok, bool oben)> Melde;
    std::function<bool()> Neuerungen;           // true for "Installieren"
    std::function<void(bool sichtbar)> Status;  // the status text
    std::function<void(int maximum)> FortschrittStart;
    std::function<void(int schritte)> Schritt;  // also lets window messages run
    std::function<void()> FortschrittEnde;
    // Called at the points where a run can be cut off (tests end the process
    // there): "vor-zeile" before a line's work, "vor-commit" with the line's
    // work and journal entry done but not committed, "nach-commit" after
    // both committed, "nach-kopie" with a file copied and not yet entered,
    // "nach-start" with a program started and not yet entered.
    std::function<void(const QString &punkt, int zeile)> Haltepunkt;

    Ergebnis Starte();

    bool Fehlerfrei = true;
    bool Komplett = true;
    // A failed program copy or a database that left the connection unusable
    // (full disk, I/O error, lost line) stopped the run.
    bool Angehalten = false;
    int Gesamt = 0;      // progress steps counted in advance
    int Schritte = 0;    // progress steps made

private:
    TDMVarnoUpdate *m_dm;
    void melde(const QString &caption, const QString &text, bool ok = false, bool oben = false);
    void schritt(int n = 1);
    QString datenbankversion();
    void halt(const char *punkt, int nr);
    void fuehreAus(const QString &zeile, int nr);
    void datei(const QString &zeile, int nr);
    void sql(const QString &zeile, int nr);
    void importiere(const QString &schluessel, const QString &zeile, int nr);
    void exe(const QString &zeile, int nr);
    bool registriereReport(UpdateDaten::Zeile &tr, const QString &datei, const QString &pfad);
    // Enters line nr in the journal with the gate version after it: in tr
    // when given (work over the client API), otherwise in the transaction
    // open on the main connection.
    bool trageEin(int nr, const QString &version, FbTransaktion *tr = nullptr);
    // The line being run failed; the first reason of a line is kept.
    void scheitert(const QString &grund);
    bool nachUnbekanntemCommit(int nr);
    // The database failed the line in a way that leaves its transaction or
    // connection unusable: the connection is given up and the run stops.
    // fehler is the German reason of the failure, beimCommit when the commit failed.
    void datenbankUnbrauchbar(DbError::Kind art, const QString &fehler, bool beimCommit);
    bool m_verbindungVerworfen = false;
    // The version a line would have moved the database to, when the answer
    // to its commit was lost with the connection: the database's is unknown.
    QString m_versionUnbekannt;
    void dialekt();
    bool stelleProgrammWiederHer();
    void grund(const QString &text);
    QString m_kennung;          // the instruction file's journal identity
    QStringList m_zeilen;       // the instruction file's lines
    bool m_fortsetzung = false; // resuming a run that was cut off or failed
    bool m_uebernahme = false;  // taking over the unfinished run of another file
    QSet<int> m_erledigt;       // lines entered in the journal
    // The database version the gates go by: the database's at the start of a
    // new run, the journal's start version when resuming (that of the run
    // taken over when another file's run is unfinished), moved on by every
    // line that changes it (also by the lines done in an earlier run).
    QString m_version;
    bool m_zeileGescheitert = false;
    QString m_zeilenGrund;      // German reason of the line being run
    struct Fehlzeile
    {
        int nr;
        QString grund;
    };
    QList<Fehlzeile> m_fehlzeilen; // lines of this run that failed
    // Lines passed over by their version gate (line, gate version), and every
    // version the database had in the course of the run taken over and this one.
    QList<QPair<int, QString>> m_uebersprungen;
    QSet<QString> m_kette;
    QString m_anhalteGrund;
    QStringList m_gruende;      // known causes of failures, for the final message
    bool m_wiederhergestellt = false;
};
}
