/*
 * Keeps the ordered exercise list of a score sheet. Pure planning functions work on the rows'
 * positions alone and return a Plan: a list of (row index, new position) changes plus the position
 * to select afterwards. The database commands each run through gesperrt, which opens a
 * transaction, locks the sheet row, reads the rows in list order and hands them to a lambda that
 * applies a plan; any status other than Ok rolls everything back. Around this sit helpers for the
 * language text column, the allowed sort column, points arithmetic and the sheet's checksum.
 */
#include "uebungsliste.h"

#include "platform/dberror.h"
#include "platform/dbbind.h"

#include <QStringList>
#include <cmath>

namespace Uebungsliste {

namespace {
// Index of the first entry equal to position, searching from ab; -1 when none holds it.
int findePosition(const QList<int> &positionen, int position, int ab = 0)
{
    for (int i = ab; i < positionen.size(); ++i)
        if (positionen.at(i) == position)
            return i;
    return -1;
}

// Index 0 to 5 of this table is the language number used by spracheIndex and textSpalte.
const char *const kTextSpalten[] = {"Deutsch", "Englisch", "Franzoesisch", "Ungarisch", "Tschechisch", "Slovakisch"};
}

// The new row goes behind the selected one; an out-of-range selection means behind the last row.
// Example: positions [1,2,3,4], sel 1 gives position 3; row 2 holds it, so rows 2 and 3 get 4 and
// 5. With [1,2,5] and sel 0 the rows at 2 and 5 become 3 and 4, since every row from the first
// clash on is numbered consecutively.
Plan einfuegen(const QList<int> &positionen, int sel)
{
    Plan p;
    p.ausfuehren = true;
    if (positionen.isEmpty()) {
        p.neuePosition = 1;
        p.auswahl = 1;
        return p;
    }
    if (sel < 0 || sel >= positionen.size())
        sel = int(positionen.size()) - 1;
    const int neu = positionen.at(sel) + 1;
    p.neuePosition = neu;
    p.auswahl = neu;
    const int ab = findePosition(positionen, neu);
    // When no row holds the new position, nothing moves.
    if (ab >= 0) {
        int next = neu + 1;
        for (int i = ab; i < positionen.size(); ++i)
            p.aenderungen.append({i, next++});
    }
    return p;
}

// Rows behind the removed one close the gap only when a row holds the next position. Example:
// [1,2,3,4], sel 1 removes position 2; in rest [1,3,4] the 3 sits at index 1, so original rows 2
// and 3 get 2 and 3.
Plan loeschen(const QList<int> &positionen, int sel)
{
    Plan p;
    if (sel < 0 || sel >= positionen.size())
        return p;
    p.ausfuehren = true;
    const int pos = positionen.at(sel);
    QList<int> rest = positionen;
    rest.removeAt(sel);
    const int ab = findePosition(rest, pos + 1);
    if (ab >= 0) {
        int next = pos;
        for (int i = ab; i < rest.size(); ++i)
            p.aenderungen.append({i < sel ? i : i + 1, next++});
    }
    p.auswahl = pos;
    p.hatErsatz = true;
    // The replacement selection is the position above the removed one, for when no row took over
    // its position.
    p.ersatzAuswahl = pos - 1;
    return p;
}

// The row above takes the selected row's position and the selected row moves up one; with
// consecutive positions, e.g. [1,2,3] and sel 2, this swaps them: row 1 gets 3, row 2 gets 2.
Plan hoch(const QList<int> &positionen, int sel)
{
    Plan p;
    if (sel <= 0 || sel >= positionen.size())
        return p;
    const int r = positionen.at(sel);
    if (r <= 1)
        return p;
    p.ausfuehren = true;
    p.aenderungen = {{sel - 1, positionen.at(sel - 1) + 1}, {sel, r - 1}};
    p.auswahl = r - 1;
    return p;
}

Plan runter(const QList<int> &positionen, int sel)
{
    Plan p;
    if (sel < 0 || sel + 1 >= positionen.size())
        return p;
    const int r = positionen.at(sel);
    // A position equal to the row count marks the last place when positions run 1..n, so nothing
    // moves below it.
    if (r >= positionen.size())
        return p;
    p.ausfuehren = true;
    p.aenderungen = {{sel + 1, positionen.at(sel + 1) - 1}, {sel, r + 1}};
    p.auswahl = r + 1;
    return p;
}

// Every row gets its index + 1, closing all gaps; rows already in place still get a change.
Plan neuNummerieren(const QList<int> &positionen)
{
    Plan p;
    p.ausfuehren = true;
    for (int i = 0; i < positionen.size(); ++i)
        p.aenderungen.append({i, i + 1});
    return p;
}

// An uebzahl of 0 or less makes every insert report a full list.
bool hoechstzahlErreicht(int anzahl, int uebzahl) { return anzahl >= uebzahl; }

// Entries are joined without separators, so the result depends on the order of the rows and on
// each position and number; spaces around a number do not change it.
int pruefsumme(const QList<QPair<int, QString>> &uebungen)
{
    QString text;
    for (const auto &u : uebungen)
        text += QString::number(u.first) + u.second.trimmed();
    // FNV-1a over the UTF-8 bytes, kept positive for the integer column.
    quint32 h = 2166136261u;
    for (const char c : text.toUtf8()) {
        h ^= quint8(c);
        h *= 16777619u;
    }
    // Clearing the top bit keeps the value between 0 and 2147483647 so it fits a signed integer.
    return int(h & 0x7fffffffu);
}

// Anything that is not an integer from 0 to 5 falls back to 0: "3 " gives 3, "7" and "" give 0.
int spracheIndex(const QString &sprache)
{
    bool ok = false;
    const int i = sprache.trimmed().toInt(&ok);
    return ok && i >= 0 && i <= 5 ? i : 0;
}

QString textSpalte(int sprache)
{
    if (sprache < 0 || sprache > 5)
        sprache = 0;
    return QString::fromLatin1(kTextSpalten[sprache]);
}

// Matches case-insensitively against fixed names and returns their own spelling, e.g. "punkte"
// gives "Punkte"; anything else gives "Nr". Only these names reach the SQL text.
QString sortierSpalte(const QString &spalte)
{
    QStringList erlaubt{QStringLiteral("Nr"), QStringLiteral("Punkte"), QStringLiteral("Uebung_Id")};
    for (const char *t : kTextSpalten)
        erlaubt << QString::fromLatin1(t);
    for (const QString &e : erlaubt)
        if (e.compare(spalte.trimmed(), Qt::CaseInsensitive) == 0)
            return e;
    return QStringLiteral("Nr");
}

// %1 is the lower-case text column for the filter, %2 the sort column, %3 the text column shown; a
// NULL end date counts as open.
QString katalogSql(int sprache, const QString &sortierung)
{
    // Only the text of the language shown: the other five are long and unused.
    return QStringLiteral(
               "select Uebung.Nr,Uebung.%3,Uebung.Punkte,Uebung.Uebung_Id\n"
               "from Disziplin join Uebung on Disziplin.UebZiffer=Uebung.UebZiffer\n"
               "where uebung.gueltigvon<=? and (uebung.gueltigbis>=? or uebung.gueltigbis is NULL)\n"
               "and Disziplin.Diszi_Id=?\n"
               "and uebung.%1 like ?\n"
               "order by Uebung.%2")
        .arg(textSpalte(sprache).toLower(), sortierSpalte(sortierung), textSpalte(sprache));
}

// Adding 0.0 turns a negative zero into positive zero before formatting.
QString punkteText(double punkte) { return DbBind::formatPoints(punkte + 0.0); }

double punkteSumme(double summe, double punkte)
{
    // Rounds to cents after each addition so sums do not drift: 0.1 + 0.2 gives 0.3, not
    // 0.30000000000000004.
    const double s = std::round((summe + punkte) * 100.0) / 100.0;
    return s == 0.0 ? 0.0 : s; // no "-0,00"
}

// Text that does not parse counts as 0.
double punkteWert(const QString &text)
{
    double v = 0;
    return DbBind::parsePoints(text, &v) ? v : 0.0;
}
}

