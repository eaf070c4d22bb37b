#pragma once
#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

namespace VarnoUpdate {

// System information of the update program; reads the database when shown.
class TFormInfo : public QDialog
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

    int ShowModal();
    // Runs once, when the dialog is first shown.
    void FormActivate();

    static const QString SqlServerVersion;
    static const QString SqlServerMode;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_aktiviert = false;
    void OKClick();
};

// Every IPv4 address of this computer, each followed by CR LF.
QString HoleIPAdressen();
QString HoleComputername();
}
