/*
 * Reviews a club entry that has been read into the staging tables m_wertungsbogen and
 * m_webo_person, and takes the marked starters over. On the first show, FormActivate reads
 * DateinameXML into those tables through LeseMeldungEin and fills the head labels. It then loads
 * every starter column into a QStandardItemModel as text, keyed by the upper-cased field name held
 * in the header's Qt::UserRole + 1, and loads the athletes of the current starter. Changes to the
 * discipline and the name only alter cells of that model. BitBtnEinlesenClick hands the marked
 * rows to UebernahmeLauf, which calls StarterEinlesen for each starter; while m_imLauf is set,
 * reloading the athletes waits until a message has to show.
 */
#include "vnmeldung2.h"

#include "platform/zeilenmarken.h"

#include "meldungeinlesen.h"
#include "meldungpruefen.h"
#include "starteruebernahme.h"
#include "vnsportleranzeig.h"
#include "vnstartermeldungaendern.h"
#include "vnweboanzeig.h"
#include "vnwebodisziplin.h"

#include "core/varnodatmodib.h"
#include "core/vnfehler.h"
#include "core/vnloeschabfrage.h"
#include "core/vnscrolldbgrid2.h"
#include "platform/dbbind.h"
#include "platform/lookupcombo.h"
#include "platform/modalresult.h"
#include "platform/seams.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardItemModel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Field name, heading and width of each shown starter column, written upper-case like the header
// names OeffneMWertungsbogen sets. The same list is used for the grid at construction and again
// after every reload.
const QList<TScrollDBGrid::Spalte> StarterSpalten = {{QStringLiteral("DISZI"), QStringLiteral("Disziplin"), 220},
                                                     {QStringLiteral("WEBONAME"), QStringLiteral("Starter"), 200},
                                                     {QStringLiteral("AUFGESTELLT"), QStringLiteral("Aufg."), 60},
                                                     {QStringLiteral("BESTL"), QStringLiteral("Bestl."), 60},
                                                     {QStringLiteral("DATUM"), QStringLiteral("Datum"), 80},
                                                     {QStringLiteral("ORT"), QStringLiteral("Ort"), 120},
                                                     {QStringLiteral("MUSIKSTART"), QStringLiteral("Musikstart"), 90},
                                                     {QStringLiteral("MUSIKTITEL"), QStringLiteral("Musik"), 120}};
} // namespace

