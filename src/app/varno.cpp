/*
 * Sets up and runs the program's main window. Free functions read the installation settings into
 * globals, writing defaults back, and hold a lock file so that only one process runs. The
 * constructor builds the menus, tool bar, starter page and status bar; then FormCreate reads the
 * settings, checks for a single instance and places the controls on a 1024x768 design centred on
 * the screen. On first show, FormActivate connects to the database, and DatenbankOeffnen runs the
 * version gate, records the start and loads the lists inside one shared transaction. A move in the
 * starter grid runs IBQWeboAuswahlAfterScroll, which fills the fields, the menus and the status
 * bar; eventFilter gives the popup keys of the two grids priority over the main menu.
 */
#include "varno.h"

#include "platform/dbbind.h"
#include "platform/dberror.h"
#include "platform/endpoints.h"
#include "platform/fileversion.h"
#include "platform/icons.h"
#include "platform/seams.h"
#include "platform/einstellungen.h"
#include "platform/settingsstore.h"
#include "platform/transaction.h"
#include "varnoapp.h"
#include "hauptdaten.h"
#include "core/datenliste.h"
#include "scoresheets/disziplindaten.h"
#include "scoresheets/personendaten.h"
#include "scoresheets/vereinsdaten.h"
#include "core/varnodatmodib.h"
#include "core/vndatenbank.h"
#include "core/unfertigesupdate.h"
#include "core/vnupdate.h"
#include "core/vnfehler.h"
#include "core/vnloeschabfrage.h"
#include "core/vnlookup.h"
#include "platform/radiogroup.h"
#include "core/vnscrolldbgrid2.h"
#include "platform/limitedit.h"
#include "entries/meldungeinlesen.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTabWidget>
#include <QHash>
#include <QIcon>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <cstdio>

// The first window made registers itself here and clears it again in its destructor; a second
// window leaves it pointing at the first.
TFormVarno50 *FormVarno50 = nullptr;

