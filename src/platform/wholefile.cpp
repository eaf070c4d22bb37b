/*
 * Writes a target through a hidden temporary file in the same folder and renames it over the
 * target only after the data was written, synced and closed. tempPath chooses the name, open
 * creates it exclusively and attaches a Sink that buffers up to 64 KiB and keeps the first system
 * error. commit runs finish, checks that a regular file stands, and renames; every failure removes
 * the temporary file. reason() carries the German text that reasonFor makes of the error number.
 */
#include "wholefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The temporary file: written through a buffer of its own, every system
// error kept (QSaveFile loses one that only shows when its buffer is flushed
// at commit, and then puts the empty file in place).
class WholeFile::Sink : public QIODevice
{
public:
    // Takes over the descriptor; the destructor closes it only when finish has not.
    explicit Sink(int fd) : m_fd(fd) { m_buffer.reserve(kBuffer); }
    ~Sink() override
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool isSequential() const override { return true; }
    int error() const { return m_error; }

    // A writer that closes the device it was given (the PDF engine) ends the file.
    void close() override { finish(); }

    // Writes the rest, syncs and closes; the first error is kept.
    bool finish()
    {
        // fsync errors EINVAL and EROFS (a file system that cannot sync) are not counted, nor
        // EINTR from close. A second call finds m_fd at -1 and returns the error already kept.
        if (m_fd >= 0) {
            drain();
            if (!m_error && ::fsync(m_fd) != 0 && errno != EINVAL && errno != EROFS)
                m_error = errno;
            if (::close(m_fd) != 0 && !m_error && errno != EINTR)
                m_error = errno;
            m_fd = -1;
        }
        QIODevice::close();
        return !m_error;
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    // After an error each write returns -1. An accepted write can still fail later in drain, so
    // only finish's result tells whether the file is whole.
    qint64 writeData(const char *data, qint64 len) override
    {
        if (m_error || m_fd < 0)
            return -1;
        m_buffer.append(data, len);
        if (m_buffer.size() >= kBuffer && !drain())
            return -1;
        return len;
    }

private:
    static constexpr qsizetype kBuffer = 1 << 16;
    int m_fd;
    int m_error = 0;
    QByteArray m_buffer;

    // Loops over partial writes and retries on EINTR; a write of zero bytes is taken as a full
    // disk. The buffer is emptied even after an error; the error stays kept.
    bool drain()
    {
        const char *p = m_buffer.constData();
        qsizetype rest = m_buffer.size();
        while (rest > 0 && !m_error) {
            const ssize_t n = ::write(m_fd, p, size_t(rest));
            if (n < 0) {
                if (errno != EINTR)
                    m_error = errno;
                continue;
            }
            if (n == 0) {
                m_error = ENOSPC;
                break;
            }
            p += n;
            rest -= n;
        }
        m_buffer.clear();
        return !m_error;
    }
};

namespace {
QString folderOf(const QString &target)
{
    return QFileInfo(target).absolutePath();
}

// Eight characters drawn from 36; sizeof minus 1 leaves out the terminating zero.
QString randomSuffix()
{
    static const char zeichen[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString s;
    for (int i = 0; i < 8; ++i)
        s += QLatin1Char(zeichen[QRandomGenerator::global()->bounded(int(sizeof zeichen - 1))]);
    return s;
}
}

// Made absolute once, so the folder and the rename do not depend on a later change of the working
// directory.
WholeFile::WholeFile(const QString &target) : m_target(QFileInfo(target).absoluteFilePath()) {}

WholeFile::~WholeFile()
{
    if (!m_committed)
        discard();
}

// Example: /a/b/report.pdf gets /a/b/.report.pdf.tmp- plus eight random characters. The name is
// kept, so later calls return the same one.
QString WholeFile::tempPath()
{
    if (m_temp.isEmpty()) {
        if (const QString problem = folderProblem(m_target); !problem.isEmpty()) {
            m_reason = problem;
            return {};
        }
        // Hidden beside the target, on its file system, so the rename is atomic.
        const QFileInfo ziel(m_target);
        do
            m_temp = ziel.absolutePath() + QStringLiteral("/.") + ziel.fileName() + QStringLiteral(".tmp-") + randomSuffix();
        while (QFileInfo::exists(m_temp));
    }
    return m_temp;
}

bool WholeFile::open()
{
    m_reason.clear();
    // An EEXIST means another process took the name after the exists check: m_temp is cleared so
    // tempPath picks a new one, at most 20 times.
    for (int versuch = 0; versuch < 20; ++versuch) {
        if (tempPath().isEmpty())
            return false;
        const QByteArray name = QFile::encodeName(m_temp);
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            const int e = errno;
            m_temp.clear();
            if (e == EEXIST)
                continue;
            fail(e);
            return false;
        }
        // The new file keeps the rights of the one it replaces.
        struct stat alt{};
        // Only a regular target passes on its mode bits, special bits included; otherwise the file
        // keeps 0666 as reduced by the umask.
        if (::stat(QFile::encodeName(m_target).constData(), &alt) == 0 && S_ISREG(alt.st_mode))
            ::fchmod(fd, alt.st_mode & 07777);
        m_sink = std::make_unique<Sink>(fd);
        m_sink->open(QIODevice::WriteOnly);
        return true;
    }
    fail(EEXIST);
    return false;
}

QIODevice *WholeFile::device()
{
    return m_sink.get();
}

// A short write is a failure; a reason is set only when the sink holds a system error.
bool WholeFile::write(const QByteArray &data)
{
    if (m_sink && m_sink->write(data) == data.size())
        return true;
    if (m_sink && m_sink->error())
        fail(m_sink->error());
    return false;
}

bool WholeFile::finish()
{
    // Without a sink (a writer of tempPath) this succeeds unless a reason was already set, for
    // instance by the caller's fail().
    if (!m_sink)
        return m_reason.isEmpty();
    if (!m_sink->finish()) {
        fail(m_sink->error());
        return false;
    }
    return true;
}

bool WholeFile::commit()
{
    // No temporary name means neither open nor tempPath succeeded; ENOENT is used only when
    // nothing earlier gave a reason.
    if (m_temp.isEmpty()) {
        if (m_reason.isEmpty())
            fail(ENOENT);
        return false;
    }
    if (!finish()) {
        discard();
        return false;
    }
    const QByteArray temp = QFile::encodeName(m_temp);
    struct stat st{};
    // Only a file written by an outside writer must be non-empty; a file written through the sink
    // may be empty.
    if (::stat(temp.constData(), &st) != 0 || !S_ISREG(st.st_mode) || (!m_sink && st.st_size == 0)) {
        // A writer of its own said it was done, yet nothing whole stands.
        m_reason = QStringLiteral("Die Datei %1 wurde nicht vollständig geschrieben.")
                       .arg(QDir::toNativeSeparators(m_target));
        discard();
        return false;
    }
    // Both names lie in one folder, so the rename replaces the target in one step.
    if (std::rename(temp.constData(), QFile::encodeName(m_target).constData()) != 0) {
        fail(errno);
        discard();
        return false;
    }
    m_committed = true;
    m_sink.reset();
    return true;
}

// m_temp is not cleared; the sink's destructor closes an unfinished descriptor without syncing.
void WholeFile::discard()
{
    m_sink.reset();
    if (!m_temp.isEmpty())
        ::unlink(QFile::encodeName(m_temp).constData());
}

void WholeFile::fail(int error)
{
    m_reason = reasonFor(error, m_target);
}

QString WholeFile::reasonFor(int error, const QString &target)
{
    const QString ordner = QDir::toNativeSeparators(folderOf(target));
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("Der Datenträger ist voll.");
    case EFBIG:
        return QStringLiteral("Die Datei ist zu groß für den Datenträger.");
    case EACCES:
    case EPERM:
        return QStringLiteral("Keine Schreibberechtigung für den Ordner %1.").arg(ordner);
    case EROFS:
        return QStringLiteral("Der Ordner %1 liegt auf einem schreibgeschützten Datenträger.").arg(ordner);
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("Der Ordner %1 ist nicht vorhanden.").arg(ordner);
    case EIO:
        return QStringLiteral("Der Datenträger meldet einen Schreibfehler.");
    case EISDIR:
        return QStringLiteral("%1 ist ein Ordner.").arg(QDir::toNativeSeparators(target));
    default:
        return QStringLiteral("Die Datei %1 konnte nicht geschrieben werden (Systemfehler %2).")
            .arg(QDir::toNativeSeparators(target))
            .arg(error);
    }
}

QString WholeFile::folderProblem(const QString &target)
{
    const QString ordner = folderOf(target);
    const QFileInfo info(ordner);
    if (!info.exists() || !info.isDir())
        return reasonFor(ENOENT, target);
    // Creating and renaming in the folder need both write and search right on it.
    if (::access(QFile::encodeName(ordner).constData(), W_OK | X_OK) != 0)
        return reasonFor(errno, target);
    return {};
}

int WholeFile::errorInText(const QString &text)
{
    // strerrordesc_np gives the untranslated description; the first number in this list whose text
    // occurs wins.
    for (int e : {ENOSPC, EDQUOT, EFBIG, EROFS, EACCES, EPERM, ENOTDIR, ENOENT, EIO})
        if (const char *d = strerrordesc_np(e); d && text.contains(QString::fromLocal8Bit(d)))
            return e;
    return 0;
}
