// Benchmarks of the jobs that grow with a club's data. Each compares the job
// with the floor of the same work: the program's own statements, traced with
// their values while the job ran once, replayed in one attached connection
// through the same driver; both sides warm, several rounds interleaved, min
// and median. isql-fb running the job's statements (with its process start
// and attach) is shown only as a second figure. A job that fails or stops
// early ends the benchmark with exit code 1 and no ratio.
// Usage: bench_tempo regel|druck|uebungen|adressen|einlesen|pdf|meldedatei|markiert|durchsicht [rounds]
#include "benchboden.h"
#include "benchisql.h"
#include "varnotest.h"

#include "app/varno.h"
#include "core/varnodatmodib.h"
#include "core/vnscrolldbgrid2.h"
#include "core/xmlcheck.h"
#include "entries/kunstradmeldung.h"
#include "entries/meldungeinlesen.h"
#include "entries/starteruebernahme.h"
#include "entries/vnmeldung2.h"
#include "platform/dbbind.h"
#include "platform/modalresult.h"
#include "platform/seams.h"
#include "platform/settingsstore.h"
#include "printing/meldungpruefung.h"
#include "printing/vndrucken.h"
#include "report/reportengine.h"
#include "report/reportfile.h"
#include "scoresheets/vnadressen.h"
#include "scoresheets/vnadressenliste.h"
#include "scoresheets/vnueberpruefen.h"
#include "scoresheets/vnuebungen.h"

#include <QAccessible>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTextOption>
#include <QToolButton>
#include <algorithm>
#include <cstdio>

using Boden::ms;
using Boden::pruefe;
using Boden::scheitern;

namespace {
// The database file the program is attached to. Only verbindeProgramm sets it, and
// kopieDerDatenbank reads it to know which file to copy and reattach. druck and markiert store it
// per size so that later rounds can switch back to the right database.
QString g_db;

// Runs a written script through BenchIsql::lauf and returns its duration. A negative result goes
// to pruefe as a failure, and the message names the script's path, so a returned value is only
// used once it is zero or more.
double isql(const QString &db, const QString &script)
{
    const double dauer = BenchIsql::lauf(db, script, 1800000);
    pruefe(dauer >= 0, QStringLiteral("isql-fb failed on ") + script);
    return dauer;
}

// Writes a script file and returns what isql takes as its script argument, so each job passes the
// result straight on.
constexpr auto schreibe = &BenchIsql::schreibe;

// Returns the first column of the first row of a query on the program's own connection. A failed
// statement or an empty result stops the benchmark. The value is trimmed so that blank-padded CHAR
// values can be spliced into later statements, as the sheet id from max(webo_id) is.
QString wert(const QString &sql)
{
    QSqlQuery q(DMVarnoIB->IBDBVarno());
    if (!q.exec(sql) || !q.next())
        scheitern(sql + QStringLiteral(": ") + q.lastError().text());
    return q.value(0).toString().trimmed();
}

// The argument may carry a where clause. For example, "webo_uebung where webo_id=7" becomes
// "select count(*) from webo_uebung where webo_id=7".
int anzahl(const QString &tabelle)
{
    return wert(QStringLiteral("select count(*) from ") + tabelle).toInt();
}

// Only the first 200 characters of a failing statement go into the message, because the execute
// blocks that fill the tables run to several hundred.
void sql(const QString &s)
{
    QSqlQuery q(DMVarnoIB->IBDBVarno());
    if (!q.exec(s))
        scheitern(s.left(200) + QStringLiteral(": ") + q.lastError().text());
}

// Connects the program to a database file (its own connection, fresh); the
// installation names it too, as the main window reads it from there.
void verbindeProgramm(RecordingSeams &seams, const QString &datei)
{
    // Every connection of the data module is dropped before the settings change, so that
    // VerbindeVarno attaches anew to the named file.
    DMVarnoIB->TrenneAlles();
    const QString ordner = QFileInfo(datei).absolutePath() + QLatin1Char('/');
    SettingsStore::setValue(QStringLiteral("Ordner"), ordner);
    SettingsStore::setValue(QStringLiteral("Datenbank"), datei);
    SettingsStore::setValue(QStringLiteral("DBModus"), QStringLiteral("0"));
    // The reports folder is the one beside the database.
    SettingsStore::setValue(QStringLiteral("Reports"), ordner + QStringLiteral("reports/"));
    // The globals mirror the settings just written, so code that reads the globals and code that
    // reads the store agree on one file.
    g_Ordner = ordner;
    g_Datenbank = datei;
    g_DBModus = QStringLiteral("0");
    g_db = datei;
    // Recorded calls are emptied before the attach, so a later look at them sees only what
    // followed this attach.
    seams.calls.clear();
    pruefe(DMVarnoIB->VerbindeVarno(), QStringLiteral("the program cannot attach ") + datei);
}

// A fresh program folder and connection; returns the folder.
QString neueDatenbank(RecordingSeams &seams)
{
    // Detaches first so that no connection stays on the previous benchmark's file while a new
    // folder is made.
    DMVarnoIB->TrenneAlles();
    const QString dir = VarnoTest::makeProgramFolder(true, true);
    g_Ordner = dir;
    verbindeProgramm(seams, dir + QStringLiteral("varno.gdb"));
    return dir;
}

// The program's database copied to a file of its own (the program detached
// meanwhile), for the replay and isql-fb.
void kopieDerDatenbank(RecordingSeams &seams, const QString &nach)
{
    // The path is taken before detaching. The program is then reattached to this same file, so
    // g_db ends as it began, and the copy at nach is left for the replay or isql-fb alone.
    const QString db = g_db;
    // The program lets go of the file for the copy. The embedded engine keeps an attached database
    // to itself, so the copy is made from a file no connection holds.
    DMVarnoIB->TrenneAlles();
    Boden::kopiere(db, nach);
    verbindeProgramm(seams, db);
}

// Matched exactly against disziplin.text, both when the sample sheet takes its discipline and
// gender and when the exercise catalogue takes its family.
constexpr const char *kPaarDisziplin = "2er Kunstradfahren Offene Klasse";
// A pair sheet of 25 exercises that passes all checks: two cycles first (the
// sample's and twelve plain ones the benchmark adds to the catalogue), closed
// by 2030a; then one cycle with a single exercise, closed by 2031a.
const char *const kPaarUebungen[] = {"2001a", "2002a", "2004a", "2020a", "2021a", "2005a", "2041a", "2042a", "2043a",
                                     "2044a", "2045a", "2046a", "2047a", "2048a", "2049a", "2050a", "2051a", "2052a",
                                     "2030a", "2010a", "2011a", "2012a", "2014a", "2015a", "2031a"};
// Equals the number of entries in kPaarUebungen. The checks in boegen and druckDaten compare
// exercise rows against it, and against 25 times the sheet count.
constexpr int kPaarZahl = 25;

// The twelve plain two-cycle exercises of the pair sheet, added to the sample catalogue.
void paarKatalog()
{
    // Twelve exercises, 2041a to 2052a. For 2043 the text points are '2,3' and pkt is 2.3; for
    // 2050, nr % 10 is 0, so the points are '2,0'. They are valid from 2008 to 2099, which covers
    // both dates that pick exercises, 2025-01-01 and 2030-01-01.
    for (int nr = 2041; nr <= 2052; ++nr)
        sql(QStringLiteral("insert into uebung (nr, deutsch, englisch, franzoesisch, punkte, pkt, uebziffer, gueltigvon, "
                           "gueltigbis, fahrradanzahl) values ('%1a', 'Beispiel: Übung %1 beide', 'Example: exercise %1, "
                           "both', 'Exemple : exercice %1, les deux', '2,%2', 2.%2, '2', date '2008-01-01', "
                           "date '2099-12-31', '2')").arg(nr).arg(nr % 10));
}

// A valid pair sheet of 25 exercises and n - 1 copies of it; returns the first.
QString boegen(int n)
{
    // Gives the club the federation with the smallest lv_id.
    sql(QStringLiteral("update allgemein set verband=(select min(lv_id) from lv)"));
    // Both persons are named 'Fahrer' because the link to the sheet below picks its athletes by
    // that name.
    sql(QStringLiteral("insert into person (name, vorname, gebdat, splizenz) values ('Fahrer', 'A', date '1995-05-03', "
                       "'10012345678')"));
    sql(QStringLiteral("insert into person (name, vorname, gebdat, splizenz) values ('Fahrer', 'B', date '1998-07-09', "
                       "'10012345679')"));
    // The sheet takes its discipline id and gender from the discipline row with the pair text. If
    // no row has that text, nothing is inserted and the exercise-count check below fails.
    sql(QStringLiteral(
        "insert into wertungsbogen (weboname, diszi_id, geschlecht, aktuell, jahr, aufgestellt, geprueft) select "
        "'S00000', diszi_id, geschlecht, '1', date '2025-01-01', '12,30', '0' from disziplin where text='%1'")
            .arg(QLatin1String(kPaarDisziplin)));
    // The largest sheet id is taken as the sheet just inserted. It is returned as text and spliced
    // into every statement that follows.
    const QString webo = wert(QStringLiteral("select max(webo_id) from wertungsbogen"));
    sql(QStringLiteral("insert into webo_person (webo_id, person_id, stamm) select %1, person_id, 'ja' from person "
                       "where name='Fahrer'").arg(webo));
    // The catalogue additions must exist before the exercises are linked, because 2041a to 2052a
    // are among the sheet's 25.
    paarKatalog();
    // pos gives the order 1 to 25. max(uebung_id) picks, for each number, the newest row still
    // valid on 2025-01-01.
    int pos = 0;
    for (const char *nr : kPaarUebungen)
        sql(QStringLiteral("insert into webo_uebung (webo_id, uebung_id, reihenfolge) select %1, max(uebung_id), %2 "
                           "from uebung where nr='%3' and gueltigbis>=date '2025-01-01'")
                .arg(webo).arg(++pos).arg(QLatin1String(nr)));
    // Counting the sheet's exercise rows shows that every number in the list found its catalogue
    // row.
    pruefe(anzahl(QStringLiteral("webo_uebung where webo_id=") + webo) == kPaarZahl,
           QStringLiteral("the sample sheet has not its 25 exercises"));
    // i runs from 1 to n - 1, so n = 1 makes no copies. With n = 3, the copies S00001 and S00002
    // are made, each with the sample's athletes and exercises. The five-digit padding keeps name
    // order equal to creation order.
    sql(QStringLiteral(
        "execute block as declare i integer = 1; declare w integer; begin "
        "while (i < %2) do begin "
        "insert into wertungsbogen (weboname, diszi_id, geschlecht, aktuell, jahr, aufgestellt, geprueft) "
        "select 'S' || lpad(:i, 5, '0'), diszi_id, geschlecht, aktuell, jahr, aufgestellt, geprueft "
        "from wertungsbogen where webo_id=%1 returning webo_id into :w; "
        "insert into webo_person (webo_id, person_id, stamm) select :w, person_id, stamm from webo_person where webo_id=%1; "
        "insert into webo_uebung (webo_id, uebung_id, reihenfolge) select :w, uebung_id, reihenfolge "
        "from webo_uebung where webo_id=%1; "
        "i = i + 1; end end").arg(webo).arg(n));
    // Counts every sheet in the table, so the check shows only that at least n exist.
    pruefe(anzahl(QStringLiteral("wertungsbogen")) >= n, QStringLiteral("the sheets were not made"));
    return webo;
}

// Touches the tables a job uses, so that a fresh attachment has read their metadata.
void waerme(QSqlDatabase db)
{
    // Each count runs over at most one row, so touching a table costs little beyond preparing a
    // statement against it. Any table that fails stops the benchmark.
    for (const char *t : {"wertungsbogen", "webo_person", "webo_uebung", "person", "uebung", "disziplin", "geschlecht",
                          "m_wertungsbogen", "m_webo_person", "m_webo_uebung", "meldeversion", "nation", "allgemein"}) {
        // A fresh query per table, on the connection passed in: the program's or the replay's.
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("select count(*) from (select first 1 * from %1)").arg(QLatin1String(t))) || !q.next())
            scheitern(QStringLiteral("warming %1: %2").arg(QLatin1String(t), q.lastError().text()));
    }
}

