// SqlStatement: the engine side of one script SQLStatement. Each execute or
// next becomes an execute job on its connection; rows come back in copies,
// in batches on an asynchronous connection, and the result or failure is
// delivered to the owner on the main thread. SELECT, INSERT, UPDATE and
// DELETE texts stay prepared for the next execute.
#pragma once

#include <sqlite3.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "storage/sql/ErrorDetails.h"
#include "storage/sql/SqlParameters.h"
#include "storage/sql/SqlResultRows.h"

namespace storage::sql {

class SqlConnection;
class SqlExecuteJob;
class SqlResponder;

// What a statement asks of its owner (the script SQLStatement), on the main
// thread.
class SqlStatementHost {
public:
    // Rows of the execution in progress, in order.
    virtual void sqlRowsArrived(std::vector<SqlResultRow>& rows) = 0;
    // The execution (or next) ended well; `complete` false leaves rows for
    // next. The owner hands over the rows gathered so far.
    virtual void sqlResultReady(bool complete, double rowsAffected, double lastInsertRowID,
                                SqlResponder* responder) = 0;
    // It failed: the rows gathered are dropped. With `synchronous` and no
    // responder the owner throws.
    virtual void sqlExecuteFailed(int resultCode, const SqlErrorDetail& detail, bool synchronous,
                                  SqlResponder* responder) = 0;
    // Held by every queued job of the statement, as the connection's.
    virtual std::shared_ptr<void> keepAlive() { return nullptr; }

protected:
    ~SqlStatementHost() = default;
};

class SqlStatement : public std::enable_shared_from_this<SqlStatement> {
public:
    explicit SqlStatement(SqlStatementHost& host);
    ~SqlStatement();
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;

    // ---- main thread ----
    // Null once the owner has died (read by the job's thread too).
    SqlStatementHost* host() const { return m_host.load(); }
    // Leaves the old connection's list and joins the new one's.
    void setConnection(std::shared_ptr<SqlConnection> connection);
    const std::shared_ptr<SqlConnection>& connection() const { return m_connection; }
    // Runs `text` (prepared anew when `finalizeFirst`) with the parameters,
    // stepping `prefetch` rows (-1: all).
    void execute(std::u16string text, std::vector<SqlBoundParameter> parameters, bool finalizeFirst,
                 int prefetch, std::shared_ptr<SqlResponder> responder, int callerSwfVersion);
    // Steps the next rows of a result that stopped at its prefetch.
    void next(int prefetch, std::shared_ptr<SqlResponder> responder, int callerSwfVersion);
    // The running or queued job ends with "Operation aborted." (and leaves
    // the statement unprepared); a statement without jobs in flight is
    // unprepared at once.
    void cancel();
    // The script property: a job in flight or rows waiting.
    bool isExecuting() const { return m_executing || !m_complete.load(); }
    bool isPrepared() const { return m_prepared.load() != nullptr; }
    // The owner dies: a running job is let go, queued ones abort, the
    // statement leaves its connection and is finalized (by its last job
    // when one is still in flight).
    void ownerDied();

    // ---- any thread ----
    // Finalizes the prepared statement; complete, not cancelled, kind -1.
    void resetPrepared();

private:
    friend class SqlExecuteJob;

    void submit(std::unique_ptr<SqlExecuteJob> job);

    std::atomic<SqlStatementHost*> m_host;
    // Jobs submitted to a worker and not yet deleted: the main thread only
    // finalizes the prepared statement when none can be using it.
    std::atomic<int> m_jobsInFlight{0};
    std::shared_ptr<SqlConnection> m_connection;
    bool m_executing = false;
    // Written by the thread that runs the statement's jobs.
    std::atomic<sqlite3_stmt*> m_prepared{nullptr};
    std::atomic<SqlExecuteJob*> m_currentJob{nullptr};
    std::atomic<bool> m_complete{true};
    std::atomic<bool> m_cancelRequested{false};
    std::atomic<int> m_statementKind{-1};
};

}  // namespace storage::sql
