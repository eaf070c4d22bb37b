#pragma once
#include "core/varnoformular.h"
#include <QSqlDatabase>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

// Outcome of the checks of a new or changed person name.
enum class PersonPruefung { OK, Leer, Vorhanden };

// Name and first name must not be blank; the pair (as typed, exact and
// case-sensitive) must not belong to another person. personId is the key of
// the person being renamed, empty for a new person.
PersonPruefung PruefePerson(QSqlDatabase db, const QString &name, const QString &vorname,
                            const QString &personId);

// Name and first name of a new person, or of a person whose name changes.
class TFormPerson : public VarnoFormular
{
    Q_OBJECT
public:
    explicit TFormPerson(QWidget *owner = nullptr);

    QLabel *LName;
    QLabel *LVorname;
    QLineEdit *EditName;
    QLineEdit *EditVorname;
    QPushButton *BitBtnHinzu;
    QPushButton *BitBtnAendern;
    QPushButton *BitBtnAbbrechen;
    QPushButton *BitBtnHilfe;

    // Key of the person being renamed; empty for a new person.
    QString Person_Id;
    // Stores a new person after the checks; empty when it went through, else
    // the German reason, and the dialog stays open with the names.
    std::function<QString()> Speichern;

protected:
    // Each show makes the shown OK button the default.
    void showEvent(QShowEvent *event) override;
    void FormActivate() override;

private:
    void BitBtnHinzuClick();
    void BitBtnAendernClick();
    bool Pruefen(const QString &caption);
};
