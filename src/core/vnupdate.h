#pragma once
#include "varnoformular.h"
#include <QString>

#include <initializer_list>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QTimer;

// The local update: a package that the user placed in the update folder.
class TFormUpdate : public VarnoFormular
{
    Q_OBJECT
public:
    explicit TFormUpdate(QWidget *owner = nullptr);

    QLabel *StUpdate;
    QLabel *StaticText1;
    QPushButton *BitBtnOK;
    QPushButton *BitBtnAbbrechen;
    QPushButton *BitBtnHilfe;
    QTimer *TimerUpdate;

    void BitBtnOKClick();

private:
    void FormCreate();
    void FormActivate() override;
};

// The update folder, g_Ordner + "update/".
QString UpdateOrdner();

// Checks, verifies and unpacks "varno.zip" of the update folder; true when the
// update program is there afterwards. Reports every failure itself.
bool VarnoUpdateOK();

// Starts the unpacked update program from the update folder and ends this program.
void StarteVarnoUpdate();

// Both update dialogs end alike: the package checked and unpacked
// (VarnoUpdateOK), the update program started and this program ended. False,
// with the failure reported, when the package is not fit.
bool UebergibAnVarnoUpdate();

// The button row of both update dialogs: the accepting button (the default)
// with its text, the buttons between, "&Abbrechen" (rejects) and "&Hilfe"
// (the manual); neither of the last two is an auto-default.
QHBoxLayout *UpdateKnopfZeile(QDialog *form, QPushButton *&ok, const QString &okText,
                              std::initializer_list<QPushButton *> dazwischen, QPushButton *&abbrechen,
                              QPushButton *&hilfe);

// The automatic check of the main window's update timer: fetches the version
// file (its local copy Versionsdatei is deleted first), judges level and
// minimum version, asks and opens the internet update.
void PruefeUpdate(QWidget *owner, const QString &Versionsdatei);

// Menu "Update": the local update dialog.
void ZeigeLokalesUpdate(QWidget *owner);
// Menu "Internet-Update" (PruefeVersion true) and the start-up version gate (false).
void ZeigeInternetUpdate(QWidget *owner, bool PruefeVersion);
