#pragma once
#include "trainingauswahl.h"

#include <QString>

// Picks a catalogue exercise of the sheet's discipline for a training sheet,
// inserts it behind the selected row or changes a row with it.
class TFormTrainingEinfueg : public TrainingAuswahl
{
    Q_OBJECT
public:
    explicit TFormTrainingEinfueg(QWidget *owner = nullptr);

    // Set by the creator.
    QString Art;             // "Einfügen" or "Ändern"
    QString UebNr;           // number of the exercise being changed
    QString Uebungsdatum;    // catalogue exercises must be valid at this date
    QString StarterUebung;   // WEBO_ID
    int Position = 1;        // position of a new row
    QString Webo_Taining_Id; // the row being changed
    // Read by the creator after OK: key of the inserted row.
    QString NeueId;

    void BitBtnKopierenClick();

private:
    void FormActivate() override;
    void NichtGespeichert(const QString &grund);
};
