/*
 * Review dialog for a club's entry, fed from one of two sources: an entry database filled from an
 * entry XML file, or the staging tables of a reading. The constructor builds a header, the starter
 * and athlete grids, the menus and the buttons to suit the source. FormActivate loads the starters
 * into the IBQMWertungsbogen model, and each change of the current starter reloads the athlete
 * grid. The read button passes the marked rows to Uebernehmen, which runs UebernahmeLauf, makes
 * each starter current in turn, takes it over through StarterEinlesen or GestagedEinlesen, and
 * then removes the rows it took over. XMLEinlesen creates a fresh entry database, shows the dialog
 * on it and deletes it afterwards; XMLEinlesen2 opens the second dialog on the file.
 */
#include "vnmeldung.h"
#include "vnmeldung2.h"

#include "platform/dberror.h"
#include "platform/zeilenmarken.h"

#include "meldungeinlesen.h"
#include "meldungpruefen.h"
#include "meldungsdatei.h"
#include "meldungsdaten.h"
#include "starteruebernahme.h"
#include "vnweboanzeig.h"

#include "core/weboliste.h"
#include "core/varnodatmodib.h"
#include "core/vnfehler.h"
#include "core/vnloeschabfrage.h"
#include "core/vnscrolldbgrid2.h"
#include "core/xmlcheck.h"
#include "platform/dbbind.h"
#include "platform/medienbackend.h"
#include "platform/modalresult.h"

#include <QAction>
#include <QAudioDevice>
#include <QAudioOutput>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSqlError>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <optional>

namespace {

// The columns of the entry database's starter list.
const QStringList StarterFelder = {
    QStringLiteral("WEBO_ID"),     QStringLiteral("WEBONAME"),   QStringLiteral("DISZI"),
    QStringLiteral("BESTL"),       QStringLiteral("DATUM"),      QStringLiteral("ORT"),
    QStringLiteral("AUFGESTELLT"), QStringLiteral("ISTEINGEFUEGT"), QStringLiteral("MELDENAME"),
    QStringLiteral("JAHR"),        QStringLiteral("GESCHLECHT"), QStringLiteral("MUSIKTITEL"),
    QStringLiteral("MUSIKSTART"),  QStringLiteral("MANNSCHAFT"), QStringLiteral("PRUEFSUMME"),
    QStringLiteral("SPORTGEMEINSCHAFT"), QStringLiteral("EMAIL"),  QStringLiteral("ISTSPORTGEMEINSCHAFT"),
    QStringLiteral("VEREINSPORTGEMEINSCHAFT")};

// Starter grid columns for the staging tables, each given as field, heading and width.
const QList<TScrollDBGrid::Spalte> GestagedSpalten = {{QStringLiteral("DISZI"), QStringLiteral("Disziplin"), 220},
                                                      {QStringLiteral("WEBONAME"), QStringLiteral("Starter"), 200},
                                                      {QStringLiteral("AUFGESTELLT"), QStringLiteral("Aufg."), 60},
                                                      {QStringLiteral("BESTL"), QStringLiteral("Bestl."), 60},
                                                      {QStringLiteral("DATUM"), QStringLiteral("Datum"), 80},
                                                      {QStringLiteral("ORT"), QStringLiteral("Ort"), 120},
                                                      {QStringLiteral("MUSIKSTART"), QStringLiteral("Musikstart"), 90},
                                                      {QStringLiteral("MUSIKTITEL"), QStringLiteral("Musik"), 120}};

// Caption used for every error that comes up while starters are taken over.
const QString Einlesemeldung = QStringLiteral("Einlesen   ---   Meldung");

// A starter the database refused: its name, and the reason on the line below.
QString NichtEingelesen(const QString &name, const QString &grund)
{
    // A reason that is empty or only blanks is replaced by a fixed "reason unknown" line.
    const QString zeile = name + QStringLiteral(" konnte NICHT eingelesen werden !!!");
    return zeile + QLatin1Char('\n') + (grund.trimmed().isEmpty() ? QStringLiteral("Der Grund ist nicht bekannt.") : grund.trimmed());
}

// Connection to the entry database that the constructor opens. Starters, athletes, music and the
// head are read from it.
QSqlDatabase mel()
{
    return DMVarnoIB->IBDBVarnoMel();
}

// Connection to the main database, which the starters are taken into and which holds the staged
// readings.
QSqlDatabase haupt()
{
    return DMVarnoIB->IBDBVarno();
}

// Date-time and date values are shown as dd.MM.yyyy with the time dropped. Any other value is
// shown through toString unchanged.
QString datumText(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date().toString(QStringLiteral("dd.MM.yyyy"));
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    return v.toString();
}

QLabel *anzeige(QWidget *parent, const char *name, const QString &text = QString())
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

QToolButton *knopf(QWidget *parent, const char *name, const QString &hint, const QString &text)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    b->setText(text);
    return b;
}

} // namespace

// Without an explicit source, the dialog works on the entry database.
TFormMeldungUeberpruefen::TFormMeldungUeberpruefen(QWidget *owner)
    : TFormMeldungUeberpruefen(Quelle::Meldedatenbank, owner)
{
}

