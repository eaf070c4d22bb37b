// The report engine: layout with page breaks and groups, field substitution,
// appended preparations, the PDF, CSV and RTF outputs, printing, the designer
// and finding templates.
#include "varnotest.h"

#include "platform/seams.h"
#include "report/reportdesigner.h"
#include "report/reportengine.h"
#include "report/reportfile.h"
#include "report/reportpreview.h"

#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStandardPaths>
#include <QToolButton>

#include <unistd.h>

namespace {
// The open is not checked and the path is returned anyway, so a failed write only shows later when
// loadFromFile fails.
QString write(const QString &dir, const QString &name, const QString &text)
{
    QFile f(dir + QLatin1Char('/') + name);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(text.toUtf8());
    return f.fileName();
}

// A4, margins 10 mm: 277 mm of room, 10 mm of it for the page footer.
const char *kListe = R"(<?xml version="1.0" encoding="UTF-8"?>
<Report Name="Liste" VersionMajor="1" VersionMinor="2" VersionRelease="3" VersionBuild="4">
  <Page Width="210" Height="297" LeftMargin="10" TopMargin="10" RightMargin="10" BottomMargin="10"/>
  <ReportTitle Height="30"><Text Left="0" Top="0" Width="190" Height="30">TITEL [Titel]</Text></ReportTitle>
  <PageHeader Height="10"><Text Left="0" Top="0" Width="190" Height="10">KOPF</Text></PageHeader>
  <GroupHeader Height="10" Dataset="Daten" Condition="GRUPPE"><Text Left="0" Top="0" Width="190" Height="10">GRUPPE [Daten."GRUPPE"]</Text></GroupHeader>
  <MasterData Height="10" Dataset="Daten"><Text Left="0" Top="0" Width="190" Height="10">ZEILE [Daten."NR"] [Line#]</Text></MasterData>
  <GroupFooter Height="10"><Text Left="0" Top="0" Width="190" Height="10">ENDE [Daten."GRUPPE"]</Text></GroupFooter>
  <Summary Height="10"><Text Left="0" Top="0" Width="190" Height="10">SUMME [Summe]</Text></Summary>
  <PageFooter Height="10"><Text Left="0" Top="0" Width="190" Height="10">Seite [Page] von [Pages]</Text></PageFooter>
</Report>
)";

// Makes n rows where NR is "1".."n" and GRUPPE changes every perGroup rows. With perGroup 7, rows
// 1 to 7 are G1, rows 8 to 14 are G2, and so on; n 0 gives an empty table that still has both
// columns.
ReportEngine::Table rows(int n, int perGroup)
{
    ReportEngine::Table t;
    t.columns = {QStringLiteral("NR"), QStringLiteral("GRUPPE")};
    for (int i = 1; i <= n; ++i)
        t.rows << QVariantList{QString::number(i), QStringLiteral("G%1").arg((i - 1) / perGroup + 1)};
    return t;
}
}

// Exercises ReportEngine, its preview, designer and file parser, mostly on templates written into
// one temporary folder. Dialogs are answered through the seams' onModal and fileAnswers, which
// init clears before each test.
class TestReportEngine : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    RecordingSeams seams;

