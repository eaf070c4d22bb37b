// Where the file choosers start: in a folder of their own where they have
// one, otherwise in the user's documents folder (else home), then in the
// folder the user chose last in that chooser. HOME is a temporary folder.
#include "app/varno.h"
#include "core/varnodatmodib.h"
#include "hauptfenstertest.h"
#include "platform/dateiwahl.h"
#include "platform/settingsstore.h"
#include "platform/radiogroup.h"
#include "printing/vndrucken.h"
#include "report/reportfile.h"
#include "varnotest.h"

#include "core/vnloeschabfrage.h"

#include <QAction>
#include <QDateEdit>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

namespace {
// Seams that show the real save dialog; everything else is recorded.
struct EchterSpeicherdialog : RecordingSeams
{
    QString saveFileName(QWidget *p, const QString &c, const QString &d, const QString &f) override
    {
        return Seams::saveFileName(p, c, d, f);
    }
};
}

class TestDateiwahl : public HauptfensterTest
{
    Q_OBJECT

    QTemporaryDir heim;
    QByteArray heimVorher;

    QString dokumente() const { return heim.path() + QStringLiteral("/Documents"); }
    QString ordnerIn(const QString &name) const
    {
        const QString p = heim.path() + QLatin1Char('/') + name;
        QDir().mkpath(p);
        return p;
    }
    // The exercise export's chooser with the real save dialog, served by the
    // given timer meanwhile.
    QString exportMitEchtemDialog(EchterSpeicherdialog &echt, QTimer &hand, const QString &ablage)
    {
        hand.start(20);
        Seams::install(&echt);
        const QString datei = Dateiwahl::speichern(nullptr, Einstellungen::Wahl::UebungenExportieren,
                                                   QStringLiteral("Übung Export-Datei"), ablage, QString(),
                                                   QStringLiteral("Varno-Übungsxportdatei (*.csv)"));
        Seams::install(&seams);
        hand.stop();
        return datei;
    }
    // The start folder (or file) the last chooser of this kind was given.
    QString letzterStart(const QString &art) const
    {
        const auto c = seams.callsOf(art);
        return c.isEmpty() ? QString() : c.last().detail.value(0);
    }
    bool fensterLaeuft()
    {
        nimmAuf(QDateTime(QDate(2025, 6, 4), QTime(9, 7, 33)));
        beantworteDialoge();
        return verbinde() && starte();
    }
    // The print dialog with no sheet marked and "PDF" as output; its
    // actions need no starter to reach their file choosers.
    std::unique_ptr<TFormDrucken> oeffneDruckdialog()
    {
        for (const char *xsd : {"kunstradmeldung.xsd", "teammeldung.xsd"})
            if (!QFile::exists(g_Ordner + QLatin1String(xsd)))
                QFile::copy(QStringLiteral(VARNO_SOURCE_DIR "/schemas/") + QLatin1String(xsd), g_Ordner + QLatin1String(xsd));
        VarnoTest::exec(db(), QStringLiteral("update optionen set meldepfad=''"));
        g_Reportordner = VarnoTest::reportsCopy();
        VarnoTest::exec(db(), QStringLiteral("update or insert into reportversion (name, nummer) values (?, ?) matching (name)"),
                        {QStringLiteral("wertungsuebersicht.fr3"),
                         ReportFile::version(g_Reportordner + QStringLiteral("wertungsuebersicht.fr3"))});
        auto f = VarnoTest::druckdialogEinesVereins(db());
        if (!f)
            return nullptr;
        f->RGMedium->setItemIndex(2); // "PDF"
        return f;
    }
    // The questions asked about replacing a file, their texts in order.
    QStringList fragen;
    void frageNachErsetzen(int antwort)
    {
        fragen.clear();
        antworten.insert(QStringLiteral("TFormLoeschAbfrage"), [this, antwort](QDialog *d) {
            fragen << d->windowTitle() + QLatin1Char('|') + static_cast<TFormLoeschAbfrage *>(d)->LLoeschAbfrage->text();
            return antwort;
        });
    }

    void ausloesen(const QString &ausloeser)
    {
        if (auto *a = w->findChild<QAction *>(ausloeser))
            a->trigger();
        else if (auto *b = w->findChild<QToolButton *>(ausloeser))
            b->click();
        else
            QFAIL(qPrintable(ausloeser));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(heim.isValid());
        eigenerLaufzeitordner();
        heimVorher = qgetenv("HOME");
        qputenv("HOME", heim.path().toLocal8Bit());
        QCOMPARE(QDir::homePath(), heim.path());
    }
    void cleanupTestCase() { qputenv("HOME", heimVorher); }

