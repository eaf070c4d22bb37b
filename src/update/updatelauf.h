#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// The update run: the instruction file update/varno.txt interpreted line by
// line (program start, file copies with backups, catalogue imports, SQL
// migrations gated by the database version), with the checks before it and
// the dialect fix and client library copy after it.
namespace VarnoUpdate {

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
bool KopiereDatei(const QString &quelle, const QString &ziel);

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

// The journal of a run (update folder): the instruction file it belongs to
// and every line that completed, so that a run that died resumes after its
// last completed line instead of repeating it. Gone after a finished run.
QString JournalDatei();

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

    Ergebnis Starte();

    bool Fehlerfrei = true;
    bool Komplett = true;
    bool Angehalten = false; // a failed program copy stopped the run
    int Gesamt = 0;      // progress steps counted in advance
    int Schritte = 0;    // progress steps made

private:
    TDMVarnoUpdate *m_dm;
    void melde(const QString &caption, const QString &text, bool ok = false, bool oben = false);
    void schritt(int n = 1);
    QString datenbankversion();
    void fuehreAus(const QString &zeile);
    void datei(const QString &zeile);
    void sql(const QString &zeile);
    void importiere(const QString &schluessel, const QString &zeile);
    void exe(const QString &zeile);
    void registriereReport(const QString &datei, const QString &pfad);
    void dialekt();
    bool stelleProgrammWiederHer();
    QString m_journalKennung;
    QString m_anhalteGrund;
    bool m_wiederhergestellt = false;
};
}
