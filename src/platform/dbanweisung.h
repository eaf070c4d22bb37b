#pragma once
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <optional>
#include <utility>

// The engine's answer to a statement that failed: its native code and text
// travel unchanged to the dialog, which says them.
class DbFehler
{
public:
    DbFehler() = default;
    explicit DbFehler(const QSqlError &fehler);
    // The last error of the connection (a transaction that did not begin or commit).
    static DbFehler ausVerbindung(const QSqlDatabase &db);

    bool vorhanden() const { return m_fehler.type() != QSqlError::NoError; }
    const QSqlError &sqlError() const { return m_fehler; }
    // The engine's own code (Firebird's SQLCODE), empty when it gave none.
    QString code() const { return m_fehler.nativeErrorCode(); }
    // The German reason as the dialogs show it (the engine's English goes to the log).
    QString text() const;

private:
    QSqlError m_fehler;
};

// The rows of a statement, all fetched; the columns by name (case-insensitive).
class DbZeilen
{
public:
    QStringList spalten;
    // The values row after row, one block per row of spalten.size() values:
    // one allocation for the whole answer, not one per row.
    QVector<QVariant> zellen;

    int size() const { return spalten.isEmpty() ? 0 : int(zellen.size() / spalten.size()); }
    bool isEmpty() const { return zellen.isEmpty(); }
    int spalte(const QString &name) const;
    QVariant wert(int zeile, int spalte) const;
    QVariant wert(int zeile, const QString &spalte) const;
};

// A value or the one error that kept it from being made.
template <typename T>
class DbErgebnis
{
public:
    DbErgebnis(T wert) : m_wert(std::move(wert)) {}
    DbErgebnis(DbFehler fehler) : m_fehler(std::move(fehler)) {}

    bool ok() const { return m_wert.has_value(); }
    explicit operator bool() const { return ok(); }
    const T &wert() const { return *m_wert; }
    T &wert() { return *m_wert; }
    const DbFehler &fehler() const { return m_fehler; }

private:
    std::optional<T> m_wert;
    DbFehler m_fehler;
};

// One statement, prepared once and run as often as a job needs it. Prepare
// and every run are checked; a failure comes back as the engine's error.
// Parameters are positional (?) in a list, or named (:Name) in a map.
class DbAnweisung
{
public:
    DbAnweisung(QSqlDatabase db, const QString &sql);

    // The prepare's error (none when it succeeded).
    const DbFehler &vorbereitung() const { return m_vorbereitung; }
    // Runs and fetches every row.
    DbErgebnis<DbZeilen> lies();
    DbErgebnis<DbZeilen> lies(const QVariantList &parameter);
    DbErgebnis<DbZeilen> lies(const QVariantMap &parameter);
    // Runs and hands every row to `zeile` as it is fetched, for a job that
    // takes a few columns of many rows and needs no copy of them.
    DbFehler liesJe(const QVariantList &parameter, const std::function<void(const QSqlQuery &)> &zeile);
    // Runs a write; the number of rows it touched.
    DbErgebnis<int> schreib();
    DbErgebnis<int> schreib(const QVariantList &parameter);
    DbErgebnis<int> schreib(const QVariantMap &parameter);

private:
    DbFehler lauf(const QVariantList *positional, const QVariantMap *named);
    DbErgebnis<DbZeilen> zeilen();

    QSqlDatabase m_db;
    QSqlQuery m_query;
    DbFehler m_vorbereitung;
    bool m_einzeilig = false;
    // A write, or a read that locks its rows: it may wait for another user.
    bool m_kannWarten = false;
    QStringList m_spalten;
    bool m_spaltenGelesen = false;
};

namespace Db {
// A statement text of a data unit (UTF-8 source).
inline QString sql(const char *text)
{
    return QString::fromUtf8(text);
}

// A read of its own: the rows are fetched inside a transaction that ends with
// them (inside a caller's transaction, in that one).
DbErgebnis<DbZeilen> lies(QSqlDatabase db, const QString &sql, const QVariantList &parameter = {});
DbErgebnis<DbZeilen> lies(QSqlDatabase db, const QString &sql, const QVariantMap &parameter);
// One write, prepared and run in the caller's transaction (or the driver's own).
DbErgebnis<int> schreib(QSqlDatabase db, const QString &sql, const QVariantList &parameter = {});
DbErgebnis<int> schreib(QSqlDatabase db, const QString &sql, const QVariantMap &parameter);
// One write in a transaction of its own, committed when it went through.
DbFehler schreibAllein(QSqlDatabase db, const QString &sql, const QVariantList &parameter = {});
// One write in the caller's transaction when one is open, else in one of its
// own, committed when it went through.
DbFehler schreibDabei(QSqlDatabase db, const QString &sql, const QVariantList &parameter = {});
}
