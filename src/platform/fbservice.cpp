#include "fbservice.h"

#include "dbconnect.h"
#include "settingsstore.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QVariant>
#include <cstdio>
#include "dberror.h"
#include "wholefile.h"
#include <cerrno>
#include <ibase.h>
#include <iberror.h>

namespace {

// Service parameter buffer with the clumps of the service API.
class Spb
{
public:
    void byte(char c) { m_b.append(c); }
    void str1(char tag, const QByteArray &s)
    {
        m_b.append(tag);
        m_b.append(char(qMin<qsizetype>(s.size(), 255)));
        m_b.append(s.left(255));
    }
    void str2(char tag, const QByteArray &s)
    {
        m_b.append(tag);
        const quint16 n = quint16(qMin<qsizetype>(s.size(), 65535));
        m_b.append(char(n & 0xff));
        m_b.append(char(n >> 8));
        m_b.append(s.left(n));
    }
    void int4(char tag, quint32 v)
    {
        m_b.append(tag);
        for (int i = 0; i < 4; ++i)
            m_b.append(char((v >> (8 * i)) & 0xff));
    }
    const QByteArray &data() const { return m_b; }

private:
    QByteArray m_b;
};

QByteArray fileName(const QString &path)
{
    return QFile::encodeName(path);
}

// One attachment to the service manager; detached in every case.
class Service
{
public:
    ~Service() { detach(); }

    bool attach(const QString &name, QString *error)
    {
        Spb spb;
        spb.byte(isc_spb_version);
        spb.byte(isc_spb_current_version);
        spb.str1(isc_spb_user_name, SettingsStore::dbUser().toUtf8());
        spb.str1(isc_spb_password, SettingsStore::dbPassword().toUtf8());
        // The local computer's service manager is the embedded engine's; the
        // client library would otherwise hand it on to a server here.
        if (const QByteArray config = DbConnect::engineConfig(name); !config.isEmpty())
            spb.str1(isc_spb_config, config);
        ISC_STATUS_ARRAY st{};
        const QByteArray svc = name.toLocal8Bit();
        if (isc_service_attach(st, 0, svc.constData(), &m_handle, short(spb.data().size()),
                               spb.data().constData())) {
            *error = DbError::text(st);
            m_handle = 0;
            return false;
        }
        return true;
    }

    bool start(const Spb &request, QString *error)
    {
        ISC_STATUS_ARRAY st{};
        if (isc_service_start(st, &m_handle, nullptr, short(request.data().size()), request.data().constData())) {
            m_code = st[1];
            m_kind = DbError::kindOf(st);
            *error = DbError::text(st);
            return false;
        }
        return true;
    }

    // Reads the output line by line until the service is done; the status of
    // the query carries the service's own failure.
    bool drain(QStringList *output, const FbService::Pump &pump, QString *error)
    {
        Spb send;
        send.int4(isc_info_svc_timeout, 1);
        const char items[] = {isc_info_svc_line};
        char buf[8192];
        for (;;) {
            ISC_STATUS_ARRAY st{};
            if (isc_service_query(st, &m_handle, nullptr, short(send.data().size()), send.data().constData(),
                                  sizeof items, items, sizeof buf, buf)) {
                m_code = st[1];
                m_kind = DbError::kindOf(st);
                *error = DbError::text(st);
                return false;
            }
            bool more = false;
            const char *p = buf;
            const char *end = buf + sizeof buf;
            while (p < end && *p != isc_info_end) {
                const char tag = *p++;
                if (tag == isc_info_svc_line) {
                    const int len = isc_vax_integer(p, 2);
                    p += 2;
                    if (len > 0) {
                        output->append(QString::fromLocal8Bit(p, len));
                        more = true;
                    }
                    p += len;
                } else if (tag == isc_info_svc_timeout || tag == isc_info_truncated || tag == isc_info_data_not_ready) {
                    more = true;
                } else {
                    break;
                }
            }
            if (!more)
                return true;
            if (pump)
                pump();
        }
    }

    void detach()
    {
        if (!m_handle)
            return;
        ISC_STATUS_ARRAY st{};
        isc_service_detach(st, &m_handle);
        m_handle = 0;
    }

