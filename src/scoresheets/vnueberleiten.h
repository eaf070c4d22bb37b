#pragma once
#include <QDateTime>
#include <QDialog>

// Placeholder of the transfer dialog (interface only).
class TFormUeberleiten : public QDialog
{
    Q_OBJECT
public:
    explicit TFormUeberleiten(QWidget *owner = nullptr);
    QString Starter;
    QDateTime UeberleitenAlt;
    QDateTime UeberleitenNeu;
    int ShowModal();
};
