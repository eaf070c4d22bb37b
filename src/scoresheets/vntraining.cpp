/*
 * Shows and edits the ordered list of training exercises for the score sheet `Starter` and prints
 * it as a report. The context menu and its shortcuts insert a regulation exercise, which
 * `TFormTrainingEinfueg` stores itself, or an additional exercise chosen in
 * `TFormTrainingZusatzEinfueg` and stored here through `Trainingsliste`. The same menu changes or
 * deletes the current exercise, and the arrow buttons move it up or down. After every change
 * `OeffneTraining` reloads the list and chooses a row again by its key, then `SetzeTrainingMenues`
 * enables change and delete only when a row is current. The validity date, taken from `Jahr` or
 * from today, selects the registration version whose period appears in the title. The output
 * medium is read from the settings on activation and saved in `done`.
 */
#include "vntraining.h"

#include "platform/dberror.h"
#include "core/varnodatmodib.h"
#include "core/vnfehler.h"
#include "core/vnformteile.h"
#include "core/vnloeschabfrage.h"
#include "platform/radiogroup.h"
#include "core/vnscrolldbgrid2.h"
#include "platform/dbbind.h"
#include "platform/modalresult.h"
#include "platform/seams.h"
#include "report/reportengine.h"
#include "trainingsliste.h"
#include "vntrainingeinfueg.h"
#include "vntrainingzusatzeinfueg.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The module's database connection is fetched anew on every call.
QSqlDatabase db() { return DMVarnoIB->IBDBVarno(); }

// The hourglass while a block runs.
struct Sanduhr
{
    // The wait cursor is set for as long as the object lives; the destructor restores it on every
    // way out of the block.
    Sanduhr() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Sanduhr() { QApplication::restoreOverrideCursor(); }
};
}

