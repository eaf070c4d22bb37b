// Errors of the database engine reach the user as short German reasons,
// decided by the engine's codes; the English original goes to the log.
#include "varnotest.h"

#include "dbrelay.h"
#include "platform/dbconnect.h"
#include "platform/dberror.h"

#include <QProcess>
#include <QSqlQuery>

#include <cerrno>
#include <ibase.h>
#include <iberror.h>

class TestDbFehler : public QObject
{
    Q_OBJECT
    QStringList log;
    int n = 0;

    QString neueDatei()
    {
        const QString d = VarnoTest::scratchDir() + QStringLiteral("/db%1.gdb").arg(++n);
        QString fehler;
        if (!VarnoTest::createMainDatabase(d, &fehler))
            qWarning("%s", qPrintable(fehler));
        return d;
    }

    // Opens the target through the program's path and returns the reason shown.
    QString oeffnen(const QString &target)
    {
        QSqlDatabase db = DbConnect::connection(QStringLiteral("fehlertest"));
        QString grund;
        const bool ok = DbConnect::open(db, target, &grund);
        DbConnect::close(db);
        return ok ? QStringLiteral("<offen>") : grund;
    }

    static bool englisch(const QString &s)
    {
        for (const char *w : {"database", "error", "file", "lock", "connection", "network", "Unable"})
            if (s.contains(QLatin1String(w), Qt::CaseInsensitive))
                return true;
        return false;
    }

private slots:
    void initTestCase()
    {
        DbConnect::setTimeouts(3000, 3000);
        DbError::setLog([this](const QString &t) { log << t; });
    }
    void init() { log.clear(); }

