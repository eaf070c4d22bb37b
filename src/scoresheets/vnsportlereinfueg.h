#pragma once
#include "core/varnoformular.h"
#include <QString>
#include <QStringList>

class TRadioGroup;
class QHideEvent;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QShowEvent;
class TScrollDBGrid;
class VarnoListe;

// What "Zuordnen" does with the chosen person.
enum class SportlerZuordnung {
    Einfuegen,              // add the person
    Aendern,                // replace the athlete (or only change his mark)
    HoechstanzahlErreicht,  // "Höchstanzahl der erlaubten Stammsportler/innen ist bereits erreicht !!!"
    BereitsVorhanden,       // "Sportler/in ist bereits im Wertungsbogen vorhanden !!!"
    BereitsVorhandenAendern,// "Sportler ist bereits im Wertungsbogen vorhanden !!!"
    Nichts,                 // unknown mode
};

// The rules of "Zuordnen": mode "Hinzu" or "Ändern", the chosen regular mark,
// the sheet's count of regular athletes and its limit, the chosen person, the
// athlete being replaced and the persons already on the sheet.
SportlerZuordnung PruefeSportlerZuordnung(const QString &art, bool stammJa, int stammAnzahl, int hoechstanzahl,
                                          const QString &gewaehlt, const QString &sportler,
                                          const QStringList &vorhanden);

// Adds an athlete to a score sheet or replaces one of its athletes.
class TFormSportlerEinfueg : public VarnoFormular
{
    Q_OBJECT
public:
    explicit TFormSportlerEinfueg(QWidget *owner = nullptr);

    // Inputs, set by the caller.
    QString Art;            // "Hinzu" or "Ändern"
    QString Starter;        // WEBO_ID of the sheet
    QString Sportler;       // "Ändern": PERSON_ID of the athlete to replace
    int SportAnzahlEinfueg = 0;

    TScrollDBGrid *DBGridSportler;
    QLineEdit *EName;
    TRadioGroup *RGStammSportler;
    QRadioButton *RGStammSportlerJa;   // item 0 "ja"
    QRadioButton *RGStammSportlerNein; // item 1 "nein"
    QPushButton *BitBtnHinzu;
    QPushButton *BitBtnVerlassen;
    QPushButton *BitBtnHilfe;

    VarnoListe *IBQSportler;
    VarnoListe *IBQStammSportler;

    // The radio group's item index: 0 "ja", 1 "nein".
    int StammIndex() const;
    void SetzeStammIndex(int index);

    void reject() override;

protected:
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormActivate() override;
    void FormDeactivate();
    void ENameKeyUp();
    void BitBtnHinzuClick();
    void GeheZuZeile(int row);
    QString GewaehlterSportler() const;
    QStringList VorhandeneSportler() const;

    bool m_deaktiviert = false;
};
