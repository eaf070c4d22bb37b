#pragma once
#include <QDialog>
#include <QString>

class QLineEdit;

// The mail dialog of a club entry: the creator fills subject, attachments and
// the competition data for the log, then shows it.
class TFormSenden : public QDialog
{
    Q_OBJECT
public:
    explicit TFormSenden(QWidget *owner = nullptr);

    // Written only into the log of sent entries.
    QString Wettbewerb;
    QString DatumOrt;
    QString Veranstalter;

    QLineEdit *EBetreff;
    QLineEdit *EMeldedateipdf;
    QLineEdit *EMeldedateime5;

    int ShowModal();
};
