// The button rows the dialogs end with: order, captions, which button is the
// default, what closing buttons answer and where Hilfe leads.
#include "varnotest.h"

#include "core/varnodatmodib.h"
#include "app/varno.h"
#include "core/info.h"
#include "core/vndatenbank.h"
#include "core/vnfehler.h"
#include "core/vnfirewall.h"
#include "core/vnformlog.h"
#include "core/vninternetupdate.h"
#include "core/vnloeschabfrage.h"
#include "core/vnoptionen.h"
#include "core/vnupdate.h"
#include "core/vnwindowssystil.h"
#include "entries/vnmeldung.h"
#include "entries/vnmeldung2.h"
#include "entries/vnsenden.h"
#include "entries/vnteammeldungsenden.h"
#include "entries/vnmeldungen.h"
#include "entries/vnsportleranzeig.h"
#include "entries/vnweboanzeig.h"
#include "entries/vnwebodisziplin.h"
#include "platform/screenfit.h"
#include "platform/seams.h"
#include "platform/varnodialog.h"
#include "printing/vndrucken.h"
#include "printing/vnreports.h"
#include "report/reportengine.h"
#include "report/reportpreview.h"
#include "report/reportdesigner.h"
#include "scoresheets/vnabwertungen.h"
#include "scoresheets/vnadressen.h"
#include "scoresheets/vndisziplin.h"
#include "scoresheets/vndisziplinen.h"
#include "scoresheets/vndisziplinvorschlagen.h"
#include "scoresheets/vnperson.h"
#include "scoresheets/vnsportlereinfueg.h"
#include "scoresheets/vntraining.h"
#include "scoresheets/vnuebungen.h"
#include "scoresheets/vnweboeinfueg.h"
#include "scoresheets/vnzusatzuebungen.h"
#include "scoresheets/vnueberleiten.h"
#include "scoresheets/vnueberpruefen.h"
#include "scoresheets/vnvereinsdaten.h"
#include "scoresheets/vnwertungen.h"
#include "scoresheets/vnabwertungenbearbeiten.h"
#include "scoresheets/vngeschlecht.h"
#include "scoresheets/vnmusikstart.h"
#include "scoresheets/vntrainingeinfueg.h"
#include "scoresheets/vntraininguebernehmen.h"
#include "scoresheets/vntrainingzusatzeinfueg.h"
#include "scoresheets/vnwertungeinfueg.h"
#include "scoresheets/vnzusatzuebungeinfueg.h"
#include "entries/vnstartermeldungaendern.h"
#include "printing/vnreporteingabe.h"
#include "update/updateglobals.h"
#include "update/varnoupdatedatmod.h"
#include "update/vudatenbank.h"
#include "update/vnprotokoll.h"
#include "update/vuupdate.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QBoxLayout>
#include <QScreen>
#include <QDir>
#include <QListWidget>
#include <QPushButton>

#include <functional>
#include <map>
#include <memory>
#include <utility>