    void init()
    {
        QDir(heim.path()).removeRecursively();
        QVERIFY(QDir().mkpath(dokumente()));
        for (const Einstellungen::Eintrag &e : Einstellungen::alle())
            if (e.gruppe == QLatin1String("Dateiwahl"))
                SettingsStore::setGroupValue(e.gruppe, e.name, QString());
    }
    void cleanup() { raeumeAuf(); }

    // The order of the start folders, case by case.
    void startordner_data()
    {
        QTest::addColumn<bool>("dokumenteDa");
        QTest::addColumn<QString>("zuletzt");  // folder name under HOME, "" none, "-" one that is gone
        QTest::addColumn<QString>("eigener");  // the chooser's own folder: name under HOME, "-" one that is gone
        QTest::addColumn<QString>("erwartet"); // folder name under HOME ("" HOME itself)
        QTest::newRow("erst Dokumente") << true << "" << "" << "Documents";
        QTest::newRow("ohne Dokumente: Heimordner") << false << "" << "" << "";
        QTest::newRow("dann zuletzt gewählt") << true << "Ablage" << "" << "Ablage";
        QTest::newRow("zuletzt gewählter fehlt") << true << "-" << "" << "Documents";
        QTest::newRow("eigener Ordner bleibt") << true << "Ablage" << "Meldungen" << "Meldungen";
        QTest::newRow("eigener Ordner fehlt") << true << "Ablage" << "-" << "Ablage";
    }
    void startordner()
    {
        QFETCH(bool, dokumenteDa);
        QFETCH(QString, zuletzt);
        QFETCH(QString, eigener);
        QFETCH(QString, erwartet);
        if (!dokumenteDa)
            QVERIFY(QDir(dokumente()).removeRecursively());
        const auto pfad = [this](const QString &name) {
            return name == QLatin1String("-") ? heim.path() + QStringLiteral("/weg") : ordnerIn(name);
        };
        if (!zuletzt.isEmpty())
            Dateiwahl::merke(Einstellungen::Wahl::Datensicherung, pfad(zuletzt) + QStringLiteral("/alt.gbk"));
        const QString own = eigener.isEmpty() ? QString() : pfad(eigener);
        const QString ziel = erwartet.isEmpty() ? heim.path() : heim.path() + QLatin1Char('/') + erwartet;
        QCOMPARE(Dateiwahl::start(Einstellungen::Wahl::Datensicherung, own), ziel);
        QCOMPARE(Dateiwahl::start(Einstellungen::Wahl::Datensicherung, own, QStringLiteral("VarnoSicherung.gbk")),
                 ziel + QStringLiteral("/VarnoSicherung.gbk"));
        // Each chooser remembers its own folder.
        if (eigener.isEmpty())
            QCOMPARE(Dateiwahl::start(Einstellungen::Wahl::Datenruecksicherung),
                     dokumenteDa ? dokumente() : heim.path());
    }

    // A chooser given a file starts on it, in its folder; a chosen folder is
    // remembered as it is.
    void dateiUndOrdner()
    {
        const QString daten = ordnerIn(QStringLiteral("Daten"));
        QCOMPARE(Dateiwahl::start(Einstellungen::Wahl::Datenbank, daten, QStringLiteral("varno.gdb")),
                 daten + QStringLiteral("/varno.gdb"));
        const QString gewaehlt = ordnerIn(QStringLiteral("Meldungen/2026"));
        Dateiwahl::merke(Einstellungen::Wahl::Meldepfad, gewaehlt, true);
        QCOMPARE(Dateiwahl::start(Einstellungen::Wahl::Meldepfad), gewaehlt);
        QCOMPARE(Einstellungen::Wahl::Meldepfad.lesen(), gewaehlt);
    }

