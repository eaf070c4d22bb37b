// Command handlers of the main window: the score-sheet actions and the launchers.
#include "varno.h"

#include <QDir>

#include "platform/dberror.h"
#include "platform/transaction.h"
#include "hauptdaten.h"
#include "scoresheets/disziplindaten.h"
#include "scoresheets/personendaten.h"
#include "platform/dbbind.h"
#include "platform/modalresult.h"
#include "platform/seams.h"
#include "printing/vndrucken.h"
#include "entries/meldungeinlesen.h"
#include "entries/vnmeldung2.h"
#include "entries/vnmeldungen.h"
#include "platform/endpoints.h"
#include "scoresheets/vntraining.h"
#include "scoresheets/vntraininguebernehmen.h"
#include "scoresheets/vnzusatzuebungen.h"
#include "scoresheets/vnadressen.h"
#include "scoresheets/vndisziplinvorschlagen.h"
#include "scoresheets/vnsportlereinfueg.h"
#include "scoresheets/vnueberpruefen.h"
#include "scoresheets/vnuebungen.h"
#include "scoresheets/vnweboeinfueg.h"
#include "scoresheets/vnwertungen.h"
#include "core/info.h"
#include "platform/codepage.h"
#include "platform/wholefile.h"
#include "printing/vnreports.h"
#include "report/reportengine.h"
#include "scoresheets/vndisziplinen.h"
#include "scoresheets/vngeschlecht.h"
#include "scoresheets/vnmusikstart.h"
#include "scoresheets/vnvereinsdaten.h"
#include "core/varnodatmodib.h"
#include "core/vndatenbank.h"
#include "core/vnfirewall.h"
#include "core/vnformlog.h"
#include "core/vnoptionen.h"
#include "core/vnsicherung.h"
#include "core/vnupdate.h"
#include "core/vnwindowssystil.h"
#include "core/vnfehler.h"
#include "core/vnloeschabfrage.h"
#include "platform/radiogroup.h"
#include "core/vnscrolldbgrid2.h"
#include "platform/dateiwahl.h"

#include <QAction>
#include <QTimer>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QPrintDialog>
#include <QPointer>
#include <QPrinter>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