// The replay connection of a benchmark, on its own copy of the data.
const QString kWiedergabe = QStringLiteral("wiedergabe");

// What one rule check of the sample pair sheet comes to: all nine checks run
// and passed, the one on the singles' closing exercise not asked of a pair.
QStringList paarUrteile()
{
    // PruefungAnzahl entries start as "Lime Korrekt", the form regelpruefung gives: colour name, a
    // space, the verdict text.
    QStringList u(Regelpruefung::PruefungAnzahl, QStringLiteral("Lime Korrekt"));
    // The singles' closing-exercise check is the one verdict that stays grey and unchecked for a
    // pair.
    u[Regelpruefung::Schlussuebung1er] = QStringLiteral("Silver Nicht Geprüft");
    // Without ": " and an error text, this matches only a check that passed with an empty Fehler.
    return u << QStringLiteral("passed");
}

// One rule check of the sheet: its nine verdicts as colour and text, then what
// the check reported (passed or not, its error).
QStringList regelpruefung(const QString &webo, const QString &diszi)
{
    // A new form each time, so no state is left over from an earlier run of the check.
    TFormUeberpruefen f;
    f.Wertungsbogen_Id = webo;
    // Two athletes and a PC date of 2025-01-01, the same date at which boegen picked valid
    // exercises. The sheet year is given as day.month.year text.
    f.ZahlSportler = 2;
    f.JahrPC = 2025;
    f.MonatPC = 1;
    f.TagPC = 1;
    f.JahrWebo = QStringLiteral("01.01.2025");
    const bool ok = f.WeboChecken(diszi);
    QStringList urteile;
    // Each verdict becomes its colour name and text. Any colour other than Lime, Aqua or Red shows
    // as Silver.
    for (const Regelpruefung::Urteil &u : f.Ergebnis().urteile) {
        using F = Regelpruefung::Farbe;
        const char *farbe = u.farbe == F::Lime ? "Lime" : u.farbe == F::Aqua ? "Aqua" : u.farbe == F::Red ? "Red" : "Silver";
        urteile << QString::fromLatin1(farbe) + QLatin1Char(' ') + u.text;
    }
    // For example "passed", or "failed: " followed by the form's error text when it has one.
    urteile << (ok ? QStringLiteral("passed") : QStringLiteral("failed"))
                   + (f.Fehler.isEmpty() ? QString() : QStringLiteral(": ") + f.Fehler);
    return urteile;
}

// Stops the benchmark unless the check gave the sample sheet's nine verdicts
// and passed: a check that stops early has no figure.
void pruefeRegelpruefung(const QStringList &urteile, const QString &wann)
{
    // The whole list is compared, so one verdict of another colour or text, a missing verdict, or
    // any error text fails the run.
    pruefe(urteile == paarUrteile(),
           QStringLiteral("the rule check of the sample pair sheet %1 did not come to its nine verdicts: ").arg(wann)
               + urteile.join(QStringLiteral("; ")));
}

// The statements of one rule check of the sheet, as isql-fb runs them.
QString isqlSkript(const QList<Boden::Anweisung> &spur);

// Makes one valid sheet in a fresh folder and copies the data for the replay. It checks once,
// traces a second check, and turns the trace into an isql-fb script on a further copy. Replay and
// isql-fb each run once unmeasured. Then each round times a check, verifies its verdicts outside
// the timing, and runs the replay and isql-fb, so all three sides are interleaved.
void regel(RecordingSeams &seams, int runden)
{
    const QString dir = neueDatenbank(seams);
    const QString webo = boegen(1);
    const QString diszi = wert(QStringLiteral("select diszi_id from wertungsbogen where webo_id=") + webo);
    // The copy is taken before any check runs, so the replay and isql-fb start from the data the
    // checks found.
    const QString kopie = dir + QStringLiteral("wiedergabe.gdb");
    kopieDerDatenbank(seams, kopie);
    pruefeRegelpruefung(regelpruefung(webo, diszi), QStringLiteral("(first run)"));
    Boden::spurAn();
    const QStringList urteile = regelpruefung(webo, diszi);
    const QList<Boden::Anweisung> spur = Boden::spurAus();
    pruefeRegelpruefung(urteile, QStringLiteral("(traced run)"));
    std::printf("  one rule check of a pair sheet with 25 exercises: %s\n", qPrintable(Boden::zusammenfassung(spur)));
    // isql-fb gets a file of its own, copied before the replay connection attaches to the replay's
    // copy.
    const QString isqlKopie = dir + QStringLiteral("isql.gdb");
    Boden::kopiere(kopie, isqlKopie);
    const QString skript = schreibe(dir + QStringLiteral("regel.sql"), isqlSkript(spur));
    // The replay connection stays attached for every round. This first replay and the isql-fb run
    // that follows are unmeasured.
    QSqlDatabase db = Boden::verbinde(kopie, kWiedergabe);
    Boden::wiedergabe(db, spur);
    isql(isqlKopie, skript);
    QList<double> wir, boden, isqlMs;
    for (int i = 0; i < runden; ++i) {
        QStringList runde;
        // Only the check is timed. Its verdicts are verified just after, outside the measurement.
        wir << ms([&] { runde = regelpruefung(webo, diszi); });
        pruefeRegelpruefung(runde, QStringLiteral("in round %1").arg(i + 1));
        boden << Boden::wiedergabe(db, spur);
        isqlMs << isql(isqlKopie, skript);
    }
    Boden::zeige(QStringLiteral("one rule check, pair sheet of 25 exercises"), QStringLiteral("for information"), wir,
                 boden, QStringLiteral("replay floor"));
    Boden::zeige(QStringLiteral("  second figure: the same vs isql-fb with its start and attach"),
                 QStringLiteral("for information"), wir, isqlMs, QStringLiteral("isql-fb"));
}

// A value of a row as an isql-fb literal.
QString literal(const QVariant &v);

