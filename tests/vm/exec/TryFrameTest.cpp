// Exception frames: what a push saves, what the normal exit and the catch
// path put back, the embedder's hooks, and the out-of-memory abort passing
// every frame.
#include <vector>

#include "memory/GC.h"
#include "memory/GCEntryGuard.h"
#include "memory/GCHeap.h"
#include "memory/HeapEntryFrame.h"
#include "tests/vm/support/TaggedValueTestSupport.h"
#include "vm/errors/Exception.h"
#include "vm/exec/TryFrame.h"

namespace Nerith::testing {
namespace {

using TXgc::GCAllocaCookie;
using TXgc::GCStackMemory;

// Counts the embedder's hooks.
class HookCore : public TestCore {
public:
    using TestCore::TestCore;
    void outermostTryEntered() override { outermostEntries++; }
    void outermostTryLeft() override { outermostLeaves++; }
    void catchEntered(int32_t catchAction) override { catchActions.push_back(catchAction); }

    int outermostEntries = 0;
    int outermostLeaves = 0;
    std::vector<int32_t> catchActions;
};

// Stand-ins for the frame-list and call-stack records: frames only save and
// restore the heads, they never read the records. A throw does, so the
// heads are null whenever a test throws.
template <class Record>
Record* fakeRecord(int& storage) {
    return reinterpret_cast<Record*>(&storage);
}

class TryFrameTest : public CoreTest {
protected:
    template <class Body>
    void runHooked(Body&& body) {
        const bool completed = TXgc::testing::runWithGC([&](TXgc::GC& gc) {
            HookCore* core = new HookCore(&gc);
            body(*core);
            delete core;
        });
        ASSERT_TRUE(completed) << "the test body was aborted";
    }
};

TEST_F(TryFrameTest, TheCatchPathRestoresWhatThePushSaved) {
    runHooked([](HookCore& core) {
        int outerFrames = 0;
        int outerCalls = 0;
        CallFrameRecord* frameList = fakeRecord<CallFrameRecord>(outerFrames);
        CallStackRecord* callStack = fakeRecord<CallStackRecord>(outerCalls);
        core.setFrameListHead(frameList);
        core.setCallStackHead(callStack);
        void* const top = temporaryStackTop(core.gc());
        bool caught = false;
        tryCatch(
            &core, TryFrame::kCatchAll,
            [&] {
                TryFrame* frame = core.innermostTryFrame();
                EXPECT_EQ(frame->savedFrameListHead(), frameList);
                EXPECT_EQ(frame->savedCallStackHead(), callStack);
                EXPECT_EQ(frame->savedTemporaryStackTop(), top);
                // What unwinding code leaves behind: heads it never put
                // back, stack memory (a whole new segment) it never popped,
                // and a frame that its scope's end unlinks. (The heads are
                // null at the throw, which reads the records.)
                core.setFrameListHead(nullptr);
                core.setCallStackHead(nullptr);
                GCAllocaCookie cookie;
                core.gc()->allocaPush(3 * GCStackMemory::kSegmentSize, cookie);
                TryFrame inner;
                inner.beginTry(&core);
                core.throwValue(kUndefinedValue);
            },
            [&](Exception*) {
                caught = true;
                EXPECT_EQ(core.innermostTryFrame(), nullptr);
                EXPECT_EQ(core.frameListHead(), frameList);
                EXPECT_EQ(core.callStackHead(), callStack);
                EXPECT_EQ(temporaryStackTop(core.gc()), top);
            });
        EXPECT_TRUE(caught);
        // The inner frame was left by its destructor, not caught: only the
        // region's own catch reached the embedder.
        EXPECT_EQ(core.catchActions, std::vector<int32_t>{TryFrame::kCatchAll});
        core.setFrameListHead(nullptr);
        core.setCallStackHead(nullptr);
    });
}

TEST_F(TryFrameTest, TheNormalExitLeavesTheCallStackHeadAlone) {
    runHooked([](HookCore& core) {
        int frames = 0;
        int calls = 0;
        void* const top = temporaryStackTop(core.gc());
        TryFrame frame;
        frame.beginTry(&core);
        EXPECT_EQ(frame.catchAction(), TryFrame::kScriptHandlers);
        EXPECT_EQ(core.innermostTryFrame(), &frame);
        core.setFrameListHead(fakeRecord<CallFrameRecord>(frames));
        core.setCallStackHead(fakeRecord<CallStackRecord>(calls));
        GCAllocaCookie cookie;
        core.gc()->allocaPush(100, cookie);
        frame.endTry();
        EXPECT_FALSE(frame.isLinked());
        EXPECT_EQ(core.innermostTryFrame(), nullptr);
        EXPECT_EQ(core.frameListHead(), nullptr);
        EXPECT_EQ(temporaryStackTop(core.gc()), top);
        EXPECT_EQ(core.callStackHead(), fakeRecord<CallStackRecord>(calls));
        // A second exit changes nothing.
        core.setFrameListHead(fakeRecord<CallFrameRecord>(frames));
        frame.endTry();
        EXPECT_EQ(core.frameListHead(), fakeRecord<CallFrameRecord>(frames));
        core.setFrameListHead(nullptr);
        core.setCallStackHead(nullptr);
        EXPECT_TRUE(core.catchActions.empty());
    });
}

TEST_F(TryFrameTest, AFrameNeverPushedIsLeftWithoutEffect) {
    runHooked([](HookCore& core) {
        TryFrame outer;
        outer.beginTry(&core);
        {
            TryFrame never;
            never.endTry();
            EXPECT_EQ(core.innermostTryFrame(), &outer);
        }
        EXPECT_EQ(core.innermostTryFrame(), &outer);
        outer.endTry();
        EXPECT_EQ(core.innermostTryFrame(), nullptr);
    });
}

TEST_F(TryFrameTest, FramesNestAndTheFirstOfAnEntryTellsTheEmbedder) {
    runHooked([](HookCore& core) {
        {
            TryFrame outer;
            outer.beginTry(&core);
            TryFrame inner;
            inner.beginTry(&core);
            EXPECT_EQ(inner.previous(), &outer);
            EXPECT_EQ(outer.previous(), nullptr);
            EXPECT_EQ(core.outermostEntries, 1);
            inner.endTry();
            EXPECT_EQ(core.outermostLeaves, 0);
            // The outer one leaves through its destructor.
        }
        EXPECT_EQ(core.innermostTryFrame(), nullptr);
        EXPECT_EQ(core.outermostLeaves, 1);
        TryFrame again;
        again.beginTry(&core);
        EXPECT_EQ(core.outermostEntries, 2);
    });
}

TEST_F(TryFrameTest, TheOutermostFrameTellsTheEmbedderWhenItsCatchBegins) {
    runHooked([](HookCore& core) {
        tryCatch(
            &core, TryFrame::kCatchAll, [&] { core.throwValue(integerValue(1)); },
            [&](Exception*) { EXPECT_EQ(core.outermostLeaves, 1); });
        EXPECT_EQ(core.outermostEntries, 1);
        EXPECT_EQ(core.outermostLeaves, 1);
    });
}

TEST_F(TryFrameTest, EachCatchTellsTheEmbedderItsAction) {
    runHooked([](HookCore& core) {
        const int32_t result = tryCatch(
            &core, TryFrame::kCatchAllMarked,
            [&]() -> int32_t {
                tryCatch(
                    &core, TryFrame::kTransparent, [&] { core.throwValue(integerValue(1)); },
                    [&](Exception* exception) { core.throwException(exception); });
                return 0;
            },
            [&](Exception* exception) { return integerOf(exception->value()); });
        EXPECT_EQ(result, 1);
        EXPECT_EQ(core.catchActions,
                  (std::vector<int32_t>{TryFrame::kTransparent, TryFrame::kCatchAllMarked}));
    });
}

TEST_F(TryFrameTest, AFrameThatIsReArmedCatchesAgain) {
    runHooked([](HookCore& core) {
        TryFrame frame;
        int caught = 0;
        for (int round = 0; round < 3; round++) {
            frame.beginTry(&core);
            try {
                core.throwValue(integerValue(round));
            } catch (const ScriptThrow&) {
                EXPECT_EQ(core.pendingException()->value(), integerValue(round));
                frame.beginCatch();
                caught++;
            }
            EXPECT_EQ(core.innermostTryFrame(), nullptr);
        }
        EXPECT_EQ(caught, 3);
        EXPECT_EQ(core.outermostEntries, 3);
    });
}

// The abort is not a script exception: no handler runs, no frame is caught,
// and every frame is out of the chain when the entry point sees the abort.
// An outer entry frame keeps the heap, so the core can be read afterwards.
TEST_F(TryFrameTest, TheOutOfMemoryAbortPassesEveryFrame) {
    using namespace TXgc;
    int handlersRun = 0;
    bool resumed = false;
    runInHeapEntryFrame([&] {
        GC* gc = new GC(GCHeap::instance(), CollectorSettings());
        HookCore* core = nullptr;
        {
            GCEntryGuard guard(gc, false);
            core = new HookCore(gc);
        }
        HeapEntryFrame* outer = GCHeap::instance()->currentFrame();
        outer->setSuspended(true);
        const bool completed = runInHeapEntryFrame([&] {
            GCEntryGuard guard(gc, false);
            tryCatch(
                core, TryFrame::kCatchAll,
                [&] {
                    tryCatch(
                        core, TryFrame::kScriptHandlers,
                        [&] {
                            TryFrame byHand;
                            byHand.beginTry(core);
                            GCHeap::instance()->abortOutOfMemory();
                        },
                        [&](Exception*) { handlersRun++; });
                    resumed = true;
                },
                [&](Exception*) { handlersRun++; });
            resumed = true;
        });
        outer->setSuspended(false);
        EXPECT_FALSE(completed);
        EXPECT_EQ(handlersRun, 0);
        EXPECT_FALSE(resumed);
        EXPECT_EQ(core->innermostTryFrame(), nullptr);
        EXPECT_TRUE(core->catchActions.empty());
        {
            GCEntryGuard guard(gc, false);
            delete core;
        }
        delete gc;
    });
}

}  // namespace
}  // namespace Nerith::testing
