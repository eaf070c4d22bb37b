#pragma once
#include "regeldaten.h"

#include "core/varnoformular.h"
#include <QString>
#include <memory>

class QLabel;
class QPushButton;
class QStatusBar;

// The rule check of one score sheet: nine checks, each with its verdict label.
class TFormUeberpruefen : public VarnoFormular
{
    Q_OBJECT
public:
    explicit TFormUeberpruefen(QWidget *owner = nullptr);

    // Inputs, set by every caller.
    QString Wertungsbogen_Id;
    QString Diszi_Id;
    QString WertungsbogenName;
    QString JahrWebo; // "dd.mm.yyyy"
    quint16 TagPC = 0;
    quint16 MonatPC = 0;
    quint16 JahrPC = 0;
    int ZahlSportler = 0;

    // Results.
    bool WeboOK = false;
    QString UebungFalsch = QStringLiteral("-1");

    // Result labels, top to bottom as shown.
    QLabel *STAlterOK;
    QLabel *STSportlerOK;
    QLabel *StUebzahlOK;
    QLabel *STUebergangOK;
    QLabel *STStanddrehungOK;
    QLabel *STUebgruppeOK;
    QLabel *STSchlussueb1er;
    QLabel *STSchlussueb2er;
    QLabel *STEinzelueb;
    QPushButton *BitBtnOK;
    QPushButton *BitBtnHilfe;
    QStatusBar *StatusBarUeberpruefen;
    QLabel *StatusPanel0; // first panel: a database failure, if any
    QLabel *StatusPanel1; // second panel: the overall verdict

    // Runs the nine checks against the discipline; true when all pass.
    bool WeboChecken(const QString &Disziplin);
    // The age check alone (its queries opened for the sheet and the discipline).
    bool Alter();
    // The form's athlete query for a sheet (regular and unmarked athletes); row count.
    int OeffneSportlerInWebo(const QString &webo);
    // The form's discipline query.
    bool OeffneDisziInWebo(const QString &Disziplin);
    // Count of the sheet's regular and unmarked athletes (the form's athlete query).
    static int ZaehleSportler(const QString &weboId);
    // A walk that checks many sheets inside one transaction of the caller:
    // between these two calls the statements of the check are prepared once
    // for all sheets, and each rule-table and discipline look-up is answered
    // once. The walk ends before the caller's transaction does.
    void ReiheBeginnen();
    void ReiheBeenden();

    // Verdicts of the last run, in check order 1 to 9.
    const Regelpruefung::Ergebnis &Ergebnis() const { return m_ergebnis; }
    // Text of a database failure of the last run, empty when none.
    QString Fehler;

    // Runs the checks first, so the dialog opens with its verdicts.
    int ShowModal() override;

private:
    void FormActivate() override;
    void Zeige(QLabel *label, const Regelpruefung::Urteil &urteil);
    // The verdicts, title and status of the last check on the dialog.
    void ZeigeErgebnis();
    Regelpruefung::Bogen bogen() const;

    QList<Regelpruefung::Sportler> m_sportler;
    Regelpruefung::Disziplin m_disziplin;
    QList<Regelpruefung::Uebung> m_uebungen;
    Regelpruefung::Ergebnis m_ergebnis;
    std::unique_ptr<Regelpruefung::RegelnAusDatenbank> m_reihe;
    QString m_sportlerVon; // sheet whose athletes a walk has just read, else empty
    bool m_anzeigeFaellig = false;
    QString m_angezeigtName;
    QString m_angezeigtFehler;
    mutable QString m_jahrWeboText; // JahrWebo as last read, and its date
    mutable QDate m_jahrWebo;
};
