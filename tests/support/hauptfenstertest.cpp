/*
 * Runs the main-window fixture's life cycle. nimmAuf installs fresh recording seams, and
 * beantworteDialoge routes modal dialogs into the records and the answer table. verbinde or
 * starteFenster build the data module and the window, and starte activates the window, then clears
 * the records so they hold only what follows. raeumeAuf tears down in reverse order, and aufrufe
 * and anzahl read back the calls the seams recorded.
 */
#include "hauptfenstertest.h"

#include "core/vnfehler.h"
#include "platform/settingsstore.h"
#include "varnotest.h"

#include <QDir>
#include <QLabel>

void HauptfensterTest::eigenerLaufzeitordner()
{
    const QString rt = VarnoTest::scratchDir() + QStringLiteral("/runtime");
    QDir().mkpath(rt);
    // Owner-only, as a runtime folder is expected to be; once XDG_RUNTIME_DIR points here, the
    // one-instance lock is created inside it.
    QFile::setPermissions(rt, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", rt.toLocal8Bit());
}

void HauptfensterTest::nimmAuf(const QDateTime &uhr)
{
    // Replaced as a whole, so no call, clock or hook from an earlier test remains; the echo times
    // out unless a test sets another answer.
    seams = RecordingSeams();
    seams.clock = uhr;
    seams.echoAnswer.status = EchoResult::Timeout;
    antworten.clear();
    frageAntwort = mrYes;
    Seams::install(&seams);
}

void HauptfensterTest::beantworteDialoge()
{
    seams.onModal = [this](QDialog *d) {
        const QString cls = QString::fromLatin1(d->metaObject()->className());
        dialoge << cls;
        fenster << cls + QLatin1Char('|') + d->windowTitle();
        if (cls == QLatin1String("TFormFehler"))
            meldungen << d->windowTitle() + QLatin1Char('|') + static_cast<TFormFehler *>(d)->LFehler->text();
        // An entry in the table wins over the built-in cases below, the delete question included.
        if (antworten.contains(cls))
            return antworten.value(cls)(d);
        if (cls == QLatin1String("TFormLoeschAbfrage")) {
            meldungen << d->windowTitle();
            return frageAntwort;
        }
        return int(mrCancel);
    };
}

void HauptfensterTest::neueInstallation()
{
    ordner = VarnoTest::makeProgramFolder();
    SettingsStore::setGroupValue(QStringLiteral("Endpunkte"), QStringLiteral("EchoHost"), QStringLiteral("127.0.0.1"));
}

bool HauptfensterTest::verbinde()
{
    neueInstallation();
    g_Ordner = ordner;
    g_Datenbank = ordner + QStringLiteral("varno.gdb");
    g_DBModus = QStringLiteral("0");
    dm = std::make_unique<TDMVarnoIB>();
    QString fehler;
    if (!dm->VerbindeVarno(&fehler)) {
        qWarning("not connected: %s", qPrintable(fehler));
        return false;
    }
    return true;
}

void HauptfensterTest::starteFenster()
{
    if (!dm)
        dm = std::make_unique<TDMVarnoIB>();
    w = std::make_unique<TFormVarno50>();
    w->Parameter.clear();
}

bool HauptfensterTest::starte()
{
    starteFenster();
    w->FormActivate();
    // FormActivate may ask the seams to end the program, and a window in that state is of no use
    // to the test.
    if (seams.endRequested()) {
        qWarning("the activation ended the program");
        return false;
    }
    // Cleared only after activation, so the records hold what the test itself triggers.
    seams.calls.clear();
    dialoge.clear();
    fenster.clear();
    meldungen.clear();
    return true;
}

void HauptfensterTest::raeumeAuf()
{
    // The window goes before the data module it may still use, and the seams are uninstalled last.
    w.reset();
    dm.reset();
    Seams::install(nullptr);
}

QStringList HauptfensterTest::aufrufe(const QString &kind) const
{
    QStringList l;
    for (const auto &c : seams.callsOf(kind))
        l << c.what;
    return l;
}

int HauptfensterTest::anzahl(const QString &kind, const QString &what) const
{
    int n = 0;
    // An empty what counts every call of the kind; for example, two calls of one kind with
    // different what give 2 without what and 1 for either.
    for (const auto &c : seams.calls)
        if (c.kind == kind && (what.isEmpty() || c.what == what))
            ++n;
    return n;
}
