// The data unit of printing on a real embedded database, without a window:
// what it says when the engine refuses a statement, that a refused write
// leaves nothing behind and no transaction open, and that a job's per-sheet
// statements are prepared once.
#include "datenunittest.h"
#include "varnotest.h"
#include "platform/dberror.h"

#include "core/varnodatmodib.h"
#include "platform/dbanweisung.h"
#include "printing/druckdaten.h"
#include "printing/meldungpruefung.h"

#include <QSqlQuery>
#include <functional>

namespace {
using Fall = VarnoTest::Verweigerungsfall;
using VarnoTest::fehlerVon;
using VarnoTest::liste;

// Listed ahead of each trigger that raises e_probe, so that setup statement runs before the create
// trigger in the same case.
const QString Raise = VarnoTest::ProbeAusnahme;

// Two sheets (500, 501) of a discipline, 500 with two exercises and one regular
// athlete; two report versions.
void befuellen(QSqlDatabase db)
{
    // Person 800 is the one regular athlete of sheet 500; it is marked as an athlete and as
    // neither competition nor organiser.
    VarnoTest::exec(db, QStringLiteral("insert into person (person_id, name, vorname, geschlecht, splizenz, istsportler, "
                                       "istwettbewerb, istveranstalter) values (800, 'Eins', 'A', 0, '10012345678', '1', '0', '0')"));
    // Discipline 900 asks for one athlete, which sheet 500 meets with person 800.
    VarnoTest::exec(db, QStringLiteral("insert into disziplin (diszi_id, text, uebzahl, uebziffer, lebensjahre, sportlerzahl, "
                                       "geschlecht) values (900, 'Probe', 30, '1', 12, 1, 0)"));
    // Both sheets are current ('1') and unchecked ('0'). Sheet 501 gets no exercises and no
    // athletes, so a per-sheet read of 501 returns zero rows, as auftragEinmalVorbereitet expects.
    for (int webo : {500, 501})
        VarnoTest::exec(db, QStringLiteral("insert into wertungsbogen (webo_id, weboname, diszi_id, geschlecht, aktuell, geprueft) "
                                           "values (?, ?, 900, 0, '1', '0')"),
                        {webo, QStringLiteral("Bogen%1").arg(webo)});
    // "first 2 … order by uebung_id" takes the two lowest exercise ids already in uebung, both
    // with order 1. With fewer than two base exercises, sheet 500 gets fewer rows and the row
    // count of 2 in auftragEinmalVorbereitet fails.
    VarnoTest::exec(db, QStringLiteral("insert into webo_uebung (webo_id, uebung_id, reihenfolge) "
                                       "select first 2 500, uebung_id, 1 from uebung order by uebung_id"));
    VarnoTest::exec(db, QStringLiteral("insert into webo_person (webo_id, person_id, stamm) values (500, 800, 'ja')"));
    // The table is emptied first so it holds exactly the two versions below: reportversionen
    // expects two rows, and the refused-insert case expects "a.fr3=1 b.fr3=1".
    VarnoTest::exec(db, QStringLiteral("delete from reportversion"));
    VarnoTest::exec(db, QStringLiteral("insert into reportversion (name, nummer) values ('a.fr3', '1')"));
    VarnoTest::exec(db, QStringLiteral("insert into reportversion (name, nummer) values ('b.fr3', '1')"));
}

// A per-sheet read inside a job's transaction, as the print jobs run it.
DbFehler imAuftrag(QSqlDatabase db,
                   const std::function<DbFehler(VarnoListe *, Druckdaten::Auftrag &, QSqlDatabase, const QString &)> &oeffne)
{
    // If no transaction can be begun, the connection's error is returned and oeffne is never
    // called.
    if (!db.transaction())
        return DbFehler::ausVerbindung(db);
    VarnoListe l;
    Druckdaten::Auftrag a;
    // A fresh Auftrag per call, so the read prepares its statements inside this transaction, on
    // sheet "500".
    DbFehler f = oeffne(&l, a, db, QStringLiteral("500"));
    // Rolled back whether oeffne failed or not, so no transaction is left open after the case.
    db.rollback();
    return f;
}

// Turns the bool-plus-text result of a write such as SchreibeGeprueft into a DbFehler. ok gives an
// empty DbFehler; a failure becomes a statement error that carries the text, with code "?".
DbFehler text(bool ok, const QString &fehler)
{
    return ok ? DbFehler() : DbFehler(QSqlError(QString(), fehler, QSqlError::StatementError, QStringLiteral("?")));
}

// A function-local static registry filled by initTestCase. QMap keeps its keys sorted, so the data
// rows of fehlerUndTransaktion come in name order, not in registration order.
QMap<QString, Fall> &faelle()
{
    static QMap<QString, Fall> f;
    return f;
}

void fall(const QString &name, Fall f)
{
    // A second case with the same name replaces the first.
    faelle().insert(name, std::move(f));
}

// Renders the registered versions as "name=nummer" pairs sorted by name and joined by spaces. The
// fixture gives "a.fr3=1 b.fr3=1". A failed query yields an empty string.
QString versionen(QSqlDatabase db)
{
    QStringList out;
    QSqlQuery q(db);
    q.exec(QStringLiteral("select name, nummer from reportversion order by name"));
    while (q.next())
        out << q.value(0).toString() + QLatin1Char('=') + q.value(1).toString();
    return out.join(QLatin1Char(' '));
}
}