    // Files the user may have chosen: the reason names what is wrong.
    void lokaleDatei_data()
    {
        QTest::addColumn<QString>("art");
        QTest::addColumn<QString>("grund");
        QTest::newRow("Datei ohne Datenbank") << "muell" << "keine gültige Datenbank";
        QTest::newRow("fehlende Datei") << "fehlt" << "nicht gefunden";
        QTest::newRow("Datei ohne Leserecht") << "rechte" << "Zugriffsberechtigung";
    }
    void lokaleDatei()
    {
        QFETCH(QString, art);
        QFETCH(QString, grund);
        QString datei = VarnoTest::scratchDir() + QStringLiteral("/%1.gdb").arg(art);
        if (art == QLatin1String("muell")) {
            QFile f(datei);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(64 * 1024, 'x'));
        } else if (art == QLatin1String("rechte")) {
            if (::geteuid() == 0)
                QSKIP("root liest jede Datei");
            datei = neueDatei();
            QFile::setPermissions(datei, QFile::WriteOwner);
        }
        const QString t = oeffnen(datei);
        QVERIFY2(t.contains(grund), qPrintable(t));
        QVERIFY2(!englisch(t), qPrintable(t));
        if (art != QLatin1String("fehlt"))
            QVERIFY2(!log.isEmpty() && englisch(log.join(QLatin1Char(' '))), qPrintable(log.join(QLatin1Char('|'))));
    }

    // Another program holds the file with an engine of its own: the reason
    // says so and names the program.
    void andererProzess()
    {
        const QString datei = neueDatei();
        const QString sperre = VarnoTest::scratchDir() + QStringLiteral("/fremd-lock");
        QDir().mkpath(sperre);
        QProcess isql;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FIREBIRD_LOCK"), sperre);
        // A tool with the system's own engine configuration opens the file
        // for itself alone, unlike the programs, which share it.
        env.remove(QStringLiteral("FIREBIRD"));
        isql.setProcessEnvironment(env);
        isql.setProcessChannelMode(QProcess::MergedChannels);
        isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), datei});
        QVERIFY(isql.waitForStarted());
        isql.write("select 'DA' || 'BEI' from rdb$database;\n");
        QByteArray aus;
        QTRY_VERIFY_WITH_TIMEOUT((aus += isql.readAll()).contains("DABEI"), 20000);
        const QString t = oeffnen(datei);
        isql.write("quit;\n");
        isql.closeWriteChannel();
        isql.waitForFinished(20000);
        QVERIFY2(t.contains(QStringLiteral("von einem anderen Programm benutzt")), qPrintable(t));
        QVERIFY2(t.contains(QStringLiteral("isql-fb (Prozess %1)").arg(isql.processId())) || t.contains(QStringLiteral("isql-fb")),
                 qPrintable(t));
        QVERIFY2(!englisch(t), qPrintable(t));
    }

    // No server at the address: both the program's probe and the engine's
    // own attempt give the German reason.
    void serverAus()
    {
        QTcpServer frei;
        QVERIFY(frei.listen(QHostAddress::LocalHost, 0));
        const quint16 port = frei.serverPort();
        frei.close();
        const QString target = QStringLiteral("127.0.0.1/%1:/daten/varno.gdb").arg(port);
        const QString t = oeffnen(target);
        QVERIFY2(t.contains(QStringLiteral("nicht erreichbar")), qPrintable(t));
        QVERIFY2(!englisch(t), qPrintable(t));
        const QString c = DbError::openText(target, QSqlError());
        QVERIFY2(c.contains(QStringLiteral("Datenbankserver ist nicht erreichbar")), qPrintable(c));
    }

    // The line to the server breaks in the middle of a session.
    void verbindungVerloren()
    {
        const QString server = VarnoTest::serverAddress();
        if (server.isEmpty())
            QSKIP("kein Firebird-Server (VARNO_TEST_FBSERVER)");
        const quint16 serverPort = quint16(server.section(QLatin1Char(':'), 1).toInt());
        const QString datei = neueDatei();
        DbRelay relay(DbRelay::Weiter, serverPort ? serverPort : 3050);
        const quint16 port = relay.starte();
        QSqlDatabase db = DbConnect::connection(QStringLiteral("verloren"));
        QString grund;
        QVERIFY2(DbConnect::open(db, QStringLiteral("127.0.0.1/%1:%2").arg(port).arg(datei), &grund), qPrintable(grund));
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("select count(*) from rdb$database")));
        q.finish();
        relay.trenneAlle();
        QTRY_VERIFY_WITH_TIMEOUT(DbConnect::lost(db), 20000);
        QVERIFY(!q.exec(QStringLiteral("select count(*) from rdb$relations")));
        const QString t = DbError::text(q.lastError(), db);
        QVERIFY2(t.contains(QStringLiteral("Verbindung zur Datenbank ist abgebrochen")), qPrintable(t));
        // Without the connection at hand: the broken line of this program.
        QCOMPARE(DbError::kindOf(q.lastError(), QSqlDatabase()), DbError::Kind::ConnectionLost);
        QVERIFY(!log.isEmpty());
        DbConnect::close(db);
    }

    // A text longer than its column, told by its code.
    void wertZuLang()
    {
        QSqlDatabase db = VarnoTest::openEmbedded(neueDatei(), QStringLiteral("zulang"));
        QSqlQuery q(db);
        QVERIFY(q.prepare(QStringLiteral("update optionen set mailserver=?")));
        q.addBindValue(QString(5000, QLatin1Char('x')));
        QVERIFY(!q.exec());
        const QString t = DbError::text(q.lastError(), db);
        QVERIFY2(t.contains(QStringLiteral("zu lang")), qPrintable(t));
        db.close();
    }

    // The engine's codes of the cases a user meets, as the client library hands them over.
    void statusVektor_data()
    {
        QTest::addColumn<QList<qintptr>>("vektor");
        QTest::addColumn<int>("art");
        const qintptr gds = isc_arg_gds, unix_ = isc_arg_unix, str = isc_arg_string;
        static const char *wo = "/daten/varno.gdb";
        const qintptr s = reinterpret_cast<qintptr>(wo);
        QTest::newRow("keine Datenbank") << QList<qintptr>{gds, isc_bad_db_format, str, s} << int(DbError::Kind::NotADatabase);
        QTest::newRow("Datei fehlt") << QList<qintptr>{gds, isc_io_error, str, s, gds, isc_io_open_err, unix_, ENOENT}
                                     << int(DbError::Kind::FileMissing);
        QTest::newRow("kein Recht") << QList<qintptr>{gds, isc_io_error, str, s, gds, isc_io_open_err, unix_, EACCES}
                                    << int(DbError::Kind::NoAccess);
        QTest::newRow("Anmeldung") << QList<qintptr>{gds, isc_login} << int(DbError::Kind::NoAccess);
        QTest::newRow("anderes Programm") << QList<qintptr>{gds, isc_io_error, str, s, gds, isc_already_opened}
                                          << int(DbError::Kind::InUse);
        QTest::newRow("Server aus") << QList<qintptr>{gds, isc_network_error, str, s, gds, isc_net_connect_err}
                                    << int(DbError::Kind::ServerUnreachable);
        QTest::newRow("Verbindung weg") << QList<qintptr>{gds, isc_network_error, str, s, gds, isc_net_read_err}
                                        << int(DbError::Kind::ConnectionLost);
        QTest::newRow("Platte voll") << QList<qintptr>{gds, isc_io_error, str, s, gds, isc_io_write_err, unix_, ENOSPC}
                                     << int(DbError::Kind::DiskFull);
        QTest::newRow("Sperrkonflikt") << QList<qintptr>{gds, isc_lock_conflict, gds, isc_update_conflict}
                                       << int(DbError::Kind::LockConflict);
        QTest::newRow("zu lang") << QList<qintptr>{gds, isc_arith_except, gds, isc_string_truncation}
                                 << int(DbError::Kind::ValueTooLong);
    }
    void statusVektor()
    {
        QFETCH(QList<qintptr>, vektor);
        QFETCH(int, art);
        ISC_STATUS_ARRAY st{};
        for (int i = 0; i < vektor.size(); ++i)
            st[i] = vektor[i];
        QCOMPARE(int(DbError::kindOf(st)), art);
        const QString t = DbError::text(st, QString());
        QVERIFY2(!englisch(t), qPrintable(t));
        QVERIFY(!log.isEmpty());
    }
};

VARNO_TEST_MAIN(TestDbFehler)
#include "tst_dbfehler.moc"
