#pragma once
#include "vnnachschlageliste.h"

// The gender categories, read only.
class TFormGeschlecht : public TFormNachschlageliste
{
    Q_OBJECT
public:
    explicit TFormGeschlecht(QWidget *owner = nullptr);

    QTableView *DBGridGeschlecht;
    VarnoListe *IBQGeschlecht;
};
