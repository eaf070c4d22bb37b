#pragma once

// The program block of the main program.
namespace VarnoApp {
int run(int argc, char *argv[]);
// What comes before the main window: the single-instance check, then (with a
// screen to answer on) the club name when none is stored. False: the program ends.
bool VorDemHauptfenster(bool mitBildschirm);
// SIGTERM, SIGINT and SIGHUP end the program through its event loop. The
// database client library installs handlers of its own that do not end the
// process, so this runs again after the first connection.
void FangeSignale();
}
