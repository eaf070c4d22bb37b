/*
 * Opens the lists behind the entry mail and reading views, and writes one record of a sent
 * message. Each operation runs one fixed SQL text through Db::sql. The lists are filled by
 * OeffneListe, with positional values where the query has parameters. The sent record is inserted
 * inside a TransactionGuard that commits only after the insert succeeded.
 */
#include "meldungsdaten.h"

#include "core/datenliste.h"

#include "platform/dbbind.h"
#include "platform/transaction.h"

namespace Meldungsdaten {
namespace {
// Newest sent messages first.
const char *const SqlMeldungenListe = "select * from meldungen order by gesendet desc;";
// Only persons flagged as organiser (istveranstalter=1), sorted by full name.
const char *const SqlMailAdresse =
    "select vollname, email,person_id from person where (istveranstalter=1) order by vollname;";
const char *const SqlOptionen = "select * from optionen;";
// The sender address is the email of the person whom allgemein points to through person_id.
const char *const SqlAbsender = "select email from person,allgemein where allgemein.person_id=person.person_id;";
const char *const SqlMeldeText = "select * from meldetext order by reihenfolge;";
const char *const SqlMeldungen =
    "insert into meldungen(absender,empfaenger,betreff,wettbewerb,datumort,veranstalter,dateinamepdf,dateinameme5,gesendet)"
    "values(:absender,:empfaenger,:betreff,:wettbewerb,:datumort,:veranstalter,:dateinamepdf,:dateinameme5,:gesendet);";
// The columns in the order the view shows them.
const char *const SqlWeboUebungen = "select reihenfolge,nr,deutsch,pkt from m_webo_uebung where lesung=:Lesung and "
                                    "webo_id=:Wertungsbogen order by reihenfolge;";
const char *const SqlDisziplinen = "select text,disziplin.diszi_id  from disziplin order by text;";
// Read starters of one reading, in webo_id order.
const char *const SqlEingeleseneStarter = "select * from m_wertungsbogen where lesung=:Lesung order by webo_id;";
const char *const SqlEingeleseneSportler = "select * from m_webo_person where lesung=:Lesung and webo_id=:Webo_Id;";

using Db::sql;

// Empty, not NULL, where a field has nothing.
QString text(const QString &s)
{
    // isNull holds only for a default-constructed QString; an empty but non-null string passes
    // through unchanged.
    return s.isNull() ? QStringLiteral("") : s;
}
}

DbFehler OeffneMeldungen(VarnoListe *liste, QSqlDatabase db)
{
    return OeffneListe(liste, db, sql(SqlMeldungenListe));
}

DbFehler OeffneMailAdressen(VarnoListe *liste, QSqlDatabase db)
{
    return OeffneListe(liste, db, sql(SqlMailAdresse));
}

DbFehler OeffneOptionen(VarnoListe *liste, QSqlDatabase db)
{
    return OeffneListe(liste, db, sql(SqlOptionen));
}

DbFehler OeffneAbsender(VarnoListe *liste, QSqlDatabase db)
{
    return OeffneListe(liste, db, sql(SqlAbsender));
}

DbFehler OeffneMeldeText(VarnoListe *liste, QSqlDatabase db)
{
    return OeffneListe(liste, db, sql(SqlMeldeText));
}

DbFehler SchreibeGesendet(QSqlDatabase db, const Gesendet &g)
{
    // If no transaction can start, the connection's error is returned and nothing is written.
    TransactionGuard tr(db);
    if (!tr.active())
        return DbFehler::ausVerbindung(db);
    {
        // The statement lives in its own block, so it goes out of scope before commit runs.
        DbAnweisung a(db, sql(SqlMeldungen));
        // Every text field goes through text(), but gesendet is bound as it stands.
        const DbErgebnis<int> r = a.schreib(QVariantMap{{QStringLiteral("absender"), text(g.absender)},
                                                        {QStringLiteral("empfaenger"), text(g.empfaenger)},
                                                        {QStringLiteral("betreff"), text(g.betreff)},
                                                        {QStringLiteral("wettbewerb"), text(g.wettbewerb)},
                                                        {QStringLiteral("datumort"), text(g.datumort)},
                                                        {QStringLiteral("veranstalter"), text(g.veranstalter)},
                                                        {QStringLiteral("dateinamepdf"), text(g.dateinamepdf)},
                                                        {QStringLiteral("dateinameme5"), text(g.dateinameme5)},
                                                        {QStringLiteral("gesendet"), g.gesendet}});
        // A failed insert returns its own error without reaching commit.
        if (!r)
            return r.fehler();
    }
    if (!tr.commit())
        return DbFehler::ausVerbindung(db);
    // A default-constructed DbFehler is the success result.
    return {};
}

DbFehler OeffneWeboUebungen(VarnoListe *liste, QSqlDatabase db, const QString &lesung, const QVariant &wertungsbogen)
{
    // The values follow the order of :Lesung and :Wertungsbogen; the reading is bound as a key,
    // and the sheet is bound as given.
    return OeffneListe(liste, db, sql(SqlWeboUebungen), {DbBind::key(lesung), wertungsbogen});
}

DbFehler OeffneDisziplinen(VarnoListe *liste, QSqlDatabase db)
{
    return OeffneListe(liste, db, sql(SqlDisziplinen));
}

DbErgebnis<DbZeilen> LiesEingeleseneStarter(QSqlDatabase db, const QString &lesung)
{
    // Returns the rows themselves instead of filling a list.
    return Db::lies(db, sql(SqlEingeleseneStarter), {DbBind::key(lesung)});
}

DbFehler OeffneEingeleseneSportler(VarnoListe *liste, QSqlDatabase db, const QString &lesung, const QString &weboId)
{
    // An empty weboId binds an int-typed NULL. Because webo_id=NULL is never true in SQL, the list
    // then comes back empty.
    return OeffneListe(liste, db, sql(SqlEingeleseneSportler),
                       {DbBind::key(lesung), weboId.isEmpty() ? DbBind::nullOf(QMetaType::Int) : DbBind::key(weboId)});
}
}
