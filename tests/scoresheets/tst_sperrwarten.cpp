// A row that another client holds: every transaction of the program, also
// those the Qt driver starts, waits for it only a few seconds, well within
// the answer limit of the server line. Two clients on the Firebird server:
// the program, and isql-fb in a process of its own holding the row in an
// open transaction until it is told to commit or roll back.
#include "andererclient.h"
#include "varnotest.h"

#include "core/varnodatmodib.h"
#include "core/vnfehler.h"
#include "core/vnloeschabfrage.h"
#include "core/vnscrolldbgrid2.h"
#include "platform/dbbind.h"
#include "platform/dbconnect.h"
#include "platform/fbanweisung.h"
#include "platform/seams.h"
#include "platform/settingsstore.h"
#include "platform/transaction.h"
#include "scoresheets/trainingsliste.h"
#include "scoresheets/uebungsliste.h"
#include "scoresheets/vnadressen.h"
#include "scoresheets/vnadressenliste.h"
#include "scoresheets/vnuebungen.h"
#include "scoresheets/vnweboeinfueg.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QToolButton>

#include <optional>

namespace {
using Anderer = VarnoTest::AndererClient;

// The lock wait of the running transaction, as the server sees it.
const char *const Wartezeit = "select mon$lock_timeout from mon$transactions where mon$transaction_id = current_transaction";
}

class TestSperrwarten : public QObject
{
    Q_OBJECT

    RecordingSeams seams;
    QStringList messages;
    QStringList fragen;       // questions asked: caption|text
    QStringList andereDialoge; // every other modal dialog by class
    int antwort = mrNo;       // of the questions
    QVariant verbindung;      // the program's attachment on the server
    std::unique_ptr<TDMVarnoIB> dm;
    QString ziel; // the database through the server, for isql
    QSqlDatabase direkt;

    QSqlDatabase db() { return dm->IBDBVarno(); }

    // Lock waits of the program's attachment so far, from the server's
    // monitoring. A wait that ends because the other committed is counted
    // there twice, the second time together with the conflict it ends in.
    qint64 sperrWartungen()
    {
        return VarnoTest::scalar(direkt,
                                 QStringLiteral("select r.mon$record_waits - r.mon$record_conflicts from mon$attachments a "
                                                "join mon$record_stats r on r.mon$stat_id = a.mon$stat_id "
                                                "where a.mon$attachment_id = ?"),
                                 {verbindung})
            .toLongLong();
    }

    // The sheet's exercises as stored ("1001a:1 1002a:2") and its planned points.
    QString uebungsStand(const QString &webo)
    {
        QSqlQuery q(direkt);
        q.prepare(QStringLiteral("select u.nr, w.reihenfolge from webo_uebung w left join uebung u on "
                                 "u.uebung_id=w.uebung_id where w.webo_id=? order by w.reihenfolge, w.webo_uebung_id"));
        q.addBindValue(DbBind::key(webo));
        q.exec();
        QStringList out;
        while (q.next())
            out << q.value(0).toString().trimmed() + QLatin1Char(':') + q.value(1).toString();
        return out.join(QLatin1Char(' ')) + QStringLiteral(" | ") + spalte(webo, QStringLiteral("aufgestellt"));
    }

    QVariant person(const QString &id, const QString &c)
    {
        return VarnoTest::scalar(direkt, QStringLiteral("select %1 from person where person_id=?").arg(c), {DbBind::key(id)});
    }
    QString spalte(const QString &webo, const QString &c)
    {
        return VarnoTest::scalar(direkt, QStringLiteral("select %1 from wertungsbogen where webo_id=?").arg(c), {DbBind::key(webo)})
            .toString();
    }

    QString bogen(const QString &name)
    {
        VarnoTest::exec(direkt,
                        QStringLiteral("insert into wertungsbogen (weboname, diszi_id, geschlecht, jahr, aktuell, aufgestellt, ort, meldename) "
                                       "values (?, (select diszi_id from disziplin where text='1er Kunstradfahren Männer'), "
                                       "(select geschlecht_id from geschlecht where auspraegung='männlich'), ?, '1', '0,00', 'Altort', 'Meldung')"),
                        {name, QDate(2025, 1, 1)});
        return VarnoTest::scalar(direkt, QStringLiteral("select webo_id from wertungsbogen where weboname=?"), {name})
            .toString()
            .trimmed();
    }

