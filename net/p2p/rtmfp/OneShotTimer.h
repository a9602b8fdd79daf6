// OneShotTimer: a one-shot instance timer that can be started again and
// knows whether it is pending. The owner calls fired() first thing in the
// callback.
#pragma once

#include <cstdint>

#include "net/p2p/support/P2PTimer.h"

class RtmfpInstance;

class OneShotTimer {
public:
    OneShotTimer() = default;
    ~OneShotTimer() { cancel(); }
    OneShotTimer(const OneShotTimer&) = delete;
    OneShotTimer& operator=(const OneShotTimer&) = delete;

    void start(RtmfpInstance* instance, uint32_t delay, P2PCallbackTimer::Callback callback, void* context);
    void startAt(RtmfpInstance* instance, uint32_t time, P2PCallbackTimer::Callback callback, void* context);
    bool running() const { return m_running; }
    uint32_t due() const { return m_timer ? m_timer->dueTime() : 0; }
    void fired() { m_running = false; }
    void cancel();

private:
    P2PCallbackTimer* m_timer = nullptr;
    bool m_running = false;
};
