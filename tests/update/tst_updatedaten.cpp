// The update program's own statements on a real embedded database, without a
// window: the version and dialect it reads, and one line of the run (a
// migration statement, a template's registration, a catalogue import) with
// its journal entry, run by the real update run: what the engine refuses
// comes back as the line's German reason, nothing is half-written, the line
// stays open for the next run, no transaction is left open.
#include "datenunittest.h"
#include "varnotest.h"

#include "platform/codepage.h"
#include "platform/updatejournal.h"
#include "update/updatedaten.h"
#include "update/updateglobals.h"
#include "update/updatelauf.h"
#include "update/varnoupdatedatmod.h"
#include "update/vuupdate.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <functional>

using namespace VarnoUpdate;

namespace {
const QString Raise = VarnoTest::ProbeAusnahme;
// The journal refuses the entry of line 2 (the run's first line after line 1).
const QString JournalVerweigert = QStringLiteral(
    "create trigger probe for VARNOUPDATEJOURNAL before insert as begin if (new.zeile = 2) then exception e_probe; end");
const QString Heilen = QStringLiteral("drop trigger probe");

// One case: line 2 of an instruction file (%V the database's version) with
// the files it needs in the update folder, the fault planted, a count that
// reads ohne when the line went through and erwartet when it failed, and the
// DDL that takes the fault out again (empty: it stays).
struct Fall
{
    QStringList stoerung;
    QString zeile;
    QStringList dateien; // name=content
    QString nachher;
    int ohne;
    int erwartet;
    QString heilung;
    bool startet = true; // false: the run refuses to begin at all
};

QMap<QString, Fall> &faelle()
{
    static QMap<QString, Fall> f;
    return f;
}

QByteArray vorlage(const QString &name)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Report Name=\"%1\" VersionMajor=\"2\" "
                          "VersionMinor=\"0\" VersionRelease=\"0\" VersionBuild=\"0\"/>\n")
        .arg(name)
        .toUtf8();
}

// An installation of its own (program folder, database, settings) with the
// update program's form and data module, and a connection of the test's.
struct Installation
{
    TFormVarnoUpdate form;
    TDMVarnoUpdate dm;
    QSqlDatabase pruef;
    QString version;

    Installation()
    {
        VarnoTest::makeProgramFolder(true, false);
        if (!form.FormCreate())
            return;
        QDir().mkpath(g_Reportordner);
        pruef = VarnoTest::openEmbedded(g_Datenbank, QStringLiteral("pruef"));
        version = VarnoTest::scalar(pruef, QStringLiteral("select datenbank from softwareversion")).toString();
    }
    ~Installation()
    {
        dm.TrenneVarno();
        pruef.close();
    }
    void anweisungen(const QString &zeile, const QStringList &dateien)
    {
        for (const QString &d : dateien) {
            const qsizetype gleich = d.indexOf(QLatin1Char('='));
            QFile f(UpdateOrdner() + d.left(gleich));
            const QString inhalt = d.mid(gleich + 1);
            if (f.open(QIODevice::WriteOnly))
                f.write(d.left(gleich).endsWith(QLatin1String("fr3")) ? vorlage(inhalt) : CodePage::encode(inhalt));
        }
        QString t = version + QStringLiteral(";\n") + zeile + QLatin1Char('\n');
        t.replace(QStringLiteral("%V"), version);
        QFile f(UpdateOrdner() + QStringLiteral("varno.txt"));
        if (f.open(QIODevice::WriteOnly))
            f.write(CodePage::encode(t));
    }
    // The real run; its final message in meldung.
    UpdateLauf::Ergebnis lauf(QString *meldung = nullptr)
    {
        UpdateLauf l(&dm);
        l.Melde = [meldung](const QString &, const QString &text, bool, bool) {
            if (meldung)
                *meldung = text;
        };
        return l.Starte();
    }
    // The lines the journal holds as done for this instruction file.
    QSet<int> erledigt()
    {
        QSet<int> s;
        QString fehler;
        if (!UpdateJournal::Erledigt(pruef, UpdateJournal::Kennung(UpdateOrdner() + QStringLiteral("varno.txt")), &s,
                                     &fehler))
            qWarning() << fehler;
        return s;
    }
};
}

class TestUpdatedaten : public QObject
{
    Q_OBJECT

    QSqlDatabase m_db;
    int m_nr = 0;

    QSqlDatabase db() const { return m_db; }

