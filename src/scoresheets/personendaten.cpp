/*
 * Reads and writes the address book's persons and its lookup lists. Reads run a fixed statement
 * through Db::lies and give back the rows, a yes or no, or a list of shown text with its key.
 * Writes open a TransactionGuard and commit only after every statement has succeeded. Schreibe
 * builds its update text from the columns each change names, in the fixed order of
 * AenderungsFelder, and prepares each distinct text once per call.
 */
#include "personendaten.h"

#include "core/datenliste.h"

#include "platform/dbbind.h"
#include "platform/transaction.h"

#include <QHash>

#include <memory>

namespace Personendaten {
namespace {
// The pattern is bound as given, so any wildcard in it comes from the caller.
const char *const PersonSelect =
    "select name,vorname,gebdat,strasse,lkz,plz,vereinsname,           ort,telefon,fax,mobil,email,splizenz,"
    "istwettbewerb,istsportler,           person_id,art,geschlecht,vollname,vollname2,istveranstalter,           "
    "nation from person where name like:NachName order by name,vorname;";
const char *const PersonDelete = "delete from person where   PERSON_ID = :OLD_PERSON_ID";
// A new person gets only name, first name and club; gender and the three flags start as '0'.
const char *const PersonInsert =
    "insert into person (Name,Vorname,Vereinsname,geschlecht,istveranstalter,istwettbewerb,"
    "istsportler) values(:Name,:Vorname,:Vereinsname,'0','0','0','0') returning person_id;";
const char *const AdresseInStarter = "select * from webo_person where person_id=:Person;";
const char *const AdresseInVereinsdaten = "select * from allgemein where person_id=:Person;";
const char *const PersonMitNamen = "select name,vorname,person_id from person where name=? and vorname=?;";
const char *const NationListe = "select * from nation order by name;";
const char *const GeschlechtPersonListe = "select * from geschlecht where typ='0' order by auspraegung;";

using Db::sql;

// The text and key columns are found by name in the result, so the statement may list its columns
// in any order; each row gives one entry, in row order.
DbErgebnis<QVector<Nachschlag>> nachschlag(QSqlDatabase db, const char *text, const QString &textSpalte,
                                            const QString &schluesselSpalte)
{
    const DbErgebnis<DbZeilen> r = Db::lies(db, sql(text));
    if (!r)
        return r.fehler();
    QVector<Nachschlag> liste;
    const int t = r.wert().spalte(textSpalte), k = r.wert().spalte(schluesselSpalte);
    for (int i = 0; i < r.wert().size(); ++i)
        liste.append({r.wert().wert(i, t).toString(), r.wert().wert(i, k)});
    return liste;
}

DbErgebnis<bool> gibtEs(QSqlDatabase db, const char *text, const QString &personId)
{
    const DbErgebnis<DbZeilen> r = Db::lies(db, sql(text), QVariantMap{{QStringLiteral("Person"), DbBind::key(personId)}});
    if (!r)
        return r.fehler();
    // True when the statement finds at least one row for the person.
    return !r.wert().isEmpty();
}
}

DbErgebnis<DbZeilen> Personen(QSqlDatabase db, const QString &nachName)
{
    return Db::lies(db, sql(PersonSelect), QVariantMap{{QStringLiteral("NachName"), nachName}});
}

const QStringList &AenderungsFelder()
{
    // Because this order is fixed, two changes with the same set of columns build the same
    // statement text and share one prepared statement; a name in werte outside this list is never
    // written.
    static const QStringList felder{
        QStringLiteral("ART"),        QStringLiteral("EMAIL"),         QStringLiteral("FAX"),
        QStringLiteral("GEBDAT"),     QStringLiteral("GESCHLECHT"),    QStringLiteral("ISTSPORTLER"),
        QStringLiteral("ISTVERANSTALTER"), QStringLiteral("ISTWETTBEWERB"), QStringLiteral("LKZ"),
        QStringLiteral("MOBIL"),      QStringLiteral("NAME"),          QStringLiteral("NATION"),
        QStringLiteral("ORT"),        QStringLiteral("PLZ"),           QStringLiteral("SPLIZENZ"),
        QStringLiteral("STRASSE"),    QStringLiteral("TELEFON"),       QStringLiteral("VEREINSNAME"),
        QStringLiteral("VORNAME")};
    return felder;
}

DbFehler Schreibe(QSqlDatabase db, const QVector<Aenderung> &geaendert, const QVector<QVariant> &geloescht,
                  QVector<QVariant> *fehlend)
{
    // With nothing to write no transaction is opened.
    if (geaendert.isEmpty() && geloescht.isEmpty())
        return {};
    TransactionGuard tr(db);
    if (!tr.active())
        return DbFehler::ausVerbindung(db);
    // One statement for each set of changed columns, prepared once.
    QHash<QString, std::shared_ptr<DbAnweisung>> modify;
    DbAnweisung loesch(db, sql(PersonDelete));
    for (const Aenderung &a : geaendert) {
        QStringList spalten;
        QVariantList p;
        for (const QString &f : AenderungsFelder())
            if (a.werte.contains(f)) {
                // Each column carries its own leading blanks, which also part the first one from
                // "set": NAME and ORT give "update person set   NAME = ?,   ORT = ? where
                // PERSON_ID = ?", bound to name, place and key.
                spalten << QStringLiteral("   ") + f + QStringLiteral(" = ?");
                p << a.werte.value(f);
            }
        // A change naming no column of the list writes nothing and is not checked for a missing
        // person.
        if (spalten.isEmpty())
            continue;
        // The key is bound last, to the placeholder of the where clause.
        p << a.schluessel;
        const QString satz = spalten.join(QLatin1Char(','));
        // A new text gets an empty pointer here, which the next lines fill by preparing the
        // statement.
        std::shared_ptr<DbAnweisung> &anweisung = modify[satz];
        if (!anweisung)
            anweisung = std::make_shared<DbAnweisung>(
                db, QStringLiteral("update person set") + satz + QStringLiteral(" where   PERSON_ID = ?"));
        const DbErgebnis<int> r = anweisung->schreib(p);
        if (!r)
            return r.fehler();
        // Deleted by another user meanwhile: the caller says so.
        if (r.wert() < 1 && fehlend)
            fehlend->append(a.schluessel);
    }
    // Deletions run after all updates; a key with no row deletes nothing and is not reported.
    for (const QVariant &key : geloescht)
        if (const DbErgebnis<int> r = loesch.schreib(QVariantMap{{QStringLiteral("OLD_PERSON_ID"), key}}); !r)
            return r.fehler();
    if (!tr.commit())
        return DbFehler::ausVerbindung(db);
    return {};
}

DbErgebnis<QString> Einfuegen(QSqlDatabase db, const QString &name, const QString &vorname, const QString &verein)
{
    // The driver keeps a statement with a result open until its transaction
    // ends, so the insert and its key have one of their own.
    TransactionGuard tr(db);
    if (!tr.active())
        return DbFehler::ausVerbindung(db);
    QString id;
    {
        DbAnweisung a(db, sql(PersonInsert));
        const DbErgebnis<DbZeilen> r = a.lies(QVariantMap{{QStringLiteral("Name"), name},
                                                          {QStringLiteral("Vorname"), vorname},
                                                          {QStringLiteral("Vereinsname"), verein}});
        if (!r)
            return r.fehler();
        // The key is the first column of the returning row, turned into text by keyText.
        id = DbBind::keyText(r.wert().wert(0, 0));
    }
    if (!tr.commit())
        return DbFehler::ausVerbindung(db);
    return id;
}

DbErgebnis<bool> IstStarter(QSqlDatabase db, const QString &personId)
{
    return gibtEs(db, AdresseInStarter, personId);
}

DbErgebnis<bool> InVereinsdaten(QSqlDatabase db, const QString &personId)
{
    return gibtEs(db, AdresseInVereinsdaten, personId);
}

DbErgebnis<DbZeilen> GleicheNamen(QSqlDatabase db, const QString &name, const QString &vorname)
{
    // Name and first name fill the two placeholders in order.
    return Db::lies(db, sql(PersonMitNamen), QVariantList{name, vorname});
}

DbErgebnis<QVector<Nachschlag>> Nationen(QSqlDatabase db)
{
    return nachschlag(db, NationListe, QStringLiteral("NAME"), QStringLiteral("NATION_ID"));
}

DbErgebnis<QVector<Nachschlag>> PersonenGeschlechter(QSqlDatabase db)
{
    return nachschlag(db, GeschlechtPersonListe, QStringLiteral("AUSPRAEGUNG"), QStringLiteral("GESCHLECHT_ID"));
}

DbFehler OeffnePersonenGeschlechter(VarnoListe *liste, QSqlDatabase db)
{
    // The same statement as PersonenGeschlechter, but filled into a VarnoListe through
    // OeffneListe.
    return OeffneListe(liste, db, sql(GeschlechtPersonListe));
}
}
