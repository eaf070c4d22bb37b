/*
 * Checks and unpacks update packages without user interaction. Version texts are split into four
 * numbers for comparison, and version files are read either as three text lines or as XML rooted
 * at "Varno". PruefeSignatur verifies a minisign signature and its trusted comment against the
 * configured key. It works within size limits held in two file-level values that SetzeGrenzen
 * replaces. EntpackeZip checks every member name and the stated total size first, writes the
 * members into a private folder inside the target, and moves them into place only once all are
 * written. LeereOrdner and FindeDatei work only on the files directly inside one folder.
 */
#include "updatepaket.h"

#include "platform/codepage.h"
#include "platform/einstellungen.h"
#include "platform/megabyte.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStorageInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

namespace UpdatePaket {

bool VersionTeile(const QString &version, int teile[4])
{
    const QStringList p = version.trimmed().split(QLatin1Char('.'));
    if (p.size() < 4)
        return false;
    const QStringList texte{p.at(0), p.at(1), p.at(2), p.mid(3).join(QString())};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        // An empty part, as in "5..1.2", or a part too large for int fails here; a negative part
        // such as "-1" is accepted.
        teile[i] = texte.at(i).toInt(&ok);
        if (!ok)
            return false;
    }
    return true;
}

Vergleich VergleicheVersion(const QString &update, const QString &programm)
{
    int u[4], p[4];
    // A text that is not a four-part version makes the result Fehlerhaft, whatever the other text
    // holds.
    if (!VersionTeile(update, u) || !VersionTeile(programm, p))
        return Vergleich::Fehlerhaft;
    for (int i = 0; i < 4; ++i) {
        if (u[i] != p[i])
            return u[i] > p[i] ? Vergleich::Neuer : Vergleich::NichtNeuer;
    }
    // Equal versions give NichtNeuer.
    return Vergleich::NichtNeuer;
}

QString DateiTeil(const QString &adresse)
{
    // The colon counts as a separator too, so "C:update.zip" gives "update.zip"; a text without
    // any separator comes back whole.
    static const QRegularExpression trenner(QStringLiteral("[/\\\\:]"));
    const int pos = adresse.lastIndexOf(trenner);
    // An address that ends in a separator gives an empty text.
    return pos < 0 ? adresse : adresse.mid(pos + 1);
}

bool LeseVersionsText(const QString &datei, Versionsangaben &angaben)
{
    // The values are emptied first, so a file that cannot be opened leaves none from an earlier
    // read.
    angaben = {};
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // Lines may end in CR LF or LF alone; the CR that the split leaves behind is cut below.
    QStringList zeilen = CodePage::decode(f.readAll()).split(QLatin1Char('\n'));
    for (QString &z : zeilen) {
        if (z.endsWith(QLatin1Char('\r')))
            z.chop(1);
    }
    // value() gives an empty text for a missing line, so a file of a single line still returns
    // true.
    angaben.VersionNeu = zeilen.value(0);
    angaben.PflichtUpdate = zeilen.value(1);
    angaben.VersionMin = zeilen.value(2);
    return true;
}

namespace {
// Text content of the first direct child element with that name, including the text of elements
// nested in it; empty when there is no such child.
QString KindText(xmlNode *wurzel, const char *name)
{
    for (xmlNode *n = wurzel->children; n; n = n->next) {
        if (n->type == XML_ELEMENT_NODE && xmlStrcmp(n->name, BAD_CAST name) == 0) {
            xmlChar *inhalt = xmlNodeGetContent(n);
            // The text is copied before the libxml buffer is freed.
            const QString text = QString::fromUtf8(reinterpret_cast<const char *>(inhalt));
            xmlFree(inhalt);
            return text;
        }
    }
    return {};
}
}

