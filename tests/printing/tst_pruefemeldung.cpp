// The selection check without the form: head checks, the checks of one sheet
// over a small fixture, the walk that stops at the first fault, the marks
// written all or nothing, and the entry-form data.
#include "varnotest.h"

#include "core/varnodatmodib.h"
#include "platform/dbbind.h"
#include "platform/seams.h"
#include "printing/meldungpruefung.h"
#include "printing/vndrucken.h"

#include <QSqlQuery>

using namespace MeldungPruefung;

// All slots share one database that initTestCase fills once. Each slot that later reads the
// geprueft column first sets that column with an update, so its result does not hang on what
// earlier slots wrote.
class TestPruefeMeldung : public QObject
{
    Q_OBJECT
    TDMVarnoIB *dm = nullptr;
    // Installed before the data module is created and removed in cleanupTestCase, with its clock
    // fixed in initTestCase at 15 June 2030, 10:00.
    RecordingSeams seams;
    // Key of the 'Test 2er' discipline with sportlerzahl 2; every sheet made by bogen belongs to
    // it, so each sheet needs two stamm athletes to pass.
    QString diszi;
    QSqlDatabase db() { return DMVarnoIB->IBDBVarno(); }

    // One-value query with bound parameters through VarnoTest::scalar; used for keys and for
    // reading single columns back.
    QVariant id(const QString &sql, const QVariantList &p) { return VarnoTest::scalar(db(), sql, p); }

