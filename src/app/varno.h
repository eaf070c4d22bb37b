#pragma once
#include "core/weboliste.h"
#include "app/weboauswahl.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

class TransactionGuard;

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QStatusBar;
class QTabWidget;
class QTimer;
class QToolBar;
class QToolButton;
class TDBLookupComboBox;
class TRadioGroup;
class TScrollDBGrid;
class VarnoListe;
class DbFehler;
class QVariant;

// The main window: score-sheet list with its athletes, menus, tool bar, status bar.
class TFormVarno50 : public QMainWindow, public WeboListe
{
    Q_OBJECT
public:
    explicit TFormVarno50(QWidget *parent = nullptr);
    ~TFormVarno50() override;

    // Main menu.
    QMenuBar *MMVarno;
    QMenu *Wertungsbogen, *MStammdaten, *Training, *Extras, *Hilfe;
    QAction *StarterEinfuegen, *StarterAendern, *StarterKopieren, *StarterLoeschen, *Uebungen,
        *MWertungsbogenUeberpruefen, *Drucken, *DruckerEinstellen, *Meldedateiberprfen1, *Meldungen,
        *MDisziplinVorschlagen, *DisziplinenBerechnen, *BeendenVarno;
    QAction *Adressen, *Disziplinen, *Vereinsdaten, *MGeschlecht, *MusikStart, *ZusatzUebungen;
    QAction *MTrainingsuebungen, *MTrainingsuebungenUebernehmen, *Wertungen;
    QAction *Update, *InternetUpdate, *Optionen, *Datensicherung, *Datenruecksicherung, *Dienste, *PMDatenbank,
        *ReportRegistrierung, *WindowsStil, *Fernwartung, *WindowsFirewall, *VarnoLog, *UebungenExportieren;
    QAction *VarnoHilfe, *Kunstradreglement20221, *Einradreglement20201, *Neuerungen, *Info1;

    // Popup menus of the two grids.
    QMenu *PMWebo;
    QAction *WeboEinfueg, *WeboAendern, *WeboKopieren, *WeboLoeschen, *WertungsbogenBearbeiten,
        *Wertungsbogenberpruefen, *Trainingsuebungen, *TrainingsuebungenUebernehmen;
    QMenu *PMSportler;
    QAction *PMSportlerEinfueg, *SportlerAendern, *PMSportlerLoeschen;

    // Tool bar.
    QToolBar *ToolBarVarno;
    QToolButton *SpeedButton1, *SBStarter, *SpeedButton10, *SBUebungen, *SpeedButton9, *SBDrucken, *SpeedButton2,
        *SBmeldedatei, *SpeedButton6, *SBMeldungen, *SpeedButton7, *SBDisziplinenBerechnen, *SpeedButton3,
        *SBBeenden, *SpeedButton4, *SBInfo, *SpeedButton5;

    // Status bar with its three panels.
    QStatusBar *StatusBarVarno;
    QLabel *StatusPanel[3];

    // The page of score sheets.
    QTabWidget *PCVarno;
    QWidget *TabSheetWertungsbogen;
    TRadioGroup *RGStarter;
    QLabel *LWebo;
    TScrollDBGrid *DBGridWebo;
    QLineEdit *EJahr, *EBestl, *EMeldename, *EDatum, *EOrt, *EMannschaft, *EMusiktitel, *ESportgemeinschaft, *EMail;
    QLabel *LJahr, *LBestl, *LMeldename, *LDisziplin, *LBestlDatum, *LBestlOrt, *LGeschlecht, *LMannschaft,
        *LMusik, *LMusikzeichen, *LSportgemeinschaft, *LMail, *LDBAufgestellt, *DBTAufgestellt;
    TDBLookupComboBox *DBLookupComboBoxDisziplin, *DBLookupComboBoxGeschlecht, *DBLookupComboBoxMusikzeichen;
    QToolButton *SBMusik;
    QLabel *LSportler;
    TScrollDBGrid *DBGridSportler;

    QTimer *TimerUpdate;

    // Lists of the window, each read whole; the score sheets by key and name.
    WeboAuswahlListe *IBQWeboAuswahl;
    VarnoListe *IBQDiszi;
    VarnoListe *IBQDisziGeschlecht;
    VarnoListe *IBQGeschlechtPerson;
    VarnoListe *IBQMusikStart;
    VarnoListe *IBQOptionen;

