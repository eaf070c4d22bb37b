// The two entry mail dialogs against a real SMTP server on loopback: what
// arrives, the log of sent entries, and the messages of every refusal.
#include "varnotest.h"
#include "../peers/smtppeer.h"

#include "core/varnodatmodib.h"
#include "core/vnfehler.h"
#include "entries/vnsenden.h"
#include "entries/vnteammeldungsenden.h"
#include "platform/dbbind.h"
#include "platform/einstellungen.h"
#include "platform/endpoints.h"
#include "platform/lookupcombo.h"
#include "platform/seams.h"
#include "platform/secretbox.h"
#include "platform/settingsstore.h"
#include "platform/smtpclient.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QSqlQuery>

namespace {
// What one error dialog showed. ok is true when its button reads "OK".
struct Meldung
{
    QString caption;
    QString text;
    QColor farbe;
    bool ok = false;
};

// The headline of refusals that come before the mail server is contacted (three spaces on each
// side of the dashes).
const QString kMailSenden = QStringLiteral("Mail-Senden   ---   Meldung");
// The headline of the outcome once sending was tried. It differs from kMailSenden only by its
// missing hyphen.
const QString kErgebnis = QStringLiteral("Mail Senden   ---   Meldung");
// The first line of every refusal during sending; the reason follows on the next line.
const QString kNichtGesendet =
    QStringLiteral("e-mail wurde NICHT gesendet, wahrscheinlich ist die Absenderadresse ungleich Mail-Einstellungen!!!");

// Builds predictable non-text bytes so that each attachment's encoding is exercised and can be
// compared by hash. The i / 251 term shifts the pattern every 251 bytes: byte 1 is 7, byte 251 is
// (1757 + 1) % 256 = 222.
QByteArray inhalt(qint64 groesse)
{
    QByteArray b;
    b.reserve(groesse);
    for (qint64 i = 0; i < groesse; ++i)
        b.append(char((i * 7 + i / 251) % 256));
    return b;
}

// A file that cannot be written ends the whole run, since every later check would rest on it. The
// path is returned so the call can sit inside an assignment.
QString schreibe(const QString &pfad, const QByteArray &daten)
{
    QFile f(pfad);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(daten) != daten.size())
        qFatal("cannot write %s", qPrintable(pfad));
    return pfad;
}

// Lower-case hex SHA-256, the form the peer reports for each attachment.
QString sha(const QByteArray &b)
{
    return QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex());
}
}

class TestSenden : public QObject
{
    Q_OBJECT
    TDMVarnoIB *dm = nullptr;
    // Installed in initTestCase. It records the program's calls to the platform, answers file
    // choosers from fileAnswers, and hands each modal dialog to onModal.
    RecordingSeams seams;
    // The error dialogs shown during the current test, in order; init clears it.
    QList<Meldung> meldungen;
    // The folder where the SMTP peer stores each mail it accepts as a .eml file.
    QString maildir;

    // Reaches the database through the global data module that initTestCase creates once.
    QSqlDatabase db() { return DMVarnoIB->IBDBVarno(); }
    QVariant scalar(const QString &sql, const QVariantList &p = {}) { return VarnoTest::scalar(db(), sql, p); }

