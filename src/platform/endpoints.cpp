#include "endpoints.h"

#include "settingsstore.h"

#include <QHostAddress>
#include <QUrl>

namespace {
QString get(const char *name, const char *fallback)
{
    return SettingsStore::groupValue(QStringLiteral("Endpunkte"), QString::fromLatin1(name),
                                     QString::fromUtf8(fallback));
}
}

QString Endpoints::echoHost() { return get("EchoHost", "www.varno.de"); }
QString Endpoints::schemaBase() { return get("SchemaBasis", "https://www.varno.de/schema/"); }
QString Endpoints::relayHost() { return get("RelayHost", "mail.varno.de"); }
QString Endpoints::relayUser() { return get("RelayBenutzer", "meldung@varno.de"); }
QString Endpoints::relayPassword() { return get("RelayKennwort", "Rk7pQm2x"); }
QString Endpoints::updateVersionUrl() { return get("VersionDatei", "https://www.varno.de/update/varno.ver"); }
QString Endpoints::updatePackageUrl() { return get("UpdateDatei", "https://www.varno.de/update/varno.zip"); }
QString Endpoints::caFile() { return get("CAFile", ""); }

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
    return a.setAddress(host) && a.isLoopback();
}
