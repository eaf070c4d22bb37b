/*
 * Fetches https addresses with libcurl and follows redirects by hand, so each address passes
 * checkTarget before it is asked. get and download run their hops synchronously through runSync.
 * HttpsDownload runs them on a curl multi handle driven by a 10 ms QTimer, emitting progress and
 * one finished signal. Both paths share setup for a hop's options, onWrite and onProgress for the
 * callbacks, and finishHop to decide between a result and another hop. Files are written through
 * QSaveFile, so a target is replaced only when the result counts as ok and the commit succeeds.
 */
#include "httpsclient.h"

#include "endpoints.h"

#include <QSaveFile>
#include <QTimer>
#include <QUrl>

#include <curl/curl.h>

namespace {
// Timeouts shared by all later transfers. setTimeouts changes them, and the asynchronous download
// uses the total only as its stall time.
int g_connectMs = 15000;
int g_totalMs = 30000;

bool curlReady()
{
    // Initialised once per process on first use; a failed init stays failed for every later call.
    static const bool ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ok;
}

// One hop of a request: an easy handle and where its body goes.
struct Transfer
{
    // The error buffer and the callbacks point into this Transfer, so it must stay at one address
    // while the handle lives.
    CURL *easy = nullptr;
    char errbuf[CURL_ERROR_SIZE] = {};
    QByteArray *memory = nullptr;
    // When both targets are set, onWrite uses the file.
    QSaveFile *file = nullptr;
    bool writeFailed = false;
    qint64 received = 0;
    // -1 while the size is unknown.
    qint64 total = -1;

    ~Transfer() { reset(); }
    // Frees only the handle. memory, file and the counters stay, so a redirect hop keeps writing
    // to the same target.
    void reset()
    {
        if (easy)
            curl_easy_cleanup(easy);
        easy = nullptr;
        errbuf[0] = 0;
    }
};

size_t onWrite(char *data, size_t size, size_t n, void *user)
{
    auto *t = static_cast<Transfer *>(user);
    const size_t bytes = size * n;
    long status = 0;
    // The status is looked up for each chunk, because one Transfer sees the bodies of every hop.
    curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
    // Bodies of redirects and error pages are never kept.
    if (status != 200)
        return bytes;
    if (t->file) {
        // A short write makes the callback return 0, which libcurl turns into CURLE_WRITE_ERROR.
        // writeFailed lets classify tell this case apart from other write errors.
        if (t->file->write(data, qint64(bytes)) != qint64(bytes)) {
            t->writeFailed = true;
            return 0;
        }
    } else if (t->memory) {
        t->memory->append(data, qsizetype(bytes));
    }
    return bytes;
}

int onProgress(void *user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t)
{
    auto *t = static_cast<Transfer *>(user);
    t->received = qint64(dlnow);
    // libcurl reports 0 while the size is not known; that becomes -1.
    t->total = dltotal > 0 ? qint64(dltotal) : -1;
    return 0;
}

// Only https to a host the loopback guard lets through.
bool checkTarget(const QString &url, HttpsResult &r)
{
    const QUrl u(url, QUrl::StrictMode);
    if (!u.isValid() || u.scheme().compare(QStringLiteral("https"), Qt::CaseInsensitive) != 0
        || u.host().isEmpty()) {
        r.code = HttpsResult::NotHttps;
        r.error = QStringLiteral("Nur https-Adressen sind erlaubt: %1").arg(url);
        return false;
    }
    if (!Endpoints::allowed(url)) {
        r.code = HttpsResult::NotAllowed;
        r.error = QStringLiteral("Verbindung zu %1 ist nicht erlaubt.").arg(u.host());
        return false;
    }
    return true;
}

bool setup(Transfer &t, const QString &url, bool synchronous)
{
    // Frees the previous hop's handle, so every hop starts with fresh options.
    t.reset();
    t.easy = curl_easy_init();
    if (!t.easy)
        return false;
    CURL *c = t.easy;
    const QByteArray u = url.toUtf8();
    // libcurl copies option strings, so the local QByteArray may go out of scope.
    curl_easy_setopt(c, CURLOPT_URL, u.constData());
#if LIBCURL_VERSION_NUM >= 0x075500
    // Newer libcurl takes the protocol list as text, older libcurl as a bit mask; either way only
    // https is allowed.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
#else
    curl_easy_setopt(c, CURLOPT_PROTOCOLS, long(CURLPROTO_HTTPS));
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS, long(CURLPROTO_HTTPS));
#endif
    // Redirects are followed by hand, so every hop passes the guard first.
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    // Both the peer certificate and the host name are checked, with TLS 1.2 as the lowest version.
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    const QByteArray ca = Endpoints::caFile().toLocal8Bit();
    // A configured CA file replaces the default store. CAPATH is cleared so no directory is
    // searched besides it.
    if (!ca.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_CAINFO, ca.constData());
        curl_easy_setopt(c, CURLOPT_CAPATH, nullptr);
    }
    // Keeps libcurl from using signals for its timeouts.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_USERAGENT, "Varno/5");
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(g_connectMs));
    if (synchronous) {
        curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(g_totalMs));
    } else {
        // A long download may take its time, but not stand still.
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
        // Aborts when fewer than 1 byte per second arrives for the total timeout in seconds. E.g.
        // 30000 ms gives 30 s, and any value below 1000 ms still gives 1 s.
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(qMax(1, g_totalMs / 1000)));
    }
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, t.errbuf);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onWrite);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    return true;
}

