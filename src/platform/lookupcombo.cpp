/*
 * A non-editable combo box that shows one model column and maps the selected row to a key in
 * another. dropDown is emitted when the popup opens. m_dropped ensures closeUp follows exactly
 * once, whether the popup closes through hidePopup or through a hide event on its window. When
 * m_clearable is set, Ctrl+E clears the selection.
 */
#include "lookupcombo.h"

#include <QAbstractItemView>
#include <QKeyEvent>

LookupCombo::LookupCombo(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(false);
}

void LookupCombo::setLookup(QAbstractItemModel *model, int keyColumn, int displayColumn)
{
    setModel(model);
    setModelColumn(displayColumn);
    m_keyColumn = keyColumn;
    // A new model starts with no row selected, so keyValue stays empty until a row is chosen.
    setCurrentIndex(-1);
}

QString LookupCombo::keyValue() const
{
    if (!model() || currentIndex() < 0 || m_keyColumn < 0)
        return {};
    // Keys are trimmed on both sides of every comparison, so a stored "12 " matches "12".
    return model()->index(currentIndex(), m_keyColumn).data().toString().trimmed();
}

bool LookupCombo::setKeyValue(const QString &key)
{
    if (model() && m_keyColumn >= 0) {
        for (int r = 0; r < model()->rowCount(); ++r) {
            // The first matching row wins; no match clears the selection and returns false.
            if (model()->index(r, m_keyColumn).data().toString().trimmed() == key.trimmed()) {
                setCurrentIndex(r);
                return true;
            }
        }
    }
    setCurrentIndex(-1);
    return false;
}

void LookupCombo::showPopup()
{
    m_dropped = true;
    emit dropDown();
    // The popup's top-level window is watched because a popup closed by a key sent to it never
    // passes through hidePopup.
    QComboBox::showPopup();
    // The popup can also close without hidePopup() (a key sent to its window):
    // its hiding ends the drop-down all the same.
    if (QWidget *popup = view()->window(); popup && popup != window())
        popup->installEventFilter(this);
}

bool LookupCombo::eventFilter(QObject *watched, QEvent *event)
{
    // Whichever path hides the popup first emits closeUp and clears m_dropped, so the other path
    // stays silent.
    if (event->type() == QEvent::Hide && m_dropped) {
        m_dropped = false;
        emit closeUp();
    }
    // The event is passed on, never consumed, so the popup still hides normally.
    return QComboBox::eventFilter(watched, event);
}

void LookupCombo::hidePopup()
{
    QComboBox::hidePopup();
    if (m_dropped) {
        m_dropped = false;
        emit closeUp();
    }
}

void LookupCombo::keyPressEvent(QKeyEvent *event)
{
    if (m_clearable && event->key() == Qt::Key_E && event->modifiers() == Qt::ControlModifier) {
        setCurrentIndex(-1);
        return;
    }
    QComboBox::keyPressEvent(event);
}
