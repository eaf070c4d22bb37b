#include "transaction.h"

#include "dbconnect.h"

#include <QVarLengthArray>

#include <cstdarg>
#include <ibase.h>

int LockWait::seconds()
{
    return qBound(1, DbConnect::answerLimit() / 3000, 5);
}

QByteArray LockWait::tpb()
{
    const qint32 s = seconds();
    QByteArray t;
    t.reserve(10);
    t.append(char(isc_tpb_version3));
    t.append(char(isc_tpb_write));
    t.append(char(isc_tpb_concurrency));
    t.append(char(isc_tpb_wait));
    t.append(char(isc_tpb_lock_timeout));
    t.append(char(4));
    for (int i = 0; i < 4; ++i)
        t.append(char((s >> (8 * i)) & 0xff));
    return t;
}

// The Qt driver starts every transaction with an empty parameter block, which
// waits for a locked row without a limit, and cannot be given one. An
// executable that defines a function of a library it links exports it, so
// the driver plugin's calls come here and not to the client library; a block
// of parameters that a caller gives is kept.
extern "C" ISC_STATUS ISC_EXPORT_VARARG isc_start_transaction(ISC_STATUS *status, isc_tr_handle *tr, short count, ...)
{
    // The client library's element of isc_start_multiple (its TEB: the
    // length is an int, then padding before the pointer).
    struct Teb
    {
        isc_db_handle *db;
        int laenge;
        const char *tpb;
    };
    const QByteArray eigene = LockWait::tpb();
    QVarLengthArray<Teb, 2> tebs;
    va_list args;
    va_start(args, count);
    for (int i = 0; i < count; ++i) {
        Teb t{};
        t.db = va_arg(args, isc_db_handle *);
        t.laenge = va_arg(args, int);
        t.tpb = va_arg(args, const char *);
        if (t.laenge <= 0 || !t.tpb) {
            t.laenge = eigene.size();
            t.tpb = eigene.constData();
        }
        tebs.append(t);
    }
    va_end(args);
    return isc_start_multiple(status, tr, count, tebs.data());
}

TransactionGuard::TransactionGuard(QSqlDatabase db)
    : m_db(db)
{
    m_active = m_db.transaction();
}

TransactionGuard::~TransactionGuard()
{
    rollback();
}

bool TransactionGuard::commit()
{
    if (!m_active)
        return false;
    m_active = false;
    if (beforeCommit())
        beforeCommit()();
    if (m_db.commit())
        return true;
    m_db.rollback();
    return false;
}

void TransactionGuard::rollback()
{
    if (m_active) {
        m_db.rollback();
        m_active = false;
    }
}

std::function<void()> &TransactionGuard::beforeCommit()
{
    static std::function<void()> hook;
    return hook;
}
