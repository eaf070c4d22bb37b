// Administration: database backup and restore, the about box, the log viewer
// and the window style dialog.
#include "varnotest.h"

#include <QScopeGuard>

#include "core/info.h"
#include "core/varnodatmodib.h"
#include "core/vnfehler.h"
#include "core/vnformlog.h"
#include "core/vnsicherung.h"
#include "core/vnwindowssystil.h"
#include "platform/codepage.h"
#include "platform/seams.h"
#include "platform/settingsstore.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStringEncoder>
#include <QTextEdit>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <unistd.h>

namespace {
// The computer's name and its IPv4 addresses but loopback, asked of the
// system here and not through the code the about box uses.
QString rechnername()
{
    // The buffer is one byte longer than the size passed, so the name stays NUL-terminated even
    // when truncated; failure gives an empty string.
    char name[256] = {};
    return gethostname(name, sizeof name - 1) == 0 ? QString::fromLocal8Bit(name) : QString();
}

// Walks the system's interface list, skipping entries without an address or not IPv4; failure to
// get the list gives an empty list.
QStringList ipv4Adressen()
{
    QStringList out;
    ifaddrs *liste = nullptr;
    if (getifaddrs(&liste) != 0)
        return out;
    for (ifaddrs *a = liste; a; a = a->ifa_next) {
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET)
            continue;
        const in_addr adr = reinterpret_cast<sockaddr_in *>(a->ifa_addr)->sin_addr;
        if ((ntohl(adr.s_addr) >> 24) == 127)
            continue;
        char text[INET_ADDRSTRLEN] = {};
        if (inet_ntop(AF_INET, &adr, text, sizeof text))
            out << QString::fromLatin1(text);
    }
    freeifaddrs(liste);
    // Sorted so the comparison with the about box does not depend on the order of interfaces.
    out.sort();
    return out;
}

// Long and found nowhere else, so that a leak of it shows; the embedded engine does not check it.
const char *const kGeheim = "Pruef-Geheimwort-52d0a3";

// One captured error dialog: its window title, its message and the label of its button.
struct Meldung
{
    QString caption;
    QString text;
    QString knopf;
};
}

// Runs backup and restore, the about box, the log viewer and the style dialog against a real
// embedded database, with the recording seams answering file dialogs, modals and the clock.
class TestAdmin : public QObject
{
    Q_OBJECT
    TDMVarnoIB *dm = nullptr;
    RecordingSeams seams;
    QList<Meldung> meldungen;

    // The connection the program itself works with, checked after each action to see whether it
    // stays open.
    QSqlDatabase db() { return DMVarnoIB->IBDBVarno(); }

    // Every TFormFehler is recorded into meldungen and closed with Cancel; other dialogs go to
    // weiter, or are cancelled when none is given. init installs the default, so a test that must
    // answer a question passes its own weiter.
    void fahre(const std::function<int(QDialog *)> &weiter = {})
    {
        seams.onModal = [this, weiter](QDialog *d) -> int {
            if (QString::fromLatin1(d->metaObject()->className()) == QLatin1String("TFormFehler")) {
                auto *f = static_cast<TFormFehler *>(d);
                meldungen.append({d->windowTitle(), f->LFehler->text(), f->BitBtnAbbrechen->text()});
                return mrCancel;
            }
            return weiter ? weiter(d) : int(mrCancel);
        };
    }

    void setzeProbe()
    {
        // A value with an umlaut, so backup and restore are also checked for keeping the character
        // set.
        VarnoTest::exec(db(), QStringLiteral("insert into varnoeinstellungen (name, einstellung) values ('Probe', 'ä-wert')"));
    }

    // Reads the marker row on a separate connection named pruefen; the inner scope destroys that
    // handle before removeDatabase. The restore-over test expects an empty string when the row is
    // gone.
    static QString probeIn(const QString &path)
    {
        QString r;
        {
            QSqlDatabase c = VarnoTest::openEmbedded(path, QStringLiteral("pruefen"));
            r = VarnoTest::scalar(c, QStringLiteral("select einstellung from varnoeinstellungen where name='Probe'")).toString();
            c.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("pruefen"));
        return r;
    }

