#pragma once
// The rule tables, the disciplines and the sheet's athletes and exercises as
// the rule check reads them. Each look-up is prepared once per object and
// run through DbAnweisung; its rows are fetched before it returns.
#include "platform/dbanweisung.h"
#include "regelpruefung.h"

#include <QSqlDatabase>
#include <array>
#include <memory>

namespace Regelpruefung {

// The rule tables of the main database; dates bound as dates. Each look-up is
// prepared once and bound per call, so one object belongs to one transaction.
class RegelnAusDatenbank : public Regeln
{
public:
    explicit RegelnAusDatenbank(QSqlDatabase db);
    ~RegelnAusDatenbank() override;
    std::optional<AlterUntenZeile> alterUnten(int anzStarter, int alterErlaubt) override;
    std::optional<int> alterOben(int alter) override;
    std::optional<RegelZweierZeile> regelZweier(int gesamtzahl) override;
    std::optional<int> standdrehung(const QString &nr, const QDate &von, const QDate &bis) override;
    QStringList uebergang(const QString &nr, bool ab2008) override;
    bool schlussuebung(const QString &nr, const QString &typ) override;
    std::optional<int> einzeluebung(const QString &nr, const QDate &von, const QDate &bis) override;

    // First database error of the look-ups, empty when none.
    QString fehler() const { return m_fehler; }
    // For the next sheet of a walk: the errors of the last one are forgotten.
    void fehlerVergessen() { m_fehler.clear(); }
    // Inside one transaction the rule tables and disciplines do not change: a
    // walk answers each look-up once. A failed look-up is asked again.
    void merkeAntworten(bool an);

    // The sheet itself, read with statements of this object as well.
    bool ladeSportler(const QString &weboId, QList<Sportler> *sportler, QString *fehler = nullptr);
    bool ladeDisziplin(const QString &disziId, Disziplin *disziplin, QString *fehler = nullptr);
    bool ladeUebungen(const QString &weboId, QList<Uebung> *uebungen, QString *fehler = nullptr);

private:
    enum Abfrage { AlterUnten, AlterOben, RegelZweier, Standdrehung, UebergangAb2008, UebergangBis2007,
                   Schlussuebung, Einzeluebung, BogenSportler, BogenDisziplin, BogenUebungen, AbfrageAnzahl };
    // The rows of the look-up run with these values, or nullopt after an error.
    std::optional<DbZeilen> frage(Abfrage a, const QVariantList &params);
    // The same, each row handed over as it is fetched; false after an error.
    bool frageJe(Abfrage a, const QVariantList &params, const std::function<void(const QSqlQuery &)> &zeile);
    void merkeFehler(const QString &text, const QString &sql);

    // The answer from the cache, or asked and kept when the look-up did not fail.
    template<class K, class V, class F>
    V gemerkt(QHash<K, V> &cache, const K &key, F frageNach);

    QSqlDatabase m_db;
    QString m_fehler;
    QString m_letzterFehler; // of the last failed look-up
    int m_fehlerZahl = 0;    // failed look-ups so far
    std::array<std::unique_ptr<DbAnweisung>, AbfrageAnzahl> m_abfragen;

    struct Zeitraum
    {
        QString nr;
        qint64 von = 0;
        qint64 bis = 0;
        bool operator==(const Zeitraum &o) const { return von == o.von && bis == o.bis && nr == o.nr; }
        friend size_t qHash(const Zeitraum &z, size_t seed = 0) { return qHashMulti(seed, z.nr, z.von, z.bis); }
    };
    bool m_merken = false;
    QHash<QPair<int, int>, std::optional<AlterUntenZeile>> m_alterUnten;
    QHash<int, std::optional<int>> m_alterOben;
    QHash<int, std::optional<RegelZweierZeile>> m_regelZweier;
    QHash<Zeitraum, std::optional<int>> m_standdrehung;
    QHash<Zeitraum, std::optional<int>> m_einzeluebung;
    QHash<QPair<QString, bool>, QStringList> m_uebergang;
    QHash<QPair<QString, QString>, bool> m_schlussuebung;
    QHash<QString, Disziplin> m_disziplin;
};

// Reading the sheet. Each returns false with the database's text on an error.
bool ladeSportler(QSqlDatabase db, const QString &weboId, QList<Sportler> *sportler, QString *fehler = nullptr);
bool ladeDisziplin(QSqlDatabase db, const QString &disziId, Disziplin *disziplin, QString *fehler = nullptr);
bool ladeUebungen(QSqlDatabase db, const QString &weboId, QList<Uebung> *uebungen, QString *fehler = nullptr);
}
