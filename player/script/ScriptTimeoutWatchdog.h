// ScriptTimeoutWatchdog: the "ScriptTimeout" thread of a player's script
// core and the time-out state it watches. While armed and not paused, the
// thread checks once a second whether script has run past its deadline and
// then asks the core to interrupt it; the script's thread takes the
// interrupt at its next check (PlayerAvmCore::interrupt).
//
// Only the script's thread writes the state, under the watchdog's lock,
// and the watchdog thread reads it under the lock; the script's thread reads
// its own writes without it. The one exception is the deadline's start,
// which a listener's restart stores alone, as an atomic, without the lock.
// Times are milliseconds of the player's clock (getMillisecondsSinceStart,
// wrapping at 2^31); the deadline is kept as a start and a span, so that it
// holds across the clock's wrap.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/ios/system/PlatformCriticalSection.h"
#include "platform/ios/system/TSafeThread.h"
#include "platform/ios/system/ThreadEvent.h"

namespace Nerith {
class AvmCore;
}

namespace PlayerScript {

class ScriptTimeoutWatchdog {
public:
    // The thread's wake-up period, and how long the stop waits for it.
    static constexpr uint32_t kCheckPeriodMilliseconds = 1000;
    static constexpr uint32_t kStopMilliseconds = 2000;

    // Not started.
    explicit ScriptTimeoutWatchdog(Nerith::AvmCore* core);
    // Stops the thread.
    ~ScriptTimeoutWatchdog();
    ScriptTimeoutWatchdog(const ScriptTimeoutWatchdog&) = delete;
    ScriptTimeoutWatchdog& operator=(const ScriptTimeoutWatchdog&) = delete;

    void start();
    // Wakes the thread and waits for it to end; once.
    void stop();
    bool isRunning() { return m_thread.isRunning(); }

    // ---- The script's thread ----
    // Unless armed already: armed with the deadline `timeout` from now.
    // True when this call armed it.
    bool armIfIdle(uint32_t timeoutMilliseconds);
    // Armed with the deadline `timeout` from now, not paused.
    void rearm(uint32_t timeoutMilliseconds);
    // When armed, rearm: each event listener gets the whole time-out. It
    // runs once per listener, so with the same time-out and not paused it
    // is one clock read and one store.
    void restartIfArmed(uint32_t timeoutMilliseconds);
    void disarm();
    bool isArmed();
    // While paused, time does not count against the deadline: a resume
    // moves the deadline by the paused span.
    void pause();
    void resume();
    // Whether a time-out has been delivered once; never cleared.
    bool hasTimedOutOnce();
    void setTimedOutOnce();

    // One look at the deadline, as the thread takes it once a period:
    // interrupts the core when the deadline has passed.
    void checkDeadline();

private:
    static void threadBody(void* watchdog);

    Nerith::AvmCore* const m_core;
    bool m_stopped = false;
    PlatformCriticalSection m_lock;
    // Written under m_lock, except m_start by restartIfArmed.
    std::atomic<int32_t> m_start = 0;
    uint32_t m_span = 0;
    int32_t m_pauseStart = 0;
    bool m_armed = false;
    bool m_paused = false;
    bool m_timedOutOnce = false;
    // One interrupt per deadline: a second look before the script's thread
    // has taken the first (and armed a fresh deadline) would otherwise ask
    // again, and the script would take that as its second time-out.
    bool m_interruptRequested = false;
    // Last, so that they are destroyed first: the thread's destructor waits
    // for a body that outlived the stop, and the body reads the members
    // above.
    ThreadEvent m_wakeup;
    TSafeThread m_thread;
};

}  // namespace PlayerScript
