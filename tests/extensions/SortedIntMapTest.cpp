// The sorted integer map: exact finds, nearest keys at or below and above a
// position, replacement and growth.
#include <gtest/gtest.h>

#include "extensions/SortedIntMap.h"

namespace {

TEST(SortedIntMapTest, FindsKeysAndTheNearestOnesAroundAPosition) {
    SortedIntMap map;
    for (int32_t key : {30, 10, 20, -5})
        map.put(key, SortedIntMap::Value(key * 2));
    ASSERT_EQ(map.count(), 4);
    EXPECT_EQ(map.keyAt(0), -5);
    EXPECT_EQ(map.keyAt(3), 30);
    struct Case {
        int32_t key;
        int32_t find, floor, ceiling;
    };
    for (const Case& c : {Case{10, 1, 1, 1}, Case{15, -3, 1, 2}, Case{-100, -1, -1, 0}, Case{99, -5, 3, 4},
                          Case{-5, 0, 0, 0}}) {
        EXPECT_EQ(map.find(c.key), c.find) << c.key;
        EXPECT_EQ(map.floorIndex(c.key), c.floor) << c.key;
        EXPECT_EQ(map.ceilingIndex(c.key), c.ceiling) << c.key;
        EXPECT_EQ(map.contains(c.key), c.find >= 0) << c.key;
    }
    EXPECT_EQ(map.valueAt(2), SortedIntMap::Value(40));
    EXPECT_EQ(map.valueAt(4), SortedIntMap::Value(0));
    EXPECT_EQ(map.keyAt(-1), -1);
}

TEST(SortedIntMapTest, PuttingAnExistingKeyReplacesItsValueAndAnswersTheOldOne) {
    SortedIntMap map;
    EXPECT_EQ(map.put(7, 70), SortedIntMap::Value(0));
    EXPECT_EQ(map.put(7, 71), SortedIntMap::Value(70));
    EXPECT_EQ(map.count(), 1);
    EXPECT_EQ(map.valueAt(0), SortedIntMap::Value(71));
    map.clear();
    EXPECT_EQ(map.count(), 0);
    EXPECT_EQ(map.find(7), -1);
}

TEST(SortedIntMapTest, AMapWithoutRoomGrowsToFourThenDoubles) {
    SortedIntMap map(0);
    EXPECT_EQ(map.capacity(), 0);
    const int32_t expected[] = {4, 4, 4, 4, 8, 8, 8, 8, 16};
    for (int32_t i = 0; i < 9; i++) {
        map.put(100 - i, SortedIntMap::Value(i));  // descending: every put inserts at the front
        EXPECT_EQ(map.capacity(), expected[i]) << i;
    }
    for (int32_t i = 0; i < 9; i++)
        EXPECT_EQ(map.keyAt(i), 92 + i);
}

}  // namespace
