#include "net/p2p/rtmfp/OneShotTimer.h"

#include "net/p2p/rtmfp/RtmfpInstance.h"

void OneShotTimer::start(RtmfpInstance* instance, uint32_t delay, P2PCallbackTimer::Callback callback,
                         void* context) {
    startAt(instance, instance->now() + delay, callback, context);
}

void OneShotTimer::startAt(RtmfpInstance* instance, uint32_t time, P2PCallbackTimer::Callback callback,
                           void* context) {
    if (!m_timer) {
        m_timer = instance->createTimer(time - instance->now(), 0, callback, context, false);
        m_running = m_timer != nullptr;
        // A delay that reads as negative is due at once.
        if (m_timer && int32_t(time - instance->now()) < 0)
            m_timer->setDueTime(time);
        return;
    }
    m_running = m_timer->setDueTime(time) != 0;
}

void OneShotTimer::cancel() {
    if (m_timer) {
        m_timer->cancel();
        release(m_timer);
        m_timer = nullptr;
    }
    m_running = false;
}
