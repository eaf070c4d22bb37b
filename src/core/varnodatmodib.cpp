#include "varnodatmodib.h"
#include "core/kerndaten.h"

#include "platform/dateiwahl.h"
#include "platform/dbbind.h"
#include "platform/dbconnect.h"
#include "platform/dberror.h"
#include "platform/endpoints.h"
#include "platform/fileversion.h"
#include "platform/logdatei.h"
#include "platform/seams.h"
#include "platform/secretbox.h"
#include "platform/settingsstore.h"
#include "platform/transaction.h"
#include "report/reportfile.h"
#include "ping.h"
#include "vnfehler.h"
#include "vnloeschabfrage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>

QString g_Ordner;
QString g_Datenbank;
QString g_DBModus;
QString g_IPAdresse;
QString g_Reportordner;
QString g_Company;
QString g_Uebungsversion;
QString g_Programmversion;

TDMVarnoIB *DMVarnoIB = nullptr;

// --- VarnoListe ---

VarnoListe::VarnoListe(QObject *parent)
    : QSqlQueryModel(parent)
{
    // clear() resets the list without a new statement.
    connect(this, &QAbstractItemModel::modelReset, this, [this] { m_spalten.clear(); });
}

bool VarnoListe::Oeffnen(QSqlDatabase db, const QString &sql, const QVariantList &params)
{
    m_db = db;
    m_sql = sql;
    m_params = params;
    return Neu();
}

bool VarnoListe::Neu()
{
    // The rows are read in a transaction of their own that ends once they are
    // all in the model: a statement left to the driver would keep its
    // transaction until the model is cleared, and every open list would hold
    // back the oldest active transaction of the database. Inside a caller's
    // transaction (a job) the list reads in that one.
    const bool eigene = m_db.isOpen() && m_db.transaction();
    // A model needs a scrollable query.
    QSqlQuery q(m_db);
    bool ok = q.prepare(m_sql);
    if (ok) {
        for (const QVariant &p : m_params)
            q.addBindValue(p);
        q.exec();
    }
    // One reset for the whole read: a grid hears of the rows once, not per
    // fetched block.
    beginResetModel();
    setQuery(std::move(q));
    ok = ok && !lastError().isValid();
    if (ok)
        while (canFetchMore())
            fetchMore();
    endResetModel();
    if (eigene && !m_db.commit())
        m_db.rollback();
    return ok;
}

bool VarnoListe::OeffnenImAuftrag(QSqlQuery &auftrag, QSqlDatabase db, const QString &sql, const QVariantList &params)
{
    // A transaction that can begin here means there is no job around us.
    if (!db.isOpen() || db.transaction()) {
        if (db.isOpen())
            db.rollback();
        return Oeffnen(db, sql, params);
    }
    m_db = db;
    m_sql = sql;
    m_params = params;
    bool ok = true;
    if (auftrag.lastQuery() != sql || auftrag.lastError().isValid()) {
        auftrag = QSqlQuery(db);
        ok = auftrag.prepare(sql);
    }
    if (ok) {
        for (int i = 0; i < params.size(); ++i)
            auftrag.bindValue(i, params.at(i));
        auftrag.exec();
    }
    // The model shares the job's statement (a copy of a query shares its
    // result); the rows are all fetched below, before the statement runs for
    // the next sheet.
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    beginResetModel();
    setQuery(QSqlQuery(auftrag));
    QT_WARNING_POP
    ok = ok && !lastError().isValid();
    if (ok)
        while (canFetchMore())
            fetchMore();
    endResetModel();
    return ok;
}

void VarnoListe::queryChange()
{
    m_spalten.clear();
    QSqlQueryModel::queryChange();
}

int VarnoListe::spalte(const QString &column) const
{
    if (m_spalten.isEmpty()) {
        // record() copies every field: read once per statement.
        const QSqlRecord r = record();
        for (int i = 0; i < r.count(); ++i) {
            const QString name = r.fieldName(i).toUpper();
            if (!m_spalten.contains(name))
                m_spalten.insert(name, i);
        }
    }
    const auto it = m_spalten.constFind(column);
    if (it != m_spalten.constEnd())
        return *it;
    return m_spalten.value(column.toUpper(), -1);
}

QVariant VarnoListe::wert(int row, const QString &column) const
{
    const int c = spalte(column);
    if (c < 0 || row < 0 || row >= rowCount())
        return {};
    // One cell: record(row) would read every column of the row.
    return data(index(row, c), Qt::EditRole);
}