namespace {
using Fabrik = std::function<QDialog *()>;

// Each entry maps a row name to a factory that builds a new, unparented dialog on every call, and
// the caller owns it. imBildschirm, zeile and hilfeKnoepfe all read this list. zeile looks names
// up with at(), which throws for an unknown key, so every row in zeile_data must name a key here.
const std::map<QString, Fabrik> &dialoge()
{
    // A function-local static is built once, on the first call, and kept for the rest of the run.
    // The lambdas capture nothing. ReportDesigner's file path is worked out inside its lambda, so
    // VarnoTest::reportsCopy() runs only when that dialog is built, not when the map is filled.
    static const std::map<QString, Fabrik> d{
        {QStringLiteral("Firewall"), [] { return new TFormWindowsFirewall; }},
        {QStringLiteral("Log"), [] { return new TFormLog; }},
        {QStringLiteral("Update"), [] { return new TFormUpdate; }},
        {QStringLiteral("InternetUpdate"), [] { return new TFormInternetUpdate; }},
        {QStringLiteral("Abwertungen"), [] { return new TFormAbwertungen; }},
        {QStringLiteral("Disziplinen"), [] { return new TFormDisziplinen; }},
        {QStringLiteral("Wertungen"), [] { return new TFormWertungen; }},
        {QStringLiteral("Adressen"), [] { return new TFormAdressen; }},
        {QStringLiteral("Ueberpruefen"), [] { return new TFormUeberpruefen; }},
        {QStringLiteral("Ueberleiten"), [] { return new TFormUeberleiten; }},
        {QStringLiteral("Person"), [] { return new TFormPerson; }},
        {QStringLiteral("SportlerEinfueg"), [] { return new TFormSportlerEinfueg; }},
        {QStringLiteral("Vereinsname"), [] { return new TFormVereinsname; }},
        {QStringLiteral("SportlerAnzeig"), [] { return new TFormSportlerAnzeig; }},
        {QStringLiteral("WeboAnzeig"), [] { return new TFormWeboAnzeig; }},
        {QStringLiteral("WeboDisziplin"), [] { return new TFormWeboDisziplin; }},
        {QStringLiteral("Meldungen"), [] { return new TFormMeldungen; }},
        {QStringLiteral("UpdateText"),
         [] { return new VarnoUpdate::TextAnzeige(nullptr, QStringLiteral("FormProtokoll"), false); }},
        {QStringLiteral("UpdateDatenbank"), [] { return new VarnoUpdate::TFormDatenbank; }},
        {QStringLiteral("ReportDesigner"),
         [] { return new ReportDesigner(VarnoTest::reportsCopy() + QStringLiteral("meldebogen.fr3")); }},
    };
    // std::map keeps its QString keys sorted, so data rows made from it come out in alphabetical
    // order, not in the order written above.
    return d;
}

// The other dialogs, for the screen test.
const std::map<QString, Fabrik> &weitereDialoge()
{
    // imBildschirm falls back to this list with at() when a name is not in dialoge(). A name that
    // appears in neither list throws there.
    static const std::map<QString, Fabrik> d{
        {QStringLiteral("Uebungen"), [] { return new TFormUebungen; }},
        {QStringLiteral("Drucken"), [] { return new TFormDrucken; }},
        {QStringLiteral("Reports"), [] { return new TFormReports; }},
        {QStringLiteral("Optionen"), [] { return new TFormOptionen; }},
        {QStringLiteral("Vereinsdaten"), [] { return new TFormVereinsdaten; }},
        {QStringLiteral("Info"), [] { return new TAboutBox; }},
        {QStringLiteral("Datenbank"), [] { return new TFormDatenbank; }},
        {QStringLiteral("WindowsStil"), [] { return new TFormWindowsStil; }},
        {QStringLiteral("Training"), [] { return new TFormTraining; }},
        {QStringLiteral("ZusatzUebungen"), [] { return new TFormZusatzUebungen; }},
        {QStringLiteral("WeboEinfueg"), [] { return new TFormWeboEinfueg; }},
        {QStringLiteral("Disziplin"), [] { return new TFormDisziplin; }},
        {QStringLiteral("DisziplinVorschlagen"), [] { return new TFormDisziplinVorschlagen; }},
        {QStringLiteral("MeldungUeberpruefen"), [] { return new TFormMeldungUeberpruefen; }},
        {QStringLiteral("Meldungueberpruefen2"), [] { return new TFormMeldungueberpruefen2; }},
        {QStringLiteral("Senden"), [] { return new TFormSenden(nullptr); }},
        {QStringLiteral("TeammeldungSenden"), [] { return new TFormTeammeldungSenden(nullptr); }},
        {QStringLiteral("Fehler"), [] { return new TFormFehler; }},
        {QStringLiteral("LoeschAbfrage"), [] { return new TFormLoeschAbfrage; }},
    };
    return d;
}

// The dialogs that neither list above opens, for the help buttons.
const std::map<QString, Fabrik> &kleineDialoge()
{
    // These entries reach only hilfeKnoepfe. imBildschirm_data never adds them, so their screen
    // fit is not checked.
    static const std::map<QString, Fabrik> d{
        {QStringLiteral("StarterMeldungAendern"), [] { return new TFormStarterMeldungAendern; }},
        {QStringLiteral("WertungEinfueg"), [] { return new TFormWertungEinfueg; }},
        {QStringLiteral("AbwertungenBearbeiten"), [] { return new TFormAbwertungenBearbeiten; }},
        {QStringLiteral("TrainingUebernehmen"), [] { return new TFormTrainingUebernehmen; }},
        {QStringLiteral("TrainingEinfueg"), [] { return new TFormTrainingEinfueg; }},
        {QStringLiteral("TrainingZusatzEinfueg"), [] { return new TFormTrainingZusatzEinfueg; }},
        {QStringLiteral("ZusatzUebungEinfueg"), [] { return new TFormZusatzUebungEinfueg; }},
        {QStringLiteral("Geschlecht"), [] { return new TFormGeschlecht; }},
        {QStringLiteral("MusikStart"), [] { return new TFormMusikStart; }},
        {QStringLiteral("ReportEingabe"), [] { return new TFormReportEingabe; }},
    };
    return d;
}

// A dialog whose own minimum size is larger than a 1024 × 768 screen: a long
// list above its button row.
QDialog *uebergross()
{
    // Returned unparented; imBildschirm takes ownership through its unique_ptr.
    auto *d = new VarnoDialog;
    d->setWindowTitle(QStringLiteral("Übergroß"));
    // 1280 × 900 is larger than 1024 × 768 in both directions, so the frame can only fit the
    // available area if this minimum gives way.
    d->setMinimumSize(1280, 900);
    auto *spalte = new QVBoxLayout(d);
    auto *liste = new QListWidget(d);
    // 80 rows make the list taller than the screen, so it must scroll. Its own buttons stay
    // outside the list, so imBildschirm still checks them.
    for (int i = 1; i <= 80; ++i)
        liste->addItem(QStringLiteral("Zeile %1").arg(i));
    spalte->addWidget(liste);
    auto *zeile = new QHBoxLayout;
    // The stretch takes the free width on the left, which pushes both buttons to the right edge.
    zeile->addStretch();
    for (const char *name : {"BitBtnOK", "BitBtnAbbrechen"}) {
        // mid(6) drops the six-letter "BitBtn" prefix, so "BitBtnOK" gets the caption "OK" and
        // "BitBtnAbbrechen" gets "Abbrechen". The full name is kept as objectName, so the BitBtnOK
        // check in imBildschirm finds the button.
        auto *b = new QPushButton(QString::fromLatin1(name).mid(6), d);
        b->setObjectName(QString::fromLatin1(name));
        zeile->addWidget(b);
    }
    // The row is added after the list, so the buttons sit below it. The column layout was
    // constructed with d, so it is already d's layout.
    spalte->addLayout(zeile);
    return d;
}

}

