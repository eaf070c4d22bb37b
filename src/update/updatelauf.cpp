/*
 * Runs an update from the update folder: it reads the instruction file varno.txt, checks that the
 * run can finish (log, folders, disk space, database version), then carries out each line in
 * order. Each line is one of four kinds: start a program, copy a file, run a migration statement,
 * or import a catalogue. The line's effect and its entry in the database's update journal commit
 * in one transaction, so a run that was cut off or failed resumes at the lines not yet entered.
 * m_version carries the database version the run has reached and gates every sql and import line.
 * Fehlerfrei, Komplett and Angehalten collect the run's outcome, and the optional callbacks
 * (Melde, Schritt, Status, Haltepunkt and the progress hooks) report it. The file helpers copy
 * through a temporary name and a rename, number backups, and end running copies of the program
 * through /proc.
 */
#include "updatelauf.h"

#include "platform/dberror.h"
#include "sqldialekt.h"
#include "uebungimport.h"
#include "updatedaten.h"
#include "updatedateien.h"
#include "updateglobals.h"
#include "updatelog.h"
#include "varnoupdatedatmod.h"

#include "platform/fileversion.h"
#include "platform/megabyte.h"
#include "platform/seams.h"
#include "platform/settingsstore.h"
#include "platform/fbanweisung.h"
#include "platform/updatejournal.h"
#include "report/reportfile.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QStorageInfo>
#include <QTemporaryFile>
#include <QSet>
#include <QSqlError>
#include <QSysInfo>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace VarnoUpdate {

namespace {
// Caption of the messages about the run as a whole.
const QString kMeldung = QStringLiteral("Varno-Update Meldung");
// The reason a line gets when its commit's answer was lost and the journal could not be read
// afterwards to show whether the line took effect.
const QString kUnbekannt = QStringLiteral("Ob die Zeile ausgeführt wurde, ist unbekannt: die Antwort der Datenbank "
                                          "ging verloren.");

// The German reason of a refusal: the cause the system named (a full disk)
// or the database's reason for the error.
QString datenbankGrund(const DbFehler &f, const QString &englisch)
{
    // A text the system cause mapping recognises, such as "No space left on device", gives the
    // full-disk sentence. Only when nothing matches does the DbFehler's own text or the generic
    // refusal follow.
    const QString grund = DatenbankGrund(englisch);
    if (!grund.isEmpty())
        return grund;
    // The englisch argument feeds only the cause match above; the fallback shows f's own text, not
    // englisch.
    return f.vorhanden() ? f.text() : QStringLiteral("Die Datenbank hat die Änderung abgelehnt.");
}

// An unfinished run of an older update program, whose journal names its
// done lines only by their numbers in its own instruction file.
const QString kFremdesUpdate = QStringLiteral(
    "Ein früheres Update wurde NICHT beendet. Sein Update-Journal nennt die ausgeführten Zeilen nur mit ihrer "
    "Nummer in seiner eigenen varno.txt; diese varno.txt kann es deshalb NICHT fortsetzen, ohne eine Zeile doppelt "
    "auszuführen oder eine offene auszulassen. Es wurde keine Zeile ausgeführt.\n"
    "Beendet wird es mit der varno.txt, mit der es begonnen wurde (das Update-Paket jenes Updates erneut "
    "einspielen und das Update starten), oder indem die Datensicherung von vor jenem Update zurückgesichert und "
    "danach dieses Update gestartet wird. Bitte wenden Sie sich an Jörn-Wilm Brakel !!!");

// The installed main program: its version is compared with the update's, it is ended before its
// file is replaced, and it is the source of varno5bak and the target of its restore.
QString programmDatei() { return g_Ordner + QStringLiteral("varno5"); }

// Three whole numbers a.b.c, or false.
bool dreiZahlen(const QString &v, int out[3])
{
    const QStringList teile = v.trimmed().split(QLatin1Char('.'));
    if (teile.size() != 3)
        return false;
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        out[i] = teile.at(i).trimmed().toInt(&ok);
        if (!ok || out[i] < 0)
            return false;
    }
    return true;
}

// Inside the folder (both cleaned, absolute).
bool liegtIn(const QString &pfad, const QString &ordner)
{
    // The trailing slash keeps "/opt/varno2/x" from counting as inside "/opt/varno", and the
    // folder itself does not count as inside. cleanPath folds "..", so "update/../../bin/sh" is
    // judged by where it ends up.
    const QString o = QDir::cleanPath(QFileInfo(ordner).absoluteFilePath()) + QLatin1Char('/');
    const QString p = QDir::cleanPath(QFileInfo(pfad).absoluteFilePath());
    return p.startsWith(o);
}

bool prozessLebt(pid_t pid)
{
    // Signal 0 only tests the process; any error (no such process, or no right to signal it)
    // counts as ended.
    if (::kill(pid, 0) != 0)
        return false;
    // A child not yet reaped is gone for our purpose.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    // A process whose /proc entry cannot be read counts as ended.
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray s = stat.readAll();
    // The command name in parentheses may itself contain ')', so the last one is taken; the state
    // letter stands two characters after it, past the space.
    const qsizetype klammer = s.lastIndexOf(')');
    // 'Z' is a zombie: it has exited and only waits to be reaped, so it counts as ended. A line
    // too short to hold the state counts as alive.
    return !(klammer >= 0 && klammer + 2 < s.size() && s.at(klammer + 2) == 'Z');
}

// Polls every 20 ms; true as soon as the process is gone, false once ms have passed with it still
// alive. With ms = 2000 that is roughly a hundred checks.
bool warteAufEnde(pid_t pid, int ms)
{
    // The timer is started before the first check, so the first check itself counts toward ms.
    QElapsedTimer t;
    t.start();
    while (prozessLebt(pid)) {
        if (t.elapsed() >= ms)
            return false;
        QThread::msleep(20);
    }
    return true;
}
}

QList<int> LeseDateiversion(const QString &Datei)
{
    const QString v = FileVersion::read(Datei);
    if (v.isEmpty())
        return {};
    QList<int> zahlen;
    // The list keeps as many parts as the text has; HoleVersionsnummer accepts only four.
    for (const QString &t : v.split(QLatin1Char('.')))
        zahlen << (t.toInt() & 0xffff);
    return zahlen;
}

// Turns a four-part file version into one comparable number. Any other part count gives 0, so in
// Starte a program without a readable version is older than any versioned one.
qint64 HoleVersionsnummer(const QString &Datei)
{
    const QList<int> v = LeseDateiversion(Datei);
    if (v.size() != 4)
        return 0;
    return qint64(v[0]) * 1000000 + qint64(v[1]) * 10000 + qint64(v[2]) * 100 + v[3];
}

QString HoleVersionstext(const QString &Datei)
{
    return FileVersion::read(Datei);
}

// True when the database version is at least the required one. Both texts must be three whole
// numbers; if either is not, the version counts as too old.
bool VersionAusreichend(const QString &Vorhanden, const QString &Benoetigt)
{
    int v[3], b[3];
    if (!dreiZahlen(Vorhanden, v) || !dreiZahlen(Benoetigt, b))
        return false;
    // The first part that differs decides: "5.10.0" against "5.9.7" stops at 10 > 9 and is enough.
    // Equal versions fall through to true.
    for (int i = 0; i < 3; ++i)
        if (v[i] != b[i])
            return v[i] > b[i];
    return true;
}

// Finds a file by name in a folder, ignoring case, as a folder of Windows-named files needs.
// ordner must end in "/" because the name is appended directly.
QString FindeDatei(const QString &ordner, const QString &name)
{
    QDir dir(ordner);
    // The exact spelling is tried first; only when it is missing are the entries (hidden ones
    // included) searched without regard to case, and the first match found wins.
    if (!name.isEmpty() && !dir.exists(name)) {
        const QStringList eintraege = dir.entryList(QDir::Files | QDir::Hidden);
        for (const QString &e : eintraege)
            if (e.compare(name, Qt::CaseInsensitive) == 0)
                return ordner + e;
    }
    // With no match the path is built from the name as given, so a caller gets a path it can
    // create. An empty name gives the folder itself.
    return ordner + name;
}

// A bare file name: with no separator, ".", ".." or NUL it stays inside whatever folder it is
// joined to.
bool DateinameZulaessig(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
           && !name.contains(QChar(0));
}

// On failure *fehlerNr (when given) receives the errno-style cause that SchreibGrund turns into a
// sentence; on success it is left as it was. A source that is no regular file fails with ENOENT.
bool KopiereDatei(const QString &quelle, const QString &ziel, int *fehlerNr)
{
    int nr = 0;
    // Every failure path ends here, so the cause is stored exactly once, at the point it arose.
    const auto scheitert = [&](int e) {
        nr = e;
        if (fehlerNr)
            *fehlerNr = nr;
        return false;
    };
    const QFileInfo qi(quelle);
    // Directories and missing sources are refused before anything in the target folder is touched.
    if (!qi.isFile())
        return scheitert(ENOENT);
    // Written under a name of its own and renamed over the target, so the
    // target is either the old or the whole new file; every write is checked,
    // so a full disk shows as such.
    const QString tmp = ziel + QStringLiteral(".varnoupdate-neu");
    // The temporary file sits next to the target, so the final rename stays within one file
    // system. A leftover from a copy cut off earlier is removed first.
    const QByteArray tmpName = QFile::encodeName(tmp);
    ::unlink(tmpName.constData());
    // O_CLOEXEC keeps the descriptors out of programs the run starts later.
    const int ein = ::open(QFile::encodeName(quelle).constData(), O_RDONLY | O_CLOEXEC);
    if (ein < 0)
        return scheitert(errno);
    const int aus = ::open(tmpName.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (aus < 0) {
        const int e = errno;
        ::close(ein);
        return scheitert(e);
    }
    int e = 0;
    // The copy keeps the source's rights (a program stays executable) and is writable by its owner.
    struct stat st;
    // Masking with 07777 carries the permission bits, setuid, setgid and sticky included, but not
    // the file type. If this step fails, e is set and the copy loop below is skipped.
    if (::fstat(ein, &st) != 0 || ::fchmod(aus, (st.st_mode & 07777) | S_IWUSR) != 0)
        e = errno;
    // 64 KiB per read; a read of 0 bytes marks the end of the source.
    char puffer[1 << 16];
    while (!e) {
        // A read or write interrupted by a signal is retried rather than counted as a failure.
        const ssize_t n = ::read(ein, puffer, sizeof puffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            e = errno;
            break;
        }
        if (n == 0)
            break;
        // write may take fewer bytes than asked, for example on a nearly full disk; the loop goes
        // on from where it stopped until the whole chunk is written or an error shows.
        for (ssize_t geschrieben = 0; geschrieben < n;) {
            const ssize_t w = ::write(aus, puffer + geschrieben, size_t(n - geschrieben));
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                e = errno;
                break;
            }
            geschrieben += w;
        }
        if (e)
            break;
    }
    // Windows kept the time of a copied file; the backups rely on it.
    const qint64 ms = qi.lastModified().toMSecsSinceEpoch();
    // Only the modification time is set; UTIME_OMIT leaves the access time alone. ms = 12345 gives
    // 12 s and 345000000 ns. SichereDatei compares these times to recognise an unchanged file.
    struct timespec zeiten[2];
    zeiten[0].tv_sec = 0;
    zeiten[0].tv_nsec = UTIME_OMIT;
    zeiten[1].tv_sec = time_t(ms / 1000);
    zeiten[1].tv_nsec = long(ms % 1000) * 1000000L;
    if (!e && ::futimens(aus, zeiten) != 0)
        e = errno;
    // The data reaches the disk before the rename, so the target name never points at a file whose
    // contents were still unwritten.
    if (!e && ::fsync(aus) != 0)
        e = errno;
    // close can report a write error held back until then; it counts only when nothing failed
    // before.
    if (::close(aus) != 0 && !e)
        e = errno;
    ::close(ein);
    if (e) {
        ::unlink(tmpName.constData());
        return scheitert(e);
    }
    std::error_code ec;
    // The rename replaces an existing target in one step. On failure the temporary file is removed
    // and the error code of the rename is passed on.
    std::filesystem::rename(tmpName.toStdString(), QFile::encodeName(ziel).toStdString(), ec);
    if (ec) {
        ::unlink(tmpName.constData());
        return scheitert(ec.value());
    }
    return true;
}

