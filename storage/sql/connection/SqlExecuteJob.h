// SqlExecuteJob: one execute or next of a statement on its connection.
// Prepares (restricted: content's text), binds, steps and copies rows; on a
// worker the rows go to the main thread in batches of about 51,200
// estimated bytes, ahead of the job's own report.
#pragma once

#include <optional>

#include "storage/sql/connection/SqlJob.h"
#include "storage/sql/connection/SqlStatement.h"

namespace storage::sql {

class SqlExecuteJob final : public SqlJob {
public:
    static constexpr size_t kBatchBudget = 51200;

    // An execute (with text) or a next (without).
    SqlExecuteJob(std::shared_ptr<SqlStatement> statement, std::optional<std::u16string> text,
                  std::vector<SqlBoundParameter> parameters, bool finalizeFirst, int prefetch,
                  std::shared_ptr<SqlResponder> responder, int callerSwfVersion);

    ~SqlExecuteJob() override;

    // Also cancelled when the statement is gone (or its owner) or asks for
    // it.
    bool isCancelled() override;
    // Queued on a worker: counted among the statement's jobs in flight
    // until deleted.
    void markQueued();
    // Drops the statement as well (its owner died).
    void releaseStatement();

protected:
    void keepOwnersAlive() override;
    void work(std::atomic<sqlite3*>& database) override;
    void report() override;

private:
    // SQLite's update callback while the job runs: the connection's owner
    // hears of each changed row (at once inline, else by a notice).
    static void rowUpdated(void* job, int action, const char* database, const char* table,
                           sqlite3_int64 rowId);

    void execute(sqlite3* db);
    void stepRows(sqlite3* db, sqlite3_stmt* prepared);
    // Sends the gathered rows to the main thread (or hands them over at
    // once when running inline).
    void deliverRows(std::vector<SqlResultRow>& rows);
    // resetPrepared, and the captured parameters go.
    void resetStatementOfJob();
    void abort();

    std::shared_ptr<SqlStatement> m_statement;
    std::optional<std::u16string> m_text;
    std::vector<SqlBoundParameter> m_parameters;
    bool m_finalizeFirst;
    int m_prefetch;
    double m_lastInsertRowID = 0;
    double m_rowsAffected = 0;
    std::shared_ptr<const SqlColumnNames> m_columns;
    // The connection had update listeners and a database when the job was
    // made.
    bool m_notifiesUpdates;
    // The statement the job counts itself in flight for.
    std::shared_ptr<SqlStatement> m_countedStatement;
};

}  // namespace storage::sql
