// The update program's own statements on a real embedded database, without a
// window: the version and dialect it reads, and one line of the run (a
// migration statement or a template's registration) with its journal entry:
// what the engine refuses comes back as one error, nothing is half-written,
// no transaction is left open.
#include "datenunittest.h"
#include "varnotest.h"

#include "platform/updatejournal.h"
#include "update/updatedaten.h"

#include <QSqlQuery>
#include <functional>

using namespace VarnoUpdate;

namespace {
const QString Raise = VarnoTest::ProbeAusnahme;
const QString Kennung = QStringLiteral("probe");

// One case: the fault planted, the line's work inside its transaction, and a
// count that holds afterwards when the line failed.
struct Fall
{
    QStringList stoerung;
    std::function<DbFehler(UpdateDaten::Zeile &)> arbeit;
    QString nachher;
    int erwartet;
};

QMap<QString, Fall> &faelle()
{
    static QMap<QString, Fall> f;
    return f;
}

DbFehler vorlage(UpdateDaten::Zeile &z, const QString &datei)
{
    return z.registriereVorlage(datei, datei.toLower(), QStringLiteral("2.0.0.0"));
}

// Runs one line as the update run does: work, journal entry, commit.
DbFehler zeile(QSqlDatabase db, const std::function<DbFehler(UpdateDaten::Zeile &)> &arbeit, int nr)
{
    QString fehler;
    if (!UpdateJournal::Anlegen(db, &fehler))
        return DbFehler(QSqlError(QString(), fehler, QSqlError::StatementError));
    UpdateDaten::Zeile z(db);
    if (DbFehler f = arbeit(z); f.vorhanden())
        return f;
    if (!UpdateJournal::Eintragen(db, Kennung, nr, &fehler))
        return DbFehler(QSqlError(QString(), fehler, QSqlError::StatementError));
    return z.commit();
}

QSet<int> erledigt(QSqlDatabase db)
{
    QSet<int> s;
    QString fehler;
    if (!UpdateJournal::Erledigt(db, Kennung, &s, &fehler))
        qWarning() << fehler;
    return s;
}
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
        fall(QStringLiteral("sql: trigger verweigert"),
             {{Raise, QStringLiteral("create trigger probe for verein before insert as begin exception e_probe; end")},
              [](UpdateDaten::Zeile &z) {
                  return z.fuehreAus(QStringLiteral("insert into verein (name) values ('Neu')"));
              },
              QStringLiteral("select count(*) from verein where name='Neu'"), 0});
        fall(QStringLiteral("sql: zweite anweisung scheitert"),
             {{QStringLiteral("alter table verein add probe integer not null")},
              [](UpdateDaten::Zeile &z) {
                  if (DbFehler f = z.fuehreAus(QStringLiteral("create table neu_probe (id integer)")); f.vorhanden())
                      return f;
                  return z.fuehreAus(QStringLiteral("insert into verein (name) values ('Neu')"));
              },
              QStringLiteral("select count(*) from rdb$relations where rdb$relation_name='NEU_PROBE'"), 0});
        fall(QStringLiteral("vorlage: neue zeile verweigert"),
             {{Raise, QStringLiteral("create trigger probe for reportversion before insert as begin exception e_probe; end")},
              [](UpdateDaten::Zeile &z) { return vorlage(z, QStringLiteral("Neu.fr3")); },
              QStringLiteral("select count(*) from reportversion where lower(name)='neu.fr3'"), 0});
        fall(QStringLiteral("vorlage: aenderung verweigert"),
             {{Raise, QStringLiteral("create trigger probe for reportversion before update as begin exception e_probe; end")},
              [](UpdateDaten::Zeile &z) { return vorlage(z, QStringLiteral("Meldebogen.FR3")); },
              QStringLiteral("select count(*) from reportversion where name='meldebogen.fr3' and nummer='1.0.0.0'"), 1});
        fall(QStringLiteral("vorlage: spalte fehlt"),
             {{QStringLiteral("alter table reportversion drop nummer")},
              [](UpdateDaten::Zeile &z) { return vorlage(z, QStringLiteral("neu.fr3")); },
              QStringLiteral("select count(*) from reportversion where name='neu.fr3'"), 0});
        fall(QStringLiteral("journal: tabelle fehlt"),
             {{QStringLiteral("create table VARNOUPDATEJOURNAL (gibts integer)")},
              [](UpdateDaten::Zeile &z) { return vorlage(z, QStringLiteral("neu.fr3")); },
              QStringLiteral("select count(*) from reportversion where name='neu.fr3'"), 0});
    }

    void init()
    {
        ++m_nr;
        m_db = neueDatenbank(QStringLiteral("daten%1").arg(m_nr));
        QVERIFY(m_db.isOpen());
    }

    void cleanup() { schliesse(m_db); }

    // The line's work and its journal entry commit together or not at all;
    // the engine's refusal comes back as one error.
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
        // Without the fault the line goes through and is in the journal.
        {
            QSqlDatabase ohne = neueDatenbank(QStringLiteral("ohne%1").arg(m_nr));
            const DbFehler gut = zeile(ohne, f.arbeit, 7);
            QVERIFY2(!gut.vorhanden(), qPrintable(gut.text()));
            QCOMPARE(erledigt(ohne), QSet<int>{7});
            schliesse(ohne);
        }
        for (const QString &ddl : f.stoerung)
            VarnoTest::exec(db(), ddl);
        const DbFehler e = zeile(db(), f.arbeit, 7);
        const QString verweigert = VarnoTest::pruefeVerweigerung(db(), e, f.stoerung);
        QVERIFY2(verweigert.isEmpty(), qPrintable(verweigert));
        QCOMPARE(VarnoTest::scalar(db(), f.nachher).toInt(), f.erwartet);
        if (!fall.startsWith(QLatin1String("journal")))
            QVERIFY(erledigt(db()).isEmpty());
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
            QVERIFY(!z.fuehreAus(QStringLiteral("insert into verein (name) values ('Weg')")).vorhanden());
        }
        QCOMPARE(VarnoTest::scalar(db(), QStringLiteral("select count(*) from verein where name='Weg'")).toInt(), 0);

        QVERIFY(db().transaction());
        {
            UpdateDaten::Zeile z(db());
            QVERIFY(!z.aktiv());
            QVERIFY(z.beginn().vorhanden());
            QVERIFY(z.fuehreAus(QStringLiteral("insert into verein (name) values ('Nie')")).vorhanden());
            QVERIFY(z.commit().vorhanden());
        }
        QVERIFY(db().rollback());
        QCOMPARE(VarnoTest::scalar(db(), QStringLiteral("select count(*) from verein where name='Nie'")).toInt(), 0);
    }

    // A migration statement is run as written: a procedure body's ":name"
    // stays a variable and is not taken for a parameter.
    void anweisungWieGeschrieben()
    {
        const QString proc = QStringLiteral(
            "create procedure probe_zahl returns (n integer) as declare variable x integer; "
            "begin select count(*) from reportversion into :x; n = :x + 1; suspend; end");
        const DbFehler f = zeile(db(), [&](UpdateDaten::Zeile &z) { return z.fuehreAus(proc); }, 3);
        QVERIFY2(!f.vorhanden(), qPrintable(f.text()));
        const int anzahl = VarnoTest::scalar(db(), QStringLiteral("select count(*) from reportversion")).toInt();
        QCOMPARE(VarnoTest::scalar(db(), QStringLiteral("select n from probe_zahl")).toInt(), anzahl + 1);
        QCOMPARE(erledigt(db()), QSet<int>{3});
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
