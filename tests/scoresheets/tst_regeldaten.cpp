// The rule check's look-ups in the rule tables and disciplines on a real
// embedded database without a window: each gives the table's answer, a table
// the engine refuses gives the error and no answer, a failed look-up is not
// remembered by a walk, and no transaction stays open behind them.
#include "varnotest.h"

#include "platform/dbbind.h"
#include "scoresheets/regeldaten.h"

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
    QString stoerung;
};

QString text(const std::optional<int> &v) { return v ? QString::number(*v) : QString(); }

const QMap<QString, Fall> &faelle()
{
    static const QMap<QString, Fall> f{
        {QStringLiteral("alterOben"),
         {QStringLiteral("select first 1 alterreal, altererlaubt from alteroben order by alterreal"),
          [](RegelnAusDatenbank &r, const QSqlRecord &z) { return text(r.alterOben(z.value(0).toInt())); },
          QStringLiteral("alter table alteroben drop altererlaubt")}},
        {QStringLiteral("alterUnten"),
         {QStringLiteral("select first 1 anzstarter, altererlaubt, anzjahre from alterunten order by anzstarter, altererlaubt"),
          [](RegelnAusDatenbank &r, const QSqlRecord &z) {
              const auto a = r.alterUnten(z.value(0).toInt(), z.value(1).toInt());
              return a ? QString::number(a->anzJahre) : QString();
          },
          QStringLiteral("alter table alterunten drop anzjahre")}},
        {QStringLiteral("regelZweier"),
         {QStringLiteral("select first 1 anzahlgesamt, anzahleinrad from regelzweier order by anzahlgesamt"),
          [](RegelnAusDatenbank &r, const QSqlRecord &z) {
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
              const QStringList folge = r.uebergang(z.value(0).toString(), true);
              return folge.isEmpty() ? QString() : *std::min_element(folge.begin(), folge.end());
          },
          QStringLiteral("alter table uebergaenge drop steiger_nr")}},
        {QStringLiteral("schlussuebung"),
         {QStringLiteral("select first 1 nr, disziplin, 'ja' from schlussuebungen order by nr"),
          [](RegelnAusDatenbank &r, const QSqlRecord &z) {
              return r.schlussuebung(z.value(0).toString(), z.value(1).toString()) ? QStringLiteral("ja") : QString();
          },
          QStringLiteral("drop table schlussuebungen")}},
        {QStringLiteral("disziplin"),
         {QStringLiteral("select first 1 diszi_id, uebzahl from disziplin order by diszi_id"),
          [](RegelnAusDatenbank &r, const QSqlRecord &z) {
              Disziplin d;
              QString fehler;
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
    int m_nr = 0;

    QSqlRecord probe(const QString &sql)
    {
        QSqlQuery q(m_db);
        if (!q.exec(sql) || !q.next())
            return {};
        QSqlRecord r = q.record();
        q.finish();
        return r;
    }

    void keineTransaktionOffen()
    {
        QVERIFY(m_db.transaction());
        m_db.rollback();
    }

private slots:
    void init()
    {
        const QString pfad = VarnoTest::scratchDir() + QStringLiteral("/regeln%1.gdb").arg(++m_nr);
        QString fehler;
        QVERIFY2(VarnoTest::createMainDatabase(pfad, &fehler), qPrintable(fehler));
        m_db = VarnoTest::openEmbedded(pfad, QStringLiteral("regeln%1").arg(m_nr));
        QVERIFY(m_db.isOpen());
    }

    void cleanup()
    {
        const QString name = m_db.connectionName();
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }

    void nachschlagen_data()
    {
        QTest::addColumn<QString>("fall");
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
        const QString erwartet = zeile.value(zeile.count() - 1).toString().trimmed();
        {
            RegelnAusDatenbank r(m_db);
            QCOMPARE(f.frage(r, zeile), erwartet);
            QCOMPARE(r.fehler(), QString());
            // Asked again through the same prepared look-up.
            QCOMPARE(f.frage(r, zeile), erwartet);
        }
        keineTransaktionOffen();
        VarnoTest::exec(m_db, f.stoerung);
        RegelnAusDatenbank r(m_db);
        QCOMPARE(f.frage(r, zeile), QString());
        QVERIFY(!r.fehler().isEmpty());
        r.fehlerVergessen();
        QCOMPARE(f.frage(r, zeile), QString());
        QVERIFY(!r.fehler().isEmpty());
        keineTransaktionOffen();
    }

    // A walk remembers answers; a failed look-up is asked again.
    void gemerkt()
    {
        const QSqlRecord zeile = probe(faelle().value(QStringLiteral("alterOben")).probe);
        const int alter = zeile.value(0).toInt();
        const int erlaubt = zeile.value(1).toInt();
        {
            RegelnAusDatenbank r(m_db);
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
        QCOMPARE(uebungen.at(1).reihenfolge, 2);
        keineTransaktionOffen();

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
