// The update program's window and dialogs offscreen: start-up settings,
// return to the main program, log and news viewers, help, the database
// location and the information dialog.
#include "varnotest.h"

#include "platform/fensterstil.h"
#include "platform/seams.h"
#include "platform/settingsstore.h"
#include "update/updateglobals.h"
#include "update/updatelog.h"
#include "update/varnoupdatedatmod.h"
#include "update/vudatenbank.h"
#include "update/vufehler.h"
#include "update/vninfo.h"
#include "update/vnprotokoll.h"
#include "update/vuupdate.h"

#include <QAction>
#include <QApplication>
#include <QProcess>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTextEdit>

#include <csignal>

using namespace VarnoUpdate;

class TestUpdateDialoge : public QObject
{
    Q_OBJECT
    RecordingSeams seams;
    // The fresh program folder made by init, always ending in "/": formCreate strips that last
    // character for its "%o" rows, and escStartetVarno compares it with the working directory plus
    // "/".
    QString ordner;
    // One entry per error dialog, as "title|message|button text", so a test can compare the whole
    // sequence of messages or only the last one.
    QStringList meldungen;
    // Answers modal dialogs that are not error messages; when null, such dialogs are simply
    // cancelled.
    std::function<int(QDialog *)> weiter; // for dialogs other than messages

    // Resets everything a previous test may have left: recorded calls, collected messages and the
    // fallback answerer. It then installs the seams object by address, so this member must outlive
    // every dialog the test opens.
    void installiere()
    {
        // Assigning a new object, rather than clearing lists one by one, drops every recorded call
        // and queued answer in a single step.
        seams = RecordingSeams();
        meldungen.clear();
        weiter = nullptr;
        // Error dialogs are recorded and cancelled right here. Any other dialog goes to weiter, or
        // is cancelled when weiter is unset. The modal result is returned as an int.
        seams.onModal = [this](QDialog *d) {
            if (auto *f = qobject_cast<TFormFehler *>(d)) {
                meldungen << d->windowTitle() + QLatin1Char('|') + f->LFehler->text() + QLatin1Char('|')
                                 + f->BitBtnAbbrechen->text();
                return int(mrCancel);
            }
            return weiter ? weiter(d) : int(mrCancel);
        };
        // Until cleanup uninstalls it, every modal dialog, process start, URL open and program end
        // requested by the code under test goes through this object instead of the desktop.
        Seams::install(&seams);
    }

private slots:
    void init()
    {
        // Each test gets its own program folder, so settings, logs and files from earlier tests do
        // not carry over.
        ordner = VarnoTest::makeProgramFolder(true, false);
        installiere();
    }
    // Uninstalling keeps a dangling seams pointer from reaching the next test's setup.
    void cleanup() { Seams::install(nullptr); }

