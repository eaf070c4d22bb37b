/*
 * Turns byte counts into "N MB": needed rounds up, free rounds down, and zero or less reads "0
 * MB".
 */
#include "megabyte.h"

namespace {
constexpr qint64 kMB = qint64(1) << 20;

QString text(qint64 mb)
{
    return QString::number(mb) + QStringLiteral(" MB");
}
}

QString MegabyteBenoetigt(qint64 bytes)
{
    return text(bytes <= 0 ? 0 : (bytes + kMB - 1) / kMB);
}

QString MegabyteFrei(qint64 bytes)
{
    return text(bytes <= 0 ? 0 : bytes / kMB);
}
