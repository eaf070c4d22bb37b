// The print jobs of the print dialog on a real database and the shipped
// templates: score sheets in three languages, the entry form, the score
// overview; PDF files read back with pdftotext, the printer redirected into a
// file, the preview answered through the seams.
#include "varnotest.h"

#include "core/varnodatmodib.h"
#include "core/vnfehler.h"
#include "core/vnscrolldbgrid2.h"
#include "platform/dbbind.h"
#include "platform/dateiwahl.h"
#include "platform/seams.h"
#include "printing/vndrucken.h"
#include "report/reportengine.h"
#include "report/reportfile.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QToolButton>

namespace {
const QString kWettbewerb = QStringLiteral("DM 2030/Halle: Süd");

// Runs pdftotext with -layout and "-" as output, so the page text comes back on stdout with its
// columns kept in place. It waits up to two minutes and returns whatever stdout held, which is
// empty if the tool is absent or fails. The tests compare indexOf positions in this text to check
// the order of the printed athletes.
QString pdfText(const QString &file)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    p.waitForFinished(120000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Reads the page count from pdfinfo's "Pages:" line. mid(6) skips exactly those six characters, so
// "Pages:          3" gives 3. The result is -1 when no such line appears, as happens for a
// missing tool or a file that is not a PDF.
int pdfSeiten(const QString &file)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {file});
    p.waitForFinished(120000);
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

// One error dialog caught by onModal in init: caption is the dialog's window title, text is its
// LFehler label.
struct Meldung
{
    QString caption, text;
};
}

class TestDruckauftraege : public QObject
{
    Q_OBJECT
    TDMVarnoIB *dm = nullptr;
    // Installed for the whole run in initTestCase. It records the calls of the program ("save",
    // "modal"), answers save dialogs from fileAnswers and answers every modal dialog through
    // onModal.
    RecordingSeams seams;
    // The error dialogs of the current test, in the order they appeared; init clears them before
    // each test.
    QList<Meldung> meldungen;
    QStringList vorschau;   // report names shown in the preview
    // Keys of the test discipline and of exercise 1001a. Each test gets a new database, so init
    // looks them up again every time.
    QString diszi, uebung;

    QSqlDatabase db() { return DMVarnoIB->IBDBVarno(); }
    QVariant scalar(const QString &sql, const QVariantList &p = {}) { return VarnoTest::scalar(db(), sql, p); }

    // A sheet of this year with one exercise and n regular athletes named name + letter.
    QString bogen(const QString &name, int n, const QString &jahr = QStringLiteral("01.01.2030"),
                  const QString &mannschaft = QStringLiteral("II"))
    {
        // Sets aufgestellt to '10,50', which the entry form prints once per sheet, and datum to
        // 03.04.2030, which the sheet prints. The year decides whether the sheet belongs to the
        // competition's year.
        VarnoTest::exec(db(),
                        QStringLiteral("insert into wertungsbogen (weboname, aktuell, diszi_id, jahr, geschlecht, mannschaft, "
                                       "aufgestellt, bestl, datum, geprueft) values (?, '1', ?, ?, "
                                       "(select min(geschlecht_id) from geschlecht), ?, '10,50', '11,20', ?, '0')"),
                        {name, DbBind::key(diszi), DbBind::date(jahr), mannschaft,
                         DbBind::date(QStringLiteral("03.04.2030"))});
        // Takes max(webo_id) because a name may repeat ("Bert" twice in uebersicht); the sheet
        // just inserted is the newest one with that name.
        const QString webo =
            scalar(QStringLiteral("select max(webo_id) from wertungsbogen where weboname=?"), {name}).toString();
        VarnoTest::exec(db(), QStringLiteral("insert into webo_uebung (webo_id, uebung_id, reihenfolge) values (?, ?, 1)"),
                        {DbBind::key(webo), DbBind::key(uebung)});
        // Inserted in reverse so that the order by name is the job's own.
        for (int i = n - 1; i >= 0; --i) {
            // The surname is the sheet name without slashes and spaces plus a letter. For
            // "Anna/Berta" with i = 1 this gives "AnnaBertaB". The athlete with i = 0 always gets
            // letter A.
            const QString nachname = QString(name).remove(QLatin1Char('/')).remove(QLatin1Char(' ')) + QChar(u'A' + i);
            // The licence ends in i and the birth date is 01.02.(2010+i), so athlete A is born in
            // 2010, the Gebjahr1 the PDF test expects.
            VarnoTest::exec(db(), QStringLiteral("insert into person (name, vorname, splizenz, gebdat) values (?, 'Eva', ?, ?)"),
                            {nachname, QStringLiteral("1001234567%1").arg(i), DbBind::date(QStringLiteral("01.02.20%1").arg(10 + i))});
            // max(person_id) with this surname is the person inserted just above, since each
            // surname is new in a fresh database.
            VarnoTest::exec(db(), QStringLiteral("insert into webo_person (webo_id, person_id, stamm) values (?, "
                                                 "(select max(person_id) from person where name=?), 'ja')"),
                            {DbBind::key(webo), nachname});
        }
        return webo;
    }

