// The rule check of a score sheet: every check over a small synthetic rule
// book, whole sheets, the installation's sample sheets, and the dialog.
#include "varnotest.h"

#include "core/varnodatmodib.h"
#include "platform/dbbind.h"
#include "platform/seams.h"
#include "platform/transaction.h"
#include "scoresheets/vnueberpruefen.h"

#include <QLabel>
#include <QLayout>
#include <QPalette>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QStatusBar>

using namespace Regelpruefung;

namespace {

// Synthetic disciplines of the fixture.
enum : int {
    // Each value is a diszi_id inserted by baueRegelwerk(); the comments give athletes, exercise
    // count, the family digit written to uebziffer, and the class written to lebensjahre.
    D1 = 101, // singles, 5 exercises, family 7, class 12
    D2 = 102, // pairs, 6 exercises, family 8, class 14
    D4 = 104, // four, 4 exercises, family 9, class 14
    // No regelzweier row has anzahlgesamt 7.
    D5 = 105, // pairs, 7 exercises: no pair rule row
    // The regelzweier row for 8 exercises leaves anzahleinradmin null.
    D6 = 106, // pairs, 8 exercises: pair rule row without minimum
    // alterunten has rows for classes 12 and 14 only.
    D7 = 107, // singles, class 16: no alterunten row
    // No alteroben row allows class 99.
    D8 = 108, // singles, class 99
};

// Turns a verdict colour into the word used in expected strings; Silver, or any value outside the
// listed cases, gives "silver".
const char *farbeName(Farbe f)
{
    switch (f) {
    case Farbe::Lime:
        return "lime";
    case Farbe::Aqua:
        return "aqua";
    case Farbe::Red:
        return "red";
    case Farbe::Silver:
        break;
    }
    return "silver";
}

// The background colours the dialog is expected to paint for each verdict colour; compared in
// dialog().
QColor rgb(Farbe f)
{
    switch (f) {
    case Farbe::Lime:
        return QColor(0, 255, 0);
    case Farbe::Aqua:
        return QColor(0, 255, 255);
    case Farbe::Red:
        return QColor(255, 0, 0);
    case Farbe::Silver:
        break;
    }
    return QColor(192, 192, 192);
}

} // namespace

// One rule book database is built once in initTestCase() and shared by all slots; sheets pile up
// in it, so every lookup goes by sheet id or its unique name.
class TestUeberpruefen : public QObject
{
    Q_OBJECT
    TDMVarnoIB *dm = nullptr;
    QString musterDb; // the installation's database with its sample catalogue
    QString regelDb;  // the synthetic rule book
    // Counter behind the names "Bogen 1", "Bogen 2", …; it is never reset, so names stay unique
    // across slots that share the database.
    int bogenNr = 0;

    // Reads the connection through DMVarnoIB, the same one the form under test uses, so
    // disconnecting it in datenbankfehler() affects both.
    QSqlDatabase db() { return DMVarnoIB->IBDBVarno(); }

    // Switches databases: all connections are closed first, then g_Datenbank is repointed and the
    // module reconnects, failing the test with the driver's message if that does not work.
    void verbinde(const QString &path)
    {
        DMVarnoIB->TrenneAlles();
        g_Datenbank = path;
        QString err;
        QVERIFY2(DMVarnoIB->VerbindeVarno(&err), qPrintable(err));
    }

    // Runs one statement with positional parameters on the current connection.
    void ex(const QString &sql, const QVariantList &p = {}) { VarnoTest::exec(db(), sql, p); }

    // uebziffer is the first character of the number, i.e. the family digit; a null `fahrrad`
    // writes a null bike count. By default the exercise is valid from 01.01.2008 to 31.12.2099.
    void uebung(const QString &nr, const char *fahrrad, const char *von = "01.01.2008", const char *bis = "31.12.2099")
    {
        ex(QStringLiteral("insert into uebung (nr, deutsch, punkte, pkt, uebziffer, gueltigvon, gueltigbis, "
                          "fahrradanzahl) values (?, 'Test', '1,00', 1, ?, ?, ?, ?)"),
           {nr, nr.left(1), DbBind::date(QString::fromLatin1(von)), DbBind::date(QString::fromLatin1(bis)),
            fahrrad ? QVariant(QString::fromLatin1(fahrrad)) : DbBind::nullOf(QMetaType::QString)});
    }

    // The class is written to lebensjahre; the name is "Test <id>".
    void disziplin(int id, int sportler, int uebzahl, const char *ziffer, int klasse)
    {
        ex(QStringLiteral("insert into disziplin (diszi_id, text, sportlerzahl, uebzahl, uebziffer, lebensjahre) "
                          "values (?, ?, ?, ?, ?, ?)"),
           {id, QStringLiteral("Test %1").arg(id), sportler, uebzahl, QString::fromLatin1(ziffer), klasse});
    }

