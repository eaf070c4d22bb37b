#include "updateapp.h"

#include "varnoupdatedatmod.h"
#include "vnupdate.h"

#include "platform/dbconnect.h"
#include "platform/programmsignale.h"
#include "platform/seams.h"

#include <QApplication>
#include <QStyleFactory>

#include <ibase.h>
#include <optional>

int UpdateApp::run(int argc, char *argv[])
{
    DbConnect::prepareEnvironment();
    // Threads started with the application leave the signals to this one.
    std::optional<ProgrammSignale::Zurueckhalten> halten(std::in_place);
    QApplication app(argc, argv);
    ProgrammSignale::Fangen();
    halten.reset();
    app.setApplicationName(QStringLiteral("Varno-Update"));
    app.setApplicationDisplayName(QStringLiteral("Varno-Update"));
    if (QStyle *s = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(s);
    int rc = 0;
    {
        // The window reads the settings before the data module exists.
        VarnoUpdate::TFormVarnoUpdate w;
        if (!w.FormCreate())
            return Seams::get().endCode();
        VarnoUpdate::TDMVarnoUpdate dm;
        w.show();
        rc = app.exec();
    }
    // The database engine is shut down while the program is still whole; left
    // to the exit handlers it does not come to an end.
    fb_shutdown(5000, fb_shutrsn_app_stopped);
    return rc;
}
