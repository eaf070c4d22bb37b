// The rule check's look-ups in the rule tables and disciplines on a real
// embedded database without a window: each gives the table's answer, a table
// the engine refuses gives the error and no answer, a failed look-up is not
// remembered by a walk, and no transaction stays open behind them.
#include "varnotest.h"

#include "platform/dbbind.h"
#include "scoresheets/regeldaten.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>

using namespace Regelpruefung;

namespace {
// One look-up: the row it is asked about (its first columns are the
// question, the last the answer), the look-up as text ("" when none), and the
// statement that takes its answer away.
struct Fall
{
    QString probe;
    std::function<QString(RegelnAusDatenbank &, const QSqlRecord &)> frage;
    // Run after the first round of questions; it drops a column the look-up reads, or drops the
    // whole table, so that the engine refuses the next query.
    QString stoerung;
};

// No answer becomes the empty string, so a missing answer and the table's answer can both be
// compared as text.
QString text(const std::optional<int> &v) { return v ? QString::number(*v) : QString(); }

const QMap<QString, Fall> &faelle()
{
    // Built on the first call and shared by every test after that; because QMap keeps its keys
    // sorted, the data rows come out in alphabetical order.
    static const QMap<QString, Fall> f{
        {QStringLiteral("alterOben"),
         {QStringLiteral("select first 1 alterreal, altererlaubt from alteroben order by alterreal"),
          [](RegelnAusDatenbank &r, const QSqlRecord &z) { return text(r.alterOben(z.value(0).toInt())); },
          QStringLiteral("alter table alteroben drop altererlaubt")}},
        {QStringLiteral("alterUnten"),
         {QStringLiteral("select first 1 anzstarter, altererlaubt, anzjahre from alterunten order by anzstarter, altererlaubt"),
          [](RegelnAusDatenbank &r, const QSqlRecord &z) {
              // The probe's last column is anzjahre, so the answer compared is anzJahre of the row
              // found by the first two columns.
              const auto a = r.alterUnten(z.value(0).toInt(), z.value(1).toInt());
              return a ? QString::number(a->anzJahre) : QString();
          },
          QStringLiteral("alter table alterunten drop anzjahre")}},
        {QStringLiteral("regelZweier"),
         {QStringLiteral("select first 1 anzahlgesamt, anzahleinrad from regelzweier order by anzahlgesamt"),
          [](RegelnAusDatenbank &r, const QSqlRecord &z) {
              // The disturbance for this case drops the whole table rather than one column.
              const auto a = r.regelZweier(z.value(0).toInt());
              return a ? QString::number(a->anzahlEinrad) : QString();
          },
          QStringLiteral("drop table regelzweier")}},
        {QStringLiteral("standdrehung"),
         {QStringLiteral("select first 1 uebung_nr, gueltigvon, gueltigbis, anzahl from standdrehungen order by uebung_nr"),
          [](RegelnAusDatenbank &r, const QSqlRecord &z) {
              return text(r.standdrehung(z.value(0).toString(), z.value(1).toDate(), z.value(2).toDate()));
          },
          QStringLiteral("alter table standdrehungen drop anzahl")}},
        {QStringLiteral("einzeluebung"),
         {QStringLiteral("select first 1 uebung_nr, gueltigvon, gueltigbis, anzahl from einzeln order by uebung_nr"),
          [](RegelnAusDatenbank &r, const QSqlRecord &z) {
              return text(r.einzeluebung(z.value(0).toString(), z.value(1).toDate(), z.value(2).toDate()));
          },
          QStringLiteral("alter table einzeln drop anzahl")}},
        {QStringLiteral("uebergang"),
         {QStringLiteral("select first 1 uebergang_nr, steiger_nr from uebergaenge where gueltigbis is null "
                         "order by uebergang_nr, steiger_nr"),
          [](RegelnAusDatenbank &r, const QSqlRecord &z) {
              // The probe takes the smallest steiger_nr of the smallest current transition
              // (gueltigbis null), and the look-up is asked for the current rule book (true). The
              // smallest element of the returned sequence must therefore equal that probe value,
              // whatever order the look-up returns.
              const QStringList folge = r.uebergang(z.value(0).toString(), true);
              return folge.isEmpty() ? QString() : *std::min_element(folge.begin(), folge.end());
          },
          QStringLiteral("alter table uebergaenge drop steiger_nr")}},
        {QStringLiteral("schlussuebung"),
         {QStringLiteral("select first 1 nr, disziplin, 'ja' from schlussuebungen order by nr"),
          [](RegelnAusDatenbank &r, const QSqlRecord &z) {
              // The probe's constant third column 'ja' is the expected answer whenever the look-up
              // reports that the row exists.
              return r.schlussuebung(z.value(0).toString(), z.value(1).toString()) ? QStringLiteral("ja") : QString();
          },
          QStringLiteral("drop table schlussuebungen")}},
        {QStringLiteral("disziplin"),
         {QStringLiteral("select first 1 diszi_id, uebzahl from disziplin order by diszi_id"),
          [](RegelnAusDatenbank &r, const QSqlRecord &z) {
              Disziplin d;
              QString fehler;
              // The error text is ignored here; ladeDisziplin returning false yields the empty
              // answer that the fault test expects.
              return r.ladeDisziplin(z.value(0).toString(), &d, &fehler) ? QString::number(d.uebzahl) : QString();
          },
          QStringLiteral("alter table disziplin drop uebzahl")}},
    };
    return f;
}
}

