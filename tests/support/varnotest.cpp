/*
 * Sets up the test process's surroundings and the fixtures built on them. initEnvironment creates
 * one private temporary folder and points the engine lock, settings, temp, runtime, cache, data
 * and sound variables into it; every later function reads that folder, so initEnvironment must run
 * first. Databases are copied from a template that createdb.sh makes once per kind. Child runs
 * restart this executable on one test function under a changed environment, another folder or
 * another user. The SQL helpers fail the current test function on any error.
 */
#include "varnotest.h"

#include "app/varno.h"
#include "core/varnodatmodib.h"
#include "platform/dbanweisung.h"
#include "platform/dbbind.h"
#include "platform/dberror.h"
#include "platform/memorytuning.h"
#include "platform/settingsstore.h"
#include "printing/vndrucken.h"

#include <QDate>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QToolButton>
#include <QUuid>

#include <cmath>
#include <csignal>

#include <pwd.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {
// Created by initEnvironment and deleted at exit; each function that builds a path dereferences
// it.
QTemporaryDir *g_dir = nullptr;

// A fixture that cannot be made fails the test function making it; the
// program's other functions still run. Outside a test function (a
// benchmark's set-up) it stops the program.
void aufbauGescheitert(const QString &text)
{
    const QByteArray t = text.toLocal8Bit();
    // currentTestFunction is null outside a test function, where there is no test for qFail to
    // fail.
    if (!QTest::currentTestFunction())
        qFatal("%s", t.constData());
    // qFail only records the failure; the caller carries on and returns its own result.
    QTest::qFail(t.constData(), __FILE__, __LINE__);
}

QString templatePath(const QString &kind)
{
    // One template per kind, e.g. "main" gives <scratch>/template.main.
    return g_dir->path() + QStringLiteral("/template.") + kind;
}

bool runCreate(const QString &kind, const QString &path, QString *error)
{
    QProcess p;
    p.start(QStringLiteral("bash"), {QStringLiteral(VARNO_SOURCE_DIR "/tools/createdb.sh"), kind, path,
                                     QStringLiteral(VARNO_SQL_DIR)});
    // A run that did not end is a failure too: its half-made file must not
    // become the template.
    const bool fertig = p.waitForFinished(600000);
    if (!fertig || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (error)
            *error = fertig ? QString::fromLocal8Bit(p.readAllStandardError())
                            : QStringLiteral("createdb.sh did not finish: ") + path;
        // A run that is still going is ended before its partial file is removed.
        p.kill();
        p.waitForFinished();
        QFile::remove(path);
        return false;
    }
    return true;
}

bool createFrom(const QString &kind, const QString &path, QString *error)
{
    const QString tpl = templatePath(kind);
    // The template is built only on the first request for each kind in this process; later copies
    // skip createdb.sh.
    if (!QFile::exists(tpl) && !runCreate(kind, tpl, error))
        return false;
    // QFile::copy does not overwrite, so any existing file is removed first.
    QFile::remove(path);
    if (!QFile::copy(tpl, path)) {
        if (error)
            *error = QStringLiteral("copy failed: ") + path;
        return false;
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
    return true;
}
}

