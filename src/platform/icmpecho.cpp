/*
 * Resolves a host, checks it against the loopback guard and measures whether it answers. The name
 * is checked first; when loopbackOnly is set, the resolved numeric address is checked as well.
 * Only the first resolved address is probed. echo tries a datagram ICMP socket, then a raw ICMP
 * socket, and falls back to a TCP connect on port 443 only when the earlier probe returned -1.
 * Each probe returns 1 for an answer, 0 for none in time and -1 for an unusable socket, which echo
 * maps to Reply, Timeout or Failed.
 */
#include "icmpecho.h"

#include "endpoints.h"

#include <QElapsedTimer>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/icmp6.h>
#include <netinet/in.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Owns one descriptor (-1 for none) and closes it on scope exit, so every early return in the
// probes releases its socket.
struct Fd
{
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Sums big-endian 16-bit words, counts an odd last byte as a high byte, folds the carries back in
// and returns the one's complement in network order, ready to copy into the packet. Example: words
// 0x0800 and 0x0001 sum to 0x0801, giving 0xF7FE.
quint16 checksum(const unsigned char *data, size_t len)
{
    quint32 sum = 0;
    for (size_t i = 0; i + 1 < len; i += 2)
        sum += (data[i] << 8) | data[i + 1];
    if (len & 1)
        sum += data[len - 1] << 8;
    while (sum >> 16)
        sum = (sum & 0xffff) + (sum >> 16);
    return htons(static_cast<quint16>(~sum));
}

bool waitReadable(int fd, int remainingMs)
{
    pollfd p{fd, POLLIN, 0};
    // A poll error and a time-out both give false, which the caller treats as no reply.
    return ::poll(&p, 1, remainingMs) > 0 && (p.revents & POLLIN);
}

// Sends one echo request on an ICMP socket (datagram or raw) and waits for its reply.
// Returns 1 for a reply, 0 for a time-out, -1 when the socket cannot be used.
int icmpRoundTrip(const sockaddr_storage &addr, socklen_t alen, int type, int timeoutMs)
{
    const bool v6 = addr.ss_family == AF_INET6;
    Fd s;
    s.fd = ::socket(addr.ss_family, type, v6 ? int(IPPROTO_ICMPV6) : int(IPPROTO_ICMP));
    if (s.fd < 0)
        return -1;
    // Echo header layout: type at 0, code 0 at 1, checksum at 2–3, identifier at 4–5 from the low
    // 16 bits of the process id, sequence number 1 at 6–7, payload from 8.
    unsigned char pkt[64] = {};
    const quint16 ident = static_cast<quint16>(::getpid() & 0xffff);
    pkt[0] = v6 ? int(ICMP6_ECHO_REQUEST) : int(ICMP_ECHO);
    pkt[4] = ident >> 8;
    pkt[5] = ident & 0xff;
    pkt[7] = 1;
    std::memcpy(pkt + 8, "varno-echo", 10);
    if (!v6) {
        // The checksum field is still zero while summing; ICMPv6 checksums cover a pseudo-header
        // and are left to the kernel.
        const quint16 c = checksum(pkt, sizeof pkt);
        std::memcpy(pkt + 2, &c, 2);
    }
    if (::sendto(s.fd, pkt, sizeof pkt, 0, reinterpret_cast<const sockaddr *>(&addr), alen) < 0)
        return -1;
    QElapsedTimer t;
    t.start();
    // Unrelated ICMP packets are skipped and the wait goes on with only the time that remains.
    while (t.elapsed() < timeoutMs) {
        if (!waitReadable(s.fd, timeoutMs - int(t.elapsed())))
            return 0;
        unsigned char buf[1500];
        const ssize_t n = ::recv(s.fd, buf, sizeof buf, 0);
        if (n <= 0)
            continue;
        const unsigned char *icmp = buf;
        ssize_t len = n;
        if (type == SOCK_RAW && !v6) { // raw IPv4 sockets deliver the IP header
            // The IHL field counts 32-bit words: a first byte of 0x45 gives a 20-byte header.
            const int ihl = (buf[0] & 0x0f) * 4;
            icmp = buf + ihl;
            len -= ihl;
        }
        if (len < 8)
            continue;
        const bool reply = v6 ? icmp[0] == int(ICMP6_ECHO_REPLY) : icmp[0] == int(ICMP_ECHOREPLY);
        // Datagram sockets rewrite the identifier; raw ones must match ours.
        const bool ours = type == SOCK_DGRAM || (icmp[4] == (ident >> 8) && icmp[5] == (ident & 0xff));
        if (reply && ours)
            return 1;
    }
    return 0;
}

// addr is taken by value, so setting the port leaves the caller's address unchanged.
int tcpProbe(sockaddr_storage addr, socklen_t alen, int timeoutMs)
{
    if (addr.ss_family == AF_INET)
        reinterpret_cast<sockaddr_in &>(addr).sin_port = htons(443);
    else
        reinterpret_cast<sockaddr_in6 &>(addr).sin6_port = htons(443);
    Fd s;
    s.fd = ::socket(addr.ss_family, SOCK_STREAM | SOCK_NONBLOCK, 0);
    if (s.fd < 0)
        return -1;
    if (::connect(s.fd, reinterpret_cast<sockaddr *>(&addr), alen) == 0)
        return 1;
    if (errno == ECONNREFUSED)
        return 1; // the host answered, if only with a reset
    // Other immediate errors, such as an unreachable network, count as no answer rather than -1,
    // so echo reports Timeout.
    if (errno != EINPROGRESS)
        return 0;
    pollfd p{s.fd, POLLOUT, 0};
    // Writability marks the end of the non-blocking connect; SO_ERROR then tells success or
    // refusal apart from other failures.
    if (::poll(&p, 1, timeoutMs) <= 0)
        return 0;
    int err = 0;
    socklen_t l = sizeof err;
    ::getsockopt(s.fd, SOL_SOCKET, SO_ERROR, &err, &l);
    return (err == 0 || err == ECONNREFUSED) ? 1 : 0;
}
}

