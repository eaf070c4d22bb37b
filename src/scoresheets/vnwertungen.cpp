/*
 * Shows the score records of one sheet (Wertungsbogen) in a grid. The user can insert, change or
 * delete a record, or open its deductions, through a context menu and shortcuts. FormActivate
 * calls OeffneListe, which reloads the rows, shows four columns in a fixed order, puts the cursor
 * on a chosen record and enables the commands. Each command takes the current START_ID from
 * AktuelleWertung and runs a modal dialog or the delete. Most commands then reopen the list so
 * that the grid shows the stored state.
 */
#include "vnwertungen.h"

#include "platform/dberror.h"
#include "core/varnodatmodib.h"
#include "core/vnfehler.h"
#include "core/vnformteile.h"
#include "core/vnloeschabfrage.h"
#include "core/vnscrolldbgrid2.h"
#include "platform/dbbind.h"
#include "platform/seams.h"
#include "disziplindaten.h"
#include "vnabwertungen.h"
#include "vnwertungeinfueg.h"

#include <QAction>
#include <QHBoxLayout>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {
// The record's time stamp is shown as its day.
class DatumDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // A null value shows as empty. A valid date-time shows only its day as dd.MM.yyyy, so the time
    // of day never appears. Every other value falls back to the default text.
    QString displayText(const QVariant &value, const QLocale &locale) const override
    {
        if (value.isNull())
            return {};
        if (value.canConvert<QDateTime>() && value.toDateTime().isValid())
            return value.toDateTime().date().toString(QStringLiteral("dd.MM.yyyy"));
        return QStyledItemDelegate::displayText(value, locale);
    }
};
}

TFormWertungen::TFormWertungen(QWidget *owner)
    : VarnoFormular(owner)
    , IBQWertungen(new VarnoListe(this))
{
    setObjectName(QStringLiteral("FormWertungen"));
    setWindowTitle(QStringLiteral("Wertungen   ---   "));

    DBGridWertungen = new TScrollDBGrid(this);
    DBGridWertungen->setObjectName(QStringLiteral("DBGridWertungen"));
    DBGridWertungen->setAlwaysShowVScroll(true);
    DBGridWertungen->setModel(IBQWertungen);
    DBGridWertungen->setContextMenuPolicy(Qt::CustomContextMenu);
    // The delegate serves every column, and values that are not date-times pass through unchanged.
    DBGridWertungen->setItemDelegate(new DatumDelegate(DBGridWertungen));

    QHBoxLayout *knoepfe = Knoepfe::Zeile(
        this, {Knoepfe::Ok(BitBtnOK, Knoepfe::Schliesst(this, mrOk)), Knoepfe::Raum(), HilfeKnopf(BitBtnHilfe)});

    PMWertungen = new QMenu(this);
    PMWertungen->setObjectName(QStringLiteral("PMWertungen"));
    // Each action goes into the menu and onto the form as well, so its shortcut works whenever
    // focus is inside the form, not only while the menu is open.
    const auto aktion = [this](const char *name, const QString &text, const QKeySequence &taste) {
        auto *a = new QAction(text, this);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(taste);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        PMWertungen->addAction(a);
        addAction(a);
        return a;
    };
    WertungEinfuegen = aktion("WertungEinfuegen", QStringLiteral("Wertung &Einfügen"), QKeySequence(Qt::Key_Insert));
    WertungAendern = aktion("WertungAendern", QStringLiteral("Wertung &Ändern"), QKeySequence(Qt::CTRL | Qt::Key_A));
    WertungLoeschen = aktion("WertungLoeschen", QStringLiteral("Wertung &Löschen"), QKeySequence(Qt::Key_Delete));
    PMWertungen->addSeparator();
    WertungBearbeiten = aktion("WertungBearbeiten", QStringLiteral("Wertung &Bearbeiten"), QKeySequence());
    // Nothing to act on before the list is open.
    for (QAction *a : {WertungEinfuegen, WertungAendern, WertungLoeschen, WertungBearbeiten})
        a->setEnabled(false);

    auto *haupt = new QVBoxLayout(this);
    haupt->addWidget(DBGridWertungen);
    haupt->addLayout(knoepfe);
    resize(760, 400);

    connect(WertungEinfuegen, &QAction::triggered, this, &TFormWertungen::WertungEinfuegenClick);
    connect(WertungAendern, &QAction::triggered, this, &TFormWertungen::WertungAendernClick);
    connect(WertungLoeschen, &QAction::triggered, this, &TFormWertungen::WertungLoeschenClick);
    connect(WertungBearbeiten, &QAction::triggered, this, &TFormWertungen::WertungBearbeitenClick);
    connect(DBGridWertungen, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PMWertungen->popup(DBGridWertungen->viewport()->mapToGlobal(p)); });
}

