#include "reportfile.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

QString ReportFile::find(const QString &folder, const QString &name)
{
    QDir dir(folder);
    if (dir.exists(name))
        return dir.filePath(name);
    const QStringList entries = dir.entryList(QDir::Files);
    for (const QString &e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(e);
    return {};
}

QString ReportFile::version(const QString &path, bool *ok)
{
    if (ok)
        *ok = false;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&f);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement) {
            if (xml.name() != QLatin1String("Report"))
                return {};
            const auto a = xml.attributes();
            QStringList parts;
            for (const char *n : {"VersionMajor", "VersionMinor", "VersionRelease", "VersionBuild"}) {
                const QString v = a.value(QLatin1String(n)).toString().trimmed();
                parts << (v.isEmpty() ? QStringLiteral("0") : v);
            }
            if (ok)
                *ok = true;
            return parts.join(QLatin1Char('.'));
        }
    }
    return {};
}
