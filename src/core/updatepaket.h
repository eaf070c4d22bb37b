#pragma once
#include <QString>
#include <QStringList>

// The rules of an update without any dialog: version texts, the version
// file, the signature of the package and its unpacking.
namespace UpdatePaket {

// The four numbers of a version text a.b.c.d; the fourth part is the rest of
// the text with further points dropped ("5.16.1.3.7" has the build 37).
// False when there are fewer than four parts or a part is not a number.
bool VersionTeile(const QString &version, int teile[4]);

// Compares two versions number by number from the left.
enum class Vergleich { Neuer, NichtNeuer, Fehlerhaft };
Vergleich VergleicheVersion(const QString &update, const QString &programm);

// The text after the last "/", "\" or ":" of an address.
QString DateiTeil(const QString &adresse);

// The three values of a version file.
struct Versionsangaben
{
    QString VersionNeu;
    QString PflichtUpdate;
    QString VersionMin;
};
// Text form: three lines in the ANSI code page; missing lines read as empty.
// False when the file cannot be read.
bool LeseVersionsText(const QString &datei, Versionsangaben &angaben);
// XML form: root "Varno" with the three children; false for any other root
// or a document that does not parse.
bool LeseVersionsXml(const QString &datei, Versionsangaben &angaben);

// The public key that update packages must be signed with (minisign, base64).
QString UpdateSchluessel();

// Checks a detached minisign signature (Ed25519, plain or prehashed) of a file
// against a base64 public key. Fehler gets a German reason when false.
bool PruefeSignatur(const QString &datei, const QString &signaturDatei, const QString &schluessel,
                    QString *fehler = nullptr);

// A member name that may be unpacked: relative, no ".." part, no drive.
bool SichererName(const QString &name);

// Is the file a ZIP archive that opens?
bool IstZip(const QString &datei);

// Extracts every member into ziel (existing files are overwritten, member
// paths kept). Every name is checked before anything is written; a single
// unsafe name refuses the whole archive. Fehler gets the reason.
enum class Entpacken { Ok, Defekt, UnsichererName, Schreibfehler };
Entpacken EntpackeZip(const QString &datei, const QString &ziel, QString *fehler = nullptr);

// Deletes every file directly in the folder except the names kept (compared
// case-insensitively); sub-folders stay. Returns the files that could not be
// deleted, each with the system's reason.
QStringList LeereOrdner(const QString &ordner, const QStringList &behalten = {});

// A file directly in the folder by its name, compared case-insensitively;
// empty when there is none.
QString FindeDatei(const QString &ordner, const QString &name);
}
