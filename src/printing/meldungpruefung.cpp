/*
 * Checks an entry before it is printed or written out: the header data, each marked sheet's year,
 * period and exercises, and the sheet's regular athletes with their UCI ids. PruefeListe walks the
 * sheet list with one shared Druckdaten::Pruefabfragen. It stops at the first failing sheet and
 * otherwise builds the marks that SchreibeGeprueft writes in one transaction. Every failure leaves
 * through melde as a Fehler with caption, text and field to focus. VarnoPufferListe lays values
 * set in code over a VarnoListe's rows, which BereiteMeldebogenVor uses to adjust a list without
 * writing to the database.
 */
#include "meldungpruefung.h"

#include "platform/dberror.h"
#include "platform/dbbind.h"

// --- VarnoPufferListe ---

VarnoPufferListe::VarnoPufferListe(QObject *parent)
    : VarnoListe(parent)
{
    // A list read again shows the database as it is.
    connect(this, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_geaendert.clear(); });
}

// Only the display and edit roles see the overlay; other roles, and cells without an entry, come
// from the underlying list.
QVariant VarnoPufferListe::data(const QModelIndex &index, int role) const
{
    if (index.isValid() && (role == Qt::DisplayRole || role == Qt::EditRole)) {
        const auto it = m_geaendert.constFind({index.row(), index.column()});
        if (it != m_geaendert.constEnd())
            return it.value();
    }
    return VarnoListe::data(index, role);
}

void VarnoPufferListe::setzeWert(int row, const QString &column, const QVariant &value)
{
    // Unknown column names and rows outside the list are ignored; setting the same cell twice
    // keeps the last value.
    const int c = spalte(column);
    if (c < 0 || row < 0 || row >= rowCount())
        return;
    m_geaendert.insert({row, c}, value);
    emit dataChanged(index(row, c), index(row, c));
}

// Same overlay as data, but looked up by column name; an unknown name or a bad row gives an
// invalid QVariant.
QVariant VarnoPufferListe::wert(int row, const QString &column) const
{
    const int c = spalte(column);
    if (c < 0 || row < 0 || row >= rowCount())
        return {};
    const auto it = m_geaendert.constFind({row, c});
    if (it != m_geaendert.constEnd())
        return it.value();
    return VarnoListe::wert(row, column);
}

// --- the check ---

