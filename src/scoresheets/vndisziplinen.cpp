/*
 * Shows every discipline in a grid and lets the user insert, change or delete one through a
 * context menu, shortcuts or a double-click. Each activation reloads the list with OeffneListe,
 * which also sets which columns show, their order, titles and alignment, and the grid's width.
 * Insert and change open a TFormDisziplin on the stack and fill it from the current row through
 * Wert. After mrOk they reload the list and stand on the returned key. Delete asks first, refuses
 * while any starter still uses the discipline, and reloads the list after a successful delete.
 */
#include "vndisziplinen.h"
#include "disziplindaten.h"

#include "platform/dberror.h"
#include "core/varnodatmodib.h"
#include "core/vnfehler.h"
#include "core/vnformteile.h"
#include "core/vnloeschabfrage.h"
#include "core/vnscrolldbgrid2.h"
#include "platform/dbbind.h"
#include "vndisziplin.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {
// Every column but the name is centred.
class ZentriertDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The base call first fills the option from the model, which may set an alignment of its own.
    // Setting the alignment afterwards makes centring win in every case.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->displayAlignment = Qt::AlignCenter;
    }
};
}

TFormDisziplinen::TFormDisziplinen(QWidget *owner)
    : VarnoFormular(owner)
    , IBQDisziplin(new VarnoListe(this))
    , IBQDisziinStarter(new VarnoListe(this))
{
    setObjectName(QStringLiteral("FormDisziplinen"));
    setWindowTitle(QStringLiteral("Disziplinen"));

    DBGridDisziplin = new TScrollDBGrid(this);
    DBGridDisziplin->setObjectName(QStringLiteral("DBGridDisziplin"));
    DBGridDisziplin->setAlwaysShowVScroll(true);
    DBGridDisziplin->setModel(IBQDisziplin);
    DBGridDisziplin->setContextMenuPolicy(Qt::CustomContextMenu);
    // The grid is the delegate's parent and deletes it. One instance is shared by every centred
    // column.
    m_zentriert = new ZentriertDelegate(DBGridDisziplin);

    QHBoxLayout *knoepfe = Knoepfe::Zeile(
        this, {Knoepfe::Ok(BitBtnOK, Knoepfe::Schliesst(this, mrOk)), Knoepfe::Raum(), HilfeKnopf(BitBtnHilfe)});

    PMDisziplin = new QMenu(this);
    PMDisziplin->setObjectName(QStringLiteral("PMDisziplin"));
    // Each action goes both into the popup menu and onto the form. Because of
    // WidgetWithChildrenShortcut, its shortcut then works whenever the form or any child has
    // focus, not only while the menu is open.
    const auto aktion = [this](const char *name, const QString &text, const QKeySequence &taste) {
        auto *a = new QAction(text, this);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(taste);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        PMDisziplin->addAction(a);
        addAction(a);
        return a;
    };
    DisziplinEinfuegen = aktion("DisziplinEinfuegen", QStringLiteral("Disziplin &Einfügen"), QKeySequence(Qt::Key_Insert));
    DisziplinAendern = aktion("DisziplinAendern", QStringLiteral("Disziplin &Ändern"), QKeySequence(Qt::CTRL | Qt::Key_A));
    DisziplinLoeschen = aktion("DisziplinLoeschen", QStringLiteral("Disziplin &Löschen"), QKeySequence(Qt::Key_Delete));

    auto *haupt = new QVBoxLayout(this);
    haupt->addWidget(DBGridDisziplin);
    haupt->addLayout(knoepfe);
    resize(860, 480);

    connect(DisziplinEinfuegen, &QAction::triggered, this, &TFormDisziplinen::DisziplinEinfuegenClick);
    connect(DisziplinAendern, &QAction::triggered, this, &TFormDisziplinen::DisziplinAendernClick);
    connect(DisziplinLoeschen, &QAction::triggered, this, &TFormDisziplinen::DisziplinLoeschenClick);
    // A double-click on a row opens the change dialog for the current row.
    connect(DBGridDisziplin, &QAbstractItemView::doubleClicked, this, &TFormDisziplinen::DisziplinAendernClick);
    // For a scroll area the signal gives the position in viewport coordinates, so the mapping to
    // global coordinates starts from the viewport.
    connect(DBGridDisziplin, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PMDisziplin->popup(DBGridDisziplin->viewport()->mapToGlobal(p)); });
}

