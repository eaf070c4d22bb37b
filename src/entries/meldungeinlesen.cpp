#include "meldungeinlesen.h"

#include "vnmeldung2.h"

#include "core/varnodatmodib.h"
#include "core/xmlcheck.h"
#include "platform/dbbind.h"
#include "platform/transaction.h"

#include <QDate>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QXmlStreamReader>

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

const QString SqlWeboVorhanden =
    QStringLiteral("select webo_id from wertungsbogen where weboname=:Webo order by weboname, webo_id;");
const QString SqlWeboDiszi = QStringLiteral("select diszi_id  from disziplin where text=:Disziplin;");
const QString SqlWeboMeldungEinfueg = QStringLiteral(
    "insert into wertungsbogen (weboname,diszi_id,bestl,datum,ort,aufgestellt,aktuell,meldename,jahr,mannschaft,"
    "musiktitel,geschlecht,musikzeichen_id,pruefsumme,sportgemeinschaft,email,istsportgemeinschaft) values (:Webo,"
    ":Disziplin,:Bestl,:Datum,:Ort,:Aufgestellt,'1',:meldename,:jahr,:mannschaft,:musiktitel,:geschlecht,"
    ":musikzeichen,:pruefsumme,:sportgemeinschaft,:email,:IstSportgemeinschaft);");
const QString SqlNeuerWebo = QStringLiteral("select max(webo_id) from wertungsbogen where weboname=:Webo;");
const QString SqlGeschlecht = QStringLiteral("select * from geschlecht where auspraegung=:auspraegung;");
const QString SqlMWebo_Uebung =
    QStringLiteral("select * from m_webo_uebung where webo_id=:Wertungsbogen order by reihenfolge;");
const QString SqlMWebo_Person = QStringLiteral("select * from m_webo_person where webo_id=:Webo_Id;");
const QString SqlUebungID = QStringLiteral(
    "select uebung_id  from uebung where nr=:Nr  and gueltigvon<=:GueltigVon and gueltigbis>=:GueltigBis "
    "order by uebung_id;");
const QString SqlUebungEinfueg =
    QStringLiteral("insert into webo_uebung(webo_id,uebung_id,reihenfolge) values(:webo,:uebung,:reihenfolge);");
const QString SqlPersonSuchen =
    QStringLiteral("select person_id from person where name=:Name and vorname=:Vorname order by person_id;");
const QString SqlPersonAendern = QStringLiteral(
    "update PERSON set NAME = :NAME, VORNAME = :VORNAME, GEBDAT = :GEBDAT, STRASSE = :STRASSE, LKZ = :LKZ, "
    "PLZ = :PLZ, ORT = :ORT, TELEFON = :TELEFON, FAX = :FAX, EMAIL = :EMAIL, SPLIZENZ = :SPLIZENZ, "
    "GESCHLECHT = :GESCHLECHT where PERSON_ID = :OLD_PERSON_ID");
const QString SqlPersonEinfuegen = QStringLiteral(
    "insert into PERSON (NAME, VORNAME, GEBDAT, STRASSE, LKZ, PLZ, ORT, TELEFON, FAX, MOBIL, EMAIL, SPLIZENZ, "
    "ISTWETTBEWERB, ISTSPORTLER, ART, GESCHLECHT) values (:NAME, :VORNAME, :GEBDAT, :STRASSE, :LKZ, :PLZ, :ORT, "
    ":TELEFON, :FAX, :MOBIL, :EMAIL, :SPLIZENZ, :ISTWETTBEWERB, :ISTSPORTLER, :ART, :GESCHLECHT)");
const QString SqlNeuePerson =
    QStringLiteral("select max(person_id) from person where name=:Name and vorname=:Vorname;");
const QString SqlSportlerEinfueg =
    QStringLiteral("insert into webo_person(webo_id,person_id,stamm) values(:webo,:person,:stamm);");

QVariant keinWert()
{
    return DbBind::nullOf(QMetaType::QString);
}

// A text column of the staging tables: empty stays an empty text.
QVariant text(const QString &s)
{
    return QVariant(s.isNull() ? QString(QLatin1String("")) : s);
}

