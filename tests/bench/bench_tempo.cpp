// Benchmarks of the jobs that grow with a club's data, each run several times
// interleaved with its baseline: one rule check against isql-fb running its
// statements, the print dialog's opening per sheet at two sizes, the exercises
// dialog on a large catalogue against isql-fb running its statements; the
// reading of a 500-starter club entry into the staging tables and its
// takeover against isql-fb inserting the same staging rows in one
// transaction; 100 of 1,000 sheets to PDF and a 500-sheet club entry file,
// each against isql-fb running the job's statements.
// Also the closing of the review of a 25,000-starter entry with every starter
// marked (run it with the accessibility bus active, see README).
// Usage: bench_tempo regel|druck|uebungen|einlesen|pdf|meldedatei|durchsicht [rounds]
#include "benchisql.h"
#include "varnotest.h"

#include "app/varno.h"
#include "core/varnodatmodib.h"
#include "core/vnscrolldbgrid2.h"
#include "core/xmlcheck.h"
#include "entries/kunstradmeldung.h"
#include "entries/meldungeinlesen.h"
#include "entries/starteruebernahme.h"
#include "entries/vnmeldung2.h"
#include "platform/dbbind.h"
#include "platform/modalresult.h"
#include "platform/seams.h"
#include "platform/settingsstore.h"
#include "printing/meldungpruefung.h"
#include "printing/vndrucken.h"
#include "report/reportengine.h"
#include "report/reportfile.h"
#include "scoresheets/vnueberpruefen.h"
#include "scoresheets/vnuebungen.h"

#include <QAccessible>
#include <QDateEdit>
#include <QDir>
#include <QStandardItemModel>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QSqlRecord>
#include <QFileInfo>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <algorithm>
#include <cstdio>

namespace {
QString g_db;

double isql(const QString &db, const QString &script)
{
    const double dauer = BenchIsql::lauf(db, script, 1800000);
    if (dauer < 0)
        std::exit(1);
    return dauer;
}

constexpr auto schreibe = &BenchIsql::schreibe;

double ms(const std::function<void()> &f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e6;
}

void zeige(const char *was, QList<double> verhaeltnisse, const char *ziel)
{
    std::sort(verhaeltnisse.begin(), verhaeltnisse.end());
    const double median = verhaeltnisse.at(verhaeltnisse.size() / 2);
    std::printf("%s: ratio min %.2f, median %.2f over %d rounds (target %s)\n", was, verhaeltnisse.first(), median,
                int(verhaeltnisse.size()), ziel);
    std::fflush(stdout);
}

QString wert(const QString &sql)
{
    QSqlQuery q(DMVarnoIB->IBDBVarno());
    if (!q.exec(sql) || !q.next()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(sql), qPrintable(q.lastError().text()));
        std::exit(1);
    }
    return q.value(0).toString().trimmed();
}

void sql(const QString &s)
{
    QSqlQuery q(DMVarnoIB->IBDBVarno());
    if (!q.exec(s)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(s.left(200)), qPrintable(q.lastError().text()));
        std::exit(1);
    }
}

// A passing singles sheet of the sample catalogue and n - 1 copies of it.
QString boegen(int n)
{
    sql(QStringLiteral("update allgemein set verband=(select min(lv_id) from lv)"));
    sql(QStringLiteral("insert into person (name, vorname, gebdat, splizenz) values ('Fahrer', 'V', date '2015-05-03', "
                       "'10012345678')"));
    sql(QStringLiteral(
        "insert into wertungsbogen (weboname, diszi_id, geschlecht, aktuell, jahr, aufgestellt, geprueft) values "
        "('S00000', (select diszi_id from disziplin where text='1er Kunstradfahren Schüler U11'), "
        "(select geschlecht_id from geschlecht where auspraegung='männlich'), '1', date '2025-01-01', '12,30', '0')"));
    const QString webo = wert(QStringLiteral("select max(webo_id) from wertungsbogen"));
    sql(QStringLiteral("insert into webo_person (webo_id, person_id, stamm) select %1, max(person_id), 'ja' from person "
                       "where name='Fahrer'").arg(webo));
    int pos = 0;
    for (const char *nr : {"1001a", "1002a", "1003a", "1004a", "1020a", "1021a", "1005a", "1006a", "1007a", "1030a"})
        sql(QStringLiteral("insert into webo_uebung (webo_id, uebung_id, reihenfolge) select %1, max(uebung_id), %2 "
                           "from uebung where nr='%3' and gueltigbis>=date '2025-01-01'")
                .arg(webo).arg(++pos).arg(QLatin1String(nr)));
    sql(QStringLiteral(
        "execute block as declare i integer = 1; declare w integer; begin "
        "while (i < %2) do begin "
        "insert into wertungsbogen (weboname, diszi_id, geschlecht, aktuell, jahr, aufgestellt, geprueft) "
        "select 'S' || lpad(:i, 5, '0'), diszi_id, geschlecht, aktuell, jahr, aufgestellt, geprueft "
        "from wertungsbogen where webo_id=%1; "
        "select max(webo_id) from wertungsbogen into :w; "
        "insert into webo_person (webo_id, person_id, stamm) select :w, person_id, stamm from webo_person where webo_id=%1; "
        "insert into webo_uebung (webo_id, uebung_id, reihenfolge) select :w, uebung_id, reihenfolge "
        "from webo_uebung where webo_id=%1; "
        "i = i + 1; end end").arg(webo).arg(n));
    return webo;
}

