#include "meldungdb.h"

#include "core/varnodatmodib.h"
#include "platform/dbbind.h"
#include "platform/transaction.h"

#include <QFile>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

QVariant text(const QString &s)
{
    return s.isNull() ? QVariant(QString::fromLatin1("")) : QVariant(s);
}

QVariant intOderNull(const QVariant &v)
{
    bool ok = false;
    const int n = v.toString().toInt(&ok);
    return (v.isNull() || !ok) ? DbBind::nullOf(QMetaType::Int) : QVariant(n);
}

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

// Flags of the entry's athlete row (small integers) as the address book keeps them.
QVariant flagText(const QVariant &v)
{
    return v.isNull() ? QVariant() : QVariant(v.toString());
}

QString fehlerVon(const QSqlQuery &q)
{
    return q.lastError().text();
}

// person.GESCHLECHT is the key of a gender row; entries carry a text or a letter.
QVariant personGeschlecht(QSqlDatabase haupt, const QString &wert)
{
    bool ok = false;
    const int n = wert.toInt(&ok);
    if (ok)
        return n;
    if (wert.trimmed().isEmpty())
        return DbBind::nullOf(QMetaType::Int);
    QSqlQuery q(haupt);
    q.prepare(QStringLiteral("select geschlecht_id from geschlecht where auspraegung=?"));
    q.addBindValue(wert);
    if (q.exec() && q.next())
        return q.value(0).toInt();
    QString name;
    if (wert.compare(QLatin1String("W"), Qt::CaseInsensitive) == 0)
        name = QStringLiteral("weiblich");
    else if (wert.compare(QLatin1String("M"), Qt::CaseInsensitive) == 0)
        name = QStringLiteral("männlich");
    else
        return DbBind::nullOf(QMetaType::Int);
    q.prepare(QStringLiteral("select geschlecht_id from geschlecht where auspraegung=?"));
    q.addBindValue(name);
    if (q.exec() && q.next())
        return q.value(0).toInt();
    return DbBind::nullOf(QMetaType::Int);
}

// First person (name order) with exactly these names; empty when none.
QString findePerson(QSqlDatabase haupt, const QString &name, const QString &vorname)
{
    QSqlQuery q(haupt);
    q.prepare(QStringLiteral("select person_id from person where coalesce(name,'')=? and coalesce(vorname,'')=? "
                             "order by name,vorname,person_id"));
    q.addBindValue(text(name));
    q.addBindValue(text(vorname));
    if (q.exec() && q.next())
        return q.value(0).toString();
    return {};
}

} // namespace

QString Meldungsdatenbank::Datei()
{
    return g_Ordner + QStringLiteral("varno.me");
}

bool Meldungsdatenbank::Wiederherstellen(const QString &backupDatei, const QString &zielDatei,
                                         const FbService::Pump &pump, QString *fehler)
{
    // Always the local service manager: the entry database lies in the program folder.
    const FbService::Result r =
        FbService::restore(FbService::serviceName(QStringLiteral("0"), QString()), backupDatei, zielDatei, 8192, pump);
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
    QSqlQuery q(mel);
    if (q.exec(QStringLiteral("select count(*) from rdb$relation_fields where rdb$relation_name='ALLGEMEIN'")) && q.next())
        return q.value(0).toInt();
    return -1;
}

bool Meldungsdatenbank::LogoSpalteErgaenzen(QSqlDatabase mel)
{
    if (SpaltenAllgemein(mel) != 7)
        return true;
    QSqlQuery q(mel);
    return q.exec(QStringLiteral("alter table allgemein add logo blob"));
}

QString Meldungsdatenbank::Uebungsversion(QSqlDatabase mel)
{
    QSqlQuery q(mel);
    if (q.exec(QStringLiteral("select uebungsversion from allgemein")) && q.next())
        return q.value(0).toString();
    return {};
}

QDate Meldungsdatenbank::GueltigVon(QSqlDatabase haupt, const QString &version)
{
    QSqlQuery q(haupt);
    q.prepare(QStringLiteral("select gueltigvon from meldeversion where version=:Version;"));
    q.bindValue(QStringLiteral(":Version"), version);
    if (q.exec() && q.next())
        return q.value(0).toDate();
    return {};
}