    static void fall(const QString &name, Fall f) { faelle().insert(name, std::move(f)); }

    static QSqlDatabase neueDatenbank(const QString &name) { return VarnoTest::hauptdatenbank(name, {}); }
    static void schliesse(QSqlDatabase &db) { VarnoTest::schliesse(db); }

private slots:
    void initTestCase()
    {
        const QString neuerVerein = QStringLiteral("select count(*) from verein where name='Neu'");
        const QString neueVorlage = QStringLiteral("select count(*) from reportversion where lower(name)='neu.fr3'");
        const QString uebung = QStringLiteral("select count(*) from uebung where nr='901'");
        fall(QStringLiteral("sql: trigger verweigert"),
             {{Raise, QStringLiteral("create trigger probe for verein before insert as begin exception e_probe; end")},
              QStringLiteral("sql;%V;insert into verein (name) values ('Neu')"), {}, neuerVerein, 1, 0, Heilen});
        fall(QStringLiteral("sql: zweiter teil scheitert"),
             {{Raise, QStringLiteral("create trigger probe for verein before insert as begin exception e_probe; end")},
              QStringLiteral("sql;%V;execute block as begin "
                             "execute statement 'create table neu_probe (id integer)'; "
                             "insert into verein (name) values ('Neu'); end"),
              {}, QStringLiteral("select count(*) from rdb$relations where rdb$relation_name='NEU_PROBE'"), 1, 0,
              Heilen});
        fall(QStringLiteral("vorlage: neue zeile verweigert"),
             {{Raise, QStringLiteral("create trigger probe for reportversion before insert as begin exception e_probe; end")},
              QStringLiteral("datei;Neu.fr3;reportordner;"), {QStringLiteral("Neu.fr3=neu")}, neueVorlage, 1, 0, Heilen});
        fall(QStringLiteral("vorlage: aenderung verweigert"),
             {{Raise, QStringLiteral("create trigger probe for reportversion before update as begin exception e_probe; end")},
              QStringLiteral("datei;Meldebogen.fr3;reportordner;"), {QStringLiteral("Meldebogen.fr3=neu")},
              QStringLiteral("select count(*) from reportversion where name='meldebogen.fr3' and nummer='1.0.0.0'"), 0, 1,
              Heilen});
        fall(QStringLiteral("vorlage: spalte fehlt"),
             {{QStringLiteral("alter table reportversion drop nummer")}, QStringLiteral("datei;neu.fr3;reportordner;"),
              {QStringLiteral("neu.fr3=neu")}, QStringLiteral("select count(*) from reportversion where name='neu.fr3'"),
              1, 0, {}});
        // The line's work went through; only its journal entry is refused:
        // the work goes back with it.
        fall(QStringLiteral("journal: sql-eintrag verweigert"),
             {{Raise, JournalVerweigert}, QStringLiteral("sql;%V;insert into verein (name) values ('Neu')"), {},
              neuerVerein, 1, 0, Heilen});
        fall(QStringLiteral("journal: vorlagen-eintrag verweigert"),
             {{Raise, JournalVerweigert}, QStringLiteral("datei;neu.fr3;reportordner;"), {QStringLiteral("neu.fr3=neu")},
              neueVorlage, 1, 0, Heilen});
        fall(QStringLiteral("journal: import-eintrag verweigert"),
             {{Raise, JournalVerweigert}, QStringLiteral("daten;%V;neu.txt;1;"),
              {QStringLiteral("neu.txt=901;A;1;01.01.2030;31.12.2099\n")}, uebung, 1, 0, Heilen});
        fall(QStringLiteral("journal: tabelle fehlt"),
             {{QStringLiteral("drop table VARNOUPDATEJOURNAL"), QStringLiteral("create table VARNOUPDATEJOURNAL (gibts integer)")},
              QStringLiteral("datei;neu.fr3;reportordner;"), {QStringLiteral("neu.fr3=neu")},
              QStringLiteral("select count(*) from reportversion where name='neu.fr3'"), 1, 0, {}, false});
    }

    void init()
    {
        ++m_nr;
        m_db = neueDatenbank(QStringLiteral("daten%1").arg(m_nr));
        QVERIFY(m_db.isOpen());
    }

    void cleanup() { schliesse(m_db); }

