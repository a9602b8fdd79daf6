#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

#include "memory/GC.h"
#include "memory/GCEventHooks.h"
#include "memory/GCObject.h"
#include "memory/GCStackMemory.h"
#include "memory/RCMember.h"
#include "memory/RCObject.h"
#include "memory/ZeroCountTable.h"
#include "tests/memory/GCTestSupport.h"

namespace TXgc {
namespace {

using testing::runWithGC;

class ZctCounted : public RCObject {
public:
    explicit ZctCounted(int* destroyed) : m_destroyed(destroyed) {}
    ~ZctCounted() override { ++*m_destroyed; }
    RCMember<ZctCounted> child;

private:
    int* m_destroyed;
};

// Not counted itself, so no reap touches it; its counted fields still count.
class Holder : public GCObject {
public:
    RCMember<ZctCounted> first;
    RCMember<ZctCounted> second;
};

// Overwrites the dead frames below the caller, so pointers left there by
// earlier calls cannot pin anything (without sanitizer red zones, which would
// leave words unwritten).
__attribute__((noinline, no_sanitize("address"))) void clobberStack() {
    volatile char area[16384];
    for (size_t i = 0; i < sizeof area; i++)
        area[i] = 0;
}

__attribute__((noinline)) void makeGarbage(GC& gc, int* destroyed, int count) {
    for (int i = 0; i < count; i++)
        new (&gc) ZctCounted(destroyed);
}

class ZeroCountTableTest : public TXgc::testing::GCTest {};

// Records, when a reap starts, whether the watched object was pinned.
class PinWatch : public GCEventHooks {
public:
    PinWatch(GC* gc, const RCObject* watched) : GCEventHooks(gc), m_watched(watched) {}
    void prereap() override { pinnedAtReap = m_watched->isPinned(); }
    bool pinnedAtReap = false;

private:
    const RCObject* m_watched;
};

TEST_F(ZeroCountTableTest, AReapPinsWhatTheStackReferencesAndFreesTheRest) {
    int garbageDestroyed = 0;
    int keptDestroyed = 0;
    runWithGC([&](GC& gc) {
        ZctCounted* kept = new (&gc) ZctCounted(&keptDestroyed);
        makeGarbage(gc, &garbageDestroyed, 20);
        clobberStack();
        PinWatch watch(&gc, kept);

        gc.zct().reap(true);
        EXPECT_EQ(garbageDestroyed, 20);
        EXPECT_EQ(keptDestroyed, 0);
        EXPECT_TRUE(watch.pinnedAtReap);
        // Kept for the next reap, with the pin cleared.
        EXPECT_TRUE(kept->isInZeroCountTable());
        EXPECT_FALSE(kept->isPinned());
        EXPECT_EQ(kept->refCount(), 0u);

        // Without the stack nothing pins it.
        gc.zct().reap(false);
        EXPECT_EQ(keptDestroyed, 1);
    });
}

__attribute__((noinline)) void makeParentWithChild(GC& gc, int* parents, int* children) {
    ZctCounted* parent = new (&gc) ZctCounted(parents);
    parent->child = new (&gc) ZctCounted(children);
}

TEST_F(ZeroCountTableTest, ACountDroppedToZeroByADestructorDuringAReapWaitsForTheNextReap) {
    int parents = 0;
    int children = 0;
    runWithGC([&](GC& gc) {
        makeParentWithChild(gc, &parents, &children);
        gc.zct().reap(false);
        EXPECT_EQ(parents, 1);
        EXPECT_EQ(children, 0);
        EXPECT_EQ(gc.zct().count(), 1u);
        gc.zct().reap(false);
        EXPECT_EQ(children, 1);
        EXPECT_EQ(gc.zct().count(), 0u);
    });
}

// Drops the holder's two counted fields while the sweep's presweep runs.
class DropDuringSweep : public GCEventHooks {
public:
    DropDuringSweep(GC* gc, Holder* holder) : GCEventHooks(gc), m_holder(holder) {}
    void presweep() override {
        if (!armed)
            return;
        armed = false;
        ZctCounted* unmarked = m_holder->first;
        ZctCounted* marked = m_holder->second;
        unmarkedWasWhite = GC::isWhite(unmarked);
        markedWasBlack = GC::isBlack(marked);
        m_holder->first = nullptr;
        m_holder->second = nullptr;
        unmarkedInTable = unmarked->isInZeroCountTable();
        markedInTable = marked->isInZeroCountTable();
    }
    bool armed = false;
    bool unmarkedWasWhite = false, markedWasBlack = false;
    bool unmarkedInTable = true, markedInTable = false;

private:
    Holder* m_holder;
};

__attribute__((noinline)) Holder* makeGarbageHolder(GC& gc, ZctCounted* marked, int* destroyed) {
    Holder* holder = new (&gc, gcFlagHasPointers | gcFlagFinalize) Holder;
    holder->second = marked;
    holder->first = new (&gc) ZctCounted(destroyed);
    return holder;
}

TEST_F(ZeroCountTableTest, DuringASweepOnlyMarkedObjectsEnterTheTable) {
    int unmarkedDestroyed = 0;
    int markedDestroyed = 0;
    runWithGC([&](GC& gc) {
        // Stack memory is a root: the object is marked (and pinned).
        GCAllocaScope root(&gc, sizeof(void*));
        void** slot = root.as<void*>();
        ZctCounted* marked = new (&gc) ZctCounted(&markedDestroyed);
        *slot = marked;
        DropDuringSweep hook(&gc, makeGarbageHolder(gc, marked, &unmarkedDestroyed));
        EXPECT_EQ(marked->refCount(), 1u);

        hook.armed = true;
        gc.collect(false);
        ASSERT_FALSE(hook.armed);
        EXPECT_TRUE(hook.unmarkedWasWhite);
        EXPECT_TRUE(hook.markedWasBlack);
        EXPECT_FALSE(hook.unmarkedInTable);  // the sweep frees it
        EXPECT_TRUE(hook.markedInTable);
        EXPECT_EQ(unmarkedDestroyed, 1);
        EXPECT_EQ(markedDestroyed, 0);
        EXPECT_TRUE(marked->isInZeroCountTable());

        *slot = nullptr;
        gc.zct().reap(false);
        EXPECT_EQ(markedDestroyed, 1);
    });
}

TEST_F(ZeroCountTableTest, TheTableGrowsPageByPageWhileStackMemoryPinsEveryEntry) {
    constexpr size_t kObjects = 2 * ZeroCountTable::kEntriesPerPage + 100;
    int destroyed = 0;
    runWithGC([&](GC& gc) {
        {
            GCAllocaScope scope(&gc, kObjects * sizeof(ZctCounted*));
            ZctCounted** objects = scope.as<ZctCounted*>();
            for (size_t i = 0; i < kObjects; i++)
                objects[i] = nullptr;
            // Every full page first forces a reap (which finds them all
            // pinned), then the table grows by a page.
            for (size_t i = 0; i < kObjects; i++)
                objects[i] = new (&gc) ZctCounted(&destroyed);
            EXPECT_EQ(destroyed, 0);
            EXPECT_EQ(gc.zct().count(), kObjects);
            for (size_t i = 0; i < kObjects; i++)
                EXPECT_TRUE(objects[i]->isInZeroCountTable());
            gc.zct().reap(false);
            EXPECT_EQ(destroyed, 0);
            EXPECT_EQ(gc.zct().count(), kObjects);
        }
        gc.zct().reap(false);
        EXPECT_EQ(destroyed, int(kObjects));
        EXPECT_EQ(gc.zct().count(), 0u);
    });
}

TEST_F(ZeroCountTableTest, WithCountingDisabledNothingEntersTheTable) {
    CollectorSettings settings;
    settings.drcEnabled = false;
    int destroyed = 0;
    runWithGC(settings, [&](GC& gc) {
        ZctCounted* parent = new (&gc) ZctCounted(&destroyed);
        ZctCounted* child = new (&gc) ZctCounted(&destroyed);
        EXPECT_FALSE(parent->isInZeroCountTable());
        parent->child = child;
        EXPECT_EQ(child->refCount(), 1u);
        parent->child = nullptr;
        EXPECT_FALSE(child->isInZeroCountTable());
        EXPECT_EQ(gc.zct().count(), 0u);
        gc.zct().reap(false);
        EXPECT_EQ(destroyed, 0);
    });
}

}  // namespace
}  // namespace TXgc
