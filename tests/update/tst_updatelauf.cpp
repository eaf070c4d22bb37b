// The update run on a real embedded database: instruction files made here,
// every keyword, the version gates, backups, report registration, the log.
#include "dbrelay.h"
#include "updatekind.h"
#include "varnotest.h"

#include "platform/codepage.h"
#include "platform/dbconnect.h"
#include "platform/seams.h"
#include "platform/settingsstore.h"
#include "platform/updatejournal.h"
#include "update/sqldialekt.h"
#include "update/updatedateien.h"
#include "update/updateglobals.h"
#include "update/updatelauf.h"
#include "update/updatelog.h"
#include "update/varnoupdatedatmod.h"
#include "update/vufehler.h"
#include "update/vuupdate.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSqlError>
#include <QStorageInfo>
#include <QSqlQuery>

#include <unistd.h>

using namespace VarnoUpdate;

namespace {
QByteArray programm(const QString &version)
{
    QByteArray b("\x7f" "ELF-kein-echtes-Programm ");
    b += "@(#)VARNO-FILEVERSION:" + version.toLatin1() + ";\n";
    return b;
}

QByteArray report(const QString &name, int major, int minor)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Report Name=\"%1\" VersionMajor=\"%2\" "
                          "VersionMinor=\"%3\" VersionRelease=\"0\" VersionBuild=\"1\"/>\n")
        .arg(name)
        .arg(major)
        .arg(minor)
        .toUtf8();
}
}

class TestUpdateLauf : public QObject
{
    Q_OBJECT
    RecordingSeams seams;
    std::unique_ptr<TFormVarnoUpdate> form;
    std::unique_ptr<TDMVarnoUpdate> dm;
    QSqlDatabase pruef;
    QString dbVersion;
    QStringList meldungen; // caption|text|button of every message
    bool installieren = true;
    const QString stempel = QStringLiteral("05.03.2024   14:07:09   ");

    // Every file written gets its own modification time, as files of
    // different releases have.
    void schreibe(const QString &pfad, const QByteArray &inhalt)
    {
        QDir().mkpath(QFileInfo(pfad).absolutePath());
        QFile f(pfad);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(inhalt);
        f.flush();
        zeit = zeit.addSecs(60);
        QVERIFY(f.setFileTime(zeit, QFileDevice::FileModificationTime));
    }
    QDateTime zeit = QDateTime(QDate(2023, 1, 1), QTime(8, 0));
    void anweisungen(const QString &text)
    {
        QString t = text;
        t.replace(QStringLiteral("%V"), dbVersion);
        schreibe(UpdateOrdner() + QStringLiteral("varno.txt"), CodePage::encode(t));
    }
    QStringList log()
    {
        QStringList zeilen;
        LeseZeilen(UpdateLogDatei(), &zeilen, "UTF-8"); // the log is UTF-8
        for (QString &z : zeilen)
            z = z.startsWith(stempel) ? z.mid(stempel.size()) : QStringLiteral("bad stamp: ") + z;
        return zeilen;
    }
    QString letzteMeldung() const { return meldungen.isEmpty() ? QString() : meldungen.last(); }
    UpdateLauf::Ergebnis lauf()
    {
        form->BitBtnUpdateClick();
        return form->LetztesErgebnis;
    }

    // A table of the test's own without a key: a line applied twice shows.
    void zeilenTabelle()
    {
        VarnoTest::exec(pruef, QStringLiteral("create table zeilen (name varchar(20), wert varchar(100))"));
        VarnoTest::exec(pruef, QStringLiteral("insert into zeilen (name, wert) values ('zaehler', '')"));
    }
    int anzahl(const QString &name)
    {
        return VarnoTest::scalar(pruef, QStringLiteral("select count(*) from zeilen where name = ?"), {name}).toInt();
    }
    QString wert(const QString &name)
    {
        return VarnoTest::scalar(pruef, QStringLiteral("select wert from zeilen where name = ?"), {name}).toString();
    }
    int journal()
    {
        return VarnoTest::scalar(pruef, QStringLiteral("select count(*) from varnoupdatejournal")).toInt();
    }
    // After a cut-off and a re-run: every line of the file applied once.
    void pruefeEinmalAngewendet(int uebungen)
    {
        QCOMPARE(wert(QStringLiteral("zaehler")), QStringLiteral("x"));
        QCOMPARE(anzahl(QStringLiteral("zaehler")), 1);
        QCOMPARE(anzahl(QStringLiteral("einmal")), 1);
        const QString db = VarnoTest::scalar(pruef, QStringLiteral("select datenbank from softwareversion")).toString();
        QCOMPARE(db, QStringLiteral("5.99.0"));
        QCOMPARE(HoleVersionstext(g_Ordner + QStringLiteral("varno5")), QStringLiteral("5.99.0.1"));
        // The program was replaced once: one backup, the old one.
        QCOMPARE(HoleVersionstext(g_Ordner + QStringLiteral("backup/varno5_1")), dbVersion + QStringLiteral(".1"));
        QVERIFY(!QFile::exists(g_Ordner + QStringLiteral("backup/varno5_2")));
        QCOMPARE(VarnoTest::scalar(pruef, QStringLiteral("select count(*) from uebung where nr = '901'")).toInt(),
                 uebungen);
        QCOMPARE(journal(), 0);
    }

    // Lines that write a little, then one that needs more room than the
    // database's disk has left (and migrates the database in the same
    // statement), so a full disk stops the migration.
    void fuellAnweisungen()
    {
        schreibe(g_Ordner + QStringLiteral("varno5"), programm(dbVersion + QStringLiteral(".1")));
        schreibe(UpdateOrdner() + QStringLiteral("varno5"), programm(QStringLiteral("5.99.0.1")));
        anweisungen(QStringLiteral(
            "%V;\ndatei;varno5;varnoordner;\n"
            "sql;%V;update zeilen set wert = wert || 'x' where name = 'zaehler';\n"
            "sql;%V;insert into zeilen (name) values ('einmal');\n"
            "sql;%V;create table fuell (a integer, b varchar(8000));\n"
            "sql;%V;execute block as declare i integer = 0; declare t varchar(8000); begin "
            "while (i < 1500) do begin t = ''; while (char_length(t) < 7200) do "
            "t = t || uuid_to_char(gen_uuid()); insert into fuell (a, b) values (:i, :t); i = i + 1; end "
            "update softwareversion set datenbank = '5.99.0'; end\n"));
    }

    // The database moved to another place (the settings follow).
    void legeDatenbankNach(const QString &pfad)
    {
        pruef.close();
        dm->TrenneVarno();
        QVERIFY(QFile::rename(g_Datenbank, pfad));
        SettingsStore::setValue(QStringLiteral("Datenbank"), pfad);
        form.reset();
        form = std::make_unique<TFormVarnoUpdate>();
        QVERIFY(form->FormCreate());
        QCOMPARE(g_Datenbank, pfad);
        pruef = VarnoTest::openEmbedded(g_Datenbank, QStringLiteral("pruef"));
        QVERIFY(pruef.isOpen());
    }
    int m_platten = 0;

    // A small file system of its own (tmpfs, kb big) for the database; empty
    // when mounting is not permitted here. haengeAus unmounts it.
    QString kleinePlatte(qint64 kb)
    {
        const QString platte = VarnoTest::scratchDir() + QStringLiteral("/platte-") + QString::number(++m_platten);
        QDir().mkpath(platte);
        if (::geteuid() != 0
            || QProcess::execute(QStringLiteral("mount"),
                                 {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                  QStringLiteral("size=%1k").arg(kb), QStringLiteral("tmpfs"), platte})
                   != 0)
            return {};
        return platte;
    }
    void haengeAus(const QString &platte)
    {
        if (pruef.isOpen())
            pruef.close();
        dm->TrenneVarno();
        QProcess::execute(QStringLiteral("umount"), {platte});
    }
    bool vergroessere(const QString &platte, const QString &groesse)
    {
        return QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("remount,size=") + groesse,
                                                           platte})
               == 0;
    }

    // The update run in a process of its own (this test program in its
    // child role) on the same settings and database. halt "point:line"
    // kills it there; dateiGrenze limits the size of every file it writes.
    using Kind = VarnoTest::UpdateKind;
    Kind updateImKind(const QString &halt, qint64 dateiGrenze = 0, int grenzeMs = 600000)
    {
        // The embedded engine: one process at a time on the file.
        pruef.close();
        dm->TrenneVarno();
        const Kind k = VarnoTest::starteUpdateKind(halt, dateiGrenze, grenzeMs);
        pruef.open();
        return k;
    }

    // The update program on the Firebird server through a relay; the test
    // looks at the database over a line of its own (straight to the server).
    // Null without a server. The test's tables are made before.
    std::unique_ptr<DbRelay> m_relay;
    int m_antwortGrenze = -1;
    DbRelay *ueberRelay()
    {
        const QString server = VarnoTest::serverAddress();
        if (server.isEmpty())
            return nullptr;
        const quint16 serverPort = quint16(server.section(QLatin1Char(':'), 1).toInt());
        pruef.close();
        dm->TrenneVarno();
        m_antwortGrenze = DbConnect::answerLimit();
        DbConnect::setAnswerLimit(2000);
        m_relay = std::make_unique<DbRelay>(DbRelay::Weiter, serverPort ? serverPort : 3050);
        const quint16 port = m_relay->starte();
        g_DBModus = QStringLiteral("1");
        g_IPAdresse = QStringLiteral("127.0.0.1/%1").arg(port);
        pruef = DbConnect::connection(QStringLiteral("pruefServer"));
        pruef.setDatabaseName(QStringLiteral("127.0.0.1/%1:%2").arg(serverPort ? serverPort : 3050).arg(g_Datenbank));
        pruef.setUserName(SettingsStore::dbUser());
        pruef.setPassword(SettingsStore::dbPassword());
        return m_relay.get();
    }
    // The relay passes on again; lines it held frozen are cut, so the server
    // drops what their transactions held.
    void relayWieder()
    {
        m_relay->trenneAlle();
        m_relay->setArt(DbRelay::Weiter);
        if (!pruef.isOpen())
            QVERIFY2(pruef.open(), qPrintable(pruef.lastError().text()));
    }
    // The log lines from the given one on.
    QStringList logAb(qsizetype ab) { return log().mid(ab); }

    // An instruction file of an update program of the previous release, cut
    // off at its line 2 (which failed) after lines 3 to 5 were done, as its
    // journal held it: line numbers and versions, no line texts.
    void journalDesVorigenReleases(const QString &altText)
    {
        anweisungen(altText);
        const QString kennung = UpdateJournal::Kennung(UpdateOrdner() + QStringLiteral("varno.txt"));
        VarnoTest::exec(pruef, QStringLiteral("create table VARNOUPDATEJOURNAL (KENNUNG varchar(64) not null, "
                                              "ZEILE integer not null, ZEIT timestamp default current_timestamp, "
                                              "DBVERSION varchar(20), primary key (KENNUNG, ZEILE))"));
        const QList<QPair<int, QString>> zeilen{{1, dbVersion}, {3, dbVersion}, {4, QStringLiteral("5.99.0")},
                                                {5, QStringLiteral("5.99.0")}};
        for (const auto &[zeile, version] : zeilen)
            VarnoTest::exec(pruef, QStringLiteral("insert into VARNOUPDATEJOURNAL (KENNUNG, ZEILE, DBVERSION) "
                                                  "values (?, ?, ?)"),
                            {kennung, zeile, version});
        // What those lines did.
        VarnoTest::exec(pruef, QStringLiteral("insert into zeilen (name) values ('vorher')"));
        VarnoTest::exec(pruef, QStringLiteral("update softwareversion set datenbank = '5.99.0'"));
        VarnoTest::exec(pruef, QStringLiteral("insert into zeilen (name) values ('danach')"));
    }
    QString namen()
    {
        return VarnoTest::scalar(pruef, QStringLiteral("select list(name) from (select name from zeilen order by name)"))
            .toString();
    }

