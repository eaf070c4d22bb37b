#pragma once
// The rule check of one score sheet as plain code: the sheet's athletes,
// discipline and exercises go in, nine verdicts come out. The rule tables are
// reached through `Regeln`, so the checks never touch a widget.
#include <QDate>
#include <QHash>
#include <QList>
#include <QVariantList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace Regelpruefung {

// The four colours of a verdict label.
enum class Farbe { Lime, Aqua, Red, Silver };

struct Urteil
{
    Farbe farbe = Farbe::Silver;
    QString text;
    bool ok = true;
};

// Numbers of the checks, in the order they run.
enum Pruefung {
    AnzahlSportler = 0, // 1
    Altersklasse,       // 2
    Uebungszahl,        // 3
    Standdrehungen,     // 4
    Uebergaenge,        // 5
    Uebungsgruppen,     // 6
    Schlussuebung1er,   // 7
    Schlussuebung2er,   // 8
    Einzeluebungen,     // 9
    PruefungAnzahl
};

struct Sportler
{
    QDate gebdat; // invalid = no birth date
};

// A discipline that is not found reads as zeros and an empty family digit.
struct Disziplin
{
    int uebzahl = 0;
    int sportlerzahl = 0;
    int lebensjahre = 0;
    QString uebziffer;
};

// One exercise of the sheet, in list order.
struct Uebung
{
    QString nr;
    QString fahrradanzahl;
    QString weboUebungId;
    int reihenfolge = 0;
};

// The sheet as the checks see it.
struct Bogen
{
    int zahlSportler = 0;  // athletes as the caller counted them
    int jahrPC = 0;        // the sheet's year
    QDate jahrWebo;        // the sheet's year date
    QList<Sportler> sportler;
    Disziplin disziplin;
    QList<Uebung> uebungen;
};

struct AlterUntenZeile
{
    int anzPersonen = 0;
    int anzJahre = 0;
};

struct RegelZweierZeile
{
    int anzahlEinrad = 0;
    int anzahlEinradMin = 99; // empty minimum
};

// Look-ups in the rule tables. A missing row is std::nullopt.
class Regeln
{
public:
    virtual ~Regeln() = default;
    virtual std::optional<AlterUntenZeile> alterUnten(int anzStarter, int alterErlaubt) = 0;
    // ALTERERLAUBT for an athlete's age.
    virtual std::optional<int> alterOben(int alter) = 0;
    virtual std::optional<RegelZweierZeile> regelZweier(int gesamtzahl) = 0;
    // ANZAHL of a stand turn valid over the whole range.
    virtual std::optional<int> standdrehung(const QString &nr, const QDate &von, const QDate &bis) = 0;
    // Allowed follow-ups of a transition; empty when the exercise is none.
    // Sheets after 2007 use the open-ended rows, earlier ones all but those from 2008.
    virtual QStringList uebergang(const QString &nr, bool ab2008) = 0;
    // typ "1" singles, "2" pairs.
    virtual bool schlussuebung(const QString &nr, const QString &typ) = 0;
    virtual std::optional<int> einzeluebung(const QString &nr, const QDate &von, const QDate &bis) = 0;
};

struct Ergebnis
{
    std::array<Urteil, PruefungAnzahl> urteile;
    // WEBO_UEBUNG_ID of the first exercise foreign to the discipline, or "-1".
    QString uebungFalsch = QStringLiteral("-1");
    bool ok() const;
};

// The checks one by one.
Urteil pruefeAnzahlSportler(const Bogen &b);
Urteil pruefeAlter(const Bogen &b, Regeln &r);
Urteil pruefeUebungszahl(const Bogen &b, Regeln &r);
Urteil pruefeStanddrehungen(const Bogen &b, Regeln &r);
Urteil pruefeUebergaenge(const Bogen &b, Regeln &r);
Urteil pruefeUebungsgruppen(const Bogen &b, QString *uebungFalsch = nullptr);
Urteil pruefeSchlussuebung1er(const Bogen &b, Regeln &r);
Urteil pruefeSchlussuebung2er(const Bogen &b, Regeln &r);
Urteil pruefeEinzeluebungen(const Bogen &b, Regeln &r);

// All nine, always all of them.
Ergebnis pruefe(const Bogen &b, Regeln &r);

}