int VarnoListe::finde(const QString &column, const QString &text) const
{
    const int c = spalte(column);
    if (c < 0)
        return -1;
    for (int r = 0; r < rowCount(); ++r)
        if (data(index(r, c), Qt::EditRole).toString().trimmed() == text)
            return r;
    return -1;
}

// --- data module ---

TDMVarnoIB::TDMVarnoIB(QObject *parent)
    : QObject(parent)
    , IBQSportlerVorhanden(new VarnoListe(this))
    , IBQDisziWebo(new VarnoListe(this))
{
    setObjectName(QStringLiteral("DMVarnoIB"));
    // Nothing connects while the module loads.
    DbConnect::connection(ConnectionVarno());
    DbConnect::connection(ConnectionVarnoMel());
    m_verbindungsPruefung.setInterval(1000);
    connect(&m_verbindungsPruefung, &QTimer::timeout, this, &TDMVarnoIB::PruefeVerbindung);
    if (!DMVarnoIB)
        DMVarnoIB = this;
    // The engine's English texts go to the log; the user reads German reasons.
    DbError::setLog([](const QString &t) { SchreibeLog(QStringLiteral("Datenbank: ") + t); });
    // The save choosers ask with the program's own question dialog.
    Dateiwahl::setzeFrage(&TFormLoeschAbfrage::Frage);
}

TDMVarnoIB::~TDMVarnoIB()
{
    IBQSportlerVorhanden->clear();
    IBQDisziWebo->clear();
    TrenneAlles();
    if (DMVarnoIB == this)
        DMVarnoIB = nullptr;
}

QSqlDatabase TDMVarnoIB::verbindung() const { return QSqlDatabase::database(ConnectionVarno(), false); }

QSqlDatabase TDMVarnoIB::IBDBVarno() const
{
    // Never in the middle of an action: what it already wrote is gone with the
    // old connection, and its later statements must not commit on a new one.
    if (m_neuVerbinden) {
        m_neuVerbinden = false;
        QString grund;
        if (!const_cast<TDMVarnoIB *>(this)->VerbindeVarno(&grund))
            TFormFehler::Zeige(nullptr, QStringLiteral("Varno   ---   Meldung"),
                               QStringLiteral("Die Verbindung zur Datenbank war unterbrochen und konnte nicht "
                                              "wiederhergestellt werden.\n")
                                   + grund);
    }
    return verbindung();
}

void TDMVarnoIB::PruefeVerbindung()
{
    QString grund;
    if (!m_getrennt && DbConnect::lost(verbindung(), &grund)) {
        m_getrennt = true;
        m_neuVerbinden = true;
        // A server that stopped answering: the window was blocked until the
        // line was cut, so say why.
        if (!grund.isEmpty())
            TFormFehler::Zeige(nullptr, QStringLiteral("Varno   ---   Meldung"), grund);
    }
    if (m_getrennt)
        m_neuVerbinden = true;
}
QSqlDatabase TDMVarnoIB::IBDBVarnoMel() const { return QSqlDatabase::database(ConnectionVarnoMel(), false); }

QString TDMVarnoIB::IBDBVarnoBeforeConnect() const
{
    return DbConnect::target(g_DBModus, g_IPAdresse, g_Datenbank);
}

namespace {
// Host of a server target "host[/port]:path" (empty for a local file).
QString serverHost(const QString &target)
{
    const int colon = target.indexOf(QLatin1Char(':'));
    if (colon <= 1) // local path (or a drive letter)
        return {};
    return target.left(colon).section(QLatin1Char('/'), 0, 0);
}

bool erlaubt(const QString &target, QString *error)
{
    const QString host = serverHost(target);
    if (host.isEmpty() || Endpoints::allowed(host))
        return true;
    if (error)
        *error = QStringLiteral("Nur Loopback-Adressen erlaubt: ") + host;
    return false;
}
}

