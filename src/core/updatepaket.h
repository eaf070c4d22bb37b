#pragma once
#include <QString>
#include <QStringList>
#include <functional>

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

// Work done so far of a total (bytes); lets the window repaint.
using Fortschritt = std::function<void(qint64 erledigt, qint64 gesamt)>;

// Size limits of an update: the package file, and all its members unpacked.
// A signature over the file itself (instead of its hash) needs the whole file
// in memory and is taken only for small files.
qint64 GroesstesPaket();
qint64 GroessteEntpackteMenge();
qint64 GroessteAlteSignatur();
void SetzeGrenzen(qint64 paket, qint64 entpackt);

// Checks a detached minisign signature (Ed25519, plain or prehashed) of a file
// against a base64 public key, reading the file piece by piece. Fehler gets a
// German reason when false.
bool PruefeSignatur(const QString &datei, const QString &signaturDatei, const QString &schluessel,
                    QString *fehler = nullptr, const Fortschritt &fortschritt = {});

// A member name that may be unpacked: relative, no ".." part, no drive.
bool SichererName(const QString &name);

// Is the file a ZIP archive that opens?
bool IstZip(const QString &datei);

// Extracts every member into ziel (existing files are overwritten, member
// paths kept). Every name is checked before anything is written; a single
// unsafe name refuses the whole archive. The members go into a fresh private
// folder first and are then moved into ziel, replacing links found there
// instead of following them. Archives that unpack beyond the size limit or
// beyond the free space stop with ZuGross / Schreibfehler. Fehler gets the
// reason.
enum class Entpacken { Ok, Defekt, UnsichererName, Schreibfehler, ZuGross };
Entpacken EntpackeZip(const QString &datei, const QString &ziel, QString *fehler = nullptr,
                      const Fortschritt &fortschritt = {});

// Deletes every file directly in the folder except the names kept (compared
// case-insensitively); sub-folders stay. Returns the files that could not be
// deleted, each with the system's reason.
QStringList LeereOrdner(const QString &ordner, const QStringList &behalten = {});

// A file directly in the folder by its name, compared case-insensitively;
// empty when there is none.
QString FindeDatei(const QString &ordner, const QString &name);
}
