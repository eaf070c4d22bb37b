// Start-up of the main window: installation settings, database opening,
// version gate, activation, lists and command states.
#include "app/varno.h"
#include "core/kerndaten.h"
#include "core/varnodatmodib.h"
#include "core/vndatenbank.h"
#include "core/vnloeschabfrage.h"
#include "core/vnlookup.h"
#include "platform/radiogroup.h"
#include "core/vnscrolldbgrid2.h"
#include "platform/codepage.h"
#include "platform/seams.h"
#include "platform/fileversion.h"
#include "platform/settingsstore.h"
#include "platform/updatejournal.h"
#include "hauptfenstertest.h"
#include "update/updatelauf.h"
#include "updatekind.h"
#include "varnotest.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QSqlQuery>
#include <QStyledItemDelegate>
#include <QTcpServer>
#include <QTimer>
#include <QToolButton>

// Drives the main window and the update program against a real installation; w holds the window,
// dm the data module, and seams records dialogs, started processes and end requests and answers
// modal dialogs through onModal.
class TstHauptfenster : public HauptfensterTest
{
    Q_OBJECT

    QSqlDatabase pruefDb()
    {
        // A separate connection named "pruef" to the installation's database, so checks see only
        // what the window committed; cleanup closes it if it is left open.
        return VarnoTest::openEmbedded(ordner + QStringLiteral("varno.gdb"), QStringLiteral("pruef"));
    }

    // --- update runs in processes of their own, the main program between them ---

    QString updateOrdner() const { return ordner + QStringLiteral("update/"); }
    void schreibeAnweisungen(const QString &text)
    {
        // Truncate makes each package replace the one before it completely.
        QFile f(updateOrdner() + QStringLiteral("varno.txt"));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    }
    // Rows of the test's table and the rows of the failing line's table
    // ("-" while it is missing), the database version, the journal's lines.
    QString updateStand()
    {
        // The result has four parts joined by '|', for example
        // "danach,vorher|-|<version>|1,3,4,5": sorted names in zeilen, names in spaeter, highest
        // database version, sorted journal line numbers.
        QSqlDatabase db = pruefDb();
        const QString zeilen =
            VarnoTest::scalar(db, QStringLiteral("select list(name) from (select name from zeilen order by name)"))
                .toString();
        // Looked up in the engine's relation list first, because selecting from a missing table
        // would fail instead of giving "-".
        const bool da = VarnoTest::scalar(db, QStringLiteral("select count(*) from rdb$relations where "
                                                             "rdb$relation_name = 'SPAETER'")).toInt() > 0;
        const QString spaeter =
            da ? VarnoTest::scalar(db, QStringLiteral("select list(name) from spaeter")).toString() : QStringLiteral("-");
        // With no journal rows list() yields null, which reads as an empty string, so a finished
        // run ends the result with a bare '|'.
        const QString journal =
            VarnoTest::scalar(db, QStringLiteral("select list(zeile) from (select zeile from varnoupdatejournal "
                                                 "order by zeile)")).toString();
        const QString datenbank =
            VarnoTest::scalar(db, QStringLiteral("select max(datenbank) from softwareversion")).toString();
        // Closed before returning, so each call leaves no open check connection behind.
        db.close();
        return QStringList{zeilen, spaeter, datenbank, journal}.join(QLatin1Char('|'));
    }
    // Run nr's part of the update log (a run's part begins with "Update gestartet !!!").
    QStringList updateLog(int nr)
    {
        QFile f(updateOrdner() + QStringLiteral("varnoupdate.log"));
        if (!f.open(QIODevice::ReadOnly))
            return QStringList();
        // The text before the first marker is part 0, so run 1 is part 1; a run that is not in the
        // log gives one empty line, a missing log an empty list.
        const QStringList teile = QString::fromUtf8(f.readAll()).split(QStringLiteral("Update gestartet !!!"));
        return teile.value(nr).split(QLatin1Char('\n'));
    }
    // The main program starts; answers its questions with antwort and
    // returns their texts, whether it started the update program and
    // whether it ended.
    QStringList hauptprogramm(int antwort)
    {
        // Each simulated start uses the same fixed moment as init.
        nimmAuf(QDateTime(QDate(2026, 3, 4), QTime(9, 7, 33)));
        QStringList texte;
        // Only the finishing or update question is answered with antwort and its label text kept;
        // every other dialog is cancelled.
        seams.onModal = [&](QDialog *d) {
            if (QLatin1String(d->metaObject()->className()) == QLatin1String("TFormLoeschAbfrage")) {
                texte << d->findChild<QLabel *>(QStringLiteral("LLoeschAbfrage"))->text();
                return antwort;
            }
            return int(mrCancel);
        };
        starteFenster();
        w->FormActivate();
        // Only the first started process is reported, by its program path.
        const auto starts = seams.callsOf(QStringLiteral("process"));
        texte << QStringLiteral("gestartet: ") + (starts.isEmpty() ? QStringLiteral("nichts") : starts.first().what)
              << QStringLiteral("beendet: ") + (seams.endRequested() ? QStringLiteral("ja") : QStringLiteral("nein"));
        // Window and data module are dropped, so the next simulated start, like a new program
        // start, inherits nothing from this one.
        w.reset();
        dm.reset();
        return texte;
    }
    // The main program's offer to finish an unfinished update, the database at version.
    static QString offerte(const QString &version)
    {
        // The question expected while an unfinished run is open and the database reports the given
        // version; "\n\r" separates its lines as in the program's message.
        return QStringLiteral("Varno-Version ist ") + QStringLiteral(VARNO_FILE_VERSION)
               + QStringLiteral(" Datenbank-Version ist ") + version
               + QStringLiteral("\n\rEin Update wurde NICHT beendet.\n\rWollen Sie das Update jetzt abschließen?");
    }

private slots:
    void initTestCase() { eigenerLaufzeitordner(); }

    void init() { nimmAuf(QDateTime(QDate(2026, 3, 4), QTime(9, 7, 33))); }

    // database(name, false) fetches the check connection without opening it, only to close it.
    void cleanup()
    {
        w.reset();
        if (QSqlDatabase::contains(QStringLiteral("pruef")))
            QSqlDatabase::database(QStringLiteral("pruef"), false).close();
        raeumeAuf();
    }

    // --- installation settings ---

    void ordnerNormalisiert_data()
    {
        QTest::addColumn<QString>("gespeichert");
        QTest::addColumn<QString>("erwartet");
        QTest::newRow("ohne Trenner") << "/opt/varno" << "/opt/varno/";
        QTest::newRow("ein Trenner") << "/opt/varno/" << "/opt/varno/";
        QTest::newRow("mehrere Trenner") << "/opt/varno///" << "/opt/varno/";
        // The escaped source string holds two backslashes, both taken as separators.
        QTest::newRow("Windows-Trenner") << "/opt/varno\\\\" << "/opt/varno/";
        // A value of separators only leaves the root "/".
        QTest::newRow("nur Trenner") << "///" << "/";
        QTest::newRow("leer") << "" << "/prog/start/";
    }
    void ordnerNormalisiert()
    {
        QFETCH(QString, gespeichert);
        QFETCH(QString, erwartet);
        // LeseInstallation must also write the normalised folder back, so the stored value equals
        // the global one.
        SettingsStore::setValue(QStringLiteral("Ordner"), gespeichert);
        QVERIFY(LeseInstallation(QStringLiteral("/prog/start/")));
        QCOMPARE(g_Ordner, erwartet);
        QCOMPARE(SettingsStore::value(QStringLiteral("Ordner")), erwartet);
    }

