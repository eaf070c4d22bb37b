// Import of a 5,000-line exercise catalogue against its floor: the import's
// own statements (traced with their values) replayed on one attached
// connection, each round on a fresh copy of the same empty database, both
// sides attached and warm alike; isql-fb inserting the same rows in one
// transaction (with its process start and attach) as a second figure.
// Usage: bench_import [rounds]
#include "benchboden.h"
#include "benchisql.h"
#include "varnotest.h"

#include "platform/codepage.h"
#include "platform/settingsstore.h"
#include "update/uebungimport.h"
#include "update/updateglobals.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <algorithm>
#include <cstdio>

using Boden::pruefe;
using Boden::scheitern;

namespace {
// The row count used for the file, the script and every count check.
const int kZeilen = Boden::groesse(5000, 100);

// Wraps text as an SQL literal and doubles inner quotes, so "it's" becomes 'it''s'.
QString sqlText(const QString &s)
{
    return QLatin1Char('\'') + QString(s).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// Counts only the rows with the catalogue's valid-from date, so rows already in the empty database
// do not count.
int zeilenIn(QSqlDatabase db)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select count(*) from uebung where gueltigvon=date '2030-01-01'")) || !q.next())
        scheitern(QStringLiteral("counting the catalogue: ") + q.lastError().text());
    return q.value(0).toInt();
}

// Touches uebung once, so the cost of first access to the table is outside every timing. The
// import and the replay are warmed alike.
void waerme(QSqlDatabase db)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select count(*) from (select first 1 * from uebung)")) || !q.next())
        scheitern(QStringLiteral("warming: ") + q.lastError().text());
}
}

