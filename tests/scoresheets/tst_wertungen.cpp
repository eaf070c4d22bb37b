// Competition scores of a score sheet: the list, the record dialog, deletion
// with the record's exercise rows, and the takeover of the sheet's exercises.
#include "varnotest.h"

#include "core/varnodatmodib.h"
#include "core/vnfehler.h"
#include "core/vnscrolldbgrid2.h"
#include "platform/dbbind.h"
#include "platform/seams.h"
#include "scoresheets/vnabwertungen.h"
#include "scoresheets/vnabwertungenbearbeiten.h"
#include "scoresheets/vnwertungeinfueg.h"
#include "scoresheets/vnwertungen.h"

#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

class TestWertungen : public QObject
{
    Q_OBJECT
    TDMVarnoIB *dm = nullptr;
    // Records every seam call made while the test runs, and holds the clock and the handler that
    // answers modal dialogs; initTestCase installs it for the whole test case.
    RecordingSeams seams;
    // Texts of the error dialogs caught by fahre's handler, cleared before each test so that an
    // empty list means no error was shown.
    QStringList meldungen;
    QSqlDatabase db() { return DMVarnoIB->IBDBVarno(); }

    // Installs the modal handler for the next actions. Error dialogs are logged into meldungen and
    // cancelled. The delete question is answered with antwortFrage. Any other dialog is passed to
    // weiter, or cancelled when weiter is empty.
    void fahre(const std::function<int(QDialog *)> &weiter, int antwortFrage = mrYes)
    {
        // weiter and antwortFrage are captured by value, so the handler keeps working after fahre
        // returns, even when the caller passed a temporary lambda.
        seams.onModal = [this, weiter, antwortFrage](QDialog *d) -> int {
            const QString cls = QString::fromLatin1(d->metaObject()->className());
            if (cls == QLatin1String("TFormFehler")) {
                meldungen << static_cast<TFormFehler *>(d)->LFehler->text();
                return mrCancel;
            }
            if (cls == QLatin1String("TFormLoeschAbfrage"))
                return antwortFrage;
            return weiter ? weiter(d) : int(mrCancel);
        };
    }
    // Reads the first column of a one-value query as an int, for count(*) checks.
    int count(const QString &sql, const QVariantList &p = {}) { return VarnoTest::scalar(db(), sql, p).toInt(); }