// `frxReport` is a raw pointer owned by this dialog and deleted in the destructor.
TFormTraining::TFormTraining(QWidget *owner)
    : VarnoFormular(owner)
    , IBQTraining(new VarnoListe(this))
    , IBQMeldeversion(new VarnoListe(this))
    , frxReport(new ReportEngine)
{
    setObjectName(QStringLiteral("FormTraining"));
    resize(820, 520);

    DBGridTraining = new TScrollDBGrid(this);
    DBGridTraining->setObjectName(QStringLiteral("DBGridTraining"));
    DBGridTraining->setAlwaysShowVScroll(true);
    DBGridTraining->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridTraining->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridTraining->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridTraining->setSpalten({{QStringLiteral("REIHENFOLGE"), QString(), 40, Qt::AlignRight | Qt::AlignVCenter},
                                {QStringLiteral("NR"), QStringLiteral("Nr."), 60},
                                {QStringLiteral("TEXT"), QStringLiteral("Text"), 360},
                                {QStringLiteral("PUNKTE"), QStringLiteral("Pkte"), 50, Qt::AlignRight | Qt::AlignVCenter},
                                {QStringLiteral("PRIORITAET"), QStringLiteral("Priorität"), 120},
                                {QStringLiteral("VERSUCHE"), QStringLiteral("Versuche"), 70}});
    DBGridTraining->setModel(IBQTraining);

    // Index 0 is screen, 1 printer and 2 PDF, matching the switch in `BitBtnDruckenClick`.
    RGMedium = new TRadioGroup(QStringLiteral("Ausgabe"),
                               {QStringLiteral("Bildschirm"), QStringLiteral("Drucker"), QStringLiteral("PDF")}, 3, this);
    RGMedium->setObjectName(QStringLiteral("RGMedium"));

    SBHoch = new QToolButton(this);
    SBHoch->setObjectName(QStringLiteral("SBHoch"));
    SBHoch->setToolTip(QStringLiteral("Übung nach oben"));
    SBHoch->setArrowType(Qt::UpArrow);
    SBRunter = new QToolButton(this);
    SBRunter->setObjectName(QStringLiteral("SBRunter"));
    SBRunter->setToolTip(QStringLiteral("Übung nach unten"));
    SBRunter->setArrowType(Qt::DownArrow);
    // Clicking an arrow does not take the focus away from where it was.
    for (QToolButton *b : {SBHoch, SBRunter})
        b->setFocusPolicy(Qt::NoFocus);

    QHBoxLayout *knoepfe = FormTeile::KnopfZeile(this, BitBtnDrucken, QStringLiteral("BitBtnDrucken"), BitBtnAbbrechen,
                                                 BitBtnHilfe, QStringLiteral("Drucken"), FormTeile::Anordnung::Rechts);

    PMTraining = new QMenu(this);
    PMTraining->setObjectName(QStringLiteral("PMTraining"));
    // Each action goes both into the menu and onto the dialog, so its shortcut works without the
    // menu open. The shortcut context limits it to this dialog and its children.
    const auto aktion = [this](const char *name, const QString &text, const QKeySequence &taste) {
        auto *a = new QAction(text, this);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(taste);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        PMTraining->addAction(a);
        addAction(a);
        return a;
    };
    ReglementUebungEinfuegen = aktion("ReglementUebungEinfuegen", QStringLiteral("Reglement-Übung Einfügen"), QKeySequence(Qt::Key_Insert));
    ZusatzUebungEinfuegen = aktion("ZusatzUebungEinfuegen", QStringLiteral("Zusätzliche Übung Einfügen"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    UebungAendern = aktion("UebungAendern", QStringLiteral("Übung Ändern"), QKeySequence(Qt::CTRL | Qt::Key_A));
    UebungLoeschen = aktion("UebungLoeschen", QStringLiteral("Übung Löschen"), QKeySequence(Qt::Key_Delete));
    PMTraining->addSeparator();
    TrainingsbogenBearbeiten = aktion("TrainingsbogenBearbeiten", QStringLiteral("Trainingsbogen Bearbieten"), QKeySequence());
    TrainingsbogenBearbeiten->setEnabled(false);

    auto *pfeile = new QVBoxLayout;
    pfeile->addStretch();
    pfeile->addWidget(SBHoch);
    pfeile->addWidget(SBRunter);
    pfeile->addStretch();
    auto *oben = new QHBoxLayout;
    oben->addWidget(DBGridTraining, 1);
    oben->addLayout(pfeile);
    knoepfe->insertWidget(0, RGMedium);
    auto *haupt = new QVBoxLayout(this);
    haupt->addLayout(oben, 1);
    haupt->addLayout(knoepfe);

    connect(ReglementUebungEinfuegen, &QAction::triggered, this, &TFormTraining::ReglementUebungEinfuegenClick);
    connect(ZusatzUebungEinfuegen, &QAction::triggered, this, &TFormTraining::ZusatzUebungEinfuegenClick);
    connect(UebungAendern, &QAction::triggered, this, &TFormTraining::UebungAendernClick);
    connect(UebungLoeschen, &QAction::triggered, this, &TFormTraining::UebungLoeschenClick);
    connect(SBHoch, &QToolButton::clicked, this, &TFormTraining::SBHochClick);
    connect(SBRunter, &QToolButton::clicked, this, &TFormTraining::SBRunterClick);
    connect(BitBtnDrucken, &QPushButton::clicked, this, &TFormTraining::BitBtnDruckenClick);
    setContextMenuPolicy(Qt::CustomContextMenu);
    DBGridTraining->setContextMenuPolicy(Qt::CustomContextMenu);
    // The dialog and the grid open the same menu. The grid reports points relative to its
    // viewport, hence the viewport's `mapToGlobal`.
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) { PMTraining->popup(mapToGlobal(p)); });
    connect(DBGridTraining, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PMTraining->popup(DBGridTraining->viewport()->mapToGlobal(p)); });
}

TFormTraining::~TFormTraining()
{
    delete frxReport;
}

