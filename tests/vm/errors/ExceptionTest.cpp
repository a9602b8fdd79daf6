// Throwing and catching script exceptions: the record and its stack trace,
// throws through nested regions, the debugger's question whether a throw
// will be caught, the handler search of byte-code methods, and the pending
// exception under collection.
#include <string>
#include <vector>

#include "memory/GC.h"
#include "tests/memory/GCTestSupport.h"
#include "tests/vm/support/PoolTestSupport.h"
#include "vm/exec/CallStackRecord.h"
#include "vm/core/CompatibilityFlags.h"
#include "vm/errors/Exception.h"
#include "vm/exec/StackTrace.h"
#include "vm/exec/TryFrame.h"

namespace Nerith::testing {
namespace {

using TXgc::GC;

class ExceptionTest : public CoreTest {};

// Catches whatever the body throws; the caught record, or null.
template <class Body>
Exception* catchAll(AvmCore& core, Body&& body) {
    return tryCatch(
        &core, TryFrame::kCatchAll,
        [&]() -> Exception* {
            body();
            return nullptr;
        },
        [](Exception* exception) { return exception; });
}

TEST_F(ExceptionTest, AThrownValueArrivesInItsRecord) {
    run([](AvmCore& core) {
        String* text = latin1(core, "thrown");
        const TaggedValue values[] = {stringValue(text), integerValue(-3), kUndefinedValue, kNullObjectValue,
                                      core.doubleToValue(0.5)};
        for (TaggedValue value : values) {
            Exception* caught = catchAll(core, [&] { core.throwValue(value); });
            ASSERT_NE(caught, nullptr) << value;
            EXPECT_EQ(caught->value(), value);
            EXPECT_EQ(caught->flags(), 0u);
            EXPECT_EQ(core.pendingException(), caught);
            // No records and no compatibility bit: no trace.
            EXPECT_EQ(caught->stackTrace(), nullptr);
        }
        EXPECT_EQ(core.innermostTryFrame(), nullptr);
    });
}

TEST_F(ExceptionTest, AThrowCapturesTheCallStack) {
    run([](AvmCore& core) {
        CallStackRecord outer;
        outer.enter(&core, PseudoName(0x10));
        CallStackRecord inner;
        inner.enter(&core, PseudoName(0x20))->line = 7;
        Exception* caught = catchAll(core, [&] { core.throwValue(integerValue(1)); });
        ASSERT_NE(caught, nullptr);
        StackTrace* trace = caught->stackTrace();
        ASSERT_NE(trace, nullptr);
        ASSERT_EQ(trace->count(), 2u);
        EXPECT_EQ(trace->entry(0).extra, PseudoName(0x20));
        EXPECT_EQ(trace->entry(0).line, 7);
        EXPECT_EQ(trace->entry(1).extra, PseudoName(0x10));
        inner.exit();
        outer.exit();

        // Without records, the compatibility bit asks for a trace of the
        // compiled frames, of which there are none here.
        core.setBuiltinCompatibilityFlags(kCompatStackTraceWithoutDebugger);
        caught = catchAll(core, [&] { core.throwValue(integerValue(2)); });
        ASSERT_NE(caught->stackTrace(), nullptr);
        EXPECT_EQ(caught->stackTrace()->count(), 0u);
    });
}

// Each region's handler runs on the way out, innermost first, and each
// sees the state of its own push restored.
TEST_F(ExceptionTest, AThrowPassesNestedRegionsThatRethrow) {
    run([](AvmCore& core) {
        std::string order;
        Exception* thrown = nullptr;
        Exception* caught = catchAll(core, [&] {
            tryCatch(
                &core, TryFrame::kTransparent,
                [&] {
                    TryFrame* transparent = core.innermostTryFrame();
                    tryCatch(
                        &core, TryFrame::kScriptHandlers,
                        [&] {
                            core.throwValue(integerValue(7));
                            order += 'x';
                        },
                        [&](Exception* exception) {
                            order += 'i';
                            thrown = exception;
                            EXPECT_EQ(core.innermostTryFrame(), transparent);
                            core.throwException(exception);
                        });
                    order += 'x';
                },
                [&](Exception* exception) {
                    order += 'm';
                    core.throwException(exception);
                });
            order += 'x';
        });
        EXPECT_EQ(order, "im");
        EXPECT_EQ(caught, thrown);
        EXPECT_EQ(caught->value(), integerValue(7));
        EXPECT_EQ(core.innermostTryFrame(), nullptr);
    });
}

TEST_F(ExceptionTest, AHandlerMayThrowAnotherValueOrRecover) {
    run([](AvmCore& core) {
        Exception* caught = catchAll(core, [&] {
            tryCatch(
                &core, TryFrame::kCatchAll, [&] { core.throwValue(integerValue(1)); },
                [&](Exception*) { core.throwValue(integerValue(2)); });
        });
        ASSERT_NE(caught, nullptr);
        EXPECT_EQ(caught->value(), integerValue(2));

        // A region that completes gives the body's result; one that throws,
        // the handler's.
        const auto recover = [&](bool fail) {
            return tryCatch(
                &core, TryFrame::kCatchAll,
                [&] {
                    if (fail)
                        core.throwValue(integerValue(3));
                    return 10;
                },
                [](Exception* exception) { return 20 + integerOf(exception->value()); });
        };
        EXPECT_EQ(recover(false), 10);
        EXPECT_EQ(recover(true), 23);
    });
}

TEST_F(ExceptionTest, TheDebuggersQuestionFollowsTheCatchActions) {
    using A = TryFrame::CatchAction;
    const struct {
        std::vector<int32_t> actions;  // outermost first
        bool caught;
    } cases[] = {
        {{}, false},
        {{A::kCatchAll}, true},
        {{A::kCatchAllMarked}, true},
        {{A::kReportUncaught}, false},
        {{A::kTransparent}, false},
        {{A::kCatchAll, A::kTransparent}, true},
        {{A::kReportUncaught, A::kTransparent, A::kTransparent}, false},
        {{A::kCatchAll, A::kReportUncaught}, false},
        {{A::kReportUncaught, A::kCatchAll, A::kTransparent}, true},
        // No call-stack records: script handlers take nothing, the search
        // goes on outward.
        {{A::kScriptHandlers}, false},
        {{A::kCatchAllMarked, A::kScriptHandlers, A::kTransparent}, true},
    };
    run([&](AvmCore& core) {
        Exception* exception = Exception::create(&core, integerValue(0));
        for (const auto& c : cases) {
            TryFrame frames[3];
            for (size_t i = 0; i < c.actions.size(); i++) {
                frames[i].beginTry(&core);
                frames[i].setCatchAction(c.actions[i]);
            }
            EXPECT_EQ(core.throwWouldBeCaught(exception), c.caught) << ::testing::PrintToString(c.actions);
            for (size_t i = c.actions.size(); i-- > 0;)
                frames[i].endTry();
        }
    });
}

// With a debugger attached a throw is checked against the frames; a caught
// one does not reach the debugger and its record does not keep the mark.
TEST_F(ExceptionTest, ACaughtThrowIsNotReportedToTheDebugger) {
    run([](AvmCore& core) {
        core.setDebuggerAttachedForTesting(true);
        Exception* caught = catchAll(core, [&] { core.throwValue(integerValue(5)); });
        ASSERT_NE(caught, nullptr);
        EXPECT_FALSE(caught->hasFlag(Exception::kDebuggerTold));
    });
}

// Loud ends: a throw the debugger must hear of (there is no debugger to
// tell yet), and a throw with no frame to land in (a broken entry).
TEST_F(ExceptionTest, ThrowsThatNothingCanTakeStopTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    run([](AvmCore& core) {
        EXPECT_DEATH(core.throwValue(integerValue(1)), "script exception thrown with no exception frame");
        core.setDebuggerAttachedForTesting(true);
        EXPECT_DEATH(tryCatch(
                         &core, TryFrame::kReportUncaught, [&] { core.throwValue(integerValue(1)); },
                         [](Exception*) {}),
                     "not built yet: the debugger's report of a throw");
    });
}

class LookupHandlerTest : public CoreTest {
protected:
    // A byte-code method with untyped handlers over [from, to) ranges.
    static MethodInfo* methodWithHandlers(AvmCore& core,
                                          std::initializer_list<std::pair<int32_t, int32_t>> ranges) {
        BlockBuilder block;
        const uint32_t info = block.addMethodInfo({});
        PoolObject* pool = block.build(core);
        MethodInfo* method = MethodInfo::create(0, pool, info, 0, nullptr);
        ExceptionHandlerTable* table = ExceptionHandlerTable::create(core.gc(), uint32_t(ranges.size()));
        int32_t i = 0;
        for (const auto& [from, to] : ranges) {
            table->handler(uint32_t(i)).from = from;
            table->handler(uint32_t(i)).to = to;
            table->handler(uint32_t(i)).target = 100 + i;
            i++;
        }
        method->setExceptionHandlers(table);
        return method;
    }
};

TEST_F(LookupHandlerTest, TheFirstHandlerWhoseRangeHoldsThePositionTakesIt) {
    const struct {
        int32_t position;
        int32_t index;
    } cases[] = {{-1, -1}, {0, 2}, {3, 2}, {4, 0}, {9, 0}, {10, 1}, {19, 1}, {20, 2}, {29, 2}, {30, -1}};
    run([&](AvmCore& core) {
        MethodInfo* method = methodWithHandlers(core, {{4, 10}, {8, 20}, {0, 30}});
        Exception* exception = Exception::create(&core, integerValue(1));
        for (const auto& c : cases) {
            int32_t index = 99;
            ExceptionHandler* handler = lookupHandler(&core, method, c.position, exception, index);
            EXPECT_EQ(index, c.index) << c.position;
            if (c.index < 0)
                EXPECT_EQ(handler, nullptr) << c.position;
            else
                EXPECT_EQ(handler, &method->exceptionHandlers()->handler(uint32_t(c.index))) << c.position;
        }
    });
}

// The player's unrecoverable throws pass every script handler and land in
// the innermost native region.
TEST_F(LookupHandlerTest, AnUncatchableExceptionPassesScriptHandlers) {
    run([](AvmCore& core) {
        MethodInfo* method = methodWithHandlers(core, {{0, 100}});
        Exception* exception = Exception::create(&core, integerValue(1));
        exception->setFlag(Exception::kNotCatchable);
        int32_t index = 0;
        EXPECT_EQ(lookupHandler(&core, method, 50, exception, index), nullptr);
        EXPECT_EQ(index, -1);
        bool handlerChosen = false;
        Exception* landed = catchAll(core, [&] {
            findHandlerOrRethrow(&core, method, 50, exception, index);
            handlerChosen = true;
        });
        EXPECT_FALSE(handlerChosen);
        EXPECT_EQ(landed, exception);
        // Without the flag the same handler takes it.
        exception->clearFlag(Exception::kNotCatchable);
        EXPECT_NE(findHandlerOrRethrow(&core, method, 50, exception, index), nullptr);
        EXPECT_EQ(index, 0);
    });
}

// Nothing on the stack names the thrown string once the region is left: the
// core's pending exception, the record's exact trace and its counted
// reference keep it.
TEST_F(ExceptionTest, ThePendingExceptionSurvivesACollection) {
    run([](AvmCore& core) {
        catchAll(core, [&] { core.throwValue(stringValue(latin1(core, "still here"))); });
        core.gc()->collect(false);
        core.gc()->zct().reap(false);
        Exception* pending = core.pendingException();
        ASSERT_NE(pending, nullptr);
        EXPECT_FALSE(GC::isFree(pending));
        String* text = stringOf(pending->value());
        EXPECT_FALSE(GC::isFree(text));
        EXPECT_EQ(textOf(text), u"still here");
    });
}

TEST_F(ExceptionTest, ARecordThatDiesReleasesItsValue) {
    run([](AvmCore& core) {
        TXgc::testing::TestRoot<1> root(core.gc());
        String* text = latin1(core, "held");
        root.slots[0] = text;
        const uint32_t before = refCountOf(text);
        catchAll(core, [&] { core.throwValue(stringValue(text)); });
        EXPECT_EQ(refCountOf(text), before + 1);
        core.setPendingException(nullptr);
        core.gc()->collect(false);
        EXPECT_EQ(refCountOf(text), before);
    });
}

}  // namespace
}  // namespace Nerith::testing
