/*
 * Sends mail and tests logins over SMTP with libcurl, one blocking connection per call.
 * SmtpAccount turns stored options into host, port, user, password and TLS mode. SmtpClient::run
 * does the work for both send and testLogin: it checks host, endpoint permission, port and
 * addresses, builds the MIME text and sets libcurl up. It then maps libcurl's result and the
 * observed server replies to a Result and a German message kept in m_error. The debug callback
 * fills a Conversation with login success, the announced size limit and the first refusal.
 * Timeouts are file-wide globals shared by every client.
 */
#include "smtpclient.h"

#include "endpoints.h"
#include "seams.h"
#include "secretbox.h"
#include "einstellungen.h"
#include "megabyte.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>
#include <QUrl>

#include <curl/curl.h>

#include <memory>

namespace {
// Shared by every SmtpClient; setTimeouts and setTestTimeout change them for all later runs.
int g_connectMs = 15000;
int g_responseMs = 60000;
int g_testMs = 20000; // the whole login test, so that a silent server cannot hold it long

bool curlReady()
{
    // curl_global_init runs once through a function-local static. A failure is kept, and every
    // later run then reports that the library cannot start.
    static const bool ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ok;
}

// What the conversation showed; filled by the debug callback, which sees the
// commands in clear also inside TLS. Outgoing lines are only looked at, never
// kept: after AUTH they carry the credentials.
struct Conversation
{
    // Set when an outgoing line starts with AUTH. A 235 reply counts as acceptance only after
    // that.
    bool authSent = false;
    bool authAccepted = false;
    bool starttlsOffered = false;
    QString lastReply;
    QString refusal; // first 4xx/5xx reply
    // The command the first refusal answered ("MAIL", "RCPT", "DATA", or
    // "." for the end of the mail text) and, for RCPT, its address.
    QByteArray command, refusedCommand;
    // The address of the latest RCPT sent and the address the first refusal answered, each cut to
    // 200 characters.
    QString recipient, refusedRecipient;
    qint64 sizeLimit = 0; // what the server's EHLO said it takes, 0: nothing said
};

// libcurl passes SMTP commands and replies as HEADER_OUT and HEADER_IN; every other kind, the mail
// text included, is ignored. One chunk may hold several lines, so it is split on LF and trimmed of
// CR.
int onDebug(CURL *, curl_infotype type, char *data, size_t size, void *user)
{
    auto *c = static_cast<Conversation *>(user);
    if (type != CURLINFO_HEADER_IN && type != CURLINFO_HEADER_OUT)
        return 0;
    const QByteArray chunk(data, qsizetype(size));
    for (const QByteArray &raw : chunk.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty())
            continue;
        if (type == CURLINFO_HEADER_OUT) {
            // The first four characters name the SMTP verb. AUTH is compared together with its
            // blank.
            const QByteArray verb = line.left(4).toUpper();
            if (line.left(5).toUpper() == "AUTH ")
                c->authSent = true;
            if (verb == "MAIL" || verb == "RCPT" || verb == "DATA")
                c->command = verb;
            // Only a recipient's address is kept of a command line.
            if (verb == "RCPT") {
                const qsizetype a = line.indexOf('<'), b = line.indexOf('>', a + 1);
                c->recipient = a >= 0 && b > a ? QString::fromUtf8(line.mid(a + 1, b - a - 1).left(200)) : QString();
            }
            continue;
        }
        // After "354" the text goes; the next reply answers its end.
        if (c->command == "DATA" && line.startsWith("354"))
            c->command = ".";
        // Matches both 250-SIZE and 250 SIZE, because the code and its separator are skipped. A
        // SIZE line without a number yields 0, which counts as nothing said.
        if (line.startsWith("250") && line.mid(4, 5).toUpper() == "SIZE ")
            c->sizeLimit = line.mid(9).trimmed().toLongLong();
        if (c->authSent && line.startsWith("235"))
            c->authAccepted = true;
        // A STARTTLS keyword right after the code, as in 250-STARTTLS.
        if (line.mid(4).trimmed().toUpper() == "STARTTLS")
            c->starttlsOffered = true;
        // A 334 line is a login challenge: nothing to show.
        if (!line.startsWith("334"))
            c->lastReply = QString::fromLatin1(line.left(200));
        // Only the first refusal is kept, together with the command in force at that moment, so
        // later replies cannot overwrite the cause.
        if (c->refusal.isEmpty() && (line.startsWith('4') || line.startsWith('5'))) {
            c->refusal = QString::fromLatin1(line.left(200));
            c->refusedCommand = c->command;
            c->refusedRecipient = c->command == "RCPT" ? c->recipient : QString();
        }
    }
    return 0;
}

