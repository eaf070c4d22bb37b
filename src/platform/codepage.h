#pragma once
#include <QByteArray>
#include <QString>

// Files of the Windows code pages (windows-1252, windows-1250 for Czech texts).
namespace CodePage {
QString decode(const QByteArray &bytes, const char *codepage = "windows-1252");
QByteArray encode(const QString &text, const char *codepage = "windows-1252");
// Text of a file by what it is: by its byte-order mark (UTF-8, UTF-16, UTF-32)
// when it has one, as UTF-8 when it is valid UTF-8, otherwise in the code page.
QString decodeText(const QByteArray &bytes, const char *codepage = "windows-1252");
// True when every character of text exists in the code page.
bool representable(const QString &text, const char *codepage = "windows-1252");
}
