#include "varnoapp.h"

#include "platform/dbconnect.h"
#include "platform/qttranslations.h"
#include "platform/seams.h"
#include "varno.h"
#include "platform/settingsstore.h"
#include "scoresheets/vnvereinsdaten.h"
#include "core/varnodatmodib.h"
#include "core/vnwindowssystil.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QStyleFactory>

#include <csignal>
#include <memory>
#include <ibase.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int g_signalFd[2] = {-1, -1};

void signalHandler(int)
{
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(g_signalFd[0], &c, 1);
}
}

void VarnoApp::FangeSignale()
{
    if (!QCoreApplication::instance())
        return;
    if (g_signalFd[0] < 0) {
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalFd) != 0)
            return;
        auto *n = new QSocketNotifier(g_signalFd[1], QSocketNotifier::Read, QCoreApplication::instance());
        QObject::connect(n, &QSocketNotifier::activated, n, [] {
            char c = 0;
            [[maybe_unused]] const auto r = ::read(g_signalFd[1], &c, 1);
            QCoreApplication::quit();
        });
    }
    struct sigaction sa = {};
    sa.sa_handler = signalHandler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(sig, &sa, nullptr);
}

int VarnoApp::run(int argc, char *argv[])
{
    DbConnect::prepareEnvironment();
    QApplication app(argc, argv);
    if (QStyle *s = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(s);
    app.setApplicationName(QStringLiteral("Varno 5"));
    QtTranslations::installGerman();

    int rc = 0;
    auto dmHalter = std::make_unique<TDMVarnoIB>();
    {
        FangeSignale();
        // Score sheets, entry forms and entry files carry the club's name.
        // Without a screen nobody can answer the prompt.
        const QString platform = QGuiApplication::platformName();
        if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal"))
            TFormVereinsname::BeimStart();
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
    // The engine shuts down (and ends every attachment) while the program is
    // still whole; a plain detach or the exit handlers can keep it spinning.
    fb_shutdown(5000, fb_shutrsn_app_stopped);
    dmHalter.reset();
    return rc;
}
