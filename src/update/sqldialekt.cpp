/*
 * Reads the SQL dialect over an open connection and sets it through the Firebird service manager.
 * Setting it attaches with a parameter block that holds the login, starts a properties action with
 * the file name and dialect, polls the service until its output ends, and detaches. The status
 * text of the failing call goes to the caller.
 */
#include "sqldialekt.h"

#include "platform/settingsstore.h"

#include <QByteArray>
#include <QSqlQuery>

#include "platform/dberror.h"
#include <ibase.h>

namespace VarnoUpdate {

namespace {
QString statusText(const ISC_STATUS *status)
{
    return DbError::text(status);
}

// Appends a clumplet: the tag, one length byte, then the bytes.
void add(QByteArray &spb, char tag, const QByteArray &value)
{
    spb.append(tag);
    spb.append(char(value.size()));
    spb.append(value);
}

// Does the same with a two-byte length, low byte first, which is the form the request's database
// name takes.
void add2(QByteArray &spb, char tag, const QByteArray &value)
{
    spb.append(tag);
    spb.append(char(value.size() & 0xff));
    spb.append(char((value.size() >> 8) & 0xff));
    spb.append(value);
}

// Writes the tag followed by a four-byte integer, low byte first.
void add4(QByteArray &spb, char tag, int value)
{
    spb.append(tag);
    for (int i = 0; i < 4; ++i)
        spb.append(char((value >> (8 * i)) & 0xff));
}
}

int DatenbankDialekt(QSqlDatabase db)
{
    QSqlQuery q(db);
    // A failed query and a missing row both give 0.
    if (!q.exec(QStringLiteral("select mon$sql_dialect from mon$database")) || !q.next())
        return 0;
    return q.value(0).toInt();
}

bool SetzeSqlDialekt(const QString &server, const QString &datenbank, int dialekt, QString *fehler)
{
    ISC_STATUS_ARRAY status{};
    isc_svc_handle svc = 0;
    // An empty server attaches to the local service manager, otherwise the name is
    // "host:service_mgr".
    const QByteArray name = (server.trimmed().isEmpty() ? QStringLiteral("service_mgr")
                                                        : server.trimmed() + QStringLiteral(":service_mgr"))
                                .toLocal8Bit();
    QByteArray spb;
    spb.append(char(isc_spb_version));
    spb.append(char(isc_spb_current_version));
    add(spb, isc_spb_user_name, SettingsStore::dbUser().toUtf8());
    add(spb, isc_spb_password, SettingsStore::dbPassword().toUtf8());
    if (isc_service_attach(status, 0, name.constData(), &svc, static_cast<unsigned short>(spb.size()),
                           spb.constData())) {
        if (fehler)
            *fehler = statusText(status);
        return false;
    }

    QByteArray req;
    req.append(char(isc_action_svc_properties));
    add2(req, isc_spb_dbname, datenbank.toLocal8Bit());
    add4(req, isc_spb_prp_set_sql_dialect, dialekt);
    bool ok = !isc_service_start(status, &svc, nullptr, static_cast<unsigned short>(req.size()), req.constData());
    if (ok) {
        // Wait until the service has finished its work (it writes no output).
        const char frage[] = {isc_info_svc_line};
        char antwort[1024];
        for (int runde = 0; runde < 1000; ++runde) {
            if (isc_service_query(status, &svc, nullptr, 0, nullptr, sizeof frage, frage, sizeof antwort,
                                  antwort)) {
                ok = false;
                break;
            }
            if (antwort[0] != isc_info_svc_line)
                break;
            // This reads the reply's two-byte length after the tag, and 0 means the service has no
            // more output. Apart from that, the loop stops after 1000 rounds.
            if (isc_vax_integer(antwort + 1, 2) == 0)
                break;
        }
    }
    if (!ok && fehler)
        *fehler = statusText(status);
    // The detach uses its own status array, so the error text already taken from status stays as
    // it was.
    ISC_STATUS_ARRAY s2{};
    isc_service_detach(s2, &svc);
    return ok;
}
}
