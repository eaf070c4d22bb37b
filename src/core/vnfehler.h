#pragma once
#include "platform/meldungsdialog.h"

#include <QColor>

// The shared message dialog: caption and text set by the caller, one button.
class TFormFehler : public MeldungsDialog
{
    Q_OBJECT
public:
    explicit TFormFehler(QWidget *owner = nullptr);

    QPushButton *SBTeamViewer;
    bool TeamViewer = false;

    void SetzeFarbe(const QColor &color);

    // The usual message: caption, text, red for errors; ok switches the button to OK.
    static void Zeige(QWidget *owner, const QString &caption, const QString &text,
                      const QColor &color = Qt::red, bool ok = false);

    // Escape and the window's close button: cancel.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    int TextOben() const override;
    void Anordnen() override;

private:
    // What the activation does: the remote-maintenance button, the focus.
    void Ausrichten();
    QPoint m_fernwartung;
    void SBTeamViewerClick();
};

// Starts the remote-maintenance tool from the program folder, or says it is missing.
void StarteFernwartung(QWidget *owner);
