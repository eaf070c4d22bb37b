/*
 * Checks and runs program updates. VarnoUpdateOK works through the update folder in order: it
 * finds the package, clears left-overs, checks the signature, checks the archive, unpacks it and
 * looks for the update program. Each failed step shows a message and returns false.
 * StarteVarnoUpdate launches that program and ends this one, and UebergibAnVarnoUpdate runs both
 * steps for the local TFormUpdate dialog. PruefeUpdate reads the version file's address from the
 * database, fetches the announced version through TFormInternetUpdate, works out how urgent the
 * update is from the level and the stored minimum, and offers the internet update. It ends the
 * program when a mandatory update is refused.
 */
#include "vnupdate.h"
#include "core/kerndaten.h"

#include "platform/seams.h"
#include "updatepaket.h"
#include "varnodatmodib.h"
#include "vnfehler.h"
#include "vnformteile.h"
#include "vninternetupdate.h"
#include "vnloeschabfrage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace {
// These names are looked up in the update folder with FindeDatei.
const char *const kPaket = "varno.zip";
const char *const kSignatur = "varno.zip.minisig";
const char *const kProgramm = "varnoupdate";

// The hourglass for the length of a block.
struct Sanduhr
{
    Sanduhr() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Sanduhr() { QApplication::restoreOverrideCursor(); }
};

// Checking and unpacking a large package takes a while: a progress dialog
// shows it, and the windows keep being painted in between.
class Arbeitsanzeige
{
public:
    Arbeitsanzeige()
    {
        m_dialog.setObjectName(QStringLiteral("PDUpdate"));
        m_dialog.setWindowTitle(QStringLiteral("Varno-Update"));
        // There is no cancel button, so checking or unpacking cannot be stopped. Application
        // modality and a minimum duration of 0 make the dialog appear at once and block other
        // windows.
        m_dialog.setCancelButton(nullptr);
        m_dialog.setWindowModality(Qt::ApplicationModal);
        m_dialog.setMinimumDuration(0);
        // Progress is counted in thousandths.
        m_dialog.setRange(0, 1000);
        m_uhr.start();
    }
    void text(const QString &t)
    {
        m_dialog.setLabelText(t);
        // Each new step starts the bar again at 0.
        m_dialog.setValue(0);
        m_dialog.show();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    UpdatePaket::Fortschritt fortschritt()
    {
        return [this](qint64 erledigt, qint64 gesamt) {
            // The callback may fire for every block, but it acts at most once every 50 ms.
            if (m_uhr.elapsed() < 50)
                return;
            m_uhr.restart();
            if (gesamt > 0)
                m_dialog.setValue(int(qMin<qint64>(1000, erledigt * 1000 / gesamt)));
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        };
    }

private:
    QProgressDialog m_dialog;
    QElapsedTimer m_uhr;
};
}

QString UpdateOrdner()
{
    // The folder name is appended directly, so g_Ordner must already end with a separator.
    return g_Ordner + QStringLiteral("update/");
}

