#include "vnfehler.h"

#include "platform/seams.h"
#include "varnodatmodib.h"

#include <QFile>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

TFormFehler::TFormFehler(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("FormFehler"));
    setWindowTitle(QStringLiteral("Fehler-Meldung"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(698, 233);
    QFont f(QStringLiteral("Segoe UI"));
    f.setPixelSize(13);
    setFont(f);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setGeometry(24, 16, 649, 163);

    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(8, 40, 73, 73);
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(64, 64));

    LFehler = new QLabel(QStringLiteral("Diese Funktion ist mit diesen Daten   N I C H T   erlaubt"), Panel1);
    LFehler->setObjectName(QStringLiteral("LFehler"));
    LFehler->setGeometry(79, 67, 570, 46);
    LFehler->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    LFehler->setWordWrap(true);
    QFont lf(QStringLiteral("Segoe UI"));
    lf.setPixelSize(15);
    lf.setBold(true);
    LFehler->setFont(lf);
    SetzeFarbe(Qt::red);

    SBTeamViewer = new QPushButton(QStringLiteral("Fernwartung"), Panel1);
    SBTeamViewer->setObjectName(QStringLiteral("SBTeamViewer"));
    SBTeamViewer->setFlat(true);
    SBTeamViewer->setGeometry(496, 125, 137, 22);
    SBTeamViewer->setVisible(false);
    connect(SBTeamViewer, &QPushButton::clicked, this, &TFormFehler::SBTeamViewerClick);

    BitBtnAbbrechen = new QPushButton(this);
    BitBtnAbbrechen->setObjectName(QStringLiteral("BitBtnAbbrechen"));
    BitBtnAbbrechen->setGeometry(290, 192, 120, 27);
    SetzeKnopfAbbrechen();
}

void TFormFehler::SetzeKnopfAbbrechen()
{
    BitBtnAbbrechen->setText(QStringLiteral("Abbrechen"));
    BitBtnAbbrechen->setDefault(false);
    BitBtnAbbrechen->setAutoDefault(false);
    disconnect(BitBtnAbbrechen, &QPushButton::clicked, nullptr, nullptr);
    connect(BitBtnAbbrechen, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

void TFormFehler::SetzeKnopfOK()
{
    BitBtnAbbrechen->setText(QStringLiteral("OK"));
    BitBtnAbbrechen->setDefault(true);
    disconnect(BitBtnAbbrechen, &QPushButton::clicked, nullptr, nullptr);
    connect(BitBtnAbbrechen, &QPushButton::clicked, this, [this] { done(mrOk); });
}

void TFormFehler::SetzeFarbe(const QColor &color)
{
    QPalette p = LFehler->palette();
    p.setColor(QPalette::WindowText, color);
    LFehler->setPalette(p);
}

int TFormFehler::ShowModal()
{
    return Seams::get().showModal(this);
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
    QDialog::showEvent(event);
    FormActivate();
}

void TFormFehler::FormActivate()
{
    QFont probe(QStringLiteral("Segoe UI"));
    probe.setPointSize(11);
    const int width = QFontMetrics(probe).horizontalAdvance(LFehler->text());
    LFehler->move(LFehler->x(), width > 548 ? 60 : 67);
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
