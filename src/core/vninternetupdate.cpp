/*
 * Runs the internet update in two steps. Download first checks the version file (optionally) and
 * then fetches the package asynchronously. Once the package has arrived, the update button hands
 * over through UebergibAnVarnoUpdate. Both file addresses come from the first row of the options
 * list opened at construction. HoleVersionsdatei fetches the version file synchronously, stores it
 * in the update folder and reads it as XML or text; UpdateOK compares the result with the running
 * version. The download reports through SslHttpCliProgress and SslHttpCliRequestDone, which switch
 * visible labels and buttons, while m_url and m_ziel carry the addresses to the finished handler.
 */
#include "vninternetupdate.h"
#include "core/kerndaten.h"

#include "platform/httpsclient.h"
#include "platform/seams.h"
#include "updatepaket.h"
#include "varnodatmodib.h"
#include "vnfehler.h"
#include "vnupdate.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QVBoxLayout>

#include <climits>

namespace {
const char *const kBereit = "Drücken sie Download zum Start des Downloads";
const char *const kKeinAbruf = "Keine Internetverbindung vorhanden oder fehlerhafte Updatedatei!!!";
const char *const kKeineNeuere = "Es liegt keine neuere Version von Varno vor!!!";
}

TFormInternetUpdate::TFormInternetUpdate(QWidget *owner)
    : VarnoFormular(owner)
{
    setObjectName(QStringLiteral("FormInternetUpdate"));
    setWindowTitle(QStringLiteral("Internet-Update"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(460, 170);

    StDownload = new QLabel(this);
    StDownload->setObjectName(QStringLiteral("StDownload"));
    StDownload->setAlignment(Qt::AlignCenter);
    QFont f(QStringLiteral("Segoe UI"));
    f.setPointSize(12);
    f.setBold(true);
    StDownload->setFont(f);

    PBar = new QProgressBar(this);
    PBar->setObjectName(QStringLiteral("PBar"));
    PBar->setTextVisible(false);

    CountLabel = new QLabel(this);
    CountLabel->setObjectName(QStringLiteral("CountLabel"));
    CountLabel2 = new QLabel(this);
    CountLabel2->setObjectName(QStringLiteral("CountLabel2"));

    BitBtnUpdate = new QPushButton(QStringLiteral("Varno-Update Starten"), this);
    BitBtnUpdate->setObjectName(QStringLiteral("BitBtnUpdate"));
    BitBtnUpdate->setAutoDefault(false);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));

    auto *zaehler = new QHBoxLayout;
    zaehler->addWidget(CountLabel);
    zaehler->addStretch();
    zaehler->addWidget(CountLabel2);
    // Download and start share one place; only one of them shows.
    QHBoxLayout *knoepfe = UpdateKnopfZeile(this, BitBtnOK, QStringLiteral("&Download"), {BitBtnUpdate},
                                            BitBtnAbbrechen, BitBtnHilfe);
    setTabOrder(BitBtnOK, BitBtnUpdate);
    setTabOrder(BitBtnUpdate, BitBtnAbbrechen);
    auto *haupt = new QVBoxLayout(this);
    haupt->addWidget(StDownload);
    haupt->addWidget(PBar);
    haupt->addLayout(zaehler);
    haupt->addStretch();
    haupt->addLayout(knoepfe);

    IBQOptionen = new VarnoListe(this);
    IBQOptionen->setObjectName(QStringLiteral("IBQOptionen"));
    IBQUpdateVersion = new VarnoListe(this);
    IBQUpdateVersion->setObjectName(QStringLiteral("IBQUpdateVersion"));

    SslHttpCli = new HttpsDownload(this);
    SslHttpCli->setObjectName(QStringLiteral("SslHttpCli"));
    connect(SslHttpCli, &HttpsDownload::progress, this, &TFormInternetUpdate::SslHttpCliProgress);
    connect(SslHttpCli, &HttpsDownload::finished, this, &TFormInternetUpdate::SslHttpCliRequestDone);

    connect(BitBtnOK, &QPushButton::clicked, this, &TFormInternetUpdate::BitBtnOKClick);
    connect(BitBtnUpdate, &QPushButton::clicked, this, &TFormInternetUpdate::BitBtnUpdateClick);

    FormCreate();
}

// Disconnecting before abort keeps any signal the abort may raise from reaching slots of a dialog
// being destroyed.
TFormInternetUpdate::~TFormInternetUpdate()
{
    // A download still running ends with the dialog, without telling it.
    SslHttpCli->disconnect(this);
    SslHttpCli->abort();
}

