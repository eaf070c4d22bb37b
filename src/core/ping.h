#pragma once
#include <QByteArray>
#include <QList>
#include <QtGlobal>

// ICMP echo of one host with the result codes of the program: the round trip
// in milliseconds (0 or more), -1 unreachable / no answer in time / unknown
// name, -2 any other failure. Runs over the platform's echo seam.

// Reason of the last failure, 0 after success.
extern quint32 PingLastError;

// Own codes, in a range that no system code uses.
constexpr quint32 PING_KEINE_BIBLIOTHEK = 0x20000002; // no echo layer set up
constexpr quint32 PING_KEIN_HANDLE = 0x20000003;      // no echo could be sent
constexpr quint32 PING_KEINE_AUFLOESUNG = 0x20000004; // name resolution did not start
constexpr quint32 PING_GESPERRT = 0x20000005;         // target refused by the loopback guard

// System codes used here.
constexpr quint32 PING_HOST_NICHT_GEFUNDEN = 11001; // resolver: host not found
constexpr quint32 PING_NOCHMAL = 11002;             // resolver: try again
constexpr quint32 PING_ZEITUEBERSCHREITUNG = 11010; // echo status: request timed out
constexpr quint32 PING_ZIEL_UNERREICHBAR = 11003;   // echo status: destination host unreachable

// Load / release of the echo layer; counted, the program calls them once each.
void PingStartup();
void PingShutdown();

// The ICMP status codes 11001 to 11004 move into the private range so that they
// do not collide with the resolver codes of the same numbers.
quint32 MapPingError(quint32 code);

// IPv4 address (host byte order) of a host name or dotted address; an empty
// name is this computer.
bool ResolveAddress(const QByteArray &host, quint32 &address);

// One echo request to the address.
int SendEcho(quint32 address, quint16 timeout);

// Resolve, then echo.
int PingHost(const QByteArray &host, quint16 timeout);

// One reply record of an echo: its status (system code, 0 = success) and round trip.
struct PingAntwort
{
    quint32 status = 0;
    int zeit = 0;
};
// The result of the reply records of one echo: the time of the first successful
// one among the first three, else -1; PingLastError as the last record looked at.
int WerteAntwortenAus(const QList<PingAntwort> &antworten);