class TestDruckdaten : public QObject
{
    Q_OBJECT

    QSqlDatabase m_db;
    // Incremented by init, so each test row gets a fresh database "druck1", "druck2", …. The same
    // number names the matching "ohne" database in fehlerUndTransaktion.
    int m_nr = 0;

    // Each database is built with befuellen as its fill step, so every test starts from the same
    // two sheets and two versions.
    static QSqlDatabase oeffne(const QString &name) { return VarnoTest::hauptdatenbank(name, befuellen); }
    static void schliesse(QSqlDatabase &db) { VarnoTest::schliesse(db); }

private slots:
    // Each case pairs setup statements that drop a column or table, or add a refusing trigger,
    // with the call that must fail. It can also pair a query run after the refusal with the result
    // it must return.
    void initTestCase()
    {
        using namespace Druckdaten;
        fall(QStringLiteral("druckliste: spalte fehlt"),
             {{QStringLiteral("alter table wertungsbogen drop pruefsumme")},
              [](QSqlDatabase db) { return liste([&db](VarnoListe *l) { return OeffneWeboDruck(l, db, QStringLiteral("0")); }); }});
        fall(QStringLiteral("meldeversion: tabelle fehlt"),
             {{QStringLiteral("drop table meldeversion")},
              [](QSqlDatabase db) { return liste([&db](VarnoListe *l) { return OeffneMeldeversion(l, db, QStringLiteral("1")); }); }});
        fall(QStringLiteral("meldebogen: spalte fehlt"),
             {{QStringLiteral("alter table wertungsbogen drop meldename")},
              [](QSqlDatabase db) { return liste([&db](VarnoListe *l) { return OeffneMeldebogen(l, db); }); }});
        fall(QStringLiteral("meldeadresse: spalte fehlt"),
             {{QStringLiteral("alter table person drop mobil")},
              [](QSqlDatabase db) { return liste([&db](VarnoListe *l) { return OeffneMeldeAdresse(l, db); }); }});
        fall(QStringLiteral("allgemein: tabelle fehlt"),
             {{QStringLiteral("drop table lv")},
              [](QSqlDatabase db) { return liste([&db](VarnoListe *l) { return OeffneAllgemein(l, db); }); }});
        fall(QStringLiteral("disziplinmeldung: tabelle fehlt"),
             {{QStringLiteral("drop table disziplinmeldung")},
              [](QSqlDatabase db) { return liste([&db](VarnoListe *l) { return OeffneDisziplinMeldung(l, db); }); }});
        // The job functions are passed straight to imAuftrag, so they run on sheet "500" inside a
        // rolled-back transaction.
        fall(QStringLiteral("auftrag druckuebungen: spalte fehlt"),
             {{QStringLiteral("alter table uebung drop slovakisch")},
              [](QSqlDatabase db) { return imAuftrag(db, OeffneCrpeUebungen); }});
        fall(QStringLiteral("auftrag drucksportler: spalte fehlt"),
             {{QStringLiteral("alter table person drop vollname2")},
              [](QSqlDatabase db) { return imAuftrag(db, OeffneCrpeSportler); }});
        fall(QStringLiteral("auftrag bogenuebungen: spalte fehlt"),
             {{QStringLiteral("alter table uebung drop ungarisch")},
              [](QSqlDatabase db) { return imAuftrag(db, OeffneBogenUebungen); }});
        fall(QStringLiteral("auftrag bogenpersonen: spalte fehlt"),
             {{QStringLiteral("alter table person drop fax")},
              [](QSqlDatabase db) { return imAuftrag(db, OeffneBogenPersonen); }});
        fall(QStringLiteral("pruefung uebungen: tabelle fehlt"),
             {{QStringLiteral("drop table webo_uebung")},
              [](QSqlDatabase db) { return fehlerVon(Pruefabfragen(db).Uebungen(QStringLiteral("500"))); }});
        fall(QStringLiteral("pruefung stammsportler: tabelle fehlt"),
             {{QStringLiteral("drop table webo_person")},
              [](QSqlDatabase db) { return fehlerVon(Pruefabfragen(db).Stammsportler(QStringLiteral("500"))); }});
        // The trigger refuses only sheet 501, so sheet 500 is updated first within the same call.
        // An expected count of 0 rows with '9' shows that the write to 500 did not survive the
        // refusal of 501.
        fall(QStringLiteral("geprueft: zweiter bogen scheitert"),
             {{Raise, QStringLiteral("create trigger probe for wertungsbogen before update as begin "
                                     "if (new.webo_id = 501) then exception e_probe; end")},
              [](QSqlDatabase db) {
                  QString f;
                  const bool ok = SchreibeGeprueft(db, {{QStringLiteral("500"), QStringLiteral("9")}, {QStringLiteral("501"), QStringLiteral("9")}}, &f);
                  return text(ok, f);
              },
              QStringLiteral("select count(*) from wertungsbogen where geprueft='9'"), QStringLiteral("0")});
        fall(QStringLiteral("reportversionen lesen: tabelle fehlt"),
             {{QStringLiteral("drop table reportversion")},
              [](QSqlDatabase db) { return fehlerVon(Reportversionen::Lies(db)); }});
        // Every insert is refused. The call first deletes a.fr3 and changes b.fr3 to c.fr3; the
        // expected "a.fr3=1 b.fr3=1" shows both of those were undone too. "versionen" is a marker,
        // not SQL, and fehlerUndTransaktion handles it.
        fall(QStringLiteral("reportversionen schreiben: einfuegen scheitert"),
             {{Raise, QStringLiteral("create trigger probe for reportversion before insert as begin exception e_probe; end")},
              [](QSqlDatabase db) {
                  return Reportversionen::Schreibe(db, {QStringLiteral("a.fr3")}, {{QStringLiteral("b.fr3"), QStringLiteral("c.fr3"), QStringLiteral("2")}},
                                                   {{QStringLiteral("d.fr3"), QStringLiteral("3")}});
              },
              QStringLiteral("versionen"), QStringLiteral("a.fr3=1 b.fr3=1")});
    }

