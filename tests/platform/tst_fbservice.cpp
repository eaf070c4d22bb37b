// The service manager of the embedded engine: backup, restore, database info.
#include "platform/dbconnect.h"
#include "platform/fbservice.h"
#include "platform/settingsstore.h"
#include "varnotest.h"

#include <QFile>
#include <QSqlQuery>

namespace {
// Long and found nowhere else: a leak of it cannot hide in other text. The
// embedded engine does not check it.
const char *const kGeheim = "Pruef-Geheimwort-7c41e9";
}

// Tests of FbService against real database files in a scratch folder; each test takes its own file
// from freshDb, so rows written by one test never show up in another.
class TestFbService : public QObject
{
    Q_OBJECT

    QString m_dir;
    // Numbers the database files of this run. It is incremented before use, so the first call of
    // freshDb gives db1.gdb and the second db2.gdb.
    int m_n = 0;

    // Creates a main database under a name not used before in this run and returns its path. If
    // creation fails, qFatal ends the whole test program, since no later step could work without
    // the file.
    QString freshDb()
    {
        const QString path = m_dir + QStringLiteral("/db%1.gdb").arg(++m_n);
        QString err;
        if (!VarnoTest::createMainDatabase(path, &err))
            qFatal("%s", qPrintable(err));
        return path;
    }

    // Opens the database under the given connection name and returns, as text, how many settings
    // rows are named Probe: "1" after one insert, "0" without it.
    static QString countMeldetext(const QString &path, const QString &conn)
    {
        QString r;
        {
            QSqlDatabase db = VarnoTest::openEmbedded(path, conn);
            r = VarnoTest::scalar(db, QStringLiteral("select count(*) from varnoeinstellungen where name='Probe'")).toString();
            db.close();
        }
        // Runs after the inner block, so the local QSqlDatabase handle is already destroyed;
        // removing a connection that a handle still holds makes Qt warn that it is still in use.
        QSqlDatabase::removeDatabase(conn);
        return r;
    }

private slots:
    // Stores the long marker as the database password and checks that dbPassword returns it. Later
    // tests can then search error texts and output for it.
    void initTestCase()
    {
        m_dir = VarnoTest::scratchDir();
        SettingsStore::setValue(QStringLiteral("DBPasswort"), QString::fromLatin1(kGeheim));
        QCOMPARE(SettingsStore::dbPassword(), QString::fromLatin1(kGeheim));
    }

    // Mode "0" gives the bare service name whatever the host is. Mode "1" puts the host and a
    // colon in front, but with an empty host it falls back to the bare name.
    void serviceName_data()
    {
        QTest::addColumn<QString>("modus");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("expected");
        QTest::newRow("embedded") << "0" << "127.0.0.1" << "service_mgr";
        QTest::newRow("server") << "1" << "127.0.0.1" << "127.0.0.1:service_mgr";
        QTest::newRow("server without host") << "1" << "" << "service_mgr";
    }
    void serviceName()
    {
        QFETCH(QString, modus);
        QFETCH(QString, host);
        QFETCH(QString, expected);
        QCOMPARE(FbService::serviceName(modus, host), expected);
    }

    void backupAndRestoreRoundTrip()
    {
        const QString src = freshDb();
        const QString gbk = m_dir + QStringLiteral("/rund.gbk");
        {
            // The program's own connection stays open during a backup.
            QSqlDatabase db = VarnoTest::openEmbedded(src, QStringLiteral("src"));
            VarnoTest::exec(db, QStringLiteral("insert into varnoeinstellungen (name, einstellung) values ('Probe', 'x')"));
            // Takes the backup while the connection above is still open. The empty callable is an
            // extra argument that backupFailures leaves out, so it is optional.
            FbService::Result b = FbService::backup(QStringLiteral("service_mgr"), src, gbk, [] {});
            QVERIFY2(b.ok, qPrintable(b.error));
            QVERIFY(!b.output.isEmpty()); // verbose lines came through the query
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("src"));
        // The backup file must exist and hold data before it is restored.
        QVERIFY(QFileInfo(gbk).size() > 0);

        const QString target = m_dir + QStringLiteral("/neu.gdb");
        FbService::Result r = FbService::restore(QStringLiteral("service_mgr"), gbk, target);
        QVERIFY2(r.ok, qPrintable(r.error));
        // The row inserted before the backup must be in the restored file: a count of "1".
        QCOMPARE(countMeldetext(target, QStringLiteral("t1")), QStringLiteral("1"));
    }

    void backupFailures_data()
    {
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("backup");
        // An empty database column means a fresh, valid database is used, so only the missing
        // backup folder can make this row fail.
        QTest::newRow("target folder missing") << "" << "/fehlt/ordner/x.gbk";
        QTest::newRow("database missing") << "/fehlt/varno.gdb" << "x.gbk";
    }
    void backupFailures()
    {
        QFETCH(QString, database);
        QFETCH(QString, backup);
        const QString db = database.isEmpty() ? freshDb() : database;
        // Absolute paths are used as given; a bare name such as "x.gbk" goes into the scratch
        // folder.
        const QString gbk = backup.startsWith(QLatin1Char('/')) ? backup : m_dir + QLatin1Char('/') + backup;
        FbService::Result b = FbService::backup(QStringLiteral("service_mgr"), db, gbk);
        QVERIFY(!b.ok);
        QVERIFY(!b.error.isEmpty());
        // Neither the error text nor the verbose output may contain the password marker from
        // initTestCase.
        QVERIFY2(!b.error.contains(QLatin1String(kGeheim)), qPrintable(b.error));
        QVERIFY(!b.output.join(QLatin1Char('\n')).contains(QLatin1String(kGeheim)));
    }

