// The main database as the installation creates it, on the embedded engine,
// and the same schema reached through the Firebird server on loopback.
#include "varnotest.h"

#include "platform/dbbind.h"
#include "platform/dbconnect.h"
#include "platform/settingsstore.h"
#include "platform/transaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

// Test object whose slots share one database file created in initTestCase; rows written by earlier
// slots stay in it, so every slot that adds a sheet gives it a name no other slot uses.
class TestSchema : public QObject
{
    Q_OBJECT
    QSqlDatabase db;
    // Location of the embedded database file, set once in initTestCase; serverMode creates its own
    // file in the same scratch directory.
    QString path;

    // Inserts a wertungsbogen row without a key and then finds the generated webo_id again by its
    // name, so the name passed in must not match any earlier row.
    QString newSheet(const QString &name)
    {
        VarnoTest::exec(db, QStringLiteral("insert into wertungsbogen (weboname, aktuell) values (?, '1')"), {name});
        return VarnoTest::scalar(db, QStringLiteral("select webo_id from wertungsbogen where weboname=?"), {name})
            .toString();
    }

private slots:
    // Builds the schema with the same routine the installation uses, then opens it on the embedded
    // engine under the connection name "schema"; the creator's error text becomes the failure
    // message.
    void initTestCase()
    {
        path = VarnoTest::scratchDir() + QStringLiteral("/schema.gdb");
        QString err;
        QVERIFY2(VarnoTest::createMainDatabase(path, &err), qPrintable(err));
        db = VarnoTest::openEmbedded(path, QStringLiteral("schema"));
        QVERIFY(db.isOpen());
    }

    // One data row per expected table, named after the table so a failure names the missing table.
    void everyTableExists_data()
    {
        QTest::addColumn<QString>("table");
        for (const char *t :
             {"softwareversion", "verein", "varnoeinstellungen", "optionen", "meldetext", "updateversion",
              "reportversion", "disziplinmeldung", "meldungen", "m_wertungsbogen", "m_webo_person", "m_webo_uebung",
              "uebung", "wertungsbogen", "webo_uebung", "webo_person", "person", "disziplin", "allgemein",
              "geschlecht", "nation", "lv", "musikzeichen", "meldeversion", "alteroben", "alterunten", "regelzweier",
              "schlussuebungen", "einzeln", "standdrehungen", "uebergaenge", "webo_training", "zusatzuebung", "start",
              "start_uebung"})
            QTest::newRow(t) << QString::fromLatin1(t);
    }
    void everyTableExists()
    {
        QFETCH(QString, table);
        // The table name is upper-cased before the lookup because the engine stores unquoted
        // identifiers in upper case and db.tables() reports them that way.
        QVERIFY2(db.tables().contains(table.toUpper()), qPrintable(table));
    }

