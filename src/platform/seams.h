#pragma once
#include "icmpecho.h"
#include "modalresult.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

class QDialog;
class QWidget;

// Every modal show, file choice, shell open, process start, ICMP echo, clock
// reading and program end passes here. The program uses the real one; tests
// install a RecordingSeams that records the call and answers from a script.
class Seams
{
public:
    virtual ~Seams() = default;

    virtual int showModal(QDialog *dialog);
    virtual QString openFileName(QWidget *parent, const QString &caption, const QString &dir,
                                 const QString &filter);
    // An open chooser for one kind of file: a typed name that names no file
    // finds the file of that name with ".endung" (Dateiwahl::vorhandenMitEndung).
    virtual QString openFileNameMitEndung(QWidget *parent, const QString &caption, const QString &dir,
                                          const QString &filter, const QString &endung);
    // The name as typed, without a question about overwriting (Dateiwahl
    // asks for the final name).
    virtual QString saveFileName(QWidget *parent, const QString &caption, const QString &dir,
                                 const QString &filter);
    virtual QString directory(QWidget *parent, const QString &caption, const QString &dir);
    // Hands a local file to the desktop's launcher and returns at once; done
    // runs later: true when the launcher took the file (it ended with 0),
    // false when there is none or it ended with an error.
    virtual void openUrl(const QUrl &url, std::function<void(bool)> done);
    virtual bool startProcess(const QString &program, const QStringList &arguments,
                              const QString &workingDirectory);
    virtual EchoResult echo(const QString &host, int timeoutMs);
    virtual QDateTime now();
    // Ends the program with the given code (leaves the event loop; before it
    // runs, the caller sees endRequested()).
    virtual void endProgram(int code);

    bool endRequested() const { return m_endRequested; }
    int endCode() const { return m_endCode; }

    static Seams &get();
    // Installs another implementation (not owned); nullptr restores the real one.
    static void install(Seams *seams);

protected:
    bool m_endRequested = false;
    int m_endCode = 0;
};

// Opens a local file with the program the desktop assigns to it, through the
// shell-open seam, without waiting. When no program takes it, beiFehler gets
// the German reason naming the file's full path.
void OeffneDatei(const QString &datei, std::function<void(const QString &fehler)> beiFehler);

// The recording seams of the tests.
class RecordingSeams : public Seams
{
public:
    struct Call
    {
        QString kind;      // "modal", "open", "save", "dir", "url", "process", "echo", "end"
        QString what;      // dialog class, caption, program, url, host
        QStringList detail;
        QString farbe;      // "modal": a message's text colour (#rrggbb; red: an error)
    };
    QList<Call> calls;

    // Answer of a modal show; the dialog is alive and can be read or driven.
    // Default: record and answer mrCancel.
    std::function<int(QDialog *)> onModal;
    QStringList fileAnswers;   // consumed in order by open/save/dir; empty -> ""
    bool urlAnswer = true;     // outcome handed to openUrl's done at once
    bool processAnswer = true;
    EchoResult echoAnswer;     // default: no reply
    QDateTime clock;           // invalid -> real time

    int showModal(QDialog *dialog) override;
    QString openFileName(QWidget *, const QString &caption, const QString &dir, const QString &filter) override;
    // Records an "open" call; the answer is completed as the real chooser completes a typed name.
    QString openFileNameMitEndung(QWidget *, const QString &caption, const QString &dir, const QString &filter,
                                  const QString &endung) override;
    QString saveFileName(QWidget *, const QString &caption, const QString &dir, const QString &filter) override;
    QString directory(QWidget *, const QString &caption, const QString &dir) override;
    void openUrl(const QUrl &url, std::function<void(bool)> done) override;
    bool startProcess(const QString &program, const QStringList &arguments, const QString &workingDirectory) override;
    EchoResult echo(const QString &host, int timeoutMs) override;
    QDateTime now() override;
    void endProgram(int code) override;

    QList<Call> callsOf(const QString &kind) const;
    // Texts of every label and the caption of a dialog, for assertions.
    static QString describe(QDialog *dialog);
};
