#pragma once
#include "core/varnoformular.h"
#include "scoresheets/bogendaten.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QVariant>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QGroupBox;
class QRadioButton;
class TRadioGroup;
class QMediaPlayer;
class QAudioOutput;
class LookupCombo;
class VarnoListe;


// The score-sheet editor: a new sheet, a change of one, or a copy under a new name.
class TFormWeboEinfueg : public VarnoFormular
{
    Q_OBJECT
public:
    explicit TFormWeboEinfueg(QWidget *owner = nullptr);
    ~TFormWeboEinfueg() override;

    // Inputs.
    QString Speichern;   // "Einfügen", "Ändern", "Kopieren"
    QString Webo;        // sheet to change or copy
    QString Aufgestellt; // copy: planned points of the source

    // Key of the saved sheet (the new one after an insert or copy).
    QString GespeicherterWebo;
    // Something was written (a transfer, a save) or found changed by another
    // user: the caller's list must be read again whatever the result.
    bool DatenGeaendert = false;

    QLabel *LWeboAlt;
    QLineEdit *EWeboAlt;
    QLabel *LWeboName;
    QLineEdit *EWeboName;
    QDateEdit *DTPJahr;
    QLineEdit *EMeldename;
    LookupCombo *DBLookupComboBoxDiszi;
    LookupCombo *DBLookupComboBoxGeschlecht;
    QLineEdit *EBestl;
    QLineEdit *EDatum;
    QLineEdit *EOrt;
    QLineEdit *EMannschaft;
    QLineEdit *EMusiktitel;
    LookupCombo *DBLookupComboBoxMusikzeichen;
    QLineEdit *ESportgemeinschaft;
    QLineEdit *EMail;
    QLineEdit *EBezirk;
    QLineEdit *EVereinSportgemeinschaft;
    TRadioGroup *RGSportgemeinschaft;
    TRadioGroup *RGAnmeldung;
    QCheckBox *CBWeboAktiv;
    QLabel *Bild;
    QPushButton *SBBildEinfuegen;
    QPushButton *SBBildLoeschen;
    QPushButton *SpeedButtonExport;
    QPushButton *SBMusik;
    QPushButton *SBMusikEinfuegen;
    QPushButton *SBMusikLoeschen;
    QPushButton *BitBtnOK;
    QPushButton *BitBtnAbbrechen;
    QPushButton *BitBtnHilfe;

    VarnoListe *IBQDisziplin;
    VarnoListe *IBQGeschlecht;
    VarnoListe *IBQMusikStart;

    // Item index of the two radio groups (0 = "Ja"/"Anmeldung", 1 = "Nein"/"Abmeldung").
    int Sportgemeinschaft() const;
    void SetzeSportgemeinschaft(int index);
    int Anmeldung() const;
    void SetzeAnmeldung(int index);

    bool GeaendertDisziplin = false;
    bool GeaendertGeschlecht = false;
    bool GeaendertMusik = false;
    bool GeaendertBild = false;

    // Picture bytes as loaded or chosen (kept unchanged); empty = no picture.
    QByteArray BildDaten;
    static QString Musikdatei();

    void SetzeSchalter();
    bool PruefeBestleistung();
    void BitBtnOKClick();
    void SBBildEinfuegenClick();
    void SBBildLoeschenClick();
    void SpeedButtonExportClick();
    void SBMusikClick();
    void SBMusikEinfuegenClick();
    void SBMusikLoeschenClick();

protected:
    void FormActivate() override;

private:
    void LadeStarter();
    QHash<QString, QVariant> Werte() const;
    void SpeicherFehler(const QString &text);
    void ZeigeBild(const QByteArray &bytes);
    void LadeBildUndMusik(const QVariant &bild, const QVariant &musik);
    bool DatumOK();
    bool NameVorhanden(const QString &name);
    // Picture and music as the save writes them along.
    Bogendaten::Medien Medien() const;
    bool Einfuegen(bool kopie);
    bool Aendern();
    bool Kopieren(bool ueberleiten);
    bool Ueberleiten(const QString &starter);
    // After a commit whose answer was lost: reconnect and look whether the
    // change is in the database. true when it is and the dialog holds nothing
    // beyond it (the save is done); a change made since stays a change of
    // the stored row, for the next OK.
    bool UngewissKlaeren(bool geradeEben);
    // Picture and music as the dialog holds them, to tell whether they changed.
    struct MedienStand
    {
        QByteArray bild;
        bool musik = false;
        qint64 groesse = 0;
        QDateTime zeit;
        bool operator==(const MedienStand &) const = default;
    };
    MedienStand MedienJetzt() const;
    // The columns as a loaded row stores them, comparable with the dialog's values.
    static QHash<QString, QVariant> GespeicherteWerte(const DbZeilen &zeilen);
    void Meldung(const QString &caption, const QString &text, bool red = false);

    // Change mode: the columns as the dialog showed them after loading, and
    // as they were stored; a save writes the changed ones only while they
    // are still stored as loaded.
    QHash<QString, QVariant> m_geladen;
    QHash<QString, QVariant> m_gespeichert;
    // A save whose outcome is not known: what it wrote over what.
    struct Ungewiss
    {
        bool offen = false;
        bool neu = false; // a new sheet (by its name)
        QString name;
        QStringList spalten;
        QVariantList werte, alt;
        // The dialog's values and media when it was sent.
        QHash<QString, QVariant> stand;
        MedienStand medien;
    } m_ungewiss;
    int m_uebzifferAlt = 0;
    QDate m_jahralt;
    VarnoListe *m_uebungVorhanden;
    QMediaPlayer *m_player = nullptr;
    QAudioOutput *m_audio = nullptr;
};