// A fresh program folder and connection; returns the folder.
QString neueDatenbank(RecordingSeams &seams)
{
    DMVarnoIB->TrenneAlles();
    const QString dir = VarnoTest::makeProgramFolder(true, true);
    g_Ordner = dir;
    g_Datenbank = dir + QStringLiteral("varno.gdb");
    g_DBModus = QStringLiteral("0");
    g_db = g_Datenbank;
    seams.calls.clear();
    if (!DMVarnoIB->VerbindeVarno()) {
        std::fprintf(stderr, "no database\n");
        std::exit(1);
    }
    return dir;
}

// The statements of one rule check of the sheet, as isql-fb runs them.
QString regelSkript(const QString &webo)
{
    QStringList s;
    s << QStringLiteral("set transaction;");
    s << QStringLiteral("select webo_person.webo_id,webo_person.person_id,splizenz,name,vorname,gebdat,vollname2,weboname "
                        "from webo_person,person,wertungsbogen where webo_person.webo_id=%1 and (webo_person.stamm='ja' or "
                        "webo_person.stamm='') and webo_person.person_id=person.person_id and "
                        "webo_person.webo_id=wertungsbogen.webo_id;").arg(webo);
    s << QStringLiteral("select uebzahl,sportlerzahl,text,lebensjahre,uebziffer from disziplin where diszi_id="
                        "(select diszi_id from wertungsbogen where webo_id=%1);").arg(webo);
    s << QStringLiteral("select Uebung.Nr,Uebung.Punkte,fahrradanzahl,Webo_Uebung.Webo_Id,Webo_Uebung.Uebung_Id,"
                        "Webo_Uebung.Reihenfolge,Webo_Uebung_Id from Webo_Uebung,Uebung where Webo_Uebung.Webo_Id=%1 and "
                        "Webo_Uebung.Uebung_Id=Uebung.Uebung_Id order by Webo_Uebung.Reihenfolge;").arg(webo);
    s << QStringLiteral("select anzstarter,altererlaubt,anzpersonen,anzjahre from alterunten where anzstarter=1 and "
                        "altererlaubt=11;");
    s << QStringLiteral("select alterreal,altererlaubt from alteroben where alterreal=10;");
    QSqlQuery q(DMVarnoIB->IBDBVarno());
    q.exec(QStringLiteral("select uebung.nr from webo_uebung join uebung on webo_uebung.uebung_id=uebung.uebung_id "
                          "where webo_id=%1 order by reihenfolge").arg(webo));
    while (q.next()) {
        const QString nr = q.value(0).toString();
        s << QStringLiteral("select steiger_nr from uebergaenge where uebergang_nr='%1' and gueltigbis is null;").arg(nr);
        s << QStringLiteral("select nr from schlussuebungen where nr='%1' and disziplin='1';").arg(nr);
    }
    s << QStringLiteral("commit;");
    return s.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void regel(RecordingSeams &seams, int runden)
{
    const QString dir = neueDatenbank(seams);
    const QString webo = boegen(1);
    const QString skript = schreibe(dir + QStringLiteral("regel.sql"), regelSkript(webo));
    const QString kopie = dir + QStringLiteral("isql.gdb");
    DMVarnoIB->TrenneAlles();
    QFile::copy(g_db, kopie);
    DMVarnoIB->VerbindeVarno();
    isql(kopie, skript);
    const QString diszi = wert(QStringLiteral("select diszi_id from wertungsbogen where webo_id=") + webo);
    // isql-fb's own start and attach dwarf one check: shown apart as well.
    const QString leer = schreibe(dir + QStringLiteral("leer.sql"), QStringLiteral("select 1 from rdb$database;\ncommit;\n"));
    QList<double> r, rNetto;
    for (int i = 0; i < runden; ++i) {
        const double start = isql(kopie, leer);
        const double basis = isql(kopie, skript);
        bool ok = false;
        const double wir = ms([&] {
            TFormUeberpruefen f;
            f.Wertungsbogen_Id = webo;
            f.ZahlSportler = 1;
            f.JahrPC = 2025;
            f.MonatPC = 1;
            f.TagPC = 1;
            f.JahrWebo = QStringLiteral("01.01.2025");
            ok = f.WeboChecken(diszi);
        });
        if (!ok)
            std::fprintf(stderr, "the sheet failed its check\n");
        std::printf("  rule check %.2f ms, isql-fb %.2f ms (start and attach alone %.2f ms)\n", wir, basis, start);
        r << wir / basis;
        rNetto << wir / std::max(basis - start, 0.01);
    }
    zeige("one rule check vs isql-fb", r, "<= 1");
    zeige("  the same vs isql-fb statements only (start and attach taken off)", rNetto, "<= 1");
}

double druckdialog(RecordingSeams &seams, int n)
{
    neueDatenbank(seams);
    boegen(n);
    TFormVarno50 w;
    w.Parameter.clear();
    w.FormActivate();
    // Only a walk in which every sheet passed ends in the print dialog; a
    // failed check would stop early and make the figure meaningless.
    QStringList gezeigt;
    seams.onModal = [&gezeigt](QDialog *d) {
        gezeigt << QString::fromLatin1(d->metaObject()->className());
        return int(mrCancel);
    };
    const double t = ms([&] { w.DruckenClick(); });
    seams.onModal = [](QDialog *) { return int(mrCancel); };
    if (gezeigt != QStringList{QStringLiteral("TFormDrucken")}) {
        std::fprintf(stderr, "the print dialog did not open after the check of %d sheets: %s\n", n,
                     qPrintable(gezeigt.join(QLatin1Char(','))));
        std::exit(1);
    }
    return t;
}

void druck(RecordingSeams &seams, int runden)
{
    const int klein = qEnvironmentVariableIntValue("BENCH_DRUCK_KLEIN") ? qEnvironmentVariableIntValue("BENCH_DRUCK_KLEIN") : 1000;
    const int gross = qEnvironmentVariableIntValue("BENCH_DRUCK_GROSS") ? qEnvironmentVariableIntValue("BENCH_DRUCK_GROSS") : 10000;
    QList<double> r;
    for (int i = 0; i < runden; ++i) {
        const double a = druckdialog(seams, klein) / klein;
        const double b = druckdialog(seams, gross) / gross;
        std::printf("  print dialog: %.3f ms per sheet at %d, %.3f ms at %d\n", a, klein, b, gross);
        std::fflush(stdout);
        r << b / a;
    }
    zeige(qPrintable(QStringLiteral("print dialog per sheet, %1 vs %2 sheets").arg(gross).arg(klein)), r, "<= 1.2");
}

void uebungen(RecordingSeams &seams, int runden)
{
    const QString dir = neueDatenbank(seams);
    const QString webo = boegen(1);
    // 5,000 catalogue rows of the sheet's family, with all six texts filled.
    sql(QStringLiteral(
        "execute block as declare i integer = 0; begin while (i < 5000) do begin "
        "insert into uebung (nr, deutsch, englisch, franzoesisch, ungarisch, tschechisch, slovakisch, punkte, uebziffer, "
        "gueltigvon, gueltigbis) values ('1' || lpad(:i, 4, '0') || 'z', rpad('Deutsch ' || :i, 480, '.'), "
        "rpad('English ' || :i, 480, '.'), rpad('Francais ' || :i, 480, '.'), rpad('Magyar ' || :i, 480, '.'), "
        "rpad('Cesky ' || :i, 480, '.'), rpad('Slovensky ' || :i, 480, '.'), '1,0', "
        "(select uebziffer from disziplin where text='1er Kunstradfahren Schüler U11'), date '2020-01-01', null); "
        "i = i + 1; end end"));
    const QString diszi = wert(QStringLiteral("select diszi_id from wertungsbogen where webo_id=") + webo);
    const QString skript = schreibe(dir + QStringLiteral("uebungen.sql"), QStringLiteral(
        "set transaction;\n"
        "select * from optionen;\n"
        "select * from wertungsbogen where webo_id=%1;\n"
        "select gueltigvon,gueltigbis from meldeversion where gueltigvon<=date '2025-01-01' and gueltigbis>=date '2025-01-01';\n"
        "select Uebung.Nr,Uebung.Deutsch,Uebung.Punkte,Uebung.Uebung_Id from Disziplin join Uebung on "
        "Disziplin.UebZiffer=Uebung.UebZiffer where uebung.gueltigvon<=date '2025-01-01' and (uebung.gueltigbis>=date "
        "'2025-01-01' or uebung.gueltigbis is NULL) and Disziplin.Diszi_Id=%2 and uebung.deutsch like '%%' order by Uebung.Nr;\n"
        "select * from webo_uebung join uebung on webo_uebung.uebung_id=uebung.uebung_id where webo_id=%1 order by reihenfolge;\n"
        "select * from disziplin where diszi_id=%2;\n"
        "commit;\n").arg(webo, diszi));
    const QString kopie = dir + QStringLiteral("isql.gdb");
    DMVarnoIB->TrenneAlles();
    QFile::copy(g_db, kopie);
    DMVarnoIB->VerbindeVarno();
    isql(kopie, skript);
    QList<double> r;
    for (int i = 0; i < runden; ++i) {
        const double basis = isql(kopie, skript);
        int zeilen = 0;
        const double wir = ms([&] {
            TFormUebungen f;
            f.Wertungsbogen = webo;
            f.AnzahlSportler = 1;
            f.show(); // activation reads everything
            zeilen = f.IBQUebungNichtVorhanden->rowCount();
        });
        std::printf("  exercises dialog %.1f ms (%d catalogue rows), isql-fb %.1f ms\n", wir, zeilen, basis);
        r << wir / basis;
    }
    zeige("exercises dialog, 5,000-row catalogue, vs isql-fb", r, "<= 1");
}

QString sqlText(const QString &s)
{
    return QLatin1Char('\'') + QString(s).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// A value of a row as an isql-fb literal.
QString literal(const QVariant &v)
{
    if (v.isNull())
        return QStringLiteral("NULL");
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Double:
        return v.toString();
    case QMetaType::QDate:
        return QStringLiteral("DATE '%1'").arg(v.toDate().toString(Qt::ISODate));
    default:
        return sqlText(v.toString());
    }
}

// The rows of the reading's staging tables, as isql-fb inserts them in one
// transaction after emptying the tables as the reading does.
QString stagingSkript()
{
    QStringList s;
    s << QStringLiteral("set transaction;") << QStringLiteral("delete from m_wertungsbogen;")
      << QStringLiteral("delete from m_webo_person;") << QStringLiteral("delete from m_webo_uebung;");
    const std::pair<const char *, const char *> tabellen[] = {
        {"m_wertungsbogen", "webo_id,weboname,diszi,bestl,datum,ort,aufgestellt,meldename,sportgemeinschaft,email,jahr,"
                            "vereinsportgemeinschaft,geschlecht"},
        {"m_webo_person", "webo_id,name,vorname,splizenz,gebdat,vollname,vollname2,sportler_id,strasse,ort,telefon,fax,"
                          "email,lkz,plz,nation,geschlecht,stamm"},
        {"m_webo_uebung", "webo_id,nr,reihenfolge,deutsch,pkt"}};
    for (const auto &[tabelle, spalten] : tabellen) {
        QSqlQuery q(DMVarnoIB->IBDBVarno());
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("select %1 from %2").arg(QLatin1String(spalten), QLatin1String(tabelle)))) {
            std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
            std::exit(1);
        }
        while (q.next()) {
            QStringList werte;
            for (int i = 0; i < q.record().count(); ++i)
                werte << literal(q.value(i));
            s << QStringLiteral("insert into %1(%2) values(%3);")
                     .arg(QLatin1String(tabelle), QLatin1String(spalten), werte.join(QLatin1Char(',')));
        }
    }
    s << QStringLiteral("commit;");
    return s.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// A club entry of n starters of one athlete and ten catalogue exercises each,