namespace {

// The hourglass while the print walk runs; restored on every way out.
class Sanduhr
{
public:
    // The constructor sets the wait cursor at once, and m_aktiv starts true, so one Ende() or the
    // destructor undoes exactly one setOverrideCursor.
    Sanduhr() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Sanduhr() { Ende(); }
    // Ende() can run twice. In DruckenClick it runs before a dialog shows, so that dialog gets the
    // normal cursor, and the later destructor call does nothing because m_aktiv is already false.
    void Ende()
    {
        if (m_aktiv)
            QApplication::restoreOverrideCursor();
        m_aktiv = false;
    }

private:
    bool m_aktiv = true;
};

// A null value gives an empty string; any other value is converted and trimmed, so " 12 " becomes
// "12".
QString Text(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

// A sheet without discipline carries -1; a missing value counts the same.
bool OhneDisziplin(const QVariant &diszi)
{
    // Because the value is trimmed first, " -1 " and a null discipline both count as missing,
    // while "3" counts as assigned.
    const QString t = Text(diszi);
    return t.isEmpty() || t == QLatin1String("-1");
}

// The sheet's year as a date; a sheet without one is taken as of today.
QDate JahrDatum(const QVariant &jahr)
{
    // The value goes through its date text and back; when that text does not parse, today's date
    // from Seams takes its place.
    const QDate d = DbBind::parseDate(DbBind::dateText(jahr));
    return d.isValid() ? d : Seams::get().now().date();
}

// Splits the date into the three quint16 fields the check dialog keeps. The year fits easily
// because quint16 reaches 65535.
void SetzeDatum(TFormUeberpruefen &f, const QDate &d)
{
    f.JahrPC = quint16(d.year());
    f.MonatPC = quint16(d.month());
    f.TagPC = quint16(d.day());
}

// A count that could not be read is noted in the log and counts as none.
int Zahl(const DbErgebnis<int> &zahl)
{
    // A successful result gives its value. A failed one writes a warning and gives 0, so callers
    // treat an unreadable count like an empty one.
    if (zahl)
        return zahl.wert();
    qWarning("Abfrage: %s", qPrintable(zahl.fehler().text()));
    return 0;
}

}

// Re-reads the score-sheet list with the current filter and stands on the
// row of this key (or, failing that, on the first row).
static void LiesWeboListe(TFormVarno50 *w, const QString &key)
{
    // OeffneWeboAuswahl leaves the list on its first row. The jump to the key is tried only for a
    // non-empty key, so an empty key stays on the first row.
    w->OeffneWeboAuswahl(DMVarnoIB->Aktuell);
    if (!key.isEmpty())
        w->GeheZuWebo(key);
}

// Re-reads the list and stands on the first row of this name.
static void LiesWeboListeName(TFormVarno50 *w, const QString &name)
{
    w->OeffneWeboAuswahl(DMVarnoIB->Aktuell);
    // finde gives a negative row when no sheet has this name. Then the grid keeps the first row
    // that the re-read left current.
    const int z = w->IBQWeboAuswahl->finde(QStringLiteral("WEBONAME"), name);
    if (z >= 0)
        w->DBGridWebo->setCurrentIndex(w->IBQWeboAuswahl->index(z, w->IBQWeboAuswahl->spalte(QStringLiteral("WEBONAME"))));
}

// After an insert or copy: the list stands on the sheet this dialog made,
// not on another of the same name.
static void LiesWeboListeNeu(TFormVarno50 *w, const TFormWeboEinfueg &dlg)
{
    // GespeicherterWebo holds the key of the stored sheet. Only when it is empty does the lookup
    // fall back to the typed name, which may match an older sheet.
    if (!dlg.GespeicherterWebo.isEmpty())
        LiesWeboListe(w, dlg.GespeicherterWebo);
    else
        LiesWeboListeName(w, dlg.EWeboName->text());
}

void TFormVarno50::WeboEinfuegClick()
{
    TFormWeboEinfueg dlg(this);
    dlg.Speichern = QStringLiteral("Einfügen");
    dlg.setWindowTitle(QStringLiteral("Starter Einfügen"));
    // An empty Webo key makes the dialog a new entry. The new sheet starts as active.
    dlg.Webo.clear();
    dlg.CBWeboAktiv->setChecked(true);
    // A change made before a cancel also triggers the re-read. SetzeMenues runs because the first
    // inserted sheet must enable the sheet commands.
    if (dlg.ShowModal() == mrOk || dlg.DatenGeaendert) {
        LiesWeboListeNeu(this, dlg);
        DBGridWebo->viewport()->update();
        SetzeMenues();
    }
}

void TFormVarno50::WeboAendernClick()
{
    // With no current row there is no key to change, so nothing opens.
    if (WeboZeile() < 0)
        return;
    // The key is taken before the dialog, because the re-read after it moves the list, and the key
    // is needed to come back to the same sheet.
    const QString key = Text(WeboWert(QStringLiteral("WEBO_ID")));
    {
        TFormWeboEinfueg dlg(this);
        dlg.setWindowTitle(QStringLiteral("Starter Ändern"));
        dlg.Webo = key;
        dlg.Speichern = QStringLiteral("Ändern");
        // A transfer or another user's change is in the database even when
        // the dialog ends without OK.
        const int ergebnis = dlg.ShowModal();
        if (ergebnis == mrOk || dlg.DatenGeaendert)
            LiesWeboListe(this, key);
    }
    DBGridWebo->viewport()->update();
    // The athlete panel follows whatever row is current after the re-read. That is the changed
    // sheet when its key was found, otherwise the first row.
    ZeigeStarter(Text(WeboWert(QStringLiteral("WEBO_ID"))));
    SetzeStatus();
}

void TFormVarno50::WeboKopierenClick()
{
    if (WeboZeile() < 0)
        return;
    {
        TFormWeboEinfueg dlg(this);
        dlg.Speichern = QStringLiteral("Kopieren");
        dlg.setWindowTitle(QStringLiteral("Starter Kopieren"));
        dlg.Webo = Text(WeboWert(QStringLiteral("WEBO_ID")));
        // Besides the key, the copy dialog gets the source sheet's AUFGESTELLT value.
        dlg.Aufgestellt = Text(WeboWert(QStringLiteral("AUFGESTELLT")));
        if (dlg.ShowModal() == mrOk || dlg.DatenGeaendert) {
            LiesWeboListeNeu(this, dlg);
            DBGridWebo->viewport()->update();
        }
    }
    ZeigeStarter(Text(WeboWert(QStringLiteral("WEBO_ID"))));
    SetzeStatus();
    SetzeMenues();
}

void TFormVarno50::WeboLoeschenClick()
{
    if (WeboZeile() < 0)
        return;
    if (!TFormLoeschAbfrage::Frage(this, QStringLiteral("Starter Löschen"),
                                   QStringLiteral("Wollen Sie den ausgewählten Starter wirklich löschen?")))
        return;
    // The list is re-read below whether the delete worked or not. With an empty key it then stands
    // on the first row.
    if (!DMVarnoIB->StarterLoeschen(Text(WeboWert(QStringLiteral("WEBO_ID")))))
        TFormFehler::Zeige(this, QStringLiteral("Starter Löschen - Meldung"),
                           QStringLiteral("Starter konnte NICHT gelöscht werden!!!"));
    LiesWeboListe(this, QString());
    DBGridWebo->viewport()->update();
    SetzeMenues();
    DBGridWebo->setFocus();
}

void TFormVarno50::UebungenClick()
{
    // The check comes before any re-read. A sheet without a discipline gets a message and nothing
    // else happens.
    if (OhneDisziplin(WeboWert(QStringLiteral("DISZI_ID")))) {
        TFormFehler::Zeige(this, QStringLiteral("Übung-Meldung"), QStringLiteral("Es ist noch keine Disziplin zugeordnet!!!"));
        return;
    }
    const QString key = Text(WeboWert(QStringLiteral("WEBO_ID")));
    // Re-reading and standing on the key makes the DISZI_ID and JAHR read next come from the
    // database as it is now.
    LiesWeboListe(this, key);
    const QString diszi = Text(WeboWert(QStringLiteral("DISZI_ID")));
    {
        TFormUeberpruefen pruef(this);
        pruef.Wertungsbogen_Id = key;
        // The sheet's athletes are opened first, and their count is kept for the age check.
        pruef.ZahlSportler = pruef.OeffneSportlerInWebo(key);
        pruef.OeffneDisziInWebo(diszi);
        pruef.JahrWebo = DbBind::dateText(WeboWert(QStringLiteral("JAHR")));
        SetzeDatum(pruef, JahrDatum(WeboWert(QStringLiteral("JAHR"))));
        // When an age or age class fails, the handler returns before the exercises dialog opens,
        // and the list is not re-read a second time.
        if (!pruef.Alter()) {
            TFormFehler::Zeige(this, QStringLiteral("Wertungsbogen Überprüfen - Meldung"),
                               QStringLiteral("Altersklasse oder Alter eines Sportlers NICHT korrekt!!!"));
            return;
        }
    }
    {
        // The check dialog is destroyed when its block ends, before this dialog is built.
        TFormUebungen dlg(this);
        dlg.Wertungsbogen = key;
        // The count of main athletes comes from the database. A failed read is logged and passed
        // on as 0.
        dlg.AnzahlSportler = Zahl(Hauptdaten::ZahlStammsportler(DMVarnoIB->IBDBVarno(), key));
        dlg.ShowModal();
    }
    // A second re-read shows what the exercises dialog changed.
    LiesWeboListe(this, key);
}

void TFormVarno50::MWertungsbogenUeberpruefenClick()
{
    if (WeboZeile() < 0)
        return;
    const QString key = Text(WeboWert(QStringLiteral("WEBO_ID")));
    TFormUeberpruefen dlg(this);
    // This check only shows the dialog; nothing is re-read afterwards.
    dlg.ZahlSportler = dlg.OeffneSportlerInWebo(key);
    dlg.Wertungsbogen_Id = key;
    SetzeDatum(dlg, JahrDatum(WeboWert(QStringLiteral("JAHR"))));
    dlg.JahrWebo = DbBind::dateText(WeboWert(QStringLiteral("JAHR")));
    dlg.Diszi_Id = Text(WeboWert(QStringLiteral("DISZI_ID")));
    dlg.ShowModal();
}

void TFormVarno50::DruckenClick()
{
    if (WeboZeile() < 0)
        return;
    // No association row in the club data stops printing before any sheet is checked. A failed
    // count also counts as none.
    if (Zahl(Hauptdaten::ZahlVerbaende(DMVarnoIB->IBDBVarno())) == 0) {
        TFormFehler::Zeige(this, QStringLiteral("Varno-Meldung"),
                           QStringLiteral("Verband ist in Stammdaten/Vereinsdaten nicht korrekt!!!"));
        return;
    }
    const QString key = Text(WeboWert(QStringLiteral("WEBO_ID")));
    LiesWeboListe(this, key);

    {
        TFormDrucken drucken(this);
        Sanduhr sanduhr;
        drucken.Wertungsbogen = key;
        // The print list is filled with the same current/all filter as the main grid.
        drucken.OeffneWeboDruck(DMVarnoIB->Aktuell);

        {
            // Every listed sheet is checked in one read transaction that ends
            // before any window shows.
            TransactionGuard lesen(DMVarnoIB->IBDBVarno());
            TFormUeberpruefen pruef(this);
            // ReiheBeginnen and ReiheBeenden enclose the whole walk. Both ways out of the loop
            // below call ReiheBeenden before the read transaction commits.
            pruef.ReiheBeginnen();
            VarnoListe *liste = drucken.IBQWeboDruck;
            // The columns are found once for the whole walk.
            const int spalteWebo = liste->spalte(QStringLiteral("WEBO_ID"));
            const int spalteJahr = liste->spalte(QStringLiteral("JAHR"));
            const int spalteName = liste->spalte(QStringLiteral("WEBONAME"));
            const int spalteDiszi = liste->spalte(QStringLiteral("DISZI_ID"));
            // A column the list lacks has index -1 and yields a null QVariant, which Text turns
            // into an empty string.
            const auto zelle = [liste](int z, int spalte) {
                return spalte < 0 ? QVariant() : liste->data(liste->index(z, spalte), Qt::EditRole);
            };
            // Sheets of one year follow each other: its text and date are made once.
            QVariant letztesJahr;
            QString jahrText;
            QDate jahrDatum;
            for (int z = 0; z < liste->rowCount(); ++z) {
                const QString webo = Text(zelle(z, spalteWebo));
                const QVariant jahr = zelle(z, spalteJahr);
                pruef.ZahlSportler = pruef.OeffneSportlerInWebo(webo);
                pruef.Wertungsbogen_Id = webo;
                pruef.WertungsbogenName = Text(zelle(z, spalteName));
                // Dates are worked out again only when the year changes. With three sheets of one
                // year the text and date are made on row 0 and reused on rows 1 and 2. A null year
                // is worked out on every row and falls back to today.
                if (z == 0 || jahr.isNull() || jahr.metaType() != letztesJahr.metaType() || jahr != letztesJahr) {
                    letztesJahr = jahr;
                    jahrText = DbBind::dateText(jahr);
                    jahrDatum = JahrDatum(jahr);
                }
                SetzeDatum(pruef, jahrDatum);
                pruef.JahrWebo = jahrText;
                const QString diszi = Text(zelle(z, spalteDiszi));
                // A true result means this sheet passed, and the walk goes on to the next one.
                if (pruef.WeboChecken(diszi))
                    continue;
                // The first sheet that fails ends everything. Its discipline goes to the check
                // dialog, the transaction commits, the wait cursor goes, and the dialog shows that
                // sheet. The return then skips the print dialog, the reset of the checked flags
                // and the final re-read.
                pruef.Diszi_Id = diszi;
                pruef.ReiheBeenden();
                lesen.commit();
                sanduhr.Ende();
                pruef.ShowModal();
                return;
            }
            // Every sheet passed, so the walk is closed and committed before the print dialog
            // opens.
            pruef.ReiheBeenden();
            lesen.commit();
        }
        sanduhr.Ende();
        drucken.ShowModal();
    }

    // After printing, the checked flags are reset. A failure there is only logged, and the re-read
    // still follows.
    if (const DbFehler f = Hauptdaten::GeprueftZuruecksetzen(DMVarnoIB->IBDBVarno()); f.vorhanden())
        qWarning("geprueft: %s", qPrintable(f.text()));
    LiesWeboListe(this, key);
}

void TFormVarno50::PMDisziplinVorschlagenClick()
{
    if (Text(WeboWert(QStringLiteral("GESCHLECHT"))).isEmpty()) {
        TFormFehler::Zeige(this, QStringLiteral("Disziplin Vorschlagen - Meldung"), QStringLiteral("Kein Geschlecht zugeordnet!"));
        return;
    }
    // The count is taken from the athlete list now open. With 3 athletes, for example, no proposal
    // is offered.
    const int anzahl = DMVarnoIB->IBQSportlerVorhanden->rowCount();
    if (anzahl != 1 && anzahl != 2 && anzahl != 4 && anzahl != 6) {
        TFormFehler::Zeige(this, QStringLiteral("Disziplin Vorschlagen - Meldung"),
                           QStringLiteral("Die Sportlerzahl muss 1,2,4 oder 6 sein!"));
        return;
    }
    TFormDisziplinVorschlagen dlg(this);
    dlg.Starter = Text(WeboWert(QStringLiteral("WEBO_ID")));
    dlg.Jahr = DbBind::dateText(WeboWert(QStringLiteral("JAHR")));
    dlg.Startername = Text(WeboWert(QStringLiteral("WEBONAME")));
    dlg.Geschlecht = Text(WeboWert(QStringLiteral("GESCHLECHT")));
    // Only OK re-reads the list and refreshes the athlete panel and status.
    if (dlg.ShowModal() != mrOk)
        return;
    LiesWeboListe(this, dlg.Starter);
    ZeigeStarter(Text(WeboWert(QStringLiteral("WEBO_ID"))));
    SetzeStatus();
}

void TFormVarno50::PMSportlerEinfuegClick()
{
    const QVariant diszi = WeboWert(QStringLiteral("DISZI_ID"));
    if (OhneDisziplin(diszi)) {
        TFormFehler::Zeige(this, QStringLiteral("Sportler-Meldung"), QStringLiteral("Es muss eine Disziplin angegeben sein!!!"));
        return;
    }
    const DbErgebnis<int> zahl = Hauptdaten::Sportlerzahl(DMVarnoIB->IBDBVarno(), Text(diszi));
    // The athlete count of the discipline falls back to 0 when it cannot be read, and nothing is
    // logged.
    const int n = zahl ? zahl.wert() : 0;
    const QString key = Text(WeboWert(QStringLiteral("WEBO_ID")));
    TFormSportlerEinfueg dlg(this);
    dlg.Art = QStringLiteral("Hinzu");
    dlg.setWindowTitle(QStringLiteral("Sportler Einfügen   ---   ") + Text(WeboWert(QStringLiteral("WEBONAME"))));
    dlg.Starter = key;
    dlg.SportAnzahlEinfueg = n;
    dlg.ShowModal();
    // The athlete commands are enabled once athletes exist. This handler never disables them.
    const bool sportler = DMVarnoIB->IBQSportlerVorhanden->rowCount() > 0;
    if (sportler) {
        PMSportlerLoeschen->setEnabled(true);
        SportlerAendern->setEnabled(true);
    }
}

// Row of the athlete grid that is current (the first when none is chosen).
static int SportlerZeile(TFormVarno50 *w)
{
    // An empty athlete list has no row, so the callers do nothing.
    if (DMVarnoIB->IBQSportlerVorhanden->rowCount() == 0)
        return -1;
    // A grid with no chosen row uses the first athlete.
    const int z = w->DBGridSportler->zeile();
    return z >= 0 ? z : 0;
}

void TFormVarno50::SportlerAendernClick()
{
    if (WeboZeile() < 0)
        return;
    const int z = SportlerZeile(this);
    if (z < 0)
        return;
    VarnoListe *s = DMVarnoIB->IBQSportlerVorhanden;
    TFormSportlerEinfueg dlg(this);
    dlg.Art = QStringLiteral("Ändern");
    dlg.setWindowTitle(QStringLiteral("Sportler Ändern   ---   ") + Text(WeboWert(QStringLiteral("WEBONAME"))));
    dlg.Starter = Text(WeboWert(QStringLiteral("WEBO_ID")));
    dlg.Sportler = Text(s->wert(z, QStringLiteral("PERSON_ID")));
    // The dialog gets the number of athletes on this sheet, not the discipline's number as the
    // insert does.
    dlg.SportAnzahlEinfueg = s->rowCount();
    // STAMM "ja" selects the first entry (index 0); any other value, empty included, selects the
    // second.
    dlg.SetzeStammIndex(Text(s->wert(z, QStringLiteral("STAMM"))) == QLatin1String("ja") ? 0 : 1);
    dlg.ShowModal();
}

void TFormVarno50::PMSportlerLoeschenClick()
{
    const int z = SportlerZeile(this);
    if (WeboZeile() < 0 || z < 0)
        return;
    if (!TFormLoeschAbfrage::Frage(this, QStringLiteral("Sportler Löschen"),
                                   QStringLiteral("Wollen Sie den ausgewählten Sportler wirklich löschen ?")))
        return;
    VarnoListe *s = DMVarnoIB->IBQSportlerVorhanden;
    // Both keys come from the athlete row, so the removed link is that athlete on that sheet.
    const DbFehler f = Hauptdaten::SportlerEntfernen(DMVarnoIB->IBDBVarno(), Text(s->wert(z, QStringLiteral("WEBO_ID"))),
                                                     Text(s->wert(z, QStringLiteral("PERSON_ID"))));
    if (f.vorhanden())
        TFormFehler::Zeige(this, QStringLiteral("Sportler Löschen - Meldung"), f.text());
    // The athlete list is read again for the sheet it showed. When it is now empty, the change and
    // delete commands are turned off.
    DMVarnoIB->OeffneSportlerVorhanden(DMVarnoIB->SportlerVorhandenWebo);
    if (s->rowCount() == 0) {
        PMSportlerLoeschen->setEnabled(false);
        SportlerAendern->setEnabled(false);
    }
}

void TFormVarno50::WertungenClick()
{
    TFormWertungen dlg(this);
    dlg.Wertungsbogen = Text(WeboWert(QStringLiteral("WEBO_ID")));
    dlg.ShowModal();
}

void TFormVarno50::AdressenClick()
{
    TFormAdressen dlg(this);
    dlg.ShowModal();
    // Changed names show in the athlete grid.
    DMVarnoIB->OeffneSportlerVorhanden(DMVarnoIB->SportlerVorhandenWebo);
}

void TFormVarno50::RGStarterClick()
{
    // Choice 1 sets filter "0" (all sheets); every other choice sets "1" (current only).
    DMVarnoIB->Aktuell = RGStarter->itemIndex() == 1 ? QStringLiteral("0") : QStringLiteral("1");
    // The gender lists are read again for the new filter; a list that cannot be read is only
    // logged.
    Warne(Personendaten::OeffnePersonenGeschlechter(IBQGeschlechtPerson, DMVarnoIB->IBDBVarno()));
    Warne(Disziplindaten::OeffneGeschlechter(IBQDisziGeschlecht, DMVarnoIB->IBDBVarno()));
    DMVarnoIB->OeffneDisziWebo();
    OeffneWeboAuswahl(DMVarnoIB->Aktuell);
    // A filter that leaves no sheet must also disable the sheet commands.
    SetzeMenues();
}

void TFormVarno50::SBBeendenClick()
{
    close();
}


// --- launchers ---

void TFormVarno50::InfoClick()
{
    TAboutBox dlg(this);
    dlg.ShowModal();
}

void TFormVarno50::DruckerEinrichtenClick()
{
    // The choice holds for the rest of the session, for every print job
    // whose template names no printer of its own.
    QPrinter drucker;
    // The choice made earlier in this session is preselected in the dialog.
    if (!ReportEngine::sessionPrinter().isEmpty())
        drucker.setPrinterName(ReportEngine::sessionPrinter());
    QPrintDialog dlg(&drucker, this);
    if (Seams::get().showModal(&dlg) == QDialog::Accepted)
        ReportEngine::sessionPrinter() = drucker.printerName();
}

void TFormVarno50::VarnoHilfeClick()
{
    // The help files are opened by name from the program folder g_Ordner.
    DMVarnoIB->Hilfe(g_Ordner + QStringLiteral("varno.pdf"));
}

void TFormVarno50::Kunstradreglement20221Click()
{
    DMVarnoIB->Hilfe(g_Ordner + QStringLiteral("ReglementKunstrad2026.pdf"));
}

void TFormVarno50::Einradreglement2020Click()
{
    DMVarnoIB->Hilfe(g_Ordner + QStringLiteral("reglement_einrad_2022.pdf"));
}

// The viewer never fails for a missing file: an empty one is created first.
static void ZeigeTextdatei(QWidget *owner, const QString &datei, const QString &titel)
{
    // A failure to create the file is only logged; the viewer still opens with whatever it can
    // load.
    if (!QFile::exists(datei)) {
        QFile f(datei);
        if (!f.open(QIODevice::WriteOnly))
            qWarning("%s: %s", qPrintable(datei), qPrintable(f.errorString()));
    }
    TFormLog dlg(owner);
    // An empty title keeps the viewer's own window title.
    if (!titel.isEmpty())
        dlg.setWindowTitle(titel);
    dlg.LadeDatei(datei);
    dlg.ShowModal();
}

void TFormVarno50::VarnoLogClick()
{
    ZeigeTextdatei(this, g_Ordner + QStringLiteral("varno.log"), QString());
}

void TFormVarno50::NeuerungenClick()
{
    ZeigeTextdatei(this, g_Ordner + QStringLiteral("varnoneu.txt"), QStringLiteral("Varno - Neuerungen"));
}

void TFormVarno50::OptionenClick()
{
    TFormOptionen dlg(this);
    // Only after OK are the options read again, so values such as MELDEPFAD are current for later
    // commands.
    if (dlg.ShowModal() == mrOk)
        IBQOptionen->Neu();
}

void TFormVarno50::ReportRegistrierungClick()
{
    TFormReports dlg(this);
    dlg.ShowModal();
}

void TFormVarno50::WindowsFirewallClick()
{
    TFormWindowsFirewall dlg(this);
    dlg.ShowModal();
}

void TFormVarno50::WindowsStilClick()
{
    TFormWindowsStil dlg(this);
    dlg.ShowModal();
}

void TFormVarno50::DiensteClick()
{
    // The services console is a Windows program; this system has none.
    TFormFehler::Zeige(this, QStringLiteral("Windows-Dienste - Meldung"),
                       QStringLiteral("Die Windows-Dienste gibt es auf diesem System nicht!"), Qt::black);
}

void TFormVarno50::DisziplinenClick()
{
    {
        // The block closes the dialog before the discipline lists are read again, so the sheet and
        // status panels show the new names.
        TFormDisziplinen dlg(this);
        dlg.ShowModal();
    }
    IBQDiszi->Neu();
    DMVarnoIB->OeffneDisziWebo();
    ZeigeStarter(Text(WeboWert(QStringLiteral("WEBO_ID"))));
    SetzeStatus();
}

void TFormVarno50::DisziplinenBerechnenClick()
{
    TFormFehler::Zeige(this, QStringLiteral("Disziplinen Berechnen - Meldung"),
                       QStringLiteral("Diese Funktion steht zur Zeit nicht zur Verfügung!"), Qt::black);
}

void TFormVarno50::VereinsdatenClick()
{
    TFormVereinsdaten dlg(this);
    dlg.ShowModal();
}

void TFormVarno50::MGeschlechtClick()
{
    TFormGeschlecht dlg(this);
    dlg.ShowModal();
}

void TFormVarno50::MusikStartClick()
{
    TFormMusikStart dlg(this);
    dlg.ShowModal();
}

void TFormVarno50::DatensicherungClick()
{
    ::Datensicherung(this);
}

void TFormVarno50::DatenruecksicherungClick()
{
    ::Datenruecksicherung(this);
}

void TFormVarno50::PMDatenbankClick()
{
    TFormDatenbank dlg(this);
    dlg.setWindowTitle(QStringLiteral("Aktuelle Varno-Datenbank"));
    // The new location takes effect at the next start.
    if (dlg.ShowModal() == mrOk)
        Seams::get().endProgram(0);
}

void TFormVarno50::FernwartungClick()
{
    const QString programm = g_Ordner + QStringLiteral("rustdesk");
    // The remote-support program is started only when it exists in the program folder; otherwise a
    // message shows.
    if (QFile::exists(programm)) {
        ProzessStarten(programm, QString(), QString(), false);
        return;
    }
    TFormFehler::Zeige(this, QStringLiteral("Fernwartung   ---   Meldung"), QStringLiteral("Modul Rustdesk ist NICHT vorhanden!"));
}

void TFormVarno50::SBMusikClick()
{
    // The button is repainted at once, before the database read that blocks the window.
    SBMusik->repaint();
    // The list holds only a flag; the music of this one sheet is read now.
    QByteArray musik;
    // Music is fetched only when HATMUSIK is 1. A failed read leaves the bytes empty and gives the
    // same message as a sheet without music.
    if (WeboWert(QStringLiteral("HATMUSIK")).toInt() == 1) {
        if (const DbErgebnis<QByteArray> r = Hauptdaten::Musik(DMVarnoIB->IBDBVarno(), WeboWert(QStringLiteral("WEBO_ID"))))
            musik = r.wert();
    }
    if (musik.isEmpty()) {
        TFormFehler::Zeige(this, QStringLiteral("Musik-Meldung"), QStringLiteral("Zu diesem Starter ist keine Musik vorhanden!!!"));
        return;
    }
    // Without an audio output the file is not written at all.
    if (QMediaDevices::audioOutputs().isEmpty()) {
        TFormFehler::Zeige(this, QStringLiteral("Sound Abspielen - Meldung"), QStringLiteral("Keine Soundkarte aktiv!"), Qt::black);
        return;
    }
    const QString datei = g_Ordner + QStringLiteral("varno.wav");
    QFile f(datei);
    // The file is truncated and rewritten. A short write counts as failure and shows the file's
    // error text.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(musik) != musik.size()) {
        TFormFehler::Zeige(this, QStringLiteral("Musik-Meldung"), f.errorString());
        return;
    }
    f.close();
    // Playback goes to the system's handler. The error callback holds a guarded pointer, which
    // reads null if the window is gone when an error arrives.
    OeffneDatei(datei, [fenster = QPointer<QWidget>(this)](const QString &fehler) {
        TFormFehler::Zeige(fenster, QStringLiteral("Musik-Meldung"), fehler);
    });
}

