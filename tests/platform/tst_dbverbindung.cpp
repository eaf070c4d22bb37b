// Connections to the Firebird server through a relay on loopback that can
// pass the line on, freeze it or cut it: the program gets an answer (and a
// German reason) instead of waiting for ever.
#include "varnotest.h"

#include "platform/dbconnect.h"

#include <QSemaphore>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <netinet/in.h>
#include <sys/socket.h>

namespace {
// A TCP relay in its own thread, in front of the Firebird server.
class Relay : public QThread
{
public:
    enum Art { Weiter, Frieren, Trennen };
    Relay(Art art, quint16 ziel) : m_art(art), m_ziel(ziel) {}
    ~Relay() override
    {
        quit();
        wait();
    }
    quint16 starte()
    {
        start();
        m_bereit.acquire();
        return m_port;
    }

protected:
    void run() override
    {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost, 0);
        m_port = server.serverPort();
        QObject::connect(&server, &QTcpServer::newConnection, &server, [&] {
            while (QTcpSocket *ein = server.nextPendingConnection()) {
                if (m_art == Trennen) {
                    ein->abort();
                    continue;
                }
                if (m_art == Frieren)
                    continue; // accepted, never answered
                auto *aus = new QTcpSocket(ein);
                aus->connectToHost(QHostAddress::LocalHost, m_ziel);
                QObject::connect(ein, &QTcpSocket::readyRead, aus, [ein, aus] {
                    if (aus->state() == QAbstractSocket::ConnectedState)
                        aus->write(ein->readAll());
                });
                QObject::connect(aus, &QTcpSocket::connected, ein, [ein, aus] { aus->write(ein->readAll()); });
                QObject::connect(aus, &QTcpSocket::readyRead, ein, [ein, aus] { ein->write(aus->readAll()); });
                QObject::connect(aus, &QTcpSocket::disconnected, ein, &QTcpSocket::disconnectFromHost);
                QObject::connect(ein, &QTcpSocket::disconnected, aus, &QTcpSocket::disconnectFromHost);
            }
        });
        m_bereit.release();
        exec();
    }

private:
    Art m_art;
    quint16 m_ziel;
    quint16 m_port = 0;
    QSemaphore m_bereit;
};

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
        // Short time-outs: a frozen server must not hold the test for long.
        DbConnect::setTimeouts(3000, 3000);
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
        QTest::newRow("weiter") << int(Relay::Weiter) << QString();
        QTest::newRow("eingefroren") << int(Relay::Frieren) << QStringLiteral("antwortet nicht");
        QTest::newRow("getrennt") << int(Relay::Trennen) << QStringLiteral("getrennt");
    }
    void relay()
    {
        QFETCH(int, art);
        QFETCH(QString, grund);
        Relay r(Relay::Art(art), serverPort);
        const quint16 port = r.starte();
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
};

VARNO_TEST_MAIN(TestDbVerbindung)
#include "tst_dbverbindung.moc"
