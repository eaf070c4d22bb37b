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
    done(mrCancel);
}

void TFormFehler::showEvent(QShowEvent *event)
{
    MeldungsDialog::showEvent(event);
    Ausrichten();
}

void TFormFehler::Ausrichten()
{
    QFont probe(QStringLiteral("Segoe UI"));
    probe.setPointSize(11);
    const int breite = QFontMetrics(probe).horizontalAdvance(LFehler->text());
    LFehler->move(LFehler->x(), breite > 548 ? 60 : 67);
    // A text of more than two lines (the reason of a failed mail test, a
    // database error) gets the height it needs: centred in the panel, which
    // grows with the window when even that is too small.
    const int noetig = LFehler->heightForWidth(LFehler->width());
    if (noetig > LFehler->height()) {
        const int rand = 8;
        const int mehr = qMax(0, noetig + 2 * rand - Panel1->height());
        if (mehr > 0) {
            setFixedSize(width(), height() + mehr);
            Panel1->resize(Panel1->width(), Panel1->height() + mehr);
            BitBtnAbbrechen->move(BitBtnAbbrechen->x(), BitBtnAbbrechen->y() + mehr);
        }
        LFehler->setGeometry(LFehler->x(), (Panel1->height() - noetig) / 2, LFehler->width(), noetig);
    }
    SBTeamViewer->setVisible(TeamViewer);
    repaint();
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
        ProzessStarten(tool, QString(), QString(), false);
        return;
    }
    TFormFehler::Zeige(owner, QStringLiteral("Fernwartung   ---   Meldung"),
                       QStringLiteral("Modul Rustdesk ist NICHT vorhanden!"));
}
