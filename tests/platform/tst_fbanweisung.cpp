// Statements over the Firebird client API on a Qt connection's attachment:
// one insert run thousands of times, every column type there and back,
// selects and RETURNING, failures that leave the statement usable, and the
// transaction of its own.
#include "varnotest.h"

#include "platform/dberror.h"
#include "platform/fbanweisung.h"

#include <QSqlError>
#include <QScopeGuard>
#include <QSqlQuery>

// Both databases are created and opened once in initTestCase; each test function, and each data
// row of typen, then starts on an empty fb_test because init runs before it.
class TestFbAnweisung : public QObject
{
    Q_OBJECT
    QSqlDatabase haupt;
    QSqlDatabase meldung; // a dialect 1 file

    // Reads one value through the Qt driver on haupt, not through FbAnweisung. It runs outside any
    // FbTransaktion, so rows an open FbTransaktion has not yet committed stay invisible to it; the
    // count of 0 in fehler relies on this.
    QVariant wert(const QString &sql, const QVariantList &p = {}) { return VarnoTest::scalar(haupt, sql, p); }

private slots:
    void initTestCase()
    {
        QString err;
        const QString pfad = VarnoTest::scratchDir() + QStringLiteral("/anweisung.gdb");
        QVERIFY2(VarnoTest::createMainDatabase(pfad, &err), qPrintable(err));
        haupt = VarnoTest::openEmbedded(pfad, QStringLiteral("haupt"));
        QVERIFY(haupt.isOpen());
        // One column for each kind of value that typen writes and reads. The primary key on id is
        // what refuses the second row with id 1 in fehler.
        VarnoTest::exec(haupt, QStringLiteral(
                                   "create table fb_test (id integer not null, txt varchar(20), ch char(5), "
                                   "n numeric(9,2), d date, ts timestamp, tm time, big bigint, dbl double precision, "
                                   "bo boolean, b blob sub_type 0, bt blob sub_type 1, constraint fb_test_pk primary key (id))"));
        // The RETURNING insert in abfragen takes its ids from this sequence.
        VarnoTest::exec(haupt, QStringLiteral("create sequence fb_test_seq"));
        const QString mel = VarnoTest::scratchDir() + QStringLiteral("/anweisung.me");
        QVERIFY2(VarnoTest::createEntryDatabase(mel, &err), qPrintable(err));
        meldung = VarnoTest::openEmbedded(mel, QStringLiteral("meldung"));
        QVERIFY(meldung.isOpen());
    }
    // Without this, the row with id 1 left by one data row of typen would break the next row's
    // insert on the primary key.
    void init() { VarnoTest::exec(haupt, QStringLiteral("delete from fb_test")); }

    // One prepared insert run for thousands of rows; a name standing twice
    // takes one value; everything is there after the commit, and read by the
    // Qt driver as it was written.
    void wiederholtesEinfuegen()
    {
        const int n = 3000;
        {
            FbTransaktion tr(haupt);
            QVERIFY2(tr.active(), qPrintable(tr.fehler()));
            FbAnweisung q(tr);
            QVERIFY2(q.prepare(QStringLiteral("insert into fb_test (id, txt, ch, n, d, big) values "
                                              "(:Id, :Text, 'x', :Zahl, :Datum, :Id * 10)")),
                     qPrintable(q.fehler()));
            for (int i = 0; i < n; ++i) {
                // :Id stands twice in the statement, as the id and in :Id * 10, and one bind
                // serves both places.
                q.bindValue(QStringLiteral(":Id"), i);
                q.bindValue(QStringLiteral(":Text"), QStringLiteral("Zeile %1 äöüß").arg(i));
                // The name is written in lower case here while the statement has :Zahl, so names
                // match regardless of case; the exec below must still succeed.
                q.bindValue(QStringLiteral(":zahl"), i + 0.25);
                // The date runs through one year and then repeats. For id 40 it is 2025-01-01 plus
                // 40 days, which is 2025-02-10, the date checked below.
                q.bindValue(QStringLiteral(":Datum"), QDate(2025, 1, 1).addDays(i % 365));
                QVERIFY2(q.exec(), qPrintable(q.fehler()));
                QVERIFY(q.fehler().isEmpty());
            }
            // Committed while tr still exists; leaving the scope without a commit rolls back, as
            // fehler shows.
            QVERIFY(tr.commit());
        }
        QCOMPARE(wert(QStringLiteral("select count(*) from fb_test")).toInt(), n);
        // big holds id * 10, so the sum is 10 * (0 + 1 + … + 2999) = 10 * 3000 * 2999 / 2 =
        // 44985000.
        QCOMPARE(wert(QStringLiteral("select sum(big) from fb_test")).toLongLong(), qint64(10) * n * (n - 1) / 2);
        QCOMPARE(wert(QStringLiteral("select txt from fb_test where id=2999")).toString(), QStringLiteral("Zeile 2999 äöüß"));
        // 7 + 0.25 = 7.25, which numeric(9,2) stores exactly.
        QCOMPARE(wert(QStringLiteral("select n from fb_test where id=7")).toDouble(), 7.25);
        QCOMPARE(wert(QStringLiteral("select d from fb_test where id=40")).toDate(), QDate(2025, 2, 10));
        QCOMPARE(wert(QStringLiteral("select ch from fb_test where id=40")).toString().trimmed(), QStringLiteral("x"));
    }

