#pragma once
#include "platform/fensterstil.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// The window style dialog of the Extras menu.
class TFormWindowsStil : public QDialog
{
    Q_OBJECT
public:
    explicit TFormWindowsStil(QWidget *owner = nullptr);

    QLabel *StAktuell;
    QListWidget *LBStil;
    QPushButton *BitBtnOK;
    QPushButton *BitBtnAbbrechen;
    QPushButton *BitBtnHilfe;

    int ShowModal();
    void SetzeStil();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormActivate();
    void BitBtnOKClick();
    void LBStilDblClick();
    QString Gewaehlt() const;

    QString Stil; // the stored style when the dialog opened
    bool m_activated = false;
};
