// Two clients on the Firebird server: the program's connection and a second
// one of "another user". Saves of the score-sheet editor and changes of the
// exercise list interleave with the other user's work; nothing may be lost
// silently and positions and totals must stay those of the stored rows.
#include "varnotest.h"

#include "core/varnodatmodib.h"
#include "core/vnfehler.h"
#include "core/vnscrolldbgrid2.h"
#include "platform/dbbind.h"
#include "platform/dbconnect.h"
#include "platform/seams.h"
#include "scoresheets/uebungsliste.h"
#include "scoresheets/vnueberpruefen.h"
#include "scoresheets/vnuebungen.h"
#include "scoresheets/vnweboeinfueg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QMutex>
#include <QThread>

// Test object that sets the program's own connection (created by the data module) against a second
// connection, `andere`, opened on the same server target. Dialogs never block, because the
// installed seams answer them and record what they showed.
class TestMehrbenutzer : public QObject
{
    Q_OBJECT

    TDMVarnoIB *dm = nullptr;
    // Installed in initTestCase before any form exists; its onModal callback answers each modal
    // dialog and fills `messages`.
    RecordingSeams seams;
    // One entry per dialog. An error form adds "title|text"; any other dialog except the check
    // form adds its class name. init() empties the list before each test function.
    QStringList messages;
    QString ziel; // server target of the database
    // Path of the database file inside the program folder. It is stored both here and in
    // g_Datenbank.
    QString datei;
    // Connection of the "other user", opened on `ziel` in initTestCase. Every write made through
    // anders() goes over it, not over the program's connection.
    QSqlDatabase andere;

    // Only usable once initTestCase has created `dm`. copiesOfOneName closes and reconnects it, so
    // callers fetch it anew each time rather than keeping it.
    QSqlDatabase db() { return dm->IBDBVarno(); }

    QVariant wert(QSqlDatabase c, const QString &sql, const QVariantList &p = {}) { return VarnoTest::scalar(c, sql, p); }

    // Id of the exercise with this number whose validity starts on 2008-01-01, trimmed as
    // returned.
    QString uebungId(const QString &nr)
    {
        return wert(db(), QStringLiteral("select uebung_id from uebung where nr=? and gueltigvon=?"), {nr, QDate(2008, 1, 1)})
            .toString()
            .trimmed();
    }

    // Creates a sheet called `name` with fixed discipline, gender, year 2025, ORT 'Altort' and
    // MELDENAME 'Meldung'. It then links the exercises in the given order at positions 1, 2, …;
    // for example {"1001a","1003a"} is stored as 1001a:1 1003a:2.
    QString bogen(const QString &name, const QStringList &nrs)
    {
        VarnoTest::exec(db(),
                        QStringLiteral("insert into wertungsbogen (weboname, diszi_id, geschlecht, jahr, aktuell, aufgestellt, ort, bestl, meldename) "
                                       "values (?, (select diszi_id from disziplin where text='1er Kunstradfahren Männer'), "
                                       "(select geschlecht_id from geschlecht where auspraegung='männlich'), ?, '1', '0,00', 'Altort', '', 'Meldung')"),
                        {name, QDate(2025, 1, 1)});
        // The new id is found again by name alone, so every sheet name must be new. That is why
        // each test numbers its names with a static counter.
        const QString id = wert(db(), QStringLiteral("select webo_id from wertungsbogen where weboname=?"), {name}).toString().trimmed();
        // Position is the list index plus one, so the stored order follows `nrs` with no gaps.
        for (int i = 0; i < nrs.size(); ++i)
            VarnoTest::exec(db(), QStringLiteral("insert into webo_uebung (webo_id, uebung_id, reihenfolge) values (?, ?, ?)"),
                            {DbBind::key(id), DbBind::key(uebungId(nrs.at(i))), i + 1});
        return id;
    }