namespace {
// The style name written to the settings when none is stored yet.
const QString kStandardStil = QStringLiteral("Amethyst Kamri");

// Window styles are named palettes over Fusion; a name without a palette keeps the current one.
void SetzeStil(const QString &name)
{
    Q_UNUSED(name);
    // A second Fusion in place of the first would only polish every widget again.
    if (QApplication::style() && QApplication::style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0)
        return;
    // QStyleFactory::create returns null for a key it does not know; the current style then stays.
    if (QStyle *s = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(s);
}

// Strips every trailing slash or backslash so callers can add exactly one '/': "/opt/varno//"
// becomes "/opt/varno".
QString OhneSchlussTrenner(QString s)
{
    while (s.endsWith(QLatin1Char('/')) || s.endsWith(QLatin1Char('\\')))
        s.chop(1);
    return s;
}

// Creates an action owned by the menu, named for lookup by object name, and gives it a shortcut
// only when one is passed.
QAction *Aktion(QMenu *menu, const QString &name, const QString &text, const QKeySequence &key = {})
{
    auto *a = new QAction(text, menu);
    a->setObjectName(name);
    if (!key.isEmpty())
        a->setShortcut(key);
    menu->addAction(a);
    return a;
}

// The style draws a standard icon anew on every call, several sizes each: the
// tool bar's icons are made once per run and shared by every window.
QIcon StandardIcon(QStyle *style, QStyle::StandardPixmap glyph)
{
    // Allocated on the first call and kept for the whole run; the post routine empties the hash
    // during QApplication shutdown, not at static destruction.
    static QHash<QString, QIcon> *icons = [] {
        auto *h = new QHash<QString, QIcon>;
        // Given back while the application still exists.
        qAddPostRoutine([] { icons->clear(); });
        return h;
    }();
    // The key joins the style's name and the glyph's enum number, so each style draws and keeps
    // its own copy of an icon.
    const QString key = style->name() + QLatin1Char('/') + QString::number(int(glyph));
    auto it = icons->constFind(key);
    if (it == icons->constEnd())
        it = icons->insert(key, style->standardIcon(glyph));
    return *it;
}

// A 25x25 auto-raised button; the hint shows both as the tool tip and in the status bar, and the
// icon comes from the shared cache.
QToolButton *Knopf(QToolBar *bar, const QString &name, const QString &hint, QStyle::StandardPixmap glyph)
{
    auto *b = new QToolButton(bar);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setStatusTip(hint);
    b->setIcon(StandardIcon(bar->style(), glyph));
    b->setFixedSize(25, 25);
    b->setAutoRaise(true);
    bar->addWidget(b);
    return b;
}

// A disabled button with no icon that serves only as space of the given width in the tool bar;
// width 0 is allowed, and ordneAn later resizes SpeedButton1.
QToolButton *Abstand(QToolBar *bar, const QString &name, int breite)
{
    auto *b = new QToolButton(bar);
    b->setObjectName(name);
    b->setEnabled(false);
    b->setAutoRaise(true);
    b->setFixedSize(breite, 25);
    bar->addWidget(b);
    return b;
}

// Text of a field of the list as the window shows it.
QString AlsText(const QVariant &v)
{
    // A null value gives an empty string rather than QVariant's own text; types other than date
    // and date-time use QVariant::toString.
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    return v.toString();
}

// Holds the instance lock for the rest of the process; destroying the QLockFile, through
// GibEinzelInstanzFrei or at exit, unlocks the file.
std::unique_ptr<QLockFile> g_instanzSperre;
}

// --- settings and single instance ---

bool LeseInstallation(const QString &programmOrdner, QString *dbSoftInstall)
{
    {
        // The store must be usable for reading and writing, as the key needs full access.
        QSettings probe(SettingsStore::filePath(), QSettings::IniFormat);
        // Creates the folder of the settings file when it is missing. If that fails, or QSettings
        // cannot write the store, the function returns false before any setting is read.
        if (!QFileInfo(QFileInfo(SettingsStore::filePath()).absolutePath()).isDir()
            && !QDir().mkpath(QFileInfo(SettingsStore::filePath()).absolutePath()))
            return false;
        if (!probe.isWritable())
            return false;
    }
    // A stored style name is applied as it stands; with none stored, the default is first written
    // back so the next start finds it.
    const QString stil = Einstellungen::Stil.lesen().trimmed();
    if (stil.isEmpty()) {
        Einstellungen::Stil.schreiben(kStandardStil);
        SetzeStil(kStandardStil);
    } else {
        SetzeStil(stil);
    }

    // The data folder comes from the settings, or from the program folder passed in when none is
    // stored. It always ends in exactly one '/' and is written back on every start, so a stored
    // value without the slash is stored again with it.
    QString ordner = Einstellungen::Ordner.lesen();
    if (!ordner.isEmpty()) {
        g_Ordner = OhneSchlussTrenner(ordner) + QLatin1Char('/');
    } else {
        g_Ordner = OhneSchlussTrenner(programmOrdner) + QLatin1Char('/');
    }
    Einstellungen::Ordner.schreiben(g_Ordner);

    // The report folder, install flag, database mode and database path each get a default, from
    // g_Ordner or a literal, that is written back only when the stored value was empty; a stored
    // value is kept as read.
    g_Reportordner = Einstellungen::Reports.lesen();
    if (g_Reportordner.isEmpty()) {
        g_Reportordner = g_Ordner + QStringLiteral("reports/");
        Einstellungen::Reports.schreiben(g_Reportordner);
    }

    QString install = Einstellungen::DBSoftInstall.lesen().trimmed();
    if (install.isEmpty()) {
        install = QStringLiteral("nein");
        Einstellungen::DBSoftInstall.schreiben(install);
    }
    // dbSoftInstall may be null when the caller does not need the flag.
    if (dbSoftInstall)
        *dbSoftInstall = install;

    g_DBModus = Einstellungen::DBModus.lesen().trimmed();
    if (g_DBModus.isEmpty()) {
        g_DBModus = QStringLiteral("0");
        Einstellungen::DBModus.schreiben(g_DBModus);
    }

    g_Datenbank = Einstellungen::Datenbank.lesen();
    if (g_Datenbank.isEmpty()) {
        g_Datenbank = g_Ordner + QStringLiteral("varno.gdb");
        Einstellungen::Datenbank.schreiben(g_Datenbank);
    }

    // The IP address gets no default; it stays empty when nothing is stored.
    g_IPAdresse = Einstellungen::IPAdresse.lesen();
    return true;
}

bool SichereEinzelInstanz()
{
    if (g_instanzSperre)
        return true; // this process holds it already
    // The lock lives in the runtime folder, or in the temp folder when the platform gives none, so
    // every start looks for the same file name.
    QString ordner = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (ordner.isEmpty())
        ordner = QDir::tempPath();
    QDir().mkpath(ordner);
    auto sperre = std::make_unique<QLockFile>(ordner + QStringLiteral("/Varno5.exe.lock"));
    // Only a lock of a process that still runs counts; a stale one is taken over.
    sperre->setStaleLockTime(0);
    // tryLock(0) does not wait: a lock held by a running process makes the call fail at once.
    if (!sperre->tryLock(0))
        return false;
    // Kept only on success; on failure the unique_ptr is destroyed without holding the lock.
    g_instanzSperre = std::move(sperre);
    return true;
}

// Reports a second instance on stderr always, and in a dialog only when a screen is in use, then
// asks Seams to end the program with code 1. The caller must still stop on false, as FormCreate
// does.
bool PruefeEinzelInstanz(bool mitBildschirm)
{
    if (SichereEinzelInstanz())
        return true;
    const QString text = QStringLiteral("Varno ist bereits gestartet!!!");
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
    if (mitBildschirm)
        TFormFehler::Zeige(nullptr, QStringLiteral("Varno   ---   Meldung"), text);
    Seams::get().endProgram(1);
    return false;
}

void GibEinzelInstanzFrei()
{
    g_instanzSperre.reset();
}

// --- window ---

TFormVarno50::TFormVarno50(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FormVarno50"));
    setWindowTitle(QStringLiteral("Varno 5"));
    if (!FormVarno50)
        FormVarno50 = this;
    // The arguments without the program name; FormActivate starts the update timer only when there
    // are none.
    Parameter = QCoreApplication::arguments().mid(1);

    // The six lists are children of the window; SchliesseListen empties them but does not delete
    // them.
    IBQWeboAuswahl = new WeboAuswahlListe(this);
    IBQDiszi = new VarnoListe(this);
    IBQDisziGeschlecht = new VarnoListe(this);
    IBQGeschlechtPerson = new VarnoListe(this);
    IBQMusikStart = new VarnoListe(this);
    IBQOptionen = new VarnoListe(this);

    // Single-shot after 300 ms: FormActivate starts it only when the internet answers, no
    // arguments were given and the options ask for update info, so TimerUpdateTimer runs once from
    // the event loop after activation.
    TimerUpdate = new QTimer(this);
    TimerUpdate->setObjectName(QStringLiteral("TimerUpdate"));
    TimerUpdate->setInterval(300);
    TimerUpdate->setSingleShot(true);
    connect(TimerUpdate, &QTimer::timeout, this, &TFormVarno50::TimerUpdateTimer);

    // Menus, tool bar and page must exist before FormCreate, which sets the menu bar's font and
    // places the page's controls.
    baueMenues();
    baueWerkzeugleiste();
    baueSeite();

    StatusBarVarno = new QStatusBar(this);
    StatusBarVarno->setObjectName(QStringLiteral("StatusBarVarno"));
    StatusBarVarno->setSizeGripEnabled(false);
    // Minimum widths as designed; PasseBreitenAn later fixes panels 0 and 1 and widens panel 2 to
    // fit its text. Only panel 2 gets stretch factor 1, so it takes any width left over.
    const int breiten[3] = {150, 700, 50};
    for (int i = 0; i < 3; ++i) {
        StatusPanel[i] = new QLabel(StatusBarVarno);
        StatusPanel[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        StatusPanel[i]->setMinimumWidth(breiten[i]);
        StatusPanel[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        StatusBarVarno->addWidget(StatusPanel[i], i == 2 ? 1 : 0);
    }
    setStatusBar(StatusBarVarno);

    // FormCreate reads the installation settings and may end the program when another instance
    // runs, so it comes last.
    FormCreate();
}

TFormVarno50::~TFormVarno50()
{
    // Empties the lists before the child objects are destroyed, and clears the global pointer only
    // when it names this window.
    SchliesseListen();
    if (FormVarno50 == this)
        FormVarno50 = nullptr;
}

void TFormVarno50::baueMenues()
{
    MMVarno = new QMenuBar(this);
    MMVarno->setObjectName(QStringLiteral("MMVarno"));
    setMenuBar(MMVarno);
    // Each top-level menu gets an object name and shows its actions' tool tips.
    auto menu = [this](const QString &name, const QString &text) {
        QMenu *m = MMVarno->addMenu(text);
        m->setObjectName(name);
        m->setToolTipsVisible(true);
        return m;
    };
    Wertungsbogen = menu(QStringLiteral("Wertungsbogen"), QStringLiteral("&Wertungsbogen"));
    MStammdaten = menu(QStringLiteral("MStammdaten"), QStringLiteral("Stammdaten"));
    Training = menu(QStringLiteral("Training"), QStringLiteral("Training"));
    Extras = menu(QStringLiteral("Extras"), QStringLiteral("&Extras"));
    Hilfe = menu(QStringLiteral("Hilfe"), QStringLiteral("&Hilfe"));

    // Several commands share one handler: these starter entries, the PMWebo entries below and some
    // tool bar buttons reach the same slots.
    QMenu *m = Wertungsbogen;
    StarterEinfuegen = Aktion(m, QStringLiteral("StarterEinfuegen"), QStringLiteral("Starter Einfügen"));
    StarterAendern = Aktion(m, QStringLiteral("StarterAendern"), QStringLiteral("Starter Ändern"));
    StarterKopieren = Aktion(m, QStringLiteral("StarterKopieren"), QStringLiteral("Starter Kopieren"));
    StarterLoeschen = Aktion(m, QStringLiteral("StarterLoeschen"), QStringLiteral("Starter Löschen"));
    m->addSeparator();
    Uebungen = Aktion(m, QStringLiteral("Uebungen"), QStringLiteral("Wertungsbogen &Bearbeiten"), QKeySequence(QStringLiteral("Ctrl+B")));
    MWertungsbogenUeberpruefen = Aktion(m, QStringLiteral("MWertungsbogenUeberpruefen"), QStringLiteral("Wertungsbogen Über&prüfen"), QKeySequence(QStringLiteral("Ctrl+P")));
    m->addSeparator();
    Drucken = Aktion(m, QStringLiteral("Drucken"), QStringLiteral("&Drucken"), QKeySequence(QStringLiteral("Ctrl+D")));
    DruckerEinstellen = Aktion(m, QStringLiteral("DruckerEinstellen"), QStringLiteral("Drucker &Einrichten"));
    m->addSeparator();
    Meldedateiberprfen1 = Aktion(m, QStringLiteral("Meldedateiberprfen1"), QStringLiteral("&Meldung Einlesen"), QKeySequence(QStringLiteral("Ctrl+M")));
    Meldungen = Aktion(m, QStringLiteral("Meldungen"), QStringLiteral("Versendete Meldungen"));
    m->addSeparator();
    MDisziplinVorschlagen = Aktion(m, QStringLiteral("MDisziplinVorschlagen"), QStringLiteral("Disziplin Vorschlagen"));
    DisziplinenBerechnen = Aktion(m, QStringLiteral("DisziplinenBerechnen"), QStringLiteral("Disziplinen Berechnen"));
    m->addSeparator();
    BeendenVarno = Aktion(m, QStringLiteral("BeendenVarno"), QStringLiteral("&Beenden"), QKeySequence(QStringLiteral("Alt+F4")));

    m = MStammdaten;
    Adressen = Aktion(m, QStringLiteral("Adressen"), QStringLiteral("Adressen"));
    Disziplinen = Aktion(m, QStringLiteral("Disziplinen"), QStringLiteral("Disziplinen"));
    Vereinsdaten = Aktion(m, QStringLiteral("Vereinsdaten"), QStringLiteral("Vereinsdaten"));
    MGeschlecht = Aktion(m, QStringLiteral("MGeschlecht"), QStringLiteral("Geschlecht"));
    MusikStart = Aktion(m, QStringLiteral("MusikStart"), QStringLiteral("Musik Start"));
    ZusatzUebungen = Aktion(m, QStringLiteral("ZusatzUebungen"), QStringLiteral("Zusätzliche Übungen"));

    m = Training;
    MTrainingsuebungen = Aktion(m, QStringLiteral("MTrainingsuebungen"), QStringLiteral("Trainings-Übungen"));
    MTrainingsuebungenUebernehmen = Aktion(m, QStringLiteral("MTrainingsuebungenUebernehmen"), QStringLiteral("Trainings-Übungen &Übernehmen"));
    m->addSeparator();
    Wertungen = Aktion(m, QStringLiteral("Wertungen"), QStringLiteral("We&rtungen"));

    m = Extras;
    Update = Aktion(m, QStringLiteral("Update"), QStringLiteral("&Update"), QKeySequence(QStringLiteral("Ctrl+U")));
    InternetUpdate = Aktion(m, QStringLiteral("InternetUpdate"), QStringLiteral("&Internet-Update"), QKeySequence(QStringLiteral("Ctrl+I")));
    m->addSeparator();
    Optionen = Aktion(m, QStringLiteral("Optionen"), QStringLiteral("&Optionen"), QKeySequence(QStringLiteral("Ctrl+O")));
    m->addSeparator();
    Datensicherung = Aktion(m, QStringLiteral("Datensicherung"), QStringLiteral("Daten&sicherung"), QKeySequence(QStringLiteral("Ctrl+S")));
    Datenruecksicherung = Aktion(m, QStringLiteral("Datenruecksicherung"), QStringLiteral("Daten&rücksicherung"), QKeySequence(QStringLiteral("Ctrl+R")));
    Dienste = Aktion(m, QStringLiteral("Dienste"), QStringLiteral("Windows-Dienste"));
    m->addSeparator();
    PMDatenbank = Aktion(m, QStringLiteral("PMDatenbank"), QStringLiteral("&Datenbank"));
    ReportRegistrierung = Aktion(m, QStringLiteral("ReportRegistrierung"), QStringLiteral("Reports"));
    m->addSeparator();
    WindowsStil = Aktion(m, QStringLiteral("WindowsStil"), QStringLiteral("Windows-Stil"));
    Fernwartung = Aktion(m, QStringLiteral("Fernwartung"), QStringLiteral("Fernwartung"));
    WindowsFirewall = Aktion(m, QStringLiteral("WindowsFirewall"), QStringLiteral("Windows Firewall"));
    m->addSeparator();
    VarnoLog = Aktion(m, QStringLiteral("VarnoLog"), QStringLiteral("Varno-&Log"));
    m->addSeparator();
    UebungenExportieren = Aktion(m, QStringLiteral("UebungenExportieren"), QStringLiteral("Übungen Exportieren"));

    m = Hilfe;
    VarnoHilfe = Aktion(m, QStringLiteral("VarnoHilfe"), QStringLiteral("Varno 5 &Hilfe"), QKeySequence(QStringLiteral("F1")));
    Kunstradreglement20221 = Aktion(m, QStringLiteral("Kunstradreglement20221"), QStringLiteral("Kunstradreglement 2026"));
    Einradreglement20201 = Aktion(m, QStringLiteral("Einradreglement20201"), QStringLiteral("Einradreglement 2022"));
    m->addSeparator();
    Neuerungen = Aktion(m, QStringLiteral("Neuerungen"), QStringLiteral("Neuerungen"));
    Info1 = Aktion(m, QStringLiteral("Info1"), QStringLiteral("&Info"));

    // Popups: their keys work only in their own grid (see eventFilter), so that
    // Ctrl+U, Ins, Del and Ctrl+A of the two grids and the main menu do not clash.
    PMWebo = new QMenu(this);
    PMWebo->setObjectName(QStringLiteral("PMWebo"));
    m = PMWebo;
    WeboEinfueg = Aktion(m, QStringLiteral("WeboEinfueg"), QStringLiteral("Starter &Einfügen"), QKeySequence(Qt::Key_Insert));
    WeboAendern = Aktion(m, QStringLiteral("WeboAendern"), QStringLiteral("Starter &Ändern"), QKeySequence(QStringLiteral("Ctrl+A")));
    WeboKopieren = Aktion(m, QStringLiteral("WeboKopieren"), QStringLiteral("Starter &Kopieren"), QKeySequence(QStringLiteral("Ctrl+K")));
    WeboLoeschen = Aktion(m, QStringLiteral("WeboLoeschen"), QStringLiteral("Starter &Löschen"), QKeySequence(Qt::Key_Delete));
    m->addSeparator();
    WertungsbogenBearbeiten = Aktion(m, QStringLiteral("WertungsbogenBearbeiten"), QStringLiteral("Wertungsbogen &Bearbeiten"), QKeySequence(QStringLiteral("Ctrl+B")));
    Wertungsbogenberpruefen = Aktion(m, QStringLiteral("Wertungsbogenberpruefen"), QStringLiteral("Wertungsbogen Über&prüfen"), QKeySequence(QStringLiteral("Ctrl+P")));
    m->addSeparator();
    Trainingsuebungen = Aktion(m, QStringLiteral("Trainingsuebungen"), QStringLiteral("Trainings-Übungen"));
    TrainingsuebungenUebernehmen = Aktion(m, QStringLiteral("TrainingsuebungenUebernehmen"), QStringLiteral("Trainings-Übungen &Übernehmen"), QKeySequence(QStringLiteral("Ctrl+U")));

    PMSportler = new QMenu(this);
    PMSportler->setObjectName(QStringLiteral("PMSportler"));
    m = PMSportler;
    PMSportlerEinfueg = Aktion(m, QStringLiteral("PMSportlerEinfueg"), QStringLiteral("Sportler &Einfügen"), QKeySequence(Qt::Key_Insert));
    SportlerAendern = Aktion(m, QStringLiteral("SportlerAendern"), QStringLiteral("Sportler Ändern"), QKeySequence(QStringLiteral("Ctrl+A")));
    PMSportlerLoeschen = Aktion(m, QStringLiteral("PMSportlerLoeschen"), QStringLiteral("Sportler &Löschen"), QKeySequence(Qt::Key_Delete));
    // With WidgetShortcut an action's key works only while a widget holding the action has focus,
    // which a closed popup never has; eventFilter passes the keys on from the grids instead.
    for (QMenu *pm : {PMWebo, PMSportler})
        for (QAction *a : pm->actions())
            a->setShortcutContext(Qt::WidgetShortcut);

    connect(StarterEinfuegen, &QAction::triggered, this, &TFormVarno50::WeboEinfuegClick);
    connect(StarterAendern, &QAction::triggered, this, &TFormVarno50::WeboAendernClick);
    connect(StarterKopieren, &QAction::triggered, this, &TFormVarno50::WeboKopierenClick);
    connect(StarterLoeschen, &QAction::triggered, this, &TFormVarno50::WeboLoeschenClick);
    connect(Uebungen, &QAction::triggered, this, &TFormVarno50::UebungenClick);
    connect(MWertungsbogenUeberpruefen, &QAction::triggered, this, &TFormVarno50::MWertungsbogenUeberpruefenClick);
    connect(Drucken, &QAction::triggered, this, &TFormVarno50::DruckenClick);
    connect(DruckerEinstellen, &QAction::triggered, this, &TFormVarno50::DruckerEinrichtenClick);
    connect(Meldedateiberprfen1, &QAction::triggered, this, &TFormVarno50::SBMeldedateiClick);
    connect(Meldungen, &QAction::triggered, this, &TFormVarno50::MeldungenClick);
    connect(MDisziplinVorschlagen, &QAction::triggered, this, &TFormVarno50::PMDisziplinVorschlagenClick);
    connect(DisziplinenBerechnen, &QAction::triggered, this, &TFormVarno50::DisziplinenBerechnenClick);
    connect(BeendenVarno, &QAction::triggered, this, &TFormVarno50::SBBeendenClick);
    connect(Adressen, &QAction::triggered, this, &TFormVarno50::AdressenClick);
    connect(Disziplinen, &QAction::triggered, this, &TFormVarno50::DisziplinenClick);
    connect(Vereinsdaten, &QAction::triggered, this, &TFormVarno50::VereinsdatenClick);
    connect(MGeschlecht, &QAction::triggered, this, &TFormVarno50::MGeschlechtClick);
    connect(MusikStart, &QAction::triggered, this, &TFormVarno50::MusikStartClick);
    connect(ZusatzUebungen, &QAction::triggered, this, &TFormVarno50::ZusatzUebungenClick);
    connect(MTrainingsuebungen, &QAction::triggered, this, &TFormVarno50::MTrainingsuebungenClick);
    connect(MTrainingsuebungenUebernehmen, &QAction::triggered, this, &TFormVarno50::TrainingsuebungenUebernehmenClick);
    connect(Wertungen, &QAction::triggered, this, &TFormVarno50::WertungenClick);
    connect(Update, &QAction::triggered, this, &TFormVarno50::UpdateClick);
    connect(InternetUpdate, &QAction::triggered, this, &TFormVarno50::InternetUpdateClick);
    connect(Optionen, &QAction::triggered, this, &TFormVarno50::OptionenClick);
    connect(Datensicherung, &QAction::triggered, this, &TFormVarno50::DatensicherungClick);
    connect(Datenruecksicherung, &QAction::triggered, this, &TFormVarno50::DatenruecksicherungClick);
    connect(Dienste, &QAction::triggered, this, &TFormVarno50::DiensteClick);
    connect(PMDatenbank, &QAction::triggered, this, &TFormVarno50::PMDatenbankClick);
    connect(ReportRegistrierung, &QAction::triggered, this, &TFormVarno50::ReportRegistrierungClick);
    connect(WindowsStil, &QAction::triggered, this, &TFormVarno50::WindowsStilClick);
    connect(Fernwartung, &QAction::triggered, this, &TFormVarno50::FernwartungClick);
    connect(WindowsFirewall, &QAction::triggered, this, &TFormVarno50::WindowsFirewallClick);
    connect(VarnoLog, &QAction::triggered, this, &TFormVarno50::VarnoLogClick);
    connect(UebungenExportieren, &QAction::triggered, this, &TFormVarno50::UebungenExportierenClick);
    connect(VarnoHilfe, &QAction::triggered, this, &TFormVarno50::VarnoHilfeClick);
    connect(Kunstradreglement20221, &QAction::triggered, this, &TFormVarno50::Kunstradreglement20221Click);
    connect(Einradreglement20201, &QAction::triggered, this, &TFormVarno50::Einradreglement2020Click);
    connect(Neuerungen, &QAction::triggered, this, &TFormVarno50::NeuerungenClick);
    connect(Info1, &QAction::triggered, this, &TFormVarno50::InfoClick);
    connect(WeboEinfueg, &QAction::triggered, this, &TFormVarno50::WeboEinfuegClick);
    connect(WeboAendern, &QAction::triggered, this, &TFormVarno50::WeboAendernClick);
    connect(WeboKopieren, &QAction::triggered, this, &TFormVarno50::WeboKopierenClick);
    connect(WeboLoeschen, &QAction::triggered, this, &TFormVarno50::WeboLoeschenClick);
    connect(WertungsbogenBearbeiten, &QAction::triggered, this, &TFormVarno50::UebungenClick);
    connect(Wertungsbogenberpruefen, &QAction::triggered, this, &TFormVarno50::MWertungsbogenUeberpruefenClick);
    connect(Trainingsuebungen, &QAction::triggered, this, &TFormVarno50::MTrainingsuebungenClick);
    connect(TrainingsuebungenUebernehmen, &QAction::triggered, this, &TFormVarno50::TrainingsuebungenUebernehmenClick);
    connect(PMSportlerEinfueg, &QAction::triggered, this, &TFormVarno50::PMSportlerEinfuegClick);
    connect(SportlerAendern, &QAction::triggered, this, &TFormVarno50::SportlerAendernClick);
    connect(PMSportlerLoeschen, &QAction::triggered, this, &TFormVarno50::PMSportlerLoeschenClick);
}

void TFormVarno50::baueWerkzeugleiste()
{
    ToolBarVarno = new QToolBar(this);
    ToolBarVarno->setObjectName(QStringLiteral("ToolBarVarno"));
    ToolBarVarno->setMovable(false);
    ToolBarVarno->setFloatable(false);
    ToolBarVarno->setIconSize(QSize(20, 20));
    ToolBarVarno->setFixedHeight(30);
    addToolBar(Qt::TopToolBarArea, ToolBarVarno);
    QToolBar *t = ToolBarVarno;
    // Spacer buttons of fixed widths place the command buttons. SpeedButton1 starts at width 0,
    // and ordneAn sets its width from the screen width to move the whole row.
    SpeedButton1 = Abstand(t, QStringLiteral("SpeedButton1"), 0);
    SBStarter = Knopf(t, QStringLiteral("SBStarter"), QStringLiteral("Starter Ändern"), QStyle::SP_FileDialogDetailedView);
    SpeedButton10 = Abstand(t, QStringLiteral("SpeedButton10"), 50);
    SBUebungen = Knopf(t, QStringLiteral("SBUebungen"), QStringLiteral("Wertungsbogen Bearbeiten"), QStyle::SP_FileDialogContentsView);
    SpeedButton9 = Abstand(t, QStringLiteral("SpeedButton9"), 50);
    SBDrucken = Knopf(t, QStringLiteral("SBDrucken"), QStringLiteral("Drucken"), QStyle::SP_DialogSaveButton);
    // Replaces the standard glyph that Knopf set with the program's own printer icon.
    SBDrucken->setIcon(Icons::printer());
    SpeedButton2 = Abstand(t, QStringLiteral("SpeedButton2"), 50);
    SBmeldedatei = Knopf(t, QStringLiteral("SBmeldedatei"), QStringLiteral("Meldung Einlesen"), QStyle::SP_DialogOpenButton);
    SpeedButton6 = Abstand(t, QStringLiteral("SpeedButton6"), 50);
    SBMeldungen = Knopf(t, QStringLiteral("SBMeldungen"), QStringLiteral("Versendete Meldungen"), QStyle::SP_FileDialogListView);
    SpeedButton7 = Abstand(t, QStringLiteral("SpeedButton7"), 50);
    SBDisziplinenBerechnen = Knopf(t, QStringLiteral("SBDisziplinenBerechnen"), QStringLiteral("Disziplinen Berechnen"), QStyle::SP_BrowserReload);
    SpeedButton3 = Abstand(t, QStringLiteral("SpeedButton3"), 170);
    SBBeenden = Knopf(t, QStringLiteral("SBBeenden"), QStringLiteral("Beenden"), QStyle::SP_DialogCloseButton);
    SpeedButton4 = Abstand(t, QStringLiteral("SpeedButton4"), 126);
    SBInfo = Knopf(t, QStringLiteral("SBInfo"), QStringLiteral("Info"), QStyle::SP_MessageBoxInformation);
    SpeedButton5 = Abstand(t, QStringLiteral("SpeedButton5"), 700);

    connect(SBStarter, &QToolButton::clicked, this, &TFormVarno50::WeboAendernClick);
    connect(SBUebungen, &QToolButton::clicked, this, &TFormVarno50::UebungenClick);
    connect(SBDrucken, &QToolButton::clicked, this, &TFormVarno50::DruckenClick);
    connect(SBmeldedatei, &QToolButton::clicked, this, &TFormVarno50::SBMeldedateiClick);
    connect(SBMeldungen, &QToolButton::clicked, this, &TFormVarno50::MeldungenClick);
    connect(SBDisziplinenBerechnen, &QToolButton::clicked, this, &TFormVarno50::DisziplinenBerechnenClick);
    connect(SBBeenden, &QToolButton::clicked, this, &TFormVarno50::SBBeendenClick);
    connect(SBInfo, &QToolButton::clicked, this, &TFormVarno50::InfoClick);
}

void TFormVarno50::baueSeite()
{
    PCVarno = new QTabWidget(this);
    PCVarno->setObjectName(QStringLiteral("PCVarno"));
    TabSheetWertungsbogen = new QWidget(PCVarno);
    TabSheetWertungsbogen->setObjectName(QStringLiteral("TabSheetWertungsbogen"));
    PCVarno->addTab(TabSheetWertungsbogen, QStringLiteral("Starter"));
    // On a screen smaller than the page the page scrolls instead of losing controls.
    auto *rahmen = new QScrollArea(this);
    rahmen->setObjectName(QStringLiteral("ScrollVarno"));
    rahmen->setWidgetResizable(true);
    rahmen->setFrameShape(QFrame::NoFrame);
    // The tab widget is the scroll area's widget and widgetResizable lets it grow to the viewport;
    // the minimum size that ordneAn gives the page is what brings up the scroll bars on a small
    // screen.
    rahmen->setWidget(PCVarno);
    // The page control and the frame's viewport would each fill the whole
    // page with the window's colour before the window's own fill shows it.
    PCVarno->setAutoFillBackground(false);
    rahmen->viewport()->setAutoFillBackground(false);
    setCentralWidget(rahmen);
    QWidget *p = TabSheetWertungsbogen;

    // Two options laid out in two columns; DatenbankOeffnen selects index 0 when it loads the
    // current starters.
    RGStarter = new TRadioGroup(QString(), {QStringLiteral("aktuelle Starter"), QStringLiteral("alle Starter")}, 2, p);
    RGStarter->setObjectName(QStringLiteral("RGStarter"));
    connect(RGStarter, &TRadioGroup::clicked, this, &TFormVarno50::RGStarterClick);

    LWebo = new QLabel(QStringLiteral("Starter:"), p);
    LWebo->setObjectName(QStringLiteral("LWebo"));
    DBGridWebo = new TScrollDBGrid(p);
    DBGridWebo->setObjectName(QStringLiteral("DBGridWebo"));
    DBGridWebo->setAlwaysShowVScroll(true);
    DBGridWebo->setAlwaysShowHScroll(false);
    // The grid shows only WEBONAME, 289 px wide, from the WeboAuswahl list; the list's other
    // columns fill the fields on the right when the row changes.
    DBGridWebo->setModel(IBQWeboAuswahl);
    DBGridWebo->setSpalten({{QStringLiteral("WEBONAME"), QStringLiteral("Name"), 289}});
    DBGridWebo->horizontalHeader()->setStretchLastSection(true);
    DBGridWebo->setContextMenuPolicy(Qt::CustomContextMenu);
    // PMWeboPopup reloads the athletes of the current sheet before the popup opens at the click
    // point, mapped from the viewport to global coordinates.
    connect(DBGridWebo, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        PMWeboPopup();
        PMWebo->exec(DBGridWebo->viewport()->mapToGlobal(pos));
    });
    connect(DBGridWebo, &QAbstractItemView::doubleClicked, this, &TFormVarno50::UebungenClick);
    // OeffneWeboAuswahl sets m_scrollAus while it reloads, so the fields are updated once after
    // the load and not for each row change on the way.
    connect(DBGridWebo->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (!m_scrollAus)
            IBQWeboAuswahlAfterScroll();
    });
    // Lets eventFilter see this grid's keys so the popup's shortcuts work there.
    DBGridWebo->installEventFilter(this);

    // The fields only display values: disabled, limited in length, with the tool-tip colour as
    // base both in the enabled and in the disabled state.
    auto edit = [p](const QString &name, int laenge) {
        auto *e = new LimitEdit(p);
        e->setObjectName(name);
        e->setLimit(laenge);
        e->setEnabled(false);
        QPalette pal = e->palette();
        pal.setColor(QPalette::Base, pal.color(QPalette::ToolTipBase));
        pal.setColor(QPalette::Disabled, QPalette::Base, pal.color(QPalette::ToolTipBase));
        e->setPalette(pal);
        return e;
    };
    auto label = [p](const QString &name, const QString &text) {
        auto *l = new QLabel(text, p);
        l->setObjectName(name);
        return l;
    };
    auto combo = [p](const QString &name) {
        auto *c = new TDBLookupComboBox(p);
        c->setObjectName(name);
        c->setEnabled(false);
        return c;
    };
    // Fields and labels are made here with their texts and limits; ordneAn gives them their
    // places.
    EJahr = edit(QStringLiteral("EJahr"), 4);
    LJahr = label(QStringLiteral("LJahr"), QStringLiteral("Jahr für Wertungsbogen:"));
    EBestl = edit(QStringLiteral("EBestl"), 6);
    LBestl = label(QStringLiteral("LBestl"), QStringLiteral("Bestl.:"));
    EMeldename = edit(QStringLiteral("EMeldename"), 30);
    LMeldename = label(QStringLiteral("LMeldename"), QStringLiteral("Meldename:"));
    DBLookupComboBoxDisziplin = combo(QStringLiteral("DBLookupComboBoxDisziplin"));
    // Shows TEXT from IBQDiszi for the DISZI_ID key that the sheet row sets through setKeyValue.
    DBLookupComboBoxDisziplin->setListe(IBQDiszi, QStringLiteral("DISZI_ID"), QStringLiteral("TEXT"));
    LDisziplin = label(QStringLiteral("LDisziplin"), QStringLiteral("Disziplin:"));
    EDatum = edit(QStringLiteral("EDatum"), 10);
    LBestlDatum = label(QStringLiteral("LBestlDatum"), QStringLiteral("Datum:"));
    EOrt = edit(QStringLiteral("EOrt"), 30);
    LBestlOrt = label(QStringLiteral("LBestlOrt"), QStringLiteral("Ort:"));
    DBLookupComboBoxGeschlecht = combo(QStringLiteral("DBLookupComboBoxGeschlecht"));
    DBLookupComboBoxGeschlecht->setListe(IBQDisziGeschlecht, QStringLiteral("GESCHLECHT_ID"), QStringLiteral("AUSPRAEGUNG"));
    LGeschlecht = label(QStringLiteral("LGeschlecht"), QStringLiteral("Geschlecht:"));
    EMannschaft = edit(QStringLiteral("EMannschaft"), 30);
    LMannschaft = label(QStringLiteral("LMannschaft"), QStringLiteral("Mannschaft:"));
    EMusiktitel = edit(QStringLiteral("EMusiktitel"), 50);
    LMusik = label(QStringLiteral("LMusik"), QStringLiteral("Musik:"));
    DBLookupComboBoxMusikzeichen = combo(QStringLiteral("DBLookupComboBoxMusikzeichen"));
    DBLookupComboBoxMusikzeichen->setListe(IBQMusikStart, QStringLiteral("MUSIKZEICHEN_ID"), QStringLiteral("MUSIKSTART"));
    LMusikzeichen = label(QStringLiteral("LMusikzeichen"), QStringLiteral("Musikstart:"));
    SBMusik = new QToolButton(p);
    SBMusik->setObjectName(QStringLiteral("SBMusik"));
    SBMusik->setToolTip(QStringLiteral("Musik Abspielen"));
    SBMusik->setIcon(StandardIcon(style(), QStyle::SP_MediaPlay));
    SBMusik->setAutoRaise(true);
    connect(SBMusik, &QToolButton::clicked, this, &TFormVarno50::SBMusikClick);
    ESportgemeinschaft = edit(QStringLiteral("ESportgemeinschaft"), 50);
    ESportgemeinschaft->setReadOnly(true);
    LSportgemeinschaft = label(QStringLiteral("LSportgemeinschaft"), QStringLiteral("Team:"));
    EMail = edit(QStringLiteral("EMail"), 50);
    EMail->setReadOnly(true);
    LMail = label(QStringLiteral("LMail"), QStringLiteral("EMail für Starter:"));
    LDBAufgestellt = label(QStringLiteral("LDBAufgestellt"), QStringLiteral("Aufgestellte Punkte:"));
    DBTAufgestellt = label(QStringLiteral("DBTAufgestellt"), QString());
    QFont fett = DBTAufgestellt->font();
    fett.setBold(true);
    DBTAufgestellt->setFont(fett);
    DBTAufgestellt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    LSportler = label(QStringLiteral("LSportler"), QStringLiteral("Sportler:"));
    DBGridSportler = new TScrollDBGrid(p);
    DBGridSportler->setObjectName(QStringLiteral("DBGridSportler"));
    DBGridSportler->setAlwaysShowVScroll(true);
    // When the data module does not exist yet, the athlete grid starts without a model.
    DBGridSportler->setModel(DMVarnoIB ? DMVarnoIB->IBQSportlerVorhanden : nullptr);
    // Five columns of IBQSportlerVorhanden with widths in pixels; only the Stamm column is
    // centred.
    DBGridSportler->setSpalten({{QStringLiteral("SPLIZENZ"), QStringLiteral("UCI-Id"), 104},
                                {QStringLiteral("NAME"), QStringLiteral("Name"), 253},
                                {QStringLiteral("VORNAME"), QStringLiteral("Vorname"), 253},
                                {QStringLiteral("GEBDAT"), QStringLiteral("Geb.Dat."), 82},
                                {QStringLiteral("STAMM"), QStringLiteral("Stamm"), 56, Qt::AlignCenter}});
    DBGridSportler->setContextMenuPolicy(Qt::CustomContextMenu);
    // Unlike the starter popup, this one opens without reloading anything first.
    connect(DBGridSportler, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        PMSportler->exec(DBGridSportler->viewport()->mapToGlobal(pos));
    });
    connect(DBGridSportler, &QAbstractItemView::doubleClicked, this, &TFormVarno50::SportlerAendernClick);
    DBGridSportler->installEventFilter(this);

