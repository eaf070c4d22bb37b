#pragma once
#include "core/varnoformular.h"
#include "druckdaten.h"
#include "platform/radiogroup.h"

#include <QChar>
#include <QDialog>
#include <QGroupBox>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

class QButtonGroup;
class QIODevice;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class ReportEngine;
class TScrollDBGrid;
class VarnoListe;
class ZeilenMarken;
class VarnoPufferListe;

// The print dialog's radio groups: the items in one row.
class DruckenRadioGroup : public TRadioGroup
{
    Q_OBJECT
public:
    DruckenRadioGroup(const QString &caption, const QStringList &items, QWidget *parent = nullptr);
    // Below 0 selects the first item, beyond the last the last one.
    void setItemIndex(int index);
};

// Up and down arrows that count the number in an attached edit.
class DruckenUpDown : public QWidget
{
    Q_OBJECT
public:
    DruckenUpDown(QLineEdit *associate, int start, int max, QWidget *parent = nullptr);
    int position() const;
    void setPosition(int p);
    int max() const { return m_max; }
    QToolButton *Hoch;
    QToolButton *Runter;

private:
    QLineEdit *m_edit;
    int m_max;
};

// Date, short date format and separators of the entry files.
struct TFormatSettings
{
    QString ShortDateFormat;
    QChar DateSeparator;
    QChar DecimalSeparator;
};

// The print dialog: the starters of one competition, marked in a grid, and
// what can be printed, written and sent for them.
class TFormDrucken : public VarnoFormular
{
    Q_OBJECT
public:
    explicit TFormDrucken(QWidget *owner = nullptr);
    ~TFormDrucken() override;

    // Key of the creator's current score sheet; the row marked on showing.
    QString Wertungsbogen;

    // Read by the actions.
    TFormatSettings FS;
    QString DateinameVerein;

    QLabel *LWettbewerb;
    QLineEdit *EWettbewerb;
    QLabel *LDatum;
    QDateEdit *DTPDrucken;
    QLabel *LTagOrt;
    QLineEdit *ETagOrt;
    QLabel *LVeranstalter;
    QLineEdit *EVeranstalter;
    QToolButton *SBMarkieren;
    QToolButton *SBDemarkieren;
    TScrollDBGrid *DBGridWeboDruck;
    QPushButton *BitBtnWebo;
    QPushButton *BitBtnMeldebogen;
    QPushButton *BitBtnDiskette;
    QPushButton *BitBtnSenden;
    QPushButton *BitBtnWertungsuebersicht;
    QPushButton *BitBtnTeamMeldung;
    QPushButton *BitBtnTeamMeldungSenden;
    QPushButton *BitBtnAbbruch;
    QPushButton *BitBtnHilfe;
    DruckenRadioGroup *RGMedium;
    DruckenRadioGroup *RGSprache;
    QLabel *LabelExemplare;
    QLineEdit *EditExemplare;
    DruckenUpDown *UpDownExemplare;
    QCheckBox *CBMusik;

    // Datasets on the main database.
    VarnoListe *IBQWeboDruck;
    VarnoPufferListe *IBQCrpeMeldebogen;
    VarnoListe *IBQCrpeWebo;
    VarnoListe *IBQCrpeWebo2;
    VarnoListe *IBQMeldeversion;
    VarnoListe *IBQMeldeAdresse;
    VarnoListe *IBQAllgemein;
    VarnoListe *IBQOptionen;
    VarnoListe *IBQDisziplinMeldung;
    VarnoListe *IBQWebo_Uebung;
    VarnoListe *IBQWebo_Person;

    // The report of the print jobs and of the entry-form PDF; its datasets are
    // bound under the names the templates use.
    ReportEngine *frxReport;

