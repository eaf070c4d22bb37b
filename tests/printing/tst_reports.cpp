// The registered template versions on a real embedded database: the seeded
// rows of the shipped templates, the list's held changes, refreshing the
// versions from the files, the folder check and editing a template.
#include "varnotest.h"

#include "core/varnodatmodib.h"
#include "core/vnfehler.h"
#include "core/vnloeschabfrage.h"
#include "core/vnscrolldbgrid2.h"
#include "platform/seams.h"
#include "printing/vnreporteingabe.h"
#include "printing/vnreports.h"
#include "report/reportdesigner.h"
#include "report/reportfile.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QToolButton>

namespace {
// One message captured from a TFormFehler dialog, its window title and its label text; the onModal
// handler appends one for each error dialog, so a test can count them and compare them.
struct Meldung
{
    QString caption, text;
};

QString vorlage(const QString &name, const QString &version)
{
    const QStringList v = version.split(QLatin1Char('.'));
    return QStringLiteral("<Report Name=\"%1\" VersionMajor=\"%2\" VersionMinor=\"%3\" VersionRelease=\"%4\" VersionBuild=\"%5\">"
                          "<Page/><ReportTitle Height=\"10\"><Text Width=\"50\" Height=\"10\">x</Text></ReportTitle></Report>\n")
        .arg(name, v.value(0), v.value(1), v.value(2), v.value(3));
}

// Replaces any earlier content of the file with the text as UTF-8. A failed open ends only this
// helper, through QVERIFY's return; the failure is still recorded for the calling test.
void schreibe(const QString &path, const QString &text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
}
}

// Runs the TFormReports dialog against a real database, with every modal dialog answered by script
// through the seams instead of being shown. The answers are set in the fields below before an
// action is triggered, and what the dialogs showed is read back afterwards.
class TestReports : public QObject
{
    Q_OBJECT
    TDMVarnoIB *dm = nullptr;
    // Installed for the whole run; its onModal hook, set in initTestCase, decides the result of
    // every modal dialog.
    RecordingSeams seams;
    // Cleared in init, so each check of it sees only the messages of the running test.
    QList<Meldung> meldungen;
    QStringList fragen;            // captions of the questions
    // The result given to every TFormLoeschAbfrage question; init resets it to mrYes.
    int frageAntwort = mrYes;
    // Scripted input dialog: name, number, modal result; captions seen.
    QString eingabeName, eingabeNummer;
    // mrOk clicks the input dialog's OK button, and any other value clicks Abbruch, so the
    // dialog's own button handling sets its result.
    int eingabeAntwort = mrOk;
    QStringList eingaben;          // caption|name|number as preset
    // Receives the ReportDesigner when it is opened; while it is null the designer dialog gets
    // mrCancel.
    std::function<void(ReportDesigner *)> designer;

    // Goes through the global DMVarnoIB rather than the member dm, so it reads the connection that
    // VerbindeVarno opened in init.
    QSqlDatabase db() const { return DMVarnoIB->IBDBVarno(); }

