/*
 * Provides the mail dialog for sending an entry. MailSendenBasis builds the recipient, sender,
 * subject and text rows and runs the send, while TFormSenden adds the PDF and entry-file rows and
 * fills the hooks. On activation the base loads addresses, options, the sender and the default
 * text. The Send button walks a fixed chain: mail options complete, a recipient chosen,
 * PruefeDateien, a sender present, a test login, NachTestLogin, then the send with Anhaenge as
 * attachments and a log row from ProtokollZeile. A failed step shows a message and leaves the
 * dialog open; only a sent mail with its log row written closes it with mrOk.
 */
#include "vnsenden.h"

#include "meldungsdaten.h"

#include "core/varnodatmodib.h"
#include "core/vnfehler.h"
#include "core/vnformteile.h"
#include "platform/lookupcombo.h"
#include "platform/modalresult.h"
#include "platform/seams.h"
#include "platform/smtpclient.h"
#include "platform/limitedit.h"
#include "platform/dateiwahl.h"

#include <QApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Title of the dialog's own warnings shown through Meldung; kErgebnis titles the outcome of a
// send.
const QString kMailSenden = QStringLiteral("Mail-Senden   ---   Meldung");
const QString kErgebnis = QStringLiteral("Mail Senden   ---   Meldung");
// A password sealed on another PC cannot be opened here.
const QString kKennwortFehlt =
    QStringLiteral("Das Mail-Kennwort ist auf diesem PC noch nicht eingegeben; geben Sie es in den Optionen ein.");

// The hourglass while the mail server is asked; back to normal on every way out.
class Sanduhr
{
public:
    Sanduhr() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Sanduhr() { ende(); }
    // m_aktiv lets ende() restore the cursor before a message box and keeps the destructor from
    // popping the override stack a second time.
    void ende()
    {
        if (m_aktiv)
            QApplication::restoreOverrideCursor();
        m_aktiv = false;
    }

private:
    bool m_aktiv = true;
};

QLabel *neuesLabel(QWidget *parent, const char *name, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

QLineEdit *neuesFeld(QWidget *parent, const char *name)
{
    // Fields are LimitEdit, so callers may cast back to set a length limit, as the constructor
    // does.
    auto *e = new LimitEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

QToolButton *neuerSpeedButton(QWidget *parent, const char *name)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QStringLiteral("…"));
    return b;
}

}

// --- MailSendenBasis ---

