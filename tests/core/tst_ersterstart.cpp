// A club's first start: the prompt for the club name and where the name goes,
// the maker's schema address the new installation's entry files name, the
// installed user guide behind the help buttons, Qt's dialogs in German.
#include "varnotest.h"

#include "app/varno.h"
#include "core/varnodatmodib.h"
#include "core/vnfehler.h"
#include "core/vnscrolldbgrid2.h"
#include "core/vnupdate.h"
#include "platform/dbbind.h"
#include "platform/qttranslations.h"
#include "platform/seams.h"
#include "platform/settingsstore.h"
#include "printing/vndrucken.h"
#include "scoresheets/vnadressen.h"
#include "scoresheets/vnvereinsdaten.h"
#include "update/vuupdate.h"

#include <QDateEdit>
#include <QDir>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProcess>
#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <QScopeGuard>
#include <QPushButton>
#include <QToolButton>
#include <QXmlStreamReader>

namespace {
const QString kSchema = QStringLiteral(VARNO_SOURCE_DIR "/schemas/kunstradmeldung.xsd");
const QString kTeamSchema = QStringLiteral(VARNO_SOURCE_DIR "/schemas/teammeldung.xsd");
const QString kAnleitung = QStringLiteral(VARNO_SOURCE_DIR "/docs/varno-hilfe.html");

QString elementText(const QString &datei, const QString &name)
{
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("<keine Datei>");
    QXmlStreamReader x(&f);
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == name)
            return x.readElementText();
    }
    return QStringLiteral("<fehlt>");
}

// The schema address the root of an entry file names.
QString schemaOrt(const QString &datei)
{
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("<keine Datei>");
    QXmlStreamReader x(&f);
    while (!x.atEnd())
        if (x.readNext() == QXmlStreamReader::StartElement)
            return x.attributes()
                .value(QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"), QStringLiteral("noNamespaceSchemaLocation"))
                .toString();
    return QStringLiteral("<fehlt>");
}
}

class TestErsterStart : public QObject
{
    Q_OBJECT
    TDMVarnoIB *dm = nullptr;
    RecordingSeams seams;
    QString antwort;           // typed into the club-name prompt; empty: cancel
    QStringList prompts;       // "OK enabled before typing" per prompt shown
    QStringList meldungen;

    QSqlDatabase db() { return DMVarnoIB->IBDBVarno(); }