bool LeseVersionsXml(const QString &datei, Versionsangaben &angaben)
{
    angaben = {};
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray daten = f.readAll();
    // No network, no DTD, no entity expansion.
    xmlDoc *doc = xmlReadMemory(daten.constData(), int(daten.size()), nullptr, nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    // A document that does not parse returns false, with the values already emptied.
    if (!doc)
        return false;
    xmlNode *wurzel = xmlDocGetRootElement(doc);
    // The root name is compared case-sensitively, so a root "varno" is refused.
    const bool ok = wurzel && xmlStrcmp(wurzel->name, BAD_CAST "Varno") == 0;
    if (ok) {
        angaben.VersionNeu = KindText(wurzel, "VersionNeu");
        angaben.PflichtUpdate = KindText(wurzel, "PflichtUpdate");
        angaben.VersionMin = KindText(wurzel, "VersionMin");
    }
    // The document is freed on both paths; the values read are copies.
    xmlFreeDoc(doc);
    return ok;
}

QString UpdateSchluessel()
{
    // An installation may name another key than the maker's.
    const QString schluessel = Einstellungen::UpdateSchluessel.lesen().trimmed();
    // A setting of only white space counts as unset and gives the default key.
    return schluessel.isEmpty() ? Einstellungen::UpdateSchluessel.vorgabe() : schluessel;
}

namespace {
// Stores the reason when a place for it is given and always yields false, so callers can return
// Fehler(...) directly.
bool Fehler(QString *fehler, const QString &text)
{
    if (fehler)
        *fehler = text;
    return false;
}

// Default limits are 1 GiB for the package file and 2 GiB unpacked; SetzeGrenzen replaces both.
qint64 g_groesstesPaket = qint64(1) << 30;
qint64 g_groessteEntpackteMenge = qint64(2) << 30;

QString MB(qint64 bytes)
{
    // Rounds to the nearest whole 2^20 bytes: adding 2^19 before the shift makes 1572864 bytes
    // read "2 MB" and 1572863 bytes read "1 MB".
    return QString::number((bytes + (1 << 19)) >> 20) + QStringLiteral(" MB");
}
}

qint64 GroesstesPaket() { return g_groesstesPaket; }
qint64 GroessteEntpackteMenge() { return g_groessteEntpackteMenge; }
// The old form holds the whole file in memory, so it is limited to 64 * 2^20 bytes.
qint64 GroessteAlteSignatur() { return qint64(64) << 20; }

void SetzeGrenzen(qint64 paket, qint64 entpackt)
{
    // The values are taken as given and read again on each check, so a change applies from the
    // next call on.
    g_groesstesPaket = paket;
    g_groessteEntpackteMenge = entpackt;
}

bool PruefeSignatur(const QString &datei, const QString &signaturDatei, const QString &schluessel,
                    QString *fehler, const Fortschritt &fortschritt)
{
    // A negative result means the library cannot be used; repeated calls are allowed.
    if (sodium_init() < 0)
        return Fehler(fehler, QStringLiteral("Die Signaturprüfung steht nicht zur Verfügung."));

    // The key must decode to 42 bytes: "Ed", an 8-byte key id and the 32-byte Ed25519 key, which
    // starts at offset 10.
    const QByteArray pk = QByteArray::fromBase64(schluessel.trimmed().toLatin1());
    if (pk.size() != 2 + 8 + crypto_sign_PUBLICKEYBYTES || !pk.startsWith("Ed"))
        return Fehler(fehler, QStringLiteral("Der Schlüssel für Updates ist ungültig."));
    const auto *oeffentlich = reinterpret_cast<const unsigned char *>(pk.constData() + 10);

    QFile s(signaturDatei);
    if (!s.open(QIODevice::ReadOnly))
        return Fehler(fehler, QStringLiteral("Die Update-Datei ist nicht signiert."));
    // Only the first 64 KiB are read. The lines are, in order, an untrusted comment, the
    // signature, the trusted comment and the global signature.
    QList<QByteArray> zeilen = s.read(64 * 1024).split('\n');
    for (QByteArray &z : zeilen)
        z = z.trimmed();
    static const QByteArray vertraut("trusted comment: ");
    if (zeilen.size() < 4 || !zeilen.at(2).startsWith(vertraut))
        return Fehler(fehler, QStringLiteral("Die Signatur der Update-Datei ist unlesbar."));
    const QByteArray sig = QByteArray::fromBase64(zeilen.at(1));
    const QByteArray global = QByteArray::fromBase64(zeilen.at(3));
    // The signature line must decode to 74 bytes (2 + 8 + 64) and the global signature to 64
    // bytes.
    if (sig.size() != 2 + 8 + crypto_sign_BYTES || global.size() != crypto_sign_BYTES)
        return Fehler(fehler, QStringLiteral("Die Signatur der Update-Datei ist unlesbar."));
    const QByteArray art = sig.left(2);
    // "Ed" signs the file itself and "ED" signs its BLAKE2b-512 hash; any other algorithm is
    // refused.
    if (art != "Ed" && art != "ED")
        return Fehler(fehler, QStringLiteral("Die Signatur der Update-Datei ist unlesbar."));
    // The key ids in bytes 2 to 9 are compared first, so a foreign key is named as such before any
    // cryptographic check.
    if (sig.mid(2, 8) != pk.mid(2, 8))
        return Fehler(fehler, QStringLiteral("Die Update-Datei ist mit einem fremden Schlüssel signiert."));

    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly))
        return Fehler(fehler, QStringLiteral("Die Update-Datei ist nicht lesbar."));
    const qint64 groesse = f.size();
    // The limit is checked against the size reported on opening, before anything is read.
    if (groesse > GroesstesPaket())
        return Fehler(fehler, QStringLiteral("Die Update-Datei ist zu groß (%1, erlaubt sind höchstens %2).")
                                  .arg(MB(groesse), MB(GroesstesPaket())));
    QByteArray nachricht;
    if (art == "ED") {
        // Prehashed: BLAKE2b-512 of the file, read piece by piece.
        crypto_generichash_state zustand;
        // No key and 64 bytes of output, the form the prehashed minisign signature is made over.
        crypto_generichash_init(&zustand, nullptr, 0, crypto_generichash_BYTES_MAX);
        qint64 gelesen = 0;
        // The file is hashed in 64 KiB pieces so that memory use stays the same whatever the file
        // size; a read error stops with the device's reason.
        QByteArray stueck(1 << 16, Qt::Uninitialized);
        for (;;) {
            const qint64 n = f.read(stueck.data(), stueck.size());
            if (n < 0)
                return Fehler(fehler, QStringLiteral("Die Update-Datei ist nicht lesbar: ") + f.errorString());
            if (n == 0)
                break;
            crypto_generichash_update(&zustand, reinterpret_cast<const unsigned char *>(stueck.constData()),
                                      size_t(n));
            gelesen += n;
            if (fortschritt)
                fortschritt(gelesen, groesse);
        }
        nachricht.resize(crypto_generichash_BYTES_MAX);
        crypto_generichash_final(&zustand, reinterpret_cast<unsigned char *>(nachricht.data()),
                                 crypto_generichash_BYTES_MAX);
    } else {
        // The old form signs the file itself: it must be read whole.
        if (groesse > GroessteAlteSignatur())
            return Fehler(fehler, QStringLiteral("Die Update-Datei ist für ihre Signatur zu groß (%1, erlaubt sind "
                                                 "höchstens %2).")
                                      .arg(MB(groesse), MB(GroessteAlteSignatur())));
        // The size check above keeps this read within the limit, so the bytes read are the whole
        // file and form the message.
        nachricht = f.read(GroessteAlteSignatur() + 1);
    }
    const auto *signatur = reinterpret_cast<const unsigned char *>(sig.constData() + 10);
    // The first check: the 64 signature bytes after offset 10 over the hash or over the file.
    if (crypto_sign_verify_detached(signatur, reinterpret_cast<const unsigned char *>(nachricht.constData()),
                                    nachricht.size(), oeffentlich) != 0)
        return Fehler(fehler, QStringLiteral("Die Signatur der Update-Datei ist ungültig."));
    // The trusted comment is signed together with the signature.
    const QByteArray beides = sig.mid(10) + zeilen.at(2).mid(vertraut.size());
    // beides is the raw signature followed by the comment text after its prefix, trimmed as it was
    // read, so a changed comment fails here even though the file check passed.
    if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(global.constData()),
                                    reinterpret_cast<const unsigned char *>(beides.constData()), beides.size(),
                                    oeffentlich) != 0)
        return Fehler(fehler, QStringLiteral("Die Signatur der Update-Datei ist ungültig."));
    return true;
}

