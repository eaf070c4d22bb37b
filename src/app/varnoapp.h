#pragma once

// The program block of the main program.
namespace VarnoApp {
int run(int argc, char *argv[]);
// SIGTERM, SIGINT and SIGHUP end the program through its event loop. The
// database client library installs handlers of its own that do not end the
// process, so this runs again after the first connection.
void FangeSignale();
}