TFormMeldungUeberpruefen::TFormMeldungUeberpruefen(Quelle quelle, QWidget *owner)
    : VarnoFormular(owner)
    , IBQMWertungsbogen(new ListenModell(this))
    , IBQSportlerinMeldung(new VarnoListe(this))
    , IBQMWebo_Person(IBQSportlerinMeldung)
    , m_quelle(quelle)
{
    // The source decides the object name, the title, the size, the header, the columns and the
    // buttons. The staging variant has no music buttons but gets a score-sheet menu entry instead.
    const bool meldedatei = quelle == Quelle::Meldedatenbank;
    setObjectName(meldedatei ? QStringLiteral("FormMeldungUeberpruefen") : QStringLiteral("FormMeldungueberpruefen2"));
    setWindowTitle(meldedatei ? QStringLiteral("Meldung Überprüfen") : QStringLiteral("FormMeldungueberpruefen2"));
    resize(meldedatei ? 980 : 900, 640);
    if (meldedatei)
        IBQMWertungsbogen->setHorizontalHeaderLabels(StarterFelder);

    // The entry database header also creates LAbsender, so it has to be built before the button
    // row below adds that label.
    QLayout *kopf = meldedatei ? KopfMeldedatenbank() : KopfEinlesetabellen();

    // Above 96 logical DPI, two columns lose 4 pixels: Ort is 94 wide instead of 98, and the birth
    // date is 146 instead of 150.
    const bool gross = QGuiApplication::primaryScreen() && QGuiApplication::primaryScreen()->logicalDotsPerInch() > 96;
    // Kept as a member because FuelleStarter sets these columns again after every reload.
    m_starterSpalten =
        meldedatei ? QList<TScrollDBGrid::Spalte>{{QStringLiteral("DISZI"), QStringLiteral("Disziplin"), 180},
                                                  {QStringLiteral("WEBONAME"), QStringLiteral("Starter"), 180},
                                                  {QStringLiteral("AUFGESTELLT"), QStringLiteral("Aufg,"), 50},
                                                  {QStringLiteral("BESTL"), QStringLiteral("Bestl."), 50},
                                                  {QStringLiteral("DATUM"), QStringLiteral("Datum"), 80,
                                                   Qt::AlignLeft | Qt::AlignVCenter, true},
                                                  {QStringLiteral("ORT"), QStringLiteral("Ort"), gross ? 94 : 98},
                                                  {QStringLiteral("MUSIKSTART"), QStringLiteral("Musikstart"), 90},
                                                  {QStringLiteral("MUSIKTITEL"), QStringLiteral("Musik"), 150}}
                   : GestagedSpalten;
    const QList<TScrollDBGrid::Spalte> sportlerSpalten =
        meldedatei ? QList<TScrollDBGrid::Spalte>{{QStringLiteral("SPLIZENZ"), QStringLiteral("Lizenz"), 110},
                                                  {QStringLiteral("VOLLNAME2"), QStringLiteral("Name"), 220},
                                                  {QStringLiteral("GEBDAT"), QStringLiteral("Geb.dat."), gross ? 146 : 150,
                                                   Qt::AlignLeft | Qt::AlignVCenter, true},
                                                  {QStringLiteral("STAMM"), QStringLiteral("Stamm"), 60}}
                   : QList<TScrollDBGrid::Spalte>{{QStringLiteral("SPLIZENZ"), QStringLiteral("Lizenz"), 110},
                                                  {QStringLiteral("VOLLNAME2"), QStringLiteral("Name"), 240},
                                                  {QStringLiteral("GEBDAT"), QStringLiteral("Geb.dat."), 90},
                                                  {QStringLiteral("STAMM"), QStringLiteral("Stamm"), 50}};
    DBGridWertungsbogen = MeldungPruefen::Gitter(this, "DBGridWertungsbogen", IBQMWertungsbogen, m_starterSpalten);
    // Extended selection lets several starters be marked for a single takeover run.
    DBGridWertungsbogen->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGridSportler = MeldungPruefen::Gitter(this, "DBGridSportler", IBQSportlerinMeldung, sportlerSpalten);

    const MeldungPruefen::Menues menues = MeldungPruefen::MacheMenues(this);
    PMMeldung = menues.PMMeldung;
    DisziplinAendern = menues.DisziplinAendern;
    Startername = menues.Startername;
    PMSportler = menues.PMSportler;
    MSportler = menues.MSportler;
    // Only the staging variant gets the score-sheet entry. Its handler shows the sheet of the
    // current reading.
    if (!meldedatei) {
        PMMeldung->addSeparator();
        Wertungsbogen = PMMeldung->addAction(QStringLiteral("&Wertungsbogen"));
        Wertungsbogen->setObjectName(QStringLiteral("Wertungsbogen"));
    }

    SBMarkieren = knopf(this, "SBMarkieren", QStringLiteral("alles Markieren"), QStringLiteral("+"));
    SBDemarkieren = knopf(this, "SBDemarkieren", QStringLiteral("alle Markierungen aufheben"), QStringLiteral("-"));
    auto *leiste = new QHBoxLayout;
    leiste->addWidget(SBMarkieren);
    leiste->addWidget(SBDemarkieren);
    if (meldedatei) {
        SBMusik = knopf(this, "SBMusik", QStringLiteral("Musik Abspielen"), QStringLiteral("♪"));
        SBMusikStop = knopf(this, "SBMusikStop", QStringLiteral("Musik Anhalten"), QStringLiteral("■"));
        leiste->addWidget(SBMusik);
        leiste->addWidget(SBMusikStop);
    }
    leiste->addStretch();
    // LAbsender exists only for the entry database, so the staging variant's row ends with the
    // stretch.
    if (LAbsender)
        leiste->addWidget(LAbsender);
    QHBoxLayout *knoepfe = MeldungPruefen::KnopfZeile(this, BitBtnEinlesen, BitBtnZuerueck, BitBtnHilfe,
                                                     [this] { BitBtnEinlesenClick(); });
    auto *h = new QVBoxLayout(this);
    h->addLayout(kopf);
    h->addLayout(leiste);
    h->addWidget(DBGridWertungsbogen, 3);
    h->addWidget(DBGridSportler, 1);
    h->addLayout(knoepfe);

    connect(SBMarkieren, &QToolButton::clicked, this, &TFormMeldungUeberpruefen::SBMarkierenClick);
    connect(SBDemarkieren, &QToolButton::clicked, this, &TFormMeldungUeberpruefen::SBDemarkierenClick);
    connect(DisziplinAendern, &QAction::triggered, this, &TFormMeldungUeberpruefen::DisziplinAendernClick);
    connect(Startername, &QAction::triggered, this, &TFormMeldungUeberpruefen::StarternameClick);
    connect(MSportler, &QAction::triggered, this, &TFormMeldungUeberpruefen::MSportlerClick);
    if (meldedatei) {
        connect(SBMusik, &QToolButton::clicked, this, &TFormMeldungUeberpruefen::SBMusikClick);
        connect(SBMusikStop, &QToolButton::clicked, this, &TFormMeldungUeberpruefen::SBMusikStopClick);
        connect(DBGridWertungsbogen, &QAbstractItemView::doubleClicked, this,
                &TFormMeldungUeberpruefen::DBGridWertungsbogenDblClick);
    } else {
        connect(Wertungsbogen, &QAction::triggered, this, &TFormMeldungUeberpruefen::WertungsbogenClick);
    }
    // MarkierteZeilen reads the marked starter rows through this object.
    m_marken = new ZeilenMarken(DBGridWertungsbogen);
    // During a takeover run the athletes are read only when a message shows
    // (and after the run), not for every starter made current.
    connect(DBGridWertungsbogen->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        // The flag lets SportlerNachholen load the athletes later, once a message or the end of
        // the run calls for them.
        if (m_imLauf)
            m_sportlerAlt = true;
        else
            ZeigeSportler();
    });
    // For the entry database, a right-click first makes the starter under the mouse current and
    // the only mark. The staging variant opens the menu on the selection as it is.
    connect(DBGridWertungsbogen, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        // The entry database's menu acts on the starter under the mouse alone.
        if (m_quelle == Quelle::Meldedatenbank) {
            const QModelIndex i = DBGridWertungsbogen->indexAt(p);
            if (i.isValid())
                DBGridWertungsbogen->setCurrentIndex(i);
            PMMeldungPopup();
        }
        PMMeldung->popup(DBGridWertungsbogen->viewport()->mapToGlobal(p));
    });
    connect(DBGridSportler, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PMSportler->popup(DBGridSportler->viewport()->mapToGlobal(p)); });

    // Creating the dialog opens the entry database of the program folder.
    if (meldedatei) {
        // Any open entry connection is closed before the connection is made to the entry database
        // file of the program folder.
        DMVarnoIB->IBDBVarnoMel().close();
        DMVarnoIB->VerbindeVarnoMel(Meldungsdatenbank::Datei());
    }
}