// A text of the takeover: empty is NULL, as an unset field was.
QVariant textOderNull(const QString &s)
{
    return s.isEmpty() ? keinWert() : QVariant(s);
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

bool ausfuehren(QSqlQuery &q, QString *fehler)
{
    if (q.exec())
        return true;
    if (fehler)
        *fehler = q.lastError().text();
    return false;
}

bool leere(QSqlDatabase db, const QString &sql, QString *fehler)
{
    QSqlQuery q(db);
    q.prepare(sql);
    return ausfuehren(q, fehler);
}

bool lesen(QXmlStreamReader &r, XmlKnoten *k)
{
    k->name = r.name().toString();
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartElement: {
            k->kinder.append(XmlKnoten());
            if (!lesen(r, &k->kinder.last()))
                return false;
            break;
        }
        case QXmlStreamReader::EndElement:
            return true;
        case QXmlStreamReader::Characters:
            k->text += r.text();
            break;
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            r.raiseError(QStringLiteral("Dokumenttyp-Deklarationen sind nicht erlaubt"));
            return false;
        default:
            break;
        }
    }
    return false;
}

} // namespace

const XmlKnoten *XmlKnoten::kind(const QString &n) const
{
    for (const XmlKnoten &k : kinder)
        if (k.name == n)
            return &k;
    return nullptr;
}

QString XmlKnoten::wert(const QString &pfad) const
{
    const XmlKnoten *k = this;
    for (const QString &teil : pfad.split(QLatin1Char('/'))) {
        k = k->kind(teil);
        if (!k)
            return {};
    }
    return k->text;
}

bool LeseXmlBaum(const QString &datei, XmlKnoten *wurzel, QString *fehler)
{
    *wurzel = XmlKnoten();
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly)) {
        if (fehler)
            *fehler = f.errorString();
        return false;
    }
    QXmlStreamReader r(&f);
    bool wurzelGelesen = false;
    while (!r.atEnd() && !r.hasError()) {
        const auto t = r.readNext();
        if (t == QXmlStreamReader::DTD) {
            r.raiseError(QStringLiteral("Dokumenttyp-Deklarationen sind nicht erlaubt"));
        } else if (t == QXmlStreamReader::StartElement) {
            if (!lesen(r, wurzel) && !r.hasError())
                r.raiseError(QStringLiteral("Unerwartetes Dateiende"));
            wurzelGelesen = true;
        }
    }
    if (!r.hasError() && !wurzelGelesen)
        r.raiseError(QStringLiteral("Kein Wurzelelement"));
    if (r.hasError()) {
        if (fehler)
            *fehler = QStringLiteral("Zeile %1: %2").arg(r.lineNumber()).arg(r.errorString());
        *wurzel = XmlKnoten();
        return false;
    }
    return true;
}

