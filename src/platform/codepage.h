#pragma once
#include <QByteArray>
#include <QString>

// Files of the Windows code pages (windows-1252, windows-1250 for Czech texts).
namespace CodePage {
QString decode(const QByteArray &bytes, const char *codepage = "windows-1252");
QByteArray encode(const QString &text, const char *codepage = "windows-1252");
// True when every character of text exists in the code page.
bool representable(const QString &text, const char *codepage = "windows-1252");
}