bool SichererName(const QString &name)
{
    // Backslashes count as separators, so "..\x" is caught like "../x".
    const QString n = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'));
    // An empty name, an absolute path or an embedded NUL is refused.
    if (n.isEmpty() || n.startsWith(QLatin1Char('/')) || n.contains(QChar(0)))
        return false;
    static const QRegularExpression laufwerk(QStringLiteral("^[A-Za-z]:"));
    // A drive prefix such as "C:" is refused even without a slash after it.
    if (laufwerk.match(n).hasMatch())
        return false;
    const QStringList teile = n.split(QLatin1Char('/'));
    // Only a whole ".." part is refused; names such as "a..b" pass.
    return !teile.contains(QStringLiteral(".."));
}

bool IstZip(const QString &datei)
{
    int fehler = 0;
    // ZIP_CHECKCONS makes libzip check the archive's consistency on opening, so a damaged archive
    // counts as not ZIP.
    zip_t *za = zip_open(QFile::encodeName(datei).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &fehler);
    if (!za)
        return false;
    zip_discard(za);
    return true;
}

namespace {
// Discards the archive on every return from EntpackeZip; a null handle is skipped.
struct ZipZu
{
    zip_t *za;
    ~ZipZu()
    {
        if (za)
            zip_discard(za);
    }
};

// True when the folder, with links resolved, is basis or lies below it. A folder that does not
// exist has an empty canonical path and gives false. The added "/" keeps a sibling named basis +
// "x" from matching, and basis must already be canonical.
bool ImOrdner(const QString &basis, const QString &ordner)
{
    const QString kanonisch = QFileInfo(ordner).canonicalFilePath();
    return !kanonisch.isEmpty() && (kanonisch == basis || kanonisch.startsWith(basis + QLatin1Char('/')));
}
}

