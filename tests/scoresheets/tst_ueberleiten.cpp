// Transfer of a score sheet's exercises to a newer rule period, on a real
// embedded database: successors, sums, period labels, cancel and OK.
#include "varnotest.h"

#include "core/varnodatmodib.h"
#include "core/vnfehler.h"
#include "core/vnloeschabfrage.h"
#include "platform/dbbind.h"
#include "platform/seams.h"
#include "scoresheets/vnueberleiten.h"

#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>

namespace {
// Gives the dialog's runtime class name from its meta-object; the modal hook uses it to tell the
// transfer dialog from the question and error dialogs it opens.
QString cls(QDialog *d) { return QString::fromLatin1(d->metaObject()->className()); }
}

// Each slot runs on a fresh embedded database from init(), holding one score sheet with four
// exercise rows: 1001a, 1099z, 1098a and one row without an exercise, at positions 1 to 4.
class TestUeberleiten : public QObject
{
    Q_OBJECT
    TDMVarnoIB *dm = nullptr;
    // Installed as the process-wide seams in init(); its onModal hook replaces every modal dialog
    // loop, and its recorded calls let tests count how many dialogs were shown.
    RecordingSeams seams;
    // webo_id of the fixture sheet as text, set in init() and handed to the dialog as Starter.
    QString webo;
    // WEBO_UEBUNG_ID by exercise number; "leer" is a row left without exercise by an earlier transfer.
    QMap<QString, QString> zeile;

    // The connection of the data module created in init(); valid only between init() and
    // cleanup().
    QSqlDatabase db() { return dm->IBDBVarno(); }

    // Tells the two catalogue rows of one exercise number apart by the first day of their period,
    // e.g. 1098a from 01.01.2000 against 1098a from 01.01.2008.
    QString uebung(const QString &nr, const QString &von)
    {
        return VarnoTest::scalar(db(), QStringLiteral("select uebung_id from uebung where nr=? and gueltigvon=?"),
                                 {nr, DbBind::date(von)})
            .toString();
    }

    // Points are stored twice, as formatted text in punkte and as a number in pkt; the description
    // carries the number so rows stay distinct.
    void neueUebung(const QString &nr, double pkt, const QString &von, const QString &bis)
    {
        VarnoTest::exec(db(),
                        QStringLiteral("insert into uebung (nr, deutsch, punkte, pkt, uebziffer, gueltigvon, gueltigbis) "
                                       "values (?, ?, ?, ?, '1', ?, ?)"),
                        {nr, QStringLiteral("Beispiel: Testübung ") + nr, DbBind::formatPoints(pkt), pkt,
                         DbBind::date(von), DbBind::date(bis)});
    }

    // The column name is put into the SQL as text, so callers pass a column of webo_uebung such as
    // "uebung_id" or "uebungneu_id"; a row without a value reads back as an empty string in these
    // tests.
    QString uebungVon(const QString &weboUebungId, const char *spalte)
    {
        return DbBind::keyText(VarnoTest::scalar(
            db(), QStringLiteral("select %1 from webo_uebung where webo_uebung_id=?").arg(QLatin1String(spalte)),
            {DbBind::key(weboUebungId)}));
    }

    // The points text stored on the sheet, "7,80" in the fixture until an accepted transfer
    // rewrites it.
    QString aufgestellt()
    {
        return VarnoTest::scalar(db(), QStringLiteral("select aufgestellt from wertungsbogen where webo_id=?"),
                                 {DbBind::key(webo)})
            .toString();
    }

