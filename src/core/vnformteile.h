#pragma once
#include "platform/knopfzeile.h"

#include <QString>

#include <functional>
#include <initializer_list>
#include <utility>

class QDialog;
class QFont;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The parts that the program's dialogs build alike.
namespace FormTeile {

// Where the row puts its room: between Abbrechen and Hilfe, before all three,
// or on both sides of them.
enum class Anordnung { HilfeAbgesetzt, Rechts, Mitte };

// The row a dialog ends with: the accepting button (the default), "&Abbrechen",
// room, "&Hilfe". Abbrechen closes with mrCancel and Hilfe opens the manual
// (or runs the dialog's own handler, when given); what the accepting button
// does is the dialog's to connect.
QHBoxLayout *KnopfZeile(QDialog *form, QPushButton *&ok, const QString &okName, QPushButton *&abbrechen,
                        QPushButton *&hilfe, const QString &okText = QStringLiteral("OK"),
                        Anordnung anordnung = Anordnung::HilfeAbgesetzt,
                        const std::function<void()> &hilfeKlick = {});

// Opens the manual.
void Handbuch();

// "&Hilfe" opening the manual.
Knoepfe::Knopf Hilfe(QPushButton *&ziel);

// The dialogs' font, "Segoe UI" at the given pixel size.
QFont Schrift(int pixel, bool fett = false);

// A label with its object name.
QLabel *Beschriftung(QWidget *parent, const char *name, const QString &text);

// A line edit with its object name and a typing limit (see LimitEdit); 0: none.
QLineEdit *Feld(QWidget *parent, const char *name, int maxLaenge);

// Label and field pairs in two columns, a pair a row; each label gets its field as buddy.
QGridLayout *Felder(std::initializer_list<std::pair<QLabel *, QWidget *>> paare);
}
