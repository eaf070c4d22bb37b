/*
 * Wraps each SQL statement the main window needs in a small function over Db::lies,
 * Db::schreibDabei or Db::schreibAllein, and turns the result rows into the one value, record,
 * byte array or count the caller wants. Reads return a DbErgebnis that holds either the value or
 * the DbFehler of Db::lies, passed on unchanged; writes return the DbFehler itself. Most reads
 * answer an empty result with an empty value or 0 rather than an error, so a caller tells "nothing
 * stored" from "failed" only by the error. Every statement text goes through Db::sql before it
 * runs.
 */
#include "hauptdaten.h"

#include "core/datenliste.h"
#include "core/varnodatmodib.h"
#include "platform/dbbind.h"
#include "platform/transaction.h"

#include <QSqlField>

namespace Hauptdaten {

namespace {
// Uses the named placeholder :Name, which Uebungsversion binds through a QVariantMap; the other
// statements take positional ? parameters.
const char *const SqlUebungsversion = "select Nummer,Version,Name from Verein where name=:Name;";
const char *const SqlSoftwareversion = "select * from softwareversion where application='varno';";
// Rewrites the single varno row of softwareversion in place; when that row does not exist, the
// update changes nothing and is not an error.
const char *const SqlProgrammstart = "update softwareversion set version=?, datum=?, zeit=? where application='varno';";
const char *const SqlDiszi = "select * from disziplin order by text;";
const char *const SqlOptionen = "select * from optionen;";
const char *const SqlSpracheAendern = "update optionen set sprache=? where optionen_id=?;";
const char *const SqlSpracheNeu = "insert into optionen (sprache) values (?);";
// Rows with aktuell '1' always match; the bound value adds a second set, so "1" gives current
// sheets only and "0" gives every sheet whose aktuell is '0' or '1'.
const char *const SqlWeboAuswahl =
    "select webo_id,weboname from wertungsbogen where (aktuell='1') or (aktuell=?) order by weboname;";
// Only a column list: WeboZeile wraps it in select ... from wertungsbogen. The iif turns the musik
// blob into the flag HATMUSIK (1 when stored, 0 when null), so the row carries no music bytes.
const char *const SqlWeboSpalten =
    "webo_id,weboname,diszi_id,bestl,ort,geprueft,geschlecht, aufgestellt,meldename,diszineu,"
    "jahr,aktuell,jahrneu,mannschaft, bemerkung,datum,musikzeichen_id,musiktitel,"
    "iif(musik is null,0,1) as hatmusik,"
    "sportgemeinschaft, email";
// Joins webo_person to person and keeps one sheet's rows marked stamm='ja'; ZahlStammsportler uses
// only how many there are.
const char *const SqlStammsportler =
    "select webo_id,webo_person.person_id,splizenz,name,vorname,gebdat,vollname2,stamm from "
    "webo_person,person where webo_person.stamm='ja' and webo_id=? and "
    "webo_person.person_id=person.person_id order by name;";
// The join keeps a row of allgemein only when its verband matches an lv row, so an unknown
// federation counts as 0.
const char *const SqlVerband = "select * from lv,allgemein where allgemein.verband=lv.lv_id;";
// 'is distinct from' also picks up rows whose geprueft is null, which a plain <> '0' would pass
// over.
const char *const SqlGeprueftZurueck = "update wertungsbogen set geprueft='0' where geprueft is distinct from '0';";
const char *const SqlDisziplin = "select * from disziplin where diszi_id=?;";
const char *const SqlSportlerLoeschen = "delete from webo_person where webo_id=? and person_id=?;";
const char *const SqlMusik = "select musik from wertungsbogen where webo_id=?;";
// Matches gueltigbis exactly; it is not an upper bound.
const char *const SqlUebungenBis = "select nr,deutsch,punkte from uebung where gueltigbis=? order by nr;";

using Db::sql;

// Runs a read and returns only the number of rows it delivered; an error of Db::lies is passed on
// as it came.
DbErgebnis<int> zeilen(QSqlDatabase db, const char *text, const QVariantList &parameter = {})
{
    const DbErgebnis<DbZeilen> r = Db::lies(db, sql(text), parameter);
    if (!r)
        return r.fehler();
    return r.wert().size();
}
}

// Binds the name UEBUNGSVERSION and returns column 0 of the first matching row, which is Nummer in
// the select list; no row gives an empty string.
DbErgebnis<QString> Uebungsversion(QSqlDatabase db)
{
    const DbErgebnis<DbZeilen> r =
        Db::lies(db, sql(SqlUebungsversion), QVariantMap{{QStringLiteral("Name"), QStringLiteral("UEBUNGSVERSION")}});
    if (!r)
        return r.fehler();
    return r.wert().isEmpty() ? QString() : r.wert().wert(0, 0).toString();
}

// Reads the whole varno row and picks DATENBANK by column name, trimmed of spaces; no row gives an
// empty string, which the version gate in DatenbankOeffnen never accepts.
DbErgebnis<QString> DatenbankVersion(QSqlDatabase db)
{
    const DbErgebnis<DbZeilen> r = Db::lies(db, sql(SqlSoftwareversion));
    if (!r)
        return r.fehler();
    return r.wert().isEmpty() ? QString() : r.wert().wert(0, QStringLiteral("DATENBANK")).toString().trimmed();
}

// Called by DatenbankOeffnen with the full file version, a date bound through DbBind::date and the
// time as hh:mm text.
DbFehler SchreibeProgrammstart(QSqlDatabase db, const QString &version, const QVariant &datum, const QString &zeit)
{
    // At start-up in the start-up's transaction (with the version gate and
    // the lists); alone in one of its own.
    return Db::schreibDabei(db, sql(SqlProgrammstart), {version, datum, zeit});
}

DbFehler OeffneDisziplinen(VarnoListe *liste, QSqlDatabase db)
{
    return OeffneListe(liste, db, sql(SqlDiszi));
}

DbFehler OeffneOptionen(VarnoListe *liste, QSqlDatabase db)
{
    return OeffneListe(liste, db, sql(SqlOptionen));
}

// Always writes the text "0". A null key inserts a new options row with only sprache given; any
// other key updates the row with that key, which changes nothing when no such row exists.
DbFehler SetzeSprache(QSqlDatabase db, const QVariant &optionenId)
{
    if (optionenId.isNull())
        return Db::schreibAllein(db, sql(SqlSpracheNeu), {QStringLiteral("0")});
    return Db::schreibAllein(db, sql(SqlSpracheAendern), {QStringLiteral("0"), optionenId});
}

// The filter text is the single ? of SqlWeboAuswahl.
DbFehler OeffneWeboAuswahl(VarnoListe *liste, QSqlDatabase db, const QString &aktuell)
{
    return OeffneListe(liste, db, sql(SqlWeboAuswahl), {aktuell});
}

// Builds the statement from the column list, reads the sheet with that key and copies the first
// row into a QSqlRecord: one QSqlField per column, named as the result reports it and typed by its
// value. No row gives an empty record; an error is passed on.
DbErgebnis<QSqlRecord> WeboZeile(QSqlDatabase db, const QVariant &webo)
{
    const DbErgebnis<DbZeilen> r =
        Db::lies(db, QStringLiteral("select ") + sql(SqlWeboSpalten) + QStringLiteral(" from wertungsbogen where webo_id=?"),
                 {webo});
    if (!r)
        return r.fehler();
    QSqlRecord satz;
    if (r.wert().isEmpty())
        return satz;
    const DbZeilen &z = r.wert();
    for (int c = 0; c < z.spalten.size(); ++c) {
        const QVariant v = z.wert(0, c);
        QSqlField feld(z.spalten.at(c), v.metaType());
        feld.setValue(v);
        satz.append(feld);
    }
    return satz;
}

// The sheet key is bound through DbBind::key; the count is 0 when the sheet has no regular
// athletes.
DbErgebnis<int> ZahlStammsportler(QSqlDatabase db, const QString &webo)
{
    return zeilen(db, SqlStammsportler, {DbBind::key(webo)});
}

DbErgebnis<int> ZahlVerbaende(QSqlDatabase db)
{
    return zeilen(db, SqlVerband);
}

DbFehler GeprueftZuruecksetzen(QSqlDatabase db)
{
    return Db::schreibAllein(db, sql(SqlGeprueftZurueck), {});
}

// Reads the discipline row and parses SPORTLERZAHL as trimmed text: " 12 " gives 12. A missing row
// or a null field gives 0, and text that is no number also gives 0, as QString::toInt returns 0
// then.
DbErgebnis<int> Sportlerzahl(QSqlDatabase db, const QString &diszi)
{
    const DbErgebnis<DbZeilen> r = Db::lies(db, sql(SqlDisziplin), {DbBind::key(diszi)});
    if (!r)
        return r.fehler();
    if (r.wert().isEmpty())
        return 0;
    const QVariant n = r.wert().wert(0, QStringLiteral("SPORTLERZAHL"));
    return n.isNull() ? 0 : n.toString().trimmed().toInt();
}

// Deletes only the link row in webo_person; the person row itself stays.
DbFehler SportlerEntfernen(QSqlDatabase db, const QString &webo, const QString &person)
{
    return Db::schreibAllein(db, sql(SqlSportlerLoeschen), {DbBind::key(webo), DbBind::key(person)});
}

// Fetches the blob on its own, as WeboZeile leaves it out; a missing row and a null field both
// give an empty QByteArray.
DbErgebnis<QByteArray> Musik(QSqlDatabase db, const QVariant &webo)
{
    const DbErgebnis<DbZeilen> r = Db::lies(db, sql(SqlMusik), {webo});
    if (!r)
        return r.fehler();
    return r.wert().isEmpty() ? QByteArray() : r.wert().wert(0, 0).toByteArray();
}

// The rows come back as Db::lies delivers them, ordered by nr; the end date is bound through
// DbBind::date.
DbErgebnis<DbZeilen> UebungenBis(QSqlDatabase db, const QDate &gueltigbis)
{
    return Db::lies(db, sql(SqlUebungenBis), {DbBind::date(gueltigbis)});
}
}
