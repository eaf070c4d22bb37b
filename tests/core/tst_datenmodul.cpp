// Services of the data module: settings table, report versions, deleting a
// sheet, file names, outside programs, log, version texts, ICMP echo.
#include "core/ping.h"
#include "core/varnodatmodib.h"
#include "platform/seams.h"
#include "varnotest.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSqlQuery>

class TstDatenmodul : public QObject
{
    Q_OBJECT

    RecordingSeams seams;
    // The program folder of the test case; paths are built by appending names directly, e.g.
    // ordner + "varno.gdb".
    QString ordner;
    // Owns the data module from initTestCase until cleanupTestCase resets it.
    std::unique_ptr<TDMVarnoIB> dm;

    QSqlDatabase db() { return DMVarnoIB->IBDBVarno(); }

    void schreibe(const QString &pfad, const QByteArray &inhalt)
    {
        // Creates any missing parent folders first, so callers can write into new subfolders such
        // as werkzeug/ or reports/.
        QDir().mkpath(QFileInfo(pfad).absolutePath());
        QFile f(pfad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(inhalt);
    }

    QByteArray vorlage(const QString &version)
    {
        const QStringList t = version.split(QLatin1Char('.'));
        return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Report Name=\"Test\" VersionMajor=\"%1\" "
                              "VersionMinor=\"%2\" VersionRelease=\"%3\" VersionBuild=\"%4\"/>\n")
            .arg(t.value(0), t.value(1), t.value(2), t.value(3))
            .toUtf8();
    }

private slots:
    void initTestCase()
    {
        ordner = VarnoTest::makeProgramFolder(true, false);
        // The globals are set before the module is created, and mode "0" is the local mode, as the
        // "lokal" row of zielDerVerbindung shows.
        g_Ordner = ordner;
        g_Datenbank = ordner + QStringLiteral("varno.gdb");
        g_DBModus = QStringLiteral("0");
        dm = std::make_unique<TDMVarnoIB>();
        QString err;
        // A single connection serves every test function; only indexstatistikBeimVerbinden drops
        // and reopens it.
        QVERIFY2(DMVarnoIB->VerbindeVarno(&err), qPrintable(err));
    }

    void init()
    {
        // A fresh RecordingSeams per function, so recorded calls, onModal, the clock and
        // echoAnswer never carry over from an earlier test.
        seams = RecordingSeams();
        Seams::install(&seams);
    }

    void cleanup() { Seams::install(nullptr); }

    void cleanupTestCase() { dm.reset(); }

    // --- settings table ---

    void einstellungen()
    {
        // An unknown setting reads as an empty string, or as "0" when the second argument is true.
        QCOMPARE(DMVarnoIB->HoleVarnoEinstellungen(QStringLiteral("Drucken"), false), QString());
        QCOMPARE(DMVarnoIB->HoleVarnoEinstellungen(QStringLiteral("Drucken"), true), QStringLiteral("0"));

        QVERIFY(DMVarnoIB->SetzeVarnoEinstellungen(QStringLiteral("Drucken"), QStringLiteral("abc")));
        // With true, a non-numeric stored value such as "abc" also reads as "0", while false
        // returns it unchanged.
        QCOMPARE(DMVarnoIB->HoleVarnoEinstellungen(QStringLiteral("Drucken"), true), QStringLiteral("0"));
        QCOMPARE(DMVarnoIB->HoleVarnoEinstellungen(QStringLiteral("Drucken"), false), QStringLiteral("abc"));

        QVERIFY(DMVarnoIB->SetzeVarnoEinstellungen(QStringLiteral("Drucken"), QStringLiteral("2")));
        QCOMPARE(DMVarnoIB->HoleVarnoEinstellungen(QStringLiteral("Drucken"), true), QStringLiteral("2"));
        // Setting an existing name overwrites its row instead of adding a second one.
        QCOMPARE(VarnoTest::scalar(db(), QStringLiteral("select count(*) from varnoeinstellungen where name='Drucken'")).toInt(), 1);

        // Names are case-sensitive and exact.
        QCOMPARE(DMVarnoIB->HoleVarnoEinstellungen(QStringLiteral("drucken"), false), QString());
        // A trailing space makes a different name.
        QCOMPARE(DMVarnoIB->HoleVarnoEinstellungen(QStringLiteral("Drucken "), false), QString());
        // The lower-case name gets its own row and leaves "Drucken" at "2".
        QVERIFY(DMVarnoIB->SetzeVarnoEinstellungen(QStringLiteral("drucken"), QStringLiteral("x")));
        QCOMPARE(DMVarnoIB->HoleVarnoEinstellungen(QStringLiteral("Drucken"), false), QStringLiteral("2"));
        QCOMPARE(DMVarnoIB->HoleVarnoEinstellungen(QStringLiteral("drucken"), false), QStringLiteral("x"));

        // Values are data, never SQL.
        const QString boese = QStringLiteral("x'); delete from optionen; --");
        QVERIFY(DMVarnoIB->SetzeVarnoEinstellungen(QStringLiteral("DruckenOrt"), boese));
        QCOMPARE(DMVarnoIB->HoleVarnoEinstellungen(QStringLiteral("DruckenOrt"), false), boese);
        // The table optionen still has its single row, so the quoted text was stored verbatim and
        // not executed.
        QCOMPARE(VarnoTest::scalar(db(), QStringLiteral("select count(*) from optionen")).toInt(), 1);
    }

