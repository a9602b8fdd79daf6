// TaggedSlot: the value write barrier on a tagged-word field. SlottedCounted kinds
// hold a reference, the double box only needs the incremental barrier, and
// words without a referent are never mistaken for pointers.
#include <gtest/gtest.h>

#include <cstdint>

#include "memory/GC.h"
#include "memory/GCObject.h"
#include "memory/RCObject.h"
#include "memory/TaggedSlot.h"
#include "memory/TaggedWord.h"
#include "tests/memory/GCTestSupport.h"

namespace TXgc {
namespace {

using testing::Finalized;
using testing::runWithGC;
using testing::TestRoot;

class SlottedCounted : public RCObject {};

class SlotOwner : public GCObject {
public:
    static SlotOwner* create(GC& gc) {
        return new (&gc, gcFlagZero | gcFlagHasPointers | gcFlagFinalize) SlotOwner();
    }
    TaggedSlot slot;
};

uintptr_t wordOf(SlottedCounted* object, uintptr_t kind) {
    return uintptr_t(static_cast<RCObject*>(object)) | kind;
}

class TaggedSlotTest : public TXgc::testing::GCTest {
protected:
    void SetUp() override {
        GCTest::SetUp();
        Finalized::destroyed = 0;
    }
};

TEST_F(TaggedSlotTest, KindHelpersSeparateCountedCollectedAndPlainWords) {
    const uintptr_t p = 0x1000;
    const struct {
        uintptr_t word;
        uintptr_t counted;
        uintptr_t collected;
    } cases[] = {
        {p | kTagObject, p, p},
        {p | kTagString, p, p},
        {p | kTagNamespace, p, p},
        {p | kTagDouble, 0, p},
        {kNullObjectWord, 0, 0},
        {kTagUndefined, 0, 0},
        {(uintptr_t(1) << 3) | kTagBoolean, 0, 0},
        {(uintptr_t(0x1000) << 3) | kTagInteger, 0, 0},
        {p, 0, 0},  // tag 0 is no value kind
    };
    for (const auto& c : cases) {
        EXPECT_EQ(countedReferent(c.word), c.counted) << std::hex << c.word;
        EXPECT_EQ(collectedReferent(c.word), c.collected) << std::hex << c.word;
    }
}

TEST_F(TaggedSlotTest, StoresCountOnlyObjectStringAndNamespaceWords) {
    enum Expect { countsTheNew, countsNothing };
    const struct {
        const char* name;
        uintptr_t kind;  // with the new object's address, or alone when noAddress
        bool noAddress;
        Expect expect;
    } cases[] = {
        {"object", kTagObject, false, countsTheNew},
        {"string", kTagString, false, countsTheNew},
        {"namespace", kTagNamespace, false, countsTheNew},
        {"double box", kTagDouble, false, countsNothing},
        {"null object", kTagObject, true, countsNothing},
        {"null string", kTagString, true, countsNothing},
        {"undefined", kTagUndefined, true, countsNothing},
        {"true", (uintptr_t(1) << 3) | kTagBoolean, true, countsNothing},
        {"integer", (uintptr_t(4096) << 3) | kTagInteger, true, countsNothing},
    };
    for (bool knownContainer : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.name << (knownContainer ? " (container given)" : ""));
            runWithGC([&](GC& gc) {
                SlotOwner* owner = SlotOwner::create(gc);
                SlottedCounted* old = new (&gc) SlottedCounted();
                SlottedCounted* fresh = new (&gc) SlottedCounted();
                owner->slot = wordOf(old, kTagObject);
                EXPECT_EQ(old->refCount(), 1u);

                const uintptr_t word = c.noAddress ? c.kind : wordOf(fresh, c.kind);
                if (knownContainer)
                    owner->slot.set(owner, word);
                else
                    owner->slot = word;
                EXPECT_EQ(owner->slot.value(), word);
                EXPECT_EQ(old->refCount(), 0u);
                EXPECT_TRUE(old->isInZeroCountTable());
                EXPECT_EQ(fresh->refCount(), c.expect == countsTheNew ? 1u : 0u);
                delete owner;
                EXPECT_EQ(fresh->refCount(), 0u);
            });
        }
    }
}

TEST_F(TaggedSlotTest, CopiesCountAndSlotsOutsideTheHeapCountToo) {
    runWithGC([](GC& gc) {
        SlottedCounted* object = new (&gc) SlottedCounted();
        {
            TaggedSlot onStack(wordOf(object, kTagString));
            EXPECT_EQ(object->refCount(), 1u);
            TaggedSlot copy(onStack);
            EXPECT_EQ(object->refCount(), 2u);
            copy = kTagUndefined;
            EXPECT_EQ(object->refCount(), 1u);
            copy = onStack;
            EXPECT_EQ(object->refCount(), 2u);
        }
        EXPECT_EQ(object->refCount(), 0u);
    });
}

// A value stored into an already scanned object while an incremental mark
// runs survives the cycle, whichever store form is used; the double box is
// not counted, so only the barrier can save it.
TEST_F(TaggedSlotTest, StoresIntoAScannedObjectAreSeenByTheRunningMark) {
    for (bool knownContainer : {true, false}) {
        SCOPED_TRACE(knownContainer ? "container given" : "container found");
        Finalized::destroyed = 0;
        runWithGC([&](GC& gc) {
            auto* root = new TestRoot<1>(&gc);
            SlotOwner* owner = SlotOwner::create(gc);
            root->slots[0] = owner;
            gc.startIncrementalMark();
            for (int slice = 0; slice < 1000 && !GC::isBlack(owner); slice++)
                gc.incrementalMark();
            ASSERT_TRUE(GC::isBlack(owner));
            Finalized* box = new (&gc, gcFlagFinalize) Finalized();
            const uintptr_t word = uintptr_t(box) | kTagDouble;
            box = nullptr;
            if (knownContainer)
                owner->slot.set(owner, word);
            else
                owner->slot = word;
            if (gc.isMarking())  // a stress collection may have finished the cycle
                gc.finishIncrementalMark(false, true);
            gc.collect(false);
            EXPECT_EQ(Finalized::destroyed, 0);

            owner->slot = kTagUndefined;
            gc.collect(false);
            EXPECT_EQ(Finalized::destroyed, 1);
            delete root;
        });
    }
}

}  // namespace
}  // namespace TXgc