    // Returns the new person's id as the highest person_id, which holds because each test inserts
    // one person at a time.
    QString person(const QString &name, const QString &email, const QString &veranstalter)
    {
        VarnoTest::exec(db(), QStringLiteral("insert into person (name, vorname, email, istveranstalter) values (?, 'X', ?, ?)"),
                        {name, email, veranstalter});
        return scalar(QStringLiteral("select max(person_id) from person")).toString();
    }
    // Points the program's own mail account at the loopback peer, with the password sealed by
    // SecretBox as the options store it. mailbrakel '0' selects this account rather than the
    // relay, and indirektsenden '0' allows the club dialog to send directly.
    void konto(int port, const QString &kennwort = QString::fromUtf8(SmtpPeer::kPassword), const QString &tls = QStringLiteral("1"))
    {
        VarnoTest::exec(db(), QStringLiteral("update optionen set mailserver='127.0.0.1', mailport=?, mailuser=?, "
                                             "mailpassword=?, mailtls=?, mailbrakel='0', indirektsenden='0'"),
                        {QString::number(port), QString::fromUtf8(SmtpPeer::kUser), SecretBox::seal(kennwort), tls});
    }
    QStringList mails() const { return QDir(maildir).entryList({QStringLiteral("*.eml")}); }
    // SmtpPeer::parts turns a stored mail into JSON: envelope, sender, subject, login state, and
    // each attachment's name and hash.
    QJsonObject mail(int i = 0) const { return SmtpPeer::parts(maildir + QLatin1Char('/') + mails().at(i)); }
    int protokollZeilen() { return scalar(QStringLiteral("select count(*) from meldungen")).toInt(); }
    // Each shown error as "caption | text", so a whole sequence compares in one QCOMPARE.
    QStringList texte() const
    {
        QStringList r;
        for (const Meldung &m : meldungen)
            r << m.caption + QStringLiteral(" | ") + m.text;
        return r;
    }

private slots:
    void initTestCase()
    {
        // Lets TLS connections to the peer's test certificate succeed.
        SmtpPeer::trustTestCa();
        // A 20 MB mail through the peer takes long on a busy machine; no case waits for a time-out.
        SmtpClient::setTimeouts(30000, 120000);
        Seams::install(&seams);
        // The fixed clock is what the log row's sent time must equal in sendTeam.
        seams.clock = QDateTime(QDate(2030, 6, 15), QTime(9, 5, 7));
        // Created once for all tests; each test connects it in init and disconnects it in cleanup.
        dm = new TDMVarnoIB;
    }
    void init()
    {
        // Each test starts from a fresh program folder; g_Ordner below points into it.
        VarnoTest::neuesProgramm();
        QString err;
        QVERIFY2(DMVarnoIB->VerbindeVarno(&err), qPrintable(err));
        maildir = g_Ordner + QStringLiteral("mails");
        QDir().mkpath(maildir);
        // The dialogs look for entry files in this folder, and the file choosers start there.
        QDir().mkpath(g_Ordner + QStringLiteral("vnmel"));
        seams.calls.clear();
        seams.echoAnswer = EchoResult();
        meldungen.clear();
        // Every modal dialog is answered with mrCancel without waiting for a user. Only error
        // dialogs are recorded, so the dialogs under test run through in one click.
        seams.onModal = [this](QDialog *d) -> int {
            if (auto *f = qobject_cast<TFormFehler *>(d))
                meldungen.append({f->windowTitle(), f->LFehler->text(), f->LFehler->palette().color(QPalette::WindowText),
                                  f->BitBtnAbbrechen->text() == QLatin1String("OK")});
            return int(mrCancel);
        };
        // Organisers (the first by name is chosen), a plain person, the club's responsible person.
        person(QStringLiteral("Zentrale"), QStringLiteral("zentrale@example.test"), QStringLiteral("1"));
        // Two organisers. "Ausrichter" sorts before "Zentrale", so its address is preselected. The
        // non-organiser sorts first of all, but must not appear in the combo, which holds 2
        // entries.
        person(QStringLiteral("Ausrichter"), QStringLiteral("veranstalter@example.test"), QStringLiteral("1"));
        person(QStringLiteral("Aaa kein Veranstalter"), QStringLiteral("nein@example.test"), QStringLiteral("0"));
        // The stored address has spaces around it. The dialog shows it as stored, while the log
        // row in sendTeam holds it trimmed.
        const QString verein = person(QStringLiteral("Brakel"), QStringLiteral(" verein@example.test "), QStringLiteral("0"));
        // The person linked in allgemein is the club's responsible person, whose address becomes
        // the sender.
        VarnoTest::exec(db(), QStringLiteral("update allgemein set person_id=?"), {DbBind::key(verein)});
    }
    void cleanup() { DMVarnoIB->TrenneAlles(); }

