#pragma once
#include "reportmodel.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Report template files (our own XML format). Root element "Report" with the
// attributes Name, VersionMajor, VersionMinor, VersionRelease, VersionBuild;
// children Page (size and margins in mm), Printer, and the bands.
namespace ReportFile {
// The file in folder whose name equals name ignoring case, or empty.
QString find(const QString &folder, const QString &name);
// "major.minor.release.build" of a template; ok = false when it does not parse.
QString version(const QString &path, bool *ok = nullptr);

// Reads a whole template; false with a message (line and column) when the
// text is not a template. Images named by file are read relative to baseDir.
bool parse(const QByteArray &xml, ReportModel::Template &result, QString *error = nullptr,
           const QString &baseDir = QString());
bool load(const QString &path, ReportModel::Template &result, QString *error = nullptr);

// The same text with the root's four version fields replaced; everything else
// is copied token by token. Empty when the text is not well-formed.
QByteArray withVersion(const QByteArray &xml, const QStringList &fields, QString *error = nullptr);
}