namespace {
// A fresh folder only this process knows (mode 0700), inside the target.
QString PrivaterOrdner(const QString &ziel)
{
    QByteArray muster = QFile::encodeName(ziel + QStringLiteral("/.entpacken-XXXXXX"));
    // mkdtemp fills in the X in place and creates the folder; on failure errno keeps the reason
    // that the caller reports.
    if (!::mkdtemp(muster.data()))
        return {};
    return QFile::decodeName(muster);
}

// Moves everything of von into nach. A link or file found where a member
// goes is replaced, never followed; a real folder takes the members in.
bool Verschiebe(const QString &von, const QString &nach, QString *fehler)
{
    // Hidden and system entries are moved too; "." and ".." are skipped.
    const QFileInfoList eintraege =
        QDir(von).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &e : eintraege) {
        const QString quelle = e.absoluteFilePath();
        const QString ziel = nach + QLatin1Char('/') + e.fileName();
        const QByteArray zielRoh = QFile::encodeName(ziel);
        struct stat st;
        // lstat looks at the entry at the target itself, not at where a link there points.
        const bool da = ::lstat(zielRoh.constData(), &st) == 0;
        // A real source folder merges into a real folder already at the target, recursively. Any
        // other entry in its place, whether a link or a file, is unlinked first.
        if (e.isDir() && !e.isSymLink()) {
            if (da && S_ISDIR(st.st_mode)) {
                if (!Verschiebe(quelle, ziel, fehler))
                    return false;
                continue;
            }
            if (da && ::unlink(zielRoh.constData()) != 0)
                return Fehler(fehler, ziel + QStringLiteral(": ") + QString::fromLocal8Bit(strerror(errno)));
        } else if (da && S_ISDIR(st.st_mode)) {
            return Fehler(fehler, ziel + QStringLiteral(": ein Ordner steht an der Stelle der Datei"));
        }
        // rename replaces a file or link at the target in one step. A failure stops at this entry,
        // and entries moved before it stay moved.
        if (::rename(QFile::encodeName(quelle).constData(), zielRoh.constData()) != 0)
            return Fehler(fehler, ziel + QStringLiteral(": ") + QString::fromLocal8Bit(strerror(errno)));
    }
    return true;
}

// Removes the folder with all its contents when it leaves scope, so the private folder is gone
// after every return of EntpackeZip; an empty path is skipped.
struct OrdnerWeg
{
    QString pfad;
    ~OrdnerWeg()
    {
        if (!pfad.isEmpty())
            QDir(pfad).removeRecursively();
    }
};

QString VollText(const QString &pfad)
{
    return QStringLiteral("Nicht genug Platz auf dem Datenträger für ") + pfad
           + QStringLiteral(" (der Datenträger ist voll).");
}
}

