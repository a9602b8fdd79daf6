#include <gtest/gtest.h>

#include <cstdint>
#include <map>

#include "memory/GCPointerHashtable.h"

namespace {

using TXgc::GCPointerHashtable;

// Fake 8-aligned addresses: the table never dereferences keys or values.
// Keys 16 * 8 bytes apart share their home slot while the capacity is 16.
const void* key(uintptr_t n) {
    return reinterpret_cast<const void*>(0x10000 + n * 8);
}
const void* collidingKey(uintptr_t n) {
    return reinterpret_cast<const void*>(0x10000 + n * 16 * 8);
}
void* value(uintptr_t n) {
    return reinterpret_cast<void*>(0x900000 + n * 8);
}

TEST(GCPointerHashtable, PutGetReplaceRemove) {
    GCPointerHashtable table;
    EXPECT_EQ(table.capacity(), 16u);
    EXPECT_EQ(table.get(key(1)), nullptr);
    table.put(key(1), value(1));
    table.put(key(2), value(2));
    EXPECT_EQ(table.get(key(1)), value(1));
    table.put(key(1), value(7));
    EXPECT_EQ(table.get(key(1)), value(7));
    EXPECT_EQ(table.liveCount(), 2u);
    EXPECT_EQ(table.remove(key(1), false), value(7));
    EXPECT_EQ(table.remove(key(1), false), nullptr);
    EXPECT_EQ(table.get(key(1)), nullptr);
    EXPECT_EQ(table.get(key(2)), value(2));
    EXPECT_EQ(table.usedSlots(), 2u);
    EXPECT_EQ(table.removedSlots(), 1u);
}

TEST(GCPointerHashtable, PutReusesRemovedSlotOnItsProbeWithoutGrowing) {
    GCPointerHashtable table;
    // Two keys with one home slot, then fill to the growth threshold (12 of 16).
    table.put(collidingKey(1), value(1));
    table.put(collidingKey(2), value(2));
    for (uintptr_t n = 1; table.usedSlots() < 12; n++) {
        if (n % 16 != 0)
            table.put(key(n), value(n));
    }
    ASSERT_EQ(table.capacity(), 16u);
    EXPECT_EQ(table.remove(collidingKey(1), false), value(1));
    EXPECT_EQ(table.removedSlots(), 1u);

    // A third key of the same home slot passes the removed slot first.
    table.put(collidingKey(3), value(3));
    EXPECT_EQ(table.capacity(), 16u);
    EXPECT_EQ(table.usedSlots(), 12u);
    EXPECT_EQ(table.removedSlots(), 0u);
    EXPECT_EQ(table.get(collidingKey(2)), value(2));
    EXPECT_EQ(table.get(collidingKey(3)), value(3));
}

TEST(GCPointerHashtable, GrowsWhenThreeQuartersUsedAndPurgesRemovedSlots) {
    struct Case {
        const char* name;
        int live;
        int removed;
        size_t capacityAfterNextPut;
        size_t usedAfterNextPut;
    };
    const Case cases[] = {
        {"below threshold", 11, 0, 16, 12},
        {"at threshold, many live: doubles", 12, 0, 32, 13},
        {"at threshold, mostly removed: same size, purged", 8, 4, 16, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GCPointerHashtable table;
        for (int n = 0; n < c.live + c.removed; n++)
            table.put(key(n), value(n));
        for (int n = 0; n < c.removed; n++)
            table.remove(key(n), false);
        table.put(key(100), value(100));
        EXPECT_EQ(table.capacity(), c.capacityAfterNextPut);
        EXPECT_EQ(table.usedSlots(), c.usedAfterNextPut);
        for (int n = c.removed; n < c.live + c.removed; n++)
            EXPECT_EQ(table.get(key(n)), value(n));
        EXPECT_EQ(table.get(key(100)), value(100));
    }
}

TEST(GCPointerHashtable, ShrinksByHalvesWhenSparseButNeverBelowSixteen) {
    GCPointerHashtable table;
    for (int n = 0; n < 25; n++)
        table.put(key(n), value(n));
    ASSERT_EQ(table.capacity(), 64u);

    // Without allowShrink nothing moves.
    for (int n = 0; n < 13; n++)
        table.remove(key(n), false);
    EXPECT_EQ(table.capacity(), 64u);
    EXPECT_EQ(table.liveCount(), 12u);

    // live * 5 < 64 now: the next shrinking removal halves once.
    table.remove(key(13), true);
    EXPECT_EQ(table.capacity(), 32u);
    EXPECT_EQ(table.removedSlots(), 0u);
    EXPECT_EQ(table.liveCount(), 11u);

    // 7 live: 35 is not below 32. At 6 live it halves to 16, and stays there.
    for (int n = 14; n < 18; n++)
        table.remove(key(n), true);
    EXPECT_EQ(table.capacity(), 32u);
    table.remove(key(18), true);
    EXPECT_EQ(table.capacity(), 16u);
    for (int n = 19; n < 25; n++)
        table.remove(key(n), true);
    EXPECT_EQ(table.capacity(), 16u);
    EXPECT_EQ(table.liveCount(), 0u);
}

TEST(GCPointerHashtable, AgreesWithAMapOverMixedOperations) {
    GCPointerHashtable table;
    std::map<uintptr_t, uintptr_t> model;
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 16;
    };
    for (int step = 0; step < 20000; step++) {
        const uintptr_t n = next() % 300;
        switch (next() % 3) {
            case 0:
            case 1:
                table.put(key(n), value(step));
                model[n] = uintptr_t(value(step));
                break;
            default: {
                const auto it = model.find(n);
                const uintptr_t expected = it == model.end() ? 0 : it->second;
                EXPECT_EQ(uintptr_t(table.remove(key(n), (step & 1) != 0)), expected);
                if (it != model.end())
                    model.erase(it);
            }
        }
    }
    EXPECT_EQ(table.liveCount(), model.size());
    size_t walked = 0;
    for (size_t slot = 0; slot < table.capacity(); slot++) {
        if (table.keyAt(slot) == nullptr)
            continue;
        walked++;
        const uintptr_t n = (uintptr_t(table.keyAt(slot)) - 0x10000) / 8;
        EXPECT_EQ(uintptr_t(table.valueAt(slot)), model.at(n));
    }
    EXPECT_EQ(walked, model.size());
}

}  // namespace
