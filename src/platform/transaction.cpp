#include "transaction.h"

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
