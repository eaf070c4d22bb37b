#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// Edits one additional exercise; the caller sets the caption and reads the edits.
class TFormZusatzUebungEinfueg : public QDialog
{
    Q_OBJECT
public:
    explicit TFormZusatzUebungEinfueg(QWidget *owner = nullptr);

    QLabel *LNr;
    QLineEdit *ENr;
    QLabel *LText;
    QLineEdit *EText;
    QLabel *LPunkte;
    QLineEdit *EPunkte;
    QPushButton *BitBtnKopieren;
    QPushButton *BitBtnAbbrechen;
    QPushButton *BitBtnHilfe;

    int ShowModal();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_aktiviert = false;
};