void VarnoTest::initEnvironment()
{
    // Tests and benchmarks keep freed memory as the program does.
    MemoryTuning::install();
    // The XXXXXX becomes a unique suffix, so test programs running side by side get separate
    // folders.
    g_dir = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/varnotest-XXXXXX"));
    const QString lock = g_dir->path() + QStringLiteral("/lock");
    QDir().mkpath(lock);
    qputenv("FIREBIRD_LOCK", lock.toLocal8Bit());
    // The engine configured as in the programs: local databases open shared, so
    // a test and the programs it starts work on one file at once (they inherit
    // this lock folder).
    // A process of another user gets a copy it can reach (runUnprivileged).
    const QByteArray firebird = qgetenv("VARNO_TEST_FIREBIRD");
    // VARNO_TEST_FIREBIRD overrides the build's engine folder; runUnprivileged sets it to its own
    // copy, which the other user can reach.
    qputenv("FIREBIRD", firebird.isEmpty() ? QByteArray(VARNO_BUILD_DIR "/firebird") : firebird);
    qputenv("VARNO_REGISTRY", (g_dir->path() + QStringLiteral("/Varno.ini")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (g_dir->path() + QStringLiteral("/config")).toLocal8Bit());
    // Temporary files of the program and of the tools it starts stay here too.
    const QString tmp = g_dir->path() + QStringLiteral("/tmp");
    QDir().mkpath(tmp);
    qputenv("TMPDIR", tmp.toLocal8Bit());
    // Runtime files (locks, sockets) stay in this process's folder, not in a shared /tmp one.
    const QString rt = g_dir->path() + QStringLiteral("/runtime");
    QDir().mkpath(rt);
    QFile::setPermissions(rt, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", rt.toLocal8Bit());
    // Caches (the GStreamer registry among them) stay out of $HOME too.
    qputenv("XDG_CACHE_HOME", (g_dir->path() + QStringLiteral("/cache")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (g_dir->path() + QStringLiteral("/data")).toLocal8Bit());
    qputenv("VARNO_NUR_LOOPBACK", "1");
    // Sound goes to this process's own daemon, if it starts one (startAudioOutput);
    // none elsewhere, and no daemon is spawned on demand.
    qputenv("PULSE_SERVER", ("unix:" + g_dir->path() + QStringLiteral("/pulse/native")).toLocal8Bit());
    // A platform set from outside is kept; otherwise windows are drawn offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A window's single-instance lock lies in the folder: let go of it first.
    std::atexit([] {
        GibEinzelInstanzFrei();
        delete g_dir;
    });
}

void VarnoTest::offscreenBildschirm(int breite, int hoehe, int dpr)
{
    // Acts only on the offscreen platform; any other platform, or a file that cannot be written,
    // leaves the screen as it is.
    if (qgetenv("QT_QPA_PLATFORM") != "offscreen")
        return;
    const QString datei = g_dir->path() + QStringLiteral("/bildschirm.json");
    QFile f(datei);
    if (!f.open(QIODevice::WriteOnly))
        return;
    f.write(QStringLiteral("{\"screens\": [{\"name\": \"Test\", \"x\": 0, \"y\": 0, \"width\": %1, \"height\": %2, "
                           "\"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": %3}]}\n")
                .arg(breite)
                .arg(hoehe)
                .arg(dpr)
                .toUtf8());
    f.close();
    // The offscreen platform reads its screen from this JSON file, e.g. (1920, 1080, 2) gives one
    // 1920×1080 screen at device pixel ratio 2; the variable is read when the application object
    // is created, so the call must come before that.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(datei));
}

QString VarnoTest::scratchDir() { return g_dir->path(); }

bool VarnoTest::withoutMediaBackEnd()
{
    return qEnvironmentVariableIsSet("VARNO_TEST_OHNE_GSTREAMER");
}

// Runs one test function of this program in a child with this environment.
static bool runChild(const char *testFunction, const QProcessEnvironment &env,
                     const QString &program = QCoreApplication::applicationFilePath())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    // The single argument selects one test function of this executable.
    p.start(program, {QString::fromLatin1(testFunction)});
    // A busy machine may take long; the limit only keeps a hanging run from blocking the suite.
    if (!p.waitForFinished(600000)) {
        p.kill();
        p.waitForFinished(-1);
        return false;
    }
    // Only a normal exit with code 0 counts as passed; a crash, a kill or any failed test counts
    // as failure.
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool VarnoTest::runWithoutMediaBackEnd(const char *testFunction)
{
    // With an empty folder on both plugin paths and a registry of its own, GStreamer in the child
    // finds no plugins at all.
    const QString leer = g_dir->path() + QStringLiteral("/gst-leer");
    QDir().mkpath(leer);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VARNO_TEST_OHNE_GSTREAMER"), QStringLiteral("1"));
    env.insert(QStringLiteral("GST_PLUGIN_SYSTEM_PATH_1_0"), leer);
    env.insert(QStringLiteral("GST_PLUGIN_PATH_1_0"), leer);
    env.insert(QStringLiteral("GST_REGISTRY_1_0"), g_dir->path() + QStringLiteral("/gst-registry.bin"));
    return runChild(testFunction, env);
}

bool VarnoTest::runFromMixedCaseFolder(const char *testFunction)
{
    // A folder name with capitals and a space in it.
    const QString ordner = g_dir->path() + QStringLiteral("/Varno Programm");
    QDir().mkpath(ordner);
    const QString selbst = QCoreApplication::applicationFilePath();
    const QString kopie = ordner + QLatin1Char('/') + QFileInfo(selbst).fileName();
    // An existing file from an earlier call is reused; otherwise a hard link is tried, then a
    // copy, and when both fail the run is reported failed without starting.
    if (!QFileInfo::exists(kopie) && ::link(QFile::encodeName(selbst).constData(), QFile::encodeName(kopie).constData()) != 0
        && !QFile::copy(selbst, kopie))
        return false;
    return runChild(testFunction, QProcessEnvironment::systemEnvironment(), kopie);
}

bool VarnoTest::withoutAudioOutput()
{
    return qEnvironmentVariableIsSet("VARNO_TEST_OHNE_AUDIO");
}

bool VarnoTest::runWithoutAudioOutput(const char *testFunction)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VARNO_TEST_OHNE_AUDIO"), QStringLiteral("1"));
    return runChild(testFunction, env);
}

