/*
 * Appends to a log while keeping the file in one encoding. A file that does not survive a UTF-8
 * round trip is decoded with CodePage::decode and rewritten whole with the new text through
 * QSaveFile. Otherwise the text's UTF-8 bytes are appended.
 */
#include "logdatei.h"

#include "codepage.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace {
// Invalid sequences become U+FFFD when decoded, so the text does not encode
// back to the same bytes.
bool istUtf8(const QByteArray &bytes)
{
    const QByteArray text = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    // A lone byte 0xE4 decodes to U+FFFD, which encodes to three other bytes, so the check fails.
    return QString::fromUtf8(text).toUtf8() == text;
}
}

bool LogDatei::Anhaengen(const QString &pfad, const QString &text)
{
    QFile alt(pfad);
    if (alt.exists() && alt.open(QIODevice::ReadOnly)) {
        const QByteArray bisher = alt.readAll();
        alt.close();
        if (!istUtf8(bisher)) {
            QSaveFile neu(pfad);
            if (!neu.open(QIODevice::WriteOnly))
                return false;
            neu.write(CodePage::decode(bisher).toUtf8() + text.toUtf8());
            return neu.commit();
        }
    }
    // A missing or unreadable file ends up here, and append mode creates it.
    QFile f(pfad);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray bytes = text.toUtf8();
    return f.write(bytes) == bytes.size();
}
