#include "fileversion.h"

#include <QFile>
#include <QRegularExpression>

namespace {
// Assembled at run time so that the reader's own needle is never taken for a marker.
QByteArray needle()
{
    QByteArray n("@(#)VARNO");
    n += "-FILEVERSION:";
    return n;
}
}

QString FileVersion::read(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = f.readAll();
    const QByteArray n = needle();
    static const QRegularExpression re(QStringLiteral("^(\\d+)\\.(\\d+)\\.(\\d+)\\.(\\d+);"));
    for (qsizetype pos = data.indexOf(n); pos >= 0; pos = data.indexOf(n, pos + 1)) {
        const QString tail = QString::fromLatin1(data.mid(pos + n.size(), 48));
        const auto m = re.match(tail);
        if (m.hasMatch())
            return m.captured(0).chopped(1);
    }
    return {};
}

QString FileVersion::shortOf(const QString &version)
{
    const QStringList parts = version.split(QLatin1Char('.'));
    if (parts.size() < 3)
        return {};
    return parts.mid(0, 3).join(QLatin1Char('.'));
}

QString FileVersion::readShort(const QString &path)
{
    return shortOf(read(path));
}

QString FileVersion::own()
{
    return QStringLiteral(VARNO_FILE_VERSION);
}
