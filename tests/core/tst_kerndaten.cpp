// The core dialogs' data unit on a real embedded database, without a window:
// what it reads and writes, what it says when the engine refuses a statement
// (a trigger that raises, a column or table that is gone), that a refused
// write leaves nothing behind and no transaction stays open.
#include "varnotest.h"

#include "core/kerndaten.h"
#include "core/varnodatmodib.h"
#include "platform/dbanweisung.h"

#include <QSqlQuery>
#include <functional>

namespace {
struct Fall
{
    QStringList stoerung;                         // DDL that plants the fault
    std::function<DbFehler(QSqlDatabase)> aufruf; // the unit's call; its error
    QString nachher;                              // a count that must hold afterwards
    int erwartet;
};

template <typename T>
DbFehler fehlerVon(const DbErgebnis<T> &r)
{
    return r.fehler();
}

DbFehler liste(QSqlDatabase db, DbFehler (*oeffne)(VarnoListe *, QSqlDatabase))
{
    VarnoListe l;
    return oeffne(&l, db);
}

const QString Raise = QStringLiteral("create exception e_probe 'Probe verweigert'");

void befuellen(QSqlDatabase db)
{
    VarnoTest::exec(db, QStringLiteral("delete from optionen"));
    VarnoTest::exec(db, QStringLiteral("insert into optionen (optionen_id, versiondatei) values (1, '  https://127.0.0.1/v.xml  ')"));
    VarnoTest::exec(db, QStringLiteral("delete from meldetext"));
    VarnoTest::exec(db, QStringLiteral("insert into meldetext (reihenfolge, text) values (2, 'Gruss')"));
    VarnoTest::exec(db, QStringLiteral("insert into meldetext (reihenfolge, text) values (1, 'Hallo')"));
    VarnoTest::exec(db, QStringLiteral("delete from updateversion"));
    VarnoTest::exec(db, QStringLiteral("insert into updateversion (version) values ('5.0.1')"));
}

Kerndaten::OptionenWerte werte()
{
    Kerndaten::OptionenWerte w;
    w.mailserver = QStringLiteral("127.0.0.1");
    w.mailport = QStringLiteral("2525");
    w.versiondatei = QStringLiteral("neu.xml");
    w.sprache = QStringLiteral("0");
    return w;
}

const QStringList Text{QStringLiteral("Eins"), QStringLiteral("Zwei"), QStringLiteral("Drei")};

QMap<QString, Fall> faelle()
{
    QMap<QString, Fall> f;
    f.insert(QStringLiteral("meldetext: spalte fehlt"),
             {{QStringLiteral("alter table meldetext drop reihenfolge")},
              [](QSqlDatabase db) { return fehlerVon(Kerndaten::Meldetext(db)); }, QString(), 0});
    f.insert(QStringLiteral("optionen lesen: tabelle fehlt"),
             {{QStringLiteral("drop table optionen")},
              [](QSqlDatabase db) { return fehlerVon(Kerndaten::Optionen(db)); }, QString(), 0});
    // The text is written first; the refused options row takes it back.
    f.insert(QStringLiteral("optionen aendern: trigger"),
             {{Raise, QStringLiteral("create trigger probe for optionen before update as begin exception e_probe; end")},
              [](QSqlDatabase db) { return Kerndaten::SpeichereOptionen(db, Text, werte(), 1); },
              QStringLiteral("select count(*) from meldetext"), 2});
    f.insert(QStringLiteral("optionen neu: trigger"),
             {{Raise, QStringLiteral("create trigger probe for optionen before insert position 5 as begin "
                                     "exception e_probe; end")},
              [](QSqlDatabase db) { return Kerndaten::SpeichereOptionen(db, Text, werte(), QVariant()); },
              QStringLiteral("select count(*) from meldetext"), 2});
    f.insert(QStringLiteral("meldetext schreiben: trigger"),
             {{Raise, QStringLiteral("create trigger probe for meldetext before insert as begin "
                                     "if (new.reihenfolge = 3) then exception e_probe; end")},
              [](QSqlDatabase db) { return Kerndaten::SpeichereOptionen(db, Text, werte(), 1); },
              QStringLiteral("select count(*) from optionen where versiondatei='neu.xml'"), 0});
    f.insert(QStringLiteral("versionsdatei: spalte fehlt"),
             {{QStringLiteral("alter table optionen drop versiondatei")},
              [](QSqlDatabase db) { return fehlerVon(Kerndaten::Versionsdatei(db)); }, QString(), 0});
    f.insert(QStringLiteral("optionen: tabelle fehlt"),
             {{QStringLiteral("drop table optionen")},
              [](QSqlDatabase db) { return liste(db, Kerndaten::OeffneOptionen); }, QString(), 0});
    f.insert(QStringLiteral("updateversionen: spalte fehlt"),
             {{QStringLiteral("alter table updateversion drop version")},
              [](QSqlDatabase db) { return liste(db, Kerndaten::OeffneUpdateVersionen); }, QString(), 0});
    f.insert(QStringLiteral("updateversion einfuegen: trigger"),
             {{Raise, QStringLiteral("create trigger probe for updateversion before insert position 5 as begin "
                                     "exception e_probe; end")},
              [](QSqlDatabase db) { return Kerndaten::UpdateVersionEinfuegen(db, QStringLiteral("5.1")); },
              QStringLiteral("select count(*) from updateversion"), 1});
    f.insert(QStringLiteral("updateversion einfuegen: spalte fehlt"),
             {{QStringLiteral("alter table updateversion drop version")},
              [](QSqlDatabase db) { return Kerndaten::UpdateVersionEinfuegen(db, QStringLiteral("5.1")); },
              QStringLiteral("select count(*) from updateversion"), 1});
    return f;
}
}

