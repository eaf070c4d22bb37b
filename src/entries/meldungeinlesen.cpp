/*
 * Reads a club's XML entry into staging tables of the main database and takes staged starters over
 * into the score-sheet tables. Each reading draws a number from GEN_M_LESUNG that keys its rows,
 * so readings from several processes can share the tables. eigeneLesung remembers this process's
 * last reading per database, and the next reading deletes it. EinlesetabellenAufruesten first adds
 * the reading keys to older tables. LeseMeldungEin fills the rows through Staging, whose methods
 * GeheMeldungDurch calls. StarterUebernehmen reads one starter's staged rows and, after the
 * length, discipline and overwrite checks, passes them to a StarterUebernahme run.
 */
#include "meldungeinlesen.h"

#include "platform/dberror.h"
#include "starteruebernahme.h"

#include "core/varnodatmodib.h"
#include "platform/dbbind.h"
#include "platform/fbanweisung.h"
#include "platform/transaction.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// A reading clears its own earlier reading of this process and readings
// nobody has looked at for a week (their program ended without reading
// again); the rows of readings running elsewhere stay.
const QString SqlMWertungsbogenLoeschen = QStringLiteral(
    "delete from m_wertungsbogen where lesung=:Alt or gelesen is null or gelesen<dateadd(-7 day to current_timestamp);");
const QString SqlMWebo_PersonLoeschen = QStringLiteral(
    "delete from m_webo_person where lesung=:Alt or gelesen is null or gelesen<dateadd(-7 day to current_timestamp);");
const QString SqlMWebo_UebungLoeschen = QStringLiteral(
    "delete from m_webo_uebung where lesung=:Alt or gelesen is null or gelesen<dateadd(-7 day to current_timestamp);");
// Each call draws the next number, one reading per file.
const QString SqlNeueLesung = QStringLiteral("select gen_id(GEN_M_LESUNG, 1) from rdb$database;");
const QString SqlMWertungsbogenEinfuegen = QStringLiteral(
    "insert into m_wertungsbogen(lesung,webo_id,weboname,diszi,bestl,datum,ort,aufgestellt,meldename,sportgemeinschaft,"
    "email,jahr,vereinsportgemeinschaft,geschlecht) values(:Lesung,:WeboNr,:Weboname,:Diszi,:Bestl,:Datum,:Ort,"
    ":Aufgestellt,:Meldename,:Sportgemeinschaft,:Mail,:Jahr,:VereinSportgemeinschaft,:Geschlecht)");
// Every staged athlete is marked as Stamm 'ja'.
const QString SqlMPersonEinfuegen = QStringLiteral(
    "insert into m_webo_person(lesung,webo_id,name,vorname,splizenz,gebdat,vollname,vollname2,Sportler_Id,strasse,ort,"
    "telefon,fax,email,lkz,plz,nation,geschlecht,stamm) values(:Lesung,:WeboNr,:name,:Vorname,:SPLizenz,:Gebdat,"
    ":Vollname,:Vollname2,:Sportler_Id,:Strasse,:Ort,:Telefon,:fax,:EMail,:LKZ,:PLZ,:nation,:geschlecht,'ja');");
const QString SqlMUebungEinfuegen = QStringLiteral(
    "insert into m_webo_uebung(lesung,webo_id,nr,reihenfolge,deutsch,pkt) values(:Lesung,:WeboNr,:nr,:reihenfolge,"
    ":deutsch,:pkt);");
// The first day of the rule period for the entry's main version.
const QString SqlMeldejahr = QStringLiteral("select gueltigvon from meldeversion where version=:Version;");

// Exercises are returned in their reihenfolge order.
const QString SqlMWebo_Uebung = QStringLiteral(
    "select * from m_webo_uebung where lesung=:Lesung and webo_id=:Wertungsbogen order by reihenfolge;");
const QString SqlMWebo_Person =
    QStringLiteral("select * from m_webo_person where lesung=:Lesung and webo_id=:Webo_Id;");

QVariant keinWert()
{
    return DbBind::nullOf(QMetaType::QString);
}

// A text column of the staging tables: empty stays an empty text.
QVariant text(const QString &s)
{
    return QVariant(s.isNull() ? QString(QLatin1String("")) : s);
}