void TFormDisziplinen::FormActivate()
{
    // Runs on every activation, so the grid shows current data. Since no key is passed, the first
    // row becomes current.
    OeffneListe();
}

void TFormDisziplinen::OeffneListe(const QString &disziId)
{
    // A load error is only reported. The column layout below still runs on whatever the model
    // holds.
    if (const DbFehler e = Disziplindaten::OeffneDisziplinen(IBQDisziplin, DMVarnoIB->IBDBVarno()); e.vorhanden())
        TFormFehler::Zeige(this, QStringLiteral("Datenbank - Meldung"), e.text());

    // Lists the result columns to show, with their titles, in display order. A result column not
    // listed stays hidden, and a listed column missing from the result is skipped.
    static const struct { const char *spalte; const char *titel; } Spalten[] = {
        {"TEXT", "Disziplin"},      {"NENNGELD", "Nenngeld"}, {"UEBZAHL", "Höchstübzahl"},
        {"UEBZIFFER", "1. Übziff."}, {"LEBENSJAHRE", "Alter"}, {"SPORTLERZAHL", "Anzahl"},
        {"TEXT_KURZ", "Kürzel"},     {"AUSPRAEGUNG", "Geschl."},
    };
    QHeaderView *kopf = DBGridDisziplin->horizontalHeader();
    // Every column is hidden first, so only the listed ones become visible.
    for (int c = 0; c < IBQDisziplin->columnCount(); ++c)
        DBGridDisziplin->setColumnHidden(c, true);
    int position = 0;
    for (const auto &s : Spalten) {
        const int c = IBQDisziplin->spalte(QString::fromLatin1(s.spalte));
        if (c < 0)
            continue;
        IBQDisziplin->setHeaderData(c, Qt::Horizontal, QString::fromUtf8(s.titel));
        DBGridDisziplin->setColumnHidden(c, false);
        // The first shown column keeps the default delegate and its left alignment; every later
        // one is centred.
        if (position > 0)
            DBGridDisziplin->setItemDelegateForColumn(c, m_zentriert);
        // moveSection works on visual positions, and visualIndex converts the logical column.
        // Example: if NENNGELD is logical column 5 and sits at visual position 5, it moves to
        // visual position 1, right after the first shown column.
        kopf->moveSection(kopf->visualIndex(c), position++);
    }
    // Every column wide enough for its values, and the grid wide enough for every column.
    DBGridDisziplin->resizeColumnsToContents();
    const int text = IBQDisziplin->spalte(QStringLiteral("TEXT"));
    // The name column gets at least 300 pixels, even when its content is narrower.
    DBGridDisziplin->setColumnWidth(text, qMax(300, DBGridDisziplin->columnWidth(text)));
    // The width is both frame edges, the row header, the always-shown scroll bar and 4 pixels of
    // slack, plus every visible column. For example, frame 1, header 20 and scroll bar 16 give
    // 2+20+16+4 = 42 before the columns are added.
    int breite = 2 * DBGridDisziplin->frameWidth() + DBGridDisziplin->verticalHeader()->sizeHint().width()
                 + DBGridDisziplin->verticalScrollBar()->sizeHint().width() + 4;
    for (int c = 0; c < IBQDisziplin->columnCount(); ++c)
        if (!DBGridDisziplin->isColumnHidden(c))
            breite += DBGridDisziplin->columnWidth(c);
    // The width is capped at the screen's available width minus 60. When no screen is known, no
    // cap applies.
    if (const QScreen *s = screen())
        breite = qMin(breite, s->availableGeometry().width() - 60);
    DBGridDisziplin->setMinimumWidth(breite);

    // An unknown or empty key falls back to row 0. An empty list leaves nothing selected.
    int zeile = disziId.isEmpty() ? -1 : IBQDisziplin->finde(QStringLiteral("DISZI_ID"), disziId);
    if (zeile < 0 && IBQDisziplin->rowCount() > 0)
        zeile = 0;
    if (zeile >= 0) {
        // The current cell goes on the name column, so it lies in a shown column.
        DBGridDisziplin->setCurrentIndex(IBQDisziplin->index(zeile, IBQDisziplin->spalte(QStringLiteral("TEXT"))));
        DBGridDisziplin->selectRow(zeile);
    }
}

