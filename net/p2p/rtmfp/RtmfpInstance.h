// RtmfpInstance: one RTMFP endpoint. It owns the session table, the
// startup session that answers and sends handshake chunks, the network
// interfaces with their send queues, the timer list and the cookie
// secret; the connection engine drives it on its network thread (packets
// in, events, timers, writable interfaces) and nothing here is locked.
//
// Its collaborators are borrowed: the platform (clock, datagrams, event
// queue), the delegate (default listener of every flow), the crypto
// adapter and the flow metadata codec.
//
// The packet layer (framing, cookies, the responder's half of the
// handshake) lives in RtmfpPackets.cpp.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "net/p2p/rtmfp/FlowListener.h"
#include "net/p2p/rtmfp/RtmfpAddress.h"
#include "net/p2p/support/P2PTimer.h"

class P2PCryptoAdapter;
class P2PFlowMetadata;
class P2PFlowMetadataCodec;
class P2PSessionCrypto;
class RtmfpPlatform;
class RtmfpSession;
class SendFlow;
class SessionBase;
class StartupSession;

// The four time-outs every new session starts with, in ms.
struct SessionTimeouts {
    uint32_t peerSilence = 120000;
    uint32_t unusedLinger = 300000;
    uint32_t closing = 90000;
    uint32_t keepaliveIdle = 3600000;
};

// The group layer, kept by the instance: the listener of every group core
// flow that arrives on its own (the others name one of its flows), closed
// with the instance.
class RtmfpGroupLayer : public P2PObject, public FlowListener {
public:
    virtual void closeAll() = 0;
};

class RtmfpInstance : public P2PObject {
public:
    // Types of posted events.
    enum Event : int {
        kEventDropHold = 0,
        kEventComputeInitiatorKeying = 1,
        kEventInstallInitiatorKeying = 2,
        kEventComputeResponderKeying = 3,
        kEventCreateResponder = 4,
        kEventSendResponderKeying = 6,
        kEventVerifyResponderKeying = 7,
        kEventInitiatorOpen = 8,
        kEventRebuildInitiatorKeying = 9,
        kEventInstallRebuiltKeying = 10,
        kEventWritable = 11,
        kEventDeliver = 12,
        kEventClosed = 13,
        kEventNotifyFlows = 14,
    };
    static constexpr uint32_t kPacketCapacity = 8192;
    static constexpr uint32_t kStartupPacketLimit = 5000;
    static constexpr uint32_t kCookieEpochSeconds = 75;
    static constexpr uint32_t kCookieSuffixSize = 32;
    static constexpr uint32_t kSecretSize = 64;
    static constexpr uint32_t kTagSize = 16;
    static constexpr uint32_t kLongestWait = 5000;
    static constexpr uint32_t kMaxMetadata = 512;

    // All four must be present, and the crypto adapter must give the
    // cookie and mobility secrets: without them the process aborts.
    RtmfpInstance(RtmfpPlatform* platform, FlowListener* delegate, P2PCryptoAdapter* crypto,
                  P2PFlowMetadataCodec* codec);
    ~RtmfpInstance() override;

    RtmfpPlatform* getPlatform() const { return m_platform; }
    FlowListener* getDelegate() const { return m_delegate; }
    P2PCryptoAdapter* getCrypto() const { return m_crypto; }
    P2PFlowMetadataCodec* getCodec() const { return m_codec; }
    uint32_t now();
    uint32_t uptime() const { return m_uptime; }
    bool isClosing() const { return m_closing; }
    const SessionTimeouts& sessionTimeouts() const { return m_timeouts; }
    // 0 restores the default; sessions made later take the value.
    void setPeerSilenceTimeout(uint32_t ms) { m_timeouts.peerSilence = ms ? ms : 120000; }
    void setKeepaliveIdleTime(uint32_t ms) { m_timeouts.keepaliveIdle = ms ? ms : 3600000; }