    static void schreibe(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

private slots:
    // Stores the test password and checks it reads back, so later log checks look for a value that
    // was really in use; the seams are installed before the data module is created.
    void initTestCase()
    {
        SettingsStore::setValue(QStringLiteral("DBPasswort"), QString::fromLatin1(kGeheim));
        QCOMPARE(SettingsStore::dbPassword(), QString::fromLatin1(kGeheim));
        Seams::install(&seams);
        dm = new TDMVarnoIB;
    }

    // Each test starts with no recorded calls, a fixed seam clock, no error messages, a fresh
    // program folder and a new connection.
    void init()
    {
        seams.calls.clear();
        seams.fileAnswers.clear();
        seams.clock = QDateTime(QDate(2026, 1, 18), QTime(10, 0));
        meldungen.clear();
        fahre();
        g_Ordner = VarnoTest::makeProgramFolder(true, false);
        g_Datenbank = g_Ordner + QStringLiteral("varno.gdb");
        g_DBModus = QStringLiteral("0");
        g_IPAdresse.clear();
        g_Reportordner = g_Ordner + QStringLiteral("Reports/");
        QString err;
        QVERIFY2(dm->VerbindeVarno(&err), qPrintable(err));
    }

    // The data module is deleted while the seams are still installed.
    void cleanupTestCase()
    {
        delete dm;
        Seams::install(nullptr);
    }

    // --- backup and restore ---

    void backupThenRestoreIntoNewFile()
    {
        // The answer lacks an extension, so the program's default .gbk is expected on the written
        // file.
        setzeProbe();
        const QString gbk = g_Ordner + QStringLiteral("sicher");
        seams.fileAnswers = {gbk};
        Datensicherung(nullptr);

        // Exactly one save dialog, whose details carry the proposed name with the seam clock's day
        // and the backup file filter.
        const auto saves = seams.callsOf(QStringLiteral("save"));
        QCOMPARE(saves.size(), 1);
        QCOMPARE(saves.first().what, QStringLiteral("Datensicherungs-Datei"));
        QVERIFY2(saves.first().detail.join(QLatin1Char('|')).contains(QLatin1String("VarnoSicherung20260118")),
                 qPrintable(saves.first().detail.join(QLatin1Char('|'))));
        QVERIFY(saves.first().detail.join(QLatin1Char('|')).contains(QLatin1String("Varno-Sicherungsdatei (*.gbk)")));
        QCOMPARE(meldungen.size(), 1);
        QCOMPARE(meldungen[0].caption, QStringLiteral("Datensicherung Meldung"));
        QCOMPARE(meldungen[0].text, QStringLiteral("Datensicherung erfolgreich durchgeführt!!!"));
        QCOMPARE(meldungen[0].knopf, QStringLiteral("OK"));
        QCOMPARE(seams.callsOf(QStringLiteral("modal")).last().farbe, QStringLiteral("#000000")); // a success is no error: black
        QVERIFY(QFileInfo(gbk + QStringLiteral(".gbk")).size() > 0); // default extension
        QVERIFY(db().isOpen()); // the program goes on as before
        QVERIFY(seams.callsOf(QStringLiteral("end")).isEmpty());

        // Restore into a database that does not exist yet.
        const QString neu = g_Ordner + QStringLiteral("neu.gdb");
        // Points the program at a file that does not exist yet.
        g_Datenbank = neu;
        meldungen.clear();
        seams.fileAnswers = {gbk + QStringLiteral(".gbk")};
        Datenruecksicherung(nullptr);
        QCOMPARE(meldungen.size(), 1);
        QCOMPARE(meldungen[0].caption, QStringLiteral("Datenrücksicherung Meldung"));
        QCOMPARE(meldungen[0].text, QStringLiteral("Datenrücksicherung wurde erfolgreich durchgeführt!!!"));
        QCOMPARE(meldungen[0].knopf, QStringLiteral("OK"));
        QCOMPARE(seams.callsOf(QStringLiteral("modal")).last().farbe, QStringLiteral("#000000"));
        // The restore closes the connection and asks the program to end exactly once; the marker
        // with its umlaut must reach the new file.
        QVERIFY(!db().isOpen()); // closed before the service ran
        QVERIFY(seams.endRequested());
        QCOMPARE(probeIn(neu), QStringLiteral("ä-wert"));
        const auto ends = seams.callsOf(QStringLiteral("end"));
        QCOMPARE(ends.size(), 1);
    }

    void restoreOverLiveDatabase()
    {
        // The backup is taken before the marker is inserted, so an empty marker afterwards proves
        // the live file was replaced.
        const QString gbk = g_Ordner + QStringLiteral("leer.gbk");
        seams.fileAnswers = {gbk};
        Datensicherung(nullptr);
        QCOMPARE(meldungen.value(0).text, QStringLiteral("Datensicherung erfolgreich durchgeführt!!!"));
        setzeProbe(); // after the backup: the restore takes it away

        meldungen.clear();
        seams.fileAnswers = {gbk};
        Datenruecksicherung(nullptr);
        QCOMPARE(meldungen.value(0).text, QStringLiteral("Datenrücksicherung wurde erfolgreich durchgeführt!!!"));
        QCOMPARE(probeIn(g_Datenbank), QString());
        // No temporary restore file may remain next to the database.
        QVERIFY(!QFile::exists(g_Datenbank + QStringLiteral(".ruecksicherung.tmp")));
    }

    void failedRestoreKeepsDatabaseAndEnds()
    {
        setzeProbe();
        const QString bad = g_Ordner + QStringLiteral("kaputt.gbk");
        // 50000 identical bytes are not a backup, so the restore service has to fail.
        schreibe(bad, QByteArray(50000, '\x5a'));
        QFile f(g_Datenbank);
        seams.fileAnswers = {bad};
        // Ends are counted before, because a failed restore must still end the program exactly
        // once.
        const int endsBefore = seams.callsOf(QStringLiteral("end")).size();
        Datenruecksicherung(nullptr);
        QCOMPARE(meldungen.size(), 1);
        QCOMPARE(meldungen[0].caption, QStringLiteral("Datenrücksicherung Meldung"));
        // The fixed text first, the service's reason in German below it.
        const QStringList zeilen = meldungen[0].text.split(QLatin1Char('\n'));
        QCOMPARE(zeilen.size(), 2);
        QCOMPARE(zeilen[0], QStringLiteral("Datenrücksicherung konnte NICHT durchgeführt werden!!!"));
        QVERIFY2(zeilen[1].startsWith(QStringLiteral("Die Datenbank meldet einen Fehler")), qPrintable(zeilen[1]));
        QCOMPARE(meldungen[0].knopf, QStringLiteral("Abbrechen"));
        QCOMPARE(seams.callsOf(QStringLiteral("modal")).last().farbe, QStringLiteral("#ff0000"));
        QCOMPARE(seams.callsOf(QStringLiteral("end")).size(), endsBefore + 1);
        // The reason goes to the log, the password nowhere.
        QFile log(g_Ordner + QStringLiteral("varno.log"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray text = log.readAll();
        QVERIFY(text.contains("cksicherung gescheitert"));
        // Reason in the log, and the password from initTestCase nowhere in it.
        QVERIFY2(!text.contains(kGeheim), text.constData());
        // The live database is whole.
        QCOMPARE(probeIn(g_Datenbank), QStringLiteral("ä-wert"));
        QVERIFY(!QFile::exists(g_Datenbank + QStringLiteral(".ruecksicherung.tmp")));
    }

    // A backup that does not fit on its disk in place of a good earlier one:
    // the earlier backup stays byte for byte, the reason stands below the
    // fixed text, and no temporary file is left.
    void backupOnFullDisk()
    {
        const QString gut = g_Ordner + QStringLiteral("gut.gbk");
        seams.fileAnswers = {gut};
        Datensicherung(nullptr);
        QCOMPARE(meldungen.value(0).text, QStringLiteral("Datensicherung erfolgreich durchgeführt!!!"));
        QFile g(gut);
        QVERIFY(g.open(QIODevice::ReadOnly));
        const QByteArray alt = g.readAll();
        g.close();
        QVERIFY(!alt.isEmpty());

        // A file system sized from the good backup in KB plus 512 KB; where mounting is not
        // permitted the test is skipped.
        const QString platte = VarnoTest::kleinePlatte((alt.size() >> 10) + 512);
        if (platte.isEmpty())
            QSKIP("mounting a small file system is not permitted here");
        // Releases the small file system even when a check below returns early.
        const auto weg = qScopeGuard([&] { VarnoTest::lassePlatte(platte); });
        const QString ziel = platte + QStringLiteral("/VarnoSicherung.gbk");
        QVERIFY(QFile::copy(gut, ziel));
        QVERIFY(VarnoTest::fuelleBis(platte, 40 * 1024));
        // The database has grown by 400 KB since.
        VarnoTest::exec(db(), QStringLiteral("execute block as declare i integer = 0; declare t varchar(1000); begin "
                                             "while (i < 400) do begin t = ''; while (char_length(t) < 960) do "
                                             "t = t || uuid_to_char(gen_uuid()); insert into meldetext (reihenfolge, text) "
                                             "values (:i, :t); i = i + 1; end end"));

        meldungen.clear();
        // "Ja" to the question whether to replace it.
        QStringList fragen;
        // Answers Yes to every non-error dialog and records its class; only the replace question
        // is expected.
        fahre([&fragen](QDialog *d) {
            fragen << QString::fromLatin1(d->metaObject()->className());
            return int(mrYes);
        });
        seams.fileAnswers = {ziel};
        Datensicherung(nullptr);
        QCOMPARE(fragen, QStringList{QStringLiteral("TFormLoeschAbfrage")});
        QCOMPARE(meldungen.size(), 1);
        QCOMPARE(meldungen[0].caption, QStringLiteral("Datensicherung Meldung"));
        QCOMPARE(meldungen[0].text, QStringLiteral("Datensicherung konnte NICHT durchgeführt werden!!!\n"
                                                   "Der Datenträger ist voll."));
        QFile z(ziel);
        QVERIFY(z.open(QIODevice::ReadOnly));
        // The earlier backup must be unchanged byte for byte.
        QVERIFY(z.readAll() == alt);
        // Only the old backup and the filler remain, so no temporary file was left behind.
        QCOMPARE(VarnoTest::dateienIn(platte), (QStringList{QStringLiteral("VarnoSicherung.gbk"), QStringLiteral("fueller")}));
        QVERIFY(db().isOpen());
    }

    void failedBackupReported()
    {
        // A target in folders that do not exist makes the backup fail before anything is written.
        seams.fileAnswers = {g_Ordner + QStringLiteral("fehlt/ordner/x.gbk")};
        Datensicherung(nullptr);
        QCOMPARE(meldungen.size(), 1);
        QCOMPARE(meldungen[0].caption, QStringLiteral("Datensicherung Meldung"));
        // The fixed text, the reason below it.
        QCOMPARE(meldungen[0].text, QStringLiteral("Datensicherung konnte NICHT durchgeführt werden!!!\n"
                                                   "Der Ordner %1 ist nicht vorhanden.")
                                        .arg(QDir::toNativeSeparators(g_Ordner + QStringLiteral("fehlt/ordner"))));
        QCOMPARE(meldungen[0].knopf, QStringLiteral("Abbrechen"));
        QCOMPARE(seams.callsOf(QStringLiteral("modal")).last().farbe, QStringLiteral("#ff0000"));
        QVERIFY(db().isOpen());
        // The reason goes to the log, the password nowhere.
        QFile log(g_Ordner + QStringLiteral("varno.log"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray text = log.readAll();
        QVERIFY(text.contains("Datensicherung gescheitert"));
        QVERIFY2(!text.contains(kGeheim), text.constData());
        // The password must not appear in the message shown either.
        QVERIFY(!meldungen[0].text.contains(QLatin1String(kGeheim)));
    }

    void cancelledDialogsChangeNothing()
    {
        const int endsBefore = seams.callsOf(QStringLiteral("end")).size();
        // With no file answer queued, both actions must do nothing: no message, connection open,
        // no end.
        seams.fileAnswers = {};
        Datensicherung(nullptr);
        Datenruecksicherung(nullptr);
        QVERIFY(meldungen.isEmpty());
        QVERIFY(db().isOpen());
        QCOMPARE(seams.callsOf(QStringLiteral("end")).size(), endsBefore);
    }

    // --- about box ---

    void aboutBoxShowsDatabaseInformation()
    {
        g_Programmversion = QStringLiteral("5.0.1.1");
        // Paths are case-sensitive here: shown as they are.
        const QString reportordner = g_Reportordner;
        // The report folder is changed only for construction and show, and put back before the
        // checks so a failing check does not leave it changed.
        g_Reportordner = QStringLiteral("/srv/Verein/Eigene Reports/");
        TAboutBox box;
        box.show();
        g_Reportordner = reportordner;
        QCOMPARE(box.windowTitle(), QStringLiteral("Info"));
        QCOMPARE(box.LServerClientMapping->text(), QStringLiteral("SQL-Dialect Server: 3    Client: 3"));
        QCOMPARE(box.LDatenbank->text(), QStringLiteral("Firebirdversion: 3"));
        // Sizes vary, so only the shape and ODS major version 12 are checked.
        const QRegularExpression speicher(QStringLiteral("^Datenbankspeicher: \\d+ KB - ODS: 12\\.\\d - PgaeSize: \\d+$"));
        QVERIFY2(speicher.match(box.LSpeicher->text()).hasMatch(), qPrintable(box.LSpeicher->text()));
        QCOMPARE(box.Version->text(), QStringLiteral("Version 5.0.1.1"));
        QCOMPARE(box.LEigenerReportOrdner->text(), QStringLiteral("Eigener Reportordner: /srv/Verein/Eigene Reports/"));
        QCOMPARE(box.LInstallationsordner->text(),
                 QStringLiteral("Installationsordner: ") + QCoreApplication::applicationDirPath());
        // The installation folder is shown without a trailing slash, the report folder with one.
        QVERIFY(!box.LInstallationsordner->text().endsWith(QLatin1Char('/')));
        QCOMPARE(box.LReportOrdner->text(), QStringLiteral("Reportordner: ") + QCoreApplication::applicationDirPath()
                                                + QStringLiteral("/reports/"));
        QCOMPARE(box.LModul->text(), QStringLiteral("Modul: ") + QCoreApplication::applicationFilePath());
        QVERIFY(box.LWindowsAufloesung->text().startsWith(QStringLiteral("Bilschirmauflösung: ")));
        QVERIFY(box.LWindowsAufloesung->text().endsWith(QLatin1String(" DPI")));
        QVERIFY(!rechnername().isEmpty());
        QCOMPARE(box.LComputername->text(), QStringLiteral("Computername: ") + rechnername());
        QVERIFY(box.LIP->text().startsWith(QStringLiteral("IP-Adresse: ")));
        // mid(12) skips the twelve characters of "IP-Adresse: "; both sides are sorted because the
        // order of addresses is not fixed.
        QStringList gezeigt = box.LIP->text().mid(12).split(QStringLiteral(", "), Qt::SkipEmptyParts);
        gezeigt.sort();
        QCOMPARE(gezeigt, ipv4Adressen());
        QVERIFY(!HoleIPAdressen().contains(QLatin1String("127.0.0.1")));
        QVERIFY(meldungen.isEmpty());
    }

    // The program's own folder with capitals and a blank: shown as it is.
    void aboutBoxPathsAsTheyAre()
    {
        // If the executable's path already has capitals the check runs directly; otherwise it is
        // rerun from a mixed-case folder.
        const QString selbst = QCoreApplication::applicationFilePath();
        if (selbst != selbst.toLower())
            return aboutBoxShowsDatabaseInformation();
        QVERIFY(VarnoTest::runFromMixedCaseFolder("aboutBoxShowsDatabaseInformation"));
    }

    void aboutBoxWithoutConnectionKeepsTexts()
    {
        // With the connection closed the about box reports one error and keeps its default label
        // texts.
        db().close();
        TAboutBox box;
        box.show();
        QCOMPARE(meldungen.size(), 1);
        QCOMPARE(box.LServerClientMapping->text(), QString());
        QCOMPARE(box.Version->text(), QStringLiteral("Version"));
    }

    // --- log viewer ---

    void logViewerReadsEncodings_data()
    {
        // The same line in four encodings, each ending with CRLF.
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("windows-1252") << CodePage::encode(QStringLiteral("18.01.2026   10:00:00   Prüfung ß €\r\n"));
        QTest::newRow("utf-8 with bom") << QByteArray("\xEF\xBB\xBF") + QStringLiteral("18.01.2026   10:00:00   Prüfung ß €\r\n").toUtf8();
        QTest::newRow("utf-8 without bom") << QStringLiteral("18.01.2026   10:00:00   Prüfung ß €\r\n").toUtf8();
        QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
        QTest::newRow("utf-16 with bom") << QByteArray(utf16(QStringLiteral("18.01.2026   10:00:00   Prüfung ß €\r\n")));
    }
    void logViewerReadsEncodings()
    {
        QFETCH(QByteArray, bytes);
        schreibe(g_Ordner + QStringLiteral("varno.log"), bytes);
        TFormLog f;
        f.LadeDatei(g_Ordner + QStringLiteral("varno.log"));
        QCOMPARE(f.windowTitle(), QStringLiteral("Varno-Log"));
        // Each encoding must decode to the same text, with CRLF turned into LF, in a read-only
        // view.
        QCOMPARE(f.REProtokoll->toPlainText(), QStringLiteral("18.01.2026   10:00:00   Prüfung ß €\n"));
        QVERIFY(f.REProtokoll->isReadOnly());
    }

    void releaseNotesReadWithUmlauts()
    {
        // The release notes we ship are UTF-8 without a byte-order mark.
        const QString text = TFormLog::LeseText(QStringLiteral(VARNO_SOURCE_DIR "/docs/varnoneu.txt"));
        QVERIFY(text.startsWith(QStringLiteral("Varno 5 - Neuerungen")));
        QVERIFY2(text.contains(QStringLiteral("ü")), qPrintable(text.left(400)));
        // "Ã" would appear if UTF-8 bytes were read as a single-byte code page.
        QVERIFY2(!text.contains(QStringLiteral("Ã")), qPrintable(text.left(400)));
    }

    void logViewerReadsWhatSchreibeLogWrites()
    {
        SchreibeLog(QStringLiteral("ä eins"));
        SchreibeLog(QStringLiteral("Ω zwei")); // turns the file into UTF-8
        // Read through the viewer's own reader, which must handle the file after the switch to
        // UTF-8.
        const QString text = TFormLog::LeseText(g_Ordner + QStringLiteral("varno.log"));
        QVERIFY2(text.contains(QStringLiteral("ä eins")) && text.contains(QStringLiteral("Ω zwei")), qPrintable(text));
    }

    void deleteLogFromReleaseNotes()
    {
        schreibe(g_Ordner + QStringLiteral("varno.log"), "alt\r\n");
        schreibe(g_Ordner + QStringLiteral("varnoneu.txt"), "neu\r\n");
        TFormLog f;
        f.setWindowTitle(QStringLiteral("Varno - Neuerungen"));
        // The viewer shows the release notes, yet its menu action deletes the log, not the shown
        // file.
        f.LadeDatei(g_Ordner + QStringLiteral("varnoneu.txt"));
        QCOMPARE(f.PMLogLoeschen->text(), QStringLiteral("Log-Datei Löschen"));
        f.PMLogLoeschen->trigger();
        QCOMPARE(meldungen.size(), 1);
        QCOMPARE(meldungen[0].caption, QStringLiteral("Log - Datei Löschen"));
        QCOMPARE(meldungen[0].text, QStringLiteral("Datei wurde erfolgreich gelöscht !!!"));
        QCOMPARE(seams.callsOf(QStringLiteral("modal")).last().farbe, QStringLiteral("#000000"));
        QVERIFY(QFile::exists(g_Ordner + QStringLiteral("varnoneu.txt")));
        // The log stays as an empty file and the view is cleared.
        QCOMPARE(QFileInfo(g_Ordner + QStringLiteral("varno.log")).size(), 0); // empty log again
        QCOMPARE(f.REProtokoll->toPlainText(), QString());

        // Nothing to delete: the failure, and the text stays.
        QFile::remove(g_Ordner + QStringLiteral("varno.log"));
        f.LadeDatei(g_Ordner + QStringLiteral("varnoneu.txt"));
        meldungen.clear();
        f.PMLogLoeschen->trigger();
        QCOMPARE(meldungen.size(), 1);
        QCOMPARE(meldungen[0].caption, QStringLiteral("Fehler"));
        QCOMPARE(meldungen[0].text, QStringLiteral("Datei konnte NICHT gelöscht werden !!!"));
        QCOMPARE(f.REProtokoll->toPlainText(), QStringLiteral("neu\n"));
    }

    // --- window style ---

    void styleNamesAndPalettes()
    {
        // The names must come sorted case-insensitively, an unknown name is refused, and two
        // palettes must differ.
        const QStringList namen = Fensterstil::Namen();
        QVERIFY(namen.contains(QStringLiteral("Amethyst Kamri")));
        QVERIFY(namen.contains(QStringLiteral("Windows")));
        QStringList sortiert = namen;
        sortiert.sort(Qt::CaseInsensitive);
        QCOMPARE(namen, sortiert);
        QVERIFY(!Fensterstil::Anwenden(QStringLiteral("Gibt es nicht")));
        QVERIFY(Fensterstil::Palette(QStringLiteral("Carbon")).color(QPalette::Window)
                != Fensterstil::Palette(QStringLiteral("Amethyst Kamri")).color(QPalette::Window));
    }

    // OK must store the chosen style, make it active and apply it with the fusion style and its
    // palette.
    void styleOkStoresAndApplies()
    {
        QVERIFY(Fensterstil::Anwenden(QStringLiteral("Amethyst Kamri")));
        SettingsStore::setValue(QStringLiteral("Stil"), QStringLiteral("Amethyst Kamri"));
        TFormWindowsStil d;
        d.show();
        QCOMPARE(d.windowTitle(), QStringLiteral("Windows-Stil"));
        QCOMPARE(d.StAktuell->text(), QStringLiteral("Aktueller Windows-Stil: Amethyst Kamri"));
        QCOMPARE(d.LBStil->currentItem()->text(), QStringLiteral("Amethyst Kamri"));
        d.LBStil->setCurrentItem(d.LBStil->findItems(QStringLiteral("Carbon"), Qt::MatchExactly).first());
        d.BitBtnOK->click();
        QCOMPARE(d.result(), int(mrOk));
        QCOMPARE(SettingsStore::value(QStringLiteral("Stil")), QStringLiteral("Carbon"));
        QCOMPARE(Fensterstil::Aktiv(), QStringLiteral("Carbon"));
        QCOMPARE(QApplication::style()->name().toLower(), QStringLiteral("fusion"));
        QCOMPARE(QApplication::palette().color(QPalette::Window),
                 Fensterstil::Palette(QStringLiteral("Carbon")).color(QPalette::Window));
    }

    // Cancel keeps both the stored and the active style.
    void styleCancelChangesNothing()
    {
        QVERIFY(Fensterstil::Anwenden(QStringLiteral("Sky")));
        SettingsStore::setValue(QStringLiteral("Stil"), QStringLiteral("Sky"));
        TFormWindowsStil d;
        d.show();
        d.LBStil->setCurrentItem(d.LBStil->findItems(QStringLiteral("Luna"), Qt::MatchExactly).first());
        d.BitBtnAbbrechen->click();
        QCOMPARE(d.result(), int(mrCancel));
        QCOMPARE(SettingsStore::value(QStringLiteral("Stil")), QStringLiteral("Sky"));
        QCOMPARE(Fensterstil::Aktiv(), QStringLiteral("Sky"));
    }

    // A double click on the current style only shows a message and keeps the dialog open; one on
    // another style closes it and stores that style.
    void styleDoubleClick()
    {
        QVERIFY(Fensterstil::Anwenden(QStringLiteral("Sky")));
        SettingsStore::setValue(QStringLiteral("Stil"), QStringLiteral("Sky"));
        TFormWindowsStil d;
        d.show();
        QListWidgetItem *sky = d.LBStil->findItems(QStringLiteral("Sky"), Qt::MatchExactly).first();
        emit d.LBStil->itemDoubleClicked(sky);
        QCOMPARE(meldungen.size(), 1);
        QCOMPARE(meldungen[0].caption, QStringLiteral("Windows-Stil   ---   Meldung"));
        QCOMPARE(meldungen[0].text, QStringLiteral("Dies ist bereits der gewählte Stil!!!"));
        QVERIFY(d.isVisible());

        QListWidgetItem *obsidian = d.LBStil->findItems(QStringLiteral("Obsidian"), Qt::MatchExactly).first();
        d.LBStil->setCurrentItem(obsidian);
        emit d.LBStil->itemDoubleClicked(obsidian);
        QVERIFY(!d.isVisible());
        QCOMPARE(SettingsStore::value(QStringLiteral("Stil")), QStringLiteral("Obsidian"));
        QCOMPARE(Fensterstil::Aktiv(), QStringLiteral("Obsidian"));
    }

    void styleComparesWithStoredValue()
    {
        // Nothing stored: the active style is applied and stored all the same.
        QVERIFY(Fensterstil::Anwenden(QStringLiteral("Luna")));
        // An empty stored value, so the dialog starts on the active style and OK stores it.
        SettingsStore::setValue(QStringLiteral("Stil"), QString());
        TFormWindowsStil d;
        d.show();
        QCOMPARE(d.LBStil->currentItem()->text(), QStringLiteral("Luna"));
        d.BitBtnOK->click();
        QCOMPARE(SettingsStore::value(QStringLiteral("Stil")), QStringLiteral("Luna"));
    }
};

// Builds the test executable's main for this class.
VARNO_TEST_MAIN(TestAdmin)
#include "tst_admin.moc"
