// Start-up to the shown main window with 10,000 score sheets of 3 athletes
// each, against its floor: a bare Qt window, an attach of the engine and the
// start-up's own statements (traced with their values) replayed on that
// connection, in interleaved rounds; isql-fb selecting the list as a second
// figure. And the peak memory of a start on 100 sheets with and without music,
// each start a child process whose exit code is read.
#include "benchboden.h"
#include "benchisql.h"
#include "varnotest.h"

#include "app/varno.h"
#include "core/varnodatmodib.h"
#include "platform/seams.h"
#include "platform/settingsstore.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QProcess>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

using Boden::pruefe;
using Boden::scheitern;

namespace {
const int kBoegen = Boden::groesse(10000, 100);
const int kMusikBoegen = Boden::groesse(100, 10);
RecordingSeams *g_seams = nullptr;

// Peak resident memory of this process in kB.
long peakRss()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

// Notes the first paint of a window.
class Maler : public QObject
{
public:
    bool gemalt = false;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            gemalt = true;
        return QObject::eventFilter(o, e);
    }
};

// Runs the event loop until the condition holds; a window that never gets
// there stops the benchmark.
void warteBis(const std::function<bool()> &fertig, const char *was)
{
    QElapsedTimer t;
    t.start();
    while (!fertig()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (t.elapsed() > 60000)
            scheitern(QString::fromLatin1(was));
    }
}

// The program started on the database until its window is shown (painted)
// and its activation done; stops the benchmark unless it lists the expected
// sheets.
double startup(int erwartet)
{
    g_seams->calls.clear();
    int gelistet = -1;
    const double t = Boden::ms([&] {
        TDMVarnoIB dm;
        TFormVarno50 w;
        Maler m;
        w.installEventFilter(&m);
        w.show();
        warteBis([&] { return w.AktivierungFertig() && m.gemalt; }, "the main window was never activated and painted");
        w.removeEventFilter(&m);
        gelistet = w.IBQWeboAuswahl->rowCount();
    });
    // A start-up that asked anything or ended the program did not start.
    for (const RecordingSeams::Call &c : g_seams->calls)
        if (c.kind == QLatin1String("modal") || c.kind == QLatin1String("end"))
            scheitern(QStringLiteral("the start-up showed %1 %2 %3").arg(c.kind, c.what, c.detail.join(QLatin1Char(' '))));
    pruefe(gelistet == erwartet, QStringLiteral("the start-up listed %1 sheets, expected %2").arg(gelistet).arg(erwartet));
    return t;
}

// A bare window shown as the program's ends up (maximised) and painted once,
// as the start-up waits for its own.
void zeigeLeer(QMainWindow &bare)
{
    Maler m;
    bare.installEventFilter(&m);
    bare.setWindowTitle(QStringLiteral("Varno 5"));
    bare.showMaximized();
    warteBis([&] { return m.gemalt; }, "the bare window was never painted");
    bare.removeEventFilter(&m);
}

// The floor: a bare window, an attach, the same statements.
double boden(const QString &db, const QList<Boden::Anweisung> &spur)
{
    return Boden::ms([&] {
        QMainWindow bare;
        zeigeLeer(bare);
        Boden::wiedergabe(Boden::verbinde(db, QStringLiteral("boden")), spur);
        Boden::trenne(QStringLiteral("boden"));
    });
}

double fensterUndIsql(const QString &db, const QString &skript)
{
    return Boden::ms([&] {
        QMainWindow bare;
        zeigeLeer(bare);
        pruefe(BenchIsql::lauf(db, skript, 600000) >= 0, QStringLiteral("isql-fb failed"));
    });
}
}

