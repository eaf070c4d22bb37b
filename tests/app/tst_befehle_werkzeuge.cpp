// The main window's launchers: each opens its dialog and handles its result;
// help files, log viewer, remote maintenance, music and the catalogue export.
#include "app/varno.h"
#include "core/varnodatmodib.h"
#include "core/vnfehler.h"
#include "core/vnformlog.h"
#include "platform/radiogroup.h"
#include "core/vnscrolldbgrid2.h"
#include "platform/codepage.h"
#include "platform/dbbind.h"
#include "platform/seams.h"
#include "platform/settingsstore.h"
#include "hauptfenstertest.h"

#include <QScopeGuard>
#include "varnotest.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QSqlQuery>
#include <QTextEdit>
#include <QToolButton>

// Tests the main window's tool and help commands by triggering its actions and buttons, then
// checking the recorded dialogs, window titles, messages, file prompts, URL launches and
// processes, and the files written into the runtime folder. Before every test, init fixes the
// clock, sets cancel as the default answer to questions, registers dialog answering, connects and
// starts the window; cleanup tears it down. A test steers a dialog's outcome by putting a callback
// into antworten under the dialog's class name. The callback runs while the dialog is open, and
// its return value is the modal result. Recorded dialogs and messages are "head|text" strings,
// which klasse splits.
class TstBefehleWerkzeuge : public HauptfensterTest
{
    Q_OBJECT

    static QString klasse(const QString &eintrag) { return eintrag.section(QLatin1Char('|'), 0, 0); }

private slots:
    // Runs once for the whole class, before any init.
    void initTestCase()
    {
        eigenerLaufzeitordner();
        // A run marked as having no audio output skips starting one, so musikOhneSoundkarte can
        // check the empty device list.
        if (VarnoTest::withoutAudioOutput())
            return;
        QString fehler;
        // If the audio output cannot be started, the reason in fehler becomes the failure text.
        QVERIFY2(VarnoTest::startAudioOutput(&fehler), qPrintable(fehler));
        // The music tests rely on at least one audio output device being listed.
        QVERIFY(!QMediaDevices::audioOutputs().isEmpty());
    }

    void init()
    {
        // This fixed date is what gives the export's suggested file name its 20250604 part.
        nimmAuf(QDateTime(QDate(2025, 6, 4), QTime(9, 7, 33)));
        // Questions are cancelled unless a test sets another answer, as
        // exportAufVollenDatentraeger does with mrYes.
        frageAntwort = mrCancel;
        beantworteDialoge();
        // The window is started only after the database connection succeeds.
        QVERIFY(verbinde());
        QVERIFY(starte());
    }

    void cleanup() { raeumeAuf(); }

    // Each row pairs an action's object name with the class name recorded for the dialog it must
    // open.
    void dialogWirdGezeigt_data()
    {
        QTest::addColumn<QString>("aktion");
        QTest::addColumn<QString>("klasse");
        QTest::newRow("Info") << "Info1" << "TAboutBox";
        QTest::newRow("Reports") << "ReportRegistrierung" << "TFormReports";
        QTest::newRow("Firewall") << "WindowsFirewall" << "TFormWindowsFirewall";
        QTest::newRow("Stil") << "WindowsStil" << "TFormWindowsStil";
        QTest::newRow("Vereinsdaten") << "Vereinsdaten" << "TFormVereinsdaten";
        QTest::newRow("Geschlecht") << "MGeschlecht" << "TFormGeschlecht";
        QTest::newRow("Musik Start") << "MusikStart" << "TFormMusikStart";
        QTest::newRow("Optionen") << "Optionen" << "TFormOptionen";
        QTest::newRow("Disziplinen") << "Disziplinen" << "TFormDisziplinen";
        QTest::newRow("Drucker") << "DruckerEinstellen" << "QPrintDialog";
        QTest::newRow("Zusätzliche Übungen") << "ZusatzUebungen" << "TFormZusatzUebungen";
        QTest::newRow("Versendete Meldungen") << "Meldungen" << "TFormMeldungen";
    }
    // Any row passes only if one dialog opens and the application does not ask to end.
    void dialogWirdGezeigt()
    {
        QFETCH(QString, aktion);
        QFETCH(QString, klasse);
        auto *a = w->findChild<QAction *>(aktion);
        QVERIFY(a);
        a->trigger();
        QCOMPARE(dialoge.size(), 1);
        // The class name is qualified because the local QString klasse from QFETCH hides the
        // static helper.
        QCOMPARE(TstBefehleWerkzeuge::klasse(dialoge.first()), klasse);
        QVERIFY(!seams.endRequested());
    }

