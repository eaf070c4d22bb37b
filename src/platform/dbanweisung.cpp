#include "dbanweisung.h"

#include "dberror.h"
#include "transaction.h"

#include <QCursor>
#include <QGuiApplication>
#include <QSqlRecord>
#include <QThread>

namespace {
// A write can wait for a row another user holds (the lock wait, some
// seconds): the user sees the wait cursor meanwhile. Only in a program with
// windows and in its window thread; a caller that shows it already is left alone.
class WarteZeiger
{
public:
    explicit WarteZeiger(bool kannWarten)
    {
        auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
        if (!kannWarten || !app || QThread::currentThread() != app->thread())
            return;
        if (const QCursor *c = QGuiApplication::overrideCursor(); c && c->shape() == Qt::WaitCursor)
            return;
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        m_gesetzt = true;
    }
    ~WarteZeiger()
    {
        if (m_gesetzt)
            QGuiApplication::restoreOverrideCursor();
    }
    WarteZeiger(const WarteZeiger &) = delete;
    WarteZeiger &operator=(const WarteZeiger &) = delete;

private:
    bool m_gesetzt = false;
};

// A failure the driver did not describe is still a failure.
QSqlError oderUnbekannt(const QSqlError &e, QSqlError::ErrorType typ)
{
    if (e.type() != QSqlError::NoError)
        return e;
    return QSqlError(QString(), QStringLiteral("Unbekannter Datenbankfehler"), typ);
}
}

DbFehler::DbFehler(const QSqlError &fehler)
    : m_fehler(fehler)
{
}

QString DbFehler::text() const
{
    // A failure said without the driver's words and without an engine code
    // (the program's own, or one the driver passed on as text) stands as it is.
    bool zahl = false;
    m_fehler.nativeErrorCode().toInt(&zahl);
    if (!zahl && m_fehler.driverText().isEmpty())
        return m_fehler.databaseText();
    return DbError::text(m_fehler);
}

DbFehler DbFehler::ausVerbindung(const QSqlDatabase &db)
{
    return DbFehler(oderUnbekannt(db.lastError(), QSqlError::TransactionError));
}