    // Entering the starter tab reloads the athletes of the current sheet.
    connect(PCVarno, &QTabWidget::currentChanged, this, [this](int i) {
        if (PCVarno->widget(i) == TabSheetWertungsbogen)
            TabSheetWertungsbogenEnter();
    });
}

// On a 1920-wide screen x=120 becomes (1920-1024)/2 + 120 = 568.
int TFormVarno50::LayoutLinks(int screenWidth, int x)
{
    // A screen smaller than the design keeps the designed places.
    return qMax(0, (screenWidth - 1024) / 2) + x;
}

// The same for height: on a 1080-high screen y=84 becomes (1080-768)/2 + 84 = 240.
int TFormVarno50::LayoutOben(int screenHeight, int y)
{
    return qMax(0, (screenHeight - 768) / 2) + y;
}

// Width of the leading tool bar spacer: on a 1920-wide screen (1920-732)/2 = 594; 0 at 732 pixels
// or less.
int TFormVarno50::SpeedButton1Breite(int screenWidth)
{
    return qMax(0, (screenWidth - 732) / 2);
}

// Sizes the window from the screen and places each control at its design position, shifted by
// LayoutLinks and LayoutOben; without any screen it assumes 1024x768.
void TFormVarno50::ordneAn()
{
    QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    const QSize scr = s ? s->geometry().size() : QSize(1024, 768);
    const QRect work = s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
    // The height comes from availableGeometry so the space the desktop reserves stays free, while
    // the width and the layout offsets use the full screen.
    setGeometry(0, 0, scr.width(), work.height());
    SpeedButton1->setFixedWidth(SpeedButton1Breite(scr.width()));

    const int w = scr.width(), h = scr.height();
    auto setze = [w, h](QWidget *c, int x, int y, int breite, int hoehe) {
        c->setGeometry(LayoutLinks(w, x), LayoutOben(h, y), breite, hoehe);
    };
    setze(RGStarter, 120, 20, 310, 41);
    setze(LWebo, 64, 84, 50, 20);
    setze(DBGridWebo, 120, 84, 310, 310);
    // Each row puts a field at x=620 and its label at x=455, 3 px lower: EBestl at y=54, LBestl at
    // y=57.
    struct Zeile { QWidget *feld; QLabel *label; int y; int breite; };
    const Zeile zeilen[] = {
        {EJahr, LJahr, 24, 60},           {EBestl, LBestl, 54, 80},
        {EMeldename, LMeldename, 84, 230}, {DBLookupComboBoxDisziplin, LDisziplin, 114, 230},
        {EDatum, LBestlDatum, 144, 100},   {EOrt, LBestlOrt, 174, 230},
        {DBLookupComboBoxGeschlecht, LGeschlecht, 204, 230}, {EMannschaft, LMannschaft, 234, 230},
        {EMusiktitel, LMusik, 264, 230},   {DBLookupComboBoxMusikzeichen, LMusikzeichen, 294, 230},
        {ESportgemeinschaft, LSportgemeinschaft, 324, 230}, {EMail, LMail, 354, 230},
    };
    for (const Zeile &z : zeilen) {
        setze(z.feld, 620, z.y, z.breite, 22);
        setze(z.label, 455, z.y + 3, 160, 18);
    }
    setze(SBMusik, 855, 294, 23, 22);
    setze(LDBAufgestellt, 530, 386, 125, 18);
    setze(DBTAufgestellt, 660, 386, 80, 18);
    setze(LSportler, 56, 408, 60, 20);
    setze(DBGridSportler, 120, 408, 780, 200);

    // The page is as large as its controls reach; the scroll area shows the rest.
    QRect belegt;
    // The union of the direct children's rectangles: on a 1024x768 screen the athlete grid ends at
    // x 899 and y 607, so the page keeps at least 911 x 619.
    for (QWidget *c : TabSheetWertungsbogen->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        belegt |= c->geometry();
    TabSheetWertungsbogen->setMinimumSize(belegt.right() + 12, belegt.bottom() + 12);
}

void TFormVarno50::FormCreate()
{
    // The menu font is asked for by family name; Qt substitutes a similar family when it is not
    // installed.
    QFont menuFont(QStringLiteral("Segoe UI"), 10);
    MMVarno->setFont(menuFont);
    StatusBarVarno->setFixedHeight(25);
    StatusBarVarno->setFont(menuFont);

    // Program-wide formats: dates "dd.mm.yyyy", decimal comma.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));

    for (QLineEdit *e : {EJahr, EMeldename, EBestl, EDatum, EOrt, EMannschaft, EMusiktitel, ESportgemeinschaft, EMail})
        e->clear();

    // LeseInstallation fills these again. When it stops early because the store cannot be written,
    // they stay as set here: empty paths and database mode "1".
    g_Ordner.clear();
    g_Reportordner.clear();
    g_Datenbank.clear();
    g_Company.clear();
    g_IPAdresse.clear();
    g_DBModus = QStringLiteral("1");

    // The program folder with a trailing '/' is the fallback data folder; the install flag goes to
    // DBSoftInstall.
    LeseInstallation(QCoreApplication::applicationDirPath() + QLatin1Char('/'), &DBSoftInstall);

    // The club name of the installation is a setting of its own.
    g_Company = Einstellungen::Verein.lesen().trimmed();

    // The program block has checked this already; a window made on its own checks here.
    const QString platform = QGuiApplication::platformName();
    // The offscreen and minimal platforms have no screen, so a second instance is then reported on
    // stderr only; after a failed check the controls are not placed.
    if (!PruefeEinzelInstanz(platform != QLatin1String("offscreen") && platform != QLatin1String("minimal")))
        return;

    ordneAn();
}

void TFormVarno50::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // m_aktiviert makes every later show event, such as restoring after minimising, do nothing
    // here.
    if (m_aktiviert)
        return;
    m_aktiviert = true;
    // Runs once, from the event loop, when the window is first shown; closing a
    // modal dialog later is no activation.
    QTimer::singleShot(0, this, &TFormVarno50::FormActivate);
}