    // The engine's code of the last failure of start or query.
    ISC_STATUS code() const { return m_code; }
    // The system's error of that failure, where it is one a file writer knows.
    int systemError() const
    {
        // gbak's own word for its file's full disk.
        if (m_code == isc_gbak_disk_space_ex)
            return ENOSPC;
        switch (m_kind) {
        case DbError::Kind::DiskFull: return ENOSPC;
        case DbError::Kind::FileTooLarge: return EFBIG;
        default: return 0;
        }
    }

private:
    isc_svc_handle m_handle = 0;
    ISC_STATUS m_code = 0;
    DbError::Kind m_kind = DbError::Kind::Other;
};

// gbak reports some failures only in its output; its English lines go to the log.
QString outputError(const QStringList &lines)
{
    for (const QString &l : lines)
        if (l.contains(QLatin1String("Exiting before completion due to errors"))) {
            // The lines that say what went wrong, not the whole verbose list.
            QStringList fehler = lines.filter(QLatin1String("ERROR"));
            fehler << l;
            DbError::log(fehler.join(QLatin1Char(' ')));
            return QStringLiteral("Der Datenbankdienst hat den Vorgang mit Fehlern abgebrochen.");
        }
    return {};
}

FbService::Result run(const QString &service, const Spb &request, const FbService::Pump &pump)
{
    FbService::Result r;
    Service svc;
    if (!svc.attach(service, &r.error) || !svc.start(request, &r.error) || !svc.drain(&r.output, pump, &r.error)) {
        r.systemError = svc.systemError();
        return r;
    }
    svc.detach();
    r.error = outputError(r.output);
    r.ok = r.error.isEmpty();
    return r;
}

QString targetOf(const QString &modus, const QString &host, const QString &path)
{
    if (modus.trimmed() == QLatin1String("0") || host.trimmed().isEmpty())
        return path;
    return host.trimmed() + QLatin1Char(':') + path;
}

bool isLocal(const QString &modus, const QString &host)
{
    return modus.trimmed() == QLatin1String("0") || host.trimmed().isEmpty();
}

// Full shutdown of a database, refused at once while anyone is attached;
// inUse tells that refusal from other failures (a damaged file, say).
FbService::Result shutDown(const QString &service, const QString &database, bool *inUse)
{
    Spb req;
    req.byte(isc_action_svc_properties);
    req.str2(isc_spb_dbname, fileName(database));
    req.byte(isc_spb_prp_shutdown_mode);
    req.byte(isc_spb_prp_sm_full);
    req.int4(isc_spb_prp_attachments_shutdown, 0);
    FbService::Result r;
    Service svc;
    r.ok = svc.attach(service, &r.error) && svc.start(req, &r.error) && svc.drain(&r.output, {}, &r.error);
    *inUse = !r.ok && svc.code() == isc_shutfail;
    return r;
}

FbService::Result bringOnline(const QString &service, const QString &database)
{
    Spb req;
    req.byte(isc_action_svc_properties);
    req.str2(isc_spb_dbname, fileName(database));
    req.byte(isc_spb_prp_online_mode);
    req.byte(isc_spb_prp_sm_normal);
    return run(service, req, {});
}
}

QString FbService::serviceName(const QString &modus, const QString &host)
{
    if (isLocal(modus, host))
        return QStringLiteral("service_mgr");
    return host.trimmed() + QStringLiteral(":service_mgr");
}

FbService::Result FbService::backup(const QString &service, const QString &database, const QString &backupFile,
                                    const Pump &pump)
{
    // The service writes a file of its own beside the chosen one; it takes the
    // chosen name only once the service is done and the file is there: the
    // service truncates the file it is handed before it writes.
    WholeFile ziel(backupFile);
    Result r;
    const QString temp = ziel.tempPath();
    if (temp.isEmpty()) {
        r.error = ziel.reason();
        return r;
    }
    Spb req;
    req.byte(isc_action_svc_backup);
    req.str2(isc_spb_dbname, fileName(database));
    req.str2(isc_spb_bkp_file, fileName(temp));
    // No ignore-checksums: Firebird 3 then refuses to back up a database that
    // is attached elsewhere ("incompatible mode of attachment to damaged
    // database"), and the program's own connection stays open.
    req.int4(isc_spb_options, isc_spb_bkp_ignore_limbo);
    req.byte(isc_spb_verbose);
    r = run(service, req, pump);
    if (!r.ok) {
        // gbak names the system's error of the file only in its output.
        const int fehler = r.systemError ? r.systemError : WholeFile::errorInText(r.output.join(QLatin1Char('\n')));
        if (fehler) {
            r.systemError = fehler;
            r.error = WholeFile::reasonFor(fehler, backupFile);
        }
        return r;
    }
    // Put in place here; a server on another computer wrote the file on its
    // own disk, out of reach of this one, and that is said.
    if (!ziel.commit()) {
        r.ok = false;
        r.error = ziel.reason();
    }
    return r;
}

FbService::Result FbService::restore(const QString &service, const QString &backupFile, const QString &database,
                                     int pageSize, const Pump &pump)
{
    Spb req;
    req.byte(isc_action_svc_restore);
    req.str2(isc_spb_bkp_file, fileName(backupFile));
    req.str2(isc_spb_dbname, fileName(database));
    req.int4(isc_spb_res_page_size, quint32(pageSize));
    req.int4(isc_spb_options, isc_spb_res_replace | isc_spb_res_create);
    req.byte(isc_spb_verbose);
    return run(service, req, pump);
}

FbService::Result FbService::setSqlDialect(const QString &service, const QString &database, int dialect)
{
    Spb req;
    req.byte(isc_action_svc_properties);
    req.str2(isc_spb_dbname, fileName(database));
    req.int4(isc_spb_prp_set_sql_dialect, quint32(dialect));
    return run(service, req, {});
}

