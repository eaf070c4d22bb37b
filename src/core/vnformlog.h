#pragma once
#include "varnoformular.h"
#include <QString>

class QAction;
class QMenu;
class QPushButton;
class QTextEdit;

// Read-only viewer of a text file: the program log and the release notes.
class TFormLog : public VarnoFormular
{
    Q_OBJECT
public:
    explicit TFormLog(QWidget *owner = nullptr);

    QTextEdit *REProtokoll;
    QMenu *PMLog;
    QAction *PMLogLoeschen;
    QPushButton *BitBtnAbbrechen;
    QPushButton *BitBtnHilfe;

    // Loads a file: by its byte-order mark, valid UTF-8 as UTF-8, otherwise windows-1252.
    void LadeDatei(const QString &datei);
    static QString LeseText(const QString &datei);


private:
    void PMLogLoeschenClick();
};
