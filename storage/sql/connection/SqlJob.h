// SqlJob: one operation of a database connection (open, a command, close,
// a statement's execute or next ...). A synchronous connection runs it
// inline inside the call that made it; an asynchronous one queues it on the
// connection's worker, runs it there under the job's lock and reports it on
// the main thread, in submission order. Every job reports exactly once,
// unless its connection's owner has died or its worker dropped it.
#pragma once

#include <sqlite3.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "platform/ios/player/WorkerJob.h"
#include "platform/ios/system/PlatformCriticalSection.h"
#include "storage/sql/ErrorDetails.h"

namespace storage::sql {

class SqlConnection;
class SqlResponder;
class SqlWorker;

class SqlJob : public WorkerJob {
public:
    SqlJob(std::shared_ptr<SqlConnection> connection, const char* operation,
           std::shared_ptr<SqlResponder> responder, int callerSwfVersion);
    ~SqlJob() override;

    // ---- the worker's side ----
    void run(WorkerRunContext& context) override;
    // The worker drops the job: it reports nothing (a running one still
    // finishes its work).
    void cancel() override;
    // Main thread: report, then release.
    void complete() override;

    // ---- the submitter's side ----
    // Inline (synchronous) run: the work without the job lock.
    void runUnlocked();
    // Reports when the connection's owner still listens, then releases.
    void finishWithDatabase();
    // Drops the connection and responder (the job then reports nothing).
    void release();
    // release() under the job lock: waits for a running job's work.
    void releaseLocked();

    // Latched: once a job has seen a cancel it stays cancelled.
    virtual bool isCancelled();

    // Queued on a worker: the job keeps its owners alive until it is
    // deleted.
    void setWorker(SqlWorker* worker);
    void setRunSynchronously() { m_runSynchronously = true; }
    const char* operation() const { return m_operation; }
    int resultCode() const { return m_resultCode; }
    const SqlErrorDetail& detail() const { return m_detail; }

protected:
    // The owners a queued job keeps alive: the connection's (and a
    // statement job's statement's).
    virtual void keepOwnersAlive();

    // The operation itself, given the connection's database field (an open
    // job stores its new handle there).
    virtual void work(std::atomic<sqlite3*>& database) = 0;
    // Main thread: delivers the outcome to the connection's owner.
    virtual void report();

    // The outcome as every command reports it: the operation's success, or
    // its failure with the job's details.
    void reportOutcome();
    // Replaces the detail with the database's current error (unless the
    // job keeps no library details).
    void lookUpErrorDetail(sqlite3* db);
    // The connection while its owner still listens, else null.
    SqlConnection* reportingConnection() const;

    SqlWorker* m_worker = nullptr;
    bool m_runSynchronously = false;
    bool m_cancelSeen = false;
    std::shared_ptr<SqlConnection> m_connection;
    std::shared_ptr<SqlResponder> m_responder;
    int m_resultCode = SQLITE_OK;
    int m_callerSwfVersion;
    PlatformCriticalSection m_lock;  // held for the whole run on the worker
    SqlErrorDetail m_detail;
    bool m_useErrorDetail = true;
    const char* m_operation;
    sqlite3* m_databaseAtCreation;
    // Released only when the job is deleted, after its report.
    std::shared_ptr<void> m_ownerAlive[2];
    std::thread::id m_madeOn;

private:
    void runWork();

    // Set when the worker drops the job while it runs.
    std::atomic<bool> m_abandoned{false};
};

}  // namespace storage::sql
