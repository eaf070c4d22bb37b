#pragma once
#include <QString>

// The version marker compiled into each executable, read from a file without
// running it.
namespace FileVersion {
// Four-part version "a.b.c.d" of the file, or an empty text when it has none.
QString read(const QString &path);
// The same, read once per file and run; a file that changed is read again.
QString readCached(const QString &path);
// The first three parts, or empty.
QString readShort(const QString &path);
// First three parts of a four-part version text.
QString shortOf(const QString &version);
// The version this program was built with.
QString own();
}
