/*
 * Runs the update program's main window. FormCreate clears the g_ globals and refills them from
 * the stored settings, writing defaults back for missing values, then copies the database client
 * library into the update folder; on any failure it requests the program's end. The first show
 * hides the progress widgets and probes the database through DMVarnoUpdate. The update button
 * builds an UpdateLauf, connects its message, release-note, status and progress callbacks to this
 * window's widgets, and keeps its result. The other handlers open modal dialogs, or start the main
 * program and end this one.
 */
#include "vuupdate.h"

#include "updatedateien.h"
#include "updateglobals.h"
#include "updatelog.h"
#include "varnoupdatedatmod.h"
#include "vudatenbank.h"
#include "vufehler.h"
#include "vninfo.h"
#include "vnneuerungen.h"
#include "vnprotokoll.h"

#include "platform/einstellungen.h"
#include "platform/fensterstil.h"
#include "platform/seams.h"
#include "platform/settingsstore.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>

namespace VarnoUpdate {

namespace {
// Caption shared by the start-up error messages and the database probe message.
const QString kMeldung = QStringLiteral("Varno-Update Meldung");

// The installation's group exists in the settings store.
bool schluesselVorhanden()
{
    // Without the file there is no group to look for, so it is not parsed.
    if (!QFileInfo::exists(SettingsStore::filePath()))
        return false;
    QSettings s(SettingsStore::filePath(), QSettings::IniFormat);
    return s.childGroups().contains(QStringLiteral("5"));
}

// Appends a slash to a non-empty folder that lacks one, e.g. "/opt/varno" gives "/opt/varno/" and
// "/opt/varno/" stays as it is; an empty text stays empty, so g_FirebirdOrdner can end up empty.
QString mitSchraegstrich(QString ordner)
{
    if (!ordner.isEmpty() && !ordner.endsWith(QLatin1Char('/')))
        ordner += QLatin1Char('/');
    return ordner;
}
}

// Only the constructor creates the buttons, the status, progress and count widgets and the three
// menus, so the handlers use these pointers without checks.
TFormVarnoUpdate::TFormVarnoUpdate(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FormVarnoUpdate"));
    setWindowTitle(QStringLiteral("Varno-Update"));
    resize(860, 635);

    auto *mitte = new QWidget(this);
    setCentralWidget(mitte);
    // Every button gets the central widget as parent, which owns it, and the same minimum size of
    // 160 by 34.
    auto knopf = [mitte](const char *name, const QString &text) {
        auto *b = new QPushButton(text, mitte);
        b->setObjectName(QString::fromLatin1(name));
        b->setMinimumSize(160, 34);
        return b;
    };
    BitBtnUpdate = knopf("BitBtnUpdate", QStringLiteral("Update Starten"));
    BitBtnProtokoll = knopf("BitBtnProtokoll", QStringLiteral("Update-Log"));
    BitBtnOK = knopf("BitBtnOK", QStringLiteral("Zurück zu Varno"));
    BitBtnHilfe = knopf("BitBtnHilfe", QStringLiteral("&Hilfe"));
    BitBtnHilfe->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    connect(BitBtnUpdate, &QPushButton::clicked, this, &TFormVarnoUpdate::BitBtnUpdateClick);
    connect(BitBtnProtokoll, &QPushButton::clicked, this, &TFormVarnoUpdate::BitBtnProtokollClick);
    connect(BitBtnOK, &QPushButton::clicked, this, &TFormVarnoUpdate::BitBtnOKClick);
    connect(BitBtnHilfe, &QPushButton::clicked, this, &TFormVarnoUpdate::BitBtnHilfeClick);
    // Esc is the window's cancel button: back to the main program.
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, this, &TFormVarnoUpdate::BitBtnOKClick);

    StDownload = new QLabel(mitte);
    StDownload->setObjectName(QStringLiteral("StDownload"));
    StDownload->setAlignment(Qt::AlignCenter);
    ProgressBarUpdate = new QProgressBar(mitte);
    ProgressBarUpdate->setObjectName(QStringLiteral("ProgressBarUpdate"));
    ProgressBarUpdate->setTextVisible(false);
    CountLabel = new QLabel(mitte);
    CountLabel->setObjectName(QStringLiteral("CountLabel"));
    CountLabel->setAlignment(Qt::AlignCenter);