// What the server refused, as the user reads it: a mail too large, a
// recipient or the sender, or else the mail as a whole.
QString refusalText(const Conversation &c, const QString &where, const QString &reply, qint64 bytes)
{
    // mid(4) skips the code and its separator. Example: 552 5.3.4 after the final dot gives the
    // too-large text with the needed size and, when EHLO announced SIZE, the server's limit.
    const QByteArray cmd = c.refusedCommand;
    const QString code = c.refusal.left(3);
    // 552 answers the size of the mail at MAIL and at its end; 5.3.4 says so anywhere.
    const bool zuGross = (code == QLatin1String("552") && (cmd == "MAIL" || cmd == "DATA" || cmd == "."))
                         || c.refusal.mid(4).startsWith(QLatin1String("5.3.4"));
    if (zuGross) {
        const QString grenze = c.sizeLimit > 0 ? QStringLiteral(", der Server nimmt höchstens %1").arg(MegabyteFrei(c.sizeLimit))
                                               : QString();
        return QStringLiteral("Die Mail ist mit %1 zu groß für %2%3%4").arg(MegabyteBenoetigt(bytes), where, grenze, reply);
    }
    // A RCPT refusal names the address it answered, which was stored when the refusal was seen.
    if (cmd == "RCPT")
        return QStringLiteral("Empfängeradresse %1 von %2 abgelehnt%3").arg(c.refusedRecipient, where, reply);
    if (cmd == "MAIL")
        return QStringLiteral("Absenderadresse von %1 abgelehnt%2").arg(where, reply);
    return QStringLiteral("Mail an %1 abgelehnt%2").arg(where, reply);
}

// Returning the full count tells libcurl that everything was taken; the replies themselves are
// dropped.
size_t onWrite(char *, size_t size, size_t n, void *)
{
    return size * n; // replies of the NOOP are not needed
}

// The finished mail text and how much of it onRead has handed out. It must outlive
// curl_easy_perform, which reads it through a raw pointer.
struct Upload
{
    QByteArray data;
    qsizetype pos = 0;
};

size_t onRead(char *buffer, size_t size, size_t n, void *user)
{
    auto *u = static_cast<Upload *>(user);
    const qsizetype room = qsizetype(size * n);
    // Hands out at most the room libcurl offers. Example: 100 bytes read in 64-byte calls give 64,
    // then 36, then 0, and 0 ends the upload.
    const qsizetype len = qMin(room, u->data.size() - u->pos);
    memcpy(buffer, u->data.constData() + u->pos, size_t(len));
    u->pos += len;
    return size_t(len);
}