MailSendenBasis::MailSendenBasis(QWidget *owner)
    : VarnoFormular(owner)
    , IBQMailAdresse(new VarnoListe(this))
    , IBQOptionen(new VarnoListe(this))
    , IBQAbsender(new VarnoListe(this))
    , IBQMeldeText(new VarnoListe(this))
{
    // Only a title bar, system menu and close button are shown; there is no minimize or maximize.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    LEmpfaenger = neuesLabel(this, "LEmpfaenger", QStringLiteral("Empfänger:"));
    DBLookupComboBoxMailAdresse = new LookupCombo(this);
    DBLookupComboBoxMailAdresse->setObjectName(QStringLiteral("DBLookupComboBoxMailAdresse"));
    QPalette p = DBLookupComboBoxMailAdresse->palette();
    p.setColor(QPalette::Base, QColor(0x00, 0x80, 0x80));
    p.setColor(QPalette::Button, QColor(0x00, 0x80, 0x80));
    DBLookupComboBoxMailAdresse->setPalette(p);
    // The filter catches Delete on this combo; see eventFilter.
    DBLookupComboBoxMailAdresse->installEventFilter(this);
    LEmpfaenger->setBuddy(DBLookupComboBoxMailAdresse);

    LAbsender = neuesLabel(this, "LAbsender", QStringLiteral("Absender:"));
    EAbsender = neuesFeld(this, "EAbsender");
    EAbsender->setReadOnly(true);
    EAbsender->setFocusPolicy(Qt::NoFocus);
    static_cast<LimitEdit *>(EAbsender)->setLimit(200);
    LBetreff = neuesLabel(this, "LBetreff", QStringLiteral("Betreff:"));
    EBetreff = neuesFeld(this, "EBetreff");
    static_cast<LimitEdit *>(EBetreff)->setLimit(200);
    LBetreff->setBuddy(EBetreff);
    LText = neuesLabel(this, "LText", QStringLiteral("Text:"));
    MemoText = new QPlainTextEdit(this);
    MemoText->setObjectName(QStringLiteral("MemoText"));
    LText->setBuddy(MemoText);
    SBMeldung = neuerSpeedButton(this, "SBMeldung");

    QHBoxLayout *knoepfe = FormTeile::KnopfZeile(this, BitBtnOK, QStringLiteral("BitBtnOK"), BitBtnAbbrechen, BitBtnHilfe,
                                                 QStringLiteral("&Senden"), FormTeile::Anordnung::Rechts,
                                                 [this] { Hilfe(); });
    // With autoDefault off, none of the three becomes the dialog's default merely by taking focus.
    for (QPushButton *b : {BitBtnOK, BitBtnAbbrechen, BitBtnHilfe})
        b->setAutoDefault(false);

    m_raster = new QGridLayout;
    m_raster->addWidget(LEmpfaenger, 0, 0);
    m_raster->addWidget(DBLookupComboBoxMailAdresse, 0, 1);
    m_raster->addWidget(LAbsender, 1, 0);
    m_raster->addWidget(EAbsender, 1, 1);
    m_raster->addWidget(LBetreff, 2, 0);
    m_raster->addWidget(EBetreff, 2, 1);
    m_raster->addWidget(LText, 3, 0, Qt::AlignTop);
    m_raster->addWidget(MemoText, 3, 1);
    m_raster->setRowStretch(3, 1);
    // m_zeile is the next free grid row. Rows added through FuegeDateiZeileHinzu and
    // FuegeZeileHinzu go below the text, starting at row 4.
    m_zeile = 4;

    auto *haupt = new QVBoxLayout(this);
    haupt->addLayout(m_raster, 1);
    haupt->addLayout(knoepfe);
    resize(560, 420);

    connect(BitBtnOK, &QPushButton::clicked, this, &MailSendenBasis::BitBtnOKClick);
}

void MailSendenBasis::FuegeDateiZeileHinzu(QLabel *label, QLineEdit *edit, QToolButton *button)
{
    label->setBuddy(edit);
    auto *zeile = new QHBoxLayout;
    zeile->addWidget(edit, 1);
    zeile->addWidget(button);
    m_raster->addWidget(label, m_zeile, 0);
    m_raster->addLayout(zeile, m_zeile, 1);
    ++m_zeile;
}

void MailSendenBasis::FuegeZeileHinzu(QWidget *w)
{
    // Such rows use only the field column; column 0 stays empty.
    m_raster->addWidget(w, m_zeile, 1);
    ++m_zeile;
}

bool MailSendenBasis::eventFilter(QObject *watched, QEvent *event)
{
    // Delete clears the recipient (index -1) and is swallowed, so a later Send refuses for lack of
    // a recipient.
    if (watched == DBLookupComboBoxMailAdresse && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        DBLookupComboBoxMailAdresse->setCurrentIndex(-1);
        return true;
    }
    // Only line edits registered by OeffneBeiDoppelklick react; a double-click on one opens its
    // file and is not passed on.
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (QLineEdit *e : std::as_const(m_doppelklick))
            if (watched == e) {
                OeffneDatei(e);
                return true;
            }
    }
    return QDialog::eventFilter(watched, event);
}

