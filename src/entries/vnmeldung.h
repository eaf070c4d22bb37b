#pragma once
#include "meldungdb.h"

#include "core/varnoformular.h"
#include "core/vnscrolldbgrid2.h"

#include <QMap>
#include <QString>

#include <memory>

class QAction;
class QLabel;
class QLayout;
class QMediaPlayer;
class QTemporaryDir;
class QMenu;
class QPushButton;
class QStandardItemModel;
class QToolButton;
class VarnoListe;
class ZeilenMarken;
struct MStarter;

// Review of a received club entry: its starters and their athletes, the
// corrections of discipline and name (kept in the list only), and the
// takeover of the marked starters into the score-sheet tables. It reviews
// one of two sources, chosen at construction: the entry database varno.me
// (this class itself) or the staging tables of "Meldung Einlesen"
// (TFormMeldungueberpruefen2). The members of the other source's head,
// music and menu stay null.
class TFormMeldungUeberpruefen : public VarnoFormular
{
    Q_OBJECT
public:
    enum class Quelle {
        Meldedatenbank,  // g_Ordner + "varno.me", opened here and closed with the review
        Einlesetabellen, // m_wertungsbogen and m_webo_person of the main database, filled from DateinameXML
    };

    // Opens g_Ordner + "varno.me" locally.
    explicit TFormMeldungUeberpruefen(QWidget *owner = nullptr);
    ~TFormMeldungUeberpruefen() override;

    // Einlesetabellen: the entry file read into them when the review shows.
    QString DateinameXML;

    // Head of the entry in the entry database.
    QLabel *DBWettbewerb = nullptr, *DBVeranstalter = nullptr, *DBTagOrt = nullptr, *DBVerein = nullptr,
           *DBVersion = nullptr;
    QLabel *DBDatum = nullptr, *DBZeit = nullptr, *DBTVersion = nullptr, *LVarno = nullptr, *LAbsender = nullptr;
    // Head of the entry file read into the staging tables.
    QLabel *LabelAbsender = nullptr, *LAbsendertext = nullptr, *LWettbewerb = nullptr, *LWettbewerbtext = nullptr;
    QLabel *LVeranstalter = nullptr, *LVeranstaltertext = nullptr, *LTagOrt = nullptr, *LTagOrttext = nullptr;
    QLabel *LDatumZeit = nullptr, *LDatumZeittext = nullptr, *LVerein = nullptr, *LVereinstext = nullptr;
    QLabel *LVersion = nullptr, *LVersiontext = nullptr;

    TScrollDBGrid *DBGridWertungsbogen;
    TScrollDBGrid *DBGridSportler;
    QMenu *PMMeldung;
    QAction *DisziplinAendern, *Startername;
    QAction *Wertungsbogen = nullptr; // the staged sheet's exercises (staging tables only)
    QMenu *PMSportler;
    QAction *MSportler;
    QToolButton *SBMarkieren, *SBDemarkieren;
    QToolButton *SBMusik = nullptr, *SBMusikStop = nullptr; // entry database only
    QMediaPlayer *MediaPlayer = nullptr; // made at the first play
    // The file the player reads: in a folder of this dialog's own, made at
    // the first play and removed with the dialog.
    QString MusikDatei() const;
    QPushButton *BitBtnZuerueck, *BitBtnEinlesen, *BitBtnHilfe;

    // The starters (changes stay in this list) and the current one's athletes;
    // IBQMWebo_Person is the same list under the name of the staging tables.
    QStandardItemModel *IBQMWertungsbogen;
    VarnoListe *IBQSportlerinMeldung;
    VarnoListe *IBQMWebo_Person;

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
    void WertungsbogenClick();
    void MSportlerClick();

    QString GueltigDatumText() const { return GueltigDatum; }

    // Starters whose values were cut to fit (WEBO_ID -> message): they are
    // refused at takeover.
    QMap<QString, QString> Ueberlang;
    QString Absender() const { return MailAbsender; }

    // Closing ends the review: the entry database is closed with it.
    void done(int r) override;

protected:
    TFormMeldungUeberpruefen(Quelle quelle, QWidget *owner);
    void FormActivate() override;

private:
    const Quelle m_quelle;
    QList<TScrollDBGrid::Spalte> m_starterSpalten;
    ZeilenMarken *m_marken = nullptr;
    bool m_imLauf = false;      // a takeover run is going on
    bool m_sportlerAlt = false; // the athletes grid lags behind the current starter
    // The head above the starters and the row of tool buttons.
    QLayout *KopfMeldedatenbank();
    QLayout *KopfEinlesetabellen();
    void LadeMeldedatenbank();
    void LadeEinlesetabellen();
    // Fills the starter list: the values as they are, or as text.
    void FuelleStarter(const QStringList &felder, const DbZeilen &zeilen, bool alsText);
    // A starter's value in the list by column name.
    QVariant Wert(int row, const QString &feld) const;
    void SetzeWert(int row, const QString &feld, const QString &text);
    int Spalte(const QString &feld) const;
    // The column a marked row is held by.
    int Ankerspalte() const;
    MStarter Gestaged(int row) const;
    void DbFehlerZeigen(const DbFehler &f);
    // Before a message in a run: the athletes of the current starter.
    void SportlerNachholen();
    void FormDeactivate();
    void ZeigeSportler();
    void SetzeSchalter();
    // The current row marked after "&Einlesen" or a refusal.
    void MarkiereAktuelle();
    // Takes the current starter over within the run; true when it was written
    // (it leaves the list once the run is committed).
    bool StarterEinlesen(StarterUebernahme &lauf, MeldungsUebernahme::Leser &leser);
    bool GestagedEinlesen(StarterUebernahme &lauf);
    void Einlesefehler(const QString &text);
    // The run over these rows; the number taken over.
    int Uebernehmen(const QList<int> &zeilen);
    // The count message after "&Einlesen".
    void ZeigeAnzahlEingelesen(int anzahl);

    QString GueltigDatum;
    QString Lesung; // key of the staging rows this dialog read
    QString MailAbsender;
    std::unique_ptr<QTemporaryDir> m_musikOrdner;
    bool m_deaktiviert = false;
};

// Fills a fresh entry database from a club entry XML and reviews it; the
// entry database is removed when the review closes, and the main window's
// list returns to AktuellerWebo afterwards.
void XMLEinlesen(QWidget *owner, const QString &Dateiname, const QString &AktuellerWebo);