private slots:
    // Failing here stops the run before any test writes into an invalid folder.
    void initTestCase()
    {
        Seams::install(&seams);
        QVERIFY(dir.isValid());
    }
    void cleanupTestCase() { Seams::install(nullptr); }
    // Without this reset, a handler or file answer left by the previous test would answer this
    // test's dialogs.
    void init()
    {
        seams.calls.clear();
        seams.onModal = nullptr;
        seams.fileAnswers.clear();
    }

    // Many rows: every row once, in order, never below the page footer's top,
    // and [Page]/[Pages] right on every page.
    void seitenumbruch_data()
    {
        // Five rows fit one page; 200 rows in one group span many pages; 120 rows in groups of
        // seven break groups across pages; zero rows still give one page with title, header,
        // summary and footer.
        QTest::addColumn<int>("zeilen");
        QTest::addColumn<int>("proGruppe");
        QTest::newRow("eine Seite") << 5 << 1000;
        QTest::newRow("viele Zeilen, eine Gruppe") << 200 << 1000;
        QTest::newRow("viele Gruppen") << 120 << 7;
        QTest::newRow("keine Zeile") << 0 << 1;
    }
    void seitenumbruch()
    {
        QFETCH(int, zeilen);
        QFETCH(int, proGruppe);
        ReportEngine r;
        QVERIFY2(r.loadFromFile(write(dir.path(), QStringLiteral("liste.fr3"), QString::fromUtf8(kListe))),
                 qPrintable(r.errorString()));
        r.setDataset(QStringLiteral("Daten"), rows(zeilen, proGruppe));
        r.setVariable(QStringLiteral("Summe"), QStringLiteral("42"));
        QVERIFY(r.prepare());
        const int n = r.pageCount();
        QVERIFY(n >= 1);
        QStringList alle;
        for (int p = 0; p < n; ++p) {
            const QStringList lines = r.pageLines(p);
            // The footer is each page's last line, and it must show the page's own number and the
            // final total.
            QCOMPARE(lines.last(), QStringLiteral("Seite %1 von %2").arg(p + 1).arg(n));
            QCOMPARE(lines.count(QStringLiteral("KOPF")), 1);
            QCOMPARE(lines.first().startsWith(QLatin1String("TITEL")), p == 0);
            // Item positions are measured from the paper's top. The footer starts at 277 mm (297
            // mm less the bottom margin and its own 10 mm), so only the footer, whose text ends in
            // a Pages segment, may reach below that; the 1e-6 tolerates rounding.
            for (const auto &it : r.pages()[p].items)
                if (!r.pageLines(p).isEmpty() && it.object.top + it.object.height > 297 - 10 - 10 + 1e-6)
                    QVERIFY(it.text.size() > 1 && it.text.last().kind == ReportOutput::Segment::Pages);
            alle << lines;
        }
        // [Line#] counts rows across groups, so each row reads "ZEILE i i", the same number twice.
        QStringList erwartet;
        for (int i = 1; i <= zeilen; ++i)
            erwartet << QStringLiteral("ZEILE %1 %1").arg(i);
        QStringList gefunden;
        for (const QString &l : alle)
            if (l.startsWith(QLatin1String("ZEILE")))
                gefunden << l;
        QCOMPARE(gefunden, erwartet);
        // The summary appears once, on the last page.
        QCOMPARE(alle.count(QStringLiteral("SUMME 42")), 1);
        QVERIFY(r.pageLines(n - 1).contains(QStringLiteral("SUMME 42")));
        // No group header at the foot of a page without its first row.
        for (int p = 0; p < n; ++p) {
            const QStringList l = r.pageLines(p);
            const int i = int(l.lastIndexOf(QRegularExpression(QStringLiteral("^GRUPPE"))));
            if (i >= 0)
                QVERIFY2(i + 1 < l.size() && l[i + 1].startsWith(QLatin1String("ZEILE")), qPrintable(l.join('|')));
        }
        // Page 1 has 267 mm above the footer; title 30, header 10 and group 10 leave 217 mm, which
        // holds 21 rows of 10 mm. Later pages hold 25 rows after the header. The remaining 179
        // rows need ceil(179/25) = 8 pages, written as (179+24)/25, so n is 9.
        if (zeilen == 200)
            QCOMPARE(n, 1 + (200 - 21 + 24) / 25);   // page 1: 21 rows beside title, head, group; then 25
    }

    void bandfolge()
    {
        ReportEngine r;
        QVERIFY(r.loadFromFile(write(dir.path(), QStringLiteral("liste.fr3"), QString::fromUtf8(kListe))));
        ReportEngine::Table t;
        // The lower-case columns and the "DATEN" dataset name still match Daten."GRUPPE" in the
        // template.
        t.columns = {QStringLiteral("nr"), QStringLiteral("gruppe")};   // field names ignore case
        t.rows = {{QStringLiteral("1"), QStringLiteral("A")}, {QStringLiteral("2"), QStringLiteral("A")},
                  {QStringLiteral("3"), QStringLiteral("B")}};
        r.setDataset(QStringLiteral("DATEN"), t);
        r.setVariable(QStringLiteral("Titel"), QStringLiteral("X"));
        r.setVariable(QStringLiteral("Summe"), QStringLiteral("6"));
        QVERIFY(r.prepare());
        QCOMPARE(r.pageCount(), 1);
        // The band order is title, page header, then for each group its header, rows and footer,
        // then the summary and finally the page footer.
        QCOMPARE(r.pageLines(0), (QStringList{QStringLiteral("TITEL X"), QStringLiteral("KOPF"),
                                              QStringLiteral("GRUPPE A"), QStringLiteral("ZEILE 1 1"),
                                              QStringLiteral("ZEILE 2 2"), QStringLiteral("ENDE A"),
                                              QStringLiteral("GRUPPE B"), QStringLiteral("ZEILE 3 3"),
                                              QStringLiteral("ENDE B"), QStringLiteral("SUMME 6"),
                                              QStringLiteral("Seite 1 von 1")}));
        // The page footer sits at the foot of the page, not behind the summary.
        const auto &items = r.pages()[0].items;
        // The footer is placed at 277 mm even though the summary ends far higher.
        QCOMPARE(items.last().object.top, 297.0 - 10 - 10);
    }

    // Values are data: brackets, apostrophes and field names in them stay as they are.
    void variablenBleibenWoertlich_data()
    {
        QTest::addColumn<QString>("wert");
        QTest::newRow("Seite") << QStringLiteral("[Page] von [Pages]");
        QTest::newRow("Apostroph") << QStringLiteral("O'Brien ''x''");
        QTest::newRow("Feld") << QStringLiteral("[Daten.\"NR\"]");
        QTest::newRow("Variable") << QStringLiteral("[Summe]");
        QTest::newRow("Ausdruck") << QStringLiteral("[1+1] ' + [Date]");
        QTest::newRow("Umlaute") << QStringLiteral("Jürgen Weiß – Straße");
        // An empty value still leaves the space after "TITEL".
        QTest::newRow("leer") << QString();
    }
    void variablenBleibenWoertlich()
    {
        QFETCH(QString, wert);
        ReportEngine r;
        QVERIFY(r.loadFromFile(write(dir.path(), QStringLiteral("liste.fr3"), QString::fromUtf8(kListe))));
        r.setDataset(QStringLiteral("Daten"), rows(1, 1));
        r.setVariable(QStringLiteral("Titel"), wert);
        r.setVariable(QStringLiteral("Summe"), QStringLiteral("S"));
        QVERIFY(r.prepare());
        // The value comes back unchanged: nothing in it is substituted again.
        QCOMPARE(r.pageLines(0).first(), QStringLiteral("TITEL ") + wert);
    }

    void systemfelder()
    {
        // The seams' clock fixes [Date]; it is reset at the end so later tests see the real time.
        seams.clock = QDateTime(QDate(2024, 3, 9), QTime(10, 0));
        const QString t = QStringLiteral(R"(<Report Name="S"><Page Width="100" Height="100"/>
            <ReportTitle Height="10"><Text Width="80" Height="10">[Date]|[Unbekannt]|[Daten."FEHLT"]|[ offen|a]b|[[Page]]</Text></ReportTitle>
            </Report>)");
        ReportEngine r;
        QVERIFY(r.loadFromFile(write(dir.path(), QStringLiteral("s.fr3"), t)));
        r.setDataset(QStringLiteral("Daten"), rows(1, 1));
        QVERIFY(r.prepare());
        // [Date] prints as dd.MM.yyyy; an unknown variable stays as written; an unknown field
        // becomes empty; the open bracket text stays as it is; in [[Page]] only the inner name is
        // replaced, giving [1].
        QCOMPARE(r.pageLines(0).first(), QStringLiteral("09.03.2024|[Unbekannt]||[ offen|a]b|[1]"));
        seams.clock = QDateTime();
    }

    // Later preparations append; [Pages] counts all pages of the report.
    void anhaengen()
    {
        ReportEngine r;
        QVERIFY(r.loadFromFile(write(dir.path(), QStringLiteral("liste.fr3"), QString::fromUtf8(kListe))));
        // Thirty rows take 21 on page 1 and the rest on page 2, so the first preparation gives two
        // pages.
        r.setDataset(QStringLiteral("Daten"), rows(30, 100));
        QVERIFY(r.prepare(true));
        const int eins = r.pageCount();
        QCOMPARE(eins, 2);
        r.setDataset(QStringLiteral("Daten"), rows(3, 100));
        r.setVariable(QStringLiteral("Titel"), QStringLiteral("zwei"));
        // prepare(false) appends the three-row run as page 3 with its own title, and the earlier
        // pages' footers now count 3.
        QVERIFY(r.prepare(false));
        QCOMPARE(r.pageCount(), 3);
        QCOMPARE(r.pageLines(0).last(), QStringLiteral("Seite 1 von 3"));
        QCOMPARE(r.pageLines(2).first(), QStringLiteral("TITEL zwei"));
        QCOMPARE(r.pageLines(2).last(), QStringLiteral("Seite 3 von 3"));
        // prepare(true) discards the earlier pages and starts again.
        QVERIFY(r.prepare(true));
        QCOMPARE(r.pageCount(), 1);
        // clear drops the pages and the variables.
        r.clear();
        QCOMPARE(r.pageCount(), 0);
        QVERIFY(r.variable(QStringLiteral("Titel")).isEmpty());
    }

    // A long text in a stretching band grows the band and the cells that reach its foot.
    void dehnen()
    {
        // A stretching band with two framed cells per row; only row 2's text needs several lines
        // of the 30 mm cell.
        const QString t = QStringLiteral(R"(<Report Name="D"><Page Width="100" Height="200" LeftMargin="10" TopMargin="10" RightMargin="10" BottomMargin="10"/>
            <MasterData Height="6" Dataset="D" Stretch="1">
              <Text Left="0" Top="0" Width="10" Height="6" Frame="All">[D."NR"]</Text>
              <Text Left="10" Top="0" Width="30" Height="6" Frame="All" Size="9">[D."TEXT"]</Text>
            </MasterData></Report>)");
        ReportEngine r;
        QVERIFY(r.loadFromFile(write(dir.path(), QStringLiteral("d.fr3"), t)));
        ReportEngine::Table d;
        d.columns = {QStringLiteral("NR"), QStringLiteral("TEXT")};
        d.rows = {{QStringLiteral("1"), QStringLiteral("kurz")},
                  {QStringLiteral("2"), QStringLiteral("ein sehr langer Übungstext, der in dieser schmalen Spalte mehrere Zeilen braucht")},
                  {QStringLiteral("3"), QStringLiteral("kurz")}};
        r.setDataset(QStringLiteral("D"), d);
        QVERIFY(r.prepare());
        const auto &it = r.pages()[0].items;
        // Three rows of two cells make six items in row order.
        QCOMPARE(it.size(), 6);
        QCOMPARE(it[0].object.height, 6.0);
        QVERIFY(it[2].object.height > 12);
        // Row 2's number cell grows with the text cell because both reach the band's foot.
        QCOMPARE(it[2].object.height, it[3].object.height);   // both cells of the row
        // Row 3 starts where the grown row 2 ends.
        QCOMPARE(it[4].object.top, it[2].object.top + it[2].object.height);
    }

    // A text is drawn inside its frame: one too long for it is cut there,
    // also a shrinking one that does not fit at a third of its size; one that
    // fits is drawn.
    void textImRahmen_data()
    {
        QTest::addColumn<bool>("schrumpfen");
        QTest::addColumn<QString>("text");
        // Far wider than the 20 mm frame at size 12, even at a third of the size.
        const QString lang = QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
        QTest::newRow("zu lang") << false << lang;
        QTest::newRow("zu lang, schrumpfend") << true << lang;
        QTest::newRow("passt") << false << QStringLiteral("WW");
        // Eight W only fit when shrunk, while two fit at full size.
        QTest::newRow("passt, schrumpfend") << true << QStringLiteral("WWWWWWWW");
    }
    void textImRahmen()
    {
        QFETCH(bool, schrumpfen);
        QFETCH(QString, text);
        const QString t = QStringLiteral(R"(<Report Name="R"><Page Width="100" Height="50" LeftMargin="0" TopMargin="0" RightMargin="0" BottomMargin="0"/>
            <ReportTitle Height="50"><Text Left="10" Top="10" Width="20" Height="6" Size="12" Shrink="%1">[T]</Text></ReportTitle></Report>)")
                              .arg(schrumpfen ? 1 : 0);
        ReportEngine r;
        QVERIFY(r.loadFromFile(write(dir.path(), QStringLiteral("r.fr3"), t)));
        r.setVariable(QStringLiteral("T"), text);
        QVERIFY(r.prepare());
        // 10 pixels per millimetre: the frame is x 100..300, y 100..160.
        QImage bild(1000, 500, QImage::Format_RGB32);
        bild.fill(Qt::white);
        {
            QPainter p(&bild);
            r.renderPage(p, 0, QRectF(0, 0, 1000, 500));
        }
        int innen = 0;
        int aussen = 0;
        for (int y = 0; y < bild.height(); ++y)
            for (int x = 0; x < bild.width(); ++x)
                if (qGray(bild.pixel(x, y)) < 128)
                    ++(x >= 99 && x <= 301 && y >= 99 && y <= 161 ? innen : aussen);
        QVERIFY(innen > 0);
        QCOMPARE(aussen, 0);
    }

    // A job measures each text once, but a text measured in one frame is not
    // taken for another: the same text in a wide and then a narrow cell grows
    // the row as the narrow one needs, on every sheet of the job; a shrinking
    // text fits a narrow frame after it was drawn in a wide one.
    void gleicherTextAndererRahmen()
    {
        const QString lang = QStringLiteral("ein sehr langer Übungstext, der in der schmalen Spalte mehrere Zeilen braucht");
        // Builds a one-row stretching band from the given cells and prepares it twice, first new
        // and then appended, returning the height of the last item on the last page each time;
        // that item is the last cell given.
        auto zeilenHoehe = [&](const QString &zellen) {
            const QString t = QStringLiteral(R"(<Report Name="D"><Page Width="200" Height="200" LeftMargin="0" TopMargin="0" RightMargin="0" BottomMargin="0"/>
                <MasterData Height="6" Dataset="D" Stretch="1">%1</MasterData></Report>)").arg(zellen);
            ReportEngine r;
            if (!r.loadFromFile(write(dir.path(), QStringLiteral("g.fr3"), t)))
                return QList<double>{};
            ReportEngine::Table d;
            d.columns = {QStringLiteral("TEXT")};
            d.rows = {{lang}};
            r.setDataset(QStringLiteral("D"), d);
            QList<double> hoehen;
            // Two sheets of one job onto the same pages.
            for (bool erste : {true, false}) {
                if (!r.prepare(erste))
                    return QList<double>{};
                // An empty list from either early return makes the comparisons below fail.
                hoehen << r.pages().last().items.last().object.height;
            }
            return hoehen;
        };
        const QString schmal = QStringLiteral(R"(<Text Left="150" Top="0" Width="25" Height="6" Size="9">[D."TEXT"]</Text>)");
        const QString breit = QStringLiteral(R"(<Text Left="0" Top="0" Width="140" Height="6" Size="9">[D."TEXT"]</Text>)");
        const QList<double> allein = zeilenHoehe(schmal);
        QCOMPARE(allein.size(), 2);
        QVERIFY(allein[0] > 12);
        QCOMPARE(allein[1], allein[0]);
        // With the wide cell measured first, the narrow cell must still grow as much as when it is
        // alone, on both sheets.
        QCOMPARE(zeilenHoehe(breit + schmal), allein);

        // The same shrinking text is placed in a 90 mm frame and then in a 20 mm frame.
        const QString t = QStringLiteral(R"(<Report Name="R"><Page Width="100" Height="50" LeftMargin="0" TopMargin="0" RightMargin="0" BottomMargin="0"/>
            <ReportTitle Height="50">
              <Text Left="5" Top="5" Width="90" Height="6" Size="12" Shrink="1">[T]</Text>
              <Text Left="10" Top="30" Width="20" Height="6" Size="12" Shrink="1">[T]</Text>
            </ReportTitle></Report>)");
        ReportEngine r;
        QVERIFY(r.loadFromFile(write(dir.path(), QStringLiteral("s.fr3"), t)));
        r.setVariable(QStringLiteral("T"), QStringLiteral("WWWWWWWWWW"));
        QVERIFY(r.prepare());
        // 10 pixels per millimetre: the narrow frame is x 100..300, y 300..360.
        QImage bild(1000, 500, QImage::Format_RGB32);
        bild.fill(Qt::white);
        {
            QPainter p(&bild);
            r.renderPage(p, 0, QRectF(0, 0, 1000, 500));
        }
        int innen = 0;
        int aussen = 0;
        // Only rows from y 200 are scanned, so the wide frame at y 50 to 110 is not counted; any
        // ink below it must lie in the narrow frame.
        for (int y = 200; y < bild.height(); ++y)
            for (int x = 0; x < bild.width(); ++x)
                if (qGray(bild.pixel(x, y)) < 128)
                    ++(x >= 99 && x <= 301 && y >= 299 && y <= 361 ? innen : aussen);
        QVERIFY(innen > 0);
        QCOMPARE(aussen, 0);
    }

    void sqlDatensatz()
    {
        // A main database of its own, with rows inserted out of name order.
        const QString path = dir.path() + QStringLiteral("/ds.gdb");
        QString err;
        QVERIFY2(VarnoTest::createMainDatabase(path, &err), qPrintable(err));
        QSqlDatabase db = VarnoTest::openEmbedded(path, QStringLiteral("ds"));
        VarnoTest::exec(db, QStringLiteral("delete from reportversion"));
        for (const char *n : {"b.fr3", "a.fr3", "c.fr3"})
            VarnoTest::exec(db, QStringLiteral("insert into reportversion (name, nummer) values (?, '1.0.0.0')"),
                            {QString::fromLatin1(n)});
        const QString t = QStringLiteral(R"(<Report Name="Q"><Page Width="100" Height="100"/>
            <MasterData Height="5" Dataset="frxQ"><Text Width="50" Height="5">[frxQ."NAME"]=[frxQ."Nummer"]</Text></MasterData></Report>)");
        ReportEngine r;
        QVERIFY(r.loadFromFile(write(dir.path(), QStringLiteral("q.fr3"), t)));
        {
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("select name, nummer from reportversion order by name")));
            // The query stands on its second row; preparing must still read every row from the
            // first and then leave the query on b.fr3.
            QVERIFY(q.next() && q.next());   // the job's position stays
            r.setDataset(QStringLiteral("frxQ"), &q);
            QVERIFY(r.prepare());
            QCOMPARE(r.pageLines(0), (QStringList{QStringLiteral("a.fr3=1.0.0.0"), QStringLiteral("b.fr3=1.0.0.0"),
                                                  QStringLiteral("c.fr3=1.0.0.0")}));
            QCOMPARE(q.value(0).toString(), QStringLiteral("b.fr3"));
            // Read again at the next preparation: a reopened query shows its new rows.
            QVERIFY(q.exec(QStringLiteral("select name, nummer from reportversion where name='c.fr3'")));
            QVERIFY(r.prepare());
            QCOMPARE(r.pageLines(0), QStringList{QStringLiteral("c.fr3=1.0.0.0")});
            QSqlQueryModel m;
            m.setQuery(QStringLiteral("select name, nummer from reportversion order by name desc"), db);
            // A QSqlQueryModel works as a dataset too; the descending order puts c.fr3 first.
            r.setDataset(QStringLiteral("frxQ"), &m);
            QVERIFY(r.prepare());
            QCOMPARE(r.pageLines(0).first(), QStringLiteral("c.fr3=1.0.0.0"));
            QCOMPARE(r.pageLines(0).size(), 3);
            // The engine lives beyond this block, so the dataset is removed while q and m still
            // exist.
            r.removeDataset(QStringLiteral("frxQ"));
        }
        db.close();
    }

    void pdfExport()
    {
        ReportEngine r;
        QVERIFY(r.loadFromFile(write(dir.path(), QStringLiteral("liste.fr3"), QString::fromUtf8(kListe))));
        // Sixty rows give several pages, and the title holds an ampersand and umlauts.
        r.setDataset(QStringLiteral("Daten"), rows(60, 1000));
        r.setVariable(QStringLiteral("Titel"), QStringLiteral("Größe & Weiß"));
        // The name becomes the PDF's title, which pdfinfo reports below.
        r.setName(QStringLiteral("Wertungsbogen für Wettbewerb: Pokal"));
        QVERIFY(r.prepare());
        const QString pdf = dir.path() + QStringLiteral("/aus.pdf");
        QVERIFY(r.exportPdf(pdf));
        // Given a path and no dialog, the export asks no one for a file name.
        QVERIFY(seams.callsOf(QStringLiteral("save")).isEmpty());
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray data = f.readAll();
        QVERIFY(data.startsWith("%PDF-"));
        QVERIFY(data.trimmed().endsWith("%%EOF"));
        const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        // The PDF is read back with poppler-utils; without them the test fails
        // and does not stop halfway (the cancel below would go unchecked).
        QVERIFY2(!pdfinfo.isEmpty() && !pdftotext.isEmpty(), "poppler-utils (pdfinfo, pdftotext) fehlen");
        QProcess p;
        p.start(pdfinfo, {pdf});
        QVERIFY(p.waitForFinished(120000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        const QString info = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Title: +Wertungsbogen für Wettbewerb: Pokal\n"))), qPrintable(info));
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages: +%1\n").arg(r.pageCount()))), qPrintable(info));
        // 595 x 842 points is A4.
        QVERIFY2(info.contains(QStringLiteral("595 x 842 pts")), qPrintable(info));
        // -layout keeps each line's text together, so the lines can be matched whole.
        p.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(120000));
        QCOMPARE(p.exitCode(), 0);
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(text.contains(QStringLiteral("TITEL Größe & Weiß")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("ZEILE 60 60")));
        QVERIFY(text.contains(QStringLiteral("Seite %1 von %1").arg(r.pageCount())));

        // With the export's own dialog the file is asked; a cancel writes nothing.
        r.pdfShowDialog = true;
        QFile::remove(pdf);
        // fileAnswers is empty, so the chooser is treated as cancelled: nothing is written and the
        // result is false.
        QVERIFY(!r.exportPdf(pdf));
        QVERIFY(!QFile::exists(pdf));
        seams.fileAnswers = {pdf};
        QVERIFY(r.exportPdf(pdf));
        QVERIFY(QFile::exists(pdf));
    }

    // The export's own chooser: ".pdf" unless the name ends with it; a dot
    // in the name is no extension.
    void pdfEndung_data()
    {
        QTest::addColumn<QString>("getippt");
        QTest::addColumn<QString>("datei");
        for (const VarnoTest::NameMitPunkt &n : VarnoTest::namenMitPunkt(QStringLiteral("pdf")))
            QTest::newRow(n.fall) << n.getippt << n.datei;
    }
    void pdfEndung()
    {
        QFETCH(QString, getippt);
        QFETCH(QString, datei);
        ReportEngine r;
        QVERIFY(r.loadFromFile(write(dir.path(), QStringLiteral("liste.fr3"), QString::fromUtf8(kListe))));
        r.setDataset(QStringLiteral("Daten"), rows(2, 10));
        QVERIFY(r.prepare());
        // A separate folder for each data row, so the listing shows only this row's file.
        const QString ablage = dir.path() + QStringLiteral("/endung/") + QString::fromLatin1(QTest::currentDataTag()) + QLatin1Char('/');
        QVERIFY(QDir().mkpath(ablage));
        r.pdfShowDialog = true;
        seams.fileAnswers = {ablage + getippt};
        // The empty path makes the name come from the chooser, which appends the extension as each
        // case expects.
        QVERIFY2(r.exportPdf(QString()), qPrintable(r.errorString()));
        QCOMPARE(QDir(ablage).entryList(QDir::Files), QStringList{datei});
        QVERIFY(QFileInfo(ablage + datei).size() > 0);
        // The folder starts empty, so no replace question is asked.
        QVERIFY(seams.callsOf(QStringLiteral("modal")).isEmpty());
    }

    // Without the main program's question dialog a plain question box asks,
    // for the name with its extension; no leaves the file alone.
    void pdfErsetzenFragt()
    {
        ReportEngine r;
        QVERIFY(r.loadFromFile(write(dir.path(), QStringLiteral("liste.fr3"), QString::fromUtf8(kListe))));
        r.setDataset(QStringLiteral("Daten"), rows(2, 10));
        QVERIFY(r.prepare());
        // The name is typed without its extension, while x.pdf already exists with content "alt".
        const QString x = dir.path() + QStringLiteral("/ersetzen/x");
        QVERIFY(QDir().mkpath(dir.path() + QStringLiteral("/ersetzen")));
        QFile alt(x + QStringLiteral(".pdf"));
        QVERIFY(alt.open(QIODevice::WriteOnly));
        alt.write("alt");
        alt.close();
        QStringList fragen;
        int antwort = QMessageBox::No;
        seams.onModal = [&](QDialog *d) {
            auto *box = qobject_cast<QMessageBox *>(d);
            // A dialog that is not a QMessageBox is recorded by its class name, so an unexpected
            // dialog shows up in the comparison.
            fragen << (box ? box->windowTitle() + QLatin1Char('|') + box->text() : QString::fromLatin1(d->metaObject()->className()));
            return antwort;
        };
        r.pdfShowDialog = true;
        seams.fileAnswers = {x};
        QVERIFY(!r.exportPdf(QString()));
        // The question names the file with its extension and with native separators.
        const QString frage = QStringLiteral("Export als PDF|Die Datei %1.pdf ist bereits vorhanden. Wollen Sie sie ersetzen ?")
                                  .arg(QDir::toNativeSeparators(x));
        QCOMPARE(fragen, QStringList{frage});
        QVERIFY(alt.open(QIODevice::ReadOnly));
        QCOMPARE(alt.readAll(), QByteArray("alt"));
        alt.close();
        antwort = QMessageBox::Yes;
        seams.fileAnswers = {x};
        QVERIFY(r.exportPdf(QString()));
        QCOMPARE(fragen, QStringList({frage, frage}));
        QVERIFY(alt.open(QIODevice::ReadOnly));
        QVERIFY(alt.readAll().startsWith("%PDF"));
        // Replacing writes x.pdf; no file named exactly as typed is made.
        QVERIFY(!QFile::exists(x));
    }

    void csvUndRtf()
    {
        ReportEngine r;
        QVERIFY(r.loadFromFile(write(dir.path(), QStringLiteral("liste.fr3"), QString::fromUtf8(kListe))));
        r.setDataset(QStringLiteral("Daten"), rows(2, 10));
        // A value with quotes, a semicolon, braces and an umlaut, each of which needs escaping in
        // CSV or RTF.
        r.setVariable(QStringLiteral("Titel"), QStringLiteral("a \"b\"; {c} ü"));
        QVERIFY(r.prepare());
        const QString csv = dir.path() + QStringLiteral("/a.csv"), rtf = dir.path() + QStringLiteral("/a.rtf");
        QVERIFY(r.exportCsv(csv));
        QVERIFY(r.exportRtf(rtf));
        QFile c(csv), t(rtf);
        QVERIFY(c.open(QIODevice::ReadOnly) && t.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(c.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        // CSV lines end in CRLF, and each field is quoted with its inner quotes doubled.
        QCOMPARE(lines.first(), QStringLiteral("\"TITEL a \"\"b\"\"; {c} ü\""));
        QVERIFY(lines.contains(QStringLiteral("\"ZEILE 2 2\"")));
        const QByteArray r2 = t.readAll();
        QVERIFY(r2.startsWith("{\\rtf1"));
        QVERIFY(r2.contains("TITEL a \"b\"; \\{c\\} \\u252?"));
    }

    // The preview's CSV and RTF export: the type's extension unless the name
    // ends with it; a dot in the name is no extension.
    void vorschauExportEndung_data()
    {
        QTest::addColumn<QString>("endung");
        QTest::addColumn<QString>("getippt");
        QTest::addColumn<QString>("datei");
        for (const char *endung : {"csv", "rtf"})
            for (const VarnoTest::NameMitPunkt &n : VarnoTest::namenMitPunkt(QString::fromLatin1(endung)))
                QTest::addRow("%s %s", endung, n.fall) << QString::fromLatin1(endung) << n.getippt << n.datei;
    }
    void vorschauExportEndung()
    {
        QFETCH(QString, endung);
        QFETCH(QString, getippt);
        QFETCH(QString, datei);
        ReportEngine r;
        QVERIFY(r.loadFromFile(write(dir.path(), QStringLiteral("liste.fr3"), QString::fromUtf8(kListe))));
        r.setDataset(QStringLiteral("Daten"), rows(2, 10));
        // The export name contains a dot and a space.
        r.setName(QStringLiteral("Meldebogen 2. Lauf"));
        QVERIFY(r.prepare());
        const QString ablage = dir.path() + QStringLiteral("/vorschauendung/") + QString::fromLatin1(QTest::currentDataTag()) + QLatin1Char('/');
        QVERIFY(QDir().mkpath(ablage));
        QStringList meldungen;
        // Message boxes get OK but are recorded, and none may appear; the preview clicks the
        // chosen export button and is then closed with mrOk.
        seams.onModal = [&](QDialog *d) {
            if (auto *box = qobject_cast<QMessageBox *>(d)) {
                meldungen << box->text();
                return int(mrOk);
            }
            auto *pv = qobject_cast<ReportPreview *>(d);
            if (!pv)
                return int(mrCancel);
            // Set inside the handler, just before the click, because the chooser is opened by the
            // export button.
            seams.fileAnswers = {ablage + getippt};
            (endung == QLatin1String("csv") ? pv->SBCsv : pv->SBRtf)->click();
            return int(mrOk);
        };
        r.showPreview();
        QCOMPARE(meldungen, QStringList());
        // Exactly one file, named as the case expects.
        QCOMPARE(VarnoTest::dateienIn(ablage), QStringList{datei});
        QFile f(ablage + datei);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray inhalt = f.readAll();
        QVERIFY2(endung == QLatin1String("csv") ? inhalt.contains("\"ZEILE 2 2\"") : inhalt.startsWith("{\\rtf1"),
                 inhalt.constData());
    }

    // An export that cannot be written whole (a full disk, a folder that is
    // not there, a folder without the right to write) fails with the reason;
    // no part of it is left and an earlier file of that name stays as it was.
    void exportNichtGeschrieben_data()
    {
        // Each output type meets a full disk, a folder that is missing, and a folder without write
        // permission.
        QTest::addColumn<QString>("endung");
        QTest::addColumn<QString>("fall");
        for (const char *endung : {"pdf", "csv", "rtf"})
            for (const char *fall : {"voll", "fehlt", "keinRecht"})
                QTest::addRow("%s %s", endung, fall) << QString::fromLatin1(endung) << QString::fromLatin1(fall);
    }
    void exportNichtGeschrieben()
    {
        QFETCH(QString, endung);
        QFETCH(QString, fall);
        // In the "fehlt" case this folder is never created.
        QString ordner = dir.path() + QStringLiteral("/nicht/") + QString::fromLatin1(QTest::currentDataTag());
        QString platte;
        QString grund;
        if (fall == QLatin1String("voll")) {
            // When no small file system can be mounted, the case is skipped rather than failed.
            platte = VarnoTest::kleinePlatte(256);
            if (platte.isEmpty())
                QSKIP("mounting a small file system is not permitted here");
            ordner = platte;
            grund = QStringLiteral("Der Datenträger ist voll.");
        } else if (fall == QLatin1String("keinRecht")) {
            // Root is not stopped by folder permissions, so the same data row is run again as an
            // unprivileged user in a folder owned by root; the folder is passed in
            // VARNO_TEST_GESPERRT with an earlier file inside, and the child's result decides this
            // row.
            if (::geteuid() == 0) {
                // Root writes everywhere: the case runs as an unprivileged user,
                // in a folder of root's.
                const QString fremd = VarnoTest::sharedDir() + QStringLiteral("/gesperrt-") + endung;
                QVERIFY(QDir().mkpath(fremd));
                QProcessEnvironment env;
                env.insert(QStringLiteral("VARNO_TEST_GESPERRT"), fremd);
                QFile alt(fremd + QStringLiteral("/alt.") + endung);
                QVERIFY(alt.open(QIODevice::WriteOnly));
                alt.write("alt");
                alt.close();
                QString aus;
                QVERIFY2(VarnoTest::runUnprivileged(QStringLiteral("exportNichtGeschrieben:") + QString::fromLatin1(QTest::currentDataTag()),
                                                    env, &aus),
                         qPrintable(aus));
                return;
            }
            // In the unprivileged run the folder comes from the environment; otherwise a folder is
            // made here and made read-only further down.
            ordner = qEnvironmentVariable("VARNO_TEST_GESPERRT");
            if (ordner.isEmpty()) {
                ordner = dir.path() + QStringLiteral("/gesperrt-") + endung;
                QVERIFY(QDir().mkpath(ordner));
            }
            grund = QStringLiteral("Keine Schreibberechtigung für den Ordner %1.").arg(QDir::toNativeSeparators(ordner));
        } else {
            grund = QStringLiteral("Der Ordner %1 ist nicht vorhanden.").arg(QDir::toNativeSeparators(ordner));
        }
        // Runs on every exit, early failures included: it releases the small disk and gives the
        // own folder back its owner write permission so the temporary directory can be cleaned.
        const auto weg = qScopeGuard([&] {
            if (!platte.isEmpty())
                VarnoTest::lassePlatte(platte);
            if (fall == QLatin1String("keinRecht") && qEnvironmentVariableIsEmpty("VARNO_TEST_GESPERRT"))
                QFile::setPermissions(ordner, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        });
        const QString ziel = ordner + QStringLiteral("/alt.") + endung;
        QStringList vorher;
        // Except in a missing folder, an earlier file of the target's name exists and must
        // survive; vorher lists every file that should remain.
        if (fall != QLatin1String("fehlt")) {
            if (!QFile::exists(ziel)) {
                QFile alt(ziel);
                QVERIFY(alt.open(QIODevice::WriteOnly));
                alt.write("alt");
            }
            vorher << QFileInfo(ziel).fileName();
        }
        if (fall == QLatin1String("voll")) {
            // The PDF gets some of its bytes onto the disk before it is full.
            QVERIFY(VarnoTest::fuelleBis(ordner, endung == QLatin1String("pdf") ? 8192 : 0));
            vorher << QStringLiteral("fueller");
        }
        // Owner read and execute without write, applied only to the folder made here.
        if (fall == QLatin1String("keinRecht") && qEnvironmentVariableIsEmpty("VARNO_TEST_GESPERRT"))
            QVERIFY(QFile::setPermissions(ordner, QFile::ReadOwner | QFile::ExeOwner));

        ReportEngine r;
        QVERIFY(r.loadFromFile(write(dir.path(), QStringLiteral("liste.fr3"), QString::fromUtf8(kListe))));
        // More than the room left on the full disk.
        r.setDataset(QStringLiteral("Daten"), rows(400, 1000));
        QVERIFY(r.prepare());
        bool ok = true;
        if (endung == QLatin1String("pdf"))
            ok = r.exportPdf(ziel);
        else if (endung == QLatin1String("csv"))
            ok = r.exportCsv(ziel);
        else
            ok = r.exportRtf(ziel);
        QVERIFY(!ok);
        // The message is the target path with native separators, the fixed sentence and a line
        // break, and then the case's reason.
        QCOMPARE(r.errorString(), QDir::toNativeSeparators(ziel) + QStringLiteral(" kann nicht geschrieben werden.\n") + grund);
        // No partial file is left beside the expected ones.
        QCOMPARE(VarnoTest::dateienIn(ordner), vorher);
        if (!vorher.isEmpty()) {
            QFile alt(ziel);
            QVERIFY(alt.open(QIODevice::ReadOnly));
            QCOMPARE(alt.readAll(), QByteArray("alt"));
        }
    }

    // Printing honours the copies and shows no dialog unless asked to.
    void drucken()
    {
        ReportEngine r;
        QVERIFY(r.loadFromFile(write(dir.path(), QStringLiteral("liste.fr3"), QString::fromUtf8(kListe))));
        r.setDataset(QStringLiteral("Daten"), rows(3, 10));
        QVERIFY(r.prepare());
        const QString out = dir.path() + QStringLiteral("/druck.pdf");
        int gesehen = 0;
        // printerSetup is a static hook: it sends the printer's output to a PDF file and records
        // the copy count the engine set.
        ReportEngine::printerSetup() = [&](QPrinter &p) {
            gesehen = p.copyCount();
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(out);
        };
        r.copies = 3;
        QVERIFY(r.print());
        // Reset before any check, because a failing QCOMPARE returns early and would otherwise
        // leave the hook in place for later tests.
        ReportEngine::printerSetup() = nullptr;
        QCOMPARE(gesehen, 3);
        QVERIFY(seams.callsOf(QStringLiteral("modal")).isEmpty());
        // The copies are counted in the printed file; without pdfinfo that fails.
        const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
        QVERIFY2(!pdfinfo.isEmpty(), "poppler-utils (pdfinfo) fehlen");
        QProcess p;
        p.start(pdfinfo, {out});
        QVERIFY(p.waitForFinished(120000));
        const QString info = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, qPrintable(info));
        // Three rows fit on one page, so three copies give three pages in the file.
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages: +3\n"))), qPrintable(info));
    }

    void vorschau()
    {
        ReportEngine r;
        QVERIFY(r.loadFromFile(write(dir.path(), QStringLiteral("liste.fr3"), QString::fromUtf8(kListe))));
        // With 21 rows on page 1 and 25 on each later page, 80 rows need four pages; the check
        // only needs three.
        r.setDataset(QStringLiteral("Daten"), rows(80, 1000));
        r.setName(QStringLiteral("Vorschau-Test"));
        QVERIFY(r.prepare());
        QVERIFY(r.pageCount() >= 3);
        QStringList seiten;
        const QString csv = dir.path() + QStringLiteral("/v.csv");
        // Walks the preview's pages, recording the label after each step; a "next" button still
        // enabled on the last page adds a marker that breaks the comparison, and so does a zoom
        // other than 2.
        seams.onModal = [&](QDialog *d) {
            if (qobject_cast<QMessageBox *>(d))
                return int(mrOk);
            auto *pv = qobject_cast<ReportPreview *>(d);
            if (!pv)
                return int(mrCancel);
            pv->show();
            seiten << pv->LSeite->text();
            pv->SBNaechsteSeite->click();
            seiten << pv->LSeite->text();
            pv->SBLetzteSeite->click();
            seiten << pv->LSeite->text();
            if (pv->SBNaechsteSeite->isEnabled())
                seiten << QStringLiteral("weiter möglich");
            pv->SBErsteSeite->click();
            seiten << pv->LSeite->text();
            pv->CBZoom->setCurrentIndex(pv->CBZoom->findText(QStringLiteral("200 %")));
            if (qAbs(pv->zoom() - 2.0) > 0.01)
                seiten << QStringLiteral("Zoom %1").arg(pv->zoom());
            seams.fileAnswers = {csv};
            pv->SBCsv->click();
            // grab() paints the widget, so a page is drawn at least once.
            pv->grab();   // paints a page
            pv->BitBtnSchliessen->click();
            return pv->result();
        };
        r.showPreview();
        const int n = r.pageCount();
        QCOMPARE(seiten, (QStringList{QStringLiteral("Seite 1 von %1").arg(n), QStringLiteral("Seite 2 von %1").arg(n),
                                      QStringLiteral("Seite %1 von %1").arg(n), QStringLiteral("Seite 1 von %1").arg(n)}));
        // The first modal dialog recorded is the preview itself.
        QCOMPARE(seams.callsOf(QStringLiteral("modal")).first().what, QStringLiteral("ReportPreview"));
        QVERIFY(QFile::exists(csv));
    }

    // The designer writes only what parses; version fields go into the root.
    void designer()
    {
        const QString path = write(dir.path(), QStringLiteral("design.fr3"), QString::fromUtf8(kListe));
        ReportEngine r;
        QVERIFY(r.loadFromFile(path));
        QStringList meldungen;
        bool ersterVersuch = false, zweiterVersuch = false;
        seams.onModal = [&](QDialog *d) {
            if (auto *m = qobject_cast<QMessageBox *>(d)) {
                meldungen << m->text();
                return int(mrOk);
            }
            auto *ds = qobject_cast<ReportDesigner *>(d);
            if (!ds)
                return int(mrCancel);
            // Any other designer content is cancelled, so the asserts below fail.
            if (ds->EVersionMajor->text() != QLatin1String("1") || ds->EVersionBuild->text() != QLatin1String("4"))
                return int(mrCancel);
            const QString gut = ds->MemoXml->toPlainText();
            ds->MemoXml->setPlainText(gut.left(gut.size() - 12));   // cut off the closing tag
            ds->BitBtnSpeichern->click();
            // A cut-off text must not be saved.
            ersterVersuch = !ds->saved();
            // An unknown element name is refused as well, and the file must still equal kListe
            // byte for byte.
            ds->MemoXml->setPlainText(QString(gut).replace(QLatin1String("<Text"), QLatin1String("<Textt")));
            ersterVersuch = ersterVersuch && !ds->Speichern();
            QFile f(path);
            ersterVersuch = ersterVersuch && f.open(QIODevice::ReadOnly) && f.readAll() == QByteArray(kListe);
            ds->MemoXml->setPlainText(gut);
            // The typed 7 is appended to the build field, so the saved version is 1.2.3.47.
            QTest::keyClicks(ds->EVersionBuild, QStringLiteral("7"));   // 4 -> 47
            zweiterVersuch = ds->Speichern();
            ds->BitBtnSchliessen->click();
            return ds->result();
        };
        // Unparsable texts leave the file as it was.
        QVERIFY(r.designReport());
        QVERIFY(ersterVersuch);   // refused, and the file as it was
        // The two refused saves leave two message boxes.
        QCOMPARE(meldungen.size(), 2);
        QVERIFY(meldungen[0].startsWith(QStringLiteral("Der Report wurde NICHT gespeichert")));
        QVERIFY(zweiterVersuch);
        QCOMPARE(ReportFile::version(path), QStringLiteral("1.2.3.47"));
        ReportModel::Template t;
        QVERIFY(ReportFile::load(path, t));
        QCOMPARE(t.name, QStringLiteral("Liste"));
        // Title, page header, group header, data, group footer, summary and page footer; Page is
        // not counted as a band.
        QCOMPARE(t.bands.size(), 7);
    }

    void dateiFehler_data()
    {
        // Empty input, no XML, a wrong root, an unknown band, a non-number size, data without a
        // dataset, an unclosed band, content after the root, and an entity declaration.
        QTest::addColumn<QString>("text");
        QTest::newRow("leer") << QString();
        QTest::newRow("kein XML") << QStringLiteral("Report");
        QTest::newRow("falsche Wurzel") << QStringLiteral("<frxReport/>");
        QTest::newRow("unbekanntes Band") << QStringLiteral("<Report><Kopf/></Report>");
        QTest::newRow("Zahl") << QStringLiteral("<Report><Page Width=\"breit\"/></Report>");
        QTest::newRow("Daten ohne Dataset") << QStringLiteral("<Report><MasterData Height=\"5\"/></Report>");
        QTest::newRow("offen") << QStringLiteral("<Report><Summary Height=\"5\"></Report>");
        QTest::newRow("Rest") << QStringLiteral("<Report/><x/>");
        QTest::newRow("Entität") << QStringLiteral("<!DOCTYPE r [<!ENTITY e \"x\">]><Report Name=\"&e;\"/>");
    }
    void dateiFehler()
    {
        QFETCH(QString, text);
        ReportModel::Template t;
        QString err;
        // Each case fails to parse with a message that starts with the line.
        QVERIFY(!ReportFile::parse(text.toUtf8(), t, &err));
        QVERIFY(err.startsWith(QStringLiteral("Zeile ")));
        ReportEngine r;
        QVERIFY(!r.loadFromFile(write(dir.path(), QStringLiteral("kaputt.fr3"), text)));
        QVERIFY(!r.errorString().isEmpty());
    }

    void findenOhneGrossKlein_data()
    {
        QTest::addColumn<QString>("datei");
        QTest::addColumn<QString>("gesucht");
        QTest::addColumn<bool>("gefunden");
        // Names match regardless of case, but only in full: a name that merely begins with the
        // searched one is not found.
        QTest::newRow("gleich") << "meldebogen.fr3" << "meldebogen.fr3" << true;
        QTest::newRow("groß gesucht") << "trainingsbogen.fr3" << "Trainingsbogen.fr3" << true;
        QTest::newRow("groß abgelegt") << "WEBODEUTSCH.FR3" << "webodeutsch.fr3" << true;
        QTest::newRow("anderer Name") << "webodeutsch.fr3" << "weboenglisch.fr3" << false;
        QTest::newRow("Teil") << "webodeutsch.fr3.bak" << "webodeutsch.fr3" << false;
    }
    void findenOhneGrossKlein()
    {
        QFETCH(QString, datei);
        QFETCH(QString, gesucht);
        QFETCH(bool, gefunden);
        // Each row has its own folder, so the single file is the only candidate.
        QTemporaryDir d;
        write(d.path(), datei, QStringLiteral("<Report/>"));
        const QString f = ReportFile::find(d.path(), gesucht);
        QCOMPARE(!f.isEmpty(), gefunden);
        if (gefunden)
            QCOMPARE(QFileInfo(f).fileName(), datei);
    }
};

VARNO_TEST_MAIN(TestReportEngine)
#include "tst_reportengine.moc"
