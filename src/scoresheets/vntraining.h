#pragma once
#include "core/varnoformular.h"
#include <QString>

class QAction;
class QMenu;
class QPushButton;
class QToolButton;
class ReportEngine;
class TRadioGroup;
class TScrollDBGrid;
class VarnoListe;

// The training sheet of one score sheet: its ordered list of rule-book and
// additional exercises with priority and attempts, and its print.
class TFormTraining : public VarnoFormular
{
    Q_OBJECT
public:
    explicit TFormTraining(QWidget *owner = nullptr);
    ~TFormTraining() override;

    // Set by the creator.
    QString Starter;     // WEBO_ID
    QString Jahr;        // the sheet's JAHR as "dd.mm.yyyy", may be empty
    QString Startername; // the sheet's WEBONAME

    TScrollDBGrid *DBGridTraining;
    TRadioGroup *RGMedium;
    QToolButton *SBHoch;
    QToolButton *SBRunter;
    QPushButton *BitBtnDrucken;
    QPushButton *BitBtnAbbrechen;
    QPushButton *BitBtnHilfe;

    QMenu *PMTraining;
    QAction *ReglementUebungEinfuegen;
    QAction *ZusatzUebungEinfuegen;
    QAction *UebungAendern;
    QAction *UebungLoeschen;
    QAction *TrainingsbogenBearbeiten;

    VarnoListe *IBQTraining;
    VarnoListe *IBQMeldeversion;
    ReportEngine *frxReport;

    QString GueltigDatum() const { return m_gueltigDatum; }

    void SetzeTrainingMenues();
    void ReglementUebungEinfuegenClick();
    void ZusatzUebungEinfuegenClick();
    void UebungAendernClick();
    void UebungLoeschenClick();
    void SBHochClick();
    void SBRunterClick();
    void BitBtnDruckenClick();

protected:
    void done(int r) override;

private:
    void FormActivate() override;
    // Reopens the list and selects the row whose column holds the text (or the first row).
    void OeffneTraining(const QString &spalte = {}, const QString &wert = {});
    int Zeile() const;
    QString Wert(const QString &spalte) const;
    void Verschieben(int richtung);
    void DatenbankFehler(const QString &text);

    QString m_gueltigDatum;
};