    void restoreOfGarbageLeavesLiveDatabase()
    {
        const QString live = freshDb();
        {
            QSqlDatabase db = VarnoTest::openEmbedded(live, QStringLiteral("live"));
            VarnoTest::exec(db, QStringLiteral("insert into varnoeinstellungen (name, einstellung) values ('Probe', 'x')"));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("live"));
        // The live bytes are read only after its connection is closed and removed, so they are the
        // file's settled state to compare against later.
        QFile f(live);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray before = f.readAll();
        f.close();

        const QString bad = m_dir + QStringLiteral("/kaputt.gbk");
        QFile g(bad);
        QVERIFY(g.open(QIODevice::WriteOnly));
        // 70000 bytes of 'x' are not a valid backup, so the restore has to fail.
        g.write(QByteArray(70000, 'x'));
        g.close();

        FbService::Result r = FbService::restoreSafely(QStringLiteral("0"), QString(), bad, live);
        QVERIFY(!r.ok);
        // After the failure, no temporary file may remain next to the live database. The live file
        // must be byte for byte as before, and its row must still be readable.
        QVERIFY(!QFile::exists(live + QStringLiteral(".ruecksicherung.tmp")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
        f.close();
        QCOMPARE(countMeldetext(live, QStringLiteral("t2")), QStringLiteral("1"));
    }

    void restoreSafelyReplacesLiveDatabase()
    {
        const QString live = freshDb();
        const QString gbk = m_dir + QStringLiteral("/leer.gbk");
        // The backup is taken before the row is inserted. Restoring it must therefore bring the
        // count from "1" back to "0".
        QVERIFY(FbService::backup(QStringLiteral("service_mgr"), live, gbk).ok);
        {
            QSqlDatabase db = VarnoTest::openEmbedded(live, QStringLiteral("live2"));
            VarnoTest::exec(db, QStringLiteral("insert into varnoeinstellungen (name, einstellung) values ('Probe', 'x')"));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("live2"));
        QCOMPARE(countMeldetext(live, QStringLiteral("t3")), QStringLiteral("1"));

        FbService::Result r = FbService::restoreSafely(QStringLiteral("0"), QString(), gbk, live);
        QVERIFY2(r.ok, qPrintable(r.error));
        QVERIFY(!QFile::exists(live + QStringLiteral(".ruecksicherung.tmp")));
        QCOMPARE(countMeldetext(live, QStringLiteral("t4")), QStringLiteral("0"));
    }

    // On a server, another client still works on the live database: the
    // restore is refused with that reason, and the live database stays as it was.
    void restoreOnServerWhileAttached()
    {
        const QString server = VarnoTest::serverAddress();
        // Without a server address from the environment there is nothing to test, so the test is
        // skipped.
        if (server.isEmpty())
            QSKIP("kein Firebird-Server (VARNO_TEST_FBSERVER)");
        // The server checks the password: the installation's default for this case.
        SettingsStore::setValue(QStringLiteral("DBPasswort"), QStringLiteral("m"));
        // Puts the marker password back when the function leaves, including when a failed check
        // returns early.
        const auto zurueck = qScopeGuard([] { SettingsStore::setValue(QStringLiteral("DBPasswort"), QString::fromLatin1(kGeheim)); });
        const QString host = server.section(QLatin1Char(':'), 0, 0) + QLatin1Char('/') + server.section(QLatin1Char(':'), 1);
        const QString live = freshDb();
        const QString gbk = m_dir + QStringLiteral("/server.gbk");
        const FbService::Result b = FbService::backup(FbService::serviceName(QStringLiteral("1"), host), live, gbk);
        QVERIFY2(b.ok, qPrintable(b.error));

        // A second connection through the server keeps the live database in use. The row it
        // inserts must still be there after the refused restore.
        QSqlDatabase anderer = DbConnect::connection(QStringLiteral("anderer"));
        QString err;
        QVERIFY2(DbConnect::open(anderer, host + QLatin1Char(':') + live, &err), qPrintable(err));
        VarnoTest::exec(anderer, QStringLiteral("insert into varnoeinstellungen (name, einstellung) values ('Probe', 'x')"));
        const FbService::Result r = FbService::restoreSafely(QStringLiteral("1"), host, gbk, live);
        QVERIFY(!r.ok);
        // The refusal is reported with exactly this message.
        QCOMPARE(r.error, QStringLiteral("Die Datenbank wird von einem anderen Programm benutzt."));
        QCOMPARE(VarnoTest::scalar(anderer, QStringLiteral("select count(*) from varnoeinstellungen where name='Probe'")).toInt(), 1);
        DbConnect::close(anderer);
        QVERIFY(!QFile::exists(live + QStringLiteral(".ruecksicherung.tmp")));
    }

    void databaseInfoOfOpenConnection()
    {
        const QString path = freshDb();
        {
            QSqlDatabase db = VarnoTest::openEmbedded(path, QStringLiteral("info"));
            FbService::DatabaseInfo info;
            QString err;
            QVERIFY2(FbService::databaseInfo(db, &info, &err), qPrintable(err));
            // Values expected of a freshly created database on the embedded engine in use.
            QCOMPARE(info.sqlDialect, 3);
            QCOMPARE(info.odsMajor, 12);
            QVERIFY(info.pageSize >= 4096);
            QVERIFY(info.currentMemory > 0);
            QVERIFY2(info.serverVersion.endsWith(QLatin1String("Firebird 3.0")), qPrintable(info.serverVersion));
            db.close();
            // Once the handle is closed, databaseInfo must report failure for it.
            QVERIFY(!FbService::databaseInfo(db, &info, &err));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("info"));
    }
};

VARNO_TEST_MAIN(TestFbService)
#include "tst_fbservice.moc"
