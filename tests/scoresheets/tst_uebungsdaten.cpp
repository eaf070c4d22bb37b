// The exercise list of a score sheet as a data unit, on a real embedded
// database without a window: the engine's refusal of a statement comes back
// as one reason, a command it refused leaves the list as it was, no
// transaction stays open, and no command writes to a sheet that is gone.
#include "varnotest.h"

#include "core/varnodatmodib.h"
#include "platform/dbbind.h"
#include "scoresheets/uebungsliste.h"

#include <QSqlQuery>
#include <functional>

namespace {
const QString Webo = QStringLiteral("500");
const QString Raise = VarnoTest::ProbeAusnahme;

// A command of the unit; Status and the reason it gave.
using Aufruf = std::function<Uebungsliste::Status(QSqlDatabase, QString *)>;

// Finds the sheet-row id (webo_uebung_id) of catalog exercise nr on sheet 500. It is looked up on
// every call, so a command acts on the row as it stands at that moment. After bogenGeloescht
// deletes only the sheet row, the webo_uebung rows are still found.
QString id(QSqlDatabase db, const QString &nr)
{
    return VarnoTest::scalar(db,
                             QStringLiteral("select w.webo_uebung_id from webo_uebung w join uebung u on "
                                            "u.uebung_id=w.uebung_id where w.webo_id=500 and u.nr=?"),
                             {nr})
        .toString();
}

// Finds the catalog id of exercise nr, restricted to the version valid from 2008-01-01. The date
// picks one entry when several versions share a number.
QString katalog(QSqlDatabase db, const QString &nr)
{
    return VarnoTest::scalar(db, QStringLiteral("select uebung_id from uebung where nr=? and gueltigvon=?"),
                             {nr, QDate(2008, 1, 1)})
        .toString();
}

// "1001a:1 1002a:2 1003a:3" as stored.
QString liste(QSqlDatabase db)
{
    // The left join keeps a sheet row whose catalog entry is missing; it shows as ":n" instead of
    // dropping out of the comparison. Ordering by reihenfolge, then nr, keeps rows that share a
    // place in a fixed order, e.g. "1001a:2 1002a:2".
    QSqlQuery q(db);
    q.exec(QStringLiteral("select u.nr, w.reihenfolge from webo_uebung w left join uebung u on "
                          "u.uebung_id=w.uebung_id where w.webo_id=500 order by w.reihenfolge, u.nr"));
    QStringList out;
    // The number is trimmed so padding stored in the column does not enter the expected strings.
    while (q.next())
        out << q.value(0).toString().trimmed() + QLatin1Char(':') + q.value(1).toString();
    return out.join(QLatin1Char(' '));
}

// Maps the names used as test-data rows to calls on sheet 500. The map is static and built on the
// first call, then shared by befehle, bogenGeloescht_data, bogenGeloescht and verweigert. Ids are
// resolved inside each lambda, so the map stays valid across the fresh database each test gets.
QMap<QString, Aufruf> &kommandos()
{
    static QMap<QString, Aufruf> b{
        {QStringLiteral("einfuegen"),
         [](QSqlDatabase db, QString *f) {
             // neu is passed as an out-parameter and its value is not checked.
             int neu = 0;
             // Inserts catalog exercise 1004a behind 1001a's row. befehle expects "1001a:1 1004a:2
             // 1002a:3 1003a:4": the later rows each move down one place.
             return Uebungsliste::einfuegen(db, Webo, katalog(db, QStringLiteral("1004a")), id(db, QStringLiteral("1001a")),
                                            30, &neu, f);
         }},
        {QStringLiteral("loeschen"),
         [](QSqlDatabase db, QString *f) {
             // The plan is filled as an out-parameter and ignored here.
             Uebungsliste::Plan p;
             return Uebungsliste::loeschen(db, Webo, id(db, QStringLiteral("1001a")), &p, f);
         }},
        {QStringLiteral("aendern"),
         [](QSqlDatabase db, QString *f) {
             // Swaps the catalog exercise in 1002a's row for 1004a. The row keeps place 2.
             return Uebungsliste::aendern(db, Webo, id(db, QStringLiteral("1002a")), katalog(db, QStringLiteral("1004a")), f);
         }},
        {QStringLiteral("hoch"),
         [](QSqlDatabase db, QString *f) {
             Uebungsliste::Plan p;
             // Moving 1002a up and moving 1001a down (false) both give "1002a:1 1001a:2 1003a:3".
             return Uebungsliste::verschieben(db, Webo, id(db, QStringLiteral("1002a")), true, &p, f);
         }},
        {QStringLiteral("runter"),
         [](QSqlDatabase db, QString *f) {
             Uebungsliste::Plan p;
             return Uebungsliste::verschieben(db, Webo, id(db, QStringLiteral("1001a")), false, &p, f);
         }},
        {QStringLiteral("nummerieren"),
         [](QSqlDatabase db, QString *f) { return Uebungsliste::nummerieren(db, Webo, f); }},
        {QStringLiteral("alleLoeschen"),
         [](QSqlDatabase db, QString *f) { return Uebungsliste::alleLoeschen(db, Webo, f); }},
        {QStringLiteral("aufgestellt"),
         [](QSqlDatabase db, QString *f) { return Uebungsliste::aufgestelltSpeichern(db, Webo, true, f); }},
    };
    return b;
}
}

