/*
 * Modal message dialog whose layout comes from design rectangles handed to MeldungsDialog; its
 * text is bold and red by default, and SetzeFarbe recolours it. Zeige builds, shows and destroys
 * one in a single call. A remote-maintenance button is shown only when TeamViewer is set before
 * the dialog appears, and it keeps its distance from the lower-right corner when the window is
 * resized. StarteFernwartung starts the remote tool from the program folder without waiting, or
 * reports that it is missing.
 */
#include "vnfehler.h"

#include "varnodatmodib.h"
#include "vnformteile.h"

#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

TFormFehler::TFormFehler(QWidget *owner)
    : MeldungsDialog(owner, {QSize(698, 233), QRect(24, 16, 649, 163), QRect(8, 40, 73, 73), QRect(79, 67, 570, 46),
                             QRect(290, 192, 120, 27)})
{
    setFont(FormTeile::Schrift(13));

    LFehler->setText(QStringLiteral("Diese Funktion ist mit diesen Daten   N I C H T   erlaubt"));
    LFehler->setFont(FormTeile::Schrift(15, true));
    SetzeFarbe(Qt::red);

    SBTeamViewer = new QPushButton(QStringLiteral("Fernwartung"), Panel1);
    SBTeamViewer->setObjectName(QStringLiteral("SBTeamViewer"));
    SBTeamViewer->setFlat(true);
    SBTeamViewer->setGeometry(496, 125, 137, 22);
    // Keeps the design position before hiding the button; Anordnen shifts it by however much the
    // window exceeds the design size. For example, a window 100 pixels wider moves the button from
    // x 496 to 596.
    m_fernwartung = SBTeamViewer->pos();
    SBTeamViewer->setVisible(false);
    connect(SBTeamViewer, &QPushButton::clicked, this, &TFormFehler::SBTeamViewerClick);
}

void TFormFehler::SetzeFarbe(const QColor &color)
{
    QPalette p = LFehler->palette();
    p.setColor(QPalette::WindowText, color);
    LFehler->setPalette(p);
}

void TFormFehler::Zeige(QWidget *owner, const QString &caption, const QString &text, const QColor &color, bool ok)
{
    TFormFehler f(owner);
    f.setWindowTitle(caption);
    f.LFehler->setText(text);
    f.SetzeFarbe(color);
    if (ok)
        f.SetzeKnopfOK();
    f.ShowModal();
}

void TFormFehler::reject()
{
    // Escape and the close box end with mrCancel instead of QDialog's plain rejection code.
    done(mrCancel);
}

void TFormFehler::showEvent(QShowEvent *event)
{
    MeldungsDialog::showEvent(event);
    // Runs after the base class has shown the dialog, so the button follows the TeamViewer flag
    // the caller set before showing it.
    Ausrichten();
}

int TFormFehler::TextOben() const
{
    // A text that wraps to two lines starts higher.
    QFont probe(QStringLiteral("Segoe UI"));
    probe.setPointSize(11);
    // Text wider than 548 pixels in Segoe UI 11 pt starts at 60; shorter text starts at 67, the
    // top of the text rectangle in the design.
    return QFontMetrics(probe).horizontalAdvance(LFehler->text()) > 548 ? 60 : 67;
}

void TFormFehler::Anordnen()
{
    MeldungsDialog::Anordnen();
    // The remote-maintenance button keeps its corner of the panel.
    SBTeamViewer->move(m_fernwartung.x() + width() - m_entwurf.fenster.width(),
                       m_fernwartung.y() + height() - m_entwurf.fenster.height());
}

void TFormFehler::Ausrichten()
{
    SBTeamViewer->setVisible(TeamViewer);
    repaint();
    // Gives the closing button the keyboard focus, so a key press dismisses the message.
    BitBtnAbbrechen->setFocus();
}

void TFormFehler::SBTeamViewerClick()
{
    StarteFernwartung(this);
}

void StarteFernwartung(QWidget *owner)
{
    const QString tool = g_Ordner + QStringLiteral("rustdesk");
    if (QFile::exists(tool)) {
        // Starts the tool without waiting for it and without an abort callback.
        ProzessStarten(tool, QString(), QString(), false);
        return;
    }
    TFormFehler::Zeige(owner, QStringLiteral("Fernwartung   ---   Meldung"),
                       QStringLiteral("Modul Rustdesk ist NICHT vorhanden!"));
}