    // The lock wait of a transaction begun each way on the connection.
    static int wartezeit(QSqlDatabase c, const QString &weg)
    {
        if (weg == QLatin1String("FbTransaktion")) {
            FbTransaktion tr(c);
            FbAnweisung a(tr);
            if (!a.prepare(QString::fromLatin1(Wartezeit)) || !a.exec() || !a.next())
                return -100;
            return a.value(0).toInt();
        }
        std::optional<TransactionGuard> tr;
        if (weg == QLatin1String("TransactionGuard"))
            tr.emplace(c);
        QSqlQuery q(c);
        if (!q.exec(QString::fromLatin1(Wartezeit)) || !q.next())
            return -100;
        return q.value(0).toInt();
    }

private slots:
    void initTestCase()
    {
        const QString server = VarnoTest::serverAddress();
        if (server.isEmpty())
            QSKIP("kein Firebird-Server (VARNO_TEST_FBSERVER)");
        DbConnect::setTimeouts(3000, 3000);
        Seams::install(&seams);
        seams.onModal = [this](QDialog *d) {
            if (auto *f = qobject_cast<TFormFehler *>(d)) {
                messages << d->windowTitle() + QLatin1Char('|') + f->LFehler->text();
                return int(mrCancel);
            }
            if (auto *q = qobject_cast<TFormLoeschAbfrage *>(d)) {
                fragen << d->windowTitle() + QLatin1Char('|') + q->LLoeschAbfrage->text();
                return antwort;
            }
            andereDialoge << QString::fromLatin1(d->metaObject()->className());
            return int(mrCancel);
        };
        const QString err = VarnoTest::programmAufServer(server, dm, ziel, direkt, verbindung);
        QVERIFY2(err.isEmpty(), qPrintable(err));
    }

    void init()
    {
        messages.clear();
        fragen.clear();
        andereDialoge.clear();
        antwort = mrNo;
        DbConnect::setAnswerLimit(30000);
    }

    void cleanupTestCase()
    {
        DbConnect::setAnswerLimit(30000);
        if (direkt.isValid())
            direkt.close();
        dm.reset();
        Seams::install(nullptr);
    }

    // Every way a transaction begins carries the lock wait: the driver's own
    // transaction of a single statement, an explicit one, and one over the
    // client library; on the embedded engine and on the server. The wait
    // follows a shorter answer limit of the line.
    void jedeTransaktion_data()
    {
        QTest::addColumn<bool>("server");
        QTest::addColumn<QString>("weg");
        QTest::addColumn<int>("grenze"); // answer limit of server lines, ms
        for (const bool server : {false, true})
            for (const char *weg : {"Treiber", "TransactionGuard", "FbTransaktion"})
                for (const int grenze : {30000, 4000})
                    QTest::addRow("%s, %s, Grenze %d ms", server ? "Server" : "eingebettet", weg, grenze)
                        << server << QString::fromLatin1(weg) << grenze;
    }
    void jedeTransaktion()
    {
        QFETCH(bool, server);
        QFETCH(QString, weg);
        QFETCH(int, grenze);
        DbConnect::setAnswerLimit(grenze);
        const int s = LockWait::seconds();
        QVERIFY(s >= 1 && s <= 5);
        QVERIFY2(s * 3000 <= grenze || s == 1, "the wait stays well below the answer limit");
        QSqlDatabase c;
        if (server) {
            c = db();
        } else {
            const QString datei = VarnoTest::scratchDir() + QStringLiteral("/lokal.gdb");
            if (!QFileInfo::exists(datei)) {
                QString err;
                QVERIFY2(VarnoTest::createMainDatabase(datei, &err), qPrintable(err));
            }
            c = VarnoTest::openEmbedded(datei, QStringLiteral("lokal"));
            QVERIFY(c.isOpen());
        }
        QCOMPARE(wartezeit(c, weg), s);
    }