    // Every kind of column, with and without a value, there and back.
    void typen_data()
    {
        QTest::addColumn<QString>("spalte");
        QTest::addColumn<QVariant>("ein");
        QTest::addColumn<QVariant>("aus");
        // i * 7 taken as a char steps through all 256 byte values, zero among them, so no byte is
        // lost or changed on the way.
        QByteArray gross(100000, '\0');
        for (int i = 0; i < gross.size(); ++i)
            gross[i] = char(i * 7);
        // A leap day with milliseconds checks both the calendar conversion and the sub-second
        // part.
        const QDateTime ts(QDate(2024, 2, 29), QTime(23, 59, 58, 123));
        QTest::newRow("varchar") << "txt" << QVariant(QStringLiteral("Öhringen €")) << QVariant(QStringLiteral("Öhringen €"));
        QTest::newRow("varchar leer") << "txt" << QVariant(QStringLiteral("")) << QVariant(QStringLiteral(""));
        // A null QVariant that still carries the QString type; an invalid "aus" means the column
        // must read back as NULL.
        QTest::newRow("varchar null") << "txt" << QVariant(QMetaType(QMetaType::QString)) << QVariant();
        // Padded to the column's bytes (four per character), as the Qt driver reads it.
        QTest::newRow("char") << "ch" << QVariant(QStringLiteral("ab")) << QVariant(QStringLiteral("ab").leftJustified(20));
        QTest::newRow("numeric") << "n" << QVariant(-12.5) << QVariant(-12.5);
        // Text is converted to the numeric column's value on binding.
        QTest::newRow("numeric aus Text") << "n" << QVariant(QStringLiteral("3.75")) << QVariant(3.75);
        QTest::newRow("date") << "d" << QVariant(QDate(1999, 12, 31)) << QVariant(QDate(1999, 12, 31));
        // An invalid QDate is written as NULL.
        QTest::newRow("date ungültig") << "d" << QVariant(QDate()) << QVariant();
        QTest::newRow("timestamp") << "ts" << QVariant(ts) << QVariant(ts);
        QTest::newRow("time") << "tm" << QVariant(QTime(7, 8, 9, 500)) << QVariant(QTime(7, 8, 9, 500));
        QTest::newRow("bigint") << "big" << QVariant(qint64(1) << 40) << QVariant(qint64(1) << 40);
        QTest::newRow("double") << "dbl" << QVariant(0.1) << QVariant(0.1);
        QTest::newRow("boolean") << "bo" << QVariant(true) << QVariant(true);
        QTest::newRow("blob") << "b" << QVariant(gross) << QVariant(gross);
        QTest::newRow("blob leer") << "b" << QVariant(QByteArray("")) << QVariant(QByteArray(""));
        QTest::newRow("textblob") << "bt" << QVariant(QStringLiteral("Übung ✓")) << QVariant(QStringLiteral("Übung ✓"));
        QTest::newRow("blob null") << "b" << QVariant(QMetaType(QMetaType::QByteArray)) << QVariant();
    }
    void typen()
    {
        QFETCH(QString, spalte);
        QFETCH(QVariant, ein);
        QFETCH(QVariant, aus);
        FbTransaktion tr(haupt);
        FbAnweisung q(tr);
        QVERIFY2(q.prepare(QStringLiteral("insert into fb_test (id, %1) values (1, ?)").arg(spalte)), qPrintable(q.fehler()));
        q.addBindValue(ein);
        QVERIFY2(q.exec(), qPrintable(q.fehler()));
        FbAnweisung s(tr);
        QVERIFY2(s.prepare(QStringLiteral("select %1 from fb_test where id=?").arg(spalte)), qPrintable(s.fehler()));
        s.addBindValue(1);
        QVERIFY2(s.exec(), qPrintable(s.fehler()));
        QVERIFY(s.next());
        // The select must give exactly one row: the one written above.
        const QVariant gelesen = s.value(0);
        QVERIFY(!s.next());
        QVERIFY(tr.commit());
        // NULL is checked both through FbAnweisung and through the Qt driver after the commit.
        if (!aus.isValid()) {
            QVERIFY(gelesen.isNull());
            QVERIFY(wert(QStringLiteral("select %1 from fb_test where id=1").arg(spalte)).isNull());
            return;
        }
        QCOMPARE(gelesen, aus);
        // The Qt driver reads what was written.
        const QVariant qt = wert(QStringLiteral("select %1 from fb_test where id=1").arg(spalte));
        // For these types only the converted values are compared, so the Qt driver's variant need
        // not carry the same type as "aus".
        if (aus.typeId() == QMetaType::QDateTime)
            QCOMPARE(qt.toDateTime(), aus.toDateTime());
        else if (aus.typeId() == QMetaType::Double)
            QCOMPARE(qt.toDouble(), aus.toDouble());
        else if (aus.typeId() == QMetaType::QString)
            QCOMPARE(qt.toString(), aus.toString());
        else
            QCOMPARE(qt, aus);
    }