bool Meldungsdatenbank::LogoUebernehmen(QSqlDatabase haupt, QSqlDatabase mel)
{
    QSqlQuery m(mel);
    if (!m.exec(QStringLiteral("select logo from allgemein")))
        return false;
    if (!m.next())
        return true;
    const QByteArray logo = m.value(0).toByteArray();
    if (logo.isEmpty())
        return true;
    QSqlQuery a(haupt);
    if (!a.exec(QStringLiteral("select verein,logo from allgemein;")))
        return false;
    if (!a.next())
        return true;
    const QString verein = a.value(0).toString();
    a.finish();
    QSqlQuery u(haupt);
    u.prepare(QStringLiteral("update allgemein set   LOGO = :LOGO where   VEREIN = :OLD_VEREIN"));
    u.bindValue(QStringLiteral(":LOGO"), logo);
    u.bindValue(QStringLiteral(":OLD_VEREIN"), verein);
    return u.exec();
}

QString Uebernahme::DisziplinId(QSqlDatabase haupt, const QString &textDiszi)
{
    QSqlQuery q(haupt);
    q.prepare(QStringLiteral("select diszi_id from disziplin where text=:DisziplinText;"));
    q.bindValue(QStringLiteral(":DisziplinText"), text(textDiszi));
    if (q.exec() && q.next())
        return q.value(0).toString();
    return {};
}

QString Uebernahme::VorhandenerStarter(QSqlDatabase haupt, const QString &name)
{
    QSqlQuery q(haupt);
    q.prepare(QStringLiteral("select webo_id from wertungsbogen where weboname=? order by weboname,webo_id"));
    q.addBindValue(text(name));
    if (q.exec() && q.next())
        return q.value(0).toString();
    return {};
}

QString Uebernahme::GeschlechtId(QSqlDatabase haupt, const QString &auspraegung)
{
    QSqlQuery q(haupt);
    q.prepare(QStringLiteral("select * from geschlecht where auspraegung=:auspraegung;"));
    q.bindValue(QStringLiteral(":auspraegung"), text(auspraegung));
    if (q.exec() && q.next())
        return q.value(QStringLiteral("GESCHLECHT_ID")).toString();
    return QStringLiteral("1");
}

QString Uebernahme::MusikzeichenId(QSqlDatabase haupt, const QString &start)
{
    QSqlQuery q(haupt);
    q.prepare(QStringLiteral("select * from musikzeichen where musikstart=:start;"));
    q.bindValue(QStringLiteral(":start"), text(start));
    if (q.exec() && q.next())
        return q.value(QStringLiteral("MUSIKZEICHEN_ID")).toString();
    return {};
}