void TFormVarno50::SchliesseListen()
{
    // The cast to VarnoListe gives every element of the initializer list one type, as
    // IBQWeboAuswahl is a WeboAuswahlListe.
    for (VarnoListe *l : {static_cast<VarnoListe *>(IBQWeboAuswahl), IBQDiszi, IBQDisziGeschlecht, IBQGeschlechtPerson, IBQMusikStart, IBQOptionen})
        l->clear();
}

// Runs the free OeffneListe on the main connection and only logs a failure, so start-up goes on.
void TFormVarno50::OeffneListe(VarnoListe *liste, const QString &sql, const QVariantList &params)
{
    Warne(::OeffneListe(liste, DMVarnoIB->IBDBVarno(), sql, params));
}

// Logs a list error through qWarning; no dialog is shown.
void TFormVarno50::Warne(const DbFehler &fehler)
{
    if (fehler.vorhanden())
        qWarning("Liste: %s", qPrintable(fehler.text()));
}

void TFormVarno50::FormActivate()
{
    // Paints the window before the blocking database work below, then maximises it.
    repaint();
    setWindowState(windowState() | Qt::WindowMaximized);
    TimerUpdate->stop();

    // Empties the window's lists and the two data-module lists and closes the entry connection
    // before the main connection is checked.
    SchliesseListen();
    // The entry database closes; the main connection stays when it already
    // reaches the configured database.
    DMVarnoIB->IBQSportlerVorhanden->clear();
    DMVarnoIB->IBQDisziWebo->clear();
    DMVarnoIB->IBDBVarnoMel().close();
    // Connecting may fail here; DatenbankOeffnen reports it. What the start-up
    // reads and writes from here on shares one transaction: each begun and
    // committed on its own writes the database header and a transaction page,
    // with forced writes each a wait for the disk.
    std::optional<TransactionGuard> lesen;
    // VerbindeVarno may begin the transaction in lesen itself; when it connects but leaves lesen
    // empty, one is begun here so the music start list is read inside it.
    if (DMVarnoIB->VerbindeVarno(nullptr, &lesen)) {
        if (!lesen)
            lesen.emplace(DMVarnoIB->IBDBVarno());
        // Read here as soon as a connection exists, and again by DatenbankOeffnen inside the
        // start-up transaction.
        OeffneListe(IBQMusikStart, Vereinsdaten::MusikStartListe());
    }

    // The program version comes from the running executable's version data, or from
    // FileVersion::own when that yields nothing.
    g_Programmversion = FileVersion::readCached(QCoreApplication::applicationFilePath());
    if (g_Programmversion.isEmpty())
        g_Programmversion = FileVersion::own();
    DMVarnoIB->Aktuell = QStringLiteral("1");

    // A false result comes after DatenbankOeffnen has shown its message and asked for the end or
    // started the update; m_aktivierungFertig is set on both paths.
    if (!DatenbankOeffnen(lesen)) {
        m_aktivierungFertig = true;
        return;
    }

    // Creates the update and entry folders under the data folder when they are missing; a failure
    // is not reported.
    QDir().mkpath(g_Ordner + QStringLiteral("update"));
    QDir().mkpath(g_Ordner + QStringLiteral("vnmel"));

    DBGridWebo->setFocus();

    // The update timer starts only with a working connection, no command-line arguments and
    // UPDATEINFO "1" in the first options row.
    if (DMVarnoIB->InternetOK(Endpoints::echoHost())) {
        StatusPanel[2]->setText(QStringLiteral("Internetverbindung aktiv"));
        // AlsText turns a null field into an empty string, so a missing option counts as off.
        const QString updateInfo = AlsText(IBQOptionen->wert(0, QStringLiteral("UPDATEINFO"))).trimmed();
        if (Parameter.isEmpty() && updateInfo == QLatin1String("1"))
            TimerUpdate->start();
    } else {
        StatusPanel[2]->setText(QStringLiteral("Internetverbindung NICHT aktiv"));
    }
    PasseBreitenAn();
    repaint();
    VarnoApp::FangeSignale();
    m_aktivierungFertig = true;
}

