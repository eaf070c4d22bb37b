#pragma once
#include <QColor>
#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

// The shared message dialog: caption and text set by the caller, one button.
class TFormFehler : public QDialog
{
    Q_OBJECT
public:
    explicit TFormFehler(QWidget *owner = nullptr);

    QFrame *Panel1;
    QLabel *Image1;
    QLabel *LFehler;
    QPushButton *SBTeamViewer;
    QPushButton *BitBtnAbbrechen;
    bool TeamViewer = false;

    // Button kinds: cancel ("Abbrechen", Escape) or OK ("OK", Enter).
    void SetzeKnopfOK();
    void SetzeKnopfAbbrechen();
    void SetzeFarbe(const QColor &color);

    // Shows the dialog modally through the program's modal seam.
    int ShowModal();

    // The usual message: caption, text, red for errors; ok switches the button to OK.
    static void Zeige(QWidget *owner, const QString &caption, const QString &text,
                      const QColor &color = Qt::red, bool ok = false);

    // Escape and the window's close button: cancel.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormActivate();
    void SBTeamViewerClick();
};

// Starts the remote-maintenance tool from the program folder, or says it is missing.
void StarteFernwartung(QWidget *owner);
