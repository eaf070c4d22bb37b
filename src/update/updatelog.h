#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>

// The update log g_Ordner + "update/varnoupdate.log" (windows-1252, appended).
namespace VarnoUpdate {

QString UpdateLogDatei();

// One log line: date "dd.mm.yyyy", three blanks, time, three blanks, text.
QString UpdateLogZeile(const QDateTime &zeit, const QString &text);

// Appends one line, stamped with the current time. False when the file
// cannot be written.
bool SchreibeUpdateLog(const QString &text);
// Appends several lines at once, all with one time stamp.
bool SchreibeUpdateLog(const QStringList &texte);
}
