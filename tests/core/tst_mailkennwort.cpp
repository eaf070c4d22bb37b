// Two installations (two settings stores with their own keys) on one server
// database: each logs in to the SMTP peer with the mail password after it was
// typed once on it, also after the upgrade from a clear-text password; no
// installation's OK in the options takes it from the other.
#include "varnotest.h"
#include "../peers/smtppeer.h"

#include "core/varnodatmodib.h"
#include "core/vnfehler.h"
#include "core/vnoptionen.h"
#include "platform/seams.h"
#include "platform/secretbox.h"
#include "platform/settingsstore.h"
#include "platform/smtpclient.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

class TestMailKennwort : public QObject
{
    Q_OBJECT

    RecordingSeams seams;
    std::unique_ptr<TDMVarnoIB> dm;
    SmtpPeer peer;
    QString datei;
    int lauf = 0; // fresh installations for every test function

    QString store(const QString &wer) { return VarnoTest::scratchDir() + QStringLiteral("/%1-%2.ini").arg(wer).arg(lauf); }

    // This process becomes the installation wer: its own settings store,
    // connected to the shared database (the start takes over what it can).
    void installation(const QString &wer)
    {
        dm.reset();
        qputenv("VARNO_REGISTRY", store(wer).toLocal8Bit());
        SmtpPeer::trustTestCa();
        dm = std::make_unique<TDMVarnoIB>();
        QString err;
        QVERIFY2(dm->VerbindeVarno(&err), qPrintable(err));
    }

    QString spalte(const char *c)
    {
        return VarnoTest::scalar(dm->IBDBVarno(), QStringLiteral("select %1 from optionen").arg(QLatin1String(c))).toString();
    }

    // Logs in as sending does: the account from the options row.
    bool anmelden()
    {
        bool kennwortOk = true;
        const SmtpAccount konto = SmtpAccount::fromOptions(spalte("MAILSERVER"), spalte("MAILPORT"), spalte("MAILUSER"),
                                                           spalte("MAILPASSWORD"), spalte("MAILTLS"),
                                                           spalte("MAILBRAKEL"), &kennwortOk);
        return kennwortOk && SmtpClient(konto).testLogin() == SmtpClient::Result::Ok;
    }

    // The user opens the options, types the password (or not) and presses OK.
    void optionenOk(const QString &kennwort = QString())
    {
        TFormOptionen d;
        d.show();
        if (!kennwort.isEmpty()) {
            d.EKennwort->clear();
            for (QChar ch : kennwort)
                QTest::sendKeyEvent(QTest::Click, d.EKennwort, Qt::Key_unknown, QString(ch), Qt::NoModifier);
            QCOMPARE(d.EKennwort->text(), kennwort);
        }
        QTest::mouseClick(d.BitBtnOK, Qt::LeftButton);
        QCOMPARE(d.result(), int(mrOk));
    }

private slots:
    void initTestCase()
    {
        const QString server = VarnoTest::serverAddress();
        if (server.isEmpty())
            QSKIP("kein Firebird-Server (VARNO_TEST_FBSERVER)");
        SmtpPeer::trustTestCa();
        SmtpClient::setTimeouts(30000, 60000);
        Seams::install(&seams);
        seams.onModal = [](QDialog *) { return int(mrCancel); };
        QVERIFY(peer.start(QStringLiteral("starttls"), true));
    }

    void init()
    {
        ++lauf;
        const QString dir = VarnoTest::makeProgramFolder(true, false);
        g_Ordner = dir;
        datei = dir + QStringLiteral("varno.gdb");
        g_DBModus = QStringLiteral("1");
        g_IPAdresse = VarnoTest::serverAddress().section(QLatin1Char(':'), 0, 0) + QLatin1Char('/')
                      + VarnoTest::serverAddress().section(QLatin1Char(':'), 1, 1);
        g_Datenbank = datei;
    }