// One recording seam serves the whole run. It is installed before any data module is built and
// removed only after both are destroyed, so no dialog reaches the real desktop opener.
class TestKnopfzeilen : public QObject
{
    Q_OBJECT
    TDMVarnoIB *dm = nullptr;
    // Owned here; cleanupTestCase resets it before dm is deleted.
    std::unique_ptr<VarnoUpdate::TDMVarnoUpdate> dmUpdate;
    // Collects every seam call, such as "url" for an opened file and "modal" for a message. Tests
    // clear it right before the action they check.
    RecordingSeams seams;

    // The files handed to the opener since the calls were last cleared.
    QStringList geoeffnet() const
    {
        // Only the "what" of each url call is kept, in recorded order, so an empty list means
        // nothing was opened.
        QStringList l;
        for (const RecordingSeams::Call &c : seams.callsOf(QStringLiteral("url")))
            l << c.what;
        return l;
    }

private slots:
    void initTestCase()
    {
        // Installed first, so anything the modules open while being built is recorded too.
        Seams::install(&seams);
        dm = new TDMVarnoIB;
        VarnoTest::neuesProgramm();
        QString err;
        // The error text VerbindeVarno fills in becomes the failure message, so a failed
        // connection shows its reason.
        QVERIFY2(DMVarnoIB->VerbindeVarno(&err), qPrintable(err));
        dmUpdate = std::make_unique<VarnoUpdate::TDMVarnoUpdate>();
        // The update program is pointed at the same folder as the main program. The handbook
        // suffixes in the data rows are appended to g_Ordner, so both manuals resolve under one
        // root.
        VarnoUpdate::g_Ordner = g_Ordner;
        // Both manuals exist, so Hilfe opens them instead of saying they are missing.
        QVERIFY(QDir().mkpath(VarnoUpdate::UpdateOrdner()));
        // Opening with WriteOnly creates empty files. Their content never matters, because only
        // the path handed to the opener is compared.
        for (const QString &pdf : {g_Ordner + QStringLiteral("varno.pdf"), VarnoUpdate::UpdateHilfeDatei()}) {
            QFile f(pdf);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
    }
    // Teardown runs in reverse order of creation: the update module goes first, the main module
    // next, and the seam is removed last, so neither module outlives it.
    void cleanupTestCase()
    {
        dmUpdate.reset();
        delete dm;
        Seams::install(nullptr);
    }

    // Every dialog opened on a 1024 × 768 screen lies inside its available
    // area with every button of its own (push, tool, radio, check) fully to be seen.
    void imBildschirm_data()
    {
        QTest::addColumn<QString>("dialog");
        // Row names come straight from the map keys. A name that appears in both lists would give
        // two rows of the same name.
        for (const auto &[name, fabrik] : dialoge())
            QTest::newRow(qPrintable(name)) << name;
        for (const auto &[name, fabrik] : weitereDialoge())
            QTest::newRow(qPrintable(name)) << name;
        QTest::newRow("Vorschau") << QStringLiteral("Vorschau");
        QTest::newRow("VarnoUpdate") << QStringLiteral("VarnoUpdate");
        QTest::newRow("Hauptfenster") << QStringLiteral("Hauptfenster");
        // A minimum larger than the screen gives way: the list scrolls, the
        // buttons stay in sight.
        QTest::newRow("Uebergross") << QStringLiteral("Uebergross");
    }
    // Builds the named window, shows it, and checks three things: the whole frame lies inside the
    // available area, every unscrolled button of its own lies fully inside that area unobscured,
    // and at least one such button exists.
    void imBildschirm()
    {
        QFETCH(QString, dialog);
        // Only the 1024 × 768 screen proves anything here; say which one ran.
        QScreen *screen = QGuiApplication::primaryScreen();
        // The description is built on every row. It serves both the one-time log line and the
        // failure text of the size check.
        const QString bildschirm = QStringLiteral("platform %1, screen \"%2\" %3 x %4 at %5, %6")
                                       .arg(QGuiApplication::platformName(), screen->name())
                                       .arg(screen->geometry().width()).arg(screen->geometry().height())
                                       .arg(screen->geometry().x()).arg(screen->geometry().y());
        static bool genannt = false;
        // std::exchange returns the old value, which is false only the first time, and the static
        // survives across data rows. So the screen is logged once per run, not once per row.
        if (!std::exchange(genannt, true))
            qInfo("%s", qPrintable(bildschirm));
        // On any other screen the row fails rather than passing trivially. The size is requested
        // by VARNO_TEST_MAIN_BILDSCHIRM at the bottom of the file.
        QVERIFY2(screen->geometry() == QRect(0, 0, 1024, 768),
                 qPrintable(QStringLiteral("not the 1024 x 768 screen meant: ") + bildschirm));
        // availableGeometry leaves out panels and docks, so the frame must fit this smaller area,
        // not the full 1024 × 768.
        const QRect frei = screen->availableGeometry();
        ScreenFit::install(); // as the programs do at start

        // Declared before d, so it is destroyed after the preview that was given its address,
        // because locals are destroyed in reverse order.
        ReportEngine bericht;
        std::unique_ptr<QWidget> d;
        if (dialog == QLatin1String("Vorschau")) {
            QVERIFY(bericht.loadFromFile(VarnoTest::reportsCopy() + QStringLiteral("meldebogen.fr3")));
            bericht.setName(QStringLiteral("Meldebogen"));
            d.reset(new ReportPreview(&bericht));
        } else if (dialog == QLatin1String("VarnoUpdate")) {
            d.reset(new VarnoUpdate::TFormVarnoUpdate);
        } else if (dialog == QLatin1String("Hauptfenster")) {
            d.reset(new TFormVarno50);
        } else if (dialog == QLatin1String("Uebergross")) {
            d.reset(uebergross());
        } else if (dialoge().count(dialog)) {
            d.reset(dialoge().at(dialog)());
        } else {
            d.reset(weitereDialoge().at(dialog)());
        }
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        // frameGeometry includes the title bar and borders. On failure the message gives the
        // frame's size and position.
        QVERIFY2(frei.contains(d->frameGeometry()),
                 qPrintable(QStringLiteral("%1 x %2 at %3, %4").arg(d->frameGeometry().width()).arg(d->frameGeometry().height())
                                .arg(d->frameGeometry().x()).arg(d->frameGeometry().y())));
        int knoepfe = 0;
        for (QAbstractButton *b : d->findChildren<QAbstractButton *>()) {
            // This skips hidden buttons and buttons whose top-level window is something other than
            // d, so only the dialog's own visible buttons are counted.
            if (!b->isVisible() || b->window() != d.get())
                continue;
            bool gerollt = false; // inside a list or scroll area: scrolled there
            // The loop walks the parents up to d. Once any ancestor is a QAbstractScrollArea (a
            // list, table or scroll area), the flag stays true, because the user can scroll such a
            // button into view, so its position proves nothing.
            for (QWidget *p = b->parentWidget(); p && p != d.get(); p = p->parentWidget())
                gerollt = gerollt || qobject_cast<QAbstractScrollArea *>(p);
            if (gerollt)
                continue;
            ++knoepfe;
            // The button's rectangle is mapped to global coordinates, since availableGeometry is
            // global too.
            const QRect global(b->mapToGlobal(QPoint(0, 0)), b->size());
            QVERIFY2(frei.contains(global), qPrintable(b->objectName()));
            // The bounding box of the visible region equals rect() only if no sibling, parent edge
            // or window edge clips any part of the button.
            QVERIFY2(b->visibleRegion().boundingRect() == b->rect(), qPrintable(b->objectName() + QStringLiteral(" covered")));
        }
        // BitBtnOK is checked again on its own, so it must fit even when it sits inside a scroll
        // area that the loop skipped.
        if (auto *ok = d->findChild<QPushButton *>(QStringLiteral("BitBtnOK")); ok && ok->isVisible())
            QVERIFY(frei.contains(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size())));
        // This fails a dialog whose buttons were all skipped, so such a dialog cannot pass without
        // any check.
        QVERIFY(knoepfe > 0);
        d->close();
    }

