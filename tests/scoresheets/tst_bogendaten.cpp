// The data unit of the score-sheet editor on a real embedded database, without
// a window: a refused statement comes back as one German reason and leaves
// nothing written and no transaction open; a new sheet's key comes from the
// insert; a change writes only its columns and only while they are stored as
// loaded.
#include "datenunittest.h"
#include "varnotest.h"

#include "core/varnodatmodib.h"
#include "platform/dbbind.h"
#include "scoresheets/bogendaten.h"

#include <QDir>
#include <QSqlQuery>
#include <functional>

namespace {
// Every trigger case puts this first in its fault list, ahead of the trigger that raises e_probe.
// fehlerUndTransaktion then checks the German reason for "Probe verweigert" whenever this entry is
// present.
const QString Raise = VarnoTest::ProbeAusnahme;

// A person on sheet 500 ("Bogen", ort "Alt", two exercises), and sheet 502
// ("Leer") without exercises, athletes or place.
void befuellen(QSqlDatabase db)
{
    // The person gets the explicit key 800 so that neuerSchluessel can look for the copied athlete
    // row by person_id=800.
    VarnoTest::exec(db, QStringLiteral("insert into person (person_id, name, vorname, geschlecht, istsportler, istwettbewerb, "
                                       "istveranstalter) values (800, 'Eins', 'A', 0, '1', '0', '0')"));
    // Both sheets belong to discipline 900, and neu() binds its Disziplin field to the same key.
    VarnoTest::exec(db, QStringLiteral("insert into disziplin (diszi_id, text, uebzahl, uebziffer, lebensjahre, sportlerzahl, "
                                       "geschlecht) values (900, 'Probe', 30, '1', 12, 1, 0)"));
    // Sheet 500's ort 'Alt' and aufgestellt '9,00' are the fourth and fifth parts of Vorher. Its
    // bild stays null, which Zustand's last part counts as 1.
    VarnoTest::exec(db, QStringLiteral("insert into wertungsbogen (webo_id, weboname, diszi_id, geschlecht, aktuell, ort, "
                                       "meldename, aufgestellt) values (500, 'Bogen', 900, 0, '1', 'Alt', 'M', '9,00')"));
    // "first 2" takes the two lowest exercise keys of the catalogue, both at position 1. This
    // gives the 2 in Vorher's second part and the two rows a copy must carry.
    VarnoTest::exec(db, QStringLiteral("insert into webo_uebung (webo_id, uebung_id, reihenfolge) "
                                       "select first 2 500, uebung_id, 1 from uebung order by uebung_id"));
    // This is the only athlete row, so Vorher's third part is 1; its stamm 'ja' must reappear on a
    // copy.
    VarnoTest::exec(db, QStringLiteral("insert into webo_person (webo_id, person_id, stamm) values (500, 800, 'ja')"));
    // Sheet 502 leaves ort and meldename null. It is the second row of Vorher's first count, and
    // the null cases of nurGeaendertes run on it.
    VarnoTest::exec(db, QStringLiteral("insert into wertungsbogen (webo_id, weboname, diszi_id, geschlecht, aktuell) "
                                       "values (502, 'Leer', 900, 0, '1')"));
}

// Each call builds the same full field map for a new sheet of discipline 900 and gender 0. Empty
// fields go in as empty strings, as DbBind wrappers of empty values, or as typed nulls (kein).
// Callers choose only the name, which lets a new row share its name with another.
QVariantMap neu(const QString &name)
{
    // This is a null typed as a string, not an invalid QVariant, so the binding sees a column type
    // even without a value.
    const QVariant kein = DbBind::nullOf(QMetaType::QString);
    return {{QStringLiteral("Webo"), name},
            {QStringLiteral("Disziplin"), DbBind::key(QStringLiteral("900"))},
            {QStringLiteral("Geschlecht"), DbBind::key(QStringLiteral("0"))},
            {QStringLiteral("Aktuell"), QStringLiteral("1")},
            {QStringLiteral("Jahr"), DbBind::date(QDate(2026, 1, 1))},
            {QStringLiteral("Meldename"), QStringLiteral("M")},
            {QStringLiteral("Mannschaft"), QString()},
            {QStringLiteral("Aufgestellt"), QStringLiteral("0,00")},
            {QStringLiteral("Bestl"), QString()},
            {QStringLiteral("Datum"), DbBind::date(QString())},
            {QStringLiteral("Ort"), QStringLiteral("Ort")},
            {QStringLiteral("Musiktitel"), QString()},
            {QStringLiteral("Musikzeichen"), DbBind::key(QString())},
            {QStringLiteral("Sportgemeinschaft"), QString()},
            {QStringLiteral("email"), QString()},
            {QStringLiteral("IstSportgemeinschaft"), kein},
            {QStringLiteral("Anmeldung"), kein},
            {QStringLiteral("Bezirk"), kein},
            {QStringLiteral("Vereinsportgemeinschaft"), QString()}};
}

// The copy of sheet 500: its exercises as stored.
Bogendaten::Kopie kopieVon500(QSqlDatabase db)
{
    // quelle names the sheet being copied. uebungen holds pairs of exercise key and position, read
    // straight from the table in whatever order the engine returns them.
    Bogendaten::Kopie k;
    k.quelle = QStringLiteral("500");
    QSqlQuery q(db);
    q.exec(QStringLiteral("select uebung_id, reihenfolge from webo_uebung where webo_id=500"));
    while (q.next())
        k.uebungen.append({q.value(0), q.value(1).toInt()});
    return k;
}

// The three lists run index by index: the column names, the values to write, and the values as
// loaded. The loaded value is what the stored row must still hold for the write to happen.
Bogendaten::Aenderung ort(const QVariant &neuerOrt, const QVariant &alterOrt)
{
    return {{QStringLiteral("ort")}, {neuerOrt}, {alterOrt}};
}

// One refused save: the fault, the call, and a state that must hold afterwards.
struct Fall
{
    // These DDL statements run in list order on the test's database just before the call.
    QStringList stoerung;
    // Each call takes the connection, so one case can run against every fresh database init()
    // makes.
    std::function<Bogendaten::Ausgang(QSqlDatabase)> aufruf;
    // This single-row query is run before the fault and after the refused call.
    QString nachher;
    // This is the text nachher must give both times.
    QString erwartet;
};

// Six figures joined by '/': the number of sheets, exercise rows and athlete rows, then sheet
// 500's ort and aufgestellt, then 1 while 500's bild is still null. A row, value or picture left
// behind by a refused save changes at least one figure. Selecting from rdb$database makes the
// query return exactly one row.
const QString Zustand = QStringLiteral(
    "select (select count(*) from wertungsbogen) || '/' || (select count(*) from webo_uebung) || '/' || "
    "(select count(*) from webo_person) || '/' || (select ort from wertungsbogen where webo_id=500) || '/' || "
    "(select aufgestellt from wertungsbogen where webo_id=500) || '/' || "
    "(select count(*) from wertungsbogen where webo_id=500 and bild is null) from rdb$database");
// The state right after befuellen: 2 sheets, 2 exercise rows, 1 athlete, 'Alt', '9,00' and no
// picture.
const QString Vorher = QStringLiteral("2/2/1/Alt/9,00/1");
}