    // The caller owns the returned form and holds it in a unique_ptr. The head fields are filled
    // with fixed values that the tests look for in the output, such as "12.09.2030 Öhringen".
    TFormDrucken *oeffne(const QStringList &markiert, int medium, const QString &aktuell = {})
    {
        auto *f = new TFormDrucken;
        f->OeffneWeboDruck(QStringLiteral("1"));
        f->show();
        f->EWettbewerb->setText(kWettbewerb);
        f->DTPDrucken->setDate(QDate(2030, 9, 12));
        f->ETagOrt->setText(QStringLiteral("Öhringen"));
        f->EVeranstalter->setText(QStringLiteral("RV Süd"));
        // By the tests' own rows, index 0 is the screen (preview), 1 the printer and 2 a PDF file.
        f->RGMedium->setItemIndex(medium);
        // Clears all marks first, so only the names passed in end up marked; with an empty list
        // nothing is marked.
        f->SBDemarkieren->click();
        for (const QString &name : markiert)
            f->SetzeMarkierung(f->IBQWeboDruck->finde(QStringLiteral("WEBONAME"), name), true);
        if (!aktuell.isEmpty())
            setzeZeile(f, f->IBQWeboDruck->finde(QStringLiteral("WEBONAME"), aktuell));
        return f;
    }
    // Moves only the current row. NoUpdate leaves the selection as it was, so the marks set by
    // SetzeMarkierung stay untouched.
    void setzeZeile(TFormDrucken *f, int row)
    {
        f->DBGridWeboDruck->selectionModel()->setCurrentIndex(f->IBQWeboDruck->index(row, 1),
                                                              QItemSelectionModel::NoUpdate);
    }
    // The save-file dialogs the program asked for. Each has what (the job's title) and detail,
    // whose first value is the proposed path.
    QList<RecordingSeams::Call> saves() { return seams.callsOf(QStringLiteral("save")); }

private slots:
    void initTestCase()
    {
        Seams::install(&seams);
        // The clock is pinned in 2030, so every date the program takes from it lies in the year of
        // the sheets (01.01.2030) and of the print date.
        seams.clock = QDateTime(QDate(2030, 6, 15), QTime(10, 0));
        dm = new TDMVarnoIB;
    }
    void cleanupTestCase()
    {
        // drucker installs a lambda that captures its own locals by reference. Clearing it here
        // and in init keeps a dangling hook from outliving that test.
        ReportEngine::printerSetup() = nullptr;
        delete dm;
        Seams::install(nullptr);
    }
    void init()
    {
        // Each test starts on a fresh program state and database, so sheets and persons from
        // earlier tests never show up.
        VarnoTest::neuesProgramm();
        g_Reportordner = VarnoTest::reportsCopy();
        g_Uebungsversion = QStringLiteral("2008");
        g_Company = QStringLiteral("RV Kunstrad/Nord");
        QString err;
        QVERIFY2(DMVarnoIB->VerbindeVarno(&err), qPrintable(err));
        seams.calls.clear();
        seams.fileAnswers.clear();
        meldungen.clear();
        vorschau.clear();
        ReportEngine::printerSetup() = nullptr;
        // Every modal dialog is answered with mrCancel and never shown. Error dialogs land in
        // meldungen and previews in vorschau by title, so screen jobs finish without waiting for a
        // user.
        seams.onModal = [this](QDialog *d) -> int {
            const QString cls = QString::fromLatin1(d->metaObject()->className());
            if (cls == QLatin1String("TFormFehler"))
                meldungen.append({d->windowTitle(), static_cast<TFormFehler *>(d)->LFehler->text()});
            else if (cls == QLatin1String("ReportPreview"))
                vorschau << d->windowTitle();
            return int(mrCancel);
        };
        // Registers each template's own version number, so the version check passes. versionFalsch
        // then overwrites one entry to make it fail.
        for (const char *name : {"webodeutsch.fr3", "weboenglisch.fr3", "webofranzoesisch.fr3", "meldebogen.fr3",
                                 "wertungsuebersicht.fr3"})
            VarnoTest::exec(db(), QStringLiteral("update or insert into reportversion (name, nummer) values (?, ?) matching (name)"),
                            {QString::fromLatin1(name), ReportFile::version(VarnoTest::reportsCopy() + QString::fromLatin1(name))});
        // The responsible person whose name, address and mobile number the entry form prints
        // ("Brakel, Jörn", "33034 Brakel", "0170 1").
        VarnoTest::exec(db(), QStringLiteral("insert into person (vorname, name, plz, ort, strasse, telefon, mobil, email) "
                                             "values ('Jörn', 'Brakel', '33034', 'Brakel', 'Am Markt 1', '05272 1', "
                                             "'0170 1', 'meldung@example.org')"));
        // Links the program's head data to that person and to the federation with short name BAD,
        // which the sheet and the entry form print as "Badischer Radsportverband".
        VarnoTest::exec(db(), QStringLiteral("update allgemein set person_id=(select person_id from person where "
                                             "name='Brakel'), verband=(select lv_id from lv where name_kurz='BAD')"));
        VarnoTest::exec(db(), QStringLiteral("insert into disziplin (text, text_kurz, sportlerzahl, uebzahl, uebziffer, "
                                             "lebensjahre, geschlecht) values ('1er Test', 'T1', 1, 10, '1', 99, "
                                             "(select min(geschlecht_id) from geschlecht))"));
        diszi = scalar(QStringLiteral("select diszi_id from disziplin where text='1er Test'")).toString();
        // min() picks one row if exercise 1001a exists in several versions still valid after 2020.
        uebung = scalar(QStringLiteral("select min(uebung_id) from uebung where nr='1001a' and gueltigbis > ?"),
                        {DbBind::date(QStringLiteral("01.01.2020"))})
                     .toString();
    }