    // Stored list of a sheet as "nr:position" pairs joined by single blanks in position order, for
    // example "1001a:1 1004a:2". A sheet without rows gives an empty string; the left join still
    // lists a row whose exercise has no match, with an empty number.
    QString gespeichert(QSqlDatabase c, const QString &webo)
    {
        QSqlQuery q(c);
        q.prepare(QStringLiteral("select u.nr, w.reihenfolge from webo_uebung w left join uebung u on u.uebung_id=w.uebung_id "
                                 "where w.webo_id=? order by w.reihenfolge"));
        q.addBindValue(DbBind::key(webo));
        q.exec();
        QStringList out;
        while (q.next())
            out << q.value(0).toString().trimmed() + QLatin1Char(':') + q.value(1).toString();
        return out.join(QLatin1Char(' '));
    }

    // Runs a statement on the other user's connection, so the program's open forms do not see it
    // until they read again.
    void anders(const QString &sql, const QVariantList &p = {}) { VarnoTest::exec(andere, sql, p); }

private slots:
    // Skips the whole test case when no server address is configured. Otherwise it installs the
    // seams, builds the program folder, sets the global connection settings and opens both
    // connections.
    void initTestCase()
    {
        const QString server = VarnoTest::serverAddress();
        if (server.isEmpty())
            QSKIP("kein Firebird-Server (VARNO_TEST_FBSERVER)");
        Seams::install(&seams);
        // Error form: note its title and text and answer Cancel. Check form: mark it OK and answer
        // OK. Any other dialog: note its class name and answer Yes.
        seams.onModal = [this](QDialog *d) {
            const QString cls = QString::fromLatin1(d->metaObject()->className());
            if (cls == QLatin1String("TFormFehler")) {
                messages << d->windowTitle() + QLatin1Char('|') + static_cast<TFormFehler *>(d)->LFehler->text();
                return int(mrCancel);
            }
            if (cls == QLatin1String("TFormUeberpruefen")) {
                static_cast<TFormUeberpruefen *>(d)->WeboOK = true;
                return int(mrOk);
            }
            messages << cls;
            return int(mrYes);
        };
        const QString dir = VarnoTest::makeProgramFolder(true, false);
        // The globals are set before the data module is created and connects.
        g_Ordner = dir;
        datei = dir + QStringLiteral("varno.gdb");
        g_Datenbank = datei;
        g_DBModus = QStringLiteral("1");
        // A server given as "host:port" becomes "host/port", e.g. "db:3050" gives "db/3050";
        // without a port only the host is used.
        const QString host = server.section(QLatin1Char(':'), 0, 0);
        const QString port = server.section(QLatin1Char(':'), 1);
        g_IPAdresse = port.isEmpty() ? host : host + QLatin1Char('/') + port;
        // Computed once and reused for the other connection and for the threads in
        // concurrentInserts.
        ziel = DbConnect::target(g_DBModus, g_IPAdresse, datei);
        dm = new TDMVarnoIB;
        QString err;
        QVERIFY2(dm->VerbindeVarno(&err), qPrintable(err));
        // A separately named connection, so it does not replace the program's default one.
        andere = DbConnect::connection(QStringLiteral("anderer Benutzer"));
        QVERIFY2(DbConnect::open(andere, ziel, &err), qPrintable(err));
    }

    void init() { messages.clear(); }

    // Closes the other connection, deletes the data module and removes the seams, so no later code
    // sees the recording callback.
    void cleanupTestCase()
    {
        if (andere.isValid())
            andere.close();
        delete dm;
        Seams::install(nullptr);
    }