// A failed read leaves g_Uebungsversion empty, the same as no stored version.
void TFormVarno50::LeseUebungsversion()
{
    const DbErgebnis<QString> r = Hauptdaten::Uebungsversion(DMVarnoIB->IBDBVarno());
    g_Uebungsversion = r ? r.wert() : QString();
}

// Connects to the database, applies the version gate, records the start and loads the window's
// lists, sharing the transaction in lesen. It returns false only after it has asked for the
// program to end or started the update program.
bool TFormVarno50::DatenbankOeffnen(std::optional<TransactionGuard> &lesen)
{
    QString meldung;
    QString grund;
    // Mode "0" is a local file: a missing file is reported, with the text of DbError::missingText,
    // before any attempt to connect; every other mode connects at once.
    if (g_DBModus == QLatin1String("0")) {
        if (QFile::exists(g_Datenbank)) {
            if (!DMVarnoIB->VerbindeVarno(&grund, &lesen))
                meldung = QStringLiteral("Datenbank NICHT geöffnet!!!");
        } else {
            meldung = QStringLiteral("Datenbank-Datei NICHT gefunden!!!");
            grund = DbError::missingText(g_Datenbank);
        }
    } else if (!DMVarnoIB->VerbindeVarno(&grund, &lesen)) {
        meldung = QStringLiteral("Datenbank NICHT geöffnet!!!");
    }
    if (!meldung.isEmpty()) {
        // Ends the transaction before the dialog, so none stays open while the dialog waits.
        lesen.reset();
        // The engine's reason goes with the message and into the log: a
        // damaged file, missing rights or a server that does not answer.
        grund = grund.trimmed();
        SchreibeLog(grund.isEmpty() ? meldung : meldung + QStringLiteral(" ") + grund.simplified());
        TFormDatenbank dlg(this);
        dlg.setWindowTitle(meldung);
        dlg.ZeigeGrund(grund);
        dlg.ShowModal();
        Seams::get().endProgram(0);
        return false;
    }

    PCVarno->setCurrentWidget(TabSheetWertungsbogen);

    // The version gate, the start stamp and the lists share the start-up's
    // transaction; it ends before any message.
    if (!lesen)
        lesen.emplace(DMVarnoIB->IBDBVarno());

    // Version gate: the database must carry the version of the program file in the program folder.
    QString datenbankVersion;
    // A failed read leaves the version empty, which never passes the gate.
    if (const DbErgebnis<QString> r = Hauptdaten::DatenbankVersion(DMVarnoIB->IBDBVarno()))
        datenbankVersion = r.wert();
    // Compared against the file varno5 in the data folder, not against the running executable; its
    // shortened version must equal DATENBANK exactly.
    const QString programmDatei = g_Ordner + QStringLiteral("varno5");
    const QString programmVersion = FileVersion::shortOf(FileVersion::readCached(programmDatei));
    // An empty database version never passes, not even against an empty file version.
    const bool versionPasst = !datenbankVersion.isEmpty() && datenbankVersion == programmVersion;
    // An update that was cut off, or whose lines did not all succeed, is
    // finished from the update folder, without the internet; its journal
    // says so also when the database already carries the new version.
    const bool unfertig = (versionPasst || ProgrammNeuerAlsDatenbank(programmVersion, datenbankVersion))
                          && UnfertigesUpdate(DMVarnoIB->IBDBVarno());
    // The question about an unfinished update comes only when the program is the same as or newer
    // than the database. Yes starts the update program and ends here; no falls through to the
    // check below, which lets a matching version go on and asks about an internet update
    // otherwise.
    if (!versionPasst || unfertig) {
        // Every path through the gate's dialogs runs without a transaction.
        lesen.reset();
        if (unfertig) {
            TFormLoeschAbfrage fertig(this);
            fertig.TeamViewer = true;
            fertig.setWindowTitle(QStringLiteral("Varno-Meldung"));
            QPalette pal = fertig.LLoeschAbfrage->palette();
            pal.setColor(QPalette::WindowText, Qt::red);
            fertig.LLoeschAbfrage->setPalette(pal);
            fertig.LLoeschAbfrage->setText(QStringLiteral("Varno-Version ist ") + g_Programmversion
                                           + QStringLiteral(" Datenbank-Version ist ") + datenbankVersion
                                           + QStringLiteral("\n\r") + QStringLiteral("Ein Update wurde NICHT beendet.")
                                           + QStringLiteral("\n\r")
                                           + QStringLiteral("Wollen Sie das Update jetzt abschließen?"));
            // StarteVarnoUpdate takes over; false makes FormActivate stop.
            if (fertig.ShowModal() == mrYes) {
                StarteVarnoUpdate();
                return false;
            }
        }
    }
    // A mismatch is always followed by endProgram(0), after ZeigeInternetUpdate when the user
    // agrees.
    if (!versionPasst) {
        TFormLoeschAbfrage frage(this);
        frage.TeamViewer = true;
        frage.setWindowTitle(QStringLiteral("Varno-Meldung"));
        QPalette pal = frage.LLoeschAbfrage->palette();
        pal.setColor(QPalette::WindowText, Qt::red);
        frage.LLoeschAbfrage->setPalette(pal);
        frage.LLoeschAbfrage->setText(QStringLiteral("Varno-Version ist ") + g_Programmversion
                                      + QStringLiteral(" Datenbank-Version ist ") + datenbankVersion
                                      + QStringLiteral("\n\r") + QStringLiteral("Wollen Sie ein Internet-Update durchführen?"));
        if (frage.ShowModal() == mrYes)
            ZeigeInternetUpdate(this, false);
        Seams::get().endProgram(0);
        return false;
    }
    // Begins a fresh transaction when the gate ended the earlier one, as after a no to an
    // unfinished update on a matching version.
    if (!lesen)
        lesen.emplace(DMVarnoIB->IBDBVarno());

    {
        const QDateTime jetzt = Seams::get().now();
        // Stores the full file version, the date and only hh:mm of the current time (left(5) of
        // hh:mm:ss); a failure is logged and start-up goes on.
        const DbFehler f = Hauptdaten::SchreibeProgrammstart(DMVarnoIB->IBDBVarno(), FileVersion::readCached(programmDatei),
                                                             DbBind::date(jetzt.date()),
                                                             jetzt.toString(QStringLiteral("hh:mm:ss")).left(5));
        if (f.vorhanden())
            qWarning("softwareversion: %s", qPrintable(f.text()));
    }

    // The lists are opened below, once: the filter's own re-read is not wanted here.
    {
        // The blocker lasts only to the closing brace, so only this setItemIndex is silenced.
        const QSignalBlocker still(RGStarter);
        RGStarter->setItemIndex(0);
    }
    DMVarnoIB->Aktuell = QStringLiteral("1");

    bool einlesetabellenMitLesung = true;
    {
        // Every list has all its rows when the transaction ends.
        Warne(Personendaten::OeffnePersonenGeschlechter(IBQGeschlechtPerson, DMVarnoIB->IBDBVarno()));
        // Must come before the starter list: loading that list runs ZeigeStarter, which looks up
        // the discipline in IBQDisziWebo.
        DMVarnoIB->OeffneDisziWebo();
        Warne(Disziplindaten::OeffneGeschlechter(IBQDisziGeschlecht, DMVarnoIB->IBDBVarno()));
        OeffneListe(IBQMusikStart, Vereinsdaten::MusikStartListe());

        // Loads the current starters ("1"), selects the first row and fills the fields through
        // IBQWeboAuswahlAfterScroll.
        OeffneWeboAuswahl(QStringLiteral("1"));

        Warne(Hauptdaten::OeffneDisziplinen(IBQDiszi, DMVarnoIB->IBDBVarno()));
        Warne(Hauptdaten::OeffneOptionen(IBQOptionen, DMVarnoIB->IBDBVarno()));
        // The catalogue version of the activation, read in the same transaction.
        LeseUebungsversion();
        // Only the check runs inside the transaction; any upgrade of the tables comes after the
        // commit.
        einlesetabellenMitLesung = EinlesetabellenMitLesung(DMVarnoIB->IBDBVarno());
        // Commits only a transaction that is still active; a failed commit is logged with the
        // connection's error and start-up goes on.
        if (lesen->active() && !lesen->commit())
            qWarning("Listen: %s", qPrintable(DbFehler::ausVerbindung(DMVarnoIB->IBDBVarno()).text()));
    }
    // Runs after the commit, as SetzeSprache writes in a transaction of its own.
    PruefeSprache();
    // The staging tables of an older database get their reading keys, so
    // that entries read on several clients at once stay apart.
    if (QString f; !einlesetabellenMitLesung && !EinlesetabellenAufruesten(DMVarnoIB->IBDBVarno(), &f))
        SchreibeLog(QStringLiteral("Einlesetabellen: ") + f);

    // Enables the commands according to whether the starter list has rows.
    SetzeMenues();
    return true;
}

