#include "player/util/SafePointerList.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/ios/system/PlatformCriticalSection.h"
#include "player/util/PointerArray.h"

namespace {

int safeListItems[8];

void* safeListItem(int index) {
    return &safeListItems[index];
}

std::vector<void*> walkSafeList(SafePointerList& list) {
    std::vector<void*> seen;
    SafePointerList::Walk walk(list);
    while (void* pointer = walk.next())
        seen.push_back(pointer);
    return seen;
}

TEST(SafePointerListTest, RemovingTheCursorsElementMovesTheCursorOn) {
    SafePointerList list;
    for (int index = 0; index < 3; ++index)
        EXPECT_EQ(list.add(safeListItem(index)), 1);
    EXPECT_EQ(list.cursor(), 0);
    list.remove(safeListItem(0));
    EXPECT_EQ(list.cursor(), 1);  // the next live slot
    EXPECT_TRUE(list.hasHoles());
    // Compacts first (the cursor follows item 1 down to slot 0), then moves
    // the cursor on to item 2.
    list.remove(safeListItem(1));
    EXPECT_EQ(list.cursor(), 1);
    list.remove(safeListItem(2));  // the last element
    EXPECT_EQ(list.cursor(), 0);
    EXPECT_EQ(list.count(), 0);
}

TEST(SafePointerListTest, ARemovalDuringAWalkLeavesAHoleCompactedAfterIt) {
    SafePointerList list;
    for (int index = 0; index < 3; ++index)
        list.add(safeListItem(index));
    std::vector<void*> seen;
    {
        SafePointerList::Walk walk(list);
        while (void* pointer = walk.next()) {
            seen.push_back(pointer);
            if (pointer == safeListItem(0))
                list.remove(safeListItem(1));
        }
        EXPECT_EQ(list.slot(1), nullptr);
        EXPECT_TRUE(list.hasHoles());
    }
    EXPECT_EQ(seen, (std::vector<void*>{safeListItem(0), safeListItem(2)}));
    EXPECT_FALSE(list.hasHoles());
    EXPECT_EQ(list.slot(0), safeListItem(0));
    EXPECT_EQ(list.slot(1), safeListItem(2));
    EXPECT_EQ(list.count(), 2);
}

TEST(SafePointerListTest, AddingDuringAWalkFillsTheFirstHole) {
    SafePointerList list;
    for (int index = 0; index < 3; ++index)
        list.add(safeListItem(index));
    SafePointerList::Walk walk(list);
    list.remove(safeListItem(0));
    list.add(safeListItem(5));
    EXPECT_EQ(list.slot(0), safeListItem(5));
}

TEST(SafePointerListTest, AFullListOfFourGrowsToEightInOrder) {
    SafePointerList list;
    for (int index = 0; index < 5; ++index)
        list.add(safeListItem(index));
    EXPECT_EQ(list.capacity(), 8u);
    for (int index = 0; index < 5; ++index)
        EXPECT_EQ(list.slot(index), safeListItem(index));
}

// A removal outside any walk leaves a hole too; the next walk still visits
// the pointers after it, starting at the cursor and wrapping.
TEST(SafePointerListTest, AWalkVisitsEverySlotInUseFromTheCursor) {
    SafePointerList list;
    for (int index = 0; index < 4; ++index)
        list.add(safeListItem(index));
    list.remove(safeListItem(0));  // the cursor moves to slot 1
    list.remove(safeListItem(3));  // compacts first, then clears the last slot
    EXPECT_EQ(walkSafeList(list), (std::vector<void*>{safeListItem(1), safeListItem(2)}));
    list.remove(safeListItem(1));
    EXPECT_EQ(walkSafeList(list), (std::vector<void*>{safeListItem(2)}));
}

TEST(SafePointerListTest, PlayerListLockIsRecursive) {
    CriticalSectionHolder outer(&playerListLock());
    CriticalSectionHolder inner(&playerListLock());
}

TEST(PointerArrayTest, ReserveKeepsThePointers) {
    PointerArray array;
    array.reserve(2);
    array.items()[0] = safeListItem(0);
    array.items()[1] = safeListItem(1);
    array.setCount(2);
    array.reserve(1);
    EXPECT_EQ(array.capacity(), 2);
    array.reserve(10);
    EXPECT_EQ(array.capacity(), 10);
    EXPECT_EQ(array.items()[1], safeListItem(1));
}

}  // namespace
