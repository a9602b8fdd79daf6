// The list of listeners and collectors that tolerates changes while it is walked.
#include <gtest/gtest.h>

#include <vector>

#include "memory/SafeList.h"

namespace TXgc {
namespace {

std::vector<int*> walkAll(SafeList<int>& list, bool fromResume) {
    std::vector<int*> seen;
    SafeList<int>::Walk walk(list, fromResume);
    while (int* item = walk.next())
        seen.push_back(item);
    return seen;
}

TEST(GCHeapSafeList, GrowsFourEntriesAtATime) {
    SafeList<int> list;
    int items[5];
    for (int& item : items)
        EXPECT_EQ(list.add(&item), SafeListBase::AddResult::ok);
    EXPECT_EQ(list.count(), 5u);
    EXPECT_EQ(list.capacity(), 8u);
    EXPECT_EQ(walkAll(list, false),
              (std::vector<int*>{&items[0], &items[1], &items[2], &items[3], &items[4]}));
}

TEST(GCHeapSafeList, RemovalDuringAWalkLeavesAHoleThatAddFillsAndTheEndSqueezes) {
    SafeList<int> list;
    int a, b, c, d;
    for (int* item : {&a, &b, &c})
        list.add(item);
    std::vector<int*> seen;
    {
        SafeList<int>::Walk walk(list, false);
        seen.push_back(walk.next());
        list.remove(&b);  // not yet visited: skipped
        EXPECT_EQ(list.slots(), 3u);
        EXPECT_TRUE(list.hasHoles());
        while (int* item = walk.next())
            seen.push_back(item);
    }
    EXPECT_EQ(seen, (std::vector<int*>{&a, &c}));
    EXPECT_FALSE(list.hasHoles()) << "squeezed once the walk ended";
    EXPECT_EQ(list.slots(), 2u);

    {
        SafeList<int>::Walk walk(list, false);
        list.remove(&a);
        list.add(&d);  // takes the hole a left
        EXPECT_EQ(list.slots(), 2u);
    }
    EXPECT_EQ(walkAll(list, false), (std::vector<int*>{&d, &c}));
}

TEST(GCHeapSafeList, WalksResumeWhereTheLastOneStoppedAndWrapOnce) {
    SafeList<int> list;
    int items[4];
    for (int& item : items)
        list.add(&item);
    {
        SafeList<int>::Walk walk(list, true);
        EXPECT_EQ(walk.next(), &items[0]);
        EXPECT_EQ(walk.next(), &items[1]);
        walk.storeResumePosition();
    }
    EXPECT_EQ(list.resumePosition(), 2u);
    EXPECT_EQ(walkAll(list, true), (std::vector<int*>{&items[2], &items[3], &items[0], &items[1]}));
    {
        SafeList<int>::Walk walk(list, true);
        EXPECT_EQ(walk.next(), &items[2]);
        EXPECT_EQ(walk.next(), &items[3]);
        walk.storeResumePosition();
    }
    EXPECT_EQ(list.resumePosition(), 0u) << "the position after the last slot wraps";
    EXPECT_EQ(walkAll(list, false).front(), &items[0]) << "a walk from the start ignores it";
}

TEST(GCHeapSafeList, RemovingBeforeTheResumePositionKeepsItsEntry) {
    SafeList<int> list;
    int items[4];
    for (int& item : items)
        list.add(&item);
    {
        SafeList<int>::Walk walk(list, true);
        walk.next();
        walk.next();
        walk.next();
        walk.storeResumePosition();  // next is items[3]
    }
    list.remove(&items[0]);
    EXPECT_EQ(walkAll(list, true).front(), &items[3]);
    {
        SafeList<int>::Walk walk(list, false);
        list.remove(&items[1]);
    }
    EXPECT_EQ(walkAll(list, true).front(), &items[3]) << "also when the hole is squeezed out";
}

}  // namespace
}  // namespace TXgc
