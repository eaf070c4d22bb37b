#pragma once
#include <QDialog>

class QPushButton;
class QTableView;
class VarnoListe;

// Read-only list of the values of the lookup table.
class TFormMusikStart : public QDialog
{
    Q_OBJECT
public:
    explicit TFormMusikStart(QWidget *owner = nullptr);

    QTableView *DBGridMusikStart;
    QPushButton *BitBtnOK;
    QPushButton *BitBtnAbbrechen;
    QPushButton *BitBtnHilfe;
    VarnoListe *IBQMusikStart;

    int ShowModal();
    void FormActivate();
    void BitBtnHilfeClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_aktiviert = false;
};
