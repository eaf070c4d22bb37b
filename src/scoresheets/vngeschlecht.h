#pragma once
#include <QDialog>

class QPushButton;
class QTableView;
class VarnoListe;

// Read-only list of the values of the lookup table.
class TFormGeschlecht : public QDialog
{
    Q_OBJECT
public:
    explicit TFormGeschlecht(QWidget *owner = nullptr);

    QTableView *DBGridGeschlecht;
    QPushButton *BitBtnOK;
    QPushButton *BitBtnAbbrechen;
    QPushButton *BitBtnHilfe;
    VarnoListe *IBQGeschlecht;

    int ShowModal();
    void FormActivate();
    void BitBtnHilfeClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_aktiviert = false;
};