// False when either file cannot be opened or the sizes differ. Two empty files are equal because
// the loop never runs.
bool GleicherInhalt(const QString &a, const QString &b)
{
    QFile fa(a), fb(b);
    // Comparing sizes first settles most differing files without reading them.
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size())
        return false;
    while (!fa.atEnd()) {
        const QByteArray x = fa.read(1 << 16);
        // An empty read before the end counts as a failed read, so unequal.
        if (x.isEmpty() || x != fb.read(x.size()))
            return false;
    }
    // Reached only when every 64 KiB chunk of a matched that of b.
    return true;
}

// Maps the errno of a failed copy to a German sentence naming the folder, e.g. ENOSPC with
// "/opt/varno/" gives "Der Datenträger von /opt/varno/ ist voll.". Other codes give an empty text,
// so callers add nothing.
QString SchreibGrund(int fehlerNr, const QString &ordner)
{
    switch (fehlerNr) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("Der Datenträger von ") + ordner + QStringLiteral(" ist voll.");
    case EACCES:
    case EPERM:
    case EROFS:
        return QStringLiteral("Der Ordner ") + ordner + QStringLiteral(" ist NICHT beschreibbar.");
    case EFBIG:
        return QStringLiteral("Die Datei ist größer, als das System in ") + ordner + QStringLiteral(" erlaubt.");
    default:
        return {};
    }
}

// Recognises a full disk or an oversized file in the database's error text and gives the German
// reason; anything else gives an empty text, and callers then choose their own words.
QString DatenbankGrund(const QString &fehlerText)
{
    // The engine passes the system's text, in English or in the locale's language.
    const auto enthaelt = [&](int e, const char *englisch) {
        // Each cause is matched by the system's text for the errno in the current locale and by
        // the fixed English phrase, ignoring case.
        return fehlerText.contains(QString::fromLocal8Bit(::strerror(e)), Qt::CaseInsensitive)
               || fehlerText.contains(QLatin1String(englisch), Qt::CaseInsensitive);
    };
    // A full disk is checked before a file that is too large, so a text naming both gets the
    // full-disk reason.
    if (fehlerText.contains(DbError::reason(DbError::Kind::DiskFull)) || enthaelt(ENOSPC, "No space left on device")
        || enthaelt(EDQUOT, "Disk quota exceeded"))
        return QStringLiteral("Der Datenträger der Datenbank ist voll.");
    if (fehlerText.contains(DbError::reason(DbError::Kind::FileTooLarge)) || enthaelt(EFBIG, "File too large"))
        return DbError::reason(DbError::Kind::FileTooLarge);
    return {};
}

// Backup name of a file in backup/ under the program folder, numbered by k.
QString SicherungsName(const QString &Datei, int k)
{
    // The extension is what follows the last point; a name without one is
    // numbered at its end (varno5 -> varno5_1).
    const qsizetype punkt = Datei.lastIndexOf(QLatin1Char('.'));
    // punkt > 0, so a name that starts with its only point has no extension: ".cfg" becomes
    // ".cfg_1", and "Rechnung.fr3" with k = 2 becomes "Rechnung_2.fr3".
    const QString basis = punkt > 0 ? Datei.left(punkt) : Datei;
    const QString endung = punkt > 0 ? Datei.mid(punkt) : QString();
    return g_Ordner + QStringLiteral("backup/") + basis + QLatin1Char('_') + QString::number(k) + endung;
}

// Copies Ordner + Datei to the next free backup number and returns its path. The result is empty
// when no backup was needed or the copy failed.
QString SichereDatei(const QString &Ordner, const QString &Datei)
{
    const QString original = Ordner + Datei;
    int k = 1;
    // The first free number: with _1 and _2 present, k becomes 3.
    while (QFileInfo::exists(SicherungsName(Datei, k)))
        ++k;
    // The copy keeps the source's modification time, so when the newest backup (k - 1) has the
    // file's time, it holds the file as it is now and no second backup is made.
    if (k > 1 && QFileInfo(original).lastModified() == QFileInfo(SicherungsName(Datei, k - 1)).lastModified())
        return {};
    QDir().mkpath(g_Ordner + QStringLiteral("backup"));
    const QString ziel = SicherungsName(Datei, k);
    // The backup folder is created first because the copy does not create folders.
    return KopiereDatei(original, ziel) ? ziel : QString();
}

// Ends a running copy of the program at Name that belongs to the current user: SIGTERM, wait
// wartezeitMs, then SIGKILL and up to 2 s more. True as soon as one matching process has ended;
// false when none matched or none could be ended.
bool BeendeProzess(const QString &Name, int wartezeitMs)
{
    const QFileInfo fi(Name);
    // /proc/<pid>/exe holds the resolved path, so an existing file is compared by its canonical
    // path, with symbolic links resolved.
    const QString ziel = fi.exists() ? fi.canonicalFilePath() : QDir::cleanPath(fi.absoluteFilePath());
    // A program whose file was replaced or removed while running shows with this suffix; it is cut
    // off so that process still matches.
    const QString deleted = QStringLiteral(" (deleted)");
    const uid_t ich = ::getuid();
    const QStringList eintraege = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &e : eintraege) {
        bool zahl = false;
        const pid_t pid = pid_t(e.toInt(&zahl));
        // Only numeric entries are processes; PID 1 and this program itself are never signalled.
        if (!zahl || pid <= 1 || pid == ::getpid())
            continue;
        struct stat st;
        // The owner of /proc/<pid> is the process's user; processes of other users are skipped.
        if (::stat(QFile::encodeName(QStringLiteral("/proc/") + e).constData(), &st) != 0 || st.st_uid != ich)
            continue;
        QString exe = QFile::symLinkTarget(QStringLiteral("/proc/") + e + QStringLiteral("/exe"));
        if (exe.endsWith(deleted))
            exe.chop(deleted.size());
        if (exe.isEmpty() || exe != ziel)
            continue;
        // A process that cannot be signalled is passed over and the search goes on.
        if (::kill(pid, SIGTERM) != 0)
            continue;
        // A process that survives SIGKILL for 2 s as well is passed over, not reported as ended.
        if (!warteAufEnde(pid, wartezeitMs)) {
            ::kill(pid, SIGKILL);
            if (!warteAufEnde(pid, 2000))
                continue;
        }
        // Stops at the first process that ended.
        return true;
    }
    return false;
}

// The file name of the database client library inside the Firebird folder and the program folder.
QString ClientBibliothek()
{
    return QStringLiteral("libfbclient.so.2");
}

// With no Firebird folder configured there is nothing to copy, and that counts as success.
bool KopiereClientBibliothek(const QString &zielOrdner)
{
    // An empty g_FirebirdOrdner would make the source a bare file name, so it is caught here.
    if (g_FirebirdOrdner.isEmpty())
        return true;
    return KopiereDatei(g_FirebirdOrdner + ClientBibliothek(), zielOrdner + ClientBibliothek());
}

namespace {
// Can a new file be made in the folder? Tried for real: rights, a read-only
// or immutable folder, or a file in its place all show here.
bool beschreibbar(const QString &ordner, QString *warum)
{
    // A path that exists but is no folder is reported as such rather than through a failed file
    // creation.
    if (!QFileInfo(ordner).isDir()) {
        *warum = QStringLiteral("ist kein Ordner");
        return false;
    }
    // The temporary file is removed when probe goes out of scope, so the test leaves nothing
    // behind.
    QTemporaryFile probe(ordner + QStringLiteral(".varno-probe-XXXXXX"));
    if (!probe.open()) {
        *warum = probe.errorString();
        return false;
    }
    return true;
}

// The first three parts of a version text.
QString kurz(const QString &version)
{
    return version.section(QLatin1Char('.'), 0, 2);
}
}