    // The synthetic rule book, in place of the sample rows.
    void baueRegelwerk()
    {
        // Removes all rows of these tables, sample ones included, so only the synthetic rows below
        // decide the checks.
        for (const char *t : {"webo_uebung", "webo_person", "wertungsbogen", "uebung", "disziplin", "alteroben",
                              "alterunten", "regelzweier", "schlussuebungen", "standdrehungen", "einzeln",
                              "uebergaenge"})
            ex(QStringLiteral("delete from ") + QString::fromLatin1(t));
        disziplin(D1, 1, 5, "7", 12);
        disziplin(D2, 2, 6, "8", 14);
        disziplin(D4, 4, 4, "9", 14);
        disziplin(D5, 2, 7, "8", 14);
        disziplin(D6, 2, 8, "8", 14);
        disziplin(D7, 1, 5, "7", 16);
        disziplin(D8, 1, 5, "7", 99);
        // Singles: plain exercises, a second of group 7001, a transition, a closing exercise.
        for (const char *nr : {"7001a", "7001b", "7002a", "7003a", "7004a", "7005a", "7020a", "7021a", "7022a",
                               "7030a"})
            uebung(QString::fromLatin1(nr), "1");
        // Pairs: two bikes, one bike, one without a bike count.
        for (const char *nr : {"8001a", "8001b", "8002a", "8003a", "8004a", "8005a", "8006a", "8020a", "8021a", "8030a"})
            uebung(QString::fromLatin1(nr), "2");
        // One-bike exercises for pairs; 8015a and 8016a also become single exercises below.
        for (const char *nr : {"8011a", "8012a", "8013a", "8014a", "8015a", "8016a", "8031a"})
            uebung(QString::fromLatin1(nr), "1");
        // Bike count left null; the check counts such a row as a bike change.
        uebung(QStringLiteral("8017a"), nullptr);
        // Exercises of the four discipline, family 9.
        for (const char *nr : {"9001a", "9002a"})
            uebung(QString::fromLatin1(nr), "1");

        // Real ages 0–9 map to class 12, 10–12 to 14 and 13–15 to 16; no row maps to 99, and ages
        // above 15 have no row.
        for (int a = 0; a <= 9; ++a)
            ex(QStringLiteral("insert into alteroben (alterreal, altererlaubt) values (?, 12)"), {a});
        for (int a = 10; a <= 12; ++a)
            ex(QStringLiteral("insert into alteroben (alterreal, altererlaubt) values (?, 14)"), {a});
        for (int a = 13; a <= 15; ++a)
            ex(QStringLiteral("insert into alteroben (alterreal, altererlaubt) values (?, 16)"), {a});
        // For one starter in class 12, and two starters in class 14, one person may be one year
        // over the class.
        ex(QStringLiteral("insert into alterunten (anzstarter, altererlaubt, anzpersonen, anzjahre) values (1, 12, 1, 1)"));
        ex(QStringLiteral("insert into alterunten (anzstarter, altererlaubt, anzpersonen, anzjahre) values (2, 14, 1, 1)"));
        // Six-exercise pairs allow at most 4 on one bike and need at least 1; the eight-exercise
        // row has a null minimum.
        ex(QStringLiteral("insert into regelzweier (anzahlgesamt, anzahleinrad, anzahleinradmin) values (6, 4, 1)"));
        ex(QStringLiteral("insert into regelzweier (anzahlgesamt, anzahleinrad, anzahleinradmin) values (8, 6, null)"));
        // 7030a closes singles, 8030a and 8031a close pairs.
        for (const char *s : {"insert into schlussuebungen (nr, disziplin) values ('7030a', '1')",
                              "insert into schlussuebungen (nr, disziplin) values ('8030a', '2')",
                              "insert into schlussuebungen (nr, disziplin) values ('8031a', '2')"})
            ex(QString::fromLatin1(s));
        // Stand turns and single exercises are valid only from 2008, so a sheet of 2007 finds none
        // of these rows.
        const QVariant ab2008 = DbBind::date(QStringLiteral("01.01.2008"));
        const QVariant bis2099 = DbBind::date(QStringLiteral("31.12.2099"));
        for (const char *nr : {"8005a", "8006a"})
            ex(QStringLiteral("insert into standdrehungen (uebung_nr, gueltigvon, gueltigbis, anzahl) values (?, ?, ?, 1)"),
               {QString::fromLatin1(nr), ab2008, bis2099});
        for (const char *nr : {"8015a", "8016a"})
            ex(QStringLiteral("insert into einzeln (uebung_nr, gueltigvon, gueltigbis, anzahl) values (?, ?, ?, 1)"),
               {QString::fromLatin1(nr), ab2008, bis2099});
        // Transitions: current rows are open-ended, the old rules end with 2007.
        const QString neu = QStringLiteral("insert into uebergaenge (uebergang_nr, steiger_nr, gueltigvon) values (?, ?, ?)");
        // From 2008, 7020a must be followed by 7021a and 8020a by 8021a.
        ex(neu, {QStringLiteral("7020a"), QStringLiteral("7021a"), ab2008});
        ex(neu, {QStringLiteral("8020a"), QStringLiteral("8021a"), ab2008});
        // Until 2007, 7020a is followed by 7022a instead; this is what lets 2007 and 2008 sheets
        // get opposite verdicts for the same exercises.
        ex(QStringLiteral("insert into uebergaenge (uebergang_nr, steiger_nr, gueltigvon, gueltigbis) values (?, ?, ?, ?)"),
           {QStringLiteral("7020a"), QStringLiteral("7022a"), DbBind::date(QStringLiteral("01.01.2000")),
            DbBind::date(QStringLiteral("31.12.2007"))});
    }

    // A sheet with its athletes ("2013,-": birth years, "-" without a birth date)
    // and exercises ("7001a 7002a", or "1:7001a 4:7020a" with their positions).
    QString bogen(const QString &diszi, const QString &jahr, const QString &sportler, const QString &uebungen,
                  const QString &datumUebung = QString())
    {
        // The sheet's name also serves as surname of its athletes, so each athlete is found by
        // name and first name alone.
        const QString name = QStringLiteral("Bogen %1").arg(++bogenNr);
        bool ok = true;
        ex(QStringLiteral("insert into wertungsbogen (weboname, diszi_id, aktuell, jahr) values (?, ?, '1', ?)"),
           {name, DbBind::key(diszi, &ok), DbBind::date(jahr)});
        const QString webo =
            VarnoTest::scalar(db(), QStringLiteral("select webo_id from wertungsbogen where weboname=?"), {name}).toString();
        int i = 0;
        // Empty parts are skipped, so "" gives a sheet without athletes; "-" stores an empty birth
        // date, any other part becomes 15 June of that year.
        for (const QString &s : sportler.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QString vorname = QStringLiteral("S%1").arg(++i);
            ex(QStringLiteral("insert into person (name, vorname, gebdat) values (?, ?, ?)"),
               {name, vorname, s == QLatin1String("-") ? DbBind::date(QString()) : DbBind::date(QStringLiteral("15.06.") + s)});
            const QString person = VarnoTest::scalar(db(), QStringLiteral("select person_id from person where name=? and vorname=?"),
                                                     {name, vorname})
                                       .toString();
            // Every athlete is linked with stamm 'ja'; zaehleSportler() changes that afterwards.
            ex(QStringLiteral("insert into webo_person (webo_id, person_id, stamm) values (?, ?, 'ja')"),
               {webo.toInt(), person.toInt()});
        }
        // A token "n:nr" sets the position to n; a bare token takes the previous position plus
        // one, e.g. "1:7001a 4:7020a 5:7022a" gives 1, 4, 5 and "7001a 7002a" gives 1, 2.
        int pos = 0;
        // Exercises are looked up by their validity on this date, not the sheet's year; all
        // synthetic exercises start 2008, so even 2007 sheets find them at 01.01.2025.
        const QVariant stichtag = DbBind::date(datumUebung.isEmpty() ? QStringLiteral("01.01.2025") : datumUebung);
        for (const QString &t : uebungen.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            QString nr = t;
            if (t.contains(QLatin1Char(':'))) {
                pos = t.section(QLatin1Char(':'), 0, 0).toInt();
                nr = t.section(QLatin1Char(':'), 1);
            } else {
                ++pos;
            }
            const QVariant id = VarnoTest::scalar(
                db(), QStringLiteral("select uebung_id from uebung where nr=? and gueltigvon<=? and gueltigbis>=?"),
                {nr, stichtag, stichtag});
            // An unknown number aborts the whole test run rather than building a sheet with fewer
            // exercises.
            if (id.isNull())
                qFatal("unknown exercise %s", qPrintable(nr));
            ex(QStringLiteral("insert into webo_uebung (webo_id, uebung_id, reihenfolge) values (?, ?, ?)"),
               {webo.toInt(), id, pos});
        }
        return webo;
    }

