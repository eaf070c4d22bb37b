// The score-sheet editor on the Firebird server behind a relay: the line
// breaks after the commit was sent. The editor says the outcome is unknown,
// looks after reconnecting, and a following OK is not taken for another
// user's change.
#include "varnotest.h"

#include "core/varnodatmodib.h"
#include "core/vnfehler.h"
#include "dbrelay.h"
#include "platform/dbbind.h"
#include "platform/dbconnect.h"
#include "platform/seams.h"
#include "platform/settingsstore.h"
#include "platform/transaction.h"
#include "scoresheets/vnweboeinfueg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>

class TestUngewiss : public QObject
{
    Q_OBJECT

    RecordingSeams seams;
    QStringList messages;
    quint16 serverPort = 0;
    std::unique_ptr<DbRelay> relay;
    std::unique_ptr<TDMVarnoIB> dm;
    QString datei;
    QSqlDatabase direkt; // straight to the server, past the relay

    QString ort(const QString &webo)
    {
        return VarnoTest::scalar(direkt, QStringLiteral("select ort from wertungsbogen where webo_id=?"), {DbBind::key(webo)})
            .toString();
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
        DbConnect::setTimeouts(3000, 3000);
        DbConnect::setAnswerLimit(2000);
        Seams::install(&seams);
        seams.onModal = [this](QDialog *d) {
            if (auto *f = qobject_cast<TFormFehler *>(d))
                messages << f->LFehler->text();
            return int(mrCancel);
        };
    }

    void init()
    {
        messages.clear();
        const QString dir = VarnoTest::makeProgramFolder(true, false);
        g_Ordner = dir;
        datei = dir + QStringLiteral("varno.gdb");
        relay = std::make_unique<DbRelay>(DbRelay::Weiter, serverPort);
        const quint16 port = relay->starte();
        g_DBModus = QStringLiteral("1");
        g_IPAdresse = QStringLiteral("127.0.0.1/%1").arg(port);
        g_Datenbank = datei;
        dm = std::make_unique<TDMVarnoIB>();
        QString err;
        QVERIFY2(dm->VerbindeVarno(&err), qPrintable(err));
        // Not through the program's open: its watch would cut this line too
        // while the program waits for the lost answer.
        direkt = DbConnect::connection(QStringLiteral("direkt"));
        direkt.setDatabaseName(QStringLiteral("127.0.0.1/%1:%2").arg(serverPort).arg(datei));
        direkt.setUserName(SettingsStore::dbUser());
        direkt.setPassword(SettingsStore::dbPassword());
        QVERIFY2(direkt.open(), qPrintable(direkt.lastError().text()));
    }

    void cleanup()
    {
        TransactionGuard::beforeCommit() = nullptr;
        dm.reset();
        relay.reset();
        direkt.close();
    }

    void cleanupTestCase() { Seams::install(nullptr); }

    // The answer of the commit is lost (the change is in) or the commit
    // itself never arrives (it is not); the server is out of reach at first.
    void antwortVerloren_data()
    {
        QTest::addColumn<int>("art");
        QTest::addColumn<bool>("drin");
        QTest::newRow("Antwort verloren") << int(DbRelay::AntwortenVerlieren) << true;
        QTest::newRow("Commit nicht angekommen") << int(DbRelay::Frieren) << false;
    }
    void antwortVerloren()
    {
        QFETCH(int, art);
        QFETCH(bool, drin);
        VarnoTest::exec(direkt, QStringLiteral("insert into wertungsbogen (weboname, aktuell, jahr, aufgestellt, ort) "
                                               "values ('Ungewiss', '1', ?, '0,00', 'Alt')"),
                        {DbBind::date(QStringLiteral("01.01.2025"))});
        const QString webo = VarnoTest::scalar(direkt, QStringLiteral("select webo_id from wertungsbogen where weboname='Ungewiss'")).toString();

        TFormWeboEinfueg f;
        f.Speichern = QStringLiteral("Ändern");
        f.Webo = webo;
        f.show();
        QCOMPARE(f.EOrt->text(), QStringLiteral("Alt"));
        f.EOrt->setText(QStringLiteral("Neu"));
        TransactionGuard::beforeCommit() = [&] {
            relay->setArt(DbRelay::Art(art));
            TransactionGuard::beforeCommit() = nullptr;
        };
        QTest::mouseClick(f.BitBtnOK, Qt::LeftButton);
        QVERIFY(f.isVisible());
        QString alle = messages.join(QLatin1Char('|'));
        QVERIFY2(alle.contains(QStringLiteral("Ob er gespeichert wurde, ist unbekannt")), qPrintable(alle));
        QVERIFY2(!alle.contains(QStringLiteral("NICHT gespeichert")), qPrintable(alle));
        QCOMPARE(ort(webo), drin ? QStringLiteral("Neu") : QStringLiteral("Alt"));

        // The server is back: the next OK looks first and tells the truth.
        relay->setArt(DbRelay::Weiter);
        messages.clear();
        QTest::mouseClick(f.BitBtnOK, Qt::LeftButton);
        alle = messages.join(QLatin1Char('|'));
        QVERIFY2(!alle.contains(QStringLiteral("anderen Benutzer")), qPrintable(alle));
        if (drin) {
            QVERIFY2(alle.contains(QStringLiteral("Der Starter IST gespeichert")), qPrintable(alle));
            QVERIFY(!f.isVisible());
            QCOMPARE(f.result(), int(mrOk));
            QCOMPARE(f.GespeicherterWebo, webo);
        } else {
            QVERIFY2(alle.contains(QStringLiteral("Der Starter wurde NICHT gespeichert")), qPrintable(alle));
            QVERIFY(f.isVisible());
            messages.clear();
            QTest::mouseClick(f.BitBtnOK, Qt::LeftButton);
            QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('|'))));
            QCOMPARE(f.result(), int(mrOk));
            QCOMPARE(ort(webo), QStringLiteral("Neu"));
        }
    }
};

VARNO_TEST_MAIN(TestUngewiss)
#include "tst_ungewiss.moc"