    // Start-up from the settings store: values written back, folders,
    // failures that end the program.
    void formCreate_data()
    {
        // "%O" stands for the program folder with its final "/"; "%o" stands for the same folder
        // without it.
        QTest::addColumn<QString>("ordnerWert");     // "%O" = program folder
        QTest::addColumn<QString>("datenbank");
        QTest::addColumn<QString>("modus");
        // "gut" puts a client library file into a scratch folder named as the default instance;
        // "leer" names that folder but leaves it empty; "" clears the setting.
        QTest::addColumn<QString>("firebird");       // "" none, "gut", "leer"
        QTest::addColumn<bool>("startet");
        QTest::addColumn<QString>("meldung");
        QTest::addColumn<QString>("modusDanach");
        QTest::addColumn<QString>("datenbankDanach");

        // The error dialog's title plus the separator; rows that expect no message at all use "".
        const QString m = QStringLiteral("Varno-Update Meldung|");
        // A folder stored without its final "/" is still accepted; the globals checked after
        // start-up carry the slash.
        QTest::newRow("ordner ohne schraegstrich") << "%o" << "%Ovarno.gdb" << "0" << "" << true << "" << "0"
                                                   << "%Ovarno.gdb";
        // An empty mode and an empty database path are written back as local mode "0" and the
        // database file inside the program folder.
        QTest::newRow("modus und datenbank leer") << "%O" << "" << "" << "" << true << "" << "0" << "%Ovarno.gdb";
        // In server mode "1" the path is not checked on this machine, so a nonexistent path still
        // starts and is kept as stored.
        QTest::newRow("server, pfad nicht lokal") << "%O" << "/gibt/es/nicht.gdb" << "1" << "" << true << "" << "1"
                                                  << "/gibt/es/nicht.gdb";
        // In local mode a missing database file ends the program; this row also checks the log
        // line it leaves.
        QTest::newRow("lokale datei fehlt") << "%O" << "%Ofehlt.gdb" << "0" << "" << false
                                            << m + "Datenbankdatei NICHT gefunden !!!|OK" << "0" << "%Ofehlt.gdb";
        QTest::newRow("ordner leer") << "" << "%Ovarno.gdb" << "0" << "" << false
                                     << m + "Varno ist NICHT ordnungsgemäß installiert !!!|OK" << "0" << "%Ovarno.gdb";
        QTest::newRow("client kopiert") << "%O" << "%Ovarno.gdb" << "0" << "gut" << true << "" << "0" << "%Ovarno.gdb";
        // A named but empty client folder ends the start-up with a message instead of a failed
        // connection.
        QTest::newRow("client fehlt") << "%O" << "%Ovarno.gdb" << "0" << "leer" << false
                                      << m + "Firebird-Anbindung nicht vorhanden!!!|OK" << "0" << "%Ovarno.gdb";
    }
    void formCreate()
    {
        QFETCH(QString, ordnerWert);
        QFETCH(QString, datenbank);
        QFETCH(QString, modus);
        QFETCH(QString, firebird);
        QFETCH(bool, startet);
        QFETCH(QString, meldung);
        QFETCH(QString, modusDanach);
        QFETCH(QString, datenbankDanach);
        // For example, with ordner "/t/p/", "%Ovarno.gdb" becomes "/t/p/varno.gdb" and "%o"
        // becomes "/t/p".
        auto ersetze = [this](QString s) {
            return s.replace(QStringLiteral("%O"), ordner).replace(QStringLiteral("%o"), ordner.chopped(1));
        };
        SettingsStore::setValue(QStringLiteral("Ordner"), ersetze(ordnerWert));
        SettingsStore::setValue(QStringLiteral("Datenbank"), ersetze(datenbank));
        SettingsStore::setValue(QStringLiteral("DBModus"), modus);
        SettingsStore::setValue(QStringLiteral("Stil"), QString());
        // One client folder per data row, named from the row's tag with blanks turned into
        // underscores, so a library file from one row is never seen by another.
        const QString fb = VarnoTest::scratchDir() + QStringLiteral("/fb-") + QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_') + QLatin1Char('/');
        QDir().mkpath(fb);
        if (firebird == QLatin1String("gut")) {
            QFile f(fb + QStringLiteral("libfbclient.so.2"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("client");
        }
        // An empty value unsets the default instance, which is the "no client configured" case.
        SettingsStore::setGroupValue(QStringLiteral("Firebird"), QStringLiteral("DefaultInstance"),
                                     firebird.isEmpty() ? QString() : fb);

        TFormVarnoUpdate w;
        QCOMPARE(w.FormCreate(), startet);
        // An end of program is requested exactly when start-up fails, never on success.
        QCOMPARE(seams.endRequested(), !startet);
        QCOMPARE(meldungen.isEmpty() ? QString() : meldungen.last(), meldung);
        QCOMPARE(SettingsStore::value(QStringLiteral("DBModus")), modusDanach);
        QCOMPARE(SettingsStore::value(QStringLiteral("Datenbank")), ersetze(datenbankDanach));
        if (startet) {
            QCOMPARE(g_Ordner, ordner);
            QCOMPARE(g_Reportordner, ordner + QStringLiteral("reports/"));
            // An empty stored style is written back as "Windows" on a successful start.
            QCOMPARE(SettingsStore::value(QStringLiteral("Stil")), QStringLiteral("Windows"));
        }
        // A successful start copies the client library from the default instance into the update
        // folder.
        if (firebird == QLatin1String("gut"))
            QVERIFY(QFile::exists(ordner + QStringLiteral("update/libfbclient.so.2")));
        // Only this row checks the log; its last line must carry the reason, in addition to the
        // dialog text.
        if (QTest::currentDataTag() == QByteArray("lokale datei fehlt")) {
            QFile log(ordner + QStringLiteral("update/varnoupdate.log"));
            QVERIFY(log.open(QIODevice::ReadOnly));
            QVERIFY(log.readAll().trimmed().endsWith("Datenbankdatei aus Registry nicht gefunden !!!"));
        }
        // Clearing the instance afterwards keeps later tests from picking up this row's scratch
        // client.
        SettingsStore::setGroupValue(QStringLiteral("Firebird"), QStringLiteral("DefaultInstance"), QString());
    }

    // The stored window style is applied at start; an unknown one keeps the look.
    void stil_data()
    {
        QTest::addColumn<QString>("gespeichert");
        QTest::addColumn<QString>("aktiv");
        QTest::newRow("Carbon") << "Carbon" << "Carbon";
        QTest::newRow("leer: Windows") << "" << "Windows";
        QTest::newRow("unbekannt") << "Gibt es nicht" << "Sky";
    }
    void stil()
    {
        QFETCH(QString, gespeichert);
        QFETCH(QString, aktiv);
        // Starting from "Sky" lets the "unbekannt" row show that an unknown stored name leaves the
        // current look in place.
        QVERIFY(Fensterstil::Anwenden(QStringLiteral("Sky")));
        SettingsStore::setValue(QStringLiteral("Stil"), gespeichert);
        TFormVarnoUpdate w;
        QVERIFY(w.FormCreate());
        QCOMPARE(Fensterstil::Aktiv(), aktiv);
        // Comparing the window colour against the expected style's palette shows the look was
        // really applied, not only its name recorded.
        QCOMPARE(QApplication::palette().color(QPalette::Window), Fensterstil::Palette(aktiv).color(QPalette::Window));
        // An unknown name stays stored exactly as it was; only an empty one is replaced by
        // "Windows".
        QCOMPARE(SettingsStore::value(QStringLiteral("Stil")), gespeichert.isEmpty() ? QStringLiteral("Windows") : gespeichert);
    }

    // The program ends in order on SIGTERM, SIGINT and SIGHUP, also once it
    // is connected (the database client catches these signals itself).
    void endetAufSignal_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void endetAufSignal()
    {
        QFETCH(int, signal);
        SettingsStore::setValue(QStringLiteral("Stil"), QString());
        // The engine is pointed at this folder for its lock files, so their appearance signals
        // that the child process has connected.
        const QString lock = ordner + QStringLiteral("lock");
        QDir().mkpath(lock);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The child reads this test's settings file, and therefore the same program folder and
        // database.
        env.insert(QStringLiteral("VARNO_REGISTRY"), SettingsStore::filePath());
        env.insert(QStringLiteral("FIREBIRD_LOCK"), lock);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("VARNO_NUR_LOOPBACK"), QStringLiteral("1"));
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(ordner);
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        // The real program is started as a child process, because the signal has to reach a
        // process that is actually running.
        p.start(QStringLiteral(VARNO_BUILD_DIR "/varnoupdate"), {});
        QVERIFY(p.waitForStarted(60000));
        // Connected: the engine has made its lock files.
        QTRY_VERIFY_WITH_TIMEOUT(!QDir(lock).entryList({QStringLiteral("fb_lock_*")}, QDir::Files).isEmpty(), 120000);
        // The child has written "Windows" back to the shared settings, which proves it got through
        // start-up before the signal is sent.
        QCOMPARE(SettingsStore::value(QStringLiteral("Stil")), QStringLiteral("Windows"));
        ::kill(pid_t(p.processId()), signal);
        // If the child is still running after the wait, it is killed and reaped first, so no
        // process outlives the failing check.
        const bool geendet = p.waitForFinished(120000);
        if (!geendet) {
            p.kill();
            p.waitForFinished(-1);
        }
        QVERIFY(geendet);
        // A normal exit with code 0 means the program handled the signal and shut down in order,
        // instead of being terminated by it.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
    }

    void ohneEinstellungenNichtInstalliert()
    {
        // The variable is saved, pointed at a settings file that does not exist, and restored
        // before any check, so a failing QVERIFY cannot leave it changed for later tests.
        const QByteArray alt = qgetenv("VARNO_REGISTRY");
        qputenv("VARNO_REGISTRY", (VarnoTest::scratchDir() + QStringLiteral("/gibtsnicht.ini")).toLocal8Bit());
        TFormVarnoUpdate w;
        const bool ok = w.FormCreate();
        qputenv("VARNO_REGISTRY", alt);
        QVERIFY(!ok);
        QCOMPARE(meldungen, QStringList{"Varno-Update Meldung|Varno ist NICHT ordnungsgemäß installiert !!!|OK"});
        QVERIFY(seams.endRequested());
    }

    // Escape leaves the update window: it starts the main program from the program folder, with
    // that folder as its only argument, and requests the end of this program.
    void escStartetVarno()
    {
        TFormVarnoUpdate w;
        QVERIFY(w.FormCreate());
        TDMVarnoUpdate dm;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Right after start-up, the download status, the progress bar and the counter are all
        // hidden.
        QVERIFY(w.StDownload->isHidden());
        QVERIFY(w.ProgressBarUpdate->isHidden());
        QVERIFY(w.CountLabel->isHidden());
        QVERIFY(meldungen.isEmpty()); // the database answered at activation
        QTest::keyClick(&w, Qt::Key_Escape);
        // The seams record process starts instead of running them, so the call can be inspected
        // here.
        const auto p = seams.callsOf(QStringLiteral("process"));
        QCOMPARE(p.size(), 1);
        QCOMPARE(p[0].what, ordner + QStringLiteral("varno5"));
        QCOMPARE(p[0].detail, QStringList{ordner});
        QVERIFY(seams.endRequested());
        // The working directory is switched to the program folder as well.
        QCOMPARE(QDir::currentPath() + QLatin1Char('/'), ordner);
    }

    void protokollUndNeuerungen()
    {
        TFormVarnoUpdate w;
        QVERIFY(w.FormCreate());
        TDMVarnoUpdate dm;

        // With no log file present, the message gives the full path broken by "\r\n", and the
        // dialog's button reads "Abbrechen".
        QFile::remove(UpdateLogDatei());
        w.BitBtnProtokollClick();
        QCOMPARE(meldungen, QStringList{"Update-Log Meldung|" + ordner + "update/VarnoUpdate.log\r\nNICHT gefunden !!!|Abbrechen"});

        SchreibeUpdateLog(QStringLiteral("Übung 101 eingefügt"));
        QString gezeigt, titel;
        // Captures the text and title of the log viewer, the one dialog this test needs to
        // inspect.
        weiter = [&](QDialog *d) {
            auto *p = qobject_cast<TFormProtokoll *>(d);
            if (p) {
                gezeigt = p->REProtokoll->toPlainText();
                titel = d->windowTitle();
            }
            return int(mrCancel);
        };
        w.BitBtnProtokollClick();
        QVERIFY(gezeigt.contains(QStringLiteral("Übung 101 eingefügt")));
        QCOMPARE(titel, QStringLiteral("Varno-Update Protokoll"));

        // News missing: created empty, shown empty.
        gezeigt = QStringLiteral("x");
        // The news file does not exist beforehand; triggering the viewer creates it empty and
        // shows that empty text, replacing the "x" placed in gezeigt.
        QVERIFY(!QFile::exists(ordner + QStringLiteral("update/varnoneu.txt")));
        w.Neuerungen->trigger();
        QVERIFY(QFile::exists(ordner + QStringLiteral("update/varnoneu.txt")));
        QCOMPARE(gezeigt, QString());
        QCOMPARE(titel, QStringLiteral("Varno - Neuerungen"));
    }

    // The update log is written in UTF-8; one of an older version in
    // windows-1252 is shown as it is and turns into UTF-8 with its next line.
    void updateLogInUtf8()
    {
        TFormVarnoUpdate w;
        QVERIFY(w.FormCreate());
        TDMVarnoUpdate dm;
        const auto inhalt = [] {
            QFile f(UpdateLogDatei());
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        QString gezeigt;
        weiter = [&](QDialog *d) {
            if (auto *p = qobject_cast<TFormProtokoll *>(d))
                gezeigt = p->REProtokoll->toPlainText();
            return int(mrCancel);
        };
        // A fixed clock makes each line's timestamp prefix exact in the comparisons below; the
        // null QDateTime at the end hands time back to the system.
        seams.clock = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7));

        QFile::remove(UpdateLogDatei());
        // One call writes two lines, each with its own timestamp; "Čeština" contains a character
        // that windows-1252 cannot encode.
        SchreibeUpdateLog(QStringList{QStringLiteral("Übung 101 geändert"), QStringLiteral("Čeština")});
        QCOMPARE(inhalt(), QStringLiteral("04.03.2026   05:06:07   Übung 101 geändert\n"
                                          "04.03.2026   05:06:07   Čeština\n").toUtf8());
        w.BitBtnProtokollClick();
        QCOMPARE(gezeigt, QStringLiteral("04.03.2026   05:06:07   Übung 101 geändert\n04.03.2026   05:06:07   Čeština\n"));

        QFile alt(UpdateLogDatei());
        QVERIFY(alt.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // These raw bytes are a line in the single-byte encoding an older version wrote.
        alt.write("01.01.2026   10:00:00   \xdc" "bung 7 gel\xf6scht\n");
        alt.close();
        w.BitBtnProtokollClick();
        QCOMPARE(gezeigt, QStringLiteral("01.01.2026   10:00:00   Übung 7 gelöscht\n"));
        // Appending converts the whole file: the old line is stored again as UTF-8, followed by
        // the new one.
        SchreibeUpdateLog(QStringLiteral("Übung 8 eingefügt"));
        QCOMPARE(inhalt(), QStringLiteral("01.01.2026   10:00:00   Übung 7 gelöscht\n"
                                          "04.03.2026   05:06:07   Übung 8 eingefügt\n").toUtf8());
        w.BitBtnProtokollClick();
        QCOMPARE(gezeigt, QString::fromUtf8(inhalt()));
        seams.clock = QDateTime();
    }

    void hilfe()
    {
        TFormVarnoUpdate w;
        QVERIFY(w.FormCreate());
        TDMVarnoUpdate dm;
        // The menu entry and the button both lead to the help file. Without the PDF, only a
        // message appears; once the file exists, its local URL is opened through the seams and no
        // further message is added.
        w.UpdateHilfe1->trigger();
        const QString pdf = ordner + QStringLiteral("update/varnoupdate.pdf");
        QCOMPARE(meldungen, QStringList{"Update-Hilfe Meldung|" + pdf + " ist NICHT vorhanden !!!|OK"});
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        w.BitBtnHilfe->click();
        const auto u = seams.callsOf(QStringLiteral("url"));
        QCOMPARE(u.size(), 1);
        QCOMPARE(u[0].what, QUrl::fromLocalFile(pdf).toString());
        QCOMPARE(meldungen.size(), 1);

        // No launcher on the system: said, with the full path.
        seams.urlAnswer = false;
        w.BitBtnHilfe->click();
        seams.urlAnswer = true;
        QCOMPARE(seams.callsOf(QStringLiteral("url")).size(), 2);
        QCOMPARE(meldungen.value(1), "Update-Hilfe Meldung|" + pdf
                                         + " kann NICHT geöffnet werden: kein Programm zum Öffnen eingerichtet !!!|OK");
    }

    void datenbankDialog()
    {
        TFormVarnoUpdate w;
        QVERIFY(w.FormCreate());
        TDMVarnoUpdate dm;
        // A preset address, so the test can see that the dialog loads it into its address field.
        g_IPAdresse = QStringLiteral("alt.example");
        const QString langerPfad = ordner + QStringLiteral("ein/sehr/langer/pfad/zur/datenbank/varno.gdb");
        QString titel;
        bool adresseAus = false;
        QString adresseNachEntfernt, adresseNachLokal, ipVorher, dbVorher, dbGewaehlt;
        // The queued answer is the path the file chooser returns when SBDatei is clicked.
        seams.fileAnswers << langerPfad;
        // Drives the dialog the way a user would: it records the initial state, toggles between
        // remote and local, picks the long path, types an address and confirms. Local mode is
        // expected to disable and empty the address field, while remote mode is expected to fill
        // in the loopback address.
        weiter = [&](QDialog *d) {
            auto *f = qobject_cast<TFormDatenbank *>(d);
            if (!f)
                return int(mrCancel);
            titel = d->windowTitle();
            f->show();
            adresseAus = !f->EditIPAdresse->isEnabled();
            ipVorher = f->EditIPAdresse->text();
            dbVorher = f->EditDatenbank->text();
            f->RGDBEntfernt->click();
            adresseNachEntfernt = f->EditIPAdresse->text();
            f->RGDBLokal->click();
            adresseNachLokal = f->EditIPAdresse->text();
            f->RGDBEntfernt->click();
            f->SBDatei->click();
            dbGewaehlt = f->EditDatenbank->text();
            f->EditIPAdresse->clear();
            QTest::keyClicks(f->EditIPAdresse, QStringLiteral("127.0.0.1"));
            // Returning the dialog's own result lets the main window see that it was accepted.
            f->BitBtnOK->click();
            return f->result();
        };
        w.MDatenbank->trigger();
        QCOMPARE(titel, QStringLiteral("Aktuelle Varno-Datenbank"));
        QVERIFY(adresseAus);
        QCOMPARE(ipVorher, QStringLiteral("alt.example"));
        QCOMPARE(dbVorher, ordner + QStringLiteral("varno.gdb"));
        // Typing is limited, the longer chosen path stays whole.
        QCOMPARE(dbGewaehlt, langerPfad);
        QCOMPARE(adresseNachEntfernt, QStringLiteral("127.0.0.1"));
        QCOMPARE(adresseNachLokal, QString());
        // On acceptance the path, the address and remote mode "1" are saved, the user is asked to
        // restart, and the program's end is requested.
        QCOMPARE(SettingsStore::value(QStringLiteral("Datenbank")), langerPfad);
        QCOMPARE(SettingsStore::value(QStringLiteral("IP-Adresse")), QStringLiteral("127.0.0.1"));
        QCOMPARE(SettingsStore::value(QStringLiteral("DBModus")), QStringLiteral("1"));
        QCOMPARE(meldungen, QStringList{"Datenbank - Meldung|Starten sie Varno-Update neu !!!|OK"});
        QVERIFY(seams.endRequested());
    }

    void tippgrenzeDatenbank()
    {
        TFormDatenbank f;
        f.EditDatenbank->clear();
        // Forty typed characters are cut to thirty; a path set through the file chooser is not
        // limited this way, as datenbankDialog shows.
        QTest::keyClicks(f.EditDatenbank, QString(40, QLatin1Char('a')));
        QCOMPARE(f.EditDatenbank->text().size(), 30);
    }

    void infoDialog()
    {
        TFormVarnoUpdate w;
        QVERIFY(w.FormCreate());
        TDMVarnoUpdate dm;
        // Registered in capitals: shown as registered (paths are case-sensitive
        // here), without the last "/".
        SettingsStore::setValue(QStringLiteral("Ordner"), ordner.toUpper());
        QStringList texte;
        weiter = [&](QDialog *d) {
            auto *f = qobject_cast<TFormInfo *>(d);
            if (!f)
                return int(mrCancel);
            f->show();
            // The order of the labels fixes the indices that the checks on texte rely on.
            for (QLabel *l : {f->LInstallationsordner, f->LDatenbank, f->LSpeicher, f->LModul, f->LComputername,
                              f->ProductName})
                texte << l->text();
            f->BitBtnAbbrechen->click();
            return f->result();
        };
        w.Info->trigger();
        QCOMPARE(texte.size(), 6);
        // chopped(1) removes the folder's final "/" from the expected text.
        QCOMPARE(texte[0], QStringLiteral("Installationsordner: ") + ordner.toUpper().chopped(1));
        QCOMPARE(texte[1], QStringLiteral("Firebirdversion: 3"));
        // The storage figure must be a positive whole number of KB with no leading zero.
        QVERIFY2(QRegularExpression(QStringLiteral("^Datenbankspeicher: [1-9]\\d* KB$")).match(texte[2]).hasMatch(),
                 qPrintable(texte[2]));
        QCOMPARE(texte[3], QStringLiteral("Modul: ") + QCoreApplication::applicationFilePath());
        QVERIFY(texte[4].startsWith(QStringLiteral("Computername: ")));
        QCOMPARE(texte[5], QStringLiteral("Update"));
    }
    // The program's own path with capitals and a blank: shown as it is.
    void infoDialogModulAsItIs()
    {
        // If the program's own path already contains capitals, the plain check covers this case;
        // otherwise the helper runs infoDialog again from a folder with mixed case.
        const QString selbst = QCoreApplication::applicationFilePath();
        if (selbst != selbst.toLower())
            return infoDialog();
        QVERIFY(VarnoTest::runFromMixedCaseFolder("infoDialog"));
    }
};

VARNO_TEST_MAIN(TestUpdateDialoge)
#include "tst_updatedialoge.moc"
