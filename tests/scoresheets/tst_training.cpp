// Training sheets: the ordered list (insert behind the selection, delete,
// moves with gaps), the pickers for rule-book and additional exercises, the
// print through the template, the club's additional exercises and the
// takeover of a training sheet from another score sheet.
#include "varnotest.h"

#include "core/varnodatmodib.h"
#include "core/vnfehler.h"
#include "core/vnloeschabfrage.h"
#include "platform/radiogroup.h"
#include "core/vnscrolldbgrid2.h"
#include "platform/dbbind.h"
#include "platform/lookupcombo.h"
#include "platform/dateiwahl.h"
#include "platform/seams.h"
#include "report/reportfile.h"
#include "scoresheets/trainingsliste.h"
#include "scoresheets/vntraining.h"
#include "scoresheets/vntrainingeinfueg.h"
#include "scoresheets/vntraininguebernehmen.h"
#include "scoresheets/vntrainingzusatzeinfueg.h"
#include "scoresheets/vnzusatzuebungeinfueg.h"
#include "scoresheets/vnzusatzuebungen.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QToolButton>

namespace {
// One webo_training row as read back by rows(): the position as a number and every other column as
// its stored text, so a test can compare whole rows, including points written with a decimal
// comma, exactly as the database holds them.
struct Zeile
{
    // The position the sheet's list is sorted by; the data rows below use gaps (1, 3) on purpose,
    // so consecutive numbering is not assumed anywhere here.
    int reihenfolge;
    QString nr;
    QString text;
    QString punkte;
    QString prioritaet;
    QString versuche;
    QString typ;
};
}

class TestTraining : public QObject
{
    Q_OBJECT
    TDMVarnoIB *dm = nullptr;
    // Installed in initTestCase before the data module exists; every modal dialog goes through its
    // onModal handler, file choices come from fileAnswers, the clock is fixed, and each call is
    // recorded for callsOf.
    RecordingSeams seams;
    // Texts of the error dialogs that fahre intercepted, in the order they appeared; init empties
    // it before each test.
    QStringList meldungen;
    // Each intercepted confirmation as "window title | question text", so a test can check both
    // which question came and how often.
    QStringList fragen;
    // The global data module's connection, opened afresh by VerbindeVarno in init; every helper
    // below reads and writes through it.
    QSqlDatabase db() { return DMVarnoIB->IBDBVarno(); }

    // Message and question dialogs are answered here; every other dialog goes to weiter.
    void fahre(const std::function<int(QDialog *)> &weiter, int antwortFrage = mrYes)
    {
        // The handler replaces any earlier one, so a fahre call drives only the actions that
        // follow it; weiter and antwortFrage are captured by value because the handler outlives
        // this call.
        seams.onModal = [this, weiter, antwortFrage](QDialog *d) -> int {
            // Routing goes by the dialog's meta-object class name, so message and question dialogs
            // are answered here whatever the test passes as weiter.
            const QString cls = QString::fromLatin1(d->metaObject()->className());
            if (cls == QLatin1String("TFormFehler")) {
                // An error dialog is recorded and closed with mrCancel, so the code under test
                // continues as after a dismissed message.
                meldungen << static_cast<TFormFehler *>(d)->LFehler->text();
                return mrCancel;
            }
            if (cls == QLatin1String("TFormLoeschAbfrage")) {
                fragen << d->windowTitle() + QStringLiteral(" | ") + static_cast<TFormLoeschAbfrage *>(d)->LLoeschAbfrage->text();
                // Every question gets the same answer until fahre is called again; loeschen
                // switches from mrNo to mrYes between two deletes this way.
                return antwortFrage;
            }
            // With a null weiter any other dialog is cancelled, which is how tests that expect
            // only messages or questions run.
            return weiter ? weiter(d) : int(mrCancel);
        };
    }