#include "core/datenliste.h"
#include "core/varnodatmodib.h"

#include <QSqlError>

namespace Uebungsliste {

QString grund(const QSqlError &e)
{
    return QStringLiteral("Grund: ") + DbError::text(e);
}

namespace {
// Left join, so rows whose exercise is missing from the catalogue still appear.
const char *const Vorhanden =
    "select Uebung.Nr,Uebung.Deutsch,Uebung.Englisch,uebung.ungarisch,uebung.tschechisch, "
    "Uebung.Franzoesisch,Uebung.Punkte,uebung.slovakisch, Webo_Uebung.Webo_Id,Webo_Uebung.Uebung_Id, "
    "Webo_Uebung.Reihenfolge,Webo_Uebung_Id from Webo_Uebung left join Uebung on "
    "webo_Uebung.Uebung_Id=Uebung.Uebung_Id where Webo_Uebung.Webo_Id= ? order by Webo_Uebung.Reihenfolge;";
const char *const Optionen = "select * from optionen;";
const char *const BogenSql = "select * from wertungsbogen where webo_id=?;";
const char *const Meldeversion = "select gueltigvon,gueltigbis from meldeversion where cast(gueltigvon as date)<=? "
                                 "and  cast(gueltigbis as date)>=?";
const char *const DisziplinSql = "select * from disziplin where diszi_id=? order by text;";
// An update that changes nothing but takes the sheet row's lock; it affects no row when the sheet
// does not exist.
const char *const Sperre = "update wertungsbogen set webo_id=webo_id where webo_id=?";
// The row id as second sort key keeps rows sharing a position in a fixed order, so plan indexes
// match the same rows each time.
const char *const Zeilen =
    "select webo_uebung.webo_uebung_id, webo_uebung.reihenfolge, uebung.nr, uebung.punkte "
    "from webo_uebung left join uebung on webo_uebung.uebung_id=uebung.uebung_id "
    "where webo_uebung.webo_id=? order by webo_uebung.reihenfolge, webo_uebung.webo_uebung_id";
const char *const Position = "update WEBO_UEBUNG set REIHENFOLGE = ? where WEBO_UEBUNG_ID = ?";
const char *const AufgestelltPruefsumme = "update wertungsbogen set AUFGESTELLT = ?, PRUEFSUMME = ? where WEBO_ID = ?";
const char *const AufgestelltSql = "update wertungsbogen set AUFGESTELLT = ? where WEBO_ID = ?";
const char *const Insert = "insert into webo_uebung(webo_id,uebung_id,reihenfolge) values(?,?,?);";
const char *const Delete = "delete from WEBO_UEBUNG where WEBO_UEBUNG_ID = ?";
const char *const Update = "update WEBO_UEBUNG set UEBUNG_ID = ? where WEBO_UEBUNG_ID = ?";
const char *const DeleteBogen = "delete from webo_uebung where webo_id=?;";

using Db::sql;

}

// fehler is written without a null check, so callers pass a valid target. The rows reach arbeit
// already locked and in list order, and everything it writes commits or rolls back together.
Status gesperrt(QSqlDatabase db, const QString &webo,
                const std::function<Status(const QList<Zeile> &, QString *)> &arbeit, QString *fehler)
{
    if (!db.transaction()) {
        *fehler = grund(db.lastError());
        return Status::Fehler;
    }
    // A sheet another client holds fails after the one wait of the
    // transaction, whether it still holds it or committed meanwhile (our
    // snapshot is then stale); the user hears it at once and decides.
    const DbErgebnis<int> sperre = Db::schreib(db, sql(Sperre), {DbBind::key(webo)});
    if (!sperre) {
        *fehler = grund(sperre.fehler().sqlError());
        db.rollback();
        return Status::Fehler;
    }
    // No sheet row was locked: the sheet is gone.
    if (sperre.wert() < 1) {
        db.rollback();
        return Status::Fehlt;
    }
    // A fetch that broke off is an error: the list would not be whole.
    const DbErgebnis<DbZeilen> r = Db::lies(db, sql(Zeilen), {DbBind::key(webo)});
    if (!r) {
        *fehler = grund(r.fehler().sqlError());
        db.rollback();
        return Status::Fehler;
    }
    QList<Zeile> zeilen;
    for (int i = 0; i < r.wert().size(); ++i) {
        const QVariant punkte = r.wert().wert(i, 3);
        // A row without a catalogue exercise gets empty points, which summe then skips.
        zeilen.append({DbBind::keyText(r.wert().wert(i, 0)), r.wert().wert(i, 1).toInt(),
                       r.wert().wert(i, 2).toString(), punkte.isNull() ? QString() : punkte.toString()});
    }
    const Status s = arbeit(zeilen, fehler);
    if (s != Status::Ok) {
        db.rollback();
        return s;
    }
    if (!db.commit()) {
        *fehler = grund(db.lastError());
        // After a failed commit the transaction is rolled back explicitly.
        db.rollback();
        return Status::Fehler;
    }
    return Status::Ok;
}

// Opens no transaction of its own, so it runs inside gesperrt; the first failing write stops the
// loop and the caller's rollback undoes the earlier ones.
bool positionenSchreiben(QSqlDatabase db, const QList<Zeile> &zeilen, const QList<Aenderung> &aenderungen,
                         QString *fehler)
{
    if (aenderungen.isEmpty())
        return true;
    DbAnweisung q(db, sql(Position));
    for (const auto &a : aenderungen) {
        if (const DbErgebnis<int> r = q.schreib({a.position, DbBind::key(zeilen.at(a.zeile).id)}); !r) {
            *fehler = grund(r.fehler().sqlError());
            return false;
        }
    }
    return true;
}

// Blank points are skipped; each addition goes through punkteSumme.
double summe(const QList<Zeile> &zeilen)
{
    double s = 0;
    for (const Zeile &z : zeilen)
        if (!z.punkte.trimmed().isEmpty())
            s = punkteSumme(s, punkteWert(z.punkte));
    return s;
}

bool aufgestelltSchreiben(QSqlDatabase db, const QString &webo, const QList<Zeile> &zeilen, bool mitPruefsumme,
                          QString *fehler)
{
    // The pairs for the checksum keep the rows' list order.
    DbErgebnis<int> r = 0;
    if (mitPruefsumme) {
        QList<QPair<int, QString>> liste;
        for (const Zeile &z : zeilen)
            liste.append({z.position, z.nr});
        r = Db::schreib(db, sql(AufgestelltPruefsumme),
                        {punkteText(summe(zeilen)), pruefsumme(liste), DbBind::key(webo)});
    } else {
        r = Db::schreib(db, sql(AufgestelltSql), {punkteText(summe(zeilen)), DbBind::key(webo)});
    }
    if (!r) {
        *fehler = grund(r.fehler().sqlError());
        return false;
    }
    return true;
}

// An empty id never matches, so it yields -1.
int index(const QList<Zeile> &zeilen, const QString &id)
{
    for (int i = 0; i < zeilen.size(); ++i)
        if (!id.isEmpty() && zeilen.at(i).id == id)
            return i;
    return -1;
}

QList<int> positionen(const QList<Zeile> &zeilen)
{
    QList<int> out;
    for (const Zeile &z : zeilen)
        out << z.position;
    return out;
}

// Existing rows move first and the new row then takes its position, all in one transaction; an
// unknown hinter gives -1, which places the new row behind the last. neuePosition is set only on
// success.
Status einfuegen(QSqlDatabase db, const QString &webo, const QString &uebungId, const QString &hinter, int uebzahl,
                 int *neuePosition, QString *fehler)
{
    return gesperrt(db, webo, [&](const QList<Zeile> &zeilen, QString *f) {
        if (hoechstzahlErreicht(int(zeilen.size()), uebzahl))
            return Status::Voll;
        const Plan plan = einfuegen(positionen(zeilen), index(zeilen, hinter));
        if (!positionenSchreiben(db, zeilen, plan.aenderungen, f))
            return Status::Fehler;
        if (const DbErgebnis<int> r =
                Db::schreib(db, sql(Insert), {DbBind::key(webo), DbBind::key(uebungId), plan.neuePosition});
            !r) {
            *f = grund(r.fehler().sqlError());
            return Status::Fehler;
        }
        *neuePosition = plan.neuePosition;
        return Status::Ok;
    }, fehler);
}

namespace {
Status schreib(QSqlDatabase db, const char *text, const QVariantList &parameter, QString *fehler)
{
    if (const DbErgebnis<int> r = Db::schreib(db, sql(text), parameter); !r) {
        *fehler = grund(r.fehler().sqlError());
        return Status::Fehler;
    }
    return Status::Ok;
}

Status positionenStatus(QSqlDatabase db, const QList<Zeile> &zeilen, const Plan &plan, QString *fehler)
{
    return positionenSchreiben(db, zeilen, plan.aenderungen, fehler) ? Status::Ok : Status::Fehler;
}
}

DbFehler OeffneVorhanden(VarnoListe *liste, QSqlDatabase db, const QString &webo)
{
    return OeffneListe(liste, db, sql(Vorhanden), {DbBind::key(webo)});
}

DbFehler OeffneKatalog(VarnoListe *liste, QSqlDatabase db, int sprache, const QString &sortierung,
                       const QString &datum, const QString &disziId, const QString &filter)
{
    // Date, discipline and filter travel as parameters; the sort column comes
    // from a fixed list.
    return OeffneListe(liste, db, katalogSql(sprache, sortierung),
                       {DbBind::date(datum), DbBind::date(datum), DbBind::key(disziId),
                        QStringLiteral("%") + filter + QStringLiteral("%")});
}

DbErgebnis<QString> Sprache(QSqlDatabase db)
{
    const DbErgebnis<DbZeilen> r = Db::lies(db, sql(Optionen));
    if (!r)
        return r.fehler();
    return r.wert().isEmpty() ? QString() : r.wert().wert(0, QStringLiteral("SPRACHE")).toString().trimmed();
}

DbErgebnis<Bogen> Wertungsbogen(QSqlDatabase db, const QString &webo)
{
    const DbErgebnis<DbZeilen> r = Db::lies(db, sql(BogenSql), {DbBind::key(webo)});
    if (!r)
        return r.fehler();
    if (r.wert().isEmpty())
        return Bogen{};
    return Bogen{true, DbBind::dateText(r.wert().wert(0, QStringLiteral("JAHR"))),
                 DbBind::keyText(r.wert().wert(0, QStringLiteral("DISZI_ID")))};
}

DbErgebnis<QPair<QString, QString>> Reglement(QSqlDatabase db, const QString &datum)
{
    const DbErgebnis<DbZeilen> r = Db::lies(db, sql(Meldeversion), {DbBind::date(datum), DbBind::date(datum)});
    if (!r)
        return r.fehler();
    if (r.wert().isEmpty())
        return QPair<QString, QString>();
    return QPair<QString, QString>(DbBind::dateText(r.wert().wert(0, 0)), DbBind::dateText(r.wert().wert(0, 1)));
}

DbErgebnis<Disziplin> Hoechstzahl(QSqlDatabase db, const QString &disziId)
{
    const DbErgebnis<DbZeilen> r = Db::lies(db, sql(DisziplinSql), {DbBind::key(disziId)});
    if (!r)
        return r.fehler();
    if (r.wert().isEmpty())
        return Disziplin{};
    return Disziplin{r.wert().wert(0, QStringLiteral("UEBZAHL")).toInt(),
                     DbBind::keyText(r.wert().wert(0, QStringLiteral("DISZI_ID")))};
}

// The plan is stored before the delete, so the caller has it even when a write fails.
Status loeschen(QSqlDatabase db, const QString &webo, const QString &id, Plan *plan, QString *fehler)
{
    return gesperrt(db, webo, [&](const QList<Zeile> &zeilen, QString *f) {
        const int i = index(zeilen, id);
        if (i < 0)
            return Status::Ok; // already gone
        *plan = loeschen(positionen(zeilen), i);
        if (schreib(db, Delete, {DbBind::key(id)}, f) != Status::Ok)
            return Status::Fehler;
        return positionenStatus(db, zeilen, *plan, f);
    }, fehler);
}

Status aendern(QSqlDatabase db, const QString &webo, const QString &id, const QString &uebungId, QString *fehler)
{
    return gesperrt(db, webo, [&](const QList<Zeile> &zeilen, QString *f) {
        // An id that is not a row of this sheet is refused as missing.
        if (index(zeilen, id) < 0)
            return Status::Fehlt;
        return schreib(db, Update, {DbBind::key(uebungId), DbBind::key(id)}, f);
    }, fehler);
}

Status verschieben(QSqlDatabase db, const QString &webo, const QString &id, bool hoch, Plan *jetzt, QString *fehler)
{
    return gesperrt(db, webo, [&](const QList<Zeile> &zeilen, QString *f) {
        const int i = index(zeilen, id);
        const QList<int> pos = positionen(zeilen);
        *jetzt = hoch ? Uebungsliste::hoch(pos, i) : runter(pos, i);
        return positionenStatus(db, zeilen, *jetzt, f);
    }, fehler);
}

Status nummerieren(QSqlDatabase db, const QString &webo, QString *fehler)
{
    return gesperrt(db, webo, [&](const QList<Zeile> &zeilen, QString *f) {
        return positionenStatus(db, zeilen, neuNummerieren(positionen(zeilen)), f);
    }, fehler);
}

Status alleLoeschen(QSqlDatabase db, const QString &webo, QString *fehler)
{
    // The lock is taken even though the rows are not used, so the delete cannot overlap another
    // command on the sheet.
    return gesperrt(db, webo, [&](const QList<Zeile> &, QString *f) {
        return schreib(db, DeleteBogen, {DbBind::key(webo)}, f);
    }, fehler);
}

Status aufgestelltSpeichern(QSqlDatabase db, const QString &webo, bool mitPruefsumme, QString *fehler)
{
    // The total is computed from the rows read under the lock, so it matches the list being
    // committed.
    return gesperrt(db, webo, [&](const QList<Zeile> &zeilen, QString *f) {
        return aufgestelltSchreiben(db, webo, zeilen, mitPruefsumme, f) ? Status::Ok : Status::Fehler;
    }, fehler);
}
}
