#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/ioskit/MainThreadQueue.h"

namespace {

TEST(MainThreadQueueTest, RunsPostedTasksInOrderOnTheTurningThread) {
    ioskit::MainThreadQueue queue;
    std::vector<int> ran;
    std::thread worker([&] {
        for (int task = 0; task < 3; ++task)
            queue.post([&ran, task] { ran.push_back(task); });
    });
    worker.join();
    EXPECT_EQ(queue.pendingCount(), 3);
    EXPECT_EQ(queue.runPending(), 3);
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(queue.runPending(), 0);
}

TEST(MainThreadQueueTest, TasksPostedByATaskWaitForTheNextTurn) {
    ioskit::MainThreadQueue queue;
    int runs = 0;
    queue.post([&] {
        ++runs;
        queue.post([&] { ++runs; });
    });
    EXPECT_EQ(queue.runPending(), 1);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(queue.runPending(), 1);
    EXPECT_EQ(runs, 2);
}

}  // namespace
