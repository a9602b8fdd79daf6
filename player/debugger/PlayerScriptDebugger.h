// PlayerScriptDebugger: the player's script debugger, the VM's Debugger with
// what the player supplies: a stop halts the script thread through the
// player's halt thread until the agent sends a command (continue, a step,
// or the stepping in force before the stop), and the agent may ask a
// running script to stop at its next line. The agent is told of each stop
// on the script thread, while the script is halted, so it can read the
// frames there (frameAt).
//
// The remote debugger's messages other than trace lines are not spoken:
// an agent is whatever drives this interface (tests do). Trace lines reach
// a connected debugger through the core's console, which the player writes
// to its trace output.
#pragma once

#include <cstdint>

#include "player/debugger/DebuggerStopChannel.h"
#include "vm/debugger/Debugger.h"

class DebuggerHaltThread;
class PlayerScriptDebugger;

// What drives the debugger: the remote debugger's stand-in.
class DebuggerAgent {
public:
    // On the script thread, at each stop, once the script is halted. The
    // stop ends with PlayerScriptDebugger::send, from here or another
    // thread.
    virtual void scriptStopped(PlayerScriptDebugger& debugger) = 0;

protected:
    ~DebuggerAgent() = default;
};

class PlayerScriptDebugger final : public Nerith::Debugger {
public:
    using Command = DebuggerStopChannel::Command;

    // Over `core` (it becomes the core's debugger), halting through `halt`.
    PlayerScriptDebugger(Nerith::AvmCore* core, int32_t consoleTraceLevel, DebuggerHaltThread* halt);

    // The agent told of stops (null: stops pass unseen); not owned.
    void setAgent(DebuggerAgent* agent) { m_agent = agent; }
    // From any thread, while stopped: ends the stop.
    void send(Command command) { m_channel.send(command); }
    // From any thread: stop at the next line.
    void requestSuspend() { m_channel.requestSuspend(); }

    // Nerith::Debugger
    void enterDebugger() override;
    bool extraStopTest() override;
    // No message tells the remote debugger of a throw: it stays untold, and
    // the player's own report of an uncaught one shows it.
    bool exceptionThrown(Nerith::Exception*, bool) override { return true; }

private:
    DebuggerStopChannel m_channel;
    DebuggerAgent* m_agent = nullptr;
};