// Each traced statement becomes one line of a single transaction. A '?' outside quotes takes the
// next traced value as a literal, and '?' inside a quoted text stays. With values {7}, "select *
// from x where id=? and n='a?'" becomes "select * from x where id=7 and n='a?';". A doubled quote
// toggles twice and so leaves the state as it was.
QString isqlSkript(const QList<Boden::Anweisung> &spur)
{
    // Parameters become literals; isql-fb prepares each statement anew.
    QStringList s{QStringLiteral("set transaction;")};
    for (const Boden::Anweisung &a : spur) {
        QString t;
        int w = 0;
        bool inText = false;
        for (const QChar c : a.sql) {
            if (c == QLatin1Char('\''))
                inText = !inText;
            // A '?' beyond the traced values is kept as it stands.
            if (c == QLatin1Char('?') && !inText && w < a.werte.size())
                t += literal(a.werte.at(w++));
            else
                t += c;
        }
        // A statement that already ends in ';' keeps only one, and line breaks become spaces so
        // each statement stays on one line of the script.
        t = t.trimmed();
        if (t.endsWith(QLatin1Char(';')))
            t.chop(1);
        s << t.replace(QLatin1Char('\n'), QLatin1Char(' ')) + QLatin1Char(';');
    }
    s << QStringLiteral("commit;");
    return s.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// The print dialog opened from the main window: the walk checks every sheet.
double druckdialog(RecordingSeams &seams, int n)
{
    // The window is never shown. Its list is filled by calling FormActivate directly, with no
    // start parameters.
    TFormVarno50 w;
    w.Parameter.clear();
    w.FormActivate();
    pruefe(w.IBQWeboAuswahl->rowCount() == n,
           QStringLiteral("the main window lists %1 sheets, not %2").arg(w.IBQWeboAuswahl->rowCount()).arg(n));
    // Only a walk in which every sheet passed ends in the print dialog; a
    // failed check would stop early and make the figure meaningless.
    QStringList gezeigt;
    int gelistet = -1;
    // The handler records every dialog's class and the print dialog's row count, then cancels it.
    // It captures locals by reference.
    seams.onModal = [&](QDialog *d) {
        gezeigt << QString::fromLatin1(d->metaObject()->className());
        if (auto *f = qobject_cast<TFormDrucken *>(d))
            gelistet = f->IBQWeboDruck->rowCount();
        return int(mrCancel);
    };
    // The time covers the whole click: the checks of every sheet and the print dialog up to its
    // cancellation.
    const double t = ms([&] { w.DruckenClick(); });
    // The default handler goes back at once, because the one before refers to locals of this call
    // that end with it.
    seams.onModal = [](QDialog *) { return int(mrCancel); };
    // Exactly one dialog, the print dialog, must have opened. Any message before it means a check
    // stopped the walk.
    if (gezeigt != QStringList{QStringLiteral("TFormDrucken")})
        scheitern(QStringLiteral("the print dialog did not open after the check of every sheet: ")
                  + gezeigt.join(QLatin1Char(',')));
    pruefe(gelistet == n, QStringLiteral("the print dialog lists %1 sheets, not %2").arg(gelistet).arg(n));
    return t;
}

void druck(RecordingSeams &seams, int runden)
{
    // qEnvironmentVariableIntValue gives 0 for an unset or non-numeric variable, so either case
    // falls back to the default size.
    const int klein = qEnvironmentVariableIntValue("BENCH_DRUCK_KLEIN") ? qEnvironmentVariableIntValue("BENCH_DRUCK_KLEIN")
                                                                         : Boden::groesse(1000, 10);
    const int gross = qEnvironmentVariableIntValue("BENCH_DRUCK_GROSS") ? qEnvironmentVariableIntValue("BENCH_DRUCK_GROSS")
                                                                         : Boden::groesse(10000, 30);
    // Per size: its sheet count, the program's file, the replay copy, the replay connection's
    // name, the traced statements, and both timings.
    struct Groesse
    {
        int n;
        QString datei, kopie, verbindung;
        QList<Boden::Anweisung> spur;
        QList<double> wir, boden;
    } g[2] = {{klein, {}, {}, QStringLiteral("klein"), {}, {}, {}}, {gross, {}, {}, QStringLiteral("gross"), {}, {}, {}}};
    // Each size gets its own folder, sheets, replay copy, unmeasured warm-up run, traced run and
    // first replay before any round is timed.
    for (Groesse &x : g) {
        const QString dir = neueDatenbank(seams);
        boegen(x.n);
        // Saved so that each round can reattach the program to this size's database.
        x.datei = g_db;
        x.kopie = dir + QStringLiteral("wiedergabe.gdb");
        kopieDerDatenbank(seams, x.kopie);
        druckdialog(seams, x.n); // warm
        Boden::spurAn();
        druckdialog(seams, x.n);
        x.spur = Boden::spurAus();
        std::printf("  print dialog with %d sheets: %s\n", x.n, qPrintable(Boden::zusammenfassung(x.spur)));
        std::fflush(stdout);
        // The first replay is unmeasured. It uses the same flag as the measured replays of the
        // rounds.
        Boden::wiedergabe(Boden::verbinde(x.kopie, x.verbindung), x.spur, true);
    }
    for (int i = 0; i < runden; ++i) {
        for (Groesse &x : g) {
            // The other size's database was attached last, so each measurement first reattaches
            // the program to its own file.
            verbindeProgramm(seams, x.datei);
            x.wir << druckdialog(seams, x.n);
            // The connection is fetched by name without being opened again; the replay's copy
            // stays attached across rounds.
            x.boden << Boden::wiedergabe(QSqlDatabase::database(x.verbindung, false), x.spur, true);
            std::printf("  round %d, %d sheets: print dialog %.1f ms, cached-walk floor %.1f ms\n", i + 1, x.n,
                        x.wir.last(), x.boden.last());
            std::fflush(stdout);
        }
    }
    // For example, 2,500 ms at 10,000 sheets gives 2.5 s and 0.25 ms per sheet. Against 300 ms at
    // 1,000 sheets, that is 0.3 ms, so the per-sheet ratio shows whether the cost per sheet grows
    // with the list.
    QList<double> sekunden, proKlein, proGross;
    for (int i = 0; i < runden; ++i) {
        sekunden << g[1].wir.at(i) / 1000;
        proKlein << g[0].wir.at(i) / klein;
        proGross << g[1].wir.at(i) / gross;
    }
    Boden::zeigeAbsolut(QStringLiteral("print dialog, %1 sheets").arg(gross), QStringLiteral("<= 2.0 s quiet"), sekunden,
                        QStringLiteral("s"));
    Boden::zeige(QStringLiteral("print dialog, %1 sheets, vs cached-walk floor").arg(gross), QStringLiteral("<= 1.2"),
                 g[1].wir, g[1].boden, QStringLiteral("cached-walk floor"));
    Boden::zeige(QStringLiteral("print dialog per sheet, %1 vs %2").arg(gross).arg(klein), QStringLiteral("<= 1.1"),
                 proGross, proKlein, QStringLiteral("per sheet at the small size"));
}

void uebungen(RecordingSeams &seams, int runden)
{
    const QString dir = neueDatenbank(seams);
    const QString webo = boegen(1);
    // 5,000 catalogue rows of the sheet's family, with all six texts filled.
    const int kKatalog = Boden::groesse(5000, 100);
    sql(QStringLiteral(
        "execute block as declare i integer = 0; begin while (i < %2) do begin "
        "insert into uebung (nr, deutsch, englisch, franzoesisch, ungarisch, tschechisch, slovakisch, punkte, uebziffer, "
        "gueltigvon, gueltigbis) values ('2' || lpad(:i, 4, '0') || 'z', rpad('Deutsch ' || :i, 480, '.'), "
        "rpad('English ' || :i, 480, '.'), rpad('Francais ' || :i, 480, '.'), rpad('Magyar ' || :i, 480, '.'), "
        "rpad('Cesky ' || :i, 480, '.'), rpad('Slovensky ' || :i, 480, '.'), '1,0', "
        "(select uebziffer from disziplin where text='%1'), date '2020-01-01', null); "
        "i = i + 1; end end").arg(QLatin1String(kPaarDisziplin)).arg(kKatalog));
    // Counts every row of the family valid on 2025-01-01, open-ended ones included, so the
    // sample's and the added exercises count as well as the generated ones.
    const int katalog = wert(QStringLiteral(
        "select count(*) from uebung join disziplin on disziplin.uebziffer=uebung.uebziffer where disziplin.text='%1' "
        "and uebung.gueltigvon<=date '2025-01-01' and (uebung.gueltigbis>=date '2025-01-01' or uebung.gueltigbis is null)")
                                .arg(QLatin1String(kPaarDisziplin))).toInt();
    const QString kopie = dir + QStringLiteral("wiedergabe.gdb");
    kopieDerDatenbank(seams, kopie);
    int zeilen = 0;
    // Construction, show (where activation reads both lists) and destruction all happen inside the
    // lambda, so timing it covers all three.
    const auto dialog = [&] {
        TFormUebungen f;
        f.Wertungsbogen = webo;
        f.AnzahlSportler = 2;
        f.show(); // activation reads everything
        zeilen = f.IBQUebungNichtVorhanden->rowCount() + f.IBQUebungVorhanden->rowCount();
    };
    // The first run is unmeasured; the second is the traced one.
    dialog();
    Boden::spurAn();
    dialog();
    const QList<Boden::Anweisung> spur = Boden::spurAus();
    std::printf("  exercises dialog: %d catalogue rows; %s\n", katalog, qPrintable(Boden::zusammenfassung(spur)));
    const QString isqlKopie = dir + QStringLiteral("isql.gdb");
    Boden::kopiere(kopie, isqlKopie);
    const QString skript = schreibe(dir + QStringLiteral("uebungen.sql"), isqlSkript(spur));
    QSqlDatabase db = Boden::verbinde(kopie, kWiedergabe);
    Boden::wiedergabe(db, spur);
    isql(isqlKopie, skript);
    QList<double> wir, boden, isqlMs;
    for (int i = 0; i < runden; ++i) {
        zeilen = 0;
        // zeilen is reset first, so a dialog that lists nothing cannot pass on an earlier round's
        // count.
        wir << ms(dialog);
        // The catalogue rows, whether listed as available or (the sheet's own) as chosen.
        pruefe(zeilen >= katalog, QStringLiteral("the exercises dialog listed %1 of %2 catalogue rows").arg(zeilen).arg(katalog));
        boden << Boden::wiedergabe(db, spur);
        isqlMs << isql(isqlKopie, skript);
    }
    Boden::zeige(QStringLiteral("exercises dialog, %1-row catalogue, click to shown").arg(Boden::zahl(kKatalog)), QStringLiteral("<= 1.2"), wir,
                 boden, QStringLiteral("replay floor"));
    Boden::zeige(QStringLiteral("  second figure: the same vs isql-fb with its start and attach"),
                 QStringLiteral("for information"), wir, isqlMs, QStringLiteral("isql-fb"));
}

void adressen(RecordingSeams &seams, int runden)
{
    // The person count requested of Boden::groesse.
    const int kPersonen = Boden::groesse(10000, 100);
    const QString dir = neueDatenbank(seams);
    // Names are 'Name' with the counter padded to five digits, so 42 gives 'Name00042'. Birthdays
    // cycle through 9,000 days from 1970, and licences are '1001' and seven digits.
    sql(QStringLiteral(
        "execute block as declare i integer = 0; begin while (i < %1) do begin "
        "insert into person (name, vorname, gebdat, strasse, lkz, plz, ort, telefon, email, splizenz, geschlecht, nation) "
        "values ('Name' || lpad(:i, 5, '0'), 'Vorname ' || :i, dateadd(mod(:i, 9000) day to date '1970-01-01'), "
        "'Weg ' || :i, 'D', '34117', 'Kassel', '0561 ' || :i, 'p' || :i || '@example.org', '1001' || lpad(:i, 7, '0'), "
        "(select min(geschlecht_id) from geschlecht), (select min(nation_id) from nation)); "
        "i = i + 1; end end").arg(kPersonen));
    const int personen = anzahl(QStringLiteral("person"));
    // The check allows for persons already present; the exact total found here is what the address
    // book must list in every round.
    pruefe(personen >= kPersonen, QStringLiteral("the persons were not made"));
    const QString kopie = dir + QStringLiteral("wiedergabe.gdb");
    kopieDerDatenbank(seams, kopie);
    int zeilen = 0;
    const auto dialog = [&] {
        TFormAdressen f;
        f.show(); // activation reads the list
        zeilen = f.IBQPerson->rowCount();
    };
    dialog();
    Boden::spurAn();
    dialog();
    const QList<Boden::Anweisung> spur = Boden::spurAus();
    std::printf("  address book with %d persons: %s\n", personen, qPrintable(Boden::zusammenfassung(spur)));
    // No isql-fb figure is made for the address book; only the replay floor is compared.
    QSqlDatabase db = Boden::verbinde(kopie, kWiedergabe);
    Boden::wiedergabe(db, spur);
    QList<double> wir, boden;
    for (int i = 0; i < runden; ++i) {
        zeilen = 0;
        wir << ms(dialog);
        pruefe(zeilen == personen, QStringLiteral("the address book listed %1 of %2 persons").arg(zeilen).arg(personen));
        boden << Boden::wiedergabe(db, spur);
    }
    Boden::zeige(QStringLiteral("address book, %1 persons").arg(Boden::zahl(kPersonen)), QStringLiteral("<= 1.2"), wir, boden,
                 QStringLiteral("replay floor"));
}

// Quotes are doubled inside the literal, so O'Neil becomes 'O''Neil'.
QString sqlText(const QString &s)
{
    return QLatin1Char('\'') + QString(s).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// A value of a row as an isql-fb literal.
QString literal(const QVariant &v)
{
    // A null of any type becomes NULL.
    if (v.isNull())
        return QStringLiteral("NULL");
    // Numbers go in as their plain text, such as 2.5. A date becomes DATE '2030-05-14', and times
    // and timestamps keep milliseconds. Any other type becomes quoted text of its string form.
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Double:
        return v.toString();
    case QMetaType::QDate:
        return QStringLiteral("DATE '%1'").arg(v.toDate().toString(Qt::ISODate));
    case QMetaType::QTime:
        return QStringLiteral("TIME '%1'").arg(v.toTime().toString(QStringLiteral("HH:mm:ss.zzz")));
    case QMetaType::QDateTime:
        return QStringLiteral("TIMESTAMP '%1'").arg(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    default:
        return sqlText(v.toString());
    }
}

// The rows of the reading's staging tables, as isql-fb inserts them in one
// transaction after emptying the tables as the reading does.
QString stagingSkript()
{
    // Reads the rows the reading has staged in the program's database now. The script first
    // empties the three tables, so every isql-fb run starts from empty staging tables, then
    // inserts the rows again.
    QStringList s;
    s << QStringLiteral("set transaction;") << QStringLiteral("delete from m_wertungsbogen;")
      << QStringLiteral("delete from m_webo_person;") << QStringLiteral("delete from m_webo_uebung;");
    const std::pair<const char *, const char *> tabellen[] = {
        {"m_wertungsbogen", "webo_id,weboname,diszi,bestl,datum,ort,aufgestellt,meldename,sportgemeinschaft,email,jahr,"
                            "vereinsportgemeinschaft,geschlecht"},
        {"m_webo_person", "webo_id,name,vorname,splizenz,gebdat,vollname,vollname2,sportler_id,strasse,ort,telefon,fax,"
                          "email,lkz,plz,nation,geschlecht,stamm"},
        {"m_webo_uebung", "webo_id,nr,reihenfolge,deutsch,pkt"}};
    // The listed columns only; any other column of a staging table takes whatever the table gives
    // it on insert.
    for (const auto &[tabelle, spalten] : tabellen) {
        QSqlQuery q(DMVarnoIB->IBDBVarno());
        // Forward-only, since each row is read once while the script is built.
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("select %1 from %2").arg(QLatin1String(spalten), QLatin1String(tabelle)))) {
            scheitern(q.lastError().text());
        }
        while (q.next()) {
            QStringList werte;
            // One literal per listed column, in the listed order.
            for (int i = 0; i < q.record().count(); ++i)
                werte << literal(q.value(i));
            s << QStringLiteral("insert into %1(%2) values(%3);")
                     .arg(QLatin1String(tabelle), QLatin1String(spalten), werte.join(QLatin1Char(',')));
        }
    }
    s << QStringLiteral("commit;");
    return s.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// A club entry of n pairs with 25 catalogue exercises each (the pair sheet),
// written by the program's own writer.
QByteArray meldung(int n, int uebungenJeStarter = 25, bool paar = true)
{
    using namespace Kunstradmeldung;
    // The entry's head. The dates and places also match what druckDialog types into the print
    // dialog.
    Meldung m;
    m.SchemaOrt = QStringLiteral("https://127.0.0.1/kunstradmeldung.xsd");
    m.Hauptversion = QStringLiteral("2008");
    m.Nebenversion = QStringLiteral("1");
    m.Meldedatum = QDate(2030, 6, 15);
    m.VereinMeldung = QStringLiteral("RV Kunstrad Süd");
    m.LV = QStringLiteral("BAD");
    m.Wettbewerbsname = QStringLiteral("Landesmeisterschaft Schüler");
    m.Wettbewerbsdatum = QDate(2030, 9, 12);
    m.Wettbewerbsort = QStringLiteral("Öhringen");
    m.Veranstalter = QStringLiteral("RV Öhringen");
    m.Verantwortlich = {QStringLiteral("Jörn"), QStringLiteral("Brakel"), QString(), QStringLiteral("D"),
                        QStringLiteral("33034"), QStringLiteral("Brakel"), QStringLiteral("Am Markt 1"),
                        QStringLiteral("05272 1"), QString(), QStringLiteral("meldung@example.org")};
    for (int i = 0; i < n; ++i) {
        Starter s;
        // Zero-padded to three digits: 7 gives "Starterin 007", while 1234 stays "Starterin 1234".
        s.Weboname = QStringLiteral("Starterin %1").arg(i, 3, 10, QLatin1Char('0'));
        s.Disziplin = paar ? QStringLiteral("2er Kunstradfahren Frauen") : QStringLiteral("1er Kunstradfahren Frauen");
        s.Sportlerzahl = paar ? 2 : 1;
        s.Bestl = QStringLiteral("12.30");
        s.Datum = QDate(2030, 5, 14);
        s.Ort = QStringLiteral("Kassel");
        s.Email = QStringLiteral("bericht@example.org");
        s.Aufgestellt = QStringLiteral("14,20");
        s.Auspraegung = QStringLiteral("weiblich");
        Sportler a;
        a.Vorname = QStringLiteral("Eva");
        a.Nachname = QStringLiteral("Müller-%1").arg(i);
        // '1001' plus the counter in seven digits, so 5 gives "10010000005"; the partner's ids
        // start with '1002'.
        a.UCIId = QStringLiteral("1001%1").arg(i, 7, 10, QLatin1Char('0'));
        // Month 1 + i % 12 and day 1 + i % 28 are always a valid date. For example, i = 30 gives 3
        // July 1996.
        a.Gebdat = QDate(1996, 1 + i % 12, 1 + i % 28);
        a.Nation = QStringLiteral("GER");
        a.LKZ = QStringLiteral("D");
        a.PLZ = QStringLiteral("34117");
        a.Ort = QStringLiteral("Kassel");
        a.Strasse = QStringLiteral("Weg %1").arg(i);
        a.Telefon = QStringLiteral("0561 %1").arg(i);
        a.Email = QStringLiteral("s%1@example.org").arg(i);
        a.Geschlecht = QStringLiteral("weiblich");
        a.Stamm = QStringLiteral("ja");
        s.SportlerListe << a;
        // The partner is a copy of the first athlete, so nation, gender and postcode are shared,
        // and only the fields set below differ. She joins only for a pair.
        Sportler b = a;
        b.Vorname = QStringLiteral("Anna");
        b.Nachname = QStringLiteral("Schmidt-%1").arg(i);
        b.UCIId = QStringLiteral("1002%1").arg(i, 7, 10, QLatin1Char('0'));
        b.Gebdat = QDate(2001, 1 + i % 12, 1 + i % 28);
        b.Strasse = QStringLiteral("Gasse %1").arg(i);
        b.Email = QStringLiteral("t%1@example.org").arg(i);
        if (paar)
            s.SportlerListe << b;
        // The first uebungenJeStarter numbers of the pair list; asking for more than 25 still
        // gives 25. Points are 1.5 + pos / 10, so the third exercise has 1.8.
        int pos = 0;
        for (const char *nr : kPaarUebungen) {
            if (pos >= uebungenJeStarter)
                break;
            Uebung u;
            u.Reihenfolge = QString::number(++pos);
            u.Nr = QString::fromLatin1(nr);
            u.Deutsch = QStringLiteral("Übung %1").arg(QLatin1String(nr));
            u.Pkt = 1.5 + pos / 10.0;
            s.Uebungen << u;
        }
        m.StarterListe << s;
    }
    return Xml(m);
}

// The review of a 25,000-starter entry: every starter marked, then closed
// (run with the accessibility bus active, see tools/bench.sh). Not a ratio:
// the closing has no floor of its own but the empty one.
void durchsicht(RecordingSeams &seams, int runden)
{
    // Singles with one exercise each, written as meldung(kStarter, 1, false) below.
    const int kStarter = Boden::groesse(25000, 200);
    const QString dir = neueDatenbank(seams);
    g_Uebungsversion = QStringLiteral("2008");
    const QString datei = dir + QStringLiteral("vnmel/gross.xml");
    QDir().mkpath(dir + QStringLiteral("vnmel"));
    // The schema goes into the program folder, beside the entry's own folder.
    QFile::copy(QStringLiteral(VARNO_SOURCE_DIR "/schemas/kunstradmeldung.xsd"), dir + QStringLiteral("kunstradmeldung.xsd"));
    {
        QFile f(datei);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(meldung(kStarter, 1, false)) < 0)
            scheitern(QStringLiteral("entry file not written"));
    }
    QList<double> zeiten;
    for (int i = 0; i < runden; ++i) {
        QElapsedTimer t;
        int zeilen = 0;
        bool aktiv = false;
        // For the review, the dialog is shown and mark-all is clicked. The row count and the state
        // of accessibility are noted, and the clock starts just before cancelling, so it runs on
        // through the dialog's closing and the rest of the reading until XMLEinlesen2 returns.
        // Other dialogs are only printed.
        seams.onModal = [&](QDialog *d) {
            if (auto *r = qobject_cast<TFormMeldungueberpruefen2 *>(d)) {
                r->show();
                QCoreApplication::processEvents();
                r->SBMarkieren->click();
                QCoreApplication::processEvents();
                zeilen = r->IBQMWertungsbogen->rowCount();
                aktiv = QAccessible::isActive();
                t.start();
            } else {
                QStringList texte;
                for (const QLabel *l : d->findChildren<QLabel *>())
                    texte << l->text();
                std::fprintf(stderr, "  dialog %s: %s: %s\n", d->metaObject()->className(), qPrintable(d->windowTitle()),
                             qPrintable(texte.join(QLatin1Char(' '))));
            }
            return int(mrCancel);
        };
        XMLEinlesen2(nullptr, datei);
        // A clock never started means the review never opened; a row count other than kStarter
        // means it did not list every starter.
        if (!t.isValid() || zeilen != kStarter)
            scheitern(QStringLiteral("review showed %1 of %2 starters").arg(zeilen).arg(kStarter));
        const double schliessen = double(t.nsecsElapsed()) / 1e6;
        std::printf("  review of %d starters closed in %.1f ms, accessibility %s\n", zeilen, schliessen,
                    aktiv ? "active" : "not active");
        std::fflush(stdout);
        zeiten << schliessen;
    }
    // The handler goes back to plain cancelling, as the one before captures this function's
    // locals.
    seams.onModal = [](QDialog *) { return int(mrCancel); };
    Boden::zeigeAbsolut(QStringLiteral("closing the review of a %1-starter entry, all marked").arg(Boden::zahl(kStarter)),
                        QStringLiteral("< 3000 ms"), zeiten, QStringLiteral("ms"));
}