    // Three sheets with 2, 7 and 1 athletes into one PDF: six slots at most,
    // empty slots on the last, the proposed name and the folder kept.
    void wertungsbogenPdf()
    {
        // 2, 7 and 1 athletes: the seven overflow the six slots, and the single one leaves five
        // slots empty on the last sheet.
        bogen(QStringLiteral("Anna/Berta"), 2);
        bogen(QStringLiteral("Bert"), 7);
        bogen(QStringLiteral("Carl"), 1);
        std::unique_ptr<TFormDrucken> f(oeffne({"Anna/Berta", "Bert", "Carl"}, 2, QStringLiteral("Anna/Berta")));
        const QString ordner = g_Ordner + QStringLiteral("neu/");
        QDir().mkpath(ordner);
        // The answer has no extension; the file written is bogen.pdf, so the job appends ".pdf"
        // itself.
        seams.fileAnswers << ordner + QStringLiteral("bogen");
        // No print folder yet: the documents folder, or the one chosen last.
        const QString start = Dateiwahl::start(Einstellungen::Wahl::DruckPDF, QString(),
                                               QStringLiteral("Wertungsbogen_Anna/Berta_DM 2030_Halle_ Süd"));
        f->BitBtnWebo->click();
        QVERIFY(meldungen.isEmpty());
        // A single save dialog for all three marked sheets: they go into one PDF.
        QCOMPARE(saves().size(), 1);
        QCOMPARE(saves()[0].what, QStringLiteral("Wertungsbogen"));
        QCOMPARE(saves()[0].detail.value(0), start);
        QCOMPARE(f->frxReport->name(), QStringLiteral("Wertungsbogen ") + kWettbewerb);
        QVERIFY(f->frxReport->fileName().endsWith(QLatin1String("webodeutsch.fr3")));

        const QString pdf = ordner + QStringLiteral("bogen.pdf");
        QVERIFY(QFile::exists(pdf));
        const QString text = pdfText(pdf);
        // Sheets print in list order (Anna/Berta, Bert, Carl), each with its athletes from A on.
        QVERIFY2(text.indexOf(QStringLiteral("Eva AnnaBertaA")) < text.indexOf(QStringLiteral("Eva BertA")), qPrintable(text));
        QVERIFY(text.indexOf(QStringLiteral("Eva BertA")) < text.indexOf(QStringLiteral("Eva CarlA")));
        // Letters A to F are the six slots filled from Bert's seven athletes.
        QVERIFY(text.contains(QStringLiteral("Eva BertF")));
        QVERIFY(!text.contains(QStringLiteral("Eva BertG")));   // the seventh
        // g_Company followed by the sheet's team "II".
        QVERIFY(text.contains(QStringLiteral("RV Kunstrad/Nord II")));
        QVERIFY(text.contains(QStringLiteral("12.09.2030 Öhringen")));
        QVERIFY(text.contains(QStringLiteral("03.04.2030")));
        QVERIFY(text.contains(QStringLiteral("Badischer Radsportverband")));
        // The last sheet: one athlete, slots 2 to 6 empty.
        QCOMPARE(f->frxReport->variable(QStringLiteral("Name1")), QStringLiteral("Eva CarlA"));
        // 2010 comes from the birth date 01.02.2010 of athlete CarlA (i = 0).
        QCOMPARE(f->frxReport->variable(QStringLiteral("Gebjahr1")), QStringLiteral("2010"));
        for (int i = 2; i <= 6; ++i) {
            QCOMPARE(f->frxReport->variable(QStringLiteral("Name%1").arg(i)), QString());
            QCOMPARE(f->frxReport->variable(QStringLiteral("Lizenz%1").arg(i)), QString());
            QCOMPARE(f->frxReport->variable(QStringLiteral("Gebjahr%1").arg(i)), QString());
        }
        // The list is back on its row and the grid draws again.
        QCOMPARE(f->IBQWeboDruck->wert(f->AktuelleZeile(), QStringLiteral("WEBONAME")).toString(), QStringLiteral("Anna/Berta"));
        QVERIFY(f->DBGridWeboDruck->updatesEnabled());

        // The next PDF of any job starts in that folder; a cancelled one writes nothing.
        QCOMPARE(DMVarnoIB->HoleVarnoEinstellungen(QStringLiteral("DruckOrdner"), false), ordner);
        // No answer is left in fileAnswers for this save dialog. It must propose the stored folder
        // and leave DruckOrdner unchanged.
        f->BitBtnWertungsuebersicht->click();
        QCOMPARE(saves().size(), 2);
        QCOMPARE(saves()[1].detail.value(0), ordner + QStringLiteral("Wertungsübericht_") + kWettbewerb);
        QCOMPARE(saves()[1].what, QStringLiteral("Wertungsübersicht"));
        QCOMPARE(DMVarnoIB->HoleVarnoEinstellungen(QStringLiteral("DruckOrdner"), false), ordner);
    }

