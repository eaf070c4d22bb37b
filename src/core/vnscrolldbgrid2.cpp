/*
 * The read-only list grid: one row selected at a time, fixed 20-pixel rows with no row header, and
 * a delegate that shows dates as dd.MM.yyyy. setSpalten stores a column list and wendeSpaltenAn
 * applies it whenever the list, the model or a model reset changes things, matching model fields
 * by name and hiding, titling, sizing and reordering columns. The original field names live in
 * header role UserRole + 1, because the display header is overwritten with the title. LoeseModelle
 * empties the models of a window's grids and detaches them before those models are destroyed.
 */
#include "vnscrolldbgrid2.h"

#include <QAccessible>

#include <QDate>
#include <QDateTime>
#include <QHeaderView>
#include <QStyledItemDelegate>

namespace {
// Dates in the program's format, the column's alignment.
class SpaltenDelegate : public QStyledItemDelegate
{
public:
    SpaltenDelegate(Qt::Alignment a, bool nurDatum, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_ausrichtung(a)
        , m_nurDatum(nurDatum)
    {
    }
    // A QDate or a QDateTime column with nurDatum shows only the date, and any other QDateTime
    // also shows the time to the second. Every other type uses the base class's locale formatting.
    QString displayText(const QVariant &value, const QLocale &locale) const override
    {
        if (value.typeId() == QMetaType::QDate)
            return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
        if (value.typeId() == QMetaType::QDateTime && m_nurDatum)
            return value.toDateTime().date().toString(QStringLiteral("dd.MM.yyyy"));
        if (value.typeId() == QMetaType::QDateTime)
            return value.toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
        return QStyledItemDelegate::displayText(value, locale);
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base class runs first so that the fixed alignment below replaces any alignment it
        // took from the model.
        QStyledItemDelegate::initStyleOption(option, index);
        option->displayAlignment = m_ausrichtung;
    }

private:
    Qt::Alignment m_ausrichtung;
    bool m_nurDatum;
};
}

TScrollDBGrid::TScrollDBGrid(QWidget *parent)
    : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->setDefaultSectionSize(20);
    verticalHeader()->setVisible(false);
    // Columns without their own entry in m_spalten keep this left-aligned delegate, which shows
    // full time stamps.
    setItemDelegate(new SpaltenDelegate(Qt::AlignLeft | Qt::AlignVCenter, false, this));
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

void TScrollDBGrid::setModel(QAbstractItemModel *m)
{
    // Every connection from the old model to this grid is dropped, so a reset of a model that is
    // no longer shown cannot rearrange this grid's columns.
    if (model())
        disconnect(model(), nullptr, this, nullptr);
    QTableView::setModel(m);
    if (m) {
        connect(m, &QAbstractItemModel::modelReset, this, &TScrollDBGrid::wendeSpaltenAn);
    }
    // Called even for a null model; it then returns at once.
    wendeSpaltenAn();
}

void TScrollDBGrid::setSpalten(const QList<Spalte> &spalten)
{
    m_spalten = spalten;
    wendeSpaltenAn();
}

void TScrollDBGrid::wendeSpaltenAn()
{
    // Without a column list the grid shows the model's columns untouched.
    if (!model() || m_spalten.isEmpty())
        return;
    QAbstractItemModel *m = model();
    const int n = m->columnCount();
    // Field names first (the header text turns into the title below).
    QStringList felder;
    for (int c = 0; c < n; ++c) {
        // The first pass copies the display header into UserRole + 1. If the model does not keep
        // that role, a later pass reads the title written below and matches titles instead of
        // field names.
        QVariant f = m->headerData(c, Qt::Horizontal, Qt::UserRole + 1);
        if (!f.isValid()) {
            f = m->headerData(c, Qt::Horizontal, Qt::DisplayRole);
            m->setHeaderData(c, Qt::Horizontal, f, Qt::UserRole + 1);
        }
        felder << f.toString();
    }
    QHeaderView *h = horizontalHeader();
    for (int c = 0; c < n; ++c) {
        // All columns start hidden and lose their delegates, so only listed fields appear.
        setColumnHidden(c, true);
        setItemDelegateForColumn(c, nullptr);
    }
    int ziel = 0;
    for (const Spalte &s : m_spalten) {
        int c = -1;
        // There is no break, so when two fields have the same name ignoring case, the later column
        // wins.
        for (int i = 0; i < n; ++i)
            if (felder[i].compare(s.feld, Qt::CaseInsensitive) == 0)
                c = i;
        // A listed field that the model lacks is skipped without using up a position.
        if (c < 0)
            continue;
        setColumnHidden(c, false);
        m->setHeaderData(c, Qt::Horizontal, s.titel, Qt::DisplayRole);
        setColumnWidth(c, s.breite);
        setItemDelegateForColumn(c, new SpaltenDelegate(s.ausrichtung, s.nurDatum, this));
        // The section is moved to the next free visual position. For example, Spalten [B, A] over
        // model columns A, B, C put B at 0 and A at 1, and C stays hidden behind them.
        h->moveSection(h->visualIndex(c), ziel++);
    }
}

int TScrollDBGrid::zeile() const
{
    const QModelIndex cur = currentIndex();
    // Returns -1 both with no model and with no current cell.
    return (model() && cur.isValid()) ? cur.row() : -1;
}

QString TScrollDBGrid::currentText(int column) const
{
    const QModelIndex cur = currentIndex();
    if (!model() || !cur.isValid())
        return {};
    // An out-of-range column gives an invalid index, whose data converts to an empty string.
    return model()->index(cur.row(), column).data().toString();
}

bool TScrollDBGrid::locate(int column, const QString &text)
{
    if (!model())
        return false;
    for (int r = 0; r < model()->rowCount(); ++r) {
        // Exact, case-sensitive text comparison, and the first matching row wins.
        if (model()->index(r, column).data().toString() == text) {
            // The current column is kept, or column 0 when there is none.
            setCurrentIndex(model()->index(r, qMax(0, currentIndex().column())));
            selectRow(r);
            return true;
        }
    }
    return false;
}

void TScrollDBGrid::LoeseModelle(QWidget *fenster)
{
    const auto gitter = fenster->findChildren<TScrollDBGrid *>();
    for (TScrollDBGrid *g : gitter) {
        if (auto *m = qobject_cast<ListenModell *>(g->model()))
            m->loesen();
        // The cells a screen reader has seen go before the model, whether the
        // accessibility bridge is still listening or not.
        if (QAccessibleInterface *a = QAccessible::queryAccessibleInterface(g)) {
            if (QAccessibleTableInterface *t = a->tableInterface()) {
                // The accessible table gets a model-reset change directly, so the cells a screen
                // reader has seen are dropped before the model goes.
                QAccessibleTableModelChangeEvent ev(g, QAccessibleTableModelChangeEvent::ModelReset);
                t->modelChange(&ev);
            }
        }
        // Uses the override above, so the model's connections to the grid are also dropped.
        g->setModel(nullptr);
    }
}