    // Reads the stored rows as name to nummer. QMap keeps its keys sorted, so a comparison does
    // not depend on the order the database returns; a duplicate name would keep only the last
    // value read.
    QMap<QString, QString> tabelle()
    {
        QMap<QString, QString> m;
        QSqlQuery q(db());
        q.exec(QStringLiteral("select name, nummer from reportversion"));
        while (q.next())
            m.insert(q.value(0).toString(), q.value(1).toString());
        return m;
    }
    // Empties reportversion and then inserts each pair in key order, so every test starts from
    // exactly the rows it names.
    void setzeTabelle(const QMap<QString, QString> &rows)
    {
        VarnoTest::exec(db(), QStringLiteral("delete from reportversion"));
        for (auto it = rows.cbegin(); it != rows.cend(); ++it)
            VarnoTest::exec(db(), QStringLiteral("insert into reportversion (name, nummer) values (?, ?)"), {it.key(), it.value()});
    }
    // The rows held by the form, as "name=nummer" in the model's row order; until OK they can
    // differ from what tabelle() reads.
    QStringList liste(TFormReports &f)
    {
        QStringList l;
        for (int r = 0; r < f.IBQReports->rowCount(); ++r)
            l << f.IBQReports->name(r) + QLatin1Char('=') + f.IBQReports->nummer(r);
        return l;
    }
    // Selects the row by making column 0 of the found row the grid's current index; a name that is
    // not listed fails the check and leaves the selection as it was.
    void waehle(TFormReports &f, const QString &name)
    {
        const int r = f.IBQReports->finde(name);
        QVERIFY(r >= 0);
        f.DBGridReports->setCurrentIndex(f.IBQReports->index(r, 0));
    }
    // qFatal ends the whole run when a child of that object name is missing, so callers use the
    // pointer without checking it.
    template <typename T> T *kind(QObject *o, const char *name)
    {
        T *w = o->findChild<T *>(QLatin1String(name));
        if (!w)
            qFatal("%s fehlt", name);
        return w;
    }

private slots:
    // The seams are installed before TDMVarnoIB is constructed. The handler then dispatches on the
    // dialog's class name and returns a modal result instead of running the dialog.
    void initTestCase()
    {
        Seams::install(&seams);
        dm = new TDMVarnoIB;
        seams.onModal = [this](QDialog *d) -> int {
            const QString cls = QString::fromLatin1(d->metaObject()->className());
            // The result follows from the error dialog's single button: mrOk when its text is
            // "OK", otherwise mrCancel.
            if (cls == QLatin1String("TFormFehler")) {
                auto *f = static_cast<TFormFehler *>(d);
                meldungen << Meldung{f->windowTitle(), f->LFehler->text()};
                return f->BitBtnAbbrechen->text() == QLatin1String("OK") ? int(mrOk) : int(mrCancel);
            }
            if (cls == QLatin1String("TFormLoeschAbfrage")) {
                auto *f = static_cast<TFormLoeschAbfrage *>(d);
                fragen << f->windowTitle() + QLatin1Char('|') + f->LLoeschAbfrage->text();
                return frageAntwort;
            }
            // The preset name and number are recorded before the scripted values overwrite them;
            // the button click then lets the dialog accept or reject itself, and its result() is
            // passed on.
            if (cls == QLatin1String("TFormReportEingabe")) {
                auto *e = static_cast<TFormReportEingabe *>(d);
                eingaben << e->windowTitle() + QLatin1Char('|') + e->EName->text() + QLatin1Char('|') + e->ENummer->text();
                e->EName->setText(eingabeName);
                e->ENummer->setText(eingabeNummer);
                if (eingabeAntwort == mrOk)
                    e->BitBtnOK->click();
                else
                    e->BitBtnAbbruch->click();
                return e->result();
            }
            if (cls == QLatin1String("ReportDesigner") && designer) {
                designer(static_cast<ReportDesigner *>(d));
                return int(mrOk);
            }
            // Any other dialog, including the designer while no callback is set, is cancelled.
            return int(mrCancel);
        };
    }
    // Each test gets a fresh program. The report folder is "eigene/" below g_Ordner, and a
    // "reports" folder is made next to it as well. Recordings and scripted answers are reset so
    // that nothing set by an earlier test answers a dialog here.
    void init()
    {
        VarnoTest::neuesProgramm();
        g_Reportordner = g_Ordner + QStringLiteral("eigene/");
        QDir().mkpath(g_Reportordner);
        QDir().mkpath(g_Ordner + QStringLiteral("reports"));
        QString err;
        QVERIFY2(DMVarnoIB->VerbindeVarno(&err), qPrintable(err));
        seams.calls.clear();
        meldungen.clear();
        fragen.clear();
        eingaben.clear();
        frageAntwort = mrYes;
        eingabeAntwort = mrOk;
        designer = nullptr;
    }
    void cleanupTestCase()
    {
        // The data module is deleted while the seams are still installed.
        delete dm;
        Seams::install(nullptr);
    }

    // A new database registers every shipped template with the version it
    // carries, so each print job's check passes at once.
    void ausgelieferteVorlagenRegistriert()
    {
        // Points the report folder at a copy of the shipped templates, so that ReportOK looks
        // there.
        const QString quelle = VarnoTest::reportsCopy();
        g_Reportordner = quelle;
        const QMap<QString, QString> t = tabelle();
        const QStringList namen = {"meldebogen.fr3", "trainingsbogen.fr3", "webodeutsch.fr3", "weboenglisch.fr3",
                                   "webofranzoesisch.fr3", "wertungsuebersicht.fr3"};
        // The keys come sorted from the QMap, so this also proves that no other row was seeded.
        QCOMPARE(t.keys(), namen);
        for (const QString &n : namen) {
            QCOMPARE(t.value(n), VarnoTest::templateVersion(quelle + n));
            // A doubled dot would mean an empty part in the stored version.
            QVERIFY(!t.value(n).contains(QLatin1String("..")));
            QString ordner;
            // ReportOK reports, through its second argument, the folder in which it found the
            // file.
            QVERIFY2(DMVarnoIB->ReportOK(n, ordner), qPrintable(n));
            QCOMPARE(ordner, quelle);
        }
        QVERIFY(meldungen.isEmpty());
    }