    void cleanup() { dm.reset(); }
    void cleanupTestCase() { Seams::install(nullptr); }

    // The database held the password of an older version in clear: both
    // installations go on sending whoever presses OK in the options first.
    void nachUpgradeKlartext()
    {
        installation(QStringLiteral("A"));
        VarnoTest::exec(dm->IBDBVarno(), QStringLiteral("update optionen set mailserver='127.0.0.1', mailport=?, mailtls='1', "
                                                        "mailuser=?, mailpassword=?, mailbrakel='0'"),
                        {QString::number(peer.port), QString::fromUtf8(SmtpPeer::kUser), QString::fromUtf8(SmtpPeer::kPassword)});
        installation(QStringLiteral("A"));
        installation(QStringLiteral("B"));
        installation(QStringLiteral("A"));
        optionenOk();
        // Not in clear any more, in the database nor in A's store.
        QVERIFY(SecretBox::isSealed(spalte("MAILPASSWORD")));
        QVERIFY(anmelden());
        installation(QStringLiteral("B"));
        QVERIFY(anmelden());
        optionenOk();
        installation(QStringLiteral("A"));
        QVERIFY(anmelden());
        for (const QString &wer : {QStringLiteral("A"), QStringLiteral("B")}) {
            QFile f(store(wer));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY(!f.readAll().contains("Geheim-W"));
        }
    }

    // A's copy is older than the database's value: an installation of the
    // older version pressed OK with a new password (in clear). A takes it
    // over when it connects, so it still sends after another installation's
    // OK has sealed that password under its own key.
    void veralteteKopie()
    {
        installation(QStringLiteral("A"));
        VarnoTest::exec(dm->IBDBVarno(), QStringLiteral("update optionen set mailserver='127.0.0.1', mailport=?, mailtls='1', "
                                                        "mailuser=?, mailpassword='altes-Kennwort', mailbrakel='0'"),
                        {QString::number(peer.port), QString::fromUtf8(SmtpPeer::kUser)});
        installation(QStringLiteral("A"));
        QVERIFY(!anmelden()); // the old password: A's copy holds it now
        VarnoTest::exec(dm->IBDBVarno(), QStringLiteral("update optionen set mailpassword=?"),
                        {QString::fromUtf8(SmtpPeer::kPassword)});
        installation(QStringLiteral("A")); // connecting only
        installation(QStringLiteral("B"));
        optionenOk();
        QVERIFY(SecretBox::isSealed(spalte("MAILPASSWORD")));
        QVERIFY(anmelden());
        installation(QStringLiteral("A"));
        QVERIFY(anmelden());
    }

    // A new password typed on A; B never had it, is told so and types it
    // once; from then on both send, whatever the other's OK seals.
    void einmalGetippt()
    {
        const QString kennwort = QString::fromUtf8(SmtpPeer::kPassword);
        installation(QStringLiteral("A"));
        VarnoTest::exec(dm->IBDBVarno(), QStringLiteral("update optionen set mailserver='127.0.0.1', mailport=?, mailtls='1', "
                                                        "mailuser=?, mailpassword=null, mailbrakel='0'"),
                        {QString::number(peer.port), QString::fromUtf8(SmtpPeer::kUser)});
        optionenOk(kennwort);
        QVERIFY(anmelden());
        installation(QStringLiteral("B"));
        QVERIFY(!anmelden());
        {
            TFormOptionen d;
            d.show();
            QCOMPARE(d.EKennwort->text(), QString());
            QCOMPARE(d.EKennwort->placeholderText(), QStringLiteral("auf diesem PC noch nicht eingegeben"));
        }
        optionenOk(kennwort);
        QVERIFY(anmelden());
        installation(QStringLiteral("A"));
        QVERIFY(anmelden());
        optionenOk();
        installation(QStringLiteral("B"));
        QVERIFY(anmelden());
    }
};

VARNO_TEST_MAIN(TestMailKennwort)
#include "tst_mailkennwort.moc"
