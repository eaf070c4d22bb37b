/*
 * A dialog that lists the exercises of one score record (Wertung) and can copy the exercises of
 * the score sheet (Webo) into it. Each activation runs OeffneListe, which fills IBQAbwertungen and
 * shows only four of its columns, in a fixed order. The context menu's takeover reads the sheet's
 * exercises into IBQUebungen, writes them into the record through Disziplindaten and then reopens
 * the list. The edit entry opens the deduction window, titled with the current row. The caller
 * sets Wertung and Webo before activation; an empty Wertung disables the takeover.
 */
#include "vnabwertungen.h"

#include "platform/dberror.h"
#include "core/varnodatmodib.h"
#include "core/vnfehler.h"
#include "core/vnformteile.h"
#include "core/vnscrolldbgrid2.h"
#include "platform/dbbind.h"
#include "disziplindaten.h"
#include "vnabwertungenbearbeiten.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

TFormAbwertungen::TFormAbwertungen(QWidget *owner)
    : VarnoFormular(owner)
    , IBQAbwertungen(new VarnoListe(this))
    , IBQUebungen(new VarnoListe(this))
{
    setObjectName(QStringLiteral("FormAbwertungen"));
    setWindowTitle(QStringLiteral("Abwertungen"));

    DBGridAbwertungen = new TScrollDBGrid(this);
    DBGridAbwertungen->setObjectName(QStringLiteral("DBGridAbwertungen"));
    DBGridAbwertungen->setAlwaysShowVScroll(true);
    DBGridAbwertungen->setModel(IBQAbwertungen);

    QHBoxLayout *knoepfe = Knoepfe::Zeile(
        this, {Knoepfe::Ok(BitBtnOK, Knoepfe::Schliesst(this, mrOk)), Knoepfe::Raum(), HilfeKnopf(BitBtnHilfe)});

    PMAbwertungen = new QMenu(this);
    PMAbwertungen->setObjectName(QStringLiteral("PMAbwertungen"));
    WertungsbogenUebernehmen = PMAbwertungen->addAction(QStringLiteral("Wertungsbogen Übernehmen"));
    WertungsbogenUebernehmen->setObjectName(QStringLiteral("WertungsbogenUebernehmen"));
    PMAbwertungen->addSeparator();
    AbwertungenBearbeiten = PMAbwertungen->addAction(QStringLiteral("Abwertungen Bearbeiten"));
    AbwertungenBearbeiten->setObjectName(QStringLiteral("AbwertungenBearbeiten"));
    // The menu belongs to the whole form, the grid included.
    setContextMenuPolicy(Qt::CustomContextMenu);
    // Both the form and the grid need the custom policy. The grid reports positions relative to
    // its viewport, so its handler maps from there and the form's handler maps from the form.
    DBGridAbwertungen->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PMAbwertungen->popup(mapToGlobal(p)); });
    connect(DBGridAbwertungen, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PMAbwertungen->popup(DBGridAbwertungen->viewport()->mapToGlobal(p)); });

    auto *haupt = new QVBoxLayout(this);
    haupt->addWidget(DBGridAbwertungen);
    haupt->addLayout(knoepfe);
    resize(760, 460);

    connect(WertungsbogenUebernehmen, &QAction::triggered, this, &TFormAbwertungen::WertungsbogenUebernehmenClick);
    connect(AbwertungenBearbeiten, &QAction::triggered, this, &TFormAbwertungen::AbwertungenBearbeitenClick);
}

void TFormAbwertungen::FormActivate()
{
    // The list is read anew on each activation, so a takeover or a change made elsewhere shows up.
    OeffneListe();
}