    // Inserts an exercise valid from von to bis and returns its key by looking it up by nr, so
    // each nr used here must be unique.
    QString uebung(const QString &nr, const QString &von, const QString &bis)
    {
        VarnoTest::exec(db(),
                        QStringLiteral("insert into uebung (nr, deutsch, punkte, pkt, uebziffer, gueltigvon, gueltigbis) "
                                       "values (?, 'Test', '1,0', 1.0, '9', ?, ?)"),
                        {nr, DbBind::date(von), DbBind::date(bis)});
        // The key comes from a second query on nr, because the insert itself returns nothing here.
        return id(QStringLiteral("select uebung_id from uebung where nr=?"), {nr}).toString();
    }
    // Inserts a current sheet ('1') of the test discipline, unchecked ('0'), then links the given
    // exercises with reihenfolge 1, 2, … in list order.
    QString bogen(const QString &name, const QString &jahr, const QStringList &uebungen,
                  const QString &meldename = {}, const QString &aufgestellt = QStringLiteral("10,00"))
    {
        VarnoTest::exec(db(),
                        QStringLiteral("insert into wertungsbogen (weboname, aktuell, diszi_id, jahr, geschlecht, "
                                       "meldename, aufgestellt, geprueft) values (?, '1', ?, ?, "
                                       "(select min(geschlecht_id) from geschlecht), ?, ?, '0')"),
                        {name, DbBind::key(diszi), DbBind::date(jahr), meldename, aufgestellt});
        // max picks a single key even when a name repeats, as "Zwilling" does in meldebogen, where
        // the two calls are told apart by their returned keys.
        const QString webo = id(QStringLiteral("select max(webo_id) from wertungsbogen where weboname=?"), {name})
                                 .toString();
        int pos = 1;
        for (const QString &u : uebungen)
            VarnoTest::exec(db(),
                            QStringLiteral("insert into webo_uebung (webo_id, uebung_id, reihenfolge) values (?, ?, ?)"),
                            {DbBind::key(webo), DbBind::key(u), pos++});
        return webo;
    }
    // Adds a person with first name Eva and links her to the sheet; stamm "nein" makes a
    // substitute, which the "Ersatz" row shows does not count toward sportlerzahl.
    void sportler(const QString &webo, const QString &name, const QString &uci, const QString &stamm = "ja")
    {
        VarnoTest::exec(db(), QStringLiteral("insert into person (name, vorname, splizenz, gebdat) values (?, 'Eva', ?, ?)"),
                        {name, uci, DbBind::date(QStringLiteral("01.01.2015"))});
        // The lookup is by name and first name, so every name must be unique; the helpers prefix
        // names with the sheet key for that reason.
        const QVariant p = id(QStringLiteral("select person_id from person where name=? and vorname='Eva'"), {name});
        VarnoTest::exec(db(), QStringLiteral("insert into webo_person (webo_id, person_id, stamm) values (?, ?, ?)"),
                        {DbBind::key(webo), p, stamm});
    }
    // Builds the row the checks receive: key and year of the sheet plus its discipline's
    // sportlerzahl. With no matching sheet only name and mark are set.
    Bogen zeile(const QString &name, bool markiert = true)
    {
        QSqlQuery q(db());
        q.prepare(QStringLiteral("select w.webo_id, w.jahr, d.sportlerzahl from wertungsbogen w, disziplin d "
                                 "where w.diszi_id=d.diszi_id and w.weboname=?"));
        q.addBindValue(name);
        q.exec();
        Bogen b;
        // If a name matches several sheets, only the first row returned is used.
        if (q.next()) {
            b.WeboId = q.value(0).toString();
            b.Jahr = q.value(1).toDate();
            b.Sportlerzahl = q.value(2).toInt();
        }
        b.WeboName = name;
        b.Markiert = markiert;
        return b;
    }
    // The check mark of a sheet as text, e.g. "0", "5" or "9".
    QString geprueft(const QString &name)
    {
        return id(QStringLiteral("select geprueft from wertungsbogen where weboname=?"), {name}).toString();
    }
    // Default settings: year check on, competition on 1 Sep 2030, current year 2030, and a period
    // 2008–2099 that equals the validity of the "gut" exercises and excludes "alt" (ends 2007) and
    // "neu" (starts 2100).
    Pruefung pruefung(bool jahr = true, const QDate &datum = QDate(2030, 9, 1))
    {
        Pruefung p;
        p.JahrPruefen = jahr;
        p.Wettbewerbsdatum = datum;
        p.HeuteJahr = 2030;
        p.Periode = {QDate(2008, 1, 1), QDate(2099, 12, 31)};
        return p;
    }

private slots:
    // Order matters: the seams and clock go in before TDMVarnoIB is built, and the program folder
    // and database globals are set before VerbindeVarno connects.
    void initTestCase()
    {
        Seams::install(&seams);
        seams.clock = QDateTime(QDate(2030, 6, 15), QTime(10, 0));
        dm = new TDMVarnoIB;
        g_Ordner = VarnoTest::makeProgramFolder(true, false);
        g_Datenbank = g_Ordner + QStringLiteral("varno.gdb");
        g_DBModus = QStringLiteral("0");
        QString err;
        QVERIFY2(DMVarnoIB->VerbindeVarno(&err), qPrintable(err));

        // sportlerzahl 2 is the number the athlete checks compare against: "Einer" has one,
        // "Ersatz" one stamm plus one substitute, "Drei" three.
        VarnoTest::exec(db(), QStringLiteral("insert into disziplin (text, text_kurz, sportlerzahl, uebzahl, uebziffer, "
                                             "lebensjahre, geschlecht) values ('Test 2er', 'T2', 2, 12, '9', 99, "
                                             "(select min(geschlecht_id) from geschlecht))"));
        diszi = id(QStringLiteral("select diszi_id from disziplin where text='Test 2er'"), {}).toString();

        // Validity windows: the two good exercises match the period, "alt" ends before it, "neu"
        // starts after it, and "offen" has no end date, which the "offenes Ende" row accepts.
        const QString gut1 = uebung(QStringLiteral("9000a"), QStringLiteral("01.01.2008"), QStringLiteral("31.12.2099"));
        const QString gut2 = uebung(QStringLiteral("9000b"), QStringLiteral("01.01.2008"), QStringLiteral("31.12.2099"));
        const QString alt = uebung(QStringLiteral("9001a"), QStringLiteral("01.01.2000"), QStringLiteral("31.12.2007"));
        const QString neu = uebung(QStringLiteral("9002a"), QStringLiteral("01.01.2100"), QStringLiteral("31.12.2199"));
        const QString offen = uebung(QStringLiteral("9003a"), QStringLiteral("01.01.2008"), QString());

        // Two stamm athletes with valid ids; the second id has surrounding blanks, which
        // uciId_data shows are ignored.
        const auto zwei = [this](const QString &webo) {
            sportler(webo, QStringLiteral("A") + webo, QStringLiteral("10012345678"));
            sportler(webo, QStringLiteral("B") + webo, QStringLiteral(" 10012345679 "));
        };
        zwei(bogen(QStringLiteral("Gut"), QStringLiteral("01.01.2030"), {gut1, gut2}));
        // Sheet of 2029, used for the "earlier years" refusal.
        zwei(bogen(QStringLiteral("Vorjahr"), QStringLiteral("01.01.2029"), {}));
        zwei(bogen(QStringLiteral("OhneUebung"), QStringLiteral("01.01.2030"), {}));
        zwei(bogen(QStringLiteral("Alt"), QStringLiteral("01.01.2030"), {gut1, alt}));
        zwei(bogen(QStringLiteral("Neu"), QStringLiteral("01.01.2030"), {gut1, neu}));
        zwei(bogen(QStringLiteral("Offen"), QStringLiteral("01.01.2030"), {offen}));
        // Sheet without a year, which fails the year comparison.
        zwei(bogen(QStringLiteral("OhneJahr"), QString(), {gut1}));
        const QString einer = bogen(QStringLiteral("Einer"), QStringLiteral("01.01.2030"), {gut1});
        sportler(einer, QStringLiteral("Solo"), QStringLiteral("10012345678"));
        const QString drei = bogen(QStringLiteral("Drei"), QStringLiteral("01.01.2030"), {gut1});
        zwei(drei);
        sportler(drei, QStringLiteral("Dritte"), QStringLiteral("10012345670"));
        const QString ersatz = bogen(QStringLiteral("Ersatz"), QStringLiteral("01.01.2030"), {gut1});
        sportler(ersatz, QStringLiteral("Stamm"), QStringLiteral("10012345678"));
        sportler(ersatz, QStringLiteral("Ersatz"), QStringLiteral("10012345679"), QStringLiteral("nein"));
        // The second id has a letter, so this sheet fails only on the UCI check, with "Name,
        // Vorname" as the message prefix.
        const QString uci = bogen(QStringLiteral("Uci"), QStringLiteral("01.01.2030"), {gut1});
        sportler(uci, QStringLiteral("Richtig"), QStringLiteral("10012345678"));
        sportler(uci, QStringLiteral("Falsch"), QStringLiteral("1001234567X"));
    }
    void cleanupTestCase()
    {
        // The data module is deleted while the seams are still installed.
        delete dm;
        Seams::install(nullptr);
    }

