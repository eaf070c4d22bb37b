#pragma once
#include <QHash>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlQueryModel>
#include <QString>
#include <QTimer>
#include <QVariantList>
#include <functional>
#include <optional>

class TransactionGuard;

// Settings of the run, filled by the main window at start-up.
extern QString g_Ordner;          // program folder, ends in one "/"
extern QString g_Datenbank;       // database path
extern QString g_DBModus;         // "0" local file, otherwise server
extern QString g_IPAdresse;       // server address
extern QString g_Reportordner;    // report folder, ends in "/"
extern QString g_Company;         // club name of the installation
extern QString g_Uebungsversion;  // exercise-catalogue version
extern QString g_Programmversion; // four-part version of the program file

// A read-only list: the query runs, all rows are fetched, the grid shows them.
class VarnoListe : public QSqlQueryModel
{
    Q_OBJECT
public:
    explicit VarnoListe(QObject *parent = nullptr);
    // Runs the statement with positional parameters and fetches every row;
    // false (and lastError()) on a failure.
    bool Oeffnen(QSqlDatabase db, const QString &sql, const QVariantList &params = {});
    // Runs the last statement again.
    bool Neu();
    // For a job that reads the list once per sheet inside its transaction:
    // the statement is prepared in `auftrag` on the first call and only run
    // again on the later ones. `auftrag` belongs to the job and must not
    // outlive its transaction. Without a job transaction this is Oeffnen.
    bool OeffnenImAuftrag(QSqlQuery &auftrag, QSqlDatabase db, const QString &sql, const QVariantList &params);
    // Value of a column (by name, case-insensitive) in a row.
    QVariant wert(int row, const QString &column) const;
    // First row whose column holds the text, or -1.
    int finde(const QString &column, const QString &text) const;
    // Index of a column (by name, case-insensitive), or -1; the names are
    // read once per statement, not per call.
    int spalte(const QString &column) const;

protected:
    void queryChange() override;

private:
    mutable QHash<QString, int> m_spalten; // upper-case name -> index; empty: not yet read
    QSqlDatabase m_db;
    QString m_sql;
    QVariantList m_params;
};

// The main program's data module: both connections, the shared lists and the services.
class TDMVarnoIB : public QObject
{
    Q_OBJECT
public:
    explicit TDMVarnoIB(QObject *parent = nullptr);
    ~TDMVarnoIB() override;

    static QString ConnectionVarno() { return QStringLiteral("IBDBVarno"); }
    static QString ConnectionVarnoMel() { return QStringLiteral("IBDBVarnoMel"); }
    // The main connection. After its server line broke, the first call of the
    // next action reconnects once and says so when that fails.
    QSqlDatabase IBDBVarno() const;
    QSqlDatabase IBDBVarnoMel() const;
    // Is a reconnect due at the next action (the line broke between actions)?
    bool VerbindungUnterbrochen() const { return m_neuVerbinden; }

    // The connection target from g_DBModus, g_IPAdresse and g_Datenbank, then open.
    QString IBDBVarnoBeforeConnect() const;
    // With weiter, a new connection's reading transaction is not committed but
    // handed over there for the caller's own reads (unless the index
    // statistics had to be computed first); a kept connection leaves it as it
    // is, a new one ends the one it held.
    bool VerbindeVarno(QString *error = nullptr, std::optional<TransactionGuard> *weiter = nullptr);
    // The entry database (dialect 1), its file given by the caller.
    bool VerbindeVarnoMel(const QString &Datei, QString *error = nullptr);
    void TrenneAlles();

    // "1" current sheets only, "0" all.
    QString Aktuell = QStringLiteral("1");

    // Shared lists.
    VarnoListe *IBQSportlerVorhanden; // athletes of one sheet
    VarnoListe *IBQDisziWebo;         // disciplines
    QString SportlerVorhandenWebo;    // sheet whose athletes IBQSportlerVorhanden holds
    bool OeffneSportlerVorhanden(const QString &weboId);
    bool OeffneDisziWebo();

    // Shared writes.
    bool DisziUpdate(const QString &diszi, const QString &webo);
    bool UebungLoesch(const QString &webo);

    // Services.
    QString HoleVarnoEinstellungen(const QString &NameEinstellungen, bool IstZahl);
    bool SetzeVarnoEinstellungen(const QString &NameEinstellungen, const QString &Einstellung);
    void Hilfe(const QString &Dateiname);
    bool ReportOK(const QString &Report, QString &Ordner);
    bool StarterLoeschen(const QString &Starter);
    static QString SpeichernName(const QString &Name);
    static bool processExists(const QString &exeFileName);
    bool InternetOK(const QString &Ziel);

private:
    QSqlDatabase verbindung() const;
    void PruefeVerbindung();
    // The server line is checked while the program waits for the user, so a
    // break is known before the next action starts.
    QTimer m_verbindungsPruefung;
    bool m_getrennt = false;              // line broken, not yet reconnected
    mutable bool m_neuVerbinden = false;  // the next action reconnects
    QString m_statistikVersucht;          // database whose index statistics were computed (or tried)
};

extern TDMVarnoIB *DMVarnoIB;

// Routines of the unit.
// Abbruch is asked while waiting; setting its flag ends the program.
using ProzessAbbruch = std::function<void(qint64 pid, bool &abbrechen)>;
void ProzessStarten(const QString &Programm, const QString &Parameter, const QString &Verzeichnis, bool Warten,
                    const ProzessAbbruch &Abbruch = {});
QString HoleDateiVersion(const QString &file);
QString HoleDateiVersionKurz(const QString &file);
void SchreibeLog(const QString &text);
