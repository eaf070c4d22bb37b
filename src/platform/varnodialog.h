#pragma once
#include "knopfzeile.h"
#include "modalresult.h"

#include <QDialog>

class QPushButton;
class QShowEvent;

// What every dialog of both programs does alike: the modal show through the
// program's modal seam, the activation on the first show and the help button.
class VarnoDialog : public QDialog
{
    Q_OBJECT
public:
    explicit VarnoDialog(QWidget *owner = nullptr, Qt::WindowFlags flags = {});

    // Shows the dialog modally through the program's modal seam.
    virtual int ShowModal();

    // Runs FormActivate() unless it ran already. The first show calls it; a
    // dialog that has to be ready before it appears calls it itself. Closing a
    // modal dialog above this one shows nothing anew, so it is no activation.
    void Aktiviere();
    bool Aktiviert() const { return m_aktiviert; }

    // The dialog's help; the button HilfeKnopf() makes runs it.
    virtual void Hilfe() {}

protected:
    // What the dialog does once, when it is activated.
    virtual void FormActivate() {}

    // "&Hilfe" (BitBtnHilfe) running Hilfe().
    Knoepfe::Knopf HilfeKnopf(QPushButton *&ziel);

    void showEvent(QShowEvent *event) override;

private:
    bool m_aktiviert = false;
};
