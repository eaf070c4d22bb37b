#pragma once
#include "updatedialog.h"

class QHBoxLayout;
class QPushButton;
class QTextEdit;

namespace VarnoUpdate {

// The update program's text viewer: a read-only text over a button row of
// Abbrechen and Hilfe.
class TextAnzeige : public UpdateDialog
{
    Q_OBJECT
public:
    // umbrechen: lines wrap at the width, else they scroll sideways.
    TextAnzeige(QWidget *owner, const QString &name, bool umbrechen);

    QTextEdit *REProtokoll;
    QPushButton *BitBtnAbbrechen;
    QPushButton *BitBtnHilfe;

    // Loads a text file (windows-1252); false when it cannot be read.
    bool LadeDatei(const QString &datei);

protected:
    QHBoxLayout *Knoepfe;
};

// Text viewer of the update log and the release notes.
class TFormProtokoll : public TextAnzeige
{
    Q_OBJECT
public:
    explicit TFormProtokoll(QWidget *owner = nullptr);
};

// Reads a text file of the update folder in the system's code page.
bool LeseText(const QString &datei, QString *text);
}
