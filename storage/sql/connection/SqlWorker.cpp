#include "storage/sql/connection/SqlWorker.h"

#include <cstdio>
#include <cstdlib>

#include "storage/sql/connection/SqlConnection.h"
#include "storage/sql/connection/SqlConnectionJobs.h"

namespace storage::sql {

SqlWorker::SqlWorker(MessageQueue& player) : WorkerJobQueue(player) {}

SqlWorker::~SqlWorker() = default;

bool SqlWorker::cancelPending() {
    CriticalSectionHolder hold(&m_cancelLock);
    return m_cancelPending;
}

void SqlWorker::requestCancel(const std::shared_ptr<SqlConnection>& connection,
                              std::shared_ptr<SqlResponder> responder, int callerSwfVersion) {
    {
        CriticalSectionHolder hold(&m_cancelLock);
        if (m_cancelPending)
            return;
        m_cancelPending = true;
    }
    // Queued behind every job of the connection, so each of them sees the
    // cancel before the notice is reported; a job queued after it and run
    // before its report arrives sees it too.
    auto job = std::make_unique<SqlCancelJob>(connection, std::move(responder), callerSwfVersion);
    job->setWorker(this);
    add(job.release());
}

void SqlWorker::cancelReported() {
    CriticalSectionHolder hold(&m_cancelLock);
    m_cancelPending = false;
}

void SqlWorker::keepDatabaseOf(std::shared_ptr<SqlConnection> connection) {
    CriticalSectionHolder hold(&m_cancelLock);
    m_kept = std::move(connection);
}

void SqlWorker::forgetDatabase() {
    std::shared_ptr<SqlConnection> dropped;
    CriticalSectionHolder hold(&m_cancelLock);
    dropped.swap(m_kept);
}

void SqlWorker::onIdle() {
    // The database stays open for the connection: the ending worker must not
    // close it.
    std::shared_ptr<SqlConnection> setAside;
    {
        CriticalSectionHolder hold(&m_cancelLock);
        setAside.swap(m_kept);
    }
    closeQueue();
    // Each stop waits up to 500 s; asked again while the thread still runs.
    while (stop() == 0) {
    }
}

void SqlWorker::onWorkerEnd() {
    std::shared_ptr<SqlConnection> kept;
    {
        CriticalSectionHolder hold(&m_cancelLock);
        kept.swap(m_kept);
    }
    if (kept != nullptr)
        kept->closeDatabaseOfStoppedWorker();
}

CTFileManager* SqlWorker::makeFileManager() {
    // No database job reads files through the platform's file layer: SQLite
    // opens its own.
    std::fputs("SqlWorker: database jobs have no file manager\n", stderr);
    std::abort();
}

}  // namespace storage::sql