void TFormInternetUpdate::FormCreate()
{
    Timer1->stop();
    if (!DMVarnoIB)
        return;
    // A failed open only logs a warning. The list then has no rows and Option returns empty text,
    // so both addresses are empty.
    if (const DbFehler e = Kerndaten::OeffneOptionen(IBQOptionen, DMVarnoIB->IBDBVarno()); e.vorhanden())
        qWarning("optionen: %s", qPrintable(e.sqlError().text()));
}

// Puts the dialog back into its starting state on each activation. Only the prompt and the
// Download, Abbrechen and Hilfe buttons show, whatever a previous download left visible.
void TFormInternetUpdate::FormActivate()
{
    BitBtnOK->setText(QStringLiteral("Download"));
    PBar->hide();
    CountLabel->hide();
    CountLabel2->hide();
    BitBtnUpdate->hide();
    BitBtnOK->show();
    BitBtnAbbrechen->show();
    BitBtnHilfe->show();
    StDownload->show();
    StDownload->setText(QString::fromUtf8(kBereit));
}

QString TFormInternetUpdate::Option(const QString &column) const
{
    // Only row 0 is read; with no rows every option is empty.
    return IBQOptionen->rowCount() > 0 ? IBQOptionen->wert(0, column).toString().trimmed() : QString();
}

bool TFormInternetUpdate::UpdateOK(const QString &UpdateVersion)
{
    // Fehlerhaft is reported here, so callers get false without a second message. Any other result
    // except Neuer gives false silently.
    const UpdatePaket::Vergleich v = UpdatePaket::VergleicheVersion(UpdateVersion, g_Programmversion);
    if (v == UpdatePaket::Vergleich::Fehlerhaft) {
        TFormFehler::Zeige(this, QStringLiteral("Update Meldung"), QStringLiteral("Versionsdatei fehlerhaft!!!"));
        return false;
    }
    return v == UpdatePaket::Vergleich::Neuer;
}

QString TFormInternetUpdate::HoleVersionsdatei(QString &UpdateVersion, QString &Updatetyp, QString &Pflichtversion)
{
    UpdateVersion.clear();
    Updatetyp.clear();
    Pflichtversion.clear();
    // Reset first, so VersionsdateiFehlt describes only this call.
    m_abrufGescheitert = false;

    const QString adresse = Option(QStringLiteral("VERSIONDATEI"));
    const QString dateiTeil = UpdatePaket::DateiTeil(adresse);
    const QString ordner = UpdateOrdner();
    // The fetch is synchronous. Its result and the file part are checked together below: a file
    // part that is empty, "." or ".." names no file inside the update folder and is handled like a
    // failed fetch.
    const HttpsResult r = HttpsClient::get(adresse);
    // A failed fetch ends here: the callers find the values empty and say nothing more.
    if (!r.ok() || dateiTeil.isEmpty() || dateiTeil == QLatin1String("..") || dateiTeil == QLatin1String(".")) {
        m_abrufGescheitert = true;
        TFormFehler::Zeige(this, QStringLiteral("Update Meldung"), QString::fromUtf8(kKeinAbruf));
        return QString::fromUtf8(kKeinAbruf);
    }
    QDir().mkpath(ordner);
    {
        QFile f(ordner + dateiTeil);
        // A failed write is not reported; the reading step below works on the file as it lies in
        // the folder.
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(r.body);
    }

    UpdatePaket::Versionsangaben a;
    // The extension picks the reader. Only the XML reader's result can stop here with its own
    // message.
    if (dateiTeil.endsWith(QLatin1String(".xml"))) {
        if (!UpdatePaket::LeseVersionsXml(ordner + dateiTeil, a))
            return QStringLiteral("XML-Datei ist keine Varno-Versiosndatei!!!");
    } else {
        // The text form is always the file "varno.ver".
        UpdatePaket::LeseVersionsText(ordner + QStringLiteral("varno.ver"), a);
    }
    UpdateVersion = a.VersionNeu;
    Updatetyp = a.PflichtUpdate;
    Pflichtversion = a.VersionMin;
    return UpdateOK(UpdateVersion) ? QString() : QString::fromUtf8(kKeineNeuere);
}

bool TFormInternetUpdate::LeereUpdateOrdner(const QString &Ordner)
{
    const QStringList fehler = UpdatePaket::LeereOrdner(Ordner);
    if (fehler.isEmpty())
        return true;
    TFormFehler::Zeige(this, QStringLiteral("Download   ---   Meldung"), fehler.first());
    return false;
}

