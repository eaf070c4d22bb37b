/*
 * Declares the database-location dialog with its widgets as public members, so its handlers and
 * callers can reach them. ItemIndex and SetzeItemIndex read and set the choice between a local and
 * a remote database.
 */
#pragma once
#include "platform/radiogroup.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace VarnoUpdate {

// Where the main database lies; OK stores it and ends the program.
class TFormDatenbank : public QDialog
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

    // Index of the chosen RGDB radio button.
    int ItemIndex() const;
    void SetzeItemIndex(int index);

    int ShowModal();
    void FormActivate();
    void RGDBClick();
    void SBDateiClick();
    void BitBtnOKClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_aktiviert = false;
};
}