// written by the program's own writer.
QByteArray meldung(int n, int uebungenJeStarter = 10)
{
    using namespace Kunstradmeldung;
    Meldung m;
    m.SchemaOrt = QStringLiteral("https://127.0.0.1/kunstradmeldung.xsd");
    m.Hauptversion = QStringLiteral("2008");
    m.Nebenversion = QStringLiteral("1");
    m.Meldedatum = QDate(2030, 6, 15);
    m.VereinMeldung = QStringLiteral("RV Kunstrad Süd");
    m.LV = QStringLiteral("BAD");
    m.Wettbewerbsname = QStringLiteral("Landesmeisterschaft Schüler");
    m.Wettbewerbsdatum = QDate(2030, 9, 12);
    m.Wettbewerbsort = QStringLiteral("Öhringen");
    m.Veranstalter = QStringLiteral("RV Öhringen");
    m.Verantwortlich = {QStringLiteral("Jörn"), QStringLiteral("Brakel"), QString(), QStringLiteral("D"),
                        QStringLiteral("33034"), QStringLiteral("Brakel"), QStringLiteral("Am Markt 1"),
                        QStringLiteral("05272 1"), QString(), QStringLiteral("meldung@example.org")};
    static const char *const nummern[] = {"1001a", "1002a", "1003a", "1004a", "1020a",
                                          "1021a", "1005a", "1006a", "1007a", "1030a"};
    for (int i = 0; i < n; ++i) {
        Starter s;
        s.Weboname = QStringLiteral("Starterin %1").arg(i, 3, 10, QLatin1Char('0'));
        s.Disziplin = QStringLiteral("1er Kunstradfahren Schüler U11");
        s.Sportlerzahl = 1;
        s.Bestl = QStringLiteral("12.30");
        s.Datum = QDate(2030, 5, 14);
        s.Ort = QStringLiteral("Kassel");
        s.Email = QStringLiteral("bericht@example.org");
        s.Aufgestellt = QStringLiteral("14,20");
        s.Auspraegung = QStringLiteral("weiblich");
        Sportler a;
        a.Vorname = QStringLiteral("Eva");
        a.Nachname = QStringLiteral("Müller-%1").arg(i);
        a.UCIId = QStringLiteral("1001%1").arg(i, 7, 10, QLatin1Char('0'));
        a.Gebdat = QDate(2020, 1 + i % 12, 1 + i % 28);
        a.Nation = QStringLiteral("GER");
        a.LKZ = QStringLiteral("D");
        a.PLZ = QStringLiteral("34117");
        a.Ort = QStringLiteral("Kassel");
        a.Strasse = QStringLiteral("Weg %1").arg(i);
        a.Telefon = QStringLiteral("0561 %1").arg(i);
        a.Email = QStringLiteral("s%1@example.org").arg(i);
        a.Geschlecht = QStringLiteral("weiblich");
        a.Stamm = QStringLiteral("ja");
        s.SportlerListe << a;
        int pos = 0;
        for (const char *nr : nummern) {
            if (pos >= uebungenJeStarter)
                break;
            Uebung u;
            u.Reihenfolge = QString::number(++pos);
            u.Nr = QString::fromLatin1(nr);
            u.Deutsch = QStringLiteral("Übung %1").arg(QLatin1String(nr));
            u.Pkt = 1.5 + pos / 10.0;
            s.Uebungen << u;
        }
        m.StarterListe << s;
    }
    return Xml(m);
}

