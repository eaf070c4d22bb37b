// The core dialogs' data unit on a real embedded database, without a window:
// what it reads and writes, what it says when the engine refuses a statement
// (a trigger that raises, a column or table that is gone), that a refused
// write leaves nothing behind and no transaction stays open.
#include "datenunittest.h"
#include "varnotest.h"

#include "core/kerndaten.h"
#include "core/varnodatmodib.h"
#include "platform/dbanweisung.h"

#include <QSqlQuery>
#include <functional>

namespace {
using Fall = VarnoTest::Verweigerungsfall;
using VarnoTest::fehlerVon;

// Adapts an opener that fills a VarnoListe from a database into the one-argument callback
// VarnoTest::liste takes, so list cases return the same error type as the others. Only a plain
// function pointer fits oeffne, which is why the lambda in the sportler case captures nothing and
// writes its sheet key 500 in.
DbFehler liste(QSqlDatabase db, DbFehler (*oeffne)(VarnoListe *, QSqlDatabase))
{
    return VarnoTest::liste([&](VarnoListe *l) { return oeffne(l, db); });
}

// Put first in the setup of every trigger case, ahead of the create trigger statement whose body
// raises e_probe.
const QString Raise = VarnoTest::ProbeAusnahme;

// Seeds each database opened through oeffne. The counts and values here are what the reads and the
// refused-write checks below expect, so changing a row means changing those expectations too.
void befuellen(QSqlDatabase db)
{
    VarnoTest::exec(db, QStringLiteral("delete from optionen"));
    // The blanks around the address are deliberate: lesenUndSchreiben expects Versionsdatei to
    // return it trimmed.
    VarnoTest::exec(db, QStringLiteral("insert into optionen (optionen_id, versiondatei) values (1, '  https://127.0.0.1/v.xml  ')"));
    VarnoTest::exec(db, QStringLiteral("delete from meldetext"));
    // Order 2 is inserted before order 1, so the read must sort by reihenfolge: Meldetext gives
    // "Hallo", "Gruss", not the insertion order.
    VarnoTest::exec(db, QStringLiteral("insert into meldetext (reihenfolge, text) values (2, 'Gruss')"));
    VarnoTest::exec(db, QStringLiteral("insert into meldetext (reihenfolge, text) values (1, 'Hallo')"));
    VarnoTest::exec(db, QStringLiteral("delete from updateversion"));
    // One version row: a successful insert makes the count 2, and a refused one must leave it at
    // 1.
    VarnoTest::exec(db, QStringLiteral("insert into updateversion (version) values ('5.0.1')"));
    // 'Da' holding '7' is read back in modul and must still be '7' after the refused update case.
    VarnoTest::exec(db, QStringLiteral("update or insert into varnoeinstellungen (name, einstellung) values ('Da', '7')"));
    VarnoTest::exec(db, QStringLiteral("update or insert into reportversion (name, nummer) values ('probe.fr3', '3')"));
    // A sheet (key 500) of discipline 900 with two exercises and one athlete.
    VarnoTest::exec(db, QStringLiteral("insert into person (name, vorname, geschlecht, istsportler, istwettbewerb, "
                                       "istveranstalter) values ('Eins', 'A', 0, '0', '0', '0')"));
    // Discipline 900 with text 'Probe' is found by OeffneDisziplinen and named by the disziplin
    // setzen case.
    VarnoTest::exec(db, QStringLiteral("insert into disziplin (diszi_id, text, uebzahl, uebziffer, lebensjahre, sportlerzahl, "
                                       "geschlecht) values (900, 'Probe', 30, '1', 12, 1, 0)"));
    // Sheet 500 is the key that every sheet-level case and SheetLoeschen use.
    VarnoTest::exec(db, QStringLiteral("insert into wertungsbogen (webo_id, weboname, diszi_id, geschlecht, aktuell) "
                                       "values (500, 'Bogen', 900, 0, '1')"));
    // Links the first two exercises by key. The cases expect exactly 2 rows, so the uebung table
    // of a new database must already hold at least two.
    VarnoTest::exec(db, QStringLiteral("insert into webo_uebung (webo_id, uebung_id, reihenfolge) "
                                       "select first 2 500, uebung_id, 1 from uebung order by uebung_id"));
    // Links the person with the highest key as the sheet's one athlete, so OeffneSportlerVorhanden
    // for 500 gives one row.
    VarnoTest::exec(db, QStringLiteral("insert into webo_person (webo_id, person_id, stamm) "
                                       "select 500, max(person_id), 'ja' from person"));
}

// Runs a single-value query and returns it as int; a null or non-numeric value gives 0 through
// toInt.
int zahl(QSqlDatabase db, const QString &sql)
{
    return VarnoTest::scalar(db, sql).toInt();
}

// Option values for SpeichereOptionen. The tests read back mailport "2525" and versiondatei
// "neu.xml", and 'neu.xml' also shows whether a refused write left its options behind.
Kerndaten::OptionenWerte werte()
{
    Kerndaten::OptionenWerte w;
    w.mailserver = QStringLiteral("127.0.0.1");
    w.mailport = QStringLiteral("2525");
    w.versiondatei = QStringLiteral("neu.xml");
    w.sprache = QStringLiteral("0");
    return w;
}

// Three lines replace the two seeded ones: on success Meldetext equals this list, and on refusal
// the count stays 2.
const QStringList Text{QStringLiteral("Eins"), QStringLiteral("Zwei"), QStringLiteral("Drei")};

// Builds the refusal cases by name. Each case holds the setup statements run before the call and
// the call itself; writes also hold a count query with the value it must give afterwards. That
// value is the seeded one, which shows that nothing of the refused write stays. The map is rebuilt
// on every call, so the data function and each row get equal copies.
QMap<QString, Fall> faelle()
{
    QMap<QString, Fall> f;
    // Read cases drop the column or table first. fehlerVon reduces the read result to its error,
    // so every case's call returns one type.
    f.insert(QStringLiteral("meldetext: spalte fehlt"),
             {{QStringLiteral("alter table meldetext drop reihenfolge")},
              [](QSqlDatabase db) { return fehlerVon(Kerndaten::Meldetext(db)); }});
    f.insert(QStringLiteral("optionen lesen: tabelle fehlt"),
             {{QStringLiteral("drop table optionen")},
              [](QSqlDatabase db) { return fehlerVon(Kerndaten::Optionen(db)); }});
    // The text is written first; the refused options row takes it back.
    f.insert(QStringLiteral("optionen aendern: trigger"),
             {{Raise, QStringLiteral("create trigger probe for optionen before update as begin exception e_probe; end")},
              [](QSqlDatabase db) { return Kerndaten::SpeichereOptionen(db, Text, werte(), 1); },
              QStringLiteral("select count(*) from meldetext"), QStringLiteral("2")});
    // Without a key SpeichereOptionen inserts a new options row. The insert trigger refuses it,
    // and the two seeded text rows must remain.
    f.insert(QStringLiteral("optionen neu: trigger"),
             {{Raise, QStringLiteral("create trigger probe for optionen before insert position 5 as begin "
                                     "exception e_probe; end")},
              [](QSqlDatabase db) { return Kerndaten::SpeichereOptionen(db, Text, werte(), QVariant()); },
              QStringLiteral("select count(*) from meldetext"), QStringLiteral("2")});
    f.insert(QStringLiteral("meldetext schreiben: trigger"),
             {{Raise, QStringLiteral("create trigger probe for meldetext before insert as begin "
                                     "if (new.reihenfolge = 3) then exception e_probe; end")},
              [](QSqlDatabase db) { return Kerndaten::SpeichereOptionen(db, Text, werte(), 1); },
              QStringLiteral("select count(*) from optionen where versiondatei='neu.xml'"), QStringLiteral("0")});
    f.insert(QStringLiteral("versionsdatei: spalte fehlt"),
             {{QStringLiteral("alter table optionen drop versiondatei")},
              [](QSqlDatabase db) { return fehlerVon(Kerndaten::Versionsdatei(db)); }});
    f.insert(QStringLiteral("optionen: tabelle fehlt"),
             {{QStringLiteral("drop table optionen")},
              [](QSqlDatabase db) { return liste(db, Kerndaten::OeffneOptionen); }});
    f.insert(QStringLiteral("updateversionen: spalte fehlt"),
             {{QStringLiteral("alter table updateversion drop version")},
              [](QSqlDatabase db) { return liste(db, Kerndaten::OeffneUpdateVersionen); }});
    // The refused insert must leave the single seeded version row.
    f.insert(QStringLiteral("updateversion einfuegen: trigger"),
             {{Raise, QStringLiteral("create trigger probe for updateversion before insert position 5 as begin "
                                     "exception e_probe; end")},
              [](QSqlDatabase db) { return Kerndaten::UpdateVersionEinfuegen(db, QStringLiteral("5.1")); },
              QStringLiteral("select count(*) from updateversion"), QStringLiteral("1")});
    // With the column gone the statement itself fails; count(*) still works on the table and must
    // give 1.
    f.insert(QStringLiteral("updateversion einfuegen: spalte fehlt"),
             {{QStringLiteral("alter table updateversion drop version")},
              [](QSqlDatabase db) { return Kerndaten::UpdateVersionEinfuegen(db, QStringLiteral("5.1")); },
              QStringLiteral("select count(*) from updateversion"), QStringLiteral("1")});
    f.insert(QStringLiteral("mailkennwort: spalte fehlt"),
             {{QStringLiteral("alter table optionen drop mailpassword")},
              [](QSqlDatabase db) { return fehlerVon(Kerndaten::Mailkennwort(db)); }});
    f.insert(QStringLiteral("sportler vorhanden: spalte fehlt"),
             {{QStringLiteral("alter table webo_person drop stamm")},
              [](QSqlDatabase db) { return liste(db, [](VarnoListe *l, QSqlDatabase d) {
                                        return Kerndaten::OeffneSportlerVorhanden(l, d, 500); }); },
              });
    // Drops the text column rather than the table, and OeffneDisziplinen must report that as an
    // error.
    f.insert(QStringLiteral("disziplinen: tabelle fehlt"),
             {{QStringLiteral("alter table disziplin drop text")},
              [](QSqlDatabase db) { return liste(db, Kerndaten::OeffneDisziplinen); }});
    // The update of sheet 500 is refused; the sheet is still counted once under discipline 900.
    f.insert(QStringLiteral("disziplin setzen: trigger"),
             {{Raise, QStringLiteral("create trigger probe for wertungsbogen before update as begin exception e_probe; end")},
              [](QSqlDatabase db) { return Kerndaten::DisziplinSetzen(db, QStringLiteral("900"), 500); },
              QStringLiteral("select count(*) from wertungsbogen where diszi_id=900"), QStringLiteral("1")});
    // The delete of both exercise rows is refused as a whole, so both stay.
    f.insert(QStringLiteral("uebungen loeschen: trigger"),
             {{Raise, QStringLiteral("create trigger probe for webo_uebung before delete as begin exception e_probe; end")},
              [](QSqlDatabase db) { return Kerndaten::UebungenLoeschen(db, 500); },
              QStringLiteral("select count(*) from webo_uebung where webo_id=500"), QStringLiteral("2")});
    f.insert(QStringLiteral("einstellung lesen: spalte fehlt"),
             {{QStringLiteral("alter table varnoeinstellungen drop einstellung")},
              [](QSqlDatabase db) { return fehlerVon(Kerndaten::Einstellung(db, QStringLiteral("Da"))); }});
    // A name not yet stored goes through an insert; the refused insert leaves no 'Neu' row.
    f.insert(QStringLiteral("einstellung neu: trigger"),
             {{Raise, QStringLiteral("create trigger probe for varnoeinstellungen before insert as begin exception e_probe; end")},
              [](QSqlDatabase db) { return Kerndaten::SetzeEinstellung(db, QStringLiteral("Neu"), QStringLiteral("1")); },
              QStringLiteral("select count(*) from varnoeinstellungen where name='Neu'"), QStringLiteral("0")});
    // A stored name goes through an update; the refused update keeps '7'.
    f.insert(QStringLiteral("einstellung aendern: trigger"),
             {{Raise, QStringLiteral("create trigger probe for varnoeinstellungen before update as begin exception e_probe; end")},
              [](QSqlDatabase db) { return Kerndaten::SetzeEinstellung(db, QStringLiteral("Da"), QStringLiteral("8")); },
              QStringLiteral("select count(*) from varnoeinstellungen where einstellung='7'"), QStringLiteral("1")});
    f.insert(QStringLiteral("reportversion: spalte fehlt"),
             {{QStringLiteral("alter table reportversion drop nummer")},
              [](QSqlDatabase db) { return fehlerVon(Kerndaten::Reportversion(db, QStringLiteral("probe.fr3"))); },
              });
    // The last delete is refused: exercises and athletes stay with the sheet.
    f.insert(QStringLiteral("sheet loeschen: trigger"),
             {{Raise, QStringLiteral("create trigger probe for wertungsbogen before delete as begin exception e_probe; end")},
              [](QSqlDatabase db) { return Kerndaten::SheetLoeschen(db, 500); },
              QStringLiteral("select count(*) from webo_uebung where webo_id=500"), QStringLiteral("2")});
    return f;
}
}