    // Inserts a current sheet with diszi_id -1 and reads its id back by name, so names must be
    // unique within a test.
    QString addSheet(const QString &name)
    {
        VarnoTest::exec(db(), QStringLiteral("insert into wertungsbogen (weboname, aktuell, diszi_id) values (?, '1', -1)"), {name});
        return VarnoTest::scalar(db(), QStringLiteral("select webo_id from wertungsbogen where weboname=?"), {name}).toString();
    }
    // Adds a competition record for the sheet at midnight of the given date, with fixed place and
    // organiser, and reads its id back by competition name.
    QString addStart(const QString &webo, const QString &name, const QDate &datum)
    {
        VarnoTest::exec(db(),
                        QStringLiteral("insert into \"START\" (webo_id, wettbewerbsname, datum, ort, veranstalter) "
                                       "values (?, ?, ?, 'Ort', 'Verein')"),
                        {webo.toInt(), name, QDateTime(datum, QTime(0, 0))});
        return VarnoTest::scalar(db(), QStringLiteral("select start_id from \"START\" where wettbewerbsname=?"), {name}).toString();
    }
    // The sheet's exercises: the first n catalogue rows at the given positions.
    QList<QPair<int, int>> addExercises(const QString &webo, const QList<int> &positionen)
    {
        QList<QPair<int, int>> rows;
        QSqlQuery q(db());
        // Takes the n lowest exercise ids from the catalogue, where n is the number of positions
        // asked for.
        q.exec(QStringLiteral("select first %1 uebung_id from uebung order by uebung_id").arg(positionen.size()));
        for (int p : positionen) {
            // With fewer catalogue rows than positions, the loop stops early, so the returned list
            // can be shorter than positionen; uebernehmen checks the size for this reason.
            if (!q.next())
                break;
            const int uebung = q.value(0).toInt();
            VarnoTest::exec(db(), QStringLiteral("insert into webo_uebung (webo_id, uebung_id, reihenfolge) values (?, ?, ?)"),
                            {webo.toInt(), uebung, p});
            // Pairs are (exercise id, position). For positions {1, 2, 3, 5, 6} the fourth pair
            // carries position 5, because position 4 is left out.
            rows << qMakePair(uebung, p);
        }
        return rows;
    }
    // Returns a record's exercise rows as (exercise id, position), sorted by position and then by
    // id, which is the order uebernehmen sorts its expectation into.
    QList<QPair<int, int>> recordRows(const QString &start)
    {
        QList<QPair<int, int>> rows;
        QSqlQuery q(db());
        q.prepare(QStringLiteral("select uebung_id, reihenfolge from start_uebung where start_id=? order by reihenfolge, uebung_id"));
        q.addBindValue(start.toInt());
        q.exec();
        while (q.next())
            rows << qMakePair(q.value(0).toInt(), q.value(1).toInt());
        return rows;
    }

private slots:
    void initTestCase()
    {
        Seams::install(&seams);
        // A fixed clock makes today's date predictable: the insert dialog must preset 15 June
        // 2030.
        seams.clock = QDateTime(QDate(2030, 6, 15), QTime(10, 0));
        // The data module is created once for all tests, and init reconnects it to a fresh
        // database before each test.
        dm = new TDMVarnoIB;
    }
    void init()
    {
        // Every test starts on a new program database, so ids and the names reused across tests do
        // not collide.
        VarnoTest::neuesProgramm();
        QString err;
        QVERIFY2(DMVarnoIB->VerbindeVarno(&err), qPrintable(err));
        // Clears the calls, handler and messages left by the previous test, so that callsOf and
        // meldungen see only this test.
        seams.calls.clear();
        seams.onModal = nullptr;
        meldungen.clear();
    }
    void cleanupTestCase()
    {
        delete dm;
        Seams::install(nullptr);
    }

    // A sheet without records: its name in the caption, one empty row, and
    // only insert offered (nothing stored to change, delete or fill).
    void ohneWertungen()
    {
        const QString webo = addSheet(QStringLiteral("Lisa Muster"));
        TFormWertungen f;
        f.Wertungsbogen = webo;
        f.show();
        QCOMPARE(f.windowTitle(), QStringLiteral("Wertungen   ---   Lisa Muster"));
        // The empty list still shows one row, but its START_ID is null; the actions below use this
        // to tell that nothing is stored.
        QCOMPARE(f.IBQWertungen->rowCount(), 1);
        QVERIFY(f.IBQWertungen->wert(0, QStringLiteral("START_ID")).isNull());
        QVERIFY(f.WertungEinfuegen->isEnabled());
        QVERIFY(!f.WertungAendern->isEnabled());
        QVERIFY(!f.WertungLoeschen->isEnabled());
        QVERIFY(!f.WertungBearbeiten->isEnabled());
        // The handler would accept any dialog, so an empty modal list after the triggers shows
        // that the disabled actions opened nothing.
        fahre([](QDialog *) { return int(mrOk); });
        f.WertungBearbeiten->trigger();
        f.WertungLoeschen->trigger();
        f.WertungAendern->trigger();
        QVERIFY(seams.callsOf(QStringLiteral("modal")).isEmpty());
        QCOMPARE(count(QStringLiteral("select count(*) from start_uebung")), 0);

        // A record dialog opened anyway offers no takeover.
        addExercises(webo, {1, 2});
        // The record dialog is opened with no record id set, and the sheet already has two
        // exercises; the takeover must still be refused.
        TFormAbwertungen a;
        a.Webo = webo;
        a.show();
        QVERIFY(!a.WertungsbogenUebernehmen->isEnabled());
        // Calling the slot directly bypasses the disabled action, checking that the slot itself
        // refuses too.
        a.WertungsbogenUebernehmenClick();
        QCOMPARE(count(QStringLiteral("select count(*) from start_uebung")), 0);
    }

