/*
 * Moves the starters of a received entry into the score-sheet tables, one database transaction per
 * run. UebernahmeLauf builds a StarterUebernahme, which opens the transaction and reads the
 * text-column widths. It then hands that object to the caller's callback once per starter and
 * commits at the end through Abschliessen. Uebernehmen checks the lengths with ZuLang, sets a
 * savepoint and lets schreibe write the sheet, its exercises and its athletes, then releases the
 * savepoint or rolls back to it. Prepared statements are cached by their SQL text in m_anweisungen
 * and must be dropped before the transaction ends; look-ups in constant tables are remembered per
 * run in hashes, and m_fehler is the error text the run's methods share.
 */
#include "starteruebernahme.h"

#include "platform/dberror.h"
#include "core/varnodatmodib.h"
#include "platform/dbbind.h"
#include "platform/transaction.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <optional>

namespace {

// A text the entry leaves empty is stored as NULL, as an unset field was.
QVariant textOderNull(const QString &s)
{
    // An empty QString and a null one both become a NULL typed as string; for example, an Ort of
    // "" is stored as NULL, not as an empty text.
    return s.isEmpty() ? DbBind::nullOf(QMetaType::QString) : QVariant(s);
}

// Does the opposite of textOderNull: a null QString becomes an empty, non-null text, so the column
// or parameter gets '' rather than NULL. This matters for names and look-up keys, since an
// equality test against NULL never matches.
QVariant text(const QString &s)
{
    return QVariant(s.isNull() ? QString(QLatin1String("")) : s);
}

// Null or invalid variants become a string-typed NULL, and anything else is passed as its text.
// Together with the coalesce in the person update, a NULL keeps the stored value: an unset mobil
// gives coalesce(NULL, mobil), which leaves mobil as it was.
QVariant oderNull(const QVariant &v)
{
    return (v.isNull() || !v.isValid()) ? DbBind::nullOf(QMetaType::QString) : QVariant(v.toString());
}

// Runs a prepared statement. On failure it copies the statement's error into *fehler, which must
// not be null, and returns false so callers can return at once.
bool ausfuehren(FbAnweisung &q, QString *fehler)
{
    if (q.exec())
        return true;
    *fehler = q.fehler();
    return false;
}

} // namespace

namespace {

// Read with the statement of the caller's transaction.
template<class Abfrage>
QHash<QString, int> breitenLesen(Abfrage &q, const QStringList &tabellen)
{
    // Keys are "TABLE.COLUMN" as the system tables hold them after trim; for example, a
    // VARCHAR(40) column NAME of PERSON gives "PERSON.NAME" -> 40.
    QHash<QString, int> breite;
    // One "?" per table, so the IN list has as many placeholders as values bound below; three
    // tables give "?,?,?".
    QStringList platz;
    for (int i = 0; i < tabellen.size(); ++i)
        platz << QStringLiteral("?");
    // CHAR and VARCHAR only; a file without character set knows only bytes.
    if (!q.prepare(QStringLiteral("select trim(rf.rdb$relation_name), trim(rf.rdb$field_name), "
                                  "coalesce(f.rdb$character_length, f.rdb$field_length) from rdb$relation_fields rf "
                                  "join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
                                  "where f.rdb$field_type in (14, 37) and rf.rdb$relation_name in (%1)")
                       .arg(platz.join(QLatin1Char(',')))))
        return breite;
    // Relation names in the system tables are upper case, hence toUpper; a table passed as
    // "person" still matches "PERSON".
    for (const QString &t : tabellen)
        q.addBindValue(t.toUpper());
    // A failing prepare or exec leaves the hash empty; ZuLang then finds no width for any column
    // and checks nothing.
    if (q.exec())
        while (q.next())
            breite.insert(q.value(0).toString() + QLatin1Char('.') + q.value(1).toString(), q.value(2).toInt());
    // Closes the cursor so the statement can be dropped or run again within the same transaction.
    q.finish();
    return breite;
}

} // namespace

// Reads the widths in a short transaction of its own, committed at once, for callers that are not
// inside a takeover run.
QHash<QString, int> Spaltenbreiten(QSqlDatabase db, const QStringList &tabellen)
{
    TransactionGuard tr(db);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    const QHash<QString, int> breite = breitenLesen(q, tabellen);
    tr.commit();
    return breite;
}

