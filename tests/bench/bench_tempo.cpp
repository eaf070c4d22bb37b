// Benchmarks of the jobs that grow with a club's data, each run several times
// interleaved with its baseline: one rule check against isql-fb running its
// statements, the print dialog's opening per sheet at two sizes, the exercises
// dialog on a large catalogue against isql-fb running its statements.
// Usage: bench_tempo regel|druck|uebungen [rounds]
#include "varnotest.h"

#include "app/varno.h"
#include "core/varnodatmodib.h"
#include "platform/dbbind.h"
#include "platform/modalresult.h"
#include "platform/seams.h"
#include "platform/settingsstore.h"
#include "scoresheets/vnueberpruefen.h"
#include "scoresheets/vnuebungen.h"

#include <QElapsedTimer>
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
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ISC_USER"), SettingsStore::dbUser());
    env.insert(QStringLiteral("ISC_PASSWORD"), SettingsStore::dbPassword());
    p.setProcessEnvironment(env);
    p.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-bail"), QStringLiteral("-i"), script, db});
    if (!p.waitForFinished(1800000) || p.exitCode() != 0) {
        std::fprintf(stderr, "isql-fb: %s\n", p.readAllStandardError().constData());
        std::exit(1);
    }
    return t.nsecsElapsed() / 1e6;
}

QString schreibe(const QString &path, const QString &text)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(text.toUtf8());
    return path;
}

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
    QList<double> r;
    for (int i = 0; i < runden; ++i) {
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
        std::printf("  rule check %.2f ms, isql-fb %.2f ms\n", wir, basis);
        r << wir / basis;
    }
    zeige("one rule check vs isql-fb", r, "<= 1");
}

double druckdialog(RecordingSeams &seams, int n)
{
    neueDatenbank(seams);
    boegen(n);
    TFormVarno50 w;
    w.Parameter.clear();
    w.FormActivate();
    return ms([&] { w.DruckenClick(); });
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
    else {
        std::fprintf(stderr, "usage: bench_tempo regel|druck|uebungen [rounds]\n");
        return 2;
    }
    Seams::install(nullptr);
    return 0;
}