// Five rows hold a title with a value spanning four columns. The sixth row spreads file date,
// time, the label "Varno" and the version over four columns, and the last column takes the extra
// width.
QLayout *TFormMeldungUeberpruefen::KopfMeldedatenbank()
{
    auto *kopf = new QGridLayout;
    const QStringList titel = {QStringLiteral("Wettbewerb:"), QStringLiteral("Veranstalter:"), QStringLiteral("Tag und Ort:"),
                               QStringLiteral("Verein:"), QStringLiteral("Übungsverzeichnis:"), QStringLiteral("Meldedatei vom:")};
    DBWettbewerb = anzeige(this, "DBWettbewerb");
    DBVeranstalter = anzeige(this, "DBVeranstalter");
    DBTagOrt = anzeige(this, "DBTagOrt");
    DBVerein = anzeige(this, "DBVerein");
    DBVersion = anzeige(this, "DBVersion");
    DBDatum = anzeige(this, "DBDatum");
    DBZeit = anzeige(this, "DBZeit");
    DBTVersion = anzeige(this, "DBTVersion");
    LVarno = anzeige(this, "LVarno", QStringLiteral("Varno"));
    const QList<QLabel *> werte = {DBWettbewerb, DBVeranstalter, DBTagOrt, DBVerein, DBVersion};
    for (int i = 0; i < werte.size(); ++i) {
        kopf->addWidget(new QLabel(titel[i], this), i, 0);
        kopf->addWidget(werte[i], i, 1, 1, 4);
    }
    kopf->addWidget(new QLabel(titel[5], this), 5, 0);
    kopf->addWidget(DBDatum, 5, 1);
    kopf->addWidget(DBZeit, 5, 2);
    kopf->addWidget(LVarno, 5, 3);
    kopf->addWidget(DBTVersion, 5, 4);
    kopf->setColumnStretch(4, 1);
    // Created here but placed in the button row by the constructor. Its colour shows whether the
    // file names a sender.
    LAbsender = anzeige(this, "LAbsender");
    LAbsender->setAutoFillBackground(true);
    LAbsender->setFixedSize(420, 22);
    return kopf;
}

// A table of member pointers drives the loop. Each row creates a title label and a value label,
// stores them into the members it names, and places them in the next grid row, so the order of the
// table is the order on screen.
QLayout *TFormMeldungUeberpruefen::KopfEinlesetabellen()
{
    using L = QLabel *TFormMeldungUeberpruefen::*;
    const struct
    {
        L titel;
        const char *titelName;
        const char *text;
        L wert;
        const char *wertName;
    } zeilen[] = {
        {&TFormMeldungUeberpruefen::LabelAbsender, "LabelAbsender", "Verantwortlich:", &TFormMeldungUeberpruefen::LAbsendertext, "LAbsendertext"},
        {&TFormMeldungUeberpruefen::LVerein, "LVerein", "Verein:", &TFormMeldungUeberpruefen::LVereinstext, "LVereinstext"},
        {&TFormMeldungUeberpruefen::LWettbewerb, "LWettbewerb", "Wettbewerb:", &TFormMeldungUeberpruefen::LWettbewerbtext, "LWettbewerbtext"},
        {&TFormMeldungUeberpruefen::LVeranstalter, "LVeranstalter", "Veranstalter:", &TFormMeldungUeberpruefen::LVeranstaltertext, "LVeranstaltertext"},
        {&TFormMeldungUeberpruefen::LTagOrt, "LTagOrt", "Tag und Ort:", &TFormMeldungUeberpruefen::LTagOrttext, "LTagOrttext"},
        {&TFormMeldungUeberpruefen::LDatumZeit, "LDatumZeit", "Meldedatei vom:", &TFormMeldungUeberpruefen::LDatumZeittext, "LDatumZeittext"},
        {&TFormMeldungUeberpruefen::LVersion, "LVersion", "Übungsverzeichnis:", &TFormMeldungUeberpruefen::LVersiontext, "LVersiontext"},
    };
    auto *kopf = new QGridLayout;
    int i = 0;
    for (const auto &z : zeilen) {
        // Assigns the new label to the member the pointer names, so LAbsendertext and the other
        // value labels can be set later by name.
        this->*z.titel = anzeige(this, z.titelName, QString::fromUtf8(z.text));
        this->*z.wert = anzeige(this, z.wertName);
        kopf->addWidget(this->*z.titel, i, 0);
        // The row number advances only after the value is placed, so title and value share a grid
        // row.
        kopf->addWidget(this->*z.wert, i++, 1);
    }
    kopf->setColumnStretch(1, 1);
    return kopf;
}

TFormMeldungUeberpruefen::~TFormMeldungUeberpruefen()
{
    // Runs before the athlete list is cleared and the player is deleted.
    TScrollDBGrid::LoeseModelle(this);
    IBQSportlerinMeldung->clear();
    // The player lets go of the file before its folder goes.
    delete MediaPlayer;
    MediaPlayer = nullptr;
}

void TFormMeldungUeberpruefen::done(int r)
{
    // The flag makes FormDeactivate run once, however often done is called.
    if (!m_deaktiviert) {
        m_deaktiviert = true;
        FormDeactivate();
    }
    VarnoFormular::done(r);
}

// Only the entry database variant has anything to release: it stops the music, clears the athletes
// and closes the entry connection.
void TFormMeldungUeberpruefen::FormDeactivate()
{
    if (m_quelle != Quelle::Meldedatenbank)
        return;
    if (MediaPlayer)
        MediaPlayer->stop();
    IBQSportlerinMeldung->clear();
    DMVarnoIB->IBDBVarnoMel().close();
}

// Shows a message only when the result carries an error.
void TFormMeldungUeberpruefen::DbFehlerZeigen(const DbFehler &f)
{
    if (f.vorhanden())
        TFormFehler::Zeige(this, QStringLiteral("Datenbank - Meldung"), f.text());
}

// Chooses the loader that matches the source given to the constructor.
void TFormMeldungUeberpruefen::FormActivate()
{
    if (m_quelle == Quelle::Meldedatenbank)
        LadeMeldedatenbank();
    else
        LadeEinlesetabellen();
}

