// Lists and the collector: traced blocks keep their items alive from wherever
// the list lives, stores and growth during incremental marking are not
// missed, weak lists let their referents go, and long blocks are traced in
// slices.
//
// Tests that check what died collect without the stack (collect(false));
// what they keep lives in a TestRoot.
#include <gtest/gtest.h>

#include <cstdint>

#include "memory/DataList.h"
#include "memory/GC.h"
#include "memory/GCList.h"
#include "memory/GCObject.h"
#include "memory/RCList.h"
#include "memory/RCObject.h"
#include "memory/TaggedValueList.h"
#include "memory/TaggedWord.h"
#include "memory/WeakRefList.h"
#include "tests/memory/GCTestSupport.h"

namespace TXgc {
namespace {

using testing::Finalized;
using testing::runWithGC;
using testing::TestRoot;

class Item : public Finalized {
public:
    explicit Item(int id) : id(id) {}
    int id;
};

Item* newItem(GC& gc, int id) {
    return new (&gc, gcFlagFinalize) Item(id);
}

class TracedCounted : public RCObject {
public:
    static inline int destroyed = 0;
    ~TracedCounted() override { destroyed++; }
};

// A collected object that holds lists and traces them exactly, the way the
// VM's classes do. Allocated zeroed: its tracer may run while its lists are
// still being constructed.
class Owner : public GCObject {
public:
    explicit Owner(GC* gc)
        : items(gc, 0), weak(gc, 0), otherWeak(gc, 0), values(gc, 0), counted(gc, 0), numbers(gc, 0) {}
    static Owner* create(GC& gc) {
        return new (&gc, gcFlagZero | gcFlagHasPointers | gcFlagFinalize | gcFlagExactTrace) Owner(&gc);
    }
    bool traceExact(GCBase* gc, size_t) override {
        items.traceExact(gc);
        weak.traceExact(gc);
        otherWeak.traceExact(gc);
        values.traceExact(gc);
        counted.traceExact(gc);
        return false;
    }

