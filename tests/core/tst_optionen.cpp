// The options dialog on a fresh database: every column through the dialog,
// the mail text, the enabling and port rules, and the mail test against a
// real SMTP server on loopback.
#include "varnotest.h"
#include "../peers/smtppeer.h"

#include "core/varnodatmodib.h"
#include "core/vnfehler.h"
#include "core/vnoptionen.h"
#include "platform/endpoints.h"
#include "platform/seams.h"
#include "platform/secretbox.h"
#include "platform/settingsstore.h"
#include "platform/smtpclient.h"

#include <QApplication>
#include <QCursor>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTabWidget>
#include <QToolButton>

namespace {
// Clicks the radio button at position index among rg's children, so the choice goes through the
// same signals as a user's click rather than setting the index directly.
void waehle(OptionenRadioGroup *rg, int index)
{
    rg->findChildren<QRadioButton *>().at(index)->click();
}

// Types like a user: select-all plus Delete empties the field, then every character arrives as a
// key event, so validators, maxLength and change handlers apply. Characters below 0x80 go through
// keyClick with their Latin-1 code. Others, such as the ö in "Kennwört 1", are sent as event text
// with Qt::Key_unknown.
void tippe(QLineEdit *e, const QString &text)
{
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    for (QChar ch : text) {
        if (ch.unicode() < 0x80)
            QTest::keyClick(e, ch.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

// Messages shown while a dialog works: caption and text.
struct Meldung
{
    // The message dialog's window title.
    QString caption;
    // Text of the message's LFehler label.
    QString text;
    // True when the message's cancel button reads "OK"; mailTest expects this after a successful
    // mail test only.
    bool okKnopf = false;
};
}

// Each test opens the options dialog on a database created in init. Modal dialogs go through the
// recording seam, which notes the error messages and answers cancel instead of showing them.
class TestOptionen : public QObject
{
    Q_OBJECT

    RecordingSeams seams;
    // Created in init and deleted in cleanup, so every test starts on a new database.
    TDMVarnoIB *dm = nullptr;
    QList<Meldung> meldungen;

    QSqlDatabase db() { return DMVarnoIB->IBDBVarno(); }
    // Reads one column of the options table, which the seed gives exactly one row, as roundTrip
    // asserts after saving.
    QVariant spalte(const char *column)
    {
        return VarnoTest::scalar(db(), QStringLiteral("select %1 from optionen").arg(QString::fromLatin1(column)));
    }
    // Returns the message text as "order:text" sorted by order, so an empty line shows as, for
    // example, "2:".
    QStringList meldetext()
    {
        QStringList r;
        QSqlQuery q(db());
        q.exec(QStringLiteral("select reihenfolge, text from meldetext order by reihenfolge"));
        while (q.next())
            r << q.value(0).toString() + QLatin1Char(':') + q.value(1).toString();
        return r;
    }
    // Writes a mail account straight into the row, with the password sealed, so the dialog loads
    // it like a saved one.
    void setzeMailKonto(const QString &server, const QString &port, int tls, const QString &user,
                        const QString &password, const QString &brakel = QStringLiteral("0"))
    {
        VarnoTest::exec(db(), QStringLiteral("update optionen set mailserver=?, mailport=?, mailtls=?, mailuser=?, "
                                             "mailpassword=?, mailbrakel=?"),
                        {server, port, QString::number(tls), user, SecretBox::seal(password), brakel});
    }

private slots:
    void initTestCase()
    {
        // The SMTP peers present certificates from a test authority that must be trusted before
        // any TLS handshake.
        SmtpPeer::trustTestCa();
        // Only a busy machine reaches these: no case here waits for a time-out.
        SmtpClient::setTimeouts(30000, 60000);
        // Directory pickers, URL opening, the echo check and modal dialogs are routed through the
        // recording seam for the whole run.
        Seams::install(&seams);
    }

    void init()
    {
        // Each test gets a new program folder and embedded database (mode "0"). g_Ordner is also
        // where the help button looks for varno.pdf.
        const QString dir = VarnoTest::makeProgramFolder(true, false);
        g_Ordner = dir;
        g_Datenbank = dir + QStringLiteral("varno.gdb");
        g_DBModus = QStringLiteral("0");
        dm = new TDMVarnoIB;
        QString err;
        QVERIFY2(dm->VerbindeVarno(&err), qPrintable(err));
        // Recorded calls and canned answers are reset, so callsOf counts only this test's calls.
        seams.calls.clear();
        seams.fileAnswers.clear();
        seams.echoAnswer = EchoResult();
        meldungen.clear();
        // Each modal TFormFehler is recorded with title, text and whether its button reads "OK".
        // Every modal dialog, recorded or not, is answered as cancelled.
        seams.onModal = [this](QDialog *d) {
            if (auto *f = qobject_cast<TFormFehler *>(d))
                meldungen.append({f->windowTitle(), f->LFehler->text(), f->BitBtnAbbrechen->text() == QLatin1String("OK")});
            return int(mrCancel);
        };
    }

    // Setting dm to null after the delete keeps a later cleanup from deleting the same object
    // again.
    void cleanup()
    {
        delete dm;
        dm = nullptr;
    }

    // Checks the fixed layout and what a newly seeded database shows.
    void pagesAndCaptions()
    {
        TFormOptionen d;
        d.show();
        QCOMPARE(d.windowTitle(), QStringLiteral("Optionen"));
        // Four pages in the order Varno settings, language, message and interface; the loop checks
        // both the tab text and the page widget.
        QCOMPARE(d.PCOptionen->count(), 4);
        const QStringList tabs{QStringLiteral("Varno-Einstellungen"), QStringLiteral("Sprache"), QStringLiteral("Meldung"),
                               QStringLiteral("Schnittstelle")};
        const QList<QWidget *> pages{d.TSVarno, d.TSSprache, d.TSMeldung, d.TSImport};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(d.PCOptionen->tabText(i), tabs.at(i));
            QCOMPARE(d.PCOptionen->widget(i), pages.at(i));
        }
        QCOMPARE(d.PCOptionen->currentWidget(), d.TSVarno);
        QCOMPARE(d.RGTLS->title(), QStringLiteral("Verschlüsselung"));
        QCOMPARE(d.RGTLS->items(), QStringList({"keine", "TLS", "SSL", "Automatisch"}));
        QCOMPARE(d.RGSprache->title(), QStringLiteral("Übungstext"));
        QCOMPARE(d.RGSprache->items(),
                 QStringList({"Deutsch", "Englisch", "Französisch", "Ungarisch", "Tschechisch", "Slovakisch"}));
        QCOMPARE(d.RGIndirekt->title(), QStringLiteral("Meldung Senden"));
        QCOMPARE(d.RGIndirekt->items(), QStringList({"Mail", "FTP"}));
        QCOMPARE(d.CBInternetUpdate->text(), QStringLiteral("Internet-Updates Überprüfen"));
        QCOMPARE(d.CBAdressen->text(), QStringLiteral("Adressdaten Einlesen"));
        QCOMPARE(d.CBWertungsbogen->text(), QStringLiteral("Wertungsbogen Einlesen"));
        QCOMPARE(d.CBAdressenSchreiben->text(), QStringLiteral("Adressdaten Versenden"));
        QCOMPARE(d.SBAuge->toolTip(), QStringLiteral("Sichtbarkeit Ein-/Ausschalten"));
        QCOMPARE(d.BitBtnTestmail->toolTip(), QStringLiteral("Test Mail-Verbindung"));
        // The relay checkbox is neither visible nor enabled, yet its checked state still follows
        // MAILBRAKEL, as testButtonEnabled shows.
        QVERIFY(!d.CBMailBrakel->isVisible());
        QVERIFY(!d.CBMailBrakel->isEnabled());
        QStringList labels;
        for (QLabel *l : d.findChildren<QLabel *>())
            labels << l->text();
        // Labels are checked for presence only, not for position or which field they belong to.
        for (const char *t : {"UpdateDatei:", "VersionsDatei:", "SMTP-Server:", "Port:", "Benutzer:", "Kennwort:",
                              "Pfad:", "Text:", "Dateinr.:"})
            QVERIFY2(labels.contains(QString::fromUtf8(t)), t);
        // These limits apply to typing; a longer stored value still loads in full, as loadRules
        // shows.
        QCOMPARE(d.EUpdateDatei->maxLength(), 400);
        QCOMPARE(d.ESMTPServer->maxLength(), 200);
        QCOMPARE(d.EMeldepfad->maxLength(), 50);
        // Seed data.
        QVERIFY(d.CBInternetUpdate->isChecked());
        QCOMPARE(d.RGSprache->itemIndex(), 0);
        // A new installation negotiates TLS: STARTTLS on the submission port.
        QCOMPARE(d.RGTLS->itemIndex(), 1);
        QCOMPARE(d.EPort->text(), QStringLiteral("587"));
        // The seeded memo splits into six lines, which cancelSavesNothing finds again as six rows.
        QCOMPARE(TFormOptionen::MemoZeilen(d.MemoText->toPlainText()).size(), 6);
        QCOMPARE(d.EKennwort->echoMode(), QLineEdit::Password);
    }

    // Every column out of the dialog and back into a new one.
    void roundTrip()
    {
        // Columns with no field in the dialog; saving must leave them as they are, which is
        // checked after OK.
        VarnoTest::exec(db(), QStringLiteral("update optionen set popserver='pop.example.test', startspeichern='x'"));
        const QString ordner = VarnoTest::scratchDir() + QStringLiteral("/meldungen");
        // Answer for the one directory picker that the path button opens.
        seams.fileAnswers = {ordner};
        {
            TFormOptionen d;
            d.show();
            tippe(d.EUpdateDatei, QStringLiteral("https://127.0.0.1/u/varno.zip"));
            tippe(d.EVersionDatei, QStringLiteral("https://127.0.0.1/u/varno.ver"));
            tippe(d.ESMTPServer, QStringLiteral("smtp.example.test"));
            tippe(d.EPort, QStringLiteral("2525"));
            waehle(d.RGTLS, 3);
            tippe(d.EBenutzer, QStringLiteral("verein@example.test"));
            // A non-ASCII password must come back unchanged after sealing and opening.
            tippe(d.EKennwort, QStringLiteral("Kennwört 1"));
            waehle(d.RGSprache, 4);
            // The picker's answer lands in EMeldepfad without any typing.
            QTest::mouseClick(d.SBMeldePfad, Qt::LeftButton);
            QCOMPARE(d.EMeldepfad->text(), ordner);
            // Set directly; the empty middle line must be stored as its own row "2:".
            d.MemoText->setPlainText(QStringLiteral("Zeile eins\n\nZeile drei"));
            waehle(d.RGIndirekt, 1);
            tippe(d.EIndirektNummer, QStringLiteral("12345"));
            // Each box starts checked, so one click each makes them store "0".
            d.CBInternetUpdate->click();
            d.CBAdressen->click();
            d.CBWertungsbogen->click();
            d.CBAdressenSchreiben->click();
            QTest::mouseClick(d.BitBtnOK, Qt::LeftButton);
            QCOMPARE(d.result(), int(mrOk));
        }
        // Exactly one directory picker was opened, with that caption.
        const auto dirCalls = seams.callsOf(QStringLiteral("dir"));
        QCOMPARE(dirCalls.size(), 1);
        QCOMPARE(dirCalls.first().what, QStringLiteral("Exportpfad Auswählen"));

        QCOMPARE(spalte("UPDATEDATEI").toString(), QStringLiteral("https://127.0.0.1/u/varno.zip"));
        QCOMPARE(spalte("VERSIONDATEI").toString(), QStringLiteral("https://127.0.0.1/u/varno.ver"));
        QCOMPARE(spalte("MAILSERVER").toString(), QStringLiteral("smtp.example.test"));
        QCOMPARE(spalte("MAILPORT").toString(), QStringLiteral("2525"));
        QCOMPARE(spalte("MAILTLS").toString(), QStringLiteral("3"));
        QCOMPARE(spalte("MAILUSER").toString(), QStringLiteral("verein@example.test"));
        QCOMPARE(spalte("SPRACHE").toString(), QStringLiteral("4"));
        QCOMPARE(spalte("MELDEPFAD").toString(), ordner);
        QCOMPARE(spalte("INDIREKTSENDEN").toString(), QStringLiteral("1"));
        QCOMPARE(spalte("INDIREKTNUMMER").toString(), QStringLiteral("12345"));
        QCOMPARE(spalte("UPDATEINFO").toString(), QStringLiteral("0"));
        QCOMPARE(spalte("EINLESENADRESSDATEN").toString(), QStringLiteral("0"));
        QCOMPARE(spalte("EINLESENWERTUNGSBOGEN").toString(), QStringLiteral("0"));
        QCOMPARE(spalte("SCHREIBENADRESSDATEN").toString(), QStringLiteral("0"));
        QCOMPARE(spalte("MAILBRAKEL").toString(), QStringLiteral("0"));
        QCOMPARE(spalte("POPSERVER").toString(), QStringLiteral("pop.example.test"));
        QCOMPARE(spalte("STARTSPEICHERN").toString(), QStringLiteral("x"));
        // Saving updates the single options row and never adds one.
        QCOMPARE(VarnoTest::scalar(db(), QStringLiteral("select count(*) from optionen")).toInt(), 1);
        QCOMPARE(meldetext(), QStringList({"1:Zeile eins", "2:", "3:Zeile drei"}));

        // The password is not stored in clear.
        const QString raw = spalte("MAILPASSWORD").toString();
        // Sealed text carries the "sb1:" prefix and none of the clear text; SecretBox::open on
        // this installation restores it.
        QVERIFY(raw.startsWith(QStringLiteral("sb1:")));
        QVERIFY(!raw.contains(QStringLiteral("Kennw")));
        QCOMPARE(SecretBox::open(raw), QStringLiteral("Kennwört 1"));

        // A second dialog shows it all again; the password only on the eye button.
        TFormOptionen d;
        d.show();
        QCOMPARE(d.EUpdateDatei->text(), QStringLiteral("https://127.0.0.1/u/varno.zip"));
        QCOMPARE(d.EVersionDatei->text(), QStringLiteral("https://127.0.0.1/u/varno.ver"));
        QCOMPARE(d.ESMTPServer->text(), QStringLiteral("smtp.example.test"));
        QCOMPARE(d.EPort->text(), QStringLiteral("2525"));
        QCOMPARE(d.RGTLS->itemIndex(), 3);
        QCOMPARE(d.EBenutzer->text(), QStringLiteral("verein@example.test"));
        // The field holds the opened password but masks it. The eye button switches the echo mode
        // to normal, and a second click switches it back.
        QCOMPARE(d.EKennwort->text(), QStringLiteral("Kennwört 1"));
        QCOMPARE(d.EKennwort->echoMode(), QLineEdit::Password);
        QTest::mouseClick(d.SBAuge, Qt::LeftButton);
        QCOMPARE(d.EKennwort->echoMode(), QLineEdit::Normal);
        QTest::mouseClick(d.SBAuge, Qt::LeftButton);
        QCOMPARE(d.EKennwort->echoMode(), QLineEdit::Password);
        QCOMPARE(d.RGSprache->itemIndex(), 4);
        QCOMPARE(d.EMeldepfad->text(), ordner);
        QCOMPARE(d.MemoText->toPlainText(), QStringLiteral("Zeile eins\n\nZeile drei"));
        QCOMPARE(d.RGIndirekt->itemIndex(), 1);
        QCOMPARE(d.EIndirektNummer->text(), QStringLiteral("12345"));
        QVERIFY(!d.CBInternetUpdate->isChecked());
        QVERIFY(!d.CBAdressen->isChecked());
        QVERIFY(!d.CBWertungsbogen->isChecked());
        QVERIFY(!d.CBAdressenSchreiben->isChecked());
        QVERIFY(!d.CBMailBrakel->isChecked());
    }

    // A password sealed by another installation (its own key) cannot be
    // opened here: it shows as "gespeichert", and OK keeps it byte for byte
    // unless a new one is typed.
    void foreignPassword_data()
    {
        QTest::addColumn<QString>("neu");
        QTest::newRow("not typed: kept as stored") << QString();
        QTest::newRow("typed: the new one") << QStringLiteral("Neu-Wört 7");
    }
    void foreignPassword()
    {
        QFETCH(QString, neu);
        const QString g = QStringLiteral("Geheim"), k = QStringLiteral("Schluessel");
        SecretBox::seal(QStringLiteral("x")); // this installation has its key
        SecretBox::setMailPassword(QString()); // but never had a mail password
        // The own key is saved, another 32-byte key is swapped in just to seal fremd, then the own
        // key is put back, so fremd cannot be opened here.
        const QString eigener = SettingsStore::groupValue(g, k);
        SettingsStore::setGroupValue(g, k, QString::fromLatin1(QByteArray(32, 'a').toBase64()));
        const QString fremd = SecretBox::seal(QStringLiteral("Kennwort von A"));
        SettingsStore::setGroupValue(g, k, eigener);
        VarnoTest::exec(db(), QStringLiteral("update optionen set mailserver='smtp.example.test', mailport='587', "
                                             "mailuser='verein@example.test', mailpassword=?"), {fremd});
        {
            TFormOptionen d;
            d.show();
            // An unreadable password gives an empty field plus the hint.
            QCOMPARE(d.EKennwort->text(), QString());
            QCOMPARE(d.EKennwort->placeholderText(), QStringLiteral("auf diesem PC noch nicht eingegeben"));
            // Another field is changed, so OK has something real to write.
            tippe(d.ESMTPServer, QStringLiteral("smtp2.example.test"));
            if (!neu.isEmpty())
                tippe(d.EKennwort, neu);
            QTest::mouseClick(d.BitBtnOK, Qt::LeftButton);
            QCOMPARE(d.result(), int(mrOk));
        }
        QCOMPARE(spalte("MAILSERVER").toString(), QStringLiteral("smtp2.example.test"));
        const QString raw = spalte("MAILPASSWORD").toString();
        // Not typed: the foreign sealed text stays byte for byte. Typed: the new password is
        // sealed under this installation's key.
        if (neu.isEmpty()) {
            QCOMPARE(raw, fremd);
        } else {
            QVERIFY(!raw.contains(QStringLiteral("Neu-W")));
            QCOMPARE(SecretBox::open(raw), neu);
        }
        // A password this installation can open shows as it is, without the hint.
        TFormOptionen d;
        d.show();
        // With the foreign value kept the hint still shows; after a new password was typed it is
        // gone.
        QCOMPARE(d.EKennwort->placeholderText().isEmpty(), !neu.isEmpty());
    }

    void loadRules()
    {
        // 56 characters, above EMeldepfad's typing limit of 50.
        const QString langerPfad = QStringLiteral("/home/verein/Meldungen/Kunstradsport/Saison 2024/Ausgang");
        // Null and empty flags load as checked and '0' as unchecked. A null mailtls or
        // indirektsenden loads as index 0, and a clear password loads as stored.
        VarnoTest::exec(db(), QStringLiteral("update optionen set updateinfo=null, einlesenadressdaten='', "
                                             "einlesenwertungsbogen='0', schreibenadressdaten=null, mailtls=null, "
                                             "indirektsenden=null, mailbrakel=null, mailpassword='alt klar', meldepfad=?"),
                        {langerPfad});
        TFormOptionen d;
        d.show();
        QVERIFY(d.CBInternetUpdate->isChecked());
        QVERIFY(d.CBAdressen->isChecked());
        QVERIFY(!d.CBWertungsbogen->isChecked());
        QVERIFY(d.CBAdressenSchreiben->isChecked());
        QCOMPARE(d.RGTLS->itemIndex(), 0);
        QCOMPARE(d.RGIndirekt->itemIndex(), 0);
        QVERIFY(!d.CBMailBrakel->isChecked());
        QCOMPARE(d.EKennwort->text(), QStringLiteral("alt klar"));
        // A stored path longer than the typing limit is neither cut nor lost.
        QCOMPARE(d.EMeldepfad->text(), langerPfad);
        // OK writes the loaded state back: the null update flag as "1" and the null mailtls as
        // "0".
        QTest::mouseClick(d.BitBtnOK, Qt::LeftButton);
        QCOMPARE(spalte("MELDEPFAD").toString(), langerPfad);
        QCOMPARE(spalte("UPDATEINFO").toString(), QStringLiteral("1"));
        QCOMPARE(spalte("MAILTLS").toString(), QStringLiteral("0"));
        // An old clear password is sealed on the next save.
        QVERIFY(SecretBox::isSealed(spalte("MAILPASSWORD").toString()));
        QCOMPARE(SecretBox::open(spalte("MAILPASSWORD").toString()), QStringLiteral("alt klar"));
    }

    void cancelSavesNothing()
    {
        TFormOptionen d;
        d.show();
        tippe(d.ESMTPServer, QStringLiteral("anders.example.test"));
        d.MemoText->clear();
        QTest::mouseClick(d.BitBtnAbbrechen, Qt::LeftButton);
        QCOMPARE(d.result(), int(mrCancel));
        // Cancel writes nothing: the server stays null and the six seeded text rows stay.
        QVERIFY(spalte("MAILSERVER").isNull());
        QCOMPARE(meldetext().size(), 6);
    }

    // Each row starts from a TLS index, types a port character by character and expects an index.
    // 465 selects SSL (2), 587 selects TLS (1), and other ports keep the choice. "4650" passes
    // through "465", which already switched to SSL, and "4a6b5" ends as "465" because letters are
    // refused.
    void portChoosesTls_data()
    {
        QTest::addColumn<int>("vorher");
        QTest::addColumn<QString>("port");
        QTest::addColumn<int>("nachher");
        QTest::newRow("465 selects SSL") << 0 << "465" << 2;
        QTest::newRow("587 selects TLS") << 3 << "587" << 1;
        QTest::newRow("25 leaves keine") << 0 << "25" << 0;
        QTest::newRow("25 leaves Automatisch") << 3 << "25" << 3;
        QTest::newRow("2525 leaves TLS") << 1 << "2525" << 1;
        QTest::newRow("4650 keeps what 465 chose") << 0 << "4650" << 2;
        QTest::newRow("letters are not typed") << 0 << "4a6b5" << 2;
    }
    void portChoosesTls()
    {
        QFETCH(int, vorher);
        QFETCH(QString, port);
        QFETCH(int, nachher);
        TFormOptionen d;
        d.show();
        waehle(d.RGTLS, vorher);
        tippe(d.EPort, port);
        QCOMPARE(d.RGTLS->itemIndex(), nachher);
        // The port field holds at most five characters.
        QVERIFY(d.EPort->text().size() <= 5);
        // TLSFuerPort is the same rule without the dialog: port and current index in, new index
        // out.
        QCOMPARE(TFormOptionen::TLSFuerPort(QStringLiteral("465"), 0), 2);
        QCOMPARE(TFormOptionen::TLSFuerPort(QStringLiteral("587"), 2), 1);
        QCOMPARE(TFormOptionen::TLSFuerPort(QStringLiteral("25"), 3), 3);
    }

    // Letters and the dash are dropped and the rest is cut at five digits: "12a3-4567" gives
    // 1234567, kept as "12345". "9x87654" likewise ends as "98765".
    void portDigitsOnly()
    {
        TFormOptionen d;
        d.show();
        tippe(d.EPort, QStringLiteral("12a3-4567"));
        QCOMPARE(d.EPort->text(), QStringLiteral("12345"));
        tippe(d.EIndirektNummer, QStringLiteral("9x87654"));
        QCOMPARE(d.EIndirektNummer->text(), QStringLiteral("98765"));
    }

    // Blanks count as empty for server and password. With the relay flag the button is enabled
    // whatever is typed, and server, user and password are locked.
    void testButtonEnabled_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("benutzer");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("kennwort");
        QTest::addColumn<bool>("brakel");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("all filled") << "smtp.example.test" << "u" << "25" << "pw" << false << true;
        QTest::newRow("password empty") << "smtp.example.test" << "u" << "25" << "" << false << false;
        QTest::newRow("password blank") << "smtp.example.test" << "u" << "25" << "   " << false << false;
        QTest::newRow("server empty") << "" << "u" << "25" << "pw" << false << false;
        QTest::newRow("server blank") << "  " << "u" << "25" << "pw" << false << false;
        QTest::newRow("user empty") << "smtp.example.test" << "" << "25" << "pw" << false << false;
        QTest::newRow("port empty") << "smtp.example.test" << "u" << "" << "pw" << false << false;
        QTest::newRow("all empty") << "" << "" << "" << "" << false << false;
        QTest::newRow("relay account, all empty") << "" << "" << "" << "" << true << true;
        QTest::newRow("relay account, all filled") << "smtp.example.test" << "u" << "25" << "pw" << true << true;
    }
    void testButtonEnabled()
    {
        QFETCH(QString, server);
        QFETCH(QString, benutzer);
        QFETCH(QString, port);
        QFETCH(QString, kennwort);
        QFETCH(bool, brakel);
        QFETCH(bool, enabled);
        // The relay flag is set in the database before the dialog opens, since the dialog has no
        // visible control for it.
        VarnoTest::exec(db(), QStringLiteral("update optionen set mailbrakel=?"),
                        {brakel ? QStringLiteral("1") : QStringLiteral("0")});
        TFormOptionen d;
        d.show();
        tippe(d.ESMTPServer, server);
        tippe(d.EBenutzer, benutzer);
        tippe(d.EPort, port);
        tippe(d.EKennwort, kennwort);
        QCOMPARE(d.BitBtnTestmail->isEnabled(), enabled);
        QCOMPARE(d.ESMTPServer->isEnabled(), !brakel);
        QCOMPARE(d.EBenutzer->isEnabled(), !brakel);
        QCOMPARE(d.EKennwort->isEnabled(), !brakel);
        QCOMPARE(d.CBMailBrakel->isChecked(), brakel);
    }

    void testButtonAfterLoad()
    {
        // A loaded password that opens here enables the button without any typing.
        setzeMailKonto(QStringLiteral("127.0.0.1"), QStringLiteral("25"), 0, QStringLiteral("u"), QStringLiteral("pw"));
        TFormOptionen d;
        d.show();
        QVERIFY(d.BitBtnTestmail->isEnabled());
        // Deleting the password by keys disables it again.
        d.EKennwort->end(false);
        QTest::keyClick(d.EKennwort, Qt::Key_Backspace);
        QVERIFY(d.BitBtnTestmail->isEnabled());
        QTest::keyClick(d.EKennwort, Qt::Key_Backspace);
        QVERIFY(!d.BitBtnTestmail->isEnabled());
    }

    // A closing line break adds no row, empty lines in between are kept, and an empty memo stores
    // none.
    void memoText_data()
    {
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("three lines") << "a\nb\nc" << QStringList{"1:a", "2:b", "3:c"};
        QTest::newRow("closing line break") << "a\nb\nc\n" << QStringList{"1:a", "2:b", "3:c"};
        QTest::newRow("empty lines kept") << "a\n\n\nb" << QStringList{"1:a", "2:", "3:", "4:b"};
        QTest::newRow("empty memo") << "" << QStringList{};
        QTest::newRow("umlauts") << "Grüße aus Köln" << QStringList{"1:Grüße aus Köln"};
    }
    void memoText()
    {
        QFETCH(QString, memo);
        QFETCH(QStringList, rows);
        TFormOptionen d;
        d.show();
        d.MemoText->setPlainText(memo);
        QTest::mouseClick(d.BitBtnOK, Qt::LeftButton);
        QCOMPARE(d.result(), int(mrOk));
        QCOMPARE(meldetext(), rows);
    }

    // A line the table cannot hold: nothing is saved, the old text stays,
    // the user is told, and the dialog keeps the edits.
    void failedSaveKeepsOldText()
    {
        const QStringList vorher = meldetext();
        TFormOptionen d;
        d.show();
        tippe(d.ESMTPServer, QStringLiteral("neu.example.test"));
        // A 1500-character line exceeds what the message text column holds, so the save fails
        // after the server field was also changed.
        d.MemoText->setPlainText(QStringLiteral("kurz\n") + QString(1500, QLatin1Char('x')));
        QTest::mouseClick(d.BitBtnOK, Qt::LeftButton);
        // The dialog does not close with OK, and exactly one message reports the failure.
        QVERIFY(d.result() != int(mrOk));
        QCOMPARE(meldungen.size(), 1);
        QCOMPARE(meldungen.first().caption, QStringLiteral("Optionen - Meldung"));
        QVERIFY(meldungen.first().text.startsWith(QStringLiteral("Optionen wurden NICHT gespeichert!!!")));
        // The old text rows remain and MAILSERVER stays null, so the options and the text fail
        // together.
        QCOMPARE(meldetext(), vorher);
        QVERIFY(spalte("MAILSERVER").isNull());
        // The user's edit is still in the field.
        QCOMPARE(d.ESMTPServer->text(), QStringLiteral("neu.example.test"));
    }

    void helpButton()
    {
        TFormOptionen d;
        d.show();
        QTest::mouseClick(d.BitBtnHilfe, Qt::LeftButton);
        // Without varno.pdf in g_Ordner the button reports the missing path; once the file exists,
        // the next click opens it through the url seam, once.
        QCOMPARE(meldungen.size(), 1);
        QCOMPARE(meldungen.first().text, g_Ordner + QStringLiteral("varno.pdf ist NICHT vorhanden !!!"));
        QFile f(g_Ordner + QStringLiteral("varno.pdf"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QTest::mouseClick(d.BitBtnHilfe, Qt::LeftButton);
        QCOMPARE(seams.callsOf(QStringLiteral("url")).size(), 1);
    }

    void noInternet()
    {
        setzeMailKonto(QStringLiteral("127.0.0.1"), QStringLiteral("25"), 0, QStringLiteral("u"), QStringLiteral("pw"));
        // The echo check times out, so the mail test ends with the internet message after a single
        // echo to Endpoints::echoHost().
        seams.echoAnswer.status = EchoResult::Timeout;
        TFormOptionen d;
        d.show();
        QTest::mouseClick(d.BitBtnTestmail, Qt::LeftButton);
        QCOMPARE(meldungen.size(), 1);
        QCOMPARE(meldungen.first().caption, QStringLiteral("Internet - Meldung"));
        QCOMPARE(meldungen.first().text, QStringLiteral("Keine Internetverbindung vorhanden!!!"));
        const auto echos = seams.callsOf(QStringLiteral("echo"));
        QCOMPARE(echos.size(), 1);
        QCOMPARE(echos.first().what, Endpoints::echoHost());
    }

    // server picks the peer's mode ("starttls", "implicit" or "plain"), and an empty value starts
    // none. tls is the RGTLS index.
    void mailTest_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<bool>("auth");
        QTest::addColumn<QString>("cert");
        QTest::addColumn<int>("tls");
        QTest::addColumn<QString>("kennwort");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("grund"); // the reason a failure names
        const QString pw = QString::fromUtf8(SmtpPeer::kPassword);
        QTest::newRow("STARTTLS, right password") << "starttls" << true << "server" << 1 << pw << true << "";
        QTest::newRow("implicit, right password") << "implicit" << true << "server" << 2 << pw << true << "";
        // "keine" with a login: STARTTLS is still required, so a plain server gets no password.
        QTest::newRow("keine, plain server: refused") << "plain" << true << "server" << 0 << pw << false
                                                      << "bietet kein STARTTLS an";
        QTest::newRow("keine, STARTTLS server") << "starttls" << true << "server" << 0 << pw << true << "";
        QTest::newRow("Automatisch on STARTTLS") << "starttls" << true << "server" << 3 << pw << true << "";
        QTest::newRow("wrong password") << "starttls" << true << "server" << 1 << "falsch" << false
                                        << "Anmeldung an 127.0.0.1:";
        QTest::newRow("server offers no AUTH") << "starttls" << false << "server" << 1 << pw << false
                                               << "hat das Konto nicht angemeldet";
        QTest::newRow("TLS asked, server without STARTTLS") << "plain" << true << "server" << 1 << pw << false
                                                            << "bietet kein STARTTLS an";
        QTest::newRow("untrusted certificate") << "implicit" << true << "untrusted" << 2 << pw << false
                                               << "Zertifikat nicht vertrauenswürdig";
        QTest::newRow("nothing listens") << "" << true << "server" << 0 << pw << false << "Verbindung abgewiesen";
    }
    void mailTest()
    {
        QFETCH(QString, server);
        QFETCH(bool, auth);
        QFETCH(QString, cert);
        QFETCH(int, tls);
        QFETCH(QString, kennwort);
        QFETCH(bool, ok);
        QFETCH(QString, grund);
        SmtpPeer peer;
        // closedPort serves the row without a server; a started peer replaces it with its own
        // port.
        int port = SmtpPeer::closedPort();
        if (!server.isEmpty()) {
            QVERIFY(peer.start(server, auth, cert));
            port = peer.port;
        }
        // The echo answers, so the test goes on to the SMTP connection.
        seams.echoAnswer.status = EchoResult::Reply;
        TFormOptionen d;
        d.show();
        tippe(d.ESMTPServer, QStringLiteral("127.0.0.1"));
        tippe(d.EPort, QString::number(port));
        waehle(d.RGTLS, tls);
        tippe(d.EBenutzer, QString::fromUtf8(SmtpPeer::kUser));
        tippe(d.EKennwort, kennwort);
        // All fields are filled, so the button must be enabled before the click.
        QVERIFY(d.BitBtnTestmail->isEnabled());
        QTest::mouseClick(d.BitBtnTestmail, Qt::LeftButton);
        QCOMPARE(meldungen.size(), 1);
        QCOMPARE(meldungen.first().caption, QStringLiteral("Test Mail - Meldung"));
        if (ok) {
            QCOMPARE(meldungen.first().text, QStringLiteral("Test Mail-Verbindung OK!!!"));
        } else {
            const QString text = meldungen.first().text;
            // A failure starts with the fixed headline and a line break, contains the reason, and
            // never repeats the typed password.
            QVERIFY2(text.startsWith(QStringLiteral("Test Mail-Verbindung NICHT OK!!!\n")) && text.contains(grund),
                     qPrintable(text));
            QVERIFY2(!text.contains(kennwort), qPrintable(text));
        }
        // The message's button reads "OK" on success only.
        QCOMPARE(meldungen.first().okKnopf, ok);
        // Red for the failure only.
        QCOMPARE(seams.callsOf(QStringLiteral("modal")).first().farbe,
                 ok ? QStringLiteral("#000000") : QStringLiteral("#ff0000"));
        // The dialog stays as it was: no new activation, edits kept, nothing saved.
        QCOMPARE(d.EPort->text(), QString::number(port));
        QCOMPARE(d.EKennwort->text(), kennwort);
        // MAILPORT keeps the seeded "587", because testing saves nothing.
        QCOMPARE(spalte("MAILPORT").toString(), QStringLiteral("587"));
    }

    // A server that takes the connection and never says a word: the test
    // shows the wait cursor while the window goes on, gives up after its
    // limit and says why.
    void mailTestStillerServer()
    {
        // Accepts connections but never writes, so the client waits for a greeting that never
        // comes.
        QTcpServer still;
        QVERIFY(still.listen(QHostAddress::LocalHost, 0));
        QList<QTcpSocket *> verbindungen;
        int cursor = -1;
        // The cursor is sampled when the connection arrives, during the test. It stays -1 if no
        // connection came and becomes -2 if no override cursor was set.
        connect(&still, &QTcpServer::newConnection, &still, [&] {
            while (QTcpSocket *s = still.nextPendingConnection())
                verbindungen << s; // held open, never answered
            cursor = QApplication::overrideCursor() ? int(QApplication::overrideCursor()->shape()) : -2;
        });
        seams.echoAnswer.status = EchoResult::Reply;
        // A 1.5 s limit keeps the case short. The click returns only after the whole test, and the
        // limit is then set to 20000.
        SmtpClient::setTestTimeout(1500);
        TFormOptionen d;
        d.show();
        tippe(d.ESMTPServer, QStringLiteral("127.0.0.1"));
        tippe(d.EPort, QString::number(still.serverPort()));
        waehle(d.RGTLS, 1);
        tippe(d.EBenutzer, QString::fromUtf8(SmtpPeer::kUser));
        tippe(d.EKennwort, QString::fromUtf8(SmtpPeer::kPassword));
        QTest::mouseClick(d.BitBtnTestmail, Qt::LeftButton);
        SmtpClient::setTestTimeout(20000);
        QCOMPARE(cursor, int(Qt::WaitCursor)); // the connection came in while the test waited
        // Once the test is over, the override cursor is gone.
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(meldungen.size(), 1);
        QCOMPARE(meldungen.first().caption, QStringLiteral("Test Mail - Meldung"));
        // The message names host, port and "keine Antwort".
        QCOMPARE(meldungen.first().text, QStringLiteral("Test Mail-Verbindung NICHT OK!!!\n"
                                                        "Verbindung zu 127.0.0.1:%1 fehlgeschlagen: keine Antwort")
                                             .arg(still.serverPort()));
    }

    // The relay account: its host, user, password, port and encryption come
    // from the settings; the user's fields do not matter.
    void mailTestRelay()
    {
        SmtpPeer peer;
        QVERIFY(peer.start(QStringLiteral("starttls"), true));
        // The relay settings live in the "Endpunkte" group; defaults holds the values they are
        // reset to afterwards.
        const QString g = QStringLiteral("Endpunkte");
        const QStringList keys{"RelayHost", "RelayPort", "RelayBenutzer", "RelayKennwort"};
        const QStringList defaults{Endpoints::relayHost(), QStringLiteral("25"), Endpoints::relayUser(),
                                   Endpoints::relayPassword()};
        SettingsStore::setGroupValue(g, QStringLiteral("RelayHost"), QStringLiteral("127.0.0.1"));
        SettingsStore::setGroupValue(g, QStringLiteral("RelayPort"), QString::number(peer.port));
        SettingsStore::setGroupValue(g, QStringLiteral("RelayBenutzer"), QString::fromUtf8(SmtpPeer::kUser));
        SettingsStore::setGroupValue(g, QStringLiteral("RelayKennwort"), QString::fromUtf8(SmtpPeer::kPassword));
        // The stored account points to another host, port 465, SSL and other credentials, with the
        // relay flag set; the test passes only if all of that is ignored.
        setzeMailKonto(QStringLiteral("192.0.2.1"), QStringLiteral("465"), 2, QStringLiteral("x"), QStringLiteral("y"),
                       QStringLiteral("1"));
        seams.echoAnswer.status = EchoResult::Reply;
        TFormOptionen d;
        d.show();
        QVERIFY(d.BitBtnTestmail->isEnabled());
        QTest::mouseClick(d.BitBtnTestmail, Qt::LeftButton);
        // Wrong relay password: refused.
        SettingsStore::setGroupValue(g, QStringLiteral("RelayKennwort"), QStringLiteral("falsch12"));
        QTest::mouseClick(d.BitBtnTestmail, Qt::LeftButton);
        // Reset before the checks, because a failing QCOMPARE returns and would leave the store
        // changed for later tests.
        for (int i = 0; i < keys.size(); ++i)
            SettingsStore::setGroupValue(g, keys.at(i), defaults.at(i));
        // Two messages: success with the right relay password, then a refused login at 127.0.0.1.
        QCOMPARE(meldungen.size(), 2);
        QCOMPARE(meldungen.at(0).text, QStringLiteral("Test Mail-Verbindung OK!!!"));
        QVERIFY2(meldungen.at(1).text.startsWith(QStringLiteral("Test Mail-Verbindung NICHT OK!!!\nAnmeldung an 127.0.0.1:")),
                 qPrintable(meldungen.at(1).text));
    }
};

VARNO_TEST_MAIN(TestOptionen)
#include "tst_optionen.moc"