// The staged starters as the review list reads them, then all taken over in
// one run, committed at its end. Returns the starters written.
int uebernimmAlle(const QString &gueltig)
{
    // All staged sheets in webo_id order, whatever reading staged them. Each column is read by its
    // upper-case name into the text fields of the starter.
    QList<MStarter> liste;
    {
        QSqlQuery q(DMVarnoIB->IBDBVarno());
        q.setForwardOnly(true);
        q.exec(QStringLiteral("select * from m_wertungsbogen order by webo_id"));
        while (q.next()) {
            const auto f = [&q](const char *n) { return q.value(QString::fromLatin1(n)).toString(); };
            MStarter s;
            s.Lesung = f("LESUNG");
            s.WeboId = f("WEBO_ID");
            s.Weboname = f("WEBONAME");
            s.Diszi = f("DISZI");
            s.Bestl = f("BESTL");
            s.Datum = f("DATUM");
            s.Ort = f("ORT");
            s.Aufgestellt = f("AUFGESTELLT");
            s.Geschlecht = f("GESCHLECHT");
            s.Meldename = f("MELDENAME");
            s.Jahr = f("JAHR");
            s.Mannschaft = f("MANNSCHAFT");
            s.Musiktitel = f("MUSIKTITEL");
            s.Pruefsumme = f("PRUEFSUMME");
            s.Email = f("EMAIL");
            s.Sportgemeinschaft = f("SPORTGEMEINSCHAFT");
            s.VereinSportgemeinschaft = f("VEREINSPORTGEMEINSCHAFT");
            liste << s;
        }
    }
    // One takeover run serves every starter, with the entry's validity date parsed once. The run's
    // commit comes only at its end.
    StarterUebernahme lauf(DMVarnoIB->IBDBVarno(), DbBind::parseDate(gueltig));
    int n = 0;
    for (const MStarter &s : liste) {
        QString fehler;
        // The confirmation callback always agrees. Only Eingelesen counts as written, and failures
        // are printed only until the first starter succeeds.
        const Uebernahme u = StarterUebernehmen(DMVarnoIB, lauf, s, [] { return true; }, nullptr, &fehler);
        if (u == Uebernahme::Eingelesen)
            ++n;
        else if (n == 0)
            std::fprintf(stderr, "takeover of %s: %d %s\n", qPrintable(s.Weboname), int(u), qPrintable(fehler));
    }
    // If the commit fails, 0 is returned, so the caller's check that every staged starter was
    // written fails.
    if (!lauf.Abschliessen()) {
        std::fprintf(stderr, "takeover not committed: %s\n", qPrintable(lauf.Fehler()));
        return 0;
    }
    return n;
}

