#pragma once
#include "platform/radiogroup.h"

#include "varnoformular.h"
#include <QStringList>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

// The options' radio groups: an index past the end chooses the last item.
class OptionenRadioGroup : public TRadioGroup
{
    Q_OBJECT
public:
    OptionenRadioGroup(const QString &caption, const QStringList &items, int columns, QWidget *parent = nullptr);
    // Out-of-range values are clamped to the last item; below 0 clears the choice.
    void setItemIndex(int index);
    QStringList items() const;
};

// The program options (table optionen) and the default mail text (meldetext),
// with the test of the mail connection.
class TFormOptionen : public VarnoFormular
{
    Q_OBJECT
public:
    explicit TFormOptionen(QWidget *owner = nullptr);

    QPushButton *BitBtnOK;
    QPushButton *BitBtnAbbrechen;
    QPushButton *BitBtnHilfe;
    QTabWidget *PCOptionen;

    QWidget *TSVarno;
    QCheckBox *CBInternetUpdate;
    QLineEdit *EUpdateDatei;
    QLineEdit *EVersionDatei;
    QCheckBox *CBMailBrakel;
    QLineEdit *ESMTPServer;
    QLineEdit *EPort;
    OptionenRadioGroup *RGTLS;
    QLineEdit *EBenutzer;
    QLineEdit *EKennwort;
    QToolButton *SBAuge;
    QPushButton *BitBtnTestmail;

    QWidget *TSSprache;
    OptionenRadioGroup *RGSprache;

    QWidget *TSMeldung;
    QLineEdit *EMeldepfad;
    QToolButton *SBMeldePfad;
    QPlainTextEdit *MemoText;
    OptionenRadioGroup *RGIndirekt;
    QLineEdit *EIndirektNummer;

    QWidget *TSImport;
    QCheckBox *CBAdressen;
    QCheckBox *CBWertungsbogen;
    QCheckBox *CBAdressenSchreiben;

    // Enabled state of the mail controls.
    void SetzeTestmailSchalter();
    // Encryption that a port typed by the user selects: 465 implicit, 587
    // STARTTLS, any other leaves the current choice.
    static int TLSFuerPort(const QString &port, int current);
    // The test button without the relay account: all four fields filled.
    static bool TestmailMoeglich(const QString &server, const QString &benutzer,
                                 const QString &kennwort, const QString &port);
    // Lines of the memo as the mail text table keeps them; an empty memo has none.
    static QStringList MemoZeilen(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormActivate() override;
    void EPortKeyUp();
    void SBAugeClick();
    void SBMeldePfadClick();
    void BitBtnTestmailClick();
    void BitBtnOKClick();
    bool Speichern(QString *fehler);

    QVariant m_optionenId;
    // The stored password when this installation cannot open it; kept as it is.
    QString m_fremdesKennwort;
};