// Builds only the widgets, menus and layout; the entry file is read and the tables are loaded when
// the dialog first shows.
TFormMeldungueberpruefen2::TFormMeldungueberpruefen2(QWidget *owner)
    : QDialog(owner)
    , IBQMWertungsbogen(new ListenModell(this))
    , IBQMWebo_Person(new VarnoListe(this))
{
    setObjectName(QStringLiteral("FormMeldungueberpruefen2"));
    setWindowTitle(QStringLiteral("FormMeldungueberpruefen2"));
    resize(900, 640);

    // Each label's object name is the same as its member name.
    const auto label = [this](const char *name, const QString &text) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    LabelAbsender = label("LabelAbsender", QStringLiteral("Verantwortlich:"));
    LAbsendertext = label("LAbsendertext", QString());
    LWettbewerb = label("LWettbewerb", QStringLiteral("Wettbewerb:"));
    LWettbewerbtext = label("LWettbewerbtext", QString());
    LVeranstalter = label("LVeranstalter", QStringLiteral("Veranstalter:"));
    LVeranstaltertext = label("LVeranstaltertext", QString());
    LTagOrt = label("LTagOrt", QStringLiteral("Tag und Ort:"));
    LTagOrttext = label("LTagOrttext", QString());
    LDatumZeit = label("LDatumZeit", QStringLiteral("Meldedatei vom:"));
    LDatumZeittext = label("LDatumZeittext", QString());
    LVerein = label("LVerein", QStringLiteral("Verein:"));
    LVereinstext = label("LVereinstext", QString());
    LVersion = label("LVersion", QStringLiteral("Übungsverzeichnis:"));
    LVersiontext = label("LVersiontext", QString());

    DBGridWertungsbogen = MeldungPruefen::Gitter(this, "DBGridWertungsbogen", IBQMWertungsbogen, StarterSpalten);
    DBGridWertungsbogen->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The marked rows that BitBtnEinlesenClick takes over come from this object's zeilen().
    m_marken = new ZeilenMarken(DBGridWertungsbogen);
    // During a takeover run the athletes are read only when a message shows
    // (and after the run), not for every starter made current.
    connect(DBGridWertungsbogen->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        // In a run, a change of row only flags the athletes grid as stale; StarterEinlesen and
        // BitBtnEinlesenClick reload it later.
        if (m_imLauf)
            m_sportlerAlt = true;
        else
            ZeigeSportler();
    });

    DBGridSportler = MeldungPruefen::Gitter(this, "DBGridSportler", IBQMWebo_Person,
                                            {{QStringLiteral("SPLIZENZ"), QStringLiteral("Lizenz"), 110},
                                             {QStringLiteral("VOLLNAME2"), QStringLiteral("Name"), 240},
                                             {QStringLiteral("GEBDAT"), QStringLiteral("Geb.dat."), 90},
                                             {QStringLiteral("STAMM"), QStringLiteral("Stamm"), 50}});

    // The menus and their actions come from MeldungPruefen and are shared with the entry-database
    // review; only the staging view adds the sheet entry after a separator.
    const MeldungPruefen::Menues menues = MeldungPruefen::MacheMenues(this);
    PMMeldung = menues.PMMeldung;
    DisziplinAendern = menues.DisziplinAendern;
    Startername = menues.Startername;
    PMMeldung->addSeparator();
    Wertungsbogen = PMMeldung->addAction(QStringLiteral("&Wertungsbogen"));
    Wertungsbogen->setObjectName(QStringLiteral("Wertungsbogen"));
    connect(DisziplinAendern, &QAction::triggered, this, &TFormMeldungueberpruefen2::DisziplinAendernClick);
    connect(Startername, &QAction::triggered, this, &TFormMeldungueberpruefen2::StarternameClick);
    connect(Wertungsbogen, &QAction::triggered, this, &TFormMeldungueberpruefen2::WertungsbogenClick);
    // For a scroll area the requested position is relative to the viewport, so it is mapped from
    // there to global coordinates.
    connect(DBGridWertungsbogen, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PMMeldung->popup(DBGridWertungsbogen->viewport()->mapToGlobal(p)); });

    PMSportler = menues.PMSportler;
    MSportler = menues.MSportler;
    connect(MSportler, &QAction::triggered, this, &TFormMeldungueberpruefen2::MSportlerClick);
    connect(DBGridSportler, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PMSportler->popup(DBGridSportler->viewport()->mapToGlobal(p)); });

    SBMarkieren = new QToolButton(this);
    SBMarkieren->setObjectName(QStringLiteral("SBMarkieren"));
    SBMarkieren->setText(QStringLiteral("+"));
    SBMarkieren->setToolTip(QStringLiteral("alles Markieren"));
    connect(SBMarkieren, &QToolButton::clicked, this, &TFormMeldungueberpruefen2::SBMarkierenClick);
    SBDemarkieren = new QToolButton(this);
    SBDemarkieren->setObjectName(QStringLiteral("SBDemarkieren"));
    SBDemarkieren->setText(QStringLiteral("-"));
    SBDemarkieren->setToolTip(QStringLiteral("alle Markierungen aufheben"));
    connect(SBDemarkieren, &QToolButton::clicked, this, &TFormMeldungueberpruefen2::SBDemarkierenClick);

    // Labels go in column 0 and their texts in column 1, which takes all the spare width.
    auto *kopf = new QGridLayout;
    const QList<QPair<QLabel *, QLabel *>> paare{{LabelAbsender, LAbsendertext}, {LVerein, LVereinstext},
                                                  {LWettbewerb, LWettbewerbtext}, {LVeranstalter, LVeranstaltertext},
                                                  {LTagOrt, LTagOrttext},         {LDatumZeit, LDatumZeittext},
                                                  {LVersion, LVersiontext}};
    for (int i = 0; i < paare.size(); ++i) {
        kopf->addWidget(paare[i].first, i, 0);
        kopf->addWidget(paare[i].second, i, 1);
    }
    kopf->setColumnStretch(1, 1);
    auto *marken = new QHBoxLayout;
    marken->addWidget(SBMarkieren);
    marken->addWidget(SBDemarkieren);
    marken->addStretch();
    // The Einlesen button of the shared button row runs BitBtnEinlesenClick.
    QHBoxLayout *knoepfe = MeldungPruefen::KnopfZeile(this, BitBtnEinlesen, BitBtnZuerueck, BitBtnHilfe,
                                                     [this] { BitBtnEinlesenClick(); });
    // The starter grid gets three parts of the height and the athletes grid one part.
    auto *h = new QVBoxLayout(this);
    h->addLayout(kopf);
    h->addLayout(marken);
    h->addWidget(DBGridWertungsbogen, 3);
    h->addWidget(DBGridSportler, 1);
    h->addLayout(knoepfe);
}

