#pragma once
#include <QString>

#include <functional>
#include <initializer_list>

class QDialog;
class QHBoxLayout;
class QVBoxLayout;
class QPushButton;
class QWidget;

// The button rows the dialogs end with, built from a list of buttons and room.
namespace Knoepfe {

// One button of a row; without a target it stands for room (a stretch).
struct Knopf {
    QPushButton **ziel = nullptr;
    QString name;
    QString text;
    std::function<void()> klick; // empty: the dialog connects the button itself
    bool standard = false;       // the default button
    bool autoStandard = true;    // false: focus does not make it the default

    // Enter stays with the default button even while this one has the focus.
    Knopf &ohneAuto()
    {
        autoStandard = false;
        return *this;
    }
    Knopf &alsStandard()
    {
        standard = true;
        return *this;
    }
    Knopf &mitText(const QString &t)
    {
        text = t;
        return *this;
    }
};

Knopf Raum();
Knopf Eigener(QPushButton *&ziel, const QString &name, const QString &text, std::function<void()> klick = {});
// "OK", the default button.
Knopf Ok(QPushButton *&ziel, std::function<void()> klick = {});
// "&Abbrechen": closes the dialog with mrCancel.
Knopf Abbrechen(QPushButton *&ziel, QDialog *form);
// "&Hilfe", running the given help.
Knopf Hilfe(QPushButton *&ziel, std::function<void()> klick);

// Closes the dialog with the given modal result.
std::function<void()> Schliesst(QDialog *form, int ergebnis);

// Creates the buttons in the order given (that is their tab order) as children
// of the form and lays them out in one row.
QHBoxLayout *Zeile(QWidget *form, std::initializer_list<Knopf> teile);
// The same, one above the other.
QVBoxLayout *Spalte(QWidget *form, std::initializer_list<Knopf> teile);
}
