#include "seams.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QProcess>

namespace {
Seams g_real;
Seams *g_current = &g_real;
}

Seams &Seams::get() { return *g_current; }
void Seams::install(Seams *seams) { g_current = seams ? seams : &g_real; }

int Seams::showModal(QDialog *dialog) { return dialog->exec(); }

QString Seams::openFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString Seams::saveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    return QFileDialog::getSaveFileName(parent, caption, dir, filter);
}

QString Seams::directory(QWidget *parent, const QString &caption, const QString &dir)
{
    return QFileDialog::getExistingDirectory(parent, caption, dir);
}

bool Seams::openUrl(const QUrl &url) { return QDesktopServices::openUrl(url); }

QString OeffneDatei(const QString &datei)
{
    const QString pfad = QDir::cleanPath(QFileInfo(datei).absoluteFilePath());
    if (Seams::get().openUrl(QUrl::fromLocalFile(pfad)))
        return {};
    return QDir::toNativeSeparators(pfad)
           + QStringLiteral(" kann NICHT geöffnet werden: kein Programm zum Öffnen eingerichtet (xdg-utils) !!!");
}

bool Seams::startProcess(const QString &program, const QStringList &arguments, const QString &workingDirectory)
{
    return QProcess::startDetached(program, arguments, workingDirectory);
}

EchoResult Seams::echo(const QString &host, int timeoutMs) { return IcmpEcho::echo(host, timeoutMs); }

QDateTime Seams::now() { return QDateTime::currentDateTime(); }

void Seams::endProgram(int code)
{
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
    calls.append({QStringLiteral("modal"), QString::fromLatin1(dialog->metaObject()->className()),
                  {dialog->windowTitle(), describe(dialog)}});
    const int r = onModal ? onModal(dialog) : int(mrCancel);
    dialog->setResult(r);
    return r;
}

namespace {
QString takeAnswer(QStringList &answers)
{
    return answers.isEmpty() ? QString() : answers.takeFirst();
}
}

QString RecordingSeams::openFileName(QWidget *, const QString &caption, const QString &dir, const QString &filter)
{
    calls.append({QStringLiteral("open"), caption, {dir, filter}});
    return takeAnswer(fileAnswers);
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

bool RecordingSeams::openUrl(const QUrl &url)
{
    calls.append({QStringLiteral("url"), url.toString(), {}});
    return urlAnswer;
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