    // --- report versions ---

    void reportOK_data()
    {
        // "haupt" puts the report in the own report folder, "ersatz" puts it under g_Ordner +
        // "reports/", and "nirgends" writes no file.
        QTest::addColumn<QString>("wo");       // "haupt", "ersatz", "nirgends"
        QTest::addColumn<QString>("registriert"); // empty: no row
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("meldung");
        QTest::newRow("gleich") << "haupt" << "2.1.0.5" << true << "";
        QTest::newRow("Ersatzordner") << "ersatz" << "2.1.0.5" << true << "";
        QTest::newRow("fehlt") << "nirgends" << "2.1.0.5" << false << "Trainingsbogen.fr3 - NICHT gefunden !!!";
        QTest::newRow("nicht registriert") << "haupt" << "" << false << "Trainingsbogen.fr3 - NICHT registriert !!!";
        // The message names the file's version first and then the registered one, on separate
        // lines joined by CRLF.
        QTest::newRow("andere Version") << "haupt" << "2.1.0.6" << false
                                        << "Trainingsbogen.fr3 hat Version 2.1.0.5\r\nRegistriert ist Version 2.1.0.6";
    }
    void reportOK()
    {
        QFETCH(QString, wo);
        QFETCH(QString, registriert);
        QFETCH(bool, ok);
        QFETCH(QString, meldung);
        // Each data row gets its own folder named after its tag, e.g. "nicht registriert" gives
        // rep-nicht_registriert/, so files from one row never serve another.
        const QString basis = ordner + QStringLiteral("rep-") + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')) + QLatin1Char('/');
        g_Reportordner = basis + QStringLiteral("eigene/");
        QDir().mkpath(g_Reportordner);
        const QString altOrdner = g_Ordner;
        // The fallback folder is derived from g_Ordner, so it is pointed at this row's folder for
        // the call.
        g_Ordner = basis;
        // The file is written in lower case while ReportOK is asked for "Trainingsbogen.fr3"; the
        // expected results require it to be found anyway.
        if (wo == QLatin1String("haupt"))
            schreibe(g_Reportordner + QStringLiteral("trainingsbogen.fr3"), vorlage(QStringLiteral("2.1.0.5")));
        else if (wo == QLatin1String("ersatz"))
            schreibe(basis + QStringLiteral("reports/trainingsbogen.fr3"), vorlage(QStringLiteral("2.1.0.5")));
        // The table is emptied first, so only this row's registration (or none) counts.
        VarnoTest::exec(db(), QStringLiteral("delete from reportversion"));
        if (!registriert.isEmpty())
            VarnoTest::exec(db(), QStringLiteral("insert into reportversion (name, nummer) values ('trainingsbogen.fr3', ?)"), {registriert});
        QString gefunden;
        QString text;
        int breite = 0;
        // Captures the error text and the dialog width, and cancels the dialog so the call
        // returns.
        seams.onModal = [&](QDialog *d) {
            text = d->findChild<QLabel *>(QStringLiteral("LFehler"))->text();
            breite = d->width();
            return int(mrCancel);
        };
        const bool r = DMVarnoIB->ReportOK(QStringLiteral("Trainingsbogen.fr3"), gefunden);
        // g_Ordner is restored before any QCOMPARE, because a failed comparison returns at once.
        g_Ordner = altOrdner;
        QCOMPARE(r, ok);
        QCOMPARE(text, meldung);
        if (ok)
            QCOMPARE(gefunden, wo == QLatin1String("haupt") ? g_Reportordner : basis + QStringLiteral("reports/"));
        if (registriert == QLatin1String("2.1.0.6"))
            QCOMPARE(breite, 500);
        if (!ok)
            QCOMPARE(seams.callsOf(QStringLiteral("modal")).first().detail.first(), QStringLiteral("Report - Meldung"));
    }

