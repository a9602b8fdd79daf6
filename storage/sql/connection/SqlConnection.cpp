#include "storage/sql/connection/SqlConnection.h"

#include "player/util/ASyncManager.h"
#include "player/util/MessageQueue.h"
#include "player/util/MessageQueueOwner.h"
#include "storage/sql/ContentStatements.h"
#include "storage/sql/connection/SqlConnectionJobs.h"
#include "storage/sql/connection/SqlPragmas.h"
#include "storage/sql/connection/SqlStatement.h"
#include "storage/sql/connection/SqlWorker.h"

namespace storage::sql {

SqlConnection::SqlConnection(MessageQueue& player, SqlConnectionHost& host)
    : m_player(player), m_host(&host) {}

SqlConnection::~SqlConnection() {
    // Nobody holds the connection any more (no owner, job or worker): an
    // asynchronous database left open after its worker went idle ends here.
    if (sqlite3* db = m_database.exchange(nullptr))
        sqlite3_close_v2(db);
}

bool SqlConnection::autoCompact() {
    return isConnected() && readPragma(database(), "auto_vacuum") == 1;
}

int SqlConnection::cacheSize() {
    return isConnected() ? readPragma(database(), "cache_size") : 0;
}

int SqlConnection::pageSize() {
    return isConnected() ? readPragma(database(), "page_size") : 0;
}

double SqlConnection::totalChanges() {
    sqlite3* db = database();
    return db == nullptr ? 0 : double(sqlite3_total_changes(db));
}

double SqlConnection::lastInsertRowID() {
    sqlite3* db = database();
    return db == nullptr ? 0 : double(sqlite3_last_insert_rowid(db));
}

bool SqlConnection::inTransaction() {
    return anyTransactionOpen(database());
}

void SqlConnection::setCacheSize(int size) {
    writePragma(database(), "cache_size", size);
}

bool SqlConnection::setColumnNameStyle(int style) {
    m_columnNameStyle = style;
    const int shortNames = style == 1 ? 1 : 0;
    const int fullNames = style == 2 ? 1 : 0;
    sqlite3* db = database();
    return writePragma(db, "short_column_names", shortNames) == SQLITE_OK &&
           writePragma(db, "full_column_names", fullNames) == SQLITE_OK;
}

void SqlConnection::addStatement(SqlStatement* statement) {
    m_statements.push_back(statement);
}

void SqlConnection::removeStatement(SqlStatement* statement) {
    std::erase(m_statements, statement);
}

std::vector<std::shared_ptr<SqlStatement>> SqlConnection::statementsSnapshot() const {
    std::vector<std::shared_ptr<SqlStatement>> snapshot;
    for (SqlStatement* statement : m_statements)
        snapshot.push_back(statement->shared_from_this());
    return snapshot;
}

void SqlConnection::ownerDied() {
    m_host = nullptr;
    if (SqlJob* job = m_currentJob.load())
        job->releaseLocked();
    if (m_synchronous) {
        if (sqlite3* db = m_database.exchange(nullptr))
            closeForDeadOwner(db);
    }
    // The statements outlive their connection's owner only as orphans.
    for (const std::shared_ptr<SqlStatement>& statement : statementsSnapshot()) {
        statement->cancel();
        statement->setConnection(nullptr);
    }
}

void SqlConnection::closeForDeadOwner(sqlite3* db) {
    for (SqlStatement* statement : m_statements)
        statement->resetPrepared();
    sqlite3_update_hook(db, nullptr, nullptr);
    if (anyTransactionOpen(db))
        sqlite3_exec(db, "commit;", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db);
}

void SqlConnection::clearCurrentJob(SqlJob* job) {
    m_currentJob.compare_exchange_strong(job, nullptr);
}

SqlWorker* SqlConnection::sqlJobQueue(bool create) {
    if (m_synchronous || m_player.owner().isStoppedOrTornDown())
        return nullptr;
    if (m_workerId >= 0) {
        if (NetworkASync* found = m_player.manager().findOpen(m_workerId))
            return static_cast<SqlWorker*>(found);
    }
    if (!create)
        return nullptr;
    auto* made = new SqlWorker(m_player);
    made->start();
    m_workerId = made->id();
    return made;
}

void SqlConnection::submit(std::unique_ptr<SqlJob> job) {
    if (SqlWorker* queue = getSqlJobQueue()) {
        job->setWorker(queue);
        queue->add(job.release());
        return;
    }
    job->setRunSynchronously();
    job->runUnlocked();
    job->finishWithDatabase();
}

void SqlConnection::cancel(std::shared_ptr<SqlResponder> responder, int callerSwfVersion) {
    if (sqlite3* db = database())
        sqlite3_interrupt(db);
    if (SqlWorker* queue = runningSqlJobQueue()) {
        for (const std::shared_ptr<SqlStatement>& statement : statementsSnapshot())
            statement->cancel();
        queue->requestCancel(shared_from_this(), std::move(responder), callerSwfVersion);
        return;
    }
    for (SqlStatement* statement : m_statements)
        statement->resetPrepared();
    if (anyTransactionOpen(database())) {
        submit(std::make_unique<SqlCommandJob>(shared_from_this(), "ROLLBACK", "rollback;",
                                               std::move(responder), callerSwfVersion));
    }
}

void SqlConnection::close(std::shared_ptr<SqlResponder> responder, int callerSwfVersion) {
    auto job = std::make_unique<SqlCloseJob>(shared_from_this(), std::move(responder), callerSwfVersion);
    m_closePending = true;
    m_database.store(nullptr);
    submit(std::move(job));
}

void SqlConnection::closeDatabaseOfStoppedWorker() {
    if (sqlite3* db = m_database.exchange(nullptr))
        sqlite3_close_v2(db);
}

}  // namespace storage::sql
