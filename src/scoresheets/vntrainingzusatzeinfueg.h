#pragma once
#include "trainingauswahl.h"

#include <QString>

// Picks one of the club's additional exercises for a training sheet; the
// creator writes the row.
class TFormTrainingZusatzEinfueg : public TrainingAuswahl
{
    Q_OBJECT
public:
    explicit TFormTrainingZusatzEinfueg(QWidget *owner = nullptr);

    // Reopens the list (once, by the activation, when not done before).
    void OeffneListe();
    // Positions the list on the exercise with this text; false when none.
    bool Positioniere(const QString &text);
    // The chosen exercise's column, empty when the list is empty.
    QString Gewaehlt(const QString &spalte) const;

protected:
    void FormActivate() override;

private:
    bool m_offen = false;
};