void TFormWertungen::FormActivate()
{
    OeffneListe();
    setWindowTitle(QStringLiteral("Wertungen   ---   ") + IBQWertungen->wert(0, QStringLiteral("WEBONAME")).toString());
}

void TFormWertungen::OeffneListe(const QString &startId)
{
    // Newest first; a sheet without records gives one row with only its name.
    if (const DbFehler f = Disziplindaten::OeffneWertungen(IBQWertungen, DMVarnoIB->IBDBVarno(), Wertungsbogen);
        f.vorhanden())
        TFormFehler::Zeige(this, QStringLiteral("Datenbank - Meldung"), f.text());

    QHeaderView *kopf = DBGridWertungen->horizontalHeader();
    // Every column is hidden first, and only those listed in Spalten are shown again. A listed
    // column missing from the result is skipped and takes no position.
    for (int c = 0; c < IBQWertungen->columnCount(); ++c)
        DBGridWertungen->setColumnHidden(c, true);
    static const struct { const char *spalte; const char *titel; } Spalten[] = {
        {"WETTBEWERBSNAME", "Wettbewerb"}, {"DATUM", "Datum"}, {"ORT", "ORT"}, {"VERANSTALTER", "Veranstalter"}};
    int position = 0;
    for (const auto &s : Spalten) {
        const int c = IBQWertungen->spalte(QString::fromLatin1(s.spalte));
        if (c < 0)
            continue;
        IBQWertungen->setHeaderData(c, Qt::Horizontal, QString::fromUtf8(s.titel));
        DBGridWertungen->setColumnHidden(c, false);
        // moveSection moves the found column's visual slot to the next position. The shown columns
        // therefore appear in Spalten's order: Wettbewerb, Datum, ORT, Veranstalter.
        kopf->moveSection(kopf->visualIndex(c), position++);
    }
    DBGridWertungen->setColumnWidth(IBQWertungen->spalte(QStringLiteral("WETTBEWERBSNAME")), 260);

    // Example: after a change, OeffneListe(wertung) finds that START_ID again and the cursor
    // returns to it. With no key, or a key no longer found, the cursor falls to row 0. An empty
    // list leaves no current row.
    int zeile = startId.isEmpty() ? -1 : IBQWertungen->finde(QStringLiteral("START_ID"), startId);
    if (zeile < 0 && IBQWertungen->rowCount() > 0)
        zeile = 0;
    if (zeile >= 0) {
        DBGridWertungen->setCurrentIndex(IBQWertungen->index(zeile, IBQWertungen->spalte(QStringLiteral("WETTBEWERBSNAME"))));
        DBGridWertungen->selectRow(zeile);
    }

    // Without a stored record (the one row of a sheet without records) there
    // is nothing to change, delete or take exercises over into; without a
    // sheet nothing can be inserted either.
    const bool mitWertung = !AktuelleWertung().isEmpty();
    WertungEinfuegen->setEnabled(IBQWertungen->rowCount() > 0);
    WertungAendern->setEnabled(mitWertung);
    WertungLoeschen->setEnabled(mitWertung);
    WertungBearbeiten->setEnabled(mitWertung);
}

