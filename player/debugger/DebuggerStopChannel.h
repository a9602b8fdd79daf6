// DebuggerStopChannel: how a script stopped by its debugger waits for the
// command that ends the stop, and how the debugger's agent, on any thread,
// sends that command or asks a running script to stop. The script thread
// halts through the player's halt thread; the command travels as the value
// of the wake that ends the halt, so nothing else is shared between the
// two threads but the suspend request.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

class DebuggerHaltThread;

class DebuggerStopChannel {
public:
    // What ends a stop. A wake of the player's own (or the halt thread's
    // end) lets the script run on, as kContinue does.
    enum class Command : int32_t {
        kContinue = 1,
        kStepInto = 2,
        kStepOver = 3,
        kStepOut = 4,
        // Run on with the stepping that was in force when the script stopped.
        kRestoreStepping = 5,
    };

    explicit DebuggerStopChannel(DebuggerHaltThread* halt) : m_halt(halt) {}

    // On the script thread: halts until a command arrives. `halted` runs on
    // this thread once the halt holds; a command may be sent from then on,
    // from inside it or from any other thread. Without a running halt
    // thread (the debugger is not enabled) the script runs on at once and
    // `halted` is not called.
    Command waitForCommand(const std::function<void()>& halted);
    // From any thread: ends the halt with `command`. Only while a halt
    // holds (from its `halted` call on); otherwise the halt thread answers
    // it as a wake with nobody halted.
    void send(Command command);

    // From any thread: the script stops at the next line it reaches.
    void requestSuspend() { m_suspend.store(true); }
    // On the script thread: whether a stop was asked for since the last
    // call.
    bool takeSuspendRequest() { return m_suspend.exchange(false); }

private:
    DebuggerHaltThread* const m_halt;
    std::atomic<bool> m_suspend{false};
};