// Only "ja" and "nein", in any letter case and with surrounding blanks, are normalised, so " JA "
// gives "ja"; any other value comes back as given, untrimmed.
QString TeamKennung(const QString &datei)
{
    const QString t = datei.trimmed();
    if (t.compare(QLatin1String("ja"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("ja");
    if (t.compare(QLatin1String("nein"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("nein");
    return datei;
}

// Copies twelve text columns through a table of member pointers and column names, so both sources
// share one mapping. feld is called once per column, in table order; gebdat, mobil, istwettbewerb,
// istsportler and art are left untouched.
void LeseSportlerTexte(UebernahmeSportler *a, const std::function<QString(const char *)> &feld)
{
    const std::pair<QString UebernahmeSportler::*, const char *> spalten[] = {
        {&UebernahmeSportler::name, "NAME"},         {&UebernahmeSportler::vorname, "VORNAME"},
        {&UebernahmeSportler::strasse, "STRASSE"},   {&UebernahmeSportler::lkz, "LKZ"},
        {&UebernahmeSportler::plz, "PLZ"},           {&UebernahmeSportler::ort, "ORT"},
        {&UebernahmeSportler::telefon, "TELEFON"},   {&UebernahmeSportler::fax, "FAX"},
        {&UebernahmeSportler::email, "EMAIL"},       {&UebernahmeSportler::splizenz, "SPLIZENZ"},
        {&UebernahmeSportler::geschlecht, "GESCHLECHT"}, {&UebernahmeSportler::stamm, "STAMM"}};
    for (const auto &[ziel, spalte] : spalten)
        a->*ziel = feld(spalte);
}

// For starter "A", field "Ort", width 3 and value "Berlin", this gives: A: Ort ist länger als 3
// Zeichen ("Berlin") !!!
QString UeberlangText(const QString &starter, const QString &feld, int breite, const QString &wert)
{
    return QStringLiteral("%1: %2 ist länger als %3 Zeichen (\"%4\") !!!").arg(starter, feld).arg(breite).arg(wert);
}

// Members are initialised in the order the header declares them, so m_tr begins the transaction on
// m_haupt after the first two members are set.
StarterUebernahme::StarterUebernahme(QSqlDatabase haupt, const QDate &gueltigDatum)
    : m_haupt(haupt)
    , m_gueltig(gueltigDatum)
    , m_tr(haupt)
{
    // When the transaction did not start, the widths are not read and m_fehler keeps the reason,
    // with a fixed text when the transaction gives none. Aktiv() then returns false, and
    // UebernahmeLauf calls no callback.
    if (!m_tr.active()) {
        m_fehler = m_tr.fehler();
        if (m_fehler.trimmed().isEmpty())
            m_fehler = QStringLiteral("Die Datenbank ist nicht bereit.");
        return;
    }
    // The widths are read with a statement bound to the run's own transaction, because nothing in
    // the run may use the driver's transaction.
    FbAnweisung q(m_tr);
    m_breite = breitenLesen(q, {QStringLiteral("WERTUNGSBOGEN"), QStringLiteral("PERSON"), QStringLiteral("WEBO_PERSON")});
}

StarterUebernahme::~StarterUebernahme()
{
    // The statements go before the transaction they belong to.
    m_anweisungen.clear();
    // Without an earlier Abschliessen, this rollback undoes everything the run wrote.
    m_tr.rollback();
}

// Statements are keyed by their exact SQL text, so two spellings of one query are prepared twice.
// The returned pointer stays owned by m_anweisungen and is valid until Abschliessen, abbrechen or
// the destructor clears the map.
FbAnweisung *StarterUebernahme::Anweisung(const QString &sql)
{
    if (!m_tr.active()) {
        if (m_fehler.isEmpty())
            m_fehler = QStringLiteral("Die Übernahme ist bereits beendet.");
        return nullptr;
    }
    auto it = m_anweisungen.find(sql);
    if (it != m_anweisungen.end())
        return it->second.get();
    auto q = std::make_unique<FbAnweisung>(m_tr);
    // A refused prepare leaves nothing in the cache, so a later call with the same text tries
    // again.
    if (!q->prepare(sql)) {
        m_fehler = q->fehler();
        return nullptr;
    }
    return m_anweisungen.emplace(sql, std::move(q)).first->second.get();
}

// Ends the run for good: statements are dropped first, then the transaction is rolled back. Every
// later Anweisung then returns nullptr, and Abschliessen returns false, with grund as the reason
// unless a commit error or an earlier message replaced it.
void StarterUebernahme::abbrechen(const QString &grund)
{
    m_fehler = grund;
    m_anweisungen.clear();
    m_tr.rollback();
}

bool StarterUebernahme::Abschliessen()
{
    if (!m_tr.active()) {
        if (m_fehler.isEmpty())
            m_fehler = QStringLiteral("Die Übernahme ist bereits beendet.");
        return false;
    }
    // The statements belong to the transaction and are released before it is committed.
    m_anweisungen.clear();
    if (!m_tr.commit()) {
        m_fehler = m_tr.fehler();
        return false;
    }
    return true;
}

// pruefe looks up the column's width under "TABLE.COLUMN"; a missing column gives -1, which skips
// the check. With a width of 30, a 31-character Ort gives the message and 30 characters pass; the
// size is QString::size, counted in UTF-16 units.
QString StarterUebernahme::ZuLang(const UebernahmeStarter &s, const QList<UebernahmeSportler> &sportler) const
{
    const auto pruefe = [this, &s](const char *spalte, const QString &feld, const QString &wert) -> QString {
        const int b = m_breite.value(QString::fromLatin1(spalte), -1);
        return (b >= 0 && wert.size() > b) ? UeberlangText(s.weboname, feld, b, wert) : QString();
    };
    // Sheet fields are checked first, in this order, and only the first value that is too long is
    // reported.
    const QList<std::pair<const char *, std::pair<QString, QString>>> bogen = {
        {"WERTUNGSBOGEN.WEBONAME", {QStringLiteral("Startername"), s.weboname}},
        {"WERTUNGSBOGEN.BESTL", {QStringLiteral("Bestleistung"), s.bestl}},
        {"WERTUNGSBOGEN.ORT", {QStringLiteral("Ort der Bestleistung"), s.ort}},
        {"WERTUNGSBOGEN.AUFGESTELLT", {QStringLiteral("Aufgestellt"), s.aufgestellt}},
        {"WERTUNGSBOGEN.MELDENAME", {QStringLiteral("Meldename"), s.meldename}},
        {"WERTUNGSBOGEN.MANNSCHAFT", {QStringLiteral("Mannschaft"), s.mannschaft}},
        {"WERTUNGSBOGEN.MUSIKTITEL", {QStringLiteral("Musiktitel"), s.musiktitel}},
        {"WERTUNGSBOGEN.EMAIL", {QStringLiteral("E-Mail"), s.email}},
        {"WERTUNGSBOGEN.SPORTGEMEINSCHAFT", {QStringLiteral("Sportgemeinschaft"), s.sportgemeinschaft}},
        {"WERTUNGSBOGEN.VEREINSPORTGEMEINSCHAFT", {QStringLiteral("Verein des Starters"), s.vereinSportgemeinschaft}},
        {"WERTUNGSBOGEN.ISTSPORTGEMEINSCHAFT", {QStringLiteral("Istsportgemeinschaft"), s.istSportgemeinschaft}}};
    for (const auto &b : bogen) {
        const QString m = pruefe(b.first, b.second.first, b.second.second);
        if (!m.isEmpty())
            return m;
    }
    for (const UebernahmeSportler &a : sportler) {
        // Athletes are checked in list order, and each message names the starter, not the athlete.
        // mobil and art are variants checked by their text, so an unset one gives "" and always
        // fits; STAMM is checked against WEBO_PERSON rather than PERSON.
        const QList<std::pair<const char *, std::pair<QString, QString>>> person = {
            {"PERSON.NAME", {QStringLiteral("Nachname"), a.name}},
            {"PERSON.VORNAME", {QStringLiteral("Vorname"), a.vorname}},
            {"PERSON.STRASSE", {QStringLiteral("Strasse"), a.strasse}},
            {"PERSON.LKZ", {QStringLiteral("LKZ"), a.lkz}},
            {"PERSON.PLZ", {QStringLiteral("PLZ"), a.plz}},
            {"PERSON.ORT", {QStringLiteral("Ort"), a.ort}},
            {"PERSON.TELEFON", {QStringLiteral("Telefon"), a.telefon}},
            {"PERSON.FAX", {QStringLiteral("Fax"), a.fax}},
            {"PERSON.MOBIL", {QStringLiteral("Mobil"), a.mobil.toString()}},
            {"PERSON.EMAIL", {QStringLiteral("Email"), a.email}},
            {"PERSON.SPLIZENZ", {QStringLiteral("UCI-Id"), a.splizenz}},
            {"PERSON.ART", {QStringLiteral("Art"), a.art.toString()}},
            {"WEBO_PERSON.STAMM", {QStringLiteral("Stamm"), a.stamm}}};
        for (const auto &p : person) {
            const QString m = pruefe(p.first, p.second.first, p.second.second);
            if (!m.isEmpty())
                return m;
        }
    }
    return {};
}

// A value that is too long returns with zuLang set before any savepoint statement is prepared or
// anything is written.
StarterUebernahme::Ergebnis StarterUebernahme::Uebernehmen(const UebernahmeStarter &s, const QString &ersetzt,
                                                           const QList<UebernahmeUebung> &uebungen,
                                                           const QList<UebernahmeSportler> &sportler)
{
    Ergebnis e;
    e.fehler = ZuLang(s, sportler);
    if (!e.fehler.isEmpty()) {
        e.zuLang = true;
        return e;
    }
    // These three statements are prepared once and reused for every starter under the same
    // savepoint name; each starter's savepoint is released or rolled back before the next one is
    // set.
    FbAnweisung *setzen = Anweisung(QStringLiteral("savepoint starter"));
    FbAnweisung *zurueck = Anweisung(QStringLiteral("rollback to savepoint starter"));
    FbAnweisung *freigeben = Anweisung(QStringLiteral("release savepoint starter only"));
    if (!setzen || !zurueck || !freigeben) {
        e.fehler = m_fehler;
        return e;
    }
    if (!ausfuehren(*setzen, &e.fehler))
        return e;
    // schreibe fills e, including weboId and uebungenOhneKatalog; ok is set only when the
    // savepoint is released as well.
    if (schreibe(s, ersetzt, uebungen, sportler, &e)) {
        if (ausfuehren(*freigeben, &e.fehler)) {
            e.ok = true;
            return e;
        }
    }
    // The sheet just inserted no longer exists after the rollback, so its key is not reported;
    // e.fehler keeps the error of the step that failed.
    e.weboId.clear();
    // Nothing of this starter may stay: when even that fails, the whole run goes.
    QString grund;
    // When the rollback to the savepoint fails, the release is not tried. abbrechen then rolls
    // back the whole run with grund in m_fehler, so later starters fail and Abschliessen returns
    // false.
    if (!ausfuehren(*zurueck, &grund) || !ausfuehren(*freigeben, &grund))
        abbrechen(grund);
    return e;
}

// Works in this order: delete the replaced sheet's exercises, links and sheet; insert the new
// sheet; then its exercises and athletes. Any failure returns false with e->fehler set and leaves
// the rollback to Uebernehmen.
bool StarterUebernahme::schreibe(const UebernahmeStarter &s, const QString &ersetzt,
                                 const QList<UebernahmeUebung> &uebungen, const QList<UebernahmeSportler> &sportler,
                                 Ergebnis *e)
{
    // Wraps Anweisung so that a refused prepare also puts m_fehler into the result.
    const auto anweisung = [this, e](const char *sql) {
        FbAnweisung *q = Anweisung(QString::fromUtf8(sql));
        if (!q)
            e->fehler = m_fehler;
        return q;
    };

    // An empty ersetzt deletes nothing; otherwise the rows of webo_uebung and webo_person that
    // name the replaced sheet go before the sheet row itself.
    if (!ersetzt.isEmpty()) {
        for (const char *sql : {"delete from webo_uebung where webo_id=?;", "delete from webo_person where webo_id=?;",
                                "delete from wertungsbogen where webo_id=?;"}) {
            FbAnweisung *q = anweisung(sql);
            if (!q)
                return false;
            q->addBindValue(DbBind::key(ersetzt));
            if (!ausfuehren(*q, &e->fehler))
                return false;
        }
    }

    {
        FbAnweisung *q = anweisung("insert into wertungsbogen (weboname,diszi_id,bestl,datum,ort,aufgestellt,aktuell,"
                                 "meldename,jahr,mannschaft,musiktitel,geschlecht,musikzeichen_id,pruefsumme,"
                                 "sportgemeinschaft,email,istsportgemeinschaft,musik,vereinsportgemeinschaft) values "
                                 "(:Webo,:Disziplin,:Bestl,:Datum,:Ort,:Aufgestellt,'1',:meldename,:jahr,:mannschaft,"
                                 ":musiktitel,:geschlecht,:musikzeichen,:pruefsumme,:sportgemeinschaft,:email,"
                                 ":IstSportgemeinschaft,:musik,:vereinsportgemeinschaft) returning webo_id");
        if (!q)
            return false;
        q->bindValue(QStringLiteral(":Webo"), text(s.weboname));
        q->bindValue(QStringLiteral(":Disziplin"), DbBind::key(s.disziId));
        q->bindValue(QStringLiteral(":Bestl"), textOderNull(s.bestl));
        // Invalid date and checksum variants are bound as NULLs of the column's type.
        q->bindValue(QStringLiteral(":Datum"), s.datum.isValid() ? s.datum : DbBind::nullOf(QMetaType::QDate));
        q->bindValue(QStringLiteral(":Ort"), textOderNull(s.ort));
        q->bindValue(QStringLiteral(":Aufgestellt"), textOderNull(s.aufgestellt));
        q->bindValue(QStringLiteral(":meldename"), textOderNull(s.meldename));
        q->bindValue(QStringLiteral(":jahr"), s.jahr.isValid() ? s.jahr : DbBind::nullOf(QMetaType::QDate));
        q->bindValue(QStringLiteral(":mannschaft"), textOderNull(s.mannschaft));
        q->bindValue(QStringLiteral(":musiktitel"), textOderNull(s.musiktitel));
        q->bindValue(QStringLiteral(":geschlecht"), DbBind::key(s.geschlechtId));
        q->bindValue(QStringLiteral(":musikzeichen"), DbBind::key(s.musikzeichenId));
        q->bindValue(QStringLiteral(":pruefsumme"),
                     s.pruefsumme.isValid() ? s.pruefsumme : DbBind::nullOf(QMetaType::Int));
        q->bindValue(QStringLiteral(":sportgemeinschaft"), textOderNull(s.sportgemeinschaft));
        q->bindValue(QStringLiteral(":email"), textOderNull(s.email));
        q->bindValue(QStringLiteral(":IstSportgemeinschaft"), textOderNull(s.istSportgemeinschaft));
        q->bindValue(QStringLiteral(":vereinsportgemeinschaft"), textOderNull(s.vereinSportgemeinschaft));
        // An empty music array is bound as a null QByteArray variant, so the sheet holds no music.
        q->bindValue(QStringLiteral(":musik"),
                     s.musik.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(s.musik));
        if (!ausfuehren(*q, &e->fehler))
            return false;
        // The returning clause yields one row; its key becomes e->weboId, which the exercise and
        // athlete rows below refer to.
        if (!q->next()) {
            e->fehler = q->fehler();
            return false;
        }
        e->weboId = DbBind::keyText(q->value(0));
        // Closes the cursor so the cached insert can run again for the next starter.
        q->finish();
    }

    // Exercises at the first day of the entry's rule period. A number the
    // catalogue does not know then would be a row without exercise: left out.
    if (!uebungen.isEmpty()) {
        // Both bounds take the same date, so a catalogue row qualifies when its validity range
        // contains m_gueltig; when several do, the lowest uebung_id wins.
        FbAnweisung *suche = anweisung("select uebung_id from uebung where nr=:Nr and gueltigvon<=:GueltigVon and "
                                     "gueltigbis>=:GueltigBis order by uebung_id;");
        FbAnweisung *einfueg = anweisung("insert into webo_uebung(webo_id,uebung_id,reihenfolge) values(:webo,:uebung,"
                                       ":reihenfolge);");
        if (!suche || !einfueg)
            return false;
        const QVariant gueltig = DbBind::date(m_gueltig);
        for (const UebernahmeUebung &u : uebungen) {
            // The catalogue does not change within the run: each number is asked once.
            auto bekannt = m_uebungIds.constFind(u.nr);
            if (bekannt == m_uebungIds.constEnd()) {
                suche->bindValue(QStringLiteral(":Nr"), text(u.nr));
                suche->bindValue(QStringLiteral(":GueltigVon"), gueltig);
                suche->bindValue(QStringLiteral(":GueltigBis"), gueltig);
                if (!ausfuehren(*suche, &e->fehler))
                    return false;
                // A number without a row is cached as an invalid variant, so isNull below is true:
                // it is counted and never asked again.
                const QVariant id = suche->next() ? suche->value(0) : QVariant();
                suche->finish();
                bekannt = m_uebungIds.insert(u.nr, id);
            }
            if (bekannt->isNull()) {
                ++e->uebungenOhneKatalog;
                continue;
            }
            const QVariant uebungId = *bekannt;
            bool ok = false;
            // The position is read as trimmed text, so " 3 " gives 3, while "3a" or an empty value
            // gives NULL.
            const int rf = u.reihenfolge.toString().trimmed().toInt(&ok);
            einfueg->bindValue(QStringLiteral(":webo"), DbBind::key(e->weboId));
            einfueg->bindValue(QStringLiteral(":uebung"), uebungId);
            einfueg->bindValue(QStringLiteral(":reihenfolge"), ok ? QVariant(rf) : DbBind::nullOf(QMetaType::Int));
            if (!ausfuehren(*einfueg, &e->fehler))
                return false;
        }
    }

    // Athletes: the address book's person of exactly these names is brought
    // up to date, or added; the sheet is linked with the person just found or
    // added, so that a name stored as a blank cannot lose its link.
    if (!sportler.isEmpty()) {
        // Columns in coalesce keep their stored value when the entry brings NULL; the others are
        // overwritten, address texts with NULL when empty. There are 17 parameters: 12 set values,
        // 4 coalesced values, then person_id, matching the addBindValue sequence below.
        FbAnweisung *aendern = anweisung("update person set name=?, vorname=?, gebdat=?, strasse=?, lkz=?, plz=?, "
                                       "ort=?, telefon=?, fax=?, email=?, splizenz=?, geschlecht=?, "
                                       "mobil=coalesce(?,mobil), istwettbewerb=coalesce(?,istwettbewerb), "
                                       "istsportler=coalesce(?,istsportler), art=coalesce(?,art) where person_id=?");
        // Takes 16 positional values in column order; the binds below follow it exactly, which is
        // why email and splizenz come after mobil.
        FbAnweisung *neu = anweisung("insert into person (name, vorname, gebdat, strasse, lkz, plz, ort, "
                                   "telefon, fax, mobil, email, splizenz, istwettbewerb, istsportler, art, "
                                   "geschlecht) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?) returning person_id");
        FbAnweisung *link = anweisung("insert into webo_person(webo_id,person_id,stamm) values(:webo,:person,:stamm);");
        if (!aendern || !neu || !link)
            return false;

        // person.GESCHLECHT is the key of a gender row; entries carry a text or a letter.
        const auto personGeschlecht = [this](const QString &wert) -> QVariant {
            // A number is taken as the key itself, so "2" gives 2, and a blank gives NULL.
            // Otherwise the text is looked up; when it has no row and is one letter, "W" or "w" is
            // looked up as "weiblich" and any other letter as "männlich". A text left without a
            // row gives NULL.
            bool zahl = false;
            const int n = wert.toInt(&zahl);
            if (zahl)
                return n;
            const QString w = wert.trimmed();
            if (w.isEmpty())
                return DbBind::nullOf(QMetaType::Int);
            QVariant id = geschlechtVon(w);
            if (id.isNull() && w.size() == 1)
                id = geschlechtVon(w.toUpper() == QLatin1String("W") ? QStringLiteral("weiblich")
                                                                     : QStringLiteral("männlich"));
            return id.isNull() ? DbBind::nullOf(QMetaType::Int) : id;
        };

        // The persons already linked to this sheet; the set lives for one starter only.
        QSet<QString> verknuepft;
        for (const UebernahmeSportler &a : sportler) {
            // Equal names use the name index; an empty name also matches a NULL one.
            FbAnweisung *suche = (a.name.isEmpty() || a.vorname.isEmpty())
                                   ? anweisung("select person_id from person where coalesce(name,'')=? and "
                                               "coalesce(vorname,'')=? order by person_id")
                                   : anweisung("select person_id from person where name=? and vorname=? order by "
                                               "person_id");
            if (!suche)
                return false;
            // Both names go through text(), so neither is bound as NULL.
            suche->addBindValue(text(a.name));
            suche->addBindValue(text(a.vorname));
            if (!ausfuehren(*suche, &e->fehler))
                return false;
            // When several persons have these names, the lowest person_id is taken.
            QString person = suche->next() ? DbBind::keyText(suche->value(0)) : QString();
            suche->finish();

            const QVariant gebdat = a.gebdat.isValid() ? a.gebdat : DbBind::nullOf(QMetaType::QDate);
            const QVariant g = personGeschlecht(a.geschlecht);
            if (!person.isEmpty()) {
                // Only the update writes one blank for an empty name; a new person with an empty
                // name is inserted with '' below.
                aendern->addBindValue(a.name.isEmpty() ? QStringLiteral(" ") : a.name);
                aendern->addBindValue(a.vorname.isEmpty() ? QStringLiteral(" ") : a.vorname);
                aendern->addBindValue(gebdat);
                for (const QString *f : {&a.strasse, &a.lkz, &a.plz, &a.ort, &a.telefon, &a.fax, &a.email, &a.splizenz})
                    aendern->addBindValue(textOderNull(*f));
                aendern->addBindValue(g);
                aendern->addBindValue(oderNull(a.mobil));
                aendern->addBindValue(oderNull(a.istwettbewerb));
                aendern->addBindValue(oderNull(a.istsportler));
                aendern->addBindValue(oderNull(a.art));
                // person_id goes last, for the where clause's parameter.
                aendern->addBindValue(DbBind::key(person));
                if (!ausfuehren(*aendern, &e->fehler))
                    return false;
            } else {
                neu->addBindValue(text(a.name));
                neu->addBindValue(text(a.vorname));
                neu->addBindValue(gebdat);
                for (const QString *f : {&a.strasse, &a.lkz, &a.plz, &a.ort, &a.telefon, &a.fax})
                    neu->addBindValue(textOderNull(*f));
                neu->addBindValue(oderNull(a.mobil));
                neu->addBindValue(textOderNull(a.email));
                neu->addBindValue(textOderNull(a.splizenz));
                neu->addBindValue(oderNull(a.istwettbewerb));
                neu->addBindValue(oderNull(a.istsportler));
                neu->addBindValue(oderNull(a.art));
                neu->addBindValue(g);
                if (!ausfuehren(*neu, &e->fehler))
                    return false;
                if (!neu->next()) {
                    e->fehler = neu->fehler();
                    return false;
                }
                // The key returned by the insert is linked directly, without searching for the new
                // person again.
                person = DbBind::keyText(neu->value(0));
                neu->finish();
            }
            // The same athlete twice on one sheet is linked once.
            if (verknuepft.contains(person))
                continue;
            // For an athlete listed twice, the Stamm of the first occurrence is the one linked.
            verknuepft.insert(person);
            link->bindValue(QStringLiteral(":webo"), DbBind::key(e->weboId));
            link->bindValue(QStringLiteral(":person"), DbBind::key(person));
            link->bindValue(QStringLiteral(":stamm"), text(a.stamm));
            if (!ausfuehren(*link, &e->fehler))
                return false;
        }
    }
    // Reached only when every step succeeded; releasing the savepoint is left to Uebernehmen.
    return true;
}

// A look-up's first value as key text; empty when there is none, nullopt
// when the run cannot ask.
namespace {
std::optional<QString> ersterSchluessel(FbAnweisung *q)
{
    // A statement that could not be prepared and a failed exec both give nullopt, so callers can
    // tell a failure from a missing row, which gives an empty text.
    if (!q || !q->exec())
        return std::nullopt;
    const QString w = q->next() ? DbBind::keyText(q->value(0)) : QString();
    q->finish();
    return w;
}
} // namespace

// Answers are remembered per text, empty ones for texts without a row included. A failed statement
// is not remembered: the call returns an empty text, and the next call asks again.
QString StarterUebernahme::nachschlagen(QHash<QString, QString> &gemerkt, const char *sql, const QString &wert)
{
    // Disciplines, genders and music starts do not change within the run.
    const auto it = gemerkt.constFind(wert);
    if (it != gemerkt.constEnd())
        return *it;
    FbAnweisung *q = Anweisung(QString::fromLatin1(sql));
    // Each SQL text passed here has a single parameter, bound by position 0.
    if (q)
        q->bindValue(0, text(wert));
    const std::optional<QString> id = ersterSchluessel(q);
    if (!id)
        return {};
    gemerkt.insert(wert, *id);
    return *id;
}

QString StarterUebernahme::DisziplinId(const QString &textDiszi)
{
    // Remembered in m_disziplinIds; empty for a discipline text without a row.
    return nachschlagen(m_disziplinIds, "select diszi_id from disziplin where text=:DisziplinText;", textDiszi);
}

QString StarterUebernahme::VorhandenerStarter(const QString &name)
{
    // This look-up is not cached, so a sheet written earlier in the same run is found.
    FbAnweisung *q = Anweisung(QStringLiteral("select webo_id from wertungsbogen where weboname=? order by weboname,webo_id"));
    if (q)
        q->addBindValue(text(name));
    return ersterSchluessel(q).value_or(QString());
}

// Turns the cached key text into an int variant; an empty key gives a null variant, which callers
// test with isNull.
QVariant StarterUebernahme::geschlechtVon(const QString &auspraegung)
{
    const QString id =
        nachschlagen(m_geschlechtIds, "select geschlecht_id from geschlecht where auspraegung=:auspraegung;", auspraegung);
    return id.isEmpty() ? QVariant() : QVariant(id.toInt());
}

// "weiblich" with a row returns that row's key. "w" without an exact row goes to the letter
// search; a longer text without a row, such as "unbekannt", gives "1".
QString StarterUebernahme::GeschlechtId(const QString &wert)
{
    const QVariant id = geschlechtVon(wert);
    if (!id.isNull())
        return id.toString();
    return wert.trimmed().size() == 1 ? GeschlechtIdVonBuchstabe(wert) : QStringLiteral("1");
}

QString StarterUebernahme::GeschlechtIdVonBuchstabe(const QString &buchstabe)
{
    // Any row a discipline may have: "o" is "offen", "g" "gemischt".
    const QString b = buchstabe.trimmed();
    QString id;
    // The letter is matched in any case against the start of AUSPRAEGUNG and cached per letter in
    // m_geschlechtBuchstaben, apart from the full texts; a blank letter skips the query.
    if (!b.isEmpty())
        id = nachschlagen(m_geschlechtBuchstaben,
                          "select geschlecht_id from geschlecht where upper(auspraegung) starting with "
                          "upper(cast(? as varchar(20))) order by geschlecht_id;",
                          b);
    // No row begins with the letter, or the letter was blank or the query failed: the "männlich"
    // row is used, or "1" when that is missing too.
    if (id.isEmpty()) {
        const QVariant m = geschlechtVon(QStringLiteral("männlich"));
        id = m.isNull() ? QStringLiteral("1") : m.toString();
    }
    return id;
}

QString StarterUebernahme::MusikzeichenId(const QString &start)
{
    // Gives an empty text for a start text without a row, which UebernahmeStarter::musikzeichenId
    // reads as none.
    return nachschlagen(m_musikzeichenIds, "select musikzeichen_id from musikzeichen where musikstart=:start;", start);
}

LaufErgebnis UebernahmeLauf(QSqlDatabase haupt, const QDate &gueltigDatum, int anzahl,
                            const std::function<bool(StarterUebernahme &, int)> &einlesen)
{
    LaufErgebnis e;
    StarterUebernahme lauf(haupt, gueltigDatum);
    // When the transaction did not begin, einlesen is never called, and Abschliessen returns false
    // with the start error.
    if (lauf.Aktiv())
        for (int i = 0; i < anzahl; ++i)
            if (einlesen(lauf, i))
                e.uebernommen << i;
    // Commits once for all starters; a starter rolled back to its savepoint leaves nothing of
    // itself but does not stop the others.
    e.ok = lauf.Abschliessen();
    if (!e.ok) {
        e.fehler = lauf.Fehler();
        // On failure the list of indices is emptied, because none of them remains; the reason is
        // passed to SchreibeLog with the prefix "Einlesen: ".
        e.uebernommen.clear();
        SchreibeLog(QStringLiteral("Einlesen: ") + e.fehler);
    }
    return e;
}
