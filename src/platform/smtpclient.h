#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// One mail account: where and how to log in. The password is the clear text,
// held only in memory.
struct SmtpAccount
{
    // Encryption, as kept in the options (MAILTLS).
    enum Tls { Plain = 0, StartTls = 1, Implicit = 2, Required = 3 };

    QString host;
    int port = 25;
    QString user;
    QString password;
    int tls = Plain;

    // The text of MAILTLS: "1" to "3" as they are; empty, "0" and anything
    // else mean no encryption.
    static int tlsMode(const QString &text);

    // The account of the option row: MAILBRAKEL "1" chooses the maker's relay
    // account (host, user, password, port and encryption from the settings),
    // otherwise the user's own settings with the stored password opened.
    // passwordOk is false when a stored password could not be opened.
    static SmtpAccount fromOptions(const QString &server, const QString &port, const QString &user,
                                   const QString &storedPassword, const QString &tls,
                                   const QString &brakel, bool *passwordOk = nullptr);
    // The maker's relay account alone.
    static SmtpAccount relay();
};

// A mail: text body and file attachments (sent under their file names).
struct SmtpMessage
{
    QString from;
    QStringList to;
    QString subject;
    QStringList bodyLines;
    QStringList attachments; // full paths
};

// SMTP over libcurl. Every connection is checked against the loopback guard,
// TLS peers are verified (host name and certificate chain), and "STARTTLS"
// modes refuse a server that does not offer it. A login is never sent in
// clear: with encryption "keine" it needs STARTTLS as well. One call is one connection:
// connect, greet, (STARTTLS), log in, work, QUIT.
class SmtpClient
{
public:
    enum class Result {
        Ok,
        NotAllowed,    // the host may not be reached (loopback guard) or is no host name
        BadInput,      // an address or attachment is not usable
        ConnectFailed, // no connection, no greeting, time-out
        TlsFailed,     // TLS refused, not offered, or certificate not trusted
        LoginFailed,   // the server refused user or password
        NoLogin,       // the server did not log the account in (e.g. offers no AUTH)
        SendFailed     // the server refused sender, recipient or the mail
    };

    explicit SmtpClient(const SmtpAccount &account);

    // Connects and logs in, proves the login by a NOOP, and leaves.
    // Sends no mail; gives up after testTimeoutMs().
    Result testLogin();
    // The same test in a thread of its own while this thread's events go on
    // (painting, the wait cursor, timers); the user's input waits until it ends.
    Result testLoginWaiting();
    // Connects, logs in (when the account has a user) and sends one mail.
    Result send(const SmtpMessage &message);

    Result result() const { return m_result; }
    // A clear German text of the last failure; never holds the password.
    QString errorText() const { return m_error; }
    // A failure as the user reads it: the headline and below it the German
    // reason, or that the reason is unknown.
    static QString failureText(const QString &headline, const QString &reason);
    QString failureText(const QString &headline) const { return failureText(headline, m_error); }

    // The mail text as it goes over the wire (MIME, CRLF lines).
    static QByteArray buildMessage(const SmtpMessage &message, QString *error = nullptr);

    // Time-outs of every connection (milliseconds); tests shorten them.
    static void setTimeouts(int connectMs, int responseMs);
    static int connectTimeoutMs();
    static int responseTimeoutMs();
    // The longest a login test may take in all (milliseconds).
    static void setTestTimeout(int ms);
    static int testTimeoutMs();

private:
    Result run(const SmtpMessage *message);

    SmtpAccount m_account;
    Result m_result = Result::Ok;
    QString m_error;
};