// n valid pair sheets (two athletes with nation, gender, UCI id; 25
// exercises each), the club's responsible person and the templates
// registered, as the print dialog's jobs need them.
void druckDaten(RecordingSeams &seams, int n)
{
    const QString dir = neueDatenbank(seams);
    // A fixed clock, so every run of a job sees the same date.
    seams.clock = QDateTime(QDate(2030, 6, 15), QTime(10, 0));
    g_Reportordner = VarnoTest::reportsCopy();
    g_Uebungsversion = QStringLiteral("2008");
    g_Company = QStringLiteral("RV Kunstrad Nord");
    QFile::copy(QStringLiteral(VARNO_SOURCE_DIR "/schemas/kunstradmeldung.xsd"), dir + QStringLiteral("kunstradmeldung.xsd"));
    // Each template's version is read from the report folder's copy and registered under its name.
    // Matching on the name makes repeating this an update.
    for (const char *name : {"webodeutsch.fr3", "weboenglisch.fr3", "webofranzoesisch.fr3", "meldebogen.fr3",
                             "wertungsuebersicht.fr3"})
        sql(QStringLiteral("update or insert into reportversion (name, nummer) values ('%1', '%2') matching (name)")
                .arg(QLatin1String(name), ReportFile::version(g_Reportordner + QLatin1String(name))));
    // The club's responsible person, whom allgemein points to below along with the federation
    // 'BAD'. That is the federation the written entries also name.
    sql(QStringLiteral("insert into person (vorname, name, plz, ort, strasse, telefon, mobil, email, lkz) values ('Jörn', "
                       "'Brakel', '33034', 'Brakel', 'Am Markt 1', '05272 1', '0170 1', 'meldung@example.org', 'D')"));
    sql(QStringLiteral("update allgemein set person_id=(select max(person_id) from person where name='Brakel'), "
                       "verband=(select lv_id from lv where name_kurz='BAD')"));
    // The exercises of every sheet come from a template sheet, removed afterwards.
    paarKatalog();
    // A sheet that is not current, holding only the 25 exercises every generated sheet copies.
    sql(QStringLiteral("insert into wertungsbogen (weboname, aktuell, jahr) values ('Vorlage', '0', date '2030-01-01')"));
    const QString vorlage = wert(QStringLiteral("select max(webo_id) from wertungsbogen where weboname='Vorlage'"));
    int pos = 0;
    for (const char *nr : kPaarUebungen)
        sql(QStringLiteral("insert into webo_uebung (webo_id, uebung_id, reihenfolge) select %1, max(uebung_id), %2 "
                           "from uebung where nr='%3' and gueltigbis>=date '2030-01-01'")
                .arg(vorlage).arg(++pos).arg(QLatin1String(nr)));
    // Each pass makes a current sheet named 'Starterinnen' with a five-digit counter. It adds two
    // new German women as its athletes and copies the template's exercises. For n = 2, that is two
    // sheets, four new persons and 50 exercise rows.
    sql(QStringLiteral(
        "execute block as declare i integer = 0; declare w integer; declare p integer; begin "
        "while (i < %1) do begin "
        "insert into wertungsbogen (weboname, aktuell, diszi_id, jahr, geschlecht, aufgestellt, bestl, datum, ort, email, geprueft) "
        "values ('Starterinnen ' || lpad(:i, 5, '0'), '1', (select diszi_id from disziplin where text='2er Kunstradfahren Frauen'), "
        "date '2030-01-01', (select geschlecht_id from geschlecht where auspraegung='weiblich'), '44,20', '42,30', "
        "date '2030-05-14', 'Kassel', 'bericht@example.org', '0') returning webo_id into :w; "
        "insert into person (vorname, name, splizenz, gebdat, nation, geschlecht, lkz, plz, ort, strasse, email) values "
        "('Eva', 'Müller-' || :i, '1001' || lpad(:i, 7, '0'), date '1996-03-01', "
        "(select nation_id from nation where namekurz='GER'), (select geschlecht_id from geschlecht where auspraegung='weiblich'), "
        "'D', '34117', 'Kassel', 'Weg ' || :i, 's' || :i || '@example.org') returning person_id into :p; "
        "insert into webo_person (webo_id, person_id, stamm) values (:w, :p, 'ja'); "
        "insert into person (vorname, name, splizenz, gebdat, nation, geschlecht, lkz, plz, ort, strasse, email) values "
        "('Anna', 'Schmidt-' || :i, '1002' || lpad(:i, 7, '0'), date '2001-07-09', "
        "(select nation_id from nation where namekurz='GER'), (select geschlecht_id from geschlecht where auspraegung='weiblich'), "
        "'D', '34117', 'Kassel', 'Gasse ' || :i, 't' || :i || '@example.org') returning person_id into :p; "
        "insert into webo_person (webo_id, person_id, stamm) values (:w, :p, 'ja'); "
        "insert into webo_uebung (webo_id, uebung_id, reihenfolge) select :w, uebung_id, reihenfolge from webo_uebung "
        "where webo_id=%2; "
        "i = i + 1; end end").arg(n).arg(vorlage));
    // The template's exercise rows go first, then the sheet. After that, exactly n sheets and 25
    // exercise rows each must remain, so the fresh database must hold no other sheet.
    sql(QStringLiteral("delete from webo_uebung where webo_id=") + vorlage);
    sql(QStringLiteral("delete from wertungsbogen where webo_id=") + vorlage);
    pruefe(anzahl(QStringLiteral("wertungsbogen")) == n && anzahl(QStringLiteral("webo_uebung")) == kPaarZahl * n,
           QStringLiteral("the pair sheets were not made"));
}

