#pragma once
#include "platform/lookupcombo.h"

#include <QVariant>

class QAbstractItemModel;

// The lookup box over a list whose columns are named by their fields. It
// holds the key it was given while the list is read again.
class TDBLookupComboBox : public LookupCombo
{
    Q_OBJECT
public:
    explicit TDBLookupComboBox(QWidget *parent = nullptr);

    // The list (its rows are read again whenever the model resets).
    void setListe(QAbstractItemModel *liste, const QString &schluesselFeld, const QString &listenFeld);
    // Selects the row with this key; none when no row has it.
    void setKeyValue(const QVariant &key);
    QVariant keyValue() const;

private:
    void fuelle();

    QString m_schluessel;
    QString m_feld;
    QVariant m_key;
    QMetaObject::Connection m_reset;
};
