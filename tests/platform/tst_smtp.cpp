// The SMTP layer against a real server on loopback (aiosmtpd under a test CA),
// and the sealed storage of the mail password.
#include "varnotest.h"
#include "../peers/smtppeer.h"

#include "platform/secretbox.h"
#include "platform/settingsstore.h"
#include "platform/smtpclient.h"

#include <QCryptographicHash>
#include <QJsonArray>

using R = SmtpClient::Result;
// Registers Result with the meta-type system so it can serve as a QTest data column.
Q_DECLARE_METATYPE(SmtpClient::Result)

class TestSmtp : public QObject
{
    Q_OBJECT
private slots:
    // The peers present certificates from a test CA that the client has to accept before any TLS
    // case can reach Ok.
    void initTestCase()
    {
        SmtpPeer::trustTestCa();
        // A server that never greets must not hold a test for long.
        // Only a busy machine reaches these: no case here waits for a time-out.
        SmtpClient::setTimeouts(30000, 60000);
    }

    // Columns: encryption mode 0 to 3, kind of server, whether it offers AUTH, certificate
    // profile, host to dial, password, and expected result.
    void login_data()
    {
        QTest::addColumn<int>("tls");
        QTest::addColumn<QString>("server");
        QTest::addColumn<bool>("auth");
        QTest::addColumn<QString>("cert");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("password");
        QTest::addColumn<SmtpClient::Result>("expected");
        // The password the peer accepts.
        const QString ok = QString::fromUtf8(SmtpPeer::kPassword);
        const QString lo = QStringLiteral("127.0.0.1");
        const QString srv = QStringLiteral("server");
        // Each encryption against each kind of server.
        // "keine" with a login still needs STARTTLS: the password never goes in clear.
        QTest::newRow("keine / plain: no login in clear") << 0 << "plain" << true << srv << lo << ok << R::TlsFailed;
        // With a login configured, mode 0 still upgrades through STARTTLS when the server offers
        // it, and then logs in.
        QTest::newRow("keine / starttls: login after STARTTLS") << 0 << "starttls" << true << srv << lo << ok << R::Ok;
        // A server that wants TLS from the first byte never sends a clear greeting to a client
        // that starts in clear, which ends in ConnectFailed.
        QTest::newRow("keine / implicit: no greeting") << 0 << "implicit" << true << srv << lo << ok << R::ConnectFailed;
        QTest::newRow("TLS / plain: STARTTLS required") << 1 << "plain" << true << srv << lo << ok << R::TlsFailed;
        QTest::newRow("TLS / starttls") << 1 << "starttls" << true << srv << lo << ok << R::Ok;
        QTest::newRow("TLS / implicit: no greeting") << 1 << "implicit" << true << srv << lo << ok << R::ConnectFailed;
        // Mode 2 starts TLS at once, so a plain server and a STARTTLS server both fail the
        // handshake.
        QTest::newRow("SSL / plain") << 2 << "plain" << true << srv << lo << ok << R::TlsFailed;
        QTest::newRow("SSL / starttls") << 2 << "starttls" << true << srv << lo << ok << R::TlsFailed;
        QTest::newRow("SSL / implicit") << 2 << "implicit" << true << srv << lo << ok << R::Ok;
        // Against these three kinds of server, mode 3 gives the same results as mode 1; it never
        // falls back to implicit TLS.
        QTest::newRow("Automatisch / plain") << 3 << "plain" << true << srv << lo << ok << R::TlsFailed;
        QTest::newRow("Automatisch / starttls") << 3 << "starttls" << true << srv << lo << ok << R::Ok;
        QTest::newRow("Automatisch / implicit") << 3 << "implicit" << true << srv << lo << ok << R::ConnectFailed;
        // Host name "localhost" matches the certificate as well.
        QTest::newRow("SSL / implicit by name") << 2 << "implicit" << true << srv << "localhost" << ok << R::Ok;
        // Logins.
        QTest::newRow("wrong password, STARTTLS") << 1 << "starttls" << true << srv << lo << "falsch" << R::LoginFailed;
        // On a plain server the client stops before sending anything, so even a wrong password
        // ends in TlsFailed, not LoginFailed.
        QTest::newRow("wrong password, plain: never sent") << 0 << "plain" << true << srv << lo << "falsch" << R::TlsFailed;
        QTest::newRow("wrong password, keine on STARTTLS") << 0 << "starttls" << true << srv << lo << "falsch" << R::LoginFailed;
        // A server that offers no AUTH after STARTTLS yields NoLogin.
        QTest::newRow("server offers no AUTH, STARTTLS") << 1 << "starttls" << false << srv << lo << ok << R::NoLogin;
        // A plain server without AUTH still ends in TlsFailed, because a login is configured and
        // is never sent in clear.
        QTest::newRow("server offers no AUTH, plain") << 0 << "plain" << false << srv << lo << ok << R::TlsFailed;
        QTest::newRow("server offers no AUTH, implicit") << 2 << "implicit" << false << srv << lo << ok << R::NoLogin;
        // Certificates.
        QTest::newRow("untrusted CA, STARTTLS") << 1 << "starttls" << true << "untrusted" << lo << ok << R::TlsFailed;
        // A certificate from an unknown CA fails both the implicit and the STARTTLS handshake.
        QTest::newRow("untrusted CA, implicit") << 2 << "implicit" << true << "untrusted" << lo << ok << R::TlsFailed;
        // A certificate issued for another name fails even though the CA is trusted.
        QTest::newRow("other host name, implicit") << 2 << "implicit" << true << "wrongname" << lo << ok << R::TlsFailed;
        QTest::newRow("other host name, STARTTLS") << 3 << "starttls" << true << "wrongname" << lo << ok << R::TlsFailed;
    }
    // Starts a fresh peer for each row and runs only testLogin against it.
    void login()
    {
        QFETCH(int, tls);
        QFETCH(QString, server);
        QFETCH(bool, auth);
        QFETCH(QString, cert);
        QFETCH(QString, host);
        QFETCH(QString, password);
        QFETCH(SmtpClient::Result, expected);
        SmtpPeer peer;
        QVERIFY(peer.start(server, auth, cert));
        SmtpAccount a;
        a.host = host;
        a.port = peer.port;
        a.tls = tls;
        a.user = QString::fromUtf8(SmtpPeer::kUser);
        a.password = password;
        SmtpClient c(a);
        const R r = c.testLogin();
        // On a mismatch, the message shows the numeric result and the client's error text.
        QVERIFY2(r == expected, qPrintable(QStringLiteral("result %1: %2").arg(int(r)).arg(c.errorText())));
        // The error text is empty exactly when the result is Ok.
        QCOMPARE(c.errorText().isEmpty(), expected == R::Ok);
        // Whatever goes wrong, the error text never repeats a non-empty password.
        QVERIFY(!c.errorText().contains(password) || password.isEmpty());
    }

