/*
 * Answers the rule checker's questions on age tables, exercise counts, transitions and final
 * exercises, and loads a sheet's athletes, discipline and exercises. Each question is one entry of
 * kRegelSql, prepared on first use and kept per kind in m_abfragen; a failed statement is dropped,
 * so the next call prepares it again. Failures are not returned as such: merkeFehler counts them
 * and keeps their text, while the lookups answer as if no row was found, so callers tell the two
 * apart by the error state. After merkeAntworten(true) every lookup remembers its answers by its
 * arguments; the free functions at the end use a throwaway object.
 */
#include "regeldaten.h"

#include "platform/dbbind.h"

namespace Regelpruefung {

namespace {
// Null gives 0, an int or short column is taken directly, anything else is read from its trimmed
// text, where text that is no whole number gives 0: " 12 " gives 12, "12.5" gives 0.
int zahl(const QVariant &v)
{
    if (v.isNull())
        return 0;
    // A whole number column needs no trip through its text.
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::Short:
        return v.toInt();
    default:
        return v.toString().trimmed().toInt();
    }
}
}

// --- rule tables ---

RegelnAusDatenbank::RegelnAusDatenbank(QSqlDatabase db)
    : m_db(db)
{
}

RegelnAusDatenbank::~RegelnAusDatenbank() = default;

