#include "vnformteile.h"

#include "platform/limitedit.h"
#include "platform/modalresult.h"
#include "varnodatmodib.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace FormTeile {

QHBoxLayout *KnopfZeile(QDialog *form, QPushButton *&ok, const QString &okName, QPushButton *&abbrechen,
                        QPushButton *&hilfe, const QString &okText, Anordnung anordnung,
                        const std::function<void()> &hilfeKlick)
{
    ok = new QPushButton(okText, form);
    ok->setObjectName(okName);
    ok->setDefault(true);
    abbrechen = new QPushButton(QStringLiteral("&Abbrechen"), form);
    abbrechen->setObjectName(QStringLiteral("BitBtnAbbrechen"));
    hilfe = new QPushButton(QStringLiteral("&Hilfe"), form);
    hilfe->setObjectName(QStringLiteral("BitBtnHilfe"));
    QObject::connect(abbrechen, &QPushButton::clicked, form, [form] { form->done(mrCancel); });
    if (hilfeKlick)
        QObject::connect(hilfe, &QPushButton::clicked, form, hilfeKlick);
    else
        QObject::connect(hilfe, &QPushButton::clicked, form, [] {
            if (DMVarnoIB)
                DMVarnoIB->Hilfe(g_Ordner + QStringLiteral("varno.pdf"));
        });

    auto *zeile = new QHBoxLayout;
    if (anordnung != Anordnung::HilfeAbgesetzt)
        zeile->addStretch();
    zeile->addWidget(ok);
    zeile->addWidget(abbrechen);
    if (anordnung == Anordnung::HilfeAbgesetzt)
        zeile->addStretch();
    zeile->addWidget(hilfe);
    if (anordnung == Anordnung::Mitte)
        zeile->addStretch();
    return zeile;
}

QLabel *Beschriftung(QWidget *parent, const char *name, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

QLineEdit *Feld(QWidget *parent, const char *name, int maxLaenge)
{
    auto *e = new LimitEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setLimit(maxLaenge);
    return e;
}

QGridLayout *Felder(std::initializer_list<std::pair<QLabel *, QWidget *>> paare)
{
    auto *grid = new QGridLayout;
    int zeile = 0;
    for (auto [l, w] : paare) {
        l->setBuddy(w);
        grid->addWidget(l, zeile, 0);
        grid->addWidget(w, zeile, 1);
        ++zeile;
    }
    return grid;
}
}