// Checks, before anything changes, that the run can finish: the update log opens for appending,
// the program, backup and report folders accept new files, and the disk holds the copies. On
// false, grund holds a German sentence naming the first problem found.
bool PruefeVoraussetzungen(const QStringList &zeilen, QString *grund)
{
    QString warum;
    {
        QDir().mkpath(UpdateOrdner());
        QFile log(UpdateLogDatei());
        // The log is only opened (and created when missing) to prove it can be written; it closes
        // at the end of the block.
        if (!log.open(QIODevice::WriteOnly | QIODevice::Append)) {
            *grund = QStringLiteral("Das Update-Protokoll ") + UpdateLogDatei()
                     + QStringLiteral(" kann NICHT geschrieben werden (") + log.errorString() + QStringLiteral(").");
            return false;
        }
    }
    // A refused folder gets the system's own reason in parentheses.
    if (!beschreibbar(g_Ordner, &warum)) {
        *grund = QStringLiteral("Der Programmordner ") + g_Ordner + QStringLiteral(" ist NICHT beschreibbar (") + warum
                 + QStringLiteral(").");
        return false;
    }
    const QString sicherung = g_Ordner + QStringLiteral("backup/");
    QDir().mkpath(sicherung);
    if (!beschreibbar(sicherung, &warum)) {
        *grund = QStringLiteral("Der Sicherungsordner ") + sicherung + QStringLiteral(" ist NICHT beschreibbar (")
                 + warum + QStringLiteral(").");
        return false;
    }

    // Room for every file to copy and the backup of the file it replaces.
    qint64 bedarf = 0;
    bool reports = false;
    for (int i = 1; i < zeilen.size(); ++i) {
        QString schluessel = Lesefeld(1, zeilen.at(i));
        schluessel.remove(QLatin1Char(' '));
        if (schluessel != QLatin1String("datei"))
            continue;
        const QString datei = Lesefeld(2, zeilen.at(i));
        const QString ziel = Lesefeld(3, zeilen.at(i));
        if (!DateinameZulaessig(datei))
            continue;
        // Source files that are missing add nothing here; datei() reports them when their line
        // runs.
        const QFileInfo quelle(FindeDatei(UpdateOrdner(), datei));
        if (quelle.isFile())
            bedarf += quelle.size();
        // A target other than the two known folders leaves ordner empty: only the source's size
        // counts, and datei() later refuses the line.
        QString ordner;
        if (ziel == QLatin1String("varnoordner"))
            ordner = g_Ordner;
        else if (ziel == QLatin1String("reportordner"))
            ordner = g_Reportordner, reports = true;
        // The file that will be replaced is first copied to backup/, which needs as much room
        // again.
        const QFileInfo alt(FindeDatei(ordner, datei));
        if (!ordner.isEmpty() && alt.isFile())
            bedarf += alt.size();
    }
    // The report folder is tested only when a line copies into it and it exists; a missing folder
    // fails in datei() for that line alone.
    if (reports && QFileInfo(g_Reportordner).isDir() && !beschreibbar(g_Reportordner, &warum)) {
        *grund = QStringLiteral("Der Reportordner ") + g_Reportordner + QStringLiteral(" ist NICHT beschreibbar (")
                 + warum + QStringLiteral(").");
        return false;
    }
    const QFileInfo programm(g_Ordner + QStringLiteral("varno5"));
    if (programm.isFile())
        bedarf += programm.size(); // the copy varno5bak
    // 16 MiB (16777216 bytes) of headroom on top of the computed need. Example: 30 MB of sources,
    // 28 MB of files they replace and a 40 MB program need 98 MB plus the reserve.
    const qint64 reserve = qint64(16) << 20;
    const QStorageInfo platte(g_Ordner);
    // When the free space cannot be determined (invalid volume or a negative count), the check is
    // skipped instead of refusing the run.
    if (platte.isValid() && platte.bytesAvailable() >= 0 && platte.bytesAvailable() < bedarf + reserve) {
        *grund = QStringLiteral("Nicht genug Platz auf dem Datenträger: benötigt ") + MegabyteBenoetigt(bedarf + reserve)
                 + QStringLiteral(", frei ") + MegabyteFrei(platte.bytesAvailable()) + QStringLiteral(".");
        return false;
    }
    return true;
}

// --- the run ---

UpdateLauf::UpdateLauf(TDMVarnoUpdate *dm)
    : m_dm(dm)
{
}

// Each callback is optional; without Melde the run goes on with no message shown.
void UpdateLauf::melde(const QString &caption, const QString &text, bool ok, bool oben)
{
    if (Melde)
        Melde(caption, text, ok, oben);
}

// Schritte counts even without a Schritt callback; one step per exe, sql or datei line, the
// catalogue's row count per import, and one at the end, against Gesamt + 1.
void UpdateLauf::schritt(int n)
{
    Schritte += n;
    if (Schritt)
        Schritt(n);
}

// An unreadable version is logged and comes back empty; callers treat empty as unknown.
QString UpdateLauf::datenbankversion()
{
    bool ok = false;
    QString fehler;
    const QString v = m_dm->Datenbankversion(&ok, &fehler);
    if (!ok)
        SchreibeUpdateLog(QStringLiteral("Datenbankversion NICHT lesbar: ") + fehler.simplified());
    return v;
}