// The staged starters as the review list reads them, then all taken over in
// one run, committed at its end. Returns the starters written.
int uebernimmAlle(const QString &gueltig)
{
    QList<MStarter> liste;
    {
        QSqlQuery q(DMVarnoIB->IBDBVarno());
        q.setForwardOnly(true);
        q.exec(QStringLiteral("select * from m_wertungsbogen order by webo_id"));
        while (q.next()) {
            const auto f = [&q](const char *n) { return q.value(QString::fromLatin1(n)).toString(); };
            MStarter s;
            s.WeboId = f("WEBO_ID");
            s.Weboname = f("WEBONAME");
            s.Diszi = f("DISZI");
            s.Bestl = f("BESTL");
            s.Datum = f("DATUM");
            s.Ort = f("ORT");
            s.Aufgestellt = f("AUFGESTELLT");
            s.Geschlecht = f("GESCHLECHT");
            s.Meldename = f("MELDENAME");
            s.Jahr = f("JAHR");
            s.Mannschaft = f("MANNSCHAFT");
            s.Musiktitel = f("MUSIKTITEL");
            s.Pruefsumme = f("PRUEFSUMME");
            s.Email = f("EMAIL");
            s.Sportgemeinschaft = f("SPORTGEMEINSCHAFT");
            s.VereinSportgemeinschaft = f("VEREINSPORTGEMEINSCHAFT");
            liste << s;
        }
    }
    StarterUebernahme lauf(DMVarnoIB->IBDBVarno(), DbBind::parseDate(gueltig));
    int n = 0;
    for (const MStarter &s : liste) {
        QString fehler;
        const Uebernahme u = StarterUebernehmen(DMVarnoIB, lauf, s, [] { return true; }, nullptr, &fehler);
        if (u == Uebernahme::Eingelesen)
            ++n;
        else if (n == 0)
            std::fprintf(stderr, "takeover of %s: %d %s\n", qPrintable(s.Weboname), int(u), qPrintable(fehler));
    }
    if (!lauf.Abschliessen()) {
        std::fprintf(stderr, "takeover not committed: %s\n", qPrintable(lauf.Fehler()));
        return 0;
    }
    return n;
}