    // The language picks the template; the screen shows the preview.
    void sprache_data()
    {
        QTest::addColumn<int>("sprache");
        QTest::addColumn<QString>("vorlage");
        QTest::addColumn<QString>("titel");
        // The row index is the RGSprache index: 0, 1 and 2 choose the German, English and French
        // templates, whose own names are given as titel.
        QTest::newRow("Deutsch") << 0 << "webodeutsch.fr3" << "Wertungsbogen";
        QTest::newRow("Englisch") << 1 << "weboenglisch.fr3" << "Score Sheet";
        QTest::newRow("Französisch") << 2 << "webofranzoesisch.fr3" << "Feuille de pointage";
    }
    void sprache()
    {
        QFETCH(int, sprache);
        QFETCH(QString, vorlage);
        QFETCH(QString, titel);
        bogen(QStringLiteral("Anna"), 1);
        // Medium 0 sends the sheet to the preview, which onModal records by title instead of
        // showing it.
        std::unique_ptr<TFormDrucken> f(oeffne({"Anna"}, 0));
        f->RGSprache->setItemIndex(sprache);
        f->BitBtnWebo->click();
        QCOMPARE(vorschau.size(), 1);
        QVERIFY(f->frxReport->fileName().endsWith(vorlage));
        QCOMPARE(f->frxReport->reportTemplate().name, titel);
        // The screen job names the report "... für Wettbewerb: ...", while the PDF job in
        // wertungsbogenPdf uses "Wertungsbogen " plus the competition.
        QCOMPARE(f->frxReport->name(), QStringLiteral("Wertungsbogen für Wettbewerb: ") + kWettbewerb);
        QVERIFY(f->frxReport->pdfShowDialog);
        QVERIFY(f->frxReport->pageCount() >= 1);
        QVERIFY(f->frxReport->pageText(0).contains(QStringLiteral("Eva AnnaA")));
        // The screen needs no file, so no save dialog may appear.
        QVERIFY(saves().isEmpty());
    }

