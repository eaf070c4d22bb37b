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

const QString SqlMWertungsbogenLoeschen = QStringLiteral("delete from m_wertungsbogen;");
const QString SqlMWebo_PersonLoeschen = QStringLiteral("delete from m_webo_person;");
const QString SqlMWebo_UebungLoeschen = QStringLiteral("delete from m_webo_uebung;");
const QString SqlMWertungsbogenEinfuegen = QStringLiteral(
    "insert into m_wertungsbogen(webo_id,weboname,diszi,bestl,datum,ort,aufgestellt,meldename,sportgemeinschaft,"
    "email,jahr,vereinsportgemeinschaft,geschlecht) values(:WeboNr,:Weboname,:Diszi,:Bestl,:Datum,:Ort,:Aufgestellt,"
    ":Meldename,:Sportgemeinschaft,:Mail,:Jahr,:VereinSportgemeinschaft,:Geschlecht)");
const QString SqlMPersonEinfuegen = QStringLiteral(
    "insert into m_webo_person(webo_id,name,vorname,splizenz,gebdat,vollname,vollname2,Sportler_Id,strasse,ort,"
    "telefon,fax,email,lkz,plz,nation,geschlecht,stamm) values(:WeboNr,:name,:Vorname,:SPLizenz,:Gebdat,:Vollname,"
    ":Vollname2,:Sportler_Id,:Strasse,:Ort,:Telefon,:fax,:EMail,:LKZ,:PLZ,:nation,:geschlecht,'ja');");
const QString SqlMUebungEinfuegen = QStringLiteral(
    "insert into m_webo_uebung(webo_id,nr,reihenfolge,deutsch,pkt) values(:WeboNr,:nr,:reihenfolge,:deutsch,:pkt);");
const QString SqlMeldejahr = QStringLiteral("select gueltigvon from meldeversion where version=:Version;");

const QString SqlMWebo_Uebung =
    QStringLiteral("select * from m_webo_uebung where webo_id=:Wertungsbogen order by reihenfolge;");
const QString SqlMWebo_Person = QStringLiteral("select * from m_webo_person where webo_id=:Webo_Id;");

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
    if (q.exec())
        return true;
    if (fehler)
        *fehler = q.fehler();
    return false;
}

bool leere(FbTransaktion &tr, const QString &sql, QString *fehler)
{
    FbAnweisung q(tr);
    if (!q.prepare(sql)) {
        *fehler = q.fehler();
        return false;
    }
    return ausfuehren(q, fehler);
}

} // namespace

namespace {

// The staging tables of the main database, filled in one transaction with
// each statement prepared once.
class Staging : public EinfuegeZiel
{
public:
    Staging(FbTransaktion &tr, const QString &jahr, const QHash<QString, int> &breite)
        : EinfuegeZiel(tr, breite, QStringLiteral("M_WEBO_UEBUNG")), m_jahr(jahr)
    {
    }
    bool vorbereiten(QString *fehler)
    {
        return EinfuegeZiel::vorbereiten(SqlMWertungsbogenEinfuegen, SqlMPersonEinfuegen, SqlMUebungEinfuegen, fehler);
    }
    bool Kopf(int n, const MeldungsKopf &k, QString *fehler) override
    {
        BindeKopf(bogen, m_passe, n, QStringLiteral("M_WERTUNGSBOGEN"), k);
        bogen.bindValue(QStringLiteral(":Datum"),
                        text(k.Datum.isValid() ? k.Datum.toString(QStringLiteral("dd.MM.yyyy")) : QString()));
        bogen.bindValue(QStringLiteral(":Jahr"), text(m_jahr));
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
        person.bindValue(QStringLiteral(":WeboNr"), n);
        BindeNamen(person, m_passe, n, QStringLiteral("M_WEBO_PERSON"), a);
        person.bindValue(QStringLiteral(":Gebdat"), text(a.Gebdat.toString(QStringLiteral("dd.MM.yyyy"))));
        person.bindValue(QStringLiteral(":Sportler_Id"), keinWert());
        BindeAdresse(person, m_passe, n, QStringLiteral("M_WEBO_PERSON"), a);
        return ausfuehren(person, fehler);
    }

private:
    QString m_jahr;
};

} // namespace

