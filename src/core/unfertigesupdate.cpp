/*
 * Tells whether a begun update run must still be finished, using two files in the update folder
 * and the journal in the database, and compares two dotted version texts.
 */
#include "unfertigesupdate.h"

#include "updatepaket.h"
#include "vnupdate.h"

#include "platform/updatejournal.h"

#include <QVersionNumber>

bool UnfertigesUpdate(QSqlDatabase db)
{
    const QString ordner = UpdateOrdner();
    if (UpdatePaket::FindeDatei(ordner, QStringLiteral("varnoupdate")).isEmpty())
        return false;
    const QString anweisungen = UpdatePaket::FindeDatei(ordner, QStringLiteral("varno.txt"));
    return !anweisungen.isEmpty() && UpdateJournal::Offen(db, anweisungen);
}

bool ProgrammNeuerAlsDatenbank(const QString &programm, const QString &datenbank)
{
    qsizetype rest = 0;
    const QVersionNumber p = QVersionNumber::fromString(programm, &rest);
    // Text after the numbers, as in "5.16.1b", leaves rest short of the size and gives false.
    if (p.isNull() || rest != programm.size())
        return false;
    const QVersionNumber d = QVersionNumber::fromString(datenbank, &rest);
    if (d.isNull() || rest != datenbank.size())
        return false;
    return QVersionNumber::compare(p, d) > 0;
}