// Puts the value in place of every occurrence of the parameter's text; an empty parameter changes
// nothing. For example, ":Webo" with 17 gives "...=17". The statement always ends in ';'.
QString mitWebo(const char *sql, const char *parameter, const QString &webo)
{
    QString t = QString::fromLatin1(sql).trimmed();
    if (*parameter)
        t.replace(QLatin1String(parameter), webo);
    if (!t.endsWith(QLatin1Char(';')))
        t += QLatin1Char(';');
    return t;
}

// The statements of a print or entry job on the marked sheets, as isql-fb runs them.
QString auftragSkript(const QStringList &webos, bool jahrPruefen, bool vorlage, bool meldedatei)
{
    // Mirrors a job's reads in separate transactions: the entry version and the current list; per
    // marked sheet the exercises' validity (if asked) and athlete count; the entry form's head;
    // the template version and club data (if asked); then per sheet either persons and exercises,
    // or the print statements. auftrag passes (!pdf, pdf, !pdf), so a PDF uses the template and
    // print statements, and an entry file uses the year check and the persons and exercises.
    QStringList s;
    s << QStringLiteral("set transaction;");
    s << QStringLiteral("select * from meldeversion where version='2008';");
    // The list statement's current-flag parameter becomes the literal '1'.
    s << mitWebo(TFormDrucken::SqlWeboDruck, ":AktuellFeld", QStringLiteral("'1'"));
    for (const QString &w : webos) {
        if (jahrPruefen)
            s << QStringLiteral("select uebung.uebung_id,uebung.gueltigvon,uebung.gueltigbis,nr from webo_uebung,uebung "
                                "where webo_uebung.webo_id=%1 and webo_uebung.uebung_id=uebung.uebung_id;").arg(w);
        s << mitWebo(MeldungPruefung::SqlAnzahlSportler, ":Webo", w);
    }
    s << QStringLiteral("commit;") << QStringLiteral("set transaction;");
    s << mitWebo(TFormDrucken::SqlCrpeMeldebogen, "", QString());
    s << QStringLiteral("commit;") << QStringLiteral("set transaction;");
    if (vorlage) {
        s << QStringLiteral("select nummer from reportversion where name='webodeutsch.fr3';");
        s << mitWebo(TFormDrucken::SqlAllgemein, "", QString());
        s << QStringLiteral("commit;") << QStringLiteral("set transaction;");
    }
    for (const QString &w : webos) {
        if (meldedatei) {
            s << mitWebo(TFormDrucken::SqlWebo_Person, ":webo", w);
            s << mitWebo(TFormDrucken::SqlWebo_Uebung, ":webo", w);
        } else {
            s << mitWebo(TFormDrucken::SqlCrpeWebo, ":Wertungsbogen", w);
            s << mitWebo(TFormDrucken::SqlCrpeWebo2, ":Wertungsbogen", w);
        }
    }
    s << QStringLiteral("commit;");
    return s.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// Copies the state before a job to the program's file and to the replay's,
// attaches both fresh and touches the tables (both warm alike); the replay's
// connection is kWiedergabe.
void frisch(RecordingSeams &seams, const QString &vorher, const QString &programm, const QString &wiedergabe)
{
    // Both connections are dropped before copying, so neither file is held while it is
    // overwritten. Both are then attached afresh and warmed alike.
    DMVarnoIB->TrenneAlles();
    Boden::trenne(kWiedergabe);
    Boden::kopiere(vorher, programm);
    Boden::kopiere(vorher, wiedergabe);
    verbindeProgramm(seams, programm);
    waerme(DMVarnoIB->IBDBVarno());
    waerme(Boden::verbinde(wiedergabe, kWiedergabe));
}

// Fetches the replay connection by name without opening it again, so the caller must have attached
// it first, as frisch does.
double wiedergabe(const QList<Boden::Anweisung> &spur, bool einmal = false)
{
    return Boden::wiedergabe(QSqlDatabase::database(kWiedergabe, false), spur, einmal);
}

void einlesen(RecordingSeams &seams, int runden)
{
    const int kStarter = Boden::groesse(500, 20);
    const QString dir = neueDatenbank(seams);
    g_Uebungsversion = QStringLiteral("2008");
    paarKatalog();
    const QString datei = dir + QStringLiteral("meldung.xml");
    {
        QFile f(datei);
        pruefe(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(meldung(kStarter)) > 0,
               QStringLiteral("the entry file cannot be written"));
    }
    MeldungKopf kopf;
    QString fehler;
    // The first reading stages the entry. With 500 pairs it must give 500 sheets, 1,000 athletes
    // and 12,500 exercises.
    pruefe(LeseMeldungEin(DMVarnoIB, datei, &kopf, &fehler), QStringLiteral("reading failed: ") + fehler);
    const int staged = anzahl(QStringLiteral("m_wertungsbogen"));
    const int personen = anzahl(QStringLiteral("m_webo_person"));
    const int uebungenZahl = anzahl(QStringLiteral("m_webo_uebung"));
    pruefe(staged == kStarter && personen == 2 * kStarter && uebungenZahl == kPaarZahl * kStarter,
           QStringLiteral("the reading staged %1 sheets, %2 athletes, %3 exercises").arg(staged).arg(personen).arg(uebungenZahl));
    const int boegenVorher = anzahl(QStringLiteral("wertungsbogen"));
    // The script is built from the rows staged now, before any copy is made.
    const QString skript = schreibe(dir + QStringLiteral("staging.sql"), stagingSkript());
    // The database with the staged entry: each reading and takeover starts from it.
    const QString vorher = dir + QStringLiteral("vorher.gdb");
    const QString arbeit = dir + QStringLiteral("arbeit.gdb");
    const QString kopie = dir + QStringLiteral("wiedergabe.gdb");
    const QString isqlKopie = dir + QStringLiteral("isql.gdb");
    // vorher holds the staged state. The program stays on its own file, and each measured run
    // works on arbeit, a fresh copy of vorher.
    kopieDerDatenbank(seams, vorher);
    Boden::kopiere(vorher, isqlKopie);
    std::printf("  entry of %d starters: %d staged sheets, %d athletes, %d exercises, %lld bytes\n", kStarter, staged,
                personen, uebungenZahl, QFileInfo(datei).size());

    const auto lesen = [&] {
        bool ok = false;
        const double t = ms([&] { ok = LeseMeldungEin(DMVarnoIB, datei, &kopf, &fehler); });
        pruefe(ok, QStringLiteral("reading failed: ") + fehler);
        // Only this reading's rows: the copied database keeps an earlier one's.
        const QString eigene = QStringLiteral(" where lesung=") + kopf.Lesung;
        pruefe(anzahl(QStringLiteral("m_wertungsbogen") + eigene) == staged
                   && anzahl(QStringLiteral("m_webo_uebung") + eigene) == uebungenZahl,
               QStringLiteral("the reading staged other rows"));
        return t;
    };
    // Every staged starter must be written, and the sheet count must grow by exactly that many.
    // This holds only because each takeover starts from vorher, where none has been taken over
    // yet.
    const auto uebernahme = [&] {
        int n = 0;
        const double t = ms([&] { n = uebernimmAlle(kopf.GueltigDatum); });
        pruefe(n == staged, QStringLiteral("took over %1 of %2 starters").arg(n).arg(staged));
        pruefe(anzahl(QStringLiteral("wertungsbogen")) == boegenVorher + staged,
               QStringLiteral("the takeover did not write its %1 sheets").arg(staged));
        return t;
    };
    // The traces, each of a run from the staged state.
    frisch(seams, vorher, arbeit, kopie);
    Boden::spurAn();
    lesen();
    const QList<Boden::Anweisung> spurLesen = Boden::spurAus();
    frisch(seams, vorher, arbeit, kopie);
    Boden::spurAn();
    uebernahme();
    const QList<Boden::Anweisung> spurUebernahme = Boden::spurAus();
    std::printf("  reading: %s\n  takeover: %s\n", qPrintable(Boden::zusammenfassung(spurLesen)),
                qPrintable(Boden::zusammenfassung(spurUebernahme)));
    std::fflush(stdout);
    // Both replays once, unmeasured.
    frisch(seams, vorher, arbeit, kopie);
    wiedergabe(spurLesen);
    frisch(seams, vorher, arbeit, kopie);
    // The takeover's replay uses the flag its floor label describes, in the unmeasured run as in
    // the measured ones.
    wiedergabe(spurUebernahme, true);
    // isql-fb keeps one copy across rounds, as its script empties the staging tables before
    // inserting again.
    isql(isqlKopie, skript);

    QList<double> wirLesen, bodenLesen, wirUeber, bodenUeber, isqlMs;
    for (int i = 0; i < runden; ++i) {
        frisch(seams, vorher, arbeit, kopie);
        wirLesen << lesen();
        bodenLesen << wiedergabe(spurLesen);
        frisch(seams, vorher, arbeit, kopie);
        wirUeber << uebernahme();
        bodenUeber << wiedergabe(spurUebernahme, true);
        isqlMs << isql(isqlKopie, skript);
        std::printf("  round %d: reading %.1f ms (floor %.1f ms), takeover %.1f ms (floor %.1f ms), isql-fb staging rows "
                    "%.1f ms\n", i + 1, wirLesen.last(), bodenLesen.last(), wirUeber.last(), bodenUeber.last(),
                    isqlMs.last());
        std::fflush(stdout);
    }
    // Both connections are dropped before the figures are shown.
    DMVarnoIB->TrenneAlles();
    Boden::trenne(kWiedergabe);
    Boden::zeige(QStringLiteral("reading a %1-starter entry").arg(Boden::zahl(kStarter)), QStringLiteral("<= 1.2"), wirLesen, bodenLesen,
                 QStringLiteral("replay floor"));
    Boden::zeige(QStringLiteral("takeover of %1 starters").arg(Boden::zahl(kStarter)), QStringLiteral("<= 1.1"), wirUeber, bodenUeber,
                 QStringLiteral("floor with constant look-ups cached"));
    Boden::zeige(QStringLiteral("  second figure: reading vs isql-fb inserting its staging rows"),
                 QStringLiteral("for information"), wirLesen, isqlMs, QStringLiteral("isql-fb"));
}

// The sheets of the print dialog's list in its order, first n.
QStringList ersteBoegen(int n)
{
    // Names are zero-padded, so name order is also the order the sheets were made in.
    QStringList webos;
    QSqlQuery q(DMVarnoIB->IBDBVarno());
    pruefe(q.exec(QStringLiteral("select first %1 webo_id from wertungsbogen order by weboname").arg(n)),
           q.lastError().text());
    while (q.next())
        webos << q.value(0).toString();
    return webos;
}

// The pages of a PDF file.
int pdfSeiten(const QString &datei)
{
    // Counts page objects. The lookahead leaves out "/Pages", so the page tree is not counted. An
    // unreadable file gives -1.
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    static const QRegularExpression seite(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
    return int(QString::fromLatin1(f.readAll()).count(seite));
}

// A minimal program's PDF of the same prepared pages: their texts and lines
// drawn with QPdfWriter, without the engine.
double minimalesPdf(const ReportEngine &engine, const QString &datei)
{
    // At 600 dots per inch, one millimetre is 600 / 25.4, about 23.6 device units, so a 10 mm box
    // is about 236 units wide. The first page's size is set before the painter starts; each later
    // page sets its size before newPage.
    return ms([&] {
        const QList<ReportOutput::Page> &seiten = engine.pages();
        QPdfWriter w(datei);
        w.setResolution(600);
        w.setPageSize(QPageSize(seiten.first().size, QPageSize::Millimeter));
        w.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        QPainter p(&w);
        const double mm = 600 / 25.4;
        for (int i = 0; i < seiten.size(); ++i) {
            if (i > 0) {
                w.setPageSize(QPageSize(seiten.at(i).size, QPageSize::Millimeter));
                w.newPage();
            }
            for (const ReportOutput::Item &it : seiten.at(i).items) {
                const ReportModel::Object &o = it.object;
                const QRectF r(o.left * mm, o.top * mm, o.width * mm, o.height * mm);
                // A line runs from the top left to the bottom right corner of its box. A text's
                // frame is drawn before its text, and its padding narrows the box on the left and
                // right only.
                if (o.kind == ReportModel::ObjectKind::Line) {
                    p.setPen(QPen(o.frameColor, o.frameWidth * mm));
                    p.drawLine(r.topLeft(), r.bottomRight());
                } else if (o.kind == ReportModel::ObjectKind::Rect) {
                    p.setPen(QPen(o.frameColor, o.frameWidth * mm));
                    p.drawRect(r);
                } else if (o.kind == ReportModel::ObjectKind::Text) {
                    QString text;
                    // Literal segments stand as they are, a page segment becomes the 1-based page
                    // number, and any other segment becomes the page total.
                    for (const ReportOutput::Segment &s : it.text)
                        text += s.kind == ReportOutput::Segment::Literal ? s.text
                                : s.kind == ReportOutput::Segment::Page  ? QString::number(i + 1)
                                                                         : QString::number(seiten.size());
                    if (o.frame) {
                        p.setPen(QPen(o.frameColor, o.frameWidth * mm));
                        p.drawRect(r);
                    }
                    QFont f(o.fontFamily);
                    f.setPointSizeF(o.fontSize);
                    f.setBold(o.bold);
                    f.setItalic(o.italic);
                    p.setFont(f);
                    p.setPen(o.color);
                    p.drawText(r.adjusted(o.padding * mm, 0, -o.padding * mm, 0),
                               int(o.align) | (o.wordWrap ? int(Qt::TextWordWrap) : 0), text);
                }
            }
        }
        p.end();
    });
}

// The print dialog on the data, the head filled in, the first n rows marked.
std::unique_ptr<TFormDrucken> druckDialog(int markiert, double *markieren = nullptr)
{
    // Opens the list of current sheets, shows the dialog and fills in the head. It clears all
    // marks, then times marking the first rows one by one. The dialog is handed back still open.
    auto f = std::make_unique<TFormDrucken>();
    pruefe(f->OeffneWeboDruck(QStringLiteral("1")), QStringLiteral("the print dialog's list did not open"));
    f->show();
    f->EWettbewerb->setText(QStringLiteral("Landesmeisterschaft Schüler"));
    f->DTPDrucken->setDate(QDate(2030, 9, 12));
    f->ETagOrt->setText(QStringLiteral("Öhringen"));
    f->EVeranstalter->setText(QStringLiteral("RV Öhringen"));
    f->SBDemarkieren->click();
    const double t = ms([&] {
        for (int r = 0; r < markiert; ++r)
            f->SetzeMarkierung(r, true);
    });
    // The marking time is passed back only when the caller asks for it.
    if (markieren)
        *markieren = t;
    return f;
}

// One run of a print or entry job of the dialog; checks its file. Each run
// writes a file of a new name, so that no run is asked about replacing one.
struct Auftrag
{
    RecordingSeams &seams;
    bool pdf;
    int markiert;
    QString dir;
    // Emptied at the start of each run.
    QStringList gezeigt; // every dialog of the run: class, caption and texts
    // Counts runs for file names: the third PDF run writes ausgabe3.pdf.
    int nr = 0;
    QString ziel;

    QString gesehen() const
    {
        return gezeigt.isEmpty() ? QStringLiteral("(no message)") : gezeigt.join(QStringLiteral(" / "));
    }

    double lauf(TFormDrucken &f)
    {
        ziel = dir + QStringLiteral("ausgabe%1%2").arg(++nr).arg(pdf ? QStringLiteral(".pdf") : QStringLiteral(".xml"));
        // A file already there would bring a question about replacing it.
        pruefe(!QFileInfo::exists(ziel), QStringLiteral("the job's file is there before the job: ") + ziel);
        // The file dialog's answer is the new target.
        seams.fileAnswers = {ziel};
        gezeigt.clear();
        // The handler captures this, so it is replaced as soon as the click returns.
        seams.onModal = [this](QDialog *d) {
            gezeigt << QString::fromLatin1(d->metaObject()->className()) + QStringLiteral(": ") + RecordingSeams::describe(d);
            return int(mrCancel);
        };
        // The PDF button or the disk button, as pdf says. The timing covers everything the click
        // does before returning.
        const double t = ms([&] { (pdf ? f.BitBtnWebo : f.BitBtnDiskette)->click(); });
        seams.onModal = [](QDialog *) { return int(mrCancel); };
        pruefe(QFileInfo(ziel).size() > 0, QStringLiteral("the job wrote no file: ") + gesehen());
        if (pdf) {
            // A PDF run must show no dialog at all. Its page count must be at least the marked
            // sheets and equal to the report's own.
            pruefe(gezeigt.isEmpty(), QStringLiteral("the PDF job failed: ") + gesehen());
            const int seiten = pdfSeiten(ziel);
            pruefe(seiten >= markiert && seiten == f.frxReport->pageCount(),
                   QStringLiteral("the PDF has %1 pages, the report %2, for %3 sheets")
                       .arg(seiten).arg(f.frxReport->pageCount()).arg(markiert));
        } else {
            // An entry file must end in exactly one message of TFormFehler saying "erfolgreich".
            // The pattern needs whitespace or '>' after "<Starter", so "<StarterListe" is not
            // counted.
            pruefe(gezeigt.size() == 1 && gezeigt.first().startsWith(QLatin1String("TFormFehler: "))
                       && gezeigt.first().contains(QLatin1String("erfolgreich")),
                   QStringLiteral("the club entry file failed: ") + gesehen());
            QFile x(ziel);
            x.open(QIODevice::ReadOnly);
            static const QRegularExpression element(QStringLiteral("<Starter[\\s>]"));
            const int starter = int(QString::fromUtf8(x.readAll()).count(element));
            pruefe(starter == markiert, QStringLiteral("the club entry file holds %1 starters, %2 marked").arg(starter).arg(markiert));
        }
        return t;
    }
};

void auftrag(RecordingSeams &seams, int runden, bool pdf)
{
    // PDF: 100 marked sheets of 1,000. Entry file: 500 of 500.
    const int boegenZahl = pdf ? Boden::groesse(1000, 30) : Boden::groesse(500, 20);
    const int markiert = pdf ? Boden::groesse(100, 5) : Boden::groesse(500, 20);
    druckDaten(seams, boegenZahl);
    const QString dir = g_Ordner;
    const QStringList webos = ersteBoegen(markiert);
    const QString skript = schreibe(dir + QStringLiteral("auftrag.sql"), auftragSkript(webos, !pdf, pdf, !pdf));
    Auftrag a{seams, pdf, markiert, dir, {}, 0, {}};
    std::unique_ptr<TFormDrucken> f = druckDialog(markiert);
    // Index 2 goes with the PDF job and index 0 with the entry file, just as lauf presses the PDF
    // or disk button.
    f->RGMedium->setItemIndex(pdf ? 2 : 0);
    // First run: the marks are stored; the measured runs find them stored.
    a.lauf(*f);
    // This first dialog is discarded. The copies below are taken after it, so the replay and
    // isql-fb see the stored marks.
    f.reset();
    const QString kopie = dir + QStringLiteral("wiedergabe.gdb");
    const QString isqlKopie = dir + QStringLiteral("isql.gdb");
    kopieDerDatenbank(seams, kopie);
    Boden::kopiere(kopie, isqlKopie);
    f = druckDialog(markiert);
    f->RGMedium->setItemIndex(pdf ? 2 : 0);
    // Warm-up run on the new dialog; the next one is traced.
    a.lauf(*f);
    Boden::spurAn();
    a.lauf(*f);
    const QList<Boden::Anweisung> spur = Boden::spurAus();
    std::printf("  %s %d sheets: %s\n", pdf ? "to PDF," : "club entry file of", markiert,
                qPrintable(Boden::zusammenfassung(spur)));
    QSqlDatabase db = Boden::verbinde(kopie, kWiedergabe);
    Boden::wiedergabe(db, spur);
    isql(isqlKopie, skript);
    QList<double> wir, boden, isqlMs, minimal;
    for (int i = 0; i < runden; ++i) {
        wir << a.lauf(*f);
        const double sqlBoden = Boden::wiedergabe(db, spur);
        if (pdf) {
            const QString datei = dir + QStringLiteral("minimal.pdf");
            // Draws the pages the report has just prepared, into one file overwritten each round,
            // and its page count must match. Its floor is the replay time plus this drawing time.
            const double zeichnen = minimalesPdf(*f->frxReport, datei);
            pruefe(pdfSeiten(datei) == f->frxReport->pageCount(), QStringLiteral("the minimal PDF lacks pages"));
            boden << sqlBoden;
            minimal << sqlBoden + zeichnen;
            std::printf("  round %d: %d of %d sheets to PDF %.1f ms (%d pages, %lld bytes); statements' floor %.1f ms, "
                        "minimal QPdfWriter drawing %.1f ms\n", i + 1, markiert, boegenZahl, wir.last(),
                        f->frxReport->pageCount(), QFileInfo(a.ziel).size(), sqlBoden, zeichnen);
        } else {
            // The schema check of the written file, part of the floor.
            bool gueltig = false;
            // Only the schema check is timed here; an invalid file stops the benchmark.
            const double pruefen = ms([&] { gueltig = XMLCheck(a.ziel, dir + QStringLiteral("kunstradmeldung.xsd"), false); });
            pruefe(gueltig, QStringLiteral("the club entry file fails its schema"));
            boden << sqlBoden + pruefen;
            std::printf("  round %d: club entry file of %d sheets %.1f ms (%lld bytes); statements' floor %.1f ms, schema "
                        "check %.1f ms\n", i + 1, markiert, wir.last(), QFileInfo(a.ziel).size(), sqlBoden, pruefen);
        }
        isqlMs << isql(isqlKopie, skript);
        std::fflush(stdout);
    }
    f.reset();
    if (pdf) {
        Boden::zeige(QStringLiteral("%1 sheets to PDF vs minimal QPdfWriter program").arg(Boden::zahl(markiert)),
                     QStringLiteral("<= 1.3"), wir,
                     minimal, QStringLiteral("statements' floor + minimal QPdfWriter drawing"));
        Boden::zeige(QStringLiteral("  the same vs its statements' floor alone"), QStringLiteral("for information"), wir,
                     boden, QStringLiteral("replay floor"));
    } else {
        Boden::zeige(QStringLiteral("club entry file, %1 sheets").arg(Boden::zahl(markiert)), QStringLiteral("<= 2.0"), wir, boden,
                     QStringLiteral("replay floor + schema check"));
    }
    Boden::zeige(QStringLiteral("  second figure: the same vs isql-fb running its statements"),
                 QStringLiteral("for information"), wir, isqlMs, QStringLiteral("isql-fb"));
}

// The club entry file of the first 1,000 sheets, marked in a list of 10,000
// against all 1,000 marked in a list of 1,000: marking and the job.
void markiert(RecordingSeams &seams, int runden)
{
    // Marks the same count in both lists: all rows of the small one, and the first rows of the
    // large one.
    const int kMarkiert = Boden::groesse(1000, 20);
    struct Liste
    {
        int n;
        QString dir, datei;
        QList<double> wir, markieren;
        // Carried from round to round, because each round's Auftrag is new and file names must
        // keep rising.
        int nr = 0; // the rounds' files so far
    } l[2] = {{kMarkiert, {}, {}, {}, {}}, {Boden::groesse(10000, 50), {}, {}, {}, {}}};
    // Switches the program to the list's folder and file, and makes a new dialog. It marks, times
    // the job, and removes the file once checked.
    const auto runde = [&](Liste &x) {
        g_Ordner = x.dir;
        verbindeProgramm(seams, x.datei);
        Auftrag a{seams, false, kMarkiert, x.dir, {}, x.nr, {}};
        double markieren = 0;
        std::unique_ptr<TFormDrucken> f = druckDialog(kMarkiert, &markieren);
        f->RGMedium->setItemIndex(0);
        const double job = a.lauf(*f);
        x.nr = a.nr;
        QFile::remove(a.ziel);
        return std::pair{markieren, job};
    };
    for (Liste &x : l) {
        druckDaten(seams, x.n);
        x.dir = g_Ordner;
        x.datei = g_db;
        runde(x); // the marks are stored; then warm
        runde(x);
    }
    for (int i = 0; i < runden; ++i)
        for (Liste &x : l) {
            const auto [markieren, job] = runde(x);
            x.markieren << markieren;
            // The compared time is marking plus the job, since both may grow with the list.
            x.wir << markieren + job;
            std::printf("  round %d: %d marked of %d rows: marking %.1f ms, club entry file %.1f ms\n", i + 1, kMarkiert,
                        x.n, markieren, job);
            std::fflush(stdout);
        }
    const QString m = Boden::zahl(kMarkiert), n0 = Boden::zahl(l[0].n), n1 = Boden::zahl(l[1].n);
    // The larger list's time is divided by the smaller one's, so a ratio near 1 means the unmarked
    // rows cost little.
    Boden::zeige(QStringLiteral("club entry file, %1 marked sheets, %2-row list vs %3-row list").arg(m, n1, n0),
                 QStringLiteral("<= 1.1"), l[1].wir, l[0].wir, QStringLiteral("from the %1-row list").arg(n0));
    Boden::zeige(QStringLiteral("  marking %1 rows alone, %2-row list vs %3-row list").arg(m, n1, n0),
                 QStringLiteral("for information"), l[1].markieren, l[0].markieren, QStringLiteral("in the %1-row list").arg(n0));
}
}

int main(int argc, char *argv[])
{
    VarnoTest::initEnvironment();
    QApplication app(argc, argv);
    // isql-fb is required before any job runs, even the ones that make no isql-fb figure.
    if (QStandardPaths::findExecutable(QStringLiteral("isql-fb")).isEmpty())
        scheitern(QStringLiteral("isql-fb not found"));
    const QString art = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    // Rounds come from the second argument. A value of 0, a negative or a non-number becomes 1; no
    // argument gives 5.
    const int runden = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    RecordingSeams seams;
    seams.echoAnswer.status = EchoResult::Timeout;
    // By default, every modal dialog is cancelled without being recorded.
    seams.onModal = [](QDialog *) { return int(mrCancel); };
    Seams::install(&seams);
    // The data module exists for the whole run, before any job reaches the database through
    // DMVarnoIB.
    TDMVarnoIB dm;
    if (art == QLatin1String("regel"))
        regel(seams, runden);
    else if (art == QLatin1String("druck"))
        druck(seams, runden);
    else if (art == QLatin1String("uebungen"))
        uebungen(seams, runden);
    else if (art == QLatin1String("adressen"))
        adressen(seams, runden);
    else if (art == QLatin1String("einlesen"))
        einlesen(seams, runden);
    else if (art == QLatin1String("pdf"))
        auftrag(seams, runden, true);
    else if (art == QLatin1String("meldedatei"))
        auftrag(seams, runden, false);
    else if (art == QLatin1String("markiert"))
        markiert(seams, runden);
    else if (art == QLatin1String("durchsicht"))
        durchsicht(seams, runden);
    else {
        // An unknown job exits with 2, which keeps it apart from a failed one.
        std::fprintf(stderr, "usage: bench_tempo regel|druck|uebungen|adressen|einlesen|pdf|meldedatei|markiert|durchsicht [rounds]\n");
        return 2;
    }
    // Removes the program's connections, then the replay connections that regel, uebungen,
    // adressen, auftrag and druck leave open.
    DMVarnoIB->TrenneAlles();
    for (const QString &c : QSqlDatabase::connectionNames())
        if (c == kWiedergabe || c == QLatin1String("klein") || c == QLatin1String("gross"))
            Boden::trenne(c);
    // The seams are taken out before the local object they point to is destroyed.
    Seams::install(nullptr);
    return 0;
}