TFormMeldungueberpruefen2::~TFormMeldungueberpruefen2()
{
    TScrollDBGrid::LoeseModelle(this);
}

int TFormMeldungueberpruefen2::ShowModal()
{
    return Seams::get().showModal(this);
}

void TFormMeldungueberpruefen2::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // FormActivate runs only on the first show, so showing the dialog again neither rereads the
    // file nor drops the changes made in the list.
    if (!m_aktiviert) {
        m_aktiviert = true;
        FormActivate();
    }
}

// Finds the column by a linear search of the header names and returns the cell's text. An unknown
// field name, or a row that does not exist, yields an empty string.
QString TFormMeldungueberpruefen2::Feld(int row, const QString &name) const
{
    for (int c = 0; c < IBQMWertungsbogen->columnCount(); ++c)
        if (IBQMWertungsbogen->headerData(c, Qt::Horizontal, Qt::UserRole + 1).toString() == name)
            return IBQMWertungsbogen->index(row, c).data(Qt::UserRole + 1).toString();
    return {};
}

// Writes both the lookup value and the shown text, so Feld and the grid agree. An unknown field
// name changes nothing; the row must exist.
void TFormMeldungueberpruefen2::SetzeFeld(int row, const QString &name, const QString &value)
{
    for (int c = 0; c < IBQMWertungsbogen->columnCount(); ++c)
        if (IBQMWertungsbogen->headerData(c, Qt::Horizontal, Qt::UserRole + 1).toString() == name) {
            QStandardItem *it = IBQMWertungsbogen->item(row, c);
            it->setData(value, Qt::UserRole + 1);
            it->setText(value);
        }
}

int TFormMeldungueberpruefen2::Zeile() const
{
    return DBGridWertungsbogen->zeile();
}

void TFormMeldungueberpruefen2::OeffneMWertungsbogen()
{
    // clear() also drops the columns and headers, so the model is rebuilt from whatever columns
    // the table has now.
    IBQMWertungsbogen->clear();
    QSqlQuery q(DMVarnoIB->IBDBVarno());
    q.prepare(QStringLiteral("select * from m_wertungsbogen order by webo_id;"));
    // When the query fails, the list stays empty without a message; SetzeSchalter then turns the
    // Einlesen button off.
    if (!q.exec())
        return;
    const QSqlRecord rec = q.record();
    IBQMWertungsbogen->setColumnCount(rec.count());
    for (int c = 0; c < rec.count(); ++c) {
        // Upper-casing makes lookups such as WEBO_ID match in whatever case the driver reports the
        // field names.
        const QString feld = rec.fieldName(c).toUpper();
        IBQMWertungsbogen->setHeaderData(c, Qt::Horizontal, feld, Qt::DisplayRole);
        IBQMWertungsbogen->setHeaderData(c, Qt::Horizontal, feld, Qt::UserRole + 1);
    }
    while (q.next()) {
        QList<QStandardItem *> zeile;
        for (int c = 0; c < rec.count(); ++c) {
            const QVariant v = q.value(c);
            // Binary columns are kept as empty text rather than converted.
            const QString text = v.typeId() == QMetaType::QByteArray ? QString() : v.toString();
            auto *it = new QStandardItem(text);
            it->setData(text, Qt::UserRole + 1);
            it->setEditable(false);
            zeile << it;
        }
        IBQMWertungsbogen->appendRow(zeile);
    }
    DBGridWertungsbogen->setSpalten(StarterSpalten);
    // The first row becomes current without being selected, so nothing is marked until
    // MarkiereAktuelle runs.
    if (IBQMWertungsbogen->rowCount() > 0)
        DBGridWertungsbogen->selectionModel()->setCurrentIndex(IBQMWertungsbogen->index(0, 0),
                                                               QItemSelectionModel::NoUpdate);
}

