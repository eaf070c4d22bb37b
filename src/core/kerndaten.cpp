#include "kerndaten.h"

#include "core/datenliste.h"
#include "core/varnodatmodib.h"
#include "platform/transaction.h"

namespace Kerndaten {

namespace {
const char *const SqlVersionsdatei = "select versiondatei from optionen;";
const char *const SqlOptionen = "select * from optionen;";
const char *const SqlUpdateVersionen = "select version,cast(updateversion_id as integer) EingInt "
                                       "from updateversion order by EingInt;";
const char *const SqlUpdateVersionNeu = "insert into updateversion (version) values (?);";
const char *const SqlMeldetext = "select * from meldetext order by reihenfolge;";
const char *const SqlMeldetextLeeren = "delete from meldetext;";
const char *const SqlMeldetextNeu = "insert into meldetext(reihenfolge,text) values(:reihenfolge,:text);";
const char *const SqlOptionenNeu = "insert into optionen(mailserver,mailport,mailuser,mailpassword,updatedatei,"
                                   "versiondatei,meldepfad,sprache,mailbrakel,einlesenadressdaten,"
                                   "einlesenwertungsbogen,schreibenadressdaten,updateinfo,mailtls,indirektsenden,"
                                   "indirektnummer) values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?);";
const char *const SqlOptionenAendern = "update optionen set mailserver=?,mailport=?,mailuser=?,mailpassword=?,"
                                       "updatedatei=?,versiondatei=?,meldepfad=?,sprache=?,mailbrakel=?,"
                                       "einlesenadressdaten=?,einlesenwertungsbogen=?,schreibenadressdaten=?,"
                                       "updateinfo=?,mailtls=?,indirektsenden=?,indirektnummer=? "
                                       "where optionen_id=?;";
const char *const SqlServerMode = "select rdb$config_value from RDB$CONFIG where rdb$config_name='ServerMode';";
const char *const SqlEngineVersion = "SELECT rdb$get_context('SYSTEM', 'ENGINE_VERSION') Version from rdb$database;";

QString sql(const char *text)
{
    return QString::fromUtf8(text);
}

// One write in a transaction of its own.
DbFehler eigeneSchreibung(QSqlDatabase db, const char *text, const QVariantList &parameter)
{
    TransactionGuard tr(db);
    if (!tr.active())
        return DbFehler::ausVerbindung(db);
    if (const DbErgebnis<int> r = Db::schreib(db, sql(text), parameter); !r)
        return r.fehler();
    if (!tr.commit())
        return DbFehler::ausVerbindung(db);
    return {};
}

// The first column of the first row, trimmed; empty when there is no row.
DbErgebnis<QString> ersterWert(QSqlDatabase db, const char *text)
{
    const DbErgebnis<DbZeilen> r = Db::lies(db, sql(text));
    if (!r)
        return r.fehler();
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
    return eigeneSchreibung(db, SqlUpdateVersionNeu, {version});
}

DbErgebnis<QStringList> Meldetext(QSqlDatabase db)
{
    const DbErgebnis<DbZeilen> r = Db::lies(db, sql(SqlMeldetext));
    if (!r)
        return r.fehler();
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
    TransactionGuard tr(db);
    if (!tr.active())
        return DbFehler::ausVerbindung(db);
    if (const DbErgebnis<int> r = Db::schreib(db, sql(SqlMeldetextLeeren)); !r)
        return r.fehler();
    DbAnweisung zeile(db, sql(SqlMeldetextNeu));
    if (zeile.vorbereitung().vorhanden())
        return zeile.vorbereitung();
    for (int i = 0; i < meldetext.size(); ++i) {
        const DbErgebnis<int> r = zeile.schreib(
            QVariantMap{{QStringLiteral("reihenfolge"), i + 1}, {QStringLiteral("text"), meldetext.at(i)}});
        if (!r)
            return r.fehler();
    }
    const bool neu = !optionenId.isValid() || optionenId.isNull();
    QVariantList parameter{werte.mailserver,   werte.mailport,   werte.mailuser,
                           werte.mailpassword, werte.updatedatei, werte.versiondatei,
                           werte.meldepfad,    werte.sprache,    werte.mailbrakel,
                           werte.einlesenadressdaten, werte.einlesenwertungsbogen, werte.schreibenadressdaten,
                           werte.updateinfo,   werte.mailtls,    werte.indirektsenden,
                           werte.indirektnummer};
    if (!neu)
        parameter << optionenId;
    if (const DbErgebnis<int> r = Db::schreib(db, sql(neu ? SqlOptionenNeu : SqlOptionenAendern), parameter); !r)
        return r.fehler();
    if (!tr.commit())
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
}
