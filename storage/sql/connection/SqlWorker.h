// SqlWorker: the worker thread of one asynchronous connection, a job queue
// with the connection-wide cancel. A cancel marks every job that asks from
// then on as cancelled and queues one cancel job behind them, which rolls
// back an open transaction and reports "cancel" once. The worker keeps the
// connection whose database its open job made, so that a worker stopped with
// the player closes it; after an idle time-out it shuts down quietly and the
// next asynchronous operation starts a new one.
#pragma once

#include <memory>

#include "platform/ios/player/WorkerJobQueue.h"
#include "platform/ios/system/PlatformCriticalSection.h"

namespace storage::sql {

class SqlConnection;
class SqlResponder;

class SqlWorker final : public WorkerJobQueue {
public:
    explicit SqlWorker(MessageQueue& player);

    // A connection-wide cancel is pending (read under the cancel lock).
    bool cancelPending();
    // Main thread: marks the cancel and, unless one is pending already,
    // queues the job that reports it.
    void requestCancel(const std::shared_ptr<SqlConnection>& connection,
                       std::shared_ptr<SqlResponder> responder, int callerSwfVersion);
    // Main thread: the cancel job's report has arrived.
    void cancelReported();
    // The open job's database, closed by the worker when it is stopped for
    // any reason but the idle time-out.
    void keepDatabaseOf(std::shared_ptr<SqlConnection> connection);
    // The close job closes the database itself.
    void forgetDatabase();

protected:
    ~SqlWorker() override;
    void onIdle() override;
    void onWorkerEnd() override;
    CTFileManager* makeFileManager() override;

private:
    PlatformCriticalSection m_cancelLock;  // guards the fields below
    bool m_cancelPending = false;
    std::shared_ptr<SqlConnection> m_kept;
};

}  // namespace storage::sql
