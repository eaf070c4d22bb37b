#pragma once
#include "core/varnoformular.h"
#include <QString>

class QAction;
class QStyledItemDelegate;
class QMenu;
class QPushButton;
class TScrollDBGrid;
class VarnoListe;

// The list of all disciplines with insert, change and delete.
class TFormDisziplinen : public VarnoFormular
{
    Q_OBJECT
public:
    explicit TFormDisziplinen(QWidget *owner = nullptr);

    TScrollDBGrid *DBGridDisziplin;
    QPushButton *BitBtnOK;
    QPushButton *BitBtnHilfe;
    QMenu *PMDisziplin;
    QAction *DisziplinEinfuegen;
    QAction *DisziplinAendern;
    QAction *DisziplinLoeschen;

    VarnoListe *IBQDisziplin;
    VarnoListe *IBQDisziinStarter;

    // Reopens the list and stands on the row of the key (or the first row).
    void OeffneListe(const QString &disziId = {});
    // Key of the current row, or empty.
    QString AktuelleDiszi() const;

    void DisziplinEinfuegenClick();
    void DisziplinAendernClick();
    void DisziplinLoeschenClick();

protected:
    void FormActivate() override;

private:
    QStyledItemDelegate *m_zentriert;
    QString Wert(const QString &spalte) const;
};
