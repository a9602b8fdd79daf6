// DebuggerHaltThread: the thread on which a connected debugger resumes a
// player whose script it halted. Every player makes one; it starts only
// when the platform globals enable the debugger, and the debugger's
// connection, halting and resuming come with the debugger. (Distinct from
// the legacy action queue, DoActionsManager.)
#pragma once

#include "platform/ios/system/TSafeThread.h"
#include "platform/ios/system/ThreadEvent.h"

class CorePlayer;

class DebuggerHaltThread {
public:
    static constexpr int32_t kThreadKind = 99;

    explicit DebuggerHaltThread(CorePlayer* player)
        : m_thread(kThreadKind), m_requestEvent(&m_thread), m_replyEvent(&m_thread), m_player(player) {}
    DebuggerHaltThread(const DebuggerHaltThread&) = delete;
    DebuggerHaltThread& operator=(const DebuggerHaltThread&) = delete;

    CorePlayer* player() const { return m_player; }
    bool isRunning() { return m_thread.isRunning(); }

private:
    TSafeThread m_thread;
    // The halted main thread's requests and the halt thread's replies.
    ThreadEvent m_requestEvent;
    ThreadEvent m_replyEvent;
    CorePlayer* m_player;
};