bool VarnoUpdateOK()
{
    const QString ordner = UpdateOrdner();
    const QString paket = UpdatePaket::FindeDatei(ordner, QString::fromLatin1(kPaket));
    if (paket.isEmpty()) {
        TFormFehler::Zeige(nullptr, QStringLiteral("Varno-Update Meldung"),
                           ordner + QStringLiteral("varno.zip NICHT gefunden !!!"));
        SchreibeLog(QStringLiteral("Keine varno.zip vorhanden"));
        return false;
    }

    // Left-overs of an earlier update go; the package and its signature stay.
    UpdatePaket::LeereOrdner(ordner, {QString::fromLatin1(kPaket), QString::fromLatin1(kSignatur)});

    // The package is code that will run: only a package signed with the
    // maker's key is unpacked.
    QString grund;
    // One progress dialog serves both the signature check and the unpacking.
    auto anzeige = std::make_unique<Arbeitsanzeige>();
    const QString signatur = UpdatePaket::FindeDatei(ordner, QString::fromLatin1(kSignatur));
    if (signatur.isEmpty()) {
        grund = QStringLiteral("Die Update-Datei ist nicht signiert.");
    } else {
        anzeige->text(QStringLiteral("Die Update-Datei wird geprüft …"));
        UpdatePaket::PruefeSignatur(paket, signatur, UpdatePaket::UpdateSchluessel(), &grund, anzeige->fortschritt());
    }
    // The progress dialog is destroyed before any message box, so the message is not hidden behind
    // a modal dialog.
    if (!grund.isEmpty())
        anzeige.reset();
    if (!grund.isEmpty()) {
        TFormFehler::Zeige(nullptr, QStringLiteral("Update - Meldung"),
                           grund + QStringLiteral("\nDas Update wird NICHT ausgeführt !!!"));
        SchreibeLog(QStringLiteral("Update abgewiesen: ") + grund);
        return false;
    }

    // The archive is checked only after the signature has been accepted.
    if (!UpdatePaket::IstZip(paket)) {
        anzeige.reset();
        TFormFehler::Zeige(nullptr, QStringLiteral("Update - Meldung"), QStringLiteral("Update-Datei ist defekt !!!"));
        return false;
    }

    UpdatePaket::Entpacken ergebnis;
    {
        Sanduhr sanduhr;
        anzeige->text(QStringLiteral("Die Update-Datei wird entpackt …"));
        ergebnis = UpdatePaket::EntpackeZip(paket, ordner, &grund, anzeige->fortschritt());
    }
    // The progress dialog is closed before any result message.
    anzeige.reset();
    switch (ergebnis) {
    case UpdatePaket::Entpacken::Ok:
        break;
    // A damaged archive is reported without a log entry. The other failures below are logged with
    // their reason.
    case UpdatePaket::Entpacken::Defekt:
        TFormFehler::Zeige(nullptr, QStringLiteral("Update - Meldung"), QStringLiteral("Update-Datei ist defekt !!!"));
        return false;
    case UpdatePaket::Entpacken::UnsichererName:
        TFormFehler::Zeige(nullptr, QStringLiteral("Update - Meldung"),
                           grund + QStringLiteral("\nDas Update wird NICHT ausgeführt !!!"));
        SchreibeLog(QStringLiteral("Update abgewiesen: ") + grund);
        return false;
    case UpdatePaket::Entpacken::Schreibfehler:
        TFormFehler::Zeige(nullptr, QStringLiteral("Update - Meldung"), grund);
        SchreibeLog(QStringLiteral("Update NICHT entpackt: ") + grund);
        return false;
    case UpdatePaket::Entpacken::ZuGross:
        TFormFehler::Zeige(nullptr, QStringLiteral("Update - Meldung"),
                           grund + QStringLiteral("\nDas Update wird NICHT ausgeführt !!!"));
        SchreibeLog(QStringLiteral("Update abgewiesen: ") + grund);
        return false;
    }

    // Unpacking counts as a success only when the update program is in the folder afterwards.
    if (!UpdatePaket::FindeDatei(ordner, QString::fromLatin1(kProgramm)).isEmpty())
        return true;
    TFormFehler::Zeige(nullptr, QStringLiteral("Varno Update - Meldung"), QStringLiteral("Varno-Update NICHT vorhanden !!!"));
    return false;
}

void StarteVarnoUpdate()
{
    const QString ordner = UpdateOrdner();
    QString programm = UpdatePaket::FindeDatei(ordner, QString::fromLatin1(kProgramm));
    // When the program is not found, the plain path in the update folder is launched.
    if (programm.isEmpty())
        programm = ordner + QString::fromLatin1(kProgramm);
    // No arguments, the update folder as working folder; this program ends in any case.
    ProzessStarten(programm, QString(), ordner, false);
    // The program ends whether or not the launch succeeded.
    Seams::get().endProgram(0);
}

