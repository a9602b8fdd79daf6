#include "storage/sql/connection/SqlStatement.h"

#include "storage/sql/connection/SqlConnection.h"
#include "storage/sql/connection/SqlExecuteJob.h"

namespace storage::sql {

SqlStatement::SqlStatement(SqlStatementHost& host) : m_host(&host) {}

SqlStatement::~SqlStatement() {
    sqlite3_finalize(m_prepared.exchange(nullptr));
}

void SqlStatement::setConnection(std::shared_ptr<SqlConnection> connection) {
    if (connection == m_connection)
        return;
    if (m_connection != nullptr)
        m_connection->removeStatement(this);
    m_connection = std::move(connection);
    if (m_connection != nullptr)
        m_connection->addStatement(this);
}

void SqlStatement::execute(std::u16string text, std::vector<SqlBoundParameter> parameters, bool finalizeFirst,
                           int prefetch, std::shared_ptr<SqlResponder> responder, int callerSwfVersion) {
    m_executing = true;
    if (m_connection == nullptr)
        return;
    submit(std::make_unique<SqlExecuteJob>(shared_from_this(), std::move(text), std::move(parameters),
                                           finalizeFirst, prefetch, std::move(responder), callerSwfVersion));
}

void SqlStatement::next(int prefetch, std::shared_ptr<SqlResponder> responder, int callerSwfVersion) {
    if (m_connection == nullptr)
        return;
    submit(std::make_unique<SqlExecuteJob>(shared_from_this(), std::nullopt, std::vector<SqlBoundParameter>{},
                                           false, prefetch, std::move(responder), callerSwfVersion));
}

void SqlStatement::submit(std::unique_ptr<SqlExecuteJob> job) {
    // Held across the call: a synchronous job may report into an owner that
    // lets the connection go.
    std::shared_ptr<SqlConnection> connection = m_connection;
    if (!connection->isSynchronous())
        job->markQueued();
    connection->submit(std::move(job));
}

void SqlStatement::cancel() {
    if (m_jobsInFlight.load() == 0)
        resetPrepared();
    if (m_executing || !m_complete.load())
        m_cancelRequested.store(true);
}

void SqlStatement::resetPrepared() {
    sqlite3_finalize(m_prepared.exchange(nullptr));
    m_cancelRequested.store(false);
    m_complete.store(true);
    m_statementKind.store(-1);
}

void SqlStatement::ownerDied() {
    m_host.store(nullptr);
    m_cancelRequested.store(true);
    if (SqlExecuteJob* job = m_currentJob.load())
        job->releaseStatement();
    setConnection(nullptr);
    if (m_jobsInFlight.load() == 0)
        sqlite3_finalize(m_prepared.exchange(nullptr));
}

}  // namespace storage::sql
