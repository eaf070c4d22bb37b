#include "codepage.h"

#include <QStringDecoder>
#include <QStringEncoder>

QString CodePage::decode(const QByteArray &bytes, const char *codepage)
{
    QStringDecoder d(codepage);
    return d(bytes);
}

QByteArray CodePage::encode(const QString &text, const char *codepage)
{
    QStringEncoder e(codepage);
    return e(text);
}

bool CodePage::representable(const QString &text, const char *codepage)
{
    return decode(encode(text, codepage), codepage) == text;
}