// Every piece of run state is reset first, so the same object can run again after a stop. The
// result tells the caller whether nothing was done (Abgebrochen), everything succeeded, lines were
// skipped for their version, or lines failed.
UpdateLauf::Ergebnis UpdateLauf::Starte()
{
    Fehlerfrei = true;
    Komplett = true;
    Angehalten = false;
    m_verbindungVerworfen = false;
    m_versionUnbekannt.clear();
    m_wiederhergestellt = false;
    m_anhalteGrund.clear();
    m_gruende.clear();
    m_fehlzeilen.clear();
    Gesamt = 0;
    Schritte = 0;

    // Only a warning and a log line; the run itself goes on.
    if (QSysInfo::currentCpuArchitecture() != QLatin1String("x86_64")) {
        melde(kMeldung, QStringLiteral("Bitte Beachten: Für das nächste Update sind die Systemvoraussetzungen NICHT erfüllt!!!"));
        SchreibeUpdateLog(g_Ordner + QStringLiteral("update/Keine 64bit-Version !!!"));
    }

    const QString neu = UpdateOrdner() + QStringLiteral("varnoneu.txt");
    QDir().mkpath(UpdateOrdner());
    // An empty varnoneu.txt is created when none exists in any spelling; if Neuerungen then
    // returns false the run ends before anything has changed.
    if (!QFileInfo::exists(FindeDatei(UpdateOrdner(), QStringLiteral("varnoneu.txt")))) {
        QFile f(neu);
        f.open(QIODevice::WriteOnly);
    }
    // Neuerungen is asked before the status shows the run as busy and before any file is touched.
    if (Neuerungen && !Neuerungen())
        return Abgebrochen;

    if (Status)
        Status(false);
    QDir().mkpath(g_Ordner + QStringLiteral("backup"));

    // The file name is looked up without regard to case, as are all files of the update.
    const QString anweisungen = FindeDatei(UpdateOrdner(), QStringLiteral("varno.txt"));
    if (!QFileInfo(anweisungen).isFile()) {
        const QString t = g_Ordner + QStringLiteral("update/Varno.txt NICHT gefunden !!!");
        melde(kMeldung, t);
        SchreibeUpdateLog(t);
        return Abgebrochen;
    }

    const QString neuesProgramm = FindeDatei(UpdateOrdner(), QStringLiteral("varno5"));
    // Refuses an update whose program is older than the installed one. A file without a four-part
    // version counts as 0, so an unversioned update program is older than any versioned
    // installation.
    if (QFileInfo::exists(programmDatei()) && QFileInfo::exists(neuesProgramm)
        && HoleVersionsnummer(neuesProgramm) < HoleVersionsnummer(programmDatei())) {
        const QString t = QStringLiteral("Updatedateien sind älter als Varno !!!");
        melde(kMeldung, t);
        SchreibeUpdateLog(t);
        return Abgebrochen;
    }

    QStringList zeilen;
    // A file that exists but cannot be read gets the same message as a missing one.
    if (!LeseZeilen(anweisungen, &zeilen)) {
        const QString t = g_Ordner + QStringLiteral("update/Varno.txt NICHT gefunden !!!");
        melde(kMeldung, t);
        SchreibeUpdateLog(t);
        return Abgebrochen;
    }
    // Nothing is touched when the run could not finish its work.
    {
        QString grund;
        if (!PruefeVoraussetzungen(zeilen, &grund)) {
            SchreibeUpdateLog(QStringLiteral("Update NICHT gestartet: ") + grund);
            melde(kMeldung, QStringLiteral("Update NICHT gestartet !!!\n") + grund
                                + QStringLiteral("\nVarno bleibt unverändert. Bitte beheben Sie die Ursache und "
                                                 "starten Sie das Update erneut."));
            return Abgebrochen;
        }
    }

    // The running program is ended before its file can be replaced; whether one was running does
    // not matter.
    BeendeProzess(programmDatei());

    int fehlerNr = 0;
    // varno5bak is made only when the update brings a strictly newer program. A failed backup does
    // not stop the run, but marks it faulty and keeps the system's cause when there is one.
    if (QFileInfo::exists(programmDatei()) && QFileInfo::exists(neuesProgramm)
        && HoleVersionsnummer(programmDatei()) < HoleVersionsnummer(neuesProgramm)
        && !KopiereDatei(programmDatei(), g_Ordner + QStringLiteral("varno5bak"), &fehlerNr)) {
        SchreibeUpdateLog(QStringLiteral("varno5bak konnte NICHT kopiert werden"));
        Fehlerfrei = false;
        if (!SchreibGrund(fehlerNr, g_Ordner).isEmpty())
            grund(QStringLiteral("Die Sicherung varno5bak konnte NICHT angelegt werden. ")
                  + SchreibGrund(fehlerNr, g_Ordner));
    }

    SchreibeUpdateLog(QString());
    SchreibeUpdateLog(QStringLiteral("Update gestartet !!!"));
    if (Status)
        Status(true);

    // Field 1 of the header line is the database version the update requires.
    g_BenoetigteVersion = zeilen.isEmpty() ? QString() : Lesefeld(1, zeilen.first());
    // Without a stated requirement "99.99.99" is required, which in practice no database version
    // reaches, so the run stops at the check below.
    if (g_BenoetigteVersion.isEmpty())
        g_BenoetigteVersion = QStringLiteral("99.99.99");

    // A version that cannot be read is no version that is too old: the run
    // does not start, and the database's reason is said.
    bool versionGelesen = false;
    QString versionFehler;
    const QString dbVersion = m_dm->Datenbankversion(&versionGelesen, &versionFehler);
    // Failing to read the version stops the run before any change, with the database's reason or,
    // when it gave none, "not reachable".
    if (!versionGelesen) {
        const QString warum = versionFehler.simplified().isEmpty()
                                  ? QStringLiteral("Die Datenbank ist NICHT erreichbar.")
                                  : versionFehler.simplified();
        SchreibeUpdateLog(QStringLiteral("Update NICHT gestartet: Datenbankversion NICHT lesbar: ") + warum);
        if (Status)
            Status(false);
        melde(kMeldung, QStringLiteral("Update NICHT gestartet !!!\nDie Version der Datenbank kann NICHT gelesen "
                                       "werden. ")
                            + warum
                            + QStringLiteral("\nVarno bleibt unverändert. Bitte beheben Sie die Ursache und starten "
                                             "Sie das Update erneut."));
        return Abgebrochen;
    }
    // A readable but too old version stops the run here; the message shows the program's file
    // version while the log shows both database versions.
    if (!VersionAusreichend(dbVersion, g_BenoetigteVersion)) {
        melde(QStringLiteral("Versions - Meldung"),
              QStringLiteral("Ihre Version ist zu alt (") + HoleVersionstext(programmDatei())
                  + QStringLiteral(") für dieses Update, bitte wenden Sie sich an Jörn-Wilm Brakel !!!"));
        SchreibeUpdateLog(QStringLiteral("Datenbankversion ist: ") + dbVersion
                          + QStringLiteral("    ---   Voraussetzung für Update ist:") + g_BenoetigteVersion);
        return Abgebrochen;
    }

    // Counting pass: a catalogue line needs its count before anything runs.
    for (int i = 1; i < zeilen.size(); ++i) {
        // exe, sql and datei lines count one step each; a catalogue line counts the number in its
        // field 4. Example: one sql line, one datei line and a daten line with 250 give Gesamt =
        // 252 and FortschrittStart(253).
        const QString art = Lesefeld(1, zeilen.at(i)).toLower();
        if (art == QLatin1String("exe") || art == QLatin1String("sql") || art == QLatin1String("datei")) {
            ++Gesamt;
        } else if (art == QLatin1String("daten") || art == QLatin1String("englisch")
                   || art == QLatin1String("tschechisch")) {
            bool zahl = false;
            // A missing or negative count makes the whole file invalid: the run stops before the
            // journal is touched.
            const int n = Lesefeld(4, zeilen.at(i)).trimmed().toInt(&zahl);
            if (!zahl || n < 0) {
                melde(QStringLiteral("Varno-Update Fehler"),
                      QStringLiteral("Datei varno.txt ist NICHT korrekt. Bitte wenden Sie sich an Jörn-Wilm Brakel!!!"),
                      true);
                SchreibeUpdateLog(QStringLiteral("Datei varno.txt ist NICHT korrekt (Zeile ")
                                  + QString::number(i + 1) + QStringLiteral(")"));
                return Abgebrochen;
            }
            Gesamt += n;
        }
    }
    // The extra step is the final one taken after every line has been worked through.
    if (FortschrittStart)
        FortschrittStart(Gesamt + 1);

    // The journal lives in the database: a line's work and its entry commit
    // together. A run that was cut off or failed left its entries: the lines
    // it completed are not run again, and the gates go by the versions the
    // journal holds, so a line that failed runs again although the lines
    // after it have moved the database's version on. A corrected file put in
    // place of an unfinished run's file takes that run over: it starts from
    // the version that run started from and skips the lines whose text that
    // run has done.
    QMap<int, QString> journal;
    {
        // The journal knows this file by Kennung; m_zeilen lets trageEin store each line's text
        // identifier next to its number.
        m_kennung = UpdateJournal::Kennung(anweisungen);
        m_zeilen = zeilen;
        QString fehler;
        QList<UpdateJournal::Eintrag> andere;
        QString andereStart;
        // Each step runs only if the one before succeeded; fehler holds the reason of the first
        // one that failed.
        bool gut = !m_kennung.isEmpty() && m_dm->VerbindeVarno(&fehler);
        gut = gut && UpdateJournal::Anlegen(m_dm->IBDBVarno(), &fehler)
              && UpdateJournal::Stand(m_dm->IBDBVarno(), m_kennung, &journal, &fehler)
              && UpdateJournal::Andere(m_dm->IBDBVarno(), m_kennung, &andere, &andereStart, &fehler);
        // eigene: this file has its own journal entries from an earlier run and resumes it.
        // andere: the entries of a run of another file.
        const bool eigene = gut && !journal.isEmpty();
        // Done lines written before the journal kept their text cannot be
        // recognised: started from that run's version they would run twice,
        // so the database's version of now gates, as it did then.
        const bool erkennbar = std::all_of(andere.cbegin(), andere.cend(), [](const UpdateJournal::Eintrag &e) {
            return e.zeile == 1 || !e.textKennung.isEmpty();
        });
        // Stops with Fehlerhaft and leaves every journal in place.
        if (gut && !andere.isEmpty() && !erkennbar) {
            // Its done lines are known by their numbers in a file that is no
            // longer here: whatever this file ran could repeat one of them or
            // pass over an open one. Nothing runs, its journal stays (the
            // main program goes on offering to finish it).
            SchreibeUpdateLog(QStringLiteral("Nicht beendetes Update ohne Zeilentexte im Update-Journal: es wird "
                                             "NICHT übernommen, keine Zeile ausgeführt"));
            if (Status)
                Status(false);
            if (FortschrittEnde)
                FortschrittEnde();
            melde(kMeldung, QStringLiteral("Update FEHLERHAFT durchgeführt !\n") + kFremdesUpdate, false, true);
            SchreibeUpdateLog(QStringLiteral("Update FEHLERHAFT durchgeführt !"));
            return Fehlerhaft;
        }
        // m_uebernahme: this file takes over the other run's lines by their text.
        m_uebernahme = gut && !andere.isEmpty() && erkennbar;
        // Either way the run continues earlier work, so datei() compares before copying and the
        // final checks apply.
        m_fortsetzung = eigene || m_uebernahme;
        m_erledigt.clear();
        m_uebersprungen.clear();
        m_kette.clear();
        // The journal's keys are line numbers; each marks a line whose work has committed.
        for (auto it = journal.cbegin(); it != journal.cend(); ++it)
            m_erledigt.insert(it.key());
        // A journal of an older run without versions: the database's of now.
        if (eigene)
            m_version = journal.value(1).isEmpty() ? dbVersion : journal.value(1);
        else
            m_version = m_uebernahme && !andereStart.isEmpty() ? andereStart : dbVersion;
        if (gut && !eigene) {
            gut = UpdateJournal::Beginne(m_dm->IBDBVarno(), m_kennung, m_version, &fehler);
            // A fresh run has no lines done yet besides the header.
            m_erledigt = {1};
        }
        if (gut && m_uebernahme) {
            // Each done line of the other runs stands for one line of this
            // file with the same text. A file line is not recognised: what it
            // brings is the file shipped with it, not its text (one already
            // in place is not copied twice).
            QHash<QString, QStringList> getan;
            // getan maps each line text to the versions its done entries recorded, in journal
            // order. m_kette collects every version the other run went through, for the check
            // after the loop.
            for (const UpdateJournal::Eintrag &e : std::as_const(andere)) {
                if (e.zeile > 1 && !e.textKennung.isEmpty())
                    getan[e.textKennung].append(e.dbversion);
                if (!e.dbversion.isEmpty())
                    m_kette.insert(e.dbversion);
            }
            // erkannt only feeds the log line below.
            int erkannt = 0;
            for (int i = 1; i < zeilen.size(); ++i) {
                const int nr = i + 1;
                QString schluessel = Lesefeld(1, zeilen.at(i));
                schluessel.remove(QLatin1Char(' '));
                // Lines already done by this file's own journal are not matched again.
                if (m_erledigt.contains(nr) || schluessel == QLatin1String("datei"))
                    continue;
                // takeFirst below consumes the entry, so one done entry marks exactly one line of
                // this file.
                const auto it = getan.find(UpdateJournal::TextKennung(zeilen.at(i)));
                if (it == getan.end() || it->isEmpty())
                    continue;
                // The recorded version lets the main loop move m_version past the line as though
                // it had run here.
                journal.insert(nr, it->takeFirst());
                m_erledigt.insert(nr);
                ++erkannt;
            }
            SchreibeUpdateLog(QStringLiteral("Nicht beendetes Update wird mit dieser varno.txt fortgesetzt "
                                             "(Datenbankversion bei seinem Beginn: ")
                              + m_version + QStringLiteral(", ") + QString::number(erkannt)
                              + QStringLiteral(" Zeilen von ihm erkannt)"));
        }
        // Whatever step failed, the run stops before any line, with the German cause when one is
        // recognised.
        if (!gut) {
            SchreibeUpdateLog(QStringLiteral("Update NICHT gestartet: Update-Journal nicht angelegt: ")
                              + fehler.simplified());
            const QString warum = DatenbankGrund(fehler).isEmpty()
                                      ? QStringLiteral("Die Datenbank hat den Eintrag abgelehnt.")
                                      : DatenbankGrund(fehler);
            melde(kMeldung, QStringLiteral("Update NICHT gestartet !!!\nDas Update-Journal kann NICHT in der "
                                           "Datenbank angelegt werden. ")
                                + warum
                                + QStringLiteral("\nBitte beheben Sie die Ursache und starten Sie das Update "
                                                 "erneut."));
            if (Status)
                Status(false);
            if (FortschrittEnde)
                FortschrittEnde();
            return Abgebrochen;
        }
        if (m_fortsetzung)
            SchreibeUpdateLog(QStringLiteral("Update wird fortgesetzt: ") + QString::number(m_erledigt.size() - 1)
                              + QStringLiteral(" Zeilen sind bereits ausgeführt"));
    }

    // Line i of the list is line nr = i + 1 of the file; the journal uses nr.
    for (int i = 1; i < zeilen.size(); ++i) {
        const int nr = i + 1;
        // The version at each line joins the chain of versions the database passed through.
        m_kette.insert(m_version);
        // A done line moves m_version on to the version its entry recorded, so later gates match
        // as they did when it ran.
        if (m_erledigt.contains(nr)) {
            if (!journal.value(nr).isEmpty())
                m_version = journal.value(nr);
            // A program put back after a failure is brought in again: the
            // database is migrated for the new one.
            QString schluessel = Lesefeld(1, zeilen.at(i));
            schluessel.remove(QLatin1Char(' '));
            // Done sql and catalogue lines count their steps and are not run again; a done exe
            // line adds no step.
            if (schluessel != QLatin1String("datei")) {
                if (schluessel == QLatin1String("sql"))
                    schritt();
                else if (schluessel != QLatin1String("exe"))
                    schritt(qMax(0, Lesefeld(4, zeilen.at(i)).trimmed().toInt()));
                continue;
            }
            const QString datei = Lesefeld(2, zeilen.at(i));
            const QString ziel = Lesefeld(3, zeilen.at(i));
            const QString ordner = ziel == QLatin1String("varnoordner")    ? g_Ordner
                                   : ziel == QLatin1String("reportordner") ? g_Reportordner
                                                                           : QString();
            // A done datei line runs again only when its target file differs from the update's
            // file, which happens after varno5bak was put back. datei() then copies it but skips
            // registration and journal.
            if (ordner.isEmpty() || !DateinameZulaessig(datei)
                || GleicherInhalt(FindeDatei(UpdateOrdner(), datei), FindeDatei(ordner, datei))) {
                schritt();
                continue;
            }
        }
        // The Haltepunkt callback gets the name of the point and the line number; the run reports
        // such points before each line, after starting a program, after a copy, and before and
        // after each commit.
        halt("vor-zeile", nr);
        // Each line starts with a clean failure state; scheitert fills it.
        m_zeileGescheitert = false;
        m_zeilenGrund.clear();
        fuehreAus(zeilen.at(i), nr);
        // trageEin marks a line done before its commit, so a line that failed later is unmarked
        // again here and listed with its first reason.
        if (m_zeileGescheitert) {
            m_erledigt.remove(nr);
            m_fehlzeilen.append({nr, m_zeilenGrund});
        }
        // Only a failed copy into the program folder or a database left unusable stop the run; all
        // other failures let the next line run.
        if (Angehalten) {
            // Nothing after a failed program copy may migrate the database,
            // and nothing may go to a connection the database left unusable.
            stelleProgrammWiederHer();
            if (Status)
                Status(false);
            if (FortschrittEnde)
                FortschrittEnde();
            SchreibeUpdateLog(QStringLiteral("Update ANGEHALTEN: ") + m_anhalteGrund);
            // Reasons collected besides the stop reason are shown below it, without repeating it.
            QStringList weitere = m_gruende;
            weitere.removeAll(m_anhalteGrund);
            melde(kMeldung,
                  QStringLiteral("Update ANGEHALTEN !!!\n") + m_anhalteGrund
                      + (weitere.isEmpty() ? QString() : QLatin1Char('\n') + weitere.join(QLatin1Char('\n')))
                      + QStringLiteral("\nDie folgenden Zeilen wurden NICHT ausgeführt, die Datenbank wurde dabei "
                                       "nicht verändert.")
                      + (m_wiederhergestellt ? QStringLiteral("\nDas bisherige Programm wurde wiederhergestellt.")
                                             : QString())
                      + QStringLiteral("\nBitte beheben Sie die Ursache")
                      + (m_verbindungVerworfen ? QString() : QStringLiteral(" (z. B. Schreibrechte im Programmordner)"))
                      + QStringLiteral(" und starten Sie das Update erneut; es wird an dieser Stelle fortgesetzt."),
                  false, true);
            return Fehlerhaft;
        }
    }

    // The version after the last line closes the chain.
    m_kette.insert(m_version);
    // A line of a file that took over an unfinished run, passed over for a
    // version the database had in the course of that run or this one, may be
    // an open line of that run, put in the wrong place: that run is then not
    // finished. (A line for a version neither run went through is for other
    // installations.)
    if (m_uebernahme) {
        // A skipped line counts as open only if its version is one the database had during either
        // run. Example: chain {5.2.11, 5.2.12, 5.2.13} and a line for 5.2.12 reached at 5.2.13: it
        // is listed. A line for 4.0.0 is not.
        QStringList offen;
        for (const auto &[nr, version] : std::as_const(m_uebersprungen))
            if (m_kette.contains(version))
                offen << QString::number(nr);
        if (!offen.isEmpty()) {
            SchreibeUpdateLog(QStringLiteral("Nicht beendetes Update NICHT abgeschlossen: Zeilen von varno.txt "
                                             "wegen Softwareversion übersprungen: ")
                              + offen.join(QStringLiteral(", ")));
            Fehlerfrei = false;
            grund((offen.size() == 1 ? QStringLiteral("Zeile ") + offen.first()
                                         + QStringLiteral(" von varno.txt wurde wegen ihrer Datenbankversion "
                                                          "übersprungen, obwohl die Datenbank diese Version im Lauf "
                                                          "des Updates hatte.")
                                     : QStringLiteral("Die Zeilen ") + offen.join(QStringLiteral(", "))
                                           + QStringLiteral(" von varno.txt wurden wegen ihrer Datenbankversion "
                                                            "übersprungen, obwohl die Datenbank diese Version im "
                                                            "Lauf des Updates hatte."))
                  + QStringLiteral(" Das nicht beendete Update, das diese varno.txt fortsetzt, ist damit NICHT "
                                   "abgeschlossen. Bitte wenden Sie sich an Jörn-Wilm Brakel !!!"));
        }
    }
    // A file that took over an unfinished run must lead the database to where
    // that run has left it; otherwise a line of that run is neither done nor
    // replaced, and the run is not finished.
    if (m_uebernahme && Fehlerfrei) {
        // The database is asked again; an unreadable version (empty) does not mark the run faulty.
        const QString jetzt = datenbankversion();
        if (!jetzt.isEmpty() && jetzt != m_version) {
            SchreibeUpdateLog(QStringLiteral("varno.txt passt NICHT zum nicht beendeten Update: Versionsstand ")
                              + m_version + QStringLiteral(", Datenbankversion ") + jetzt);
            Fehlerfrei = false;
            grund(QStringLiteral("Das Update passt NICHT zum nicht beendeten Update: nach seinen Zeilen hätte die "
                                 "Datenbank die Version ")
                  + m_version + QStringLiteral(", sie hat aber die Version ") + jetzt + QLatin1Char('.'));
        }
    }

    // The SQL dialect is checked only after every line has run.
    dialekt();

    // A failed copy of the client library marks the run faulty without stopping it.
    if (!KopiereClientBibliothek(g_Ordner)) {
        SchreibeUpdateLog(ClientBibliothek() + QStringLiteral(" konnte NICHT kopiert werden"));
        Fehlerfrei = false;
    }

    // The extra step counted in FortschrittStart's Gesamt + 1.
    schritt();
    if (Status)
        Status(false);
    if (FortschrittEnde)
        FortschrittEnde();

    if (!Fehlerfrei) {
        // The journal stays, and with it the lines that failed: the next run
        // runs exactly those and the ones it never reached.
        stelleProgrammWiederHer();
        // The message names the count of failed lines and the first of them with its reason; the
        // log lists all of their numbers.
        QString text = QStringLiteral("Update FEHLERHAFT durchgeführt !");
        QStringList gruende = m_gruende;
        if (!m_fehlzeilen.isEmpty()) {
            QStringList nummern;
            for (const Fehlzeile &f : std::as_const(m_fehlzeilen))
                nummern << QString::number(f.nr);
            SchreibeUpdateLog(QStringLiteral("Fehlgeschlagene Zeilen von varno.txt: ")
                              + nummern.join(QStringLiteral(", ")));
            // The first failed line's reason is shown with it and taken out of the list of further
            // reasons, so it does not appear twice.
            const Fehlzeile &erste = m_fehlzeilen.first();
            text += QLatin1Char('\n')
                    + (m_fehlzeilen.size() == 1 ? QStringLiteral("1 Zeile des Updates ist fehlgeschlagen.")
                                                : QString::number(m_fehlzeilen.size())
                                                      + QStringLiteral(" Zeilen des Updates sind fehlgeschlagen."))
                    + QStringLiteral(" Zeile ") + QString::number(erste.nr) + QStringLiteral(": ") + erste.grund
                    + QStringLiteral("\nDas Update-Log nennt alle fehlgeschlagenen Zeilen.");
            // Only the first failed line's reason is taken out; reasons of later failed lines stay
            // among the further reasons.
            gruende.removeAll(erste.grund);
        }
        // m_wiederhergestellt is set only by a successful restore in stelleProgrammWiederHer.
        if (m_wiederhergestellt)
            text += QStringLiteral("\nDie Datenbank passt NICHT zum neuen Programm, das bisherige Programm "
                                   "wurde wiederhergestellt. Bitte starten Sie das Update erneut oder wenden "
                                   "Sie sich an Jörn-Wilm Brakel !!!");
        if (!gruende.isEmpty())
            text += QLatin1Char('\n') + gruende.join(QLatin1Char('\n'));
        if (!gruende.isEmpty() || !m_fehlzeilen.isEmpty())
            text += QStringLiteral("\nBitte beheben Sie die Ursache und starten Sie das Update erneut; bereits "
                                   "ausgeführte Zeilen werden dabei nicht wiederholt.");
        melde(kMeldung, text, false, true);
        SchreibeUpdateLog(QStringLiteral("Update FEHLERHAFT durchgeführt !"));
        return Fehlerhaft;
    }
    // The run is over, and so is any run it took over: a next run interprets
    // the file again from its start.
    {
        // A journal that cannot be removed is only logged; the run still counts as successful.
        QString fehler;
        if (!UpdateJournal::Beende(m_dm->IBDBVarno(), &fehler))
            SchreibeUpdateLog(QStringLiteral("Update-Journal NICHT gelöscht: ") + fehler.simplified());
    }
    // Lines skipped for their version do not make the run faulty: the message reads as success,
    // while the log and the result say NichtKomplett.
    if (!Komplett) {
        melde(kMeldung, QStringLiteral("Update ERFOLGREICH durchgeführt !"), true, true);
        SchreibeUpdateLog(QStringLiteral("Update ERFOLGREICH aber NICHT KOMPLETT durchgeführt !"));
        return NichtKomplett;
    }
    melde(kMeldung, QStringLiteral("Update ERFOLGREICH durchgeführt !!!"), true, true);
    SchreibeUpdateLog(QStringLiteral("Update ERFOLGREICH durchgeführt !!!"));
    return Erfolgreich;
}

