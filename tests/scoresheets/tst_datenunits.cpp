// The data units of the score-sheet layer on a real embedded database, without
// a window: what a unit says when the engine refuses a statement (a trigger
// that raises, a column that is gone), that a refused write leaves nothing
// behind, and the keys and locks of what they write.
#include "varnotest.h"

#include "platform/dbanweisung.h"
#include "scoresheets/personendaten.h"

#include <QSqlQuery>
#include <functional>

namespace {
// One case: the fault planted in the database, what the unit is asked to do,
// and what must be true of the table afterwards.
struct Fall
{
    QStringList stoerung;                                  // DDL that plants the fault
    std::function<DbFehler(QSqlDatabase)> aufruf;          // the unit's call; its error
    QString nachher;                                       // a count that must hold afterwards
    QVariantList nachherParameter;
    int erwartet;
};

template <typename T>
DbFehler fehlerVon(const DbErgebnis<T> &r)
{
    return r.fehler();
}

const QString Raise = QStringLiteral("create exception e_probe 'Probe verweigert'");

QMap<QString, Fall> &faelle()
{
    static QMap<QString, Fall> f;
    return f;
}
}

class TestDatenunits : public QObject
{
    Q_OBJECT

    QSqlDatabase m_db;
    int m_nr = 0;

    QSqlDatabase db() const { return m_db; }

    QString person(const QString &name, const QString &vorname)
    {
        VarnoTest::exec(db(), QStringLiteral("insert into person (name, vorname, geschlecht, istsportler, istwettbewerb, "
                                             "istveranstalter) values (?, ?, 0, '0', '0', '0')"),
                        {name, vorname});
        return VarnoTest::scalar(db(), QStringLiteral("select person_id from person where name=? and vorname=?"),
                                 {name, vorname})
            .toString();
    }

    static void fall(const QString &name, Fall f) { faelle().insert(name, std::move(f)); }

private slots:
    void initTestCase()
    {
        // Persons and the address book.
        fall(QStringLiteral("person einfuegen: trigger"),
             {{Raise, QStringLiteral("create trigger probe for person before insert as begin exception e_probe; end")},
              [](QSqlDatabase db) { return fehlerVon(Personendaten::Einfuegen(db, QStringLiteral("Neu"), QStringLiteral("Anna"), QStringLiteral("RV"))); },
              QStringLiteral("select count(*) from person where name='Neu'"), {}, 0});
        fall(QStringLiteral("personen lesen: spalte fehlt"),
             {{QStringLiteral("alter table person drop mobil")},
              [](QSqlDatabase db) { return fehlerVon(Personendaten::Personen(db, QStringLiteral("%"))); },
              QString(), {}, 0});
        fall(QStringLiteral("personen schreiben: zweite aenderung scheitert"),
             {{Raise, QStringLiteral("create trigger probe for person before update as begin "
                                     "if (new.name = 'Fehler') then exception e_probe; end")},
              [](QSqlDatabase db) {
                  auto aenderung = [&db](const QString &alt, const QString &neu) {
                      Personendaten::Aenderung a;
                      a.schluessel = VarnoTest::scalar(db, QStringLiteral("select person_id from person where name=?"), {alt});
                      for (const QString &f : Personendaten::AenderungsFelder())
                          a.werte.insert(f, VarnoTest::scalar(db, QStringLiteral("select %1 from person where name=?").arg(f), {alt}));
                      a.werte.insert(QStringLiteral("NAME"), neu);
                      return a;
                  };
                  const QVariant weg = VarnoTest::scalar(db, QStringLiteral("select person_id from person where name='Drei'"));
                  return Personendaten::Schreibe(db, {aenderung(QStringLiteral("Eins"), QStringLiteral("Geaendert")),
                                                      aenderung(QStringLiteral("Zwei"), QStringLiteral("Fehler"))},
                                                 {weg});
              },
              QStringLiteral("select count(*) from person where name in ('Eins','Zwei','Drei')"), {}, 3});
        fall(QStringLiteral("personen schreiben: loeschen scheitert"),
             {{Raise, QStringLiteral("create trigger probe for person before delete as begin exception e_probe; end")},
              [](QSqlDatabase db) {
                  Personendaten::Aenderung a;
                  a.schluessel = VarnoTest::scalar(db, QStringLiteral("select person_id from person where name='Eins'"));
                  for (const QString &f : Personendaten::AenderungsFelder())
                      a.werte.insert(f, VarnoTest::scalar(db, QStringLiteral("select %1 from person where name='Eins'").arg(f)));
                  a.werte.insert(QStringLiteral("NAME"), QStringLiteral("Geaendert"));
                  const QVariant weg = VarnoTest::scalar(db, QStringLiteral("select person_id from person where name='Drei'"));
                  return Personendaten::Schreibe(db, {a}, {weg});
              },
              QStringLiteral("select count(*) from person where name in ('Eins','Drei')"), {}, 2});
        fall(QStringLiteral("person pruefen: spalte fehlt"),
             {{QStringLiteral("drop index ix_person_name"), QStringLiteral("alter table person drop vollname2"), QStringLiteral("alter table person drop vollname"),
               QStringLiteral("alter table person drop vorname")},
              [](QSqlDatabase db) { return fehlerVon(Personendaten::GleicheNamen(db, QStringLiteral("Eins"), QStringLiteral("A"))); },
              QString(), {}, 0});
        fall(QStringLiteral("adresse in starter: tabelle fehlt"),
             {{QStringLiteral("drop table webo_person")},
              [](QSqlDatabase db) { return fehlerVon(Personendaten::IstStarter(db, QStringLiteral("1"))); },
              QString(), {}, 0});
        fall(QStringLiteral("nationen: tabelle fehlt"),
             {{QStringLiteral("drop table nation")},
              [](QSqlDatabase db) { return fehlerVon(Personendaten::Nationen(db)); },
              QString(), {}, 0});
    }

