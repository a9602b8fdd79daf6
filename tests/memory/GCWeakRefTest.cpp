#include <gtest/gtest.h>

#include "memory/GC.h"
#include "memory/GCEventHooks.h"
#include "memory/GCObject.h"
#include "memory/GCStackMemory.h"
#include "memory/GCWeakRef.h"
#include "tests/memory/GCTestSupport.h"

namespace TXgc {
namespace {

using testing::runWithGC;
using testing::Tracked;

// Stack memory keeps what tests need reachable, without pinning anything to
// the machine stack.
class Slots {
public:
    Slots(GC* gc, size_t count) : m_scope(gc, count * sizeof(void*)) {
        for (size_t i = 0; i < count; i++)
            slot(i) = nullptr;
    }
    void*& slot(size_t i) { return m_scope.as<void*>()[i]; }

private:
    GCAllocaScope m_scope;
};

Tracked* newTracked(GC& gc, int* destroyed) {
    return new (&gc, gcFlagHasPointers | gcFlagFinalize) Tracked(destroyed);
}

// A weak reference to an object that nothing else references.
__attribute__((noinline)) GCWeakRef* weakRefToGarbage(GC& gc, int* destroyed) {
    return gc.getWeakRef(newTracked(gc, destroyed));
}

class GCWeakRefTest : public TXgc::testing::GCTest {};

TEST_F(GCWeakRefTest, OneWeakRefPerObjectAndNullOnceTheObjectDies) {
    int destroyed = 0;
    runWithGC([&](GC& gc) {
        Slots root(&gc, 3);
        Tracked* live = newTracked(gc, &destroyed);
        root.slot(0) = live;
        GCWeakRef* liveRef = gc.getWeakRef(live);
        root.slot(1) = liveRef;
        EXPECT_EQ(gc.getWeakRef(live), liveRef);
        EXPECT_EQ(liveRef->get(), live);
        EXPECT_TRUE(GC::hasWeakRefBit(live));

        GCWeakRef* deadRef = weakRefToGarbage(gc, &destroyed);
        root.slot(2) = deadRef;
        EXPECT_NE(deadRef, liveRef);
        EXPECT_FALSE(deadRef->isNull());
        // Reading it outside a presweep does not keep the referent alive.
        EXPECT_NE(deadRef->get(), nullptr);

        gc.collect(false);
        EXPECT_EQ(destroyed, 1);
        EXPECT_EQ(deadRef->get(), nullptr);
        EXPECT_EQ(liveRef->get(), live);
        EXPECT_EQ(gc.getWeakRef(live), liveRef);
    });
}

TEST_F(GCWeakRefTest, AnExplicitFreeClearsTheWeakRef) {
    int destroyed = 0;
    runWithGC([&](GC& gc) {
        Slots root(&gc, 1);
        Tracked* object = newTracked(gc, &destroyed);
        GCWeakRef* ref = gc.getWeakRef(object);
        root.slot(0) = ref;
        GC::freeObject(object);
        EXPECT_EQ(ref->get(), nullptr);
    });
}

// Reads weak references while presweep hooks run.
class PresweepReader : public GCEventHooks {
public:
    using GCEventHooks::GCEventHooks;
    void presweep() override {
        if (!armed)
            return;
        armed = false;
        readDuringPresweep = ref->get() != nullptr;
        refForUnmarked = gc()->getWeakRef(unmarked);
        refForMarked = gc()->getWeakRef(marked);
    }
    bool armed = false;
    bool readDuringPresweep = false;
    GCWeakRef* ref = nullptr;
    const void* unmarked = nullptr;
    const void* marked = nullptr;
    GCWeakRef* refForUnmarked = nullptr;
    GCWeakRef* refForMarked = nullptr;
};

TEST_F(GCWeakRefTest, APresweepReadKeepsTheReferentForThatCollectionOnly) {
    int destroyed = 0;
    int otherDestroyed = 0;
    runWithGC([&](GC& gc) {
        Slots root(&gc, 3);
        // Reachable until the collection (the machine stack does not count).
        root.slot(2) = newTracked(gc, &destroyed);
        GCWeakRef* ref = gc.getWeakRef(root.slot(2));
        root.slot(0) = ref;
        Tracked* marked = newTracked(gc, &otherDestroyed);
        root.slot(1) = marked;

        PresweepReader reader(&gc);
        reader.ref = ref;
        reader.marked = marked;
        // An unmarked object without a weak reference yet: the hook asks for one.
        reader.unmarked = newTracked(gc, &otherDestroyed);
        root.slot(2) = nullptr;
        reader.armed = true;
        gc.collect(false);
        ASSERT_FALSE(reader.armed);
        EXPECT_TRUE(reader.readDuringPresweep);
        EXPECT_EQ(destroyed, 0);
        EXPECT_NE(ref->get(), nullptr);
        // During the sweep an unmarked object only gets the shared null weak
        // reference; a marked one gets a real one.
        EXPECT_EQ(reader.refForUnmarked, gc.nullWeakRef());
        EXPECT_EQ(otherDestroyed, 1);
        ASSERT_NE(reader.refForMarked, gc.nullWeakRef());
        EXPECT_EQ(reader.refForMarked->get(), marked);
        EXPECT_EQ(gc.getWeakRef(marked), reader.refForMarked);

        // Not read this time: it dies.
        gc.collect(false);
        EXPECT_EQ(destroyed, 1);
        EXPECT_EQ(ref->get(), nullptr);
    });
}

}  // namespace
}  // namespace TXgc
