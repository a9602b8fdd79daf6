#include "platform/ios/player/WorkerJobQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "platform/ios/player/WorkerJob.h"
#include "platform/ios/player/WorkerRunContext.h"
#include "platform/ios/system/ThreadEvent.h"
#include "storage/files/ios/PosixFileManager.h"
#include "tests/RealTimeWait.h"
#include "tests/player/util/AsyncMessageTestSupport.h"

namespace {

using async_testing::AsyncMessageTest;

// A queue that counts its hooks.
class CountingJobQueue : public WorkerJobQueue {
public:
    using WorkerJobQueue::WorkerJobQueue;

    std::atomic<int> waits{0};
    std::atomic<int> idles{0};
    std::atomic<int> ends{0};
    std::atomic<int> signals{0};
    static inline std::atomic<int> destroyed{0};

    // Blocks (in real time) until the worker has begun `count` waits.
    void awaitWaits(int count) const {
        for (RealTimeWait wait(std::chrono::microseconds(100)); wait.next() && waits.load() < count;) {
        }
    }

protected:
    ~CountingJobQueue() override { ++destroyed; }
    void beforeWait() override { ++waits; }
    void onIdle() override { ++idles; }
    void onWorkerEnd() override { ++ends; }
    void onJobSignal() override { ++signals; }
    CTFileManager* makeFileManager() override { return new PosixFileManager("/tmp"); }
};

// A job that may block until released, and records what happens to it.
class RecordingJob : public WorkerJob {
public:
    explicit RecordingJob(bool blocks = false) : m_blocks(blocks) {}
    ~RecordingJob() override { ++deleted; }
    void run(WorkerRunContext& context) override {
        ++ran;
        CTFileManager& files = context.fileManager();
        ZarvoFileString documents;
        sawFileManager = files.getDocumentsDirectory(documents) == 1;
        if (m_blocks) {
            running.signal();
            release.wait(ThreadEvent::kWaitForever);
        }
    }
    void cancel() override { ++cancelled; }
    void complete() override { ++completed; }

    static inline std::atomic<int> ran{0};
    static inline std::atomic<int> cancelled{0};
    static inline std::atomic<int> completed{0};
    static inline std::atomic<int> deleted{0};
    static inline std::atomic<bool> sawFileManager{false};
    static inline ThreadEvent running{nullptr};
    static inline ThreadEvent release{nullptr};

private:
    bool m_blocks;
};

class WorkerJobQueueTest : public AsyncMessageTest {
protected:
    void SetUp() override {
        AsyncMessageTest::SetUp();
        RecordingJob::ran = RecordingJob::cancelled = RecordingJob::completed = RecordingJob::deleted = 0;
        RecordingJob::running.reset();
        RecordingJob::release.reset();
        CountingJobQueue::destroyed = 0;
        jobs = new CountingJobQueue(queue);
    }
    // Ends the worker and lets the manager delete the queue.
    void finish() {
        jobs->closeQueue();
        for (RealTimeWait wait(std::chrono::microseconds(100)); wait.next() && !jobs->isReapable();) {
        }
        manager.reap(nullptr);
        EXPECT_EQ(CountingJobQueue::destroyed.load(), 1);
    }