class TestBogendaten : public QObject
{
    Q_OBJECT

    QSqlDatabase m_db;
    // This is the file of the current test's database. nurGeaendertes opens a second connection to
    // it to play another user.
    QString m_pfad;
    // The number is raised in each init(), so every test and data row gets its own connection name
    // and file.
    int m_nr = 0;
    // The cases are keyed by name; the keys become the data rows of fehlerUndTransaktion.
    QMap<QString, Fall> m_faelle;

private slots:
    // The cases are collected once. Each one pairs a planted fault with a save that must then fail
    // as a whole.
    void initTestCase()
    {
        auto fall = [this](const QString &n, Fall f) { m_faelle.insert(n, std::move(f)); };
        // The insert of the sheet row is refused, so nothing else has happened yet.
        fall(QStringLiteral("einfuegen: trigger"),
             {{Raise, QStringLiteral("create trigger probe for wertungsbogen before insert as begin exception e_probe; end")},
              [](QSqlDatabase db) { return Bogendaten::Einfuegen(db, neu(QStringLiteral("Neu")), {}, nullptr); },
              Zustand, Vorher});
        // The sheet row goes in first, then the copied exercises are refused. The sheet count in
        // Zustand must still read 2.
        fall(QStringLiteral("kopie: uebung scheitert"),
             {{Raise, QStringLiteral("create trigger probe for webo_uebung before insert as begin exception e_probe; end")},
              [](QSqlDatabase db) {
                  const Bogendaten::Kopie k = kopieVon500(db);
                  return Bogendaten::Einfuegen(db, neu(QStringLiteral("Neu")), {}, &k);
              },
              Zustand, Vorher});
        // The sheet and its exercises are written before the athletes are refused. Both must be
        // gone again: Zustand still shows 2 sheets and 2 exercise rows.
        fall(QStringLiteral("kopie: sportler scheitern"),
             {{Raise, QStringLiteral("create trigger probe for webo_person before insert as begin exception e_probe; end")},
              [](QSqlDatabase db) {
                  const Bogendaten::Kopie k = kopieVon500(db);
                  return Bogendaten::Einfuegen(db, neu(QStringLiteral("Neu")), {}, &k);
              },
              Zustand, Vorher});
        // The trigger fires only on an update that changes bild, so the plain insert passes. The
        // case fails only if the picture reaches the new row through an update, which must then be
        // undone along with the row.
        fall(QStringLiteral("einfuegen: bild scheitert"),
             {{Raise, QStringLiteral("create trigger probe for wertungsbogen before update as begin "
                                     "if (new.bild is distinct from old.bild) then exception e_probe; end")},
              [](QSqlDatabase db) {
                  Bogendaten::Medien m;
                  m.bild = true;
                  m.bildDaten = QByteArray("\xff\xd8 bild", 7);
                  return Bogendaten::Einfuegen(db, neu(QStringLiteral("Neu")), m, nullptr);
              },
              Zustand, Vorher});
        // There is no database fault here, so no "Probe verweigert" is expected. The unreadable
        // music must still stop the save with a reason and no new sheet.
        fall(QStringLiteral("einfuegen: musik nicht lesbar"),
             {{},
              [](QSqlDatabase db) {
                  Bogendaten::Medien m;
                  m.musik = true;
                  m.musikDatei = VarnoTest::scratchDir(); // a folder: exists, cannot be read as a file
                  return Bogendaten::Einfuegen(db, neu(QStringLiteral("Neu")), m, nullptr);
              },
              Zustand, Vorher});
        // The update of sheet 500 is refused, so ort must stay 'Alt'.
        fall(QStringLiteral("aendern: trigger"),
             {{Raise, QStringLiteral("create trigger probe for wertungsbogen before update as begin exception e_probe; end")},
              [](QSqlDatabase db) { return Bogendaten::Aendern(db, QStringLiteral("500"), ort(QStringLiteral("Neu"), QStringLiteral("Alt")), false, {}); },
              Zustand, Vorher});
        // The second column does not exist, so the engine rejects the statement itself rather than
        // a trigger. The reason comes from the engine's error.
        fall(QStringLiteral("aendern: spalte fehlt"),
             {{},
              [](QSqlDatabase db) {
                  return Bogendaten::Aendern(db, QStringLiteral("500"),
                                             {{QStringLiteral("ort"), QStringLiteral("gibtsnicht")},
                                              {QStringLiteral("Neu"), QStringLiteral("x")},
                                              {QStringLiteral("Alt"), QStringLiteral("x")}},
                                             false, {});
              },
              Zustand, Vorher});
        // With true as the fourth argument, the change also reaches the sheet's exercise rows.
        // There the delete is refused, and the ort change must not survive either.
        fall(QStringLiteral("aendern: uebungen loeschen scheitert"),
             {{Raise, QStringLiteral("create trigger probe for webo_uebung before delete as begin exception e_probe; end")},
              [](QSqlDatabase db) { return Bogendaten::Aendern(db, QStringLiteral("500"), ort(QStringLiteral("Neu"), QStringLiteral("Alt")), true, {}); },
              Zustand, Vorher});
        // By the time the picture update is refused, the exercise rows have already been handled.
        // Zustand's second figure must be back at 2, and ort at 'Alt'.
        fall(QStringLiteral("aendern: bild scheitert nach uebungen"),
             {{Raise, QStringLiteral("create trigger probe for wertungsbogen before update as begin "
                                     "if (new.bild is distinct from old.bild) then exception e_probe; end")},
              [](QSqlDatabase db) {
                  Bogendaten::Medien m;
                  m.bild = true;
                  m.bildDaten = QByteArray("\xff\xd8 bild", 7);
                  return Bogendaten::Aendern(db, QStringLiteral("500"), ort(QStringLiteral("Neu"), QStringLiteral("Alt")), true, m);
              },
              Zustand, Vorher});
    }