private slots:
    void init()
    {
        form.reset();
        dm.reset();
        if (pruef.isOpen())
            pruef.close();
        VarnoTest::makeProgramFolder(true, false);
        seams = RecordingSeams();
        seams.clock = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));
        meldungen.clear();
        installieren = true;
        seams.onModal = [this](QDialog *d) {
            const QString klasse = QString::fromLatin1(d->metaObject()->className());
            if (klasse == QLatin1String("VarnoUpdate::TFormNeuerungen"))
                return int(installieren ? mrOk : mrCancel);
            if (auto *f = qobject_cast<TFormFehler *>(d))
                meldungen << d->windowTitle() + QLatin1Char('|') + f->LFehler->text() + QLatin1Char('|')
                                 + f->BitBtnAbbrechen->text();
            return int(mrCancel);
        };
        Seams::install(&seams);
        form = std::make_unique<TFormVarnoUpdate>();
        QVERIFY(form->FormCreate());
        dm = std::make_unique<TDMVarnoUpdate>();
        pruef = VarnoTest::openEmbedded(g_Datenbank, QStringLiteral("pruef"));
        QVERIFY(pruef.isOpen());
        dbVersion = VarnoTest::scalar(pruef, QStringLiteral("select datenbank from softwareversion")).toString();
        QVERIFY(!dbVersion.isEmpty());
    }
    void cleanup()
    {
        if (m_relay)
            m_relay->setArt(DbRelay::Weiter);
        if (pruef.isOpen())
            pruef.close();
        form.reset();
        dm.reset();
        m_relay.reset();
        if (m_antwortGrenze >= 0)
            DbConnect::setAnswerLimit(m_antwortGrenze);
        m_antwortGrenze = -1;
        DbConnect::setTimeouts(10000, 20000);
        Seams::install(nullptr);
    }

    void versionAusreichend_data()
    {
        QTest::addColumn<QString>("vorhanden");
        QTest::addColumn<QString>("benoetigt");
        QTest::addColumn<bool>("genug");
        QTest::newRow("gleich") << "5.15.0" << "5.15.0" << true;
        QTest::newRow("neuer") << "5.16.0" << "5.15.9" << true;
        QTest::newRow("zahlen, nicht text") << "5.9.0" << "5.10.0" << false;
        QTest::newRow("aelter") << "5.15.0" << "5.15.1" << false;
        QTest::newRow("nie erreicht") << "5.16.0" << "99.99.99" << false;
        QTest::newRow("zu wenige teile") << "5.16" << "5.15.0" << false;
        QTest::newRow("keine zahl") << "5.x.0" << "5.0.0" << false;
        QTest::newRow("leer") << "" << "5.0.0" << false;
    }
    void versionAusreichend()
    {
        QFETCH(QString, vorhanden);
        QFETCH(QString, benoetigt);
        QFETCH(bool, genug);
        QCOMPARE(VersionAusreichend(vorhanden, benoetigt), genug);
    }

    void sicherungsName_data()
    {
        QTest::addColumn<QString>("datei");
        QTest::addColumn<QString>("name");
        QTest::newRow("programm ohne endung") << "varno5" << "varno5_3";
        QTest::newRow("report") << "meldebogen.fr3" << "meldebogen_3.fr3";
        QTest::newRow("kurz") << "a.b" << "a_3.b";
        QTest::newRow("punkt vorne") << ".versteckt" << ".versteckt_3";
    }
    void sicherungsName()
    {
        QFETCH(QString, datei);
        QFETCH(QString, name);
        QCOMPARE(SicherungsName(datei, 3), g_Ordner + QStringLiteral("backup/") + name);
    }

    // One instruction file per row: outcome, final message, log lines that
    // must and must not appear, and a database value afterwards.
    void anweisungen_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("dateien"); // name=inhalt in the update folder
        QTest::addColumn<int>("ergebnis");
        QTest::addColumn<QString>("meldung");
        QTest::addColumn<QStringList>("logMit");
        QTest::addColumn<QStringList>("logOhne");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("wert");

        const QString ok3 = QStringLiteral("Varno-Update Meldung|Update ERFOLGREICH durchgeführt !!!|OK");
        const QString ok1 = QStringLiteral("Varno-Update Meldung|Update ERFOLGREICH durchgeführt !|OK");
        // A run with failed lines: how many, the first one's German reason, and where they all stand.
        const auto fehl = [](int zeile, const QString &grund) {
            return QStringLiteral("Varno-Update Meldung|Update FEHLERHAFT durchgeführt !\n1 Zeile des Updates ist "
                                  "fehlgeschlagen. Zeile %1: ").arg(zeile)
                   + grund
                   + QStringLiteral("\nDas Update-Log nennt alle fehlgeschlagenen Zeilen.\nBitte beheben Sie die "
                                    "Ursache und starten Sie das Update erneut; bereits ausgeführte Zeilen werden "
                                    "dabei nicht wiederholt.|Abbrechen");
        };
        const QString tabellen = QStringLiteral("select count(*) from rdb$relations where rdb$relation_name = 'T1'");

        QTest::newRow("nur zeile 1") << "%V;\n" << QStringList() << int(UpdateLauf::Erfolgreich) << ok3
                                     << QStringList{"", "Update gestartet !!!", "Update ERFOLGREICH durchgeführt !!!"}
                                     << QStringList() << "" << "";
        QTest::newRow("sql ausgefuehrt")
            << "%V;\nsql;%V;create table t1 (a integer);\n" << QStringList() << int(UpdateLauf::Erfolgreich) << ok3
            << QStringList{"create table t1 (a integer); ausgeführt"} << QStringList() << tabellen << "1";
        QTest::newRow("sql kette")
            << "%V;\nsql;%V;update softwareversion set datenbank='9.9.9';\nsql;9.9.9;create table t1 (a integer);\n"
            << QStringList() << int(UpdateLauf::Erfolgreich) << ok3
            << QStringList{"update softwareversion set datenbank='9.9.9'; ausgeführt",
                           "create table t1 (a integer); ausgeführt"}
            << QStringList() << tabellen << "1";
        QTest::newRow("sql fremde version")
            << "%V;\nsql;1.0.0;create table t1 (a integer);\n" << QStringList() << int(UpdateLauf::NichtKomplett) << ok1
            << QStringList{"create table t1 (a integer); nicht ausgeführt wegen Softwareversion: %V",
                           "Update ERFOLGREICH aber NICHT KOMPLETT durchgeführt !"}
            << QStringList() << tabellen << "0";
        QTest::newRow("sql fehler, lauf geht weiter")
            << "%V;\nsql;%V;insert into gibtsnicht values (1);\nsql;%V;create table t1 (a integer);\n"
            << QStringList() << int(UpdateLauf::Fehlerhaft) << fehl(2, "Die Anweisung nennt eine Tabelle oder ein anderes Objekt, das es in der Datenbank nicht gibt.")
            << QStringList{"Exception Error:   insert into gibtsnicht values (1);",
                           "create table t1 (a integer); ausgeführt", "Fehlgeschlagene Zeilen von varno.txt: 2",
                           "Update FEHLERHAFT durchgeführt !"}
            << QStringList() << tabellen << "1";
        QTest::newRow("sql mit semikolon im text")
            << "%V;\nsql;%V;insert into varnoeinstellungen (name, einstellung) values ('x;y', 'a;b')\n" << QStringList()
            << int(UpdateLauf::Erfolgreich) << ok3
            << QStringList{"insert into varnoeinstellungen (name, einstellung) values ('x;y', 'a;b') ausgeführt"} << QStringList()
            << "select einstellung from varnoeinstellungen where name = 'x;y'" << "a;b";
        QTest::newRow("datei fehlt")
            << "%V;\ndatei;fehlt.fr3;reportordner;\n" << QStringList() << int(UpdateLauf::Fehlerhaft)
            << fehl(2, "%Oupdate/fehlt.fr3 ist NICHT für das Update vorhanden.")
            << QStringList{"%Oupdate/fehlt.fr3 NICHT für Update vorhanden"} << QStringList() << "" << "";
        QTest::newRow("ziel mit grossem V")
            << "%V;\ndatei;neu.txt;Varnoordner;\n" << QStringList{"neu.txt=x"} << int(UpdateLauf::Fehlerhaft)
            << fehl(2, "neu.txt wurde NICHT kopiert, der Zielordner ist NICHT vorhanden.")
            << QStringList{"neu.txt NICHT kopiert - Ordner ist NICHT vorhanden"} << QStringList() << "" << "";
        QTest::newRow("pfad ausserhalb")
            << "%V;\ndatei;../../boese;varnoordner;\n" << QStringList() << int(UpdateLauf::Fehlerhaft)
            << fehl(2, "../../boese wurde NICHT kopiert, der Dateiname ist NICHT zulässig.")
            << QStringList{"../../boese NICHT kopiert - Dateiname ist NICHT zulässig"} << QStringList() << "" << "";
        QTest::newRow("import pfad ausserhalb")
            << "%V;\ndaten;%V;../x.txt;1;\n" << QStringList() << int(UpdateLauf::Fehlerhaft)
            << fehl(2, "../x.txt wurde NICHT importiert, der Dateiname ist NICHT zulässig.")
            << QStringList{"../x.txt NICHT importiert - Dateiname ist NICHT zulässig"} << QStringList() << "" << "";
        QTest::newRow("Datei gross: gezaehlt, nicht ausgefuehrt")
            << "%V;\nDatei;neu.txt;varnoordner;\n" << QStringList{"neu.txt=x"} << int(UpdateLauf::Erfolgreich) << ok3
            << QStringList() << QStringList{"neu.txt kopiert"} << "" << "";
        QTest::newRow("schluessel mit blanks ausgefuehrt")
            << "%V;\n dat ei ;neu.txt;varnoordner;\n" << QStringList{"neu.txt=x"} << int(UpdateLauf::Erfolgreich)
            << ok3 << QStringList{"neu.txt kopiert"} << QStringList() << "" << "";
        QTest::newRow("daten importiert")
            << "%V;\ndaten;%V;Neu.TXT;2;\n"
            << QStringList{"neu.txt=901;Testübung;4,5;01.01.2030;31.12.2099;Test;Essai\n902;Zweite;1;01.01.2030;31.12.2099\n"}
            << int(UpdateLauf::Erfolgreich) << ok3
            << QStringList{"Übung 901 eingefügt", "Übung 902 eingefügt",
                           "Übungen gültig von 01.01.2030 erfolgreich importiert"}
            << QStringList() << "select pkt from uebung where nr = '901'" << "4.5";
        QTest::newRow("daten falsche version")
            << "%V;\ndaten;1.0.0;neu.txt;2;\n" << QStringList{"neu.txt=901;A;1;01.01.2030;31.12.2099\n"}
            << int(UpdateLauf::NichtKomplett) << ok1 << QStringList{"Falsche Datenbankversion für Import Übungen"}
            << QStringList() << "select count(*) from uebung where nr = '901'" << "0";
        QTest::newRow("daten kaputt, zurueckgerollt")
            << "%V;\ndaten;%V;neu.txt;2;\n"
            << QStringList{"neu.txt=901;A;1;01.01.2030;31.12.2099\n902;B;x;01.01.2030;31.12.2099\n"}
            << int(UpdateLauf::Fehlerhaft) << fehl(2, "neu.txt wurde NICHT importiert (Zeile 2 der Datei). Punkte \"x\" ungültig.")
            << QStringList{"Update FEHLERHAFT durchgeführt !"} << QStringList()
            << "select count(*) from uebung where nr = '901'" << "0";
        QTest::newRow("englisch und tschechisch")
            << "%V;\ndaten;%V;neu.txt;1;\nenglisch;%V;en.txt;1;\ntschechisch;%V;cz.txt;1;\n"
            << QStringList{"neu.txt=901;A;1;01.01.2030;31.12.2099\n", "en.txt= 901 ; Handstand ;01.01.2030\n",
                           "cz.txt=901;Stoj;01.01.2030\n"}
            << int(UpdateLauf::Erfolgreich) << ok3
            << QStringList{"Übungstexte Englisch importiert", "Übungstexte Tschechisch erfolgreich importiert"}
            << QStringList() << "select englisch || '/' || tschechisch from uebung where nr = '901'" << "Handstand/Stoj";
        QTest::newRow("leeres zaehlfeld: nichts ausgefuehrt")
            << "%V;\nsql;%V;create table t1 (a integer);\nenglisch;%V;en.txt;;\n" << QStringList()
            << int(UpdateLauf::Abgebrochen)
            << "Varno-Update Fehler|Datei varno.txt ist NICHT korrekt. Bitte wenden Sie sich an Jörn-Wilm Brakel!!!|OK"
            << QStringList() << QStringList{"create table t1 (a integer); ausgeführt"} << tabellen << "0";
        QTest::newRow("zeile 1 leer: versionssperre")
            << "\nsql;%V;create table t1 (a integer);\n" << QStringList() << int(UpdateLauf::Abgebrochen)
            << "Versions - Meldung|Ihre Version ist zu alt () für dieses Update, bitte wenden Sie sich an "
               "Jörn-Wilm Brakel !!!|Abbrechen"
            << QStringList{"Datenbankversion ist: %V    ---   Voraussetzung für Update ist:99.99.99"} << QStringList()
            << tabellen << "0";
        QTest::newRow("exe startet ohne log")
            << "%V;\nexe;x;setup;-q \"a b\";\n" << QStringList{"setup=x"} << int(UpdateLauf::Erfolgreich) << ok3
            << QStringList() << QStringList{"setup"} << "" << "";
        QTest::newRow("exe ausserhalb verweigert")
            << "%V;\nexe;x;/bin/sh;-c reboot;\n" << QStringList() << int(UpdateLauf::Fehlerhaft)
            << fehl(2, "/bin/sh wurde NICHT gestartet, der Pfad ist NICHT zulässig.")
            << QStringList{"/bin/sh NICHT gestartet - Pfad ist NICHT zulässig"} << QStringList() << "" << "";
    }
    void anweisungen()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, dateien);
        QFETCH(int, ergebnis);
        QFETCH(QString, meldung);
        QFETCH(QStringList, logMit);
        QFETCH(QStringList, logOhne);
        QFETCH(QString, sql);
        QFETCH(QString, wert);

        for (const QString &d : dateien) {
            const qsizetype gleich = d.indexOf(QLatin1Char('='));
            schreibe(UpdateOrdner() + d.left(gleich), CodePage::encode(d.mid(gleich + 1)));
        }
        anweisungen(text);
        QCOMPARE(int(lauf()), ergebnis);
        QCOMPARE(letzteMeldung(), QString(meldung).replace(QStringLiteral("%O"), g_Ordner));

        const QStringList zeilen = log();
        qsizetype ab = 0;
        for (QString l : logMit) {
            l.replace(QStringLiteral("%V"), dbVersion).replace(QStringLiteral("%O"), g_Ordner);
            const qsizetype i = zeilen.indexOf(l, ab);
            QVERIFY2(i >= 0, qPrintable(l + QStringLiteral(" fehlt in:\n") + zeilen.join(QLatin1Char('\n'))));
            ab = i + 1;
        }
        for (const QString &l : logOhne)
            for (const QString &z : zeilen)
                QVERIFY2(!z.contains(l), qPrintable(z));
        if (!sql.isEmpty())
            QCOMPARE(VarnoTest::scalar(pruef, sql).toString(), wert);
    }

    void exeStartetImUpdateOrdner()
    {
        schreibe(UpdateOrdner() + QStringLiteral("Setup"), "x");
        anweisungen(QStringLiteral("%V;\nexe;x;setup;-q \"a b\";\n"));
        QCOMPARE(int(lauf()), int(UpdateLauf::Erfolgreich));
        const auto p = seams.callsOf(QStringLiteral("process"));
        QCOMPARE(p.size(), 1);
        QCOMPARE(p[0].what, UpdateOrdner() + QStringLiteral("Setup"));
        QCOMPARE(p[0].detail, (QStringList{"-q", "a b", ""}));
    }

    void fortschrittUndZaehlung_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("schritte");
        QTest::newRow("nur zeile 1") << "%V;\n" << 1 << 1;
        QTest::newRow("sql und uebersprungener import") << "%V;\nsql;1.0.0;select 1 from rdb$database;\ndaten;1.0.0;x;7;\n"
                                                        << 9 << 9;
        QTest::newRow("Datei gross: nie am ende") << "%V;\nDatei;x;varnoordner;\n" << 2 << 1;
        QTest::newRow("exe: kein schritt") << "%V;\nexe;x;nichtda;;\n" << 2 << 1;
    }
    void fortschrittUndZaehlung()
    {
        QFETCH(QString, text);
        QFETCH(int, maximum);
        QFETCH(int, schritte);
        anweisungen(text);
        int gesehen = -1;
        connect(form->ProgressBarUpdate, &QProgressBar::valueChanged, this, [&](int v) { gesehen = qMax(gesehen, v); });
        lauf();
        QCOMPARE(form->ProgressBarUpdate->maximum(), maximum);
        // The end of the run sets the bar to its maximum; the steps made show before.
        QVERIFY(gesehen >= schritte);
        QVERIFY(form->ProgressBarUpdate->isHidden());
    }

    void neuerungenAbgebrochen()
    {
        anweisungen(QStringLiteral("%V;\nsql;%V;create table t1 (a integer);\n"));
        installieren = false;
        QCOMPARE(int(lauf()), int(UpdateLauf::Abgebrochen));
        QVERIFY(QFile::exists(UpdateOrdner() + QStringLiteral("varnoneu.txt")));
        QVERIFY(!log().contains(QStringLiteral("Update gestartet !!!")));
        QVERIFY(meldungen.isEmpty());
    }

    void anweisungsdateiFehlt()
    {
        QCOMPARE(int(lauf()), int(UpdateLauf::Abgebrochen));
        const QString t = g_Ordner + QStringLiteral("update/Varno.txt NICHT gefunden !!!");
        QCOMPARE(letzteMeldung(), QStringLiteral("Varno-Update Meldung|") + t + QStringLiteral("|Abbrechen"));
        QCOMPARE(log(), QStringList{t});
    }

    void updateAelterAlsVarno()
    {
        schreibe(g_Ordner + QStringLiteral("varno5"), programm(QStringLiteral("5.0.3.0")));
        schreibe(UpdateOrdner() + QStringLiteral("varno5"), programm(QStringLiteral("5.0.2.9")));
        anweisungen(QStringLiteral("%V;\n"));
        QCOMPARE(int(lauf()), int(UpdateLauf::Abgebrochen));
        QCOMPARE(letzteMeldung(), QStringLiteral("Varno-Update Meldung|Updatedateien sind älter als Varno !!!|Abbrechen"));
        QVERIFY(!QFile::exists(g_Ordner + QStringLiteral("varno5bak")));
    }

    // The main program replaced twice with the same file: one backup, the
    // backup copy of the old program, and the report templates registered.
    void dateienMitSicherung()
    {
        schreibe(g_Ordner + QStringLiteral("varno5"), programm(QStringLiteral("5.0.1.1")));
        schreibe(UpdateOrdner() + QStringLiteral("varno5"), programm(QStringLiteral("5.0.2.0")));
        QDir().mkpath(g_Reportordner);
        schreibe(g_Reportordner + QStringLiteral("Meldebogen.fr3"), report(QStringLiteral("alt"), 1, 0));
        schreibe(UpdateOrdner() + QStringLiteral("meldebogen.fr3"), report(QStringLiteral("neu"), 2, 3));
        schreibe(UpdateOrdner() + QStringLiteral("gross.FR3"), report(QStringLiteral("gross"), 4, 0));
        anweisungen(QStringLiteral("%V;\ndatei;varno5;varnoordner;\ndatei;meldebogen.fr3;reportordner;\n"
                                   "datei;gross.FR3;reportordner;\n"));
        QCOMPARE(int(lauf()), int(UpdateLauf::Erfolgreich));

        QCOMPARE(QFile(g_Ordner + QStringLiteral("varno5")).size(), qint64(programm("5.0.2.0").size()));
        QCOMPARE(HoleVersionstext(g_Ordner + QStringLiteral("varno5")), QStringLiteral("5.0.2.0"));
        QCOMPARE(HoleVersionstext(g_Ordner + QStringLiteral("varno5bak")), QStringLiteral("5.0.1.1"));
        QCOMPARE(HoleVersionstext(g_Ordner + QStringLiteral("backup/varno5_1")), QStringLiteral("5.0.1.1"));
        // The existing template keeps its spelling; its backup has the old content.
        QVERIFY(!QFile::exists(g_Reportordner + QStringLiteral("meldebogen.fr3")));
        QCOMPARE(ReportVersion(g_Reportordner + QStringLiteral("Meldebogen.fr3")), QStringLiteral("2.3.0.1"));
        QCOMPARE(ReportVersion(g_Ordner + QStringLiteral("backup/Meldebogen_1.fr3")), QStringLiteral("1.0.0.1"));
        QCOMPARE(VarnoTest::scalar(pruef, QStringLiteral("select nummer from reportversion where name = ?"),
                                   {QStringLiteral("meldebogen.fr3")}).toString(),
                 QStringLiteral("2.3.0.1"));
        // Upper-case suffix: copied, not registered.
        QVERIFY(QFile::exists(g_Reportordner + QStringLiteral("gross.FR3")));
        QCOMPARE(VarnoTest::scalar(pruef, QStringLiteral("select count(*) from reportversion where name = ?"),
                                   {QStringLiteral("gross.FR3")}).toInt(), 0);
        QVERIFY(log().contains(QStringLiteral("varno5 kopiert")));

        // Second run with the same files: the replaced files are backed up
        // once more, a third run finds them in the newest backups already.
        lauf();
        QCOMPARE(HoleVersionstext(g_Ordner + QStringLiteral("backup/varno5_2")), QStringLiteral("5.0.2.0"));
        QCOMPARE(ReportVersion(g_Ordner + QStringLiteral("backup/Meldebogen_2.fr3")), QStringLiteral("2.3.0.1"));
        lauf();
        QVERIFY(!QFile::exists(g_Ordner + QStringLiteral("backup/varno5_3")));
        QVERIFY(!QFile::exists(g_Ordner + QStringLiteral("backup/Meldebogen_3.fr3")));

        // A newer template: registered row updated, not a second row.
        schreibe(UpdateOrdner() + QStringLiteral("meldebogen.fr3"), report(QStringLiteral("neuer"), 2, 4));
        QCOMPARE(int(lauf()), int(UpdateLauf::Erfolgreich));
        QCOMPARE(VarnoTest::scalar(pruef, QStringLiteral("select nummer from reportversion where name = ?"),
                                   {QStringLiteral("meldebogen.fr3")}).toString(),
                 QStringLiteral("2.4.0.1"));
        QCOMPARE(VarnoTest::scalar(pruef, QStringLiteral("select count(*) from reportversion where lower(name) = ?"),
                                   {QStringLiteral("meldebogen.fr3")}).toInt(), 1);
    }

    void laufenderVarnoWirdBeendet()
    {
        QFile::copy(QStringLiteral("/bin/sleep"), g_Ordner + QStringLiteral("varno5"));
        QFile::copy(QStringLiteral("/bin/sleep"), g_Ordner + QStringLiteral("anderes"));
        QProcess varno, anderes;
        // Long enough to outlive the run on a busy machine; killed at the end.
        varno.start(g_Ordner + QStringLiteral("varno5"), {QStringLiteral("3600")});
        anderes.start(g_Ordner + QStringLiteral("anderes"), {QStringLiteral("3600")});
        QVERIFY(varno.waitForStarted());
        QVERIFY(anderes.waitForStarted());
        anweisungen(QStringLiteral("%V;\n"));
        lauf();
        QTRY_COMPARE_WITH_TIMEOUT(varno.state(), QProcess::NotRunning, 60000);
        QCOMPARE(anderes.state(), QProcess::Running);
        QVERIFY(!BeendeProzess(g_Ordner + QStringLiteral("varno5"), 100));
        anderes.kill();
        anderes.waitForFinished();
    }

    // The update process is killed (SIGKILL, from the kernel, no clean-up)
    // at each boundary of a line: before its work, with its work and journal
    // entry done but not committed, after the commit; for the file line also
    // between the copy and its entry. The re-run applies every line exactly
    // once, and the program in place fits the database, so the main
    // program's version gate lets it start.
    void getoetetUndFortgesetzt_data()
    {
        QTest::addColumn<QString>("halt"); // point:line of the instruction file
        QTest::addColumn<int>("einmal");   // rows of the insert after the kill
        QTest::addColumn<QString>("zaehler");
        QTest::addColumn<QString>("datenbank");
        QTest::addColumn<int>("uebungen");
        QTest::addColumn<QString>("programmDanach"); // version in place after the kill
        QTest::addColumn<int>("fertig");       // lines entered in the journal
        QTest::newRow("vor der Kopie") << "vor-zeile:2" << 0 << "" << "%V" << 0 << "%V.1" << 0;
        QTest::newRow("kopiert, nicht eingetragen") << "nach-kopie:2" << 0 << "" << "%V" << 0 << "5.99.0.1" << 0;
        QTest::newRow("kopiert und eingetragen") << "nach-commit:2" << 0 << "" << "%V" << 0 << "5.99.0.1" << 1;
        QTest::newRow("vor dem insert") << "vor-zeile:3" << 0 << "" << "%V" << 0 << "5.99.0.1" << 1;
        QTest::newRow("insert und eintrag, kein commit") << "vor-commit:3" << 0 << "" << "%V" << 0 << "5.99.0.1" << 1;
        QTest::newRow("insert nach commit") << "nach-commit:3" << 1 << "" << "%V" << 0 << "5.99.0.1" << 2;
        QTest::newRow("anhaengen, kein commit") << "vor-commit:4" << 1 << "" << "%V" << 0 << "5.99.0.1" << 2;
        QTest::newRow("anhaengen nach commit") << "nach-commit:4" << 1 << "x" << "%V" << 0 << "5.99.0.1" << 3;
        QTest::newRow("version nach commit") << "nach-commit:5" << 1 << "x" << "5.99.0" << 0 << "5.99.0.1" << 4;
        QTest::newRow("import, kein commit") << "vor-commit:6" << 1 << "x" << "5.99.0" << 0 << "5.99.0.1" << 4;
        QTest::newRow("import nach commit") << "nach-commit:6" << 1 << "x" << "5.99.0" << 2 << "5.99.0.1" << 5;
    }
    void getoetetUndFortgesetzt()
    {
        QFETCH(QString, halt);
        QFETCH(int, einmal);
        QFETCH(QString, zaehler);
        QFETCH(QString, datenbank);
        QFETCH(int, uebungen);
        QFETCH(QString, programmDanach);
        QFETCH(int, fertig);
        datenbank.replace(QStringLiteral("%V"), dbVersion);
        programmDanach.replace(QStringLiteral("%V"), dbVersion);
        zeilenTabelle();
        schreibe(g_Ordner + QStringLiteral("varno5"), programm(dbVersion + QStringLiteral(".1")));
        schreibe(UpdateOrdner() + QStringLiteral("varno5"), programm(QStringLiteral("5.99.0.1")));
        schreibe(UpdateOrdner() + QStringLiteral("neu.txt"),
                 CodePage::encode(QStringLiteral("901;A;1;01.01.2030;31.12.2099\n902;B;2;01.01.2030;31.12.2099\n")));
        anweisungen(QStringLiteral("%V;\ndatei;varno5;varnoordner;\n"
                                   "sql;%V;insert into zeilen (name) values ('einmal');\n"
                                   "sql;%V;update zeilen set wert = wert || 'x' where name = 'zaehler';\n"
                                   "sql;%V;update softwareversion set datenbank='5.99.0';\n"
                                   "daten;5.99.0;neu.txt;2;\n"));

        const Kind k = updateImKind(halt);
        QVERIFY2(k.getoetet, qPrintable(k.ausgabe));
        QVERIFY2(k.ausgabe.contains(QStringLiteral("HALT ") + halt), qPrintable(k.ausgabe));

        QCOMPARE(anzahl(QStringLiteral("einmal")), einmal);
        QCOMPARE(wert(QStringLiteral("zaehler")), zaehler);
        QCOMPARE(VarnoTest::scalar(pruef, QStringLiteral("select datenbank from softwareversion")).toString(), datenbank);
        QCOMPARE(VarnoTest::scalar(pruef, QStringLiteral("select count(*) from uebung where nr in ('901','902')")).toInt(),
                 uebungen);
        QCOMPARE(HoleVersionstext(g_Ordner + QStringLiteral("varno5")), programmDanach);
        QCOMPARE(journal(), fertig + 1);

        QCOMPARE(int(lauf()), int(UpdateLauf::Erfolgreich));
        QCOMPARE(letzteMeldung(), QStringLiteral("Varno-Update Meldung|Update ERFOLGREICH durchgeführt !!!|OK"));
        pruefeEinmalAngewendet(1);
        QVERIFY(log().contains(QStringLiteral("Update wird fortgesetzt: %1 Zeilen sind bereits ausgeführt").arg(fertig)));
        QCOMPARE(journal(), 0);

        // A finished run leaves no journal: the next run is a new one.
        meldungen.clear();
        QCOMPARE(int(lauf()), int(UpdateLauf::NichtKomplett));
        QCOMPARE(anzahl(QStringLiteral("einmal")), 1);
    }

    // The database's disk runs full in the middle of the run (a small file
    // system of its own): the line that needed the room fails and the run
    // stops, the old program cannot be put back (something stands in the
    // way), and the message says both. The journal stays; once there is room
    // the re-run applies the rest, and no line twice.
    void datentraegerVoll()
    {
        // Room for the database and a little more, not for the filling line.
        const QString platte = kleinePlatte((QFileInfo(g_Datenbank).size() >> 10) + 4096);
        if (platte.isEmpty())
            QSKIP("mounting a small file system is not permitted here; dateigrenzeImKind covers a full disk");
        const auto aushaengen = qScopeGuard([&] { haengeAus(platte); });
        legeDatenbankNach(platte + QStringLiteral("/varno.gdb"));
        zeilenTabelle();
        fuellAnweisungen();
        // Something stands where the old program would be put back.
        const QString hindernis = g_Ordner + QStringLiteral("varno5.varnoupdate-neu");
        UpdateLauf l(dm.get());
        l.Haltepunkt = [&](const QString &punkt, int zeile) {
            if (punkt == QLatin1String("nach-commit") && zeile == 2)
                QDir().mkpath(hindernis + QStringLiteral("/im-weg"));
        };
        QString text;
        l.Melde = [&](const QString &, const QString &t, bool, bool) { text = t; };
        QCOMPARE(int(l.Starte()), int(UpdateLauf::Fehlerhaft));
        QVERIFY2(text.startsWith(QStringLiteral("Update ANGEHALTEN !!!\n")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Der Datenträger der Datenbank ist voll.")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Das bisherige Programm konnte NICHT wiederhergestellt werden")),
                 qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("es wird an dieser Stelle fortgesetzt")));
        QCOMPARE(wert(QStringLiteral("zaehler")), QStringLiteral("x"));
        QCOMPARE(VarnoTest::scalar(pruef, QStringLiteral("select count(*) from fuell")).toInt(), 0);
        QCOMPARE(journal(), 5); // the start and lines 2 to 5

        QVERIFY(QDir(hindernis).removeRecursively());
        QVERIFY(vergroessere(platte, QStringLiteral("96m")));
        QCOMPARE(int(lauf()), int(UpdateLauf::Erfolgreich));
        pruefeEinmalAngewendet(0);
        QCOMPARE(VarnoTest::scalar(pruef, QStringLiteral("select count(*) from fuell")).toInt(), 1500);
    }

    // A migration that fills the database's disk (a small file system of its
    // own) with many rows, so that the engine cannot even undo it and gives
    // the line's transaction up. The run used to hang for good in the next
    // line's transaction; now it stops at once: ANGEHALTEN, the full disk
    // named, the line left open in the journal. The run goes in a process of
    // its own with a hard limit (a hang guard). Once there is room, the next
    // run completes every open line, each once.
    void datentraegerVollHaeltAn()
    {
        const QString platte = kleinePlatte((QFileInfo(g_Datenbank).size() >> 10) + 4096);
        if (platte.isEmpty())
            QSKIP("mounting a small file system is not permitted here; dateigrenzeImKind covers a full disk");
        const auto aushaengen = qScopeGuard([&] { haengeAus(platte); });
        legeDatenbankNach(platte + QStringLiteral("/varno.gdb"));
        zeilenTabelle();
        anweisungen(QStringLiteral(
            "%V;\n"
            "sql;%V;update zeilen set wert = wert || 'x' where name = 'zaehler';\n"
            "sql;%V;create table fuell (a integer, b varchar(1000));\n"
            "sql;%V;execute block as declare i integer = 0; declare t varchar(1000); begin "
            "while (i < 40000) do begin t = ''; while (char_length(t) < 960) do "
            "t = t || uuid_to_char(gen_uuid()); insert into fuell (a, b) values (:i, :t); i = i + 1; end "
            "update softwareversion set datenbank = '5.99.0'; end\n"
            "sql;5.99.0;insert into zeilen (name) values ('einmal');\n"));
        const int grenze = 300000;

        Kind k = updateImKind(QString(), 0, grenze);
        QVERIFY2(!k.haengt, qPrintable(QStringLiteral("hangs: ") + k.ausgabe));
        QVERIFY2(!k.getoetet && k.code == int(UpdateLauf::Fehlerhaft), qPrintable(k.ausgabe));
        QVERIFY2(k.ausgabe.contains(QStringLiteral("MELDUNG Update ANGEHALTEN !!!\nDer Datenträger der Datenbank ist voll.\n")),
                 qPrintable(k.ausgabe));
        QVERIFY2(!k.ausgabe.contains(QStringLiteral("Schreibrechte")), qPrintable(k.ausgabe));
        QCOMPARE(wert(QStringLiteral("zaehler")), QStringLiteral("x"));
        QCOMPARE(VarnoTest::scalar(pruef, QStringLiteral("select count(*) from fuell")).toInt(), 0);
        QCOMPARE(VarnoTest::scalar(pruef, QStringLiteral("select datenbank from softwareversion")).toString(), dbVersion);
        QCOMPARE(anzahl(QStringLiteral("einmal")), 0);
        QCOMPARE(VarnoTest::scalar(pruef, QStringLiteral("select list(zeile) from (select zeile from "
                                                         "varnoupdatejournal order by zeile)")).toString(),
                 QStringLiteral("1,2,3"));
        // The child's log lines carry the real time.
        QCOMPARE(log().filter(QStringLiteral("Update ANGEHALTEN: Der Datenträger der Datenbank ist voll.")).size(), 1);

        QVERIFY(vergroessere(platte, QStringLiteral("256m")));
        k = updateImKind(QString(), 0, grenze);
        QVERIFY2(!k.haengt && !k.getoetet && k.code == int(UpdateLauf::Erfolgreich), qPrintable(k.ausgabe));
        QVERIFY2(k.ausgabe.contains(QStringLiteral("MELDUNG Update ERFOLGREICH durchgeführt !!!")), qPrintable(k.ausgabe));
        QCOMPARE(wert(QStringLiteral("zaehler")), QStringLiteral("x"));
        QCOMPARE(VarnoTest::scalar(pruef, QStringLiteral("select count(*) from fuell")).toInt(), 40000);
        QCOMPARE(VarnoTest::scalar(pruef, QStringLiteral("select datenbank from softwareversion")).toString(),
                 QStringLiteral("5.99.0"));
        QCOMPARE(anzahl(QStringLiteral("einmal")), 1);
        QCOMPARE(journal(), 0);
    }

    // The database server stops answering in the middle of the run (its line
    // freezes): the waiting line comes back once the line is cut, the run
    // stops (ANGEHALTEN, the lost connection named) and asks nothing more on
    // that connection. Over a good line the next run completes the open
    // lines, each once.
    void verbindungAbgebrochen()
    {
        const QString server = VarnoTest::serverAddress();
        if (server.isEmpty())
            QSKIP("kein Firebird-Server (VARNO_TEST_FBSERVER)");
        const quint16 serverPort = quint16(server.section(QLatin1Char(':'), 1).toInt());
        zeilenTabelle();
        anweisungen(QStringLiteral("%V;\n"
                                   "sql;%V;update zeilen set wert = wert || 'x' where name = 'zaehler';\n"
                                   "sql;%V;update softwareversion set datenbank = '5.99.0';\n"
                                   "sql;5.99.0;insert into zeilen (name) values ('einmal');\n"));
        // The update program on the server through a relay; the test looks
        // at the database over a line of its own.
        pruef.close();
        dm->TrenneVarno();
        const int grenze = DbConnect::answerLimit();
        DbConnect::setAnswerLimit(2000);
        DbRelay relay(DbRelay::Weiter, serverPort ? serverPort : 3050);
        const quint16 port = relay.starte();
        const auto zurueck = qScopeGuard([&] {
            dm->TrenneVarno();
            pruef.close();
            DbConnect::setAnswerLimit(grenze);
        });
        g_DBModus = QStringLiteral("1");
        g_IPAdresse = QStringLiteral("127.0.0.1/%1").arg(port);
        pruef = DbConnect::connection(QStringLiteral("pruefServer"));
        pruef.setDatabaseName(QStringLiteral("127.0.0.1/%1:%2").arg(serverPort ? serverPort : 3050).arg(g_Datenbank));
        pruef.setUserName(SettingsStore::dbUser());
        pruef.setPassword(SettingsStore::dbPassword());

        UpdateLauf l(dm.get());
        l.Haltepunkt = [&](const QString &punkt, int zeile) {
            if (punkt == QLatin1String("vor-zeile") && zeile == 3)
                relay.setArt(DbRelay::Frieren);
        };
        QString text;
        l.Melde = [&](const QString &, const QString &t, bool, bool) { text = t; };
        QCOMPARE(int(l.Starte()), int(UpdateLauf::Fehlerhaft));
        QVERIFY2(text.startsWith(QStringLiteral("Update ANGEHALTEN !!!\nDie Verbindung zur Datenbank ist abgebrochen.\n")),
                 qPrintable(text));
        relay.setArt(DbRelay::Weiter);
        QVERIFY2(pruef.open(), qPrintable(pruef.lastError().text()));
        QCOMPARE(wert(QStringLiteral("zaehler")), QStringLiteral("x"));
        QCOMPARE(VarnoTest::scalar(pruef, QStringLiteral("select datenbank from softwareversion")).toString(), dbVersion);
        QCOMPARE(anzahl(QStringLiteral("einmal")), 0);
        QCOMPARE(journal(), 2);
        // Nothing after the failed line was tried on the dead connection.
        QCOMPARE(log().filter(QStringLiteral("Exception Error:")).size(), 1);

        l.Haltepunkt = nullptr;
        QCOMPARE(int(l.Starte()), int(UpdateLauf::Erfolgreich));
        QCOMPARE(wert(QStringLiteral("zaehler")), QStringLiteral("x"));
        QCOMPARE(VarnoTest::scalar(pruef, QStringLiteral("select datenbank from softwareversion")).toString(),
                 QStringLiteral("5.99.0"));
        QCOMPARE(anzahl(QStringLiteral("einmal")), 1);
        QCOMPARE(journal(), 0);
    }

    // The server stops answering while a line commits: the engine leaves the
    // attachment unusable, so the run stops (ANGEHALTEN) and sends nothing
    // more; it does not connect again to ask the journal, nor go on with the
    // next line. Each kind of line that commits on its own: the statement,
    // the template's registration, the catalogue import, the program start.
    // The server never got the commit: over a good line the next run does the
    // line and the one after it, each once.
    void commitVerliertVerbindung_data()
    {
        QTest::addColumn<QString>("zeile");
        QTest::addColumn<QString>("sql");    // its effect: count after the stop 0, after the re-run 1
        QTest::newRow("sql") << "sql;%V;insert into zeilen (name) values ('einmal');"
                             << "select count(*) from zeilen where name = 'einmal'";
        QTest::newRow("datei mit registrierung") << "datei;probevorlage.fr3;reportordner;"
                                                 << "select count(*) from reportversion where name = 'probevorlage.fr3'";
        QTest::newRow("daten") << "daten;%V;neu.txt;1;" << "select count(*) from uebung where nr = '901'";
        QTest::newRow("exe") << "exe;x;setup;;"
                             << "select count(*) from varnoupdatejournal where zeile = 2";
    }
    void commitVerliertVerbindung()
    {
        QFETCH(QString, zeile);
        QFETCH(QString, sql);
        zeilenTabelle();
        QDir().mkpath(g_Reportordner);
        schreibe(UpdateOrdner() + QStringLiteral("probevorlage.fr3"), report(QStringLiteral("neu"), 2, 3));
        schreibe(UpdateOrdner() + QStringLiteral("neu.txt"),
                 CodePage::encode(QStringLiteral("901;A;1;01.01.2030;31.12.2099\n")));
        schreibe(UpdateOrdner() + QStringLiteral("setup"), "x");
        anweisungen(QStringLiteral("%V;\n") + zeile + QStringLiteral("\nsql;%V;insert into zeilen (name) values ('danach');\n"));
        DbRelay *relay = ueberRelay();
        if (!relay)
            QSKIP("kein Firebird-Server (VARNO_TEST_FBSERVER)");
        // A reconnect would wait this long for the frozen server.
        DbConnect::setTimeouts(2000, 2000);

        UpdateLauf l(dm.get());
        l.Haltepunkt = [&](const QString &punkt, int nr) {
            if (punkt == QLatin1String("vor-commit") && nr == 2)
                relay->setArt(DbRelay::Frieren);
        };
        QString text;
        l.Melde = [&](const QString &, const QString &t, bool, bool) { text = t; };
        const qsizetype ab = log().size();
        QCOMPARE(int(l.Starte()), int(UpdateLauf::Fehlerhaft));
        QVERIFY2(text.startsWith(QStringLiteral("Update ANGEHALTEN !!!\nDie Verbindung zur Datenbank ist abgebrochen.\n")),
                 qPrintable(text));
        const QStringList dieser = logAb(ab);
        QVERIFY2(dieser.filter(QStringLiteral("unbekannt")).isEmpty(), qPrintable(dieser.join(QLatin1Char('\n'))));
        QVERIFY2(dieser.filter(QStringLiteral("('danach')")).isEmpty(), qPrintable(dieser.join(QLatin1Char('\n'))));
        QVERIFY(dieser.contains(QStringLiteral("Update ANGEHALTEN: Die Verbindung zur Datenbank ist abgebrochen.")));

        relayWieder();
        QCOMPARE(VarnoTest::scalar(pruef, sql).toInt(), 0);
        QCOMPARE(anzahl(QStringLiteral("danach")), 0);
        QCOMPARE(journal(), 1);
        l.Haltepunkt = nullptr;
        QCOMPARE(int(l.Starte()), int(UpdateLauf::Erfolgreich));
        QCOMPARE(text, QStringLiteral("Update ERFOLGREICH durchgeführt !!!"));
        if (zeile.startsWith(QLatin1String("exe")))
            sql = QStringLiteral("select count(*) from zeilen where name = 'danach'"); // the journal is gone
        QCOMPARE(VarnoTest::scalar(pruef, sql).toInt(), 1);
        QCOMPARE(anzahl(QStringLiteral("danach")), 1);
        QCOMPARE(journal(), 0);
    }

    // The server's line is lost after the new program was copied: the run
    // stops, and the old program, which fits the database the stopped run
    // leaves, is put back without asking the database again. The message
    // comes within the answer limit and the 5 s given to the detach (the
    // margin is for a busy machine, not a measure of speed). Over a good
    // line the next run brings the new program in again and migrates.
    void programmZurueckBeiVerlorenerLeitung()
    {
        schreibe(g_Ordner + QStringLiteral("varno5"), programm(dbVersion + QStringLiteral(".1")));
        schreibe(UpdateOrdner() + QStringLiteral("varno5"), programm(QStringLiteral("5.99.0.1")));
        anweisungen(QStringLiteral("%V;\ndatei;varno5;varnoordner;\n"
                                   "sql;%V;update softwareversion set datenbank='5.99.0';\n"));
        DbRelay *relay = ueberRelay();
        if (!relay)
            QSKIP("kein Firebird-Server (VARNO_TEST_FBSERVER)");
        UpdateLauf l(dm.get());
        QElapsedTimer bisMeldung;
        qint64 dauer = -1;
        l.Haltepunkt = [&](const QString &punkt, int nr) {
            if (punkt == QLatin1String("vor-zeile") && nr == 3) {
                QCOMPARE(HoleVersionstext(g_Ordner + QStringLiteral("varno5")), QStringLiteral("5.99.0.1"));
                relay->setArt(DbRelay::Frieren);
                bisMeldung.start();
            }
        };
        QString text;
        l.Melde = [&](const QString &, const QString &t, bool, bool) {
            text = t;
            dauer = bisMeldung.isValid() ? bisMeldung.elapsed() : -1;
        };
        QCOMPARE(int(l.Starte()), int(UpdateLauf::Fehlerhaft));
        QVERIFY2(text.startsWith(QStringLiteral("Update ANGEHALTEN !!!\nDie Verbindung zur Datenbank ist abgebrochen.\n")),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("\nDas bisherige Programm wurde wiederhergestellt.\n")), qPrintable(text));
        QCOMPARE(HoleVersionstext(g_Ordner + QStringLiteral("varno5")), dbVersion + QStringLiteral(".1"));
        const qint64 grenze = DbConnect::answerLimit() + 5000 + 10000;
        QVERIFY2(dauer >= 0 && dauer < grenze, qPrintable(QStringLiteral("%1 ms").arg(dauer)));

        relayWieder();
        QCOMPARE(VarnoTest::scalar(pruef, QStringLiteral("select datenbank from softwareversion")).toString(), dbVersion);
        l.Haltepunkt = nullptr;
        QCOMPARE(int(l.Starte()), int(UpdateLauf::Erfolgreich));
        QCOMPARE(HoleVersionstext(g_Ordner + QStringLiteral("varno5")), QStringLiteral("5.99.0.1"));
        QCOMPARE(VarnoTest::scalar(pruef, QStringLiteral("select datenbank from softwareversion")).toString(),
                 QStringLiteral("5.99.0"));
    }

    // The answer to the commit of the line that moves the database to the
    // new version is lost with the line: the server has committed, the run
    // cannot know it. The new program stays (the old one would not fit a
    // database that may have the new version), and the message says why;
    // over a good line the next run finds the line done in the journal.
    void programmBleibtBeiUnbekannterVersion()
    {
        schreibe(g_Ordner + QStringLiteral("varno5"), programm(dbVersion + QStringLiteral(".1")));
        schreibe(UpdateOrdner() + QStringLiteral("varno5"), programm(QStringLiteral("5.99.0.1")));
        anweisungen(QStringLiteral("%V;\ndatei;varno5;varnoordner;\n"
                                   "sql;%V;update softwareversion set datenbank='5.99.0';\n"));
        DbRelay *relay = ueberRelay();
        if (!relay)
            QSKIP("kein Firebird-Server (VARNO_TEST_FBSERVER)");
        UpdateLauf l(dm.get());
        l.Haltepunkt = [&](const QString &punkt, int nr) {
            if (punkt == QLatin1String("vor-commit") && nr == 3)
                relay->setArt(DbRelay::AntwortenVerlieren);
        };
        QString text;
        l.Melde = [&](const QString &, const QString &t, bool, bool) { text = t; };
        QCOMPARE(int(l.Starte()), int(UpdateLauf::Fehlerhaft));
        QVERIFY2(text.startsWith(QStringLiteral("Update ANGEHALTEN !!!\nDie Verbindung zur Datenbank ist abgebrochen.\n"
                                                "Ob die Datenbank schon die Version 5.99.0 hat, ist unbekannt; das "
                                                "bisherige Programm wurde deshalb NICHT wiederhergestellt.\n")),
                 qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("Das bisherige Programm wurde wiederhergestellt.")));
        QCOMPARE(HoleVersionstext(g_Ordner + QStringLiteral("varno5")), QStringLiteral("5.99.0.1"));

        relayWieder();
        QCOMPARE(VarnoTest::scalar(pruef, QStringLiteral("select datenbank from softwareversion")).toString(),
                 QStringLiteral("5.99.0"));
        l.Haltepunkt = nullptr;
        const qsizetype ab = log().size();
        QCOMPARE(int(l.Starte()), int(UpdateLauf::Erfolgreich));
        QVERIFY(logAb(ab).filter(QStringLiteral("update softwareversion")).isEmpty());
        QCOMPARE(HoleVersionstext(g_Ordner + QStringLiteral("varno5")), QStringLiteral("5.99.0.1"));
        QCOMPARE(journal(), 0);
    }

    // After a stop on a frozen server line, "Update Starten" again while the
    // server still does not answer: the database's version cannot be read,
    // which is no version that is too old. The run does not start and says
    // why, in German; once the server answers, it finishes the open lines.
    void versionNichtLesbar()
    {
        zeilenTabelle();
        anweisungen(QStringLiteral("%V;\n"
                                   "sql;%V;update zeilen set wert = wert || 'x' where name = 'zaehler';\n"
                                   "sql;%V;insert into zeilen (name) values ('einmal');\n"));
        DbRelay *relay = ueberRelay();
        if (!relay)
            QSKIP("kein Firebird-Server (VARNO_TEST_FBSERVER)");
        DbConnect::setTimeouts(2000, 2000);
        UpdateLauf l(dm.get());
        l.Haltepunkt = [&](const QString &punkt, int nr) {
            if (punkt == QLatin1String("vor-zeile") && nr == 3)
                relay->setArt(DbRelay::Frieren);
        };
        QStringList texte;
        l.Melde = [&](const QString &caption, const QString &t, bool, bool) { texte << caption + QLatin1Char('|') + t; };
        QCOMPARE(int(l.Starte()), int(UpdateLauf::Fehlerhaft));
        QVERIFY2(texte.last().startsWith(QStringLiteral("Varno-Update Meldung|Update ANGEHALTEN !!!")),
                 qPrintable(texte.last()));

        texte.clear();
        l.Haltepunkt = nullptr;
        const qsizetype ab = log().size();
        QCOMPARE(int(l.Starte()), int(UpdateLauf::Abgebrochen));
        const QString wo = g_IPAdresse.section(QLatin1Char('/'), 0, 0) + QLatin1Char(':')
                           + g_IPAdresse.section(QLatin1Char('/'), 1, 1);
        const QString grund = QStringLiteral("Der Datenbankserver ") + wo
                              + QStringLiteral(" antwortet nicht (keine Antwort in 2 s).");
        QCOMPARE(texte, QStringList{QStringLiteral("Varno-Update Meldung|Update NICHT gestartet !!!\nDie Version der "
                                                   "Datenbank kann NICHT gelesen werden. ")
                                    + grund
                                    + QStringLiteral("\nVarno bleibt unverändert. Bitte beheben Sie die Ursache und "
                                                     "starten Sie das Update erneut.")});
        const QStringList dieser = logAb(ab);
        QVERIFY2(dieser.contains(QStringLiteral("Update NICHT gestartet: Datenbankversion NICHT lesbar: ") + grund),
                 qPrintable(dieser.join(QLatin1Char('\n'))));
        QVERIFY(dieser.filter(QStringLiteral("Datenbankversion ist:")).isEmpty());

        relayWieder();
        QCOMPARE(int(l.Starte()), int(UpdateLauf::Erfolgreich));
        QCOMPARE(wert(QStringLiteral("zaehler")), QStringLiteral("x"));
        QCOMPARE(anzahl(QStringLiteral("einmal")), 1);
        QCOMPARE(journal(), 0);
    }

    // The same with the kernel's file size limit on the update process
    // (RLIMIT_FSIZE): the database file cannot grow, the process gets EFBIG
    // on the write, stops and its message says so; the re-run applies every line once.
    void dateigrenzeImKind()
    {
        zeilenTabelle();
        fuellAnweisungen();
        const qint64 grenze = QFileInfo(g_Datenbank).size() + (4 << 20);
        const Kind k = updateImKind(QString(), grenze);
        QVERIFY2(!k.getoetet && k.code == int(UpdateLauf::Fehlerhaft), qPrintable(k.ausgabe));
        QVERIFY2(k.ausgabe.contains(QStringLiteral("MELDUNG Update ANGEHALTEN !!!")), qPrintable(k.ausgabe));
        QVERIFY2(k.ausgabe.contains(QStringLiteral("Die Datenbankdatei hat die Größengrenze des Systems erreicht.")),
                 qPrintable(k.ausgabe));
        QCOMPARE(wert(QStringLiteral("zaehler")), QStringLiteral("x"));
        QCOMPARE(VarnoTest::scalar(pruef, QStringLiteral("select count(*) from fuell")).toInt(), 0);

        QCOMPARE(int(lauf()), int(UpdateLauf::Erfolgreich));
        pruefeEinmalAngewendet(0);
        QCOMPARE(VarnoTest::scalar(pruef, QStringLiteral("select count(*) from fuell")).toInt(), 1500);
    }

    // The report folder becomes unwritable after the checks, in the middle of
    // the run: the copy fails, the message names the folder, the journal
    // stays; once the folder is writable again the re-run copies the
    // template and does not repeat the SQL line before it.
    void reportordnerWirdUnbeschreibbar()
    {
        zeilenTabelle();
        QDir().mkpath(g_Reportordner);
        schreibe(UpdateOrdner() + QStringLiteral("meldebogen.fr3"), report(QStringLiteral("neu"), 2, 3));
        anweisungen(QStringLiteral("%V;\nsql;%V;update zeilen set wert = wert || 'x' where name = 'zaehler';\n"
                                   "datei;meldebogen.fr3;reportordner;\n"));
        const QString ordner = QDir::cleanPath(g_Reportordner);
        bool gesperrt = false;
        const auto entsperren = qScopeGuard([&] {
            if (gesperrt)
                QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), ordner});
            QFile::setPermissions(ordner, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        });
        UpdateLauf l(dm.get());
        bool sperreGescheitert = false;
        l.Haltepunkt = [&](const QString &punkt, int zeile) {
            if (punkt != QLatin1String("vor-zeile") || zeile != 3)
                return;
            // As root a folder's rights do not stop writes; the immutable flag does.
            if (::geteuid() == 0)
                sperreGescheitert = !(gesperrt = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), ordner}) == 0);
            else
                QFile::setPermissions(ordner, QFile::ReadOwner | QFile::ExeOwner);
        };
        QString text;
        l.Melde = [&](const QString &, const QString &t, bool, bool) { text = t; };
        const UpdateLauf::Ergebnis e = l.Starte();
        if (sperreGescheitert)
            QSKIP("the immutable flag is not available here");
        QCOMPARE(int(e), int(UpdateLauf::Fehlerhaft));
        QVERIFY2(text.contains(QStringLiteral("meldebogen.fr3 konnte NICHT kopiert werden. Der Ordner ") + g_Reportordner
                               + QStringLiteral(" ist NICHT beschreibbar.")),
                 qPrintable(text));
        QCOMPARE(journal(), 2);

        if (gesperrt)
            QCOMPARE(QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), ordner}), 0);
        gesperrt = false;
        QFile::setPermissions(ordner, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(int(lauf()), int(UpdateLauf::Erfolgreich));
        QCOMPARE(wert(QStringLiteral("zaehler")), QStringLiteral("x"));
        QCOMPARE(ReportVersion(g_Reportordner + QStringLiteral("meldebogen.fr3")), QStringLiteral("2.3.0.1"));
        QCOMPARE(VarnoTest::scalar(pruef, QStringLiteral("select nummer from reportversion where name = ?"),
                                   {QStringLiteral("meldebogen.fr3")}).toString(),
                 QStringLiteral("2.3.0.1"));
        QCOMPARE(journal(), 0);
    }

    // A program folder the run cannot write: nothing runs, nothing migrates,
    // the old program stays, and the message names the folder. As root a
    // folder's rights do not stop writes; the immutable flag does.
    void programmordnerSchreibgeschuetzt()
    {
        schreibe(g_Ordner + QStringLiteral("varno5"), programm(dbVersion + QStringLiteral(".1")));
        schreibe(UpdateOrdner() + QStringLiteral("varno5"), programm(QStringLiteral("5.99.0.1")));
        anweisungen(QStringLiteral("%V;\ndatei;varno5;varnoordner;\nsql;%V;create table t1 (a integer);\n"));
        const QString ordner = QDir::cleanPath(g_Ordner);
        bool gesperrt = false;
        if (::geteuid() == 0) {
            gesperrt = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), ordner}) == 0;
            if (!gesperrt)
                QSKIP("the immutable flag is not available here");
        } else {
            QFile::setPermissions(ordner, QFile::ReadOwner | QFile::ExeOwner);
        }
        const auto entsperren = qScopeGuard([&] {
            if (gesperrt)
                QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), ordner});
            QFile::setPermissions(ordner, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        });
        QCOMPARE(int(lauf()), int(UpdateLauf::Abgebrochen));
        QVERIFY2(letzteMeldung().startsWith(QStringLiteral("Varno-Update Meldung|Update NICHT gestartet !!!\nDer Programmordner ")
                                            + g_Ordner + QStringLiteral(" ist NICHT beschreibbar")),
                 qPrintable(letzteMeldung()));
        QVERIFY(letzteMeldung().contains(QStringLiteral("starten Sie das Update erneut")));
        QCOMPARE(VarnoTest::scalar(pruef, QStringLiteral("select count(*) from rdb$relations where rdb$relation_name = 'T1'")).toInt(), 0);
        QCOMPARE(HoleVersionstext(g_Ordner + QStringLiteral("varno5")), dbVersion + QStringLiteral(".1"));
        QVERIFY(!log().filter(QStringLiteral("Update NICHT gestartet: Der Programmordner")).isEmpty());
        QVERIFY(!log().contains(QStringLiteral("Update gestartet !!!")));
    }

    // A program copy that fails in the middle of the run (a folder stands
    // where the file goes): the run stops before the SQL line, the old
    // program fits the database and is put back, the message says what to
    // do; once the cause is gone the re-run completes.
    void programmkopieScheitert()
    {
        schreibe(g_Ordner + QStringLiteral("varno5"), programm(dbVersion + QStringLiteral(".1")));
        schreibe(UpdateOrdner() + QStringLiteral("varno5"), programm(QStringLiteral("5.99.0.1")));
        schreibe(UpdateOrdner() + QStringLiteral("hilfe.pdf"), "%PDF");
        schreibe(g_Ordner + QStringLiteral("hilfe.pdf/im-weg"), "x");
        anweisungen(QStringLiteral("%V;\ndatei;varno5;varnoordner;\ndatei;hilfe.pdf;varnoordner;\n"
                                   "sql;%V;update softwareversion set datenbank='5.99.0';\n"));
        QCOMPARE(int(lauf()), int(UpdateLauf::Fehlerhaft));
        const QString m = letzteMeldung();
        QVERIFY2(m.startsWith(QStringLiteral("Varno-Update Meldung|Update ANGEHALTEN !!!\nhilfe.pdf konnte NICHT in den Programmordner")), qPrintable(m));
        QVERIFY(m.contains(QStringLiteral("Das bisherige Programm wurde wiederhergestellt.")));
        QVERIFY(m.contains(QStringLiteral("starten Sie das Update erneut")));
        QCOMPARE(VarnoTest::scalar(pruef, QStringLiteral("select datenbank from softwareversion")).toString(), dbVersion);
        QCOMPARE(HoleVersionstext(g_Ordner + QStringLiteral("varno5")), dbVersion + QStringLiteral(".1"));

        QVERIFY(QDir(g_Ordner + QStringLiteral("hilfe.pdf")).removeRecursively());
        meldungen.clear();
        QCOMPARE(int(lauf()), int(UpdateLauf::Erfolgreich));
        QCOMPARE(VarnoTest::scalar(pruef, QStringLiteral("select datenbank from softwareversion")).toString(),
                 QStringLiteral("5.99.0"));
        QCOMPARE(HoleVersionstext(g_Ordner + QStringLiteral("varno5")), QStringLiteral("5.99.0.1"));
        QVERIFY(QFileInfo(g_Ordner + QStringLiteral("hilfe.pdf")).isFile());
    }

    // A line that fails (a table it needs is missing) while the lines after
    // it move the database to the new version: the run says FEHLERHAFT with
    // the count and the first reason, the journal keeps the failed lines
    // open. A re-run with the cause still there runs exactly those lines
    // again (gated by the journal's versions, not by the database's new one)
    // and fails again; once the cause is gone the next run runs them, once,
    // reports ERFOLGREICH and the journal goes. A run after that is a new one.
    void fehlgeschlageneZeileBleibtOffen()
    {
        zeilenTabelle();
        anweisungen(QStringLiteral("%V;\n"
                                   "sql;%V;update zeilen set wert = wert || 'x' where name = 'zaehler';\n"
                                   "sql;%V;insert into spaeter (a) values (3);\n"
                                   "sql;%V;update softwareversion set datenbank='5.99.0';\n"
                                   "sql;5.99.0;insert into zeilen (name) values ('danach');\n"
                                   "sql;5.99.0;insert into spaeter (a) values (6);\n"
                                   "sql;%V;insert into zeilen (name) values ('alt');\n"));
        const QString kopf = QStringLiteral("Varno-Update Meldung|Update FEHLERHAFT durchgeführt !\n2 Zeilen des "
                                            "Updates sind fehlgeschlagen. Zeile 3: Die Anweisung nennt eine Tabelle oder "
                                            "ein anderes Objekt, das es in der Datenbank nicht gibt.\nDas Update-Log nennt alle fehlgeschlagenen Zeilen.\n");
        const auto stand = [&](const QString &zaehler, int danach) {
            QCOMPARE(wert(QStringLiteral("zaehler")), zaehler);
            QCOMPARE(anzahl(QStringLiteral("danach")), danach);
            QCOMPARE(anzahl(QStringLiteral("alt")), 0);
            QCOMPARE(VarnoTest::scalar(pruef, QStringLiteral("select datenbank from softwareversion")).toString(),
                     QStringLiteral("5.99.0"));
        };
        const auto offen = [&] {
            return VarnoTest::scalar(pruef, QStringLiteral("select list(zeile) from (select zeile from "
                                                           "varnoupdatejournal order by zeile)")).toString();
        };
        for (int lauf_ = 1; lauf_ <= 2; ++lauf_) {
            const qsizetype vorher = log().size();
            QCOMPARE(int(lauf()), int(UpdateLauf::Fehlerhaft));
            QVERIFY2(letzteMeldung().startsWith(kopf), qPrintable(letzteMeldung()));
            stand(QStringLiteral("x"), 1);
            QCOMPARE(offen(), QStringLiteral("1,2,4,5"));
            const QStringList dieser = log().mid(vorher);
            QVERIFY2(dieser.contains(QStringLiteral("Fehlgeschlagene Zeilen von varno.txt: 3, 6")),
                     qPrintable(dieser.join(QLatin1Char('\n'))));
            QCOMPARE(dieser.filter(QStringLiteral("Exception Error:   insert into spaeter")).size(), 2);
            if (lauf_ == 2) {
                // Only the open lines ran; none was skipped for the database's new version.
                QVERIFY2(dieser.filter(QStringLiteral("wegen Softwareversion")).size() == 1
                             && dieser.contains(QStringLiteral("insert into zeilen (name) values ('alt'); nicht "
                                                               "ausgeführt wegen Softwareversion: 5.99.0")),
                         qPrintable(dieser.join(QLatin1Char('\n'))));
                QVERIFY(dieser.filter(QStringLiteral("ausgeführt")).filter(QStringLiteral("zeilen set")).isEmpty());
            }
        }

        VarnoTest::exec(pruef, QStringLiteral("create table spaeter (a integer)"));
        meldungen.clear();
        QCOMPARE(int(lauf()), int(UpdateLauf::NichtKomplett));
        QCOMPARE(letzteMeldung(), QStringLiteral("Varno-Update Meldung|Update ERFOLGREICH durchgeführt !|OK"));
        stand(QStringLiteral("x"), 1);
        QCOMPARE(VarnoTest::scalar(pruef, QStringLiteral("select list(a) from (select a from spaeter order by a)"))
                     .toString(),
                 QStringLiteral("3,6"));
        QCOMPARE(journal(), 0);

        // The journal is gone: a new run, gated by the database's version of now.
        QCOMPARE(int(lauf()), int(UpdateLauf::NichtKomplett));
        stand(QStringLiteral("x"), 2);
        QCOMPARE(VarnoTest::scalar(pruef, QStringLiteral("select count(*) from spaeter")).toInt(), 3);
        QCOMPARE(journal(), 0);
    }

    // A journal that a run of an older update program left (no versions in
    // it): kept, given the new column, and resumed as before, gated by the
    // database's version; the line it holds as done is not run again.
    void journalEinesAelterenLaufs()
    {
        zeilenTabelle();
        anweisungen(QStringLiteral("%V;\nsql;%V;update zeilen set wert = wert || 'x' where name = 'zaehler';\n"
                                   "sql;%V;insert into zeilen (name) values ('einmal');\n"));
        const QString kennung = UpdateJournal::Kennung(UpdateOrdner() + QStringLiteral("varno.txt"));
        VarnoTest::exec(pruef, QStringLiteral("create table VARNOUPDATEJOURNAL (KENNUNG varchar(64) not null, "
                                              "ZEILE integer not null, ZEIT timestamp default current_timestamp, "
                                              "primary key (KENNUNG, ZEILE))"));
        VarnoTest::exec(pruef, QStringLiteral("insert into VARNOUPDATEJOURNAL (KENNUNG, ZEILE) values (?, 1)"), {kennung});
        VarnoTest::exec(pruef, QStringLiteral("insert into VARNOUPDATEJOURNAL (KENNUNG, ZEILE) values (?, 2)"), {kennung});
        QCOMPARE(int(lauf()), int(UpdateLauf::Erfolgreich));
        QCOMPARE(wert(QStringLiteral("zaehler")), QString());
        QCOMPARE(anzahl(QStringLiteral("einmal")), 1);
        QVERIFY(log().contains(QStringLiteral("Update wird fortgesetzt: 1 Zeilen sind bereits ausgeführt")));
        QCOMPARE(journal(), 0);
        QCOMPARE(VarnoTest::scalar(pruef, QStringLiteral("select count(*) from rdb$relation_fields where "
                                                         "rdb$relation_name = 'VARNOUPDATEJOURNAL' and "
                                                         "rdb$field_name = 'DBVERSION'")).toInt(),
                 1);
    }

    // A journal of the previous release's update program (no line texts)
    // holds an unfinished run: its line 2 failed, lines 3 to 5 are done and
    // moved the database on. A corrected instruction file cannot tell which
    // of its lines those are: it runs none, says FEHLERHAFT with the cause
    // and what finishes the run, and keeps the journal, so the main program
    // goes on offering to finish it; again on every start. The instruction
    // file the run began with finishes it, each line once.
    void journalOhneZeilentexte()
    {
        zeilenTabelle();
        const QString alt = QStringLiteral("%V;\nsql;%V;insert into spaeter (a) values (2);\n"
                                           "sql;%V;insert into zeilen (name) values ('vorher');\n"
                                           "sql;%V;update softwareversion set datenbank='5.99.0';\n"
                                           "sql;5.99.0;insert into zeilen (name) values ('danach');\n");
        journalDesVorigenReleases(alt);
        // The corrected package: every line the same but the second.
        anweisungen(QStringLiteral("%V;\nsql;%V;insert into zeilen (name) values ('korrigiert');\n"
                                   "sql;%V;insert into zeilen (name) values ('vorher');\n"
                                   "sql;%V;update softwareversion set datenbank='5.99.0';\n"
                                   "sql;5.99.0;insert into zeilen (name) values ('danach');\n"));
        for (int lauf_ = 1; lauf_ <= 2; ++lauf_) {
            meldungen.clear();
            const qsizetype ab = log().size();
            QCOMPARE(int(lauf()), int(UpdateLauf::Fehlerhaft));
            QVERIFY2(letzteMeldung().startsWith(QStringLiteral("Varno-Update Meldung|Update FEHLERHAFT durchgeführt !\n"
                                                               "Ein früheres Update wurde NICHT beendet.")),
                     qPrintable(letzteMeldung()));
            QVERIFY(letzteMeldung().contains(QStringLiteral("Beendet wird es mit der varno.txt, mit der es begonnen wurde")));
            QVERIFY(!letzteMeldung().contains(QStringLiteral("ERFOLGREICH")));
            const QStringList dieser = logAb(ab);
            QVERIFY2(dieser.filter(QStringLiteral("ausgeführt wegen")).isEmpty()
                         && dieser.filter(QStringLiteral("ERFOLGREICH")).isEmpty(),
                     qPrintable(dieser.join(QLatin1Char('\n'))));
            QCOMPARE(namen(), QStringLiteral("danach,vorher,zaehler"));
            QCOMPARE(journal(), 4);
            QVERIFY(UpdateJournal::Offen(pruef, UpdateOrdner() + QStringLiteral("varno.txt")));
        }

        anweisungen(alt);
        VarnoTest::exec(pruef, QStringLiteral("create table spaeter (a integer)"));
        meldungen.clear();
        QCOMPARE(int(lauf()), int(UpdateLauf::Erfolgreich));
        QCOMPARE(namen(), QStringLiteral("danach,vorher,zaehler"));
        QCOMPARE(VarnoTest::scalar(pruef, QStringLiteral("select count(*) from spaeter")).toInt(), 1);
        QCOMPARE(journal(), 0);
    }

    // The room check of the update program on a small file system of its own
    // whose free room the test knows: it holds the new program (5 MB) and the
    // old one (2 MB and 12 kB); the run needs the new one, a backup and the
    // copy varno5bak of the old one and 16 MB to spare: 25 MB and 24 kB.
    // One kB less than that free and the message gives both figures in whole
    // MB (needed rounded up, free rounded down).
    void platzPruefung_data()
    {
        QTest::addColumn<int>("kb");       // size of the file system
        QTest::addColumn<QString>("grund"); // empty: enough room
        QTest::newRow("genau genug") << 32804 << "";
        QTest::newRow("4 kB zu wenig") << 32800 << "Nicht genug Platz auf dem Datenträger: benötigt 26 MB, frei 25 MB.";
        QTest::newRow("viel zu wenig") << 12288 << "Nicht genug Platz auf dem Datenträger: benötigt 26 MB, frei 4 MB.";
    }
    void platzPruefung()
    {
        QFETCH(int, kb);
        QFETCH(QString, grund);
        const QString platte = kleinePlatte(kb);
        if (platte.isEmpty())
            QSKIP("mounting a small file system is not permitted here");
        const auto aushaengen = qScopeGuard([&] { QProcess::execute(QStringLiteral("umount"), {platte}); });
        g_Ordner = platte + QLatin1Char('/');
        g_Reportordner = g_Ordner + QStringLiteral("reports/");
        schreibe(UpdateOrdner() + QStringLiteral("varno5"), QByteArray(5 << 20, 'n'));
        schreibe(g_Ordner + QStringLiteral("varno5"), QByteArray((2 << 20) + (12 << 10), 'a'));
        QCOMPARE(QStorageInfo(platte).bytesAvailable(), qint64(kb - 5120 - 2060) << 10);
        QString warum;
        QCOMPARE(PruefeVoraussetzungen({QStringLiteral("5.0.1;"), QStringLiteral("datei;varno5;varnoordner;")}, &warum),
                 grund.isEmpty());
        QCOMPARE(warum, grund);
    }

    // A run fails at its first line after the lines after it, the version
    // line among them, moved the database on; another instruction file takes
    // its place. It starts from the version the failed run started from and
    // skips each line whose text that run has done (once per time done); the
    // journals go only when it has done all its lines, and a file that does
    // not lead the database to where the failed run left it does not finish
    // that run.
    void korrigierteAnweisungen_data()
    {
        QTest::addColumn<QString>("neu");     // lines 2 onwards
        QTest::addColumn<int>("ergebnis");
        QTest::addColumn<QString>("namen");   // rows of the test's table afterwards
        QTest::addColumn<int>("journal");     // rows afterwards
        QTest::addColumn<QString>("meldung"); // the final message begins so
        const QString rest = QStringLiteral("sql;%V;insert into zeilen (name) values ('vorher');\n"
                                            "sql;%V;update softwareversion set datenbank='5.99.0';\n"
                                            "sql;5.99.0;insert into zeilen (name) values ('danach');\n");
        QTest::newRow("korrigiert") << QStringLiteral("sql;%V;insert into zeilen (name) values ('korrigiert');\n")
                                           + rest
                                    << int(UpdateLauf::Erfolgreich) << "danach,korrigiert,vorher,zaehler" << 0
                                    << "Update ERFOLGREICH durchgeführt !!!|";
        QTest::newRow("zeile doppelt") << QStringLiteral("sql;%V;insert into zeilen (name) values ('vorher');\n")
                                              + rest
                                       << int(UpdateLauf::Erfolgreich) << "danach,vorher,vorher,zaehler" << 0
                                       << "Update ERFOLGREICH durchgeführt !!!|";
        // Blanks (and a tab) at both ends of a done line: the same line, not run again.
        QTest::newRow("zeile mit blanks") << QStringLiteral("sql;%V;insert into zeilen (name) values ('korrigiert');\n"
                                                            "  sql;%V;insert into zeilen (name) values ('vorher');\t \n"
                                                            "sql;%V;update softwareversion set datenbank='5.99.0';\n"
                                                            " sql;5.99.0;insert into zeilen (name) values ('danach');\n")
                                          << int(UpdateLauf::Erfolgreich) << "danach,korrigiert,vorher,zaehler" << 0
                                          << "Update ERFOLGREICH durchgeführt !!!|";
        // The correction gated by a version the database had only later in
        // the run: the failed line is neither done nor replaced.
        QTest::newRow("korrektur uebersprungen")
            << QStringLiteral("sql;5.99.0;insert into zeilen (name) values ('korrigiert');\n") + rest
            << int(UpdateLauf::Fehlerhaft) << "danach,vorher,zaehler" << 5
            << "Update FEHLERHAFT durchgeführt !\nZeile 2 von varno.txt wurde wegen ihrer Datenbankversion "
               "übersprungen, obwohl die Datenbank diese Version im Lauf des Updates hatte. Das nicht beendete "
               "Update, das diese varno.txt fortsetzt, ist damit NICHT abgeschlossen.";
        // A line for installations at another version is passed over as in any run.
        QTest::newRow("fremde version uebersprungen")
            << QStringLiteral("sql;1.0.0;insert into zeilen (name) values ('fremd');\n"
                              "sql;%V;insert into zeilen (name) values ('korrigiert');\n")
                   + rest
            << int(UpdateLauf::NichtKomplett) << "danach,korrigiert,vorher,zaehler" << 0
            << "Update ERFOLGREICH durchgeführt !|";
        QTest::newRow("ohne versionszeile")
            << "sql;%V;insert into zeilen (name) values ('korrigiert');\n"
               "sql;%V;insert into zeilen (name) values ('vorher');\n"
            << int(UpdateLauf::Fehlerhaft) << "danach,korrigiert,vorher,zaehler" << 6
            << "Update FEHLERHAFT durchgeführt !\nDas Update passt NICHT zum nicht beendeten Update: nach seinen "
               "Zeilen hätte die Datenbank die Version %V, sie hat aber die Version 5.99.0.\n";
    }
    void korrigierteAnweisungen()
    {
        QFETCH(QString, neu);
        QFETCH(int, ergebnis);
        QFETCH(QString, namen);
        QFETCH(int, journal);
        QFETCH(QString, meldung);
        meldung.replace(QStringLiteral("%V"), dbVersion);
        zeilenTabelle();
        anweisungen(QStringLiteral("%V;\nsql;%V;insert into spaeter (a) values (2);\n"
                                   "sql;%V;insert into zeilen (name) values ('vorher');\n"
                                   "sql;%V;update softwareversion set datenbank='5.99.0';\n"
                                   "sql;5.99.0;insert into zeilen (name) values ('danach');\n"));
        QCOMPARE(int(lauf()), int(UpdateLauf::Fehlerhaft));
        QCOMPARE(this->journal(), 4);

        anweisungen(QStringLiteral("%V;\n") + neu);
        meldungen.clear();
        QCOMPARE(int(lauf()), ergebnis);
        QVERIFY2(letzteMeldung().startsWith(QStringLiteral("Varno-Update Meldung|") + meldung), qPrintable(letzteMeldung()));
        QCOMPARE(VarnoTest::scalar(pruef, QStringLiteral("select list(name) from (select name from zeilen order by name)"))
                     .toString(),
                 namen);
        QCOMPARE(this->journal(), journal);
    }

    void dialektWirdDrei()
    {
        dm->TrenneVarno();
        pruef.close();
        QString fehler;
        QVERIFY2(SetzeSqlDialekt(QString(), g_Datenbank, 1, &fehler), qPrintable(fehler));
        QVERIFY(dm->VerbindeVarno());
        QCOMPARE(DatenbankDialekt(dm->IBDBVarno()), 1);
        anweisungen(QStringLiteral("%V;\n"));
        QCOMPARE(int(lauf()), int(UpdateLauf::Erfolgreich));
        QCOMPARE(DatenbankDialekt(dm->IBDBVarno()), 3);
        QVERIFY(log().contains(QStringLiteral("SQL-Dialekt auf 3 umgestellt")));
    }

private:
    static QString ReportVersion(const QString &pfad);
};

#include "report/reportfile.h"
QString TestUpdateLauf::ReportVersion(const QString &pfad)
{
    return ReportFile::version(pfad);
}

VARNO_TEST_MAIN_MIT_UPDATEKIND(TestUpdateLauf)
#include "tst_updatelauf.moc"
