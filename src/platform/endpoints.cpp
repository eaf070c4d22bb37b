/*
 * Reads each outside address from its settings key and, when the environment switch is set, allows
 * a connection only to localhost or a loopback address. To decide this it first takes the host out
 * of a URL or a host:port text.
 */
#include "endpoints.h"

#include "einstellungen.h"

#include <QHostAddress>
#include <QUrl>

QString Endpoints::echoHost() { return Einstellungen::EchoHost.lesen(); }
QString Endpoints::schemaBase() { return Einstellungen::SchemaBasis.lesen(); }
QString Endpoints::relayHost() { return Einstellungen::RelayHost.lesen(); }
QString Endpoints::relayUser() { return Einstellungen::RelayBenutzer.lesen(); }
QString Endpoints::relayPassword() { return Einstellungen::RelayKennwort.lesen(); }
QString Endpoints::updateVersionUrl() { return Einstellungen::VersionDatei.lesen(); }
QString Endpoints::updatePackageUrl() { return Einstellungen::UpdateDatei.lesen(); }
QString Endpoints::caFile() { return Einstellungen::CAFile.lesen(); }

bool Endpoints::loopbackOnly()
{
    return qgetenv("VARNO_NUR_LOOPBACK") == "1";
}

QString Endpoints::hostOf(const QString &urlOrHost)
{
    const QString t = urlOrHost.trimmed();
    if (t.contains(QStringLiteral("://")))
        return QUrl(t).host();
    if (t.startsWith(QLatin1Char('['))) {
        const int end = t.indexOf(QLatin1Char(']'));
        return end > 0 ? t.mid(1, end - 1) : t;
    }
    if (t.count(QLatin1Char(':')) == 1)
        return t.section(QLatin1Char(':'), 0, 0);
    return t;
}

bool Endpoints::allowed(const QString &hostOrUrl)
{
    if (!loopbackOnly())
        return true;
    const QString host = hostOf(hostOrUrl);
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    QHostAddress a;
    // setAddress only parses literal addresses, so any name other than localhost fails and is
    // refused without being resolved.
    return a.setAddress(host) && a.isLoopback();
}
