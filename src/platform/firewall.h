#pragma once
#include <QString>
#include <QStringList>

// The firewall rule of the Firebird port over nftables: table "inet varno",
// chain "input", the rule's comment is its name. An open rule accepts the
// port; a closed one drops it (loopback excepted, so a local server stays
// reachable). There is one rule per name and per port.
namespace Firewall {

struct Rule
{
    int count = 0;        // rules carrying the name
    bool enabled = false; // the last of them accepts
};

// The nft command; tests put it into a network namespace of their own.
void setCommand(const QStringList &command);
QStringList command();

// Adds the rule as open (enabled) or closed; an earlier rule of the same
// name or the same TCP port is replaced in the same transaction.
bool setPort(const QString &name, int port, bool enabled, QString *error = nullptr);

// Reads the rules of a name; false when nft fails (a missing table is no failure).
bool rule(const QString &name, Rule *out, QString *error = nullptr);
}
