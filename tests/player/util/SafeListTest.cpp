#include <gtest/gtest.h>

#include <string>

#include "memory/GC.h"
#include "player/util/SafeList.h"
#include "tests/memory/GCTestSupport.h"

namespace {

using SafeListTest = TXgc::testing::GCTest;
using SafeListItem = TXgc::testing::Node;

// The ids the walk hands out from where it stands, as "1 2 3".
std::string restOfSafeListWalk(SafeList<SafeListItem>::Iterator& walk) {
    std::string out;
    while (SafeListItem* item = walk.next())
        out += (out.empty() ? "" : " ") + std::to_string(item->id);
    return out;
}

struct SafeListRemovalCase {
    int steps;    // values taken before the removal
    int removed;  // id removed
    const char* rest;
};

// The list holds 1 2 3 4 (pushed in front, 4 first); a walk that took
// `steps` values stands on the next node.
TEST_F(SafeListTest, RemovingTheNodeAWalkStandsOnMovesTheWalkOn) {
    const SafeListRemovalCase cases[] = {
        {0, 1, "2 3 4"}, {1, 2, "3 4"}, {1, 3, "2 4"}, {3, 4, ""}, {2, 1, "3 4"}, {4, 2, ""},
    };
    ASSERT_TRUE(TXgc::testing::runWithGC([&](TXgc::GC& gc) {
        for (const SafeListRemovalCase& c : cases) {
            SafeList<SafeListItem> list;
            SafeListItem* items[5] = {};
            for (int id = 4; id >= 1; id--) {
                items[id] = SafeListItem::make(gc, id);
                list.pushFront(&gc, items[id]);
            }
            gc.collect(true);
            SafeList<SafeListItem>::Iterator walk(list), other(list);
            for (int step = 0; step < c.steps; step++)
                walk.next();
            EXPECT_TRUE(list.remove(items[c.removed]));
            EXPECT_FALSE(list.remove(items[c.removed])) << "once only";
            EXPECT_EQ(restOfSafeListWalk(walk), c.rest) << c.steps << " steps, removed " << c.removed;
            other.finish();
        }
    }));
}

TEST_F(SafeListTest, NestedWalksFinishInAnyOrder) {
    const int orders[][3] = {{0, 1, 2}, {2, 1, 0}, {1, 0, 2}, {1, 2, 0}};
    ASSERT_TRUE(TXgc::testing::runWithGC([&](TXgc::GC& gc) {
        for (const auto& order : orders) {
            SafeList<SafeListItem> list;
            SafeListItem* first = SafeListItem::make(gc, 1);
            SafeListItem* second = SafeListItem::make(gc, 2);
            list.pushFront(&gc, second);
            list.pushFront(&gc, first);
            SafeList<SafeListItem>::Iterator a(list), b(list), c(list);
            SafeList<SafeListItem>::Iterator* walks[3] = {&a, &b, &c};
            for (int which : order)
                walks[which]->finish();
            // Finished walks no longer follow removals; a new one still does.
            SafeList<SafeListItem>::Iterator after(list);
            list.remove(first);
            EXPECT_EQ(a.next(), nullptr);
            EXPECT_EQ(restOfSafeListWalk(after), "2");
            list.remove(second);
            EXPECT_TRUE(list.empty());
        }
    }));
}

}  // namespace
