#include "meldungsdialog.h"

#include "modalresult.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

MeldungsDialog::MeldungsDialog(QWidget *owner, const Masse &masse)
    : VarnoDialog(owner)
{
    setObjectName(QStringLiteral("FormFehler"));
    setWindowTitle(QStringLiteral("Fehler-Meldung"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(masse.Fenster);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setGeometry(masse.Panel);

    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(masse.Bild);
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(masse.Zeichen, masse.Zeichen));

    LFehler = new QLabel(Panel1);
    LFehler->setObjectName(QStringLiteral("LFehler"));
    LFehler->setGeometry(masse.Text);
    LFehler->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    LFehler->setWordWrap(true);
    QFont lf = LFehler->font();
    lf.setBold(true);
    LFehler->setFont(lf);

    BitBtnAbbrechen = new QPushButton(this);
    BitBtnAbbrechen->setObjectName(QStringLiteral("BitBtnAbbrechen"));
    BitBtnAbbrechen->setGeometry(masse.Knopf);
    SetzeKnopfAbbrechen();
}

void MeldungsDialog::SetzeKnopfAbbrechen()
{
    BitBtnAbbrechen->setText(QStringLiteral("Abbrechen"));
    // The one button is the default of either kind: Enter closes every message.
    BitBtnAbbrechen->setAutoDefault(true);
    BitBtnAbbrechen->setDefault(true);
    disconnect(BitBtnAbbrechen, &QPushButton::clicked, nullptr, nullptr);
    connect(BitBtnAbbrechen, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

void MeldungsDialog::SetzeKnopfOK()
{
    BitBtnAbbrechen->setText(QStringLiteral("OK"));
    BitBtnAbbrechen->setAutoDefault(true);
    BitBtnAbbrechen->setDefault(true);
    disconnect(BitBtnAbbrechen, &QPushButton::clicked, nullptr, nullptr);
    connect(BitBtnAbbrechen, &QPushButton::clicked, this, [this] { done(mrOk); });
}

