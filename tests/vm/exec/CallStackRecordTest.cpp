// Call-stack records: linking, depth and unlinking of method and pseudo
// frames, and the core's head when a C++ exception unwinds through them.
#include "vm/exec/CallStackRecord.h"

#include <gtest/gtest.h>

#include "tests/vm/support/TaggedValueTestSupport.h"
#include "vm/core/AvmCore.h"

namespace Nerith::testing {
namespace {

class CallStackRecordTest : public CoreTest {};

MethodInfo* fakeMethod(uintptr_t id) {
    return reinterpret_cast<MethodInfo*>(id * 64);
}

TEST_F(CallStackRecordTest, RecordsNestWithDepthAndUnlinkInReverse) {
    run([](AvmCore& core) {
        String* file = latin1(core, "a.as");
        int frameSlots[4] = {};
        const uint8_t types[4] = {};
        CallStackRecord outer;
        outer.enter(&core, nullptr, fakeMethod(1), frameSlots, types, file);
        EXPECT_EQ(core.callStackHead(), &outer);
        EXPECT_EQ(outer.depth(), 1u);
        EXPECT_EQ(outer.next(), nullptr);
        EXPECT_EQ(outer.method(), fakeMethod(1));
        EXPECT_EQ(outer.frame(), frameSlots);
        EXPECT_EQ(outer.frameTypes(), types);
        EXPECT_EQ(outer.file(), file);
        EXPECT_EQ(outer.line(), 0);
        {
            CallStackRecord pseudo;
            CallStackRecord::SourcePosition* position = pseudo.enter(&core, PseudoName(0x5008));
            EXPECT_EQ(pseudo.depth(), 2u);
            EXPECT_EQ(pseudo.next(), &outer);
            EXPECT_EQ(pseudo.method(), nullptr);
            EXPECT_EQ(pseudo.pseudoName(), PseudoName(0x5008));
            position->line = 17;
            EXPECT_EQ(pseudo.line(), 17);
            {
                CallStackRecord inner;
                inner.enter(&core, nullptr, fakeMethod(2), nullptr, nullptr, nullptr);
                EXPECT_EQ(inner.depth(), 3u);
                EXPECT_EQ(core.callStackHead(), &inner);
            }
            EXPECT_EQ(core.callStackHead(), &pseudo);
        }
        EXPECT_EQ(core.callStackHead(), &outer);
        outer.exit();
        EXPECT_EQ(core.callStackHead(), nullptr);
        EXPECT_FALSE(outer.isLinked());
        EXPECT_EQ(outer.next(), nullptr);
    });
}

// A pseudo frame without a name is ignored: nothing links, and its exit
// changes nothing either.
TEST_F(CallStackRecordTest, APseudoFrameWithoutANameStaysUnlinked) {
    run([](AvmCore& core) {
        CallStackRecord outer;
        outer.enter(&core, PseudoName(8));
        CallStackRecord unnamed;
        unnamed.setLine(9);
        CallStackRecord::SourcePosition* position = unnamed.enter(&core, 0);
        EXPECT_EQ(position, unnamed.position());
        EXPECT_EQ(position->file, nullptr);
        EXPECT_EQ(position->line, 0);
        EXPECT_FALSE(unnamed.isLinked());
        EXPECT_EQ(unnamed.depth(), 0u);
        EXPECT_EQ(core.callStackHead(), &outer);
        unnamed.exit();
        EXPECT_EQ(core.callStackHead(), &outer);
    });
}

TEST_F(CallStackRecordTest, ExitingTwiceLeavesTheHeadUnchangedTheSecondTime) {
    run([](AvmCore& core) {
        CallStackRecord outer;
        outer.enter(&core, PseudoName(8));
        CallStackRecord inner;
        inner.enter(&core, nullptr, fakeMethod(3), nullptr, nullptr, nullptr);
        inner.exit();
        EXPECT_EQ(core.callStackHead(), &outer);
        inner.exit();
        EXPECT_EQ(core.callStackHead(), &outer);
        // The record may be entered again once it has left.
        inner.enter(&core, PseudoName(16));
        EXPECT_EQ(inner.depth(), 2u);
        EXPECT_EQ(inner.next(), &outer);
    });
}

TEST_F(CallStackRecordTest, AnUnlinkedRecordNamesAMethodWithoutLinking) {
    run([](AvmCore& core) {
        CallStackRecord outer;
        outer.enter(&core, PseudoName(8));
        CallStackRecord preparing;
        preparing.initUnlinked(fakeMethod(4));
        EXPECT_EQ(preparing.method(), fakeMethod(4));
        EXPECT_FALSE(preparing.isLinked());
        EXPECT_EQ(preparing.depth(), 0u);
        EXPECT_EQ(core.callStackHead(), &outer);
    });
}

// Entering starts from zero: the player's words left from an earlier use
// do not make a method frame the player's.
TEST_F(CallStackRecordTest, EntryZeroesThePlayersWords) {
    run([](AvmCore& core) {
        CallStackRecord record;
        record.setHostWords(7, 9);
        record.enter(&core, nullptr, fakeMethod(5), nullptr, nullptr, nullptr);
        EXPECT_EQ(record.hostWord(0), 0u);
        EXPECT_EQ(record.hostWord(1), 0u);
    });
}

struct Unwound {};

// Enters a record per level and throws at the bottom.
void recurseAndThrow(AvmCore& core, int levels, uint32_t& deepest) {
    CallStackRecord record;
    record.enter(&core, nullptr, fakeMethod(uintptr_t(levels) + 10), nullptr, nullptr, nullptr);
    deepest = record.depth();
    if (levels == 1)
        throw Unwound();
    recurseAndThrow(core, levels - 1, deepest);
}

// An exception that unwinds through records unlinks each on the way out,
// leaving the head that was current where it is caught.
TEST_F(CallStackRecordTest, AnExceptionUnwindingThroughRecordsRestoresTheHead) {
    run([](AvmCore& core) {
        CallStackRecord base;
        base.enter(&core, PseudoName(8));
        uint32_t deepest = 0;
        try {
            CallStackRecord inTry;
            inTry.enter(&core, PseudoName(16));
            // One record that has already left on the way down.
            CallStackRecord finished;
            finished.enter(&core, PseudoName(24));
            finished.exit();
            recurseAndThrow(core, 5, deepest);
        } catch (const Unwound&) {
            EXPECT_EQ(core.callStackHead(), &base);
        }
        EXPECT_EQ(deepest, 7u);
        EXPECT_EQ(core.callStackHead(), &base);

        CallStackRecord after;
        after.enter(&core, PseudoName(32));
        EXPECT_EQ(after.depth(), 2u);
    });
}

}  // namespace
}  // namespace Nerith::testing