    // --- deleting a sheet ---

    // A new connection to a database that holds sheets but still has the
    // index statistics of its empty tables computes them, so the planner
    // does not start the entry form's join from every athlete.
    void indexstatistikBeimVerbinden()
    {
        // Selectivity of the primary key index of webo_person; a missing value counts as 0.
        const QString pk = QStringLiteral("select coalesce(rdb$statistics, 0) from rdb$indices where rdb$index_name='PK_WEBO_PERSON'");
        VarnoTest::exec(db(), QStringLiteral("insert into wertungsbogen (weboname, aktuell) values ('Statistik', '1')"));
        VarnoTest::exec(db(), QStringLiteral("insert into person (name, vorname) values ('S', 'T')"));
        VarnoTest::exec(db(), QStringLiteral("insert into webo_person (webo_id, person_id, stamm) select max(webo_id), "
                                             "(select max(person_id) from person), 'ja' from wertungsbogen"));
        // Inserting rows leaves the statistic at 0; only the reconnect below must compute it.
        QCOMPARE(VarnoTest::scalar(db(), pk).toDouble(), 0.0);
        DMVarnoIB->TrenneAlles();
        QString err;
        QVERIFY2(DMVarnoIB->VerbindeVarno(&err), qPrintable(err));
        QVERIFY(VarnoTest::scalar(db(), pk).toDouble() > 0);
        // Nothing is left open by it.
        QVERIFY(db().transaction());
        db().rollback();
    }

    void starterLoeschen()
    {
        // Two sheets share one person, and each gets one webo_person row and one webo_uebung row,
        // so each sheet has three rows in all.
        VarnoTest::exec(db(), QStringLiteral("insert into wertungsbogen (weboname, aktuell) values ('Weg', '1')"));
        VarnoTest::exec(db(), QStringLiteral("insert into wertungsbogen (weboname, aktuell) values ('Bleibt', '1')"));
        const int weg = VarnoTest::scalar(db(), QStringLiteral("select webo_id from wertungsbogen where weboname='Weg'")).toInt();
        const int bleibt = VarnoTest::scalar(db(), QStringLiteral("select webo_id from wertungsbogen where weboname='Bleibt'")).toInt();
        VarnoTest::exec(db(), QStringLiteral("insert into person (name, vorname) values ('P', 'Q')"));
        const int person = VarnoTest::scalar(db(), QStringLiteral("select max(person_id) from person")).toInt();
        for (int webo : {weg, bleibt}) {
            VarnoTest::exec(db(), QStringLiteral("insert into webo_person (webo_id, person_id, stamm) values (?, ?, 'ja')"), {webo, person});
            VarnoTest::exec(db(), QStringLiteral("insert into webo_uebung (webo_id, reihenfolge) values (?, 1)"), {webo});
        }
        // The sheet id is passed as text.
        QVERIFY(DMVarnoIB->StarterLoeschen(QString::number(weg)));
        const auto zahl = [&](const char *tab, int webo) {
            return VarnoTest::scalar(db(), QStringLiteral("select count(*) from %1 where webo_id=?").arg(QLatin1String(tab)), {webo}).toInt();
        };
        QCOMPARE(zahl("wertungsbogen", weg) + zahl("webo_person", weg) + zahl("webo_uebung", weg), 0);
        // The kept sheet still has 1 + 1 + 1 = 3 rows.
        QCOMPARE(zahl("wertungsbogen", bleibt) + zahl("webo_person", bleibt) + zahl("webo_uebung", bleibt), 3);
        // An id that does not exist deletes nothing and reports nothing.
        QVERIFY(DMVarnoIB->StarterLoeschen(QStringLiteral("999999")));
        QCOMPARE(zahl("wertungsbogen", bleibt), 1);
        // No seam call was recorded across both deletions, so neither showed a dialog.
        QVERIFY(seams.calls.isEmpty());
    }

