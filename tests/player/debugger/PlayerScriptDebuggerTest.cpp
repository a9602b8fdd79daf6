// The player's script debugger over interpreted code: a stop halts the
// script thread until the agent's command arrives from another thread, the
// commands step and resume, and a stop asked for from another thread halts
// a running loop at its next line.
#include <atomic>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include "player/debugger/DebuggerHaltThread.h"
#include "player/debugger/PlayerScriptDebugger.h"
#include "tests/vm/verifier/AssembledBlockSupport.h"
#include "vm/abc/PoolNameTable.h"
#include "vm/debugger/DebugFrameView.h"
#include "vm/exec/CallStackRecord.h"
#include "vm/exec/MethodEnv.h"
#include "vm/objects/ScriptInstance.h"

namespace Nerith::testing {
namespace {

using AbcAsm::BlockAssembler;
using AbcAsm::BodyAssembler;
using AbcAsm::BodyLimits;
using Command = PlayerScriptDebugger::Command;

const BodyLimits kFrame{.maxStack = 4, .localCount = 3, .initScopeDepth = 0, .maxScopeDepth = 2};

// The player as the halt thread sees it.
class HaltedFlag final : public DebuggerHaltParty {
public:
    void setHalted(bool halted) override { this->halted.store(halted); }
    void completeDebuggerResume() override {}
    std::atomic<bool> halted{false};
};

// Records each stop as (depth, line) on the script thread, then answers
// with the next of its commands from a thread of its own, as a remote
// debugger's replies arrive.
class ThreadedAgent final : public DebuggerAgent {
public:
    void scriptStopped(PlayerScriptDebugger& debugger) override {
        CallStackRecord* frame = debugger.core()->callStackHead();
        stops.emplace_back(int32_t(frame->depth()), frame->line());
        if (onStop)
            onStop(debugger);
        const Command command = stops.size() <= commands.size() ? commands[stops.size() - 1] : Command::kContinue;
        join();
        m_replier = std::thread([&debugger, command] { debugger.send(command); });
    }
    void join() {
        if (m_replier.joinable())
            m_replier.join();
    }
    ~ThreadedAgent() { join(); }

    std::vector<Command> commands;
    std::vector<std::pair<int32_t, int32_t>> stops;
    std::function<void(PlayerScriptDebugger&)> onStop;

private:
    std::thread m_replier;
};

// f: lines 10, 11 (calls g), 12; g: lines 20, 21; spin: lines 40 and 41
// until its register 1 is set. All in "a.as".
void writeFunctions(BlockAssembler& block) {
    const uint32_t file = block.stringIndex("a.as");
    BodyAssembler f, g, spin;
    f.debugFile(file).debugLine(10).op(Opcode::getlocal0).op(Opcode::pushscope);
    f.debugLine(11).op(Opcode::findpropstrict, block.publicName("g"));
    f.op(Opcode::callpropvoid, block.publicName("g"), 0).debugLine(12).op(Opcode::returnvoid);
    g.debugFile(file).debugLine(20).debugLine(21).op(Opcode::returnvoid);
    const AbcAsm::Label top = spin.newLabel();
    spin.debugFile(file).op(Opcode::pushfalse).op(Opcode::setlocal1);
    spin.place(top).op(Opcode::label).debugLine(40).debugLine(41);
    spin.op(Opcode::getlocal1).branch(Opcode::iffalse, top).op(Opcode::returnvoid);
    block.function("f", {}, f, kFrame);
    block.function("g", {}, g, kFrame);
    block.function("spin", {}, spin, kFrame);
}

class PlayerScriptDebuggerTest : public AssembledBlockTest {
protected:
    // body(debugger, agent, call, source "a.as"), the halt thread running.
    template <class Body>
    void runDebugged(Body&& body) {
        BlockAssembler block;
        writeFunctions(block);
        runWithBlock(block, [&](TestCore& core, Toplevel* toplevel, AssembledBlock& loaded) {
            HaltedFlag player;
            DebuggerHaltThread halt(&player);
            halt.start();
            PlayerScriptDebugger debugger(&core, 0, &halt);
            ThreadedAgent agent;
            debugger.setAgent(&agent);
            debugger.processAbc(loaded.pool);
            DebugSourceRecord* source = debugger.recordOf(loaded.pool)->sourceNamed("a.as");
            ASSERT_NE(source, nullptr);
            const TaggedValue global = initGlobal(loaded.main)->toValue();
            const auto call = [&](const char* name) {
                TaggedValue args[] = {global};
                return toplevel->callPropertyWithBinding(global,
                                                         &loaded.pool->buildNameTable()->at(block.publicName(name)),
                                                         0, args, toplevel->dispatchTableOfValue(global));
            };
            body(debugger, agent, call, source);
            agent.join();
            EXPECT_FALSE(player.halted.load());
        });
    }
};

TEST_F(PlayerScriptDebuggerTest, TheAgentsCommandsFromAnotherThreadStepOverAndOutOfCalls) {
    runDebugged([](PlayerScriptDebugger& debugger, ThreadedAgent& agent, auto&& call, DebugSourceRecord* source) {
        debugger.setBreakpoint(source, 11);
        agent.commands = {Command::kStepInto, Command::kStepOut, Command::kContinue};
        call("f");
        // Into g's first line, out to f's line again (the return).
        const std::vector<std::pair<int32_t, int32_t>> expected{{1, 11}, {2, 20}, {1, 11}};
        EXPECT_EQ(agent.stops, expected);

        agent.stops.clear();
        agent.commands = {Command::kStepOver, Command::kContinue};
        call("f");
        EXPECT_EQ(agent.stops, (std::vector<std::pair<int32_t, int32_t>>{{1, 11}, {1, 12}}));
    });
}

TEST_F(PlayerScriptDebuggerTest, ABreakpointMetDuringAStepResumesTheStepWhenAskedTo) {
    runDebugged([](PlayerScriptDebugger& debugger, ThreadedAgent& agent, auto&& call, DebugSourceRecord* source) {
        debugger.setBreakpoint(source, 11);
        debugger.setBreakpoint(source, 20);
        // Over the call from line 11; g's breakpoint stops inside it, and the
        // step over is taken up again from there.
        agent.commands = {Command::kStepOver, Command::kRestoreStepping, Command::kContinue};
        call("f");
        const std::vector<std::pair<int32_t, int32_t>> expected{{1, 11}, {2, 20}, {1, 12}};
        EXPECT_EQ(agent.stops, expected);
    });
}

TEST_F(PlayerScriptDebuggerTest, AStopAskedForFromAnotherThreadHaltsARunningLoop) {
    runDebugged([](PlayerScriptDebugger& debugger, ThreadedAgent& agent, auto&& call, DebugSourceRecord*) {
        // Ends the loop from the stop, through the frame's register.
        agent.onStop = [](PlayerScriptDebugger& d) {
            std::unique_ptr<DebugFrameView> frame = d.frameAt(0);
            ASSERT_NE(frame, nullptr);
            EXPECT_TRUE(frame->setLocal(0, kTrueValue));
        };
        std::thread asker([&debugger] { debugger.requestSuspend(); });
        call("spin");
        asker.join();
        ASSERT_EQ(agent.stops.size(), 1u);
        EXPECT_EQ(agent.stops[0].first, 1);
        EXPECT_TRUE(agent.stops[0].second == 40 || agent.stops[0].second == 41) << agent.stops[0].second;
    });
}

}  // namespace
}  // namespace Nerith::testing