void TFormVarno50::UebungenExportierenClick()
{
    // The proposed file name carries today's date as yyyyMMdd.
    const QString datei = Dateiwahl::speichern(
        this, Einstellungen::Wahl::UebungenExportieren, QStringLiteral("Übung Export-Datei"), QString(),
        QStringLiteral("Varnouebungexport") + Seams::get().now().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".csv"),
        QStringLiteral("Varno-Übungsxportdatei (*.csv)"));
    // An empty name means the choice was cancelled, and nothing is read.
    if (datei.isEmpty())
        return;

    // The open end of the current catalogue.
    const DbErgebnis<DbZeilen> uebungen = Hauptdaten::UebungenBis(DMVarnoIB->IBDBVarno(), QDate(2099, 12, 31));
    if (!uebungen) {
        TFormFehler::Zeige(this, QStringLiteral("Übungen Exportieren - Meldung"), uebungen.fehler().text());
        return;
    }
    const DbZeilen &q = uebungen.wert();
    // Put in place only when whole: a failed export leaves no half file and
    // an earlier export of that name as it was.
    WholeFile f(datei);
    // Each line gets CRLF and is encoded with CodePage before writing; the result reports whether
    // the write worked.
    auto zeile = [&f](const QString &text) { return f.write(CodePage::encode(text + QStringLiteral("\r\n"))); };
    // The header goes first, and ok stops the loop at the first failed write.
    bool ok = f.open() && zeile(QStringLiteral("Nr;Text;Punkte"));
    for (int r = 0; ok && r < q.size(); ++r)
        ok = zeile(Text(q.wert(r, 0)) + QLatin1Char(';') + (q.wert(r, 1).isNull() ? QString() : q.wert(r, 1).toString())
                   + QLatin1Char(';') + Text(q.wert(r, 2)));
    // A file is committed only after every line was written. Otherwise the message gives the
    // WholeFile reason.
    if (!ok || !f.commit())
        TFormFehler::Zeige(this, QStringLiteral("Übungen Exportieren - Meldung"),
                           QDir::toNativeSeparators(datei) + QStringLiteral(" kann NICHT geschrieben werden!!!\n")
                               + f.reason());
}