// "yyyy-mm-dd" of the file -> "dd.mm.yyyy"; ok = false when it is no date.
QString dateiDatum(const QString &s, bool *ok)
{
    // Turns a file date in yyyy-MM-dd form into dd.MM.yyyy text; any other form gives ok = false
    // and an empty result.
    const QDate d = QDate::fromString(s, QStringLiteral("yyyy-MM-dd"));
    *ok = d.isValid();
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

QString keinDatum(const QString &s)
{
    return QStringLiteral("'%1' ist kein gültiges Datum").arg(s);
}

bool ausfuehren(FbAnweisung &q, QString *fehler)
{
    // Unlike the takeover helpers in the entry database, fehler is optional here.
    if (q.exec())
        return true;
    if (fehler)
        *fehler = q.fehler();
    return false;
}

bool leere(FbTransaktion &tr, const QString &sql, const QVariant &alt, QString *fehler)
{
    // Runs one of the three delete statements with the process's earlier reading bound as :Alt.
    FbAnweisung q(tr);
    if (!q.prepare(sql)) {
        *fehler = q.fehler();
        return false;
    }
    q.bindValue(QStringLiteral(":Alt"), alt);
    return ausfuehren(q, fehler);
}

// The last reading of this process per database: the next one replaces it.
QHash<QString, QString> &eigeneLesung()
{
    // A function-local static, so it exists for the whole process and is created on first use.
    static QHash<QString, QString> lesung;
    return lesung;
}

QString datenbankKennung(const QSqlDatabase &db)
{
    // Host, port and file name separated by '|', so two databases used by one process keep
    // separate readings.
    return db.hostName() + QLatin1Char('|') + QString::number(db.port()) + QLatin1Char('|') + db.databaseName();
}

// One DDL step in a transaction of its own: later steps need it committed.
bool ddl(QSqlDatabase db, const QString &sql, QString *fehler)
{
    TransactionGuard tr(db);
    QSqlQuery q(db);
    // The error comes from the query when it has one, otherwise from the connection; each failed
    // step is also logged.
    if (!tr.active() || !q.exec(sql) || !tr.commit()) {
        *fehler = DbError::text(q.lastError().isValid() ? q.lastError() : db.lastError(), db);
        SchreibeLog(QStringLiteral("Einlesetabellen: ") + sql + QStringLiteral(": ") + *fehler);
        return false;
    }
    return true;
}

// First column of the first row of a metadata question; -1 when it fails.
int zahl(QSqlDatabase db, const QString &sql)
{
    // Returns -1 when the query fails or yields no row.
    QSqlQuery q(db);
    q.setForwardOnly(true);
    return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
}

} // namespace

namespace {

// The staging tables of the main database, filled in one transaction with
// each statement prepared once.
class Staging : public EinfuegeZiel
{
public:
    // jahr is the competition date as dd.MM.yyyy text, which LeseMeldungEin passes in.
    Staging(FbTransaktion &tr, const QString &jahr, const QHash<QString, int> &breite)
        : EinfuegeZiel(tr, breite, QStringLiteral("M_WEBO_UEBUNG")), m_jahr(jahr)
    {
    }
    bool vorbereiten(const QString &lesung, QString *fehler)
    {
        // lesung is bound once on all three statements, so every row of this file carries the
        // reading key.
        if (!EinfuegeZiel::vorbereiten(SqlMWertungsbogenEinfuegen, SqlMPersonEinfuegen, SqlMUebungEinfuegen, fehler))
            return false;
        for (FbAnweisung *q : {&bogen, &person, &uebung})
            q->bindValue(QStringLiteral(":Lesung"), DbBind::key(lesung));
        return true;
    }
    bool Kopf(int n, const MeldungsKopf &k, QString *fehler) override
    {
        BindeKopf(bogen, m_passe, n, QStringLiteral("M_WERTUNGSBOGEN"), k);
        // The staging date is stored as dd.MM.yyyy text, or as an empty text when the date is
        // invalid.
        bogen.bindValue(QStringLiteral(":Datum"),
                        text(k.Datum.isValid() ? k.Datum.toString(QStringLiteral("dd.MM.yyyy")) : QString()));
        // Staging stores the competition date as Jahr, whereas the entry database stores the entry
        // date there.
        bogen.bindValue(QStringLiteral(":Jahr"), text(m_jahr));
        // Staging keeps the Ja/Nein team flag in its SPORTGEMEINSCHAFT column.
        bogen.bindValue(QStringLiteral(":Sportgemeinschaft"),
                        text(m_passe(n, QStringLiteral("M_WERTUNGSBOGEN.SPORTGEMEINSCHAFT"),
                                     QStringLiteral("Istsportgemeinschaft"), k.Istsportgemeinschaft)));
        bogen.bindValue(QStringLiteral(":VereinSportgemeinschaft"),
                        text(m_passe(n, QStringLiteral("M_WERTUNGSBOGEN.VEREINSPORTGEMEINSCHAFT"),
                                     QStringLiteral("Verein des Starters"), k.VereinStarter)));
        return ausfuehren(bogen, fehler);
    }
    bool Sportler(int n, const MeldungsSportler &a, QString *fehler) override
    {
        // Here WEBO_ID is bound as the integer n.
        person.bindValue(QStringLiteral(":WeboNr"), n);
        BindeNamen(person, m_passe, n, QStringLiteral("M_WEBO_PERSON"), a);
        // The birth date is stored as text; an invalid date gives an empty text.
        person.bindValue(QStringLiteral(":Gebdat"), text(a.Gebdat.toString(QStringLiteral("dd.MM.yyyy"))));
        person.bindValue(QStringLiteral(":Sportler_Id"), keinWert());
        BindeAdresse(person, m_passe, n, QStringLiteral("M_WEBO_PERSON"), a);
        return ausfuehren(person, fehler);
    }

private:
    QString m_jahr;
};

} // namespace

