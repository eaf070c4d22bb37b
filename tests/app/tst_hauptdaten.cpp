// The main window's data unit on a real embedded database, without a window:
// what it says when the engine refuses a statement, that a refused write
// leaves nothing behind and no transaction open, and what its reads return.
#include "datenunittest.h"
#include "varnotest.h"

#include "app/hauptdaten.h"
#include "core/varnodatmodib.h"
#include "platform/dbanweisung.h"
#include "platform/dbbind.h"

#include <QSqlQuery>
#include <functional>

namespace {
using Fall = VarnoTest::Verweigerungsfall;
using VarnoTest::fehlerVon;
using VarnoTest::liste;

// Listed ahead of every trigger below that raises e_probe, so each such case's preparation carries
// it before the trigger statement.
const QString Raise = VarnoTest::ProbeAusnahme;

// Two checked sheets (500 with music and one regular athlete, 501) of a
// discipline for two athletes.
void befuellen(QSqlDatabase db)
{
    // Athlete 800 is the only regular athlete of sheet 500; SportlerEntfernen removes exactly this
    // link, and ZahlStammsportler counts it as 1.
    VarnoTest::exec(db, QStringLiteral("insert into person (person_id, name, vorname, geschlecht, istsportler, "
                                       "istwettbewerb, istveranstalter) values (800, 'Eins', 'A', 0, '1', '0', '0')"));
    // Discipline 900 allows two athletes, which Sportlerzahl reports in werte; both sheets point
    // at it.
    VarnoTest::exec(db, QStringLiteral("insert into disziplin (diszi_id, text, uebzahl, uebziffer, lebensjahre, sportlerzahl, "
                                       "geschlecht) values (900, 'Probe', 30, '1', 12, 2, 0)"));
    // Both sheets start with geprueft '9', so a full reset shows as two rows at '0' and a refused
    // one as both rows still at '9'.
    for (int webo : {500, 501})
        VarnoTest::exec(db, QStringLiteral("insert into wertungsbogen (webo_id, weboname, diszi_id, geschlecht, aktuell, geprueft) "
                                           "values (?, ?, 900, 0, '1', '9')"),
                        {webo, QStringLiteral("Bogen%1").arg(webo)});
    // Only sheet 500 gets music bytes; 501 keeps none, so Musik and HATMUSIK can be told apart per
    // sheet.
    VarnoTest::exec(db, QStringLiteral("update wertungsbogen set musik=? where webo_id=500"), {QByteArray("RIFF")});
    VarnoTest::exec(db, QStringLiteral("insert into webo_person (webo_id, person_id, stamm) values (500, 800, 'ja')"));
}

// A function-local static, filled once in initTestCase and read by the data function and by each
// row; QMap keeps the names sorted, so the rows run in name order.
QMap<QString, Fall> &faelle()
{
    static QMap<QString, Fall> f;
    return f;
}

void fall(const QString &name, Fall f)
{
    // insert replaces an entry of the same name, so two cases under one name leave only the later
    // one.
    faelle().insert(name, std::move(f));
}
}

// Every test function, and every data row of fehlerUndTransaktion, runs on a freshly filled
// database of its own, opened in init and closed in cleanup.
class TestHauptdaten : public QObject
{
    Q_OBJECT

    QSqlDatabase m_db;
    // Raised in each init, it makes the database names unique: the third run gets haupt3 and, in
    // fehlerUndTransaktion, ohne3.
    int m_nr = 0;

