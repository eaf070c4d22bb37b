#pragma once
#include "varnodialog.h"

#include <QRect>
#include <QSize>

class QFrame;
class QLabel;
class QPushButton;
class QResizeEvent;
class QScrollArea;

// The message dialog both programs show: a sunken panel with the warning
// sign and the text, one button below. Each program gives it its own name,
// sizes and texts. Its size as the caller leaves it is its minimum: a text
// that does not fit widens and then heightens the window, up to the room the
// screen gives it, and scrolls beyond that.
class MeldungsDialog : public VarnoDialog
{
    Q_OBJECT
public:
    // Where the parts sit, in pixels of the window at its smallest.
    struct Masse
    {
        QSize Fenster;
        QRect Panel, Bild, Text, Knopf;
        int Zeichen = 64; // size of the warning sign
    };

    MeldungsDialog(QWidget *owner, const Masse &masse);

    QFrame *Panel1;
    QLabel *Image1;
    QLabel *LFehler;
    QPushButton *BitBtnAbbrechen;

    // Button kinds: cancel ("Abbrechen") or OK ("OK"); Enter and Escape close either.
    void SetzeKnopfOK();
    void SetzeKnopfAbbrechen();

    void setVisible(bool visible) override;

protected:
    // The text's top while it fits its own place.
    virtual int TextOben() const { return m_entwurf.text.top(); }
    // Places the parts for the window's present size.
    virtual void Anordnen();
    void resizeEvent(QResizeEvent *event) override;

    // The parts' places as the dialog was about to be shown first.
    struct Entwurf
    {
        QSize fenster;
        QRect panel, bild, text, knopf;
    };
    Entwurf m_entwurf;

private:
    // Sizes the window for its text before it appears.
    void Einpassen();
    // Width of the text's widest word.
    int LaengstesWort() const;
    QScrollArea *m_rolle = nullptr;
    bool m_entwurfDa = false;
};
