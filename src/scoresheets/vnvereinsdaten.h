#pragma once
#include "vereinsdaten.h"

#include <QByteArray>
#include "core/varnoformular.h"
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

class LookupCombo;
class QLabel;
class QLineEdit;
class QPushButton;
class VarnoListe;

// The club's own data: federation, responsible person for entries and logo.
class TFormVereinsdaten : public VarnoFormular
{
    Q_OBJECT
public:
    explicit TFormVereinsdaten(QWidget *owner = nullptr);

    QLabel *LVerein;
    QLabel *StVerein;
    QPushButton *SBVereinAendern;
    QLabel *LVerband;
    LookupCombo *DBLookupComboBoxLV;
    QLabel *LVerantwortlich;
    LookupCombo *DBLookupComboBoxVerantwortlich;
    QLabel *Bild;
    QPushButton *SBBildEinfuegen;
    QPushButton *SBBildLoeschen;
    QPushButton *BitBtnOK;
    QPushButton *BitBtnAbbrechen;
    QPushButton *BitBtnHilfe;

    VarnoListe *IBQLV;
    VarnoListe *IBQMeldeAdressen;
    // The row with the edits not yet written.
    AllgemeinZeile IBQAllgemein;


    void FormActivate() override;
    void IBQAllgemeinAfterScroll();
    void SBBildEinfuegenClick();
    void SBBildLoeschenClick();
    void BitBtnOKClick();
    void DBLookupComboBoxLVDropDown();
    void DBLookupComboBoxLVCloseUp();
    void DBLookupComboBoxVerantwortlichDropDown();
    void DBLookupComboBoxVerantwortlichCloseUp();
    void SBVereinAendernClick();

    // False while a combo's list is dropped down: Escape then closes the list only.
    bool AbbrechenIstCancel() const { return m_abbrechenIstCancel; }

public slots:
    void reject() override;

protected:

private:
    // Reopens the row, drops the cache, and shows what the table holds.
    void OeffneAllgemein();
    // Writes the cached row with the given logo; on success the row is reread.
    bool SchreibeMitLogo(const QVariant &logo);
    void NichtGespeichert(const QString &grund);
    void ZeigeKombis();
    void Meldung(const QString &text);

    bool m_abbrechenIstCancel = true;
    bool m_geaendert = false;
};

// Asks for the club name of the installation. OK is possible only with a
// name; it is stored in the settings (key "Verein") and in g_Company.
class TFormVereinsname : public VarnoFormular
{
    Q_OBJECT
public:
    explicit TFormVereinsname(QWidget *owner = nullptr);

    QLabel *LVereinsname;
    QLineEdit *EVereinsname;
    QPushButton *BitBtnOK;
    QPushButton *BitBtnAbbrechen;

    // Shows the dialog with the current name; true when a name was stored.
    static bool Frage(QWidget *owner);
    // At start-up, before the main window exists: asks only when no name is set.
    static void BeimStart();

private:
    void BitBtnOKClick();
};