// Each test function and data row gets a new database file from init, closed and unregistered
// again in cleanup.
class TestUebungsdaten : public QObject
{
    Q_OBJECT

    QSqlDatabase m_db;
    // Counts init calls so no two tests share a file or a connection name: uebungen1.gdb with
    // connection uebungen1, then uebungen2, and so on.
    int m_nr = 0;

    QSqlDatabase db() const { return m_db; }

    // QSqlDatabase::transaction fails while the driver still holds a transaction open. The probe
    // rolls back its own transaction so it leaves none behind.
    void keineTransaktionOffen()
    {
        QVERIFY(db().transaction());
        db().rollback();
    }

private slots:
    void initTestCase()
    {
        // The reasons go to the log; it belongs in the test's own folder.
        g_Ordner = VarnoTest::scratchDir() + QLatin1Char('/');
    }

    void init()
    {
        const QString pfad = VarnoTest::scratchDir() + QStringLiteral("/uebungen%1.gdb").arg(++m_nr);
        QString fehler;
        // On failure the reason from createMainDatabase becomes the test message.
        QVERIFY2(VarnoTest::createMainDatabase(pfad, &fehler), qPrintable(fehler));
        m_db = VarnoTest::openEmbedded(pfad, QStringLiteral("uebungen%1").arg(m_nr));
        QVERIFY(m_db.isOpen());
        // The discipline is looked up by its text, not by a fixed id.
        const QVariant diszi = VarnoTest::scalar(db(), QStringLiteral("select diszi_id from disziplin where text=?"),
                                                 {QStringLiteral("1er Kunstradfahren Schüler U11")});
        QVERIFY(diszi.isValid());
        // Sheet 500 starts with aufgestellt '0,00'. The aufgestellt row of befehle checks that the
        // command changes it.
        VarnoTest::exec(db(), QStringLiteral("insert into wertungsbogen (webo_id, weboname, diszi_id, jahr, aktuell, aufgestellt) "
                                             "values (500, 'Bogen', ?, ?, '1', '0,00')"),
                        {diszi, QDate(2025, 1, 1)});
        // An empty return means all three rows were stored. Every test starts from "1001a:1
        // 1002a:2 1003a:3".
        QCOMPARE(VarnoTest::uebungenEinfuegen(db(), Webo, {QStringLiteral("1001a"), QStringLiteral("1002a"),
                                                           QStringLiteral("1003a")}),
                 QString());
    }

    // m_db is closed and reset before removeDatabase. Qt warns about removing a connection that a
    // QSqlDatabase object still holds.
    void cleanup()
    {
        const QString name = m_db.connectionName();
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }

    // What each command does to the stored list, the total and the check sum.
    void befehle_data()
    {
        // befehl must be a key of kommandos. Otherwise value() yields an empty std::function, and
        // calling it throws.
        QTest::addColumn<QString>("befehl");
        QTest::addColumn<QString>("nachher");
        QTest::newRow("einfuegen") << "einfuegen" << "1001a:1 1004a:2 1002a:3 1003a:4";
        QTest::newRow("loeschen") << "loeschen" << "1002a:1 1003a:2";
        QTest::newRow("aendern") << "aendern" << "1001a:1 1004a:2 1003a:3";
        QTest::newRow("hoch") << "hoch" << "1002a:1 1001a:2 1003a:3";
        // Same outcome as hoch, reached by moving the other row.
        QTest::newRow("runter") << "runter" << "1002a:1 1001a:2 1003a:3";
        // No rows are left, so liste returns an empty string.
        QTest::newRow("alleLoeschen") << "alleLoeschen" << "";
        QTest::newRow("aufgestellt") << "aufgestellt" << "1001a:1 1002a:2 1003a:3";
    }
    void befehle()
    {
        QFETCH(QString, befehl);
        QFETCH(QString, nachher);
        QString fehler;
        QCOMPARE(kommandos().value(befehl)(db(), &fehler), Uebungsliste::Status::Ok);
        QCOMPARE(fehler, QString());
        QCOMPARE(liste(db()), nachher);
        keineTransaktionOffen();
        // The stored check sum must equal pruefsumme over the (place, number) pairs read in order.
        // The numbers here are not trimmed, unlike in liste.
        if (befehl == QLatin1String("aufgestellt")) {
            QList<QPair<int, QString>> stamp;
            QSqlQuery q(db());
            q.exec(QStringLiteral("select w.reihenfolge, u.nr from webo_uebung w join uebung u on u.uebung_id=w.uebung_id "
                                  "where w.webo_id=500 order by w.reihenfolge"));
            while (q.next())
                stamp.append({q.value(0).toInt(), q.value(1).toString()});
            QCOMPARE(VarnoTest::scalar(db(), QStringLiteral("select pruefsumme from wertungsbogen where webo_id=500")).toInt(),
                     Uebungsliste::pruefsumme(stamp));
            QVERIFY(VarnoTest::scalar(db(), QStringLiteral("select aufgestellt from wertungsbogen where webo_id=500"))
                        .toString() != QLatin1String("0,00"));
        }
    }

    // Gaps close on renumbering; a row that is gone is reported, not written.
    void nummerierenUndFehlt()
    {
        // Places 1, 2 and 3 become 5, 10 and 15. nummerieren must close the gaps back to 1, 2 and
        // 3.
        VarnoTest::exec(db(), QStringLiteral("update webo_uebung set reihenfolge=reihenfolge*5 where webo_id=500"));
        QString fehler;
        QCOMPARE(Uebungsliste::nummerieren(db(), Webo, &fehler), Uebungsliste::Status::Ok);
        QCOMPARE(liste(db()), QStringLiteral("1001a:1 1002a:2 1003a:3"));
        // No sheet row has id 999999, so the command reports Fehlt and the list stays as it was.
        QCOMPARE(Uebungsliste::aendern(db(), Webo, QStringLiteral("999999"), katalog(db(), QStringLiteral("1004a")), &fehler),
                 Uebungsliste::Status::Fehlt);
        QCOMPARE(liste(db()), QStringLiteral("1001a:1 1002a:2 1003a:3"));
        keineTransaktionOffen();
    }

