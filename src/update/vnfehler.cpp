/*
 * Builds the fixed-size message dialog in code: a sunken panel holding a warning icon and a bold,
 * wrapping message label, with one button below it. The button starts as Abbrechen. SetzeKnopfOK
 * and SetzeKnopfAbbrechen relabel it and rewire its click to the matching modal result, so callers
 * set the text and the button kind before ShowModal.
 */
#include "vnfehler.h"

#include "platform/modalresult.h"
#include "platform/seams.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace VarnoUpdate {

TFormFehler::TFormFehler(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("FormFehler"));
    setWindowTitle(QStringLiteral("Fehler-Meldung"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(560, 200);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setGeometry(16, 16, 528, 130);

    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(8, 30, 70, 70);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(56, 56));

    LFehler = new QLabel(Panel1);
    LFehler->setObjectName(QStringLiteral("LFehler"));
    LFehler->setGeometry(86, 40, 430, 50);
    LFehler->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    LFehler->setWordWrap(true);
    QFont lf = LFehler->font();
    lf.setBold(true);
    LFehler->setFont(lf);

    BitBtnAbbrechen = new QPushButton(this);
    BitBtnAbbrechen->setObjectName(QStringLiteral("BitBtnAbbrechen"));
    BitBtnAbbrechen->setGeometry(220, 158, 120, 27);
    FormCreate();
}

void TFormFehler::FormCreate()
{
    SetzeKnopfAbbrechen();
}

void TFormFehler::SetzeKnopfAbbrechen()
{
    BitBtnAbbrechen->setText(QStringLiteral("Abbrechen"));
    // As Abbrechen the button is not the default, so Enter does not press it.
    BitBtnAbbrechen->setDefault(false);
    BitBtnAbbrechen->setAutoDefault(false);
    // Drops the earlier click handler first, so switching kinds never leaves two handlers that
    // call done with different results.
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

int TFormFehler::ShowModal()
{
    // Shows the dialog through the Seams layer and returns its modal result.
    return Seams::get().showModal(this);
}

void TFormFehler::Zeige(QWidget *owner, const QString &caption, const QString &text, bool ok, bool oben)
{
    TFormFehler f(owner);
    f.setWindowTitle(caption);
    f.LFehler->setText(text);
    if (ok)
        f.SetzeKnopfOK();
    if (oben)
        f.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    f.ShowModal();
}
}
