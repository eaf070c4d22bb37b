#pragma once
#include <QDialog>
#include <QMap>
#include <QString>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QShowEvent;
class QStandardItemModel;
class QToolButton;
class StarterUebernahme;
class TScrollDBGrid;
class VarnoListe;
class ZeilenMarken;
struct MStarter;

// Review of a received club entry: reads the file into the staging tables,
// lets the user correct discipline and name, and takes the marked starters
// over into the score sheets.
class TFormMeldungueberpruefen2 : public QDialog
{
    Q_OBJECT
public:
    explicit TFormMeldungueberpruefen2(QWidget *owner = nullptr);
    ~TFormMeldungueberpruefen2() override;

    QString DateinameXML;

    QLabel *LabelAbsender;
    QLabel *LAbsendertext;
    QLabel *LWettbewerb;
    QLabel *LWettbewerbtext;
    QLabel *LVeranstalter;
    QLabel *LVeranstaltertext;
    QLabel *LTagOrt;
    QLabel *LTagOrttext;
    QLabel *LDatumZeit;
    QLabel *LDatumZeittext;
    QLabel *LVerein;
    QLabel *LVereinstext;
    QLabel *LVersion;
    QLabel *LVersiontext;
    TScrollDBGrid *DBGridWertungsbogen;
    TScrollDBGrid *DBGridSportler;
    QMenu *PMMeldung;
    QAction *DisziplinAendern;
    QAction *Startername;
    QAction *Wertungsbogen;
    QMenu *PMSportler;
    QAction *MSportler;
    QToolButton *SBMarkieren;
    QToolButton *SBDemarkieren;
    QPushButton *BitBtnZuerueck;
    QPushButton *BitBtnEinlesen;
    QPushButton *BitBtnHilfe;

    // The staged starters: held here, changed here, never written back.
    QStandardItemModel *IBQMWertungsbogen;
    VarnoListe *IBQMWebo_Person;

    int ShowModal();

protected:
    void showEvent(QShowEvent *event) override;

private:
    ZeilenMarken *m_marken = nullptr;
    bool m_imLauf = false;      // a takeover run is going on
    bool m_sportlerAlt = false; // the athletes grid lags behind the current starter
    void FormActivate();
    void ZeigeSportler();
    void SetzeSchalter();
    bool StarterEinlesen(StarterUebernahme &lauf);
    void BitBtnEinlesenClick();
    void SBMarkierenClick();
    void SBDemarkierenClick();
    void DisziplinAendernClick();
    void StarternameClick();
    void WertungsbogenClick();
    void MSportlerClick();
    void OeffneMWertungsbogen();
    void MarkiereAktuelle();
    QString Feld(int row, const QString &name) const;
    void SetzeFeld(int row, const QString &name, const QString &value);
    int Zeile() const;
    MStarter Gestaged(int row) const;

    int Anzahlwebo = 0;
    QString GueltigDatum;
    QMap<int, QString> Ueberlang; // staged number -> why its starter is refused
    bool m_aktiviert = false;
};