    // The form with every input set as the callers do.
    void eingaben(TFormUeberpruefen &f, const QString &webo, const QString &diszi, const QString &jahr, int zahl)
    {
        // The form's day, month and year fields all come from the sheet date.
        const QDate d = DbBind::parseDate(jahr);
        f.Wertungsbogen_Id = webo;
        f.Diszi_Id = diszi;
        f.WertungsbogenName = QStringLiteral("Testbogen");
        f.JahrWebo = jahr;
        f.TagPC = quint16(d.day());
        f.MonatPC = quint16(d.month());
        f.JahrPC = quint16(d.year());
        // The athlete count is passed in, not counted, so a row can claim 3 athletes for a sheet
        // holding 2.
        f.ZahlSportler = zahl;
    }

    // Finds the sheet's row for an exercise number, the form in which UebungFalsch names a faulty
    // exercise.
    QString uebungId(const QString &webo, const QString &nr)
    {
        return VarnoTest::scalar(db(),
                                 QStringLiteral("select webo_uebung_id from webo_uebung w join uebung u on "
                                                "u.uebung_id=w.uebung_id where w.webo_id=? and u.nr=?"),
                                 {webo.toInt(), nr})
            .toString();
    }

private slots:
    // Runs once: the program folder gives the sample database, a separate scratch database gets
    // the synthetic rule book, and the tests start connected to the latter.
    void initTestCase()
    {
        const QString ordner = VarnoTest::makeProgramFolder(true, false);
        g_Ordner = ordner;
        g_DBModus = QStringLiteral("0");
        musterDb = ordner + QStringLiteral("varno.gdb");
        regelDb = VarnoTest::scratchDir() + QStringLiteral("/regeln.gdb");
        QString err;
        QVERIFY2(VarnoTest::createMainDatabase(regelDb, &err), qPrintable(err));
        dm = new TDMVarnoIB;
        verbinde(regelDb);
        baueRegelwerk();
    }

    // Removes any seams left installed before the data module goes.
    void cleanupTestCase()
    {
        Seams::install(nullptr);
        delete dm;
    }

