/*
 * Declares the dialog for the main database's location, with a path field and file button, a radio
 * group of two buttons, an address field, and OK, Cancel and Help buttons, all held as public
 * pointers. The group's selected index is read and set through ItemIndex and SetzeItemIndex.
 */
#pragma once
#include "platform/radiogroup.h"

#include "updatedialog.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace VarnoUpdate {

// Where the main database lies; OK stores it and ends the program.
class TFormDatenbank : public UpdateDialog
{
    Q_OBJECT
public:
    explicit TFormDatenbank(QWidget *owner = nullptr);

    QLabel *LLV;
    QLineEdit *EditDatenbank;
    QPushButton *SBDatei;
    TRadioGroup *RGDB;
    QRadioButton *RGDBLokal;
    QRadioButton *RGDBEntfernt;
    QLabel *LIPAdresse;
    QLineEdit *EditIPAdresse;
    QPushButton *BitBtnOK;
    QPushButton *BitBtnAbbrechen;
    QPushButton *BitBtnHilfe;

    int ItemIndex() const;
    void SetzeItemIndex(int index);

    void FormActivate() override;
    void RGDBClick();
    void SBDateiClick();
    void BitBtnOKClick();

private:
};
}