int main(int argc, char *argv[])
{
    VarnoTest::initEnvironment();
    QCoreApplication app(argc, argv);
    // A missing argument gives 5 rounds. A non-number or anything below 1 gives 1.
    const int runden = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    if (QStandardPaths::findExecutable(QStringLiteral("isql-fb")).isEmpty())
        scheitern(QStringLiteral("isql-fb not found"));
    const QString dir = VarnoTest::scratchDir() + QStringLiteral("/bench/");
    // The folder is set before UpdateOrdner() is used, so the import file and the update folder
    // lie in the scratch directory.
    VarnoUpdate::g_Ordner = dir;
    QDir().mkpath(VarnoUpdate::UpdateOrdner());
    const QString dbLeer = dir + QStringLiteral("leer.gdb");
    const QString dbImport = dir + QStringLiteral("import.gdb");
    const QString dbBoden = dir + QStringLiteral("boden.gdb");
    const QString dbIsql = dir + QStringLiteral("isql.gdb");
    QString err;
    pruefe(VarnoTest::createMainDatabase(dbLeer, &err), err);

    // The file and the isql script come from the same values in one loop, so both sides load
    // identical rows. Example: i = 7 gives nr "20007", points "7,7", and 7.7 in the script's PKT.
    QString datei, script = QStringLiteral("SET AUTODDL OFF;\n");
    for (int i = 0; i < kZeilen; ++i) {
        const QString nr = QStringLiteral("%1%2").arg(1 + i % 6).arg(i, 4, 10, QLatin1Char('0'));
        const QString de = QStringLiteral("Übung Nummer %1 im Lenkerstand rückwärts").arg(i);
        const QString en = QStringLiteral("Exercise number %1 handlebar stand backwards").arg(i);
        const QString fr = QStringLiteral("Exercice numéro %1 debout sur le guidon en arrière").arg(i);
        const QString punkte = QStringLiteral("%1,%2").arg(i % 12).arg(i % 10);
        datei += nr + QLatin1Char(';') + de + QLatin1Char(';') + punkte + QStringLiteral(";01.01.2030;31.12.2099;") + en
                 + QLatin1Char(';') + fr + QStringLiteral("\r\n");
        // AUTODDL OFF and a single COMMIT at the end keep all of isql's inserts in one
        // transaction.
        script += QStringLiteral("INSERT INTO UEBUNG (NR, DEUTSCH, ENGLISCH, PUNKTE, UEBZIFFER, PKT, GUELTIGVON, GUELTIGBIS, "
                                 "FRANZOESISCH) VALUES (%1, %2, %3, %4, %5, %6, DATE '2030-01-01', DATE '2099-12-31', %7);\n")
                      .arg(sqlText(nr), sqlText(de), sqlText(en), sqlText(punkte), sqlText(nr.left(1)),
                           QString(punkte).replace(QLatin1Char(','), QLatin1Char('.')), sqlText(fr));
    }
    script += QStringLiteral("COMMIT;\n");
    const QString importDatei = VarnoUpdate::UpdateOrdner() + QStringLiteral("daten.txt");
    {
        QFile f(importDatei);
        const QByteArray inhalt = CodePage::encode(datei);
        // The file must be opened and every byte of the encoded content written, or the benchmark
        // stops.
        pruefe(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(inhalt) == inhalt.size(),
               QStringLiteral("the import file cannot be written"));
    }
    const QString rows = BenchIsql::schreibe(dir + QStringLiteral("rows.sql"), script);

    // The import on an attached connection (the update program attaches once per run).
    const auto importieren = [&] {
        double t = 0;
        {
            // The inner block ends the QSqlDatabase handle before Boden::trenne drops the named
            // connection.
            QSqlDatabase db = Boden::verbinde(dbImport, QStringLiteral("import"));
            waerme(db);
            VarnoUpdate::ImportErgebnis e;
            t = Boden::ms([&] { e = VarnoUpdate::ImportiereUebungen(db, importDatei); });
            // Both the import's own report and a fresh count must show exactly kZeilen rows.
            pruefe(e.ok && e.geschrieben == kZeilen,
                   QStringLiteral("import failed (%1 written): %2").arg(e.geschrieben).arg(e.fehler));
            pruefe(zeilenIn(db) == kZeilen, QStringLiteral("the import left other rows than the file's"));
        }
        Boden::trenne(QStringLiteral("import"));
        return t;
    };
    Boden::kopiere(dbLeer, dbImport);
    // The first run only warms and its time is dropped. The traced second run, on a new copy,
    // records the statements the replay repeats.
    importieren(); // warm
    Boden::kopiere(dbLeer, dbImport);
    Boden::spurAn();
    importieren();
    const QList<Boden::Anweisung> spur = Boden::spurAus();
    std::printf("catalogue import, %d lines: %s\n", kZeilen, qPrintable(Boden::zusammenfassung(spur)));
    // Replays the recorded statements on a fresh copy over one attached connection. This is the
    // floor the import is measured against.
    const auto boden = [&] {
        Boden::kopiere(dbLeer, dbBoden);
        double t = 0;
        {
            QSqlDatabase db = Boden::verbinde(dbBoden, QStringLiteral("boden"));
            waerme(db);
            t = Boden::wiedergabe(db, spur);
            pruefe(zeilenIn(db) == kZeilen, QStringLiteral("the replay left other rows than the import"));
        }
        Boden::trenne(QStringLiteral("boden"));
        return t;
    };
    // A warming replay whose time is dropped.
    boden();
    QList<double> wir, floor, isql;
    // Each round starts every side on a new copy of the empty database, so no side gains from rows
    // or cache left by another. A negative isql time means that run failed.
    for (int i = 0; i < runden; ++i) {
        Boden::kopiere(dbLeer, dbImport);
        wir << importieren();
        floor << boden();
        Boden::kopiere(dbLeer, dbIsql);
        isql << BenchIsql::lauf(dbIsql, rows, 300000);
        pruefe(isql.last() >= 0, QStringLiteral("isql-fb failed"));
        std::printf("  round %d: import %.1f ms, replay floor %.1f ms, isql-fb whole run %.1f ms\n", i + 1, wir.last(),
                    floor.last(), isql.last());
        std::fflush(stdout);
    }
    // The import times set against the replay floor, under the target "<= 1.5". The isql figure is
    // shown for information only.
    Boden::zeige(QStringLiteral("catalogue import, %1 lines").arg(Boden::zahl(kZeilen)), QStringLiteral("<= 1.5"), wir, floor,
                 QStringLiteral("replay floor"));
    Boden::zeige(QStringLiteral("  second figure: the same vs isql-fb with its start and attach"),
                 QStringLiteral("for information"), wir, isql, QStringLiteral("isql-fb"));
    return 0;
}