    // The main window's choosers: the documents folder first, then the folder
    // chosen last in the same chooser.
    void hauptfenster_data()
    {
        QTest::addColumn<QString>("ausloeser");
        QTest::addColumn<QString>("art");
        QTest::addColumn<QString>("name"); // proposed file name
        QTest::addColumn<QString>("datei"); // what the user chooses the first time
        QTest::newRow("Datensicherung") << "Datensicherung" << "save" << "VarnoSicherung20250604.gbk" << "sicherung.gbk";
        QTest::newRow("Datenrücksicherung") << "Datenruecksicherung" << "open" << "" << "fehlt.gbk";
        QTest::newRow("Meldung Einlesen") << "SBmeldedatei" << "open" << "" << "meldung.xml";
        QTest::newRow("Übungen Exportieren") << "UebungenExportieren" << "save" << "Varnouebungexport20250604.csv"
                                             << "uebungen.csv";
    }
    void hauptfenster()
    {
        QFETCH(QString, ausloeser);
        QFETCH(QString, art);
        QFETCH(QString, name);
        QFETCH(QString, datei);
        QVERIFY(fensterLaeuft());
        const auto mitName = [&name](const QString &ordner) {
            return name.isEmpty() ? ordner : ordner + QLatin1Char('/') + name;
        };
        const QString ablage = ordnerIn(QStringLiteral("Ablage ") + ausloeser);
        QFile(ablage + QLatin1Char('/') + QStringLiteral("meldung.xml")).open(QIODevice::WriteOnly);

        seams.fileAnswers = QStringList{ablage + QLatin1Char('/') + datei};
        ausloesen(ausloeser);
        QCOMPARE(letzterStart(art), mitName(dokumente()));

        seams.fileAnswers = QStringList{QString()};
        ausloesen(ausloeser);
        QCOMPARE(seams.callsOf(art).size(), 2);
        QCOMPARE(letzterStart(art), mitName(ablage));
        // Another chooser still starts in the documents folder.
        if (ausloeser != QLatin1String("Datensicherung")) {
            seams.fileAnswers = QStringList{QString()};
            w->Datensicherung->trigger();
            QCOMPARE(letzterStart(QStringLiteral("save")), dokumente() + QStringLiteral("/VarnoSicherung20250604.gbk"));
        }
    }

    // "Meldung Einlesen" has the entry folder of the options as its own.
    void meldepfadBleibt()
    {
        QVERIFY(fensterLaeuft());
        const QString meldepfad = ordnerIn(QStringLiteral("Eingang"));
        VarnoTest::exec(db(), QStringLiteral("update optionen set meldepfad = ?"), {meldepfad});
        Dateiwahl::merke(Einstellungen::Wahl::MeldungEinlesen, ordnerIn(QStringLiteral("Ablage")) + QStringLiteral("/x.xml"));
        w.reset();
        QVERIFY(starte());
        seams.fileAnswers = QStringList{QString()};
        w->SBmeldedatei->click();
        QCOMPARE(letzterStart(QStringLiteral("open")), meldepfad);
    }

    // The print dialog's choosers without a folder of their own (no entry
    // folder in the options, no PDF written yet): the documents folder, then
    // the folder chosen last.
    void druckdialog_data()
    {
        QTest::addColumn<QString>("knopf");
        QTest::newRow("Datei") << "BitBtnDiskette";
        QTest::newRow("Team-Meldung") << "BitBtnTeamMeldung";
        QTest::newRow("Ausgabe PDF") << "BitBtnWertungsuebersicht";
    }
    void druckdialog()
    {
        QFETCH(QString, knopf);
        QVERIFY(fensterLaeuft());
        const std::unique_ptr<TFormDrucken> d = oeffneDruckdialog();
        QVERIFY(d);
        TFormDrucken &f = *d;
        auto *b = f.findChild<QPushButton *>(knopf);
        QVERIFY(b);
        const auto startordner = [this] { return QFileInfo(letzterStart(QStringLiteral("save"))).path(); };

        const QString ablage = ordnerIn(QStringLiteral("Ablage"));
        seams.fileAnswers = QStringList{ablage + QStringLiteral("/gewaehlt")};
        b->click();
        QVERIFY2(seams.callsOf(QStringLiteral("save")).size() == 1, qPrintable(meldungen.join(QLatin1Char('\n'))));
        QCOMPARE(startordner(), dokumente());
        seams.fileAnswers = QStringList{QString()};
        b->click();
        QCOMPARE(seams.callsOf(QStringLiteral("save")).size(), 2);
        QCOMPARE(startordner(), ablage);
        f.reject();
    }