bool LeseMeldungEin(TDMVarnoIB *dm, const QString &datei, MeldungKopf *kopf, QString *fehler)
{
    *kopf = MeldungKopf();
    XmlKnoten root;
    if (!LeseXmlBaum(datei, &root, fehler))
        return false;
    const QSqlDatabase db = dm->IBDBVarno();

    kopf->Absender = root.wert(QStringLiteral("Verantwortlich/NachnameVerantwortlich")) + QStringLiteral(", ")
                     + root.wert(QStringLiteral("Verantwortlich/VornameVerantwortlich"));
    kopf->Verein = root.wert(QStringLiteral("VereinMeldung"));
    kopf->Version = root.wert(QStringLiteral("Hauptversion"));

    {
        QSqlQuery q(db);
        q.prepare(SqlMeldejahr);
        q.bindValue(QStringLiteral(":Version"), text(kopf->Version));
        if (q.exec() && q.next())
            kopf->GueltigDatum = DbBind::dateText(q.value(0));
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

    if (!leere(db, SqlMWertungsbogenLoeschen, fehler) || !leere(db, SqlMWebo_PersonLoeschen, fehler)
        || !leere(db, SqlMWebo_UebungLoeschen, fehler))
        return false;

    if (root.name != QLatin1String("Kunstradmeldung"))
        return true;

    int n = 1;
    for (const XmlKnoten &starter : root.kinder) {
        if (starter.name != QLatin1String("Starter"))
            continue;
        for (const XmlKnoten &teil : starter.kinder) {
            if (teil.name == QLatin1String("Kopf")) {
                QString datum;
                const QString datumDatei = teil.wert(QStringLiteral("Bestleistung/DatumBestleistung"));
                if (!datumDatei.isEmpty()) {
                    datum = dateiDatum(datumDatei, &ok);
                    if (!ok) {
                        *fehler = keinDatum(datumDatei);
                        return false;
                    }
                }
                QSqlQuery q(db);
                q.prepare(SqlMWertungsbogenEinfuegen);
                q.bindValue(QStringLiteral(":WeboNr"), n);
                q.bindValue(QStringLiteral(":Weboname"), text(teil.wert(QStringLiteral("Startername"))));
                q.bindValue(QStringLiteral(":Diszi"), text(teil.wert(QStringLiteral("Disziplin"))));
                q.bindValue(QStringLiteral(":Bestl"),
                            text(teil.wert(QStringLiteral("Bestleistung/PunkteBestleistung"))
                                     .replace(QLatin1Char('.'), QLatin1Char(','))));
                q.bindValue(QStringLiteral(":Datum"), text(datum));
                q.bindValue(QStringLiteral(":Ort"), text(teil.wert(QStringLiteral("Bestleistung/OrtBestleistung"))));
                q.bindValue(QStringLiteral(":Aufgestellt"),
                            text(teil.wert(QStringLiteral("Aufgestellt")).replace(QLatin1Char('.'), QLatin1Char(','))));
                q.bindValue(QStringLiteral(":Meldename"), keinWert());
                q.bindValue(QStringLiteral(":Sportgemeinschaft"), text(teil.wert(QStringLiteral("Istsportgemeinschaft"))));
                q.bindValue(QStringLiteral(":Mail"), keinWert());
                q.bindValue(QStringLiteral(":Jahr"), text(jahr));
                q.bindValue(QStringLiteral(":VereinSportgemeinschaft"), keinWert());
                q.bindValue(QStringLiteral(":Geschlecht"), text(teil.wert(QStringLiteral("GeschlechtStarter"))));
                if (!ausfuehren(q, fehler))
                    return false;
            } else if (teil.name == QLatin1String("Sportler")) {
                const QString gebdatDatei = teil.wert(QStringLiteral("Gebdat"));
                const QString gebdat = dateiDatum(gebdatDatei, &ok);
                if (!ok) {
                    *fehler = keinDatum(gebdatDatei);
                    return false;
                }
                const QString name = teil.wert(QStringLiteral("Nachname"));
                const QString vorname = teil.wert(QStringLiteral("Vorname"));
                QSqlQuery q(db);
                q.prepare(SqlMPersonEinfuegen);
                q.bindValue(QStringLiteral(":WeboNr"), n);
                q.bindValue(QStringLiteral(":name"), text(name));
                q.bindValue(QStringLiteral(":Vorname"), text(vorname));
                q.bindValue(QStringLiteral(":SPLizenz"), text(teil.wert(QStringLiteral("UCIId"))));
                q.bindValue(QStringLiteral(":Gebdat"), text(gebdat));
                q.bindValue(QStringLiteral(":Vollname"), text(name + QStringLiteral(", ") + vorname));
                q.bindValue(QStringLiteral(":Vollname2"), text(vorname + QLatin1Char(' ') + name));
                q.bindValue(QStringLiteral(":Sportler_Id"), keinWert());
                q.bindValue(QStringLiteral(":Strasse"), text(teil.wert(QStringLiteral("Strasse"))));
                q.bindValue(QStringLiteral(":Ort"), text(teil.wert(QStringLiteral("Ort"))));
                q.bindValue(QStringLiteral(":Telefon"), text(teil.wert(QStringLiteral("Telefon"))));
                q.bindValue(QStringLiteral(":fax"), text(teil.wert(QStringLiteral("Fax"))));
                q.bindValue(QStringLiteral(":EMail"), text(teil.wert(QStringLiteral("Email"))));
                q.bindValue(QStringLiteral(":LKZ"), text(teil.wert(QStringLiteral("LKZ"))));
                q.bindValue(QStringLiteral(":PLZ"), text(teil.wert(QStringLiteral("PLZ"))));
                q.bindValue(QStringLiteral(":nation"), text(teil.wert(QStringLiteral("Nation"))));
                q.bindValue(QStringLiteral(":geschlecht"), text(teil.wert(QStringLiteral("Geschlecht"))));
                if (!ausfuehren(q, fehler))
                    return false;
            } else if (teil.name == QLatin1String("Uebungen")) {
                for (const XmlKnoten &uebung : teil.kinder) {
                    if (uebung.name != QLatin1String("Uebung"))
                        continue;
                    const QString rf = uebung.wert(QStringLiteral("Reihenfolge"));
                    const int reihenfolge = rf.trimmed().toInt(&ok);
                    if (!ok) {
                        *fehler = QStringLiteral("'%1' ist kein gültiger Integerwert").arg(rf);
                        return false;
                    }
                    QSqlQuery q(db);
                    q.prepare(SqlMUebungEinfuegen);
                    q.bindValue(QStringLiteral(":WeboNr"), n);
                    q.bindValue(QStringLiteral(":nr"), text(uebung.wert(QStringLiteral("Nr"))));
                    q.bindValue(QStringLiteral(":reihenfolge"), reihenfolge);
                    q.bindValue(QStringLiteral(":deutsch"), text(uebung.wert(QStringLiteral("Deutsch"))));
                    q.bindValue(QStringLiteral(":pkt"),
                                text(uebung.wert(QStringLiteral("Punkte")).replace(QLatin1Char('.'), QLatin1Char(','))));
                    if (!ausfuehren(q, fehler))
                        return false;
                }
            }
        }
        ++n;
    }
    return true;
}

QString GeschlechtId(QSqlDatabase db, const QString &buchstabe)
{
    QSqlQuery q(db);
    q.prepare(SqlGeschlecht);
    q.bindValue(QStringLiteral(":auspraegung"), buchstabe.toUpper() == QLatin1String("W") ? QStringLiteral("weiblich")
                                                                                         : QStringLiteral("männlich"));
    if (q.exec() && q.next())
        return DbBind::keyText(q.value(QStringLiteral("GESCHLECHT_ID")));
    return QStringLiteral("1");
}

Uebernahme StarterUebernehmen(TDMVarnoIB *dm, const MStarter &s, const QString &gueltigDatum,
                             const std::function<bool()> &ueberschreiben, QString *neueWeboId, QString *fehler)
{
    const QSqlDatabase db = dm->IBDBVarno();

    // The discipline first: a starter that cannot be created must not cost
    // the sheet it would have replaced.
    QString disziId;
    {
        QSqlQuery q(db);
        q.prepare(SqlWeboDiszi);
        q.bindValue(QStringLiteral(":Disziplin"), text(s.Diszi));
        if (!ausfuehren(q, fehler))
            return Uebernahme::Fehler;
        if (!q.next())
            return Uebernahme::DisziplinFehlt;
        disziId = DbBind::keyText(q.value(0));
    }

    QString alterWebo;
    {
        QSqlQuery q(db);
        q.prepare(SqlWeboVorhanden);
        q.bindValue(QStringLiteral(":Webo"), text(s.Weboname));
        if (!ausfuehren(q, fehler))
            return Uebernahme::Fehler;
        if (q.next())
            alterWebo = DbBind::keyText(q.value(0));
    }
    if (!alterWebo.isEmpty() && !(ueberschreiben && ueberschreiben()))
        return Uebernahme::Abgelehnt;

    const QString geschlecht = GeschlechtId(db, s.Geschlecht);

    TransactionGuard tr(db);
    if (!tr.active()) {
        if (fehler)
            *fehler = db.lastError().text();
        return Uebernahme::Fehler;
    }

    if (!alterWebo.isEmpty()) {
        // Inside this transaction the deletion cannot commit on its own; its
        // result only tells that, so the sheet's absence is checked instead.
        dm->StarterLoeschen(alterWebo);
        QSqlQuery q(db);
        q.prepare(QStringLiteral("select count(*) from wertungsbogen where webo_id=:Webo;"));
        q.bindValue(QStringLiteral(":Webo"), DbBind::key(alterWebo));
        if (!ausfuehren(q, fehler) || !q.next() || q.value(0).toInt() != 0) {
            if (fehler && fehler->isEmpty())
                *fehler = QStringLiteral("Starter konnte NICHT gelöscht werden");
            return Uebernahme::Fehler;
        }
    }

    bool ok = true;
    const QVariant datum = DbBind::date(s.Datum, &ok);
    const QVariant jahr = ok ? DbBind::date(s.Jahr, &ok) : QVariant();
    if (!ok) {
        if (fehler)
            *fehler = keinDatum(s.Datum.isEmpty() || DbBind::parseDate(s.Datum).isValid() ? s.Jahr : s.Datum);
        return Uebernahme::Fehler;
    }
    {
        QSqlQuery q(db);
        q.prepare(SqlWeboMeldungEinfueg);
        q.bindValue(QStringLiteral(":Webo"), text(s.Weboname));
        q.bindValue(QStringLiteral(":Disziplin"), DbBind::key(disziId));
        q.bindValue(QStringLiteral(":Bestl"), textOderNull(s.Bestl));
        q.bindValue(QStringLiteral(":Datum"), datum);
        q.bindValue(QStringLiteral(":Ort"), textOderNull(s.Ort));
        q.bindValue(QStringLiteral(":Aufgestellt"), textOderNull(s.Aufgestellt));
        q.bindValue(QStringLiteral(":meldename"), textOderNull(s.Meldename));
        q.bindValue(QStringLiteral(":jahr"), jahr);
        q.bindValue(QStringLiteral(":mannschaft"), textOderNull(s.Mannschaft));
        q.bindValue(QStringLiteral(":musiktitel"), textOderNull(s.Musiktitel));
        q.bindValue(QStringLiteral(":geschlecht"), DbBind::key(geschlecht));
        q.bindValue(QStringLiteral(":musikzeichen"), DbBind::nullOf(QMetaType::Int));
        q.bindValue(QStringLiteral(":pruefsumme"), DbBind::key(s.Pruefsumme.trimmed()));
        q.bindValue(QStringLiteral(":sportgemeinschaft"), textOderNull(s.VereinSportgemeinschaft));
        q.bindValue(QStringLiteral(":email"), textOderNull(s.Email));
        q.bindValue(QStringLiteral(":IstSportgemeinschaft"), textOderNull(s.Sportgemeinschaft));
        if (!ausfuehren(q, fehler))
            return Uebernahme::Fehler;
    }
    QString webo;
    {
        QSqlQuery q(db);
        q.prepare(SqlNeuerWebo);
        q.bindValue(QStringLiteral(":Webo"), text(s.Weboname));
        if (!ausfuehren(q, fehler) || !q.next())
            return Uebernahme::Fehler;
        webo = DbBind::keyText(q.value(0));
    }

    // Exercises, looked up in the catalogue of the entry's rule period. A
    // number the catalogue does not know keeps its place without a key.
    {
        QSqlQuery mu(db);
        mu.prepare(SqlMWebo_Uebung);
        mu.bindValue(QStringLiteral(":Wertungsbogen"), DbBind::key(s.WeboId));
        if (!ausfuehren(mu, fehler))
            return Uebernahme::Fehler;
        const QVariant gueltig = DbBind::date(gueltigDatum);
        while (mu.next()) {
            QVariant uebungId = DbBind::nullOf(QMetaType::Int);
            QSqlQuery u(db);
            u.prepare(SqlUebungID);
            u.bindValue(QStringLiteral(":Nr"), text(mu.value(QStringLiteral("NR")).toString()));
            u.bindValue(QStringLiteral(":GueltigVon"), gueltig);
            u.bindValue(QStringLiteral(":GueltigBis"), gueltig);
            if (!ausfuehren(u, fehler))
                return Uebernahme::Fehler;
            if (u.next())
                uebungId = u.value(0);
            QSqlQuery e(db);
            e.prepare(SqlUebungEinfueg);
            e.bindValue(QStringLiteral(":webo"), DbBind::key(webo));
            e.bindValue(QStringLiteral(":uebung"), uebungId);
            e.bindValue(QStringLiteral(":reihenfolge"), mu.value(QStringLiteral("REIHENFOLGE")).toInt());
            if (!ausfuehren(e, fehler))
                return Uebernahme::Fehler;
        }
    }

    // Athletes: the address book's person of exactly that name is brought up
    // to date, or created; the sheet is linked with the person just found or
    // made, so a name stored as a blank cannot lose the link.
    {
        QSqlQuery mp(db);
        mp.prepare(SqlMWebo_Person);
        mp.bindValue(QStringLiteral(":Webo_Id"), DbBind::key(s.WeboId));
        if (!ausfuehren(mp, fehler))
            return Uebernahme::Fehler;
        QStringList verknuepft;
        while (mp.next()) {
            const auto feld = [&mp](const char *n) { return mp.value(QString::fromLatin1(n)).toString(); };
            const QString name = feld("NAME");
            const QString vorname = feld("VORNAME");
            QVariant gebdat = DbBind::date(feld("GEBDAT"), &ok);
            if (!ok) {
                if (fehler)
                    *fehler = keinDatum(feld("GEBDAT"));
                return Uebernahme::Fehler;
            }
            const QString personGeschlecht = GeschlechtId(db, feld("GESCHLECHT"));

            QString person;
            {
                QSqlQuery q(db);
                q.prepare(SqlPersonSuchen);
                q.bindValue(QStringLiteral(":Name"), text(name));
                q.bindValue(QStringLiteral(":Vorname"), text(vorname));
                if (!ausfuehren(q, fehler))
                    return Uebernahme::Fehler;
                if (q.next())
                    person = DbBind::keyText(q.value(0));
            }
            QSqlQuery w(db);
            if (!person.isEmpty()) {
                // Mobile number, flags and kind are not in the file: the
                // address book keeps what it has.
                w.prepare(SqlPersonAendern);
                w.bindValue(QStringLiteral(":NAME"), name.isEmpty() ? QStringLiteral(" ") : name);
                w.bindValue(QStringLiteral(":VORNAME"), vorname.isEmpty() ? QStringLiteral(" ") : vorname);
                w.bindValue(QStringLiteral(":OLD_PERSON_ID"), DbBind::key(person));
            } else {
                w.prepare(SqlPersonEinfuegen);
                w.bindValue(QStringLiteral(":NAME"), text(name));
                w.bindValue(QStringLiteral(":VORNAME"), text(vorname));
                w.bindValue(QStringLiteral(":MOBIL"), textOderNull(feld("MOBIL")));
                w.bindValue(QStringLiteral(":ISTWETTBEWERB"), textOderNull(feld("ISTWETTBEWERB")));
                w.bindValue(QStringLiteral(":ISTSPORTLER"), textOderNull(feld("ISTSPORTLER")));
                w.bindValue(QStringLiteral(":ART"), textOderNull(feld("ART")));
            }
            w.bindValue(QStringLiteral(":GEBDAT"), gebdat);
            w.bindValue(QStringLiteral(":STRASSE"), textOderNull(feld("STRASSE")));
            w.bindValue(QStringLiteral(":LKZ"), textOderNull(feld("LKZ")));
            w.bindValue(QStringLiteral(":PLZ"), textOderNull(feld("PLZ")));
            w.bindValue(QStringLiteral(":ORT"), textOderNull(feld("ORT")));
            w.bindValue(QStringLiteral(":TELEFON"), textOderNull(feld("TELEFON")));
            w.bindValue(QStringLiteral(":FAX"), textOderNull(feld("FAX")));
            w.bindValue(QStringLiteral(":EMAIL"), textOderNull(feld("EMAIL")));
            w.bindValue(QStringLiteral(":SPLIZENZ"), textOderNull(feld("SPLIZENZ")));
            w.bindValue(QStringLiteral(":GESCHLECHT"), DbBind::key(personGeschlecht));
            if (!ausfuehren(w, fehler))
                return Uebernahme::Fehler;
            if (person.isEmpty()) {
                QSqlQuery q(db);
                q.prepare(SqlNeuePerson);
                q.bindValue(QStringLiteral(":Name"), text(name));
                q.bindValue(QStringLiteral(":Vorname"), text(vorname));
                if (!ausfuehren(q, fehler) || !q.next())
                    return Uebernahme::Fehler;
                person = DbBind::keyText(q.value(0));
            }
            // The same athlete twice on one sheet is linked once.
            if (verknuepft.contains(person))
                continue;
            verknuepft << person;
            QSqlQuery l(db);
            l.prepare(SqlSportlerEinfueg);
            l.bindValue(QStringLiteral(":webo"), DbBind::key(webo));
            l.bindValue(QStringLiteral(":person"), DbBind::key(person));
            l.bindValue(QStringLiteral(":stamm"), text(feld("STAMM")));
            if (!ausfuehren(l, fehler))
                return Uebernahme::Fehler;
        }
    }

    if (!tr.commit()) {
        if (fehler)
            *fehler = db.lastError().text();
        return Uebernahme::Fehler;
    }
    if (neueWeboId)
        *neueWeboId = webo;
    return Uebernahme::Eingelesen;
}

bool XMLEinlesen2(QWidget *owner, const QString &Dateiname)
{
    if (!XMLCheck(Dateiname, QStringLiteral("kunstradmeldung.xsd"), true))
        return false;
    TFormMeldungueberpruefen2 f(owner);
    f.setWindowTitle(QStringLiteral("Meldung Einlesen   ---   ") + Dateiname);
    f.DateinameXML = Dateiname;
    f.ShowModal();
    return true;
}
