#pragma once
#include "core/varnoformular.h"
#include <QString>

class QAction;
class QMenu;
class QPushButton;
class TScrollDBGrid;
class VarnoListe;

// The club's list of additional exercises for training sheets.
class TFormZusatzUebungen : public VarnoFormular
{
    Q_OBJECT
public:
    explicit TFormZusatzUebungen(QWidget *owner = nullptr);

    TScrollDBGrid *DBGridZusatzUebung;
    QPushButton *BitBtnOK;
    QPushButton *BitBtnAbbrechen;
    QPushButton *BitBtnHilfe;
    QMenu *PMZusatzUebungen;
    QAction *UebungEinfuegen;
    QAction *UebungAendern;
    QAction *UebungLoeschen;

    VarnoListe *IBQZusatzUebung;

    void UebungEinfuegenClick();
    void UebungAendernClick();
    void UebungLoeschenClick();


protected:
    void FormActivate() override;

private:
    // Reopens the list and stands on the row of the key (or the first row).
    void OeffneListe(const QString &id = {});
    QString Wert(const QString &spalte) const;
    void DatenbankFehler(const QString &text);
};
