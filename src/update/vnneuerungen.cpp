/*
 * Turns the wrapping text viewer into the release-notes dialog by adding a default Installieren
 * button that ends it with OK. The button is inserted at position 1 of the button row and is
 * reached by Tab right after the text.
 */
#include "vnneuerungen.h"

#include "platform/modalresult.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTextEdit>

namespace VarnoUpdate {

TFormNeuerungen::TFormNeuerungen(QWidget *owner)
    : TextAnzeige(owner, QStringLiteral("FormNeuerungen"), true)
{
    BitBtnInstallieren = new QPushButton(QStringLiteral("Installieren"), this);
    BitBtnInstallieren->setObjectName(QStringLiteral("BitBtnInstallieren"));
    BitBtnInstallieren->setDefault(true);
    connect(BitBtnInstallieren, &QPushButton::clicked, this, [this] { done(mrOk); });
    Knoepfe->insertWidget(1, BitBtnInstallieren);
    setTabOrder(REProtokoll, BitBtnInstallieren);
}
}