    // Creates a score sheet for the discipline found by its text and binds the year through
    // DbBind::date; the new id is looked up by name, so every sheet within one test needs its own
    // name.
    QString addSheet(const QString &name, const QString &jahr = QStringLiteral("01.05.2024"), const QString &aktuell = QStringLiteral("1"))
    {
        VarnoTest::exec(db(),
                        QStringLiteral("insert into wertungsbogen (weboname, aktuell, diszi_id, jahr) values (?, ?, "
                                       "(select diszi_id from disziplin where text='1er Kunstradfahren Männer'), ?)"),
                        {name, aktuell, DbBind::date(jahr)});
        return VarnoTest::scalar(db(), QStringLiteral("select webo_id from wertungsbogen where weboname=?"), {name}).toString();
    }
    QString addRow(const QString &webo, int pos, const QString &nr, const QString &typ = QStringLiteral("0"),
                   const QString &prio = QString())
    {
        VarnoTest::exec(db(),
                        QStringLiteral("insert into webo_training (webo_id, reihenfolge, nr, text, punkte, prioritaet, versuche, typ) "
                                       "values (?, ?, ?, ?, '1,0', ?, '3', ?)"),
                        {webo.toInt(), pos, nr, QStringLiteral("Text ") + nr, prio, typ});
        // The highest id is taken as the row just inserted; each added row also gets points "1,0",
        // three attempts and the text "Text " followed by its number.
        return VarnoTest::scalar(db(), QStringLiteral("select max(webo_training_id) from webo_training")).toString();
    }
    QString addZusatz(const QString &nr, const QString &text, const QString &punkte)
    {
        VarnoTest::exec(db(), QStringLiteral("insert into zusatzuebung (nr, text, punkte) values (?, ?, ?)"), {nr, text, punkte});
        // Returns the new catalogue id the same way as addRow; zusatzUebungen keeps it to find the
        // row again after its number has changed.
        return VarnoTest::scalar(db(), QStringLiteral("select max(zusatzuebung_id) from zusatzuebung")).toString();
    }
    QList<Zeile> rows(const QString &webo)
    {
        QList<Zeile> out;
        QSqlQuery q(db());
        q.prepare(QStringLiteral("select reihenfolge, nr, text, punkte, prioritaet, versuche, typ from webo_training "
                                 "where webo_id=? order by reihenfolge, webo_training_id"));
        q.addBindValue(webo.toInt());
        q.exec();
        while (q.next())
            out.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                        q.value(4).toString(), q.value(5).toString(), q.value(6).toString()});
        return out;
    }
    // "pos:nr" in list order.
    QStringList plan(const QString &webo)
    {
        QStringList out;
        // Example: rows A at 1 and B at 3 give {"1:A", "3:B"}, so one comparison checks both the
        // order and the gaps.
        for (const Zeile &z : rows(webo))
            out << QStringLiteral("%1:%2").arg(z.reihenfolge).arg(z.nr);
        return out;
    }
    static void waehle(TScrollDBGrid *grid, int row)
    {
        // A negative row selects nothing; "Zusatz leer" passes -1 because an empty grid has no row
        // 0.
        if (row < 0)
            return;
        // Both the current index and the row selection are set, so code reading either one sees
        // the same row.
        grid->setCurrentIndex(grid->model()->index(row, 0));
        grid->selectRow(row);
    }
    static bool waehleText(TScrollDBGrid *grid, const QString &column, const QString &text)
    {
        // The cast assumes the grid's model is a VarnoListe; finde gives the first matching row or
        // a negative value.
        auto *m = static_cast<VarnoListe *>(grid->model());
        const int r = m->finde(column, text);
        waehle(grid, r);
        return r >= 0;
    }
    static QString aktuell(TFormTraining &f, const QString &column)
    {
        // Reads the column at the grid's current row, which tells which row the form selected
        // after an insert, change or move.
        return f.IBQTraining->wert(f.DBGridTraining->zeile(), column).toString();
    }
    // The picker of rule-book exercises: choose by number, fill the edits, OK.
    std::function<int(QDialog *)> regel(const QString &nr, const QString &prio = QStringLiteral("hoch"),
                                        const QString &versuche = QStringLiteral("5"), QString *titel = nullptr)
    {
        // Captured by value, including the titel pointer, which must stay valid as long as this
        // handler is installed.
        return [=](QDialog *d) -> int {
            auto *f = qobject_cast<TFormTrainingEinfueg *>(d);
            if (!f)
                return int(mrCancel);
            // Read before and after show; the second read wins, so the caller sees the number the
            // picker selected once shown.
            if (titel)
                *titel = f->windowTitle() + QStringLiteral(" | ") + f->DBGridUebung->currentText(f->IBQUebung->spalte(QStringLiteral("NR")));
            f->show();
            if (titel)
                *titel = f->windowTitle() + QStringLiteral(" | ") + f->DBGridUebung->currentText(f->IBQUebung->spalte(QStringLiteral("NR")));
            // An unknown number cancels the picker, so nothing is inserted and the test's row
            // checks reveal it.
            if (!waehleText(f->DBGridUebung, QStringLiteral("NR"), nr))
                return int(mrCancel);
            f->EPrioritaet->setText(prio);
            f->EVersuche->setText(versuche);
            f->BitBtnKopieren->click();
            // A picker that is still visible after Kopieren has refused the choice and is reported
            // as 0; otherwise the dialog's own result is passed on.
            const int r = f->isVisible() ? 0 : f->result();
            f->hide();
            return r;
        };
    }
    std::function<int(QDialog *)> zusatz(const QString &text, const QString &prio = QStringLiteral("mittel"),
                                         QString *stand = nullptr)
    {
        return [=](QDialog *d) -> int {
            auto *f = qobject_cast<TFormTrainingZusatzEinfueg *>(d);
            if (!f)
                return int(mrCancel);
            f->show();
            // The state is read right after show, before anything is chosen, so it shows what the
            // picker preselected and prefilled.
            if (stand)
                *stand = f->windowTitle() + QStringLiteral(" | ") + f->Gewaehlt(QStringLiteral("TEXT")) + QStringLiteral(" | ")
                         + f->EPrioritaet->text();
            if (!waehleText(f->DBGridUebung, QStringLiteral("TEXT"), text))
                return int(mrCancel);
            f->EPrioritaet->setText(prio);
            f->EVersuche->setText(QStringLiteral("2"));
            f->BitBtnKopieren->click();
            // Unlike regel, the dialog's result is returned without a visibility check.
            return f->result();
        };
    }