    // Shows the dialog for the sheet; `drive` acts on it while it is open.
    int zeige(const QString &alt, const QString &neu, std::function<void(TFormUeberleiten *)> drive,
              std::function<int(QDialog *)> nested = {})
    {
        // The dialog lives on this stack frame; ShowModal() does not open a real event loop but
        // calls seams.onModal.
        TFormUeberleiten f;
        // The sheet the dialog works on.
        f.Starter = webo;
        // Only the date part comes from the test; both dates get the same fixed time of day.
        f.UeberleitenAlt = QDateTime(DbBind::parseDate(alt), QTime(10, 0));
        f.UeberleitenNeu = QDateTime(DbBind::parseDate(neu), QTime(10, 0));
        // For the transfer dialog itself the hook shows it so visibility checks work, lets `drive`
        // press buttons, then hides it and returns whatever result those buttons left, e.g.
        // mrCancel after "Abbrechen".
        seams.onModal = [&](QDialog *d) -> int {
            if (cls(d) == QLatin1String("TFormUeberleiten")) {
                d->show();
                drive(static_cast<TFormUeberleiten *>(d));
                d->hide();
                return d->result();
            }
            // Without a `nested` handler every other dialog, such as a confirmation question, is
            // answered with mrCancel.
            return nested ? nested(d) : int(mrCancel);
        };
        // Returns the hook's value, so the test sees the result the buttons set inside `drive`.
        return f.ShowModal();
    }

private slots:
    // Runs before every slot: builds a new program folder with its own database, so no test sees
    // the writes of another.
    void init()
    {
        // Recorded calls and the hook of the previous test are cleared before the seams are
        // installed again.
        seams.calls.clear();
        seams.onModal = nullptr;
        Seams::install(&seams);
        const QString dir = VarnoTest::makeProgramFolder(true, false);
        // The global paths must point at the new folder before the data module connects.
        g_Ordner = dir;
        g_Datenbank = dir + QStringLiteral("varno.gdb");
        g_DBModus = QStringLiteral("0");
        dm = new TDMVarnoIB;
        QVERIFY(dm->VerbindeVarno());

        // Fixture exercises: 1098a in both periods, 1099z only in the old one.
        neueUebung(QStringLiteral("1098a"), 5.0, QStringLiteral("01.01.2000"), QStringLiteral("31.12.2007"));
        // 1098a exists in both periods with different points (5.0 old, 122.6 new), so it has a
        // successor; 1099z is inserted only for the old period and so has none.
        neueUebung(QStringLiteral("1098a"), 122.6, QStringLiteral("01.01.2008"), QStringLiteral("31.12.2099"));
        neueUebung(QStringLiteral("1099z"), 2.0, QStringLiteral("01.01.2000"), QStringLiteral("31.12.2007"));

        // The sheet's year 2007 lies in the old period; the stored points '7,80' equal the
        // old-side sum the dialog is expected to show, and the discipline comes from the
        // installation's catalogue.
        VarnoTest::exec(db(),
                        QStringLiteral("insert into wertungsbogen (weboname, aktuell, jahr, aufgestellt, diszi_id) "
                                       "values ('Überleiten', '1', ?, '7,80', (select diszi_id from disziplin "
                                       "where text='1er Kunstradfahren Männer'))"),
                        {DbBind::date(QStringLiteral("01.01.2007"))});
        // The sheet is found by its name, which only this fixture uses.
        webo = VarnoTest::scalar(db(), QStringLiteral("select webo_id from wertungsbogen where weboname='Überleiten'"))
                   .toString();
        zeile.clear();
        // 1001a is not inserted above; it comes from the installation's catalogue. "leer" has an
        // empty exercise id, giving a row that holds no exercise, as an earlier transfer would
        // leave it.
        const QList<QPair<QString, QString>> reihe{{QStringLiteral("1001a"), uebung(QStringLiteral("1001a"), QStringLiteral("01.01.2000"))},
                                                   {QStringLiteral("1099z"), uebung(QStringLiteral("1099z"), QStringLiteral("01.01.2000"))},
                                                   {QStringLiteral("1098a"), uebung(QStringLiteral("1098a"), QStringLiteral("01.01.2000"))},
                                                   {QStringLiteral("leer"), QString()}};
        // Doubles as reihenfolge and as the key to read each row's id back, since the positions 1
        // to 4 are distinct within this sheet.
        int pos = 1;
        for (const auto &[nr, id] : reihe) {
            VarnoTest::exec(db(), QStringLiteral("insert into webo_uebung (webo_id, uebung_id, reihenfolge) values (?, ?, ?)"),
                            {DbBind::key(webo), DbBind::key(id), pos});
            // Remembers each row's webo_uebung_id under its exercise number, so later checks
            // address rows whatever exercise they hold by then.
            zeile[nr] = VarnoTest::scalar(db(), QStringLiteral("select webo_uebung_id from webo_uebung where webo_id=? and reihenfolge=?"),
                                          {DbBind::key(webo), pos})
                            .toString();
            ++pos;
        }
    }

    // Frees the data module and removes the seams installed in init(), so no hook outlives the
    // test.
    void cleanup()
    {
        delete dm;
        dm = nullptr;
        Seams::install(nullptr);
    }