    // Driving, from the engine's loop. Hand over one datagram, then let
    // the writable interfaces send, before reading the next: a session
    // acknowledges every second data packet at once, and a burst read
    // whole gets one acknowledgement, whose loss stalls a sender that may
    // run only six packets ahead until its retransmission time-out.
    // The new interface's index (1 upwards).
    int addInterface(uint32_t kind);
    bool hasInterface(int index) const;
    uint32_t interfaceKind(int index) const;
    int interfaceCount() const { return int(m_interfaces.size()); }
    // Datagrams that reached a session (ignored ones are not counted).
    uint64_t datagramsTaken() const { return m_datagramsTaken; }
    void receivePacket(const uint8_t* data, uint32_t length, const RtmfpAddress& address, int interfaceIndex);
    void dispatchEvent(int type, P2PObject* object);
    int runTimers();
    // Ms until the earliest timer, at most 5000 (also with none).
    uint32_t nextTimeout(int running = 0);
    // Sends at most one packet: 2 while more is queued, 1 when the last
    // session sent one, 0 for nothing.
    int retryInterface(int index);
    // A pass of the engine's loop as one burst of output: while a Burst
    // lives, the packets sessions send wait until up to sixteen of them can
    // be enciphered side by side; every datagram is with the platform, in
    // the order sent, once it ends (bursts do not nest).
    class Burst {
    public:
        explicit Burst(RtmfpInstance* instance) : m_instance(instance) { m_instance->m_inBurst = true; }
        ~Burst() {
            m_instance->m_inBurst = false;
            m_instance->sendBurstPackets();
        }
        Burst(const Burst&) = delete;
        Burst& operator=(const Burst&) = delete;

    private:
        RtmfpInstance* m_instance;
    };

    // Services of the session and flow layers.
    P2PCallbackTimer* createTimer(uint32_t firstDelay, uint32_t interval, P2PCallbackTimer::Callback callback,
                                  void* context, bool retainContext);
    // The instance holds the object until its event is dispatched.
    bool postEvent(int type, P2PObject* object);
    bool scheduleSession(int interfaceIndex, SessionBase* session, int priority);
    StartupSession* startupSession() const { return m_startup; }
    // Null while closing.
    RtmfpSession* createSession();
    RtmfpSession* sessionById(uint32_t id) const;
    void removeSession(uint32_t id);
    size_t sessionCount() const { return m_sessions.size(); }
    std::string newHelloTag(RtmfpSession* session);
    RtmfpSession* findSessionByTag(const std::string& tag) const;
    void removeTag(RtmfpSession* session, const std::string& tag);
    void mapAddress(RtmfpSession* session, const RtmfpAddress& address);
    void unmapAddress(RtmfpSession* session, const RtmfpAddress& address);
    RtmfpSession* sessionForAddress(const RtmfpAddress& address) const;
    void addOpenSession(RtmfpSession* session, const std::string& discriminator);
    void removeOpenSession(RtmfpSession* session, const std::string& discriminator);
    void mapInitiating(RtmfpSession* session, const std::string& discriminator);
    RtmfpSession* findInitiating(const std::string& discriminator) const;
    void unmapInitiating(RtmfpSession* session, const std::string& discriminator);
    // By discriminator when given, else by any of the addresses.
    RtmfpSession* findOpenSession(const std::string* discriminator, const std::vector<RtmfpAddress>& addresses) const;
    // A send flow waiting for a session to the endpoint (a new reference).
    // Null while closing or when the metadata does not encode in 512 bytes.
    SendFlow* openFlowTo(const uint8_t* discriminator, uint32_t length, const P2PFlowMetadata* metadata);
    // A send flow on the session of an open flow.
    SendFlow* openFlowOnSession(class Flow* existing, const P2PFlowMetadata* metadata);
    void bindPendingFlows(RtmfpSession* session);
    void dropPendingFlows(RtmfpSession* session);
    void removePendingFlow(SendFlow* flow);
    void pingOpenSessions();
    // Held until the instance goes; null while no group was joined.
    void setGroupLayer(RtmfpGroupLayer* layer);
    RtmfpGroupLayer* groupLayer() const { return m_groupLayer; }
    // Mode as RtmfpSession::close's reason.
    void close(int mode);
    void checkClosed();