void TFormMeldungUeberpruefen::LadeMeldedatenbank()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);

    // Head: the sending club and the competition.
    const DbErgebnis<Meldungsdatenbank::Kopf> kopf = Meldungsdatenbank::LiesKopf(mel());
    // A head that cannot be read leaves every header field empty, and its error is shown at the
    // end.
    const Meldungsdatenbank::Kopf k = kopf ? kopf.wert() : Meldungsdatenbank::Kopf();
    DBWettbewerb->setText(k.wettbewerb);
    DBVeranstalter->setText(k.veranstalter);
    DBTagOrt->setText(k.tagort);
    DBVerein->setText(k.verein);
    DBVersion->setText(k.uebungsversion);
    DBDatum->setText(datumText(k.datum));
    DBZeit->setText(k.zeit);
    DBTVersion->setText(k.version);

    const DbErgebnis<DbZeilen> starter = Meldungsdatenbank::LiesStarter(mel());
    // Raw values are kept, so dates stay typed for datumText. A failed read shows an empty list.
    FuelleStarter(StarterFelder, starter ? starter.wert() : DbZeilen(), false);
    // Stored as dd.MM.yyyy text. Uebernehmen parses it back as the validity date of the run.
    GueltigDatum = Meldungsdatenbank::GueltigVon(haupt(), k.uebungsversion).toString(QStringLiteral("dd.MM.yyyy"));
    // Making the first starter current reads its athletes.
    if (IBQMWertungsbogen->rowCount() > 0)
        Markiere(0, true);
    else
        ZeigeSportler();
    // With no starters, no change of current row fires, so the athletes are loaded directly with
    // an empty WEBO id.
    DBGridWertungsbogen->setFocus();

    MailAbsender = k.absender;
    QPalette pal = LAbsender->palette();
    // Green with the sender's address when the file names one, red with a warning otherwise.
    if (!MailAbsender.isEmpty()) {
        pal.setColor(QPalette::Window, QColor(0x00, 0xFF, 0x00));
        LAbsender->setText(QStringLiteral("Absender: ") + MailAbsender);
    } else {
        pal.setColor(QPalette::Window, Qt::red);
        LAbsender->setText(QStringLiteral("Kein Absender in Meldedatei"));
    }
    LAbsender->setPalette(pal);

    SetzeSchalter();
    QGuiApplication::restoreOverrideCursor();
    // Shown after the cursor is restored. A failed head read shows its own error and hides any
    // error from the starter read.
    DbFehlerZeigen(kopf ? starter.fehler() : kopf.fehler());
}

void TFormMeldungUeberpruefen::LadeEinlesetabellen()
{
    MeldungKopf kopf;
    QString fehler;
    // The head is used even when reading fails, and the error is shown only after the grids are
    // filled.
    const bool ok = LeseMeldungEin(DMVarnoIB, DateinameXML, &kopf, &fehler);
    LAbsendertext->setText(kopf.Absender);
    LVereinstext->setText(kopf.Verein);
    LVersiontext->setText(kopf.Version);
    GueltigDatum = kopf.GueltigDatum;
    Lesung = kopf.Lesung;
    Ueberlang.clear();
    // The keys become text, because lookups use the WEBO_ID column's text.
    for (auto it = kopf.Ueberlang.cbegin(); it != kopf.Ueberlang.cend(); ++it)
        Ueberlang.insert(QString::number(it.key()), it.value());
    LDatumZeittext->setText(kopf.Meldedatum);
    LTagOrttext->setText(kopf.TagOrt);
    LWettbewerbtext->setText(kopf.Wettbewerb);
    LVeranstaltertext->setText(kopf.Veranstalter);

    // Nothing staged: no reading's rows to show.
    const DbErgebnis<DbZeilen> starter = Lesung.isEmpty() ? DbErgebnis<DbZeilen>(DbZeilen())
                                                          : Meldungsdaten::LiesEingeleseneStarter(haupt(), Lesung);
    // Upper-casing makes the staged column names match the field names used by Spalte and Wert,
    // for example "webo_id" becomes "WEBO_ID".
    if (starter) {
        QStringList felder;
        for (const QString &f : starter.wert().spalten)
            felder << f.toUpper();
        FuelleStarter(felder, starter.wert(), true);
    } else {
        // A failed read leaves an empty list, and its error follows at the end.
        IBQMWertungsbogen->clear();
    }
    // Making the first starter current reads its athletes.
    if (IBQMWertungsbogen->rowCount() > 0)
        DBGridWertungsbogen->selectionModel()->setCurrentIndex(IBQMWertungsbogen->index(0, 0),
                                                               QItemSelectionModel::NoUpdate);
    else
        ZeigeSportler();
    SetzeSchalter();
    // Adds the current starter to the marks, so the read button has a starter to act on.
    MarkiereAktuelle();
    DBGridWertungsbogen->setFocus();
    if (!ok)
        TFormFehler::Zeige(this, QStringLiteral("Einlesen Meldung"), fehler);
    DbFehlerZeigen(starter.fehler());
}

// Rebuilds the model from scratch. Each header holds the field name in the display role and in
// UserRole+1, and Spalte looks fields up by the latter. Each field is mapped once to its source
// column before the rows are copied.
void TFormMeldungUeberpruefen::FuelleStarter(const QStringList &felder, const DbZeilen &zeilen, bool alsText)
{
    IBQMWertungsbogen->clear();
    IBQMWertungsbogen->setColumnCount(felder.size());
    for (int c = 0; c < felder.size(); ++c) {
        IBQMWertungsbogen->setHeaderData(c, Qt::Horizontal, felder[c], Qt::DisplayRole);
        IBQMWertungsbogen->setHeaderData(c, Qt::Horizontal, felder[c], Qt::UserRole + 1);
    }
    QList<int> quelle;
    for (const QString &f : felder)
        quelle << zeilen.spalte(f);
    for (int r = 0; r < zeilen.size(); ++r) {
        QList<QStandardItem *> zeile;
        zeile.reserve(felder.size());
        for (int c = 0; c < felder.size(); ++c) {
            const QVariant v = zeilen.wert(r, quelle[c]);
            auto *item = new QStandardItem;
            if (alsText) {
                // Blobs are not shown.
                const QString text = v.typeId() == QMetaType::QByteArray ? QString() : v.toString();
                item->setText(text);
                item->setData(text, Qt::UserRole + 1);
            } else {
                // Entry database cells keep the raw value, so dates and check sums keep their
                // type.
                item->setData(v, Qt::DisplayRole);
            }
            item->setEditable(false);
            zeile << item;
        }
        IBQMWertungsbogen->appendRow(zeile);
    }
    // The grid orders and hides the columns anew only on a reset.
    DBGridWertungsbogen->setSpalten(m_starterSpalten);
}

// Linear search of the header names; returns -1 when the field is missing.
int TFormMeldungUeberpruefen::Spalte(const QString &feld) const
{
    for (int c = 0; c < IBQMWertungsbogen->columnCount(); ++c)
        if (IBQMWertungsbogen->headerData(c, Qt::Horizontal, Qt::UserRole + 1).toString() == feld)
            return c;
    return -1;
}