namespace {
// Counts the primary-key segments named LESUNG on M_WERTUNGSBOGEN; the count is 1 once the key
// includes the reading.
const QString SqlPkMitLesung = QStringLiteral(
    "select count(*) from rdb$relation_constraints rc join rdb$index_segments s on "
    "s.rdb$index_name=rc.rdb$index_name where rc.rdb$relation_name='M_WERTUNGSBOGEN' and "
    "rc.rdb$constraint_type='PRIMARY KEY' and s.rdb$field_name='LESUNG'");
}

bool EinlesetabellenMitLesung(QSqlDatabase db)
{
    // Six columns, the generator, two indexes and the key's column.
    return zahl(db, QStringLiteral("select (select count(*) from rdb$relation_fields where rdb$relation_name in "
                                   "('M_WERTUNGSBOGEN','M_WEBO_PERSON','M_WEBO_UEBUNG') and rdb$field_name in "
                                   "('LESUNG','GELESEN')) + (select count(*) from rdb$generators where "
                                   "rdb$generator_name='GEN_M_LESUNG') + (select count(*) from rdb$indices where "
                                   "rdb$index_name in ('IX_M_WEBO_PERSON_LESUNG','IX_M_WEBO_UEBUNG_LESUNG')) + (%1) "
                                   "from rdb$database")
                        .arg(SqlPkMitLesung))
           == 10;
}

