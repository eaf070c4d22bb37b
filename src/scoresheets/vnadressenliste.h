#pragma once
#include <QAbstractTableModel>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

// The person list of the address book with its cache: edits of a row go into
// an edit buffer, a post moves them into the cache (the row is marked changed),
// deletions are marked; ApplyUpdates writes all marked rows in one transaction
// through the address book's data unit.
class TPersonListe : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Markierung { Unveraendert, Geaendert, Geloescht };

    explicit TPersonListe(QObject *parent = nullptr);

    // Columns of the select, in order (upper case).
    static const QStringList &Felder();

    // Reads the persons whose name is like the pattern; drops the cache.
    bool Oeffnen(QSqlDatabase db, const QString &nachName, QString *fehler = nullptr);
    // Reads again with the same pattern.
    bool Neu(QString *fehler = nullptr);
    QString NachName() const { return m_nachName; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Value of a column (the edit buffer's while the row is edited).
    QVariant wert(int row, const QString &feld) const;
    QString text(int row, const QString &feld) const;
    // Puts the row into edit mode (when it is not yet) and sets the column there.
    void setzeWert(int row, const QString &feld, const QVariant &value);

    bool imBearbeiten() const { return m_bearbeiteteZeile >= 0; }
    int bearbeiteteZeile() const { return m_bearbeiteteZeile; }
    // Moves the edit buffer into the cache; a row whose values did not change stays unmarked.
    void Post();
    // Drops the edit buffer.
    void Cancel();

    // Marks the row deleted; it leaves the list at once.
    void Loesche(int row);

    Markierung markierung(int row) const;
    bool UpdatesPending() const;
    // Writes the marked rows in one transaction, of a changed row only the
    // columns changed since it was read; on failure nothing is written and
    // the marks stay. fehlend: "Name Vorname" of changed persons another
    // user deleted meanwhile (their change is not written, the others are):
    // the list is then no longer as stored and is read again by the caller.
    bool ApplyUpdates(QString *fehler = nullptr, QStringList *fehlend = nullptr);

    // First row whose columns hold exactly the texts, or -1.
    int finde(const QString &feld, const QString &text) const;
    int finde(const QString &feld1, const QString &text1, const QString &feld2, const QString &text2) const;

private:
    static int spalte(const QString &feld);
    static int breite() { return int(Felder().size()); }
    static bool gleich(const QVariant &a, const QVariant &b);
    static QVariant parameter(const QString &feld, const QVariant &value);
    // The first value of a row in m_werte.
    qsizetype anfang(int row) const { return qsizetype(row) * breite(); }

    QSqlDatabase m_db;
    QString m_nachName;
    // The rows' values one after the other (breite() per row, in the order of
    // Felder()) and each row's mark: a long list costs no allocation per row.
    QVector<QVariant> m_werte;
    QVector<Markierung> m_marken;
    // The rows' values as read or last written, in the layout of m_werte.
    QVector<QVariant> m_gelesen;
    // The keys of the rows deleted since the last write.
    QVector<QVariant> m_geloescht;
    int m_bearbeiteteZeile = -1;
    QVector<QVariant> m_puffer;
};
