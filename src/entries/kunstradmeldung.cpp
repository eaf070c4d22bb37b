/*
 * Turns dataset rows into plain entry structs, checks them for faults that stop the file and
 * writes the club entry XML. The Aus readers fill a Verantwortlicher, Starter, Sportler or Uebung
 * from one row each; the caller assembles these into a Meldung, can run Stopp, and then calls Xml,
 * which writes through the private Schreiber to a buffer or a device. Stopp and Xml both consider
 * only athletes whose Stamm is exactly "ja".
 */
#include "kunstradmeldung.h"

#include "core/varnodatmodib.h"

#include <QBuffer>
#include <QDateTime>
#include <QVariant>
#include <QXmlStreamWriter>

namespace Kunstradmeldung {

namespace {
QString text(const VarnoListe &l, int row, const char *column)
{
    return l.wert(row, QString::fromLatin1(column)).toString();
}

QDate datum(const VarnoListe &l, int row, const char *column)
{
    const QVariant v = l.wert(row, QString::fromLatin1(column));
    // A null column gives an invalid date, which Datum later writes as an empty element.
    return v.isNull() ? QDate() : v.toDate();
}

QString ersterBuchstabe(const QString &s)
{
    // Gives the first letter of a gender text, for example "weiblich" becomes "w".
    return s.isEmpty() ? QString() : s.left(1);
}

// feld writes an element even for an empty value, so empty fields appear as empty elements and are
// never left out.
class Schreiber
{
public:
    explicit Schreiber(QIODevice *out)
        : w(out)
    {
        w.setAutoFormatting(true);
        w.setAutoFormattingIndent(4);
    }
    void feld(const char *name, const QString &value) { w.writeTextElement(QString::fromLatin1(name), value); }
    void auf(const char *name) { w.writeStartElement(QString::fromLatin1(name)); }
    void zu() { w.writeEndElement(); }
    QXmlStreamWriter w;
};
}

QString Punkte(double pkt)
{
    // Fixed notation with one decimal and a "." regardless of locale: 7 becomes "7.0".
    return QString::number(pkt, 'f', 1);
}

QString Datum(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QString Startername(const Starter &s)
{
    // Meldename counts only when it is non-blank after trimming, but it is returned untrimmed.
    return s.Meldename.trimmed().isEmpty() ? s.Weboname : s.Meldename;
}

QString VereinStarter(const Starter &s)
{
    // Exact comparison: only the plain "nein" clears the club of the team.
    return s.Istsportgemeinschaft == QLatin1String("nein") ? QString() : s.Vereinsportgemeinschaft;
}

QString Istsportgemeinschaft(const Starter &s)
{
    // One athlete always gives "Nein"; two or more give "Ja" unless the trimmed text is "nein".
    return s.Sportlerzahl >= 2 && s.Istsportgemeinschaft.trimmed() != QLatin1String("nein") ? QStringLiteral("Ja")
                                                                                            : QStringLiteral("Nein");
}

bool Stopp(const Meldung &m, Fehler *fehler)
{
    // Returns at the first fault; for each starter the team name is checked before its athletes.
    for (const Starter &s : m.StarterListe) {
        const QString S = s.Sportgemeinschaft.trimmed();
        const QString M = s.Meldename.trimmed();
        const QString W = s.Weboname.trimmed();
        // Only sheets with a non-blank team name are checked: a non-blank Meldename must equal it,
        // and otherwise the trimmed Weboname must.
        if (!S.isEmpty()) {
            QString t;
            if (!M.isEmpty() && M != S)
                t = QStringLiteral("Teamname und Meldename stimmen NICHT überein!!!");
            else if (M.isEmpty() && W != S)
                t = QStringLiteral("Teamname und Startername stimmen NICHT überein!!!");
            if (!t.isEmpty()) {
                *fehler = {QStringLiteral("Meldung - ") + s.Weboname, t};
                return true;
            }
        }
        for (const Sportler &p : s.SportlerListe) {
            if (p.Stamm != QLatin1String("ja"))
                continue;
            // The nation short name must be exactly three characters; it is not trimmed.
            if (p.Nation.size() != 3) {
                *fehler = {QStringLiteral("Kunstradmeldung - Fehler"), p.Vollname + QStringLiteral(": Nation NICHT korrekt!!!")};
                return true;
            }
            if (p.Geschlecht.isEmpty()) {
                *fehler = {QStringLiteral("Kunstradmeldung - Fehler"), p.Vollname + QStringLiteral(": Geschlecht fehlt!!!")};
                return true;
            }
        }
    }
    return false;
}

QByteArray Xml(const Meldung &m)
{
    QByteArray out;
    QBuffer puffer(&out);
    puffer.open(QIODevice::WriteOnly);
    // The bytes are returned even if the writer reported an error.
    Xml(m, &puffer);
    return out;
}

bool Xml(const Meldung &m, QIODevice *ziel)
{
    Schreiber x(ziel);
    x.w.writeStartDocument(QStringLiteral("1.0"));
    x.auf("Kunstradmeldung");
    x.w.writeAttribute(QStringLiteral("xsi:noNamespaceSchemaLocation"), m.SchemaOrt);
    x.w.writeAttribute(QStringLiteral("xmlns:xsi"), QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"));

    x.feld("Hauptversion", m.Hauptversion);
    x.feld("Nebenversion", m.Nebenversion);
    x.feld("Meldedatum", Datum(m.Meldedatum));
    x.feld("VereinMeldung", m.VereinMeldung);
    x.feld("LV", m.LV);
    x.auf("Wettbewerb");
    x.feld("Wettbewerbsname", m.Wettbewerbsname);
    x.feld("Wettbewerbsdatum", Datum(m.Wettbewerbsdatum));
    x.feld("Wettbewerbsort", m.Wettbewerbsort);
    x.feld("Veranstalter", m.Veranstalter);
    x.zu();
    const Verantwortlicher &v = m.Verantwortlich;
    x.auf("Verantwortlich");
    x.feld("VornameVerantwortlich", v.Vorname);
    x.feld("NachnameVerantwortlich", v.Nachname);
    // An empty UCI id of the responsible person is written as a single blank, unlike an athlete's
    // UCIId.
    x.feld("UCIIdVerantwortlich", v.UCIId.isEmpty() ? QStringLiteral(" ") : v.UCIId);
    x.feld("LKZVerantwortlich", v.LKZ);
    x.feld("PLZVerantwortlich", v.PLZ);
    x.feld("OrtVerantwortlich", v.Ort);
    x.feld("StrasseVerantwortlich", v.Strasse);
    x.feld("TelefonVerantwortlich", v.Telefon);
    x.feld("FaxVerantwortlich", v.Fax);
    x.feld("EmailVerantwortlich", v.Email);
    x.zu();

    for (const Starter &s : m.StarterListe) {
        x.auf("Starter");
        x.auf("Kopf");
        x.feld("Disziplin", s.Disziplin);
        // DisziplinEnglisch, Verband and Verein are always written empty.
        x.feld("DisziplinEnglisch", QString());
        x.feld("Startername", Startername(s));
        x.feld("VereinStarter", VereinStarter(s));
        x.feld("Istsportgemeinschaft", Istsportgemeinschaft(s));
        x.feld("Verband", QString());
        x.auf("Bestleistung");
        x.feld("PunkteBestleistung", s.Bestl);
        x.feld("DatumBestleistung", Datum(s.Datum));
        x.feld("OrtBestleistung", s.Ort);
        x.zu();
        x.feld("Emailwertungsbericht", s.Email);
        // A comma decimal becomes a dot, so "7,5" becomes "7.5"; the copy leaves the Starter
        // unchanged.
        x.feld("Aufgestellt", QString(s.Aufgestellt).replace(QLatin1Char(','), QLatin1Char('.')));
        x.feld("GeschlechtStarter", ersterBuchstabe(s.Auspraegung));
        x.zu();

        for (const Sportler &p : s.SportlerListe) {
            // The same filter as in Stopp, so every athlete written has passed the nation and
            // gender checks.
            if (p.Stamm != QLatin1String("ja"))
                continue;
            x.auf("Sportler");
            x.feld("Vorname", p.Vorname);
            x.feld("Nachname", p.Nachname);
            x.feld("UCIId", p.UCIId);
            x.feld("Gebdat", Datum(p.Gebdat));
            x.feld("Nation", p.Nation);
            x.feld("LKZ", p.LKZ);
            x.feld("PLZ", p.PLZ);
            x.feld("Ort", p.Ort);
            x.feld("Strasse", p.Strasse);
            x.feld("Telefon", p.Telefon);
            x.feld("Fax", p.Fax);
            x.feld("Email", p.Email);
            x.feld("Geschlecht", ersterBuchstabe(p.Geschlecht));
            x.feld("Verein", QString());
            x.zu();
        }

        // Uebungen is written even for a sheet with no exercises, as an empty container.
        x.auf("Uebungen");
        for (const Uebung &u : s.Uebungen) {
            x.auf("Uebung");
            x.feld("Reihenfolge", u.Reihenfolge);
            x.feld("Nr", u.Nr);
            x.feld("Deutsch", u.Deutsch);
            x.feld("Englisch", u.Englisch);
            x.feld("Franzoesisch", u.Franzoesisch);
            x.feld("Ungarisch", u.Ungarisch);
            x.feld("Tschechisch", u.Tschechisch);
            x.feld("Slovakisch", u.Slovakisch);
            x.feld("Punkte", Punkte(u.Pkt));
            x.zu();
        }
        // Closes Uebungen and then Starter; each zu must pair with an earlier auf in reverse
        // order.
        x.zu();
        x.zu();
    }
    // Closes the root element Kunstradmeldung.
    x.zu();
    x.w.writeEndDocument();
    // hasError reports a failed write to the device.
    return !x.w.hasError();
}

namespace {
// The name, licence and address columns that a responsible person and an
// athlete row share.
template<class Person>
void PersonAus(Person &p, const VarnoListe &l, int row)
{
    // The surname comes from the NAME column and the UCI id from SPLIZENZ.
    p.Vorname = text(l, row, "VORNAME");
    p.Nachname = text(l, row, "NAME");
    p.UCIId = text(l, row, "SPLIZENZ");
    p.LKZ = text(l, row, "LKZ");
    p.PLZ = text(l, row, "PLZ");
    p.Ort = text(l, row, "ORT");
    p.Strasse = text(l, row, "STRASSE");
    p.Telefon = text(l, row, "TELEFON");
    p.Fax = text(l, row, "FAX");
    p.Email = text(l, row, "EMAIL");
}
}

Verantwortlicher VerantwortlicherAus(const VarnoListe &l, int row)
{
    Verantwortlicher v;
    PersonAus(v, l, row);
    return v;
}

Starter StarterAus(const VarnoListe &l, int row)
{
    Starter s;
    s.Weboname = text(l, row, "WEBONAME");
    s.Meldename = text(l, row, "MELDENAME");
    s.Sportgemeinschaft = text(l, row, "SPORTGEMEINSCHAFT");
    s.Disziplin = text(l, row, "TEXT");
    // A missing or non-numeric value becomes 0, which makes Istsportgemeinschaft answer "Nein".
    s.Sportlerzahl = l.wert(row, QStringLiteral("SPORTLERZAHL")).toInt();
    s.Vereinsportgemeinschaft = text(l, row, "VEREINSPORTGEMEINSCHAFT");
    s.Istsportgemeinschaft = text(l, row, "ISTSPORTGEMEINSCHAFT");
    s.Bestl = text(l, row, "BESTL");
    s.Datum = datum(l, row, "DATUM");
    // On a sheet row, ORT and EMAIL are the place of the best score and the address for the score
    // report.
    s.Ort = text(l, row, "ORT");
    s.Email = text(l, row, "EMAIL");
    s.Aufgestellt = text(l, row, "AUFGESTELLT");
    s.Auspraegung = text(l, row, "AUSPRAEGUNG");
    return s;
}

Sportler SportlerAus(const VarnoListe &l, int row)
{
    Sportler p;
    PersonAus(p, l, row);
    p.Gebdat = datum(l, row, "GEBDAT");
    p.Nation = text(l, row, "NAMEKURZ");
    // The athlete's gender text comes from the person row's AUSPRAEGUNG column, the same column
    // name that gives the sheet's Auspraegung.
    p.Geschlecht = text(l, row, "AUSPRAEGUNG");
    p.Vollname = text(l, row, "VOLLNAME");
    p.Stamm = text(l, row, "STAMM");
    return p;
}

Uebung UebungAus(const VarnoListe &l, int row)
{
    Uebung u;
    u.Reihenfolge = text(l, row, "REIHENFOLGE");
    u.Nr = text(l, row, "NR");
    u.Deutsch = text(l, row, "DEUTSCH");
    u.Englisch = text(l, row, "ENGLISCH");
    u.Franzoesisch = text(l, row, "FRANZOESISCH");
    u.Ungarisch = text(l, row, "UNGARISCH");
    u.Tschechisch = text(l, row, "TSCHECHISCH");
    u.Slovakisch = text(l, row, "SLOVAKISCH");
    // A missing or non-numeric value becomes 0.0, written as "0.0".
    u.Pkt = l.wert(row, QStringLiteral("PKT")).toDouble();
    return u;
}

QString Zeitstempel(const QDateTime &t)
{
    // HH is the 24-hour clock, so the name always has fourteen digits, day first.
    return t.toString(QStringLiteral("ddMMyyyyHHmmss"));
}
}
