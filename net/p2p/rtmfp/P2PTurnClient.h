// P2PTurnClient: RTMFP through a TURN relay (RFC 5766 over STUN, RFC 5389)
// on the instance's UDP socket. Every datagram from the socket passes
// through `receive`: STUN messages from the server are consumed, Data
// indications are unwrapped into datagrams from the peer, everything else
// goes on unchanged. `sendTo` wraps a datagram in a Send indication. One
// allocation on one server is kept alive with Allocate and Refresh
// requests on the instance's timers.
//
// Only the server's own address may speak STUN to the client, and a
// response counts only with the transaction ID of the latest request: no
// other sender can plant a relayed address or a datagram.
//
// Addresses are socket addresses in the engine's layout (P2PAddress).
#pragma once

#include <cstdint>

#include "net/p2p/support/P2PAddress.h"
#include "net/p2p/support/P2PBuffer.h"
#include "net/p2p/support/P2PTimer.h"

class P2PTurnClient;
class RtmfpInstance;

// The glue that owns the socket.
class P2PTurnSocketListener {
public:
    virtual ~P2PTurnSocketListener() = default;
    virtual void onAllocated(P2PTurnClient* client, void* argument) = 0;
    virtual void onAllocationFailed(P2PTurnClient* client, void* argument) = 0;
    // A datagram for the protocol instance: one that was not STUN, or the
    // data of a Data indication with the peer as its sender.
    virtual void onDatagram(P2PTurnClient* client, void* argument, const uint8_t* bytes, uint32_t length,
                            const uint8_t* from, uint32_t fromLength, int extra) = 0;
    virtual void sendDatagram(P2PTurnClient* client, void* argument, const uint8_t* bytes, uint32_t length,
                              const uint8_t* to, uint32_t toLength) = 0;
};

class P2PTurnClient : public P2PObject {
public:
    static constexpr uint32_t kMagicCookie = 0x2112A442;
    static constexpr uint32_t kRequestInterval = 5000;
    static constexpr uint32_t kAllocationTimeout = 39000;
    static constexpr uint32_t kMaxSoftwareName = 1024;
    static constexpr uint32_t kMaxMessageLength = 65532;

    // Both must be present (a missing one aborts: a programming error).
    P2PTurnClient(RtmfpInstance* instance, P2PTurnSocketListener* listener, void* argument);
    ~P2PTurnClient() override;

    // Family 2 (IPv4) or 30 (IPv6). Stops the current allocation; with a
    // server, requests start at once and go every 5000 ms.
    int setServer(const uint8_t* address, uint8_t family);
    // Longer than 1024 bytes fails and leaves none.
    int setSoftwareName(const char* text);
    void receive(const uint8_t* bytes, uint32_t length, const uint8_t* from, uint32_t fromLength, int extra);
    // False unless allocated, for no peer, no bytes or more than 65532.
    int sendTo(const uint8_t* bytes, uint32_t length, const uint8_t* peer);
    // False without one or for a buffer too small.
    int relayedAddress(uint8_t* out, size_t* length) const;
    // Cancels the timers and forgets the relayed address; an allocation is
    // released with a Refresh of LIFETIME 0.
    void stop();
    // For good.
    void close();

    bool isAllocated() const { return m_flags & kAllocated; }

private:
    enum Flag : uint8_t { kClosed = 1, kAllocated = 2 };
    struct Message;

    static void onRequestTimer(P2PCallbackTimer* timer, uint32_t now, void* context);
    static void onAllocationTimer(P2PCallbackTimer* timer, uint32_t now, void* context);
    void sendRequest(bool release);
    void handleMessage(const uint8_t* bytes, uint32_t length);
    void beginMessage(P2PBuffer* out, uint16_t type);
    static void appendAttribute(P2PBuffer* out, uint16_t type, const void* value, uint32_t length);
    static void appendXorAddress(P2PBuffer* out, uint16_t type, const P2PAddress& address);
    static int readXorAddress(const uint8_t* message, const uint8_t* value, uint32_t length, P2PAddress* out);
    void finishAndSend(P2PBuffer* out);
    static void dropTimer(P2PCallbackTimer*& timer);

    RtmfpInstance* m_instance;
    P2PTurnSocketListener* m_listener;
    void* m_argument;
    uint8_t m_family = P2PAddress::kFamilyIPv4;
    P2PAddress m_server;
    bool m_hasServer = false;
    P2PAddress m_relayed;
    bool m_hasRelayed = false;
    P2PCallbackTimer* m_requestTimer = nullptr;
    P2PCallbackTimer* m_allocationTimer = nullptr;
    uint64_t m_transaction = 0;
    uint8_t m_lastRequest[12] = {};
    P2PBuffer m_software;
    uint8_t m_flags = 0;
};