namespace {
// Each entry is picked by the Abfrage value used as its index, so their order is the order of
// those values; callers pass positional lists, which fill the named placeholders in the order they
// appear.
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

std::optional<DbZeilen> RegelnAusDatenbank::frage(Abfrage a, const QVariantList &params)
{
    // A reference, so that the reset below clears the kept statement itself.
    std::unique_ptr<DbAnweisung> &q = m_abfragen[a];
    const QString sql = QString::fromLatin1(kRegelSql[a]);
    if (!q)
        q = std::make_unique<DbAnweisung>(m_db, sql);
    DbErgebnis<DbZeilen> r = q->lies(params);
    if (!r) {
        merkeFehler(r.fehler().text(), sql);
        // Prepared anew on the next call.
        q.reset();
        return std::nullopt;
    }
    return std::move(r.wert());
}

bool RegelnAusDatenbank::frageJe(Abfrage a, const QVariantList &params,
                                 const std::function<void(const QSqlQuery &)> &zeile)
{
    std::unique_ptr<DbAnweisung> &q = m_abfragen[a];
    if (!q)
        q = std::make_unique<DbAnweisung>(m_db, QString::fromLatin1(kRegelSql[a]));
    // Rows before a failure may already have reached the callback, so callers drop what it
    // collected.
    if (const DbFehler f = q->liesJe(params, zeile); f.vorhanden()) {
        merkeFehler(f.text(), QString::fromLatin1(kRegelSql[a]));
        q.reset();
        return false;
    }
    return true;
}

void RegelnAusDatenbank::merkeFehler(const QString &text, const QString &sql)
{
    ++m_fehlerZahl;
    // For an empty text the message ends in the statement's first four words, e.g. "select anzahl
    // from standdrehungen".
    m_letzterFehler = text.trimmed();
    // A closed connection fails without a text of its own.
    if (m_letzterFehler.isEmpty())
        m_letzterFehler = QStringLiteral("Abfrage nicht ausführbar: ") + sql.section(QLatin1Char(' '), 0, 3);
    // m_fehler keeps the first error, as it is only set while empty; m_letzterFehler always holds
    // the latest.
    if (m_fehler.isEmpty())
        m_fehler = m_letzterFehler;
}

void RegelnAusDatenbank::merkeAntworten(bool an)
{
    // Each switch, on or off, empties every remembered answer, so no answer outlives a change of
    // the setting.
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
    // With remembering off every call asks the database.
    if (!m_merken)
        return frageNach();
    const auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    const int fehlerVorher = m_fehlerZahl;
    V antwort = frageNach();
    // An answer is stored only if no error was counted while asking, so an empty answer caused by
    // a failure is asked again, while a real absence of rows is kept.
    if (m_fehlerZahl == fehlerVorher)
        cache.insert(key, antwort);
    return antwort;
}

std::optional<AlterUntenZeile> RegelnAusDatenbank::alterUnten(int anzStarter, int alterErlaubt)
{
    return gemerkt(m_alterUnten, qMakePair(anzStarter, alterErlaubt), [&]() -> std::optional<AlterUntenZeile> {
        const std::optional<DbZeilen> q = frage(AlterUnten, {anzStarter, alterErlaubt});
        if (!q || q->isEmpty())
            return std::nullopt;
        // The key is the pair of arguments; columns 2 and 3 of the first row, anzpersonen and
        // anzjahre, form the answer.
        return AlterUntenZeile{zahl(q->wert(0, 2)), zahl(q->wert(0, 3))};
    });
}

std::optional<int> RegelnAusDatenbank::alterOben(int alter)
{
    return gemerkt(m_alterOben, alter, [&]() -> std::optional<int> {
        const std::optional<DbZeilen> q = frage(AlterOben, {alter});
        if (!q || q->isEmpty())
            return std::nullopt;
        return zahl(q->wert(0, 1));
    });
}

std::optional<RegelZweierZeile> RegelnAusDatenbank::regelZweier(int gesamtzahl)
{
    return gemerkt(m_regelZweier, gesamtzahl, [&]() -> std::optional<RegelZweierZeile> {
        const std::optional<DbZeilen> q = frage(RegelZweier, {gesamtzahl});
        if (!q || q->isEmpty())
            return std::nullopt;
        RegelZweierZeile z;
        z.anzahlEinrad = zahl(q->wert(0, QStringLiteral("ANZAHLEINRAD")));
        const QVariant min = q->wert(0, QStringLiteral("ANZAHLEINRADMIN"));
        // A null or blank minimum gives 99.
        z.anzahlEinradMin = min.isNull() || min.toString().trimmed().isEmpty() ? 99 : zahl(min);
        return z;
    });
}

std::optional<int> RegelnAusDatenbank::standdrehung(const QString &nr, const QDate &von, const QDate &bis)
{
    // The dates enter the key as Julian days; a row matches when its validity starts on or before
    // von and ends on or after bis, and only the first row's count is used.
    return gemerkt(m_standdrehung, Zeitraum{nr, von.toJulianDay(), bis.toJulianDay()}, [&]() -> std::optional<int> {
        const std::optional<DbZeilen> q = frage(Standdrehung, {nr, DbBind::date(von), DbBind::date(bis)});
        if (!q || q->isEmpty())
            return std::nullopt;
        return zahl(q->wert(0, 0));
    });
}

QStringList RegelnAusDatenbank::uebergang(const QString &nr, bool ab2008)
{
    return gemerkt(m_uebergang, qMakePair(nr, ab2008), [&] {
        // Both rule sets answer with the steiger_nr of every row; a failure gives an empty list,
        // the same as no rows.
        const std::optional<DbZeilen> q = ab2008 ? frage(UebergangAb2008, {nr})
                              : frage(UebergangBis2007, {nr, DbBind::date(QDate(2008, 1, 1))});
        QStringList folge;
        if (q)
            for (int i = 0; i < q->size(); ++i)
                folge << q->wert(i, 0).toString();
        return folge;
    });
}

bool RegelnAusDatenbank::schlussuebung(const QString &nr, const QString &typ)
{
    return gemerkt(m_schlussuebung, qMakePair(nr, typ), [&] {
        const std::optional<DbZeilen> q = frage(Schlussuebung, {nr, typ});
        // True when a row exists for number and type; a failure gives false.
        return q && !q->isEmpty();
    });
}

std::optional<int> RegelnAusDatenbank::einzeluebung(const QString &nr, const QDate &von, const QDate &bis)
{
    return gemerkt(m_einzeluebung, Zeitraum{nr, von.toJulianDay(), bis.toJulianDay()}, [&]() -> std::optional<int> {
        const std::optional<DbZeilen> q = frage(Einzeluebung, {nr, DbBind::date(von), DbBind::date(bis)});
        if (!q || q->isEmpty())
            return std::nullopt;
        return zahl(q->wert(0, 0));
    });
}

// --- the sheet ---

bool RegelnAusDatenbank::ladeSportler(const QString &weboId, QList<Sportler> *sportler, QString *fehler)
{
    sportler->clear();
    // Column 5 is GEBDAT.
    if (!frageJe(BogenSportler, {DbBind::key(weboId)},
                 [sportler](const QSqlQuery &q) { sportler->append(Sportler{q.value(5).toDate()}); })) {
        // Rows read before a failure are dropped, and the error text goes to the caller when it
        // asked for it.
        sportler->clear();
        if (fehler)
            *fehler = m_letzterFehler;
        return false;
    }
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
    // The cache is keyed by the key's text, as passed.
    if (m_merken) {
        const auto it = m_disziplin.constFind(disziId);
        if (it != m_disziplin.constEnd()) {
            *disziplin = *it;
            return true;
        }
    }
    const std::optional<DbZeilen> q = frage(BogenDisziplin, {key});
    // A failure returns before the cache is written, so it is not remembered.
    if (!q) {
        if (fehler)
            *fehler = m_letzterFehler;
        return false;
    }
    // No row leaves the empty Disziplin, which is remembered like a found one; column 2, the text,
    // is not used.
    if (!q->isEmpty()) {
        disziplin->uebzahl = zahl(q->wert(0, 0));
        disziplin->sportlerzahl = zahl(q->wert(0, 1));
        disziplin->lebensjahre = zahl(q->wert(0, 3));
        disziplin->uebziffer = q->wert(0, 4).toString();
    }
    if (m_merken)
        m_disziplin.insert(disziId, *disziplin);
    return true;
}

bool RegelnAusDatenbank::ladeUebungen(const QString &weboId, QList<Uebung> *uebungen, QString *fehler)
{
    uebungen->clear();
    if (!frageJe(BogenUebungen, {DbBind::key(weboId)}, [uebungen](const QSqlQuery &q) {
            // From each row: Nr, fahrradanzahl, the Webo_Uebung key as text and the position, in
            // order of position.
            uebungen->append(Uebung{q.value(0).toString(), q.value(2).toString(), DbBind::keyText(q.value(6)),
                                    zahl(q.value(5))});
        })) {
        uebungen->clear();
        if (fehler)
            *fehler = m_letzterFehler;
        return false;
    }
    return true;
}

bool ladeSportler(QSqlDatabase db, const QString &weboId, QList<Sportler> *sportler, QString *fehler)
{
    // The object lives only for the call, so its prepared statement goes with it and nothing is
    // remembered between calls.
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
}