    // The editor is open; the other user changes the sheet and commits; then
    // this user edits and presses OK.
    void sheetFields_data()
    {
        QTest::addColumn<QString>("andereSpalte"); // empty: the other user deletes the sheet; "-": does nothing
        QTest::addColumn<QString>("andererWert");
        QTest::addColumn<QString>("edit");         // empty: this user changes nothing
        QTest::addColumn<QString>("eigenerWert");
        QTest::addColumn<QString>("ergebnis");     // "gespeichert", "geändert", "gelöscht"

        // When the two users touch different columns, both values must end up stored. When both
        // touch the same column, the save is refused as "geändert". A deleted sheet yields
        // "gelöscht" even if this user changed nothing.
        QTest::newRow("other ORT, mine BESTL: both kept") << "ort" << "Fremdort" << "EBestl" << "7,50" << "gespeichert";
        QTest::newRow("other ORT, mine unchanged: not overwritten") << "ort" << "Fremdort" << "" << "" << "gespeichert";
        QTest::newRow("other name, mine MELDENAME") << "weboname" << "Fremdname" << "EMeldename" << "Meine Meldung" << "gespeichert";
        QTest::newRow("both ORT: refused and reloaded") << "ort" << "Fremdort" << "EOrt" << "Meinort" << "geändert";
        QTest::newRow("both MELDENAME") << "meldename" << "Fremd" << "EMeldename" << "Meine" << "geändert";
        QTest::newRow("nobody else") << "-" << "" << "EOrt" << "Meinort" << "gespeichert";
        QTest::newRow("deleted, mine ORT") << "" << "" << "EOrt" << "Meinort" << "gelöscht";
        QTest::newRow("deleted, mine unchanged") << "" << "" << "" << "" << "gelöscht";
    }
    void sheetFields()
    {
        QFETCH(QString, andereSpalte);
        QFETCH(QString, andererWert);
        QFETCH(QString, edit);
        QFETCH(QString, eigenerWert);
        QFETCH(QString, ergebnis);
        // Gives each data row its own sheet, "Bogen 1", "Bogen 2", …, because bogen() looks the id
        // up by name.
        static int n = 0;
        const QString name = QStringLiteral("Bogen %1").arg(++n);
        const QString id = bogen(name, {});

        TFormWeboEinfueg f;
        // Opens the form on the existing sheet `id`. The check below confirms it loaded the stored
        // row when shown, before the other user acts.
        f.Speichern = QStringLiteral("Ändern");
        f.Webo = id;
        f.show();
        QCOMPARE(f.EOrt->text(), QStringLiteral("Altort"));

        // Empty column: the other user deletes the sheet. "-": the other user does nothing.
        // Anything else: that column is set to `andererWert`.
        if (andereSpalte.isEmpty())
            anders(QStringLiteral("delete from wertungsbogen where webo_id=?"), {DbBind::key(id)});
        else if (andereSpalte != QLatin1String("-"))
            anders(QStringLiteral("update wertungsbogen set %1=? where webo_id=?").arg(andereSpalte), {andererWert, DbBind::key(id)});
        // The edit field is looked up by its object name, for example "EOrt".
        if (!edit.isEmpty())
            f.findChild<QLineEdit *>(edit)->setText(eigenerWert);
        QTest::mouseClick(f.BitBtnOK, Qt::LeftButton);

        // Reads one column of the sheet through the program's connection, i.e. what is stored, not
        // what the form shows.
        auto spalte = [&](const QString &c) {
            return wert(db(), QStringLiteral("select %1 from wertungsbogen where webo_id=?").arg(c), {DbBind::key(id)}).toString();
        };
        // The save went through silently. This user's column holds their value, and the other
        // user's column still holds theirs, so the form's stale copy overwrote nothing.
        if (ergebnis == QLatin1String("gespeichert")) {
            QCOMPARE(messages, QStringList());
            QVERIFY(!f.isVisible());
            QCOMPARE(f.result(), int(mrOk));
            if (!edit.isEmpty()) {
                const QString c = edit == QLatin1String("EBestl") ? QStringLiteral("bestl")
                                : edit == QLatin1String("EOrt")   ? QStringLiteral("ort")
                                                                  : QStringLiteral("meldename");
                QCOMPARE(spalte(c), eigenerWert);
            }
            if (andereSpalte != QLatin1String("-"))
                QCOMPARE(spalte(andereSpalte), andererWert);
        } else if (ergebnis == QStringLiteral("geändert")) {
            QCOMPARE(messages.size(), 1);
            QVERIFY2(messages.first().contains(QStringLiteral("von einem anderen Benutzer geändert")), qPrintable(messages.first()));
            // Still open, showing what is stored now; nothing of this user's was written.
            QVERIFY(f.isVisible());
            QCOMPARE(f.findChild<QLineEdit *>(edit)->text(), andererWert);
            QCOMPARE(spalte(andereSpalte), andererWert);
            QVERIFY(f.DatenGeaendert);
            // A second OK now saves onto the current state.
            f.findChild<QLineEdit *>(edit)->setText(eigenerWert);
            QTest::mouseClick(f.BitBtnOK, Qt::LeftButton);
            QCOMPARE(f.result(), int(mrOk));
            QCOMPARE(spalte(andereSpalte), eigenerWert);
        } else {
            QCOMPARE(messages.size(), 1);
            QVERIFY2(messages.first().contains(QStringLiteral("von einem anderen Benutzer gelöscht")), qPrintable(messages.first()));
            QVERIFY(!f.isVisible());
            QVERIFY(f.result() != int(mrOk));
            QVERIFY(f.DatenGeaendert);
            QCOMPARE(wert(db(), QStringLiteral("select count(*) from wertungsbogen where webo_id=?"), {DbBind::key(id)}).toInt(), 0);
        }
    }