    // Insert through the dialog (today's date preset); the newest record is listed first.
    void einfuegenNeuesteZuerst()
    {
        const QString webo = addSheet(QStringLiteral("Paar Eins"));
        addStart(webo, QStringLiteral("Kreismeisterschaft"), QDate(2023, 5, 1));
        addStart(webo, QStringLiteral("Bezirksmeisterschaft"), QDate(2025, 3, 9));
        TFormWertungen f;
        f.Wertungsbogen = webo;
        f.show();
        // The list is sorted by date, newest first: 2025-03-09 comes before 2023-05-01.
        QCOMPARE(f.IBQWertungen->wert(0, QStringLiteral("WETTBEWERBSNAME")).toString(), QStringLiteral("Bezirksmeisterschaft"));
        QCOMPARE(f.IBQWertungen->wert(1, QStringLiteral("WETTBEWERBSNAME")).toString(), QStringLiteral("Kreismeisterschaft"));
        QVERIFY(f.WertungAendern->isEnabled());

        QString titel;
        QDate vorbelegt;
        // Fills the insert dialog and confirms it; the handler returns the dialog's own result, as
        // a real modal run would.
        fahre([&](QDialog *d) {
            auto *e = qobject_cast<TFormWertungEinfueg *>(d);
            titel = e->windowTitle();
            vorbelegt = e->DTPWertungen->date();
            e->EWettbewerb->setText(QStringLiteral("Landesmeisterschaft"));
            e->EOrt->setText(QStringLiteral("Brakel"));
            e->EVeranstalter->setText(QStringLiteral("RV Brakel"));
            e->DTPWertungen->setDate(QDate(2024, 11, 23));
            e->BitBtnOK->click();
            return e->result();
        });
        f.WertungEinfuegen->trigger();
        QCOMPARE(titel, QStringLiteral("Wertung Einfügen"));
        // The preset date is the seam clock's date, not the real date.
        QCOMPARE(vorbelegt, QDate(2030, 6, 15));
        QSqlQuery q(db());
        QVERIFY(q.exec(QStringLiteral("select webo_id, datum, ort, veranstalter from \"START\" where wettbewerbsname='Landesmeisterschaft'")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), webo);
        QCOMPARE(q.value(1).toDateTime().date(), QDate(2024, 11, 23));
        QCOMPARE(q.value(2).toString(), QStringLiteral("Brakel"));
        QCOMPARE(q.value(3).toString(), QStringLiteral("RV Brakel"));
        QCOMPARE(f.IBQWertungen->rowCount(), 3);
        QStringList reihenfolge;
        for (int r = 0; r < 3; ++r)
            reihenfolge << f.IBQWertungen->wert(r, QStringLiteral("WETTBEWERBSNAME")).toString();
        // The new record dated 2024-11-23 falls between the two existing records in the
        // date-descending list.
        QCOMPARE(reihenfolge, (QStringList{QStringLiteral("Bezirksmeisterschaft"), QStringLiteral("Landesmeisterschaft"),
                                           QStringLiteral("Kreismeisterschaft")}));
        // Empty texts are accepted.
        fahre([](QDialog *d) {
            qobject_cast<TFormWertungEinfueg *>(d)->BitBtnOK->click();
            return d->result();
        });
        f.WertungEinfuegen->trigger();
        // The two records from the start plus the two inserted ones make four.
        QCOMPARE(count(QStringLiteral("select count(*) from \"START\" where webo_id=?"), {webo.toInt()}), 4);
        QVERIFY(meldungen.isEmpty());
    }