    void init()
    {
        m_db = oeffne(QStringLiteral("druck%1").arg(++m_nr));
        QVERIFY(m_db.isOpen());
    }

    void cleanup() { schliesse(m_db); }

    // The engine's refusal comes back as one error with its text; a write it
    // refused leaves nothing behind and no transaction open.
    void fehlerUndTransaktion_data()
    {
        // One data row per registered case name.
        VarnoTest::faelleAlsZeilen(faelle().keys());
    }
    void fehlerUndTransaktion()
    {
        QFETCH(QString, fall);
        Fall f = faelle().value(fall);
        // The registered versions are read as a whole after the refusal.
        const bool versionenDanach = f.nachher == QLatin1String("versionen");
        // The marker is cleared so that pruefeFall is not handed it as a query; the comparison is
        // made below with versionen() instead.
        if (versionenDanach)
            f.nachher.clear();
        // A second database is filled the same way, handed to pruefeFall next to m_db, and closed
        // at once. Its number follows m_nr, so each row gets its own.
        QSqlDatabase ohne = oeffne(QStringLiteral("ohne%1").arg(m_nr));
        const QString fehler = VarnoTest::pruefeFall(ohne, m_db, f, false);
        schliesse(ohne);
        QVERIFY2(fehler.isEmpty(), qPrintable(fehler));
        if (versionenDanach)
            QCOMPARE(versionen(m_db), faelle().value(fall).erwartet);
    }

