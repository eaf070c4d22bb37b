#pragma once
#include "vnnachschlageliste.h"

// The music start signals, read only.
class TFormMusikStart : public TFormNachschlageliste
{
    Q_OBJECT
public:
    explicit TFormMusikStart(QWidget *owner = nullptr);

    QTableView *DBGridMusikStart;
    VarnoListe *IBQMusikStart;
};
