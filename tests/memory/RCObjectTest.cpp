#include <gtest/gtest.h>

#include <cstdint>

#include "memory/GC.h"
#include "memory/RCMember.h"
#include "memory/RCObject.h"
#include "memory/ZeroCountTable.h"
#include "tests/memory/GCTestSupport.h"

namespace TXgc {
namespace {

using testing::runWithGC;

class LinkedCounted : public RCObject {
public:
    explicit LinkedCounted(int* destroyed) : m_destroyed(destroyed) {}
    ~LinkedCounted() override { ++*m_destroyed; }
    RCMember<LinkedCounted> next;
    uintptr_t word = 0;  // a raw counted slot, for tagged stores

private:
    int* m_destroyed;
};

// Enough counted fields to drive one object's count to the top.
class RCFan : public RCObject {
public:
    RCMember<LinkedCounted> refs[260];
};

class RCObjectTest : public TXgc::testing::GCTest {};

TEST_F(RCObjectTest, NewObjectHasNoReferencesAndWaitsInTheTable) {
    int destroyed = 0;
    runWithGC([&](GC& gc) {
        LinkedCounted* object = new (&gc) LinkedCounted(&destroyed);
        EXPECT_TRUE(GC::isCounted(object));
        EXPECT_TRUE(GC::isFinalized(object));
        EXPECT_TRUE(object->isCounted());
        EXPECT_EQ(object->refCount(), 0u);
        EXPECT_TRUE(object->isInZeroCountTable());
        EXPECT_FALSE(object->isStuck());
        EXPECT_EQ(object->countWord() & RCObject::kCountMask, 1u);
    });
}

TEST_F(RCObjectTest, CountedStoresMoveAnObjectOutOfTheTableAndBack) {
    int destroyed = 0;
    runWithGC([&](GC& gc) {
        LinkedCounted* first = new (&gc) LinkedCounted(&destroyed);
        LinkedCounted* second = new (&gc) LinkedCounted(&destroyed);
        LinkedCounted* target = new (&gc) LinkedCounted(&destroyed);

        first->next = target;
        EXPECT_EQ(target->refCount(), 1u);
        EXPECT_FALSE(target->isInZeroCountTable());
        EXPECT_EQ(target->zeroCountTableIndex(), 0u);

        second->next.set(second, target);  // the known-container store
        EXPECT_EQ(target->refCount(), 2u);
        first->next = nullptr;
        EXPECT_EQ(target->refCount(), 1u);
        EXPECT_FALSE(target->isInZeroCountTable());

        const uint32_t entries = gc.zct().count();
        second->next = second->next.value();  // the same value again: net zero
        EXPECT_EQ(target->refCount(), 1u);
        second->next = nullptr;
        EXPECT_EQ(target->refCount(), 0u);
        EXPECT_TRUE(target->isInZeroCountTable());
        EXPECT_GE(target->zeroCountTableIndex(), entries);

        // Already at zero: nothing changes.
        const uint32_t word = target->countWord();
        target->decrementRef();
        EXPECT_EQ(target->countWord(), word);
        EXPECT_EQ(destroyed, 0);
    });
}

TEST_F(RCObjectTest, TaggedValuesAreCountedAndWordsBelowEightIgnored) {
    int destroyed = 0;
    runWithGC([&](GC& gc) {
        LinkedCounted* box = new (&gc) LinkedCounted(&destroyed);
        LinkedCounted* target = new (&gc) LinkedCounted(&destroyed);

        GC::writeBarrierRCFindContainer(&box->word, reinterpret_cast<const void*>(4));
        EXPECT_EQ(box->word, 4u);
        GC::writeBarrierRCFindContainer(&box->word, reinterpret_cast<const char*>(target) + 5);
        EXPECT_EQ(target->refCount(), 1u);
        EXPECT_EQ(box->word, reinterpret_cast<uintptr_t>(target) + 5);

        GC::clearRCField(&box->word);
        EXPECT_EQ(box->word, 0u);
        EXPECT_EQ(target->refCount(), 0u);
        EXPECT_TRUE(target->isInZeroCountTable());
    });
}

// The first store into a new holder's field leaves the counts and the
// table as the general store does; while marking it is the general store,
// so a holder already scanned is queued again.
TEST_F(RCObjectTest, AFirstStoreCountsAndGuardsAsTheGeneralStore) {
    int destroyed = 0;
    runWithGC([&](GC& gc) {
        for (const bool marking : {false, true}) {
            SCOPED_TRACE(marking ? "marking" : "not marking");
            LinkedCounted* general = new (&gc) LinkedCounted(&destroyed);
            LinkedCounted* first = new (&gc) LinkedCounted(&destroyed);
            LinkedCounted* target = new (&gc) LinkedCounted(&destroyed);
            if (marking) {
                gc.startIncrementalMark();
                gc.markReachable(general);
                gc.markReachable(first);
                while (!gc.markStackForTesting().isEmpty())
                    gc.incrementalMark();
                ASSERT_TRUE(GC::isBlack(general));
                ASSERT_TRUE(GC::isBlack(first));
            }
            general->next.set(general, target);
            const uint32_t afterGeneral = target->countWord();
            general->next = nullptr;
            first->next.setFirst(&gc, first, target);
            EXPECT_EQ(target->countWord(), afterGeneral);
            EXPECT_EQ(target->refCount(), 1u);
            EXPECT_FALSE(target->isInZeroCountTable());
            EXPECT_EQ(first->next.value(), target);
            // A null first store counts nothing.
            general->next.setFirst(&gc, general, nullptr);
            EXPECT_EQ(general->next.value(), nullptr);
            EXPECT_EQ(target->refCount(), 1u);
            if (marking) {
                EXPECT_TRUE(GC::isGrey(first));
                while (!gc.markStackForTesting().isEmpty())
                    gc.incrementalMark();
                gc.finishIncrementalMark(true, true);
            }
            first->next = nullptr;
            EXPECT_EQ(target->refCount(), 0u);
        }
    });
}

__attribute__((noinline)) void dropAll(RCFan* fan) {
    for (RCMember<LinkedCounted>& ref : fan->refs)
        ref = nullptr;
}

TEST_F(RCObjectTest, At254ReferencesTheCountSticksAndOnlyTracingFreesTheObject) {
    int targetDestroyed = 0;
    runWithGC([&](GC& gc) {
        LinkedCounted* target = new (&gc) LinkedCounted(&targetDestroyed);
        RCFan* fan = new (&gc) RCFan;

        for (int i = 0; i < 253; i++)
            fan->refs[i] = target;
        EXPECT_EQ(target->refCount(), 253u);
        EXPECT_FALSE(target->isStuck());
        fan->refs[253] = target;
        EXPECT_EQ(target->refCount(), 254u);
        EXPECT_TRUE(target->isStuck());
        fan->refs[254] = target;
        EXPECT_EQ(target->refCount(), 254u);

        dropAll(fan);
        EXPECT_TRUE(target->isStuck());
        EXPECT_EQ(target->refCount(), 254u);
        EXPECT_FALSE(target->isInZeroCountTable());

        // Counting never frees it ...
        gc.zct().reap(false);
        EXPECT_EQ(targetDestroyed, 0);
        EXPECT_TRUE(target->isStuck());
        // ... tracing does, once nothing reaches it (the stack is ignored).
        gc.collect(false);
        EXPECT_EQ(targetDestroyed, 1);
    });
}

// Records, as it dies, whether its referents might have died first.
class DeathWitness : public LinkedCounted {
public:
    DeathWitness(int* destroyed, int* sawSweep) : LinkedCounted(destroyed), m_sawSweep(sawSweep) {}
    ~DeathWitness() override { *m_sawSweep = GCBase::referentsMayBeFinalized(this) ? 1 : 0; }

private:
    int* m_sawSweep;
};

TEST_F(RCObjectTest, OnlyASweepMayHaveFinalizedADyingHoldersReferents) {
    int destroyed = 0;
    runWithGC([&](GC& gc) {
        int reaped = -1;
        new (&gc) DeathWitness(&destroyed, &reaped);
        gc.zct().reap(false);
        EXPECT_EQ(reaped, 0);

        int swept = -1;
        // A stuck count leaves the object to tracing.
        DeathWitness* stuck = new (&gc) DeathWitness(&destroyed, &swept);
        auto* fan = new (&gc) RCFan;
        for (int i = 0; i < 254; i++)
            fan->refs[i] = stuck;
        dropAll(fan);
        stuck = nullptr;
        gc.collect(false);
        EXPECT_EQ(swept, 1);
        EXPECT_EQ(destroyed, 2);
    });
}

}  // namespace
}  // namespace TXgc
