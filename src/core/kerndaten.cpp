/*
 * Holds the SQL text of the core dialogs and wraps each statement in a small function that reads,
 * writes or fills a list. Reads go through Db::lies and return either the engine error or the
 * shaped value, and list fillers hand their text to OeffneListe. Writes that belong together open
 * a TransactionGuard and commit only after every step succeeded, so any early return skips the
 * commit. Single-value lookups share ersterWert.
 */
#include "kerndaten.h"

#include "core/datenliste.h"
#include "core/varnodatmodib.h"
#include "platform/transaction.h"

#include <QSqlError>
#include <QSqlQuery>

namespace Kerndaten {

namespace {
const char *const SqlVersionsdatei = "select versiondatei from optionen;";
const char *const SqlOptionen = "select * from optionen;";
// The cast gives an integer sort key, so versions come back in the numeric order of their ids (2
// before 10) rather than in text order.
const char *const SqlUpdateVersionen = "select version,cast(updateversion_id as integer) EingInt "
                                       "from updateversion order by EingInt;";
const char *const SqlUpdateVersionNeu = "insert into updateversion (version) values (?);";
const char *const SqlMeldetext = "select * from meldetext order by reihenfolge;";
const char *const SqlMeldetextLeeren = "delete from meldetext;";
// Named placeholders, bound from a map for each line in SpeichereOptionen.
const char *const SqlMeldetextNeu = "insert into meldetext(reihenfolge,text) values(:reihenfolge,:text);";
// The sixteen placeholders follow the field order of OptionenWerte, and SqlOptionenAendern has the
// same sixteen plus the key last, so one parameter list serves both.
const char *const SqlOptionenNeu = "insert into optionen(mailserver,mailport,mailuser,mailpassword,updatedatei,"
                                   "versiondatei,meldepfad,sprache,mailbrakel,einlesenadressdaten,"
                                   "einlesenwertungsbogen,schreibenadressdaten,updateinfo,mailtls,indirektsenden,"
                                   "indirektnummer) values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?);";
const char *const SqlOptionenAendern = "update optionen set mailserver=?,mailport=?,mailuser=?,mailpassword=?,"
                                       "updatedatei=?,versiondatei=?,meldepfad=?,sprache=?,mailbrakel=?,"
                                       "einlesenadressdaten=?,einlesenwertungsbogen=?,schreibenadressdaten=?,"
                                       "updateinfo=?,mailtls=?,indirektsenden=?,indirektnummer=? "
                                       "where optionen_id=?;";
const char *const SqlMailkennwort = "select mailpassword from optionen";
const char *const SqlSportlerVorhanden =
    "select webo_id,person.person_id,splizenz,name,vorname,gebdat,vollname2,stamm from "
    "webo_person,person where webo_id=? and webo_person.person_id=person.person_id order by name;";
const char *const SqlDisziplinen = "select * from disziplin order by text;";
const char *const SqlDisziSetzen = "update wertungsbogen set diszi_id=? where webo_id=?;";
const char *const SqlUebungenLoeschen = "delete from webo_uebung where webo_id=?;";
const char *const SqlEinstellung = "select name, einstellung from varnoeinstellungen where name=?;";
const char *const SqlEinstellungAendern = "update varnoeinstellungen set einstellung=? where name=?;";
const char *const SqlEinstellungNeu = "insert into varnoeinstellungen (name, einstellung) values (?, ?);";
const char *const SqlReportversion = "select nummer from reportversion where name=?;";
// The exercises and athletes of a sheet are removed first and the sheet row last.
const char *const SqlSheetLoeschen[] = {"delete from webo_uebung where webo_id=?;",
                                        "delete from webo_person where webo_id=?;",
                                        "delete from wertungsbogen where webo_id=?;"};
const char *const SqlServerMode = "select rdb$config_value from RDB$CONFIG where rdb$config_name='ServerMode';";
const char *const SqlEngineVersion = "SELECT rdb$get_context('SYSTEM', 'ENGINE_VERSION') Version from rdb$database;";
// Yields a positive count only when the primary-key index of the sheet table has zero or null
// statistics while the table has at least one row.
const char *const SqlStatistikUngerechnet =
    "select count(*) from rdb$indices where rdb$index_name = 'PK_WERTUNGSBOGEN' "
    "and coalesce(rdb$statistics, 0) = 0 and exists (select 1 from wertungsbogen);";
// Only active user indexes, by name; system indexes are left out.
const char *const SqlIndizes =
    "select trim(rdb$index_name) from rdb$indices where coalesce(rdb$system_flag, 0) = 0 "
    "and coalesce(rdb$index_inactive, 0) = 0 order by rdb$index_name;";

using Db::sql;

// The first column of the first row, trimmed; empty when there is no row.
DbErgebnis<QString> ersterWert(QSqlDatabase db, const char *text)
{
    const DbErgebnis<DbZeilen> r = Db::lies(db, sql(text));
    if (!r)
        return r.fehler();
    // A null first cell turns into an empty string through toString.
    return r.wert().isEmpty() ? QString() : r.wert().wert(0, 0).toString().trimmed();
}
}

DbErgebnis<QString> Versionsdatei(QSqlDatabase db)
{
    return ersterWert(db, SqlVersionsdatei);
}

DbFehler OeffneOptionen(VarnoListe *liste, QSqlDatabase db)
{
    return OeffneListe(liste, db, sql(SqlOptionen));
}

DbFehler OeffneUpdateVersionen(VarnoListe *liste, QSqlDatabase db)
{
    return OeffneListe(liste, db, sql(SqlUpdateVersionen));
}

DbFehler UpdateVersionEinfuegen(QSqlDatabase db, const QString &version)
{
    return Db::schreibAllein(db, sql(SqlUpdateVersionNeu), {version});
}

DbErgebnis<QStringList> Meldetext(QSqlDatabase db)
{
    const DbErgebnis<DbZeilen> r = Db::lies(db, sql(SqlMeldetext));
    if (!r)
        return r.fehler();
    // The column is looked up by name, since select * gives it no fixed position.
    const int spalte = r.wert().spalte(QStringLiteral("TEXT"));
    QStringList zeilen;
    for (int i = 0; i < r.wert().size(); ++i)
        zeilen << r.wert().wert(i, spalte).toString();
    return zeilen;
}

DbErgebnis<DbZeilen> Optionen(QSqlDatabase db)
{
    return Db::lies(db, sql(SqlOptionen));
}

DbFehler SpeichereOptionen(QSqlDatabase db, const QStringList &meldetext, const OptionenWerte &werte,
                           const QVariant &optionenId)
{
    // Deleting the mail text, inserting each line and writing the options run in one transaction,
    // and any failure returns before the commit.
    TransactionGuard tr(db);
    if (!tr.active())
        return DbFehler::ausVerbindung(db);
    if (const DbErgebnis<int> r = Db::schreib(db, sql(SqlMeldetextLeeren)); !r)
        return r.fehler();
    // The insert is prepared once and run for each line, and a failed preparation returns its
    // error before any line is written.
    DbAnweisung zeile(db, sql(SqlMeldetextNeu));
    if (zeile.vorbereitung().vorhanden())
        return zeile.vorbereitung();
    // Lines get order numbers from 1, so three lines are stored as 1, 2 and 3, and Meldetext reads
    // them back in that order.
    for (int i = 0; i < meldetext.size(); ++i) {
        const DbErgebnis<int> r = zeile.schreib(
            QVariantMap{{QStringLiteral("reihenfolge"), i + 1}, {QStringLiteral("text"), meldetext.at(i)}});
        if (!r)
            return r.fehler();
    }
    // A missing or null key selects the insert; any other value updates that row and is appended
    // as the seventeenth parameter.
    const bool neu = !optionenId.isValid() || optionenId.isNull();
    QVariantList parameter{werte.mailserver,   werte.mailport,   werte.mailuser,
                           werte.mailpassword, werte.updatedatei, werte.versiondatei,
                           werte.meldepfad,    werte.sprache,    werte.mailbrakel,
                           werte.einlesenadressdaten, werte.einlesenwertungsbogen, werte.schreibenadressdaten,
                           werte.updateinfo,   werte.mailtls,    werte.indirektsenden,
                           werte.indirektnummer};
    if (!neu)
        parameter << optionenId;
    // The statement is chosen by the same flag as the parameter count, so 16 values go to the
    // insert and 17 to the update.
    if (const DbErgebnis<int> r = Db::schreib(db, sql(neu ? SqlOptionenNeu : SqlOptionenAendern), parameter); !r)
        return r.fehler();
    if (!tr.commit())
        return DbFehler::ausVerbindung(db);
    return {};
}

DbErgebnis<std::optional<QString>> Mailkennwort(QSqlDatabase db)
{
    const DbErgebnis<DbZeilen> r = Db::lies(db, sql(SqlMailkennwort));
    if (!r)
        return r.fehler();
    if (r.wert().isEmpty())
        return std::optional<QString>();
    // A null password cell comes back as an empty string inside the optional, which differs from
    // having no options row.
    return std::optional<QString>(r.wert().wert(0, 0).toString());
}

DbFehler OeffneSportlerVorhanden(VarnoListe *liste, QSqlDatabase db, const QVariant &webo)
{
    return OeffneListe(liste, db, sql(SqlSportlerVorhanden), {webo});
}

DbFehler OeffneDisziplinen(VarnoListe *liste, QSqlDatabase db)
{
    return OeffneListe(liste, db, sql(SqlDisziplinen));
}

DbFehler DisziplinSetzen(QSqlDatabase db, const QString &diszi, const QVariant &webo)
{
    // The discipline comes first to match the set-before-where placeholder order.
    const DbErgebnis<int> r = Db::schreib(db, sql(SqlDisziSetzen), {diszi, webo});
    return r ? DbFehler() : r.fehler();
}

DbFehler UebungenLoeschen(QSqlDatabase db, const QVariant &webo)
{
    const DbErgebnis<int> r = Db::schreib(db, sql(SqlUebungenLoeschen), {webo});
    return r ? DbFehler() : r.fehler();
}

DbErgebnis<std::optional<QString>> Einstellung(QSqlDatabase db, const QString &name)
{
    const DbErgebnis<DbZeilen> r = Db::lies(db, sql(SqlEinstellung), {name});
    if (!r)
        return r.fehler();
    // The names are compared exactly: the database ignores trailing blanks.
    for (int i = 0; i < r.wert().size(); ++i)
        if (r.wert().wert(i, 0).toString() == name)
            return std::optional<QString>(r.wert().wert(i, 1).toString());
    // No exact match, or no row at all, gives an empty optional rather than an error.
    return std::optional<QString>();
}

DbFehler SetzeEinstellung(QSqlDatabase db, const QString &name, const QString &wert)
{
    TransactionGuard tr(db);
    if (!tr.active())
        return DbFehler::ausVerbindung(db);
    // The update runs first, and zero changed rows means the name is not stored yet, so the insert
    // follows in the same transaction.
    const DbErgebnis<int> r = Db::schreib(db, sql(SqlEinstellungAendern), {wert, name});
    if (!r)
        return r.fehler();
    if (r.wert() == 0)
        if (const DbErgebnis<int> neu = Db::schreib(db, sql(SqlEinstellungNeu), {name, wert}); !neu)
            return neu.fehler();
    if (!tr.commit())
        return DbFehler::ausVerbindung(db);
    return {};
}

DbErgebnis<std::optional<QString>> Reportversion(QSqlDatabase db, const QString &name)
{
    const DbErgebnis<DbZeilen> r = Db::lies(db, sql(SqlReportversion), {name});
    if (!r)
        return r.fehler();
    if (r.wert().isEmpty())
        return std::optional<QString>();
    return std::optional<QString>(r.wert().wert(0, 0).toString());
}

DbFehler SheetLoeschen(QSqlDatabase db, const QVariant &webo)
{
    // When a caller's transaction is already running, the guard is not active; the deletes then
    // run in that transaction and only the caller commits.
    TransactionGuard tr(db);
    const bool eigene = tr.active();
    for (const char *text : SqlSheetLoeschen)
        if (const DbErgebnis<int> r = Db::schreib(db, sql(text), {webo}); !r)
            return r.fehler();
    if (eigene && !tr.commit())
        return DbFehler::ausVerbindung(db);
    return {};
}

DbErgebnis<QString> ServerMode(QSqlDatabase db)
{
    return ersterWert(db, SqlServerMode);
}

DbErgebnis<QString> EngineVersion(QSqlDatabase db)
{
    return ersterWert(db, SqlEngineVersion);
}

DbErgebnis<bool> StatistikUngerechnet(QSqlDatabase db)
{
    const DbErgebnis<DbZeilen> r = Db::lies(db, sql(SqlStatistikUngerechnet));
    if (!r)
        return r.fehler();
    // No row and a count of zero both mean false.
    return !r.wert().isEmpty() && r.wert().wert(0, 0).toInt() > 0;
}

DbFehler BerechneStatistik(QSqlDatabase db)
{
    // Its commit is attempted only when the guard started a transaction, so a caller's transaction
    // is left open.
    TransactionGuard tr(db);
    const DbErgebnis<DbZeilen> indizes = Db::lies(db, sql(SqlIndizes));
    if (!indizes)
        return indizes.fehler();
    for (int i = 0; i < indizes.wert().size(); ++i) {
        // The name comes from the database's own catalogue; quoted as an
        // identifier all the same.
        QString name = indizes.wert().wert(i, 0).toString();
        // Doubling each quote keeps the name a single quoted identifier: a"b becomes "a""b".
        name.replace(QLatin1Char('"'), QLatin1String("\"\""));
        // A statement without rows: run as it is (a count of rows would only warn).
        QSqlQuery q(db);
        // Each index gets its own statement, and the first failure returns the engine error and
        // stops the rest.
        if (!q.exec(QStringLiteral("set statistics index \"%1\"").arg(name)))
            return DbFehler(q.lastError());
    }
    if (tr.active() && !tr.commit())
        return DbFehler::ausVerbindung(db);
    return {};
}
}