// Touches the tables a job uses, so that a fresh attachment has read their metadata.
void waerme()
{
    for (const char *t : {"wertungsbogen", "webo_person", "webo_uebung", "person", "uebung", "disziplin", "geschlecht",
                          "m_wertungsbogen", "m_webo_person", "m_webo_uebung", "meldeversion"})
        wert(QStringLiteral("select count(*) from (select first 1 * from %1)").arg(QLatin1String(t)));
}

void einlesen(RecordingSeams &seams, int runden)
{
    constexpr int kStarter = 500;
    const QString dir = neueDatenbank(seams);
    g_Uebungsversion = QStringLiteral("2008");
    const QString datei = dir + QStringLiteral("meldung.xml");
    {
        QFile f(datei);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(meldung(kStarter));
    }
    MeldungKopf kopf;
    QString fehler;
    if (!LeseMeldungEin(DMVarnoIB, datei, &kopf, &fehler)) {
        std::fprintf(stderr, "reading failed: %s\n", qPrintable(fehler));
        std::exit(1);
    }
    const int staged = wert(QStringLiteral("select count(*) from m_wertungsbogen")).toInt();
    const int personen = wert(QStringLiteral("select count(*) from m_webo_person")).toInt();
    const int uebungen = wert(QStringLiteral("select count(*) from m_webo_uebung")).toInt();
    const QString skript = schreibe(dir + QStringLiteral("staging.sql"), stagingSkript());
    const QString leer = schreibe(dir + QStringLiteral("leer.sql"), QStringLiteral("select 1 from rdb$database;\ncommit;\n"));
    // The database with the staged entry, before any takeover; each takeover starts from it.
    const QString vorher = dir + QStringLiteral("vorher.gdb");
    const QString kopie = dir + QStringLiteral("isql.gdb");
    DMVarnoIB->TrenneAlles();
    QFile::copy(g_db, vorher);
    QFile::copy(g_db, kopie);
    DMVarnoIB->VerbindeVarno();
    isql(kopie, skript);
    std::printf("  entry of %d starters: %d staged sheets, %d athletes, %d exercises, %lld bytes\n", kStarter, staged,
                personen, uebungen, QFileInfo(datei).size());
    QList<double> rLesen, rUebernahme, rLesenNetto;
    for (int i = 0; i < runden; ++i) {
        const double start = isql(kopie, leer);
        const double basis = isql(kopie, skript);
        const double lesen = ms([&] {
            if (!LeseMeldungEin(DMVarnoIB, datei, &kopf, &fehler))
                std::fprintf(stderr, "reading failed: %s\n", qPrintable(fehler));
        });
        DMVarnoIB->TrenneAlles();
        QFile::remove(g_db);
        QFile::copy(vorher, g_db);
        DMVarnoIB->VerbindeVarno();
        waerme();
        int uebernommen = 0;
        const double uebernahme = ms([&] { uebernommen = uebernimmAlle(kopf.GueltigDatum); });
        if (uebernommen != staged)
            std::fprintf(stderr, "took over %d of %d starters\n", uebernommen, staged);
        std::printf("  reading %.1f ms, takeover %.1f ms; isql-fb staging rows %.1f ms (start and attach alone %.1f ms)\n",
                    lesen, uebernahme, basis, start);
        std::fflush(stdout);
        rLesen << lesen / basis;
        rLesenNetto << lesen / (basis - start);
        rUebernahme << uebernahme / basis;
    }
    zeige("reading a 500-starter entry vs isql-fb inserting its staging rows", rLesen, "<= 1.5");
    zeige("  the same vs isql-fb rows only (start and attach taken off)", rLesenNetto, "for information");
    zeige("taking the 500 staged starters over vs isql-fb inserting the staging rows", rUebernahme, "<= 2");
}

