#pragma once
#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class TScrollDBGrid;
class VarnoListe;

// Picks one of the club's additional exercises for a training sheet; the
// creator writes the row.
class TFormTrainingZusatzEinfueg : public QDialog
{
    Q_OBJECT
public:
    explicit TFormTrainingZusatzEinfueg(QWidget *owner = nullptr);

    TScrollDBGrid *DBGridUebung;
    QLabel *LPrioritaet;
    QLineEdit *EPrioritaet;
    QLabel *LVersuche;
    QLineEdit *EVersuche;
    QPushButton *BitBtnKopieren;
    QPushButton *BitBtnAbbrechen;
    QPushButton *BitBtnHilfe;

    VarnoListe *IBQUebung;

    // Reopens the list (once, by the activation, when not done before).
    void OeffneListe();
    // Positions the list on the exercise with this text; false when none.
    bool Positioniere(const QString &text);
    // The chosen exercise's column, empty when the list is empty.
    QString Gewaehlt(const QString &spalte) const;

    int ShowModal();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_aktiviert = false;
    bool m_offen = false;
};
