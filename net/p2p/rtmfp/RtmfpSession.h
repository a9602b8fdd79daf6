// RtmfpSession: one RTMFP session with one far end: its state, address and
// keys, the send and receive flows multiplexed on it, acknowledgements,
// round-trip timing and the congestion window (SessionTiming), keepalive,
// address mobility and the close handshake. The opening handshake's half
// of the session is SessionOpening.cpp; RtmfpSessionChunks.cpp reads the
// chunks of its packets.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "net/p2p/rtmfp/RtmfpAddress.h"
#include "net/p2p/rtmfp/RtmfpInstance.h"
#include "net/p2p/rtmfp/OneShotTimer.h"
#include "net/p2p/rtmfp/SessionBase.h"
#include "net/p2p/rtmfp/SendFlow.h"
#include "net/p2p/rtmfp/SessionTiming.h"
#include "net/p2p/session/P2PSessionPeer.h"
#include "net/p2p/support/P2PTimer.h"

class P2PCertificate;
class RecvFlow;

class RtmfpSession : public SessionBase, public P2PSessionPeer {
public:
    enum State : int {
        kNew = -1,
        kHelloSent = 1,
        kKeyingSent = 2,
        kOpen = 3,
        kOpenFailed = 4,
        kNearClose = 5,
        kFarCloseLinger = 6,
        kClosed = 7,
    };
    enum Flag : uint16_t {
        kEstablished = 0x0001,
        kInitiator = 0x0004,
        kCloseBegun = 0x0008,
        kCleanedUp = 0x0010,
        kAddressRegistered = 0x0020,
        kKeepaliveOutstanding = 0x0040,
        kRtoPeriod = 0x0080,
        kAckNow = 0x0100,
        kDataSinceAck = 0x0200,
        kBeyondWindow = 0x0400,
        kReplyExpected = 0x0800,
        kCertificateMatched = 0x1000,
    };
    // Reasons of close.
    enum : int { kCloseLocal = 0, kCloseFarRequest = 1, kCloseAbort = 2, kCloseAcknowledged = 3 };
    // Session chunk types.
    enum : uint8_t {
        kPing = 0x01,
        kCloseRequest = 0x0c,
        kForwardedHello = 0x0f,
        kUserData = 0x10,
        kNextUserData = 0x11,
        kBufferProbe = 0x18,
        kPingReply = 0x41,
        kCloseAck = 0x4c,
        kBitmapAck = 0x50,
        kRangeAck = 0x51,
        kFlowException = 0x5e,
    };
    static constexpr uint32_t kMaxPacket = 1195;
    static constexpr uint32_t kOpeningTimeout = 95000;
    static constexpr uint32_t kMaxHelloTargets = 24;
    static constexpr uint32_t kMaxEarlyPackets = 12;
    static constexpr uint32_t kMaxUnackedPackets = 5;

    RtmfpSession(RtmfpInstance* instance, uint32_t id);
    ~RtmfpSession() override;

    uint32_t id() const { return m_id; }
    int state() const { return m_state; }
    uint16_t flags() const { return m_flags; }
    bool isOpen() const { return m_state == kOpen; }
    bool isInitiator() const { return m_flags & kInitiator; }
    uint32_t farSessionId() const { return m_farSessionId; }
    const RtmfpAddress& farAddress() const { return m_farAddress; }
    int interfaceIndex() const { return m_interfaceIndex; }
    SessionTiming& timing() { return m_timing; }
    const SessionTiming& timing() const { return m_timing; }
    P2PSessionCrypto* cryptoSession() const { return m_crypto; }
    const P2PCertificate* farCertificate() const { return m_farCertificate; }
    const std::string& endpointDiscriminator() const { return m_discriminator; }
    SessionTimeouts& timeouts() { return m_timeouts; }
    void setPeerSilenceTimeout(uint32_t ms) { m_timeouts.peerSilence = ms; }
    // Takes effect at once: the keepalive check runs now.
    void setKeepaliveIdleTime(uint32_t ms);

