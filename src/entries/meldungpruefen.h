#pragma once
#include "core/vnscrolldbgrid2.h"

#include <QList>
#include <QString>
#include <functional>

class QAbstractItemModel;
class QAction;
class QDialog;
class QHBoxLayout;
class QMenu;
class QPushButton;
class QWidget;

// What both review dialogs of a received entry do alike.
namespace MeldungPruefen {

// A grid of the review: named, vertical scroll bar always shown, its own
// context menu.
TScrollDBGrid *Gitter(QWidget *parent, const char *name, QAbstractItemModel *model,
                      const QList<TScrollDBGrid::Spalte> &spalten);

// PMMeldung with "&Disziplin Ändern" and "&Starter-Name Ändern", PMSportler with "Sportler".
struct Menues
{
    QMenu *PMMeldung;
    QAction *DisziplinAendern;
    QAction *Startername;
    QMenu *PMSportler;
    QAction *MSportler;
};
Menues MacheMenues(QWidget *parent);

// The staged discipline offered for change (the first discipline when it is
// unknown); true with the chosen text when the user confirms.
bool NeueDisziplin(QWidget *owner, const QString &weboname, const QString &diszi, QString *neu);
// A new name for the starter; true with it when the user confirms.
bool NeuerName(QWidget *owner, const QString &alt, QString *neu);
// The row "&Einlesen", "&Zurück" (closes with mrCancel), "&Hilfe", flush right.
QHBoxLayout *KnopfZeile(QDialog *form, QPushButton *&einlesen, QPushButton *&zurueck, QPushButton *&hilfe,
                        std::function<void()> einlesenKlick);
// The address of a staged athlete; wert gives the text of one of its columns.
void ZeigeSportler(QWidget *owner, const QString &weboname, const std::function<QString(const char *)> &wert);
}
