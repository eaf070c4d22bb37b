#pragma once
#include <QString>
#include <QStringList>

// Reading the text files of an update (instruction file, import files).
namespace VarnoUpdate {

// Field feldnummer (from 1) of a ";"-separated line, not trimmed; a field
// beyond the last one is empty.
QString Lesefeld(int feldnummer, const QString &t);

// Number of ";"-separated fields of a line (an empty line has one, empty).
int Feldanzahl(const QString &t);

// The lines of a text file in the given code page; CRLF and LF both end a
// line, a last line without line end counts, an empty file has no lines.
// False when the file cannot be read.
bool LeseZeilen(const QString &datei, QStringList *zeilen, const char *codepage = "windows-1252");
}