    // Every save chooser that writes one kind of file: the extension its
    // filter names is appended unless the name already ends with it. A dot
    // in the name ("e.V.", "St. Georgen", "2. Lauf") is no extension.
    void endung_data()
    {
        QTest::addColumn<QString>("ausloeser"); // menu item of the main window or button of the print dialog
        QTest::addColumn<QString>("getippt");
        QTest::addColumn<QString>("datei"); // the one file written
        const char *const wahlen[][2] = {{"Datensicherung", "gbk"},
                                         {"UebungenExportieren", "csv"},
                                         {"BitBtnWertungsuebersicht", "pdf"},
                                         {"BitBtnDiskette", "xml"},
                                         {"BitBtnTeamMeldung", "xml"}};
        for (const auto &wahl : wahlen) {
            const QString ausloeser = QString::fromLatin1(wahl[0]);
            for (const VarnoTest::NameMitPunkt &n : VarnoTest::namenMitPunkt(QString::fromLatin1(wahl[1])))
                QTest::newRow(qPrintable(ausloeser + QStringLiteral(": ") + QLatin1String(n.fall)))
                    << ausloeser << n.getippt << n.datei;
        }
    }
    void endung()
    {
        QFETCH(QString, ausloeser);
        QFETCH(QString, getippt);
        QFETCH(QString, datei);
        QVERIFY(fensterLaeuft());
        const QString ablage = ordnerIn(QStringLiteral("Ablage"));
        seams.fileAnswers = QStringList{ablage + QLatin1Char('/') + getippt};
        std::unique_ptr<TFormDrucken> f;
        if (ausloeser.startsWith(QLatin1String("BitBtn"))) {
            f = oeffneDruckdialog();
            QVERIFY(f);
            f->findChild<QPushButton *>(ausloeser)->click();
        } else {
            ausloesen(ausloeser);
        }
        QCOMPARE(seams.callsOf(QStringLiteral("save")).size(), 1);
        QCOMPARE(QDir(ablage).entryList(QDir::Files), QStringList{datei});
        QVERIFY2(QFileInfo(ablage + QLatin1Char('/') + datei).size() > 0, qPrintable(meldungen.join(QLatin1Char('\n'))));
        QVERIFY(!dialoge.contains(QStringLiteral("TFormLoeschAbfrage"))); // a new file: nothing to replace
    }

    // The question about replacing a file is asked once, for the name that is
    // written: typed "x" with "x.csv" there asks about "x.csv".
    void ersetzen_data()
    {
        QTest::addColumn<QString>("getippt");
        QTest::addColumn<int>("antwort");
        QTest::newRow("x, nein") << "x" << int(mrNo);
        QTest::newRow("x, ja") << "x" << int(mrYes);
        QTest::newRow("x.csv, nein") << "x.csv" << int(mrNo);
        QTest::newRow("X.CSV, ja") << "X.CSV" << int(mrYes);
    }
    void ersetzen()
    {
        QFETCH(QString, getippt);
        QFETCH(int, antwort);
        QVERIFY(fensterLaeuft());
        const QString ablage = ordnerIn(QStringLiteral("Ablage"));
        const QString ziel = ablage + QLatin1Char('/') + (getippt == QLatin1String("x") ? QStringLiteral("x.csv") : getippt);
        {
            QFile alt(ziel);
            QVERIFY(alt.open(QIODevice::WriteOnly));
            alt.write("alt");
        }
        frageNachErsetzen(antwort);
        seams.fileAnswers = QStringList{ablage + QLatin1Char('/') + getippt};
        w->UebungenExportieren->trigger();
        QCOMPARE(fragen, QStringList{QStringLiteral("Übung Export-Datei|Die Datei %1 ist bereits vorhanden. Wollen Sie sie ersetzen ?")
                                         .arg(QDir::toNativeSeparators(ziel))});
        QFile f(ziel);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray inhalt = f.readAll();
        if (antwort == mrYes)
            QVERIFY2(inhalt.startsWith("Nr;Text;Punkte\r\n"), inhalt.constData());
        else
            QCOMPARE(inhalt, QByteArray("alt"));
        QCOMPARE(QDir(ablage).entryList(QDir::Files).size(), 1);
    }

