#include "vnlookup.h"

#include <QAbstractItemModel>

namespace {
int spalteVon(QAbstractItemModel *m, const QString &feld)
{
    for (int c = 0; c < m->columnCount(); ++c) {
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
    : QComboBox(parent)
{
}

void TDBLookupComboBox::setListe(QAbstractItemModel *liste, const QString &schluesselFeld, const QString &listenFeld)
{
    if (m_liste)
        disconnect(m_liste, nullptr, this, nullptr);
    m_liste = liste;
    m_schluessel = schluesselFeld;
    m_feld = listenFeld;
    if (liste)
        connect(liste, &QAbstractItemModel::modelReset, this, &TDBLookupComboBox::fuelle);
    fuelle();
}

void TDBLookupComboBox::fuelle()
{
    const QSignalBlocker block(this);
    clear();
    if (m_liste) {
        const int k = spalteVon(m_liste, m_schluessel);
        const int t = spalteVon(m_liste, m_feld);
        if (k >= 0 && t >= 0)
            for (int r = 0; r < m_liste->rowCount(); ++r)
                addItem(m_liste->index(r, t).data().toString(), m_liste->index(r, k).data());
    }
    setKeyValue(m_key);
}

void TDBLookupComboBox::setKeyValue(const QVariant &key)
{
    m_key = key;
    int found = -1;
    if (!key.isNull() && key.isValid()) {
        const QString k = key.toString().trimmed();
        for (int i = 0; i < count(); ++i)
            if (itemData(i).toString().trimmed() == k) {
                found = i;
                break;
            }
    }
    setCurrentIndex(found);
}

QVariant TDBLookupComboBox::keyValue() const
{
    return currentIndex() >= 0 ? itemData(currentIndex()) : QVariant();
}

void TDBLookupComboBox::showPopup()
{
    emit dropDown();
    QComboBox::showPopup();
}

void TDBLookupComboBox::hidePopup()
{
    QComboBox::hidePopup();
    emit closeUp();
}
