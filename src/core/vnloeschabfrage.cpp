/*
 * Asks a yes/no question in a fixed-size dialog with a question icon; Frage returns true only when
 * the dialog ends with mrYes. Ja ends it with mrYes, while Nein, Escape and the close button end
 * it with mrNo. On every show, the remote-maintenance button follows TeamViewer, and Nein becomes
 * the default and takes the focus.
 */
#include "vnloeschabfrage.h"

#include "vnfehler.h"
#include "vnformteile.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

TFormLoeschAbfrage::TFormLoeschAbfrage(QWidget *owner)
    : VarnoFormular(owner)
{
    setObjectName(QStringLiteral("FormLoeschAbfrage"));
    setWindowTitle(QStringLiteral(" "));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(698, 233);
    setFont(FormTeile::Schrift(15));

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setGeometry(24, 8, 649, 163);

    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(8, 40, 73, 73);
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(64, 64));

    LLoeschAbfrage = new QLabel(Panel1);
    LLoeschAbfrage->setObjectName(QStringLiteral("LLoeschAbfrage"));
    LLoeschAbfrage->setGeometry(88, 67, 561, 80);
    LLoeschAbfrage->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    LLoeschAbfrage->setWordWrap(true);
    LLoeschAbfrage->setFont(FormTeile::Schrift(15, true));

    SBTeamViewer = new QPushButton(QStringLiteral("Fernwartung"), Panel1);
    SBTeamViewer->setObjectName(QStringLiteral("SBTeamViewer"));
    SBTeamViewer->setFlat(true);
    SBTeamViewer->setGeometry(496, 125, 137, 22);
    SBTeamViewer->setVisible(false);
    // Starts the maintenance tool with this dialog as owner, so its message about a missing tool
    // appears over the question.
    connect(SBTeamViewer, &QPushButton::clicked, this, [this] { StarteFernwartung(this); });

    BitBtnJa = new QPushButton(QStringLiteral("&Ja"), this);
    BitBtnJa->setObjectName(QStringLiteral("BitBtnJa"));
    BitBtnJa->setGeometry(216, 192, 120, 25);
    connect(BitBtnJa, &QPushButton::clicked, this, [this] { done(mrYes); });

    BitBtnNein = new QPushButton(QStringLiteral("&Nein"), this);
    BitBtnNein->setObjectName(QStringLiteral("BitBtnNein"));
    BitBtnNein->setGeometry(366, 192, 120, 27);
    connect(BitBtnNein, &QPushButton::clicked, this, [this] { done(mrNo); });
}

bool TFormLoeschAbfrage::Frage(QWidget *owner, const QString &caption, const QString &text)
{
    TFormLoeschAbfrage f(owner);
    f.setWindowTitle(caption);
    f.LLoeschAbfrage->setText(text);
    // The dialog lives on the stack. Any result other than mrYes, including one from closing the
    // window, counts as no.
    return f.ShowModal() == mrYes;
}

void TFormLoeschAbfrage::reject()
{
    done(mrNo);
}

void TFormLoeschAbfrage::showEvent(QShowEvent *event)
{
    VarnoDialog::showEvent(event);
    // TeamViewer is read on show, so it must be set before ShowModal; setting it later has no
    // effect until the next show.
    SBTeamViewer->setVisible(TeamViewer);
    repaint();
    // Enter and Escape both answer no until the user moves to "Ja".
    BitBtnJa->setDefault(false);
    BitBtnJa->setAutoDefault(false);
    BitBtnNein->setDefault(true);
    BitBtnNein->setFocus();
}
