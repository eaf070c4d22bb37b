#pragma once
#include "core/varnoformular.h"
#include <QString>

class QAction;
class QMenu;
class QPushButton;
class TScrollDBGrid;
class VarnoListe;

// The score records of one score sheet: insert, change, delete and the
// entry to the deductions.
class TFormWertungen : public VarnoFormular
{
    Q_OBJECT
public:
    explicit TFormWertungen(QWidget *owner = nullptr);

    QString Wertungsbogen; // WEBO_ID

    TScrollDBGrid *DBGridWertungen;
    QPushButton *BitBtnOK;
    QPushButton *BitBtnHilfe;
    QMenu *PMWertungen;
    QAction *WertungEinfuegen;
    QAction *WertungAendern;
    QAction *WertungLoeschen;
    QAction *WertungBearbeiten;

    VarnoListe *IBQWertungen;

    // Reopens the list, stands on the record of the key (or the first row)
    // and sets the enabled state of the commands.
    void OeffneListe(const QString &startId = {});
    // START_ID of the current row; empty on the one row of a sheet without records.
    QString AktuelleWertung() const;

    void WertungEinfuegenClick();
    void WertungAendernClick();
    void WertungLoeschenClick();
    void WertungBearbeitenClick();


protected:
    void FormActivate() override;

private:
    QString Wert(const QString &spalte) const;
};