void MailSendenBasis::FormActivate()
{
    const QSqlDatabase db = DMVarnoIB->IBDBVarno();
    // The combo is cleared before the list reloads, so no index from the previous list survives;
    // the first address is then picked when any exists.
    DBLookupComboBoxMailAdresse->setCurrentIndex(-1);
    Meldungsdaten::OeffneMailAdressen(IBQMailAdresse, db);
    // The lookup keeps PERSON_ID as key and shows EMAIL; BitBtnOKClick reads the address by row,
    // not by key.
    DBLookupComboBoxMailAdresse->setLookup(IBQMailAdresse, IBQMailAdresse->spalte(QStringLiteral("PERSON_ID")),
                                           IBQMailAdresse->spalte(QStringLiteral("EMAIL")));
    if (IBQMailAdresse->rowCount() > 0)
        DBLookupComboBoxMailAdresse->setCurrentIndex(0);

    Meldungsdaten::OeffneOptionen(IBQOptionen, db);
    Meldungsdaten::OeffneAbsender(IBQAbsender, db);
    // Only the first sender row is used.
    EAbsender->setText(IBQAbsender->wert(0, QStringLiteral("EMAIL")).toString());

    Meldungsdaten::OeffneMeldeText(IBQMeldeText, db);
    MemoText->clear();
    QStringList zeilen;
    // Each TEXT row becomes one line of the default text, in the list's order.
    for (int r = 0; r < IBQMeldeText->rowCount(); ++r)
        zeilen << IBQMeldeText->wert(r, QStringLiteral("TEXT")).toString();
    MemoText->setPlainText(zeilen.join(QLatin1Char('\n')));
}

QString MailSendenBasis::Option(const QString &spalte) const
{
    // Options live in the first row; each call reads the named column as text.
    return IBQOptionen->wert(0, spalte).toString();
}

void MailSendenBasis::Meldung(QWidget *owner, const QString &text, const QColor &farbe)
{
    TFormFehler::Zeige(owner, kMailSenden, text, farbe);
}

void MailSendenBasis::WaehleDatei(QLineEdit *edit, const QString &filter)
{
    // The picker starts in the folder of the current path, or with no start folder when the field
    // is blank. A cancelled pick returns empty and leaves the field as it was.
    const QString start = edit->text().trimmed().isEmpty() ? QString() : QFileInfo(edit->text().trimmed()).absolutePath();
    const QString datei = Dateiwahl::oeffnen(this, Einstellungen::Wahl::MailAnhang, QString(), start, filter, QString(),
                                             Dateiwahl::Endung::Ergaenzen);
    if (!datei.isEmpty())
        edit->setText(datei);
}

void MailSendenBasis::OeffneDatei(QLineEdit *edit)
{
    // Only an existing regular file is handed to DMVarnoIB->Hilfe; a blank or wrong path does
    // nothing.
    if (QFileInfo(edit->text()).isFile())
        DMVarnoIB->Hilfe(edit->text());
}

void MailSendenBasis::OeffneBeiDoppelklick(QLineEdit *edit)
{
    m_doppelklick.append(edit);
    edit->installEventFilter(this);
}