    // Selects run again before all rows were read, RETURNING gives its row.
    void abfragen()
    {
        FbTransaktion tr(haupt);
        FbAnweisung neu(tr);
        QVERIFY2(neu.prepare(QStringLiteral("insert into fb_test (id, txt) values (next value for fb_test_seq, ?) "
                                            "returning id")),
                 qPrintable(neu.fehler()));
        QList<int> ids;
        for (int i = 0; i < 5; ++i) {
            neu.addBindValue(QStringLiteral("r%1").arg(i));
            QVERIFY2(neu.exec(), qPrintable(neu.fehler()));
            // Each run of the RETURNING insert yields exactly one row holding the new id.
            QVERIFY(neu.next());
            ids << neu.value(0).toInt();
            QVERIFY(!neu.next());
        }
        QCOMPARE(ids.size(), 5);
        // Five inserts in one transaction take consecutive sequence values, so the last id is the
        // first plus 4.
        QCOMPARE(ids.last() - ids.first(), 4);

        FbAnweisung s(tr);
        QVERIFY(s.prepare(QStringLiteral("select id, txt from fb_test where id >= :Ab order by id")));
        // Each round binds a different lower bound and reads only the first row, which must be the
        // row with that id.
        for (int runde = 0; runde < 3; ++runde) {
            s.bindValue(QStringLiteral(":Ab"), ids.at(runde));
            QVERIFY2(s.exec(), qPrintable(s.fehler()));
            QVERIFY(s.next()); // the rest stays unread: the next run closes the cursor
            QCOMPARE(s.value(0).toInt(), ids.at(runde));
            QCOMPARE(s.value(1).toString(), QStringLiteral("r%1").arg(runde));
        }
        // From the first id, all five rows inserted above come back; init emptied the table, so no
        // others exist.
        s.bindValue(QStringLiteral(":Ab"), ids.first());
        QVERIFY(s.exec());
        int zeilen = 0;
        while (s.next())
            ++zeilen;
        QCOMPARE(zeilen, 5);
        // Reading past the last row is not an error.
        QVERIFY(s.fehler().isEmpty());
        // Quotes and comments keep their colons and question marks.
        FbAnweisung t(tr);
        // Only :Eins is a parameter. The quoted ':x?', the block comment and the line comment up
        // to the newline pass to the engine unchanged.
        QVERIFY2(t.prepare(QStringLiteral("select ':x?' /* :y ? */ from rdb$database where 1 = :Eins -- :z ?\n")),
                 qPrintable(t.fehler()));
        t.bindValue(QStringLiteral(":Eins"), 1);
        QVERIFY(t.exec());
        QVERIFY(t.next());
        QCOMPARE(t.value(0).toString().trimmed(), QStringLiteral(":x?"));
    }

