#include "net/p2p/rtmfp/RtmfpInstance.h"

#include <cstdlib>

#include "net/p2p/rtmfp/RtmfpPlatform.h"

namespace {

constexpr uint32_t kLongestWait = 5000;

}  // namespace

RtmfpInstance::RtmfpInstance(RtmfpPlatform* platform, P2PCryptoAdapter* crypto)
    : m_platform(platform), m_crypto(crypto), m_timers(new Timers(this)) {
    if (!platform || !crypto)
        std::abort();
}

RtmfpInstance::~RtmfpInstance() {
    // Timers still listed may hold contexts that refer back here: they go
    // first, while the instance is whole.
    while (P2PTimer* timer = m_timers->first())
        timer->cancel();
    release(m_timers);
}

uint32_t RtmfpInstance::now() {
    return m_platform->currentTimeMs();
}

uint32_t RtmfpInstance::Timers::now() {
    return m_owner->now();
}

void RtmfpInstance::Timers::changed() {
    m_owner->m_platform->timersChanged();
}

P2PCallbackTimer* RtmfpInstance::createTimer(uint32_t firstDelay, uint32_t interval,
                                             P2PCallbackTimer::Callback callback, void* context,
                                             bool retainContext) {
    if (!callback || interval > uint32_t(INT32_MAX))
        return nullptr;
    auto* timer = new P2PCallbackTimer(callback, context, retainContext);
    if (!m_timers->schedulePeriodic(timer, firstDelay, int32_t(interval))) {
        timer->cancel();
        release(timer);
        return nullptr;
    }
    return timer;
}

int RtmfpInstance::runTimers() {
    return m_timers->runDue();
}

uint32_t RtmfpInstance::nextTimeout() {
    return m_timers->timeUntilNext(kLongestWait);
}
