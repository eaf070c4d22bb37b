/*
 * Builds the XML text of a team entry file from the gathered Daten and checks each team and
 * athlete while writing. Erstelle writes through a QXmlStreamWriter into a QBuffer that sits on
 * Ergebnis::Xml: first the version, club, federation and responsible person, then one Team element
 * with its Sportler children for each team in list order. A team for another year only adds a
 * warning and the run goes on. The first failed check adds a stop message, sets Gestoppt, empties
 * the XML and returns at once. Zeitstempel and SchemaOrt supply the time stamp and the schema
 * location that callers need.
 */
#include "teammeldung.h"

#include "platform/endpoints.h"

#include <QBuffer>
#include <QXmlStreamWriter>

namespace Teammeldung {

namespace {
// An invalid date gives an empty text. Otherwise the date is written as yyyy-MM-dd and each '-'
// becomes the separator, so with '.' the day comes out as yyyy.MM.dd.
QString datum(const QDate &d, QChar trenner)
{
    if (!d.isValid())
        return {};
    return d.toString(QStringLiteral("yyyy-MM-dd")).replace(QLatin1Char('-'), trenner);
}

QString kopfText(const QString &name) { return QStringLiteral("Teammeldung - ") + name; }
}

QString SchemaOrt()
{
    return Endpoints::schemaBase() + QStringLiteral("teammeldung.xsd");
}

// The dots, colons and the blank are taken out of dd.MM.yyyy HH:mm:ss, which leaves a run of 14
// digits in the order ddMMyyyyHHmmss.
QString Zeitstempel(const QDateTime &jetzt)
{
    QString s = jetzt.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    s.remove(QLatin1Char('.'));
    s.remove(QLatin1Char(':'));
    s.remove(QLatin1Char(' '));
    return s;
}

Ergebnis Erstelle(const Daten &d)
{
    Ergebnis e;
    // The writer's output goes straight into e.Xml, so clearing e.Xml inside stop throws away
    // everything written so far.
    QBuffer puffer(&e.Xml);
    puffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter x(&puffer);
    x.setAutoFormatting(true);
    x.setAutoFormattingIndent(4);
    x.writeStartDocument(QStringLiteral("1.0"));
    x.writeStartElement(QStringLiteral("Teammeldung"));
    // The schema location comes from the caller's Daten, not from SchemaOrt() in this file.
    x.writeAttribute(QStringLiteral("xsi:noNamespaceSchemaLocation"), d.SchemaOrt);
    x.writeAttribute(QStringLiteral("xmlns:xsi"), QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"));

    x.writeTextElement(QStringLiteral("Hauptversion"), QStringLiteral("1"));
    x.writeTextElement(QStringLiteral("Nebenversion"), QStringLiteral("1"));
    x.writeTextElement(QStringLiteral("VereinMeldung"), d.Verein);
    x.writeTextElement(QStringLiteral("LandesverbandMeldung"), d.Landesverband);
    const Verantwortlicher &v = d.Verantwortlich;
    x.writeStartElement(QStringLiteral("Verantwortlich"));
    x.writeTextElement(QStringLiteral("VornameVerantwortlich"), v.Vorname);
    x.writeTextElement(QStringLiteral("NachnameVerantwortlich"), v.Nachname);
    x.writeTextElement(QStringLiteral("UCIIdVerantwortlich"), v.UCIId);
    x.writeTextElement(QStringLiteral("LKZVerantwortlich"), v.LKZ);
    x.writeTextElement(QStringLiteral("PLZVerantwortlich"), v.PLZ);
    x.writeTextElement(QStringLiteral("OrtVerantwortlich"), v.Ort);
    x.writeTextElement(QStringLiteral("StrasseVerantwortlich"), v.Strasse);
    x.writeTextElement(QStringLiteral("TelefonVerantwortlich"), v.Telefon);
    x.writeTextElement(QStringLiteral("FaxVerantwortlich"), v.Fax);
    x.writeTextElement(QStringLiteral("EmailVerantwortlich"), v.Email);
    x.writeEndElement();

    // Callers return the copy at once, so the stop message is always the last entry of Meldungen.
    auto stop = [&e](const QString &caption, const QString &text) {
        e.Meldungen.append({caption, text, true});
        e.Gestoppt = true;
        e.Xml.clear();
        return e;
    };

    for (const Team &t : d.Teams) {
        if (t.Jahr.year() != d.AktuellesJahr)
            e.Meldungen.append({kopfText(t.WeboName),
                                QStringLiteral("Teammeldung ist NICHT für aktuelles Kalenderjahr!!!"), false});
        // Blanks count as filled here, as stored.
        if (t.Sportgemeinschaft.isEmpty())
            return stop(kopfText(t.WeboName), QStringLiteral("Teamname darf NICHT leer sein!!!"));
        // The discipline check runs only after the team name and district checks have passed, so
        // only the first failing check of a team is reported.
        if (t.Bezirk.isEmpty())
            return stop(kopfText(t.WeboName), QStringLiteral("Bezirk darf NICHT leer sein!!!"));
        // Surrounding blanks are dropped before the case-sensitive lookup, and the trimmed name is
        // the one that gets written.
        const QString disziplin = t.Disziplin.trimmed();
        if (!d.Disziplinnamen.contains(disziplin, Qt::CaseSensitive))
            return stop(kopfText(t.WeboName), QStringLiteral("Disziplinname ist NICHT korrekt!!!"));

        x.writeStartElement(QStringLiteral("Team"));
        x.writeTextElement(QStringLiteral("Art"), t.Anmeldung);
        x.writeTextElement(QStringLiteral("Sportgemeinschaft"), t.IstSportgemeinschaft);
        x.writeTextElement(QStringLiteral("Bezirk"), t.Bezirk);
        x.writeTextElement(QStringLiteral("Disziplin"), disziplin);
        x.writeTextElement(QStringLiteral("TeamName"), t.Sportgemeinschaft.trimmed());
        // Any value other than exactly "nein" (after trimming) takes the association's club,
        // including an empty value. With "nein" the installation's club is used.
        x.writeTextElement(QStringLiteral("VereinTeam"), t.IstSportgemeinschaft.trimmed() != QLatin1String("nein")
                                                             ? t.VereinSportgemeinschaft.trimmed()
                                                             : d.Verein);
        x.writeTextElement(QStringLiteral("Kalenderjahr"), QString::number(t.Jahr.year()));
        x.writeTextElement(QStringLiteral("Landesverband"), d.Landesverband);
        for (const Sportler &s : t.Athleten) {
            x.writeStartElement(QStringLiteral("Sportler"));
            x.writeTextElement(QStringLiteral("Stammsportler"), s.Stamm);
            x.writeTextElement(QStringLiteral("Vorname"), s.Vorname);
            x.writeTextElement(QStringLiteral("Nachname"), s.Nachname);
            // The length is counted in characters without trimming, so 10 or 12 characters stop
            // the run. The parts of the element already written are dropped along with the rest of
            // the XML.
            if (s.UCIId.size() != 11)
                return stop(kopfText(s.VollName), QStringLiteral("UCI-Id muss 11 Stellen lang sein!!!"));
            x.writeTextElement(QStringLiteral("UCIId"), s.UCIId);
            x.writeTextElement(QStringLiteral("Gebdat"), datum(s.Gebdat, d.DatumTrenner));
            x.writeTextElement(QStringLiteral("Nation"), s.Nation);
            const QString verein = s.Vereinsname.trimmed();
            // An athlete without a club name is written with the installation's club.
            x.writeTextElement(QStringLiteral("Verein"), verein.isEmpty() ? d.Verein : verein);
            x.writeEndElement();
        }
        x.writeEndElement();
    }
    // Closes the Teammeldung root element after the last team.
    x.writeEndElement();
    x.writeEndDocument();
    return e;
}

} // namespace Teammeldung
