// The catalogue imports of an update on a real embedded database: line
// formats, one transaction per file, the update log.
#include "varnotest.h"

#include "platform/codepage.h"
#include "platform/seams.h"
#include "update/uebungimport.h"
#include "update/updatedateien.h"
#include "update/updateglobals.h"
#include "update/updatelog.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

using namespace VarnoUpdate;

// Each test function gets a new program folder whose fresh varno.gdb is opened as connection
// "upd", and a fixed clock, so database contents and log stamps are the same in every run and can
// be compared literally.
class TestUebungImport : public QObject
{
    Q_OBJECT
    QSqlDatabase db;
    // Installed by init with the clock set there, and taken out again by cleanup after each test
    // function, so log stamps come from this fixed moment and not from the real time.
    RecordingSeams seams;
    // The prefix each log line carries under the clock set in init: the date, three blanks, the
    // time, three blanks, 24 characters in all (10 + 3 + 8 + 3).
    const QString stempel = QStringLiteral("05.03.2024   14:07:09   ");

    // Writes the bytes unchanged into the update folder, replacing any file of that name, and
    // returns the full path that the import functions take; qFatal ends the whole process, because
    // an unwritten input file would make every later check meaningless.
    QString schreibe(const QString &name, const QByteArray &inhalt)
    {
        const QString pfad = UpdateOrdner() + name;
        QFile f(pfad);
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(pfad));
        f.write(inhalt);
        return pfad;
    }
    // Encodes the text before writing, in windows-1252 unless told otherwise; the Czech cases pass
    // windows-1250 so that their letters survive the round trip.
    QString schreibe(const QString &name, const QString &text, const char *cp = "windows-1252")
    {
        return schreibe(name, CodePage::encode(text, cp));
    }
    // The log without its time stamps; fails on a line with another stamp.
    QStringList log()
    {
        QStringList zeilen;
        // A missing or unreadable log yields an empty list, so any expected log lines then fail to
        // compare.
        if (!LeseZeilen(UpdateLogDatei(), &zeilen, "UTF-8")) // the log is UTF-8
            return {};
        for (QString &z : zeilen) {
            // A line with another prefix comes back as the only element, so the caller's QCOMPARE
            // prints the offending line instead of a bare mismatch.
            if (!z.startsWith(stempel))
                return {QStringLiteral("bad stamp: ") + z};
            // Drops exactly the 24 stamp characters, so an entry written from an empty message
            // comes back as "".
            z = z.mid(stempel.size());
        }
        return zeilen;
    }
    // Counts uebung rows matching a where clause that is pasted in as text, with the parameters
    // bound in order; the default "1=1" counts every row, and an invalid result reads as 0.
    int anzahl(const QString &where = QStringLiteral("1=1"), const QVariantList &p = {})
    {
        return VarnoTest::scalar(db, QStringLiteral("select count(*) from uebung where ") + where, p).toInt();
    }
    // One column of the exercise with this number and valid-from date, as text; "" when no such
    // row exists. The column name is concatenated into the SQL, so only fixed names are passed.
    QString spalte(const QString &col, const QString &nr, const QDate &von)
    {
        return VarnoTest::scalar(db, QStringLiteral("select ") + col + QStringLiteral(" from uebung where nr=? and gueltigvon=?"),
                                 {nr, von})
            .toString();
    }