bool EinlesetabellenAufruesten(QSqlDatabase db, QString *fehler)
{
    const QString &pkMitLesung = SqlPkMitLesung;
    {
        // The check runs in a read transaction committed before any DDL.
        TransactionGuard lesen(db);
        const bool da = EinlesetabellenMitLesung(db);
        lesen.commit();
        if (da)
            return true;
    }
    SchreibeLog(QStringLiteral("Einlesetabellen werden auf Lesungen umgestellt"));
    // Each column is checked and added on its own, so an upgrade stopped part-way resumes where it
    // left off.
    for (const char *t : {"M_WERTUNGSBOGEN", "M_WEBO_PERSON", "M_WEBO_UEBUNG"}) {
        const QString tabelle = QString::fromLatin1(t);
        const auto spalte = [&](const char *s) {
            return zahl(db, QStringLiteral("select count(*) from rdb$relation_fields where rdb$relation_name='%1' and "
                                           "rdb$field_name='%2'")
                                .arg(tabelle, QString::fromLatin1(s)));
        };
        // Rows staged before get key 0 and no time: the next reading clears
        // them, as it always did.
        if (spalte("LESUNG") == 0
            && !ddl(db, QStringLiteral("alter table %1 add LESUNG integer default 0 not null").arg(tabelle), fehler))
            return false;
        if (spalte("GELESEN") == 0
            && !ddl(db, QStringLiteral("alter table %1 add GELESEN timestamp default current_timestamp").arg(tabelle), fehler))
            return false;
    }
    // A key without LESUNG is replaced by (LESUNG, WEBO_ID), so the same WEBO_ID can appear in
    // different readings.
    if (zahl(db, pkMitLesung) == 0) {
        QString alt;
        {
            TransactionGuard lesen(db);
            QSqlQuery q(db);
            q.setForwardOnly(true);
            if (q.exec(QStringLiteral("select trim(rdb$constraint_name) from rdb$relation_constraints where "
                                      "rdb$relation_name='M_WERTUNGSBOGEN' and rdb$constraint_type='PRIMARY KEY'"))
                && q.next())
                alt = q.value(0).toString();
            q.finish();
            lesen.commit();
        }
        // The old key is dropped by its catalogue name, quoted with inner double quotes doubled.
        if (!alt.isEmpty()
            && !ddl(db, QStringLiteral("alter table M_WERTUNGSBOGEN drop constraint \"%1\"")
                            .arg(alt.replace(QLatin1Char('"'), QStringLiteral("\"\""))),
                    fehler))
            return false;
        if (!ddl(db, QStringLiteral("alter table M_WERTUNGSBOGEN add constraint PK_M_WERTUNGSBOGEN primary key (LESUNG, WEBO_ID)"),
                 fehler))
            return false;
    }
    // Each index is created only when no index of that name exists.
    for (const auto &[name, sql] :
         {std::pair{"IX_M_WEBO_PERSON_LESUNG", "create index IX_M_WEBO_PERSON_LESUNG on M_WEBO_PERSON (LESUNG, WEBO_ID)"},
          std::pair{"IX_M_WEBO_UEBUNG_LESUNG",
                    "create index IX_M_WEBO_UEBUNG_LESUNG on M_WEBO_UEBUNG (LESUNG, WEBO_ID, REIHENFOLGE)"}})
        if (zahl(db, QStringLiteral("select count(*) from rdb$indices where rdb$index_name='%1'").arg(QLatin1String(name))) == 0
            && !ddl(db, QString::fromLatin1(sql), fehler))
            return false;
    // The generator is created last and only when it is missing.
    if (zahl(db, QStringLiteral("select count(*) from rdb$generators where rdb$generator_name='GEN_M_LESUNG'")) == 0
        && !ddl(db, QStringLiteral("create sequence GEN_M_LESUNG"), fehler))
        return false;
    return true;
}

