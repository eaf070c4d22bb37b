#include "vnneuerungen.h"

#include "varnoupdatedatmod.h"
#include "vnprotokoll.h"

#include "platform/modalresult.h"
#include "platform/seams.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace VarnoUpdate {

TFormNeuerungen::TFormNeuerungen(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("FormNeuerungen"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(760, 520);

    REProtokoll = new QTextEdit(this);
    REProtokoll->setObjectName(QStringLiteral("REProtokoll"));
    REProtokoll->setReadOnly(true);
    REProtokoll->setAcceptRichText(false);
    REProtokoll->setLineWrapMode(QTextEdit::WidgetWidth);
    REProtokoll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    REProtokoll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    BitBtnInstallieren = new QPushButton(QStringLiteral("Installieren"), this);
    BitBtnInstallieren->setObjectName(QStringLiteral("BitBtnInstallieren"));
    BitBtnInstallieren->setDefault(true);
    connect(BitBtnInstallieren, &QPushButton::clicked, this, [this] { done(mrOk); });
    BitBtnAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    BitBtnAbbrechen->setObjectName(QStringLiteral("BitBtnAbbrechen"));
    connect(BitBtnAbbrechen, &QPushButton::clicked, this, [this] { done(mrCancel); });
    BitBtnHilfe = new QPushButton(QStringLiteral("&Hilfe"), this);
    BitBtnHilfe->setObjectName(QStringLiteral("BitBtnHilfe"));
    connect(BitBtnHilfe, &QPushButton::clicked, this, [this] {
        if (DMVarnoUpdate)
            DMVarnoUpdate->Hilfe(UpdateHilfeDatei(), this);
    });

    auto *knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    knoepfe->addWidget(BitBtnInstallieren);
    knoepfe->addWidget(BitBtnAbbrechen);
    knoepfe->addWidget(BitBtnHilfe);
    auto *l = new QVBoxLayout(this);
    l->addWidget(REProtokoll);
    l->addLayout(knoepfe);
}

bool TFormNeuerungen::LadeDatei(const QString &datei)
{
    QString text;
    if (!LeseText(datei, &text))
        return false;
    REProtokoll->setPlainText(text);
    return true;
}

int TFormNeuerungen::ShowModal()
{
    return Seams::get().showModal(this);
}
}