private slots:
    void init()
    {
        // The previous test's connection is closed before its folder is replaced, so the new
        // connection of the same name opens the new file.
        if (db.isOpen())
            db.close();
        // With a database and without the executables, which no import here needs; the fresh
        // database carries the seeded catalogue.
        g_Ordner = VarnoTest::makeProgramFolder(true, false);
        // schreibe opens files in the update folder, and QFile does not create missing folders.
        QDir().mkpath(UpdateOrdner());
        db = VarnoTest::openEmbedded(g_Ordner + QStringLiteral("varno.gdb"), QStringLiteral("upd"));
        QVERIFY(db.isOpen());
        // This moment matches stempel exactly; a different clock turns every line from log() into
        // a "bad stamp" entry.
        seams.clock = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));
        Seams::install(&seams);
    }
    void cleanup() { Seams::install(nullptr); }

    void lesefeld_data()
    {
        QTest::addColumn<QString>("zeile");
        QTest::addColumn<int>("nummer");
        QTest::addColumn<QString>("feld");
        // Lesefeld counts semicolon-separated fields from 1 and never trims; here field 5 is the
        // empty text after the trailing semicolon.
        QTest::newRow("first") << "daten;5.0.1;d.txt;3;" << 1 << "daten";
        QTest::newRow("middle") << "daten;5.0.1;d.txt;3;" << 3 << "d.txt";
        QTest::newRow("after last semicolon") << "daten;5.0.1;d.txt;3;" << 5 << "";
        // A number past the last field, like field 0 below, gives "" rather than an error.
        QTest::newRow("beyond") << "a;b" << 7 << "";
        QTest::newRow("last without semicolon") << "a;b" << 2 << "b";
        QTest::newRow("not trimmed") << " a ;b" << 1 << " a ";
        QTest::newRow("empty field") << "a;;c" << 2 << "";
        QTest::newRow("empty line") << "" << 1 << "";
        QTest::newRow("field zero") << "a;b" << 0 << "";
    }
    void lesefeld()
    {
        QFETCH(QString, zeile);
        QFETCH(int, nummer);
        QFETCH(QString, feld);
        QCOMPARE(Lesefeld(nummer, zeile), feld);
    }

    void zeilen_data()
    {
        QTest::addColumn<QByteArray>("inhalt");
        QTest::addColumn<QStringList>("zeilen");
        // LeseZeilen accepts CRLF or LF endings and adds no empty line for the final line end.
        QTest::newRow("crlf") << QByteArray("a;1\r\nb;2\r\n") << QStringList{"a;1", "b;2"};
        QTest::newRow("lf") << QByteArray("a;1\nb;2\n") << QStringList{"a;1", "b;2"};
        QTest::newRow("no last line end") << QByteArray("a;1\r\nb;2") << QStringList{"a;1", "b;2"};
        QTest::newRow("empty file") << QByteArray() << QStringList{};
        // Decoded as windows-1252 by default, the single byte before "bung" becomes Ü.
        QTest::newRow("windows-1252") << QByteArray("\xdc" "bung") << QStringList{"Übung"};
    }
    void zeilen()
    {
        QFETCH(QByteArray, inhalt);
        QFETCH(QStringList, zeilen);
        QStringList gelesen;
        QVERIFY(LeseZeilen(schreibe(QStringLiteral("z.txt"), inhalt), &gelesen));
        QCOMPARE(gelesen, zeilen);
        // A missing file makes LeseZeilen return false.
        QVERIFY(!LeseZeilen(UpdateOrdner() + QStringLiteral("fehlt.txt"), &gelesen));
    }

    void logZeile()
    {
        // An empty message still writes a stamped line; the raw read below shows the stamp keeps
        // its trailing blanks and is followed directly by the line end.
        QVERIFY(SchreibeUpdateLog(QString()));
        QVERIFY(SchreibeUpdateLog(QStringLiteral("Update gestartet !!!")));
        QCOMPARE(log(), (QStringList{"", "Update gestartet !!!"}));
        QFile f(UpdateLogDatei());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().startsWith("05.03.2024   14:07:09   \n"));
    }

    // Lines that are taken: every column as the update program writes it.
    void datenZeile_data()
    {
        QTest::addColumn<QString>("zeile");
        QTest::addColumn<QString>("nr");
        QTest::addColumn<QString>("uebziffer");
        QTest::addColumn<QString>("deutsch");
        QTest::addColumn<QString>("punkte");
        QTest::addColumn<double>("pkt");
        QTest::addColumn<QString>("englisch");
        QTest::addColumn<QString>("franzoesisch");
        // Both text fields are trimmed, while uebziffer is the first character of the number
        // ("1101a" gives "1"), and the points are stored twice: as typed in punkte and as a number
        // in pkt (4.5).
        QTest::newRow("seven fields")
            << "1101a; Lenkersitz vorwärts ;4,5;01.01.2009;31.12.2099; handlebar seat ; assis guidon " << "1101a" << "1"
            << "Lenkersitz vorwärts" << "4,5" << 4.5 << "handlebar seat" << "assis guidon";
        // With only five fields the English and French columns get empty text.
        QTest::newRow("five fields") << "2101;Steiger;12;01.01.2009;31.12.2099" << "2101" << "2" << "Steiger" << "12"
                                     << 12.0 << "" << "";
        // The number is stored trimmed as "1102", but uebziffer takes the first character of the
        // untrimmed field, here the blank.
        QTest::newRow("leading blank in nr") << " 1102;Sattelstand; 0,35 ;01.01.2009;31.12.2099;;" << "1102" << " "
                                             << "Sattelstand" << "0,35" << 0.35 << "" << "";
    }
    void datenZeile()
    {
        QFETCH(QString, zeile);
        QFETCH(QString, nr);
        const int vorher = anzahl();
        int schritte = 0;
        // The callback is called once per line read; with a single line it must fire exactly once.
        const ImportErgebnis e =
            ImportiereUebungen(db, schreibe(QStringLiteral("daten.txt"), zeile + QStringLiteral("\r\n")),
                               [&] { ++schritte; });
        QVERIFY2(e.ok, qPrintable(e.fehler));
        QCOMPARE(e.zeilen, 1);
        QCOMPARE(e.geschrieben, 1);
        QCOMPARE(schritte, 1);
        QCOMPARE(anzahl(), vorher + 1);

        QSqlQuery q(db);
        // This select relies on no seeded exercise being valid from 01.01.2009; the !q.next()
        // check below makes that part of the test.
        QVERIFY(q.exec(QStringLiteral("select nr, uebziffer, deutsch, punkte, pkt, englisch, franzoesisch, gueltigvon, "
                                      "gueltigbis, englisch is null, franzoesisch is null, uebung_id "
                                      "from uebung where gueltigvon='01.01.2009'")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), nr);
        QTEST(q.value(1).toString(), "uebziffer");
        QTEST(q.value(2).toString(), "deutsch");
        QTEST(q.value(3).toString(), "punkte");
        QTEST(q.value(4).toDouble(), "pkt");
        QTEST(q.value(5).toString(), "englisch");
        QTEST(q.value(6).toString(), "franzoesisch");
        QCOMPARE(q.value(7).toDate(), QDate(2009, 1, 1));
        QCOMPARE(q.value(8).toDate(), QDate(2099, 12, 31));
        QCOMPARE(q.value(9).toInt(), 0); // empty text, not NULL
        QCOMPARE(q.value(10).toInt(), 0);
        // The database assigns the new row an id above zero.
        QVERIFY(q.value(11).toInt() > 0);
        QVERIFY(!q.next());
        // The "eingefügt" line names the untrimmed first field, so for " 1102" it shows the blank
        // that the stored number lacks.
        QCOMPARE(log(), (QStringList{QStringLiteral("Übung ") + Lesefeld(1, zeile) + QStringLiteral(" eingefügt"),
                                     "Übungen gültig von 01.01.2009 erfolgreich importiert"}));
    }

    // A line that cannot be read, or that the database refuses, after a good
    // line: nothing of the file stays, the log names the line.
    void datenRefused_data()
    {
        QTest::addColumn<QString>("zeile");
        QTest::addColumn<QString>("grund");
        // Only a comma separates decimals; "4.5" is refused instead of being read as 45.
        QTest::newRow("point as decimal separator") << "1201;Kehre;4.5;01.01.2009;31.12.2099" << "Punkte \"4.5\" ungültig";
        QTest::newRow("points missing") << "1201;Kehre;;01.01.2009;31.12.2099" << "Punkte fehlen";
        QTest::newRow("points with letters") << "1201;Kehre;4,5P;01.01.2009;31.12.2099" << "Punkte \"4,5P\" ungültig";
        QTest::newRow("no such day") << "1201;Kehre;4,5;31.02.2009;31.12.2099" << "Gültig von \"31.02.2009\" ungültig";
        QTest::newRow("iso date") << "1201;Kehre;4,5;2009-01-01;31.12.2099" << "Gültig von \"2009-01-01\" ungültig";
        QTest::newRow("valid to missing") << "1201;Kehre;4,5;01.01.2009" << "Gültig bis fehlt";
        QTest::newRow("nr missing") << " ;Kehre;4,5;01.01.2009;31.12.2099" << "Übungsnummer fehlt";
        QTest::newRow("empty line") << "" << "Übungsnummer fehlt";
        // Only the first field differs from a good line, so the refusal comes from writing the
        // row; just the "Datenbank:" prefix is compared because the rest is the database's own
        // text.
        QTest::newRow("refused by the database") << "12345678901;Kehre;4,5;01.01.2009;31.12.2099" << "Datenbank:";
    }
    void datenRefused()
    {
        QFETCH(QString, zeile);
        QFETCH(QString, grund);
        const int vorher = anzahl();
        const QString text = QStringLiteral("1200;Gut;1,5;01.01.2009;31.12.2099\n") + zeile + QStringLiteral("\n1202;Danach;2;01.01.2009;31.12.2099\n");
        const ImportErgebnis e = ImportiereUebungen(db, schreibe(QStringLiteral("daten.txt"), text));
        QVERIFY(!e.ok);
        QCOMPARE(e.fehlerZeile, 2);
        QCOMPARE(e.geschrieben, 0);
        QVERIFY2(e.fehler.startsWith(grund), qPrintable(e.fehler));
        QCOMPARE(anzahl(), vorher);
        // pkt=45 catches a point read as a thousands separator; the date catches any row of this
        // file, the good lines included.
        QCOMPARE(anzahl(QStringLiteral("pkt=45 or gueltigvon='01.01.2009'")), 0);
        const QStringList l = log();
        QCOMPARE(l.size(), 2);
        // The log names the file without its folder, the reason in brackets and the line as read.
        QCOMPARE(l.at(0), QStringLiteral("Zeile 2 von daten.txt NICHT importiert (") + e.fehler + QStringLiteral("): ") + zeile);
        QCOMPARE(l.at(1), QStringLiteral("Import Übungen abgebrochen - keine Übung eingefügt"));
    }

    void datenTwiceAndScratchFile()
    {
        const QString datei = schreibe(QStringLiteral("uebneu.txt"), QStringLiteral("3001;Eins;1;01.01.2025;31.12.2099\n3002;Zwei;2,25;01.01.2025;31.12.2099\n"));
        // A leftover datem.tmp in the update folder is deleted by the import, whatever it
        // contains.
        schreibe(QStringLiteral("datem.tmp"), QByteArray("x"));
        QVERIFY(ImportiereUebungen(db, datei).ok);
        QVERIFY(!QFile::exists(UpdateOrdner() + QStringLiteral("datem.tmp")));
        QVERIFY(ImportiereUebungen(db, datei).ok);
        // A second import of the same file adds the rows again instead of replacing them: two rows
        // for 3001, and 2 × (1 + 2.25) = 6.5 points.
        QCOMPARE(anzahl(QStringLiteral("nr='3001'")), 2);
        QCOMPARE(VarnoTest::scalar(db, QStringLiteral("select sum(pkt) from uebung where gueltigvon='01.01.2025'")).toDouble(), 6.5);
        // earlier periods stay
        QVERIFY(anzahl(QStringLiteral("gueltigvon<'01.01.2025'")) > 0);
    }

    void emptyFiles()
    {
        const int vorher = anzahl();
        const QString leer = schreibe(QStringLiteral("leer.txt"), QByteArray());
        // An empty file is a success with zero lines for all three imports.
        ImportErgebnis e = ImportiereUebungen(db, leer);
        QVERIFY(e.ok);
        QCOMPARE(e.zeilen, 0);
        e = ImportiereTexteEnglisch(db, leer);
        QVERIFY(e.ok);
        e = ImportiereTexteTschechisch(db, leer);
        QVERIFY(e.ok);
        QCOMPARE(anzahl(), vorher);
        // With no line read, the exercises summary has an empty date between "von" and
        // "erfolgreich", and only the Czech summary says "erfolgreich".
        QCOMPARE(log(), (QStringList{"Übungen gültig von  erfolgreich importiert", "Übungstexte Englisch importiert",
                                     "Übungstexte Tschechisch erfolgreich importiert"}));
    }

    void missingFile()
    {
        const ImportErgebnis e = ImportiereUebungen(db, UpdateOrdner() + QStringLiteral("fehlt.txt"));
        QVERIFY(!e.ok);
        // An unreadable file is logged by its name alone, with no line number, followed by the
        // abort line.
        QCOMPARE(log(), (QStringList{"fehlt.txt NICHT importiert (Datei nicht lesbar)",
                                     "Import Übungen abgebrochen - keine Übung eingefügt"}));
    }

    // English lines are trimmed; a line that matches no exercise is logged as such.
    void englisch()
    {
        const QDate von(2008, 1, 1);
        const QString vorher = spalte(QStringLiteral("englisch"), QStringLiteral("1001b"), von);
        const QString text = QStringLiteral(" 1001a ;  riding seat, forwards  ; 01.01.2008 \r\n"
                                            "1001b;other period;01.01.2009\r\n"
                                            "9999;unknown;01.01.2008\r\n");
        const ImportErgebnis e = ImportiereTexteEnglisch(db, schreibe(QStringLiteral("engl.txt"), text));
        QVERIFY2(e.ok, qPrintable(e.fehler));
        QCOMPARE(e.geschrieben, 1);
        QCOMPARE(e.nichtGefunden, 2);
        QCOMPARE(spalte(QStringLiteral("englisch"), QStringLiteral("1001a"), von), QStringLiteral("riding seat, forwards"));
        QCOMPARE(spalte(QStringLiteral("englisch"), QStringLiteral("1001b"), von), vorher);
        // The log shows the number untrimmed (" 1001a "), while the stored text is trimmed.
        QCOMPARE(log(), (QStringList{"Übungstext  1001a  Englisch eingefügt", "Übungstext 1001b Englisch NICHT gefunden",
                                     "Übungstext 9999 Englisch NICHT gefunden", "Übungstexte Englisch importiert"}));
    }

    // Czech texts come in windows-1250 and are taken as they stand.
    void tschechisch()
    {
        const QDate von(2008, 1, 1);
        // The leading blank is kept in the stored Czech text, unlike English text.
        const QString cz = QStringLiteral(" Jízda v sedle řídítek, čelem vpřed");
        // "1001b " keeps its trailing blank for Czech, so it finds no row, and 1001b is left
        // without a Czech text.
        const QString text = QStringLiteral("1001a;") + cz + QStringLiteral(";01.01.2008\n1001b ;Řč;01.01.2008\n");
        const ImportErgebnis e = ImportiereTexteTschechisch(db, schreibe(QStringLiteral("cz.txt"), text, "windows-1250"));
        QVERIFY2(e.ok, qPrintable(e.fehler));
        QCOMPARE(e.geschrieben, 1);
        QCOMPARE(e.nichtGefunden, 1);
        QCOMPARE(spalte(QStringLiteral("tschechisch"), QStringLiteral("1001a"), von), cz);
        QVERIFY(spalte(QStringLiteral("tschechisch"), QStringLiteral("1001b"), von).isEmpty());
        QCOMPARE(log(), (QStringList{"Übungstext 1001a Tschechisch eingefügt", "Übungstext 1001b  Tschechisch NICHT gefunden",
                                     "Übungstexte Tschechisch erfolgreich importiert"}));
        // a number stored with a trailing blank is matched as written
        VarnoTest::exec(db, QStringLiteral("insert into uebung (nr, gueltigvon) values ('1001x ', ?)"), {von});
        QCOMPARE(ImportiereTexteTschechisch(db, schreibe(QStringLiteral("cz2.txt"), QStringLiteral("1001x ;č;01.01.2008\n"), "windows-1250")).geschrieben, 1);
        QCOMPARE(VarnoTest::scalar(db, QStringLiteral("select tschechisch from uebung where nr='1001x '")).toString(), QStringLiteral("č"));
        // the same number with a trailing blank matches as an English line
        QVERIFY(ImportiereTexteEnglisch(db, schreibe(QStringLiteral("en.txt"), QStringLiteral("1001b ;B;01.01.2008\n"))).geschrieben == 1);
    }

    void textRefused_data()
    {
        QTest::addColumn<bool>("tschechisch");
        QTest::addColumn<QString>("zeile");
        QTest::addColumn<QString>("grund");
        QTest::newRow("englisch bad date") << false << "1001b;Text;32.01.2008" << "Gültig von \"32.01.2008\" ungültig";
        QTest::newRow("englisch date missing") << false << "1001b;Text" << "Gültig von fehlt";
        // Dates must be written as dd.MM.yyyy; a short form like "1.1.08" is refused.
        QTest::newRow("tschechisch bad date") << true << "1001b;Text;1.1.08" << "Gültig von \"1.1.08\" ungültig";
        QTest::newRow("tschechisch nr missing") << true << ";Text;01.01.2008" << "Übungsnummer fehlt";
    }
    void textRefused()
    {
        QFETCH(bool, tschechisch);
        QFETCH(QString, zeile);
        QFETCH(QString, grund);
        const QDate von(2008, 1, 1);
        const QString col = tschechisch ? QStringLiteral("tschechisch") : QStringLiteral("englisch");
        const QString vorher = spalte(col, QStringLiteral("1001a"), von);
        // Each language is written in its own code page, windows-1250 for Czech and windows-1252
        // for English.
        const QString datei = schreibe(QStringLiteral("t.txt"), QStringLiteral("1001a;Neu;01.01.2008\n") + zeile + QStringLiteral("\n"),
                                       tschechisch ? "windows-1250" : "windows-1252");
        const ImportErgebnis e = tschechisch ? ImportiereTexteTschechisch(db, datei) : ImportiereTexteEnglisch(db, datei);
        QVERIFY(!e.ok);
        QCOMPARE(e.fehlerZeile, 2);
        QCOMPARE(e.fehler, grund);
        QCOMPARE(spalte(col, QStringLiteral("1001a"), von), vorher);
        const QString sprache = tschechisch ? QStringLiteral("Tschechisch") : QStringLiteral("Englisch");
        // The abort line of a text import says that no text was changed, where the exercises
        // import says that no exercise was inserted.
        QCOMPARE(log(), (QStringList{QStringLiteral("Zeile 2 von t.txt NICHT importiert (") + grund + QStringLiteral("): ") + zeile,
                                     QStringLiteral("Import Übungstexte ") + sprache + QStringLiteral(" abgebrochen - kein Übungstext geändert")}));
    }
};

// initEnvironment runs before the QApplication exists, then every private slot runs, with init and
// cleanup around each test function.
VARNO_TEST_MAIN(TestUebungImport)
#include "tst_uebungimport.moc"