void TFormTraining::FormActivate()
{
    Sanduhr sanduhr;
    // A blank `Jahr` gives today's date in the form dd.MM.yyyy; any other value is used unchanged.
    m_gueltigDatum = Jahr.trimmed().isEmpty() ? Seams::get().now().date().toString(QStringLiteral("dd.MM.yyyy")) : Jahr;
    // The setting text becomes a number; text that is not a number gives 0, the screen.
    RGMedium->setItemIndex(DMVarnoIB->HoleVarnoEinstellungen(QStringLiteral("Training"), true).trimmed().toInt());
    OeffneTraining();
    // A load error is shown, but activation goes on, and the title then has empty dates.
    if (const DbFehler e = Trainingsliste::OeffneMeldeversion(IBQMeldeversion, db(), m_gueltigDatum); e.vorhanden())
        DatenbankFehler(e.text());
    // Only the first registration version found supplies the period.
    const bool periode = IBQMeldeversion->rowCount() > 0;
    const QString von = periode ? DbBind::dateText(IBQMeldeversion->wert(0, QStringLiteral("GUELTIGVON"))) : QString();
    const QString bis = periode ? DbBind::dateText(IBQMeldeversion->wert(0, QStringLiteral("GUELTIGBIS"))) : QString();
    setWindowTitle(QStringLiteral("Trainings-Übungen   ---   ") + Startername + QStringLiteral("   ---   Gültigkeit von ")
                   + von + QStringLiteral(" bis ") + bis);
    SetzeTrainingMenues();
}

void TFormTraining::OeffneTraining(const QString &spalte, const QString &wert)
{
    if (const DbFehler e = Trainingsliste::OeffneTraining(IBQTraining, db(), Starter); e.vorhanden())
        DatenbankFehler(e.text());
    // The row whose column `spalte` holds `wert` is chosen again. With no key or no match, the
    // first row is chosen; an empty list leaves nothing chosen.
    int zeile = spalte.isEmpty() ? -1 : IBQTraining->finde(spalte, wert);
    if (zeile < 0 && IBQTraining->rowCount() > 0)
        zeile = 0;
    if (zeile >= 0) {
        DBGridTraining->setCurrentIndex(IBQTraining->index(zeile, IBQTraining->spalte(QStringLiteral("NR"))));
        DBGridTraining->selectRow(zeile);
    }
}

int TFormTraining::Zeile() const
{
    const int r = DBGridTraining->zeile();
    // A grid row at or past the row count counts as no row (-1).
    return r < IBQTraining->rowCount() ? r : -1;
}

QString TFormTraining::Wert(const QString &spalte) const
{
    const int r = Zeile();
    if (r < 0)
        return {};
    const QVariant v = IBQTraining->wert(r, spalte);
    // NULL values and missing rows both give an empty string.
    return v.isNull() ? QString() : v.toString();
}

void TFormTraining::SetzeTrainingMenues()
{
    const bool zeile = Zeile() >= 0;
    UebungAendern->setEnabled(zeile);
    UebungLoeschen->setEnabled(zeile);
}

void TFormTraining::DatenbankFehler(const QString &text)
{
    TFormFehler::Zeige(this, QStringLiteral("Datenbank - Meldung"), text);
}

void TFormTraining::ReglementUebungEinfuegenClick()
{
    TFormTrainingEinfueg f(this);
    f.setWindowTitle(QStringLiteral("Trainingsübungen Einfügen"));
    f.EPrioritaet->clear();
    f.EVersuche->clear();
    f.Art = QStringLiteral("Einfügen");
    f.StarterUebung = Starter;
    f.Uebungsdatum = m_gueltigDatum;
    const int r = Zeile();
    // The new exercise goes right after the current one: a current row with REIHENFOLGE 4 gives
    // position 5. With no current row the position is 1.
    f.Position = r < 0 ? 1 : IBQTraining->wert(r, QStringLiteral("REIHENFOLGE")).toInt() + 1;
    // Only after OK is the list reloaded onto the key `NeueId` returned by the dialog.
    if (f.ShowModal() == mrOk)
        OeffneTraining(QStringLiteral("WEBO_TRAINING_ID"), f.NeueId);
    SetzeTrainingMenues();
}