    // The SBInfo tool button must lead to the same about box as the Info1 action.
    void infoKnopf()
    {
        w->SBInfo->click();
        QCOMPARE(klasse(dialoge.value(0)), QStringLiteral("TAboutBox"));
    }

    // In both rows the dialog sets sprache to '2' in the database, so the expected value shows
    // whether the window reread its options.
    void optionenOkLiestNeu_data()
    {
        QTest::addColumn<int>("ergebnis");
        QTest::addColumn<QString>("erwartet");
        QTest::newRow("OK") << int(mrOk) << "2";
        QTest::newRow("Abbrechen") << int(mrCancel) << "0";
    }
    // With OK the options query shows "2"; with cancel it still shows the old "0".
    void optionenOkLiestNeu()
    {
        QFETCH(int, ergebnis);
        QFETCH(QString, erwartet);
        // Precondition: the options start with SPRACHE "0".
        QCOMPARE(w->IBQOptionen->wert(0, QStringLiteral("SPRACHE")).toString(), QStringLiteral("0"));
        // The callback captures ergebnis by reference, which works because it runs during
        // trigger() before this function returns.
        antworten[QStringLiteral("TFormOptionen")] = [&](QDialog *) {
            VarnoTest::exec(db(), QStringLiteral("update optionen set sprache='2'"));
            return ergebnis;
        };
        w->Optionen->trigger();
        QCOMPARE(w->IBQOptionen->wert(0, QStringLiteral("SPRACHE")).toString(), erwartet);
    }

    // A discipline inserted while the dialog is open must show up after OK in both the window's
    // list and the data module's IBQDisziWebo.
    void disziplinenLiestListeNeu()
    {
        // The row count is taken before the dialog opens, so the check at the end expects exactly
        // one more row.
        const int vorher = w->IBQDiszi->rowCount();
        antworten[QStringLiteral("TFormDisziplinen")] = [this](QDialog *) {
            VarnoTest::exec(db(), QStringLiteral("insert into disziplin (text, sportlerzahl) values ('Neue Disziplin', 1)"));
            return int(mrOk);
        };
        w->Disziplinen->trigger();
        QCOMPARE(w->IBQDiszi->rowCount(), vorher + 1);
        // finde gives a non-negative result for a found row, so a negative one fails the check.
        QVERIFY(w->IBQDiszi->finde(QStringLiteral("TEXT"), QStringLiteral("Neue Disziplin")) >= 0);
        QVERIFY(DMVarnoIB->IBQDisziWebo->finde(QStringLiteral("TEXT"), QStringLiteral("Neue Disziplin")) >= 0);
    }

    // In both rows the database dialog is shown; only the result differs.
    void datenbankOkBeendet_data()
    {
        QTest::addColumn<int>("ergebnis");
        QTest::newRow("OK") << int(mrOk);
        QTest::newRow("Abbrechen") << int(mrCancel);
    }
    // The dialog is recorded once with its title. The application asks to end only after OK.
    void datenbankOkBeendet()
    {
        QFETCH(int, ergebnis);
        antworten[QStringLiteral("TFormDatenbank")] = [&](QDialog *) { return ergebnis; };
        w->PMDatenbank->trigger();
        QCOMPARE(fenster, QStringList{QStringLiteral("TFormDatenbank|Aktuelle Varno-Datenbank")});
        QCOMPARE(seams.endRequested(), ergebnis == mrOk);
    }