    // The exercises dialog is open with a stale list; the other user changes
    // the stored list; this user adds an exercise and presses OK.
    void exerciseInserts_data()
    {
        QTest::addColumn<QString>("anderer"); // what the other user does
        QTest::addColumn<QString>("liste");   // stored list afterwards
        QTest::addColumn<int>("meldungen");
        QTest::addColumn<QString>("summe"); // of the stored list: 1001a 0,9, 1002a 1,0, 1003a 1,8, 1004a 3,5

        // The other user puts 1002a behind 1001a. This user then adds 1004a behind their selected
        // 1001a, giving 1001a:1 1004a:2 1002a:3 1003a:4 and a total of 0,9+3,5+1,0+1,8 = 7,20.
        QTest::newRow("other adds behind the first") << "einfuegen" << "1001a:1 1004a:2 1002a:3 1003a:4" << 0 << "7,20";
        // 1001a is gone and 1003a moves to 1, so 1004a lands at 2. The total is 1,8+3,5 = 5,30.
        QTest::newRow("other deletes the first") << "loeschen" << "1003a:1 1004a:2" << 0 << "5,30";
        QTest::newRow("other deletes all") << "alle" << "1004a:1" << 0 << "3,50";
        // 1003a has moved to position 4, and the gap left at 3 is kept: 1001a:1 1004a:2 1003a:4
        // gives 0,9+3,5+1,8 = 6,20.
        QTest::newRow("other renumbers with a gap") << "luecke" << "1001a:1 1004a:2 1003a:4" << 0 << "6,20";
        // The sheet itself is gone, so nothing is stored; the two dialogs are counted at OK.
        QTest::newRow("other deletes the sheet") << "bogen" << "" << 2 << "0,00";
    }
    void exerciseInserts()
    {
        QFETCH(QString, anderer);
        QFETCH(QString, liste);
        QFETCH(int, meldungen);
        QFETCH(QString, summe);
        static int n = 0;
        // Stored list before the other user acts: 1001a:1 1003a:2.
        const QString id = bogen(QStringLiteral("Übungen %1").arg(++n), {QStringLiteral("1001a"), QStringLiteral("1003a")});

        TFormUebungen f;
        f.Wertungsbogen = id;
        f.show();
        QCOMPARE(f.IBQUebungVorhanden->rowCount(), 2);
        // This user's selection: the first exercise.
        const int r = f.IBQUebungVorhanden->finde(QStringLiteral("NR"), QStringLiteral("1001a"));
        f.DBGridUebungVorhanden->setCurrentIndex(f.IBQUebungVorhanden->index(r, f.IBQUebungVorhanden->spalte(QStringLiteral("NR"))));

        QString fehler;
        int pos = 0;
        if (anderer == QLatin1String("einfuegen")) {
            // The other user's anchor is the link row at position 1, read on their own connection.
            // Its result is asserted, and the position and error outputs are not checked.
            const QString erste = wert(andere, QStringLiteral("select webo_uebung_id from webo_uebung where webo_id=? and reihenfolge=1"),
                                       {DbBind::key(id)}).toString().trimmed();
            QCOMPARE(Uebungsliste::einfuegen(andere, id, uebungId(QStringLiteral("1002a")), erste, 20, &pos, &fehler),
                     Uebungsliste::Status::Ok);
        } else if (anderer == QLatin1String("loeschen")) {
            // Only 1003a remains after the delete, so setting every row to 1 leaves it alone at
            // position 1.
            anders(QStringLiteral("delete from webo_uebung where webo_id=? and reihenfolge=1"), {DbBind::key(id)});
            anders(QStringLiteral("update webo_uebung set reihenfolge=1 where webo_id=?"), {DbBind::key(id)});
        } else if (anderer == QLatin1String("alle")) {
            anders(QStringLiteral("delete from webo_uebung where webo_id=?"), {DbBind::key(id)});
        } else if (anderer == QLatin1String("luecke")) {
            // Moves 1003a from 2 to 4, leaving positions 2 and 3 free.
            anders(QStringLiteral("update webo_uebung set reihenfolge=4 where webo_id=? and reihenfolge=2"), {DbBind::key(id)});
        } else {
            // Link rows are deleted before the sheet they point to.
            anders(QStringLiteral("delete from webo_uebung where webo_id=?"), {DbBind::key(id)});
            anders(QStringLiteral("delete from wertungsbogen where webo_id=?"), {DbBind::key(id)});
        }

        // 1004a must be offered among the exercises not yet on the sheet.
        const int k = f.IBQUebungNichtVorhanden->finde(QStringLiteral("NR"), QStringLiteral("1004a"));
        QVERIFY(k >= 0);
        f.DBGridUebungNichtVorhanden->setCurrentIndex(f.IBQUebungNichtVorhanden->index(k, 0));
        // The add is written at once: the stored list is checked before OK is pressed.
        f.PMUebungHinzu->trigger();
        QCOMPARE(gespeichert(db(), id), liste);
        // The dialog shows the stored list and its total.
        QCOMPARE(f.IBQUebungVorhanden->rowCount(), liste.isEmpty() ? 0 : int(liste.count(QLatin1Char(' ')) + 1));
        QCOMPARE(f.EAufgestellt->text(), summe);
        QTest::mouseClick(f.BitBtnOK, Qt::LeftButton);
        QCOMPARE(messages.size(), meldungen);
        if (meldungen == 0) {
            QVERIFY(!f.isVisible());
            // The total stored with the sheet equals the one shown in the dialog.
            QCOMPARE(wert(db(), QStringLiteral("select aufgestellt from wertungsbogen where webo_id=?"), {DbBind::key(id)}).toString(),
                     summe);
        } else {
            QVERIFY2(messages.first().contains(QStringLiteral("gelöscht")), qPrintable(messages.first()));
            QCOMPARE(wert(db(), QStringLiteral("select count(*) from webo_uebung where webo_id=?"), {DbBind::key(id)}).toInt(), 0);
            // Nothing left to store: OK says so and closes.
            QVERIFY(!f.isVisible());
        }
    }