    // The head checks run in a fixed order: responsible person, then email, then the three fields.
    // Focus goes to the first empty field, which is why "Wettbewerb leer" also has an empty Ort
    // yet focuses Wettbewerb.
    void kopf_data()
    {
        QTest::addColumn<bool>("person");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("wettbewerb");
        QTest::addColumn<QString>("ort");
        QTest::addColumn<QString>("veranstalter");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("fokus");
        const QString alle = QStringLiteral("Wettbewerb, Datum, Ort oder Veranstalter enthalten keine Daten !!!");
        QTest::newRow("kein Verantwortlicher") << false << "a@b.de" << "W" << "O" << "V"
                                               << "Verantwortlicher ist NICHT angegeben!!!" << int(Feld::Keins);
        // An email of one blank counts as missing…
        QTest::newRow("Mail nur Blank") << true << " " << "W" << "O" << "V"
                                        << "Email-Adresse bei Verantwortlicher ist NICHT angegeben!!!" << int(Feld::Keins);
        QTest::newRow("Wettbewerb leer") << true << "a@b.de" << "" << "" << "V" << alle << int(Feld::Wettbewerb);
        QTest::newRow("Ort leer") << true << "a@b.de" << "W" << "" << "" << alle << int(Feld::Ort);
        QTest::newRow("Veranstalter leer") << true << "a@b.de" << "W" << "O" << "" << alle << int(Feld::Veranstalter);
        // …while an Ort of one blank counts as filled.
        QTest::newRow("Ort ein Blank gilt") << true << "a@b.de" << "W" << " " << "V" << "" << int(Feld::Keins);
    }
    void kopf()
    {
        QFETCH(bool, person);
        QFETCH(QString, email);
        QFETCH(QString, wettbewerb);
        QFETCH(QString, ort);
        QFETCH(QString, veranstalter);
        QFETCH(QString, text);
        QFETCH(int, fokus);
        Fehler f;
        const bool ok = PruefeKopf({person, email, wettbewerb, ort, veranstalter}, &f);
        // A pass is exactly an empty expected text; caption and focus are checked only on refusal.
        QCOMPARE(ok, text.isEmpty());
        if (!ok) {
            QCOMPARE(f.Caption, QStringLiteral("Drucken - Meldung"));
            QCOMPARE(f.Text, text);
            QCOMPARE(int(f.Fokus), fokus);
        }
    }

