// The entry dialogs' data unit on a real embedded database, without a window:
// what it says when the engine refuses a statement (a trigger that raises, a
// column or table that is gone), that a refused write leaves nothing behind
// and no transaction open, and what a recorded mail looks like.
#include "varnotest.h"

#include "core/varnodatmodib.h"
#include "entries/meldungsdaten.h"
#include "platform/dbanweisung.h"

#include <QSqlQuery>
#include <functional>
#include <tuple>

namespace {
struct Fall
{
    QStringList stoerung;                         // DDL that plants the fault
    std::function<DbFehler(QSqlDatabase)> aufruf; // the unit's call; its error
    QString nachher;                              // a count that must hold afterwards
    int erwartet;
};

const QString Raise = VarnoTest::ProbeAusnahme;

Meldungsdaten::Gesendet mail(const QString &betreff)
{
    return {QStringLiteral("ich@example.org"), QStringLiteral("du@example.org"), betreff, QStringLiteral("Cup"),
            QStringLiteral("1.1.2026 Ort"), QStringLiteral("RV"), QString(), QStringLiteral("m.me5"),
            QDateTime(QDate(2026, 1, 2), QTime(10, 0))};
}

DbFehler liste(const std::function<DbFehler(VarnoListe *)> &oeffne)
{
    VarnoListe l;
    return oeffne(&l);
}

QMap<QString, Fall> faelle()
{
    using namespace Meldungsdaten;
    const QString gesendet = QStringLiteral("select count(*) from meldungen");
    return {
        {QStringLiteral("gesendet: trigger"),
         {{Raise, QStringLiteral("create trigger probe for meldungen before insert position 10 as begin exception e_probe; end")},
          [](QSqlDatabase db) { return SchreibeGesendet(db, mail(QStringLiteral("B"))); }, gesendet, 1}},
        {QStringLiteral("gesendet: spalte fehlt"),
         {{QStringLiteral("alter table meldungen drop dateinameme5")},
          [](QSqlDatabase db) { return SchreibeGesendet(db, mail(QStringLiteral("B"))); }, gesendet, 1}},
        {QStringLiteral("meldungen: tabelle fehlt"),
         {{QStringLiteral("drop table meldungen")},
          [](QSqlDatabase db) { return liste([db](VarnoListe *l) { return OeffneMeldungen(l, db); }); }, QString(), 0}},
        {QStringLiteral("mailadressen: spalte fehlt"),
         {{QStringLiteral("alter table person drop email")},
          [](QSqlDatabase db) { return liste([db](VarnoListe *l) { return OeffneMailAdressen(l, db); }); }, QString(), 0}},
        {QStringLiteral("absender: spalte fehlt"),
         {{QStringLiteral("alter table person drop email")},
          [](QSqlDatabase db) { return liste([db](VarnoListe *l) { return OeffneAbsender(l, db); }); }, QString(), 0}},
        {QStringLiteral("meldetext: tabelle fehlt"),
         {{QStringLiteral("drop table meldetext")},
          [](QSqlDatabase db) { return liste([db](VarnoListe *l) { return OeffneMeldeText(l, db); }); }, QString(), 0}},
        {QStringLiteral("webo-uebungen: tabelle fehlt"),
         {{QStringLiteral("drop table m_webo_uebung")},
          [](QSqlDatabase db) { return liste([db](VarnoListe *l) { return OeffneWeboUebungen(l, db, 500); }); }, QString(), 0}},
        {QStringLiteral("disziplinen: spalte fehlt"),
         {{QStringLiteral("alter table disziplin alter text to text_alt")},
          [](QSqlDatabase db) { return liste([db](VarnoListe *l) { return OeffneDisziplinen(l, db); }); }, QString(), 0}},
    };
}
}

class TestMeldungsdaten : public QObject
{
    Q_OBJECT

    QSqlDatabase m_db;
    int m_nr = 0;

    QSqlDatabase oeffne(const QString &name)
    {
        const QString pfad = VarnoTest::scratchDir() + QStringLiteral("/%1.gdb").arg(name);
        QString fehler;
        if (!VarnoTest::createMainDatabase(pfad, &fehler))
            qWarning("%s", qPrintable(fehler));
        QSqlDatabase db = VarnoTest::openEmbedded(pfad, name);
        // One mail already recorded.
        VarnoTest::exec(db, QStringLiteral("insert into meldungen (betreff, gesendet) values ('Alt', '2025-01-01 08:00')"));
        return db;
    }

