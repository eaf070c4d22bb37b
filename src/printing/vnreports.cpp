/*
 * Keeps the registered template versions in an in-memory table model and lets a dialog edit them.
 * Oeffnen loads the rows from Druckdaten::Reportversionen; einfuegen, aendern and loeschen mark
 * rows as new or changed or record deleted names; anwenden writes all of it in one call and then
 * clears the marks. TFormReports shows the model in a read-only grid and sends menu actions,
 * shortcuts and double-clicks to handlers that use TFormReportEingabe. Only OK checks the report
 * folder and writes the list.
 */
#include "vnreports.h"

#include "platform/dberror.h"
#include "core/varnodatmodib.h"
#include "core/vnfehler.h"
#include "core/vnformteile.h"
#include "core/vnloeschabfrage.h"
#include "core/vnscrolldbgrid2.h"
#include "platform/seams.h"
#include "druckdaten.h"
#include "report/reportdesigner.h"
#include "report/reportengine.h"
#include "report/reportfile.h"
#include "vnreporteingabe.h"
#include "platform/dateiwahl.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

bool TReportListe::Oeffnen(QSqlDatabase db, QString *error)
{
    // The read happens before the reset so the model is emptied and refilled inside one reset; if
    // the read fails, the view shows an empty list.
    const DbErgebnis<QList<Druckdaten::Reportversionen::Version>> r = Druckdaten::Reportversionen::Lies(db);
    beginResetModel();
    m_zeilen.clear();
    // Reopening drops every unwritten insert, change and delete.
    m_geloescht.clear();
    if (r) {
        for (const auto &v : r.wert()) {
            Zeile z;
            z.name = v.name;
            z.nummer = v.nummer;
            // alterName is the key under which anwenden finds this row in the database, even after
            // its name has been edited.
            z.alterName = z.name;
            m_zeilen << z;
        }
    }
    endResetModel();
    if (!r && error)
        *error = r.fehler().text();
    return r.ok();
}

int TReportListe::einfuegen(const QString &name, const QString &nummer)
{
    // New rows always go at the end; the returned index lets the caller select the row.
    const int row = int(m_zeilen.size());
    beginInsertRows({}, row, row);
    Zeile z;
    z.name = name;
    z.nummer = nummer;
    // A new row has no alterName: anwenden inserts it rather than updating it, and loeschen drops
    // it without recording a delete.
    z.neu = true;
    m_zeilen << z;
    endInsertRows();
    return row;
}

int TReportListe::aendern(int row, const QString &name, const QString &nummer)
{
    if (row < 0 || row >= m_zeilen.size())
        return einfuegen(name, nummer);
    Zeile &z = m_zeilen[row];
    z.name = name;
    z.nummer = nummer;
    // A row that is also neu stays neu; anwenden checks neu first, so an edited new row is still
    // inserted, with its latest values.
    z.geaendert = true;
    // Both columns of this one row are reported as changed.
    emit dataChanged(index(row, 0), index(row, 1));
    return row;
}

void TReportListe::loeschen(int row)
{
    if (row < 0 || row >= m_zeilen.size())
        return;
    beginRemoveRows({}, row, row);
    const Zeile z = m_zeilen.takeAt(row);
    // Only rows loaded from the database leave their old name for deletion; a row that was
    // inserted and then deleted before writing leaves no trace.
    if (!z.neu)
        m_geloescht << z.alterName;
    endRemoveRows();
}

bool TReportListe::geaendert() const
{
    // Any pending delete counts as a change, even if no row is marked.
    if (!m_geloescht.isEmpty())
        return true;
    for (const Zeile &z : m_zeilen)
        if (z.neu || z.geaendert)
            return true;
    return false;
}

