#pragma once
#include <QString>

// Secrets at rest (the mail password): libsodium secretbox under a key made once
// per installation and kept in the settings store (owner-only file).
// A sealed value is "sb1:" + base64(nonce + ciphertext).
namespace SecretBox {

// Seals a secret for storage; an empty secret stays empty. Empty result with
// a non-empty input means no key could be made or stored.
QString seal(const QString &plain);

// Opens a stored value. A value without the prefix is taken as an old clear
// text and returned as it is. ok is false when a sealed value does not open
// (other installation's key, damaged text); the result is then empty.
QString open(const QString &stored, bool *ok = nullptr);

bool isSealed(const QString &stored);

// The mail password of this installation. Every installation on a shared
// database keeps its own sealed copy in its settings store; stored is the
// value of the database (MAILPASSWORD). A clear text of an older version, or
// a value sealed under this installation's key, is taken over into the copy;
// otherwise the copy is used. ok is false when neither gives a password.
QString mailPassword(const QString &stored, bool *ok = nullptr);
// Keeps the password typed on this installation (sealed) in its settings
// store; an empty one removes the copy. False when it cannot be sealed or kept.
bool setMailPassword(const QString &plain);
}