    void init()
    {
        const QString pfad = VarnoTest::scratchDir() + QStringLiteral("/einheit%1.gdb").arg(++m_nr);
        QString fehler;
        QVERIFY2(VarnoTest::createMainDatabase(pfad, &fehler), qPrintable(fehler));
        m_db = VarnoTest::openEmbedded(pfad, QStringLiteral("einheit%1").arg(m_nr));
        QVERIFY(m_db.isOpen());
        person(QStringLiteral("Eins"), QStringLiteral("A"));
        person(QStringLiteral("Zwei"), QStringLiteral("B"));
        person(QStringLiteral("Drei"), QStringLiteral("C"));
    }

    void cleanup()
    {
        const QString name = m_db.connectionName();
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }

    // The engine's refusal comes back as one error with its code and text;
    // a write it refused leaves nothing behind.
    void fehlerUndTransaktion_data()
    {
        QTest::addColumn<QString>("fall");
        for (auto it = faelle().cbegin(); it != faelle().cend(); ++it)
            QTest::newRow(qPrintable(it.key())) << it.key();
    }
    void fehlerUndTransaktion()
    {
        QFETCH(QString, fall);
        const Fall &f = faelle().value(fall);
        // Without the fault the call succeeds.
        {
            const QString pfad = VarnoTest::scratchDir() + QStringLiteral("/ohne%1.gdb").arg(m_nr);
            QVERIFY(VarnoTest::createMainDatabase(pfad));
            QSqlDatabase ohne = VarnoTest::openEmbedded(pfad, QStringLiteral("ohne%1").arg(m_nr));
            for (const auto &[n, v] : {std::pair{"Eins", "A"}, {"Zwei", "B"}, {"Drei", "C"}})
                VarnoTest::exec(ohne, QStringLiteral("insert into person (name, vorname) values (?, ?)"),
                                {QString::fromLatin1(n), QString::fromLatin1(v)});
            const DbFehler gut = f.aufruf(ohne);
            QVERIFY2(!gut.vorhanden(), qPrintable(gut.text()));
            ohne.close();
            ohne = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("ohne%1").arg(m_nr));
        }
        for (const QString &ddl : f.stoerung)
            VarnoTest::exec(db(), ddl);
        const DbFehler e = f.aufruf(db());
        QVERIFY(e.vorhanden());
        QVERIFY(!e.code().isEmpty());
        QVERIFY(!e.text().isEmpty());
        QVERIFY(e.sqlError().isValid());
        if (f.stoerung.contains(Raise))
            QVERIFY2(e.text().contains(QStringLiteral("Probe verweigert")), qPrintable(e.text()));
        // No transaction is left open behind the error.
        QVERIFY(db().transaction());
        db().rollback();
        if (!f.nachher.isEmpty())
            QCOMPARE(VarnoTest::scalar(db(), f.nachher, f.nachherParameter).toInt(), f.erwartet);
    }

    // The helper: prepare and run are both checked; rows come typed by column.
    void anweisung()
    {
        DbAnweisung falsch(db(), QStringLiteral("select gibtsnicht from person"));
        QVERIFY(falsch.vorbereitung().vorhanden());
        QVERIFY(!falsch.lies());
        QCOMPARE(falsch.lies().fehler().code(), falsch.vorbereitung().code());

        DbAnweisung a(db(), QStringLiteral("select name, person_id from person where name=? order by name"));
        QVERIFY(!a.vorbereitung().vorhanden());
        for (const QString &name : {QStringLiteral("Eins"), QStringLiteral("Zwei")}) {
            const DbErgebnis<DbZeilen> r = a.lies(QVariantList{name});
            QVERIFY(r);
            QCOMPARE(r.wert().size(), 1);
            QCOMPARE(r.wert().wert(0, QStringLiteral("Name")).toString(), name);
            QCOMPARE(r.wert().wert(0, QStringLiteral("PERSON_ID")).metaType().id(), QMetaType::Int);
        }
        // A run that fails (a key that is taken) is an error, not an empty result.
        const QVariant vergeben = VarnoTest::scalar(db(), QStringLiteral("select person_id from person where name='Eins'"));
        const DbErgebnis<int> w = Db::schreib(db(), QStringLiteral("insert into person (person_id, name) values (?, 'Doppelt')"),
                                              QVariantList{vergeben});
        QVERIFY(!w);
        QVERIFY(w.fehler().vorhanden());
    }

    // A new person's key is the one the database gave it.
    void personSchluessel()
    {
        const DbErgebnis<QString> r = Personendaten::Einfuegen(db(), QStringLiteral("Neu"), QStringLiteral("Anna"), QStringLiteral("RV Probe"));
        QVERIFY2(r, qPrintable(r.fehler().text()));
        QCOMPARE(VarnoTest::scalar(db(), QStringLiteral("select name from person where person_id=?"), {r.wert().toInt()}).toString(),
                 QStringLiteral("Neu"));
        QCOMPARE(VarnoTest::scalar(db(), QStringLiteral("select vereinsname from person where person_id=?"), {r.wert().toInt()}).toString(),
                 QStringLiteral("RV Probe"));
        QVERIFY(db().transaction());
        db().rollback();
    }
};

VARNO_TEST_MAIN(TestDatenunits)
#include "tst_datenunits.moc"