void MailSendenBasis::BitBtnOKClick()
{
    // The result is reset so that a refused send leaves the dialog open with no result.
    setResult(mrNone);

    const QString server = Option(QStringLiteral("MAILSERVER"));
    const QString port = Option(QStringLiteral("MAILPORT"));
    const QString user = Option(QStringLiteral("MAILUSER"));
    const QString kennwort = Option(QStringLiteral("MAILPASSWORD"));
    // All four must be non-blank after trimming; for example, a port made only of spaces fails
    // here.
    for (const QString &wert : {server, port, user, kennwort}) {
        if (wert.trimmed().isEmpty()) {
            Meldung(this, QStringLiteral("Mail-Einstellungen in den Optionen sind NICHT komplett!"), Qt::black);
            return;
        }
    }

    // row() is the selected row of IBQMailAdresse; it is reused below to read the recipient's
    // address.
    const int empfaengerZeile = DBLookupComboBoxMailAdresse->row();
    if (empfaengerZeile < 0 || DBLookupComboBoxMailAdresse->keyValue().isEmpty()) {
        Meldung(this, QStringLiteral("Es muss eine e-mail Adresse\n\rausgewählt sein!"), Qt::red);
        return;
    }

    // Subclass hook; it shows its own message when it refuses.
    if (!PruefeDateien())
        return;

    const QString absender =
        IBQAbsender->rowCount() > 0 ? IBQAbsender->wert(0, QStringLiteral("EMAIL")).toString().trimmed() : QString();
    if (absender.isEmpty()) {
        Meldung(this, QStringLiteral("Keine Absender-Daten vorhanden!"), Qt::red);
        return;
    }

    bool kennwortOk = true;
    // fromOptions clears kennwortOk when the stored password cannot be opened on this PC.
    const SmtpAccount konto =
        SmtpAccount::fromOptions(server, port, user, kennwort, Option(QStringLiteral("MAILTLS")),
                                 Option(QStringLiteral("MAILBRAKEL")), &kennwortOk);

    {
        Sanduhr sanduhr;
        SmtpClient test(konto);
        // A stored password that cannot be opened would only be refused by the server.
        const bool ok = kennwortOk && test.testLogin() == SmtpClient::Result::Ok;
        // The cursor is restored before any message box; the destructor then does nothing.
        sanduhr.ende();
        if (!ok) {
            const QString kopf = QStringLiteral("Mail-Verbindung NICHT OK!!!");
            const QString text = kennwortOk ? test.failureText(kopf) : SmtpClient::failureText(kopf, kKennwortFehlt);
            // The log gets the text after its first line, that is, without the heading kopf.
            SchreibeLog(QStringLiteral("Test Mail: ") + text.section(QLatin1Char('\n'), 1));
            TFormFehler::Zeige(this, QStringLiteral("Test Mail - Meldung"), text);
            return;
        }
    }

    // Second subclass hook, run only after a working login.
    if (!NachTestLogin())
        return;

    Sanduhr sanduhr;
    const QString empfaenger = IBQMailAdresse->wert(empfaengerZeile, QStringLiteral("EMAIL")).toString().trimmed();
    SmtpMessage m;
    m.from = absender;
    m.to = {empfaenger};
    m.subject = EBetreff->text();
    // The memo is split at newlines, giving one body line each.
    m.bodyLines = MemoText->toPlainText().split(QLatin1Char('\n'));
    m.attachments = Anhaenge();
    SmtpClient client(konto);
    const bool angenommen = client.send(m) == SmtpClient::Result::Ok;
    if (!angenommen)
        SchreibeLog(QStringLiteral("Mail Senden: ") + client.errorText());
    // The log row is written only when the server accepted the mail, and a mail accepted but not
    // logged still counts as not sent.
    const bool gesendet = angenommen && SchreibeProtokoll(absender, empfaenger);
    sanduhr.ende();
    if (gesendet) {
        TFormFehler::Zeige(this, kErgebnis, QStringLiteral("e-mail wurde gesendet!!!"), Qt::black, true);
        // The dialog closes with mrOk only after the user has seen the success message.
        done(mrOk);
    } else {
        const QString kopf = QStringLiteral("e-mail wurde NICHT gesendet, wahrscheinlich ist die Absenderadresse "
                                            "ungleich Mail-Einstellungen!!!");
        // The server's refusal is told below; a log row that failed is in the log file.
        TFormFehler::Zeige(this, kErgebnis, angenommen ? kopf : client.failureText(kopf));
    }
}

bool MailSendenBasis::SchreibeProtokoll(const QString &absender, const QString &empfaenger)
{
    // The subclass supplies the competition details and file names; the send time comes from
    // Seams::get().now().
    const Protokoll p = ProtokollZeile();
    const DbFehler e = Meldungsdaten::SchreibeGesendet(
        DMVarnoIB->IBDBVarno(), {absender, empfaenger, EBetreff->text(), p.Wettbewerb, p.DatumOrt, p.Veranstalter,
                                 p.DateinamePdf, p.DateinameMe5, Seams::get().now()});
    // A database error is logged and turns the result false.
    if (e.vorhanden())
        SchreibeLog(QStringLiteral("Meldungen: ") + e.text());
    return !e.vorhanden();
}

// --- TFormSenden ---