    // One check of one sheet: its colour, text and pass.
    void einzelnepruefung_data()
    {
        QTest::addColumn<int>("diszi");
        QTest::addColumn<QString>("jahr");
        QTest::addColumn<QString>("sportler");
        QTest::addColumn<int>("zahl");
        QTest::addColumn<QString>("uebungen");
        QTest::addColumn<int>("pruefung");
        QTest::addColumn<QString>("farbe");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        const QString j25 = QStringLiteral("01.01.2025");
        const QString j07 = QStringLiteral("01.01.2007");
        const QString j08 = QStringLiteral("01.01.2008");
        // The text goes through fromUtf8 so umlauts in the verdicts compare correctly.
        auto row = [&](const char *name, int d, const QString &jahr, const char *sp, int zahl, const char *ueb, int p,
                       const char *farbe, const char *text, bool ok) {
            QTest::newRow(name) << d << jahr << QString::fromLatin1(sp) << zahl << QString::fromLatin1(ueb) << p
                                << QString::fromLatin1(farbe) << QString::fromUtf8(text) << ok;
        };
        // 1 athlete count
        row("1 pass", D2, j25, "2013,2012", 2, "", AnzahlSportler, "lime", "Korrekt", true);
        row("1 note: fewer athletes", D2, j25, "2013", 1, "", AnzahlSportler, "aqua", "Nicht alle Sportler zugeordnet", true);
        row("1 fail: too many", D2, j25, "2013,2012,2011", 3, "", AnzahlSportler, "red", "Zu viele Sportler", false);
        // Discipline 999 does not exist; check 1 then reports too many athletes for the one on the
        // sheet.
        row("1 missing discipline", 999, j25, "2013", 1, "", AnzahlSportler, "red", "Zu viele Sportler", false);
        // 2 age class
        row("2 pass", D1, j25, "2013", 1, "", Altersklasse, "lime", "Korrekt", true);
        // Born 2012, one year above what the class allows, is accepted through the alterunten row
        // for one starter.
        row("2 one year older allowed", D1, j25, "2012", 1, "", Altersklasse, "lime", "Korrekt", true);
        row("2 too old by years", D1, j25, "2011", 1, "", Altersklasse, "red", "Sportler zu alt", false);
        // Two athletes a year over exceed the single person alterunten allows for class 14.
        row("2 too many older", D2, j25, "2010,2010", 2, "", Altersklasse, "red", "Sportler zu alt", false);
        row("2 one older of two", D2, j25, "2010,2011", 2, "", Altersklasse, "lime", "Korrekt", true);
        row("2 no alterunten row", D7, j25, "2008", 1, "", Altersklasse, "red", "Sportler zu alt", false);
        row("2 too young", D8, j25, "2012", 1, "", Altersklasse, "red", "Sportler zu jung", false);
        // 1990 gives an age with no alteroben row, and that check passes.
        row("2 no alteroben row", D8, j25, "1990", 1, "", Altersklasse, "lime", "Korrekt", true);
        // Born 2027, after the sheet date of 2025; the check treats the negative age as 0 and
        // reports the athlete as too young.
        row("2 negative age as 0", D8, j25, "2027", 1, "", Altersklasse, "red", "Sportler zu jung", false);
        // The athlete born 1980 would be too old, yet the athlete without a birth date decides:
        // the verdict is aqua and passes.
        row("2 early stop without birth date", D2, j25, "1980,-", 2, "", Altersklasse, "aqua", "Sportler ohne Gebdat", true);
        row("2 no athletes", D1, j25, "", 0, "", Altersklasse, "silver", "Keine Sportler zugeordnet", true);
        row("2 missing discipline", 999, j25, "2013", 1, "", Altersklasse, "red", "Sportler zu alt", false);
        // 3 exercise count and bikes
        row("3 exact", D1, j25, "2013", 1, "7001a 7002a 7003a 7004a 7005a", Uebungszahl, "lime", "Korrekt", true);
        row("3 fewer", D1, j25, "2013", 1, "7001a 7002a 7003a", Uebungszahl, "aqua", "Mehr Übungen möglich", true);
        row("3 too many", D1, j25, "2013", 1, "7001a 7002a 7003a 7004a 7005a 7030a", Uebungszahl, "red",
            "Zu viele Übungen", false);
        // Two bikes, then one, then two again: one change more than a pair may make.
        row("3 bikes 2,1,2", D2, j25, "", 2, "8001a 8011a 8002a", Uebungszahl, "red", "Zu viele Radwechsel", false);
        // One change, and 4 of the 6 allowed exercises, so more are possible.
        row("3 bikes 2,2,1,1", D2, j25, "", 2, "8001a 8002a 8011a 8012a", Uebungszahl, "aqua", "Mehr Übungen möglich", true);
        // 3 + 3 = 6 exercises, 3 on one bike, within the maximum of 4.
        row("3 bikes 2,2,2,1,1,1", D2, j25, "", 2, "8001a 8002a 8003a 8011a 8012a 8013a", Uebungszahl, "lime", "Korrekt", true);
        // 8017a has no bike count; it counts as a change between 8001a and 8011a.
        row("3 empty bike count is a change", D2, j25, "", 2, "8001a 8017a 8011a", Uebungszahl, "red",
            "Zu viele Radwechsel", false);
        row("3 none on two bikes", D2, j25, "", 2, "8011a 8012a", Uebungszahl, "red", "Zu wenige Übungen auf 2 Rädern", false);
        // No one-bike exercise, below the minimum of 1.
        row("3 too few on one bike", D2, j25, "", 2, "8001a 8002a", Uebungszahl, "red", "Zu wenige Übungen auf 1 Rad", false);
        // Five one-bike exercises exceed the maximum of 4.
        row("3 too many on one bike", D2, j25, "", 2, "8001a 8011a 8012a 8013a 8014a 8015a", Uebungszahl, "red",
            "Zu viele Übungen auf 1 Rad", false);
        // The null minimum of the eight-exercise rule row counts as 99, so two one-bike exercises
        // are too few.
        row("3 empty minimum counts as 99", D6, j25, "", 2, "8001a 8002a 8011a 8012a", Uebungszahl, "red",
            "Zu wenige Übungen auf 1 Rad", false);
        // D5 with 7 exercises finds no regelzweier row.
        row("3 no pair rule row", D5, j25, "", 2, "8001a 8011a", Uebungszahl, "red",
            "Anzahl Übungen der Disziplin ist falsch", false);
        // With no discipline, a single exercise is already too many.
        row("3 missing discipline", 999, j25, "", 0, "7001a", Uebungszahl, "red", "Zu viele Übungen", false);
        // 4 stand turns
        row("4 one allowed", D2, j25, "", 2, "8001a 8005a 8011a", Standdrehungen, "lime", "Korrekt", true);
        row("4 too many", D2, j25, "", 2, "8001a 8005a 8006a 8011a", Standdrehungen, "red", "Zu viele Standdrehungen", false);
        // On a 2007 sheet the stand-turn rows are not yet valid, so two of them pass.
        row("4 rows not valid in 2007", D2, j07, "", 2, "8001a 8005a 8006a 8011a", Standdrehungen, "lime", "Korrekt", true);
        row("4 singles", D1, j25, "", 1, "7001a", Standdrehungen, "silver", "Nicht Geprüft", true);
        // 5 transitions
        row("5 allowed follow-up", D1, j25, "", 1, "7001a 7020a 7021a", Uebergaenge, "lime", "Korrekt", true);
        // 7020a is followed by 7022a, allowed only until 2007.
        row("5 wrong follow-up", D1, j25, "", 1, "7020a 7022a 7001a", Uebergaenge, "red", "Falsche Folgeübung 7022a", false);
        row("5 2008 uses current rows", D1, j08, "", 1, "7020a 7022a", Uebergaenge, "red", "Falsche Folgeübung 7022a", false);
        row("5 2007 uses old rows", D1, j07, "", 1, "7020a 7022a", Uebergaenge, "lime", "Korrekt", true);
        // On a 2007 sheet 7021a is the wrong follow-up, since its rule starts 2008.
        row("5 2007 ignores 2008 rows", D1, j07, "", 1, "7020a 7021a", Uebergaenge, "red", "Falsche Folgeübung 7021a", false);
        // A transition in the last place has no follow-up and is named as faulty itself.
        row("5 transition last", D1, j25, "", 1, "7001a 7020a", Uebergaenge, "red", "Falsche Folgeübung 7020a", false);
        // Positions 1, 4 and 5: 7020a at 4 is followed by 7022a at 5; the gap before 4 does not
        // matter.
        row("5 gap in positions", D1, j25, "", 1, "1:7001a 4:7020a 5:7022a", Uebergaenge, "red",
            "Falsche Folgeübung 7022a", false);
        row("5 pairs", D2, j25, "", 2, "8020a 8021a", Uebergaenge, "lime", "Korrekt", true);
        row("5 four", D4, j25, "", 4, "9001a", Uebergaenge, "silver", "Nicht Geprüft", true);
        // 6 family and groups
        row("6 pass", D1, j25, "", 1, "7001a 7002a", Uebungsgruppen, "lime", "Korrekt", true);
        // 8001a is not of family 7; that verdict wins even though 7001a and 7001b also share a
        // group.
        row("6 foreign exercise", D1, j25, "", 1, "7001a 8001a 7001b", Uebungsgruppen, "red",
            "Übung gibt es nicht in dieser Disziplin", false);
        // 7001a and 7001b are both of group 7001; the second one is named.
        row("6 group clash", D1, j25, "", 1, "7001a 7002a 7001b", Uebungsgruppen, "red", "2 Übungen aus 1 Gruppe: 7001b", false);
        row("6 missing discipline", 999, j25, "", 0, "7001a", Uebungsgruppen, "red",
            "Übung gibt es nicht in dieser Disziplin", false);
        // 7 closing exercise of singles
        row("7 last", D1, j25, "", 1, "7001a 7030a", Schlussuebung1er, "lime", "Korrekt", true);
        row("7 not last", D1, j25, "", 1, "7030a 7001a", Schlussuebung1er, "red", "Falsche Schlussübung", false);
        row("7 pairs", D2, j25, "", 2, "8001a", Schlussuebung1er, "silver", "Nicht Geprüft", true);
        // 8 closing exercise of pairs
        row("8 last", D2, j25, "", 2, "8001a 8011a 8031a", Schlussuebung2er, "lime", "Korrekt", true);
        // 8030a ends the two-bike part before 8011a, and 8031a ends the sheet; both places are
        // accepted.
        row("8 end of the two-bike part", D2, j25, "", 2, "8001a 8030a 8011a 8031a", Schlussuebung2er, "lime", "Korrekt", true);
        // 8030a stands first, inside the two-bike run.
        row("8 inside a run", D2, j25, "", 2, "8030a 8001a 8011a", Schlussuebung2er, "red", "Falsche 2er Schlussübung", false);
        row("8 singles", D1, j25, "", 1, "7001a", Schlussuebung2er, "silver", "Nicht Geprüft", true);
        // 9 single exercises of pairs
        row("9 one allowed", D2, j25, "", 2, "8001a 8015a", Einzeluebungen, "lime", "Korrekt", true);
        // Each single exercise has anzahl 1 in einzeln; two of them are too many.
        row("9 too many", D2, j25, "", 2, "8001a 8015a 8016a", Einzeluebungen, "red", "Zu viele Einzelübungen", false);
        row("9 2008 checks", D2, j08, "", 2, "8001a 8015a 8016a", Einzeluebungen, "red", "Zu viele Einzelübungen", false);
        // A 2007 sheet gets "Nicht Geprüft" for single exercises, while stand turns in 2007 give
        // "Korrekt".
        row("9 2007 skips", D2, j07, "", 2, "8001a 8015a 8016a", Einzeluebungen, "silver", "Nicht Geprüft", true);
        row("9 singles", D1, j25, "", 1, "7001a", Einzeluebungen, "silver", "Nicht Geprüft", true);
    }
    void einzelnepruefung()
    {
        QFETCH(int, diszi);
        QFETCH(QString, jahr);
        QFETCH(QString, sportler);
        QFETCH(int, zahl);
        QFETCH(QString, uebungen);
        QFETCH(int, pruefung);
        QFETCH(QString, farbe);
        QFETCH(QString, text);
        QFETCH(bool, ok);

        // A new sheet per row; the discipline id goes in as text.
        const QString webo = bogen(QString::number(diszi), jahr, sportler, uebungen);
        TFormUeberpruefen f;
        eingaben(f, webo, QString::number(diszi), jahr, zahl);
        // Returns whether the whole sheet passes, and fills Ergebnis() and UebungFalsch.
        const bool alle = f.WeboChecken(QString::number(diszi));
        // An empty Fehler means no database error was met while checking.
        QVERIFY2(f.Fehler.isEmpty(), qPrintable(f.Fehler));
        const Urteil u = f.Ergebnis().urteile[pruefung];
        QCOMPARE(u.text, text);
        QCOMPARE(QString::fromLatin1(farbeName(u.farbe)), farbe);
        QCOMPARE(u.ok, ok);
        // Any failed check must make the whole sheet fail.
        if (!ok)
            QVERIFY(!alle);
        // The first exercise foreign to the discipline's family is named by its row.
        const QMap<int, QString> familie{{D1, QStringLiteral("7")}, {D2, QStringLiteral("8")}, {D4, QStringLiteral("9")},
                                         {D5, QStringLiteral("8")}, {D6, QStringLiteral("8")}, {D7, QStringLiteral("7")},
                                         {D8, QStringLiteral("7")}};
        // Stays "-1" when all exercises belong to the family or the sheet has none.
        QString falsch = QStringLiteral("-1");
        for (QString t : uebungen.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            // Drops an "n:" position prefix, keeping the exercise number.
            t = t.section(QLatin1Char(':'), -1);
            if (t.left(1) != familie.value(diszi)) {
                falsch = uebungId(webo, t);
                break;
            }
        }
        QCOMPARE(f.UebungFalsch, falsch);
    }

