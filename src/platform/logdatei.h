#pragma once
#include <QByteArray>
#include <QString>

// The logs that only this installation writes and reads (varno.log, the update
// log): UTF-8 without a byte-order mark, as every text file of the system.
namespace LogDatei {
// Appends text (whole lines with their line ends). A log of an older version
// in windows-1252 is turned into UTF-8 first, so the file stays one encoding.
bool Anhaengen(const QString &pfad, const QString &text);
}
