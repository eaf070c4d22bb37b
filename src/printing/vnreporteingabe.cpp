/*
 * Builds a fixed-size modal dialog with two labelled line edits and OK, cancel and help buttons;
 * OK and cancel end it with mrOk or mrAbort, which the caller gets back from ShowModal. The dialog
 * keeps no state of its own: callers fill EName and ENummer before showing it and read them after
 * mrOk.
 */
#include "vnreporteingabe.h"

#include "core/varnodatmodib.h"
#include "core/vnformteile.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFormReportEingabe::TFormReportEingabe(QWidget *owner)
    : VarnoFormular(owner)
{
    setObjectName(QStringLiteral("FormReportEingabe"));
    // With CustomizeWindowHint only the listed hints apply, so the window has a title and a close
    // button but no minimize or maximize button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(452, 317);
    setFont(FormTeile::Schrift(13));

    // A copy of the palette with Base set to the tooltip background; both edits get it, and the
    // rest of the dialog keeps the normal palette.
    QPalette info = palette();
    info.setColor(QPalette::Base, palette().color(QPalette::ToolTipBase));

    LName = new QLabel(QStringLiteral("Name:"), this);
    LName->setObjectName(QStringLiteral("LName"));
    LName->setGeometry(40, 48, 120, 21);
    EName = new QLineEdit(this);
    EName->setObjectName(QStringLiteral("EName"));
    EName->setGeometry(40, 72, 370, 27);
    EName->setPalette(info);
    LName->setBuddy(EName);

    LNummer = new QLabel(QStringLiteral("Nummer:"), this);
    LNummer->setObjectName(QStringLiteral("LNummer"));
    LNummer->setGeometry(40, 128, 120, 21);
    ENummer = new QLineEdit(this);
    ENummer->setObjectName(QStringLiteral("ENummer"));
    ENummer->setGeometry(40, 152, 200, 27);
    ENummer->setPalette(info);
    LNummer->setBuddy(ENummer);

    BitBtnOK = new QPushButton(QStringLiteral("OK"), this);
    BitBtnOK->setObjectName(QStringLiteral("BitBtnOK"));
    BitBtnOK->setGeometry(40, 256, 110, 30);
    // As the default button, OK is the one that Enter triggers.
    BitBtnOK->setDefault(true);
    BitBtnAbbruch = new QPushButton(QStringLiteral("&Abbruch"), this);
    BitBtnAbbruch->setObjectName(QStringLiteral("BitBtnAbbruch"));
    BitBtnAbbruch->setGeometry(170, 256, 110, 30);
    BitBtnHilfe = new QPushButton(QStringLiteral("&Hilfe"), this);
    BitBtnHilfe->setObjectName(QStringLiteral("BitBtnHilfe"));
    BitBtnHilfe->setGeometry(300, 256, 110, 30);

    // done() closes the dialog with the given result code; the help button leaves the dialog open.
    connect(BitBtnOK, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(BitBtnAbbruch, &QPushButton::clicked, this, [this] { done(mrAbort); });
    connect(BitBtnHilfe, &QPushButton::clicked, this, &TFormReportEingabe::BitBtnHilfeClick);
}

void TFormReportEingabe::BitBtnHilfeClick()
{
    // The path is g_Ordner joined directly with the file name, so g_Ordner must end in a
    // separator.
    DMVarnoIB->Hilfe(g_Ordner + QStringLiteral("varno.pdf"));
}