    // No file answers are set, so both file prompts come back without a file.
    void sicherungFragtNachDatei()
    {
        w->Datensicherung->trigger();
        // The save prompt is recorded under the caption "Datensicherungs-Datei".
        QCOMPARE(aufrufe(QStringLiteral("save")), QStringList{QStringLiteral("Datensicherungs-Datei")});
        w->Datenruecksicherung->trigger();
        // The restore asks once for a file to open.
        QCOMPARE(aufrufe(QStringLiteral("open")).size(), 1);
        // Cancelled: the database stays connected.
        QVERIFY(DMVarnoIB->IBDBVarno().isOpen());
    }

    // The farbe column is the colour passed with the modal message; only the remote-maintenance
    // row expects red.
    void meldungenOhneDialog_data()
    {
        QTest::addColumn<QString>("aktion");
        QTest::addColumn<QString>("meldung");
        QTest::addColumn<QString>("farbe"); // red for errors only
        QTest::newRow("Disziplinen Berechnen") << "DisziplinenBerechnen"
                                               << "Disziplinen Berechnen - Meldung|Diese Funktion steht zur Zeit nicht zur Verfügung!"
                                               << "#000000";
        QTest::newRow("Dienste") << "Dienste" << "Windows-Dienste - Meldung|Die Windows-Dienste gibt es auf diesem System nicht!"
                                 << "#000000";
        QTest::newRow("Fernwartung") << "Fernwartung" << "Fernwartung   ---   Meldung|Modul Rustdesk ist NICHT vorhanden!"
                                     << "#ff0000";
    }
    // These actions show one message and must neither start a process nor open a URL.
    void meldungenOhneDialog()
    {
        QFETCH(QString, aktion);
        QFETCH(QString, meldung);
        QFETCH(QString, farbe);
        w->findChild<QAction *>(aktion)->trigger();
        QCOMPARE(meldungen, QStringList{meldung});
        // The colour is read from the first recorded modal call.
        QCOMPARE(seams.callsOf(QStringLiteral("modal")).first().farbe, farbe);
        QVERIFY(seams.callsOf(QStringLiteral("process")).isEmpty());
        QVERIFY(seams.callsOf(QStringLiteral("url")).isEmpty());
    }

