// Connections to the Firebird server through a relay on loopback that can
// pass the line on, freeze it or cut it: the program gets an answer (and a
// German reason) instead of waiting for ever.
#include "varnotest.h"

#include "dbrelay.h"
#include "platform/dbconnect.h"

#include <QSqlQuery>

#include <netinet/in.h>
#include <sys/socket.h>

namespace {
// Is keep-alive set on a connection of this process to the port?
bool keepAliveZu(quint16 port)
{
    for (int fd = 0; fd < 1024; ++fd) {
        sockaddr_in a{};
        socklen_t len = sizeof a;
        if (::getpeername(fd, reinterpret_cast<sockaddr *>(&a), &len) != 0 || a.sin_family != AF_INET
            || ntohs(a.sin_port) != port)
            continue;
        int an = 0;
        len = sizeof an;
        if (::getsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &an, &len) == 0 && an)
            return true;
    }
    return false;
}
}

class TestDbVerbindung : public QObject
{
    Q_OBJECT
    QString datei;
    quint16 serverPort = 0;

private slots:
    void initTestCase()
    {
        const QString server = VarnoTest::serverAddress();
        if (server.isEmpty())
            QSKIP("kein Firebird-Server (VARNO_TEST_FBSERVER)");
        serverPort = quint16(server.section(QLatin1Char(':'), 1).toInt());
        if (serverPort == 0)
            serverPort = 3050;
        datei = VarnoTest::scratchDir() + QStringLiteral("/relay.gdb");
        QString fehler;
        QVERIFY2(VarnoTest::createMainDatabase(datei, &fehler), qPrintable(fehler));
    }

    // Limits a loaded machine never reaches while the line passes data on; the
    // short ones only once the relay is frozen, where no answer can come.
    void init()
    {
        DbConnect::setTimeouts(120000, 120000);
        DbConnect::setAnswerLimit(120000);
    }

    void target()
    {
        QString host;
        quint16 port = 0;
        QVERIFY(DbConnect::serverOf(QStringLiteral("127.0.0.1/3051:/daten/varno.gdb"), &host, &port));
        QCOMPARE(host, QStringLiteral("127.0.0.1"));
        QCOMPARE(port, quint16(3051));
        QVERIFY(DbConnect::serverOf(QStringLiteral("localhost:/daten/varno.gdb"), &host, &port));
        QCOMPARE(port, quint16(3050));
        QVERIFY(!DbConnect::serverOf(QStringLiteral("/daten/varno.gdb"), &host, &port));
        QVERIFY(!DbConnect::serverOf(QStringLiteral("C:/daten/varno.gdb"), &host, &port));
    }

    void relay_data()
    {
        QTest::addColumn<int>("art");
        QTest::addColumn<QString>("grund");
        QTest::newRow("weiter") << int(DbRelay::Weiter) << QString();
        QTest::newRow("eingefroren") << int(DbRelay::Frieren) << QStringLiteral("antwortet nicht");
        QTest::newRow("getrennt") << int(DbRelay::Trennen) << QStringLiteral("getrennt");
    }
    void relay()
    {
        QFETCH(int, art);
        QFETCH(QString, grund);
        DbRelay r(DbRelay::Art(art), serverPort);
        const quint16 port = r.starte();
        if (art == DbRelay::Frieren)
            DbConnect::setTimeouts(3000, 3000);
        QSqlDatabase db = DbConnect::connection(QStringLiteral("relay"));
        QString fehler;
        const bool offen =
            DbConnect::open(db, QStringLiteral("127.0.0.1/%1:%2").arg(port).arg(datei), &fehler);
        if (grund.isEmpty()) {
            QVERIFY2(offen, qPrintable(fehler));
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("select count(*) from softwareversion")) && q.next());
            QVERIFY(keepAliveZu(port));
            q.finish();
            db.close();
        } else {
            QVERIFY(!offen);
            QVERIFY2(fehler.contains(grund), qPrintable(fehler));
            QVERIFY(fehler.contains(QStringLiteral("127.0.0.1:%1").arg(port)));
        }
    }

    // The line breaks in the middle of a session: the waiting statement
    // returns with an error and the connection counts as lost; only a line cut
    // for want of an answer has a reason of its own.
    void mittenDrin_data()
    {
        QTest::addColumn<bool>("einfrieren");
        QTest::addColumn<QString>("grund");
        QTest::newRow("zurückgesetzt") << false << QString();
        QTest::newRow("eingefroren") << true << QStringLiteral("antwortet nicht mehr (keine Antwort in 2 s)");
    }
    void mittenDrin()
    {
        QFETCH(bool, einfrieren);
        QFETCH(QString, grund);
        DbRelay r(DbRelay::Weiter, serverPort);
        const quint16 port = r.starte();
        QSqlDatabase db = DbConnect::connection(QStringLiteral("mitten"));
        QString fehler;
        QVERIFY2(DbConnect::open(db, QStringLiteral("127.0.0.1/%1:%2").arg(port).arg(datei), &fehler),
                 qPrintable(fehler));
        {
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("select count(*) from softwareversion")) && q.next());
        }
        QVERIFY(!DbConnect::lost(db));
        if (einfrieren) {
            DbConnect::setAnswerLimit(2000);
            r.setArt(DbRelay::Frieren);
        } else {
            r.trenneAlle();
            QTRY_VERIFY_WITH_TIMEOUT(DbConnect::lost(db), 120000);
        }
        {
            QSqlQuery q(db);
            QVERIFY(!q.exec(QStringLiteral("select count(*) from softwareversion")));
        }
        QString warum;
        QVERIFY(DbConnect::lost(db, &warum));
        if (grund.isEmpty()) {
            QVERIFY2(warum.isEmpty(), qPrintable(warum));
        } else {
            QVERIFY2(warum.contains(grund), qPrintable(warum));
            QVERIFY(warum.contains(QStringLiteral("127.0.0.1:%1").arg(port)));
        }
        DbConnect::close(db);
        QVERIFY(!DbConnect::lost(db));
    }

    // A connection the program gives up (its attachment no longer served) is
    // closed without the caller waiting for the detach: a healthy one closes
    // at once; over a frozen line the call comes back unanswered while the
    // detach still waits, and that ends once the line is cut.
    void aufgeben()
    {
        DbRelay r(DbRelay::Weiter, serverPort);
        const quint16 port = r.starte();
        const QString ziel = QStringLiteral("127.0.0.1/%1:%2").arg(port).arg(datei);
        QString fehler;
        QSqlDatabase gesund = DbConnect::connection(QStringLiteral("gesund"));
        QVERIFY2(DbConnect::open(gesund, ziel, &fehler), qPrintable(fehler));
        QVERIFY(DbConnect::closeWithin(gesund, 120000));
        QVERIFY(!gesund.isOpen());

        QSqlDatabase db = DbConnect::connection(QStringLiteral("aufgeben"));
        QVERIFY2(DbConnect::open(db, ziel, &fehler), qPrintable(fehler));
        r.setArt(DbRelay::Frieren);
        QVERIFY(!DbConnect::closeWithin(db, 500));
        r.trenneAlle();
        QTRY_VERIFY_WITH_TIMEOUT(!db.isOpen(), 120000);
    }
};

VARNO_TEST_MAIN(TestDbVerbindung)
#include "tst_dbverbindung.moc"