    // Ids are trimmed before checking. Eleven characters with a sign, a letter or an inner blank
    // give the digits message; a wrong length of digits, or an empty id, gives the length message.
    void uciId_data()
    {
        QTest::addColumn<QString>("uci");
        QTest::addColumn<QString>("text");
        const QString laenge = QStringLiteral("N: UCI-Id muss 11-stelig sein!");
        const QString ziffern = QStringLiteral("N: UCI-Id darf NUR Ziffern entalten!");
        QTest::newRow("elf Ziffern") << "10012345678" << "";
        QTest::newRow("mit Blanks") << "  10012345678 " << "";
        QTest::newRow("Buchstabe") << "1001234567A" << ziffern;
        QTest::newRow("Vorzeichen") << "+1001234567" << ziffern;
        QTest::newRow("Blank innen") << "10012 45678" << ziffern;
        QTest::newRow("zwoelf") << "100123456789" << laenge;
        QTest::newRow("zehn") << "1001234567" << laenge;
        QTest::newRow("leer") << "" << laenge;
    }
    void uciId()
    {
        QFETCH(QString, uci);
        QFETCH(QString, text);
        // The given prefix is placed before ": " in the message.
        QCOMPARE(PruefeUciId(QStringLiteral("N"), uci), text);
    }

    // Each refusal of one sheet with its text; a pass is an empty text.
    void bogen_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("jahr");
        QTest::addColumn<QDate>("datum");
        QTest::addColumn<QDate>("von");
        QTest::addColumn<QDate>("bis");
        QTest::addColumn<QString>("text");
        const QDate von(2008, 1, 1), bis(2099, 12, 31), wettbewerb(2030, 9, 1);
        QTest::newRow("gut") << "Gut" << true << wettbewerb << von << bis << "";
        QTest::newRow("Jahre verschieden") << "Gut" << true << QDate(2031, 1, 5) << von << bis
                                           << "Jahr des Wertungsbogen und Jahr des Wettbewerbs stimmen NICHT überein!!!";
        QTest::newRow("ohne Jahr") << "OhneJahr" << true << wettbewerb << von << bis
                                   << "Jahr des Wertungsbogen und Jahr des Wettbewerbs stimmen NICHT überein!!!";
        QTest::newRow("nach Periode") << "Gut" << true << wettbewerb << von << QDate(2030, 8, 31)
                                      << "Wertungsbogen für dieses Jahr kann mit dieser Version NICHT gemeldet werden!!!";
        QTest::newRow("letzter Tag der Periode") << "Gut" << true << wettbewerb << von << wettbewerb << "";
        QTest::newRow("keine Periode") << "Gut" << true << wettbewerb << QDate() << QDate()
                                       << "Wertungsbogen für dieses Jahr kann mit dieser Version NICHT gemeldet werden!!!";
        QTest::newRow("Vorjahr") << "Vorjahr" << true << QDate(2029, 5, 1) << von << bis
                                 << "Wertungsbogen aus früheren Jahren können NICHT gemeldet werden!!!";
        QTest::newRow("Vorjahr ohne Jahrpruefung") << "Vorjahr" << false << wettbewerb << von << bis << "";
        QTest::newRow("keine Uebungen") << "OhneUebung" << true << wettbewerb << von << bis
                                        << "OhneUebung: Es sind keine Übungen zugeordnet!";
        QTest::newRow("aelteres Reglement") << "Alt" << true << wettbewerb << von << bis
                                            << "AltÜbung 9001a ist aus älterem Reglement";
        // A period starting on 31.12.2007, the last valid day of "alt", accepts that exercise, so
        // the end date is inclusive.
        QTest::newRow("gueltig bis erster Tag") << "Alt" << true << wettbewerb << QDate(2007, 12, 31) << bis << "";
        QTest::newRow("neueres Reglement") << "Neu" << true << wettbewerb << von << bis
                                           << "Starter: NeuÜbung 9002a ist aus neuerem Reglement";
        QTest::newRow("offenes Ende") << "Offen" << true << wettbewerb << von << bis << "";
        QTest::newRow("zu wenig Sportler") << "Einer" << true << wettbewerb << von << bis
                                           << "Einer: Es sind NICHT genügend Stammsportler/innen zugeordnet!";
        QTest::newRow("zu wenig ohne Jahrpruefung") << "Einer" << false << wettbewerb << von << bis
                                                    << "Einer: Es sind NICHT genügend Stammsportler/innen zugeordnet!";
        QTest::newRow("Ersatz zaehlt nicht") << "Ersatz" << true << wettbewerb << von << bis
                                             << "Ersatz: Es sind NICHT genügend Stammsportler/innen zugeordnet!";
        // More stamm athletes than sportlerzahl still pass.
        QTest::newRow("mehr Sportler") << "Drei" << true << wettbewerb << von << bis << "";
        // Year check off, so only the UCI check can refuse this sheet.
        QTest::newRow("UCI-Id") << "Uci" << false << wettbewerb << von << bis
                                << "Falsch, Eva: UCI-Id darf NUR Ziffern entalten!";
    }
    void bogen()
    {
        QFETCH(QString, name);
        QFETCH(bool, jahr);
        QFETCH(QDate, datum);
        QFETCH(QDate, von);
        QFETCH(QDate, bis);
        QFETCH(QString, text);
        // The period from the row replaces the default one.
        Pruefung p = pruefung(jahr, datum);
        p.Periode = {von, bis};
        Fehler f;
        const bool ok = PruefeBogen(db(), p, zeile(name), &f);
        // The text is compared before ok, so a pass must leave f.Text empty.
        QCOMPARE(f.Text, text);
        QCOMPARE(ok, text.isEmpty());
        if (!ok)
            QCOMPARE(f.Caption, QStringLiteral("Datei Erstellen - Meldung"));
    }

    // The walk: unmarked rows are not examined and get "0"; the first failing
    // marked sheet ends it, and nothing is written.
    void walkStopptBeimErstenFehler()
    {
        // Sets every mark to "5", so any write by the walk would show up.
        VarnoTest::exec(db(), QStringLiteral("update wertungsbogen set geprueft='5'"));
        // "Alt" is unmarked and would fail if examined; "Gut" passes; "OhneUebung" fails at index
        // 2, so "Einer" is never reached.
        const QList<Bogen> liste{zeile(QStringLiteral("Alt"), false), zeile(QStringLiteral("Gut")),
                                 zeile(QStringLiteral("OhneUebung")), zeile(QStringLiteral("Einer"))};
        QList<QPair<QString, QString>> werte;
        Fehler f;
        // A start value the walk cannot produce, so the comparison proves it was set.
        int fehlerZeile = -5;
        QVERIFY(!PruefeListe(db(), pruefung(), liste, &werte, &f, &fehlerZeile));
        QCOMPARE(fehlerZeile, 2);
        QCOMPARE(f.Text, QStringLiteral("OhneUebung: Es sind keine Übungen zugeordnet!"));
        QVERIFY(werte.isEmpty());
        QCOMPARE(geprueft(QStringLiteral("Gut")), QStringLiteral("5"));
    }
    void walkSchreibtMarken()
    {
        // Sets every mark to "5", so the "0" and "9" written below can only come from this write.
        VarnoTest::exec(db(), QStringLiteral("update wertungsbogen set geprueft='5'"));
        // Two marked sheets that pass and two unmarked ones give one pair per row, four in all.
        const QList<Bogen> liste{zeile(QStringLiteral("Alt"), false), zeile(QStringLiteral("Gut")),
                                 zeile(QStringLiteral("Drei")), zeile(QStringLiteral("Einer"), false)};
        QList<QPair<QString, QString>> werte;
        Fehler f;
        QVERIFY(PruefeListe(db(), pruefung(), liste, &werte, &f));
        QCOMPARE(werte.size(), 4);
        QString err;
        QVERIFY2(SchreibeGeprueft(db(), werte, &err), qPrintable(err));
        QCOMPARE(geprueft(QStringLiteral("Alt")), QStringLiteral("0"));
        // Marked sheets that pass are written as "9", unmarked ones as "0".
        QCOMPARE(geprueft(QStringLiteral("Gut")), QStringLiteral("9"));
        QCOMPARE(geprueft(QStringLiteral("Drei")), QStringLiteral("9"));
        QCOMPARE(geprueft(QStringLiteral("Einer")), QStringLiteral("0"));
        QCOMPARE(geprueft(QStringLiteral("Neu")), QStringLiteral("5")); // not listed, not touched
    }
    void walkOhneMarkeGibtNull()
    {
        // Both sheets are unmarked, so even the failing "OhneUebung" is skipped; the error pointer
        // may be null.
        const QList<Bogen> liste{zeile(QStringLiteral("Alt"), false), zeile(QStringLiteral("OhneUebung"), false)};
        QList<QPair<QString, QString>> werte;
        QVERIFY(PruefeListe(db(), pruefung(), liste, &werte, nullptr));
        // Pairs come in list order with the keys from zeile.
        QCOMPARE(werte, (QList<QPair<QString, QString>>{{liste[0].WeboId, "0"}, {liste[1].WeboId, "0"}}));
    }

    // A write that fails on the last sheet leaves every sheet as it was.
    void schreibenAllesOderNichts()
    {
        // All marks start at "0", so any partial write would be visible.
        VarnoTest::exec(db(), QStringLiteral("update wertungsbogen set geprueft='0'"));
        // The constraint refuses only "9" on "Einer", the last pair, after "Gut" and "Drei" have
        // been written in order.
        VarnoTest::exec(db(), QStringLiteral("alter table wertungsbogen add constraint ck_test_geprueft "
                                             "check (geprueft is null or geprueft <> '9' or weboname <> 'Einer')"));
        const QList<QPair<QString, QString>> werte{{zeile(QStringLiteral("Gut")).WeboId, "9"},
                                                   {zeile(QStringLiteral("Drei")).WeboId, "9"},
                                                   {zeile(QStringLiteral("Einer")).WeboId, "9"}};
        QString err;
        const bool ok = SchreibeGeprueft(db(), werte, &err);
        // Dropped before the asserts, so a failing assert cannot leave the constraint in place for
        // later slots.
        VarnoTest::exec(db(), QStringLiteral("alter table wertungsbogen drop constraint ck_test_geprueft"));
        QVERIFY(!ok);
        QVERIFY(!err.isEmpty());
        // All three still read "0", so the writes before the failing one were undone as well.
        QCOMPARE(geprueft(QStringLiteral("Gut")), QStringLiteral("0"));
        QCOMPARE(geprueft(QStringLiteral("Drei")), QStringLiteral("0"));
        QCOMPARE(geprueft(QStringLiteral("Einer")), QStringLiteral("0"));
    }

    // Planned points once per sheet name, the entry name in place of the sheet name.
    void meldebogen()
    {
        // Clears every mark so that only the three sheets marked "9" below reach the form query.
        VarnoTest::exec(db(), QStringLiteral("update wertungsbogen set geprueft='0'"));
        // Two sheets with the same name and different planned points (11,00 and 12,00); the third
        // carries an entry name.
        const QString a = bogen(QStringLiteral("Zwilling"), QStringLiteral("01.01.2030"), {}, {}, "11,00");
        const QString b = bogen(QStringLiteral("Zwilling"), QStringLiteral("01.01.2030"), {}, {}, "12,00");
        const QString c = bogen(QStringLiteral("Team"), QStringLiteral("01.01.2030"), {}, QStringLiteral("Meldename"),
                                "13,00");
        // One stamm athlete and one substitute each, so the query returns 3 × 2 = 6 rows.
        for (const QString &w : {a, b, c}) {
            sportler(w, QStringLiteral("P") + w, QStringLiteral("10012345678"));
            sportler(w, QStringLiteral("Q") + w, QStringLiteral("10012345678"), QStringLiteral("nein"));
        }
        VarnoTest::exec(db(), QStringLiteral("update wertungsbogen set geprueft='9' where webo_id in (?, ?, ?)"),
                        {DbBind::key(a), DbBind::key(b), DbBind::key(c)});
        VarnoPufferListe l;
        QVERIFY(l.Oeffnen(db(), QString::fromLatin1(TFormDrucken::SqlCrpeMeldebogen)));
        QCOMPARE(l.rowCount(), 6);
        // Works only on the list: entry names replace sheet names, and planned points stay only on
        // the first row of each name.
        BereiteMeldebogenVor(&l);
        QStringList namen, punkte;
        for (int r = 0; r < l.rowCount(); ++r) {
            namen << l.wert(r, QStringLiteral("WEBONAME")).toString();
            punkte << l.wert(r, QStringLiteral("AUFGESTELLT")).toString();
            // The grid sees what the report sees.
            QCOMPARE(l.index(r, l.spalte(QStringLiteral("WEBONAME"))).data().toString(), namen.last());
        }
        // "Team" rows show "Meldename"; the four "Zwilling" rows of both sheets share one name.
        QCOMPARE(namen, (QStringList{"Meldename", "Meldename", "Zwilling", "Zwilling", "Zwilling", "Zwilling"}));
        // 13,00 stays on the first Meldename row; for Zwilling only the first row keeps 11,00, so
        // sheet b's 12,00 is blanked.
        QCOMPARE(punkte, (QStringList{"13,00", "", "11,00", "", "", ""}));
        // Nothing reaches the database; a new read drops the changes.
        QCOMPARE(id(QStringLiteral("select aufgestellt from wertungsbogen where webo_id=?"), {DbBind::key(b)}).toString(),
                 QStringLiteral("12,00"));
        // Re-reading restores the database values, e.g. the second Team row shows 13,00 again.
        l.Neu();
        QCOMPARE(l.wert(1, QStringLiteral("AUFGESTELLT")).toString(), QStringLiteral("13,00"));
    }
};

VARNO_TEST_MAIN(TestPruefeMeldung)
#include "tst_pruefemeldung.moc"
