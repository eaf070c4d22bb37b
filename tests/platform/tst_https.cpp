// The HTTPS layer against a real server on loopback under a test CA: trust,
// https only, the loopback guard, redirects, and files that are replaced only
// by a complete answer (synchronous and event-loop download).
#include "varnotest.h"
#include "../peers/httpspeer.h"

#include "platform/httpsclient.h"
#include "platform/settingsstore.h"

#include <QDir>
#include <QSignalSpy>

using R = HttpsResult;

// Three HttpsPeer servers on loopback serve the same folder. The trusted one works under the test
// CA; the rows in get_data expect a TLS failure from each of the other two.
class TestHttps : public QObject
{
    Q_OBJECT
    QString root;
    // A short XML answer that get compares bodies against.
    QByteArray small;
    // The numbers 0 to 19999, each followed by a space: 108890 bytes, enough for a slow answer to
    // arrive in several pieces.
    QByteArray big;
    HttpsPeer trusted, untrusted, wrongName;

    // Empties and recreates the named scratch subfolder, so the file-list checks see only what the
    // current test left there.
    QString folder(const QString &name)
    {
        const QString d = VarnoTest::scratchDir() + QLatin1Char('/') + name;
        QDir(d).removeRecursively();
        QDir().mkpath(d);
        return d;
    }
    static void write(const QString &path, const QByteArray &data)
    {
        QFile f(path);
        // On failure, QVERIFY returns only from this helper; the calling test goes on and fails at
        // its next comparison.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    static QByteArray read(const QString &path)
    {
        QFile f(path);
        // An absent file reads as "<missing>", which can never equal an expected content such as
        // "alt".
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // URL of a row: "PEER/..." on the trusted peer, "UNTRUSTED/...",
    // "WRONGNAME/..." on the others, anything else as it stands.
    QString resolve(QString url) const
    {
        // PORT becomes the trusted peer's port. A plain http URL then points at a server that
        // really listens, so its refusal cannot come from a failed connection. The prefix lengths
        // 5 and 10 cut "PEER/" and the other prefixes.
        url.replace(QStringLiteral("PORT"), QString::number(trusted.port));
        if (url.startsWith(QStringLiteral("PEER/")))
            return trusted.url(url.mid(5));
        if (url.startsWith(QStringLiteral("UNTRUSTED/")))
            return untrusted.url(url.mid(10));
        if (url.startsWith(QStringLiteral("WRONGNAME/")))
            return wrongName.url(url.mid(10));
        return url;
    }

private slots:
    void initTestCase()
    {
        HttpsPeer::trustTestCa();
        // Generous timeouts, so that the slow answers finish well within them.
        HttpsClient::setTimeouts(60000, 120000);
        root = folder(QStringLiteral("www"));
        small = QByteArrayLiteral("<?xml version=\"1.0\"?>\n<neu/>\n");
        for (int i = 0; i < 20000; ++i)
            big += QByteArray::number(i) + ' ';
        write(root + QStringLiteral("/a.txt"), small);
        write(root + QStringLiteral("/big.bin"), big);
        QVERIFY(trusted.start(root));
        QVERIFY(untrusted.start(root, QStringLiteral("untrusted")));
        QVERIFY(wrongName.start(root, QStringLiteral("wrongname")));
    }

    // The status column is the last HTTP status received. Rows whose next redirect hop is refused
    // report 302. Rows refused before any request, or failing at TLS or connect, report 0.
    void get_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("status");
        QTest::newRow("file") << "PEER/a.txt" << int(R::Ok) << 200;
        QTest::newRow("two redirects") << "PEER/redirect/2/a.txt" << int(R::Ok) << 200;
        QTest::newRow("five redirects") << "PEER/redirect/5/a.txt" << int(R::Ok) << 200;
        // Five redirects are followed; the sixth is one hop too many.
        QTest::newRow("six redirects") << "PEER/redirect/6/a.txt" << int(R::TooManyRedirects) << 302;
        QTest::newRow("redirect to http") << "PEER/toplain/a.txt" << int(R::NotHttps) << 302;
        QTest::newRow("redirect off loopback") << "PEER/away/a.txt" << int(R::NotAllowed) << 302;
        // A 404 or 500 still has code Ok, because the transfer itself worked. ok() is false for
        // them, though, as the body and error checks in get show.
        QTest::newRow("not found") << "PEER/status/404" << int(R::Ok) << 404;
        QTest::newRow("server error") << "PEER/status/500" << int(R::Ok) << 500;
        QTest::newRow("untrusted CA") << "UNTRUSTED/a.txt" << int(R::TlsFailed) << 0;
        QTest::newRow("wrong host name") << "WRONGNAME/a.txt" << int(R::TlsFailed) << 0;
        QTest::newRow("http") << "http://127.0.0.1:PORT/a.txt" << int(R::NotHttps) << 0;
        QTest::newRow("ftp") << "ftp://127.0.0.1:PORT/a.txt" << int(R::NotHttps) << 0;
        QTest::newRow("off loopback") << "https://192.0.2.1/a.txt" << int(R::NotAllowed) << 0;
        QTest::newRow("public name") << "https://www.varno.de/a.txt" << int(R::NotAllowed) << 0;
        QTest::newRow("nothing listens") << "https://127.0.0.1:1/a.txt" << int(R::ConnectFailed) << 0;
    }
    void get()
    {
        QFETCH(QString, url);
        QFETCH(int, code);
        QFETCH(int, status);
        const HttpsResult r = HttpsClient::get(resolve(url));
        QCOMPARE(int(r.code), code);
        QCOMPARE(r.status, status);
        // The body is small only on success and empty in every other row. An error text is present
        // exactly when ok() is false.
        QCOMPARE(r.body, r.ok() ? small : QByteArray());
        QCOMPARE(r.error.isEmpty(), r.ok());
    }

    // Refused addresses are never asked, and redirects stop at the refused hop.
    void refusedHopsAreNotAsked()
    {
        // The plain-http request must not reach the peer at all. The six-redirect chain asks
        // /redirect/6 down to /redirect/1: six requests, which is kMaxRedirects + 1, and the
        // seventh hop is never asked.
        const int before = trusted.requests().size();
        QCOMPARE(HttpsClient::get(resolve(QStringLiteral("http://127.0.0.1:PORT/a.txt"))).code, R::NotHttps);
        QCOMPARE(trusted.requests().size(), before);
        QCOMPARE(HttpsClient::get(trusted.url(QStringLiteral("redirect/6/a.txt"))).code, R::TooManyRedirects);
        const QStringList asked = trusted.requests().mid(before);
        QCOMPARE(asked.size(), HttpsClient::kMaxRedirects + 1);
        QCOMPARE(asked.first(), QStringLiteral("/redirect/6/a.txt"));
        QCOMPARE(asked.last(), QStringLiteral("/redirect/1/a.txt"));
    }

    // Without the CA override only the system store counts: the test CA is not in it.
    void systemStoreDoesNotTrustTestCa()
    {
        // Clearing the CAFile value leaves only the system store in force.
        SettingsStore::setGroupValue(QStringLiteral("Endpunkte"), QStringLiteral("CAFile"), QString());
        const HttpsResult r = HttpsClient::get(trusted.url(QStringLiteral("a.txt")));
        // The test CA is trusted again before the checks, so a failed check does not leave the
        // later tests without it.
        HttpsPeer::trustTestCa();
        QCOMPARE(r.code, R::TlsFailed);
        QVERIFY(!r.error.isEmpty());
    }

    void download_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("complete") << "PEER/big.bin" << true;
        QTest::newRow("after redirects") << "PEER/redirect/3/big.bin" << true;
        QTest::newRow("cut off") << "PEER/truncated/big.bin" << false;
        QTest::newRow("not found") << "PEER/status/404" << false;
        QTest::newRow("untrusted CA") << "UNTRUSTED/big.bin" << false;
        QTest::newRow("too many redirects") << "PEER/redirect/9/big.bin" << false;
        QTest::newRow("http") << "http://127.0.0.1:PORT/big.bin" << false;
    }
    void download()
    {
        QFETCH(QString, url);
        QFETCH(bool, replaced);
        const QString dir = folder(QStringLiteral("dl"));
        const QString target = dir + QStringLiteral("/ziel.xsd");
        // "alt" is the old content that every failed download must leave untouched.
        write(target, "alt");
        const HttpsResult r = HttpsClient::download(resolve(url), target);
        QCOMPARE(r.ok(), replaced);
        QCOMPARE(read(target), replaced ? big : QByteArray("alt"));
        // No half-written or temporary file stays behind.
        QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("ziel.xsd")});
    }

    void downloadIntoMissingFolderFails()
    {
        // The target's parent folder does not exist, so writing must fail with WriteFailed rather
        // than a network code.
        const HttpsResult r = HttpsClient::download(trusted.url(QStringLiteral("a.txt")),
                                                    folder(QStringLiteral("x")) + QStringLiteral("/fehlt/a.txt"));
        QCOMPARE(r.code, R::WriteFailed);
    }

    void asyncDownload_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("slow, complete") << "PEER/slow/big.bin" << int(R::Ok) << true;
        QTest::newRow("after redirects") << "PEER/redirect/2/slow/big.bin" << int(R::Ok) << true;
        // In the event-loop download, an answer cut off early is reported as ConnectFailed.
        QTest::newRow("cut off") << "PEER/truncated/big.bin" << int(R::ConnectFailed) << false;
        QTest::newRow("too many redirects") << "PEER/redirect/6/big.bin" << int(R::TooManyRedirects) << false;
        QTest::newRow("untrusted CA") << "UNTRUSTED/big.bin" << int(R::TlsFailed) << false;
        QTest::newRow("http") << "http://127.0.0.1:PORT/big.bin" << int(R::NotHttps) << false;
        QTest::newRow("off loopback") << "PEER/away/big.bin" << int(R::NotAllowed) << false;
    }
    void asyncDownload()
    {
        QFETCH(QString, url);
        QFETCH(int, code);
        QFETCH(bool, replaced);
        const QString dir = folder(QStringLiteral("async"));
        const QString target = dir + QStringLiteral("/varno.zip");
        write(target, "alt");

        HttpsDownload dl;
        QSignalSpy progress(&dl, &HttpsDownload::progress);
        QSignalSpy done(&dl, &HttpsDownload::finished);
        QVERIFY(dl.start(resolve(url), target));
        // A second start while the first transfer runs must be refused.
        QVERIFY(!dl.start(resolve(url), target)); // one at a time
        // finished must come within 120 s, and exactly once.
        QVERIFY(done.wait(120000));
        QCOMPARE(done.size(), 1);
        QVERIFY(!dl.isRunning());
        QCOMPARE(int(dl.result().code), code);
        QCOMPARE(dl.result().ok(), replaced);
        QCOMPARE(read(target), replaced ? big : QByteArray("alt"));
        QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("varno.zip")});
        if (replaced) {
            // The slow answer comes in pieces: progress rises to the whole size.
            QVERIFY(progress.size() >= 3);
            // Starts below zero, so a first progress value of 0 still passes the rising check.
            // Argument 0 is the received byte count; argument 1 is the total.
            qint64 last = -1;
            for (const QList<QVariant> &p : progress) {
                QVERIFY(p.at(0).toLongLong() >= last);
                last = p.at(0).toLongLong();
            }
            QCOMPARE(last, qint64(big.size()));
            QCOMPARE(progress.last().at(1).toLongLong(), qint64(big.size()));
        }
    }

    void asyncAbortKeepsOldFile()
    {
        const QString dir = folder(QStringLiteral("abort"));
        const QString target = dir + QStringLiteral("/varno.zip");
        write(target, "alt");
        HttpsDownload dl;
        QSignalSpy progress(&dl, &HttpsDownload::progress);
        QSignalSpy done(&dl, &HttpsDownload::finished);
        QVERIFY(dl.start(trusted.url(QStringLiteral("slow/big.bin")), target));
        // Waits until some bytes have arrived, so the abort cuts a transfer that is really
        // running.
        QTRY_VERIFY_WITH_TIMEOUT(!progress.isEmpty() && progress.last().at(0).toLongLong() > 0, 120000);
        dl.abort();
        // Checked without waiting: abort emits finished before it returns.
        QCOMPARE(done.size(), 1);
        QCOMPARE(dl.result().code, R::Aborted);
        QCOMPARE(read(target), QByteArray("alt"));
        QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("varno.zip")});
        // The same object can run again afterwards; the aborted one adds no
        // second end of its own meanwhile, nor a file.
        QVERIFY(dl.start(trusted.url(QStringLiteral("big.bin")), target));
        QVERIFY(done.wait(120000));
        QVERIFY(dl.result().ok());
        // A count of 2 means the aborted run added no late finished of its own.
        QCOMPARE(done.size(), 2);
        QCOMPARE(read(target), big);
        QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("varno.zip")});
    }
};

VARNO_TEST_MAIN(TestHttps)
#include "tst_https.moc"
