// Import of a 5,000-line exercise catalogue against isql-fb inserting the
// same rows in one transaction, both on the embedded engine.
#include "benchisql.h"
#include "varnotest.h"

#include "platform/codepage.h"
#include "platform/settingsstore.h"
#include "update/uebungimport.h"
#include "update/updateglobals.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <cstdio>

namespace {
constexpr int kZeilen = 5000;

QString sqlText(const QString &s)
{
    return QLatin1Char('\'') + QString(s).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// Milliseconds of one isql-fb run of a script on the given database, or -1.
double isql(const QString &isqlPfad, const QString &db, const QString &script)
{
    return BenchIsql::lauf(db, script, 300000, isqlPfad);
}
}

int main(int argc, char *argv[])
{
    VarnoTest::initEnvironment();
    QCoreApplication app(argc, argv);
    const QString isqlPfad = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    if (isqlPfad.isEmpty()) {
        std::fprintf(stderr, "isql-fb not found\n");
        return 1;
    }
    const QString dir = VarnoTest::scratchDir() + QStringLiteral("/bench/");
    VarnoUpdate::g_Ordner = dir;
    QDir().mkpath(VarnoUpdate::UpdateOrdner());
    const QString dbImport = dir + QStringLiteral("import.gdb");
    const QString dbIsql = dir + QStringLiteral("isql.gdb");
    const QString dbLeer = dir + QStringLiteral("leer.gdb");
    QString err;
    for (const QString &p : {dbImport, dbIsql, dbLeer})
        if (!VarnoTest::createMainDatabase(p, &err)) {
            std::fprintf(stderr, "%s\n", qPrintable(err));
            return 1;
        }

    QString datei, script = QStringLiteral("SET AUTODDL OFF;\n"), leer = QStringLiteral("SELECT 1 FROM RDB$DATABASE;\nCOMMIT;\n");
    for (int i = 0; i < kZeilen; ++i) {
        const QString nr = QStringLiteral("%1%2").arg(1 + i % 6).arg(i, 4, 10, QLatin1Char('0'));
        const QString de = QStringLiteral("Übung Nummer %1 im Lenkerstand rückwärts").arg(i);
        const QString en = QStringLiteral("Exercise number %1 handlebar stand backwards").arg(i);
        const QString fr = QStringLiteral("Exercice numéro %1 debout sur le guidon en arrière").arg(i);
        const QString punkte = QStringLiteral("%1,%2").arg(i % 12).arg(i % 10);
        datei += nr + QLatin1Char(';') + de + QLatin1Char(';') + punkte + QStringLiteral(";01.01.2030;31.12.2099;") + en
                 + QLatin1Char(';') + fr + QStringLiteral("\r\n");
        script += QStringLiteral("INSERT INTO UEBUNG (NR, DEUTSCH, ENGLISCH, PUNKTE, UEBZIFFER, PKT, GUELTIGVON, GUELTIGBIS, "
                                 "FRANZOESISCH) VALUES (%1, %2, %3, %4, %5, %6, DATE '2030-01-01', DATE '2099-12-31', %7);\n")
                      .arg(sqlText(nr), sqlText(de), sqlText(en), sqlText(punkte), sqlText(nr.left(1)),
                           QString(punkte).replace(QLatin1Char(','), QLatin1Char('.')), sqlText(fr));
    }
    script += QStringLiteral("COMMIT;\n");
    auto schreibe = [](const QString &pfad, const QByteArray &inhalt) {
        QFile f(pfad);
        return f.open(QIODevice::WriteOnly) && f.write(inhalt) == inhalt.size();
    };
    const QString importDatei = VarnoUpdate::UpdateOrdner() + QStringLiteral("daten.txt");
    if (!schreibe(importDatei, CodePage::encode(datei)) || !schreibe(dir + QStringLiteral("rows.sql"), script.toUtf8())
        || !schreibe(dir + QStringLiteral("leer.sql"), leer.toUtf8()))
        return 1;

    // isql-fb: one process start and attach, then the rows in one transaction.
    const double isqlLeer = isql(isqlPfad, dbLeer, dir + QStringLiteral("leer.sql"));
    const double isqlZeilen = isql(isqlPfad, dbIsql, dir + QStringLiteral("rows.sql"));
    if (isqlLeer < 0 || isqlZeilen < 0)
        return 1;

    // The import on an attached connection (the update program attaches once per run).
    QSqlDatabase db = VarnoTest::openEmbedded(dbImport, QStringLiteral("bench"));
    if (!db.isOpen())
        return 1;
    QElapsedTimer t;
    t.start();
    const VarnoUpdate::ImportErgebnis e = VarnoUpdate::ImportiereUebungen(db, importDatei);
    const double import = t.nsecsElapsed() / 1e6;
    if (!e.ok || e.geschrieben != kZeilen) {
        std::fprintf(stderr, "import failed: %s\n", qPrintable(e.fehler));
        return 1;
    }

    const double isqlNetto = isqlZeilen - isqlLeer;
    std::printf("catalogue import, %d lines\n", kZeilen);
    std::printf("  import (parse, insert, commit, log)  %8.1f ms\n", import);
    std::printf("  isql-fb, whole run                   %8.1f ms\n", isqlZeilen);
    std::printf("  isql-fb, start and attach only       %8.1f ms\n", isqlLeer);
    std::printf("  isql-fb, rows only                   %8.1f ms\n", isqlNetto);
    std::printf("ratio import / isql-fb rows only: %.2f (target <= 1.5)\n", import / isqlNetto);
    std::printf("ratio import / isql-fb whole run: %.2f\n", import / isqlZeilen);
    return 0;
}
