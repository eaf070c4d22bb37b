#pragma once
#include <QList>
#include <QTableView>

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

    // Lets go of the models of every grid in the window. A window calls it
    // before its models die: a model that dies under its view pays for every
    // index still held (a screen reader holds one per cell it has seen), which
    // with a long list takes minutes.
    static void LoeseModelle(QWidget *fenster);

private:
    void wendeSpaltenAn();

    bool FAlwaysShowVScroll = false;
    bool FAlwaysShowHScroll = false;
    QList<Spalte> m_spalten;
};