void TFormTraining::ZusatzUebungEinfuegenClick()
{
    TFormTrainingZusatzEinfueg f(this);
    f.setWindowTitle(QStringLiteral("Zusätzliche Übungen Einfügen"));
    f.EPrioritaet->clear();
    f.EVersuche->clear();
    // Nothing is stored unless the user confirms and an additional exercise is chosen.
    if (f.ShowModal() == mrOk && !f.Gewaehlt(QStringLiteral("ZUSATZUEBUNG_ID")).isEmpty()) {
        const int r = Zeile();
        const int p = r < 0 ? 1 : IBQTraining->wert(r, QStringLiteral("REIHENFOLGE")).toInt() + 1;
        Trainingsliste::Eintrag e{f.Gewaehlt(QStringLiteral("NR")), f.Gewaehlt(QStringLiteral("TEXT")),
                                  f.Gewaehlt(QStringLiteral("PUNKTE")), f.EPrioritaet->text(), f.EVersuche->text(),
                                  QStringLiteral("1")};
        QString id, fehler;
        // On failure the error is shown. The reload still runs, and if `id` is still empty it
        // falls back to the first row.
        if (!Trainingsliste::einfuegen(db(), Starter, p, e, Trainingsliste::Platz::Fortlaufend, &id, &fehler))
            DatenbankFehler(fehler);
        OeffneTraining(QStringLiteral("WEBO_TRAINING_ID"), id);
    }
    SetzeTrainingMenues();
}

void TFormTraining::UebungAendernClick()
{
    if (Zeile() < 0)
        return;
    const QString id = Wert(QStringLiteral("WEBO_TRAINING_ID"));
    // TYP "0" is a regulation exercise, which its own dialog saves. Any other type is chosen again
    // from the list of additional exercises, positioned on the current text, and saved here.
    if (Wert(QStringLiteral("TYP")) == QStringLiteral("0")) {
        TFormTrainingEinfueg f(this);
        f.setWindowTitle(QStringLiteral("Trainingsübung Ändern"));
        f.EPrioritaet->setText(Wert(QStringLiteral("PRIORITAET")));
        f.EVersuche->setText(Wert(QStringLiteral("VERSUCHE")));
        f.Art = QStringLiteral("Ändern");
        f.StarterUebung = Starter;
        f.Uebungsdatum = m_gueltigDatum;
        f.UebNr = Wert(QStringLiteral("NR"));
        f.Webo_Taining_Id = id;
        if (f.ShowModal() == mrOk)
            OeffneTraining(QStringLiteral("WEBO_TRAINING_ID"), id);
    } else {
        TFormTrainingZusatzEinfueg f(this);
        f.setWindowTitle(QStringLiteral("Zusätzliche Übung Ändern"));
        f.EPrioritaet->setText(Wert(QStringLiteral("PRIORITAET")));
        f.EVersuche->setText(Wert(QStringLiteral("VERSUCHE")));
        f.OeffneListe();
        f.Positioniere(Wert(QStringLiteral("TEXT")));
        if (f.ShowModal() == mrOk && !f.Gewaehlt(QStringLiteral("ZUSATZUEBUNG_ID")).isEmpty()) {
            Trainingsliste::Eintrag e{f.Gewaehlt(QStringLiteral("NR")), f.Gewaehlt(QStringLiteral("TEXT")),
                                      f.Gewaehlt(QStringLiteral("PUNKTE")), f.EPrioritaet->text(), f.EVersuche->text(),
                                      QStringLiteral("1")};
            QString fehler;
            if (!Trainingsliste::aendern(db(), id, e, &fehler))
                DatenbankFehler(fehler);
            OeffneTraining(QStringLiteral("WEBO_TRAINING_ID"), id);
        }
    }
    SetzeTrainingMenues();
}