    QString StatusStarter;
    QString StatusDisziplin;
    QString DBSoftInstall;
    // Command-line arguments of the program (any suppresses the update check).
    QStringList Parameter;

    // Start-up steps of the window.
    void FormCreate();
    void FormActivate();
    void FormClose();
    bool DatenbankOeffnen(std::optional<TransactionGuard> &lesen);
    void SetzeMenues();
    void ZeigeStarter(const QString &Starter);
    void IBQWeboAuswahlAfterScroll();

    // The score-sheet list with parameter Aktuellfeld ("1" current, "0" all),
    // positioned on its first row.
    bool OeffneWeboAuswahl(const QString &Aktuellfeld) override;
    // Current row of the score-sheet list (-1 when empty) and a field of it.
    int WeboZeile() const;
    QVariant WeboWert(const QString &feld) const;
    // Moves the score-sheet list to the row with this key (after a change).
    bool GeheZuWebo(const QString &weboId) override;

    // True once the activation sequence ran.
    bool Aktiviert() const { return m_aktiviert; }
    bool AktivierungFertig() const { return m_aktivierungFertig; }

    // Offsets of the page controls on a screen of this size (design size 1024 x 768).
    static int LayoutLinks(int screenWidth, int x);
    static int LayoutOben(int screenHeight, int y);
    static int SpeedButton1Breite(int screenWidth);

public slots:
    // Handlers of the commands.
    void WeboEinfuegClick();
    void WeboAendernClick();
    void WeboKopierenClick();
    void WeboLoeschenClick();
    void UebungenClick();
    void MWertungsbogenUeberpruefenClick();
    void DruckenClick();
    void DruckerEinrichtenClick();
    void SBMeldedateiClick();
    void MeldungenClick();
    void PMDisziplinVorschlagenClick();
    void DisziplinenBerechnenClick();
    void SBBeendenClick();
    void AdressenClick();
    void DisziplinenClick();
    void VereinsdatenClick();
    void MGeschlechtClick();
    void MusikStartClick();
    void ZusatzUebungenClick();
    void MTrainingsuebungenClick();
    void TrainingsuebungenUebernehmenClick();
    void WertungenClick();
    void UpdateClick();
    void InternetUpdateClick();
    void OptionenClick();
    void DatensicherungClick();
    void DatenruecksicherungClick();
    void DiensteClick();
    void PMDatenbankClick();
    void ReportRegistrierungClick();
    void WindowsStilClick();
    void FernwartungClick();
    void WindowsFirewallClick();
    void VarnoLogClick();
    void UebungenExportierenClick();
    void VarnoHilfeClick();
    void Kunstradreglement20221Click();
    void Einradreglement2020Click();
    void NeuerungenClick();
    void InfoClick();
    void PMSportlerEinfuegClick();
    void SportlerAendernClick();
    void PMSportlerLoeschenClick();
    void SBMusikClick();
    void RGStarterClick();
    void TimerUpdateTimer();
    void PMWeboPopup();
    void TabSheetWertungsbogenEnter();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void baueMenues();
    void baueWerkzeugleiste();
    void baueSeite();
    void ordneAn();
    void SchliesseListen();
    void OeffneListe(VarnoListe *liste, const QString &sql, const QVariantList &params = {});
    // A list that could not be read is noted in the log.
    static void Warne(const DbFehler &fehler);
    void LeseUebungsversion();
    void PruefeSprache();
    void SetzeStatus();
    // Widths that show whole texts on a narrow screen too: the status
    // panels and the discipline box.
    void PasseBreitenAn();

    bool m_aktiviert = false;
    bool m_aktivierungFertig = false;
    bool m_scrollAus = false;
};

extern TFormVarno50 *FormVarno50;

// The installation settings into the run's globals, with defaults written back.
// programmOrdner is the folder of the running program (ends in "/").
// Returns false when the settings store cannot be used (nothing read then).
bool LeseInstallation(const QString &programmOrdner, QString *dbSoftInstall = nullptr);

// The one-instance lock of this user; false when another running process holds it.
bool SichereEinzelInstanz();
// The lock, or "Varno ist bereits gestartet!!!" (on stderr, and as a message
// when mitBildschirm) and the program's end with code 1.
bool PruefeEinzelInstanz(bool mitBildschirm);
// An ending program lets go of the lock at once: a main program started now
// (by the update program) must not find it taken.
void GibEinzelInstanzFrei();