// The callback is optional; without it the points pass unnoticed.
void UpdateLauf::halt(const char *punkt, int nr)
{
    if (Haltepunkt)
        Haltepunkt(QString::fromLatin1(punkt), nr);
}

// Empty texts and repeats are dropped, so callers can pass DatenbankGrund's result unchecked.
void UpdateLauf::grund(const QString &text)
{
    if (!text.isEmpty() && !m_gruende.contains(text))
        m_gruende << text;
}

// Enters line nr as done, with the version after it and its text identifier. With tr the entry
// belongs to the line's own transaction and commits with its work; without tr it goes straight
// over the connection.
bool UpdateLauf::trageEin(int nr, const QString &version, FbTransaktion *tr)
{
    QString fehler;
    // m_zeilen.value returns an empty text for an index outside the list instead of failing.
    const QString text = UpdateJournal::TextKennung(m_zeilen.value(nr - 1));
    // The journal's own reason is logged in full; the line's German reason gets only the
    // recognised cause.
    const bool gut = tr ? UpdateJournal::Eintragen(*tr, m_kennung, nr, version, text, &fehler)
                        : UpdateJournal::Eintragen(m_dm->IBDBVarno(), m_kennung, nr, version, text, &fehler);
    // Marked done before the commit; the main loop unmarks the line if it fails later.
    if (gut) {
        m_erledigt.insert(nr);
        return true;
    }
    SchreibeUpdateLog(QStringLiteral("Zeile ") + QString::number(nr) + QStringLiteral(" NICHT im Update-Journal: ")
                      + fehler.simplified());
    // A full disk, for example, is recorded both as a reason of the run and in the line's reason.
    grund(DatenbankGrund(fehler));
    const QString warum = DatenbankGrund(fehler);
    scheitert(QStringLiteral("Die Zeile konnte NICHT im Update-Journal eingetragen werden.")
              + (warum.isEmpty() ? QString() : QLatin1Char(' ') + warum));
    return false;
}

