#pragma once
#include "core/varnoformular.h"

class QPushButton;
class QTableView;
class VarnoListe;

// A read-only list of one lookup table's shown values (genders, music starts).
class TFormNachschlageliste : public VarnoFormular
{
    Q_OBJECT
public:
    struct Art
    {
        const char *formName;   // objectName of the form
        QString caption;
        const char *gridName;   // objectName of the grid
        QString sql;           // the data unit's statement of the list
        QString spalte;         // the shown column
        QString titel;          // its column title
    };
    TFormNachschlageliste(const Art &art, QWidget *owner);

    QTableView *DBGrid;
    QPushButton *BitBtnOK;
    QPushButton *BitBtnAbbrechen;
    QPushButton *BitBtnHilfe;
    VarnoListe *IBQListe;

    void FormActivate() override;

private:
    Art m_art;
};