    // SessionBase.
    int fillPacket(int interfaceIndex, uint32_t interfaceKind, int priority) override;
    P2PSessionCrypto* keyForPacket(uint32_t sessionId) override;
    bool preparePacketHeader(bool markSent) override;
    void onPacket(const RtmfpAddress& from, uint32_t sessionId, int interfaceIndex) override;
    void onUndecryptablePacket(const RtmfpAddress& from, int interfaceIndex, const uint8_t* bytes,
                               uint32_t length) override;

    // P2PSessionPeer.
    P2PCertificate* copyFarCertificate() const override;
    void giveBackCertificate(P2PCertificate* certificate) const override;

    void acquireUser();
    void releaseUser();
    int userCount() const { return m_users; }
    void close(int reason);
    void scheduleAck(RecvFlow* flow);
    void requestAckNow() { m_flags |= kAckNow; }
    void setFarAddress(const RtmfpAddress& address);
    void setInterface(int index);
    // A session chunk in a packet of its own, through the chunk queue.
    void sendChunk(uint8_t type, const void* bytes, uint32_t length);
    void sendPing();
    // Marks the session writable at the priority on its interface.
    void markWritable(int priority);

    // Flows.
    // The flow's ID, 0 when it cannot be added.
    uint64_t addSendFlow(SendFlow* flow);
    void removeSendFlow(uint64_t flowId);
    SendFlow* sendFlow(uint64_t flowId) const;
    RecvFlow* recvFlow(uint64_t flowId) const;
    void forgetRecvFlow(uint64_t flowId);
    // Puts the flow on its priority queue and asks for a packet when the
    // window allows.
    void queueFlow(SendFlow* flow, int priority);
    bool windowAllows() const;
    uint64_t transmitCounter() const { return m_transmitCounter; }
    uint32_t bytesInFlight() const { return m_flightBytes; }
    void addInFlight(SendFragment* fragment);
    void removeInFlight(SendFragment* fragment);
    void noteAcknowledged(uint64_t transmitCounter);
    void markTimeCriticalSend();
    void armRetransmission();
    uint32_t packetsSinceAck() const { return m_packetsSinceAck; }
    uint32_t lastActivity() const { return m_lastActivity; }

    // Opening (SessionOpening.cpp).
    void beginOpening(const uint8_t* discriminator, uint32_t length);
    void addHelloTarget(const RtmfpAddress& address, uint32_t delay);
    size_t helloTargetCount() const { return m_helloTargets.size(); }
    void onRedirect(const RtmfpAddress& sender, const std::vector<RtmfpAddress>& addresses);
    void onResponderHello(const uint8_t* cookie, uint32_t cookieLength, const uint8_t* certificate,
                          uint32_t certificateLength, const RtmfpAddress& address, int interfaceIndex);
    bool matchesAddress(const RtmfpAddress& address) const;
    // The keying jobs of the initiator.
    void computeInitiatorKeying(class KeyingJob* job);
    void installInitiatorKeying(class KeyingJob* job);
    void rebuildInitiatorKeying(class KeyingJob* job);
    void installRebuiltKeying(class KeyingJob* job);
    void verifyResponderKeying(class KeyingJob* job);
    void completeInitiator(class KeyingJob* job);
    void acceptInitiator(class KeyingJob* job);
    void sendResponderKeying();
    // True when the keying repeats the one this session answered (its
    // answer goes again).
    bool onRepeatedInitiatorKeying(uint32_t initiatorSessionId, const uint8_t* component, uint32_t length);
    void notifyFlows();

private:
    friend class SessionChunkReader;
    struct HelloTarget;
    struct EarlyPacket {
        RtmfpAddress from;
        int interfaceIndex;
        std::string bytes;
    };

