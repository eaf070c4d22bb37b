/*
 * Seals and opens short secrets with libsodium's secretbox under one key per installation, and
 * keeps this installation's sealed copy of the mail password. seal and open share the key read
 * through Einstellungen::GeheimSchluessel: seal makes it on first need, while open only reads it,
 * so opening never writes settings. A sealed string is kPrefix followed by base64 of nonce,
 * authentication tag and ciphertext, and open returns any value without the prefix unchanged.
 * mailPassword builds on open and setMailPassword: it prefers the database value and refreshes the
 * local copy from it.
 */
#include "secretbox.h"

#include "einstellungen.h"

#include <QByteArray>
#include <sodium.h>

namespace {
// Marks sealed values. isSealed tests for it, and open strips exactly its length before base64
// decoding.
const QString kPrefix = QStringLiteral("sb1:");

bool ready()
{
    // Function-local static, so sodium_init runs once. A failed start is remembered, and seal and
    // open fail from then on.
    static const bool ok = sodium_init() >= 0;
    return ok;
}

// The installation's key; made and stored on first use.
QByteArray key(bool create)
{
    QByteArray k = QByteArray::fromBase64(
        Einstellungen::GeheimSchluessel.lesen().toLatin1());
    // A missing or damaged entry decodes to the wrong length and counts as no key. With create
    // false the function returns empty instead of making a key.
    if (k.size() == crypto_secretbox_KEYBYTES || !create)
        return k.size() == crypto_secretbox_KEYBYTES ? k : QByteArray();
    // A fresh random key of the libsodium key size replaces whatever unusable value was stored.
    k.resize(crypto_secretbox_KEYBYTES);
    randombytes_buf(k.data(), size_t(k.size()));
    if (!Einstellungen::GeheimSchluessel.schreiben(QString::fromLatin1(k.toBase64())))
        return {};
    // Read back: a store that did not keep the key must not seal anything.
    const QByteArray back = QByteArray::fromBase64(
        Einstellungen::GeheimSchluessel.lesen().toLatin1());
    // Only the local copy that was made here is wiped; the key returned is the one read back.
    sodium_memzero(k.data(), size_t(k.size()));
    return back.size() == crypto_secretbox_KEYBYTES ? back : QByteArray();
}
}

bool SecretBox::isSealed(const QString &stored)
{
    return stored.startsWith(kPrefix);
}

QString SecretBox::seal(const QString &plain)
{
    // Empty plaintext gives an empty result, so an empty stored value never carries the prefix.
    if (plain.isEmpty())
        return {};
    if (!ready())
        return {};
    QByteArray k = key(true);
    if (k.isEmpty())
        return {};
    QByteArray msg = plain.toUtf8();
    // Layout is the nonce, then the tag and ciphertext written by crypto_secretbox_easy. With
    // libsodium's sizes of 24 and 16, a 5-byte plaintext gives 45 bytes, which is 60 base64
    // characters after the prefix.
    QByteArray out(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + msg.size(), '\0');
    auto *nonce = reinterpret_cast<unsigned char *>(out.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(msg.constData()),
                          static_cast<unsigned long long>(msg.size()), nonce,
                          reinterpret_cast<const unsigned char *>(k.constData()));
    // The UTF-8 copy and the key are wiped before returning.
    sodium_memzero(msg.data(), size_t(msg.size()));
    sodium_memzero(k.data(), size_t(k.size()));
    return kPrefix + QString::fromLatin1(out.toBase64());
}

QString SecretBox::open(const QString &stored, bool *ok)
{
    // ok starts true, so clear-text values and values that open both report success; fail resets
    // it.
    if (ok)
        *ok = true;
    if (!isSealed(stored))
        return stored;
    auto fail = [ok]() {
        if (ok)
            *ok = false;
        return QString();
    };
    if (!ready())
        return fail();
    // Strict decoding turns any non-base64 character into an empty array, which the length check
    // below rejects.
    const QByteArray raw = QByteArray::fromBase64(stored.mid(kPrefix.size()).toLatin1(),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    // Less than nonce plus tag cannot hold even an empty message. The check also keeps msg's
    // length below from going negative.
    if (raw.size() < int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
        return fail();
    // Opening never creates or stores a key, so an installation without one simply fails here.
    QByteArray k = key(false);
    if (k.isEmpty())
        return fail();
    const auto *nonce = reinterpret_cast<const unsigned char *>(raw.constData());
    const auto *box = nonce + crypto_secretbox_NONCEBYTES;
    const qsizetype boxLen = raw.size() - qsizetype(crypto_secretbox_NONCEBYTES);
    // The plaintext length is what remains after the nonce and the tag.
    QByteArray msg(boxLen - qsizetype(crypto_secretbox_MACBYTES), '\0');
    const int r = crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(msg.data()), box,
                                             static_cast<unsigned long long>(boxLen), nonce,
                                             reinterpret_cast<const unsigned char *>(k.constData()));
    sodium_memzero(k.data(), size_t(k.size()));
    // Nonzero means the tag did not verify, because of a wrong key or altered text; msg is then
    // discarded.
    if (r != 0)
        return fail();
    const QString plain = QString::fromUtf8(msg);
    sodium_memzero(msg.data(), size_t(msg.size()));
    return plain;
}

QString SecretBox::mailPassword(const QString &stored, bool *ok)
{
    if (ok)
        *ok = true;
    bool offen = false;
    // An empty database value is not opened, so offen stays false and the local copy decides.
    const QString ausDatenbank = stored.isEmpty() ? QString() : open(stored, &offen);
    const QString kopie = Einstellungen::GeheimMailKennwort.lesen();
    bool kopieOffen = false;
    // The local copy is opened only when it carries the prefix. A clear-text local value is
    // ignored and leaves kopieOffen false.
    const QString eigenes = isSealed(kopie) ? open(kopie, &kopieOffen) : QString();
    if (offen && !ausDatenbank.isEmpty()) {
        // Taken over, so that it stays usable here when another installation
        // seals a new value under its own key.
        if (!kopieOffen || eigenes != ausDatenbank)
            setMailPassword(ausDatenbank);
        return ausDatenbank;
    }
    if (kopieOffen && !eigenes.isEmpty())
        return eigenes;
    // Neither source gave a password. This counts as success only when the database held nothing;
    // a database value that would not open makes ok false.
    if (ok)
        *ok = stored.isEmpty();
    return {};
}

bool SecretBox::setMailPassword(const QString &plain)
{
    // An empty password writes an empty value, which later reads as no copy because isSealed fails
    // on it.
    if (plain.isEmpty())
        return Einstellungen::GeheimMailKennwort.schreiben(QString());
    const QString sealed = seal(plain);
    // A failed seal writes nothing and returns false.
    return !sealed.isEmpty() && Einstellungen::GeheimMailKennwort.schreiben(sealed);
}
