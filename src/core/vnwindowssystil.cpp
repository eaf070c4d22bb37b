/*
 * A dialog that lists the available window styles, shows the active one and applies and stores the
 * one the user picks. The constructor builds the label, the sorted list and the button row.
 * FormActivate reads the stored style into Stil and refills the list. Both OK and a double click
 * compare the selection with Stil, and only a different name reaches SetzeStil, which applies the
 * style before the dialog closes.
 */
#include "vnwindowssystil.h"

#include "platform/fensterstil.h"
#include "platform/einstellungen.h"
#include "varnodatmodib.h"
#include "vnfehler.h"
#include "vnformteile.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QVBoxLayout>

// --- dialog ---

TFormWindowsStil::TFormWindowsStil(QWidget *owner)
    : VarnoFormular(owner)
{
    setObjectName(QStringLiteral("FormWindowsStil"));
    setWindowTitle(QStringLiteral("Windows-Stil"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    resize(554, 379);

    StAktuell = new QLabel(this);
    StAktuell->setObjectName(QStringLiteral("StAktuell"));
    StAktuell->setAlignment(Qt::AlignCenter);
    StAktuell->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    LBStil = new QListWidget(this);
    LBStil->setObjectName(QStringLiteral("LBStil"));
    // With sorting on, the names appear alphabetically and not in the order that
    // Fensterstil::Namen returns them.
    LBStil->setSortingEnabled(true);
    connect(LBStil, &QListWidget::itemDoubleClicked, this, [this] { LBStilDblClick(); });

    QHBoxLayout *knoepfe = FormTeile::KnopfZeile(this, BitBtnOK, QStringLiteral("BitBtnOK"), BitBtnAbbrechen, BitBtnHilfe,
                                                 QStringLiteral("OK"), FormTeile::Anordnung::Mitte);
    // Neither button becomes the default when it gets the focus, so Enter keeps going to OK.
    BitBtnAbbrechen->setAutoDefault(false);
    BitBtnHilfe->setAutoDefault(false);
    connect(BitBtnOK, &QPushButton::clicked, this, [this] { BitBtnOKClick(); });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(StAktuell);
    layout->addWidget(LBStil, 1);
    layout->addLayout(knoepfe);
}

void TFormWindowsStil::FormActivate()
{
    // Stil holds the stored style at activation time; picking that same name later applies and
    // stores nothing.
    Stil = Einstellungen::Stil.lesen();
    const QString aktiv = Fensterstil::Aktiv();
    StAktuell->setText(QStringLiteral("Aktueller Windows-Stil: ") + aktiv);
    LBStil->clear();
    LBStil->addItems(Fensterstil::Namen());
    // The match is exact; if the active name is not in the list, nothing is selected and Gewaehlt
    // stays empty until the user picks.
    const QList<QListWidgetItem *> treffer = LBStil->findItems(aktiv, Qt::MatchExactly);
    if (!treffer.isEmpty())
        LBStil->setCurrentItem(treffer.first());
    LBStil->setFocus();
}

QString TFormWindowsStil::Gewaehlt() const
{
    QListWidgetItem *item = LBStil->currentItem();
    return item ? item->text() : QString();
}

void TFormWindowsStil::SetzeStil()
{
    const QString name = Gewaehlt();
    // With no current item, nothing is applied or stored.
    if (name.isEmpty())
        return;
    Fensterstil::Anwenden(name);
    // Not writable: the style holds for this run only.
    Einstellungen::Stil.schreiben(name);
}

void TFormWindowsStil::BitBtnOKClick()
{
    // OK closes with mrOk even when the selection equals the stored style.
    if (Gewaehlt() != Stil)
        SetzeStil();
    done(mrOk);
}

void TFormWindowsStil::LBStilDblClick()
{
    // A double click on the already stored style keeps the dialog open and only shows the message.
    if (Gewaehlt() != Stil) {
        SetzeStil();
        done(mrOk);
        return;
    }
    TFormFehler::Zeige(this, QStringLiteral("Windows-Stil   ---   Meldung"),
                       QStringLiteral("Dies ist bereits der gewählte Stil!!!"), Qt::black);
}