    // Change: the dialog shows the selected record; only that record changes
    // and the list returns to it.
    void aendern()
    {
        const QString webo = addSheet(QStringLiteral("Einer"));
        const QString alt = addStart(webo, QStringLiteral("Pokal"), QDate(2022, 4, 2));
        const QString andere = addStart(webo, QStringLiteral("Cup"), QDate(2024, 4, 2));
        TFormWertungen f;
        f.Wertungsbogen = webo;
        f.show();
        // Selects the older record in the grid, so that the change action works on it and not on
        // the top row.
        QVERIFY(f.DBGridWertungen->locate(f.IBQWertungen->spalte(QStringLiteral("START_ID")), alt));
        QStringList gesehen;
        fahre([&](QDialog *d) {
            auto *e = qobject_cast<TFormWertungEinfueg *>(d);
            // Collects what the dialog was given: its mode in Art, the record id in Wertung, and
            // the stored values.
            gesehen << e->windowTitle() << e->Art << e->Wertung << e->EWettbewerb->text() << e->EOrt->text()
                    << e->DTPWertungen->date().toString(QStringLiteral("dd.MM.yyyy"));
            e->EWettbewerb->setText(QStringLiteral("Pokal 2026"));
            e->DTPWertungen->setDate(QDate(2026, 1, 31));
            e->BitBtnOK->click();
            return e->result();
        });
        f.WertungAendern->trigger();
        QCOMPARE(gesehen, (QStringList{QStringLiteral("Wertung Ändern"), QStringLiteral("Ändern"), alt,
                                       QStringLiteral("Pokal"), QStringLiteral("Ort"), QStringLiteral("02.04.2022")}));
        QCOMPARE(VarnoTest::scalar(db(), QStringLiteral("select wettbewerbsname from \"START\" where start_id=?"), {alt.toInt()})
                     .toString(),
                 QStringLiteral("Pokal 2026"));
        QCOMPARE(VarnoTest::scalar(db(), QStringLiteral("select wettbewerbsname from \"START\" where start_id=?"), {andere.toInt()})
                     .toString(),
                 QStringLiteral("Cup"));
        // After the change the list is selected on the same record, and the new date of 2026 moves
        // it to the top.
        QCOMPARE(f.AktuelleWertung(), alt);
        QCOMPARE(f.DBGridWertungen->currentIndex().row(), 0); // now the newest
    }

    // Runs the delete test once with the question answered yes and once with no.
    void loeschen_data()
    {
        QTest::addColumn<int>("antwort");
        QTest::newRow("yes") << int(mrYes);
        QTest::newRow("no") << int(mrNo);
    }
    // Deleting a record removes its exercise rows and nothing of another record.
    void loeschen()
    {
        QFETCH(int, antwort);
        const QString webo = addSheet(QStringLiteral("Vierer"));
        const QString ziel = addStart(webo, QStringLiteral("Ziel"), QDate(2025, 1, 1));
        const QString bleibt = addStart(webo, QStringLiteral("Bleibt"), QDate(2024, 1, 1));
        addExercises(webo, {1, 2, 3});
        // Gives both records a copy of the sheet's three exercise rows, so that a deletion can be
        // seen to stay within its own record.
        for (const QString &s : {ziel, bleibt})
            VarnoTest::exec(db(), QStringLiteral("insert into start_uebung (start_id, uebung_id, reihenfolge) "
                                                 "select ?, uebung_id, reihenfolge from webo_uebung where webo_id=?"),
                            {s.toInt(), webo.toInt()});
        TFormWertungen f;
        f.Wertungsbogen = webo;
        f.show();
        QVERIFY(f.DBGridWertungen->locate(f.IBQWertungen->spalte(QStringLiteral("START_ID")), ziel));
        // No dialog other than the question is expected, so any other dialog is cancelled.
        fahre(nullptr, antwort);
        f.WertungLoeschen->trigger();
        // The first modal call must be the delete question; its details carry the caption and the
        // question text.
        const auto frage = seams.callsOf(QStringLiteral("modal")).value(0);
        QCOMPARE(frage.what, QStringLiteral("TFormLoeschAbfrage"));
        QCOMPARE(frage.detail[0], QStringLiteral("Wertungen"));
        QVERIFY(frage.detail[1].contains(QStringLiteral("Wollen Sie die Wertung wirklich löschen?")));
        const bool weg = antwort == mrYes;
        QCOMPARE(count(QStringLiteral("select count(*) from \"START\" where start_id=?"), {ziel.toInt()}), weg ? 0 : 1);
        QCOMPARE(recordRows(ziel).size(), weg ? 0 : 3);
        QCOMPARE(recordRows(bleibt).size(), 3);
        // Of two listed records, one remains after deletion; with the answer no both remain.
        QCOMPARE(f.IBQWertungen->rowCount(), weg ? 1 : 2);
    }

