/*
 * Implements the typed keys of Einstellungen on top of SettingsStore. Each key reads its raw text
 * from its group, converts it for int keys with a fallback to the default, writes values back as
 * text and describes itself as an Eintrag. The class is instantiated here for QString and int
 * only, matching the extern declarations in the header, and alle gathers every key's entry into
 * the table.
 */
#include "einstellungen.h"

#include "settingsstore.h"

#include <type_traits>

namespace Einstellungen {

namespace {
QString roh(const QString &gruppe, const QString &name, const QString &vorgabe, bool leerIstVorgabe)
{
    const QString v = SettingsStore::groupValue(gruppe, name, vorgabe);
    // With leerIstVorgabe, a stored empty value gives the default just as a missing key does;
    // without it, an empty value is returned as it stands.
    return leerIstVorgabe && v.isEmpty() ? vorgabe : v;
}
}

template<class T>
T Schluessel<T>::vorgabe() const
{
    if constexpr (std::is_same_v<T, int>)
        return QByteArray(m_vorgabe).toInt();
    else
        return QString::fromUtf8(m_vorgabe);
}

template<class T>
T Schluessel<T>::lesen() const
{
    const QString v = roh(gruppe(), name(), QString::fromUtf8(m_vorgabe), m_leerIstVorgabe);
    if constexpr (std::is_same_v<T, int>) {
        bool ok = false;
        // Spaces around the number are ignored; text that is not a number, such as "25x" for
        // RelayPort, gives the default 25 instead.
        const int zahl = v.trimmed().toInt(&ok);
        return ok ? zahl : vorgabe();
    } else {
        return v;
    }
}

template<class T>
bool Schluessel<T>::schreiben(const T &wert) const
{
    if constexpr (std::is_same_v<T, int>)
        return SettingsStore::setGroupValue(gruppe(), name(), QString::number(wert));
    else
        return SettingsStore::setGroupValue(gruppe(), name(), wert);
}

template<class T>
Eintrag Schluessel<T>::eintrag() const
{
    // The default appears as it would stand in the file, as text even for int keys.
    return {gruppe(), name(), std::is_same_v<T, int> ? Art::Zahl : Art::Text, QString::fromUtf8(m_vorgabe)};
}

template class Schluessel<QString>;
template class Schluessel<int>;

QList<Eintrag> alle()
{
    // Each key has to be listed here by hand; a key left out is missing from the table.
    return {Ordner.eintrag(),        Reports.eintrag(),       Datenbank.eintrag(),     DBModus.eintrag(),
            IPAdresse.eintrag(),     Stil.eintrag(),          DBSoftInstall.eintrag(), Verein.eintrag(),
            DBPasswort.eintrag(),    EchoHost.eintrag(),      SchemaBasis.eintrag(),   RelayHost.eintrag(),
            RelayBenutzer.eintrag(), RelayKennwort.eintrag(), RelayPort.eintrag(),     RelayTLS.eintrag(),
            VersionDatei.eintrag(),  UpdateDatei.eintrag(),   CAFile.eintrag(),        UpdateSchluessel.eintrag(),
            GeheimSchluessel.eintrag(), GeheimMailKennwort.eintrag(), FirebirdOrdner.eintrag(),
            Wahl::Datensicherung.eintrag(), Wahl::Datenruecksicherung.eintrag(), Wahl::MeldungEinlesen.eintrag(),
            Wahl::UebungenExportieren.eintrag(), Wahl::Kunstradmeldung.eintrag(), Wahl::TeamMeldung.eintrag(),
            Wahl::DruckPDF.eintrag(), Wahl::ExportPDF.eintrag(), Wahl::ExportCSV.eintrag(), Wahl::ExportRTF.eintrag(),
            Wahl::Bild.eintrag(), Wahl::BildSpeichern.eintrag(), Wahl::Musik.eintrag(), Wahl::Vereinslogo.eintrag(),
            Wahl::MailAnhang.eintrag(), Wahl::Meldepfad.eintrag(), Wahl::Reportordner.eintrag(),
            Wahl::Datenbank.eintrag()};
}
}