Uebernahme::Ergebnis Uebernahme::StarterUebernehmen(QSqlDatabase haupt, QSqlDatabase mel, const MeldeStarter &s,
                                                    const QString &disziId, const QString &ueberschreibenId,
                                                    const QDate &gueltigDatum)
{
    Ergebnis e;
    auto scheitern = [&e](const QSqlQuery &q) {
        e.fehler = fehlerVon(q);
        return e;
    };

    // What is read from the entry database comes first, outside the transaction.
    QByteArray musik;
    {
        QSqlQuery m(mel);
        m.prepare(QStringLiteral("select musik from wertungsbogen where webo_id=?"));
        m.addBindValue(DbBind::key(s.weboId));
        if (!m.exec())
            return scheitern(m);
        if (m.next())
            musik = m.value(0).toByteArray();
    }
    struct Uebung
    {
        QString nr;
        QVariant reihenfolge;
    };
    QList<Uebung> uebungen;
    {
        QSqlQuery m(mel);
        m.prepare(QStringLiteral("select webo_id,nr,reihenfolge,deutsch,pkt from webo_uebung where webo_id=:Wertungsbogen;"));
        m.bindValue(QStringLiteral(":Wertungsbogen"), DbBind::key(s.weboId));
        if (!m.exec())
            return scheitern(m);
        while (m.next())
            uebungen.append({m.value(1).toString(), m.value(2)});
    }
    QList<QSqlRecord> sportler;
    {
        QSqlQuery m(mel);
        m.prepare(QStringLiteral("select * from webo_person where webo_id=:webo order by gebdat;"));
        m.bindValue(QStringLiteral(":webo"), s.weboId);
        if (!m.exec())
            return scheitern(m);
        while (m.next())
            sportler.append(m.record());
    }

    TransactionGuard tr(haupt);
    if (!tr.active()) {
        e.fehler = haupt.lastError().text();
        return e;
    }

    if (!ueberschreibenId.isEmpty()) {
        for (const char *sql : {"delete from webo_uebung where webo_id=?;", "delete from webo_person where webo_id=?;",
                                "delete from wertungsbogen where webo_id=?;"}) {
            QSqlQuery q(haupt);
            q.prepare(QString::fromLatin1(sql));
            q.addBindValue(DbBind::key(ueberschreibenId));
            if (!q.exec())
                return scheitern(q);
        }
    }

    const QString geschlecht = GeschlechtId(haupt, s.geschlecht);
    const QString musikzeichen = MusikzeichenId(haupt, s.musikstart);

    QSqlQuery ins(haupt);
    ins.prepare(QStringLiteral(
        "insert into wertungsbogen (weboname,diszi_id,bestl,datum,ort,aufgestellt,aktuell,meldename,jahr,mannschaft,"
        "musiktitel,geschlecht,musikzeichen_id,pruefsumme,sportgemeinschaft,email) values "
        "(:Webo,:Disziplin,:Bestl,:Datum,:Ort,:Aufgestellt,'1',:meldename,:jahr,:mannschaft,:musiktitel,:geschlecht,"
        ":musikzeichen,:pruefsumme,:sportgemeinschaft,:email);"));
    ins.bindValue(QStringLiteral(":Webo"), s.weboname);
    ins.bindValue(QStringLiteral(":Disziplin"), DbBind::key(disziId));
    ins.bindValue(QStringLiteral(":Bestl"), s.bestl);
    ins.bindValue(QStringLiteral(":Datum"), datumAus(s.datum));
    ins.bindValue(QStringLiteral(":Ort"), s.ort);
    ins.bindValue(QStringLiteral(":Aufgestellt"), s.aufgestellt);
    ins.bindValue(QStringLiteral(":meldename"), s.meldename);
    ins.bindValue(QStringLiteral(":jahr"), datumAus(s.jahr));
    ins.bindValue(QStringLiteral(":mannschaft"), s.mannschaft);
    ins.bindValue(QStringLiteral(":musiktitel"), s.musiktitel);
    ins.bindValue(QStringLiteral(":geschlecht"), DbBind::key(geschlecht));
    ins.bindValue(QStringLiteral(":musikzeichen"), DbBind::key(musikzeichen));
    ins.bindValue(QStringLiteral(":pruefsumme"), intOderNull(s.pruefsumme));
    ins.bindValue(QStringLiteral(":sportgemeinschaft"), s.sportgemeinschaft);
    ins.bindValue(QStringLiteral(":email"), s.email);
    if (!ins.exec())
        return scheitern(ins);

    // The new sheet has the highest key of its name (an older namesake may remain).
    {
        QSqlQuery q(haupt);
        q.prepare(QStringLiteral("select max(webo_id) from wertungsbogen where weboname=?"));
        q.addBindValue(s.weboname);
        if (!q.exec() || !q.next() || q.value(0).isNull())
            return scheitern(q);
        e.weboId = q.value(0).toString();
    }

    if (!musik.isEmpty()) {
        QSqlQuery q(haupt);
        q.prepare(QStringLiteral("update wertungsbogen set   MUSIK = :MUSIK where   WEBO_ID = :OLD_WEBO_ID"));
        q.bindValue(QStringLiteral(":MUSIK"), musik);
        q.bindValue(QStringLiteral(":OLD_WEBO_ID"), DbBind::key(e.weboId));
        if (!q.exec())
            return scheitern(q);
    }

    for (const Uebung &u : uebungen) {
        QSqlQuery q(haupt);
        q.prepare(QStringLiteral("select uebung_id  from uebung where nr=:Nr  and gueltigvon<=:GueltigVon and "
                                 "gueltigbis>=:GueltigBis; "));
        q.bindValue(QStringLiteral(":Nr"), u.nr);
        q.bindValue(QStringLiteral(":GueltigVon"), DbBind::date(gueltigDatum));
        q.bindValue(QStringLiteral(":GueltigBis"), DbBind::date(gueltigDatum));
        if (!q.exec())
            return scheitern(q);
        // An exercise the catalogue does not know would be a row without exercise.
        if (!q.next()) {
            ++e.uebungenOhneKatalog;
            continue;
        }
        const QVariant uebungId = q.value(0);
        QSqlQuery w(haupt);
        w.prepare(QStringLiteral("insert into webo_uebung(webo_id,uebung_id,reihenfolge) values(:webo,:uebung,:reihenfolge);"));
        w.bindValue(QStringLiteral(":webo"), DbBind::key(e.weboId));
        w.bindValue(QStringLiteral(":uebung"), uebungId);
        w.bindValue(QStringLiteral(":reihenfolge"), intOderNull(u.reihenfolge));
        if (!w.exec())
            return scheitern(w);
    }

    // Athletes, first pass: update or add the person in the address book.
    for (const QSqlRecord &a : sportler) {
        const QString name = a.value(QStringLiteral("NAME")).toString();
        const QString vorname = a.value(QStringLiteral("VORNAME")).toString();
        const QString personId = findePerson(haupt, name, vorname);
        const QVariant gebdat = datumAus(a.value(QStringLiteral("GEBDAT")));
        const QVariant geschlechtP = personGeschlecht(haupt, a.value(QStringLiteral("GESCHLECHT")).toString());
        auto feld = [&a](const char *f) { return text(a.value(QString::fromLatin1(f)).toString()); };
        QSqlQuery q(haupt);
        if (!personId.isEmpty()) {
            // Values an entry filled from XML does not carry keep what is stored.
            q.prepare(QStringLiteral(
                "update person set name=?, vorname=?, gebdat=?, strasse=?, lkz=?, plz=?, ort=?, telefon=?, fax=?, "
                "email=?, splizenz=?, geschlecht=?, mobil=coalesce(?,mobil), istwettbewerb=coalesce(?,istwettbewerb), "
                "istsportler=coalesce(?,istsportler), art=coalesce(?,art) where person_id=?"));
            q.addBindValue(name.isEmpty() ? QStringLiteral(" ") : name);
            q.addBindValue(vorname.isEmpty() ? QStringLiteral(" ") : vorname);
            q.addBindValue(gebdat);
            q.addBindValue(feld("STRASSE"));
            q.addBindValue(feld("LKZ"));
            q.addBindValue(feld("PLZ"));
            q.addBindValue(feld("ORT"));
            q.addBindValue(feld("TELEFON"));
            q.addBindValue(feld("FAX"));
            q.addBindValue(feld("EMAIL"));
            q.addBindValue(feld("SPLIZENZ"));
            q.addBindValue(geschlechtP);
            const QVariant mobil = a.value(QStringLiteral("MOBIL"));
            q.addBindValue(mobil.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(mobil.toString()));
            const QVariant iw = flagText(a.value(QStringLiteral("ISTWETTBEWERB")));
            const QVariant is = flagText(a.value(QStringLiteral("ISTSPORTLER")));
            const QVariant art = a.value(QStringLiteral("ART"));
            q.addBindValue(iw.isValid() ? iw : QVariant(QMetaType(QMetaType::QString)));
            q.addBindValue(is.isValid() ? is : QVariant(QMetaType(QMetaType::QString)));
            q.addBindValue(art.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(art.toString()));
            q.addBindValue(DbBind::key(personId));
        } else {
            q.prepare(QStringLiteral(
                "insert into person (name, vorname, gebdat, strasse, lkz, plz, ort, telefon, fax, mobil, email, "
                "splizenz, istwettbewerb, istsportler, art, geschlecht) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
            q.addBindValue(text(name));
            q.addBindValue(text(vorname));
            q.addBindValue(gebdat);
            q.addBindValue(feld("STRASSE"));
            q.addBindValue(feld("LKZ"));
            q.addBindValue(feld("PLZ"));
            q.addBindValue(feld("ORT"));
            q.addBindValue(feld("TELEFON"));
            q.addBindValue(feld("FAX"));
            q.addBindValue(feld("MOBIL"));
            q.addBindValue(feld("EMAIL"));
            q.addBindValue(feld("SPLIZENZ"));
            q.addBindValue(text(a.value(QStringLiteral("ISTWETTBEWERB")).toString()));
            q.addBindValue(text(a.value(QStringLiteral("ISTSPORTLER")).toString()));
            q.addBindValue(feld("ART"));
            q.addBindValue(geschlechtP);
        }
        if (!q.exec())
            return scheitern(q);
    }

    // Second pass: link the persons found by exactly these names; one link per person.
    QSet<QString> verknuepft;
    for (const QSqlRecord &a : sportler) {
        const QString personId =
            findePerson(haupt, a.value(QStringLiteral("NAME")).toString(), a.value(QStringLiteral("VORNAME")).toString());
        if (personId.isEmpty() || verknuepft.contains(personId))
            continue;
        verknuepft.insert(personId);
        QSqlQuery q(haupt);
        q.prepare(QStringLiteral("insert into webo_person(webo_id,person_id,stamm) values(:webo,:person,:stamm);"));
        q.bindValue(QStringLiteral(":webo"), DbBind::key(e.weboId));
        q.bindValue(QStringLiteral(":person"), DbBind::key(personId));
        q.bindValue(QStringLiteral(":stamm"), a.value(QStringLiteral("STAMM")).toString().left(4));
        if (!q.exec())
            return scheitern(q);
    }

    if (!tr.commit()) {
        e.fehler = haupt.lastError().text();
        return e;
    }
    e.ok = true;
    return e;
}
