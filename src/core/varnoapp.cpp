#include "varnoapp.h"

#include "platform/dbconnect.h"

#include <QApplication>
#include <QMainWindow>

int VarnoApp::run(int argc, char *argv[])
{
    DbConnect::prepareEnvironment();
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Varno 5"));
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("Varno 5"));
    w.show();
    return app.exec();
}