// A host name or an address, nothing that could change the URL.
bool plainHost(const QString &host, QString *forUrl)
{
    QHostAddress a;
    // An IPv4 or IPv6 literal is accepted as given. IPv6 gets brackets so its colons are not read
    // as the port separator.
    if (a.setAddress(host)) {
        *forUrl = a.protocol() == QAbstractSocket::IPv6Protocol ? QLatin1Char('[') + host + QLatin1Char(']') : host;
        return true;
    }
    // Otherwise the host must be dot-separated labels of letters, digits and inner hyphens, with
    // an optional trailing dot and at most 253 characters. Characters such as @, /, : or blanks
    // cannot reach the URL.
    static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?(\\.[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?)*\\.?$"));
    if (host.size() > 253 || !name.match(host).hasMatch())
        return false;
    *forUrl = host;
    return true;
}

bool plainAddress(const QString &address)
{
    // A local part and a domain separated by @, the domain itself without @. Blanks, angle
    // brackets, quotes, backslashes and similar delimiters are refused, so the address cannot
    // break out of the <...> it is wrapped in.
    static const QRegularExpression rx(QStringLiteral("^[^\\s<>()\\[\\],;:\"\\\\]+@[^\\s<>()\\[\\],;:\"\\\\@]+$"));
    return rx.match(address).hasMatch();
}

QByteArray wrapped(const QByteArray &data)
{
    // Base64 cut into 76-character lines, each ended by CRLF. Example: 100 bytes give 136
    // characters, split into lines of 76 and 60, 140 bytes in all, which the reserve matches
    // exactly.
    const QByteArray b64 = data.toBase64();
    QByteArray out;
    out.reserve(b64.size() + b64.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < b64.size(); i += 76)
        out += b64.mid(i, 76) + "\r\n";
    return out;
}

// A header text: CR/LF become blanks (no header can be smuggled in); other
// than plain ASCII goes as an encoded word.
QByteArray headerText(const QString &text)
{
    QString t = text;
    t.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Any other control character, anything beyond ASCII, or a text of 900 characters or more
    // forces the encoded form.
    bool ascii = true;
    for (QChar ch : t)
        if (ch.unicode() < 0x20 || ch.unicode() > 0x7e)
            ascii = false;
    if (ascii && t.size() < 900)
        return t.toLatin1();
    // Encoded words of at most 45 bytes input each, cut between characters.
    QByteArray out;
    QByteArray piece;
    for (qsizetype i = 0; i < t.size(); ++i) {
        // A surrogate pair is taken as one unit, so a character outside the BMP is never split
        // into invalid UTF-8.
        QString one = t.at(i);
        if (t.at(i).isHighSurrogate() && i + 1 < t.size())
            one += t.at(++i);
        const QByteArray bytes = one.toUtf8();
        // 45 input bytes make 60 base64 characters, or 72 with the =?UTF-8?B? and ?= framing. Each
        // further word starts on a folded continuation line.
        if (piece.size() + bytes.size() > 45) {
            out += (out.isEmpty() ? "" : "\r\n ") + QByteArray("=?UTF-8?B?") + piece.toBase64() + "?=";
            piece.clear();
        }
        piece += bytes;
    }
    if (!piece.isEmpty() || out.isEmpty())
        out += (out.isEmpty() ? "" : "\r\n ") + QByteArray("=?UTF-8?B?") + piece.toBase64() + "?=";
    return out;
}

QByteArray contentType(const QString &fileName)
{
    // Only pdf and xml get their own types, matched case-insensitively. Everything else, a name
    // without a suffix included, goes as generic binary.
    const QString ext = QFileInfo(fileName).suffix().toLower();
    if (ext == QLatin1String("pdf"))
        return "application/pdf";
    if (ext == QLatin1String("xml"))
        return "application/xml";
    return "application/octet-stream";
}

QByteArray dateHeader(const QDateTime &now)
{
    // The offset is in minutes. Example: +120 gives +0200, and -90 gives -0130.
    const int offset = now.offsetFromUtc() / 60;
    const QString zone = QStringLiteral("%1%2%3")
                             .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                             .arg(qAbs(offset) / 60, 2, 10, QLatin1Char('0'))
                             .arg(qAbs(offset) % 60, 2, 10, QLatin1Char('0'));
    // The C locale keeps day and month names English whatever the user's locale is.
    return (QLocale::c().toString(now, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss ")) + zone).toLatin1();
}

// The reason in German; libcurl's own text is English and stays out.
QString curlText(CURLcode code)
{
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("Servername nicht gefunden");
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("Verbindung abgewiesen oder Server nicht erreichbar");
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("keine Antwort");
    case CURLE_PEER_FAILED_VERIFICATION:
        return QStringLiteral("Zertifikat nicht vertrauenswürdig oder für einen anderen Namen");
    case CURLE_SSL_CACERT_BADFILE:
        return QStringLiteral("Zertifikatsdatei nicht lesbar");
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CIPHER:
        return QStringLiteral("TLS-Aushandlung gescheitert");
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
        return QStringLiteral("Verbindung unterbrochen");
    case CURLE_WEIRD_SERVER_REPLY:
        return QStringLiteral("unerwartete Antwort");
    default:
        // Unlisted codes keep their number, so the cause can still be identified.
        return QStringLiteral("unbekannter Fehler (libcurl %1)").arg(int(code));
    }
}
}

QString SmtpClient::failureText(const QString &headline, const QString &reason)
{
    const QString grund = reason.trimmed();
    // A blank reason is replaced, so the second line is never empty.
    return headline + QLatin1Char('\n') + (grund.isEmpty() ? QStringLiteral("Ursache unbekannt") : grund);
}

// --- SmtpAccount ---

int SmtpAccount::tlsMode(const QString &text)
{
    // Only the exact texts 1, 2 and 3, after trimming, pick a mode; empty or any other text means
    // Plain.
    const QString t = text.trimmed();
    if (t == QLatin1String("1"))
        return StartTls;
    if (t == QLatin1String("2"))
        return Implicit;
    if (t == QLatin1String("3"))
        return Required;
    return Plain;
}

SmtpAccount SmtpAccount::relay()
{
    SmtpAccount a;
    a.host = Endpoints::relayHost();
    a.user = Endpoints::relayUser();
    a.password = Endpoints::relayPassword();
    // The relay's password must not cross the net in clear: STARTTLS unless
    // the settings say otherwise.
    a.port = Einstellungen::RelayPort.lesen();
    a.tls = tlsMode(Einstellungen::RelayTLS.lesen());
    return a;
}

SmtpAccount SmtpAccount::fromOptions(const QString &server, const QString &port, const QString &user,
                                     const QString &storedPassword, const QString &tls,
                                     const QString &brakel, bool *passwordOk)
{
    if (passwordOk)
        *passwordOk = true;
    // With brakel "1" the relay account is used and all given options are ignored, the stored
    // password included; passwordOk stays true.
    if (brakel == QLatin1String("1"))
        return relay();
    SmtpAccount a;
    a.host = server;
    // A port that is not a number becomes 0, which run rejects as invalid.
    a.port = port.trimmed().toInt();
    a.user = user;
    // mailPassword sets passwordOk: it is false when a stored password exists but cannot be
    // opened.
    a.password = SecretBox::mailPassword(storedPassword, passwordOk);
    a.tls = tlsMode(tls);
    return a;
}

// --- SmtpClient ---

SmtpClient::SmtpClient(const SmtpAccount &account)
    : m_account(account)
{
}

void SmtpClient::setTimeouts(int connectMs, int responseMs)
{
    g_connectMs = connectMs;
    g_responseMs = responseMs;
}

void SmtpClient::setTestTimeout(int ms) { g_testMs = ms; }
int SmtpClient::testTimeoutMs() { return g_testMs; }

int SmtpClient::connectTimeoutMs() { return g_connectMs; }
int SmtpClient::responseTimeoutMs() { return g_responseMs; }

SmtpClient::Result SmtpClient::testLogin()
{
    return run(nullptr);
}

SmtpClient::Result SmtpClient::testLoginWaiting()
{
    // Stays ConnectFailed unless the worker assigns a result.
    Result r = Result::ConnectFailed;
    QEventLoop loop;
    // The blocking login runs on its own thread. Meanwhile this thread processes events but not
    // user input, so windows repaint without taking clicks.
    std::unique_ptr<QThread> worker(QThread::create([this, &r] { r = testLogin(); }));
    // Queued, so quit reaches the loop through its event queue and is handled once exec runs, even
    // if the thread has already finished.
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    worker->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Makes sure the thread has fully ended before r is read and the thread object is destroyed.
    worker->wait();
    return r;
}

SmtpClient::Result SmtpClient::send(const SmtpMessage &message)
{
    return run(&message);
}

QByteArray SmtpClient::buildMessage(const SmtpMessage &message, QString *error)
{
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return QByteArray();
    };
    // Three random 32-bit values in hex make one tag, which both the boundary and the Message-ID
    // use.
    quint32 r[3];
    QRandomGenerator::system()->fillRange(r);
    const QByteArray tag = QByteArray::number(r[0], 16) + QByteArray::number(r[1], 16) + QByteArray::number(r[2], 16);
    const QByteArray boundary = "=_Varno_" + tag;
    QByteArray m;
    m += "Date: " + dateHeader(Seams::get().now()) + "\r\n";
    // Addresses go in unencoded; run checks them with plainAddress before building.
    m += "From: <" + message.from.toUtf8() + ">\r\n";
    QByteArrayList to;
    for (const QString &t : message.to)
        to << "<" + t.toUtf8() + ">";
    m += "To: " + to.join(", ") + "\r\n";
    m += "Subject: " + headerText(message.subject) + "\r\n";
    m += "Message-ID: <" + tag + "@varno>\r\n";
    m += "MIME-Version: 1.0\r\n";
    m += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n";
    m += "\r\n";
    m += "--" + boundary + "\r\n";
    m += "Content-Type: text/plain; charset=UTF-8\r\n";
    m += "Content-Transfer-Encoding: base64\r\n\r\n";
    // Body lines are joined with CRLF and sent as base64, so line length and non-ASCII text need
    // no further care.
    m += wrapped(message.bodyLines.join(QStringLiteral("\r\n")).toUtf8());
    for (const QString &path : message.attachments) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("Anhang %1 kann nicht gelesen werden: %2").arg(path, f.errorString()));
        const QByteArray content = f.readAll();
        // A read error after a successful open is checked on its own, since readAll then returns
        // partial data or none.
        if (f.error() != QFileDevice::NoError)
            return fail(QStringLiteral("Anhang %1 kann nicht gelesen werden: %2").arg(path, f.errorString()));
        f.close();
        QString name = QFileInfo(path).fileName();
        // Quotes and backslashes are removed because the name goes into quoted parameters.
        name.remove(QLatin1Char('"')).remove(QLatin1Char('\\'));
        // Folds are removed so the encoded words stay inside one quoted parameter.
        const QByteArray encodedName = headerText(name).replace("\r\n ", "");
        m += "--" + boundary + "\r\n";
        m += "Content-Type: " + contentType(name) + "; name=\"" + encodedName + "\"\r\n";
        m += "Content-Transfer-Encoding: base64\r\n";
        m += "Content-Disposition: attachment; filename=\"" + encodedName + "\"";
        // A name that needed encoding also gets a filename* parameter with percent-encoded UTF-8.
        if (encodedName.startsWith("=?"))
            m += ";\r\n filename*=UTF-8''" + QUrl::toPercentEncoding(name);
        m += "\r\n\r\n";
        m += wrapped(content);
    }
    m += "--" + boundary + "--\r\n";
    return m;
}

