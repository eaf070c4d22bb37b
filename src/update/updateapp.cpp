#include "updateapp.h"

#include "varnoupdatedatmod.h"
#include "vuupdate.h"

#include "platform/dbconnect.h"
#include "platform/qttranslations.h"
#include "platform/screenfit.h"
#include "platform/programmsignale.h"
#include "platform/seams.h"

#include <QApplication>

#include <memory>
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
    QtTranslations::installGerman();
    ScreenFit::install(); // every window inside the screen, also on 1024 × 768
    if (QStyle *s = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(s);
    int rc = 0;
    std::unique_ptr<VarnoUpdate::TDMVarnoUpdate> dm;
    {
        // The window reads the settings before the data module exists.
        VarnoUpdate::TFormVarnoUpdate w;
        if (!w.FormCreate())
            return Seams::get().endCode();
        dm = std::make_unique<VarnoUpdate::TDMVarnoUpdate>();
        w.show();
        rc = app.exec();
    }
    // The engine shuts down (and ends every attachment) while the program is
    // still whole; a plain detach or the exit handlers can keep it spinning.
    fb_shutdown(5000, fb_shutrsn_app_stopped);
    dm.reset();
    return rc;
}