    // A team entry: one mail with the file intact, one log row, the dialog closes.
    void sendTeam()
    {
        SmtpPeer peer;
        // Each test runs its own peer. Here it offers STARTTLS and requires a login.
        QVERIFY(peer.start(QStringLiteral("starttls"), true, QStringLiteral("server"), maildir));
        konto(peer.port);
        // The file ends with the SMTP end-of-data sequence. The hash check below shows it arrives
        // intact and does not end the mail early.
        const QByteArray xml = inhalt(90000) + "\r\n.\r\n";
        // The umlaut and the space check that the attachment name arrives unchanged.
        const QString datei = schreibe(g_Ordner + QStringLiteral("vnmel/TeamMeldung_RV Ä_1.xml"), xml);

        TFormTeammeldungSenden d;
        d.EBetreff->setText(QStringLiteral("Teammeldung-RV Ä"));
        d.ETeamMeldedatei->setText(datei);
        d.show();
        QCOMPARE(d.windowTitle(), QStringLiteral("FormTeammeldungSenden"));
        QCOMPARE(d.EAbsender->text(), QStringLiteral(" verein@example.test "));
        QCOMPARE(d.DBLookupComboBoxMailAdresse->currentText(), QStringLiteral("veranstalter@example.test"));
        QCOMPARE(d.DBLookupComboBoxMailAdresse->count(), 2);
        QCOMPARE(d.MemoText->toPlainText().split(QLatin1Char('\n')).first(), QStringLiteral("Sehr geehrte Damen und Herren,"));
        // The whole send happens inside the click, because onModal answers the result dialog at
        // once.
        QTest::mouseClick(d.BitBtnOK, Qt::LeftButton);

        QCOMPARE(texte(), QStringList{kErgebnis + QStringLiteral(" | e-mail wurde gesendet!!!")});
        QVERIFY(meldungen.first().ok);
        // The recorded modal call stores the colour as a hex string, unlike Meldung::farbe.
        QCOMPARE(seams.callsOf(QStringLiteral("modal")).last().farbe, QStringLiteral("#000000")); // a success: black
        QCOMPARE(d.result(), int(mrOk));
        QCOMPARE(mails().size(), 1);
        const QJsonObject m = mail();
        QCOMPARE(m.value(QStringLiteral("authenticated")).toString(), QStringLiteral("True"));
        QCOMPARE(m.value(QStringLiteral("envelope_to")).toArray().first().toString(), QStringLiteral("veranstalter@example.test"));
        QCOMPARE(m.value(QStringLiteral("subject")).toString(), QStringLiteral("Teammeldung-RV Ä"));
        const QJsonArray a = m.value(QStringLiteral("attachments")).toArray();
        QCOMPARE(a.size(), 1);
        QCOMPARE(a.at(0).toObject().value(QStringLiteral("name")).toString(), QStringLiteral("TeamMeldung_RV Ä_1.xml"));
        QCOMPARE(a.at(0).toObject().value(QStringLiteral("sha256")).toString(), sha(xml));

        QSqlQuery q(db());
        QVERIFY(q.exec(QStringLiteral("select absender, empfaenger, betreff, wettbewerb, datumort, veranstalter, "
                                      "dateinamepdf, dateinameme5, gesendet from meldungen")));
        QVERIFY(q.next());
        // The sender is stored trimmed of the spaces the person's address has.
        QCOMPARE(q.value(0).toString(), QStringLiteral("verein@example.test"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("veranstalter@example.test"));
        QCOMPARE(q.value(2).toString(), QStringLiteral("Teammeldung-RV Ä"));
        // A team entry has no competition, date and place, organiser or PDF name; these columns
        // stay empty.
        for (int c = 3; c <= 6; ++c)
            QVERIFY(q.value(c).toString().isEmpty());
        // The team file's full path goes into dateinameme5.
        QCOMPARE(q.value(7).toString(), datei);
        QCOMPARE(q.value(8).toDateTime(), seams.clock);
        QVERIFY(!q.next());
    }

    // A club entry: PDF and entry file both arrive intact; the row holds all.
    void sendClub()
    {
        SmtpPeer peer;
        // This peer uses TLS from the first byte. The account pairs it with mailtls "2".
        QVERIFY(peer.start(QStringLiteral("implicit"), true, QStringLiteral("server"), maildir));
        konto(peer.port, QString::fromUtf8(SmtpPeer::kPassword), QStringLiteral("2"));
        // Both files start like their real kind and carry binary bytes after that, so each
        // attachment's hash proves it arrived byte for byte.
        const QByteArray pdfDaten = "%PDF-1.7\n" + inhalt(120000);
        const QByteArray xmlDaten = "<?xml version=\"1.0\"?>\n" + inhalt(5000);
        const QString pdf = schreibe(g_Ordner + QStringLiteral("vnmel/RV_15062030.pdf"), pdfDaten);
        const QString xml = schreibe(g_Ordner + QStringLiteral("vnmel/RV_15062030.xml"), xmlDaten);

        TFormSenden d;
        d.EBetreff->setText(QStringLiteral("Meldung-Cup-RV"));
        d.EMeldedateipdf->setText(pdf);
        d.EMeldedateime5->setText(xml);
        // Competition, date and place, and organiser are set on the dialog directly; the log row
        // must hold them.
        d.Wettbewerb = QStringLiteral("Cup");
        d.DatumOrt = QStringLiteral("20.06.2030 Brakel");
        d.Veranstalter = QStringLiteral("RV Brakel");
        d.show();
        QCOMPARE(d.windowTitle(), QStringLiteral("Meldung Senden"));
        // The progress bar stays hidden until sending starts.
        QVERIFY(d.PBar->isHidden());
        QTest::mouseClick(d.BitBtnOK, Qt::LeftButton);

        QCOMPARE(texte(), QStringList{kErgebnis + QStringLiteral(" | e-mail wurde gesendet!!!")});
        QCOMPARE(d.result(), int(mrOk));
        QCOMPARE(mails().size(), 1);
        const QJsonArray a = mail().value(QStringLiteral("attachments")).toArray();
        QCOMPARE(a.size(), 2);
        QCOMPARE(a.at(0).toObject().value(QStringLiteral("name")).toString(), QStringLiteral("RV_15062030.pdf"));
        QCOMPARE(a.at(0).toObject().value(QStringLiteral("sha256")).toString(), sha(pdfDaten));
        QCOMPARE(a.at(1).toObject().value(QStringLiteral("name")).toString(), QStringLiteral("RV_15062030.xml"));
        QCOMPARE(a.at(1).toObject().value(QStringLiteral("sha256")).toString(), sha(xmlDaten));
        // All five fields in one string; a NULL among them would make the whole concatenation
        // NULL.
        QCOMPARE(scalar(QStringLiteral("select wettbewerb || '|' || datumort || '|' || veranstalter || '|' || "
                                       "dateinamepdf || '|' || dateinameme5 from meldungen"))
                     .toString(),
                 QStringLiteral("Cup|20.06.2030 Brakel|RV Brakel|") + pdf + QLatin1Char('|') + xml);
    }

    // The relay account: its settings, the club's responsible person as sender.
    void sendThroughRelay()
    {
        SmtpPeer peer;
        QVERIFY(peer.start(QStringLiteral("starttls"), true, QStringLiteral("server"), maildir));
        // The program's own account points to a closed port with a wrong password, so a mail can
        // only arrive through the relay settings.
        konto(SmtpPeer::closedPort(), QStringLiteral("falsch"), QStringLiteral("2"));
        // mailbrakel '1' switches the sending to the relay account.
        VarnoTest::exec(db(), QStringLiteral("update optionen set mailbrakel='1'"));
        const QString g = QStringLiteral("Endpunkte");
        const QStringList keys{"RelayHost", "RelayPort", "RelayBenutzer", "RelayKennwort"};
        // The values before the test, written back right after the click. The port is restored as
        // "25" rather than read back.
        const QStringList vorher{Endpoints::relayHost(), QStringLiteral("25"), Endpoints::relayUser(),
                                 Endpoints::relayPassword()};
        SettingsStore::setGroupValue(g, QStringLiteral("RelayHost"), QStringLiteral("127.0.0.1"));
        SettingsStore::setGroupValue(g, QStringLiteral("RelayPort"), QString::number(peer.port));
        SettingsStore::setGroupValue(g, QStringLiteral("RelayBenutzer"), QString::fromUtf8(SmtpPeer::kUser));
        SettingsStore::setGroupValue(g, QStringLiteral("RelayKennwort"), QString::fromUtf8(SmtpPeer::kPassword));
        TFormTeammeldungSenden d;
        d.show();
        QTest::mouseClick(d.BitBtnOK, Qt::LeftButton);
        // Restored before any check, since a failing QCOMPARE leaves the function and would leave
        // the relay aimed at the test's peer.
        for (int i = 0; i < keys.size(); ++i)
            SettingsStore::setGroupValue(g, keys.at(i), vorher.at(i));
        QCOMPARE(texte(), QStringList{kErgebnis + QStringLiteral(" | e-mail wurde gesendet!!!")});
        QCOMPARE(mails().size(), 1);
        // Through the relay, the sender is still the club's responsible person.
        QVERIFY(mail().value(QStringLiteral("from")).toString().contains(QStringLiteral("verein@example.test")));
        QCOMPARE(mail().value(QStringLiteral("authenticated")).toString(), QStringLiteral("True"));
        // No file was set in the team dialog, and the mail goes without an attachment.
        QCOMPARE(mail().value(QStringLiteral("attachments")).toArray().size(), 0);
        QCOMPARE(protokollZeilen(), 1);
    }

    // Every refusal: its message, the dialog stays open, no mail, no row.
    // Where the mail server failed, the German reason (the same as the mail
    // test of the options gives) stands on the line below; %1 is the port.
    void refusals_data()
    {
        // grund empty means the whole message is one known text. Otherwise the message is the
        // headline, a line break, and a reason starting with grund, where %1 is the port.
        QTest::addColumn<bool>("team");
        QTest::addColumn<QString>("fall");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("grund");
        QTest::addColumn<QColor>("farbe");
        // Missing settings and the indirect-entry notice show in black; every other refusal shows
        // in red.
        const QColor rot(Qt::red), schwarz(Qt::black);
        const QString login = QStringLiteral("Mail-Verbindung NICHT OK!!!");
        const QString test = QStringLiteral("Test Mail - Meldung");
        // Each of these cases runs once with the club dialog and once with the team dialog.
        for (bool team : {false, true}) {
            const char *w = team ? "team: " : "club: ";
            // Names the row after the dialog and adds the team column, so each call only appends
            // the rest.
            auto row = [&](const char *name) -> QTestData & { return QTest::newRow(qPrintable(QString::fromLatin1(w) + QString::fromLatin1(name))) << team; };
            row("settings incomplete") << "einstellungen" << kMailSenden
                                       << "Mail-Einstellungen in den Optionen sind NICHT komplett!" << "" << schwarz;
            // The text keeps "\n\r" in that order, as the dialog shows it.
            row("no organiser") << "veranstalter" << kMailSenden << "Es muss eine e-mail Adresse\n\rausgewählt sein!" << ""
                                << rot;
            row("no sender") << "absender" << kMailSenden << "Keine Absender-Daten vorhanden!" << "" << rot;
            // A refused login stops at the connection test, under the test headline with the login
            // line.
            row("wrong password") << "kennwort" << test << login << "Anmeldung an 127.0.0.1:%1 abgelehnt (Server: 535" << rot;
            // The reason tells the user to enter the password again on this PC, and names no
            // password.
            row("password sealed on another PC") << "fremd" << test << login
                                                 << "Das Mail-Kennwort ist auf diesem PC noch nicht eingegeben; geben Sie "
                                                    "es in den Optionen ein." << rot;
            // The reason names host and port; the port is the closed one chosen in refusals.
            row("nothing listens") << "keinserver" << test << login
                                   << "Verbindung zu 127.0.0.1:%1 fehlgeschlagen: Verbindung abgewiesen oder Server nicht "
                                      "erreichbar" << rot;
            row("TLS asked, server without STARTTLS") << "ohnetls" << test << login << "127.0.0.1:%1 bietet kein STARTTLS an"
                                                      << rot;
            // The address holds a line break and a second RCPT command. The dialog refuses it as
            // invalid before the server sees it.
            row("organiser address refused") << "adresse" << kErgebnis << kNichtGesendet << "Ungültige Empfängeradresse"
                                             << rot;
            // The server's refusals, each said in German under the fixed headline.
            row("server refuses the recipient (550)") << "empfaenger550" << kErgebnis << kNichtGesendet
                                                      << "Empfängeradresse abgelehnt550@example.test von 127.0.0.1:%1 "
                                                         "abgelehnt (Server: 550" << rot;
            // The peer refuses the recipient whose address holds the code; the reason names the
            // address and the server's answer.
            row("server refuses the recipient (553)") << "empfaenger553" << kErgebnis << kNichtGesendet
                                                      << "Empfängeradresse abgelehnt553@example.test von 127.0.0.1:%1 "
                                                         "abgelehnt (Server: 553" << rot;
            // With --size-limit at 2,097,152 bytes, shown as 2 MB. A 3,000,000-byte file grows by
            // base64 to about 4,000,000 bytes, shown as 4 MB, and the server answers 552.
            row("mail beyond the SIZE the server told") << "size" << kErgebnis << kNichtGesendet
                                                        << "Die Mail ist mit 4 MB zu groß für 127.0.0.1:%1, der Server "
                                                           "nimmt höchstens 2 MB (Server: 552" << rot;
            // Here the peer does not announce its limit, so the reason names only the mail's size
            // and the server's 552.
            row("mail refused at its end as too large") << "sizeverborgen" << kErgebnis << kNichtGesendet
                                                        << "Die Mail ist mit 4 MB zu groß für 127.0.0.1:%1 (Server: 552"
                                                        << rot;
        }
        // These cases exist only for the club dialog, or only for the team dialog below.
        QTest::newRow("club: PDF missing") << false << "pdf" << kMailSenden << "PDF-Datei existiert nicht!" << "" << rot;
        QTest::newRow("club: entry file missing") << false << "me5" << kMailSenden << "Varno-Meldedatei existiert nicht!" << ""
                                                  << rot;
        QTest::newRow("club: indirect entry") << false << "indirekt" << kMailSenden
                                              << "Die Funktion Indirektes Melden steht zur Zeit nicht zur Verfügung!" << ""
                                              << schwarz;
        // One byte over GroesstesMeldedatei is refused before sending. The caption uses single
        // dashes, unlike kMailSenden.
        QTest::newRow("club: entry file one byte too large") << false << "gross" << "Mail Senden - Meldung"
                                                             << "Meldedatei ist zu groß,\r\nverwenden Sie Senden per FTP!!!" << ""
                                                             << rot;
        QTest::newRow("team: file missing") << true << "me5" << kMailSenden << "Teammeldedatei existiert nicht!" << "" << rot;
        // The team dialog has no limit of its own. 26,000,000 bytes become about 34,700,000 in
        // base64, shown as 34 MB, and the peer, started without --size-limit, refuses it against
        // its 32 MB.
        QTest::newRow("team: server refuses a mail beyond its limit") << true << "riesig" << kErgebnis << kNichtGesendet
                                                                      << "Die Mail ist mit 34 MB zu groß für 127.0.0.1:%1, der "
                                                                         "Server nimmt höchstens 32 MB (Server: 552" << rot;
    }
    void refusals()
    {
        QFETCH(bool, team);
        QFETCH(QString, fall);
        QFETCH(QString, caption);
        QFETCH(QString, text);
        QFETCH(QString, grund);
        QFETCH(QColor, farbe);

        SmtpPeer peer;
        // 2 << 20 is 2,097,152 bytes. Both size cases start with "size", so both get this limit.
        if (fall.startsWith(QLatin1String("size")))
            peer.extraArgs << QStringLiteral("--size-limit") << QString::number(2 << 20);
        if (fall == QLatin1String("sizeverborgen"))
            peer.extraArgs << QStringLiteral("--hide-size");
        // Only the "ohnetls" case uses a peer that offers no STARTTLS.
        QVERIFY(peer.start(fall == QLatin1String("ohnetls") ? QStringLiteral("plain") : QStringLiteral("starttls"), true,
                           QStringLiteral("server"), maildir));
        // The port used is the one expected in the reason text, so it is kept for grund.arg below.
        const int port = fall == QLatin1String("keinserver") ? SmtpPeer::closedPort() : peer.port;
        konto(port, fall == QLatin1String("kennwort") ? QStringLiteral("falsch") : QString::fromUtf8(SmtpPeer::kPassword));
        // A user name of blanks counts as missing settings.
        if (fall == QLatin1String("einstellungen"))
            VarnoTest::exec(db(), QStringLiteral("update optionen set mailuser='   '"));
        // With no organiser left, the combo has no selection; this is checked before the click.
        if (fall == QLatin1String("veranstalter"))
            VarnoTest::exec(db(), QStringLiteral("update person set istveranstalter='0'"));
        if (fall == QLatin1String("absender"))
            VarnoTest::exec(db(), QStringLiteral("update person set email='  ' where name='Brakel'"));
        // A line break and an SMTP command inside the organiser's address.
        if (fall == QLatin1String("adresse"))
            VarnoTest::exec(db(), QStringLiteral("update person set email='kaputt>\r\nRCPT TO:<b@example.test' "
                                                 "where name='Ausrichter'"));
        // fall.right(3) gives "550" or "553", so the address carries the code that the expected
        // reason names.
        if (fall.startsWith(QLatin1String("empfaenger")))
            VarnoTest::exec(db(), QStringLiteral("update person set email=? where name='Ausrichter'"),
                            {QStringLiteral("abgelehnt%1@example.test").arg(fall.right(3))});
        if (fall == QLatin1String("indirekt"))
            VarnoTest::exec(db(), QStringLiteral("update optionen set indirektsenden='1'"));
        if (fall == QLatin1String("fremd")) {
            // Sealed under another installation's key, and no copy of its own here.
            VarnoTest::exec(db(), QStringLiteral("update optionen set mailpassword='sb1:AAAAAAAA'"));
            // Clears this PC's own stored copy, so only the sealed value from another installation
            // is left.
            QVERIFY(Einstellungen::GeheimMailKennwort.schreiben(QString()));
        }

        // Every case except the missing file gets this file, so only the planted fault refuses the
        // mail.
        QString datei = g_Ordner + QStringLiteral("vnmel/meldung.xml");
        // Sizes per case: one byte over the club's limit, a file beyond the peer's default limit,
        // a file beyond the 2 MB limit, no file, or a tiny file.
        if (fall == QLatin1String("gross"))
            schreibe(datei, QByteArray(TFormSenden::GroesstesMeldedatei + 1, 'x'));
        else if (fall == QLatin1String("riesig"))
            schreibe(datei, inhalt(26000000));
        else if (fall.startsWith(QLatin1String("size")))
            schreibe(datei, inhalt(3000000));
        else if (fall == QLatin1String("me5"))
            datei = g_Ordner + QStringLiteral("vnmel/fehlt.xml");
        else
            schreibe(datei, "<x/>");

        // The dialogs share this base, which holds the subject, the organiser combo and the OK
        // button used below.
        std::unique_ptr<MailSendenBasis> d;
        if (team) {
            auto *t = new TFormTeammeldungSenden;
            t->ETeamMeldedatei->setText(datei);
            d.reset(t);
        } else {
            auto *c = new TFormSenden;
            c->EMeldedateime5->setText(datei);
            // The PDF field is empty in every club case but "pdf", and an empty PDF name passes.
            c->EMeldedateipdf->setText(fall == QLatin1String("pdf") ? g_Ordner + QStringLiteral("fehlt.pdf") : QString());
            d.reset(c);
        }
        d->EBetreff->setText(QStringLiteral("Betreff"));
        d->show();
        if (fall == QLatin1String("veranstalter"))
            QCOMPARE(d->DBLookupComboBoxMailAdresse->currentIndex(), -1);
        QTest::mouseClick(d->BitBtnOK, Qt::LeftButton);

        // Either the whole message is known, or the headline must match and the text must start
        // with the fixed line, a line break and the reason with the port filled in.
        if (grund.isEmpty()) {
            QCOMPARE(texte(), QStringList{caption + QStringLiteral(" | ") + text});
        } else {
            QCOMPARE(meldungen.size(), 1);
            QCOMPARE(meldungen.first().caption, caption);
            const QString gesagt = meldungen.first().text;
            QVERIFY2(gesagt.startsWith(text + QLatin1Char('\n')) && gesagt.mid(text.size() + 1).startsWith(grund.arg(port)),
                     qPrintable(gesagt));
            // Neither the account's password nor the wrong one may appear in the message.
            QVERIFY2(!gesagt.contains(QString::fromUtf8(SmtpPeer::kPassword)) && !gesagt.contains(QStringLiteral("falsch")),
                     qPrintable(gesagt));
        }
        // After any refusal: the dialog stays open and not accepted, the subject is kept, and no
        // mail and no log row exist.
        QCOMPARE(meldungen.first().farbe, farbe);
        QVERIFY(d->isVisible());
        QVERIFY(d->result() != int(mrOk));
        QCOMPARE(d->EBetreff->text(), QStringLiteral("Betreff"));
        QVERIFY(mails().isEmpty());
        QCOMPARE(protokollZeilen(), 0);
    }

    // The club's size limit: exactly 20,000,000 bytes still go; the team
    // dialog has no limit (what the server takes, it sends).
    void sizeLimit()
    {
        SmtpPeer peer;
        // Encryption "keine" still logs in only after STARTTLS.
        QVERIFY(peer.start(QStringLiteral("starttls"), true, QStringLiteral("server"), maildir));
        // Encryption "0" with a peer that only accepts a login after STARTTLS.
        konto(peer.port, QString::fromUtf8(SmtpPeer::kPassword), QStringLiteral("0"));
        // Exactly GroesstesMeldedatei bytes, the largest file the club dialog still sends.
        const QByteArray daten = inhalt(TFormSenden::GroesstesMeldedatei);
        const QString datei = schreibe(g_Ordner + QStringLiteral("vnmel/gross.xml"), daten);
        TFormSenden d;
        d.EMeldedateime5->setText(datei);
        d.show();
        QTest::mouseClick(d.BitBtnOK, Qt::LeftButton);
        QCOMPARE(texte(), QStringList{kErgebnis + QStringLiteral(" | e-mail wurde gesendet!!!")});
        const QJsonArray a = mail().value(QStringLiteral("attachments")).toArray();
        QCOMPARE(a.size(), 1);
        QCOMPARE(a.at(0).toObject().value(QStringLiteral("sha256")).toString(), sha(daten));

        // A rejected first attempt leaves the dialog open; the next one runs all steps again.
        meldungen.clear();
        // A missing file first: the dialog stays open, and the second click with the
        // 20,000,000-byte file sends it.
        TFormTeammeldungSenden t;
        t.ETeamMeldedatei->setText(g_Ordner + QStringLiteral("weg.xml"));
        t.show();
        QTest::mouseClick(t.BitBtnOK, Qt::LeftButton);
        t.ETeamMeldedatei->setText(datei);
        QTest::mouseClick(t.BitBtnOK, Qt::LeftButton);
        QCOMPARE(texte(), QStringList({kMailSenden + QStringLiteral(" | Teammeldedatei existiert nicht!"),
                                       kErgebnis + QStringLiteral(" | e-mail wurde gesendet!!!")}));
        // One row from the club send and one from the team send; the refused attempt left none.
        QCOMPARE(protokollZeilen(), 2);
    }

    // Choosing files and opening one by double click.
    void files()
    {
        const QString pdf = schreibe(g_Ordner + QStringLiteral("vnmel/a.pdf"), "%PDF");
        TFormSenden d;
        d.EMeldedateipdf->setText(pdf);
        d.show();
        // An open chooser takes files that are there.
        schreibe(g_Ordner + QStringLiteral("vnmel/b.pdf"), "%PDF");
        schreibe(g_Ordner + QStringLiteral("team.xml"), "<x/>");
        // The answer has no extension; the chooser adds ".pdf" and takes vnmel/b.pdf.
        seams.fileAnswers = {g_Ordner + QStringLiteral("vnmel/b")};
        QTest::mouseClick(d.SBMeldung, Qt::LeftButton);
        // The chooser opens in the entry folder with the PDF filter.
        QCOMPARE(seams.callsOf(QStringLiteral("open")).first().detail,
                 QStringList({g_Ordner + QStringLiteral("vnmel"), QStringLiteral("PDF-Dateien(*.pdf)")}));
        QCOMPARE(d.EMeldedateipdf->text(), g_Ordner + QStringLiteral("vnmel/b.pdf"));
        seams.fileAnswers = {g_Ordner + QStringLiteral("alt.me5")};
        QTest::mouseClick(d.SBMeldeDatei, Qt::LeftButton);
        QCOMPARE(seams.callsOf(QStringLiteral("open")).last().detail.value(1), QStringLiteral("Varno-Meldedateien(*.me5)"));
        QCOMPARE(d.EMeldedateime5->text(), g_Ordner + QStringLiteral("alt.me5"));

        d.EMeldedateipdf->setText(pdf);
        // A double click opens the file through the URL seam as a local file URL.
        QTest::mouseDClick(d.EMeldedateipdf, Qt::LeftButton);
        QCOMPARE(seams.callsOf(QStringLiteral("url")).size(), 1);
        QCOMPARE(seams.callsOf(QStringLiteral("url")).first().what, QUrl::fromLocalFile(pdf).toString());

        TFormTeammeldungSenden t;
        t.show();
        // The team chooser adds ".xml" to the answer.
        seams.fileAnswers = {g_Ordner + QStringLiteral("team")};
        QTest::mouseClick(t.SBMeldung, Qt::LeftButton);
        QCOMPARE(seams.callsOf(QStringLiteral("open")).last().detail.value(1), QStringLiteral("XML-Dateien(*.xml)"));
        QCOMPARE(t.ETeamMeldedatei->text(), g_Ordner + QStringLiteral("team.xml"));
        // Cancel closes the dialog with mrCancel.
        QTest::mouseClick(t.BitBtnAbbrechen, Qt::LeftButton);
        QCOMPARE(t.result(), int(mrCancel));
    }

    // A name typed without its extension gets it, though it has a dot; a
    // file that is there is taken as chosen.
    void anhangEndung_data()
    {
        // Which chooser button is clicked. The team dialog's files take "xml", the others their
        // own extension.
        QTest::addColumn<QString>("knopf"); // "pdf", "me5", "team"
        QTest::addColumn<QString>("getippt");
        QTest::addColumn<QString>("datei");
        for (const char *k : {"pdf", "me5", "team"}) {
            const QString knopf = QString::fromLatin1(k);
            const auto zeile = [&](const char *fall, const QString &getippt, const QString &datei) {
                QTest::newRow(qPrintable(knopf + QStringLiteral(": ") + QLatin1String(fall))) << knopf << getippt << datei;
            };
            // The shared cases of names with a dot: what is typed and which file must be taken.
            for (const VarnoTest::NameMitPunkt &n :
                 VarnoTest::namenMitPunkt(knopf == QLatin1String("team") ? QStringLiteral("xml") : knopf))
                zeile(n.fall, n.getippt, n.datei);
            // A file without an extension that exists is taken as typed, and no extension is
            // added.
            zeile("a file without extension that is there", QStringLiteral("vorhanden"), QStringLiteral("vorhanden"));
        }
    }
    void anhangEndung()
    {
        QFETCH(QString, knopf);
        QFETCH(QString, getippt);
        QFETCH(QString, datei);
        const QString ablage = g_Ordner + QStringLiteral("vnmel/");
        // Every row writes the plain file and its expected file before choosing.
        schreibe(ablage + QStringLiteral("vorhanden"), "x");
        schreibe(ablage + datei, "x");
        // The chooser seam answers with what the user typed.
        seams.fileAnswers = {ablage + getippt};
        QLineEdit *feld = nullptr;
        std::unique_ptr<MailSendenBasis> d;
        if (knopf == QLatin1String("team")) {
            auto *t = new TFormTeammeldungSenden;
            d.reset(t);
            d->show();
            QTest::mouseClick(t->SBMeldung, Qt::LeftButton);
            feld = t->ETeamMeldedatei;
        } else {
            auto *c = new TFormSenden;
            d.reset(c);
            d->show();
            QTest::mouseClick(knopf == QLatin1String("pdf") ? c->SBMeldung : c->SBMeldeDatei, Qt::LeftButton);
            feld = knopf == QLatin1String("pdf") ? c->EMeldedateipdf : c->EMeldedateime5;
        }
        // Exactly one chooser opened for the click.
        QCOMPARE(seams.callsOf(QStringLiteral("open")).size(), 1);
        QCOMPARE(feld->text(), ablage + datei);
    }

    // The same in the real dialog: the name typed without its extension finds
    // the file that is there, before the dialog checks that the file exists;
    // a name that finds no file is refused by the dialog, which stays open.
    void anhangEndungEchterDialog_data()
    {
        QTest::addColumn<QString>("knopf");
        QTest::addColumn<QString>("getippt");
        QTest::addColumn<QString>("datei"); // empty: no such file, the dialog refuses it
        for (const char *k : {"pdf", "team"}) {
            const QString knopf = QString::fromLatin1(k);
            for (const VarnoTest::NameMitPunkt &n :
                 VarnoTest::namenMitPunkt(knopf == QLatin1String("team") ? QStringLiteral("xml") : knopf))
                QTest::newRow(qPrintable(knopf + QStringLiteral(": ") + QLatin1String(n.fall))) << knopf << n.getippt << n.datei;
            QTest::newRow(qPrintable(knopf + QStringLiteral(": a plain name")))
                << knopf << QStringLiteral("meldung") << (knopf == QLatin1String("team") ? QStringLiteral("meldung.xml")
                                                                                         : QStringLiteral("meldung.pdf"));
            QTest::newRow(qPrintable(knopf + QStringLiteral(": a file without extension that is there")))
                << knopf << QStringLiteral("vorhanden") << QStringLiteral("vorhanden");
            QTest::newRow(qPrintable(knopf + QStringLiteral(": no such file"))) << knopf << QStringLiteral("fehlt") << QString();
        }
    }
    void anhangEndungEchterDialog()
    {
        QFETCH(QString, knopf);
        QFETCH(QString, getippt);
        QFETCH(QString, datei);
        const QString ablage = g_Ordner + QStringLiteral("vnmel/");
        schreibe(ablage + QStringLiteral("vorhanden"), "x");
        if (!datei.isEmpty())
            schreibe(ablage + datei, "x");
        const QString vorher = ablage + QStringLiteral("vorher.txt");

        // Records the call like the other seams, then lets the base Seams show the real
        // QFileDialog.
        struct EchterOeffnendialog : RecordingSeams
        {
            QString openFileNameMitEndung(QWidget *p, const QString &c, const QString &d, const QString &f,
                                          const QString &e) override
            {
                calls.append({QStringLiteral("open"), c, {d, f}});
                return Seams::openFileNameMitEndung(p, c, d, f, e);
            }
        } echt;
        // Error dialogs are still recorded through the same handler.
        echt.onModal = seams.onModal;
        int gezeigt = 0;
        QStringList abgewiesen;
        QPointer<QFileDialog> bedient;
        // The real file dialog blocks inside the click, so a timer polls every 20 ms for the
        // active modal window and works it.
        QTimer hand;
        connect(&hand, &QTimer::timeout, this, [&] {
            QWidget *oben = QApplication::activeModalWidget();
            // A message box here is the file dialog's own refusal of a name that is no file. After
            // it is accepted, the file dialog is closed too, so the click returns.
            if (auto *box = qobject_cast<QMessageBox *>(oben)) {
                // The dialog's own refusal of a name that is no file.
                abgewiesen << box->text();
                box->accept();
                if (bedient)
                    QMetaObject::invokeMethod(bedient.data(), "reject", Qt::QueuedConnection);
            } else if (auto *fd = qobject_cast<QFileDialog *>(oben); fd && fd != bedient) {
                bedient = fd;
                ++gezeigt;
                fd->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(getippt);
                // Queued, so the accept runs in the dialog's own event loop after this slot
                // returns.
                QMetaObject::invokeMethod(fd, "accept", Qt::QueuedConnection);
            }
        });
        QLineEdit *feld = nullptr;
        QToolButton *knopfWidget = nullptr;
        std::unique_ptr<MailSendenBasis> d;
        if (knopf == QLatin1String("team")) {
            auto *t = new TFormTeammeldungSenden;
            d.reset(t);
            feld = t->ETeamMeldedatei;
            knopfWidget = t->SBMeldung;
        } else {
            auto *c = new TFormSenden;
            d.reset(c);
            feld = c->EMeldedateipdf;
            knopfWidget = c->SBMeldung;
        }
        // A value that must stay if the name finds no file.
        feld->setText(vorher);
        d->show();
        hand.start(20);
        // The real chooser is installed only around the click; the recording seams come back right
        // after.
        Seams::install(&echt);
        QTest::mouseClick(knopfWidget, Qt::LeftButton);
        Seams::install(&seams);
        hand.stop();
        // Exactly one file dialog was shown and one open call recorded.
        QCOMPARE(gezeigt, 1);
        QCOMPARE(echt.callsOf(QStringLiteral("open")).size(), 1);
        // No file: one refusal and the field unchanged. Otherwise the field holds the file that
        // exists, extension included.
        if (datei.isEmpty()) {
            QCOMPARE(abgewiesen.size(), 1);
            QCOMPARE(feld->text(), vorher);
        } else {
            QCOMPARE(abgewiesen, QStringList());
            QCOMPARE(feld->text(), ablage + datei);
        }
    }
};

VARNO_TEST_MAIN(TestSenden)
#include "tst_senden.moc"
