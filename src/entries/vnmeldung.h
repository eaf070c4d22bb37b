#pragma once
#include "meldungdb.h"

#include <QDialog>
#include <QString>

#include <memory>

class QAction;
class QLabel;
class QMediaPlayer;
class QTemporaryDir;
class QMenu;
class QPushButton;
class QStandardItemModel;
class QToolButton;
class TScrollDBGrid;
class VarnoListe;
class ZeilenMarken;

// Review of the entry database varno.me: its starters, their athletes, and
// the takeover of the marked ones into the score-sheet tables.
class TFormMeldungUeberpruefen : public QDialog
{
    Q_OBJECT
public:
    // Opens g_Ordner + "varno.me" locally.
    explicit TFormMeldungUeberpruefen(QWidget *owner = nullptr);
    ~TFormMeldungUeberpruefen() override;

    // Head of the entry.
    QLabel *DBWettbewerb, *DBVeranstalter, *DBTagOrt, *DBVerein, *DBVersion;
    QLabel *DBDatum, *DBZeit, *DBTVersion, *LVarno, *LAbsender;
    TScrollDBGrid *DBGridWertungsbogen;
    TScrollDBGrid *DBGridSportler;
    QMenu *PMMeldung;
    QAction *DisziplinAendern, *Startername;
    QMenu *PMSportler;
    QAction *MSportler;
    QToolButton *SBMarkieren, *SBDemarkieren, *SBMusik, *SBMusikStop;
    QMediaPlayer *MediaPlayer = nullptr; // made at the first play
    // The file the player reads: in a folder of this dialog's own, made at
    // the first play and removed with the dialog.
    QString MusikDatei() const;
    QPushButton *BitBtnZuerueck, *BitBtnEinlesen, *BitBtnHilfe;

    // The staged starters (changes stay in this list) and the current one's athletes.
    QStandardItemModel *IBQMWertungsbogen;
    VarnoListe *IBQSportlerinMeldung;

    int ShowModal();

    // Marked rows of the starter list, in list order.
    QList<int> MarkierteZeilen() const;
    void Markiere(int row, bool nurDiese = false);

    // Changes of the review, kept in the list only.
    void SetzeDisziplin(int row, const QString &text);
    void SetzeStartername(int row, const QString &name);
    MeldeStarter Starter(int row) const;

    void BitBtnEinlesenClick();
    void DBGridWertungsbogenDblClick();
    void PMMeldungPopup();
    void SBMarkierenClick();
    void SBDemarkierenClick();
    void SBMusikClick();
    void SBMusikStopClick();
    void DisziplinAendernClick();
    void StarternameClick();
    void MSportlerClick();

    QString GueltigDatumText() const { return GueltigDatum; }

    // Starters whose values were cut to fit the entry database (WEBO_ID ->
    // message): they are refused at takeover.
    QMap<QString, QString> Ueberlang;
    QString Absender() const { return MailAbsender; }

    // Closing ends the review: the entry database is closed with it.
    void done(int r) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    ZeilenMarken *m_marken = nullptr;
    bool m_imLauf = false;      // a takeover run is going on
    bool m_sportlerAlt = false; // the athletes grid lags behind the current starter
    // Before a message in a run: the athletes of the current starter.
    void SportlerNachholen();
    void FormActivate();
    void FormDeactivate();
    void LadeStarter();
    void ZeigeSportler();
    void SetzeSchalter();
    // Takes the current starter over within the run; true when it was written
    // (it leaves the list once the run is committed).
    bool StarterEinlesen(StarterUebernahme &lauf, MeldungsUebernahme::Leser &leser);
    // The run over these rows; the number taken over.
    int Uebernehmen(const QList<int> &zeilen);

    QString GueltigDatum;
    QString MailAbsender;
    bool m_aktiviert = false;
    std::unique_ptr<QTemporaryDir> m_musikOrdner;
    bool m_deaktiviert = false;
};

// Fills a fresh entry database from a club entry XML and reviews it; the
// entry database is removed when the review closes, and the main window's
// list returns to AktuellerWebo afterwards.
void XMLEinlesen(QWidget *owner, const QString &Dateiname, const QString &AktuellerWebo);
