#include "storage/sql/connection/SqlExecuteJob.h"

#include "player/util/NetworkASyncMessage.h"
#include "storage/sql/ContentStatements.h"
#include "storage/sql/connection/SqlConnection.h"
#include "storage/sql/connection/SqlConnectionHost.h"
#include "storage/sql/connection/SqlWorker.h"

namespace storage::sql {

namespace {

// Statement kinds (the authorizer's first action) that stay prepared.
bool keepsPrepared(int kind) {
    return kind == SQLITE_DELETE || kind == SQLITE_INSERT || kind == SQLITE_SELECT || kind == SQLITE_UPDATE;
}

bool changesRows(int kind) {
    return kind == SQLITE_DELETE || kind == SQLITE_INSERT || kind == SQLITE_UPDATE;
}

// Rows of an asynchronous execution on their way to the main thread.
class SqlRowBatchMessage final : public NetworkASyncMessageImpl {
public:
    SqlRowBatchMessage(std::shared_ptr<SqlStatement> statement, std::vector<SqlResultRow> rows)
        : m_statement(std::move(statement)), m_rows(std::move(rows)) {}
    void deliver(NetworkASync*) override {
        if (SqlStatementHost* host = m_statement->host())
            host->sqlRowsArrived(m_rows);
    }

private:
    std::shared_ptr<SqlStatement> m_statement;
    std::vector<SqlResultRow> m_rows;
};

// A changed row on its way to the main thread.
class SqlUpdateNotice final : public NetworkASyncMessageImpl {
public:
    SqlUpdateNotice(std::shared_ptr<SqlConnection> connection, int action, std::string table, double rowId)
        : m_connection(std::move(connection)), m_action(action), m_table(std::move(table)), m_rowId(rowId) {}
    void deliver(NetworkASync*) override {
        if (SqlConnectionHost* host = m_connection->host())
            host->sqlRowUpdated(m_action, m_table, m_rowId, false);
    }

private:
    std::shared_ptr<SqlConnection> m_connection;
    int m_action;
    std::string m_table;
    double m_rowId;
};

}  // namespace

void SqlExecuteJob::rowUpdated(void* context, int action, const char*, const char* table,
                               sqlite3_int64 rowId) {
    auto* job = static_cast<SqlExecuteJob*>(context);
    if (job->m_connection == nullptr)
        return;
    if (!job->m_runSynchronously) {
        job->m_worker->postMessage(new SqlUpdateNotice(job->m_connection, action, table, double(rowId)));
        return;
    }
    // Inside SQLite's step: nothing may unwind through its frames, and a
    // listener's failure does not stop the statement.
    try {
        if (SqlConnectionHost* host = job->m_connection->host())
            host->sqlRowUpdated(action, table, double(rowId), true);
    } catch (...) {
    }
}

SqlExecuteJob::SqlExecuteJob(std::shared_ptr<SqlStatement> statement, std::optional<std::u16string> text,
                             std::vector<SqlBoundParameter> parameters, bool finalizeFirst, int prefetch,
                             std::shared_ptr<SqlResponder> responder, int callerSwfVersion)
    : SqlJob(statement->connection(), "EXECUTE", std::move(responder), callerSwfVersion),
      m_statement(std::move(statement)),
      m_text(std::move(text)),
      m_parameters(std::move(parameters)),
      m_finalizeFirst(finalizeFirst),
      m_prefetch(prefetch),
      m_notifiesUpdates(m_connection->updateListenerCount() > 0 && m_connection->database() != nullptr) {}

SqlExecuteJob::~SqlExecuteJob() {
    if (m_countedStatement != nullptr)
        m_countedStatement->m_jobsInFlight.fetch_sub(1);
}

void SqlExecuteJob::keepOwnersAlive() {
    SqlJob::keepOwnersAlive();
    if (SqlStatementHost* host = m_statement != nullptr ? m_statement->host() : nullptr)
        m_ownerAlive[1] = host->keepAlive();
}

void SqlExecuteJob::markQueued() {
    m_countedStatement = m_statement;
    m_countedStatement->m_jobsInFlight.fetch_add(1);
}

bool SqlExecuteJob::isCancelled() {
    if (m_statement == nullptr || m_statement->host() == nullptr || m_statement->m_cancelRequested.load())
        m_cancelSeen = true;
    return SqlJob::isCancelled();
}

void SqlExecuteJob::releaseStatement() {
    CriticalSectionHolder hold(&m_lock);
    m_statement.reset();
    release();
}

void SqlExecuteJob::resetStatementOfJob() {
    if (m_statement != nullptr)
        m_statement->resetPrepared();
    m_parameters.clear();
}

void SqlExecuteJob::abort() {
    resetStatementOfJob();
    m_resultCode = SQLITE_ABORT;
    m_detail = {};
}

void SqlExecuteJob::work(std::atomic<sqlite3*>& database) {
    // Held by value: the owner's death may release the job's own reference
    // while the work runs inline.
    std::shared_ptr<SqlStatement> statement = m_statement;
    if (statement == nullptr)
        return;
    statement->m_currentJob.store(this);
    sqlite3* db = database.load();
    if (m_notifiesUpdates && db != nullptr)
        sqlite3_update_hook(db, &SqlExecuteJob::rowUpdated, this);
    execute(db);
    if (m_notifiesUpdates && db != nullptr)
        sqlite3_update_hook(db, nullptr, nullptr);
    statement->m_currentJob.store(nullptr);
}

void SqlExecuteJob::execute(sqlite3* db) {
    SqlStatement& statement = *m_statement;
    if (isCancelled() || db == nullptr)
        return abort();
    if (m_finalizeFirst)
        statement.resetPrepared();
    sqlite3_stmt* prepared = statement.m_prepared.load();
    if (prepared != nullptr) {
        if (statement.m_complete.load()) {
            m_resultCode = sqlite3_reset(prepared);
            statement.m_complete.store(m_resultCode != SQLITE_OK);
        }
    } else if (m_text.has_value()) {
        const ContentPrepareResult prepare = prepareContentStatement(db, *m_text, &prepared);
        statement.m_statementKind.store(prepare.statementKind);
        m_resultCode = prepare.resultCode;
        if (m_resultCode != SQLITE_OK) {
            resetStatementOfJob();
            m_detail = prepare.detail;
            return;
        }
        statement.m_prepared.store(prepared);
        statement.m_complete.store(false);
    }
    if (prepared == nullptr) {
        // Text without a statement (blanks, comments): nothing to run.
        m_resultCode = SQLITE_DONE;
        statement.m_complete.store(true);
        return;
    }
    if (m_resultCode == SQLITE_OK && m_text.has_value()) {
        SqlBindOutcome bound = bindSqlParameters(prepared, m_parameters);
        if (bound.resultCode != SQLITE_OK) {
            m_resultCode = bound.resultCode;
            m_detail = std::move(bound.detail);
            return;
        }
    }
    if (m_resultCode == SQLITE_OK)
        stepRows(db, prepared);
    if (isCancelled())
        return abort();
    // A row or the end leaves the library's "no more rows" in place of an
    // error: only a failure has a detail to look up.
    if (m_resultCode != SQLITE_OK && m_resultCode != SQLITE_ROW && m_resultCode != SQLITE_DONE)
        lookUpErrorDetail(db);
    const int kind = statement.m_statementKind.load();
    m_rowsAffected = changesRows(kind) ? double(sqlite3_changes(db)) : 0;
    if (kind == SQLITE_INSERT)
        m_lastInsertRowID = double(sqlite3_last_insert_rowid(db));
    if (m_resultCode != SQLITE_ROW && m_resultCode != SQLITE_DONE)
        resetStatementOfJob();
    else if (m_resultCode == SQLITE_DONE && !keepsPrepared(kind))
        statement.resetPrepared();
}

void SqlExecuteJob::stepRows(sqlite3*, sqlite3_stmt* prepared) {
    if (m_prefetch <= 0 && m_prefetch != -1)
        return;
    std::vector<SqlResultRow> batch;
    size_t batchSize = 0;
    for (int stepped = 0; !isCancelled();) {
        m_resultCode = sqlite3_step(prepared);
        if (m_resultCode != SQLITE_ROW)
            break;
        if (m_columns == nullptr)
            m_columns = columnNamesOf(prepared);
        batch.push_back(copyResultRow(prepared, m_columns));
        batchSize += batch.back().estimatedSize;
        if (m_runSynchronously || (batchSize >= kBatchBudget && !isCancelled())) {
            deliverRows(batch);
            batchSize = 0;
        }
        if (++stepped == m_prefetch)
            break;
    }
    if (!batch.empty() && !isCancelled())
        deliverRows(batch);
}

void SqlExecuteJob::deliverRows(std::vector<SqlResultRow>& rows) {
    if (m_runSynchronously) {
        // An owner that reads the rows may let the statement die meanwhile.
        if (SqlStatementHost* host = m_statement != nullptr ? m_statement->host() : nullptr)
            host->sqlRowsArrived(rows);
    } else {
        m_worker->postMessage(new SqlRowBatchMessage(m_statement, std::move(rows)));
    }
    rows.clear();
}

void SqlExecuteJob::report() {
    if (m_statement == nullptr || m_connection == nullptr)
        return;
    SqlStatement& statement = *m_statement;
    statement.m_executing = false;
    statement.m_cancelRequested.store(false);
    if (m_cancelSeen) {
        m_resultCode = SQLITE_ABORT;
        m_detail = {};
    } else if (m_resultCode == SQLITE_OK || m_resultCode == SQLITE_ROW || m_resultCode == SQLITE_DONE) {
        statement.m_complete.store(m_resultCode != SQLITE_ROW);
        if (SqlStatementHost* host = statement.host())
            host->sqlResultReady(statement.m_complete.load(), m_rowsAffected, m_lastInsertRowID,
                                 m_responder.get());
        return;
    }
    if (m_resultCode == SQLITE_INTERRUPT)
        m_resultCode = SQLITE_ABORT;
    statement.m_complete.store(true);
    if (SqlStatementHost* host = statement.host())
        host->sqlExecuteFailed(m_resultCode, m_detail, m_connection->isSynchronous(), m_responder.get());
}

}  // namespace storage::sql
