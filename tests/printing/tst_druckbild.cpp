// What a printout shows: long federation names whole in their cells, the
// starter, discipline and page number on every page of a long score sheet,
// French headers inside their cells, and the preview (page width, its own PDF
// export's proposed name and folder).
#include "varnotest.h"

#include "core/varnodatmodib.h"
#include "core/vnfehler.h"
#include "core/vnscrolldbgrid2.h"
#include "platform/dbbind.h"
#include "platform/seams.h"
#include "printing/vndrucken.h"
#include "report/reportengine.h"
#include "report/reportfile.h"
#include "report/reportpreview.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QToolButton>

namespace {
// Linked in init to the program's head data by its full name. Its length tests whether the cells
// hold long names.
const QString kVerband = QStringLiteral("Landesradsportverband Mecklenburg-Vorpommern");

// The pages of a PDF as pdftotext reads them, blanks and line ends folded.
QStringList pdfSeiten(const QString &file)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    p.waitForFinished(120000);
    QStringList seiten = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!seiten.isEmpty() && seiten.last().trimmed().isEmpty())
        seiten.removeLast();
    for (QString &s : seiten)
        s = s.simplified();
    return seiten;
}

// The words of one page (from 0) with their boxes in mm, as pdftotext places them.
QList<QPair<QString, QRectF>> woerter(const QString &file, int seite)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(seite + 1),
                                          QStringLiteral("-l"), QString::number(seite + 1), file, QStringLiteral("-")});
    p.waitForFinished(120000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    // Static, so the pattern is compiled once for all calls. Captures 1 to 4 are the box corners
    // and capture 5 is the word.
    static const QRegularExpression wort(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    const double mm = 25.4 / 72.0;
    QList<QPair<QString, QRectF>> out;
    for (auto it = wort.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        const QPointF a(m.captured(1).toDouble() * mm, m.captured(2).toDouble() * mm);
        const QPointF b(m.captured(3).toDouble() * mm, m.captured(4).toDouble() * mm);
        out.append({m.captured(5), QRectF(a, b)});
    }
    return out;
}

// Every word of text lies inside the cell (mm on the page): nothing is cut off.
QString ausserhalb(const QList<QPair<QString, QRectF>> &w, const QString &text, const QRectF &zelle)
{
    QStringList fehlt;
    for (const QString &teil : text.split(QLatin1Char(' '))) {
        bool drin = false;
        for (const auto &p : w)
            if (p.first == teil && zelle.adjusted(-0.3, -0.3, 0.3, 0.3).contains(p.second))
                drin = true;
        if (!drin)
            fehlt << teil;
    }
    return fehlt.join(QLatin1Char(' '));
}
}

class TestDruckbild : public QObject
{
    Q_OBJECT
    TDMVarnoIB *dm = nullptr;
    RecordingSeams seams;
    QStringList meldungen;
    // Runs while a preview is shown. init resets it to nullptr, so only the test that sets it
    // looks into the preview.
    std::function<void(ReportPreview *)> inVorschau;

    QSqlDatabase db() { return DMVarnoIB->IBDBVarno(); }
    QVariant scalar(const QString &sql, const QVariantList &p = {}) { return VarnoTest::scalar(db(), sql, p); }

    // A singles sheet of 2030 with n exercises and one athlete.
    void bogen(const QString &name, int n)
    {
        VarnoTest::exec(db(), QStringLiteral("insert into disziplin (text, text_kurz, sportlerzahl, uebzahl, uebziffer, "
                                             "lebensjahre, geschlecht) values ('1er Kunstradfahren Juniorinnen Test', 'T', "
                                             "1, 30, '7', 99, (select min(geschlecht_id) from geschlecht))"));
        VarnoTest::exec(db(), QStringLiteral("insert into wertungsbogen (weboname, aktuell, diszi_id, jahr, geschlecht, "
                                             "aufgestellt, geprueft) values (?, '1', (select diszi_id from disziplin where "
                                             "text_kurz='T'), ?, (select min(geschlecht_id) from geschlecht), '99,00', '0')"),
                        {name, DbBind::date(QStringLiteral("01.01.2030"))});
        const QString webo = scalar(QStringLiteral("select webo_id from wertungsbogen where weboname=?"), {name}).toString();
        for (int i = 1; i <= n; ++i) {
            // The number is 7, then i padded to three digits, then "a": i = 30 gives "7030a", the
            // last exercise, which langerBogen looks for on page two.
            const QString nr = QStringLiteral("7%1a").arg(i, 3, 10, QLatin1Char('0'));
            // The validity from 2008 to 2099 covers the sheet's year 2030.
            VarnoTest::exec(db(), QStringLiteral("insert into uebung (nr, deutsch, englisch, franzoesisch, punkte, pkt, "
                                                 "uebziffer, gueltigvon, gueltigbis, fahrradanzahl) values (?, ?, ?, ?, "
                                                 "'1,00', 1, '7', ?, ?, '1')"),
                            {nr, QStringLiteral("Übung %1").arg(i), QStringLiteral("Exercise %1").arg(i),
                             QStringLiteral("Exercice %1").arg(i), DbBind::date(QStringLiteral("01.01.2008")),
                             DbBind::date(QStringLiteral("31.12.2099"))});
            VarnoTest::exec(db(), QStringLiteral("insert into webo_uebung (webo_id, uebung_id, reihenfolge) values (?, "
                                                 "(select uebung_id from uebung where nr=?), ?)"),
                            {DbBind::key(webo), nr, i});
        }
        VarnoTest::exec(db(), QStringLiteral("insert into person (name, vorname, splizenz, gebdat) values ('Lang', 'Lea', "
                                             "'10012345678', ?)"),
                        {DbBind::date(QStringLiteral("01.02.2000"))});
        VarnoTest::exec(db(), QStringLiteral("insert into webo_person (webo_id, person_id, stamm) values (?, "
                                             "(select person_id from person where name='Lang'), 'ja')"),
                        {DbBind::key(webo)});
    }