    // Every test function and data row starts on a fresh, freshly filled database. m_pfad follows
    // the same number so a second connection can reach that file.
    void init()
    {
        m_pfad = VarnoTest::scratchDir() + QStringLiteral("/bogen%1.gdb").arg(++m_nr);
        m_db = VarnoTest::hauptdatenbank(QStringLiteral("bogen%1").arg(m_nr), befuellen);
        QVERIFY(m_db.isOpen());
    }

    void cleanup() { VarnoTest::schliesse(m_db); }

    // A refused save says why in German, writes nothing and leaves no
    // transaction open.
    void fehlerUndTransaktion_data()
    {
        // One data row per case name, in the map's sorted key order.
        VarnoTest::faelleAlsZeilen(m_faelle.keys());
    }
    void fehlerUndTransaktion()
    {
        QFETCH(QString, fall);
        const Fall &f = m_faelle[fall];
        // This confirms the starting state, so a mismatch afterwards can only come from the
        // refused call.
        QCOMPARE(VarnoTest::scalar(m_db, f.nachher).toString(), f.erwartet);
        for (const QString &ddl : f.stoerung)
            VarnoTest::exec(m_db, ddl);
        const Bogendaten::Ausgang a = f.aufruf(m_db);
        // Both sides are cast to int because the enum is compared as plain numbers.
        QCOMPARE(int(a.art), int(Bogendaten::Ausgang::Fehler));
        QVERIFY(!a.grund.isEmpty());
        // A refused save hands back no sheet key.
        QVERIFY(a.webo.isEmpty());
        if (f.stoerung.contains(Raise))
            QVERIFY2(a.grund.contains(QStringLiteral("Probe verweigert")), qPrintable(a.grund));
        // If a transaction were still active the begin would fail. A successful begin counts as
        // proof that none was left open, and the rollback ends this probe transaction again.
        QVERIFY(m_db.transaction());
        m_db.rollback();
        QCOMPARE(VarnoTest::scalar(m_db, f.nachher).toString(), f.erwartet);
    }