    static QSqlDatabase oeffne(const QString &name) { return VarnoTest::hauptdatenbank(name, befuellen); }
    static void schliesse(QSqlDatabase &db) { VarnoTest::schliesse(db); }

private slots:
    // Each case gives the statements that break the database, the call that must fail, and for
    // writes a query whose answer after the refusal must still match the state before the call.
    void initTestCase()
    {
        using namespace Hauptdaten;
        // Dropping verein is enough to make Uebungsversion fail, as its read reaches that table.
        fall(QStringLiteral("uebungsversion: tabelle fehlt"),
             {{QStringLiteral("drop table verein")}, [](QSqlDatabase db) { return fehlerVon(Uebungsversion(db)); }});
        fall(QStringLiteral("datenbankversion: tabelle fehlt"),
             {{QStringLiteral("drop table softwareversion")}, [](QSqlDatabase db) { return fehlerVon(DatenbankVersion(db)); }});
        // The trigger refuses every update of softwareversion; no row may then carry the version
        // 9.9 the call tried to stamp.
        fall(QStringLiteral("programmstart: trigger"),
             {{Raise, QStringLiteral("create trigger probe for softwareversion before update as begin exception e_probe; end")},
              [](QSqlDatabase db) { return SchreibeProgrammstart(db, QStringLiteral("9.9"), DbBind::date(QDate(2026, 1, 2)), QStringLiteral("10:00")); },
              QStringLiteral("select count(*) from softwareversion where version='9.9'"), QStringLiteral("0")});
        // With no existing row given, SetzeSprache inserts; the insert trigger refuses it and
        // optionen keeps the one row it already had.
        fall(QStringLiteral("sprache neu: trigger"),
             {{Raise, QStringLiteral("create trigger probe for optionen before insert as begin exception e_probe; end")},
              [](QSqlDatabase db) { return SetzeSprache(db, QVariant()); },
              QStringLiteral("select count(*) from optionen"), QStringLiteral("1")});
        // The null language is set first and the trigger created after it, so the preparation
        // itself is not refused; the update call must then leave the language null.
        fall(QStringLiteral("sprache aendern: trigger"),
             {{QStringLiteral("update optionen set sprache=null"), Raise,
               QStringLiteral("create trigger probe for optionen before update as begin exception e_probe; end")},
              [](QSqlDatabase db) { return SetzeSprache(db, VarnoTest::scalar(db, QStringLiteral("select optionen_id from optionen"))); },
              QStringLiteral("select count(*) from optionen where sprache is null"), QStringLiteral("1")});
        // Lists report their error through liste, which hands the opening call a VarnoListe.
        fall(QStringLiteral("optionen: tabelle fehlt"),
             {{QStringLiteral("drop table optionen")},
              [](QSqlDatabase db) { return liste([&db](VarnoListe *l) { return OeffneOptionen(l, db); }); }});
        // The index on weboname goes first, as the engine does not drop a column that an index
        // still covers.
        fall(QStringLiteral("weboauswahl: spalte fehlt"),
             {{QStringLiteral("drop index ix_wertungsbogen_weboname"), QStringLiteral("alter table wertungsbogen drop weboname")},
              [](QSqlDatabase db) { return liste([&db](VarnoListe *l) { return OeffneWeboAuswahl(l, db, QStringLiteral("0")); }); }});
        fall(QStringLiteral("webozeile: spalte fehlt"),
             {{QStringLiteral("alter table wertungsbogen drop email")},
              [](QSqlDatabase db) { return fehlerVon(WeboZeile(db, 500)); }});
        fall(QStringLiteral("stammsportler: spalte fehlt"),
             {{QStringLiteral("alter table person drop vollname2")},
              [](QSqlDatabase db) { return fehlerVon(ZahlStammsportler(db, QStringLiteral("500"))); }});
        fall(QStringLiteral("verbaende: tabelle fehlt"),
             {{QStringLiteral("drop table lv")}, [](QSqlDatabase db) { return fehlerVon(ZahlVerbaende(db)); }});
        // The trigger refuses only sheet 501; since the count of '9' must stay 2, the reset of
        // sheet 500 is undone with it, so the reset is all or nothing.
        fall(QStringLiteral("geprueft: zweiter bogen scheitert"),
             {{Raise, QStringLiteral("create trigger probe for wertungsbogen before update as begin "
                                     "if (old.webo_id = 501) then exception e_probe; end")},
              [](QSqlDatabase db) { return GeprueftZuruecksetzen(db); },
              QStringLiteral("select count(*) from wertungsbogen where geprueft='9'"), QStringLiteral("2")});
        // The refused delete must leave the one link row in webo_person.
        fall(QStringLiteral("sportler entfernen: trigger"),
             {{Raise, QStringLiteral("create trigger probe for webo_person before delete as begin exception e_probe; end")},
              [](QSqlDatabase db) { return SportlerEntfernen(db, QStringLiteral("500"), QStringLiteral("800")); },
              QStringLiteral("select count(*) from webo_person"), QStringLiteral("1")});
        fall(QStringLiteral("musik: spalte fehlt"),
             {{QStringLiteral("alter table wertungsbogen drop musik")},
              [](QSqlDatabase db) { return fehlerVon(Musik(db, 500)); }});
        fall(QStringLiteral("uebungen: spalte fehlt"),
             {{QStringLiteral("alter table uebung drop punkte")},
              [](QSqlDatabase db) { return fehlerVon(UebungenBis(db, QDate(2099, 12, 31))); }});
    }

