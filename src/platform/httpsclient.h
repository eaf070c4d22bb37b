#pragma once
#include <QByteArray>
#include <QObject>
#include <QMetaType>
#include <QString>

#include <memory>

// What one HTTPS request came to.
struct HttpsResult
{
    enum Code {
        Ok,               // the transfer ran; see status
        NotAllowed,       // the loopback guard refused the host (also of a redirect)
        NotHttps,         // not an https:// address (also a redirect to one)
        ConnectFailed,    // no connection, no answer, broken transfer
        TlsFailed,        // TLS refused or certificate not trusted
        Timeout,
        TooManyRedirects, // more than HttpsClient::kMaxRedirects
        WriteFailed,      // the target file could not be written
        Aborted
    };
    Code code = ConnectFailed;
    int status = 0;       // HTTP status of the last answer
    QByteArray body;      // only for HttpsClient::get
    QString finalUrl;
    QString error;        // a clear German text, empty on success

    // The transfer ran and the server answered 200.
    bool ok() const { return code == Ok && status == 200; }
};
Q_DECLARE_METATYPE(HttpsResult)

// HTTPS over libcurl: https only, peer and host name verified against the
// system CA store or Endpoints::caFile(), TLS 1.2 or newer, at most five
// redirects, each hop checked against the loopback guard before it is asked.
class HttpsClient
{
public:
    static constexpr int kMaxRedirects = 5;

    // Synchronous GET into memory.
    static HttpsResult get(const QString &url);
    // Synchronous GET into a file. The file is replaced only by a complete
    // answer with status 200; otherwise an existing file stays as it was.
    static HttpsResult download(const QString &url, const QString &targetFile);

    // Time-outs (milliseconds); tests shorten them. The total time-out applies
    // to synchronous requests only.
    static void setTimeouts(int connectMs, int totalMs);
    static int connectTimeoutMs();
    static int totalTimeoutMs();
};

// An asynchronous download into a file, driven from the event loop; the
// window stays responsive and sees the progress. The file is replaced only
// when the whole answer with status 200 arrived.
class HttpsDownload : public QObject
{
    Q_OBJECT
public:
    explicit HttpsDownload(QObject *parent = nullptr);
    ~HttpsDownload() override;

    // False when a download is already running; otherwise finished() follows.
    bool start(const QString &url, const QString &targetFile);
    void abort();
    bool isRunning() const;
    const HttpsResult &result() const;

signals:
    // total is -1 while the size is unknown.
    void progress(qint64 received, qint64 total);
    void finished(const HttpsResult &result);

private:
    void pump();
    struct Private;
    std::unique_ptr<Private> d;
};
