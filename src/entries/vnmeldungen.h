#pragma once
#include "core/varnoformular.h"
#include <QString>

class QAction;
class QMenu;
class QPushButton;
class QShowEvent;
class TScrollDBGrid;
class VarnoListe;

// The entries mailed from this installation, newest first: open the entry
// form PDF of one, or read its entry file again.
class TFormMeldungen : public VarnoFormular
{
    Q_OBJECT
public:
    explicit TFormMeldungen(QWidget *owner = nullptr);
    ~TFormMeldungen() override;

    // WEBO_ID of the main window's current score sheet; set by the creator.
    QString AktuellWebo;

    TScrollDBGrid *DBGridMeldungen;
    VarnoListe *IBQMeldungen;
    QMenu *PMMeldungen;
    QAction *Meldebogen;
    QAction *Meldedateime5;
    QPushButton *BitBtnOK;
    QPushButton *BitBtnHilfe;


    void MeldebogenClick();
    void Meldedateime5Click();

protected:

private:
    void FormActivate() override;
    void SetzeMeldungMenues();
    QString Feld(const QString &name) const;

};
