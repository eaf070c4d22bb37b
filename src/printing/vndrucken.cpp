/*
 * Implements the print dialog: head fields for the competition, a grid of score sheets whose rows
 * are marked through m_marken, output and language choices, and one button per job. FormActivate
 * loads the stored settings and lists; done() calls FormDeactivate once, which stores the settings
 * back. Jobs that need a valid selection first run PruefeMeldung. It checks the head, reloads the
 * list, runs the MeldungPruefung rules over the marked rows and writes the GEPRUEFT values that
 * changed. Print jobs then load a template, fill variables per marked sheet, prepare pages and
 * pass them to Ausgabe for screen, printer or PDF.
 */
#include "vndrucken.h"

#include "platform/zeilenmarken.h"

#include "core/varnodatmodib.h"
#include "core/vnfehler.h"
#include "core/vnscrolldbgrid2.h"
#include "core/xmlcheck.h"
#include "entries/kunstradmeldung.h"
#include "entries/vnsenden.h"
#include "entries/teammeldung.h"
#include "entries/vnteammeldungsenden.h"
#include "meldungpruefung.h"
#include "platform/dbbind.h"
#include "platform/endpoints.h"
#include "platform/seams.h"
#include "platform/transaction.h"
#include "platform/wholefile.h"
#include "report/reportengine.h"
#include "platform/limitedit.h"
#include "platform/dateiwahl.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {
const QColor InfoFarbe(0xFF, 0xFF, 0xE1);
const QColor Silber(0xC0, 0xC0, 0xC0);

// Only the Base role changes, which is the background of edits and item views. The widget's other
// palette roles stay as they are.
void setzeHintergrund(QWidget *w, const QColor &c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, c);
    w->setPalette(p);
}

QLabel *neuesLabel(QWidget *parent, const char *name, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// Makes a LimitEdit with the given length limit and the pale info background. The three head
// fields each get a limit of 40.
QLineEdit *neuesFeld(QWidget *parent, const char *name, int maxLaenge)
{
    auto *e = new LimitEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setLimit(maxLaenge);
    setzeHintergrund(e, InfoFarbe);
    return e;
}

// setAutoDefault(false) stops a button from becoming the dialog's default just because it has
// focus. Enter in a field therefore does not start a job.
QPushButton *neuerKnopf(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

// The planned points stand right-aligned, as numbers do.
class RechtsDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    }
};

// Clamps an index into 0..count-1. Examples: -3 gives 0; 7 with three items gives 2. With count 0,
// any non-negative index gives -1.
int begrenzt(int index, int count)
{
    if (index < 0)
        return 0;
    return qMin(index, count - 1);
}
}

// --- DruckenRadioGroup ---

DruckenRadioGroup::DruckenRadioGroup(const QString &caption, const QStringList &items, QWidget *parent)
    : TRadioGroup(caption, items, int(items.size()), parent)
{
}

// A stored or passed index out of range still selects an existing button. For example, 5 with
// three items selects the last one.
void DruckenRadioGroup::setItemIndex(int index)
{
    TRadioGroup::setItemIndex(begrenzt(index, count()));
}

// --- DruckenUpDown ---

DruckenUpDown::DruckenUpDown(QLineEdit *associate, int start, int max, QWidget *parent)
    : QWidget(parent)
    , Hoch(new QToolButton(this))
    , Runter(new QToolButton(this))
    , m_edit(associate)
    , m_max(max)
{
    Hoch->setArrowType(Qt::UpArrow);
    Runter->setArrowType(Qt::DownArrow);
    Hoch->setObjectName(QStringLiteral("UpDownExemplareHoch"));
    Runter->setObjectName(QStringLiteral("UpDownExemplareRunter"));
    // Auto-repeat lets a held arrow keep counting. The fixed size stacks both buttons into a small
    // column next to the edit.
    for (QToolButton *b : {Hoch, Runter}) {
        b->setAutoRepeat(true);
        b->setFixedSize(17, 11);
    }
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(Hoch);
    col->addWidget(Runter);
    // Each click reads the edit's current text, so a value typed by hand is the base of the next
    // step.
    connect(Hoch, &QToolButton::clicked, this, [this] { setPosition(this->position() + 1); });
    connect(Runter, &QToolButton::clicked, this, [this] { setPosition(this->position() - 1); });
    // The start value goes through setPosition too, so it is clamped like every other value.
    setPosition(start);
}

// The edit itself holds the value. Text that is empty or not a number reads as 0.
int DruckenUpDown::position() const { return m_edit->text().toInt(); }

void DruckenUpDown::setPosition(int p)
{
    // Clamped to 0..m_max. With a maximum of 1000, 1001 writes 1000 and -1 writes 0.
    m_edit->setText(QString::number(qBound(0, p, m_max)));
}

// --- TFormDrucken ---