    // An empty file named rustdesk in the program folder is enough for remote maintenance to run
    // it instead of showing a message.
    void fernwartungStartet()
    {
        QFile f(ordner + QStringLiteral("rustdesk"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        w->Fernwartung->trigger();
        QCOMPARE(meldungen, QStringList{});
        // The process is started with the full path of that file.
        QCOMPARE(aufrufe(QStringLiteral("process")), QStringList{ordner + QStringLiteral("rustdesk")});
    }

    // starter sets whether opening the file's URL succeeds. vorhanden sets whether the file exists
    // beforehand.
    void hilfedateien_data()
    {
        QTest::addColumn<QString>("aktion");
        QTest::addColumn<QString>("datei");
        QTest::addColumn<bool>("vorhanden");
        QTest::addColumn<bool>("starter"); // the desktop has a launcher (xdg-open)
        QTest::newRow("Hilfe") << "VarnoHilfe" << "varno.pdf" << true << true;
        QTest::newRow("Hilfe fehlt") << "VarnoHilfe" << "varno.pdf" << false << true;
        QTest::newRow("Hilfe ohne Starter") << "VarnoHilfe" << "varno.pdf" << true << false;
        QTest::newRow("Kunstrad") << "Kunstradreglement20221" << "ReglementKunstrad2026.pdf" << true << true;
        QTest::newRow("Kunstrad ohne Starter") << "Kunstradreglement20221" << "ReglementKunstrad2026.pdf" << true << false;
        QTest::newRow("Einrad fehlt") << "Einradreglement20201" << "reglement_einrad_2022.pdf" << false << true;
    }
    // An existing file is always passed on as a URL. Whether a message follows depends only on
    // whether a program opened it; a missing file gives a message and no URL.
    void hilfedateien()
    {
        QFETCH(QString, aktion);
        QFETCH(QString, datei);
        QFETCH(bool, vorhanden);
        QFETCH(bool, starter);
        const QString pfad = ordner + datei;
        // The file is removed first, so one left over from an earlier row cannot count as present.
        QFile::remove(pfad);
        if (vorhanden) {
            QFile f(pfad);
            // Opening for writing creates an empty file, which is closed at the end of the block.
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // seams.urlAnswer decides whether the URL launch reports success.
        seams.urlAnswer = starter;
        w->findChild<QAction *>(aktion)->trigger();
        if (vorhanden) {
            // The URL is the local-file form of the full path.
            QCOMPARE(aufrufe(QStringLiteral("url")), QStringList{QUrl::fromLocalFile(pfad).toString()});
            if (starter)
                QCOMPARE(meldungen, QStringList{});
            else
                QCOMPARE(meldungen, QStringList{QStringLiteral("Hilfe   -   Meldung|") + pfad
                                                + QStringLiteral(" kann NICHT geöffnet werden: kein Programm zum Öffnen"
                                                                 " eingerichtet !!!")});
        } else {
            // With no file, nothing is launched and the one message ends with the path and "ist
            // NICHT vorhanden !!!".
            QVERIFY(aufrufe(QStringLiteral("url")).isEmpty());
            QCOMPARE(meldungen.size(), 1);
            QVERIFY(meldungen.first().endsWith(pfad + QStringLiteral(" ist NICHT vorhanden !!!")));
        }
    }

    // The log and the release notes share one viewer dialog and differ in file name and title.
    void logUndNeuerungen_data()
    {
        QTest::addColumn<QString>("aktion");
        QTest::addColumn<QString>("datei");
        QTest::addColumn<QString>("titel");
        QTest::addColumn<bool>("vorhanden");
        QTest::newRow("Log") << "VarnoLog" << "varno.log" << "Varno-Log" << true;
        QTest::newRow("Log fehlt") << "VarnoLog" << "varno.log" << "Varno-Log" << false;
        QTest::newRow("Neuerungen") << "Neuerungen" << "varnoneu.txt" << "Varno - Neuerungen" << true;
        QTest::newRow("Neuerungen fehlt") << "Neuerungen" << "varnoneu.txt" << "Varno - Neuerungen" << false;
    }
    // The file is written with CRLF line ends. The callback copies the viewer's text while the
    // dialog is still open, because the dialog is gone once trigger() returns.
    void logUndNeuerungen()
    {
        QFETCH(QString, aktion);
        QFETCH(QString, datei);
        QFETCH(QString, titel);
        QFETCH(bool, vorhanden);
        const QString pfad = ordner + datei;
        QFile::remove(pfad);
        if (vorhanden) {
            QFile f(pfad);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("Zeile eins\r\nZeile zwei\r\n");
        }
        QString inhalt;
        antworten[QStringLiteral("TFormLog")] = [&](QDialog *d) {
            inhalt = static_cast<TFormLog *>(d)->REProtokoll->toPlainText();
            return int(mrOk);
        };
        w->findChild<QAction *>(aktion)->trigger();
        // The viewer is recorded once, with the row's title after the '|'.
        QCOMPARE(fenster, QStringList{QStringLiteral("TFormLog|") + titel});
        // The file exists afterwards in both cases, so a missing file is created.
        QVERIFY(QFile::exists(pfad));
        if (vorhanden) {
            QVERIFY(inhalt.contains(QStringLiteral("Zeile eins")));
            QVERIFY(inhalt.contains(QStringLiteral("Zeile zwei")));
        } else {
            QCOMPARE(inhalt.trimmed(), QString());
            // A file that was missing is created empty and shown as empty text.
            QCOMPARE(QFileInfo(pfad).size(), 0);
        }
    }

    void uebungenExportieren()
    {
        // A text with ";" stays unquoted, points keep their decimal comma;
        // exercises of an ended period are left out.
        VarnoTest::exec(db(), QStringLiteral("update uebung set deutsch='Mit; Semikolon ä', punkte='2,7' where nr='1001a' "
                                             "and gueltigbis=?"),
                        {DbBind::date(QDate(2099, 12, 31))});
        // The chosen name has no extension; the file is then read at ziel plus ".csv", so the
        // extension is added.
        const QString ziel = ordner + QStringLiteral("export");
        // This is the answer the save prompt returns instead of asking.
        seams.fileAnswers = QStringList{ziel};
        w->UebungenExportieren->trigger();
        const auto save = seams.callsOf(QStringLiteral("save"));
        QCOMPARE(save.size(), 1);
        QCOMPARE(save.first().what, QStringLiteral("Übung Export-Datei"));
        // The suggested name carries the date set in init.
        QVERIFY(save.first().detail.value(0).endsWith(QStringLiteral("Varnouebungexport20250604.csv")));
        // The second detail of the save call is the filter, which must offer *.csv.
        QVERIFY(save.first().detail.value(1).contains(QStringLiteral("*.csv")));
        QFile f(ziel + QStringLiteral(".csv"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The bytes are decoded with the code page used for the export.
        const QString text = CodePage::decode(f.readAll());
        const QStringList zeilen = text.split(QStringLiteral("\r\n"));
        QCOMPARE(zeilen.first(), QStringLiteral("Nr;Text;Punkte"));
        // The file ends with CRLF, so splitting leaves an empty last piece.
        QCOMPARE(zeilen.last(), QString());
        const int anzahl = VarnoTest::scalar(db(), QStringLiteral("select count(*) from uebung where gueltigbis=?"),
                                             {DbBind::date(QDate(2099, 12, 31))}).toInt();
        QVERIFY(anzahl > 0);
        // Header, one line per current exercise, and the empty tail: for example, 5 exercises give
        // 7 pieces.
        QCOMPARE(zeilen.size(), anzahl + 2);
        // On failure, the first 400 characters of the file are shown.
        QVERIFY2(zeilen.contains(QStringLiteral("1001a;Mit; Semikolon ä;2,7")), qPrintable(text.left(400)));
        QCOMPARE(meldungen, QStringList{});
    }

    // Moving every exercise to 2030-12-31 leaves none valid until 2099-12-31, so only the header
    // is written.
    void exportLeererKatalog()
    {
        VarnoTest::exec(db(), QStringLiteral("update uebung set gueltigbis=?"), {DbBind::date(QDate(2030, 12, 31))});
        // The answer already ends in .csv, and the file is read under that same name, so no second
        // extension is added.
        seams.fileAnswers = QStringList{ordner + QStringLiteral("leer.csv")};
        w->UebungenExportieren->trigger();
        QFile f(ordner + QStringLiteral("leer.csv"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("Nr;Text;Punkte\r\n"));
    }

    // An export that does not fit on its disk in place of an earlier one: the
    // reason is said, the earlier export stays, no part of the new one is left.
    void exportAufVollenDatentraeger()
    {
        // An empty path means no small file system could be mounted, and the test is skipped.
        const QString platte = VarnoTest::kleinePlatte(256);
        if (platte.isEmpty())
            QSKIP("mounting a small file system is not permitted here");
        // The guard releases the mount even when a check below fails and returns early.
        const auto weg = qScopeGuard([&] { VarnoTest::lassePlatte(platte); });
        const QString ziel = platte + QStringLiteral("/export.csv");
        {
            QFile alt(ziel);
            QVERIFY(alt.open(QIODevice::WriteOnly));
            alt.write("alt");
        }
        QVERIFY(VarnoTest::fuelleBis(platte, 0));
        // Questions during this export are answered yes instead of the default cancel.
        frageAntwort = mrYes;
        seams.fileAnswers = QStringList{ziel};
        w->UebungenExportieren->trigger();
        // Only the last message is checked, and it carries the path with native separators.
        QCOMPARE(meldungen.value(meldungen.size() - 1),
                 QStringLiteral("Übungen Exportieren - Meldung|%1 kann NICHT geschrieben werden!!!\nDer Datenträger ist voll.")
                     .arg(QDir::toNativeSeparators(ziel)));
        // Only the earlier export and the filler file remain; nothing is left of the new file.
        QCOMPARE(VarnoTest::dateienIn(platte), (QStringList{QStringLiteral("export.csv"), QStringLiteral("fueller")}));
        QFile alt(ziel);
        QVERIFY(alt.open(QIODevice::ReadOnly));
        QCOMPARE(alt.readAll(), QByteArray("alt"));
    }

    // With no file answer, the save prompt is cancelled and no CSV file appears in the program
    // folder.
    void exportAbgebrochen()
    {
        w->UebungenExportieren->trigger();
        QCOMPARE(seams.callsOf(QStringLiteral("save")).size(), 1);
        QVERIFY(QDir(ordner).entryList({QStringLiteral("*.csv")}).isEmpty());
    }

    // The sheet's music goes into the program folder and to the player of the system.
    void musikAbspielen()
    {
        // This is the sound the second sheet carries, compared byte for byte at the end.
        const QByteArray musik = VarnoTest::wavTone(300);
        // The sheet 'Ohne' has no music and 'Takt' has the tone, which gives one case of each.
        VarnoTest::exec(db(), QStringLiteral("insert into wertungsbogen (weboname, diszi_id, aktuell, musik) values ('Ohne', -1, '1', NULL)"));
        VarnoTest::exec(db(), QStringLiteral("insert into wertungsbogen (weboname, diszi_id, aktuell, musik) values ('Takt', -1, '1', ?)"),
                        {musik});
        w->RGStarterClick();
        // After selecting starters, the current sheet is 'Ohne', so the first press finds no
        // music.
        QCOMPARE(w->WeboWert(QStringLiteral("WEBONAME")).toString(), QStringLiteral("Ohne"));
        // This calls the click handler directly.
        w->SBMusikClick();
        QCOMPARE(meldungen, QStringList{QStringLiteral("Musik-Meldung|Zu diesem Starter ist keine Musik vorhanden!!!")});
        QVERIFY(aufrufe(QStringLiteral("url")).isEmpty());

        meldungen.clear();
        // Selecting the second row moves to 'Takt', which has music.
        w->DBGridWebo->setCurrentIndex(w->IBQWeboAuswahl->index(1, 1));
        QVERIFY(w->SBMusik->isEnabled());
        w->SBMusik->click();
        // Playable music gives no message.
        QCOMPARE(meldungen, QStringList());
        const QStringList urls = aufrufe(QStringLiteral("url"));
        QCOMPARE(urls.size(), 1);
        // The launched URL is turned back into the local file that was handed to the system
        // player.
        const QString datei = QUrl(urls.first()).toLocalFile();
        QVERIFY2(datei.startsWith(ordner), qPrintable(datei));
        QFile f(datei);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The written file holds the stored bytes unchanged.
        QCOMPARE(f.readAll(), musik);
    }

    // Without a sound output the button says so and hands nothing on.
    void musikOhneSoundkarte()
    {
        // With audio present, this test reruns itself in a run without audio output, and that
        // run's result decides it.
        if (!VarnoTest::withoutAudioOutput()) {
            QVERIFY(VarnoTest::runWithoutAudioOutput("musikOhneSoundkarte"));
            return;
        }
        // In that run, the empty device list is the precondition for the message.
        QVERIFY(QMediaDevices::audioOutputs().isEmpty());
        VarnoTest::exec(db(), QStringLiteral("insert into wertungsbogen (weboname, diszi_id, aktuell, musik) values ('Takt', -1, '1', ?)"),
                        {VarnoTest::wavTone(300)});
        w->RGStarterClick();
        // Even without a sound output, the button is enabled because the sheet has music; the
        // check happens on click.
        QVERIFY(w->SBMusik->isEnabled());
        w->SBMusik->click();
        QCOMPARE(meldungen, QStringList{QStringLiteral("Sound Abspielen - Meldung|Keine Soundkarte aktiv!")});
        QVERIFY(aufrufe(QStringLiteral("url")).isEmpty());
    }
};

VARNO_TEST_MAIN(TstBefehleWerkzeuge)
#include "tst_befehle_werkzeuge.moc"
