/*
 * Runs the update in a child copy of the test program. The parent sets VARNO_UPDATEKIND and
 * restarts its own executable. The child recognises its role from that variable, builds the update
 * form, data module and run under recording seams, and reports messages and halts on standard
 * output. The parent waits under a hang limit and gathers exit status, code and output into an
 * UpdateKind.
 */
#include "updatekind.h"

#include "platform/seams.h"
#include "update/updatelauf.h"
#include "update/varnoupdatedatmod.h"
#include "update/vuupdate.h"

#include <QApplication>
#include <QProcess>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace VarnoTest {

namespace {
const char *const Rolle = "VARNO_UPDATEKIND";

void schreibe(const QByteArray &b)
{
    // Written straight to the file descriptor without buffering, so the line is out before a
    // SIGKILL that may follow; a failed write is ignored.
    if (::write(STDOUT_FILENO, b.constData(), size_t(b.size())) < 0)
        return;
}
}

bool istUpdateKind()
{
    return qEnvironmentVariableIsSet(Rolle);
}

int updateKindLauf(int argc, char *argv[])
{
    QApplication app(argc, argv);
    RecordingSeams seams;
    Seams::install(&seams);
    VarnoUpdate::TFormVarnoUpdate form;
    // Exit code 100 when the form cannot be created, before any run starts.
    if (!form.FormCreate())
        return 100;
    VarnoUpdate::TDMVarnoUpdate dm;
    VarnoUpdate::UpdateLauf lauf(&dm);
    // The variable holds "point:line", or "-" when no halt is wanted; "-" splits into one part, so
    // the size check below never matches it.
    const QStringList halt = qEnvironmentVariable(Rolle).split(QLatin1Char(':'));
    lauf.Haltepunkt = [&](const QString &punkt, int zeile) {
        if (halt.size() == 2 && punkt == halt.at(0) && zeile == halt.at(1).toInt()) {
            schreibe("HALT " + punkt.toLatin1() + ':' + QByteArray::number(zeile) + '\n');
            ::raise(SIGKILL);
        }
    };
    lauf.Melde = [](const QString &, const QString &text, bool, bool) { schreibe("MELDUNG " + text.toUtf8() + '\n'); };
    return int(lauf.Starte());
}

UpdateKind starteUpdateKind(const QString &halt, qint64 dateiGrenze, int grenzeMs)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Set even without a halt, because the child knows its role only from the variable being set.
    env.insert(QString::fromLatin1(Rolle), halt.isEmpty() ? QStringLiteral("-") : halt);
    p.setProcessEnvironment(env);
    // The modifier runs in the child after fork and before exec, so the size limit binds only the
    // child.
    if (dateiGrenze > 0)
        p.setChildProcessModifier([dateiGrenze] {
            ::signal(SIGXFSZ, SIG_IGN); // EFBIG instead of the signal, as a program that copes
            const struct rlimit r = {rlim_t(dateiGrenze), rlim_t(dateiGrenze)};
            ::setrlimit(RLIMIT_FSIZE, &r);
        });
    p.start(QCoreApplication::applicationFilePath(), {});
    UpdateKind k;
    // A busy machine may take long; the limit only keeps a hanging child from blocking the suite.
    if (!p.waitForFinished(grenzeMs)) {
        k.haengt = true;
        p.kill();
        p.waitForFinished(-1);
    }
    // A kill at a halt point and a kill at the hang limit both show as CrashExit.
    k.getoetet = p.exitStatus() == QProcess::CrashExit;
    k.code = p.exitCode();
    k.ausgabe = QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError());
    return k;
}
}
