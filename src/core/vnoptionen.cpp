/*
 * Edits the single options row and the report text in a four-page dialog. FormActivate fills the
 * fields from the database on each activation and remembers the row's id. OK runs Speichern, which
 * seals the mail password, collects every field into OptionenWerte and writes options and text in
 * one call; the dialog closes with mrOk only on success. The mail fields drive the Test Mail
 * button through an event filter and textChanged, and typing a port in EPort picks the encryption.
 * OptionenRadioGroup clamps indexes read from the database to its buttons.
 */
#include "vnoptionen.h"
#include "core/kerndaten.h"

#include "platform/dberror.h"

#include "platform/icons.h"
#include "platform/endpoints.h"
#include "platform/modalresult.h"
#include "platform/seams.h"
#include "platform/secretbox.h"
#include "platform/smtpclient.h"
#include "platform/transaction.h"
#include "varnodatmodib.h"
#include "vnfehler.h"
#include "vnformteile.h"
#include "platform/dateiwahl.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString kMeldung = QStringLiteral("Test Mail - Meldung");

// Sets a typing limit only; setzeText raises it when a stored value is longer.
QLineEdit *edit(const char *name, int maxLength, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(maxLength);
    return e;
}

QCheckBox *check(const char *name, const QString &caption, QWidget *parent)
{
    auto *c = new QCheckBox(caption, parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

QLabel *label(const QString &text, QWidget *parent)
{
    return new QLabel(text, parent);
}

// The length limit is for typing; a longer stored or chosen text must not be cut.
void setzeText(QLineEdit *e, const QString &text)
{
    // For example, with a limit of 50 and a 70-character stored path, the limit becomes 70, so
    // setText keeps the whole path instead of cutting it to 50.
    if (text.size() > e->maxLength())
        e->setMaxLength(text.size());
    e->setText(text);
}

// Digits only, at most five.
void nurZiffern(QLineEdit *e)
{
    // The validator is parented to the edit and goes with it. An empty text passes, so the field
    // can be cleared.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), e));
}

// Shows the wait cursor for the object's lifetime and restores it on any exit from the scope.
struct WarteCursor
{
    WarteCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WarteCursor() { QApplication::restoreOverrideCursor(); }
};

// Always reads row 0; callers check that the result has rows first.
QString text(const DbZeilen &q, const char *column)
{
    return q.wert(0, QString::fromLatin1(column)).toString();
}
}

// --- OptionenRadioGroup ---

OptionenRadioGroup::OptionenRadioGroup(const QString &caption, const QStringList &items, int columns, QWidget *parent)
    : TRadioGroup(caption, items, columns, parent)
{
}

void OptionenRadioGroup::setItemIndex(int index)
{
    // Only the upper end is clamped. An index of 9 on four buttons selects the fourth, while a
    // negative index passes through unchanged.
    TRadioGroup::setItemIndex(qMin(index, count() - 1));
}

QStringList OptionenRadioGroup::items() const
{
    QStringList r;
    // Returns the captions as the buttons show them, in button order.
    for (int i = 0; i < count(); ++i)
        r << button(i)->text();
    return r;
}

// --- TFormOptionen ---

TFormOptionen::TFormOptionen(QWidget *owner)
    : VarnoFormular(owner)
{
    setObjectName(QStringLiteral("FormOptionen"));
    setWindowTitle(QStringLiteral("Optionen"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    resize(804, 517);
    setFont(FormTeile::Schrift(13));

    PCOptionen = new QTabWidget(this);
    PCOptionen->setObjectName(QStringLiteral("PCOptionen"));

    // Page "Varno-Einstellungen".
    TSVarno = new QWidget;
    TSVarno->setObjectName(QStringLiteral("TSVarno"));
    CBInternetUpdate = check("CBInternetUpdate", QStringLiteral("Internet-Updates Überprüfen"), TSVarno);
    EUpdateDatei = edit("EUpdateDatei", 400, TSVarno);
    EVersionDatei = edit("EVersionDatei", 400, TSVarno);
    // Stays hidden and disabled but still takes part: its stored state is read and saved, and when
    // checked it locks the mail fields in SetzeTestmailSchalter.
    CBMailBrakel = check("CBMailBrakel", QString(), TSVarno);
    CBMailBrakel->setVisible(false);
    CBMailBrakel->setEnabled(false);
    ESMTPServer = edit("ESMTPServer", 200, TSVarno);
    EPort = edit("EPort", 5, TSVarno);
    nurZiffern(EPort);
    // The button index is stored as MAILTLS. TLSFuerPort writes SmtpAccount values straight into
    // this index, so their numbering must follow these four buttons.
    RGTLS = new OptionenRadioGroup(QStringLiteral("Verschlüsselung"),
                                   {QStringLiteral("keine"), QStringLiteral("TLS"), QStringLiteral("SSL"),
                                    QStringLiteral("Automatisch")},
                                   4, TSVarno);
    RGTLS->setObjectName(QStringLiteral("RGTLS"));
    EBenutzer = edit("EBenutzer", 200, TSVarno);
    EKennwort = edit("EKennwort", 200, TSVarno);
    EKennwort->setEchoMode(QLineEdit::Password);
    SBAuge = new QToolButton(TSVarno);
    SBAuge->setObjectName(QStringLiteral("SBAuge"));
    SBAuge->setIcon(Icons::eye());
    SBAuge->setToolTip(QStringLiteral("Sichtbarkeit Ein-/Ausschalten"));
    BitBtnTestmail = new QPushButton(QStringLiteral("Test Mail"), TSVarno);
    BitBtnTestmail->setObjectName(QStringLiteral("BitBtnTestmail"));
    BitBtnTestmail->setToolTip(QStringLiteral("Test Mail-Verbindung"));
    BitBtnTestmail->setAutoDefault(false);
    {
        auto *g = new QGridLayout(TSVarno);
        g->addWidget(CBInternetUpdate, 0, 1, 1, 3);
        g->addWidget(label(QStringLiteral("UpdateDatei:"), TSVarno), 1, 0);
        g->addWidget(EUpdateDatei, 1, 1, 1, 3);
        g->addWidget(label(QStringLiteral("VersionsDatei:"), TSVarno), 2, 0);
        g->addWidget(EVersionDatei, 2, 1, 1, 3);
        g->addWidget(CBMailBrakel, 3, 1);
        g->addWidget(label(QStringLiteral("SMTP-Server:"), TSVarno), 4, 0);
        g->addWidget(ESMTPServer, 4, 1);
        g->addWidget(label(QStringLiteral("Port:"), TSVarno), 4, 2);
        g->addWidget(EPort, 4, 3);
        g->addWidget(RGTLS, 5, 1, 1, 3);
        g->addWidget(label(QStringLiteral("Benutzer:"), TSVarno), 6, 0);
        g->addWidget(EBenutzer, 6, 1, 1, 3);
        g->addWidget(label(QStringLiteral("Kennwort:"), TSVarno), 7, 0);
        auto *pw = new QHBoxLayout;
        pw->addWidget(EKennwort, 1);
        pw->addWidget(SBAuge);
        pw->addWidget(BitBtnTestmail);
        g->addLayout(pw, 7, 1, 1, 3);
        g->setRowStretch(8, 1);
        g->setColumnStretch(1, 3);
        g->setColumnStretch(3, 1);
    }
    PCOptionen->addTab(TSVarno, QStringLiteral("Varno-Einstellungen"));

    // Page "Sprache".
    TSSprache = new QWidget;
    TSSprache->setObjectName(QStringLiteral("TSSprache"));
    // The selected index is stored as SPRACHE, so reordering the six languages would change what
    // stored numbers mean.
    RGSprache = new OptionenRadioGroup(QStringLiteral("Übungstext"),
                                       {QStringLiteral("Deutsch"), QStringLiteral("Englisch"),
                                        QStringLiteral("Französisch"), QStringLiteral("Ungarisch"),
                                        QStringLiteral("Tschechisch"), QStringLiteral("Slovakisch")},
                                       1, TSSprache);
    RGSprache->setObjectName(QStringLiteral("RGSprache"));
    {
        auto *v = new QVBoxLayout(TSSprache);
        v->addWidget(RGSprache);
        v->addStretch(1);
    }
    PCOptionen->addTab(TSSprache, QStringLiteral("Sprache"));

    // Page "Meldung".
    TSMeldung = new QWidget;
    TSMeldung->setObjectName(QStringLiteral("TSMeldung"));
    EMeldepfad = edit("EMeldepfad", 50, TSMeldung);
    SBMeldePfad = new QToolButton(TSMeldung);
    SBMeldePfad->setObjectName(QStringLiteral("SBMeldePfad"));
    SBMeldePfad->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    MemoText = new QPlainTextEdit(TSMeldung);
    MemoText->setObjectName(QStringLiteral("MemoText"));
    RGIndirekt = new OptionenRadioGroup(QStringLiteral("Meldung Senden"), {QStringLiteral("Mail"), QStringLiteral("FTP")},
                                        1, TSMeldung);
    RGIndirekt->setObjectName(QStringLiteral("RGIndirekt"));
    EIndirektNummer = edit("EIndirektNummer", 5, TSMeldung);
    nurZiffern(EIndirektNummer);
    {
        auto *g = new QGridLayout(TSMeldung);
        g->addWidget(label(QStringLiteral("Pfad:"), TSMeldung), 0, 0);
        auto *pfad = new QHBoxLayout;
        pfad->addWidget(EMeldepfad, 1);
        pfad->addWidget(SBMeldePfad);
        g->addLayout(pfad, 0, 1, 1, 2);
        g->addWidget(label(QStringLiteral("Text:"), TSMeldung), 1, 0, Qt::AlignTop);
        g->addWidget(MemoText, 1, 1, 1, 2);
        g->addWidget(RGIndirekt, 2, 1);
        auto *nr = new QHBoxLayout;
        nr->addWidget(label(QStringLiteral("Dateinr.:"), TSMeldung));
        nr->addWidget(EIndirektNummer);
        nr->addStretch(1);
        g->addLayout(nr, 2, 2);
        g->setRowStretch(1, 1);
        g->setColumnStretch(2, 1);
    }
    PCOptionen->addTab(TSMeldung, QStringLiteral("Meldung"));

    // Page "Schnittstelle".
    TSImport = new QWidget;
    TSImport->setObjectName(QStringLiteral("TSImport"));
    CBAdressen = check("CBAdressen", QStringLiteral("Adressdaten Einlesen"), TSImport);
    CBWertungsbogen = check("CBWertungsbogen", QStringLiteral("Wertungsbogen Einlesen"), TSImport);
    CBAdressenSchreiben = check("CBAdressenSchreiben", QStringLiteral("Adressdaten Versenden"), TSImport);
    {
        auto *v = new QVBoxLayout(TSImport);
        v->addWidget(CBAdressen);
        v->addWidget(CBWertungsbogen);
        v->addWidget(CBAdressenSchreiben);
        v->addStretch(1);
    }
    PCOptionen->addTab(TSImport, QStringLiteral("Schnittstelle"));

    // The row puts all three buttons on the right and runs this dialog's Hilfe instead of the
    // manual.
    QHBoxLayout *knoepfe = FormTeile::KnopfZeile(this, BitBtnOK, QStringLiteral("BitBtnOK"), BitBtnAbbrechen, BitBtnHilfe,
                                                 QStringLiteral("OK"), FormTeile::Anordnung::Rechts,
                                                 [this] { Hilfe(); });
    // This dialog's cancel button has no access key.
    BitBtnAbbrechen->setText(QStringLiteral("Abbrechen"));
    BitBtnAbbrechen->setAutoDefault(false);
    BitBtnHilfe->setAutoDefault(false);
    auto *v = new QVBoxLayout(this);
    v->addWidget(PCOptionen, 1);
    v->addLayout(knoepfe);

    connect(BitBtnOK, &QPushButton::clicked, this, &TFormOptionen::BitBtnOKClick);
    connect(BitBtnTestmail, &QPushButton::clicked, this, &TFormOptionen::BitBtnTestmailClick);
    connect(SBAuge, &QToolButton::clicked, this, &TFormOptionen::SBAugeClick);
    connect(SBMeldePfad, &QToolButton::clicked, this, &TFormOptionen::SBMeldePfadClick);

    // The button state follows every key and mouse release in these fields;
    // any other change of their text (paste, drop) keeps it right as well.
    for (QObject *o : std::initializer_list<QObject *>{ESMTPServer, EBenutzer, EKennwort, EPort, CBMailBrakel})
        o->installEventFilter(this);
    // textChanged also fires on programmatic setText, so filling the fields in FormActivate
    // updates the button too.
    for (QLineEdit *e : {ESMTPServer, EBenutzer, EKennwort, EPort})
        connect(e, &QLineEdit::textChanged, this, &TFormOptionen::SetzeTestmailSchalter);
    connect(CBMailBrakel, &QCheckBox::toggled, this, &TFormOptionen::SetzeTestmailSchalter);
}

bool TFormOptionen::eventFilter(QObject *watched, QEvent *event)
{
    const bool key = event->type() == QEvent::KeyRelease;
    const bool mouse = event->type() == QEvent::MouseButtonRelease;
    // In EPort, any key or mouse release reruns the port-to-encryption choice. In the other
    // fields, a key release recomputes the button; a mouse release does so only in ESMTPServer and
    // the check box.
    if (key || mouse) {
        if (watched == EPort)
            EPortKeyUp();
        else if (key || watched == ESMTPServer || watched == CBMailBrakel)
            SetzeTestmailSchalter();
    }
    // The event is never consumed, so the watched widgets handle it normally.
    return QDialog::eventFilter(watched, event);
}

// For example, "465" gives Implicit and "587" gives StartTls, while "25" or a partly typed "46"
// keeps the current choice.
int TFormOptionen::TLSFuerPort(const QString &port, int current)
{
    if (port == QLatin1String("465"))
        return SmtpAccount::Implicit;
    if (port == QLatin1String("587"))
        return SmtpAccount::StartTls;
    return current;
}

bool TFormOptionen::TestmailMoeglich(const QString &server, const QString &benutzer, const QString &kennwort,
                                     const QString &port)
{
    // Whitespace-only values count as empty; beyond being present, the port is not checked here.
    return !server.trimmed().isEmpty() && !benutzer.trimmed().isEmpty() && !kennwort.trimmed().isEmpty()
           && !port.trimmed().isEmpty();
}

QStringList TFormOptionen::MemoZeilen(const QString &text)
{
    if (text.isEmpty())
        return {};
    // Example: "a\r\nb\r\n" becomes "a\nb\n" and splits into a, b and an empty last part, which is
    // dropped, leaving two lines. A lone "\n" gives two empty parts and keeps one.
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList zeilen = t.split(QLatin1Char('\n'));
    // A closing line break starts no further line.
    if (zeilen.size() > 1 && zeilen.last().isEmpty())
        zeilen.removeLast();
    return zeilen;
}

void TFormOptionen::SetzeTestmailSchalter()
{
    // With the relay option checked, the own server fields are locked and the test is always
    // possible, because the relay account uses none of them.
    if (CBMailBrakel->isChecked()) {
        ESMTPServer->setEnabled(false);
        EBenutzer->setEnabled(false);
        EKennwort->setEnabled(false);
        BitBtnTestmail->setEnabled(true);
        return;
    }
    ESMTPServer->setEnabled(true);
    EBenutzer->setEnabled(true);
    EKennwort->setEnabled(true);
    BitBtnTestmail->setEnabled(TestmailMoeglich(ESMTPServer->text(), EBenutzer->text(), EKennwort->text(), EPort->text()));
}

// Runs on each activation. The password is hidden again and the first page shown, then every field
// is read afresh, so edits from a cancelled visit are lost.
void TFormOptionen::FormActivate()
{
    EKennwort->setEchoMode(QLineEdit::Password);
    PCOptionen->setCurrentWidget(TSVarno);

    QSqlDatabase db = DMVarnoIB->IBDBVarno();
    const DbErgebnis<QStringList> zeilen = Kerndaten::Meldetext(db);
    // A failed read of the report text clears the memo rather than keeping earlier contents.
    MemoText->setPlainText(zeilen ? zeilen.wert().join(QLatin1Char('\n')) : QString());

    const DbErgebnis<DbZeilen> optionen = Kerndaten::Optionen(db);
    // Without an options row the id is cleared, so Speichern passes an empty id. The radio groups
    // are reset, but the other fields keep what they showed.
    if (!optionen || optionen.wert().isEmpty()) {
        m_optionenId = QVariant();
        RGTLS->setItemIndex(0);
        RGIndirekt->setItemIndex(0);
        RGSprache->setItemIndex(0);
        SetzeTestmailSchalter();
        return;
    }
    const DbZeilen &q = optionen.wert();
    m_optionenId = q.wert(0, QStringLiteral("OPTIONEN_ID"));
    setzeText(EUpdateDatei, text(q, "UPDATEDATEI"));
    setzeText(EVersionDatei, text(q, "VERSIONDATEI"));
    // Numbers from the database go through trimmed().toInt(); text that is not a number gives 0,
    // the first button.
    RGSprache->setItemIndex(text(q, "SPRACHE").trimmed().toInt());
    setzeText(EMeldepfad, text(q, "MELDEPFAD"));
    // MAILBRAKEL counts as set only when it is exactly "1". The other flags count as set for
    // anything but "0", so an empty value checks them.
    CBMailBrakel->setChecked(text(q, "MAILBRAKEL") == QLatin1String("1"));
    CBAdressen->setChecked(text(q, "EINLESENADRESSDATEN") != QLatin1String("0"));
    CBWertungsbogen->setChecked(text(q, "EINLESENWERTUNGSBOGEN") != QLatin1String("0"));
    CBAdressenSchreiben->setChecked(text(q, "SCHREIBENADRESSDATEN") != QLatin1String("0"));
    CBInternetUpdate->setChecked(text(q, "UPDATEINFO") != QLatin1String("0"));
    RGTLS->setItemIndex(text(q, "MAILTLS").trimmed().toInt());
    RGIndirekt->setItemIndex(text(q, "INDIREKTSENDEN").trimmed().toInt());
    setzeText(EIndirektNummer, text(q, "INDIREKTNUMMER"));
    setzeText(ESMTPServer, text(q, "MAILSERVER"));
    setzeText(EPort, text(q, "MAILPORT"));
    setzeText(EBenutzer, text(q, "MAILUSER"));
    // Each installation keeps its own sealed copy. A password sealed by
    // another installation that this one never had is kept as stored unless
    // a new one is typed; the hint says it must be typed here once.
    const QString gespeichert = text(q, "MAILPASSWORD");
    bool offen = true;
    // offen reports whether the stored value could be opened on this installation. When it cannot,
    // the stored text is kept in m_fremdesKennwort for Speichern.
    const QString kennwort = SecretBox::mailPassword(gespeichert, &offen);
    m_fremdesKennwort = offen ? QString() : gespeichert;
    EKennwort->setPlaceholderText(offen ? QString() : QStringLiteral("auf diesem PC noch nicht eingegeben"));
    setzeText(EKennwort, kennwort);
    SetzeTestmailSchalter();
}

void TFormOptionen::EPortKeyUp()
{
    RGTLS->setItemIndex(TLSFuerPort(EPort->text(), RGTLS->itemIndex()));
    SetzeTestmailSchalter();
}

void TFormOptionen::SBAugeClick()
{
    // Toggles only the echo mode; FormActivate hides the password again on the next activation.
    EKennwort->setEchoMode(EKennwort->echoMode() == QLineEdit::Password ? QLineEdit::Normal : QLineEdit::Password);
}

void TFormOptionen::SBMeldePfadClick()
{
    const QString ordner = Dateiwahl::ordner(this, Einstellungen::Wahl::Meldepfad, QStringLiteral("Exportpfad Auswählen"),
                                             EMeldepfad->text());
    // A cancelled folder choice returns empty and leaves the path as it was.
    if (!ordner.isEmpty())
        setzeText(EMeldepfad, ordner);
}

void TFormOptionen::BitBtnTestmailClick()
{
    // The connection check runs first, so a missing connection gets its own message instead of a
    // login failure.
    if (!DMVarnoIB->InternetOK(Endpoints::echoHost())) {
        TFormFehler::Zeige(this, QStringLiteral("Internet - Meldung"), QStringLiteral("Keine Internetverbindung vorhanden!!!"));
        return;
    }
    SmtpAccount konto;
    if (CBMailBrakel->isChecked()) {
        konto = SmtpAccount::relay();
    } else {
        konto.host = ESMTPServer->text();
        konto.port = EPort->text().toInt();
        // No selection (-1) counts as Plain; otherwise the button index is taken as the
        // SmtpAccount mode.
        konto.tls = RGTLS->itemIndex() < 0 ? SmtpAccount::Plain : RGTLS->itemIndex();
        konto.user = EBenutzer->text();
        konto.password = EKennwort->text();
    }
    SmtpClient client(konto);
    SmtpClient::Result r;
    {
        WarteCursor warten;
        // The call waits until the login attempt ends. The wait cursor is restored when the block
        // ends, before any message is shown.
        r = client.testLoginWaiting();
    }
    if (r == SmtpClient::Result::Ok)
        TFormFehler::Zeige(this, kMeldung, QStringLiteral("Test Mail-Verbindung OK!!!"), Qt::black, true);
    else
        TFormFehler::Zeige(this, kMeldung, client.failureText(QStringLiteral("Test Mail-Verbindung NICHT OK!!!")));
}

bool TFormOptionen::Speichern(QString *fehler)
{
    // behalten means a password from another installation was kept and the field was left empty,
    // so the stored sealed text is written back unchanged.
    const bool behalten = !m_fremdesKennwort.isEmpty() && EKennwort->text().isEmpty();
    const QString kennwort = behalten ? m_fremdesKennwort : SecretBox::seal(EKennwort->text());
    // A typed password must both seal and be stored by setMailPassword; if either fails, nothing
    // is written to the database.
    if (!EKennwort->text().isEmpty() && (kennwort.isEmpty() || !SecretBox::setMailPassword(EKennwort->text()))) {
        *fehler = QStringLiteral("Das Kennwort kann nicht verschlüsselt werden.");
        return false;
    }
    // An empty field without a foreign password also clears this installation's stored copy.
    if (EKennwort->text().isEmpty() && !behalten)
        SecretBox::setMailPassword(QString());
    // Check boxes are stored as "1" or "0", and radio groups by their index as text.
    auto janein = [](QCheckBox *c) { return c->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); };
    Kerndaten::OptionenWerte werte;
    werte.mailserver = ESMTPServer->text();
    werte.mailport = EPort->text();
    werte.mailuser = EBenutzer->text();
    werte.mailpassword = kennwort;
    werte.updatedatei = EUpdateDatei->text();
    werte.versiondatei = EVersionDatei->text();
    werte.meldepfad = EMeldepfad->text();
    werte.sprache = QString::number(RGSprache->itemIndex());
    werte.mailbrakel = janein(CBMailBrakel);
    werte.einlesenadressdaten = janein(CBAdressen);
    werte.einlesenwertungsbogen = janein(CBWertungsbogen);
    werte.schreibenadressdaten = janein(CBAdressenSchreiben);
    werte.updateinfo = janein(CBInternetUpdate);
    werte.mailtls = QString::number(RGTLS->itemIndex());
    werte.indirektsenden = QString::number(RGIndirekt->itemIndex());
    werte.indirektnummer = EIndirektNummer->text();
    // Text and options commit together: a failure keeps the old ones.
    const DbFehler e = Kerndaten::SpeichereOptionen(DMVarnoIB->IBDBVarno(), MemoZeilen(MemoText->toPlainText()), werte,
                                                    m_optionenId);
    if (e.vorhanden()) {
        *fehler = e.text();
        return false;
    }
    return true;
}

void TFormOptionen::BitBtnOKClick()
{
    QString fehler;
    if (!Speichern(&fehler)) {
        // Nothing was saved; the edits stay in the dialog for another try.
        TFormFehler::Zeige(this, QStringLiteral("Optionen - Meldung"),
                           QStringLiteral("Optionen wurden NICHT gespeichert!!!\n") + fehler);
        return;
    }
    // mrOk comes only after a successful save, so the caller can tell a saved dialog from a
    // cancelled one.
    done(mrOk);
}