bool LeseMeldungEin(TDMVarnoIB *dm, const QString &datei, MeldungKopf *kopf, QString *fehler)
{
    *kopf = MeldungKopf();
    // An oversized file is refused before it is parsed.
    const QString zuGross = MeldedateiZuGross(datei);
    if (!zuGross.isEmpty()) {
        *fehler = zuGross;
        return false;
    }
    XmlKnoten root;
    if (!LeseXmlBaum(datei, &root, fehler))
        return false;
    const QSqlDatabase db = dm->IBDBVarno();

    // The sender is shown as "Nachname, Vorname".
    kopf->Absender = root.wert(QStringLiteral("Verantwortlich/NachnameVerantwortlich")) + QStringLiteral(", ")
                     + root.wert(QStringLiteral("Verantwortlich/VornameVerantwortlich"));
    kopf->Verein = root.wert(QStringLiteral("VereinMeldung"));
    kopf->Version = root.wert(QStringLiteral("Hauptversion"));

    bool mitLesung = false;
    {
        TransactionGuard lesen(db);
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare(SqlMeldejahr);
        q.bindValue(QStringLiteral(":Version"), text(kopf->Version));
        // GueltigDatum stays empty when the main version is unknown.
        if (q.exec() && q.next())
            kopf->GueltigDatum = DbBind::dateText(q.value(0));
        q.finish();
        mitLesung = EinlesetabellenMitLesung(db);
        lesen.commit();
    }
    // A database from before readings had keys is brought over first.
    if (!mitLesung && !EinlesetabellenAufruesten(db, fehler))
        return false;

    bool ok = false;
    const QString meldedatum = root.wert(QStringLiteral("Meldedatum"));
    // Both file dates must be in yyyy-MM-dd form; they are shown in dd.MM.yyyy form.
    kopf->Meldedatum = dateiDatum(meldedatum, &ok);
    if (!ok) {
        *fehler = keinDatum(meldedatum);
        return false;
    }
    const QString wettbewerbsdatum = root.wert(QStringLiteral("Wettbewerb/Wettbewerbsdatum"));
    const QString jahr = dateiDatum(wettbewerbsdatum, &ok);
    if (!ok) {
        *fehler = keinDatum(wettbewerbsdatum);
        return false;
    }
    kopf->TagOrt = jahr + QStringLiteral(" in ") + root.wert(QStringLiteral("Wettbewerb/Wettbewerbsort"));
    kopf->Wettbewerb = root.wert(QStringLiteral("Wettbewerb/Wettbewerbsname"));
    kopf->Veranstalter = root.wert(QStringLiteral("Wettbewerb/Veranstalter"));

    const QHash<QString, int> breite =
        Spaltenbreiten(db, {QStringLiteral("M_WERTUNGSBOGEN"), QStringLiteral("M_WEBO_PERSON"), QStringLiteral("M_WEBO_UEBUNG")});

    // One transaction for the whole file. What was staged before a value
    // that cannot be converted stays staged, as the reading always did.
    FbTransaktion tr(db);
    if (!tr.active()) {
        *fehler = tr.fehler();
        return false;
    }
    QString lesung;
    {
        FbAnweisung q(tr);
        // The reading number is drawn inside the file's own transaction.
        if (!q.prepare(SqlNeueLesung) || !q.exec() || !q.next()) {
            *fehler = q.fehler();
            return false;
        }
        lesung = DbBind::keyText(q.value(0));
        q.finish();
    }
    const QString kennung = datenbankKennung(db);
    const QVariant alt = DbBind::key(eigeneLesung().value(kennung));
    // The deletes clear this process's earlier reading of the database, rows without a GELESEN
    // stamp, and rows older than seven days.
    if (!leere(tr, SqlMWertungsbogenLoeschen, alt, fehler) || !leere(tr, SqlMWebo_PersonLoeschen, alt, fehler)
        || !leere(tr, SqlMWebo_UebungLoeschen, alt, fehler))
        return false;

    Staging ziel(tr, jahr, breite);
    if (!ziel.vorbereiten(lesung, fehler))
        return false;
    // The walk's result is kept, and the transaction is committed even when the walk failed.
    const bool gelesen = GeheMeldungDurch(root, ziel, fehler);
    kopf->Ueberlang = ziel.Ueberlang();
    if (!tr.commit()) {
        // A commit error is reported only after a successful walk; otherwise the walk's own error
        // stays in fehler.
        if (gelesen)
            *fehler = tr.fehler();
        return false;
    }
    // The reading is remembered only after a successful commit, so the next reading deletes it.
    eigeneLesung().insert(kennung, lesung);
    kopf->Lesung = lesung;
    // After a failed walk that was committed, kopf->Lesung is still set and the staged rows
    // remain.
    return gelesen;
}

Uebernahme StarterUebernehmen(TDMVarnoIB *dm, const MStarter &s, const QString &gueltigDatum,
                             const std::function<bool()> &ueberschreiben, QString *neueWeboId, QString *fehler)
{
    StarterUebernahme lauf(dm->IBDBVarno(), DbBind::parseDate(gueltigDatum));
    QString f;
    const Uebernahme u = StarterUebernehmen(dm, lauf, s, ueberschreiben, neueWeboId, &f);
    // Abschliessen always runs. Its failure changes the outcome only for a starter that was read
    // in; every other outcome keeps its result and message.
    if (!lauf.Abschliessen() && u == Uebernahme::Eingelesen) {
        f = lauf.Fehler();
        if (neueWeboId)
            neueWeboId->clear();
        if (fehler)
            *fehler = f;
        return Uebernahme::Fehler;
    }
    if (fehler)
        *fehler = f;
    return u;
}

