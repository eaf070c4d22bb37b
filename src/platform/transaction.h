#pragma once
#include <QByteArray>
#include <QSqlDatabase>
#include <functional>

// How long a transaction waits for a row that another one holds before it
// fails with a lock conflict: a few seconds, and at most a third of the
// answer limit of a server line (DbConnect::setAnswerLimit), so that a wait
// for another user is never taken for a server that stopped answering.
// Every transaction of the program starts with these parameters, also those
// the Qt driver starts (it has no way to be given any: the program's own
// isc_start_transaction hands them to it). A statement that meets a held row
// fails after one such wait with the engine's lock-conflict code (DbError);
// callers report it and never wait again on their own.
namespace LockWait {
int seconds();
// The transaction parameter block: concurrency, read-write, wait with this limit.
QByteArray tpb();
}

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