bool TDMVarnoIB::VerbindeVarno(QString *error, std::optional<TransactionGuard> *weiter)
{
    const QString target = IBDBVarnoBeforeConnect();
    if (g_DBModus.trimmed() != QLatin1String("0") && !erlaubt(target, error))
        return false;
    // A connection that is open to this target and whose line is whole is
    // kept: attaching again costs more than everything else of the start.
    QSqlDatabase db = verbindung();
    const bool offen = db.isOpen() && db.databaseName() == target && !m_getrennt && !DbConnect::lost(db);
    if (!offen) {
        // A transaction handed over on the old line ends with it.
        if (weiter)
            weiter->reset();
        if (!DbConnect::open(db, target, error))
            return false;
    }
    m_getrennt = false;
    m_neuVerbinden = false;
    if (g_DBModus.trimmed() != QLatin1String("0"))
        m_verbindungsPruefung.start();
    // The mail password of an older version (clear) or one this installation
    // sealed is taken into this installation's own copy before another
    // installation's OK in the options can replace it; a connection that was
    // kept took it over when it was made.
    if (offen)
        return true;
    bool ungerechnet = false;
    {
        std::optional<TransactionGuard> eigene;
        std::optional<TransactionGuard> &lesen = weiter ? *weiter : eigene;
        lesen.emplace(db);
        if (const auto kennwort = Kerndaten::Mailkennwort(db); kennwort && kennwort.wert())
            SecretBox::mailPassword(*kennwort.wert());
        // A database that the installation made empty keeps the index
        // statistics of its empty tables; with them the planner starts a
        // join like the entry form's from every athlete of every sheet.
        // They are computed once it holds sheets (tried once per database).
        const DbErgebnis<bool> r = Kerndaten::StatistikUngerechnet(db);
        ungerechnet = r && r.wert() && m_statistikVersucht != target;
        if (weiter && !ungerechnet)
            return true;
        if (lesen->active())
            lesen->commit();
        lesen.reset();
    }
    if (ungerechnet) {
        m_statistikVersucht = target;
        if (const DbFehler f = Kerndaten::BerechneStatistik(db); f.vorhanden())
            SchreibeLog(QStringLiteral("Indexstatistik: ") + f.text());
    }
    return true;
}

bool TDMVarnoIB::VerbindeVarnoMel(const QString &Datei, QString *error)
{
    // The entry database is a dialect 1 file; the driver talks to it as it is.
    return DbConnect::open(IBDBVarnoMel(), Datei, error);
}

void TDMVarnoIB::TrenneAlles()
{
    // Lists that read from a connection are emptied before it closes.
    IBQSportlerVorhanden->clear();
    IBQDisziWebo->clear();
    m_verbindungsPruefung.stop();
    m_getrennt = false;
    m_neuVerbinden = false;
    DbConnect::close(verbindung());
    DbConnect::close(IBDBVarnoMel());
}

bool TDMVarnoIB::OeffneSportlerVorhanden(const QString &weboId)
{
    SportlerVorhandenWebo = weboId;
    return !Kerndaten::OeffneSportlerVorhanden(IBQSportlerVorhanden, IBDBVarno(), DbBind::key(weboId)).vorhanden();
}

bool TDMVarnoIB::OeffneDisziWebo()
{
    return !Kerndaten::OeffneDisziplinen(IBQDisziWebo, IBDBVarno()).vorhanden();
}

bool TDMVarnoIB::DisziUpdate(const QString &diszi, const QString &webo)
{
    return !Kerndaten::DisziplinSetzen(IBDBVarno(), diszi, DbBind::key(webo)).vorhanden();
}

bool TDMVarnoIB::UebungLoesch(const QString &webo)
{
    return !Kerndaten::UebungenLoeschen(IBDBVarno(), DbBind::key(webo)).vorhanden();
}

QString TDMVarnoIB::HoleVarnoEinstellungen(const QString &NameEinstellungen, bool IstZahl)
{
    QString value;
    if (const auto gelesen = Kerndaten::Einstellung(IBDBVarno(), NameEinstellungen); gelesen && gelesen.wert())
        value = *gelesen.wert();
    if (IstZahl) {
        bool ok = false;
        value.trimmed().toInt(&ok);
        if (!ok)
            return QStringLiteral("0");
    }
    return value;
}

bool TDMVarnoIB::SetzeVarnoEinstellungen(const QString &NameEinstellungen, const QString &Einstellung)
{
    return !Kerndaten::SetzeEinstellung(IBDBVarno(), NameEinstellungen, Einstellung).vorhanden();
}

void TDMVarnoIB::Hilfe(const QString &Dateiname)
{
    if (!QFile::exists(Dateiname)) {
        TFormFehler::Zeige(nullptr, QStringLiteral("Hilfe   -   Meldung"), Dateiname + QStringLiteral(" ist NICHT vorhanden !!!"));
        return;
    }
    OeffneDatei(Dateiname, [](const QString &fehler) {
        TFormFehler::Zeige(nullptr, QStringLiteral("Hilfe   -   Meldung"), fehler);
    });
}