    // The key is the inserted row's; a copy takes the exercises and athletes,
    // picture and music with it.
    void neuerSchluessel()
    {
        // A sheet of the same name saved by someone else does not confuse the key.
        VarnoTest::exec(m_db, QStringLiteral("insert into wertungsbogen (webo_id, weboname, diszi_id, geschlecht, aktuell) "
                                             "values (9000, 'Kopie', 900, 0, '1')"));
        // The file is numbered like the database so every run writes its own file.
        const QString musik = VarnoTest::scratchDir() + QStringLiteral("/musik%1.wav").arg(m_nr);
        {
            // The inner scope closes the file before Einfuegen reads it.
            QFile f(musik);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("RIFF musik");
        }
        Bogendaten::Medien m;
        m.bild = true;
        m.bildDaten = QByteArray("\xff\xd8 bild", 7);
        m.musik = true;
        m.musikDatei = musik;
        const Bogendaten::Kopie k = kopieVon500(m_db);
        // The new sheet gets the name "Kopie", the same as row 9000 inserted above.
        const Bogendaten::Ausgang a = Bogendaten::Einfuegen(m_db, neu(QStringLiteral("Kopie")), m, &k);
        QCOMPARE(int(a.art), int(Bogendaten::Ausgang::Gespeichert));
        QVERIFY(!a.webo.isEmpty());
        // The key returned is the inserted row's, not that of the other row found by name.
        QVERIFY(a.webo != QLatin1String("9000"));
        const QVariantList w{DbBind::key(a.webo)};
        QCOMPARE(VarnoTest::scalar(m_db, QStringLiteral("select weboname from wertungsbogen where webo_id=?"), w).toString(),
                 QStringLiteral("Kopie"));
        // Both exercise rows of sheet 500 came along.
        QCOMPARE(VarnoTest::scalar(m_db, QStringLiteral("select count(*) from webo_uebung where webo_id=?"), w).toInt(), 2);
        // The athlete came along with the same stamm value.
        QCOMPARE(VarnoTest::scalar(m_db, QStringLiteral("select count(*) from webo_person where webo_id=? and person_id=800 "
                                                        "and stamm='ja'"), w).toInt(), 1);
        QCOMPARE(VarnoTest::scalar(m_db, QStringLiteral("select bild from wertungsbogen where webo_id=?"), w).toByteArray(),
                 m.bildDaten);
        QCOMPARE(VarnoTest::scalar(m_db, QStringLiteral("select musik from wertungsbogen where webo_id=?"), w).toByteArray(),
                 QByteArray("RIFF musik"));
        QVERIFY(m_db.transaction());
        m_db.rollback();
        // What the look after a lost answer finds.
        const auto namen = Bogendaten::ZeilenMitName(m_db, QStringLiteral("Kopie"));
        QVERIFY(namen);
        QCOMPARE(namen.wert(), 2);
        // Of the two rows named Kopie this yields 9000, the row inserted directly, not the key
        // a.webo returned.
        const auto neuester = Bogendaten::NeuesterBogen(m_db, QStringLiteral("Kopie"));
        QVERIFY(neuester);
        QCOMPARE(neuester.wert(), QStringLiteral("9000"));
    }

