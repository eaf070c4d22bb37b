#pragma once
#include <QString>

// The program's fixed outside addresses, each overridable in the settings
// store (group "Endpunkte"), and the loopback guard that every network layer asks.
namespace Endpoints {
QString echoHost();          // public host asked by the ICMP echo
QString schemaBase();        // maker's web folder of the entry schemas (ends in "/")
QString relayHost();         // maker's mail relay
QString relayUser();
QString relayPassword();
QString updateVersionUrl();  // default version file address
QString updatePackageUrl();  // default update package address
QString caFile();            // CA bundle for TLS; empty = system store

// True when VARNO_NUR_LOOPBACK=1 is set.
bool loopbackOnly();
// May a connection to this host be made? Under the loopback guard only loopback
// addresses and "localhost" pass, and no name is resolved to find out.
bool allowed(const QString &host);
// Host part of a URL or "host:port" text.
QString hostOf(const QString &urlOrHost);
}