    void init()
    {
        // Each call gets a new number, so no test sees a database that another one changed.
        m_db = oeffne(QStringLiteral("haupt%1").arg(++m_nr));
        QVERIFY(m_db.isOpen());
    }

    void cleanup() { schliesse(m_db); }

    // The engine's refusal comes back as one error with its text; a write it
    // refused leaves nothing behind and no transaction open.
    void fehlerUndTransaktion_data()
    {
        // One data row per case name, in the map's sorted order.
        VarnoTest::faelleAlsZeilen(faelle().keys());
    }
    void fehlerUndTransaktion()
    {
        QFETCH(QString, fall);
        // A second database under the matching number is opened beside m_db and handed to
        // pruefeFall together with the case.
        QSqlDatabase ohne = oeffne(QStringLiteral("ohne%1").arg(m_nr));
        const QString fehler = VarnoTest::pruefeFall(ohne, m_db, faelle().value(fall));
        // Closed before the check, so a failing case does not leave it open when QVERIFY2 returns.
        schliesse(ohne);
        QVERIFY2(fehler.isEmpty(), qPrintable(fehler));
    }

    // What the reads return and the writes leave.
    void werte()
    {
        using namespace Hauptdaten;
        // WeboZeile gives the sheet's columns with a HATMUSIK flag in place of the music column
        // itself.
        const DbErgebnis<QSqlRecord> zeile = WeboZeile(m_db, 500);
        QVERIFY(zeile);
        QCOMPARE(zeile.wert().value(QStringLiteral("WEBONAME")).toString(), QStringLiteral("Bogen500"));
        QCOMPARE(zeile.wert().value(QStringLiteral("HATMUSIK")).toInt(), 1);
        QVERIFY(!zeile.wert().contains(QStringLiteral("MUSIK")));
        // An unknown sheet is no error: the result is valid and its record empty.
        const DbErgebnis<QSqlRecord> keine = WeboZeile(m_db, 999);
        QVERIFY(keine);
        QVERIFY(keine.wert().isEmpty());

        // Sheet 501 has no music, which reads as an empty byte array and not as an error.
        QCOMPARE(Musik(m_db, 500).wert(), QByteArray("RIFF"));
        QVERIFY(Musik(m_db, 501).wert().isEmpty());
        // Keyed by discipline id as text; an unknown discipline counts 0.
        QCOMPARE(Sportlerzahl(m_db, QStringLiteral("900")).wert(), 2);
        QCOMPARE(Sportlerzahl(m_db, QStringLiteral("999")).wert(), 0);
        QCOMPARE(ZahlStammsportler(m_db, QStringLiteral("500")).wert(), 1);
        QCOMPARE(ZahlStammsportler(m_db, QStringLiteral("501")).wert(), 0);
        QCOMPARE(Uebungsversion(m_db).wert(), QStringLiteral("2008"));

        // vorhanden() reports an error; false here means the write went through.
        QVERIFY(!SchreibeProgrammstart(m_db, QStringLiteral("5.1.2.3"), DbBind::date(QDate(2026, 1, 2)), QStringLiteral("10:00")).vorhanden());
        // The stamp lands on the row of application 'varno': version and time, joined here into
        // one string.
        QCOMPARE(VarnoTest::scalar(m_db, QStringLiteral("select version || ' ' || zeit from softwareversion where application='varno'")).toString(),
                 QStringLiteral("5.1.2.3 10:00"));

        QVERIFY(!GeprueftZuruecksetzen(m_db).vorhanden());
        QCOMPARE(VarnoTest::scalar(m_db, QStringLiteral("select count(*) from wertungsbogen where geprueft='0'")).toInt(), 2);

        // With optionen empty, SetzeSprache with a null id inserts a new row, whose language is
        // stored as "0".
        VarnoTest::exec(m_db, QStringLiteral("delete from optionen"));
        QVERIFY(!SetzeSprache(m_db, QVariant()).vorhanden());
        QCOMPARE(VarnoTest::scalar(m_db, QStringLiteral("select sprache from optionen")).toString(), QStringLiteral("0"));

        QVERIFY(!SportlerEntfernen(m_db, QStringLiteral("500"), QStringLiteral("800")).vorhanden());
        QCOMPARE(VarnoTest::scalar(m_db, QStringLiteral("select count(*) from webo_person")).toInt(), 0);
        // No transaction is left open behind the writes.
        QVERIFY(m_db.transaction());
        // transaction() can only start when none is open on the connection; the rollback ends this
        // probe again.
        m_db.rollback();
    }
};

VARNO_TEST_MAIN(TestHauptdaten)
#include "tst_hauptdaten.moc"
