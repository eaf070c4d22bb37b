#include "teammeldung.h"

#include "core/varnodatmodib.h"
#include "core/vnfehler.h"
#include "core/vnscrolldbgrid2.h"
#include "core/xmlcheck.h"
#include "platform/dbbind.h"
#include "platform/endpoints.h"
#include "platform/seams.h"
#include "printing/vndrucken.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>
#include <QXmlStreamWriter>

namespace Teammeldung {

namespace {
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
    QBuffer puffer(&e.Xml);
    puffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter x(&puffer);
    x.setAutoFormatting(true);
    x.setAutoFormattingIndent(4);
    x.writeStartDocument(QStringLiteral("1.0"));
    x.writeStartElement(QStringLiteral("Teammeldung"));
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
        if (t.Bezirk.isEmpty())
            return stop(kopfText(t.WeboName), QStringLiteral("Bezirk darf NICHT leer sein!!!"));
        const QString disziplin = t.Disziplin.trimmed();
        if (!d.Disziplinnamen.contains(disziplin, Qt::CaseSensitive))
            return stop(kopfText(t.WeboName), QStringLiteral("Disziplinname ist NICHT korrekt!!!"));

        x.writeStartElement(QStringLiteral("Team"));
        x.writeTextElement(QStringLiteral("Art"), t.Anmeldung);
        x.writeTextElement(QStringLiteral("Sportgemeinschaft"), t.IstSportgemeinschaft);
        x.writeTextElement(QStringLiteral("Bezirk"), t.Bezirk);
        x.writeTextElement(QStringLiteral("Disziplin"), disziplin);
        x.writeTextElement(QStringLiteral("TeamName"), t.Sportgemeinschaft.trimmed());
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
            if (s.UCIId.size() != 11)
                return stop(kopfText(s.VollName), QStringLiteral("UCI-Id muss 11 Stellen lang sein!!!"));
            x.writeTextElement(QStringLiteral("UCIId"), s.UCIId);
            x.writeTextElement(QStringLiteral("Gebdat"), datum(s.Gebdat, d.DatumTrenner));
            x.writeTextElement(QStringLiteral("Nation"), s.Nation);
            const QString verein = s.Vereinsname.trimmed();
            x.writeTextElement(QStringLiteral("Verein"), verein.isEmpty() ? d.Verein : verein);
            x.writeEndElement();
        }
        x.writeEndElement();
    }
    x.writeEndElement();
    x.writeEndDocument();
    return e;
}

} // namespace Teammeldung

// The writer of the print dialog: gathers the marked sheets, lets the rules
// run, shows their messages, saves and validates.
bool TFormDrucken::ErstelleTeammeldung(const QString &Dateiname)
{
    using namespace Teammeldung;
    const QSqlDatabase db = DMVarnoIB->IBDBVarno();
    auto text = [](VarnoListe *l, int row, const char *col) {
        return l->wert(row, QString::fromLatin1(col)).toString();
    };

    Daten d;
    d.SchemaOrt = SchemaOrt();
    d.Verein = g_Company;
    d.AktuellesJahr = Seams::get().now().date().year();
    d.DatumTrenner = FS.DateSeparator.isNull() ? QLatin1Char('-') : FS.DateSeparator;
    d.Landesverband = text(IBQAllgemein, 0, "NAME");
    Verantwortlicher &v = d.Verantwortlich;
    v.Vorname = text(IBQMeldeAdresse, 0, "VORNAME");
    v.Nachname = text(IBQMeldeAdresse, 0, "NAME");
    v.UCIId = text(IBQMeldeAdresse, 0, "SPLIZENZ");
    v.LKZ = text(IBQMeldeAdresse, 0, "LKZ");
    v.PLZ = text(IBQMeldeAdresse, 0, "PLZ");
    v.Ort = text(IBQMeldeAdresse, 0, "ORT");
    v.Strasse = text(IBQMeldeAdresse, 0, "STRASSE");
    v.Telefon = text(IBQMeldeAdresse, 0, "TELEFON");
    v.Fax = text(IBQMeldeAdresse, 0, "FAX");
    v.Email = text(IBQMeldeAdresse, 0, "EMAIL");
    for (int r = 0; r < IBQDisziplinMeldung->rowCount(); ++r)
        d.Disziplinnamen << text(IBQDisziplinMeldung, r, "DISZIPLINNAME");

    DBGridWeboDruck->setUpdatesEnabled(false);
    for (int r : MarkierteZeilen()) {
        Team t;
        t.WeboName = text(IBQWeboDruck, r, "WEBONAME");
        t.Anmeldung = text(IBQWeboDruck, r, "ANMELDUNG");
        t.IstSportgemeinschaft = text(IBQWeboDruck, r, "ISTSPORTGEMEINSCHAFT");
        t.Bezirk = text(IBQWeboDruck, r, "BEZIRK");
        t.Disziplin = text(IBQWeboDruck, r, "TEXT");
        t.Sportgemeinschaft = text(IBQWeboDruck, r, "SPORTGEMEINSCHAFT");
        t.VereinSportgemeinschaft = text(IBQWeboDruck, r, "VEREINSPORTGEMEINSCHAFT");
        t.Jahr = IBQWeboDruck->wert(r, QStringLiteral("JAHR")).toDate();
        IBQWebo_Person->Oeffnen(db, QString::fromLatin1(SqlWebo_Person),
                                {DbBind::key(WeboIdDerZeile(r))});
        for (int p = 0; p < IBQWebo_Person->rowCount(); ++p) {
            Sportler s;
            s.Stamm = text(IBQWebo_Person, p, "STAMM");
            s.Vorname = text(IBQWebo_Person, p, "VORNAME");
            s.Nachname = text(IBQWebo_Person, p, "NAME");
            s.VollName = text(IBQWebo_Person, p, "VOLLNAME");
            s.UCIId = text(IBQWebo_Person, p, "SPLIZENZ");
            s.Gebdat = IBQWebo_Person->wert(p, QStringLiteral("GEBDAT")).toDate();
            s.Nation = text(IBQWebo_Person, p, "NAMEKURZ");
            s.Vereinsname = text(IBQWebo_Person, p, "VEREINSNAME");
            t.Athleten.append(s);
        }
        d.Teams.append(t);
    }
    DBGridWeboDruck->setUpdatesEnabled(true);

    const Ergebnis e = Erstelle(d);
    for (const Meldung &m : e.Meldungen)
        TFormFehler::Zeige(this, m.Caption, m.Text, Qt::red, true);
    if (e.Gestoppt)
        return false;

    QSaveFile f(Dateiname);
    bool gespeichert = f.open(QIODevice::WriteOnly) && f.write(e.Xml) == e.Xml.size() && f.commit();
    if (gespeichert && XMLCheckTeam(Dateiname, QStringLiteral("teammeldung.xsd"), true))
        return true;
    TFormFehler::Zeige(this, QStringLiteral("Datei - Meldung"),
                       QStringLiteral("Team-Meldung wegen Fehler NICHT erstellt !!!"), Qt::red, true);
    if (gespeichert)
        QFile::remove(Dateiname);
    return false;
}