bool TReportListe::anwenden(QSqlDatabase db, QString *error)
{
    QList<Druckdaten::Reportversionen::Aenderung> geaendert;
    QList<Druckdaten::Reportversionen::Version> neu;
    // Rows split three ways: neu rows go to the inserts, geaendert rows to the updates keyed by
    // alterName, and untouched rows are not sent. Example: a row loaded as A and renamed to B
    // sends {A, B, nummer}.
    for (const Zeile &z : m_zeilen) {
        if (z.neu)
            neu.append({z.name, z.nummer});
        else if (z.geaendert)
            geaendert.append({z.alterName, z.name, z.nummer});
    }
    // The returned error object decides failure through vorhanden(); its text reaches the caller
    // only when error is given.
    if (const DbFehler f = Druckdaten::Reportversionen::Schreibe(db, m_geloescht, geaendert, neu); f.vorhanden()) {
        if (error)
            *error = f.text();
        return false;
    }
    // The marks are reset, and each alterName moved to the current name, only after a successful
    // write, so a second anwenden without edits sends nothing.
    m_geloescht.clear();
    for (Zeile &z : m_zeilen) {
        z.neu = z.geaendert = false;
        z.alterName = z.name;
    }
    return true;
}

QString TReportListe::name(int row) const
{
    // Out-of-range rows, including -1 for no selection, give an empty string; PMAendernClick
    // relies on this when the list is empty.
    return row >= 0 && row < m_zeilen.size() ? m_zeilen[row].name : QString();
}

QString TReportListe::nummer(int row) const
{
    return row >= 0 && row < m_zeilen.size() ? m_zeilen[row].nummer : QString();
}

// Linear, case-sensitive search for the first row with exactly this name; returns -1 if there is
// none.
int TReportListe::finde(const QString &name) const
{
    for (int i = 0; i < m_zeilen.size(); ++i)
        if (m_zeilen[i].name == name)
            return i;
    return -1;
}

int TReportListe::rowCount(const QModelIndex &parent) const
{
    // A flat table: only the invisible root has children.
    return parent.isValid() ? 0 : int(m_zeilen.size());
}

int TReportListe::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant TReportListe::data(const QModelIndex &index, int role) const
{
    // The edit role gives the same text as the display role; every other role gives an empty
    // variant.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const Zeile &z = m_zeilen[index.row()];
    return index.column() == 0 ? z.name : z.nummer;
}

QVariant TReportListe::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // The vertical header shows no row numbers.
    if (orientation == Qt::Vertical)
        return QString();
    return section == 0 ? QStringLiteral("Reportname") : QStringLiteral("Version");
}

// ---------------------------------------------------------------------------

