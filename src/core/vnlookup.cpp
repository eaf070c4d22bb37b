/*
 * Keeps a lookup combo box bound to a model whose columns are found by field name, and keeps the
 * requested key selected across model resets. setListe stores the field names, installs the model
 * and reconnects modelReset to fuelle. fuelle finds both columns and applies the stored key again.
 */
#include "vnlookup.h"

#include <QAbstractItemModel>

namespace {
int spalteVon(QAbstractItemModel *m, const QString &feld)
{
    for (int c = 0; c < m->columnCount(); ++c) {
        // Column names come from header role UserRole+1 first, falling back to the display text,
        // and are compared case-insensitively.
        QVariant f = m->headerData(c, Qt::Horizontal, Qt::UserRole + 1);
        if (!f.isValid())
            f = m->headerData(c, Qt::Horizontal, Qt::DisplayRole);
        if (f.toString().compare(feld, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}
}

TDBLookupComboBox::TDBLookupComboBox(QWidget *parent)
    : LookupCombo(parent)
{
}

void TDBLookupComboBox::setListe(QAbstractItemModel *liste, const QString &schluesselFeld, const QString &listenFeld)
{
    // Drops the reset connection to the previous list, so only the current one refills the box.
    QObject::disconnect(m_reset);
    m_schluessel = schluesselFeld;
    m_feld = listenFeld;
    {
        const QSignalBlocker block(this);
        setLookup(liste, -1, 0);
    }
    // A list read again may bring its columns only now: they are looked up
    // after every reset (after the box's own reset handling).
    if (liste)
        m_reset = connect(liste, &QAbstractItemModel::modelReset, this, &TDBLookupComboBox::fuelle);
    fuelle();
}

void TDBLookupComboBox::fuelle()
{
    const QSignalBlocker block(this);
    QAbstractItemModel *liste = model();
    const int k = liste ? spalteVon(liste, m_schluessel) : -1;
    const int t = liste ? spalteVon(liste, m_feld) : -1;
    // Without both fields the box stays empty.
    setLookup(liste, t >= 0 ? k : -1, qMax(0, t));
    setKeyValue(m_key);
}

void TDBLookupComboBox::setKeyValue(const QVariant &key)
{
    m_key = key;
    if (key.isNull() || !key.isValid() || !LookupCombo::setKeyValue(key.toString()))
        setCurrentIndex(-1);
}

QVariant TDBLookupComboBox::keyValue() const
{
    return currentIndex() >= 0 && keyColumn() >= 0 ? model()->index(currentIndex(), keyColumn()).data() : QVariant();
}