void TFormTraining::UebungLoeschenClick()
{
    if (Zeile() < 0)
        return;
    // The row is deleted only after a yes. The reload without a key then chooses the first row.
    if (TFormLoeschAbfrage::Frage(this, QStringLiteral("Trainings-Übung Löschen"),
                                  QStringLiteral("Wollen Sie die ausgewählte Übung wirklich löschen?"))) {
        QString fehler;
        if (!Trainingsliste::loeschen(db(), Wert(QStringLiteral("WEBO_TRAINING_ID")), &fehler))
            DatenbankFehler(fehler);
        OeffneTraining();
    }
    SetzeTrainingMenues();
}

void TFormTraining::Verschieben(int richtung)
{
    if (Zeile() < 0)
        return;
    const QString id = Wert(QStringLiteral("WEBO_TRAINING_ID"));
    QString fehler;
    // A failure without text returns silently, and the list is not reloaded. Direction -1 is up
    // and 1 is down.
    if (!Trainingsliste::verschieben(db(), Starter, id, richtung, &fehler)) {
        if (!fehler.isEmpty())
            DatenbankFehler(fehler);
        return;
    }
    OeffneTraining(QStringLiteral("WEBO_TRAINING_ID"), id);
}

void TFormTraining::SBHochClick() { Verschieben(-1); }
void TFormTraining::SBRunterClick() { Verschieben(1); }

void TFormTraining::BitBtnDruckenClick()
{
    QString ordner;
    if (!DMVarnoIB->ReportOK(QStringLiteral("Trainingsbogen.fr3"), ordner))
        return;
    // The current key is kept so that the same row is chosen again after the reload that follows
    // printing.
    const QString merken = Wert(QStringLiteral("WEBO_TRAINING_ID"));
    // Painting stays off during the report; each early return switches it back on.
    DBGridTraining->setUpdatesEnabled(false);
    frxReport->clear();
    if (!frxReport->loadFromFile(ordner + QStringLiteral("trainingsbogen.fr3"))) {
        DBGridTraining->setUpdatesEnabled(true);
        TFormFehler::Zeige(this, QStringLiteral("Report - Meldung"), frxReport->errorString());
        return;
    }
    // The engine prints variables as they are: the name goes in unquoted.
    frxReport->setVariable(QStringLiteral("Starter"), Startername);
    frxReport->setName(QStringLiteral("Trainingsbogen ") + Startername);
    frxReport->setDataset(QStringLiteral("frxDBDatasetTraining"), IBQTraining);
    if (!frxReport->prepare(true)) {
        DBGridTraining->setUpdatesEnabled(true);
        TFormFehler::Zeige(this, QStringLiteral("Report - Meldung"), frxReport->errorString());
        return;
    }
    bool ok = true;
    // 1 prints and 2 exports a PDF. Any other index, including no choice, shows the preview, which
    // leaves `ok` true.
    switch (RGMedium->itemIndex()) {
    case 1:
        frxReport->printShowDialog = true;
        ok = frxReport->print(this);
        break;
    case 2:
        frxReport->pdfShowDialog = true;
        ok = frxReport->exportPdf(QStringLiteral("Trainingsbogen_") + Startername, this);
        break;
    default:
        frxReport->pdfShowDialog = true;
        frxReport->showPreview(this);
        break;
    }
    OeffneTraining(QStringLiteral("WEBO_TRAINING_ID"), merken);
    DBGridTraining->setUpdatesEnabled(true);
    // An error is shown only if output failed with a message. It is then cleared so that it does
    // not come up again on the next print.
    if (!ok && !frxReport->errorString().isEmpty()) {
        TFormFehler::Zeige(this, QStringLiteral("Report - Meldung"), frxReport->errorString());
        frxReport->clearError();
    }
}

void TFormTraining::done(int r)
{
    // Every way of closing the dialog stores the output medium; no choice (-1) is stored as 0.
    DMVarnoIB->SetzeVarnoEinstellungen(QStringLiteral("Training"), QString::number(qMax(0, RGMedium->itemIndex())));
    QDialog::done(r);
}