    // Two clients copy sheets under one name. The other client's copy is
    // committed just after this client checked that the name is free and
    // before its own copy is written (a database trigger makes that moment
    // exact: the third transaction this client starts after OK is the name
    // check, and the other sheet commits as it starts). Each copy keeps its
    // own exercises and athletes.
    void copiesOfOneName()
    {
        const QString name = QStringLiteral("Gleichnamig");
        // Copy source: two exercises plus one athlete, added below as a regular member of the
        // sheet.
        const QString quelle = bogen(QStringLiteral("Kopierquelle"), {QStringLiteral("1001a"), QStringLiteral("1003a")});
        // max(person_id) picks the person just inserted, even if an earlier run left another
        // 'Kopie'.
        VarnoTest::exec(db(), QStringLiteral("insert into person (name, vorname) values ('Kopie', 'Kim')"));
        VarnoTest::exec(db(), QStringLiteral("insert into webo_person (webo_id, person_id, stamm) values (?, (select max(person_id) "
                                             "from person where name='Kopie'), 'ja')"),
                        {DbBind::key(quelle)});
        // Run unprepared: the PSQL variables (":b") are no placeholders.
        QSqlQuery ddl(andere);
        // The trigger fires at every transaction start but counts only in a session where
        // TST_ZAEHLER is set. On the third start it clears the counter and, in an autonomous
        // transaction that commits on its own, writes a sheet named 'Gleichnamig' with only 1009a
        // at position 1.
        QVERIFY2(ddl.exec(QStringLiteral(
            "create or alter trigger tst_andere_kopie on transaction start as\n"
            "declare z integer; declare b integer;\n"
            "begin\n"
            "  z = rdb$get_context('USER_SESSION', 'TST_ZAEHLER');\n"
            "  if (z is not null) then begin\n"
            "    z = z + 1;\n"
            "    rdb$set_context('USER_SESSION', 'TST_ZAEHLER', z);\n"
            "    if (z = 3) then begin\n"
            "      rdb$set_context('USER_SESSION', 'TST_ZAEHLER', null);\n"
            "      in autonomous transaction do begin\n"
            "        insert into wertungsbogen (weboname, diszi_id, geschlecht, jahr, aktuell, aufgestellt) values "
            "('Gleichnamig', (select diszi_id from disziplin where text='1er Kunstradfahren Männer'), "
            "(select geschlecht_id from geschlecht where auspraegung='männlich'), '2025-01-01', '1', '0,00') "
            "returning webo_id into :b;\n"
            "        insert into webo_uebung (webo_id, uebung_id, reihenfolge) values (:b, (select first 1 uebung_id "
            "from uebung where nr='1009a' and gueltigvon='2008-01-01'), 1);\n"
            "      end\n"
            "    end\n"
            "  end\n"
            "end")), qPrintable(ddl.lastError().text()));

        // Database triggers take effect for attachments made after them.
        db().close();
        QString err;
        // The reconnect is the attachment the trigger applies to.
        QVERIFY2(dm->VerbindeVarno(&err), qPrintable(err));

        TFormWeboEinfueg f;
        // Copy mode: the form writes a new sheet from the source `quelle` under the name typed
        // below.
        f.Speichern = QStringLiteral("Kopieren");
        f.Webo = quelle;
        f.Aufgestellt = QStringLiteral("0,00");
        f.show();
        f.EWeboName->setText(name);
        // Fetched, so that the function runs.
        wert(db(), QStringLiteral("select rdb$set_context('USER_SESSION', 'TST_ZAEHLER', 0) from rdb$database"));
        QTest::mouseClick(f.BitBtnOK, Qt::LeftButton);
        // Resetting the counter to null stops the trigger counting in this session; the trigger is
        // then dropped over the other connection.
        wert(db(), QStringLiteral("select rdb$set_context('USER_SESSION', 'TST_ZAEHLER', null) from rdb$database"));
        anders(QStringLiteral("drop trigger tst_andere_kopie"));

        // The race must pass unnoticed by the user: no dialog at all, and a result of OK.
        QCOMPARE(messages.join(QLatin1Char('\n')), QString());
        QCOMPARE(f.result(), int(mrOk));
        QCOMPARE(wert(db(), QStringLiteral("select count(*) from wertungsbogen where weboname=?"), {name}).toInt(), 2);
        // Id of the copy written by this form, as reported by the form itself.
        const QString meine = f.GespeicherterWebo;
        const QString fremde = wert(db(), QStringLiteral("select webo_id from wertungsbogen where weboname=? and webo_id<>?"),
                                    {name, DbBind::key(meine)})
                                   .toString()
                                   .trimmed();
        QVERIFY(!fremde.isEmpty());
        // Each copy holds only its own rows. This user's copy has the source's exercises and
        // athlete, and the other copy keeps just 1009a and no athlete.
        QCOMPARE(gespeichert(db(), meine), QStringLiteral("1001a:1 1003a:2"));
        QCOMPARE(wert(db(), QStringLiteral("select count(*) from webo_person where webo_id=?"), {DbBind::key(meine)}).toInt(), 1);
        QCOMPARE(gespeichert(db(), fremde), QStringLiteral("1009a:1"));
        QCOMPARE(wert(db(), QStringLiteral("select count(*) from webo_person where webo_id=?"), {DbBind::key(fremde)}).toInt(), 0);
    }

