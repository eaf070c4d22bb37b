#pragma once
#include "updatedialog.h"

class QFrame;
class QLabel;
class QPushButton;

namespace VarnoUpdate {

// System information of the update program; reads the database when shown.
class TFormInfo : public UpdateDialog
{
    Q_OBJECT
public:
    explicit TFormInfo(QWidget *owner = nullptr);

    QFrame *Panel1;
    QLabel *ProgramIcon;
    QLabel *ProductName;
    QLabel *Version;
    QLabel *Copyright;
    QLabel *LInstallationsordner;
    QLabel *LIP;
    QLabel *LDatenbank;
    QLabel *LSpeicher;
    QLabel *LWindows;
    QLabel *LComputername;
    QLabel *LModul;
    QPushButton *BitBtnAbbrechen;

    // Runs once, when the dialog is first shown.
    void FormActivate() override;

private:
    void OKClick();
};

// Every IPv4 address of this computer, each followed by CR LF.
QString HoleIPAdressen();
QString HoleComputername();
}