TFormDrucken::TFormDrucken(QWidget *owner)
    : VarnoFormular(owner)
    , IBQWeboDruck(new VarnoListe(this))
    , IBQCrpeMeldebogen(new VarnoPufferListe(this))
    , IBQCrpeWebo(new VarnoListe(this))
    , IBQCrpeWebo2(new VarnoListe(this))
    , IBQMeldeversion(new VarnoListe(this))
    , IBQMeldeAdresse(new VarnoListe(this))
    , IBQAllgemein(new VarnoListe(this))
    , IBQOptionen(new VarnoListe(this))
    , IBQDisziplinMeldung(new VarnoListe(this))
    , IBQWebo_Uebung(new VarnoListe(this))
    , IBQWebo_Person(new VarnoListe(this))
    , frxReport(new ReportEngine)
{
    setObjectName(QStringLiteral("FormDrucken"));
    setWindowTitle(QStringLiteral("Drucken"));
    // A dialog with a title bar, system menu and close box, but no minimize or maximize button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    QFont f(QStringLiteral("Segoe UI"));
    f.setPixelSize(13);
    setFont(f);
    resize(578, 599);

    LWettbewerb = neuesLabel(this, "LWettbewerb", QStringLiteral("Wettbewerb:"));
    EWettbewerb = neuesFeld(this, "EWettbewerb", 40);
    LDatum = neuesLabel(this, "LDatum", QStringLiteral("Datum:"));
    DTPDrucken = new QDateEdit(this);
    DTPDrucken->setObjectName(QStringLiteral("DTPDrucken"));
    DTPDrucken->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    DTPDrucken->setCalendarPopup(true);
    LTagOrt = neuesLabel(this, "LTagOrt", QStringLiteral("Ort:"));
    ETagOrt = neuesFeld(this, "ETagOrt", 40);
    LVeranstalter = neuesLabel(this, "LVeranstalter", QStringLiteral("Veranstalter:"));
    EVeranstalter = neuesFeld(this, "EVeranstalter", 40);
    LWettbewerb->setBuddy(EWettbewerb);
    LTagOrt->setBuddy(ETagOrt);
    LVeranstalter->setBuddy(EVeranstalter);

    auto *kopf = new QGridLayout;
    kopf->addWidget(LWettbewerb, 0, 0);
    kopf->addWidget(EWettbewerb, 0, 1, 1, 3);
    kopf->addWidget(LDatum, 1, 0);
    kopf->addWidget(DTPDrucken, 1, 1);
    kopf->addWidget(LTagOrt, 2, 0);
    kopf->addWidget(ETagOrt, 2, 1, 1, 3);
    kopf->addWidget(LVeranstalter, 3, 0);
    kopf->addWidget(EVeranstalter, 3, 1, 1, 3);
    kopf->setColumnStretch(3, 1);

    SBMarkieren = new QToolButton(this);
    SBMarkieren->setObjectName(QStringLiteral("SBMarkieren"));
    SBMarkieren->setToolTip(QStringLiteral("alles Markieren"));
    SBMarkieren->setText(QStringLiteral("☑"));
    SBDemarkieren = new QToolButton(this);
    SBDemarkieren->setObjectName(QStringLiteral("SBDemarkieren"));
    SBDemarkieren->setToolTip(QStringLiteral("alle Markierungen aufheben"));
    SBDemarkieren->setText(QStringLiteral("☐"));

    DBGridWeboDruck = new TScrollDBGrid(this);
    DBGridWeboDruck->setObjectName(QStringLiteral("DBGridWeboDruck"));
    DBGridWeboDruck->setAlwaysShowVScroll(true);
    DBGridWeboDruck->setAlwaysShowHScroll(false);
    DBGridWeboDruck->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGridWeboDruck->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridWeboDruck->verticalHeader()->setVisible(true); // the row indicator
    DBGridWeboDruck->setModel(IBQWeboDruck);
    // All marks below are kept by m_marken, not by the grid's selection. This is why
    // SetzeAktuelleZeile moves the current row without touching the selection.
    m_marken = new ZeilenMarken(DBGridWeboDruck);
    setzeHintergrund(DBGridWeboDruck, InfoFarbe);
    // After every reset of the list model, for example after Neu(), the columns are hidden, named
    // and sized again.
    connect(IBQWeboDruck, &QAbstractItemModel::modelReset, this, &TFormDrucken::RichteGridEin);
    // Key events arrive at the grid itself, while mouse and wheel events arrive at its viewport.
    // eventFilter therefore watches both objects.
    DBGridWeboDruck->installEventFilter(this);
    DBGridWeboDruck->viewport()->installEventFilter(this);

    auto *links = new QVBoxLayout;
    auto *marken = new QHBoxLayout;
    marken->addWidget(SBMarkieren);
    marken->addWidget(SBDemarkieren);
    marken->addStretch();
    links->addLayout(marken);
    links->addWidget(DBGridWeboDruck, 1);

    BitBtnWebo = neuerKnopf(this, "BitBtnWebo", QStringLiteral("&Wertungsbogen"));
    BitBtnMeldebogen = neuerKnopf(this, "BitBtnMeldebogen", QStringLiteral("&Meldebogen"));
    BitBtnDiskette = neuerKnopf(this, "BitBtnDiskette", QStringLiteral("&Datei"));
    BitBtnSenden = neuerKnopf(this, "BitBtnSenden", QStringLiteral("Senden"));
    BitBtnWertungsuebersicht = neuerKnopf(this, "BitBtnWertungsuebersicht", QStringLiteral("Wertungsüber&sicht"));
    BitBtnTeamMeldung = neuerKnopf(this, "BitBtnTeamMeldung", QStringLiteral("&Team-Meldung"));
    BitBtnTeamMeldungSenden = neuerKnopf(this, "BitBtnTeamMeldungSenden", QStringLiteral("Teammeldung Senden"));
    BitBtnAbbruch = neuerKnopf(this, "BitBtnAbbruch", QStringLiteral("&Abbruch"));
    BitBtnHilfe = neuerKnopf(this, "BitBtnHilfe", QStringLiteral("&Hilfe"));

    auto *rechts = new QVBoxLayout;
    for (QPushButton *b : {BitBtnWebo, BitBtnMeldebogen, BitBtnDiskette, BitBtnSenden, BitBtnWertungsuebersicht,
                           BitBtnTeamMeldung, BitBtnTeamMeldungSenden})
        rechts->addWidget(b);
    rechts->addStretch();
    rechts->addWidget(BitBtnAbbruch);
    rechts->addWidget(BitBtnHilfe);

    auto *mitte = new QHBoxLayout;
    mitte->addLayout(links, 1);
    mitte->addLayout(rechts);

    RGMedium = new DruckenRadioGroup(QStringLiteral("Ausgabe"),
                                     {QStringLiteral("Bildschirm"), QStringLiteral("Drucker"), QStringLiteral("PDF")},
                                     this);
    RGMedium->setObjectName(QStringLiteral("RGMedium"));
    RGSprache = new DruckenRadioGroup(
        QStringLiteral("Sprache"), {QStringLiteral("Deutsch"), QStringLiteral("Englisch"), QStringLiteral("Französisch")},
        this);
    RGSprache->setObjectName(QStringLiteral("RGSprache"));
    // Defaults until FormActivate reads the stored choices.
    RGMedium->setItemIndex(0);
    RGSprache->setItemIndex(0);

    LabelExemplare = neuesLabel(this, "LabelExemplare", QStringLiteral("Exemplare"));
    EditExemplare = new QLineEdit(QStringLiteral("1"), this);
    EditExemplare->setObjectName(QStringLiteral("EditExemplare"));
    // Two typed digits at most; the arrows count further.
    EditExemplare->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,2}")), this));
    EditExemplare->setFixedWidth(40);
    setzeHintergrund(EditExemplare, InfoFarbe);
    LabelExemplare->setBuddy(EditExemplare);
    // The arrows change the copies edit within 0..1000, starting at 1. Only the printer uses this
    // value.
    UpDownExemplare = new DruckenUpDown(EditExemplare, 1, 1000, this);
    UpDownExemplare->setObjectName(QStringLiteral("UpDownExemplare"));
    CBMusik = new QCheckBox(QStringLiteral("Meldung mit Musiik"), this);
    CBMusik->setObjectName(QStringLiteral("CBMusik"));
    // The box only shows and stores the saved setting; it cannot be changed in this dialog.
    CBMusik->setEnabled(false);

    auto *unten = new QHBoxLayout;
    unten->addWidget(RGMedium);
    unten->addWidget(RGSprache);
    auto *exemplare = new QHBoxLayout;
    exemplare->addWidget(LabelExemplare);
    exemplare->addWidget(EditExemplare);
    exemplare->addWidget(UpDownExemplare);
    exemplare->addSpacing(20);
    exemplare->addWidget(CBMusik);
    exemplare->addStretch();

    auto *haupt = new QVBoxLayout(this);
    haupt->addLayout(kopf);
    haupt->addLayout(mitte, 1);
    haupt->addLayout(unten);
    haupt->addLayout(exemplare);

    connect(SBMarkieren, &QToolButton::clicked, this, &TFormDrucken::SBMarkierenClick);
    connect(SBDemarkieren, &QToolButton::clicked, this, &TFormDrucken::SBDemarkierenClick);
    connect(RGMedium, &DruckenRadioGroup::clicked, this, &TFormDrucken::RGMediumClick);
    connect(BitBtnWebo, &QPushButton::clicked, this, &TFormDrucken::BitBtnWeboClick);
    connect(BitBtnMeldebogen, &QPushButton::clicked, this, &TFormDrucken::BitBtnMeldebogenClick);
    connect(BitBtnDiskette, &QPushButton::clicked, this, &TFormDrucken::BitBtnDisketteClick);
    connect(BitBtnSenden, &QPushButton::clicked, this, &TFormDrucken::BitBtnSendenClick);
    connect(BitBtnWertungsuebersicht, &QPushButton::clicked, this, &TFormDrucken::BitBtnWertungsuebersichtClick);
    connect(BitBtnTeamMeldung, &QPushButton::clicked, this, &TFormDrucken::BitBtnTeamMeldungClick);
    connect(BitBtnTeamMeldungSenden, &QPushButton::clicked, this, &TFormDrucken::BitBtnTeamMeldungSendenClick);
    // Abbruch rejects the dialog, which passes through done() and so stores the settings.
    connect(BitBtnAbbruch, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtnHilfe, &QPushButton::clicked, this, &TFormDrucken::Hilfe);
}

// frxReport was created without a Qt parent, so it is deleted here. The lists and widgets are
// children of the form.
TFormDrucken::~TFormDrucken()
{
    delete frxReport;
}

