#pragma once
#include <QComboBox>

// A lookup box over a list: shows one column, answers with the key column of
// the chosen row, and tells when its list drops down and closes up.
class LookupCombo : public QComboBox
{
    Q_OBJECT
public:
    explicit LookupCombo(QWidget *parent = nullptr);

    // keyColumn -1: no row has a key, so none can be chosen by key.
    void setLookup(QAbstractItemModel *model, int keyColumn, int displayColumn);
    int keyColumn() const { return m_keyColumn; }
    // Key of the chosen row as text; empty when nothing is chosen.
    QString keyValue() const;
    // Chooses the row whose key equals the text; false (and nothing chosen) when none.
    bool setKeyValue(const QString &key);
    // Row of the chosen entry in the list, or -1.
    int row() const { return currentIndex(); }
    bool isDroppedDown() const { return m_dropped; }
    // Ctrl+E empties the choice of a clearable box.
    void setClearable(bool on) { m_clearable = on; }

    void showPopup() override;
    void hidePopup() override;

signals:
    void dropDown();
    void closeUp();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int m_keyColumn = 0;
    bool m_dropped = false;
    bool m_clearable = false;
};
