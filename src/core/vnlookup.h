#pragma once
#include <QComboBox>
#include <QPointer>

class QAbstractItemModel;

// Lookup box: shows the list field of a list model and stands for the key of
// the chosen row.
class TDBLookupComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit TDBLookupComboBox(QWidget *parent = nullptr);

    // The list (its rows are read again whenever the model resets).
    void setListe(QAbstractItemModel *liste, const QString &schluesselFeld, const QString &listenFeld);
    // Selects the row with this key; none when no row has it.
    void setKeyValue(const QVariant &key);
    QVariant keyValue() const;

signals:
    void dropDown();
    void closeUp();

public:
    void showPopup() override;
    void hidePopup() override;

private:
    void fuelle();

    QPointer<QAbstractItemModel> m_liste;
    QString m_schluessel;
    QString m_feld;
    QVariant m_key;
};