void TFormVarno50::PruefeSprache()
{
    // A stored, non-blank SPRACHE is left alone; otherwise "0" is written to the first options
    // row, or a row is inserted when there is none, and then IBQOptionen->Neu is called.
    if (IBQOptionen->rowCount() > 0 && !AlsText(IBQOptionen->wert(0, QStringLiteral("SPRACHE"))).trimmed().isEmpty())
        return;
    // With no rows the key is a null QVariant, which makes SetzeSprache insert.
    const QVariant schluessel = IBQOptionen->rowCount() > 0 ? IBQOptionen->wert(0, QStringLiteral("OPTIONEN_ID")) : QVariant();
    if (const DbFehler f = Hauptdaten::SetzeSprache(DMVarnoIB->IBDBVarno(), schluessel); f.vorhanden())
        qWarning("optionen: %s", qPrintable(f.text()));
    IBQOptionen->Neu();
}

// Silences the row-change handler during the load and selects the first row, in the WEBONAME
// column, if there is one. It then runs the handler once, also on an empty list so that the fields
// are cleared, and returns whether the query ran.
bool TFormVarno50::OeffneWeboAuswahl(const QString &Aktuellfeld)
{
    m_scrollAus = true;
    const bool ok = IBQWeboAuswahl->OeffneAuswahl(DMVarnoIB->IBDBVarno(), Aktuellfeld);
    if (!ok)
        qWarning("Starterliste: %s", qPrintable(IBQWeboAuswahl->lastError().text()));
    if (IBQWeboAuswahl->rowCount() > 0)
        DBGridWebo->setCurrentIndex(IBQWeboAuswahl->index(0, IBQWeboAuswahl->spalte(QStringLiteral("WEBONAME"))));
    m_scrollAus = false;
    IBQWeboAuswahlAfterScroll();
    return ok;
}

