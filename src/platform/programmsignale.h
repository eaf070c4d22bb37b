#pragma once
#include <csignal>

// SIGTERM, SIGINT and SIGHUP end the program through its event loop, so that
// it closes its windows and databases in order. The database client library
// installs handlers of its own when it connects that do not end the process
// (and leave the engine unable to detach), so connecting installs ours again.
namespace ProgrammSignale {
void Fangen();

// Holds the three signals back in this thread (and in the threads it starts
// meanwhile, for good) while a connection is made; at the end ours are
// installed again, once the program catches them at all, and a signal that
// came meanwhile reaches them.
class Zurueckhalten
{
public:
    Zurueckhalten();
    ~Zurueckhalten();
    Zurueckhalten(const Zurueckhalten &) = delete;
    Zurueckhalten &operator=(const Zurueckhalten &) = delete;

private:
    sigset_t m_vorher;
};
}