// Copies the starter's values from the list as text, including any changes made in the review. A
// field the table lacks comes out empty.
MStarter TFormMeldungueberpruefen2::Gestaged(int row) const
{
    MStarter s;
    s.WeboId = Feld(row, QStringLiteral("WEBO_ID"));
    s.Weboname = Feld(row, QStringLiteral("WEBONAME"));
    s.Diszi = Feld(row, QStringLiteral("DISZI"));
    s.Bestl = Feld(row, QStringLiteral("BESTL"));
    s.Datum = Feld(row, QStringLiteral("DATUM"));
    s.Ort = Feld(row, QStringLiteral("ORT"));
    s.Aufgestellt = Feld(row, QStringLiteral("AUFGESTELLT"));
    s.Geschlecht = Feld(row, QStringLiteral("GESCHLECHT"));
    s.Meldename = Feld(row, QStringLiteral("MELDENAME"));
    s.Jahr = Feld(row, QStringLiteral("JAHR"));
    s.Mannschaft = Feld(row, QStringLiteral("MANNSCHAFT"));
    s.Musiktitel = Feld(row, QStringLiteral("MUSIKTITEL"));
    s.Pruefsumme = Feld(row, QStringLiteral("PRUEFSUMME"));
    s.Email = Feld(row, QStringLiteral("EMAIL"));
    s.Sportgemeinschaft = Feld(row, QStringLiteral("SPORTGEMEINSCHAFT"));
    s.VereinSportgemeinschaft = Feld(row, QStringLiteral("VEREINSPORTGEMEINSCHAFT"));
    return s;
}

// Reads the file first, because the tables loaded below are the ones it fills. The head and
// whatever was staged are shown even when reading fails, and the error message comes only after
// the grid is set up.
void TFormMeldungueberpruefen2::FormActivate()
{
    Anzahlwebo = 0;
    MeldungKopf kopf;
    QString fehler;
    const bool ok = LeseMeldungEin(DMVarnoIB, DateinameXML, &kopf, &fehler);
    LAbsendertext->setText(kopf.Absender);
    LVereinstext->setText(kopf.Verein);
    LVersiontext->setText(kopf.Version);
    GueltigDatum = kopf.GueltigDatum;
    Ueberlang = kopf.Ueberlang;
    LDatumZeittext->setText(kopf.Meldedatum);
    LTagOrttext->setText(kopf.TagOrt);
    LWettbewerbtext->setText(kopf.Wettbewerb);
    LVeranstaltertext->setText(kopf.Veranstalter);
    OeffneMWertungsbogen();
    ZeigeSportler();
    SetzeSchalter();
    MarkiereAktuelle();
    DBGridWertungsbogen->setFocus();
    if (!ok)
        TFormFehler::Zeige(this, QStringLiteral("Meldung Einlesen"), fehler);
}