// Marks the current line failed and the run faulty without stopping it.
void UpdateLauf::scheitert(const QString &grund)
{
    Fehlerfrei = false;
    m_zeileGescheitert = true;
    // The first reason of a line is the one kept; later consequences do not replace it.
    if (m_zeilenGrund.isEmpty())
        m_zeilenGrund = grund;
}

// Stops the run because the connection can no longer be used: the connection is given up, the line
// fails, and the stop reason is set. beimCommit says the failure came with a commit whose answer
// was lost.
void UpdateLauf::datenbankUnbrauchbar(DbError::Kind art, const QString &fehler, bool beimCommit)
{
    // The engine can hang for good in the next call on this connection (a
    // transaction begun after a failed savepoint backout on a full disk), and
    // no later line could work: the run stops, the journal keeps the line open.
    const bool leitung = art == DbError::Kind::ConnectionLost || art == DbError::Kind::ServerUnreachable;
    // A known kind gives its own reason; an unclassified one uses the engine's text when there is
    // one.
    const QString warum = art != DbError::Kind::Other ? DbError::reason(art)
                          : !fehler.isEmpty()         ? fehler
                                                      : DbError::reason(art);
    // VerwirfVarno drops the connection without further calls on it; m_verbindungVerworfen then
    // keeps stelleProgrammWiederHer from asking for the version.
    if (!m_dm->VerwirfVarno())
        SchreibeUpdateLog(QStringLiteral("Die Datenbank hat die Verbindung NICHT freigegeben"));
    m_verbindungVerworfen = true;
    // A lost connection at commit leaves the outcome open, so the line's reason says so; otherwise
    // the cause itself.
    scheitert(beimCommit && leitung ? kUnbekannt : warum);
    // The first stop reason stays, even when a later line ends up here too.
    if (!Angehalten) {
        Angehalten = true;
        m_anhalteGrund = warum;
    }
}

// True only when the journal, read over a fresh connection, lists line nr as done. False when the
// reconnect or the read fails, or the line is not there.
bool UpdateLauf::nachUnbekanntemCommit(int nr)
{
    // The commit's answer is lost: whether the line took effect shows in
    // the journal once the connection is back.
    m_dm->TrenneVarno();
    // Disconnecting first throws away the connection whose commit answer was lost.
    QString fehler;
    QSet<int> erledigt;
    if (!m_dm->VerbindeVarno(&fehler)
        || !UpdateJournal::Erledigt(m_dm->IBDBVarno(), m_kennung, &erledigt, &fehler)) {
        SchreibeUpdateLog(QStringLiteral("Ergebnis von Zeile ") + QString::number(nr)
                          + QStringLiteral(" unbekannt: ") + fehler.simplified());
        return false;
    }
    // An entry for nr means the line's work committed with it.
    return erledigt.contains(nr);
}

bool UpdateLauf::stelleProgrammWiederHer()
{
    // The old program comes back only where it fits the database and the
    // new one does not: then the installation keeps working.
    const QString bak = g_Ordner + QStringLiteral("varno5bak");
    // Without both files there is nothing to put back.
    if (!QFileInfo(bak).isFile() || !QFileInfo(programmDatei()).isFile())
        return false;
    // A connection given up is not asked again: the version the run moved it to.
    const QString db = m_verbindungVerworfen ? m_version : datenbankversion();
    // The answer to the commit of a line that changes the version was lost:
    // the database has the old or the new one, nobody knows which. The new
    // program stays; the main program offers to finish the run.
    if (m_verbindungVerworfen && !m_versionUnbekannt.isEmpty()) {
        // m_versionUnbekannt is set only when the commit of a line that changed the version lost
        // its answer.
        SchreibeUpdateLog(QStringLiteral("Bisheriges Programm NICHT wiederhergestellt: Datenbankversion unbekannt (")
                          + m_version + QStringLiteral(" oder ") + m_versionUnbekannt + QLatin1Char(')'));
        grund(QStringLiteral("Ob die Datenbank schon die Version ") + m_versionUnbekannt
              + QStringLiteral(" hat, ist unbekannt; das bisherige Programm wurde deshalb NICHT wiederhergestellt."));
        return false;
    }
    // Nothing is restored when the version is unknown, the new program already fits the database,
    // or the old one does not fit either.
    if (db.isEmpty() || kurz(HoleVersionstext(programmDatei())) == db || kurz(HoleVersionstext(bak)) != db)
        return false;
    int fehlerNr = 0;
    // A failed restore is a reason of its own, with the system's cause where known.
    if (!KopiereDatei(bak, programmDatei(), &fehlerNr)) {
        SchreibeUpdateLog(QStringLiteral("Bisheriges Programm konnte NICHT wiederhergestellt werden"));
        grund(QStringLiteral("Das bisherige Programm konnte NICHT wiederhergestellt werden; Varno passt NICHT "
                             "zur Datenbank.")
              + (SchreibGrund(fehlerNr, g_Ordner).isEmpty() ? QString()
                                                            : QLatin1Char(' ') + SchreibGrund(fehlerNr, g_Ordner)));
        return false;
    }
    SchreibeUpdateLog(QStringLiteral("Bisheriges Programm wiederhergestellt"));
    m_wiederhergestellt = true;
    return true;
}

// The key is the text before the first ';' with spaces removed. A line without ';' or with an
// unknown key does nothing: it neither fails nor gets a journal entry.
void UpdateLauf::fuehreAus(const QString &zeile, int nr)
{
    // Without any ';' there is no key.
    const qsizetype ende = zeile.indexOf(QLatin1Char(';'));
    if (ende < 0)
        return;
    // "s q l" and "sql" are the same key.
    QString schluessel = zeile.left(ende);
    schluessel.remove(QLatin1Char(' '));
    if (schluessel == QLatin1String("exe"))
        exe(zeile, nr);
    else if (schluessel == QLatin1String("datei"))
        datei(zeile, nr);
    else if (schluessel == QLatin1String("sql"))
        sql(zeile, nr);
    else if (schluessel == QLatin1String("daten") || schluessel == QLatin1String("englisch")
             || schluessel == QLatin1String("tschechisch"))
        importiere(schluessel, zeile, nr);
}

// Starts the program of field 3 with the parameters of field 4, split as a shell-like command
// line, then enters the line in the journal. A started program cannot be undone, so the entry is
// made after the start and commits alone.
void UpdateLauf::exe(const QString &zeile, int nr)
{
    const QString programm = Lesefeld(3, zeile);
    const QString parameter = Lesefeld(4, zeile);
    // Started from the update folder, the program must stay inside the program folder.
    QString pfad = QDir::isAbsolutePath(programm) ? QDir::cleanPath(programm)
                                                  : QDir::cleanPath(UpdateOrdner() + programm);
    // A bare file name is looked up without regard to case in the update folder; other forms keep
    // the cleaned path computed above.
    if (DateinameZulaessig(programm))
        pfad = FindeDatei(UpdateOrdner(), programm);
    // Programs outside the program folder are refused. Example: "../../bin/sh" cleans to a path
    // outside it and is not started.
    if (programm.trimmed().isEmpty() || !liegtIn(pfad, g_Ordner)) {
        SchreibeUpdateLog(programm + QStringLiteral(" NICHT gestartet - Pfad ist NICHT zulässig"));
        scheitert(programm + QStringLiteral(" wurde NICHT gestartet, der Pfad ist NICHT zulässig."));
        return;
    }
    // A program that cannot be started fails the line before anything is entered.
    if (!Seams::get().startProcess(pfad, QProcess::splitCommand(parameter), QString())) {
        SchreibeUpdateLog(programm + QStringLiteral(" konnte NICHT gestartet werden"));
        scheitert(programm + QStringLiteral(" konnte NICHT gestartet werden."));
        return;
    }
    // A started program cannot be undone: cut off here, it starts again.
    halt("nach-start", nr);
    QString fehler;
    bool unbekannt = false;
    bool unbrauchbar = false;
    DbError::Kind art = DbError::Kind::Other;
    // Connects again when needed; a connection failure fails the line, and the journal keeps it
    // open.
    bool gut = m_dm->VerbindeVarno(&fehler);
    if (!gut) {
        SchreibeUpdateLog(programm + QStringLiteral(" NICHT im Update-Journal: ") + fehler.simplified());
        scheitert(QStringLiteral("Die Zeile konnte NICHT im Update-Journal eingetragen werden. ") + fehler.simplified());
        return;
    }
    {
        // The transaction rolls back when it goes out of scope uncommitted.
        FbTransaktion tr(m_dm->IBDBVarno());
        // A begin that failed without making the connection unusable fails the line here; the
        // unusable case is handled after the block.
        if (!tr.active() && !tr.unbrauchbar()) {
            SchreibeUpdateLog(programm + QStringLiteral(" NICHT im Update-Journal: ") + tr.fehler().simplified());
            scheitert(QStringLiteral("Die Zeile konnte NICHT im Update-Journal eingetragen werden. ") + tr.fehler());
        }
        // trageEin fails the line itself when the entry is refused.
        gut = tr.active() && trageEin(nr, m_version, &tr) && !tr.unbrauchbar();
        if (gut) {
            halt("vor-commit", nr);
            // A failed commit leaves the outcome unknown, not failed: the journal decides later.
            if (!tr.commit()) {
                fehler = tr.fehler();
                unbekannt = true;
                gut = false;
            }
        }
        // Read before the transaction ends, so the state stays known after the rollback.
        unbrauchbar = tr.unbrauchbar();
        art = tr.unbrauchbarArt();
        if (unbrauchbar && fehler.isEmpty())
            fehler = tr.fehler();
    } // rolled back here, before the connection is given up
    // Order matters: an unusable connection stops the run before anything asks it again; only a
    // usable one is checked for an unknown commit.
    if (unbrauchbar)
        datenbankUnbrauchbar(art, fehler, unbekannt);
    else if (unbekannt && !nachUnbekanntemCommit(nr))
        scheitert(kUnbekannt);
    else if (gut || unbekannt)
        halt("nach-commit", nr);
}