// The current row of the starter grid, or -1 for an empty list; when the grid has no current row
// yet, row 0 counts as selected.
int TFormVarno50::WeboZeile() const
{
    if (IBQWeboAuswahl->rowCount() == 0)
        return -1;
    const int z = DBGridWebo->zeile();
    return z >= 0 ? z : 0;
}

// On an empty list this gives a null QVariant, so callers get "" from toString and 0 from toInt.
QVariant TFormVarno50::WeboWert(const QString &feld) const
{
    const int z = WeboZeile();
    return z < 0 ? QVariant() : IBQWeboAuswahl->zeilenWert(z, feld);
}

// Selects the row with that WEBO_ID; false when the key is not in the loaded list, and the
// selection then stays as it was.
bool TFormVarno50::GeheZuWebo(const QString &weboId)
{
    const int z = IBQWeboAuswahl->finde(QStringLiteral("WEBO_ID"), weboId);
    if (z < 0)
        return false;
    DBGridWebo->setCurrentIndex(IBQWeboAuswahl->index(z, IBQWeboAuswahl->spalte(QStringLiteral("WEBONAME"))));
    return true;
}

// With starters present, the starter and sheet commands are enabled and the athlete commands
// follow IBQSportlerVorhanden. On an empty list everything but Starter Einfügen is disabled and
// ZeigeStarter runs with the key "-1".
void TFormVarno50::SetzeMenues()
{
    const bool voll = WeboZeile() >= 0;
    const QList<QAction *> aktionen{StarterEinfuegen, StarterAendern, StarterKopieren, StarterLoeschen, WeboAendern,
                                    WeboKopieren, WeboLoeschen, MDisziplinVorschlagen, MWertungsbogenUeberpruefen,
                                    MTrainingsuebungen, Drucken, PMSportlerEinfueg, WertungsbogenBearbeiten};
    const QList<QToolButton *> knoepfe{SBDrucken, SBUebungen, SBStarter};
    if (voll) {
        for (QAction *a : aktionen)
            a->setEnabled(true);
        for (QToolButton *b : knoepfe)
            b->setEnabled(true);
        const bool sportler = DMVarnoIB->IBQSportlerVorhanden->rowCount() > 0;
        PMSportlerLoeschen->setEnabled(sportler);
        SportlerAendern->setEnabled(sportler);
        // The play button is enabled only when the row's HATMUSIK is 1.
        SBMusik->setEnabled(WeboWert(QStringLiteral("HATMUSIK")).toInt() == 1);
    } else {
        // On an empty list ZeigeStarter clears both status texts and loads the athletes for the
        // key "-1".
        ZeigeStarter(QStringLiteral("-1"));
        for (QAction *a : aktionen)
            a->setEnabled(false);
        for (QToolButton *b : knoepfe)
            b->setEnabled(false);
        StarterEinfuegen->setEnabled(true);
        PMSportlerLoeschen->setEnabled(false);
        SportlerAendern->setEnabled(false);
        for (QWidget *w : std::initializer_list<QWidget *>{DBLookupComboBoxDisziplin, DBLookupComboBoxGeschlecht,
                                                           DBLookupComboBoxMusikzeichen, EBestl, EDatum, EOrt, EJahr,
                                                           EMeldename, EMannschaft, EMusiktitel, SBMusik})
            w->setEnabled(false);
    }
    for (QAction *a : {Wertungsbogenberpruefen, Trainingsuebungen, TrainingsuebungenUebernehmen, Uebungen,
                       MTrainingsuebungenUebernehmen})
        a->setEnabled(voll);
}

