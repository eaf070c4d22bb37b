#include "varnodatmodib.h"

#include "platform/codepage.h"
#include "platform/dbbind.h"
#include "platform/dbconnect.h"
#include "platform/fileversion.h"
#include "platform/seams.h"
#include "platform/settingsstore.h"
#include "platform/transaction.h"
#include "report/reportfile.h"
#include "vnfehler.h"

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

bool VarnoListe::Oeffnen(QSqlDatabase db, const QString &sql, const QVariantList &params)
{
    m_db = db;
    m_sql = sql;
    m_params = params;
    return Neu();
}

bool VarnoListe::Neu()
{
    // A model needs a scrollable query.
    QSqlQuery q(m_db);
    if (!q.prepare(m_sql)) {
        setQuery(std::move(q));
        return false;
    }
    for (const QVariant &p : m_params)
        q.addBindValue(p);
    q.exec();
    setQuery(std::move(q));
    if (lastError().isValid())
        return false;
    while (canFetchMore())
        fetchMore();
    return true;
}

int VarnoListe::spalte(const QString &column) const
{
    const QSqlRecord r = record();
    for (int i = 0; i < r.count(); ++i)
        if (r.fieldName(i).compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant VarnoListe::wert(int row, const QString &column) const
{
    const int c = spalte(column);
    if (c < 0 || row < 0 || row >= rowCount())
        return {};
    return record(row).value(c);
}

int VarnoListe::finde(const QString &column, const QString &text) const
{
    const int c = spalte(column);
    if (c < 0)
        return -1;
    for (int r = 0; r < rowCount(); ++r)
        if (record(r).value(c).toString().trimmed() == text)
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
    if (!DMVarnoIB)
        DMVarnoIB = this;
}

TDMVarnoIB::~TDMVarnoIB()
{
    IBQSportlerVorhanden->clear();
    IBQDisziWebo->clear();
    TrenneAlles();
    if (DMVarnoIB == this)
        DMVarnoIB = nullptr;
}

QSqlDatabase TDMVarnoIB::IBDBVarno() const { return QSqlDatabase::database(ConnectionVarno(), false); }
QSqlDatabase TDMVarnoIB::IBDBVarnoMel() const { return QSqlDatabase::database(ConnectionVarnoMel(), false); }

QString TDMVarnoIB::IBDBVarnoBeforeConnect() const
{
    return DbConnect::target(g_DBModus, g_IPAdresse, g_Datenbank);
}

bool TDMVarnoIB::VerbindeVarno(QString *error)
{
    return DbConnect::open(IBDBVarno(), IBDBVarnoBeforeConnect(), error);
}

void TDMVarnoIB::TrenneAlles()
{
    IBDBVarno().close();
    IBDBVarnoMel().close();
}

bool TDMVarnoIB::OeffneSportlerVorhanden(const QString &weboId)
{
    SportlerVorhandenWebo = weboId;
    return IBQSportlerVorhanden->Oeffnen(
        IBDBVarno(),
        QStringLiteral("select webo_id,person.person_id,splizenz,name,vorname,gebdat,vollname2,stamm from "
                       "webo_person,person where webo_id=? and webo_person.person_id=person.person_id order by name;"),
        {DbBind::key(weboId)});
}

bool TDMVarnoIB::OeffneDisziWebo()
{
    return IBQDisziWebo->Oeffnen(IBDBVarno(), QStringLiteral("select * from disziplin order by text;"));
}

bool TDMVarnoIB::DisziUpdate(const QString &diszi, const QString &webo)
{
    QSqlQuery q(IBDBVarno());
    q.prepare(QStringLiteral("update wertungsbogen set diszi_id=? where webo_id=?;"));
    q.addBindValue(diszi);
    q.addBindValue(DbBind::key(webo));
    return q.exec();
}

bool TDMVarnoIB::UebungLoesch(const QString &webo)
{
    QSqlQuery q(IBDBVarno());
    q.prepare(QStringLiteral("delete from webo_uebung where webo_id=?;"));
    q.addBindValue(DbBind::key(webo));
    return q.exec();
}

QString TDMVarnoIB::HoleVarnoEinstellungen(const QString &NameEinstellungen, bool IstZahl)
{
    QSqlQuery q(IBDBVarno());
    q.prepare(QStringLiteral("select einstellung from varnoeinstellungen where name=?;"));
    q.addBindValue(NameEinstellungen);
    QString value;
    if (q.exec() && q.next())
        value = q.value(0).toString();
    if (IstZahl) {
        bool ok = false;
        value.toLongLong(&ok);
        if (!ok)
            return QStringLiteral("0");
    }
    return value;
}

bool TDMVarnoIB::SetzeVarnoEinstellungen(const QString &NameEinstellungen, const QString &Einstellung)
{
    TransactionGuard tr(IBDBVarno());
    QSqlQuery q(IBDBVarno());
    q.prepare(QStringLiteral("update varnoeinstellungen set einstellung=? where name=?;"));
    q.addBindValue(Einstellung);
    q.addBindValue(NameEinstellungen);
    if (!q.exec())
        return false;
    if (q.numRowsAffected() == 0) {
        QSqlQuery ins(IBDBVarno());
        ins.prepare(QStringLiteral("insert into varnoeinstellungen (name, einstellung) values (?, ?);"));
        ins.addBindValue(NameEinstellungen);
        ins.addBindValue(Einstellung);
        if (!ins.exec())
            return false;
    }
    return tr.commit();
}

void TDMVarnoIB::Hilfe(const QString &Dateiname)
{
    if (QFile::exists(Dateiname)) {
        Seams::get().openUrl(QUrl::fromLocalFile(Dateiname));
        return;
    }
    TFormFehler::Zeige(nullptr, QStringLiteral("Hilfe   -   Meldung"), Dateiname + QStringLiteral(" ist NICHT vorhanden !!!"));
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
    QSqlQuery q(IBDBVarno());
    q.prepare(QStringLiteral("select nummer from reportversion where name=?;"));
    q.addBindValue(Report.toLower());
    if (!q.exec() || !q.next()) {
        TFormFehler::Zeige(nullptr, QStringLiteral("Report - Meldung"), Report + QStringLiteral(" - NICHT registriert !!!"));
        return false;
    }
    const QString registered = q.value(0).toString();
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
    // One transaction: a failure leaves the sheet whole.
    TransactionGuard tr(IBDBVarno());
    for (const char *sql : {"delete from webo_uebung where webo_id=?;", "delete from webo_person where webo_id=?;",
                            "delete from wertungsbogen where webo_id=?;"}) {
        QSqlQuery q(IBDBVarno());
        q.prepare(QString::fromLatin1(sql));
        q.addBindValue(DbBind::key(Starter));
        if (!q.exec())
            return false;
    }
    return tr.commit();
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
    // Any reply counts, also one faster than a millisecond.
    return Seams::get().echo(Ziel, 1000).status == EchoResult::Reply;
}

// --- routines ---

void ProzessStarten(const QString &Programm, const QString &Parameter, const QString &Verzeichnis, bool Warten)
{
    Q_UNUSED(Warten); // no caller waits
    QString dir = Verzeichnis;
    if (dir.isEmpty())
        dir = QFileInfo(Programm).absolutePath() + QLatin1Char('/');
    const QStringList args = QProcess::splitCommand(Parameter.trimmed());
    Seams::get().startProcess(Programm, args, dir);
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
    const QString path = g_Ordner + QStringLiteral("varno.log");
    QFile f(path);
    QByteArray existing;
    if (f.open(QIODevice::ReadOnly)) {
        existing = f.readAll();
        f.close();
    }
    const QByteArray bom("\xEF\xBB\xBF");
    const bool utf8 = existing.startsWith(bom);
    if (utf8 || CodePage::representable(line)) {
        if (!f.open(QIODevice::Append))
            return;
        f.write(utf8 ? line.toUtf8() : CodePage::encode(line));
        return;
    }
    // A character beyond the code page: the file turns to UTF-8 once.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    f.write(bom + CodePage::decode(existing).toUtf8() + line.toUtf8());
}