// Each test function gets its own freshly seeded database, and several functions end by checking
// that no transaction is left open on it.
class TestKerndaten : public QObject
{
    Q_OBJECT

    QSqlDatabase m_db;
    // Counter behind every database and connection name (kern1, ohne2, kernleer3, andere1), so no
    // test function or data row reuses one from an earlier run.
    int m_nr = 0;

    // Opens the main database under name, filled by befuellen.
    static QSqlDatabase oeffne(const QString &name) { return VarnoTest::hauptdatenbank(name, befuellen); }
    static void schliesse(QSqlDatabase &db) { VarnoTest::schliesse(db); }

private slots:
    // init runs before each function and each data row, so a case that drops a column or adds a
    // trigger never reaches the next one.
    void init()
    {
        m_db = oeffne(QStringLiteral("kern%1").arg(++m_nr));
        QVERIFY(m_db.isOpen());
    }
    void cleanup() { schliesse(m_db); }

    // What the unit reads and writes when the engine agrees.
    void lesenUndSchreiben()
    {
        // A read result converts to true on success; otherwise its error text is printed.
        const DbErgebnis<QString> datei = Kerndaten::Versionsdatei(m_db);
        QVERIFY2(datei, qPrintable(datei.fehler().text()));
        QCOMPARE(datei.wert(), QStringLiteral("https://127.0.0.1/v.xml"));

        VarnoListe optionen;
        // vorhanden() on the returned error is true only when something failed, so success is
        // asserted by its negation.
        QVERIFY(!Kerndaten::OeffneOptionen(&optionen, m_db).vorhanden());
        QCOMPARE(optionen.rowCount(), 1);

        // Appended after the seeded '5.0.1'; the list returns both in that order.
        QVERIFY(!Kerndaten::UpdateVersionEinfuegen(m_db, QStringLiteral("5.2")).vorhanden());
        VarnoListe versionen;
        QVERIFY(!Kerndaten::OeffneUpdateVersionen(&versionen, m_db).vorhanden());
        QCOMPARE(versionen.rowCount(), 2);
        QCOMPARE(versionen.wert(0, QStringLiteral("VERSION")).toString(), QStringLiteral("5.0.1"));
        QCOMPARE(versionen.wert(1, QStringLiteral("VERSION")).toString(), QStringLiteral("5.2"));
        // The write is committed: another connection sees it.
        QSqlDatabase andere = VarnoTest::openEmbedded(m_db.databaseName(), QStringLiteral("andere%1").arg(m_nr));
        QCOMPARE(VarnoTest::scalar(andere, QStringLiteral("select count(*) from updateversion")).toInt(), 2);
        schliesse(andere);

        const DbErgebnis<QStringList> text = Kerndaten::Meldetext(m_db);
        QVERIFY(text);
        QCOMPARE(text.wert(), (QStringList{QStringLiteral("Hallo"), QStringLiteral("Gruss")}));
        // Key 1 is the seeded options row, so this call updates it and replaces the message text
        // with Text.
        QVERIFY(!Kerndaten::SpeichereOptionen(m_db, Text, werte(), 1).vorhanden());
        QCOMPARE(Kerndaten::Meldetext(m_db).wert(), Text);
        const DbErgebnis<DbZeilen> optionen1 = Kerndaten::Optionen(m_db);
        QVERIFY(optionen1);
        QCOMPARE(optionen1.wert().size(), 1);
        QCOMPARE(optionen1.wert().wert(0, QStringLiteral("MAILPORT")).toString(), QStringLiteral("2525"));
        QCOMPARE(optionen1.wert().wert(0, QStringLiteral("VERSIONDATEI")).toString(), QStringLiteral("neu.xml"));
        // Without a key the options come as a new row.
        QVERIFY(!Kerndaten::SpeichereOptionen(m_db, {}, werte(), QVariant()).vorhanden());
        QCOMPARE(Kerndaten::Optionen(m_db).wert().size(), 2);
        // The empty list passed above clears every message text row.
        QVERIFY(Kerndaten::Meldetext(m_db).wert().isEmpty());

        // EngineVersion must return some non-empty text; its format is not checked.
        const DbErgebnis<QString> engine = Kerndaten::EngineVersion(m_db);
        QVERIFY2(engine, qPrintable(engine.fehler().text()));
        QVERIFY(!engine.wert().isEmpty());
        // No options row: no address, no row, no error.
        VarnoTest::exec(m_db, QStringLiteral("delete from optionen"));
        const DbErgebnis<QString> leer = Kerndaten::Versionsdatei(m_db);
        QVERIFY(leer);
        QVERIFY(leer.wert().isEmpty());
        QVERIFY(Kerndaten::Optionen(m_db).wert().isEmpty());

        // The test takes a successful start here as proof that nothing the unit called left a
        // transaction open; it is rolled back at once.
        QVERIFY(m_db.transaction());
        m_db.rollback();
    }