// Builds the status texts, sets the discipline and sex boxes from the grid's current row, and
// loads the athletes for the key passed in as Starter.
void TFormVarno50::ZeigeStarter(const QString &Starter)
{
    StatusDisziplin.clear();
    const QVariant diszi = WeboWert(QStringLiteral("DISZI_ID"));
    // Looks up the discipline in IBQDisziWebo by its key as text; a null key or a key not found
    // leaves the discipline text empty.
    const int d = diszi.isNull() ? -1 : DMVarnoIB->IBQDisziWebo->finde(QStringLiteral("DISZI_ID"), diszi.toString());
    if (d >= 0)
        StatusDisziplin = QStringLiteral("   ---   Disziplin:  ") + DMVarnoIB->IBQDisziWebo->wert(d, QStringLiteral("TEXT")).toString();
    DBLookupComboBoxDisziplin->setKeyValue(diszi);
    DBLookupComboBoxGeschlecht->setKeyValue(WeboWert(QStringLiteral("GESCHLECHT")));

    DMVarnoIB->OeffneSportlerVorhanden(Starter);
    PMSportlerLoeschen->setEnabled(DMVarnoIB->IBQSportlerVorhanden->rowCount() > 0);

    StatusStarter.clear();
    if (WeboZeile() >= 0)
        StatusStarter = QStringLiteral("Starter:  ") + WeboWert(QStringLiteral("WEBONAME")).toString();
}

void TFormVarno50::SetzeStatus()
{
    StatusPanel[1]->setText(QStringLiteral("      ") + StatusStarter + StatusDisziplin);
    PasseBreitenAn();
}

void TFormVarno50::PasseBreitenAn()
{
    // The internet state keeps its whole text; the starter panel has 700 or
    // what its text needs; the empty first panel gives way first.
    const QFontMetrics fm(StatusPanel[2]->font());
    // The frame on both sides, the margin on both sides, and 8 px of slack around a panel's text.
    const auto rahmen = [](QLabel *l) { return 2 * l->frameWidth() + 2 * l->margin() + 8; };
    // Panel 2 is never narrower than the longer of its two messages, so switching between them
    // keeps its width.
    const int internet = qMax(fm.horizontalAdvance(QStringLiteral("Internetverbindung NICHT aktiv")),
                              fm.horizontalAdvance(StatusPanel[2]->text()))
                         + rahmen(StatusPanel[2]);
    const int starter = fm.horizontalAdvance(StatusPanel[1]->text()) + rahmen(StatusPanel[1]);
    // The gaps between panels: four times the style's horizontal spacing, a negative metric
    // counted as 0, plus 16.
    const int luecken = 4 * qMax(0, StatusBarVarno->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing)) + 16;
    const int rest = qMax(0, width() - luecken - internet);
    int p1 = qMax(700, starter);
    int p0 = 150;
    // Width 1000 with gaps 40 and internet 200 leaves 760: p1 stays 700 and p0 shrinks to 60. At
    // width 900 the rest is 660: p0 becomes 0 and is hidden, and p1 becomes 660.
    if (p0 + p1 > rest) {
        p0 = qMax(0, rest - p1);
        p1 = qMin(p1, rest - p0);
    }
    StatusPanel[0]->setFixedWidth(p0);
    StatusPanel[0]->setVisible(p0 > 0);
    StatusPanel[1]->setFixedWidth(p1);
    StatusPanel[2]->setMinimumWidth(internet);

    // The discipline box as wide as its longest name, up to the page's edge.
    if (DBLookupComboBoxDisziplin->sizeAdjustPolicy() != QComboBox::AdjustToContents)
        DBLookupComboBoxDisziplin->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The limit is the athlete grid's right edge or the page width minus 8, whichever is larger;
    // the box keeps at least 230 px and grows to its longest entry up to that limit.
    const int rand = qMax(DBGridSportler->geometry().right(), TabSheetWertungsbogen->width() - 8);
    const int platz = rand - DBLookupComboBoxDisziplin->x();
    DBLookupComboBoxDisziplin->resize(qBound(230, DBLookupComboBoxDisziplin->sizeHint().width(), qMax(230, platz)),
                                      DBLookupComboBoxDisziplin->height());
}

void TFormVarno50::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    PasseBreitenAn();
}

// Copies the current starter row into the display fields, sets the three lookup boxes, reloads the
// athletes and updates the menus; with no row it clears only the edits and the points label. The
// status bar is updated in both cases.
void TFormVarno50::IBQWeboAuswahlAfterScroll()
{
    if (WeboZeile() < 0) {
        for (QLineEdit *e : {EJahr, EMeldename, EBestl, EDatum, EOrt, EMannschaft, EMusiktitel, ESportgemeinschaft, EMail})
            e->clear();
        DBTAufgestellt->clear();
    } else {
        ZeigeStarter(WeboWert(QStringLiteral("WEBO_ID")).toString());
        DBLookupComboBoxDisziplin->setKeyValue(WeboWert(QStringLiteral("DISZI_ID")));
        DBLookupComboBoxGeschlecht->setKeyValue(WeboWert(QStringLiteral("GESCHLECHT")));
        DBLookupComboBoxMusikzeichen->setKeyValue(WeboWert(QStringLiteral("MUSIKZEICHEN_ID")));
        const QVariant jahr = WeboWert(QStringLiteral("JAHR"));
        // The sheet's year is kept as 01.01.yyyy; the field shows the year.
        EJahr->setText(jahr.isNull() ? QString() : jahr.typeId() == QMetaType::QDate ? QString::number(jahr.toDate().year()) : AlsText(jahr));
        EMeldename->setText(AlsText(WeboWert(QStringLiteral("MELDENAME"))));
        EBestl->setText(AlsText(WeboWert(QStringLiteral("BESTL"))));
        EDatum->setText(AlsText(WeboWert(QStringLiteral("DATUM"))));
        EOrt->setText(AlsText(WeboWert(QStringLiteral("ORT"))));
        EMannschaft->setText(AlsText(WeboWert(QStringLiteral("MANNSCHAFT"))));
        EMusiktitel->setText(AlsText(WeboWert(QStringLiteral("MUSIKTITEL"))));
        ESportgemeinschaft->setText(AlsText(WeboWert(QStringLiteral("SPORTGEMEINSCHAFT"))));
        EMail->setText(AlsText(WeboWert(QStringLiteral("EMAIL"))));
        DBTAufgestellt->setText(AlsText(WeboWert(QStringLiteral("AUFGESTELLT"))));
        SetzeMenues();
    }
    SetzeStatus();
}

// Reloads the athletes of the current sheet before a starter command acts on it; does nothing on
// an empty list.
void TFormVarno50::PMWeboPopup()
{
    if (WeboZeile() >= 0)
        ZeigeStarter(WeboWert(QStringLiteral("WEBO_ID")).toString());
}

// On an empty list the key is an empty string.
void TFormVarno50::TabSheetWertungsbogenEnter()
{
    ZeigeStarter(WeboWert(QStringLiteral("WEBO_ID")).toString());
}

void TFormVarno50::FormClose()
{
    // Every change of the list is written and committed at once; nothing waits here.
    TimerUpdate->stop();
}

void TFormVarno50::closeEvent(QCloseEvent *event)
{
    FormClose();
    event->accept();
}

bool TFormVarno50::eventFilter(QObject *watched, QEvent *event)
{
    // The popup's keys belong to its grid and win over the main menu there.
    QMenu *popup = watched == DBGridWebo ? PMWebo : watched == DBGridSportler ? PMSportler : nullptr;
    // For a key of an enabled popup action, ShortcutOverride is accepted so Qt delivers the key to
    // the grid as a KeyPress rather than firing the main menu's shortcut; the KeyPress then
    // triggers the action.
    if (popup && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        auto *ke = static_cast<QKeyEvent *>(event);
        // The key with its modifiers as one sequence, such as Ctrl+A, compared with each action's
        // shortcut; separators, actions without a shortcut and disabled actions are skipped.
        const QKeySequence key(ke->keyCombination());
        for (QAction *a : popup->actions()) {
            if (a->isSeparator() || a->shortcut().isEmpty() || a->shortcut() != key || !a->isEnabled())
                continue;
            if (event->type() == QEvent::ShortcutOverride) {
                event->accept();
                return true;
            }
            // Starter commands first reload the sheet's athletes, as the right-click popup does.
            if (popup == PMWebo)
                PMWeboPopup();
            a->trigger();
            return true;
        }
    }
    // Other events, and keys that no popup action claims, go on to the normal handling.
    return QMainWindow::eventFilter(watched, event);
}