// Copies the file of field 2 into the folder named by field 3, backing up the file it replaces,
// then registers a report template and enters the line in the journal, both in one transaction.
void UpdateLauf::datei(const QString &zeile, int nr)
{
    const QString datei = Lesefeld(2, zeile);
    const QString ziel = Lesefeld(3, zeile);
    // The step counts even when the line fails, so the progress bar still reaches its end.
    schritt();

    if (!DateinameZulaessig(datei)) {
        SchreibeUpdateLog(datei + QStringLiteral(" NICHT kopiert - Dateiname ist NICHT zulässig"));
        scheitert(datei + QStringLiteral(" wurde NICHT kopiert, der Dateiname ist NICHT zulässig."));
        return;
    }
    const QString quelle = FindeDatei(UpdateOrdner(), datei);
    if (!QFileInfo(quelle).isFile()) {
        SchreibeUpdateLog(g_Ordner + QStringLiteral("update/") + datei + QStringLiteral(" NICHT für Update vorhanden"));
        scheitert(g_Ordner + QStringLiteral("update/") + datei + QStringLiteral(" ist NICHT für das Update vorhanden."));
        return;
    }
    QString ordner;
    bool report = false;
    if (ziel == QLatin1String("varnoordner")) {
        ordner = g_Ordner;
    } else if (ziel == QLatin1String("reportordner")) {
        ordner = g_Reportordner;
        // Only names ending in "fr3" in the report folder are registered as report templates.
        report = datei.endsWith(QLatin1String("fr3"));
    }
    // A missing or unknown target folder fails the line without creating anything.
    if (ordner.isEmpty() || !QFileInfo(ordner).isDir()) {
        SchreibeUpdateLog(datei + QStringLiteral(" NICHT kopiert - Ordner ist NICHT vorhanden"));
        scheitert(datei + QStringLiteral(" wurde NICHT kopiert, der Zielordner ist NICHT vorhanden."));
        return;
    }
    // An existing file keeps its spelling, so no second file differing in case appears.
    const QString zielPfad = FindeDatei(ordner, datei);
    // The backup is named after the existing file's spelling.
    const QString zielName = QFileInfo(zielPfad).fileName();
    // Only a continued run compares first, so a file copied before the cut gets neither a second
    // copy nor a second backup.
    if (m_fortsetzung && GleicherInhalt(quelle, zielPfad)) {
        // Copied before the run was cut off: no second copy, no second backup.
        SchreibeUpdateLog(datei + QStringLiteral(" bereits kopiert"));
    } else {
        // The existing file is made writable for its owner before its backup.
        if (QFileInfo(zielPfad).isFile()) {
            QFile::setPermissions(zielPfad, QFile::permissions(zielPfad) | QFileDevice::WriteOwner);
            SichereDatei(ordner, zielName);
        }
        int fehlerNr = 0;
        // A failed copy into the program folder stops the run; into the report folder it only
        // fails the line, and a known system cause joins the run's reasons.
        if (!KopiereDatei(quelle, zielPfad, &fehlerNr)) {
            SchreibeUpdateLog(datei + QStringLiteral(" konnte NICHT kopiert werden"));
            const QString warum = SchreibGrund(fehlerNr, ordner);
            scheitert(datei + QStringLiteral(" konnte NICHT nach ") + ordner + QStringLiteral(" kopiert werden.")
                      + (warum.isEmpty() ? QString() : QLatin1Char(' ') + warum));
            // A partly updated program folder would let later lines migrate the database for a
            // program that is not there.
            if (ordner == g_Ordner) {
                Angehalten = true;
                m_anhalteGrund = datei + QStringLiteral(" konnte NICHT in den Programmordner ") + g_Ordner
                                 + QStringLiteral(" kopiert werden.")
                                 + (warum.isEmpty() ? QString() : QLatin1Char(' ') + warum);
            } else if (!warum.isEmpty()) {
                grund(datei + QStringLiteral(" konnte NICHT kopiert werden. ") + warum);
            }
            return;
        }
        SchreibeUpdateLog(datei + QStringLiteral(" kopiert"));
    }
    halt("nach-kopie", nr);
    // halt comes before this return, so a copied-again file still reports its point.
    if (m_erledigt.contains(nr))
        return; // brought in again after a failure; registered and entered before

    // The template's registration and the journal entry commit together.
    QString fehler;
    // Without a connection the line fails with the database's cause or "not reachable", and the
    // copied file stays in place.
    if (!m_dm->VerbindeVarno(&fehler)) {
        SchreibeUpdateLog(datei + QStringLiteral(" NICHT im Update-Journal: ") + fehler.simplified());
        const DbFehler f(m_dm->IBDBVarno().lastError());
        scheitert(f.vorhanden() ? datenbankGrund(f, fehler) : QStringLiteral("Die Datenbank ist NICHT erreichbar."));
        return;
    }
    bool unbekannt = false;
    bool unbrauchbar = false;
    DbError::Kind art = DbError::Kind::Other;
    {
        // UpdateDaten::Zeile rolls back unless committed, like the transaction in sql().
        UpdateDaten::Zeile tr(m_dm->IBDBVarno());
        bool gut = tr.aktiv();
        if (!gut) {
            fehler = tr.beginn().text();
            SchreibeUpdateLog(datei + QStringLiteral(" NICHT im Update-Journal: ") + fehler.simplified());
            scheitert(datenbankGrund(tr.beginn(), fehler));
        }
        // Each step runs only while the transaction is usable; registriereReport and trageEin fail
        // the line themselves.
        gut = gut && (!report || registriereReport(tr, datei, zielPfad)) && !tr.unbrauchbar()
              && trageEin(nr, m_version, &tr.transaktion()) && !tr.unbrauchbar();
        if (gut) {
            halt("vor-commit", nr);
            // A commit error leaves the outcome unknown; the journal is asked after the
            // transaction has ended.
            if (const DbFehler c = tr.commit(); c.vorhanden()) {
                fehler = c.text();
                unbekannt = true;
            }
        }
        unbrauchbar = tr.unbrauchbar();
        art = tr.unbrauchbarArt();
        if (unbrauchbar && fehler.isEmpty())
            fehler = tr.transaktion().fehler();
        // An ordinary failure has already set the line's reason; the return rolls back the
        // transaction.
        if (!gut && !unbrauchbar)
            return;
    } // rolled back here, before the connection is given up
    // An unusable connection stops the run before anything else goes to it.
    if (unbrauchbar) {
        datenbankUnbrauchbar(art, fehler, unbekannt);
        return;
    }
    // A journal entry for nr proves the commit went through; otherwise the outcome stays unknown.
    if (unbekannt && !nachUnbekanntemCommit(nr)) {
        scheitert(kUnbekannt);
        return;
    }
    halt("nach-commit", nr);
}

// Reads the template's version from the file just copied and enters it under its lower-case name
// in the line's transaction. False with the line failed when the version cannot be read or the
// database refuses it.
bool UpdateLauf::registriereReport(UpdateDaten::Zeile &tr, const QString &datei, const QString &pfad)
{
    bool ok = false;
    // The version comes from the target copy, which is what the main program will load.
    const QString version = ReportFile::version(pfad, &ok);
    if (!ok) {
        SchreibeUpdateLog(datei + QStringLiteral(" Version NICHT lesbar - NICHT registriert"));
        scheitert(datei + QStringLiteral(" wurde NICHT registriert, seine Version ist NICHT lesbar."));
        return false;
    }
    // The main program looks templates up by their lower-case name.
    const QString name = QFileInfo(pfad).fileName().toLower();
    // The engine's text goes to the log; the German reason goes to the line.
    const DbFehler fehler = tr.registriereVorlage(datei, name, version);
    if (fehler.vorhanden()) {
        // The engine's English is in the log already; this is the German reason.
        SchreibeUpdateLog(datei + QStringLiteral(" NICHT registriert: ") + fehler.text().simplified());
        grund(DatenbankGrund(fehler.text()));
        scheitert(datei + QStringLiteral(" wurde NICHT registriert. ") + datenbankGrund(fehler, fehler.text()));
        return false;
    }
    return true;
}

