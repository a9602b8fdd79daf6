#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <utility>

#include "memory/FixedHeapRefCounted.h"

namespace TXgc {
namespace {

// Counts its destroys instead of freeing itself, so the tests can look at it
// afterwards.
class FixedCounted : public FixedHeapRefCounted {
public:
    int destroyed = 0;

protected:
    void destroy() override { destroyed++; }
};

TEST(FixedHeapRefCounted, CountStartsAtZeroAndLastReleaseDestroys) {
    FixedCounted object;
    EXPECT_EQ(object.refCount(), 0);
    object.addRef();
    object.addRef();
    EXPECT_EQ(object.refCount(), 2);
    object.release();
    EXPECT_EQ(object.destroyed, 0);
    object.release();
    EXPECT_EQ(object.refCount(), 0);
    EXPECT_EQ(object.destroyed, 1);
}

TEST(FixedHeapRef, HoldersCountTheirObject) {
    FixedCounted a;
    FixedCounted b;
    {
        FixedHeapRef<FixedCounted> first(&a);
        EXPECT_EQ(a.refCount(), 1);
        FixedHeapRef<FixedCounted> copy(first);
        EXPECT_EQ(a.refCount(), 2);
        FixedHeapRef<FixedCounted> moved(std::move(copy));
        EXPECT_EQ(copy.get(), nullptr);
        EXPECT_EQ(a.refCount(), 2);

        moved = &b;
        EXPECT_EQ(a.refCount(), 1);
        EXPECT_EQ(b.refCount(), 1);
        first = moved;
        EXPECT_EQ(a.refCount(), 0);
        EXPECT_EQ(a.destroyed, 1);
        EXPECT_EQ(b.refCount(), 2);

        first.reset();
        EXPECT_FALSE(first);
        EXPECT_EQ(b.refCount(), 1);
        EXPECT_EQ(moved->refCount(), 1);
    }
    EXPECT_EQ(b.destroyed, 1);
    EXPECT_EQ(a.destroyed, 1);
}

TEST(FixedHeapRef, AssigningTheHeldObjectKeepsItAlive) {
    FixedCounted object;
    {
        FixedHeapRef<FixedCounted> ref(&object);
        ref = ref.get();
        EXPECT_EQ(object.destroyed, 0);
        EXPECT_EQ(object.refCount(), 1);
        // Through a reference: assigning a handle to itself.
        const FixedHeapRef<FixedCounted>& same = ref;
        ref = same;
        EXPECT_EQ(object.destroyed, 0);
        EXPECT_EQ(object.refCount(), 1);
    }
    EXPECT_EQ(object.destroyed, 1);
}

TEST(FixedHeapRefCounted, ConcurrentReleasesDestroyExactlyOnce) {
    constexpr int kRounds = 20000;
    FixedCounted object;
    std::atomic<int> round{-1};
    std::atomic<int> done{0};
    // The waits yield: with fewer cores than the three threads, a bare spin
    // holds its core until the scheduler takes it away, for every round.
    auto releaser = [&] {
        for (int r = 0; r < kRounds; r++) {
            while (round.load() != r) {
                std::this_thread::yield();
            }
            object.release();
            done++;
        }
    };
    std::thread one(releaser);
    std::thread two(releaser);
    int failures = 0;
    for (int r = 0; r < kRounds; r++) {
        object.destroyed = 0;
        object.addRef();
        object.addRef();
        done = 0;
        round = r;  // both threads release at once
        while (done.load() != 2) {
            std::this_thread::yield();
        }
        if (object.destroyed != 1 || object.refCount() != 0)
            failures++;
    }
    one.join();
    two.join();
    EXPECT_EQ(failures, 0);
}

}  // namespace
}  // namespace TXgc
