// The templates we ship: each parses, carries its name and version, and
// prints the variables and datasets its print job hands it.
#include "varnotest.h"

#include "platform/seams.h"
#include "report/reportengine.h"
#include "report/reportfile.h"

#include <QProcess>
#include <QStandardPaths>

namespace {
// The templates as the installation puts them into the program folder.
QString ordner() { return VarnoTest::reportsCopy(); }

// Builds n exercise rows for the overview dataset; NR is "10" plus i padded to two digits, so i=3
// gives "1003" and i=40 gives "1040", PUNKTE uses a decimal comma ("3,50") and REIHENFOLGE is the
// plain integer i.
ReportEngine::Table uebungen(int n)
{
    ReportEngine::Table t;
    // Rows are plain value lists, so this column order must match the order of the values pushed
    // for each row below.
    t.columns = {QStringLiteral("NR"), QStringLiteral("DEUTSCH"), QStringLiteral("ENGLISCH"), QStringLiteral("FRANZOESISCH"),
                 QStringLiteral("UNGARISCH"), QStringLiteral("TSCHECHISCH"), QStringLiteral("SLOVAKISCH"),
                 QStringLiteral("PUNKTE"), QStringLiteral("REIHENFOLGE")};
    for (int i = 1; i <= n; ++i)
        t.rows << QVariantList{QStringLiteral("10%1").arg(i, 2, 10, QLatin1Char('0')),
                               QStringLiteral("Übung %1 Steiger über das Vorderrad").arg(i),
                               QStringLiteral("Exercise %1 wheelie").arg(i), QStringLiteral("Exercice %1 cabré").arg(i),
                               QStringLiteral("u%1").arg(i), QStringLiteral("t%1").arg(i), QStringLiteral("s%1").arg(i),
                               QStringLiteral("%1,50").arg(i), i};
    return t;
}

// Always sets all six athlete slots, giving slots above n an empty string; that overwrites names
// left by an earlier sheet, e.g. n=1 after n=4 clears Name2 to Name4.
void sportler(ReportEngine &r, int n, bool gebjahr)
{
    for (int i = 1; i <= 6; ++i) {
        // Licence numbers are "1001234567" followed by the slot number, e.g. "10012345672" for
        // slot 2.
        r.setVariable(QStringLiteral("Lizenz%1").arg(i), i <= n ? QStringLiteral("1001234567%1").arg(i) : QString());
        r.setVariable(QStringLiteral("Name%1").arg(i), i <= n ? QStringLiteral("Müller, Anna-%1").arg(i) : QString());
        // Birth years are only set when asked; the overview template is fed without them.
        if (gebjahr)
            r.setVariable(QStringLiteral("Gebjahr%1").arg(i), i <= n ? QStringLiteral("2008") : QString());
    }
}
}

class TestReportVorlagen : public QObject
{
    Q_OBJECT
    RecordingSeams seams;
    // Receives the PDFs when no keep folder is named, and goes away with the test object.
    QTemporaryDir dir;

    // Keeps the PDF for a look when VARNO_REPORT_AUSGABE names a folder.
    void pdf(ReportEngine &r, const QString &name)
    {
        const QString keep = qEnvironmentVariable("VARNO_REPORT_AUSGABE");
        // An empty VARNO_REPORT_AUSGABE falls back to the temporary folder; either way the file is
        // named after the given base name plus ".pdf".
        const QString file = (keep.isEmpty() ? dir.path() : keep) + QLatin1Char('/') + name + QStringLiteral(".pdf");
        QVERIFY(r.exportPdf(file));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Only the five-byte PDF header is checked, not the content.
        QVERIFY(f.read(5) == "%PDF-");
    }

private slots:
    // The recording seams are installed once for the whole run and removed again in
    // cleanupTestCase.
    void initTestCase() { Seams::install(&seams); }
    void cleanupTestCase() { Seams::install(nullptr); }

