/*
 * Reads and writes rows of the wertungsbogen table and their linked exercises, persons, image and
 * music. The read helpers run fixed SQL with bound parameters and return a DbErgebnis that carries
 * either a value or a DbFehler. Einfuegen and Aendern each run inside a TransactionGuard and
 * commit only after every step has succeeded; any early return skips the commit. Their result is
 * an Ausgang whose art is Gespeichert, Konflikt, Fehler or Ungewiss.
 */
#include "bogendaten.h"

#include "core/datenliste.h"
#include "platform/dbbind.h"
#include "platform/dberror.h"
#include "platform/transaction.h"

#include <QFile>

namespace Bogendaten {

namespace {
const char *const Disziplinen = "select * from disziplin order by text;";
const char *const Musikstart = "select * from musikzeichen order by musikstart;";
// Returns one sheet's exercises through Webo_Uebung, in the order of Reihenfolge.
const char *const Uebungen =
    "select Uebung.Nr,Uebung.Deutsch,Uebung.Englisch,           Uebung.Franzoesisch,Uebung.Punkte,"
    "           Webo_Uebung.Webo_Id,Webo_Uebung.Uebung_Id,           Webo_Uebung.Reihenfolge,Webo_Uebung_Id "
    "from Webo_Uebung,Uebung where Webo_Uebung.Webo_Id= ? and Webo_Uebung.Uebung_Id=Uebung.Uebung_Id "
    "order by Webo_Uebung.Reihenfolge;";
const char *const BogenLesen = "select * from wertungsbogen where webo_id=?";
const char *const Name = "select webo_id from wertungsbogen where weboname=?";
const char *const Neuester = "select max(webo_id) from wertungsbogen where weboname=?";
// Neuer finds linked exercises whose Gueltigvon lies after the given date; Abgelaufen finds those
// whose Gueltigbis is on or before it. Callers only ask whether any row exists.
const char *const Neuer = "select nr,deutsch from Webo_Uebung,uebung where Webo_Uebung.Webo_Id= ? and "
                          "webo_uebung.Uebung_id=Uebung.Uebung_Id and Cast(Uebung.Gueltigvon as Date)>?;";
const char *const Abgelaufen = "select nr,deutsch from Webo_Uebung,uebung where Webo_Uebung.Webo_Id= ? and "
                               "webo_uebung.Uebung_id=Uebung.Uebung_Id and Uebung.Gueltigbis<=?;";
const char *const Sportler = "select count(*) from webo_person where webo_id=?";
const char *const UebungZahl = "select count(*) from Webo_Uebung where Webo_Uebung.Webo_Id= ?";
const char *const BogenZahl = "select count(*) from wertungsbogen where webo_id=?";
const char *const Insert =
    "insert into wertungsbogen (weboname,diszi_id,geschlecht,aktuell,jahr,meldename,mannschaft,Aufgestellt,Bestl,"
    "Datum,Ort,Musiktitel,Musikzeichen_Id,Sportgemeinschaft,email,istsportgemeinschaft,anmeldung,bezirk,"
    "vereinsportgemeinschaft) values (:Webo,:Disziplin,:Geschlecht,:Aktuell,:Jahr,:Meldename,:Mannschaft,"
    ":Aufgestellt,:Bestl,:Datum,:Ort,:Musiktitel,:Musikzeichen,:Sportgemeinschaft,:email,:IstSportgemeinschaft,"
    ":Anmeldung,:Bezirk,:Vereinsportgemeinschaft) returning webo_id;";
const char *const KopieUebung = "insert into webo_uebung (webo_id,uebung_id,reihenfolge) values (?,?,?);";
// Copies person links in one statement: the first parameter is the new key, the second is the
// source sheet.
const char *const KopiePersonen = "insert into webo_person (webo_id,person_id,stamm) "
                                  "select ?, person_id, stamm from webo_person where webo_id=?";
const char *const UebungenLoeschen = "delete from webo_uebung where webo_id=?;";
// Sets aufgestellt to the text '0,00' and pruefsumme to NULL.
const char *const AufgestelltNull = "update wertungsbogen set aufgestellt='0,00', pruefsumme=null where webo_id=?";
const char *const BildSchreiben = "update wertungsbogen set bild = ? where webo_id=?;";
const char *const MusikSchreiben = "update wertungsbogen set   MUSIK = ? where   WEBO_ID = ?";
// This is only a prefix; zaehlen appends a condition built from column names and placeholders.
const char *const Zaehlen = "select count(*) from wertungsbogen where ";

using Db::sql;

// Gives true when the query returns at least one row. A query error is passed on.
DbErgebnis<bool> gibtEs(QSqlDatabase db, const char *text, const QVariantList &parameter)
{
    const DbErgebnis<DbZeilen> r = Db::lies(db, sql(text), parameter);
    if (!r)
        return r.fehler();
    return !r.wert().isEmpty();
}

// Returns the first column of the first row as an int, or 0 when there is no row. It serves the
// count(*) queries that take one key parameter.
DbErgebnis<int> zahl(QSqlDatabase db, const char *text, const QString &webo)
{
    const DbErgebnis<DbZeilen> r = Db::lies(db, sql(text), {DbBind::key(webo)});
    if (!r)
        return r.fehler();
    return r.wert().isEmpty() ? 0 : r.wert().wert(0, 0).toInt();
}
}

DbFehler OeffneDisziplinen(VarnoListe *liste, QSqlDatabase db)
{
    return OeffneListe(liste, db, sql(Disziplinen));
}

DbFehler OeffneMusikstart(VarnoListe *liste, QSqlDatabase db)
{
    return OeffneListe(liste, db, sql(Musikstart));
}

DbFehler OeffneUebungen(VarnoListe *liste, QSqlDatabase db, const QString &webo)
{
    return OeffneListe(liste, db, sql(Uebungen), {DbBind::key(webo)});
}

DbErgebnis<DbZeilen> Bogen(QSqlDatabase db, const QString &webo)
{
    return Db::lies(db, sql(BogenLesen), {DbBind::key(webo)});
}

DbErgebnis<bool> NameVorhanden(QSqlDatabase db, const QString &name)
{
    return gibtEs(db, Name, {name});
}

// Gives an empty string when no sheet has the name, because max over no rows yields NULL.
DbErgebnis<QString> NeuesterBogen(QSqlDatabase db, const QString &name)
{
    const DbErgebnis<DbZeilen> r = Db::lies(db, sql(Neuester), {name});
    if (!r)
        return r.fehler();
    return r.wert().isEmpty() ? QString() : r.wert().wert(0, 0).toString().trimmed();
}

DbErgebnis<bool> UebungenNeuer(QSqlDatabase db, const QString &webo, const QDate &jahr)
{
    return gibtEs(db, Neuer, {DbBind::key(webo), DbBind::date(jahr)});
}

DbErgebnis<bool> UebungenAbgelaufen(QSqlDatabase db, const QString &webo, const QDate &jahr)
{
    return gibtEs(db, Abgelaufen, {DbBind::key(webo), DbBind::date(jahr)});
}

DbErgebnis<int> ZahlSportler(QSqlDatabase db, const QString &webo)
{
    return zahl(db, Sportler, webo);
}

DbErgebnis<int> ZahlUebungen(QSqlDatabase db, const QString &webo)
{
    return zahl(db, UebungZahl, webo);
}

DbErgebnis<int> ZahlBogen(QSqlDatabase db, const QString &webo)
{
    return zahl(db, BogenZahl, webo);
}

namespace {
Ausgang fehler(const QString &grund)
{
    Ausgang a;
    a.art = Ausgang::Fehler;
    a.grund = grund;
    return a;
}

// Within the save's transaction: NULL and the new bytes are never committed apart.
bool medienSchreiben(QSqlDatabase db, const QString &webo, const Medien &m, QString *grund)
{
    // When m.bild is set, empty bildDaten writes NULL and otherwise the bytes are written.
    if (m.bild) {
        const auto r = Db::schreib(db, sql(BildSchreiben),
                                   {m.bildDaten.isEmpty() ? DbBind::nullOf(QMetaType::QByteArray) : QVariant(m.bildDaten),
                                    DbBind::key(webo)});
        if (!r) {
            *grund = r.fehler().text();
            return false;
        }
    }
    // A missing music file writes NULL. A file that exists but cannot be opened stops with its
    // error before anything is written.
    if (m.musik) {
        QByteArray musik;
        QFile f(m.musikDatei);
        const bool vorhanden = f.exists();
        if (vorhanden) {
            if (!f.open(QIODevice::ReadOnly)) {
                *grund = m.musikDatei + QStringLiteral(": ") + f.errorString();
                return false;
            }
            musik = f.readAll();
        }
        const auto r = Db::schreib(db, sql(MusikSchreiben),
                                   {vorhanden ? QVariant(musik) : DbBind::nullOf(QMetaType::QByteArray), DbBind::key(webo)});
        if (!r) {
            *grund = r.fehler().text();
            return false;
        }
    }
    return true;
}

// A commit that failed: lost on the line (the outcome is unknown) or refused.
Ausgang commitFehler(QSqlDatabase db)
{
    // A lost connection gives Ungewiss with no reason text, only a log entry, because the commit
    // may have taken effect. Every other failure becomes Fehler with the database's text.
    if (DbError::kindOf(db.lastError(), db) == DbError::Kind::ConnectionLost) {
        DbError::log(db.lastError().text());
        Ausgang a;
        a.art = Ausgang::Ungewiss;
        return a;
    }
    return fehler(DbError::text(db.lastError(), db));
}

// A count query that returns no row is reported as a connection error.
DbErgebnis<int> zaehlen(QSqlDatabase db, const QString &bedingung, const QVariantList &parameter)
{
    const DbErgebnis<DbZeilen> r = Db::lies(db, sql(Zaehlen) + bedingung, parameter);
    if (!r)
        return r.fehler();
    if (r.wert().isEmpty())
        return DbFehler::ausVerbindung(db);
    return r.wert().wert(0, 0).toInt();
}
}

// The new key comes from the insert's returning clause, and werte supplies the named placeholders.
// With kopie, exercises are written in kopie->uebungen order with their Reihenfolge, and person
// links are copied from kopie->quelle. Any failed step returns Fehler without a commit.
Ausgang Einfuegen(QSqlDatabase db, const QVariantMap &werte, const Medien &medien, const Kopie *kopie)
{
    TransactionGuard tr(db);
    QString neu;
    {
        DbAnweisung ins(db, sql(Insert));
        const DbErgebnis<DbZeilen> r = ins.lies(werte);
        if (!r)
            return fehler(r.fehler().text());
        // The key of this insert: another user may save a sheet of the same name.
        if (r.wert().isEmpty())
            return fehler(QStringLiteral("Der neue Starter hat keinen Schlüssel erhalten."));
        neu = DbBind::keyText(r.wert().wert(0, 0));
    }
    QString grund;
    if (!medienSchreiben(db, neu, medien, &grund))
        return fehler(grund);
    if (kopie) {
        // One prepared statement is reused for every exercise row.
        DbAnweisung u(db, sql(KopieUebung));
        for (const auto &[uebung, reihenfolge] : kopie->uebungen) {
            const auto r = u.schreib(QVariantList{DbBind::key(neu), uebung, reihenfolge});
            if (!r)
                return fehler(r.fehler().text());
        }
        const auto p = Db::schreib(db, sql(KopiePersonen), {DbBind::key(neu), DbBind::key(kopie->quelle)});
        if (!p)
            return fehler(p.fehler().text());
    }
    // The copy appears whole or not at all.
    if (!tr.commit())
        return commitFehler(db);
    Ausgang a;
    a.art = Ausgang::Gespeichert;
    a.webo = neu;
    return a;
}

// Each column in spalten is both set and compared with its old value using "is not distinct from",
// so NULL matches NULL. The parameters follow the SQL order: new values, then the key, then old
// values, so werte and alt must line up with spalten. For example, spalten {Ort}, werte {"B"} and
// alt {"A"} give "set Ort=? where webo_id=? and Ort is not distinct from ?" with ("B", key, "A").
Ausgang Aendern(QSqlDatabase db, const QString &webo, const Aenderung &aenderung, bool uebungenLoeschen,
                const Medien &medien)
{
    QStringList setzen, bedingung;
    for (const QString &c : aenderung.spalten) {
        setzen << c + QStringLiteral("=?");
        bedingung << c + QStringLiteral(" is not distinct from ?");
    }
    TransactionGuard tr(db);
    QVariantList p = aenderung.werte;
    p << DbBind::key(webo);
    p += aenderung.alt;
    // With nothing to write the row is still locked, so a deleted sheet is noticed.
    const DbErgebnis<int> upd =
        Db::schreib(db,
                    QStringLiteral("update wertungsbogen set ")
                        + (setzen.isEmpty() ? QStringLiteral("webo_id=webo_id") : setzen.join(QLatin1Char(',')))
                        + QStringLiteral(" where webo_id=?")
                        + (bedingung.isEmpty() ? QString() : QStringLiteral(" and ") + bedingung.join(QStringLiteral(" and "))),
                    p);
    // A row another user still holds is refused with its reason: nothing is
    // written, and the next OK finds out whether it was changed meanwhile.
    const bool konflikt = upd && upd.wert() < 1;
    // The write reports the affected rows. Zero means the row is gone or a compared column no
    // longer holds its old value.
    if (konflikt) {
        tr.rollback();
        Ausgang a;
        a.art = Ausgang::Konflikt;
        return a;
    }
    if (!upd)
        return fehler(DbError::text(upd.fehler().sqlError(), db));
    // Deleting the exercises also resets aufgestellt and pruefsumme in the same transaction.
    if (uebungenLoeschen) {
        const auto del = Db::schreib(db, sql(UebungenLoeschen), {DbBind::key(webo)});
        if (!del)
            return fehler(del.fehler().text());
        const auto reset = Db::schreib(db, sql(AufgestelltNull), {DbBind::key(webo)});
        if (!reset)
            return fehler(reset.fehler().text());
    }
    QString grund;
    if (!medienSchreiben(db, webo, medien, &grund))
        return fehler(grund);
    if (!tr.commit())
        return commitFehler(db);
    Ausgang a;
    a.art = Ausgang::Gespeichert;
    a.webo = webo;
    return a;
}

// Counts the rows with key webo whose listed columns equal vergleich, with NULL matching NULL.
// vergleich must follow the order of spalten, and 0 means changed or gone.
DbErgebnis<int> ZeilenWie(QSqlDatabase db, const QString &webo, const QStringList &spalten,
                          const QVariantList &vergleich)
{
    QStringList b;
    for (const QString &s : spalten)
        b << s + QStringLiteral(" is not distinct from ?");
    QVariantList p{DbBind::key(webo)};
    p += vergleich;
    return zaehlen(db,
                   QStringLiteral("webo_id=?")
                       + (b.isEmpty() ? QString() : QStringLiteral(" and ") + b.join(QStringLiteral(" and "))),
                   p);
}

// Counts the sheets with exactly this weboname.
DbErgebnis<int> ZeilenMitName(QSqlDatabase db, const QString &name)
{
    return zaehlen(db, QStringLiteral("weboname=?"), {name});
}
}