class TestRegeldaten : public QObject
{
    Q_OBJECT

    QSqlDatabase m_db;
    // Counts up in init, so every test function gets its own database file and its own connection
    // name.
    int m_nr = 0;

    // Returns an empty record when the query fails or yields no row. The query is finished before
    // returning, so no cursor stays open behind the test.
    QSqlRecord probe(const QString &sql)
    {
        QSqlQuery q(m_db);
        if (!q.exec(sql) || !q.next())
            return {};
        QSqlRecord r = q.record();
        q.finish();
        return r;
    }

    // Rests on transaction() failing while a transaction is already open on this connection; the
    // rollback then ends the transaction this check opened itself.
    void keineTransaktionOffen()
    {
        QVERIFY(m_db.transaction());
        m_db.rollback();
    }

private slots:
    void init()
    {
        // A fresh main database for each test function, so the fixtures and faults of one test
        // function never reach the next.
        const QString pfad = VarnoTest::scratchDir() + QStringLiteral("/regeln%1.gdb").arg(++m_nr);
        QString fehler;
        QVERIFY2(VarnoTest::createMainDatabase(pfad, &fehler), qPrintable(fehler));
        m_db = VarnoTest::openEmbedded(pfad, QStringLiteral("regeln%1").arg(m_nr));
        QVERIFY(m_db.isOpen());
    }

    void cleanup()
    {
        // The name is saved first, and the handle is both closed and dropped before
        // removeDatabase, since Qt warns if copies of the connection are still alive at removal.
        const QString name = m_db.connectionName();
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }

    void nachschlagen_data()
    {
        QTest::addColumn<QString>("fall");
        // One data row per look-up case, named by its key.
        for (const QString &f : faelle().keys())
            QTest::newRow(qPrintable(f)) << f;
    }
    // The answer of the table; after the fault an error and no answer, also
    // when the same object asks again.
    void nachschlagen()
    {
        QFETCH(QString, fall);
        const Fall &f = faelle().value(fall);
        const QSqlRecord zeile = probe(f.probe);
        QVERIFY2(!zeile.isEmpty(), "die Regeltabelle ist leer");
        // The expected answer is the probe's last column, trimmed of surrounding whitespace.
        const QString erwartet = zeile.value(zeile.count() - 1).toString().trimmed();
        {
            // Scoped so that this object is destroyed before the transaction check and before the
            // disturbance alters the table.
            RegelnAusDatenbank r(m_db);
            QCOMPARE(f.frage(r, zeile), erwartet);
            QCOMPARE(r.fehler(), QString());
            // Asked again through the same prepared look-up.
            QCOMPARE(f.frage(r, zeile), erwartet);
        }
        // The look-ups must leave no transaction open, or the schema change that follows would run
        // alongside it.
        keineTransaktionOffen();
        VarnoTest::exec(m_db, f.stoerung);
        // A new object, so that the failure is met fresh and not served from anything the first
        // object kept.
        RegelnAusDatenbank r(m_db);
        QCOMPARE(f.frage(r, zeile), QString());
        QVERIFY(!r.fehler().isEmpty());
        // Even after the error is forgotten, asking again must fail again and set a new error,
        // rather than return an empty success.
        r.fehlerVergessen();
        QCOMPARE(f.frage(r, zeile), QString());
        QVERIFY(!r.fehler().isEmpty());
        keineTransaktionOffen();
    }

