#pragma once
#include <QDialog>
#include <QString>

class QAction;
class QMenu;
class QPushButton;
class QTextEdit;

// Read-only viewer of a text file: the program log and the release notes.
class TFormLog : public QDialog
{
    Q_OBJECT
public:
    explicit TFormLog(QWidget *owner = nullptr);

    QTextEdit *REProtokoll;
    QMenu *PMLog;
    QAction *PMLogLoeschen;
    QPushButton *BitBtnAbbrechen;
    QPushButton *BitBtnHilfe;

    // Loads a file: UTF-8 or UTF-16 with byte-order mark, otherwise windows-1252.
    void LadeDatei(const QString &datei);
    static QString LeseText(const QString &datei);

    int ShowModal();

private:
    void PMLogLoeschenClick();
};
