/*
 * Resolves a host name or address to IPv4 and sends one echo through the platform seam, recording
 * the outcome in the global PingLastError. A static unit calls PingStartup at program start and
 * PingShutdown at exit, and the use counter pairs nested calls. SendEcho refuses until the unit is
 * started. PingHost chains ResolveAddress and SendEcho, and Endpoints::allowed is checked before
 * any echo.
 */
#include "ping.h"

#include "platform/codepage.h"
#include "platform/endpoints.h"
#include "platform/seams.h"

#include <QHostAddress>
#include <QString>

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

quint32 PingLastError = PING_KEINE_BIBLIOTHEK;

namespace {
int g_useCount = 0;
bool g_geladen = false;

// The unit is set up with the program and released at its end.
struct PingUnit
{
    PingUnit() { PingStartup(); }
    ~PingUnit() { PingShutdown(); }
} g_unit;
}

void PingStartup()
{
    // Only the first call starts the unit; later calls only count.
    if (g_useCount++ > 0)
        return;
    // The echo layer of this platform needs no library; it is there once started.
    PingLastError = PING_KEINE_BIBLIOTHEK;
    g_geladen = true;
    PingLastError = 0;
}

void PingShutdown()
{
    // A shutdown at a count of zero does nothing, and the last matching one clears the loaded
    // flag.
    if (g_useCount == 0 || --g_useCount > 0)
        return;
    g_geladen = false;
}

quint32 MapPingError(quint32 code)
{
    // Codes 11001 to 11004 are raised by 0x20000000, so 11001 becomes 536881913; any other code
    // passes unchanged.
    if (code >= 11001 && code <= 11004)
        return code + 0x20000000;
    return code;
}

bool ResolveAddress(const QByteArray &host, quint32 &address)
{
    address = 0xFFFFFFFF;
    PingLastError = PING_KEINE_AUFLOESUNG;
    QByteArray name = host;
    // An empty host means this computer, so its own name is resolved, and a failed gethostname
    // returns with the resolution error set.
    if (name.isEmpty()) {
        char buf[256] = {};
        if (::gethostname(buf, sizeof buf - 1) != 0)
            return false;
        name = buf;
    }
    const QString text = CodePage::decode(name);
    QHostAddress literal;
    if (literal.setAddress(text)) {
        if (literal.protocol() != QAbstractSocket::IPv4Protocol) {
            PingLastError = PING_HOST_NICHT_GEFUNDEN;
            return false;
        }
        if (!Endpoints::allowed(text)) {
            PingLastError = PING_GESPERRT;
            return false;
        }
        address = literal.toIPv4Address();
        PingLastError = 0;
        return true;
    }
    // Under the loopback guard no outside name is even looked up.
    if (!Endpoints::allowed(text) && !host.isEmpty()) {
        PingLastError = PING_GESPERRT;
        return false;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo *res = nullptr;
    const int rc = ::getaddrinfo(name.constData(), nullptr, &hints, &res);
    if (rc != 0 || !res) {
        // EAI_AGAIN is kept as its own code, and PingHost returns -1 for it just as for an unknown
        // host.
        PingLastError = (rc == EAI_AGAIN) ? PING_NOCHMAL : PING_HOST_NICHT_GEFUNDEN;
        return false;
    }
    // Only the first result is used, converted to host byte order to match toIPv4Address above.
    const quint32 found = ntohl(reinterpret_cast<sockaddr_in *>(res->ai_addr)->sin_addr.s_addr);
    ::freeaddrinfo(res);
    if (!Endpoints::allowed(QHostAddress(found).toString())) {
        PingLastError = PING_GESPERRT;
        return false;
    }
    address = found;
    PingLastError = 0;
    return true;
}

int WerteAntwortenAus(const QList<PingAntwort> &antworten)
{
    int result = -1;
    // At most three answers are read. The first with status 0 gives its time; otherwise the result
    // is -1, with the last status mapped.
    const int n = qMin(int(antworten.size()), 3);
    for (int i = 0; i < n; ++i) {
        PingLastError = MapPingError(antworten[i].status);
        if (PingLastError == 0) {
            result = antworten[i].zeit;
            break;
        }
    }
    return result;
}

int SendEcho(quint32 address, quint16 timeout)
{
    PingLastError = PING_KEINE_BIBLIOTHEK;
    if (!g_geladen)
        return -2;
    PingLastError = PING_KEIN_HANDLE;
    const EchoResult r = Seams::get().echo(QHostAddress(address).toString(), timeout);
    switch (r.status) {
    case EchoResult::Reply:
        return WerteAntwortenAus({PingAntwort{0, qMax(0, r.milliseconds)}});
    case EchoResult::Timeout:
        PingLastError = MapPingError(PING_ZEITUEBERSCHREITUNG);
        return -1;
    case EchoResult::UnknownHost:
        // An address that does not lead anywhere answers like an unreachable host.
        return WerteAntwortenAus({PingAntwort{PING_ZIEL_UNERREICHBAR, 0}});
    case EchoResult::Refused:
        PingLastError = PING_GESPERRT;
        return -2;
    case EchoResult::Failed:
        break;
    }
    return -2;
}

int PingHost(const QByteArray &host, quint16 timeout)
{
    quint32 address = 0;
    if (ResolveAddress(host, address))
        return SendEcho(address, timeout);
    if (PingLastError == PING_HOST_NICHT_GEFUNDEN || PingLastError == PING_NOCHMAL)
        return -1;
    return -2;
}
