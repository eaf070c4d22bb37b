#pragma once
#include "core/varnoformular.h"
#include <QString>

class QAction;
class QMenu;
class QPushButton;
class TScrollDBGrid;
class VarnoListe;

// The exercise list of one score record, with the takeover of the score
// sheet's exercises.
class TFormAbwertungen : public VarnoFormular
{
    Q_OBJECT
public:
    explicit TFormAbwertungen(QWidget *owner = nullptr);

    QString Wertung; // START_ID
    QString Webo;    // WEBO_ID

    TScrollDBGrid *DBGridAbwertungen;
    QPushButton *BitBtnOK;
    QPushButton *BitBtnHilfe;
    QMenu *PMAbwertungen;
    QAction *WertungsbogenUebernehmen;
    QAction *AbwertungenBearbeiten;

    VarnoListe *IBQAbwertungen;
    VarnoListe *IBQUebungen;

    void OeffneListe();
    void WertungsbogenUebernehmenClick();
    void AbwertungenBearbeitenClick();

protected:
    void FormActivate() override;

private:
};
