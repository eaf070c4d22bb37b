#pragma once
#include "core/varnoformular.h"

#include <QString>

#include "uebungsliste.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class TScrollDBGrid;
class VarnoListe;

// The exercises of one score sheet: the catalogue of its rule period and
// discipline on the left, the sheet's own list on the right.
class TFormUebungen : public VarnoFormular
{
    Q_OBJECT
public:
    explicit TFormUebungen(QWidget *owner = nullptr);
    ~TFormUebungen() override;
    void setVisible(bool visible) override;

    // Set by the creator.
    QString Wertungsbogen;  // WEBO_ID
    int AnzahlSportler = 0; // regular athletes, for the rule check

    TScrollDBGrid *DBGridUebungNichtVorhanden;
    TScrollDBGrid *DBGridUebungVorhanden;
    QLabel *LUebungsText;
    QLineEdit *EUebungsText;
    QLabel *LUebungsNr;
    QLineEdit *EUebungsNr;
    QLabel *LAufgestellt;
    QLineEdit *EAufgestellt;
    QToolButton *SBUebungAendern;
    QToolButton *SBHoch;
    QToolButton *SBRunter;
    QPushButton *BitBtnOK;

    // Sheet list menu.
    QMenu *PMUebungVorhanden;
    QAction *PMUebungLoeschen;
    QAction *UebungAendern;
    QAction *ReihenfolgeNeuSetzen;
    QAction *PMUeberpruefen;
    QAction *WertungsbogenLoeschen;
    QAction *UebungstextDeutsch;
    QAction *UebungstextEnglisch;
    QAction *UebungstextFranzoesisch;
    QAction *UebungstextUngarisch;
    QAction *UebungstextTschechisch;
    QAction *UebungstextSlovakisch;
    // Catalogue menu.
    QMenu *PMUebungNichtVorhanden;
    QAction *PMUebungHinzu;
    QAction *UebungAendern2;
    QAction *UebungstextDeutsch2;
    QAction *UebungstextEnglisch2;
    QAction *UebungstextFranzoesisch2;
    QAction *UebungstextUngarisch2;
    QAction *UebungstextTschechisch2;
    QAction *UebungstextSlovakisch2;
    // Number field menu.
    QMenu *PMNr;
    QAction *UebungHinzufuegen2;
    QAction *UebungAendern3;

    VarnoListe *IBQUebungVorhanden;
    VarnoListe *IBQUebungNichtVorhanden;

    // State of the open dialog.
    QString GueltigDatum;       // the sheet's JAHR, "dd.mm.yyyy"
    QString SpracheUebung;      // "0".."5"
    QString AktuelleSortierung; // catalogue sort column
    double Aufgestellt = 0;     // running sum of the sheet's points
    bool Check = false;         // changed since shown or since the last passed check

protected:
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormActivate() override;
    void ZeigeKatalog(const QString &sortierung, const QString &datum);
    void SetzeSprache(int index);
    void KatalogUebungEinfuegen();
    void WeboUebungLoeschen();

    void UebungHinzufuegenClick();
    void UebungAendernClick();
    void SBHochClick();
    void SBRunterClick();
    void ReihenfolgeNeuSetzenClick();
    void PMUeberpruefenClick();
    void WertungsbogenLoeschenClick();
    void BitBtnOKClick();
    void NummernSuche(const QString &taste);

    // Runs the rule check dialog; on a failure selects the foreign exercise.
    bool RegelPruefung();
    // The most exercises the sheet's discipline allows (m_uebzahl); false
    // with a German message when it cannot be read (m_uebzahl stays unknown).
    bool LiesHoechstzahl(QString *fehler);
    bool SpeichereAufgestellt(bool mitPruefsumme);
    // Reports a locked save that did not succeed and shows the list as stored.
    bool Ergebnis(Uebungsliste::Status st, const QString &fehler);

    // Sheet list helpers.
    void OeffneVorhanden();
    void WaehleVorhanden(int position, bool mitErsatz = false, int ersatz = 0);
    int AktuelleZeile(TScrollDBGrid *grid) const;
    void WaehleZeile(TScrollDBGrid *grid, int row);
    QList<int> Positionen() const;
    QString ZeilenId(int row) const;
    void Verschieben(const Uebungsliste::Plan &plan);
    void ZeigeAufgestellt();
    void SpaltenSetzen();
    // Content-sized columns keep their widths while the dialog is hidden.
    void SpaltenHalten();
    void DatenbankFehler(const QString &text);
    QAction *AktionFuer(QMenu *menu, const QKeySequence &keys) const;
    QMenu *MenueVon(QObject *widget) const;

    QString m_disziId;    // DISZI_ID of the sheet
    QString m_pruefDiszi; // DISZI_ID of the discipline row found for it
    int m_uebzahl = -1; // -1: not read
    int m_sprache = 0;
    bool m_spaltenGehalten = false;
};