HttpsResult::Code classify(CURLcode rc, const Transfer &t)
{
    switch (rc) {
    case CURLE_OK:
        return HttpsResult::Ok;
    case CURLE_OPERATION_TIMEDOUT:
        return HttpsResult::Timeout;
    case CURLE_UNSUPPORTED_PROTOCOL:
        return HttpsResult::NotHttps;
    case CURLE_WRITE_ERROR:
        // A write error caused by our own file write is WriteFailed; any other write error counts
        // as a connection failure.
        return t.writeFailed ? HttpsResult::WriteFailed : HttpsResult::ConnectFailed;
    case CURLE_ABORTED_BY_CALLBACK:
        return HttpsResult::Aborted;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_USE_SSL_FAILED:
        return HttpsResult::TlsFailed;
    default:
        return HttpsResult::ConnectFailed;
    }
}

QString errorText(HttpsResult::Code code, CURLcode rc, const Transfer &t, const QString &url)
{
    // libcurl's error buffer is more specific. The generic text for the code is used only when the
    // buffer stayed empty.
    const QString detail = t.errbuf[0] ? QString::fromLocal8Bit(t.errbuf)
                                       : QString::fromLatin1(curl_easy_strerror(rc));
    switch (code) {
    case HttpsResult::TlsFailed:
        return QStringLiteral("Sichere Verbindung zu %1 abgelehnt (Zertifikat nicht vertrauenswürdig oder TLS-Fehler): %2")
            .arg(QUrl(url).host(), detail);
    case HttpsResult::Timeout:
        return QStringLiteral("Zeitüberschreitung bei %1").arg(url);
    case HttpsResult::WriteFailed:
        return QStringLiteral("Die Datei konnte nicht geschrieben werden.");
    case HttpsResult::Aborted:
        return QStringLiteral("Download abgebrochen.");
    default:
        return QStringLiteral("Keine Verbindung zu %1: %2").arg(url, detail);
    }
}