    // A plain-text server that offers AUTH: with encryption "keine" neither
    // the login test nor a send hands it any credentials (the peer logs every
    // login attempt it sees). A mail without login still goes in clear.
    void noCredentialsInClear()
    {
        // The directory is wiped first so a log or mail from an earlier run cannot count toward
        // this slot.
        const QString dir = VarnoTest::scratchDir() + QStringLiteral("/klartext");
        QDir(dir).removeRecursively();
        QDir().mkpath(dir);
        const QString log = dir + QStringLiteral("/auth.log");
        SmtpPeer peer;
        // This peer stores received mails in dir and writes each login attempt it sees to log.
        QVERIFY(peer.start(QStringLiteral("plain"), true, QStringLiteral("server"), dir, log));
        SmtpAccount a;
        a.host = QStringLiteral("127.0.0.1");
        a.port = peer.port;
        a.tls = SmtpAccount::Plain;
        a.user = QString::fromUtf8(SmtpPeer::kUser);
        a.password = QString::fromUtf8(SmtpPeer::kPassword);
        SmtpMessage m;
        m.from = QStringLiteral("verein@example.test");
        m.to = {QStringLiteral("veranstalter@example.test")};
        m.subject = QStringLiteral("x");

        SmtpClient test(a);
        // testLogin refuses the plain server before any credential is sent.
        QCOMPARE(test.testLogin(), R::TlsFailed);
        // The refusal is explained in the error text.
        QVERIFY2(test.errorText().contains(QStringLiteral("nicht unverschlüsselt")), qPrintable(test.errorText()));
        SmtpClient senden(a);
        // send refuses the same server in the same way, before any mail is handed over.
        QCOMPARE(senden.send(m), R::TlsFailed);
        peer.stop();
        QFile f(log);
        // The log must be missing or empty.
        QVERIFY2(!f.exists() || (f.open(QIODevice::ReadOnly) && f.readAll().isEmpty()), "the peer saw a login");
        // No mail was stored.
        QVERIFY(QDir(dir).entryList({QStringLiteral("*.eml")}).isEmpty());

        // Without a login nothing secret travels: the mail goes in clear.
        SmtpPeer offen;
        // A second peer without AUTH, writing to the same directory and log.
        QVERIFY(offen.start(QStringLiteral("plain"), false, QStringLiteral("server"), dir, log));
        a.port = offen.port;
        // With user and password cleared no login is attempted, so sending in clear is allowed.
        a.user.clear();
        a.password.clear();
        SmtpClient anonym(a);
        QVERIFY2(anonym.send(m) == R::Ok, qPrintable(anonym.errorText()));
        // Exactly one mail, since the earlier refused attempts stored none.
        QCOMPARE(QDir(dir).entryList({QStringLiteral("*.eml")}).size(), 1);
    }