    void alleVorlagen_data()
    {
        // Each row pairs a template file with the report name it must carry.
        QTest::addColumn<QString>("datei");
        QTest::addColumn<QString>("name");
        QTest::newRow("webodeutsch") << "webodeutsch.fr3" << "Wertungsbogen";
        QTest::newRow("weboenglisch") << "weboenglisch.fr3" << "Score Sheet";
        QTest::newRow("webofranzoesisch") << "webofranzoesisch.fr3" << "Feuille de pointage";
        QTest::newRow("meldebogen") << "meldebogen.fr3" << "Meldebogen";
        QTest::newRow("wertungsuebersicht") << "wertungsuebersicht.fr3" << "Wertungsübersicht";
        QTest::newRow("trainingsbogen") << "trainingsbogen.fr3" << "Trainingsbogen";
    }
    void alleVorlagen()
    {
        QFETCH(QString, datei);
        QFETCH(QString, name);
        ReportModel::Template t;
        QString err;
        // On failure the loader's error text becomes the failure message.
        QVERIFY2(ReportFile::load(ordner() + datei, t, &err), qPrintable(err));
        QCOMPARE(t.name, name);
        // The version read straight from the file must agree with the loaded template's, and must
        // be four dot-separated numbers such as 1.2.3.4.
        QCOMPARE(ReportFile::version(ordner() + datei), t.version());
        QVERIFY(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$")).match(t.version()).hasMatch());
        // Every object lies inside the printable width.
        for (const auto &b : t.bands)
            for (const auto &o : b.objects)
                QVERIFY2(o.left + o.width <= t.page.width - t.page.leftMargin - t.page.rightMargin + 1e-6,
                         qPrintable(o.text));
    }

    // Three sheets in one run with 2, 4 and 1 athletes: each sheet its own
    // pages, later sheets show no athlete of an earlier one.
    void wertungsbogen_data()
    {
        // Besides the file, each language gives one exercise text expected somewhere in the print
        // and the heading expected on every sheet's first page.
        QTest::addColumn<QString>("datei");
        QTest::addColumn<QString>("spalte");
        QTest::addColumn<QString>("kopf");
        QTest::newRow("deutsch") << "webodeutsch.fr3" << "Übung 3 Steiger über das Vorderrad" << "WERTUNGSBOGEN";
        QTest::newRow("englisch") << "weboenglisch.fr3" << "Exercise 3 wheelie" << "SCORE SHEET";
        QTest::newRow("französisch") << "webofranzoesisch.fr3" << "Exercice 3 cabré" << "FEUILLE DE POINTAGE";
    }
    void wertungsbogen()
    {
        QFETCH(QString, datei);
        QFETCH(QString, spalte);
        QFETCH(QString, kopf);
        ReportEngine r;
        // The name is upper-cased while the shipped files are lower-case, so this load only
        // succeeds if ReportFile::find matches file names regardless of case.
        QVERIFY(r.loadFromFile(ReportFile::find(ordner(), datei.toUpper())));
        // Athletes per sheet: 2, then 4, then 1.
        const int anzahl[] = {2, 4, 1};
        QList<int> erste;
        // pageCount is read before prepare, so erste holds the page where each sheet starts;
        // prepare gets true only for the first sheet and the later sheets are expected to follow
        // its pages.
        for (int s = 0; s < 3; ++s) {
            // The second sheet gets 40 exercises instead of 12, which is what pushes it onto a
            // second page.
            r.setDataset(QStringLiteral("frxDBDatasetUebersicht"), uebungen(s == 1 ? 40 : 12));
            r.setVariable(QStringLiteral("Disziplin"), QStringLiteral("1er Kunstradfahren Frauen"));
            r.setVariable(QStringLiteral("Bestl"), QStringLiteral("150,20"));
            r.setVariable(QStringLiteral("Am"), QStringLiteral("12.05.2024"));
            r.setVariable(QStringLiteral("Verband"), QStringLiteral("Bund Deutscher Radfahrer"));
            r.setVariable(QStringLiteral("Verein"), QStringLiteral("RV Brakel 1895 e.V. I"));
            r.setVariable(QStringLiteral("Wettbewerb"), QStringLiteral("Deutschland-Pokal 'Süd'"));
            r.setVariable(QStringLiteral("DatumOrt"), QStringLiteral("01.06.2024 Brakel"));
            r.setVariable(QStringLiteral("Veranstalter"), QStringLiteral("RV Brakel"));
            // Sheets get "100,00", "101,00" and "102,00", so finding "101,00" proves the second
            // sheet's value was printed.
            r.setVariable(QStringLiteral("Aufgestellt"), QStringLiteral("%1,00").arg(100 + s));
            sportler(r, anzahl[s], true);
            erste << r.pageCount();
            QVERIFY(r.prepare(s == 0));
        }
        // The first sheet starts on page 0.
        QCOMPARE(erste[0], 0);
        QCOMPARE(erste[2] - erste[1], 2);   // 40 exercises take two pages
        for (int s = 0; s < 3; ++s) {
            // Head, competition, athletes and best value are checked on each sheet's first page
            // only.
            const QString seite = r.pageText(erste[s]);
            QVERIFY(seite.contains(kopf));
            QVERIFY(seite.contains(QStringLiteral("Deutschland-Pokal 'Süd'")));
            // A name must appear exactly when its slot is filled, e.g. the third sheet with one
            // athlete must not show Anna-2 from the second.
            for (int i = 1; i <= 6; ++i)
                QCOMPARE(seite.contains(QStringLiteral("Müller, Anna-%1").arg(i)), i <= anzahl[s]);
            QVERIFY(seite.contains(QStringLiteral("150,20")));
        }
        // All pages' text is joined with newlines so column texts can be found wherever they
        // landed.
        const QString alles = [&] { QString a; for (int p = 0; p < r.pageCount(); ++p) a += r.pageText(p) + '\n'; return a; }();
        QVERIFY(alles.contains(spalte));
        QVERIFY(alles.contains(QStringLiteral("101,00")));
        // The second page of the 40-exercise sheet must hold row 40, its REIHENFOLGE 40 directly
        // followed by its NR "1040".
        QVERIFY(r.pageText(erste[1] + 1).contains(QStringLiteral("\n40\n1040\n")));   // numbered row 40
        r.setName(QStringLiteral("Wertungsbogen Pokal"));
        // The PDF is named after the template, e.g. "webodeutsch".
        pdf(r, QFileInfo(datei).baseName());
    }

    void meldebogen()
    {
        ReportEngine r;
        QVERIFY(r.loadFromFile(ordner() + QStringLiteral("meldebogen.fr3")));
        ReportEngine::Table t;
        // The three team rows share discipline, team name and WEBO_ID 2, and only the first of
        // them carries AUFGESTELLT.
        t.columns = {QStringLiteral("TEXT"), QStringLiteral("WEBONAME"), QStringLiteral("SPLIZENZ"), QStringLiteral("VOLLNAME"),
                     QStringLiteral("GEBDAT"), QStringLiteral("AUFGESTELLT"), QStringLiteral("MELDENAME"), QStringLiteral("WEBO_ID")};
        t.rows = {{"1er Frauen", "Anna", "1001", "Müller Anna", "01.02.2008", "150,00", "", 1},
                  {"4er Offen", "Team A", "1002", "Bauer Ben", "03.04.2007", "80,00", "", 2},
                  {"4er Offen", "Team A", "1003", "Kern Kai", "05.06.2006", "", "", 2},
                  {"4er Offen", "Team A", "1004", "Lang Lea", "07.08.2009", "", "", 2}};
        r.setDataset(QStringLiteral("frxDBDatasetMeldebogen"), t);
        // Each variable is set to its own name in angle brackets, so every one can be traced on
        // the page.
        const QStringList vars = {"Verein", "Verband", "Wettbewerb", "TagOrt", "Veranstalter", "Name", "Strasse", "Ort",
                                  "EMail", "Telefon", "Mobil"};
        for (const QString &v : vars)
            r.setVariable(v, QStringLiteral("<%1>").arg(v));
        r.setName(QStringLiteral("Meldebogen Pokal"));
        QVERIFY(r.prepare());
        QCOMPARE(r.pageCount(), 1);
        const QStringList l = r.pageLines(0);
        // The page lines are joined with '|' and searched as one string for each marker.
        for (const QString &v : vars)
            QVERIFY2(l.join('|').contains(QStringLiteral("<%1>").arg(v)), qPrintable(v));
        // Discipline heads, then their athlete rows; points once per starter.
        const int g1 = int(l.indexOf(QStringLiteral("1er Frauen"))), g2 = int(l.indexOf(QStringLiteral("4er Offen")));
        // Both discipline heads must be found, "1er Frauen" before "4er Offen".
        QVERIFY(g1 >= 0 && g2 > g1);
        QVERIFY(l.indexOf(QStringLiteral("Müller Anna")) > g1 && l.indexOf(QStringLiteral("Müller Anna")) < g2);
        QVERIFY(l.indexOf(QStringLiteral("Lang Lea")) > g2);
        // The team's points, given only in its first row, must appear one time.
        QCOMPARE(l.count(QStringLiteral("80,00")), 1);
        // Four rows fit on one page, so the footer must read page 1 of 1.
        QVERIFY(l.contains(QStringLiteral("Seite 1 von 1")));
        pdf(r, QStringLiteral("meldebogen"));
    }

    void wertungsuebersicht()
    {
        ReportEngine r;
        QVERIFY(r.loadFromFile(ordner() + QStringLiteral("wertungsuebersicht.fr3")));
        // Three starters with 10, 11 and 12 exercises and 1 to 3 athletes, each prepared in turn
        // and expected to fill one page.
        for (int s = 0; s < 3; ++s) {
            r.setDataset(QStringLiteral("frxDBDatasetUebersicht"), uebungen(10 + s));
            r.setVariable(QStringLiteral("Starter"), QStringLiteral("Starter %1").arg(s + 1));
            r.setVariable(QStringLiteral("Disziplin"), QStringLiteral("2er Offen"));
            r.setVariable(QStringLiteral("Verein"), QStringLiteral("RV Brakel"));
            r.setVariable(QStringLiteral("Aufgestellt"), QStringLiteral("99,00"));
            sportler(r, s + 1, false);
            QVERIFY(r.prepare(s == 0));
        }
        // One page per starter, three in all.
        QCOMPARE(r.pageCount(), 3);
        for (int s = 0; s < 3; ++s)
            QVERIFY(r.pageText(s).contains(QStringLiteral("Starter %1").arg(s + 1)));
        r.setName(QStringLiteral("Wertungsübersicht Pokal"));
        pdf(r, QStringLiteral("wertungsuebersicht"));
    }

    void trainingsbogen()
    {
        ReportEngine r;
        // Asks for a capitalised name while the shipped file is lower-case, relying on the
        // case-blind lookup.
        QVERIFY(r.loadFromFile(ReportFile::find(ordner(), QStringLiteral("Trainingsbogen.fr3"))));
        ReportEngine::Table t;
        t.columns = {"REIHENFOLGE", "NR", "TEXT", "PUNKTE", "PRIORITAET", "VERSUCHE", "WEBO_ID", "WEBO_TRAINING_ID", "TYP"};
        // Fifty exercises, which must spill onto a second page.
        for (int i = 1; i <= 50; ++i)
            t.rows << QVariantList{i, QStringLiteral("20%1").arg(i), QStringLiteral("Trainingsübung %1").arg(i),
                                   QStringLiteral("3,10"), QStringLiteral("hoch"), QStringLiteral("5"), 7, i, "0"};
        r.setDataset(QStringLiteral("frxDBDatasetTraining"), t);
        // The value carries an apostrophe and a bracketed word and must still come out verbatim on
        // the first page.
        r.setVariable(QStringLiteral("Starter"), QStringLiteral("O'Neill [Page]"));
        r.setName(QStringLiteral("Trainingsbogen O'Neill"));
        QVERIFY(r.prepare());
        QCOMPARE(r.pageCount(), 2);
        QVERIFY(r.pageText(0).contains(QStringLiteral("O'Neill [Page]")));
        // The last exercise and the footer "Seite 2 von 2" both land on the second page.
        QVERIFY(r.pageText(1).contains(QStringLiteral("Trainingsübung 50")));
        QVERIFY(r.pageText(1).contains(QStringLiteral("Seite 2 von 2")));
        pdf(r, QStringLiteral("trainingsbogen"));
    }
};

VARNO_TEST_MAIN(TestReportVorlagen)
#include "tst_reportvorlagen.moc"