    // All nine verdicts of whole sheets, in check order 1 to 9.
    void ganzerBogen_data()
    {
        QTest::addColumn<QString>("diszi");
        QTest::addColumn<QString>("sportler");
        QTest::addColumn<int>("zahl");
        QTest::addColumn<QString>("uebungen");
        QTest::addColumn<QStringList>("erwartet");
        QTest::addColumn<bool>("ok");
        // Short forms of the two verdicts most rows expect.
        const QString K = QStringLiteral("lime:Korrekt");
        const QString N = QStringLiteral("silver:Nicht Geprüft");
        // Singles: stand turns, pair closing exercise and single exercises are not checked.
        QTest::newRow("correct singles") << QString::number(D1) << "2013" << 1 << "7001a 7020a 7021a 7002a 7030a"
                                         << QStringList{K, K, K, N, K, K, K, N, N} << true;
        // Pairs: the singles closing exercise is not checked; 8015a is the one allowed single
        // exercise.
        QTest::newRow("correct pairs of six") << QString::number(D2) << "2012,2011" << 2 << "8001a 8020a 8021a 8030a 8015a 8031a"
                                              << QStringList{K, K, K, K, K, K, N, K, K} << true;
        // 3 athletes for a pair, both born too early, 9 exercises, two stand turns, 8001a and
        // 8001b in one group, 8030a first and two single exercises; only the transitions pass.
        QTest::newRow("every check fails that can")
            << QString::number(D2) << "1990,1991" << 3 << "8030a 8001a 8011a 8002a 8005a 8006a 8015a 8016a 8001b"
            << QStringList{QStringLiteral("red:Zu viele Sportler"), QStringLiteral("red:Sportler zu alt"),
                           QStringLiteral("red:Zu viele Übungen"), QStringLiteral("red:Zu viele Standdrehungen"), K,
                           QStringLiteral("red:2 Übungen aus 1 Gruppe: 8001b"), N,
                           QStringLiteral("red:Falsche 2er Schlussübung"), QStringLiteral("red:Zu viele Einzelübungen")}
            << false;
        // Three of four athletes and two of four exercises give notes only, so the sheet passes.
        QTest::newRow("four") << QString::number(D4) << "2013,2013,2012" << 3 << "9001a 9002a"
                              << QStringList{QStringLiteral("aqua:Nicht alle Sportler zugeordnet"), K,
                                             QStringLiteral("aqua:Mehr Übungen möglich"), N, N, K, N, N, N}
                              << true;
        // No discipline -1: checks 1, 2, 3 and 6 fail, the others are not checked.
        QTest::newRow("no discipline") << QStringLiteral("-1") << "2013" << 1 << "7001a"
                                       << QStringList{QStringLiteral("red:Zu viele Sportler"),
                                                      QStringLiteral("red:Sportler zu alt"),
                                                      QStringLiteral("red:Zu viele Übungen"), N, N,
                                                      QStringLiteral("red:Übung gibt es nicht in dieser Disziplin"), N, N,
                                                      N}
                                       << false;
    }
    void ganzerBogen()
    {
        QFETCH(QString, diszi);
        QFETCH(QString, sportler);
        QFETCH(int, zahl);
        QFETCH(QString, uebungen);
        QFETCH(QStringList, erwartet);
        QFETCH(bool, ok);
        const QString jahr = QStringLiteral("01.01.2025");
        const QString webo = bogen(diszi, jahr, sportler, uebungen);
        TFormUeberpruefen f;
        eingaben(f, webo, diszi, jahr, zahl);
        // The return value must agree with the overall verdict of Ergebnis().
        QCOMPARE(f.WeboChecken(diszi), ok);
        QStringList ist;
        for (const Urteil &u : f.Ergebnis().urteile)
            ist << QString::fromLatin1(farbeName(u.farbe)) + QLatin1Char(':') + u.text;
        QCOMPARE(ist, erwartet);
        QCOMPARE(f.Ergebnis().ok(), ok);
    }

