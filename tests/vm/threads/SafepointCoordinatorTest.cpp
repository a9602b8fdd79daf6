// Safepoints between real threads: a task runs only while every other
// registered thread stands at its safe point.
#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "vm/threads/SafeRegion.h"
#include "vm/threads/SafepointCoordinator.h"
#include "vm/threads/ThreadKeys.h"

namespace Nerith {
namespace {

// Threads that stay registered with a coordinator, working outside their
// safe points and polling for requests between pieces of work.
class SafepointWorkers {
public:
    SafepointWorkers(SafepointCoordinator& coordinator, int count) : m_inWork(size_t(count)) {
        for (int i = 0; i < count; i++) {
            m_threads.emplace_back([this, &coordinator, i] {
                SafepointScope scope(coordinator);
                m_registered.fetch_add(1);
                while (!m_stop.load()) {
                    m_inWork[size_t(i)].store(true);
                    m_progress.fetch_add(1);
                    m_inWork[size_t(i)].store(false);
                    SafepointCoordinator::parkIfRequested();
                }
            });
        }
        while (m_registered.load() != count)
            std::this_thread::yield();
    }
    ~SafepointWorkers() {
        m_stop.store(true);
        for (std::thread& thread : m_threads)
            thread.join();
    }
    bool anyInWork() const {
        for (const std::atomic<bool>& flag : m_inWork) {
            if (flag.load())
                return true;
        }
        return false;
    }
    uint64_t progress() const { return m_progress.load(); }

private:
    std::vector<std::atomic<bool>> m_inWork;
    std::atomic<int> m_registered{0};
    std::atomic<bool> m_stop{false};
    std::atomic<uint64_t> m_progress{0};
    std::vector<std::thread> m_threads;
};

TEST(SafepointCoordinator, WithNoOtherThreadTheTaskRunsAtOnce) {
    SafepointCoordinator coordinator;
    int runs = 0;
    coordinator.requestSafepointTask([&] { runs++; });
    SafepointScope scope(coordinator);
    coordinator.requestSafepointTask([&] { runs++; });
    EXPECT_EQ(2, runs);
    EXPECT_GE(coordinator.processorCount(), 1);
}

TEST(SafepointCoordinator, TheTaskRunsOnlyWhileEveryOtherThreadIsParked) {
    SafepointCoordinator coordinator;
    SafepointWorkers workers(coordinator, 2);
    SafepointScope scope(coordinator);
    for (int round = 0; round < 50; round++) {
        bool workedDuringTask = true;
        uint64_t progressBefore = 0;
        uint64_t progressAfter = 1;
        coordinator.requestSafepointTask([&] {
            progressBefore = workers.progress();
            workedDuringTask = workers.anyInWork();
            for (int spin = 0; spin < 1000; spin++)
                std::this_thread::yield();
            progressAfter = workers.progress();
        });
        EXPECT_FALSE(workedDuringTask);
        EXPECT_EQ(progressBefore, progressAfter);
    }
    // The workers go on once the requests are done.
    const uint64_t progress = workers.progress();
    while (workers.progress() == progress)
        std::this_thread::yield();
}

TEST(SafepointCoordinator, AThreadBlockedOnABusyMutexStandsAtItsSafePoint) {
    SafepointCoordinator coordinator;
    pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
    pthread_mutex_lock(&mutex);
    std::atomic<SafepointRecord*> blockedRecord{nullptr};
    std::atomic<bool> locked{false};
    std::thread blocked([&] {
        SafepointScope scope(coordinator);
        blockedRecord.store(&scope.record());
        safeMutexLock(&mutex);
        locked.store(true);
        pthread_mutex_unlock(&mutex);
    });
    while (blockedRecord.load() == nullptr || blockedRecord.load()->atSafepoint.load() == 0)
        std::this_thread::yield();
    bool ran = false;
    coordinator.requestSafepointTask([&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_FALSE(locked.load());
    pthread_mutex_unlock(&mutex);
    blocked.join();
    EXPECT_TRUE(locked.load());
    pthread_mutex_destroy(&mutex);
}

TEST(SafepointCoordinator, ARecordLeavesWhenItsScopeEndsByAnException) {
    SafepointCoordinator coordinator;
    std::thread leaving([&] {
        try {
            SafepointScope scope(coordinator);
            throw std::runtime_error("the thread's work failed");
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(nullptr, currentSafepointRecord());
    });
    leaving.join();
    bool ran = false;
    coordinator.requestSafepointTask([&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST(SafepointCoordinator, ANestedRecordParksTheOuterOneUntilItLeaves) {
    SafepointCoordinator outer;
    SafepointCoordinator inner;
    SafepointScope outerScope(outer);
    {
        SafepointScope innerScope(inner);
        EXPECT_EQ(&innerScope.record(), currentSafepointRecord());
        EXPECT_EQ(1, outerScope.record().atSafepoint.load());
        // Another thread's request on the outer coordinator need not wait
        // for this thread while it runs in the inner one.
        bool ran = false;
        std::thread requester([&] { outer.requestSafepointTask([&] { ran = true; }); });
        requester.join();
        EXPECT_TRUE(ran);
    }
    EXPECT_EQ(&outerScope.record(), currentSafepointRecord());
    EXPECT_EQ(0, outerScope.record().atSafepoint.load());
}

TEST(SafepointCoordinator, ABusyThreadHoldsTheRequestUntilItIsDone) {
    SafepointCoordinator coordinator;
    std::atomic<int32_t> status{1};
    std::atomic<bool> registered{false};
    std::atomic<bool> stop{false};
    std::thread busy([&] {
        SafepointScope scope(coordinator, &status);
        registered.store(true);
        while (!stop.load())
            SafepointCoordinator::parkIfRequested();
    });
    while (!registered.load())
        std::this_thread::yield();
    std::atomic<bool> ran{false};
    std::atomic<bool> wasBusyDuringTask{true};
    std::thread requester([&] {
        coordinator.requestSafepointTask([&] {
            wasBusyDuringTask.store(status.load() == 1);
            ran.store(true);
        });
    });
    for (int i = 0; i < 200; i++)
        std::this_thread::yield();
    EXPECT_FALSE(ran.load());
    status.store(kSafepointStatusRunning);
    requester.join();
    EXPECT_TRUE(ran.load());
    EXPECT_FALSE(wasBusyDuringTask.load());
    stop.store(true);
    busy.join();
    EXPECT_EQ(kSafepointStatusRunning, status.load());
}

}  // namespace
}  // namespace Nerith
