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
#include "platform/lookupcombo.h"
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

    // OK, with the line breaking as the commit is sent; the messages.
    QString okOhneAntwort(TFormWeboEinfueg &f, DbRelay::Art art)
    {
        TransactionGuard::beforeCommit() = [this, art] {
            relay->setArt(art);
            TransactionGuard::beforeCommit() = nullptr;
        };
        QTest::mouseClick(f.BitBtnOK, Qt::LeftButton);
        if (!f.isVisible())
            return QStringLiteral("(der Dialog wurde geschlossen)");
        return messages.join(QLatin1Char('|'));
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
        QString alle = okOhneAntwort(f, DbRelay::Art(art));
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

    // After the unknown outcome the user edits on while the server is still
    // out of reach: that OK says so and writes nothing. Once the server is
    // back, the next OK looks; a save that is in does not close the dialog
    // while it holds later edits: they stay changes of the stored row and the
    // OK after that writes them. A new sheet renamed meanwhile is not made twice.
    void spaeterGeaendert_data()
    {
        QTest::addColumn<QString>("modus");
        QTest::addColumn<int>("art");
        QTest::addColumn<bool>("drin");
        for (const char *modus : {"Ändern", "Einfügen"}) {
            QTest::addRow("%s, Antwort verloren", modus) << QString::fromUtf8(modus) << int(DbRelay::AntwortenVerlieren) << true;
            QTest::addRow("%s, Commit nicht angekommen", modus) << QString::fromUtf8(modus) << int(DbRelay::Frieren) << false;
        }
    }
    void spaeterGeaendert()
    {
        QFETCH(QString, modus);
        QFETCH(int, art);
        QFETCH(bool, drin);
        const bool neu = modus == QStringLiteral("Einfügen");
        static int n = 0;
        const QString name = QStringLiteral("Später %1").arg(++n);
        auto zahl = [&](const QString &weboname) {
            return VarnoTest::scalar(direkt, QStringLiteral("select count(*) from wertungsbogen where weboname=?"), {weboname}).toInt();
        };
        QString webo;
        if (!neu) {
            VarnoTest::exec(direkt, QStringLiteral("insert into wertungsbogen (weboname, aktuell, jahr, aufgestellt, ort, meldename) "
                                                   "values (?, '1', ?, '0,00', 'Alt', 'Meldung')"),
                            {name, DbBind::date(QStringLiteral("01.01.2025"))});
            webo = VarnoTest::scalar(direkt, QStringLiteral("select webo_id from wertungsbogen where weboname=?"), {name}).toString().trimmed();
        }

        TFormWeboEinfueg f;
        f.Speichern = modus;
        f.Webo = webo;
        f.show();
        if (neu) {
            f.EWeboName->setText(name);
            for (LookupCombo *c : {f.DBLookupComboBoxDiszi, f.DBLookupComboBoxGeschlecht}) {
                c->setCurrentIndex(0);
                emit c->closeUp();
            }
        }
        f.EOrt->setText(QStringLiteral("Neu"));
        QString alle = okOhneAntwort(f, DbRelay::Art(art));
        QVERIFY2(alle.contains(QStringLiteral("Ob er gespeichert wurde, ist unbekannt")), qPrintable(alle));

        // Later edits while the server cannot be reached yet.
        f.EMeldename->setText(QStringLiteral("Später"));
        const QString neuerName = name + QStringLiteral(" B");
        if (neu)
            f.EWeboName->setText(neuerName);
        relay->setArt(DbRelay::Trennen);
        messages.clear();
        QTest::mouseClick(f.BitBtnOK, Qt::LeftButton);
        alle = messages.join(QLatin1Char('|'));
        QVERIFY(f.isVisible());
        QVERIFY2(alle.contains(QStringLiteral("noch nicht wiederhergestellt")), qPrintable(alle));
        QVERIFY2(!alle.contains(QStringLiteral("IST gespeichert")), qPrintable(alle));
        QCOMPARE(zahl(name), neu && !drin ? 0 : 1);
        QCOMPARE(zahl(neuerName), 0);
        QCOMPARE(VarnoTest::scalar(direkt, QStringLiteral("select count(*) from wertungsbogen where meldename='Später'")).toInt(), 0);

        // The server is back: this OK looks and keeps the later edits as changes.
        relay->setArt(DbRelay::Weiter);
        messages.clear();
        QTest::mouseClick(f.BitBtnOK, Qt::LeftButton);
        alle = messages.join(QLatin1Char('|'));
        QVERIFY(f.isVisible());
        QVERIFY2(!alle.contains(QStringLiteral("IST gespeichert")), qPrintable(alle));
        QVERIFY2(!alle.contains(QStringLiteral("anderen Benutzer")), qPrintable(alle));
        QVERIFY2(alle.contains(drin ? QStringLiteral("Das letzte Speichern ist angekommen")
                                    : QStringLiteral("Der Starter wurde NICHT gespeichert")),
                 qPrintable(alle));
        QCOMPARE(f.EMeldename->text(), QStringLiteral("Später"));
        QCOMPARE(VarnoTest::scalar(direkt, QStringLiteral("select count(*) from wertungsbogen where meldename='Später'")).toInt(), 0);

        // And the next OK stores them, on one sheet.
        messages.clear();
        QTest::mouseClick(f.BitBtnOK, Qt::LeftButton);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('|'))));
        QVERIFY(!f.isVisible());
        QCOMPARE(f.result(), int(mrOk));
        const QString gespeichert = neu ? neuerName : name;
        QCOMPARE(zahl(gespeichert), 1);
        if (neu)
            QCOMPARE(zahl(name), 0);
        const QString id =
            VarnoTest::scalar(direkt, QStringLiteral("select webo_id from wertungsbogen where weboname=?"), {gespeichert}).toString().trimmed();
        QCOMPARE(f.GespeicherterWebo, id);
        QCOMPARE(ort(id), QStringLiteral("Neu"));
        QCOMPARE(VarnoTest::scalar(direkt, QStringLiteral("select meldename from wertungsbogen where webo_id=?"), {DbBind::key(id)})
                     .toString(),
                 QStringLiteral("Später"));
    }
};

VARNO_TEST_MAIN(TestUngewiss)
#include "tst_ungewiss.moc"