    // The registered versions: deletes, changes and inserts are written together.
    void reportversionen()
    {
        using namespace Druckdaten::Reportversionen;
        // DbErgebnis tests true when the read had no error; wert() is read only after that check.
        const DbErgebnis<QList<Version>> vorher = Lies(m_db);
        QVERIFY(vorher);
        QCOMPARE(vorher.wert().size(), 2);
        // Index 1 being b.fr3 shows Lies returns the versions ordered by name.
        QCOMPARE(vorher.wert().at(1).name, QStringLiteral("b.fr3"));
        // This deletes a.fr3, renames b.fr3 to c.fr3 with number 2, and inserts a.fr3 with number
        // 3. The result "a.fr3=3 c.fr3=2" shows the new a.fr3 survives the deletion of the old one
        // made in the same call.
        const DbFehler f = Schreibe(m_db, {QStringLiteral("a.fr3")}, {{QStringLiteral("b.fr3"), QStringLiteral("c.fr3"), QStringLiteral("2")}},
                                    {{QStringLiteral("a.fr3"), QStringLiteral("3")}});
        QVERIFY2(!f.vorhanden(), qPrintable(f.text()));
        QCOMPARE(versionen(m_db), QStringLiteral("a.fr3=3 c.fr3=2"));
        // Beginning a transaction and rolling it back at once checks that Schreibe left no
        // transaction open on m_db.
        QVERIFY(m_db.transaction());
        m_db.rollback();
    }

    // The check stops with the engine's text when it cannot read a sheet,
    // not with a verdict on rows it never saw.
    void pruefungLeseFehler()
    {
        using namespace MeldungPruefung;
        // The year check is on, with year 2026. The sheet's year 2026 and the competition date of
        // 1 May 2026 both fall inside the period, so with an intact schema the check passes.
        Pruefung p;
        p.JahrPruefen = true;
        p.HeuteJahr = 2026;
        p.Wettbewerbsdatum = QDate(2026, 5, 1);
        p.Periode = {QDate(2020, 1, 1), QDate(2030, 12, 31)};
        Bogen b;
        b.WeboId = QStringLiteral("500");
        b.WeboName = QStringLiteral("Bogen500");
        b.Jahr = QDate(2026, 1, 1);
        b.Sportlerzahl = 1;
        b.Markiert = true;
        Fehler f;
        // This first pass must succeed, so the failure after the drop comes from the missing table
        // and not from the data.
        QVERIFY2(PruefeBogen(m_db, p, b, &f), qPrintable(f.Text));

        VarnoTest::exec(m_db, QStringLiteral("drop table webo_uebung"));
        QStringList englisch;
        // Log lines are collected only for the second pass; the empty function set afterwards
        // stops collecting.
        DbError::setLog([&englisch](const QString &t) { englisch << t; });
        const bool geprueft = PruefeBogen(m_db, p, b, &f);
        DbError::setLog({});
        QVERIFY(!geprueft);
        QCOMPARE(f.Caption, QStringLiteral("Datei Erstellen - Meldung"));
        // This text would appear if the failed read were taken as a sheet with no rows.
        QVERIFY2(!f.Text.contains(QStringLiteral("keine Übungen")), qPrintable(f.Text));
        // The user reads the German reason; the engine's words go to the log.
        QVERIFY2(f.Text.contains(QStringLiteral("Die Anweisung nennt eine Tabelle oder ein anderes Objekt, das es in der Datenbank nicht gibt.")), qPrintable(f.Text));
        // The engine's own message, sent to the log, names the missing table.
        QVERIFY2(englisch.join(QLatin1Char(' ')).contains(QStringLiteral("WEBO_UEBUNG"), Qt::CaseInsensitive),
                 qPrintable(englisch.join(QLatin1Char(' '))));
    }

    // A job's per-sheet statement is prepared on the first sheet and run
    // again for the next.
    void auftragEinmalVorbereitet()
    {
        // Both reads run in one transaction, as in a print job, and everything is rolled back at
        // the end.
        QVERIFY(m_db.transaction());
        VarnoListe l;
        // The same Auftrag is passed to both calls; it keeps the prepared statement between
        // sheets.
        Druckdaten::Auftrag a;
        QVERIFY(!Druckdaten::OeffneBogenUebungen(&l, a, m_db, QStringLiteral("500")).vorhanden());
        QCOMPARE(l.rowCount(), 2);
        QVERIFY(!Druckdaten::OeffneBogenUebungen(&l, a, m_db, QStringLiteral("501")).vorhanden());
        // Zero rows for sheet 501, which has no exercises, shows the list is refilled rather than
        // appended to.
        QCOMPARE(l.rowCount(), 0);
        // The statement still holds the fixed SQL text, so the second sheet reused the prepared
        // statement with a new bound id and did not build it anew.
        QCOMPARE(a.uebungen.lastQuery(), QString::fromUtf8(Druckdaten::SqlWebo_Uebung));
        m_db.rollback();
    }
};

VARNO_TEST_MAIN(TestDruckdaten)
#include "tst_druckdaten.moc"