    void dialogAufbau()
    {
        // The rows are inserted b before a; the list must still show a first.
        setzeTabelle({{"b.fr3", "1.0.0.0"}, {"a.fr3", "2.0.0.0"}});
        TFormReports f;
        f.show();
        QCOMPARE(f.windowTitle(), QStringLiteral("Report - Registrierung"));
        QCOMPARE(liste(f), (QStringList{"a.fr3=2.0.0.0", "b.fr3=1.0.0.0"}));
        auto *grid = kind<TScrollDBGrid>(&f, "DBGridReports");
        QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Reportname"));
        QCOMPARE(grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Version"));
        QCOMPARE(grid->columnWidth(0), 250);
        // The column widths are in pixels, so the second value only holds at 96 dpi.
        QCOMPARE(grid->columnWidth(1), 120);   // 96 dpi
        QVERIFY(!kind<QProgressBar>(&f, "PBAktualisieren")->isVisible());
        QCOMPARE(kind<QLineEdit>(&f, "EditReportOrdner")->text(), g_Reportordner);
        QCOMPARE(kind<QLabel>(&f, "LLV")->text(), QStringLiteral("zugeordnet:"));
        QCOMPARE(kind<QToolButton>(&f, "SBSystemOrdner")->toolTip(), QStringLiteral("System-Ordner Einstellen"));
        // Each entry is "objectName=text", split at the '='.
        const QStringList texte = {"PMNeu=Report Einfügen", "PMAendern=Report Ändern", "PMLoeschen=Report Löschen",
                                   "ReportBearbeiten=Report Bearbeiten", "PMAktualisieren=Versionen Aktualisieren"};
        for (const QString &t : texte) {
            const QStringList p = t.split('=');
            QCOMPARE(kind<QAction>(&f, qPrintable(p[0]))->text(), p[1]);
        }
        QCOMPARE(f.PMNeu->shortcut(), QKeySequence(Qt::Key_Insert));
        QCOMPARE(f.PMAendern->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));
        QCOMPARE(f.ReportBearbeiten->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_B));
    }

    // Changes are held until OK: cancel leaves the table as it was.
    void aenderungenErstMitOK_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("Abbrechen") << false;
        QTest::newRow("OK") << true;
    }
    void aenderungenErstMitOK()
    {
        QFETCH(bool, ok);
        const QMap<QString, QString> vorher = {{"a.fr3", "1.0.0.0"}, {"b.fr3", "1.0.0.0"}, {"c.fr3", "1.0.0.0"}};
        setzeTabelle(vorher);
        TFormReports f;
        f.show();
        // The insert dialog opens empty and receives neu.fr3 with version 3.0.0.1.
        eingabeName = QStringLiteral("neu.fr3");
        eingabeNummer = QStringLiteral("3.0.0.1");
        f.PMNeu->trigger();
        waehle(f, QStringLiteral("b.fr3"));
        eingabeName = QStringLiteral("b2.fr3");
        eingabeNummer = QStringLiteral("1.5.0.0");
        // A click on the selected cell followed by a double click opens the change dialog for
        // b.fr3, preset with that row's values.
        const QPoint p = f.DBGridReports->visualRect(f.DBGridReports->currentIndex()).center();
        QTest::mouseClick(f.DBGridReports->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(f.DBGridReports->viewport(), Qt::LeftButton, {}, p);
        waehle(f, QStringLiteral("c.fr3"));
        // The question is answered yes, because init resets frageAntwort.
        f.PMLoeschen->trigger();
        // An aborted input changes nothing.
        eingabeAntwort = mrAbort;
        eingabeName = QStringLiteral("nie.fr3");
        f.PMNeu->trigger();
        // An insert starts with empty fields, and a change starts with the selected row's name and
        // number.
        QCOMPARE(eingaben, (QStringList{"Reportversion Einfügen||", "Reportversion Ändern|b.fr3|1.0.0.0",
                                        "Reportversion Einfügen||"}));
        QCOMPARE(fragen, QStringList{"c.fr3|Wollen Sie die ausgewählte Reportversion wirklich löschen?"});
        QCOMPARE(liste(f), (QStringList{"a.fr3=1.0.0.0", "b2.fr3=1.5.0.0", "neu.fr3=3.0.0.1"}));
        // Nothing reaches the database while the dialog is still open.
        QCOMPARE(tabelle(), vorher);
        if (ok) {
            f.BitBtnOK->click();
            QCOMPARE(f.result(), int(mrOk));
            QCOMPARE(tabelle(), (QMap<QString, QString>{{"a.fr3", "1.0.0.0"}, {"b2.fr3", "1.5.0.0"}, {"neu.fr3", "3.0.0.1"}}));
        } else {
            f.BitBtnAbbrechen->click();
            QCOMPARE(f.result(), int(mrCancel));
            QCOMPARE(tabelle(), vorher);
        }
        QVERIFY(meldungen.isEmpty());
    }

    // A question answered no deletes nothing; on an empty list a change adds a row.
    void loeschenNeinUndLeereListe()
    {
        // An empty table, so the grid has no current row.
        setzeTabelle({});
        TFormReports f;
        f.show();
        f.PMLoeschen->trigger();           // nothing to delete: no question
        QVERIFY(fragen.isEmpty());
        eingabeName = QStringLiteral("x.fr3");
        eingabeNummer = QStringLiteral("1.0.0.0");
        // On an empty list the change dialog opens with empty fields, and its values become a new
        // row.
        f.PMAendern->trigger();
        QCOMPARE(eingaben, QStringList{"Reportversion Ändern||"});
        QCOMPARE(liste(f), QStringList{"x.fr3=1.0.0.0"});
        frageAntwort = mrNo;
        f.PMLoeschen->trigger();
        QCOMPARE(liste(f), QStringList{"x.fr3=1.0.0.0"});
        f.BitBtnOK->click();
        QCOMPARE(tabelle(), (QMap<QString, QString>{{"x.fr3", "1.0.0.0"}}));
    }

    // A name that is already registered: nothing is written, the list and the dialog stay.
    void doppelterNameSchreibtNichts()
    {
        // Two rows; b is deleted and a second a.fr3 is added, so OK must write a name that is
        // already registered.
        setzeTabelle({{"a.fr3", "1.0.0.0"}, {"b.fr3", "1.0.0.0"}});
        TFormReports f;
        f.show();
        waehle(f, QStringLiteral("b.fr3"));
        f.PMLoeschen->trigger();
        eingabeName = QStringLiteral("a.fr3");
        eingabeNummer = QStringLiteral("9.9.9.9");
        f.PMNeu->trigger();
        // The result is reset to mrNone first, so a result that is still mrNone after the click
        // shows that the dialog did not accept.
        f.setResult(mrNone);
        f.BitBtnOK->click();
        QCOMPARE(meldungen.size(), 1);
        QCOMPARE(meldungen[0].caption, QStringLiteral("Datenbank - Meldung"));
        QCOMPARE(f.result(), int(mrNone));
        // Even the deletion of b.fr3 is not stored: the held changes are written as a whole or not
        // at all.
        QCOMPARE(tabelle(), (QMap<QString, QString>{{"a.fr3", "1.0.0.0"}, {"b.fr3", "1.0.0.0"}}));
        // The dialog keeps both rows named a.fr3, so the user can correct them.
        QCOMPARE(liste(f), (QStringList{"a.fr3=1.0.0.0", "a.fr3=9.9.9.9"}));
    }

    void ordnerPruefung()
    {
        setzeTabelle({{"a.fr3", "1.0.0.0"}});
        const QString ordnerVorher = g_Reportordner;
        TFormReports f;
        f.show();
        eingabeName = QStringLiteral("b.fr3");
        eingabeNummer = QStringLiteral("1.0.0.0");
        f.PMNeu->trigger();
        // Points the folder edit at a folder that does not exist; OK must refuse with a message.
        f.EditReportOrdner->setText(g_Ordner + QStringLiteral("gibtsnicht/"));
        f.setResult(mrNone);
        f.BitBtnOK->click();
        QCOMPARE(meldungen.size(), 1);
        QCOMPARE(meldungen[0].caption, QStringLiteral("Report-Ordner Meldung"));
        QCOMPARE(meldungen[0].text, QStringLiteral("Ordner existiert NICHT!!!"));
        QCOMPARE(f.result(), int(mrNone));
        // The held insert of b.fr3 was not written.
        QCOMPARE(tabelle().size(), 1);
        // The picker writes the chosen folder into the edit only.
        const QString anderer = g_Ordner + QStringLiteral("reports");
        // The directory picker takes its answer from fileAnswers, and the call is recorded under
        // "dir" with the picker's caption.
        seams.fileAnswers = {anderer};
        f.SBSystemOrdner->click();
        const auto dir = seams.callsOf(QStringLiteral("dir"));
        QCOMPARE(dir.size(), 1);
        QCOMPARE(dir[0].what, QStringLiteral("Exportpfad Auswählen"));
        // The chosen folder is shown with a '/' appended.
        QCOMPARE(f.EditReportOrdner->text(), anderer + QLatin1Char('/'));
        f.BitBtnOK->click();
        QCOMPARE(f.result(), int(mrOk));
        QCOMPARE(tabelle().size(), 2);
        // OK stores the rows but leaves the global report folder as it was.
        QCOMPARE(g_Reportordner, ordnerVorher);
    }

    // Refreshing reads the lower-case ".fr3" files of the report folder only.
    void versionenAktualisieren()
    {
        // Each file covers one case: a matching lower-case name, a file whose name differs only in
        // case, unreadable XML, a name without ".fr3", and a file that exists only in the fallback
        // "reports" folder.
        schreibe(g_Reportordner + QStringLiteral("meldebogen.fr3"), vorlage(QStringLiteral("Meldebogen"), QStringLiteral("1.1.0.2")));
        schreibe(g_Reportordner + QStringLiteral("Weboenglisch.fr3"), vorlage(QStringLiteral("E"), QStringLiteral("4.0.0.0")));
        schreibe(g_Reportordner + QStringLiteral("kaputt.fr3"), QStringLiteral("<Report"));
        schreibe(g_Reportordner + QStringLiteral("liste.txt"), vorlage(QStringLiteral("T"), QStringLiteral("7.0.0.0")));
        schreibe(g_Ordner + QStringLiteral("reports/wertungsuebersicht.fr3"), vorlage(QStringLiteral("W"), QStringLiteral("5.0.0.0")));
        // The registered names add an upper-case "Meldebogen.FR3" and a name with no file at all.
        setzeTabelle({{"meldebogen.fr3", "1.0.0.0"}, {"Meldebogen.FR3", "1.0.0.0"}, {"weboenglisch.fr3", "1.0.0.0"},
                      {"kaputt.fr3", "1.0.0.0"}, {"liste.txt", "1.0.0.0"}, {"wertungsuebersicht.fr3", "1.0.0.0"},
                      {"fehlt.fr3", "1.0.0.0"}});
        QString ordner;
        QVERIFY(!DMVarnoIB->ReportOK(QStringLiteral("meldebogen.fr3"), ordner));
        meldungen.clear();

        TFormReports f;
        f.show();
        // The selection on liste.txt must survive the refresh.
        waehle(f, QStringLiteral("liste.txt"));
        // Answered no, the refresh changes nothing and shows no message.
        frageAntwort = mrNo;
        f.PMAktualisieren->trigger();
        QCOMPARE(fragen, QStringList{"Report-Versionen Aktualisieren|Wollen sie wirklich aktualisieren ?"});
        QVERIFY(meldungen.isEmpty());
        QCOMPARE(f.IBQReports->nummer(f.IBQReports->finde("meldebogen.fr3")), QStringLiteral("1.0.0.0"));

        frageAntwort = mrYes;
        f.PMAktualisieren->trigger();
        QCOMPARE(meldungen.size(), 1);
        QCOMPARE(meldungen[0].caption, QStringLiteral("Reportversionen Aktualisieren"));
        QCOMPARE(meldungen[0].text, QStringLiteral("Versionen wurden erfolgreich aktualisiert !!!"));
        // The current row is the same after the refresh.
        QCOMPARE(f.IBQReports->name(f.aktuelleZeile()), QStringLiteral("liste.txt"));
        QVERIFY(!f.PBAktualisieren->isVisible());
        QCOMPARE(tabelle().value("meldebogen.fr3"), QStringLiteral("1.0.0.0"));   // held until OK
        f.BitBtnOK->click();
        const auto t = tabelle();
        QCOMPARE(t.value("meldebogen.fr3"), QStringLiteral("1.1.0.2"));
        // The upper-case registered name is not refreshed, although meldebogen.fr3 exists.
        QCOMPARE(t.value("Meldebogen.FR3"), QStringLiteral("1.0.0.0"));
        // The registered lower-case name finds Weboenglisch.fr3 on disk and takes its 4.0.0.0.
        QCOMPARE(t.value("weboenglisch.fr3"), QStringLiteral("4.0.0.0"));   // file found ignoring case
        // Unreadable XML, a ".txt" name, a file only in the fallback folder and a missing file all
        // keep their version.
        QCOMPARE(t.value("kaputt.fr3"), QStringLiteral("1.0.0.0"));
        QCOMPARE(t.value("liste.txt"), QStringLiteral("1.0.0.0"));
        QCOMPARE(t.value("wertungsuebersicht.fr3"), QStringLiteral("1.0.0.0"));
        QCOMPARE(t.value("fehlt.fr3"), QStringLiteral("1.0.0.0"));
        // The entry form prints again; the overview is found in the fallback folder only.
        meldungen.clear();
        QVERIFY(DMVarnoIB->ReportOK(QStringLiteral("meldebogen.fr3"), ordner));
        QVERIFY(!DMVarnoIB->ReportOK(QStringLiteral("wertungsuebersicht.fr3"), ordner));
        QCOMPARE(ordner, g_Ordner + QStringLiteral("reports/"));
    }

    // Editing a template in the designer: a new version is refused by the
    // check until its row is refreshed.
    void reportBearbeiten()
    {
        const QString datei = g_Reportordner + QStringLiteral("trainingsbogen.fr3");
        schreibe(datei, vorlage(QStringLiteral("Trainingsbogen"), QStringLiteral("1.0.0.0")));
        setzeTabelle({{"trainingsbogen.fr3", "1.0.0.0"}});
        QString ordner;
        QVERIFY(DMVarnoIB->ReportOK(QStringLiteral("trainingsbogen.fr3"), ordner));
        QString gesehen;
        designer = [&](ReportDesigner *d) {
            gesehen = d->fileName();
            d->EVersionMinor->setText(QStringLiteral("2"));
            // setText does not emit textEdited, so the signal is emitted by hand as a user's
            // typing would emit it.
            d->EVersionMinor->textEdited(QStringLiteral("2"));
            QVERIFY(d->Speichern());
        };
        TFormReports f;
        f.show();
        waehle(f, QStringLiteral("trainingsbogen.fr3"));
        f.ReportBearbeiten->trigger();
        QCOMPARE(gesehen, datei);
        QCOMPARE(ReportFile::version(datei), QStringLiteral("1.2.0.0"));
        // Editing leaves the held row alone, so the check now refuses the file until the row is
        // refreshed and OK is clicked.
        QCOMPARE(liste(f), QStringList{"trainingsbogen.fr3=1.0.0.0"});
        QVERIFY(!DMVarnoIB->ReportOK(QStringLiteral("trainingsbogen.fr3"), ordner));
        f.PMAktualisieren->trigger();
        f.BitBtnOK->click();
        QVERIFY(DMVarnoIB->ReportOK(QStringLiteral("trainingsbogen.fr3"), ordner));
        // A registered name without a file says so.
        setzeTabelle({{"fehlt.fr3", "1.0.0.0"}});
        TFormReports g;
        g.show();
        meldungen.clear();
        gesehen.clear();
        g.ReportBearbeiten->trigger();
        QVERIFY(gesehen.isEmpty());
        QCOMPARE(meldungen.size(), 1);
        QVERIFY(meldungen[0].text.contains(QStringLiteral("fehlt.fr3")));
    }

    void eingabeDialog()
    {
        TFormReportEingabe e;
        // The dialog's fixed size in pixels.
        QCOMPARE(e.size(), QSize(452, 317));
        QCOMPARE(kind<QLabel>(&e, "LName")->text(), QStringLiteral("Name:"));
        QCOMPARE(kind<QLabel>(&e, "LNummer")->text(), QStringLiteral("Nummer:"));
        QCOMPARE(kind<QPushButton>(&e, "BitBtnAbbruch")->text(), QStringLiteral("&Abbruch"));
        kind<QPushButton>(&e, "BitBtnHilfe")->click();
        // The help button must cause exactly one call, either a modal dialog or an opened URL.
        QCOMPARE(seams.callsOf(QStringLiteral("modal")).size() + seams.callsOf(QStringLiteral("url")).size(), 1);
    }
};

VARNO_TEST_MAIN(TestReports)
#include "tst_reports.moc"