bool TDMVarnoIB::ReportOK(const QString &Report, QString &Ordner)
{
    const QString fallback = g_Ordner + QStringLiteral("reports/");
    QString file = ReportFile::find(g_Reportordner, Report);
    if (!file.isEmpty()) {
        Ordner = g_Reportordner;
    } else if (!(file = ReportFile::find(fallback, Report)).isEmpty()) {
        Ordner = fallback;
    } else {
        TFormFehler::Zeige(nullptr, QStringLiteral("Report - Meldung"), Report + QStringLiteral(" - NICHT gefunden !!!"));
        return false;
    }
    const DbErgebnis<std::optional<QString>> nummer = Kerndaten::Reportversion(IBDBVarno(), Report.toLower());
    if (!nummer || !nummer.wert()) {
        TFormFehler::Zeige(nullptr, QStringLiteral("Report - Meldung"), Report + QStringLiteral(" - NICHT registriert !!!"));
        return false;
    }
    const QString registered = *nummer.wert();
    const QString version = ReportFile::version(file);
    if (version == registered)
        return true;
    TFormFehler f;
    f.setWindowTitle(QStringLiteral("Report - Meldung"));
    f.LFehler->setText(Report + QStringLiteral(" hat Version ") + version + QStringLiteral("\r\n")
                       + QStringLiteral("Registriert ist Version ") + registered);
    f.setFixedWidth(500);
    f.Panel1->setFixedWidth(450);
    f.LFehler->setFixedWidth(450 - f.LFehler->x());
    f.ShowModal();
    return false;
}

bool TDMVarnoIB::StarterLoeschen(const QString &Starter)
{
    // One transaction: a failure leaves the sheet whole. Inside a caller's
    // transaction (a takeover) the deletes become part of that one.
    return !Kerndaten::SheetLoeschen(IBDBVarno(), DbBind::key(Starter)).vorhanden();
}

QString TDMVarnoIB::SpeichernName(const QString &Name)
{
    QString out = Name;
    for (QChar &c : out)
        if (QStringLiteral("\"*/:<>?\\|").contains(c))
            c = QLatin1Char('_');
    return out;
}

bool TDMVarnoIB::processExists(const QString &exeFileName)
{
    const QString wanted = QFileInfo(exeFileName).fileName();
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &pid : pids) {
        bool numeric = false;
        pid.toInt(&numeric);
        if (!numeric)
            continue;
        const QString exe = QFileInfo(QStringLiteral("/proc/") + pid + QStringLiteral("/exe")).symLinkTarget();
        QString name = QFileInfo(exe).fileName();
        if (name.endsWith(QStringLiteral(" (deleted)")))
            name.chop(10);
        if (!name.isEmpty() && name.compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool TDMVarnoIB::InternetOK(const QString &Ziel)
{
    // The echo seam resolves and asks the host itself (the real one under the
    // loopback guard); any reply counts, also one faster than a millisecond.
    return Seams::get().echo(Ziel, 1000).status == EchoResult::Reply;
}

// --- routines ---

void ProzessStarten(const QString &Programm, const QString &Parameter, const QString &Verzeichnis, bool Warten,
                    const ProzessAbbruch &Abbruch)
{
    QString dir = Verzeichnis;
    if (dir.isEmpty())
        dir = QFileInfo(Programm).absolutePath() + QLatin1Char('/');
    // An argument list, never a shell string.
    const QStringList args = QProcess::splitCommand(Parameter.trimmed());
    if (!Warten) {
        Seams::get().startProcess(Programm, args, dir);
        return;
    }
    QProcess p;
    p.setProgram(Programm);
    p.setArguments(args);
    p.setWorkingDirectory(dir);
    p.start();
    if (!p.waitForStarted())
        return;
    bool abgebrochen = false;
    while (!p.waitForFinished(50)) {
        if (p.state() == QProcess::NotRunning)
            break;
        if (Abbruch && !abgebrochen) {
            bool abbrechen = false;
            Abbruch(p.processId(), abbrechen);
            if (abbrechen) {
                abgebrochen = true;
                p.kill();
            }
        }
        QCoreApplication::processEvents();
    }
}

QString HoleDateiVersion(const QString &file)
{
    return FileVersion::read(file);
}

QString HoleDateiVersionKurz(const QString &file)
{
    return FileVersion::readShort(file);
}

void SchreibeLog(const QString &text)
{
    const QDateTime now = Seams::get().now();
    const QString line = now.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral("   ")
                         + now.toString(QStringLiteral("hh:mm:ss")) + QStringLiteral("   ") + text
                         + QStringLiteral("\r\n");
    LogDatei::Anhaengen(g_Ordner + QStringLiteral("varno.log"), line);
}
