// Start-up to the shown main window with 10,000 score sheets of 3 athletes
// each, against a bare Qt window plus isql-fb selecting the same rows.
#include "varnotest.h"

#include "app/varno.h"
#include "core/varnodatmodib.h"
#include "platform/settingsstore.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QProcess>
#include <QStandardPaths>
#include <cstdio>

namespace {
constexpr int kBoegen = 10000;

bool isql(const QString &db, const QString &script, double *ms = nullptr)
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
    const bool ok = p.waitForFinished(600000) && p.exitCode() == 0;
    if (ms)
        *ms = t.nsecsElapsed() / 1e6;
    if (!ok)
        std::fprintf(stderr, "isql-fb: %s\n", p.readAllStandardError().constData());
    return ok;
}

QString writeScript(const QString &path, const QString &text)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(text.toUtf8());
    return path;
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
    // reads a copy of the same rows, and runs first.
    const QString copy = dir + QStringLiteral("isql.gdb");
    QFile::copy(db, copy);
    isql(copy, select); // warm the file cache and the engine's start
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

    double varnoMs = 0;
    {
        QElapsedTimer t;
        t.start();
        TDMVarnoIB dm;
        TFormVarno50 w;
        w.show();
        while (!w.AktivierungFertig())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        varnoMs = t.nsecsElapsed() / 1e6;
        if (w.IBQWeboAuswahl->rowCount() != kBoegen)
            std::fprintf(stderr, "listed %d sheets, expected %d\n", int(w.IBQWeboAuswahl->rowCount()), kBoegen);
    }
    std::printf("varno5 start-up with %d sheets: %.1f ms\n", kBoegen, varnoMs);
    std::printf("bare window + isql-fb:            %.1f ms\n", bareMs);
    std::printf("ratio: %.2f (target <= 1.3)\n", varnoMs / bareMs);
    return 0;
}
