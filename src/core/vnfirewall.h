#pragma once
#include "varnoformular.h"
#include <QString>

class QPushButton;

// Routines of the unit: the rule as an open or a closed port. False with the
// reason when the firewall refuses (nft missing, no rights).
bool FirewallPortOeffnen(const QString &Name, int Port, QString *Fehler = nullptr);
bool FirewallPortSperren(const QString &Name, int Port, QString *Fehler = nullptr);

// Opens or closes the Firebird server's port for the other computers of a club.
class TFormWindowsFirewall : public VarnoFormular
{
    Q_OBJECT
public:
    explicit TFormWindowsFirewall(QWidget *owner = nullptr);

    QPushButton *SBSetzen;
    QPushButton *SBSperren;
    QPushButton *BitBtnOK;
    QPushButton *BitBtnHilfe;


private:
    void SBSetzenClick();
    void SBSperrenClick();
};
