/*
 * Reads and writes the links between a score sheet and its athletes (webo_person). Two openers
 * fill a VarnoListe, one with every person marked as an athlete and one with the sheet's regular
 * athletes. Two writers each run a single statement through Db::schreib, with the keys bound
 * through DbBind::key. Aendern uses the number of changed rows to notice an athlete who was
 * removed in the meantime.
 */
#include "sportlerdaten.h"

#include "core/datenliste.h"
#include "platform/dbbind.h"

namespace Sportlerdaten {

namespace {
const char *const Sportler =
    "select name,vorname,gebdat,splizenz,person_id from person where istsportler='1' order by name,vorname;";
const char *const StammSportler = "select * from webo_person where stamm='ja' and webo_id=:Starter;";
const char *const PersonEinfueg = "insert into webo_person(webo_id,person_id,stamm) values(:Webo,:Person,:Stamm);";
const char *const SportlerAendern =
    "update WEBO_PERSON set   WEBO_ID = :WEBO_ID,   PERSON_ID = :PERSON_ID,   STAMM = :STAMM where   WEBO_ID = "
    ":OLD_WEBO_ID and   PERSON_ID = :OLD_PERSON_ID";

using Db::sql;
}

DbFehler OeffneSportler(VarnoListe *liste, QSqlDatabase db)
{
    return OeffneListe(liste, db, sql(Sportler));
}

DbFehler OeffneStammSportler(VarnoListe *liste, QSqlDatabase db, const QString &webo)
{
    return OeffneListe(liste, db, sql(StammSportler), {DbBind::key(webo)});
}

DbFehler Einfuegen(QSqlDatabase db, const QString &webo, const QString &person, const QString &stamm)
{
    return Db::schreib(db, sql(PersonEinfueg),
                       QVariantMap{{QStringLiteral("Webo"), DbBind::key(webo)},
                                   {QStringLiteral("Person"), DbBind::key(person)},
                                   {QStringLiteral("Stamm"), stamm}})
        .fehler();
}

// Both the new and the old WEBO_ID are bound to webo, so only the person and the stamm flag
// change.
DbFehler Aendern(QSqlDatabase db, const QString &webo, const QString &alt, const QString &neu, const QString &stamm)
{
    const DbErgebnis<int> r = Db::schreib(db, sql(SportlerAendern),
                                          QVariantMap{{QStringLiteral("WEBO_ID"), DbBind::key(webo)},
                                                      {QStringLiteral("PERSON_ID"), DbBind::key(neu)},
                                                      {QStringLiteral("STAMM"), stamm},
                                                      {QStringLiteral("OLD_WEBO_ID"), DbBind::key(webo)},
                                                      {QStringLiteral("OLD_PERSON_ID"), DbBind::key(alt)}});
    // A failed statement is passed on as it is. A statement that ran but matched no row is turned
    // into a statement error with its own text.
    if (!r)
        return r.fehler();
    // The athlete was taken off the sheet meanwhile: nothing was changed.
    if (r.wert() < 1)
        return DbFehler(QSqlError(QString(),
                                  QStringLiteral("Der Sportler wurde inzwischen von einem anderen Benutzer aus dem "
                                                 "Wertungsbogen entfernt."),
                                  QSqlError::StatementError));
    return {};
}
}
