#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "memory/GC.h"
#include "memory/GCObject.h"
#include "memory/GCStackMemory.h"
#include "memory/RCObject.h"
#include "memory/ZeroCountTable.h"
#include "tests/memory/GCTestSupport.h"

namespace TXgc {
namespace {

using testing::Counted;
using testing::runWithGC;
using testing::Tracked;

class GCStackMemoryTest : public TXgc::testing::GCTest {};

char* push(GC& gc, size_t size, GCAllocaCookie& cookie) {
    return static_cast<char*>(gc.allocaPush(size, cookie));
}

TEST_F(GCStackMemoryTest, SegmentsHoldAtLeast1000BytesAndLargerBlocksExactlyTheirRoundedSize) {
    runWithGC([](GC& gc) {
        GCAllocaCookie cookies[6];
        // Larger than any 1000-byte segment: a segment of exactly 1008 bytes.
        char* large = push(gc, 1001, cookies[0]);
        std::memset(large, 0xA5, 1008);
        char* next = push(gc, 8, cookies[1]);
        EXPECT_NE(next, large + 1008);
        // The 8 bytes opened a 1000-byte segment: 992 more fit behind them.
        char* rest = push(gc, 985, cookies[2]);
        EXPECT_EQ(rest, next + 8);
        std::memset(rest, 0x5A, 992);
        char* beyond = push(gc, 1, cookies[3]);
        EXPECT_NE(beyond, rest + 992);

        // Popping restores each top: the same sizes come back at the same places.
        for (int i = 3; i >= 0; i--)
            gc.allocaPop(cookies[i].top);
        EXPECT_EQ(cookies[0].gc, &gc);
        GCAllocaCookie again;
        EXPECT_EQ(push(gc, 8, again), static_cast<char*>(cookies[0].top));
        gc.allocaPop(again.top);
    });
}

TEST_F(GCStackMemoryTest, AScopePopsAlsoWhenAnExceptionLeavesIt) {
    runWithGC([](GC& gc) {
        GCAllocaCookie probe;
        char* before = push(gc, 8, probe);
        gc.allocaPop(probe.top);
        try {
            GCAllocaScope small(&gc, 24);
            GCAllocaScope large(&gc, 3000);
            throw 1;
        } catch (int) {
        }
        EXPECT_EQ(push(gc, 8, probe), before);
        gc.allocaPop(probe.top);
    });
}

// Stores the objects only in stack memory, never in a local.
__attribute__((noinline)) void fill(GC& gc, void** slots, int* tracked, int* counted) {
    slots[0] = new (&gc, gcFlagHasPointers | gcFlagFinalize) Tracked(tracked);
    slots[1] = new (&gc) Counted(counted);
}

TEST_F(GCStackMemoryTest, ObjectsReferencedOnlyFromStackMemorySurviveCollectionAndReap) {
    int tracked = 0;
    int counted = 0;
    runWithGC([&](GC& gc) {
        {
            GCAllocaScope scope(&gc, 1500);
            void** slots = scope.as<void*>();
            std::memset(slots, 0, 1500);
            fill(gc, slots, &tracked, &counted);
            gc.collect(false);
            gc.zct().reap(false);
            EXPECT_EQ(tracked, 0);
            EXPECT_EQ(counted, 0);
            EXPECT_TRUE(static_cast<Counted*>(slots[1])->isInZeroCountTable());
        }
        gc.collect(false);
        EXPECT_EQ(tracked, 1);
        EXPECT_EQ(counted, 1);
    });
}

}  // namespace
}  // namespace TXgc