    // The editor saves a sheet whose row the other client holds: within a
    // few seconds the lock-conflict reason, nothing written, the dialog open
    // with the edits, the line not cut; once the other client is done, OK
    // stores them. With the shorter answer limit a wait without limit would
    // have been taken for a server that stopped answering.
    void editor_data()
    {
        QTest::addColumn<int>("grenze");
        QTest::addColumn<bool>("commit");
        QTest::newRow("Grenze 30 s, der andere bestätigt") << 30000 << true;
        QTest::newRow("Grenze 4 s, der andere bricht ab") << 4000 << false;
    }
    void editor()
    {
        QFETCH(int, grenze);
        QFETCH(bool, commit);
        DbConnect::setAnswerLimit(grenze);
        const QString id = bogen(QString::fromUtf8(QTest::currentDataTag()).left(30));

        TFormWeboEinfueg f;
        f.Speichern = QStringLiteral("Ändern");
        f.Webo = id;
        f.show();
        QCOMPARE(f.EOrt->text(), QStringLiteral("Altort"));
        f.EOrt->setText(QStringLiteral("Meinort"));

        Anderer anderer;
        QString err;
        QVERIFY2(anderer.starte(ziel, QStringLiteral("update wertungsbogen set meldename='Fremd' where webo_id=%1").arg(id), &err),
                 qPrintable(err));
        QElapsedTimer uhr;
        uhr.start();
        QTest::mouseClick(f.BitBtnOK, Qt::LeftButton);
        const qint64 ms = uhr.elapsed();
        QVERIFY2(!anderer.gekillt(), "the other client had to be ended: the save waited without a limit");
        QVERIFY2(ms < LockWait::seconds() * 1000 + 3000, qPrintable(QString::number(ms)));
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().contains(QStringLiteral("Der Datensatz wird gerade von einem anderen Benutzer bearbeitet")),
                 qPrintable(messages.first()));
        QVERIFY(f.isVisible());
        QCOMPARE(f.EOrt->text(), QStringLiteral("Meinort"));
        QVERIFY(!DbConnect::lost(db()));
        QCOMPARE(spalte(id, QStringLiteral("ort")), QStringLiteral("Altort"));

