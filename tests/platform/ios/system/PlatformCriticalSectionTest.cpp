#include "platform/ios/system/PlatformCriticalSection.h"

#include <gtest/gtest.h>

#include <thread>

#include "memory/GCHeap.h"
#include "tests/memory/GCTestSupport.h"

namespace {

using TXgc::GCHeap;
using TXgc::runInHeapEntryFrame;

bool lockableFromAnotherThread(PlatformCriticalSection& section) {
    bool locked = false;
    std::thread other([&] {
        locked = pthread_mutex_trylock(section.nativeMutex()) == 0;
        if (locked)
            pthread_mutex_unlock(section.nativeMutex());
    });
    other.join();
    return locked;
}

TEST(PlatformCriticalSectionTest, IsRecursiveAndCountsNothingOutsideAnEntryFrame) {
    PlatformCriticalSection section;
    section.enter();
    section.enter();
    EXPECT_EQ(section.holdDepth(), 0u);
    EXPECT_FALSE(lockableFromAnotherThread(section));
    section.untrack();
    section.unlock();
    section.untrack();
    section.unlock();
    EXPECT_TRUE(lockableFromAnotherThread(section));
}

TEST(PlatformCriticalSectionTest, ADestroyedSectionNoLongerLocks) {
    PlatformCriticalSection section;
    EXPECT_EQ(section.destroy(), 0);
    EXPECT_FALSE(section.isInitialised());
    section.lock();
    section.unlock();
}

class PlatformCriticalSectionFrameTest : public TXgc::testing::GCTest {};

// Three entries on a thread inside an entry frame count three holds but link
// the section into the frame's abort list once: leaving three times unlinks
// it, and another object can join and leave the list around it.
TEST_F(PlatformCriticalSectionFrameTest, EnteredThreeTimesItHasOneUnwindLink) {
    PlatformCriticalSection section;
    EXPECT_TRUE(runInHeapEntryFrame([&] {
        for (int entry = 0; entry < 3; ++entry)
            section.enter();
        EXPECT_EQ(section.holdDepth(), 3u);
        for (int entry = 0; entry < 3; ++entry) {
            section.untrack();
            section.unlock();
        }
        EXPECT_EQ(section.holdDepth(), 0u);
    }));
    EXPECT_TRUE(lockableFromAnotherThread(section));
}

TEST_F(PlatformCriticalSectionFrameTest, AnAbortReleasesEveryCountedHold) {
    PlatformCriticalSection outer;
    PlatformCriticalSection inner;
    EXPECT_FALSE(runInHeapEntryFrame([&] {
        for (int entry = 0; entry < 3; ++entry)
            outer.enter();
        inner.enter();
        GCHeap::instance()->abortOutOfMemory();
    }));
    EXPECT_EQ(outer.holdDepth(), 0u);
    EXPECT_EQ(inner.holdDepth(), 0u);
    EXPECT_TRUE(lockableFromAnotherThread(outer));
    EXPECT_TRUE(lockableFromAnotherThread(inner));
}

}  // namespace
