#include "render/software/RasterAllocators.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

namespace {

bool aligned16(const void* p) {
    return (reinterpret_cast<uintptr_t>(p) & 15) == 0;
}

TEST(RasterAllocatorsTest, BlockItemsAreDistinctAcrossBlocksAndComeBackAfterRewind) {
    BlockAllocator allocator(40, 3);  // items round up to 48 bytes
    EXPECT_EQ(allocator.itemSize(), 48u);
    std::vector<char*> items;
    for (int i = 0; i < 7; i++) {
        char* item = static_cast<char*>(allocator.alloc());
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(aligned16(item));
        items.push_back(item);
    }
    EXPECT_EQ(std::set<char*>(items.begin(), items.end()).size(), items.size());
    EXPECT_EQ(allocator.blockCount(), 3u);
    EXPECT_EQ(items[1] - items[0], 48);
    // Rewound, the same items come again in the same order, in the same blocks.
    allocator.rewind();
    for (char* item : items) {
        EXPECT_EQ(allocator.alloc(), item);
    }
    EXPECT_EQ(allocator.blockCount(), 3u);
    allocator.reset();
    EXPECT_EQ(allocator.blockCount(), 1u);
    EXPECT_EQ(allocator.alloc(), items[0]);
}

TEST(RasterAllocatorsTest, TempAllocFillsChunksInTurnAndReusesThemAfterRewind) {
    struct Case {
        size_t size;
        bool newChunk;  // the request starts a chunk
    };
    const Case cases[] = {
        {0, true},                           // even an empty request gets memory
        {1, false},                          // rounded to 16, at the same place
        {TempAlloc::kChunkSize - 16, false},  // fills the chunk exactly
        {16, true},
        {2 * TempAlloc::kChunkSize, true},  // a chunk of its own
        {16, true},
    };
    TempAlloc arena;
    std::vector<char*> results;
    char* previous = nullptr;
    size_t previousSize = 0;
    for (const Case& c : cases) {
        char* p = static_cast<char*>(arena.alloc(c.size));
        ASSERT_NE(p, nullptr) << c.size;
        EXPECT_TRUE(aligned16(p));
        if (previous && !c.newChunk) {
            EXPECT_EQ(p, previous + ((previousSize + 15) & ~size_t(15))) << c.size;
        }
        results.push_back(p);
        previous = p;
        previousSize = c.size;
    }
    // Rewound, the chunks are used again where they are big enough.
    arena.rewind();
    EXPECT_EQ(arena.alloc(16), results[0]);
    EXPECT_EQ(arena.alloc(TempAlloc::kChunkSize - 16), results[2]);
    EXPECT_EQ(arena.alloc(16), results[3]);
    EXPECT_EQ(arena.alloc(2 * TempAlloc::kChunkSize), results[4]);
}

}  // namespace
