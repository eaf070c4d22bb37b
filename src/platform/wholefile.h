#pragma once
#include <QIODevice>
#include <QString>
#include <memory>

// A file the program writes for the user (a backup, a PDF, an entry file, an
// export): written under a temporary name in the target's own folder and put
// in place by a rename only when it was written whole, so that a failure
// leaves the earlier file of that name as it was and no partial file behind.
// Every failure has one German reason (disk full, no right to the folder,
// folder missing).
class WholeFile
{
public:
    explicit WholeFile(const QString &target);
    // Removes the temporary file unless it was committed.
    ~WholeFile();
    WholeFile(const WholeFile &) = delete;
    WholeFile &operator=(const WholeFile &) = delete;

    QString target() const { return m_target; }
    // The temporary name in the target's folder (chosen once, not created):
    // for a writer that creates the file by its name itself (the database
    // service). Empty when the folder is not there or not writable (see reason()).
    QString tempPath();

    // Creates the temporary file and opens it for writing (see device()).
    bool open();
    // The open temporary file; a failed write is remembered and returned by
    // finish(). Buffered: small writes (a PDF's) cost no system call each.
    QIODevice *device();
    bool write(const QByteArray &data);
    // Writes what is buffered, syncs and closes the temporary file.
    bool finish();

    // Puts the temporary file in place of the target (after finish(), or after
    // a writer of tempPath() ended well). Fails when the file is not there or
    // empty.
    bool commit();
    // Removes the temporary file.
    void discard();

    // Why the last step failed, in German; empty when none did.
    QString reason() const { return m_reason; }
    // Remembers a reason of the caller's own (a writer of tempPath() that says why).
    void fail(int error);

    // The German reason of a system error number while writing target.
    static QString reasonFor(int error, const QString &target);
    // The reason a writer of target in its folder will fail before it starts
    // (folder missing, no right to write there), or empty.
    static QString folderProblem(const QString &target);
    // Reads a system error number out of a text that carries the C library's
    // description of one (what the engine's tools print), or 0.
    static int errorInText(const QString &text);

private:
    class Sink;
    QString m_target;
    QString m_temp;
    QString m_reason;
    std::unique_ptr<Sink> m_sink;
    bool m_committed = false;
};