    // Rows that must fail either at connect time or by the host check before any connection.
    void refusedAndGuarded_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<SmtpClient::Result>("expected");
        QTest::newRow("nothing listens") << "127.0.0.1" << SmtpPeer::closedPort() << R::ConnectFailed;
        QTest::newRow("port 0") << "127.0.0.1" << 0 << R::ConnectFailed;
        // An address outside loopback is refused with NotAllowed, not attempted.
        QTest::newRow("outside address refused by the guard") << "192.0.2.10" << 25 << R::NotAllowed;
        QTest::newRow("outside name refused by the guard") << "mail.example.com" << 25 << R::NotAllowed;
        // A host field containing a path, a query or a user part is refused as a whole.
        QTest::newRow("URL in the host field") << "127.0.0.1/x?y" << 25 << R::NotAllowed;
        QTest::newRow("user part in the host field") << "a@127.0.0.1" << 25 << R::NotAllowed;
        // An empty host is also NotAllowed.
        QTest::newRow("empty host") << "" << 25 << R::NotAllowed;
    }
    void refusedAndGuarded()
    {
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(SmtpClient::Result, expected);
        SmtpAccount a;
        a.host = host;
        a.port = port;
        // Credentials are set so the result depends on host and port alone.
        a.user = QStringLiteral("u");
        a.password = QStringLiteral("p");
        SmtpClient c(a);
        QCOMPARE(c.testLogin(), expected);
        // Every failure carries an explanation.
        QVERIFY(!c.errorText().isEmpty());
    }

    // The digits 0 to 3 map to themselves; any other text, including empty, "7" or "x", gives 0.
    void tlsModeText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("mode");
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("0") << "0" << 0;
        QTest::newRow("1") << "1" << 1;
        QTest::newRow("2") << "2" << 2;
        QTest::newRow("3") << "3" << 3;
        QTest::newRow("outside: no TLS") << "7" << 0;
        QTest::newRow("letters: no TLS") << "x" << 0;
    }
    void tlsModeText()
    {
        QFETCH(QString, text);
        QFETCH(int, mode);
        QCOMPARE(SmtpAccount::tlsMode(text), mode);
    }

    // One mail with a binary attachment and an umlaut file name arrives intact.
    void sendWithAttachment()
    {
        // The attachments are written here, and the peer stores received mails in the "mails"
        // subdirectory.
        const QString dir = VarnoTest::scratchDir() + QStringLiteral("/send");
        const QString maildir = dir + QStringLiteral("/mails");
        QDir().mkpath(maildir);
        QByteArray content;
        // Every byte value from 0 to 255 appears, repeated, in 70000 bytes.
        for (int i = 0; i < 70000; ++i)
            content += char(i % 256);
        // The tail adds a line holding only a dot and a line starting with a dot, which would end
        // or change the SMTP data if sent unescaped.
        content += "\r\n.\r\n.leading dot\r\n";
        // The file name holds an umlaut and a space, and must arrive unchanged as the part name.
        const QString att = dir + QStringLiteral("/Meldung_Müller 2024.xml");
        QFile f(att);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        const QString pdf = dir + QStringLiteral("/meldung.pdf");
        QFile p(pdf);
        QVERIFY(p.open(QIODevice::WriteOnly));
        p.write("%PDF-1.4 nur ein Test");
        p.close();

        SmtpPeer peer;
        QVERIFY(peer.start(QStringLiteral("starttls"), true, QStringLiteral("server"), maildir));
        SmtpAccount a;
        a.host = QStringLiteral("127.0.0.1");
        a.port = peer.port;
        a.tls = SmtpAccount::StartTls;
        a.user = QString::fromUtf8(SmtpPeer::kUser);
        a.password = QString::fromUtf8(SmtpPeer::kPassword);
        SmtpMessage m;
        m.from = QStringLiteral("verein@example.test");
        m.to = {QStringLiteral("veranstalter@example.test")};
        // The subject contains CR LF followed by a Bcc header line; the header must not be split
        // into a second header.
        m.subject = QStringLiteral("Meldung Kunstrad-Cup Grüße\r\nBcc: heimlich@example.test");
        // The lone "." body line would end the SMTP data if not escaped; the expected body keeps
        // it.
        m.bodyLines = {QStringLiteral("Sehr geehrte Damen und Herren,"), QStringLiteral("."),
                       QStringLiteral("Mit sportlichen Grüßen")};
        // The parts are expected in this order, PDF first.
        m.attachments = {pdf, att};
        SmtpClient c(a);
        QCOMPARE(c.send(m), R::Ok);

        const QStringList mails = QDir(maildir).entryList({QStringLiteral("*.eml")});
        QCOMPARE(mails.size(), 1);
        // SmtpPeer::parts returns the stored mail as JSON with envelope, headers, body and
        // attachments.
        const QJsonObject o = SmtpPeer::parts(maildir + QLatin1Char('/') + mails.first());
        // The peer saw an authenticated session.
        QCOMPARE(o.value(QStringLiteral("authenticated")).toString(), QStringLiteral("True"));
        // Exactly one envelope recipient; the injected Bcc added none.
        QCOMPARE(o.value(QStringLiteral("envelope_to")).toArray().size(), 1);
        QCOMPARE(o.value(QStringLiteral("envelope_to")).toArray().first().toString(),
                 QStringLiteral("veranstalter@example.test"));
        // No Bcc header was created.
        QVERIFY(o.value(QStringLiteral("bcc")).toString().isEmpty());
        // CR and LF each became a space, which gives the two spaces before "Bcc:".
        QCOMPARE(o.value(QStringLiteral("subject")).toString(),
                 QStringLiteral("Meldung Kunstrad-Cup Grüße  Bcc: heimlich@example.test"));
        // Line ends are normalized to LF before the compare.
        QCOMPARE(o.value(QStringLiteral("body")).toString().replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                 QStringLiteral("Sehr geehrte Damen und Herren,\n.\nMit sportlichen Grüßen"));
        const QJsonArray parts = o.value(QStringLiteral("attachments")).toArray();
        QCOMPARE(parts.size(), 2);
        QCOMPARE(parts.at(0).toObject().value(QStringLiteral("name")).toString(), QStringLiteral("meldung.pdf"));
        const QJsonObject xml = parts.at(1).toObject();
        QCOMPARE(xml.value(QStringLiteral("name")).toString(), QStringLiteral("Meldung_Müller 2024.xml"));
        // Size and SHA-256 prove that the binary attachment arrived byte for byte.
        QCOMPARE(xml.value(QStringLiteral("size")).toInt(), content.size());
        QCOMPARE(xml.value(QStringLiteral("sha256")).toString(),
                 QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex()));
    }

    // All cases here run against one plain peer that offers AUTH.
    void sendFailures()
    {
        const QString maildir = VarnoTest::scratchDir() + QStringLiteral("/refused");
        QDir().mkpath(maildir);
        SmtpPeer peer;
        QVERIFY(peer.start(QStringLiteral("plain"), true, QStringLiteral("server"), maildir));
        SmtpAccount a;
        a.host = QStringLiteral("127.0.0.1");
        a.port = peer.port;
        SmtpMessage m;
        m.from = QStringLiteral("verein@example.test");
        m.to = {QStringLiteral("veranstalter@example.test")};
        m.subject = QStringLiteral("x");

        // No login: the server refuses the sender.
        SmtpClient anonymous(a);
        // Without a login the server refuses the sender, giving SendFailed.
        QVERIFY2(anonymous.send(m) == R::SendFailed, qPrintable(anonymous.errorText()));
        // A login over this plain server is refused before any password goes.
        a.user = QString::fromUtf8(SmtpPeer::kUser);
        a.password = QStringLiteral("falsch");
        // With a login configured, the plain server is refused before any password is sent.
        QCOMPARE(SmtpClient(a).send(m), R::TlsFailed);
        // A missing attachment stops before any connection.
        a.password = QString::fromUtf8(SmtpPeer::kPassword);
        // A missing attachment gives BadInput, and the error names the file.
        m.attachments = {maildir + QStringLiteral("/fehlt.pdf")};
        SmtpClient missing(a);
        QCOMPARE(missing.send(m), R::BadInput);
        QVERIFY(missing.errorText().contains(QStringLiteral("fehlt.pdf")));
        // An address that would smuggle a command.
        m.attachments.clear();
        // A recipient containing CR LF and a second RCPT command is rejected as BadInput.
        m.to = {QStringLiteral("a@example.test>\r\nRCPT TO:<b@example.test")};
        QCOMPARE(SmtpClient(a).send(m), R::BadInput);
        // None of these attempts left a stored mail.
        QVERIFY(QDir(maildir).entryList({QStringLiteral("*.eml")}).isEmpty());
    }

    // Sealed values must round-trip, differ on every seal, and fail to open when damaged or under
    // another key.
    void sealedPassword()
    {
        const QString secret = QStringLiteral("Geheim-Wört 42");
        const QString a = SecretBox::seal(secret);
        const QString b = SecretBox::seal(secret);
        QVERIFY(SecretBox::isSealed(a));
        QVERIFY(!a.contains(secret));
        QVERIFY(a != b); // fresh nonce each time
        bool ok = false;
        QCOMPARE(SecretBox::open(a, &ok), secret);
        QVERIFY(ok);
        QCOMPARE(SecretBox::open(b), secret);
        // Sealing an empty string gives an empty string.
        QCOMPARE(SecretBox::seal(QString()), QString());

        // The key lives in the settings file, which only its owner may read.
        QVERIFY(!SettingsStore::groupValue(QStringLiteral("Geheim"), QStringLiteral("Schluessel")).isEmpty());
        // The settings file grants no read or write bit to group or others.
        QCOMPARE(QFile::permissions(SettingsStore::filePath()) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                 QFile::Permissions());

        // A damaged value does not open.
        // (a character in the middle: the last ones of base64 may carry padding bits only)
        QString damaged = a;
        const qsizetype mid = damaged.size() / 2;
        // Writes 'A', or 'B' when the character already is 'A', so the value really changes.
        damaged[mid] = damaged.at(mid) == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
        QCOMPARE(SecretBox::open(damaged, &ok), QString());
        QVERIFY(!ok);
        // A short value with the sealed prefix also fails, with ok set to false.
        QCOMPARE(SecretBox::open(QStringLiteral("sb1:kurz"), &ok), QString());
        QVERIFY(!ok);
        // An old clear value passes unchanged.
        QCOMPARE(SecretBox::open(QStringLiteral("alt"), &ok), QStringLiteral("alt"));
        // The clear value counts as opened, with ok set to true.
        QVERIFY(ok);

        // Another installation's key does not open it.
        const QString key = SettingsStore::groupValue(QStringLiteral("Geheim"), QStringLiteral("Schluessel"));
        // Installs a different 32-byte key, base64 encoded, under the same setting.
        SettingsStore::setGroupValue(QStringLiteral("Geheim"), QStringLiteral("Schluessel"),
                                     QString::fromLatin1(QByteArray(32, 'k').toBase64()));
        QCOMPARE(SecretBox::open(a, &ok), QString());
        QVERIFY(!ok);
        // Restores the original key, after which the value opens again.
        SettingsStore::setGroupValue(QStringLiteral("Geheim"), QStringLiteral("Schluessel"), key);
        QCOMPARE(SecretBox::open(a), secret);
    }

    // Arguments are host, port, user, sealed password, TLS mode text and a relay flag; with the
    // flag "0" the given values are used and the password is unsealed.
    void accountFromOptions()
    {
        bool ok = false;
        const SmtpAccount own = SmtpAccount::fromOptions(QStringLiteral("127.0.0.1"), QStringLiteral("587"),
                                                         QStringLiteral("u"), SecretBox::seal(QStringLiteral("pw")),
                                                         QStringLiteral("1"), QStringLiteral("0"), &ok);
        QVERIFY(ok);
        QCOMPARE(own.host, QStringLiteral("127.0.0.1"));
        QCOMPARE(own.port, 587);
        QCOMPARE(own.user, QStringLiteral("u"));
        QCOMPARE(own.password, QStringLiteral("pw"));
        QCOMPARE(own.tls, 1);

        // With the flag "1" the relay host comes from the settings, and the given host, port,
        // user, password and mode are all replaced.
        SettingsStore::setGroupValue(QStringLiteral("Endpunkte"), QStringLiteral("RelayHost"), QStringLiteral("127.0.0.1"));
        const SmtpAccount relay = SmtpAccount::fromOptions(QStringLiteral("x"), QStringLiteral("465"), QStringLiteral("u"),
                                                           QStringLiteral("pw"), QStringLiteral("2"), QStringLiteral("1"));
        QCOMPARE(relay.host, QStringLiteral("127.0.0.1"));
        QCOMPARE(relay.user, QStringLiteral("meldung@varno.de"));
        // The relay password is expected to be 8 characters long.
        QCOMPARE(relay.password.size(), 8);
        // The relay always uses port 25 with STARTTLS, whatever port and mode were given.
        QCOMPARE(relay.port, 25);
        QCOMPARE(relay.tls, int(SmtpAccount::StartTls));
        // Puts a different relay host back in the settings, so the loopback value is not kept.
        SettingsStore::setGroupValue(QStringLiteral("Endpunkte"), QStringLiteral("RelayHost"), QStringLiteral("mail.varno.de"));
    }
};

// Supplies main() for this test class.
VARNO_TEST_MAIN(TestSmtp)
#include "tst_smtp.moc"