    // Stretches on both sides centre the button row; the stretches above and below the status
    // widgets centre them vertically, with the buttons below them.
    auto *knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    for (QPushButton *b : {BitBtnUpdate, BitBtnProtokoll, BitBtnOK, BitBtnHilfe})
        knoepfe->addWidget(b);
    knoepfe->addStretch();
    auto *l = new QVBoxLayout(mitte);
    l->addStretch();
    l->addWidget(StDownload);
    l->addWidget(ProgressBarUpdate);
    l->addWidget(CountLabel);
    l->addStretch();
    l->addLayout(knoepfe);

    QFont menuFont(QStringLiteral("Segoe UI"), 10);
    menuBar()->setFont(menuFont);
    Update = menuBar()->addMenu(QStringLiteral("&Update"));
    Update->setObjectName(QStringLiteral("Update"));
    Beenden = Update->addAction(QStringLiteral("&Beenden"), this, &TFormVarnoUpdate::BeendenClick);
    Beenden->setObjectName(QStringLiteral("Beenden"));
    // Alt+F4 reaches BeendenClick through this shortcut, which only closes the window.
    Beenden->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    Extras = menuBar()->addMenu(QStringLiteral("&Extras"));
    Extras->setObjectName(QStringLiteral("Extras"));
    MDatenbank = Extras->addAction(QStringLiteral("&Datenbank"), this, &TFormVarnoUpdate::MDatenbankClick);
    MDatenbank->setObjectName(QStringLiteral("MDatenbank"));
    Hilfe = menuBar()->addMenu(QStringLiteral("&Hilfe"));
    Hilfe->setObjectName(QStringLiteral("Hilfe"));
    UpdateHilfe1 = Hilfe->addAction(QStringLiteral("Update Hilfe"), this, &TFormVarnoUpdate::UpdateHilfe1Click);
    UpdateHilfe1->setObjectName(QStringLiteral("UpdateHilfe1"));
    N1 = Hilfe->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    Neuerungen = Hilfe->addAction(QStringLiteral("Neuerungen"), this, &TFormVarnoUpdate::NeuerungenClick);
    Neuerungen->setObjectName(QStringLiteral("Neuerungen"));
    Info = Hilfe->addAction(QStringLiteral("&Info"), this, &TFormVarnoUpdate::InfoClick);
    Info->setObjectName(QStringLiteral("Info"));
}

// Asks the seam to end with exit code 0 and returns false, so each failure branch in FormCreate
// can finish with return beende().
bool TFormVarnoUpdate::beende()
{
    Seams::get().endProgram(0);
    return false;
}

