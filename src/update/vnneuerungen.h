#pragma once
#include "vnprotokoll.h"

namespace VarnoUpdate {

// The release notes shown before an update run; "Installieren" starts it.
class TFormNeuerungen : public TextAnzeige
{
    Q_OBJECT
public:
    explicit TFormNeuerungen(QWidget *owner = nullptr);

    QPushButton *BitBtnInstallieren;
};
}
