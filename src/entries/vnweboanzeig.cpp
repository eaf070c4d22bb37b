/*
 * Shows the exercises of one staged scoring sheet in a read-only table with single-row selection,
 * and their summed points below it. The constructor only builds the grid over a proxy of the list.
 * FormActivate does the work on each activation: it loads the list for Lesung and Wertungsbogen,
 * shows only four columns in a fixed order and width, widens the window to fit them and totals
 * PKT. Lesung, Wertungsbogen and WeboName must therefore be set before the dialog is activated.
 */
#include "vnweboanzeig.h"

#include "meldungsdaten.h"

#include "core/varnodatmodib.h"
#include "core/vnformteile.h"
#include "platform/dbbind.h"
#include "platform/modalresult.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QScreen>
#include <QShowEvent>
#include <QIdentityProxyModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// The list as the grid shows it: the points centred in their column.
class Ansicht : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    // The source column to centre. At -1 it matches no column, so nothing is centred until
    // FormActivate sets it.
    int zentriert = -1;
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Only the alignment of that one column is changed; every other role and column passes
        // straight through from the list.
        if (role == Qt::TextAlignmentRole && index.column() == zentriert)
            return int(Qt::AlignCenter);
        return QIdentityProxyModel::data(index, role);
    }
};
} // namespace

TFormWeboAnzeig::TFormWeboAnzeig(QWidget *owner)
    : VarnoFormular(owner)
    , IBQWeboAnzeig(new VarnoListe(this))
{
    setObjectName(QStringLiteral("FormWeboAnzeig"));
    setWindowTitle(QStringLiteral("FormWeboAnzeig"));

    DBGridWeboAnzeig = new QTableView(this);
    DBGridWeboAnzeig->setObjectName(QStringLiteral("DBGridWeboAnzeig"));
    DBGridWeboAnzeig->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridWeboAnzeig->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridWeboAnzeig->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridWeboAnzeig->verticalHeader()->setVisible(false);
    // An identity proxy keeps the list's column numbers, so the numbers from IBQWeboAnzeig->spalte
    // can be used on the grid directly.
    auto *ansicht = new Ansicht(this);
    ansicht->setSourceModel(IBQWeboAnzeig);
    DBGridWeboAnzeig->setModel(ansicht);

    LAufgestellt = new QLabel(this);
    LAufgestellt->setObjectName(QStringLiteral("LAufgestellt"));
    QHBoxLayout *k =
        Knoepfe::Zeile(this, {Knoepfe::Ok(BitBtnOK, Knoepfe::Schliesst(this, mrOk)), HilfeKnopf(BitBtnHilfe)});
    // The stretch factor 1 lets the label take the free width, which pushes the buttons to the
    // right.
    k->insertWidget(0, LAufgestellt, 1);
    auto *h = new QVBoxLayout(this);
    h->addWidget(DBGridWeboAnzeig, 1);
    h->addLayout(k);
    resize(620, 480);
}

void TFormWeboAnzeig::FormActivate()
{
    setWindowTitle(QStringLiteral("Wertungsbogen ---   ") + WeboName);
    Meldungsdaten::OeffneWeboUebungen(IBQWeboAnzeig, DMVarnoIB->IBDBVarno(), Lesung, DbBind::key(Wertungsbogen));
    // Position, number, text and points, in this order, side by side
    // without scrolling.
    struct Spalte
    {
        const char *feld;
        QString titel;
        int breite;
    };
    // Widths are in pixels, and the text column is 4 narrower above 96 logical dpi: 30+60+406+50 =
    // 546 at 96 dpi, 542 above.
    const Spalte spalten[] = {{"REIHENFOLGE", QStringLiteral(" "), 30},
                              {"NR", QStringLiteral("Nr"), 60},
                              {"DEUTSCH", QStringLiteral("Übungstext"), logicalDpiX() > 96 ? 402 : 406},
                              {"PKT", QStringLiteral("Pkt"), 50}};
    // Every column is hidden first, so only the four found below show.
    for (int c = 0; c < IBQWeboAnzeig->columnCount(); ++c)
        DBGridWeboAnzeig->setColumnHidden(c, true);
    int breite = 0;
    for (int i = 0; i < int(std::size(spalten)); ++i) {
        const int c = IBQWeboAnzeig->spalte(QString::fromLatin1(spalten[i].feld));
        // A field the query does not return is skipped and adds nothing to the width.
        if (c < 0)
            continue;
        DBGridWeboAnzeig->setColumnHidden(c, false);
        IBQWeboAnzeig->setHeaderData(c, Qt::Horizontal, spalten[i].titel);
        // Moving each found column to position i puts them in the table's order, because a move to
        // i leaves positions 0 to i-1 untouched.
        DBGridWeboAnzeig->horizontalHeader()->moveSection(DBGridWeboAnzeig->horizontalHeader()->visualIndex(c), i);
        DBGridWeboAnzeig->setColumnWidth(c, spalten[i].breite);
        breite += spalten[i].breite;
    }
    // The grid's model is the Ansicht set in the constructor, so the cast holds; without a PKT
    // column this gives -1 and nothing is centred.
    static_cast<Ansicht *>(DBGridWeboAnzeig->model())->zentriert = IBQWeboAnzeig->spalte(QStringLiteral("PKT"));
    // Room for all four columns and the scroll bar.
    const int rand = width() - DBGridWeboAnzeig->width() + 2 * DBGridWeboAnzeig->frameWidth()
                     + DBGridWeboAnzeig->verticalScrollBar()->sizeHint().width() + 2;
    // rand is the window's width beyond the grid, plus its frames, a scroll bar and 2 pixels. With
    // 546 pixels of columns the window grows to at least 546 + rand; it is never shrunk.
    if (width() < breite + rand)
        resize(breite + rand, height());

    // Reset on each activation, so totals do not carry over from an earlier opening.
    Aufgestellte = 0;
    for (int r = 0; r < IBQWeboAnzeig->rowCount(); ++r) {
        double p = 0;
        // A row whose PKT text does not parse adds nothing to the total.
        if (DbBind::parsePoints(IBQWeboAnzeig->wert(r, QStringLiteral("PKT")).toString().trimmed(), &p))
            Aufgestellte += p;
    }
    if (IBQWeboAnzeig->rowCount() > 0)
        DBGridWeboAnzeig->selectRow(0);
    // Two decimals with a decimal comma, so a total of 12.5 shows as "12,50".
    LAufgestellt->setText(QStringLiteral("Aufgestellte Punktzahl: ")
                          + QString::number(Aufgestellte, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')));
    DBGridWeboAnzeig->setFocus();
}
