// Stores of tagged values into collected objects: strings (and every counted
// kind) hold one reference per slot, double boxes hold none, and a store
// into an already scanned container during an incremental mark queues it
// for rescanning.
#include <cstring>

#include "memory/GC.h"
#include "tests/vm/support/TaggedValueTestSupport.h"
#include "vm/strings/VmString.h"

namespace Nerith::testing {
namespace {

using TXgc::GC;

class TaggedValueWriteBarrierTest : public CoreTest {
protected:
    static constexpr size_t kSlots = 4;

    // A collected block of kSlots value words, all 0.
    static TaggedValue* makeContainer(AvmCore& core) {
        return static_cast<TaggedValue*>(
            core.gc()->alloc(kSlots * sizeof(TaggedValue), TXgc::gcFlagHasPointers | TXgc::gcFlagZero));
    }
};

TEST_F(TaggedValueWriteBarrierTest, EachSlotHoldingAStringCountsOnce) {
    run([](AvmCore& core) {
        TaggedValue* slots = makeContainer(core);
        String* string = latin1(core, "counted");
        GC* gc = core.gc();
        ASSERT_EQ(string->refCount(), 0u);

        AvmCore::valueWriteBarrierInit(gc, slots, &slots[0], stringValue(string));
        EXPECT_EQ(slots[0], stringValue(string));
        EXPECT_EQ(string->refCount(), 1u);
        EXPECT_FALSE(string->isInZeroCountTable());
        AvmCore::valueWriteBarrier(gc, slots, &slots[1], stringValue(string));
        EXPECT_EQ(string->refCount(), 2u);
        // Storing the same word again keeps the count.
        AvmCore::valueWriteBarrier(gc, slots, &slots[1], stringValue(string));
        EXPECT_EQ(string->refCount(), 2u);

        // Overwriting with a word of no referent releases the old value.
        AvmCore::valueWriteBarrier(gc, slots, &slots[0], integerValue(9));
        EXPECT_EQ(slots[0], integerValue(9));
        EXPECT_EQ(string->refCount(), 1u);
        AvmCore::valueWriteBarrierClear(&slots[1]);
        EXPECT_EQ(slots[1], 0u);
        EXPECT_EQ(string->refCount(), 0u);
        EXPECT_TRUE(string->isInZeroCountTable());

        // Null words of the counted kinds hold nothing.
        AvmCore::valueWriteBarrier(gc, slots, &slots[2], kNullStringValue);
        AvmCore::valueWriteBarrier(gc, slots, &slots[2], kNullObjectValue);
        EXPECT_EQ(slots[2], kNullObjectValue);
    });
}

TEST_F(TaggedValueWriteBarrierTest, DoubleBoxesAreNotCounted) {
    run([](AvmCore& core) {
        TaggedValue* slots = makeContainer(core);
        String* string = latin1(core, "replaced");
        const TaggedValue box = core.doubleToValue(-1.25);
        GC* gc = core.gc();

        AvmCore::valueWriteBarrierInit(gc, slots, &slots[0], stringValue(string));
        AvmCore::valueWriteBarrier(gc, slots, &slots[0], box);
        EXPECT_EQ(slots[0], box);
        EXPECT_EQ(string->refCount(), 0u);
        // A barrier that counted the box would write into its double.
        AvmCore::valueWriteBarrier(gc, slots, &slots[1], box);
        AvmCore::valueWriteBarrier(gc, slots, &slots[0], stringValue(string));
        AvmCore::valueWriteBarrierClear(&slots[1]);
        EXPECT_EQ(doubleOf(box), -1.25);
        EXPECT_EQ(string->refCount(), 1u);
    });
}

TEST_F(TaggedValueWriteBarrierTest, ReleasingArraysLeavesZeroOrNull) {
    run([](AvmCore& core) {
        TaggedValue* slots = makeContainer(core);
        String* a = latin1(core, "first");
        String* b = latin1(core, "second");
        const TaggedValue box = core.doubleToValue(0.5);
        GC* gc = core.gc();
        const TaggedValue values[kSlots] = {stringValue(a), stringValue(b), stringValue(a), box};

        for (size_t i = 0; i < kSlots; i++)
            AvmCore::valueWriteBarrierInit(gc, slots, &slots[i], values[i]);
        EXPECT_EQ(a->refCount(), 2u);
        AvmCore::releaseValuesToZero(slots, 2);
        EXPECT_EQ(slots[0], 0u);
        EXPECT_EQ(slots[1], 0u);
        EXPECT_EQ(a->refCount(), 1u);
        EXPECT_EQ(b->refCount(), 0u);
        AvmCore::releaseValuesToNull(slots + 2, 2);
        EXPECT_EQ(slots[2], kNullObjectValue);
        EXPECT_EQ(slots[3], kNullObjectValue);
        EXPECT_EQ(a->refCount(), 0u);
        EXPECT_EQ(doubleOf(box), 0.5);
    });
}

// Both a string and a box stored into a black container must make the mark
// look at the container again.
TEST_F(TaggedValueWriteBarrierTest, StoresIntoAScannedContainerRegreyIt) {
    for (bool storeBox : {false, true}) {
        SCOPED_TRACE(storeBox ? "double box" : "string");
        run([&](AvmCore& core) {
            GC* gc = core.gc();
            auto* root = new TXgc::testing::TestRoot<1>(gc);
            TaggedValue* slots = makeContainer(core);
            root->slots[0] = slots;
            // Made before the mark starts: no allocation may run while it does.
            String* string = latin1(core, "late");
            const TaggedValue box = core.doubleToValue(3.75);
            const TaggedValue value = storeBox ? box : stringValue(string);

            gc->startIncrementalMark();
            for (int slice = 0; slice < 1000 && gc->isMarking() && !GC::isBlack(slots); slice++)
                gc->incrementalMark();
            ASSERT_TRUE(gc->isMarking());
            ASSERT_TRUE(GC::isBlack(slots));
            AvmCore::valueWriteBarrier(gc, slots, &slots[0], value);
            EXPECT_FALSE(GC::isBlack(slots));
            gc->finishIncrementalMark(false, true);
            delete root;
        });
    }
}

}  // namespace
}  // namespace Nerith::testing
