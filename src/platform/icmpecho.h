#pragma once
#include <QString>

// Reachability of a host by an ICMP echo: a datagram ICMP socket, then a raw
// socket, and where neither is permitted a TCP connect to port 443 as the probe.
struct EchoResult
{
    enum Status {
        Reply,          // the host answered
        Timeout,        // no answer in time
        UnknownHost,    // the name did not resolve
        Refused,        // the loopback guard refused the target
        Failed,         // no socket could be used
    };
    Status status = Failed;
    int milliseconds = -1; // round trip of a reply
    QString address;       // the address that was asked
};

class IcmpEcho
{
public:
    static EchoResult echo(const QString &host, int timeoutMs);
};