    // Time-critical counters of the sessions.
    int sendingTcSessions = 0;
    int receivingTcSessions = 0;

    // Packet layer (RtmfpPackets.cpp). The received packet's chunks: a
    // pointer to the next payload, or null at the end.
    const uint8_t* readChunk(uint8_t* type, uint32_t* length);
    uint8_t receivedFlags() const { return m_inFlags; }
    uint16_t receivedTimestamp() const { return m_inTimestamp; }
    uint16_t receivedEcho() const { return m_inEcho; }
    bool beginPacket(uint32_t maxLength, bool startup);
    bool beginChunk(uint32_t type);
    bool append(const void* data, uint32_t length);
    bool appendToChunk(const void* data, uint32_t length);
    bool appendVlu(uint64_t value);
    uint32_t chunkPayloadLength() const;
    void cancelChunk();
    // Bytes still free in the open packet.
    uint32_t packetRoom() const;
    bool packetIsEmpty() const { return m_outUsed == 0; }
    // A point of the open packet to cut back to.
    uint32_t packetMark() const { return m_outUsed; }
    void rewindPacket(uint32_t mark) {
        m_outUsed = mark;
        m_inChunk = false;
    }
    void setPacketFlags(uint8_t flags) { m_outFlags |= flags; }
    uint8_t packetFlags() const { return m_outFlags; }
    void setPacketEcho(uint16_t echo) {
        m_outFlags |= 0x04;
        m_outEcho = echo;
    }
    void clearPacket() { m_outOpen = false; }
    // The datagram's length (scrambled ID and ciphertext), 0 on failure.
    uint32_t finishPacket(P2PSessionCrypto* crypto, uint32_t farSessionId);
    const uint8_t* packetOutput() const { return m_output; }
    // Finishes the packet and hands it to the platform (in a burst, holds a
    // session's packet for the burst's ciphers).
    bool sendPacket(P2PSessionCrypto* crypto, uint32_t farSessionId, const RtmfpAddress& to, int interfaceIndex);

    // The responder's half of the handshake.
    void onInitiatorHello(const uint8_t* discriminator, uint32_t discriminatorLength, const uint8_t* tag,
                          uint32_t tagLength, const RtmfpAddress& address, int interfaceIndex, bool forwarded);
    void onResponderHello(const uint8_t* tag, uint32_t tagLength, const uint8_t* cookie, uint32_t cookieLength,
                          const uint8_t* certificate, uint32_t certificateLength, const RtmfpAddress& address,
                          int interfaceIndex);
    void onRedirect(const uint8_t* tag, uint32_t tagLength, const RtmfpAddress& address,
                    const std::vector<RtmfpAddress>& addresses);
    struct InitiatorKeying {
        const uint8_t* signedData;
        uint32_t signedLength;
        uint32_t initiatorSessionId;
        const uint8_t* cookie;
        uint32_t cookieLength;
        const uint8_t* certificate;
        uint32_t certificateLength;
        const uint8_t* component;
        uint32_t componentLength;
        const uint8_t* signature;
        uint32_t signatureLength;
    };
    void onInitiatorKeying(const InitiatorKeying& keying, const RtmfpAddress& address, int interfaceIndex);
    std::string makeCookie(const RtmfpAddress& address, uint32_t epochsBack);
    bool isOwnCookieShape(const uint8_t* cookie, uint32_t length) const;
    const uint8_t* mobilitySecret() const { return m_mobilitySecret; }

private:
    class Timers : public P2PTimerList {
    public:
        explicit Timers(RtmfpInstance* owner) : m_owner(owner) {}
        uint32_t now() override;
        void changed() override;

    private:
        RtmfpInstance* m_owner;
    };
    struct Interface {
        uint32_t kind;
        std::vector<SessionBase*> queues[8];
        std::set<SessionBase*, InCreationOrder> queued[8];
    };

