// The allocation entry points of the linked C libraries.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "memory/FixedAllocHeap.h"
#include "memory/GCHeap.h"
#include "memory/HeapEntryFrame.h"
#include "memory/PlayerAlloc.h"
#include "tests/memory/GCTestSupport.h"

namespace {

using PlayerAllocTest = TXgc::testing::GCTest;

bool isPageBlock(const void* block) {
    return (reinterpret_cast<uintptr_t>(block) & (TXgc::kPageSize - 1)) == 0;
}

TEST_F(PlayerAllocTest, ReallocCopiesWhatBothBlocksHold) {
    ASSERT_TRUE(TXgc::runInHeapEntryFrame([] {
        auto* block = static_cast<uint8_t*>(playerMalloc(16));
        for (int i = 0; i < 16; i++)
            block[i] = uint8_t(i + 1);
        auto* smaller = static_cast<uint8_t*>(playerRealloc(block, 8));
        for (int i = 0; i < 8; i++)
            EXPECT_EQ(smaller[i], i + 1);

        auto* source = static_cast<uint8_t*>(playerMalloc(16));
        std::memset(source, 0xAB, 16);
        auto* larger = static_cast<uint8_t*>(playerRealloc(source, 4000));
        EXPECT_TRUE(isPageBlock(larger)) << "blocks above 2032 bytes are whole pages";
        for (int i = 0; i < 16; i++)
            EXPECT_EQ(larger[i], 0xAB);
        playerFree(smaller);
        playerFree(larger);
        playerFree(nullptr);
    }));
}

TEST_F(PlayerAllocTest, ReallocOfNullAndMallocOfZeroGiveUsableBlocks) {
    ASSERT_TRUE(TXgc::runInHeapEntryFrame([] {
        void* empty = playerMalloc(0);
        ASSERT_NE(empty, nullptr);
        EXPECT_GE(TXgc::FixedAllocHeap::instance()->usableSize(empty), 1u);
        void* fresh = playerRealloc(nullptr, 24);
        ASSERT_NE(fresh, nullptr);
        playerFree(empty);
        playerFree(fresh);
    }));
}

TEST_F(PlayerAllocTest, CallocZeroFills) {
    ASSERT_TRUE(TXgc::runInHeapEntryFrame([] {
        for (size_t count : {size_t(3), size_t(1000)}) {
            auto* block = static_cast<uint8_t*>(playerCalloc(count, 4));
            for (size_t i = 0; i < count * 4; i++)
                ASSERT_EQ(block[i], 0) << "byte " << i << " of " << count * 4;
            playerFree(block);
        }
    }));
}

TEST_F(PlayerAllocTest, CallocRefusesAProductThatOverflows) {
    // A short block would be overrun by a caller that trusts count x size.
    EXPECT_FALSE(TXgc::runInHeapEntryFrame([] { playerCalloc(SIZE_MAX / 2, 4); }));
}

}  // namespace