    // The rule alone: successors by exact number, sums, named losses.
    void planOhneDatenbank()
    {
        // Pairs of row id and exercise id: row 12 has no exercise and row 13 points at exercise
        // 99, which is not in the old list.
        const QList<UeberleitenZeile> zeilen{{QStringLiteral("10"), QStringLiteral("1")},
                                             {QStringLiteral("11"), QStringLiteral("2")},
                                             {QStringLiteral("12"), QString()},
                                             {QStringLiteral("13"), QStringLiteral("99")}};
        // Exercise 2 differs from 1001a only in case, to show that successors are matched by the
        // exact number.
        const QList<UeberleitenUebung> alt{{QStringLiteral("1"), QStringLiteral("1001a"), 0.8},
                                           {QStringLiteral("2"), QStringLiteral("1001A"), 1.0}};
        // Two catalogue entries share 1001a; the plan must take the first, id 7, not the later one
        // with 5.0 points.
        const QList<UeberleitenUebung> katalog{{QStringLiteral("7"), QStringLiteral("1001a"), 0.9},
                                               {QStringLiteral("8"), QStringLiteral("1001a"), 5.0}};
        // The plan is computed from these lists alone, without a database.
        const UeberleitenPlan p = Ueberleiten::Plane(zeilen, alt, katalog);
        QCOMPARE(p.zeilen.size(), 4);
        QCOMPARE(p.zeilen[0].uebungNeuId, QStringLiteral("7")); // the first in catalogue order
        QCOMPARE(p.zeilen[1].uebungNeuId, QString());           // numbers compare exactly
        QCOMPARE(p.zeilen[2].uebungNeuId, QString());
        QCOMPARE(p.zeilen[3].uebungNeuId, QString());           // not in the catalogue at all
        // Only 1001A is listed as lost: row 12 has no exercise and exercise 99 of row 13 has no
        // number to name.
        QCOMPARE(p.ohneNachfolger, QStringList{QStringLiteral("1001A")});
        // Old sum 0.8 + 1.0 = 1.80 from the two known exercises; new sum 0.90 comes from id 7
        // alone, since 1001A has no successor.
        QCOMPARE(DbBind::formatPoints(p.aufgestelltAlt), QStringLiteral("1,80"));
        QCOMPARE(DbBind::formatPoints(p.aufgestelltNeu), QStringLiteral("0,90"));
    }

    // Activation finds every successor, writes it, sums both lists, names the loss; cancel keeps the exercises.
    void aktivierungUndAbbrechen()
    {
        QString ohne;
        bool ohneSichtbar = false;
        QString links, rechts;
        int zeilenRechts = 0;
        QString nrRechts3;
        // 15.06.2007 falls in the period ending 31.12.2007, 01.01.2025 in the one starting
        // 01.01.2008.
        const int r = zeige(QStringLiteral("15.06.2007"), QStringLiteral("01.01.2025"), [&](TFormUeberleiten *f) {
            links = f->findChild<QLabel *>(QStringLiteral("LAufgestelltAlt"))->text();
            rechts = f->findChild<QLabel *>(QStringLiteral("LAufgestelltNeu"))->text();
            auto *l = f->findChild<QLabel *>(QStringLiteral("LOhneNachfolger"));
            ohne = l->text();
            ohneSichtbar = l->isVisible();
            auto *grid = f->findChild<QTableView *>(QStringLiteral("DBGridUebungNeu"));
            zeilenRechts = grid->model()->rowCount();
            // Row 1, counted from 0, is the sheet's second row, 1099z, whose successor is missing.
            nrRechts3 = f->IBQUebungNeu->wert(1, QStringLiteral("NR")).toString();
            // The left grid shows three rows while the right one shows all four, so the row
            // without an exercise does not appear on the left.
            QCOMPARE(f->findChild<QTableView *>(QStringLiteral("DBGridUebungAlt"))->model()->rowCount(), 3);
            // Cancel ends the dialog without the confirmation question.
            f->findChild<QPushButton *>(QStringLiteral("BitBtnAbbrechen"))->click();
        });
        // The right sum 123,50 is 122,60 for the newer 1098a plus what the newer 1001a row brings;
        // 1099z contributes nothing.
        QCOMPARE(r, int(mrCancel));
        QCOMPARE(links, QStringLiteral("Aufgestellt: 7,80"));
        QCOMPARE(rechts, QStringLiteral("Aufgestellt: 123,50"));
        // The loss label is only expected to be visible because 1099z has no successor.
        QVERIFY(ohneSichtbar);
        QVERIFY2(ohne.contains(QStringLiteral("1099z")), qPrintable(ohne));
        QVERIFY(!ohne.contains(QStringLiteral("1001a")));
        QCOMPARE(zeilenRechts, 4);
        QCOMPARE(nrRechts3, QString()); // 1099z: empty number on the right

        // Successors written...
        QCOMPARE(uebungVon(zeile[QStringLiteral("1001a")], "uebungneu_id"), uebung(QStringLiteral("1001a"), QStringLiteral("01.01.2008")));
        QCOMPARE(uebungVon(zeile[QStringLiteral("1098a")], "uebungneu_id"), uebung(QStringLiteral("1098a"), QStringLiteral("01.01.2008")));
        QCOMPARE(uebungVon(zeile[QStringLiteral("1099z")], "uebungneu_id"), QString());
        QCOMPARE(uebungVon(zeile[QStringLiteral("leer")], "uebungneu_id"), QString());
        // ...but the exercises and the points are as they were.
        QCOMPARE(uebungVon(zeile[QStringLiteral("1001a")], "uebung_id"), uebung(QStringLiteral("1001a"), QStringLiteral("01.01.2000")));
        QCOMPARE(uebungVon(zeile[QStringLiteral("1099z")], "uebung_id"), uebung(QStringLiteral("1099z"), QStringLiteral("01.01.2000")));
        QCOMPARE(uebungVon(zeile[QStringLiteral("1098a")], "uebung_id"), uebung(QStringLiteral("1098a"), QStringLiteral("01.01.2000")));
        QCOMPARE(aufgestellt(), QStringLiteral("7,80"));
        // The only modal call is the transfer dialog itself; cancelling asks nothing.
        QVERIFY(seams.callsOf(QStringLiteral("modal")).size() == 1); // no question without OK
    }

