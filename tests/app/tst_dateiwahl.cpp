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

#include <QAction>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QToolButton>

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
        for (const char *xsd : {"kunstradmeldung.xsd", "teammeldung.xsd"})
            QVERIFY(QFile::copy(QStringLiteral(VARNO_SOURCE_DIR "/schemas/") + QLatin1String(xsd),
                                g_Ordner + QLatin1String(xsd)));
        VarnoTest::exec(db(), QStringLiteral("update optionen set meldepfad=''"));
        g_Reportordner = VarnoTest::reportsCopy();
        VarnoTest::exec(db(), QStringLiteral("update or insert into reportversion (name, nummer) values (?, ?) matching (name)"),
                        {QStringLiteral("wertungsuebersicht.fr3"),
                         ReportFile::version(g_Reportordner + QStringLiteral("wertungsuebersicht.fr3"))});
        VarnoTest::exec(db(), QStringLiteral("insert into person (vorname, name, lkz, plz, ort, strasse, telefon, email) "
                                             "values ('Jörn', 'Brakel', 'D', '33034', 'Brakel', 'Am Markt 1', '05272 1', "
                                             "'meldung@example.org')"));
        VarnoTest::exec(db(), QStringLiteral("update allgemein set person_id=(select person_id from person where "
                                             "name='Brakel'), verband=(select lv_id from lv where name_kurz='BAD')"));
        TFormDrucken f;
        QVERIFY(f.OeffneWeboDruck(QStringLiteral("1")));
        f.show();
        f.EWettbewerb->setText(QStringLiteral("Pokal"));
        f.DTPDrucken->setDate(QDate(2030, 9, 12));
        f.ETagOrt->setText(QStringLiteral("Brakel"));
        f.EVeranstalter->setText(QStringLiteral("RV Brakel"));
        f.SBDemarkieren->click();
        f.RGMedium->setItemIndex(2); // "PDF"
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
};

VARNO_TEST_MAIN(TestDateiwahl)
#include "tst_dateiwahl.moc"
