#include "varnoapp.h"

#include "platform/dbconnect.h"
#include "platform/memorytuning.h"
#include "platform/programmsignale.h"
#include "platform/qttranslations.h"
#include "platform/screenfit.h"
#include "platform/seams.h"
#include "varno.h"
#include "platform/einstellungen.h"
#include "scoresheets/vnvereinsdaten.h"
#include "core/varnodatmodib.h"
#include "core/vnwindowssystil.h"

#include <QApplication>
#include <QStyleFactory>

#include <ibase.h>
#include <memory>
#include <optional>

void VarnoApp::FangeSignale()
{
    ProgrammSignale::Fangen();
}

bool VarnoApp::VorDemHauptfenster(bool mitBildschirm)
{
    // A second start says so before it asks anything.
    if (!PruefeEinzelInstanz(mitBildschirm))
        return false;
    // Score sheets, entry forms and entry files carry the club's name.
    if (mitBildschirm)
        TFormVereinsname::BeimStart();
    return true;
}

int VarnoApp::run(int argc, char *argv[])
{
    MemoryTuning::install();
    DbConnect::prepareEnvironment();
    // Threads started with the application leave the signals to this one.
    std::optional<ProgrammSignale::Zurueckhalten> halten(std::in_place);
    QApplication app(argc, argv);
    FangeSignale();
    halten.reset();
    if (QStyle *s = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(s);
    app.setApplicationName(QStringLiteral("Varno 5"));
    QtTranslations::installGerman();
    ScreenFit::install(); // every window inside the screen, also on 1024 × 768

    int rc = 0;
    auto dmHalter = std::make_unique<TDMVarnoIB>();
    {
        FangeSignale();
        // Without a screen nobody can answer a message or the prompt.
        const QString platform = QGuiApplication::platformName();
        if (!VorDemHauptfenster(platform != QLatin1String("offscreen") && platform != QLatin1String("minimal"))) {
            dmHalter.reset();
            return Seams::get().endCode();
        }
        TFormVarno50 w;
        // The window may refuse to start (a second instance).
        if (!Seams::get().endRequested()) {
            // The stored window style; an unknown name keeps the current one.
            const QString stil = Einstellungen::Stil.lesen().trimmed();
            Fensterstil::Anwenden(stil.isEmpty() ? QString::fromLatin1(Fensterstil::Standard) : stil);
            w.show();
            rc = app.exec();
        }
        GibEinzelInstanzFrei();
        if (Seams::get().endRequested())
            rc = Seams::get().endCode();
    }
    // The engine shuts down (and ends every attachment) while the program is
    // still whole; a plain detach or the exit handlers can keep it spinning.
    fb_shutdown(5000, fb_shutrsn_app_stopped);
    dmHalter.reset();
    return rc;
}