    // Rows the look-ups have to tell apart only by their rule: keys next to
    // each other, one exercise under two date windows, transitions of both
    // rule books. A look-up that ignores part of its rule answers with a
    // neighbour's row.
    void nurDieRegelEntscheidet_data()
    {
        QTest::addColumn<QString>("frage");
        QTest::addColumn<QString>("antwort");
        const auto zeile = [](const char *frage, const char *antwort) { QTest::newRow(frage) << frage << antwort; };
        zeile("alterOben 201", "42");
        zeile("alterOben 200", "41");
        zeile("alterOben 202", "43");
        // 203 is never inserted, so a look-up that answers it with a neighbour such as 202 fails
        // this row.
        zeile("alterOben 203", "");
        zeile("alterUnten 50 21", "4");
        zeile("alterUnten 50 20", "3");
        // Only the pair 51/20 exists, so matching on anzstarter alone would wrongly answer 5.
        zeile("alterUnten 51 21", "");
        zeile("regelZweier 501", "12");
        zeile("regelZweier 502", "13");
        zeile("regelZweier 503", "");
        // Windows: 01.01.2001-31.12.2004 gives 3, 01.01.2005-31.12.2009 gives 5.
        for (const char *art : {"standdrehung", "einzeluebung"}) {
            const QString a = QString::fromLatin1(art);
            const auto fenster = [&](const char *von, const char *bis, const char *antwort) {
                const QString f = QStringLiteral("%1 T1 %2 %3").arg(a, QLatin1String(von), QLatin1String(bis));
                QTest::newRow(qPrintable(f)) << f << antwort;
            };
            fenster("2002-03-01", "2003-06-30", "3");
            fenster("2006-03-01", "2006-09-30", "5");
            fenster("2005-01-01", "2009-12-31", "5");   // both ends belong to the window
            fenster("2001-01-01", "2004-12-31", "3");
            fenster("2004-06-01", "2005-06-30", "");    // across two windows
            fenster("2000-06-01", "2001-06-30", "");    // begins before the first
            fenster("2009-06-01", "2010-06-30", "");    // ends after the last
        }
        // "ab2008" asks for the rule book whose rows have no gueltigbis; every other third token
        // asks for the older book.
        zeile("uebergang U1 ab2008", "S2 S3");
        zeile("uebergang U1 bis2007", "S1 S3");
        // U2 exists only in the old rule book.
        zeile("uebergang U2 ab2008", "");
        zeile("schlussuebung X1 1", "ja");
        zeile("schlussuebung X1 2", "");
        // X2 is stored under discipline '2', so asking for it under '1' must find nothing.
        zeile("schlussuebung X2 1", "");
    }
    void nurDieRegelEntscheidet()
    {
        QFETCH(QString, frage);
        QFETCH(QString, antwort);
        const QDate bis2007(2007, 12, 31), ab2008(2008, 1, 1);
        // Every data row inserts the whole fixture into the fresh database that init created, so
        // all rows see the same neighbours.
        for (const auto &[sql, werte] : std::initializer_list<std::pair<const char *, QVariantList>>{
                 // The key asked for last, between its neighbours: a look-up
                 // by a range of keys finds a neighbour first.
                 {"insert into alteroben (alterreal, altererlaubt) values (200, 41)", {}},
                 {"insert into alteroben (alterreal, altererlaubt) values (202, 43)", {}},
                 {"insert into alteroben (alterreal, altererlaubt) values (201, 42)", {}},
                 {"insert into alterunten (anzstarter, altererlaubt, anzpersonen, anzjahre) values (50, 20, 1, 3)", {}},
                 {"insert into alterunten (anzstarter, altererlaubt, anzpersonen, anzjahre) values (50, 21, 1, 4)", {}},
                 {"insert into alterunten (anzstarter, altererlaubt, anzpersonen, anzjahre) values (51, 20, 1, 5)", {}},
                 {"insert into regelzweier (anzahlgesamt, anzahleinrad) values (500, 11)", {}},
                 {"insert into regelzweier (anzahlgesamt, anzahleinrad) values (502, 13)", {}},
                 {"insert into regelzweier (anzahlgesamt, anzahleinrad) values (501, 12)", {}},
                 {"insert into standdrehungen (uebung_nr, gueltigvon, gueltigbis, anzahl) values ('T1', ?, ?, 3)",
                  {QDate(2001, 1, 1), QDate(2004, 12, 31)}},
                 {"insert into standdrehungen (uebung_nr, gueltigvon, gueltigbis, anzahl) values ('T1', ?, ?, 5)",
                  {QDate(2005, 1, 1), QDate(2009, 12, 31)}},
                 {"insert into standdrehungen (uebung_nr, gueltigvon, gueltigbis, anzahl) values ('T2', ?, ?, 8)",
                  {QDate(2000, 1, 1), QDate(2011, 12, 31)}},
                 {"insert into einzeln (uebung_nr, gueltigvon, gueltigbis, anzahl) values ('T1', ?, ?, 3)",
                  {QDate(2001, 1, 1), QDate(2004, 12, 31)}},
                 {"insert into einzeln (uebung_nr, gueltigvon, gueltigbis, anzahl) values ('T1', ?, ?, 5)",
                  {QDate(2005, 1, 1), QDate(2009, 12, 31)}},
                 {"insert into einzeln (uebung_nr, gueltigvon, gueltigbis, anzahl) values ('T2', ?, ?, 8)",
                  {QDate(2000, 1, 1), QDate(2011, 12, 31)}},
                 {"insert into uebergaenge (uebergang_nr, steiger_nr, gueltigvon, gueltigbis) values ('U1', 'S1', ?, ?)",
                  {QDate(1990, 1, 1), bis2007}},
                 {"insert into uebergaenge (uebergang_nr, steiger_nr, gueltigvon, gueltigbis) values ('U1', 'S3', ?, ?)",
                  {QDate(1990, 1, 1), bis2007}},
                 {"insert into uebergaenge (uebergang_nr, steiger_nr, gueltigvon, gueltigbis) values ('U1', 'S2', ?, null)",
                  {ab2008}},
                 {"insert into uebergaenge (uebergang_nr, steiger_nr, gueltigvon, gueltigbis) values ('U1', 'S3', ?, null)",
                  {ab2008}},
                 {"insert into uebergaenge (uebergang_nr, steiger_nr, gueltigvon, gueltigbis) values ('U2', 'S4', ?, ?)",
                  {QDate(1990, 1, 1), bis2007}},
                 {"insert into schlussuebungen (nr, disziplin) values ('X1', '1')", {}},
                 {"insert into schlussuebungen (nr, disziplin) values ('X2', '2')", {}},
             }) {
            QVariantList gebunden;
            for (const QVariant &w : werte)
                gebunden << (w.isValid() ? QVariant(DbBind::date(w.toDate())) : w);
            VarnoTest::exec(m_db, QString::fromLatin1(sql), gebunden);
        }
        // A failed insert marks the test function as failed without leaving the loop; stopping
        // here keeps a half-built fixture from producing a misleading comparison.
        QVERIFY(!QTest::currentTestFailed());

        // Splits the row name into tokens. For example, "standdrehung T1 2002-03-01 2003-06-30"
        // gives the kind, the exercise number and two ISO dates.
        const QStringList t = frage.split(QLatin1Char(' '));
        const auto datum = [](const QString &d) { return QDate::fromString(d, Qt::ISODate); };
        RegelnAusDatenbank r(m_db);
        QString gegeben;
        if (t[0] == QLatin1String("alterOben")) {
            gegeben = text(r.alterOben(t[1].toInt()));
        } else if (t[0] == QLatin1String("alterUnten")) {
            const auto a = r.alterUnten(t[1].toInt(), t[2].toInt());
            gegeben = a ? QString::number(a->anzJahre) : QString();
        } else if (t[0] == QLatin1String("regelZweier")) {
            const auto a = r.regelZweier(t[1].toInt());
            gegeben = a ? QString::number(a->anzahlEinrad) : QString();
        } else if (t[0] == QLatin1String("standdrehung")) {
            gegeben = text(r.standdrehung(t[1], datum(t[2]), datum(t[3])));
        } else if (t[0] == QLatin1String("einzeluebung")) {
            gegeben = text(r.einzeluebung(t[1], datum(t[2]), datum(t[3])));
        } else if (t[0] == QLatin1String("uebergang")) {
            QStringList folge = r.uebergang(t[1], t[2] == QLatin1String("ab2008"));
            // The entries are trimmed and sorted, so the result compares the same in any order;
            // for example, "S3 S2" becomes "S2 S3".
            for (QString &f : folge)
                f = f.trimmed();
            folge.sort();
            gegeben = folge.join(QLatin1Char(' '));
        } else if (t[0] == QLatin1String("schlussuebung")) {
            gegeben = r.schlussuebung(t[1], t[2]) ? QStringLiteral("ja") : QString();
        } else {
            // A row name with an unknown kind fails the test instead of comparing an empty answer.
            QFAIL(qPrintable(frage));
        }
        QCOMPARE(gegeben, antwort);
        QCOMPARE(r.fehler(), QString());
        keineTransaktionOffen();
    }