QString VarnoTest::sharedDir()
{
    // Not below this process's own folder, which only its owner may enter.
    static QTemporaryDir *dir = [] {
        // Directly under /tmp with mode 0755: other users may enter and read, but not write.
        auto *d = new QTemporaryDir(QStringLiteral("/tmp/varnotest-offen-XXXXXX"));
        QFile::setPermissions(d->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                             | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        // Deleting the QTemporaryDir at exit removes the folder and its contents.
        std::atexit([] { delete dir; });
        return d;
    }();
    return dir->path();
}

bool VarnoTest::runUnprivileged(const QString &testFunction, const QProcessEnvironment &extra, QString *output)
{
    // Without that user, nothing is started and the reason goes into output.
    const passwd *pw = ::getpwnam("nobody");
    if (!pw) {
        *output = QStringLiteral("no user \"nobody\" here");
        return false;
    }
    // This program and the engine configuration of the build, copied where
    // that user can reach them: a checkout below a folder that only root may
    // enter (root's home, say) would be out of its reach.
    static const QString programm = [] {
        const QFileDevice::Permissions lesbar = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
        const QFileDevice::Permissions ausfuehrbar = lesbar | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
        const QString fb = sharedDir() + QStringLiteral("/firebird");
        QDir().mkpath(fb);
        QFile::setPermissions(fb, ausfuehrbar);
        // Only the configuration file is copied; intl becomes a symbolic link to the build's
        // folder by its canonical path.
        QFile::copy(QStringLiteral(VARNO_BUILD_DIR "/firebird/firebird.conf"), fb + QStringLiteral("/firebird.conf"));
        QFile::setPermissions(fb + QStringLiteral("/firebird.conf"), lesbar);
        QFile::link(QFileInfo(QStringLiteral(VARNO_BUILD_DIR "/firebird/intl")).canonicalFilePath(), fb + QStringLiteral("/intl"));
        const QString ziel = sharedDir() + QLatin1Char('/') + QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        // Made once per process; QFile::copy leaves an existing target as it is.
        QFile::copy(QCoreApplication::applicationFilePath(), ziel);
        QFile::setPermissions(ziel, ausfuehrbar);
        return ziel;
    }();
    // The child makes its own scratch folder below its TMPDIR.
    static int n = 0;
    // A new folder per call (fremd-1, then fremd-2), open to all users, so the child can write its
    // scratch files there.
    const QString tmp = sharedDir() + QStringLiteral("/fremd-%1").arg(++n);
    QDir().mkpath(tmp);
    QFile::setPermissions(tmp, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                   | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther
                                   | QFile::ExeOther);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // extra overrides the inherited environment, and the entries below override extra in turn.
    env.insert(extra);
    env.insert(QStringLiteral("VARNO_TEST_FIREBIRD"), sharedDir() + QStringLiteral("/firebird"));
    env.insert(QStringLiteral("TMPDIR"), tmp);
    env.insert(QStringLiteral("HOME"), tmp);
    // A screen file of this process would be out of its reach.
    if (env.value(QStringLiteral("QT_QPA_PLATFORM")).startsWith(QLatin1String("offscreen")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    // setpriv sets real and effective user and group to that user's ids, drops supplementary
    // groups, and has the child killed when this process dies.
    p.start(QStringLiteral("setpriv"),
            {QStringLiteral("--reuid=%1").arg(pw->pw_uid), QStringLiteral("--regid=%1").arg(pw->pw_gid),
             QStringLiteral("--clear-groups"), QStringLiteral("--pdeathsig"), QStringLiteral("KILL"),
             programm, testFunction});
    const bool fertig = p.waitForFinished(600000);
    if (!fertig) {
        p.kill();
        p.waitForFinished(-1);
    }
    *output = QString::fromLocal8Bit(p.readAll());
    return fertig && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool VarnoTest::startAudioOutput(QString *error)
{
    // Each failure path stores its text in error, when one is given, and returns false.
    const auto fehler = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    const QString dir = g_dir->path() + QStringLiteral("/pulse");
    const QString socket = dir + QStringLiteral("/native");
    // The socket must still be the one initEnvironment put into PULSE_SERVER, the variable through
    // which the program finds the daemon.
    if (qEnvironmentVariable("PULSE_SERVER") != QStringLiteral("unix:") + socket)
        return fehler(QStringLiteral("PULSE_SERVER was changed: ") + qEnvironmentVariable("PULSE_SERVER"));
    for (const char *sub : {"/home", "/runtime"}) {
        QDir().mkpath(dir + QLatin1String(sub));
        QFile::setPermissions(dir + QLatin1String(sub), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Lives as long as this process: the kernel ends it when the test dies.
    static QProcess *daemon = nullptr;
    // Only one daemon per process; a second call fails.
    if (daemon)
        return fehler(QStringLiteral("the sound output was started before"));
    daemon = new QProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), dir + QStringLiteral("/home"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir + QStringLiteral("/home"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir + QStringLiteral("/runtime"));
    env.remove(QStringLiteral("PULSE_SERVER"));
    daemon->setProcessEnvironment(env);
    daemon->setProcessChannelMode(QProcess::MergedChannels);
    // -n skips the default configuration, so the daemon has only the null sink and the anonymous
    // unix socket loaded here; it never exits when idle, and its log goes to stderr, where readAll
    // can show it.
    daemon->start(QStringLiteral("setpriv"),
                  {QStringLiteral("--pdeathsig"), QStringLiteral("KILL"), QStringLiteral("pulseaudio"),
                   QStringLiteral("--daemonize=no"), QStringLiteral("-n"), QStringLiteral("--use-pid-file=no"),
                   QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--disable-shm=yes"),
                   QStringLiteral("--log-target=stderr"),
                   QStringLiteral("--load=module-null-sink sink_name=varno_test"),
                   QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") + socket});
    if (!daemon->waitForStarted(60000))
        return fehler(QStringLiteral("pulseaudio does not start: ") + daemon->errorString());
    // SIGTERM at a normal exit; --pdeathsig covers a test process that dies.
    std::atexit([] {
        if (daemon->state() != QProcess::NotRunning)
            ::kill(pid_t(daemon->processId()), SIGTERM);
    });
    // Ready when its socket takes a connection; a busy machine may take long.
    QLocalSocket probe;
    QDeadlineTimer frist(120000);
    while (!frist.hasExpired()) {
        // A daemon that ends while the loop waits fails the call at once, with its log.
        if (daemon->state() == QProcess::NotRunning)
            return fehler(QStringLiteral("pulseaudio ended: ") + QString::fromLocal8Bit(daemon->readAll()));
        if (QFile::exists(socket)) {
            probe.connectToServer(socket);
            if (probe.waitForConnected(5000)) {
                probe.disconnectFromServer();
                return true;
            }
        }
        // Serves as a 100 ms pause that also notices the daemon ending.
        daemon->waitForFinished(100);
    }
    return fehler(QStringLiteral("pulseaudio did not listen on ") + socket + QStringLiteral(": ")
                  + QString::fromLocal8Bit(daemon->readAll()));
}

QByteArray VarnoTest::wavTone(int milliseconds)
{
    const quint32 rate = 8000;
    // 8000 samples per second, e.g. 250 ms give 2000 samples, which are 4000 bytes of 16-bit mono
    // PCM.
    const quint32 samples = rate * quint32(milliseconds) / 1000;
    QByteArray pcm;
    pcm.reserve(int(samples * 2));
    for (quint32 i = 0; i < samples; ++i) {
        // A 440 Hz sine at amplitude 8000.
        const qint16 v = qint16(8000 * std::sin(2 * M_PI * 440 * i / rate));
        // Low byte first, since WAV stores samples little-endian.
        pcm.append(char(v & 0xff)).append(char((v >> 8) & 0xff));
    }
    QByteArray wav;
    QDataStream out(&wav, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    // The RIFF size is the file length minus 8: 36 header bytes plus the PCM, e.g. 4036 for 4000
    // bytes of samples.
    out << quint32(36 + pcm.size());
    out.writeRawData("WAVEfmt ", 8);
    // PCM format chunk of 16 bytes: format 1, one channel, the sample rate, rate*2 bytes per
    // second, block align 2, 16 bits per sample.
    out << quint32(16) << quint16(1) << quint16(1) << rate << quint32(rate * 2) << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << quint32(pcm.size());
    out.writeRawData(pcm.constData(), int(pcm.size()));
    return wav;
}

bool VarnoTest::createMainDatabase(const QString &path, QString *error)
{
    return createFrom(QStringLiteral("main"), path, error);
}

bool VarnoTest::createEntryDatabase(const QString &path, QString *error)
{
    return createFrom(QStringLiteral("entry"), path, error);
}

QString VarnoTest::makeProgramFolder(bool withDatabase, bool withPrograms)
{
    // The first 8 hex digits of a UUID give each call its own folder; the trailing slash lets file
    // names be appended directly.
    const QString dir = g_dir->path() + QStringLiteral("/prog-") + QUuid::createUuid().toString(QUuid::Id128).left(8) + QLatin1Char('/');
    QDir().mkpath(dir);
    if (withDatabase) {
        QString err;
        // A failure fails the current test, but the folder and the settings are still made and
        // returned.
        if (!createMainDatabase(dir + QStringLiteral("varno.gdb"), &err))
            aufbauGescheitert(QStringLiteral("cannot create database: ") + err);
    }
    if (withPrograms) {
        for (const char *exe : {"varno5", "varnoupdate"}) {
            const QString src = QStringLiteral(VARNO_BUILD_DIR "/") + QString::fromLatin1(exe);
            QFile::copy(src, dir + QString::fromLatin1(exe));
        }
    }
    // The settings point at the new folder, with DBModus 0 and a reports folder inside it, whether
    // or not a database or programs were made.
    SettingsStore::setValue(QStringLiteral("Ordner"), dir);
    SettingsStore::setValue(QStringLiteral("Datenbank"), dir + QStringLiteral("varno.gdb"));
    SettingsStore::setValue(QStringLiteral("DBModus"), QStringLiteral("0"));
    SettingsStore::setValue(QStringLiteral("Reports"), dir + QStringLiteral("reports/"));
    return dir;
}

QString VarnoTest::reportsCopy()
{
    // Installed here as the installation puts them into the program folder: a
    // template it leaves out or changes is missing or changed here too.
    const QString praefix = g_dir->path() + QStringLiteral("/installiert");
    const QString ziel = praefix + QStringLiteral("/reports/");
    // Installed once per process; the presence of one known template stands for the whole set.
    if (!QFileInfo::exists(ziel + QStringLiteral("webodeutsch.fr3"))) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        // Installs only the reports component of the build into a prefix below the scratch folder.
        p.start(QStringLiteral(VARNO_CMAKE),
                {QStringLiteral("--install"), QStringLiteral(VARNO_BUILD_DIR), QStringLiteral("--prefix"), praefix,
                 QStringLiteral("--component"), QStringLiteral("reports")});
        const bool fertig = p.waitForFinished(600000);
        if (!fertig || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0
            || !QFileInfo::exists(ziel + QStringLiteral("webodeutsch.fr3")))
            aufbauGescheitert(QStringLiteral("the report templates were not installed: ")
                              + QString::fromLocal8Bit(p.readAll()));
    }
    return ziel;
}

QString VarnoTest::templateVersion(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression report(QStringLiteral("<Report\\b[^>]*>"));
    // The version attributes are looked for only in the first <Report ...> tag.
    const QString tag = report.match(QString::fromUtf8(f.readAll())).captured(0);
    QStringList teile;
    for (const char *n : {"VersionMajor", "VersionMinor", "VersionRelease", "VersionBuild"}) {
        const QRegularExpression wert(QStringLiteral("\\b%1=\"(\\d+)\"").arg(QLatin1String(n)));
        teile << wert.match(tag).captured(1);
    }
    return teile.join(QLatin1Char('.'));
}

QSqlDatabase VarnoTest::openEmbedded(const QString &path, const QString &connection)
{
    // An existing connection name is reused without being opened first; otherwise a new QIBASE
    // connection is added; either way it is pointed at path and then opened.
    QSqlDatabase db = QSqlDatabase::contains(connection) ? QSqlDatabase::database(connection, false)
                                                         : QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), connection);
    db.setDatabaseName(path);
    db.setUserName(SettingsStore::dbUser());
    db.setPassword(SettingsStore::dbPassword());
    if (!db.open())
        qWarning("open %s: %s", qPrintable(path), qPrintable(db.lastError().text()));
    return db;
}

QString VarnoTest::serverAddress()
{
    return qEnvironmentVariable("VARNO_TEST_FBSERVER");
}

static void anweisungGescheitert(const char *was, const QString &sql, const QSqlQuery &q)
{
    aufbauGescheitert(QStringLiteral("%1 failed: %2: %3").arg(QLatin1String(was), sql, q.lastError().text()));
}

static QSqlQuery ausgefuehrt(QSqlDatabase db, const QString &sql, const QVariantList &params)
{
    QSqlQuery q(db);
    if (!q.prepare(sql)) {
        anweisungGescheitert("prepare", sql, q);
        // On failure the current test function fails (outside one, the program stops) and an
        // invalid query comes back, so exec does nothing more and scalar returns an invalid
        // QVariant.
        return QSqlQuery();
    }
    for (const QVariant &p : params)
        q.addBindValue(p);
    if (!q.exec()) {
        anweisungGescheitert("exec", sql, q);
        return QSqlQuery();
    }
    return q;
}

void VarnoTest::exec(QSqlDatabase db, const QString &sql, const QVariantList &params)
{
    ausgefuehrt(db, sql, params);
}

QVariant VarnoTest::scalar(QSqlDatabase db, const QString &sql, const QVariantList &params)
{
    QSqlQuery q = ausgefuehrt(db, sql, params);
    // Only the first column of the first row; with no row, an invalid QVariant.
    return q.next() ? q.value(0) : QVariant();
}

void VarnoTest::neuesProgramm()
{
    // The data module drops all its connections before the globals move to a fresh folder and
    // database.
    DMVarnoIB->TrenneAlles();
    g_Ordner = makeProgramFolder(true, false);
    g_Datenbank = g_Ordner + QStringLiteral("varno.gdb");
    g_DBModus = QStringLiteral("0");
}

QString VarnoTest::uebungenEinfuegen(QSqlDatabase db, const QString &webo, const QStringList &nummern)
{
    int pos = 0;
    for (const QString &nr : nummern) {
        // Only an exercise valid on or after 1 January 2025 counts.
        const QVariant id = scalar(db, QStringLiteral("select uebung_id from uebung where nr=? and gueltigbis>=?"),
                                   {nr, DbBind::date(QStringLiteral("01.01.2025"))});
        // Returns the first number with no such exercise; the numbers before it stay inserted.
        if (!id.isValid() || id.isNull())
            return nr;
        // reihenfolge counts from 1 in the order of nummern.
        exec(db, QStringLiteral("insert into webo_uebung (webo_id, uebung_id, reihenfolge) values (?, ?, ?)"),
             {DbBind::key(webo), id, ++pos});
    }
    return {};
}

QString VarnoTest::wieEinNutzer(const std::function<bool(QString *grund)> &befehl)
{
    const QString sperre = DbError::reason(DbError::Kind::LockConflict);
    QString grund;
    // Up to 100 tries: a refusal for a lock conflict is tried again, any other refusal ends the
    // loop at once with its reason, and after 100 conflicts the last conflict's reason is
    // returned.
    for (int mal = 0; mal < 100; ++mal) {
        grund.clear();
        if (befehl(&grund))
            return {};
        if (!grund.contains(sperre))
            return grund.isEmpty() ? QStringLiteral("refused without a reason") : grund;
    }
    return grund;
}

QString VarnoTest::pruefeVerweigerung(QSqlDatabase db, const DbFehler &e, const QStringList &stoerung)
{
    if (!e.vorhanden())
        return QStringLiteral("no error under the fault");
    if (e.text().isEmpty())
        return QStringLiteral("an error without text");
    // When the planted DDL includes ProbeAusnahme, the error must carry that trigger's own text.
    if (stoerung.contains(ProbeAusnahme) && !e.text().contains(QStringLiteral("Probe verweigert")))
        return QStringLiteral("not the trigger's own text: ") + e.text();
    // Starting a transaction fails while one is still active on db, so success here shows the call
    // left none open; the new one is rolled back at once.
    if (!db.transaction())
        return QStringLiteral("a transaction is left open behind the error");
    db.rollback();
    return {};
}

std::unique_ptr<TFormDrucken> VarnoTest::druckdialogEinesVereins(QSqlDatabase db)
{
    exec(db, QStringLiteral("insert into person (vorname, name, lkz, plz, ort, strasse, telefon, email) "
                            "values ('Jörn', 'Brakel', 'D', '33034', 'Brakel', 'Am Markt 1', '05272 1', "
                            "'meldung@example.org')"));
    // The new person and the lv row named BAD are set in allgemein before the dialog opens.
    exec(db, QStringLiteral("update allgemein set person_id=(select person_id from person where "
                            "name='Brakel'), verband=(select lv_id from lv where name_kurz='BAD')"));
    auto f = std::make_unique<TFormDrucken>();
    // nullptr when OeffneWeboDruck refuses key 1.
    if (!f->OeffneWeboDruck(QStringLiteral("1")))
        return nullptr;
    f->show();
    f->EWettbewerb->setText(QStringLiteral("Pokal"));
    f->DTPDrucken->setDate(QDate(2030, 9, 12));
    f->ETagOrt->setText(QStringLiteral("Brakel"));
    f->EVeranstalter->setText(QStringLiteral("RV Brakel"));
    f->SBDemarkieren->click();
    return f;
}

QList<VarnoTest::NameMitPunkt> VarnoTest::namenMitPunkt(const QString &endung)
{
    const QString mit = QLatin1Char('.') + endung;
    const QString verein = QStringLiteral("RV Schwalbe Großenlüder 1921 e.V._Kreismeisterschaft Kunstrad 2026");
    // Each entry gives case, input name and expected name; for endung "pdf", "datei.txt" becomes
    // "datei.txt.pdf" and "Datei.PDF" stays as it is.
    return {{"e.V.", verein, verein + mit},
            {"St. Georgen", QStringLiteral("St. Georgen"), QStringLiteral("St. Georgen") + mit},
            {"2. Lauf", QStringLiteral("2. Lauf"), QStringLiteral("2. Lauf") + mit},
            {"ends with it in capitals", QStringLiteral("Datei") + mit.toUpper(), QStringLiteral("Datei") + mit.toUpper()},
            {"another extension", QStringLiteral("datei.txt"), QStringLiteral("datei.txt") + mit}};
}

namespace {
QStringList &gemountet()
{
    // Made once and never freed, so the exit handler can still read the list and lazily unmount
    // whatever is left on it.
    static QStringList *platten = [] {
        auto *l = new QStringList;
        std::atexit([] {
            for (const QString &p : gemountet())
                QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), p});
        });
        return l;
    }();
    return *platten;
}
}

QString VarnoTest::kleinePlatte(qint64 kb)
{
    static int n = 0;
    const QString platte = scratchDir() + QStringLiteral("/kleine-platte-%1").arg(++n);
    QDir().mkpath(platte);
    // Mounting needs root; without root, or when mount fails, an empty path tells the caller that
    // no disk is available.
    if (::geteuid() != 0
        || QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                                       QStringLiteral("size=%1k").arg(kb), QStringLiteral("tmpfs"), platte})
               != 0)
        return {};
    // Recorded so that lassePlatte or the exit handler unmounts it.
    gemountet() << platte;
    return platte;
}

void VarnoTest::lassePlatte(const QString &platte)
{
    // Only paths mounted here are unmounted; -l detaches even while files on the disk are still
    // open.
    if (gemountet().removeAll(platte))
        QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), platte});
}

bool VarnoTest::fuelleBis(const QString &ordner, qint64 frei)
{
    struct statvfs st{};
    if (::statvfs(QFile::encodeName(ordner).constData(), &st) != 0)
        return false;
    // The space to fill is what unprivileged writers may use minus frei, e.g. 1 MiB available and
    // frei 64 KiB leave 983040 bytes, or 240 blocks of 4096.
    qint64 rest = qint64(st.f_bavail) * qint64(st.f_frsize) - frei;
    QFile f(ordner + QStringLiteral("/fueller"));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray block(4096, 'f');
    // Writes whole 4 KiB blocks only and stops at the first short write; less than one block of
    // rest may stay unwritten.
    while (rest >= block.size() && f.write(block) == block.size())
        rest -= block.size();
    f.close();
    // True only when the available space has really dropped to frei or below; a remainder smaller
    // than one block can leave it above frei, and then the result is false.
    return ::statvfs(QFile::encodeName(ordner).constData(), &st) == 0
           && qint64(st.f_bavail) * qint64(st.f_frsize) <= frei;
}

QStringList VarnoTest::dateienIn(const QString &ordner)
{
    // Hidden and system files too, sorted by name; folders are left out.
    return QDir(ordner).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}
