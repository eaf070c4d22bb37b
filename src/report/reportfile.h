#pragma once
#include <QString>

// Report template files (our own XML format). Root element "Report" with the
// attributes Name, VersionMajor, VersionMinor, VersionRelease, VersionBuild.
namespace ReportFile {
// The file in folder whose name equals name ignoring case, or empty.
QString find(const QString &folder, const QString &name);
// "major.minor.release.build" of a template; ok = false when it does not parse.
QString version(const QString &path, bool *ok = nullptr);
}