SmtpClient::Result SmtpClient::run(const SmtpMessage *message)
{
    // Every return goes through finish, which sets m_result and m_error together.
    m_error.clear();
    auto finish = [this](Result r, const QString &text) {
        m_result = r;
        m_error = text;
        return r;
    };

    const QString host = m_account.host.trimmed();
    QString urlHost;
    // Host checks come first, so a disallowed host fails with NotAllowed even when the message is
    // invalid too.
    if (host.isEmpty() || !plainHost(host, &urlHost))
        return finish(Result::NotAllowed, QStringLiteral("Kein gültiger SMTP-Server: \"%1\"").arg(host));
    if (!Endpoints::allowed(host))
        return finish(Result::NotAllowed, QStringLiteral("Verbindung zu %1 ist nicht erlaubt").arg(host));
    if (m_account.port <= 0 || m_account.port > 65535)
        return finish(Result::ConnectFailed, QStringLiteral("Ungültiger Port %1").arg(m_account.port));

    Upload upload;
    if (message) {
        if (!plainAddress(message->from))
            return finish(Result::BadInput, QStringLiteral("Ungültige Absenderadresse \"%1\"").arg(message->from));
        if (message->to.isEmpty())
            return finish(Result::BadInput, QStringLiteral("Kein Empfänger"));
        for (const QString &t : message->to)
            if (!plainAddress(t))
                return finish(Result::BadInput, QStringLiteral("Ungültige Empfängeradresse \"%1\"").arg(t));
        QString err;
        upload.data = buildMessage(*message, &err);
        // An empty build result means an attachment could not be read, and err holds the reason.
        if (upload.data.isEmpty())
            return finish(Result::BadInput, err);
    }
    if (!curlReady())
        return finish(Result::ConnectFailed, QStringLiteral("Die Mail-Bibliothek lässt sich nicht starten"));

    CURL *curl = curl_easy_init();
    if (!curl)
        return finish(Result::ConnectFailed, QStringLiteral("Die Mail-Bibliothek lässt sich nicht starten"));

    const bool implicit = m_account.tls == SmtpAccount::Implicit;
    // Credentials never cross the net in clear: without encryption chosen, a
    // login still needs STARTTLS first. Only a mail without login goes plain.
    const bool loginInClear = m_account.tls == SmtpAccount::Plain && !m_account.user.isEmpty();
    // STARTTLS is used for StartTls, for Required, and for a login over Plain. With CURLUSESSL_ALL
    // below, libcurl then fails with CURLE_USE_SSL_FAILED when the server does not offer STARTTLS.
    const bool startTls = m_account.tls == SmtpAccount::StartTls || m_account.tls == SmtpAccount::Required
                          || loginInClear;
    const QByteArray url = (implicit ? QByteArray("smtps://") : QByteArray("smtp://")) + urlHost.toUtf8() + ':'
                           + QByteArray::number(m_account.port) + "/varno";
    const QByteArray user = m_account.user.toUtf8();
    QByteArray password = m_account.password.toUtf8();
    const QByteArray caFile = QFile::encodeName(Endpoints::caFile());
    // The callbacks reach conversation and upload through raw pointers, so both must stay alive
    // until curl_easy_perform returns.
    Conversation conversation;
    struct curl_slist *recipients = nullptr;
    QByteArray from;
    QList<QByteArray> to;

    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    // Limits libcurl to the SMTP and SMTPS schemes.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Each run opens a fresh connection that is not kept for reuse.
    curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(g_connectMs));
    // Given in seconds, at least 1: 60000 ms gives 60 s. The low-speed pair aborts a transfer that
    // moves less than 1 byte per second for that long.
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(qMax(1, g_responseMs / 1000)));
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long(qMax(1, g_responseMs / 1000)));
    if (!message)
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(qMin(g_testMs, g_connectMs + 2 * g_responseMs)));
    curl_easy_setopt(curl, CURLOPT_USE_SSL, long(startTls || implicit ? CURLUSESSL_ALL : CURLUSESSL_NONE));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // TLS 1.2 is the lowest version allowed, and both the certificate and the host name are
    // verified.
    curl_easy_setopt(curl, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    if (!caFile.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
    // Verbose mode is what makes libcurl call onDebug; without it the Conversation would stay
    // empty.
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, onDebug);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &conversation);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onWrite);
    if (!user.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
        // AUTH=* lets libcurl choose any SASL mechanism the server offers.
        curl_easy_setopt(curl, CURLOPT_LOGIN_OPTIONS, "AUTH=*");
    }
    if (message) {
        from = '<' + message->from.toUtf8() + '>';
        curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
        for (const QString &t : message->to) {
            to << '<' + t.toUtf8() + '>';
            recipients = curl_slist_append(recipients, to.last().constData());
        }
        curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, onRead);
        curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
        curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(upload.data.size()));
    } else {
        // Without recipients libcurl sends this command after the login.
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "NOOP");
    }

    // Blocks until the whole exchange has ended or failed.
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    curl_slist_free_all(recipients);
    // The UTF-8 copy of the password is overwritten once libcurl no longer needs it.
    password.fill('\0');

    const QString where = QStringLiteral("%1:%2").arg(host).arg(m_account.port);
    // The first refusal is preferred to the last reply because it names the cause.
    const QString said = conversation.refusal.isEmpty() ? conversation.lastReply : conversation.refusal;
    const QString reply = said.isEmpty() ? QString() : QStringLiteral(" (Server: %1)").arg(said);
    switch (code) {
    case CURLE_OK:
        break;
    case CURLE_USE_SSL_FAILED:
        // The clear-text case gets its own explanation, since STARTTLS was forced only because of
        // the login.
        if (loginInClear)
            return finish(Result::TlsFailed,
                          QStringLiteral("%1 bietet kein STARTTLS an: Benutzer und Kennwort werden nicht "
                                         "unverschlüsselt gesendet. Wählen Sie \"SSL\" oder einen Server mit "
                                         "STARTTLS.").arg(where));
        return finish(Result::TlsFailed, QStringLiteral("%1 bietet kein STARTTLS an").arg(where));
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CIPHER:
        return finish(Result::TlsFailed, QStringLiteral("TLS mit %1 fehlgeschlagen: %2").arg(where, curlText(code)));
    case CURLE_LOGIN_DENIED:
        return finish(Result::LoginFailed, QStringLiteral("Anmeldung an %1 abgelehnt%2").arg(where, reply));
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_UPLOAD_FAILED:
    case CURLE_QUOTE_ERROR:
    case CURLE_WEIRD_SERVER_REPLY:
        // When the server refused something during a send, a broken connection is reported as
        // SendFailed and the refusal is explained.
        if (message && !conversation.refusal.isEmpty())
            return finish(Result::SendFailed, refusalText(conversation, where, reply, upload.data.size()));
        return finish(Result::ConnectFailed, QStringLiteral("Verbindung zu %1 gestört: %2%3").arg(where, curlText(code), reply));
    default:
        // During a send, a failed rewind or an abort counts as SendFailed; in every other case the
        // connection failed.
        if (message && (code == CURLE_SEND_FAIL_REWIND || code == CURLE_ABORTED_BY_CALLBACK))
            return finish(Result::SendFailed, QStringLiteral("Mail an %1 abgebrochen: %2").arg(where, curlText(code)));
        return finish(Result::ConnectFailed, QStringLiteral("Verbindung zu %1 fehlgeschlagen: %2%3").arg(where, curlText(code), reply));
    }
    // libcurl goes on silently when the server offers no login; a user that
    // was not logged in must not count as tested.
    if (!user.isEmpty() && !conversation.authAccepted)
        return finish(Result::NoLogin, QStringLiteral("%1 hat das Konto nicht angemeldet (keine Anmeldung angeboten)").arg(where));
    return finish(Result::Ok, QString());
}
