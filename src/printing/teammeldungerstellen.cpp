/*
 * Builds the team entry file from the marked rows of the print dialog. The club, federation,
 * responsible person and discipline names go into one Teammeldung::Daten. Each marked sheet then
 * becomes a Team, with its athletes read inside a single read transaction that reuses one
 * Druckdaten::Auftrag. Teammeldung::Erstelle turns the data into XML plus messages; every message
 * is shown in red, and a stop ends the action before any file exists. SchreibeMeldedatei then
 * writes the XML under a temporary name and lets the team schema check it before the file takes
 * the chosen name.
 */
#include "printing/vndrucken.h"

#include "core/varnodatmodib.h"
#include "core/vnfehler.h"
#include "core/vnscrolldbgrid2.h"
#include "core/xmlcheck.h"
#include "entries/teammeldung.h"
#include "platform/dbbind.h"
#include "platform/seams.h"
#include "platform/transaction.h"

#include <QIODevice>

// The writer of the print dialog: gathers the marked sheets, lets the rules
// run, shows their messages, saves and validates.
bool TFormDrucken::ErstelleTeammeldung(const QString &Dateiname)
{
    using namespace Teammeldung;
    const QSqlDatabase db = DMVarnoIB->IBDBVarno();
    // Every text field is read from the given row by its column name, taken as Latin-1.
    auto text = [](VarnoListe *l, int row, const char *col) {
        return l->wert(row, QString::fromLatin1(col)).toString();
    };

    Daten d;
    d.SchemaOrt = SchemaOrt();
    d.Verein = g_Company;
    d.AktuellesJahr = Seams::get().now().date().year();
    // A date separator that is not set falls back to '-'.
    d.DatumTrenner = FS.DateSeparator.isNull() ? QLatin1Char('-') : FS.DateSeparator;
    d.Landesverband = text(IBQAllgemein, 0, "NAME");
    // The responsible person comes from the first row of the address list.
    d.Verantwortlich = Kunstradmeldung::VerantwortlicherAus(*IBQMeldeAdresse, 0);
    for (int r = 0; r < IBQDisziplinMeldung->rowCount(); ++r)
        d.Disziplinnamen << text(IBQDisziplinMeldung, r, "DISZIPLINNAME");

    // Repainting stays off while the person list is reopened for each sheet, and is turned back on
    // after the commit.
    DBGridWeboDruck->setUpdatesEnabled(false);
    // All teams are read in one transaction, their athletes by one statement,
    // ended before any message shows.
    TransactionGuard lesen(db);
    Druckdaten::Auftrag auftrag;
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
        // IBQWebo_Person is reopened with this sheet's id, so the inner loop sees only this team's
        // athletes. Because the next team overwrites the list, each row is copied into a Sportler
        // at once.
        Druckdaten::OeffneBogenPersonen(IBQWebo_Person, auftrag, db, WeboIdDerZeile(r));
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
    lesen.commit();
    DBGridWeboDruck->setUpdatesEnabled(true);

    // Erstelle returns all messages and whether they stop the entry. Every message is shown, in
    // the order given, before that decision is checked.
    const Ergebnis e = Erstelle(d);
    for (const Meldung &m : e.Meldungen)
        TFormFehler::Zeige(this, m.Caption, m.Text, Qt::red, true);
    if (e.Gestoppt)
        return false;

    QString grund;
    // The writer counts as successful only when every byte of e.Xml was written. A short write
    // turns the outcome into NichtGeschrieben.
    const Datei ausgang = SchreibeMeldedatei(
        Dateiname, [&e](QIODevice *ziel) { return ziel->write(e.Xml) == e.Xml.size(); },
        [](const QString &temp) { return XMLCheckTeam(temp, QStringLiteral("teammeldung.xsd"), true); }, &grund);
    // A schema refusal (Abgelehnt) shows the message without a reason line. Only NichtGeschrieben
    // appends grund.
    if (ausgang == Datei::Geschrieben)
        return true;
    // A file that could not be written says why below.
    TFormFehler::Zeige(this, QStringLiteral("Datei - Meldung"),
                       QStringLiteral("Team-Meldung wegen Fehler NICHT erstellt !!!")
                           + (ausgang == Datei::NichtGeschrieben ? QLatin1Char('\n') + grund : QString()),
                       Qt::red, true);
    return false;
}
