#pragma once
#include <QDialog>

class QLabel;
class QPushButton;
class QShowEvent;
class QTableView;
class VarnoListe;

// The exercises of a staged starter and their planned points.
class TFormWeboAnzeig : public QDialog
{
    Q_OBJECT
public:
    explicit TFormWeboAnzeig(QWidget *owner = nullptr);

    QString Wertungsbogen; // staged WEBO_ID
    QString WeboName;

    QTableView *DBGridWeboAnzeig;
    QLabel *LAufgestellt;
    QPushButton *BitBtnOK;
    QPushButton *BitBtnHilfe;
    VarnoListe *IBQWeboAnzeig;

    int ShowModal();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormActivate();
    double Aufgestellte = 0;
    bool m_aktiviert = false;
};