bool TFormVarnoUpdate::FormCreate()
{
    // German becomes the default for every QLocale created afterwards.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // All seven globals are cleared first, so no value from an earlier call survives a failure
    // that returns early.
    g_Ordner.clear();
    g_Reportordner.clear();
    g_Datenbank.clear();
    g_DBModus.clear();
    g_IPAdresse.clear();
    g_FirebirdOrdner.clear();
    g_BenoetigteVersion.clear();

    // An empty folder would put the update's files at the file system's root.
    const QString ordner = Einstellungen::Ordner.lesen().trimmed();
    if (!schluesselVorhanden() || ordner.isEmpty()) {
        TFormFehler::Zeige(nullptr, kMeldung, QStringLiteral("Varno ist NICHT ordnungsgemäß installiert !!!"), true);
        return beende();
    }
    // From here on g_Ordner ends in a slash, so appended names land inside it: "/opt/varno" gives
    // "/opt/varno/reports/".
    g_Ordner = mitSchraegstrich(ordner);
    g_Reportordner = g_Ordner + QStringLiteral("reports/");
    g_Datenbank = Einstellungen::Datenbank.lesen();
    g_DBModus = Einstellungen::DBModus.lesen();
    // A missing mode becomes "0" and is written back, so the next start reads it from the store.
    if (g_DBModus.isEmpty()) {
        g_DBModus = QStringLiteral("0");
        Einstellungen::DBModus.schreiben(g_DBModus);
    }
    // Without a stored path the database defaults to varno.gdb in the installation folder, which
    // is also written back.
    if (g_Datenbank.isEmpty()) {
        g_Datenbank = g_Ordner + QStringLiteral("varno.gdb");
        Einstellungen::Datenbank.schreiben(g_Datenbank);
    }
    // Only mode "0" requires the path to be an existing file; any other mode skips this check. A
    // directory at that path fails too, because isFile is false for it.
    if (g_DBModus == QLatin1String("0") && !QFileInfo(g_Datenbank).isFile()) {
        TFormFehler::Zeige(nullptr, kMeldung, QStringLiteral("Datenbankdatei NICHT gefunden !!!"), true);
        SchreibeUpdateLog(QStringLiteral("Datenbankdatei aus Registry nicht gefunden !!!"));
        return beende();
    }
    g_IPAdresse = Einstellungen::IPAdresse.lesen();
    // An empty style becomes "Windows" and is stored, in the same way as the mode and database
    // defaults.
    QString stil = Einstellungen::Stil.lesen();
    if (stil.isEmpty()) {
        stil = QStringLiteral("Windows");
        Einstellungen::Stil.schreiben(stil);
    }
    // An unknown name keeps the current look.
    Fensterstil::Anwenden(stil.trimmed());

    g_FirebirdOrdner = mitSchraegstrich(Einstellungen::FirebirdOrdner.lesen().trimmed());
    // The update folder is created before the library is copied into it; if the copy fails, the
    // library's name is logged, the user is told, and the end is requested.
    QDir().mkpath(UpdateOrdner());
    if (!KopiereClientBibliothek(UpdateOrdner())) {
        SchreibeUpdateLog(ClientBibliothek() + QStringLiteral(" konnte NICHT kopiert werden"));
        TFormFehler::Zeige(nullptr, kMeldung, QStringLiteral("Firebird-Anbindung nicht vorhanden!!!"), true);
        return beende();
    }
    return true;
}

// The base class runs first, so the window is shown. FormActivate runs only on the first show,
// because it sets m_aktiviert itself.
void TFormVarnoUpdate::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_aktiviert)
        FormActivate();
}

// Hides the status, progress and count widgets and resets the bar. Without a data module nothing
// more happens; otherwise the version query serves as a reachability probe, and its error text,
// with whitespace collapsed, goes into a message.
void TFormVarnoUpdate::FormActivate()
{
    m_aktiviert = true;
    CountLabel->hide();
    StDownload->hide();
    ProgressBarUpdate->hide();
    ProgressBarUpdate->setMinimum(0);
    ProgressBarUpdate->setOrientation(Qt::Horizontal);
    if (!DMVarnoUpdate)
        return;
    bool ok = false;
    QString fehler;
    DMVarnoUpdate->Datenbankversion(&ok, &fehler);
    if (!ok)
        TFormFehler::Zeige(this, kMeldung, QStringLiteral("Datenbank NICHT erreichbar: ") + fehler.simplified());
}

