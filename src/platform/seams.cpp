/*
 * Sends dialogs, file choosers, desktop opens, processes, echoes, the clock and the program end
 * through one replaceable object; get returns whatever install last set, or else the real Seams.
 * The real methods call Qt and the system directly. RecordingSeams appends a Call for each request
 * and answers from its scripted fields. OeffneDatei builds on openUrl and turns a false result
 * into a message.
 */
#include "seams.h"

#include "dateiwahl.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>

namespace {
Seams g_real;
Seams *g_current = &g_real;
}

Seams &Seams::get() { return *g_current; }
// The installed object is not owned and must stay alive until another install replaces it.
void Seams::install(Seams *seams) { g_current = seams ? seams : &g_real; }

int Seams::showModal(QDialog *dialog) { return dialog->exec(); }

QString Seams::openFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString Seams::openFileNameMitEndung(QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
                                    const QString &endung)
{
    return Dateiwahl::waehleVorhandene(parent, caption, dir, filter, endung);
}

QString Seams::saveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    // The chooser asks about overwriting, for the name with its extension.
    return QFileDialog::getSaveFileName(parent, caption, dir, filter, nullptr, QFileDialog::DontConfirmOverwrite);
}

QString Seams::directory(QWidget *parent, const QString &caption, const QString &dir)
{
    return QFileDialog::getExistingDirectory(parent, caption, dir);
}

void Seams::openUrl(const QUrl &url, std::function<void(bool)> done)
{
    // An empty callback is replaced by one that does nothing, so the paths below can always call
    // done.
    if (!done)
        done = [](bool) {};
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // QDesktopServices hands the file to xdg-open and forgets it, so a desktop
    // without a program for the file type stays silent; here its exit status
    // counts.
    const QString starter = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (starter.isEmpty()) {
        done(false);
        return;
    }
    // No parent: where the launcher runs the viewer in its own process, the
    // viewer stays open when the program ends.
    auto *p = new QProcess;
    p->setProgram(starter);
    p->setArguments({url.isLocalFile() ? url.toLocalFile() : url.toString()});
    p->setStandardInputFile(QProcess::nullDevice());
    // Standard input is the null device, so the launcher never waits on the program's input; its
    // output goes to the program's own channels.
    p->setProcessChannelMode(QProcess::ForwardedChannels);
    QObject::connect(p, &QProcess::finished, p, [p, done](int code, QProcess::ExitStatus status) {
        p->deleteLater();
        // The process deletes itself once the launcher ends; only a normal exit with code 0 counts
        // as success.
        done(status == QProcess::NormalExit && code == 0);
    });
    QObject::connect(p, &QProcess::errorOccurred, p, [p, done](QProcess::ProcessError e) {
        // Other errors are followed by finished, which already reports and deletes, so handling
        // them here would call done twice.
        if (e != QProcess::FailedToStart)
            return; // a crash ends in finished() as well
        p->deleteLater();
        done(false);
    });
    p->start();
#else
    done(QDesktopServices::openUrl(url));
#endif
}

void OeffneDatei(const QString &datei, std::function<void(const QString &fehler)> beiFehler)
{
    const QString pfad = QDir::cleanPath(QFileInfo(datei).absoluteFilePath());
    Seams::get().openUrl(QUrl::fromLocalFile(pfad), [pfad, beiFehler](bool ok) {
        if (!ok && beiFehler)
            beiFehler(QDir::toNativeSeparators(pfad)
                      + QStringLiteral(" kann NICHT geöffnet werden: kein Programm zum Öffnen eingerichtet !!!"));
    });
}

bool Seams::startProcess(const QString &program, const QStringList &arguments, const QString &workingDirectory)
{
    return QProcess::startDetached(program, arguments, workingDirectory);
}

EchoResult Seams::echo(const QString &host, int timeoutMs) { return IcmpEcho::echo(host, timeoutMs); }

QDateTime Seams::now() { return QDateTime::currentDateTime(); }

void Seams::endProgram(int code)
{
    // The flag and code are set before exit, so code that runs on after this call can check
    // endRequested.
    m_endRequested = true;
    m_endCode = code;
    QCoreApplication::exit(code);
}

// --- recording ---

QString RecordingSeams::describe(QDialog *dialog)
{
    QStringList parts{dialog->windowTitle()};
    for (QLabel *l : dialog->findChildren<QLabel *>())
        if (!l->text().isEmpty())
            parts << l->text();
    return parts.join(QLatin1Char('|'));
}

int RecordingSeams::showModal(QDialog *dialog)
{
    Call call{QStringLiteral("modal"), QString::fromLatin1(dialog->metaObject()->className()),
              {dialog->windowTitle(), describe(dialog)}, {}};
    // A message with an LFehler label also records that label's text colour.
    if (auto *text = dialog->findChild<QLabel *>(QStringLiteral("LFehler")))
        call.farbe = text->palette().color(QPalette::WindowText).name();
    calls.append(call);
    const int r = onModal ? onModal(dialog) : int(mrCancel);
    // The result is also set on the dialog, so code that reads dialog->result() sees the same
    // answer.
    dialog->setResult(r);
    return r;
}

namespace {
QString takeAnswer(QStringList &answers)
{
    // Answers are used in order; once they run out, each chooser returns an empty string, as a
    // cancelled chooser does.
    return answers.isEmpty() ? QString() : answers.takeFirst();
}
}

QString RecordingSeams::openFileName(QWidget *, const QString &caption, const QString &dir, const QString &filter)
{
    calls.append({QStringLiteral("open"), caption, {dir, filter}});
    return takeAnswer(fileAnswers);
}

QString RecordingSeams::openFileNameMitEndung(QWidget *, const QString &caption, const QString &dir,
                                             const QString &filter, const QString &endung)
{
    calls.append({QStringLiteral("open"), caption, {dir, filter}});
    return Dateiwahl::vorhandenMitEndung(takeAnswer(fileAnswers), endung);
}

QString RecordingSeams::saveFileName(QWidget *, const QString &caption, const QString &dir, const QString &filter)
{
    calls.append({QStringLiteral("save"), caption, {dir, filter}});
    return takeAnswer(fileAnswers);
}

QString RecordingSeams::directory(QWidget *, const QString &caption, const QString &dir)
{
    calls.append({QStringLiteral("dir"), caption, {dir}});
    return takeAnswer(fileAnswers);
}

void RecordingSeams::openUrl(const QUrl &url, std::function<void(bool)> done)
{
    calls.append({QStringLiteral("url"), url.toString(), {}});
    // Unlike the real seam, done runs before openUrl returns.
    if (done)
        done(urlAnswer);
}

bool RecordingSeams::startProcess(const QString &program, const QStringList &arguments, const QString &workingDirectory)
{
    calls.append({QStringLiteral("process"), program, QStringList(arguments) << workingDirectory});
    return processAnswer;
}

EchoResult RecordingSeams::echo(const QString &host, int timeoutMs)
{
    calls.append({QStringLiteral("echo"), host, {QString::number(timeoutMs)}});
    return echoAnswer;
}

QDateTime RecordingSeams::now()
{
    return clock.isValid() ? clock : QDateTime::currentDateTime();
}

void RecordingSeams::endProgram(int code)
{
    calls.append({QStringLiteral("end"), QString::number(code), {}});
    // The event loop is not left; only the call, the flag and the code are recorded.
    m_endRequested = true;
    m_endCode = code;
}

QList<RecordingSeams::Call> RecordingSeams::callsOf(const QString &kind) const
{
    QList<Call> out;
    for (const Call &c : calls)
        if (c.kind == kind)
            out << c;
    return out;
}