    TFormDrucken *oeffne(int medium, int sprache = 0)
    {
        auto *f = new TFormDrucken;
        f->OeffneWeboDruck(QStringLiteral("1"));
        f->show();
        f->EWettbewerb->setText(QStringLiteral("Schüler/Junioren"));
        f->DTPDrucken->setDate(QDate(2030, 9, 12));
        f->ETagOrt->setText(QStringLiteral("Rostock"));
        f->EVeranstalter->setText(QStringLiteral("RV Rostock"));
        f->RGMedium->setItemIndex(medium);
        f->RGSprache->setItemIndex(sprache);
        // Marks every row of the list, here the single sheet.
        f->SBMarkieren->click();
        return f;
    }

private slots:
    void initTestCase()
    {
        Seams::install(&seams);
        seams.clock = QDateTime(QDate(2030, 6, 15), QTime(10, 0));
        // A preview is shown only while inVorschau runs, so its widgets have real sizes when the
        // hook measures them. Every dialog is then answered with mrCancel.
        seams.onModal = [this](QDialog *d) -> int {
            const QString cls = QString::fromLatin1(d->metaObject()->className());
            if (cls == QLatin1String("TFormFehler"))
                meldungen << static_cast<TFormFehler *>(d)->LFehler->text();
            if (cls == QLatin1String("ReportPreview") && inVorschau) {
                d->show();
                inVorschau(static_cast<ReportPreview *>(d));
                d->hide();
            }
            return int(mrCancel);
        };
        dm = new TDMVarnoIB;
    }
    void cleanupTestCase()
    {
        delete dm;
        Seams::install(nullptr);
    }
    void init()
    {
        VarnoTest::neuesProgramm();
        g_Reportordner = VarnoTest::reportsCopy();
        g_Uebungsversion = QStringLiteral("2008");
        g_Company = QStringLiteral("RV Kunstrad Warnemünde 1911 e.V.");
        QString err;
        QVERIFY2(DMVarnoIB->VerbindeVarno(&err), qPrintable(err));
        seams.calls.clear();
        seams.fileAnswers.clear();
        meldungen.clear();
        inVorschau = nullptr;
        for (const char *name : {"webodeutsch.fr3", "weboenglisch.fr3", "webofranzoesisch.fr3", "meldebogen.fr3"})
            VarnoTest::exec(db(), QStringLiteral("update or insert into reportversion (name, nummer) values (?, ?) matching (name)"),
                            {QString::fromLatin1(name), ReportFile::version(VarnoTest::reportsCopy() + QString::fromLatin1(name))});
        VarnoTest::exec(db(), QStringLiteral("insert into person (vorname, name, plz, ort, strasse, telefon, email) values "
                                             "('Jörn', 'Brakel', '18055', 'Rostock', 'Am Markt 1', '0381 1', "
                                             "'meldung@example.org')"));
        // The federation is looked up by its full name; an lv row with exactly kVerband must
        // exist.
        VarnoTest::exec(db(), QStringLiteral("update allgemein set person_id=(select person_id from person where "
                                             "name='Brakel'), verband=(select lv_id from lv where name=?)"),
                        {kVerband});
        // Every test prints this one sheet: 30 exercises and the athlete Lea Lang.
        bogen(QStringLiteral("Lea Lang"), 30);
    }