TFormSenden::TFormSenden(QWidget *owner)
    : MailSendenBasis(owner)
{
    setObjectName(QStringLiteral("FormSenden"));
    setWindowTitle(QStringLiteral("Meldung Senden"));

    LMeldung = neuesLabel(this, "LMeldung", QStringLiteral("Meldung:"));
    EMeldedateipdf = neuesFeld(this, "EMeldedateipdf");
    LMeldedatei = neuesLabel(this, "LMeldedatei", QStringLiteral("Varno-Meldedatei:"));
    EMeldedateime5 = neuesFeld(this, "EMeldedateime5");
    SBMeldeDatei = neuerSpeedButton(this, "SBMeldeDatei");
    // The PDF row reuses the base's SBMeldung button, and only the PDF field opens its file on
    // double-click.
    FuegeDateiZeileHinzu(LMeldung, EMeldedateipdf, SBMeldung);
    FuegeDateiZeileHinzu(LMeldedatei, EMeldedateime5, SBMeldeDatei);
    OeffneBeiDoppelklick(EMeldedateipdf);

    PBar = new QProgressBar(this);
    PBar->setObjectName(QStringLiteral("PBar"));
    // The progress bar takes the row after both file rows and starts hidden through FormCreate.
    FuegeZeileHinzu(PBar);

    connect(SBMeldung, &QToolButton::clicked, this, &TFormSenden::SBMeldungClick);
    connect(SBMeldeDatei, &QToolButton::clicked, this, &TFormSenden::SBMeldeDateiClick);
    FormCreate();
}

void TFormSenden::FormCreate()
{
    PBar->hide();
}

void TFormSenden::SBMeldungClick()
{
    WaehleDatei(EMeldedateipdf, QStringLiteral("PDF-Dateien(*.pdf)"));
}

void TFormSenden::SBMeldeDateiClick()
{
    WaehleDatei(EMeldedateime5, QStringLiteral("Varno-Meldedateien(*.me5)"));
}

bool TFormSenden::PruefeDateien()
{
    const QString pdf = EMeldedateipdf->text().trimmed();
    // A blank field passes, and only a named file must exist. For example, a blank PDF field with
    // a missing "a.me5" fails on the second check.
    if (!pdf.isEmpty() && !QFileInfo(pdf).isFile()) {
        Meldung(this, QStringLiteral("PDF-Datei existiert nicht!"), Qt::red);
        return false;
    }
    const QString me5 = EMeldedateime5->text().trimmed();
    if (!me5.isEmpty() && !QFileInfo(me5).isFile()) {
        Meldung(this, QStringLiteral("Varno-Meldedatei existiert nicht!"), Qt::red);
        return false;
    }
    return true;
}

bool TFormSenden::NachTestLogin()
{
    // Indirect sending, option value "1", is refused outright.
    if (Option(QStringLiteral("INDIREKTSENDEN")) == QLatin1String("1")) {
        Meldung(this, QStringLiteral("Die Funktion Indirektes Melden steht zur Zeit nicht zur Verfügung!"), Qt::black);
        return false;
    }
    const QString me5 = EMeldedateime5->text().trimmed();
    // A blank field gives -1, which never exceeds the limit.
    const qint64 groesse = me5.isEmpty() ? -1 : QFileInfo(me5).size();
    // Only sizes strictly above GroesstesMeldedatei are refused.
    if (groesse > GroesstesMeldedatei) {
        TFormFehler::Zeige(this, QStringLiteral("Mail Senden - Meldung"),
                           QStringLiteral("Meldedatei ist zu groß,\r\nverwenden Sie Senden per FTP!!!"));
        return false;
    }
    return true;
}

QStringList TFormSenden::Anhaenge() const
{
    // The PDF comes first, then the entry file. Blank fields add nothing, so the mail can go out
    // with no attachment.
    QStringList a;
    if (!EMeldedateipdf->text().trimmed().isEmpty())
        a << EMeldedateipdf->text().trimmed();
    if (!EMeldedateime5->text().trimmed().isEmpty())
        a << EMeldedateime5->text().trimmed();
    return a;
}

MailSendenBasis::Protokoll TFormSenden::ProtokollZeile() const
{
    // File names go into the log row untrimmed, as typed, unlike the attachments.
    return {Wettbewerb, DatumOrt, Veranstalter, EMeldedateipdf->text(), EMeldedateime5->text()};
}
