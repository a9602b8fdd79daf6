// The debugger over interpreted code with line and file instructions: the
// line trace and method trace, the trace callback, breakpoints on lines with
// code, and where step-over and step-out stop.
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "tests/vm/verifier/AssembledBlockSupport.h"
#include "vm/abc/PoolNameTable.h"
#include "vm/debugger/DebugFrameView.h"
#include "vm/debugger/Debugger.h"
#include "vm/errors/ErrorIds.h"
#include "vm/exec/CallStackRecord.h"
#include "vm/exec/MethodEnv.h"
#include "vm/exec/TryFrame.h"
#include "vm/objects/ScriptInstance.h"

namespace Nerith::testing {
namespace {

using AbcAsm::BlockAssembler;
using AbcAsm::BodyAssembler;
using AbcAsm::BodyLimits;

const BodyLimits kFrame{.maxStack = 4, .localCount = 3, .initScopeDepth = 0, .maxScopeDepth = 2};

// Records every stop as (depth, line) and lets the test act on it, as the
// player's agent sends its commands while the script waits.
class RecordingDebugger : public Debugger {
public:
    using Debugger::Debugger;
    void enterDebugger() override {
        CallStackRecord* frame = core()->callStackHead();
        stops.emplace_back(int32_t(frame->depth()), frame->line());
        if (onStop)
            onStop(*this);
    }
    bool exceptionThrown(Exception*, bool willBeCaught) override {
        throws.push_back(willBeCaught);
        return false;
    }
    std::vector<std::pair<int32_t, int32_t>> stops;
    std::function<void(RecordingDebugger&)> onStop;
    std::vector<bool> throws;
};

// f: lines 10, 11 (calls g), 12; g: lines 20, 21; h(a, b): line 30. All
// in "a.as".
void writeFunctions(BlockAssembler& block) {
    const uint32_t file = block.stringIndex("a.as");
    BodyAssembler f, g, h;
    f.debugFile(file).debugLine(10).op(Opcode::getlocal0).op(Opcode::pushscope);
    f.debugLine(11).op(Opcode::findpropstrict, block.publicName("g"));
    f.op(Opcode::callpropvoid, block.publicName("g"), 0).debugLine(12).op(Opcode::returnvoid);
    g.debugFile(file).debugLine(20).debugLine(21).op(Opcode::returnvoid);
    // h names its register 1 "a".
    h.debugFile(file).raw({0xEF, 1, uint8_t(block.stringIndex("a")), 1, 0});
    h.debugLine(30).debugLine(30).op(Opcode::getlocal1).op(Opcode::returnvalue);
    block.function("f", {}, f, kFrame);
    block.function("g", {}, g, kFrame);
    AbcGen::AbcMethod twoInts;
    twoInts.parameterTypes = {block.publicName("int"), block.publicName("int")};
    block.function("h", twoInts, h, kFrame);
    // caught: try { throw 1 } catch { return 2 }; uncaught: throw 1.
    BodyAssembler caught, uncaught;
    const AbcAsm::Label from = caught.newLabel(), to = caught.newLabel(), handler = caught.newLabel();
    caught.place(from).pushByte(1).op(Opcode::throw_).place(to);
    caught.place(handler).op(Opcode::pop).pushByte(2).op(Opcode::returnvalue).handler(from, to, handler);
    uncaught.pushByte(1).op(Opcode::throw_);
    block.function("caught", {}, caught, kFrame);
    block.function("uncaught", {}, uncaught, kFrame);
}

class DebuggerTest : public AssembledBlockTest {
protected:
    // body(core, debugger, call, source "a.as") with a debugger of `level`.
    template <class Body>
    void runDebugged(int32_t level, Body&& body) {
        BlockAssembler block;
        writeFunctions(block);
        runWithBlock(block, [&](TestCore& core, Toplevel* toplevel, AssembledBlock& loaded) {
            RecordingDebugger debugger(&core, level);
            debugger.processAbc(loaded.pool);
            DebugSourceRecord* source = debugger.recordOf(loaded.pool)->sourceNamed("a.as");
            ASSERT_NE(source, nullptr);
            const TaggedValue global = initGlobal(loaded.main)->toValue();
            const auto call = [&](const char* name, std::vector<TaggedValue> args) {
                args.insert(args.begin(), global);
                return toplevel->callPropertyWithBinding(global, &loaded.pool->buildNameTable()->at(block.publicName(name)),
                                                         uint32_t(args.size() - 1), args.data(),
                                                         toplevel->dispatchTableOfValue(global));
            };
            body(core, debugger, call, source);
        });
    }
};

TEST_F(DebuggerTest, ABlockLoadedWhileADebuggerWatchesIsRecorded) {
    BlockAssembler first, second;
    writeFunctions(first);
    writeFunctions(second);
    const ExactBytes& bytes = keep(second.bytes());
    runWithBlock(first, [&](TestCore& core, Toplevel* toplevel, AssembledBlock&) {
        RecordingDebugger debugger(&core, 0);
        AssembledBlock loaded = loadAssembled(core, toplevel, bytes);
        EXPECT_EQ(debugger.abcCount(), 1u);
        ASSERT_NE(debugger.recordOf(loaded.pool), nullptr);
        EXPECT_NE(debugger.recordOf(loaded.pool)->sourceNamed("a.as"), nullptr);
    });
}

// Each interpreted call counts once in its pool's counters, which a block
// has only when it was loaded while a debugger connection was attached.
TEST_F(DebuggerTest, InterpretedCallsAreCountedInABlockLoadedUnderADebugger) {
    BlockAssembler first, second;
    writeFunctions(first);
    writeFunctions(second);
    const ExactBytes& bytes = keep(second.bytes());
    runWithBlock(first, [&](TestCore& core, Toplevel* toplevel, AssembledBlock& before) {
        RecordingDebugger debugger(&core, 0);
        core.setDebuggerAttachedForTesting(true);
        AssembledBlock after = loadAssembled(core, toplevel, bytes);
        const struct {
            AssembledBlock* block;
            BlockAssembler* assembler;
            uint64_t f, g, h;
        } cases[] = {{&before, &first, 0, 0, 0}, {&after, &second, 2, 2, 0}};
        for (const auto& c : cases) {
            const TaggedValue global = initGlobal(c.block->main)->toValue();
            const auto nameOf = [&](const char* name) {
                return &c.block->pool->buildNameTable()->at(c.assembler->publicName(name));
            };
            for (int i = 0; i < 2; i++) {
                TaggedValue args[] = {global};
                toplevel->callPropertyWithBinding(global, nameOf("f"), 0, args, toplevel->dispatchTableOfValue(global));
            }
            const auto countOf = [&](const char* name) {
                const TaggedValue function = toplevel->getProperty(global, nameOf(name), toplevel->dispatchTableOfValue(global));
                return scriptObjectOf(function)->methodEnvOfFunction()->invocationCount();
            };
            EXPECT_EQ(countOf("f"), c.f);
            EXPECT_EQ(countOf("g"), c.g);
            EXPECT_EQ(countOf("h"), c.h);
        }
    });
}

TEST_F(DebuggerTest, BreakpointsTakeOnlyLinesWithCode) {
    runDebugged(0, [](TestCore&, RecordingDebugger& debugger, auto&&, DebugSourceRecord* source) {
        EXPECT_FALSE(debugger.setBreakpoint(source, 15));
        EXPECT_FALSE(debugger.clearBreakpoint(source, 10));
        EXPECT_TRUE(debugger.setBreakpoint(source, 10));
        EXPECT_FALSE(debugger.setBreakpoint(source, 10));
        EXPECT_TRUE(debugger.clearBreakpoint(source, 10));
    });
}

TEST_F(DebuggerTest, StepOverSkipsTheCalleeAndStopsAtTheCallersNextLine) {
    runDebugged(0, [](TestCore&, RecordingDebugger& debugger, auto&& call, DebugSourceRecord* source) {
        debugger.setBreakpoint(source, 11);
        debugger.onStop = [](RecordingDebugger& d) {
            if (d.stops.size() == 1)
                d.stepOver();
        };
        call("f", {});
        const std::vector<std::pair<int32_t, int32_t>> expected{{1, 11}, {1, 12}};
        EXPECT_EQ(debugger.stops, expected);
    });
}

TEST_F(DebuggerTest, StepOutStopsAtTheFirstLineOfTheOuterFrame) {
    runDebugged(0, [](TestCore&, RecordingDebugger& debugger, auto&& call, DebugSourceRecord* source) {
        debugger.setBreakpoint(source, 20);
        debugger.onStop = [](RecordingDebugger& d) {
            if (d.stops.size() == 1)
                d.stepOut();
        };
        call("f", {});
        const std::vector<std::pair<int32_t, int32_t>> expected{{2, 20}, {1, 11}};
        EXPECT_EQ(debugger.stops, expected);
    });
}

TEST_F(DebuggerTest, AStoppedFrameShowsItsPlaceArgumentsAndRegisterNamesAndTakesNewArguments) {
    runDebugged(0, [](TestCore& core, RecordingDebugger& debugger, auto&& call, DebugSourceRecord* source) {
        ASSERT_TRUE(debugger.setBreakpoint(source, 30));
        debugger.onStop = [&](RecordingDebugger& d) {
            std::unique_ptr<DebugFrameView> frame = d.frameAt(0);
            ASSERT_NE(frame, nullptr);
            DebugSourceRecord* at = nullptr;
            int32_t line = 0;
            EXPECT_TRUE(frame->sourceLocation(at, line));
            EXPECT_EQ(at, source);
            EXPECT_EQ(line, 30);
            std::vector<TaggedValue> values;
            EXPECT_TRUE(frame->arguments(values));
            EXPECT_EQ(values, (std::vector<TaggedValue>{core.intToValue(3), core.intToValue(4)}));
            EXPECT_TRUE(frame->locals(values));
            EXPECT_TRUE(values.empty());  // three registers: the receiver and the two parameters
            TaggedValue receiver = kUndefinedValue;
            EXPECT_TRUE(frame->thisValue(receiver));
            EXPECT_TRUE(isObjectValue(receiver));
            EXPECT_TRUE(frame->setArgument(0, core.intToValue(7)));
            EXPECT_FALSE(frame->setArgument(2, core.intToValue(7)));
            EXPECT_FALSE(frame->setLocal(0, core.intToValue(7)));
            EXPECT_EQ(text(frame->localName(1)), "a");
            EXPECT_EQ(frame->localName(2), nullptr);
            EXPECT_EQ(d.frameAt(1), nullptr);
        };
        // h returns its first argument, which the stop changed.
        EXPECT_EQ(call("h", {core.intToValue(3), core.intToValue(4)}), core.intToValue(7));
        EXPECT_EQ(debugger.stops.size(), 1u);
    });
}

TEST_F(DebuggerTest, LinesAndMethodsAreTracedByLevel) {
    for (const int32_t level : {1, 4}) {
        console = ConsoleCapture();
        runDebugged(level, [&](TestCore& core, RecordingDebugger&, auto&& call, DebugSourceRecord*) {
            core.config().verbose = kVerboseInterp;
            call("h", {core.intToValue(3), core.intToValue(4)});
            core.config().verbose = 0;
        });
        const std::string& text = console.text();
        EXPECT_EQ(console.count(" AVMINF: MTHD "), 2u) << text;  // the main script and h
        EXPECT_EQ(text.find("(3,4)") != std::string::npos, level == 4) << text;
        // Level 4 traces lines too, and line 30 only once though it repeats.
        EXPECT_EQ(console.count(" AVMINF: LINE "), level == 4 ? 1u : 0u) << text;
        // The interpreter's trace names the file and line an instruction
        // stands at once one is known.
        EXPECT_NE(text.find("  [a.as:30] "), std::string::npos) << text;
    }
}

TEST_F(DebuggerTest, TheTraceCallbackGetsFileLineMethodAndArgumentsAndItsThrowsAreDropped) {
    runDebugged(0, [](TestCore& core, RecordingDebugger& debugger, auto&& call, DebugSourceRecord*) {
        std::vector<std::string> calls;
        debugger.setTraceCallback(4, [&](String* file, int32_t line, String*, String* arguments) {
            calls.push_back(text(file) + ":" + std::to_string(line) + ":" + text(arguments));
            if (line == 30)
                debugger.core()->callStackHead()->env()->toplevel()->throwError(kErrorScriptTimeout);
        });
        EXPECT_EQ(call("h", {core.intToValue(3), core.intToValue(4)}), core.intToValue(3));
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[0], ":0:3,4");  // the method entry, before any file instruction
        EXPECT_EQ(calls[1], "a.as:30:");
    });
}

TEST_F(DebuggerTest, CaughtThrowsReachTheDebuggerOnlyWhenEveryThrowIsReported) {
    for (const bool everyThrow : {false, true}) {
        runDebugged(0, [&](TestCore& core, RecordingDebugger& debugger, auto&& call, DebugSourceRecord*) {
            core.setReportEveryException(everyThrow);
            EXPECT_EQ(call("caught", {}), core.intToValue(2));
            EXPECT_EQ(debugger.throws, everyThrow ? std::vector<bool>{true} : std::vector<bool>{});
            debugger.throws.clear();
            // The player's entry reports what reaches it as uncaught.
            const bool landed = tryCatch(
                &core, TryFrame::kReportUncaught, [&] { call("uncaught", {}); return false; },
                [](Exception*) { return true; });
            EXPECT_TRUE(landed);
            EXPECT_EQ(debugger.throws, std::vector<bool>{false});
            core.setReportEveryException(false);
        });
    }
}

TEST_F(DebuggerTest, TheCoresHookAttachesItsDebuggerAndNativeCallsBecomeFrames) {
    // m: line 50 calls Math.abs(-3), line 51 returns its result.
    BlockAssembler block;
    BodyAssembler m;
    m.debugFile(block.stringIndex("m.as")).op(Opcode::getlocal0).op(Opcode::pushscope);
    m.debugLine(50).op(Opcode::getlex, block.publicName("Math"));
    m.pushByte(-3).op(Opcode::callproperty, block.publicName("abs"), 1).debugLine(51).op(Opcode::returnvalue);
    block.function("m", {}, m, kFrame);
    runWithBlock(block, [&](TestCore& core, Toplevel* toplevel, AssembledBlock& loaded) {
        RecordingDebugger* made = nullptr;
        core.makeDebugger = [&](AvmCore* c) {
            auto debugger = std::make_unique<RecordingDebugger>(c, 1);
            made = debugger.get();
            return debugger;
        };
        core.initDebugger();
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(core.debugger(), made);
        EXPECT_TRUE(core.debuggerAttached());
        made->processAbc(loaded.pool);
        DebugSourceRecord* source = made->recordOf(loaded.pool)->sourceNamed("m.as");
        ASSERT_NE(source, nullptr);
        made->setBreakpoint(source, 50);
        // Over the native call: its return re-announces line 50, which
        // stops nothing; line 51 does.
        made->onStop = [](RecordingDebugger& d) {
            if (d.stops.size() == 1)
                d.stepOver();
        };
        const TaggedValue global = initGlobal(loaded.main)->toValue();
        TaggedValue args[] = {global};
        console = ConsoleCapture();
        EXPECT_EQ(toplevel->callPropertyWithBinding(global, &loaded.pool->buildNameTable()->at(block.publicName("m")),
                                                    0, args, toplevel->dispatchTableOfValue(global)),
                  core.intToValue(3));
        const std::vector<std::pair<int32_t, int32_t>> expected{{1, 50}, {1, 51}};
        EXPECT_EQ(made->stops, expected);
    });
    // m and the natives it reaches (abs, and Math's own on its first use)
    // are traced as method entries; before, only m was a frame.
    EXPECT_GE(console.count(" AVMINF: MTHD "), 2u) << console.text();
}

}  // namespace
}  // namespace Nerith::testing