bool isRedirect(long status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Looks at a finished hop. Returns true when another hop is to be asked
// (next holds its address); otherwise r is final.
bool finishHop(CURLcode rc, Transfer &t, const QString &url, int hop, HttpsResult &r, QString &next)
{
    // Reads the status and the next address from the easy handle, so this must run before the
    // handle is detached or reset.
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    r.status = int(status);
    r.finalUrl = url;
    r.code = classify(rc, t);
    if (r.code != HttpsResult::Ok) {
        r.error = errorText(r.code, rc, t, url);
        return false;
    }
    char *location = nullptr;
    curl_easy_getinfo(t.easy, CURLINFO_REDIRECT_URL, &location);
    // CURLINFO_REDIRECT_URL yields the next address even though following is off. A redirect
    // without a Location is not followed and ends below as a non-200 answer.
    if (isRedirect(status) && location && *location) {
        // hop counts from 0, so at most kMaxRedirects redirects are followed; the next one ends
        // the request.
        if (hop >= HttpsClient::kMaxRedirects) {
            r.code = HttpsResult::TooManyRedirects;
            r.error = QStringLiteral("Zu viele Weiterleitungen bei %1").arg(url);
            return false;
        }
        next = QString::fromUtf8(location);
        // The new address is checked before any connection to it. On refusal r already holds the
        // error, and false ends the request.
        return checkTarget(next, r);
    }
    // code stays Ok here; the status and the error text carry the refusal.
    if (status != 200)
        r.error = QStringLiteral("Der Server antwortete mit Status %1: %2").arg(status).arg(url);
    return false;
}

HttpsResult runSync(const QString &url, QByteArray *memory, QSaveFile *file)
{
    HttpsResult r;
    // Checked before libcurl is touched, so a refused address never initialises curl.
    if (!checkTarget(url, r))
        return r;
    if (!curlReady()) {
        r.error = QStringLiteral("libcurl nicht verfügbar");
        return r;
    }
    Transfer t;
    t.memory = memory;
    t.file = file;
    QString current = url;
    // Each pass is one hop. memory and file persist across passes, but only a 200 body is written
    // to them, so redirect bodies leave no trace.
    for (int hop = 0;; ++hop) {
        if (!setup(t, current, true)) {
            r.error = QStringLiteral("libcurl nicht verfügbar");
            return r;
        }
        const CURLcode rc = curl_easy_perform(t.easy);
        QString next;
        if (!finishHop(rc, t, current, hop, r, next))
            return r;
        current = next;
    }
}
} // namespace

void HttpsClient::setTimeouts(int connectMs, int totalMs)
{
    g_connectMs = connectMs;
    g_totalMs = totalMs;
}
int HttpsClient::connectTimeoutMs() { return g_connectMs; }
int HttpsClient::totalTimeoutMs() { return g_totalMs; }

HttpsResult HttpsClient::get(const QString &url)
{
    QByteArray body;
    HttpsResult r = runSync(url, &body, nullptr);
    // The body is handed over only when the result counts as ok.
    if (r.ok())
        r.body = body;
    return r;
}

HttpsResult HttpsClient::download(const QString &url, const QString &targetFile)
{
    HttpsResult r;
    // Checked before the file is opened, so a refused address creates no file.
    if (!checkTarget(url, r))
        return r;
    QSaveFile file(targetFile);
    if (!file.open(QIODevice::WriteOnly)) {
        r.code = HttpsResult::WriteFailed;
        r.error = QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(targetFile);
        return r;
    }
    r = runSync(url, nullptr, &file);
    if (!r.ok()) {
        // Discards what was written; an earlier file of that name stays as it was.
        file.cancelWriting();
        return r;
    }
    // commit puts the file in place, and a failure there still reports WriteFailed.
    if (!file.commit()) {
        r.code = HttpsResult::WriteFailed;
        r.error = QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(targetFile);
    }
    return r;
}

// --- asynchronous download ---

struct HttpsDownload::Private
{
    CURLM *multi = nullptr;
    Transfer transfer;
    std::unique_ptr<QSaveFile> file;
    QTimer timer;
    QString current;
    int hop = 0;
    bool running = false;
    // -2 differs from any value the progress callback stores, -1 included, so the first pump
    // always sees a change.
    qint64 lastReceived = -2;
    qint64 lastTotal = -2;
    HttpsResult result;

    // The easy handle leaves the multi handle before it is freed, in that order.
    void detach()
    {
        if (multi && transfer.easy)
            curl_multi_remove_handle(multi, transfer.easy);
        transfer.reset();
    }
};

HttpsDownload::HttpsDownload(QObject *parent) : QObject(parent), d(new Private)
{
    // Polls every 10 ms. start starts the timer, and the end of a download stops it.
    d->timer.setInterval(10);
    connect(&d->timer, &QTimer::timeout, this, &HttpsDownload::pump);
}

HttpsDownload::~HttpsDownload()
{
    d->timer.stop();
    d->detach();
    // Created lazily in start and reused for later downloads, so it is freed only here.
    if (d->multi)
        curl_multi_cleanup(d->multi);
}

bool HttpsDownload::isRunning() const { return d->running; }
const HttpsResult &HttpsDownload::result() const { return d->result; }