    // The real run: the line's work and its journal entry commit together or
    // not at all. Under the fault the run says FEHLERHAFT with the line's
    // German reason, the work is rolled back, the line stays open in the
    // journal and no transaction is left open; once the fault is taken out
    // a second run does the line, once, and the journal goes.
    void zeileFehlerUndTransaktion_data()
    {
        QTest::addColumn<QString>("fall");
        for (auto it = faelle().cbegin(); it != faelle().cend(); ++it)
            QTest::newRow(qPrintable(it.key())) << it.key();
    }
    void zeileFehlerUndTransaktion()
    {
        QFETCH(QString, fall);
        const Fall &f = faelle().value(fall);
        // Without the fault the line goes through and the run finishes.
        {
            Installation ohne;
            QVERIFY(ohne.pruef.isOpen());
            ohne.anweisungen(f.zeile, f.dateien);
            QString meldung;
            QCOMPARE(int(ohne.lauf(&meldung)), int(UpdateLauf::Erfolgreich));
            QCOMPARE(VarnoTest::scalar(ohne.pruef, f.nachher).toInt(), f.ohne);
            QCOMPARE(VarnoTest::scalar(ohne.pruef, QStringLiteral("select count(*) from varnoupdatejournal")).toInt(), 0);
        }
        Installation mit;
        QVERIFY(mit.pruef.isOpen());
        mit.anweisungen(f.zeile, f.dateien);
        QString fehler;
        QVERIFY2(UpdateJournal::Anlegen(mit.pruef, &fehler), qPrintable(fehler));
        for (const QString &ddl : f.stoerung)
            VarnoTest::exec(mit.pruef, ddl);
        QString meldung;
        const UpdateLauf::Ergebnis e = mit.lauf(&meldung);
        QCOMPARE(VarnoTest::scalar(mit.pruef, f.nachher).toInt(), f.erwartet);
        // The run's connection has no transaction left open.
        QVERIFY(mit.dm.IBDBVarno().transaction());
        mit.dm.IBDBVarno().rollback();
        if (!f.startet) {
            QCOMPARE(int(e), int(UpdateLauf::Abgebrochen));
            QVERIFY2(meldung.startsWith(QStringLiteral("Update NICHT gestartet !!!\nDas Update-Journal kann NICHT")),
                     qPrintable(meldung));
            return;
        }
        QCOMPARE(int(e), int(UpdateLauf::Fehlerhaft));
        const QString kopf = QStringLiteral("Update FEHLERHAFT durchgeführt !\n1 Zeile des Updates ist fehlgeschlagen. "
                                            "Zeile 2: ");
        QVERIFY2(meldung.startsWith(kopf), qPrintable(meldung));
        QVERIFY2(meldung.contains(QStringLiteral("\nDas Update-Log nennt alle fehlgeschlagenen Zeilen.")),
                 qPrintable(meldung));
        // German, never the engine's English; the trigger's own text where it raised one on the work.
        QVERIFY2(!meldung.contains(QLatin1String("violation")) && !meldung.contains(QLatin1String("exception")),
                 qPrintable(meldung));
        if (f.stoerung.contains(Raise) && !f.stoerung.contains(JournalVerweigert))
            QVERIFY2(meldung.contains(QStringLiteral("Probe verweigert")), qPrintable(meldung));
        if (f.stoerung.contains(JournalVerweigert))
            QVERIFY2(meldung.contains(QStringLiteral("Zeile 2: Die Zeile konnte NICHT im Update-Journal eingetragen "
                                                     "werden.")),
                     qPrintable(meldung));
        // The run stays open, and so does the line.
        QCOMPARE(mit.erledigt(), QSet<int>{1});
        if (f.heilung.isEmpty())
            return;

        VarnoTest::exec(mit.pruef, f.heilung);
        QCOMPARE(int(mit.lauf(&meldung)), int(UpdateLauf::Erfolgreich));
        QCOMPARE(meldung, QStringLiteral("Update ERFOLGREICH durchgeführt !!!"));
        QCOMPARE(VarnoTest::scalar(mit.pruef, f.nachher).toInt(), f.ohne);
        QVERIFY(mit.erledigt().isEmpty());
    }

