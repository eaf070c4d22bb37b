#include "regelpruefung.h"

#include "platform/dberror.h"
#include "platform/dbbind.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

namespace Regelpruefung {

namespace {

const QString korrekt = QStringLiteral("Korrekt");
const QString nichtGeprueft = QStringLiteral("Nicht Geprüft");

Urteil lime() { return {Farbe::Lime, korrekt, true}; }
Urteil silver() { return {Farbe::Silver, nichtGeprueft, true}; }
Urteil aqua(const QString &text) { return {Farbe::Aqua, text, true}; }
Urteil red(const QString &text) { return {Farbe::Red, text, false}; }

int zahl(const QVariant &v) { return v.isNull() ? 0 : v.toString().trimmed().toInt(); }

} // namespace

// --- rule tables ---

RegelnAusDatenbank::RegelnAusDatenbank(QSqlDatabase db)
    : m_db(db)
{
}

RegelnAusDatenbank::~RegelnAusDatenbank() = default;

namespace {
const char *const kRegelSql[] = {
    "select anzstarter,altererlaubt,anzpersonen,anzjahre from alterunten where anzstarter=:AnzahlStarter and "
    "altererlaubt=:AlterStarter",
    "select alterreal,altererlaubt from alteroben where alterreal=:Alter",
    "select * from regelzweier where anzahlgesamt=:Gesamtzahl",
    "select anzahl from standdrehungen where uebung_nr=:Uebung and gueltigvon<=:GueltigVon and gueltigbis>=:Gueltigbis",
    "select steiger_nr from uebergaenge where uebergang_nr=:Uebergang and gueltigbis is null",
    // The rules up to 2007 are every row but those that start the 2008 rules.
    "select steiger_nr from uebergaenge where uebergang_nr=:Uebergang and gueltigvon<>:GueltigVon",
    "select nr from schlussuebungen where nr=:nr and disziplin=:typ",
    "select anzahl from einzeln where uebung_nr=:Uebung and gueltigvon<=:GueltigVon and gueltigbis>=:GueltigBis",
    "select webo_person.webo_id,webo_person.person_id,splizenz,name,vorname,gebdat,vollname2,"
    "weboname from webo_person,person,wertungsbogen where webo_person.webo_id=:webo and "
    "(webo_person.stamm='ja' or webo_person.stamm='') and "
    "webo_person.person_id=person.person_id and webo_person.webo_id=wertungsbogen.webo_id",
    "select disziplin.uebzahl,disziplin.sportlerzahl,text,disziplin.lebensjahre,"
    "disziplin.uebziffer from disziplin where diszi_id=:Disziplin",
    "select Uebung.Nr,Uebung.Punkte,fahrradanzahl,Webo_Uebung.Webo_Id,Webo_Uebung.Uebung_Id,"
    "Webo_Uebung.Reihenfolge,Webo_Uebung_Id from Webo_Uebung,Uebung where "
    "Webo_Uebung.Webo_Id= :Webo and Webo_Uebung.Uebung_Id=Uebung.Uebung_Id order by "
    "Webo_Uebung.Reihenfolge",
};
}

QSqlQuery *RegelnAusDatenbank::frage(Abfrage a, const QVariantList &params)
{
    std::unique_ptr<QSqlQuery> &q = m_abfragen[a];
    const QString sql = QString::fromLatin1(kRegelSql[a]);
    if (!q) {
        q = std::make_unique<QSqlQuery>(m_db);
        q->setForwardOnly(true);
        if (!q->prepare(sql)) {
            merkeFehler(DbError::text(q->lastError()), sql);
            q.reset();
            return nullptr;
        }
    }
    for (int i = 0; i < params.size(); ++i)
        q->bindValue(i, params.at(i));
    if (!q->exec()) {
        merkeFehler(DbError::text(q->lastError()), sql);
        // Prepared anew on the next call.
        q.reset();
        return nullptr;
    }
    return q.get();
}

void RegelnAusDatenbank::merkeFehler(const QString &text, const QString &sql)
{
    ++m_fehlerZahl;
    m_letzterFehler = text.trimmed();
    // A closed connection fails without a text of its own.
    if (m_letzterFehler.isEmpty())
        m_letzterFehler = QStringLiteral("Abfrage nicht ausführbar: ") + sql.section(QLatin1Char(' '), 0, 3);
    if (m_fehler.isEmpty())
        m_fehler = m_letzterFehler;
}

void RegelnAusDatenbank::merkeAntworten(bool an)
{
    m_merken = an;
    m_alterUnten.clear();
    m_alterOben.clear();
    m_regelZweier.clear();
    m_standdrehung.clear();
    m_einzeluebung.clear();
    m_uebergang.clear();
    m_schlussuebung.clear();
    m_disziplin.clear();
}

template<class K, class V, class F>
V RegelnAusDatenbank::gemerkt(QHash<K, V> &cache, const K &key, F frageNach)
{
    if (!m_merken)
        return frageNach();
    const auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    const int fehlerVorher = m_fehlerZahl;
    V antwort = frageNach();
    if (m_fehlerZahl == fehlerVorher)
        cache.insert(key, antwort);
    return antwort;
}

std::optional<AlterUntenZeile> RegelnAusDatenbank::alterUnten(int anzStarter, int alterErlaubt)
{
    return gemerkt(m_alterUnten, qMakePair(anzStarter, alterErlaubt), [&]() -> std::optional<AlterUntenZeile> {
        QSqlQuery *q = frage(AlterUnten, {anzStarter, alterErlaubt});
        if (!q || !q->next())
            return std::nullopt;
        return AlterUntenZeile{zahl(q->value(2)), zahl(q->value(3))};
    });
}

std::optional<int> RegelnAusDatenbank::alterOben(int alter)
{
    return gemerkt(m_alterOben, alter, [&]() -> std::optional<int> {
        QSqlQuery *q = frage(AlterOben, {alter});
        if (!q || !q->next())
            return std::nullopt;
        return zahl(q->value(1));
    });
}

std::optional<RegelZweierZeile> RegelnAusDatenbank::regelZweier(int gesamtzahl)
{
    return gemerkt(m_regelZweier, gesamtzahl, [&]() -> std::optional<RegelZweierZeile> {
        QSqlQuery *q = frage(RegelZweier, {gesamtzahl});
        if (!q || !q->next())
            return std::nullopt;
        RegelZweierZeile z;
        z.anzahlEinrad = zahl(q->value(QStringLiteral("ANZAHLEINRAD")));
        const QVariant min = q->value(QStringLiteral("ANZAHLEINRADMIN"));
        z.anzahlEinradMin = min.isNull() || min.toString().trimmed().isEmpty() ? 99 : zahl(min);
        return z;
    });
}

std::optional<int> RegelnAusDatenbank::standdrehung(const QString &nr, const QDate &von, const QDate &bis)
{
    return gemerkt(m_standdrehung, Zeitraum{nr, von.toJulianDay(), bis.toJulianDay()}, [&]() -> std::optional<int> {
        QSqlQuery *q = frage(Standdrehung, {nr, DbBind::date(von), DbBind::date(bis)});
        if (!q || !q->next())
            return std::nullopt;
        return zahl(q->value(0));
    });
}

QStringList RegelnAusDatenbank::uebergang(const QString &nr, bool ab2008)
{
    return gemerkt(m_uebergang, qMakePair(nr, ab2008), [&] {
        QSqlQuery *q = ab2008 ? frage(UebergangAb2008, {nr})
                              : frage(UebergangBis2007, {nr, DbBind::date(QDate(2008, 1, 1))});
        QStringList folge;
        if (q)
            while (q->next())
                folge << q->value(0).toString();
        return folge;
    });
}

bool RegelnAusDatenbank::schlussuebung(const QString &nr, const QString &typ)
{
    return gemerkt(m_schlussuebung, qMakePair(nr, typ), [&] {
        QSqlQuery *q = frage(Schlussuebung, {nr, typ});
        return q && q->next();
    });
}

std::optional<int> RegelnAusDatenbank::einzeluebung(const QString &nr, const QDate &von, const QDate &bis)
{
    return gemerkt(m_einzeluebung, Zeitraum{nr, von.toJulianDay(), bis.toJulianDay()}, [&]() -> std::optional<int> {
        QSqlQuery *q = frage(Einzeluebung, {nr, DbBind::date(von), DbBind::date(bis)});
        if (!q || !q->next())
            return std::nullopt;
        return zahl(q->value(0));
    });
}

// --- the sheet ---

bool RegelnAusDatenbank::ladeSportler(const QString &weboId, QList<Sportler> *sportler, QString *fehler)
{
    sportler->clear();
    QSqlQuery *q = frage(BogenSportler, {DbBind::key(weboId)});
    if (!q) {
        if (fehler)
            *fehler = m_letzterFehler;
        return false;
    }
    while (q->next())
        sportler->append(Sportler{q->value(QStringLiteral("GEBDAT")).toDate()});
    return true;
}

bool RegelnAusDatenbank::ladeDisziplin(const QString &disziId, Disziplin *disziplin, QString *fehler)
{
    *disziplin = Disziplin{};
    bool ok = true;
    const QVariant key = DbBind::key(disziId, &ok);
    // A key that is no number names no discipline.
    if (!ok)
        return true;
    if (m_merken) {
        const auto it = m_disziplin.constFind(disziId);
        if (it != m_disziplin.constEnd()) {
            *disziplin = *it;
            return true;
        }
    }
    QSqlQuery *q = frage(BogenDisziplin, {key});
    if (!q) {
        if (fehler)
            *fehler = m_letzterFehler;
        return false;
    }
    if (q->next()) {
        disziplin->uebzahl = zahl(q->value(0));
        disziplin->sportlerzahl = zahl(q->value(1));
        disziplin->lebensjahre = zahl(q->value(3));
        disziplin->uebziffer = q->value(4).toString();
    }
    if (m_merken)
        m_disziplin.insert(disziId, *disziplin);
    return true;
}

bool RegelnAusDatenbank::ladeUebungen(const QString &weboId, QList<Uebung> *uebungen, QString *fehler)
{
    uebungen->clear();
    QSqlQuery *q = frage(BogenUebungen, {DbBind::key(weboId)});
    if (!q) {
        if (fehler)
            *fehler = m_letzterFehler;
        return false;
    }
    while (q->next())
        uebungen->append(Uebung{q->value(0).toString(), q->value(2).toString(), DbBind::keyText(q->value(6)),
                                zahl(q->value(5))});
    return true;
}

bool ladeSportler(QSqlDatabase db, const QString &weboId, QList<Sportler> *sportler, QString *fehler)
{
    return RegelnAusDatenbank(db).ladeSportler(weboId, sportler, fehler);
}

bool ladeDisziplin(QSqlDatabase db, const QString &disziId, Disziplin *disziplin, QString *fehler)
{
    return RegelnAusDatenbank(db).ladeDisziplin(disziId, disziplin, fehler);
}

bool ladeUebungen(QSqlDatabase db, const QString &weboId, QList<Uebung> *uebungen, QString *fehler)
{
    return RegelnAusDatenbank(db).ladeUebungen(weboId, uebungen, fehler);
}

// --- the checks ---

bool Ergebnis::ok() const
{
    return std::all_of(urteile.begin(), urteile.end(), [](const Urteil &u) { return u.ok; });
}

Urteil pruefeAnzahlSportler(const Bogen &b)
{
    const int soll = b.disziplin.sportlerzahl;
    if (soll < b.zahlSportler)
        return red(QStringLiteral("Zu viele Sportler"));
    if (b.zahlSportler < soll)
        return aqua(QStringLiteral("Nicht alle Sportler zugeordnet"));
    return lime();
}

Urteil pruefeAlter(const Bogen &b, Regeln &r)
{
    if (b.sportler.isEmpty())
        return {Farbe::Silver, QStringLiteral("Keine Sportler zugeordnet"), true};
    const int klasse = b.disziplin.lebensjahre;
    int juengster = 99;
    int aeltester = 0; // largest age above the class
    int zuAlt = 0;
    for (const Sportler &s : b.sportler) {
        // One athlete without a birth date ends the check.
        if (!s.gebdat.isValid())
            return aqua(QStringLiteral("Sportler ohne Gebdat"));
        const int alter = b.jahrPC - s.gebdat.year();
        juengster = std::min(juengster, alter);
        if (alter > klasse) {
            ++zuAlt;
            aeltester = std::max(aeltester, alter);
        }
    }
    bool zuAltBogen;
    if (const auto unten = r.alterUnten(b.disziplin.sportlerzahl, klasse))
        zuAltBogen = zuAlt > unten->anzPersonen || aeltester > unten->anzJahre + klasse;
    else
        zuAltBogen = zuAlt > 0;
    if (zuAltBogen)
        return red(QStringLiteral("Sportler zu alt"));
    const auto oben = r.alterOben(std::max(juengster, 0));
    if (oben && *oben < klasse)
        return red(QStringLiteral("Sportler zu jung"));
    return lime();
}

Urteil pruefeUebungszahl(const Bogen &b, Regeln &r)
{
    const int anzahl = int(b.uebungen.size());
    const Disziplin &d = b.disziplin;
    Urteil u = lime();
    if (anzahl < d.uebzahl)
        u = aqua(QStringLiteral("Mehr Übungen möglich"));
    if (anzahl > d.uebzahl)
        return red(QStringLiteral("Zu viele Übungen"));
    if (d.sportlerzahl != 2)
        return u;
    const auto regel = r.regelZweier(d.uebzahl);
    if (!regel)
        return red(QStringLiteral("Anzahl Übungen der Disziplin ist falsch"));
    int zweiRaeder = 0;
    int einRad = 0;
    int wechsel = 0;
    QString vorher; // the first exercise is compared with an empty text
    for (const Uebung &e : b.uebungen) {
        if (e.fahrradanzahl == QLatin1String("2"))
            ++zweiRaeder;
        else
            ++einRad;
        if (e.fahrradanzahl != vorher)
            ++wechsel;
        vorher = e.fahrradanzahl;
    }
    if (zweiRaeder == 0 && anzahl > 0)
        return red(QStringLiteral("Zu wenige Übungen auf 2 Rädern"));
    if (anzahl > 0 && einRad < regel->anzahlEinradMin)
        return red(QStringLiteral("Zu wenige Übungen auf 1 Rad"));
    if (einRad > regel->anzahlEinrad)
        return red(QStringLiteral("Zu viele Übungen auf 1 Rad"));
    if (wechsel > 2)
        return red(QStringLiteral("Zu viele Radwechsel"));
    return u;
}

Urteil pruefeStanddrehungen(const Bogen &b, Regeln &r)
{
    if (b.disziplin.sportlerzahl != 2)
        return silver();
    const QDate von(b.jahrPC, 1, 1);
    const QDate bis(b.jahrPC, 12, 31);
    int anzahl = 0;
    int grenze = 0; // the last counted exercise's limit
    for (const Uebung &e : b.uebungen)
        if (const auto z = r.standdrehung(e.nr, von, bis)) {
            ++anzahl;
            grenze = *z;
        }
    if (anzahl > grenze)
        return red(QStringLiteral("Zu viele Standdrehungen"));
    return lime();
}

Urteil pruefeUebergaenge(const Bogen &b, Regeln &r)
{
    const int zahl = b.disziplin.sportlerzahl;
    if (zahl != 1 && zahl != 2)
        return silver();
    const bool ab2008 = b.jahrPC > 2007;
    // List order: positions may have gaps.
    for (qsizetype i = 0; i < b.uebungen.size(); ++i) {
        const QStringList folge = r.uebergang(b.uebungen[i].nr, ab2008);
        if (folge.isEmpty())
            continue;
        // A transition in the last place is compared with itself.
        const Uebung &naechste = b.uebungen[std::min(i + 1, b.uebungen.size() - 1)];
        if (!folge.contains(naechste.nr))
            return red(QStringLiteral("Falsche Folgeübung ") + naechste.nr);
    }
    return lime();
}

Urteil pruefeUebungsgruppen(const Bogen &b, QString *uebungFalsch)
{
    for (const Uebung &e : b.uebungen)
        if (e.nr.left(1) != b.disziplin.uebziffer) {
            if (uebungFalsch)
                *uebungFalsch = e.weboUebungId;
            return red(QStringLiteral("Übung gibt es nicht in dieser Disziplin"));
        }
    for (qsizetype p = 0; p + 1 < b.uebungen.size(); ++p) {
        const QString gruppe = b.uebungen[p].nr.left(4);
        for (qsizetype q = p + 1; q < b.uebungen.size(); ++q)
            if (b.uebungen[q].nr.left(4) == gruppe)
                return red(QStringLiteral("2 Übungen aus 1 Gruppe: ") + b.uebungen[q].nr);
    }
    return lime();
}

Urteil pruefeSchlussuebung1er(const Bogen &b, Regeln &r)
{
    if (b.disziplin.sportlerzahl != 1)
        return silver();
    Urteil u = lime();
    const qsizetype letzte = b.uebungen.size() - 1;
    for (qsizetype p = 0; p <= letzte; ++p)
        if (r.schlussuebung(b.uebungen[p].nr, QStringLiteral("1")) && p != letzte)
            u = red(QStringLiteral("Falsche Schlussübung"));
    return u;
}

Urteil pruefeSchlussuebung2er(const Bogen &b, Regeln &r)
{
    if (b.disziplin.sportlerzahl != 2)
        return silver();
    Urteil u = lime();
    const qsizetype letzte = b.uebungen.size() - 1;
    // A pair's closing exercise stands last or ends a run of one bike count.
    for (qsizetype p = 0; p <= letzte; ++p)
        if (r.schlussuebung(b.uebungen[p].nr, QStringLiteral("2")) && p != letzte
            && b.uebungen[p].fahrradanzahl == b.uebungen[p + 1].fahrradanzahl)
            u = red(QStringLiteral("Falsche 2er Schlussübung"));
    return u;
}

Urteil pruefeEinzeluebungen(const Bogen &b, Regeln &r)
{
    if (b.jahrPC <= 2007 || b.disziplin.sportlerzahl != 2)
        return silver();
    int anzahl = 0;
    int grenze = 0;
    for (const Uebung &e : b.uebungen)
        if (const auto z = r.einzeluebung(e.nr, b.jahrWebo, b.jahrWebo)) {
            ++anzahl;
            grenze = *z;
        }
    if (anzahl > grenze)
        return red(QStringLiteral("Zu viele Einzelübungen"));
    return lime();
}

Ergebnis pruefe(const Bogen &b, Regeln &r)
{
    Ergebnis e;
    e.urteile[AnzahlSportler] = pruefeAnzahlSportler(b);
    e.urteile[Altersklasse] = pruefeAlter(b, r);
    e.urteile[Uebungszahl] = pruefeUebungszahl(b, r);
    e.urteile[Standdrehungen] = pruefeStanddrehungen(b, r);
    e.urteile[Uebergaenge] = pruefeUebergaenge(b, r);
    e.urteile[Uebungsgruppen] = pruefeUebungsgruppen(b, &e.uebungFalsch);
    e.urteile[Schlussuebung1er] = pruefeSchlussuebung1er(b, r);
    e.urteile[Schlussuebung2er] = pruefeSchlussuebung2er(b, r);
    e.urteile[Einzeluebungen] = pruefeEinzeluebungen(b, r);
    return e;
}

} // namespace Regelpruefung