// The review of a 25,000-starter entry: every starter marked, then closed.
void durchsicht(RecordingSeams &seams, int runden)
{
    constexpr int kStarter = 25000;
    const QString dir = neueDatenbank(seams);
    g_Uebungsversion = QStringLiteral("2008");
    const QString datei = dir + QStringLiteral("vnmel/gross.xml");
    QDir().mkpath(dir + QStringLiteral("vnmel"));
    QFile::copy(QStringLiteral(VARNO_SOURCE_DIR "/schemas/kunstradmeldung.xsd"), dir + QStringLiteral("kunstradmeldung.xsd"));
    {
        QFile f(datei);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(meldung(kStarter, 1));
    }
    QList<double> zeiten;
    for (int i = 0; i < runden; ++i) {
        QElapsedTimer t;
        int zeilen = 0;
        bool aktiv = false;
        seams.onModal = [&](QDialog *d) {
            if (auto *r = qobject_cast<TFormMeldungueberpruefen2 *>(d)) {
                r->show();
                QCoreApplication::processEvents();
                r->SBMarkieren->click();
                QCoreApplication::processEvents();
                zeilen = r->IBQMWertungsbogen->rowCount();
                aktiv = QAccessible::isActive();
                t.start();
            } else {
                std::fprintf(stderr, "  dialog %s: %s\n", d->metaObject()->className(), qPrintable(d->windowTitle()));
            }
            return int(mrCancel);
        };
        XMLEinlesen2(nullptr, datei);
        const double schliessen = t.isValid() ? double(t.nsecsElapsed()) / 1e6 : -1;
        std::printf("  review of %d starters closed in %.1f ms, accessibility %s\n", zeilen, schliessen,
                    aktiv ? "active" : "not active");
        std::fflush(stdout);
        zeiten << schliessen;
    }
    seams.onModal = [](QDialog *) { return int(mrCancel); };
    std::sort(zeiten.begin(), zeiten.end());
    std::printf("closing the review of a 25,000-starter entry, all marked: median %.1f ms (target < 3000 ms)\n",
                zeiten.at(zeiten.size() / 2));
}

