#include "vnsicherung.h"

#include "platform/fbservice.h"
#include "platform/seams.h"
#include "varnodatmodib.h"
#include "vnfehler.h"
#include "platform/dateiwahl.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>

namespace {
const QString kFilter = QStringLiteral("Varno-Sicherungsdatei (*.gbk)");

// While the service works the window repaints; the user's input waits, so no
// other action of the main window starts in between.
void Pumpe()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 50);
}

// The German reason of a failed service, on a line of its own below the fixed text.
QString Grund(const FbService::Result &r)
{
    const QString grund = r.error.trimmed();
    return grund.isEmpty() ? QString() : QStringLiteral("\n") + grund;
}

struct Sanduhr
{
    Sanduhr() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Sanduhr() { QApplication::restoreOverrideCursor(); }
};
}

void Datensicherung(QWidget *owner)
{
    const QString vorschlag = QStringLiteral("VarnoSicherung")
                              + Seams::get().now().date().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".gbk");
    const QString datei = Dateiwahl::speichern(owner, Einstellungen::Wahl::Datensicherung,
                                               QStringLiteral("Datensicherungs-Datei"), QString(), vorschlag, kFilter);
    if (datei.isEmpty())
        return;

    FbService::Result r;
    {
        Sanduhr sanduhr;
        r = FbService::backup(FbService::serviceName(g_DBModus, g_IPAdresse), g_Datenbank, datei, Pumpe);
    }
    if (r.ok) {
        TFormFehler::Zeige(owner, QStringLiteral("Datensicherung Meldung"),
                           QStringLiteral("Datensicherung erfolgreich durchgeführt!!!"), Qt::black, true);
        return;
    }
    SchreibeLog(QStringLiteral("Datensicherung gescheitert: ") + r.error.simplified());
    // An earlier backup of that name stays as it was; why stands below.
    TFormFehler::Zeige(owner, QStringLiteral("Datensicherung Meldung"),
                       QStringLiteral("Datensicherung konnte NICHT durchgeführt werden!!!") + Grund(r));
}

void Datenruecksicherung(QWidget *owner)
{
    const QString datei = Dateiwahl::oeffnen(owner, Einstellungen::Wahl::Datenruecksicherung, QString(), QString(), kFilter);
    if (datei.isEmpty())
        return;

    // Every dataset on the main connection goes with it; the entry database stays.
    if (DMVarnoIB) {
        DMVarnoIB->IBQSportlerVorhanden->clear();
        DMVarnoIB->IBQDisziWebo->clear();
        QSqlDatabase db = DMVarnoIB->IBDBVarno();
        if (db.isOpen()) {
            db.commit();
            db.close();
        }
    }

    FbService::Result r;
    {
        Sanduhr sanduhr;
        // The backup goes into a scratch database first: a failure leaves the
        // live database as it was.
        r = FbService::restoreSafely(g_DBModus, g_IPAdresse, datei, g_Datenbank, 8192, Pumpe);
    }
    if (r.ok) {
        TFormFehler::Zeige(owner, QStringLiteral("Datenrücksicherung Meldung"),
                           QStringLiteral("Datenrücksicherung wurde erfolgreich durchgeführt!!!"), Qt::black, true);
    } else {
        SchreibeLog(QStringLiteral("Datenrücksicherung gescheitert: ") + r.error.simplified());
        // Why it failed (another program still holds the database, say) stands below.
        TFormFehler::Zeige(owner, QStringLiteral("Datenrücksicherung Meldung"),
                           QStringLiteral("Datenrücksicherung konnte NICHT durchgeführt werden!!!") + Grund(r));
    }
    Seams::get().endProgram(0);
}