// Built by the update, training and entry work.
void TFormVarno50::UpdateClick() { ZeigeLokalesUpdate(this); }
void TFormVarno50::InternetUpdateClick() { ZeigeInternetUpdate(this, true); }

void TFormVarno50::TimerUpdateTimer()
{
    // Stopping the timer first makes the update check run once per start.
    TimerUpdate->stop();
    PruefeUpdate(this, g_Ordner + QStringLiteral("update/varno.ver"));
}
void TFormVarno50::MTrainingsuebungenClick()
{
    TFormTraining dlg(this);
    dlg.Starter = Text(WeboWert(QStringLiteral("WEBO_ID")));
    dlg.Jahr = DbBind::dateText(WeboWert(QStringLiteral("JAHR")));
    dlg.Startername = Text(WeboWert(QStringLiteral("WEBONAME")));
    dlg.ShowModal();
}

void TFormVarno50::ZusatzUebungenClick()
{
    TFormZusatzUebungen dlg(this);
    dlg.ShowModal();
}

void TFormVarno50::TrainingsuebungenUebernehmenClick()
{
    TFormTrainingUebernehmen dlg(this);
    dlg.Webo = Text(WeboWert(QStringLiteral("WEBO_ID")));
    dlg.ShowModal();
}

void TFormVarno50::SBMeldedateiClick()
{
    // The key is saved before the re-read so the list can return to this sheet afterwards.
    const QString k = Text(WeboWert(QStringLiteral("WEBO_ID")));
    OeffneWeboAuswahl(DMVarnoIB->Aktuell);
    GeheZuWebo(k);
    // The entry database connection is closed before the file is chosen and reading starts.
    DMVarnoIB->IBDBVarnoMel().close();
    // The start folder of the file choice is MELDEPFAD from the first options row.
    const QString meldepfad = Text(IBQOptionen->wert(0, QStringLiteral("MELDEPFAD")));
    // A left-over varno.me is removed before any new entry file is read.
    QFile::remove(g_Ordner + QStringLiteral("varno.me"));
    const QString datei = Dateiwahl::oeffnen(this, Einstellungen::Wahl::MeldungEinlesen,
                                             QStringLiteral("Varno 5   -   Meldung Einlesen"), meldepfad,
                                             QStringLiteral("Kunstradmeldung (*.xml)"));
    // Only an existing regular file is read; a cancel or a folder skips straight to SetzeMenues.
    if (!datei.isEmpty() && QFileInfo(datei).isFile()) {
        DMVarnoIB->IBDBVarnoMel().close();
        // One filter: its index is always the first.
        DMVarnoIB->SetzeVarnoEinstellungen(QStringLiteral("MeldungEinlesen"), QStringLiteral("0"));
        // The file is read, and the list re-read on the saved key, only when the echo host can be
        // reached.
        if (DMVarnoIB->InternetOK(Endpoints::echoHost())) {
            XMLEinlesen2(this, datei);
            OeffneWeboAuswahl(DMVarnoIB->Aktuell);
            GeheZuWebo(k);
        }
        // The override cursor is restored whether or not the file was read.
        QApplication::restoreOverrideCursor();
    }
    SetzeMenues();
}

void TFormVarno50::MeldungenClick()
{
    TFormMeldungen dlg(this);
    dlg.AktuellWebo = Text(WeboWert(QStringLiteral("WEBO_ID")));
    dlg.ShowModal();
    // After the dialog, the list stands on the dialog's AktuellWebo, which the dialog may have set
    // to another sheet.
    OeffneWeboAuswahl(DMVarnoIB->Aktuell);
    GeheZuWebo(dlg.AktuellWebo);
    SetzeMenues();
}