    // Each row gives the old and new date and the two expected period labels.
    void meldejahrLabels_data()
    {
        QTest::addColumn<QString>("alt");
        QTest::addColumn<QString>("neu");
        QTest::addColumn<QString>("textAlt");
        QTest::addColumn<QString>("textNeu");
        // The newer period ends 31.12.2099 and its label shows no end date.
        QTest::newRow("offene Periode ohne Ende") << "15.06.2007" << "01.01.2025"
                                                  << "Übungen von 01.01.2000 bis 31.12.2007" << "Übungen von 01.01.2008";
        // Both dates fall in the old period, so both labels name it.
        QTest::newRow("geschlossene Periode mit Ende") << "15.06.2005" << "31.12.2007"
                                                       << "Übungen von 01.01.2000 bis 31.12.2007"
                                                       << "Übungen von 01.01.2000 bis 31.12.2007";
        // 01.01.1990 lies in no period here, so both dates of the left label stay empty and only
        // the surrounding words remain.
        QTest::newRow("keine Periode") << "01.01.1990" << "01.01.2008" << "Übungen von  bis " << "Übungen von 01.01.2008";
    }
    // `drive` only reads the labels and presses no button; the result of zeige() is not used.
    void meldejahrLabels()
    {
        QFETCH(QString, alt);
        QFETCH(QString, neu);
        QFETCH(QString, textAlt);
        QFETCH(QString, textNeu);
        QString a, n;
        zeige(alt, neu, [&](TFormUeberleiten *f) {
            a = f->findChild<QLabel *>(QStringLiteral("LMeldejahralt"))->text();
            n = f->findChild<QLabel *>(QStringLiteral("LMeldejahrNeu"))->text();
        });
        QCOMPARE(a, textAlt);
        QCOMPARE(n, textNeu);
    }

