#include "updateapp.h"

#include "varnoupdatedatmod.h"
#include "vnupdate.h"

#include "platform/dbconnect.h"
#include "platform/qttranslations.h"
#include "platform/seams.h"

#include <QApplication>
#include <QStyleFactory>

int UpdateApp::run(int argc, char *argv[])
{
    DbConnect::prepareEnvironment();
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Varno-Update"));
    app.setApplicationDisplayName(QStringLiteral("Varno-Update"));
    QtTranslations::installGerman();
    if (QStyle *s = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(s);
    // The window reads the settings before the data module exists.
    VarnoUpdate::TFormVarnoUpdate w;
    if (!w.FormCreate())
        return Seams::get().endCode();
    VarnoUpdate::TDMVarnoUpdate dm;
    w.show();
    return app.exec();
}
