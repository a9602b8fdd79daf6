// The player's answers to the platform's lifecycle: pausing and resuming,
// the throttled and the low rate, the cap while media are hidden, sounds
// lifting the throttle, the frame timer's suspension and the script
// time-out.
#include "media/audio/SoundMix.h"
#include "platform/ios/player/CTGlobals.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "settings/PlayerLog.h"

namespace {

constexpr double kThrottledFrameRate = 4;
constexpr int32_t kDefaultScriptTimeoutMs = 15000;

}  // namespace

void CorePlayer::sendThrottleEvent(const char* state, double frameRate) {
    if (auto* core = static_cast<PlayerScript::PlayerAvmCore*>(m_avmCore))
        core->dispatchThrottle(core->internCString(state), frameRate);
}

double CorePlayer::rootFrameRate() const {
    const double period = framePeriodMs();
    return period > 0 ? 1000.0 / period : 0;
}

void CorePlayer::pause() {
    sendThrottleEvent("pause", 0);
    if (SoundMix* mix = m_globals->soundMixIfMade())
        mix->pausePlayer(this);
    stopFrameTimer();
    m_bitmapCache.trimOlderThan(0xFFFFFFFFu);
    playerLog(kLifeEventsLog, "Player paused [%s]\r\n", movieFileName());
    m_threadList.suspendAll();
    m_paused = true;
}

void CorePlayer::resume() {
    if (!m_paused)
        return;
    m_paused = false;
    restartFrameTimer();
    if (SoundMix* mix = m_globals->soundMixIfMade())
        mix->resumePlayer(this);
    playerLog(kLifeEventsLog, "Player resumed [%s]\r\n", movieFileName());
    sendThrottleEvent("resume", rootFrameRate());
    m_threadList.resumeAll();
}

void CorePlayer::throttle() {
    if (m_throttled)
        return;
    sendThrottleEvent("throttle", kThrottledFrameRate);
    m_throttled = true;
    stopFrameTimer();
    startFrameTimer(kThrottledTimerValue);
}

void CorePlayer::unthrottle() {
    if (!m_throttled)
        return;
    m_throttled = false;
    stopFrameTimer();
    restartFrameTimer();
    sendThrottleEvent("resume", rootFrameRate());
}

void CorePlayer::setMediaHidden(bool hidden) {
    if (hidden)
        m_hiddenMediaCount++;
    else if (m_hiddenMediaCount > 0)
        m_hiddenMediaCount--;
    if (hidden && m_lowRateMode)
        setLowRateMode(false);
    int32_t cap = m_frameRateCap;
    if (m_hiddenMediaCount > 0) {
        if (rootFrameRate() < kHiddenMediaFrameRateCap + 1)
            return;
        cap = kHiddenMediaFrameRateCap;
    } else {
        cap = 0;
    }
    if (cap == m_frameRateCap)
        return;
    m_frameRateCap = cap;
    if (m_frameTimerCount > 0) {
        stopFrameTimer();
        restartFrameTimer();
    }
}

void CorePlayer::setSoundActive(bool on) {
    m_soundState.noteActivity(on);
    m_soundActivityChanged = true;
}

void CorePlayer::applySoundActivity() {
    if (!m_soundActivityChanged)
        return;
    m_soundActivityChanged = false;
    if (m_soundState.isActive()) {
        setLowRateMode(false);
        unthrottle();
        return;
    }
    // Only an inactive player goes back to the throttled rate: an active
    // one whose last sound ends keeps its content's rate.
    if (m_hidden && isThrottleAllowed())
        throttle();
}

void CorePlayer::setLowRateMode(bool on) {
    if (rootFrameRate() >= kThrottledTimerValue)
        return;
    if (on) {
        if (m_lowRateMode || m_hiddenMediaCount != 0 || m_soundState.activeCount() != 0)
            return;
        sendThrottleEvent("throttle", kThrottledFrameRate);
        stopFrameTimer();
        startFrameTimer(kThrottledTimerValue);
        m_lowRateMode = true;
        return;
    }
    if (!m_lowRateMode)
        return;
    // The content's own rate again (the timer value now is the low one).
    stopFrameTimer();
    restartFrameTimer();
    m_lowRateMode = false;
    sendThrottleEvent("resume", rootFrameRate());
}

void CorePlayer::suspendFrameTimer() {
    if (m_frameTimerSuspendDepth == 0 && m_avmCore != nullptr)
        stopFrameTimer();
    m_frameTimerSuspendDepth++;
}

void CorePlayer::resumeFrameTimer() {
    if (m_frameTimerSuspendDepth == 0)
        return;
    if (--m_frameTimerSuspendDepth != 0 || m_avmCore == nullptr || m_paused)
        return;
    // At the rate the player had when the suspension began.
    if (m_throttled || m_lowRateMode)
        startFrameTimer(kThrottledTimerValue);
    else
        restartFrameTimer();
}

int32_t CorePlayer::getScriptTimeout() {
    if (m_scriptTimeoutMs != 0)
        return m_scriptTimeoutMs;
    int32_t timeout = getScriptTimeoutMs();
    if (timeout > kMaxScriptTimeoutMs)
        timeout = kMaxScriptTimeoutMs;
    if (m_globals->admin.scriptStuckTimeout >= 1)
        timeout = m_globals->admin.scriptStuckTimeout;
    m_scriptTimeoutMs = timeout;
    return timeout;
}

void CorePlayer::setScriptTimeout(int32_t milliseconds) {
    setScriptTimeoutUnbounded(milliseconds > kMaxScriptTimeoutMs ? kMaxScriptTimeoutMs : milliseconds);
}

void CorePlayer::setScriptTimeoutUnbounded(int32_t milliseconds) {
    int32_t timeout = milliseconds > 0 ? milliseconds : kDefaultScriptTimeoutMs;
    if (m_globals->admin.scriptStuckTimeout >= 1)
        timeout = m_globals->admin.scriptStuckTimeout;
    m_scriptTimeoutMs = timeout;
}