    // A walk answers the rule tables once, and still gives every sheet the
    // verdicts of the single check: sheets that hit every verdict, the same
    // exercises in different years and disciplines, walked forwards and back.
    void reiheWieEinzeln()
    {
        // A walk must give each sheet the same verdicts as a fresh form that checks it alone.
        const QString j25 = QStringLiteral("01.01.2025");
        const QString j07 = QStringLiteral("01.01.2007");
        const QString j08 = QStringLiteral("01.01.2008");
        struct Blatt
        {
            int diszi;
            QString jahr;
            const char *sportler;
            int zahl;
            const char *uebungen;
        };
        // The sheets of the single-check rows and of the whole-sheet rows, so the walk meets every
        // verdict.
        const QList<Blatt> blaetter = {
            {D2, j25, "2013,2012", 2, "8001a 8002a 8003a 8011a 8012a 8013a"},
            {D2, j25, "2013", 1, "8001a 8002a 8011a 8012a"},
            {D2, j25, "2013,2012,2011", 3, ""},
            {999, j25, "2013", 1, "7001a"},
            {D1, j25, "2013", 1, "7001a 7002a 7003a 7004a 7005a"},
            {D1, j25, "2012", 1, "7001a 7020a 7021a"},
            {D1, j25, "2011", 1, "7020a 7022a 7001a"},
            {D2, j25, "2010,2010", 2, "8001a 8011a 8031a"},
            {D2, j25, "2010,2011", 2, "8001a 8030a 8011a 8031a"},
            {D7, j25, "2008", 1, "7030a 7001a"},
            {D8, j25, "2012", 1, "7001a 7030a"},
            {D8, j25, "1990", 1, "7001a 7002a 7001b"},
            {D8, j25, "2027", 1, "7001a 8001a 7001b"},
            {D2, j25, "1980,-", 2, "8001a 8011a 8002a"},
            {D1, j25, "", 0, "7001a 7002a 7003a 7004a 7005a 7030a"},
            {D2, j25, "", 2, "8001a 8017a 8011a"},
            {D2, j25, "", 2, "8011a 8012a"},
            {D2, j25, "", 2, "8001a 8002a"},
            {D2, j25, "", 2, "8001a 8011a 8012a 8013a 8014a 8015a"},
            {D6, j25, "", 2, "8001a 8002a 8011a 8012a"},
            {D5, j25, "", 2, "8001a 8011a"},
            {D2, j25, "", 2, "8001a 8005a 8011a"},
            {D2, j25, "", 2, "8001a 8005a 8006a 8011a"},
            {D2, j07, "", 2, "8001a 8005a 8006a 8011a"},
            {D2, j08, "", 2, "8001a 8005a 8006a 8011a"},
            {D1, j08, "", 1, "7020a 7022a"},
            {D1, j07, "", 1, "7020a 7022a"},
            {D1, j07, "", 1, "7020a 7021a"},
            {D1, j25, "", 1, "7001a 7020a"},
            {D1, j25, "", 1, "1:7001a 4:7020a 5:7022a"},
            {D2, j25, "", 2, "8020a 8021a"},
            {D4, j25, "2013,2013,2012", 3, "9001a 9002a"},
            {D2, j25, "", 2, "8030a 8001a 8011a"},
            {D2, j25, "", 2, "8001a 8015a"},
            {D2, j25, "", 2, "8001a 8015a 8016a"},
            {D2, j08, "", 2, "8001a 8015a 8016a"},
            {D2, j07, "", 2, "8001a 8015a 8016a"},
            {D2, j25, "1990,1991", 3, "8030a 8001a 8011a 8002a 8005a 8006a 8015a 8016a 8001b"},
            {-1, j25, "2013", 1, "7001a"},
        };
        struct Fall
        {
            QString webo;
            QString diszi;
            QString jahr;
            int zahl;
        };
        // Every sheet is created once and shared by all walks below.
        QList<Fall> faelle;
        for (const Blatt &b : blaetter) {
            const QString diszi = QString::number(b.diszi);
            faelle.append({bogen(diszi, b.jahr, QString::fromLatin1(b.sportler), QString::fromLatin1(b.uebungen)), diszi,
                           b.jahr, b.zahl});
        }
        // Flattens all verdicts to "colour:text:ok", then UebungFalsch and the overall result, so
        // one comparison covers a whole check.
        auto urteile = [](TFormUeberpruefen &f, bool gesamt) {
            QStringList t;
            for (const Urteil &u : f.Ergebnis().urteile)
                t << QString::fromLatin1(farbeName(u.farbe)) + QLatin1Char(':') + u.text + QLatin1Char(':')
                         + QString::number(u.ok);
            t << f.UebungFalsch << QString::number(gesamt);
            return t;
        };

        // Reference results: each sheet checked by its own new form.
        QList<QStringList> einzeln;
        QSet<QString> gesehen;
        // Each check's verdict is recorded by number and the text before any colon.
        for (const Fall &c : faelle) {
            TFormUeberpruefen f;
            eingaben(f, c.webo, c.diszi, c.jahr, c.zahl);
            const bool gesamt = f.WeboChecken(c.diszi);
            QVERIFY2(f.Fehler.isEmpty(), qPrintable(f.Fehler));
            einzeln << urteile(f, gesamt);
            // E.g. "2 Übungen aus 1 Gruppe: 8001b" is kept as "6 2 Übungen aus 1 Gruppe", while
            // "Falsche Folgeübung 7022a" has no colon and stays whole.
            for (int i = 0; i < PruefungAnzahl; ++i)
                gesehen << QString::number(i + 1) + QLatin1Char(' ') + f.Ergebnis().urteile[i].text.section(QLatin1Char(':'), 0, 0);
        }
        // The fixture reaches every verdict of every check.
        const QStringList jedes = {
            "1 Korrekt", "1 Nicht alle Sportler zugeordnet", "1 Zu viele Sportler",
            "2 Korrekt", "2 Keine Sportler zugeordnet", "2 Sportler ohne Gebdat", "2 Sportler zu alt", "2 Sportler zu jung",
            "3 Korrekt", "3 Mehr Übungen möglich", "3 Zu viele Übungen", "3 Anzahl Übungen der Disziplin ist falsch",
            "3 Zu wenige Übungen auf 2 Rädern", "3 Zu wenige Übungen auf 1 Rad", "3 Zu viele Übungen auf 1 Rad",
            "3 Zu viele Radwechsel",
            "4 Korrekt", "4 Nicht Geprüft", "4 Zu viele Standdrehungen",
            "5 Korrekt", "5 Nicht Geprüft", "5 Falsche Folgeübung 7022a", "5 Falsche Folgeübung 7021a",
            "5 Falsche Folgeübung 7020a",
            "6 Korrekt", "6 Übung gibt es nicht in dieser Disziplin", "6 2 Übungen aus 1 Gruppe",
            "7 Korrekt", "7 Nicht Geprüft", "7 Falsche Schlussübung",
            "8 Korrekt", "8 Nicht Geprüft", "8 Falsche 2er Schlussübung",
            "9 Korrekt", "9 Nicht Geprüft", "9 Zu viele Einzelübungen"};
        // Fails with the missing verdict named.
        for (const QString &v : jedes)
            QVERIFY2(gesehen.contains(v), qPrintable(v));

        // The print walk reads a sheet's athletes before its check; athletes
        // read for another sheet must not stand in for the checked one's.
        enum Vorher { Nichts, DieserBogen, AndererBogen };
        struct Reihe
        {
            bool rueckwaerts;
            Vorher vorher;
        };
        // Five walks over one form: forwards, backwards, each with the sheet's own athletes read
        // first, and forwards with the next sheet's athletes read first.
        for (const Reihe &reihe : {Reihe{false, Nichts}, Reihe{true, Nichts}, Reihe{false, DieserBogen},
                                   Reihe{true, DieserBogen}, Reihe{false, AndererBogen}}) {
            // The whole walk runs in one transaction that is committed at its end.
            TransactionGuard tr(db());
            TFormUeberpruefen f;
            // The walk is bracketed by ReiheBeginnen() and ReiheBeenden() on the same form.
            f.ReiheBeginnen();
            int letzter = -1;
            for (int k = 0; k < faelle.size(); ++k) {
                const int i = reihe.rueckwaerts ? int(faelle.size()) - 1 - k : k;
                const Fall &c = faelle[i];
                if (reihe.vorher == DieserBogen)
                    f.OeffneSportlerInWebo(c.webo);
                else if (reihe.vorher == AndererBogen)
                    f.OeffneSportlerInWebo(faelle[(i + 1) % faelle.size()].webo);
                eingaben(f, c.webo, c.diszi, c.jahr, c.zahl);
                // The form is reused, so the faulty-exercise id is reset before each sheet; the
                // fresh forms of the reference run are compared against this.
                f.UebungFalsch = QStringLiteral("-1");
                const bool gesamt = f.WeboChecken(c.diszi);
                QVERIFY2(f.Fehler.isEmpty(), qPrintable(f.Fehler));
                // Compared with the reference of the same sheet, whatever the walk order.
                QCOMPARE(urteile(f, gesamt), einzeln[i]);
                letzter = i;
            }
            f.ReiheBeenden();
            QVERIFY(tr.commit());
            // The labels show the last sheet of the walk.
            const std::array<QLabel *, PruefungAnzahl> labels = {f.STSportlerOK,     f.STAlterOK,     f.StUebzahlOK,
                                                                f.STStanddrehungOK, f.STUebergangOK, f.STUebgruppeOK,
                                                                f.STSchlussueb1er,  f.STSchlussueb2er, f.STEinzelueb};
            for (int p = 0; p < PruefungAnzahl; ++p)
                QCOMPARE(labels[p]->text(), einzeln[letzter].at(p).section(QLatin1Char(':'), 1, -2));
        }
    }