    void leereInstallationBekommtVorgaben()
    {
        // VARNO_REGISTRY points the settings store at a fresh file; the old value is put back
        // before any check, so a failing check cannot leave it changed.
        const QString ini = VarnoTest::scratchDir() + QStringLiteral("/leer.ini");
        const QByteArray alt = qgetenv("VARNO_REGISTRY");
        qputenv("VARNO_REGISTRY", ini.toLocal8Bit());
        QString install;
        // Preset so that clearing it shows an installation without IP-Adresse empties the global
        // value.
        g_IPAdresse = QStringLiteral("alt");
        const bool ok = LeseInstallation(QStringLiteral("/prog/varno/"), &install);
        // Read through QSettings directly; the entries sit under group 5.
        QSettings s(ini, QSettings::IniFormat);
        qputenv("VARNO_REGISTRY", alt);
        QVERIFY(ok);
        QCOMPARE(s.value(QStringLiteral("5/Stil")).toString(), QStringLiteral("Amethyst Kamri"));
        QCOMPARE(s.value(QStringLiteral("5/Ordner")).toString(), QStringLiteral("/prog/varno/"));
        // The defaults derive from the start folder: reports below it, the database file varno.gdb
        // in it, local mode "0", no database software installed.
        QCOMPARE(s.value(QStringLiteral("5/Reports")).toString(), QStringLiteral("/prog/varno/reports/"));
        QCOMPARE(s.value(QStringLiteral("5/DBSoftInstall")).toString(), QStringLiteral("nein"));
        QCOMPARE(s.value(QStringLiteral("5/DBModus")).toString(), QStringLiteral("0"));
        QCOMPARE(s.value(QStringLiteral("5/Datenbank")).toString(), QStringLiteral("/prog/varno/varno.gdb"));
        QVERIFY(!s.contains(QStringLiteral("5/IP-Adresse")));
        QCOMPARE(install, QStringLiteral("nein"));
        QCOMPARE(g_DBModus, QStringLiteral("0"));
        QCOMPARE(g_IPAdresse, QString());
    }

    void unbrauchbarerSpeicherLiestNichts()
    {
        // The settings file's folder is a file: the key cannot be opened.
        const QString datei = VarnoTest::scratchDir() + QStringLiteral("/keinordner");
        // A plain file where the settings folder would be, so the store cannot create Varno.ini
        // below it.
        QFile f(datei);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        const QByteArray alt = qgetenv("VARNO_REGISTRY");
        qputenv("VARNO_REGISTRY", (datei + QStringLiteral("/Varno.ini")).toLocal8Bit());
        // Cleared first, so an empty value afterwards shows nothing was read.
        g_Ordner.clear();
        const bool ok = LeseInstallation(QStringLiteral("/prog/varno/"));
        qputenv("VARNO_REGISTRY", alt);
        QVERIFY(!ok);
        QCOMPARE(g_Ordner, QString());
    }

    void layoutFuerBildschirm()
    {
        // Static layout helpers, checked without a window; each result for the given sizes is
        // fixed here.
        QCOMPARE(TFormVarno50::SpeedButton1Breite(1280), 274);
        QCOMPARE(TFormVarno50::LayoutLinks(1280, 620), 748);
        QCOMPARE(TFormVarno50::LayoutOben(1024, 24), 152);
        QCOMPARE(TFormVarno50::LayoutLinks(1024, 120), 120);
    }

    // --- opening the database ---