    // "Nein" keeps the dialog open and the sheet unchanged; "Ja" swaps every row and stores the points.
    void okTauschtUndSpeichert()
    {
        QStringList fragen;
        // Starts as mrNo so the first OK is refused; the lambda changes it to mrYes before the
        // second click.
        int antwort = mrNo;
        int offenNachNein = -1;
        const int r = zeige(
            QStringLiteral("15.06.2007"), QStringLiteral("01.01.2025"),
            [&](TFormUeberleiten *f) {
                // The first OK asks the question, gets "No", and must leave the dialog open with
                // no result and the sheet unchanged.
                f->BitBtnOK->click();
                offenNachNein = f->result();
                QVERIFY(f->isVisible());
                QCOMPARE(uebungVon(zeile[QStringLiteral("1001a")], "uebung_id"), uebung(QStringLiteral("1001a"), QStringLiteral("01.01.2000")));
                // Takes effect through the reference capture, so the nested handler answers the
                // second question with "Yes".
                antwort = mrYes;
                f->BitBtnOK->click();
            },
            [&](QDialog *d) -> int {
                // Records window title and question text of each confirmation and answers with the
                // current `antwort`.
                if (cls(d) == QLatin1String("TFormLoeschAbfrage")) {
                    fragen << d->windowTitle() + QLatin1Char('|') + static_cast<TFormLoeschAbfrage *>(d)->LLoeschAbfrage->text();
                    return antwort;
                }
                return int(mrCancel);
            });
        QCOMPARE(offenNachNein, int(mrNone));
        QCOMPARE(r, int(mrOk));
        // One question per OK click; the first names the old date the sheet can no longer be used
        // for.
        QCOMPARE(fragen.size(), 2);
        QCOMPARE(fragen[0], QStringLiteral("Wertungsbogen Überleiten|Achtung: Nach der Überleitung kann der Wertungsbogen "
                                           "für 15.06.2007 nicht mehr verwendet werden! Wollen Sie die Überleitung wirklich starten?"));

        // After "Yes" every row holds its successor: 1099z's row is left without an exercise, and
        // the empty row stays empty.
        QCOMPARE(uebungVon(zeile[QStringLiteral("1001a")], "uebung_id"), uebung(QStringLiteral("1001a"), QStringLiteral("01.01.2008")));
        QCOMPARE(uebungVon(zeile[QStringLiteral("1098a")], "uebung_id"), uebung(QStringLiteral("1098a"), QStringLiteral("01.01.2008")));
        QCOMPARE(uebungVon(zeile[QStringLiteral("1099z")], "uebung_id"), QString());
        QCOMPARE(uebungVon(zeile[QStringLiteral("leer")], "uebung_id"), QString());
        // The stored points now hold the new-side sum shown in the dialog.
        QCOMPARE(aufgestellt(), QStringLiteral("123,50"));
        // Rows and their order stay.
        QCOMPARE(VarnoTest::scalar(db(), QStringLiteral("select count(*) from webo_uebung where webo_id=?"), {DbBind::key(webo)}).toInt(), 4);
        // 1098a keeps position 3: the transfer rewrites rows in place rather than deleting and
        // inserting them.
        QCOMPARE(VarnoTest::scalar(db(), QStringLiteral("select reihenfolge from webo_uebung where webo_uebung_id=?"),
                                   {DbBind::key(zeile[QStringLiteral("1098a")])})
                     .toInt(),
                 3);
        // Lists joined with the catalogue no longer show the lost exercise.
        QCOMPARE(VarnoTest::scalar(db(), QStringLiteral("select count(*) from webo_uebung, uebung where webo_id=? and "
                                                        "webo_uebung.uebung_id=uebung.uebung_id"),
                                   {DbBind::key(webo)})
                     .toInt(),
                 2);
    }

    // When storing the points fails, no exercise row is swapped either, and the dialog says so.
    void okSchreibtAllesOderNichts()
    {
        // The exception and trigger make every update of the sheet row fail, so storing the points
        // cannot succeed; init() gives the next test a database without them.
        VarnoTest::exec(db(), QStringLiteral("create exception e_test_gesperrt 'gesperrt'"));
        VarnoTest::exec(db(), QStringLiteral("create trigger wertungsbogen_test_bu for wertungsbogen active before update "
                                             "position 0 as begin exception e_test_gesperrt; end"));
        QStringList meldungen;
        const int r = zeige(
            QStringLiteral("15.06.2007"), QStringLiteral("01.01.2025"),
            [&](TFormUeberleiten *f) {
                // The question is answered "Yes", the save fails, an error dialog appears and the
                // transfer dialog must stay open.
                f->BitBtnOK->click();
                QVERIFY(f->isVisible());
            },
            [&](QDialog *d) -> int {
                if (cls(d) == QLatin1String("TFormLoeschAbfrage"))
                    return mrYes;
                // The error dialog's text is kept and the dialog answered with mrCancel like any
                // other.
                if (cls(d) == QLatin1String("TFormFehler"))
                    meldungen << static_cast<TFormFehler *>(d)->LFehler->text();
                return int(mrCancel);
            });
        // The dialog's result after `drive` must not be mrOk, since nothing was stored.
        QVERIFY(r != int(mrOk));
        QCOMPARE(meldungen.size(), 1);
        QVERIFY2(meldungen[0].startsWith(QStringLiteral("Die Überleitung konnte nicht gespeichert werden")), qPrintable(meldungen[0]));
        // The row updates are undone along with the failed points update, so both rows keep their
        // old exercises.
        QCOMPARE(uebungVon(zeile[QStringLiteral("1001a")], "uebung_id"), uebung(QStringLiteral("1001a"), QStringLiteral("01.01.2000")));
        QCOMPARE(uebungVon(zeile[QStringLiteral("1099z")], "uebung_id"), uebung(QStringLiteral("1099z"), QStringLiteral("01.01.2000")));
        QCOMPARE(aufgestellt(), QStringLiteral("7,80"));
    }
};

// Expands to the test runner's entry point for this class.
VARNO_TEST_MAIN(TestUeberleiten)
#include "tst_ueberleiten.moc"
