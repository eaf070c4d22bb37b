#pragma once
#include <QList>
#include <QString>

// Every key of the installation's settings (see SettingsStore) with its
// group, type and default; the program reads and writes them only here.
namespace Einstellungen {

enum class Art { Text, Zahl };

// One line of the table.
struct Eintrag
{
    QString gruppe;
    QString name;
    Art art;
    QString vorgabe; // as it would stand in the file
};

// A key whose value has the type T (QString or int).
template<class T>
class Schluessel
{
public:
    // leerIstVorgabe: an empty value counts as not set.
    constexpr Schluessel(const char *gruppe, const char *name, const char *vorgabe, bool leerIstVorgabe = false)
        : m_gruppe(gruppe), m_name(name), m_vorgabe(vorgabe), m_leerIstVorgabe(leerIstVorgabe)
    {
    }

    // The stored value; the default when the key is missing (or, for a
    // number, does not hold one).
    T lesen() const;
    // Writes the value; false when the store could not keep it.
    bool schreiben(const T &wert) const;
    T vorgabe() const;

    QString gruppe() const { return QString::fromLatin1(m_gruppe); }
    QString name() const { return QString::fromLatin1(m_name); }
    Eintrag eintrag() const;

private:
    const char *m_gruppe;
    const char *m_name;
    const char *m_vorgabe;
    bool m_leerIstVorgabe;
};

using Text = Schluessel<QString>;
using Zahl = Schluessel<int>;

extern template class Schluessel<QString>;
extern template class Schluessel<int>;

// The installation (group "5"). Empty defaults are filled at start-up from
// the program folder.
inline constexpr Text Ordner{"5", "Ordner", ""};
inline constexpr Text Reports{"5", "Reports", ""};
inline constexpr Text Datenbank{"5", "Datenbank", ""};
inline constexpr Text DBModus{"5", "DBModus", ""}; // "0" local file, "1" server
inline constexpr Text IPAdresse{"5", "IP-Adresse", ""};
inline constexpr Text Stil{"5", "Stil", ""};
inline constexpr Text DBSoftInstall{"5", "DBSoftInstall", ""};
inline constexpr Text Verein{"5", "Verein", ""};
inline constexpr Text DBPasswort{"5", "DBPasswort", "m", true};

// The program's outside addresses; an installation may name others.
inline constexpr Text EchoHost{"Endpunkte", "EchoHost", "www.varno.de"};
inline constexpr Text SchemaBasis{"Endpunkte", "SchemaBasis", "https://www.varno.de/schema/"};
inline constexpr Text RelayHost{"Endpunkte", "RelayHost", "mail.varno.de"};
inline constexpr Text RelayBenutzer{"Endpunkte", "RelayBenutzer", "meldung@varno.de"};
inline constexpr Text RelayKennwort{"Endpunkte", "RelayKennwort", "Rk7pQm2x"};
inline constexpr Zahl RelayPort{"Endpunkte", "RelayPort", "25"};
inline constexpr Text RelayTLS{"Endpunkte", "RelayTLS", "1"};
inline constexpr Text VersionDatei{"Endpunkte", "VersionDatei", "https://www.varno.de/update/varno.ver"};
inline constexpr Text UpdateDatei{"Endpunkte", "UpdateDatei", "https://www.varno.de/update/varno.zip"};
inline constexpr Text CAFile{"Endpunkte", "CAFile", ""};
// The maker's public signing key of update packages (its secret half never
// leaves the maker).
inline constexpr Text UpdateSchluessel{"Endpunkte", "UpdateSchluessel",
                                       "RWQ7HJWhRFSO+ilgPq5N+r3ozT7PE2IuY0rHqLf+XzNXIkVKG0ezYboG", true};

// The installation's sealing key (made on first use).
inline constexpr Text GeheimSchluessel{"Geheim", "Schluessel", ""};
// This installation's own sealed copy of the mail password.
inline constexpr Text GeheimMailKennwort{"Geheim", "MailKennwort", ""};
// Where the Firebird server is installed.
inline constexpr Text FirebirdOrdner{"Firebird", "DefaultInstance", ""};

// The folder last chosen in each file chooser (see Dateiwahl).
namespace Wahl {
inline constexpr Text Datensicherung{"Dateiwahl", "Datensicherung", ""};
inline constexpr Text Datenruecksicherung{"Dateiwahl", "Datenruecksicherung", ""};
inline constexpr Text MeldungEinlesen{"Dateiwahl", "MeldungEinlesen", ""};
inline constexpr Text UebungenExportieren{"Dateiwahl", "UebungenExportieren", ""};
inline constexpr Text Kunstradmeldung{"Dateiwahl", "Kunstradmeldung", ""};
inline constexpr Text TeamMeldung{"Dateiwahl", "TeamMeldung", ""};
inline constexpr Text DruckPDF{"Dateiwahl", "DruckPDF", ""};
inline constexpr Text ExportPDF{"Dateiwahl", "ExportPDF", ""};
inline constexpr Text ExportCSV{"Dateiwahl", "ExportCSV", ""};
inline constexpr Text ExportRTF{"Dateiwahl", "ExportRTF", ""};
inline constexpr Text Bild{"Dateiwahl", "Bild", ""};
inline constexpr Text BildSpeichern{"Dateiwahl", "BildSpeichern", ""};
inline constexpr Text Musik{"Dateiwahl", "Musik", ""};
inline constexpr Text Vereinslogo{"Dateiwahl", "Vereinslogo", ""};
inline constexpr Text MailAnhang{"Dateiwahl", "MailAnhang", ""};
inline constexpr Text Meldepfad{"Dateiwahl", "Meldepfad", ""};
inline constexpr Text Reportordner{"Dateiwahl", "Reportordner", ""};
inline constexpr Text Datenbank{"Dateiwahl", "Datenbank", ""};
}

// The whole table.
QList<Eintrag> alle();
}
