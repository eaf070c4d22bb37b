// The main window on the Firebird server through a relay that can cut or
// freeze the line in the middle of a session: the next action reconnects once,
// a failed reconnect and a server that stopped answering are told in German.
#include "app/varno.h"
#include "core/varnodatmodib.h"
#include "platform/radiogroup.h"
#include "dbrelay.h"
#include "platform/dbconnect.h"
#include "platform/seams.h"
#include "platform/settingsstore.h"
#include "varnotest.h"

#include <QDir>
#include <QFile>
#include <QSqlError>

class TstVerbindung : public QObject
{
    Q_OBJECT

    RecordingSeams seams;
    quint16 serverPort = 0;
    std::unique_ptr<DbRelay> relay;
    std::unique_ptr<TDMVarnoIB> dm;
    std::unique_ptr<TFormVarno50> w;

    QStringList meldungen() const
    {
        QStringList r;
        for (const auto &c : seams.calls)
            if (c.kind == QLatin1String("modal"))
                r << c.detail.value(1);
        return r;
    }

    // One action of the user: the list switches between current and all sheets
    // and every list of the window is read again.
    bool aktion()
    {
        w->RGStarter->setItemIndex(w->RGStarter->itemIndex() == 0 ? 1 : 0);
        return !w->IBQWeboAuswahl->lastError().isValid() && w->IBQDisziGeschlecht->rowCount() > 0;
    }

private slots:
    void initTestCase()
    {
        const QString server = VarnoTest::serverAddress();
        if (server.isEmpty())
            QSKIP("kein Firebird-Server (VARNO_TEST_FBSERVER)");
        serverPort = quint16(server.section(QLatin1Char(':'), 1).toInt());
        if (serverPort == 0)
            serverPort = 3050;
        const QString rt = VarnoTest::scratchDir() + QStringLiteral("/runtime");
        QDir().mkpath(rt);
        QFile::setPermissions(rt, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", rt.toLocal8Bit());
    }

    // Limits a loaded machine never reaches while the relay passes data on.
    static void langeFristen()
    {
        DbConnect::setTimeouts(120000, 120000);
        DbConnect::setAnswerLimit(120000);
    }

    void init()
    {
        langeFristen();
        seams = RecordingSeams();
        seams.echoAnswer.status = EchoResult::Timeout;
        Seams::install(&seams);
        VarnoTest::makeProgramFolder();
        relay = std::make_unique<DbRelay>(DbRelay::Weiter, serverPort);
        const quint16 port = relay->starte();
        SettingsStore::setGroupValue(QStringLiteral("Endpunkte"), QStringLiteral("EchoHost"), QStringLiteral("127.0.0.1"));
        SettingsStore::setValue(QStringLiteral("DBModus"), QStringLiteral("1"));
        SettingsStore::setValue(QStringLiteral("IP-Adresse"), QStringLiteral("127.0.0.1/%1").arg(port));
        dm = std::make_unique<TDMVarnoIB>();
        w = std::make_unique<TFormVarno50>();
        w->Parameter.clear();
        w->FormActivate();
        QVERIFY(!seams.endRequested());
        QCOMPARE(meldungen(), QStringList());
        QVERIFY(aktion());
    }

    void cleanup()
    {
        w.reset();
        dm.reset();
        relay.reset();
        Seams::install(nullptr);
    }

    // The line is reset between two actions; the server is back or still gone.
    void zurueckgesetzt_data()
    {
        QTest::addColumn<bool>("serverDa");
        QTest::newRow("Server wieder erreichbar") << true;
        QTest::newRow("Server nicht erreichbar") << false;
    }
    void zurueckgesetzt()
    {
        QFETCH(bool, serverDa);
        if (!serverDa)
            relay->setArt(DbRelay::Trennen);
        relay->trenneAlle();
        QTRY_VERIFY_WITH_TIMEOUT(dm->VerbindungUnterbrochen(), 120000);
        if (serverDa) {
            QVERIFY(aktion());
            QCOMPARE(meldungen(), QStringList());
            return;
        }
        // One attempt and one message for the whole action, however many
        // statements it runs.
        QVERIFY(!aktion());
        const QStringList m = meldungen();
        QCOMPARE(m.size(), 1);
        QVERIFY2(m.first().contains(QStringLiteral("konnte nicht wiederhergestellt werden")), qPrintable(m.first()));
        QVERIFY2(m.first().contains(QStringLiteral("getrennt")), qPrintable(m.first()));
        // Each later action tries again; once the server is back it works.
        relay->setArt(DbRelay::Weiter);
        QTRY_VERIFY_WITH_TIMEOUT(dm->VerbindungUnterbrochen(), 120000);
        QVERIFY(aktion());
        QCOMPARE(meldungen().size(), 1);
    }

    // The server stops answering in the middle of an action: the window is
    // free again with a German message, and the next action reconnects.
    void eingefroren()
    {
        // Short limits only now: a frozen relay never answers.
        DbConnect::setTimeouts(3000, 3000);
        DbConnect::setAnswerLimit(2000);
        relay->setArt(DbRelay::Frieren);
        QVERIFY(!aktion());
        QTRY_VERIFY_WITH_TIMEOUT(!meldungen().isEmpty(), 120000);
        const QStringList m = meldungen();
        QCOMPARE(m.size(), 1);
        QVERIFY2(m.first().contains(QStringLiteral("antwortet nicht mehr")), qPrintable(m.first()));
        relay->setArt(DbRelay::Weiter);
        langeFristen();
        QTRY_VERIFY_WITH_TIMEOUT(dm->VerbindungUnterbrochen(), 120000);
        QVERIFY(aktion());
        QCOMPARE(meldungen().size(), 1);
    }
};

VARNO_TEST_MAIN(TstVerbindung)
#include "tst_verbindung.moc"
