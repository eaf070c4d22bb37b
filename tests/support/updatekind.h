#pragma once
// One update run in a process of its own: the test program started again in
// its child role, on the settings and database of the parent (they come with
// the environment). The child runs the real update run with recording seams;
// every message goes to its standard output as "MELDUNG <text>" and its exit
// code is the run's result.
#include "varnotest.h"

#include <QString>

namespace VarnoTest {

struct UpdateKind
{
    bool getoetet = false; // died by a signal (a halt point, or the hang limit)
    bool haengt = false;   // still running at the hang limit, killed
    int code = -1;         // the run's result (UpdateLauf::Ergebnis)
    QString ausgabe;       // standard output and error
};

// Is this process the child? Then main() returns updateKindLauf().
bool istUpdateKind();
int updateKindLauf(int argc, char *argv[]);

// Starts the child and waits for it. halt "point:line" kills it by SIGKILL
// at that halt point of the run; dateiGrenze limits the size of every file
// it writes (RLIMIT_FSIZE). A child still running after grenzeMs is taken
// for hanging and killed (a guard, not a measure of speed).
UpdateKind starteUpdateKind(const QString &halt = QString(), qint64 dateiGrenze = 0, int grenzeMs = 600000);
}

// The main() of a test program that starts update runs in its child role.
#define VARNO_TEST_MAIN_MIT_UPDATEKIND(TestObject)                                                 \
    VARNO_TEST_MAIN_MIT(TestObject, if (VarnoTest::istUpdateKind()) return VarnoTest::updateKindLauf(argc, argv), \
                        (void)0)
