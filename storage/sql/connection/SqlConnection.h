// SqlConnection: the engine side of one script SQLConnection, a SQLite
// handle and the jobs that work on it. Opened synchronously, each job runs
// inside the call that submits it; opened asynchronously, jobs queue on the
// connection's SqlWorker (made on demand, replaced after an idle time-out).
// Shared: the owner and every job in flight hold it, so the database it
// holds is closed by the close job, by a stopping worker, by the owner's
// death (synchronous) or at the latest when the last holder lets go.
#pragma once

#include <sqlite3.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class MessageQueue;

namespace storage::sql {

class SqlConnectionHost;
class SqlJob;
class SqlResponder;
class SqlStatement;
class SqlWorker;

class SqlConnection : public std::enable_shared_from_this<SqlConnection> {
public:
    SqlConnection(MessageQueue& player, SqlConnectionHost& host);
    ~SqlConnection();
    SqlConnection(const SqlConnection&) = delete;
    SqlConnection& operator=(const SqlConnection&) = delete;

    // ---- the owner (main thread) ----
    // Null once the owner has died: jobs then report nothing.
    SqlConnectionHost* host() const { return m_host.load(); }
    // The owner dies: a running job is let go; a synchronous connection's
    // database is committed and closed at once.
    void ownerDied();
    bool isSynchronous() const { return m_synchronous; }
    // Set by each open call.
    void setSynchronous(bool synchronous) { m_synchronous = synchronous; }
    // The script property: a database, or a close still to report.
    bool isConnected() const { return database() != nullptr || m_closePending; }
    bool isClosePending() const { return m_closePending; }
    void clearClosePending() { m_closePending = false; }

    // Runs the job inline (synchronous) or queues it on the worker. An
    // exception the inline report throws leaves through here, the job
    // deleted.
    void submit(std::unique_ptr<SqlJob> job);
    // The connection's SQL job queue (its worker), made and started on first
    // use and again after an idle time-out; null for a synchronous
    // connection or a stopping player.
    SqlWorker* getSqlJobQueue() { return sqlJobQueue(true); }
    // The queue while one runs, else null.
    SqlWorker* runningSqlJobQueue() { return sqlJobQueue(false); }
    // Interrupts the library, then cancels: through the worker when one
    // runs, else by rolling back an open transaction ("rollback" is
    // reported; nothing without a transaction).
    void cancel(std::shared_ptr<SqlResponder> responder, int callerSwfVersion);
    // Takes the database away at once and submits the job that closes it.
    void close(std::shared_ptr<SqlResponder> responder, int callerSwfVersion);

    // "insert", "update" and "delete" listeners of the owner: statements
    // report changed rows while there are any.
    void registerUpdateNotification() { ++m_updateListenerCount; }
    void unregisterUpdateNotification() {
        if (m_updateListenerCount > 0)
            --m_updateListenerCount;
    }
    int updateListenerCount() const { return m_updateListenerCount; }

    // Read and written on the main thread, on the handle itself (the library
    // serializes against a job that runs). Without a database (and no close
    // pending) they answer 0 or false.
    bool autoCompact();
    int cacheSize();
    int pageSize();
    double totalChanges();
    double lastInsertRowID();
    bool inTransaction();
    void setCacheSize(int size);
    // 0 default, 1 short, 2 long; the style is kept even when its pragmas
    // fail (false).
    int columnNameStyle() const { return m_columnNameStyle; }
    bool setColumnNameStyle(int style);

    // The statements whose connection this is (not owned).
    void addStatement(SqlStatement* statement);
    void removeStatement(SqlStatement* statement);
    // Held for a job that resets them on another thread.
    std::vector<std::shared_ptr<SqlStatement>> statementsSnapshot() const;

    // ---- any thread ----
    sqlite3* database() const { return m_database.load(); }
    std::atomic<sqlite3*>& databaseField() { return m_database; }
    void setCurrentJob(SqlJob* job) { m_currentJob.store(job); }
    // Clears the current job when it is `job`.
    void clearCurrentJob(SqlJob* job);
    // A stopping worker closes the database it kept (once, whoever asks).
    void closeDatabaseOfStoppedWorker();

private:
    // A synchronous connection's owner died: commit and close at once.
    void closeForDeadOwner(sqlite3* db);

    MessageQueue& m_player;
    std::atomic<SqlConnectionHost*> m_host;
    SqlWorker* sqlJobQueue(bool create);

    int32_t m_workerId = -1;
    bool m_synchronous = false;
    bool m_closePending = false;
    int m_updateListenerCount = 0;
    int m_columnNameStyle = 0;
    std::vector<SqlStatement*> m_statements;
    std::atomic<SqlJob*> m_currentJob{nullptr};
    std::atomic<sqlite3*> m_database{nullptr};
};

}  // namespace storage::sql
