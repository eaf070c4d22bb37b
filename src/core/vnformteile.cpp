/*
 * Builds the pieces that dialogs share: the closing button row, the manual's help button, the
 * font, labels, limited line edits and a two-column label grid. KnopfZeile creates its three
 * buttons through the Knoepfe helpers and writes them back through the reference parameters. The
 * arrangement only decides where the spacers go.
 */
#include "vnformteile.h"

#include "platform/limitedit.h"
#include "platform/modalresult.h"
#include "varnodatmodib.h"

#include <QDialog>
#include <QFont>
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
    const Knoepfe::Knopf k1 = Knoepfe::Eigener(ok, okName, okText).alsStandard();
    const Knoepfe::Knopf k2 = Knoepfe::Abbrechen(abbrechen, form);
    // An empty handler falls back to this file's Hilfe, which opens the manual through Handbuch.
    const Knoepfe::Knopf k3 = hilfeKlick ? Knoepfe::Hilfe(hilfe, hilfeKlick) : Hilfe(hilfe);
    switch (anordnung) {
    case Anordnung::Rechts:
        return Knoepfe::Zeile(form, {Knoepfe::Raum(), k1, k2, k3});
    case Anordnung::Mitte:
        return Knoepfe::Zeile(form, {Knoepfe::Raum(), k1, k2, k3, Knoepfe::Raum()});
    case Anordnung::HilfeAbgesetzt:
        break;
    }
    // HilfeAbgesetzt ends here, with the room between Abbrechen and Hilfe.
    return Knoepfe::Zeile(form, {k1, k2, Knoepfe::Raum(), k3});
}

void Handbuch()
{
    // Without the data module the help button does nothing.
    if (DMVarnoIB)
        DMVarnoIB->Hilfe(g_Ordner + QStringLiteral("varno.pdf"));
}

Knoepfe::Knopf Hilfe(QPushButton *&ziel)
{
    return Knoepfe::Hilfe(ziel, Handbuch);
}

QFont Schrift(int pixel, bool fett)
{
    QFont f(QStringLiteral("Segoe UI"));
    f.setPixelSize(pixel);
    if (fett)
        f.setBold(true);
    return f;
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
    // Rows follow list order: the third pair lands in row 2, its label in column 0 and its field
    // in column 1.
    for (auto [l, w] : paare) {
        l->setBuddy(w);
        grid->addWidget(l, zeile, 0);
        grid->addWidget(w, zeile, 1);
        ++zeile;
    }
    return grid;
}
}