// n sheets of one athlete (nation, gender, UCI id) and ten exercises each,
// the club's responsible person and the templates registered, as the print
// dialog's jobs need them.
void druckDaten(RecordingSeams &seams, int n)
{
    const QString dir = neueDatenbank(seams);
    seams.clock = QDateTime(QDate(2030, 6, 15), QTime(10, 0));
    g_Reportordner = QStringLiteral(VARNO_SOURCE_DIR "/reports/");
    g_Uebungsversion = QStringLiteral("2008");
    g_Company = QStringLiteral("RV Kunstrad Nord");
    QFile::copy(QStringLiteral(VARNO_SOURCE_DIR "/schemas/kunstradmeldung.xsd"), dir + QStringLiteral("kunstradmeldung.xsd"));
    for (const char *name : {"webodeutsch.fr3", "weboenglisch.fr3", "webofranzoesisch.fr3", "meldebogen.fr3",
                             "wertungsuebersicht.fr3"})
        sql(QStringLiteral("update or insert into reportversion (name, nummer) values ('%1', '%2') matching (name)")
                .arg(QLatin1String(name), ReportFile::version(g_Reportordner + QLatin1String(name))));
    sql(QStringLiteral("insert into person (vorname, name, plz, ort, strasse, telefon, mobil, email, lkz) values ('Jörn', "
                       "'Brakel', '33034', 'Brakel', 'Am Markt 1', '05272 1', '0170 1', 'meldung@example.org', 'D')"));
    sql(QStringLiteral("update allgemein set person_id=(select max(person_id) from person where name='Brakel'), "
                       "verband=(select lv_id from lv where name_kurz='BAD')"));
    sql(QStringLiteral(
        "execute block as declare i integer = 0; declare w integer; declare p integer; begin "
        "while (i < %1) do begin "
        "insert into wertungsbogen (weboname, aktuell, diszi_id, jahr, geschlecht, aufgestellt, bestl, datum, ort, email, geprueft) "
        "values ('Starterin ' || lpad(:i, 4, '0'), '1', (select diszi_id from disziplin where text='1er Kunstradfahren Schüler U11'), "
        "date '2030-01-01', (select geschlecht_id from geschlecht where auspraegung='weiblich'), '14,20', '12,30', "
        "date '2030-05-14', 'Kassel', 'bericht@example.org', '0') returning webo_id into :w; "
        "insert into person (vorname, name, splizenz, gebdat, nation, geschlecht, lkz, plz, ort, strasse, email) values "
        "('Eva', 'Müller-' || :i, '1001' || lpad(:i, 7, '0'), date '2020-03-01', "
        "(select nation_id from nation where namekurz='GER'), (select geschlecht_id from geschlecht where auspraegung='weiblich'), "
        "'D', '34117', 'Kassel', 'Weg ' || :i, 's' || :i || '@example.org') returning person_id into :p; "
        "insert into webo_person (webo_id, person_id, stamm) values (:w, :p, 'ja'); "
        "insert into webo_uebung (webo_id, uebung_id, reihenfolge) select :w, max(uebung_id), "
        "position(nr in '1001a 1002a 1003a 1004a 1020a 1021a 1005a 1006a 1007a 1030a') / 6 + 1 from uebung "
        "where nr in ('1001a','1002a','1003a','1004a','1020a','1021a','1005a','1006a','1007a','1030a') "
        "and gueltigbis >= date '2025-01-01' group by nr; "
        "i = i + 1; end end").arg(n));
}

// The print dialog on the data, the head filled in, the first n rows marked.
std::unique_ptr<TFormDrucken> druckDialog(int markiert)
{
    auto f = std::make_unique<TFormDrucken>();
    f->OeffneWeboDruck(QStringLiteral("1"));
    f->show();
    f->EWettbewerb->setText(QStringLiteral("Landesmeisterschaft Schüler"));
    f->DTPDrucken->setDate(QDate(2030, 9, 12));
    f->ETagOrt->setText(QStringLiteral("Öhringen"));
    f->EVeranstalter->setText(QStringLiteral("RV Öhringen"));
    f->SBDemarkieren->click();
    for (int r = 0; r < markiert; ++r)
        f->SetzeMarkierung(r, true);
    return f;
}

QString mitWebo(const char *sql, const char *parameter, const QString &webo)
{
    QString t = QString::fromLatin1(sql).trimmed();
    if (*parameter)
        t.replace(QLatin1String(parameter), webo);
    if (!t.endsWith(QLatin1Char(';')))
        t += QLatin1Char(';');
    return t;
}