    // A refused row leaves the statement usable; nothing stays without the
    // commit; the user reads a German reason, the log the engine's text.
    void fehler()
    {
        QStringList englisch;
        // Collects the engine's texts handed to the log; the guard below clears the log again at
        // every exit, including an early return from a failed QVERIFY.
        DbError::setLog([&englisch](const QString &t) { englisch << t; });
        auto zurueck = qScopeGuard([] { DbError::setLog({}); });
        {
            FbTransaktion tr(haupt);
            FbAnweisung q(tr);
            QVERIFY(q.prepare(QStringLiteral("insert into fb_test (id, txt) values (?, ?)")));
            q.addBindValue(1);
            q.addBindValue(QStringLiteral("a"));
            QVERIFY(q.exec());
            // A second row with id 1 breaks the primary key.
            q.addBindValue(1);
            q.addBindValue(QStringLiteral("b"));
            QVERIFY(!q.exec());
            // The user reads a German reason; the engine's English goes to the log.
            QCOMPARE(q.fehler(), QStringLiteral("Ein Datensatz mit diesem Schlüssel ist schon vorhanden."));
            QVERIFY2(englisch.join(QLatin1Char('\n')).contains(QLatin1String("PRIMARY or UNIQUE KEY")),
                     qPrintable(englisch.join(QLatin1Char('\n'))));
            // A NULL id is refused because the column is not null.
            q.addBindValue(QVariant(QMetaType(QMetaType::Int)));
            q.addBindValue(QStringLiteral("c"));
            QVERIFY(!q.exec());
            QVERIFY(!q.fehler().isEmpty());
            // After two refused runs, the same prepared statement still inserts.
            q.addBindValue(2);
            q.addBindValue(QStringLiteral("d"));
            QVERIFY2(q.exec(), qPrintable(q.fehler()));
            QVERIFY(q.fehler().isEmpty());
            QCOMPARE(wert(QStringLiteral("select count(*) from fb_test")).toInt(), 0); // not yet committed
            FbAnweisung falsch(tr);
            QVERIFY(!falsch.prepare(QStringLiteral("select nichts from keine_tabelle")));
            QVERIFY(!falsch.fehler().isEmpty());
            // The last log entry is the engine's text for the failed prepare and names the table
            // in upper case.
            QVERIFY(englisch.last().contains(QLatin1String("KEINE_TABELLE")));
            // A statement whose prepare failed cannot run.
            QVERIFY(!falsch.exec());
        } // rolled back
        QCOMPARE(wert(QStringLiteral("select count(*) from fb_test")).toInt(), 0);

        // Not inside a transaction of the driver: it could wait for that one's locks.
        QVERIFY(haupt.transaction());
        // This row lies in the driver's own transaction, which is still open while the
        // FbTransaktion below is tried.
        VarnoTest::exec(haupt, QStringLiteral("insert into fb_test (id) values (5)"));
        {
            FbTransaktion tr(haupt);
            QVERIFY(!tr.active());
            QCOMPARE(tr.fehler(), QStringLiteral("Auf der Verbindung läuft noch eine andere Transaktion."));
        }
        // The rollback ends the driver's transaction and drops row 5, so the next FbTransaktion
        // can start.
        QVERIFY(haupt.rollback());
        {
            FbTransaktion tr(haupt);
            QVERIFY2(tr.active(), qPrintable(tr.fehler()));
        }

        // Added but never opened, so it has no attachment.
        QSqlDatabase zu = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("zu"));
        {
            FbTransaktion tr(zu);
            QVERIFY(!tr.active());
            QCOMPARE(tr.fehler(), QStringLiteral("Die Datenbank ist nicht bereit."));
            // On a transaction that never started, prepare, exec and commit all fail.
            FbAnweisung q(tr);
            QVERIFY(!q.prepare(QStringLiteral("select 1 from rdb$database")));
            QVERIFY(!q.exec());
            QVERIFY(!tr.commit());
        }
        // The handle is dropped first; Qt's removeDatabase warns while a QSqlDatabase for the name
        // is still in use.
        zu = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("zu"));
    }

    // The entry database is a dialect 1 file: its dates hold a time as well.
    void dialektEins()
    {
        FbTransaktion tr(meldung);
        QVERIFY2(tr.active(), qPrintable(tr.fehler()));
        FbAnweisung q(tr);
        QVERIFY2(q.prepare(QStringLiteral("insert into datenaustausch(datum,version) values(:Datum,:Version)")),
                 qPrintable(q.fehler()));
        // A QDate goes into a dialect 1 date column, which also holds a time; the read below takes
        // only its date part.
        q.bindValue(QStringLiteral(":Datum"), QDate(2030, 5, 17));
        q.bindValue(QStringLiteral(":Version"), QStringLiteral("XML"));
        QVERIFY2(q.exec(), qPrintable(q.fehler()));
        QVERIFY(tr.commit());
        const QVariant d = VarnoTest::scalar(meldung, QStringLiteral("select max(datum) from datenaustausch where version='XML'"));
        QCOMPARE(d.toDate(), QDate(2030, 5, 17));
    }
};

VARNO_TEST_MAIN(TestFbAnweisung)
#include "tst_fbanweisung.moc"
