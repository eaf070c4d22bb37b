#pragma once
#include "platform/fensterstil.h"

#include "varnoformular.h"
#include <QString>
#include <QStringList>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// The window style dialog of the Extras menu.
class TFormWindowsStil : public VarnoFormular
{
    Q_OBJECT
public:
    explicit TFormWindowsStil(QWidget *owner = nullptr);

    QLabel *StAktuell;
    QListWidget *LBStil;
    QPushButton *BitBtnOK;
    QPushButton *BitBtnAbbrechen;
    QPushButton *BitBtnHilfe;

    void SetzeStil();

protected:

private:
    void FormActivate() override;
    void BitBtnOKClick();
    void LBStilDblClick();
    QString Gewaehlt() const;

    QString Stil; // the stored style when the dialog opened
};
