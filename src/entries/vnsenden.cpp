#include "vnsenden.h"

#include "platform/seams.h"

#include <QFormLayout>
#include <QLineEdit>

TFormSenden::TFormSenden(QWidget *owner)
    : QDialog(owner)
    , EBetreff(new QLineEdit(this))
    , EMeldedateipdf(new QLineEdit(this))
    , EMeldedateime5(new QLineEdit(this))
{
    setObjectName(QStringLiteral("FormSenden"));
    setWindowTitle(QStringLiteral("Meldung Senden"));
    EBetreff->setObjectName(QStringLiteral("EBetreff"));
    EBetreff->setMaxLength(200);
    EMeldedateipdf->setObjectName(QStringLiteral("EMeldedateipdf"));
    EMeldedateime5->setObjectName(QStringLiteral("EMeldedateime5"));
    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("Betreff:"), EBetreff);
    form->addRow(QStringLiteral("Meldung:"), EMeldedateipdf);
    form->addRow(QStringLiteral("Varno-Meldedatei:"), EMeldedateime5);
}

int TFormSenden::ShowModal()
{
    return Seams::get().showModal(this);
}
