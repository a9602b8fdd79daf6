#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>

#include "memory/VMPI.h"
#include "platform/ios/system/BackgroundThread.h"

namespace {

vmpi_spin_lock_t gBackgroundTestLock;

void countUp(void* counter) {
    static_cast<std::atomic<int>*>(counter)->fetch_add(1);
}

TEST(BackgroundThreadTest, ThePoolHasAThreadPerProcessorUpToSixteen) {
    struct Case {
        int processors;
        int threads;
        bool disabled;
    };
    for (Case c : {Case{1, 0, true}, Case{2, 2, false}, Case{24, 16, false}}) {
        BackgroundThreadManager manager(gBackgroundTestLock, c.processors);
        EXPECT_EQ(manager.threadCount(), c.threads) << c.processors;
        EXPECT_EQ(manager.isDisabled(), c.disabled) << c.processors;
    }
}

TEST(BackgroundThreadTest, ClaimsLeaveTheLastThreadUnlessAllowed) {
    BackgroundThreadManager two(gBackgroundTestLock, 2);
    EXPECT_EQ(two.acquireIdleThreads(5, nullptr, false), 1);
    EXPECT_EQ(two.acquireIdleThreads(5, nullptr, true), 2);
    BackgroundThreadManager one(gBackgroundTestLock, 1);
    BackgroundThread* out[1];
    EXPECT_EQ(one.acquireIdleThreads(1, out, true), 0);
}

TEST(BackgroundThreadTest, ClaimedThreadsRunTheirJobsAndComeBackAfterTheWait) {
    BackgroundThreadManager manager(gBackgroundTestLock, 4);
    BackgroundThread* claimed[3] = {};
    ASSERT_EQ(manager.acquireIdleThreads(3, claimed, false), 3);
    // Claiming again without waiting gets nothing.
    BackgroundThread* more[4] = {};
    EXPECT_EQ(manager.acquireIdleThreads(4, more, true), 1);
    EXPECT_EQ(manager.acquireIdleThreads(4, nullptr, true), 0);

    std::atomic<int> counter{0};
    BackgroundThread::CallbackJob job{countUp, &counter};
    for (int round = 0; round < 3; round++) {
        for (BackgroundThread* thread : claimed) {
            thread->startJob(BackgroundThread::kRasterizeBand, &job);
        }
        for (BackgroundThread* thread : claimed) {
            thread->waitUntilIdle();
        }
        EXPECT_EQ(counter.load(), 3 * (round + 1));
        ASSERT_EQ(manager.acquireIdleThreads(3, claimed, false), 3);
    }
    // A job of a kind the thread does not know only reports done.
    for (BackgroundThread* thread : claimed) {
        thread->startJob(BackgroundThread::kNoJob, nullptr);
    }
    for (BackgroundThread* thread : claimed) {
        thread->waitUntilIdle();
    }
    more[0]->startJob(BackgroundThread::kNoJob, nullptr);
    more[0]->waitUntilIdle();
    EXPECT_EQ(manager.acquireIdleThreads(4, nullptr, true), 4);
}

// Each cell records its source's first byte at the first byte of its
// destination.
void copyFirstByte(uint8_t* destination, int32_t, const uint8_t* source) {
    *destination = *source;
}

// Two rows of three cells, each source cell 16 bytes (stride 2) on from the
// last, each row 64 bytes (row value 16) below the last: the row's cells
// lie 16 bytes apart and leave the row's tail alone.
TEST(BackgroundThreadTest, AGridJobCallsItsFunctionOncePerCellRowByRow) {
    uint8_t source[6 * 16] = {};
    for (int cell = 0; cell < 6; cell++)
        source[cell * 16] = uint8_t(cell + 1);
    struct Case {
        int32_t rows;
        int32_t columns;
        const char* what;
        uint8_t expected[2][4];
    };
    const Case cases[] = {
        {2, 3, "2 x 3", {{1, 2, 3, 0}, {4, 5, 6, 0}}},
        {1, 2, "1 x 2", {{1, 2, 0, 0}, {0, 0, 0, 0}}},
        {0, 3, "no rows", {{0, 0, 0, 0}, {0, 0, 0, 0}}},
        {2, 0, "no columns", {{0, 0, 0, 0}, {0, 0, 0, 0}}},
    };
    BackgroundThreadManager manager(gBackgroundTestLock, 2);
    for (const Case& c : cases) {
        uint8_t destination[2 * 64] = {};
        BackgroundThread::GridJob job{c.rows, c.columns, 2, source, destination, 16, copyFirstByte};
        BackgroundThread* thread = nullptr;
        ASSERT_EQ(manager.acquireIdleThreads(1, &thread, true), 1);
        thread->startJob(BackgroundThread::kGrid, &job);
        thread->waitUntilIdle();
        for (int row = 0; row < 2; row++) {
            for (int cell = 0; cell < 4; cell++)
                EXPECT_EQ(destination[row * 64 + cell * 16], c.expected[row][cell])
                    << c.what << " row " << row << " cell " << cell;
        }
    }
}

}  // namespace
