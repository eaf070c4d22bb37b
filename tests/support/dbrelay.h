#pragma once
// A TCP relay on loopback in its own thread, in front of the Firebird server:
// it passes the line on, freezes it (accepts, reads, never forwards), cuts it,
// or passes the program's requests on and loses the server's answers.
#include <QAtomicInt>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

class DbRelay : public QThread
{
public:
    enum Art { Weiter, Frieren, Trennen, AntwortenVerlieren };
    DbRelay(Art art, quint16 ziel) : m_art(art), m_ziel(ziel) {}
    ~DbRelay() override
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
    // From now on: new lines and the data of open ones follow the new kind.
    void setArt(Art art) { m_art.storeRelease(art); }
    // Cuts every open line (the server and the program see the end).
    void trenneAlle()
    {
        QMetaObject::invokeMethod(
            m_server,
            [this] {
                const auto ein = m_server->findChildren<QTcpSocket *>(QString(), Qt::FindDirectChildrenOnly);
                for (QTcpSocket *s : ein) {
                    const auto aus = s->findChildren<QTcpSocket *>(QString(), Qt::FindDirectChildrenOnly);
                    for (QTcpSocket *a : aus)
                        a->abort();
                    s->abort();
                    s->deleteLater();
                }
            },
            Qt::BlockingQueuedConnection);
    }

protected:
    void run() override
    {
        QTcpServer server;
        m_server = &server;
        server.listen(QHostAddress::LocalHost, 0);
        m_port = server.serverPort();
        QObject::connect(&server, &QTcpServer::newConnection, &server, [&] {
            while (QTcpSocket *ein = server.nextPendingConnection()) {
                const int art = m_art.loadAcquire();
                if (art == Trennen) {
                    ein->abort();
                    ein->deleteLater();
                    continue;
                }
                if (art == Frieren)
                    continue; // accepted, never answered
                auto *aus = new QTcpSocket(ein);
                aus->connectToHost(QHostAddress::LocalHost, m_ziel);
                // Frozen: what the program sends is taken in but not passed on.
                QObject::connect(ein, &QTcpSocket::readyRead, aus, [this, ein, aus] {
                    const int jetzt = m_art.loadAcquire();
                    if (aus->state() == QAbstractSocket::ConnectedState && (jetzt == Weiter || jetzt == AntwortenVerlieren))
                        aus->write(ein->readAll());
                });
                QObject::connect(aus, &QTcpSocket::connected, ein, [ein, aus] { aus->write(ein->readAll()); });
                // Losing answers: the server's data is read and dropped.
                QObject::connect(aus, &QTcpSocket::readyRead, ein, [this, ein, aus] {
                    const QByteArray d = aus->readAll();
                    if (m_art.loadAcquire() != AntwortenVerlieren)
                        ein->write(d);
                });
                QObject::connect(aus, &QTcpSocket::disconnected, ein, &QTcpSocket::disconnectFromHost);
                QObject::connect(ein, &QTcpSocket::disconnected, aus, &QTcpSocket::disconnectFromHost);
            }
        });
        m_bereit.release();
        exec();
        m_server = nullptr;
    }

private:
    QAtomicInt m_art;
    quint16 m_ziel;
    quint16 m_port = 0;
    QTcpServer *m_server = nullptr;
    QSemaphore m_bereit;
};