void TFormVarnoUpdate::BitBtnUpdateClick()
{
    // The window stays alive during a run; a second click must not start a run inside it.
    if (m_laeuft || !DMVarnoUpdate)
        return;
    // Set before any callback can call processEvents, so a click delivered during the run finds
    // m_laeuft set and returns.
    m_laeuft = true;
    // lauf lives on the stack for the whole run and Starte returns only when the run ends, so the
    // captured this and widgets outlive every callback.
    UpdateLauf lauf(DMVarnoUpdate);
    lauf.Melde = [this](const QString &caption, const QString &text, bool ok, bool oben) {
        TFormFehler::Zeige(this, caption, text, ok, oben);
    };
    // Shows the release notes found in the update folder and gives true only when the dialog is
    // left with OK.
    lauf.Neuerungen = [this] {
        TFormNeuerungen f(this);
        f.LadeDatei(FindeDatei(UpdateOrdner(), QStringLiteral("varnoneu.txt")));
        f.setWindowTitle(QStringLiteral("Varno - Neuerungen"));
        return f.ShowModal() == mrOk;
    };
    lauf.Status = [this](bool sichtbar) {
        StDownload->setText(QStringLiteral("Varno-Update wird durchgeführt"));
        StDownload->setVisible(sichtbar);
        // repaint draws at once instead of waiting for the event loop, which the run is holding
        // up.
        repaint();
    };
    // Starts the bar at 0 of maximum and lets pending events run, so the bar appears before the
    // first step.
    lauf.FortschrittStart = [this](int maximum) {
        ProgressBarUpdate->setMaximum(maximum);
        ProgressBarUpdate->setValue(0);
        ProgressBarUpdate->show();
        QCoreApplication::processEvents();
    };
    lauf.Schritt = [this](int n) {
        // Steps add to the value but stop at the maximum: with maximum 10 and value 9, a step of 3
        // gives 10, not 12.
        ProgressBarUpdate->setValue(qMin(ProgressBarUpdate->maximum(), ProgressBarUpdate->value() + n));
        QCoreApplication::processEvents();
    };
    // Fills the bar, repaints it once, then hides it.
    lauf.FortschrittEnde = [this] {
        ProgressBarUpdate->setValue(ProgressBarUpdate->maximum());
        ProgressBarUpdate->repaint();
        ProgressBarUpdate->hide();
    };
    LetztesErgebnis = lauf.Starte();
    // Cleared only after Starte returns, so the next click can start a new run.
    m_laeuft = false;
}

void TFormVarnoUpdate::BitBtnProtokollClick()
{
    TFormProtokoll f(this);
    const QString datei = FindeDatei(UpdateOrdner(), QStringLiteral("varnoupdate.log"));
    // The log is shown only if the file exists and loads; otherwise a message names the log below
    // g_Ordner.
    if (QFileInfo(datei).isFile() && f.LadeDatei(datei))
        f.ShowModal();
    else
        TFormFehler::Zeige(this, QStringLiteral("Update-Log Meldung"),
                           g_Ordner + QStringLiteral("update/VarnoUpdate.log\r\nNICHT gefunden !!!"));
}

void TFormVarnoUpdate::BitBtnOKClick()
{
    // The main program is started with g_Ordner as both current and working folder, by a name
    // relative to it; then the end is requested and the window closes.
    QDir::setCurrent(g_Ordner);
    Seams::get().startProcess(g_Ordner + QStringLiteral("varno5"), {}, g_Ordner);
    Seams::get().endProgram(0);
    close();
}

void TFormVarnoUpdate::BitBtnHilfeClick()
{
    UpdateHilfe(this);
}

void TFormVarnoUpdate::UpdateHilfe1Click()
{
    BitBtnHilfeClick();
}

void TFormVarnoUpdate::BeendenClick()
{
    // Only closes the window; unlike BitBtnOKClick, it does not start the main program.
    close();
}

void TFormVarnoUpdate::MDatenbankClick()
{
    TFormDatenbank f(this);
    f.setWindowTitle(QStringLiteral("Aktuelle Varno-Datenbank"));
    f.ShowModal();
}

void TFormVarnoUpdate::NeuerungenClick()
{
    // Creates the update folder and, if the release-notes file is missing, an empty file, so the
    // viewer always has a file to load.
    QDir().mkpath(UpdateOrdner());
    QString datei = FindeDatei(UpdateOrdner(), QStringLiteral("varnoneu.txt"));
    if (!QFileInfo::exists(datei)) {
        QFile f(datei);
        f.open(QIODevice::WriteOnly);
    }
    TFormProtokoll f(this);
    f.LadeDatei(datei);
    f.setWindowTitle(QStringLiteral("Varno - Neuerungen"));
    f.ShowModal();
}

void TFormVarnoUpdate::InfoClick()
{
    TFormInfo f(this);
    // The version text is read from this program's own executable file.
    f.Version->setText(HoleVersionstext(QCoreApplication::applicationFilePath()));
    f.ShowModal();
}
}