namespace MeldungPruefung {

namespace {
const QString KopfCaption = QStringLiteral("Drucken - Meldung");
const QString BogenCaption = QStringLiteral("Datei Erstellen - Meldung");

// Accepts a date-time (its date part), a date, or text parsed by DbBind::parseDate. Null and
// invalid values give an invalid QDate, which the checks below treat as absent.
QDate alsTag(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return {};
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().date();
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate();
    return DbBind::parseDate(v.toString());
}

// Always returns false, so a check can report and fail in one return statement; a null fehler just
// drops the details.
bool melde(Fehler *fehler, const QString &caption, const QString &text, Feld fokus = Feld::Keins)
{
    if (fehler)
        *fehler = Fehler{caption, text, fokus};
    return false;
}

// The two statements of the per-sheet checks, each prepared on its first use
// and run again for every further sheet of the same list.
using BogenAbfragen = Druckdaten::Pruefabfragen;

// A read the engine refused stops the check with the engine's text.
bool leseFehler(Fehler *fehler, const DbFehler &f)
{
    return melde(fehler, BogenCaption, f.text());
}

bool pruefeBogen(BogenAbfragen &a, const Pruefung &p, const Bogen &bogen, Fehler *fehler);
}

bool PruefeKopf(const Kopf &kopf, Fehler *fehler)
{
    // The checks run in a fixed order, and only the first failing one is reported.
    if (!kopf.VerantwortlicherVorhanden)
        return melde(fehler, KopfCaption, QStringLiteral("Verantwortlicher ist NICHT angegeben!!!"));
    if (kopf.Email.trimmed().isEmpty())
        return melde(fehler, KopfCaption,
                     QStringLiteral("Email-Adresse bei Verantwortlicher ist NICHT angegeben!!!"));
    // A blank counts as filled in; the date always holds a date.
    if (kopf.Wettbewerb.isEmpty() || kopf.Ort.isEmpty() || kopf.Veranstalter.isEmpty()) {
        // Focus goes to the first empty field in the order Wettbewerb, Ort, Veranstalter; with
        // Wettbewerb filled and Ort empty, Ort gets it.
        const Feld f = kopf.Wettbewerb.isEmpty() ? Feld::Wettbewerb
                       : kopf.Ort.isEmpty()      ? Feld::Ort
                                                 : Feld::Veranstalter;
        return melde(fehler, KopfCaption,
                     QStringLiteral("Wettbewerb, Datum, Ort oder Veranstalter enthalten keine Daten !!!"), f);
    }
    return true;
}

Zeitraum HoleZeitraum(const VarnoListe &meldeversion)
{
    Zeitraum z;
    // Only the first row counts. An empty list leaves both dates invalid, which pruefeBogen treats
    // as a period without end.
    if (meldeversion.rowCount() > 0) {
        z.GueltigVon = alsTag(meldeversion.wert(0, QStringLiteral("GUELTIGVON")));
        z.GueltigBis = alsTag(meldeversion.wert(0, QStringLiteral("GUELTIGBIS")));
    }
    return z;
}

QString PruefeUciId(const QString &vollname, const QString &splizenz)
{
    // Surrounding blanks are dropped first, then exactly 11 characters from '0' to '9' are
    // required. " 12345678901 " passes, "1234567890" fails on length and "1234567890A" on the
    // digit test. An empty result means the id passed.
    const QString id = splizenz.trimmed();
    if (id.size() != 11)
        return vollname + QStringLiteral(": UCI-Id muss 11-stelig sein!");
    for (const QChar c : id)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return vollname + QStringLiteral(": UCI-Id darf NUR Ziffern entalten!");
    return {};
}

bool PruefeBogen(QSqlDatabase db, const Pruefung &p, const Bogen &bogen, Fehler *fehler)
{
    // A single sheet gets its own statements, prepared for this call only.
    BogenAbfragen a(db);
    return pruefeBogen(a, p, bogen, fehler);
}

namespace {
bool pruefeBogen(BogenAbfragen &a, const Pruefung &p, const Bogen &bogen, Fehler *fehler)
{
    if (p.JahrPruefen) {
        // A sheet without a year date has year 0 and so fails the first check.
        const int jahr = bogen.Jahr.isValid() ? bogen.Jahr.year() : 0;
        if (p.Wettbewerbsdatum.year() != jahr)
            return melde(fehler, BogenCaption,
                         QStringLiteral("Jahr des Wertungsbogen und Jahr des Wettbewerbs stimmen NICHT überein!!!"));
        // A period without an end (or none at all) cannot take the entry.
        if (!p.Periode.GueltigBis.isValid() || p.Wettbewerbsdatum > p.Periode.GueltigBis)
            return melde(fehler, BogenCaption,
                         QStringLiteral("Wertungsbogen für dieses Jahr kann mit dieser Version NICHT gemeldet werden!!!"));
        // A sheet whose year lies before HeuteJahr is refused even when it matches the competition
        // year.
        if (jahr < p.HeuteJahr)
            return melde(fehler, BogenCaption,
                         QStringLiteral("Wertungsbogen aus früheren Jahren können NICHT gemeldet werden!!!"));

        const DbErgebnis<DbZeilen> uebungen = a.Uebungen(bogen.WeboId);
        if (!uebungen)
            return leseFehler(fehler, uebungen.fehler());
        const DbZeilen &q = uebungen.wert();
        const bool eine = !q.isEmpty();
        for (int r = 0; r < q.size(); ++r) {
            // Columns are read by position as SqlUebungOK selects them: 1 gueltigvon, 2
            // gueltigbis, 3 nr; column 0 is not used.
            const QDate von = alsTag(q.wert(r, 1));
            const QDate bis = alsTag(q.wert(r, 2));
            const QString nr = q.wert(r, 3).toString();
            // An exercise without an end of validity is open-ended, as in the catalogue.
            if (bis.isValid() && p.Periode.GueltigVon.isValid() && bis < p.Periode.GueltigVon)
                return melde(fehler, BogenCaption,
                             bogen.WeboName + QStringLiteral("Übung ") + nr + QStringLiteral(" ist aus älterem Reglement"));
            // An exercise whose validity starts after the period's end, or any dated exercise when
            // the period has no end, counts as newer; an exercise without a start date passes.
            if (von.isValid() && (!p.Periode.GueltigBis.isValid() || von > p.Periode.GueltigBis))
                return melde(fehler, BogenCaption,
                             QStringLiteral("Starter: ") + bogen.WeboName + QStringLiteral("Übung ") + nr +
                                 QStringLiteral(" ist aus neuerem Reglement"));
        }
        // Reached only when every exercise passed, so it fails only a sheet with no exercises at
        // all.
        if (!eine)
            return melde(fehler, BogenCaption, bogen.WeboName + QStringLiteral(": Es sind keine Übungen zugeordnet!"));
    }

    // The athlete checks run whether or not JahrPruefen is set.
    const DbErgebnis<DbZeilen> stamm = a.Stammsportler(bogen.WeboId);
    if (!stamm)
        return leseFehler(fehler, stamm.fehler());
    QList<QPair<QString, QString>> sportler;
    // Columns 0 (vollname) and 2 (splizenz) of SqlAnzahlSportler are kept; the nation column is
    // not used.
    for (int r = 0; r < stamm.wert().size(); ++r)
        sportler.append({stamm.wert().wert(r, 0).toString(), stamm.wert().wert(r, 2).toString()});
    // More regular athletes than Sportlerzahl pass; fewer fail before any UCI id is looked at. The
    // first bad id found is then reported.
    if (sportler.size() < bogen.Sportlerzahl)
        return melde(fehler, BogenCaption,
                     bogen.WeboName + QStringLiteral(": Es sind NICHT genügend Stammsportler/innen zugeordnet!"));
    for (const auto &s : sportler) {
        const QString text = PruefeUciId(s.first, s.second);
        if (!text.isEmpty())
            return melde(fehler, BogenCaption, text);
    }
    return true;
}
}

bool PruefeListe(QSqlDatabase db, const Pruefung &p, const QList<Bogen> &liste,
                 QList<QPair<QString, QString>> *werte, Fehler *fehler, int *fehlerZeile)
{
    QList<QPair<QString, QString>> neu;
    // One set of statements serves every marked sheet of the list.
    BogenAbfragen a(db);
    for (int i = 0; i < liste.size(); ++i) {
        const Bogen &b = liste.at(i);
        // Unmarked sheets are not checked and get the mark "0".
        if (!b.Markiert) {
            neu.append({b.WeboId, QStringLiteral("0")});
            continue;
        }
        // On the first failure, fehlerZeile gets the index in liste and werte is left as it was,
        // so no partly built list is handed out.
        if (!pruefeBogen(a, p, b, fehler)) {
            if (fehlerZeile)
                *fehlerZeile = i;
            return false;
        }
        // "9" is the value SqlCrpeMeldebogen selects for the entry form's list of checked sheets.
        neu.append({b.WeboId, QStringLiteral("9")});
    }
    if (werte)
        *werte = neu;
    if (fehlerZeile)
        *fehlerZeile = -1;
    return true;
}

bool SchreibeGeprueft(QSqlDatabase db, const QList<QPair<QString, QString>> &werte, QString *fehler)
{
    return Druckdaten::SchreibeGeprueft(db, werte, fehler);
}

void BereiteMeldebogenVor(VarnoPufferListe *meldebogen)
{
    const QString name = QStringLiteral("WEBONAME");
    QString vorher;
    // Only adjacent rows are compared, so the blanking relies on a sheet's rows following each
    // other. For names A, A, B, the second row loses AUFGESTELLT while the first and third keep
    // it.
    for (int r = 0; r < meldebogen->rowCount(); ++r) {
        // Compared with the name as stored, before the entry name replaces it.
        const QString webo = meldebogen->VarnoListe::wert(r, name).toString();
        if (webo == vorher)
            meldebogen->setzeWert(r, QStringLiteral("AUFGESTELLT"), QString());
        const QString melde = meldebogen->VarnoListe::wert(r, QStringLiteral("MELDENAME")).toString();
        // A non-empty MELDENAME replaces the shown WEBONAME in the overlay only; the underlying
        // row keeps its stored name, which the next row's comparison reads.
        if (!melde.isEmpty())
            meldebogen->setzeWert(r, name, melde);
        vorher = webo;
    }
}
}
