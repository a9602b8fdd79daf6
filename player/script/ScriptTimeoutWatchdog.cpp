#include "player/script/ScriptTimeoutWatchdog.h"

#include "platform/ios/system/PlatformClock.h"
#include "vm/core/AvmCore.h"

namespace PlayerScript {

namespace {

constexpr int32_t kWatchdogThreadKind = 0;

}  // namespace

ScriptTimeoutWatchdog::ScriptTimeoutWatchdog(Nerith::AvmCore* core)
    : m_core(core), m_wakeup(&m_thread), m_thread(kWatchdogThreadKind) {}

ScriptTimeoutWatchdog::~ScriptTimeoutWatchdog() {
    stop();
}

void ScriptTimeoutWatchdog::start() {
    startSafeThread(&m_thread, &ScriptTimeoutWatchdog::threadBody, this, kWatchdogThreadKind,
                    "ScriptTimeout");
}

void ScriptTimeoutWatchdog::stop() {
    if (m_stopped || !m_thread.isRunning())
        return;
    m_stopped = true;
    m_wakeup.signal();
    m_thread.stop(kStopMilliseconds);
}

void ScriptTimeoutWatchdog::threadBody(void* argument) {
    auto* watchdog = static_cast<ScriptTimeoutWatchdog*>(argument);
    TSafeThread& thread = watchdog->m_thread;
    while (!thread.isStopRequested()) {
        watchdog->checkDeadline();
        // A signal (rather than the period passing) is the stop.
        if (watchdog->m_wakeup.wait(kCheckPeriodMilliseconds) == 0)
            break;
        thread.waitWhileSuspended();
    }
}

void ScriptTimeoutWatchdog::checkDeadline() {
    CriticalSectionHolder hold(&m_lock);
    if (!m_armed || m_paused || m_interruptRequested)
        return;
    // Only the start's value matters: a restart racing with this look
    // counts from either start, as it would under the lock.
    const int32_t start = m_start.load(std::memory_order_relaxed);
    const int32_t elapsed = elapsedMillisecondsSince(start, getMillisecondsSinceStart());
    if (uint32_t(elapsed) >= m_span) {
        m_core->requestInterrupt(Nerith::kScriptTimeoutInterrupt);
        m_interruptRequested = true;
    }
}

bool ScriptTimeoutWatchdog::armIfIdle(uint32_t timeoutMilliseconds) {
    CriticalSectionHolder hold(&m_lock);
    if (m_armed)
        return false;
    m_start.store(getMillisecondsSinceStart(), std::memory_order_relaxed);
    m_span = timeoutMilliseconds;
    m_armed = true;
    m_interruptRequested = false;
    return true;
}

void ScriptTimeoutWatchdog::rearm(uint32_t timeoutMilliseconds) {
    CriticalSectionHolder hold(&m_lock);
    m_start.store(getMillisecondsSinceStart(), std::memory_order_relaxed);
    m_span = timeoutMilliseconds;
    m_armed = true;
    m_paused = false;
    m_interruptRequested = false;
}

void ScriptTimeoutWatchdog::restartIfArmed(uint32_t timeoutMilliseconds) {
    // This thread alone writes the flags and the span: it reads them
    // without the lock.
    if (!m_armed)
        return;
    if (m_span == timeoutMilliseconds && !m_paused) {
        m_start.store(getMillisecondsSinceStart(), std::memory_order_relaxed);
        return;
    }
    rearm(timeoutMilliseconds);
}

void ScriptTimeoutWatchdog::disarm() {
    CriticalSectionHolder hold(&m_lock);
    m_armed = false;
    // A deadline that passed after the script's last interrupt check
    // belongs to the script that has now ended: left pending, the request
    // would stop whatever script runs next, at its first check.
    if (m_interruptRequested)
        m_core->withdrawInterrupt(Nerith::kScriptTimeoutInterrupt);
    m_interruptRequested = false;
}

bool ScriptTimeoutWatchdog::isArmed() {
    CriticalSectionHolder hold(&m_lock);
    return m_armed;
}

void ScriptTimeoutWatchdog::pause() {
    CriticalSectionHolder hold(&m_lock);
    if (m_paused)
        return;
    m_pauseStart = getMillisecondsSinceStart();
    m_paused = true;
}

void ScriptTimeoutWatchdog::resume() {
    CriticalSectionHolder hold(&m_lock);
    if (!m_paused)
        return;
    if (m_armed)
        m_span += uint32_t(elapsedMillisecondsSince(m_pauseStart, getMillisecondsSinceStart()));
    m_paused = false;
}

bool ScriptTimeoutWatchdog::hasTimedOutOnce() {
    CriticalSectionHolder hold(&m_lock);
    return m_timedOutOnce;
}

void ScriptTimeoutWatchdog::setTimedOutOnce() {
    CriticalSectionHolder hold(&m_lock);
    m_timedOutOnce = true;
}

}  // namespace PlayerScript