    static constexpr const char *SqlWeboDruck = Druckdaten::SqlWeboDruck;
    static constexpr const char *SqlCrpeMeldebogen = Druckdaten::SqlCrpeMeldebogen;
    static constexpr const char *SqlCrpeWebo = Druckdaten::SqlCrpeWebo;
    static constexpr const char *SqlCrpeWebo2 = Druckdaten::SqlCrpeWebo2;
    static constexpr const char *SqlMeldeversion = Druckdaten::SqlMeldeversion;
    static constexpr const char *SqlMeldeAdresse = Druckdaten::SqlMeldeAdresse;
    static constexpr const char *SqlAllgemein = Druckdaten::SqlAllgemein;
    static constexpr const char *SqlOptionen = Druckdaten::SqlOptionen;
    static constexpr const char *SqlDisziplinMeldung = Druckdaten::SqlDisziplinMeldung;
    static constexpr const char *SqlWebo_Uebung = Druckdaten::SqlWebo_Uebung;
    static constexpr const char *SqlWebo_Person = Druckdaten::SqlWebo_Person;

    // The creator fills the list with the data module's Aktuell before showing.
    bool OeffneWeboDruck(const QString &AktuellFeld);

    // The marks: selected rows of the grid, by list row, held as a set.
    bool IstMarkiert(int row) const;
    void SetzeMarkierung(int row, bool markiert);
    // Marked rows in list order.
    QList<int> MarkierteZeilen() const;
    // Current row of the list, -1 when none.
    int AktuelleZeile() const;

    // The selection check; every print and entry action but the score overview
    // and the team entry runs it first and stops when it returns false.
    bool PruefeMeldung(bool JahrPruefen);

    // The actions; filled by the print jobs and entry writers.
    void BitBtnWeboClick();
    void BitBtnMeldebogenClick();
    void BitBtnWertungsuebersichtClick();
    void BitBtnDisketteClick();
    void BitBtnSendenClick();
    void BitBtnTeamMeldungClick();
    void BitBtnTeamMeldungSendenClick();

protected:
    void done(int r) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ZeilenMarken *m_marken = nullptr;
    bool m_deaktiviert = false;

    void FormActivate() override;
    void FormDeactivate();
    void DBGridWeboDruckKeyUp(int key, Qt::KeyboardModifiers shift);
    void DBGridWeboDruckMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, Qt::MouseButtons buttons);
    void DBGridWeboDruckMouseWheel(int notches);
    void SBMarkierenClick();
    void SBDemarkierenClick();
    void RGMediumClick();

    void RichteGridEin();
    void MarkiereAlle(bool markiert);
    void NurAktuelleMarkieren();
    QString WeboIdDerZeile(int row) const;
    void GeheZuWebo(const QString &webo);
    void SetzeAktuelleZeile(int row);
    QSet<QString> MarkierteWebos() const;
    void MarkiereWebos(const QSet<QString> &webos);
    // The team entry file of the marked sheets; true when a valid file stands.
    bool ErstelleTeammeldung(const QString &Dateiname);
    // Reads the list again, keeping the marks and the current row by key.
    void LiesListeNeu(const QString &aktuell);

    // Print jobs.
    bool LadeVorlage(const QString &Vorlage);
    // The two per-sheet statements of a print job, prepared once per job.
    void OeffneCrpeWebo(const QString &webo, Druckdaten::Auftrag &auftrag);
    void SetzeSportler(bool mitGebjahr);
    void SetzeMeldebogenVariablen();
    QString DatumText() const;
    QString Wettbewerbsname() const;
    // Output by the medium. PDF: the save dialog with title and proposed name;
    // vorbereiten runs only once the file is chosen (the entry form prepares then).
    void Ausgabe(const QString &pdfTitel, const QString &vorschlag, const std::function<bool()> &vorbereiten = {});
    bool ZeigeReportFehler();

    // The club entry file under the given name, validated; true without fault.
    bool ErstelleMeldedatei(const QString &Dateiname, bool Bestaetigen);
    // An entry file written by schreibe under a temporary name beside
    // Dateiname, checked there by pruefe (which says itself why it refuses)
    // and put in place only then.
    // The outcome; grund says in German why it could not be written.
    enum class Datei { Geschrieben, Abgelehnt, NichtGeschrieben };
    Datei SchreibeMeldedatei(const QString &Dateiname, const std::function<bool(QIODevice *)> &schreibe,
                             const std::function<bool(const QString &)> &pruefe, QString *grund);
};
