#pragma once
#include <QDialog>
#include <QString>

// The rule check of one score sheet: nine checks, each with its verdict label.
class TFormUeberpruefen : public QDialog
{
    Q_OBJECT
public:
    explicit TFormUeberpruefen(QWidget *owner = nullptr);

    // Inputs, set by every caller.
    QString Wertungsbogen_Id;
    QString Diszi_Id;
    QString WertungsbogenName;
    QString JahrWebo; // "dd.mm.yyyy"
    quint16 TagPC = 0;
    quint16 MonatPC = 0;
    quint16 JahrPC = 0;
    int ZahlSportler = 0;

    // Results.
    bool WeboOK = false;
    QString UebungFalsch = QStringLiteral("-1");

    // Runs the nine checks against the discipline; true when all pass.
    bool WeboChecken(const QString &Disziplin);
    // The age check alone (its queries opened for the sheet and the discipline).
    bool Alter();
    // Count of the sheet's regular and unmarked athletes (the form's athlete query).
    static int ZaehleSportler(const QString &weboId);

    int ShowModal();
};
