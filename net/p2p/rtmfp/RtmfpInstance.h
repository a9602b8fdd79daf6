// RtmfpInstance: one RTMFP endpoint. So far it is the timer host of the
// layers above it (the TURN client's requests, later the sessions'
// retransmissions): a timer list on the platform's clock that the
// connection engine runs. Sessions, interfaces and packets are not built
// yet.
#pragma once

#include <cstdint>

#include "net/p2p/support/P2PTimer.h"

class P2PCryptoAdapter;
class RtmfpPlatform;

class RtmfpInstance : public P2PObject {
public:
    // Both must be present (a missing one aborts: a programming error).
    RtmfpInstance(RtmfpPlatform* platform, P2PCryptoAdapter* crypto);
    ~RtmfpInstance() override;

    RtmfpPlatform* getPlatform() const { return m_platform; }
    P2PCryptoAdapter* getCrypto() const { return m_crypto; }
    uint32_t now();

    // A timer due after firstDelay ms, then every interval ms (0: once).
    // The list holds it; the caller gets its own reference. Null for a
    // null callback.
    P2PCallbackTimer* createTimer(uint32_t firstDelay, uint32_t interval, P2PCallbackTimer::Callback callback,
                                  void* context, bool retainContext);
    // Fires every due timer; the number fired.
    int runTimers();
    // Milliseconds until the earliest timer, at most 5000 (also when none).
    uint32_t nextTimeout();

private:
    class Timers : public P2PTimerList {
    public:
        explicit Timers(RtmfpInstance* owner) : m_owner(owner) {}
        uint32_t now() override;
        void changed() override;

    private:
        RtmfpInstance* m_owner;
    };

    RtmfpPlatform* m_platform;
    P2PCryptoAdapter* m_crypto;
    Timers* m_timers;
};
