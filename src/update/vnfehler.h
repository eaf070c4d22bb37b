#pragma once
#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

namespace VarnoUpdate {

// The update program's message dialog: caption and text set by the caller,
// one button, Cancel by default, OK for success and information.
class TFormFehler : public QDialog
{
    Q_OBJECT
public:
    explicit TFormFehler(QWidget *owner = nullptr);

    QFrame *Panel1;
    QLabel *Image1;
    QLabel *LFehler;
    QPushButton *BitBtnAbbrechen;

    void SetzeKnopfOK();
    void SetzeKnopfAbbrechen();
    int ShowModal();

    // caption, text; ok: button kind OK; oben: stays on top.
    static void Zeige(QWidget *owner, const QString &caption, const QString &text, bool ok = false,
                      bool oben = false);

private:
    void FormCreate();
};
}