    // The print dialog of a club with its responsible person and federation,
    // the competition filled in, no sheet marked, the club schema in place;
    // null when the schema cannot be put there.
    TFormDrucken *druckdialog()
    {
        if (!QFile::copy(kSchema, g_Ordner + QStringLiteral("kunstradmeldung.xsd")))
            return nullptr;
        VarnoTest::exec(db(), QStringLiteral("insert into person (vorname, name, lkz, plz, ort, strasse, telefon, email) "
                                             "values ('Jörn', 'Brakel', 'D', '33034', 'Brakel', 'Am Markt 1', '05272 1', "
                                             "'meldung@example.org')"));
        VarnoTest::exec(db(), QStringLiteral("update allgemein set person_id=(select person_id from person where "
                                             "name='Brakel'), verband=(select lv_id from lv where name_kurz='BAD')"));
        auto *f = new TFormDrucken;
        f->OeffneWeboDruck(QStringLiteral("1"));
        f->show();
        f->EWettbewerb->setText(QStringLiteral("Pokal"));
        f->DTPDrucken->setDate(QDate(2030, 9, 12));
        f->ETagOrt->setText(QStringLiteral("Brakel"));
        f->EVeranstalter->setText(QStringLiteral("RV Brakel"));
        f->SBDemarkieren->click();
        return f;
    }

private slots:
    void initTestCase()
    {
        Seams::install(&seams);
        seams.clock = QDateTime(QDate(2030, 6, 15), QTime(10, 7, 9));
        seams.onModal = [this](QDialog *d) -> int {
            const QString cls = QString::fromLatin1(d->metaObject()->className());
            if (cls == QLatin1String("TFormVereinsname")) {
                auto *f = static_cast<TFormVereinsname *>(d);
                d->show();
                prompts << (f->BitBtnOK->isEnabled() ? QStringLiteral("OK an") : QStringLiteral("OK aus"));
                if (antwort.isEmpty()) {
                    f->BitBtnAbbrechen->click();
                } else {
                    f->EVereinsname->clear();
                    QTest::keyClicks(f->EVereinsname, antwort);
                    f->BitBtnOK->click();
                }
                return d->result();
            }
            if (cls == QLatin1String("TFormFehler"))
                meldungen << static_cast<TFormFehler *>(d)->LFehler->text();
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
        SettingsStore::setValue(QStringLiteral("Verein"), QString());
        g_Company.clear();
        QString err;
        QVERIFY2(DMVarnoIB->VerbindeVarno(&err), qPrintable(err));
        seams.calls.clear();
        seams.fileAnswers.clear();
        prompts.clear();
        meldungen.clear();
        antwort.clear();
    }

    // Start-up asks while the name is empty, stores the typed name and does not
    // ask again; a cancelled prompt stores nothing and asks at the next start.
    void promptBeimStart()
    {
        antwort.clear();
        TFormVereinsname::BeimStart();
        QCOMPARE(prompts, QStringList{QStringLiteral("OK aus")});
        QCOMPARE(SettingsStore::value(QStringLiteral("Verein")), QString());
        QCOMPARE(g_Company, QString());

        antwort = QStringLiteral("  RV Kunstrad/Nord 1899  ");
        TFormVereinsname::BeimStart();
        QCOMPARE(prompts.size(), 2);
        QCOMPARE(SettingsStore::value(QStringLiteral("Verein")), QStringLiteral("RV Kunstrad/Nord 1899"));
        QCOMPARE(g_Company, QStringLiteral("RV Kunstrad/Nord 1899"));

        g_Company.clear();
        TFormVereinsname::BeimStart();
        QCOMPARE(prompts.size(), 2);
        QCOMPARE(g_Company, QStringLiteral("RV Kunstrad/Nord 1899"));
    }

    // The name of the prompt is the club of the entry file: its file name and
    // VereinMeldung.
    void nameInDerMeldedatei()
    {
        antwort = QStringLiteral("RV Kunstrad/Nord: Ä");
        TFormVereinsname::BeimStart();
        QCOMPARE(g_Company, antwort);

        std::unique_ptr<TFormDrucken> f(druckdialog());
        QVERIFY(f);
        const QString ziel = g_Ordner + QStringLiteral("meldung.xml");
        seams.fileAnswers << ziel;
        f->BitBtnDiskette->click();
        QCOMPARE(meldungen, QStringList{QStringLiteral("Kunstradmeldung erfolgreich erstellt !!!")});
        const auto saves = seams.callsOf(QStringLiteral("save"));
        QCOMPARE(saves.size(), 1);
        QVERIFY2(QFileInfo(saves[0].detail.value(0)).fileName().startsWith(QStringLiteral("RV Kunstrad_Nord_ Ä_Pokal")),
                 qPrintable(saves[0].detail.value(0)));
        QCOMPARE(f->DateinameVerein, QStringLiteral("RV Kunstrad_Nord_ Ä"));
        QCOMPARE(elementText(ziel, QStringLiteral("VereinMeldung")), QStringLiteral("RV Kunstrad/Nord: Ä"));
        f->reject();
    }

    // A new installation's club and team entry files name the schemas in the
    // maker's schema folder, each file right below it.
    void schemaAdresseDerMeldedateien()
    {
        g_Company = QStringLiteral("RV Brakel");
        QVERIFY(QFile::copy(kTeamSchema, g_Ordner + QStringLiteral("teammeldung.xsd")));
        std::unique_ptr<TFormDrucken> f(druckdialog());
        QVERIFY(f);
        const QString verein = g_Ordner + QStringLiteral("verein.xml");
        const QString team = g_Ordner + QStringLiteral("team.xml");
        seams.fileAnswers << verein << team;
        f->BitBtnDiskette->click();
        f->BitBtnTeamMeldung->click();
        QCOMPARE(meldungen, (QStringList{QStringLiteral("Kunstradmeldung erfolgreich erstellt !!!"),
                                         QStringLiteral("Team-Meldung erfolgreich erstellt !!!")}));
        QCOMPARE(schemaOrt(verein), QStringLiteral("https://www.varno.de/schema/kunstradmeldung.xsd"));
        QCOMPARE(schemaOrt(team), QStringLiteral("https://www.varno.de/schema/teammeldung.xsd"));
        f->reject();
    }

    // The club data dialog changes the name beside "Verein:"; cancel keeps it.
    void vereinsdatenAendern()
    {
        SettingsStore::setValue(QStringLiteral("Verein"), QStringLiteral("RSV Alt"));
        g_Company = QStringLiteral("RSV Alt");
        TFormVereinsdaten f;
        f.show();
        QCOMPARE(f.StVerein->text(), QStringLiteral("RSV Alt"));
        antwort.clear();
        f.SBVereinAendern->click();
        QCOMPARE(prompts, QStringList{QStringLiteral("OK an")});
        QCOMPARE(f.StVerein->text(), QStringLiteral("RSV Alt"));
        QCOMPARE(SettingsStore::value(QStringLiteral("Verein")), QStringLiteral("RSV Alt"));

        antwort = QStringLiteral("RSV Neu 1921");
        f.SBVereinAendern->click();
        QCOMPARE(f.StVerein->text(), QStringLiteral("RSV Neu 1921"));
        QCOMPARE(SettingsStore::value(QStringLiteral("Verein")), QStringLiteral("RSV Neu 1921"));
        QCOMPARE(g_Company, QStringLiteral("RSV Neu 1921"));
    }

    // The installation brings varno.pdf and varnoneu.txt; the help button
    // opens the installed guide through the shell.
    void hilfeInstalliert()
    {
        const QString prefix = VarnoTest::scratchDir() + QStringLiteral("/installiert");
        // cmake writes its list of installed files into the build folder: put back as it was.
        const QString liste = QStringLiteral(VARNO_BUILD_DIR "/install_manifest.txt");
        QFile alt(liste);
        const bool warDa = alt.open(QIODevice::ReadOnly);
        const QByteArray altInhalt = warDa ? alt.readAll() : QByteArray();
        alt.close();
        const auto zurueck = qScopeGuard([&] {
            if (!warDa) {
                QFile::remove(liste);
                return;
            }
            QFile f(liste);
            if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                f.write(altInhalt);
        });
        QProcess install;
        install.start(QStringLiteral("cmake"), {QStringLiteral("--install"), QStringLiteral(VARNO_BUILD_DIR),
                                                QStringLiteral("--prefix"), prefix});
        QVERIFY(install.waitForFinished(120000));
        QVERIFY2(install.exitCode() == 0, install.readAllStandardError().constData());
        g_Ordner = prefix + QLatin1Char('/');
        QVERIFY(QFile::exists(g_Ordner + QStringLiteral("varnoneu.txt")));
        const QString pdf = g_Ordner + QStringLiteral("varno.pdf");
        QFile datei(pdf);
        QVERIFY(datei.open(QIODevice::ReadOnly));
        QVERIFY(datei.read(5) == "%PDF-");
        datei.close();

        // What the guide covers.
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(120000));
        const QString inhalt = QString::fromUtf8(text.readAllStandardOutput()).simplified();
        for (const char *thema : {"Erster Start", "Vereinsname", "Wertungsbögen", "Übungen", "Regelprüfung", "Drucken",
                                  "Personen und Sportler", "Adresse Einfügen", "Sportler Einfügen", "Musik Einfügen",
                                  "Bild Einfügen", "„Nr.:“", "Strg+A", "Doppelklick rechts", "Vereinsmeldung",
                                  "Teamname und Meldename stimmen NICHT überein!!!", "Bezirk darf NICHT leer sein!!!",
                                  "6er Kunstradfahren gemischt", "Team-Meldung", "Senden", "Meldungen einlesen",
                                  "Datensicherung", "Updates", "Ohne Internet", "Internet-Updates Überprüfen",
                                  // what a secretary asked for, and what the guide once stated wrongly
                                  "Disziplin Vorschlagen", "Sportler zu jung", "Sportler ohne Gebdat",
                                  "Trainings-Übungen Übernehmen", "Wertung Bearbeiten", "Zusätzliche Übungen",
                                  "Musik Start", "Drucker Einrichten", "Deutsch, Englisch und Französisch",
                                  "gehören zur Bestleistung", "„Mannschaft:“", "Wo Varno Dateien speichert",
                                  "„Dokumente“", "beendet sich in beiden Fällen", "starten Sie Varno danach wieder",
                                  "Ordner update im Programmordner", "Suchfeld ist das leere Eingabefeld",
                                  "Ohne eingerichteten PDF-Betrachter", "darunter, über die ganze Breite, die Sportler"})
            QVERIFY2(inhalt.contains(QString::fromUtf8(thema)), thema);
        // The screenshots made it into the PDF, within the text column of
        // 166 mm and not shrunk: made at twice the screen's pixels, each
        // prints at no more than 192 pixels to the inch, so that the program's
        // 9 pt text prints at 9 pt.
        QProcess bilder;
        bilder.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
        QVERIFY(bilder.waitForFinished(30000));
        const QStringList zeilen = QString::fromUtf8(bilder.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY2(zeilen.size() - 2 >= 3, qPrintable(zeilen.join(QLatin1Char('\n'))));
        for (const QString &zeile : zeilen.mid(2)) {
            // page num type width height color comp bpc enc interp object ID x-ppi y-ppi ...
            const QStringList f = zeile.simplified().split(QLatin1Char(' '));
            QVERIFY2(f.size() > 13, qPrintable(zeile));
            const double ppi = f[12].toDouble();
            QVERIFY2(ppi > 0 && ppi <= 193, qPrintable(QStringLiteral("kleiner als 9 pt: ") + zeile));
            QVERIFY2(f[3].toDouble() / ppi * 25.4 <= 166, qPrintable(QStringLiteral("breiter als die Textspalte: ") + zeile));
        }

        TFormVereinsdaten f;
        f.show();
        seams.calls.clear();
        f.BitBtnHilfe->click();
        const auto urls = seams.callsOf(QStringLiteral("url"));
        QCOMPARE(urls.size(), 1);
        QCOMPARE(urls[0].what, QUrl::fromLocalFile(pdf).toString());
        QVERIFY(meldungen.isEmpty());
    }

    // What the guide says the program shows is what it shows: every menu path
    // it names is an item of the main or the update program's menu bar, and
    // the texts of the help opener, the local update and the address book's
    // search field stand in it as the program makes them.
    void anleitungWieDasProgramm()
    {
        QFile datei(kAnleitung);
        QVERIFY(datei.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(datei.readAll());
        const QString text = QTextDocumentFragment::fromHtml(html).toPlainText().simplified();
        const auto steht = [&text](const QString &s) { return text.contains(s.simplified()); };

        // Help: a file no program opens, and a file that is missing.
        const QString pdf = QDir::cleanPath(g_Ordner + QStringLiteral("varno.pdf"));
        QFile leer(pdf);
        QVERIFY(leer.open(QIODevice::WriteOnly));
        leer.close();
        seams.urlAnswer = false;
        DMVarnoIB->Hilfe(pdf);
        seams.urlAnswer = true;
        QCOMPARE(meldungen.size(), 1);
        QVERIFY2(meldungen[0].startsWith(pdf), qPrintable(meldungen[0]));
        QVERIFY2(steht(meldungen[0].mid(pdf.size())), qPrintable(meldungen[0]));
        meldungen.clear();
        const QString fehlt = g_Ordner + QStringLiteral("ReglementKunstrad2026.pdf");
        DMVarnoIB->Hilfe(fehlt);
        QCOMPARE(meldungen.size(), 1);
        QVERIFY2(steht(meldungen[0].mid(fehlt.size())), qPrintable(meldungen[0]));

        // The local update takes the package from the update folder and asks for no file.
        meldungen.clear();
        seams.calls.clear();
        QVERIFY(!VarnoUpdateOK());
        QCOMPARE(meldungen.size(), 1);
        QCOMPARE(meldungen[0], g_Ordner + QStringLiteral("update/varno.zip NICHT gefunden !!!"));
        QVERIFY2(steht(meldungen[0].mid(g_Ordner.size() - 1)), qPrintable(meldungen[0]));
        QVERIFY(seams.callsOf(QStringLiteral("open")).isEmpty());
        QVERIFY(steht(QStringLiteral("Es hat keinen Dateidialog")));

        // The search field: no label of its own, its tooltip as the guide quotes it.
        TFormAdressen adressen;
        for (QLabel *l : adressen.findChildren<QLabel *>())
            QVERIFY2(l->buddy() != adressen.EAdresse, qPrintable(l->text()));
        QVERIFY(steht(QStringLiteral("„") + adressen.EAdresse->toolTip() + QStringLiteral("“")));

        // The main window reads the installation anew; the test's folders stay.
        const QStringList vorher{g_Ordner, g_Reportordner, g_Datenbank, g_DBModus, g_Company, g_IPAdresse};
        const auto zurueck = qScopeGuard([vorher] {
            g_Ordner = vorher[0];
            g_Reportordner = vorher[1];
            g_Datenbank = vorher[2];
            g_DBModus = vorher[3];
            g_Company = vorher[4];
            g_IPAdresse = vorher[5];
        });
        TFormVarno50 haupt;
        VarnoUpdate::TFormVarnoUpdate update;
        const auto gibtEs = [](QMenuBar *leiste, const QString &menue, const QString &punkt) {
            for (QAction *m : leiste->actions()) {
                if (!m->menu() || m->text().remove(QLatin1Char('&')) != menue)
                    continue;
                for (QAction *a : m->menu()->actions())
                    if (a->text().remove(QLatin1Char('&')) == punkt)
                        return true;
            }
            return false;
        };
        static const QRegularExpression pfad(QStringLiteral("<b>([^<›]+) › ([^<]+)</b>"));
        int pfade = 0;
        for (const QRegularExpressionMatch &m : pfad.globalMatch(html)) {
            const QString menue = m.captured(1).simplified();
            const QString punkt = m.captured(2).simplified();
            QVERIFY2(gibtEs(haupt.menuBar(), menue, punkt) || gibtEs(update.menuBar(), menue, punkt),
                     qPrintable(menue + QStringLiteral(" › ") + punkt));
            ++pfade;
        }
        QVERIFY2(pfade >= 25, qPrintable(QString::number(pfade)));

        // The main window as the guide's pictures show it: the athletes below
        // the starter list and the starter's fields, "Datum:" and "Ort:" of
        // the best score below "Disziplin:".
        for (QWidget *oben : std::initializer_list<QWidget *>{haupt.DBGridWebo, haupt.EMail, haupt.DBTAufgestellt})
            QVERIFY2(haupt.DBGridSportler->geometry().top() > oben->geometry().bottom(), qPrintable(oben->objectName()));
        QVERIFY(haupt.LBestl->y() < haupt.LDisziplin->y());
        QVERIFY(haupt.LDisziplin->y() < haupt.LBestlDatum->y());
        QVERIFY(haupt.LBestlDatum->y() < haupt.LBestlOrt->y());
    }

    // Qt's own file dialog speaks German once the translation is installed.
    void qtDialogeDeutsch()
    {
        QVERIFY(QtTranslations::installGerman());
        QFileDialog d(nullptr, QString(), VarnoTest::scratchDir());
        d.setOption(QFileDialog::DontUseNativeDialog);
        d.setAcceptMode(QFileDialog::AcceptOpen);
        d.show();
        auto *box = d.findChild<QDialogButtonBox *>();
        QVERIFY(box);
        QCOMPARE(box->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Abbrechen"));
        QVERIFY2(box->button(QDialogButtonBox::Open)->text().remove(QLatin1Char('&')) == QStringLiteral("Öffnen"),
                 qPrintable(box->button(QDialogButtonBox::Open)->text()));
        auto *suchen = d.findChild<QLabel *>(QStringLiteral("lookInLabel"));
        QVERIFY(suchen);
        QVERIFY2(!suchen->text().contains(QStringLiteral("Look in")), qPrintable(suchen->text()));
        d.reject();
    }
};

VARNO_TEST_MAIN(TestErsterStart)
#include "tst_ersterstart.moc"
