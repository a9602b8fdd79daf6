#include "player/debugger/PlayerScriptDebugger.h"

PlayerScriptDebugger::PlayerScriptDebugger(Nerith::AvmCore* core, int32_t consoleTraceLevel,
                                           DebuggerHaltThread* halt)
    : Debugger(core, consoleTraceLevel), m_channel(halt) {}

void PlayerScriptDebugger::enterDebugger() {
    const Command command = m_channel.waitForCommand([this] {
        if (m_agent != nullptr)
            m_agent->scriptStopped(*this);
    });
    switch (command) {
    case Command::kStepInto:
        stepInto();
        break;
    case Command::kStepOver:
        stepOver();
        break;
    case Command::kStepOut:
        stepOut();
        break;
    case Command::kRestoreStepping:
        restoreStepping();
        break;
    case Command::kContinue:
        break;
    }
}

bool PlayerScriptDebugger::extraStopTest() { return m_channel.takeSuspendRequest(); }
