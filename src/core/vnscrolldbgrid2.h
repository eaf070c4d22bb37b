#pragma once
#include <QList>
#include <QStandardItemModel>
#include <QTableView>

// The item list of a grid that the dialog fills itself. Before it dies it
// lets go of every index still held into it at once: a list that dies with an
// index held for each cell (a screen reader holds one per cell it has read)
// pays for each of them, with a long list for minutes.
class ListenModell : public QStandardItemModel
{
    Q_OBJECT
public:
    using QStandardItemModel::QStandardItemModel;
    void loesen()
    {
        beginResetModel();
        endResetModel();
    }
};

// The list grid: its scroll bars can be held visible so that a list never
// changes its usable width when it fills.
class TScrollDBGrid : public QTableView
{
    Q_OBJECT
    Q_PROPERTY(bool AlwaysShowVScroll READ AlwaysShowVScroll WRITE setAlwaysShowVScroll)
    Q_PROPERTY(bool AlwaysShowHScroll READ AlwaysShowHScroll WRITE setAlwaysShowHScroll)
public:
    explicit TScrollDBGrid(QWidget *parent = nullptr);

    bool AlwaysShowVScroll() const { return FAlwaysShowVScroll; }
    bool AlwaysShowHScroll() const { return FAlwaysShowHScroll; }
    void setAlwaysShowVScroll(bool on);
    void setAlwaysShowHScroll(bool on);

    // A shown column: field of the model (case-insensitive), title, width, alignment.
    struct Spalte
    {
        QString feld;
        QString titel;
        int breite = 64;
        Qt::Alignment ausrichtung = Qt::AlignLeft | Qt::AlignVCenter;
        // A date column kept as a time stamp (dialect 1): shown without its time.
        bool nurDatum = false;
    };
    // Shows only these columns, in this order; kept when the model is reset.
    void setSpalten(const QList<Spalte> &spalten);
    void setModel(QAbstractItemModel *model) override;

    // Current row, or -1.
    int zeile() const;
    // Key text of the current row in the given column, or empty.
    QString currentText(int column) const;
    // Moves to the first row whose column holds the text; false when none.
    bool locate(int column, const QString &text);

    // Lets go of the models of every grid in the window; a window calls it
    // before its models die (see ListenModell).
    static void LoeseModelle(QWidget *fenster);

private:
    void wendeSpaltenAn();

    bool FAlwaysShowVScroll = false;
    bool FAlwaysShowHScroll = false;
    QList<Spalte> m_spalten;
};
