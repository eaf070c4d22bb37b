// The entry dialogs' data units on real embedded databases (the main one and
// an entry database), without a window: what they say when the engine refuses
// a statement (a trigger that raises, a column or table that is gone), that a
// refused write leaves nothing behind and no transaction open, what a recorded
// mail looks like, and what the review of an entry reads.
#include "datenunittest.h"
#include "varnotest.h"

#include "core/varnodatmodib.h"
#include "entries/meldungdb.h"
#include "entries/meldungsdaten.h"
#include "platform/dbanweisung.h"

#include <QSqlQuery>
#include <functional>
#include <tuple>

namespace {
using Fall = VarnoTest::Verweigerungsfall;
using VarnoTest::liste;

// Planted ahead of the trigger in the trigger case, whose trigger raises the exception e_probe
// before every insert into meldungen.
const QString Raise = VarnoTest::ProbeAusnahme;

// Builds a recorded mail that differs only by its subject. Its fields follow the column order of
// meldungen: sender, recipient, subject, competition, date and place, organiser, PDF name, entry
// file name, sent time. The PDF name is an empty QString, which gesendet() reads back as empty
// rather than NULL. The sent time is later than the seeded 'Alt' row, so the list shows the new
// mail first.
Meldungsdaten::Gesendet mail(const QString &betreff)
{
    return {QStringLiteral("ich@example.org"), QStringLiteral("du@example.org"), betreff, QStringLiteral("Cup"),
            QStringLiteral("1.1.2026 Ort"), QStringLiteral("RV"), QString(), QStringLiteral("m.me5"),
            QDateTime(QDate(2026, 1, 2), QTime(10, 0))};
}

// Maps each case name to its planted statements and the call under test. For the write cases it
// also gives a query and the value it must still return after the refusal. Every lambda yields a
// DbFehler: list openers go through liste, and reads that return a result take its fehler().
QMap<QString, Fall> faelle()
{
    using namespace Meldungsdaten;
    // After a refused write, only the one row seeded by oeffne may remain, so both write cases
    // expect "1".
    const QString gesendet = QStringLiteral("select count(*) from meldungen");
    // The trigger case refuses the insert from inside the engine, and the dropped dateinameme5
    // makes the insert name a column that is gone. The other cases drop a table or column, or
    // rename disziplin.text, so that the reading statement itself is refused. The reading and ids
    // passed ("1", 500, "7") need no matching rows, because the refusal comes before any row.
    return {
        {QStringLiteral("gesendet: trigger"),
         {{Raise, QStringLiteral("create trigger probe for meldungen before insert position 10 as begin exception e_probe; end")},
          [](QSqlDatabase db) { return SchreibeGesendet(db, mail(QStringLiteral("B"))); }, gesendet, QStringLiteral("1")}},
        {QStringLiteral("gesendet: spalte fehlt"),
         {{QStringLiteral("alter table meldungen drop dateinameme5")},
          [](QSqlDatabase db) { return SchreibeGesendet(db, mail(QStringLiteral("B"))); }, gesendet, QStringLiteral("1")}},
        {QStringLiteral("meldungen: tabelle fehlt"),
         {{QStringLiteral("drop table meldungen")},
          [](QSqlDatabase db) { return liste([db](VarnoListe *l) { return OeffneMeldungen(l, db); }); }}},
        {QStringLiteral("mailadressen: spalte fehlt"),
         {{QStringLiteral("alter table person drop email")},
          [](QSqlDatabase db) { return liste([db](VarnoListe *l) { return OeffneMailAdressen(l, db); }); }}},
        {QStringLiteral("absender: spalte fehlt"),
         {{QStringLiteral("alter table person drop email")},
          [](QSqlDatabase db) { return liste([db](VarnoListe *l) { return OeffneAbsender(l, db); }); }}},
        {QStringLiteral("meldetext: tabelle fehlt"),
         {{QStringLiteral("drop table meldetext")},
          [](QSqlDatabase db) { return liste([db](VarnoListe *l) { return OeffneMeldeText(l, db); }); }}},
        {QStringLiteral("webo-uebungen: tabelle fehlt"),
         {{QStringLiteral("drop table m_webo_uebung")},
          [](QSqlDatabase db) { return liste([db](VarnoListe *l) { return OeffneWeboUebungen(l, db, QStringLiteral("1"), 500); }); }}},
        {QStringLiteral("eingelesene starter: tabelle fehlt"),
         {{QStringLiteral("drop table m_wertungsbogen")},
          [](QSqlDatabase db) { return LiesEingeleseneStarter(db, QStringLiteral("1")).fehler(); }}},
        {QStringLiteral("eingelesene sportler: tabelle fehlt"),
         {{QStringLiteral("drop table m_webo_person")},
          [](QSqlDatabase db) { return liste([db](VarnoListe *l) { return OeffneEingeleseneSportler(l, db, QStringLiteral("1"), QStringLiteral("7")); }); }}},
        {QStringLiteral("disziplinen: spalte fehlt"),
         {{QStringLiteral("alter table disziplin alter text to text_alt")},
          [](QSqlDatabase db) { return liste([db](VarnoListe *l) { return OeffneDisziplinen(l, db); }); }}},
    };
}
}