    // A sheet another user deleted: every command says so and writes nothing.
    void bogenGeloescht_data()
    {
        QTest::addColumn<QString>("befehl");
        // One row per key, so any command added to kommandos is also run against a deleted sheet.
        for (const QString &b : kommandos().keys())
            QTest::newRow(qPrintable(b)) << b;
    }
    void bogenGeloescht()
    {
        QFETCH(QString, befehl);
        // The rows stay behind: only the sheet row is gone.
        VarnoTest::exec(db(), QStringLiteral("delete from wertungsbogen where webo_id=500"));
        QString fehler;
        // Every command, including the reads-then-writes ones, must report Fehlt rather than Ok or
        // Fehler.
        QCOMPARE(kommandos().value(befehl)(db(), &fehler), Uebungsliste::Status::Fehlt);
        QCOMPARE(liste(db()), QStringLiteral("1001a:1 1002a:2 1003a:3"));
        keineTransaktionOffen();
    }

    // The engine refuses a statement in the middle of a command: one German
    // reason, the list as before, no transaction left open.
    void verweigert_data()
    {
        QTest::addColumn<QString>("befehl");
        // stoerung holds the DDL statements run before the command, set up so that the engine
        // refuses one statement inside it.
        QTest::addColumn<QStringList>("stoerung");
        // Fires only when an update sets a place to 3. Only the step moving a row there fails; in
        // einfuegen that is 1002a moving from 2 to 3, after 1002a itself may already have been
        // written.
        const QStringList position{Raise, QStringLiteral("create trigger probe for webo_uebung before update as begin "
                                                         "if (new.reihenfolge = 3) then exception e_probe; end")};
        // Refuses every update on webo_uebung. It is used for loeschen's gap closing, aendern and
        // runter.
        const QStringList aendern{Raise, QStringLiteral("create trigger probe for webo_uebung before update as begin "
                                                        "exception e_probe; end")};
        const QStringList einfuegen{Raise, QStringLiteral("create trigger probe for webo_uebung before insert as begin "
                                                          "exception e_probe; end")};
        // Fires after the delete, so the delete runs and then the statement is refused.
        const QStringList loeschen{Raise, QStringLiteral("create trigger probe for webo_uebung after delete as begin "
                                                         "exception e_probe; end")};
        // Refuses only an update that changes aufgestellt, so other updates to the sheet row still
        // pass.
        const QStringList bogen{Raise, QStringLiteral("create trigger probe for wertungsbogen before update as begin "
                                                      "if (new.aufgestellt <> old.aufgestellt) then exception e_probe; end")};
        // Inserting behind the first moves the second and third: the third's new place is refused.
        QTest::newRow("einfuegen: verschieben") << "einfuegen" << position;
        QTest::newRow("einfuegen: neue zeile") << "einfuegen" << einfuegen;
        QTest::newRow("loeschen: luecke schliessen") << "loeschen" << aendern;
        QTest::newRow("loeschen: zeile") << "loeschen" << loeschen;
        QTest::newRow("aendern") << "aendern" << aendern;
        QTest::newRow("runter") << "runter" << aendern;
        QTest::newRow("alleLoeschen") << "alleLoeschen" << loeschen;
        QTest::newRow("aufgestellt") << "aufgestellt" << bogen;
        // Has no trigger. Dropping the column makes nummerieren fail with an engine error, so only
        // the "Grund: " prefix is checked.
        QTest::newRow("spalte fehlt") << "nummerieren" << QStringList{QStringLiteral("alter table uebung drop punkte")};
    }
    void verweigert()
    {
        QFETCH(QString, befehl);
        QFETCH(QStringList, stoerung);
        // Runs before any trigger exists, so it is not refused.
        VarnoTest::exec(db(), QStringLiteral("update webo_uebung set reihenfolge=reihenfolge where webo_id=500"));
        for (const QString &ddl : stoerung)
            VarnoTest::exec(db(), ddl);
        // Captured after the DDL, so the comparison covers only what the command itself did.
        const QString vorher = liste(db());
        const QString aufgestellt =
            VarnoTest::scalar(db(), QStringLiteral("select aufgestellt from wertungsbogen where webo_id=500")).toString();
        QString fehler;
        QCOMPARE(kommandos().value(befehl)(db(), &fehler), Uebungsliste::Status::Fehler);
        QVERIFY2(fehler.startsWith(QLatin1String("Grund: ")), qPrintable(fehler));
        // A trigger's exception shows the text its author wrote, nothing of the engine's English.
        if (!stoerung.filter(QStringLiteral("exception")).isEmpty())
            QCOMPARE(fehler, QStringLiteral("Grund: Probe verweigert"));
        QCOMPARE(liste(db()), vorher);
        QCOMPARE(VarnoTest::scalar(db(), QStringLiteral("select aufgestellt from wertungsbogen where webo_id=500")).toString(),
                 aufgestellt);
        keineTransaktionOffen();
    }