bool FbService::dropDatabase(const QString &target, QString *error)
{
    const QByteArray dpb = DbConnect::attachParameters(target);
    ISC_STATUS_ARRAY st{};
    isc_db_handle db = 0;
    const QByteArray name = fileName(target);
    if (isc_attach_database(st, 0, name.constData(), &db, short(dpb.size()), dpb.constData())
        || isc_drop_database(st, &db)) {
        if (error)
            *error = DbError::text(st);
        if (db) {
            ISC_STATUS_ARRAY st2{};
            isc_detach_database(st2, &db);
        }
        return false;
    }
    return true;
}

FbService::Result FbService::restoreSafely(const QString &modus, const QString &host, const QString &backupFile,
                                           const QString &database, int pageSize, const Pump &pump)
{
    const QString service = serviceName(modus, host);
    const QString scratch = database + QStringLiteral(".ruecksicherung.tmp");
    const bool local = isLocal(modus, host);
    if (local)
        QFile::remove(scratch);

    Result r = restore(service, backupFile, scratch, pageSize, pump);
    if (!r.ok) {
        // A half-written scratch database goes; the live one was never touched.
        if (local)
            QFile::remove(scratch);
        else
            dropDatabase(targetOf(modus, host, scratch));
        return r;
    }
    if (local) {
        // Other processes may work on the file (it is opened shared): one that
        // stayed attached would go on in the replaced file and lose its work.
        // The shutdown is refused while anyone is attached and keeps everyone
        // out until the rename.
        // A live file the engine cannot open is replaced as before.
        bool belegt = false;
        const Result aus = shutDown(service, database, &belegt);
        if (belegt) {
            QFile::remove(scratch);
            r.ok = false;
            const QString wer = DbError::holder(database);
            r.error = wer.isEmpty()
                          ? QStringLiteral("Die Datenbank ist noch von einem anderen Programm geöffnet.")
                          : QStringLiteral("Die Datenbank ist noch von einem anderen Programm geöffnet: %1.").arg(wer);
            return r;
        }
        // Same folder, one file system: the rename replaces the database at once.
        if (std::rename(QFile::encodeName(scratch).constData(), QFile::encodeName(database).constData()) != 0) {
            r.ok = false;
            r.error = QStringLiteral("Die Datenbankdatei konnte nicht ersetzt werden: ") + database;
            QFile::remove(scratch);
            if (aus.ok)
                bringOnline(service, database);
        }
        return r;
    }
    // The server's files are out of reach; the backup is proven now.
    Result live = restore(service, backupFile, database, pageSize, pump);
    dropDatabase(targetOf(modus, host, scratch));
    live.output = r.output + live.output;
    return live;
}

bool FbService::databaseInfo(const QSqlDatabase &db, DatabaseInfo *info, QString *error)
{
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    // The driver hands out its isc_db_handle (an unsigned int typedef).
    if (!db.isOpen() || !h.isValid() || h.metaType().sizeOf() != int(sizeof(isc_db_handle))
        || db.driverName() != QLatin1String("QIBASE")) {
        if (error)
            *error = QStringLiteral("Keine Verbindung zur Datenbank");
        return false;
    }
    isc_db_handle handle = *static_cast<const isc_db_handle *>(h.constData());
    const char items[] = {isc_info_db_sql_dialect, isc_info_ods_version,    isc_info_ods_minor_version,
                          isc_info_page_size,      isc_info_current_memory, isc_info_isc_version,
                          isc_info_end};
    char buf[1024];
    ISC_STATUS_ARRAY st{};
    if (isc_database_info(st, &handle, short(sizeof items), items, short(sizeof buf), buf)) {
        if (error)
            *error = DbError::text(st);
        return false;
    }
    const char *p = buf;
    const char *end = buf + sizeof buf;
    while (p + 3 <= end && *p != isc_info_end) {
        const char tag = *p++;
        const int len = isc_vax_integer(p, 2);
        p += 2;
        if (p + len > end)
            break;
        switch (tag) {
        case isc_info_db_sql_dialect: info->sqlDialect = int(isc_vax_integer(p, short(len))); break;
        case isc_info_ods_version: info->odsMajor = int(isc_vax_integer(p, short(len))); break;
        case isc_info_ods_minor_version: info->odsMinor = int(isc_vax_integer(p, short(len))); break;
        case isc_info_page_size: info->pageSize = int(isc_vax_integer(p, short(len))); break;
        case isc_info_current_memory: info->currentMemory = isc_portable_integer(reinterpret_cast<const ISC_UCHAR *>(p), short(len)); break;
        case isc_info_isc_version:
            // count of texts, then length and text of the first
            if (len >= 2)
                info->serverVersion = QString::fromLatin1(p + 2, qMin(int(quint8(p[1])), len - 2));
            break;
        default: break;
        }
        p += len;
    }
    if (info->currentMemory == 0) {
        // Shared access (SuperClassic): the database's own pool stays empty and
        // every attachment keeps its cache; the figure is theirs together.
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("select sum(u.mon$memory_used) from mon$memory_usage u join mon$attachments a "
                                  "on a.mon$stat_id = u.mon$stat_id"))
            && q.next())
            info->currentMemory = q.value(0).toLongLong();
    }
    return true;
}