    // Each dialog's row as its user meets it: the buttons left to right with
    // their captions, the one Return presses when the dialog opens, what the
    // closing button answers, the manual Hilfe opens, and Tab along the row.
    void zeile_data()
    {
        // Each row describes one dialog from dialoge(). The columns below feed, in order, the
        // order and caption check, the default button check, the closing check and the Hilfe check
        // in zeile.
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QStringList>("knoepfe");  // "Name=Caption", left to right
        QTest::addColumn<QString>("vorgabe");      // pressed by Return; empty: none
        QTest::addColumn<QString>("schliesst");    // button that closes the dialog
        QTest::addColumn<int>("ergebnis");         // and its answer
        QTest::addColumn<QString>("handbuch");     // file Hilfe opens; empty: no Hilfe

        // These suffixes are appended to g_Ordner in zeile and cleaned into a file URL.
        const QString varno = QStringLiteral("/varno.pdf");
        const QString update = QStringLiteral("/update/varnoupdate.pdf");
        // The literals are read as UTF-8, so captions such as "S&chließen" compare correctly
        // against QPushButton::text().
        const auto reihe = [](std::initializer_list<const char *> k) {
            QStringList l;
            for (const char *t : k)
                l << QString::fromUtf8(t);
            return l;
        };
        QTest::newRow("Firewall") << "Firewall" << reihe({"BitBtnOK=OK", "BitBtnHilfe=&Hilfe"}) << "BitBtnOK"
                                  << "BitBtnOK" << int(mrOk) << varno;
        // An empty default means zeile expects no push button with isDefault(), so Return presses
        // nothing when Log opens.
        QTest::newRow("Log") << "Log" << reihe({"BitBtnAbbrechen=Abbrechen", "BitBtnHilfe=&Hilfe"}) << ""
                             << "BitBtnAbbrechen" << int(mrCancel) << varno;
        // Update and InternetUpdate expect QDialog::Rejected from Abbrechen, while Ueberleiten and
        // the others expect mrCancel.
        QTest::newRow("Update") << "Update" << reihe({"BitBtnOK=&Update", "BitBtnAbbrechen=&Abbrechen", "BitBtnHilfe=&Hilfe"})
                                << "BitBtnOK" << "BitBtnAbbrechen" << int(QDialog::Rejected) << varno;
        QTest::newRow("InternetUpdate")
            << "InternetUpdate" << reihe({"BitBtnOK=Download", "BitBtnAbbrechen=&Abbrechen", "BitBtnHilfe=&Hilfe"})
            << "BitBtnOK" << "BitBtnAbbrechen" << int(QDialog::Rejected) << varno;
        // One row per list dialog. The row name and the dialog key are the same string.
        for (const char *liste : {"Abwertungen", "Disziplinen", "Wertungen"})
            QTest::newRow(liste) << liste << reihe({"BitBtnOK=OK", "BitBtnHilfe=&Hilfe"}) << "BitBtnOK" << "BitBtnOK"
                                 << int(mrOk) << varno;
        // Adressen has an OK button but no default.
        QTest::newRow("Adressen") << "Adressen" << reihe({"BitBtnOK=OK", "BitBtnHilfe=&Hilfe"}) << "" << "BitBtnOK"
                                  << int(mrOk) << varno;
        QTest::newRow("Ueberpruefen") << "Ueberpruefen" << reihe({"BitBtnOK=OK", "BitBtnHilfe=&Hilfe"}) << "BitBtnOK"
                                      << "BitBtnOK" << int(mrOk) << varno;
        QTest::newRow("Ueberleiten") << "Ueberleiten"
                                     << reihe({"BitBtnOK=&OK", "BitBtnAbbrechen=&Abbrechen", "BitBtnHilfe=&Hilfe"})
                                     << "BitBtnOK" << "BitBtnAbbrechen" << int(mrCancel) << varno;
        // Of the two OK buttons in one place the caller shows one; unasked, the one that adds.
        QTest::newRow("Person") << "Person" << reihe({"BitBtnHinzu=OK", "BitBtnAbbrechen=&Abbrechen", "BitBtnHilfe=&Hilfe"})
                                << "BitBtnHinzu" << "BitBtnAbbrechen" << int(mrCancel) << varno;
        QTest::newRow("SportlerEinfueg") << "SportlerEinfueg"
                                         << reihe({"BitBtnHinzu=&Zuordnen", "BitBtnVerlassen=&Verlassen", "BitBtnHilfe=&Hilfe"})
                                         << "BitBtnHinzu" << "BitBtnVerlassen" << int(mrCancel) << varno;
        QTest::newRow("Vereinsname") << "Vereinsname" << reihe({"BitBtnOK=OK", "BitBtnAbbrechen=&Abbrechen"}) << "BitBtnOK"
                                     << "BitBtnAbbrechen" << int(mrCancel) << QString();
        QTest::newRow("SportlerAnzeig") << "SportlerAnzeig" << reihe({"BitBtnOK=OK", "BitBtnHilfe=&Hilfe"}) << "BitBtnOK"
                                        << "BitBtnOK" << int(mrOk) << varno;
        QTest::newRow("WeboAnzeig") << "WeboAnzeig" << reihe({"BitBtnOK=OK", "BitBtnHilfe=&Hilfe"}) << "BitBtnOK"
                                    << "BitBtnOK" << int(mrOk) << varno;
        // Here the cancel button's object name is plain "Abbrechen", without the BitBtn prefix, so
        // both the row and the closing column use that name.
        QTest::newRow("WeboDisziplin") << "WeboDisziplin" << reihe({"BitBtnOK=OK", "Abbrechen=Abbrechen", "BitBtnHilfe=&Hilfe"})
                                       << "BitBtnOK" << "Abbrechen" << int(mrCancel) << varno;
        QTest::newRow("Meldungen") << "Meldungen" << reihe({"BitBtnOK=OK", "BitBtnHilfe=&Hilfe"}) << "BitBtnOK"
                                   << "BitBtnOK" << int(mrOk) << varno;
        // The same button is both the default and the one that closes. Hilfe leads to the update
        // manual.
        QTest::newRow("UpdateText") << "UpdateText" << reihe({"BitBtnAbbrechen=Abbrechen", "BitBtnHilfe=&Hilfe"})
                                    << "BitBtnAbbrechen"
                                    << "BitBtnAbbrechen" << int(mrCancel) << update;
        QTest::newRow("UpdateDatenbank") << "UpdateDatenbank"
                                         << reihe({"BitBtnOK=OK", "BitBtnAbbrechen=&Abbrechen", "BitBtnHilfe=&Hilfe"})
                                         << "BitBtnOK" << "BitBtnAbbrechen" << int(mrCancel) << update;
        // No Hilfe here, so the empty handbook makes zeile require that BitBtnHilfe is absent.
        // Schließen answers Accepted.
        QTest::newRow("ReportDesigner") << "ReportDesigner"
                                        << reihe({"BitBtnSpeichern=&Speichern", "BitBtnSchliessen=S&chließen"})
                                        << "BitBtnSpeichern"
                                        << "BitBtnSchliessen" << int(QDialog::Accepted) << QString();
    }
    void zeile()
    {
        QFETCH(QString, dialog);
        QFETCH(QStringList, knoepfe);
        QFETCH(QString, vorgabe);
        QFETCH(QString, schliesst);
        QFETCH(int, ergebnis);
        QFETCH(QString, handbuch);
        std::unique_ptr<QDialog> d(dialoge().at(dialog)());
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));

        // In reading order (along a row, or down a column), each with its
        // caption, all to be seen.
        QList<QPushButton *> reihe;
        QStringList gesehen;
        for (const QString &k : knoepfe) {
            // The part before '=' is the object name. findChild searches all descendants, not only
            // direct children.
            auto *b = d->findChild<QPushButton *>(k.section(QLatin1Char('='), 0, 0));
            QVERIFY2(b, qPrintable(k));
            QVERIFY2(b->isVisible(), qPrintable(k));
            // The seen list is rebuilt from each button's real name and text, so a wrong caption
            // shows up in the QCOMPARE below as a readable difference.
            gesehen << b->objectName() + QLatin1Char('=') + b->text();
            reihe << b;
        }
        QCOMPARE(gesehen, knoepfe);
        // Each pair of neighbours must be side by side (left ends before right starts, and the
        // rows overlap vertically) or stacked (upper ends before lower starts, and the columns
        // overlap). For example, OK at x 10–85, y 300–330 and Hilfe at x 95–170 on the same y give
        // 85 < 95 with overlap, so the pair counts as side by side.
        for (int i = 1; i < reihe.size(); ++i) {
            const QRect links(reihe[i - 1]->mapTo(d.get(), QPoint(0, 0)), reihe[i - 1]->size());
            const QRect rechts(reihe[i]->mapTo(d.get(), QPoint(0, 0)), reihe[i]->size());
            const bool daneben = links.right() < rechts.left() && links.top() < rechts.bottom() && rechts.top() < links.bottom();
            const bool darunter = links.bottom() < rechts.top() && links.left() < rechts.right() && rechts.left() < links.right();
            QVERIFY2(daneben || darunter, qPrintable(reihe[i]->objectName()));
        }

        // Return presses the default button of the opened dialog, or none.
        QStringList vorgaben;
        // Every default button is collected, so two defaults fail just as none or a wrong one
        // would.
        for (QPushButton *b : d->findChildren<QPushButton *>())
            if (b->isDefault())
                vorgaben << b->objectName();
        QCOMPARE(vorgaben, vorgabe.isEmpty() ? QStringList() : QStringList{vorgabe});

        // Tab goes along the row (from each button that can take the focus).
        d->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(d.get()));
        for (int i = 1; i < reihe.size(); ++i) {
            // A disabled button cannot take focus, so it is skipped as a starting point.
            if (!reihe[i - 1]->isEnabled())
                continue;
            reihe[i - 1]->setFocus(Qt::TabFocusReason);
            // Tab from the earlier button must land on the next one in the row, which ties the tab
            // order to the visual order.
            QTest::keyClick(reihe[i - 1], Qt::Key_Tab);
            QVERIFY2(QApplication::focusWidget() == reihe[i], qPrintable(reihe[i]->objectName()));
        }

        auto *hilfe = d->findChild<QPushButton *>(QStringLiteral("BitBtnHilfe"));
        // The Hilfe button must exist exactly when a handbook is given.
        QCOMPARE(hilfe != nullptr, !handbuch.isEmpty());
        if (hilfe) {
            seams.calls.clear();
            hilfe->click();
            // Exactly one call, and it must be a url. A "modal" message about a missing manual
            // would fail here, because initTestCase created both files.
            QCOMPARE(seams.calls.size(), 1);
            QCOMPARE(seams.calls[0].kind, QStringLiteral("url"));
            // cleanPath collapses the doubled slash that appears if g_Ordner already ends with
            // one, and fromLocalFile(...).toString() gives the file URL form the seam records.
            QCOMPARE(seams.calls[0].what, QUrl::fromLocalFile(QDir::cleanPath(g_Ordner + handbuch)).toString());
        }

        auto *zu = d->findChild<QPushButton *>(schliesst);
        QVERIFY(zu);
        // A result of -1 cannot match any expected answer, so a dialog that closes without setting
        // its result fails.
        d->setResult(-1);
        zu->click();
        QCOMPARE(d->result(), ergebnis);
        QVERIFY(!d->isVisible());
    }

    // Every Hilfe button of both programs hands its manual to the opener,
    // which says so when no program opens it; so do F1 and the update
    // program's own Hilfe.
    void hilfeKnoepfe_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("handbuch"); // empty: the dialog has no Hilfe
        // Dialogs named here must have no BitBtnHilfe. The two update dialogs expect the update
        // manual, and every other dialog expects varno.pdf.
        const QStringList ohneHilfe{QStringLiteral("Vereinsname"), QStringLiteral("ReportDesigner"),
                                    QStringLiteral("Uebungen"), QStringLiteral("Info"), QStringLiteral("Fehler"),
                                    QStringLiteral("LoeschAbfrage"), QStringLiteral("AbwertungenBearbeiten")};
        const QStringList update{QStringLiteral("UpdateText"), QStringLiteral("UpdateDatenbank")};
        // Rows are taken from all three lists, so a name repeated across lists would give
        // duplicate rows.
        for (const auto *liste : {&dialoge(), &weitereDialoge(), &kleineDialoge()})
            for (const auto &[name, fabrik] : *liste)
                QTest::newRow(qPrintable(name))
                    << name
                    << (ohneHilfe.contains(name) ? QString()
                        : update.contains(name)  ? QStringLiteral("/update/varnoupdate.pdf")
                                                 : QStringLiteral("/varno.pdf"));
    }
    void hilfeKnoepfe()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, handbuch);
        std::unique_ptr<QDialog> d;
        // The loop does not stop at the first match, so a name found in several lists ends up
        // built from the last one.
        for (const auto *liste : {&dialoge(), &weitereDialoge(), &kleineDialoge()})
            if (liste->count(dialog))
                d.reset(liste->at(dialog)());
        QVERIFY(d);
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        auto *hilfe = d->findChild<QPushButton *>(QStringLiteral("BitBtnHilfe"));
        QCOMPARE(hilfe != nullptr, !handbuch.isEmpty());
        if (!hilfe)
            return;
        // The button must be both visible and enabled, so the click works as it would for a user.
        QVERIFY(hilfe->isVisible() && hilfe->isEnabled());
        seams.calls.clear();
        hilfe->click();
        // The whole list is compared, so a second open, or none at all, fails.
        QCOMPARE(geoeffnet(), QStringList{QUrl::fromLocalFile(QDir::cleanPath(g_Ordner + handbuch)).toString()});
        // reject() closes the dialog, and the unique_ptr deletes it when the function returns.
        d->reject();
    }
    // Checks that F1 in the main window opens varno.pdf, and that the update program's Hilfe
    // button and its menu action each open the update manual.
    void hilfeDerHauptfenster()
    {
        const QString varno = QUrl::fromLocalFile(QDir::cleanPath(g_Ordner + QStringLiteral("/varno.pdf"))).toString();
        const QString update = QUrl::fromLocalFile(QDir::cleanPath(VarnoUpdate::UpdateHilfeDatei())).toString();
        {
            // The inner block destroys the main window before the update window is built, so only
            // one of the two is open at a time.
            TFormVarno50 w;
            w.show();
            w.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&w));
            seams.calls.clear();
            // F1 is sent to the window itself, which is why the window was first waited on until
            // it was active.
            QTest::keyClick(&w, Qt::Key_F1);
            QCOMPARE(geoeffnet(), QStringList{varno});
        }
        VarnoUpdate::TFormVarnoUpdate u;
        u.show();
        QVERIFY(QTest::qWaitForWindowExposed(&u));
        seams.calls.clear();
        // The button and the menu action each hand the manual to the opener once, so the list must
        // hold the same URL twice.
        u.BitBtnHilfe->click();
        u.UpdateHilfe1->trigger();
        QCOMPARE(geoeffnet(), (QStringList{update, update}));
    }
};

// The screen size given here is what imBildschirm checks against 1024 × 768.
VARNO_TEST_MAIN_BILDSCHIRM(TestKnopfzeilen, 1024, 768)
#include "tst_knopfzeilen.moc"
