/*
 * Reads version and engine facts from the main database and registers report templates in
 * reportversion. Each read runs one query over the connection and takes the first value of its
 * first row. A Zeile instead opens one FbTransaktion when it is built, lets registriereVorlage
 * write templates in it, and makes them lasting only through commit.
 */
#include "updatedaten.h"

#include "platform/fbanweisung.h"

#include <QSqlError>
#include <QSqlQuery>

namespace VarnoUpdate::UpdateDaten {

namespace {
const char *const SoftwareVersionSql = "select Datenbank from softwareversion;";
const char *const DialektSql = "select mon$sql_dialect from mon$database";
const char *const ServerVersionSql = "SELECT rdb$get_context('SYSTEM', 'ENGINE_VERSION') Version\nfrom rdb$database;";
const char *const SpeicherSql = "select m.mon$memory_used from mon$memory_usage m join mon$database d "
                                "on m.mon$stat_id = d.mon$stat_id";
const char *const SpeicherAnbindungenSql = "select sum(m.mon$memory_used) from mon$memory_usage m "
                                           "join mon$attachments a on m.mon$stat_id = a.mon$stat_id";
const char *const ServerModeSql = "select rdb$config_value \nfrom RDB$CONFIG \nwhere rdb$config_name='ServerMode';";
const char *const VorlageSql = "select NAME from reportversion where lower(NAME) = ?";
const char *const VorlageAendernSql = "update reportversion set NUMMER = ? where lower(NAME) = ?";
const char *const VorlageNeuSql = "insert into reportversion (NAME, NUMMER) values (?, ?)";

using Db::sql;

// The first value of the first row, or an invalid one.
QVariant ersterWert(QSqlDatabase db, const char *text)
{
    const DbErgebnis<DbZeilen> r = Db::lies(db, sql(text));
    // A failed query and an empty result both give an invalid QVariant, which reads as empty text
    // or 0 below.
    return r ? r.wert().wert(0, 0) : QVariant();
}
}

DbErgebnis<QString> Datenbankversion(QSqlDatabase db)
{
    const DbErgebnis<DbZeilen> r = Db::lies(db, sql(SoftwareVersionSql));
    if (!r)
        return r.fehler();
    // An empty table is reported as an error rather than as an empty version.
    if (r.wert().isEmpty())
        return DbFehler(QSqlError(QString(), QStringLiteral("softwareversion ist leer"), QSqlError::UnknownError));
    return r.wert().wert(0, 0).toString();
}

// This is the same read inside a running transaction, with the error given as text.
bool Datenbankversion(FbTransaktion &tr, QString *version, QString *fehler)
{
    FbAnweisung q(tr);
    if (!q.prepare(sql(SoftwareVersionSql)) || !q.exec()) {
        *fehler = q.fehler();
        return false;
    }
    // No row with no driver error is reported as an empty table.
    if (!q.next()) {
        *fehler = q.fehler().isEmpty() ? QStringLiteral("softwareversion ist leer") : q.fehler();
        return false;
    }
    *version = q.value(0).toString();
    return true;
}

DbErgebnis<int> Dialekt(QSqlDatabase db)
{
    const DbErgebnis<DbZeilen> r = Db::lies(db, sql(DialektSql));
    if (!r)
        return r.fehler();
    if (r.wert().isEmpty())
        return DbFehler(QSqlError(QString(), QStringLiteral("mon$database ist leer"), QSqlError::UnknownError));
    return r.wert().wert(0, 0).toInt();
}

ServerInfo LeseServerInfo(QSqlDatabase db)
{
    ServerInfo info;
    info.version = ersterWert(db, ServerVersionSql).toString().trimmed();
    info.speicher = ersterWert(db, SpeicherSql).toLongLong();
    // Shared access (SuperClassic): the attachments keep the memory.
    if (info.speicher == 0)
        info.speicher = ersterWert(db, SpeicherAnbindungenSql).toLongLong();
    // The server mode is queried only when the version text does not begin with 3; otherwise modus
    // stays empty.
    if (!info.version.startsWith(QLatin1Char('3')))
        info.modus = ersterWert(db, ServerModeSql).toString().trimmed();
    return info;
}

namespace {
// A German reason the dialogs show as it stands.
DbFehler fehler(const QString &text)
{
    // An empty driver text becomes a general message, so every DbFehler from here carries a
    // reason.
    return DbFehler(QSqlError(QString(), text.isEmpty() ? QStringLiteral("Die Datenbank ist nicht bereit.") : text,
                              QSqlError::TransactionError));
}
}

Zeile::Zeile(QSqlDatabase db)
    : m_tr(std::make_unique<FbTransaktion>(db))
{
    // The start error is kept so that later calls on an inactive Zeile can return it.
    if (!m_tr->active())
        m_beginn = fehler(m_tr->fehler());
}

Zeile::~Zeile() = default;

bool Zeile::aktiv() const
{
    return m_tr->active();
}

DbFehler Zeile::registriereVorlage(const QString &datei, const QString &name, const QString &version)
{
    if (!aktiv())
        return m_beginn;
    FbAnweisung suche(*m_tr);
    if (!suche.prepare(sql(VorlageSql)))
        return fehler(suche.fehler());
    // The lookup compares lowercased names, so a file name that differs only in case finds the
    // existing row.
    suche.addBindValue(datei.toLower());
    if (!suche.exec())
        return fehler(suche.fehler());
    // da tells whether the template is already registered; a failed fetch shows up in the error
    // text, not in next alone.
    const bool da = suche.next();
    if (!suche.fehler().isEmpty())
        return fehler(suche.fehler());
    // The search cursor is closed before the write statement runs in the same transaction.
    suche.finish();
    FbAnweisung schreib(*m_tr);
    if (!schreib.prepare(sql(da ? VorlageAendernSql : VorlageNeuSql)))
        return fehler(schreib.fehler());
    // The update binds the number and then the lowercased name for its where clause, while the
    // insert binds the name as given and then the number.
    if (da) {
        schreib.addBindValue(version);
        schreib.addBindValue(datei.toLower());
    } else {
        schreib.addBindValue(name);
        schreib.addBindValue(version);
    }
    if (!schreib.exec())
        return fehler(schreib.fehler());
    return {};
}

DbFehler Zeile::commit()
{
    // On an inactive transaction the start error comes first, otherwise the transaction's current
    // error is returned.
    if (!aktiv())
        return m_beginn.vorhanden() ? m_beginn : fehler(m_tr->fehler());
    if (!m_tr->commit())
        return fehler(m_tr->fehler());
    return {};
}

bool Zeile::unbrauchbar() const
{
    return m_tr->unbrauchbar();
}

DbError::Kind Zeile::unbrauchbarArt() const
{
    return m_tr->unbrauchbarArt();
}
}
