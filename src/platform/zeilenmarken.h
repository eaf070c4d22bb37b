#pragma once
#include <QList>
#include <QObject>
#include <QSet>

class QAbstractItemView;
class QItemSelection;

// The marks of a list that marks whole rows, held as a set of row numbers.
// Marking, testing and reading them costs by the number of marks, not by the
// length of the list: the view's selection model compares all its ranges
// with each other on every change, so it is told about marks made in code
// at once only while they form few runs of rows, and otherwise once per batch
// (before the view paints or takes a mouse or key press, before anything
// else changes its selection, and when control returns to the event loop).
// What the user marks in the view comes back as the selection's changes.
class ZeilenMarken : public QObject
{
    Q_OBJECT
public:
    // The view has its model already and keeps it; it gets a selection model
    // of ours.
    explicit ZeilenMarken(QAbstractItemView *view);

    bool istMarkiert(int row) const { return m_zeilen.contains(row); }
    void setze(int row, bool markiert);
    // Exactly these rows marked.
    void setzeGenau(const QList<int> &rows);
    // Every row of the list, or none.
    void alle(bool markiert);
    // The marked rows in list order.
    QList<int> zeilen() const;
    int anzahl() const { return int(m_zeilen.size()); }

    // The view's selection shows the marks now.
    void zeigen();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ausAuswahl(const QItemSelection &markiert, const QItemSelection &aufgehoben);
    void neuAusAuswahl();
    void geaendert();
    void fuege(int row);
    void nimm(int row);
    void zaehleLaeufe();

    QAbstractItemView *m_view;
    QSet<int> m_zeilen;
    int m_laeufe = 0;        // runs of consecutive marked rows
    bool m_sichtAlt = false; // the view's selection lags behind m_zeilen
    bool m_zeigt = false;    // the selection changes because we told it to
    bool m_geplant = false;  // zeigen() is queued
};