bool HttpsDownload::start(const QString &url, const QString &targetFile)
{
    // Only a download that is already running gives false; every other failure returns true and is
    // reported through finished.
    if (d->running)
        return false;
    d->result = HttpsResult();
    d->hop = 0;
    d->current = url;
    d->lastReceived = d->lastTotal = -2;
    d->running = true;

    auto fail = [this](HttpsResult r) {
        // Reported from the event loop, as every other end.
        QTimer::singleShot(0, this, [this, r] {
            d->running = false;
            d->result = r;
            emit finished(d->result);
        });
        return true;
    };

    HttpsResult r;
    if (!checkTarget(url, r))
        return fail(r);
    // The multi handle is made once and kept for later downloads.
    if (!curlReady() || (!d->multi && !(d->multi = curl_multi_init()))) {
        r.error = QStringLiteral("libcurl nicht verfügbar");
        return fail(r);
    }
    d->file = std::make_unique<QSaveFile>(targetFile);
    if (!d->file->open(QIODevice::WriteOnly)) {
        r.code = HttpsResult::WriteFailed;
        r.error = QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(targetFile);
        d->file.reset();
        return fail(r);
    }
    // The Transfer writes into the QSaveFile owned by Private, so the handle is detached before
    // that file is reset.
    d->transfer.file = d->file.get();
    d->transfer.writeFailed = false;
    if (!setup(d->transfer, url, false)) {
        r.error = QStringLiteral("libcurl nicht verfügbar");
        d->file.reset();
        return fail(r);
    }
    curl_multi_add_handle(d->multi, d->transfer.easy);
    d->timer.start();
    return true;
}

void HttpsDownload::abort()
{
    if (!d->running)
        return;
    d->timer.stop();
    d->detach();
    if (d->file)
        d->file->cancelWriting();
    d->file.reset();
    d->running = false;
    d->result = HttpsResult();
    d->result.code = HttpsResult::Aborted;
    d->result.finalUrl = d->current;
    d->result.error = QStringLiteral("Download abgebrochen.");
    // Unlike every other ending, this one emits finished at once, from within abort.
    emit finished(d->result);
}

void HttpsDownload::pump()
{
    if (!d->running)
        return;
    int still = 0;
    // Drives the transfer as far as it can go without blocking.
    curl_multi_perform(d->multi, &still);

    if (d->transfer.received != d->lastReceived || d->transfer.total != d->lastTotal) {
        d->lastReceived = d->transfer.received;
        d->lastTotal = d->transfer.total;
        long status = 0;
        curl_easy_getinfo(d->transfer.easy, CURLINFO_RESPONSE_CODE, &status);
        // Status 0 means no header has arrived yet. Counts from redirect and error bodies are not
        // emitted, but they still update lastReceived.
        if (status == 200 || status == 0)
            emit progress(d->lastReceived, d->lastTotal);
    }

    int left = 0;
    while (CURLMsg *m = curl_multi_info_read(d->multi, &left)) {
        // Only a completed message for the current handle matters; any other message is skipped.
        if (m->msg != CURLMSG_DONE || m->easy_handle != d->transfer.easy)
            continue;
        const CURLcode rc = m->data.result;
        QString next;
        HttpsResult r;
        // finishHop reads from the handle, so it runs before detach.
        const bool again = finishHop(rc, d->transfer, d->current, d->hop, r, next);
        d->detach();
        if (again) {
            ++d->hop;
            d->current = next;
            // The next hop joins the same multi handle. The timer keeps running, and this pump
            // ends here.
            if (setup(d->transfer, next, false)) {
                curl_multi_add_handle(d->multi, d->transfer.easy);
                return;
            }
            r.code = HttpsResult::ConnectFailed;
            r.error = QStringLiteral("libcurl nicht verfügbar");
        }
        d->timer.stop();
        if (r.ok()) {
            // Only now is the file put in place. On failure the partial file is dropped, and an
            // earlier file of that name stays as it was.
            if (!d->file->commit()) {
                r.code = HttpsResult::WriteFailed;
                r.error = QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(d->file->fileName());
            }
        } else {
            d->file->cancelWriting();
        }
        d->file.reset();
        // running is cleared before finished is emitted, so a slot may call start again.
        d->running = false;
        d->result = r;
        emit finished(d->result);
        return;
    }
}