namespace {
// The review's reads of an entry database: the fault planted, the call.
QMap<QString, std::pair<QStringList, std::function<DbFehler(QSqlDatabase)>>> meldedateiFaelle()
{
    using namespace Meldungsdatenbank;
    // The "absender nicht lesbar" case keeps every table and column but adds a computed column
    // that divides by zero. LiesKopf then fails only when it reads webo_person rows, not when the
    // statement is prepared. The sender row that meldedatei() plants gives it a row to read.
    return {
        {QStringLiteral("kopf: allgemein fehlt"),
         {{QStringLiteral("drop table allgemein")}, [](QSqlDatabase db) { return LiesKopf(db).fehler(); }}},
        {QStringLiteral("kopf: datenaustausch fehlt"),
         {{QStringLiteral("drop table datenaustausch")}, [](QSqlDatabase db) { return LiesKopf(db).fehler(); }}},
        {QStringLiteral("kopf: absender nicht lesbar"),
         {{QStringLiteral("alter table webo_person add probe computed by (1/0)")},
          [](QSqlDatabase db) { return LiesKopf(db).fehler(); }}},
        {QStringLiteral("starter: spalte fehlt"),
         {{QStringLiteral("alter table wertungsbogen drop bild")}, [](QSqlDatabase db) { return LiesStarter(db).fehler(); }}},
        {QStringLiteral("sportler: spalte fehlt"),
         {{QStringLiteral("alter table webo_person drop gebdat")},
          [](QSqlDatabase db) { return liste([db](VarnoListe *l) { return OeffneSportler(l, db, QStringLiteral("7")); }); }}},
        {QStringLiteral("musik: spalte fehlt"),
         {{QStringLiteral("alter table wertungsbogen drop musik")},
          [](QSqlDatabase db) { return LiesMusik(db, QStringLiteral("7")).fehler(); }}},
    };
}
}

// Each test gets a fresh main database from init, named by the counter, and cleanup closes it. The
// entry-database tests build their own files through meldedatei() and close them themselves.
class TestMeldungsdaten : public QObject
{
    Q_OBJECT

    QSqlDatabase m_db;
    // Counts tests so that each one's databases get names of their own. fehlerUndTransaktion and
    // meldedateiFehler reuse the current value for their second database.
    int m_nr = 0;

    // The callback runs on the new database, so every test starts with exactly one recorded mail.
    static QSqlDatabase oeffne(const QString &name)
    {
        return VarnoTest::hauptdatenbank(name, [](QSqlDatabase db) {
            // One mail already recorded.
            VarnoTest::exec(db, QStringLiteral("insert into meldungen (betreff, gesendet) values ('Alt', '2025-01-01 08:00')"));
        });
    }
    static void schliesse(QSqlDatabase &db) { VarnoTest::schliesse(db); }

private slots:
    // The counter is raised before use, so the first test opens "meldung1".
    void init()
    {
        m_db = oeffne(QStringLiteral("meldung%1").arg(++m_nr));
        QVERIFY(m_db.isOpen());
    }

