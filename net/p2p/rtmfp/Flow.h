// Flow: what every RTMFP flow shares, sending or receiving: its instance
// and session, its listener and the listener's context, the group flow
// kind, and the statistics the player reports: throughput (a RateMeter)
// and the delivery ratio (delivered against delivered plus abandoned
// units, blended across ratio windows like the rate).
#pragma once

#include <cstdint>

#include "net/p2p/rtmfp/RateMeter.h"

class FlowListener;
class P2PCertificate;
class RtmfpInstance;
class RtmfpSession;

class Flow : public P2PObject {
public:
    explicit Flow(RtmfpInstance* instance);
    ~Flow() override;

    virtual bool isOpen() const { return false; }
    virtual void close() {}
    virtual double defaultDeliveryRatio() const { return 1.0; }
    // Tells the listener the session's far address changed (open flows).
    virtual void notifyListener() = 0;

    void recordDelivery(uint64_t bytes, uint64_t delivered, uint64_t abandoned, uint32_t now);
    double getRate() const;
    double getDeliveryRatio() const;
    double deliveryRatioAt(uint32_t now) const;
    void setRateWindow(uint32_t ms) { m_meter.setWindow(ms); }
    uint64_t totalBytes() const { return m_totalBytes; }
    uint64_t deliveredInWindow() const { return m_delivered; }

    uint32_t getKind() const { return m_kind; }
    void setKind(uint32_t kind) { m_kind = kind; }
    void* getContext() const { return m_context; }
    void setContext(void* context) { m_context = context; }
    RtmfpInstance* getInstance() const { return m_instance; }
    FlowListener* getListener() const { return m_listener; }
    // Null is refused.
    bool setListener(FlowListener* listener);
    RtmfpSession* session() const { return m_session; }

    // The session's values; 0 (or nothing) without a session.
    int getPeerAddress(uint8_t* buffer, uint32_t* length) const;
    // A new certificate read from the far end's, or null.
    P2PCertificate* getPeerIdentity() const;
    uint32_t getSmoothedRtt() const;
    uint32_t getRetransmitTimeout() const;
    // At most 32 bytes; 32 for a null buffer.
    uint32_t getNearNonce(uint8_t* buffer, uint32_t length) const;
    uint32_t getFarNonce(uint8_t* buffer, uint32_t length) const;
    void setSessionPeerSilenceTimeout(uint32_t ms);
    void setSessionKeepaliveIdleTime(uint32_t ms);

protected:
    // Retains the session; the previous one is released.
    void bindSession(RtmfpSession* session);
    void dropSession();

    RtmfpInstance* m_instance;
    RtmfpSession* m_session = nullptr;
    uint32_t m_kind = 0;
    void* m_context = nullptr;
    FlowListener* m_listener;

private:
    RateMeter m_meter;
    uint64_t m_delivered = 0;
    uint64_t m_abandoned = 0;
    double m_lastRatio = 1.0;
    uint64_t m_totalBytes = 0;
};
