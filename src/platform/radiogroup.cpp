/*
 * Builds a framed group of radio buttons filled column by column into a grid. It keeps its own
 * index of the choice and emits clicked whenever that index changes, whether the user or
 * setItemIndex changes it.
 */
#include "radiogroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

TRadioGroup::TRadioGroup(const QString &caption, const QStringList &items, int columns, QWidget *parent)
    : QGroupBox(caption, parent)
    , m_group(new QButtonGroup(this))
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(8, 4, 8, 4);
    // Rows per column round up: 5 items in 2 columns give 3 rows, so item i sits at row i % 3 and
    // column i / 3.
    const int rows = (items.size() + columns - 1) / qMax(1, columns);
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items[i], this);
        b->setObjectName(QStringLiteral("%1_%2").arg(objectName().isEmpty() ? QStringLiteral("Item") : objectName()).arg(i));
        m_group->addButton(b, i);
        m_buttons << b;
        grid->addWidget(b, i % qMax(1, rows), i / qMax(1, rows));
    }
    connect(m_group, &QButtonGroup::idClicked, this, [this](int id) {
        if (id != m_index) {
            m_index = id;
            emit clicked();
        }
    });
}

void TRadioGroup::setItemIndex(int index)
{
    if (index == m_index)
        return;
    m_index = index;
    if (QRadioButton *b = m_buttons.value(index)) {
        b->setChecked(true);
    } else {
        // An index with no button unchecks all of them. Exclusivity is off meanwhile, because an
        // exclusive group keeps its checked button checked.
        m_group->setExclusive(false);
        for (QRadioButton *r : m_buttons)
            r->setChecked(false);
        m_group->setExclusive(true);
    }
    emit clicked();
}