int main(int argc, char *argv[])
{
    VarnoTest::initEnvironment();
    QApplication app(argc, argv);
    RecordingSeams seams;
    seams.echoAnswer.status = EchoResult::Timeout;
    seams.onModal = [](QDialog *d) {
        std::fprintf(stderr, "dialog: %s\n", qPrintable(RecordingSeams::describe(d)));
        return int(mrCancel);
    };
    Seams::install(&seams);
    g_seams = &seams;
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
            for (int i = 0; i < kMusikBoegen; ++i) {
                q.addBindValue(QStringLiteral("Starter %1").arg(i));
                q.addBindValue(QDate(2026, 1, 1));
                q.addBindValue(musik ? QVariant(mb) : QVariant(QMetaType(QMetaType::QByteArray)));
                pruefe(q.exec(), QStringLiteral("the sheets with music were not made"));
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("fill"));
        startup(kMusikBoegen);
        std::printf("%ld\n", peakRss());
        return 0;
    }
    const int runden = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    if (QStandardPaths::findExecutable(QStringLiteral("isql-fb")).isEmpty())
        scheitern(QStringLiteral("isql-fb not found"));
    const QString dir = VarnoTest::makeProgramFolder(true, true);
    const QString db = dir + QStringLiteral("varno.gdb");
    const QString fill = BenchIsql::schreibe(dir + QStringLiteral("fill.sql"), QStringLiteral(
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
    pruefe(BenchIsql::lauf(db, fill, 600000) >= 0, QStringLiteral("the sheets were not made"));
    const QString select = BenchIsql::schreibe(dir + QStringLiteral("select.sql"), QStringLiteral(
        "SELECT * FROM wertungsbogen WHERE aktuell='1' ORDER BY weboname;\n"
        "SELECT w.webo_id, p.person_id, p.name, p.vorname, p.gebdat, p.vollname2, w.stamm FROM webo_person w, person p "
        "WHERE w.webo_id=(SELECT MIN(webo_id) FROM wertungsbogen) AND w.person_id=p.person_id ORDER BY p.name;\n"));

    // The embedded engine of this process keeps its database to itself: isql-fb
    // reads a copy of the same rows.
    const QString copy = dir + QStringLiteral("isql.gdb");
    Boden::kopiere(db, copy);
    pruefe(BenchIsql::lauf(copy, select, 600000) >= 0, QStringLiteral("isql-fb failed"));
    startup(kBoegen); // warm
    Boden::spurAn();
    startup(kBoegen);
    const QList<Boden::Anweisung> spur = Boden::spurAus();
    std::printf("  start-up with %d sheets: %s\n", kBoegen, qPrintable(Boden::zusammenfassung(spur)));
    boden(db, spur);
    QList<double> wir, floor, isql;
    for (int i = 0; i < runden; ++i) {
        wir << startup(kBoegen);
        floor << boden(db, spur);
        isql << fensterUndIsql(copy, select);
        std::printf("  round %d: start-up %.1f ms; bare window + attach + same statements %.1f ms; bare window + "
                    "isql-fb %.1f ms\n", i + 1, wir.last(), floor.last(), isql.last());
        std::fflush(stdout);
    }
    Boden::zeige(QStringLiteral("start-up, %1 sheets").arg(Boden::zahl(kBoegen)), QStringLiteral("<= 1.15"), wir, floor,
                 QStringLiteral("bare window + attach + same statements"));
    Boden::zeige(QStringLiteral("  second figure: the same vs bare window + isql-fb selecting the list"),
                 QStringLiteral("for information"), wir, isql, QStringLiteral("bare window + isql-fb"));

    // Memory, each start in a process of its own that must end well.
    QList<double> mit, ohne;
    for (int i = 0; i < std::min(runden, 3); ++i) {
        for (int m = 0; m < 2; ++m) {
            // A runtime folder of its own: this process holds the single-instance lock.
            QTemporaryDir laufzeit;
            pruefe(laufzeit.isValid(), QStringLiteral("no runtime folder for the memory child"));
            QFile::setPermissions(laufzeit.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), laufzeit.path());
            QProcess p;
            p.setProcessEnvironment(env);
            p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("rss"), m ? QStringLiteral("musik") : QStringLiteral("ohne")});
            const bool fertig = p.waitForFinished(600000);
            pruefe(fertig && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0,
                   QStringLiteral("the memory child (%1) ended with exit code %2")
                       .arg(m ? QStringLiteral("musik") : QStringLiteral("ohne"))
                       .arg(fertig ? p.exitCode() : -1));
            bool zahl = false;
            const long kb = QString::fromLatin1(p.readAllStandardOutput()).trimmed().section(QLatin1Char('\n'), -1).toLong(&zahl);
            pruefe(zahl && kb > 0, QStringLiteral("the memory child printed no peak size"));
            (m ? mit : ohne) << double(kb);
        }
        std::printf("  peak RSS with music %.0f kB, without %.0f kB\n", mit.last(), ohne.last());
    }
    Boden::zeige(QStringLiteral("start-up RSS, %1 sheets with 1 MB music vs without").arg(Boden::zahl(kMusikBoegen)), QStringLiteral("<= 1.1"), mit,
                 ohne, QStringLiteral("without music"), QStringLiteral("kB"));
    return 0;
}
