#pragma once
#include "core/varnoformular.h"
#include <QString>
#include <QStringList>

class LookupCombo;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class VarnoListe;
struct SmtpAccount;

// What both entry mail dialogs share: organiser, sender, subject, text, the
// sending steps and the log of sent entries. The file fields are their own.
class MailSendenBasis : public VarnoFormular
{
    Q_OBJECT
public:
    QLabel *LEmpfaenger;
    LookupCombo *DBLookupComboBoxMailAdresse;
    QLabel *LAbsender;
    QLineEdit *EAbsender;
    QLabel *LBetreff;
    QLineEdit *EBetreff;
    QLabel *LText;
    QPlainTextEdit *MemoText;
    QToolButton *SBMeldung;
    QPushButton *BitBtnOK;
    QPushButton *BitBtnAbbrechen;
    QPushButton *BitBtnHilfe;

    VarnoListe *IBQMailAdresse;
    VarnoListe *IBQOptionen;
    VarnoListe *IBQAbsender;
    VarnoListe *IBQMeldeText;

protected:
    explicit MailSendenBasis(QWidget *owner);

    // The log row of a sent mail beyond sender, recipient and subject.
    struct Protokoll
    {
        QString Wettbewerb;
        QString DatumOrt;
        QString Veranstalter;
        QString DateinamePdf;
        QString DateinameMe5;
    };

    // Steps of their own: the file fields, what follows the test login,
    // the files to attach and the log row.
    virtual bool PruefeDateien() = 0;
    virtual bool NachTestLogin() { return true; }
    virtual QStringList Anhaenge() const = 0;
    virtual Protokoll ProtokollZeile() const = 0;

    QString Option(const QString &spalte) const;
    // The file rows sit between the text and the buttons.
    void FuegeDateiZeileHinzu(QLabel *label, QLineEdit *edit, QToolButton *button);
    void FuegeZeileHinzu(QWidget *w);
    void WaehleDatei(QLineEdit *edit, const QString &filter);
    // Opens the file of an edit when it exists (double click).
    void OeffneDatei(QLineEdit *edit);
    void OeffneBeiDoppelklick(QLineEdit *edit);
    static void Meldung(QWidget *owner, const QString &text, const QColor &farbe);

    bool eventFilter(QObject *watched, QEvent *event) override;

    void FormActivate() override;
    void BitBtnOKClick();

private:
    QGridLayout *m_raster;
    int m_zeile = 0;
    QList<QLineEdit *> m_doppelklick;
    bool SchreibeProtokoll(const QString &absender, const QString &empfaenger);
};

// The mail dialog of a club entry: entry-form PDF and entry file.
class TFormSenden : public MailSendenBasis
{
    Q_OBJECT
public:
    explicit TFormSenden(QWidget *owner = nullptr);

    // Written only into the log.
    QString Wettbewerb;
    QString DatumOrt;
    QString Veranstalter;

    QLabel *LMeldung;
    QLineEdit *EMeldedateipdf;
    QLabel *LMeldedatei;
    QLineEdit *EMeldedateime5;
    QToolButton *SBMeldeDatei;
    QProgressBar *PBar;

    // Larger entry files go another way.
    static constexpr qint64 GroesstesMeldedatei = 20000000;

protected:
    bool PruefeDateien() override;
    bool NachTestLogin() override;
    QStringList Anhaenge() const override;
    Protokoll ProtokollZeile() const override;

private:
    void FormCreate();
    void SBMeldungClick();
    void SBMeldeDateiClick();
};
