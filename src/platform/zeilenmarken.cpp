/*
 * Keeps the marked rows of an item view as a set of row numbers and mirrors them into the view's
 * selection model in both directions. Marks set in code go through setze, setzeGenau or alle,
 * which update the set and the run count. geaendert then pushes them to the view at once or, with
 * many runs, through a queued zeigen. User selections arrive through selectionChanged in
 * ausAuswahl, and model row changes rebuild the set from the selection in neuAusAuswahl. m_zeigt
 * covers the stretch in which zeigen itself changes the selection, so those changes are not read
 * back.
 */
#include "zeilenmarken.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QItemSelectionModel>
#include <QPointer>
#include <QTimer>
#include <algorithm>

namespace {

// Up to this many runs the view is told at once; its cost grows with the
// square of the runs.
constexpr int kSofortLaeufe = 64;

// Whoever changes the selection sees the marks made in code first.
class MarkenAuswahl : public QItemSelectionModel
{
public:
    MarkenAuswahl(QAbstractItemModel *model, QObject *parent)
        : QItemSelectionModel(model, parent)
    {
    }
    // A QPointer, so select keeps working without calling zeigen once the ZeilenMarken is gone.
    QPointer<ZeilenMarken> marken;
    using QItemSelectionModel::select;
    // Pending marks are applied before any other change to the selection. When zeigen itself calls
    // select, the nested zeigen returns at once because m_sichtAlt was already cleared.
    void select(const QItemSelection &selection, QItemSelectionModel::SelectionFlags command) override
    {
        if (marken)
            marken->zeigen();
        QItemSelectionModel::select(selection, command);
    }
};

} // namespace

ZeilenMarken::ZeilenMarken(QAbstractItemView *view)
    : QObject(view)
    , m_view(view)
{
    QAbstractItemModel *m = view->model();
    QItemSelectionModel *alt = view->selectionModel();
    auto *sm = new MarkenAuswahl(m, view);
    view->setSelectionModel(sm);
    // The old model's current index and selection are copied over before marken and the
    // selectionChanged connection are set. The copy therefore neither triggers zeigen nor reaches
    // ausAuswahl, and neuAusAuswahl at the end reads it into the set.
    if (alt && alt != sm) {
        sm->setCurrentIndex(alt->currentIndex(), QItemSelectionModel::NoUpdate);
        sm->select(alt->selection(), QItemSelectionModel::Select);
        alt->deleteLater();
    }
    // Set only after the copy above, so that copying did not call zeigen.
    sm->marken = this;
    connect(sm, &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection &s, const QItemSelection &d) { ausAuswahl(s, d); });
    if (m) {
        // The selection model forgets or moves its ranges when the rows change.
        const auto neu = [this] { neuAusAuswahl(); };
        connect(m, &QAbstractItemModel::modelReset, this, neu);
        connect(m, &QAbstractItemModel::layoutChanged, this, neu);
        connect(m, &QAbstractItemModel::rowsRemoved, this, neu);
        connect(m, &QAbstractItemModel::rowsInserted, this, neu);
        connect(m, &QAbstractItemModel::rowsMoved, this, neu);
        // What is still to be shown goes to the view before its rows change.
        const auto zeige = [this] { zeigen(); };
        connect(m, &QAbstractItemModel::rowsAboutToBeRemoved, this, zeige);
        connect(m, &QAbstractItemModel::rowsAboutToBeInserted, this, zeige);
        connect(m, &QAbstractItemModel::rowsAboutToBeMoved, this, zeige);
        connect(m, &QAbstractItemModel::layoutAboutToBeChanged, this, zeige);
    }
    // The set starts as the rows the view already shows as fully selected.
    neuAusAuswahl();
    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);
}

void ZeilenMarken::fuege(int row)
{
    if (m_zeilen.contains(row))
        return;
    // Each new row adds one run, minus one for every marked neighbour it joins. For example, marks
    // 3 and 5 form two runs; adding 4 changes the count by 1-1-1 = -1, leaving one run.
    m_laeufe += 1 - int(m_zeilen.contains(row - 1)) - int(m_zeilen.contains(row + 1));
    m_zeilen.insert(row);
}

void ZeilenMarken::nimm(int row)
{
    if (!m_zeilen.remove(row))
        return;
    // The reverse of fuege, with the neighbours tested after removal. Taking 4 from 3, 4, 5
    // subtracts 1-1-1 = -1, so one run becomes two.
    m_laeufe -= 1 - int(m_zeilen.contains(row - 1)) - int(m_zeilen.contains(row + 1));
}

void ZeilenMarken::zaehleLaeufe()
{
    // Counts the rows whose predecessor is unmarked, each being the start of a run; marks 1, 2 and
    // 5 give two runs.
    m_laeufe = 0;
    for (int r : m_zeilen)
        if (!m_zeilen.contains(r - 1))
            ++m_laeufe;
}

