#pragma once
#include "updatelauf.h"

#include <QMainWindow>

class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;

namespace VarnoUpdate {

// The update program's window: starts the update run, shows the log and the
// release notes, the database location and the system information, and
// returns to the main program.
class TFormVarnoUpdate : public QMainWindow
{
    Q_OBJECT
public:
    explicit TFormVarnoUpdate(QWidget *parent = nullptr);

    QPushButton *BitBtnUpdate;
    QPushButton *BitBtnProtokoll;
    QPushButton *BitBtnOK;
    QPushButton *BitBtnHilfe;
    QLabel *StDownload;
    QProgressBar *ProgressBarUpdate;
    QLabel *CountLabel;

    QMenu *Update;
    QAction *Beenden;
    QMenu *Extras;
    QAction *MDatenbank;
    QMenu *Hilfe;
    QAction *UpdateHilfe1;
    QAction *N1;
    QAction *Neuerungen;
    QAction *Info;

    // Reads the installation settings and provides the client library;
    // false when the program has to end (the end is already requested).
    bool FormCreate();
    void FormActivate();

    void BitBtnUpdateClick();
    void BitBtnProtokollClick();
    void BitBtnOKClick();
    void BitBtnHilfeClick();
    void BeendenClick();
    void MDatenbankClick();
    void UpdateHilfe1Click();
    void NeuerungenClick();
    void InfoClick();

    // Outcome of the last update run.
    UpdateLauf::Ergebnis LetztesErgebnis = UpdateLauf::Abgebrochen;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_aktiviert = false;
    bool m_laeuft = false;
    bool beende();
};
}