    void seedRows()
    {
        // The stored version is trimmed before the compare so trailing padding blanks cannot make
        // it differ from VARNO_DB_VERSION.
        QCOMPARE(VarnoTest::scalar(db, QStringLiteral("select datenbank from softwareversion where application='varno'"))
                     .toString()
                     .trimmed(),
                 QStringLiteral(VARNO_DB_VERSION));
        QVERIFY(!VarnoTest::scalar(db, QStringLiteral("select nummer from verein where name='UEBUNGSVERSION'")).isNull());
        // The installation leaves exactly one row in optionen and exactly one in allgemein.
        QCOMPARE(VarnoTest::scalar(db, QStringLiteral("select count(*) from optionen")).toInt(), 1);
        QCOMPARE(VarnoTest::scalar(db, QStringLiteral("select count(*) from allgemein")).toInt(), 1);
        // The rule periods cover every year of the century.
        for (const char *d : {"01.01.2000", "31.12.2007", "01.01.2008", "13.12.2026", "31.12.2099"})
            QCOMPARE(VarnoTest::scalar(db, QStringLiteral("select count(*) from meldeversion where gueltigvon<=? and gueltigbis>=?"),
                                       {DbBind::date(QString::fromLatin1(d)), DbBind::date(QString::fromLatin1(d))})
                         .toInt(),
                     1);
        // Sample exercises say so.
        QCOMPARE(VarnoTest::scalar(db, QStringLiteral("select count(*) from uebung where deutsch not like '%Beispiel%'")).toInt(), 0);
        // More than ten sample exercises exist, and the check above requires each of them to carry
        // the marker.
        QVERIFY(VarnoTest::scalar(db, QStringLiteral("select count(*) from uebung")).toInt() > 10);
        // Genders for persons, with distinct first letters.
        QCOMPARE(VarnoTest::scalar(db, QStringLiteral("select count(*) from geschlecht where typ='0'")).toInt(), 2);
        // Collects the first character of every auspraegung; if two values shared a first letter,
        // the set would end up smaller than the number of rows read.
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("select auspraegung from geschlecht")));
        QSet<QChar> first;
        int n = 0;
        while (q.next()) {
            first.insert(q.value(0).toString().at(0));
            ++n;
        }
        QCOMPARE(first.size(), n);
    }

    // Keys come from the database: each row is inserted without an id and found again by its text;
    // the second sheet name contains a quote and a semicolon, which must go in as plain data
    // through the bound parameter.
    void insertWithoutKeyFindByName()
    {
        const QString a = newSheet(QStringLiteral("Anna Müller"));
        const QString b = newSheet(QStringLiteral("Ben O'Brien; drop"));
        QVERIFY(!a.isEmpty());
        QVERIFY(!b.isEmpty());
        // Two inserts must get two distinct generated keys.
        QVERIFY(a != b);
        VarnoTest::exec(db, QStringLiteral("insert into person (name, vorname) values (?, ?)"),
                        {QStringLiteral("Müller"), QStringLiteral("Anna")});
        QVERIFY(!VarnoTest::scalar(db, QStringLiteral("select person_id from person where name=? and vorname=?"),
                                   {QStringLiteral("Müller"), QStringLiteral("Anna")})
                     .isNull());
        // sportlerzahl and uebzahl get literal values, so only text is bound.
        VarnoTest::exec(db, QStringLiteral("insert into disziplin (text, sportlerzahl, uebzahl) values (?, 1, 30)"),
                        {QStringLiteral("Test-Disziplin")});
        QVERIFY(!VarnoTest::scalar(db, QStringLiteral("select diszi_id from disziplin where text=?"),
                                   {QStringLiteral("Test-Disziplin")})
                     .isNull());
    }

    // Only name and vorname are inserted, so vollname and vollname2 must be filled in by the
    // database, as the "surname, first name" and "first name surname" forms; both are trimmed
    // before the compare.
    void computedNames()
    {
        VarnoTest::exec(db, QStringLiteral("insert into person (name, vorname) values (?, ?)"),
                        {QStringLiteral("Schäfer"), QStringLiteral("Jörg")});
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("select vollname, vollname2 from person where name='Schäfer'")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString().trimmed(), QStringLiteral("Schäfer, Jörg"));
        QCOMPARE(q.value(1).toString().trimmed(), QStringLiteral("Jörg Schäfer"));
    }

    // Dates are day.month.year text; a day of 13 cannot be read as a month, so a swapped parse
    // would show up, and the empty string must be stored as NULL.
    void dateRoundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("ordinary") << "05.03.2024";
        QTest::newRow("day above twelve") << "13.12.2026";
        QTest::newRow("open end") << "31.12.2099";
        QTest::newRow("empty is NULL") << "";
    }
    void dateRoundTrip()
    {
        QFETCH(QString, text);
        // The sheet name gets a hash of the row's text appended, because newSheet finds the key by
        // name and each data row needs its own sheet.
        const QString id = newSheet(QStringLiteral("Datum ") + QString::number(qHash(text)));
        VarnoTest::exec(db, QStringLiteral("update wertungsbogen set jahr=?, datum=? where webo_id=?"),
                        {DbBind::date(text), DbBind::date(text), DbBind::key(id)});
        QSqlQuery q(db);
        // The day and month are also extracted on the server, which checks how the engine itself
        // read the date and not only what the client reads back.
        q.prepare(QStringLiteral("select jahr, datum, extract(day from jahr), extract(month from jahr) from wertungsbogen where webo_id=?"));
        q.addBindValue(DbBind::key(id));
        QVERIFY(q.exec() && q.next());
        // A NULL column must come back exactly for the empty input.
        QCOMPARE(q.value(0).isNull(), text.isEmpty());
        // dateText is expected to turn the stored value back into the same text, including NULL
        // into an empty string.
        QCOMPARE(DbBind::dateText(q.value(0)), text);
        QCOMPARE(DbBind::dateText(q.value(1)), text);
        if (!text.isEmpty()) {
            const QDate d = DbBind::parseDate(text);
            // For "13.12.2026" the server must report day 13 and month 12.
            QCOMPARE(q.value(2).toInt(), d.day());
            QCOMPARE(q.value(3).toInt(), d.month());
            // Compared as a date in SQL: the sheet lies in exactly one rule period.
            QCOMPARE(VarnoTest::scalar(db, QStringLiteral("select count(*) from meldeversion where gueltigvon<=? and gueltigbis>=?"),
                                       {DbBind::date(text), DbBind::date(text)})
                         .toInt(),
                     1);
        }
    }

    // The driver takes a date given as text without complaint; the binders never do that.
    void textDateTrapAvoided()
    {
        // Fresh sheet that only this slot uses.
        const QString id = newSheet(QStringLiteral("Falle"));
        const QVariant bound = DbBind::date(QStringLiteral("05.03.2024"));
        // The binder has to hand the driver a QDate-typed value for the text "05.03.2024", not the
        // string itself.
        QCOMPARE(bound.metaType().id(), int(QMetaType::QDate));
        VarnoTest::exec(db, QStringLiteral("update wertungsbogen set jahr=? where webo_id=?"), {bound, DbBind::key(id)});
        // Reading it back as QDate(2024, 3, 5) shows the first field was taken as the day.
        QCOMPARE(VarnoTest::scalar(db, QStringLiteral("select jahr from wertungsbogen where webo_id=?"), {DbBind::key(id)}).toDate(),
                 QDate(2024, 3, 5));
    }

    // Both blob columns must return the exact bytes that were written.
    void blobBytesUnchanged()
    {
        const QString id = newSheet(QStringLiteral("Bild"));
        QByteArray bytes;
        // Because 37 is odd, (i*37+11)&0xff runs through all 256 byte values in every block of 256
        // steps; for example i=0 gives 11 and i=1 gives 48, and 70000 bytes is more than a single
        // small buffer.
        for (int i = 0; i < 70000; ++i)
            bytes.append(char((i * 37 + 11) & 0xff));
        // Six fixed bytes, two of them zero, are put in front, so zero bytes near the start must
        // also survive the round trip.
        bytes.prepend(QByteArray("\xFF\xD8\xFF\xE0\x00\x00", 6));
        VarnoTest::exec(db, QStringLiteral("update wertungsbogen set bild=?, musik=? where webo_id=?"),
                        {bytes, bytes, DbBind::key(id)});
        QCOMPARE(VarnoTest::scalar(db, QStringLiteral("select bild from wertungsbogen where webo_id=?"), {DbBind::key(id)}).toByteArray(), bytes);
        QCOMPARE(VarnoTest::scalar(db, QStringLiteral("select musik from wertungsbogen where webo_id=?"), {DbBind::key(id)}).toByteArray(), bytes);
    }

    // Two webo_uebung rows swap their reihenfolge values inside one committed transaction.
    void swapPositions()
    {
        const QString id = newSheet(QStringLiteral("Tausch"));
        // Both rows point to the same exercise, so only reihenfolge tells them apart.
        const QString u = VarnoTest::scalar(db, QStringLiteral("select first 1 uebung_id from uebung")).toString();
        VarnoTest::exec(db, QStringLiteral("insert into webo_uebung (webo_id, uebung_id, reihenfolge) values (?, ?, 1)"), {DbBind::key(id), DbBind::key(u)});
        VarnoTest::exec(db, QStringLiteral("insert into webo_uebung (webo_id, uebung_id, reihenfolge) values (?, ?, 2)"), {DbBind::key(id), DbBind::key(u)});
        const QString first = VarnoTest::scalar(db, QStringLiteral("select webo_uebung_id from webo_uebung where webo_id=? and reihenfolge=1"), {DbBind::key(id)}).toString();
        const QString second = VarnoTest::scalar(db, QStringLiteral("select webo_uebung_id from webo_uebung where webo_id=? and reihenfolge=2"), {DbBind::key(id)}).toString();
        {
            // Between the two updates both rows briefly hold reihenfolge 2; the commit must still
            // succeed.
            TransactionGuard tr(db);
            VarnoTest::exec(db, QStringLiteral("update webo_uebung set reihenfolge=2 where webo_uebung_id=?"), {DbBind::key(first)});
            VarnoTest::exec(db, QStringLiteral("update webo_uebung set reihenfolge=1 where webo_uebung_id=?"), {DbBind::key(second)});
            QVERIFY(tr.commit());
        }
        // After the swap the row that was second holds position 1.
        QCOMPARE(VarnoTest::scalar(db, QStringLiteral("select webo_uebung_id from webo_uebung where webo_id=? and reihenfolge=1"), {DbBind::key(id)}).toString(), second);
    }

    // A guard that is destroyed without a commit must undo the work done under it.
    void rolledBackGuardKeepsRows()
    {
        const QString id = newSheet(QStringLiteral("Bleibt"));
        {
            TransactionGuard tr(db);
            // The guard leaves scope right after the delete without commit, so the delete has to
            // be rolled back.
            VarnoTest::exec(db, QStringLiteral("delete from wertungsbogen where webo_id=?"), {DbBind::key(id)});
        }
        // The sheet is still there, one row.
        QCOMPARE(VarnoTest::scalar(db, QStringLiteral("select count(*) from wertungsbogen where webo_id=?"), {DbBind::key(id)}).toInt(), 1);
    }

    // Runs only when the test run provides a server address as "host:port".
    void serverMode()
    {
        const QString server = VarnoTest::serverAddress();
        if (server.isEmpty())
            QSKIP("no Firebird server started for this run (test.sh starts one)");
        const QString file = VarnoTest::scratchDir() + QStringLiteral("/server.gdb");
        QString err;
        QVERIFY2(VarnoTest::createMainDatabase(file, &err), qPrintable(err));
        // Splits "host:port" on the colon; the host is field 0 and the port is field 1.
        const QString host = server.section(QLatin1Char(':'), 0, 0);
        const QString port = server.section(QLatin1Char(':'), 1, 1);
        // Port 3050 is passed as the bare host and any other port as "host/port"; in the default
        // case the built target must be "host:file".
        const QString target = DbConnect::target(QStringLiteral("1"), port == QLatin1String("3050") ? host : host + QLatin1Char('/') + port, file);
        QCOMPARE(target, host + QLatin1Char(':') + file);
        // Separate connection name, so the embedded "schema" connection stays open and unaffected.
        QSqlDatabase remote = DbConnect::connection(QStringLiteral("server"));
        QVERIFY2(DbConnect::open(remote, target, &err), qPrintable(err));
        QSqlQuery q(remote);
        QVERIFY(q.exec(QStringLiteral("select datenbank from softwareversion where application='varno'")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString().trimmed(), QStringLiteral(VARNO_DB_VERSION));
        remote.close();
        // A wrong password is refused by the server.
        SettingsStore::setValue(QStringLiteral("DBPasswort"), QStringLiteral("z"));
        QVERIFY(!DbConnect::open(remote, target, &err));
        // Clears the password again so later slots do not inherit it; if the QVERIFY above fails,
        // it returns first and this line does not run.
        SettingsStore::setValue(QStringLiteral("DBPasswort"), QString());
    }
};

// Supplies main() for this test class.
VARNO_TEST_MAIN(TestSchema)
#include "tst_schema.moc"