    void cleanup() { schliesse(m_db); }

    // The engine's refusal comes back as one error with its code and text;
    // a write it refused leaves nothing behind.
    void fehlerUndTransaktion_data()
    {
        // One data row per key of faelle(), so a new case needs no change here.
        VarnoTest::faelleAlsZeilen(faelle().keys());
    }
    // The second database "ohne" gets no fault planted. pruefeFall gets it next to m_db together
    // with the case, and returns a text that is empty when the case holds.
    void fehlerUndTransaktion()
    {
        QFETCH(QString, fall);
        QSqlDatabase ohne = oeffne(QStringLiteral("ohne%1").arg(m_nr));
        const QString fehler = VarnoTest::pruefeFall(ohne, m_db, faelle().value(fall));
        // Closed before the check, because QVERIFY2 leaves the function on failure and would leave
        // this connection open.
        schliesse(ohne);
        QVERIFY2(fehler.isEmpty(), qPrintable(fehler));
    }

    // A recorded mail: empty fields are empty, not NULL; the list shows it first.
    void gesendet()
    {
        const DbFehler e = Meldungsdaten::SchreibeGesendet(m_db, mail(QStringLiteral("Neu")));
        QVERIFY2(!e.vorhanden(), qPrintable(e.text()));
        // A transaction that starts and is rolled back at once serves here as the check that the
        // write left none open.
        QVERIFY(m_db.transaction());
        m_db.rollback();
        QSqlQuery q(m_db);
        QVERIFY(q.exec(QStringLiteral("select absender, dateinamepdf, dateinameme5, gesendet, meldungen_id from meldungen "
                                      "where betreff='Neu'")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("ich@example.org"));
        // The PDF name was passed as QString(); it must come back as a non-NULL empty string.
        QVERIFY(!q.value(1).isNull());
        QCOMPARE(q.value(1).toString(), QString());
        QCOMPARE(q.value(2).toString(), QStringLiteral("m.me5"));
        QCOMPARE(q.value(3).toDateTime(), QDateTime(QDate(2026, 1, 2), QTime(10, 0)));
        // The record sets no id, yet the written row has one.
        QVERIFY(!q.value(4).isNull());
        // Releases the open result before the commit.
        q.finish();
        m_db.commit();

        // The list shows the newest first: the new mail, then the seeded one.
        VarnoListe l;
        QVERIFY(!Meldungsdaten::OeffneMeldungen(&l, m_db).vorhanden());
        QCOMPARE(l.rowCount(), 2);
        QCOMPARE(l.wert(0, QStringLiteral("BETREFF")).toString(), QStringLiteral("Neu"));
        QCOMPARE(l.wert(1, QStringLiteral("BETREFF")).toString(), QStringLiteral("Alt"));
    }
    // The staged sheet's exercises by their order and only of that sheet of
    // that reading, position first; the organisers' addresses only of
    // organisers.
    void listen()
    {
        // Only two of the four rows belong to reading 5 and sheet 500. Their order comes from
        // reihenfolge (1 = "A", 2 = "B") and not from the insert order, which put "B" first. Rows
        // of sheet 501 and of reading 6 must not show.
        for (const auto &[lesung, webo, r, nr] :
             {std::tuple{5, 500, 2, "B"}, {5, 500, 1, "A"}, {5, 501, 1, "X"}, {6, 500, 1, "Y"}})
            VarnoTest::exec(m_db, QStringLiteral("insert into m_webo_uebung (lesung, webo_id, nr, reihenfolge) values (?, ?, ?, ?)"),
                            {lesung, webo, QString::fromLatin1(nr), r});
        VarnoListe l;
        QVERIFY(!Meldungsdaten::OeffneWeboUebungen(&l, m_db, QStringLiteral("5"), 500).vorhanden());
        QCOMPARE(l.rowCount(), 2);
        QCOMPARE(l.wert(0, QStringLiteral("NR")).toString(), QStringLiteral("A"));
        QCOMPARE(l.wert(1, QStringLiteral("NR")).toString(), QStringLiteral("B"));
        // Headers are upper-cased, so only the names and their order are compared, not their case.
        // DEUTSCH and PKT are columns that no insert here fills.
        QStringList spalten;
        for (int c = 0; c < l.columnCount(); ++c)
            spalten << l.headerData(c, Qt::Horizontal).toString().toUpper();
        QCOMPARE(spalten, (QStringList{"REIHENFOLGE", "NR", "DEUTSCH", "PKT"}));

        // Two people with the same address; only the one with istveranstalter '1' may appear.
        for (const auto &[name, veranstalter] : {std::pair{"Org", "1"}, {"Keiner", "0"}})
            VarnoTest::exec(m_db, QStringLiteral("insert into person (name, vorname, email, geschlecht, istsportler, "
                                                 "istwettbewerb, istveranstalter) values (?, 'V', 'a@b.de', 0, '0', '0', ?)"),
                            {QString::fromLatin1(name), QString::fromLatin1(veranstalter)});
        VarnoListe a;
        QVERIFY(!Meldungsdaten::OeffneMailAdressen(&a, m_db).vorhanden());
        QCOMPARE(a.rowCount(), 1);
        QVERIFY2(a.wert(0, QStringLiteral("VOLLNAME")).toString().contains(QStringLiteral("Org")),
                 qPrintable(a.wert(0, QStringLiteral("VOLLNAME")).toString()));
        // Same open-transaction check as in gesendet().
        QVERIFY(m_db.transaction());
        m_db.rollback();
    }

    // An entry database with its head, a sender and two starters, the first
    // with music and two athletes.
    QSqlDatabase meldedatei(const QString &name)
    {
        // Each call gets its own file in the scratch folder, named after its connection.
        const QString pfad = VarnoTest::scratchDir() + QStringLiteral("/%1.me").arg(name);
        QString fehler;
        // A failed creation is only logged here, not treated as fatal.
        if (!VarnoTest::createEntryDatabase(pfad, &fehler))
            qWarning("%s", qPrintable(fehler));
        QSqlDatabase db = VarnoTest::openEmbedded(pfad, name);
        VarnoTest::exec(db, QStringLiteral("insert into allgemein (verein, wettbewerb, tagort, veranstalter, uebungsversion) "
                                           "values ('RV Absender', 'Pokal', '2026-05-01 in Brakel', 'RV Brakel', '2026')"));
        // LiesKopf must read this date back as its datum field.
        VarnoTest::exec(db, QStringLiteral("insert into datenaustausch (datum, zeit, version) values ('2026-04-20', '12:30:00', 'XML')"));
        // The row with webo_id -1 is the sender: LiesKopf reads its address as absender.
        // meldedatei() deletes it to check the empty sender.
        VarnoTest::exec(db, QStringLiteral("insert into webo_person (webo_id, name, email) values ('-1', 'Wart', 'wart@rv.example')"));
        // Starter 7 gets music bytes. Starter 8 gets a NULL typed as a byte array, which LiesMusik
        // must read as an empty array.
        for (const auto &[id, name, musik] : {std::tuple{7, "Zora", "RIFF"}, {8, "Anna", ""}})
            VarnoTest::exec(db, QStringLiteral("insert into wertungsbogen (webo_id, weboname, musik) values (?, ?, ?)"),
                            {id, QString::fromLatin1(name),
                             *musik ? QVariant(QByteArray(musik)) : QVariant(QMetaType(QMetaType::QByteArray))});
        // Starter 7 gets two athletes whose birth dates put the one inserted second first, and
        // starter 8 gets one. OeffneSportler for "7" must list the older first and leave out
        // starter 8's athlete.
        for (const auto &[webo, name, gebdat] :
             {std::tuple{"7", "Jung", "2010-01-01"}, {"7", "Alt", "2000-01-01"}, {"8", "Andere", "2001-01-01"}})
            VarnoTest::exec(db, QStringLiteral("insert into webo_person (webo_id, name, gebdat) values (?, ?, ?)"),
                            {QString::fromLatin1(webo), QString::fromLatin1(name), QString::fromLatin1(gebdat)});
        return db;
    }

private slots:
    // The review's reads of an entry database: a refusal comes back as one
    // error and leaves no transaction open.
    void meldedateiFehler_data()
    {
        // One row per key of meldedateiFaelle().
        QTest::addColumn<QString>("fall");
        const auto f = meldedateiFaelle();
        for (auto it = f.cbegin(); it != f.cend(); ++it)
            QTest::newRow(qPrintable(it.key())) << it.key();
    }
    void meldedateiFehler()
    {
        QFETCH(QString, fall);
        const auto [stoerung, aufruf] = meldedateiFaelle().value(fall);
        // The call must first succeed on an unharmed copy. Only then is the refusal below known to
        // come from the planted fault alone.
        QSqlDatabase ohne = meldedatei(QStringLiteral("gut%1").arg(m_nr));
        const DbFehler gut = aufruf(ohne);
        QVERIFY2(!gut.vorhanden(), qPrintable(gut.text()));
        schliesse(ohne);

        QSqlDatabase db = meldedatei(QStringLiteral("stoer%1").arg(m_nr));
        for (const QString &ddl : stoerung)
            VarnoTest::exec(db, ddl);
        const DbFehler e = aufruf(db);
        // pruefeVerweigerung gets the database, the error and the planted statements, and returns
        // a text that is empty when the refusal holds.
        const QString verweigert = VarnoTest::pruefeVerweigerung(db, e, stoerung);
        // Closed before the checks, since a failing check leaves the function.
        schliesse(db);
        QVERIFY2(verweigert.isEmpty(), qPrintable(verweigert));
        // The error must carry the engine's code, not only a text.
        QVERIFY(!e.code().isEmpty());
    }

    // What the review shows of an entry database: the head with its sender,
    // the starters by name, a starter's athletes by age and its music. An
    // entry of an older program (no logo, no team columns, no sender) still
    // reads.
    void meldedatei()
    {
        QSqlDatabase db = meldedatei(QStringLiteral("lesen%1").arg(m_nr));
        const auto kopf = Meldungsdatenbank::LiesKopf(db);
        QVERIFY2(kopf.ok(), qPrintable(kopf.fehler().text()));
        QCOMPARE(kopf.wert().verein, QStringLiteral("RV Absender"));
        QCOMPARE(kopf.wert().uebungsversion, QStringLiteral("2026"));
        QCOMPARE(kopf.wert().datum.toDate(), QDate(2026, 4, 20));
        QCOMPARE(kopf.wert().version, QStringLiteral("XML"));
        QCOMPARE(kopf.wert().absender, QStringLiteral("wart@rv.example"));

        auto starter = Meldungsdatenbank::LiesStarter(db);
        QVERIFY2(starter.ok(), qPrintable(starter.fehler().text()));
        QCOMPARE(starter.wert().size(), 2);
        // Starters are sorted by name, so starter 8, inserted second, comes first.
        QCOMPARE(starter.wert().wert(0, QStringLiteral("WEBONAME")).toString(), QStringLiteral("Anna"));
        // This column is present only while wertungsbogen has istsportgemeinschaft. After that
        // column is dropped below, spalte returns -1.
        QVERIFY(starter.wert().spalte(QStringLiteral("VEREINSPORTGEMEINSCHAFT")) >= 0);

        VarnoListe l;
        QVERIFY(!Meldungsdatenbank::OeffneSportler(&l, db, QStringLiteral("7")).vorhanden());
        QCOMPARE(l.rowCount(), 2);
        QCOMPARE(l.wert(0, QStringLiteral("NAME")).toString(), QStringLiteral("Alt"));
        QCOMPARE(l.wert(1, QStringLiteral("NAME")).toString(), QStringLiteral("Jung"));

        // Starter 7 has music, starter 8 has NULL music, and id 99 has no row at all. The last two
        // must both read as an empty array and not as an error.
        for (const auto &[webo, musik] : {std::pair{"7", "RIFF"}, {"8", ""}, {"99", ""}}) {
            const auto m = Meldungsdatenbank::LiesMusik(db, QString::fromLatin1(webo));
            QVERIFY2(m.ok(), qPrintable(m.fehler().text()));
            QCOMPARE(m.wert(), QByteArray(musik));
        }

        // Makes the file look like one from an older program: no logo, no team column, no sender
        // row.
        for (const char *ddl : {"alter table allgemein drop logo", "alter table wertungsbogen drop istsportgemeinschaft",
                                "delete from webo_person where webo_id='-1'"})
            VarnoTest::exec(db, QString::fromLatin1(ddl));
        const auto alt = Meldungsdatenbank::LiesKopf(db);
        QVERIFY2(alt.ok(), qPrintable(alt.fehler().text()));
        QCOMPARE(alt.wert().wettbewerb, QStringLiteral("Pokal"));
        // With the sender row gone, absender is empty and not an error.
        QCOMPARE(alt.wert().absender, QString());
        starter = Meldungsdatenbank::LiesStarter(db);
        QVERIFY2(starter.ok(), qPrintable(starter.fehler().text()));
        QCOMPARE(starter.wert().size(), 2);
        QCOMPARE(starter.wert().spalte(QStringLiteral("VEREINSPORTGEMEINSCHAFT")), -1);
        // Open-transaction check after all the reads.
        QVERIFY(db.transaction());
        db.rollback();
        schliesse(db);
    }

    // The staged entry of one reading: starters by their running number;
    // the athletes of one staged starter only, none for no starter; another
    // reading's rows under the same numbers never show.
    void eingelesen()
    {
        // Reading 7 has ids 12 and 3, inserted in that order; reading 8 reuses id 3. The starters
        // of reading 7 come by id, so id 3 comes before id 12, and reading 8's row must not show.
        for (const auto &[lesung, id, name] : {std::tuple{7, 12, "Zweiter"}, {7, 3, "Erster"}, {8, 3, "Fremder"}})
            VarnoTest::exec(m_db, QStringLiteral("insert into m_wertungsbogen (lesung, webo_id, weboname) values (?, ?, ?)"),
                            {lesung, id, QString::fromLatin1(name)});
        // Reading 7: two athletes for 12 and one for 3. Reading 8 has one athlete under each of
        // the same ids, which must never be counted.
        for (const auto &[lesung, webo, name] : {std::tuple{7, 12, "A"}, {7, 12, "B"}, {7, 3, "C"}, {8, 3, "D"}, {8, 12, "E"}})
            VarnoTest::exec(m_db, QStringLiteral("insert into m_webo_person (lesung, webo_id, name) values (?, ?, ?)"),
                            {lesung, webo, QString::fromLatin1(name)});
        const auto starter = Meldungsdaten::LiesEingeleseneStarter(m_db, QStringLiteral("7"));
        QVERIFY2(starter.ok(), qPrintable(starter.fehler().text()));
        QCOMPARE(starter.wert().size(), 2);
        QCOMPARE(starter.wert().wert(0, QStringLiteral("WEBONAME")).toString(), QStringLiteral("Erster"));
        QCOMPARE(starter.wert().wert(1, QStringLiteral("WEBONAME")).toString(), QStringLiteral("Zweiter"));
        // Id 12 gives 2, not 3, because reading 8's athlete is left out. Id 3 gives 1. An empty id
        // gives no rows and no error.
        for (const auto &[webo, anzahl] : {std::pair{"12", 2}, {"3", 1}, {"", 0}}) {
            VarnoListe l;
            QVERIFY(!Meldungsdaten::OeffneEingeleseneSportler(&l, m_db, QStringLiteral("7"), QString::fromLatin1(webo)).vorhanden());
            QCOMPARE(l.rowCount(), anzahl);
        }
        QVERIFY(m_db.transaction());
        m_db.rollback();
    }
};

VARNO_TEST_MAIN(TestMeldungsdaten)
#include "tst_meldungsdaten.moc"
