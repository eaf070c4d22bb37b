#pragma once
#include <QGroupBox>
#include <QList>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

// A framed group of radio buttons in columns; its item index is the choice.
class TRadioGroup : public QGroupBox
{
    Q_OBJECT
public:
    TRadioGroup(const QString &caption, const QStringList &items, int columns, QWidget *parent = nullptr);

    int itemIndex() const { return m_index; }
    // Changing the index (by code or by the user) emits clicked().
    void setItemIndex(int index);
    QRadioButton *button(int index) const { return m_buttons.value(index); }
    int count() const { return int(m_buttons.size()); }

signals:
    void clicked();

private:
    QButtonGroup *m_group;
    QList<QRadioButton *> m_buttons;
    int m_index = -1;
};