        QVERIFY(anderer.beende(commit));
        messages.clear();
        QTest::mouseClick(f.BitBtnOK, Qt::LeftButton);
        QCOMPARE(messages, QStringList());
        QVERIFY(!f.isVisible());
        QCOMPARE(f.result(), int(mrOk));
        QCOMPARE(spalte(id, QStringLiteral("ort")), QStringLiteral("Meinort"));
        QCOMPARE(spalte(id, QStringLiteral("meldename")), commit ? QStringLiteral("Fremd") : QStringLiteral("Meldung"));
    }

    // The exercise and training lists take the sheet's lock first; one that
    // another client holds is reported after a single wait, never waited
    // for again.
    void listen_data()
    {
        QTest::addColumn<QString>("liste");
        QTest::newRow("Übungen") << "Uebungsliste";
        QTest::newRow("Training") << "Trainingsliste";
    }
    void listen()
    {
        QFETCH(QString, liste);
        DbConnect::setAnswerLimit(4000);
        const QString id = bogen(QStringLiteral("Liste ") + liste);
        Anderer anderer;
        QString err;
        QVERIFY2(anderer.starte(ziel, QStringLiteral("update wertungsbogen set ort='Fremd' where webo_id=%1").arg(id), &err),
                 qPrintable(err));
        const qint64 wartungen = sperrWartungen();
        QElapsedTimer uhr;
        uhr.start();
        QString fehler;
        bool ok;
        if (liste == QLatin1String("Uebungsliste"))
            ok = Uebungsliste::alleLoeschen(db(), id, &fehler) == Uebungsliste::Status::Ok;
        else
            ok = Trainingsliste::uebernehmen(db(), id, QString(), &fehler);
        const qint64 ms = uhr.elapsed();
        QVERIFY2(!anderer.gekillt(), "the other client had to be ended: the list waited without a limit");
        QVERIFY(!ok);
        QVERIFY2(fehler.contains(QStringLiteral("gerade von einem anderen Benutzer bearbeitet")), qPrintable(fehler));
        QVERIFY2(ms < 2 * LockWait::seconds() * 1000 + 2000, qPrintable(QString::number(ms)));
        QCOMPARE(sperrWartungen() - wartungen, 1);
        QVERIFY(!DbConnect::lost(db()));
        QVERIFY(anderer.beende(true));
        fehler.clear();
        if (liste == QLatin1String("Uebungsliste"))
            QCOMPARE(int(Uebungsliste::alleLoeschen(db(), id, &fehler)), int(Uebungsliste::Status::Ok));
        else
            QVERIFY2(Trainingsliste::uebernehmen(db(), id, QString(), &fehler), qPrintable(fehler));
    }
    // The exercise editor while another client holds the sheet's row: every
    // command that writes says the lock conflict after one wait and changes
    // nothing, also when the other commits while the program waits (its
    // snapshot is stale then: said, not tried again behind the user's back);
    // once the other is done, the same command goes through.
    void uebungen_data()
    {
        QTest::addColumn<QString>("befehl");
        QTest::addColumn<int>("nach"); // the other commits by itself after so many seconds; 0: when told
        for (const char *b : {"runter", "hoch", "hinzu", "aendern", "loeschen", "nummerieren", "alleLoeschen", "ok"})
            QTest::newRow(b) << QString::fromLatin1(b) << 0;
        QTest::newRow("runter, der andere bestätigt während des Wartens") << QStringLiteral("runter") << 2;
    }
    void uebungen()
    {
        QFETCH(QString, befehl);
        QFETCH(int, nach);
        // A short wait keeps the table fast; the other's own commit needs a longer one to fall into it.
        DbConnect::setAnswerLimit(nach > 0 ? 30000 : 3000);
        QVERIFY(LockWait::seconds() > nach);
        const QString id = bogen(QStringLiteral("Üb ") + QString::fromUtf8(QTest::currentDataTag()).left(25));
        QCOMPARE(VarnoTest::uebungenEinfuegen(direkt, id, {QStringLiteral("1001a"), QStringLiteral("1002a"), QStringLiteral("1003a")}),
                 QString());
        VarnoTest::exec(direkt, QStringLiteral("update webo_uebung set reihenfolge=4 where reihenfolge=3 and webo_id=?"),
                        {DbBind::key(id)});
        const QString vorher = uebungsStand(id);

        TFormUebungen f;
        f.Wertungsbogen = id;
        f.show();
        QCOMPARE(f.IBQUebungVorhanden->rowCount(), 3);
        // A catalogue exercise the sheet does not hold, so that a change shows.
        int katalog = 0;
        while (katalog < f.IBQUebungNichtVorhanden->rowCount()
               && vorher.contains(f.IBQUebungNichtVorhanden->wert(katalog, QStringLiteral("NR")).toString().trimmed() + QLatin1Char(':')))
            ++katalog;
        QVERIFY(katalog < f.IBQUebungNichtVorhanden->rowCount());
        auto befehlAus = [&] {
            const QString nr = befehl == QLatin1String("hoch") ? QStringLiteral("1002a") : QStringLiteral("1001a");
            const int zeile = f.IBQUebungVorhanden->finde(QStringLiteral("NR"), nr);
            QVERIFY(zeile >= 0);
            f.DBGridUebungVorhanden->setCurrentIndex(f.IBQUebungVorhanden->index(zeile, 1));
            f.DBGridUebungNichtVorhanden->setCurrentIndex(f.IBQUebungNichtVorhanden->index(katalog, 0));
            if (befehl == QLatin1String("runter"))
                f.SBRunter->click();
            else if (befehl == QLatin1String("hoch"))
                f.SBHoch->click();
            else if (befehl == QLatin1String("hinzu"))
                f.PMUebungHinzu->trigger();
            else if (befehl == QLatin1String("aendern"))
                f.SBUebungAendern->click();
            else if (befehl == QLatin1String("loeschen"))
                f.PMUebungLoeschen->trigger();
            else if (befehl == QLatin1String("nummerieren"))
                f.ReihenfolgeNeuSetzen->trigger();
            else if (befehl == QLatin1String("alleLoeschen"))
                f.WertungsbogenLoeschen->trigger();
            else
                f.BitBtnOK->click();
        };
        antwort = mrYes; // "Alle Übungen Löschen"

        Anderer anderer;
        QString err;
        QVERIFY2(anderer.starte(ziel, QStringLiteral("update wertungsbogen set ort='Fremd' where webo_id=%1").arg(id), &err, nach),
                 qPrintable(err));
        const qint64 wartungen = sperrWartungen();
        befehlAus();
        QVERIFY2(!anderer.gekillt(), "the other client had to be ended: the command waited without a limit");
        QCOMPARE(sperrWartungen() - wartungen, 1);
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().startsWith(QStringLiteral("Datenbank-Meldung|")), qPrintable(messages.first()));
        QVERIFY2(messages.first().contains(QStringLiteral(
                     "Der Datensatz wird gerade von einem anderen Benutzer bearbeitet (Sperrkonflikt).")),
                 qPrintable(messages.first()));
        QVERIFY(f.isVisible());
        QCOMPARE(uebungsStand(id), vorher);
        QCOMPARE(f.IBQUebungVorhanden->rowCount(), 3);

        QVERIFY(anderer.beende(true));
        messages.clear();
        befehlAus();
        QCOMPARE(messages, QStringList());
        QVERIFY(uebungsStand(id) != vorher);
        QCOMPARE(f.isVisible(), befehl != QLatin1String("ok"));
    }

    // The address book while another client holds a person's row: writing
    // the list back (closing, new person, rename, delete, search) says the
    // lock conflict after one wait and keeps the dialog open with the typed
    // change; closing once the other is done stores it. Leaving without
    // storing is asked first.
    void adressen_data()
    {
        QTest::addColumn<QString>("aktion");
        QTest::addColumn<int>("antwortSchliessen");
        QTest::newRow("Schließen") << "schliessen" << int(mrNo);
        QTest::newRow("Schließen ohne Speichern") << "schliessen" << int(mrYes);
        QTest::newRow("Adresse Einfügen") << "einfuegen" << int(mrNo);
        QTest::newRow("Adresse Ändern") << "aendern" << int(mrNo);
        QTest::newRow("Adresse Löschen") << "loeschen" << int(mrNo);
        QTest::newRow("Suche") << "suche" << int(mrNo);
    }
    void adressen()
    {
        QFETCH(QString, aktion);
        QFETCH(int, antwortSchliessen);
        DbConnect::setAnswerLimit(3000);
        // No name is part of another, so the search finds this one alone.
        const QString name = QString::fromUtf8(QTest::currentDataTag()).left(22) + QStringLiteral(" Sperr");
        VarnoTest::exec(direkt,
                        QStringLiteral("insert into person (name, vorname, geschlecht, istsportler, istwettbewerb, istveranstalter) "
                                       "values (?, 'Anna', 0, '0', '0', '0')"),
                        {name});
        const QString id = VarnoTest::scalar(direkt, QStringLiteral("select person_id from person where name=?"), {name})
                               .toString()
                               .trimmed();

        TFormAdressen f;
        f.show();
        f.EAdresse->setText(name);
        QCOMPARE(f.IBQPerson->rowCount(), 1);
        QCOMPARE(f.aktuelleZeile(), 0);
        f.DBEditOrtperson->setFocus();
        QTest::keyClicks(f.DBEditOrtperson, QStringLiteral("Brakel"));

        Anderer anderer;
        QString err;
        QVERIFY2(anderer.starte(ziel, QStringLiteral("update person set telefon='Fremd' where person_id=%1").arg(id), &err),
                 qPrintable(err));
        antwort = antwortSchliessen;
        const qint64 wartungen = sperrWartungen();
        if (aktion == QLatin1String("schliessen"))
            f.BitBtnOK->click();
        else if (aktion == QLatin1String("einfuegen"))
            f.AdresseEinfueg->trigger();
        else if (aktion == QLatin1String("aendern"))
            f.AdresseAendern->trigger();
        else if (aktion == QLatin1String("loeschen"))
            f.AdresseLoeschen->trigger();
        else
            QTest::keyClicks(f.EAdresse, QStringLiteral("x"));
        QVERIFY2(!anderer.gekillt(), "the other client had to be ended: the write waited without a limit");
        QCOMPARE(sperrWartungen() - wartungen, 1);
        QCOMPARE(messages, QStringList{QStringLiteral("Adressen - Meldung|Die Änderungen konnten NICHT gespeichert werden!!!\n"
                                                      "Der Datensatz wird gerade von einem anderen Benutzer bearbeitet (Sperrkonflikt).")});
        // No name dialog and no delete question behind a refused write.
        QCOMPARE(andereDialoge, QStringList());
        QCOMPARE(fragen, aktion == QLatin1String("schliessen") ? QStringList{QStringLiteral("Adressen Schließen|Wollen Sie die Adressen wirklich ohne Speichern "
                                                                "schließen? Die Änderungen gehen verloren.")}
                                   : QStringList());
        QVERIFY(person(id, QStringLiteral("ort")).isNull());
        QVERIFY(anderer.beende(true));

        if (antwortSchliessen == mrYes) {
            // Left without storing: the change is gone.
            QVERIFY(!f.isVisible());
            QVERIFY(person(id, QStringLiteral("ort")).isNull());
            return;
        }
        QVERIFY(f.isVisible());
        QCOMPARE(f.IBQPerson->rowCount(), 1);
        QCOMPARE(f.DBEditOrtperson->text(), QStringLiteral("Brakel"));
        QCOMPARE(f.IBQPerson->text(0, QStringLiteral("ORT")), QStringLiteral("Brakel"));
        messages.clear();
        fragen.clear();
        f.BitBtnOK->click();
        QCOMPARE(messages, QStringList());
        QCOMPARE(fragen, QStringList());
        QVERIFY(!f.isVisible());
        QCOMPARE(person(id, QStringLiteral("ort")).toString(), QStringLiteral("Brakel"));
    }
};

VARNO_TEST_MAIN(TestSperrwarten)
#include "tst_sperrwarten.moc"