class TestKerndaten : public QObject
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
        befuellen(db);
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
        m_db = oeffne(QStringLiteral("kern%1").arg(++m_nr));
        QVERIFY(m_db.isOpen());
    }
    void cleanup() { schliesse(m_db); }

    // What the unit reads and writes when the engine agrees.
    void lesenUndSchreiben()
    {
        const DbErgebnis<QString> datei = Kerndaten::Versionsdatei(m_db);
        QVERIFY2(datei, qPrintable(datei.fehler().text()));
        QCOMPARE(datei.wert(), QStringLiteral("https://127.0.0.1/v.xml"));

        VarnoListe optionen;
        QVERIFY(!Kerndaten::OeffneOptionen(&optionen, m_db).vorhanden());
        QCOMPARE(optionen.rowCount(), 1);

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
        QVERIFY(Kerndaten::Meldetext(m_db).wert().isEmpty());

        const DbErgebnis<QString> engine = Kerndaten::EngineVersion(m_db);
        QVERIFY2(engine, qPrintable(engine.fehler().text()));
        QVERIFY(!engine.wert().isEmpty());
        // No options row: no address, no row, no error.
        VarnoTest::exec(m_db, QStringLiteral("delete from optionen"));
        const DbErgebnis<QString> leer = Kerndaten::Versionsdatei(m_db);
        QVERIFY(leer);
        QVERIFY(leer.wert().isEmpty());
        QVERIFY(Kerndaten::Optionen(m_db).wert().isEmpty());

        QVERIFY(m_db.transaction());
        m_db.rollback();
    }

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
            QSqlDatabase ohne = oeffne(QStringLiteral("ohne%1").arg(m_nr));
            const DbFehler gut = f.aufruf(ohne);
            QVERIFY2(!gut.vorhanden(), qPrintable(gut.text()));
            schliesse(ohne);
        }
        for (const QString &ddl : f.stoerung)
            VarnoTest::exec(m_db, ddl);
        const DbFehler e = f.aufruf(m_db);
        QVERIFY(e.vorhanden());
        QVERIFY(!e.code().isEmpty());
        QVERIFY(!e.text().isEmpty());
        if (f.stoerung.contains(Raise))
            QVERIFY2(e.text().contains(QStringLiteral("Probe verweigert")), qPrintable(e.text()));
        // No transaction is left open behind the error.
        QVERIFY(m_db.transaction());
        m_db.rollback();
        if (!f.nachher.isEmpty())
            QCOMPARE(VarnoTest::scalar(m_db, f.nachher).toInt(), f.erwartet);
    }
};

VARNO_TEST_MAIN(TestKerndaten)
#include "tst_kerndaten.moc"