// With no current row, or an empty WEBO_ID, a null is bound; in SQL, webo_id = NULL matches no
// row, so the athletes grid ends up empty.
void TFormMeldungueberpruefen2::ZeigeSportler()
{
    const int r = Zeile();
    const QString webo = r >= 0 ? Feld(r, QStringLiteral("WEBO_ID")) : QString();
    IBQMWebo_Person->Oeffnen(DMVarnoIB->IBDBVarno(),
                             QStringLiteral("select * from m_webo_person where webo_id=:Webo_Id;"),
                             {webo.isEmpty() ? DbBind::nullOf(QMetaType::Int) : DbBind::key(webo)});
    if (IBQMWebo_Person->rowCount() > 0)
        DBGridSportler->selectRow(0);
}

void TFormMeldungueberpruefen2::SetzeSchalter()
{
    // Einlesen is enabled only while at least one starter is listed.
    BitBtnEinlesen->setEnabled(IBQMWertungsbogen->rowCount() > 0);
}

// Adds the current row to the marks without clearing the others.
void TFormMeldungueberpruefen2::MarkiereAktuelle()
{
    const int r = Zeile();
    if (r >= 0)
        DBGridWertungsbogen->selectionModel()->select(IBQMWertungsbogen->index(r, 0),
                                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void TFormMeldungueberpruefen2::SBMarkierenClick()
{
    // Marks every starter and makes the first one current without changing the marks.
    DBGridWertungsbogen->selectAll();
    if (IBQMWertungsbogen->rowCount() > 0)
        DBGridWertungsbogen->selectionModel()->setCurrentIndex(IBQMWertungsbogen->index(0, 0),
                                                               QItemSelectionModel::NoUpdate);
    DBGridWertungsbogen->setFocus();
}

void TFormMeldungueberpruefen2::SBDemarkierenClick()
{
    // Clears all marks; the first row becomes current, as it does after SBMarkierenClick.
    DBGridWertungsbogen->selectionModel()->clearSelection();
    if (IBQMWertungsbogen->rowCount() > 0)
        DBGridWertungsbogen->selectionModel()->setCurrentIndex(IBQMWertungsbogen->index(0, 0),
                                                               QItemSelectionModel::NoUpdate);
    DBGridWertungsbogen->setFocus();
}

void TFormMeldungueberpruefen2::DisziplinAendernClick()
{
    const int r = Zeile();
    QString neu;
    // The discipline changes only in the list, and only if the dialog returns true; the staging
    // table is left as it was.
    if (r >= 0 && MeldungPruefen::NeueDisziplin(this, Feld(r, QStringLiteral("WEBONAME")), Feld(r, QStringLiteral("DISZI")), &neu))
        SetzeFeld(r, QStringLiteral("DISZI"), neu);
}

void TFormMeldungueberpruefen2::StarternameClick()
{
    const int r = Zeile();
    QString neu;
    // As with the discipline, a confirmed new name changes only the WEBONAME cell of the list.
    if (r >= 0 && MeldungPruefen::NeuerName(this, Feld(r, QStringLiteral("WEBONAME")), &neu))
        SetzeFeld(r, QStringLiteral("WEBONAME"), neu);
}

void TFormMeldungueberpruefen2::WertungsbogenClick()
{
    const int r = Zeile();
    if (r < 0)
        return;
    TFormWeboAnzeig f(this);
    // The sheet is identified by the staged WEBO_ID and shown under the name from the list, which
    // may have been changed in the review.
    f.Wertungsbogen = Feld(r, QStringLiteral("WEBO_ID"));
    f.WeboName = Feld(r, QStringLiteral("WEBONAME"));
    f.ShowModal();
}

void TFormMeldungueberpruefen2::MSportlerClick()
{
    const int r = Zeile();
    const int a = DBGridSportler->zeile();
    if (r < 0 || a < 0)
        return;
    // The shared dialog reads each athlete value by field name from the current athletes row.
    MeldungPruefen::ZeigeSportler(this, Feld(r, QStringLiteral("WEBONAME")), [this, a](const char *n) {
        return IBQMWebo_Person->wert(a, QString::fromLatin1(n)).toString();
    });
}

// Called by the run once for each marked starter, after that starter has been made current. A
// refusal leaves the starter in the list and returns false.
bool TFormMeldungueberpruefen2::StarterEinlesen(StarterUebernahme &lauf)
{
    const int r = Zeile();
    if (r < 0)
        return false;
    const MStarter s = Gestaged(r);
    // Before a message the grid shows the starter's athletes.
    const auto sportlerZeigen = [this] {
        if (m_sportlerAlt) {
            m_sportlerAlt = false;
            ZeigeSportler();
        }
    };
    // A value cut to fit the staging table refuses its starter.
    const QString gekuerzt = Ueberlang.value(s.WeboId.toInt());
    if (!gekuerzt.isEmpty()) {
        sportlerZeigen();
        TFormFehler::Zeige(this, QStringLiteral("Einlesen   ---   Meldung"), gekuerzt);
        return false;
    }
    QString fehler;
    // The callback is the overwrite question. It updates the athletes grid before asking, so the
    // user sees whom the question is about.
    const Uebernahme u = StarterUebernehmen(
        DMVarnoIB, lauf, s,
        [this, &sportlerZeigen] {
            sportlerZeigen();
            return TFormLoeschAbfrage::Frage(this, QStringLiteral("Starter Überschreiben"),
                                             QStringLiteral("Wollen Sie den ausgewählten Starter wirklich überschreiben?"));
        },
        nullptr, &fehler);
    // Every outcome except a successful write refreshes the athletes, including a declined
    // overwrite that shows no message.
    if (u != Uebernahme::Eingelesen)
        sportlerZeigen();
    switch (u) {
    case Uebernahme::Eingelesen:
        // It leaves the list once the run is committed.
        return true;
    case Uebernahme::DisziplinFehlt:
        TFormFehler::Zeige(this, QStringLiteral("Einlesen   ---   Meldung"), QStringLiteral("Disziplin existiert NICHT !!!"));
        break;
    case Uebernahme::Fehler:
        TFormFehler::Zeige(this, QStringLiteral("Einlesen   ---   Meldung"),
                           s.Weboname + QStringLiteral(": Starter konnte NICHT eingelesen werden !!! ") + fehler);
        break;
    case Uebernahme::ZuLang:
        TFormFehler::Zeige(this, QStringLiteral("Einlesen   ---   Meldung"), fehler);
        break;
    // The user declined to overwrite, so no further message is shown.
    case Uebernahme::Abgelehnt:
        break;
    }
    return false;
}

void TFormMeldungueberpruefen2::BitBtnEinlesenClick()
{
    const QList<int> reihen = m_marken->zeilen();
    // With nothing marked, the current row gets marked instead, so a second click takes that
    // starter over.
    if (reihen.isEmpty()) {
        TFormFehler::Zeige(this, QStringLiteral("Einlesen Meldung"), QStringLiteral("Kein Starter markiert !!!"));
        MarkiereAktuelle();
        DBGridWertungsbogen->setFocus();
        return;
    }
    // The marked starters in list order, held by persistent indexes.
    QList<QPersistentModelIndex> markiert;
    for (int r : reihen)
        markiert << QPersistentModelIndex(IBQMWertungsbogen->index(r, 0));
    // Each starter is made current in turn; its athletes show with a message.
    m_imLauf = true;
    m_sportlerAlt = false;
    // GueltigDatum from the file head is parsed into a date and passed to the run. The run's
    // return value, the number taken over, becomes Anzahlwebo for the count message.
    Anzahlwebo = UebernahmeLauf(this, DBGridWertungsbogen, std::move(markiert), DMVarnoIB->IBDBVarno(),
                                DbBind::parseDate(GueltigDatum),
                                [this](StarterUebernahme &lauf) { return StarterEinlesen(lauf); });
    // Both flags are reset and the athletes are reloaded here, because any row changes during the
    // run only set the flag.
    m_imLauf = false;
    m_sportlerAlt = false;
    ZeigeAnzahlEingelesen(this, Anzahlwebo);
    MarkiereAktuelle();
    DBGridWertungsbogen->setFocus();
    ZeigeSportler();
    SetzeSchalter();
}