    // A registered version that differs stops the job with ReportOK's message.
    void versionFalsch()
    {
        bogen(QStringLiteral("Anna"), 1);
        // Gives the English template a version that differs from the one in its file, so the check
        // before printing fails.
        VarnoTest::exec(db(), QStringLiteral("update reportversion set nummer='9.9.9.9' where name='weboenglisch.fr3'"));
        std::unique_ptr<TFormDrucken> f(oeffne({"Anna"}, 2));
        f->RGSprache->setItemIndex(1);
        f->BitBtnWebo->click();
        QCOMPARE(meldungen.size(), 1);
        QCOMPARE(meldungen[0].caption, QStringLiteral("Report - Meldung"));
        QVERIFY(meldungen[0].text.contains(QStringLiteral("Registriert ist Version 9.9.9.9")));
        QVERIFY(saves().isEmpty());
        // The job stops before any page is prepared and before asking for a file.
        QCOMPARE(f->frxReport->pageCount(), 0);
        // The wait cursor set for the job must be gone after the abort as well.
        QVERIFY(!QApplication::overrideCursor());
    }

    // The printer: copies from the edit, no printer dialog; here the printer writes a file.
    void drucker_data()
    {
        QTest::addColumn<QString>("job");
        QTest::addColumn<QString>("exemplare");
        QTest::addColumn<int>("kopien");
        QTest::newRow("Wertungsbogen 3") << "webo" << "3" << 3;
        QTest::newRow("Übersicht 2") << "uebersicht" << "2" << 2;
        QTest::newRow("Meldebogen 1") << "melde" << "1" << 1;
        // An empty copies field still prints one copy.
        QTest::newRow("leer") << "webo" << "" << 1;
    }
    void drucker()
    {
        QFETCH(QString, job);
        QFETCH(QString, exemplare);
        QFETCH(int, kopien);
        bogen(QStringLiteral("Anna"), 1);
        const QString ziel = g_Ordner + QStringLiteral("drucker.pdf");
        QString jobName;
        // Sends the printer's output to a PDF file and records the job name the program gave the
        // printer. The captured locals live only during this test; init clears the hook again.
        ReportEngine::printerSetup() = [&](QPrinter &p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(ziel);
            jobName = p.docName();
        };
        // Medium 1 is the printer.
        std::unique_ptr<TFormDrucken> f(oeffne({"Anna"}, 1));
        f->EditExemplare->setText(exemplare);
        QPushButton *b = job == QLatin1String("webo") ? f->BitBtnWebo
                         : job == QLatin1String("melde") ? f->BitBtnMeldebogen
                                                          : f->BitBtnWertungsuebersicht;
        b->click();
        QVERIFY(meldungen.isEmpty());
        // No modal dialog at all: the printer prints without a printer dialog and without a
        // preview.
        QCOMPARE(seams.callsOf(QStringLiteral("modal")).size(), 0);
        QCOMPARE(f->frxReport->copies, kopien);
        QVERIFY(!f->frxReport->printShowDialog);
        // Each copy repeats all report pages: three copies of a one-page sheet give a three-page
        // file.
        QCOMPARE(pdfSeiten(ziel), kopien * f->frxReport->pageCount());
        // The sheet job's printer name joins with an underscore; the entry form and the overview
        // join with a space.
        const QString erwartet = job == QLatin1String("webo")    ? QStringLiteral("Wertungsbogen_") + kWettbewerb
                                 : job == QLatin1String("melde") ? QStringLiteral("Meldebogen ") + kWettbewerb
                                                                 : QStringLiteral("Wertungsübersicht ") + kWettbewerb;
        QCOMPARE(jobName, erwartet);
    }

