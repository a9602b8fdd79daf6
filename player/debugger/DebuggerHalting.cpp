// The player's side of debugger halts: the halted flag, halting and
// resuming through the halt thread, and the work of a resume.
#include "player/CorePlayer.h"
#include "player/debugger/DebuggerHaltThread.h"

namespace {

class PlayerHaltParty final : public DebuggerHaltParty {
public:
    explicit PlayerHaltParty(CorePlayer* player) : m_player(player) {}
    void setHalted(bool halted) override { m_player->setHalted(halted); }
    void completeDebuggerResume() override { m_player->completeDebuggerResume(); }

private:
    CorePlayer* const m_player;
};

}  // namespace

DebuggerHaltThread::DebuggerHaltThread(CorePlayer* player)
    : m_thread(kThreadKind),
      m_requestEvent(&m_thread),
      m_replyEvent(&m_thread),
      m_player(player),
      m_playerParty(std::make_unique<PlayerHaltParty>(player)),
      m_party(m_playerParty.get()) {}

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