    // --- file names ---

    void speichernName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("erwartet");
        QTest::newRow("alle neun") << "a\"b*c/d:e<f>g?h\\i|j" << "a_b_c_d_e_f_g_h_i_j";
        QTest::newRow("ohne") << "RV Brakel 1920 e.V." << "RV Brakel 1920 e.V.";
        QTest::newRow("Umlaute und mehr") << "Übung ŁÓDŹ – €" << "Übung ŁÓDŹ – €";
        QTest::newRow("nur Zeichen") << "\"*/:<>?\\|" << "_________";
        QTest::newRow("leer") << "" << "";
    }
    void speichernName()
    {
        QFETCH(QString, name);
        QFETCH(QString, erwartet);
        const QString r = TDMVarnoIB::SpeichernName(name);
        QCOMPARE(r, erwartet);
        // Replacement is one character for one, so the length never changes; the empty name stays
        // empty.
        QCOMPARE(r.size(), name.size());
    }

    // --- outside programs ---

    void prozessStarten()
    {
        // Seams are removed so that ProzessStarten starts a real process.
        Seams::install(nullptr); // the real process start
        const QString skript = ordner + QStringLiteral("werkzeug/zeige.sh");
        // The script writes its working directory into the file named by its first argument.
        schreibe(skript, "#!/bin/sh\npwd > \"$1\"\n");
        QFile::setPermissions(skript, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString arbeit = ordner + QStringLiteral("arbeit/");
        QDir().mkpath(arbeit);

        // Given folder.
        const QString aus1 = ordner + QStringLiteral("aus1.txt");
        // Not waiting, so QTRY polls for the output; the trailing spaces in the parameters must
        // not end up in the file name the script receives.
        ProzessStarten(skript, aus1 + QStringLiteral("   "), arbeit, false);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(aus1).size() > 0, 60000);
        QFile f1(aus1);
        QVERIFY(f1.open(QIODevice::ReadOnly));
        // pwd gives the resolved folder, so it is compared with canonicalPath, and a slash is
        // appended to both sides.
        QCOMPARE(QString::fromLocal8Bit(f1.readAll()).trimmed() + QLatin1Char('/'), QDir(arbeit).canonicalPath() + QLatin1Char('/'));

        // Empty folder: the program's own folder. Waiting.
        const QString aus2 = ordner + QStringLiteral("aus2.txt");
        // Waiting, so the file is complete when the call returns and no polling is needed.
        ProzessStarten(skript, aus2, QString(), true);
        QFile f2(aus2);
        QVERIFY(f2.open(QIODevice::ReadOnly));
        // With no folder given, the working directory is the program's own folder, werkzeug.
        QCOMPARE(QString::fromLocal8Bit(f2.readAll()).trimmed(), QDir(ordner + QStringLiteral("werkzeug")).canonicalPath());

        // A missing program is no error.
        ProzessStarten(ordner + QStringLiteral("gibtsnicht"), QString(), QString(), false);
        // The test passes as long as both calls return, with and without waiting.
        ProzessStarten(ordner + QStringLiteral("gibtsnicht"), QString(), QString(), true);
    }

    void prozessStartenAbbruch()
    {
        Seams::install(nullptr);
        int gefragt = 0;
        qint64 kind = 0;
        // A program that never ends by itself: only the abort brings the wait back.
        ProzessStarten(QStringLiteral("/bin/sleep"), QStringLiteral("infinity"), QString(), true, [&](qint64 pid, bool &abbrechen) {
            QVERIFY(pid > 0);
            kind = pid;
            abbrechen = ++gefragt >= 3;
        });
        // Exactly three calls means none came after the abort.
        QCOMPARE(gefragt, 3);
        // Once the wait returns, the sleep process no longer exists.
        QVERIFY(!QFileInfo::exists(QStringLiteral("/proc/%1").arg(kind)));
    }

    void processExists()
    {
        // The test's own executable, named in upper case, must be found, so the name comparison
        // ignores case.
        QVERIFY(TDMVarnoIB::processExists(QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUpper()));
        QVERIFY(!TDMVarnoIB::processExists(QStringLiteral("gibtsnicht-varno")));
    }

    // --- log and versions ---

    // The log is UTF-8 without a byte-order mark; a log of an older version
    // (windows-1252, or UTF-8 with a mark) goes on readable as one encoding.
    void logZeile()
    {
        // With the fixed clock every line begins "02.01.2026   03:04:05   ", with three spaces
        // around the time, and ends in CRLF.
        seams.clock = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));
        const QString pfad = ordner + QStringLiteral("varno.log");
        const auto inhalt = [&pfad] {
            QFile f(pfad);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const auto schreibe = [&pfad](const QByteArray &b) {
            QFile f(pfad);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(b);
        };
        const QByteArray zeilen = QStringLiteral("02.01.2026   03:04:05   Erste Zeile äöü\r\n"
                                                 "02.01.2026   03:04:05   Łódź\r\n").toUtf8();

        // Starting without a file: the new log gets no byte-order mark.
        QFile::remove(pfad);
        SchreibeLog(QStringLiteral("Erste Zeile äöü"));
        SchreibeLog(QStringLiteral("Łódź"));
        QCOMPARE(inhalt(), zeilen);

        // An older log in the code page turns into UTF-8 with its first new line.
        schreibe("01.01.2026   10:00:00   Datenbank NICHT ge\xf6" "ffnet!!!\r\n");
        SchreibeLog(QStringLiteral("Erste Zeile äöü"));
        SchreibeLog(QStringLiteral("Łódź"));
        QCOMPARE(inhalt(), QStringLiteral("01.01.2026   10:00:00   Datenbank NICHT geöffnet!!!\r\n").toUtf8() + zeilen);

        // One already in UTF-8 with a mark keeps it.
        schreibe(QByteArray("\xEF\xBB\xBF") + QStringLiteral("alt ß\r\n").toUtf8());
        SchreibeLog(QStringLiteral("Erste Zeile äöü"));
        SchreibeLog(QStringLiteral("Łódź"));
        QCOMPARE(inhalt(), QByteArray("\xEF\xBB\xBF") + QStringLiteral("alt ß\r\n").toUtf8() + zeilen);
    }

    void dateiVersion()
    {
        const QString exe = QStringLiteral(VARNO_BUILD_DIR "/varno5");
        // The expected texts come from build-time macros, so they follow the built executable.
        QCOMPARE(HoleDateiVersion(exe), QStringLiteral(VARNO_FILE_VERSION));
        QCOMPARE(HoleDateiVersionKurz(exe), QStringLiteral(VARNO_DB_VERSION));
        // A file with no version information gives an empty string.
        QCOMPARE(HoleDateiVersion(ordner + QStringLiteral("varno.gdb")), QString());
    }

    void zielDerVerbindung_data()
    {
        QTest::addColumn<QString>("modus");
        QTest::addColumn<QString>("adresse");
        QTest::addColumn<QString>("ziel");
        QTest::newRow("lokal") << "0" << "127.0.0.1" << "/p/varno.gdb";
        QTest::newRow("Server") << "1" << "127.0.0.1" << "127.0.0.1:/p/varno.gdb";
    }
    void zielDerVerbindung()
    {
        QFETCH(QString, modus);
        QFETCH(QString, adresse);
        QFETCH(QString, ziel);
        // The three globals are saved and then restored before QCOMPARE, so a failure does not
        // change them for later tests.
        const QString m = g_DBModus, a = g_IPAdresse, d = g_Datenbank;
        g_DBModus = modus;
        g_IPAdresse = adresse;
        g_Datenbank = QStringLiteral("/p/varno.gdb");
        const QString r = DMVarnoIB->IBDBVarnoBeforeConnect();
        g_DBModus = m, g_IPAdresse = a, g_Datenbank = d;
        QCOMPARE(r, ziel);
    }

    // --- ICMP echo ---

    void echoLoopback()
    {
        // Seams are removed so that real ICMP sockets and name lookups are used.
        Seams::install(nullptr); // the real socket layer
        // A value of 0 or more is the round-trip time in milliseconds.
        QVERIFY(PingHost("127.0.0.1", 1000) >= 0);
        QCOMPARE(PingLastError, 0u);
        QVERIFY(PingHost("localhost", 1000) >= 0);
        QVERIFY(DMVarnoIB->InternetOK(QStringLiteral("127.0.0.1")));
        quint32 a = 0;
        QVERIFY(ResolveAddress("127.0.0.1", a));
        QCOMPARE(a, 0x7F000001u);
        // Outside addresses are refused without a packet or a lookup.
        QCOMPARE(PingHost("192.0.2.1", 1000), -2);
        QCOMPARE(PingLastError, PING_GESPERRT);
        QCOMPARE(PingHost("www.example.com", 1000), -2);
        QVERIFY(!DMVarnoIB->InternetOK(QStringLiteral("www.example.com")));
    }

    void echoErgebnisse_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("ms");
        QTest::addColumn<int>("ergebnis");
        QTest::addColumn<bool>("internet");
        // A reply gives its time, even 0 ms; a timeout or an unknown host gives -1; a failure or a
        // refusal gives -2; InternetOK is true only for a reply.
        QTest::newRow("Antwort") << int(EchoResult::Reply) << 17 << 17 << true;
        QTest::newRow("Antwort 0 ms") << int(EchoResult::Reply) << 0 << 0 << true;
        QTest::newRow("Zeitüberschreitung") << int(EchoResult::Timeout) << -1 << -1 << false;
        QTest::newRow("unerreichbar") << int(EchoResult::UnknownHost) << -1 << -1 << false;
        QTest::newRow("kein Socket") << int(EchoResult::Failed) << -1 << -2 << false;
        QTest::newRow("gesperrt") << int(EchoResult::Refused) << -1 << -2 << false;
    }
    void echoErgebnisse()
    {
        QFETCH(int, status);
        QFETCH(int, ms);
        QFETCH(int, ergebnis);
        QFETCH(bool, internet);
        seams.echoAnswer.status = EchoResult::Status(status);
        seams.echoAnswer.milliseconds = ms;
        QCOMPARE(PingHost("127.0.0.1", 1000), ergebnis);
        QCOMPARE(DMVarnoIB->InternetOK(QStringLiteral("127.0.0.1")), internet);
        // The timeout is passed through unchanged, recorded as "1000" in the first detail of the
        // echo call.
        QCOMPARE(seams.callsOf(QStringLiteral("echo")).last().detail.first(), QStringLiteral("1000"));
    }

    void fehlerAbbildung_data()
    {
        QTest::addColumn<quint32>("code");
        QTest::addColumn<quint32>("abgebildet");
        // Only 11001 to 11004 are changed, by setting bit 0x20000000: 11001 is 0x2AF9 and becomes
        // 0x20002AF9; codes outside that range, and codes already carrying the bit, pass through
        // unchanged.
        QTest::newRow("Erfolg") << 0u << 0u;
        QTest::newRow("11000") << 11000u << 11000u;
        QTest::newRow("11001") << 11001u << 0x20002AF9u;
        QTest::newRow("11002") << 11002u << 0x20002AFAu;
        QTest::newRow("11003") << 11003u << 0x20002AFBu;
        QTest::newRow("11004") << 11004u << 0x20002AFCu;
        QTest::newRow("11005") << 11005u << 11005u;
        QTest::newRow("Zeitüberschreitung") << 11010u << 11010u;
        QTest::newRow("eigener Code") << 0x20000002u << 0x20000002u;
    }
    void fehlerAbbildung()
    {
        QFETCH(quint32, code);
        QFETCH(quint32, abgebildet);
        QCOMPARE(MapPingError(code), abgebildet);
    }

    void antwortSaetze()
    {
        // The first record with an error, the second a success: its time counts.
        QCOMPARE(WerteAntwortenAus({{11003, 0}, {0, 42}}), 42);
        QCOMPARE(PingLastError, 0u);
        // Only the first three records are looked at.
        QCOMPARE(WerteAntwortenAus({{11003, 0}, {11003, 0}, {11003, 0}, {0, 5}}), -1);
        QCOMPARE(PingLastError, 0x20002AFBu);
        // No records give -1.
        QCOMPARE(WerteAntwortenAus({}), -1);
    }
};

VARNO_TEST_MAIN(TstDatenmodul)
#include "tst_datenmodul.moc"
