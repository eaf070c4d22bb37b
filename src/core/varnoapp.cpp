#include "varnoapp.h"

#include "platform/dbconnect.h"
#include "platform/programmsignale.h"
#include "platform/seams.h"
#include "varno.h"
#include "platform/settingsstore.h"
#include "varnodatmodib.h"
#include "vnwindowssystil.h"

#include <QApplication>
#include <QStyleFactory>

#include <ibase.h>
#include <optional>

void VarnoApp::FangeSignale()
{
    ProgrammSignale::Fangen();
}

int VarnoApp::run(int argc, char *argv[])
{
    DbConnect::prepareEnvironment();
    // Threads started with the application leave the signals to this one.
    std::optional<ProgrammSignale::Zurueckhalten> halten(std::in_place);
    QApplication app(argc, argv);
    FangeSignale();
    halten.reset();
    if (QStyle *s = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(s);
    app.setApplicationName(QStringLiteral("Varno 5"));

    int rc = 0;
    {
        TDMVarnoIB dm;
        FangeSignale();
        TFormVarno50 w;
        // The window may refuse to start (a second instance).
        if (!Seams::get().endRequested()) {
            // The stored window style; an unknown name keeps the current one.
            const QString stil = SettingsStore::value(QStringLiteral("Stil")).trimmed();
            Fensterstil::Anwenden(stil.isEmpty() ? QString::fromLatin1(Fensterstil::Standard) : stil);
            w.show();
            rc = app.exec();
        }
        if (Seams::get().endRequested())
            rc = Seams::get().endCode();
    }
    // The database engine is shut down while the program is still whole; left
    // to the exit handlers it does not come to an end.
    fb_shutdown(5000, fb_shutrsn_app_stopped);
    return rc;
}