Uebernahme StarterUebernehmen(TDMVarnoIB *, StarterUebernahme &lauf, const MStarter &s,
                             const std::function<bool()> &ueberschreiben, QString *neueWeboId, QString *fehler)
{
    QString f;
    if (!fehler)
        fehler = &f;
    // A run that is no longer active reports its own error.
    if (!lauf.Aktiv()) {
        *fehler = lauf.Fehler();
        return Uebernahme::Fehler;
    }

    bool ok = true;
    UebernahmeStarter neu;
    neu.weboname = s.Weboname;
    neu.bestl = s.Bestl;
    neu.ort = s.Ort;
    neu.aufgestellt = s.Aufgestellt;
    neu.meldename = s.Meldename;
    neu.mannschaft = s.Mannschaft;
    neu.musiktitel = s.Musiktitel;
    neu.email = s.Email;
    // The file names the club of a starting community and whether it is
    // one; the team's own name is not in it.
    neu.vereinSportgemeinschaft = s.VereinSportgemeinschaft;
    // TeamKennung turns the file's Ja/Nein text into the team flag.
    neu.istSportgemeinschaft = TeamKennung(s.Sportgemeinschaft);
    // The checksum is trimmed and bound as a key.
    neu.pruefsumme = DbBind::key(s.Pruefsumme.trimmed());
    // Jahr is converted only when Datum converted.
    neu.datum = DbBind::date(s.Datum, &ok);
    if (ok)
        neu.jahr = DbBind::date(s.Jahr, &ok);
    if (!ok) {
        *fehler = keinDatum(s.Datum.isEmpty() || DbBind::parseDate(s.Datum).isValid() ? s.Jahr : s.Datum);
        return Uebernahme::Fehler;
    }

    // The staged exercises and athletes, read in the run.
    QList<UebernahmeUebung> uebungen;
    QList<UebernahmeSportler> sportler;
    // The statements come from the run and are prepared there; a null result means the run could
    // not prepare them.
    FbAnweisung *mu = lauf.Anweisung(SqlMWebo_Uebung);
    FbAnweisung *mp = lauf.Anweisung(SqlMWebo_Person);
    if (!mu || !mp) {
        *fehler = lauf.Fehler();
        return Uebernahme::Fehler;
    }
    mu->bindValue(QStringLiteral(":Lesung"), DbBind::key(s.Lesung));
    mu->bindValue(QStringLiteral(":Wertungsbogen"), DbBind::key(s.WeboId));
    if (!ausfuehren(*mu, fehler))
        return Uebernahme::Fehler;
    while (mu->next())
        uebungen.append({mu->value(QStringLiteral("NR")).toString(), mu->value(QStringLiteral("REIHENFOLGE"))});
    mu->finish();
    mp->bindValue(QStringLiteral(":Lesung"), DbBind::key(s.Lesung));
    mp->bindValue(QStringLiteral(":Webo_Id"), DbBind::key(s.WeboId));
    if (!ausfuehren(*mp, fehler))
        return Uebernahme::Fehler;
    while (mp->next()) {
        const auto feld = [mp](const char *n) { return mp->value(QString::fromLatin1(n)).toString(); };
        UebernahmeSportler a;
        LeseSportlerTexte(&a, feld);
        // One unreadable birth date stops the whole starter, and the result is released first.
        a.gebdat = DbBind::date(feld("GEBDAT"), &ok);
        if (!ok) {
            *fehler = keinDatum(feld("GEBDAT"));
            mp->finish();
            return Uebernahme::Fehler;
        }
        // Mobile number, flags and kind are not in the file: the address
        // book keeps what it has, a new person gets them empty.
        for (auto &[ziel, spalte] : {std::pair{&a.mobil, "MOBIL"}, std::pair{&a.istwettbewerb, "ISTWETTBEWERB"},
                                     std::pair{&a.istsportler, "ISTSPORTLER"}, std::pair{&a.art, "ART"}}) {
            const QString w = feld(spalte);
            *ziel = w.isEmpty() ? QVariant() : QVariant(w);
        }
        sportler.append(a);
    }
    mp->finish();

    // Nothing is asked or deleted for a starter that cannot be written.
    *fehler = lauf.ZuLang(neu, sportler);
    if (!fehler->isEmpty())
        return Uebernahme::ZuLang;

    // The discipline first: a starter that cannot be created must not cost
    // the sheet it would have replaced.
    neu.disziId = lauf.DisziplinId(s.Diszi);
    // With an unknown discipline the starter is not written.
    if (neu.disziId.isEmpty())
        return Uebernahme::DisziplinFehlt;

    // A sheet of the same name is replaced only when the callback exists and returns true; a null
    // callback refuses the starter.
    const QString alterWebo = lauf.VorhandenerStarter(s.Weboname);
    if (!alterWebo.isEmpty() && !(ueberschreiben && ueberschreiben()))
        return Uebernahme::Abgelehnt;

    // The gender key is looked up from the file's letter.
    neu.geschlechtId = lauf.GeschlechtIdVonBuchstabe(s.Geschlecht);

    const StarterUebernahme::Ergebnis e = lauf.Uebernehmen(neu, alterWebo, uebungen, sportler);
    if (!e.ok) {
        *fehler = e.fehler;
        // The run reports over-long values separately from other failures.
        return e.zuLang ? Uebernahme::ZuLang : Uebernahme::Fehler;
    }
    if (neueWeboId)
        *neueWeboId = e.weboId;
    return Uebernahme::Eingelesen;
}