    void datenbankNichtGeoeffnet_data()
    {
        // fall selects how the database is made unreachable; titel is the one dialog title
        // expected for it.
        QTest::addColumn<QString>("fall");
        QTest::addColumn<QString>("titel");
        QTest::newRow("Datei fehlt") << "fehlt" << "Datenbank-Datei NICHT gefunden!!!";
        QTest::newRow("Datei kaputt") << "kaputt" << "Datenbank NICHT geöffnet!!!";
        QTest::newRow("Server aus") << "server-aus" << "Datenbank NICHT geöffnet!!!";
        QTest::newRow("Server nicht Loopback") << "server-fremd" << "Datenbank NICHT geöffnet!!!";
        QTest::newRow("Datei fehlt auf dem Server") << "server-datei" << "Datenbank NICHT geöffnet!!!";
    }
    void datenbankNichtGeoeffnet()
    {
        QFETCH(QString, fall);
        QFETCH(QString, titel);
        neueInstallation();
        if (fall == QLatin1String("fehlt")) {
            SettingsStore::setValue(QStringLiteral("Datenbank"), ordner + QStringLiteral("gibtsnicht.gdb"));
        } else if (fall == QLatin1String("kaputt")) {
            QFile f(ordner + QStringLiteral("kaputt.gdb"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            // 64 KiB of 'x' make a file that exists but is no database, so opening fails after the
            // file check.
            f.write(QByteArray(65536, 'x'));
            f.close();
            SettingsStore::setValue(QStringLiteral("Datenbank"), f.fileName());
        } else if (fall == QLatin1String("server-datei")) {
            // Runs only when VARNO_TEST_FBSERVER names a server; its address comes as host:port
            // and is stored as host/port.
            const QString server = VarnoTest::serverAddress();
            if (server.isEmpty())
                QSKIP("kein Firebird-Server (VARNO_TEST_FBSERVER)");
            SettingsStore::setValue(QStringLiteral("DBModus"), QStringLiteral("1"));
            SettingsStore::setValue(QStringLiteral("IP-Adresse"), server.section(QLatin1Char(':'), 0, 0) + QLatin1Char('/')
                                                                      + server.section(QLatin1Char(':'), 1));
            SettingsStore::setValue(QStringLiteral("Datenbank"), ordner + QStringLiteral("gibtsnicht.gdb"));
        } else {
            // A port is bound on loopback and released at the end of the block, so nothing listens
            // on it when the window connects.
            int port = 0;
            {
                QTcpServer frei;
                QVERIFY(frei.listen(QHostAddress::LocalHost));
                port = frei.serverPort();
            }
            SettingsStore::setValue(QStringLiteral("DBModus"), QStringLiteral("1"));
            // server-aus points at that silent loopback port; the other row uses an address that
            // is not loopback.
            SettingsStore::setValue(QStringLiteral("IP-Adresse"), fall == QLatin1String("server-aus")
                                                                      ? QStringLiteral("127.0.0.1/%1").arg(port)
                                                                      : QStringLiteral("192.0.2.7"));
        }
        QStringList gesehen;
        QString grund;
        // Every modal dialog is recorded as class|title; for the database dialog the reason label
        // is read only if it is visible, otherwise the reason stays empty.
        seams.onModal = [&](QDialog *d) {
            gesehen << QString::fromLatin1(d->metaObject()->className()) + QLatin1Char('|') + d->windowTitle();
            if (auto *db = qobject_cast<TFormDatenbank *>(d))
                grund = db->LGrund->isVisibleTo(db) ? db->LGrund->text() : QString();
            return int(mrCancel);
        };
        // Removed first, so the log holds only this start's lines.
        QFile::remove(g_Ordner + QStringLiteral("varno.log"));
        starteFenster();
        w->FormActivate();
        // Exactly one dialog may appear: the database dialog with the row's title.
        QCOMPARE(gesehen, QStringList{QStringLiteral("TFormDatenbank|") + titel});
        // The engine's reason shows under the message and goes to the log.
        // A missing file is named, locally and on the server.
        QFile log(g_Ordner + QStringLiteral("varno.log"));
        // Only a missing file has a fixed text; it names the full path and, on the server, also
        // the IP-Adresse setting.
        if (fall == QLatin1String("fehlt"))
            QCOMPARE(grund, QStringLiteral("Die Datenbankdatei %1gibtsnicht.gdb wurde nicht gefunden.").arg(ordner));
        else if (fall == QLatin1String("server-datei"))
            QCOMPARE(grund, QStringLiteral("Die Datenbankdatei %1gibtsnicht.gdb wurde auf dem Datenbankserver %2 nicht gefunden.")
                                .arg(ordner, SettingsStore::value(QStringLiteral("IP-Adresse"))));
        // Every row needs a reason longer than five characters.
        QVERIFY2(grund.size() > 5, qPrintable(grund));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString zeilen = QString::fromUtf8(log.readAll());
        // The log line is the title, a space and the reason with its whitespace collapsed by
        // simplified().
        QVERIFY2(zeilen.contains(titel + QStringLiteral(" ") + grund.simplified()), qPrintable(zeilen));
        // The program is asked to end after the message.
        QVERIFY(seams.endRequested());
        // The start ends without sending an echo or creating the vnmel folder.
        QCOMPARE(anzahl(QStringLiteral("echo")), 0);
        QVERIFY(!QDir(ordner + QStringLiteral("vnmel")).exists());
        // Nothing was stamped.
        if (fall != QLatin1String("kaputt") && fall != QLatin1String("fehlt")) {
            // Skipped for the broken and the missing file, which give the check connection no
            // database to read.
            QSqlDatabase db = pruefDb();
            QVERIFY(VarnoTest::scalar(db, QStringLiteral("select version from softwareversion where application='varno'")).isNull());
        }
    }

    void serverModus()
    {
        const QString server = VarnoTest::serverAddress();
        if (server.isEmpty())
            QSKIP("kein Firebird-Server (VARNO_TEST_FBSERVER)");
        neueInstallation();
        const QString host = server.section(QLatin1Char(':'), 0, 0);
        const QString port = server.section(QLatin1Char(':'), 1);
        SettingsStore::setValue(QStringLiteral("DBModus"), QStringLiteral("1"));
        // Without a port the setting holds the host alone.
        SettingsStore::setValue(QStringLiteral("IP-Adresse"), port.isEmpty() ? host : host + QLatin1Char('/') + port);
        starteFenster();
        w->FormActivate();
        // No dialog and no end request: the start went through on the server.
        QVERIFY(!seams.endRequested());
        QCOMPARE(anzahl(QStringLiteral("modal")), 0);
        // Read through the window's own connection to the server database.
        QSqlQuery q(DMVarnoIB->IBDBVarno());
        QVERIFY(q.exec(QStringLiteral("select version, zeit from softwareversion where application='varno'")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral(VARNO_FILE_VERSION));
        // zeit is stored as hh:mm: the fixed start 09:07:33 becomes "09:07".
        QCOMPARE(q.value(1).toString(), QStringLiteral("09:07"));
    }

    // --- version gate ---

    void versionGleichStempelt()
    {
        neueInstallation();
        starteFenster();
        w->FormActivate();
        QVERIFY(!seams.endRequested());
        QCOMPARE(anzahl(QStringLiteral("modal")), 0);
        QSqlDatabase db = pruefDb();
        QSqlQuery q(db);
        // With equal versions the start stamps the program version, the fixed clock's date, its
        // time without seconds, and the database version the program expects.
        QVERIFY(q.exec(QStringLiteral("select version, datum, zeit, datenbank from softwareversion where application='varno'")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral(VARNO_FILE_VERSION));
        QCOMPARE(q.value(1).toDate(), QDate(2026, 3, 4));
        QCOMPARE(q.value(2).toString(), QStringLiteral("09:07"));
        QCOMPARE(q.value(3).toString(), QStringLiteral(VARNO_DB_VERSION));
        // The start also creates the update and vnmel folders below the installation.
        QVERIFY(QDir(ordner + QStringLiteral("update")).exists());
        QVERIFY(QDir(ordner + QStringLiteral("vnmel")).exists());
        QCOMPARE(g_Uebungsversion, QStringLiteral("2008"));
        // The starter choice begins at its first item and the data module at current sheets, "1".
        QCOMPARE(w->RGStarter->itemIndex(), 0);
        QCOMPARE(DMVarnoIB->Aktuell, QStringLiteral("1"));
    }

    // The start-up reads and writes in one transaction: each further one
    // writes the database header and a transaction page, each a wait for the
    // disk. Counted on a connection of its own; its transaction is the one
    // that reads the number afterwards.
    void startInEinerTransaktion()
    {
        neueInstallation();
        {
            // Sheets in the list, their starters read for the first row; the
            // index statistics already measured, as after the first start.
            QSqlDatabase db = pruefDb();
            // One sheet, so the start has a first row whose starters it reads.
            VarnoTest::exec(db, QStringLiteral("insert into wertungsbogen (weboname, aktuell, jahr, aufgestellt, diszi_id) "
                                               "values ('Anna', '1', date '2026-01-01', '0,00', -1)"));
            // The statistics are computed beforehand, so the start meets a database as after its
            // first run.
            QVERIFY(!Kerndaten::BerechneStatistik(db).vorhanden());
            db.close();
        }
        // Each call opens and closes a connection of its own; the transaction in which it reads
        // the counter is itself counted.
        const auto naechste = [this] {
            QSqlDatabase db = pruefDb();
            const qint64 n = VarnoTest::scalar(db, QStringLiteral("select mon$next_transaction from mon$database")).toLongLong();
            db.close();
            return n;
        };
        // Read before the start; afterwards the counter has moved by the start's one transaction
        // plus the second call's reading one, which gives the 2 checked below.
        const qint64 vorher = naechste();
        starteFenster();
        w->FormActivate();
        QVERIFY(!seams.endRequested());
        // The one current sheet is in the list.
        QCOMPARE(w->IBQWeboAuswahl->rowCount(), 1);
        QCOMPARE(g_Uebungsversion, QStringLiteral("2008"));
        // One for the start-up, one for the reading connection of the check.
        QCOMPARE(naechste() - vorher, qint64(2));
        // Committed: the connection is free for the next one.
        QVERIFY(db().transaction());
        // The rollback ends the probe transaction the check just opened.
        db().rollback();
    }

    // A database from before entry readings had keys: the start brings its
    // staging tables to the keyed form and keeps the rows they hold.
    void einlesetabellenBeimStart()
    {
        neueInstallation();
        {
            QSqlDatabase db = pruefDb();
            // Column gelesen and sequence GEN_M_LESUNG are dropped to give the staging table its
            // older form; the row put in afterwards must survive the conversion.
            VarnoTest::exec(db, QStringLiteral("alter table m_webo_person drop gelesen"));
            VarnoTest::exec(db, QStringLiteral("drop sequence GEN_M_LESUNG"));
            VarnoTest::exec(db, QStringLiteral("insert into m_webo_person (webo_id, name) values (3, 'Vorher')"));
            db.close();
        }
        starteFenster();
        w->FormActivate();
        QVERIFY(!seams.endRequested());
        QSqlDatabase db = pruefDb();
        // After the start the column exists again, and at 550 the sequence, exactly once each.
        QCOMPARE(VarnoTest::scalar(db, QStringLiteral("select count(*) from rdb$relation_fields where "
                                                      "rdb$relation_name='M_WEBO_PERSON' and rdb$field_name='GELESEN'"))
                     .toInt(),
                 1);
        QCOMPARE(VarnoTest::scalar(db, QStringLiteral("select count(*) from rdb$generators where "
                                                      "rdb$generator_name='GEN_M_LESUNG'"))
                     .toInt(),
                 1);
        // The old row keeps its name and gets lesung 0.
        QCOMPARE(VarnoTest::scalar(db, QStringLiteral("select name from m_webo_person where webo_id=3 and lesung=0"))
                     .toString(),
                 QStringLiteral("Vorher"));
    }

    // A start stamp that cannot be written is warned about; the lists it
    // shares the transaction with are read and shown all the same.
    void stempelScheitertListenBleiben()
    {
        neueInstallation();
        {
            QSqlDatabase db = pruefDb();
            VarnoTest::exec(db, QStringLiteral("insert into wertungsbogen (weboname, aktuell, jahr, aufgestellt, diszi_id) "
                                               "values ('Anna', '1', date '2026-01-01', '0,00', -1)"));
            // The exception is created before the trigger that raises it; the trigger refuses
            // every update of softwareversion, the start stamp among them.
            VarnoTest::exec(db, QStringLiteral("create exception e_stempel 'kein Stempel'"));
            VarnoTest::exec(db, QStringLiteral("create trigger stempel for softwareversion before update as begin exception e_stempel; end"));
            db.close();
        }
        starteFenster();
        // The warning must appear: QTest fails the test if an expected message never comes, and
        // keeps it out of the output.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^softwareversion: ")));
        w->FormActivate();
        QVERIFY(!seams.endRequested());
        // The lists sharing the failed stamp's transaction are filled anyway: one sheet, the
        // disciplines, one options row.
        QCOMPARE(w->IBQWeboAuswahl->rowCount(), 1);
        QCOMPARE(w->IBQDiszi->rowCount() > 0, true);
        QCOMPARE(w->IBQOptionen->rowCount(), 1);
        // A transaction can start, so the start-up left none open after the refused stamp.
        QVERIFY(db().transaction());
        db().rollback();
        QSqlDatabase db = pruefDb();
        // No version was stamped.
        QVERIFY(VarnoTest::scalar(db, QStringLiteral("select version from softwareversion")).isNull());
    }

    void versionVerschieden_data()
    {
        // datenbank is the version written before the start, empty meaning the softwareversion row
        // is deleted; antwort answers the update question.
        QTest::addColumn<QString>("datenbank");
        QTest::addColumn<int>("antwort");
        QTest::newRow("älter, ja") << "5.0.0" << int(mrYes);
        QTest::newRow("älter, nein") << "5.0.0" << int(mrNo);
        QTest::newRow("ohne Zeile") << "" << int(mrNo);
    }
    void versionVerschieden()
    {
        QFETCH(QString, datenbank);
        QFETCH(int, antwort);
        neueInstallation();
        {
            QSqlDatabase db = pruefDb();
            // Deleting the row leaves the start no database version to compare, shown as empty in
            // the question.
            if (datenbank.isEmpty())
                VarnoTest::exec(db, QStringLiteral("delete from softwareversion"));
            else
                VarnoTest::exec(db, QStringLiteral("update softwareversion set datenbank=?"), {datenbank});
            db.close();
        }
        QString text;
        bool fernwartung = false;
        bool frei = true;
        // The question's label text is kept, and inside the dialog a transaction is started and
        // rolled back, showing the start-up committed before asking.
        seams.onModal = [&](QDialog *d) {
            if (QLatin1String(d->metaObject()->className()) == QLatin1String("TFormLoeschAbfrage")) {
                text = d->findChild<QLabel *>(QStringLiteral("LLoeschAbfrage"))->text();
                fernwartung = static_cast<TFormLoeschAbfrage *>(d)->TeamViewer;
            }
            // No transaction of the start-up stays open behind a question.
            QSqlDatabase verbindung = DMVarnoIB->IBDBVarno();
            // frei falls to false when no transaction can start on the window's connection.
            if (verbindung.transaction())
                verbindung.rollback();
            else
                frei = false;
            return antwort;
        };
        starteFenster();
        w->FormActivate();
        // The text shows both versions, empty for the deleted row, with "\n\r" before the
        // question.
        QCOMPARE(text, QStringLiteral("Varno-Version ist ") + QStringLiteral(VARNO_FILE_VERSION)
                           + QStringLiteral(" Datenbank-Version ist ") + datenbank
                           + QStringLiteral("\n\rWollen Sie ein Internet-Update durchführen?"));
        QVERIFY(fernwartung);
        QVERIFY(frei);
        // The first recorded call is this dialog, its first detail the caption Varno-Meldung.
        QCOMPARE(seams.calls.first().what, QStringLiteral("TFormLoeschAbfrage"));
        QCOMPARE(seams.calls.first().detail.first(), QStringLiteral("Varno-Meldung"));
        // Either answer ends the program, with exactly one end request and no echo.
        QVERIFY(seams.endRequested());
        QCOMPARE(anzahl(QStringLiteral("end")), 1);
        QCOMPARE(anzahl(QStringLiteral("echo")), 0);
        // With a row present its version stays null: nothing was stamped.
        if (!datenbank.isEmpty()) {
            QSqlDatabase db = pruefDb();
            QVERIFY(VarnoTest::scalar(db, QStringLiteral("select version from softwareversion")).isNull());
        }
    }

    // An update that was cut off or had failed lines (its program and
    // instruction file in the update folder, its journal in the database) is
    // offered for finishing before the internet update, also when the
    // database already carries the program's version ("%P"); yes starts the
    // update program from the update folder, which resumes the run; no with
    // the versions alike starts the program as usual.
    void unfertigesUpdate_data()
    {
        // Columns: database version ("%P" for the program's own short version), whether a journal
        // run was begun, whether the update program lies in the update folder, the first answer;
        // then the number of questions and whether the update program started.
        QTest::addColumn<QString>("datenbank");
        QTest::addColumn<bool>("journal");
        QTest::addColumn<bool>("updateProgramm");
        QTest::addColumn<int>("antwort");
        QTest::addColumn<int>("fragen");   // questions asked
        QTest::addColumn<bool>("gestartet"); // the update program started
        QTest::newRow("ja: update-programm startet") << "5.0.0" << true << true << int(mrYes) << 1 << true;
        // No to the finishing offer leads on to the internet update question as the second one.
        QTest::newRow("nein: dann internet-update") << "5.0.0" << true << true << int(mrNo) << 2 << false;
        // Without a journal there is nothing to finish, so only the internet question comes, and
        // yes to it starts no update program.
        QTest::newRow("nie begonnen") << "5.0.0" << false << true << int(mrYes) << 1 << false;
        // Without the update program in the update folder the finishing offer is not made.
        QTest::newRow("ohne update-programm") << "5.0.0" << true << false << int(mrYes) << 1 << false;
        // A database newer than the program is asked only the internet question.
        QTest::newRow("datenbank neuer") << "99.0.0" << true << true << int(mrYes) << 1 << false;
        QTest::newRow("gleiche version: ja") << "%P" << true << true << int(mrYes) << 1 << true;
        // With equal versions a declined offer lets the start go on without the internet question.
        QTest::newRow("gleiche version: nein, start geht weiter") << "%P" << true << true << int(mrNo) << 1 << false;
        // Equal versions and no open run: no question at all.
        QTest::newRow("gleiche version, fertig") << "%P" << false << true << int(mrYes) << 0 << false;
    }
    void unfertigesUpdate()
    {
        QFETCH(QString, datenbank);
        QFETCH(bool, journal);
        QFETCH(bool, updateProgramm);
        QFETCH(int, antwort);
        QFETCH(int, fragen);
        QFETCH(bool, gestartet);
        // gleich marks the rows whose database carries the program's own short version.
        const bool gleich = datenbank == QLatin1String("%P");
        if (gleich)
            datenbank = FileVersion::shortOf(QStringLiteral(VARNO_FILE_VERSION));
        neueInstallation();
        const QString update = ordner + QStringLiteral("update/");
        QDir().mkpath(update);
        // The update program is copied from the installation only for rows that want it.
        if (updateProgramm)
            QVERIFY(QFile::copy(ordner + QStringLiteral("varnoupdate"), update + QStringLiteral("VarnoUpdate")));
        {
            QFile f(update + QStringLiteral("varno.txt"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The instruction file is always present; only the journal and the update program
            // vary.
            f.write("5.0.0;\nsql;5.0.0;update softwareversion set datenbank='5.1.0';\n");
        }
        {
            QSqlDatabase db = pruefDb();
            VarnoTest::exec(db, QStringLiteral("update softwareversion set datenbank=?"), {datenbank});
            if (journal) {
                QString fehler;
                // The journal is created and a run begun, keyed by the instruction file and the
                // database version, which marks a run as started and not finished.
                const QString kennung = UpdateJournal::Kennung(update + QStringLiteral("varno.txt"));
                QVERIFY2(UpdateJournal::Anlegen(db, &fehler) && UpdateJournal::Beginne(db, kennung, datenbank, &fehler),
                         qPrintable(fehler));
            }
            db.close();
        }
        QStringList texte;
        bool frei = true;
        seams.onModal = [&](QDialog *d) {
            if (QLatin1String(d->metaObject()->className()) == QLatin1String("TFormLoeschAbfrage")) {
                texte << d->findChild<QLabel *>(QStringLiteral("LLoeschAbfrage"))->text();
                // No transaction of the start-up stays open behind a question.
                QSqlDatabase verbindung = DMVarnoIB->IBDBVarno();
                if (verbindung.transaction())
                    verbindung.rollback();
                else
                    frei = false;
                // Only the first question gets antwort; any further one is declined.
                return texte.size() == 1 ? antwort : int(mrNo);
            }
            return int(mrCancel);
        };
        starteFenster();
        w->FormActivate();

        QCOMPARE(texte.size(), fragen);
        const QString kopf = QStringLiteral("Varno-Version ist ") + QStringLiteral(VARNO_FILE_VERSION)
                             + QStringLiteral(" Datenbank-Version ist ") + datenbank + QStringLiteral("\n\r");
        const QString internet = kopf + QStringLiteral("Wollen Sie ein Internet-Update durchführen?");
        const QString abschliessen = kopf + QStringLiteral("Ein Update wurde NICHT beendet.\n\r"
                                                           "Wollen Sie das Update jetzt abschließen?");
        // The finishing offer comes first only with journal, update program and a database at
        // 5.0.0 or at the program's version; otherwise any first question is the internet one.
        if (journal && updateProgramm && (gleich || datenbank == QLatin1String("5.0.0")))
            QCOMPARE(texte.first(), abschliessen);
        else if (fragen > 0)
            QCOMPARE(texte.first(), internet);
        if (fragen == 2)
            QCOMPARE(texte.last(), internet);
        const auto starts = seams.callsOf(QStringLiteral("process"));
        // Started at most once, as update-folder/VarnoUpdate with the update folder as its only
        // argument.
        QCOMPARE(starts.size(), gestartet ? 1 : 0);
        if (gestartet) {
            QCOMPARE(starts.first().what, update + QStringLiteral("VarnoUpdate"));
            QCOMPARE(starts.first().detail, QStringList{update});
        }
        QVERIFY(frei);
        // With the versions alike and the update not taken up, the program runs.
        QCOMPARE(seams.endRequested(), !gleich || gestartet);
    }

    // An update whose migration line fails, each run in a process of its own
    // (the real update run; nothing of one run lives on in memory): the run
    // says FEHLERHAFT with the count, the first line's reason and the log's
    // part; the main program, whose version the database already carries,
    // offers to finish it; a second run repeats only the failed line, gated
    // by the version the update started from; once the cause is gone the next
    // run applies it, once, and says ERFOLGREICH, and the main program starts
    // without asking.
    void fehlzeileInZweiLaeufen()
    {
        neueInstallation();
        // The short form of the program version, as the database stores it.
        const QString version = FileVersion::shortOf(QStringLiteral(VARNO_FILE_VERSION));
        const QString update = ordner + QStringLiteral("update/");
        QDir().mkpath(update);
        // The update program is placed in the update folder, where the main program looks for it.
        QVERIFY(QFile::copy(ordner + QStringLiteral("varnoupdate"), update + QStringLiteral("varnoupdate")));
        schreibeAnweisungen(QStringLiteral("5.0.0;\n"
                                           "sql;5.0.0;insert into spaeter (name) values ('offen');\n"
                                           "sql;5.0.0;insert into zeilen (name) values ('vorher');\n"
                                           "sql;5.0.0;update softwareversion set datenbank='%1';\n"
                                           "sql;%1;insert into zeilen (name) values ('danach');\n")
                                .arg(version));
        {
            QSqlDatabase db = pruefDb();
            VarnoTest::exec(db, QStringLiteral("update softwareversion set datenbank='5.0.0'"));
            VarnoTest::exec(db, QStringLiteral("create table zeilen (name varchar(20))"));
            db.close();
        }
        const auto stand = [this] { return updateStand(); };
        const auto logDes = [this](int nr) { return updateLog(nr); };
        const QString fehlerhaft = QStringLiteral(
            "MELDUNG Update FEHLERHAFT durchgeführt !\n1 Zeile des Updates ist fehlgeschlagen. Zeile 2: Die Anweisung "
            "nennt eine Tabelle oder ein anderes Objekt, das es in der Datenbank nicht gibt.\nDas Update-Log nennt alle fehlgeschlagenen Zeilen.\n");
        const QString offerte = TstHauptfenster::offerte(version);

        // First run: line 2 fails, the lines after it move the database on.
        VarnoTest::UpdateKind k = VarnoTest::starteUpdateKind();
        // The child must end by itself, k.getoetet false, with the Fehlerhaft code; its output is
        // shown if not.
        QVERIFY2(!k.getoetet && k.code == int(VarnoUpdate::UpdateLauf::Fehlerhaft), qPrintable(k.ausgabe));
        QVERIFY2(k.ausgabe.contains(fehlerhaft), qPrintable(k.ausgabe));
        QCOMPARE(stand(), QStringLiteral("danach,vorher|-|%1|1,3,4,5").arg(version));
        QVERIFY2(logDes(1).filter(QStringLiteral("Fehlgeschlagene Zeilen von varno.txt: 2")).size() == 1,
                 qPrintable(logDes(1).join(QLatin1Char('\n'))));

        // The main program offers to finish it; yes starts the update program.
        QCOMPARE(hauptprogramm(mrYes),
                 (QStringList{offerte, QStringLiteral("gestartet: ") + update + QStringLiteral("varnoupdate"),
                              QStringLiteral("beendet: ja")}));

        // Second run, the cause still there: only line 2 runs, and fails again.
        k = VarnoTest::starteUpdateKind();
        QVERIFY2(!k.getoetet && k.code == int(VarnoUpdate::UpdateLauf::Fehlerhaft), qPrintable(k.ausgabe));
        QVERIFY2(k.ausgabe.contains(fehlerhaft), qPrintable(k.ausgabe));
        // Run 2 changed nothing: the same rows and the same journal.
        QCOMPARE(stand(), QStringLiteral("danach,vorher|-|%1|1,3,4,5").arg(version));
        // Run 2's log shows the one retried insert into spaeter failing, no line marked done, and
        // the resume notice.
        const QStringList zweiter = logDes(2);
        QVERIFY2(zweiter.filter(QStringLiteral("Exception Error:   insert into spaeter")).size() == 1
                     && zweiter.filter(QStringLiteral("; ausgeführt")).isEmpty()
                     && zweiter.filter(QStringLiteral("Update wird fortgesetzt: 3 Zeilen sind bereits ausgeführt")).size() == 1,
                 qPrintable(zweiter.join(QLatin1Char('\n'))));

        // Still unfinished; no: the program starts, as its version fits.
        QCOMPARE(hauptprogramm(mrNo),
                 (QStringList{offerte, QStringLiteral("gestartet: nichts"), QStringLiteral("beendet: nein")}));

        // The cause removed: the third run applies line 2, once, and nothing else.
        {
            QSqlDatabase db = pruefDb();
            VarnoTest::exec(db, QStringLiteral("create table spaeter (name varchar(20))"));
            db.close();
        }
        k = VarnoTest::starteUpdateKind();
        // Run 3 ends with the Erfolgreich code and the success message.
        QVERIFY2(!k.getoetet && k.code == int(VarnoUpdate::UpdateLauf::Erfolgreich), qPrintable(k.ausgabe));
        QVERIFY2(k.ausgabe.contains(QStringLiteral("MELDUNG Update ERFOLGREICH durchgeführt !!!\n")),
                 qPrintable(k.ausgabe));
        // Run 3 inserted 'offen' once and cleared the journal, leaving its part empty.
        QCOMPARE(stand(), QStringLiteral("danach,vorher|offen|%1|").arg(version));

        // Finished: the main program asks nothing and runs.
        QCOMPARE(hauptprogramm(mrYes), (QStringList{QStringLiteral("gestartet: nichts"), QStringLiteral("beendet: nein")}));
    }

    // A run fails at line 4 after the lines before it, and the version line
    // after it, moved the database on. Corrected packages of the same
    // version come in its place (as the local update unpacks them): the main
    // program keeps offering to finish while the failed run is open; each
    // package starts from the version the failed run started from and runs
    // only its lines whose text the failed run did not do. One still failing
    // leaves everything open; the working one runs its corrected line once,
    // says ERFOLGREICH and ends the journal, and the main program runs.
    void korrigiertesPaketNachFehlschlag()
    {
        neueInstallation();
        const QString version = FileVersion::shortOf(QStringLiteral(VARNO_FILE_VERSION));
        QDir().mkpath(updateOrdner());
        QVERIFY(QFile::copy(ordner + QStringLiteral("varnoupdate"), updateOrdner() + QStringLiteral("varnoupdate")));
        const auto paket = [&](const QString &zeile4) {
            schreibeAnweisungen(QStringLiteral("5.0.0;\n"
                                               "sql;5.0.0;insert into zeilen (name) values ('vorher');\n"
                                               "sql;5.0.0;insert into zeilen (name) values ('zweite');\n"
                                               "%2\n"
                                               "sql;5.0.0;update softwareversion set datenbank='%1';\n"
                                               "sql;%1;insert into zeilen (name) values ('danach');\n")
                                    .arg(version, zeile4));
        };
        {
            QSqlDatabase db = pruefDb();
            VarnoTest::exec(db, QStringLiteral("update softwareversion set datenbank='5.0.0'"));
            VarnoTest::exec(db, QStringLiteral("create table zeilen (name varchar(20))"));
            db.close();
        }
        const QString fehlerhaft = QStringLiteral(
            "MELDUNG Update FEHLERHAFT durchgeführt !\n1 Zeile des Updates ist fehlgeschlagen. Zeile 4: Die Anweisung "
            "nennt eine Tabelle oder ein anderes Objekt, das es in der Datenbank nicht gibt.\n");
        // What a declined simulated start must give while the failed run is open: the offer, no
        // process started, no end.
        const QStringList offen{offerte(version), QStringLiteral("gestartet: nichts"), QStringLiteral("beendet: nein")};
        const QString getan = QStringLiteral("danach,vorher,zweite|-|%1|").arg(version);

        paket(QStringLiteral("sql;5.0.0;insert into spaeter (name) values ('offen');"));
        VarnoTest::UpdateKind k = VarnoTest::starteUpdateKind();
        QVERIFY2(!k.getoetet && k.code == int(VarnoUpdate::UpdateLauf::Fehlerhaft), qPrintable(k.ausgabe));
        QVERIFY2(k.ausgabe.contains(fehlerhaft), qPrintable(k.ausgabe));
        QCOMPARE(updateStand(), getan + QStringLiteral("1,2,3,5,6"));

        // Another package still failing at line 4: only that line runs.
        paket(QStringLiteral("sql;5.0.0;insert into nochnicht (name) values ('offen');"));
        // The offer stands before each new run.
        QCOMPARE(hauptprogramm(mrNo), offen);
        k = VarnoTest::starteUpdateKind();
        QVERIFY2(!k.getoetet && k.code == int(VarnoUpdate::UpdateLauf::Fehlerhaft), qPrintable(k.ausgabe));
        QVERIFY2(k.ausgabe.contains(fehlerhaft), qPrintable(k.ausgabe));
        QCOMPARE(updateStand(), getan + QStringLiteral("1,1,2,3,5,6"));
        const QStringList zweiter = updateLog(2);
        // Run 2 logs the one failing insert into nochnicht, no line run, and four lines already
        // done.
        QVERIFY2(zweiter.filter(QStringLiteral("Exception Error:   insert into nochnicht")).size() == 1
                     && zweiter.filter(QStringLiteral("ausgeführt wegen")).isEmpty()
                     && zweiter.filter(QStringLiteral("; ausgeführt")).isEmpty()
                     && zweiter.filter(QStringLiteral("Update wird fortgesetzt: 4 Zeilen sind bereits ausgeführt")).size() == 1,
                 qPrintable(zweiter.join(QLatin1Char('\n'))));

        // The corrected package: its line 4, once, and nothing else.
        paket(QStringLiteral("sql;5.0.0;insert into zeilen (name) values ('korrigiert');"));
        QCOMPARE(hauptprogramm(mrNo), offen);
        k = VarnoTest::starteUpdateKind();
        QVERIFY2(!k.getoetet && k.code == int(VarnoUpdate::UpdateLauf::Erfolgreich), qPrintable(k.ausgabe));
        QVERIFY2(k.ausgabe.contains(QStringLiteral("MELDUNG Update ERFOLGREICH durchgeführt !!!\n")),
                 qPrintable(k.ausgabe));
        // Run 3 inserted 'korrigiert' and cleared the journal; spaeter was never created, so it
        // stays "-".
        QCOMPARE(updateStand(), QStringLiteral("danach,korrigiert,vorher,zweite|-|%1|").arg(version));
        const QStringList dritter = updateLog(3);
        // Exactly one line ran, the corrected one, and none was reported as run for another
        // reason.
        QVERIFY2(dritter.filter(QStringLiteral("ausgeführt wegen")).isEmpty()
                     && dritter.filter(QStringLiteral("; ausgeführt")).size() == 1
                     && dritter.filter(QStringLiteral("('korrigiert'); ausgeführt")).size() == 1,
                 qPrintable(dritter.join(QLatin1Char('\n'))));

        // With the journal cleared the start asks nothing and keeps running.
        QCOMPARE(hauptprogramm(mrYes), (QStringList{QStringLiteral("gestartet: nichts"), QStringLiteral("beendet: nein")}));
    }

    // --- activation ---

    void aktivierungNurEinmal()
    {
        neueInstallation();
        // The echo answers at once, in 0 ms.
        seams.echoAnswer.status = EchoResult::Reply;
        seams.echoAnswer.milliseconds = 0;
        starteFenster();
        w->show();
        // Activation runs on show; the wait allows up to a minute.
        QTRY_VERIFY_WITH_TIMEOUT(w->AktivierungFertig(), 60000);
        // One echo, to 127.0.0.1.
        QCOMPARE(anzahl(QStringLiteral("echo"), QStringLiteral("127.0.0.1")), 1);
        // An answer in under a millisecond is an answer.
        QCOMPARE(w->StatusPanel[2]->text(), QStringLiteral("Internetverbindung aktiv"));

        // "alle Starter" chosen, then a real modal dialog opens and closes.
        w->RGStarter->setItemIndex(1);
        // A real modal dialog and a hide and show give the window chances to activate again.
        QDialog d(w.get());
        QTimer::singleShot(0, &d, &QDialog::accept);
        d.exec();
        w->hide();
        w->show();
        // An activation the window would queue now runs before this mark does.
        bool durch = false;
        // Queued behind anything the window queued, so once it has run the echoes can be counted.
        QTimer::singleShot(0, w.get(), [&durch] { durch = true; });
        QTRY_VERIFY_WITH_TIMEOUT(durch, 120000);
        // Still one echo, and the starter choice is not reset to the first item.
        QCOMPARE(anzahl(QStringLiteral("echo")), 1);
        QCOMPARE(w->RGStarter->itemIndex(), 1);
        // The database connection stays open through it all.
        QVERIFY(DMVarnoIB->IBDBVarno().isOpen());
    }

    void updateTimer_data()
    {
        // The update timer runs only with an echo answer, no program parameter and UPDATEINFO "1";
        // "0" and empty both keep it off.
        QTest::addColumn<bool>("antwort");
        QTest::addColumn<bool>("parameter");
        QTest::addColumn<QString>("updateinfo");
        QTest::addColumn<bool>("aktiv");
        QTest::newRow("alles da") << true << false << "1" << true;
        QTest::newRow("kein Echo") << false << false << "1" << false;
        QTest::newRow("mit Parameter") << true << true << "1" << false;
        QTest::newRow("UPDATEINFO 0") << true << false << "0" << false;
        QTest::newRow("UPDATEINFO leer") << true << false << "" << false;
    }
    void updateTimer()
    {
        QFETCH(bool, antwort);
        QFETCH(bool, parameter);
        QFETCH(QString, updateinfo);
        QFETCH(bool, aktiv);
        neueInstallation();
        {
            QSqlDatabase db = pruefDb();
            VarnoTest::exec(db, QStringLiteral("update optionen set updateinfo=?"), {updateinfo});
            db.close();
        }
        // A 12 ms answer makes the connection active; a timeout makes it inactive.
        seams.echoAnswer.status = antwort ? EchoResult::Reply : EchoResult::Timeout;
        seams.echoAnswer.milliseconds = 12;
        starteFenster();
        if (parameter)
            w->Parameter = {QStringLiteral("irgendwas")};
        w->FormActivate();
        QCOMPARE(w->TimerUpdate->isActive(), aktiv);
        // Interval 300 ms and single shot hold whether or not the timer runs.
        QCOMPARE(w->TimerUpdate->interval(), 300);
        QVERIFY(w->TimerUpdate->isSingleShot());
        QCOMPARE(w->StatusPanel[2]->text(), antwort ? QStringLiteral("Internetverbindung aktiv")
                                                    : QStringLiteral("Internetverbindung NICHT aktiv"));
    }

    // The README's set-up for a machine without outside access: its settings
    // file lines applied as they stand and the update check cleared as it says.
    // The program then starts without a message; with the echo host alone the
    // update check runs against the unreachable update address and complains.
    void offlineNachReadme_data()
    {
        QTest::addColumn<bool>("updatePruefungAus");
        QTest::newRow("wie im README") << true;
        QTest::newRow("nur der Echo-Host") << false;
    }
    void offlineNachReadme()
    {
        QFETCH(bool, updatePruefungAus);
        beantworteDialoge();
        QFile readme(QStringLiteral(VARNO_SOURCE_DIR "/README.md"));
        QVERIFY(readme.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(readme.readAll());
        const qsizetype anfang = text.indexOf(QStringLiteral("## Offline\n"));
        QVERIFY(anfang >= 0);
        // The section runs to the next "\n## "; if none follows, the negative length makes mid
        // take the rest of the text.
        const QString abschnitt = text.mid(anfang, text.indexOf(QStringLiteral("\n## "), anfang + 1) - anfang);
        // The section must name the option and the UPDATEINFO column it asks to clear.
        QVERIFY2(abschnitt.contains(QStringLiteral("\"Internet-Updates Überprüfen\"")), qPrintable(abschnitt));
        QVERIFY(abschnitt.contains(QStringLiteral("`UPDATEINFO`")));
        // The first ini code block; the +7 skips "```ini\n".
        const qsizetype ini = abschnitt.indexOf(QStringLiteral("```ini\n"));
        QVERIFY(ini >= 0);
        const QStringList zeilen = abschnitt.mid(ini + 7, abschnitt.indexOf(QStringLiteral("```"), ini + 7) - ini - 7)
                                       .split(QLatin1Char('\n'), Qt::SkipEmptyParts);

        neueInstallation();
        QString gruppe, echoHost;
        // "[name]" lines set the group; "key=value" lines are written under it, the value keeping
        // any further '='.
        for (QString z : zeilen) {
            z = z.trimmed();
            if (z.startsWith(QLatin1Char('[')))
                gruppe = z.mid(1, z.size() - 2);
            else if (z.contains(QLatin1Char('='))) {
                SettingsStore::setGroupValue(gruppe, z.section(QLatin1Char('='), 0, 0), z.section(QLatin1Char('='), 1));
                // EchoHost in group Endpunkte is kept to compare with the echo actually sent.
                if (gruppe == QLatin1String("Endpunkte") && z.startsWith(QLatin1String("EchoHost=")))
                    echoHost = z.section(QLatin1Char('='), 1);
            }
        }
        QVERIFY(!echoHost.isEmpty());
        // Only the README row switches the update check off in the database, as the section
        // describes through UPDATEINFO.
        if (updatePruefungAus) {
            QSqlDatabase db = pruefDb();
            VarnoTest::exec(db, QStringLiteral("update optionen set updateinfo='0'"));
            db.close();
        }
        // The club's server answers the echo; the update address stays out of reach.
        seams.echoAnswer.status = EchoResult::Reply;
        seams.echoAnswer.milliseconds = 1;
        starteFenster();
        w->show();
        QTRY_VERIFY_WITH_TIMEOUT(w->AktivierungFertig(), 60000);
        // The only echo goes to the README's host.
        QCOMPARE(aufrufe(QStringLiteral("echo")), QStringList{echoHost}); // the key the README names is read
        QCOMPARE(w->StatusPanel[2]->text(), QStringLiteral("Internetverbindung aktiv"));
        if (updatePruefungAus) {
            QVERIFY(!w->TimerUpdate->isActive());
            // With the check off, no running timer and no message.
            QCOMPARE(meldungen, QStringList{});
        } else {
            // Otherwise the check reaches out, fails and reports its one message, within two
            // minutes.
            QTRY_VERIFY_WITH_TIMEOUT(!meldungen.isEmpty(), 120000);
            QCOMPARE(meldungen, QStringList{QStringLiteral(
                                    "Update Meldung|Keine Internetverbindung vorhanden oder fehlerhafte Updatedatei!!!")});
        }
    }

    void leereSpracheWirdNull()
    {
        neueInstallation();
        {
            QSqlDatabase db = pruefDb();
            VarnoTest::exec(db, QStringLiteral("update optionen set sprache=null"));
            db.close();
        }
        starteFenster();
        w->FormActivate();
        QSqlDatabase db = pruefDb();
        // A null language is written back as "0" during the start.
        QCOMPARE(VarnoTest::scalar(db, QStringLiteral("select sprache from optionen")).toString(), QStringLiteral("0"));
    }

    // --- lists and command states ---

    void leereListe()
    {
        neueInstallation();
        starteFenster();
        w->FormActivate();
        // With no sheets only the two insert commands stay enabled; every command needing a sheet
        // or athlete, the buttons and the detail fields are off and empty.
        QCOMPARE(w->IBQWeboAuswahl->rowCount(), 0);
        QCOMPARE(DMVarnoIB->IBQSportlerVorhanden->rowCount(), 0);
        QVERIFY(w->StarterEinfuegen->isEnabled());
        QVERIFY(w->WeboEinfueg->isEnabled());
        for (QAction *a : {w->StarterAendern, w->StarterKopieren, w->StarterLoeschen, w->WeboAendern, w->WeboKopieren,
                           w->WeboLoeschen, w->Drucken, w->Uebungen, w->MWertungsbogenUeberpruefen, w->MTrainingsuebungen,
                           w->MTrainingsuebungenUebernehmen, w->PMSportlerEinfueg, w->PMSportlerLoeschen,
                           w->SportlerAendern, w->WertungsbogenBearbeiten, w->Wertungsbogenberpruefen,
                           w->Trainingsuebungen, w->TrainingsuebungenUebernehmen, w->MDisziplinVorschlagen})
            QVERIFY2(!a->isEnabled(), qPrintable(a->objectName()));
        for (QToolButton *b : {w->SBDrucken, w->SBUebungen, w->SBStarter, w->SBMusik})
            QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
        for (QLineEdit *e : {w->EJahr, w->EMeldename, w->EBestl, w->EDatum, w->EOrt})
            QVERIFY(e->text().isEmpty() && !e->isEnabled());
        // The status panel holds just the six spaces that lead its text.
        QCOMPARE(w->StatusPanel[1]->text(), QStringLiteral("      "));
    }

    void gefuellteListe()
    {
        neueInstallation();
        {
            QSqlDatabase db = pruefDb();
            // The lowest discipline id gives the current sheet a valid discipline.
            const int diszi = VarnoTest::scalar(db, QStringLiteral("select min(diszi_id) from disziplin")).toInt();
            // Anna Aktuell is current and has details; Bert Alt, at 1062, is old, has music and no
            // discipline.
            VarnoTest::exec(db, QStringLiteral("insert into wertungsbogen (weboname, aktuell, diszi_id, jahr, bestl, datum, ort, aufgestellt) values (?, '1', ?, ?, '12,50', ?, 'Brakel', '55,20')"),
                            {QStringLiteral("Anna Aktuell"), diszi, QDate(2025, 1, 1), QDate(2025, 6, 7)});
            VarnoTest::exec(db, QStringLiteral("insert into wertungsbogen (weboname, aktuell, musik) values (?, '0', ?)"),
                            {QStringLiteral("Bert Alt"), QByteArray("RIFF")});
            VarnoTest::exec(db, QStringLiteral("insert into person (name, vorname, gebdat) values ('Zander', 'Anna', ?)"), {QDate(2015, 2, 3)});
            // Links athlete Zander as regular to the current sheet.
            VarnoTest::exec(db, QStringLiteral("insert into webo_person (webo_id, person_id, stamm) select w.webo_id, p.person_id, 'ja' from wertungsbogen w, person p where w.weboname='Anna Aktuell' and p.name='Zander'"));
            db.close();
        }
        starteFenster();
        w->FormActivate();
        // The lists are read and their transaction ended: none is left open.
        QVERIFY(DMVarnoIB->IBDBVarno().transaction());
        DMVarnoIB->IBDBVarno().rollback();
        // Current sheets only.
        QCOMPARE(w->IBQWeboAuswahl->rowCount(), 1);
        // The first list holds current sheets only, so its one row is Anna Aktuell.
        QCOMPARE(w->WeboWert(QStringLiteral("WEBONAME")).toString(), QStringLiteral("Anna Aktuell"));
        QCOMPARE(DMVarnoIB->IBQSportlerVorhanden->rowCount(), 1);
        QCOMPARE(DMVarnoIB->IBQSportlerVorhanden->wert(0, QStringLiteral("NAME")).toString(), QStringLiteral("Zander"));
        QCOMPARE(w->EJahr->text(), QStringLiteral("2025"));
        QCOMPARE(w->EBestl->text(), QStringLiteral("12,50"));
        // Dates show as dd.MM.yyyy: 7 June 2025 becomes "07.06.2025".
        QCOMPARE(w->EDatum->text(), QStringLiteral("07.06.2025"));
        QCOMPARE(w->EOrt->text(), QStringLiteral("Brakel"));
        QCOMPARE(w->DBTAufgestellt->text(), QStringLiteral("55,20"));
        QVERIFY(w->StatusPanel[1]->text().startsWith(QStringLiteral("      Starter:  Anna Aktuell   ---   Disziplin:  ")));
        QVERIFY(!w->DBLookupComboBoxDisziplin->currentText().isEmpty());
        for (QAction *a : {w->StarterAendern, w->StarterLoeschen, w->WeboAendern, w->Drucken, w->Uebungen,
                           w->PMSportlerEinfueg, w->PMSportlerLoeschen, w->SportlerAendern, w->Trainingsuebungen})
            QVERIFY2(a->isEnabled(), qPrintable(a->objectName()));
        QVERIFY(w->SBDrucken->isEnabled());
        // Music stays off because this sheet has none.
        QVERIFY(!w->SBMusik->isEnabled()); // no music on this sheet
        // The athlete grid shows the athlete's birth date in the program's format.
        const QModelIndex geb = DMVarnoIB->IBQSportlerVorhanden->index(0, DMVarnoIB->IBQSportlerVorhanden->spalte(QStringLiteral("GEBDAT")));
        // The grid's delegate formats 3 February 2015 as "03.02.2015".
        QCOMPARE(static_cast<QStyledItemDelegate *>(w->DBGridSportler->itemDelegateForColumn(geb.column()))->displayText(geb.data(), QLocale()), QStringLiteral("03.02.2015"));

        // All sheets: the old one has music and no athletes.
        QVERIFY(w->OeffneWeboAuswahl(QStringLiteral("0")));
        // Argument "0" opens the list of all sheets, the old one in row 1.
        QCOMPARE(w->IBQWeboAuswahl->rowCount(), 2);
        // GeheZuWebo moves to the sheet with row 1's key.
        QVERIFY(w->GeheZuWebo(w->IBQWeboAuswahl->wert(1, QStringLiteral("WEBO_ID")).toString()));
        QCOMPARE(w->WeboWert(QStringLiteral("WEBONAME")).toString(), QStringLiteral("Bert Alt"));
        // The move refreshes athletes, command states, status text and detail fields for that
        // sheet.
        QCOMPARE(DMVarnoIB->IBQSportlerVorhanden->rowCount(), 0);
        QVERIFY(w->SBMusik->isEnabled());
        QVERIFY(!w->PMSportlerLoeschen->isEnabled());
        QVERIFY(!w->SportlerAendern->isEnabled());
        // Without a discipline the status shows only the starter's name.
        QCOMPARE(w->StatusPanel[1]->text(), QStringLiteral("      Starter:  Bert Alt"));
        QVERIFY(w->EJahr->text().isEmpty());

        // The list keeps key and name only; the other columns follow the current row.
        QCOMPARE(w->IBQWeboAuswahl->columnCount(), 2);
        // The model shows two columns while a row's record still has 21 fields; HATMUSIK and ORT
        // come from the current row through WeboWert.
        QCOMPARE(w->WeboWert(QStringLiteral("HATMUSIK")).toInt(), 1);
        QCOMPARE(w->IBQWeboAuswahl->record(1).value(QStringLiteral("WEBONAME")).toString(), QStringLiteral("Bert Alt"));
        QCOMPARE(w->IBQWeboAuswahl->record(1).count(), 21);
        QVERIFY(w->GeheZuWebo(w->IBQWeboAuswahl->wert(0, QStringLiteral("WEBO_ID")).toString()));
        QCOMPARE(w->WeboWert(QStringLiteral("ORT")).toString(), QStringLiteral("Brakel"));
        QCOMPARE(w->WeboWert(QStringLiteral("HATMUSIK")).toInt(), 0);
        QCOMPARE(w->IBQWeboAuswahl->record(0).value(QStringLiteral("BESTL")).toString(), QStringLiteral("12,50"));
    }

    void popupTastenNurImGrid()
    {
        neueInstallation();
        starteFenster();
        w->FormActivate();
        // The take-over command's shortcut works only in the widget it belongs to.
        QCOMPARE(w->TrainingsuebungenUebernehmen->shortcutContext(), Qt::WidgetShortcut);
        QCOMPARE(w->WeboEinfueg->shortcut(), QKeySequence(Qt::Key_Insert));
        // Ctrl+U is the menu's update shortcut, which the grid test below must not reach.
        QCOMPARE(w->Update->shortcut(), QKeySequence(QStringLiteral("Ctrl+U")));
        int eingefuegt = 0;
        connect(w->WeboEinfueg, &QAction::triggered, this, [&] { ++eingefuegt; });
        w->show();
        QTRY_VERIFY_WITH_TIMEOUT(w->AktivierungFertig(), 60000);
        w->DBGridWebo->setFocus();
        // Insert in the sheet grid triggers the sheet insert once; the same key in the athlete
        // grid does not.
        QTest::keyClick(w->DBGridWebo, Qt::Key_Insert);
        QCOMPARE(eingefuegt, 1);
        QTest::keyClick(w->DBGridSportler, Qt::Key_Insert);
        QCOMPARE(eingefuegt, 1);
    }

    // Ctrl+U in the starter list is the list's "Trainings-Übungen
    // Übernehmen" of the chosen starter, not the menu bar's local update (the
    // guide says so).
    void strgUInDerStarterliste()
    {
        neueInstallation();
        {
            QSqlDatabase db = pruefDb();
            // A sheet must exist for the starter list to have a chosen starter.
            VarnoTest::exec(db, QStringLiteral("insert into wertungsbogen (weboname, aktuell, jahr, aufgestellt, diszi_id) "
                                               "values ('Anna', '1', date '2026-01-01', '0,00', -1)"));
            db.close();
        }
        starteFenster();
        w->show();
        QTRY_VERIFY_WITH_TIMEOUT(w->AktivierungFertig(), 60000);
        QCOMPARE(w->DBGridWebo->model()->rowCount(), 1);
        int uebernehmen = 0, update = 0;
        connect(w->TrainingsuebungenUebernehmen, &QAction::triggered, this, [&] { ++uebernehmen; });
        connect(w->Update, &QAction::triggered, this, [&] { ++update; });
        w->DBGridWebo->setFocus();
        // Ctrl+U with the starter grid focused reaches the take-over command only, not Update.
        QTest::keyClick(w->DBGridWebo, Qt::Key_U, Qt::ControlModifier);
        QCOMPARE(uebernehmen, 1);
        QCOMPARE(update, 0);
    }
};

VARNO_TEST_MAIN_MIT_UPDATEKIND(TstHauptfenster)
#include "tst_hauptfenster.moc"
