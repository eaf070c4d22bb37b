#pragma once
#include <QDialog>

class QPushButton;
class QTextEdit;

namespace VarnoUpdate {

// Text viewer of the update log and the release notes.
class TFormProtokoll : public QDialog
{
    Q_OBJECT
public:
    explicit TFormProtokoll(QWidget *owner = nullptr);

    QTextEdit *REProtokoll;
    QPushButton *BitBtnAbbrechen;
    QPushButton *BitBtnHilfe;

    // Loads a text file (windows-1252); false when it cannot be read.
    bool LadeDatei(const QString &datei);
    int ShowModal();
};

// Reads a text file of the update folder in the system's code page.
bool LeseText(const QString &datei, QString *text);
}
