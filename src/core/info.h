#pragma once
#include "varnoformular.h"
#include <QString>

class QFrame;
class QLabel;
class QPushButton;

// The computer's name and its IPv4 addresses (joined by ", "; empty when none).
QString HoleComputername();
QString HoleIPAdressen();

// The about box: program version and a page of system information.
class TAboutBox : public VarnoFormular
{
    Q_OBJECT
public:
    explicit TAboutBox(QWidget *owner = nullptr);

    QFrame *Panel1;
    QLabel *ProgramIcon;
    QLabel *ProductName;
    QLabel *Version;
    QLabel *LDatenbank;
    QLabel *LSpeicher;
    QLabel *LWindows;
    QLabel *LWindowsAufloesung;
    QLabel *LIP;
    QLabel *LComputername;
    QLabel *LInstallationsordner;
    QLabel *LReportOrdner;
    QLabel *LEigenerReportOrdner;
    QLabel *LModul;
    QLabel *LServerClientMapping;
    QPushButton *BitBtnAbbrechen;


protected:

private:
    void FormActivate() override;
};