    // Settings, report versions and the sheet-level writes of the data module.
    void modul()
    {
        // A read whose name has no row succeeds with an empty value, so `da && da.wert()` asserts
        // both a working read and a found row.
        const auto da = Kerndaten::Einstellung(m_db, QStringLiteral("Da"));
        QVERIFY(da && da.wert());
        QCOMPARE(*da.wert(), QStringLiteral("7"));
        // Trailing blanks make another name.
        QVERIFY(!Kerndaten::Einstellung(m_db, QStringLiteral("Da ")).wert());
        // Two saves for one name: the first inserts and the second updates, leaving one row that
        // holds '2'.
        QVERIFY(!Kerndaten::SetzeEinstellung(m_db, QStringLiteral("Neu"), QStringLiteral("1")).vorhanden());
        QVERIFY(!Kerndaten::SetzeEinstellung(m_db, QStringLiteral("Neu"), QStringLiteral("2")).vorhanden());
        QCOMPARE(zahl(m_db, QStringLiteral("select count(*) from varnoeinstellungen where name='Neu'")), 1);
        QCOMPARE(*Kerndaten::Einstellung(m_db, QStringLiteral("Neu")).wert(), QStringLiteral("2"));

        QCOMPARE(*Kerndaten::Reportversion(m_db, QStringLiteral("probe.fr3")).wert(), QStringLiteral("3"));
        // A report name with no row reads successfully but carries no value.
        QVERIFY(!Kerndaten::Reportversion(m_db, QStringLiteral("fehlt.fr3")).wert());
        // An options row gives the password as stored, none without a row.
        VarnoTest::exec(m_db, QStringLiteral("update optionen set mailpassword='versiegelt'"));
        QCOMPARE(*Kerndaten::Mailkennwort(m_db).wert(), QStringLiteral("versiegelt"));
        VarnoTest::exec(m_db, QStringLiteral("delete from optionen"));
        QVERIFY(Kerndaten::Mailkennwort(m_db));
        QVERIFY(!Kerndaten::Mailkennwort(m_db).wert());

        VarnoListe sportler;
        // Sheet 500 has the one seeded athlete.
        QVERIFY(!Kerndaten::OeffneSportlerVorhanden(&sportler, m_db, 500).vorhanden());
        QCOMPARE(sportler.rowCount(), 1);
        VarnoListe diszi;
        QVERIFY(!Kerndaten::OeffneDisziplinen(&diszi, m_db).vorhanden());
        // finde returns the row index, or a negative value when 'Probe' is not in TEXT.
        QVERIFY(diszi.finde(QStringLiteral("TEXT"), QStringLiteral("Probe")) >= 0);

        // Inside a caller's transaction the delete is part of it.
        QVERIFY(m_db.transaction());
        QVERIFY(!Kerndaten::SheetLoeschen(m_db, 500).vorhanden());
        m_db.rollback();
        // After the caller's rollback sheet 500 is back, so SheetLoeschen did not commit on its
        // own.
        QCOMPARE(zahl(m_db, QStringLiteral("select count(*) from wertungsbogen where webo_id=500")), 1);
        // Outside a transaction the delete is committed and takes the sheet's exercise and athlete
        // rows with it.
        QVERIFY(!Kerndaten::SheetLoeschen(m_db, 500).vorhanden());
        QCOMPARE(zahl(m_db, QStringLiteral("select count(*) from wertungsbogen where webo_id=500")), 0);
        QCOMPARE(zahl(m_db, QStringLiteral("select count(*) from webo_uebung where webo_id=500")), 0);
        QCOMPARE(zahl(m_db, QStringLiteral("select count(*) from webo_person where webo_id=500")), 0);
        QVERIFY(m_db.transaction());
        m_db.rollback();
    }

