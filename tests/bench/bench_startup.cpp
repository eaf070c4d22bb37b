// Start-up to the shown main window with 10,000 score sheets of 3 athletes
// each, against a bare Qt window plus isql-fb selecting the same rows, in
// rounds; and the peak memory of a start on 100 sheets with and without music.
#include "benchisql.h"
#include "varnotest.h"

#include "app/varno.h"
#include "core/varnodatmodib.h"
#include "platform/settingsstore.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QProcess>
#include <QStandardPaths>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>

namespace {
constexpr int kBoegen = 10000;

bool isql(const QString &db, const QString &script, double *ms = nullptr)
{
    const double dauer = BenchIsql::lauf(db, script, 600000);
    if (ms)
        *ms = dauer;
    return dauer >= 0;
}

constexpr auto writeScript = &BenchIsql::schreibe;

// Peak resident memory of this process in kB.
long peakRss()
{
    QFile f(QStringLiteral("/proc/self/status"));
    f.open(QIODevice::ReadOnly);
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

double startup(int erwartet)
{
    QElapsedTimer t;
    t.start();
    TDMVarnoIB dm;
    TFormVarno50 w;
    w.show();
    while (!w.AktivierungFertig())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const double ms = t.nsecsElapsed() / 1e6;
    if (erwartet >= 0 && w.IBQWeboAuswahl->rowCount() != erwartet)
        std::fprintf(stderr, "listed %d sheets, expected %d\n", int(w.IBQWeboAuswahl->rowCount()), erwartet);
    return ms;
}

void zeige(const char *was, QList<double> r, const char *ziel)
{
    std::sort(r.begin(), r.end());
    std::printf("%s: ratio min %.2f, median %.2f over %d rounds (target %s)\n", was, r.first(), r.at(r.size() / 2),
                int(r.size()), ziel);
    std::fflush(stdout);
}
}

int main(int argc, char *argv[])
{
    VarnoTest::initEnvironment();
    QApplication app(argc, argv);
    const QString art = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    // Child runs for the memory figure: start up on 100 sheets with or without
    // 1 MB of music each and print the peak resident size.
    if (art == QLatin1String("rss")) {
        const bool musik = argc > 2 && QByteArray(argv[2]) == "musik";
        const QString dir = VarnoTest::makeProgramFolder(true, true);
        {
            QSqlDatabase db = VarnoTest::openEmbedded(dir + QStringLiteral("varno.gdb"), QStringLiteral("fill"));
            QSqlQuery q(db);
            q.prepare(QStringLiteral("insert into wertungsbogen (weboname, aktuell, jahr, aufgestellt, diszi_id, musik) "
                                     "values (?, '1', ?, '0,00', -1, ?)"));
            const QByteArray mb(1 << 20, 'm');
            for (int i = 0; i < 100; ++i) {
                q.addBindValue(QStringLiteral("Starter %1").arg(i));
                q.addBindValue(QDate(2026, 1, 1));
                q.addBindValue(musik ? QVariant(mb) : QVariant(QMetaType(QMetaType::QByteArray)));
                if (!q.exec())
                    return 1;
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("fill"));
        startup(100);
        std::printf("%ld\n", peakRss());
        return 0;
    }
    const int runden = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    if (QStandardPaths::findExecutable(QStringLiteral("isql-fb")).isEmpty()) {
        std::fprintf(stderr, "isql-fb not found\n");
        return 1;
    }
    const QString dir = VarnoTest::makeProgramFolder(true, true);
    const QString db = dir + QStringLiteral("varno.gdb");
    const QString fill = writeScript(dir + QStringLiteral("fill.sql"), QStringLiteral(
        "SET TERM ^;\n"
        "EXECUTE BLOCK AS DECLARE i INTEGER = 0; DECLARE w INTEGER; BEGIN\n"
        "  WHILE (i < 3000) DO BEGIN\n"
        "    INSERT INTO person (name, vorname, gebdat) VALUES ('Sportler' || :i, 'Vorname', DATE '2010-01-01');\n"
        "    i = i + 1; END\n"
        "  i = 0;\n"
        "  WHILE (i < %1) DO BEGIN\n"
        "    INSERT INTO wertungsbogen (weboname, aktuell, jahr, aufgestellt, diszi_id) VALUES ('Starter ' || :i, '1', DATE '2026-01-01', '0,00', -1)\n"
        "      RETURNING webo_id INTO :w;\n"
        "    INSERT INTO webo_person (webo_id, person_id, stamm) SELECT :w, person_id, 'ja' FROM person WHERE name IN ('Sportler' || mod(:i, 3000), 'Sportler' || mod(:i + 1, 3000), 'Sportler' || mod(:i + 2, 3000));\n"
        "    i = i + 1; END\n"
        "END^\nSET TERM ;^\nCOMMIT;\n").arg(kBoegen));
    if (!isql(db, fill))
        return 1;
    const QString select = writeScript(dir + QStringLiteral("select.sql"), QStringLiteral(
        "SELECT * FROM wertungsbogen WHERE aktuell='1' ORDER BY weboname;\n"
        "SELECT w.webo_id, p.person_id, p.name, p.vorname, p.gebdat, p.vollname2, w.stamm FROM webo_person w, person p "
        "WHERE w.webo_id=(SELECT MIN(webo_id) FROM wertungsbogen) AND w.person_id=p.person_id ORDER BY p.name;\n"));

    // The embedded engine of this process keeps its database to itself: isql-fb
    // reads a copy of the same rows.
    const QString copy = dir + QStringLiteral("isql.gdb");
    QFile::copy(db, copy);
    isql(copy, select); // warm the file cache and the engine's start
    startup(kBoegen);
    QList<double> r;
    for (int i = 0; i < runden; ++i) {
        double bareMs = 0;
        {
            QElapsedTimer t;
            t.start();
            QMainWindow bare;
            bare.setWindowTitle(QStringLiteral("Varno 5"));
            bare.show();
            QCoreApplication::processEvents();
            if (!isql(copy, select))
                return 1;
            bareMs = t.nsecsElapsed() / 1e6;
        }
        const double varnoMs = startup(kBoegen);
        std::printf("  varno5 start-up with %d sheets %.1f ms, bare window + isql-fb %.1f ms\n", kBoegen, varnoMs, bareMs);
        r << varnoMs / bareMs;
    }
    zeige("start-up, 10,000 sheets, vs bare window + isql-fb", r, "<= 1.15");

    // Memory, each start in a process of its own.
    QList<double> rss;
    for (int i = 0; i < std::min(runden, 3); ++i) {
        long kb[2] = {0, 0};
        for (int m = 0; m < 2; ++m) {
            QProcess p;
            p.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("rss"), m ? QStringLiteral("musik") : QStringLiteral("ohne")});
            p.waitForFinished(600000);
            kb[m] = QString::fromLatin1(p.readAllStandardOutput()).trimmed().section(QLatin1Char('\n'), -1).toLong();
        }
        std::printf("  peak RSS with music %ld kB, without %ld kB\n", kb[1], kb[0]);
        if (kb[0] > 0)
            rss << double(kb[1]) / double(kb[0]);
    }
    if (!rss.isEmpty())
        zeige("start-up RSS, 100 sheets with 1 MB music vs without", rss, "<= 1.1");
    return 0;
}