    // The installation's sample sheets pass every check.
    void musterboegen()
    {
        // The sample database keeps its own catalogue and rules.
        verbinde(musterDb);
        auto diszi = [&](const char *text) {
            return VarnoTest::scalar(db(), QStringLiteral("select diszi_id from disziplin where text=?"),
                                     {QString::fromUtf8(text)})
                .toString();
        };
        const QString jahr = QStringLiteral("01.01.2025");
        struct Muster
        {
            QString diszi;
            const char *sportler;
            int zahl;
            const char *uebungen;
            QStringList texte;
        } muster[] = {
            {diszi("1er Kunstradfahren Schüler U11"), "2015", 1,
             "1001a 1002a 1003a 1004a 1020a 1021a 1005a 1006a 1007a 1030a",
             {"Korrekt", "Korrekt", "Korrekt", "Nicht Geprüft", "Korrekt", "Korrekt", "Korrekt", "Nicht Geprüft",
              "Nicht Geprüft"}},
            {diszi("2er Kunstradfahren Schüler U13"), "2013,2014", 2,
             "2001a 2002a 2003a 2020a 2021a 2004a 2005a 2030a 2010a 2011a 2012a 2031a",
             {"Korrekt", "Korrekt", "Korrekt", "Korrekt", "Korrekt", "Korrekt", "Nicht Geprüft", "Korrekt", "Korrekt"}},
        };
        for (const Muster &m : muster) {
            QVERIFY(!m.diszi.isEmpty());
            const QString webo = bogen(m.diszi, jahr, QString::fromLatin1(m.sportler), QString::fromLatin1(m.uebungen));
            TFormUeberpruefen f;
            // The athlete count comes from ZaehleSportler() here rather than a fixed number.
            eingaben(f, webo, m.diszi, jahr, TFormUeberpruefen::ZaehleSportler(webo));
            QCOMPARE(f.ZahlSportler, m.zahl);
            QVERIFY(f.WeboChecken(m.diszi));
            QStringList ist;
            for (const Urteil &u : f.Ergebnis().urteile)
                ist << u.text;
            QCOMPARE(ist, m.texte);
        }
        // Reconnects to the rule book for the slots that follow.
        verbinde(regelDb);
    }

    // Athletes marked "nein" are not counted; empty marks are.
    void zaehleSportler()
    {
        // Three athletes, all marked 'ja' by bogen().
        const QString webo = bogen(QString::number(D2), QStringLiteral("01.01.2025"), QStringLiteral("2013,2012,2011"), QString());
        // The first athlete gets an empty mark and is still counted.
        ex(QStringLiteral("update webo_person set stamm='' where webo_id=? and person_id=(select min(person_id) from "
                          "webo_person where webo_id=?)"),
           {webo.toInt(), webo.toInt()});
        // The last athlete is marked 'nein' and drops out: 3 − 1 = 2.
        ex(QStringLiteral("update webo_person set stamm='nein' where webo_id=? and person_id=(select max(person_id) from "
                          "webo_person where webo_id=?)"),
           {webo.toInt(), webo.toInt()});
        QCOMPARE(TFormUeberpruefen::ZaehleSportler(webo), 2);
    }

    // The age check alone, after the caller opened its two queries.
    void alterAllein()
    {
        const QString webo = bogen(QString::number(D1), QStringLiteral("01.01.2025"), QStringLiteral("2011"), QString());
        TFormUeberpruefen f;
        // Only the two queries and the fields the age check needs are set, none of the other
        // inputs.
        QCOMPARE(f.OeffneSportlerInWebo(webo), 1);
        QVERIFY(f.OeffneDisziInWebo(QString::number(D1)));
        f.Wertungsbogen_Id = webo;
        f.JahrPC = 2025;
        // Born 2011 checked in 2025 is too old for class 12.
        QVERIFY(!f.Alter());
        QCOMPARE(f.STAlterOK->text(), QStringLiteral("Sportler zu alt"));
        // Checked in 2024 the athlete is a year younger, within the one year alterunten allows.
        f.JahrPC = 2024; // one year younger: allowed by alterunten
        QVERIFY(f.Alter());
        QCOMPARE(f.STAlterOK->text(), QStringLiteral("Korrekt"));
    }

    // A sheet that cannot be read is never reported as correct.
    void datenbankfehler()
    {
        const QString jahr = QStringLiteral("01.01.2025");
        const QString webo = bogen(QString::number(D1), jahr, QStringLiteral("2013"), QStringLiteral("7001a 7030a"));
        TFormUeberpruefen f;
        eingaben(f, webo, QString::number(D1), jahr, 1);
        // The sheet passes while connected.
        QVERIFY(f.WeboChecken(QString::number(D1)));
        // Closes every connection, including the one the form reads through.
        DMVarnoIB->TrenneAlles();
        const bool ok = f.WeboChecken(QString::number(D1));
        // Reconnects before the checks below, so later slots still find the rule book.
        verbinde(regelDb);
        QVERIFY(!ok);
        QVERIFY(!f.Fehler.isEmpty());
        // The first status panel names the cause.
        QCOMPARE(f.StatusPanel0->text(), QStringLiteral("Datenbankfehler"));
        // After reconnection the same form passes again and clears both the error and the status
        // text.
        QVERIFY(f.WeboChecken(QString::number(D1)));
        QVERIFY(f.Fehler.isEmpty());
        QVERIFY(f.StatusPanel0->text().isEmpty());
    }

