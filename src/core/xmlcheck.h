#pragma once
#include <QString>

// Schema check of the entry files. With the refresh flag on, the schema in the
// program folder is first renewed from the maker's web site when the internet
// answers; the check then always uses that copy. With the flag off, XSDDatei
// is the schema's path and nothing is downloaded.
bool XMLCheck(const QString &XMLDatei, const QString &XSDDatei, bool Kunstradmeldung);
// The same for the entry file of teams; its failure message is the
// validator's own reason.
bool XMLCheckTeam(const QString &XMLDatei, const QString &XSDDatei, bool Teammeldung);
// Fetches one file over HTTPS into the program folder (name = last part of
// the address). An existing file is replaced only by a complete answer.
void LadeDateiHerunter(const QString &URL);
