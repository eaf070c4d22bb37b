#pragma once
// Shared pieces of the test programs: a private environment per process, fresh
// embedded databases, a program folder, and the Firebird server of the test run.
#include <QApplication>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

class DbFehler;
class TFormDrucken;

namespace VarnoTest {

// The data units' tests plant faults; this one makes a trigger raise.
inline const QString ProbeAusnahme = QStringLiteral("create exception e_probe 'Probe verweigert'");
// A data unit's refusal under a planted fault: one error with a German text
// (the trigger's own text where the fault raises one) and no transaction left
// open on db. Empty when all holds, else what did not.
QString pruefeVerweigerung(QSqlDatabase db, const DbFehler &e, const QStringList &stoerung);

// Sets the process environment before anything touches Firebird or the
// settings: private lock folder, private settings file, loopback guard, offscreen.
void initEnvironment();

// Before the application exists: on the offscreen platform, one screen of
// this size (the platform's own is 800 × 600).
void offscreenBildschirm(int breite, int hoehe, int dpr = 1);

// Folder of this test process (removed at exit).
QString scratchDir();

// Typed file names with a dot that is no extension ("e.V.", "St. Georgen",
// "2. Lauf"), one ending with the extension in capitals and one with another
// extension, each with the name a save chooser for `endung` (no dot) writes.
struct NameMitPunkt
{
    const char *fall; // data tag
    QString getippt;
    QString datei;
};
QList<NameMitPunkt> namenMitPunkt(const QString &endung);

// The print dialog of a club with its responsible person (Jörn Brakel,
// meldung@example.org) and federation (BAD), the competition filled in
// ("Pokal", 12.09.2030, Brakel, "RV Brakel"), no sheet marked; null when it
// does not open.
std::unique_ptr<TFormDrucken> druckdialogEinesVereins(QSqlDatabase db);

// A fresh main database (DDL + seed) at the given path; copied from a template
// made once per process. Returns false with a message on failure.
bool createMainDatabase(const QString &path, QString *error = nullptr);
bool createEntryDatabase(const QString &path, QString *error = nullptr);

// A new program folder (ends in "/") with a fresh varno.gdb and the built
// executables copied in; the settings store points at it.
QString makeProgramFolder(bool withDatabase = true, bool withPrograms = true);
// The data module's connections closed and the settings pointed at a fresh
// program folder with its own local database (not yet connected).
void neuesProgramm();

// The report templates as the installation puts them into the program folder,
// installed into this process's folder (ends in "/"): what the program
// writes there never reaches the source tree.
QString reportsCopy();
// The version a template file carries in its Report element, read here.
QString templateVersion(const QString &path);

// Opens a named connection to an embedded database file.
QSqlDatabase openEmbedded(const QString &path, const QString &connection);

// "host:port" of the Firebird server started for the tests, or empty.
QString serverAddress();

// This process is a run without a media back end (see runWithoutMediaBackEnd).
bool withoutMediaBackEnd();
// Runs one test function of this test program again in a process of its own
// whose GStreamer finds no plugins at all; true when it passed.
bool runWithoutMediaBackEnd(const char *testFunction);

// Runs one test function of this test program again from a link to it in a
// folder whose name has capitals and a blank ("Varno Programm"), so that a
// path the program shows changed (lower-cased) shows; true when it passed.
bool runFromMixedCaseFolder(const char *testFunction);

// A sound output of this process's own: a PulseAudio daemon with one null sink,
// reached through the PULSE_SERVER every test process is given (no daemon
// there unless started). Call before anything asks for audio devices.
// Returns false with the daemon's words on failure.
bool startAudioOutput(QString *error = nullptr);
// This process is a run without a sound output (see runWithoutAudioOutput).
bool withoutAudioOutput();
// Runs one test function of this test program again in a process of its own
// that starts no sound output; true when it passed.
bool runWithoutAudioOutput(const char *testFunction);
// A playable WAV: mono 16-bit PCM at 8 kHz, a tone of this many milliseconds.
QByteArray wavTone(int milliseconds);

// Root reads every file, so a case about missing rights runs as the
// unprivileged user "nobody" when the tests run as root: one test function
// ("function" or "function:row") of this program again in a process of that
// user, with its own scratch folder and the extra environment; the program
// and the engine configuration run from copies that user can reach. True
// when it passed; output gets what it printed.
bool runUnprivileged(const QString &testFunction, const QProcessEnvironment &extra, QString *output);
// A folder of this process that such a process can enter and read (files for
// it go here); created on first use, removed at exit.
QString sharedDir();

// A small file system of its own (a tmpfs of kb kilobytes) at a new folder of
// this process, for a full disk; empty when mounting is not permitted here
// (not root). Unmounted by lassePlatte, else when the process ends.
QString kleinePlatte(qint64 kb);
void lassePlatte(const QString &platte);
// Fills the file system of ordner with the file "fueller" there until at
// most frei bytes are left; false when that did not work.
bool fuelleBis(const QString &ordner, qint64 frei);
// The files of a folder, hidden ones too (a temporary file left behind).
QStringList dateienIn(const QString &ordner);

// Runs one statement; an error fails the running test function, and the
// function goes on (check QTest::currentTestFailed() where that matters).
void exec(QSqlDatabase db, const QString &sql, const QVariantList &params = {});
// First column of the first row of a query, or an invalid value.
QVariant scalar(QSqlDatabase db, const QString &sql, const QVariantList &params = {});
// Puts the catalogue's exercises of these numbers (valid on 01.01.2025) on the
// sheet at positions 1, 2, ...; the first number the catalogue lacks, or empty.
QString uebungenEinfuegen(QSqlDatabase db, const QString &webo, const QStringList &nummern);
// Gives a command the way a user does who meets another user's lock: the
// program refuses it with the lock-conflict reason and never tries again by
// itself, so the user gives it once more. Empty when it went through; else
// the reason of a refusal that was no lock conflict, or of one that did not end.
QString wieEinNutzer(const std::function<bool(QString *grund)> &befehl);
}

// The main() of a test program: vorher runs first (before anything is set
// up), dann after the test environment is in place.
#define VARNO_TEST_MAIN_MIT(TestObject, vorher, dann)                                              \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        vorher;                                                                                    \
        VarnoTest::initEnvironment();                                                              \
        dann;                                                                                      \
        QApplication app(argc, argv);                                                              \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                   \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }

// The same on a screen of the given size (see offscreenBildschirm).
#define VARNO_TEST_MAIN_BILDSCHIRM(TestObject, breite, hoehe)                                      \
    VARNO_TEST_MAIN_MIT(TestObject, (void)0, VarnoTest::offscreenBildschirm(breite, hoehe))

#define VARNO_TEST_MAIN(TestObject) VARNO_TEST_MAIN_MIT(TestObject, (void)0, (void)0)