    // The dialog: rows in order, colours, status text, OK.
    void dialog_data()
    {
        QTest::addColumn<QString>("uebungen");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("status");
        // The leading spaces belong to the expected status text.
        QTest::newRow("correct") << "7001a 7020a 7021a 7002a 7030a" << true << "      Wertungsbogen ist KORREKT";
        // 8001a is foreign to singles, so the sheet is faulty.
        QTest::newRow("faulty") << "7001a 8001a 7003a" << false << "      Wertungsbogen ist FEHLERHAFT";
    }
    void dialog()
    {
        QFETCH(QString, uebungen);
        QFETCH(bool, ok);
        QFETCH(QString, status);
        const QString jahr = QStringLiteral("01.01.2025");
        const QString webo = bogen(QString::number(D1), jahr, QStringLiteral("2013"), uebungen);
        RecordingSeams seams;
        Seams::install(&seams);
        QStringList zeilen;
        QStringList beschriftungen;
        QList<QColor> farben;
        QString statusText;
        QString titel;
        bool fuellt = true;
        // Stands in for the dialog loop: reads what the open dialog shows, then presses OK.
        seams.onModal = [&](QDialog *d) {
            if (QString::fromLatin1(d->metaObject()->className()) != QLatin1String("TFormUeberpruefen"))
                return int(mrCancel);
            d->show();
            // Lets pending events run after show() and before positions are read.
            QCoreApplication::processEvents();
            titel = d->windowTitle();
            // Verdict labels start with "ST" or "St" and a capital; sorting by y gives their order
            // from top to bottom.
            QList<QLabel *> labels = d->findChildren<QLabel *>(QRegularExpression(QStringLiteral("^S[Tt][A-Z]")));
            std::sort(labels.begin(), labels.end(), [](QLabel *a, QLabel *b) { return a->y() < b->y(); });
            for (QLabel *l : labels) {
                zeilen << l->objectName();
                farben << l->palette().color(QPalette::Window);
                // Must hold for all nine: background filled and bold font.
                fuellt = fuellt && l->autoFillBackground() && l->font().bold();
            }
            // Captions are the labels named StaticText…, also read from top to bottom.
            QList<QLabel *> caps = d->findChildren<QLabel *>(QRegularExpression(QStringLiteral("^StaticText")));
            std::sort(caps.begin(), caps.end(), [](QLabel *a, QLabel *b) { return a->y() < b->y(); });
            for (QLabel *l : caps)
                beschriftungen << l->text();
            auto *bar = d->findChild<QStatusBar *>(QStringLiteral("StatusBarUeberpruefen"));
            if (bar) {
                const QList<QLabel *> panels = bar->findChildren<QLabel *>();
                // The status text is only read when the bar holds exactly two labels.
                if (panels.size() == 2)
                    statusText = d->findChild<QLabel *>(QStringLiteral("StatusPanel1"))->text();
            }
            // OK closes the dialog; its result is what ShowModal() returns.
            d->findChild<QPushButton *>(QStringLiteral("BitBtnOK"))->click();
            return d->result();
        };
        TFormUeberpruefen f;
        eingaben(f, webo, QString::number(D1), jahr, 1);
        f.WertungsbogenName = QStringLiteral("Anna");
        QCOMPARE(f.ShowModal(), int(mrOk));
        Seams::install(nullptr);

        QCOMPARE(titel, QStringLiteral("Wertungsbogen Überprüfen - Anna"));
        // Screen order differs from check order: age before athlete count, transitions before
        // stand turns.
        QCOMPARE(zeilen, (QStringList{QStringLiteral("STAlterOK"), QStringLiteral("STSportlerOK"),
                                      QStringLiteral("StUebzahlOK"), QStringLiteral("STUebergangOK"),
                                      QStringLiteral("STStanddrehungOK"), QStringLiteral("STUebgruppeOK"),
                                      QStringLiteral("STSchlussueb1er"), QStringLiteral("STSchlussueb2er"),
                                      QStringLiteral("STEinzelueb")}));
        QCOMPARE(beschriftungen,
                 (QStringList{QStringLiteral("Altersklasse"), QStringLiteral("Anzahl Sportler"),
                              QStringLiteral("Höchstübungszahl"), QStringLiteral("Steigerübergänge"),
                              QStringLiteral("Standdrehungen"), QStringLiteral("Übungsgruppen"),
                              QStringLiteral("Schlussübung 1er"), QStringLiteral("Schlussübung 2er"),
                              QStringLiteral("Einzelübungen")}));
        // Label colours follow the verdicts of checks 2, 1, 3, 5, 4, 6, 7, 8, 9.
        const int reihenfolge[] = {Altersklasse,     AnzahlSportler,   Uebungszahl,      Uebergaenge,   Standdrehungen,
                                   Uebungsgruppen,   Schlussuebung1er, Schlussuebung2er, Einzeluebungen};
        QCOMPARE(farben.size(), 9);
        for (int i = 0; i < 9; ++i)
            QCOMPARE(farben[i], rgb(f.Ergebnis().urteile[reihenfolge[i]].farbe));
        // Stand turns are not checked for singles, hence silver.
        QCOMPARE(f.STStanddrehungOK->palette().color(QPalette::Window), QColor(192, 192, 192));
        QCOMPARE(f.STAlterOK->palette().color(QPalette::Window), QColor(0, 255, 0));
        if (ok) {
            QCOMPARE(f.StUebzahlOK->palette().color(QPalette::Window), QColor(0, 255, 0));
        } else {
            QCOMPARE(f.STUebgruppeOK->text(), QStringLiteral("Übung gibt es nicht in dieser Disziplin"));
            QCOMPARE(f.STUebgruppeOK->palette().color(QPalette::Window), QColor(255, 0, 0));
            // Three of five exercises: aqua, more are possible.
            QCOMPARE(f.StUebzahlOK->palette().color(QPalette::Window), QColor(0, 255, 255));
            // The foreign exercise 8001a is the one named as faulty.
            QCOMPARE(f.UebungFalsch, uebungId(webo, QStringLiteral("8001a")));
        }
        QVERIFY(fuellt);
        QCOMPARE(statusText, status);
        QCOMPARE(f.WeboOK, ok);
        // The recorded show already carries the verdicts.
        QCOMPARE(seams.callsOf(QStringLiteral("modal")).size(), 1);
        // The recorded call already holds the status text, so the verdicts are set before the
        // dialog is shown.
        QVERIFY(seams.callsOf(QStringLiteral("modal")).first().detail.join(QLatin1Char('|')).contains(status));
    }
};

// Expands to the test runner's entry point for this class.
VARNO_TEST_MAIN(TestUeberpruefen)
#include "tst_ueberpruefen.moc"