bool TFormDrucken::OeffneWeboDruck(const QString &AktuellFeld)
{
    return !Druckdaten::OeffneWeboDruck(IBQWeboDruck, DMVarnoIB->IBDBVarno(), AktuellFeld).vorhanden();
}

// Runs after every model reset. If either the name column or the points column is missing, the
// grid is left as it is. Otherwise only these two columns stay visible.
void TFormDrucken::RichteGridEin()
{
    const int name = IBQWeboDruck->spalte(QStringLiteral("WEBONAME"));
    const int punkte = IBQWeboDruck->spalte(QStringLiteral("AUFGESTELLT"));
    if (name < 0 || punkte < 0)
        return;
    for (int c = 0; c < IBQWeboDruck->columnCount(); ++c)
        DBGridWeboDruck->setColumnHidden(c, c != name && c != punkte);
    IBQWeboDruck->setHeaderData(name, Qt::Horizontal, QStringLiteral("Starter"));
    IBQWeboDruck->setHeaderData(punkte, Qt::Horizontal, QStringLiteral("Aufg."));
    DBGridWeboDruck->setColumnWidth(name, 258);
    DBGridWeboDruck->setColumnWidth(punkte, 70);
    // The delegate is created only once; later resets find it already in place.
    if (!DBGridWeboDruck->itemDelegateForColumn(punkte))
        DBGridWeboDruck->setItemDelegateForColumn(punkte, new RechtsDelegate(DBGridWeboDruck));
}

// m_deaktiviert makes sure FormDeactivate runs only once, even if done() is reached again.
void TFormDrucken::done(int r)
{
    // Abbruch, Esc and the close box all end here.
    if (Aktiviert() && !m_deaktiviert) {
        m_deaktiviert = true;
        FormDeactivate();
    }
    QDialog::done(r);
}

void TFormDrucken::FormActivate()
{
    // FS gets a year-first date format, '-' as date separator and '.' as decimal separator.
    // ErstelleTeammeldung reads the date separator from FS.
    FS.ShortDateFormat = QStringLiteral("yyyy-mm-dd");
    FS.DateSeparator = QLatin1Char('-');
    FS.DecimalSeparator = QLatin1Char('.');
    EWettbewerb->setFocus();

    const QDate heute = Seams::get().now().date();
    const QString datum = DMVarnoIB->HoleVarnoEinstellungen(QStringLiteral("DruckenDatum"), false);
    // An empty setting means today. Otherwise DbBind::parseDate reads the stored dd.MM.yyyy text.
    QDate d = datum.isEmpty() ? heute : DbBind::parseDate(datum);
    // A stored date that cannot be read gives today as well.
    DTPDrucken->setDate(d.isValid() ? d : heute);

    EWettbewerb->setText(DMVarnoIB->HoleVarnoEinstellungen(QStringLiteral("DruckenWettbewerb"), false));
    ETagOrt->setText(DMVarnoIB->HoleVarnoEinstellungen(QStringLiteral("DruckenOrt"), false));
    EVeranstalter->setText(DMVarnoIB->HoleVarnoEinstellungen(QStringLiteral("DruckenVeranstalter"), false));
    // Enables or greys the copies edit for the medium that is selected at this point.
    RGMediumClick();

    const QSqlDatabase db = DMVarnoIB->IBDBVarno();
    Druckdaten::OeffneDisziplinMeldung(IBQDisziplinMeldung, db);
    Druckdaten::OeffneAllgemein(IBQAllgemein, db);
    Druckdaten::OeffneMeldeAdresse(IBQMeldeAdresse, db);
    Druckdaten::OeffneOptionen(IBQOptionen, db);

    // toInt on a missing or unreadable setting gives 0. The radio groups clamp any number to their
    // range.
    RGMedium->setItemIndex(DMVarnoIB->HoleVarnoEinstellungen(QStringLiteral("Drucken"), true).toInt());
    RGSprache->setItemIndex(DMVarnoIB->HoleVarnoEinstellungen(QStringLiteral("DruckenSprache"), true).toInt());
    const QString musik = DMVarnoIB->HoleVarnoEinstellungen(QStringLiteral("MeldungmitMusik"), false);
    // A setting that is empty or "0" leaves the box unchecked; any other stored text checks it.
    CBMusik->setChecked(!musik.isEmpty() && musik != QLatin1String("0"));

    // Only the creator's sheet is marked; without it the last row.
    DBGridWeboDruck->setUpdatesEnabled(false);
    m_marken->alle(false);
    if (IBQWeboDruck->rowCount() > 0) {
        // finde returns -1 when no row has this WEBO_ID.
        int row = IBQWeboDruck->finde(QStringLiteral("WEBO_ID"), Wertungsbogen);
        if (row < 0)
            row = IBQWeboDruck->rowCount() - 1;
        SetzeAktuelleZeile(row);
        SetzeMarkierung(row, true);
    }
    DBGridWeboDruck->setUpdatesEnabled(true);

    EWettbewerb->setFocus();
    repaint();
    // DateinameVerein is the club name in file-name form. It starts the suggested names of the
    // entry files.
    DateinameVerein = TDMVarnoIB::SpeichernName(g_Company);
}