bool LeseMeldungEin(TDMVarnoIB *dm, const QString &datei, MeldungKopf *kopf, QString *fehler)
{
    *kopf = MeldungKopf();
    const QString zuGross = MeldedateiZuGross(datei);
    if (!zuGross.isEmpty()) {
        *fehler = zuGross;
        return false;
    }
    XmlKnoten root;
    if (!LeseXmlBaum(datei, &root, fehler))
        return false;
    const QSqlDatabase db = dm->IBDBVarno();

    kopf->Absender = root.wert(QStringLiteral("Verantwortlich/NachnameVerantwortlich")) + QStringLiteral(", ")
                     + root.wert(QStringLiteral("Verantwortlich/VornameVerantwortlich"));
    kopf->Verein = root.wert(QStringLiteral("VereinMeldung"));
    kopf->Version = root.wert(QStringLiteral("Hauptversion"));

    {
        TransactionGuard lesen(db);
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare(SqlMeldejahr);
        q.bindValue(QStringLiteral(":Version"), text(kopf->Version));
        if (q.exec() && q.next())
            kopf->GueltigDatum = DbBind::dateText(q.value(0));
        q.finish();
        lesen.commit();
    }

    bool ok = false;
    const QString meldedatum = root.wert(QStringLiteral("Meldedatum"));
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
    if (!leere(tr, SqlMWertungsbogenLoeschen, fehler) || !leere(tr, SqlMWebo_PersonLoeschen, fehler)
        || !leere(tr, SqlMWebo_UebungLoeschen, fehler))
        return false;

    Staging ziel(tr, jahr, breite);
    if (!ziel.vorbereiten(fehler))
        return false;
    const bool gelesen = GeheMeldungDurch(root, ziel, fehler);
    kopf->Ueberlang = ziel.Ueberlang();
    if (!tr.commit()) {
        if (gelesen)
            *fehler = tr.fehler();
        return false;
    }
    return gelesen;
}

Uebernahme StarterUebernehmen(TDMVarnoIB *dm, const MStarter &s, const QString &gueltigDatum,
                             const std::function<bool()> &ueberschreiben, QString *neueWeboId, QString *fehler)
{
    StarterUebernahme lauf(dm->IBDBVarno(), DbBind::parseDate(gueltigDatum));
    QString f;
    const Uebernahme u = StarterUebernehmen(dm, lauf, s, ueberschreiben, neueWeboId, &f);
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
    neu.istSportgemeinschaft = TeamKennung(s.Sportgemeinschaft);
    neu.pruefsumme = DbBind::key(s.Pruefsumme.trimmed());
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
    FbAnweisung *mu = lauf.Anweisung(SqlMWebo_Uebung);
    FbAnweisung *mp = lauf.Anweisung(SqlMWebo_Person);
    if (!mu || !mp) {
        *fehler = lauf.Fehler();
        return Uebernahme::Fehler;
    }
    mu->bindValue(QStringLiteral(":Wertungsbogen"), DbBind::key(s.WeboId));
    if (!ausfuehren(*mu, fehler))
        return Uebernahme::Fehler;
    while (mu->next())
        uebungen.append({mu->value(QStringLiteral("NR")).toString(), mu->value(QStringLiteral("REIHENFOLGE"))});
    mu->finish();
    mp->bindValue(QStringLiteral(":Webo_Id"), DbBind::key(s.WeboId));
    if (!ausfuehren(*mp, fehler))
        return Uebernahme::Fehler;
    while (mp->next()) {
        const auto feld = [mp](const char *n) { return mp->value(QString::fromLatin1(n)).toString(); };
        UebernahmeSportler a;
        LeseSportlerTexte(&a, feld);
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
    if (neu.disziId.isEmpty())
        return Uebernahme::DisziplinFehlt;

    const QString alterWebo = lauf.VorhandenerStarter(s.Weboname);
    if (!alterWebo.isEmpty() && !(ueberschreiben && ueberschreiben()))
        return Uebernahme::Abgelehnt;

    // A one-letter gender of the file: "W" is "weiblich", anything else "männlich".
    neu.geschlechtId = lauf.GeschlechtId(s.Geschlecht.toUpper() == QLatin1String("W") ? QStringLiteral("weiblich")
                                                                                      : QStringLiteral("männlich"));

    const StarterUebernahme::Ergebnis e = lauf.Uebernehmen(neu, alterWebo, uebungen, sportler);
    if (!e.ok) {
        *fehler = e.fehler;
        return e.zuLang ? Uebernahme::ZuLang : Uebernahme::Fehler;
    }
    if (neueWeboId)
        *neueWeboId = e.weboId;
    return Uebernahme::Eingelesen;
}
