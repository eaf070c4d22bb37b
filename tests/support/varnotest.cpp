#include "varnotest.h"

#include "core/varnodatmodib.h"
#include "platform/dbbind.h"
#include "platform/settingsstore.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace {
QTemporaryDir *g_dir = nullptr;

QString templatePath(const QString &kind)
{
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
    if (!QFile::exists(tpl) && !runCreate(kind, tpl, error))
        return false;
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
    g_dir = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/varnotest-XXXXXX"));
    const QString lock = g_dir->path() + QStringLiteral("/lock");
    QDir().mkpath(lock);
    qputenv("FIREBIRD_LOCK", lock.toLocal8Bit());
    // The engine configured as in the programs: local databases open shared, so
    // a test and the programs it starts work on one file at once (they inherit
    // this lock folder).
    qputenv("FIREBIRD", VARNO_BUILD_DIR "/firebird");
    qputenv("VARNO_REGISTRY", (g_dir->path() + QStringLiteral("/Varno.ini")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (g_dir->path() + QStringLiteral("/config")).toLocal8Bit());
    qputenv("VARNO_NUR_LOOPBACK", "1");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::atexit([] { delete g_dir; });
}

void VarnoTest::offscreenBildschirm(int breite, int hoehe)
{
    if (qgetenv("QT_QPA_PLATFORM") != "offscreen")
        return;
    const QString datei = g_dir->path() + QStringLiteral("/bildschirm.json");
    QFile f(datei);
    if (!f.open(QIODevice::WriteOnly))
        return;
    f.write(QStringLiteral("{\"screens\": [{\"name\": \"Test\", \"x\": 0, \"y\": 0, \"width\": %1, \"height\": %2, "
                           "\"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}\n")
                .arg(breite)
                .arg(hoehe)
                .toUtf8());
    f.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(datei));
}

QString VarnoTest::scratchDir() { return g_dir->path(); }

bool VarnoTest::withoutMediaBackEnd()
{
    return qEnvironmentVariableIsSet("VARNO_TEST_OHNE_GSTREAMER");
}

bool VarnoTest::runWithoutMediaBackEnd(const char *testFunction)
{
    const QString leer = g_dir->path() + QStringLiteral("/gst-leer");
    QDir().mkpath(leer);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VARNO_TEST_OHNE_GSTREAMER"), QStringLiteral("1"));
    env.insert(QStringLiteral("GST_PLUGIN_SYSTEM_PATH_1_0"), leer);
    env.insert(QStringLiteral("GST_PLUGIN_PATH_1_0"), leer);
    env.insert(QStringLiteral("GST_REGISTRY_1_0"), g_dir->path() + QStringLiteral("/gst-registry.bin"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(testFunction)});
    // A busy machine may take long; the limit only keeps a hanging run from blocking the suite.
    if (!p.waitForFinished(600000)) {
        p.kill();
        p.waitForFinished(-1);
        return false;
    }
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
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
    const QString dir = g_dir->path() + QStringLiteral("/prog-") + QUuid::createUuid().toString(QUuid::Id128).left(8) + QLatin1Char('/');
    QDir().mkpath(dir);
    if (withDatabase) {
        QString err;
        if (!createMainDatabase(dir + QStringLiteral("varno.gdb"), &err))
            qFatal("cannot create database: %s", qPrintable(err));
    }
    if (withPrograms) {
        for (const char *exe : {"varno5", "varnoupdate"}) {
            const QString src = QStringLiteral(VARNO_BUILD_DIR "/") + QString::fromLatin1(exe);
            QFile::copy(src, dir + QString::fromLatin1(exe));
        }
    }
    SettingsStore::setValue(QStringLiteral("Ordner"), dir);
    SettingsStore::setValue(QStringLiteral("Datenbank"), dir + QStringLiteral("varno.gdb"));
    SettingsStore::setValue(QStringLiteral("DBModus"), QStringLiteral("0"));
    SettingsStore::setValue(QStringLiteral("Reports"), dir + QStringLiteral("reports/"));
    return dir;
}

QSqlDatabase VarnoTest::openEmbedded(const QString &path, const QString &connection)
{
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

// A statement that fails stops the test program: its fixture is broken.
static QSqlQuery ausgefuehrt(QSqlDatabase db, const QString &sql, const QVariantList &params)
{
    QSqlQuery q(db);
    if (!q.prepare(sql))
        qFatal("prepare failed: %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    for (const QVariant &p : params)
        q.addBindValue(p);
    if (!q.exec())
        qFatal("exec failed: %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    return q;
}

void VarnoTest::exec(QSqlDatabase db, const QString &sql, const QVariantList &params)
{
    ausgefuehrt(db, sql, params);
}

QVariant VarnoTest::scalar(QSqlDatabase db, const QString &sql, const QVariantList &params)
{
    QSqlQuery q = ausgefuehrt(db, sql, params);
    return q.next() ? q.value(0) : QVariant();
}

void VarnoTest::neuesProgramm()
{
    DMVarnoIB->TrenneAlles();
    g_Ordner = makeProgramFolder(true, false);
    g_Datenbank = g_Ordner + QStringLiteral("varno.gdb");
    g_DBModus = QStringLiteral("0");
}

QString VarnoTest::uebungenEinfuegen(QSqlDatabase db, const QString &webo, const QStringList &nummern)
{
    int pos = 0;
    for (const QString &nr : nummern) {
        const QVariant id = scalar(db, QStringLiteral("select uebung_id from uebung where nr=? and gueltigbis>=?"),
                                   {nr, DbBind::date(QStringLiteral("01.01.2025"))});
        if (!id.isValid() || id.isNull())
            return nr;
        exec(db, QStringLiteral("insert into webo_uebung (webo_id, uebung_id, reihenfolge) values (?, ?, ?)"),
             {DbBind::key(webo), id, ++pos});
    }
    return {};
}