    // A fixture statement that fails fails its own test function, and the
    // program goes on with the next one (seen in a child run of both).
    void kaputteAnweisungScheitertNurIhreFunktion()
    {
        // In the child run, this function only executes a statement against a table that does not
        // exist, and then returns.
        if (qEnvironmentVariableIsSet("VARNO_TEST_KAPUTTE_ANWEISUNG")) {
            VarnoTest::exec(m_db, QStringLiteral("insert into gibt_es_nicht (a) values (1)"));
            return;
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VARNO_TEST_KAPUTTE_ANWEISUNG"), QStringLiteral("1"));
        QProcess kind;
        kind.setProcessEnvironment(env);
        kind.setProcessChannelMode(QProcess::MergedChannels);
        // The child runs this same binary, limited to this function and gemerkt, with the variable
        // set so that this function takes the failing branch.
        kind.start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("kaputteAnweisungScheitertNurIhreFunktion"), QStringLiteral("gemerkt")});
        // Waits at most 600000 ms, that is ten minutes.
        QVERIFY(kind.waitForFinished(600000));
        const QString aus = QString::fromLocal8Bit(kind.readAll());
        QVERIFY2(kind.exitStatus() == QProcess::NormalExit, qPrintable(aus));
        // A QtTest binary exits with the number of failed test functions, so 1 means only the
        // broken fixture statement failed.
        QVERIFY2(kind.exitCode() == 1, qPrintable(aus));
        static const QRegularExpression gescheitert(QStringLiteral(
            "FAIL!  : TestRegeldaten::kaputteAnweisungScheitertNurIhreFunktion\\(\\) (prepare|exec) failed: "
            "insert into gibt_es_nicht"));
        QVERIFY2(aus.contains(gescheitert), qPrintable(aus));
        // gemerkt ran after the failure and passed, which shows the program went on to the next
        // function.
        QVERIFY2(aus.contains(QStringLiteral("PASS   : TestRegeldaten::gemerkt()")), qPrintable(aus));
    }

    // A walk remembers answers; a failed look-up is asked again.
    void gemerkt()
    {
        const QSqlRecord zeile = probe(faelle().value(QStringLiteral("alterOben")).probe);
        const int alter = zeile.value(0).toInt();
        const int erlaubt = zeile.value(1).toInt();
        {
            RegelnAusDatenbank r(m_db);
            // With answers remembered, the second question after the update still gets the old
            // value, which proves the answer came from memory and not from the table.
            r.merkeAntworten(true);
            QCOMPARE(r.alterOben(alter), std::optional<int>(erlaubt));
            VarnoTest::exec(m_db, QStringLiteral("update alteroben set altererlaubt=altererlaubt+1 where alterreal=?"), {alter});
            QCOMPARE(r.alterOben(alter), std::optional<int>(erlaubt));
        }

        // A look-up that failed is not remembered: the table is taken away and brought back.
        VarnoTest::exec(m_db, QStringLiteral("create table alteroben_kopie (alterreal integer, altererlaubt integer)"));
        VarnoTest::exec(m_db, QStringLiteral("insert into alteroben_kopie select alterreal, altererlaubt from alteroben"));
        VarnoTest::exec(m_db, QStringLiteral("drop table alteroben"));
        RegelnAusDatenbank s(m_db);
        s.merkeAntworten(true);
        QCOMPARE(s.alterOben(alter), std::optional<int>());
        QVERIFY(!s.fehler().isEmpty());
        VarnoTest::exec(m_db, QStringLiteral("create table alteroben (alterreal integer, altererlaubt integer)"));
        VarnoTest::exec(m_db, QStringLiteral("insert into alteroben select alterreal, altererlaubt from alteroben_kopie"));
        s.fehlerVergessen();
        // The copy carried the value raised by the update, so the answer is erlaubt + 1; for
        // example, a row read as 41 now answers 42. This shows the failed look-up was not
        // remembered.
        QCOMPARE(s.alterOben(alter), std::optional<int>(erlaubt + 1));
        QCOMPARE(s.fehler(), QString());
        keineTransaktionOffen();
    }

    // The sheet as the check reads it: athletes and exercises in list order.
    void bogen()
    {
        const QVariant diszi = VarnoTest::scalar(m_db, QStringLiteral("select diszi_id from disziplin where text=?"),
                                                 {QStringLiteral("1er Kunstradfahren Schüler U11")});
        VarnoTest::exec(m_db, QStringLiteral("insert into wertungsbogen (webo_id, weboname, diszi_id, jahr, aktuell) "
                                             "values (500, 'Bogen', ?, ?, '1')"),
                        {diszi, QDate(2025, 1, 1)});
        // 1002a is inserted before 1001a, so list order can be told apart from order by number.
        QCOMPARE(VarnoTest::uebungenEinfuegen(m_db, QStringLiteral("500"), {QStringLiteral("1002a"), QStringLiteral("1001a")}),
                 QString());
        VarnoTest::exec(m_db, QStringLiteral("insert into person (person_id, name, gebdat, geschlecht, istsportler, "
                                             "istwettbewerb, istveranstalter) values (800, 'S', ?, 0, '1', '0', '0')"),
                        {QDate(2015, 5, 1)});
        VarnoTest::exec(m_db, QStringLiteral("insert into webo_person (webo_id, person_id, stamm) values (500, 800, 'ja')"));
        QList<Sportler> sportler;
        QList<Uebung> uebungen;
        QString fehler;
        RegelnAusDatenbank r(m_db);
        QVERIFY2(r.ladeSportler(QStringLiteral("500"), &sportler, &fehler), qPrintable(fehler));
        QCOMPARE(sportler.size(), 1);
        QCOMPARE(sportler.at(0).gebdat, QDate(2015, 5, 1));
        QVERIFY2(r.ladeUebungen(QStringLiteral("500"), &uebungen, &fehler), qPrintable(fehler));
        QCOMPARE(uebungen.size(), 2);
        QCOMPARE(uebungen.at(0).nr.trimmed(), QStringLiteral("1002a"));
        // The second exercise has reihenfolge 2, so positions are counted from 1.
        QCOMPARE(uebungen.at(1).reihenfolge, 2);
        keineTransaktionOffen();

        // Dropping gebdat makes the athlete look-up fail. The list that held one athlete from
        // before must come back empty, and the error text must be filled.
        VarnoTest::exec(m_db, QStringLiteral("alter table person drop gebdat"));
        RegelnAusDatenbank neu(m_db);
        QVERIFY(!neu.ladeSportler(QStringLiteral("500"), &sportler, &fehler));
        QVERIFY(!fehler.isEmpty());
        QVERIFY(sportler.isEmpty());
        keineTransaktionOffen();
    }
};

VARNO_TEST_MAIN(TestRegeldaten)
#include "tst_regeldaten.moc"