    // A template is registered under its lower-case name; one already there
    // (in any spelling of the file) gets the new version and no second row.
    void vorlageRegistrieren()
    {
        VarnoTest::exec(db(), QStringLiteral("insert into reportversion (name, nummer) values ('Gross.fr3', '1.0')"));
        for (const auto &[datei, name] : {std::pair{"gross.FR3", "Gross.fr3"}, {"Neu.fr3", "neu.fr3"}}) {
            UpdateDaten::Zeile z(db());
            QVERIFY(z.aktiv());
            const DbFehler f = z.registriereVorlage(QString::fromLatin1(datei), QString::fromLatin1(datei).toLower(),
                                                    QStringLiteral("2.0"));
            QVERIFY2(!f.vorhanden(), qPrintable(f.text()));
            QVERIFY(!z.commit().vorhanden());
            QCOMPARE(VarnoTest::scalar(db(), QStringLiteral("select count(*) from reportversion where lower(name)=?"),
                                       {QString::fromLatin1(datei).toLower()}).toInt(), 1);
            QCOMPARE(VarnoTest::scalar(db(), QStringLiteral("select name || '/' || nummer from reportversion "
                                                            "where lower(name)=?"),
                                       {QString::fromLatin1(datei).toLower()}).toString(),
                     QString::fromLatin1(name) + QStringLiteral("/2.0"));
        }
    }

    // A line that dies before its commit leaves nothing; a line that cannot
    // begin (the connection is in a transaction of its own) runs nothing.
    void zeileOhneCommit()
    {
        {
            UpdateDaten::Zeile z(db());
            QVERIFY(!z.registriereVorlage(QStringLiteral("weg.fr3"), QStringLiteral("weg.fr3"), QStringLiteral("1.0")).vorhanden());
        }
        QCOMPARE(VarnoTest::scalar(db(), QStringLiteral("select count(*) from reportversion where name='weg.fr3'")).toInt(), 0);

        QVERIFY(db().transaction());
        {
            UpdateDaten::Zeile z(db());
            QVERIFY(!z.aktiv());
            QVERIFY(z.beginn().vorhanden());
            QVERIFY(z.registriereVorlage(QStringLiteral("nie.fr3"), QStringLiteral("nie.fr3"), QStringLiteral("1.0")).vorhanden());
            QVERIFY(z.commit().vorhanden());
        }
        QVERIFY(db().rollback());
        QCOMPARE(VarnoTest::scalar(db(), QStringLiteral("select count(*) from reportversion where name='nie.fr3'")).toInt(), 0);
    }

    // A migration statement is run as written: a procedure body's ":name"
    // stays a variable and is not taken for a parameter.
    void anweisungWieGeschrieben()
    {
        Installation inst;
        QVERIFY(inst.pruef.isOpen());
        inst.anweisungen(QStringLiteral("sql;%V;create procedure probe_zahl returns (n integer) as declare variable x "
                                        "integer; begin select count(*) from reportversion into :x; n = :x + 1; "
                                        "suspend; end"),
                         {});
        QString meldung;
        QCOMPARE(int(inst.lauf(&meldung)), int(UpdateLauf::Erfolgreich));
        const int anzahl = VarnoTest::scalar(inst.pruef, QStringLiteral("select count(*) from reportversion")).toInt();
        QCOMPARE(VarnoTest::scalar(inst.pruef, QStringLiteral("select n from probe_zahl")).toInt(), anzahl + 1);
    }

    // Version and dialect of the database, or the reason they cannot be read.
    void lesen()
    {
        const DbErgebnis<QString> v = UpdateDaten::Datenbankversion(db());
        QVERIFY2(v, qPrintable(v.fehler().text()));
        QCOMPARE(v.wert(), QStringLiteral("5.0.1"));
        const DbErgebnis<int> d = UpdateDaten::Dialekt(db());
        QVERIFY2(d, qPrintable(d.fehler().text()));
        QCOMPARE(d.wert(), 3);
        QVERIFY(!UpdateDaten::LeseServerInfo(db()).version.isEmpty());

        VarnoTest::exec(db(), QStringLiteral("delete from softwareversion"));
        const DbErgebnis<QString> leer = UpdateDaten::Datenbankversion(db());
        QVERIFY(!leer);
        QCOMPARE(leer.fehler().text(), QStringLiteral("softwareversion ist leer"));

        VarnoTest::exec(db(), QStringLiteral("drop table softwareversion"));
        const DbErgebnis<QString> weg = UpdateDaten::Datenbankversion(db());
        QVERIFY(!weg);
        QVERIFY(!weg.fehler().code().isEmpty());
        // No read leaves a transaction open.
        QVERIFY(db().transaction());
        db().rollback();
    }
};

VARNO_TEST_MAIN(TestUpdatedaten)
#include "tst_updatedaten.moc"
