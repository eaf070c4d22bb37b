#pragma once
#include <QDialog>

class QPushButton;
class QTextEdit;

namespace VarnoUpdate {

// The release notes shown before an update run; "Installieren" starts it.
class TFormNeuerungen : public QDialog
{
    Q_OBJECT
public:
    explicit TFormNeuerungen(QWidget *owner = nullptr);

    QTextEdit *REProtokoll;
    QPushButton *BitBtnInstallieren;
    QPushButton *BitBtnAbbrechen;
    QPushButton *BitBtnHilfe;

    bool LadeDatei(const QString &datei);
    int ShowModal();
};
}