    // The index statistics of a database made empty stay uncomputed; once it
    // holds a sheet that is said, and computing them answers it.
    void indexstatistik()
    {
        // Reads an index's selectivity from the Firebird system table; a null statistic counts as
        // 0.
        const QString pk = QStringLiteral("select coalesce(rdb$statistics, 0) from rdb$indices where rdb$index_name='%1'");
        // On a newly made database the statistic of webo_person's primary key has never been
        // computed.
        QCOMPARE(VarnoTest::scalar(m_db, pk.arg(QStringLiteral("PK_WEBO_PERSON"))).toDouble(), 0.0);
        const DbErgebnis<bool> vorher = Kerndaten::StatistikUngerechnet(m_db);
        QVERIFY2(vorher, qPrintable(vorher.fehler().text()));
        QVERIFY(vorher.wert());

        // After BerechneStatistik both primary keys carry a positive value, and
        // StatistikUngerechnet turns false.
        const DbFehler f = Kerndaten::BerechneStatistik(m_db);
        QVERIFY2(!f.vorhanden(), qPrintable(f.text()));
        QVERIFY(VarnoTest::scalar(m_db, pk.arg(QStringLiteral("PK_WEBO_PERSON"))).toDouble() > 0);
        QVERIFY(VarnoTest::scalar(m_db, pk.arg(QStringLiteral("PK_WERTUNGSBOGEN"))).toDouble() > 0);
        QVERIFY(!Kerndaten::StatistikUngerechnet(m_db).wert());
        QVERIFY(m_db.transaction());
        m_db.rollback();

        // Without sheets there is nothing to compute.
        QSqlDatabase leer = oeffne(QStringLiteral("kernleer%1").arg(m_nr));
        // The dependent rows are removed before the sheets; StatistikUngerechnet must then be
        // false even though nothing was ever computed on this database.
        VarnoTest::exec(leer, QStringLiteral("delete from webo_uebung"));
        VarnoTest::exec(leer, QStringLiteral("delete from webo_person"));
        VarnoTest::exec(leer, QStringLiteral("delete from wertungsbogen"));
        QVERIFY(!Kerndaten::StatistikUngerechnet(leer).wert());
        schliesse(leer);
    }

    void fehlerUndTransaktion_data()
    {
        // Each case name becomes one data row; QMap keys come sorted, so the rows run in name
        // order.
        VarnoTest::faelleAlsZeilen(faelle().keys());
    }
    void fehlerUndTransaktion()
    {
        QFETCH(QString, fall);
        // pruefeFall gets a second, freshly seeded database alongside m_db. It returns an empty
        // string when the case holds, and otherwise what went wrong.
        QSqlDatabase ohne = oeffne(QStringLiteral("ohne%1").arg(m_nr));
        const QString fehler = VarnoTest::pruefeFall(ohne, m_db, faelle().value(fall));
        // Closed before the verdict, because a failing QVERIFY2 returns from the function and
        // would leave it open.
        schliesse(ohne);
        QVERIFY2(fehler.isEmpty(), qPrintable(fehler));
    }
};

VARNO_TEST_MAIN(TestKerndaten)
#include "tst_kerndaten.moc"