    CountingJobQueue* jobs = nullptr;
};

TEST_F(WorkerJobQueueTest, AnIdleQueuePostsOneIdleMessageAfterTenSeconds) {
    jobs->start();
    jobs->awaitWaits(1);
    clock.advanceMilliseconds(9999);
    jobs->awaitWaits(2);  // woken early, it waits again
    queue.processASyncMessages(100);
    EXPECT_EQ(jobs->idles.load(), 0);
    clock.advanceMilliseconds(10000);
    jobs->awaitWaits(3);  // posted its idle message and waits again
    queue.processASyncMessages(100);
    EXPECT_EQ(jobs->idles.load(), 1);
    finish();
}

TEST_F(WorkerJobQueueTest, NoIdleMessageWhileAFinishedJobsReportIsPending) {
    jobs->start();
    jobs->awaitWaits(1);
    jobs->add(new RecordingJob);
    jobs->awaitWaits(2);  // ran the job and waits again
    EXPECT_EQ(RecordingJob::ran.load(), 1);
    EXPECT_TRUE(RecordingJob::sawFileManager.load());
    EXPECT_EQ(jobs->reportsPending(), 1);
    clock.advanceMilliseconds(10000);
    jobs->awaitWaits(3);
    EXPECT_EQ(queue.queuedCount(), 1);  // only the report
    queue.processASyncMessages(100);
    EXPECT_EQ(RecordingJob::completed.load(), 1);
    EXPECT_EQ(RecordingJob::deleted.load(), 1);
    EXPECT_EQ(jobs->reportsPending(), 0);
    clock.advanceMilliseconds(10000);
    jobs->awaitWaits(4);
    queue.processASyncMessages(100);
    EXPECT_EQ(jobs->idles.load(), 1);
    finish();
}

TEST_F(WorkerJobQueueTest, ShutdownWhileAJobRunsCancelsEverythingAndEndsAfterTheJob) {
    jobs->start();
    jobs->add(new RecordingJob(true));
    RecordingJob::running.wait(ThreadEvent::kWaitForever);
    jobs->add(new RecordingJob);
    jobs->add(new RecordingJob);
    jobs->shutdown();
    EXPECT_EQ(RecordingJob::cancelled.load(), 3);
    EXPECT_EQ(RecordingJob::deleted.load(), 2);
    EXPECT_TRUE(jobs->isEmpty());
    EXPECT_FALSE(jobs->isWorkerFinished());
    jobs->add(new RecordingJob);  // after shutdown: never run
    EXPECT_EQ(RecordingJob::deleted.load(), 3);
    RecordingJob::release.signal();
    for (RealTimeWait wait(std::chrono::microseconds(100)); wait.next() && !jobs->isWorkerFinished();) {
    }
    EXPECT_EQ(RecordingJob::ran.load(), 1);
    EXPECT_EQ(jobs->ends.load(), 1);
    queue.processASyncMessages(100);
    EXPECT_EQ(RecordingJob::completed.load(), 1);
    finish();
    EXPECT_EQ(RecordingJob::deleted.load(), 4);
}

// The worker waits only on an empty queue, so only a job reaching an empty
// queue wakes it; jobs behind it are taken in turn.
TEST_F(WorkerJobQueueTest, OnlyAJobReachingAnEmptyQueueWakesTheWorker) {
    jobs->start();
    jobs->add(new RecordingJob(true));
    RecordingJob::running.wait(ThreadEvent::kWaitForever);
    const struct {
        const char* posted;
        int signals;
    } steps[] = {{"to the empty queue, beside the running job", 2}, {"behind a queued job", 2}};
    for (const auto& step : steps) {
        jobs->add(new RecordingJob);
        EXPECT_EQ(jobs->signals.load(), step.signals) << step.posted;
    }
    RecordingJob::release.signal();
    for (RealTimeWait wait(std::chrono::microseconds(100)); wait.next() && RecordingJob::ran.load() < 3;) {
    }
    EXPECT_EQ(jobs->signals.load(), 2);
    finish();
}

// A stopping player asks the busy queue to stop; its worker ends and the
// queue goes with the player's other endpoints (during the shutdown, or at
// a later reap when its worker took longer).
TEST_F(WorkerJobQueueTest, AStoppingPlayerStopsTheQueue) {
    jobs->start();
    jobs->awaitWaits(1);
    clock.setSleepsAdvanceTime(true);
    manager.shutdownPlayer(&queue);
    jobs = nullptr;
    for (RealTimeWait wait(std::chrono::microseconds(100));
         wait.next() && CountingJobQueue::destroyed.load() == 0;)
        manager.reap(nullptr);
    EXPECT_EQ(CountingJobQueue::destroyed.load(), 1);
    EXPECT_EQ(manager.findOpen(manager.lastId()), nullptr);
}

}  // namespace