QString TFormWertungen::Wert(const QString &spalte) const
{
    // An empty result means either that there is no current row or that the column is NULL, and
    // callers cannot tell the two apart.
    const QModelIndex cur = DBGridWertungen->currentIndex();
    if (!cur.isValid())
        return {};
    const QVariant v = IBQWertungen->wert(cur.row(), spalte);
    return v.isNull() ? QString() : v.toString();
}

QString TFormWertungen::AktuelleWertung() const
{
    const QModelIndex cur = DBGridWertungen->currentIndex();
    // Every command except insert uses this as its guard, so an empty result stops change, delete
    // and Bearbeiten before any dialog opens.
    return cur.isValid() ? DbBind::keyText(IBQWertungen->wert(cur.row(), QStringLiteral("START_ID"))) : QString();
}

void TFormWertungen::WertungEinfuegenClick()
{
    // The method is public and can be called directly, so it checks the action's enabled state
    // itself rather than relying on the disabled action.
    if (!WertungEinfuegen->isEnabled())
        return;
    TFormWertungEinfueg f(this);
    f.setWindowTitle(QStringLiteral("Wertung Einfügen"));
    f.Webo = Wertungsbogen;
    f.Art = QStringLiteral("Einfügen");
    f.EWettbewerb->clear();
    f.EOrt->clear();
    f.EVeranstalter->clear();
    // A new record starts with empty text fields and today's date, which comes from Seams.
    f.DTPWertungen->setDate(Seams::get().now().date());
    // The new record's key is not known here, so the reopened list puts the cursor on row 0.
    if (f.ShowModal() == mrOk)
        OeffneListe();
}

void TFormWertungen::WertungAendernClick()
{
    const QString wertung = AktuelleWertung();
    if (wertung.isEmpty())
        return;
    TFormWertungEinfueg f(this);
    f.setWindowTitle(QStringLiteral("Wertung Ändern"));
    f.Wertung = wertung;
    f.Webo = Wertungsbogen;
    f.Art = QStringLiteral("Ändern");
    f.EWettbewerb->setText(Wert(QStringLiteral("WETTBEWERBSNAME")));
    f.EOrt->setText(Wert(QStringLiteral("ORT")));
    f.EVeranstalter->setText(Wert(QStringLiteral("VERANSTALTER")));
    // The date is read from the raw column rather than through Wert, so the time stamp keeps its
    // type. A NULL date falls back to today.
    const QVariant datum = IBQWertungen->wert(DBGridWertungen->currentIndex().row(), QStringLiteral("DATUM"));
    f.DTPWertungen->setDate(datum.isNull() ? Seams::get().now().date() : datum.toDateTime().date());
    if (f.ShowModal() == mrOk)
        OeffneListe(wertung);
}

void TFormWertungen::WertungLoeschenClick()
{
    const QString wertung = AktuelleWertung();
    if (wertung.isEmpty())
        return;
    if (!TFormLoeschAbfrage::Frage(this, QStringLiteral("Wertungen"), QStringLiteral("Wollen Sie die Wertung wirklich löschen?")))
        return;
    // The exercise rows go with their record, in one piece.
    if (const DbFehler f = Disziplindaten::WertungLoeschen(DMVarnoIB->IBDBVarno(), wertung); f.vorhanden())
        TFormFehler::Zeige(this, QStringLiteral("Datenbank - Meldung"), f.text());
    // The list is reopened after a failed delete too, so the grid always shows what the database
    // holds.
    OeffneListe();
}

void TFormWertungen::WertungBearbeitenClick()
{
    const QString wertung = AktuelleWertung();
    if (wertung.isEmpty())
        return;
    TFormAbwertungen f(this);
    f.setWindowTitle(QStringLiteral("Abwertungen   ---   ") + Wert(QStringLiteral("WETTBEWERBSNAME")));
    f.Wertung = wertung;
    f.Webo = Wertungsbogen;
    // The modal result is ignored, and the record list is not reopened afterwards.
    f.ShowModal();
}
