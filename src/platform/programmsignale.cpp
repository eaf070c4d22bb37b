/*
 * Routes SIGTERM, SIGINT and SIGHUP into the event loop. The handler only writes a byte into a
 * socket pair; a notifier on the other end reads it and calls quit. Zurueckhalten blocks the three
 * signals while a connection is made, reinstalls the handlers if Fangen ran before, and then
 * restores the old mask, so a pending signal reaches those handlers.
 */
#include "programmsignale.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int g_signalFd[2] = {-1, -1};
bool g_gefangen = false;

void signalHandler(int)
{
    const char c = 1;
    // write is async-signal-safe, so the handler never calls into Qt.
    [[maybe_unused]] const auto n = ::write(g_signalFd[0], &c, 1);
}
}

void ProgrammSignale::Fangen()
{
    if (!QCoreApplication::instance())
        return;
    g_gefangen = true;
    // The socket pair and the notifier are made only once; later calls only install the handlers
    // again.
    if (g_signalFd[0] < 0) {
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalFd) != 0)
            return;
        auto *n = new QSocketNotifier(g_signalFd[1], QSocketNotifier::Read, QCoreApplication::instance());
        QObject::connect(n, &QSocketNotifier::activated, n, [] {
            char c = 0;
            [[maybe_unused]] const auto r = ::read(g_signalFd[1], &c, 1);
            QCoreApplication::quit();
        });
    }
    struct sigaction sa = {};
    sa.sa_handler = signalHandler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(sig, &sa, nullptr);
}

namespace {
sigset_t dieDrei()
{
    sigset_t s;
    sigemptyset(&s);
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&s, sig);
    return s;
}
}

ProgrammSignale::Zurueckhalten::Zurueckhalten()
{
    const sigset_t drei = dieDrei();
    ::pthread_sigmask(SIG_BLOCK, &drei, &m_vorher);
}

ProgrammSignale::Zurueckhalten::~Zurueckhalten()
{
    if (g_gefangen)
        Fangen();
    ::pthread_sigmask(SIG_SETMASK, &m_vorher, nullptr);
}