    // The takeover copies the sheet's exercises with their positions (gaps
    // kept); a second takeover adds them again.
    void uebernehmen()
    {
        const QString webo = addSheet(QStringLiteral("Fünf Übungen"));
        const QString start = addStart(webo, QStringLiteral("Meisterschaft"), QDate(2025, 5, 5));
        // Positions 1, 2, 3, 5 and 6 leave a gap at 4 that the takeover must keep.
        const QList<QPair<int, int>> blatt = addExercises(webo, {1, 2, 3, 5, 6});
        QCOMPARE(blatt.size(), 5);

        TFormWertungen w;
        w.Wertungsbogen = webo;
        w.show();
        QString titel;
        fahre([&](QDialog *d) {
            auto *a = qobject_cast<TFormAbwertungen *>(d);
            titel = a->windowTitle();
            a->show();
            // QCOMPARE and QVERIFY return from the function they are in when they fail. Wrapping
            // them in an immediately called lambda lets the handler still return an int after a
            // failure.
            [&] {
                QCOMPARE(a->Wertung, start);
                QCOMPARE(a->Webo, webo);
                QCOMPARE(a->IBQAbwertungen->rowCount(), 0);
                QVERIFY(a->WertungsbogenUebernehmen->isEnabled());
                a->WertungsbogenUebernehmen->trigger();
                QCOMPARE(a->IBQAbwertungen->rowCount(), 5);
                // The fourth copied row, index 3, has position 5, not 4, so the gap is kept.
                QCOMPARE(a->IBQAbwertungen->wert(3, QStringLiteral("REIHENFOLGE")).toInt(), 5);
                a->WertungsbogenUebernehmen->trigger();
                // A second takeover appends the five rows again instead of replacing them, giving
                // ten.
                QCOMPARE(a->IBQAbwertungen->rowCount(), 10);
            }();
            return int(mrOk);
        });
        w.WertungBearbeiten->trigger();
        QCOMPARE(titel, QStringLiteral("Abwertungen   ---   Meisterschaft"));
        QVERIFY(meldungen.isEmpty());

        // Each sheet pair is expected twice. Both copies share position and id, so they sit next
        // to each other after sorting by position and then id, matching recordRows' order.
        QList<QPair<int, int>> erwartet = blatt + blatt;
        std::sort(erwartet.begin(), erwartet.end(), [](auto a, auto b) {
            return a.second != b.second ? a.second < b.second : a.first < b.first;
        });
        QCOMPARE(recordRows(start), erwartet);
        // The sheet's own exercises are untouched.
        QCOMPARE(count(QStringLiteral("select count(*) from webo_uebung where webo_id=?"), {webo.toInt()}), 5);
    }

    // The exercise window of a listed row is titled with its number and text.
    void abwertungenBearbeiten()
    {
        const QString webo = addSheet(QStringLiteral("Einer"));
        const QString start = addStart(webo, QStringLiteral("Cup"), QDate(2025, 5, 5));
        addExercises(webo, {1});
        // The dialog is used directly, not through the list, with the record and sheet ids set by
        // hand.
        TFormAbwertungen a;
        a.Wertung = start;
        a.Webo = webo;
        a.show();
        // The takeover fills the dialog with the sheet's single exercise, giving one row to edit.
        a.WertungsbogenUebernehmen->trigger();
        QCOMPARE(a.IBQAbwertungen->rowCount(), 1);
        const QString nr = a.IBQAbwertungen->wert(0, QStringLiteral("NR")).toString();
        const QString text = a.IBQAbwertungen->wert(0, QStringLiteral("DEUTSCH")).toString();
        fahre([](QDialog *) { return int(mrCancel); });
        a.AbwertungenBearbeiten->trigger();
        const auto calls = seams.callsOf(QStringLiteral("modal"));
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls[0].what, QStringLiteral("TFormAbwertungenBearbeiten"));
        // The title joins the caption, the exercise number and its text; the caption ends in three
        // dashes followed by two spaces.
        QCOMPARE(calls[0].detail[0], QStringLiteral("Abwertungen Bearbeiten   ---  ") + nr + QStringLiteral("-") + text);
    }
};

// Provides main for this test object, and the moc include below supplies the meta-object code for
// the slots.
VARNO_TEST_MAIN(TestWertungen)
#include "tst_wertungen.moc"