void TFormInternetUpdate::BitBtnOKClick()
{
    // A second press while the package arrives leaves the running download alone.
    if (SslHttpCli->isRunning())
        return;
    const QString ordner = UpdateOrdner();
    QDir().mkpath(ordner);
    // The folder is emptied before anything is fetched, so the version file and the package land
    // in an empty folder. A file that cannot be deleted stops here, after its message.
    if (!LeereUpdateOrdner(ordner))
        return;
    if (PruefeVersion) {
        QString neu, typ, min;
        const QString meldung = HoleVersionsdatei(neu, typ, min);
        if (!meldung.isEmpty()) {
            // No newer version is news, not an error.
            if (!m_abrufGescheitert)
                TFormFehler::Zeige(this, QStringLiteral("Download   ---   Meldung"), meldung,
                                   meldung == QString::fromUtf8(kKeineNeuere) ? Qt::black : Qt::red);
            return;
        }
    }
    // The target file name comes from the package address through the same DateiTeil used for the
    // version file.
    const QString adresse = Option(QStringLiteral("UPDATEDATEI"));
    LadeUpdateHerunter(adresse, ordner + UpdatePaket::DateiTeil(adresse));
}

void TFormInternetUpdate::LadeUpdateHerunter(const QString &URL, const QString &Datei)
{
    m_url = URL;
    m_ziel = Datei;
    // start returns at once; progress and the finished handler follow through the signals
    // connected in the constructor.
    SslHttpCli->start(URL, Datei);
}

void TFormInternetUpdate::SslHttpCliProgress(qint64 received, qint64 total)
{
    // The first sign of data swaps the prompt for the bar. The bar is reset to 0 so it does not
    // show a previous download's value.
    if (!PBar->isVisible() && (received > 0 || total > 0)) {
        StDownload->hide();
        PBar->setValue(0);
        PBar->show();
    }
    // Without an announced length the bar keeps what it had.
    if (total > 0) {
        // Both sizes are clamped to QProgressBar's int range. For example, with a total of
        // 3000000000 bytes the maximum becomes INT_MAX, and the bar reads full once received
        // passes INT_MAX.
        PBar->setMaximum(int(qMin<qint64>(total, INT_MAX)));
        PBar->setValue(int(qMin<qint64>(received, INT_MAX)));
    }
}

void TFormInternetUpdate::Meldung(const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Varno 5"), text, QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("MessageBox"));
    Seams::get().showModal(&box);
}

void TFormInternetUpdate::SslHttpCliRequestDone(const HttpsResult &result)
{
    PBar->hide();
    StDownload->show();
    // A transport failure (code not Ok) brings back the starting prompt and buttons without a
    // message.
    if (result.code != HttpsResult::Ok) {
        StDownload->setText(QString::fromUtf8(kBereit));
        BitBtnUpdate->hide();
        BitBtnOK->show();
        BitBtnAbbrechen->show();
        BitBtnHilfe->show();
        return;
    }
    if (result.status == 200) {
        // The signature travels beside the package; the check comes before unpacking.
        const QString signatur = m_ziel + QStringLiteral(".minisig");
        QFile::remove(signatur);
        // The signature is fetched beside the package, to the same name plus .minisig. The old
        // copy is removed first so a stale one is not left behind when the fetch writes nothing.
        HttpsClient::download(m_url + QStringLiteral(".minisig"), signatur);
        StDownload->setText(QStringLiteral("Download Erfolgreich"));
        BitBtnUpdate->show();
        BitBtnOK->hide();
        BitBtnAbbrechen->show();
        BitBtnHilfe->show();
    } else if (result.status == 404) {
        Meldung(QStringLiteral("Die Datei zum download existiert nicht"));
    } else {
        Meldung(QStringLiteral("HTTP-Fehler: ") + QString::number(result.status));
    }
}

void TFormInternetUpdate::BitBtnUpdateClick()
{
    // The dialog closes only when the hand-over succeeds; otherwise it stays open for another try.
    if (UebergibAnVarnoUpdate())
        done(QDialog::Accepted);
}

bool TFormInternetUpdate::OeffneUpdateVersion()
{
    if (!DMVarnoIB)
        return false;
    const DbFehler e = Kerndaten::OeffneUpdateVersionen(IBQUpdateVersion, DMVarnoIB->IBDBVarno());
    if (!e.vorhanden())
        return true;
    qWarning("updateversion: %s", qPrintable(e.sqlError().text()));
    return false;
}

bool TFormInternetUpdate::FuegeUpdateVersionEin(const QString &Version)
{
    const DbFehler e = Kerndaten::UpdateVersionEinfuegen(DMVarnoIB->IBDBVarno(), Version);
    if (!e.vorhanden())
        return true;
    qWarning("updateversion: %s", qPrintable(e.sqlError().text()));
    return false;
}
