/*
 * Runs the nine rule checks of one score sheet. Each check reads the Bogen, asks Regeln for rule
 * table rows where it needs them, and returns one Urteil built by the four helpers below. Red is
 * the only helper that sets ok to false, so aqua hints and silver "not checked" verdicts never
 * fail the sheet. Checks that do not apply to the discipline's athlete count return silver. pruefe
 * runs all nine in a fixed order and stores each verdict at its Pruefung index.
 */
#include "regelpruefung.h"


#include <algorithm>

namespace Regelpruefung {

namespace {

const QString korrekt = QStringLiteral("Korrekt");
const QString nichtGeprueft = QStringLiteral("Nicht Geprüft");

Urteil lime() { return {Farbe::Lime, korrekt, true}; }
Urteil silver() { return {Farbe::Silver, nichtGeprueft, true}; }
Urteil aqua(const QString &text) { return {Farbe::Aqua, text, true}; }
Urteil red(const QString &text) { return {Farbe::Red, text, false}; }


} // namespace

// --- the checks ---

bool Ergebnis::ok() const
{
    // A default Urteil counts as ok, so only a red verdict makes the sheet fail.
    return std::all_of(urteile.begin(), urteile.end(), [](const Urteil &u) { return u.ok; });
}

// For example, a discipline for 2 athletes with 3 counted is red, with 1 counted it is aqua.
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
    // Starts at 99 so the first athlete's age always replaces it.
    int juengster = 99;
    int aeltester = 0; // largest age above the class
    int zuAlt = 0;
    for (const Sportler &s : b.sportler) {
        // One athlete without a birth date ends the check.
        if (!s.gebdat.isValid())
            return aqua(QStringLiteral("Sportler ohne Gebdat"));
        // The age is a difference of years only, so someone born on 31 December 2010 counts as 10
        // in 2020.
        const int alter = b.jahrPC - s.gebdat.year();
        juengster = std::min(juengster, alter);
        if (alter > klasse) {
            ++zuAlt;
            aeltester = std::max(aeltester, alter);
        }
    }
    bool zuAltBogen;
    // The row allows up to anzPersonen athletes above the class, each at most anzJahre years over
    // it. With class 12 and a row of 1 and 2, one athlete of 14 passes, while one of 15 or two of
    // 13 fail. Without a row, any athlete above the class fails.
    if (const auto unten = r.alterUnten(b.disziplin.sportlerzahl, klasse))
        zuAltBogen = zuAlt > unten->anzPersonen || aeltester > unten->anzJahre + klasse;
    else
        zuAltBogen = zuAlt > 0;
    if (zuAltBogen)
        return red(QStringLiteral("Sportler zu alt"));
    // std::max stops a birth year after jahrPC from asking with a negative age. If youngest is 8
    // and the row gives 10 for class 12, the athletes are too young.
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
    // The aqua hint is kept but does not end the check, so the pair rules below can still turn it
    // red.
    if (anzahl < d.uebzahl)
        u = aqua(QStringLiteral("Mehr Übungen möglich"));
    if (anzahl > d.uebzahl)
        return red(QStringLiteral("Zu viele Übungen"));
    if (d.sportlerzahl != 2)
        return u;
    // The rule row is keyed by the discipline's exercise count. If there is no row, the discipline
    // itself is wrong.
    const auto regel = r.regelZweier(d.uebzahl);
    if (!regel)
        return red(QStringLiteral("Anzahl Übungen der Disziplin ist falsch"));
    int zweiRaeder = 0;
    int einRad = 0;
    int wechsel = 0;
    // Because the first exercise always counts as a change, "1","1","2","2" gives 2 and passes,
    // while "1","2","1" gives 3 and fails.
    QString vorher; // the first exercise is compared with an empty text
    for (const Uebung &e : b.uebungen) {
        // Any value other than "2" counts as one bike.
        if (e.fahrradanzahl == QLatin1String("2"))
            ++zweiRaeder;
        else
            ++einRad;
        if (e.fahrradanzahl != vorher)
            ++wechsel;
        vorher = e.fahrradanzahl;
    }
    // An empty list skips the minimum checks.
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
    // With three stand turns and a last limit of 2, the count exceeds the limit. With none, 0
    // against 0 passes.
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
    // This picks which transition rows apply: sheets up to 2007 use the older rows.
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
    // Views, not copies: a walk runs this for every exercise of every sheet.
    for (const Uebung &e : b.uebungen)
        if (QStringView(e.nr).left(1) != b.disziplin.uebziffer) {
            if (uebungFalsch)
                *uebungFalsch = e.weboUebungId;
            return red(QStringLiteral("Übung gibt es nicht in dieser Disziplin"));
        }
    // The group is the first four characters of the number. Each pair is compared, and the later
    // duplicate is named.
    for (qsizetype p = 0; p + 1 < b.uebungen.size(); ++p) {
        const QStringView gruppe = QStringView(b.uebungen[p].nr).left(4);
        for (qsizetype q = p + 1; q < b.uebungen.size(); ++q)
            if (QStringView(b.uebungen[q].nr).left(4) == gruppe)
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
    // The loop keeps running after a hit, but any closing exercise that is not last ends red. An
    // empty list skips the loop.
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
    // p + 1 is read only after p != letzte has held, so the last exercise never reads past the
    // end.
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
    // The sheet's year date is both ends of the validity range. The limit comes from the last
    // exercise found, as in the stand turn check.
    for (const Uebung &e : b.uebungen)
        if (const auto z = r.einzeluebung(e.nr, b.jahrWebo, b.jahrWebo)) {
            ++anzahl;
            grenze = *z;
        }
    if (anzahl > grenze)
        return red(QStringLiteral("Zu viele Einzelübungen"));
    return lime();
}

// No check stops the others, so every verdict is filled in even after a red one.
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