    static void onRetransmit(P2PCallbackTimer* timer, uint32_t now, void* context);
    static void onAckTimer(P2PCallbackTimer* timer, uint32_t now, void* context);
    static void onIdle(P2PCallbackTimer* timer, uint32_t now, void* context);
    static void onKeepalive(P2PCallbackTimer* timer, uint32_t now, void* context);
    static void onCloseTimer(P2PCallbackTimer* timer, uint32_t now, void* context);
    static void onOpeningTimeout(P2PCallbackTimer* timer, uint32_t now, void* context);
    static void onTcSend(P2PCallbackTimer* timer, uint32_t now, void* context);
    static void onTcRecv(P2PCallbackTimer* timer, uint32_t now, void* context);
    static void onHelloTimer(P2PCallbackTimer* timer, uint32_t now, void* context);
    static void onKeyingTimer(P2PCallbackTimer* timer, uint32_t now, void* context);

    void timestampsOnReceive(uint32_t now);
    void timeCriticalOnReceive(uint32_t now);
    void lossDetection(uint32_t flightBefore);
    void writeAcks(bool* wroteAny);
    int writeData(int priority, bool* full);
    void declareLost(SendFragment* fragment);
    void retransmissionTimeout(uint32_t now);
    void cleanUp(bool final);
    void dropFlows();
    void armOpenTimers();
    void sendMobilityProbe(const RtmfpAddress& to);
    bool verifyProbe(const uint8_t* bytes, uint32_t length, const RtmfpAddress& from);
    static void cancelTimer(P2PCallbackTimer*& timer);
    void failOpening();
    void processEarlyPackets();
    void registerOpen();

    uint32_t m_id;
    int m_state = kNew;
    uint16_t m_flags = 0;
    uint32_t m_farSessionId = 0;
    RtmfpAddress m_farAddress;
    int m_interfaceIndex = -1;
    SessionTimeouts m_timeouts;
    SessionTiming m_timing;
    int32_t m_lastTsSent = -1;
    int32_t m_lastEchoSent = -1;
    uint32_t m_farTsReceivedAt = 0;
    int32_t m_farTs = -1;
    int32_t m_lastEchoReceived = -1;
    uint32_t m_lastSendAt;
    uint32_t m_lastActivity;
    uint32_t m_packetsSinceAck = 0;
    uint64_t m_transmitCounter = 1;
    std::vector<SendFlow*> m_sendFlows;       // retained; the index is the flow ID
    std::map<uint64_t, RecvFlow*> m_recvFlows;  // retained
    std::vector<RecvFlow*> m_ackSet;           // retained
    FragmentFlight m_inFlight;
    uint32_t m_flightBytes = 0;
    std::deque<SendFlow*> m_priorityQueues[8];  // retained
    int m_users = 0;
    // Per-packet reception state.
    uint64_t m_highestAcked = 0;
    bool m_packetHadAcks = false;

    OneShotTimer m_rtoTimer;
    uint32_t m_rtoDue = 0;
    uint32_t m_rtoPeriodStart = 0;
    OneShotTimer m_ackTimer;
    uint32_t m_ackTimerStart = 0;
    P2PCallbackTimer* m_idleTimer = nullptr;
    P2PCallbackTimer* m_keepaliveTimer = nullptr;
    P2PCallbackTimer* m_closeTimer = nullptr;
    OneShotTimer m_closeLimitTimer;
    OneShotTimer m_openingTimer;
    OneShotTimer m_tcSendTimer;
    uint32_t m_tcSendLast = 0;
    OneShotTimer m_tcRecvTimer;
    uint32_t m_tcRecvLast = 0;
    uint32_t m_lastTcrAt = 0;
    uint32_t m_lastProbeSecond = 0;
    uint32_t m_lastProbeMarker = 0;

    // Handshake.
    std::string m_tag;
    std::string m_discriminator;
    std::vector<HelloTarget*> m_helloTargets;
    P2PCertificate* m_farCertificate = nullptr;
    P2PSessionCrypto* m_crypto = nullptr;  // retained
    std::string m_ownComponent;
    std::string m_farComponent;
    std::string m_keyingMessage;
    std::string m_cookie;
    P2PCallbackTimer* m_keyingTimer = nullptr;  // the keying's retransmission
    uint32_t m_keyingSendings = 0;
    bool m_keyingPending = false;
    std::string m_responderReply;
    std::deque<EarlyPacket> m_earlyPackets;
};