// Reads from the grid's current row, not from the selection. Both "no current row" and a NULL
// database value give an empty string.
QString TFormDisziplinen::Wert(const QString &spalte) const
{
    const QModelIndex cur = DBGridDisziplin->currentIndex();
    if (!cur.isValid())
        return {};
    const QVariant v = IBQDisziplin->wert(cur.row(), spalte);
    return v.isNull() ? QString() : v.toString();
}

QString TFormDisziplinen::AktuelleDiszi() const
{
    return Wert(QStringLiteral("DISZI_ID"));
}

void TFormDisziplinen::DisziplinEinfuegenClick()
{
    // The dialog lives on the stack and is destroyed when the method returns, after its key has
    // been read.
    TFormDisziplin f(this);
    // The gender list must be loaded before SetzeGeschlecht, which can only find keys already in
    // the combo box.
    f.OeffneGeschlecht();
    f.setWindowTitle(QStringLiteral("Disziplin Einfügen"));
    f.Neu = true;
    // The new discipline starts with the gender of the current row, or with none when the list is
    // empty.
    f.SetzeGeschlecht(Wert(QStringLiteral("GESCHLECHT")));
    f.Diszi.clear();
    // On cancel nothing is reloaded and the current row stays.
    if (f.ShowModal() == mrOk)
        OeffneListe(f.Diszi);
}

void TFormDisziplinen::DisziplinAendernClick()
{
    TFormDisziplin f(this);
    f.setWindowTitle(QStringLiteral("Disziplin Ändern"));
    // Loaded before SetzeGeschlecht further down, for the same reason as on insert.
    f.OeffneGeschlecht();
    f.Neu = false;
    f.EDisziplin->setText(Wert(QStringLiteral("TEXT")));
    f.ENenngeld->setText(Wert(QStringLiteral("NENNGELD")));
    f.EHoechstUebzahl->setText(Wert(QStringLiteral("UEBZAHL")));
    f.EUebzif->setText(Wert(QStringLiteral("UEBZIFFER")));
    f.EAlter->setText(Wert(QStringLiteral("LEBENSJAHRE")));
    f.EAnzahl->setText(Wert(QStringLiteral("SPORTLERZAHL")));
    f.EKuerzel->setText(Wert(QStringLiteral("TEXT_KURZ")));
    f.SetzeGeschlecht(Wert(QStringLiteral("GESCHLECHT")));
    // Diszi carries the key of the row to update. After a successful save, Schreiben replaces it
    // with the key the save returns.
    f.Diszi = Wert(QStringLiteral("DISZI_ID"));
    if (f.ShowModal() == mrOk)
        OeffneListe(f.Diszi);
}

void TFormDisziplinen::DisziplinLoeschenClick()
{
    // The name and key are taken from the current row before the confirmation dialog opens.
    const QString name = Wert(QStringLiteral("TEXT"));
    const QString diszi = AktuelleDiszi();
    if (!TFormLoeschAbfrage::Frage(this, name, QStringLiteral("Wollen Sie die ausgewählte Disziplin wirklich löschen ?")))
        return;

    QSqlDatabase db = DMVarnoIB->IBDBVarno();
    // Loads the starters that use this discipline. Any row found blocks the delete below.
    if (const DbFehler e = Disziplindaten::OeffneStarterMitDisziplin(IBQDisziinStarter, db, diszi); e.vorhanden()) {
        TFormFehler::Zeige(this, QStringLiteral("Datenbank - Meldung"), e.text());
        return;
    }
    if (IBQDisziinStarter->rowCount() > 0) {
        TFormFehler::Zeige(this, QStringLiteral("Disziplin Löschen   ---   Meldung"),
                           QStringLiteral("Disziplin ist mindestens einem Starter zugeordnet!"));
        return;
    }
    if (name.isEmpty() && diszi.isEmpty()) {
        // No row to delete: the message dialog with its own caption and text.
        TFormFehler f(this);
        f.ShowModal();
        return;
    }
    if (const DbErgebnis<int> r = Disziplindaten::Loesche(db, diszi); !r) {
        TFormFehler::Zeige(this, QStringLiteral("Datenbank - Meldung"), r.fehler().text());
        return;
    }
    // Reloads without a key, so the first row becomes current.
    OeffneListe();
}