QVariant TFormMeldungUeberpruefen::Wert(int row, const QString &feld) const
{
    const int c = Spalte(feld);
    // A missing field gives an invalid QVariant, which reads as an empty text.
    return c < 0 ? QVariant() : IBQMWertungsbogen->index(row, c).data();
}

void TFormMeldungUeberpruefen::SetzeWert(int row, const QString &feld, const QString &text)
{
    // With a missing field the column is -1, item returns null and nothing changes.
    QStandardItem *it = IBQMWertungsbogen->item(row, Spalte(feld));
    if (!it)
        return;
    it->setData(text, Qt::DisplayRole);
    // Staged cells also carry the text in UserRole+1, so it is kept equal to the display.
    if (m_quelle == Quelle::Einlesetabellen)
        it->setData(text, Qt::UserRole + 1);
}

int TFormMeldungUeberpruefen::Ankerspalte() const
{
    // Rows are anchored on the visible WEBONAME column of the entry database (-1 if that column is
    // missing) and on column 0 for staged rows.
    return m_quelle == Quelle::Meldedatenbank ? Spalte(QStringLiteral("WEBONAME")) : 0;
}

// Gathers the current grid row into a MeldeStarter. Date, year and check sum stay QVariant, so the
// raw database values are passed on.
MeldeStarter TFormMeldungUeberpruefen::Starter(int row) const
{
    auto w = [this, row](const char *f) { return Wert(row, QString::fromLatin1(f)); };
    MeldeStarter s;
    s.weboId = w("WEBO_ID").toString();
    s.weboname = w("WEBONAME").toString();
    s.diszi = w("DISZI").toString();
    s.bestl = w("BESTL").toString();
    s.datum = w("DATUM");
    s.ort = w("ORT").toString();
    s.aufgestellt = w("AUFGESTELLT").toString();
    s.meldename = w("MELDENAME").toString();
    s.jahr = w("JAHR");
    s.geschlecht = w("GESCHLECHT").toString();
    s.musiktitel = w("MUSIKTITEL").toString();
    s.musikstart = w("MUSIKSTART").toString();
    s.mannschaft = w("MANNSCHAFT").toString();
    s.pruefsumme = w("PRUEFSUMME");
    s.sportgemeinschaft = w("SPORTGEMEINSCHAFT").toString();
    s.email = w("EMAIL").toString();
    s.istsportgemeinschaft = w("ISTSPORTGEMEINSCHAFT").toString();
    s.vereinsportgemeinschaft = w("VEREINSPORTGEMEINSCHAFT").toString();
    return s;
}

// Gathers a staged row as plain text, together with the current reading, as input for
// StarterUebernehmen.
MStarter TFormMeldungUeberpruefen::Gestaged(int row) const
{
    auto w = [this, row](const char *f) { return Wert(row, QString::fromLatin1(f)).toString(); };
    MStarter s;
    s.Lesung = Lesung;
    s.WeboId = w("WEBO_ID");
    s.Weboname = w("WEBONAME");
    s.Diszi = w("DISZI");
    s.Bestl = w("BESTL");
    s.Datum = w("DATUM");
    s.Ort = w("ORT");
    s.Aufgestellt = w("AUFGESTELLT");
    s.Geschlecht = w("GESCHLECHT");
    s.Meldename = w("MELDENAME");
    s.Jahr = w("JAHR");
    s.Mannschaft = w("MANNSCHAFT");
    s.Musiktitel = w("MUSIKTITEL");
    s.Pruefsumme = w("PRUEFSUMME");
    s.Email = w("EMAIL");
    s.Sportgemeinschaft = w("SPORTGEMEINSCHAFT");
    s.VereinSportgemeinschaft = w("VEREINSPORTGEMEINSCHAFT");
    return s;
}

void TFormMeldungUeberpruefen::SetzeDisziplin(int row, const QString &text)
{
    SetzeWert(row, QStringLiteral("DISZI"), text);
}

void TFormMeldungUeberpruefen::SetzeStartername(int row, const QString &name)
{
    SetzeWert(row, QStringLiteral("WEBONAME"), name);
}

QList<int> TFormMeldungUeberpruefen::MarkierteZeilen() const
{
    return m_marken->zeilen();
}

// Row numbers outside the model are ignored. With nurDiese the other marks are cleared first.
// Setting the current index also reloads the athletes when the row changes.
void TFormMeldungUeberpruefen::Markiere(int row, bool nurDiese)
{
    QItemSelectionModel *sm = DBGridWertungsbogen->selectionModel();
    if (row < 0 || row >= IBQMWertungsbogen->rowCount())
        return;
    const QModelIndex i = IBQMWertungsbogen->index(row, Ankerspalte());
    QItemSelectionModel::SelectionFlags f = QItemSelectionModel::Select | QItemSelectionModel::Rows;
    if (nurDiese)
        f |= QItemSelectionModel::Clear;
    sm->setCurrentIndex(i, f);
}

