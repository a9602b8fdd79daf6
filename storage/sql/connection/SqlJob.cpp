#include "storage/sql/connection/SqlJob.h"

#include <thread>

#include "storage/sql/connection/SqlConnection.h"
#include "storage/sql/connection/SqlConnectionHost.h"
#include "storage/sql/connection/SqlWorker.h"

namespace storage::sql {

SqlJob::SqlJob(std::shared_ptr<SqlConnection> connection, const char* operation,
               std::shared_ptr<SqlResponder> responder, int callerSwfVersion)
    : m_connection(std::move(connection)),
      m_responder(std::move(responder)),
      m_callerSwfVersion(callerSwfVersion),
      m_operation(operation),
      m_databaseAtCreation(m_connection->database()),
      m_madeOn(std::this_thread::get_id()) {}

SqlJob::~SqlJob() {
    // Deleted off the thread that made it (its report was posted to a worker
    // closed while the player stops): the owners' holds and the responder
    // may only be let go on the main thread, so they stay held.
    if (std::this_thread::get_id() == m_madeOn)
        return;
    for (std::shared_ptr<void>& hold : m_ownerAlive) {
        if (hold != nullptr)
            new std::shared_ptr<void>(std::move(hold));
    }
    if (m_responder != nullptr)
        new std::shared_ptr<SqlResponder>(std::move(m_responder));
}

void SqlJob::setWorker(SqlWorker* worker) {
    m_worker = worker;
    keepOwnersAlive();
}

void SqlJob::keepOwnersAlive() {
    if (SqlConnectionHost* host = m_connection != nullptr ? m_connection->host() : nullptr)
        m_ownerAlive[0] = host->keepAlive();
}

void SqlJob::runWork() {
    // Held by value: a release while the work runs (the owner died) leaves
    // the connection alive until the work is done.
    std::shared_ptr<SqlConnection> connection = m_connection;
    if (connection == nullptr)
        return;
    connection->setCurrentJob(this);
    work(connection->databaseField());
    connection->clearCurrentJob(this);
}

void SqlJob::run(WorkerRunContext&) {
    CriticalSectionHolder hold(&m_lock);
    runWork();
}

void SqlJob::runUnlocked() {
    runWork();
}

void SqlJob::cancel() {
    // Called for the running job too, whose work may be under way: the
    // references go with the job when the queue deletes it.
    m_abandoned.store(true);
}

void SqlJob::complete() {
    if (!m_abandoned.load())
        report();
    release();
}

void SqlJob::finishWithDatabase() {
    if (m_connection != nullptr)
        report();
    release();
}

void SqlJob::release() {
    if (m_connection != nullptr)
        m_connection->clearCurrentJob(this);
    m_connection.reset();
    m_responder.reset();
}

void SqlJob::releaseLocked() {
    CriticalSectionHolder hold(&m_lock);
    release();
}

bool SqlJob::isCancelled() {
    if (!m_cancelSeen && m_worker != nullptr)
        m_cancelSeen = m_worker->cancelPending();
    return m_cancelSeen;
}

SqlConnection* SqlJob::reportingConnection() const {
    if (m_connection == nullptr || m_connection->host() == nullptr)
        return nullptr;
    return m_connection.get();
}

void SqlJob::report() {
    reportOutcome();
}

void SqlJob::reportOutcome() {
    SqlConnection* connection = reportingConnection();
    if (connection == nullptr)
        return;
    if (m_resultCode == SQLITE_OK)
        connection->host()->sqlOperationSucceeded(m_operation, m_responder.get());
    else
        connection->host()->sqlOperationFailed(m_operation, m_resultCode, m_detail,
                                               connection->isSynchronous(), m_responder.get());
}

void SqlJob::lookUpErrorDetail(sqlite3* db) {
    if (m_useErrorDetail)
        m_detail = errorDetailOf(db);
}

}  // namespace storage::sql