    // "Nein" to the question about replacing goes back to the chooser, on
    // the name refused; a second name is the one written, Abbrechen there
    // ends the action writing nothing.
    void ersetzenNein_data()
    {
        QTest::addColumn<QString>("zweite"); // the second answer of the chooser; empty: Abbrechen
        QTest::newRow("another name") << "y";
        QTest::newRow("Abbrechen") << "";
    }
    void ersetzenNein()
    {
        QFETCH(QString, zweite);
        QVERIFY(fensterLaeuft());
        const QString ablage = ordnerIn(QStringLiteral("Ablage"));
        const QString ziel = ablage + QStringLiteral("/x.csv");
        {
            QFile alt(ziel);
            QVERIFY(alt.open(QIODevice::WriteOnly));
            alt.write("alt");
        }
        frageNachErsetzen(mrNo);
        seams.fileAnswers = QStringList{ablage + QStringLiteral("/x"), zweite.isEmpty() ? QString() : ablage + QLatin1Char('/') + zweite};
        w->UebungenExportieren->trigger();
        const auto wahlen = seams.callsOf(QStringLiteral("save"));
        QCOMPARE(wahlen.size(), 2);
        QCOMPARE(wahlen[1].detail.value(0), ziel);
        QCOMPARE(fragen.size(), 1);
        QFile f(ziel);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("alt"));
        if (zweite.isEmpty()) {
            QCOMPARE(QDir(ablage).entryList(QDir::Files), QStringList{QStringLiteral("x.csv")});
        } else {
            QCOMPARE(QDir(ablage).entryList(QDir::Files), (QStringList{QStringLiteral("x.csv"), QStringLiteral("y.csv")}));
            QFile y(ablage + QStringLiteral("/y.csv"));
            QVERIFY(y.open(QIODevice::ReadOnly));
            QVERIFY(y.readAll().startsWith("Nr;Text;Punkte\r\n"));
        }
    }

    // The same with the desktop's own dialog: it opens again on the name
    // refused, in its folder.
    void ersetzenNeinEchterDialog_data()
    {
        QTest::addColumn<QString>("zweite");
        QTest::newRow("another name") << "y";
        QTest::newRow("Abbrechen") << "";
    }
    void ersetzenNeinEchterDialog()
    {
        QFETCH(QString, zweite);
        QVERIFY(fensterLaeuft());
        const QString ablage = ordnerIn(QStringLiteral("Ablage"));
        QFile(ablage + QStringLiteral("/x.csv")).open(QIODevice::WriteOnly);
        frageNachErsetzen(mrNo);

        EchterSpeicherdialog echt;
        echt.onModal = seams.onModal;
        QPointer<QFileDialog> bedient;
        QStringList gezeigt; // folder and name each dialog opened with
        QTimer hand;
        connect(&hand, &QTimer::timeout, this, [&] {
            auto *fd = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!fd || fd == bedient)
                return;
            bedient = fd;
            auto *name = fd->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            gezeigt << QDir(fd->directory()).absolutePath() + QLatin1Char('|') + name->text();
            if (gezeigt.size() == 1) {
                name->setText(QStringLiteral("x"));
                QMetaObject::invokeMethod(fd, "accept", Qt::QueuedConnection);
            } else if (zweite.isEmpty()) {
                QMetaObject::invokeMethod(fd, "reject", Qt::QueuedConnection);
            } else {
                name->setText(zweite);
                QMetaObject::invokeMethod(fd, "accept", Qt::QueuedConnection);
            }
        });
        const QString datei = exportMitEchtemDialog(echt, hand, ablage);
        QCOMPARE(gezeigt.size(), 2);
        QCOMPARE(gezeigt[1], QDir(ablage).absolutePath() + QStringLiteral("|x.csv"));
        QCOMPARE(fragen.size(), 1);
        QCOMPARE(datei, zweite.isEmpty() ? QString() : ablage + QLatin1Char('/') + zweite + QStringLiteral(".csv"));
    }

    // The desktop's own save dialog asks nothing about replacing, or a name
    // typed with its extension would be asked about twice.
    void ersetzenEchterDialog_data()
    {
        QTest::addColumn<QString>("getippt");
        QTest::newRow("x") << "x";
        QTest::newRow("x.csv") << "x.csv";
    }
    void ersetzenEchterDialog()
    {
        QFETCH(QString, getippt);
        QVERIFY(fensterLaeuft()); // the program's question dialog is set
        const QString ablage = ordnerIn(QStringLiteral("Ablage"));
        const QString ziel = ablage + QStringLiteral("/x.csv");
        QFile(ziel).open(QIODevice::WriteOnly);
        frageNachErsetzen(mrYes);

        EchterSpeicherdialog echt;
        echt.onModal = seams.onModal;
        QStringList dialogFragen;
        QPointer<QFileDialog> bedient;
        int gezeigt = 0;
        QTimer hand;
        connect(&hand, &QTimer::timeout, this, [&] {
            QWidget *oben = QApplication::activeModalWidget();
            if (auto *box = qobject_cast<QMessageBox *>(oben)) {
                dialogFragen << box->text();
                box->button(QMessageBox::Yes)->click();
            } else if (auto *fd = qobject_cast<QFileDialog *>(oben); fd && fd != bedient) {
                bedient = fd;
                ++gezeigt;
                fd->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(getippt);
                // What its own button does, once this handler has returned.
                QMetaObject::invokeMethod(fd, "accept", Qt::QueuedConnection);
            }
        });
        const QString datei = exportMitEchtemDialog(echt, hand, ablage);
        QCOMPARE(gezeigt, 1);
        QCOMPARE(datei, ziel);
        QCOMPARE(dialogFragen, QStringList());
        QCOMPARE(fragen.size(), 1);
    }
};

VARNO_TEST_MAIN(TestDateiwahl)
#include "tst_dateiwahl.moc"