    // No marked row: the check passes, nothing is prepared, the output step still runs.
    void keineMarke()
    {
        bogen(QStringLiteral("Anna"), 1);
        // Nothing is marked, because oeffne clears all marks and marks none.
        std::unique_ptr<TFormDrucken> f(oeffne({}, 2));
        f->BitBtnWebo->click();
        // The file is still asked for even though there is nothing to print.
        QCOMPARE(saves().size(), 1);
        QCOMPARE(f->frxReport->pageCount(), 0);
    }

    // The entry form: four athlete rows of two sheets, the points once per sheet,
    // the club's head data and its responsible person.
    void meldebogen_data()
    {
        QTest::addColumn<int>("medium");
        QTest::newRow("Bildschirm") << 0;
        QTest::newRow("PDF") << 2;
    }
    void meldebogen()
    {
        QFETCH(int, medium);
        // Three athletes on Anna and one on Bert give the four athlete rows of the entry form.
        bogen(QStringLiteral("Anna"), 3);
        bogen(QStringLiteral("Bert"), 1);
        std::unique_ptr<TFormDrucken> f(oeffne({"Anna", "Bert"}, medium, QStringLiteral("Bert")));
        seams.fileAnswers << g_Ordner + QStringLiteral("melde.pdf");
        // The entry form proposes g_Company and the competition, with the slash and the colon of
        // the competition replaced by underscores.
        const QString start = Dateiwahl::start(Einstellungen::Wahl::DruckPDF, QString(),
                                               QStringLiteral("RV Kunstrad/Nord_DM 2030_Halle_ Süd"));
        f->BitBtnMeldebogen->click();
        QVERIFY(meldungen.isEmpty());
        QCOMPARE(f->frxReport->pageCount(), 1);
        const QString text = f->frxReport->pageText(0);
        for (const char *n : {"AnnaA, Eva", "AnnaB, Eva", "AnnaC, Eva", "BertA, Eva"})
            QVERIFY2(text.contains(QString::fromUtf8(n)), qPrintable(text));
        // '10,50' is each sheet's aufgestellt value, so two sheets print it twice.
        QCOMPARE(text.count(QStringLiteral("10,50")), 2);
        QVERIFY(text.contains(QStringLiteral("12.09.2030 Öhringen")));
        QVERIFY(text.contains(QStringLiteral("Brakel, Jörn")));
        QVERIFY(text.contains(QStringLiteral("33034 Brakel")));
        QVERIFY(text.contains(QStringLiteral("0170 1")));
        QVERIFY(text.contains(QStringLiteral("Badischer Radsportverband")));
        QCOMPARE(f->frxReport->variable(QStringLiteral("Verein")), g_Company);
        QCOMPARE(f->IBQWeboDruck->wert(f->AktuelleZeile(), QStringLiteral("WEBONAME")).toString(), QStringLiteral("Bert"));
        if (medium == 0) {
            QCOMPARE(vorschau.size(), 1);
            QCOMPARE(f->frxReport->name(), QStringLiteral("Meldebogen für Wettbewerb: ") + kWettbewerb);
        } else {
            QCOMPARE(saves()[0].what, QStringLiteral("Meldebogen"));
            QCOMPARE(saves()[0].detail.value(0), start);
            QCOMPARE(f->frxReport->name(), QStringLiteral("Meldebogen ") + kWettbewerb);
            QVERIFY(pdfText(g_Ordner + QStringLiteral("melde.pdf")).contains(QStringLiteral("BertA, Eva")));
        }
    }