TFormReports::TFormReports(QWidget *owner)
    : VarnoFormular(owner)
    , IBQReports(new TReportListe(this))
    , frxReportReports(new ReportEngine)
{
    setObjectName(QStringLiteral("FormReports"));
    setWindowTitle(QStringLiteral("Report - Registrierung"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(680, 511);
    setFont(FormTeile::Schrift(13));
    QPalette info = palette();
    info.setColor(QPalette::Base, palette().color(QPalette::ToolTipBase));

    DBGridReports = new TScrollDBGrid(this);
    DBGridReports->setObjectName(QStringLiteral("DBGridReports"));
    DBGridReports->setModel(IBQReports);
    DBGridReports->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridReports->setSelectionMode(QAbstractItemView::SingleSelection);
    // The grid never edits cells in place; all edits go through the input dialog.
    DBGridReports->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridReports->setPalette(info);
    DBGridReports->setContextMenuPolicy(Qt::CustomContextMenu);
    DBGridReports->verticalHeader()->setDefaultSectionSize(22);
    DBGridReports->setColumnWidth(0, 250);
    // Creation: the version column is narrower on screens above 96 dpi.
    DBGridReports->setColumnWidth(1, logicalDpiX() > 96 ? 116 : 120);

    PBAktualisieren = new QProgressBar(this);
    PBAktualisieren->setObjectName(QStringLiteral("PBAktualisieren"));
    PBAktualisieren->setOrientation(Qt::Vertical);
    PBAktualisieren->setTextVisible(false);
    PBAktualisieren->setVisible(false);

    LLV = new QLabel(QStringLiteral("zugeordnet:"), this);
    LLV->setObjectName(QStringLiteral("LLV"));
    EditReportOrdner = new QLineEdit(this);
    EditReportOrdner->setObjectName(QStringLiteral("EditReportOrdner"));
    EditReportOrdner->setPalette(info);
    LLV->setBuddy(EditReportOrdner);
    SBSystemOrdner = new QToolButton(this);
    SBSystemOrdner->setObjectName(QStringLiteral("SBSystemOrdner"));
    SBSystemOrdner->setText(QStringLiteral("..."));
    SBSystemOrdner->setToolTip(QStringLiteral("System-Ordner Einstellen"));
    SBSystemOrdner->setAutoRaise(true);

    // The help callback runs BitBtnHilfeClick; OK is connected to BitBtnOKClick further down, not
    // here.
    QHBoxLayout *knoepfe = FormTeile::KnopfZeile(this, BitBtnOK, QStringLiteral("BitBtnOK"), BitBtnAbbrechen, BitBtnHilfe,
                                                 QStringLiteral("OK"), FormTeile::Anordnung::Rechts,
                                                 [this] { BitBtnHilfeClick(); });
    // This dialog's cancel button has no access key.
    BitBtnAbbrechen->setText(QStringLiteral("Abbrechen"));

    PMReports = new QMenu(this);
    PMReports->setObjectName(QStringLiteral("PMReports"));
    // Each action is added to the context menu and to the dialog itself, so its shortcut works
    // without the menu open; WidgetWithChildrenShortcut limits the shortcut to this dialog and its
    // children.
    const auto aktion = [this](const char *name, const QString &text, const QKeySequence &taste) {
        auto *a = new QAction(text, this);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(taste);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        PMReports->addAction(a);
        addAction(a);
        return a;
    };
    PMNeu = aktion("PMNeu", QStringLiteral("Report Einfügen"), QKeySequence(Qt::Key_Insert));
    PMAendern = aktion("PMAendern", QStringLiteral("Report Ändern"), QKeySequence(Qt::CTRL | Qt::Key_A));
    PMLoeschen = aktion("PMLoeschen", QStringLiteral("Report Löschen"), QKeySequence(Qt::Key_Delete));
    ReportBearbeiten = aktion("ReportBearbeiten", QStringLiteral("Report Bearbeiten"), QKeySequence(Qt::CTRL | Qt::Key_B));
    PMReports->addSeparator();
    // Refreshing the versions has no shortcut and sits below a separator.
    PMAktualisieren = aktion("PMAktualisieren", QStringLiteral("Versionen Aktualisieren"), QKeySequence());

    auto *oben = new QHBoxLayout;
    oben->addWidget(DBGridReports, 1);
    oben->addWidget(PBAktualisieren);
    auto *ordner = new QHBoxLayout;
    ordner->addWidget(LLV);
    ordner->addWidget(EditReportOrdner, 1);
    ordner->addWidget(SBSystemOrdner);
    auto *haupt = new QVBoxLayout(this);
    haupt->addLayout(oben, 1);
    haupt->addLayout(ordner);
    haupt->addLayout(knoepfe);

    connect(PMNeu, &QAction::triggered, this, &TFormReports::PMNeuClick);
    connect(PMAendern, &QAction::triggered, this, &TFormReports::PMAendernClick);
    connect(PMLoeschen, &QAction::triggered, this, &TFormReports::PMLoeschenClick);
    connect(ReportBearbeiten, &QAction::triggered, this, &TFormReports::ReportBearbeitenClick);
    connect(PMAktualisieren, &QAction::triggered, this, &TFormReports::PMAktualisierenClick);
    // A double-click edits the current row, the same as Ctrl+A.
    connect(DBGridReports, &QAbstractItemView::doubleClicked, this, &TFormReports::PMAendernClick);
    // The request position is in viewport coordinates, so it is mapped to global coordinates
    // through the viewport.
    connect(DBGridReports, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PMReports->popup(DBGridReports->viewport()->mapToGlobal(p)); });
    connect(SBSystemOrdner, &QToolButton::clicked, this, &TFormReports::SBSystemOrdnerClick);
    connect(BitBtnOK, &QPushButton::clicked, this, &TFormReports::BitBtnOKClick);
}

TFormReports::~TFormReports()
{
    // The engine is created without a Qt parent, so the destructor deletes it; the model is a Qt
    // child of the dialog and is deleted with it.
    delete frxReportReports;
}

// Each activation reloads the list from the database, discarding unwritten edits, and refills the
// folder edit from g_Reportordner.
void TFormReports::FormActivate()
{
    PBAktualisieren->setVisible(false);
    EditReportOrdner->setText(g_Reportordner);
    QString fehler;
    if (!IBQReports->Oeffnen(DMVarnoIB->IBDBVarno(), &fehler))
        TFormFehler::Zeige(this, QStringLiteral("Datenbank - Meldung"), fehler);
    // geheZu clamps the row: on an empty list nothing is selected, otherwise the first row becomes
    // current.
    geheZu(0);
    DBGridReports->setFocus();
    repaint();
}

int TFormReports::aktuelleZeile() const
{
    const QModelIndex i = DBGridReports->currentIndex();
    return i.isValid() ? i.row() : -1;
}

// A negative row or one past the end moves to the last row; with zero rows the clamped value is -1
// and the selection is left alone. Example: after deleting the last of 5 rows, geheZu(4) on the
// remaining 4 rows selects row 3.
void TFormReports::geheZu(int row)
{
    if (row < 0 || row >= IBQReports->rowCount())
        row = IBQReports->rowCount() - 1;
    if (row >= 0)
        DBGridReports->setCurrentIndex(IBQReports->index(row, 0));
}

void TFormReports::BitBtnOKClick()
{
    const QString ordner = EditReportOrdner->text().trimmed();
    // The folder is checked before anything is written, so an invalid folder keeps both the list
    // changes and the dialog open.
    if (ordner.isEmpty() || !QDir(ordner).exists()) {
        TFormFehler::Zeige(this, QStringLiteral("Report-Ordner Meldung"), QStringLiteral("Ordner existiert NICHT!!!"));
        return;
    }
    QString fehler;
    if (!IBQReports->anwenden(DMVarnoIB->IBDBVarno(), &fehler)) {
        // Nothing was written; the changes stay in the list.
        TFormFehler::Zeige(this, QStringLiteral("Datenbank - Meldung"),
                           QStringLiteral("Die Reportversionen wurden NICHT gespeichert!!!\n") + fehler);
        return;
    }
    // The dialog closes only after the list was written.
    done(mrOk);
}

void TFormReports::SBSystemOrdnerClick()
{
    const QString gewaehlt =
        Dateiwahl::ordner(this, Einstellungen::Wahl::Reportordner, QStringLiteral("Exportpfad Auswählen"),
                          EditReportOrdner->text());
    if (gewaehlt.isEmpty())
        return;
    // The chosen folder is stored with a trailing '/': for example, /data/reports becomes
    // /data/reports/.
    EditReportOrdner->setText(gewaehlt.endsWith(QLatin1Char('/')) ? gewaehlt : gewaehlt + QLatin1Char('/'));
}

void TFormReports::PMNeuClick()
{
    // The input dialog lives on the stack; its result and texts are read before it is destroyed.
    TFormReportEingabe e(this);
    e.setWindowTitle(QStringLiteral("Reportversion Einfügen"));
    e.EName->clear();
    e.ENummer->clear();
    if (e.ShowModal() == mrOk)
        geheZu(IBQReports->einfuegen(e.EName->text(), e.ENummer->text()));
}

void TFormReports::PMAendernClick()
{
    // On an empty list row is -1: the dialog opens blank, and OK then adds a row through aendern.
    const int row = aktuelleZeile();
    TFormReportEingabe e(this);
    e.setWindowTitle(QStringLiteral("Reportversion Ändern"));
    e.EName->setText(IBQReports->name(row));
    e.ENummer->setText(IBQReports->nummer(row));
    if (e.ShowModal() == mrOk)
        geheZu(IBQReports->aendern(row, e.EName->text(), e.ENummer->text()));
}

void TFormReports::PMLoeschenClick()
{
    const int row = aktuelleZeile();
    if (row < 0)
        return;   // nothing to delete on an empty list
    TFormLoeschAbfrage f(this);
    f.setWindowTitle(IBQReports->name(row));
    f.LLoeschAbfrage->setText(QStringLiteral("Wollen Sie die ausgewählte Reportversion wirklich löschen?"));
    // Only this dialog instance's label palette is changed, to black text.
    QPalette p = f.LLoeschAbfrage->palette();
    p.setColor(QPalette::WindowText, Qt::black);
    f.LLoeschAbfrage->setPalette(p);
    if (f.ShowModal() == mrYes) {
        IBQReports->loeschen(row);
        // geheZu(row) then selects the row that moved up into this place, or the new last row when
        // the deleted row was the last.
        geheZu(row);
    }
}

void TFormReports::ReportBearbeitenClick()
{
    const int row = aktuelleZeile();
    if (row < 0)
        return;
    const QString name = IBQReports->name(row);
    // The file is looked up under the registered name in g_Reportordner, not in the folder edit,
    // so an unsaved change to that field has no effect here.
    QString datei = ReportFile::find(g_Reportordner, name);
    // The engine is cleared first, so a failed lookup leaves no earlier template loaded.
    frxReportReports->clear();
    if (datei.isEmpty()) {
        TFormFehler::Zeige(this, QStringLiteral("Report - Meldung"), g_Reportordner + name + QStringLiteral(" - NICHT gefunden !!!"));
        return;
    }
    // A template that does not parse still opens, so that it can be mended.
    frxReportReports->loadFromFile(datei);
    // The designer works on the file itself and is shown modally; the list is not changed by it.
    ReportDesigner designer(datei, this);
    Seams::get().showModal(&designer);
}

void TFormReports::PMAktualisierenClick()
{
    TFormLoeschAbfrage frage(this);
    frage.setWindowTitle(QStringLiteral("Report-Versionen Aktualisieren"));
    frage.LLoeschAbfrage->setText(QStringLiteral("Wollen sie wirklich aktualisieren ?"));
    if (frage.ShowModal() != mrYes)
        return;
    repaint();
    const int n = IBQReports->rowCount();
    // max(1, n) keeps the range non-empty when the list has no rows.
    PBAktualisieren->setRange(0, std::max(1, n));
    PBAktualisieren->setValue(0);
    PBAktualisieren->setVisible(true);
    // The current row's name is kept so that the selection can return to it after the loop.
    const QString gemerkt = IBQReports->name(aktuelleZeile());
    // Grid painting is paused during the loop, while processEvents below still repaints the
    // progress bar.
    DBGridReports->setUpdatesEnabled(false);
    for (int row = 0; row < n; ++row) {
        const QString name = IBQReports->name(row);
        const QString datei = ReportFile::find(g_Reportordner, name);
        // Only templates named with the extension in lower case are read.
        if (!datei.isEmpty() && QFileInfo(name).suffix() == QLatin1String("fr3") && name.endsWith(QLatin1String(".fr3"))) {
            frxReportReports->clear();
            // The row is updated through aendern, so it is marked changed and written only when OK
            // is pressed; a file that fails to load leaves its row as it was.
            if (frxReportReports->loadFromFile(datei))
                IBQReports->aendern(row, name, frxReportReports->reportTemplate().version());
        }
        PBAktualisieren->setValue(row + 1);
        // User input is excluded, so no menu action can change the list while the loop walks its
        // rows by index.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // geheZu(0) gives a defined selection in case the remembered name is no longer found.
    geheZu(0);
    const int wieder = IBQReports->finde(gemerkt);
    if (wieder >= 0)
        geheZu(wieder);
    DBGridReports->setUpdatesEnabled(true);
    PBAktualisieren->setVisible(false);
    TFormFehler meldung(this);
    meldung.setWindowTitle(QStringLiteral("Reportversionen Aktualisieren"));
    meldung.LFehler->setText(QStringLiteral("Versionen wurden erfolgreich aktualisiert !!!"));
    // TFormFehler serves as a success message here: black text and a single OK button.
    meldung.SetzeFarbe(Qt::black);
    meldung.SetzeKnopfOK();
    meldung.BitBtnAbbrechen->setText(QStringLiteral("OK"));
    meldung.ShowModal();
}

void TFormReports::BitBtnHilfeClick()
{
    DMVarnoIB->Hilfe(g_Ordner + QStringLiteral("varno.pdf"));
}