Entpacken EntpackeZip(const QString &datei, const QString &ziel, QString *fehler, const Fortschritt &fortschritt)
{
    int code = 0;
    // Any failure to open counts as Defekt; the libzip code is not reported.
    ZipZu zip{zip_open(QFile::encodeName(datei).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code)};
    if (!zip.za) {
        Fehler(fehler, QStringLiteral("Die Update-Datei ist kein ZIP-Archiv."));
        return Entpacken::Defekt;
    }
    const zip_int64_t anzahl = zip_get_num_entries(zip.za, 0);

    // Every name first: nothing is written from an archive with one bad member.
    QStringList namen;
    QList<quint32> modi;
    qint64 angegeben = 0;
    for (zip_int64_t i = 0; i < anzahl; ++i) {
        // ZIP_FL_ENC_GUESS lets libzip convert names not marked as UTF-8; a missing name becomes
        // empty and is refused below.
        const char *roh = zip_get_name(zip.za, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        const QString name = roh ? QString::fromUtf8(roh) : QString();
        quint8 system = 0;
        quint32 attribute = 0;
        zip_file_get_external_attributes(zip.za, zip_uint64_t(i), 0, &system, &attribute);
        // Unix archives keep the file mode in the upper 16 bits of the external attributes. Other
        // systems give mode 0, which means no link and no execute bits.
        const quint32 modus = system == ZIP_OPSYS_UNIX ? attribute >> 16 : 0;
        // A member stored as a symbolic link is refused like a bad name, so this code never
        // creates a link inside the private folder.
        if (!SichererName(name) || S_ISLNK(modus)) {
            Fehler(fehler, QStringLiteral("Unzulässiger Pfad in der Update-Datei: ") + name);
            return Entpacken::UnsichererName;
        }
        zip_stat_t st;
        zip_stat_init(&st);
        // Members with an unknown size add nothing here; the count of bytes written below still
        // applies to them.
        if (zip_stat_index(zip.za, zip_uint64_t(i), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE))
            angegeben += qint64(qMin<zip_uint64_t>(st.size, zip_uint64_t(1) << 62));
        // Names are stored with forward slashes, so a trailing "\" marks a folder just as "/"
        // does.
        namen << QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'));
        modi << modus;
    }
    // Sizes as the archive states them; what is really written is counted too.
    const qint64 grenze = GroessteEntpackteMenge();
    // Example: with the 2 GiB limit, an archive stating three members of 1 GiB each (3 GiB) stops
    // here, before any folder is made.
    if (angegeben > grenze) {
        Fehler(fehler, QStringLiteral("Die Update-Datei entpackt %1, erlaubt sind höchstens %2.")
                           .arg(MB(angegeben), MB(grenze)));
        return Entpacken::ZuGross;
    }
    // The target must exist for the free-space query and for its canonical path below.
    QDir().mkpath(ziel);
    const QStorageInfo platte(ziel);
    // Free space is compared only when the volume reports it; an unknown figure lets the unpacking
    // go on.
    if (platte.isValid() && platte.bytesAvailable() >= 0 && platte.bytesAvailable() < angegeben) {
        Fehler(fehler, QStringLiteral("Nicht genug Platz auf dem Datenträger: die Update-Datei braucht %1, frei "
                                      "sind %2.")
                           .arg(MegabyteBenoetigt(angegeben), MegabyteFrei(platte.bytesAvailable())));
        return Entpacken::Schreibfehler;
    }

    const QString zielKanonisch = QFileInfo(ziel).canonicalFilePath();
    OrdnerWeg privat{PrivaterOrdner(zielKanonisch)};
    // The destructor skips the empty path, and errno from mkdtemp is still intact for the message.
    if (privat.pfad.isEmpty()) {
        Fehler(fehler, zielKanonisch + QStringLiteral(": ") + QString::fromLocal8Bit(strerror(errno)));
        return Entpacken::Schreibfehler;
    }
    // basis is canonical so that ImOrdner can compare it with canonical member folders.
    const QString basis = QFileInfo(privat.pfad).canonicalFilePath();
    qint64 geschrieben = 0;
    for (zip_int64_t i = 0; i < anzahl; ++i) {
        const QString &name = namen.at(i);
        const QString pfad = basis + QLatin1Char('/') + name;
        // A folder entry is created before the check because canonicalFilePath needs the folder to
        // exist. One that ends up outside basis refuses the archive, and nothing is read from it.
        if (name.endsWith(QLatin1Char('/'))) {
            QDir().mkpath(pfad);
            if (!ImOrdner(basis, pfad)) {
                Fehler(fehler, QStringLiteral("Unzulässiger Pfad in der Update-Datei: ") + name);
                return Entpacken::UnsichererName;
            }
            continue;
        }
        // The parent folder of a file is created and checked the same way before the file is
        // opened.
        const QString ordner = QFileInfo(pfad).absolutePath();
        QDir().mkpath(ordner);
        if (!ImOrdner(basis, ordner)) {
            Fehler(fehler, QStringLiteral("Unzulässiger Pfad in der Update-Datei: ") + name);
            return Entpacken::UnsichererName;
        }
        zip_file_t *zf = zip_fopen_index(zip.za, zip_uint64_t(i), 0);
        if (!zf) {
            Fehler(fehler, QStringLiteral("Die Update-Datei ist defekt: ") + name);
            return Entpacken::Defekt;
        }
        // QSaveFile writes to a temporary file and replaces pfad only on commit, so a failed
        // member leaves no half-written file.
        QSaveFile aus(pfad);
        bool gut = aus.open(QIODevice::WriteOnly);
        bool defekt = false;
        bool zuGross = false;
        int schreibFehler = 0;
        char puffer[1 << 16];
        while (gut) {
            const zip_int64_t n = zip_fread(zf, puffer, sizeof puffer);
            if (n < 0) {
                defekt = true;
                break;
            }
            if (n == 0)
                break;
            // The running total covers all members, so many small members cannot pass the limit
            // either. Because the check comes before the write, no block beyond the limit is
            // written: with 10 bytes left under the limit, the next 64 KiB block stops the
            // unpacking.
            geschrieben += n;
            if (geschrieben > grenze) {
                zuGross = true;
                break;
            }
            // errno is cleared so that a value left over from an earlier call is not taken as the
            // reason for this write.
            errno = 0;
            // Flushing each block makes a full disk show up in errno while that value is still
            // current.
            gut = aus.write(puffer, n) == n && aus.flush();
            if (!gut)
                schreibFehler = errno;
            if (fortschritt)
                fortschritt(geschrieben, angegeben);
        }
        // The member is closed before any of the returns below.
        zip_fclose(zf);
        // A broken or oversized member discards its temporary file; ZuGross is reported ahead of
        // Defekt.
        if (defekt || zuGross) {
            aus.cancelWriting();
            if (zuGross) {
                Fehler(fehler, QStringLiteral("Die Update-Datei entpackt mehr als erlaubt (höchstens %1).").arg(MB(grenze)));
                return Entpacken::ZuGross;
            }
            Fehler(fehler, QStringLiteral("Die Update-Datei ist defekt: ") + name);
            return Entpacken::Defekt;
        }
        if (gut) {
            errno = 0;
            // commit puts the temporary file in place of pfad; on failure the reason is kept from
            // errno.
            gut = aus.commit();
            if (!gut)
                schreibFehler = errno;
        } else {
            aus.cancelWriting();
        }
        if (!gut) {
            // A full disk is named as such from ENOSPC, EDQUOT or zero free space. Otherwise the
            // message is the path with errno's text, or Qt's error text when errno stayed 0.
            const bool voll = schreibFehler == ENOSPC || schreibFehler == EDQUOT
                              || QStorageInfo(basis).bytesAvailable() == 0;
            Fehler(fehler, voll ? VollText(zielKanonisch)
                                : pfad + QStringLiteral(": ")
                                      + (schreibFehler ? QString::fromLocal8Bit(strerror(schreibFehler)) : aus.errorString()));
            return Entpacken::Schreibfehler;
        }
        // Any execute bit in the stored mode makes the file executable for owner, group and
        // others; modes from non-Unix archives are 0 and add nothing.
        if (modi.at(i) & 0111) {
            QFile::setPermissions(pfad, QFile::permissions(pfad) | QFileDevice::ExeOwner | QFileDevice::ExeUser
                                            | QFileDevice::ExeGroup | QFileDevice::ExeOther);
        }
    }
    // The members move into the target only after every one is written, so a failure in the loop
    // above leaves the target untouched.
    if (!Verschiebe(basis, zielKanonisch, fehler))
        return Entpacken::Schreibfehler;
    return Entpacken::Ok;
}

QStringList LeereOrdner(const QString &ordner, const QStringList &behalten)
{
    QStringList fehler;
    const QFileInfoList dateien =
        QDir(ordner).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &fi : dateien) {
        if (fi.isDir() && !fi.isSymLink())
            continue;
        bool bleibt = false;
        for (const QString &b : behalten)
            bleibt = bleibt || fi.fileName().compare(b, Qt::CaseInsensitive) == 0;
        if (bleibt)
            continue;
        QFile f(fi.absoluteFilePath());
        // A failed removal is recorded, and the loop goes on with the next file.
        if (!f.remove())
            fehler << fi.absoluteFilePath() + QStringLiteral(": ") + f.errorString();
    }
    return fehler;
}

QString FindeDatei(const QString &ordner, const QString &name)
{
    // Only files are searched, hidden ones included; the first match in the listing's order is
    // returned.
    const QStringList dateien = QDir(ordner).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &d : dateien) {
        if (d.compare(name, Qt::CaseInsensitive) == 0)
            return QDir(ordner).filePath(d);
    }
    return {};
}
}
