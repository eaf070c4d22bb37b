#include "updateapp.h"

#include "platform/dbconnect.h"

#include <QApplication>
#include <QMainWindow>

int UpdateApp::run(int argc, char *argv[])
{
    DbConnect::prepareEnvironment();
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Varno-Update"));
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("Varno-Update"));
    w.show();
    return app.exec();
}