    // A sheet of last year: the entry form refuses it, the score overview prints it.
    void vorjahr()
    {
        // The sheet year 2029 differs from the competition year of the print date 12.09.2030.
        bogen(QStringLiteral("Alt"), 1, QStringLiteral("01.01.2029"));
        std::unique_ptr<TFormDrucken> f(oeffne({"Alt"}, 2));
        // The refused entry form never asks for a file, so this one answer is left for the
        // overview that follows.
        seams.fileAnswers << g_Ordner + QStringLiteral("x.pdf");
        f->BitBtnMeldebogen->click();
        QCOMPARE(meldungen.size(), 1);
        QCOMPARE(meldungen[0].text, QStringLiteral("Jahr des Wertungsbogen und Jahr des Wettbewerbs stimmen NICHT überein!!!"));
        QVERIFY(saves().isEmpty());
        f->BitBtnWertungsuebersicht->click();
        QCOMPARE(saves().size(), 1);
        QVERIFY(QFile::exists(g_Ordner + QStringLiteral("x.pdf")));
        QVERIFY(f->frxReport->pageText(0).contains(QStringLiteral("Alt")));
    }

    // The score overview: all marked starters in list order, the template's own
    // name in the PDF, and back on the first row of the remembered name.
    void uebersicht()
    {
        bogen(QStringLiteral("Anna"), 2);
        bogen(QStringLiteral("Bert"), 1);
        // Two sheets named "Bert". With the list ordered by name the rows are Anna 0, Bert 1, Bert
        // 2, Carl 3.
        bogen(QStringLiteral("Bert"), 1);
        bogen(QStringLiteral("Carl"), 1);
        std::unique_ptr<TFormDrucken> f(oeffne({"Anna", "Carl"}, 2));
        // Marks the first "Bert", row 1, next to Anna and Carl.
        f->SetzeMarkierung(1, true);
        setzeZeile(f.get(), 2);   // the second "Bert"
        seams.fileAnswers << g_Ordner + QStringLiteral("ueber.pdf");
        f->BitBtnWertungsuebersicht->click();
        QVERIFY(meldungen.isEmpty());
        QCOMPARE(f->frxReport->name(), QStringLiteral("Wertungsübersicht"));
        const QString text = pdfText(g_Ordner + QStringLiteral("ueber.pdf"));
        const qsizetype a = text.indexOf(QStringLiteral("Eva AnnaA"));
        const qsizetype b = text.indexOf(QStringLiteral("Eva BertA"));
        const qsizetype c = text.indexOf(QStringLiteral("Eva CarlA"));
        QVERIFY2(a >= 0 && a < b && b < c, qPrintable(text));
        // The current row was the second "Bert" (row 2). After the job the list returns to the
        // first row with that name, row 1.
        QCOMPARE(f->AktuelleZeile(), 1);
        // No selection check: the marks in the database stay as they were.
        QCOMPARE(scalar(QStringLiteral("select count(*) from wertungsbogen where geprueft='9'")).toInt(), 0);
        QCOMPARE(f->frxReport->variable(QStringLiteral("Verein")), g_Company);
    }
};

VARNO_TEST_MAIN(TestDruckauftraege)
#include "tst_druckauftraege.moc"