void TFormMeldungUeberpruefen::MarkiereAktuelle()
{
    // The current starter is always marked, so the read button has something to act on.
    const int r = DBGridWertungsbogen->zeile();
    // The entry database marks the current starter alone; the staging tables
    // add it to the marks.
    if (m_quelle == Quelle::Meldedatenbank)
        Markiere(r, true);
    else if (r >= 0)
        DBGridWertungsbogen->selectionModel()->select(IBQMWertungsbogen->index(r, 0),
                                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Without a current row, the WEBO id is empty. The staged athletes go through IBQMWebo_Person,
// which the constructor sets to the same list as IBQSportlerinMeldung, and the first athlete is
// selected.
void TFormMeldungUeberpruefen::ZeigeSportler()
{
    const int row = DBGridWertungsbogen->zeile();
    const QString webo = row >= 0 ? Wert(row, QStringLiteral("WEBO_ID")).toString() : QString();
    if (m_quelle == Quelle::Meldedatenbank) {
        DbFehlerZeigen(Meldungsdatenbank::OeffneSportler(IBQSportlerinMeldung, mel(), webo));
        return;
    }
    const DbFehler f = Meldungsdaten::OeffneEingeleseneSportler(IBQMWebo_Person, haupt(), Lesung, webo);
    if (IBQMWebo_Person->rowCount() > 0)
        DBGridSportler->selectRow(0);
    DbFehlerZeigen(f);
}

void TFormMeldungUeberpruefen::SetzeSchalter()
{
    // Reading and music are enabled only while starters are listed. SBMusik is null in the staging
    // variant.
    const bool an = IBQMWertungsbogen->rowCount() > 0;
    BitBtnEinlesen->setEnabled(an);
    if (SBMusik)
        SBMusik->setEnabled(an);
}

void TFormMeldungUeberpruefen::SBMarkierenClick()
{
    // After selecting all, row 0 becomes current with NoUpdate, so the selection stays as it is.
    DBGridWertungsbogen->selectAll();
    if (IBQMWertungsbogen->rowCount() > 0)
        DBGridWertungsbogen->selectionModel()->setCurrentIndex(IBQMWertungsbogen->index(0, Ankerspalte()),
                                                               QItemSelectionModel::NoUpdate);
    DBGridWertungsbogen->setFocus();
}

void TFormMeldungUeberpruefen::SBDemarkierenClick()
{
    // Clears every mark but leaves row 0 current, again without touching the selection.
    DBGridWertungsbogen->clearSelection();
    if (IBQMWertungsbogen->rowCount() > 0)
        DBGridWertungsbogen->selectionModel()->setCurrentIndex(IBQMWertungsbogen->index(0, Ankerspalte()),
                                                               QItemSelectionModel::NoUpdate);
    DBGridWertungsbogen->setFocus();
}

void TFormMeldungUeberpruefen::PMMeldungPopup()
{
    // Making an already current row current fires no row change, so the athletes are reloaded
    // explicitly.
    Markiere(DBGridWertungsbogen->zeile(), true);
    ZeigeSportler();
}

void TFormMeldungUeberpruefen::DBGridWertungsbogenDblClick()
{
    if (DBGridWertungsbogen->zeile() < 0)
        return;
    // A double-click takes over the current starter alone, without the marks.
    Uebernehmen({DBGridWertungsbogen->zeile()});
    SetzeSchalter();
}

void TFormMeldungUeberpruefen::Einlesefehler(const QString &text)
{
    // During a run, athlete loading is deferred. The grid is brought up to date first, so it
    // matches the starter the message names.
    SportlerNachholen();
    TFormFehler::Zeige(this, Einlesemeldung, text);
}

// Takes over the current starter from the entry database. It reads the starter's data, refuses
// values that are too long, asks before overwriting, resolves the discipline and hands everything
// to the run. It returns true only when the starter was taken over.
bool TFormMeldungUeberpruefen::StarterEinlesen(StarterUebernahme &lauf, MeldungsUebernahme::Leser &leser)
{
    const int row = DBGridWertungsbogen->zeile();
    if (row < 0)
        return false;
    const MeldeStarter s = Starter(row);
    MeldungsUebernahme::Quelle quelle;
    QString fehler;
    if (!leser.LeseStarter(lauf, s, &quelle, &fehler)) {
        // Read failures are logged with the reason and then shown.
        SchreibeLog(QStringLiteral("Einlesen ") + s.weboname + QStringLiteral(": ") + fehler);
        Einlesefehler(NichtEingelesen(s.weboname, fehler));
        return false;
    }
    // A starter whose values do not fit is refused before anything is asked.
    fehler = Ueberlang.value(s.weboId);
    if (fehler.isEmpty())
        fehler = lauf.ZuLang(quelle.starter, quelle.sportler);
    if (!fehler.isEmpty()) {
        Einlesefehler(fehler);
        return false;
    }
    const QString vorhanden = lauf.VorhandenerStarter(s.weboname);
    if (!vorhanden.isEmpty())
        SportlerNachholen();
    // The user is asked about overwriting only when the name already exists. A "no" skips the
    // starter without any message.
    if (!vorhanden.isEmpty()
        && !TFormLoeschAbfrage::Frage(this, QStringLiteral("Starter Überschreiben"),
                                      QStringLiteral("Wollen Sie den ausgewählten Starter wirklich überschreiben?")))
        return false;
    // The discipline is checked before anything is deleted.
    quelle.starter.disziId = lauf.DisziplinId(s.diszi);
    if (quelle.starter.disziId.isEmpty()) {
        Einlesefehler(QStringLiteral("Disziplin existiert NICHT !!!"));
        return false;
    }
    const StarterUebernahme::Ergebnis e = lauf.Uebernehmen(quelle.starter, vorhanden, quelle.uebungen, quelle.sportler);
    if (!e.ok) {
        // A length problem is shown as its own text and is not logged.
        if (e.zuLang) {
            Einlesefehler(e.fehler);
            return false;
        }
        // Any other failure is logged and shown with the starter's name.
        SchreibeLog(QStringLiteral("Einlesen ") + s.weboname + QStringLiteral(": ") + e.fehler);
        Einlesefehler(NichtEingelesen(s.weboname, e.fehler));
        return false;
    }
    return true;
}

// Takes over the current staged starter through StarterUebernehmen. The callback shows the
// athletes and asks before overwriting. Only Eingelesen returns true.
bool TFormMeldungUeberpruefen::GestagedEinlesen(StarterUebernahme &lauf)
{
    const int r = DBGridWertungsbogen->zeile();
    if (r < 0)
        return false;
    const MStarter s = Gestaged(r);
    // A value cut to fit the staging table refuses its starter.
    const QString gekuerzt = Ueberlang.value(s.WeboId);
    // A value that was cut when it was staged refuses the starter before anything is written.
    if (!gekuerzt.isEmpty()) {
        Einlesefehler(gekuerzt);
        return false;
    }
    QString fehler;
    const Uebernahme u = StarterUebernehmen(
        DMVarnoIB, lauf, s,
        [this] {
            SportlerNachholen();
            return TFormLoeschAbfrage::Frage(this, QStringLiteral("Starter Überschreiben"),
                                             QStringLiteral("Wollen Sie den ausgewählten Starter wirklich überschreiben?"));
        },
        nullptr, &fehler);
    switch (u) {
    case Uebernahme::Eingelesen:
        // It leaves the list once the run is committed.
        return true;
    case Uebernahme::DisziplinFehlt:
        Einlesefehler(QStringLiteral("Disziplin existiert NICHT !!!"));
        break;
    case Uebernahme::Fehler:
        Einlesefehler(s.Weboname + QStringLiteral(": Starter konnte NICHT eingelesen werden !!! ") + fehler);
        break;
    case Uebernahme::ZuLang:
        Einlesefehler(fehler);
        break;
    case Uebernahme::Abgelehnt:
        // When overwriting is declined, no message is shown; only the athlete grid is brought up
        // to date.
        SportlerNachholen();
        break;
    }
    return false;
}

int TFormMeldungUeberpruefen::Uebernehmen(const QList<int> &zeilen)
{
    // Persistent indexes follow their rows if the model changes while the run is going on.
    QList<QPersistentModelIndex> z;
    for (int r : zeilen)
        z << QPersistentModelIndex(IBQMWertungsbogen->index(r, Ankerspalte()));
    // The entry database is read in one transaction for the whole run.
    std::optional<MeldungsUebernahme::Leser> leser;
    // Only the entry database source needs a reader. The staging source has none, and the callback
    // dispatches on that.
    if (m_quelle == Quelle::Meldedatenbank)
        leser.emplace(mel());
    // Each starter is made current in turn; its athletes show with a message.
    m_imLauf = true;
    m_sportlerAlt = false;
    // The run calls back once for each index i. The callback makes row i current without changing
    // the selection, so the single-row reader finds it through zeile(). An index that is no longer
    // valid counts as not taken over.
    const LaufErgebnis lauf = UebernahmeLauf(haupt(), DbBind::parseDate(GueltigDatum), int(z.size()),
                                             [this, &z, &leser](StarterUebernahme &l, int i) {
                                                 if (!z[i].isValid())
                                                     return false;
                                                 DBGridWertungsbogen->selectionModel()->setCurrentIndex(
                                                     z[i], QItemSelectionModel::NoUpdate);
                                                 return leser ? StarterEinlesen(l, *leser) : GestagedEinlesen(l);
                                             });
    // The reader ends before the model is changed.
    leser.reset();
    QList<int> weg;
    if (!lauf.ok)
        TFormFehler::Zeige(this, Einlesemeldung,
                           QStringLiteral("Die Starter konnten NICHT eingelesen werden !!! ") + lauf.fehler);
    // uebernommen holds positions in z, which are turned into the current row numbers.
    for (int i : lauf.uebernommen)
        if (z[i].isValid())
            weg << z[i].row();
    // Persistent indexes would be moved along with every block removed.
    z.clear();
    // From the bottom up, whole blocks at a time: a row at a time would move
    // every row behind it once per starter.
    std::sort(weg.begin(), weg.end(), std::greater<int>());
    // Walks descending runs of adjacent rows. For example, with rows 9, 8, 7, 4, 3 it first calls
    // removeRows(7, 3) and then removeRows(3, 2).
    for (int i = 0; i < weg.size();) {
        int j = i + 1;
        while (j < weg.size() && weg[j] == weg[j - 1] - 1)
            ++j;
        IBQMWertungsbogen->removeRows(weg[j - 1], j - i);
        i = j;
    }
    // With the run over, a deferred athlete reload for the now-current row is done at once.
    m_imLauf = false;
    SportlerNachholen();
    // The number of removed rows feeds the count message.
    return int(weg.size());
}

void TFormMeldungUeberpruefen::SportlerNachholen()
{
    // Loads the athletes only if a row change happened while loading was deferred.
    if (m_sportlerAlt) {
        m_sportlerAlt = false;
        ZeigeSportler();
    }
}

void TFormMeldungUeberpruefen::ZeigeAnzahlEingelesen(int anzahl)
{
    // Nothing is shown for zero. One gives the singular wording, and more give the plural, for
    // example "3 Wertungsbogen wurden eingelesen!!!".
    if (anzahl > 0)
        TFormFehler::Zeige(this, QStringLiteral("Einlesen - Meldung"),
                           QString::number(anzahl)
                               + (anzahl == 1 ? QStringLiteral(" Wertungsbogen wurde eingelesen!!!")
                                              : QStringLiteral(" Wertungsbogen wurden eingelesen!!!")),
                           Qt::black, true);
}

void TFormMeldungUeberpruefen::BitBtnEinlesenClick()
{
    // The entry's logo comes first, also when nothing is marked.
    if (m_quelle == Quelle::Meldedatenbank && !Meldungsdatenbank::LogoUebernehmen(haupt(), mel()))
        SchreibeLog(QStringLiteral("Logo der Meldung: ") + haupt().lastError().text());

    const QList<int> markiert = MarkierteZeilen();
    // With no marks, the user is told so and the current starter is marked, ready for the next
    // click.
    if (markiert.isEmpty()) {
        TFormFehler::Zeige(this, QStringLiteral("Einlesen Meldung"), QStringLiteral("Kein Starter markiert !!!"));
        MarkiereAktuelle();
        DBGridWertungsbogen->setFocus();
        return;
    }
    // The marks are read once, before the run removes rows.
    ZeigeAnzahlEingelesen(Uebernehmen(markiert));
    MarkiereAktuelle();
    DBGridWertungsbogen->setFocus();
    SetzeSchalter();
}

// Plays the current starter's music from the entry database. A read error shows the database
// error. No row or an empty blob shows "no music". The back end and sound output are checked
// before the player is made.
void TFormMeldungUeberpruefen::SBMusikClick()
{
    const int row = DBGridWertungsbogen->zeile();
    QByteArray musik;
    if (row >= 0) {
        const DbErgebnis<QByteArray> m = Meldungsdatenbank::LiesMusik(mel(), Starter(row).weboId);
        if (!m) {
            DbFehlerZeigen(m.fehler());
            return;
        }
        musik = m.wert();
    }
    if (musik.isEmpty()) {
        TFormFehler::Zeige(this, QStringLiteral("Musik-Meldung"), QStringLiteral("Zu diesem Starter ist keine Musik vorhanden!!!"));
        return;
    }
    // The player is made only now: most reviews never play music, and without
    // a complete media back end making one would take the program down.
    if (!MedienBackend::Bereit()) {
        TFormFehler::Zeige(this, QStringLiteral("Sound Abspielen - Meldung"), MedienBackend::Meldung());
        return;
    }
    if (QMediaDevices::audioOutputs().isEmpty()) {
        TFormFehler::Zeige(this, QStringLiteral("Sound Abspielen - Meldung"), QStringLiteral("Keine Soundkarte aktiv!"), Qt::black);
        return;
    }
    if (!MediaPlayer) {
        MediaPlayer = new QMediaPlayer(this);
        MediaPlayer->setObjectName(QStringLiteral("MediaPlayer"));
        MediaPlayer->setAudioOutput(new QAudioOutput(MediaPlayer));
    }
    // The player is stopped and its source cleared before the file is written again, so it no
    // longer holds the old file.
    MediaPlayer->stop();
    MediaPlayer->setSource(QUrl());
    // A folder of this process only (mode 0700, unpredictable name): nobody
    // else can place a link there or read or overwrite the file.
    if (!m_musikOrdner) {
        // The folder is made once and kept while the dialog lives, so later plays reuse it.
        auto ordner = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/varno-musik-XXXXXX"));
        if (!ordner->isValid()) {
            TFormFehler::Zeige(this, QStringLiteral("Sound Abspielen - Meldung"),
                               QStringLiteral("Kein temporärer Ordner für die Musik: ") + ordner->errorString());
            return;
        }
        m_musikOrdner = std::move(ordner);
    }
    const QString datei = MusikDatei();
    QFile f(datei);
    // A short write or a failed flush counts as a failure just like a failed open.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(musik) != musik.size() || !f.flush()) {
        TFormFehler::Zeige(this, QStringLiteral("Sound Abspielen - Meldung"), datei + QStringLiteral(" ist NICHT beschreibbar !!!"));
        return;
    }
    f.close();
    MediaPlayer->setSource(QUrl::fromLocalFile(datei));
    // Each click starts the music from the beginning.
    MediaPlayer->setPosition(0);
    MediaPlayer->play();
}

QString TFormMeldungUeberpruefen::MusikDatei() const
{
    // Empty until the folder exists. The fixed name means each play overwrites the previous file.
    return m_musikOrdner ? m_musikOrdner->filePath(QStringLiteral("varno.wav")) : QString();
}

void TFormMeldungUeberpruefen::SBMusikStopClick()
{
    if (MediaPlayer)
        MediaPlayer->stop();
}

void TFormMeldungUeberpruefen::DisziplinAendernClick()
{
    const int row = DBGridWertungsbogen->zeile();
    if (row < 0)
        return;
    QString neu;
    // Only a confirmed, non-empty discipline is set. It changes the grid cell alone, which the
    // takeover later reads.
    if (MeldungPruefen::NeueDisziplin(this, Wert(row, QStringLiteral("WEBONAME")).toString(),
                                      Wert(row, QStringLiteral("DISZI")).toString(), &neu)
        && !neu.isEmpty())
        SetzeDisziplin(row, neu);
}

void TFormMeldungUeberpruefen::StarternameClick()
{
    const int row = DBGridWertungsbogen->zeile();
    QString neu;
    // Renames the starter in the grid only. The takeover reads the changed name.
    if (row >= 0 && MeldungPruefen::NeuerName(this, Wert(row, QStringLiteral("WEBONAME")).toString(), &neu))
        SetzeStartername(row, neu);
}

void TFormMeldungUeberpruefen::WertungsbogenClick()
{
    const int r = DBGridWertungsbogen->zeile();
    if (r < 0)
        return;
    // Shows the current starter's sheet from the current reading in a modal window.
    TFormWeboAnzeig f(this);
    f.Lesung = Lesung;
    f.Wertungsbogen = Wert(r, QStringLiteral("WEBO_ID")).toString();
    f.WeboName = Wert(r, QStringLiteral("WEBONAME")).toString();
    f.ShowModal();
}

void TFormMeldungUeberpruefen::MSportlerClick()
{
    const int row = DBGridWertungsbogen->zeile();
    const int a = DBGridSportler->zeile();
    // Both a starter row and an athlete row are needed.
    if (row < 0 || a < 0)
        return;
    // The entry database keeps dates as time stamps.
    const bool datum = m_quelle == Quelle::Meldedatenbank;
    MeldungPruefen::ZeigeSportler(this, Wert(row, QStringLiteral("WEBONAME")).toString(), [this, a, datum](const char *f) {
        const QVariant v = IBQSportlerinMeldung->wert(a, QString::fromLatin1(f));
        // Values are read by field from athlete row a. Only the birth date of the entry database
        // is reformatted.
        return datum && qstrcmp(f, "GEBDAT") == 0 ? datumText(v) : v.toString();
    });
}

// Imports an entry XML file. It checks the size and the schema, replaces the entry database file
// with an empty one, lets the dialog connect to it, fills it from the file, shows the dialog, then
// removes the file and refreshes the main list.
void XMLEinlesen(QWidget *owner, const QString &Dateiname, const QString &AktuellerWebo)
{
    const QString zuGross = MeldedateiZuGross(Dateiname);
    if (!zuGross.isEmpty()) {
        TFormFehler::Zeige(owner, QStringLiteral("Einlesen Meldung"), zuGross);
        return;
    }
    if (!XMLCheck(Dateiname, QStringLiteral("kunstradmeldung.xsd"), true))
        return;

    // Nothing but a restore ever made an entry database: this path makes a
    // fresh, empty one and fills it from the file in one transaction.
    const QString ziel = Meldungsdatenbank::Datei();
    // Closes the connection and deletes the database file. It runs after a failed fill and after
    // the dialog closes.
    const auto weg = [&ziel] {
        DMVarnoIB->IBDBVarnoMel().close();
        QFile::remove(ziel);
    };
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The connection is closed before the file is created anew in its place.
    DMVarnoIB->IBDBVarnoMel().close();
    QString fehler;
    if (!Meldungsdatenbank::Anlegen(ziel, &fehler)) {
        QGuiApplication::restoreOverrideCursor();
        SchreibeLog(QStringLiteral("Meldedatei ") + Dateiname + QStringLiteral(": ") + fehler);
        TFormFehler::Zeige(owner, QStringLiteral("Einlesen Meldung"), QStringLiteral("Datei konnte NICHT gelesen werden!!!"));
        return;
    }
    {
        // The dialog's constructor connects to the new file, so the check below tests that
        // connection. The inner block destroys the dialog before weg removes the file.
        TFormMeldungUeberpruefen f(owner);
        f.setWindowTitle(QStringLiteral("Meldung Einlesen   ---   ") + Dateiname);
        if (!DMVarnoIB->IBDBVarnoMel().isOpen()
            || !Meldungsdatenbank::AusXmlFuellen(DMVarnoIB->IBDBVarnoMel(), Dateiname, &f.Ueberlang, &fehler)) {
            if (fehler.isEmpty())
                fehler = DbError::text(DMVarnoIB->IBDBVarnoMel().lastError());
            QGuiApplication::restoreOverrideCursor();
            weg();
            SchreibeLog(QStringLiteral("Meldedatei ") + Dateiname + QStringLiteral(": ") + fehler);
            TFormFehler::Zeige(owner, QStringLiteral("Einlesen Meldung"), QStringLiteral("Datei konnte NICHT gelesen werden!!!"));
            return;
        }
        QGuiApplication::restoreOverrideCursor();
        f.ShowModal();
    }
    weg();

    // The main window's list shows the new sheets and returns to its sheet.
    for (QWidget *w = owner; w; w = w->parentWidget())
        if (auto *haupt = dynamic_cast<WeboListe *>(w)) {
            // The list of the current selection is reloaded, and the sheet that was current before
            // is found again.
            haupt->OeffneWeboAuswahl(DMVarnoIB->Aktuell);
            haupt->GeheZuWebo(AktuellerWebo);
            break;
        }
}

// Returns false only when the size or schema check fails. Once the dialog has been shown it
// returns true, whatever happened inside.
bool XMLEinlesen2(QWidget *owner, const QString &Dateiname)
{
    const QString zuGross = MeldedateiZuGross(Dateiname);
    if (!zuGross.isEmpty()) {
        TFormFehler::Zeige(owner, QStringLiteral("Einlesen Meldung"), zuGross);
        return false;
    }
    if (!XMLCheck(Dateiname, QStringLiteral("kunstradmeldung.xsd"), true))
        return false;
    TFormMeldungueberpruefen2 f(owner);
    f.setWindowTitle(QStringLiteral("Meldung Einlesen   ---   ") + Dateiname);
    f.DateinameXML = Dateiname;
    f.ShowModal();
    return true;
}