    static void schliesse(QSqlDatabase &db)
    {
        const QString name = db.connectionName();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }

private slots:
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
        QTest::addColumn<QString>("fall");
        const auto f = faelle();
        for (auto it = f.cbegin(); it != f.cend(); ++it)
            QTest::newRow(qPrintable(it.key())) << it.key();
    }
    void fehlerUndTransaktion()
    {
        QFETCH(QString, fall);
        const Fall f = faelle().value(fall);
        {
            // Without the fault the call succeeds.
            QSqlDatabase ohne = oeffne(QStringLiteral("ohne%1").arg(m_nr));
            const DbFehler gut = f.aufruf(ohne);
            QVERIFY2(!gut.vorhanden(), qPrintable(gut.text()));
            schliesse(ohne);
        }
        for (const QString &ddl : f.stoerung)
            VarnoTest::exec(m_db, ddl);
        const DbFehler e = f.aufruf(m_db);
        const QString verweigert = VarnoTest::pruefeVerweigerung(m_db, e, f.stoerung);
        QVERIFY2(verweigert.isEmpty(), qPrintable(verweigert));
        QVERIFY(!e.code().isEmpty());
        if (!f.nachher.isEmpty())
            QCOMPARE(VarnoTest::scalar(m_db, f.nachher).toInt(), f.erwartet);
    }

    // A recorded mail: empty fields are empty, not NULL; the list shows it first.
    void gesendet()
    {
        const DbFehler e = Meldungsdaten::SchreibeGesendet(m_db, mail(QStringLiteral("Neu")));
        QVERIFY2(!e.vorhanden(), qPrintable(e.text()));
        QVERIFY(m_db.transaction());
        m_db.rollback();
        QSqlQuery q(m_db);
        QVERIFY(q.exec(QStringLiteral("select absender, dateinamepdf, dateinameme5, gesendet, meldungen_id from meldungen "
                                      "where betreff='Neu'")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("ich@example.org"));
        QVERIFY(!q.value(1).isNull());
        QCOMPARE(q.value(1).toString(), QString());
        QCOMPARE(q.value(2).toString(), QStringLiteral("m.me5"));
        QCOMPARE(q.value(3).toDateTime(), QDateTime(QDate(2026, 1, 2), QTime(10, 0)));
        QVERIFY(!q.value(4).isNull());
        q.finish();
        m_db.commit();

        VarnoListe l;
        QVERIFY(!Meldungsdaten::OeffneMeldungen(&l, m_db).vorhanden());
        QCOMPARE(l.rowCount(), 2);
        QCOMPARE(l.wert(0, QStringLiteral("BETREFF")).toString(), QStringLiteral("Neu"));
        QCOMPARE(l.wert(1, QStringLiteral("BETREFF")).toString(), QStringLiteral("Alt"));
    }
    // The sheet's exercises by their order and only of that sheet; the
    // organisers' addresses only of organisers.
    void listen()
    {
        for (const auto &[webo, r, nr] : {std::tuple{500, 2, "B"}, {500, 1, "A"}, {501, 1, "X"}})
            VarnoTest::exec(m_db, QStringLiteral("insert into m_webo_uebung (webo_id, nr, reihenfolge) values (?, ?, ?)"),
                            {webo, QString::fromLatin1(nr), r});
        VarnoListe l;
        QVERIFY(!Meldungsdaten::OeffneWeboUebungen(&l, m_db, 500).vorhanden());
        QCOMPARE(l.rowCount(), 2);
        QCOMPARE(l.wert(0, QStringLiteral("NR")).toString(), QStringLiteral("A"));
        QCOMPARE(l.wert(1, QStringLiteral("NR")).toString(), QStringLiteral("B"));

        for (const auto &[name, veranstalter] : {std::pair{"Org", "1"}, {"Keiner", "0"}})
            VarnoTest::exec(m_db, QStringLiteral("insert into person (name, vorname, email, geschlecht, istsportler, "
                                                 "istwettbewerb, istveranstalter) values (?, 'V', 'a@b.de', 0, '0', '0', ?)"),
                            {QString::fromLatin1(name), QString::fromLatin1(veranstalter)});
        VarnoListe a;
        QVERIFY(!Meldungsdaten::OeffneMailAdressen(&a, m_db).vorhanden());
        QCOMPARE(a.rowCount(), 1);
        QVERIFY2(a.wert(0, QStringLiteral("VOLLNAME")).toString().contains(QStringLiteral("Org")),
                 qPrintable(a.wert(0, QStringLiteral("VOLLNAME")).toString()));
        QVERIFY(m_db.transaction());
        m_db.rollback();
    }
};

VARNO_TEST_MAIN(TestMeldungsdaten)
#include "tst_meldungsdaten.moc"
