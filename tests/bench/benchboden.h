#pragma once
// What every benchmark shares: the trace of the program's own statements with
// their values, their replay as the floor of the same work, rounds, figures
// and the hard stop of a benchmark whose job failed.
//
// The trace sits between Qt's Firebird driver and the client library: this
// executable exports the client calls that prepare, execute and fetch, notes
// what passes while a trace is on and hands every call on unchanged.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <functional>

namespace Boden {

// One execution of a statement: its text, the values bound and the rows the
// program fetched from it.
struct Anweisung
{
    QString sql;
    QVariantList werte;
    int zeilen = 0;
};

// Starts a trace (forgetting an earlier one) and ends it with what ran.
void spurAn();
QList<Anweisung> spurAus();

// A statement counted as reading (its answer does not change inside a job).
bool lesend(const QString &sql);

// A statement-only summary: executions, distinct texts, rows fetched.
QString zusammenfassung(const QList<Anweisung> &spur);

// The replay of a trace on an attached connection, in one transaction with
// each distinct statement prepared once, fetching the rows the program
// fetched and reading every column of them; committed at the end. With
// einmal, a reading statement with the same text and values runs only once
// (what a walk with cached look-ups does at best). Milliseconds, or stops the
// benchmark when a statement fails.
double wiedergabe(QSqlDatabase db, const QList<Anweisung> &spur, bool einmal = false);

// An embedded connection as the program opens it (same driver, character set).
QSqlDatabase verbinde(const QString &datei, const QString &name);
void trenne(const QString &name);

// Copies a database file (replacing the target).
void kopiere(const QString &von, const QString &nach);

double ms(const std::function<void()> &f);

// The size of a benchmark's data: voll, or klein in the quick run that only
// checks each job still completes (BENCH_KLEIN set, as test.sh runs them).
bool klein();
int groesse(int voll, int klein);
// A count as the figures name it ("10,000").
QString zahl(int n);

// Prints the message and ends the benchmark with exit code 1, before any ratio.
[[noreturn]] void scheitern(const QString &was);
// Stops the benchmark unless the condition holds.
void pruefe(bool ok, const QString &was);

// The figures of one comparison: the program's and the floor's times per
// round (interleaved by the caller), printed as min and median of each and of
// the per-round ratios, plus a machine-readable line for tools/bench.sh:
// "ZEILE|<work>|<target>|<ratio min>|<ratio median>".
void zeige(const QString &arbeit, const QString &ziel, const QList<double> &wir, const QList<double> &boden,
           const QString &bodenName, const QString &einheit = QStringLiteral("ms"));
// A figure without a floor (an absolute time), printed the same way.
void zeigeAbsolut(const QString &arbeit, const QString &ziel, const QList<double> &werte, const QString &einheit);

double minimum(QList<double> v);
double median(QList<double> v);

}
