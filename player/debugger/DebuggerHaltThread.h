// DebuggerHaltThread: the thread on which a connected debugger resumes a
// player whose script it halted. Every player makes one; it starts only
// when the debugger is enabled. The halted main thread and the thread talk
// through a message list and two events: the main thread posts a resume and
// waits for the reply; while halted it keeps signalling the reply and polls
// for the wake that ends the halt. The player's own work of a resume (its
// action queues and the calls deferred while halted) runs on the thread
// that asked, once the reply came: only the main thread touches collected
// memory. (Distinct from the legacy action queue, DoActionsManager.)
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/ios/system/PlatformCriticalSection.h"
#include "platform/ios/system/TSafeThread.h"
#include "platform/ios/system/ThreadEvent.h"

class CorePlayer;

// What a halt stops and a resume completes: the player (or, in tests of the
// halt alone, a stand-in).
class DebuggerHaltParty {
public:
    virtual ~DebuggerHaltParty() = default;
    virtual void setHalted(bool halted) = 0;
    // The player's own work of a resume, on the thread that asked for it.
    virtual void completeDebuggerResume() = 0;
};

class DebuggerHaltThread {
public:
    static constexpr int32_t kThreadKind = 99;
    // Message codes.
    static constexpr int32_t kResume = 1026;
    static constexpr int32_t kWake = 1027;
    static constexpr int32_t kQuit = 1028;
    static constexpr uint32_t kPollMilliseconds = 2;
    static constexpr uint32_t kStopMilliseconds = 2000;

    // The player's thread (DebuggerHalting.cpp).
    explicit DebuggerHaltThread(CorePlayer* player);
    explicit DebuggerHaltThread(DebuggerHaltParty* party)
        : m_thread(kThreadKind), m_requestEvent(&m_thread), m_replyEvent(&m_thread), m_party(party) {}
    // A running thread is asked to quit and stopped.
    ~DebuggerHaltThread();
    DebuggerHaltThread(const DebuggerHaltThread&) = delete;
    DebuggerHaltThread& operator=(const DebuggerHaltThread&) = delete;

    CorePlayer* player() const { return m_player; }
    bool isRunning() { return m_thread.isRunning(); }
    // Starts the thread (the debugger is enabled).
    void start();
    // Requests go through the thread (1 from construction).
    bool isThreaded() const { return m_threaded; }
    bool isBusy() const { return m_busy.load(); }
    bool isOnHaltThread() const;

    // From the main thread: the thread resumes the player, then the
    // player's queues are emptied and its deferred calls performed here.
    void requestResume(int32_t flag);
    // Ends a halt (haltAndWait answers `value`); without the thread the
    // player resumes at once.
    void requestWake(int32_t value, int32_t unused = 0);
    // On the main thread: halts the player until a wake (its value) or the
    // thread's quit (0). `halted` runs on the main thread once the halt
    // holds, so that a wake sent from then on ends this halt and is not
    // answered by the thread as a wake with nobody halted.
    int32_t haltAndWait(int32_t value, const std::function<void()>& halted = {});

private:
    struct Message {
        int32_t code;
        int32_t a;
        int32_t b;
        Message* next;
    };

    static void run(void* self);
    void loop();
    void post(int32_t code, int32_t a, int32_t b);
    // The oldest message whose code is `code` (0: any the halt thread
    // takes); false when none.
    bool take(Message& out, int32_t code);
    void resumePlayer(int32_t flag);
    void freeMessages();

    TSafeThread m_thread;
    // The halted main thread's requests and the halt thread's replies.
    ThreadEvent m_requestEvent;
    ThreadEvent m_replyEvent;
    CorePlayer* m_player = nullptr;
    // The player's party when made for a player (DebuggerHalting.cpp).
    std::unique_ptr<DebuggerHaltParty> m_playerParty;
    DebuggerHaltParty* m_party;
    PlatformCriticalSection m_lock;
    Message* m_head = nullptr;
    Message* m_tail = nullptr;
    std::atomic<bool> m_busy{false};
    std::atomic<bool> m_halted{false};
    std::atomic<bool> m_onThread{false};
    bool m_threaded = true;
};