void TFormAbwertungen::OeffneListe()
{
    // Only exercises whose catalogue row exists are listed.
    if (const DbFehler e = Disziplindaten::OeffneAbwertungen(IBQAbwertungen, DMVarnoIB->IBDBVarno(), Wertung);
        e.vorhanden())
        TFormFehler::Zeige(this, QStringLiteral("Datenbank - Meldung"), e.text());

    // The deductions are read but not shown.
    QHeaderView *kopf = DBGridAbwertungen->horizontalHeader();
    // Every column is hidden first; only the columns in Spalten that the result holds are shown
    // again, so no other result column ever appears.
    for (int c = 0; c < IBQAbwertungen->columnCount(); ++c)
        DBGridAbwertungen->setColumnHidden(c, true);
    // REIHENFOLGE gets an empty header. The titles are read as UTF-8.
    static const struct { const char *spalte; const char *titel; } Spalten[] = {
        {"REIHENFOLGE", ""}, {"NR", "Nr"}, {"DEUTSCH", "Text"}, {"PUNKTE", "Pkte"}};
    int position = 0;
    for (const auto &s : Spalten) {
        const int c = IBQAbwertungen->spalte(QString::fromLatin1(s.spalte));
        if (c < 0)
            continue;
        IBQAbwertungen->setHeaderData(c, Qt::Horizontal, QString::fromUtf8(s.titel));
        DBGridAbwertungen->setColumnHidden(c, false);
        // Each column that is found goes to the next visual slot, so the columns appear in the
        // order of Spalten. A missing column leaves no gap, because position counts only the
        // columns found: if NR were missing, DEUTSCH would take slot 1.
        kopf->moveSection(kopf->visualIndex(c), position++);
    }
    // Fixed widths go to the position and text columns; NR and PUNKTE keep their default widths.
    DBGridAbwertungen->setColumnWidth(IBQAbwertungen->spalte(QStringLiteral("REIHENFOLGE")), 40);
    DBGridAbwertungen->setColumnWidth(IBQAbwertungen->spalte(QStringLiteral("DEUTSCH")), 420);
    // On a non-empty list the first row becomes current and selected, so the edit command starts
    // on a row.
    if (IBQAbwertungen->rowCount() > 0) {
        DBGridAbwertungen->setCurrentIndex(IBQAbwertungen->index(0, IBQAbwertungen->spalte(QStringLiteral("NR"))));
        DBGridAbwertungen->selectRow(0);
    }
    // Exercise rows need a stored score record to belong to.
    WertungsbogenUebernehmen->setEnabled(!Wertung.isEmpty());
}

void TFormAbwertungen::WertungsbogenUebernehmenClick()
{
    // Without a record there is nothing to take the exercises into.
    if (Wertung.isEmpty())
        return;
    QSqlDatabase db = DMVarnoIB->IBDBVarno();
    // Both steps report through the same message box and stop at the first error.
    const auto dbFehler = [this](const QString &text) {
        TFormFehler::Zeige(this, QStringLiteral("Datenbank - Meldung"), text);
    };
    // The sheet's exercises are read into IBQUebungen, and the takeover then reads its rows from
    // that list.
    if (const DbFehler e = Disziplindaten::OeffneBogenUebungen(IBQUebungen, db, Webo); e.vorhanden()) {
        dbFehler(e.text());
        return;
    }
    // The whole takeover or nothing. Rows already in the record stay, so a
    // second takeover adds the exercises again.
    if (const DbFehler e = Disziplindaten::UebungenUebernehmen(db, Wertung, *IBQUebungen); e.vorhanden()) {
        dbFehler(e.text());
        return;
    }
    // The list is read again so the new rows appear. This is not reached on an error, so the list
    // stays as it was.
    OeffneListe();
}

void TFormAbwertungen::AbwertungenBearbeitenClick()
{
    const QModelIndex cur = DBGridAbwertungen->currentIndex();
    const int zeile = cur.isValid() ? cur.row() : -1;
    // The window is a local modal dialog; nothing is read back from it after it closes.
    TFormAbwertungenBearbeiten f(this);
    // The title joins the number and the German text of the current row.
    f.setWindowTitle(QStringLiteral("Abwertungen Bearbeiten   ---  ") + IBQAbwertungen->wert(zeile, QStringLiteral("NR")).toString()
                     + QStringLiteral("-") + IBQAbwertungen->wert(zeile, QStringLiteral("DEUTSCH")).toString());
    f.ShowModal();
}