// The statements of a print or entry job on the marked sheets, as isql-fb runs them.
QString auftragSkript(const QStringList &webos, bool jahrPruefen, bool vorlage, bool meldedatei)
{
    QStringList s;
    s << QStringLiteral("set transaction;");
    s << QStringLiteral("select * from meldeversion where version='2008';");
    s << mitWebo(TFormDrucken::SqlWeboDruck, ":AktuellFeld", QStringLiteral("'1'"));
    for (const QString &w : webos) {
        if (jahrPruefen)
            s << QStringLiteral("select uebung.uebung_id,uebung.gueltigvon,uebung.gueltigbis,nr from webo_uebung,uebung "
                                "where webo_uebung.webo_id=%1 and webo_uebung.uebung_id=uebung.uebung_id;").arg(w);
        s << mitWebo(MeldungPruefung::SqlAnzahlSportler, ":Webo", w);
    }
    s << QStringLiteral("commit;") << QStringLiteral("set transaction;");
    s << mitWebo(TFormDrucken::SqlCrpeMeldebogen, "", QString());
    s << QStringLiteral("commit;") << QStringLiteral("set transaction;");
    if (vorlage) {
        s << QStringLiteral("select nummer from reportversion where name='webodeutsch.fr3';");
        s << mitWebo(TFormDrucken::SqlAllgemein, "", QString());
        s << QStringLiteral("commit;") << QStringLiteral("set transaction;");
    }
    for (const QString &w : webos) {
        if (meldedatei) {
            s << mitWebo(TFormDrucken::SqlWebo_Person, ":webo", w);
            s << mitWebo(TFormDrucken::SqlWebo_Uebung, ":webo", w);
        } else {
            s << mitWebo(TFormDrucken::SqlCrpeWebo, ":Wertungsbogen", w);
            s << mitWebo(TFormDrucken::SqlCrpeWebo2, ":Wertungsbogen", w);
        }
    }
    s << QStringLiteral("commit;");
    return s.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// One print or entry job of the dialog against isql-fb running its statements.
void auftrag(RecordingSeams &seams, int runden, bool pdf)
{
    const int boegenZahl = pdf ? 1000 : 500;
    const int markiert = pdf ? 100 : 500;
    druckDaten(seams, boegenZahl);
    const QString dir = g_Ordner;
    QStringList webos;
    {
        QSqlQuery q(DMVarnoIB->IBDBVarno());
        q.exec(QStringLiteral("select first %1 webo_id from wertungsbogen order by weboname").arg(markiert));
        while (q.next())
            webos << q.value(0).toString();
    }
    const QString skript = schreibe(dir + QStringLiteral("auftrag.sql"), auftragSkript(webos, !pdf, pdf, !pdf));
    QStringList fehler;
    seams.onModal = [&fehler](QDialog *d) {
        if (QString::fromLatin1(d->metaObject()->className()) == QLatin1String("TFormFehler"))
            fehler << RecordingSeams::describe(d);
        return int(mrCancel);
    };
    std::unique_ptr<TFormDrucken> f = druckDialog(markiert);
    f->RGMedium->setItemIndex(pdf ? 2 : 0);
    int nr = 0;
    const auto lauf = [&] {
        const QString ziel = dir + QStringLiteral("ausgabe%1%2").arg(++nr).arg(pdf ? QStringLiteral(".pdf") : QStringLiteral(".xml"));
        seams.fileAnswers = {ziel};
        fehler.clear();
        const double t = ms([&] { (pdf ? f->BitBtnWebo : f->BitBtnDiskette)->click(); });
        const bool bestaetigt = pdf ? fehler.isEmpty() : fehler.size() == 1 && fehler.first().contains(QLatin1String("erfolgreich"));
        if (!bestaetigt || !QFile::exists(ziel))
            std::fprintf(stderr, "the job failed: %s\n", qPrintable(fehler.join(QLatin1Char('|'))));
        return std::pair{t, QFileInfo(ziel).size()};
    };
    // First run: the marks are stored; the measured runs find them stored.
    lauf();
    const QString kopie = dir + QStringLiteral("isql.gdb");
    f.reset();
    DMVarnoIB->TrenneAlles();
    QFile::copy(g_db, kopie);
    DMVarnoIB->VerbindeVarno();
    f = druckDialog(markiert);
    f->RGMedium->setItemIndex(pdf ? 2 : 0);
    lauf();
    isql(kopie, skript);
    QList<double> r;
    for (int i = 0; i < runden; ++i) {
        const double basis = isql(kopie, skript);
        const auto [wir, groesse] = lauf();
        if (pdf) {
            // The writing of the prepared pages alone, for the share of the PDF.
            const double schreiben = ms([&] { f->frxReport->exportPdf(dir + QStringLiteral("nochmal.pdf"), f.get()); });
            std::printf("  %d of %d sheets to PDF %.1f ms (of it writing the prepared pages %.1f ms, %lld bytes), "
                        "isql-fb %.1f ms\n", markiert, boegenZahl, wir, schreiben, groesse, basis);
        } else {
            // The schema check of the written file alone, for its share.
            const QString datei = dir + QStringLiteral("ausgabe%1.xml").arg(nr);
            const double pruefen = ms([&] { XMLCheck(datei, dir + QStringLiteral("kunstradmeldung.xsd"), false); });
            std::printf("  club entry file of %d sheets %.1f ms (of it the schema check %.1f ms, %lld bytes), isql-fb %.1f ms\n",
                        markiert, wir, pruefen, groesse, basis);
        }
        std::fflush(stdout);
        r << wir / basis;
    }
    zeige(pdf ? "100 of 1,000 sheets to PDF vs isql-fb running its statements"
              : "club entry file of 500 sheets vs isql-fb running its statements",
          r, "<= 1.2");
}
}

int main(int argc, char *argv[])
{
    VarnoTest::initEnvironment();
    QApplication app(argc, argv);
    if (QStandardPaths::findExecutable(QStringLiteral("isql-fb")).isEmpty()) {
        std::fprintf(stderr, "isql-fb not found\n");
        return 1;
    }
    const QString art = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const int runden = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    RecordingSeams seams;
    seams.echoAnswer.status = EchoResult::Timeout;
    seams.onModal = [](QDialog *) { return int(mrCancel); };
    Seams::install(&seams);
    TDMVarnoIB dm;
    if (art == QLatin1String("regel"))
        regel(seams, runden);
    else if (art == QLatin1String("druck"))
        druck(seams, runden);
    else if (art == QLatin1String("uebungen"))
        uebungen(seams, runden);
    else if (art == QLatin1String("einlesen"))
        einlesen(seams, runden);
    else if (art == QLatin1String("pdf"))
        auftrag(seams, runden, true);
    else if (art == QLatin1String("meldedatei"))
        auftrag(seams, runden, false);
    else if (art == QLatin1String("durchsicht"))
        durchsicht(seams, runden);
    else {
        std::fprintf(stderr, "usage: bench_tempo regel|druck|uebungen|einlesen|pdf|meldedatei|durchsicht [rounds]\n");
        return 2;
    }
    Seams::install(nullptr);
    return 0;
}
