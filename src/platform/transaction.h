#pragma once
#include <QSqlDatabase>
#include <functional>

// Work that must commit together: begun on construction, rolled back on
// destruction unless commit() succeeded.
class TransactionGuard
{
public:
    explicit TransactionGuard(QSqlDatabase db);
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard &) = delete;
    TransactionGuard &operator=(const TransactionGuard &) = delete;

    bool active() const { return m_active; }
    // Runs right before each commit is sent (tests: to lose the answer of a commit).
    static std::function<void()> &beforeCommit();
    bool commit();
    void rollback();

private:
    QSqlDatabase m_db;
    bool m_active = false;
};
