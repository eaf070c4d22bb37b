#pragma once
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

    // Key text of the current row in the given column, or empty.
    QString currentText(int column) const;
    // Moves to the first row whose column holds the text; false when none.
    bool locate(int column, const QString &text);

private:
    bool FAlwaysShowVScroll = false;
    bool FAlwaysShowHScroll = false;
};