    // Room in front of a packet for its header.
    static constexpr uint32_t kHeadroom = 8;
    // A session's packet waiting in a burst: its plain bytes from `start`,
    // and where the datagram goes.
    struct BurstPacket {
        uint8_t plain[kHeadroom + kPacketCapacity + 32];
        uint8_t output[4 + kPacketCapacity + 96];
        P2PSessionCrypto* crypto;  // retained while it waits
        uint32_t farSessionId;
        RtmfpAddress to;
        uint32_t interfaceKind;
        uint32_t start;
        uint32_t plainLength;
    };
    static constexpr size_t kBurstPackets = 16;

    static void onUptime(P2PCallbackTimer* timer, uint32_t now, void* context);
    static void onIdleSweep(P2PCallbackTimer* timer, uint32_t now, void* context);
    void timersChanged();
    // The open packet's header, written in front of its chunks: where its
    // plain bytes start.
    uint32_t writePacketHeader();
    // The ciphertext's first bytes scramble the session ID in front of it.
    static uint32_t scrambleSessionId(uint8_t* datagram, uint32_t encrypted, uint32_t farSessionId);
    void sendBurstPackets();
    void computeResponderKeying(class KeyingJob* job);
    void createResponder(class KeyingJob* job);
    void dropHold(P2PObject* object);

    RtmfpPlatform* m_platform;
    FlowListener* m_delegate;
    P2PCryptoAdapter* m_crypto;
    P2PFlowMetadataCodec* m_codec;
    std::vector<Interface> m_interfaces;
    std::map<uint32_t, RtmfpSession*> m_sessions;  // retained
    std::map<std::string, RtmfpSession*> m_byTag;
    std::map<std::string, RtmfpSession*> m_initiating;
    std::vector<SendFlow*> m_pendingFlows;  // retained
    std::map<std::string, RtmfpSession*> m_byAddress;
    std::map<std::string, std::vector<RtmfpSession*>> m_openByDiscriminator;
    Timers* m_timers;
    std::unordered_map<P2PObject*, int> m_held;  // retained once per posting
    StartupSession* m_startup;
    RtmfpGroupLayer* m_groupLayer = nullptr;
    uint8_t m_cookieSecret[kSecretSize];
    uint8_t m_cookieSuffix[kCookieSuffixSize];
    uint8_t m_mobilitySecret[kSecretSize];
    uint32_t m_uptime = 0;
    uint32_t m_lastSendAt;
    P2PCallbackTimer* m_uptimeTimer = nullptr;
    P2PCallbackTimer* m_idleSweep = nullptr;
    uint32_t m_idleSweepDelay = 3600000;
    SessionTimeouts m_timeouts;
    bool m_timersRunning = false;
    uint32_t m_lastWake = 0;
    bool m_closing = false;
    bool m_closedNotified = false;

    // Received packet.
    uint8_t m_in[kPacketCapacity + 16];
    uint64_t m_datagramsTaken = 0;
    uint32_t m_inLength = 0;
    uint32_t m_inCursor = 0;
    uint8_t m_inFlags = 0;
    uint16_t m_inTimestamp = 0;
    uint16_t m_inEcho = 0;
    // Packet being built, after the headroom, with room behind for the
    // cipher's padding. In a burst it is built where it waits.
    uint8_t m_packet[kHeadroom + kPacketCapacity + 32];
    uint8_t* m_out = m_packet;
    bool m_inBurst = false;
    size_t m_burstCount = 0;
    std::unique_ptr<BurstPacket[]> m_burst;
    uint32_t m_outUsed = 0;
    uint32_t m_outMax = 0;
    uint32_t m_chunkStart = 0;
    bool m_outOpen = false;
    bool m_inChunk = false;
    uint8_t m_outFlags = 0;
    uint16_t m_outEcho = 0;
    uint8_t m_output[4 + kPacketCapacity + 96];
};

// The key of an address in the instance's tables.
std::string addressKey(const RtmfpAddress& address);