int DbZeilen::spalte(const QString &name) const
{
    for (int i = 0; i < spalten.size(); ++i)
        if (spalten.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant DbZeilen::wert(int zeile, int spalte) const
{
    const qsizetype breite = spalten.size();
    if (zeile < 0 || zeile >= size() || spalte < 0 || spalte >= breite)
        return {};
    return zellen.at(zeile * breite + spalte);
}

QVariant DbZeilen::wert(int zeile, const QString &name) const
{
    return wert(zeile, spalte(name));
}

DbAnweisung::DbAnweisung(QSqlDatabase db, const QString &sql)
    : m_db(db)
    , m_query(db)
{
    m_query.setForwardOnly(true);
    // A write's "returning" gives one row; the driver would hand it out again
    // on every further fetch.
    const QString anfang = sql.trimmed().section(QLatin1Char(' '), 0, 0).toLower();
    m_einzeilig = anfang != QLatin1String("select") && anfang != QLatin1String("with");
    m_kannWarten = m_einzeilig || sql.contains(QLatin1String("with lock"), Qt::CaseInsensitive);
    if (!m_query.prepare(sql))
        m_vorbereitung = DbFehler(oderUnbekannt(m_query.lastError(), QSqlError::StatementError));
}

DbFehler DbAnweisung::lauf(const QVariantList *positional, const QVariantMap *named)
{
    if (m_vorbereitung.vorhanden())
        return m_vorbereitung;
    if (positional)
        for (int i = 0; i < positional->size(); ++i)
            m_query.bindValue(i, positional->at(i));
    if (named)
        for (auto it = named->cbegin(); it != named->cend(); ++it)
            m_query.bindValue(it.key().startsWith(QLatin1Char(':')) ? it.key() : QLatin1Char(':') + it.key(),
                              it.value());
    const WarteZeiger zeiger(m_kannWarten);
    if (!m_query.exec())
        return DbFehler(oderUnbekannt(m_query.lastError(), QSqlError::StatementError));
    return {};
}

DbErgebnis<DbZeilen> DbAnweisung::zeilen()
{
    DbZeilen z;
    // The columns of a prepared statement stay the same on every run; the
    // record copies every field, so it is read on the first run only.
    if (!m_spaltenGelesen) {
        const QSqlRecord rec = m_query.record();
        for (int i = 0; i < rec.count(); ++i)
            m_spalten.append(rec.fieldName(i));
        m_spaltenGelesen = true;
    }
    z.spalten = m_spalten;
    const int spalten = int(m_spalten.size());
    // A select, or an insert with "returning" (its one row).
    if (spalten > 0) {
        while (m_query.next()) {
            for (int i = 0; i < spalten; ++i)
                z.zellen.append(m_query.value(i));
            if (m_einzeilig)
                break;
        }
        if (m_query.lastError().type() != QSqlError::NoError)
            return DbFehler(m_query.lastError());
    }
    m_query.finish();
    return z;
}

DbErgebnis<DbZeilen> DbAnweisung::lies()
{
    if (DbFehler f = lauf(nullptr, nullptr); f.vorhanden())
        return f;
    return zeilen();
}

DbErgebnis<DbZeilen> DbAnweisung::lies(const QVariantList &parameter)
{
    if (DbFehler f = lauf(&parameter, nullptr); f.vorhanden())
        return f;
    return zeilen();
}

DbErgebnis<DbZeilen> DbAnweisung::lies(const QVariantMap &parameter)
{
    if (DbFehler f = lauf(nullptr, &parameter); f.vorhanden())
        return f;
    return zeilen();
}

DbFehler DbAnweisung::liesJe(const QVariantList &parameter, const std::function<void(const QSqlQuery &)> &zeile)
{
    if (DbFehler f = lauf(&parameter, nullptr); f.vorhanden())
        return f;
    while (m_query.next()) {
        zeile(m_query);
        if (m_einzeilig)
            break;
    }
    if (m_query.lastError().type() != QSqlError::NoError)
        return DbFehler(m_query.lastError());
    m_query.finish();
    return {};
}

DbErgebnis<int> DbAnweisung::schreib()
{
    if (DbFehler f = lauf(nullptr, nullptr); f.vorhanden())
        return f;
    return m_query.numRowsAffected();
}

DbErgebnis<int> DbAnweisung::schreib(const QVariantList &parameter)
{
    if (DbFehler f = lauf(&parameter, nullptr); f.vorhanden())
        return f;
    return m_query.numRowsAffected();
}

DbErgebnis<int> DbAnweisung::schreib(const QVariantMap &parameter)
{
    if (DbFehler f = lauf(nullptr, &parameter); f.vorhanden())
        return f;
    return m_query.numRowsAffected();
}

namespace {
template <typename P>
DbErgebnis<DbZeilen> liesEigene(QSqlDatabase db, const QString &sql, const P &parameter)
{
    // A transaction that can begin here is ours and ends with the rows.
    const bool eigene = db.isOpen() && db.transaction();
    DbErgebnis<DbZeilen> r = [&] {
        DbAnweisung a(db, sql);
        return a.lies(parameter);
    }();
    if (eigene && !db.commit())
        db.rollback();
    return r;
}
}

namespace Db {
DbErgebnis<DbZeilen> lies(QSqlDatabase db, const QString &sql, const QVariantList &parameter)
{
    return liesEigene(db, sql, parameter);
}

DbErgebnis<DbZeilen> lies(QSqlDatabase db, const QString &sql, const QVariantMap &parameter)
{
    return liesEigene(db, sql, parameter);
}

DbErgebnis<int> schreib(QSqlDatabase db, const QString &sql, const QVariantList &parameter)
{
    DbAnweisung a(db, sql);
    return a.schreib(parameter);
}

DbErgebnis<int> schreib(QSqlDatabase db, const QString &sql, const QVariantMap &parameter)
{
    DbAnweisung a(db, sql);
    return a.schreib(parameter);
}
}

namespace {
// The write in the transaction begun by the caller's guard (or in the one
// around it), committed here when the guard holds one.
DbFehler schreibUndSchliesse(QSqlDatabase db, TransactionGuard &tr, const QString &sql, const QVariantList &parameter)
{
    if (const DbErgebnis<int> r = Db::schreib(db, sql, parameter); !r)
        return r.fehler();
    if (tr.active() && !tr.commit())
        return DbFehler::ausVerbindung(db);
    return {};
}
}

DbFehler Db::schreibAllein(QSqlDatabase db, const QString &sql, const QVariantList &parameter)
{
    TransactionGuard tr(db);
    if (!tr.active())
        return DbFehler::ausVerbindung(db);
    return schreibUndSchliesse(db, tr, sql, parameter);
}

DbFehler Db::schreibDabei(QSqlDatabase db, const QString &sql, const QVariantList &parameter)
{
    // A transaction that can begin here is ours and ends with the write.
    TransactionGuard tr(db);
    return schreibUndSchliesse(db, tr, sql, parameter);
}
