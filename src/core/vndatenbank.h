#pragma once
#include "varnoformular.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TRadioGroup;

// Where the main database is: a local file or a path on a Firebird server.
// Saving writes the installation settings; they take effect at the next start.
class TFormDatenbank : public VarnoFormular
{
    Q_OBJECT
public:
    explicit TFormDatenbank(QWidget *owner = nullptr);

    TRadioGroup *RGDB;
    QLabel *LIPAdresse;
    QLineEdit *EditIPAdresse;
    QToolButton *SBIPAdresse;
    QLabel *LLV;
    QLineEdit *EditDatenbank;
    QToolButton *SBDatei;
    QPushButton *BitBtnOK;
    QPushButton *BitBtnAbbrechen;
    QPushButton *BitBtnHilfe;
    QToolButton *SBTeamViewer;
    // Why the database did not open, as the engine said it; hidden when empty.
    QLabel *LGrund;

    void ZeigeGrund(const QString &grund);


    int ShowModal() override;
    void FormActivate() override;
    void RGDBClick();
    void SBIPAdresseClick();
    void SBDateiClick();
    // True when the three settings were written.
    bool BitBtnOKClick();
    void SBTeamViewerClick();

protected:

private:
};

extern TFormDatenbank *FormDatenbank;
