// The player's side of debugger halts: the halted flag, halting and
// resuming through the halt thread, and the work of a resume.
#include "player/CorePlayer.h"
#include "player/debugger/DebuggerHaltThread.h"

void CorePlayer::setHalted(bool halted) { m_debuggerHalted = halted; }

void CorePlayer::haltForDebugger() {
    if (m_doActions != nullptr)
        m_doActions->haltAndWait(0);
}

void CorePlayer::resumeFromHalt() {
    if (m_doActions != nullptr)
        m_doActions->requestWake(1);
}

void CorePlayer::debuggerConnectDone(bool success) {
    m_debuggerHold = false;
    if (m_debuggerHalted && m_doActions != nullptr)
        m_doActions->requestWake(success ? 0 : 1);
}

void CorePlayer::completeDebuggerResume() {
    clearActionQueues();
    runDeferredCalls();
}