// Runs the statement of an sql line when field 2 equals the version the run has reached, in one
// transaction with its journal entry. A line for another version is skipped, which makes the run
// incomplete but not faulty.
void UpdateLauf::sql(const QString &zeile, int nr)
{
    const QString dbversion = Lesefeld(2, zeile);
    const qsizetype erstes = zeile.indexOf(QLatin1Char(';'));
    const qsizetype zweites = erstes < 0 ? -1 : zeile.indexOf(QLatin1Char(';'), erstes + 1);
    // Everything after the second ';' is the statement, semicolons included: "sql;5.2.12;UPDATE a
    // SET b = 'x;y'" gives "UPDATE a SET b = 'x;y'". A line with one ';' has no statement.
    const QString anweisung = zweites < 0 ? QString() : zeile.mid(zweites + 1);
    schritt();

    // A skipped line is recorded with its version for the takeover check after the loop, and gets
    // no journal entry.
    if (dbversion != m_version) {
        SchreibeUpdateLog(anweisung + QStringLiteral(" nicht ausgeführt wegen Softwareversion: ") + m_version);
        Komplett = false;
        m_uebersprungen.append({nr, dbversion});
        return;
    }
    // The statements come with the update and migrate the database: run as
    // given, in one transaction with the line's journal entry.
    QString fehler;
    // A line without a statement fails without touching the database.
    bool gut = !anweisung.trimmed().isEmpty();
    if (!gut)
        scheitert(QStringLiteral("Die Zeile enthält keine Anweisung."));
    bool unbekannt = false;
    DbError::Kind unbrauchbar = DbError::Kind::Other;
    bool verbindungUnbrauchbar = false;
    // The version entered and taken on after the line stays the current one unless the statement
    // changes it.
    QString neu = m_version;
    if (gut) {
        // Over the client API: a failure brings the engine's codes, and one
        // that left the transaction or the connection unusable stops the run.
        FbTransaktion tr(m_dm->IBDBVarno());
        // weiter stops every further call once the transaction is inactive or unusable.
        const auto weiter = [&] { return tr.active() && !tr.unbrauchbar(); };
        // The version before and after, read in the line's transaction: what
        // the statement itself changed moves the gates on.
        QString vorher, nachher, f;
        // Read in the same transaction, so the statement's own change to softwareversion is seen
        // before the commit.
        const bool vorherGelesen = weiter() && UpdateDaten::Datenbankversion(tr, &vorher, &f);
        {
            FbAnweisung q(tr);
            gut = weiter() && q.prepareWieGegeben(anweisung) && q.exec();
            // The statement's error comes first, then the version read's, then the transaction's,
            // then a generic text.
            if (!gut) {
                // The engine's English is in the log already.
                fehler = !q.fehler().isEmpty()  ? q.fehler()
                         : !f.isEmpty()         ? f
                         : !tr.fehler().isEmpty() ? tr.fehler()
                                                  : QStringLiteral("Die Datenbank ist nicht bereit.");
                scheitert(fehler);
            }
        }
        // Only a version the statement changed is taken: 5.2.12 before and 5.2.13 after gives
        // 5.2.13. If the version before could not be read, any version read after is taken.
        if (gut && weiter() && UpdateDaten::Datenbankversion(tr, &nachher, &f) && (!vorherGelesen || nachher != vorher))
            neu = nachher;
        // The entry records the version after the line, which a continued run uses to move
        // m_version on.
        gut = gut && weiter() && trageEin(nr, neu, &tr);
        if (gut) {
            halt("vor-commit", nr);
            // A failed commit leaves the outcome unknown.
            if (!tr.commit()) {
                fehler = tr.fehler();
                unbekannt = true;
            }
        }
        verbindungUnbrauchbar = tr.unbrauchbar();
        unbrauchbar = tr.unbrauchbarArt();
        if (verbindungUnbrauchbar && fehler.isEmpty())
            fehler = tr.fehler();
        // A transaction left unusable fails the line even after a successful commit.
        gut = gut && !verbindungUnbrauchbar;
    } // rolled back here, before the connection is given up
    // Only a version-changing line whose commit answer was lost makes the database version
    // uncertain; stelleProgrammWiederHer then leaves the program as it is.
    if (verbindungUnbrauchbar && unbekannt && neu != m_version)
        m_versionUnbekannt = neu;
    if (verbindungUnbrauchbar)
        datenbankUnbrauchbar(unbrauchbar, fehler, unbekannt);
    else if (unbekannt && !nachUnbekanntemCommit(nr)) {
        gut = false;
        scheitert(kUnbekannt);
    }
    // m_version moves on only when the line is known to have committed, so a failed line keeps the
    // gate for the next line as it was.
    if (gut) {
        m_version = neu;
        SchreibeUpdateLog(anweisung + QStringLiteral(" ausgeführt"));
        halt("nach-commit", nr);
    } else {
        SchreibeUpdateLog(QStringLiteral("Exception Error:   ") + anweisung);
        grund(DatenbankGrund(fehler));
    }
}

// Imports the catalogue file of field 3 when field 2 equals the version reached; field 4 is its
// row count, used for the progress steps. The journal entry is the import's last write and commits
// with it.
void UpdateLauf::importiere(const QString &schluessel, const QString &zeile, int nr)
{
    const QString dbversion = Lesefeld(2, zeile);
    const QString datei = Lesefeld(3, zeile);
    const QString anzahl = Lesefeld(4, zeile);

    // A skipped catalogue still counts its steps so the progress bar reaches its end; a count that
    // is no number or not positive adds none.
    if (dbversion != m_version) {
        bool zahl = false;
        const int n = anzahl.trimmed().toInt(&zahl);
        // A count that is no number, zero or negative adds no step.
        if (zahl && n > 0)
            schritt(n);
        if (schluessel == QLatin1String("daten"))
            SchreibeUpdateLog(QStringLiteral("Falsche Datenbankversion für Import Übungen"));
        else if (schluessel == QLatin1String("englisch"))
            SchreibeUpdateLog(QStringLiteral("Falsche Datenbankversion für Import Übungstexte Englisch"));
        else
            SchreibeUpdateLog(QStringLiteral("Falsche Datenbankversion für Import Übungstexte Tschechisch"));
        Komplett = false;
        m_uebersprungen.append({nr, dbversion});
        return;
    }
    if (!DateinameZulaessig(datei)) {
        SchreibeUpdateLog(datei + QStringLiteral(" NICHT importiert - Dateiname ist NICHT zulässig"));
        scheitert(datei + QStringLiteral(" wurde NICHT importiert, der Dateiname ist NICHT zulässig."));
        return;
    }
    const QString pfad = FindeDatei(UpdateOrdner(), datei);
    if (!QFileInfo(pfad).isFile()) {
        SchreibeUpdateLog(g_Ordner + QStringLiteral("update/") + datei + QStringLiteral(" NICHT für Update vorhanden"));
        scheitert(g_Ordner + QStringLiteral("update/") + datei + QStringLiteral(" ist NICHT für das Update vorhanden."));
        return;
    }
    // One progress step per row the import reports.
    const auto s = [this] { schritt(); };
    // The journal entry is the import's last row, committed with it.
    const ImportAbschluss eintrag = [this, nr](FbTransaktion &tr, QString *fehler) {
        if (!trageEin(nr, m_version, &tr)) {
            *fehler = QStringLiteral("Update-Journal");
            return false;
        }
        halt("vor-commit", nr);
        return true;
    };
    // The importer is given the connection and opens its own transaction on it.
    QSqlDatabase db = m_dm->IBDBVarno();
    ImportErgebnis erg;
    if (schluessel == QLatin1String("daten"))
        erg = ImportiereUebungen(db, pfad, s, eintrag);
    else if (schluessel == QLatin1String("englisch"))
        erg = ImportiereTexteEnglisch(db, pfad, s, eintrag);
    else
        erg = ImportiereTexteTschechisch(db, pfad, s, eintrag);
    // A connection the database left unusable is not asked again; the next run's journal tells.
    if (erg.unbekannt && !erg.unbrauchbar && nachUnbekanntemCommit(nr)) {
        // An unknown commit on a still usable connection is settled by the journal; an entry for
        // nr turns the import into a success.
        SchreibeUpdateLog(datei + QStringLiteral(" ist doch importiert (im Update-Journal eingetragen)"));
        erg.ok = true;
    }
    // A failed import adds the recognised database cause to the run's reasons.
    if (!erg.ok) {
        grund(DatenbankGrund(erg.fehler));
        // The reasons of a line are German; the database's own words stay in the log.
        const bool vonDatenbank = erg.fehler.startsWith(QLatin1String("Datenbank: "));
        // "Datenbank: " is 11 characters; the database's own words after it go to the stop reason.
        const QString deutsch = vonDatenbank ? erg.fehler.mid(11) : erg.fehler;
        // An unknown outcome fails the line with the unknown reason, or stops the run when the
        // connection is unusable.
        if (erg.unbekannt) {
            if (erg.unbrauchbar)
                datenbankUnbrauchbar(erg.art, deutsch, true);
            else
                scheitert(kUnbekannt);
            return;
        }
        // A database error shows only its recognised German cause; another error text is shown as
        // it is.
        QString warum = vonDatenbank ? DatenbankGrund(erg.fehler) : erg.fehler;
        if (warum.isEmpty())
            warum = QStringLiteral("Die Datenbank hat sie abgelehnt.");
        else if (!warum.endsWith(QLatin1Char('.')))
            warum += QLatin1Char('.');
        scheitert(datei + QStringLiteral(" wurde NICHT importiert")
                  + (erg.fehlerZeile > 0 ? QStringLiteral(" (Zeile ") + QString::number(erg.fehlerZeile)
                                               + QStringLiteral(" der Datei)")
                                         : QString())
                  + QStringLiteral(". ") + warum);
        // The line's reason is set first; scheitert keeps the first one, so the stop does not
        // replace it.
        if (erg.unbrauchbar)
            datenbankUnbrauchbar(erg.art, deutsch, false);
        return;
    }
    halt("nach-commit", nr);
}

// Switches the database to SQL dialect 3 if it reports dialect 1, with the connection closed
// during the switch. Any failure marks the run faulty but does not undo lines.
void UpdateLauf::dialekt()
{
    // A database that cannot be reached leaves the dialect unchecked and the run faulty.
    QString fehler;
    if (!m_dm->VerbindeVarno(&fehler)) {
        SchreibeUpdateLog(QStringLiteral("SQL-Dialekt NICHT geprüft: ") + fehler.simplified());
        Fehlerfrei = false;
        return;
    }
    // Any dialect other than 1 is left as it is.
    if (DatenbankDialekt(m_dm->IBDBVarno()) != 1)
        return;
    // The connection is closed before SetzeSqlDialekt and opened again afterwards.
    m_dm->TrenneVarno();
    // Mode "0" is a local file and needs no server; any other mode uses the configured address.
    const QString server = g_DBModus.trimmed() == QLatin1String("0") ? QString() : g_IPAdresse;
    if (SetzeSqlDialekt(server, g_Datenbank, 3, &fehler))
        SchreibeUpdateLog(QStringLiteral("SQL-Dialekt auf 3 umgestellt"));
    else {
        SchreibeUpdateLog(QStringLiteral("SQL-Dialekt konnte NICHT umgestellt werden: ") + fehler.simplified());
        Fehlerfrei = false;
    }
    // The connection is restored for what follows the run, whether or not the switch succeeded.
    if (!m_dm->VerbindeVarno(&fehler)) {
        SchreibeUpdateLog(QStringLiteral("Datenbank NICHT erreichbar: ") + fehler.simplified());
        Fehlerfrei = false;
    }
}
}