    // A long federation name and 30 exercises: the whole name on the sheet, and
    // starter, discipline and page number on its second page, in each language.
    void langerBogen_data()
    {
        QTest::addColumn<int>("sprache");
        QTest::addColumn<QString>("seite");
        QTest::addColumn<QString>("kopf");
        // seite is the page footer of the second page in each language; kopf is the birth-year
        // column header checked inside its cell.
        QTest::newRow("deutsch") << 0 << "Seite 2 von 2" << "Jahrgang";
        QTest::newRow("englisch") << 1 << "Page 2 of 2" << "Year of birth";
        QTest::newRow("französisch") << 2 << "Page 2 sur 2" << "Année de naissance";
    }
    void langerBogen()
    {
        QFETCH(int, sprache);
        QFETCH(QString, seite);
        QFETCH(QString, kopf);
        std::unique_ptr<TFormDrucken> f(oeffne(2, sprache));
        const QString pdf = g_Ordner + QStringLiteral("bogen.pdf");
        seams.fileAnswers << pdf;
        f->BitBtnWebo->click();
        QVERIFY2(meldungen.isEmpty(), qPrintable(meldungen.join(QLatin1Char(';'))));
        const QStringList seiten = pdfSeiten(pdf);
        // 30 exercises need exactly two pages.
        QCOMPARE(seiten.size(), 2);
        QVERIFY2(seiten[0].contains(kVerband), qPrintable(seiten[0]));
        QVERIFY2(seiten[0].contains(g_Company), qPrintable(seiten[0]));
        // Inside their cells: federation (left column), birth-year header (last column).
        const auto w = woerter(pdf, 0);
        QCOMPARE(ausserhalb(w, kVerband, QRectF(15 + 28, 12 + 19, 62, 6.5)), QString());
        QCOMPARE(ausserhalb(w, kopf, QRectF(15 + 152, 12 + 55.5, 28, 6)), QString());
        QVERIFY2(seiten[1].contains(QStringLiteral("Lea Lang")), qPrintable(seiten[1]));
        QVERIFY2(seiten[1].contains(QStringLiteral("1er Kunstradfahren Juniorinnen Test")), qPrintable(seiten[1]));
        QVERIFY2(seiten[1].contains(seite), qPrintable(seiten[1]));
        // The last exercise, 7030a, lands on the second page, together with the repeated starter
        // and discipline.
        QVERIFY2(seiten[1].contains(QStringLiteral("7030a")), qPrintable(seiten[1]));
    }

    // The entry form keeps the long federation name whole as well.
    void meldebogen()
    {
        std::unique_ptr<TFormDrucken> f(oeffne(2));
        const QString pdf = g_Ordner + QStringLiteral("melde.pdf");
        seams.fileAnswers << pdf;
        f->BitBtnMeldebogen->click();
        QVERIFY2(meldungen.isEmpty(), qPrintable(meldungen.join(QLatin1Char(';'))));
        const QStringList seiten = pdfSeiten(pdf);
        QVERIFY(!seiten.isEmpty());
        QVERIFY2(seiten[0].contains(kVerband), qPrintable(seiten[0]));
        QVERIFY2(seiten[0].contains(g_Company), qPrintable(seiten[0]));
        const auto w = woerter(pdf, 0);
        // On the entry form the federation cell lies further right (x 15 + 118) and the company
        // takes the left cell where the sheet puts the federation.
        QCOMPARE(ausserhalb(w, kVerband, QRectF(15 + 118, 12 + 19, 62, 6.5)), QString());
        QCOMPARE(ausserhalb(w, g_Company, QRectF(15 + 28, 12 + 19, 62, 6.5)), QString());
    }

    // The preview opens at page width; its PDF export proposes the report name
    // without forbidden characters in the PDF folder and writes the chosen file.
    void vorschau()
    {
        const QString ordner = g_Ordner + QStringLiteral("pdf/");
        QDir().mkpath(ordner);
        // The stored print folder is where the preview's export must propose its file; the answer
        // given then points elsewhere.
        DMVarnoIB->SetzeVarnoEinstellungen(QStringLiteral("DruckOrdner"), ordner);
        const QString ziel = g_Ordner + QStringLiteral("anderswo/export");
        QDir().mkpath(g_Ordner + QStringLiteral("anderswo"));
        int breite = 0, platz = 0;
        // Measures the page widget against the visible area, queues the file answer and presses
        // the preview's PDF button while the dialog is shown.
        inVorschau = [&](ReportPreview *p) {
            breite = p->ScrollSeite->widget()->width();
            platz = p->ScrollSeite->viewport()->width();
            seams.fileAnswers << ziel;
            p->SBPdf->click();
        };
        std::unique_ptr<TFormDrucken> f(oeffne(0));
        f->BitBtnWebo->click();
        QVERIFY2(meldungen.isEmpty(), qPrintable(meldungen.join(QLatin1Char(';'))));
        // Page width: the page is no wider than the visible area and fills at least 80% of it.
        QVERIFY2(breite <= platz && breite >= platz * 8 / 10, qPrintable(QStringLiteral("%1 / %2").arg(breite).arg(platz)));
        const auto saves = seams.callsOf(QStringLiteral("save"));
        QCOMPARE(saves.size(), 1);
        // The report name "Wertungsbogen für Wettbewerb: Schüler/Junioren" becomes "Wertungsbogen
        // für Wettbewerb_ Schüler_Junioren.pdf": colon and slash each turn into an underscore.
        QCOMPARE(saves[0].detail.value(0), ordner + QStringLiteral("Wertungsbogen für Wettbewerb_ Schüler_Junioren.pdf"));
        // The answer had no extension; the export adds ".pdf" and writes both pages of the sheet.
        QCOMPARE(pdfSeiten(ziel + QStringLiteral(".pdf")).size(), 2);
    }
};

VARNO_TEST_MAIN(TestDruckbild)
#include "tst_druckbild.moc"