private slots:
    void initTestCase()
    {
        // Installed before the data module is created, so the module finds the seams in place from
        // its first call.
        Seams::install(&seams);
        // A fixed clock makes "today" the same on every run; ohneJahr expects the rule period of
        // exactly this day.
        seams.clock = QDateTime(QDate(2030, 6, 15), QTime(10, 0));
        // Created once for all tests and deleted in cleanupTestCase; each test reconnects in init
        // instead of making a new module.
        dm = new TDMVarnoIB;
    }
    void init()
    {
        // Every test starts from a fresh program state; the report folder is derived from g_Ordner
        // again because that state is new.
        VarnoTest::neuesProgramm();
        g_Reportordner = g_Ordner + QStringLiteral("reports/");
        QString err;
        QVERIFY2(DMVarnoIB->VerbindeVarno(&err), qPrintable(err));
        // Only current sheets are offered for a takeover while Aktuell is "1"; uebernehmen sets
        // "0", so it is reset here.
        DMVarnoIB->Aktuell = QStringLiteral("1");
        seams.calls.clear();
        // A handler left from an earlier test would otherwise answer this test's dialogs.
        seams.onModal = nullptr;
        seams.fileAnswers.clear();
        meldungen.clear();
        fragen.clear();
    }
    void cleanupTestCase()
    {
        delete dm;
        Seams::install(nullptr);
    }

    // An empty sheet: caption with the rule period, nothing to change or
    // delete, and the first rule-book exercise lands on position 1 with the
    // catalogue's number, German text and points.
    void leererBogen()
    {
        // A sheet without rows, so the form opens with nothing to select.
        const QString webo = addSheet(QStringLiteral("Lisa Muster"));
        TFormTraining f;
        f.Starter = webo;
        f.Jahr = QStringLiteral("01.05.2024");
        f.Startername = QStringLiteral("Lisa Muster");
        f.show();
        // The title joins the starter's name with the validity period of the rule book in force
        // for the sheet's year.
        QCOMPARE(f.windowTitle(), QStringLiteral("Trainings-Übungen   ---   Lisa Muster   ---   Gültigkeit von 01.01.2008 bis 31.12.2099"));
        // With no row selected, change, delete and TrainingsbogenBearbeiten stay disabled.
        QVERIFY(!f.UebungAendern->isEnabled());
        QVERIFY(!f.UebungLoeschen->isEnabled());
        QVERIFY(!f.TrainingsbogenBearbeiten->isEnabled());

        QString titel;
        fahre(regel(QStringLiteral("1002a"), QStringLiteral("hoch"), QStringLiteral("5"), &titel));
        f.ReglementUebungEinfuegen->trigger();
        QVERIFY(meldungen.isEmpty());
        // The picker opens on the first catalogue number, not on the one chosen afterwards, since
        // titel is read before the choice.
        QCOMPARE(titel, QStringLiteral("Trainingsübungen Einfügen | 1001a"));
        const QList<Zeile> r = rows(webo);
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0].reihenfolge, 1);
        QCOMPARE(r[0].nr, QStringLiteral("1002a"));
        // Text and points come from the catalogue entry for 1002a, while priority and attempts
        // come from the picker's edits.
        QCOMPARE(r[0].text, QStringLiteral("Beispiel: Damensitz vorwärts"));
        QCOMPARE(r[0].punkte, QStringLiteral("1,0"));
        QCOMPARE(r[0].prioritaet, QStringLiteral("hoch"));
        QCOMPARE(r[0].versuche, QStringLiteral("5"));
        QCOMPARE(r[0].typ, QStringLiteral("0"));
        // After the insert the grid selects the new row, which enables change and delete.
        QCOMPARE(aktuell(f, QStringLiteral("NR")), QStringLiteral("1002a"));
        QVERIFY(f.UebungAendern->isEnabled());
        QVERIFY(f.UebungLoeschen->isEnabled());
    }

    // Insert behind the selected row: who moves depends on whether the new
    // position is taken, and additional exercises renumber the rows behind.
    void einfuegen_data()
    {
        // Positions of the rows A, B, C in order; auswahl is the grid row selected before the
        // insert.
        QTest::addColumn<QList<int>>("positionen");
        QTest::addColumn<int>("auswahl");
        QTest::addColumn<bool>("regelwerk");
        QTest::addColumn<QStringList>("erwartet");
        const QString neuR = QStringLiteral("1004a");
        const QString neuZ = QStringLiteral("Z1");
        // Behind A at 1 the new row wants 2, which B holds, so B and C each move up by one.
        QTest::newRow("Regel hinter 1 von 1,2,3") << QList<int>{1, 2, 3} << 0 << true
                                                 << QStringList{"1:A", "2:" + neuR, "3:B", "4:C"};
        QTest::newRow("Regel hinter letzter") << QList<int>{1, 2, 3} << 2 << true
                                             << QStringList{"1:A", "2:B", "3:C", "4:" + neuR};
        // Position 2 is free, so the new row takes it and no other row moves.
        QTest::newRow("Regel in Lücke") << QList<int>{1, 3} << 0 << true << QStringList{"1:A", "2:" + neuR, "3:B"};
        QTest::newRow("Zusatz in Lücke") << QList<int>{1, 3} << 0 << false << QStringList{"1:A", "2:" + neuZ, "3:B"};
        // A rule-book insert shifts each following row by one and keeps gaps: with 1, 2, 5 and A
        // selected, the new row takes 2, B goes to 3 and C from 5 to 6.
        QTest::newRow("Regel um eins bei späterer Lücke") << QList<int>{1, 2, 5} << 0 << true
                                                         << QStringList{"1:A", "2:" + neuR, "3:B", "6:C"};
        // An additional exercise instead renumbers the rows behind it consecutively: same start, B
        // goes to 3 and C from 5 to 4.
        QTest::newRow("Zusatz fortlaufend") << QList<int>{1, 2, 5} << 0 << false
                                           << QStringList{"1:A", "2:" + neuZ, "3:B", "4:C"};
        // No rows and no selection: the new row takes position 1.
        QTest::newRow("Zusatz leer") << QList<int>{} << -1 << false << QStringList{"1:" + neuZ};
    }
    void einfuegen()
    {
        QFETCH(QList<int>, positionen);
        QFETCH(int, auswahl);
        QFETCH(bool, regelwerk);
        QFETCH(QStringList, erwartet);
        const QString webo = addSheet(QStringLiteral("Lisa Muster"));
        const char *namen[] = {"A", "B", "C"};
        for (int i = 0; i < positionen.size(); ++i)
            addRow(webo, positionen[i], QString::fromLatin1(namen[i]));
        // The catalogue entry the additional-exercise picker selects by text; rule-book rows
        // ignore it.
        addZusatz(QStringLiteral("Z1"), QStringLiteral("Handstand am Lenker"), QStringLiteral("2,5"));
        TFormTraining f;
        f.Starter = webo;
        f.Jahr = QStringLiteral("01.05.2024");
        f.Startername = QStringLiteral("Lisa Muster");
        f.show();
        // The insert lands behind this row; -1 leaves the empty grid without a selection.
        waehle(f.DBGridTraining, auswahl);
        if (regelwerk) {
            fahre(regel(QStringLiteral("1004a")));
            f.ReglementUebungEinfuegen->trigger();
        } else {
            QString stand;
            fahre(zusatz(QStringLiteral("Handstand am Lenker"), QStringLiteral("mittel"), &stand));
            f.ZusatzUebungEinfuegen->trigger();
            // Only the first part of stand, the picker's title, is checked here.
            QCOMPARE(stand.section(QStringLiteral(" | "), 0, 0), QStringLiteral("Zusätzliche Übungen Einfügen"));
        }
        QVERIFY2(meldungen.isEmpty(), qPrintable(meldungen.join(';')));
        QCOMPARE(plan(webo), erwartet);
        const QString neu = regelwerk ? QStringLiteral("1004a") : QStringLiteral("Z1");
        QCOMPARE(aktuell(f, QStringLiteral("NR")), neu);
        for (const Zeile &z : rows(webo))
            if (z.nr == neu) {
                // Rule-book rows get type "0" and the catalogue points (3,5 for 1004a); additional
                // rows get type "1" and the points of their zusatzuebung entry.
                QCOMPARE(z.typ, regelwerk ? QStringLiteral("0") : QStringLiteral("1"));
                QCOMPARE(z.punkte, regelwerk ? QStringLiteral("3,5") : QStringLiteral("2,5"));
            }
    }

    // A rule-book number only once per sheet: the picker refuses and stays
    // open; additional exercises may repeat.
    void doppelteNummer()
    {
        const QString webo = addSheet(QStringLiteral("Lisa Muster"));
        addRow(webo, 1, QStringLiteral("1001a"));
        addZusatz(QStringLiteral("Z1"), QStringLiteral("Handstand am Lenker"), QStringLiteral("2,5"));
        TFormTraining f;
        f.Starter = webo;
        f.Jahr = QStringLiteral("01.05.2024");
        f.Startername = QStringLiteral("Lisa Muster");
        f.show();
        int ergebnis = -1;
        bool offen = false;
        // The handler picks a number the sheet already has and clicks Kopieren; visibility and
        // result are taken before hiding, and mrCancel afterwards makes sure nothing is inserted.
        fahre([&](QDialog *d) -> int {
            auto *p = qobject_cast<TFormTrainingEinfueg *>(d);
            p->show();
            waehleText(p->DBGridUebung, QStringLiteral("NR"), QStringLiteral("1001a"));
            p->BitBtnKopieren->click();
            offen = p->isVisible();
            ergebnis = p->result();
            p->hide();
            return mrCancel;
        });
        f.ReglementUebungEinfuegen->trigger();
        // Refusal keeps the picker open with result 0 instead of closing it.
        QVERIFY(offen);
        QCOMPARE(ergebnis, 0);
        QCOMPARE(meldungen, QStringList{QStringLiteral("Diese Übungsnummer ist bereits in den Trainingsübungen vorhanden!!!")});
        // Modal call 0 is the picker and call 1 the error dialog raised from within it; detail 0
        // holds that dialog's title.
        QCOMPARE(seams.callsOf(QStringLiteral("modal")).at(1).what, QStringLiteral("TFormFehler"));
        QCOMPARE(seams.callsOf(QStringLiteral("modal")).at(1).detail.at(0), QStringLiteral("Trainingsübung-Meldung"));
        QCOMPARE(plan(webo), QStringList{QStringLiteral("1:1001a")});

        fahre(zusatz(QStringLiteral("Handstand am Lenker")));
        f.ZusatzUebungEinfuegen->trigger();
        // The first insert selects the new Z1 at 2, so the second lands behind it at 3 and
        // repeated additional numbers are accepted.
        f.ZusatzUebungEinfuegen->trigger();
        QCOMPARE(plan(webo), (QStringList{"1:1001a", "2:Z1", "3:Z1"}));
    }

    // Without a year the sheet's rule period is today's; the picker lists
    // the exercises valid today.
    void ohneJahr()
    {
        // The sheet is stored without a year and Jahr is never set, so the form falls back to the
        // date of the fixed clock.
        const QString webo = addSheet(QStringLiteral("Ohne Jahr"), QString());
        TFormTraining f;
        f.Starter = webo;
        f.Startername = QStringLiteral("Ohne Jahr");
        f.show();
        QCOMPARE(f.GueltigDatum(), QStringLiteral("15.06.2030"));
        QVERIFY(f.windowTitle().endsWith(QStringLiteral("Gültigkeit von 01.01.2008 bis 31.12.2099")));
        fahre(regel(QStringLiteral("1001b")));
        // The picker lists the exercises valid on that date, and 1001b is one of them.
        f.ReglementUebungEinfuegen->trigger();
        QCOMPARE(plan(webo), QStringList{QStringLiteral("1:1001b")});

        // A date that no rule period covers leaves the dates empty.
        TFormTraining alt;
        alt.Starter = webo;
        alt.Jahr = QStringLiteral("01.01.1990");
        alt.Startername = QStringLiteral("Ohne Jahr");
        alt.show();
        // An unmatched year leaves both dates in the title empty, with the separating spaces still
        // in place.
        QCOMPARE(alt.windowTitle(), QStringLiteral("Trainings-Übungen   ---   Ohne Jahr   ---   Gültigkeit von  bis "));
    }

    // Changes keep the position; a rule-book row gets the picker on its own
    // number, an additional one the list on its own text.
    void aendern()
    {
        const QString webo = addSheet(QStringLiteral("Lisa Muster"));
        // A rule-book row at position 2 with old values that the change must replace completely.
        VarnoTest::exec(db(), QStringLiteral("insert into webo_training (webo_id, reihenfolge, nr, text, punkte, prioritaet, versuche, typ) "
                                             "values (?, 2, '1002b', 'Beispiel: Damensitz rückwärts', '1,3', 'alt', '1', '0')"), {webo.toInt()});
        addRow(webo, 4, QStringLiteral("Z1"), QStringLiteral("1"), QStringLiteral("niedrig"));
        // The text is set to the catalogue's text so that the additional picker can preselect this
        // row's entry by text.
        VarnoTest::exec(db(), QStringLiteral("update webo_training set text='Handstand am Lenker' where nr='Z1'"));
        addZusatz(QStringLiteral("Z1"), QStringLiteral("Handstand am Lenker"), QStringLiteral("2,5"));
        addZusatz(QStringLiteral("Z2"), QStringLiteral("Abgang rückwärts"), QStringLiteral("1,5"));
        TFormTraining f;
        f.Starter = webo;
        f.Jahr = QStringLiteral("01.05.2024");
        f.Startername = QStringLiteral("Lisa Muster");
        f.show();

        QString stand;
        fahre([&](QDialog *d) -> int {
            auto *p = qobject_cast<TFormTrainingEinfueg *>(d);
            p->show();
            // Recorded right after show, before regel chooses: title, preselected number and the
            // prefilled priority and attempts of the row.
            stand = p->windowTitle() + QStringLiteral(" | ") + p->DBGridUebung->currentText(p->IBQUebung->spalte(QStringLiteral("NR")))
                    + QStringLiteral(" | ") + p->EPrioritaet->text() + QStringLiteral(" | ") + p->EVersuche->text();
            // The actual choice is left to the regel handler, which picks 1001a with new priority
            // and attempts.
            return regel(QStringLiteral("1001a"), QStringLiteral("neu"), QStringLiteral("9"))(d);
        });
        waehle(f.DBGridTraining, 0);
        f.UebungAendern->trigger();
        QCOMPARE(stand, QStringLiteral("Trainingsübung Ändern | 1002b | alt | 1"));
        QList<Zeile> r = rows(webo);
        // The position stays 2, while number, text and points are replaced from the catalogue
        // entry for 1001a.
        QCOMPARE(r[0].reihenfolge, 2);
        QCOMPARE(r[0].nr, QStringLiteral("1001a"));
        QCOMPARE(r[0].text, QStringLiteral("Beispiel: Reitsitz vorwärts"));
        QCOMPARE(r[0].punkte, QStringLiteral("0,9"));
        QCOMPARE(r[0].prioritaet, QStringLiteral("neu"));
        QCOMPARE(r[0].versuche, QStringLiteral("9"));
        QCOMPARE(aktuell(f, QStringLiteral("NR")), QStringLiteral("1001a"));

        fahre(zusatz(QStringLiteral("Abgang rückwärts"), QStringLiteral("oben"), &stand));
        // Row 1 is the additional row at position 4; the zusatz handler records what its picker
        // preselected.
        waehle(f.DBGridTraining, 1);
        f.UebungAendern->trigger();
        QCOMPARE(stand, QStringLiteral("Zusätzliche Übung Ändern | Handstand am Lenker | niedrig"));
        r = rows(webo);
        // A change keeps the position and the type "1" and takes number, text and points from Z2.
        QCOMPARE(r[1].reihenfolge, 4);
        QCOMPARE(r[1].nr, QStringLiteral("Z2"));
        QCOMPARE(r[1].text, QStringLiteral("Abgang rückwärts"));
        QCOMPARE(r[1].punkte, QStringLiteral("1,5"));
        QCOMPARE(r[1].prioritaet, QStringLiteral("oben"));
        QCOMPARE(r[1].typ, QStringLiteral("1"));
    }

    // Delete asks first; the other rows keep their positions.
    void loeschen()
    {
        const QString webo = addSheet(QStringLiteral("Lisa Muster"));
        addRow(webo, 1, QStringLiteral("A"));
        addRow(webo, 2, QStringLiteral("B"));
        addRow(webo, 3, QStringLiteral("C"));
        TFormTraining f;
        f.Starter = webo;
        f.Startername = QStringLiteral("Lisa Muster");
        f.show();
        waehle(f.DBGridTraining, 1);
        // A "no" answer must leave all three rows in place.
        fahre(nullptr, mrNo);
        f.UebungLoeschen->trigger();
        QCOMPARE(fragen, QStringList{QStringLiteral("Trainings-Übung Löschen | Wollen Sie die ausgewählte Übung wirklich löschen?")});
        QCOMPARE(plan(webo).size(), 3);
        fahre(nullptr, mrYes);
        f.UebungLoeschen->trigger();
        // The gap stays: C keeps position 3 and nothing is renumbered.
        QCOMPARE(plan(webo), (QStringList{"1:A", "3:C"}));
        // Row 0 is selected again before each delete so that both remaining rows go.
        waehle(f.DBGridTraining, 0);
        f.UebungLoeschen->trigger();
        waehle(f.DBGridTraining, 0);
        f.UebungLoeschen->trigger();
        QVERIFY(plan(webo).isEmpty());
        // Once the list is empty, change and delete are disabled again.
        QVERIFY(!f.UebungLoeschen->isEnabled());
        QVERIFY(!f.UebungAendern->isEnabled());
    }

    // Up and down trade places with the neighbour, also across a gap, so
    // no two rows ever share a position.
    void verschieben_data()
    {
        QTest::addColumn<QList<int>>("positionen");
        QTest::addColumn<int>("auswahl");
        QTest::addColumn<bool>("hoch");
        QTest::addColumn<QStringList>("erwartet");
        QTest::addColumn<QString>("danach");
        // Rows swap positions rather than shifting: B at 2 moving up takes 1 and A gets 2.
        QTest::newRow("hoch") << QList<int>{1, 2, 3} << 1 << true << QStringList{"1:B", "2:A", "3:C"} << "B";
        QTest::newRow("runter") << QList<int>{1, 2, 3} << 1 << false << QStringList{"1:A", "2:C", "3:B"} << "B";
        // The first row moving up and the last moving down change nothing.
        QTest::newRow("erste hoch") << QList<int>{1, 2, 3} << 0 << true << QStringList{"1:A", "2:B", "3:C"} << "A";
        QTest::newRow("letzte runter") << QList<int>{1, 2, 3} << 2 << false << QStringList{"1:A", "2:B", "3:C"} << "C";
        // Across a gap the rows trade the positions they hold: B at 3 moving up takes 1 and A
        // takes 3, and position 2 stays free.
        QTest::newRow("Lücke hoch") << QList<int>{1, 3} << 1 << true << QStringList{"1:B", "3:A"} << "B";
        QTest::newRow("Lücke runter") << QList<int>{1, 3, 4} << 0 << false << QStringList{"1:B", "3:A", "4:C"} << "A";
        // No row above, so nothing moves even though position 1 is free.
        QTest::newRow("ohne Vorgänger") << QList<int>{2, 3} << 0 << true << QStringList{"2:A", "3:B"} << "A";
    }
    void verschieben()
    {
        QFETCH(QList<int>, positionen);
        QFETCH(int, auswahl);
        QFETCH(bool, hoch);
        QFETCH(QStringList, erwartet);
        QFETCH(QString, danach);
        const QString webo = addSheet(QStringLiteral("Lisa Muster"));
        const char *namen[] = {"A", "B", "C"};
        for (int i = 0; i < positionen.size(); ++i)
            addRow(webo, positionen[i], QString::fromLatin1(namen[i]));
        TFormTraining f;
        f.Starter = webo;
        f.Startername = QStringLiteral("Lisa Muster");
        f.show();
        waehle(f.DBGridTraining, auswahl);
        (hoch ? f.SBHoch : f.SBRunter)->click();
        QCOMPARE(plan(webo), erwartet);
        QCOMPARE(aktuell(f, QStringLiteral("NR")), danach);
        QVERIFY(meldungen.isEmpty());
    }

    // A failure half-way through an insert leaves positions and rows as
    // they were: the moves and the insert commit together.
    void einfuegenAllesOderNichts()
    {
        const QString webo = addSheet(QStringLiteral("Lisa Muster"));
        addRow(webo, 1, QStringLiteral("A"));
        addRow(webo, 2, QStringLiteral("B"));
        addRow(webo, 3, QStringLiteral("C"));
        // The trigger rejects any update that sets a position to 4, to force a failure in the
        // middle of an insert.
        VarnoTest::exec(db(), QStringLiteral("create exception ex_training 'Position gesperrt'"));
        VarnoTest::exec(db(), QStringLiteral("create trigger webo_training_test for webo_training before update as "
                                             "begin if (new.reihenfolge = 4) then exception ex_training; end"));
        QString fehler;
        const Trainingsliste::Eintrag e{QStringLiteral("N"), QStringLiteral("Neu"), QStringLiteral("1,0"), {}, {}, QStringLiteral("0")};
        // Inserting at 2 with Platz::UmEins must move C from 3 to 4, which the trigger refuses;
        // the call returns false and fehler carries the database's message.
        QVERIFY(!Trainingsliste::einfuegen(db(), webo, 2, e, Trainingsliste::Platz::UmEins, nullptr, &fehler));
        QVERIFY2(fehler.contains(QStringLiteral("Position gesperrt")), qPrintable(fehler));
        // Neither B's move to 3 nor the new row survives, so moves and insert were undone
        // together.
        QCOMPARE(plan(webo), (QStringList{"1:A", "2:B", "3:C"}));
        // The connection works on afterwards.
        QVERIFY(Trainingsliste::einfuegen(db(), webo, 4, e, Trainingsliste::Platz::UmEins, nullptr, &fehler));
        QCOMPARE(plan(webo), (QStringList{"1:A", "2:B", "3:C", "4:N"}));
    }

    // The medium chosen when the dialog closes is preselected next time.
    void medium()
    {
        const QString webo = addSheet(QStringLiteral("Lisa Muster"));
        {
            TFormTraining f;
            f.Starter = webo;
            f.show();
            QCOMPARE(f.RGMedium->itemIndex(), 0);
            f.RGMedium->setItemIndex(2);
            // The choice is stored on closing even through Abbrechen.
            f.BitBtnAbbrechen->click();
        }
        // Saved under "Training" as the index in text form.
        QCOMPARE(DMVarnoIB->HoleVarnoEinstellungen(QStringLiteral("Training"), true), QStringLiteral("2"));
        TFormTraining f;
        f.Starter = webo;
        f.show();
        QCOMPARE(f.RGMedium->itemIndex(), 2);
        QCOMPARE(f.RGMedium->title(), QStringLiteral("Ausgabe"));
        QCOMPARE(f.BitBtnDrucken->text(), QStringLiteral("Drucken"));
    }

    // PDF through the template: the export asks for the file with the
    // proposed name; the name with an apostrophe prints unchanged.
    void druckenPdf()
    {
        const QString name = QStringLiteral("Lisa O'Brien");
        const QString webo = addSheet(name);
        VarnoTest::exec(db(), QStringLiteral("insert into webo_training (webo_id, reihenfolge, nr, text, punkte, prioritaet, versuche, typ) "
                                             "values (?, 1, '1004a', 'Beispiel: Sattellenkerstand', '3,5', 'sehr hoch', '10', '0')"), {webo.toInt()});
        // A second, additional row, so order and both row types can be checked in the printed
        // text.
        addRow(webo, 2, QStringLiteral("Z7"), QStringLiteral("1"), QStringLiteral("Wettkampf"));

        // Not registered: the data module says why, nothing is written.
        QDir().mkpath(g_Reportordner);
        const QString vorlage = g_Reportordner + QStringLiteral("trainingsbogen.fr3");
        QVERIFY(QFile::copy(VarnoTest::reportsCopy() + QStringLiteral("trainingsbogen.fr3"), vorlage));
        VarnoTest::exec(db(), QStringLiteral("delete from reportversion where name='trainingsbogen.fr3'"));
        TFormTraining f;
        f.Starter = webo;
        f.Startername = name;
        f.show();
        f.RGMedium->setItemIndex(2);
        // Only the message should come; any other dialog would be cancelled.
        fahre(nullptr);
        f.BitBtnDrucken->click();
        QCOMPARE(meldungen, QStringList{QStringLiteral("Trainingsbogen.fr3 - NICHT registriert !!!")});
        // A refused print records no file save.
        QVERIFY(seams.callsOf(QStringLiteral("save")).isEmpty());

        meldungen.clear();
        // Registering the template's own version number is what lets the next print pass.
        VarnoTest::exec(db(), QStringLiteral("insert into reportversion (name, nummer) values ('trainingsbogen.fr3', ?)"),
                        {ReportFile::version(vorlage)});
        const QString pdf = VarnoTest::scratchDir() + QStringLiteral("/training.pdf");
        // The save-file seam answers the chooser with this path.
        seams.fileAnswers = {pdf};
        // The export's chooser: the documents folder, or the one chosen last.
        const QString start = Dateiwahl::start(Einstellungen::Wahl::ExportPDF, QString(),
                                               QStringLiteral("Trainingsbogen_Lisa O'Brien"));
        // The print runs with row 1 selected, and the check below shows that printing leaves this
        // selection in place.
        waehle(f.DBGridTraining, 1);
        f.BitBtnDrucken->click();
        QVERIFY2(meldungen.isEmpty(), qPrintable(meldungen.join(';')));
        const auto saves = seams.callsOf(QStringLiteral("save"));
        QCOMPARE(saves.size(), 1);
        QCOMPARE(saves[0].detail.at(0), start);
        QCOMPARE(aktuell(f, QStringLiteral("NR")), QStringLiteral("Z7"));
        QFile datei(pdf);
        QVERIFY(datei.open(QIODevice::ReadOnly));
        // The file must begin with the PDF header bytes.
        QVERIFY(datei.read(5) == "%PDF-");
        // Read back with poppler-utils; without them the test fails instead of
        // stopping before the cancel below.
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
        QVERIFY2(!pdftotext.isEmpty() && !pdfinfo.isEmpty(), "poppler-utils (pdfinfo, pdftotext) fehlen");
        QProcess p;
        p.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(120000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        for (const QString &soll : {QStringLiteral("TRAININGSBOGEN"), QStringLiteral("Lisa O'Brien"), QStringLiteral("1004a"),
                                    QStringLiteral("Beispiel: Sattellenkerstand"), QStringLiteral("3,5"), QStringLiteral("sehr hoch"),
                                    QStringLiteral("Z7"), QStringLiteral("Text Z7"), QStringLiteral("Wettkampf")})
            QVERIFY2(text.contains(soll), qPrintable(soll + QStringLiteral(" fehlt in:\n") + text));
        // Rows appear in list order in the printed text.
        QVERIFY(text.indexOf(QStringLiteral("1004a")) < text.indexOf(QStringLiteral("Z7")));
        // The name with an apostrophe must not come out with an extra quote in front.
        QVERIFY(!text.contains(QStringLiteral("'Lisa")));
        p.start(pdfinfo, {pdf});
        QVERIFY(p.waitForFinished(120000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        const QString info = QString::fromUtf8(p.readAllStandardOutput());
        // pdfinfo shows the document title built from the name.
        QVERIFY2(info.contains(QStringLiteral("Trainingsbogen Lisa O'Brien")), qPrintable(info));

        // A cancelled file choice writes nothing.
        QFile::remove(pdf);
        // An empty answer list makes the chooser return a cancel; nothing is written and no
        // message appears.
        seams.fileAnswers.clear();
        f.BitBtnDrucken->click();
        QVERIFY(!QFile::exists(pdf));
        QVERIFY(meldungen.isEmpty());
    }

    // The club's additional exercises: insert, change, delete; every edit
    // stays also after "&Abbrechen", and training rows keep their copy.
    void zusatzUebungen()
    {
        const QString webo = addSheet(QStringLiteral("Lisa Muster"));
        // The catalogue id of Z1, kept to find this row again after its number has changed to Z9.
        const QString alt = addZusatz(QStringLiteral("Z1"), QStringLiteral("Handstand am Lenker"), QStringLiteral("2,5"));
        // A training row that copies Z1 under its own text "Text Z1", to check that catalogue
        // edits leave it alone.
        addRow(webo, 1, QStringLiteral("Z1"), QStringLiteral("1"));
        TFormZusatzUebungen f;
        f.show();
        QCOMPARE(f.windowTitle(), QStringLiteral("Zusätzliche Übungen"));
        QCOMPARE(f.IBQZusatzUebung->rowCount(), 1);

        QString titel;
        // The same handler serves insert and change: it records title, number and text as
        // prefilled, then always writes Z9, "Sprung über's Rad" and "4,0".
        fahre([&](QDialog *d) -> int {
            auto *e = qobject_cast<TFormZusatzUebungEinfueg *>(d);
            e->show();
            titel = e->windowTitle() + QStringLiteral(" | ") + e->ENr->text() + QStringLiteral(" | ") + e->EText->text();
            e->ENr->setText(QStringLiteral("Z9"));
            e->EText->setText(QStringLiteral("Sprung über's Rad"));
            e->EPunkte->setText(QStringLiteral("4,0"));
            e->BitBtnKopieren->click();
            return e->result();
        });
        f.UebungEinfuegen->trigger();
        QVERIFY2(meldungen.isEmpty(), qPrintable(meldungen.join(';')));
        // On insert both edits start empty.
        QCOMPARE(titel, QStringLiteral("Zusatzübung Einfügen |  | "));
        QCOMPARE(f.IBQZusatzUebung->rowCount(), 2);
        // The form selects the new entry after the insert.
        QCOMPARE(f.IBQZusatzUebung->wert(f.DBGridZusatzUebung->zeile(), QStringLiteral("TEXT")).toString(), QStringLiteral("Sprung über's Rad"));
        QCOMPARE(VarnoTest::scalar(db(), QStringLiteral("select punkte from zusatzuebung where nr='Z9'")).toString(), QStringLiteral("4,0"));

        // Change the first by double-click-path and the menu.
        waehleText(f.DBGridZusatzUebung, QStringLiteral("NR"), QStringLiteral("Z1"));
        f.UebungAendern->trigger();
        QCOMPARE(titel, QStringLiteral("Zusatzübung Ändern | Z1 | Handstand am Lenker"));
        // The change turns Z1 into a second Z9, so catalogue numbers need not be unique.
        QCOMPARE(VarnoTest::scalar(db(), QStringLiteral("select count(*) from zusatzuebung where nr='Z9'")).toInt(), 2);
        QCOMPARE(VarnoTest::scalar(db(), QStringLiteral("select text from zusatzuebung where zusatzuebung_id=?"), {alt.toInt()}).toString(),
                 QStringLiteral("Sprung über's Rad"));

        // Delete: no keeps, yes removes; the training row keeps its copy.
        waehleText(f.DBGridZusatzUebung, QStringLiteral("ZUSATZUEBUNG_ID"), alt);
        fahre(nullptr, mrNo);
        f.UebungLoeschen->trigger();
        QCOMPARE(f.IBQZusatzUebung->rowCount(), 2);
        fahre(nullptr, mrYes);
        f.UebungLoeschen->trigger();
        QCOMPARE(fragen.last(), QStringLiteral("Zusätzliche Übung Löschen | Wollen Sie die ausgewählte Übung wirklich löschen?"));
        QCOMPARE(f.IBQZusatzUebung->rowCount(), 1);
        QCOMPARE(f.IBQZusatzUebung->finde(QStringLiteral("ZUSATZUEBUNG_ID"), alt), -1);
        // Closing with Abbrechen does not undo the edits: the database keeps exactly one catalogue
        // row.
        f.BitBtnAbbrechen->click();
        QCOMPARE(VarnoTest::scalar(db(), QStringLiteral("select count(*) from zusatzuebung")).toInt(), 1);
        // The training row keeps its own text after its catalogue entry was renamed and deleted.
        QCOMPARE(rows(webo).at(0).text, QStringLiteral("Text Z1"));
    }

    // Takeover: no question onto an empty sheet; a "no" leaves both sheets
    // and the dialog as they are; the copy is exact and the source stays.
    void uebernehmen()
    {
        const QString ziel = addSheet(QStringLiteral("Ziel"));
        const QString quelle = addSheet(QStringLiteral("Quelle"));
        // A non-current sheet that appears as a source only when Aktuell is "0".
        addSheet(QStringLiteral("Alt"), QStringLiteral("01.05.2020"), QStringLiteral("0"));
        addRow(quelle, 1, QStringLiteral("A"), QStringLiteral("0"), QStringLiteral("hoch"));
        addRow(quelle, 4, QStringLiteral("B"), QStringLiteral("1"), QStringLiteral("tief"));
        const QStringList quellePlan = plan(quelle);
        const QList<Zeile> quelleRows = rows(quelle);

        // Opens the takeover dialog for ziel with answer antwort, checks that Quelle is the only
        // source offered, copies from name and reports whether the dialog stayed open.
        const auto kopieren = [&](const QString &name, int antwort, bool *offen) {
            fahre(nullptr, antwort);
            TFormTrainingUebernehmen f;
            f.Webo = ziel;
            f.show();
            QCOMPARE(f.windowTitle(), QStringLiteral("Trainingsübungen Übernehmen"));
            QStringList namen;
            for (int i = 0; i < f.DBLookupComboBoxStarter->count(); ++i)
                namen << f.DBLookupComboBoxStarter->itemText(i);
            QCOMPARE(namen, QStringList{QStringLiteral("Quelle")});
            f.DBLookupComboBoxStarter->setCurrentIndex(f.DBLookupComboBoxStarter->findText(name));
            f.BitBtnKopieren->click();
            *offen = f.isVisible();
        };
        bool offen = false;
        // The target is empty, so the copy runs without a question and the dialog closes.
        kopieren(QStringLiteral("Quelle"), mrYes, &offen);
        QVERIFY(!offen);
        QVERIFY(fragen.isEmpty());
        const QList<Zeile> kopie = rows(ziel);
        QCOMPARE(kopie.size(), 2);
        for (int i = 0; i < 2; ++i) {
            // Each column is copied exactly, including positions with gaps (1 and 4) and both row
            // types.
            QCOMPARE(kopie[i].reihenfolge, quelleRows[i].reihenfolge);
            QCOMPARE(kopie[i].nr, quelleRows[i].nr);
            QCOMPARE(kopie[i].text, quelleRows[i].text);
            QCOMPARE(kopie[i].punkte, quelleRows[i].punkte);
            QCOMPARE(kopie[i].prioritaet, quelleRows[i].prioritaet);
            QCOMPARE(kopie[i].versuche, quelleRows[i].versuche);
            QCOMPARE(kopie[i].typ, quelleRows[i].typ);
        }
        QCOMPARE(plan(quelle), quellePlan);

        // Onto rows: one question; "no" changes nothing and keeps the dialog open.
        VarnoTest::exec(db(), QStringLiteral("update webo_training set prioritaet='eigen' where webo_id=?"), {ziel.toInt()});
        kopieren(QStringLiteral("Quelle"), mrNo, &offen);
        QVERIFY(offen);
        // A target with rows asks exactly once; after "no" the rows keep their mark and the dialog
        // stays open.
        QCOMPARE(fragen, QStringList{QStringLiteral("Trainings-Übungen | Wollen Sie die Trainings-Übungen wirklich überschreiben?")});
        QCOMPARE(rows(ziel).at(0).prioritaet, QStringLiteral("eigen"));
        kopieren(QStringLiteral("Quelle"), mrYes, &offen);
        QVERIFY(!offen);
        QCOMPARE(fragen.size(), 2);
        // After "yes" the target is overwritten again from the source, and the source stays
        // unchanged.
        QCOMPARE(rows(ziel).at(0).prioritaet, QStringLiteral("hoch"));
        QCOMPARE(plan(ziel), quellePlan);
        QCOMPARE(plan(quelle), quellePlan);

        // All sheets: the non-current one is offered too; it has no rows, so the copy empties the sheet.
        DMVarnoIB->Aktuell = QStringLiteral("0");
        fahre(nullptr, mrYes);
        TFormTrainingUebernehmen f;
        f.Webo = ziel;
        f.show();
        QCOMPARE(f.DBLookupComboBoxStarter->count(), 2);
        QCOMPARE(f.DBLookupComboBoxStarter->currentText(), QStringLiteral("Alt"));
        f.BitBtnKopieren->click();
        // Alt has no rows, so copying from it leaves the target empty.
        QVERIFY(rows(ziel).isEmpty());
        QCOMPARE(plan(quelle), quellePlan);
    }

    // Without another sheet there is no source: after "yes" the rows go.
    void uebernehmenOhneQuelle()
    {
        const QString ziel = addSheet(QStringLiteral("Allein"));
        addRow(ziel, 1, QStringLiteral("A"));
        // The question about the target's rows is answered "yes".
        fahre(nullptr, mrYes);
        TFormTrainingUebernehmen f;
        f.Webo = ziel;
        f.show();
        // Alone in the database, the sheet has no source to offer.
        QCOMPARE(f.DBLookupComboBoxStarter->count(), 0);
        f.BitBtnKopieren->click();
        QCOMPARE(fragen.size(), 1);
        QVERIFY(rows(ziel).isEmpty());
        // The question is still asked, and after "yes" the rows are deleted and the dialog closes
        // with mrOk.
        QCOMPARE(f.result(), int(mrOk));
    }
};

VARNO_TEST_MAIN(TestTraining)
#include "tst_training.moc"
