#include "vnscrolldbgrid2.h"

#include <QHeaderView>

TScrollDBGrid::TScrollDBGrid(QWidget *parent)
    : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->setDefaultSectionSize(20);
    verticalHeader()->setVisible(false);
}

void TScrollDBGrid::setAlwaysShowVScroll(bool on)
{
    FAlwaysShowVScroll = on;
    // A switch that is off leaves the bar to the grid's own logic.
    setVerticalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
}

void TScrollDBGrid::setAlwaysShowHScroll(bool on)
{
    FAlwaysShowHScroll = on;
    setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
}

QString TScrollDBGrid::currentText(int column) const
{
    const QModelIndex cur = currentIndex();
    if (!model() || !cur.isValid())
        return {};
    return model()->index(cur.row(), column).data().toString();
}

bool TScrollDBGrid::locate(int column, const QString &text)
{
    if (!model())
        return false;
    for (int r = 0; r < model()->rowCount(); ++r) {
        if (model()->index(r, column).data().toString() == text) {
            setCurrentIndex(model()->index(r, qMax(0, currentIndex().column())));
            selectRow(r);
            return true;
        }
    }
    return false;
}
