#pragma once
#include "core/varnoformular.h"
#include <QMap>
#include <QString>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class TPersonListe;
class TScrollDBGrid;

// The address book: a searchable list of the club's persons with their
// details, edited in place and written back at the list's write-back points.
class TFormAdressen : public VarnoFormular
{
    Q_OBJECT
public:
    explicit TFormAdressen(QWidget *owner = nullptr);
    ~TFormAdressen() override;

    QLineEdit *EAdresse;
    TScrollDBGrid *DBGridAdressen;
    QMenu *PMAdressen;
    QAction *AdresseEinfueg;
    QAction *AdresseAendern;
    QAction *AdresseLoeschen;

    QLineEdit *DBEditGebdat;
    QLineEdit *DBEditStrasse;
    QLineEdit *DBEditLKZ;
    QLineEdit *DBEditPLZ;
    QLineEdit *DBEditOrtperson;
    QLineEdit *DBEditTelefon;
    QLineEdit *DBEditFax;
    QLineEdit *DBEditMobil;
    QLineEdit *DBEditEmail;
    QLineEdit *DBEditSpLizenz;
    QLineEdit *DBEditVerein;
    QComboBox *DBLookupComboBoxGeschlechtPerson;
    QComboBox *DBLookupComboBoxNation;
    QCheckBox *DBCheckBoxSportler;
    QCheckBox *DBCheckBoxMeldeadresse;
    QCheckBox *DBCheckBoxVeranstalter;

    QPushButton *BitBtnOK;
    QPushButton *BitBtnHilfe;

    // The person list with its cache.
    TPersonListe *IBQPerson;

    // Row of the list the details show, -1 when the list is empty.
    int aktuelleZeile() const { return m_zeile; }

    void AdresseEinfuegClick();
    void AdresseAendernClick();
    void AdresseLoeschenClick();

public slots:
    void done(int r) override;
    void reject() override;

private:
    void FormActivate() override;
    void EAdresseChange();
    void FeldStatus();
    void ZeigeZeile();
    void GeheZu(int row);
    void ZeileGewechselt(int neu, int alt);
    void DBEditGebdatExit();
    bool GebdatPosten();
    bool Abgleichen();
    void GeheZuOhneAnzeige(int row);
    bool LaengenOK();
    bool Zurueckschreiben();
    bool Anwenden();
    void Melde(const QString &caption, const QString &text, bool rot);
    void ListeOeffnen();
    // Reads the list for the search text; false and the reason when it failed.
    bool LiesListe(QString *fehler);
    QString AktuellerSchluessel() const;

    QMap<QLineEdit *, QString> m_felder;
    int m_zeile = -1;
    bool m_ignoriere = false;
    QString m_gemeldetesDatum;
    // The last write-back was refused and its changes wait in the cache.
    bool m_abgelehnt = false;
};
