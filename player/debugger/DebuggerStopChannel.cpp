#include "player/debugger/DebuggerStopChannel.h"

#include "player/debugger/DebuggerHaltThread.h"

DebuggerStopChannel::Command DebuggerStopChannel::waitForCommand(const std::function<void()>& halted) {
    if (!m_halt->isRunning())
        return Command::kContinue;
    const int32_t value = m_halt->haltAndWait(0, halted);
    switch (value) {
    case int32_t(Command::kStepInto):
    case int32_t(Command::kStepOver):
    case int32_t(Command::kStepOut):
    case int32_t(Command::kRestoreStepping):
        return Command(value);
    default:
        return Command::kContinue;
    }
}

void DebuggerStopChannel::send(Command command) { m_halt->requestWake(int32_t(command)); }