    GCList<Item> items;
    WeakRefList<Item> weak;
    WeakRefList<Item> otherWeak;
    TaggedValueList values;
    RCList<TracedCounted> counted;
    DataList<double> numbers;
};

class ListTracingTest : public TXgc::testing::GCTest {
protected:
    void SetUp() override {
        GCTest::SetUp();
        Finalized::destroyed = 0;
        TracedCounted::destroyed = 0;
    }
};

TEST_F(ListTracingTest, AListInACollectedObjectKeepsItsItemsUntilTheObjectDies) {
    runWithGC([](GC& gc) {
        auto* root = new TestRoot<1>(&gc);
        Owner* owner = Owner::create(gc);
        root->slots[0] = owner;
        for (int i = 0; i < 40; i++)  // several blocks, the old ones freed
            owner->items.add(newItem(gc, i));
        gc.collect(false);
        gc.collect(false);
        EXPECT_EQ(Finalized::destroyed, 0);
        for (uint32_t i = 0; i < 40; i++)
            ASSERT_EQ(owner->items.get(i)->id, int(i));

        // The owner's destructor destroys the list while the sweep runs.
        root->slots[0] = nullptr;
        gc.collect(false);
        EXPECT_EQ(Finalized::destroyed, 40);
        delete root;
    });
}

// The collector's destruction finalizes what is left, list owners included.
TEST_F(ListTracingTest, ListsStillAliveWhenTheCollectorGoesAreDestroyedWithIt) {
    size_t dependentWithList = 0;
    runWithGC([&](GC& gc) {
        Owner* owner = Owner::create(gc);  // only the stack refers to it
        for (int i = 0; i < 10; i++) {
            Item* item = newItem(gc, i);
            owner->items.add(item);
            owner->weak.add(item);
        }
        for (int i = 0; i < 3; i++) {
            TracedCounted* object = new (&gc) TracedCounted();
            owner->counted.add(object);
            owner->values.add(uintptr_t(static_cast<RCObject*>(object)) | kTagObject);
        }
        owner->numbers.setLength(1000);
        dependentWithList = gc.dependentMemory(1);
    });
    EXPECT_GE(dependentWithList, 1000 * sizeof(double));
    EXPECT_EQ(Finalized::destroyed, 10);
    EXPECT_EQ(TracedCounted::destroyed, 3);
}

TEST_F(ListTracingTest, AListOnTheStackKeepsItsItems) {
    runWithGC([](GC& gc) {
        GCList<Item> list(&gc, 0);
        for (int i = 0; i < 20; i++)
            list.add(newItem(gc, i));
        gc.collect();
        EXPECT_EQ(Finalized::destroyed, 0);
        for (uint32_t i = 0; i < 20; i++)
            EXPECT_EQ(list.get(i)->id, int(i));
    });
}

TEST_F(ListTracingTest, TaggedValuesKeepTheirReferentsUntilReleased) {
    runWithGC([](GC& gc) {
        auto* root = new TestRoot<1>(&gc);
        Owner* owner = Owner::create(gc);
        root->slots[0] = owner;
        owner->values.add(uintptr_t(newItem(gc, 7)) | kTagDouble);  // any 8-byte box will do
        owner->values.add(uintptr_t(static_cast<RCObject*>(new (&gc) TracedCounted())) | kTagString);
        owner->values.add((uintptr_t(3) << 3) | kTagInteger);
        gc.collect(false);
        EXPECT_EQ(Finalized::destroyed, 0);
        EXPECT_EQ(TracedCounted::destroyed, 0);
        EXPECT_EQ(reinterpret_cast<Item*>(taggedPayload(owner->values.get(0)))->id, 7);

        owner->values.clear();
        gc.collect(false);
        EXPECT_EQ(Finalized::destroyed, 1);
        EXPECT_EQ(TracedCounted::destroyed, 1);
        delete root;
    });
}

TEST_F(ListTracingTest, CollectedReferentsReadAsNullAndRemoveCollectedKeepsTheOrder) {
    runWithGC([](GC& gc) {
        auto* root = new TestRoot<6>(&gc);
        Owner* owner = Owner::create(gc);
        root->slots[0] = owner;
        for (int i = 0; i < 5; i++) {
            Item* item = newItem(gc, i);
            root->slots[1 + i] = item;
            owner->weak.add(item);
            owner->otherWeak.add(item);
        }
        owner->weak.add(nullptr);  // null stays null and is no collected entry
        root->slots[2] = nullptr;
        root->slots[4] = nullptr;
        gc.collect(false);
        EXPECT_EQ(Finalized::destroyed, 2);

        const int expected[] = {0, -1, 2, -1, 4, -1};
        ASSERT_EQ(owner->weak.length(), 6u);
        for (uint32_t i = 0; i < 6; i++) {
            Item* item = owner->weak.get(i);
            EXPECT_EQ(item == nullptr ? -1 : item->id, expected[i]) << "entry " << i;
        }
        EXPECT_EQ(owner->weak.indexOf(static_cast<Item*>(root->slots[3])), 2);

        EXPECT_EQ(owner->weak.removeCollected(), 2u);
        const int compacted[] = {0, 2, 4, -1};
        ASSERT_EQ(owner->weak.length(), 4u);
        for (uint32_t i = 0; i < 4; i++) {
            Item* item = owner->weak.get(i);
            EXPECT_EQ(item == nullptr ? -1 : item->id, compacted[i]) << "entry " << i;
        }

        // Copying re-wraps what is alive; the collected stay null.
        owner->weak.addAll(owner->otherWeak);
        ASSERT_EQ(owner->weak.length(), 9u);
        for (uint32_t i = 4; i < 9; i++) {
            Item* item = owner->weak.get(i);
            EXPECT_EQ(item == nullptr ? -1 : item->id, expected[i - 4]) << "entry " << i;
        }
        delete root;
    });
}

// A store into an already scanned block, or a growth that replaces it, while
// an incremental mark runs: the new item must survive the cycle even though
// nothing but the list refers to it.
TEST_F(ListTracingTest, StoresAndGrowthDuringIncrementalMarkingAreNotMissed) {
    for (bool grow : {false, true}) {
        SCOPED_TRACE(grow ? "growth" : "store");
        Finalized::destroyed = 0;
        runWithGC([&](GC& gc) {
            auto* root = new TestRoot<1>(&gc);
            Owner* owner = Owner::create(gc);
            root->slots[0] = owner;
            for (int i = 0; i < 3; i++)
                owner->items.add(newItem(gc, i));
            while (grow && owner->items.length() < owner->items.capacity())
                owner->items.add(newItem(gc, int(owner->items.length())));
            const uint32_t length = owner->items.length();

            gc.startIncrementalMark();
            for (int slice = 0; slice < 1000 && !GC::isBlack(owner->items.data()); slice++)
                gc.incrementalMark();
            ASSERT_TRUE(GC::isBlack(owner->items.data()));
            const void* block = owner->items.data();
            Item* fresh = newItem(gc, 99);
            // A stress collection finishes the cycle first; then there is no
            // barrier to test, but the item must survive all the same.
            const bool stillMarking = gc.isMarking();
            owner->items.add(fresh);
            EXPECT_EQ(owner->items.data() != block, grow && stillMarking);
            fresh = nullptr;
            if (gc.isMarking())
                gc.finishIncrementalMark(false, true);
            gc.collect(false);
            EXPECT_EQ(Finalized::destroyed, 0);
            ASSERT_EQ(owner->items.length(), length + 1);
            EXPECT_EQ(owner->items.get(length)->id, 99);
            delete root;
        });
    }
}

class PlainListNode : public GCObject {};

TEST_F(ListTracingTest, ABlockIsTracedFiveHundredItemsPerCursor) {
    runWithGC([](GC& gc) {
        GCList<PlainListNode> list(&gc, 0);
        for (int i = 0; i < 1200; i++)
            list.add(new (&gc, 0) PlainListNode());  // pointer-free: marking makes it black at once
        gc.startIncrementalMark();
        // Only the stack refers to the nodes, and it is not scanned yet.
        for (uint32_t i = 0; i < 1200; i++)
            ASSERT_TRUE(GC::isWhite(list.get(i))) << "node " << i;

        const struct {
            size_t cursor;
            bool more;
            uint32_t blackUpTo;
        } slices[] = {{0, true, 500}, {1, true, 1000}, {2, false, 1200}};
        for (const auto& slice : slices) {
            SCOPED_TRACE(slice.cursor);
            EXPECT_EQ(list.data()->traceExact(&gc, slice.cursor), slice.more);
            for (uint32_t i = 0; i < 1200; i++)
                ASSERT_EQ(GC::isBlack(list.get(i)), i < slice.blackUpTo) << "node " << i;
        }
        EXPECT_FALSE(list.data()->traceExact(&gc, 3));
        gc.abandonCollection();
    });
}

}  // namespace
}  // namespace TXgc
