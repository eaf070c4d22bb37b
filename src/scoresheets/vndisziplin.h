#pragma once
#include "core/varnoformular.h"
#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class VarnoListe;

// The checks of the discipline dialog, without the form.
namespace DisziplinRegeln {

// The first missing number as its message text, or empty when all are given.
// Name, fee and short name are not required.
QString FehlendeAngabe(const QString &uebzahl, const QString &uebziffer, const QString &alter,
                       const QString &anzahl);

// Whether the name may not be used: on insert when any discipline has it, on a
// change when another one has it (the old name itself stays allowed). Exact,
// case-sensitive comparison.
bool NameVergeben(const QStringList &vorhandeneNamen, const QString &name, bool neu, const QString &nameAlt);
}

// Edit dialog of one discipline, for insert and change.
class TFormDisziplin : public VarnoFormular
{
    Q_OBJECT
public:
    explicit TFormDisziplin(QWidget *owner = nullptr);

    // Inputs and result.
    bool Neu = true;  // true insert, false change
    QString Diszi;    // DISZI_ID changed, or inserted once OK succeeded

    QLabel *LDisziplin;
    QLabel *LNenngeld;
    QLabel *LHoechstUebzahl;
    QLabel *LUebzif;
    QLabel *LAlter;
    QLabel *LAnzahl;
    QLabel *LKuerzel;
    QLabel *LGeschlecht;
    QLineEdit *EDisziplin;
    QLineEdit *ENenngeld;
    QLineEdit *EHoechstUebzahl;
    QLineEdit *EUebzif;
    QLineEdit *EAlter;
    QLineEdit *EAnzahl;
    QLineEdit *EKuerzel;
    QComboBox *DBLookupComboBoxGeschlecht;
    QPushButton *BitBtnOK;
    QPushButton *BitBtnAbbrechen;
    QPushButton *BitBtnHilfe;

    VarnoListe *IBQGeschlecht;
    VarnoListe *IBQDisziVorhanden;

    // Reopens the gender list that feeds the lookup.
    void OeffneGeschlecht();
    // Gender key of the lookup (empty when none is chosen) and its preset.
    QString GeschlechtKey() const;
    void SetzeGeschlecht(const QString &key);

private:
    QString DisziplinAlt; // the name when the dialog was shown

    void FormActivate() override;
    void BitBtnOKClick();
    bool Schreiben();
};