    // The reads of the dialog: rows when there are, the engine's error when a
    // table or column is gone, empty values when the row is missing.
    void lesen()
    {
        // DbErgebnis tests true on success; on failure fehler().text() carries the message.
        const DbErgebnis<QString> sprache = Uebungsliste::Sprache(db());
        QVERIFY2(sprache, qPrintable(sprache.fehler().text()));
        const DbErgebnis<Uebungsliste::Bogen> bogen = Uebungsliste::Wertungsbogen(db(), Webo);
        QVERIFY(bogen);
        QVERIFY(bogen.wert().gefunden);
        // jahr comes back as text in day.month.year form of the date that init inserted.
        QCOMPARE(bogen.wert().jahr, QStringLiteral("01.01.2025"));
        const DbErgebnis<Uebungsliste::Disziplin> d = Uebungsliste::Hoechstzahl(db(), bogen.wert().disziId);
        QVERIFY(d);
        QCOMPARE(d.wert().disziId, bogen.wert().disziId);
        QVERIFY(d.wert().uebzahl > 0);
        const DbErgebnis<QPair<QString, QString>> r = Uebungsliste::Reglement(db(), bogen.wert().jahr);
        QVERIFY(r);
        QVERIFY(!r.wert().first.isEmpty());

        VarnoListe katalog;
        // OeffneKatalog returns a DbFehler; vorhanden() false means no error. The catalog must
        // hold more than the three exercises on the sheet.
        QVERIFY(!Uebungsliste::OeffneKatalog(&katalog, db(), 0, QStringLiteral("Nr"), bogen.wert().jahr,
                                             bogen.wert().disziId, QString()).vorhanden());
        QVERIFY(katalog.rowCount() > 3);
        VarnoListe vorhanden;
        QVERIFY(!Uebungsliste::OeffneVorhanden(&vorhanden, db(), Webo).vorhanden());
        QCOMPARE(vorhanden.rowCount(), 3);

        // Missing rows.
        QVERIFY(!Uebungsliste::Wertungsbogen(db(), QStringLiteral("999")).wert().gefunden);
        QCOMPARE(Uebungsliste::Hoechstzahl(db(), QStringLiteral("999")).wert().uebzahl, 0);
        QVERIFY(Uebungsliste::Hoechstzahl(db(), QStringLiteral("999")).wert().disziId.isEmpty());

        // Gone: each read says so with the engine's code.
        VarnoTest::exec(db(), QStringLiteral("alter table uebung drop deutsch"));
        VarnoTest::exec(db(), QStringLiteral("drop table optionen"));
        // Sprache's error comes through fehler(); OeffneKatalog and OeffneVorhanden return their
        // DbFehler directly.
        const DbFehler fehler[] = {
            Uebungsliste::Sprache(db()).fehler(),
            Uebungsliste::OeffneKatalog(&katalog, db(), 0, QStringLiteral("Nr"), bogen.wert().jahr, bogen.wert().disziId,
                                        QString()),
            Uebungsliste::OeffneVorhanden(&vorhanden, db(), Webo),
        };
        for (const DbFehler &f : fehler) {
            QVERIFY(f.vorhanden());
            // Each error must carry the engine's code, not just a text.
            QVERIFY(!f.code().isEmpty());
        }
        // The failed reads must leave no transaction open either.
        keineTransaktionOffen();
    }
};

VARNO_TEST_MAIN(TestUebungsdaten)
#include "tst_uebungsdaten.moc"
