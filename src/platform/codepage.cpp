/*
 * Converts between bytes and text in a named code page through Qt's string converters. decodeText
 * tries a byte-order mark first, then UTF-8, and only then the code page.
 */
#include "codepage.h"

#include <QStringDecoder>
#include <QStringEncoder>

QString CodePage::decode(const QByteArray &bytes, const char *codepage)
{
    QStringDecoder d(codepage);
    return d(bytes);
}

QString CodePage::decodeText(const QByteArray &bytes, const char *codepage)
{
    if (const auto bom = QStringConverter::encodingForData(bytes)) {
        QStringDecoder d(*bom); // drops the mark
        return d(bytes);
    }
    QStringDecoder utf8(QStringConverter::Utf8);
    const QString text = utf8(bytes);
    // Plain ASCII is valid UTF-8 and returns here; only invalid UTF-8 falls through to the code
    // page.
    if (!utf8.hasError())
        return text;
    return decode(bytes, codepage);
}

QByteArray CodePage::encode(const QString &text, const char *codepage)
{
    QStringEncoder e(codepage);
    return e(text);
}

bool CodePage::representable(const QString &text, const char *codepage)
{
    // A character the code page lacks does not survive the round trip, so the comparison is false.
    return decode(encode(text, codepage), codepage) == text;
}
