/*
 * Splits the text files of an update into lines, and lines into ";"-separated fields. LeseZeilen
 * decodes the whole file in the given code page before splitting it, and each call of Lesefeld
 * walks the separators from the start of the line.
 */
#include "updatedateien.h"

#include "platform/codepage.h"

#include <QFile>

QString VarnoUpdate::Lesefeld(int feldnummer, const QString &t)
{
    if (feldnummer < 1)
        return {};
    int start = 0;
    // For example, field 3 of "a;b;c" skips two separators and returns "c", while field 5 runs out
    // of separators and returns empty.
    for (int i = 1; i < feldnummer; ++i) {
        const int sep = t.indexOf(QLatin1Char(';'), start);
        if (sep < 0)
            return {};
        start = sep + 1;
    }
    const int ende = t.indexOf(QLatin1Char(';'), start);
    return ende < 0 ? t.mid(start) : t.mid(start, ende - start);
}

int VarnoUpdate::Feldanzahl(const QString &t)
{
    return int(t.count(QLatin1Char(';'))) + 1;
}

bool VarnoUpdate::LeseZeilen(const QString &datei, QStringList *zeilen, const char *codepage)
{
    zeilen->clear();
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QString text = CodePage::decode(f.readAll(), codepage);
    if (text.isEmpty())
        return true;
    *zeilen = text.split(QLatin1Char('\n'));
    // A line end after the last line opens no further line.
    if (zeilen->last().isEmpty())
        zeilen->removeLast();
    for (QString &z : *zeilen)
        if (z.endsWith(QLatin1Char('\r')))
            z.chop(1);
    return true;
}