    // Two clients adding at the same time, each from its own thread and
    // connection: the sheet lock keeps the positions distinct. An add that
    // meets the other's lock is refused, not tried again; its user repeats it.
    void concurrentInserts()
    {
        // Starts with 1001a at position 1. The 12 adds by the two clients must then fill positions
        // 2 to 13.
        const QString id = bogen(QStringLiteral("Gleichzeitig"), {QStringLiteral("1001a")});
        const QString uebung = uebungId(QStringLiteral("1002a"));
        const int jeder = 6;
        QStringList fehler;
        QMutex m;
        // Each thread opens its own named connection. The inner block ends `c` before
        // removeDatabase, which Qt expects to happen with no handle to that connection still
        // alive.
        auto arbeit = [&](const QString &name) {
            {
                QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
                QString err;
                if (!DbConnect::open(c, ziel, &err)) {
                    // `fehler` is shared by both threads, so every append holds the mutex.
                    QMutexLocker l(&m);
                    fehler << err;
                } else {
                    for (int i = 0; i < jeder; ++i) {
                        // A non-empty result is recorded as a failure of that add.
                        const QString f = VarnoTest::wieEinNutzer([&](QString *grund) {
                            int pos = 0;
                            // No anchor is given, and the position output is not checked.
                            return Uebungsliste::einfuegen(c, id, uebung, QString(), 99, &pos, grund)
                                   == Uebungsliste::Status::Ok;
                        });
                        if (!f.isEmpty()) {
                            QMutexLocker l(&m);
                            fehler << f;
                        }
                    }
                    c.close();
                }
            }
            QSqlDatabase::removeDatabase(name);
        };
        QThread *a = QThread::create(arbeit, QStringLiteral("Client A"));
        QThread *b = QThread::create(arbeit, QStringLiteral("Client B"));
        a->start();
        b->start();
        // Each client gets up to two minutes; a hang fails the test instead of blocking it.
        QVERIFY(a->wait(120000));
        QVERIFY(b->wait(120000));
        delete a;
        delete b;
        QCOMPARE(fehler, QStringList());
        QSqlQuery q(db());
        q.prepare(QStringLiteral("select reihenfolge from webo_uebung where webo_id=? order by reihenfolge"));
        q.addBindValue(DbBind::key(id));
        QVERIFY(q.exec());
        QList<int> positionen;
        while (q.next())
            positionen << q.value(0).toInt();
        QList<int> erwartet;
        // Expected 1 … 1+2*6 = 13, so every add got its own position and none was skipped.
        for (int i = 1; i <= 1 + 2 * jeder; ++i)
            erwartet << i;
        QCOMPARE(positionen, erwartet);
    }
};

VARNO_TEST_MAIN(TestMehrbenutzer)
#include "tst_mehrbenutzer.moc"
