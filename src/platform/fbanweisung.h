#pragma once
// Statements straight over the Firebird client API, on the attachment of a
// QIBASE connection, in a transaction of their own. The Qt driver closes a
// cursor before every run of a prepared statement, also when none is open,
// and formats the engine's message of that failed close each time; a job
// that runs one insert thousands of times pays for it on every row. These
// close a cursor only when one is open and read a message only on a failure.
#include "dberror.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <memory>

class FbAnweisung;

// A transaction on the attachment of a QIBASE connection; begun on
// construction, rolled back on destruction unless committed. Only
// statements of this class run in it. It does not begin while another
// transaction is open on the same connection.
class FbTransaktion
{
public:
    explicit FbTransaktion(QSqlDatabase db);
    ~FbTransaktion();
    FbTransaktion(const FbTransaktion &) = delete;
    FbTransaktion &operator=(const FbTransaktion &) = delete;

    bool active() const;
    bool commit();
    void rollback();
    // The engine's text of the last failure of the transaction itself.
    QString fehler() const { return m_fehler; }
    // A failure of the transaction or of one of its statements left it or
    // the attachment unusable (DbError::invalidates): nothing but the
    // rollback may go to the attachment afterwards.
    bool unbrauchbar() const { return m_unbrauchbar; }
    // Kind of the first such failure.
    DbError::Kind unbrauchbarArt() const { return m_art; }

private:
    friend class FbAnweisung;
    struct Griffe;
    std::unique_ptr<Griffe> d;
    QString m_fehler;
    bool m_unbrauchbar = false;
    DbError::Kind m_art = DbError::Kind::Other;
    // The German reason of a failed call; marks the transaction unusable when the failure says so.
    QString scheitert(const intptr_t *status);
};

// One statement, prepared once and run as often as needed. Parameters are
// "?" or ":name" (a name may stand more than once); values are converted to
// the parameter's type as the Qt driver converts them.
class FbAnweisung
{
public:
    explicit FbAnweisung(FbTransaktion &tr);
    ~FbAnweisung();
    FbAnweisung(const FbAnweisung &) = delete;
    FbAnweisung &operator=(const FbAnweisung &) = delete;

    bool prepare(const QString &sql);
    void bindValue(const QString &name, const QVariant &wert);
    void bindValue(int pos, const QVariant &wert);
    void addBindValue(const QVariant &wert);
    // A statement as given, without parameters: a ":name" stays as written
    // (a variable in the body of an execute block).
    bool prepareWieGegeben(const QString &sql);
    // Runs with the bound values; the values stay bound for the next run.
    bool exec();
    // The next row of a select, or the one row of a statement with RETURNING.
    bool next();
    QVariant value(int i) const;
    // By the column's name or alias (upper case as stored, found case-insensitively).
    QVariant value(const QString &spalte) const;
    // Rows an insert, update or delete of the last run touched.
    int numRowsAffected() const;
    // Ends an open cursor.
    void finish();
    // The engine's text of the last failure, empty when the last step worked.
    QString fehler() const { return m_fehler; }
    QString lastQuery() const { return m_sql; }

private:
    bool vorbereiten(const QString &sql, bool ersetzen);
    struct Daten;
    std::unique_ptr<Daten> d;
    FbTransaktion &m_tr;
    QString m_sql;
    QString m_fehler;
};