void ZeilenMarken::ausAuswahl(const QItemSelection &markiert, const QItemSelection &aufgehoben)
{
    // Our own showing changes nothing.
    if (m_zeigt)
        return;
    const int spalten = m_view->model() ? m_view->model()->columnCount() : 0;
    // A row half taken off is no longer marked, as the selection sees it.
    for (const QItemSelectionRange &r : aufgehoben)
        for (int z = r.top(); z <= r.bottom(); ++z)
            nimm(z);
    QItemSelectionModel *sm = m_view->selectionModel();
    for (const QItemSelectionRange &r : markiert) {
        // A range spanning every column marks its rows directly. A narrower range counts only for
        // rows the selection model reports as fully selected, for example when a row's columns
        // were selected in separate steps.
        const bool ganz = r.left() == 0 && r.right() == spalten - 1;
        for (int z = r.top(); z <= r.bottom(); ++z)
            if (ganz || sm->isRowSelected(z, QModelIndex()))
                fuege(z);
    }
}

void ZeilenMarken::neuAusAuswahl()
{
    // The rows changed: what the view holds is what counts.
    m_zeilen.clear();
    m_laeufe = 0;
    m_sichtAlt = false;
    QItemSelectionModel *sm = m_view->selectionModel();
    if (!sm || !m_view->model())
        return;
    const int spalten = m_view->model()->columnCount();
    for (const QItemSelectionRange &r : sm->selection()) {
        const bool ganz = r.left() == 0 && r.right() == spalten - 1;
        for (int z = r.top(); z <= r.bottom(); ++z)
            if (ganz || sm->isRowSelected(z, QModelIndex()))
                m_zeilen.insert(z);
    }
    zaehleLaeufe();
}

void ZeilenMarken::setze(int row, bool markiert)
{
    // Rows outside the model are ignored, and a call that changes nothing returns without touching
    // the view.
    if (!m_view->model() || row < 0 || row >= m_view->model()->rowCount())
        return;
    if (markiert == m_zeilen.contains(row))
        return;
    if (markiert)
        fuege(row);
    else
        nimm(row);
    geaendert();
}

void ZeilenMarken::setzeGenau(const QList<int> &rows)
{
    // Duplicates in rows collapse in the set, and rows outside the model are dropped; the runs are
    // then counted from scratch.
    m_zeilen.clear();
    const int n = m_view->model() ? m_view->model()->rowCount() : 0;
    for (int r : rows)
        if (r >= 0 && r < n)
            m_zeilen.insert(r);
    zaehleLaeufe();
    geaendert();
}

void ZeilenMarken::alle(bool markiert)
{
    m_zeilen.clear();
    m_laeufe = 0;
    const int n = m_view->model() ? m_view->model()->rowCount() : 0;
    if (markiert && n > 0) {
        m_zeilen.reserve(n);
        for (int r = 0; r < n; ++r)
            m_zeilen.insert(r);
        // Rows 0 to n-1 form exactly one run.
        m_laeufe = 1;
    }
    geaendert();
}

QList<int> ZeilenMarken::zeilen() const
{
    QList<int> z(m_zeilen.cbegin(), m_zeilen.cend());
    std::sort(z.begin(), z.end());
    return z;
}

void ZeilenMarken::geaendert()
{
    m_sichtAlt = true;
    // Up to 64 runs the selection is updated at once. Above that, only one zeigen is queued until
    // the event loop runs it, because m_geplant keeps further changes from queuing more.
    if (m_laeufe <= kSofortLaeufe) {
        zeigen();
        return;
    }
    if (m_geplant)
        return;
    m_geplant = true;
    QTimer::singleShot(0, this, [this] {
        m_geplant = false;
        zeigen();
    });
}

void ZeilenMarken::zeigen()
{
    // Returns when nothing is pending, or when called from inside its own selection change.
    if (!m_sichtAlt || m_zeigt)
        return;
    // Cleared before the selection model is touched, so the zeigen call made by
    // MarkenAuswahl::select finds nothing pending.
    m_sichtAlt = false;
    QItemSelectionModel *sm = m_view->selectionModel();
    QAbstractItemModel *m = m_view->model();
    if (!sm || !m)
        return;
    const int spalten = m->columnCount();
    QItemSelection auswahl;
    if (spalten > 0) {
        const QList<int> z = zeilen();
        // The sorted rows are cut into runs, one range per run spanning every column: rows 2, 3, 4
        // and 7 become ranges 2 to 4 and 7 to 7.
        for (qsizetype i = 0; i < z.size();) {
            qsizetype j = i + 1;
            while (j < z.size() && z[j] == z[j - 1] + 1)
                ++j;
            auswahl.append(QItemSelectionRange(m->index(z[i], 0), m->index(z[j - 1], spalten - 1)));
            i = j;
        }
    }
    // Cleared first and then set, so that each step compares with an empty
    // selection; the last step settles the ranges, so that the view's next
    // extending click does not replace them.
    m_zeigt = true;
    sm->clearSelection();
    if (!auswahl.isEmpty()) {
        sm->select(auswahl, QItemSelectionModel::Select);
        sm->select(QItemSelection(), QItemSelectionModel::Select);
    }
    m_zeigt = false;
}

bool ZeilenMarken::eventFilter(QObject *watched, QEvent *event)
{
    // Pending marks reach the selection before the view paints or handles a press or key. The
    // event is passed on, since the base class result is returned.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::Paint:
        zeigen();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
