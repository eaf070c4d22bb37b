/*
 * Creates, restores and reads the local entry database, and takes its starters over into the main
 * database. Anlegen builds an empty database by running the schema script through the Firebird
 * client API. AusXmlFuellen then fills it in one FbTransaktion: it writes the sender, club and
 * data-exchange rows itself and hands the starters to GeheMeldungDurch, which calls EntryZiel's
 * Kopf and Sportler. LiesKopf, LiesStarter, LiesMusik and OeffneSportler serve the review. Leser
 * reads one starter's rows for StarterUebernehmen, which passes them to a StarterUebernahme run
 * and counts the result only when Abschliessen succeeds.
 */
#include "meldungdb.h"

#include "meldungsdatei.h"

#include "core/datenliste.h"
#include "core/varnodatmodib.h"
#include "platform/dbbind.h"
#include "platform/settingsstore.h"
#include "platform/transaction.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "platform/dberror.h"
#include <ibase.h>

namespace {

// A null string is bound as an empty text rather than NULL, so a text column gets '' where the
// source had no value.
QVariant text(const QString &s)
{
    return s.isNull() ? QVariant(QString::fromLatin1("")) : QVariant(s);
}

// Binds an int when the value's text parses as one, otherwise a typed integer NULL; e.g. "42"
// gives 42, while "4x" or a null variant gives NULL.
QVariant intOderNull(const QVariant &v)
{
    bool ok = false;
    const int n = v.toString().toInt(&ok);
    return (v.isNull() || !ok) ? DbBind::nullOf(QMetaType::Int) : QVariant(n);
}

// Accepts a date-time (its time is dropped), a date, or any other value by its text through
// DbBind::date. Null or invalid variants become a typed date NULL.
QVariant datumAus(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return DbBind::nullOf(QMetaType::QDate);
    if (v.typeId() == QMetaType::QDateTime)
        return DbBind::date(v.toDateTime().date());
    if (v.typeId() == QMetaType::QDate)
        return DbBind::date(v.toDate());
    return DbBind::date(v.toString());
}

// NULL stays an untyped null variant; any other value is passed on as its text.
QVariant wertOderNull(const QVariant &v)
{
    return v.isNull() ? QVariant() : QVariant(v.toString());
}

// The statements of a DDL script: comments dropped, the dialect and COMMIT
// lines left to the caller.
QStringList Anweisungen(QString skript)
{
    // Block comments are removed non-greedily and across lines, so the SQL between two comments
    // survives. Line comments are removed after that.
    skript.remove(QRegularExpression(QStringLiteral("/\\*.*?\\*/"), QRegularExpression::DotMatchesEverythingOption));
    skript.remove(QRegularExpression(QStringLiteral("--[^\\n]*")));
    QStringList out;
    // Each piece between semicolons is one statement; e.g. "SET SQL DIALECT 1; CREATE TABLE a(x
    // int);COMMIT;" yields only "CREATE TABLE a(x int)".
    for (QString a : skript.split(QLatin1Char(';'))) {
        a = a.trimmed();
        if (a.isEmpty() || a.startsWith(QLatin1String("SET SQL DIALECT"), Qt::CaseInsensitive)
            || a.compare(QLatin1String("COMMIT"), Qt::CaseInsensitive) == 0)
            continue;
        out << a;
    }
    return out;
}

// Wraps the text in single quotes and doubles any quote inside; e.g. O'Neil becomes 'O''Neil'.
QString quote(QString s)
{
    return QLatin1Char('\'') + s.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

bool ausfuehren(QSqlQuery &q, QString *fehler)
{
    // On failure the driver's error text is written to fehler, which must not be null.
    if (q.exec())
        return true;
    *fehler = DbError::text(q.lastError());
    return false;
}

// Runs the statement; after a failed prepare only its reason is passed on.
bool ausfuehren(FbAnweisung &q, QString *fehler, bool vorbereitenFehlgeschlagen = false)
{
    // When vorbereitenFehlgeschlagen is set, exec is skipped; fehler is written without a null
    // check in both failure cases.
    if (!vorbereitenFehlgeschlagen && q.exec())
        return true;
    *fehler = q.fehler();
    return false;
}

// The entry database filled from an entry file, in one transaction with each
// statement prepared once.
class EntryZiel : public EinfuegeZiel
{
public:
    // The third argument names the exercise table; meldedatum is kept so that Kopf can bind it as
    // Jahr on every sheet.
    EntryZiel(FbTransaktion &tr, const QDate &meldedatum, const QHash<QString, int> &breite)
        : EinfuegeZiel(tr, breite, QStringLiteral("WEBO_UEBUNG")), m_meldedatum(meldedatum)
    {
    }
    // Prepares the sheet, athlete and exercise inserts once for the whole file. This must succeed
    // before GeheMeldungDurch calls Kopf or Sportler, because both bind into these statements.
    bool vorbereiten(QString *fehler)
    {
        return EinfuegeZiel::vorbereiten(
            QStringLiteral("insert into wertungsbogen(webo_id,weboname,diszi,bestl,ort,aufgestellt,meldename,"
                           "sportgemeinschaft,email,Datum,Geschlecht,Jahr,istsportgemeinschaft,vereinsportgemeinschaft) "
                           "values(:WeboNr,:Weboname,:Diszi,:Bestl,:Ort,:Aufgestellt,:Meldename,:Sportgemeinschaft,:Mail,"
                           ":Datum,:Geschlecht,:Jahr,:IstSportgemeinschaft,:VereinSportgemeinschaft)"),
            QStringLiteral("insert into webo_person(webo_id,name,vorname,splizenz,gebdat,vollname,vollname2,Sportler_Id,"
                           "strasse,ort,telefon,fax,email,lkz,plz,nation,geschlecht,stamm) values(:WeboNr,:name,:Vorname,"
                           ":SPLizenz,:Gebdat,:Vollname,:Vollname2,:Sportler_Id,:Strasse,:Ort,:Telefon,:fax,:EMail,:LKZ,"
                           ":PLZ,:nation,:geschlecht,:Stamm);"),
            QStringLiteral("insert into webo_uebung(webo_id,nr,reihenfolge,deutsch,pkt) values(:WeboNr,:nr,:reihenfolge,"
                           ":deutsch,:pkt);"),
            fehler);
    }
    // n is the sheet's running number; Sportler binds the same n as WEBO_ID, which ties the
    // athletes to this sheet.
    bool Kopf(int n, const MeldungsKopf &k, QString *fehler) override
    {
        BindeKopf(bogen, m_passe, n, QStringLiteral("WERTUNGSBOGEN"), k);
        // The sheet's own date from the entry is bound as a date.
        bogen.bindValue(QStringLiteral(":Datum"), DbBind::date(k.Datum));
        // The year is the date the entry was written. The team flag and the
        // club of a starting community have columns of their own: in
        // SPORTGEMEINSCHAFT, the team's name, the takeover would make "Ja" or
        // "Nein" the name of the team. The score-report address and the club
        // are kept, so that a sheet taken over is entered again with them.
        bogen.bindValue(QStringLiteral(":Jahr"), DbBind::date(m_meldedatum));
        bogen.bindValue(QStringLiteral(":Sportgemeinschaft"), DbBind::nullOf(QMetaType::QString));
        // The Ja/Nein flag goes to ISTSPORTGEMEINSCHAFT; a null value becomes an empty text
        // through text().
        bogen.bindValue(QStringLiteral(":IstSportgemeinschaft"),
                        text(m_passe(n, QStringLiteral("WERTUNGSBOGEN.ISTSPORTGEMEINSCHAFT"),
                                     QStringLiteral("Istsportgemeinschaft"), k.Istsportgemeinschaft)));
        bogen.bindValue(QStringLiteral(":VereinSportgemeinschaft"),
                        text(m_passe(n, QStringLiteral("WERTUNGSBOGEN.VEREINSPORTGEMEINSCHAFT"),
                                     QStringLiteral("Verein des Starters"), k.VereinStarter)));
        // Returns false with fehler set when the sheet insert fails.
        return ausfuehren(bogen, fehler);
    }
    bool Sportler(int n, const MeldungsSportler &a, QString *fehler) override
    {
        // WEBO_ID is bound as the text of n; e.g. sheet 3 gives '3', the same key the Ueberlang
        // map uses later.
        person.bindValue(QStringLiteral(":WeboNr"), QString::number(n));
        BindeNamen(person, m_passe, n, QStringLiteral("WEBO_PERSON"), a);
        person.bindValue(QStringLiteral(":Gebdat"), DbBind::date(a.Gebdat));
        // The athlete row has no link to a main-database athlete here, so Sportler_Id is an
        // integer NULL.
        person.bindValue(QStringLiteral(":Sportler_Id"), DbBind::nullOf(QMetaType::Int));
        BindeAdresse(person, m_passe, n, QStringLiteral("WEBO_PERSON"), a);
        // Every athlete written from an XML entry is marked as Stamm 'ja'.
        person.bindValue(QStringLiteral(":Stamm"), QStringLiteral("ja"));
        return ausfuehren(person, fehler);
    }

private:
    // The file's Meldedatum, bound as Jahr on each sheet this target writes.
    QDate m_meldedatum;
};

} // namespace

QString Meldungsdatenbank::Datei()
{
    // The file name is appended directly to g_Ordner, so g_Ordner must end with a path separator.
    return g_Ordner + QStringLiteral("varno.me");
}

bool Meldungsdatenbank::Wiederherstellen(const QString &backupDatei, const QString &zielDatei,
                                         const FbService::Pump &pump, QString *fehler)
{
    // Always the local service manager: the entry database lies in the program folder.
    const FbService::Result r =
        FbService::restore(FbService::serviceName(QStringLiteral("0"), QString()), backupDatei, zielDatei, 8192, pump);
    // On failure the partly written target is removed, so no half-restored file can be opened
    // later. fehler is optional.
    if (!r.ok) {
        QFile::remove(zielDatei);
        if (fehler)
            *fehler = r.error;
        return false;
    }
    return true;
}

int Meldungsdatenbank::SpaltenAllgemein(QSqlDatabase mel)
{
    // Counts ALLGEMEIN's columns in the system catalogue; the result is 0 when the table is absent
    // and -1 when the query fails.
    QSqlQuery q(mel);
    if (q.exec(QStringLiteral("select count(*) from rdb$relation_fields where rdb$relation_name='ALLGEMEIN'")) && q.next())
        return q.value(0).toInt();
    return -1;
}

bool Meldungsdatenbank::LogoSpalteErgaenzen(QSqlDatabase mel)
{
    // Only a table with exactly seven columns gets the LOGO blob. Any other count, including -1,
    // is left as it is and reported as success.
    if (SpaltenAllgemein(mel) != 7)
        return true;
    QSqlQuery q(mel);
    return q.exec(QStringLiteral("alter table allgemein add logo blob"));
}

bool Meldungsdatenbank::HatSpalte(QSqlDatabase mel, const QString &tabelle, const QString &spalte)
{
    QSqlQuery q(mel);
    q.setForwardOnly(true);
    // rdb$field_name is trimmed before the comparison; names must be passed in upper case, as the
    // catalogue stores them.
    q.prepare(QStringLiteral("select count(*) from rdb$relation_fields where rdb$relation_name=? and "
                             "trim(rdb$field_name)=?"));
    q.addBindValue(tabelle);
    q.addBindValue(spalte);
    return q.exec() && q.next() && q.value(0).toInt() > 0;
}

QString Meldungsdatenbank::Uebungsversion(QSqlDatabase mel)
{
    QSqlQuery q(mel);
    // Reads the first row of allgemein; the result is empty when there is no row or the query
    // fails.
    if (q.exec(QStringLiteral("select uebungsversion from allgemein")) && q.next())
        return q.value(0).toString();
    return {};
}

QDate Meldungsdatenbank::GueltigVon(QSqlDatabase haupt, const QString &version)
{
    QSqlQuery q(haupt);
    q.prepare(QStringLiteral("select gueltigvon from meldeversion where version=:Version;"));
    q.bindValue(QStringLiteral(":Version"), version);
    // The result is an invalid QDate when the version is unknown or the query fails.
    if (q.exec() && q.next())
        return q.value(0).toDate();
    return {};
}

bool Meldungsdatenbank::LogoUebernehmen(QSqlDatabase haupt, QSqlDatabase mel)
{
    QByteArray logo;
    {
        // The entry's logo is read in a transaction of its own, committed before the main database
        // is touched.
        TransactionGuard lesen(mel);
        QSqlQuery m(mel);
        m.setForwardOnly(true);
        if (!m.exec(QStringLiteral("select logo from allgemein")))
            return false;
        if (m.next())
            logo = m.value(0).toByteArray();
        m.finish();
        lesen.commit();
    }
    // With no logo there is nothing to copy, and that counts as success.
    if (logo.isEmpty())
        return true;
    // Read and replaced in one transaction.
    TransactionGuard tr(haupt);
    QSqlQuery a(haupt);
    a.setForwardOnly(true);
    if (!a.exec(QStringLiteral("select verein from allgemein;")))
        return false;
    // When the main database has no club row, nothing is updated and the result is the commit's
    // result.
    if (!a.next())
        return tr.commit();
    const QString verein = a.value(0).toString();
    a.finish();
    QSqlQuery u(haupt);
    // The update is keyed by the club name read in the same transaction, so it targets the row
    // just read.
    u.prepare(QStringLiteral("update allgemein set   LOGO = :LOGO where   VEREIN = :OLD_VEREIN"));
    u.bindValue(QStringLiteral(":LOGO"), logo);
    u.bindValue(QStringLiteral(":OLD_VEREIN"), verein);
    return u.exec() && tr.commit();
}

DbErgebnis<Meldungsdatenbank::Kopf> Meldungsdatenbank::LiesKopf(QSqlDatabase mel)
{
    Kopf k;
    // An entry of an older program has fewer club columns: then all it has.
    DbErgebnis<DbZeilen> a = Db::lies(mel, QStringLiteral("select verein,sernr,verband,wettbewerb,tagort,veranstalter,           "
                                                          "uebungsversion,melde_id,uploaddatei,emailwertungsbericht,           logo from allgemein;"));
    // When the named column list fails, e.g. on an entry without the logo column, all columns are
    // read instead.
    if (!a)
        a = Db::lies(mel, QStringLiteral("select * from allgemein"));
    if (!a)
        return a.fehler();
    // The head fields are set only when allgemein has a row; otherwise they stay empty.
    if (!a.wert().isEmpty()) {
        const DbZeilen &z = a.wert();
        k.wettbewerb = z.wert(0, QStringLiteral("WETTBEWERB")).toString();
        k.veranstalter = z.wert(0, QStringLiteral("VERANSTALTER")).toString();
        k.tagort = z.wert(0, QStringLiteral("TAGORT")).toString();
        k.verein = z.wert(0, QStringLiteral("VEREIN")).toString();
        k.uebungsversion = z.wert(0, QStringLiteral("UEBUNGSVERSION")).toString();
    }
    const DbErgebnis<DbZeilen> d = Db::lies(mel, QStringLiteral("select * from datenaustausch;"));
    if (!d)
        return d.fehler();
    if (!d.wert().isEmpty()) {
        k.datum = d.wert().wert(0, QStringLiteral("DATUM"));
        k.zeit = d.wert().wert(0, QStringLiteral("ZEIT")).toString();
        k.version = d.wert().wert(0, QStringLiteral("VERSION")).toString();
    }
    // The sender is the athlete row with WEBO_ID '-1' that AusXmlFuellen writes.
    const DbErgebnis<DbZeilen> s = Db::lies(mel, QStringLiteral("select * from webo_person where webo_id='-1'; "));
    if (!s)
        return s.fehler();
    k.absender = s.wert().wert(0, QStringLiteral("EMAIL")).toString();
    return k;
}

DbErgebnis<DbZeilen> Meldungsdatenbank::LiesStarter(QSqlDatabase mel)
{
    // An entry restored from a legacy file has no team flag and no club of a
    // starting community; one filled from an XML entry has both.
    const bool team = HatSpalte(mel, QStringLiteral("WERTUNGSBOGEN"), QStringLiteral("ISTSPORTGEMEINSCHAFT"))
                      && HatSpalte(mel, QStringLiteral("WERTUNGSBOGEN"), QStringLiteral("VEREINSPORTGEMEINSCHAFT"));
    return Db::lies(mel, QStringLiteral("select webo_id,weboname,diszi,bestl,datum,ort,aufgestellt,           "
                                        "Isteingefuegt,meldename,jahr,geschlecht,musiktitel,musikstart,           "
                                        "musik,mannschaft,pruefsumme,sportgemeinschaft,email,bild")
                             + (team ? QStringLiteral(",istsportgemeinschaft,vereinsportgemeinschaft") : QString())
                             + QStringLiteral(" from wertungsbogen order by weboname;"));
}

DbFehler Meldungsdatenbank::OeffneSportler(VarnoListe *liste, QSqlDatabase mel, const QString &weboId)
{
    // The athletes are ordered by date of birth; weboId is bound as the one positional parameter.
    return OeffneListe(liste, mel, QStringLiteral("select * from webo_person where webo_id=? order by gebdat;"), {weboId});
}

DbErgebnis<QByteArray> Meldungsdatenbank::LiesMusik(QSqlDatabase mel, const QString &weboId)
{
    const DbErgebnis<DbZeilen> r =
        Db::lies(mel, QStringLiteral("select musik from wertungsbogen where webo_id=?"), {DbBind::key(weboId)});
    if (!r)
        return r.fehler();
    // The first column of the first row, taken as bytes.
    return r.wert().wert(0, 0).toByteArray();
}

bool Meldungsdatenbank::Anlegen(const QString &datei, QString *fehler)
{
    const auto scheitern = [fehler](const QString &grund) {
        if (fehler)
            *fehler = grund;
        return false;
    };
    // An existing file is removed first, because CREATE DATABASE fails when the file already
    // exists.
    QFile::remove(datei);
    QFile ddl(g_Ordner + QStringLiteral("db/varnome.sql"));
    if (!ddl.open(QIODevice::ReadOnly))
        return scheitern(ddl.fileName() + QStringLiteral(": ") + ddl.errorString());
    // The script is read as UTF-8 and split by Anweisungen; the database is created here, so
    // dialect and COMMIT lines are dropped.
    const QStringList anweisungen = Anweisungen(QString::fromUtf8(ddl.readAll()));

    // Dialect 1, as the entry databases restored from legacy files are.
    const QByteArray anlegen = (QStringLiteral("CREATE DATABASE ") + quote(datei) + QStringLiteral(" USER ")
                                + quote(SettingsStore::dbUser()) + QStringLiteral(" PASSWORD ")
                                + quote(SettingsStore::dbPassword())
                                + QStringLiteral(" PAGE_SIZE 8192 DEFAULT CHARACTER SET UTF8"))
                                   .toUtf8();
    ISC_STATUS_ARRAY st{};
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    // Zero handles and length 0 (a null-terminated statement) let CREATE DATABASE attach db; the 1
    // is the SQL dialect.
    if (isc_dsql_execute_immediate(st, &db, &tr, 0, anlegen.constData(), 1, nullptr)) {
        QFile::remove(datei);
        return scheitern(DbError::text(st));
    }
    // All DDL statements run in one transaction; the loop stops at the first failure and keeps its
    // status in st.
    bool ok = !isc_start_transaction(st, &tr, 1, &db, 0, nullptr);
    for (int i = 0; ok && i < anweisungen.size(); ++i) {
        const QByteArray a = anweisungen[i].toUtf8();
        ok = !isc_dsql_execute_immediate(st, &db, &tr, 0, a.constData(), 1, nullptr);
    }
    if (ok)
        ok = !isc_commit_transaction(st, &tr);
    // The reason is taken before the cleanup, because the cleanup calls write to st2 and must not
    // replace it.
    const QString grund = ok ? QString() : DbError::text(st);
    ISC_STATUS_ARRAY st2{};
    // A successful commit zeroes tr, so this rolls back only after a failed statement or a failed
    // commit.
    if (tr)
        isc_rollback_transaction(st2, &tr);
    if (ok) {
        isc_detach_database(st2, &db);
        return true;
    }
    // On failure the database is dropped, detached if the drop left the handle set, and its file
    // deleted, so nothing remains.
    isc_drop_database(st2, &db);
    if (db)
        isc_detach_database(st2, &db);
    QFile::remove(datei);
    return scheitern(grund);
}

bool Meldungsdatenbank::AusXmlFuellen(QSqlDatabase mel, const QString &datei, QMap<QString, QString> *ueberlang,
                                      QString *fehler)
{
    // ueberlang is cleared first; it and fehler must not be null, because both are written without
    // a check.
    ueberlang->clear();
    XmlKnoten root;
    if (!LeseXmlBaum(datei, &root, fehler))
        return false;
    const QString meldedatumDatei = root.wert(QStringLiteral("Meldedatum"));
    // Both file dates must be in yyyy-MM-dd form; any other form stops the fill before anything is
    // written.
    const QDate meldedatum = QDate::fromString(meldedatumDatei, QStringLiteral("yyyy-MM-dd"));
    if (!meldedatum.isValid()) {
        *fehler = QStringLiteral("'%1' ist kein gültiges Datum").arg(meldedatumDatei);
        return false;
    }
    const QString wettbewerbsdatumDatei = root.wert(QStringLiteral("Wettbewerb/Wettbewerbsdatum"));
    const QDate wettbewerbsdatum = QDate::fromString(wettbewerbsdatumDatei, QStringLiteral("yyyy-MM-dd"));
    if (!wettbewerbsdatum.isValid()) {
        *fehler = QStringLiteral("'%1' ist kein gültiges Datum").arg(wettbewerbsdatumDatei);
        return false;
    }
    // The column widths of the five tables, used by kopf below and by EntryZiel.
    const QHash<QString, int> breite =
        Spaltenbreiten(mel, {QStringLiteral("ALLGEMEIN"), QStringLiteral("DATENAUSTAUSCH"), QStringLiteral("WERTUNGSBOGEN"),
                             QStringLiteral("WEBO_PERSON"), QStringLiteral("WEBO_UEBUNG")});
    // The head is only shown: what does not fit is cut and logged.
    const auto kopf = [&breite, &datei](const char *spalte, const QString &wert) -> QVariant {
        // A column without a known width is -1 and is never cut; e.g. with width 10, a
        // 14-character value keeps its first 10 characters and the full value is logged.
        const int b = breite.value(QString::fromLatin1(spalte), -1);
        if (b >= 0 && wert.size() > b) {
            SchreibeLog(datei + QStringLiteral(": ") + QString::fromLatin1(spalte) + QStringLiteral(" gekürzt: ") + wert);
            return wert.left(b);
        }
        return text(wert);
    };

    // Every insert below runs in this transaction; each early return leaves it uncommitted.
    FbTransaktion tr(mel);
    if (!tr.active()) {
        *fehler = tr.fehler();
        return false;
    }
    {
        FbAnweisung q(tr);
        if (!q.prepare(QStringLiteral("insert into webo_person (webo_id,Name,Vorname,plz,ort,email) values('-1',:Nachname,"
                                      ":Vorname,:plz,:ort,:email); ")))
            return ausfuehren(q, fehler, true);
        // The sender row with WEBO_ID '-1', which LiesKopf later reads for the sender's address.
        q.bindValue(QStringLiteral(":Nachname"), kopf("WEBO_PERSON.NAME", root.wert(QStringLiteral("Verantwortlich/NachnameVerantwortlich"))));
        q.bindValue(QStringLiteral(":Vorname"), kopf("WEBO_PERSON.VORNAME", root.wert(QStringLiteral("Verantwortlich/VornameVerantwortlich"))));
        q.bindValue(QStringLiteral(":plz"), kopf("WEBO_PERSON.PLZ", root.wert(QStringLiteral("Verantwortlich/PLZVerantwortlich"))));
        q.bindValue(QStringLiteral(":ort"), kopf("WEBO_PERSON.ORT", root.wert(QStringLiteral("Verantwortlich/OrtVerantwortlich"))));
        q.bindValue(QStringLiteral(":email"), kopf("WEBO_PERSON.EMAIL", root.wert(QStringLiteral("Verantwortlich/EmailVerantwortlich"))));
        if (!ausfuehren(q, fehler))
            return false;
    }
    {
        FbAnweisung q(tr);
        if (!q.prepare(QStringLiteral("insert into allgemein(verein,uebungsversion,wettbewerb,veranstalter,tagort) "
                                      "values(:Verein,:Uebungsversion,:Wettbewerb,:Veranstalter,:TagOrt); ")))
            return ausfuehren(q, fehler, true);
        q.bindValue(QStringLiteral(":Verein"), kopf("ALLGEMEIN.VEREIN", root.wert(QStringLiteral("VereinMeldung"))));
        q.bindValue(QStringLiteral(":Uebungsversion"), kopf("ALLGEMEIN.UEBUNGSVERSION", root.wert(QStringLiteral("Hauptversion"))));
        q.bindValue(QStringLiteral(":Wettbewerb"), kopf("ALLGEMEIN.WETTBEWERB", root.wert(QStringLiteral("Wettbewerb/Wettbewerbsname"))));
        q.bindValue(QStringLiteral(":Veranstalter"), kopf("ALLGEMEIN.VERANSTALTER", root.wert(QStringLiteral("Wettbewerb/Veranstalter"))));
        // TagOrt combines the raw file date, " in ", and the place.
        q.bindValue(QStringLiteral(":TagOrt"), kopf("ALLGEMEIN.TAGORT", root.wert(QStringLiteral("Wettbewerb/Wettbewerbsdatum"))
                                                                           + QStringLiteral(" in ")
                                                                           + root.wert(QStringLiteral("Wettbewerb/Wettbewerbsort"))));
        if (!ausfuehren(q, fehler))
            return false;
    }
    {
        FbAnweisung q(tr);
        if (!q.prepare(QStringLiteral("insert into datenaustausch(datum,version) values(:Datum,:Version); ")))
            return ausfuehren(q, fehler, true);
        q.bindValue(QStringLiteral(":Datum"), DbBind::date(meldedatum));
        // "XML" marks the data-exchange row of an entry filled from a file.
        q.bindValue(QStringLiteral(":Version"), QStringLiteral("XML"));
        if (!ausfuehren(q, fehler))
            return false;
    }
    // The starters are written after the head rows, in the same transaction.
    EntryZiel ziel(tr, meldedatum, breite);
    if (!ziel.vorbereiten(fehler) || !GeheMeldungDurch(root, ziel, fehler))
        return false;
    if (!tr.commit()) {
        *fehler = tr.fehler();
        return false;
    }
    // The sheet numbers become text keys, e.g. 3 becomes "3", matching the WEBO_ID that Sportler
    // binds. They are copied only after the commit.
    const QMap<int, QString> lang = ziel.Ueberlang();
    for (auto it = lang.cbegin(); it != lang.cend(); ++it)
        ueberlang->insert(QString::number(it.key()), it.value());
    return true;
}

MeldungsUebernahme::Leser::Leser(QSqlDatabase mel)
    : m_mel(mel)
    , m_tr(mel)
    , m_musik(mel)
    , m_uebungen(mel)
    , m_personen(mel)
{
    // The members are built in declaration order, so m_tr exists before the statements are
    // prepared in it.
    for (QSqlQuery *q : {&m_musik, &m_uebungen, &m_personen})
        q->setForwardOnly(true);
    // On any failure m_tr is rolled back and m_fehler kept; LeseStarter returns that message while
    // m_tr is not active.
    if (!m_tr.active() || !m_musik.prepare(QStringLiteral("select musik from wertungsbogen where webo_id=?"))
        || !m_uebungen.prepare(QStringLiteral("select nr,reihenfolge from webo_uebung where webo_id=:Wertungsbogen;"))
        // In the entry's own order, as "Meldung Einlesen" takes them: the
        // sheet's athletes then stand as they stood in the file.
        || !m_personen.prepare(QStringLiteral("select * from webo_person where webo_id=:webo;"))) {
        m_fehler = DbError::text(mel.lastError(), mel);
        // This fixed text is used when the driver reports an empty error.
        if (m_fehler.trimmed().isEmpty())
            m_fehler = QStringLiteral("Die Meldedatei ist nicht lesbar.");
        m_tr.rollback();
    }
}

bool MeldungsUebernahme::Leser::LeseStarter(StarterUebernahme &lauf, const MeldeStarter &s, Quelle *quelle, QString *fehler)
{
    *quelle = Quelle();
    if (!m_tr.active()) {
        *fehler = m_fehler;
        return false;
    }
    UebernahmeStarter &n = quelle->starter;
    m_musik.addBindValue(DbBind::key(s.weboId));
    if (!ausfuehren(m_musik, fehler))
        return false;
    // The music stays empty when the sheet has no row.
    if (m_musik.next())
        n.musik = m_musik.value(0).toByteArray();
    // finish releases each result, so the same prepared statement can run again for the next
    // starter.
    m_musik.finish();
    m_uebungen.bindValue(QStringLiteral(":Wertungsbogen"), DbBind::key(s.weboId));
    if (!ausfuehren(m_uebungen, fehler))
        return false;
    while (m_uebungen.next())
        quelle->uebungen.append({m_uebungen.value(0).toString(), m_uebungen.value(1)});
    m_uebungen.finish();
    m_personen.bindValue(QStringLiteral(":webo"), s.weboId);
    if (!ausfuehren(m_personen, fehler))
        return false;
    while (m_personen.next()) {
        const auto feld = [this](const char *f) { return m_personen.value(QString::fromLatin1(f)).toString(); };
        UebernahmeSportler a;
        LeseSportlerTexte(&a, feld);
        // The birth date may come back as a date-time, a date or a text; datumAus accepts each of
        // them.
        a.gebdat = datumAus(m_personen.value(QStringLiteral("GEBDAT")));
        a.mobil = wertOderNull(m_personen.value(QStringLiteral("MOBIL")));
        a.istwettbewerb = wertOderNull(m_personen.value(QStringLiteral("ISTWETTBEWERB")));
        a.istsportler = wertOderNull(m_personen.value(QStringLiteral("ISTSPORTLER")));
        a.art = wertOderNull(m_personen.value(QStringLiteral("ART")));
        quelle->sportler.append(a);
    }
    m_personen.finish();
    // The sheet's own fields come from the review's MeldeStarter, so names and values changed
    // there are taken over. Only music, exercises and athletes come from the database.
    n.weboname = s.weboname;
    n.bestl = s.bestl;
    n.datum = datumAus(s.datum);
    n.ort = s.ort;
    n.aufgestellt = s.aufgestellt;
    n.meldename = s.meldename;
    n.jahr = datumAus(s.jahr);
    n.mannschaft = s.mannschaft;
    n.musiktitel = s.musiktitel;
    // A checksum that is not an integer becomes NULL.
    n.pruefsumme = intOderNull(s.pruefsumme);
    n.sportgemeinschaft = s.sportgemeinschaft;
    n.vereinSportgemeinschaft = s.vereinsportgemeinschaft;
    n.istSportgemeinschaft = TeamKennung(s.istsportgemeinschaft);
    n.email = s.email;
    // The gender and music-start keys are looked up in the main database through the run.
    n.geschlechtId = lauf.GeschlechtId(s.geschlecht);
    n.musikzeichenId = lauf.MusikzeichenId(s.musikstart);
    return true;
}

MeldungsUebernahme::Ergebnis MeldungsUebernahme::StarterUebernehmen(QSqlDatabase haupt, QSqlDatabase mel, const MeldeStarter &s,
                                                    const QString &disziId, const QString &ueberschreibenId,
                                                    const QDate &gueltigDatum)
{
    StarterUebernahme lauf(haupt, gueltigDatum);
    Quelle q;
    Ergebnis e;
    {
        // Leser lives only in this block, so its statements and transaction guard are gone before
        // the run writes.
        Leser leser(mel);
        if (!leser.LeseStarter(lauf, s, &q, &e.fehler))
            return e;
    }
    // The discipline chosen by the caller replaces the entry's own.
    q.starter.disziId = disziId;
    e = lauf.Uebernehmen(q.starter, ueberschreibenId, q.uebungen, q.sportler);
    // A taken-over starter counts only when Abschliessen succeeds; otherwise its WEBO_ID is
    // cleared and the run's error is reported.
    if (e.ok && !lauf.Abschliessen()) {
        e.ok = false;
        e.weboId.clear();
        e.fehler = lauf.Fehler();
    }
    return e;
}
