// Errors of the database engine reach the user as short German reasons,
// decided by the engine's codes; the English original goes to the log.
#include "varnotest.h"

#include "dbrelay.h"
#include "core/varnodatmodib.h"
#include "platform/dbconnect.h"
#include "platform/dberror.h"
#include "platform/fbanweisung.h"
#include "platform/fbservice.h"
#include "update/updateglobals.h"
#include "update/varnoupdatedatmod.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>

#include <atomic>
#include <cerrno>
#include <dlfcn.h>
#include <ibase.h>
#include <iberror.h>
#include <sys/socket.h>

namespace {
// TCP connections this process began: a local file handed on to a server
// shows here, whether the server then took it or not.
std::atomic<int> g_tcpVerbindungen{0};
}

// Every connect of the process passes here, the client library's too (a
// function of the executable comes before the C library's).
extern "C" int connect(int fd, const struct sockaddr *addr, socklen_t len)
{
    using Echt = int (*)(int, const struct sockaddr *, socklen_t);
    static const Echt echt = reinterpret_cast<Echt>(::dlsym(RTLD_NEXT, "connect"));
    int art = 0;
    socklen_t l = sizeof art;
    if (addr && (addr->sa_family == AF_INET || addr->sa_family == AF_INET6)
        && ::getsockopt(fd, SOL_SOCKET, SO_TYPE, &art, &l) == 0 && art == SOCK_STREAM)
        ++g_tcpVerbindungen;
    return echt(fd, addr, len);
}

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

    // A main database that only root may read (made by this process as
    // root), in a folder that everyone may enter.
    QString nurFuerRoot(const QString &name)
    {
        const QString d = VarnoTest::sharedDir() + QLatin1Char('/') + name;
        QString fehler;
        if (!VarnoTest::createMainDatabase(d, &fehler))
            qWarning("%s", qPrintable(fehler));
        QFile::setPermissions(d, QFile::ReadOwner | QFile::WriteOwner);
        return d;
    }

    // Runs the current row of this function again as an unprivileged user,
    // on a file only root may read; the output when it failed.
    QString alsUnprivilegierter(QProcessEnvironment env = {})
    {
        const QString zeile = QString::fromLatin1(QTest::currentDataTag());
        QString name = zeile;
        name.replace(QRegularExpression(QStringLiteral("[^A-Za-z]+")), QStringLiteral("-"));
        env.insert(QStringLiteral("VARNO_TEST_DATEI"), nurFuerRoot(name + QStringLiteral(".gdb")));
        QString aus;
        const QString fall = QString::fromLatin1(QTest::currentTestFunction()) + QLatin1Char(':') + zeile;
        return VarnoTest::runUnprivileged(fall, env, &aus) ? QString() : aus;
    }

    // The file without read right: as an unprivileged user the one made by
    // root, else one of this user without the right.
    QString dateiOhneLeserecht()
    {
        QString datei = qEnvironmentVariable("VARNO_TEST_DATEI");
        if (datei.isEmpty()) {
            datei = neueDatei();
            QFile::setPermissions(datei, QFile::WriteOwner);
        }
        return datei;
    }

    // Is a Firebird server listening where the client library would hand a
    // local file on to (this computer, its standard port)?
    static bool serverAufDiesemRechner()
    {
        return DbConnect::probe(QStringLiteral("127.0.0.1"), 3050, QStringLiteral("/x"));
    }

    // Files the user may have chosen: the reason names what is wrong.
    void lokaleDatei_data()
    {
        QTest::addColumn<QString>("art");
        QTest::addColumn<QString>("grund");
        QTest::newRow("Datei ohne Datenbank") << "muell"
                                              << "Die Datei ist keine gültige Datenbank (beschädigt oder ein anderes Format).";
        QTest::newRow("fehlende Datei") << "fehlt" << "Die Datenbankdatei %1 wurde nicht gefunden.";
        QTest::newRow("Datei ohne Leserecht") << "rechte" << "Keine Zugriffsberechtigung für die Datenbank.";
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
            // Root reads every file.
            if (::geteuid() == 0) {
                const QString aus = alsUnprivilegierter();
                QVERIFY2(aus.isEmpty(), qPrintable(aus));
                return;
            }
            datei = dateiOhneLeserecht();
        }
        const QString t = oeffnen(datei);
        QCOMPARE(t, QString(grund).replace(QStringLiteral("%1"), datei));
        if (art != QLatin1String("fehlt"))
            QVERIFY2(!log.isEmpty() && englisch(log.join(QLatin1Char(' '))), qPrintable(log.join(QLatin1Char('|'))));
    }

    // A local database is opened by the embedded engine alone: a file it may
    // not read is not handed on to a Firebird server on this computer (which
    // would open it with its own rights and the administrator login), by the
    // connection of either program nor by the service manager of a backup:
    // no TCP connection is even begun. Under an engine configuration that is
    // not the program's (whose providers include that fallback) the driver's
    // attempt reaches the server, and its connection is refused all the same.
    void nurEingebauteEngine_data()
    {
        QTest::addColumn<bool>("fremd");
        QTest::newRow("Konfiguration des Programms") << false;
        QTest::newRow("fremde Konfiguration") << true;
    }
    void nurEingebauteEngine()
    {
        QFETCH(bool, fremd);
        if (::geteuid() == 0) {
            // Without a server there nothing could take the file over.
            if (!serverAufDiesemRechner())
                QSKIP("kein Firebird-Server auf 127.0.0.1:3050");
            const QString aus = alsUnprivilegierter();
            QVERIFY2(aus.isEmpty(), qPrintable(aus));
            return;
        }
        // Before anything touches the engine: its configuration is read once.
        if (fremd)
            qunsetenv("FIREBIRD");
        const QString datei = dateiOhneLeserecht();
        g_tcpVerbindungen = 0;
        const auto pruefe = [](const QString &was, const QString &grund) {
            QVERIFY2(grund == DbError::reason(DbError::Kind::NoAccess), qPrintable(was + QStringLiteral(": ") + grund));
        };

        QString grund = oeffnen(datei);
        pruefe(QStringLiteral("Verbindung"), grund);

        g_Ordner = VarnoTest::scratchDir() + QLatin1Char('/');
        g_DBModus = QStringLiteral("0");
        g_Datenbank = datei;
        {
            TDMVarnoIB dm;
            grund.clear();
            QVERIFY(!dm.VerbindeVarno(&grund));
            pruefe(QStringLiteral("Hauptprogramm"), grund);
        }
        VarnoUpdate::g_Ordner = g_Ordner;
        VarnoUpdate::g_DBModus = QStringLiteral("0");
        VarnoUpdate::g_Datenbank = datei;
        {
            VarnoUpdate::TDMVarnoUpdate dm;
            grund.clear();
            QVERIFY(!dm.VerbindeVarno(&grund));
            pruefe(QStringLiteral("Updateprogramm"), grund);
        }
        DbError::setLog([this](const QString &t) { log << t; });
        // Under the foreign configuration the driver went to the server: the
        // count sees the client library's connections. (It is in force only
        // in a process of its own for this row, as the unprivileged run is.)
        if (!fremd)
            QCOMPARE(g_tcpVerbindungen.load(), 0);
        else if (!qEnvironmentVariableIsEmpty("VARNO_TEST_DATEI"))
            QVERIFY(g_tcpVerbindungen.load() > 0);

        g_tcpVerbindungen = 0;
        const QString sicherung = VarnoTest::scratchDir() + QStringLiteral("/eingebaut.gbk");
        const FbService::Result r =
            FbService::backup(FbService::serviceName(QStringLiteral("0"), QString()), datei, sicherung);
        QVERIFY2(!r.ok, "die Sicherung lief");
        QVERIFY(!QFile::exists(sicherung));
        pruefe(QStringLiteral("Datensicherung"), r.error);
        QCOMPARE(g_tcpVerbindungen.load(), 0);
    }

    // A database file missing on the server: the reason names it and the server.
    void serverDateiFehlt()
    {
        const QString server = VarnoTest::serverAddress();
        if (server.isEmpty())
            QSKIP("kein Firebird-Server (VARNO_TEST_FBSERVER)");
        const QString ort = server.section(QLatin1Char(':'), 0, 0) + QLatin1Char('/') + server.section(QLatin1Char(':'), 1);
        const QString datei = VarnoTest::scratchDir() + QStringLiteral("/gibtsnicht.gdb");
        const QString t = oeffnen(ort + QLatin1Char(':') + datei);
        QCOMPARE(t, QStringLiteral("Die Datenbankdatei %1 wurde auf dem Datenbankserver %2 nicht gefunden.").arg(datei, ort));
        QVERIFY(!log.isEmpty());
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
        // Taken now: once the tool has ended, QProcess no longer knows it.
        const qint64 pid = isql.processId();
        isql.write("select 'DA' || 'BEI' from rdb$database;\n");
        QByteArray aus;
        QTRY_VERIFY_WITH_TIMEOUT((aus += isql.readAll()).contains("DABEI"), 20000);
        const QString t = oeffnen(datei);
        isql.write("quit;\n");
        isql.closeWriteChannel();
        isql.waitForFinished(20000);
        QVERIFY2(t.contains(QStringLiteral("von einem anderen Programm benutzt")), qPrintable(t));
        QCOMPARE(t, QStringLiteral("Die Datenbank wird von einem anderen Programm benutzt: isql-fb (Prozess %1).")
                        .arg(pid));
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

    // A statement that does not fit the database or breaks one of its rules
    // (an update line, a fixture): the reason names what is wrong, through the
    // driver and through the client library's own statement alike.
    void anweisungPasstNicht_data()
    {
        QTest::addColumn<QString>("anweisung");
        QTest::addColumn<QString>("grund");
        QTest::newRow("Tabelle fehlt") << QStringLiteral("insert into gibt_es_nicht (id) values (1)")
                                       << QStringLiteral("Die Anweisung nennt eine Tabelle oder ein anderes Objekt, das es in der Datenbank nicht gibt.");
        QTest::newRow("Spalte fehlt") << QStringLiteral("update fehlertab set gibt_es_nicht = 1")
                                      << QStringLiteral("Die Anweisung nennt eine Spalte, die es in der Datenbank nicht gibt.");
        QTest::newRow("Syntax") << QStringLiteral("updat fehlertab set id = 1")
                                << QStringLiteral("Die Anweisung ist fehlerhaft geschrieben (Syntaxfehler).");
        QTest::newRow("doppelter Schlüssel") << QStringLiteral("insert into fehlertab (id, ref, pflicht) values (1, null, 'x')")
                                             << QStringLiteral("Ein Datensatz mit diesem Schlüssel ist schon vorhanden.");
        QTest::newRow("Verweis fehlt") << QStringLiteral("insert into fehlertab (id, ref, pflicht) values (2, 99, 'x')")
                                       << QStringLiteral("Der Datensatz verweist auf einen Datensatz, den es nicht gibt, oder wird von einem anderen noch gebraucht.");
        QTest::newRow("Pflichtfeld leer") << QStringLiteral("insert into fehlertab (id, ref, pflicht) values (3, null, null)")
                                          << QStringLiteral("Ein Wert ist für sein Datenfeld nicht zulässig (leeres Pflichtfeld oder verletzte Prüfregel).");
    }
    void anweisungPasstNicht()
    {
        QFETCH(QString, anweisung);
        QFETCH(QString, grund);
        QSqlDatabase db = VarnoTest::openEmbedded(neueDatei(), QStringLiteral("anweisung"));
        VarnoTest::exec(db, QStringLiteral("create table fehlertab (id integer not null primary key, "
                                           "ref integer references fehlertab (id), pflicht varchar(5) not null)"));
        VarnoTest::exec(db, QStringLiteral("insert into fehlertab (id, ref, pflicht) values (1, null, 'x')"));
        {
            QSqlQuery q(db);
            QVERIFY(!q.exec(anweisung));
            QCOMPARE(DbError::text(q.lastError(), db), grund);
        }
        {
            FbTransaktion tr(db);
            FbAnweisung q(tr);
            QVERIFY(!(q.prepare(anweisung) && q.exec()));
            QCOMPARE(q.fehler(), grund);
        }
        QVERIFY(!log.isEmpty());
        db.close();
    }

    // The engine's codes of the cases a user meets, as the client library hands them over.
    void statusVektor_data()
    {
        QTest::addColumn<QList<qintptr>>("vektor");
        QTest::addColumn<int>("art");
        // Does the failure leave the transaction or the attachment unusable?
        QTest::addColumn<bool>("unbrauchbar");
        const qintptr gds = isc_arg_gds, unix_ = isc_arg_unix, str = isc_arg_string;
        static const char *wo = "/daten/varno.gdb";
        const qintptr s = reinterpret_cast<qintptr>(wo);
        QTest::newRow("keine Datenbank") << QList<qintptr>{gds, isc_bad_db_format, str, s} << int(DbError::Kind::NotADatabase) << false;
        QTest::newRow("Datei fehlt") << QList<qintptr>{gds, isc_io_error, str, s, gds, isc_io_open_err, unix_, ENOENT}
                                     << int(DbError::Kind::FileMissing) << true;
        QTest::newRow("kein Recht") << QList<qintptr>{gds, isc_io_error, str, s, gds, isc_io_open_err, unix_, EACCES}
                                    << int(DbError::Kind::NoAccess) << true;
        QTest::newRow("Anmeldung") << QList<qintptr>{gds, isc_login} << int(DbError::Kind::NoAccess) << false;
        QTest::newRow("anderes Programm") << QList<qintptr>{gds, isc_io_error, str, s, gds, isc_already_opened}
                                          << int(DbError::Kind::InUse) << true;
        QTest::newRow("Rücksicherung, Datenbank belegt") << QList<qintptr>{gds, isc_gbak_db_in_use, str, s}
                                                         << int(DbError::Kind::InUse) << false;
        QTest::newRow("Server aus") << QList<qintptr>{gds, isc_network_error, str, s, gds, isc_net_connect_err}
                                    << int(DbError::Kind::ServerUnreachable) << true;
        QTest::newRow("Verbindung weg") << QList<qintptr>{gds, isc_network_error, str, s, gds, isc_net_read_err}
                                        << int(DbError::Kind::ConnectionLost) << true;
        QTest::newRow("Verbindung beendet") << QList<qintptr>{gds, isc_att_shutdown} << int(DbError::Kind::ConnectionLost) << true;
        QTest::newRow("Verbindung verloren") << QList<qintptr>{gds, isc_conn_lost} << int(DbError::Kind::ConnectionLost) << true;
        QTest::newRow("Datenbankverbindung verloren") << QList<qintptr>{gds, isc_lost_db_connection}
                                                      << int(DbError::Kind::ConnectionLost) << true;
        // A server hands its system error over as text only.
        static const char *fehlt = "No such file or directory";
        static const char *verwehrt = "Permission denied";
        const qintptr text = isc_arg_interpreted;
        QTest::newRow("Datei fehlt auf dem Server")
            << QList<qintptr>{gds, isc_io_error, str, s, gds, isc_io_open_err, text, reinterpret_cast<qintptr>(fehlt)}
            << int(DbError::Kind::FileMissing) << true;
        QTest::newRow("kein Recht auf dem Server")
            << QList<qintptr>{gds, isc_io_error, str, s, gds, isc_io_open_err, text, reinterpret_cast<qintptr>(verwehrt)}
            << int(DbError::Kind::NoAccess) << true;
        QTest::newRow("Platte voll") << QList<qintptr>{gds, isc_io_error, str, s, gds, isc_io_write_err, unix_, ENOSPC}
                                     << int(DbError::Kind::DiskFull) << true;
        QTest::newRow("Sperrkonflikt") << QList<qintptr>{gds, isc_lock_conflict, gds, isc_update_conflict}
                                       << int(DbError::Kind::LockConflict) << false;
        QTest::newRow("zu lang") << QList<qintptr>{gds, isc_arith_except, gds, isc_string_truncation}
                                 << int(DbError::Kind::ValueTooLong) << false;
        // A statement that filled the disk and whose undo failed too: the
        // engine gave the transaction up.
        QTest::newRow("Sicherungspunkt nicht zurückgesetzt")
            << QList<qintptr>{gds, isc_savepoint_backout_err, gds, isc_io_error, str, s, gds, isc_io_write_err, unix_, ENOSPC}
            << int(DbError::Kind::DiskFull) << true;
        QTest::newRow("Transaktion ungültig") << QList<qintptr>{gds, isc_trans_invalid} << int(DbError::Kind::Other) << true;
        QTest::newRow("Dateigrenze") << QList<qintptr>{gds, isc_io_error, str, s, gds, isc_io_write_err, unix_, EFBIG}
                                     << int(DbError::Kind::FileTooLarge) << true;
        QTest::newRow("heruntergefahren") << QList<qintptr>{gds, isc_shutdown, str, s} << int(DbError::Kind::Other) << true;
        QTest::newRow("Anweisung fehlerhaft") << QList<qintptr>{gds, isc_dsql_error, gds, isc_dsql_relation_err}
                                              << int(DbError::Kind::UnknownObject) << false;
    }
    // Each code of the lock conflicts and of the failures that leave the
    // transaction or the attachment unusable, alone in its status vector:
    // its kind and whether nothing more may go to the attachment.
    void einzelneCodes_data()
    {
        QTest::addColumn<qintptr>("code");
        QTest::addColumn<int>("art");
        QTest::addColumn<bool>("unbrauchbar");
        const int sperre = int(DbError::Kind::LockConflict), weg = int(DbError::Kind::ConnectionLost),
                  anderes = int(DbError::Kind::Other), server = int(DbError::Kind::ServerUnreachable);
        // Lock conflicts: the line waits or is refused, the attachment stays good.
        QTest::newRow("isc_deadlock") << qintptr(isc_deadlock) << sperre << false;
        QTest::newRow("isc_lock_conflict") << qintptr(isc_lock_conflict) << sperre << false;
        QTest::newRow("isc_update_conflict") << qintptr(isc_update_conflict) << sperre << false;
        QTest::newRow("isc_lock_timeout") << qintptr(isc_lock_timeout) << sperre << false;
        // The line to the server is gone.
        QTest::newRow("isc_network_error") << qintptr(isc_network_error) << server << true;
        QTest::newRow("isc_net_read_err") << qintptr(isc_net_read_err) << weg << true;
        QTest::newRow("isc_net_write_err") << qintptr(isc_net_write_err) << weg << true;
        QTest::newRow("isc_conn_lost") << qintptr(isc_conn_lost) << weg << true;
        QTest::newRow("isc_lost_db_connection") << qintptr(isc_lost_db_connection) << weg << true;
        QTest::newRow("isc_att_shutdown") << qintptr(isc_att_shutdown) << weg << true;
        QTest::newRow("isc_net_server_shutdown") << qintptr(isc_net_server_shutdown) << weg << true;
        // The database file or the engine failed; the transaction or the attachment is given up.
        QTest::newRow("isc_io_error") << qintptr(isc_io_error) << anderes << true;
        QTest::newRow("isc_io_read_err") << qintptr(isc_io_read_err) << anderes << true;
        QTest::newRow("isc_io_write_err") << qintptr(isc_io_write_err) << anderes << true;
        QTest::newRow("isc_shutdown") << qintptr(isc_shutdown) << anderes << true;
        QTest::newRow("isc_bad_db_handle") << qintptr(isc_bad_db_handle) << anderes << true;
        QTest::newRow("isc_bad_trans_handle") << qintptr(isc_bad_trans_handle) << anderes << true;
        QTest::newRow("isc_trans_invalid") << qintptr(isc_trans_invalid) << anderes << true;
        QTest::newRow("isc_savepoint_backout_err") << qintptr(isc_savepoint_backout_err) << anderes << true;
        // Neither: an ordinary refusal.
        QTest::newRow("isc_no_dup") << qintptr(isc_no_dup) << int(DbError::Kind::DuplicateKey) << false;
    }
    void einzelneCodes()
    {
        QFETCH(qintptr, code);
        QFETCH(int, art);
        QFETCH(bool, unbrauchbar);
        ISC_STATUS_ARRAY st{};
        st[0] = isc_arg_gds;
        st[1] = code;
        st[2] = isc_arg_end;
        QCOMPARE(int(DbError::kindOf(st)), art);
        QCOMPARE(DbError::invalidates(st), unbrauchbar);
    }

    // The system's error numbers that leave the attachment unusable, behind
    // an I/O error of the engine.
    void systemFehler_data()
    {
        QTest::addColumn<int>("fehlerNr");
        QTest::addColumn<int>("art");
        QTest::addColumn<bool>("unbrauchbar");
        QTest::newRow("ENOSPC") << ENOSPC << int(DbError::Kind::DiskFull) << true;
        QTest::newRow("EDQUOT") << EDQUOT << int(DbError::Kind::DiskFull) << true;
        QTest::newRow("EFBIG") << EFBIG << int(DbError::Kind::FileTooLarge) << true;
        QTest::newRow("EIO") << EIO << int(DbError::Kind::Other) << true;
        QTest::newRow("EACCES") << EACCES << int(DbError::Kind::NoAccess) << false;
    }
    void systemFehler()
    {
        QFETCH(int, fehlerNr);
        QFETCH(int, art);
        QFETCH(bool, unbrauchbar);
        ISC_STATUS_ARRAY st{};
        const qintptr v[] = {isc_arg_gds, isc_io_write_err, isc_arg_unix, fehlerNr, isc_arg_end};
        for (int i = 0; i < 5; ++i)
            st[i] = v[i];
        QCOMPARE(int(DbError::kindOf(st)), art);
        // The engine's code alone gives it up already; the number without it too.
        QCOMPARE(DbError::invalidates(st), true);
        st[0] = isc_arg_unix;
        st[1] = fehlerNr;
        st[2] = isc_arg_end;
        QCOMPARE(DbError::invalidates(st), unbrauchbar);
    }

    void statusVektor()
    {
        QFETCH(QList<qintptr>, vektor);
        QFETCH(int, art);
        QFETCH(bool, unbrauchbar);
        ISC_STATUS_ARRAY st{};
        for (int i = 0; i < vektor.size(); ++i)
            st[i] = vektor[i];
        QCOMPARE(int(DbError::kindOf(st)), art);
        QCOMPARE(DbError::invalidates(st), unbrauchbar);
        const QString t = DbError::text(st, QString());
        QVERIFY2(!englisch(t), qPrintable(t));
        QVERIFY(!log.isEmpty());
    }
};

VARNO_TEST_MAIN(TestDbFehler)
#include "tst_dbfehler.moc"
