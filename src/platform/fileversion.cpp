#include "fileversion.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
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
    const QByteArray n = needle();
    static const QRegularExpression re(QStringLiteral("^(\\d+)\\.(\\d+)\\.(\\d+)\\.(\\d+);"));
    // Read in pieces and stop at the first marker: it lies in the program's
    // constant data, ahead of the debug sections that make up most of the file.
    // Each piece keeps the tail of the one before, so a marker across the
    // border is found whole.
    constexpr qint64 kStueck = 1 << 20;
    const qsizetype rest = n.size() + 48;
    QByteArray data;
    qsizetype ab = 0; // where the search goes on in data
    while (true) {
        const QByteArray neu = f.read(kStueck);
        const bool ende = neu.size() < kStueck;
        data += neu;
        for (qsizetype pos = data.indexOf(n, ab); pos >= 0; pos = data.indexOf(n, pos + 1)) {
            // A marker too close to the end of the piece is taken up with the next one.
            if (!ende && pos + rest > data.size())
                break;
            const QString tail = QString::fromLatin1(data.mid(pos + n.size(), 48));
            const auto m = re.match(tail);
            if (m.hasMatch())
                return m.captured(0).chopped(1);
        }
        if (ende)
            return {};
        const qsizetype behalten = qMin(data.size(), rest);
        data = data.right(behalten);
        ab = 0;
    }
}

QString FileVersion::readCached(const QString &path)
{
    struct Eintrag
    {
        qint64 groesse;
        QDateTime geaendert;
        QString version;
    };
    static QHash<QString, Eintrag> cache;
    const QFileInfo info(path);
    const QString key = info.canonicalFilePath();
    if (key.isEmpty())
        return read(path);
    const auto it = cache.constFind(key);
    if (it != cache.constEnd() && it->groesse == info.size() && it->geaendert == info.lastModified())
        return it->version;
    const QString version = read(path);
    cache.insert(key, Eintrag{info.size(), info.lastModified(), version});
    return version;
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