bool UebergibAnVarnoUpdate()
{
    if (!VarnoUpdateOK())
        return false;
    StarteVarnoUpdate();
    return true;
}

QHBoxLayout *UpdateKnopfZeile(QDialog *form, QPushButton *&ok, const QString &okText,
                              std::initializer_list<QPushButton *> dazwischen, QPushButton *&abbrechen,
                              QPushButton *&hilfe)
{
    // Zeile builds the row from OK, a cancel button that rejects the form, and help.
    QHBoxLayout *zeile = Knoepfe::Zeile(
        form, {Knoepfe::Ok(ok).mitText(okText),
               Knoepfe::Eigener(abbrechen, QStringLiteral("BitBtnAbbrechen"), QStringLiteral("&Abbrechen"),
                                [form] { form->reject(); })
                   .ohneAuto(),
               FormTeile::Hilfe(hilfe).ohneAuto()});
    // The extra buttons are inserted at layout positions 1, 2, … in the given order. For example,
    // two extra buttons take positions 1 and 2, and the items Zeile placed from position 1 on move
    // two places to the right.
    int stelle = 1;
    for (QPushButton *b : dazwischen)
        zeile->insertWidget(stelle++, b);
    return zeile;
}

// --- local update dialog ---

TFormUpdate::TFormUpdate(QWidget *owner)
    : VarnoFormular(owner)
{
    setObjectName(QStringLiteral("FormUpdate"));
    setWindowTitle(QStringLiteral("Varno - Update"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(430, 150);

    StUpdate = new QLabel(QStringLiteral("Wollen Sie Varno wirklich updaten ?"), this);
    StUpdate->setObjectName(QStringLiteral("StUpdate"));
    StUpdate->setAlignment(Qt::AlignCenter);
    StaticText1 = new QLabel(this);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setAlignment(Qt::AlignCenter);

    TimerUpdate = new QTimer(this);
    TimerUpdate->setObjectName(QStringLiteral("TimerUpdate"));

    QHBoxLayout *knoepfe =
        UpdateKnopfZeile(this, BitBtnOK, QStringLiteral("&Update"), {}, BitBtnAbbrechen, BitBtnHilfe);
    auto *haupt = new QVBoxLayout(this);
    haupt->addWidget(StUpdate);
    haupt->addWidget(StaticText1);
    haupt->addStretch();
    haupt->addLayout(knoepfe);

    connect(BitBtnOK, &QPushButton::clicked, this, &TFormUpdate::BitBtnOKClick);

    // FormCreate only stops TimerUpdate, and nothing in this file starts it.
    FormCreate();
}

void TFormUpdate::FormCreate()
{
    TimerUpdate->stop();
}

void TFormUpdate::FormActivate()
{
    // The question is set again each time the dialog is activated.
    StaticText1->setText(QStringLiteral("Befindet sich eine neue Varno.Zip im Varno/Update-Ordner ?"));
}

void TFormUpdate::BitBtnOKClick()
{
    // On failure the dialog stays open after the message, so the user can try again or cancel.
    if (UebergibAnVarnoUpdate())
        done(QDialog::Accepted);
}

// --- the automatic check ---

namespace {
QString Ueberschrift(const QString &stufe)
{
    // Level empty or "0" is recommended, "1" is important and "2" is mandatory. Any other level
    // gives an empty caption, and "3" returns earlier without offering anything.
    if (stufe.isEmpty() || stufe == QLatin1String("0"))
        return QStringLiteral("Empfohlenes Update liegt vor!");
    if (stufe == QLatin1String("1"))
        return QStringLiteral("Wichtiges Update liegt vor!");
    if (stufe == QLatin1String("2"))
        return QStringLiteral("Pflicht-Update liegt vor!");
    return QString();
}
}

void PruefeUpdate(QWidget *owner, const QString &Versionsdatei)
{
    if (!DMVarnoIB)
        return;
    // On a database error the error text is shown and nothing is fetched.
    const DbErgebnis<QString> gelesen = Kerndaten::Versionsdatei(DMVarnoIB->IBDBVarno());
    if (!gelesen) {
        TFormFehler::Zeige(owner, QStringLiteral("Update Meldung"), gelesen.fehler().text());
        return;
    }
    const QString adresse = gelesen.wert();
    if (adresse.isEmpty()) {
        TFormFehler::Zeige(owner, QStringLiteral("Update Meldung"), QStringLiteral("Keine Datei in den Optionen eingegeben!!!"));
        return;
    }

    QString neu, stufe, minimum, meldung;
    TFormInternetUpdate dialog(owner);
    {
        Sanduhr sanduhr;
        // The old version file is removed first, so a failed fetch cannot leave a stale file to be
        // read.
        if (QFile::exists(Versionsdatei))
            QFile::remove(Versionsdatei);
        meldung = dialog.HoleVersionsdatei(neu, stufe, minimum);
    }
    // A failed fetch was reported where it happened.
    if (dialog.VersionsdateiFehlt())
        return;
    // A fetched file without a new version number counts as faulty.
    if (neu.trimmed().isEmpty()) {
        TFormFehler::Zeige(owner, QStringLiteral("Update Meldung"),
                           QStringLiteral("Fehlerhafte Updatedatei, bitte wenden Sie sich an Jörn-Wilm Brakel !!!"));
        return;
    }
    // Not newer (or a faulty version text, reported already): nothing to offer.
    if (!meldung.isEmpty())
        return;

    stufe = stufe.trimmed();
    if (stufe == QLatin1String("3"))
        return;
    QString caption = Ueberschrift(stufe);

    minimum = minimum.trimmed();
    // The announced minimum is added to the update-version table only when it is not already
    // there.
    if (!minimum.isEmpty()) {
        dialog.OeffneUpdateVersion();
        if (dialog.IBQUpdateVersion->finde(QStringLiteral("VERSION"), minimum) < 0)
            dialog.FuegeUpdateVersionEin(minimum);
    }
    // The most recently announced minimum counts, also one of an earlier check.
    dialog.OeffneUpdateVersion();
    // The last row is taken as the latest minimum. If UpdateOK holds for it, the update becomes
    // mandatory.
    const int letzte = dialog.IBQUpdateVersion->rowCount() - 1;
    if (letzte >= 0) {
        minimum = dialog.IBQUpdateVersion->wert(letzte, QStringLiteral("VERSION")).toString().trimmed();
        if (dialog.UpdateOK(minimum)) {
            stufe = QStringLiteral("2");
            caption = Ueberschrift(stufe);
        }
    }

    TFormLoeschAbfrage frage(owner);
    frage.TeamViewer = true;
    frage.setWindowTitle(caption);
    QPalette pal = frage.LLoeschAbfrage->palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    frage.LLoeschAbfrage->setPalette(pal);
    frage.LLoeschAbfrage->setText(QStringLiteral("Wollen Sie ein Internet-Update durchführen?"));
    // After yes, the internet update dialog decides everything else, even for a mandatory update.
    if (frage.ShowModal() == mrYes) {
        // The version was fetched moments before.
        dialog.PruefeVersion = false;
        dialog.ShowModal();
        return;
    }
    // Refusing a mandatory update shows the message and then ends the program.
    if (stufe == QLatin1String("2")) {
        TFormFehler::Zeige(owner, QStringLiteral("Update Meldung"), QStringLiteral("Update MUSS durchgeführt werden !!!"));
        Seams::get().endProgram(0);
    }
}

void ZeigeLokalesUpdate(QWidget *owner)
{
    TFormUpdate dialog(owner);
    dialog.ShowModal();
}

void ZeigeInternetUpdate(QWidget *owner, bool PruefeVersion)
{
    TFormInternetUpdate dialog(owner);
    dialog.PruefeVersion = PruefeVersion;
    dialog.ShowModal();
}