EchoResult IcmpEcho::echo(const QString &host, int timeoutMs)
{
    EchoResult r;
    // Checking the name first means a refused name is never looked up.
    if (!Endpoints::allowed(host)) {
        r.status = EchoResult::Refused;
        return r;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // The socket type only keeps getaddrinfo from listing each address once per type; the probes
    // pick their own socket types.
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo *res = nullptr;
    if (::getaddrinfo(host.toUtf8().constData(), nullptr, &hints, &res) != 0 || !res) {
        r.status = EchoResult::UnknownHost;
        return r;
    }
    // The first result is copied because res is freed before the probes run.
    sockaddr_storage addr{};
    std::memcpy(&addr, res->ai_addr, res->ai_addrlen);
    const socklen_t alen = res->ai_addrlen;
    char text[INET6_ADDRSTRLEN] = {};
    ::getnameinfo(res->ai_addr, res->ai_addrlen, text, sizeof text, nullptr, 0, NI_NUMERICHOST);
    ::freeaddrinfo(res);
    r.address = QString::fromLatin1(text);
    // The numeric address is checked again so that a permitted name resolving to a refused address
    // is still refused.
    if (Endpoints::loopbackOnly() && !Endpoints::allowed(r.address)) {
        r.status = EchoResult::Refused;
        return r;
    }

    // The timer spans every probe tried, so a fallback's failed setup counts into the reported
    // milliseconds.
    QElapsedTimer t;
    t.start();
    int outcome = icmpRoundTrip(addr, alen, SOCK_DGRAM, timeoutMs);
    if (outcome < 0)
        outcome = icmpRoundTrip(addr, alen, SOCK_RAW, timeoutMs);
    if (outcome < 0)
        outcome = tcpProbe(addr, alen, timeoutMs);
    if (outcome < 0) {
        r.status = EchoResult::Failed;
    } else if (outcome == 0) {
        r.status = EchoResult::Timeout;
    } else {
        r.status = EchoResult::Reply;
        r.milliseconds = int(t.elapsed());
    }
    return r;
}
