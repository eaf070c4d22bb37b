/*
 * Reads and writes the training rows (webo_training) of a score sheet and opens the lists the
 * training forms show. Readers fill a VarnoListe or return rows. einfuegen, verschieben and
 * uebernehmen depend on row positions, so they run through gesperrt. It opens a transaction, locks
 * the sheet's wertungsbogen row with a no-op update, reads the rows and hands them to the work
 * before committing. aendern and loeschen touch one row by id outside that lock. Positions live in
 * reihenfolge, with the row id breaking ties.
 */
#include "trainingsliste.h"

#include "core/datenliste.h"
#include "platform/dbbind.h"
#include "platform/transaction.h"

#include <QVariant>
#include <functional>

namespace Trainingsliste {

namespace {
const char *const TrainingListe =
    "select reihenfolge,nr,text,punkte,prioritaet,versuche,webo_id, webo_training_id,typ from webo_training "
    "where webo_training.webo_id=? order by reihenfolge;";
const char *const Meldeversion = "select version, gueltigvon,gueltigbis from meldeversion where "
                                 "cast(gueltigvon as date)<=? and cast(gueltigbis as date)>=?;";
const char *const Uebziffer = "select disziplin.uebziffer from wertungsbogen join disziplin on "
                              "disziplin.diszi_id=wertungsbogen.diszi_id where wertungsbogen.webo_id=?;";
const char *const Katalog = "select * from uebung where uebziffer=? and uebung.gueltigvon<=? and "
                            "uebung.gueltigbis>=? order by nr;";
const char *const Zusatzuebungen = "select * from zusatzuebung order by text;";
const char *const AndereBoegen = "select webo_id,weboname from wertungsbogen where ((aktuell='1') or "
                                 "(aktuell = ? )) and (webo_id<>?) order by weboname;";
// The id tie-break gives rows that share a position a fixed order.
const char *const Zeilen = "select webo_training_id, reihenfolge, nr from webo_training where webo_id=? "
                           "order by reihenfolge, webo_training_id";
const char *const Position = "update webo_training set REIHENFOLGE = ? where WEBO_TRAINING_ID = ?";
const char *const Insert = "insert into webo_training (webo_id,nr,text,punkte,prioritaet,versuche,reihenfolge,typ) "
                           "values(?,?,?,?,?,?,?,?) returning webo_training_id;";
const char *const Update = "update webo_training set nr=?, text=?, punkte=?, prioritaet=?, versuche=? "
                           "where webo_training_id=?;";
const char *const Delete = "delete from webo_training where WEBO_TRAINING_ID = ?";
const char *const DeleteBogen = "delete from webo_training where webo_id=?;";
// The target id is cast to integer so the bound value fits the column. Copies keep the source's
// positions.
const char *const Kopie =
    "insert into webo_training (REIHENFOLGE, PRIORITAET, NR, TEXT, PUNKTE, TYP, VERSUCHE, WEBO_ID) "
    "select REIHENFOLGE, PRIORITAET, NR, TEXT, PUNKTE, TYP, VERSUCHE, cast(? as integer) from webo_training "
    "where webo_id=? order by reihenfolge, webo_training_id;";
// Writers of one sheet's rows wait for each other at its row.
const char *const Sperre = "update wertungsbogen set webo_id=webo_id where webo_id=?";

using Db::sql;

// This always returns false, so callers can return its result directly.
bool fehlerVon(const DbFehler &f, QString *fehler)
{
    if (fehler)
        *fehler = f.text();
    return false;
}

// The columns are taken in the order of Zeilen: 0 is the id, 1 the position, 2 the number.
DbErgebnis<QList<Zeile>> liesZeilen(QSqlDatabase db, const QString &webo)
{
    const DbErgebnis<DbZeilen> r = Db::lies(db, sql(Zeilen), {DbBind::key(webo)});
    if (!r)
        return r.fehler();
    QList<Zeile> liste;
    for (int i = 0; i < r.wert().size(); ++i)
        liste.append({DbBind::keyText(r.wert().wert(i, 0)), r.wert().wert(i, 1).toInt(), r.wert().wert(i, 2).toString()});
    return liste;
}

// Runs the work on the sheet's rows in one transaction that holds the sheet's
// lock; a writer that got there first has committed before the rows are read.
// A sheet another client holds is reported after the one wait of the
// transaction, never tried again. The work's false means nothing to do
// (rolled back, no error).
bool gesperrt(QSqlDatabase db, const QString &webo,
              const std::function<bool(const QList<Zeile> &, QString *)> &arbeit, QString *fehler)
{
    TransactionGuard tr(db);
    if (!tr.active())
        return fehlerVon(DbFehler::ausVerbindung(db), fehler);
    const DbErgebnis<int> sperre = Db::schreib(db, sql(Sperre), {DbBind::key(webo)});
    if (!sperre)
        return fehlerVon(sperre.fehler(), fehler);
    // An update that matched no row means the sheet no longer exists.
    if (sperre.wert() < 1) {
        if (fehler)
            *fehler = QStringLiteral("Der Wertungsbogen wurde inzwischen von einem anderen Benutzer gelöscht.");
        return false;
    }
    const DbErgebnis<QList<Zeile>> liste = liesZeilen(db, webo);
    if (!liste)
        return fehlerVon(liste.fehler(), fehler);
    // Clearing first lets a false from the work without text read as "nothing to do".
    if (fehler)
        fehler->clear();
    if (!arbeit(liste.wert(), fehler))
        return false;
    if (!tr.commit())
        return fehlerVon(DbFehler::ausVerbindung(db), fehler);
    return true;
}
}

DbFehler OeffneTraining(VarnoListe *liste, QSqlDatabase db, const QString &webo)
{
    return OeffneListe(liste, db, sql(TrainingListe), {DbBind::key(webo)});
}

DbFehler OeffneMeldeversion(VarnoListe *liste, QSqlDatabase db, const QString &datum)
{
    // One date binds both bounds, so only versions valid on that day are listed.
    const QVariant d = DbBind::date(datum);
    return OeffneListe(liste, db, sql(Meldeversion), {d, d});
}

DbErgebnis<QString> UebZiffer(QSqlDatabase db, const QString &webo)
{
    const DbErgebnis<DbZeilen> r = Db::lies(db, sql(Uebziffer), {DbBind::key(webo)});
    if (!r)
        return r.fehler();
    // A sheet without a row gives an empty text, not an error.
    return r.wert().isEmpty() ? QString() : r.wert().wert(0, 0).toString();
}

DbFehler OeffneKatalog(VarnoListe *liste, QSqlDatabase db, const QString &uebziffer, const QString &datum)
{
    const QVariant d = DbBind::date(datum);
    return OeffneListe(liste, db, sql(Katalog), {uebziffer, d, d});
}

DbFehler OeffneZusatzuebungen(VarnoListe *liste, QSqlDatabase db)
{
    return OeffneListe(liste, db, sql(Zusatzuebungen));
}

DbFehler OeffneAndereBoegen(VarnoListe *liste, QSqlDatabase db, const QString &aktuell, const QString &webo)
{
    return OeffneListe(liste, db, sql(AndereBoegen), {aktuell, DbBind::key(webo)});
}

// On an error the list is empty and only fehler tells it apart from a sheet without rows.
QList<Zeile> zeilen(QSqlDatabase db, const QString &webo, QString *fehler)
{
    const DbErgebnis<QList<Zeile>> r = liesZeilen(db, webo);
    if (!r) {
        fehlerVon(r.fehler(), fehler);
        return {};
    }
    return r.wert();
}

// With rows at 1, 2 and 5, zeile 1 gives 3, and an out-of-range zeile gives 6. An empty list gives
// 1.
int positionHinter(const QList<Zeile> &liste, int zeile)
{
    if (zeile < 0 || zeile >= liste.size())
        return liste.isEmpty() ? 1 : liste.last().reihenfolge + 1;
    return liste.at(zeile).reihenfolge + 1;
}

// Every row of the sheet is read, and the number is compared with each.
DbErgebnis<bool> nummerVorhanden(QSqlDatabase db, const QString &webo, const QString &nr)
{
    const DbErgebnis<QList<Zeile>> r = liesZeilen(db, webo);
    if (!r)
        return r.fehler();
    for (const Zeile &z : r.wert())
        if (z.nr == nr)
            return true;
    return false;
}

bool einfuegen(QSqlDatabase db, const QString &webo, int position, const Eintrag &e, Platz platz, QString *neueId,
               QString *fehler)
{
    return gesperrt(
        db, webo,
        [&](const QList<Zeile> &liste, QString *fehler) {
            // Only the first row already at the target position is looked for. If the position is
            // free, nothing moves.
            int ab = -1;
            for (int i = 0; i < liste.size(); ++i)
                if (liste.at(i).reihenfolge == position) {
                    ab = i;
                    break;
                }
            if (ab >= 0) {
                DbAnweisung setze(db, sql(Position));
                int naechste = position + 1;
                for (int i = ab; i < liste.size(); ++i) {
                    // For rows at 3, 4 and 7 and an insert at 3, UmEins gives 4, 5 and 8, keeping
                    // the gaps. Otherwise they are renumbered 4, 5 and 6.
                    const int neu = platz == Platz::UmEins ? liste.at(i).reihenfolge + 1 : naechste++;
                    if (const DbErgebnis<int> r = setze.schreib({neu, DbBind::key(liste.at(i).id)}); !r)
                        return fehlerVon(r.fehler(), fehler);
                }
            }
            DbAnweisung ins(db, sql(Insert));
            // The insert returns the new id, so it is run as a read.
            const DbErgebnis<DbZeilen> r =
                ins.lies({DbBind::key(webo), e.nr, e.text, e.punkte, e.prioritaet, e.versuche, position, e.typ});
            if (!r)
                return fehlerVon(r.fehler(), fehler);
            if (neueId)
                *neueId = DbBind::keyText(r.wert().wert(0, 0));
            return true;
        },
        fehler);
}

bool aendern(QSqlDatabase db, const QString &id, const Eintrag &e, QString *fehler)
{
    const DbErgebnis<int> r =
        Db::schreib(db, sql(Update), {e.nr, e.text, e.punkte, e.prioritaet, e.versuche, DbBind::key(id)});
    // Success means the statement ran. The number of changed rows is not checked.
    return r || fehlerVon(r.fehler(), fehler);
}

bool loeschen(QSqlDatabase db, const QString &id, QString *fehler)
{
    const DbErgebnis<int> r = Db::schreib(db, sql(Delete), {DbBind::key(id)});
    return r || fehlerVon(r.fehler(), fehler);
}

bool verschieben(QSqlDatabase db, const QString &webo, const QString &id, int richtung, QString *fehler)
{
    return gesperrt(
        db, webo,
        [&](const QList<Zeile> &liste, QString *fehler) {
            // Returning false for an unknown id or a move past either end rolls back without an
            // error.
            int sel = -1;
            for (int i = 0; i < liste.size(); ++i)
                if (liste.at(i).id == id)
                    sel = i;
            const int nachbar = sel + (richtung < 0 ? -1 : 1);
            if (sel < 0 || nachbar < 0 || nachbar >= liste.size())
                return false;
            // A row at position 1 or lower is not moved up.
            if (richtung < 0 && liste.at(sel).reihenfolge <= 1)
                return false;
            // The two rows trade their positions, so a gap between them cannot
            // put both on one position.
            DbAnweisung setze(db, sql(Position));
            // For example, if the row is at 3 and its neighbour at 5, the row gets 5 and the
            // neighbour 3.
            for (const auto &[von, nach] : {std::pair{sel, nachbar}, {nachbar, sel}})
                if (const DbErgebnis<int> r =
                        setze.schreib({liste.at(nach).reihenfolge, DbBind::key(liste.at(von).id)});
                    !r)
                    return fehlerVon(r.fehler(), fehler);
            return true;
        },
        fehler);
}

bool uebernehmen(QSqlDatabase db, const QString &ziel, const QString &quelle, QString *fehler)
{
    return gesperrt(
        db, ziel,
        [&](const QList<Zeile> &, QString *fehler) {
            // Every row of the target is removed first. An empty quelle leaves the sheet without
            // rows, and only the target is locked.
            if (const DbErgebnis<int> r = Db::schreib(db, sql(DeleteBogen), {DbBind::key(ziel)}); !r)
                return fehlerVon(r.fehler(), fehler);
            if (!quelle.isEmpty())
                if (const DbErgebnis<int> r = Db::schreib(db, sql(Kopie), {DbBind::key(ziel), DbBind::key(quelle)}); !r)
                    return fehlerVon(r.fehler(), fehler);
            return true;
        },
        fehler);
}
}