void TFormDrucken::FormDeactivate()
{
    // Both lists are reopened before their next use: the address list in FormActivate and the
    // entry form in PruefeMeldung.
    IBQCrpeMeldebogen->clear();
    IBQMeldeAdresse->clear();
    DMVarnoIB->SetzeVarnoEinstellungen(QStringLiteral("Drucken"), QString::number(RGMedium->itemIndex()));
    DMVarnoIB->SetzeVarnoEinstellungen(QStringLiteral("DruckenSprache"), QString::number(RGSprache->itemIndex()));
    DMVarnoIB->SetzeVarnoEinstellungen(QStringLiteral("MeldungmitMusik"),
                                       CBMusik->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    // Stored in the same dd.MM.yyyy form the date edit shows, which FormActivate reads back with
    // DbBind::parseDate.
    DMVarnoIB->SetzeVarnoEinstellungen(QStringLiteral("DruckenDatum"),
                                       DTPDrucken->date().toString(QStringLiteral("dd.MM.yyyy")));
    DMVarnoIB->SetzeVarnoEinstellungen(QStringLiteral("DruckenWettbewerb"), EWettbewerb->text());
    DMVarnoIB->SetzeVarnoEinstellungen(QStringLiteral("DruckenOrt"), ETagOrt->text());
    DMVarnoIB->SetzeVarnoEinstellungen(QStringLiteral("DruckenVeranstalter"), EVeranstalter->text());
}

void TFormDrucken::RGMediumClick()
{
    // Index 1 is the printer, and only there do copies matter. For the other media the edit is
    // disabled and shown in silver.
    const bool drucker = RGMedium->itemIndex() == 1;
    EditExemplare->setEnabled(drucker);
    LabelExemplare->setEnabled(drucker);
    setzeHintergrund(EditExemplare, drucker ? QApplication::palette().color(QPalette::Base) : Silber);
}

// --- marks ---

QString TFormDrucken::WeboIdDerZeile(int row) const
{
    // Trimmed, so that a padded key matches the ids used by finde and by the mark sets.
    return IBQWeboDruck->wert(row, QStringLiteral("WEBO_ID")).toString().trimmed();
}

int TFormDrucken::AktuelleZeile() const
{
    const QModelIndex cur = DBGridWeboDruck->currentIndex();
    // Returns -1 when the grid has no current index.
    return cur.isValid() ? cur.row() : -1;
}

void TFormDrucken::SetzeAktuelleZeile(int row)
{
    // A row outside the list is ignored, so callers can pass -1 or a stale row number.
    if (row < 0 || row >= IBQWeboDruck->rowCount())
        return;
    // The current index sits on the name column, or on column 0 when that column is missing.
    const int c = qMax(0, IBQWeboDruck->spalte(QStringLiteral("WEBONAME")));
    const QModelIndex idx = IBQWeboDruck->index(row, c);
    // NoUpdate moves the current row but leaves the selection alone, so the marks and the
    // selection stay separate.
    DBGridWeboDruck->selectionModel()->setCurrentIndex(idx, QItemSelectionModel::NoUpdate);
    DBGridWeboDruck->scrollTo(idx);
}

bool TFormDrucken::IstMarkiert(int row) const
{
    return m_marken->istMarkiert(row);
}

void TFormDrucken::SetzeMarkierung(int row, bool markiert)
{
    m_marken->setze(row, markiert);
}

QList<int> TFormDrucken::MarkierteZeilen() const
{
    return m_marken->zeilen();
}

// Collects sheet ids rather than row numbers, so the marks survive a reload that adds, drops or
// reorders rows.
QSet<QString> TFormDrucken::MarkierteWebos() const
{
    QSet<QString> webos;
    const int c = IBQWeboDruck->spalte(QStringLiteral("WEBO_ID"));
    for (int r : MarkierteZeilen())
        webos.insert(IBQWeboDruck->data(IBQWeboDruck->index(r, c), Qt::EditRole).toString().trimmed());
    return webos;
}

// setzeGenau receives the exact list of rows to mark. An empty id set or a missing WEBO_ID column
// passes an empty list.
void TFormDrucken::MarkiereWebos(const QSet<QString> &webos)
{
    QList<int> rows;
    const int c = IBQWeboDruck->spalte(QStringLiteral("WEBO_ID"));
    if (!webos.isEmpty() && c >= 0)
        for (int r = 0; r < IBQWeboDruck->rowCount(); ++r)
            if (webos.contains(IBQWeboDruck->data(IBQWeboDruck->index(r, c), Qt::EditRole).toString().trimmed()))
                rows.append(r);
    m_marken->setzeGenau(rows);
}

void TFormDrucken::GeheZuWebo(const QString &webo)
{
    const int row = IBQWeboDruck->finde(QStringLiteral("WEBO_ID"), webo);
    if (row >= 0)
        SetzeAktuelleZeile(row);
}

// Reloading loses the row marks. They are saved as ids first and put back on the rows that still
// carry those ids; then the cursor returns to the sheet aktuell.
void TFormDrucken::LiesListeNeu(const QString &aktuell)
{
    const QSet<QString> marken = MarkierteWebos();
    IBQWeboDruck->Neu();
    MarkiereWebos(marken);
    GeheZuWebo(aktuell);
}

// The current sheet's id is taken before the marks are cleared, then looked up again. After a
// plain click or arrow key, exactly this one row is marked.
void TFormDrucken::NurAktuelleMarkieren()
{
    const QString webo = WeboIdDerZeile(AktuelleZeile());
    DBGridWeboDruck->setUpdatesEnabled(false);
    m_marken->alle(false);
    const int row = IBQWeboDruck->finde(QStringLiteral("WEBO_ID"), webo);
    if (row >= 0) {
        SetzeAktuelleZeile(row);
        SetzeMarkierung(row, true);
    }
    DBGridWeboDruck->setUpdatesEnabled(true);
}

// The cursor goes to row 0 first, so if the remembered sheet cannot be found it stays on the first
// row.
void TFormDrucken::MarkiereAlle(bool markiert)
{
    const QString webo = WeboIdDerZeile(AktuelleZeile());
    DBGridWeboDruck->setUpdatesEnabled(false);
    m_marken->alle(markiert);
    SetzeAktuelleZeile(0);
    GeheZuWebo(webo);
    DBGridWeboDruck->setUpdatesEnabled(true);
}

void TFormDrucken::SBMarkierenClick() { MarkiereAlle(true); }
void TFormDrucken::SBDemarkierenClick() { MarkiereAlle(false); }

void TFormDrucken::DBGridWeboDruckKeyUp(int key, Qt::KeyboardModifiers shift)
{
    // A plain up or down key makes the row the grid has just moved to the only marked row. With
    // Shift, Ctrl or Alt held, the marks stay as they are.
    if ((key == Qt::Key_Down || key == Qt::Key_Up) &&
        !(shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
        NurAktuelleMarkieren();
}

void TFormDrucken::DBGridWeboDruckMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift,
                                          Qt::MouseButtons buttons)
{
    Q_UNUSED(button);
    // Only a plain click, and only once no button is held any more. Clicks with Shift, Ctrl or Alt
    // keep the marks.
    if (!(shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) && buttons == Qt::NoButton)
        NurAktuelleMarkieren();
}

void TFormDrucken::DBGridWeboDruckMouseWheel(int notches)
{
    // Each notch unmarks the current row and moves on by one, as a grid
    // bound to a dataset moves its record.
    const int schritt = notches < 0 ? 1 : -1;
    for (int i = 0; i < qAbs(notches); ++i) {
        const int row = AktuelleZeile();
        if (row < 0)
            return;
        SetzeMarkierung(row, false);
        // The step is clamped to the list. On the last row the cursor stays put, and each further
        // notch unmarks that row again.
        SetzeAktuelleZeile(qBound(0, row + schritt, IBQWeboDruck->rowCount() - 1));
    }
}

bool TFormDrucken::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBGridWeboDruck && event->type() == QEvent::KeyRelease) {
        // Auto-repeated releases are skipped, so a held arrow key triggers the mark rule once, on
        // the final release.
        auto *k = static_cast<QKeyEvent *>(event);
        if (!k->isAutoRepeat())
            DBGridWeboDruckKeyUp(k->key(), k->modifiers());
    } else if (watched == DBGridWeboDruck->viewport()) {
        if (event->type() == QEvent::MouseButtonRelease) {
            // The grid has moved and selected first; the rule then applies.
            auto *m = static_cast<QMouseEvent *>(event);
            const bool r = QDialog::eventFilter(watched, event);
            DBGridWeboDruckMouseUp(m->button(), m->modifiers(), m->buttons());
            return r;
        }
        if (event->type() == QEvent::Wheel) {
            auto *w = static_cast<QWheelEvent *>(event);
            const int delta = w->angleDelta().y();
            if (delta != 0) {
                // A standard notch is 120. A smaller delta, for example 40 from a touchpad, still
                // counts as one notch in its direction.
                int notches = delta / 120;
                if (notches == 0)
                    notches = delta < 0 ? -1 : 1;
                DBGridWeboDruckMouseWheel(notches);
            }
            // The wheel event is consumed, so the grid does not scroll on its own. Rows move only
            // through DBGridWeboDruckMouseWheel.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// --- the selection check ---

bool TFormDrucken::PruefeMeldung(bool JahrPruefen)
{
    using namespace MeldungPruefung;
    const QSqlDatabase db = DMVarnoIB->IBDBVarno();

    Pruefung p;
    p.JahrPruefen = JahrPruefen;
    p.HeuteJahr = Seams::get().now().date().year();
    p.Wettbewerbsdatum = DTPDrucken->date();

    Kopf kopf;
    // VerantwortlicherVorhanden tells PruefeKopf whether the address list has a row at all.
    kopf.VerantwortlicherVorhanden = IBQMeldeAdresse->rowCount() > 0;
    kopf.Email = IBQMeldeAdresse->wert(0, QStringLiteral("EMAIL")).toString();
    kopf.Wettbewerb = EWettbewerb->text();
    kopf.Ort = ETagOrt->text();
    kopf.Veranstalter = EVeranstalter->text();
    Fehler fehler;
    if (!PruefeKopf(kopf, &fehler)) {
        TFormFehler::Zeige(this, fehler.Caption, fehler.Text);
        // The field named by the failing check gets the focus, so the user can correct it at once.
        switch (fehler.Fokus) {
        case Feld::Wettbewerb: EWettbewerb->setFocus(); break;
        case Feld::Ort: ETagOrt->setFocus(); break;
        case Feld::Veranstalter: EVeranstalter->setFocus(); break;
        case Feld::Keins: break;
        }
        return false;
    }

    // The check reads in one transaction, which ends before a message shows
    // and before the marks are written in a transaction of their own.
    TransactionGuard lesen(db);
    // g_Uebungsversion selects the catalogue version whose rule period is used for the year
    // checks.
    Druckdaten::OeffneMeldeversion(IBQMeldeversion, db, g_Uebungsversion);
    p.Periode = HoleZeitraum(*IBQMeldeversion);

    const QString aktuell = WeboIdDerZeile(AktuelleZeile());
    DBGridWeboDruck->setUpdatesEnabled(false);
    // The list is read again inside the transaction, so the checks see current data. The marks are
    // carried over by id.
    LiesListeNeu(aktuell);

    // Columns found once; an unmarked row needs only its key (the check skips it).
    VarnoListe *l = IBQWeboDruck;
    const int zeilen = l->rowCount();
    const int spalteWebo = l->spalte(QStringLiteral("WEBO_ID"));
    const int spalteName = l->spalte(QStringLiteral("WEBONAME"));
    const int spalteJahr = l->spalte(QStringLiteral("JAHR"));
    const int spalteZahl = l->spalte(QStringLiteral("SPORTLERZAHL"));
    const int spalteGeprueft = l->spalte(QStringLiteral("GEPRUEFT"));
    // A missing column reads as a null QVariant. Its values then become an empty text, 0 or an
    // invalid date.
    const auto zelle = [l](int r, int c) { return c < 0 ? QVariant() : l->data(l->index(r, c), Qt::EditRole); };
    QList<Bogen> liste;
    liste.reserve(zeilen);
    for (int r = 0; r < zeilen; ++r) {
        Bogen b;
        b.WeboId = zelle(r, spalteWebo).toString().trimmed();
        b.Markiert = IstMarkiert(r);
        if (b.Markiert) {
            b.WeboName = zelle(r, spalteName).toString();
            const QVariant jahr = zelle(r, spalteJahr);
            // A NULL year stays an invalid date, which Bogen treats as no year.
            b.Jahr = jahr.isNull() ? QDate() : jahr.toDate();
            b.Sportlerzahl = zelle(r, spalteZahl).toInt();
        }
        liste.append(b);
    }

    QList<QPair<QString, QString>> werte;
    // On success, werte holds one pair per row in row order. The pair's second member is the
    // GEPRUEFT value for the row at the same index.
    const bool bestanden = PruefeListe(db, p, liste, &werte, &fehler);
    lesen.commit();
    if (!bestanden) {
        GeheZuWebo(aktuell);
        DBGridWeboDruck->setUpdatesEnabled(true);
        TFormFehler::Zeige(this, fehler.Caption, fehler.Text);
        return false;
    }

    // Only the marks that change are written; the list is read again only then.
    QList<QPair<QString, QString>> neu;
    // werte is in row order, so werte[r] belongs to row r. Example: a marked row that passes and
    // already holds "9" is skipped, while an unmarked row that holds "9" is written as "0". A NULL
    // value is always written.
    for (int r = 0; r < werte.size() && r < zeilen; ++r) {
        const QVariant alt = zelle(r, spalteGeprueft);
        if (alt.isNull() || alt.toString() != werte.at(r).second)
            neu.append(werte.at(r));
    }
    QString dbFehler;
    // When nothing changed, no write transaction is opened and the step counts as written.
    const bool geschrieben = neu.isEmpty() || SchreibeGeprueft(db, neu, &dbFehler);
    // The list is read again only after a write attempt, and the marks are carried over by id.
    if (!neu.isEmpty())
        LiesListeNeu(aktuell);
    DBGridWeboDruck->setUpdatesEnabled(true);
    if (!geschrieben) {
        // Nothing of the selection was stored; the entry must not go on.
        TFormFehler::Zeige(this, QStringLiteral("Datei Erstellen - Meldung"),
                           QStringLiteral("Auswahl konnte NICHT gespeichert werden!!!\n") + dbFehler);
        return false;
    }

    // The entry form is read only once the selection is stored, and then prepared for printing.
    Druckdaten::OeffneMeldebogen(IBQCrpeMeldebogen, db);
    BereiteMeldebogenVor(IBQCrpeMeldebogen);
    return true;
}

// --- the print jobs ---

namespace {
// The hourglass while a job works; a modal window of the job shows the normal pointer.
class Zeiger
{
public:
    // Override cursors stack. An inner Zeiger(Qt::ArrowCursor) shows the arrow until it ends, and
    // then the outer hourglass returns.
    explicit Zeiger(Qt::CursorShape form) { QApplication::setOverrideCursor(form); }
    ~Zeiger() { QApplication::restoreOverrideCursor(); }
    Zeiger(const Zeiger &) = delete;
    Zeiger &operator=(const Zeiger &) = delete;
};

// The dataset names that the report templates use to find their lists.
const QString kUebersicht = QStringLiteral("frxDBDatasetUebersicht");
const QString kMeldebogen = QStringLiteral("frxDBDatasetMeldebogen");
}

QString TFormDrucken::DatumText() const
{
    return DTPDrucken->date().toString(QStringLiteral("dd.MM.yyyy"));
}

QString TFormDrucken::Wettbewerbsname() const
{
    return EWettbewerb->text();
}

// Always returns false, so callers can write return ZeigeReportFehler() or use it in a || chain.
bool TFormDrucken::ZeigeReportFehler()
{
    TFormFehler::Zeige(this, QStringLiteral("Report - Meldung"), frxReport->errorString());
    return false;
}

// Pattern steps 2 to 4: the registered template, the club row read again, the
// report cleared and loaded.
bool TFormDrucken::LadeVorlage(const QString &Vorlage)
{
    QString ordner;
    // ReportOK fills ordner with the template's folder. On false this function shows no message of
    // its own.
    if (!DMVarnoIB->ReportOK(Vorlage, ordner))
        return false;
    IBQAllgemein->Neu();
    frxReport->clear();
    if (!frxReport->loadFromFile(ordner + Vorlage))
        return ZeigeReportFehler();
    return true;
}

// Reopens both report lists for one sheet, its exercises and its athletes, through the statements
// held in auftrag.
void TFormDrucken::OeffneCrpeWebo(const QString &webo, Druckdaten::Auftrag &auftrag)
{
    const QSqlDatabase db = DMVarnoIB->IBDBVarno();
    Druckdaten::OeffneCrpeUebungen(IBQCrpeWebo, auftrag, db, webo);
    Druckdaten::OeffneCrpeSportler(IBQCrpeWebo2, auftrag, db, webo);
}

// The slots of the first six regular athletes; slots without one stay empty.
void TFormDrucken::SetzeSportler(bool mitGebjahr)
{
    // All six slots are blanked first, so a sheet with fewer athletes does not show names left
    // over from the previous sheet.
    for (int i = 1; i <= 6; ++i) {
        frxReport->setVariable(QStringLiteral("Lizenz%1").arg(i), QString());
        frxReport->setVariable(QStringLiteral("Name%1").arg(i), QString());
        if (mitGebjahr)
            frxReport->setVariable(QStringLiteral("Gebjahr%1").arg(i), QString());
    }
    // Only the first six rows are used; any further athletes do not appear on the form.
    const int n = qMin(6, IBQCrpeWebo2->rowCount());
    for (int r = 0; r < n; ++r) {
        const int i = r + 1;
        frxReport->setVariable(QStringLiteral("Lizenz%1").arg(i), IBQCrpeWebo2->wert(r, QStringLiteral("SPLIZENZ")).toString());
        frxReport->setVariable(QStringLiteral("Name%1").arg(i), IBQCrpeWebo2->wert(r, QStringLiteral("VOLLNAME2")).toString());
        if (mitGebjahr) {
            // No birth date: the slot shows no year.
            const QVariant geb = IBQCrpeWebo2->wert(r, QStringLiteral("GEBDAT"));
            const QDate d = geb.isNull() ? QDate() : geb.toDate();
            frxReport->setVariable(QStringLiteral("Gebjahr%1").arg(i),
                                   d.isValid() ? QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0')) : QString());
        }
    }
}

void TFormDrucken::SetzeMeldebogenVariablen()
{
    // Every address field comes from the first row of the address list.
    const auto adresse = [this](const char *spalte) {
        return IBQMeldeAdresse->wert(0, QString::fromLatin1(spalte)).toString();
    };
    frxReport->setVariable(QStringLiteral("Verein"), g_Company);
    frxReport->setVariable(QStringLiteral("Verband"), IBQAllgemein->wert(0, QStringLiteral("NAME")).toString());
    frxReport->setVariable(QStringLiteral("Wettbewerb"), Wettbewerbsname());
    frxReport->setVariable(QStringLiteral("TagOrt"), DatumText() + QLatin1Char(' ') + ETagOrt->text());
    frxReport->setVariable(QStringLiteral("Veranstalter"), EVeranstalter->text());
    frxReport->setVariable(QStringLiteral("Name"), adresse("VOLLNAME"));
    frxReport->setVariable(QStringLiteral("Strasse"), adresse("STRASSE"));
    frxReport->setVariable(QStringLiteral("Ort"), adresse("PLZ") + QLatin1Char(' ') + adresse("ORT"));
    frxReport->setVariable(QStringLiteral("EMail"), adresse("EMAIL"));
    frxReport->setVariable(QStringLiteral("Telefon"), adresse("TELEFON"));
    frxReport->setVariable(QStringLiteral("Mobil"), adresse("MOBIL"));
}

// Sends the prepared report to the chosen medium: 0 is the preview, 1 the printer, and any other
// index a PDF. vorbereiten runs only for the PDF, after a file is chosen; if it returns false, the
// job ends.
void TFormDrucken::Ausgabe(const QString &pdfTitel, const QString &vorschlag, const std::function<bool()> &vorbereiten)
{
    switch (RGMedium->itemIndex()) {
    case 0: {
        frxReport->pdfShowDialog = true;
        // The preview's own PDF dialog starts in the stored print folder.
        frxReport->pdfFolder = DMVarnoIB->HoleVarnoEinstellungen(QStringLiteral("DruckOrdner"), false);
        Zeiger normal(Qt::ArrowCursor);
        frxReport->showPreview(this);
        break;
    }
    case 1: {
        // An empty or unreadable copies edit prints one copy.
        frxReport->copies = qMax(1, EditExemplare->text().toInt());
        frxReport->printShowDialog = false;
        if (!frxReport->print(this))
            ZeigeReportFehler();
        break;
    }
    default: {
        frxReport->pdfShowDialog = false;
        const QString ordner = DMVarnoIB->HoleVarnoEinstellungen(QStringLiteral("DruckOrdner"), false);
        QString datei;
        {
            Zeiger normal(Qt::ArrowCursor);
            datei = Dateiwahl::speichern(this, Einstellungen::Wahl::DruckPDF, pdfTitel, ordner, vorschlag,
                                         QStringLiteral("pdf - PDF-Dateien (*.pdf)"));
        }
        // A cancelled save dialog ends the job with nothing written.
        if (datei.isEmpty())
            return;
        Zeiger sanduhr(Qt::WaitCursor);
        if (vorbereiten && !vorbereiten())
            return;
        if (!frxReport->exportPdf(datei, this)) {
            ZeigeReportFehler();
            return;
        }
        // Only after a successful export does the file's folder, with a trailing '/', become the
        // next start folder.
        DMVarnoIB->SetzeVarnoEinstellungen(QStringLiteral("DruckOrdner"), QFileInfo(datei).absolutePath() + QLatin1Char('/'));
        break;
    }
    }
}

void TFormDrucken::BitBtnWeboClick()
{
    const QString wettbewerb = Wettbewerbsname();
    // The suggested name uses the current row before PruefeMeldung reloads the list.
    const QString vorschlag = QStringLiteral("Wertungsbogen_") +
                              IBQWeboDruck->wert(AktuelleZeile(), QStringLiteral("WEBONAME")).toString() +
                              QLatin1Char('_') + TDMVarnoIB::SpeichernName(wettbewerb);
    // false runs the check without the year rules.
    if (!PruefeMeldung(false))
        return;
    Zeiger sanduhr(Qt::WaitCursor);

    static const char *const vorlagen[] = {"webodeutsch.fr3", "weboenglisch.fr3", "webofranzoesisch.fr3"};
    // The language index is clamped to 0..2, so it always names one of the three templates.
    const QString vorlage = QString::fromLatin1(vorlagen[qBound(0, RGSprache->itemIndex(), 2)]);
    if (!LadeVorlage(vorlage))
        return;
    frxReport->setDataset(kUebersicht, IBQCrpeWebo);

    QString titel;
    switch (RGMedium->itemIndex()) {
    case 0: titel = QStringLiteral("Wertungsbogen für Wettbewerb: ") + wettbewerb; break;
    case 1: titel = QStringLiteral("Wertungsbogen_") + wettbewerb; break;
    default: titel = QStringLiteral("Wertungsbogen ") + wettbewerb; break;
    }

    const QString gemerkt = WeboIdDerZeile(AktuelleZeile());
    DBGridWeboDruck->setUpdatesEnabled(false);
    SetzeAktuelleZeile(0);
    bool erste = true;
    // The sheets are read in one transaction, ended before the output asks anything.
    TransactionGuard lesen(DMVarnoIB->IBDBVarno());
    Druckdaten::Auftrag auftrag;
    for (int row : MarkierteZeilen()) {
        SetzeAktuelleZeile(row);
        OeffneCrpeWebo(WeboIdDerZeile(row), auftrag);
        const auto wert = [this, row](const char *spalte) {
            return IBQWeboDruck->wert(row, QString::fromLatin1(spalte));
        };
        frxReport->setVariable(QStringLiteral("Starter"), wert("WEBONAME").toString());
        frxReport->setVariable(QStringLiteral("Disziplin"), wert("TEXT").toString());
        frxReport->setVariable(QStringLiteral("Bestl"), wert("BESTL").toString());
        frxReport->setVariable(QStringLiteral("Am"), DbBind::dateText(wert("DATUM")));
        frxReport->setVariable(QStringLiteral("Verband"), IBQAllgemein->wert(0, QStringLiteral("NAME")).toString());
        frxReport->setVariable(QStringLiteral("Verein"), g_Company + QLatin1Char(' ') + wert("MANNSCHAFT").toString());
        frxReport->setVariable(QStringLiteral("Wettbewerb"), wettbewerb);
        frxReport->setVariable(QStringLiteral("DatumOrt"), DatumText() + QLatin1Char(' ') + ETagOrt->text());
        frxReport->setVariable(QStringLiteral("Veranstalter"), EVeranstalter->text());
        frxReport->setVariable(QStringLiteral("Aufgestellt"), wert("AUFGESTELLT").toString());
        SetzeSportler(true);
        frxReport->setName(titel);
        // prepare gets true only for the first marked sheet and false for the ones after it. On a
        // failure the cursor is restored and the message shown.
        if (!frxReport->prepare(erste)) {
            GeheZuWebo(gemerkt);
            DBGridWeboDruck->setUpdatesEnabled(true);
            ZeigeReportFehler();
            return;
        }
        erste = false;
    }
    lesen.commit();
    Ausgabe(QStringLiteral("Wertungsbogen"), vorschlag);
    GeheZuWebo(gemerkt);
    DBGridWeboDruck->setUpdatesEnabled(true);
}

void TFormDrucken::BitBtnMeldebogenClick()
{
    // true runs the check with the year rules.
    if (!PruefeMeldung(true))
        return;
    const QString wettbewerb = Wettbewerbsname();
    if (!LadeVorlage(QStringLiteral("meldebogen.fr3")))
        return;
    frxReport->setDataset(kMeldebogen, IBQCrpeMeldebogen);
    SetzeMeldebogenVariablen();

    const int medium = RGMedium->itemIndex();
    frxReport->setName(medium == 0 ? QStringLiteral("Meldebogen für Wettbewerb: ") + wettbewerb
                                   : QStringLiteral("Meldebogen ") + wettbewerb);
    // For a PDF the pages are prepared only once a file has been chosen, so cancelling the save
    // dialog costs no preparation. The other media prepare first.
    if (medium == 2) {
        Ausgabe(QStringLiteral("Meldebogen"), g_Company + QLatin1Char('_') + TDMVarnoIB::SpeichernName(wettbewerb),
                [this] { return frxReport->prepare(true) || ZeigeReportFehler(); });
        return;
    }
    if (!frxReport->prepare(true)) {
        ZeigeReportFehler();
        return;
    }
    Ausgabe(QStringLiteral("Meldebogen"), QString());
}

void TFormDrucken::BitBtnWertungsuebersichtClick()
{
    const QString wettbewerb = Wettbewerbsname();
    if (!LadeVorlage(QStringLiteral("wertungsuebersicht.fr3")))
        return;
    frxReport->setDataset(kUebersicht, IBQCrpeWebo);

    const QString gemerkt = IBQWeboDruck->wert(AktuelleZeile(), QStringLiteral("WEBONAME")).toString();
    DBGridWeboDruck->setUpdatesEnabled(false);
    SetzeAktuelleZeile(0);
    bool erste = true;
    // The loop breaks on the first failure, so the transaction is still committed and the cursor
    // restored below.
    bool fehler = false;
    TransactionGuard lesen(DMVarnoIB->IBDBVarno());
    Druckdaten::Auftrag auftrag;
    for (int row : MarkierteZeilen()) {
        SetzeAktuelleZeile(row);
        OeffneCrpeWebo(WeboIdDerZeile(row), auftrag);
        frxReport->setVariable(QStringLiteral("Starter"), IBQWeboDruck->wert(row, QStringLiteral("WEBONAME")).toString());
        frxReport->setVariable(QStringLiteral("Disziplin"), IBQWeboDruck->wert(row, QStringLiteral("TEXT")).toString());
        frxReport->setVariable(QStringLiteral("Verein"), g_Company);
        frxReport->setVariable(QStringLiteral("Aufgestellt"), IBQWeboDruck->wert(row, QStringLiteral("AUFGESTELLT")).toString());
        SetzeSportler(false);
        if (!frxReport->prepare(erste)) {
            fehler = true;
            ZeigeReportFehler();
            break;
        }
        erste = false;
    }
    lesen.commit();
    if (!fehler) {
        // The PDF keeps the template's own name.
        if (RGMedium->itemIndex() != 2)
            frxReport->setName(QStringLiteral("Wertungsübersicht ") + wettbewerb);
        Ausgabe(QStringLiteral("Wertungsübersicht"), QStringLiteral("Wertungsübericht_") + wettbewerb);
    }
    // Back to the first row of the remembered name.
    const int row = IBQWeboDruck->finde(QStringLiteral("WEBONAME"), gemerkt);
    if (row >= 0)
        SetzeAktuelleZeile(row);
    DBGridWeboDruck->setUpdatesEnabled(true);
}

// --- the club entry file ---

bool TFormDrucken::ErstelleMeldedatei(const QString &Dateiname, bool Bestaetigen)
{
    using namespace Kunstradmeldung;
    const QSqlDatabase db = DMVarnoIB->IBDBVarno();

    Meldung m;
    m.SchemaOrt = Endpoints::schemaBase() + QStringLiteral("kunstradmeldung.xsd");
    // IBQMeldeversion was opened by PruefeMeldung, which both callers run before this function.
    m.Hauptversion = IBQMeldeversion->wert(0, QStringLiteral("VERSION")).toString();
    m.Nebenversion = IBQMeldeversion->wert(0, QStringLiteral("NEBENVERSION")).toString();
    m.Meldedatum = Seams::get().now().date();
    m.VereinMeldung = g_Company;
    m.LV = IBQAllgemein->wert(0, QStringLiteral("NAME_KURZ")).toString();
    m.Wettbewerbsname = Wettbewerbsname();
    m.Wettbewerbsdatum = DTPDrucken->date();
    m.Wettbewerbsort = ETagOrt->text();
    m.Veranstalter = EVeranstalter->text();
    m.Verantwortlich = VerantwortlicherAus(*IBQMeldeAdresse, 0);

    bool ergebnis = true;
    const QString gemerkt = WeboIdDerZeile(AktuelleZeile());
    DBGridWeboDruck->setUpdatesEnabled(false);
    SetzeAktuelleZeile(0);
    // Every sheet of the file is read in one transaction, ended before a message shows.
    TransactionGuard lesen(db);
    // Commits the read, returns the cursor and turns repainting back on. It runs on the stop path
    // and after the loop, before any message shows.
    const auto zurueck = [this, &gemerkt, &lesen] {
        lesen.commit();
        GeheZuWebo(gemerkt);
        DBGridWeboDruck->setUpdatesEnabled(true);
    };

    // The two per-sheet statements, prepared once for the file.
    Druckdaten::Auftrag auftrag;
    for (int row : MarkierteZeilen()) {
        SetzeAktuelleZeile(row);
        const QString webo = WeboIdDerZeile(row);
        Starter s = StarterAus(*IBQWeboDruck, row);
        // A sheet without planned points does not stop the file, but it makes the result false.
        // BitBtnSendenClick then opens no mail form.
        if (s.Aufgestellt.trimmed().isEmpty())
            ergebnis = false;
        Fehler fehler;
        Meldung nurDieser;
        nurDieser.StarterListe << s;
        // Stopp first runs on the starter alone. Only when that passes are the athletes read and
        // the check run again with them. A starter that fails on its own data therefore costs no
        // person query.
        if (!Stopp(nurDieser, &fehler)) {
            Druckdaten::OeffneBogenPersonen(IBQWebo_Person, auftrag, db, webo);
            for (int p = 0; p < IBQWebo_Person->rowCount(); ++p)
                s.SportlerListe << SportlerAus(*IBQWebo_Person, p);
            nurDieser.StarterListe.first() = s;
        }
        if (Stopp(nurDieser, &fehler)) {
            zurueck();
            TFormFehler::Zeige(this, fehler.Caption, fehler.Text);
            return false;
        }
        // Exercises are read only for sheets that passed both checks.
        Druckdaten::OeffneBogenUebungen(IBQWebo_Uebung, auftrag, db, webo);
        for (int u = 0; u < IBQWebo_Uebung->rowCount(); ++u)
            s.Uebungen << UebungAus(*IBQWebo_Uebung, u);
        // The starter is appended with its athletes and exercises. The next sheet reopens the
        // lists.
        m.StarterListe << s;
    }
    zurueck();

    // Written straight into the file: a thousand starters are megabytes.
    QString grund;
    switch (SchreibeMeldedatei(
        Dateiname, [&m](QIODevice *ziel) { return Xml(m, ziel); },
        [](const QString &temp) { return XMLCheck(temp, QStringLiteral("kunstradmeldung.xsd"), true); }, &grund)) {
    case Datei::Geschrieben: break;
    // On a schema refusal nothing is shown here, and any file under the chosen name stays as it
    // was.
    case Datei::Abgelehnt: return false;
    case Datei::NichtGeschrieben:
        TFormFehler::Zeige(this, QStringLiteral("Kunstradmeldung - Fehler"),
                           Dateiname + QStringLiteral(" kann NICHT gespeichert werden!!!\n") + grund);
        return false;
    }
    if (Bestaetigen)
        TFormFehler::Zeige(this, QStringLiteral("Datei - Meldung"), QStringLiteral("Kunstradmeldung erfolgreich erstellt !!!"),
                           Qt::black, true);
    return ergebnis;
}

TFormDrucken::Datei TFormDrucken::SchreibeMeldedatei(const QString &Dateiname,
                                                    const std::function<bool(QIODevice *)> &schreibe,
                                                    const std::function<bool(const QString &)> &pruefe, QString *grund)
{
    // The schema check reads the file under its temporary name: a refused or
    // half-written file never stands under the chosen name, and an earlier
    // file of that name stays as it was.
    WholeFile datei(Dateiname);
    // finish() ends writing the temporary file. The else branch still calls it after a failed open
    // or write.
    if (datei.open() && schreibe(datei.device()) && datei.finish()) {
        if (!pruefe(datei.tempPath()))
            return Datei::Abgelehnt;
        // A commit that fails falls through to NichtGeschrieben with WholeFile's reason.
        if (datei.commit())
            return Datei::Geschrieben;
    } else {
        datei.finish();
    }
    *grund = datei.reason().isEmpty() ? QStringLiteral("Die Datei konnte nicht vollständig geschrieben werden.")
                                      : datei.reason();
    return Datei::NichtGeschrieben;
}

void TFormDrucken::BitBtnDisketteClick()
{
    if (!PruefeMeldung(true))
        return;
    // The suggested name is the club name plus the competition name in file-name form.
    const QString vorschlag = DateinameVerein + QLatin1Char('_') + TDMVarnoIB::SpeichernName(Wettbewerbsname());
    // MELDEPFAD from the options is the save dialog's start folder.
    const QString meldepfad = IBQOptionen->wert(0, QStringLiteral("MELDEPFAD")).toString().trimmed();
    const QString datei = Dateiwahl::speichern(this, Einstellungen::Wahl::Kunstradmeldung, QStringLiteral("Kunstradmeldung Erstellen"),
                                               meldepfad, vorschlag, QStringLiteral("Kunstradmeldung(*.xml)"));
    if (datei.isEmpty())
        return;
    // All messages, including the confirmation, are shown inside ErstelleMeldedatei, so its result
    // is not needed here.
    ErstelleMeldedatei(datei, true);
}

void TFormDrucken::BitBtnSendenClick()
{
    if (!PruefeMeldung(true))
        return;
    TFormSenden senden(this);
    Zeiger sanduhr(Qt::WaitCursor);
    senden.EMeldedateipdf->clear();
    senden.EMeldedateime5->clear();
    const QString zeit = Kunstradmeldung::Zeitstempel(Seams::get().now());
    const QString wettbewerb = Wettbewerbsname();

    QString ordner;
    // Without the registered template the send ends with no message shown here.
    if (!DMVarnoIB->ReportOK(QStringLiteral("meldebogen.fr3"), ordner))
        return;

    const QString gemerkt = WeboIdDerZeile(AktuelleZeile());
    DBGridWeboDruck->setUpdatesEnabled(false);
    const auto zurueck = [this, &gemerkt] {
        GeheZuWebo(gemerkt);
        DBGridWeboDruck->setUpdatesEnabled(true);
    };
    IBQAllgemein->Neu();
    frxReport->clear();
    if (!frxReport->loadFromFile(ordner + QStringLiteral("meldebogen.fr3"))) {
        zurueck();
        ZeigeReportFehler();
        return;
    }
    frxReport->setDataset(kMeldebogen, IBQCrpeMeldebogen);
    SetzeMeldebogenVariablen();
    // The report name is built from the entry form and the competition, in file-name form.
    frxReport->setName(TDMVarnoIB::SpeichernName(QStringLiteral("Meldebogen_") + wettbewerb));

    const QString vnmel = g_Ordner + QStringLiteral("vnmel/");
    QDir().mkpath(vnmel);
    // The PDF and the XML share one stem in vnmel: the club name plus a time stamp, ending in .pdf
    // or .xml.
    const QString stamm = vnmel + DateinameVerein + QLatin1Char('_') + zeit;
    senden.EMeldedateipdf->setText(stamm + QStringLiteral(".pdf"));
    frxReport->pdfShowDialog = false;
    // Without its entry form the entry is not mailed.
    if (!frxReport->prepare(true) || !frxReport->exportPdf(senden.EMeldedateipdf->text(), this)) {
        zurueck();
        ZeigeReportFehler();
        return;
    }
    zurueck();

    senden.EMeldedateime5->setText(stamm + QStringLiteral(".xml"));
    // false suppresses the success message, because the mail form follows instead. A false result,
    // including a sheet without planned points, opens no form.
    if (ErstelleMeldedatei(senden.EMeldedateime5->text(), false)) {
        senden.EBetreff->setText(QStringLiteral("Meldung-") + wettbewerb + QLatin1Char('-') + g_Company);
        senden.Wettbewerb = wettbewerb;
        senden.DatumOrt = DatumText() + QLatin1Char(' ') + ETagOrt->text();
        senden.Veranstalter = EVeranstalter->text();
        // The mail form is modal and shows the arrow; the hourglass returns once it closes.
        Zeiger normal(Qt::ArrowCursor);
        senden.ShowModal();
    }
}

// The team entry actions.
void TFormDrucken::BitBtnTeamMeldungClick()
{
    // The suggested name is the club name plus a time stamp. The dialog gets no start folder.
    const QString vorschlag = DateinameVerein + QLatin1Char('_') + Teammeldung::Zeitstempel(Seams::get().now());
    const QString datei = Dateiwahl::speichern(this, Einstellungen::Wahl::TeamMeldung, QStringLiteral("Team-Meldung Erstellen"),
                                               QString(), vorschlag, QStringLiteral("Team-Meldung(*.xml)"));
    if (datei.isEmpty())
        return;
    // Failures are reported inside ErstelleTeammeldung; only success is confirmed here.
    if (ErstelleTeammeldung(datei))
        TFormFehler::Zeige(this, QStringLiteral("Datei - Meldung"), QStringLiteral("Team-Meldung erfolgreich erstellt !!!"),
                           Qt::black, true);
}

void TFormDrucken::BitBtnTeamMeldungSendenClick()
{
    // The file to be mailed goes into vnmel with a fixed prefix and a time stamp. The folder is
    // created if needed.
    const QString ordner = g_Ordner + QStringLiteral("vnmel/");
    QDir().mkpath(ordner);
    const QString datei = ordner + QStringLiteral("TeamMeldung_") + DateinameVerein + QLatin1Char('_') +
                          Teammeldung::Zeitstempel(Seams::get().now()) + QStringLiteral(".xml");
    if (!ErstelleTeammeldung(datei))
        return;
    TFormTeammeldungSenden mail(this);
    mail.EBetreff->setText(QStringLiteral("Teammeldung-") + g_Company);
    mail.ETeamMeldedatei->setText(datei);
    mail.ShowModal();
}