    // A change writes only its columns and only while they are stored as
    // loaded: another user's change of the same column, or the sheet's
    // deletion, refuses it and leaves the row as the other left it.
    void nurGeaendertes_data()
    {
        // This is the sheet the change is written to: 500 or 502.
        QTest::addColumn<QString>("webo");
        QTest::addColumn<QString>("anderer");  // what another user committed first
        QTest::addColumn<QVariant>("alt");     // the place as loaded
        QTest::addColumn<int>("art");
        QTest::addColumn<QString>("danach");   // place/report name of the sheet; empty: it is gone
        // This typed string null stands for an ort that was null when loaded.
        const QVariant kein = DbBind::nullOf(QMetaType::QString);
        // The enum values are stored as int, matching the column type "art".
        const int gespeichert = Bogendaten::Ausgang::Gespeichert, konflikt = Bogendaten::Ausgang::Konflikt;
        // The stored ort still equals the loaded 'Alt', so 'Neu' is written and meldename keeps
        // its 'M'.
        QTest::newRow("unveraendert") << "500" << QString() << QVariant(QStringLiteral("Alt")) << gespeichert << "Neu/M";
        // The other user changed only meldename. The change of ort still goes through, and the
        // other's 'X' stays, because only ort is written.
        QTest::newRow("anderes feld geaendert")
            << "500" << "update wertungsbogen set meldename='X' where webo_id=500" << QVariant(QStringLiteral("Alt"))
            << gespeichert << "Neu/X";
        // The stored 'Fremd' no longer equals the loaded 'Alt', so the change is refused and the
        // row keeps the other user's value.
        QTest::newRow("gleiches feld geaendert")
            << "500" << "update wertungsbogen set ort='Fremd' where webo_id=500" << QVariant(QStringLiteral("Alt"))
            << konflikt << "Fremd/M";
        // Sheet 502's ort is null as loaded, and null must match null for the write to happen.
        // meldename is null, so coalesce leaves "Neu/".
        QTest::newRow("null wie geladen") << "502" << QString() << kein << gespeichert << "Neu/";
        QTest::newRow("null inzwischen gesetzt")
            << "502" << "update wertungsbogen set ort='Fremd' where webo_id=502" << kein << konflikt << "Fremd/";
        // The sheet is gone, so the change is a conflict. The read-back finds no row, and an empty
        // string is expected.
        QTest::newRow("geloescht") << "502" << "delete from wertungsbogen where webo_id=502" << kein << konflikt << QString();
        // This has the same data as the row above, but the data tag makes the test pass an empty
        // change. Even with nothing to write, a deleted sheet comes back as a conflict.
        QTest::newRow("geloescht, nichts zu schreiben")
            << "502" << "delete from wertungsbogen where webo_id=502" << kein << konflikt << QString();
        // An empty change on an existing sheet counts as saved and leaves "Alt/M". The alt column
        // is not used.
        QTest::newRow("nichts zu schreiben") << "500" << QString() << QVariant() << gespeichert << "Alt/M";
    }
    void nurGeaendertes()
    {
        QFETCH(QString, webo);
        QFETCH(QString, anderer);
        QFETCH(QVariant, alt);
        QFETCH(int, art);
        QFETCH(QString, danach);
        // The other user's statement runs on a connection of its own and is done before the change
        // under test starts.
        if (!anderer.isEmpty()) {
            QSqlDatabase b = VarnoTest::openEmbedded(m_pfad, QStringLiteral("anderer%1").arg(m_nr));
            QVERIFY(b.isOpen());
            VarnoTest::exec(b, anderer);
            // The handle is closed and released before removeDatabase, so no copy of the
            // connection is still in use when it is removed.
            b.close();
            b = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("anderer%1").arg(m_nr));
        }
        // The data tag, not a column, decides whether an empty change is passed.
        const Bogendaten::Aenderung aenderung =
            QByteArray(QTest::currentDataTag()).contains("nichts zu schreiben")
                ? Bogendaten::Aenderung()
                : ort(QStringLiteral("Neu"), alt);
        // false and empty media keep the exercise rows and media out of this test.
        const Bogendaten::Ausgang a = Bogendaten::Aendern(m_db, webo, aenderung, false, {});
        QCOMPARE(int(a.art), art);
        // A saved change returns the sheet's own key.
        if (art == Bogendaten::Ausgang::Gespeichert)
            QCOMPARE(a.webo, webo);
        // A successful begin shows the change left no transaction open.
        QVERIFY(m_db.transaction());
        m_db.rollback();
        // coalesce turns null ort or meldename into empty text. For a deleted sheet the scalar
        // finds no row and yields an empty string.
        QCOMPARE(VarnoTest::scalar(m_db, QStringLiteral("select coalesce(ort, '') || '/' || coalesce(meldename, '') "
                                                        "from wertungsbogen where webo_id=?"),
                                   {DbBind::key(webo)})
                     .toString(),
                 danach);
        // The look after a lost answer: the row as written, or as before.
        if (!aenderung.spalten.isEmpty() && !danach.isEmpty()) {
            // ZeilenWie counts this sheet's rows whose columns hold the given values. After a
            // save, the new values match once and the loaded ones no longer do. After a conflict,
            // neither matches: in "gleiches feld geaendert", Fremd differs from both Neu and Alt.
            const auto geschrieben = Bogendaten::ZeilenWie(m_db, webo, aenderung.spalten, aenderung.werte);
            const auto vorher = Bogendaten::ZeilenWie(m_db, webo, aenderung.spalten, aenderung.alt);
            QVERIFY(geschrieben && vorher);
            QCOMPARE(geschrieben.wert(), art == Bogendaten::Ausgang::Gespeichert ? 1 : 0);
            QCOMPARE(vorher.wert(), 0);
        }
    }

    // A read the engine refuses comes back as its error, with no transaction left open.
    void lesefehler_data()
    {
        // This holds the DDL that drops a column the chosen read needs.
        QTest::addColumn<QString>("stoerung");
        // This number selects the read in the lies switch.
        QTest::addColumn<int>("lesen");
        QTest::newRow("musikstart: spalte fehlt") << "alter table musikzeichen drop musikstart" << 0;
        QTest::newRow("uebungen: spalte fehlt") << "alter table uebung drop franzoesisch" << 1;
        QTest::newRow("neueres reglement: spalte fehlt") << "alter table uebung drop gueltigvon" << 2;
        QTest::newRow("abgelaufenes reglement: spalte fehlt") << "alter table uebung drop gueltigbis" << 3;
        // text is the column the disciplines are sorted by, so the read fails on its order clause.
        QTest::newRow("disziplinen: sortierspalte fehlt") << "alter table disziplin drop text" << 4;
    }
    void lesefehler()
    {
        QFETCH(QString, stoerung);
        QFETCH(int, lesen);
        const QString webo = QStringLiteral("500");
        const QDate jahr(2026, 1, 1);
        // Each call reads into a fresh list. The two reads that return a value are reduced to
        // their error.
        auto lies = [&]() -> DbFehler {
            VarnoListe l;
            switch (lesen) {
            case 0: return Bogendaten::OeffneMusikstart(&l, m_db);
            case 1: return Bogendaten::OeffneUebungen(&l, m_db, webo);
            case 2: return Bogendaten::UebungenNeuer(m_db, webo, jahr).fehler();
            case 3: return Bogendaten::UebungenAbgelaufen(m_db, webo, jahr).fehler();
            default: return Bogendaten::OeffneDisziplinen(&l, m_db);
            }
        };
        // The read must work before the fault, so the later error comes from the dropped column.
        QVERIFY(!lies().vorhanden());
        VarnoTest::exec(m_db, stoerung);
        const DbFehler e = lies();
        // An empty text is the pass; otherwise it says what was wrong and is printed.
        const QString verweigert = VarnoTest::pruefeVerweigerung(m_db, e, {stoerung});
        QVERIFY2(verweigert.isEmpty(), qPrintable(verweigert));
        QVERIFY(!e.code().isEmpty());
    }
};

VARNO_TEST_MAIN(TestBogendaten)
#include "tst_bogendaten.moc"
